#include "app/LayoutDrawing.h"

#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using gdi::SurfaceOp;

namespace {

constexpr gdi::COLORREF kRed = gdi::RGB(255, 0, 0), kGreen = gdi::RGB(0, 255, 0);
constexpr gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);

// A layout with two layers and a view of 0..1000 on 1000 by 1000 pixels: one unit a pixel,
// world y = 999 - pixel row.
struct Drawing : ::testing::Test {
    TLayers layers{256};
    VEXLayout layout;
    LayoutView view;
    DrawSettings settings;
    gdi::RecordingSurface s;

    void SetUp() override {
        layers.AddLayer(1, "one", std::int32_t(kRed), -1, 0, true);
        layers.AddLayer(2, "two", std::int32_t(kGreen), -1, 0, true);
        layout.SetLayers(&layers);
        layout.LockLayout();
        view.w = view.h = 1000;
        view.Setup(1000, 1000);
        settings.fill = true;
    }
    void TearDown() override { layout.UnlockLayout(); }

    PaintStatus Paint(gdi::Surface& surface, LayoutPainter::Target target = LayoutPainter::Target::Screen,
                      PaintPollFunction poll = {}) {
        LayoutPainter p(layout, layers.Lock(), surface, view, settings);
        p.Begin(target, std::move(poll));
        PaintStatus st;
        while ((st = p.Run()) == PaintStatus::Yielded) {}
        p.End();
        return st;
    }
    PaintStatus Paint(LayoutPainter::Target target = LayoutPainter::Target::Screen, PaintPollFunction poll = {}) {
        return Paint(s, target, std::move(poll));
    }
    std::vector<std::string> Shapes() const {
        std::vector<std::string> out;
        for (const auto& c : s.Calls())
            if (c.op == SurfaceOp::Rectangle || c.op == SurfaceOp::Polygon || c.op == SurfaceOp::Polyline ||
                c.op == SurfaceOp::Ellipse || c.op == SurfaceOp::TextOut || c.op == SurfaceOp::LineTo)
                out.push_back(gdi::Describe(c));
        return out;
    }
    std::size_t Count(SurfaceOp op) const { return s.CallsOf(op).size(); }
    bool Marked(const ElementRecord* rec) const { return (*rec & kDrawnBit) != 0; }
    std::int32_t Group(std::int32_t id) {
        layout.InitializeNewGroup(id);
        return id;
    }
};

// ---- every element kind, recorded ----

TEST_F(Drawing, RectangleClampedToTheViewWithInclusiveFarEdges) {
    layout.AddRectangle(100, 200, 300, 400, 1);
    layout.AddRectangle(-500, -20000, 500, 2000000000, 2);   // far beyond the view
    layout.AddRectangle(1001, 0, 2000, 100, 1);              // right of it
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Rectangle(100,599,301,800)", "Rectangle(0,-1,501,1000)"}));
    const auto r = s.CallsOf(SurfaceOp::Rectangle)[0];
    EXPECT_EQ(r.state.rop2, gdi::R2_MASKPEN);
    EXPECT_EQ(r.state.brush, gdi::Brush::Solid(kRed));
    EXPECT_EQ(s.CallsOf(SurfaceOp::Rectangle)[1].state.brush, gdi::Brush::Solid(kGreen));
    // The surface is left as it was found.
    EXPECT_EQ(s.State().rop2, gdi::R2_COPYPEN);
}

TEST_F(Drawing, BackgroundSetsTheRasterOperationAndFillModeIsTheWindows) {
    layout.AddRectangle(100, 200, 300, 400, 1);
    settings.backgroundBlack = true;
    settings.polyFillMode = gdi::WINDING;
    Paint();
    const auto r = s.CallsOf(SurfaceOp::Rectangle).at(0);
    EXPECT_EQ(r.state.rop2, gdi::R2_MERGEPEN);
    EXPECT_EQ(r.state.polyFillMode, gdi::WINDING);
    EXPECT_EQ(r.state.bkColor, gdi::RGB(0, 0, 0));
}

