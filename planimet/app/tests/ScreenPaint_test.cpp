/*
 * Paints a LayoutWindow holding 90,000 small rectangles and checks how the paint proceeds and what
 * it leaves behind. Shown on screen, the paint runs in slices from the event loop, so a key press
 * can stop it and the tests must keep processing events while they wait. With slicing off, Draw
 * finishes within the call and the image can be read at once. Drawn bits on the elements tell how
 * far a paint got.
 */
#include "app/CalculatorSettings.h"
#include "app/LayoutWindow.h"
#include "qt/QImageSurface.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts the elements whose drawn bit is set. The layout stays locked for the whole walk, as the
// records are reached through raw pointers.
int MarkedElements(VEXLayout& l) {
    int n = 0;
    l.LockLayout();
    for (ElementRecord* r = l.FirstElement(); r; r = l.NextElement(r)) n += (*r & kDrawnBit) ? 1 : 0;
    l.UnlockLayout();
    return n;
}

// Waiting has to run the event loop, since the slices are driven from it. The result is false if
// the paint is still going after 60 seconds.
bool WaitForPaintEnd(LayoutWindow& w) {
    return QTest::qWaitFor([&] { return !w.Painting(); }, 60000);
}

// A window whose paint takes many slices: a grid of small rectangles.
struct ScreenPaint : ::testing::Test {
    // The window works on these settings and layers by reference, as the tests change settings
    // after it is built. Both must be declared before it, so that they are built first and
    // destroyed last.
    CalculatorSettings settings;
    TLayers app{256};
    LayoutWindow w{{}, settings, app};
    static constexpr int kSide = 300;

    void SetUp() override {
        settings.fill = true;
        settings.showGrid = false;
        w.Layers().AddLayer(1, "one", LayerRGB(255, 0, 0), -1, 0, true);
        VEXLayout& l = w.Layout();
        l.LockLayout();
        for (int i = 0; i < kSide * kSide; ++i)
            l.AddRectangle((i % kSide) * 100, (i / kSide) * 100, (i % kSide) * 100 + 60, (i / kSide) * 100 + 40, 1);
        l.UnlockLayout();
        w.resize(400, 300);
        w.CmZoomAll();
    }
};

TEST_F(ScreenPaint, AKeyPressStopsThePaintAndALaterFullPaintDrawsEverything) {
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Painting(); }, 10000));
    // The key has to arrive while the paint is still running, hence the wait above. Some but not
    // all elements are then marked.
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_FALSE(w.Painting());
    EXPECT_EQ(w.LastPaintStatus(), PaintStatus::Stopped);
    const int marked = MarkedElements(w.Layout());
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, kSide * kSide);
    // A redraw of the same view draws what the stopped paint had marked, and ends.
    w.CmRedraw();
    // This short paint may be over before it is noticed, so Done is accepted too. The last status
    // was Stopped, so Done can only come from the new paint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Painting() || w.LastPaintStatus() == PaintStatus::Done; }, 10000));
    ASSERT_TRUE(WaitForPaintEnd(w));
    EXPECT_EQ(w.LastPaintStatus(), PaintStatus::Done);
    EXPECT_EQ(MarkedElements(w.Layout()), marked);
    // Zoom all asks for a full redraw: left alone, it reaches every element.
    w.CmZoomAll();
    // Here the status is already Done from the redraw, so only Painting shows that the new paint
    // has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Painting(); }, 10000));
    ASSERT_TRUE(WaitForPaintEnd(w));
    EXPECT_EQ(w.LastPaintStatus(), PaintStatus::Done);
    EXPECT_EQ(MarkedElements(w.Layout()), kSide * kSide);
    // The picture shows the layer's colour.
    gdi::Surface* screen = w.Screen();
    ASSERT_NE(screen, nullptr);
    int red = 0;
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 400; x += 3) red += screen->GetPixel(x, y) == gdi::RGB(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, 1000);
}

TEST_F(ScreenPaint, ThePictureAtOnceHasRulersAndGridDots) {
    settings.showRulers = true;
    settings.showGrid = true;
    settings.gridSize = 1000;
    w.SetSlicedPainting(false);
    gdi::QImageSurface image(400, 300, gdi::RGB(255, 255, 255));
    w.Draw(image);
    EXPECT_EQ(w.LastPaintStatus(), PaintStatus::Done);
    EXPECT_EQ(image.GetPixel(5, 100), gdi::RGB(192, 192, 192));   // the left ruler
    EXPECT_EQ(image.GetPixel(19, 100), gdi::RGB(0, 0, 0));        // its edge
    int blue = 0;
    // The scan starts at 20 to leave out both ruler strips.
    for (int y = 20; y < 300; ++y)
        for (int x = 20; x < 400; ++x) blue += image.GetPixel(x, y) == gdi::RGB(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 50);
    EXPECT_EQ(w.ViewFields().drawWidth, 380);
}

// The 20 pixel rulers are larger than the window, and the grid size is 0. Scales must still be
// finite and positive, and the snap step at least 1, as both end up as divisors or loop steps.
TEST_F(ScreenPaint, AWindowOfNoSizePaintsWithoutHangingOrDividingByZero) {
    settings.showRulers = true;
    settings.showGrid = true;
    settings.gridSize = 0;
    w.resize(0, 0);
    w.SetSlicedPainting(false);
    gdi::QImageSurface image(1, 1, gdi::RGB(255, 255, 255));
    w.Draw(image);
    EXPECT_EQ(w.LastPaintStatus(), PaintStatus::Done);
    const LayoutView& v = w.ViewFields();
    EXPECT_TRUE(std::isfinite(v.scaleX) && v.scaleX > 0);
    EXPECT_TRUE(std::isfinite(v.scaleY) && v.scaleY > 0);
    EXPECT_GE(v.snapStep, 1);
}

}  // namespace
