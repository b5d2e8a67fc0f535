/*
 * Checks the marks laid over a painted layout: selection handles, selection frame, measurement,
 * guide lines and coordinate label. A fixture paints two selected rectangles into an image, and
 * the marks are then drawn on top. On the image, drawing a mark a second time must bring back the
 * earlier picture, because the marks invert pixels and are erased by redrawing; the coordinate
 * label is taken away by its own hide call instead. On a recording surface, the calls themselves
 * are counted and their coordinates compared.
 */
#include "view/Selectionmarks.h"

#include "view/Layoutdrawing.h"
#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Sets the flag directly in the record's first word and keeps its other bits. The symbol's
// selection data does not follow from this write, so UpdateSelection has to run afterwards, as
// SetUp does once both records are marked.
void SetSelected(SymbolDescription& s, RecordIndex r) {
    std::int32_t& h = s.RecordWords(r)[0];
    h = std::int32_t(std::uint32_t(h) | DPSELECTED);
}

// A view of 0..1000 nm on 201 x 201 pixels with a painted layout.
struct Marks : ::testing::Test {
    TestMainWindow main;
    TestGrid grid;
    FakeViewHost host;
    // Members are built in declaration order: host must come before the view that takes its
    // address, and the view before l and sym, which are bound to its layout.
    TLayoutView view{&host, nullptr};
    Layout& l = view.layout();
    SymbolDescription& sym = *l.MainSymbol();
    gdi::QImageSurface img{201, 201};

    void SetUp() override {
        l.NewLayer(1, "one", std::int32_t(gdi::RGB(255, 0, 0)), HatchSolid, 0);
        l.NewLayer(2, "two", std::int32_t(gdi::RGB(0, 0, 255)), 3, 0);
        const RecordIndex a = sym.AddRectangle(100, 100, 600, 600, 1);
        const RecordIndex b = sym.AddRectangle(300, 300, 900, 800, 2);
        SetSelected(sym, a);
        SetSelected(sym, b);
        sym.UpdateSelection();
        // The coordinate label is drawn on the host's screen, so that test can look for it in img.
        host.screen = &img;
        // 200 pixel steps span 1000 nm, so a pixel is 5 nm; y runs upward, and a point (x, y)
        // lands at column x / 5, row 200 - y / 5.
        FitView(view, 201, 201, 0, 0, 1000, 1000);
        view.FormPaint(img);
    }
    // Drawing twice leaves the image exactly as it was.
    template <class F>
    void ExpectTwiceIsIdentity(F draw) {
        const QImage before = img.Image().copy();
        draw();
        // Without this check a mark that draws nothing at all would pass the comparison below.
        EXPECT_NE(img.Image(), before) << "the mark drew nothing";
        draw();
        EXPECT_EQ(img.Image(), before);
    }
};

}  // namespace

TEST_F(Marks, HandlesOfEveryModeTwiceRestoreTheImage) {
    for (int mode : {1, 3, 4}) ExpectTwiceIsIdentity([&] { DrawSelectionHandles(sym, img, mode); });
    // Mode 2 takes its handles from the node list, with one flag for each node, so both are filled
    // by hand first.
    sym.selection.nodeHandles = {{100, 100}, {600, 100}, {600, 600}};
    sym.selection.nodeFlags = {0, 1, 0};
    ExpectTwiceIsIdentity([&] { DrawSelectionHandles(sym, img, 2); });
}

TEST_F(Marks, HandleIsAnEightPixelSquareAtTheReferencePoint) {
    gdi::RecordingSurface s;
    DrawSelectionHandles(sym, s, 1);
    const auto r = s.CallsOf(gdi::SurfaceOp::Rectangle);
    ASSERT_EQ(r.size(), 2u);
    // The first rectangle's corner (100, 100) is column 20, row 180; four pixels to each side give
    // 16..24 and 176..184.
    EXPECT_EQ(r[0].args, (std::vector<int>{16, 176, 24, 184}));
    EXPECT_EQ(r[0].state.rop2, gdi::R2_NOT);
    EXPECT_EQ(s.State().rop2, gdi::R2_COPYPEN);   // restored
}

TEST_F(Marks, FrameTwiceRestoresAndFarEdgesStayNearTheWindow) {
    ExpectTwiceIsIdentity([&] { DrawSelectionFrame(sym, img, 1); });
    // The two edges lie 4,000,000,000 nm apart, more than a signed 32-bit number holds, and to
    // scale the left one would fall at column -400,000,000.
    sym.selection.selX0 = -2000000000;
    sym.selection.selX1 = 2000000000;
    gdi::RecordingSurface s;
    DrawSelectionFrame(sym, s, 1);
    const auto p = s.CallsOf(gdi::SurfaceOp::Polyline);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].points[0].x, -20);    // a tenth of the window beyond the left edge
    EXPECT_EQ(p[0].points[2].x, 220);
    s.Clear();
    DrawSelectionFrame(sym, s, 2);
    EXPECT_TRUE(s.Calls().empty());
}

