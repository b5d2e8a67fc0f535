// The view at the ends of its ranges: zoomed in as far as it goes and out over the whole
// coordinate range, shapes at the int32 corners, calls magnified far past the range, huge
// arrays, deep chains and many selected shapes, with the grid and rulers on: every paint
// ends, stays inside the window's limits, and costs time near linear in what it draws.
#include "ViewTestSupport.h"

#include "view/Layoutdrawing.h"
#include "view/Savemetafile.h"
#include "core/Unitselection.h"
#include "common/tests/CpuClock.h"
#include "common/tests/SmallStack.h"
#include "surface/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);

struct Extremes : ::testing::Test {
    TestMainWindow main;
    TestGrid grid;
    FakeViewHost host;
    TLayoutView view{&host, nullptr};
    Layout& l = view.layout();
    SymbolDescription& top = *l.MainSymbol();
    gdi::QImageSurface screen{400, 300, kWhite};
    gdi::QImageSurface hRulerImage{400, 24}, vRulerImage{24, 300};

    void SetUp() override {
        main.Settings.ShowGrid = true;
        l.NewLayer(1, "one", gdi::RGB(255, 0, 0), HatchSolid, 0);
        view.SetClientSize(400, 300);
        host.screen = &screen;
    }
    // The view, its grid and both rulers, as the window paints them.
    DrawStatus PaintAll() {
        const DrawStatus st = view.FormPaint(screen);
        host.hRuler.Paint(hRulerImage, 400, 24, true);
        host.vRuler.Paint(vRulerImage, 24, 300, true);
        return st;
    }
    int Inked() const {
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) n += screen.GetPixel(x, y) != kWhite ? 1 : 0;
        return n;
    }
    void SwitchMode(int mode) {   // as the main window does: the view leaves the old mode first
        view.LeaveMode();
        main.SetMode(mode);
        view.EnterMode(mode);
    }
    void ExpectWindowInsideTheLimits() const {
        EXPECT_LT(l.viewX0, l.viewX1);
        EXPECT_LT(l.viewY0, l.viewY1);
        EXPECT_GE(l.viewX0, -MaxCoord);
        EXPECT_LE(l.viewX1, MaxCoord);
        EXPECT_GE(l.viewY0, -MaxCoord);
        EXPECT_LE(l.viewY1, MaxCoord);
        EXPECT_TRUE(std::isfinite(l.scaleX) && l.scaleX > 0);
        EXPECT_TRUE(std::isfinite(l.scaleY) && l.scaleY > 0);
    }
};

}  // namespace

// The wheel, zoom out and drag zoom driven again and again past both ends: the window stays
// a real rectangle inside +-2,000,000,000 and every paint with grid and rulers ends.
TEST_F(Extremes, ZoomingPastBothEndsKeepsTheWindowInsideTheLimits) {
    top.AddRectangle(0, 0, 1, 1, 1);   // a layout of one nanometre
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    for (int i = 0; i < 80; ++i) {
        view.FormMouseWheel(200, 150, true);
        EXPECT_EQ(PaintAll(), DrawStatus::Done);
        ExpectWindowInsideTheLimits();
    }
    EXPECT_LE(std::int64_t(l.viewX1) - l.viewX0, 4);
    for (int i = 0; i < 120; ++i) {
        view.FormMouseWheel(i % 400, (i * 7) % 300, false);
        EXPECT_EQ(PaintAll(), DrawStatus::Done);
        ExpectWindowInsideTheLimits();
    }
    EXPECT_EQ(l.viewX0, -MaxCoord);
    EXPECT_EQ(l.viewX1, MaxCoord);
    for (int i = 0; i < 40; ++i) {
        view.ZoomOut();
        view.HScrollBarScroll(i % 2 ? scPageDown : scPageUp, 0);
        view.VScrollBarScroll(scPosition, i % 2 ? 0 : 1000);
        EXPECT_EQ(PaintAll(), DrawStatus::Done);
        ExpectWindowInsideTheLimits();
    }
    for (int i = 0; i < 60; ++i) {
        view.ZoomToRect(3, 3, 5, 5);
        EXPECT_EQ(PaintAll(), DrawStatus::Done);
        ExpectWindowInsideTheLimits();
    }
    EXPECT_LE(std::int64_t(l.viewX1) - l.viewX0, 100);
}

