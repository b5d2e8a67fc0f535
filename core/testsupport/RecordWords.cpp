/*
 * Turns element record words into text that a failing test can show. DescribeRecords has
 * DescribeFramed cut the run by the length in each header and passes every framed record to
 * DescribeRecord. That writes kind, layer and flags, and then either the fields or, when the
 * length does not suit the kind, the plain numbers. LengthFits therefore has to pass before Fields
 * may index into a record, since the field helpers check no bounds themselves.
 */
#include "RecordWords.h"

#include "common/NumberText.h"
#include "common/tests/RecordPrint.h"
#include "core/Unitobjects.h"

#include <algorithm>
#include <ostream>

namespace {

using Words = std::span<const std::int32_t>;

// Null for an unknown kind, which DescribeRecord then prints by number. A kind added here also
// needs a case in LengthFits, or its records print as numbers, and one in Fields, or they print
// without fields.
const char* KindName(int kind) {
    switch (kind) {
    case DPRECT: return "RECT";
    case DPBOX: return "BOX";
    case DPPOLY: return "POLY";
    case DPWIRE: return "WIRE";
    case DPCIRCLE: return "CIRCLE";
    case DPRING: return "RING";
    case DPARCWIRE: return "ARCWIRE";
    case DPTEXT: return "TEXT";
    case DPMEAS: return "MEAS";
    case DPGROUP: return "GROUP";
    case DPSYMBOL: return "CALL";
    default: return nullptr;
    }
}

// Whether a record of this kind can have this many words.
bool LengthFits(Words w) {
    const int len = int(w.size());
    switch (HeaderKind(w[0])) {
    case DPRECT:
    case DPRING:
    case DPMEAS:
    case DPGROUP: return len == 5;
    case DPBOX: return len == 6;
    case DPCIRCLE: return len == 4;
    case DPARCWIRE: return len == 8;
    case DPSYMBOL: return len == 18;
    // Five words for header and box, then two for each point: a triangle has 5 + 2 * 3 = 11. A
    // wire has a width word as well, so its length is even.
    case DPPOLY: return len >= 5 && len % 2 == 1;
    case DPWIRE: return len >= 6 && len % 2 == 0;
    case DPTEXT:
        // The length is tested first so that the count word exists before it is read. Characters
        // are packed four to a word, so 4 need (4 + 3) / 4 = 1 word and 5 need 2. The sum is done
        // in 64 bits because a huge count in bad data would overflow 32.
        return len > TextCountWord && w[TextCountWord] >= 0 &&
               len == TextCharsWord + (std::int64_t(w[TextCountWord]) + 3) / 4;
    default: return false;
    }
}

std::string Point(Words w, std::size_t i) { return CFormat("(%d,%d)", w[i], w[i + 1]); }

// n points from word i on, as "(x,y;x,y;...)".
std::string Points(Words w, std::size_t i, std::size_t n) {
    std::string out = "(";
    for (std::size_t k = 0; k < n; ++k)
        out += CFormat(k ? ";%d,%d" : "%d,%d", w[i + 2 * k], w[i + 2 * k + 1]);
    return out + ")";
}

// The box of words i..i+3, in brackets to tell it from the points.
std::string Box(Words w, std::size_t i) {
    return CFormat("[%d,%d;%d,%d]", w[i], w[i + 1], w[i + 2], w[i + 3]);
}

std::string Matrix(Words w, std::size_t i) { return MatrixText(ReadMatrix(w.data() + i)); }

// Bytes as a quoted string: printable ASCII as it is, others escaped.
std::string Quoted(const std::uint8_t* bytes, std::size_t n) {
    std::string out = "\"";
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        // Quotes and backslashes get a backslash, so a literal backslash in the text cannot be
        // mistaken for the start of an escape.
        if (b == '"' || b == '\\') out += '\\';
        out += b >= 0x20 && b < 0x7F ? std::string(1, char(b)) : CFormat("\\x%02X", unsigned(b));
    }
    return out + "\"";
}

// The characters of a text, and any padding byte that is not zero after them.
std::string Characters(Words w) {
    std::vector<std::uint8_t> bytes;
    // Unpacks each word from its lowest byte up. Shifting the unsigned value keeps the sign bit
    // out of the result.
    for (std::size_t i = TextCharsWord; i < w.size(); ++i)
        for (int k = 0; k < 4; ++k) bytes.push_back(std::uint8_t(std::uint32_t(w[i]) >> (8 * k)));
    const std::size_t n = std::size_t(w[TextCountWord]);
    std::string out = Quoted(bytes.data(), n);
    const auto padding = bytes.begin() + std::ptrdiff_t(std::min(n, bytes.size()));
    // Padding is shown only if some byte of it is set. That also ensures there is a byte to point
    // at when padding is dereferenced.
    if (std::any_of(padding, bytes.end(), [](std::uint8_t b) { return b != 0; }))
        out += " pad" + Quoted(&*padding, std::size_t(bytes.end() - padding));
    return out;
}

