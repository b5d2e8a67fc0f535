/*
 * Pins down the box arithmetic where it is easiest to get wrong: empty and inverted boxes,
 * touching borders, and coordinates at the ends of their range. Boxes are written as low x, low y,
 * high x, high y, and a default box is empty. Areas are compared as Wide, since they can exceed 64
 * bits.
 */
#include "common/Box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

TEST(Box, StartsEmptyAndTakesItsFirstPointWhole) {
    Box32 b;
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Area(), 0);
    b.Add(-5, 7);
    EXPECT_FALSE(b.Empty());
    EXPECT_EQ(b, (Box32{-5, 7, -5, 7}));
    b.Add(3, -2);
    EXPECT_EQ(b, (Box32{-5, -2, 3, 7}));
}

TEST(Box, AddingAnEmptyBoxChangesNothing) {
    Box32 b{0, 0, 10, 10};
    b.Add(Box32{});
    EXPECT_EQ(b, (Box32{0, 0, 10, 10}));
    Box32 e;
    e.Add(Box32{2, 3, 4, 5});
    EXPECT_EQ(e, (Box32{2, 3, 4, 5}));
}

// An extent stored in a file may be inverted; the two unions keep what it says in two ways.
TEST(Box, JoinTakesSidesAndAddCornersTakesPointsOfAnInvertedBox) {
    const Box32 inverted{10, 20, 0, 5};
    Box32 joined;
    joined.Join(inverted);
    EXPECT_EQ(joined, inverted);
    // Join works side by side: the lows are min(10, 4) and min(20, 4), the highs max(0, 6) and
    // max(5, 6), so nothing of the inverted box remains.
    joined.Join(Box32{4, 4, 6, 6});
    EXPECT_EQ(joined, (Box32{4, 4, 6, 6}));
    Box32 cornered;
    cornered.AddCorners(inverted);
    EXPECT_EQ(cornered, (Box32{0, 5, 10, 20}));
    Box32 added;
    added.Add(inverted);
    // Add takes an inverted box for an empty one and skips it.
    EXPECT_TRUE(added.Empty());
}

TEST(Box, SpanningOrdersItsCorners) { EXPECT_EQ(Box32::Spanning(10, -3, -4, 8), (Box32{-4, -3, 10, 8})); }

TEST(Box, AreaOfTheWholeCoordinateRangeIsExact) {
    const Box32 whole{Min32, Min32, Max32, Max32};
    // Widened before the subtraction, which would overflow in 32 bits. The side is 2^32 - 1, and
    // its square no longer fits int64.
    const Wide side = Wide(Max32) - Min32;
    EXPECT_EQ(whole.Area(), side * side);
    // The width is 2^63, one more than int64 can hold.
    const Box64 wide{-(std::int64_t(1) << 62), 0, std::int64_t(1) << 62, 3};
    EXPECT_EQ(wide.Area(), (Wide(1) << 63) * 3);
}

// `touches` is checked both ways round, `contains` just for b within a.
struct TouchCase {
    const char* name;
    Box32 a, b;
    bool touches, contains;
};
class BoxPair : public ::testing::TestWithParam<TouchCase> {};

TEST_P(BoxPair, TouchesAndContainsAreClosed) {
    const TouchCase& c = GetParam();
    EXPECT_EQ(c.a.Touches(c.b), c.touches);
    EXPECT_EQ(c.b.Touches(c.a), c.touches);
    EXPECT_EQ(c.a.Contains(c.b), c.contains);
}

// "Inside" shares two sides with the outer box and still counts as contained. The empty box
// touches nothing, yet is contained.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxPair,
    ::testing::Values(TouchCase{"SharedEdge", {0, 0, 10, 10}, {10, 0, 20, 10}, true, false},
                      TouchCase{"SharedCorner", {0, 0, 10, 10}, {10, 10, 20, 20}, true, false},
                      TouchCase{"Apart", {0, 0, 10, 10}, {11, 0, 20, 10}, false, false},
                      TouchCase{"Inside", {0, 0, 10, 10}, {0, 2, 10, 8}, true, true},
                      TouchCase{"EmptyTouchesNothing", {0, 0, 10, 10}, {}, false, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PointsBox, HoldsEveryPoint) {
    const std::int32_t xy[] = {5, 5, -1, 9, 4, -3};
    EXPECT_EQ(PointsBox(xy, 3), (Box32{-1, -3, 5, 9}));
    EXPECT_TRUE(PointsBox(xy, 0).Empty());
    const std::int64_t far[] = {std::int64_t(1) << 40, 0, 0, -(std::int64_t(1) << 40)};
    EXPECT_EQ(PointsBox(far, 2), (Box64{0, -(std::int64_t(1) << 40), std::int64_t(1) << 40, 0}));
    // Widened, so that sums with the box do not overflow.
    const std::int32_t edge[] = {Max32, Min32};
    // With 32-bit sides, the x0 + 1 below would overflow.
    const Box64 wide = PointsBox<std::int64_t>(edge, 1);
    EXPECT_EQ(wide.x0 + 1, std::int64_t(Max32) + 1);
}

}   // namespace
