// Snap rounding judged by brute force: every pair of fragments, the winding numbers at sampled
// points against the input's, and every fragment end against the input's points and crossings.
#include "boolean/SnapRounding.h"
#include "boolean/OutlineSeams.h"
#include "common/Wide.h"
#include "common/tests/CpuClock.h"

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using Rng = std::mt19937_64;

double Uniform(Rng& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
cInt Int(Rng& rng, cInt lo, cInt hi) { return std::uniform_int_distribution<cInt>(lo, hi)(rng); }
IntPoint At(double x, double y) { return {cInt(std::llround(x)), cInt(std::llround(y))}; }

// Shapes on a field of side f; a case moves them where it wants.
Path TurnedBox(Rng& rng, double f) {
    const double cx = Uniform(rng, 0, f), cy = Uniform(rng, 0, f), l = Uniform(rng, 1, f / 2), w = Uniform(rng, 1, f / 3);
    const double t = Int(rng, 0, 2) == 0 ? std::numbers::pi / 4 * double(Int(rng, 0, 3)) : Uniform(rng, 0, std::numbers::pi);
    const double c = std::cos(t), s = std::sin(t);
    Path o;
    for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        o.push_back(At(cx + u * l / 2 * c - v * w / 2 * s, cy + u * l / 2 * s + v * w / 2 * c));
    return o;
}

Path AxisBox(Rng& rng, double f) {
    const cInt x0 = Int(rng, 0, cInt(f)), y0 = Int(rng, 0, cInt(f));
    const cInt w = Int(rng, 1, std::max<cInt>(1, cInt(f / 3))), h = Int(rng, 1, std::max<cInt>(1, cInt(f / 3)));
    return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
}

// Drawn in one stroke, every k-th point joined: the outline crosses itself.
Path Star(Rng& rng, double f) {
    const int n = int(Int(rng, 5, 11)), k = std::max(2, n / 2);
    const double cx = Uniform(rng, 0, f), cy = Uniform(rng, 0, f), r = Uniform(rng, 2, f / 2), t0 = Uniform(rng, 0, 7);
    Path o;
    for (int i = 0; i < n; ++i) {
        const double t = t0 + 2 * std::numbers::pi * (i * k % n) / n;
        o.push_back(At(cx + r * std::cos(t), cy + r * std::sin(t)));
    }
    return o;
}

// Outer circle, a seam in, the inner circle backwards, the seam out.
Path Ring(Rng& rng, double f) {
    const double cx = Uniform(rng, 0, f), cy = Uniform(rng, 0, f), ro = Uniform(rng, 3, f / 2), ri = ro * Uniform(rng, 0.2, 0.9);
    const int n = int(Int(rng, 4, 24));
    Path o;
    for (int i = 0; i <= n; ++i) {
        const double t = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / n;
        o.push_back(At(cx + ro * std::cos(t), cy + ro * std::sin(t)));
    }
    for (int i = 0; i <= n; ++i) {
        const double t = -std::numbers::pi / 2 - 2 * std::numbers::pi * i / n;
        o.push_back(At(cx + ri * std::cos(t), cy + ri * std::sin(t)));
    }
    return o;
}

// A comb turned by any angle; teeth and gaps a few steps wide.
Path Comb(Rng& rng, double f) {
    const cInt teeth = Int(rng, 2, 12);
    const double pitch = std::max(2.0, std::floor(f / double(2 * teeth))), len = std::max(2.0, Uniform(rng, 1, f / 2));
    std::vector<std::pair<double, double>> local{{0, 0}, {pitch * double(teeth), 0}};
    for (cInt i = teeth - 1; i >= 0; --i) {
        local.push_back({pitch * double(i) + pitch / 2, len});
        local.push_back({pitch * double(i), len});
        if (i > 0) {
            local.push_back({pitch * double(i), 1});
            local.push_back({pitch * double(i - 1) + pitch / 2, 1});
        }
    }
    const double t = Uniform(rng, 0, 7), c = std::cos(t), s = std::sin(t), ox = Uniform(rng, 0, f), oy = Uniform(rng, 0, f);
    Path o;
    for (auto [u, v] : local) o.push_back(At(ox + u * c - v * s, oy + u * s + v * c));
    return o;
}

// A triangle a step or two wide.
Path Sliver(Rng& rng, double f) {
    const cInt x0 = Int(rng, 0, cInt(f)), y0 = Int(rng, 0, cInt(f)), x1 = Int(rng, 0, cInt(f)), y1 = Int(rng, 0, cInt(f));
    const cInt dx = Int(rng, -2, 2), dy = Int(rng, -2, 2);
    return {{x0, y0}, {x1, y1}, {x1 + dx, y1 + dy + (dx == 0 && dy == 0 ? 1 : 0)}};
}

Path Scribble(Rng& rng, double f) {
    Path o;
    for (cInt i = 0, n = Int(rng, 3, 9); i < n; ++i) o.push_back({Int(rng, 0, cInt(f)), Int(rng, 0, cInt(f))});
    return o;
}

using ShapeMaker = Path (*)(Rng&, double);

struct Input {
    Paths a, b;
};

Input Moved(Input in, cInt dx, cInt dy) {
    for (Paths* g : {&in.a, &in.b})
        for (Path& p : *g)
            for (IntPoint& q : p) q.X += dx, q.Y += dy;
    return in;
}

std::string Fixture(const Input& in) {
    std::ostringstream s;
    for (const Paths* g : {&in.a, &in.b}) {
        s << (g == &in.a ? "A:" : "B:");
        for (const Path& p : *g) {
            s << " {";
            for (const IntPoint& q : p) s << "{" << q.X << "," << q.Y << "}";
            s << "}";
        }
        s << "\n";
    }
    return s.str();
}

int Orient(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    const Wide d = Wide(b.X - a.X) * (c.Y - a.Y) - Wide(b.Y - a.Y) * (c.X - a.X);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

bool OnOpenSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b) {
    return !(p == a) && !(p == b) && Orient(a, b, p) == 0 && std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) &&
           std::min(a.Y, b.Y) <= p.Y && p.Y <= std::max(a.Y, b.Y);
}

