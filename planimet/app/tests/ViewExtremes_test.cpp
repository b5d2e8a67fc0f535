// The layout window at the ends of its ranges: layouts at the int32 corners, zoomed in and
// out by the keys as far as they go, with rulers and grid, references magnified far past the
// range, a million elements and a million references: every paint ends, draws inside the
// view, and costs time near linear in what it draws.
#include "app/CalculatorSettings.h"
#include "app/LayoutDrawing.h"
#include "app/LayoutWindow.h"
#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"
#include "common/tests/CpuClock.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <random>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);

struct WindowExtremes : ::testing::Test {
    CalculatorSettings settings;
    TLayers app{256};
    std::unique_ptr<LayoutWindow> w;
    gdi::QImageSurface image{400, 300, kWhite};

    void SetUp() override {
        settings.fill = true;
        settings.showGrid = true;
        settings.showRulers = true;
        settings.gridSize = 1;
        w = std::make_unique<LayoutWindow>(std::string{}, settings, app);
        w->Layers().AddLayer(1, "one", LayerRGB(255, 0, 0), -1, 0, true);
        w->resize(400, 300);
        w->SetSlicedPainting(false);
    }
    void Draw() {
        w->Draw(image);
        EXPECT_EQ(w->LastPaintStatus(), PaintStatus::Done);
        const LayoutView& v = w->View();
        EXPECT_GE(v.w, 1);
        EXPECT_LE(v.w, kMaxViewSpan);
        EXPECT_GE(v.h, 1);
        EXPECT_LE(v.h, kMaxViewSpan);
        EXPECT_TRUE(std::isfinite(v.scaleX) && v.scaleX > 0);
    }
    // Pixels of the drawing area (right of and below the rulers) that are not white.
    int Inked() const {
        int n = 0;
        for (int y = 20; y < 300; ++y)
            for (int x = 20; x < 400; ++x) n += image.GetPixel(x, y) != kWhite ? 1 : 0;
        return n;
    }
    void Key(Qt::Key k) { QTest::keyClick(w.get(), k); }
};

}  // namespace

// A rectangle over the whole int32 range stays under every pixel while the keys zoom in
// eighty times (down to the narrowest view) and out again to the widest, and scroll.
TEST_F(WindowExtremes, KeysZoomAndScrollToTheEndsOverAWholeRangeLayout) {
    settings.showGrid = false;
    VEXLayout& l = w->Layout();
    l.LockLayout();
    l.AddRectangle(kMin, kMin, kMax, kMax, 1);
    l.AddRectangle(kMax - 10, kMax - 10, kMax, kMax, 1);
    const std::int32_t wire[] = {kMin, kMin, kMax, kMax, kMin, kMax};
    l.AddWire(wire, 3, 1 << 30, 1);
    l.AddCircle(kMax, kMax, 1 << 30, 1);
    l.AddRing(kMin, 0, 1 << 30, 1 << 29, 1);
    l.AddBox(0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x00010001u, 1);
    const std::int32_t poly[] = {kMin, kMin, kMax, kMin, 0, kMax};
    l.AddPolygon(poly, 3, 1);
    l.UnlockLayout();
    w->CmZoomAll();
    Draw();
    const int area = 380 * 280;
    // The view keeps the window's shape: 2^32 of 5.8e9 units across are covered.
    EXPECT_NEAR(Inked(), area * 0.737, area * 0.01);
    EXPECT_EQ(image.GetPixel(30, 150), gdi::RGB(255, 0, 0));
    EXPECT_EQ(image.GetPixel(390, 150), kWhite);
    for (int i = 0; i < 80; ++i) {
        Key(Qt::Key_I);
        Draw();
    }
    EXPECT_LT(w->View().w, 40);
    EXPECT_EQ(Inked(), area);
    for (int i = 0; i < 80; ++i) {
        Key(Qt::Key_O);
        Draw();
    }
    for (int i = 0; i < 30; ++i) {
        Key(Qt::Key_Left);
        Key(Qt::Key_Up);
        QApplication::processEvents();
        Draw();
    }
    EXPECT_EQ(w->View().x0, kScrollLow);
    EXPECT_EQ(Inked(), area);
}

