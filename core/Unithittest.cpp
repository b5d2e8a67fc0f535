/*
 * Finds the records of a symbol that a query rectangle touches or, with inside set, encloses.
 * FindAtPoint turns a click into up to three growing squares and hands them through FindInRect to
 * FindNextInRect, which walks the records in order. There PassesFilter and HitTestRecord sort out
 * what may be picked at all, and KindTest judges the shape by the words of its record. Except for
 * circles and rings, touching is decided by single points of a shape, not by its edges or area.
 * Nothing is remembered between calls; a caller goes on from one hit by passing it as after.
 */
#include "Unithittest.h"

#include "Unitlayout.h"
#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Corners are taken as given: with x0 above x1 no point is inside. Coordinates are doubles, so
// that sums such as centre plus radius cannot overflow as 32-bit integers would. StrictlyInside
// and Contains leave out the border, Within and Meets count it.
struct Query {
    double x0, y0, x1, y1;
    bool StrictlyInside(double x, double y) const { return x0 < x && x < x1 && y0 < y && y < y1; }
    bool Within(double x, double y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
    bool Meets(double bx0, double by0, double bx1, double by1) const {
        return x0 <= bx1 && bx0 <= x1 && y0 <= by1 && by0 <= y1;
    }
    bool Contains(double bx0, double by0, double bx1, double by1) const {
        return x0 < bx0 && y0 < by0 && bx1 < x1 && by1 < y1;
    }
    bool Contains(const Box32& e) const { return Contains(e.x0, e.y0, e.x1, e.y1); }
};

constexpr double kDegree = 0.017453292519943295;

// True when one of the n points lies strictly inside.
bool CornerTest(const Query& q, const double* pts, int n) {
    for (int i = 0; i < n; ++i)
        if (q.StrictlyInside(pts[2 * i], pts[2 * i + 1])) return true;
    return false;
}

// Half the sides of the upright box around a w[3] by w[4] rectangle turned by w[5] millidegrees:
// 100 by 40 at 90000 gives hx = 20 and hy = 50.
void BoxHalfExtents(const std::int32_t* w, double& hx, double& hy) {
    const double a = w[5] * 0.001 * kDegree;
    hx = std::fabs(w[3] * std::cos(a)) / 2 + std::fabs(w[4] * std::sin(a)) / 2;
    hy = std::fabs(w[3] * std::sin(a)) / 2 + std::fabs(w[4] * std::cos(a)) / 2;
}

// Vertices from word `first` on; the record length bounds them.
bool PointsTouch(const Query& q, const std::int32_t* w, int first, bool inside) {
    const int len = HeaderLength(w[0]);
    if (!q.Meets(w[1], w[2], w[3], w[4])) return false;
    const int n = (len - first) / 2;
    if (inside) {
        // The border counts here, unlike in Contains: a vertex on the query's edge still leaves
        // the shape inside.
        for (int i = 0; i < n; ++i)
            if (!q.Within(w[first + 2 * i], w[first + 2 * i + 1])) return false;
        return true;
    }
    for (int i = 0; i < n; ++i)
        if (q.Within(w[first + 2 * i], w[first + 2 * i + 1])) return true;
    return false;
}

// Distances from the centre to the nearest and the farthest corner of the query, rounded.
void CornerDistances(const Query& q, double cx, double cy, double& dmin, double& dmax) {
    const double xs[2] = {q.x0, q.x1}, ys[2] = {q.y0, q.y1};
    dmin = std::numeric_limits<double>::infinity();
    dmax = 0;
    for (double x : xs)
        for (double y : ys) {
            const double d = std::hypot(x - cx, y - cy);
            dmin = std::min(dmin, d);
            dmax = std::max(dmax, d);
        }
    dmin = RoundHalfAway(dmin);
    dmax = RoundHalfAway(dmax);
}

// All four corners are transformed because a rotation can make any of them an extreme: 0, 0 to 10,
// 20 turned by 90 degrees becomes -20, 0 to 0, 10. Fails, leaving box as it was, when the called
// id is not found.
bool CallBox(const SymbolDescription& symbol, const std::int32_t* w, Box32& box) {
    const SymbolDescription* called = symbol.Owner().SymbolById(w[CallIdWord]);
    if (!called) return false;
    const TransformMatrix m = ReadMatrix(w + CallMatrixWord);
    std::int32_t c[8] = {called->XMin(), called->YMin(), called->XMin(), called->YMax(),
                         called->XMax(), called->YMax(), called->XMax(), called->YMin()};
    TransformPoints(c, 4, m);
    box = {std::min({c[0], c[2], c[4], c[6]}), std::min({c[1], c[3], c[5], c[7]}),
           std::max({c[0], c[2], c[4], c[6]}), std::max({c[1], c[3], c[5], c[7]})};
    return true;
}

// The length checks come before any word past the header is read, so a record too short for its
// kind is no hit. The layer and membership of the record itself are left to the caller, and r must
// be valid.
bool KindTest(SymbolDescription& symbol, RecordIndex r, const Query& q, bool inside) {
    const std::int32_t* w = symbol.RecordWords(r);
    const int len = HeaderLength(w[0]);
    switch (HeaderKind(w[0])) {
    case DPRECT: {
        if (len < 5) return false;
        const double x0 = std::min(w[1], w[3]), x1 = std::max(w[1], w[3]);
        const double y0 = std::min(w[2], w[4]), y1 = std::max(w[2], w[4]);
        if (inside) return q.Contains(x0, y0, x1, y1);
        // Only a corner counts: for the rectangle 0, 0 to 100, 100 a query from 40, -5 to 60, 5
        // crosses the lower edge and still gives false.
        const double c[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
        return CornerTest(q, c, 4);
    }
    case DPBOX: {
        if (len < 6) return false;
        double hx, hy;
        BoxHalfExtents(w, hx, hy);
        if (inside) return q.Contains(w[1] - hx, w[2] - hy, w[1] + hx, w[2] + hy);
        if (!q.Meets(w[1] - hx, w[2] - hy, w[1] + hx, w[2] + hy)) return false;
        const double a = w[5] * 0.001 * kDegree;
        const double ux = w[3] / 2.0 * std::cos(a), uy = w[3] / 2.0 * std::sin(a);
        const double vx = -w[4] / 2.0 * std::sin(a), vy = w[4] / 2.0 * std::cos(a);
        double c[8];
        const int su[4] = {-1, -1, 1, 1}, sv[4] = {1, -1, -1, 1};
        for (int i = 0; i < 4; ++i) {
            c[2 * i] = std::trunc(w[1] + su[i] * ux + sv[i] * vx);
            c[2 * i + 1] = std::trunc(w[2] + su[i] * uy + sv[i] * vy);
        }
        return CornerTest(q, c, 4);
    }
    case DPPOLY:
        return len >= 5 && PointsTouch(q, w, 5, inside);
    case DPWIRE:
        return len >= 6 && PointsTouch(q, w, 6, inside);
    case DPCIRCLE:
    case DPRING: {
        const bool ring = HeaderKind(w[0]) == DPRING;
        if (len < (ring ? 5 : 4)) return false;
        const double cx = w[1], cy = w[2], r0 = w[3], rw = ring ? w[4] : 0;
        const double outer = r0 + rw, inner = r0 - rw;
        if (inside) return q.Contains(cx - outer, cy - outer, cx + outer, cy + outer);
        if (!q.Meets(cx - outer, cy - outer, cx + outer, cy + outer)) return false;
        if (q.StrictlyInside(cx, cy)) return true;
        double dmin, dmax;
        CornerDistances(q, cx, cy, dmin, dmax);
        // The query hits when its corner distances reach into the band from inner to outer. A ring
        // of radius 100 with w[4] = 10 spans 90 to 110: corners at 95 to 105 hit, corners at 20 to
        // 80 lie in the hole and miss. For a circle inner equals outer, so apart from its centre
        // only its line is matched.
        return inner < dmax && dmin < outer;
    }
    case DPARCWIRE: {
        if (len < 8) return false;
        if (inside) {
            Box32 e;
            return symbol.RecordExtent(r, e) && q.Contains(e);
        }
        const double sx = w[1], sy = w[2], cx = w[3], cy = w[4], ex = w[5], ey = w[6];
        if (q.StrictlyInside(cx, cy) || q.StrictlyInside(sx, sy) || q.StrictlyInside(ex, ey))
            return true;
        const double h = WidthOf(w[7]) / 2.0;
        // Tests the two corners of the wire's end, half a width either way along the ray from the
        // centre: centre (0, 0), start (100, 0) and width 20 give (90, 0) and (110, 0).
        const auto endTest = [&](double px, double py) {
            const double rr = std::hypot(px - cx, py - cy), a = std::atan2(py - cy, px - cx);
            const double c[4] = {RoundHalfAway(cx + (rr - h) * std::cos(a)), RoundHalfAway(cy + (rr - h) * std::sin(a)),
                                 RoundHalfAway(cx + (rr + h) * std::cos(a)), RoundHalfAway(cy + (rr + h) * std::sin(a))};
            return CornerTest(q, c, 2);
        };
        // An end on the centre has no direction, so it is left out.
        if ((sx != cx || sy != cy) && endTest(sx, sy)) return true;
        if ((ex != cx || ey != cy) && endTest(ex, ey)) return true;
        return false;
    }
    case DPTEXT: {
        if (len < 4) return false;
        if (inside) {
            Box32 e;
            return symbol.RecordExtent(r, e) && q.Contains(e);
        }
        if (q.StrictlyInside(w[1], w[2])) return true;
        const std::int32_t count = w[3];
        RecordIndex m = symbol.NextRecord(r);
        // The members follow their header directly; NoRecord ends the walk should the count exceed
        // the records left.
        for (std::int32_t i = 0; i < count && m != NoRecord; ++i, m = symbol.NextRecord(m)) {
            const std::int32_t* mw = symbol.RecordWords(m);
            if (HeaderKind(mw[0]) == DPPOLY && HeaderLength(mw[0]) >= 5 && PointsTouch(q, mw, 5, false))
                return true;
        }
        return false;
    }
    case DPMEAS: {
        if (len < 5) return false;
        if (inside)
            return q.Contains(std::min(w[1], w[3]), std::min(w[2], w[4]), std::max(w[1], w[3]),
                              std::max(w[2], w[4]));
        const double c[4] = {double(w[1]), double(w[2]), double(w[3]), double(w[4])};
        return CornerTest(q, c, 2);
    }
    case DPGROUP: {
        if (len < 5) return false;
        if (inside) {
            Box32 e;
            return symbol.RecordExtent(r, e) && q.Contains(e);
        }
        if (q.StrictlyInside(w[1], w[2])) return true;
        if (HeaderHas(w[0], DPMEMBER)) return false;
        const std::int32_t count = w[3];
        RecordIndex m = symbol.NextRecord(r);
        for (std::int32_t i = 0; i < count && m != NoRecord; ++i, m = symbol.NextRecord(m)) {
            const std::int32_t mh = symbol.Header(m);
            if (!HeaderHas(mh, DPMEMBER)) break;
            if (HeaderKind(mh) == DPGROUP) continue;   // its members are among those tested
            // HitTestRecord lets a group pass without a layer test, so it is made here for each
            // member; a hidden or locked one cannot pick the group.
            if (!IsLayerSelectable(symbol, HeaderLayer(mh))) continue;
            if (KindTest(symbol, m, q, false)) return true;
        }
        return false;
    }
    case DPSYMBOL: {
        if (len < 18) return false;
        Box32 box;
        if (!CallBox(symbol, w, box)) return false;
        if (inside) return q.Contains(box);
        const double c[8] = {double(box.x0), double(box.y0), double(box.x1), double(box.y0),
                             double(box.x1), double(box.y1), double(box.x0), double(box.y1)};
        return CornerTest(q, c, 4);
    }
    default:
        return false;
    }
}

// Values below 0x1000 filter nothing, so 5 does not mean layer 5; the low byte is a layer only
// with FilterSingleLayer set. Groups and symbol calls ignore the layer and are held back by
// FilterLockSymbols alone.
bool PassesFilter(std::int32_t header, int filter) {
    if (filter < 0x1000) return true;
    const int kind = HeaderKind(header);
    if (kind == DPGROUP || kind == DPSYMBOL) return (filter & FilterLockSymbols) == 0;
    return (filter & FilterSingleLayer) == 0 || HeaderLayer(header) == (filter & 0xFF);
}

}  // namespace

bool IsLayerSelectable(const SymbolDescription& symbol, int layer) {
    const LayerDescription* slot = symbol.Owner().Layer(layer);
    return slot && slot->visible && !slot->locked;
}

std::int32_t ClickTolerance(const SymbolDescription& symbol) {
    const double scale = symbol.Owner().scaleX;
    // A scale of 0.5 gives 10 + 1 = 11. The added 1 keeps the click square from losing its
    // interior at large scales, and the cap covers a zero or tiny scale.
    const double t = scale > 0 ? std::trunc(5 / scale) + 1 : 1e9;
    return std::int32_t(std::min(t, 1e9));
}

bool HitTestRecord(SymbolDescription& symbol, RecordIndex r, std::int32_t x0, std::int32_t y0,
                   std::int32_t x1, std::int32_t y1, bool inside) {
    if (!symbol.IsValidRecord(r)) return false;
    const std::int32_t h = symbol.Header(r);
    // Members are not picked by themselves but through the text or group that holds them.
    if (HeaderHas(h, DPMEMBER)) return false;
    const int kind = HeaderKind(h);
    if (kind != DPGROUP && kind != DPSYMBOL && !IsLayerSelectable(symbol, HeaderLayer(h)))
        return false;
    return KindTest(symbol, r, Query{double(x0), double(y0), double(x1), double(y1)}, inside);
}

RecordIndex FindNextInRect(SymbolDescription& symbol, RecordIndex after, std::int32_t x0,
                           std::int32_t y0, std::int32_t x1, std::int32_t y1, int filter,
                           bool inside) {
    RecordIndex r = after == NoRecord ? symbol.FirstRecord() : symbol.NextRecord(after);
    for (; r != NoRecord; r = symbol.NextRecord(r))
        if (PassesFilter(symbol.Header(r), filter) && HitTestRecord(symbol, r, x0, y0, x1, y1, inside))
            return r;
    return NoRecord;
}

RecordIndex FindInRect(SymbolDescription& symbol, std::int32_t x0, std::int32_t y0,
                       std::int32_t x1, std::int32_t y1, int filter, bool inside) {
    return FindNextInRect(symbol, NoRecord, x0, y0, x1, y1, filter, inside);
}

RecordIndex FindAtPoint(SymbolDescription& symbol, std::int32_t x, std::int32_t y, int filter) {
    const std::int64_t t = ClickTolerance(symbol);
    // A tolerance of 11 tries 11, 22 and 44 to each side, so a near record wins over an earlier
    // one farther off. The steps are 64-bit because 4 * 1e9 does not fit 32 bits; SaturateToInt32
    // then keeps the corners in range.
    for (const std::int64_t d : {t, 2 * t, 4 * t}) {
        const RecordIndex r = FindInRect(symbol, SaturateToInt32(x - d), SaturateToInt32(y - d), SaturateToInt32(x + d),
                                         SaturateToInt32(y + d), filter, false);
        if (r != NoRecord) return r;
    }
    return NoRecord;
}
