/*
 * Checks how the view turns its window in nanometres into pixels and back, and how zooming,
 * scrolling, snapping and partial repaints move or use that window. The tests set the window edges
 * in the view's layout, call one view operation and compare the four edges, or what the fake host
 * recorded, with numbers worked out by hand. Where pixels matter the window goes through FitView
 * first, because that sets the client size and the scale; tests of the edges alone write them
 * directly. y grows upwards in the layout and downwards on the screen, so many expected values are
 * counted from the top edge.
 */
#include "ui/RecordingMessageBoxes.h"
#include "surface/RecordingSurface.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Member order matters: the main window and grid are installed, and the host built, before the
// view that gets the host's address. Destruction runs in reverse, so the view goes while the
// others still exist.
struct ViewFixture : ::testing::Test {
    TestMainWindow main;
    TestGrid grid;
    FakeViewHost host;
    TLayoutView view{&host, nullptr};
    Layout& l = view.layout();

    // Writes the edges and both spans together, since the layout stores them separately and they
    // must agree. The scale and client size stay as they were, so pixel conversions need FitView
    // instead. Edges must fit in int32; a span may reach 4,000,000,000, which only the unsigned
    // type holds.
    void Window(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        l.viewX0 = std::int32_t(x0), l.viewY0 = std::int32_t(y0);
        l.viewX1 = std::int32_t(x1), l.viewY1 = std::int32_t(y1);
        l.viewWidth = std::uint32_t(x1 - x0), l.viewHeight = std::uint32_t(y1 - y0);
    }
    std::vector<std::int64_t> Extent() const {
        return {l.viewX0, l.viewY0, l.viewX1, l.viewY1};
    }
};

}  // namespace

using ViewMapping = ViewFixture;

TEST_F(ViewMapping, WorldToDeviceAndBack) {
    FitView(view, 1001, 1001, 0, 0, 1000000, 1000000);   // 0.001 pixel per nm
    // y is measured down from the top edge: (1,000,000 - 998,500) * 0.001 = 1.5, so both
    // coordinates land on the same halfway case.
    std::int32_t x = 1500, y = 998500;
    l.WorldToDevice(x, y);
    EXPECT_EQ(x, 2);   // 1.5 rounds away from zero
    EXPECT_EQ(y, 2);
    std::int32_t lx, ly;
    // Three pixels below the top edge are 3000 nm, giving 1,000,000 - 3000 = 997,000.
    view.ScreenToLayout(2, 3, lx, ly);
    EXPECT_EQ(lx, 2000);
    EXPECT_EQ(ly, 997000);
    // The test is inclusive at the far edge: 1001 still counts on a client 1001 wide, 1002 does
    // not.
    EXPECT_TRUE(view.IsInClient(1001, 0));
    EXPECT_FALSE(view.IsInClient(-1, 0));
    EXPECT_FALSE(view.IsInClient(0, 1002));
}

TEST_F(ViewMapping, FarPointsSaturateInsteadOfWrapping) {
    FitView(view, 1001, 1001, -500, -500, 500, 500);   // one pixel per nm
    std::int32_t x = 2000000000, y = -2000000000;
    l.WorldToDevice(x, y);
    // 2,000,000,000 + 500 still fits in int32, so this value is exact and not saturated.
    EXPECT_EQ(x, 2000000500);
    std::int32_t a = 2000000000, b = 2000000000;
    // Ten pixels per nm push the results to about 20,000,000,000 either way. x ends at the upper
    // int32 limit and y, flipped, at the lower one.
    l.scaleX = l.scaleY = 10;
    l.WorldToDevice(a, b);
    EXPECT_EQ(a, INT32_MAX);
    EXPECT_EQ(b, INT32_MIN);
}

