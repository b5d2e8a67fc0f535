#include <algorithm>
#include "StoreFixture.h"
#include "common/tests/CpuClock.h"

#include <cmath>
#include <random>

#include "boolean/BoolEngine.h"
#include "store/PolygonConversion.h"

namespace {

constexpr double kPi = 3.141592653589793;

class Conversion : public StoreTest {
protected:
    Conversion() {
        ConversionSettings() = {};
        SetKitParameters();
    }
    G_PolygonList Of(const ElementRecord* e) {
        G_PolygonList list;
        ElementToPolygons(e, list, 0, layout);
        return list;
    }
    // Area covered by the polygons inside a big rectangle, through the engine.
    double Covered(G_PolygonList list) {
        list.push_back({{{-1e6, -1e6}, {1e6, -1e6}, {1e6, 1e6}, {-1e6, 1e6}}, 1});
        RunBooleanOp(list, BoolAnd);
        return OutlinesArea(list);
    }
};

TEST_F(Conversion, CircleStartsAtTheBottom) {
    ConversionSettings().circleSegments = 8;
    const auto list = Of(layout.AddCircle(100, 200, 50, 1));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].points.size(), 8u);
    EXPECT_EQ(list[0].points[0], (G_Point{100, 150}));
    EXPECT_EQ(list[0].points[2], (G_Point{150, 200}));
}

TEST_F(Conversion, RingIsOneOutlineWithASeam) {
    ConversionSettings().ringSegments = 72;
    const auto list = Of(layout.AddRing(0, 0, 1000, 200, 1));
    ASSERT_EQ(list.size(), 1u);
    const auto& p = list[0].points;
    ASSERT_EQ(p.size(), 2u * 72 + 2);
    EXPECT_EQ(p[0], p[72]);
    EXPECT_EQ(p[73], (G_Point{0, -800}));
    EXPECT_EQ(p[73], p.back());
    // The hole stays open: about pi (1200^2 - 800^2) units, in square micrometres.
    EXPECT_NEAR(Covered(list), kPi * (1200.0 * 1200 - 800.0 * 800) * 1e-4, 3);
    EXPECT_TRUE(Of(layout.AddRing(0, 0, 100, 0, 1)).empty());
    EXPECT_TRUE(Of(layout.AddRing(0, 0, 100, 150, 1)).empty());
}

TEST_F(Conversion, WireGivesOneCapsulePerSegment) {
    const std::int32_t pts[] = {0, 0, 1000, 0, 1000, 1000};
    const auto list = Of(layout.AddWire(pts, 3, 50, 1));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].points.size(), 14u);
    EXPECT_EQ(list[0].points[0], (G_Point{0, 50}));
    EXPECT_EQ(list[0].points[6], (G_Point{0, -50}));
    EXPECT_EQ(list[0].points[7], (G_Point{1000, -50}));
    // Two segments of 1000 by 100 with rounded ends, the corner counted once.
    EXPECT_NEAR(Covered(list), (2 * 1000 * 100 + kPi * 50 * 50) * 1e-4, 0.2);
    const std::int32_t one[] = {5, 5};
    const std::int32_t same[] = {5, 5, 5, 5};
    EXPECT_TRUE(Of(layout.AddWire(one, 1, 50, 1)).empty());
    EXPECT_TRUE(Of(layout.AddWire(pts, 3, 0, 1)).empty());
    EXPECT_TRUE(Of(layout.AddWire(same, 2, 50, 1)).empty());
}

TEST_F(Conversion, BoxWithoutDyIsUnrotated) {
    const auto a = Of(layout.AddBox(0, 0, 200, 100, PackDirection(10000, 0), 1));
    const auto b = Of(layout.AddBox(0, 0, 200, 100, PackDirection(-5, 0), 1));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].points, b[0].points);
    EXPECT_EQ(a[0].points[0], (G_Point{-100, 50}));
    const auto r = Of(layout.AddBox(0, 0, 200, 100, PackDirection(0, 10000), 1));
    EXPECT_EQ(r[0].points[0], (G_Point{-50, -100}));
}

