/*
 * Works out the visible pixels of lines and ellipses and cuts polygons and segments to a box.
 * Lines are limited by step number instead of by moving their ends, so the pixels and dashes that
 * remain are those of the whole line. Ellipses are built row by row from the curve, and their
 * outline is found by comparing neighbouring rows. Lines and ellipses append to the caller's
 * vector without clearing it.
 */
#include "SurfaceRaster.h"

#include "SurfaceTypes.h"
#include "common/Wide.h"

#include <algorithm>
#include <cmath>

namespace gdi::raster {

namespace {

// The cosmetic dash lengths of the screen, in pixels.
const DashPattern kDash{{18, 6}, 2, 24};
// The period has to equal the sum of the lengths in use, and their count has to be even so that
// dash and gap keep alternating across the repeat: 3 + 3 = 6 here, 9 + 6 + 3 + 6 = 24 in the next
// one.
const DashPattern kDot{{3, 3}, 2, 6};
const DashPattern kDashDot{{9, 6, 3, 6}, 4, 24};
const DashPattern kDashDotDot{{9, 3, 3, 3, 3, 3}, 6, 24};

}  // namespace

// LineRuns takes null as an unbroken line. PS_NULL gives null as well, so this result does not
// tell a null pen from a solid one.
const DashPattern* PatternOf(int penStyle) {
    switch (penStyle) {
    case PS_DASH: return &kDash;
    case PS_DOT: return &kDot;
    case PS_DASHDOT: return &kDashDot;
    case PS_DASHDOTDOT: return &kDashDotDot;
    default: return nullptr;
    }
}

bool PatternOn(const DashPattern& pattern, std::int64_t position) {
    std::int64_t p = position % pattern.period;
    // The remainder keeps the sign of the position, so it is moved into 0..period-1. Position -1
    // of the dotted pattern becomes 5, which is past the first 3 and falls in the gap.
    if (p < 0) p += pattern.period;
    for (int i = 0; i < pattern.count; ++i) {
        if (p < pattern.lengths[i]) return i % 2 == 0;
        p -= pattern.lengths[i];
    }
    return false;
}

void LineRuns(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, const Box& box,
              const DashPattern* pattern, std::int64_t& phase, std::vector<Run>& out) {
    const std::int64_t dx = bx - ax, dy = by - ay;
    // A line without length has no pixels, since its end point is left out, and the phase stays
    // put.
    if (dx == 0 && dy == 0) return;
    const std::int64_t start = phase;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const std::int64_t D = std::llabs(major), A = std::llabs(minor);
    // Moves on before any early return, so that a segment outside the box still uses up its part
    // of the pattern and the next one joins correctly.
    phase += D;
    if (box.Empty()) return;
    const std::int64_t m0 = xMajor ? ax : ay, n0 = xMajor ? ay : ax;
    const int sm = major > 0 ? 1 : -1, sn = minor >= 0 ? 1 : -1;
    const std::int64_t mlo = xMajor ? box.left : box.top, mhi = xMajor ? box.right : box.bottom;
    const std::int64_t nlo = xMajor ? box.top : box.left, nhi = xMajor ? box.bottom : box.right;

    // Pixel i (0 <= i < D) lies i steps along the major axis and k(i) along the minor one:
    // the minor offset i * A / D rounded, halves away from the start.
    auto k = [&](std::int64_t i) {
        // With D = 4 and A = 2 the steps 0 to 3 give 0, 1, 1, 2. The products are formed in Wide
        // because 2 * i * A may exceed 64 bits.
        return std::int64_t((Wide(2) * i * A + D) / (Wide(2) * D));
    };
    // Stopping at D - 1 leaves out the end point. The range is then cut to the box along the major
    // axis; for a line running backwards the box edges swap roles: from 10 towards 0 with the box
    // at 0..4, the first visible step is 6.
    std::int64_t ia = 0, ib = D - 1;
    if (sm > 0) {
        ia = std::max(ia, mlo - m0);
        ib = std::min(ib, mhi - m0);
    } else {
        ia = std::max(ia, m0 - mhi);
        ib = std::min(ib, m0 - mlo);
    }
    if (ia > ib) return;
    const std::int64_t klo = sn > 0 ? nlo - n0 : n0 - nhi;
    const std::int64_t khi = sn > 0 ? nhi - n0 : n0 - nlo;
    // k does not decrease as i grows, so a binary search finds the bound without walking the
    // hidden part. A result of ib + 1 means that no step qualifies.
    if (k(ia) < klo) {  // first i with k(i) >= klo
        std::int64_t lo = ia, hi = ib + 1;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (k(mid) >= klo) hi = mid; else lo = mid + 1;
        }
        ia = lo;
    }
    if (ia > ib) return;
    if (k(ib) > khi) {  // last i with k(i) <= khi
        std::int64_t lo = ia - 1, hi = ib;
        while (lo < hi) {
            // Rounds up, because lo = mid would otherwise repeat forever once hi is lo + 1. Here
            // ia - 1 stands for no match.
            const std::int64_t mid = hi - (hi - lo) / 2;
            if (k(mid) <= khi) lo = mid; else hi = mid - 1;
        }
        ib = lo;
    }
    if (ia > ib || k(ia) > khi) return;

