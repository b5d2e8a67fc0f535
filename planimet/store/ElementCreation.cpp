// Creation of elements: top-level records and members of group and symbol bodies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/Box.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "StoreInternals.h"

namespace {

// Widened, so that the box grown by a half width cannot overflow.
Box64 BoxOfPoints(const std::int32_t* points, int count) { return PointsBox<std::int64_t>(points, std::size_t(count)); }

// Both spans must fit, because a compact point shares one word between its x and y offsets from
// the lower corner of the box.
bool Compact(const Box64& b) { return b.x1 - b.x0 <= kMaxOffset && b.y1 - b.y0 <= kMaxOffset; }

// Polygon (type 3/4) or wire (type 5/6) words; the wire carries its half width after the box.
void PathWords(const std::int32_t* points, int count, bool wire, std::int32_t halfWidth, int layer,
               const Box64& b, std::vector<std::uint32_t>& w) {
    const bool compact = Compact(b);
    const std::uint32_t head = wire ? 6 : 5;
    // Three points make 8 words as a compact polygon and 11 in full; as a wire they make 9 and 12.
    // The header stores this length, and RecordPointCount derives the number of points back from
    // it.
    const std::uint32_t length = head + std::uint32_t(count) * (compact ? 1 : 2);
    const std::uint32_t type = wire ? (compact ? ShortWire : Wire) : (compact ? ShortPolygon : Polygon);
    // Callers pass the reusable scratch_ buffer, so words of the previous path have to go first.
    w.clear();
    w.reserve(length);
    w.push_back(MakeHeader(length, std::uint32_t(layer), type));
    w.push_back(Word(b.x0));
    w.push_back(Word(b.y0));
    w.push_back(Word(b.x1));
    w.push_back(Word(b.y1));
    // The box before it covers the points alone. ElementBounds adds the half width when it reads
    // the record, so storing a grown box would count it twice.
    if (wire) w.push_back(Word(halfWidth));
    for (int k = 0; k < count; ++k) {
        if (compact) {
            // Neither offset can be negative, since b is the smallest box around these same
            // points.
            w.push_back(PackOffset(points[2 * k] - b.x0, points[2 * k + 1] - b.y0));
        } else {
            w.push_back(Word(points[2 * k]));
            w.push_back(Word(points[2 * k + 1]));
        }
    }
}

// A small rectangle packs its size into one word, height in the upper half and width in the lower.
// Corners (10, 50) and (40, 30) give lower corner (10, 30), width 30 and height 20, packed as 20 *
// 65536 + 30 = 1310750. The differences are taken in 64 bits, as two 32-bit corners can lie
// further apart than 32 bits hold.
std::vector<std::uint32_t> RectangleWords(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                          std::int32_t y2, int layer, bool sortFull) {
    const std::int64_t w = std::abs(std::int64_t(x2) - x1), h = std::abs(std::int64_t(y2) - y1);
    if (w <= kMaxCompactSize && h <= kMaxCompactSize)
        return {MakeHeader(4, std::uint32_t(layer), Rectangle), Word(std::min(x1, x2)),
                Word(std::min(y1, y2)), std::uint32_t(h) << 16 | std::uint32_t(w)};
    // Members of bodies ask for sorted corners, while top-level rectangles keep the order in which
    // the corners were given. ElementBounds accepts both, as it sorts the five-word form itself.
    if (sortFull)
        return {MakeHeader(5, std::uint32_t(layer), Rectangle), Word(std::min(x1, x2)),
                Word(std::min(y1, y2)), Word(std::max(x1, x2)), Word(std::max(y1, y2))};
    return {MakeHeader(5, std::uint32_t(layer), Rectangle), Word(x1), Word(y1), Word(x2), Word(y2)};
}

// The two forms order the sizes differently: the packed word has length in its upper half and
// width in its lower, while the full form puts width before length. Length 300 and width 20 pack
// to 300 * 65536 + 20 = 19660820. Readers tell the forms apart by the record length, 5 or 6.
std::vector<std::uint32_t> BoxWords(std::int32_t cx, std::int32_t cy, std::uint32_t length,
                                    std::uint32_t width, std::uint32_t direction, int layer) {
    if (length <= kMaxCompactSize && width <= kMaxCompactSize)
        return {MakeHeader(5, std::uint32_t(layer), Box), Word(cx), Word(cy), length << 16 | width,
                direction};
    return {MakeHeader(6, std::uint32_t(layer), Box), Word(cx), Word(cy), width, length, direction};
}

// The rotated box's bounds; none when they do not fit the coordinate range.
std::optional<Box32> BoxBounds(std::int32_t cx, std::int32_t cy, double length, double width,
                               std::uint32_t direction) {
    double hx, hy;
    BoxHalfExtents(width, length, direction, hx, hy);
    Box32 b;
    // Rounding is half away from zero, as in ElementBounds, but a side out of range fails here
    // instead of being clamped, so a box that would be cut off is not created.
    if (!RoundCoord(cx - hx, b.x0) || !RoundCoord(cy - hy, b.y0) || !RoundCoord(cx + hx, b.x1) ||
        !RoundCoord(cy + hy, b.y1))
        return std::nullopt;
    return b;
}

// Bounds of a circle or ring, or none when a side leaves the 32-bit range. The parameters are 64
// bits wide so that the sums themselves cannot overflow: centre 2147483000 with radius 1000
// reaches 2147484000, which is above 2147483647 and is refused.
std::optional<Box32> AroundCentre(std::int64_t cx, std::int64_t cy, std::int64_t r) {
    if (!FitsInt32(cx - r) || !FitsInt32(cx + r) || !FitsInt32(cy - r) || !FitsInt32(cy + r))
        return std::nullopt;
    return Box32::Spanning(std::int32_t(cx - r), std::int32_t(cy - r), std::int32_t(cx + r), std::int32_t(cy + r));
}

std::vector<std::uint32_t> SymbolRefWords(std::int32_t id, const Box32& box, const TransformMatrix& m) {
    // Header, four box words and the id fill words 0 to 5; the matrix follows as six doubles of
    // two words each, which makes 18. The layer is 0, since a reference has no layer of its own
    // here.
    std::vector<std::uint32_t> w(18, 0u);
    w[0] = MakeHeader(18, 0, SymbolRef);
    w[1] = Word(box.x0), w[2] = Word(box.y0), w[3] = Word(box.x1), w[4] = Word(box.y1);
    w[5] = Word(id);
    WriteMatrix(w.data(), m);
    return w;
}

}  // namespace

