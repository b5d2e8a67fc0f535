#include "boolean/BoolEngine.h"
#include "OutlineGeometry.h"
#include "Operate.h"
#include "common/tests/CpuClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

BoolOutline Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
BoolOutline Reversed(BoolOutline o) {
    std::reverse(o.begin(), o.end());
    return o;
}

// A filled region sampled at points: an even-odd fill of the result must match it, and the
// absolute shoelace areas must add up to its area.
struct Probe {
    double x, y;
    bool covered;
};

void ExpectRegion(const std::vector<BoolOutline>& result, double area, const std::vector<Probe>& probes) {
    EXPECT_DOUBLE_EQ(AbsArea(result), area);
    for (const Probe& p : probes)
        EXPECT_EQ(CoveringOutlines(result, p.x, p.y), p.covered ? 1 : 0) << "at " << p.x << ", " << p.y;
}

struct OperationCase {
    const char* name;
    BoolOperation op;
    double area;
    std::vector<Probe> probes;
};

class EveryOperation : public ::testing::TestWithParam<OperationCase> {};

// A = [0,10]x[0,10], B = [5,15]x[0,10]; probes in A only, in both, in B only, outside.
TEST_P(EveryOperation, CoversWhatTheOperationSays) {
    const OperationCase& c = GetParam();
    for (bool reverseA : {false, true}) {
        const BoolOutline a = reverseA ? Reversed(Rect(0, 0, 10, 10)) : Rect(0, 0, 10, 10);
        const std::vector<BoolOutline> result = Operate({a}, {Rect(5, 0, 15, 10)}, c.op);
        ExpectRegion(result, c.area, c.probes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boolean, EveryOperation,
    ::testing::Values(
        OperationCase{"Or", BoolOperation::Or, 150, {{2, 5, true}, {7, 5, true}, {12, 5, true}, {20, 5, false}}},
        OperationCase{"And", BoolOperation::And, 50, {{2, 5, false}, {7, 5, true}, {12, 5, false}}},
        OperationCase{"Exor", BoolOperation::Exor, 100, {{2, 5, true}, {7, 5, false}, {12, 5, true}}},
        OperationCase{"AMinusB", BoolOperation::AMinusB, 50, {{2, 5, true}, {7, 5, false}, {12, 5, false}}},
        OperationCase{"BMinusA", BoolOperation::BMinusA, 50, {{2, 5, false}, {7, 5, false}, {12, 5, true}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Overlaps inside one group count once, whatever the directions of the outlines.
TEST(BoolEngineGroups, OverlapsInsideAGroupNeverCancel) {
    const BoolOutline left = Rect(0, 0, 10, 10);
    const BoolOutline right = Reversed(Rect(5, 0, 15, 10));
    const std::vector<Probe> probes{{2, 5, true}, {7, 5, true}, {12, 5, true}};
    ExpectRegion(Operate({left, right}, {}, BoolOperation::Or), 150, probes);
    ExpectRegion(Operate({left, right}, {Rect(-5, -5, 20, 20)}, BoolOperation::And), 150, probes);
    ExpectRegion(Operate({left}, {right, Reversed(right)}, BoolOperation::Exor), 100,
                 {{2, 5, true}, {7, 5, false}, {12, 5, true}});
}

TEST(BoolEngineGroups, ANestedPolygonIsNoHoleInEitherDirection) {
    for (bool reverseInner : {false, true}) {
        const BoolOutline inner = reverseInner ? Reversed(Rect(3, 3, 7, 7)) : Rect(3, 3, 7, 7);
        const auto result = Operate({Rect(0, 0, 10, 10), inner}, {}, BoolOperation::Or);
        ExpectRegion(result, 100, {{5, 5, true}, {1, 1, true}});
        EXPECT_EQ(result.size(), 1u);
    }
}

// A ring stored as one outline, outer circle and inner circle joined at a seam: the hole
// stays open in both directions.
TEST(BoolEngineGroups, ARingJoinedByASeamKeepsItsHole) {
    BoolOutline ring{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {5, 15}, {15, 15}, {15, 5}, {5, 5}};
    for (bool reverse : {false, true}) {
        const BoolOutline r = reverse ? Reversed(ring) : ring;
        ExpectRegion(Operate({r}, {Rect(-1, -1, 30, 30)}, BoolOperation::And), 300,
                     {{10, 10, false}, {2, 10, true}, {18, 10, true}});
    }
}

// A self-crossing outline covers both of its lobes; a polygon over its lobe of opposite
// winding must not cancel it.
TEST(BoolEngineGroups, ASelfCrossingOutlineCoversBothLobes) {
    const BoolOutline bowTie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    for (const BoolOutline& r : {Rect(8, 4, 9, 6), Reversed(Rect(8, 4, 9, 6))})
        ExpectRegion(Operate({bowTie, r}, {}, BoolOperation::Or), 50,
                     {{1, 5, true}, {8.5, 5, true}, {9.5, 5, true}, {5, 1, false}});
}

// Holes come back joined into their outer outline; an island in a hole is its own outline.
TEST(BoolEngineHoles, HolesAreJoinedIntoTheirOuterOutline) {
    const auto frame = Operate({Rect(0, 0, 30, 30)}, {Rect(10, 10, 20, 20)}, BoolOperation::AMinusB);
    ASSERT_EQ(frame.size(), 1u);
    ExpectRegion(frame, 800, {{15, 15, false}, {5, 5, true}, {25, 15, true}, {15, 25, true}});

    const auto withIsland = Operate({Rect(0, 0, 30, 30), Rect(13, 13, 17, 17)}, {}, BoolOperation::Or);
    EXPECT_EQ(withIsland.size(), 1u);  // the island lies on the outer: one region
    const auto island = Operate({Rect(0, 0, 30, 30)}, {Rect(10, 10, 20, 20)}, BoolOperation::AMinusB);
    const auto frameAndIsland = Operate({island[0], Rect(13, 13, 17, 17)}, {}, BoolOperation::Or);
    EXPECT_EQ(frameAndIsland.size(), 2u);
    ExpectRegion(frameAndIsland, 816, {{15, 15, true}, {11, 11, false}, {5, 5, true}});
}

TEST(BoolEngineHoles, OutlinesOfManyHolesFillLikeTheRegion) {
    // A plate with a 5 by 5 array of square holes and a slanted one.
    std::vector<BoolOutline> holes;
    double area = 100.0 * 100.0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            holes.push_back(Rect(5 + 18 * i, 5 + 18 * j, 15 + 18 * i, 15 + 18 * j));
            area -= 100;
        }
    const auto result = Operate({Rect(0, 0, 100, 100)}, holes, BoolOperation::AMinusB);
    ASSERT_EQ(result.size(), 1u);
    std::vector<Probe> probes;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            probes.push_back({10.5 + 18 * i, 10.5 + 18 * j, false});
            probes.push_back({16.5 + 18 * i, 10.5 + 18 * j, true});
        }
    ExpectRegion(result, area, probes);
}

TEST(BoolEngineHoles, SlantedEdgesBetweenGridPointsStillFillExactly) {
    // Diamonds inside a triangle: the seams below the holes meet slanted edges off the grid.
    const BoolOutline triangle{{0, 0}, {301, 7}, {150, 211}};
    const BoolOutline diamond1{{100, 40}, {107, 47}, {100, 54}, {93, 47}};
    const BoolOutline diamond2{{150, 60}, {157, 67}, {150, 74}, {143, 67}};
    const auto result = Operate({triangle}, {diamond1, diamond2}, BoolOperation::AMinusB);
    ASSERT_EQ(result.size(), 1u);
    const double expected = std::fabs(SignedArea(triangle)) - 98 - 98;
    ExpectRegion(result, expected, {{100, 47, false}, {150, 67, false}, {120, 47, true}, {150, 20, true}});
}

// Random overlapping rectangles on a small raster, more than one merge pass per group: each
// result must cover exactly the raster cells the operation picks.
struct ManyCase {
    const char* name;
    BoolOperation op;
    bool window;  // group B is one rectangle, group A all the random ones
};
class ManyRectangles : public ::testing::TestWithParam<ManyCase> {};

TEST_P(ManyRectangles, CoverTheCellsTheOperationPicks) {
    constexpr int size = 120;
    const ManyCase& c = GetParam();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(0, size - 16), len(1, 15);
    std::vector<std::vector<int>> in(size, std::vector<int>(size, 0));  // bit 0: in A, bit 1: in B
    Bool_Engine engine;
    for (int k = 0; k < 1200; ++k) {
        const int x = pos(rng), y = pos(rng), w = len(rng), h = len(rng);
        const BoolGroup g = c.window || k % 2 ? BoolGroup::A : BoolGroup::B;
        for (int i = x; i < x + w; ++i)
            for (int j = y; j < y + h; ++j) in[i][j] |= g == BoolGroup::A ? 1 : 2;
        const BoolOutline r = Rect(x, y, x + w, y + h);
        engine.AddPolygon(g, k % 3 ? r : Reversed(r));
    }
    if (c.window) {
        engine.AddPolygon(BoolGroup::B, Rect(20, 30, 100, 90));
        for (int i = 20; i < 100; ++i)
            for (int j = 30; j < 90; ++j) in[i][j] |= 2;
    }
    engine.Do(c.op);
    auto picked = [&](int cell) {
        const bool a = cell & 1, b = cell & 2;
        switch (c.op) {
        case BoolOperation::Or: return a || b;
        case BoolOperation::And: return a && b;
        case BoolOperation::Exor: return a != b;
        case BoolOperation::AMinusB: return a && !b;
        case BoolOperation::BMinusA: return b && !a;
        }
        return false;
    };
    double area = 0;
    std::vector<Probe> probes;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            area += picked(in[i][j]) ? 1 : 0;
            if ((i + 2 * j) % 5 == 0) probes.push_back({i + 0.5, j + 0.5, picked(in[i][j])});
        }
    ExpectRegion(engine.Outlines(), area, probes);
}

INSTANTIATE_TEST_SUITE_P(
    Boolean, ManyRectangles,
    ::testing::Values(ManyCase{"Or", BoolOperation::Or, false}, ManyCase{"And", BoolOperation::And, false},
                      ManyCase{"Exor", BoolOperation::Exor, false}, ManyCase{"AMinusB", BoolOperation::AMinusB, false},
                      ManyCase{"BMinusA", BoolOperation::BMinusA, false},
                      ManyCase{"AndWindow", BoolOperation::And, true},
                      ManyCase{"AMinusWindow", BoolOperation::AMinusB, true},
                      ManyCase{"WindowMinusA", BoolOperation::BMinusA, true},
                      ManyCase{"ExorWindow", BoolOperation::Exor, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Squares that only touch, fed in a scattered order so that neighbours land in different
// merge passes: they still become one outline.
TEST(BoolEngineHoles, TouchingPolygonsFromFarApartInTheInputJoin) {
    std::vector<int> order(600);
    for (int i = 0; i < 600; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    Bool_Engine engine;
    for (int i : order) engine.AddPolygon(BoolGroup::A, Rect(i, 0, i + 1, 1));
    for (int i = 0; i < 600; i += 2) engine.AddPolygon(BoolGroup::B, Rect(i, 100, i + 1, 101));  // apart
    engine.Do(BoolOperation::Or);
    EXPECT_EQ(engine.Outlines().size(), 1u + 300u);
    ExpectRegion(engine.Outlines(), 900, {{0.5, 0.5, true}, {599.5, 0.5, true}, {1.5, 100.5, false}});
}

// A frame stored as one outline: the outer square, a cut in to its off-centre hole and back.
BoolOutline KeyholeFrame(double x, double y) {
    return {{x + 60, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}, {x, y}, {x + 60, y},
            {x + 60, y + 20}, {x + 60, y + 50}, {x + 90, y + 50}, {x + 90, y + 20}, {x + 60, y + 20}};
}

// More polygons than one pass unites: the holes of each polygon stay with its outer boundary
// wherever the polygons are grouped, so none is filled.
TEST(BoolEngineHoles, HolesOfManyPolygonsStayOpenThroughEveryGrouping) {
    for (const BoolOperation op : {BoolOperation::Or, BoolOperation::And, BoolOperation::AMinusB}) {
        Bool_Engine engine;
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 15; ++j) engine.AddPolygon(BoolGroup::A, KeyholeFrame(150 * i, 150 * j));
        // A slanted triangle in the corner, and group B a window over all or a box far away.
        engine.AddPolygon(BoolGroup::A, {{-1000, -1000}, {-900, -1000}, {-1000, -930}});
        if (op == BoolOperation::And) engine.AddPolygon(BoolGroup::B, Rect(-2000, -2000, 5000, 5000));
        if (op == BoolOperation::AMinusB) engine.AddPolygon(BoolGroup::B, Rect(8000, 8000, 8001, 8001));
        engine.Do(op);
        ExpectRegion(engine.Outlines(), 300 * (10000 - 900) + 3500,
                     {{75, 35, false}, {20, 20, true}, {150 * 19 + 75, 150 * 14 + 35, false}, {-990, -990, true}});
    }
}

TEST(BoolEngineNoOperation, GivesBackThePolygonsAsAdded) {
    Bool_Engine engine;
    const BoolOutline a{{0.25, 0.5}, {10.75, 0}, {3, 7.5}};
    const BoolOutline b = Reversed(Rect(1, 1, 2, 2));
    engine.AddPolygon(BoolGroup::A, a);
    engine.AddPolygon(BoolGroup::B, b);
    EXPECT_FALSE(engine.OperationRan());
    EXPECT_EQ(engine.Outlines(), (std::vector<BoolOutline>{a, b}));
}

TEST(BoolEngineReading, PointByPointGivesEveryOutlineOnce) {
    Bool_Engine engine;
    ASSERT_TRUE(engine.StartPolygonAdd(BoolGroup::A));
    EXPECT_FALSE(engine.StartPolygonAdd(BoolGroup::B));  // one polygon at a time
    for (const BoolPoint& p : Rect(0, 0, 4, 4)) EXPECT_TRUE(engine.AddPoint(p.x, p.y));
    EXPECT_TRUE(engine.EndPolygonAdd());
    EXPECT_FALSE(engine.AddPoint(1, 1));  // no polygon open
    EXPECT_FALSE(engine.EndPolygonAdd());
    engine.AddPolygon(BoolGroup::B, Rect(10, 0, 12, 2));
    engine.Do(BoolOperation::Or);

    std::vector<BoolOutline> read;
    while (engine.StartPolygonGet()) {
        BoolOutline& o = read.emplace_back();
        while (engine.PolygonHasMorePoints()) o.push_back({engine.GetPolygonXPoint(), engine.GetPolygonYPoint()});
        engine.EndPolygonGet();
    }
    EXPECT_EQ(read, engine.Outlines());
    ASSERT_EQ(read.size(), 2u);
    for (const BoolOutline& o : read) {
        EXPECT_EQ(o.size(), 4u);  // closed implicitly: the first point is not repeated
        EXPECT_GT(SignedArea(o), 0);
    }
    EXPECT_FALSE(engine.StartPolygonGet());
}

TEST(BoolEngineReading, PolygonsOfFewerThanThreePointsCoverNothing) {
    Bool_Engine engine;
    engine.AddPolygon(BoolGroup::A, {{0, 0}, {5, 5}});
    engine.StartPolygonAdd(BoolGroup::A);
    engine.EndPolygonAdd();
    EXPECT_TRUE(engine.Outlines().empty());
    engine.Do(BoolOperation::Or);
    EXPECT_TRUE(engine.Outlines().empty());
}

// The editor's parameters give a 1 nm grid; a step of 0.1 world units snaps points to the
// nearest tenth, halves upward.
TEST(BoolEngineGrid, PointsSnapToTheGridStep) {
    Bool_Engine nm;
    EXPECT_DOUBLE_EQ(nm.GridStep(), 1.0);
    nm.AddPolygon(BoolGroup::A, {{0.4, 0.5}, {10.5, -0.5}, {10.49, 9.6}, {-0.2, 10.2}});
    nm.Do(BoolOperation::Or);
    ASSERT_EQ(nm.Outlines().size(), 1u);
    for (const BoolPoint& p : nm.Outlines()[0]) {
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
    EXPECT_DOUBLE_EQ(AbsArea(nm.Outlines()), 99.5);  // snapped to (0,1) (11,0) (10,10) (0,10)

    Bool_Engine tenth;
    tenth.SetGrid(1);
    tenth.SetDGrid(10);
    tenth.AddPolygon(BoolGroup::A, Rect(0.04, 0.05, 10.3, 5.0));
    tenth.AddPolygon(BoolGroup::B, Rect(-100, -100, 100, 100));
    tenth.Do(BoolOperation::And);
    ASSERT_EQ(tenth.Outlines().size(), 1u);
    EXPECT_NEAR(AbsArea(tenth.Outlines()), 10.3 * (5.0 - 0.1), 1e-9);
}

TEST(BoolEngineParameters, AreKeptAsSet) {
    Bool_Engine e;
    e.SetMarge(0.5);
    e.SetGrid(3);
    e.SetDGrid(7.5);
    e.SetCorrectionFactor(1);
    e.SetCorrectionAber(2);
    e.SetSmoothAber(3);
    e.SetMaxlinemerge(4);
    e.SetRoundfactor(5);
    EXPECT_EQ(e.GetMarge(), 0.5);
    EXPECT_EQ(e.GetGrid(), 3);
    EXPECT_EQ(e.GetDGrid(), 7.5);
    EXPECT_EQ(e.GetCorrectionFactor(), 1);
    EXPECT_EQ(e.GetCorrectionAber(), 2);
    EXPECT_EQ(e.GetSmoothAber(), 3);
    EXPECT_EQ(e.GetMaxlinemerge(), 4);
    EXPECT_EQ(e.GetRoundfactor(), 5);
}

TEST(BoolEngineErrors, BadCoordinatesAndGridsThrow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const BoolOutline& bad : {BoolOutline{{0, 0}, {nan, 0}, {1, 1}}, BoolOutline{{0, 0}, {1e15, 0}, {1, 1}},
                                   BoolOutline{{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {1, 1}}}) {
        Bool_Engine e;
        e.AddPolygon(BoolGroup::A, bad);
        EXPECT_THROW(e.Do(BoolOperation::Or), Bool_Engine_Error);
    }
    Bool_Engine e;
    e.SetGrid(0);
    e.AddPolygon(BoolGroup::A, Rect(0, 0, 1, 1));
    EXPECT_THROW(e.Do(BoolOperation::Or), Bool_Engine_Error);
}

TEST(BoolEngineErrors, TheTestHookFailsTheCallsItPicks) {
    {
        BoolEngineFailureInjection failSecond([](int call) { return call == 1; });
        for (int call = 0; call < 3; ++call) {
            Bool_Engine e;
            e.AddPolygon(BoolGroup::A, Rect(0, 0, 1, 1));
            if (call == 1) {
                EXPECT_THROW(e.Do(BoolOperation::Or), Bool_Engine_Error);
                EXPECT_FALSE(e.OperationRan());
            } else {
                EXPECT_NO_THROW(e.Do(BoolOperation::Or));
            }
        }
        EXPECT_EQ(failSecond.Calls(), 3);
    }
    Bool_Engine after;
    after.AddPolygon(BoolGroup::A, Rect(0, 0, 1, 1));
    EXPECT_NO_THROW(after.Do(BoolOperation::Or));
}

}  // namespace

namespace {

// A bar with `teeth` teeth of width 10 standing on it, 10 apart: a local minimum of the outline
// in every gap, all of them across a sweep along y. Counterclockwise, from the lower left.
constexpr double kToothHeight = 100000, kBarHeight = 1000;

BoolOutline Comb(int teeth) {
    BoolOutline o{{0, 0}, {20.0 * (teeth - 1) + 10, 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        o.push_back({20.0 * i + 10, kToothHeight});
        o.push_back({20.0 * i, kToothHeight});
        if (i > 0) {
            o.push_back({20.0 * i, kBarHeight});
            o.push_back({20.0 * (i - 1) + 10, kBarHeight});
        }
    }
    return o;
}

double CombArea(int teeth) { return 10.0 * teeth * (kToothHeight - kBarHeight) + (20.0 * (teeth - 1) + 10) * kBarHeight; }

struct CombCase {
    const char* name;
    std::vector<BoolOutline> (*a)(int teeth);
    std::vector<BoolOutline> (*b)(int teeth);
    BoolOperation op;
    double scale = 1;  // of the area
};
void PrintTo(const CombCase& c, std::ostream* os) { *os << c.name; }

std::vector<BoolOutline> OneComb(int teeth) { return {Comb(teeth)}; }
std::vector<BoolOutline> CombUpsideDown(int teeth) {
    BoolOutline o = Comb(teeth);
    for (BoolPoint& p : o) p.y = kToothHeight - p.y;
    return {Reversed(o)};
}
// The teeth and the bar as rectangles of their own, united into the comb.
std::vector<BoolOutline> Fingers(int teeth) {
    std::vector<BoolOutline> r{Rect(0, 0, 20.0 * (teeth - 1) + 10, kBarHeight)};
    for (int i = 0; i < teeth; ++i) r.push_back(Rect(20.0 * i, 0, 20.0 * i + 10, kToothHeight));
    return r;
}
// The same turned by 45 degrees, (x - y, x + y): twice the area, teeth slanted across both
// axes.
BoolOutline Slanted(BoolOutline o) {
    for (BoolPoint& p : o) p = {p.x - p.y, p.x + p.y};
    return o;
}
std::vector<BoolOutline> SlantedComb(int teeth) { return {Slanted(Comb(teeth))}; }
std::vector<BoolOutline> AroundSlanted(int teeth) {
    return {Rect(-kToothHeight - 5, -5, 20.0 * teeth + 5, 20.0 * teeth + kToothHeight + 5)};
}
std::vector<BoolOutline> Nothing(int) { return {}; }
std::vector<BoolOutline> Around(int teeth) { return {Rect(-5, -5, 20.0 * teeth + 5, kToothHeight + 5)}; }
std::vector<BoolOutline> Below(int teeth) { return {Rect(-5, -100, 20.0 * teeth + 5, 0)}; }

class CombAcrossTheSweep : public ::testing::TestWithParam<CombCase> {};

// The clipping library sweeps along y; swept across its teeth a comb cost time quadratic in
// them (8,000 teeth: 20 s; turned by 45 degrees, across every axis: 9 s), along them next to
// nothing.
TEST_P(CombAcrossTheSweep, TakesTimeLinearInItsTeethAndComesBackWhole) {
    const CombCase& c = GetParam();
    auto run = [&](int teeth) {
        const std::vector<BoolOutline> a = c.a(teeth), b = c.b(teeth);
        const double start = CpuSeconds();
        const std::vector<BoolOutline> result = Operate(a, b, c.op);
        const double seconds = CpuSeconds() - start;
        EXPECT_EQ(result.size(), 1u) << teeth << " teeth";
        EXPECT_DOUBLE_EQ(AbsArea(result), c.scale * CombArea(teeth)) << teeth << " teeth";
        if (!result.empty()) {
            EXPECT_GT(SignedArea(result[0]), 0);
            EXPECT_EQ(result[0].size(), std::size_t(4 * teeth)) << teeth << " teeth";
        }
        return seconds;
    };
    const auto [small, large] =
        SmallAndLarge([&] { return run(1000); }, [&] { return run(8000); },
                      [](double s, double l) { return l < 24 * s + 0.05; });
    EXPECT_LT(large, 24 * small + 0.05) << "1,000 teeth " << small << " s, 8,000 teeth " << large << " s";
}

INSTANTIATE_TEST_SUITE_P(
    BoolEngineSweep, CombAcrossTheSweep,
    ::testing::Values(CombCase{"OneOutline", OneComb, Nothing, BoolOperation::Or},
                      CombCase{"UpsideDown", CombUpsideDown, Nothing, BoolOperation::Or},
                      CombCase{"FingersOnABar", Fingers, Nothing, BoolOperation::Or},
                      CombCase{"WithinABox", OneComb, Around, BoolOperation::And},
                      CombCase{"LessABoxBelow", OneComb, Below, BoolOperation::AMinusB},
                      CombCase{"Slanted", SlantedComb, Nothing, BoolOperation::Or, 2},
                      CombCase{"SlantedWithinABox", SlantedComb, AroundSlanted, BoolOperation::And, 2}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The result is one outline with the points of `expected` in its order, from wherever it starts.
void ExpectOneOutlineLike(const std::vector<BoolOutline>& result, const BoolOutline& expected) {
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[0].size(), expected.size());
    const auto start = std::find(result[0].begin(), result[0].end(), expected[0]);
    ASSERT_NE(start, result[0].end());
    BoolOutline turned(start, result[0].end());
    turned.insert(turned.end(), result[0].begin(), start);
    EXPECT_EQ(turned, expected);
}

// Slanted fingers on a slanted bar: every point the union makes lies on the input's edges, so
// nothing needs mending and the comb comes out point for point.
TEST(BoolEngineSweep, SlantedFingersOnABarMergeIntoTheSlantedComb) {
    constexpr int teeth = 500;
    std::vector<BoolOutline> fingers = Fingers(teeth);
    for (BoolOutline& o : fingers) o = Slanted(o);
    const BoolOutline comb = Slanted(Comb(teeth));
    const std::vector<BoolOutline> result = Operate(fingers, {}, BoolOperation::Or);
    ExpectOneOutlineLike(result, comb);
}

// Swept along its teeth the comb must come back point for point as it went in.
TEST(BoolEngineSweep, ACombSweptAlongItsTeethKeepsEveryPoint) {
    const BoolOutline comb = Comb(3000);
    const std::vector<BoolOutline> result = Operate({comb}, {}, BoolOperation::Or);
    ExpectOneOutlineLike(result, comb);
}

}  // namespace