// Whether some point of the segment a-b lies within half a step of v along both axes: the
// parameter range of the segment clipped to the pixel's slabs, in exact fractions.
bool WithinHalfStep(const IntPoint& a, const IntPoint& b, const IntPoint& v) {
    Wide loN = 0, loD = 1, hiN = 1, hiD = 1;
    for (int axis = 0; axis < 2; ++axis) {
        const Wide p = axis == 0 ? a.X : a.Y, d = 2 * Wide(axis == 0 ? b.X - a.X : b.Y - a.Y), c = axis == 0 ? v.X : v.Y;
        const Wide e0 = 2 * c - 1 - 2 * p, e1 = 2 * c + 1 - 2 * p;  // e0 <= t d <= e1
        if (d == 0) {
            if (e0 > 0 || e1 < 0) return false;
            continue;
        }
        Wide n0 = e0, n1 = e1, den = d;
        if (den < 0) n0 = -e1, n1 = -e0, den = -den;
        if (n0 * loD > loN * den) loN = n0, loD = den;
        if (n1 * hiD < hiN * den) hiN = n1, hiD = den;
    }
    return loN * hiD <= hiN * loD;
}

struct Edge {
    IntPoint a, b;
    int group;
};

std::vector<Edge> EdgesOf(const Input& in) {
    std::vector<Edge> edges;
    for (int g = 0; g < 2; ++g)
        for (const Path& p : g == 0 ? in.a : in.b)
            for (std::size_t i = 0; i < p.size(); ++i)
                if (!(p[i] == p[(i + 1) % p.size()])) edges.push_back({p[i], p[(i + 1) % p.size()], g});
    return edges;
}

bool PointLess(const IntPoint& u, const IntPoint& v) { return u.X != v.X ? u.X < v.X : u.Y < v.Y; }

