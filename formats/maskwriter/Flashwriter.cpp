/*
 * Turns the shapes of one layer into rectangular flashes and passes each to FlashRecord, which the
 * derived format implements. SetUnits must come before WriteLayer, since the scale, the tiling
 * limit and the polygon method are read during the walk. Polygons go through Fracture, which calls
 * back into WriteRectangle or WriteFlash. Geometry stays in nm, with angles in radians, until
 * WriteTiledFlash and WriteRectangle convert it. Between the methods a flash is given by the
 * middle of its start edge and grows from there along its angle; only FlashRecord gets a centre.
 */
#include "Flashwriter.h"

#include "Layerwalk.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitmiscfunctions.h"
#include "core/Unitsymbol.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Keeps the result as an unrounded double, unlike TransformPoints on integer points, so wedge and
// ring angles do not pick up rounding errors.
void Apply(const TransformMatrix& m, double x, double y, double& ox, double& oy) {
    ox = m.a * x + m.c * y + m.tx;
    oy = m.b * x + m.d * y + m.ty;
}

double PositiveAngle(double dx, double dy) {
    double a = std::atan2(dy, dx);
    if (a < 0) a += 2 * kPi;
    return a;
}
}  // namespace

// NaN becomes 0, and the clamp comes before the cast because converting an out-of-range double to
// an integer is undefined.
std::int64_t FlashRound(double v) {
    constexpr double limit = 4611686018427387904.0;   // 2^62
    if (!(v == v)) return 0;
    return std::int64_t(std::clamp(std::round(v), -limit, limit));
}

// With 0.01 units per nm the divisor is 100, so 12300 nm become 123 units, and a minimum flash of
// 20 units gives Fracture 2000 nm. The largest flash is kept at 1 or more because Step takes a
// remainder by it.
void FlashWriter::SetUnits(double unitsPerNm, std::int64_t minFlash, std::int64_t maxFlash, bool mann) {
    factor_ = unitsPerNm;
    divide_ = factor_ < 1;
    divisor_ = divide_ ? 1 / factor_ : 1;
    minFlash_ = minFlash;
    maxFlash_ = std::max<std::int64_t>(1, maxFlash);
    const double nm = divide_ ? double(minFlash) * divisor_ : double(minFlash) / factor_;
    minFlashNm_ = int(std::clamp(std::trunc(nm), -2147483647.0, 2147483647.0));
    mann_ = mann;
}

bool FlashWriter::WriteLayer(const Layout& layout, int layer) {
    return WalkLayerShapes(layout, layer, [this](const std::int32_t* rec, const TransformMatrix& m) { WriteRecord(rec, m); });
}

void FlashWriter::WriteRecord(const std::int32_t* rec, const TransformMatrix& m) {
    switch (HeaderKind(rec[0])) {
    // Three corners in order are enough: the first edge gives the width, the second the length and
    // the angle, whatever turn or mirroring the matrix applies.
    case DPRECT: {
        std::int32_t p[6] = {rec[1], rec[2], rec[3], rec[2], rec[3], rec[4]};
        TransformPoints(p, 3, m);
        const double d[6] = {double(p[0]), double(p[1]), double(p[2]), double(p[3]), double(p[4]), double(p[5])};
        ThreePointFlash(d);
        break;
    }
    // BoxCorners needs room for four corners; only the first three are transformed and used.
    case DPBOX: {
        std::int32_t p[8];
        BoxCorners(p, rec[1], rec[2], rec[3], rec[4], rec[5]);
        TransformPoints(p, 3, m);
        const double d[6] = {double(p[0]), double(p[1]), double(p[2]), double(p[3]), double(p[4]), double(p[5])};
        ThreePointFlash(d);
        break;
    }
    // The corners are cut before the matrix is applied, and the grid is built from the transformed
    // points. A polygon without a grid writes nothing.
    case DPPOLY: {
        Fracture f(rec, minFlashNm_, overlap_);
        f.CutSharpCorners();
        f.Transform(m);
        if (!f.BuildGrid()) break;
        if (mann_ ? f.FractureForMann(*this) : f.FractureForEmk(*this)) rounded_ = true;
        break;
    }
    case DPWIRE: WriteWire(rec, m); break;
    // The ring covers 0.5 r to r and the square fills the hole. For r = 1000 the ring runs from
    // 500 to 1000; the square reaches 600 to each side, past the inner edge, and its corners at
    // about 849 stay within the circle.
    case DPCIRCLE: {
        const double r = rec[3];
        WriteRing(rec[1], rec[2], std::round(0.75 * r), std::round(0.5 * r), m);
        const double h = std::round(0.6 * r);
        // Held in the coordinate range, as the matrix holds its results.
        const std::int32_t x0 = RoundHalfAwaySaturated32(rec[1] - h), x1 = RoundHalfAwaySaturated32(rec[1] + h);
        const std::int32_t y0 = RoundHalfAwaySaturated32(rec[2] - h), y1 = RoundHalfAwaySaturated32(rec[2] + h);
        std::int32_t p[6] = {x0, y0, x1, y0, x1, y1};
        TransformPoints(p, 3, m);
        const double d[6] = {double(p[0]), double(p[1]), double(p[2]), double(p[3]), double(p[4]), double(p[5])};
        ThreePointFlash(d);
        break;
    }
    case DPRING: WriteRing(rec[1], rec[2], rec[3], rec[4], m); break;
    case DPARCWIRE: {
        int n = 0;
        const std::vector<std::int32_t> points = ArcWireToPolygon(n, segments_, rec);
        if (n >= 3) WritePolygon(points.data(), n, m);
        break;
    }
    default: break;
    }
}