TEST_F(Marks, MeasurementTwiceRestoresTheImage) {
    sym.selection.measureVisible = true;
    sym.selection.measureStart = {100, 100};
    sym.selection.measureEnd = {800, 500};
    EditorSettings settings;
    // The raster operation is set by the caller here; with inversion the second pass undoes the
    // first.
    img.SetROP2(gdi::R2_NOT);
    ExpectTwiceIsIdentity([&] { DrawMeasurement(sym, img, settings); });
    // A short one, with the label beside the line.
    sym.selection.measureEnd = {130, 100};
    ExpectTwiceIsIdentity([&] { DrawMeasurement(sym, img, settings); });
}

TEST_F(Marks, MeasurementLabelAndCutEnds) {
    // Coordinates are in nm and the label in µm: sides of 3000 and 4000 give 5000 nm, shown
    // without trailing zeros, and 1.41 nm comes out as 0.001.
    EXPECT_EQ(MeasureLabelText({0, 0}, {3000, 4000}), "5");
    EXPECT_EQ(MeasureLabelText({0, 0}, {1, 1}), "0.001");
    sym.selection.measureVisible = true;
    sym.selection.measureStart = {500, 500};
    sym.selection.measureEnd = {5000, 500};   // cut by the right edge
    gdi::RecordingSurface s;
    EditorSettings settings;
    DrawMeasurement(sym, s, settings);
    // Tick and arrowhead at S, the line; nothing at the cut end.
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::Polyline).size(), 3u);
    const auto blits = s.CallsOf(gdi::SurfaceOp::TextOut);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].text, "4.5");   // the full length
    sym.selection.measureStart = {5000, 5000};
    sym.selection.measureEnd = {6000, 6000};
    s.Clear();
    DrawMeasurement(sym, s, settings);
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::Polyline).size(), 0u);
}

TEST_F(Marks, GuideLinesTwiceRestoreTheImage) {
    // The window shows 0..1000, so -50 and 2000 are left out; 250, 500 and the other ruler's 400
    // make the three lines counted below.
    host.hRuler.SetGuideLines({-50, 250, 500, 2000});
    host.vRuler.SetGuideLines({400});
    ExpectTwiceIsIdentity([&] { view.DrawGuideLines(img); });
    gdi::RecordingSurface s;
    view.DrawGuideLines(s);
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::Polyline).size(), 3u);   // only lines in the window
}

TEST_F(Marks, CoordinateLabelIsRestoredWhenHidden) {
    const QImage before = img.Image().copy();
    view.ShowCoordinateLabel(50, 50, 1234567, 0);
    EXPECT_TRUE(view.LabelShown);
    EXPECT_NE(img.Image(), before);
    view.HideCoordinateLabel();
    EXPECT_EQ(img.Image(), before);
    main.Settings.ShowCoordinates = false;
    view.ShowCoordinateLabel(50, 50, 1, 1);
    EXPECT_FALSE(view.LabelShown);
    EXPECT_EQ(img.Image(), before);
}

TEST_F(Marks, PaintDrawsGridGuideLinesAndMarksAfterTheLayout) {
    view.SetFrameShown(true);
    host.hRuler.SetGuideLines({500});
    gdi::RecordingSurface s;
    view.FormPaint(s);
    // Runs of the same operation count once, so the list shows the phases of the paint and not the
    // number of shapes.
    std::vector<gdi::SurfaceOp> order;
    for (const auto& c : s.Calls())
        if (c.op == gdi::SurfaceOp::Rectangle || c.op == gdi::SurfaceOp::SetPixel ||
            c.op == gdi::SurfaceOp::Polyline || c.op == gdi::SurfaceOp::FillRect)
            if (order.empty() || order.back() != c.op) order.push_back(c.op);
    // In turn: background, layout rectangles, grid dots, guide line, selection handles, selection
    // frame.
    EXPECT_EQ(order, (std::vector<gdi::SurfaceOp>{
                         gdi::SurfaceOp::FillRect, gdi::SurfaceOp::Rectangle, gdi::SurfaceOp::SetPixel,
                         gdi::SurfaceOp::Polyline, gdi::SurfaceOp::Rectangle, gdi::SurfaceOp::Polyline}));
}
