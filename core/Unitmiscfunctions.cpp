/*
 * Converts shapes to point lists and does the plane geometry around them: offsetting,
 * intersection, clipping, hit testing and matrix decomposition. Points lie as interleaved x, y
 * pairs in 32-bit arrays; the calculations run in double and come back through RoundCoord.
 * Functions that write to a bare pointer rely on the caller for enough room, and those that
 * shorten a list do so in place and return the new point count.
 */
#include "Unitmiscfunctions.h"

#include "Unitobjects.h"
#include "common/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ArcWire {
    double sx, sy, cx, cy, ex, ey;
    std::uint32_t width;
    int style;
    bool clockwise;
};

// Word 7 packs three values: width in the low 28 bits, end style in bits 28 to 30, and direction
// in bit 31. 0x900003E8 is thus width 1000, style 1, clockwise.
ArcWire ReadArcWire(const std::int32_t* r) {
    const auto w = static_cast<std::uint32_t>(r[7]);
    return {double(r[1]), double(r[2]), double(r[3]), double(r[4]), double(r[5]), double(r[6]),
            w & 0x0FFFFFFFu, int((w >> 28) & 7u), (w & 0x80000000u) != 0};
}

void Put(std::vector<std::int32_t>& out, double x, double y) {
    out.push_back(RoundCoord(x));
    out.push_back(RoundCoord(y));
}

// d times the right-hand unit normal of the edge (ex, ey).
void EdgeOffset(double ex, double ey, double d, double& ox, double& oy) {
    // Axis-parallel edges skip the division, so their offset is exact: edge (10, 0) with d = 5
    // gives (0, -5). This branch also takes a zero-length edge, which would otherwise divide by
    // zero.
    if (ex == 0) {
        ox = ey > 0 ? d : -d;
        oy = 0;
    } else if (ey == 0) {
        ox = 0;
        oy = ex > 0 ? -d : d;
    } else {
        const double len = std::hypot(ex, ey);
        ox = d * ey / len;
        oy = -d * ex / len;
    }
}

}  // namespace

std::int32_t RoundCoord(double v) { return RoundHalfAwaySaturated32(v); }

// Returns the length of the text, not the number of replacements.
int ReplaceChar(std::string& text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return int(text.size());
}

// The angle is in thousandths of a degree, so 90000 is a quarter turn. Writes eight values. Length
// 10, width 4 and angle 0 about the origin give (-5, 2), (-5, -2), (5, -2), (5, 2).
void BoxCorners(std::int32_t* out, int cx, int cy, int length, int width, int angle) {
    const double t = angle * 0.001 * 0.017453292519943295;
    const double ux = length / 2.0 * std::cos(t), uy = length / 2.0 * std::sin(t);
    const double vx = -width / 2.0 * std::sin(t), vy = width / 2.0 * std::cos(t);
    const double corners[8] = {cx - ux + vx, cy - uy + vy, cx - ux - vx, cy - uy - vy,
                               cx + ux - vx, cy + uy - vy, cx + ux + vx, cy + uy + vy};
    for (int i = 0; i < 8; ++i) out[i] = RoundCoord(corners[i]);
}

// The ends are flush with the segment: (0, 0) to (10, 0) with width 4 gives (0, 2), (0, -2), (10,
// -2), (10, 2). A zero-length segment has no direction, so it returns false and leaves out
// untouched.
bool SegmentToRectangle(std::int32_t* out, int x1, int y1, int x2, int y2, std::uint32_t width) {
    if (x1 == x2 && y1 == y2) return false;
    const double t = std::atan2(double(y2) - y1, double(x2) - x1);
    const double vx = -(width / 2.0) * std::sin(t), vy = width / 2.0 * std::cos(t);
    const double corners[8] = {x1 + vx, y1 + vy, x1 - vx, y1 - vy, x2 - vx, y2 - vy, x2 + vx, y2 + vy};
    for (int i = 0; i < 8; ++i) out[i] = RoundCoord(corners[i]);
    return true;
}

