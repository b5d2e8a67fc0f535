/*
 * Keeps the DPSELECTED bits of a symbol's records and the summary of its selection. Select and
 * Deselect change only the bit and the count; UpdateSelection and SelectSingle bring the current
 * object, status text and, in node-editing mode, the handles up to date. The click functions find
 * a record first and then go through Select, Deselect or ToggleSelected, so the count follows the
 * bits.
 */
#include "Unitselection.h"

#include "Unithittest.h"
#include "Unitlayout.h"
#include "Unitmainform.h"
#include "Unitmiscfunctions.h"
#include "common/NumberText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int NodeEditMode = 2;

bool InNodeEditMode() { return VexMainForm().GetMode() == NodeEditMode; }

// Writes the bit without looking at its old state. Callers test that first, which lets them move
// the count by exactly one.
void SetBit(SymbolDescription& symbol, RecordIndex r, bool on) {
    std::int32_t& h = symbol.RecordWords(r)[0];
    h = on ? std::int32_t(std::uint32_t(h) | DPSELECTED) : std::int32_t(std::uint32_t(h) & ~DPSELECTED);
}

std::string V(double nm) { return MicronText(nm); }

// The corners are doubles so that a difference may exceed the int32 range: from -2000000000 to
// 2000000000 the width is 4000000000 nm.
std::string Corners(double x0, double y0, double x1, double y1) {
    return "(" + V(x0) + "," + V(y0) + "),(" + V(x1) + "," + V(y1) + "), width: " + V(x1 - x0) +
           ", height: " + V(y1 - y0);
}

// The text starts with a blank because callers append it directly to the description.
std::string LayerPart(const SymbolDescription& symbol, int layer) {
    const LayerDescription* slot = symbol.Owner().Layer(layer);
    std::string name;
    if (!slot) name = "invalid layer " + std::to_string(layer);
    else if (slot->name.empty()) name = "Layer " + std::to_string(layer);
    else name = slot->name;
    return " \"" + name + "\"";
}

// The count must agree with the indexes FillHandles writes. Rectangles and boxes have a centre,
// four corners and four edge midpoints; a polygon of 13 words has (13 - 5) / 2 = 4 points. Kinds
// that return 0 have no handles.
int HandleCount(const std::int32_t* w) {
    const int len = HeaderLength(w[0]);
    switch (HeaderKind(w[0])) {
    case DPRECT:
    case DPBOX: return 9;
    case DPPOLY: return len > 5 ? (len - 5) / 2 : 0;
    case DPWIRE: return len > 6 ? (len - 6) / 2 : 0;
    case DPCIRCLE: return 2;
    case DPRING: return 4;
    case DPARCWIRE: return 7;
    default: return 0;
    }
}

// The sum is formed in double, so two large coordinates cannot overflow. Halves go away from zero:
// 1 and 2 give 2, -1 and -2 give -2.
std::int32_t Mid(std::int64_t a, std::int64_t b) { return RoundCoord((double(a) + double(b)) / 2); }

