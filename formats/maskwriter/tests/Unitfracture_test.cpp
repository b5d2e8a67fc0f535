/*
 * Checks how Fracture splits polygons into rectangles, flashes and free pieces. The parameterized
 * tests build the grid, let Collect gather what is written, and compare its area with the input;
 * the others pin exact rectangles, cleaned point lists and added corner points. BuildGrid comes
 * before each fracturing call, while the point lists can be read straight after construction.
 */
#include "MaskTestSupport.h"
#include "maskwriter/Unitfracture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Keeps every piece as an outline.
class Collect : public FractureTarget {
public:
    std::vector<BoolOutline> pieces;
    int rectangles = 0, flashes = 0, regions = 0;
    std::vector<std::array<int, 4>> rects;
    void FractureRectangle(int x1, int y1, int x2, int y2) override {
        ++rectangles;
        rects.push_back({x1, y1, x2, y2});
        // Each callback also stores its shape as an outline, so that Compare can treat rectangles,
        // flashes and free pieces alike.
        pieces.push_back({{double(x1), double(y1)}, {double(x2), double(y1)}, {double(x2), double(y2)}, {double(x1), double(y2)}});
    }
    void FractureFlash(double x, double y, double length, double width, double angle) override {
        ++flashes;
        // (x, y) is the middle of the starting short side, (ax, ay) the unit direction and (nx,
        // ny) the normal to its left. A flash at (0, 0) with length 10, width 4 and angle 0 gets
        // the corners (0, -2), (10, -2), (10, 2) and (0, 2).
        const double ax = std::cos(angle), ay = std::sin(angle), nx = -ay, ny = ax, h = width / 2;
        pieces.push_back({{x - h * nx, y - h * ny}, {x + length * ax - h * nx, y + length * ay - h * ny},
                          {x + length * ax + h * nx, y + length * ay + h * ny}, {x + h * nx, y + h * ny}});
    }
    void FracturePiece(const std::int32_t* p, int n) override {
        ++regions;
        BoolOutline o;
        // Takes the last point as the closing repeat of the first and leaves it out; OutlineArea
        // closes outlines itself.
        for (int i = 0; i + 1 < n; ++i) o.push_back({double(p[2 * i]), double(p[2 * i + 1])});
        pieces.push_back(o);
    }
};

std::vector<std::int32_t> Ints(std::initializer_list<int> v) { return std::vector<std::int32_t>(v); }

BoolOutline Outline(const std::vector<std::int32_t>& p) {
    BoolOutline o;
    for (std::size_t i = 0; i < p.size(); i += 2) o.push_back({double(p[i]), double(p[i + 1])});
    return o;
}

// Vertices run counterclockwise and are rounded to integers, so the edges are slightly uneven. The
// first point is not repeated at the end.
std::vector<std::int32_t> CirclePolygon(int n, double r) {
    std::vector<std::int32_t> p;
    for (int k = 0; k < n; ++k) {
        p.push_back(std::int32_t(std::lround(r * std::cos(2 * M_PI * k / n))));
        p.push_back(std::int32_t(std::lround(r * std::sin(2 * M_PI * k / n))));
    }
    return p;
}

struct Shape {
    const char* name;
    std::vector<std::int32_t> points;
};

// The holed shapes are single outlines: the outer ring returns to its first point, a bridge leads
// to the hole, and the implied closing edge goes back along the same bridge. In "holed" the hole
// runs the other way round, leaving 40000² - 20000² = 1.2e9 of area.
std::vector<Shape> Shapes() {
    return {
        {"rectangle", Ints({0, 0, 40000, 0, 40000, 20000, 0, 20000})},
        {"L", Ints({0, 0, 30000, 0, 30000, 10000, 10000, 10000, 10000, 40000, 0, 40000})},
        {"diamond45", Ints({0, 20000, 20000, 0, 40000, 20000, 20000, 40000})},
        {"slanted", Ints({0, 0, 50000, 7000, 43000, 31000, 5000, 26000})},
        {"triangle", Ints({0, 0, 60000, 0, 0, 25000})},
        {"holed", Ints({0, 0, 40000, 0, 40000, 40000, 0, 40000, 0, 0, 10000, 10000, 10000, 30000, 30000, 30000,
                        30000, 10000, 10000, 10000})},
        {"slanted hole", Ints({0, 0, 60000, 0, 60000, 60000, 0, 60000, 0, 0, 15000, 20000, 30000, 45000, 45000, 15000, 15000, 20000})},
        {"circle200", CirclePolygon(200, 50000)},
    };
}