TEST_F(Conversion, GroupMembersAreConvertedButSymbolReferencesSkipped) {
    layout.AddRectangleItem(1, 0, 0, 10, 10, 1, true);
    layout.AddSymbolRefItem(1, 5, 1, 0, 0, 1, 0, 0, true);
    layout.AddRectangleItem(2, 20, 0, 30, 10, 1, true);
    layout.AddGroupRefItem(1, 2, true);
    const auto list = Of(layout.AddGroupRef(1));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].points[0], (G_Point{20, 0}));
    const std::int32_t two[] = {0, 0, 5, 5};
    EXPECT_TRUE(Of(layout.AddPolygon(two, 2, 1)).empty());
}

TEST_F(Conversion, WrittenPointsAreTruncated) {
    layout.UnlockLayout();
    WritePolygonElement({{{10.9, -10.9}, {20.5, 0}, {0, 30.99}}, 0}, layout, 4);
    layout.LockLayout();
    const auto r = Records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0][0] & kSelectedBit, 0u);
    EXPECT_EQ(RecordLayer(r[0][0]), 4u);
    std::int32_t x, y;
    RecordPoint(r[0].data(), 0, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -10);
}

TEST_F(Conversion, SplitCutsLargeOutlinesAtTheLongerSide) {
    // 300 points around a 1000 x 400 rectangle.
    G_Polygon p;
    for (int k = 0; k < 100; ++k) p.points.push_back({k * 10.0, 0});
    for (int k = 0; k < 50; ++k) p.points.push_back({1000, k * 8.0});
    for (int k = 0; k < 100; ++k) p.points.push_back({1000 - k * 10.0, 400});
    for (int k = 0; k < 50; ++k) p.points.push_back({0, 400 - k * 8.0});
    layout.UnlockLayout();
    ConversionSettings().splitLarge = true;
    WritePolygonElement(p, layout, 1);
    layout.LockLayout();
    auto r = Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(r[0].begin() + 1, r[0].begin() + 5), (std::vector<std::uint32_t>{0, 0, 500, 400}));
    EXPECT_EQ(std::vector<std::uint32_t>(r[1].begin() + 1, r[1].begin() + 5), (std::vector<std::uint32_t>{500, 0, 1000, 400}));
    layout.UnlockLayout();
    ConversionSettings().splitLarge = false;
    WritePolygonElement(p, layout, 1);
    layout.LockLayout();
    r = Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(RecordPointCount(r[2].data()), 300);
}

TEST_F(Conversion, PolygonAreaIgnoresClosingPointOrientationAndForm) {
    const std::int32_t open[] = {0, 0, 1000, 0, 1000, 500, 0, 500};
    const std::int32_t closed[] = {0, 0, 0, 500, 1000, 500, 1000, 0, 0, 0};
    const std::int32_t wide[] = {0, 0, 100000, 0, 100000, 500, 0, 500};
    EXPECT_DOUBLE_EQ(PolygonArea(layout.AddPolygon(open, 4, 1)), 50.0);
    EXPECT_DOUBLE_EQ(PolygonArea(layout.AddPolygon(closed, 5, 1)), 50.0);
    ElementRecord* longForm = layout.AddPolygon(wide, 4, 1);
    EXPECT_EQ(RecordType(longForm[0]), Polygon);
    EXPECT_DOUBLE_EQ(PolygonArea(longForm), 5000.0);
    EXPECT_EQ(PolygonArea(layout.AddCircle(0, 0, 5, 1)), 0.0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"PolygonArea: Object is not a polygon"});
}

TEST_F(Conversion, AndCountsOverlapsOnceWhateverTheOrientation) {
    G_PolygonList list = {
        {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0},
        {{{500, 500}, {500, 1500}, {1500, 1500}, {1500, 500}}, 0},   // clockwise
        {{{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}, 1}};
    RunBooleanOp(list, BoolAnd);
    EXPECT_DOUBLE_EQ(OutlinesArea(list), (2 * 1000.0 * 1000 - 500.0 * 500) * 1e-4);
    // A frame of four overlapping bars keeps its hole.
    G_PolygonList frame = {{{{0, 0}, {1000, 0}, {1000, 200}, {0, 200}}, 0},
                           {{{0, 800}, {1000, 800}, {1000, 1000}, {0, 1000}}, 0},
                           {{{0, 0}, {200, 0}, {200, 1000}, {0, 1000}}, 0},
                           {{{800, 0}, {1000, 0}, {1000, 1000}, {800, 1000}}, 0},
                           {{{-10, -10}, {2000, -10}, {2000, 2000}, {-10, 2000}}, 1}};
    RunBooleanOp(frame, BoolAnd);
    EXPECT_DOUBLE_EQ(OutlinesArea(frame), (1000.0 * 1000 - 600.0 * 600) * 1e-4);
}

TEST_F(Conversion, EmptySelectionGivesOnlyTheBoundsAndNoOutline) {
    layout.CalcBounds() = {0, 0, 100, 100};
    layout.UnlockLayout();
    G_PolygonList list;
    CalcToPolygons(list, layout);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].group, 1);
    EXPECT_EQ(list[0].points[2], (G_Point{100, 100}));
    RunBooleanOp(list, BoolAnd);
    EXPECT_TRUE(list.empty());
    layout.LockLayout();
}