void FillHandles(const std::int32_t* w, std::vector<Point32>& p) {
    // Needs the corners in p[1] to p[4] already. The modulo closes the outline: for i = 3 the
    // midpoint p[8] lies between p[4] and p[1].
    const auto mids = [&p] {
        for (int i = 0; i < 4; ++i) {
            const Point32 a = p[std::size_t(1 + i)], b = p[std::size_t(1 + (i + 1) % 4)];
            p[std::size_t(5 + i)] = {Mid(a.x, b.x), Mid(a.y, b.y)};
        }
    };
    switch (HeaderKind(w[0])) {
    case DPRECT:
        p[0] = {Mid(w[1], w[3]), Mid(w[2], w[4])};
        p[1] = {w[1], w[2]}, p[2] = {w[3], w[2]}, p[3] = {w[3], w[4]}, p[4] = {w[1], w[4]};
        mids();
        break;
    case DPBOX: {
        std::int32_t c[8];
        BoxCorners(c, w[1], w[2], w[3], w[4], w[5]);
        p[0] = {w[1], w[2]};
        for (int i = 0; i < 4; ++i) p[std::size_t(1 + i)] = {c[2 * i], c[2 * i + 1]};
        mids();
        break;
    }
    case DPPOLY:
    case DPWIRE: {
        // Points follow the header and the four extent words; a wire has its width word in
        // between, so its points start one word later.
        const int first = HeaderKind(w[0]) == DPPOLY ? 5 : 6;
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = {w[first + 2 * i], w[first + 2 * i + 1]};
        break;
    }
    case DPCIRCLE:
        p[0] = {w[1], w[2]};
        p[1] = {w[1], RoundCoord(double(w[2]) + w[3])};
        break;
    case DPRING: {
        p[0] = {w[1], w[2]};
        const double top = double(w[2]) + w[3];
        p[1] = {w[1], RoundCoord(top)};
        // Half the width is rounded before it is added, which keeps both edges equally far from
        // the middle circle. With centre y 0, radius 100 and width 5, the half becomes 3 and the
        // handles lie at 103 and 97.
        p[2] = {w[1], RoundCoord(top + RoundCoord(w[4] / 2.0))};
        p[3] = {w[1], RoundCoord(top - RoundCoord(w[4] / 2.0))};
        break;
    }
    case DPARCWIRE: {
        const double cx = w[3], cy = w[4], h = WidthOf(w[7]) / 2.0;
        p[0] = {w[3], w[4]};
        p[1] = {w[1], w[2]};
        p[2] = {w[5], w[6]};
        // Puts a handle on the inner and one on the outer edge of the arc, on the ray from the
        // centre through an end point. Centre (0,0), end (100,0) and width 20 give (90,0) and
        // (110,0). Each end uses its own distance from the centre as radius.
        const auto ends = [&](double px, double py, std::size_t at) {
            const double r = std::hypot(px - cx, py - cy), a = std::atan2(py - cy, px - cx);
            p[at] = {RoundCoord(cx + RoundCoord((r - h) * std::cos(a))),
                     RoundCoord(cy + RoundCoord((r - h) * std::sin(a)))};
            p[at + 1] = {RoundCoord(cx + RoundCoord((r + h) * std::cos(a))),
                         RoundCoord(cy + RoundCoord((r + h) * std::sin(a)))};
        };
        ends(w[1], w[2], 3);
        ends(w[5], w[6], 5);
        break;
    }
    default:
        break;
    }
}

// A rebuild clears the node flags, so it is kept for a new current object; for the same one only
// the points are recomputed and the flags survive.
void HandlesAfterCurrentChange(SymbolDescription& symbol, bool currentChanged) {
    if (!InNodeEditMode()) return;
    if (currentChanged) BuildNodeHandles(symbol);
    else UpdateNodeHandles(symbol, symbol.selection.currentObject);
}

}  // namespace

void Select(SymbolDescription& symbol, RecordIndex r) {
    if (!symbol.IsValidRecord(r) || symbol.IsSelected(r)) return;
    SetBit(symbol, r, true);
    ++symbol.selection.selectedCount;
}

void Deselect(SymbolDescription& symbol, RecordIndex r) {
    if (!symbol.IsSelected(r)) return;
    SetBit(symbol, r, false);
    --symbol.selection.selectedCount;
}

void ToggleSelected(SymbolDescription& symbol, RecordIndex r) {
    if (!symbol.IsValidRecord(r)) return;
    if (symbol.IsSelected(r)) Deselect(symbol, r);
    else Select(symbol, r);
}

RecordIndex ToggleAt(SymbolDescription& symbol, std::int32_t x, std::int32_t y, int filter) {
    const RecordIndex r = FindAtPoint(symbol, x, y, filter);
    if (r != NoRecord) ToggleSelected(symbol, r);
    return r;
}

// With NoRecord the kind and layer keep the values of the previous current object.
static void MakeCurrent(SymbolDescription& symbol, RecordIndex r) {
    symbol.selection.currentObject = r;
    if (r == NoRecord) return;
    symbol.selection.currentKind = HeaderKind(symbol.Header(r));
    symbol.selection.currentLayer = HeaderLayer(symbol.Header(r));
}

RecordIndex SelectAt(SymbolDescription& symbol, std::int32_t x, std::int32_t y, int filter) {
    const RecordIndex r = FindAtPoint(symbol, x, y, filter);
    if (r != NoRecord) Select(symbol, r);
    MakeCurrent(symbol, r);
    return r;
}