// One call of SetExtent. The window before it matters only for its width to height ratio, except
// where the request is ignored and that window must remain.
struct ExtentCase {
    const char* name;
    std::int64_t before[4];   // window before, for the aspect
    std::int64_t asked[4];
    std::int64_t expected[4];
};
class SetExtentTable : public ViewFixture, public ::testing::WithParamInterface<ExtentCase> {};
TEST_P(SetExtentTable, WidensToTheAspectAndStaysInsideTheLimits) {
    const ExtentCase& c = GetParam();
    Window(c.before[0], c.before[1], c.before[2], c.before[3]);
    view.SetExtent(c.asked[0], c.asked[1], c.asked[2], c.asked[3]);
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>(c.expected, c.expected + 4)));
}
// A request grows in its short direction until it has the old ratio. The flat case asks for 1000 x
// 10 with a square ratio: the height becomes 1000 about the centre y = 5, giving -495 to 505. A
// window over a limit is shifted, not cut: -2,100,000,000 moves right by 100,000,000 and the width
// stays 200,000,000. An old window without a size counts as square.
INSTANTIATE_TEST_SUITE_P(Cases, SetExtentTable, ::testing::Values(
    ExtentCase{"Square", {0, 0, 100, 100}, {0, 0, 1000, 1000}, {0, 0, 1000, 1000}},
    ExtentCase{"NarrowWidenedAboutCentre", {0, 0, 200, 100}, {0, 0, 100, 100}, {-50, 0, 150, 100}},
    ExtentCase{"FlatWidenedAboutCentre", {0, 0, 100, 100}, {0, 0, 1000, 10}, {0, -495, 1000, 505}},
    ExtentCase{"InvertedIgnored", {0, 0, 100, 100}, {10, 0, 5, 100}, {0, 0, 100, 100}},
    ExtentCase{"EmptyIgnored", {0, 0, 100, 100}, {0, 5, 100, 5}, {0, 0, 100, 100}},
    ExtentCase{"PushedOffTheLeftLimit", {0, 0, 100, 100}, {-2100000000LL, 0, -1900000000, 200000000},
               {-2000000000, 0, -1800000000, 200000000}},
    ExtentCase{"WholeRangeOnAWideClient", {0, 0, 200, 100}, {-2000000000, -2000000000, 2000000000, 2000000000},
               {-2000000000, -1000000000, 2000000000, 1000000000}},
    // Halving a span of 1 nm would leave x0 = x1; the window keeps at least 2 nm.
    ExtentCase{"OneNanometreKeepsAWindow", {0, 0, 100, 100}, {7, 7, 8, 8}, {6, 6, 8, 8}},
    ExtentCase{"NoAspectFromAnEmptyWindow", {0, 0, 0, 0}, {0, 0, 100, 50}, {0, -25, 100, 75}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ViewMapping, RulersFollowTheWindow) {
    Window(0, 0, 100, 100);
    // The request is 800 x 800 and the old window is square, so nothing is widened and the rulers
    // must show exactly these edges.
    view.SetExtent(-300, -200, 500, 600);
    EXPECT_EQ(host.hRuler.MinVal(), -300);
    EXPECT_EQ(host.hRuler.MaxVal(), 500);
    EXPECT_EQ(host.vRuler.MinVal(), -200);
    EXPECT_EQ(host.vRuler.MaxVal(), 600);
}

TEST_F(ViewMapping, FirstPaintOfAnEmptyLayout) {
    view.SetClientSize(401, 201);
    ASSERT_TRUE(view.FitToClient());
    EXPECT_FALSE(view.FirstPaint);
    // -40,000,000 .. 40,000,000, then the top edge follows the client's shape.
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{-40000000, -40000000, 40000000, 0}));
    // 401 pixels make 400 steps over 80,000,000 nm, or 200,000 nm per pixel. The 200 vertical
    // steps then cover 40,000,000 nm, which puts the top edge at 0.
    EXPECT_DOUBLE_EQ(l.scaleX, 400.0 / 80000000);
    EXPECT_EQ(l.twoPixelSize, 400000);
    EXPECT_EQ(l.onePixelSize, 200000);
    // Scroll positions run from 0 to 1000 over the coordinate range. The window is centred in x,
    // hence 500. Its middle lies 20,000,000 nm below zero, 0.5% of the range, and vertical
    // positions count down from the top, hence 505.
    EXPECT_EQ(host.scrollH, 500);
    EXPECT_EQ(host.scrollV, 505);
}

