#include "boolean/OutlineSeams.h"
#include "OutlineGeometry.h"
#include "common/Wide.h"
#include "common/tests/CpuClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

Path Square(long x0, long y0, long x1, long y1, bool clockwise) {
    Path p{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (clockwise) std::reverse(p.begin(), p.end());
    return p;
}

double JoinedArea(const Path& joined) { return std::fabs(SignedArea(joined)); }

// Every point of the joined outline is a point of some ring or lies on a ring's edge.
bool OnSomeRing(const IntPoint& q, const std::vector<const Path*>& rings) {
    for (const Path* r : rings)
        for (std::size_t i = 0; i < r->size(); ++i) {
            const IntPoint& a = (*r)[i];
            const IntPoint& b = (*r)[(i + 1) % r->size()];
            const Wide cross = Wide(b.X - a.X) * (q.Y - a.Y) - Wide(b.Y - a.Y) * (q.X - a.X);
            if (cross == 0 && std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) &&
                std::min(a.Y, b.Y) <= q.Y && q.Y <= std::max(a.Y, b.Y))
                return true;
        }
    return false;
}

TEST(JoinHoles, WithoutHolesTheOuterStaysAsItIs) {
    const Path outer = Square(0, 0, 10, 10, false);
    EXPECT_EQ(JoinHoles(outer, {}), outer);
}

// Holes side by side, one above another (joined through the lower one), and one whose seam
// lands on the outer edge between its points.
TEST(JoinHoles, SeamsRunDownToTheNearestBoundaryAndAddNoArea) {
    const Path outer = Square(0, 0, 100, 100, false);
    const Path low = Square(10, 10, 30, 30, true);
    const Path high = Square(15, 50, 25, 60, true);  // straight above `low`
    const Path side = Square(60, 20, 80, 40, true);
    const std::vector<const Path*> holes{&high, &low, &side};
    const Path joined = JoinHoles(outer, holes);

    EXPECT_EQ(joined.size(), 4u + 3 * 4u + 3 * 3u);  // each hole: its points, the seam's three
    EXPECT_DOUBLE_EQ(JoinedArea(joined), 10000.0 - 400 - 100 - 400);
    for (auto [x, y, covered] : {std::tuple{20.5, 20.5, false}, {20.5, 55.5, false}, {70.5, 30.5, false},
                                 {20.5, 40.5, true}, {5.5, 5.5, true}, {90.5, 90.5, true}})
        EXPECT_EQ(InsideEvenOdd(joined, x, y), covered) << x << ", " << y;
    std::vector<const Path*> rings{&outer, &low, &high, &side};
    for (const IntPoint& q : joined) EXPECT_TRUE(OnSomeRing(q, rings)) << q.X << ", " << q.Y;
    // The seam of `high` lands on `low`'s top edge, not on the outer boundary.
    EXPECT_NE(std::find(joined.begin(), joined.end(), IntPoint(15, 30)), joined.end());
}

TEST(JoinHoles, AHoleOverASlantedEdgeJoinsAtAnEndOfThatEdge) {
    const Path outer{{0, 0}, {100, 3}, {100, 100}, {0, 100}};
    const Path hole = Square(41, 40, 50, 50, true);
    const Path joined = JoinHoles(outer, {&hole});
    EXPECT_DOUBLE_EQ(JoinedArea(joined), std::fabs(SignedArea(outer)) - 90);
    const std::vector<const Path*> rings{&outer, &hole};
    for (const IntPoint& q : joined) EXPECT_TRUE(OnSomeRing(q, rings));
    EXPECT_FALSE(InsideEvenOdd(joined, 45.5, 45.5));
    EXPECT_TRUE(InsideEvenOdd(joined, 45.5, 30.5));
}

