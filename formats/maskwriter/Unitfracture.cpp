/*
 * Splits a closed polygon into rectangles, angled flashes and small pieces, and hands them to a
 * FractureTarget. BuildGrid lays a grid through all vertex coordinates and classes each cell as
 * inside, outside or crossed by slanted edges. Run then works on that shared grid in a fixed
 * order: flashes along slanted edges, merged strips of inside cells, and last the crossed cells.
 * Flashes mark the cells they cover, and the two later steps leave those out. An outline whose
 * grid would be too large is first cut into parts, each with its own grid.
 */
#include "Unitfracture.h"

#include "boolean/BoolEngine.h"
#include "common/Rounding.h"
#include "core/Unitmiscfunctions.h"
#include "core/Unitobjects.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::int32_t Coord(double v) { return RoundCoord(v); }

// A zero-length edge is not slanted. An edge that passes has different X and different Y at its
// ends, so the slope divisions made after this test cannot divide by zero.
bool Slanted(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    return x1 != x2 && y1 != y2;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Segments meet with both parameters in 0..1, or lie on one line and overlap.
bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                   double dy) {
    // Solves a + t * r = c + u * s for t and u. Touching at an end point counts as meeting, since
    // both range tests include 0 and 1.
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const double den = Cross(rx, ry, sx, sy);
    const double qx = cx - ax, qy = cy - ay;
    // Parallel segments. Off the common line they cannot meet; on it, the second segment's ends
    // are measured in units of the first. For (0,0)-(10,0) and (5,0)-(20,0), t0 = 0.5 and t1 = 0.5
    // + 150 / 100 = 2, which overlaps 0..1.
    if (den == 0) {
        if (Cross(qx, qy, rx, ry) != 0) return false;
        const double rr = rx * rx + ry * ry;
        // A first segment without length meets nothing, and this test also keeps the division
        // below from dividing by zero.
        if (rr == 0) return false;
        const double t0 = (qx * rx + qy * ry) / rr, t1 = t0 + (sx * rx + sy * ry) / rr;
        return std::max(t0, t1) >= 0 && std::min(t0, t1) <= 1;
    }
    const double t = Cross(qx, qy, sx, sy) / den, u = Cross(qx, qy, rx, ry) / den;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// Convex polygon (open list) cut by the line through p with direction d: the two sides.
using Poly = std::vector<std::pair<double, double>>;
// Left is the side where the cross product with the direction is positive. A vertex on the line
// goes to both sides, so a line that only touches the polygon leaves one side with one or two
// points; the caller has to check for at least three.
void SplitConvex(const Poly& in, double px, double py, double dx, double dy, Poly& left,
                 Poly& right) {
    left.clear();
    right.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto [ax, ay] = in[i];
        const auto [bx, by] = in[(i + 1) % n];
        const double sa = Cross(dx, dy, ax - px, ay - py), sb = Cross(dx, dy, bx - px, by - py);
        if (sa >= 0) left.push_back({ax, ay});
        if (sa <= 0) right.push_back({ax, ay});
        // A new point is made only when the ends lie strictly on opposite sides, so a vertex on
        // the line is not added twice. With sa = 3 and sb = -1, t = 3 / 4, three quarters of the
        // way from a to b.
        if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) {
            const double t = sa / (sa - sb);
            const std::pair<double, double> q{ax + t * (bx - ax), ay + t * (by - ay)};
            left.push_back(q);
            right.push_back(q);
        }
    }
}

// Signed by the shoelace sum: positive for counterclockwise points with Y upward. Callers that
// want the size take the absolute value.
double PolyArea(const Poly& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        a += u.first * v.second - u.second * v.first;
    }
    return a / 2;
}

}  // namespace

Fracture::Fracture(const std::int32_t* record, int minFlashSize, int overlap)
    : minFlash_(minFlashSize), overlap_(overlap) {
    // A null record or one of another kind leaves the outline empty, and BuildGrid then answers
    // false. The points follow five leading words, so a length of 13 gives (13 - 5) / 2 = 4
    // points.
    if (!record || HeaderKind(record[0]) != DPPOLY) return;
    const int n = (HeaderLength(record[0]) - 5) / 2;
    Fracture copy(record + 5, n, minFlashSize, overlap, true);
    points_ = std::move(copy.points_);
}

// Builds the stored form that the other methods rely on: a closed list, with the first point
// repeated at the end and no point equal to the one before it. The point count therefore includes
// the closing point, and loops over edges stop at i + 1 < n.
Fracture::Fracture(const std::int32_t* p, int n, int minFlashSize, int overlap, bool)
    : minFlash_(minFlashSize), overlap_(overlap) {
    if (n <= 0) return;
    points_.reserve(std::size_t(n + 1) * 2);
    points_.push_back(p[0]);
    points_.push_back(p[1]);
    for (int i = 1; i < n; ++i) {
        // Compared with the last point kept, so a run of any number of equal points shrinks to
        // one.
        if (p[2 * i] == points_[points_.size() - 2] && p[2 * i + 1] == points_.back()) continue;
        points_.push_back(p[2 * i]);
        points_.push_back(p[2 * i + 1]);
    }
    if (points_[points_.size() - 2] != points_[0] || points_.back() != points_[1]) {
        points_.push_back(points_[0]);
        points_.push_back(points_[1]);
    }
    // Fewer than three distinct points enclose nothing.
    if (points_.size() < 8) points_.clear();
}