TEST_F(ViewMapping, FirstPaintFitsTheMainSymbol) {
    l.MainSymbol()->AddRectangle(0, 0, 1000000, 500000, 1);
    view.SetClientSize(201, 201);
    view.FitToClient();
    // The client is square and the shape is twice as wide as high, so the height grows from
    // 500,000 to 1,000,000 about y = 250,000.
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{0, -250000, 1000000, 750000}));
}

TEST_F(ViewMapping, TopEdgeKeptInsideTheLimitOnATallClient) {
    // At this width the client's shape would ask for a height of 16,000,000,000 nm, four times the
    // whole range. The stored height must still match the edges after the limit is applied.
    FitView(view, 101, 401, -2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_LE(std::int64_t(l.viewY1), MaxCoord);
    EXPECT_EQ(std::int64_t(l.viewY1) - l.viewY0, std::int64_t(l.viewHeight));
}

// The scale comes from the size less one, so a side of one pixel would give a scale of zero.
// FirstPaint has to stay set, so that the first fit still happens once the client has a real size.
TEST_F(ViewMapping, TinyClientIsNotFitted) {
    for (auto [w, h] : {std::pair{1, 100}, std::pair{100, 1}, std::pair{0, 0}}) {
        view.SetClientSize(w, h);
        EXPECT_FALSE(view.FitToClient());
        EXPECT_TRUE(view.FirstPaint);
    }
    gdi::RecordingSurface s;
    view.SetClientSize(1, 1);
    EXPECT_EQ(view.FormPaint(s), DrawStatus::Done);
    EXPECT_TRUE(s.CallsOf(gdi::SurfaceOp::SetPixel).empty());
}

TEST_F(ViewMapping, ClickZoomHalvesAboutTheClickedPoint) {
    FitView(view, 1001, 1001, 0, 0, 1000000, 1000000);
    std::int32_t bx, by;
    view.ScreenToLayout(200, 300, bx, by);
    // A rectangle without area is a click. Pixel (200, 300) is (200,000, 700,000) nm, 0.2 of the
    // width from the left and 0.3 of the height from the top. With the span halved to 500,000 the
    // left edge is 200,000 - 100,000 and the top edge 700,000 + 150,000.
    view.ZoomToRect(200, 300, 200, 300);
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{100000, 350000, 600000, 850000}));
    // The zoom changed the span, so the scale has to be set again before pixels are converted.
    view.FitToClient();
    std::int32_t ax, ay;
    view.ScreenToLayout(200, 300, ax, ay);
    EXPECT_EQ(ax, bx);   // the point keeps its pixel
    EXPECT_EQ(ay, by);
    // Stack: the old window, then the requested one as the head.
    ZoomLevel* head = l.CurrentSymbol()->ZoomStack();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->Next(), nullptr);
    EXPECT_EQ(head->Next()->GetView().x1, 1000000);
}

TEST_F(ViewMapping, SmallDragZoomsToFiftyNanometresThenWarns) {
    RecordingMessageBoxes boxes;
    FitView(view, 1001, 1001, 0, 0, 1000, 1000);   // one pixel per nm
    // The drag covers only 10 x 20 nm, so the window takes its least width of 50 nm about the
    // drag's centre x = 105, which is 80 to 130.
    view.ZoomToRect(100, 100, 110, 120);
    EXPECT_EQ(std::int64_t(l.viewX1) - l.viewX0, 50);
    EXPECT_EQ(l.viewX0, 80);
    view.FitToClient();
    const auto before = Extent();
    // The window is now at the least width, so the same drag must leave it alone and show one
    // message.
    view.ZoomToRect(100, 100, 110, 120);
    EXPECT_EQ(Extent(), before);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Maximum zoom level is reached.");
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
}