// The first 28 font bytes (height, weight, flags, ...) in hex, then the face name.
std::string Font(Words w) {
    const FontBytes font = ReadFontBytes(w.data() + TextFontWord);
    std::string out = "font ";
    for (std::size_t i = 0; i < 28; ++i) out += CFormat("%02X", unsigned(font[i]));
    // Trims from the end only. A zero inside the name, or before a stray byte late in the field,
    // stays and prints as \x00, so such a byte is not lost.
    std::size_t face = font.size() - 28;
    while (face > 0 && font[28 + face - 1] == 0) --face;   // the NULs that pad the name
    return out + " " + Quoted(font.data() + 28, face);
}

// Width, end style and, for arcs, the direction share one word. The end is read by a different
// function for wires and arcs, hence the flag.
std::string WidthWord(std::int32_t word, bool arc) {
    std::string out = CFormat("w%d e%d", WidthOf(word), arc ? ArcEndOf(word) : WireEndOf(word));
    if (arc && HeaderHas(word, ArcClockwise)) out += " cw";
    return out;
}

// Expects a record that LengthFits has accepted. The number of points is not stored but follows
// from the length: a wire of 10 words has (10 - 6) / 2 = 2.
std::string Fields(Words w) {
    const std::size_t len = w.size();
    switch (HeaderKind(w[0])) {
    case DPRECT:
    case DPMEAS: return Points(w, 1, 2);
    case DPBOX: return Point(w, 1) + CFormat(" l%d w%d a%d", w[3], w[4], w[5]);
    case DPPOLY: return Box(w, 1) + " " + Points(w, 5, (len - 5) / 2);
    case DPWIRE: return Box(w, 1) + " " + WidthWord(w[5], false) + " " + Points(w, 6, (len - 6) / 2);
    case DPCIRCLE: return Point(w, 1) + CFormat(" r%d", w[3]);
    case DPRING: return Point(w, 1) + CFormat(" r%d w%d", w[3], w[4]);
    case DPARCWIRE: return Point(w, 1) + " c" + Point(w, 3) + " " + Point(w, 5) + " " + WidthWord(w[7], true);
    case DPGROUP: return Point(w, 1) + CFormat(" records%d objects%d", w[3], w[4]);
    case DPTEXT:
        return Point(w, 1) + CFormat(" members%d h%d ", w[3], w[4]) + Matrix(w, TextMatrixWord) + " " +
               Font(w) + CFormat(" n%d ", w[TextCountWord]) + Characters(w);
    case DPSYMBOL: return CFormat("id%d ", w[CallIdWord]) + Box(w, 1) + " " + Matrix(w, CallMatrixWord);
    default: return {};
    }
}

std::string Flags(std::int32_t header) {
    std::string out;
    if (HeaderHas(header, DPSELECTED)) out += " DPSELECTED";
    if (HeaderHas(header, DPMARK)) out += " DPMARK";
    if (HeaderHas(header, DPMEMBER)) out += " DPMEMBER";
    return out;
}

std::string DescribeRecord(Words w) {
    const int kind = HeaderKind(w[0]);
    const char* name = KindName(kind);
    std::string out = name ? std::string(name) : CFormat("KIND%d", kind);
    out += CFormat(" L%d", HeaderLayer(w[0])) + Flags(w[0]) + " ";
    // The length is left out when it fits, as the kind and the fields shown already imply it.
    // Otherwise it is printed with all the words after the header.
    if (name && LengthFits(w)) return out + Fields(w);
    return out + CFormat("length %d: ", HeaderLength(w[0])) + NumbersText(w.subspan(1));
}

}   // namespace

std::string DescribeRecords(std::span<const std::int32_t> words) {
    return DescribeFramed(words, HeaderLength, DescribeRecord);
}

// GoogleTest finds this by argument-dependent lookup because RecordWords is a class of its own in
// this namespace; a plain vector would print as a list of numbers.
void PrintTo(const RecordWords& words, std::ostream* os) { PrintLines(DescribeRecords(words), os); }