// Copies a finished record to the end of the element list and moves the end behind it. The length
// in the header must equal n, as that is how far the end advances. Returns the start of the new
// record, or null when no space could be reserved.
ElementRecord* VEXLayout::AppendElement(const std::uint32_t* words, std::size_t n) {
    ElementRecord* at = ReserveElementSpace(n);
    if (!at) return nullptr;
    std::copy(words, words + n, at);
    SetElementEnd(elementEnd_ + n);
    return at;
}

ElementRecord* VEXLayout::AddRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                       std::int32_t y2, int layer) {
    const auto w = RectangleWords(x1, y1, x2, y2, layer, false);
    return AppendElement(w.data(), w.size());
}

ElementRecord* VEXLayout::AddBox(std::int32_t cx, std::int32_t cy, std::uint32_t length,
                                 std::uint32_t width, std::uint32_t direction, int layer) {
    if (!ListsAvailable()) return nullptr;
    // The bounds serve only as a range test here, because a top-level box record does not store
    // them.
    if (!BoxBounds(cx, cy, double(length), double(width), direction)) return Refuse("AddBox()"), nullptr;
    const auto w = BoxWords(cx, cy, length, width, direction, layer);
    return AppendElement(w.data(), w.size());
}

ElementRecord* VEXLayout::AddPolygon(const std::int32_t* points, int count, int layer) {
    if (!ListsAvailable() || !points || count <= 0) return nullptr;
    // Points beyond the limit are dropped without a message. The cut comes before the box is
    // computed, so the box covers just the points that are kept.
    count = std::min(count, kMaxPolygonPoints);
    const Box64 b = BoxOfPoints(points, count);
    PathWords(points, count, false, 0, layer, b, scratch_);
    return AppendElement(scratch_.data(), scratch_.size());
}

