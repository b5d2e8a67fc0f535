/*
 * Checks the pixel arithmetic for lines, ellipses and clipping by unfolding compact runs and rows
 * into single pixels and comparing them with worked lists, counts or a slower reference. The
 * limiting boxes given to LineRuns and EllipseRows include all four edges, whereas an ellipse's
 * own rectangle leaves out its right and bottom. Some tests pair coordinates of two billion with a
 * small box, so the output has to follow the visible part and not the full length of the shape.
 */
#include "surface/SurfaceRaster.h"
#include "surface/SurfaceTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace {

using namespace gdi;
using namespace gdi::raster;
using Pixel = std::pair<std::int64_t, std::int64_t>;

// Both ends of a run are inclusive, so a run with equal ends is one pixel. Pixels come out in run
// order, and repeats are kept so that a pixel drawn twice still spoils a comparison. Runs in a
// dash gap are included unless onOnly is set.
std::vector<Pixel> Pixels(const std::vector<raster::Run>& runs, bool onOnly = false) {
    std::vector<Pixel> out;
    for (const raster::Run& r : runs)
        if (r.on || !onOnly)
            for (std::int64_t y = r.y0; y <= r.y1; ++y)
                for (std::int64_t x = r.x0; x <= r.x1; ++x) out.push_back({x, y});
    return out;
}

// The null pattern gives a solid line, and the phase is thrown away afterwards. The default box is
// wide enough to leave the small test coordinates uncut; callers with far ends must pass their
// own.
std::vector<Pixel> Line(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                        Box box = {-1000, -1000, 1000, 1000}) {
    std::vector<raster::Run> runs;
    std::int64_t phase = 0;
    LineRuns(ax, ay, bx, by, box, nullptr, phase, runs);
    return Pixels(runs);
}