// A hole touching the outer boundary, and two holes touching each other at their lowest
// point, are joined where they touch.
TEST(JoinHoles, TouchingHolesJoinWhereTheyTouch) {
    const Path outer = Square(0, 0, 100, 100, false);
    const Path diamond{{50, 0}, {47, 3}, {50, 6}, {53, 3}};  // on the outer's bottom edge
    const Path h1{{20, 20}, {25, 30}, {30, 25}};
    const Path h2{{20, 20}, {12, 24}, {16, 30}};
    const Path joined = JoinHoles(outer, {&diamond, &h1, &h2});
    EXPECT_DOUBLE_EQ(JoinedArea(joined), 10000.0 - 18 - 37.5 - 32);
    for (auto [x, y] : {std::pair{50.0, 3.0}, {25.0, 25.0}, {16.0, 26.0}}) EXPECT_FALSE(InsideEvenOdd(joined, x, y));
    EXPECT_TRUE(InsideEvenOdd(joined, 20.0, 40.5));
    // The diamond adds its own four points and its touching point once more.
    EXPECT_EQ(std::count(joined.begin(), joined.end(), IntPoint(50, 0)), 2);
    const std::vector<const Path*> rings{&outer, &diamond, &h1, &h2};
    for (const IntPoint& q : joined) EXPECT_TRUE(OnSomeRing(q, rings));
}

// Many holes in rows and columns: the result visits every hole once.
TEST(JoinHoles, AGridOfHolesBecomesOneOutline) {
    const Path outer = Square(0, 0, 1000, 1000, false);
    std::vector<Path> holes;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) holes.push_back(Square(10 + 30 * i, 10 + 30 * j, 30 + 30 * i, 25 + 30 * j, true));
    std::vector<const Path*> refs;
    for (const Path& h : holes) refs.push_back(&h);
    const Path joined = JoinHoles(outer, refs);
    // A hole of the bottom row is joined inside the outer edge (its points, the seam's three);
    // every other one at the corner of the hole below it (its points, the seam's two).
    EXPECT_EQ(joined.size(), 4u + 30 * 7u + 870 * 6u);
    std::vector<const Path*> rings{&outer};
    rings.insert(rings.end(), refs.begin(), refs.end());
    for (std::size_t i = 0; i < joined.size(); i += 97) EXPECT_TRUE(OnSomeRing(joined[i], rings));
    EXPECT_DOUBLE_EQ(JoinedArea(joined), 1e6 - 900 * 20 * 15);
    EXPECT_FALSE(InsideEvenOdd(joined, 20.5, 20.5));
    EXPECT_TRUE(InsideEvenOdd(joined, 35.5, 20.5));
}

// The seams of a column of holes stand at one x: checking them for crossings pair by pair
// cost time quadratic in the column (a mesh of 600 x 600 holes: 1.4 s of 6).
TEST(JoinHoles, AColumnOfHolesJoinsInTimeLinearInTheHoles) {
    auto run = [](int n) {
        const Path outer = Square(0, 0, 100, 30L * n + 20, false);
        std::vector<Path> holes;
        for (int k = 0; k < n; ++k) holes.push_back(Square(10, 10 + 30L * k, 30, 25 + 30L * k, true));
        std::vector<const Path*> refs;
        for (const Path& h : holes) refs.push_back(&h);
        const double start = CpuSeconds();
        const Path joined = JoinHoles(outer, refs);
        const double seconds = CpuSeconds() - start;
        EXPECT_EQ(joined.size(), 4u + 7u + (n - 1) * 6u) << n;
        EXPECT_DOUBLE_EQ(JoinedArea(joined), 100.0 * (30.0 * n + 20) - n * 20.0 * 15) << n;
        return seconds;
    };
    const auto [small, large] = SmallAndLarge([&] { return run(4000); }, [&] { return run(32000); },
                                              [](double s, double l) { return l < 20 * s + 0.02; });
    EXPECT_LT(large, 20 * small + 0.02) << "4,000 holes " << small << " s, 32,000 holes " << large << " s";
}

}  // namespace