TEST(TiledAnd, GivesExactlyTheAreaOfOneEngineRun) {
    SetKitParameters();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(-5000, 5000), size(1, 700);
    G_PolygonList list;
    for (int k = 0; k < 3000; ++k) {
        const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
        if (k % 3 == 0)   // clockwise
            list.push_back({{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}, 0});
        else if (k % 3 == 1)   // an L
            list.push_back({{{x, y}, {x + w, y}, {x + w, y + h / 2}, {x + w / 2, y + h / 2}, {x + w / 2, y + h}, {x, y + h}}, 0});
        else
            list.push_back({{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, 0});
    }
    list.push_back({{{-4000, -3000}, {4500, -3000}, {4500, 4000}, {-4000, 4000}}, 1});
    G_PolygonList once = list;
    RunBooleanOp(once, BoolAnd);
    const double expected = OutlinesArea(once);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(AreaInsideBounds(list), expected);
}

TEST(TiledAnd, RectanglesAloneGiveExactlyTheAreaOfOneEngineRun) {
    SetKitParameters();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pos(-5000, 5000), size(0, 900);
    G_PolygonList list;
    for (int k = 0; k < 4000; ++k) {
        const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
        if (k % 2)
            list.push_back({{{x + w, y}, {x, y}, {x, y + h}, {x + w, y + h}}, 0});
        else
            list.push_back({{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, 0});
    }
    list.push_back({{{-4000, -3000}, {4500, -3000}, {4500, 4000}, {-4000, 4000}}, 1});
    G_PolygonList once = list;
    RunBooleanOp(once, BoolAnd);
    const double expected = OutlinesArea(once);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(AreaInsideBounds(list), expected);
}

// Slanted shapes cut at tile borders: the tiles' areas add up to the area of one engine run
// to far better than the hundredth of a square micrometre that the dialog shows.
TEST(TiledAnd, SlantedShapesGiveTheAreaOfOneEngineRun) {
    SetKitParameters();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(-5000, 5000), size(20, 600), turn(0, 3.14159);
    G_PolygonList list;
    for (int k = 0; k < 1500; ++k) {
        const double cx = pos(rng), cy = pos(rng), r = size(rng), t = turn(rng);
        G_Polygon p{{}, 0};
        const int n = k % 3 == 0 ? 4 : (k % 3 == 1 ? 8 : 40);   // turned boxes, octagons, discs
        for (int i = 0; i < n; ++i) {
            const double a = t + 2 * 3.14159265358979 * i / n;
            p.points.push_back({std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a) * (n == 4 ? 0.5 : 1))});
        }
        if (k % 2) std::reverse(p.points.begin(), p.points.end());
        list.push_back(std::move(p));
    }
    list.push_back({{{-4000, -3000}, {4500, -3000}, {4500, 4000}, {-4000, 4000}}, 1});
    G_PolygonList once = list;
    RunBooleanOp(once, BoolAnd);
    const double expected = OutlinesArea(once);
    EXPECT_GT(expected, 1000);
    EXPECT_NEAR(AreaInsideBounds(list), expected, 0.001);
}

TEST(TiledAnd, EngineErrorsReachTheCaller) {
    SetKitParameters();
    G_PolygonList list = {{{{0, 0}, {10, 0}, {10, 10}}, 0}, {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}, 1}};
    BoolEngineFailureInjection failing([](int) { return true; });
    EXPECT_THROW(AreaInsideBounds(list), Bool_Engine_Error);
}

}  // namespace