TEST_F(Drawing, BoxIsAPolygonAndHalfATurnIsTheSameBox) {
    layout.AddBox(500, 500, 200, 100, PackDirection(1, 0), 1);
    layout.AddBox(500, 500, 200, 100, PackDirection(-1, 0), 1);
    layout.AddBox(500, 500, 200, 100, PackDirection(0, 10000), 1);
    Paint();
    const auto polys = s.CallsOf(SurfaceOp::Polygon);
    ASSERT_EQ(polys.size(), 3u);
    EXPECT_EQ(gdi::Describe(polys[0]), "Polygon((400,449),(400,549),(600,549),(600,449),(400,449))");
    EXPECT_EQ(polys[1].points, polys[0].points);
    // Along (0, 1) the length runs up: 100 wide, 200 high.
    EXPECT_EQ(gdi::Describe(polys[2]), "Polygon((450,599),(550,599),(550,399),(450,399),(450,599))");
}

TEST_F(Drawing, PolygonIsClosedAndClippedOneUnitOutsideTheView) {
    const std::int32_t open[] = {100, 100, 300, 100, 300, 300};
    layout.AddPolygon(open, 3, 1);
    const std::int32_t across[] = {-500, 500, 500, 500, 500, 1500, -500, 1500};
    layout.AddPolygon(across, 4, 1);
    Paint();
    const auto polys = s.CallsOf(SurfaceOp::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(gdi::Describe(polys[0]), "Polygon((100,899),(300,899),(300,699),(100,899))");
    // Cut at x = -1 and y = 1001: the part in the view and one unit around it.
    for (const gdi::Point& p : polys[1].points) {
        EXPECT_GE(p.x, -1);
        EXPECT_GE(p.y, -2);
    }
    EXPECT_EQ(polys[1].points.front(), (gdi::Point{-1, 499}));
}

TEST_F(Drawing, ClippedPolygonKeepsEveryDistinctPointAndDropsRepeats) {
    // 20000 points around a circle, about 12 pixels apart: drawn whole, not cut at 16000.
    std::vector<WorldPoint> pts;
    for (int k = 0; k < 20000; ++k) {
        const double t = 2 * std::numbers::pi * k / 20000;
        pts.push_back({std::llround(4000000 * std::cos(t)), std::llround(4000000 * std::sin(t))});
    }
    pts.push_back(pts.front());
    view.x0 = view.y0 = -4000010;
    view.w = view.h = 8000020;
    view.Setup(80000, 80000);
    LayoutPainter p(layout, layers.Lock(), s, view, settings);
    ASSERT_TRUE(p.DrawClippedPolygon(pts));
    EXPECT_EQ(s.CallsOf(SurfaceOp::Polygon).at(0).points.size(), pts.size());
    // The same outline seen from far away: the repeated pixels go, the shape stays.
    s.Clear();
    view.Setup(80, 80);
    LayoutPainter far(layout, layers.Lock(), s, view, settings);
    ASSERT_TRUE(far.DrawClippedPolygon(pts));
    const std::vector<gdi::Point> q = s.CallsOf(SurfaceOp::Polygon).at(0).points;
    EXPECT_LT(q.size(), 1000u);
    EXPECT_GT(q.size(), 100u);
    for (std::size_t k = 1; k < q.size(); ++k) EXPECT_NE(q[k], q[k - 1]);
}

TEST_F(Drawing, WireIsAPolylineWhenThinAndRoundEndedWhenThick) {
    const std::int32_t pts[] = {100, 500, 900, 500};
    layout.AddWire(pts, 2, 1, 1);   // half width 1 at 1 pixel per unit: hx + hy = 2, thick
    view.scaleX = view.scaleY = 0.1;
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Polyline), 1u);
    EXPECT_EQ(Count(SurfaceOp::Ellipse), 0u);
    s.Clear();
    view.scaleX = view.scaleY = 10;
    view.x0 = 0, view.y0 = 450, view.w = view.h = 100;   // the left end, 10 pixels a unit
    view.drawHeight = 1000;
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Polyline), 0u);
    // The first end's disc and the body; the far end lies outside the view.
    EXPECT_EQ(Count(SurfaceOp::Ellipse), 1u);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 1u);
}

TEST_F(Drawing, WireThicknessThresholdIsTwoAtTopLevelAndThreeInsideASymbol) {
    const std::int32_t pts[] = {100, 500, 900, 500};
    layout.AddWire(pts, 2, 1, 1);
    layout.InitializeNewSymbol(7, "W");
    layout.AddWireItem(7, pts, 2, 1, 1, false);
    layout.AddSymbolRef(7, 1, 0, 0, 1, 0, 0);
    settings.showInteriors = true;
    settings.showBorders = false;
    // hx + hy = 2 at one pixel per unit: thick at top level, thin in the symbol.
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Polyline), 1u);
    EXPECT_EQ(Count(SurfaceOp::Ellipse), 2u);
}