// Writes n points, 2n values; the first point is not repeated at the end.
void CirclePoints(std::int32_t* out, int cx, int cy, int radius, int n) {
    if (n <= 0) return;
    const double step = 2 * kPi / n;
    double phi = 0;
    for (int i = 0; i < n; ++i, phi += step) {
        out[2 * i] = RoundCoord(cx + radius * std::cos(phi));
        out[2 * i + 1] = RoundCoord(cy + radius * std::sin(phi));
    }
}

// One outline runs round the outer circle, closes it, then runs round the inner circle the other
// way and closes that. With n = 10, h is 5, so each circle gets 4 points a quarter turn apart plus
// its repeated first. An odd n writes n - 1 points.
void RingPoints(std::int32_t* out, int cx, int cy, int radius, int width, int n) {
    const int h = n / 2;
    if (h < 1) return;
    const double step = h > 1 ? 2 * kPi / (h - 1) : 0;
    const double ro = radius + width / 2.0, ri = radius - width / 2.0;
    int k = 0;
    for (int j = 0; j < h - 1; ++j) {
        out[k++] = RoundCoord(cx + ro * std::cos(j * step));
        out[k++] = RoundCoord(cy + ro * std::sin(j * step));
    }
    out[k++] = RoundCoord(cx + ro);
    out[k++] = cy;
    for (int j = 0; j < h - 1; ++j) {
        out[k++] = RoundCoord(cx + ri * std::cos(-j * step));
        out[k++] = RoundCoord(cy + ri * std::sin(-j * step));
    }
    out[k++] = RoundCoord(cx + ri);
    out[k++] = cy;
}

double ArcStartAngle(const std::int32_t* record) {
    const ArcWire a = ReadArcWire(record);
    // A start on the centre has no direction; 0 is returned by convention.
    if (a.sx == a.cx && a.sy == a.cy) return 0;
    return std::atan2(a.sy - a.cy, a.sx - a.cx);
}

double ArcStopAngle(const std::int32_t* record) {
    const ArcWire a = ReadArcWire(record);
    if (a.ex == a.cx && a.ey == a.cy) return 0;
    return std::atan2(a.ey - a.cy, a.ex - a.cx);
}