void FlashWriter::WritePolygon(const std::int32_t* points, int n, const TransformMatrix& m) {
    Fracture f(points, n, minFlashNm_, overlap_, true);
    f.CutSharpCorners();
    f.Transform(m);
    if (!f.BuildGrid()) return;
    if (mann_ ? f.FractureForMann(*this) : f.FractureForEmk(*this)) rounded_ = true;
}

// P0 to P1 is the start edge, whose middle is the flash's reference point; P1 to P2 gives length
// and direction.
void FlashWriter::ThreePointFlash(const double* p) {
    const double x = (p[0] + p[2]) / 2, y = (p[1] + p[3]) / 2;
    const double width = std::hypot(p[2] - p[0], p[3] - p[1]);
    const double length = std::hypot(p[4] - p[2], p[5] - p[3]);
    const double angle = p[4] == p[2] && p[5] == p[3] ? 0 : PositiveAngle(p[4] - p[2], p[5] - p[3]);
    WriteFlash(x, y, length, width, angle);
}

// Each segment becomes one strip, preceded by a wedge that fills the gap at the joint with the
// strip before. Repeated points are skipped, as they have no direction and would divide by zero;
// prev therefore holds the angle of the last strip written, and first stays true until there is
// one.
void FlashWriter::WriteWire(const std::int32_t* rec, const TransformMatrix& m) {
    const int n = (HeaderLength(rec[0]) - 6) / 2;
    const std::int32_t* pts = rec + 6;
    const double h = WidthOf(rec[5]) / 2.0;
    const bool round = WireEndOf(rec[5]) == WireEndRound;
    bool first = true;
    double prev = 0, lastX = 0, lastY = 0;
    auto at = [&](double x, double y, double a, double& ox, double& oy) {
        Apply(m, x + h * std::cos(a), y + h * std::sin(a), ox, oy);
    };
    // Fills a half circle with three wedges of 60 degrees that meet at the wire's end point;
    // angles holds their four limits in order.
    auto cap = [&](double x, double y, const double* angles) {
        double ax, ay;
        Apply(m, x, y, ax, ay);
        for (int k = 0; k < 3; ++k) {
            double x1, y1, x2, y2;
            at(x, y, angles[k], x1, y1);
            at(x, y, angles[k + 1], x2, y2);
            WriteWedge(x1, y1, x2, y2, ax, ay);
        }
    };
    for (int i = 0; i + 1 < n; ++i) {
        const double sx = pts[2 * i], sy = pts[2 * i + 1], ex = pts[2 * i + 2], ey = pts[2 * i + 3];
        const double dx = ex - sx, dy = ey - sy, len = std::hypot(dx, dy);
        if (len == 0) continue;
        const double a = PositiveAngle(dx, dy);
        if (!first) {
            double turn = a - prev;
            while (turn > kPi) turn -= 2 * kPi;
            while (turn <= -kPi) turn += 2 * kPi;
            if (turn != 0) {
                // The gap opens on the outer side of the turn.
                const double side = turn > 0 ? -kPi / 2 : kPi / 2;
                double x1, y1, x2, y2, ax, ay;
                at(sx, sy, prev + side, x1, y1);
                at(sx, sy, a + side, x2, y2);
                Apply(m, sx, sy, ax, ay);
                WriteWedge(x1, y1, x2, y2, ax, ay);
            }
        } else if (round) {
            const double d = kPi / 180;
            const double angles[4] = {a + 90 * d, a + 150 * d, a - 150 * d, a - 90 * d};
            cap(sx, sy, angles);
        }
        // (nx, ny) points to the right of the direction of travel, so P0 is the left and P1 the
        // right start corner, and P1 to P2 runs along the wire as ThreePointFlash expects.
        const double nx = dy / len * h, ny = -dx / len * h;
        double p[6];
        Apply(m, sx - nx, sy - ny, p[0], p[1]);
        Apply(m, sx + nx, sy + ny, p[2], p[3]);
        Apply(m, ex + nx, ey + ny, p[4], p[5]);
        ThreePointFlash(p);
        first = false;
        prev = a;
        lastX = ex;
        lastY = ey;
    }
    if (!first && round) {
        const double d = kPi / 180;
        const double angles[4] = {prev - 90 * d, prev - 30 * d, prev + 30 * d, prev + 90 * d};
        cap(lastX, lastY, angles);
    }
}