TEST_F(ViewMapping, ZoomOutRestoresOrDoubles) {
    FitView(view, 1001, 1001, 0, 0, 1000000, 1000000);
    // Pixels 100 to 300 are 100,000 to 300,000 nm in x and, counted from the top, 700,000 to
    // 900,000 in y.
    view.ZoomToRect(100, 100, 300, 300);
    view.ZoomToRect(500, 500, 500, 500);
    view.ZoomOut();   // drops the head, restores the first zoom rectangle exactly
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{100000, 700000, 300000, 900000}));
    view.ZoomOut();   // drops it: the original window comes back
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{0, 0, 1000000, 1000000}));
    view.ZoomOut();   // empty stack: twice the size about the centre
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{-500000, -500000, 1500000, 1500000}));
}

TEST_F(ViewMapping, DoublingAgainstTheLimitsKeepsTheDoubledWidth) {
    // Doubling about the centre -1,700,000,000 gives -2,100,000,000 to -1,300,000,000. Shifting
    // that right by 100,000,000 keeps the full 800,000,000; cutting it at the limit would lose an
    // eighth.
    Window(-1900000000, 0, -1500000000, 400000000);
    view.ZoomOut();
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{-2000000000, -200000000, -1200000000, 600000000}));
    Window(1500000000, 1500000000, 1900000000, 1900000000);
    view.ZoomOut();
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{1200000000, 1200000000, 2000000000, 2000000000}));
    Window(-2000000000, -2000000000, 2000000000, 2000000000);
    view.ZoomOut();   // already the whole range
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{-2000000000, -2000000000, 2000000000, 2000000000}));
}

TEST_F(ViewMapping, WheelTowardTheUserDoublesOrReturns) {
    FitView(view, 1001, 1001, 0, 0, 1000, 1000);
    // The pointer is at (100, 100) nm, a tenth of the way in from the left and bottom edges, and
    // keeps that share: 100 - 0.1 * 2000 = -100 here, and 100 - 0.1 * 500 = 50 when zooming in
    // below.
    EXPECT_TRUE(view.FormMouseWheel(100, 900, false));   // empty stack: twice about (100, 100)
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{-100, -100, 1900, 1900}));
    FitView(view, 1001, 1001, 0, 0, 1000, 1000);
    view.FormMouseWheel(100, 900, true);                 // by two about the pointer
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{50, 50, 550, 550}));
    view.FitToClient();
    view.FormMouseWheel(100, 900, false);                // back to the older width
    EXPECT_EQ(std::int64_t(l.viewX1) - l.viewX0, 1000);
    // The pointer is outside the client, so the wheel turn is reported as not handled.
    EXPECT_FALSE(view.FormMouseWheel(2000, 10, true));
}

TEST_F(ViewMapping, ZoomAllAndOpenSymbol) {
    SymbolDescription* a = l.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 5000, 5000, 1);
    SymbolDescription* empty = l.NewSymbol(2, "Empty");
    (void)empty;
    // Gives a square ratio, so that the square extents expected below are not widened.
    Window(0, 0, 100, 100);
    view.OpenSymbol("A");
    EXPECT_EQ(l.currentSymbolId, 1);
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{0, 0, 5000, 5000}));
    EXPECT_EQ(host.repainted, 1);
    view.OpenSymbol("A");   // already current
    EXPECT_EQ(host.repainted, 1);
    view.OpenSymbol("Empty");
    // Opening an empty symbol shows 100,000 nm either side of the origin, unlike ZoomAll on the
    // same symbol, which uses its nominal extent.
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{-100000, -100000, 100000, 100000}));
    view.OpenSymbol("missing");
    EXPECT_EQ(l.currentSymbolId, 2);
    view.ZoomAll();   // an empty symbol's extent is 0, 0, 100, 100
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{0, 0, 100, 100}));
}

