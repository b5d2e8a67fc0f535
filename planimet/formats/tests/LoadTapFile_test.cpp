/*
 * Runs LoadTapFile on small drill files and compares the resulting records, word for word, with
 * circles added by hand. Number format and unit sit behind ReaderDrillOptions(); the reader offers
 * them in a dialog and stores the confirmed answer, so a test sets them, scripts the dialog, loads
 * and then checks. Coordinates count in steps of 0.01 micrometre and AddCircle takes a radius, so
 * a 0.5 mm hole appears as 25000.
 */
#include <functional>

#include "ReaderFixture.h"
#include "formats/LayoutFileReaders.h"
#include "formats/ReaderContext.h"
#include "formats/ReaderSupport.h"
#include "ui/ScriptedReaderFileDialogs.h"

namespace {

class TapTest : public ReaderTest {
protected:
    // These options outlive a test, so they are put back afterwards; otherwise one test's inch
    // setting would scale another test's coordinates.
    TapTest() { saved_ = ReaderDrillOptions(); }
    ~TapTest() override { ReaderDrillOptions() = saved_; }

    // Reads with the format confirmed in the dialog as it was filled.
    ElementWords ReadWith(const std::string& text, DrillFileOptions options) {
        ReaderDrillOptions() = options;
        ScriptedReaderFileDialogs dialogs;
        dialogs.TapOk();
        VEXLayout got;
        TLayers table;
        got.SetLayers(&table);
        got.LockLayout();
        EXPECT_EQ(LoadTapFile(got, Write("a.tap", text)), 1);
        ElementWords words = All(got);
        got.UnlockLayout();
        return words;
    }

