/*
 * Paints small layouts built in memory and compares the recorded drawing calls, or the pixels of
 * an image, with values worked out by hand. The Drawing fixture maps one nm to one pixel in a
 * window of 0 to 1000, with y upwards in the layout and downwards on the surface, so layout y
 * becomes pixel 1000 - y. Recorded calls add up, so a test that paints twice clears the recorder
 * in between. The poll function handed to the painter stands for user input and decides where
 * drawing stops or yields.
 */
#include "view/Layoutdrawing.h"

#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"
#include "common/tests/SmallStack.h"
#include "core/Unitmiscfunctions.h"

#include <gtest/gtest.h>

#include <cmath>

using gdi::SurfaceOp;

namespace {

// A layout whose window is x0..x1, y0..y1 on a client of (w, h) pixels.
void SetWindow(Layout& l, int x0, int y0, int x1, int y1, int w, int h) {
    l.viewX0 = x0, l.viewY0 = y0, l.viewX1 = x1, l.viewY1 = y1;
    l.viewWidth = std::uint32_t(x1 - x0), l.viewHeight = std::uint32_t(y1 - y0);
    // Dividing w - 1 by the width puts the two window edges on the first and last pixel: 1000 /
    // 1000 gives exactly 1. The window must not be empty, as its size is the divisor.
    l.scaleX = double(w - 1) / l.viewWidth;
    l.scaleY = double(h - 1) / l.viewHeight;
    // The sizes of two pixels and of one in nm, which go with the scale: 2 and 1 in the fixture's
    // window, 2000 and 1000 when it spans 1,000,000 nm.
    l.twoPixelSize = int(std::round(2 / l.scaleX));
    l.onePixelSize = l.twoPixelSize / 2;
}

struct Drawing : ::testing::Test {
    Layout layout;
    // Must stay below layout, since members are initialised in this order. It is a reference into
    // the layout, and the tests go on using it after they add other symbols.
    SymbolDescription& main = *layout.MainSymbol();
    EditorSettings settings;
    gdi::RecordingSurface s;

    void SetUp() override {
        // Two solid layers, red and green. Layer 3 is missing, and one test below draws on it for
        // that reason.
        layout.NewLayer(1, "one", gdi::RGB(255, 0, 0), HatchSolid, 0);
        layout.NewLayer(2, "two", gdi::RGB(0, 255, 0), HatchSolid, 0);
        SetWindow(layout, 0, 0, 1000, 1000, 1001, 1001);   // one pixel per nm
    }
    // An empty poll function means that drawing runs to its end.
    DrawStatus Paint(DrawPollFunction poll = {}) {
        return PaintLayout(layout, s, PaintEntry::View, settings, std::move(poll));
    }
    // Keeps the calls that draw and leaves out those that change pen, brush or mode, so tests can
    // compare shapes without fixing the state changes between them.
    std::vector<std::string> Shapes() const {
        std::vector<std::string> out;
        for (const auto& c : s.Calls())
            if (c.op == SurfaceOp::Rectangle || c.op == SurfaceOp::Polygon ||
                c.op == SurfaceOp::Polyline || c.op == SurfaceOp::Ellipse ||
                c.op == SurfaceOp::Arc || c.op == SurfaceOp::TextOut)
                out.push_back(gdi::Describe(c));
        return out;
    }
    std::size_t Count(SurfaceOp op) const { return s.CallsOf(op).size(); }
    SymbolDescription& Symbol(int id, const char* name) { return *layout.NewSymbol(id, name); }
};

}  // namespace

