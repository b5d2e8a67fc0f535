// Extents of single records; a symbol's extent is their union (Unitsymbol.cpp).
#include "Unitmainform.h"
#include "Unitlayout.h"
#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The sum is formed in 64 bits and then clamped, so a shape at the edge of the coordinate range
// gets a box that stops there instead of wrapping round.
std::int32_t Add32(std::int64_t a, std::int64_t b) { return SaturateToInt32(a + b); }

void AddRounded(Box32& b, double x, double y) { b.Add(RoundHalfAwaySaturated32(x), RoundHalfAwaySaturated32(y)); }

Box32 Normalised(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

Box32 ArcWireExtent(const std::int32_t* w) {
    const std::int32_t sx = w[1], sy = w[2], cx = w[3], cy = w[4], ex = w[5], ey = w[6];
    const std::int32_t width = WidthOf(w[7]);
    const int style = ArcEndOf(w[7]);
    const bool clockwise = (std::uint32_t(w[7]) & ArcClockwise) != 0;
    Box32 b;
    b.Add(sx, sy);
    // With an end on the centre there is no angle to sweep from or to, and without width there is
    // no area; the extent is then the start point alone.
    if ((sx == cx && sy == cy) || (ex == cx && ey == cy) || width == 0) return b;

    const double twoPi = 2 * std::numbers::pi;
    const double r0 = std::hypot(double(sx) - cx, double(sy) - cy);
    const double a0 = std::atan2(double(sy) - cy, double(sx) - cx);
    const double r1 = std::hypot(double(ex) - cx, double(ey) - cy);
    const double a1 = std::atan2(double(ey) - cy, double(ex) - cx);
    double t = a1 - a0;
    // The sign of the sweep follows the clockwise flag. Counter-clockwise from 170 to -170
    // degrees, -340 becomes 20. Equal angles give a full turn, never an empty one, so step is not
    // zero.
    if (clockwise) {
        while (t >= 0) t -= twoPi;
        if (t < -twoPi) t += twoPi;
    } else {
        while (t <= 0) t += twoPi;
        if (t > twoPi) t -= twoPi;
    }
    // The number of points between the two ends, as a share of a full circle's segments. A quarter
    // turn at 64 segments gives n = 16 and 17 steps. The box therefore depends on the setting as
    // well as on the record.
    const int n = int(std::round(std::fabs(t / twoPi) * ClampedRingNumSegments(VexMainForm().Settings)));
    const double step = t / (n + 1);
    // Halved as an integer, so hw is a whole number and loses nothing when Add32 takes it as a
    // 64-bit integer.
    const double hw = double(width / 2);

    if (style == WireEndRound) {
        b.Add(Add32(sx, -hw), Add32(sy, -hw));
        b.Add(Add32(sx, hw), Add32(sy, hw));
    } else if (style != WireEndFlat) {
        // q points backwards along the sweep, so both corners lie hw before the start.
        // Counter-clockwise from angle 0 with r0 = 100, hw = 10 and the centre at the origin, they
        // are (90, -10) and (110, -10).
        const double q = step >= 0 ? a0 - std::numbers::pi / 2 : a0 + std::numbers::pi / 2;
        const double ux = std::cos(a0), uy = std::sin(a0), qx = std::cos(q), qy = std::sin(q);
        AddRounded(b, cx + (r0 - hw) * ux + hw * qx, cy + (r0 - hw) * uy + hw * qy);
        AddRounded(b, cx + (r0 + hw) * ux + hw * qx, cy + (r0 + hw) * uy + hw * qy);
    }
    for (int k = 0; k <= n + 1; ++k) {
        const double a = a0 + k * step;
        // The radius runs evenly from r0 to r1 when the ends lie at different distances: from 100
        // to 134 in 17 steps it grows by 2 each time.
        const double r = r0 + k * (r1 - r0) / (n + 1);
        const double ca = std::cos(a), sa = std::sin(a);
        AddRounded(b, cx + (r + hw) * ca, cy + (r + hw) * sa);
        // An arc wider than twice its radius would put the inner edge across the centre on the
        // opposite side; it stops at the centre instead.
        const double inner = std::max(r - hw, 0.0);
        AddRounded(b, cx + inner * ca, cy + inner * sa);
    }
    if (style == WireEndRound) {
        b.Add(Add32(ex, -hw), Add32(ey, -hw));
        b.Add(Add32(ex, hw), Add32(ey, hw));
    } else if (style != WireEndFlat) {
        // The mirror of the start: q points onwards along the sweep, hw past the end.
        const double q = step >= 0 ? a1 + std::numbers::pi / 2 : a1 - std::numbers::pi / 2;
        const double ux = std::cos(a1), uy = std::sin(a1), qx = std::cos(q), qy = std::sin(q);
        AddRounded(b, cx + (r1 + hw) * ux + hw * qx, cy + (r1 + hw) * uy + hw * qy);
        AddRounded(b, cx + (r1 - hw) * ux + hw * qx, cy + (r1 - hw) * uy + hw * qy);
    }
    return b;
}

}  // namespace