namespace {

// A plane of `holes` square holes in a row, each 10 x 10 and joined to the outline by a seam
// along the bottom, with three 2 x 2 squares inside each hole and one on the plane beside it.
G_PolygonList PlaneUnderSquares(int holes) {
    G_PolygonList list;
    G_Polygon plane{{{0, 0}}, 0};
    for (int h = 0; h < holes; ++h) {
        const double x = 10 + 20 * h;
        for (G_Point q : {G_Point{x, 0}, {x, 5}, {x, 15}, {x + 10, 15}, {x + 10, 5}, {x, 5}, {x, 0}})
            plane.points.push_back(q);
    }
    const double w = 20 * holes + 10;
    for (G_Point q : {G_Point{w, 0}, {w, 20}, {0, 20}}) plane.points.push_back(q);
    list.push_back(std::move(plane));
    for (int h = 0; h < holes; ++h) {
        const double x = 10 + 20 * h;
        for (double sx : {x + 1, x + 4, x + 7, x + 12})
            list.push_back({{{sx, 6}, {sx + 2, 6}, {sx + 2, 8}, {sx, 8}}, 0});
    }
    list.push_back({{{0, 0}, {w, 0}, {w, 20}, {0, 20}}, 1});
    return list;
}

// The plane reaches every tile; each tile takes the part of it that matters there, so that
// four times the holes and squares cost about four times as much (the whole plane in every
// tile made it sixteen). The area stays exact: the plane less its holes, plus the squares in
// the holes.
TEST(TiledAnd, PlaneWithManyHolesUnderManyShapesTakesNearLinearTime) {
    SetKitParameters();
    auto run = [](int holes) {
        G_PolygonList list = PlaneUnderSquares(holes);
        const double t0 = CpuSeconds();
        const double area = AreaInsideBounds(list);
        const double t = CpuSeconds() - t0;
        const double w = 20.0 * holes + 10;
        EXPECT_NEAR(area, (20 * w - 100.0 * holes + 12.0 * holes) * 1e-4, 1e-9) << holes << " holes";
        return t;
    };
    const auto [small, large] = SmallAndLarge([&] { return run(1000); }, [&] { return run(4000); },
                                              [](double s, double l) { return l < 8 * s + 0.05; });
    EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
}

// Large outlines in pieces against one engine run over everything: a frame whose hole holds
// many shapes (its pieces cover nothing in the middle tiles), a large disc standing alone and
// a comb of slanted teeth under octagons.
TEST(TiledAnd, LargeOutlinesInPiecesGiveTheAreaOfOneEngineRun) {
    SetKitParameters();
    G_PolygonList list;
    G_Polygon frame{{}, 0};
    // Outer square 0..4000 with many points along its sides, inner square 200..3800 through
    // a seam at the bottom left.
    for (int k = 0; k < 400; ++k) frame.points.push_back({10.0 * k, 0});
    for (int k = 0; k < 400; ++k) frame.points.push_back({4000, 10.0 * k});
    for (int k = 0; k < 400; ++k) frame.points.push_back({4000 - 10.0 * k, 4000});
    for (int k = 0; k < 380; ++k) frame.points.push_back({0, 4000 - 10.0 * k});
    for (G_Point q : {G_Point{0, 200}, {200, 200}, {200, 3800}, {3800, 3800}, {3800, 200}, {200, 200}, {0, 200}})
        frame.points.push_back(q);
    list.push_back(std::move(frame));
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const double x = 300 + 85.0 * i, y = 300 + 85.0 * j;
            list.push_back({{{x, y}, {x + 60, y}, {x + 60, y + 40}, {x, y + 40}}, 0});
        }
    G_Polygon disc{{}, 0};
    for (int k = 0; k < 2000; ++k) {
        const double a = 2 * 3.14159265358979 * k / 2000;
        disc.points.push_back({std::round(7000 + 1500 * std::cos(a)), std::round(2000 + 1500 * std::sin(a))});
    }
    list.push_back(std::move(disc));
    G_Polygon comb{{{0, 5000}}, 0};
    for (int t = 0; t < 600; ++t) {
        const double x = 15.0 * t;
        for (G_Point q : {G_Point{x, 5000}, {x + 4, 5300}, {x + 9, 5300}, {x + 5, 5000}}) comb.points.push_back(q);
    }
    comb.points.push_back({9000, 4990});
    comb.points.push_back({0, 4990});
    list.push_back(std::move(comb));
    for (int k = 0; k < 900; ++k) {
        const double x = 10.0 * k, y = 5100 + (k % 7) * 20;
        list.push_back({{{x + 2, y}, {x + 5, y}, {x + 7, y + 2}, {x + 7, y + 5}, {x + 5, y + 7}, {x + 2, y + 7}, {x, y + 5}, {x, y + 2}}, 0});
    }
    list.push_back({{{-100, -100}, {9500, -100}, {9500, 5400}, {-100, 5400}}, 1});
    G_PolygonList once = list;
    RunBooleanOp(once, BoolAnd);
    const double expected = OutlinesArea(once);
    EXPECT_GT(expected, 1000);
    EXPECT_NEAR(AreaInsideBounds(list), expected, 0.001);
}

}  // namespace