TEST_F(Drawing, RectangleWithExclusiveEdgesAndTheRasterOpOfTheBackground) {
    main.AddRectangle(100, 200, 300, 400, 1);
    Paint();
    ASSERT_EQ(Count(SurfaceOp::Rectangle), 1u);
    const auto r = s.CallsOf(SurfaceOp::Rectangle)[0];
    // Layout y 200..400 becomes pixels 600..800. Right and bottom are exclusive in GDI, so one is
    // added to reach the last pixel: 301 and 801.
    EXPECT_EQ(r.args, (std::vector<int>{100, 600, 301, 801}));
    // Masking is an AND with what is there and suits a white background; merging is an OR and
    // suits a black one. Swapped, the first would leave black black and the second white white.
    EXPECT_EQ(r.state.rop2, gdi::R2_MASKPEN);
    EXPECT_EQ(r.state.brush, gdi::Brush::Solid(gdi::RGB(255, 0, 0)));
    EXPECT_EQ(r.state.polyFillMode, gdi::WINDING);
    s.Clear();
    settings.BackgroundBlack = true;
    Paint();
    EXPECT_EQ(s.CallsOf(SurfaceOp::Rectangle)[0].state.rop2, gdi::R2_MERGEPEN);
    // The raster operation is put back at the end.
    EXPECT_EQ(s.State().rop2, gdi::R2_COPYPEN);
}

// The first rectangle starts one nm beyond the edge at 1000 and gives no call at all. The second
// overlaps the window, and its sides are brought to the edges before scaling, so 2,000,000,000
// never becomes a pixel coordinate.
TEST_F(Drawing, CullsOutsideAndClampsIntoTheWindow) {
    main.AddRectangle(1001, 0, 2000, 100, 1);               // right of the window
    main.AddRectangle(-500, -20000, 500, 2000000000, 1);    // far beyond it
    Paint();
    ASSERT_EQ(Count(SurfaceOp::Rectangle), 1u);
    EXPECT_EQ(s.CallsOf(SurfaceOp::Rectangle)[0].args, (std::vector<int>{0, 0, 501, 1001}));
}

TEST_F(Drawing, ObjectsBelowAPixelAreDots) {
    SetWindow(layout, 0, 0, 1000000, 1000000, 1001, 1001);   // 1000 nm per pixel
    main.AddRectangle(5000, 5000, 5500, 5400, 1);
    main.AddCircle(20000, 20000, 100, 1);
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Rectangle(5,994,7,996)", "Rectangle(20,979,22,981)"}));
}

TEST_F(Drawing, FillOffDrawsOutlines) {
    settings.Fill = false;
    main.AddRectangle(100, 200, 300, 400, 1);
    const std::int32_t tri[] = {0, 0, 500, 0, 0, 500};
    main.AddPolygon(tri, 3, 1);
    Paint();
    ASSERT_EQ(Count(SurfaceOp::Polyline), 2u);
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 0u);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 0u);
    // The rectangle was added first, so call 1 is the triangle. Polyline does not close a figure
    // by itself, therefore the first point has to be repeated at the end.
    const auto outline = s.CallsOf(SurfaceOp::Polyline)[1].points;
    EXPECT_EQ(outline.front(), outline.back());   // closed
}

// The sides are up to 2,000,000,000 units long, close to the limit of a 32-bit integer. Clipping
// one unit outside the window keeps the cut edges, which are not part of the figure, out of sight.
TEST_F(Drawing, PolygonsAreClippedOneUnitOutsideTheWindow) {
    const std::int32_t big[] = {-1000000000, -1000000000, 1000000000, -1000000000, 500, 1000000000};
    main.AddPolygon(big, 3, 1);
    Paint();
    ASSERT_EQ(Count(SurfaceOp::Polygon), 1u);
    const auto points = s.CallsOf(SurfaceOp::Polygon)[0].points;
    for (const gdi::Point& p : points) {
        EXPECT_GE(p.x, -1);
        EXPECT_LE(p.x, 1001);
        EXPECT_GE(p.y, -1);
        EXPECT_LE(p.y, 1001);
    }
}

// A single vertex draws nothing. Two equal vertices still go out as a polygon and are not replaced
// by the dot used for small rectangles and circles.
TEST_F(Drawing, PolygonVertexCounts) {
    const std::int32_t one[] = {5, 5};
    const std::int32_t two[] = {10, 10, 10, 10};   // a line below a pixel still draws
    main.AddPolygon(one, 1, 1);
    main.AddPolygon(two, 2, 1);
    SetWindow(layout, 0, 0, 1000000, 1000000, 1001, 1001);
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Polygon), 1u);
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 0u);
}