    auto emit = [&](std::int64_t mFirst, std::int64_t mLast, std::int64_t n, bool on) {
        // Sorts the ends so that a run goes left to right or top to bottom whatever the line's
        // direction.
        const std::int64_t lo = std::min(mFirst, mLast), hi = std::max(mFirst, mLast);
        out.push_back(xMajor ? Run{lo, n, hi, n, on} : Run{n, lo, n, hi, on});
    };
    // A straight solid line is a single run and needs no walk over its pixels.
    if (A == 0 && !pattern) {
        emit(m0 + sm * ia, m0 + sm * ib, n0, true);
        return;
    }
    std::int64_t runStart = ia, runN = n0 + sn * k(ia);
    // The phase counts from the line's true start, hidden steps included, so clipping does not
    // shift the dashes.
    bool runOn = !pattern || PatternOn(*pattern, start + ia);
    for (std::int64_t i = ia + 1; i <= ib; ++i) {
        const std::int64_t n = n0 + sn * k(i);
        const bool on = !pattern || PatternOn(*pattern, start + i);
        // A run ends where the minor coordinate steps or the dash switches; the last one is still
        // open after the loop and is emitted there.
        if (n != runN || on != runOn) {
            emit(m0 + sm * runStart, m0 + sm * (i - 1), runN, runOn);
            runStart = i;
            runN = n;
            runOn = on;
        }
    }
    emit(m0 + sm * runStart, m0 + sm * ib, runN, runOn);
}

namespace {

struct EllipseBox {
    std::int64_t left, top, right, bottom;  // exclusive right and bottom
    bool Empty() const { return right <= left || bottom <= top; }
};

// Pixels of row y whose centres lie inside the ellipse inscribed in the box; a row that
// the curve crosses between two pixel centres keeps the pixels nearest the axis, so that
// a slim ellipse stays connected.
bool RowSpan(const EllipseBox& e, std::int64_t y, std::int64_t& x0, std::int64_t& x1) {
    // False leaves x0 and x1 untouched.
    if (e.Empty() || y < e.top || y >= e.bottom) return false;
    const double cx = (double(e.left) + double(e.right) - 1) / 2;
    const double cy = (double(e.top) + double(e.bottom) - 1) / 2;
    const double a = (double(e.right) - double(e.left)) / 2;
    const double b = (double(e.bottom) - double(e.top)) / 2;
    const double t = (double(y) - cy) / b;
    const double half = a * std::sqrt(std::max(0.0, 1 - t * t));
    // The small tolerance keeps a pixel whose centre lies on the curve despite rounding. In a 10
    // by 10 box at 0, row 0 has half = 2.18 around 4.5, which gives pixels 3 to 6.
    x0 = std::max(e.left, std::int64_t(std::ceil(cx - half - 1e-9)));
    x1 = std::min(e.right - 1, std::int64_t(std::floor(cx + half + 1e-9)));
    if (x0 > x1) {
        // One pixel for an odd width, the middle two for an even one.
        x0 = std::int64_t(std::floor(cx));
        x1 = std::int64_t(std::ceil(cx));
    }
    return true;
}

}  // namespace

void EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 int penWidth, const Box& limit, std::vector<EllipseRow>& out) {
    const EllipseBox outer{left, top, right, bottom};
    if (outer.Empty() || limit.Empty()) return;
    // The neighbour test below takes one more pixel off, so a pen of width 1 needs no inset.
    const std::int64_t inset = std::max(0, penWidth - 1);
    const EllipseBox inner{left + inset, top + inset, right - inset, bottom - inset};
    const std::int64_t y0 = std::max(top, limit.top), y1 = std::min(bottom - 1, limit.bottom);
    for (std::int64_t y = y0; y <= y1; ++y) {
        EllipseRow row{y, 0, -1, 0, -1};
        RowSpan(outer, y, row.outerLeft, row.outerRight);
        if (penWidth <= 0) {
            row.innerLeft = row.outerLeft;
            row.innerRight = row.outerRight;
        } else {
            std::int64_t a0, a1, u0, u1, d0, d1;
            // An interior pixel needs its left, right, upper and lower neighbours inside the inner
            // ellipse. In that 10 by 10 box with pen width 1, row 1 spans 1..8 and its neighbours
            // 3..6 and 1..8, so the interior is 3..6. Row 0 has no row above and stays all
            // outline.
            if (RowSpan(inner, y, a0, a1) && RowSpan(inner, y - 1, u0, u1) &&
                RowSpan(inner, y + 1, d0, d1)) {
                row.innerLeft = std::max({a0 + 1, u0, d0});
                row.innerRight = std::min({a1 - 1, u1, d1});
            }
        }
        // Cut to the limit last; done earlier, the cut edge would be taken for outline.
        row.outerLeft = std::max(row.outerLeft, limit.left);
        row.outerRight = std::min(row.outerRight, limit.right);
        row.innerLeft = std::max(row.innerLeft, limit.left);
        row.innerRight = std::min(row.innerRight, limit.right);
        if (row.outerLeft <= row.outerRight) out.push_back(row);
    }
}

namespace {

template <typename Inside, typename Cross>
std::vector<PointF> ClipStage(const std::vector<PointF>& in, Inside inside, Cross cross) {
    std::vector<PointF> out;
    if (in.empty()) return out;
    out.reserve(in.size() + 4);
    // Starting from the last point covers the closing edge. cross is called only for ends on
    // different sides, so its divisor is not zero.
    PointF prev = in.back();
    bool prevIn = inside(prev);
    for (const PointF& p : in) {
        const bool pIn = inside(p);
        if (pIn != prevIn) out.push_back(cross(prev, p));
        if (pIn) out.push_back(p);
        prev = p;
        prevIn = pIn;
    }
    return out;
}

}  // namespace

std::vector<PointF> ClipPolygon(const std::vector<PointF>& points, double left, double top,
                                double right, double bottom) {
    auto atX = [](double x) {
        // The cut coordinate is set to the edge's own value, not computed, so rounding cannot push
        // it outside.
        return [x](PointF a, PointF b) { return PointF{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](PointF a, PointF b) { return PointF{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    // Each stage works on the result of the one before; a polygon wholly beyond one edge comes out
    // empty.
    std::vector<PointF> p = ClipStage(points, [&](PointF q) { return q.x >= left; }, atX(left));
    p = ClipStage(p, [&](PointF q) { return q.x <= right; }, atX(right));
    p = ClipStage(p, [&](PointF q) { return q.y >= top; }, atY(top));
    p = ClipStage(p, [&](PointF q) { return q.y <= bottom; }, atY(bottom));
    return p;
}

bool ClipSegment(PointF& a, PointF& b, double left, double top, double right, double bottom) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Entering edges (p < 0) raise t0 and leaving ones lower t1. From (-10,5) to (10,5) with x
    // limited to 0..4, t0 becomes 0.5 and t1 0.7, giving x from 0 to 4. With p zero the segment is
    // parallel and q alone decides.
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, a.x - left) || !edge(dx, right - a.x) || !edge(-dy, a.y - top) ||
        !edge(dy, bottom - a.y))
        return false;
    // Both ends are computed from the old a, which the next line overwrites. On failure a and b
    // stay unchanged.
    const PointF start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy};
    b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

}  // namespace gdi::raster