// When the result is false, `e` has not been written.
bool SymbolDescription::RecordExtent(RecordIndex r, Box32& e) const {
    if (!IsValidRecord(r)) return false;
    const std::int32_t* w = RecordWords(r);
    const int len = HeaderLength(w[0]);
    const int kind = HeaderKind(w[0]);
    // A record too short for its kind's fields has no extent.
    static constexpr int minLength[12] = {0, 5, 6, 5, 6, 4, 5, 8, 33, 5, 5, 18};
    // The kind is tested before it indexes the table, whose entry 0 is thus never used. The last
    // test keeps a record whose length runs past the used words from being read.
    if (kind < 1 || kind > 11 || len < minLength[kind] || r + len > wordsInUse_) return false;
    switch (kind) {
    case DPRECT:
    case DPMEAS: e = Normalised(w[1], w[2], w[3], w[4]); return true;
    case DPBOX: {
        // The angle is in thousandths of a degree. A box of 40 by 20 at 90000 gives hx = 10 and hy
        // = 20; fabs lets sizes and angles of either sign work.
        const double alpha = w[5] * 0.001 * std::numbers::pi / 180.0;
        const double hx = std::fabs(w[3] * std::cos(alpha)) / 2 + std::fabs(w[4] * std::sin(alpha)) / 2;
        const double hy = std::fabs(w[3] * std::sin(alpha)) / 2 + std::fabs(w[4] * std::cos(alpha)) / 2;
        e = {RoundHalfAwaySaturated32(w[1] - hx), RoundHalfAwaySaturated32(w[2] - hy), RoundHalfAwaySaturated32(w[1] + hx), RoundHalfAwaySaturated32(w[2] + hy)};
        return true;
    }
    case DPPOLY:
    // These words are a stored box, not computed here, so whoever changes points or a matrix must
    // update it first, through UpdatePolygonExtent or SetCallExtent.
    case DPSYMBOL: e = {w[1], w[2], w[3], w[4]}; return true;
    case DPWIRE: {
        // A wire stores the box of its centre line only; the width is added at each query, so
        // changing it needs no update of the stored words.
        const std::int32_t h = WidthOf(w[5]) / 2;
        e = {Add32(w[1], -h), Add32(w[2], -h), Add32(w[3], h), Add32(w[4], h)};
        return true;
    }
    case DPCIRCLE:
        // Widened before the negation, because the smallest int32 has no positive counterpart.
        e = {Add32(w[1], -std::int64_t(w[3])), Add32(w[2], -std::int64_t(w[3])), Add32(w[1], w[3]),
             Add32(w[2], w[3])};
        return true;
    case DPRING: {
        const std::int64_t h = std::int64_t(w[3]) + w[4] / 2;
        e = {Add32(w[1], -h), Add32(w[2], -h), Add32(w[1], h), Add32(w[2], h)};
        return true;
    }
    case DPARCWIRE: e = ArcWireExtent(w); return true;
    case DPTEXT:
    case DPGROUP: {
        Box32 b;
        // The reference point always counts, so a text or group without members still has an
        // extent.
        b.Add(w[1], w[2]);
        if (kind == DPGROUP && HeaderHas(w[0], DPMEMBER)) {
            e = b;
            return true;
        }
        // Only the members that are there: a nested group met here is a member and gives
        // its reference point, so the walk costs its members whatever the nesting.
        const std::int32_t members = w[3];
        RecordIndex m = NextRecord(r);
        // The stored count is an upper limit: the walk also ends at the first record that is not a
        // member. Members passed over for want of an extent still use up the count.
        for (std::int32_t i = 0; i < members && m != NoRecord; ++i, m = NextRecord(m)) {
            if (!HeaderHas(Header(m), DPMEMBER)) break;
            Box32 me;
            if (kind == DPTEXT) {
                const std::int32_t* mw = RecordWords(m);
                if (HeaderLength(mw[0]) < 5) continue;
                me = Normalised(mw[1], mw[2], mw[3], mw[4]);   // stored extent of the glyph
            } else if (!RecordExtent(m, me)) {
                continue;
            }
            b.AddCorners(me);
        }
        e = b;
        return true;
    }
    default: return false;
    }
}