ElementRecord* VEXLayout::AddWire(const std::int32_t* points, int count, std::int32_t halfWidth,
                                  int layer) {
    if (!ListsAvailable() || !points || count <= 0) return nullptr;
    count = std::min(count, kMaxWirePoints);
    const Box64 b = BoxOfPoints(points, count);
    // The magnitude is taken in 64 bits, where even -2147483648 has a positive counterpart. It
    // serves the range test alone; the record receives halfWidth with its sign.
    const std::int64_t hw = std::abs(std::int64_t(halfWidth));
    if (!FitsInt32(b.x0 - hw) || !FitsInt32(b.y0 - hw) || !FitsInt32(b.x1 + hw) ||
        !FitsInt32(b.y1 + hw))
        return Refuse("AddWire()"), nullptr;
    PathWords(points, count, true, halfWidth, layer, b, scratch_);
    return AppendElement(scratch_.data(), scratch_.size());
}

ElementRecord* VEXLayout::AddCircle(std::int32_t cx, std::int32_t cy, std::int32_t radius, int layer) {
    if (!ListsAvailable()) return nullptr;
    if (!AroundCentre(cx, cy, radius)) return Refuse("AddCircle()"), nullptr;
    const std::uint32_t w[4] = {MakeHeader(4, std::uint32_t(layer), Circle), Word(cx), Word(cy),
                                Word(radius)};
    return AppendElement(w, 4);
}

ElementRecord* VEXLayout::AddRing(std::int32_t cx, std::int32_t cy, std::int32_t radius,
                                  std::int32_t halfWidth, int layer) {
    if (!ListsAvailable()) return nullptr;
    // The outer edge lies at radius plus half width, so radius 100 with half width 10 needs 110 on
    // each side of the centre. Widening radius first keeps the sum from overflowing.
    if (!AroundCentre(cx, cy, std::int64_t(radius) + halfWidth)) return Refuse("AddRing()"), nullptr;
    const std::uint32_t w[5] = {MakeHeader(5, std::uint32_t(layer), Ring), Word(cx), Word(cy),
                                Word(radius), Word(halfWidth)};
    return AppendElement(w, 5);
}

// A reference may name a group that does not exist yet: the group is then created and the
// reference carries a zero box. For a known group the box is copied from its header as it stands
// at this moment.
ElementRecord* VEXLayout::AddGroupRef(std::int32_t groupId) {
    if (!ListsAvailable()) return nullptr;
    if (groupId <= 0) {
        ++failures_;
        Message(CFormat("AddGroupRef(): Invalid group id# %ld!", groupId), "Error", true);
        return nullptr;
    }
    // Space is secured before the group is looked up, so that a full element list does not leave
    // behind a new group that nothing refers to.
    if (!ReserveElementSpace(6)) return nullptr;
    std::uint32_t w[6] = {MakeHeader(6, 0, GroupRef), 0, 0, 0, 0, Word(groupId)};
    if (const GroupHeader* g = GetGroup(groupId)) {
        w[1] = g[GhXmin], w[2] = g[GhYmin], w[3] = g[GhXmax], w[4] = g[GhYmax];
    } else if (!InitializeNewGroup(groupId)) {
        return nullptr;
    }
    return AppendElement(w, 6);
}