namespace {

// Selected rectangles, compact and long, drawn either way round, some reaching out of the
// bounds and some empty, summed straight from the records: exactly what the polygons of the
// conversion give. Other elements, or too few rectangles, are left to the polygons.
TEST_F(Conversion, SelectedRectanglesGiveTheAreaOfTheirPolygons) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pos(-3000, 3000), size(0, 400), wide(0, 70000);
    for (int k = 0; k < 3000; ++k) {
        const int x = pos(rng), y = pos(rng);
        ElementRecord* r = k % 3 == 0 ? layout.AddRectangle(x + size(rng), y + size(rng), x, y, 1)
                           : k % 3 == 1 ? layout.AddRectangle(x, y, x + wide(rng), y + size(rng), 1)
                                        : layout.AddRectangle(x, y, x + size(rng), y + size(rng), 1);
        ASSERT_NE(r, nullptr);
        if (k % 5 != 0) layout.SelectElement(r);
    }
    layout.CalcBounds() = {-2500, -2000, 2700, 2900};
    layout.UnlockLayout();
    SetKitParameters();
    G_PolygonList list;
    CalcToPolygons(list, layout);
    const double expected = AreaInsideBounds(list);
    double area = -1;
    EXPECT_TRUE(SelectedRectanglesArea(layout, area));
    EXPECT_GT(expected, 100);
    EXPECT_EQ(area, expected);
    layout.LockLayout();
    const std::int32_t octagon[16] = {2, 0, 5, 0, 7, 2, 7, 5, 5, 7, 2, 7, 0, 5, 0, 2};
    layout.SelectElement(layout.AddPolygon(octagon, 8, 1));
    layout.UnlockLayout();
    area = -1;
    EXPECT_FALSE(SelectedRectanglesArea(layout, area));
    EXPECT_EQ(area, -1);
    layout.LockLayout();
    layout.DeselectAll();
    for (ElementRecord* r = layout.FirstElement(); r && layout.FirstSelected() == nullptr; r = layout.NextElement(r))
        layout.SelectElement(r);
    layout.UnlockLayout();
    EXPECT_FALSE(SelectedRectanglesArea(layout, area));
    layout.LockLayout();
}

}  // namespace

namespace {

// Every kind of element, the conversion read again outline by outline: exactly the area
// of the polygons held in a list. A group reference in the selection is left to the list.
TEST_F(Conversion, OutlinesReadAgainGiveTheAreaOfTheHeldPolygons) {
    ConversionSettings().circleSegments = 40;
    ConversionSettings().ringSegments = 30;
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> pos(-3000, 3000), size(1, 300);
    for (int k = 0; k < 1500; ++k) {
        const int x = pos(rng), y = pos(rng), s = size(rng);
        ElementRecord* r = nullptr;
        switch (k % 7) {
        case 0: r = layout.AddRectangle(x, y, x + s, y + size(rng), 1); break;
        case 1: r = layout.AddBox(x, y, std::uint32_t(s), std::uint32_t(size(rng)), PackDirection(3, 1 + k % 5), 1); break;
        case 2: r = layout.AddCircle(x, y, s, 1); break;
        case 3: r = layout.AddRing(x, y, s, k % 3 == 0 ? 0 : s / 3, 1); break;
        case 4: {
            const std::int32_t w[8] = {x, y, x + s, y, x + s, y, x + s, y + 2 * s};   // a repeated point
            r = layout.AddWire(w, 4, k % 4 == 0 ? 0 : 7, 1);
            break;
        }
        case 5: {
            const std::int32_t t[6] = {x, y, x + s, y + s / 2, x, y + s};
            r = layout.AddPolygon(t, 3, 1);
            break;
        }
        default: {
            if (k % 70 != 6) {
                r = layout.AddCircle(x, y, s / 4 + 1, 1);
                break;
            }
            // An outline of many points, split into pieces across the tiles.
            std::vector<std::int32_t> comb;
            for (int t = 0; t < 350; ++t) comb.insert(comb.end(), {x + 8 * t, y, x + 8 * t + 2, y + s, x + 8 * t + 5, y + s});
            comb.insert(comb.end(), {x + 2800, y - 10, x, y - 10});
            r = layout.AddPolygon(comb.data(), int(comb.size() / 2), 1);
            break;
        }
        }
        ASSERT_NE(r, nullptr) << k;
        layout.SelectElement(r);
    }
    layout.CalcBounds() = {-2500, -2000, 2700, 2900};
    layout.UnlockLayout();
    G_PolygonList list;
    CalcToPolygons(list, layout);
    const double expected = AreaInsideBounds(list);
    double area = -1;
    EXPECT_TRUE(SelectedElementsArea(layout, area));
    EXPECT_GT(expected, 1000);
    EXPECT_EQ(area, expected);
    layout.LockLayout();
    layout.AddRectangleItem(4, 0, 0, 10, 10, 1, true);
    layout.SelectElement(layout.AddGroupRef(4));
    layout.UnlockLayout();
    area = -1;
    EXPECT_FALSE(SelectedElementsArea(layout, area));
    EXPECT_EQ(area, -1);
    layout.LockLayout();
}

}  // namespace