Fracture::~Fracture() = default;

void Fracture::Clear() {
    points_.clear();
    xs_.clear();
    ys_.clear();
    cells_.clear();
}

// The caller's buffer must have room for two integers per point, the closing point included.
void Fracture::GetPoints(std::int32_t* out) const { std::copy(points_.begin(), points_.end(), out); }

bool Fracture::IsRectilinear() const {
    const int n = PointCount();
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (Slanted(points_[2 * i], points_[2 * i + 1], points_[2 * j], points_[2 * j + 1])) return false;
    }
    return true;
}

// Moves the points only. The coordinate lists and cells still describe the old position, so
// BuildGrid has to run again before fracturing; the same holds after Shrink and CutSharpCorners.
void Fracture::Transform(const TransformMatrix& m) {
    if (!points_.empty()) TransformPoints(points_.data(), PointCount(), m);
}

bool Fracture::Shrink(int distance) {
    const int n = PointCount();
    if (n < 4) return false;
    // The offset works on a copy without the closing point. If fewer than three points come back,
    // the outline stays as it was and the caller gets false; otherwise the closing point is added
    // again.
    std::vector<std::int32_t> p(points_.begin(), points_.end() - 2);
    const int m = OffsetPolygon(p.data(), n - 1, distance);
    if (m < 3) return false;
    p.resize(std::size_t(m) * 2);
    p.push_back(p[0]);
    p.push_back(p[1]);
    points_ = std::move(p);
    return true;
}

// Adds points on the slanted edges next to corners that turn by more than 90 degrees either way,
// so the short end at such a corner and the rest of the edge become separate edges, each with its
// own flash width later. The existing corners keep their places and order.
void Fracture::CutSharpCorners() {
    const int n = PointCount();
    if (n < 4) return;
    auto dir = [&](int i) {   // direction of edge i (point i to i+1)
        return std::atan2(double(points_[2 * i + 3]) - points_[2 * i + 1],
                          double(points_[2 * i + 2]) - points_[2 * i]);
    };
    // The difference of two atan2 values can lie outside half a turn, so it is brought into the
    // range above -pi up to pi before it is compared. From 170 to -170 degrees the raw difference
    // is -340, which becomes 20: a gentle turn, not a sharp one.
    auto turnAt = [&](int v) {   // v in 0..n-2; incoming edge v-1 (edge n-2 for v = 0)
        const int in = v == 0 ? n - 2 : v - 1;
        double t = dir(v) - dir(in);
        while (t > kPi) t -= 2 * kPi;
        while (t <= -kPi) t += 2 * kPi;
        return t;
    };
    std::vector<bool> sharp(std::size_t(n - 1));
    int count = 0;
    for (int v = 0; v < n - 1; ++v) {
        const double t = turnAt(v);
        sharp[std::size_t(v)] = t > kPi / 2 || t < -kPi / 2;
        count += sharp[std::size_t(v)];
    }
    if (count == 0) return;
    // The extra point on edge from (ax, ay) to (bx, by), near the end `nearA`.
    auto extra = [&](std::vector<std::int32_t>& out, int a, int b, bool nearA) {
        const std::int64_t ax = points_[2 * a], ay = points_[2 * a + 1];
        const std::int64_t bx = points_[2 * b], by = points_[2 * b + 1];
        if (!Slanted(ax, ay, bx, by)) return;
        const double len = std::hypot(double(bx - ax), double(by - ay));
        // Edges of up to four minimum flashes stay whole. With minFlash_ = 10, an edge from (0,0)
        // to (60,80) has length 100 and is divided by 4, giving (15,20) near its start. One to
        // (300,400) has length 500, above 400, and is divided by 16, giving (18,25) after integer
        // division.
        if (!(len > 4.0 * minFlash_)) return;
        const int div = len <= 40.0 * minFlash_ ? 4 : 16;
        const std::int64_t dx = (bx - ax) / div, dy = (by - ay) / div;
        if (nearA) {
            out.push_back(std::int32_t(ax + dx));
            out.push_back(std::int32_t(ay + dy));
        } else {
            out.push_back(std::int32_t(bx - dx));
            out.push_back(std::int32_t(by - dy));
        }
    };
    std::vector<std::int32_t> out;
    out.reserve(std::size_t(n + 4 * count + 1) * 2);
    out.push_back(points_[0]);
    out.push_back(points_[1]);
    // Corner 0 is both the start and the end of the closed list, so its two extra points are added
    // apart: the one on the outgoing edge here, the one on the incoming edge just before the
    // closing point.
    if (sharp[0]) extra(out, 0, 1, true);
    for (int v = 1; v < n - 1; ++v) {
        if (sharp[std::size_t(v)]) extra(out, v - 1, v, false);
        out.push_back(points_[2 * v]);
        out.push_back(points_[2 * v + 1]);
        if (sharp[std::size_t(v)]) extra(out, v, v + 1, true);
    }
    if (sharp[0]) extra(out, n - 2, n - 1, false);
    out.push_back(points_[0]);
    out.push_back(points_[1]);
    points_ = std::move(out);
}