// Fit to extents of an empty layout, of a one-unit rectangle at the upper corner and of a
// point at the lower one added to it; zooming out of the corner goes on to the widest view.
TEST_F(WindowExtremes, FitToEmptyTinyAndSpanningLayouts) {
    w->CmZoomAll();
    Draw();
    VEXLayout& l = w->Layout();
    l.LockLayout();
    l.AddRectangle(kMax - 1, kMax - 1, kMax, kMax, 1);
    l.UnlockLayout();
    w->CmZoomAll();
    Draw();
    EXPECT_EQ(w->View().x0, kMax - 1);
    EXPECT_EQ(w->View().w, 1);
    EXPECT_GT(Inked(), 0);
    for (int i = 0; i < 40; ++i) {
        Key(Qt::Key_O);
        Draw();
    }
    EXPECT_EQ(w->View().w, 200000000);
    l.LockLayout();
    const std::int32_t pt[] = {kMin, kMin, kMin, kMin};
    l.AddPolygon(pt, 2, 1);
    l.UnlockLayout();
    w->CmZoomAll();
    Draw();
    EXPECT_EQ(w->View().x0, kMin);
    EXPECT_GE(w->View().x0 + w->View().w, std::int64_t(kMax));
}

// Zoomed in on a grid of 1 mm the first dot column and row lie a whole grid step outside the
// view: 2.6e9 pixels off, which no int holds. Such dots stay off the drawing area.
TEST(GridExtremes, ACoarseGridFarOffTheViewSetsNoPixelInsideIt) {
    LayoutView v;
    v.x0 = 99999980, v.y0 = 99999983, v.w = 20;
    v.Setup(515, 364);
    ComputeGridSteps(v, 100000000);
    gdi::RecordingSurface s;
    DrawGridDots(s, v, gdi::RGB(0, 0, 255));
    const auto dots = s.CallsOf(gdi::SurfaceOp::SetPixel);
    ASSERT_FALSE(dots.empty());
    for (const auto& d : dots)
        EXPECT_FALSE(d.args[0] >= 0 && d.args[0] < 515 && d.args[1] >= 0 && d.args[1] < 364)
            << d.args[0] << "," << d.args[1];
}

namespace {
#ifdef __SANITIZE_ADDRESS__
constexpr int kSmallRects = 10000, kLargeRects = 100000, kSmallRefs = 2000, kLargeRefs = 20000;
#else
constexpr int kSmallRects = 100000, kLargeRects = 1000000, kSmallRefs = 20000, kLargeRefs = 200000;
#endif

// A window of n rectangles or n references to one cell on a pitch of 10 um in rows of 1000,
// fitted whole: the CPU time of a full repaint, or of one stopped at the third input check.
double RepaintSeconds(int n, bool refs, bool stop = false) {
    CalculatorSettings settings;
    settings.fill = true;
    settings.showInteriors = true;
    TLayers app{256};
    LayoutWindow w(std::string{}, settings, app);
    w.Layers().AddLayer(1, "one", LayerRGB(255, 0, 0), -1, 0, true);
    w.resize(400, 300);
    w.SetSlicedPainting(false);
    VEXLayout& l = w.Layout();
    l.LockLayout();
    l.InitializeNewSymbol(5, "S");
    l.AddRectangleItem(5, 0, 0, 600, 400, 1, false);
    for (int i = 0; i < n; ++i) {
        const int x = (i % 1000) * 1000, y = (i / 1000) * 1000;
        if (refs) l.AddSymbolRef(5, 1, 0, 0, 1, x, y);
        else l.AddRectangle(x, y, x + 600, y + 400, 1);
    }
    l.UnlockLayout();
    w.CmZoomAll();
    gdi::QImageSurface image(400, 300, kWhite);
    w.Draw(image);
    const LayoutView& v = w.View();
    gdi::RecordingSurface s;
    LayoutView view = v;
    view.fullRedraw = true;
    const double t0 = CpuSeconds();
    if (stop) {
        int polls = 0;
        LayoutPainter p(l, w.Layers().Lock(), s, view, w.Drawing());
        l.LockLayout();
        p.Begin(LayoutPainter::Target::Screen, [&] { return ++polls == 3 ? PaintPoll::Stop : PaintPoll::Continue; });
        EXPECT_EQ(p.Run(), PaintStatus::Stopped);
        p.End();
        l.UnlockLayout();
        w.Layers().Unlock();
        EXPECT_LE(s.CallsOf(gdi::SurfaceOp::Rectangle).size() + s.CallsOf(gdi::SurfaceOp::Polygon).size(), 60u);
    } else {
        w.Draw(image);
    }
    return CpuSeconds() - t0;
}
}  // namespace