class FractureCover : public ::testing::TestWithParam<Shape> {};

}  // namespace

TEST_P(FractureCover, GerberPiecesCoverThePolygonWithoutGaps) {
    const Shape& s = GetParam();
    Fracture f(s.points.data(), int(s.points.size() / 2), 500, 500, true);
    ASSERT_TRUE(f.BuildGrid());
    Collect c;
    f.FractureForGerber(c);
    const Coverage cov = Compare({Outline(s.points)}, c.pieces);
    // Covered area alone would also pass if pieces were far too large, so the spill is limited
    // separately. For the rectangle of 8e8 the tolerance is 8000 square units.
    EXPECT_NEAR(cov.covered / cov.original, 1.0, 1e-5) << s.name;
    // Flashes may reach past acute corners by the overlap that their fit test allows.
    EXPECT_LT(cov.spill, 0.002 * cov.original) << s.name;
}

TEST_P(FractureCover, EmkPiecesCoverThePolygonApproximately) {
    const Shape& s = GetParam();
    Fracture f(s.points.data(), int(s.points.size() / 2), 500, 100, true);
    ASSERT_TRUE(f.BuildGrid());
    Collect c;
    f.FractureForEmk(c);
    // A count of zero means that slanted edges, holes and the circle must all be made of
    // rectangles and flashes, which is why the area limits here are wider than for Gerber.
    EXPECT_EQ(c.regions, 0);
    const Coverage cov = Compare({Outline(s.points)}, c.pieces);
    EXPECT_GT(cov.covered / cov.original, 0.995) << s.name;
    EXPECT_LT(cov.spill, 0.01 * cov.original) << s.name;
}

// GoogleTest accepts only letters, digits and underscores in these names, so "slanted hole"
// becomes "slanted_hole". The names must stay distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(Shapes, FractureCover, ::testing::ValuesIn(Shapes()), [](const auto& testInfo) {
    std::string n = testInfo.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Fracture, ARectangleIsOneRectangle) {
    const auto p = Ints({0, 0, 40000, 0, 40000, 20000, 0, 20000});
    Fracture f(p.data(), 4, 500, 100, true);
    EXPECT_TRUE(f.IsRectilinear());
    ASSERT_TRUE(f.BuildGrid());
    EXPECT_FALSE(f.SlantedFlag());
    Collect c;
    // False does not mean that nothing was written: the rectangle still reaches the collector, as
    // the next check shows.
    EXPECT_FALSE(f.FractureForEmk(c));
    EXPECT_EQ(c.rects, (std::vector<std::array<int, 4>>{{0, 0, 40000, 20000}}));
    EXPECT_EQ(c.flashes, 0);
}

TEST(Fracture, StripsRunTheWayThatNeedsFewerRectangles) {
    // A tall L of three rows: fewer vertical runs (2) than horizontal ones (3).
    const auto tall = Ints({0, 0, 20000, 0, 20000, 10000, 10000, 10000, 10000, 40000, 0, 40000, 0, 20000});
    // The seventh point, (0, 20000), lies on the straight left side. It bends nothing but adds a Y
    // value, so the Y values 0, 10000, 20000 and 40000 make three rows against two columns.
    Fracture f(tall.data(), 7, 500, 100, true);
    ASSERT_TRUE(f.BuildGrid());
    Collect c;
    f.FractureForMann(c);
    EXPECT_EQ(c.rects, (std::vector<std::array<int, 4>>{{0, 0, 10000, 40000}, {10000, 0, 20000, 10000}}));
    // A plus sign: as many runs either way, written row by row.
    const auto plus = Ints({10, 0, 20, 0, 20, 10, 30, 10, 30, 20, 20, 20, 20, 30, 10, 30, 10, 20, 0, 20, 0, 10, 10, 10});
    Fracture g(plus.data(), 12, 1, 0, true);
    ASSERT_TRUE(g.BuildGrid());
    Collect d;
    g.FractureForMann(d);
    EXPECT_EQ(d.rects, (std::vector<std::array<int, 4>>{{10, 0, 20, 10}, {0, 10, 30, 20}, {10, 20, 20, 30}}));
}

