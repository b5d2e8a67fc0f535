/*
 * Feeds small hand-made contours to BuildNativeOutline and checks what comes out, mostly after
 * decoding with WalkNativeOutline. The cases cover implied closing lines, fixed-point rounding,
 * the choice of the start point, runs of control points, cubic conversion and contours that are
 * too short.
 */
#include "glyph/NativeOutline.h"
#include "NativeOutlineWalk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using K = OutlinePointKind;

std::vector<WalkedContour> Walk(const NativeOutline& n) {
    std::vector<WalkedContour> c;
    EXPECT_TRUE(WalkNativeOutline(n.bytes, c));
    return c;
}

TEST(NativeOutline, LinesFormOneRecordAndCloseImplicitly) {
    const NativeOutline n = BuildNativeOutline({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}});
    // A 16-byte contour header with the start point, a 4-byte record header and three points of 8
    // bytes: 44 in all. The line back to the start is not stored.
    ASSERT_EQ(n.bytes.size(), 16u + 4 + 3 * 8);
    EXPECT_EQ(GlyphUInt32(&n.bytes[0]), n.bytes.size());
    EXPECT_EQ(GlyphUInt32(&n.bytes[4]), kContourType);
    const auto c = Walk(n);
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(c[0].records.size(), 1u);
    EXPECT_EQ(c[0].records[0].type, kCurveLine);
    EXPECT_EQ(c[0].records[0].points.size(), 3u);
    EXPECT_EQ(c[0].records[0].points[1].x, 10 << 16);
    EXPECT_EQ(n.xMax, 10);
}

TEST(NativeOutline, FixedPointKeepsFractionsAndSign) {
    const NativeOutline n = BuildNativeOutline({{{-0.5, -1.25}, {3, 0}, {0, 3}}});
    const auto c = Walk(n);
    // -0.5 * 65536 = -32768 and -1.25 * 65536 = -81920. The integer part goes down, not toward
    // zero, giving -1 and -2.
    EXPECT_EQ(c[0].start.x, -32768);
    EXPECT_EQ(c[0].start.y, -81920);
    EXPECT_EQ(FixedIntegerPart(c[0].start.x), -1);
    EXPECT_EQ(FixedIntegerPart(c[0].start.y), -2);
}

// The contour starts on its first point on the curve; consecutive control points share one
// record, the curve passing through their midpoints.
TEST(NativeOutline, QuadraticRunsStartOnTheCurve) {
    const NativeOutline n = BuildNativeOutline({{{0, 0, K::Conic}, {10, 0}, {10, 10, K::Conic}, {0, 10, K::Conic}}});
    const auto c = Walk(n);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].start.x, 10 << 16);
    ASSERT_EQ(c[0].records.size(), 1u);
    EXPECT_EQ(c[0].records[0].type, kCurveQSpline);
    // The start is the second point given. The control points after it follow in order, wrapping
    // round to the first, and the start closes the run: 3 + 1 points.
    ASSERT_EQ(c[0].records[0].points.size(), 4u);
    EXPECT_EQ(c[0].records[0].points.back().x, 10 << 16);  // back at the start
    EXPECT_EQ(c[0].records[0].points.back().y, 0);
}

TEST(NativeOutline, AContourOfControlPointsOnlyStartsBetweenTheLastAndTheFirst) {
    const NativeOutline n = BuildNativeOutline(
        {{{10, 0, K::Conic}, {10, 10, K::Conic}, {-10, 10, K::Conic}, {-10, 0, K::Conic}}});
    const auto c = Walk(n);
    // The midpoint of (-10, 0) and (10, 0).
    EXPECT_EQ(c[0].start.x, 0);
    EXPECT_EQ(c[0].start.y, 0);
    ASSERT_EQ(c[0].records.size(), 1u);
    // Four control points and the return to the start.
    EXPECT_EQ(c[0].records[0].points.size(), 5u);
}

// A cubic quarter circle becomes quadratic pieces that stay on it.
TEST(NativeOutline, CubicPiecesBecomeCloseQuadratics) {
    // The distance of the control points from the axes that makes a cubic follow a quarter circle
    // of radius 1000.
    const double k = 0.5522847498 * 1000;
    const NativeOutline n = BuildNativeOutline(
        {{{0, 0}, {1000, 0}, {1000, k, K::Cubic}, {k, 1000, K::Cubic}, {0, 1000}}});
    const auto c = Walk(n);
    ASSERT_EQ(c.size(), 1u);
    // One line and at least two curve pieces. A single quadratic would be about 23.3 pixels off;
    // divided by the tolerance of 0.25 that is about 93, whose cube root rounds up to 5 pieces.
    ASSERT_GE(c[0].records.size(), 3u);
    EXPECT_EQ(c[0].records[0].type, kCurveLine);
    double worst = 0;
    const auto flat = FlattenNativeOutline(c);
    for (const FlatPoint& p : flat[0]) {
        if (p.x <= 0.5 || p.y <= 0.5) continue;  // the straight sides
        worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - 1000));
    }
    EXPECT_LT(worst, 0.5);  // the cubic itself is within 0.27 of the circle
    for (std::size_t i = 1; i < c[0].records.size(); ++i) EXPECT_EQ(c[0].records[i].type, kCurveQSpline);
}

TEST(NativeOutline, ContoursOfFewerThanTwoPointsAreLeftOut) {
    // One contour has a single point and the other none; neither leaves even a header behind.
    EXPECT_TRUE(BuildNativeOutline({{{1, 1}}, {}}).bytes.empty());
}

}  // namespace