TEST_F(Drawing, CircleInsideTheViewIsAnEllipse) {
    layout.AddCircle(500, 500, 100, 1);
    layout.AddCircle(500, 500, 0, 1);   // no radius: nothing
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Ellipse(400,399,601,600)"}));
}

struct CircleCase {
    const char* name;
    std::int32_t cx, cy, r;
    std::size_t polygonPoints;   // 0: no polygon
    const char* other;           // the one other shape, or ""
};

class CircleCut : public Drawing, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleCut, IsThePolygonOfItsVisiblePart) {
    const CircleCase& c = GetParam();
    layout.AddCircle(c.cx, c.cy, c.r, 1);
    Paint();
    const auto polys = s.CallsOf(SurfaceOp::Polygon);
    if (c.polygonPoints == 0) {
        EXPECT_TRUE(polys.empty());
    } else {
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_GE(polys[0].points.size(), c.polygonPoints / 2);
        // Every point lies in the view or on its one-unit margin.
        for (const gdi::Point& p : polys[0].points) {
            EXPECT_GE(p.x, -1) << c.name;
            EXPECT_LE(p.x, 1001) << c.name;
            EXPECT_GE(p.y, -2) << c.name;
            EXPECT_LE(p.y, 1000) << c.name;
        }
    }
    std::string other;
    for (const auto& call : s.Calls())
        if (call.op == SurfaceOp::Rectangle || call.op == SurfaceOp::Ellipse) other = gdi::Describe(call);
    EXPECT_EQ(other, c.other);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, CircleCut,
    ::testing::Values(CircleCase{"CentreLeftNoCorner", -100, 500, 300, 81, ""},
                      CircleCase{"CentreBelowNoCorner", 500, -100, 300, 81, ""},
                      CircleCase{"CentreRightNoCorner", 1100, 500, 300, 81, ""},
                      CircleCase{"CentreAboveNoCorner", 500, 1100, 300, 81, ""},
                      CircleCase{"LowerLeftCorner", 0, 0, 300, 82, ""},
                      CircleCase{"UpperRightCorner", 1000, 1000, 300, 82, ""},
                      CircleCase{"BothLowerCorners", 500, -200, 800, 83, ""},
                      CircleCase{"ThreeCorners", 100, 100, 1200, 84, ""},
                      CircleCase{"CentreInsideBiggerThanTheView", 500, 500, 600, 0, "Ellipse(-100,-101,1101,1100)"},
                      CircleCase{"AllFourCornersFillTheView", 500, 500, 2000, 0, "Rectangle(0,-1,1001,1000)"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Drawing, RingIsQuadrilateralsAndADiscWithoutAHole) {
    layout.AddRing(500, 500, 300, 20, 1);
    Paint();
    const auto quads = s.CallsOf(SurfaceOp::Polygon);
    ASSERT_EQ(quads.size(), 72u);
    // The first is centred at 2.5 degrees, on the right of the centre.
    const gdi::Point c{quads[0].points[0].x + quads[0].points[2].x, quads[0].points[0].y + quads[0].points[2].y};
    EXPECT_NEAR(c.x / 2.0, 500 + 300 * std::cos(2.5 * std::numbers::pi / 180), 1.5);
    EXPECT_NEAR(c.y / 2.0, 999 - 500 - 300 * std::sin(2.5 * std::numbers::pi / 180), 1.5);
    s.Clear();
    settings.numRingToWire = 12;
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Polygon), 12u);
    s.Clear();
    layout.AddRing(500, 500, 10, 40, 2);   // half width above the radius: a disc of 50
    settings.numRingToWire = 0;
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Ellipse(450,449,551,550)"}));
}

// ---- references ----