// A rectangle over the whole int32 range covers every pixel, at the widest window, zoomed
// in on each corner of the coordinate range and at the finest zoom; shapes of every kind
// at the int32 ends paint beside it without wrapping anywhere.
TEST_F(Extremes, ShapesAtTheIntRangeEndsCoverTheScreenAtEveryZoom) {
    top.AddRectangle(kMin, kMin, kMax, kMax, 1);
    const std::int32_t wire[] = {kMin, kMin, kMax, kMax, kMin, kMax};
    for (int end = 0; end < 3; ++end) top.AddWire(wire, 3, (1 << 28) - 1, end, 1);
    top.AddCircle(kMax, kMax, 1 << 30, 1);
    top.AddCircle(0, 0, kMax, 1);
    top.AddRing(kMin, 0, 1 << 30, 1 << 29, 1);
    top.AddBox(0, 0, kMax, kMax, 30, 1);
    const std::int32_t poly[] = {kMin, kMin, kMax, kMin, 0, kMax};
    top.AddPolygon(poly, 3, 1);
    top.AddArcWire(0, 0, kMax, 0, 0, kMax, (1 << 28) - 1, 1);
    const std::int64_t edges[][4] = {{-MaxCoord, -MaxCoord, MaxCoord, MaxCoord},
                                     {-MaxCoord, -MaxCoord, -MaxCoord + 1000, -MaxCoord + 1000},
                                     {MaxCoord - 1000, MaxCoord - 1000, MaxCoord, MaxCoord},
                                     {-MaxCoord, MaxCoord - 1000, -MaxCoord + 1000, MaxCoord},
                                     {0, 0, 2, 2}};
    for (bool fill : {true, false})
        for (const auto& e : edges) {
            main.Settings.Fill = fill;
            view.SetExtent(e[0], e[1], e[2], e[3]);
            EXPECT_EQ(PaintAll(), DrawStatus::Done);
            ExpectWindowInsideTheLimits();
            if (fill) {
                EXPECT_EQ(Inked(), 400 * 300) << e[0] << "," << e[1];
            }
        }
}

// A chain of three calls, each magnifying a million times, puts the corners of a 2 um
// square at 10^21 nm: far beyond 64 bits, it covers the window. The saturated corners made
// the "smaller than a pixel" test overflow, and the call was drawn as a 2 x 2 dot.
TEST_F(Extremes, CallsMagnifiedPastTheCoordinateRangeFillTheWindow) {
    main.Settings.ShowGrid = false;
    main.Settings.ShowBorders = false;
    l.NewSymbol(2, "Square")->AddRectangle(-1000, -1000, 1000, 1000, 1);
    l.NewSymbol(3, "Bigger")->AddCallTransformed(2, {1e6, 0, 0, 1e6, 0, 0});
    l.NewSymbol(4, "Biggest")->AddCallTransformed(3, {1e6, 0, 0, 1e6, 0, 0});
    top.AddCallTransformed(4, {1e6, 0, 0, 1e6, 0, 0});
    view.FirstPaint = false;
    view.SetExtent(0, 0, 400000, 300000);
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    EXPECT_EQ(Inked(), 400 * 300);
    EXPECT_EQ(screen.GetPixel(200, 150), gdi::RGB(255, 0, 0));
    // The same through a recording surface: the square's rectangle clamped to the window.
    gdi::RecordingSurface s;
    PaintLayout(l, s, PaintEntry::View, main.Settings, {});
    ASSERT_EQ(s.CallsOf(gdi::SurfaceOp::Rectangle).size(), 1u);
    EXPECT_EQ(gdi::Describe(s.CallsOf(gdi::SurfaceOp::Rectangle)[0]), "Rectangle(0,0,400,300)");
}