// Registers one more use of the symbol and returns the box the placement covers, creating the
// symbol if the id is unknown. The use is counted before the reference record exists, so a caller
// that then fails to store the record has to give it back, as AddSymbolRefItem does.
std::optional<Box32> VEXLayout::PlaceSymbol(std::int32_t id, const TransformMatrix& m) {
    const std::int64_t pos = FindSymbolPos(id);
    if (pos >= 0) {
        const std::uint32_t* h = SymbolAt(std::size_t(pos));
        const std::int32_t xmin = Int(h[ShXmin]), ymin = Int(h[ShYmin]);
        const std::int32_t xmax = Int(h[ShXmax]), ymax = Int(h[ShYmax]);
        // Exact comparison is intended for an unchanged unit matrix; a factor that is off by the
        // smallest amount takes the general path below.
        const bool translation = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;
        Box32 box;
        // A box whose minimum exceeds its maximum is only shifted, whatever the matrix, and does
        // not go through TransformedBox.
        if (translation || xmin > xmax || ymin > ymax) {
            auto shifted = [](std::int32_t v, double t) {
                // The sum is cut toward zero, not rounded: 10 shifted by -12.7 gives -2.7 and so
                // -2. Clamping has to come before the cast, because converting a double outside
                // the integer's range is undefined.
                const double s = std::trunc(double(v) + t);
                return static_cast<std::int32_t>(std::clamp(s, -2147483648.0, 2147483647.0));
            };
            box = {shifted(xmin, m.tx), shifted(ymin, m.ty), shifted(xmax, m.tx), shifted(ymax, m.ty)};
        } else {
            // A magnified, turned or mirrored placement covers the transformed box, as the
            // extent would compute it later.
            box = TransformedBox(m, {xmin, ymin, xmax, ymax});
        }
        AddSymbolUse(id);
        return box;
    }
    // The symbol is created without a name and starts with this one reference, so the count is set
    // directly instead of going through AddSymbolUse. Having no members yet, it yields a zero box.
    SymbolHeader* h = InitializeNewSymbol(id, nullptr);
    if (!h) return std::nullopt;
    h[ShRefCount] = 1;
    return Box32{0, 0, 0, 0};
}

ElementRecord* VEXLayout::AddSymbolRef(std::int32_t symbolId, double a, double b, double c,
                                       double d, double tx, double ty) {
    if (!ListsAvailable()) return nullptr;
    if (symbolId <= 0) {
        ++failures_;
        Message(CFormat("AddSymbolRef(): Invalid symbol id# %ld!", symbolId), "Error", true);
        return nullptr;
    }
    // Must come before PlaceSymbol, which changes the reference count or creates a symbol. If
    // space is lacking, the function leaves while neither has happened.
    if (!ReserveElementSpace(18)) return nullptr;
    const TransformMatrix m{a, b, c, d, tx, ty};
    const std::optional<Box32> box = PlaceSymbol(symbolId, m);
    if (!box) return nullptr;
    const auto w = SymbolRefWords(symbolId, *box, m);
    return AppendElement(w.data(), w.size());
}

// ---- Bodies ---------------------------------------------------------------------------------

std::uint32_t* VEXLayout::NewGroupItem(std::int32_t groupId, std::size_t n, std::int32_t xmin,
                                       std::int32_t ymin, std::int32_t xmax, std::int32_t ymax) {
    if (!ListsAvailable()) return nullptr;
    std::int64_t pos = FindGroupPos(groupId);
    if (pos < 0) {
        if (!InitializeNewGroup(groupId)) return nullptr;
        // The position is looked up again, because only the creation gave the group a place in the
        // list.
        pos = FindGroupPos(groupId);
    }
    return InsertIntoDefinition(GroupList(), groupId, std::size_t(pos), n, xmin, ymin, xmax, ymax,
                                "NewGroupItem(): Unable to allocate more memory!");
}

// Makes room for an n-word member at the end of the symbol's body and grows the symbol's box by
// the given bounds. An unknown id first gets a new symbol named after it, such as "Symbol 7". The
// words come back zeroed and already counted, so the caller must fill them with a record of
// exactly n words.
std::uint32_t* VEXLayout::NewSymbolItem(std::int32_t symbolId, std::size_t n, std::int32_t xmin,
                                        std::int32_t ymin, std::int32_t xmax, std::int32_t ymax) {
    if (!ListsAvailable()) return nullptr;
    std::int64_t pos = FindSymbolPos(symbolId);
    if (pos < 0) {
        if (!InitializeNewSymbol(symbolId, CFormat("Symbol %ld", symbolId).c_str())) return nullptr;
        pos = FindSymbolPos(symbolId);
    }
    return InsertIntoDefinition(SymbolList(), symbolId, std::size_t(pos), n, xmin, ymin, xmax, ymax,
                                "NewSymbolItem(): Unable to allocate more memory!");
}