// The outline runs through the start cap, the outer edge, the end cap and back along the inner
// edge. Style 0 has round caps, style 1 flat ones, and the others square caps reaching half a
// width further. A zero width, or an end point on the centre, gives an empty result and count 0.
std::vector<std::int32_t> ArcWireToPolygon(int& count, int segments, const std::int32_t* record) {
    count = 0;
    const ArcWire a = ReadArcWire(record);
    if ((a.sx == a.cx && a.sy == a.cy) || (a.ex == a.cx && a.ey == a.cy) || a.width == 0) return {};
    const double rs = std::hypot(a.sx - a.cx, a.sy - a.cy), as = std::atan2(a.sy - a.cy, a.sx - a.cx);
    const double re = std::hypot(a.ex - a.cx, a.ey - a.cy), ae = std::atan2(a.ey - a.cy, a.ex - a.cx);
    // Brought to the sign of the direction: from 170 to -170 degrees the difference is -340, which
    // stays for clockwise and becomes 20 otherwise. Equal angles make a full turn.
    double sweep = ae - as;
    if (a.clockwise) {
        while (sweep >= 0) sweep -= 2 * kPi;
        if (sweep < -2 * kPi) sweep += 2 * kPi;
    } else {
        while (sweep <= 0) sweep += 2 * kPi;
        if (sweep > 2 * kPi) sweep -= 2 * kPi;
    }
    // segments is meant for a full turn: 36 on a quarter arc gives k = 9 intermediate points,
    // hence 10 steps of 9 degrees.
    const long long k = std::llround(std::fabs(sweep / (2 * kPi)) * std::max(segments, 0));
    // Start and end may lie at different distances from the centre, so the radius changes linearly
    // by dr along the arc.
    const double da = sweep / double(k + 1), dr = (re - rs) / double(k + 1), h = a.width / 2.0;
    // Seven points at eighths of a half turn make a round cap; the two ends of that half turn
    // already belong to the edges. The sign follows the sweep, so that caps bulge away from the
    // arc.
    const double delta = da >= 0 ? kPi / 8 : -kPi / 8;

    std::vector<std::int32_t> out;
    // The edges take 2k + 4 points and round caps 14, together 2k + 18; the other 16 are spare.
    out.reserve(std::size_t(2 * k + 18 + 16) * 2);
    if (a.style == 0) {
        for (int m = 1; m <= 7; ++m) Put(out, a.sx + h * std::cos(as - kPi + m * delta), a.sy + h * std::sin(as - kPi + m * delta));
    } else if (a.style != 1) {
        const double b = da >= 0 ? as - kPi / 2 : as + kPi / 2;
        Put(out, a.cx + (rs - h) * std::cos(as) + h * std::cos(b), a.cy + (rs - h) * std::sin(as) + h * std::sin(b));
        Put(out, a.cx + (rs + h) * std::cos(as) + h * std::cos(b), a.cy + (rs + h) * std::sin(as) + h * std::sin(b));
    }
    for (long long j = 0; j <= k + 1; ++j) {
        const double t = as + double(j) * da, rho = rs + double(j) * dr + h;
        Put(out, a.cx + rho * std::cos(t), a.cy + rho * std::sin(t));
    }
    if (a.style == 0) {
        for (int m = 1; m <= 7; ++m) Put(out, a.ex + h * std::cos(ae + m * delta), a.ey + h * std::sin(ae + m * delta));
    } else if (a.style != 1) {
        const double b = da >= 0 ? ae + kPi / 2 : ae - kPi / 2;
        Put(out, a.cx + (re + h) * std::cos(ae) + h * std::cos(b), a.cy + (re + h) * std::sin(ae) + h * std::sin(b));
        Put(out, a.cx + (re - h) * std::cos(ae) + h * std::cos(b), a.cy + (re - h) * std::sin(ae) + h * std::sin(b));
    }
    for (long long j = k + 1; j >= 0; --j) {
        // With a width above twice the radius the inner edge would cross the centre; it collapses
        // onto it instead, and the repeated points are removed below.
        const double t = as + double(j) * da, rho = std::max(rs + double(j) * dr - h, 0.0);
        Put(out, a.cx + rho * std::cos(t), a.cy + rho * std::sin(t));
    }
    count = RemoveDuplicatePoints(out.data(), int(out.size() / 2));
    out.resize(std::size_t(count) * 2);
    return out;
}

namespace {

// Drops every point that repeats the one before it; returns the new count.
int DropRepeats(std::int32_t* p, int n) {
    // The first point is always kept, so callers must pass at least one.
    int m = 1;
    for (int i = 1; i < n; ++i) {
        if (p[2 * i] == p[2 * (m - 1)] && p[2 * i + 1] == p[2 * (m - 1) + 1]) continue;
        p[2 * m] = p[2 * i];
        p[2 * m + 1] = p[2 * i + 1];
        ++m;
    }
    return m;
}

}  // namespace

int RemoveDuplicatePoints(std::int32_t* p, int n) {
    if (n <= 1) return n;
    int m = DropRepeats(p, n);
    // One check is enough: neighbours already differ, so the point before a dropped closing point
    // cannot equal the first. (0, 0), (0, 0), (5, 0), (0, 0) ends as 2 points.
    if (m > 1 && p[2 * (m - 1)] == p[0] && p[2 * (m - 1) + 1] == p[1]) --m;
    return m;
}

int RemovePolylineDuplicates(std::int32_t* p, int n) {
    // Two points stay two even when equal. Unlike in RemoveDuplicatePoints, a last point equal to
    // the first is kept, since it closes a polyline.
    if (n <= 2) return n;
    return DropRepeats(p, n);
}