// The grid points within half a step (along both axes) of a proper crossing of two input
// edges, by pairs: a + r num / den, each coordinate's candidates the two integers around it.
std::vector<IntPoint> NearCrossings(const std::vector<Edge>& edges) {
    std::vector<IntPoint> near;
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const IntPoint &a = edges[i].a, &b = edges[i].b, &c = edges[j].a, &d = edges[j].b;
            if (Orient(a, b, c) * Orient(a, b, d) >= 0 || Orient(c, d, a) * Orient(c, d, b) >= 0) continue;
            const Wide rx = b.X - a.X, ry = b.Y - a.Y, sx = d.X - c.X, sy = d.Y - c.Y;
            Wide den = rx * sy - ry * sx, num = Wide(c.X - a.X) * sy - Wide(c.Y - a.Y) * sx;
            if (den < 0) den = -den, num = -num;
            auto candidates = [&](cInt origin, Wide r) {
                const Wide n = Wide(origin) * den + r * num;  // the coordinate is n / den
                Wide f = n / den;
                if (n % den != 0 && n < 0) --f;
                std::vector<cInt> out;
                for (const Wide k : {f, f + 1})
                    if (2 * (k * den - n) <= den && 2 * (n - k * den) <= den) out.push_back(cInt(k));
                return out;
            };
            for (const cInt x : candidates(a.X, rx))
                for (const cInt y : candidates(a.Y, ry)) near.push_back({x, y});
        }
    std::sort(near.begin(), near.end(), PointLess);
    return near;
}

// Faults of the plane graph, over all pairs.
std::string GraphFaults(const std::vector<Fragment>& f) {
    auto name = [](const Fragment& s) {
        std::ostringstream o;
        o << "(" << s.a.X << "," << s.a.Y << ")-(" << s.b.X << "," << s.b.Y << ")";
        return o.str();
    };
    for (std::size_t i = 0; i < f.size(); ++i) {
        const Fragment& s = f[i];
        if (!(s.a.X < s.b.X || (s.a.X == s.b.X && s.a.Y < s.b.Y))) return name(s) + " out of order";
        if (s.wind[0] == 0 && s.wind[1] == 0) return name(s) + " has no wind";
        for (std::size_t j = i + 1; j < f.size(); ++j) {
            const Fragment& t = f[j];
            if (s.a == t.a && s.b == t.b) return name(s) + " twice";
            if (Orient(s.a, s.b, t.a) * Orient(s.a, s.b, t.b) < 0 && Orient(t.a, t.b, s.a) * Orient(t.a, t.b, s.b) < 0)
                return name(s) + " crosses " + name(t);
            for (const IntPoint& p : {t.a, t.b})
                if (OnOpenSegment(p, s.a, s.b)) return name(t) + " ends on " + name(s);
            for (const IntPoint& p : {s.a, s.b})
                if (OnOpenSegment(p, t.a, t.b)) return name(s) + " ends on " + name(t);
        }
    }
    return {};
}

// Winding numbers at (x + 1/2, y + 1/2), by a ray to +x: on doubled coordinates no vertex
// lies on it.
int Crossed(const IntPoint& a, const IntPoint& b, cInt x, cInt y) {
    const IntPoint p{2 * x + 1, 2 * y + 1}, a2{2 * a.X, 2 * a.Y}, b2{2 * b.X, 2 * b.Y};
    if (a2.Y < p.Y && b2.Y > p.Y && Orient(a2, b2, p) > 0) return 1;
    if (a2.Y > p.Y && b2.Y < p.Y && Orient(a2, b2, p) < 0) return -1;
    return 0;
}