// A definition with others behind it takes its new members in the gap, which follows the
// definition being filled; the definitions behind move once per widening of the gap, and
// filling one definition after another slides the gap past each once.
std::uint32_t* VEXLayout::InsertIntoDefinition(DefinitionList d, std::int32_t id, std::size_t pos,
                                               std::size_t n, std::int32_t xmin, std::int32_t ymin,
                                               std::int32_t xmax, std::int32_t ymax,
                                               const char* failure) {
    // The definition ends at its start plus its size, and that is where the new member goes.
    std::size_t at = pos + d.list[pos + 1];
    // When the gap starts exactly at this end and is large enough, no other definition has to
    // move.
    const bool intoGap = at == d.gap.at && d.gap.words >= n;
    // A short tail is cheaper to move than a gap is to keep.
    constexpr std::size_t kShortTail = 4096;
    // With no gap open and at most 4096 words behind, the tail simply moves up by n. For at =
    // 4800, end = 5000 and n = 8 the words from 4800 on move to 4808, end becomes 5008, and the
    // gap of 8 words at 4800 is used up by this member.
    if (!intoGap && at != d.end && d.gap.words == 0 && d.end - at <= kShortTail) {
        if (!Grow(d.list, d.end + n + 1)) {
            Message(failure, "Error", true);
            return nullptr;
        }
        // Source and target overlap and the target lies higher, so copying must run from the back.
        // The range includes the word at d.end, the zero that closes the list.
        std::copy_backward(d.list.begin() + std::ptrdiff_t(at), d.list.begin() + std::ptrdiff_t(d.end + 1),
                           d.list.begin() + std::ptrdiff_t(d.end + 1 + n));
        d.end += n;
        // Definitions have moved, so the remembered symbol id is reset to 0, which no valid symbol
        // has.
        lastSymbolId_ = 0;
        // The definitions behind now start at at + n, and their index entries have to follow by n
        // words, or later lookups would land inside other data.
        ShiftIndex(d.list, d.end, d.index, at + n, std::int64_t(n));
        d.gap = {at, n};   // taken whole below
    } else if (!intoGap && at != d.end) {
        if (!OpenGap(d, at, n)) {
            Message(failure, "Error", true);
            return nullptr;
        }
        // Opening the gap here can move the definition itself, so its start is read from the index
        // again and its end is worked out anew. This is why the id is passed along with the
        // position.
        pos = d.index.at(id);
        at = pos + d.list[pos + 1];
    }
    // The last definition grows into the free end of the list. The extra word is for the closing
    // zero written below.
    if (at == d.end && !Grow(d.list, d.end + n + 1)) {
        Message(failure, "Error", true);
        return nullptr;
    }
    // Symbol and group headers share the words of size, count and box.
    std::uint32_t* h = d.list.data() + pos;
    // The header pointer is formed only after all growing and moving, since either can leave an
    // earlier pointer dangling. The failing paths have returned by now, so size, count and box
    // change only for a member that really gets its place.
    h[GhSize] += std::uint32_t(n);
    h[GhCount] += 1;
    h[GhXmin] = Word(std::min(Int(h[GhXmin]), xmin));
    h[GhXmax] = Word(std::max(Int(h[GhXmax]), xmax));
    h[GhYmin] = Word(std::min(Int(h[GhYmin]), ymin));
    h[GhYmax] = Word(std::max(Int(h[GhYmax]), ymax));
    // The words may still hold remains of data that was moved away.
    std::fill(d.list.begin() + std::ptrdiff_t(at), d.list.begin() + std::ptrdiff_t(at + n), 0u);
    if (at == d.end) {
        d.end += n;
        d.list[d.end] = 0;
    } else {
        // The gap slides behind the new member and stays at the end of this definition, ready for
        // the next one: a gap of 100 words at 4800 becomes 92 words at 4808 after a member of 8.
        d.gap.at += n;
        d.gap.words -= n;
    }
    // The pointer holds only until the list next grows or its gap moves.
    return d.list.data() + at;
}

// Stores a finished record as a member of a group or symbol and returns the address just past it,
// not its start, unlike AppendElement. The bounds must be those of the member, as they widen the
// target's box. The words must lie outside the definition lists, which can move while room is
// being made.
std::uint32_t* VEXLayout::AddItem(std::int32_t target, bool inGroup, const std::uint32_t* words,
                                  std::size_t n, std::int32_t xmin, std::int32_t ymin,
                                  std::int32_t xmax, std::int32_t ymax) {
    std::uint32_t* at = inGroup ? NewGroupItem(target, n, xmin, ymin, xmax, ymax)
                                : NewSymbolItem(target, n, xmin, ymin, xmax, ymax);
    if (!at) return nullptr;
    std::copy(words, words + n, at);
    // Members carry the selected bit and no other flag, whatever the header passed in had set.
    at[0] = (at[0] & ~kFlagBits) | kSelectedBit;
    return at + n;
}