// The position is given in scroll bar units from 0 to 1000 and matters for the thumb codes; the
// line and page cases pass 0.
struct ScrollCase {
    const char* name;
    bool horizontal;
    TScrollCode code;
    int pos;
    std::int64_t expected[4];
};
class ScrollTable : public ViewFixture, public ::testing::WithParamInterface<ScrollCase> {};
TEST_P(ScrollTable, MovesTheWindow) {
    const ScrollCase& c = GetParam();
    Window(0, 0, 1000, 1000);
    if (c.horizontal) view.HScrollBarScroll(c.code, c.pos);
    else view.VScrollBarScroll(c.code, c.pos);
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>(c.expected, c.expected + 4)));
}
// A line moves the window by a tenth of its span and a page by nine tenths. Vertical up raises y,
// and thumb position 0 is the left limit horizontally but the upper limit vertically. Position 500
// centres the 1000 nm window on zero.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollTable, ::testing::Values(
    ScrollCase{"HLineUp", true, scLineUp, 0, {-100, 0, 900, 1000}},
    ScrollCase{"HLineDown", true, scLineDown, 0, {100, 0, 1100, 1000}},
    ScrollCase{"HPageDown", true, scPageDown, 0, {900, 0, 1900, 1000}},
    ScrollCase{"VLineUp", false, scLineUp, 0, {0, 100, 1000, 1100}},
    ScrollCase{"VLineDownMovesTowardMinusY", false, scLineDown, 0, {0, -100, 1000, 900}},
    ScrollCase{"VPageUp", false, scPageUp, 0, {0, 900, 1000, 1900}},
    ScrollCase{"HThumbAtZero", true, scPosition, 0, {-2000000000, 0, -1999999000, 1000}},
    ScrollCase{"VThumbAtZero", false, scPosition, 0, {0, 1999999000, 1000, 2000000000}},
    ScrollCase{"HThumbInTheMiddle", true, scPosition, 500, {-500, 0, 500, 1000}},
    ScrollCase{"TrackMovesOnlyTheRuler", true, scTrack, 0, {0, 0, 1000, 1000}},
    ScrollCase{"EndScrollDoesNothing", true, scEndScroll, 0, {0, 0, 1000, 1000}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ViewMapping, ScrollingAgainstTheLimitKeepsTheSpan) {
    Window(-1999999950, 0, -1999999000, 1000);
    // A page is 0.9 * 950 = 855 nm but only 50 nm are left, so both edges move by 50.
    view.HScrollBarScroll(scPageUp, 0);
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{-2000000000, 0, -1999999050, 1000}));
}

TEST_F(ViewMapping, TrackSetsTheHorizontalRulerOnly) {
    Window(0, 0, 1000, 1000);
    view.HScrollBarScroll(scTrack, 1000);
    EXPECT_EQ(host.hRuler.MaxVal(), 2000000000);
    EXPECT_EQ(host.hRuler.MinVal(), 1999999000);
    // While the thumb is dragged the view asks for no repaint; only the ruler shows where it would
    // go.
    EXPECT_EQ(host.invalidated, 0);
}

using ViewSnapping = ViewFixture;

TEST_F(ViewSnapping, GuideLineWinsOverANearerGridPoint) {
    FitView(view, 1001, 1001, 0, 0, 100000, 100000);   // 100 nm per pixel
    grid.grid.Spacing = 1000;
    // The steps depend on both the spacing and the view's scale, so this call comes after both are
    // set.
    grid.grid.ComputeSteps(view);   // 1 µm is 10 pixels: SnapStep 1000
    host.hRuler.SetGuideLines({5300});
    std::int32_t x, y;
    view.SnapPoint(5000, 5000, x, y);   // the line is 3 pixels away, the grid point 0
    EXPECT_EQ(x, 5300);
    EXPECT_EQ(y, 5000);
}