double DistanceToSegment(double px, double py, const Edge& e) {
    const double ax = double(e.a.X), ay = double(e.a.Y), dx = double(e.b.X) - ax, dy = double(e.b.Y) - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Everything the result must keep, checked in brute force; empty when it does.
std::string Faults(const Input& in, const std::vector<Fragment>& frags, Rng& rng, bool endsFromInput = true) {
    if (std::string f = GraphFaults(frags); !f.empty()) return f;
    const std::vector<Edge> edges = EdgesOf(in);
    if (edges.empty()) return frags.empty() ? std::string() : "fragments out of nothing";
    // Every end is a hot pixel's centre; both ends lie within half a step of one input edge of
    // each group that runs along the fragment.
    std::vector<IntPoint> points;
    for (const Edge& e : edges) points.push_back(e.a);
    std::sort(points.begin(), points.end(), PointLess);
    const std::vector<IntPoint> crossings = endsFromInput ? NearCrossings(edges) : std::vector<IntPoint>{};
    for (const Fragment& s : frags) {
        for (const IntPoint& p : {s.a, s.b})
            if (endsFromInput && !std::binary_search(points.begin(), points.end(), p, PointLess) &&
                !std::binary_search(crossings.begin(), crossings.end(), p, PointLess))
                return "end (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ") is no hot pixel";
        for (int g = 0; g < 2; ++g) {
            if (s.wind[g] == 0) continue;
            const bool along = std::any_of(edges.begin(), edges.end(), [&](const Edge& e) {
                return e.group == g && WithinHalfStep(e.a, e.b, s.a) && WithinHalfStep(e.a, e.b, s.b);
            });
            if (!along)
                return "fragment (" + std::to_string(s.a.X) + "," + std::to_string(s.a.Y) + ")-(" + std::to_string(s.b.X) +
                       "," + std::to_string(s.b.Y) + ") far from its group's edges";
        }
    }
    // Winding numbers at sampled points more than a step from every input edge.
    cInt x0 = edges[0].a.X, x1 = x0, y0 = edges[0].a.Y, y1 = y0;
    for (const Edge& e : edges)
        x0 = std::min(x0, e.a.X), x1 = std::max(x1, e.a.X), y0 = std::min(y0, e.a.Y), y1 = std::max(y1, e.a.Y);
    for (int k = 0; k < 150; ++k) {
        const cInt x = Int(rng, x0 - 1, x1), y = Int(rng, y0 - 1, y1);
        const double px = double(x) + 0.5, py = double(y) + 0.5;
        if (std::any_of(edges.begin(), edges.end(), [&](const Edge& e) { return DistanceToSegment(px, py, e) <= 1.0; }))
            continue;
        int want[2] = {0, 0}, got[2] = {0, 0};
        for (const Edge& e : edges) want[e.group] += Crossed(e.a, e.b, x, y);
        for (const Fragment& s : frags) {
            const int c = Crossed(s.a, s.b, x, y);
            got[0] += c * s.wind[0], got[1] += c * s.wind[1];
        }
        for (int g = 0; g < 2; ++g)
            if (want[g] != got[g])
                return "winding of group " + std::to_string(g) + " at (" + std::to_string(x) + ".5," + std::to_string(y) +
                       ".5): " + std::to_string(got[g]) + " instead of " + std::to_string(want[g]);
    }
    return {};
}

std::vector<Fragment> Moved(std::vector<Fragment> f, cInt dx, cInt dy) {
    for (Fragment& s : f) s.a.X += dx, s.a.Y += dy, s.b.X += dx, s.b.Y += dy;
    return f;
}

bool Same(const std::vector<Fragment>& f, const std::vector<Fragment>& g) {
    return f.size() == g.size() && std::equal(f.begin(), f.end(), g.begin(), [](const Fragment& s, const Fragment& t) {
               return s.a == t.a && s.b == t.b && s.wind[0] == t.wind[0] && s.wind[1] == t.wind[1];
           });
}

// Twice the area each group's fragments enclose, weighted by winding.
Wide TwiceArea(const std::vector<Fragment>& f, int g) {
    Wide s = 0;
    for (const Fragment& e : f) s += Wide(e.wind[g]) * (Wide(e.a.X) * e.b.Y - Wide(e.a.Y) * e.b.X);
    return s;
}

struct RandomCase {
    const char* name;
    std::vector<ShapeMaker> shapes;
    int cases;
    unsigned seed;
};
void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