namespace {
bool ValidTarget(std::int32_t target) { return target > 0; }
}  // namespace

// Shared entry test of the item functions. It returns from the function that uses it and relies on
// that function's parameters target and inGroup. The argument has to be a string literal, because
// it is joined to the format text at compile time. Unavailable lists return silently, while a bad
// id is counted as a failure and reported.
#define CHECK_TARGET(op)                                                                    \
    if (!ListsAvailable()) return nullptr;                                                  \
    if (!ValidTarget(target)) {                                                             \
        ++failures_;                                                                        \
        Message(CFormat(op ": Invalid %s id# %ld!", inGroup ? "group" : "symbol", target),  \
                "Error", true);                                                             \
        return nullptr;                                                                     \
    }

std::uint32_t* VEXLayout::AddRectangleItem(std::int32_t target, std::int32_t x1, std::int32_t y1,
                                           std::int32_t x2, std::int32_t y2, int layer,
                                           bool inGroup) {
    CHECK_TARGET("AddRectangleItem()")
    const auto w = RectangleWords(x1, y1, x2, y2, layer, true);
    // The corners may come in any order, but the target's box is widened with separate minima and
    // maxima and needs them sorted.
    return AddItem(target, inGroup, w.data(), w.size(), std::min(x1, x2), std::min(y1, y2),
                   std::max(x1, x2), std::max(y1, y2));
}

std::uint32_t* VEXLayout::AddBoxItem(std::int32_t target, std::int32_t cx, std::int32_t cy,
                                     std::uint32_t length, std::uint32_t width,
                                     std::uint32_t direction, int layer, bool inGroup) {
    CHECK_TARGET("AddBoxItem()")
    const std::optional<Box32> b = BoxBounds(cx, cy, double(length), double(width), direction);
    // Unlike in AddBox the bounds are used beyond this test: they widen the target's box below.
    if (!b)
        return Refuse("AddBoxItem()"), nullptr;
    const auto w = BoxWords(cx, cy, length, width, direction, layer);
    return AddItem(target, inGroup, w.data(), w.size(), b->x0, b->y0, b->x1, b->y1);
}

std::uint32_t* VEXLayout::AddPolygonItem(std::int32_t target, const std::int32_t* points,
                                         int count, int layer, bool inGroup) {
    CHECK_TARGET("AddPolygonItem()")
    if (!points || count <= 0) return nullptr;
    count = std::min(count, kMaxPolygonPoints);
    const Box64 b = BoxOfPoints(points, count);
    PathWords(points, count, false, 0, layer, b, scratch_);
    // Narrowing back to 32 bits loses nothing, as each side of the box is a coordinate of one of
    // the points.
    return AddItem(target, inGroup, scratch_.data(), scratch_.size(), std::int32_t(b.x0), std::int32_t(b.y0),
                   std::int32_t(b.x1), std::int32_t(b.y1));
}

std::uint32_t* VEXLayout::AddWireItem(std::int32_t target, const std::int32_t* points, int count,
                                      std::int32_t halfWidth, int layer, bool inGroup) {
    CHECK_TARGET("AddWireItem()")
    if (!points || count <= 0) return nullptr;
    count = std::min(count, kMaxWirePoints);
    const Box64 b = BoxOfPoints(points, count);
    const std::int64_t hw = halfWidth;
    if (!FitsInt32(b.x0 - hw) || !FitsInt32(b.y0 - hw) || !FitsInt32(b.x1 + hw) ||
        !FitsInt32(b.y1 + hw))
        return Refuse("AddWireItem()"), nullptr;
    PathWords(points, count, true, halfWidth, layer, b, scratch_);
    // The target has to cover the drawn width, not just the centre line: points from 0 to 100 with
    // half width 5 widen it to -5 and 105. The record itself keeps the ungrown point box. The
    // range test above makes these casts exact.
    return AddItem(target, inGroup, scratch_.data(), scratch_.size(), std::int32_t(b.x0 - hw),
                   std::int32_t(b.y0 - hw), std::int32_t(b.x1 + hw), std::int32_t(b.y1 + hw));
}

