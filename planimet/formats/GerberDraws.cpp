// What a Gerber draw, arc or flash exposes, as elements on layer 1. Round outlines are cut
// into straight pieces of 5 or 10 degrees.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "GerberReading.h"
#include "ReaderContext.h"
#include "ReaderSupport.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/VEXLayout.h"

namespace {

using Points = std::vector<std::int64_t>;
constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

// Rounded and held far outside the store's range, so that sums of a few never overflow and
// the store's range check refuses them.
std::int64_t R(double v) {
    constexpr std::int64_t kFar = std::int64_t(1) << 52;
    // At this bound a value also still converts to double and back exactly.
    return std::clamp(RoundHalfAwaySaturated(v), -kFar, kFar);
}

// Lines and flashes scale the aperture by the current mode; unlisted modes leave its size alone.
// Arcs pass a factor of 1 instead, because there the mode tells the direction.
double SizeFactor(int mode) {
    switch (mode) {
    case 10: return 10;
    case 11: return 0.1;
    case 12: return 0.01;
    case 60: return 100;
    default: return 1;
    }
}

// A length parameter in millimetres, after the size factor and the unit.
double Millimetres(const GerberState& s, double p, double factor) { return p * factor * (s.inches ? 25.4 : 1.0); }
// Half of a length in store units. A millimetre is 100000 units, so 50000 per millimetre gives the
// half: 1 mm becomes 50000, and 0.01 inch, or 0.254 mm, becomes 12700.
std::int64_t Half(const GerberState& s, double p, double factor) { return R(Millimetres(s, p, factor) * 50000); }

// Points is a flat list, x at even and y at odd places, so code that indexes or shortens it must
// work in pairs.
void Add(Points& pts, std::int64_t x, std::int64_t y) {
    pts.push_back(x);
    pts.push_back(y);
}

// `count` points on a circle from `start` in steps of `step` (radians), the angle accumulated.
void Arc(Points& pts, double cx, double cy, double radius, double start, double step, int count) {
    // The start angle itself is the first point, and the last is at start + (count - 1) * step. A
    // negative step runs clockwise.
    double a = start;
    for (int k = 0; k < count; ++k) {
        Add(pts, R(cx + radius * std::cos(a)), R(cy + radius * std::sin(a)));
        a += step;
    }
}

struct Centre {
    std::int64_t x0, y0, x1, y1;
};

// Both ends of the move in store units, in the order from, to. Positions go through sx and sy,
// whereas aperture sizes go through millimetres.
Centre Scaled(const GerberState& s) {
    return {R(double(s.x) * s.sx), R(double(s.y) * s.sy), R(double(s.newX) * s.sx), R(double(s.newY) * s.sy)};
}

}  // namespace