    DrillFileOptions saved_;
};

// Integer digits, decimals, inch flag. Digits count from the left and missing trailing zeros are
// filled in: with 2.4 inch, X0125 is 01.2500 inch or 3175000; with 3.3 mm, X1 is 100.000 mm or
// 10000000.
const DrillFileOptions kInch24{2, 4, true};
const DrillFileOptions kMm33{3, 3, false};

TEST_F(TapTest, HolesAreCirclesOfTheCurrentDiameter) {
    struct Case {
        const char* text;
        DrillFileOptions options;
        std::function<void(VEXLayout&)> make;
    };
    // T gives the diameter in tenths of a millimetre, C in millimetres, and the later one on a
    // line wins: T1C0.8 gives radius 40000, C0.8T1 gives 5000. A hole is made once its whole line
    // is read, so a C after the coordinates still counts. A semicolon hides a line only when it
    // comes first.
    const Case cases[] = {
        {"X0125Y-05\n", kInch24, [](VEXLayout& l) { l.AddCircle(3175000, -12700000, 25000, 1); }},
        {";header\n%\nT12C1.200F200S100\nX001000Y002000\nM30\n", kMm33,
         [](VEXLayout& l) { l.AddCircle(100000, 200000, 60000, 1); }},
        {"T12\nX1Y1\n", kMm33, [](VEXLayout& l) { l.AddCircle(10000000, 10000000, 60000, 1); }},
        {"T1C0.8\nX1Y1\n", kMm33, [](VEXLayout& l) { l.AddCircle(10000000, 10000000, 40000, 1); }},
        {"C0.8T1\nX1Y1\n", kMm33, [](VEXLayout& l) { l.AddCircle(10000000, 10000000, 5000, 1); }},
        {"t2\nx1y1\n", kMm33, [](VEXLayout& l) { l.AddCircle(10000000, 10000000, 10000, 1); }},
        {"T5X0100Y0200\n", kInch24, [](VEXLayout& l) { l.AddCircle(2540000, 5080000, 25000, 1); }},
        // The '.' ends the number; the digit after it is skipped.
        {"X1.5Y2\n", kMm33, [](VEXLayout& l) { l.AddCircle(10000000, 20000000, 25000, 1); }},
        {"X+100Y0\n", kMm33, [](VEXLayout& l) { l.AddCircle(0, 0, 25000, 1); }},
        // METRIC sets the diameter to 0, so the next hole takes 0.5 mm.
        {"T10\nMETRIC\nX0Y0\n", kMm33, [](VEXLayout& l) { l.AddCircle(0, 0, 25000, 1); }},
        {"T10\nX0Y0 ;C0.2\n", kMm33, [](VEXLayout& l) { l.AddCircle(0, 0, 10000, 1); }},
        {";X100Y100\n", kMm33, [](VEXLayout&) {}},
        {"", kMm33, [](VEXLayout&) {}},
        {"X1Y1\r\nY2\r\n", kMm33,   // a line with one coordinate keeps the other
         [](VEXLayout& l) {
             l.AddCircle(10000000, 10000000, 25000, 1);
             l.AddCircle(10000000, 20000000, 25000, 1);
         }},
        {"X12345678Y0\n", kMm33, [](VEXLayout& l) { l.AddCircle(1234567800, 0, 25000, 1); }},   // more digits: unscaled
        {"X1Y1\n", DrillFileOptions{2, 6, false}, [](VEXLayout& l) { l.AddCircle(1000000, 1000000, 25000, 1); }},
    };
    for (const Case& c : cases) {
        VEXLayout want;
        want.LockLayout();
        c.make(want);
        EXPECT_EQ(ReadWith(c.text, c.options), All(want)) << c.text;
        want.UnlockLayout();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TapTest, TheDialogShowsTheSettingsAndItsAnswerBecomesThem) {
    ReaderDrillOptions() = kInch24;
    ScriptedReaderFileDialogs dialogs;
    dialogs.TapOk(TapFileFields{"3", "x", false});
    TLayers current;
    // Layer 1 takes its colour and hatch from the application's current table, but the reader sets
    // the name itself, so "Drill" is not carried over.
    current.AddLayer(1, "Drill", LayerRGB(9, 9, 9), 3, 1, true);
    InstallReaderApplication({[&] { return &current; }, nullptr});
    ASSERT_EQ(LoadTapFile(layout, Write("a.tap", "X1Y1\n")), 1);
    // The callback refers to a local table; removing it here keeps later loads from reaching a
    // dead object.
    InstallReaderApplication({});
    ASSERT_EQ(dialogs.tapShown().size(), 1u);
    EXPECT_EQ(dialogs.tapShown()[0], (TapFileFields{"2", "4", true}));
    EXPECT_EQ(ReaderDrillOptions(), (DrillFileOptions{3, 0, false}));   // no number reads 0
    expected.AddCircle(10000000, 10000000, 25000, 1);
    EXPECT_EQ(Read(), Expected());
    std::int32_t colour, hatch, pen;
    ASSERT_TRUE(layers.GetLayer(1, nullptr, &colour, &hatch, &pen));
    EXPECT_EQ(LayerName(1), "Drill holes");
    EXPECT_EQ(colour, LayerRGB(9, 9, 9));
    EXPECT_EQ(hatch, 3);
    EXPECT_STREQ(layers.Lock()[1].shortName, "L1");
}

TEST_F(TapTest, CancelReadsWithTheSettingsAsTheyWere) {
    ReaderDrillOptions() = kMm33;
    ScriptedReaderFileDialogs dialogs;
    // Cancel does not abort the load: it still returns 1 and makes the hole.
    dialogs.TapCancel();
    ASSERT_EQ(LoadTapFile(layout, Write("a.tap", "X1Y1\n")), 1);
    EXPECT_EQ(ReaderDrillOptions(), kMm33);
    expected.AddCircle(10000000, 10000000, 25000, 1);
    EXPECT_EQ(Read(), Expected());
}

TEST_F(TapTest, AMissingFileGivesZeroAfterTheDialogAndTheLayer) {
    ScriptedReaderFileDialogs dialogs;
    dialogs.TapOk();
    // The failure is reported only by the 0; by then the options have been asked for and layer 1
    // has its name.
    EXPECT_EQ(LoadTapFile(layout, Missing("none.tap")), 0);
    EXPECT_EQ(dialogs.tapShown().size(), 1u);
    EXPECT_EQ(LayerName(1), "Drill holes");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TapTest, WithoutAWindowNoDialogIsShown) {
    ReaderDrillOptions() = kMm33;
    ScriptedReaderFileDialogs dialogs;
    // No layer table is attached to this store, and the stored options apply unasked.
    VEXLayout bare;
    bare.LockLayout();
    ASSERT_EQ(LoadTapFile(bare, Write("a.tap", "X1Y1\n")), 1);
    EXPECT_TRUE(dialogs.tapShown().empty());
    EXPECT_EQ(RecordLength(bare.FirstElement()[0]), 4u);
    bare.UnlockLayout();
}

TEST_F(TapTest, ValuesOutsideTheCoordinatesAreRefusedNamingTheLine) {
    ReaderDrillOptions() = kInch24;
    ScriptedReaderFileDialogs dialogs;
    dialogs.TapOk();
    // 9999999999 overflows while read, 99000000 only once scaled; T and C too large.
    const char* text = "X1Y1\nX9999999999Y0\nX99000000Y0\nT999999\nX2Y2\nC900\nX3Y3\n";
    ASSERT_EQ(LoadTapFile(layout, Write("a.tap", text)), 1);
    // With 2.4 inch the last digit is worth 254 store units. 99000000 has more than six digits and
    // stays unscaled, and 99000000 * 254 is past the 32-bit limit of 2147483647. The refused T and
    // C leave the holes after them at 0.5 mm.
    expected.AddCircle(25400000, 25400000, 25000, 1);
    expected.AddCircle(50800000, 50800000, 25000, 1);
    expected.AddCircle(76200000, 76200000, 25000, 1);
    EXPECT_EQ(Read(), Expected());
    // Four values are refused, but only the first one gets a message.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Value out of range in line 2."});
}

}  // namespace