std::uint32_t* VEXLayout::AddCircleItem(std::int32_t target, std::int32_t cx, std::int32_t cy,
                                        std::int32_t radius, int layer, bool inGroup) {
    CHECK_TARGET("AddCircleItem()")
    const std::optional<Box32> b = AroundCentre(cx, cy, radius);
    // The test comes before AddItem, so a refused circle neither creates the target nor touches
    // its box.
    if (!b) return Refuse("AddCircleItem()"), nullptr;
    const std::uint32_t w[4] = {MakeHeader(4, std::uint32_t(layer), Circle), Word(cx), Word(cy),
                                Word(radius)};
    return AddItem(target, inGroup, w, 4, b->x0, b->y0, b->x1, b->y1);
}

std::uint32_t* VEXLayout::AddRingItem(std::int32_t target, std::int32_t cx, std::int32_t cy,
                                      std::int32_t radius, std::int32_t halfWidth, int layer,
                                      bool inGroup) {
    CHECK_TARGET("AddRingItem()")
    const std::optional<Box32> b = AroundCentre(cx, cy, std::int64_t(radius) + halfWidth);
    if (!b)
        return Refuse("AddRingItem()"), nullptr;
    const std::uint32_t w[5] = {MakeHeader(5, std::uint32_t(layer), Ring), Word(cx), Word(cy),
                                Word(radius), Word(halfWidth)};
    return AddItem(target, inGroup, w, 5, b->x0, b->y0, b->x1, b->y1);
}

std::uint32_t* VEXLayout::AddGroupRefItem(std::int32_t target, std::int32_t groupId, bool inGroup) {
    CHECK_TARGET("AddGroupRefItem()")
    if (groupId <= 0) {
        ++failures_;
        Message(CFormat("AddGroupRefItem(): Invalid group id# %ld!", groupId), "Error", true);
        return nullptr;
    }
    std::uint32_t w[6] = {MakeHeader(6, 0, GroupRef), 0, 0, 0, 0, Word(groupId)};
    // The box is copied into w at once, because AddItem may move the group list and leave g
    // pointing at old memory.
    if (const GroupHeader* g = GetGroup(groupId)) {
        w[1] = g[GhXmin], w[2] = g[GhYmin], w[3] = g[GhXmax], w[4] = g[GhYmax];
    } else if (!InitializeNewGroup(groupId)) {
        return nullptr;
    }
    return AddItem(target, inGroup, w, 6, Int(w[1]), Int(w[2]), Int(w[3]), Int(w[4]));
}

std::uint32_t* VEXLayout::AddSymbolRefItem(std::int32_t target, std::int32_t symbolId, double a,
                                           double b, double c, double d, double tx, double ty,
                                           bool inGroup) {
    CHECK_TARGET("AddSymbolRefItem()")
    if (symbolId <= 0) {
        ++failures_;
        Message(CFormat("AddSymbolRefItem(): Invalid symbol id# %ld!", symbolId), "Error", true);
        return nullptr;
    }
    const TransformMatrix m{a, b, c, d, tx, ty};
    const std::optional<Box32> box = PlaceSymbol(symbolId, m);
    if (!box) return nullptr;
    // A new reference in a checked body may close a cycle: check again at the next use.
    if (!inGroup) {
        const auto v = verified_.find(target);
        // Raising the generation outdates every entry made under the current one, not only the
        // target's, since other checked symbols may contain the target. Without a current entry
        // for the target the number can stay.
        if (v != verified_.end() && v->second == verifyGeneration_) ++verifyGeneration_;
    }
    const auto w = SymbolRefWords(symbolId, *box, m);
    std::uint32_t* end = AddItem(target, inGroup, w.data(), w.size(), box->x0, box->y0, box->x1, box->y1);
    // PlaceSymbol has already counted this reference; without the member the count would stay one
    // too high.
    if (!end) ReleaseSymbolRef(symbolId);
    return end;
}

#undef CHECK_TARGET