// Moves (x, y) away from (x0, y0), or towards it for a negative distance. A zero-length segment
// has no direction and stays as it is.
void ExtendSegmentEnd(int& x, int& y, int x0, int y0, int distance) {
    if (x == x0 && y == y0) return;
    const double t = std::atan2(double(y) - y0, double(x) - x0);
    x = RoundCoord(x + double(RoundCoord(distance * std::cos(t))));
    y = RoundCoord(y + double(RoundCoord(distance * std::sin(t))));
}

// Each line is a point and a direction of any nonzero length. Vertical lines have no slope and are
// handled apart; two vertical or two horizontal lines yield the first line's point.
void IntersectLines(double x1, double y1, double dx1, double dy1, double x2, double y2, double dx2,
                    double dy2, int& x, int& y) {
    double rx, ry;
    if (dx1 == 0) {
        if (dx2 == 0) {
            rx = x1;
            ry = y1;
        } else {
            const double m2 = dy2 / dx2;
            rx = x1;
            ry = m2 * x1 + (y2 - m2 * x2);
        }
    } else if (dx2 == 0) {
        const double m1 = dy1 / dx1;
        rx = x2;
        ry = m1 * x2 + (y1 - m1 * x1);
    } else {
        const double m1 = dy1 / dx1, b1 = y1 - m1 * x1;
        const double m2 = dy2 / dx2, b2 = y2 - m2 * x2;
        if (dy1 == 0) {
            if (dy2 == 0) {
                rx = x1;
                ry = y1;
            } else {
                rx = (y1 - b2) / m2;
                ry = y1;
            }
        } else if (dy2 == 0) {
            rx = (y2 - b1) / m1;
            ry = y2;
        } else {
            rx = (b2 - b1) / (m1 - m2);
            ry = m1 * rx + b1;
        }
    }
    x = RoundCoord(rx);
    y = RoundCoord(ry);
}

// The slopes must differ, and neither line may be vertical.
void IntersectSlopeLines(int x1, int y1, double m1, int x2, int y2, double m2, int& x, int& y) {
    const double b1 = y1 - x1 * m1, b2 = y2 - x2 * m2;
    x = RoundCoord((b2 - b1) / (m1 - m2));
    y = RoundCoord(x * m1 + b1);
}

// Drops a perpendicular of slope -1 / slope, which is why slope 0 is handled first. For the line
// through (0, 0) with slope 1 and the point (10, 0), the foot is (5, 5) and the distance about
// 7.07. The foot is rounded to whole units before measuring.
double PointLineDistance(int lx, int ly, double slope, int px, int py) {
    if (slope == 0) return std::fabs(double(py) - ly);
    int fx, fy;
    IntersectSlopeLines(lx, ly, slope, px, py, -1 / slope, fx, fy);
    return std::hypot(double(px) - fx, double(py) - fy);
}

bool PointInPolygon(int x, int y, const std::int32_t* p, int n) {
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        // Half-open in y, so a vertex shared by two edges is not counted twice in passing.
        // Horizontal edges fail both tests, which also keeps yj - yi from being zero in the
        // division.
        if (((yi <= y && y < yj) || (yj <= y && y < yi)) && x < xi + (y - yi) * (xj - xi) / (yj - yi))
            inside = !inside;
    }
    return inside;
}