// Zoomed in on a coarse grid the first grid column lies a whole step left of the window:
// 21,528,657 nm at 199.5 pixels per nm is 2^32 - 224 pixels, which wrapped to pixel 224 and
// set a dot where no grid point is. Off-screen dots stay off the screen.
TEST_F(Extremes, CoarseGridFarOffTheWindowSetsNoPixelOnTheScreen) {
    FitView(view, 400, 300, 21528657, 0, 21528659, 2);
    grid.grid.Spacing = 100000000;
    gdi::RecordingSurface s;
    grid.grid.Draw(view, s);
    for (const auto& dot : s.CallsOf(gdi::SurfaceOp::SetPixel))
        EXPECT_FALSE(dot.args[0] >= 0 && dot.args[0] < 400 && dot.args[1] >= 0 && dot.args[1] < 300)
            << dot.args[0] << "," << dot.args[1];
    gdi::RecordingSurface printed;
    grid.grid.Print(view, printed);
    for (const auto& square : printed.CallsOf(gdi::SurfaceOp::FillRect))
        EXPECT_FALSE(square.args[0] < 400 && square.args[2] > 0 && square.args[1] < 300 && square.args[3] > 0);
}

// Fit to extents of an empty layout, of a single point and of a layout at the range ends.
TEST_F(Extremes, FitToEmptyPointAndWholeRangeLayouts) {
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    view.ZoomAll();
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    ExpectWindowInsideTheLimits();
    EXPECT_EQ(l.viewX0, -16);   // the empty symbol's 0..100, widened to the client's shape
    const Box64 empty = view.GetExtent();
    const std::int32_t point[] = {kMax, kMax, kMax, kMax};
    top.AddPolygon(point, 2, 1);
    view.ZoomAll();   // no span: the window stays
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    EXPECT_EQ(view.GetExtent(), empty);
    const std::int32_t line[] = {kMin, kMin, kMin, kMax};
    top.AddPolygon(line, 2, 1);
    view.ZoomAll();
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    ExpectWindowInsideTheLimits();
    EXPECT_EQ(l.viewX0, -MaxCoord);
    EXPECT_EQ(l.viewX1, MaxCoord);
}

// Every mode's gesture run from the client out to far off it, at the widest window and at
// one zoomed in on the upper limit: the window stays inside and the next paints end.
TEST_F(Extremes, GesturesOfEveryModeAtTheLimits) {
    for (int i = 0; i < 20; ++i) top.AddRectangle(kMin + i, kMin + i, kMax - i, kMax - i, 1);
    top.AddCircle(kMax - 5, kMax - 5, 1 << 30, 1);
    const std::int32_t wire[] = {kMin, kMin, kMax, kMax};
    top.AddWire(wire, 2, (1 << 28) - 1, 0, 1);
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    for (bool zoomed : {false, true}) {
        if (zoomed) view.SetExtent(MaxCoord - 100, MaxCoord - 100, MaxCoord, MaxCoord);
        for (int mode : {1, 2, 4, 5, 6, 7, 8, 10, 1}) {
            SwitchMode(mode);
            view.FormMouseDown(mbLeft, ssLeft, 0, 0);
            view.FormMouseMove(ssLeft, 399, 299);
            view.FormMouseMove(ssLeft, -100000, 100000);
            view.FormMouseMove(ssLeft, 32000, -32000);
            view.FormMouseUp(mbLeft, 0, 32000, -32000);
            view.FormMouseMove(0, 200, 100);
            view.FormMouseDown(mbLeft, ssLeft, 300, 200);
            view.FormMouseUp(mbLeft, 0, 300, 200);
            view.FormMouseDown(mbLeft, ssLeft | ssDouble, 300, 200);
            view.FormMouseUp(mbLeft, 0, 300, 200);
            view.FormMouseDown(mbRight, ssRight, 10, 10);
            view.FormMouseUp(mbRight, 0, 10, 10);
            EXPECT_EQ(PaintAll(), DrawStatus::Done) << mode;
            ExpectWindowInsideTheLimits();
        }
    }
}