// Changes the length of one member in place, moves everything behind it and returns the member's
// address, which may differ from the one passed in. The group's size follows, but its box and
// member count stay as they are. When a member grows, the added words hold leftovers until the
// caller writes them.
std::uint32_t* VEXLayout::ResizeGroupItem(std::int32_t groupId, std::uint32_t* member,
                                          std::uint32_t newLength) {
    if (!ListsAvailable()) return nullptr;
    const std::int64_t found = FindGroupPos(groupId);
    if (found < 0) return nullptr;
    // The code below moves the list as one solid run up to groupEnd_, so an open gap must be
    // closed first. That can move the group, so the member is remembered by its distance from the
    // group's start.
    if (groupGap_.words > 0) {
        // The member keeps its place in its group.
        const std::ptrdiff_t in = member - groups_.data() - found;
        CloseGroupGap();
        member = groups_.data() + groupIndex_.at(groupId) + in;
    }
    const std::size_t pos = std::size_t(FindGroupPos(groupId));
    const std::size_t size = groups_[pos + GhSize];
    const auto base = reinterpret_cast<std::uintptr_t>(groups_.data());
    const auto addr = reinterpret_cast<std::uintptr_t>(member);
    // Addresses are compared as integers because the pointer may not belong to the list at all.
    // One below the start gives -1, which fails the range test that follows.
    const std::int64_t off = addr >= base ? std::int64_t((addr - base) / 4) : -1;
    if (off < std::int64_t(pos + GroupHeaderWords) || off >= std::int64_t(pos + size)) {
        Message(CFormat("ResizeGroupItem: Invalid item pointer!\nGroupOffset: %ld, ItemOffset: "
                        "%ld, GroupSize: %ld",
                        std::int64_t(pos), off - std::int64_t(pos), std::int64_t(size)),
                "Error");
        return nullptr;
    }
    const std::size_t at = std::size_t(off);
    const bool last = pos + size == groupEnd_;
    const std::uint32_t oldLength = RecordLength(groups_[at]);
    const std::size_t needed = groupEnd_ + newLength - oldLength;
    // The length has only the lower 16 bits of the header word, so 65535 is the largest possible
    // value. From here on positions are used in place of the pointer, as Grow may move the list.
    if (newLength > 0xFFFFu || !Grow(groups_, needed + 1)) {
        Message(CFormat("ResizeGroupItem: Unable to allocate more memory!\nRequired space: %ld, "
                        "current space: %ld\nNew object size: %ld, old size: %ld",
                        std::int64_t(needed), std::int64_t(groupEnd_), std::int64_t(newLength),
                        std::int64_t(oldLength)),
                "Error", true);
        return nullptr;
    }
    groups_[at] = (groups_[at] & ~0xFFFFu) | newLength;
    const std::size_t from = at + oldLength, to = at + newLength;
    // Growing moves the tail upward and has to copy from the back; shrinking moves it downward and
    // copies from the front. Both take the closing zero along.
    if (to > from) {
        std::copy_backward(groups_.begin() + std::ptrdiff_t(from),
                           groups_.begin() + std::ptrdiff_t(groupEnd_ + 1),
                           groups_.begin() + std::ptrdiff_t(groupEnd_ + 1 + (to - from)));
    } else if (to < from) {
        std::copy(groups_.begin() + std::ptrdiff_t(from), groups_.begin() + std::ptrdiff_t(groupEnd_ + 1),
                  groups_.begin() + std::ptrdiff_t(to));
        // Clears the words set free at the end: shrinking a member from 10 to 8 words with
        // groupEnd_ at 500 moves the closing zero to 498 and clears 499 and 500.
        std::fill(groups_.begin() + std::ptrdiff_t(groupEnd_ + 1 - (from - to)),
                  groups_.begin() + std::ptrdiff_t(groupEnd_ + 1), 0u);
    }
    const std::int64_t delta = std::int64_t(newLength) - std::int64_t(oldLength);
    groupEnd_ = std::size_t(std::int64_t(groupEnd_) + delta);
    groups_[pos + GhSize] = std::uint32_t(std::int64_t(size) + delta);
    // Runs after the end and the size are updated, since it starts at the group's new end. The
    // last group has nothing behind it to shift.
    if (delta != 0 && !last) ShiftIndex(groups_, groupEnd_, groupIndex_, pos + groups_[pos + GhSize], delta);
    return groups_.data() + at;
}
