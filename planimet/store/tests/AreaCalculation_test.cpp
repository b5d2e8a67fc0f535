/*
 * Runs the area calculation on layouts whose covered area can be worked out by hand, and checks
 * its texts, numbers, messages and the layout it leaves behind. A test adds shapes to the locked
 * store, sets the bounds and calls Calculate, which gives up the lock for the run and takes it
 * back. Lengths are in layout units of 0.01 micrometre, so a square unit counts 1e-4 square
 * micrometre and a 1000 x 1000 square counts 100. The deep chains build a store of their own and
 * call CmCalculate directly, on a small stack.
 */
#include "StoreFixture.h"
#include "common/tests/SmallStack.h"

#include "store/AreaCalculation.h"
#include "boolean/BoolEngine.h"
#include "common/NumberText.h"
#include "store/PolygonConversion.h"

#include <cstdlib>

namespace {

// A window's store, unlocked as the dialog finds it.
class AreaRun : public ::testing::Test {
protected:
    // The lock is held from here on, so that test bodies can add shapes and read the store's
    // words; only Calculate gives it up for the length of a run.
    AreaRun() { layout.LockLayout(); }
    // The lock count is 0 when CmCalculate starts and 1 when the test goes on. A run that kept a
    // lock of its own would leave a higher count, which the engine error test looks for.
    CalculationResult Calculate(std::string_view edit) {
        layout.UnlockLayout();
        phases.clear();
        CalculationResult r = CmCalculate(layout, data, edit, settings, summary,
                                          [&](const std::string& a, const std::string& l) { phases.push_back(a + "|" + l); });
        layout.LockLayout();
        return r;
    }
    // Takes both x values, then both y values, while Box32 is filled corner by corner (x0, y0, x1,
    // y1); the middle two change places here.
    void Bounds(std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax) {
        layout.CalcBounds() = {xmin, ymin, xmax, ymax};
    }

    RecordingMessageBoxes boxes;
    VEXLayout layout;
    CalculateData data;
    AreaSettings settings;
    SelectionSummary summary;
    // Progress texts of the latest run only, each entry the area text, a bar and the loading text.
    std::vector<std::string> phases;
};

TEST_F(AreaRun, DialogStartsWithLayerOne) {
    const CalculateDialogTexts t = SetupCalculateDialog(CalculateData{});
    EXPECT_EQ(t.edit, "1");
    EXPECT_EQ(t.area, "Press Calculate to start calculation...");
    EXPECT_EQ(t.loading, "");
}

// The layer 3 squares share 500 x 500 units, so 1,000,000 + 1,000,000 - 250,000 = 1,750,000 square
// units, or 175.00. The bounds hold 4,000,000, which gives 43.75 %, shown as 43.8. The layer 4
// square would fill the bounds if the layer were ignored.
TEST_F(AreaRun, OverlapCountsOnce) {
    layout.AddRectangle(0, 0, 1000, 1000, 3);
    layout.AddRectangle(500, 500, 1500, 1500, 3);
    layout.AddRectangle(0, 0, 2000, 2000, 4);
    Bounds(0, 2000, 0, 2000);
    const CalculationResult r = Calculate("3");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.texts.area, "Total area: 175.00 square micrometer");
    EXPECT_EQ(r.texts.loading, "Loading: 43.8 %");
    EXPECT_EQ(phases, (std::vector<std::string>{"Flattening layout...|", "Eliminating overlapping area...|",
                                                "Calculating total area...|",
                                                "Total area: 175.00 square micrometer|Loading: 43.8 %"}));
    EXPECT_EQ(data.layer, 3);
    EXPECT_TRUE(boxes.shown().empty());
}

// Half of the rectangle lies left of x = 0, so 500 x 1000 units remain.
TEST_F(AreaRun, OnlyThePartInsideTheBoundsCounts) {
    layout.AddRectangle(-500, 0, 500, 1000, 1);
    Bounds(0, 1000, 0, 1000);
    EXPECT_EQ(Calculate("1").texts.area, "Total area: 50.00 square micrometer");
}