TEST_F(Drawing, GroupMembersAreDrawnWithTheirLayersAndTheBorderLabelled) {
    Group(5);
    layout.AddRectangleItem(5, 100, 100, 200, 200, 1, true);
    layout.AddRectangleItem(5, 300, 300, 400, 400, 2, true);
    ElementRecord* ref = layout.AddGroupRef(5);
    ASSERT_TRUE(ref);
    layout.AddRectangle(600, 600, 700, 700, 2);
    settings.showInteriors = true;
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Rectangle(100,599,401,900)", "Rectangle(100,799,201,900)",
                                                  "Rectangle(300,599,401,700)", "TextOut(102,898,\"Group\")",
                                                  "Rectangle(600,299,701,400)"}));
    const auto rects = s.CallsOf(SurfaceOp::Rectangle);
    EXPECT_EQ(rects[0].state.pen, BorderPen());
    EXPECT_EQ(rects[0].state.brush, gdi::Brush::Null());
    EXPECT_EQ(rects[1].state.brush, gdi::Brush::Solid(kRed));
    EXPECT_EQ(rects[2].state.brush, gdi::Brush::Solid(kGreen));
    // After the reference the next element selects its own layer again.
    EXPECT_EQ(rects[3].state.brush, gdi::Brush::Solid(kGreen));
    EXPECT_EQ(rects[3].state.pen, gdi::Pen::Solid(kGreen));
    EXPECT_TRUE(Marked(layout.FirstElement()));
}

TEST_F(Drawing, MissingDefinitions) {
    layout.InitializeNewSymbol(9, "GONE");
    ElementRecord* sym = layout.AddSymbolRef(9, 1, 0, 0, 1, 0, 0);
    ASSERT_TRUE(sym);
    ElementRecord* group = layout.AddGroupRef(5);
    ASSERT_TRUE(group);
    // Both point at ids no definition has.
    sym[5] = 99, group[5] = 98;
    sym[1] = 100, sym[2] = 100, sym[3] = 300, sym[4] = 200;
    group[1] = 100, group[2] = 100, group[3] = 300, group[4] = 200;
    settings.showInteriors = true;
    settings.showBorders = false;
    Paint();
    // The symbol's stored box as an outline; the group not at all.
    ASSERT_EQ(Count(SurfaceOp::Polygon), 1u);
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 0u);
    EXPECT_EQ(s.CallsOf(SurfaceOp::Polygon)[0].state.pen, BorderPen());
    EXPECT_EQ(gdi::Describe(s.CallsOf(SurfaceOp::Polygon)[0]),
              "Polygon((100,899),(300,899),(300,799),(100,799),(100,899))");
    EXPECT_TRUE(Marked(sym));
    EXPECT_FALSE(Marked(group));
}

TEST_F(Drawing, LevelsAndInteriorsDecideBetweenMembersAndCrossedOutlines) {
    layout.InitializeNewSymbol(7, "CELL");
    layout.AddRectangleItem(7, 100, 100, 200, 200, 1, false);
    layout.AddSymbolRef(7, 1, 0, 0, 1, 0, 0);
    struct Case {
        bool interiors, borders;
        int levels;
        std::vector<std::string> shapes;
    } cases[] = {
        {true, false, 30, {"Polygon((100,899),(200,899),(200,799),(100,799),(100,899))"}},
        {true, true, 30, {"Polygon((100,899),(200,899),(200,799),(100,799),(100,899))",
                          "Polygon((100,899),(200,899),(200,799),(100,799),(100,899))",
                          "TextOut(102,898,\"CELL\")"}},
        {false, false, 30, {"Polygon((100,899),(200,899),(200,799),(100,799),(100,899))", "LineTo(200,799)",
                            "LineTo(200,899)"}},
        {true, false, 0, {"Polygon((100,899),(200,899),(200,799),(100,799),(100,899))", "LineTo(200,799)",
                          "LineTo(200,899)"}},
    };
    for (const Case& c : cases) {
        s.Clear();
        settings.showInteriors = c.interiors, settings.showBorders = c.borders, settings.levels = c.levels;
        Paint();
        EXPECT_EQ(Shapes(), c.shapes) << c.interiors << c.borders << c.levels;
    }
}

TEST_F(Drawing, NestingDeeperThanTheLevelsDrawsNothing) {
    // A chain of eight symbols, each a rectangle and a call of the next.
    for (int id = 8; id >= 1; --id) {
        layout.InitializeNewSymbol(id, "CHAIN");
        layout.AddRectangleItem(id, 100 + id, 100, 200, 200, 1, false);
        if (id < 8) layout.AddSymbolRefItem(id, id + 1, 1, 0, 0, 1, 0, 0, false);
    }
    layout.AddSymbolRef(1, 1, 0, 0, 1, 0, 0);
    settings.showInteriors = true;
    settings.showBorders = false;
    settings.levels = 5;
    Paint();
    // The calls at depth 0 to 4 draw their members; the one at depth 5 is a crossed outline.
    EXPECT_EQ(Count(SurfaceOp::Polygon), 6u);
    EXPECT_EQ(Count(SurfaceOp::LineTo), 2u);
}