// A star of 30,000 points, each a pixel of its own: every point reaches the surface, the last
// ones too, filled and as an outline.
TEST_F(Drawing, PolygonsOfManyPointsAreDrawnWhole) {
    constexpr int n = 30000;
    std::vector<std::int32_t> star;
    for (int i = 0; i < n; ++i) {
        // The radius alternates between 480 and 100 around (500, 500), so the star stays within
        // 20..980 and no clipping changes its points.
        const double phi = 2 * 3.14159265358979 * i / n, r = i % 2 ? 100 : 480;
        star.push_back(std::int32_t(std::lround(500 + r * std::cos(phi))));
        star.push_back(std::int32_t(std::lround(500 + r * std::sin(phi))));
    }
    main.AddPolygon(star.data(), n, 1);
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "filled" : "outline");
        settings.Fill = fill;
        s.Clear();
        Paint();
        const auto calls = s.CallsOf(fill ? SurfaceOp::Polygon : SurfaceOp::Polyline);
        ASSERT_EQ(calls.size(), 1u);
        const auto& points = calls[0].points;
        ASSERT_EQ(points.size(), std::size_t(n + 1));   // closed
        // The last vertex before the closing one is compared by value, with y turned over; a count
        // alone would not show that the end of a long polygon is right.
        EXPECT_EQ(points[n - 1], (gdi::Point{star[2 * n - 2], 1000 - star[2 * n - 1]}));
        EXPECT_EQ(points[n], points[0]);
    }
}

TEST_F(Drawing, InvisibleLayersAreSkippedAndPensChangeOnlyWithTheLayer) {
    for (int i = 0; i < 3; ++i) main.AddRectangle(10 * i, 0, 10 * i + 5, 5, 1);
    main.AddRectangle(100, 0, 105, 5, 2);
    main.AddRectangle(200, 0, 205, 5, 3);   // no slot: null brush, black pen
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 5u);
    // Three brushes for five rectangles: one for the three on layer 1, one for layer 2 and one for
    // layer 3. Selecting them anew for each object would give five.
    EXPECT_EQ(Count(SurfaceOp::SelectBrush), 3u);
    EXPECT_EQ(s.CallsOf(SurfaceOp::Rectangle)[4].state.brush, gdi::Brush::Null());
    s.Clear();
    layout.HideLayer(1);
    Paint();
    // Hiding layer 1 takes away its three rectangles. The one on layer 3, which has no slot,
    // counts as visible and is still drawn.
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 2u);
}

TEST_F(Drawing, HatchedAndHollowLayers) {
    layout.NewLayer(3, "hatched", gdi::RGB(0, 0, 255), 2, 1);
    layout.NewLayer(4, "hollow", gdi::RGB(0, 0, 255), HatchHollow, 0);
    main.AddRectangle(0, 0, 10, 10, 3);
    main.AddRectangle(0, 0, 10, 10, 4);
    Paint();
    const auto r = s.CallsOf(SurfaceOp::Rectangle);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].state.brush, gdi::Brush::Hatched(2, gdi::RGB(0, 0, 255)));
    EXPECT_EQ(r[0].state.pen.style, gdi::PS_DASH);
    EXPECT_EQ(r[1].state.brush, gdi::Brush::Null());
}

// The first matrix maps (x, y) to (500 - y, 500 + x), so 100 by 50 becomes x 450..500 and y
// 500..600, still parallel to the axes. After 30 degrees no side is parallel any more, and the
// four corners are drawn as a polygon.
TEST_F(Drawing, CallsRotatedByNinetyStayRectanglesByThirtyBecomePolygons) {
    SymbolDescription& a = Symbol(1, "A");
    a.AddRectangle(0, 0, 100, 50, 1);
    const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
    main.AddCallTransformed(1, {0, 1, -1, 0, 500, 500});
    main.AddCallTransformed(1, {c30, s30, -s30, c30, 300, 300});
    settings.ShowBorders = false;
    Paint();
    ASSERT_EQ(Count(SurfaceOp::Rectangle), 1u);
    EXPECT_EQ(s.CallsOf(SurfaceOp::Rectangle)[0].args, (std::vector<int>{450, 400, 501, 501}));
    EXPECT_EQ(Count(SurfaceOp::Polygon), 1u);
}