// Exposes the area swept by the aperture along a straight move. Round apertures, and polygon ones
// by their outer diameter, become a wire; a rectangle becomes a rectangle or a hexagon, and an
// oval a stroked parallelogram. Other shapes expose nothing.
void DrawGerberLine(const GerberState& s, const GerberApertureDef& ap, GerberSink& sink) {
    const double f = SizeFactor(s.mode);
    const auto [X0, Y0, X1, Y1] = Scaled(s);
    switch (ap.shape) {
    case 'C':
    case 'P':
        sink.Wire({X0, Y0, X1, Y1}, Half(s, ap.params[0], f));
        break;
    case 'R': {
        const std::int64_t w = Half(s, ap.params[0], f), h = Half(s, ap.params[1], f);
        // The direction is taken from the unscaled positions, so rounding cannot turn a slightly
        // slanted move into a straight one. A move of no length also comes here and gives one
        // aperture rectangle. Each end is extended by the half size: with h = 5, going from y 0 to
        // 100 covers -5 to 105.
        if (s.newX == s.x) {
            if (s.y > s.newY) sink.Rectangle(X0 - w, Y0 + h, X0 + w, Y1 - h);
            else sink.Rectangle(X0 - w, Y0 - h, X0 + w, Y1 + h);
        } else if (s.newY == s.y) {
            if (s.x > s.newX) sink.Rectangle(X0 + w, Y0 - h, X1 - w, Y0 + h);
            else sink.Rectangle(X0 - w, Y0 - h, X1 + w, Y0 + h);
        } else if (s.newX > s.x && s.newY >= s.y) {
            // A slanted move sweeps a hexagon: three corners of the rectangle at the start and
            // three at the end. The corner facing along the move at the start and the one facing
            // back at the end lie inside and are left out. The other branches do the same for
            // their directions.
            sink.Polygon({X0 - w, Y0 + h, X0 - w, Y0 - h, X0 + w, Y0 - h, X1 + w, Y1 - h, X1 + w, Y1 + h, X1 - w, Y1 + h});
        } else if (s.newX > s.x) {
            sink.Polygon({X0 + w, Y0 + h, X0 - w, Y0 + h, X0 - w, Y0 - h, X1 - w, Y1 - h, X1 + w, Y1 - h, X1 + w, Y1 + h});
        } else if (s.newY >= s.y) {
            sink.Polygon({X0 - w, Y0 - h, X0 + w, Y0 - h, X0 + w, Y0 + h, X1 + w, Y1 + h, X1 - w, Y1 + h, X1 - w, Y1 - h});
        } else {
            sink.Polygon({X0 + w, Y0 - h, X0 + w, Y0 + h, X0 - w, Y0 + h, X1 - w, Y1 + h, X1 - w, Y1 - h, X1 + w, Y1 - h});
        }
        break;
    }
    case 'O': {
        const std::int64_t w = Half(s, ap.params[0], f), h = Half(s, ap.params[1], f);
        Points pts;
        std::int64_t half;
        bool fill;
        if (w < h) {
            // An oval is a round pen drawn along its long axis. Moving that axis from start to end
            // gives a parallelogram, whose closed outline is stroked with the shorter half size.
            pts = {X0, Y0 - h + w, X0, Y0 + h - w, X1, Y1 + h - w, X1, Y1 - h + w, X0, Y0 - h + w};
            // The two long-axis ends run 2 * (h - w) apart and the strokes cover w from each side,
            // so the middle stays open only if h - w > w. With w = 10, h = 30 needs filling, and h
            // = 20 does not.
            half = w, fill = h - w > w;
        } else {
            pts = {X0 - w + h, Y0, X0 + w - h, Y0, X1 + w - h, Y1, X1 - w + h, Y1, X0 - w + h, Y0};
            half = h, fill = w - h > h;
        }
        if (sink.Wire(pts, half) && fill) {
            // Eight numbers are the four corners; the repeated first point, needed to close the
            // wire, is dropped for the polygon. The fill is skipped if the wire was not accepted.
            pts.resize(8);
            sink.Polygon(pts);
        }
        break;
    }
    default: break;
    }
}

// Exposes an arc as a wire of short straight pieces. Centre, radius and angles are worked out in
// the file's own coordinates, and sx and sy are applied only to the finished points, so unequal
// factors still stretch the arc correctly.
void DrawGerberArc(const GerberState& s, const GerberApertures& apertures, GerberSink& sink) {
    const GerberApertureDef* ap = apertures.Find(s.aperture);
    if (!ap) return;
    const double x0 = double(s.x), y0 = double(s.y), x1 = double(s.newX), y1 = double(s.newY);
    const double I = double(s.i), J = double(s.j);
    const double radius = std::sqrt(I * I + J * J);
    const bool clockwise = s.mode == 2;
    double cx, cy;
    if (s.singleQuadrant) {
        if (I < 0 || J < 0) return;
        if (clockwise) {
            cx = y1 >= y0 ? x0 + I : x0 - I;
            cy = x1 >= x0 ? y0 - J : y0 + J;
        } else {
            cx = y1 >= y0 ? x0 - I : x0 + I;
            cy = x1 >= x0 ? y0 + J : y0 - J;
        }
    } else {
        cx = x0 + I, cy = y0 + J;
    }
    const double a0 = std::atan2(y0 - cy, x0 - cx);
    double a1 = std::atan2(y1 - cy, x1 - cx);
    std::int64_t n;
    // atan2 answers within one turn around zero, so the end angle is shifted by whole turns until
    // it lies on the proper side of the start.
    if (clockwise) {
        while (a1 > a0) a1 -= 2 * kPi;
        // 36 / pi pieces per radian are pieces of about 5 degrees: a quarter turn gives 18.
        n = R((a0 - a1) * 36 / kPi);
    } else {
        while (a1 < a0) a1 += 2 * kPi;
        n = R((a1 - a0) * 36 / kPi);
    }
    if (n < 2) n = 2;
    const double step = (a1 - a0) / double(n);
    Points pts;
    const auto onCircle = [&](double a) { Add(pts, R((cx + radius * std::cos(a)) * s.sx), R((cy + radius * std::sin(a)) * s.sy)); };
    for (std::int64_t k = 0; k <= n; ++k) {
        // With unsigned offsets the ends need not lie exactly on the computed circle, so the given
        // points are used, and the wire joins its neighbours without a gap.
        if (s.singleQuadrant && k == 0) Add(pts, R(x0 * s.sx), R(y0 * s.sy));
        else if (s.singleQuadrant && k == n) Add(pts, R(x1 * s.sx), R(y1 * s.sy));
        else onCircle(k == n ? a1 : a0 + double(k) * step);
    }
    std::int64_t half;
    switch (ap->shape) {
    case 'C':
    case 'P': half = Half(s, ap->params[0], 1); break;
    case 'O':
    // A wire has one width, so the mean of both sizes is taken: 1 mm by 2 mm gives a half width of
    // 75000, or 0.75 mm.
    case 'R': half = R((Millimetres(s, ap->params[0], 1) + Millimetres(s, ap->params[1], 1)) * 25000); break;
    default: half = 1000; break;
    }
    sink.Wire(pts, half);
}