// A 100,000-level chain: fit to its extent and paint on a small stack.
TEST_F(Extremes, AHundredThousandLevelChainFitsAndPaintsOnASmallStack) {
    constexpr int Depth = 100000;
    for (int k = 1; k <= Depth; ++k) l.NewSymbol(k + 1, "C" + std::to_string(k))->AddRectangle(0, 0, 10, 10, 1);
    top.AddCall(Depth + 1, 0, 0);
    for (int k = Depth; k >= 2; --k) l.SymbolById(k + 1)->AddCall(k, 2, 2);
    DrawStatus st = DrawStatus::Stopped;
    RunOnSmallStack([&] {
        view.ZoomAll();
        st = view.FormPaint(screen);
    }, 256 * 1024);
    EXPECT_EQ(st, DrawStatus::Done);
    EXPECT_GT(Inked(), 0);
}

namespace {
#ifdef __SANITIZE_ADDRESS__
constexpr int kSmall = 10000, kLarge = 100000;
#else
constexpr int kSmall = 100000, kLarge = 1000000;
#endif

// The CPU time of a full repaint at overview zoom of n rectangles, n calls of one cell, or
// n selected rectangles with their handles, each on a 10 um pitch in rows of 1000.
double RepaintSeconds(int n, int what) {
    TestMainWindow main;
    TestGrid grid;
    main.Settings.ShowGrid = true;
    main.EditMode = 1;
    FakeViewHost host;
    TLayoutView view(&host, nullptr);
    Layout& l = view.layout();
    l.NewLayer(1, "one", gdi::RGB(255, 0, 0), HatchSolid, 0);
    SymbolDescription& top = *l.MainSymbol();
    l.NewSymbol(2, "Cell")->AddRectangle(0, 0, 6000, 4000, 1);
    for (int i = 0; i < n; ++i) {
        const int x = (i % 1000) * 10000, y = (i / 1000) * 10000;
        if (what == 1) top.AddCall(2, x, y);
        else top.AddRectangle(x, y, x + 6000, y + 4000, 1);
    }
    if (what == 2) {
        for (RecordIndex r = top.FirstRecord(); r != NoRecord; r = top.NextRecord(r)) Select(top, r);
        UpdateSelection(top);
    }
    view.SetClientSize(400, 300);
    gdi::QImageSurface screen(400, 300);
    view.FormPaint(screen);   // the first paint fits the layout
    const double t0 = CpuSeconds();
    view.FormPaint(screen);
    return CpuSeconds() - t0;
}
}  // namespace

// A full repaint of rectangles, of a call array and of a selection with its handles costs
// time linear in their number (ten times as many: well under twenty times the time), and
// stops within a few records of a key press.
TEST(ExtremesTiming, RepaintsGrowLinearlyAndStopOnInput) {
    for (int what : {0, 1, 2}) {
        const auto [small, large] = SmallAndLarge([&] { return RepaintSeconds(kSmall, what); },
                                                  [&] { return RepaintSeconds(kLarge, what); },
                                                  [](double s, double l) { return l < 20 * s + 0.05; });
        EXPECT_LT(large, 20 * small + 0.05) << what << ": " << small << " s, " << large << " s";
    }
    TestMainWindow main;
    Layout l;
    l.NewLayer(1, "one", gdi::RGB(255, 0, 0), HatchSolid, 0);
    l.NewSymbol(2, "Cell")->AddRectangle(0, 0, 6000, 4000, 1);
    for (int i = 0; i < kLarge; ++i) l.MainSymbol()->AddCall(2, (i % 1000) * 10000, (i / 1000) * 10000);
    l.viewX0 = l.viewY0 = 0, l.viewX1 = l.viewY1 = 10000000;
    l.viewWidth = l.viewHeight = 10000000;
    l.scaleX = l.scaleY = 399.0 / 10000000;
    l.twoPixelSize = 50125, l.onePixelSize = 25062;
    gdi::RecordingSurface s;
    int polls = 0;
    const DrawStatus st = PaintLayout(l, s, PaintEntry::View, main.Settings, [&] {
        return ++polls == 3 ? DrawPoll::Stop : DrawPoll::Continue;
    });
    EXPECT_EQ(st, DrawStatus::Stopped);
    EXPECT_LE(s.CallsOf(gdi::SurfaceOp::Rectangle).size(), 60u);
}