// The main symbol calls A, and A calls B. With 0 levels A's own rectangle appears, moved by 100 to
// x 120..130, while B inside it does not. With 1 level both appear.
TEST_F(Drawing, LevelLimit) {
    SymbolDescription& b = Symbol(2, "B");
    b.AddRectangle(0, 0, 10, 10, 1);
    SymbolDescription& a = Symbol(1, "A");
    a.AddRectangle(20, 20, 30, 30, 2);
    a.AddCall(2, 0, 0);
    main.AddCall(1, 100, 100);
    settings.ShowBorders = false;
    settings.Levels = 0;   // calls of the current symbol show their contents, no deeper
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Rectangle(120,870,131,881)"}));
    s.Clear();
    settings.Levels = 1;
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 2u);
}

TEST_F(Drawing, MissingSymbolIsACrossedBoxOfTheStoredExtent) {
    SymbolDescription& a = Symbol(1, "A");
    a.AddRectangle(0, 0, 100, 100, 1);
    main.AddCall(1, 200, 200);
    // The call still holds the box A had when it was added, 200..300 in both directions, and this
    // is all that is left to draw. The box comes first, then its two diagonals.
    layout.DeleteSymbol(1);
    Paint();
    const auto shapes = Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 1u);
    EXPECT_EQ(shapes[1], "Polyline((200,800),(300,700))");
    EXPECT_EQ(shapes[2], "Polyline((300,800),(200,700))");
    EXPECT_EQ(s.CallsOf(SurfaceOp::Polygon)[0].state.pen,
              gdi::Pen::Styled(gdi::PS_DASHDOTDOT, gdi::RGB(255, 0, 0)));
    EXPECT_EQ(s.CallsOf(SurfaceOp::Polygon)[0].state.brush, gdi::Brush::Null());
}

TEST_F(Drawing, ACallCycleFromAFileIsDrawnOnceAsACrossedBox) {
    SymbolDescription& a = Symbol(1, "A");
    SymbolDescription& b = Symbol(2, "B");
    a.AddRectangle(0, 0, 100, 100, 1);
    b.AddRectangle(0, 0, 100, 100, 2);
    a.AddCall(2, 0, 0);
    a.AddCall(2, 10, 10);
    main.AddCall(1, 0, 0);
    // A file can hold what AddCall refuses: B calls A back, twice.
    for (int i = 0; i < 2; ++i) {
        // Writes a call record by hand, word by word: header, bounding box, symbol id and matrix.
        // The length in the header must agree with the 18 words allocated, since records are
        // walked by it.
        const RecordIndex r = b.AllocRecord(18);
        std::int32_t* w = b.RecordWords(r);
        w[0] = MakeHeader(DPSYMBOL, 0, 18);
        w[1] = 0, w[2] = 0, w[3] = 100, w[4] = 100;
        w[CallIdWord] = 1;
        WriteMatrix(w + CallMatrixWord, TransformMatrix::Translation(5 * i, 0));
    }
    settings.ShowBorders = false;
    EXPECT_EQ(Paint(), DrawStatus::Done);
    // A's rectangle, B's twice, and each B's two calls of A as crossed boxes.
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 3u);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 4u);
}