// A full repaint of rectangles and of references costs time linear in their number (ten
// times as many: well under twenty times the time) and stops within a few elements of input.
TEST(WindowExtremesTiming, RepaintsGrowLinearlyAndStopOnInput) {
    for (bool refs : {false, true}) {
        const int small = refs ? kSmallRefs : kSmallRects, large = refs ? kLargeRefs : kLargeRects;
        const auto [s, l] = SmallAndLarge([&] { return RepaintSeconds(small, refs); },
                                          [&] { return RepaintSeconds(large, refs); },
                                          [](double a, double b) { return b < 20 * a + 0.05; });
        EXPECT_LT(l, 20 * s + 0.05) << refs << ": " << s << " s, " << l << " s";
        EXPECT_LT(RepaintSeconds(large, refs, true), 0.01 + l / 100);
    }
}

// Elements and references of random sizes at the ends of the coordinate range, references
// magnified from 10^-9 to 10^18 and turned, random windows from one unit to 2^40 across on
// windows of every shape, zoom keys, and the measure mode and zoom band driven by the mouse.
// Under the sanitizers nothing overflows.
TEST(WindowExtremesRandom, ElementsReferencesAndViewsAtTheRangeEnds) {
    std::mt19937 rng(12345);
    const std::int32_t values[] = {kMin, kMin + 1, -2000000000, -1000000000, -65536, -1, 0, 1, 2,
                                   65536, 1000000000, 2000000000, kMax - 1, kMax};
    auto V = [&] { return rng() % 3 == 0 ? std::int32_t(rng()) : values[rng() % std::size(values)]; };
    auto P = [&] { return V() & 0x7FFFFFFF; };
    const double scales[] = {1e-9, 1e-3, 0.5, 1, 2, 1e3, 1e6, 1e9, 1e12, 1e18};
    const std::int64_t spans[] = {1, 2, 10, 1000, 1000000, 1000000000, kMaxViewSpan};
    for (int iter = 0; iter < 60; ++iter) {
        CalculatorSettings settings;
        settings.fill = rng() % 2;
        settings.showGrid = true;
        settings.showRulers = rng() % 2;
        settings.showInteriors = rng() % 2;
        settings.showBorders = rng() % 2;
        settings.backgroundBlack = rng() % 2;
        settings.gridSize = rng() % 2 ? 1 : 100000000;
        TLayers app{256};
        LayoutWindow w(std::string{}, settings, app);
        w.Layers().AddLayer(1, "one", LayerRGB(255, 0, 0), -1, 0, true);
        w.resize(int(rng() % 600) + 1, int(rng() % 600) + 1);
        w.SetSlicedPainting(false);
        VEXLayout& l = w.Layout();
        l.LockLayout();
        l.InitializeNewSymbol(5, "S");
        l.InitializeNewSymbol(6, "T");
        l.InitializeNewGroup(7);
        for (int k = 0; k < 12; ++k) {
            const int target = int(rng() % 4);
            const std::int32_t t = target == 0 ? 0 : target + 4;   // top level, 5, 6 or the group 7
            const bool inGroup = t == 7;
            switch (rng() % 8) {
            case 0:
                if (t) l.AddRectangleItem(t, V(), V(), V(), V(), 1, inGroup);
                else l.AddRectangle(V(), V(), V(), V(), 1);
                break;
            case 1:
                if (t) l.AddCircleItem(t, V(), V(), P(), 1, inGroup);
                else l.AddCircle(V(), V(), P(), 1);
                break;
            case 2:
                if (t) l.AddRingItem(t, V(), V(), P(), P(), 1, inGroup);
                else l.AddRing(V(), V(), P(), P(), 1);
                break;
            case 3: {
                const std::int32_t p[] = {V(), V(), V(), V(), V(), V(), V(), V()};
                if (t) l.AddPolygonItem(t, p, 4, 1, inGroup);
                else l.AddPolygon(p, 4, 1);
                break;
            }
            case 4: {
                const std::int32_t p[] = {V(), V(), V(), V(), V(), V()};
                if (t) l.AddWireItem(t, p, 3, P(), 1, inGroup);
                else l.AddWire(p, 3, P(), 1);
                break;
            }
            case 5:
                if (t) l.AddBoxItem(t, V(), V(), std::uint32_t(V()), std::uint32_t(V()), std::uint32_t(V()), 1, inGroup);
                else l.AddBox(V(), V(), std::uint32_t(V()), std::uint32_t(V()), std::uint32_t(V()), 1);
                break;
            case 6:
                if (t == 0) l.AddGroupRef(7);
                break;
            default: {
                const double sc = scales[rng() % std::size(scales)];
                const double a = double(rng() % 360) * std::numbers::pi / 180;
                const double ca = sc * std::cos(a), sa = sc * std::sin(a);
                if (t == 0) l.AddSymbolRef(rng() % 2 ? 5 : 6, ca, sa, -sa, ca, V(), V());
                else if (t == 5) l.AddSymbolRefItem(5, 6, ca, sa, -sa, ca, V(), V(), false);
            }
            }
        }
        l.UnlockLayout();
        w.CmZoomAll();
        gdi::QImageSurface image(600, 600, kWhite);
        w.Draw(image);
        const bool in = rng() % 2;
        for (int k = int(rng() % 60); k > 0; --k) QTest::keyClick(&w, in ? Qt::Key_I : Qt::Key_O);
        for (int k = 0; k < 5; ++k) QTest::keyClick(&w, rng() % 2 ? Qt::Key_Left : Qt::Key_Down);
        QApplication::processEvents();
        w.Draw(image);
        ASSERT_EQ(w.LastPaintStatus(), PaintStatus::Done);
        for (int k = 0; k < 4; ++k) {
            LayoutView& v = w.ViewFields();
            v.x0 = V();
            v.y0 = V();
            v.w = spans[rng() % std::size(spans)];
            v.fullRedraw = true;
            w.Draw(image);
            ASSERT_EQ(w.LastPaintStatus(), PaintStatus::Done);
            w.SetMode(rng() % 2 ? 23109 : 23102);
            w.SetMouseActive(true);
            const QPoint a(int(rng() % 600), int(rng() % 600)), b(int(rng() % 600), int(rng() % 600));
            QTest::mousePress(&w, Qt::LeftButton, {}, a);
            QTest::mouseMove(&w, b);
            QTest::mouseRelease(&w, Qt::LeftButton, {}, b);
            QTest::mouseMove(&w, a);
            QTest::mouseClick(&w, Qt::LeftButton, {}, b);
            QTest::mouseMove(&w, QPoint(int(rng() % 600), int(rng() % 600)));
            w.Draw(image);
        }
    }
}