TEST(LineRuns, LeavesOutTheEndPixel) {
    EXPECT_EQ(Line(1, 1, 5, 1), (std::vector<Pixel>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    // Drawn upward from y = 5, the line loses its end (2,2). The list still ascends because
    // Pixels() unfolds a run from y0 to y1.
    EXPECT_EQ(Line(2, 5, 2, 2), (std::vector<Pixel>{{2, 3}, {2, 4}, {2, 5}}));
    EXPECT_EQ(Line(0, 0, 3, 3), (std::vector<Pixel>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_TRUE(Line(4, 4, 4, 4).empty());
}

TEST(LineRuns, StepsOnePixelAlongTheLongerAxis) {
    const std::vector<Pixel> p = Line(0, 0, 10, -4);
    ASSERT_EQ(p.size(), 10u);
    std::set<std::int64_t> xs;
    for (size_t i = 0; i < p.size(); ++i) {
        xs.insert(p[i].first);
        if (i) {
            EXPECT_LE(std::llabs(p[i].second - p[i - 1].second), 1);
        }
    }
    // Ten pixels with ten distinct x values rule out a column that is drawn twice.
    EXPECT_EQ(xs.size(), 10u);
    EXPECT_EQ(p.front(), (Pixel{0, 0}));
}

// A line cut to a box must draw exactly the pixels of the whole line that lie in the box.
TEST(LineRuns, ClippedLineKeepsThePixelsOfTheWholeLine) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-60, 60);
    const Box small{-10, -7, 12, 9};
    // End points stay within 60 of the origin, so the default box never cuts the reference line.
    // Clipping must keep the stepping of the whole line; restarting it at the box edge could shift
    // a sloped line by a pixel. Both lists are sorted because pixel order is not part of the rule.
    for (int n = 0; n < 2000; ++n) {
        const int ax = coord(random), ay = coord(random), bx = coord(random), by = coord(random);
        std::vector<Pixel> expected;
        for (const Pixel& p : Line(ax, ay, bx, by))
            if (p.first >= small.left && p.first <= small.right && p.second >= small.top &&
                p.second <= small.bottom)
                expected.push_back(p);
        std::vector<Pixel> clipped = Line(ax, ay, bx, by, small);
        std::sort(expected.begin(), expected.end());
        std::sort(clipped.begin(), clipped.end());
        ASSERT_EQ(clipped, expected) << ax << "," << ay << " -> " << bx << "," << by;
    }
}

TEST(LineRuns, FarEndsCostOnlyTheVisiblePixels) {
    // The ends lie 4,000,000,000 apart, more than 32 bits hold, and the product of two such
    // distances, 1.6e19, exceeds a signed 64-bit integer as well.
    const std::int64_t far = 2'000'000'000;
    EXPECT_EQ(Line(-far, 5, far, 5, {0, 0, 99, 99}).size(), 100u);
    // The line is y = x + 3, so within 0..9 x runs from 0 to 6: seven pixels, the first at (0,3).
    const std::vector<Pixel> diagonal = Line(-far, -far + 3, far, far + 3, {0, 0, 9, 9});
    EXPECT_EQ(diagonal.size(), 7u);
    EXPECT_EQ(diagonal.front(), (Pixel{0, 3}));
    EXPECT_TRUE(Line(-far, -far, far, -far + 1, {0, 0, 9, 9}).empty());
}

TEST(LineRuns, DashPatternRunsOnAcrossSegments) {
    std::vector<raster::Run> runs;
    std::int64_t phase = 0;
    const Box box{0, 0, 100, 100};
    // The dot pattern is three on, three off. The first segment uses phases 0 to 3, lighting x =
    // 0..2. The second takes phases 4 to 11, so its first two pixels are off and phases 6 to 8
    // light y = 2..4. Resetting the phase at the corner would light (4,0) instead. Gaps are
    // emitted as runs too, hence 12 pixels in total.
    LineRuns(0, 0, 4, 0, box, PatternOf(PS_DOT), phase, runs);
    LineRuns(4, 0, 4, 8, box, PatternOf(PS_DOT), phase, runs);
    EXPECT_EQ(phase, 12);
    const std::vector<Pixel> on = Pixels(runs, true);
    EXPECT_EQ(on, (std::vector<Pixel>{{0, 0}, {1, 0}, {2, 0}, {4, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(Pixels(runs).size(), 12u);
}

TEST(LineRuns, DashLengthsOfTheStyledPens) {
    // Counts lit steps among the first 24; for dots that is four periods of three, or 12. The
    // style must have a pattern, since the pointer is dereferenced and solid styles give null.
    auto onCount = [](int style) {
        int on = 0;
        for (int i = 0; i < 24; ++i) on += PatternOn(*PatternOf(style), i);
        return on;
    };
    EXPECT_EQ(onCount(PS_DASH), 18);
    EXPECT_EQ(onCount(PS_DOT), 12);
    EXPECT_EQ(onCount(PS_DASHDOT), 12);
    EXPECT_EQ(onCount(PS_DASHDOTDOT), 15);
    EXPECT_EQ(PatternOf(PS_SOLID), nullptr);
    EXPECT_EQ(PatternOf(PS_INSIDEFRAME), nullptr);
}

// The outline is whatever is in all but not in inner.
struct EllipseShape {
    std::set<Pixel> all, inner;
};

EllipseShape Shape(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, int pen,
                   Box limit = {-100, -100, 100, 100}) {
    std::vector<EllipseRow> rows;
    EllipseRows(l, t, r, b, pen, limit, rows);
    EllipseShape s;
    for (const EllipseRow& row : rows) {
        for (std::int64_t x = row.outerLeft; x <= row.outerRight; ++x) s.all.insert({x, row.y});
        // Row ends are inclusive, so a row adds no interior only when innerLeft is greater than
        // innerRight.
        for (std::int64_t x = row.innerLeft; x <= row.innerRight; ++x) s.inner.insert({x, row.y});
    }
    return s;
}

TEST(EllipseRows, StayInsideTheExclusiveBox) {
    for (auto [w, h] : {std::pair{10, 6}, {7, 7}, {2, 30}, {1, 1}, {40, 3}}) {
        const EllipseShape s = Shape(3, 4, 3 + w, 4 + h, 1);
        // Starting values lie far outside the shapes, so an ellipse that yields no pixels fails
        // the checks below.
        std::int64_t minX = 999, maxX = -999, minY = 999, maxY = -999;
        for (auto [x, y] : s.all) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        EXPECT_EQ(minX, 3) << w << "x" << h;
        EXPECT_EQ(maxX, 3 + w - 1) << w << "x" << h;
        EXPECT_EQ(minY, 4) << w << "x" << h;
        EXPECT_EQ(maxY, 4 + h - 1) << w << "x" << h;
    }
}

TEST(EllipseRows, OutlineIsOnePixelRoundAnInteriorThatTouchesNothingOutside) {
    const EllipseShape s = Shape(0, 0, 21, 13, 1);
    // Without this check an empty interior would let the next loop pass without testing anything.
    ASSERT_FALSE(s.inner.empty());
    for (auto [x, y] : s.inner) {
        EXPECT_TRUE(s.all.count({x, y}));
        // The four direct neighbours of an interior pixel must belong to the ellipse, so the
        // outline has no gap except across a diagonal.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            EXPECT_TRUE(s.all.count({x + dx, y + dy})) << x << "," << y;
    }
    // Every outline pixel borders the outside.
    for (const Pixel& p : s.all) {
        if (s.inner.count(p)) continue;
        bool border = false;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            border |= !s.all.count({p.first + dx, p.second + dy});
        EXPECT_TRUE(border) << p.first << "," << p.second;
    }
    // Symmetric about both axes of the box.
    for (auto [x, y] : s.all) EXPECT_TRUE(s.all.count({20 - x, 12 - y}));
}

TEST(EllipseRows, WithoutOutlineAllIsInterior) {
    const EllipseShape s = Shape(0, 0, 9, 9, 0);
    EXPECT_EQ(s.all, s.inner);
}

TEST(EllipseRows, HugeEllipseCostsOnlyTheRowsOfTheLimit) {
    std::vector<EllipseRow> rows;
    const std::int64_t far = 2'000'000'000;
    EllipseRows(-far, -far, far, far, 1, {0, 0, 49, 29}, rows);
    // The limit lies deep inside the ellipse, so its 30 rows are interior from edge to edge, and
    // both spans are cut to 0..49.
    ASSERT_EQ(rows.size(), 30u);
    for (const EllipseRow& r : rows) {
        EXPECT_EQ(r.outerLeft, 0);
        EXPECT_EQ(r.outerRight, 49);
        EXPECT_EQ(r.innerLeft, 0);
        EXPECT_EQ(r.innerRight, 49);
    }
}

// Counts the edges to the right of the point, +1 where y increases along the edge and -1 where it
// decreases. The half-open test on y counts a vertex shared by two edges once and skips horizontal
// edges. The last point joins back to the first, and an empty polygon gives 0.
int Winding(const std::vector<PointF>& poly, double x, double y) {
    int w = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const PointF a = poly[i], b = poly[(i + 1) % poly.size()];
        const double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        if (a.y <= y && b.y > y && cross > 0) ++w;
        if (a.y > y && b.y <= y && cross < 0) --w;
    }
    return w;
}

TEST(ClipPolygon, KeepsTheWindingOfEveryPointInside) {
    // A star and a doubly wound square: winding numbers 0, 1 and 2 all occur.
    const std::vector<std::vector<PointF>> shapes = {
        {{50, -40}, {80, 140}, {-60, 20}, {160, 20}, {20, 140}},
        {{-30, -30}, {90, -30}, {90, 90}, {-30, 90}, {-30, -30}, {90, -30}, {90, 90}, {-30, 90}},
    };
    for (const auto& shape : shapes) {
        const std::vector<PointF> cut = ClipPolygon(shape, 0, 0, 60, 50);
        // Samples sit at half coordinates, away from the box edges, where clipping may add edges
        // that run along the border.
        for (double y = 0.5; y < 50; y += 1)
            for (double x = 0.5; x < 60; x += 1)
                ASSERT_EQ(Winding(cut, x, y), Winding(shape, x, y)) << x << "," << y;
    }
    EXPECT_TRUE(ClipPolygon({{100, 100}, {120, 100}, {110, 120}}, 0, 0, 60, 50).empty());
}

TEST(ClipSegment, CutsToTheBox) {
    // The end points are cut in place: x goes from -10 to 0 and from 30 to 20. The second segment
    // lies wholly at y = -5, outside the box, so the call returns false.
    PointF a{-10, 5}, b{30, 5};
    ASSERT_TRUE(ClipSegment(a, b, 0, 0, 20, 10));
    EXPECT_DOUBLE_EQ(a.x, 0);
    EXPECT_DOUBLE_EQ(b.x, 20);
    PointF c{-10, -5}, d{30, -5};
    EXPECT_FALSE(ClipSegment(c, d, 0, 0, 20, 10));
}

}  // namespace