// Gives -1 when the value is not in the list. The binary search needs the list sorted, as
// BuildGrid leaves it.
int Fracture::XIndex(int x) const {
    const auto it = std::lower_bound(xs_.begin(), xs_.end(), x);
    return it != xs_.end() && *it == x ? int(it - xs_.begin()) : -1;
}
int Fracture::YIndex(int y) const {
    const auto it = std::lower_bound(ys_.begin(), ys_.end(), y);
    return it != ys_.end() && *it == y ? int(it - ys_.begin()) : -1;
}

// The cells (column k, row r) that the slanted edge from (x1, y1) to (x2, y2), x1 < x2, at
// X list indices a and b, crosses: per column the edge's Y at both sides, every row between.
template <class F>
void Fracture::CrossedCells(int x1, int y1, int x2, int y2, int a, int b, F&& cell) const {
    const double slope = (double(y2) - y1) / (double(x2) - x1);
    for (int k = a + 1; k <= b; ++k) {
        // The edge's heights are rounded to whole units, as the grid values are, so an edge that
        // passes a grid corner by less than half a unit counts as passing through it and does not
        // claim the neighbouring row.
        const double ya = y1 + RoundHalfAway((double(xs_[k - 1]) - x1) * slope);
        const double yb = y1 + RoundHalfAway((double(xs_[k]) - x1) * slope);
        const double lo = std::min(ya, yb), hi = std::max(ya, yb);
        // The first row is the one whose top lies above lo. For an edge from (0,0) to (10,10) with
        // Y values 0, 4 and 10, upper_bound gives 1, and the loop visits rows 1 and 2. A row whose
        // bottom is at hi is only touched and is left out.
        int r = int(std::upper_bound(ys_.begin(), ys_.end(), lo) - ys_.begin());
        if (r < 1) r = 1;
        for (; r < int(ys_.size()) && ys_[r - 1] < hi; ++r) cell(k, r);
    }
}

// Cell (c, r) spans xs_[c - 1]..xs_[c] and ys_[r - 1]..ys_[r], so real cells start at index 1 in
// both directions. False means there is no outline to fracture. True with an empty cells_ means
// the grid would exceed MaxCells; Run recognises this by the filled coordinate lists.
bool Fracture::BuildGrid() {
    xs_.clear();
    ys_.clear();
    cells_.clear();
    slanted_ = false;
    const int n = PointCount();
    if (n < 4) {
        Clear();
        return false;
    }
    for (int i = 0; i < n; ++i) {
        xs_.push_back(points_[2 * i]);
        ys_.push_back(points_[2 * i + 1]);
    }
    std::sort(xs_.begin(), xs_.end());
    xs_.erase(std::unique(xs_.begin(), xs_.end()), xs_.end());
    std::sort(ys_.begin(), ys_.end());
    ys_.erase(std::unique(ys_.begin(), ys_.end()), ys_.end());
    const std::size_t nx = xs_.size(), ny = ys_.size();
    if (nx * ny > MaxCells) return true;   // cut into parts by the fracture run
    cells_.assign(nx * ny, 0);
    for (int i = 0; i + 1 < n; ++i) {
        int x1 = points_[2 * i], y1 = points_[2 * i + 1], x2 = points_[2 * i + 2], y2 = points_[2 * i + 3];
        if (!Slanted(x1, y1, x2, y2)) continue;
        // CrossedCells needs the edge to run from left to right. Both ends are swapped together,
        // so the slope keeps its sign.
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        const int a = XIndex(x1), b = XIndex(x2);
        if (a < 0 || b < 0) {
            Clear();
            return false;
        }
        CrossedCells(x1, y1, x2, y2, a, b, [&](int k, int r) {
            // The count stops at its field's top instead of running into the marks above it.
            std::uint32_t& w = Cell(k, r);
            if ((w & FractureCell::SlantMask) != FractureCell::SlantMask) w += 1u << FractureCell::SlantShift;
            slanted_ = true;
        });
    }
    // Each row's cells by the crossings of the line through the row's middle.
    std::vector<double> cross;
    for (std::size_t r = 0; r < ny; ++r) Cell(0, int(r)) |= FractureCell::Outside;
    for (std::size_t r = 1; r < ny; ++r) {
        // Every vertex Y is in the list, so no vertex lies on this middle line. Each edge then
        // either crosses it cleanly or misses it, and the crossings come in pairs.
        const double y = (double(ys_[r - 1]) + ys_[r]) / 2;
        cross.clear();
        for (int i = 0; i + 1 < n; ++i) {
            const double ax = points_[2 * i], ay = points_[2 * i + 1];
            const double bx = points_[2 * i + 2], by = points_[2 * i + 3];
            if ((ay <= y && y < by) || (by <= y && y < ay))
                cross.push_back(ax + (y - ay) * (bx - ax) / (by - ay));
        }
        std::sort(cross.begin(), cross.end());
        for (std::size_t c = 1; c < nx; ++c) {
            std::uint32_t& w = Cell(int(c), int(r));
            // Crossed cells get neither the Inside nor the Outside mark. That keeps them out of
            // the strips and leaves them to FillSlantedCells.
            if (w & FractureCell::SlantMask) continue;
            const double x = (double(xs_[c - 1]) + xs_[c]) / 2;
            // An odd number of crossings to the right means inside. In a square from 0 to 10, the
            // middle line crosses at X 0 and 10; from the cell's middle at 5 there is one crossing
            // to the right.
            const std::size_t right = std::size_t(cross.end() - std::upper_bound(cross.begin(), cross.end(), x));
            w |= right % 2 ? FractureCell::Inside : FractureCell::Outside;
        }
    }
    return true;
}