// Scale 2 turns the 100 x 100 square into 200 x 200, or 4.00, and the two placements lie apart.
// Without the scale the total would be 2.00.
TEST_F(AreaRun, ScaledPlacementsOfASymbolCountAtTheirSize) {
    layout.AddRectangleItem(1, 0, 0, 100, 100, 1, false);
    layout.AddSymbolRef(1, 2, 0, 0, 2, 0, 0);
    layout.AddSymbolRef(1, 2, 0, 0, 2, 1000, 0);
    Bounds(-5000, 5000, -5000, 5000);
    EXPECT_EQ(Calculate("1").texts.area, "Total area: 8.00 square micrometer");
}

// A group inside a symbol that is placed with a quarter turn makes flattening rewrite the element
// list; the second run gives the same total only if the first one put everything back.
TEST_F(AreaRun, RunningTwiceGivesTheSameAndLeavesTheLayout) {
    layout.AddRectangleItem(5, 0, 0, 300, 100, 2, true);
    layout.AddGroupRefItem(1, 5, false);
    layout.AddCircleItem(1, 0, 0, 500, 2, false);
    layout.AddSymbolRef(1, 0, 1, -1, 0, 100, 100);
    layout.AddRectangle(0, 0, 10, 10, 2);
    layout.UpdateExtent();
    Bounds(-10000, 10000, -10000, 10000);
    // These are copies, taken after UpdateExtent so that the extent update is not mistaken for a
    // change made by the run.
    const auto elements = layout.ElementWords();
    const auto groups = layout.GroupWords();
    const auto symbols = layout.SymbolWords();
    const CalculationResult first = Calculate("2");
    const CalculationResult second = Calculate("2");
    EXPECT_EQ(first.texts.area, second.texts.area);
    EXPECT_EQ(first.texts.loading, second.texts.loading);
    // Only as many words as there were before are compared; the element store may be longer after
    // a run.
    EXPECT_EQ(std::vector<std::uint32_t>(layout.ElementWords().begin(), layout.ElementWords().begin() + elements.size()), elements);
    EXPECT_EQ(layout.GroupWords(), groups);
    EXPECT_EQ(layout.SymbolWords(), symbols);
    // The circle of radius 500 alone covers about 78.5; one percent is allowed for its outline
    // being a polygon.
    EXPECT_GT(first.totalArea, 3.14 * 25 * 0.99);
}

// 257 is 256 + 1 and selects layer 1, -1 selects layer 255, and text without digits reads as layer
// 0. The three widths 100, 200 and 300 tell by the total which layer was taken.
TEST_F(AreaRun, LayerNumbersUseTheirLowEightBits) {
    layout.AddRectangle(0, 0, 100, 100, 1);
    layout.AddRectangle(0, 0, 200, 100, 255);
    layout.AddRectangle(0, 0, 300, 100, 0);
    Bounds(0, 1000, 0, 1000);
    EXPECT_EQ(Calculate("257").texts.area, "Total area: 1.00 square micrometer");
    // The dialog data keeps the number as typed; only the choice of shapes uses the low eight
    // bits.
    EXPECT_EQ(data.layer, 257);
    EXPECT_EQ(Calculate("-1").texts.area, "Total area: 2.00 square micrometer");
    EXPECT_EQ(Calculate("no digits").texts.area, "Total area: 3.00 square micrometer");
    EXPECT_EQ(data.layer, 0);
    // Leading blanks are skipped: if they ended the number, layer 0 would be taken and the total
    // would be 3.00. No shape is on layer 7, and an empty layer is a valid result of zero.
    EXPECT_EQ(Calculate("  7").texts.area, "Total area: 0.00 square micrometer");
    EXPECT_EQ(Calculate("7").texts.loading, "Loading: 0.0 %");
}

// On layer 2 four overlapping bars frame a 600 x 600 hole: 1,000,000 - 360,000 square units are
// 64.00. The ring on layer 1 reaches 200 units to either side of its radius 1000, so it lies
// between radius 800 and 1200.
TEST_F(AreaRun, HolesAreNotCounted) {
    settings.numRingToWire = 360;
    layout.AddRing(0, 0, 1000, 200, 1);
    layout.AddRectangle(5000, 0, 6000, 200, 2);
    layout.AddRectangle(5000, 800, 6000, 1000, 2);
    layout.AddRectangle(5000, 0, 5200, 1000, 2);
    layout.AddRectangle(5800, 0, 6000, 1000, 2);
    Bounds(-10000, 10000, -10000, 10000);
    EXPECT_EQ(Calculate("2").texts.area, "Total area: 64.00 square micrometer");
    const double ring = Calculate("1").totalArea;
    EXPECT_NEAR(ring, 3.14159265 * (1200.0 * 1200 - 800.0 * 800) * 1e-4, 0.5);
}