// A's box begins at 150, from 100 for the call of A and 50 for the call of B. The name stands two
// pixels right of that corner and one above it: (152, 849) from (150, 850).
TEST_F(Drawing, BordersAndNamesOfCalls) {
    SymbolDescription& b = Symbol(2, "B");
    b.AddRectangle(0, 0, 10, 10, 1);
    SymbolDescription& a = Symbol(1, "A");
    a.AddCall(2, 50, 50);
    main.AddCall(1, 100, 100);
    Paint();
    std::vector<std::string> texts;
    for (const auto& c : s.CallsOf(SurfaceOp::TextOut)) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A"}));   // the name only at level 0
    EXPECT_EQ(s.CallsOf(SurfaceOp::TextOut)[0].args, (std::vector<int>{152, 849}));
    EXPECT_EQ(Count(SurfaceOp::Polygon), 2u);            // both outlines
    s.Clear();
    settings.ShowBorders = false;
    Paint();
    EXPECT_EQ(Count(SurfaceOp::TextOut), 0u);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 0u);
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 1u);
    s.Clear();
    // With the interiors off, a call shows as a crossed box even though the borders are off too,
    // so that it does not disappear.
    settings.ShowInteriors = false;
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 0u);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 1u);   // a crossed box
}

// The whole window lies inside the circle. Filled, this is a plain rectangle over the window; as
// an outline nothing is drawn, because the edge does not come near.
TEST_F(Drawing, CircleFarLargerThanTheWindow) {
    main.AddCircle(500, 500, 100000000, 1);
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Rectangle(0,0,1001,1001)"}));
    s.Clear();
    settings.Fill = false;
    Paint();
    EXPECT_TRUE(Shapes().empty());
}

// The second circle reaches from x = -400 to 200, so the left edge cuts it and it is drawn as a
// clipped polygon. Its rightmost point must still be exactly at 200.
TEST_F(Drawing, CirclesInsideAreEllipsesAndCutOnesArePolygonsInsideTheWindow) {
    main.AddCircle(500, 500, 100, 1);
    main.AddCircle(-100, 500, 300, 1);
    Paint();
    ASSERT_EQ(Count(SurfaceOp::Ellipse), 1u);
    EXPECT_EQ(s.CallsOf(SurfaceOp::Ellipse)[0].args, (std::vector<int>{400, 400, 601, 601}));
    ASSERT_EQ(Count(SurfaceOp::Polygon), 1u);
    const auto p = s.CallsOf(SurfaceOp::Polygon)[0].points;
    int maxX = 0;
    for (const auto& q : p) {
        EXPECT_GE(q.x, -1);
        maxX = std::max(maxX, q.x);
    }
    EXPECT_EQ(maxX, 200);
}

// The width lies half on either side of the radius. Radius 50 and width 200 give an inner radius
// of -50, so there is no hole, and an outer one of 150: pixels 350 to 650. The second ring, 290 to
// 310, is built from as many polygons as the settings ask for.
TEST_F(Drawing, RingWiderThanTwiceItsRadiusIsADisk) {
    main.AddRing(500, 500, 50, 200, 1);
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Ellipse(350,350,651,651)"}));
    s.Clear();
    main.AddRing(500, 500, 300, 20, 2);
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Polygon), std::size_t(settings.RingNumSegments));
}

// Two segments give two polygons. Round ends add a disk at both ends and at the bend; with flat
// ends a third polygon fills the gap at the bend.
TEST_F(Drawing, WiresWithEndsAndHiddenUnderUnevenScaling) {
    const std::int32_t pts[] = {100, 100, 500, 100, 500, 500};
    main.AddWire(pts, 3, 40, WireEndRound, 1);
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Ellipse), 3u);   // both ends and the inner point
    EXPECT_EQ(Count(SurfaceOp::Polygon), 2u);
    s.Clear();
    main.ClearContents();
    main.AddWire(pts, 3, 40, WireEndFlat, 1);
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Ellipse), 0u);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 3u);   // two segments and the gap between
    s.Clear();
    SymbolDescription& a = Symbol(1, "A");
    a.AddWire(pts, 3, 40, WireEndFlat, 1);
    main.ClearContents();
    // This call doubles x and leaves y as it is. A wire has a single width, which could not be
    // right in both directions, so it is not drawn.
    main.AddCallTransformed(1, {2, 0, 0, 1, 0, 0});
    settings.ShowBorders = false;
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Polygon), 0u);
}