// A positive distance grows the polygon and a negative one shrinks it, whichever way the points
// run. Each corner moves to the intersection of its two shifted edges: the square from (0, 0) to
// (100, 100) with distance 10 gets a corner at (-10, -10). The result may have fewer points than
// n.
int OffsetPolygon(std::int32_t* p, int n, int distance) {
    if (n <= 0) return 0;
    // Kept aside because p[0] is overwritten before the last corner needs it as its next point.
    const double fx = p[0], fy = p[1];
    while (n > 1 && p[2 * (n - 1)] == p[0] && p[2 * (n - 1) + 1] == p[1]) --n;
    double d = distance;
    {
        const double lx = p[2 * (n - 1)], ly = p[2 * (n - 1) + 1];
        const double ex = fx - lx, ey = fy - ly;
        const double mx = (lx + fx) / 2, my = (ly + fy) / 2;
        double tx, ty;
        EdgeOffset(ex, ey, 5, tx, ty);
        // Probes 5 units to the right of the closing edge's midpoint. If that is inside, the
        // right-hand side faces inwards and the sign flips.
        if (PointInPolygon(RoundCoord(mx + tx), RoundCoord(my + ty), p, n)) d = -d;
    }
    double px = fx - p[2 * (n - 1)], py = fy - p[2 * (n - 1) + 1];
    int written = 0;
    for (int i = 0; i < n; ++i) {
        const double vx = p[2 * i], vy = p[2 * i + 1];
        const double nx = i + 1 < n ? p[2 * (i + 1)] : fx, ny = i + 1 < n ? p[2 * (i + 1) + 1] : fy;
        const double ox = nx - vx, oy = ny - vy;
        // The previous edge is kept on a skip, so the next corner is compared with the last edge
        // used. written never exceeds i, so no unread point is overwritten.
        if (px * oy - py * ox == 0) continue;  // collinear, opposite or zero length
        double ax, ay, bx, by;
        EdgeOffset(px, py, d, ax, ay);
        EdgeOffset(ox, oy, d, bx, by);
        int rx, ry;
        IntersectLines(vx + ax, vy + ay, px, py, vx + bx, vy + by, ox, oy, rx, ry);
        p[2 * written] = rx;
        p[2 * written + 1] = ry;
        ++written;
        px = ox;
        py = oy;
    }
    return written;
}

// Solves a = sx cos, b = sx sin, c = -sy sin, d = sy cos, with the angle in radians. For a = 0, b
// = 2, c = -3, d = 0 it gives a quarter turn with scales 2 and 3. The translation passes through
// unchanged.
void DecomposeMatrix(double a, double b, double c, double d, double mtx, double mty, double& sx,
                     double& sy, double& angle, double& tx, double& ty) {
    angle = 0;
    sx = sy = 1;
    if (a == 0) {
        if (c <= 0) {
            angle = kPi / 2;
            sy = -c;
            sx = b;
        } else {
            angle = -kPi / 2;
            sy = c;
            sx = -b;
        }
    } else if (c == 0) {
        sx = a;
        sy = d;
    } else {
        angle = std::atan2(b, a);
        // Divides by the larger of sine and cosine, so the divisor stays well away from zero.
        if (std::fabs(std::cos(angle)) <= std::fabs(std::sin(angle))) {
            sx = b / std::sin(angle);
            sy = -c / std::sin(angle);
        } else {
            sx = a / std::cos(angle);
            sy = d / std::cos(angle);
        }
    }
    tx = mtx;
    ty = mty;
}

void DecomposeMatrix(const TransformMatrix& m, double& sx, double& sy, double& angle, double& tx,
                     double& ty) {
    DecomposeMatrix(m.a, m.b, m.c, m.d, m.tx, m.ty, sx, sy, angle, tx, ty);
}

// Narrows the range t0 to t1 of the segment's parameter at each of the four borders. From (-10, 5)
// to (30, 5) in a box from 0 to 20, t0 becomes 0.25 and t1 0.75, giving (0, 5) and (20, 5). When
// nothing is left it returns false with the end points unchanged.
bool ClipSegment(int& x1, int& y1, int& x2, int& y2, int xmin, int ymin, int xmax, int ymax) {
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(x1) - xmin, double(xmax) - x1, double(y1) - ymin, double(ymax) - y1};
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 4; ++k) {
        // Parallel to this border: wholly outside if q is negative, otherwise the border sets no
        // limit. A segment lying on the border is kept.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    // Both new end points are measured from the old start, which the next two lines overwrite.
    const double ox = x1, oy = y1;
    x1 = RoundCoord(ox + t0 * dx);
    y1 = RoundCoord(oy + t0 * dy);
    x2 = RoundCoord(ox + t1 * dx);
    y2 = RoundCoord(oy + t1 * dy);
    return true;
}