// Covers the triangle with base 1-2 and apex (ax, ay) by a flash that starts on the base and runs
// 200 nm past the apex, at least 2500 nm each way. A 60 degree cap wedge at half width 5000 has
// base 5000 and height 4330, so its length is 4530. A base of no length is left out first, as it
// would divide by zero below.
void FlashWriter::WriteWedge(double x1, double y1, double x2, double y2, double ax, double ay) {
    if ((x1 == x2 && y1 == y2) || (x1 == ax && y1 == ay)) return;
    const double dx = x2 - x1, dy = y2 - y1, side = std::hypot(dx, dy);
    const double distance = dx == 0 ? std::fabs(ax - x1) : std::fabs(dx * (ay - y1) - dy * (ax - x1)) / side;
    const double length = std::max(2500.0, std::round(distance) + 200);
    const double width = std::max(2500.0, std::round(side));
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    double nx = -dy / side, ny = dx / side;
    // The normal may point either way; it is flipped to face the apex, otherwise the flash would
    // grow out of the wire.
    if (nx * (ax - mx) + ny * (ay - my) < 0) nx = -nx, ny = -ny;
    WriteFlash(mx, my, length, width, PositiveAngle(nx, ny));
}

// Radius is that of the centre line. Radius and width are measured again after the matrix, along
// the x axis only, so one scale is taken for all directions.
void FlashWriter::WriteRing(double cx, double cy, double radius, double width, const TransformMatrix& m) {
    double c[6];
    Apply(m, cx, cy, c[0], c[1]);
    Apply(m, cx + radius, cy, c[2], c[3]);
    Apply(m, cx + width, cy, c[4], c[5]);
    const double r = std::hypot(c[2] - c[0], c[3] - c[1]);
    const double w = std::hypot(c[4] - c[0], c[5] - c[1]);
    const double hw = w / 2;
    const double e = 2 * kPi / 72;
    // Each flash is lengthened at both ends to close the gap that opens between neighbours on the
    // outer edge. With r = 100000 and w = 20000 the extension is 437 + 10 = 447 and the chord
    // about 8724, which gives a length of about 9618.
    const double over = std::min(std::round(std::fabs(std::tan(e) * hw / 2)) + 10, std::trunc(hw));
    const double chord = r * std::sqrt((1 - std::cos(e)) * (1 - std::cos(e)) + std::sin(e) * std::sin(e));
    for (int i = 0; i < 72; ++i) {
        const double phi = -kPi / 2 + i * e;
        const double px = c[0] + r * std::cos(phi), py = c[1] + r * std::sin(phi);
        WriteFlash(px - over * std::cos(phi + kPi / 2), py - over * std::sin(phi + kPi / 2), chord + 2 * over, w,
                   phi + kPi / 2 + e / 2);
    }
}

void FlashWriter::WriteFlash(double x, double y, double length, double width, double angle) {
    const double t = angle * 1800 / kPi;
    const double u = std::round(t);
    const double eL = std::fabs(std::fabs(Convert(length)) * (t - u) * 0.0017);
    const double eB = std::fabs(std::fabs(Convert(width)) * (t - u) * 0.0017);
    const int U = int(std::clamp(u, -1e9, 1e9));
    if (eL <= 1 && eB <= 1) {
        WriteTiledFlash(x, y, length, width, U);
        return;
    }
    const int k = int(std::min(std::floor(eL + 1), 1e6));
    int m = int(std::min(std::floor(eB + 1), 1e6));
    // Only inner strips are widened by the overlap, so that the outline does not grow. Two strips
    // would have no inner one and hence no overlap.
    if (m == 2) m = 3;
    const double g = length / k, q = width / m;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < m; ++j) {
            const double along = i * g, across = (j - (m - 1) / 2.0) * q;
            const double px = x + along * c + across * s, py = y + along * s - across * c;
            // Every piece but the last reaches into the next one; the last ends exactly at the
            // flash's end.
            const double l = i == k - 1 ? g : g + 2 * overlap_;
            const double b = j > 0 && j < m - 1 ? q + 2 * overlap_ : q;
            WriteTiledFlash(px, py, l, b, U);
        }
}