TEST_F(Drawing, GroupInARotatedSymbolIsCulledWhereItIsDrawn) {
    // The group lies at x 100..200 in the symbol; a quarter turn puts it at x -200..-100,
    // y 100..200, and the shift by (600, 0) brings it back into the view at 400..500.
    layout.InitializeNewSymbol(7, "TURNED");
    Group(5);
    layout.AddRectangleItem(5, 100, 0, 200, 50, 1, true);
    layout.AddGroupRefItem(7, 5, false);
    layout.AddSymbolRef(7, 0, 1, -1, 0, 600, 0);
    layout.UpdateExtent();
    // A view that holds the turned group but not the box merely shifted (700..800, 0..50).
    view.x0 = 0, view.y0 = 0, view.w = view.h = 600;
    view.Setup(600, 600);
    settings.showInteriors = true;
    settings.showBorders = false;
    Paint();
    ASSERT_EQ(Count(SurfaceOp::Polygon), 1u);
    const std::vector<gdi::Point> points = s.CallsOf(SurfaceOp::Polygon)[0].points;
    for (const gdi::Point& p : points) {
        EXPECT_GE(p.x, 550 - 1);
        EXPECT_LE(p.x, 600 + 1);
    }
}

// ---- the top-level loop ----

TEST_F(Drawing, HiddenLayerIsSkippedKeepsItsMarkAndIsTestedAgain) {
    ElementRecord* a = layout.AddRectangle(100, 100, 200, 200, 1);
    *a |= kDrawnBit;
    layout.AddRectangle(300, 300, 400, 400, 1);
    layout.AddRectangle(500, 500, 600, 600, 2);
    layers.SetVisible(1, false);
    Paint();
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"Rectangle(500,399,601,500)"}));
    EXPECT_TRUE(Marked(layout.FirstElement()));
}

TEST_F(Drawing, WithoutAFullRedrawOnlyTheMarkedElementsAreDrawn) {
    layout.AddRectangle(100, 100, 200, 200, 1);
    layout.AddRectangle(5000, 5000, 6000, 6000, 1);   // outside: mark cleared
    layout.AddRectangle(300, 300, 400, 400, 1);
    Paint();
    ElementRecord* first = layout.FirstElement();
    ElementRecord* second = layout.NextElement(first);
    EXPECT_TRUE(Marked(first));
    EXPECT_FALSE(Marked(second));
    // Zoomed out, but the view is not flagged for a full redraw: the old marks decide.
    view.fullRedraw = false;
    view.w = view.h = 10000;
    view.Setup(1000, 1000);
    s.Clear();
    Paint();
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 2u);
    EXPECT_FALSE(Marked(second));
}

// A poll that answers Stop from its n-th call on and counts its calls.
struct StopAfter {
    int stopAt;
    int* calls;
    PaintPoll operator()() const { return ++*calls >= stopAt ? PaintPoll::Stop : PaintPoll::Continue; }
};

TEST_F(Drawing, InputStopsTheLoopAtItsChecksAndUnreachedElementsKeepTheirMarks) {
    for (int k = 0; k < 40; ++k) layout.AddRectangle(10 * k, 0, 10 * k + 5, 5, 1);
    int calls = 0;
    EXPECT_EQ(Paint(LayoutPainter::Target::Screen, StopAfter{1000, &calls}), PaintStatus::Done);
    // Checks at the 2nd element drawn and every 12th after: 2, 14, 26, 38.
    EXPECT_EQ(calls, 4);
    // Every element marked; now take the marks of the last ten away and stop at the 2nd check.
    ElementRecord* rec = layout.FirstElement();
    for (int k = 0; k < 40; ++k, rec = layout.NextElement(rec))
        if (k >= 30) *rec &= ~kDrawnBit;
    s.Clear();
    calls = 0;
    EXPECT_EQ(Paint(LayoutPainter::Target::Screen, StopAfter{2, &calls}), PaintStatus::Stopped);
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 13u);   // the 14th is where it stopped
    rec = layout.FirstElement();
    for (int k = 0; k < 40; ++k, rec = layout.NextElement(rec)) EXPECT_EQ(Marked(rec), k < 30) << k;
}