TEST_F(Drawing, BoxesAndArcWires) {
    main.AddBox(500, 500, 200, 100, 30.0, 1);
    main.AddArcWire(500, 500, 700, 500, 500, 700, MakeWidthWord(20, WireEndFlat), 2);
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Polygon), 2u);
}

// A group record has no shape of its own. Its member is an ordinary record marked by a bit in the
// header word and is drawn once. The header is changed as an unsigned value so that setting the
// bit does not depend on the sign.
TEST_F(Drawing, TextsMeasurementsAndGroupsDrawOnlyTheirMembers) {
    main.AddGroupRecord(0, 0, 5, 1);
    const RecordIndex r = main.AddRectangle(0, 0, 10, 10, 1);
    main.RecordWords(r)[0] = std::int32_t(std::uint32_t(main.RecordWords(r)[0]) | DPMEMBER);
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 1u);
}

// Inverting lets the same lines be removed by drawing them a second time, without painting the
// layout below again.
TEST_F(Drawing, MeasurementIsDrawnInverted) {
    main.selection.measureVisible = true;
    main.selection.measureStart = {0, 0};
    main.selection.measureEnd = {300, 400};
    Paint();
    ASSERT_GE(Count(SurfaceOp::Polyline), 1u);
    for (const auto& c : s.CallsOf(SurfaceOp::Polyline)) EXPECT_EQ(c.state.rop2, gdi::R2_NOT);
    EXPECT_EQ(Count(SurfaceOp::BitBlt), 1u);
}

// A missing current symbol counts as done, not as stopped, and the drawing flag must be cleared on
// this short way out as well.
TEST_F(Drawing, NothingWithoutACurrentSymbol) {
    layout.currentSymbolId = 12345;
    main.AddRectangle(0, 0, 10, 10, 1);
    EXPECT_EQ(Paint(), DrawStatus::Done);
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 0u);
    EXPECT_FALSE(layout.drawing);
}

// The pushed zoom is overwritten, so the head of the stack always tells the window that was last
// painted.
TEST_F(Drawing, TheZoomHeadTakesTheWindowPainted) {
    main.PushZoom(1, 2, 3, 4);
    Paint();
    EXPECT_EQ(main.ZoomStack()->GetView(), (Box32{0, 0, 1000, 1000}));
}

// ---- the early stop ----

TEST_F(Drawing, InputIsPolledBeforeRecordsOneTwentyOneFortyOne) {
    // One poll covers 20 records. The third comes before record 41, so exactly 40 of the 100
    // rectangles are drawn when it stops.
    for (int i = 0; i < 100; ++i) main.AddRectangle(i, 0, i + 1, 1, 1);
    int polls = 0;
    // A key press arrives during the third poll and stays in the queue.
    EXPECT_EQ(Paint([&] { return ++polls >= 3 ? DrawPoll::Stop : DrawPoll::Continue; }),
              DrawStatus::Stopped);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 40u);
    EXPECT_FALSE(layout.drawing);
}

TEST_F(Drawing, AStopEndsEveryEnclosingSymbolWithinTwentyRecords) {
    SymbolDescription& a = Symbol(1, "A");
    for (int i = 0; i < 50; ++i) a.AddRectangle(i, 0, i + 1, 1, 1);
    main.AddCall(1, 0, 0);
    for (int i = 0; i < 50; ++i) main.AddRectangle(i, 10, i + 1, 11, 2);
    settings.ShowBorders = false;
    int polls = 0;
    // The poll must keep answering Stop once it has begun to: the stop ends the symbol being
    // drawn, and the enclosing symbol asks again at its own next poll.
    Paint([&] { return ++polls >= 3 ? DrawPoll::Stop : DrawPoll::Continue; });
    // Polls: main before record 1, A before 1 and 21 (stop): A drew 20; main goes on with
    // its records 2..20 and stops at its own next poll before record 21.
    int layer1 = 0, layer2 = 0;
    // The layer of a rectangle is told by its brush: red is layer 1, from A, and the rest is layer
    // 2, from the main symbol.
    for (const auto& c : s.CallsOf(SurfaceOp::Rectangle))
        (c.state.brush.color == gdi::RGB(255, 0, 0) ? layer1 : layer2)++;
    EXPECT_EQ(layer1, 20);
    EXPECT_EQ(layer2, 19);
}

