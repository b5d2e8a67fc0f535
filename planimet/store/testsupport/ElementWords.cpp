/*
 * Turns a run of store words into readable text, one record at a time. DescribeElements has the
 * run split by the length in each header and hands the pieces to DescribeElement, which writes
 * type, layer and flags and then either the fields or, if the length does not suit the type, the
 * plain numbers. PrintTo puts that text where a failing test comparison shows it.
 */
#include "ElementWords.h"

#include "common/NumberText.h"
#include "common/tests/RecordPrint.h"
#include "store/ElementRecord.h"

#include <ostream>

namespace {

using Words = std::span<const std::uint32_t>;

// Null stands for a type without a name here; DescribeElement then prints its number instead, as
// in TYPE7.
const char* TypeName(std::uint32_t type) {
    switch (type) {
    case Rectangle: return "RECT";
    case Box: return "BOX";
    case Polygon: return "POLY";
    case ShortPolygon: return "SPOLY";
    case Wire: return "WIRE";
    case ShortWire: return "SWIRE";
    case Circle: return "CIRCLE";
    case Ring: return "RING";
    case GroupRef: return "GROUPREF";
    case SymbolRef: return "SYMBOLREF";
    case EmbeddedGroup: return "GROUP";
    default: return nullptr;
    }
}

// Guards Fields, which indexes words without checking. The piece must hold at least its header
// word.
bool LengthFits(Words w) {
    const std::size_t len = w.size();
    switch (RecordType(w[0])) {
    case Rectangle:
    // A rectangle has 4 words in the short form and 5 in the full one; a box has one more in both,
    // for its direction.
    case Box: return len == 4 + (RecordType(w[0]) == Box) || len == 5 + (RecordType(w[0]) == Box);
    // Header and bounds take 5 words and each point 2, so the length is odd: three points make 11.
    // A wire has its half width as well, which makes its length even.
    case Polygon: return len >= 5 && len % 2 == 1;
    case Wire: return len >= 6 && len % 2 == 0;
    case ShortPolygon: return len >= 5;
    case ShortWire: return len >= 6;
    case Circle: return len == 4;
    case Ring: return len == 5;
    case GroupRef: return len == 6;
    // Six words up to the id, then twelve for the six numbers of the matrix.
    case SymbolRef: return len == 18;
    case EmbeddedGroup: return len == 7;
    default: return false;
    }
}

std::int32_t I(std::uint32_t w) { return Int(w); }

std::string Point(Words w, std::size_t i) { return CFormat("(%d,%d)", I(w[i]), I(w[i + 1])); }
std::string Bounds(Words w) { return CFormat("[%d,%d;%d,%d]", I(w[1]), I(w[2]), I(w[3]), I(w[4])); }

// Full points, two words each, from word i on.
std::string Points(Words w, std::size_t i) {
    std::string out = "(";
    for (std::size_t k = i; k + 1 < w.size(); k += 2)
        out += CFormat(k > i ? ";%d,%d" : "%d,%d", I(w[k]), I(w[k + 1]));
    return out + ")";
}

// Offset points, one word each from word i on, shown where they lie: the corner plus the offset.
std::string OffsetPoints(Words w, std::size_t i) {
    std::string out = "(";
    // The low half of a word is the x offset and the high half the y offset, both unsigned. With
    // the corner at (-100,50), an offset of (10,0) reads (-90,50). The sum is made in 64 bits
    // because a corner near the top of the 32-bit range would overflow.
    for (std::size_t k = i; k < w.size(); ++k)
        out += CFormat(k > i ? ";%lld,%lld" : "%lld,%lld", std::int64_t(I(w[1])) + (w[k] & 0xFFFFu),
                       std::int64_t(I(w[2])) + (w[k] >> 16));
    return out + ")";
}

std::string Direction(std::uint32_t d) { return CFormat("dir(%d,%d)", DirectionDx(d), DirectionDy(d)); }

// Call it only for a record that LengthFits accepts. For rectangles and boxes the length alone
// tells the short form from the full one.
std::string Fields(Words w) {
    const std::size_t len = w.size();
    switch (RecordType(w[0])) {
    case Rectangle:
        // Width is in the low half and height in the high half: 30 << 16 | 10 prints as 10x30.
        if (len == 4) return "short " + Point(w, 1) + CFormat(" %ux%u", w[3] & 0xFFFFu, w[3] >> 16);
        return CFormat("(%d,%d;%d,%d)", I(w[1]), I(w[2]), I(w[3]), I(w[4]));
    case Box:
        if (len == 5)
            return "short " + Point(w, 1) + CFormat(" w%u l%u ", w[3] & 0xFFFFu, w[3] >> 16) +
                   Direction(w[4]);
        return Point(w, 1) + CFormat(" w%d l%d ", I(w[3]), I(w[4])) + Direction(w[5]);
    case Polygon: return Bounds(w) + " " + Points(w, 5);
    case ShortPolygon: return Bounds(w) + " " + OffsetPoints(w, 5);
    case Wire: return Bounds(w) + CFormat(" half%d ", I(w[5])) + Points(w, 6);
    case ShortWire: return Bounds(w) + CFormat(" half%d ", I(w[5])) + OffsetPoints(w, 6);
    case Circle: return Point(w, 1) + CFormat(" r%d", I(w[3]));
    case Ring: return Point(w, 1) + CFormat(" r%d half%d", I(w[3]), I(w[4]));
    case GroupRef: return Bounds(w) + CFormat(" id%d", I(w[5]));
    case SymbolRef: return Bounds(w) + CFormat(" id%d ", I(w[5])) + MatrixText(ReadMatrix(w.data()));
    case EmbeddedGroup: return Bounds(w) + CFormat(" id%d members%u", I(w[5]), w[6]);
    default: return {};
    }
}

// Bit 28 belongs to no field: it shows when set.
std::string Flags(std::uint32_t header) {
    std::string out;
    if (header & kDrawnBit) out += " DRAWN";
    if (header & kSelectedBit) out += " SELECTED";
    if (header & kRemovalMark) out += " REMOVED";
    if (header & (1u << 28)) out += " BIT28";
    return out;
}

std::string DescribeElement(Words w) {
    const std::uint32_t type = RecordType(w[0]);
    const char* name = TypeName(type);
    std::string out = name ? std::string(name) : CFormat("TYPE%u", type);
    out += CFormat(" L%u", RecordLayer(w[0])) + Flags(w[0]) + " ";
    if (name && LengthFits(w)) return out + Fields(w);
    // The header is left out of the numbers, as its type, layer, flags and length are already in
    // the text.
    return out + CFormat("length %u: ", RecordLength(w[0])) + NumbersText(w.subspan(1));
}

}   // namespace

std::string DescribeElements(std::span<const std::uint32_t> words) {
    return DescribeFramed(words, RecordLength, DescribeElement);
}

// GoogleTest finds this overload through the argument's type, so it has to stay in the namespace
// of ElementWords, the global one.
void PrintTo(const ElementWords& words, std::ostream* os) { PrintLines(DescribeElements(words), os); }