TEST_F(Drawing, AStopInsideASymbolEndsItsMembersAndTheTopLevelAtItsNextCheck) {
    layout.InitializeNewSymbol(7, "BIG");
    for (int k = 0; k < 100; ++k) layout.AddRectangleItem(7, 10 * k, 0, 10 * k + 5, 5, 1, false);
    layout.AddSymbolRef(7, 1, 0, 0, 1, 0, 0);
    layout.AddRectangle(500, 500, 600, 600, 2);
    settings.showInteriors = true;
    settings.showBorders = false;
    int calls = 0;
    // The symbol checks before its 11th, 22nd, ... member: the first check stops it.
    EXPECT_EQ(Paint(LayoutPainter::Target::Screen, StopAfter{1, &calls}), PaintStatus::Stopped);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 10u);
    // The next top-level element is the 2nd: the loop checks there and stops.
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 0u);
}

TEST_F(Drawing, APaintInSlicesDrawsWhatAPaintAtOnceDraws) {
    layout.InitializeNewSymbol(7, "S");
    for (int k = 0; k < 50; ++k) layout.AddRectangleItem(7, 10 * k, 0, 10 * k + 5, 5, 1 + k % 2, false);
    for (int k = 0; k < 30; ++k) layout.AddSymbolRef(7, 1, 0, 0, 1, 0, 10 * k);
    for (int k = 0; k < 30; ++k) layout.AddRectangle(10 * k, 600, 10 * k + 5, 605, 1 + k % 2);
    settings.showInteriors = true;
    Paint();
    const std::vector<gdi::SurfaceCall> whole = s.Calls();
    // Yield at every check: the painter resumes where it was, with the same pens and brushes.
    gdi::RecordingSurface sliced;
    LayoutPainter p(layout, layers.Lock(), sliced, view, settings);
    p.Begin(LayoutPainter::Target::Screen, [] { return PaintPoll::Yield; });
    int slices = 0;
    while (p.Run() == PaintStatus::Yielded) ++slices;
    p.End();
    EXPECT_GT(slices, 100);
    std::vector<std::string> a, b;
    for (const auto& c : whole)
        if (c.op == SurfaceOp::Polygon || c.op == SurfaceOp::Rectangle || c.op == SurfaceOp::TextOut)
            a.push_back(gdi::Describe(c) + gdi::Describe(gdi::SurfaceCall{SurfaceOp::SelectBrush, 0, {}, {}, {}, {}, c.state}));
    for (const auto& c : sliced.Calls())
        if (c.op == SurfaceOp::Polygon || c.op == SurfaceOp::Rectangle || c.op == SurfaceOp::TextOut)
            b.push_back(gdi::Describe(c) + gdi::Describe(gdi::SurfaceCall{SurfaceOp::SelectBrush, 0, {}, {}, {}, {}, c.state}));
    EXPECT_EQ(a.size(), 30u * 50 + 30 + 30 + 30);
    EXPECT_EQ(a, b);
}

TEST_F(Drawing, ADeviceGetsEveryElementIsNeverStoppedAndNoMarkChanges) {
    layout.InitializeNewSymbol(7, "BIG");
    for (int k = 0; k < 100; ++k) layout.AddRectangleItem(7, 10 * k, 0, 10 * k + 5, 5, 1, false);
    layout.AddSymbolRef(7, 1, 0, 0, 1, 0, 0);
    for (int k = 0; k < 30; ++k) layout.AddRectangle(10 * k, 600, 10 * k + 5, 605, 2);
    const std::vector<std::uint32_t> before = layout.ElementWords();
    settings.showInteriors = true;
    settings.showBorders = false;
    view.fullRedraw = false;   // as the screen left it: the device draws everything anyway
    int calls = 0;
    EXPECT_EQ(Paint(LayoutPainter::Target::Device, StopAfter{1, &calls}), PaintStatus::Done);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Count(SurfaceOp::Polygon), 100u);
    EXPECT_EQ(Count(SurfaceOp::Rectangle), 30u);
    EXPECT_EQ(layout.ElementWords(), before);
    EXPECT_EQ(s.CallsOf(SurfaceOp::Rectangle)[0].state.rop2, gdi::R2_MASKPEN);
}

