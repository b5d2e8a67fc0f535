// Zoom steps and their limits, the zoom stack, scrolling over the fixed range, and the
// mapping between client pixels and world points, on views of every size.
#include "app/LayoutView.h"
#include "app/ViewZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A square drawing area of 100 pixels showing (0, 0)-(1000, 1000).
LayoutView SquareView() {
    // The spans are set before Setup so that its scales come from them: 1000 units over 100 pixels
    // makes one pixel 10 units. Both are equal, matching the square window.
    LayoutView v;
    v.x0 = 0;
    v.y0 = 0;
    v.w = v.h = 1000;
    v.Setup(100, 100);
    return v;
}

// One row of the table: two opposite corners of the band, then the lower left and width expected
// of the view. The height needs no column because the window is square.
struct RectCase {
    const char* name;
    std::int64_t x1, y1, x2, y2;
    std::int64_t x0, y0, w;
    ZoomLimit limit;
};

class ZoomToRectCases : public ::testing::TestWithParam<RectCase> {};

// A band is widened to the window's shape with its lower left kept: 50 by 300 units from (100,
// 100) becomes 300 by 300. The 5 by 5 band gives a view of 10 units and the Maximum warning, but
// is still zoomed to. The last row needs 64-bit arithmetic, since INT32_MAX - INT32_MIN is
// 4294967295.
TEST_P(ZoomToRectCases, GivesTheViewAndWarning) {
    const RectCase& c = GetParam();
    LayoutView v = SquareView();
    ZoomStack stack;
    EXPECT_EQ(ZoomViewToRect(v, stack, c.x1, c.y1, c.x2, c.y2), c.limit);
    EXPECT_EQ(v.x0, c.x0);
    EXPECT_EQ(v.y0, c.y0);
    EXPECT_EQ(v.w, c.w);
    EXPECT_EQ(v.h, c.w);   // the aspect of a square window
    // top is the index of the newest entry, so one zoom leaves it at 0. The entry holds the view
    // from before the zoom, hence the width of 1000.
    ASSERT_EQ(stack.top, 0);
    EXPECT_EQ(stack.entries[0].w, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, ZoomToRectCases,
    ::testing::Values(RectCase{"CornersInAnyOrder", 300, 400, 100, 200, 100, 200, 200, ZoomLimit::None},
                      RectCase{"FiveByFiveIsTheMaximumZoom", 50, 50, 55, 55, 50, 50, 10, ZoomLimit::Maximum},
                      RectCase{"TallBandKeepsItsLowerLeftAndWidens", 100, 100, 150, 400, 100, 100, 300,
                               ZoomLimit::None},
                      RectCase{"NearTheInt32Range", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN,
                               INT32_MIN, 4294967295LL, ZoomLimit::None}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Zoom k starts at x0 = k and moves the view to k + 1 at an unchanged width, so each stored view
// is known by its origin. The stack is full after views 0 to 39; the last zoom stores nothing, and
// the first step back goes from 41 to 39, passing over 40.
TEST(ZoomStack, FortyOneZoomsKeepTheFortyOldestAndZoomOutWalksBack) {
    LayoutView v = SquareView();
    ZoomStack stack;
    std::vector<std::int64_t> origins;
    for (int k = 0; k < 41; ++k) {
        origins.push_back(v.x0);
        ZoomViewToRect(v, stack, k + 1, 0, k + 1001, 1000);
    }
    EXPECT_EQ(stack.top, 39);
    for (int k = 39; k >= 0; --k) {
        EXPECT_EQ(ZoomViewOut(v, stack), ZoomLimit::None);
        EXPECT_EQ(v.x0, origins[std::size_t(k)]) << k;
    }
    EXPECT_TRUE(stack.Empty());
    // An empty stack doubles about the centre (below the minimum-zoom limit).
    v.x0 = 100;
    v.y0 = 200;
    v.w = v.h = 1000;
    EXPECT_EQ(ZoomViewOut(v, stack), ZoomLimit::None);
    // The centre is (600, 700); half of the new width of 2000 taken from it gives -400 and -300.
    EXPECT_EQ(v.x0, -400);
    EXPECT_EQ(v.y0, -300);
    EXPECT_EQ(v.w, 2000);
}

TEST(ZoomInByTwo, KeepsTheCentreAndStopsBelowTwentyUnits) {
    LayoutView v = SquareView();
    ZoomStack stack;
    ASSERT_TRUE(ZoomViewInByTwo(v, stack));
    EXPECT_EQ(v.x0, 250);
    EXPECT_EQ(v.y0, 250);
    EXPECT_EQ(v.w, 500);
    // Width 20 is the last that can be halved. At 10 the call returns false and must leave both
    // the view and the stack as they were, or a refused zoom would cost a step on the way back.
    v.w = v.h = 20;
    EXPECT_TRUE(ZoomViewInByTwo(v, stack));
    EXPECT_EQ(v.w, 10);
    const int top = stack.top;
    EXPECT_FALSE(ZoomViewInByTwo(v, stack));
    EXPECT_EQ(v.w, 10);
    EXPECT_EQ(stack.top, top);
}

// Doubling 150000000 would pass the limit, so the old position is dropped and the widest view is
// centred on the origin: x0 is minus half of 200000000. One unit is thus 10 nm.
TEST(ZoomOut, PastOneMetreGivesTheTwoMetreViewAboutTheOrigin) {
    LayoutView v = SquareView();
    ZoomStack stack;
    v.x0 = 5000;
    v.w = v.h = 150000000;
    EXPECT_EQ(ZoomViewOut(v, stack), ZoomLimit::Minimum);
    EXPECT_EQ(v.w, kWidestView);
    EXPECT_EQ(v.x0, -100000000);
    EXPECT_EQ(v.y0, -100000000);
    // A window twice as high as wide: the height becomes 2 m.
    LayoutView tall;
    tall.w = 1000;
    tall.h = 2000;
    tall.fitPending = false;
    tall.Setup(100, 200);
    tall.w = 60000000;
    tall.h = 120000000;
    EXPECT_EQ(ZoomViewOut(tall, stack), ZoomLimit::Minimum);
    // The longer side gets the limit and the other follows the window's shape, 1 to 2.
    EXPECT_EQ(tall.w, 100000000);
    EXPECT_EQ(tall.h, 200000000);
    EXPECT_EQ(tall.y0, -100000000);
}

TEST(ZoomAll, FitsTheExtentIntoTheWindowAndEmptiesTheStack) {
    LayoutView v = SquareView();
    ZoomStack stack;
    // This puts an entry on the stack, so that finding it empty afterwards means something.
    ZoomViewInByTwo(v, stack);
    ZoomViewAll(v, stack, {0, 0, 100, 400});
    EXPECT_TRUE(stack.Empty());
    // The taller side decides: 100 by 400 in a square window needs 400 both ways.
    EXPECT_EQ(v.w, 400);
    EXPECT_EQ(v.h, 400);
}

TEST(LayoutView, ZeroSizeWindowsAndHugeSpansNeitherHangNorDivideByZero) {
    LayoutView v;
    v.SetToExtent({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    v.Setup(0, 0);
    ZoomStack stack;
    // A hundred doublings or halvings would run far out of 64 bits or down to zero if the spans
    // were not held within limits.
    for (int k = 0; k < 100; ++k) ZoomViewOut(v, stack);
    EXPECT_TRUE(std::isfinite(v.scaleX) && v.scaleX > 0);
    for (int k = 0; k < 100; ++k) ZoomViewInByTwo(v, stack);
    EXPECT_GE(v.w, 1);
    EXPECT_EQ(ZoomViewToRect(v, stack, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN), ZoomLimit::Maximum);
    // One pixel wide and 100000 high is the most extreme shape here: matching it must not push
    // either span past the maximum.
    v.Setup(1, 100000);
    EXPECT_LE(v.w, kMaxViewSpan);
    EXPECT_LE(v.h, kMaxViewSpan);
    std::int32_t x = 0, y = 0;
    v.x0 = INT32_MAX;
    // Far to the right of and above the window both coordinates would leave the 32-bit range, so
    // they are held at its end. A negative pixel y lies upwards, towards larger world y.
    v.ScreenToWorld(1000000, -1000000, x, y);
    EXPECT_EQ(x, INT32_MAX);
    EXPECT_EQ(y, INT32_MAX);
}

TEST(LayoutView, ThePixelAtTheRulersCornerIsTheTopLeftOfTheView) {
    LayoutView v;
    v.rulers = true;
    v.x0 = 1000;
    v.y0 = 2000;
    v.w = 300;
    v.h = 300;
    v.Setup(320, 170);
    std::int32_t x = 0, y = 0;
    v.ScreenToWorld(20, 20, x, y);
    EXPECT_EQ(x, 1000);
    // World y grows upwards while pixel y grows downwards. The lowest row is 169, so row 20 is 149
    // rows above it, which is 170 - 21.
    EXPECT_EQ(y, 2000 + std::int64_t(std::trunc((170 - 21) / v.scaleY + 0.5)));
    // Columns run from 0 to 319, so 320 is the first one outside.
    EXPECT_TRUE(v.IsOutside({320, 10}));
    EXPECT_FALSE(v.IsOutside({319, 169}));
    EXPECT_TRUE(v.IsOutside({-1, 10}));
}

TEST(SnapPoint, NearestMultipleHalvesAwayFromZero) {
    struct Case {
        std::int32_t step, v, snapped;
    } cases[] = {{1, 7, 7}, {10, 14, 10}, {10, 15, 20}, {10, -15, -20}, {10, -14, -10}, {3, 4, 3},
                 {3, -5, -6}, {100, INT32_MAX, 2147483600}, {100, INT32_MIN, -2147483600}};
    // A tie goes away from zero on both sides: 15 / 10 is 1.5 and gives 20, -15 gives -20. At the
    // ends of the 32-bit range the nearest multiple of 100 lies inwards, so the result still fits.
    for (const Case& c : cases) {
        std::int32_t x = c.v, y = c.v;
        SnapPoint(c.step, x, y);
        EXPECT_EQ(x, c.snapped) << c.step << " " << c.v;
        EXPECT_EQ(y, c.snapped);
    }
}

TEST(Scrolling, StopsAtTheEdgesOfTheRange) {
    LayoutView v = SquareView();
    v.w = v.h = 1000000;
    EXPECT_EQ(ScrollView(v, false, ScrollCode::Top), 0);
    EXPECT_EQ(v.x0, -100000000);
    EXPECT_EQ(ScrollView(v, false, ScrollCode::Bottom), 1000);
    EXPECT_EQ(v.x0, 100000000 - 1000000);
    EXPECT_EQ(ScrollView(v, false, ScrollCode::LineDown), 1000);
    EXPECT_EQ(v.x0, 100000000 - 1000000);
    // The vertical bar counts from the top, so LineUp raises y0. A line is a tenth of the view,
    // here 100000, but only 50000 are left before the edge.
    v.y0 = 100000000 - 1000000 - 50000;
    EXPECT_EQ(ScrollView(v, true, ScrollCode::LineUp), 0);
    EXPECT_EQ(v.y0, 100000000 - 1000000);
    // A page is nine tenths of the view. The distance from the bottom is 198100000 of 199000000,
    // or 995 whole thousandths, and 1000 - 995 gives 5.
    EXPECT_EQ(ScrollView(v, true, ScrollCode::PageDown), 5);
    EXPECT_EQ(v.y0, 100000000 - 1000000 - 900000);
    // Tracking answers -1 and leaves the view alone; ThumbPosition is the code that moves it.
    EXPECT_EQ(ScrollView(v, true, ScrollCode::ThumbTrack, 3), -1);
    EXPECT_EQ(v.y0, 100000000 - 1000000 - 900000);
}

TEST(Scrolling, ThumbAndLineStepsAndTheBarPositions) {
    LayoutView v = SquareView();
    v.x0 = v.y0 = 0;
    v.w = v.h = 1000;
    const ScrollPositions middle = ScrollBarPositions(v);
    EXPECT_EQ(middle.horizontal, 500);
    EXPECT_EQ(middle.vertical, 500);
    EXPECT_EQ(ScrollView(v, false, ScrollCode::LineDown), 500);
    EXPECT_EQ(v.x0, 100);
    // The view is 99999200 along a travel of 199999000, which is 499.9985 thousandths. The
    // expected 499 shows that the fraction is cut off, not rounded.
    EXPECT_EQ(ScrollView(v, false, ScrollCode::PageUp), 499);
    EXPECT_EQ(v.x0, -800);
    EXPECT_EQ(ScrollView(v, false, ScrollCode::ThumbPosition, 250), 250);
    // The travel is the range less the view's width; a quarter of it puts x0 at -50000250.
    EXPECT_EQ(v.x0, -100000000 + std::int64_t(std::trunc(199999000 * 0.25 + 0.5)));
    EXPECT_EQ(ScrollView(v, true, ScrollCode::ThumbPosition, 0), 0);
    EXPECT_EQ(v.y0, 100000000 - 1000);
    EXPECT_EQ(ScrollBarPositions(v).vertical, 0);
    // A view wider than the range takes the whole range.
    v.w = 300000000;
    EXPECT_EQ(ScrollView(v, false, ScrollCode::LineDown), 0);
    EXPECT_EQ(v.w, 200000000);
    EXPECT_EQ(v.x0, -100000000);
    // An origin beyond the range still has to give a position on the bar, its end.
    v.x0 = INT32_MAX;
    v.w = 10;
    EXPECT_EQ(ScrollBarPositions(v).horizontal, 1000);
}

}  // namespace
