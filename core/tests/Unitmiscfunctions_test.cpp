/*
 * Checks integer geometry helpers: rounding, outlines of boxes, segments, circles, rings and arc
 * wires, removal of repeated points, line intersection, polygon offset, matrix decomposition and
 * clipping. Outlines are flat arrays of x, y pairs, so point i sits at 2 * i and 2 * i + 1, and a
 * point count is half the count of integers. Where the starting vertex of a result is left open,
 * vertices are compared as a set; where direction matters, the sign of the enclosed area is
 * tested.
 */
#include "core/Unitmiscfunctions.h"

#include "core/Unitobjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::int32_t>;
constexpr double kPi = 3.14159265358979323846;

// Drops order, direction and repeats, so two outlines compare equal whichever vertex they start
// from. A repeated vertex goes unnoticed here, which is why callers check the point count
// separately.
std::set<std::pair<int, int>> AsSet(const Points& p, int n) {
    std::set<std::pair<int, int>> s;
    for (int i = 0; i < n; ++i) s.insert({p[2 * i], p[2 * i + 1]});
    return s;
}

// Shoelace sum, positive for a counter-clockwise outline with y pointing up. j trails i and starts
// at the last point, so the closing edge is included without repeating the first vertex. The
// factors become double before multiplying, which keeps large coordinates from overflowing int.
double SignedArea(const Points& p, int n) {
    double a = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) a += double(p[2 * j]) * p[2 * i + 1] - double(p[2 * i]) * p[2 * j + 1];
    return a / 2;
}

// header, start, centre, stop, width word
Points ArcRecord(int sx, int sy, int cx, int cy, int ex, int ey, std::uint32_t width, int style, bool clockwise) {
    // The low 28 bits hold the width, the end style starts at bit 28 and bit 31 marks clockwise.
    // Width 100, style 1, clockwise gives 0x90000064.
    const std::uint32_t word = (width & 0x0FFFFFFFu) | (std::uint32_t(style) << 28) | (clockwise ? 0x80000000u : 0);
    return {0x07000008, sx, sy, cx, cy, ex, ey, static_cast<std::int32_t>(word)};
}