TEST_F(Drawing, LayerTwoHundredFiftyFiveFirstAndAfterAReference) {
    constexpr gdi::COLORREF kBlue = gdi::RGB(0, 0, 255);
    layers.AddLayer(255, "last", std::int32_t(kBlue), -1, 0, true);
    layout.AddRectangle(100, 100, 200, 200, 255);
    Group(5);
    layout.AddRectangleItem(5, 300, 300, 400, 400, 1, true);
    layout.AddGroupRef(5);
    layout.AddRectangle(500, 500, 600, 600, 255);
    settings.showInteriors = true;
    settings.showBorders = false;
    for (auto target : {LayoutPainter::Target::Screen, LayoutPainter::Target::Device}) {
        s.Clear();
        layers.SetVisible(255, true);
        Paint(target);
        std::vector<gdi::Brush> brushes;
        for (const auto& c : s.CallsOf(SurfaceOp::Rectangle)) brushes.push_back(c.state.brush);
        EXPECT_EQ(brushes, (std::vector<gdi::Brush>{gdi::Brush::Solid(kBlue), gdi::Brush::Solid(kRed),
                                                    gdi::Brush::Solid(kBlue)}));
        s.Clear();
        layers.SetVisible(255, false);
        Paint(target);
        ASSERT_EQ(Count(SurfaceOp::Rectangle), 1u);
        EXPECT_EQ(s.CallsOf(SurfaceOp::Rectangle)[0].state.brush, gdi::Brush::Solid(kRed));
    }
}

TEST_F(Drawing, AnEmptyLayoutOnADeviceSaysSo) {
    std::vector<std::string> said;
    LayoutPainter p(layout, layers.Lock(), s, view, settings);
    p.onEmptyLayout = [&](const char* text) { said.push_back(text); };
    p.Begin(LayoutPainter::Target::Device);
    EXPECT_EQ(p.Run(), PaintStatus::Done);
    p.End();
    EXPECT_EQ(said, (std::vector<std::string>{"Layout contains no objects!"}));
}

TEST_F(Drawing, CoordinatesAtTheEndsOfTheRangeNeitherOverflowNorHang) {
    const std::int32_t lo = INT32_MIN, hi = INT32_MAX;
    layout.AddRectangle(lo, lo, hi, hi, 1);
    const std::int32_t pts[] = {lo, lo, hi, lo, hi, hi, lo, hi};
    layout.AddPolygon(pts, 4, 1);
    layout.AddWire(pts, 4, 1000000, 2);
    layout.AddCircle(0, 0, hi, 1);
    layout.AddRing(0, 0, hi - 10, 5, 1);
    layout.AddBox(0, 0, 30000, 30000, PackDirection(3, 4), 1);
    layout.InitializeNewSymbol(7, "FAR");
    layout.AddRectangleItem(7, lo, lo, hi, hi, 1, false);
    layout.AddSymbolRef(7, 1e6, 0, 0, 1e6, 1e15, -1e15);
    layout.AddSymbolRef(7, 0.5, 0.5, -0.5, 0.5, 0, 0);
    settings.showInteriors = true;
    for (auto [x0, w] : {std::pair<std::int64_t, std::int64_t>{lo, std::int64_t(hi) - lo}, {hi - 10, 10}, {lo, 1}}) {
        view.x0 = view.y0 = x0;
        view.w = view.h = w;
        view.Setup(0, 0);
        gdi::QImageSurface image(64, 64, kWhite);
        EXPECT_EQ(Paint(image), PaintStatus::Done);
    }
}

// ---- pixels ----

// Fills on; the colour at world (x, y) of a 1000 by 1000 picture.
struct Pixels : Drawing {
    gdi::QImageSurface image{1000, 1000, kWhite};
    gdi::COLORREF At(int x, int y) const { return image.GetPixel(x, 999 - y); }
};