TEST_F(ViewSnapping, NearestOfTwoLinesAndTheLowerOnATie) {
    FitView(view, 1001, 1001, 0, 0, 100000, 100000);
    grid.grid.Spacing = 1000;
    grid.grid.ComputeSteps(view);
    host.hRuler.SetGuideLines({4700, 5200});
    std::int32_t x, y;
    view.SnapPoint(5000, 0, x, y);
    EXPECT_EQ(x, 5200);
    host.hRuler.SetGuideLines({4800, 5200});
    view.SnapPoint(5000, 0, x, y);
    EXPECT_EQ(x, 4800);
}

// Distance in pixels alone does not rule out a guide line: one lying between the pointer and the
// grid point is met first and wins. Lines of the vertical ruler act on y.
TEST_F(ViewSnapping, LineBetweenPointerAndADistantGridPointCounts) {
    FitView(view, 1001, 1001, 0, 0, 100000, 100000);   // 100 nm per pixel
    grid.grid.Spacing = 100000;                         // coarse grid
    grid.grid.ComputeSteps(view);
    host.vRuler.SetGuideLines({20000});
    std::int32_t x, y;
    view.SnapPoint(0, 40000, x, y);   // grid gives 0; the line is 200 pixels away but between
    EXPECT_EQ(y, 20000);
}

TEST_F(ViewSnapping, NoGuideLinesWhenSwitchedOff) {
    FitView(view, 1001, 1001, 0, 0, 100000, 100000);
    main.Settings.SnapGuidelines = false;
    grid.grid.Spacing = 1000;
    grid.grid.ComputeSteps(view);
    host.hRuler.SetGuideLines({5300});
    std::int32_t x, y;
    // Same pointer and line as in the first snapping test, which gave 5300; with the setting off
    // the grid point remains.
    view.SnapPoint(5000, 5000, x, y);
    EXPECT_EQ(x, 5000);
}

TEST_F(ViewSnapping, Orthogonal) {
    std::int32_t x = 10, y = 4;
    // The direction from the start point is turned to the nearest of horizontal, vertical and
    // diagonal. (10, 4) is flat enough to become horizontal, while (10, 6) becomes diagonal and
    // takes the larger length for both, with the signs kept.
    view.SnapOrthogonal(0, 0, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(10, 0));
    x = 10, y = 6;
    view.SnapOrthogonal(0, 0, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(10, 10));
    x = 2, y = 10;
    view.SnapOrthogonal(0, 0, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(0, 10));
    x = -10, y = -6;
    view.SnapOrthogonal(0, 0, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(-10, -10));
    main.Settings.SnapOrtho = false;
    x = 10, y = 4;
    view.SnapOrthogonal(0, 0, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(10, 4));
}

// A layout rectangle is repainted as its pixels, clamped to the window and ten pixels wider
// on every side, whichever way its corners come and however far outside they lie.
TEST_F(ViewMapping, InvalidatingALayoutRectangleRepaintsItsPixelsAndTenMore) {
    FitView(view, 101, 101, 0, 0, 1000, 1000);   // 0.1 pixel per nm
    struct Case {
        // 64-bit, because the third case passes corners beyond the int32 range.
        std::int64_t x0, y0, x1, y1;
        std::array<int, 4> area;
    };
    // First case: x 200 to 400 is pixels 20 to 40, and y 100 to 300 is pixels 90 to 70 from the
    // top. Ten more on each side gives 10, 60, 50, 100, and the right and bottom edges are one
    // further because they are exclusive.
    const Case cases[] = {
        {200, 100, 400, 300, {10, 60, 51, 101}},
        {400, 300, 200, 100, {10, 60, 51, 101}},   // corners in the other order
        {-5000000000, -5000000000, 5000000000, 5000000000, {-10, -10, 111, 111}},
        {3000, 3000, 4000, 4000, {90, -10, 111, 11}},   // outside: the nearest edge of the window
    };
    for (const Case& c : cases) {
        // The host gathers areas across calls, so the list is emptied to leave just this case's
        // entry.
        host.areas.clear();
        view.InvalidateLayoutRect(c.x0, c.y0, c.x1, c.y1);
        ASSERT_EQ(host.areas.size(), 1u);
        EXPECT_EQ(host.areas[0], c.area) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}