TEST(Rounding, HalvesAwayFromZeroAndInsideInt32) {
    EXPECT_EQ(RoundCoord(2.5), 3);
    EXPECT_EQ(RoundCoord(-2.5), -3);
    EXPECT_EQ(RoundCoord(-2.4), -2);
    // Values outside the int32 range are clamped to its limits instead of wrapping.
    EXPECT_EQ(RoundCoord(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(RoundCoord(-1e12), std::numeric_limits<std::int32_t>::min());
}

TEST(Shapes, BoxCornersFollowTheAngle) {
    Points c(8);
    BoxCorners(c.data(), 0, 0, 10, 4, 0);
    // Length 10 runs along the angle and width 4 across it, giving halves of 5 and 2. The angle is
    // in thousandths of a degree, so 90000 below is a quarter turn and takes (-5, 2) to (-2, -5).
    EXPECT_EQ(c, (Points{-5, 2, -5, -2, 5, -2, 5, 2}));
    BoxCorners(c.data(), 0, 0, 10, 4, 90000);
    EXPECT_EQ(c, (Points{-2, -5, 2, -5, 2, 5, -2, 5}));
}

TEST(Shapes, SegmentRectangle) {
    Points c(8);
    // A segment of zero length has no direction to widen across, so it is refused.
    EXPECT_FALSE(SegmentToRectangle(c.data(), 3, 3, 3, 3, 10));
    ASSERT_TRUE(SegmentToRectangle(c.data(), 0, 0, 100, 0, 10));
    EXPECT_EQ(c, (Points{0, 5, 0, -5, 100, -5, 100, 5}));
}

TEST(Shapes, CircleStartsAtAngleZeroCounterClockwise) {
    Points c(8);
    CirclePoints(c.data(), 10, 20, 100, 4);
    EXPECT_EQ(c, (Points{110, 20, 10, 120, -90, 20, 10, -80}));
}

TEST(Shapes, RingJoinsTwoClosedCircles) {
    // The total covers both circles, each with 72 segments plus a closing point that repeats its
    // first one.
    const int n = 2 * (72 + 1);
    Points r(2 * n);
    // Width 200 is split evenly about radius 1000, so the circles have radii 1100 and 900.
    RingPoints(r.data(), 0, 0, 1000, 200, n);
    // outer circle: 73 points, the 73rd equal to the first
    EXPECT_EQ(r[0], 1100);
    EXPECT_EQ(r[2 * 72], r[0]);
    EXPECT_EQ(r[2 * 72 + 1], r[1]);
    // inner circle runs clockwise: its second point lies below the x axis
    EXPECT_EQ(r[2 * 73], 900);
    EXPECT_LT(r[2 * 74 + 1], 0);
    EXPECT_EQ(r[2 * 145], 900);
    // the joined outline covers the ring's area
    const double expected = kPi * (1100.0 * 1100 - 900.0 * 900);
    // A 72-sided polygon covers about 0.13 percent less than its circle, well inside the 1 percent
    // allowed. The two edges joining the circles coincide and cancel in the sum.
    EXPECT_NEAR(std::fabs(SignedArea(r, n)), expected, expected * 0.01);
}

struct ArcCase {
    const char* name;
    int style;
    int before;  // points before repeated ones are removed
};

class ArcWireOutline : public ::testing::TestWithParam<ArcCase> {};

TEST_P(ArcWireOutline, QuarterArcCounts) {
    // a counter-clockwise quarter arc of radius 1000 and width 100, 72 segments per circle
    const Points rec = ArcRecord(1000, 0, 0, 0, 0, 1000, 100, GetParam().style, false);
    // Starts at a value no outline can have, so the check fails if the function does not write the
    // count.
    int count = -1;
    const Points out = ArcWireToPolygon(count, 72, rec.data());
    EXPECT_EQ(count, GetParam().before);  // no repeated points in this outline
    EXPECT_EQ(out.size(), std::size_t(2 * count));
    // The buffer keeps room for at least 16 more points, so a caller can append that many without
    // a reallocation.
    EXPECT_GE(out.capacity(), std::size_t(2 * (count + 16)));
    EXPECT_GT(SignedArea(out, count), 0);  // counter-clockwise
    // the outline covers the quarter annulus, give or take its caps
    const double annulus = kPi / 4 * (1050.0 * 1050 - 950.0 * 950);
    // The annulus is about 157080. Two half discs of radius 50 add about 7854 and two extensions
    // of 50 by 100 add 10000, so both stay below the 10 percent margin.
    EXPECT_NEAR(std::fabs(SignedArea(out, count)), annulus, annulus * 0.1);
}

// A quarter of 72 segments is 18, and with flat ends each side of the outline has 18 + 2 points,
// 40 together. The other two styles add 14 and 4 points for their ends.
INSTANTIATE_TEST_SUITE_P(Ends, ArcWireOutline,
                         ::testing::Values(ArcCase{"Flat", 1, 40}, ArcCase{"Round", 0, 54}, ArcCase{"Extended", 2, 44}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ArcWire, SameRayGivesAFullTurnClockwiseWhenFlagged) {
    // Start and stop lie at different distances but at the same angle, which reads as a whole turn
    // and not as an empty arc. With 36 segments each side has 36 + 2 points.
    const Points rec = ArcRecord(1000, 0, 0, 0, 2000, 0, 100, 1, true);
    int count = 0;
    const Points out = ArcWireToPolygon(count, 36, rec.data());
    EXPECT_EQ(count, 2 * 36 + 4);
    EXPECT_LT(SignedArea(out, count), 0);
}

TEST(ArcWire, NoOutlineForDegenerateArcs) {
    // In turn: start on the centre, stop on the centre, and zero width. None of them leaves a
    // usable radius or band.
    for (const Points& rec : {ArcRecord(0, 0, 0, 0, 10, 10, 5, 0, false), ArcRecord(10, 0, 0, 0, 0, 0, 5, 0, false),
                              ArcRecord(10, 0, 0, 0, 0, 10, 0, 0, false)}) {
        int count = -1;
        EXPECT_TRUE(ArcWireToPolygon(count, 72, rec.data()).empty());
        EXPECT_EQ(count, 0);
    }
}

TEST(ArcWire, HalfWidthBeyondTheRadiusMeetsAtTheCentre) {
    // Half of width 400 is 200, more than the radius of 100, so the inner side would fall past the
    // centre.
    const Points rec = ArcRecord(100, 0, 0, 0, 0, 100, 400, 1, false);
    int count = 0;
    const Points out = ArcWireToPolygon(count, 72, rec.data());
    // every inner point is the centre: one of them stays after repeated points go
    EXPECT_EQ(count, 18 + 2 + 1);
    // The set would hide a repeated centre; it is the count of 21 above that proves a single one
    // is left.
    EXPECT_EQ(AsSet(out, count).count({0, 0}), 1u);
}

TEST(ArcWire, AnglesOfStartAndStop) {
    const Points rec = ArcRecord(0, 10, 0, 0, -10, 0, 1, 0, false);
    EXPECT_DOUBLE_EQ(ArcStartAngle(rec.data()), kPi / 2);
    EXPECT_DOUBLE_EQ(ArcStopAngle(rec.data()), kPi);
    // With both ends on the centre there is no direction, and the angle is defined as 0.
    const Points same = ArcRecord(0, 0, 0, 0, 0, 0, 1, 0, false);
    EXPECT_EQ(ArcStartAngle(same.data()), 0);
    EXPECT_EQ(ArcStopAngle(same.data()), 0);
}

TEST(Duplicates, ClosedAndOpenLists) {
    Points closed = {0, 0, 0, 0, 10, 0, 10, 10, 10, 10, 0, 0};
    // Equal neighbours go, and so does a last point equal to the first. The kept points are moved
    // to the front and the buffer is not shortened, so only the returned count tells how much of
    // it is valid.
    EXPECT_EQ(RemoveDuplicatePoints(closed.data(), 6), 3);
    EXPECT_EQ(Points(closed.begin(), closed.begin() + 6), (Points{0, 0, 10, 0, 10, 10}));
    Points open = {0, 0, 5, 5, 5, 5, 0, 0};
    EXPECT_EQ(RemovePolylineDuplicates(open.data(), 4), 3);  // the last point is never compared with the first
    Points two = {1, 1, 1, 1};
    // A polyline keeps two points even when they are equal, so it still has a segment.
    EXPECT_EQ(RemovePolylineDuplicates(two.data(), 2), 2);
    EXPECT_EQ(RemoveDuplicatePoints(two.data(), 1), 1);
}

TEST(Lines, ExtendSegmentEnd) {
    int x = 10, y = 0;
    ExtendSegmentEnd(x, y, 0, 0, 5);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(15, 0));
    x = 3, y = 4;
    // The end moves away from the other point by the given distance: (3, 4) is 5 long, so 10 more
    // triples it to (9, 12).
    ExtendSegmentEnd(x, y, 0, 0, 10);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(9, 12));
    x = 0, y = 0;
    // Without a direction the end stays where it is.
    ExtendSegmentEnd(x, y, 0, 0, 10);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
}

TEST(Lines, IntersectionCases) {
    // Each line is a point with a direction, and the last two values are the expected crossing.
    // Parallel pairs have none and yield the first line's point.
    struct Case { double x1, y1, dx1, dy1, x2, y2, dx2, dy2; int x, y; };
    const Case cases[] = {
        {5, 0, 0, 1, 0, 3, 1, 0, 5, 3},     // vertical and horizontal
        {5, 0, 0, 1, 7, 0, 0, 1, 5, 0},     // two verticals: the first point
        {0, 0, 1, 1, 4, 0, 0, 1, 4, 4},     // second vertical
        {0, 2, 1, 0, 0, 0, 1, 1, 2, 2},     // first horizontal
        {0, 2, 1, 0, 0, 5, 1, 0, 0, 2},     // two horizontals: the first point
        {0, 0, 1, 1, 0, 3, 1, 0, 3, 3},     // second horizontal
        {0, 0, 1, 1, 0, 10, 1, -1, 5, 5},   // general
        {0, 0, 2, 1, 0, 3, 1, -1, 2, 1},    // general, rounded
    };
    for (const auto& c : cases) {
        int x = 0, y = 0;
        IntersectLines(c.x1, c.y1, c.dx1, c.dy1, c.x2, c.y2, c.dx2, c.dy2, x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.x1 << "," << c.y1 << " " << c.dx1 << "," << c.dy1;
    }
    int x = 0, y = 0;
    // Here a line is a point and a slope: y = x and y = 10 - x cross at (5, 5).
    IntersectSlopeLines(0, 0, 1, 0, 10, -1, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(5, 5));
}

TEST(Lines, PointLineDistance) {
    EXPECT_DOUBLE_EQ(PointLineDistance(0, 5, 0, 3, -2), 7);
    // The arguments are a point on the line, its slope, then the point measured. From (0, 10) the
    // nearest spot on y = x is (5, 5).
    EXPECT_NEAR(PointLineDistance(0, 0, 1, 0, 10), std::hypot(5, 5), 1e-9);
}

TEST(Polygons, EvenOddWithLeftEdgeInside) {
    const Points square = {0, 0, 10, 0, 10, 10, 0, 10};
    EXPECT_TRUE(PointInPolygon(5, 5, square.data(), 4));
    EXPECT_TRUE(PointInPolygon(0, 5, square.data(), 4));
    // The left edge counts as inside and the right one does not, so squares placed side by side do
    // not both claim their common edge.
    EXPECT_FALSE(PointInPolygon(10, 5, square.data(), 4));
    EXPECT_FALSE(PointInPolygon(15, 5, square.data(), 4));
    // a bow tie: the crossing point region counts by the even-odd rule
    const Points ring = {0, 0, 30, 0, 30, 30, 0, 30, 0, 0, 10, 10, 20, 10, 20, 20, 10, 20, 10, 10};
    // The outer and inner squares run the same way, so a winding count would call the middle
    // inside. A ray to the right from (15, 15) crosses two edges, which is outside; from (5, 15)
    // it crosses three.
    EXPECT_FALSE(PointInPolygon(15, 15, ring.data(), 10));
    EXPECT_TRUE(PointInPolygon(5, 15, ring.data(), 10));
}

TEST(Polygons, OffsetDoesNotDependOnOrientation) {
    const Points ccw = {0, 0, 100, 0, 100, 100, 0, 100};
    const Points cw = {0, 0, 0, 100, 100, 100, 100, 0};
    for (const Points& start : {ccw, cw}) {
        // The offset is written over its input, so each call needs a fresh copy.
        Points p = start;
        EXPECT_EQ(OffsetPolygon(p.data(), 4, 10), 4);
        EXPECT_EQ(AsSet(p, 4), AsSet({-10, -10, 110, -10, 110, 110, -10, 110}, 4));
        p = start;
        // A negative distance shrinks the polygon, whichever way its vertices run.
        EXPECT_EQ(OffsetPolygon(p.data(), 4, -10), 4);
        EXPECT_EQ(AsSet(p, 4), AsSet({10, 10, 90, 10, 90, 90, 10, 90}, 4));
    }
}

TEST(Polygons, OffsetDropsRepeatedClosingAndStraightVertices) {
    Points p = {0, 0, 50, 0, 100, 0, 100, 100, 0, 100, 0, 0};
    // The closing point repeats the first and (50, 0) lies on a straight side, so 6 points become
    // 4.
    EXPECT_EQ(OffsetPolygon(p.data(), 6, 10), 4);
    EXPECT_EQ(AsSet(p, 4), AsSet({-10, -10, 110, -10, 110, 110, -10, 110}, 4));
    Points line = {0, 0, 10, 0, 20, 0};
    // Points on one line enclose nothing, so no polygon is left.
    EXPECT_EQ(OffsetPolygon(line.data(), 3, 5), 0);
}

TEST(Matrices, Decomposition) {
    struct Case { double a, b, c, d; double sx, sy, angle; };
    // The angle is that of the image of the x axis, (a, b). When b and c are zero the diagonal is
    // taken as signed scales with angle 0, which is why a half turn shows up as -1, -1.
    const Case cases[] = {
        {0, 1, -1, 0, 1, 1, kPi / 2},        // quarter turn
        {0, -1, 1, 0, 1, 1, -kPi / 2},       // quarter turn back
        {1, 0, 0, -1, 1, -1, 0},             // mirror about the x axis
        {2, 0, 0, 3, 2, 3, 0},               // scales
        {-1, 0, 0, -1, -1, -1, 0},           // half turn reads as negative scales
        {std::sqrt(2.0), std::sqrt(2.0), -std::sqrt(2.0), std::sqrt(2.0), 2, 2, kPi / 4},
    };
    for (const auto& c : cases) {
        double sx, sy, angle, tx, ty;
        DecomposeMatrix(c.a, c.b, c.c, c.d, 7, -8, sx, sy, angle, tx, ty);
        EXPECT_NEAR(sx, c.sx, 1e-12);
        EXPECT_NEAR(sy, c.sy, 1e-12);
        EXPECT_NEAR(angle, c.angle, 1e-12);
        EXPECT_EQ(tx, 7);
        EXPECT_EQ(ty, -8);
    }
}

TEST(Matrices, DecompositionOfAStoredMatrix) {
    const TransformMatrix m{0, 1, -1, 0, 5000, -3};
    double sx, sy, angle, tx, ty;
    DecomposeMatrix(m, sx, sy, angle, tx, ty);
    EXPECT_NEAR(angle, kPi / 2, 1e-12);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(tx, 5000);
    EXPECT_EQ(ty, -3);
}

TEST(Clipping, LiangBarsky) {
    int x1 = -20, y1 = 5, x2 = -10, y2 = 5;
    EXPECT_FALSE(ClipSegment(x1, y1, x2, y2, 0, 0, 10, 10));
    // A rejected segment keeps its end points as they were.
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(-20, 5, -10, 5));
    x1 = -10, y1 = 5, x2 = 20, y2 = 5;
    EXPECT_TRUE(ClipSegment(x1, y1, x2, y2, 0, 0, 10, 10));
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(0, 5, 10, 5));
    x1 = -5, y1 = -5, x2 = 15, y2 = 15;
    EXPECT_TRUE(ClipSegment(x1, y1, x2, y2, 0, 0, 10, 10));
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(0, 0, 10, 10));
    x1 = 2, y1 = 2, x2 = 3, y2 = 3;
    EXPECT_TRUE(ClipSegment(x1, y1, x2, y2, 0, 0, 10, 10));
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(2, 2, 3, 3));
}

TEST(Text, ReplaceChar) {
    std::string s = "a b c";
    // The result matches the length of the text, not the two replacements made.
    EXPECT_EQ(ReplaceChar(s, ' ', '_'), 5);
    EXPECT_EQ(s, "a_b_c");
}

}  // namespace