// A frame as one polygon record: the outer square, a cut in to its off-centre hole and back.
std::vector<std::int32_t> KeyholeFrame(std::int32_t x, std::int32_t y) {
    // Eleven points; the cut runs along x + 600 from the bottom edge to the hole and encloses no
    // area. The hole is 300 x 300, so a frame covers 1,000,000 - 90,000 = 910,000 square units.
    return {x + 600, y,       x + 1000, y,       x + 1000, y + 1000, x,       y + 1000, x,       y,
            x + 600, y,       x + 600,  y + 200, x + 600,  y + 500,  x + 900, y + 500,  x + 900, y + 200,
            x + 600, y + 200};
}

// Twice the area, in square layout units, of one converted element standing alone.
std::int64_t TwiceElementArea(const ElementRecord* e, VEXLayout& layout) {
    // The shoelace sum stays doubled so that it is an exact integer, in 64 bits because products
    // of two coordinates can exceed 32.
    G_PolygonList list;
    ElementToPolygons(e, list, 0, layout);
    std::int64_t total = 0;
    for (const G_Polygon& p : list) {
        std::int64_t twice = 0;
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            const G_Point& a = p.points[k];
            const G_Point& b = p.points[(k + 1) % p.points.size()];
            twice += std::int64_t(a.x) * std::int64_t(b.y) - std::int64_t(a.y) * std::int64_t(b.x);
        }
        // Each polygon counts by its absolute value, so outlines that run in opposite directions
        // don't cancel. The sum is the element's area only if its polygons don't overlap.
        total += std::llabs(twice);
    }
    return total;
}

// More shapes than the engine unites in one pass: every ring and frame keeps its hole.
TEST_F(AreaRun, HolesOfMoreThanAPassOfShapesAreNotCounted) {
    // The expected value comes from ElementToPolygons called directly, so the conversion's own
    // setting must match the one passed to the calculation; otherwise the two would compare rings
    // of different outlines.
    settings.numRingToWire = ConversionSettings().ringSegments = 36;
    std::int64_t twice = 0;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) twice += TwiceElementArea(layout.AddRing(3000 * i, 3000 * j, 1000, 200, 1), layout);
    // Ring areas may simply be added up: each ring is 2400 units wide and they stand 3000 apart,
    // with this rectangle well outside them.
    twice += TwiceElementArea(layout.AddRectangle(-5000, -5000, -4000, -4900, 1), layout);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j) {
            const std::vector<std::int32_t> frame = KeyholeFrame(100000 + 1500 * i, 1500 * j);
            layout.AddPolygon(frame.data(), int(frame.size() / 2), 2);
        }
    const std::int32_t triangle[] = {-3000, -3000, -2000, -3000, -3000, -2300};
    layout.AddPolygon(triangle, 3, 2);
    layout.AddRectangle(-5000, -5000, -4000, -4900, 2);
    Bounds(-10000, 200000, -10000, 100000);
    const double rings = double(twice) / 2 * 1e-4;
    const CalculationResult r = Calculate("1");
    EXPECT_NEAR(r.totalArea, rings, 1e-6);
    EXPECT_EQ(r.texts.area, TotalAreaText(rings));
    // Frames of 91 square micrometres, the triangle 35, the rectangle 10.
    EXPECT_EQ(Calculate("2").texts.area, "Total area: 27345.00 square micrometer");
}

