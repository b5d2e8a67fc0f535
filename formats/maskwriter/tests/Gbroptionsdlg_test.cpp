/*
 * Checks how Gerber options travel between a GerberOptions value and the texts and buttons of two
 * dialogs. GerberOptionFields and ApertureTableFields turn stored values into field contents, the
 * two Store functions parse edited contents back, and ExchangeGerberOptions runs the round trip
 * against answers that must be queued in ScriptedGerberDialogs before the call. A refusal works
 * differently in the two Store functions: the options keep the fields already stored, the aperture
 * table stores nothing.
 */
#include "maskwriter/Gbroptionsdlg.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedGerberDialogs.h"

#include <gtest/gtest.h>

TEST(GbrOptionsExchange, FillsTheControlsAndStoresTheAnswers) {
    GerberOptions o;
    o.Polygons = 7;   // another value checks no fill button and stays
    ScriptedGerberDialogs dialogs;
    GbrOptionsFields f = GerberOptionFields(o);
    EXPECT_EQ(f.fill, -1);
    f.integers = "2.5";   // rounded half away from zero
    f.decimals = "5";
    f.endOfBlock = "#";
    // Only the first character counts, so "!x" gives '!'.
    f.parDelim = "!x";
    f.inches = false;
    dialogs.AnswerOptionsOk(f);
    EXPECT_TRUE(ExchangeGerberOptions(o));
    EXPECT_EQ(dialogs.shownOptions().at(0).integers, "2");
    EXPECT_EQ(o.Integers, 3);
    EXPECT_EQ(o.Decimals, 5);
    EXPECT_EQ(o.EndOfBlock, '#');
    EXPECT_EQ(o.ParDelim, '!');
    EXPECT_FALSE(o.Inches);
    EXPECT_EQ(o.Polygons, 7);
    dialogs.AnswerOptionsCancel();
    // The copy shows that Cancel returns false and changes no stored option.
    const GerberOptions before = o;
    EXPECT_FALSE(ExchangeGerberOptions(o));
    EXPECT_EQ(o, before);
}

// Fields are stored one after another, integers first, and the first refusal ends the call with
// one message. A bad integers text therefore leaves the built-in 2, while bad decimals or
// punctuation are met after the 3 has been stored.
TEST(GbrOptionsExchange, RefusedFieldsKeepWhatCameBefore) {
    struct Case {
        const char* integers;
        const char* decimals;
        const char* eob;
        const char* delim;
        const char* message;
        int storedIntegers;
    };
    const Case cases[] = {
        {"x", "4", "*", "%", "'x' is not a valid floating point value", 2},
        {"3", "1,5", "*", "%", "'1,5' is not a valid floating point value", 3},
        {"0", "4", "*", "%", GerberIntegersMessage, 2},
        {"7", "4", "*", "%", GerberIntegersMessage, 2},
        {"3", "7", "*", "%", GerberDecimalsMessage, 3},
        {"3", "-1", "*", "%", GerberDecimalsMessage, 3},
        {"3", "4", "", "%", GerberPunctuationMessage, 3},
        {"3", "4", "*", "A", GerberPunctuationMessage, 3},
        {"3", "4", "5", "%", GerberPunctuationMessage, 3},
        {"3", "4", " ", "%", GerberPunctuationMessage, 3},
    };
    for (const Case& c : cases) {
        GerberOptions o;
        GbrOptionsFields f = GerberOptionFields(o);
        f.integers = c.integers;
        f.decimals = c.decimals;
        f.endOfBlock = c.eob;
        f.parDelim = c.delim;
        RecordingMessageBoxes boxes;
        EXPECT_FALSE(StoreGerberOptionFields(f, o)) << c.integers << " " << c.decimals;
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(o.Integers, c.storedIntegers);
        EXPECT_EQ(o.EndOfBlock, '*');
    }
}

TEST(GbrOptionsExchange, AperturesFollowTheInchesButtonAsItStands) {
    GerberOptions o;
    ScriptedGerberDialogs dialogs;
    GbrOptionsFields f = GerberOptionFields(o);
    f.inches = false;
    f.millimeters = true;
    AperturesFields table = ApertureTableFields(o, false);
    EXPECT_EQ(table.unit, ApertureUnitItem::Mm);
    EXPECT_EQ(table.sizes[0], "0.1016");
    EXPECT_EQ(table.shapes[0], ApertureShapeItem::Square);
    EXPECT_EQ(table.shapes[4], ApertureShapeItem::Round);
    EXPECT_EQ(table.shapes[8], ApertureShapeItem::None);
    table.sizes[8] = "0.1";
    table.shapes[8] = ApertureShapeItem::Square;
    table.sizes[9] = "0.1";   // typed after switching the list: still millimetres
    table.unit = ApertureUnitItem::Mils;
    dialogs.AnswerOptionsCancel(true);
    dialogs.AnswerAperturesOk(table);
    // The options dialog ends in Cancel, hence false, yet the aperture table confirmed with OK is
    // already written into o.
    EXPECT_FALSE(ExchangeGerberOptions(o));
    ASSERT_EQ(dialogs.shownApertures().size(), 1u);
    EXPECT_EQ(dialogs.shownApertures()[0].unit, ApertureUnitItem::Mils);   // the stored flag: inches
    // Sizes are nanometres beside whole mils: 0.1 mil is 0.1 * 25400 = 2540 and rounds to 0 mils;
    // 0.1016 mil is 2580.64, rounded to 2581.
    EXPECT_EQ(o.Apertures[8], (GerberAperture{2540, 0, true}));
    EXPECT_EQ(o.Apertures[0], (GerberAperture{2581, 0, true}));   // "0.1016" read as mils
}

TEST(GbrOptionsExchange, ApertureTableInMillimetresAndMils) {
    GerberOptions o;
    AperturesFields mm = ApertureTableFields(o, false);
    mm.sizes[8] = "0.1";
    mm.shapes[8] = ApertureShapeItem::Round;
    ASSERT_TRUE(StoreApertureTableFields(mm, o));
    // 0.1 mm is 100000 nm or 3.94 mils, kept as 4.
    EXPECT_EQ(o.Apertures[8], (GerberAperture{100000, 4, false}));
    EXPECT_EQ(o.Apertures[0], (GerberAperture{101600, 4, true}));   // unchanged rows stay
    // The mils view shows the rounded 4, so storing that row untouched turns 100000 nm into 4 *
    // 25400 = 101600.
    AperturesFields mils = ApertureTableFields(o, true);
    EXPECT_EQ(mils.sizes[8], "4");
    mils.sizes[9] = "-3";
    mils.shapes[9] = ApertureShapeItem::Square;
    ASSERT_TRUE(StoreApertureTableFields(mils, o));
    EXPECT_EQ(o.Apertures[8], (GerberAperture{101600, 4, false}));   // recomputed from the mils
    // The sign is kept, -3 * 25400 = -76200, and the row is stored as not square although Square
    // was chosen.
    EXPECT_EQ(o.Apertures[9], (GerberAperture{-76200, -3, false}));
    RecordingMessageBoxes boxes;
    AperturesFields bad = mils;
    // The bad text sits in the last row and a good new size in the first, so unchanged options
    // prove that all rows are parsed before one is stored.
    bad.sizes[49] = "abc";
    bad.sizes[0] = "99";
    const GerberOptions before = o;
    EXPECT_FALSE(StoreApertureTableFields(bad, o));
    EXPECT_EQ(o, before);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'abc' is not a valid floating point value"});
}