bool SymbolDescription::RefreshRecordExtent(RecordIndex r, Box32& e) {
    // Starts a walk with a new number; RefreshRecordExtentIn takes the number of one already under
    // way.
    return RefreshRecordExtentIn(r, e, owner_.NewWalk());
}

bool SymbolDescription::RefreshRecordExtentIn(RecordIndex r, Box32& e, std::uint64_t walk) {
    if (!IsValidRecord(r)) return false;
    if (HeaderKind(Header(r)) == DPSYMBOL && HeaderLength(Header(r)) >= 18) {
        if (SymbolDescription* called = owner_.SymbolById(RecordWords(r)[CallIdWord])) {
            // The order matters: the called symbol's own box is brought up to date, then written
            // into the call through its matrix, and only then does RecordExtent read it. If the id
            // has no symbol, the box stored in the call is used as it stands.
            called->ComputeExtentIn(walk);
            called->SetCallExtent(RecordWords(r));
        }
    }
    return RecordExtent(r, e);
}

void SymbolDescription::SetCallExtent(std::int32_t* call) const {
    // Runs on the called symbol, whose extent must be current. All four corners are transformed
    // because under a rotation any of them may become an extreme; a 10 by 10 box turned by 45
    // degrees gives one about 14 wide.
    std::int32_t c[8] = {xmin_, ymin_, xmax_, ymin_, xmax_, ymax_, xmin_, ymax_};
    TransformPoints(c, 4, ReadMatrix(call + CallMatrixWord));
    const Box32 e = PointsBox(c, 4);
    call[1] = e.x0, call[2] = e.y0, call[3] = e.x1, call[4] = e.y1;
}

namespace {
void StorePointExtent(std::int32_t* record, int firstPoint, int n) {
    // Without points the stored box is left as it was.
    if (n < 1) return;
    const Box32 e = PointsBox(record + firstPoint, std::size_t(n));
    record[1] = e.x0, record[2] = e.y0, record[3] = e.x1, record[4] = e.y1;
}
}  // namespace

void SymbolDescription::UpdatePolygonExtent(std::int32_t* record) {
    // Reads the length from the header, which must therefore be set before the call.
    StorePointExtent(record, 5, (HeaderLength(record[0]) - 5) / 2);
}

void SymbolDescription::UpdateWireExtent(std::int32_t* record) {
    // Points start one word later than in a polygon, since word 5 holds the width and end style.
    // The width does not enter this box.
    StorePointExtent(record, 6, (HeaderLength(record[0]) - 6) / 2);
}