// Shortens the tile by a hundredth when the remainder would be a sliver below that size: with a
// largest flash of 1000, a size of 2005 is cut into 990, 990 and 25 instead of 1000, 1000 and 5.
// The result is at least 1, so the tiling loops advance.
std::int64_t FlashWriter::Step(std::int64_t size) const {
    const std::int64_t rest = size % maxFlash_;
    return rest != 0 && rest < maxFlash_ / 100 ? maxFlash_ - maxFlash_ / 100 : maxFlash_;
}

// Takes nm and an angle in 0.1 degree, and reduces that angle to the 0..899 that FlashRecord
// accepts, swapping the two sizes where a quarter turn is dropped.
void FlashWriter::WriteTiledFlash(double x, double y, double length, double width, int U) {
    if (length < 0) length = -length, U += 1800;
    if (U == -1800) U = 1800;
    x = Convert(x), y = Convert(y), length = Convert(length), width = Convert(width);
    if (!std::isfinite(x + y + length + width)) return;
    const double along = double(Step(FlashRound(std::trunc(length))));
    const double across = double(Step(FlashRound(std::trunc(width))));
    // Bit 0 is set where the cosine is negative, bit 1 where the sine is; the limits place exact
    // multiples of 90 degrees by integer comparison rather than by a rounded cosine.
    int q;
    if (U >= 1 && U <= 900) q = 0;
    else if (U >= 901 && U <= 1800) q = 1;
    else if (U >= 1801 && U <= 2700) q = 3;
    else if (U >= 2701 && U <= 3600) q = 2;
    else if (U >= -899 && U <= 0) q = 2;
    else if (U >= -1799 && U <= -900) q = 3;
    else if (U >= -2699 && U <= -1800) q = 1;
    else if (U >= -3599 && U <= -2700) q = 0;
    else {
        const double a = U * kPi / 1800;
        q = (std::cos(a) < 0 ? 1 : 0) | (std::sin(a) < 0 ? 2 : 0);
    }
    // Angles pointing left are turned by 180 degrees and the tiles are laid in the opposite
    // direction, which covers the same area.
    const bool backwards = (q & 1) != 0;
    if (backwards) U -= 1800;
    const double a = U * kPi / 1800, c = std::cos(a), s = std::sin(a);
    // For U = 1000 (100 degrees) the turn gives -800, u becomes 900 - 800 = 100 and the sizes are
    // exchanged: 10 degrees with length and width swapped. A remainder of 900 is a further quarter
    // turn, so it becomes 0 and flips the exchange.
    int u = std::abs(U % 900);
    if (U < 0) u = 900 - u;
    bool exchange = U == 900 || (u != 0 && u != 900 && (q == 1 || q == 2));
    if (u == 900) exchange = !exchange, u = 0;
    // A length of 2500 with tiles of 1000 gives pieces of 1000, 1000 and 500 centred at 500, 1500
    // and 2250 from the start edge. Zero length or width writes nothing.
    for (double o = 0; o < width; o += across) {
        const double b = std::min(across, width - o);
        for (double p = 0; p < length; p += along) {
            const double l = std::min(along, length - p);
            const double dx = (backwards ? -1 : 1) * (p + l / 2), dy = o + b / 2 - width / 2;
            const double cx = x + dx * c - dy * s, cy = y + dx * s + dy * c;
            std::int64_t w = FlashRound(l), v = FlashRound(b);
            if (exchange) std::swap(w, v);
            FlashRecord(FlashRound(cx), FlashRound(cy), w, v, u);
        }
    }
}

// The edges are rounded rather than the size, so rectangles that share an edge in nm still share
// it in machine units. One that rounds to no width or height writes nothing.
void FlashWriter::WriteRectangle(double x1, double y1, double x2, double y2) {
    const std::int64_t ax = FlashRound(Convert(std::min(x1, x2))), bx = FlashRound(Convert(std::max(x1, x2)));
    const std::int64_t ay = FlashRound(Convert(std::min(y1, y2))), by = FlashRound(Convert(std::max(y1, y2)));
    const std::int64_t sx = Step(bx - ax), sy = Step(by - ay);
    for (std::int64_t y = ay; y < by; y += sy) {
        std::int64_t h = std::min(sy, by - y);
        // Odd sizes grow by one so that the centre is a whole unit: 15 from 0 becomes 16 with
        // centre 8, one unit past the upper edge.
        h += h & 1;
        for (std::int64_t x = ax; x < bx; x += sx) {
            std::int64_t w = std::min(sx, bx - x);
            w += w & 1;
            FlashRecord(x + w / 2, y + h / 2, w, h, 0);
        }
    }
}