// Counts the edges to the right of the point, flipping at each one. The half-open Y test counts a
// vertex shared by two edges once when the outline passes through it, and it rejects horizontal
// edges, so the division never meets equal Y values. The pair formed by the closing point and the
// first point has no length and adds nothing.
bool Fracture::Inside(double x, double y) const {
    bool inside = false;
    const int n = PointCount();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = points_[2 * i], yi = points_[2 * i + 1], xj = points_[2 * j], yj = points_[2 * j + 1];
        if (((yi <= y && y < yj) || (yj <= y && y < yi)) && x < xi + (y - yi) * (xj - xi) / (yj - yi))
            inside = !inside;
    }
    return inside;
}

// The list must hold every edge that the horizontal line through y can cross. With one missing,
// the parity and so the answer would be wrong.
bool Fracture::InsideAmong(const std::vector<int>& edges, double x, double y) const {
    // As Inside, each edge taken from its end point.
    bool inside = false;
    for (const int k : edges) {
        const double xi = points_[2 * k + 2], yi = points_[2 * k + 3], xj = points_[2 * k], yj = points_[2 * k + 1];
        if (((yi <= y && y < yj) || (yj <= y && y < yi)) && x < xi + (y - yi) * (xj - xi) / (yj - yi))
            inside = !inside;
    }
    return inside;
}

// Positive for a counterclockwise outline. EdgeFlash uses the sign to tell which side of an edge
// faces inward.
double Fracture::SignedArea() const {
    double a = 0;
    const int n = PointCount() - 1;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        a += double(points_[2 * i]) * points_[2 * j + 1] - double(points_[2 * i + 1]) * points_[2 * j];
    }
    return a / 2;
}

// Touching the outline counts as crossing it, so callers test lines that keep clear of the edge
// they start from.
bool Fracture::SegmentCrossesOutline(double x1, double y1, double x2, double y2) const {
    const int n = PointCount();
    for (int i = 0; i + 1 < n; ++i)
        if (SegmentsCross(x1, y1, x2, y2, points_[2 * i], points_[2 * i + 1], points_[2 * i + 2],
                          points_[2 * i + 3]))
            return true;
    return false;
}

// Looks for the widest flash that can lie along edge i on its inner side. On success it is written
// and (ox, oy) is the shift from the edge to the flash's far side; otherwise both stay 0 and
// nothing is written. It needs the writer that Run has set.
void Fracture::EdgeFlash(int i, double g, double& ox, double& oy) {
    ox = oy = 0;
    const double ax = points_[2 * i], ay = points_[2 * i + 1];
    const double bx = points_[2 * i + 2], by = points_[2 * i + 3];
    const double theta = std::atan2(by - ay, bx - ax), len = std::hypot(bx - ax, by - ay);
    // This normal points to the left of the edge's direction, which is inward for a
    // counterclockwise outline; for other outlines it is turned round.
    double nx = -std::sin(theta), ny = std::cos(theta);
    if (!(SignedArea() > 0)) nx = -nx, ny = -ny;
    // The first width slightly exceeds g, the depth that the cells along the edge ask for. If that
    // is below the minimum flash, as when g is 0, about half the edge's length is tried instead.
    double w = 1.01 * g;
    if (minFlash_ > w) w = 0.51 * len;
    const double sx = std::fabs(std::cos(theta)) * overlap_, sy = std::fabs(std::sin(theta)) * overlap_;
    const double ex = bx > ax ? sx : -sx, ey = by > ay ? sy : -sy;   // toward B
    auto fits = [&](double width) {
        // The far side is tested with its ends drawn together by the overlap, so a flash may reach
        // past the outline by that much at its ends. It must lie inside and cross nothing.
        const double fx1 = std::trunc(ax + width * nx + ex), fy1 = std::trunc(ay + width * ny + ey);
        const double fx2 = std::trunc(bx + width * nx - ex), fy2 = std::trunc(by + width * ny - ey);
        if (SegmentCrossesOutline(fx1, fy1, fx2, fy2) || !Inside(fx1, fy1) || !Inside(fx2, fy2)) return false;
        const double mx = (ax + bx) / 2, my = (ay + by) / 2;
        // The second test runs across the middle of the flash. It starts a tenth of the width away
        // from the edge, because a line starting on the edge would count as touching the outline.
        const double m1x = std::trunc(mx + 0.1 * width * nx), m1y = std::trunc(my + 0.1 * width * ny);
        const double m2x = std::trunc(mx + width * nx), m2y = std::trunc(my + width * ny);
        return !SegmentCrossesOutline(m1x, m1y, m2x, m2y) && Inside(m2x, m2y);
    };
    bool ok = false;
    for (;;) {
        if (w > 0 && fits(w)) {
            ok = true;
            break;
        }
        // Halving goes on while the width stays above the minimum. With g = 100 and a minimum of
        // 20, the widths tried are 101, 50.5 and 25.25; the next, 12.625, ends the search without
        // a flash.
        w /= 2;
        if (!(w > minFlash_)) break;
    }
    if (!ok || w < minFlash_) return;
    // The point passed is the middle of the flash's short side at the edge's first point, not the
    // centre of the flash. Length runs from there along theta.
    writer_->FractureFlash(ax + w / 2 * nx, ay + w / 2 * ny, len, w, theta);
    ox = w * nx;
    oy = w * ny;
}