TEST(Fracture, RepeatsAreDroppedAndTheOutlineClosed) {
    const auto p = Ints({0, 0, 0, 0, 10, 0, 10, 10, 10, 10, 0, 10});
    Fracture f(p.data(), 6, 1, 0, true);
    // Two of the six points repeat their neighbour and go, and the first is added again at the
    // end, which leaves five.
    EXPECT_EQ(f.Points(), Ints({0, 0, 10, 0, 10, 10, 0, 10, 0, 0}));
    const auto dot = Ints({5, 5, 5, 5, 5, 5});
    Fracture g(dot.data(), 3, 1, 0, true);
    // An outline that shrinks to a single place keeps no points at all, not one closed point, and
    // BuildGrid then refuses it.
    EXPECT_EQ(g.PointCount(), 0);
    EXPECT_FALSE(g.BuildGrid());
    // From a record: the words after the extent.
    std::vector<std::int32_t> rec = {MakeHeader(DPPOLY, 1, 11), 0, 0, 10, 10, 0, 0, 10, 0, 10, 10};
    Fracture h(rec.data(), 1, 0);
    EXPECT_EQ(h.Points(), Ints({0, 0, 10, 0, 10, 10, 0, 0}));
    std::vector<std::int32_t> circle = {MakeHeader(DPCIRCLE, 1, 4), 0, 0, 5};
    // The circle record is not turned into a polygon here; it simply yields no points.
    EXPECT_EQ(Fracture(circle.data(), 1, 0).PointCount(), 0);
}

TEST(Fracture, SharpCornersGetExtraPointsOnTheirSlantedEdges) {
    // A 5-degree spike at (100000, 0): both edges slanted and 100,000 long, more than 40 times
    // the minimum flash of 2,000, so the extra points lie a sixteenth of the edge from the tip.
    const double a = 5 * M_PI / 180;
    const int tipx = 100000, tipy = 0;
    // The half angle of 2.5 degrees puts the base at bx = 95 and by = 4362, with the tip on the X
    // axis and the spike symmetric about it.
    const int bx = int(std::lround(tipx - 100000 * std::cos(a / 2))), by = int(std::lround(100000 * std::sin(a / 2)));
    const auto p = Ints({bx, -by, tipx, tipy, bx, by});
    Fracture f(p.data(), 3, 2000, 100, true);
    f.CutSharpCorners();
    const auto& q = f.Points();
    // The spike at point 1 gets one point before and one after it; the corners at the base
    // (turns of about 92 degrees) get theirs on the slanted edges only.
    ASSERT_GE(q.size(), 2u * 6);
    bool found = false;
    // Searches all points because the position depends on how many the base corners add. Integer
    // division gives 99905 / 16 = 6244 and 4362 / 16 = 272, so the point sought is (93756, -272).
    for (std::size_t i = 0; i + 1 < q.size(); i += 2)
        if (q[i] == tipx - (tipx - bx) / 16 && q[i + 1] == -(by / 16)) found = true;
    EXPECT_TRUE(found);
    // An axis-parallel edge never gets one.
    const auto square = Ints({0, 0, 100000, 0, 100000, 100000, 0, 100000});
    Fracture g(square.data(), 4, 100, 0, true);
    g.CutSharpCorners();
    // Five is the four corners and the closing point, so nothing was added.
    EXPECT_EQ(g.PointCount(), 5);
}

TEST(Fracture, ALongOutlineIsCutIntoGridsOfBoundedSize) {
    // 3,000 distinct X and Y values would make nine million cells.
    const auto p = CirclePolygon(3000, 10000000);
    Fracture f(p.data(), 3000, 500, 500, true);
    ASSERT_TRUE(f.BuildGrid());
    Collect c;
    f.FractureForGerber(c);
    const Coverage cov = Compare({Outline(p)}, c.pieces);
    // Ten times tighter than the limit for the small shapes, so a strip lost between two grids is
    // more likely to show.
    EXPECT_NEAR(cov.covered / cov.original, 1.0, 1e-6);
    EXPECT_LT(cov.spill, 0.002 * cov.original);
}