// Frames heaped on one spot, and a slanted triangle: each tile holds more shapes than one
// pass unites.
TEST_F(AreaRun, HolesInCrowdedTilesAreNotCounted) {
    // In these cells a covered square counts 100 square units, or 0.01, and the whole grid is 1200
    // x 1200 units. The grid is an independent count of the union, indexed by x, then y.
    constexpr int cell = 10, size = 120;   // every coordinate a multiple of 10 units
    std::vector<std::vector<bool>> covered(size, std::vector<bool>(size, false));
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j) {
            // The frames move by at most 190 and 140 units, so their holes still share x 790 to
            // 900 and y 340 to 500. Those 176 cells must stay uncovered under all 300 frames.
            const std::int32_t x = cell * i, y = cell * j;
            const std::vector<std::int32_t> frame = KeyholeFrame(x, y);
            layout.AddPolygon(frame.data(), int(frame.size() / 2), 1);
            for (int u = 0; u < 100; ++u)
                for (int v = 0; v < 100; ++v)
                    if (!(u >= 60 && u < 90 && v >= 20 && v < 50)) covered[i + u][j + v] = true;
        }
    layout.AddRectangle(1100, 0, 1200, 100, 1);
    for (int u = 110; u < 120; ++u)
        for (int v = 0; v < 10; ++v) covered[u][v] = true;
    // A slanted triangle of 1800 square units above the frames.
    const std::int32_t triangle[] = {100, 1150, 190, 1150, 100, 1190};
    layout.AddPolygon(triangle, 3, 1);
    Bounds(0, cell * size, 0, cell * size);
    long cells = 0;
    for (const auto& column : covered) cells += std::count(column.begin(), column.end(), true);
    // The triangle isn't in the grid, since its slanted edge cuts cells; it starts at y = 1150,
    // above the highest frame edge at 1140, so its 0.18 is added without overlap.
    const double expected = cells * 0.01 + 0.18;
    const CalculationResult r = Calculate("1");
    EXPECT_NEAR(r.totalArea, expected, 1e-9);
    EXPECT_EQ(r.texts.area, TotalAreaText(expected));
}

// The rectangle reaches past the bounds on every side; unclipped it would give more than 100 %.
TEST_F(AreaRun, FullLayerIsAHundredPercent) {
    layout.AddRectangle(-100, -100, 1100, 1100, 6);
    Bounds(0, 1000, 0, 500);
    EXPECT_EQ(Calculate("6").texts.loading, "Loading: 100.0 %");
}

TEST_F(AreaRun, OutlinesLongerThanAPolygonRecordAreSummedWhole) {
    // Cut at 32765 points the outline would lose a sixth of the disc.
    settings.numCircelToPolygon = 39000;
    layout.AddCircle(0, 0, 30000, 1);
    Bounds(-200000, 200000, -200000, 200000);
    const CalculationResult r = Calculate("1");
    ASSERT_TRUE(r.ok);
    // The tolerance is 0.9 on a disc of about 282,743, far below what a cut outline would lose.
    EXPECT_NEAR(r.totalArea, 3.14159265358979 * 9e8 * 1e-4, 1e-5 * 9e4);
}

// The bounds are 4,000,000,000 units wide, more than a signed 32-bit difference can hold.
TEST_F(AreaRun, WideBoundsGiveTheirLoadingIn64Bits) {
    layout.AddRectangle(-2000000000, 0, 2000000000, 100, 1);
    Bounds(-2000000000, 2000000000, 0, 100);
    EXPECT_EQ(Calculate("1").texts.loading, "Loading: 100.0 %");
}

// The engine is made to report an error whatever number the callback gets. The symbol placement
// must come back unchanged, and a lock count of 1 shows that the error path released its locks
// too.
TEST_F(AreaRun, EngineErrorRestoresTheLayoutAndShowsNoTotal) {
    layout.AddRectangleItem(1, 0, 0, 100, 100, 1, false);
    layout.AddSymbolRef(1, 1, 0, 0, 1, 0, 0);
    Bounds(0, 1000, 0, 1000);
    const auto elements = layout.ElementWords();
    BoolEngineFailureInjection failing([](int) { return true; });
    const CalculationResult r = Calculate("1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.texts.area, "Calculation failed.");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unexpected error during area calculation!"});
    EXPECT_EQ(std::vector<std::uint32_t>(layout.ElementWords().begin(), layout.ElementWords().begin() + elements.size()), elements);
    EXPECT_EQ(layout.LockCount(), 1u);
}

TEST_F(AreaRun, StoreFailureDuringFlatteningShowsAnErrorInsteadOfATotal) {
    layout.AddRectangleItem(1, 0, 0, 100, 100, 1, false);
    // 2147483600 + 100 is 53 beyond the largest 32-bit coordinate.
    layout.AddSymbolRef(1, 1, 0, 0, 1, 2147483600, 0);   // the rectangle would leave the range
    Bounds(0, 1000, 0, 1000);
    const CalculationResult r = Calculate("1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.texts.area, "Calculation failed.");
    // Other messages may come first, so only the last one is compared.
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts().back(), "The layout could not be flattened completely: no area is given.");
    // The first element is still the placement, not a flattened rectangle, so the snapshot was
    // restored.
    EXPECT_EQ(RecordType(layout.FirstElement()[0]), SymbolRef);
}

}  // namespace