// Shapes and calls of random sizes at the ends of the coordinate range, calls magnified from
// 10^-9 to 10^12 and turned, random windows and zooms, the grid at its finest and coarsest,
// selection marks, guide lines and the measurement: painted, and recorded as both kinds of
// metafile. Under the sanitizers nothing overflows.
TEST_F(Extremes, RandomShapesCallsAndWindowsAtTheRangeEnds) {
    std::mt19937 rng(12345);
    const std::int32_t values[] = {kMin, kMin + 1, -2000000000, -1999999999, -1000000000, -65536, -1, 0, 1, 2,
                                   65536, 1000000000, 1999999999, 2000000000, kMax - 1, kMax};
    auto V = [&] { return rng() % 3 == 0 ? std::int32_t(rng()) : values[rng() % std::size(values)]; };
    auto P = [&] { return V() & 0x7FFFFFFF; };
    const double scales[] = {1e-9, 1e-3, 0.5, 1, 2, 1e3, 1e6, 1e9, 1e12};
    SymbolDescription& cell = *l.NewSymbol(2, "Cell");
    for (int iter = 0; iter < 150; ++iter) {
        top.ClearContents();
        cell.ClearContents();
        for (SymbolDescription* s : {&top, &cell})
            for (int k = 0; k < 6; ++k) {
                switch (rng() % 8) {
                case 0: s->AddRectangle(V(), V(), V(), V(), 1); break;
                case 1: s->AddCircle(V(), V(), P() / 2 + 1, 1); break;
                case 2: s->AddRing(V(), V(), P() / 2 + 1, P() / 2 + 1, 1); break;
                case 3: {
                    const std::int32_t p[] = {V(), V(), V(), V(), V(), V(), V(), V()};
                    s->AddPolygon(p, 4, 1);
                    break;
                }
                case 4: {
                    const std::int32_t p[] = {V(), V(), V(), V(), V(), V()};
                    s->AddWire(p, 3, std::int32_t(rng() % (1u << 28)), int(rng() % 3), 1);
                    break;
                }
                case 5: s->AddBox(V(), V(), P(), P(), double(rng() % 360), 1); break;
                case 6: s->AddArcWire(V(), V(), V(), V(), V(), V(), std::int32_t(rng() % (1u << 28)), 1); break;
                default:
                    if (s == &top) {
                        const double sc = scales[rng() % std::size(scales)];
                        const double a = double(rng() % 360) * std::numbers::pi / 180;
                        top.AddCallTransformed(2, {sc * std::cos(a), sc * std::sin(a), -sc * std::sin(a),
                                                   sc * std::cos(a), double(V()), double(V())});
                    }
                }
            }
        main.Settings.Fill = rng() % 2;
        main.Settings.ShowInteriors = rng() % 2;
        main.Settings.ShowBorders = rng() % 2;
        main.Settings.BackgroundBlack = rng() % 2;
        main.Settings.RingNumSegments = rng() % 2 ? 16 : 512;
        grid.grid.Spacing = rng() % 2 ? 1 : 100000000;
        top.selection.measureStart = {V(), V()};
        top.selection.measureEnd = {V(), V()};
        top.selection.measureVisible = true;
        switch (rng() % 5) {
        case 0: view.ZoomAll(); break;
        case 1: view.SetExtent(V(), V(), V(), V()); break;
        case 2: view.SetExtent(std::int64_t(V()) - 3, std::int64_t(V()) - 3, std::int64_t(V()) + 3, std::int64_t(V()) + 3); break;
        case 3: for (int k = 0; k < 40; ++k) view.FormMouseWheel(int(rng() % 400), int(rng() % 300), rng() % 2); break;
        default: view.SetExtent(-MaxCoord, -MaxCoord, MaxCoord, MaxCoord);
        }
        for (RecordIndex r = top.FirstRecord(); r != NoRecord; r = top.NextRecord(r))
            if (rng() % 2) Select(top, r);
        UpdateSelection(top);
        main.EditMode = int(rng() % 3) + 1;
        top.selection.frameShown = true;
        host.hRuler.AddGuideLineAt(V(), true);
        host.vRuler.AddGuideLineAt(V(), true);
        ASSERT_EQ(PaintAll(), DrawStatus::Done);
        ExpectWindowInsideTheLimits();
        EXPECT_FALSE(RecordViewPicture(view, gdi::MetafileKind::Windows, main.Settings, &screen).empty());
        EXPECT_FALSE(RecordViewPicture(view, gdi::MetafileKind::Enhanced, main.Settings, &screen).empty());
        view.FormMouseMove(0, int(rng() % 400), int(rng() % 300));
    }
}

