/*
 * Writes short EMK texts to files, reads them with LoadEmkFile and compares the stored records,
 * the layer table, the extent and the messages with what is expected. The case table builds a
 * second layout by hand and compares the two through All(). Layouts created here are locked before
 * the read and unlocked after the comparison. Numbers in the texts reach the store times ten.
 */
#include <functional>

#include "ReaderFixture.h"
#include "formats/LayoutFileReaders.h"
#include "formats/ReaderContext.h"

namespace {

class EmkTest : public ReaderTest {};

TEST_F(EmkTest, FlashesBecomeRectanglesOrBoxesInTenthsOfAMicrometre) {
    struct Case {
        const char* text;
        std::function<void(VEXLayout&)> make;
    };
    // X, Y, W and V keep their values from flash to flash, so the second S of SU900S reuses all
    // four. X100 and W50 become 1000 and 500, and the rectangle spans 1000 - 250 = 750 to 1250.
    // Once U is given the flash is a box with a direction, even for the full turn U3600.
    const Case cases[] = {
        {"<X100Y200W50V30S.Z", [](VEXLayout& l) { l.AddRectangle(750, 1850, 1250, 2150, 1); }},
        {"X100Y200W50V30SU900S",
         [](VEXLayout& l) {
             l.AddRectangle(750, 1850, 1250, 2150, 1);
             l.AddBox(1000, 2000, 500, 300, PackDirection(0, 10000), 1);
         }},
        {"W10V10U3600S", [](VEXLayout& l) { l.AddBox(0, 0, 100, 100, PackDirection(10000, 0), 1); }},
        {"S", [](VEXLayout& l) { l.AddRectangle(0, 0, 0, 0, 1); }},
        {"W3V3SS", [](VEXLayout& l) { for (int k = 0; k < 2; ++k) l.AddRectangle(-15, -15, 15, 15, 1); }},
        {"X-250S", [](VEXLayout& l) { l.AddRectangle(-2500, 0, -2500, 0, 1); }},
        {"X 250S", [](VEXLayout& l) { l.AddRectangle(2500, 0, 2500, 0, 1); }},
        {"X  250S", [](VEXLayout& l) { l.AddRectangle(0, 0, 0, 0, 1); }},
        {"X5XY100S", [](VEXLayout& l) { l.AddRectangle(0, 0, 0, 0, 1); }},   // the Y is X's first character
        {"X5x100S", [](VEXLayout& l) { l.AddRectangle(50, 0, 50, 0, 1); }},
        {"X1S\"a Z in text\"X2S", [](VEXLayout& l) { l.AddRectangle(10, 0, 10, 0, 1); }},
        {"W1\r\nV1\r\nS\r\n", [](VEXLayout& l) { l.AddRectangle(-5, -5, 5, 5, 1); }},
    };
    for (const Case& c : cases) {
        VEXLayout got, want;
        got.LockLayout();
        want.LockLayout();
        ASSERT_EQ(LoadEmkFile(got, Write("a.emk", c.text)), 1) << c.text;
        c.make(want);
        EXPECT_EQ(All(got), All(want)) << c.text;
        got.UnlockLayout();
        want.UnlockLayout();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(EmkTest, DefinesLayerOneFromTheApplicationsTablesAndSetsTheExtent) {
    TLayers current, own;
    own.AddLayer(1, "Poly", LayerRGB(1, 2, 3), 4, 2, true);
    // The second table supplies colour, hatch and pen; the name becomes "Layer 1" all the same,
    // not "Poly".
    InstallReaderApplication({[&] { return &current; }, [&] { return &own; }});
    ASSERT_EQ(LoadEmkFile(layout, Write("a.emk", "X100Y200W50V30SZ")), 1);
    // The callbacks refer to this function's local tables, so they are taken out before those
    // tables go away.
    InstallReaderApplication({});
    std::string name;
    std::int32_t colour, hatch, pen;
    ASSERT_TRUE(layers.GetLayer(1, &name, &colour, &hatch, &pen));
    EXPECT_EQ(name, "Layer 1");
    EXPECT_EQ(colour, LayerRGB(1, 2, 3));
    EXPECT_EQ(hatch, 4);
    EXPECT_EQ(pen, 2);
    EXPECT_STREQ(layers.Lock()[1].shortName, "L1");
    EXPECT_EQ(layout.Extent(), (Box32{750, 1850, 1250, 2150}));
}

TEST_F(EmkTest, AValueWhoseTenfoldLeavesTheCoordinatesIsRefusedNamingItsLine) {
    // 300000000 gives 3000000000, above 2147483647, and -214748365 gives -2147483650, below
    // -2147483648. Both flashes still happen at the previous x, but only the first refusal is
    // reported.
    ASSERT_EQ(LoadEmkFile(layout, Write("a.emk", "X7S\nX300000000S\nX214748364SX-214748365SZ")), 1);
    expected.AddRectangle(70, 0, 70, 0, 1);
    expected.AddRectangle(70, 0, 70, 0, 1);                    // x kept
    expected.AddRectangle(2147483640, 0, 2147483640, 0, 1);    // the largest that fits
    expected.AddRectangle(2147483640, 0, 2147483640, 0, 1);
    EXPECT_EQ(Read(), Expected());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Value out of range in line 2."});
}

TEST_F(EmkTest, AFileThatCannotBeOpenedGivesZeroWithoutAMessageOrALayer) {
    EXPECT_EQ(LoadEmkFile(layout, Missing("none.emk")), 0);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(layers.GetCount(), 0);
}

TEST_F(EmkTest, WithoutAWindowTableTheFlashesAreStillRead) {
    VEXLayout bare;
    bare.LockLayout();
    ASSERT_EQ(LoadEmkFile(bare, Write("a.emk", "W2V2S")), 1);
    expected.AddRectangle(-10, -10, 10, 10, 1);
    EXPECT_EQ(All(bare), Expected());
    bare.UnlockLayout();
}

}  // namespace