// Takes the flash's four corners in order around it and marks the grid cells it covers, so that
// later steps do not write them again.
void Fracture::MarkFlashCells(const double* c) {
    double minx = c[0], maxx = c[0], miny = c[1], maxy = c[1];
    for (int k = 1; k < 4; ++k) {
        minx = std::min(minx, c[2 * k]), maxx = std::max(maxx, c[2 * k]);
        miny = std::min(miny, c[2 * k + 1]), maxy = std::max(maxy, c[2 * k + 1]);
    }
    // i0 is the first grid value at or after minx and i1 the last at or before maxx. For values 0,
    // 10, 20, 30 and a flash from 5 to 30, they are 1 and 3, so columns 2 and 3 are tested.
    const int i0 = int(std::lower_bound(xs_.begin(), xs_.end(), minx) - xs_.begin());
    const int i1 = int(std::upper_bound(xs_.begin(), xs_.end(), maxx) - xs_.begin()) - 1;
    const int j0 = int(std::lower_bound(ys_.begin(), ys_.end(), miny) - ys_.begin());
    const int j1 = int(std::upper_bound(ys_.begin(), ys_.end(), maxy) - ys_.begin()) - 1;
    if (i1 - i0 < 1 || j1 - j0 < 1) return;
    // A Gerber cell counts only when it lies wholly in the flash, so that skipping it leaves no gap.
    const double m = mode_ == 3 ? 0 : overlap_;
    const double area = PolyArea({{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}});
    auto insideFlash = [&](double x, double y) {
        for (int k = 0; k < 4; ++k) {
            const int l = (k + 1) % 4;
            const double s = Cross(c[2 * l] - c[2 * k], c[2 * l + 1] - c[2 * k + 1], x - c[2 * k], y - c[2 * k + 1]);
            // The sign of the area tells which way the corners run, so the same test serves both
            // directions. A point on the border counts as inside.
            if (area > 0 ? s < 0 : s > 0) return false;
        }
        return true;
    };
    for (int i = i0 + 1; i <= i1; ++i)
        for (int j = j0 + 1; j <= j1; ++j) {
            const double x1 = xs_[i - 1] + m, x2 = xs_[i] - m, y1 = ys_[j - 1] + m, y2 = ys_[j] - m;
            // The margin shrinks the cell from each side before the test. A cell 8 wide with an
            // overlap of 5 would run from 5 to 3; such a cell is left unmarked for the later steps
            // to fill.
            if (x1 > x2 || y1 > y2) continue;
            if (insideFlash(x1, y1) && insideFlash(x2, y1) && insideFlash(x2, y2) && insideFlash(x1, y2))
                Cell(i, j) |= FractureCell::Covered;
        }
}

// For each slanted edge this finds how deep a flash must reach to fill the crossed cells, lets
// EdgeFlash place it and marks what it covers. It runs before the strips and the crossed cells,
// which both read those marks.
void Fracture::FlashSlantedEdges() {
    const int n = PointCount();
    for (int i = 0; i + 1 < n; ++i) {
        const int px1 = points_[2 * i], py1 = points_[2 * i + 1], px2 = points_[2 * i + 2], py2 = points_[2 * i + 3];
        if (!Slanted(px1, py1, px2, py2)) continue;
        int lx = px1, ly = py1, rx = px2, ry = py2;
        if (lx > rx) std::swap(lx, rx), std::swap(ly, ry);
        const int a = XIndex(lx), b = XIndex(rx);
        if (a < 0 || b < 0) continue;
        const double slope = (double(ry) - ly) / (double(rx) - lx);
        const bool rising = ly < ry;
        double g = 0;
        CrossedCells(lx, ly, rx, ry, a, b, [&](int k, int r) {
            // Only cells crossed by a single edge set the depth. Where several edges cross, one
            // corner does not describe the part to be filled.
            if (((Cell(k, r) & FractureCell::SlantMask) >> FractureCell::SlantShift) != 1) return;
            int cx, cy;
            if (rising) {
                // A rising edge leaves the cell's upper left and lower right corners on opposite
                // sides. A point half a unit in from the upper left one shows which of them lies
                // in the polygon, and its distance from the edge is the depth needed. A falling
                // edge uses the other two corners.
                if (Inside(xs_[k - 1] + 0.5, ys_[r] - 0.5)) cx = xs_[k - 1], cy = ys_[r];
                else cx = xs_[k], cy = ys_[r - 1];
            } else {
                if (Inside(xs_[k - 1] + 0.5, ys_[r - 1] + 0.5)) cx = xs_[k - 1], cy = ys_[r - 1];
                else cx = xs_[k], cy = ys_[r];
            }
            g = std::max(g, PointLineDistance(lx, ly, slope, cx, cy));
        });
        double ox, oy;
        EdgeFlash(i, g, ox, oy);
        if (ox != 0 && oy != 0) {
            // The near side keeps the edge's exact ends; the far side is cut to whole units. The
            // corners go around the flash in order, as MarkFlashCells needs.
            const double c[8] = {double(px1), double(py1), double(px2), double(py2),
                                 std::trunc(px2 + ox), std::trunc(py2 + oy),
                                 std::trunc(px1 + ox), std::trunc(py1 + oy)};
            MarkFlashCells(c);
        }
    }
}