// Zoomed in by the wheel on the upper right corner of the coordinate range and out again
// with the pointer at the lower left: each turn returns to the older width, moved against the
// limit. The edges were cut at the limit instead, leaving a window 18 nm wide that further
// turns of the wheel could not widen.
TEST_F(Extremes, WheelOutNextToTheLimitRestoresTheWidthAgainstIt) {
    main.Settings.ShowGrid = false;
    top.AddRectangle(kMin, kMin, kMax, kMax, 1);
    PaintAll();
    view.SetExtent(-MaxCoord, -MaxCoord, MaxCoord, MaxCoord);
    PaintAll();
    const Box64 widest = view.GetExtent();
    std::vector<std::int64_t> widths;
    for (int i = 0; i < 40; ++i) {
        widths.push_back(std::int64_t(l.viewX1) - l.viewX0);
        view.FormMouseWheel(399, 0, true);
        PaintAll();
    }
    EXPECT_GE(l.viewX1, MaxCoord - 100);
    for (int i = 39; i >= 0; --i) {
        view.FormMouseWheel(0, 299, false);
        PaintAll();
        EXPECT_NEAR(double(std::int64_t(l.viewX1) - l.viewX0), double(widths[std::size_t(i)]), 2) << i;
        ExpectWindowInsideTheLimits();
    }
    EXPECT_EQ(view.GetExtent().x0, widest.x0);
    // With the stack empty the wheel doubles the window, also at the limit.
    view.SetExtent(MaxCoord - 1000, MaxCoord - 1000, MaxCoord, MaxCoord);
    PaintAll();
    const std::int64_t before = std::int64_t(l.viewX1) - l.viewX0;
    view.FormMouseWheel(0, 299, false);
    EXPECT_GE(std::int64_t(l.viewX1) - l.viewX0, 2 * before);
    EXPECT_EQ(l.viewX1, MaxCoord);
}

// Fit to extents of a layout of one nanometre on a client wider than tall: the window keeps
// its least height of 2 nm when the top edge follows the client's shape. The height came
// out 1 nm, below the square, which showed as a strip one pixel high along the top edge.
TEST_F(Extremes, FitToAOneNanometreLayoutShowsTheWholeSquare) {
    main.Settings.ShowGrid = false;
    top.AddRectangle(0, 0, 1, 1, 1);
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    view.ZoomAll();
    EXPECT_EQ(PaintAll(), DrawStatus::Done);
    EXPECT_LE(l.viewX0, 0);
    EXPECT_GE(l.viewX1, 1);
    EXPECT_LE(l.viewY0, 0);
    EXPECT_GE(l.viewY1, 1);
    int rows = 0;
    for (int y = 0; y < 300; ++y) rows += screen.GetPixel(300, y) == gdi::RGB(255, 0, 0) ? 1 : 0;
    EXPECT_GT(rows, 100);
}