class SnapRoundRandom : public ::testing::TestWithParam<RandomCase> {};

// Each case also moved against the corners of the coordinate range: the result moves with it
// exactly. Swapping the groups swaps the winds.
TEST_P(SnapRoundRandom, GivesAPlaneGraphWithTheInputsWinding) {
    const RandomCase& rc = GetParam();
    Rng rng(rc.seed);
    const double fields[] = {8, 40, 300, 5000, 1e6};
    for (int k = 0; k < rc.cases; ++k) {
        const double f = fields[Int(rng, 0, 4)];
        auto shape = [&] { return rc.shapes[std::size_t(Int(rng, 0, cInt(rc.shapes.size()) - 1))](rng, f); };
        Input in;
        for (cInt i = 0, n = Int(rng, 1, 5); i < n; ++i) in.a.push_back(shape());
        for (cInt i = 0, n = Int(rng, 0, 5); i < n; ++i) in.b.push_back(shape());
        if (Int(rng, 0, 3) == 0) in.b.push_back(in.a[0]);  // the same ring in both groups
        if (Int(rng, 0, 3) == 0) in.a.push_back(Path(in.a[0].rbegin(), in.a[0].rend()));  // and walked back
        SnapRoundCounts counts;
        const std::vector<Fragment> frags = SnapRound(in.a, in.b, counts);
        const std::string faults = Faults(in, frags, rng, counts.mendRounds == 0);
        ASSERT_EQ(faults, "") << "case " << k << "\n" << Fixture(in);

        cInt x0 = in.a[0][0].X, x1 = x0, y0 = in.a[0][0].Y, y1 = y0;
        for (const Paths* g : {&in.a, &in.b})
            for (const Path& p : *g)
                for (const IntPoint& q : p)
                    x0 = std::min(x0, q.X), x1 = std::max(x1, q.X), y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y);
        const cInt limit = kSeamCoordinateLimit - 1;
        const cInt dx = k % 2 ? limit - x1 : -limit - x0, dy = k % 3 ? limit - y1 : -limit - y0;
        const Input far = Moved(in, dx, dy);
        EXPECT_TRUE(Same(SnapRound(far.a, far.b), Moved(frags, dx, dy))) << "case " << k << " moved\n" << Fixture(in);

        std::vector<Fragment> swapped = SnapRound(in.b, in.a);
        for (Fragment& s : swapped) std::swap(s.wind[0], s.wind[1]);
        EXPECT_TRUE(Same(swapped, frags)) << "case " << k << " swapped\n" << Fixture(in);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SnapRoundRandom,
    ::testing::Values(RandomCase{"SlantedBoxes", {TurnedBox}, 40, 1}, RandomCase{"Stars", {Star}, 40, 2},
                      RandomCase{"Rings", {Ring}, 30, 3}, RandomCase{"Combs", {Comb}, 25, 4},
                      RandomCase{"Slivers", {Sliver}, 60, 5}, RandomCase{"Scribbles", {Scribble}, 40, 6},
                      RandomCase{"Mixed", {TurnedBox, AxisBox, Star, Ring, Comb, Sliver, Scribble}, 60, 7}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Twice the area of each group's rings, weighted by winding, and their length.
Wide TwiceArea(const Paths& rings) {
    Wide s = 0;
    for (const Path& p : rings)
        for (std::size_t i = 0; i < p.size(); ++i)
            s += Wide(p[i].X) * p[(i + 1) % p.size()].Y - Wide(p[i].Y) * p[(i + 1) % p.size()].X;
    return s;
}
double Length(const Paths& rings) {
    double s = 0;
    for (const Path& p : rings)
        for (std::size_t i = 0; i < p.size(); ++i)
            s += std::hypot(double(p[i].X - p[(i + 1) % p.size()].X), double(p[i].Y - p[(i + 1) % p.size()].Y));
    return s;
}

constexpr long long kNearTheInput = -1;   // the input's area, up to the strip a step wide along its edges

struct FixtureCase {
    const char* name;
    Paths a, b;
    long long twiceArea[2];  // of each group's fragments
};
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

Paths Fan(int n) {
    // Edges of many slopes all through (0, 1/2), the corner the pixels of (0, 0) and (0, 1) share.
    Paths r;
    for (int k = 1; k <= n; ++k) r.push_back({{-100, -k * 2 + 1}, {100, k * 2}, {0, 300 + k}});
    return r;
}

class SnapRoundFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(SnapRoundFixture, IsAPlaneGraphWithTheAreaSnappingGives) {
    const FixtureCase& c = GetParam();
    const std::vector<Fragment> frags = SnapRound(c.a, c.b);
    Rng rng(1);
    EXPECT_EQ(Faults({c.a, c.b}, frags, rng), "");
    for (int g = 0; g < 2; ++g) {
        const Paths& rings = g == 0 ? c.a : c.b;
        if (c.twiceArea[g] != kNearTheInput) EXPECT_EQ((long long)TwiceArea(frags, g), c.twiceArea[g]) << "group " << g;
        else EXPECT_LE(std::fabs(double(TwiceArea(frags, g) - TwiceArea(rings))), 2 * Length(rings)) << "group " << g;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SnapRoundFixture,
    ::testing::Values(
        // Narrower than a step along all their length, crossing nothing: they stay as they are.
        FixtureCase{"SliverOfArea623KeepsIt", {{{2985, 219}, {4231, 4749}, {4231, 4750}}}, {}, {1246, 0}},
        FixtureCase{"FlatTriangleKeepsItsArea", {{{15, 1}, {17, 1}, {2, 4}}}, {}, {6, 0}},
        // A's slanted edge passes half a step from B's vertex (3, 3) and B's edge through a
        // corner of A's pixel (3, 2): nothing crosses, nothing moves.
        FixtureCase{"TrianglesMeetingAtAPointStayAsTheyAre", {{{5, 6}, {3, 2}, {6, 3}}}, {{{3, 2}, {3, 3}, {2, 3}}}, {10, 1}},
        // Diagonals crossing at the corner (7/2, 11/2) of four hot pixels: the crossing belongs
        // to (4, 6) only, and the bow tie keeps the triangle below its upper right half.
        FixtureCase{"DiagonalsCrossingAtAPixelCorner", {{{3, 5}, {4, 6}, {4, 5}, {3, 6}}}, {}, {1, 0}},
        // Two edges crossing at (5, 3/2), half a step from B's vertex (5, 1).
        FixtureCase{"CrossingNextToAnEnd",
                    {{{0, 0}, {10, 3}, {10, 8}}, {{0, 3}, {10, 0}, {0, -8}}},
                    {{{5, 1}, {8, -4}, {2, -4}}},
                    {kNearTheInput, kNearTheInput}},
        FixtureCase{"ManyEdgesThroughOnePixel", Fan(30), {}, {kNearTheInput, 0}},
        // Collinear stretches of both groups, run both ways.
        FixtureCase{"OverlapsOfBothGroupsAndDirections",
                    {{{0, 0}, {10, 5}, {10, -1}}, {{8, 4}, {2, 1}, {2, 9}}},
                    {{{4, 2}, {14, 7}, {14, 0}}, {{12, 6}, {6, 3}, {6, 12}}},
                    {kNearTheInput, kNearTheInput}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SnapRound, ALongEdgeBendsOnlyWhereItIsCrossed) {
    // A slanted bar with 300 small boxes along it, crossing it or passing within half a step.
    const Path bar{{0, 0}, {30000, 9001}, {30000, 20000}, {0, 20000}};
    Paths boxes;
    for (int i = 1; i <= 300; ++i) {
        const cInt x = 100 * i, y = (x * 9001 + 15000) / 30000 - 1 + i % 3;
        boxes.push_back({{x, y}, {x + 3, y}, {x + 3, y - 5}, {x, y - 5}});
    }
    const std::vector<Fragment> frags = SnapRound({bar}, boxes);
    Rng rng(2);
    ASSERT_EQ(Faults({{bar}, boxes}, frags, rng), "");
    // The bar's lower edge bends at every crossing; elsewhere it has only points of the boxes
    // that a bent stretch runs exactly through.
    std::vector<IntPoint> crossings, corners;
    for (const Path& b : boxes)
        for (std::size_t k = 0; k < b.size(); ++k) {
            const IntPoint &c = b[k], &d = b[(k + 1) % b.size()];
            corners.push_back(c);
            if (!(Orient(bar[0], bar[1], c) * Orient(bar[0], bar[1], d) < 0 && Orient(c, d, bar[0]) * Orient(c, d, bar[1]) < 0))
                continue;
            // An upright box side at x = c.X crosses the bar at y = 9001 c.X / 30000, a level one
            // at y = c.Y where x = 30000 c.Y / 9001; rounded to the nearest grid point.
            if (c.X == d.X) crossings.push_back({c.X, (c.X * 9001 + 15000) / 30000});
            else crossings.push_back({(c.Y * 30000 * 2 + 9001) / (2 * 9001), c.Y});
        }
    EXPECT_GT(crossings.size(), 100u);
    std::vector<IntPoint> lowerEnds;
    for (const Fragment& s : frags) {
        if (s.wind[0] == 0 || s.a.X == s.b.X || !WithinHalfStep(bar[0], bar[1], s.a) || !WithinHalfStep(bar[0], bar[1], s.b)) continue;
        lowerEnds.push_back(s.a), lowerEnds.push_back(s.b);
    }
    for (const IntPoint& c : crossings) EXPECT_TRUE(std::find(lowerEnds.begin(), lowerEnds.end(), c) != lowerEnds.end()) << c.X << "," << c.Y;
    for (const IntPoint& p : lowerEnds)
        EXPECT_TRUE(p == bar[0] || p == bar[1] || std::find(crossings.begin(), crossings.end(), p) != crossings.end() ||
                    std::find(corners.begin(), corners.end(), p) != corners.end())
            << p.X << "," << p.Y;
}

TEST(SnapRound, EdgesAlongTheAxesStayWhereTheyAre) {
    // Boxes sharing edges and corners, one inside another: split only where points lie on them.
    const Paths a{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 0}, {20, 0}, {20, 5}, {10, 5}}, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}};
    const Paths b{{{5, 10}, {15, 10}, {15, 5}, {5, 5}}};
    const std::vector<Fragment> frags = SnapRound(a, b);
    Rng rng(3);
    ASSERT_EQ(Faults({a, b}, frags, rng), "");
    std::vector<Edge> edges = EdgesOf({a, b});
    for (const Fragment& s : frags) {
        EXPECT_TRUE(s.a.X == s.b.X || s.a.Y == s.b.Y);
        EXPECT_TRUE(std::any_of(edges.begin(), edges.end(), [&](const Edge& e) {
            return (s.a == e.a || OnOpenSegment(s.a, e.a, e.b) || s.a == e.b) &&
                   (s.b == e.a || OnOpenSegment(s.b, e.a, e.b) || s.b == e.b) && Orient(e.a, e.b, s.a) == 0 &&
                   Orient(e.a, e.b, s.b) == 0;
        }));
    }
    EXPECT_EQ((long long)TwiceArea(frags, 0), 2 * (100 + 50 - 4));
    EXPECT_EQ((long long)TwiceArea(frags, 1), -2 * 50);
    // The shared edge x = 10 from y = 0 to 5 cancels in group A (walked up and down).
    EXPECT_FALSE(std::any_of(frags.begin(), frags.end(), [](const Fragment& s) {
        return s.a == IntPoint{10, 0} && s.b == IntPoint{10, 5};
    }));
}

TEST(SnapRound, RefusesCoordinatesBeyondTheLimit) {
    const cInt limit = kSeamCoordinateLimit;
    EXPECT_THROW(SnapRound({{{0, 0}, {limit, 0}, {0, 5}}}, {}), std::out_of_range);
    EXPECT_NO_THROW(SnapRound({{{-limit + 1, 0}, {limit - 1, 0}, {0, limit - 1}}}, {}));
}

// A comb turned by 30 degrees: teeth 10 wide and 10 apart, 2,000 long.
Paths TurnedComb(int teeth) {
    std::vector<std::pair<double, double>> local{{0, 0}, {20.0 * (teeth - 1) + 10, 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        local.push_back({20.0 * i + 10, 2000});
        local.push_back({20.0 * i, 2000});
        if (i > 0) {
            local.push_back({20.0 * i, 100});
            local.push_back({20.0 * (i - 1) + 10, 100});
        }
    }
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    Path o;
    for (auto [u, v] : local) o.push_back(At(u * c - v * s, u * s + v * c));
    return {o};
}

// Thin slanted lines of two directions, n of each, every one crossing every other.
Paths SlantedMesh(int n) {
    Paths r;
    const double len = 40.0 * n;
    for (int i = 0; i < n; ++i)
        for (const double t : {0.4, 0.4 + std::numbers::pi / 2}) {
            const double c = std::cos(t), s = std::sin(t), o = 40.0 * i - len / 2;
            Path p;
            for (auto [u, v] : {std::pair{-len / 2 - 20, o}, {len / 2 + 20, o}, {len / 2 + 20, o + 7}, {-len / 2 - 20, o + 7}})
                p.push_back(At(u * c - v * s, u * s + v * c));
            r.push_back(p);
        }
    return r;
}

// Spikes 100 times as long as the circle they stand on is wide: long edges crowd at its rim.
Paths SpikedStar(int points) {
    Path o;
    for (int i = 0; i < points; ++i) {
        const double t = 2 * std::numbers::pi * i / points, r = i % 2 ? 1e4 : 1e6;
        o.push_back(At(r * std::cos(t), r * std::sin(t)));
    }
    return {o};
}

TEST(SnapRound, EveryCrossingOfAMeshOfLongLinesIsFound) {
    // Long edges through cells holding no ends: each of the two directions' two long edges
    // per line crosses each of the other's.
    const Paths mesh = SlantedMesh(14);
    SnapRoundCounts counts;
    const std::vector<Fragment> frags = SnapRound(mesh, {}, counts);
    EXPECT_EQ(counts.crossings, 4u * 14 * 14);
    EXPECT_EQ(counts.mendRounds, 0u);
    Rng rng(4);
    EXPECT_EQ(Faults({mesh, {}}, frags, rng), "");
}

// Time per unit of input plus crossings grows at most three times from the small to the large.
template <class Make>
void ExpectNearLinear(Make make, int small, int large) {
    const Paths s = make(small), l = make(large);
    SnapRoundCounts cs, cl;
    auto timed = [](const Paths& p, SnapRoundCounts& c) {
        return [&p, &c] {
            const double t0 = CpuSeconds();
            SnapRound(p, {}, c);
            return CpuSeconds() - t0;
        };
    };
    const auto [ts, tl] = SmallAndLarge(timed(s, cs), timed(l, cl), [&](double a, double b) {
        return b < 3 * a * double(cl.edges + cl.crossings) / double(cs.edges + cs.crossings) + 0.01;
    });
    EXPECT_LT(tl, 3 * ts * double(cl.edges + cl.crossings) / double(cs.edges + cs.crossings) + 0.01)
        << cs.edges + cs.crossings << " vs " << cl.edges + cl.crossings;
}

TEST(SnapRoundScale, ATurnedCombTakesTimeNearLinearInItsTeeth) { ExpectNearLinear(TurnedComb, 300, 2400); }
TEST(SnapRoundScale, AMeshOfSlantedLinesTakesTimeNearLinearInItsCrossings) { ExpectNearLinear(SlantedMesh, 15, 60); }
TEST(SnapRoundScale, AStarOfLongSpikesTakesTimeNearLinearInItsPoints) { ExpectNearLinear(SpikedStar, 1000, 8000); }

}  // namespace