// Needs a valid current object to continue from; without one nothing changes.
RecordIndex SelectNextAt(SymbolDescription& symbol, std::int32_t x, std::int32_t y, int filter) {
    const RecordIndex current = symbol.selection.currentObject;
    if (!symbol.IsValidRecord(current)) return NoRecord;
    const std::int64_t t = ClickTolerance(symbol);
    // The tolerance is applied in 64 bits and then clamped, so a click near the coordinate limit
    // cannot wrap to the other side.
    const auto c = [](std::int64_t v) {
        return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The current object is released before the search and something is always selected
    // afterwards, so the count stays the same if it was selected before.
    Deselect(symbol, current);
    RecordIndex r = FindNextInRect(symbol, current, c(x - t), c(y - t), c(x + t), c(y + t), filter, false);
    // When nothing follows the current object, the search starts again from the point; if that
    // fails too, the current object is taken back.
    if (r == NoRecord) r = FindAtPoint(symbol, x, y, filter);
    if (r == NoRecord) r = current;
    Select(symbol, r);
    MakeCurrent(symbol, r);
    return r;
}

// Adds to the existing selection. The returned first record may have been selected before, and
// such records are not counted twice.
RecordIndex SelectInRect(SymbolDescription& symbol, std::int32_t x0, std::int32_t y0,
                         std::int32_t x1, std::int32_t y1, int filter) {
    const bool inside = VexMainForm().Settings.AllNodes;
    const RecordIndex first = FindInRect(symbol, x0, y0, x1, y1, filter, inside);
    for (RecordIndex r = first; r != NoRecord; r = FindNextInRect(symbol, r, x0, y0, x1, y1, filter, inside))
        Select(symbol, r);
    return first;
}

void UpdateSelection(SymbolDescription& symbol) {
    const RecordIndex before = symbol.selection.currentObject;
    // Read before the recomputation, which may choose another current object. If the old one is
    // still selected, its handles are only updated.
    const bool kept = symbol.IsSelected(before);
    symbol.UpdateSelection();
    HandlesAfterCurrentChange(symbol, !kept);
    DescribeSelection(symbol);
}

void SelectSingle(SymbolDescription& symbol, RecordIndex r) {
    SelectionState& s = symbol.selection;
    if (!symbol.IsValidRecord(r)) {
        s.currentObject = NoRecord;
        s.selectionValid = false;
        s.statusText = "No selected objects";
        return;
    }
    s.selectedCount = 1;
    // The comparison must come before the assignment, and the assignment before the handles, which
    // are built from currentObject.
    const bool changed = s.currentObject != r;
    s.currentObject = r;
    HandlesAfterCurrentChange(symbol, changed);
    Box32 e;
    if (symbol.RefreshRecordExtent(r, e)) s.selX0 = e.x0, s.selY0 = e.y0, s.selX1 = e.x1, s.selY1 = e.y1;
    s.selectedWords = HeaderLength(symbol.Header(r));
    MakeCurrent(symbol, r);
    s.selectionValid = true;
    DescribeRecord(symbol, r);
}

std::string RecordDescription(const SymbolDescription& symbol, RecordIndex r) {
    if (!symbol.IsValidRecord(r)) return {};
    const std::int32_t* w = symbol.RecordWords(r);
    const int len = HeaderLength(w[0]);
    const int layer = HeaderLayer(w[0]);
    // Each case checks the length before it reads the body; a record too short for its kind gives
    // an empty description.
    const auto need = [len](int n) { return len >= n; };
    switch (HeaderKind(w[0])) {
    case DPRECT:
        if (!need(5)) break;
        return "Rectangle, " + Corners(w[1], w[2], w[3], w[4]) + LayerPart(symbol, layer);
    case DPBOX:
        if (!need(6)) break;
        // The angle 45000 is shown as 45; fifteen digits hide the rounding error of the factor
        // 0.001.
        return "Box, length: " + V(w[3]) + ", width: " + V(w[4]) + ", center: (" + V(w[1]) + "," +
               V(w[2]) + "), angle: " + CFormat("%.15g", w[5] * 0.001) + LayerPart(symbol, layer);
    case DPPOLY:
        if (!need(5)) break;
        return "Polygon, " + Corners(w[1], w[2], w[3], w[4]) + LayerPart(symbol, layer);
    case DPWIRE:
        if (!need(6)) break;
        return "Wire, " + Corners(w[1], w[2], w[3], w[4]) + ", thickness: " + V(WidthOf(w[5])) +
               LayerPart(symbol, layer);
    case DPCIRCLE:
        if (!need(4)) break;
        return "Circle, center: (" + V(w[1]) + "," + V(w[2]) + "), radius: " + V(w[3]) +
               ", diameter: " + V(2.0 * w[3]) + LayerPart(symbol, layer);
    case DPRING:
        if (!need(5)) break;
        return "Ring, center: (" + V(w[1]) + "," + V(w[2]) + "), radius: " + V(w[3]) +
               ", thickness: " + V(w[4]) + LayerPart(symbol, layer);
    case DPARCWIRE:
        if (!need(8)) break;
        return "Arc wire, center: (" + V(w[3]) + "," + V(w[4]) + "), start: (" + V(w[1]) + "," +
               V(w[2]) + "), stop: (" + V(w[5]) + "," + V(w[6]) + ")" + LayerPart(symbol, layer);
    case DPTEXT: {
        // This also guarantees that the room TextCharacters computes is not negative.
        if (!need(TextCharsWord)) break;
        std::string storage;
        const std::string_view chars = TextCharacters(w, storage);
        return "Text, (" + V(w[1]) + "," + V(w[2]) + "), \"" + std::string(chars) + "\", " +
               LayerPart(symbol, layer);
    }
    case DPMEAS: {
        if (!need(5)) break;
        const double dx = double(w[3]) - w[1], dy = double(w[4]) - w[2];
        std::string t = "Measurement, (" + V(w[1]) + "," + V(w[2]) + "),(" + V(w[3]) + "," + V(w[4]) +
                        "), dx: " + V(dx) + ", dy: " + V(dy);
        // The distance appears only for oblique measurements, since otherwise dx or dy already
        // shows it. With dx 3000 and dy 4000 it is 5000 nm.
        if (dx != 0 && dy != 0) t += " dist: " + V(std::sqrt(dx * dx + dy * dy));
        return t;
    }
    case DPGROUP:
        if (!need(5)) break;
        return "Group of " + std::to_string(w[4]) + " objects";
    case DPSYMBOL: {
        if (!need(18)) break;
        std::string t = "Symbol, " + Corners(w[1], w[2], w[3], w[4]);
        // A call whose id finds no symbol is described without a name.
        if (const SymbolDescription* called = symbol.Owner().SymbolById(w[CallIdWord]))
            t += ", " + called->Name();
        return t;
    }
    default:
        break;
    }
    return {};
}

void DescribeRecord(SymbolDescription& symbol, RecordIndex r) {
    symbol.selection.statusText = RecordDescription(symbol, r);
}

// Relies on the summary: one selected object is described through currentObject, several through
// the stored extent, so both must be current.
void DescribeSelection(SymbolDescription& symbol) {
    SelectionState& s = symbol.selection;
    if (s.selectedCount == 0) s.statusText = "No selected objects";
    else if (s.selectedCount == 1) DescribeRecord(symbol, s.currentObject);
    else
        s.statusText = std::to_string(s.selectedCount) + " selected objects, " +
                       Corners(s.selX0, s.selY0, s.selX1, s.selY1);
}

std::optional<Box32> GetSelectionExtent(SymbolDescription& symbol) {
    const SelectionState& s = symbol.selection;
    if (s.selectionValid) return Box32{s.selX0, s.selY0, s.selX1, s.selY1};
    Box32 e;
    if (s.selectedCount == 1 && symbol.RecordExtent(s.currentObject, e)) return e;
    // Several selected objects without a valid summary give no extent; nothing is recomputed here.
    return std::nullopt;
}

void FreeNodeHandles(SymbolDescription& symbol) {
    symbol.selection.nodeHandles.clear();
    symbol.selection.nodeFlags.clear();
}

void BuildNodeHandles(SymbolDescription& symbol) {
    // Clearing first means that an invalid record or a kind without handles leaves both lists
    // empty.
    FreeNodeHandles(symbol);
    const RecordIndex r = symbol.selection.currentObject;
    if (!symbol.IsValidRecord(r)) return;
    const int n = HandleCount(symbol.RecordWords(r));
    if (n == 0) return;
    // The lists get their size before the update, because UpdateNodeHandles does nothing with an
    // empty list or a differing count.
    symbol.selection.nodeHandles.assign(std::size_t(n), Point32{});
    symbol.selection.nodeFlags.assign(std::size_t(n), 0);
    UpdateNodeHandles(symbol, r);
}

void UpdateNodeHandles(SymbolDescription& symbol, RecordIndex r) {
    std::vector<Point32>& p = symbol.selection.nodeHandles;
    if (p.empty() || !symbol.IsValidRecord(r)) return;
    const std::int32_t* w = symbol.RecordWords(r);
    // FillHandles writes to fixed indexes, so the list must have exactly the size that belongs to
    // this record.
    if (HandleCount(w) != int(p.size())) return;
    FillHandles(w, p);
}