#include "common/tests/SmallStack.h"

// A chain of 100,000 symbols, each holding a square and a reference to the next: fitted to
// the whole chain and painted with interiors on a small stack, down to the level limit.
TEST(WindowExtremesChain, AHundredThousandLevelChainFitsAndPaintsOnASmallStack) {
    constexpr int Depth = 100000;
    CalculatorSettings settings;
    settings.fill = true;
    settings.showInteriors = true;
    TLayers app{256};
    LayoutWindow w(std::string{}, settings, app);
    w.Layers().AddLayer(1, "one", LayerRGB(255, 0, 0), -1, 0, true);
    w.resize(400, 300);
    w.SetSlicedPainting(false);
    VEXLayout& l = w.Layout();
    l.LockLayout();
    for (int k = 1; k <= Depth; ++k) l.InitializeNewSymbol(k, ("C" + std::to_string(k)).c_str());
    for (int k = 1; k <= Depth; ++k) {
        l.AddRectangleItem(k, 0, 0, 1000, 1000, 1, false);
        if (k < Depth) l.AddSymbolRefItem(k, k + 1, 1, 0, 0, 1, 200, 200, false);
    }
    l.AddSymbolRef(1, 1, 0, 0, 1, 0, 0);
    l.UnlockLayout();
    gdi::QImageSurface image(400, 300, kWhite);
    RunOnSmallStack([&] {
        w.CmZoomAll();
        w.Draw(image);
    }, 256 * 1024);
    EXPECT_EQ(w.LastPaintStatus(), PaintStatus::Done);
    // The fit takes the whole chain: its last square lies 200 * 99,999 units up and right.
    EXPECT_EQ(w.View().x0, 0);
    EXPECT_GE(w.View().w, 200 * (Depth - 1) + 1000);
    EXPECT_LT(w.View().w, 2 * (200 * (Depth - 1) + 1000));
    EXPECT_NE(image.GetPixel(20, 299), kWhite);   // the first squares, at the lower left
}