namespace {

// Long slanted lines across the whole bounds, one above the other: each reaches every tile
// of a row. Fewer, larger tiles keep the engine from seeing every line once per tile: the
// tiled run costs a few single engine runs over everything (it cost one per tile, dozens),
// and gives the area of one run.
TEST(TiledAnd, LongLinesAcrossTheBoundsDoNotReachTheEngineOncePerTile) {
    SetKitParameters();
    G_PolygonList list;
    for (int i = 0; i < 70; ++i) {
        const double y = 20.0 * i;
        list.push_back({{{0, y}, {3000000, y + 100}, {3000000, y + 110}, {0, y + 10}}, 0});
    }
    list.push_back({{{100, -50}, {2999000, -50}, {2999000, 1600}, {100, 1600}}, 1});
    G_PolygonList once = list;
    double single = 0;
    const double run = BestOf(2, [&] {
        G_PolygonList copy = once;
        const double t0 = CpuSeconds();
        RunBooleanOp(copy, BoolAnd);
        single = OutlinesArea(copy);
        return CpuSeconds() - t0;
    });
    double area = 0;
    const double tiled = BestOf(2, [&] {
        G_PolygonList copy = list;
        const double t0 = CpuSeconds();
        area = AreaInsideBounds(copy);
        return CpuSeconds() - t0;
    });
    EXPECT_NEAR(area, single, 0.001);
    EXPECT_GT(area, 1000);
    EXPECT_LT(tiled, 6 * run + 0.05) << run << " s for one run, " << tiled << " s tiled";
}

}  // namespace

namespace {

// Long lines across the bounds, apart from each other, fill large tiles: whether a shape
// touches another is found by a sweep, not by each pair of a tile (eight times the lines cost
// about eight times as much, not sixty-four). Each line counts whole.
TEST(TiledAnd, ManyLinesApartFromEachOtherTakeNearLinearTime) {
    SetKitParameters();
    auto run = [](int lines) {
        G_PolygonList list;
        for (int i = 0; i < lines; ++i) {
            const double y = 20.0 * i;
            list.push_back({{{0, y + 3}, {3, y}, {2999997, y}, {3000000, y + 3}, {2999997, y + 6}, {3, y + 6}}, 0});
        }
        list.push_back({{{0, -10}, {3000000, -10}, {3000000, 20.0 * lines}, {0, 20.0 * lines}}, 1});
        const double t0 = CpuSeconds();
        const double area = AreaInsideBounds(list);
        const double t = CpuSeconds() - t0;
        EXPECT_NEAR(area, lines * (2999994.0 * 6 + 6 * 3) * 1e-4, 1e-6) << lines << " lines";
        return t;
    };
    const auto [small, large] = SmallAndLarge([&] { return run(2500); }, [&] { return run(20000); },
                                              [](double s, double l) { return l < 16 * s + 0.05; });
    EXPECT_LT(large, 16 * small + 0.05) << small << " s, then " << large << " s";
}

}  // namespace