namespace {

// Chains of 20,000 levels, each level a rectangle and the next level 3 units to the right,
// placed once: the whole run, snapshot to restore, goes without a recursion per level (a
// small stack shows one), and the area is the chain's strip. Symbols defined from the top
// and from the bottom, and groups.
enum class Chain { SymbolsTopFirst, SymbolsBottomFirst, Groups };

class DeepChain : public ::testing::TestWithParam<Chain> {};

TEST_P(DeepChain, CalculatesOnASmallStack) {
    constexpr int Levels = 20000;
    RecordingMessageBoxes boxes;
    VEXLayout layout;
    layout.LockLayout();
    for (int i = 0; i < Levels; ++i) {
        // With the bottom first, symbol 20000 is defined before symbol 19999 places it; in the
        // other orders each level refers to one that doesn't exist yet.
        const int k = GetParam() == Chain::SymbolsBottomFirst ? Levels - i : i + 1;
        if (GetParam() == Chain::Groups) {
            // A group reference carries no offset, so each rectangle is stored at its final place
            // 3 * k. Symbols get the same places from the 3 units added at each placement, the one
            // at the top included.
            ASSERT_NE(layout.AddRectangleItem(k, 3 * k, 0, 3 * k + 10, 10, 2, true), nullptr);
            if (k < Levels) {
                ASSERT_NE(layout.AddGroupRefItem(k, k + 1, true), nullptr);
            }
        } else {
            ASSERT_NE(layout.AddRectangleItem(k, 0, 0, 10, 10, 2, false), nullptr);
            if (k < Levels) {
                ASSERT_NE(layout.AddSymbolRefItem(k, k + 1, 1, 0, 0, 1, 3, 0, false), nullptr);
            }
        }
    }
    if (GetParam() == Chain::Groups) layout.AddGroupRef(1);
    else layout.AddSymbolRef(1, 1, 0, 0, 1, 3, 0);
    layout.UpdateExtent();
    // Copies the words up to and including the one at the end index, so a moved end would show as
    // well.
    const std::vector<std::uint32_t> before(layout.ElementWords().begin(),
                                            layout.ElementWords().begin() + std::ptrdiff_t(layout.ElementEndIndex()) + 1);
    layout.CalcBounds() = {0, 0, 3 * Levels + 20, 10};
    layout.UnlockLayout();
    CalculateData data;
    AreaSettings settings;
    SelectionSummary summary;
    CalculationResult r;
    // 256 * 1024 bytes shared by 20,000 levels leave about 13 bytes for each, too little for a
    // call frame.
    RunOnSmallStack([&] { r = CmCalculate(layout, data, "2", settings, summary, {}); }, 256 * 1024);
    ASSERT_TRUE(r.ok);
    // 3 * (Levels - 1) + 10 units long, 10 high, from x = 3 on.
    EXPECT_EQ(r.texts.area, CFormat("Total area: %.2lf square micrometer", (3.0 * (Levels - 1) + 10) * 10 * 1e-4));
    EXPECT_TRUE(boxes.shown().empty());
    layout.LockLayout();
    EXPECT_EQ(std::vector<std::uint32_t>(layout.ElementWords().begin(),
                                         layout.ElementWords().begin() + std::ptrdiff_t(layout.ElementEndIndex()) + 1),
              before);
    layout.UnlockLayout();
}

INSTANTIATE_TEST_SUITE_P(AreaRun, DeepChain,
                         ::testing::Values(Chain::SymbolsTopFirst, Chain::SymbolsBottomFirst, Chain::Groups),
                         [](const ::testing::TestParamInfo<Chain>& testInfo) {
                             // The names become part of the test names, so they must be unique and
                             // hold no blanks or punctuation.
                             switch (testInfo.param) {
                             case Chain::SymbolsTopFirst: return std::string("SymbolsTopFirst");
                             case Chain::SymbolsBottomFirst: return std::string("SymbolsBottomFirst");
                             default: return std::string("Groups");
                             }
                         });

}  // namespace