// Joins neighbouring inside cells into rectangles, along rows or along columns, whichever gives
// fewer runs; a tie goes to rows. An L of (0,0), (20,0), (20,10), (10,10), (10,30), (0,30) has two
// runs either way, so rows win and give 0..20 by 0..10 and 0..10 by 10..30.
void Fracture::EmitStrips() {
    const int nx = XCount(), ny = YCount();
    auto free = [&](int c, int r) {
        const std::uint32_t w = Cell(c, r);
        return (w & FractureCell::Inside) && !(w & FractureCell::Covered);
    };
    // The runs are counted without regard to covered cells, so the direction depends on the
    // outline alone. The cells written do leave the covered ones out, which can break a run into
    // several rectangles.
    std::size_t hruns = 0, vruns = 0;
    for (int r = 1; r < ny; ++r)
        for (int c = 1; c < nx; ++c)
            if ((Cell(c, r) & FractureCell::Inside) && !(c > 1 && (Cell(c - 1, r) & FractureCell::Inside))) ++hruns;
    for (int c = 1; c < nx; ++c)
        for (int r = 1; r < ny; ++r)
            if ((Cell(c, r) & FractureCell::Inside) && !(r > 1 && (Cell(c, r - 1) & FractureCell::Inside))) ++vruns;
    if (vruns < hruns) {
        for (int c = 1; c < nx; ++c)
            for (int r = 1; r < ny; ++r) {
                if (!free(c, r)) continue;
                const int first = r;
                while (r + 1 < ny && free(c, r + 1)) ++r;
                writer_->FractureRectangle(xs_[c - 1], ys_[first - 1], xs_[c], ys_[r]);
            }
    } else {
        for (int r = 1; r < ny; ++r)
            for (int c = 1; c < nx; ++c) {
                if (!free(c, r)) continue;
                const int first = c;
                while (c + 1 < nx && free(c + 1, r)) ++c;
                writer_->FractureRectangle(xs_[first - 1], ys_[r - 1], xs_[c], ys_[r]);
            }
    }
}

// Fills a right triangle whose slanted side runs from (x1, y1) to (x2, y2) and whose square corner
// is (kx, ky): a rectangle in the corner where there is room, and a flash along the slanted side.
// A triangle without width or height writes nothing.
void Fracture::FillWedge(double x1, double y1, double x2, double y2, double kx, double ky, int depth) {
    if (x1 == x2 || y1 == y2) return;
    const double mx = std::trunc((x1 + x2) / 2), my = std::trunc((y1 + y2) / 2);
    const bool half = std::fabs(mx - kx) > minFlash_ && std::fabs(my - ky) > minFlash_;
    if (half) writer_->FractureRectangle(Coord(mx), Coord(my), Coord(kx), Coord(ky));
    const double theta = std::atan2(y2 - y1, x2 - x1), len = std::hypot(x2 - x1, y2 - y1);
    double nx = -std::sin(theta), ny = std::cos(theta);
    if ((kx - x1) * nx + (ky - y1) * ny < 0) nx = -nx, ny = -ny;
    const double d = std::fabs((kx - x1) * nx + (ky - y1) * ny);
    // With the rectangle in place, the flash needs half the corner's distance. For (0,0),
    // (100,100) and corner (100,0), the rectangle covers 50..100 by 0..50 and d is about 70.7. A
    // depth of 35.4 just reaches the corners (50,0) and (100,50) of the two triangles left.
    double f = half ? d / 2 : d;
    if (f < minFlash_) f = minFlash_;
    // If the flash's far side would meet the outline, the triangle is halved at the middle of its
    // slanted side, and the halves' square corners lie midway along its legs. Smaller triangles
    // need shallower flashes. The depth limit and the minimum flash end the splitting, and then
    // the flash is written as it is.
    if (half && depth < 8 && f >= 1.42 * minFlash_ &&
        SegmentCrossesOutline(RoundHalfAway(x1 + f * nx), RoundHalfAway(y1 + f * ny), RoundHalfAway(x2 + f * nx),
                              RoundHalfAway(y2 + f * ny))) {
        FillWedge(x1, y1, mx, my, (x1 + kx) / 2, (y1 + ky) / 2, depth + 1);
        FillWedge(mx, my, x2, y2, (x2 + kx) / 2, (y2 + ky) / 2, depth + 1);
        return;
    }
    writer_->FractureFlash(x1 + f / 2 * nx, y1 + f / 2 * ny, RoundHalfAway(len), RoundHalfAway(f), theta);
}