TEST_F(Pixels, EveryKindCoversItsInsideAndLeavesItsOutside) {
    layout.AddRectangle(100, 100, 200, 200, 1);
    layout.AddBox(400, 150, 100, 50, PackDirection(0, 1), 2);   // 50 wide, 100 high
    const std::int32_t tri[] = {600, 100, 800, 100, 700, 250};
    layout.AddPolygon(tri, 3, 1);
    const std::int32_t wire[] = {100, 400, 300, 400, 300, 600};
    layout.AddWire(wire, 3, 20, 2);
    layout.AddCircle(600, 500, 60, 1);
    layout.AddRing(850, 500, 80, 15, 2);
    Group(5);
    layout.AddRectangleItem(5, 100, 800, 150, 850, 1, true);
    layout.AddGroupRef(5);
    layout.InitializeNewSymbol(7, "T");
    layout.AddRectangleItem(7, 0, 0, 100, 40, 2, false);
    layout.AddSymbolRef(7, 0, 1, -1, 0, 500, 800);   // turned: x 460..500, y 800..900
    settings.showInteriors = true;
    settings.showBorders = false;
    Paint(image);
    struct Probe {
        int x, y;
        gdi::COLORREF colour;
    } probes[] = {
        {150, 150, kRed},   {90, 150, kWhite},   {400, 190, kGreen}, {440, 150, kWhite},
        {700, 150, kRed},   {620, 240, kWhite},  {200, 400, kGreen}, {300, 500, kGreen},
        {200, 430, kWhite}, {600, 500, kRed},    {600, 570, kWhite}, {930, 500, kGreen},
        {850, 500, kWhite}, {125, 825, kRed},    {480, 850, kGreen}, {520, 850, kWhite},
        {300, 620, kGreen},   // the wire's round end
    };
    for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(Pixels, OverlapsCombineByTheBackground) {
    layout.AddRectangle(100, 100, 300, 300, 1);
    layout.AddRectangle(200, 200, 400, 400, 2);
    Paint(image);
    EXPECT_EQ(At(250, 250), gdi::RGB(0, 0, 0));   // red AND green on white
    gdi::QImageSurface black(1000, 1000, gdi::RGB(0, 0, 0));
    settings.backgroundBlack = true;
    Paint(black);
    EXPECT_EQ(black.GetPixel(250, 999 - 250), gdi::RGB(255, 255, 0));   // OR on black
    EXPECT_EQ(black.GetPixel(150, 999 - 150), kRed);
}

TEST_F(Pixels, WithoutFillClosedElementsAreOutlines) {
    layout.AddRectangle(100, 100, 300, 300, 1);
    layout.AddCircle(600, 600, 100, 2);
    settings.fill = false;
    Paint(image);
    EXPECT_EQ(At(200, 200), kWhite);
    EXPECT_EQ(At(100, 200), kRed);
    EXPECT_EQ(At(600, 600), kWhite);
    EXPECT_EQ(At(600, 700), kGreen);
}

// ---- grid ----

TEST(GridSteps, DoublingAndFivefoldSteps) {
    struct Case {
        long grid;
        double scale;
        std::int64_t snap, dot;
    } cases[] = {{100, 0.01, 200, 1600}, {100, 0.001, 2000, 16000}, {100, 1, 100, 100}, {0, 1, 2, 16},
                 {100, 1e-300, std::int64_t(1) << 40, std::int64_t(1) << 40}};
    for (const Case& c : cases) {
        LayoutView v;
        v.scaleX = v.scaleY = c.scale;
        ComputeGridSteps(v, c.grid);
        EXPECT_GE(v.snapStep, c.snap) << c.grid << " " << c.scale;
        if (c.scale >= 1e-3) {
            EXPECT_EQ(v.snapStep, c.snap) << c.grid << " " << c.scale;
            EXPECT_EQ(v.dotStep, c.dot) << c.grid << " " << c.scale;
        }
        EXPECT_FALSE(v.gridDirty);
    }
}

TEST(GridSteps, DotsStartOnAMultipleOfTheStep) {
    LayoutView v;
    v.x0 = -150, v.y0 = 30, v.w = v.h = 400;
    v.Setup(40, 40);   // 0.1 pixel per unit
    ComputeGridSteps(v, 100);
    ASSERT_EQ(v.dotStep, 100);
    gdi::RecordingSurface s;
    DrawGridDots(s, v, gdi::RGB(0, 0, 255));
    const auto dots = s.CallsOf(SurfaceOp::SetPixel);
    // Columns at -100, 0, ..., 200 (the first truncates toward zero); rows at 0 .. 400.
    ASSERT_EQ(dots.size(), 4u * 5u);
    EXPECT_EQ(gdi::Describe(dots[0]), "SetPixel(5,42,RGB(0,0,255))");
    EXPECT_EQ(dots[0].state.rop2, gdi::R2_COPYPEN);
}

}  // namespace