// Exposes the aperture once at the new position. Plain shapes go out as a circle, rectangle or
// wire. A shape with a hole mostly becomes a single polygon: the outline is closed on its first
// point, the hole's outline follows, and the step between the two is a cut of no width.
void FlashGerberAperture(const GerberState& s, const GerberApertureDef& ap, GerberSink& sink) {
    const double f = SizeFactor(s.mode);
    const std::int64_t cx = R(double(s.newX) * s.sx), cy = R(double(s.newY) * s.sy);
    const double fx = double(cx), fy = double(cy);
    const double* p = ap.params;
    Points pts;
    switch (ap.shape) {
    case 'C': {
        const double d = Millimetres(s, p[0], f), hx = Millimetres(s, p[1], f), hy = Millimetres(s, p[2], f);
        if (hx <= 0) {
            sink.Circle(cx, cy, R(d * 50000));
        } else if (hy <= 0) {
            // A ring is given by its middle radius and half width. An outer diameter of 2 mm and a
            // hole of 1 mm give 75000 and 25000, so it reaches from 50000 to 100000. A hole as
            // large as the disc leaves nothing to expose.
            if (hx < d) sink.Ring(cx, cy, R((d + hx) * 25000), R((d - hx) * 25000));
        } else {
            const double r = d * 50000;
            const std::int64_t a = R(hx * 50000), b = R(hy * 50000);
            Add(pts, R(fx + r), cy);
            // 71 points from 5 to 355 degrees; the point at 0 is added before and after, so the
            // outline closes exactly despite the accumulated angle.
            Arc(pts, fx, fy, r, 5 * kDegree, 5 * kDegree, 71);
            Add(pts, pts[0], pts[1]);
            // The hole starts and ends at the middle of its right side, level with the outline's
            // first point, so the cut is horizontal. It runs against the direction of the outline.
            for (const auto& [u, v] : {std::pair{a, 0L}, {a, -b}, {-a, -b}, {-a, b}, {a, b}, {a, 0L}}) Add(pts, cx + u, cy + v);
            sink.Polygon(pts);
        }
        break;
    }
    case 'R': {
        const std::int64_t w = Half(s, p[0], f), h = Half(s, p[1], f);
        if (p[2] <= 0) {
            sink.Rectangle(cx - w, cy - h, cx + w, cy + h);
            break;
        }
        // The outline starts at the middle of the right side, not at a corner, so that the cut to
        // the hole is horizontal.
        for (const auto& [u, v] : {std::pair{w, 0L}, {w, h}, {-w, h}, {-w, -h}, {w, -h}, {w, 0L}}) Add(pts, cx + u, cy + v);
        if (p[3] > 0) {
            const std::int64_t a = Half(s, p[2], f), b = Half(s, p[3], f);
            for (const auto& [u, v] : {std::pair{a, 0L}, {a, b}, {-a, b}, {-a, -b}, {a, -b}, {a, 0L}}) Add(pts, cx + u, cy + v);
        } else {
            const double r = Millimetres(s, p[2], f) * 50000;
            Add(pts, R(fx + r), cy);
            Arc(pts, fx, fy, r, -5 * kDegree, -5 * kDegree, 71);
            Add(pts, R(fx + r), cy);
        }
        sink.Polygon(pts);
        break;
    }
    case 'O': {
        const std::int64_t w = Half(s, p[0], f), h = Half(s, p[1], f);
        if (p[2] <= 0) {
            // Without a hole, a wire between the centres of the two round ends is enough. If both
            // sizes are equal, its points coincide.
            if (w < h) sink.Wire({cx, cy - h + w, cx, cy + h - w}, w);
            else sink.Wire({cx - w + h, cy, cx + w - h, cy}, h);
            break;
        }
        const double step = 10 * kDegree;
        if (w < h) {
            Add(pts, cx + w, cy);
            Add(pts, cx + w, cy + h - w);
            // The ends at 0 and 180 degrees are added exactly, and the 17 points between them run
            // from 10 to 170. The lower end does the same from 190 to 350.
            Arc(pts, fx, double(cy + h - w), double(w), step, step, 17);
            Add(pts, cx - w, cy + h - w);
            Add(pts, cx - w, cy - h + w);
            Arc(pts, fx, double(cy - h + w), double(w), 19 * step, step, 17);
            Add(pts, cx + w, cy - h + w);
            Add(pts, cx + w, cy);
        } else {
            // A wide oval starts at the middle of its top edge, so its cut to the hole is
            // vertical. Its left end runs from 100 to 260 degrees and its right end from -80 to
            // 80.
            Add(pts, cx, cy + h);
            Add(pts, cx - w + h, cy + h);
            Arc(pts, double(cx - w + h), fy, double(h), 10 * step, step, 17);
            Add(pts, cx - w + h, cy - h);
            Add(pts, cx + w - h, cy - h);
            Arc(pts, double(cx + w - h), fy, double(h), -8 * step, step, 17);
            Add(pts, cx + w - h, cy + h);
            Add(pts, cx, cy + h);
        }
        if (p[3] > 0) {
            const std::int64_t a = Half(s, p[2], f), b = Half(s, p[3], f);
            if (w < h)
                for (const auto& [u, v] : {std::pair{a, 0L}, {a, -b}, {-a, -b}, {-a, b}, {a, b}, {a, 0L}}) Add(pts, cx + u, cy + v);
            else
                for (const auto& [u, v] : {std::pair{0L, b}, {a, b}, {a, -b}, {-a, -b}, {-a, b}, {0L, b}}) Add(pts, cx + u, cy + v);
        } else {
            const double r = Millimetres(s, p[2], f) * 50000;
            if (w < h) {
                Add(pts, R(fx + r), cy);
                Arc(pts, fx, fy, r, -step, -step, 35);
                Add(pts, R(fx + r), cy);
            } else {
                Add(pts, cx, R(fy + r));
                // From 80 degrees down through 35 points to -260, which is 100; the point at 90 is
                // added before and after.
                Arc(pts, fx, fy, r, 8 * step, -step, 35);
                Add(pts, cx, R(fy + r));
            }
        }
        sink.Polygon(pts);
        break;
    }
    case 'P': {
        const double vertices = std::trunc(p[1]);
        // Written as a negated range so that a value that is not a number is refused too. The
        // check has to come before the conversion to int and the division by n.
        if (!(vertices >= 3 && vertices <= 1000)) {
            sink.Error(CFormat("Polygon aperture D%d needs 3 to 1000 vertices.", ap.code));
            break;
        }
        const int n = int(vertices);
        const double radius = double(Half(s, p[0], f));
        const double rho = p[2] * kDegree;
        // The first vertex lies at the rotation angle p[2], in degrees, on the circle of diameter
        // p[0]. Four vertices at 0 degrees fall right, top, left and bottom.
        Arc(pts, fx, fy, radius, rho, 2 * kPi / n, n);
        if (p[3] > 0) {
            const std::int64_t vx = pts[0], vy = pts[1];
            Add(pts, vx, vy);
            if (p[4] <= 0) {
                const double r = Millimetres(s, p[3], f) * 50000;
                const std::size_t first = pts.size();
                // The hole starts at the angle of the first vertex, so the cut follows a radius.
                Arc(pts, fx, fy, r, rho, -10 * kDegree, 36);
                Add(pts, pts[first], pts[first + 1]);
            } else {
                const std::int64_t a = Half(s, p[3], f), b = Half(s, p[4], f);
                // Zero counts as positive, so both signs are 1 or -1 and the search below must
                // meet one of the four corners.
                const std::int64_t sxn = vx - cx >= 0 ? 1 : -1, syn = vy - cy >= 0 ? 1 : -1;
                // Clockwise from the corner on the first vertex's side.
                std::pair<std::int64_t, std::int64_t> corners[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
                int start = 0;
                while (corners[start].first != sxn || corners[start].second != syn) ++start;
                // The fifth step comes back to the starting corner and closes the hole.
                for (int k = 0; k <= 4; ++k) {
                    const auto& c = corners[(start + k) % 4];
                    Add(pts, cx + c.first * a, cy + c.second * b);
                }
            }
        }
        sink.Polygon(pts);
        break;
    }
    default: break;
    }
}