// The cell is cut by the lines of the slanted edges that cross it; every convex part whose
// middle lies inside the outline is a piece of the polygon. Gerber takes the pieces as they
// are; EMK and Mann get each one as vertical slices, a rectangle and a wedge above and below.
void Fracture::FillCellPieces(int c, int r, bool exact, const std::vector<int>& rowEdges) {
    const double x1 = xs_[c - 1], x2 = xs_[c], y1 = ys_[r - 1], y2 = ys_[r];
    // The cell starts as one convex part, and cutting convex parts by straight lines keeps them
    // convex, which SplitConvex and the slicing below depend on.
    std::vector<Poly> parts{Poly{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}}, next;
    Poly left, right;
    for (const int i : rowEdges) {
        int ax = points_[2 * i], ay = points_[2 * i + 1], bx = points_[2 * i + 2], by = points_[2 * i + 3];
        if (!Slanted(ax, ay, bx, by)) continue;
        // The clip works on copies, because the cut below needs the edge's own ends for an exact
        // direction.
        int cx1 = ax, cy1 = ay, cx2 = bx, cy2 = by;
        if (!ClipSegment(cx1, cy1, cx2, cy2, int(x1), int(y1), int(x2), int(y2))) continue;
        // Edges that only touch the cell's border from outside would cut nothing.
        if (std::max(ax, bx) <= x1 || std::min(ax, bx) >= x2 || std::max(ay, by) <= y1 || std::min(ay, by) >= y2)
            continue;
        next.clear();
        for (const Poly& p : parts) {
            SplitConvex(p, ax, ay, double(bx) - ax, double(by) - ay, left, right);
            // A cut along a part's side leaves a sliver with next to no area. Dropping it keeps
            // empty pieces away from the writer.
            if (left.size() >= 3 && std::fabs(PolyArea(left)) > 1e-9) next.push_back(left);
            if (right.size() >= 3 && std::fabs(PolyArea(right)) > 1e-9) next.push_back(right);
        }
        parts.swap(next);
    }
    std::vector<std::int32_t> pts;
    for (const Poly& p : parts) {
        double sx = 0, sy = 0;
        for (const auto& [x, y] : p) sx += x, sy += y;
        // Vertices lie on grid lines, so no edge ends within a cell, and the crossing edges are
        // now borders of the parts. One point therefore decides for the whole part, and the mean
        // of a convex part's vertices lies within it.
        if (!InsideAmong(rowEdges, sx / double(p.size()), sy / double(p.size()))) continue;
        if (exact) {
            pts.clear();
            for (const auto& [x, y] : p) {
                const std::int32_t ix = Coord(x), iy = Coord(y);
                if (pts.size() >= 2 && pts[pts.size() - 2] == ix && pts.back() == iy) continue;
                pts.push_back(ix);
                pts.push_back(iy);
            }
            // Rounding can merge corners. Fewer than three points left enclose nothing and are
            // dropped; otherwise the piece is closed by repeating its first point.
            if (pts.size() >= 6) {
                pts.push_back(pts[0]);
                pts.push_back(pts[1]);
                writer_->FracturePiece(pts.data(), int(pts.size() / 2));
            }
            continue;
        }
        // Slices between the piece's vertex X values.
        std::vector<double> vx;
        // Between two neighbouring vertex X values a convex piece has one straight edge above and
        // one below, so each slice is a trapezoid.
        for (const auto& q : p) vx.push_back(q.first);
        std::sort(vx.begin(), vx.end());
        vx.erase(std::unique(vx.begin(), vx.end()), vx.end());
        auto span = [&](double x, double& lo, double& hi) {   // the piece's extent at x
            lo = 1e300, hi = -1e300;
            for (std::size_t k = 0; k < p.size(); ++k) {
                const auto [px, py] = p[k];
                const auto [qx, qy] = p[(k + 1) % p.size()];
                if ((px <= x && x <= qx) || (qx <= x && x <= px)) {
                    const double y = px == qx ? std::min(py, qy) : py + (x - px) * (qy - py) / (qx - px);
                    const double y2v = px == qx ? std::max(py, qy) : y;
                    lo = std::min(lo, y), hi = std::max(hi, y2v);
                }
            }
        };
        for (std::size_t k = 0; k + 1 < vx.size(); ++k) {
            const double xa = vx[k], xb = vx[k + 1];
            double loa, hia, lob, hib;
            span(xa + (xb - xa) * 1e-9, loa, hia);
            span(xb - (xb - xa) * 1e-9, lob, hib);
            // The rectangle takes the heights common to both sides of the slice. With the bottom
            // at 0 and the top rising from 4 to 8 over X 0..10, it covers 0..4, and the wedge
            // above has its slanted side from (0,4) to (10,8) and its square corner at (10,4).
            const double bottom = std::max(loa, lob), top = std::min(hia, hib);
            if (top > bottom) writer_->FractureRectangle(Coord(xa), Coord(bottom), Coord(xb), Coord(top));
            if (hia != hib) FillWedge(xa, hia, xb, hib, hia > hib ? xa : xb, top, 0);
            if (loa != lob) FillWedge(xa, loa, xb, lob, loa < lob ? xa : xb, bottom, 0);
        }
    }
}

