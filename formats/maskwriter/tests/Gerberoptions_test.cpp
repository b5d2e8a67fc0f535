/*
 * Checks how Gerber and drill options are read from the [Gbr] and [Tap] sections of an INI text
 * and written back. Loading changes an existing options value in place, so what a missing or
 * partial key leaves behind matters as much as what a full one sets. Saving must produce text that
 * loads to an equal value.
 */
#include "maskwriter/Drilloptions.h"
#include "maskwriter/Gerberoptions.h"

#include "profile/IniFile.h"

#include <gtest/gtest.h>

namespace {
IniFile Ini(const char* text) {
    IniFile ini;
    ini.SetText(text);
    return ini;
}
}  // namespace

TEST(GerberOptions, MissingKeysGiveTheIniDefaultsAndRowsKeepTheirBuiltInValues) {
    GerberOptions o;
    LoadGerberOptions(Ini(""), o);
    // The default for a missing key is 3, while a freshly built GerberOptions holds 2.
    EXPECT_EQ(o.Integers, 3);
    EXPECT_EQ(o.Decimals, 4);
    EXPECT_TRUE(o.Inches);
    EXPECT_EQ(o.EndOfBlock, '*');
    EXPECT_EQ(o.ParDelim, '%');
    EXPECT_EQ(o.Polygons, 2);
    EXPECT_EQ(o.Apertures, GerberOptions::BuiltInApertures());
    // Row i belongs to key D(10 + i), so this is D13; 39 mils * 25400 = 990600 nm.
    EXPECT_EQ(o.Apertures[3], (GerberAperture{990600, 39, true}));
    EXPECT_EQ(o.Apertures[7], (GerberAperture{990600, 39, false}));
    EXPECT_EQ(o.Apertures[8], (GerberAperture{}));
}

struct ApertureCase {
    const char* name;
    const char* value;
    GerberAperture expected;   // from the row {101600, 4, true} (D10)
};
class GerberApertureKey : public ::testing::TestWithParam<ApertureCase> {};
// The value is size, mils and shape, and a part left out keeps what the row held. The parts are
// not derived from each other: "5000" sets the size and leaves 4 mils. An upper-case S means
// square, while a text that is no number counts as 0, not as left out.
TEST_P(GerberApertureKey, ChangesOnlyThePartsGiven) {
    GerberOptions o;
    LoadGerberOptions(Ini((std::string("[Gbr]\nD10=") + GetParam().value + "\n").c_str()), o);
    EXPECT_EQ(o.Apertures[0], GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Values, GerberApertureKey, ::testing::Values(
    ApertureCase{"Star", "*", {101600, 4, true}},
    ApertureCase{"Empty", "", {101600, 4, true}},
    ApertureCase{"SizeOnly", "5000", {5000, 4, true}},
    ApertureCase{"SizeAndMils", "5000,7", {5000, 7, true}},
    ApertureCase{"Round", "5000,7,C", {5000, 7, false}},
    ApertureCase{"LowerCaseSquareIsRound", "5000,7,s", {5000, 7, false}},
    ApertureCase{"NoNumberGivesZero", "abc", {0, 4, true}},
    ApertureCase{"HugeSaturates", "99999999999,1", {2147483647, 1, true}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GerberOptions, OnlyAnUpperCaseMSelectsMillimetres) {
    GerberOptions o;
    LoadGerberOptions(Ini("[Gbr]\nUnits=mm\n"), o);
    EXPECT_TRUE(o.Inches);
    LoadGerberOptions(Ini("[Gbr]\nUnits=MM\n"), o);
    EXPECT_FALSE(o.Inches);
}

TEST(GerberOptions, AnEmptyCharacterReadsAsZeroAndIsWrittenBackEmpty) {
    GerberOptions o;
    // A key that is present but empty differs from a missing one, which would give '*'. Likewise
    // "x" reads as 0, not as the default 3.
    LoadGerberOptions(Ini("[Gbr]\nEndOfBlock=\nIntegers=x\n"), o);
    EXPECT_EQ(o.EndOfBlock, '\0');
    EXPECT_EQ(o.Integers, 0);
    IniFile out;
    SaveGerberOptions(out, o);
    EXPECT_EQ(out.Read("Gbr", "EndOfBlock"), "");
    GerberOptions back;
    LoadGerberOptions(out, back);
    EXPECT_EQ(back, o);
}

TEST(GerberOptions, SaveWritesEveryKeyInOrderWithAllFiftyRows) {
    IniFile out;
    SaveGerberOptions(out, GerberOptions{});
    const std::vector<std::string> keys = out.Keys("Gbr");
    // Six general keys and the fifty rows D10 to D59.
    ASSERT_EQ(keys.size(), 56u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 7),
              (std::vector<std::string>{"Integers", "Decimals", "Units", "EndOfBlock", "ParDelim", "Polygons", "D10"}));
    EXPECT_EQ(keys.back(), "D59");
    EXPECT_EQ(out.Read("Gbr", "D13"), "990600,39,S");
    EXPECT_EQ(out.Read("Gbr", "D17"), "990600,39,C");
    EXPECT_EQ(out.Read("Gbr", "D59"), "0,0,C");
}

TEST(DrillOptions, DefaultsUnitsAndRoundTrip) {
    DrillOptions o;
    // A value other than the default shows that loading an empty text really resets the field.
    o.Integers = 9;
    LoadDrillOptions(Ini(""), o);
    EXPECT_EQ(o, DrillOptions{});
    // Number reading stops at the first character that is no digit, so "5x" gives 5. "Millimetre"
    // is accepted as a unit but saved as "MM".
    LoadDrillOptions(Ini("[Tap]\nIntegers=3\nDecimals=5x\nUnits=Millimetre\n"), o);
    EXPECT_EQ(o, (DrillOptions{3, 5, false}));
    IniFile out;
    SaveDrillOptions(out, o);
    EXPECT_EQ(out.Text(), "[Tap]\nIntegers=3\nDecimals=5\nUnits=MM\n");
}