// The unbroken painting is the reference. The second one gives up control at every second poll and
// is called again until it is done. There are at least ten polls, one in the main symbol and three
// in each of the three calls of A, so it yields at least five times, also in the middle of a
// called symbol.
TEST_F(Drawing, SlicesResumeWhereTheyYieldedAndDrawTheSame) {
    SymbolDescription& a = Symbol(1, "A");
    for (int i = 0; i < 45; ++i) a.AddRectangle(i, 0, i + 1, 1, 1 + i % 2);
    for (int i = 0; i < 3; ++i) main.AddCall(1, 0, 100 * i);
    Paint();
    const auto whole = Shapes();
    s.Clear();
    int polls = 0, yields = 0;
    LayoutPainter painter(layout, s, PaintEntry::View, settings,
                          [&] { return ++polls % 2 == 0 ? DrawPoll::Yield : DrawPoll::Continue; });
    while (painter.Run() == DrawStatus::Yielded) ++yields;
    painter.Finish();
    EXPECT_GT(yields, 3);
    EXPECT_EQ(Shapes(), whole);
}

// ---- colours on the QImage surface ----

namespace {
struct Mix {
    bool black;
    gdi::COLORREF a, b, overlap;
};
class ColourMixing : public ::testing::TestWithParam<Mix> {};
}  // namespace

TEST_P(ColourMixing, OverlapsOfTwoLayersCombine) {
    const Mix& m = GetParam();
    Layout layout;
    layout.NewLayer(1, "a", std::int32_t(m.a), HatchSolid, 0);
    layout.NewLayer(2, "b", std::int32_t(m.b), HatchSolid, 0);
    SetWindow(layout, 0, 0, 100, 100, 101, 101);
    layout.MainSymbol()->AddRectangle(10, 10, 60, 60, 1);
    layout.MainSymbol()->AddRectangle(40, 40, 90, 90, 2);
    EditorSettings settings;
    settings.BackgroundBlack = m.black;
    // The image must start in the colour the settings name, because the layers are combined with
    // it: an AND over black would leave everything black.
    gdi::QImageSurface img(101, 101, m.black ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 255, 255));
    PaintLayout(layout, img, PaintEntry::View, settings);
    // Pixel y runs against layout y, so (20, 80) is the layout point (20, 20), on the first square
    // alone. Pixel (80, 20) is on the second alone, and (50, 50) is on both.
    EXPECT_EQ(img.GetPixel(20, 80), m.a);
    EXPECT_EQ(img.GetPixel(80, 20), m.b);
    EXPECT_EQ(img.GetPixel(50, 50), m.overlap);
}
// On black the overlap is the OR of both colours: (128, 0, 255) and (0, 128, 0) give (128, 128,
// 255). On white it is the AND: (255, 128, 255) and (255, 255, 0) give (255, 128, 0).
INSTANTIATE_TEST_SUITE_P(Backgrounds, ColourMixing, ::testing::Values(
    Mix{true, gdi::RGB(255, 0, 0), gdi::RGB(0, 255, 0), gdi::RGB(255, 255, 0)},
    Mix{true, gdi::RGB(128, 0, 255), gdi::RGB(0, 128, 0), gdi::RGB(128, 128, 255)},
    Mix{false, gdi::RGB(255, 255, 0), gdi::RGB(0, 255, 255), gdi::RGB(0, 255, 0)},
    Mix{false, gdi::RGB(255, 128, 255), gdi::RGB(255, 255, 0), gdi::RGB(255, 128, 0)}));