// Fills the crossed cells that no flash covers. The result is true when, for EMK or Mann, such a
// cell is crossed by two or more edges; for Gerber it stays false, as the pieces are written
// whole.
bool Fracture::FillSlantedCells() {
    bool approximated = false;
    const int nx = XCount(), ny = YCount();
    const int n = PointCount();
    std::vector<int> rowEdges;
    for (int r = 1; r < ny; ++r) {
        bool listed = false;
        for (int c = 1; c < nx; ++c) {
            const std::uint32_t w = Cell(c, r);
            const std::uint32_t count = (w & FractureCell::SlantMask) >> FractureCell::SlantShift;
            if (count == 0 || (w & FractureCell::Covered)) continue;
            if (count >= 2 && mode_ != 3) approximated = true;
            // The edge list is built at the first cell of a row that needs it and shared by the
            // rest, so rows without such cells cost no search.
            if (!listed) {
                // The edges that reach the row's band, its borders included, in outline order:
                // the only ones that can cut its cells or cross a line through a point of it.
                rowEdges.clear();
                for (int i = 0; i + 1 < n; ++i) {
                    const std::int32_t ay = points_[2 * i + 1], by = points_[2 * i + 3];
                    if (ay != by && std::min(ay, by) <= ys_[r] && std::max(ay, by) >= ys_[r - 1]) rowEdges.push_back(i);
                }
                listed = true;
            }
            FillCellPieces(c, r, mode_ == 3, rowEdges);
        }
    }
    return approximated;
}

// Keeps a stack of outlines. A part whose grid fits is fractured at once; one that is still too
// large is cut in two and both halves go back on the stack. Parts are objects of their own, so
// this object's points and lists stay unchanged.
bool Fracture::RunInParts(FractureTarget& writer, int mode) {
    // Cut the outline at the middle of its longer list, each half on its own grid.
    std::vector<std::vector<std::int32_t>> work{points_};
    bool approximated = false;
    while (!work.empty()) {
        std::vector<std::int32_t> pts = std::move(work.back());
        work.pop_back();
        Fracture part(pts.data(), int(pts.size() / 2), minFlash_, overlap_, true);
        // A cut can leave an outline with too few points to enclose anything, and such a part is
        // dropped here.
        if (!part.BuildGrid()) continue;
        if (part.cells_.empty() && part.PointCount() > 0) {
            const bool alongX = part.xs_.size() >= part.ys_.size();
            const std::vector<std::int32_t>& list = alongX ? part.xs_ : part.ys_;
            const double cut = list[list.size() / 2];
            // These bounds lie beyond the range of 32-bit coordinates, so each clipping rectangle
            // reaches past the outline on every side except the cut.
            const double lo = -4.0e9, hi = 4.0e9;
            for (int side = 0; side < 2; ++side) {
                Bool_Engine engine;
                BoolOutline a;
                for (int i = 0; i + 1 < part.PointCount(); ++i)
                    a.push_back({double(part.points_[2 * i]), double(part.points_[2 * i + 1])});
                engine.AddPolygon(BoolGroup::A, a);
                const double s0 = side == 0 ? lo : cut, s1 = side == 0 ? cut : hi;
                BoolOutline b = alongX ? BoolOutline{{s0, lo}, {s1, lo}, {s1, hi}, {s0, hi}}
                                       : BoolOutline{{lo, s0}, {hi, s0}, {hi, s1}, {lo, s1}};
                engine.AddPolygon(BoolGroup::B, b);
                engine.Do(BoolOperation::And);
                for (const BoolOutline& o : engine.Outlines()) {
                    std::vector<std::int32_t> q;
                    for (const BoolPoint& p : o) q.push_back(Coord(p.x)), q.push_back(Coord(p.y));
                    work.push_back(std::move(q));
                }
            }
            continue;
        }
        // The operator |= evaluates its right side even when the flag is already true, so every
        // part is written. A short-circuit || would skip the parts after the first approximated
        // one.
        approximated |= part.Run(writer, mode);
    }
    return approximated;
}

// BuildGrid must have succeeded since the last change to the points. An empty outline or a missing
// grid writes nothing and gives false. Covered marks stay in the cells afterwards, and since the
// margin for them depends on the mode, a run in another mode needs a fresh BuildGrid.
bool Fracture::Run(FractureTarget& writer, int mode) {
    writer_ = &writer;
    mode_ = mode;
    if (points_.empty()) return false;
    if (cells_.empty()) {
        if (xs_.empty()) return false;   // no grid was built
        return RunInParts(writer, mode);
    }
    if (slanted_) FlashSlantedEdges();
    EmitStrips();
    return slanted_ ? FillSlantedCells() : false;
}

bool Fracture::FractureForEmk(FractureTarget& writer) { return Run(writer, 1); }
bool Fracture::FractureForMann(FractureTarget& writer) { return Run(writer, 2); }
// The result is dropped because mode 3 never reports an approximation.
void Fracture::FractureForGerber(FractureTarget& writer) { Run(writer, 3); }