TEST(ColourMixingHatched, GapsOfAHatchLeaveTheLayerBelow) {
    for (bool black : {true, false}) {
        Layout layout;
        layout.NewLayer(1, "solid", std::int32_t(gdi::RGB(255, 0, 0)), HatchSolid, 0);
        layout.NewLayer(2, "hatched", std::int32_t(gdi::RGB(0, 0, 255)), 1, 0);   // vertical
        SetWindow(layout, 0, 0, 100, 100, 101, 101);
        layout.MainSymbol()->AddRectangle(0, 0, 100, 100, 1);
        layout.MainSymbol()->AddRectangle(20, 20, 80, 80, 2);
        EditorSettings settings;
        settings.BackgroundBlack = black;
        gdi::QImageSurface img(101, 101, black ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 255, 255));
        PaintLayout(layout, img, PaintEntry::View, settings);
        int hatch = 0, gap = 0;
        // Red and blue give magenta by OR and black by AND. A pixel in a gap must stay pure red;
        // any other colour means that the gap was painted over.
        const gdi::COLORREF mixed = black ? gdi::RGB(255, 0, 255) : gdi::RGB(0, 0, 0);
        // The scan stays ten pixels inside the second square, so its outline is not counted as
        // hatch.
        for (int x = 30; x < 70; ++x) {
            const gdi::COLORREF c = img.GetPixel(x, 50);
            if (c == mixed) ++hatch;
            else if (c == gdi::RGB(255, 0, 0)) ++gap;
            else ADD_FAILURE() << std::hex << c << " at " << std::dec << x;
        }
        EXPECT_GT(hatch, 0);
        EXPECT_GT(gap, hatch);
    }
}

namespace {

// A chain of `depth` symbols under the main symbol: each holds a square and calls the next
// one moved by (2, 2); the first one called is named "Top".
void Chain(Layout& layout, int depth) {
    for (int k = 1; k <= depth; ++k) {
        SymbolDescription* s = layout.NewSymbol(k, k == depth ? "Top" : "C" + std::to_string(k));
        s->AddRectangle(0, 0, 10, 10, 1);
    }
    layout.MainSymbol()->AddCall(depth, 100, 100);
    // Calls are added from the top down, so the symbol being called has no calls of its own yet.
    // Whatever AddCall looks at below it is then one square, however long the chain will become.
    for (int k = depth; k >= 2; --k) layout.SymbolById(k)->AddCall(k - 1, 2, 2);
}

}  // namespace

// However deep the hierarchy, drawing follows calls down to the level limit only, with a
// stack of its own: a chain of thousands of levels draws exactly what one just past the
// limit draws, also on a small stack.
TEST_F(Drawing, ADeepChainDrawsAsOneJustPastTheLevelLimit) {
    settings.ShowBorders = false;
    Layout shallow;
    shallow.NewLayer(1, "one", gdi::RGB(255, 0, 0), HatchSolid, 0);
    SetWindow(shallow, 0, 0, 1000, 1000, 1001, 1001);
    // Three levels more than the limit allows, so this chain is cut off by the limit too and not
    // by its own end.
    Chain(shallow, settings.Levels + 3);
    gdi::RecordingSurface expected;
    PaintLayout(shallow, expected, PaintEntry::View, settings, {});

    Chain(layout, 20000);
    // Starts as something other than Done, so the check below fails if the painting never ran.
    DrawStatus status = DrawStatus::Stopped;
    // With 256 KB for 20,000 levels there are about 13 bytes a level, far too little for a
    // recursion. This covers computing the extent as well as drawing.
    RunOnSmallStack([&] {
        layout.MainSymbol()->ComputeExtent();
        status = Paint();
    }, 256 * 1024);
    EXPECT_EQ(status, DrawStatus::Done);
    std::vector<std::string> want;
    for (const auto& c : expected.Calls()) want.push_back(gdi::Describe(c));
    std::vector<std::string> got;
    for (const auto& c : s.Calls()) got.push_back(gdi::Describe(c));
    EXPECT_EQ(got, want);
    // Level 0 is drawn even with a limit of 0, so the number of squares is one more than the
    // limit.
    EXPECT_EQ(Count(SurfaceOp::Rectangle), std::size_t(settings.Levels + 1));
}
