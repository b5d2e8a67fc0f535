/*
 * Checks how the editor's settings get from ini text into EditorSettings and back to the two files
 * on disk. The tests that use Load look at how the text of one section becomes values in range;
 * the others work on real paths in a ConfigFolder, several of them through StartAndExit. That
 * function shows the order of a run: load the options, register further sections with Keep, then
 * save once, after which the ini path is empty. The expected texts of the first exit are complete,
 * so a changed default, key or section order shows up there.
 */
#include "app/Settingsfile.h"

#include "view/Backgroundsettings.h"
#include "common/BinaryFile.h"
#include "view/Grid.h"
#include "profile/IniFile.h"
#include "ui/RecordingMessageBoxes.h"
#include "core/Unitlayout.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Parses text in memory, so no file is involved. Levels starts at 7, which is not its default, so
// a result of 30 proves that loading sets the field instead of leaving what the caller had.
EditorSettings Load(const char* text) {
    IniFile ini;
    ini.SetText(text);
    EditorSettings s;
    s.Levels = 7;   // every load starts from the defaults
    LoadEditorSettings(ini, s);
    return s;
}

// Binary mode keeps the carriage returns for the comparison. A file that cannot be opened gives an
// empty string, so it shows up as a mismatch, not as an error.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The text must not hold carriage returns before its newlines already, or they would be doubled.
std::string CrLf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A folder of its own in place of the user's settings folder.
struct ConfigFolder {
    // Process id and test name keep tests that run side by side apart. Leftovers are removed, but
    // the folder is not created here, because creating it is part of what is tested.
    ConfigFolder() {
        path = (fs::temp_directory_path() / ("vexlay-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        fs::remove_all(path);
    }
    ~ConfigFolder() { fs::remove_all(path); }
    std::string path;
};

// What the main window does at start and exit, with the background and the grid keeping
// their sections.
void StartAndExit(const std::string& folder, const std::function<void(EditorSettings&)>& edit = {}) {
    SettingsFile file(LocateSettingsFile(folder));
    EditorSettings settings;
    GerberOptions gerber;
    DrillOptions drill;
    file.Load(settings, gerber, drill);
    BackgroundSettings background;
    // Keep loads at once and holds the save function until SaveAtExit, so background must live
    // that long. The order of the Keep calls gives the order in the file: [Mask], then [Grid].
    file.Keep([&](const IniFile& ini) { LoadBackgroundSettings(ini, background); },
              [&](IniFile& ini) { SaveBackgroundSettings(ini, background); });
    TGrid grid;
    file.Keep([&](const IniFile& ini) { grid.LoadSettings(ini); }, [&](IniFile& ini) { grid.SaveSettings(ini); });
    Layout clipboard;
    // This layer becomes the single entry of the layer map written at exit.
    clipboard.NewLayer(0, "Layer 0", -1, -1, 0);
    // Edits come after all loading, which would overwrite them, and before the save that has to
    // carry them.
    if (edit) edit(settings);
    EXPECT_TRUE(file.SaveAtExit(settings, gerber, drill, clipboard));
    EXPECT_TRUE(file.IniPath().empty());   // released: nothing more is written
}

// WireThickness is in micrometres, so the default width of 100000 nm is written as 100, while
// TextHeight is written unscaled. Font0 to Font14 are the 60 bytes of the text font as
// little-endian 32-bit words: Font7=1634300481 is 0x61697241, the letters A, r, i, a, and
// Font8=108 is the final l of Arial.
const char* const FirstExitSettings =
    "[Settings]\nShowGrid=1\nFill=1\nShowCoordinates=1\nShowInteriors=1\nShowBorders=1\nBackgroundBlack=0\n"
    "Levels=30\nSnapGuidelines=1\nSnapOrtho=1\nSingleLayer=0\nAllNodes=1\nSplitLargePolygons=1\n"
    "MaxPolyNodes=200\nRingNumSegments=72\nCircleNumSegments=72\nLockSymbols=0\nWireThickness=100\n"
    "TextHeight=2000000\nTextAngle=0\nWireStyle=0\nFont0=-2048\nFont1=0\nFont2=0\nFont3=0\nFont4=0\n"
    "Font5=16777216\nFont6=536870919\nFont7=1634300481\nFont8=108\nFont9=0\nFont10=0\nFont11=0\n"
    "Font12=0\nFont13=0\nFont14=0\n";

// An aperture line holds the size in nanometres and the same size in thousandths of an inch: 4 *
// 25400 = 101600 gives D10=101600,4,S. The places D18 to D59 have no size but are written as well.
std::string FirstExitGbr() {
    std::string text = "[Gbr]\nIntegers=3\nDecimals=4\nUnits=IN\nEndOfBlock=*\nParDelim=%\nPolygons=2\n"
                       "D10=101600,4,S\nD11=203200,8,S\nD12=406400,16,S\nD13=990600,39,S\n"
                       "D14=101600,4,C\nD15=203200,8,C\nD16=406400,16,C\nD17=990600,39,C\n";
    for (int d = 18; d <= 59; ++d) text += "D" + std::to_string(d) + "=0,0,C\n";
    return text;
}
}  // namespace

TEST(SettingsFile, DefaultsWithoutKeys) {
    const EditorSettings s = Load("");
    EXPECT_EQ(s.Levels, 30);
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_FALSE(s.BackgroundBlack);
    EXPECT_EQ(s.WireWidth, 100000);
    EXPECT_EQ(s.TextFont, EditorSettings::DefaultTextFont());
}

// Values out of range go one of two ways. Counts and sizes move to the nearest limit, as Levels
// from 99 to 30 and RingNumSegments from 3 to 16, while WireStyle 7 and TextAngle 400000 fall back
// to 0.
TEST(SettingsFile, ValuesAreReadAndClampedOnLoad) {
    const EditorSettings s = Load(
        "[Settings]\nShowGrid=0\nBackgroundBlack=5\nLevels=99\nRingNumSegments=3\n"
        "CircleNumSegments=100000\nMaxPolyNodes=-4\nWireStyle=7\nWireThickness=0\n"
        "TextHeight=12\nTextAngle=400000\n");
    EXPECT_FALSE(s.ShowGrid);
    EXPECT_TRUE(s.BackgroundBlack);
    EXPECT_EQ(s.Levels, 30);
    EXPECT_EQ(s.RingNumSegments, 16);
    EXPECT_EQ(s.CircleNumSegments, 512);
    EXPECT_EQ(s.MaxPolyNodes, 16);
    EXPECT_EQ(s.WireStyle, 0);
    EXPECT_EQ(s.WireWidth, 1000);
    EXPECT_EQ(s.TextHeight, 1000);
    EXPECT_EQ(s.TextAngle, 0);
}

// A wire width beyond the 28 width bits of a wire record used to reach the insert modes.
TEST(SettingsFile, LevelsBelowOneAndHugeWiresStayInRange) {
    // 99999999999 does not fit in 32 bits even before it is turned into nanometres, so a value cut
    // to 32 bits too early could wrap into the valid range unnoticed. Levels=0 goes to the lower
    // limit 1, not to the default 30.
    const EditorSettings s = Load("[Settings]\nLevels=0\nWireThickness=99999999999\nFill=abc\n");
    EXPECT_EQ(s.Levels, 1);
    EXPECT_EQ(s.WireWidth, WireWidthMax);
    EXPECT_FALSE(s.Fill);   // no number counts as 0
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Widening to long long lets fields of different types share one comparison.
struct LoadCase {
    const char* name;
    const char* text;
    std::function<long long(const EditorSettings&)> get;
    long long expected;
};
class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};
TEST_P(SettingsLoad, GivesTheFieldInRange) { EXPECT_EQ(GetParam().get(Load(GetParam().text)), GetParam().expected); }
#define GET(f) [](const EditorSettings& s) { return (long long)(s.f); }
// An empty value differs from one that is no number: WireThickness= keeps the default 100000, but
// TextHeight=abc counts as 0 and is raised to 1000. Leading digits count, so 12abc is 12, and
// twenty nines saturate and end at the limit 512.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsLoad, ::testing::Values(
    LoadCase{"WireThickness2", "[Settings]\nWireThickness=2\n", GET(WireWidth), 2000},
    LoadCase{"WireThicknessEmptyKeepsDefault", "[Settings]\nWireThickness=\n", GET(WireWidth), 100000},
    LoadCase{"WireThicknessNegative", "[Settings]\nWireThickness=-7\n", GET(WireWidth), 1000},
    LoadCase{"WireStyle3", "[Settings]\nWireStyle=3\n", GET(WireStyle), 0},
    LoadCase{"WireStyle2", "[Settings]\nWireStyle=2\n", GET(WireStyle), 2},
    LoadCase{"TextAngle400000", "[Settings]\nTextAngle=400000\n", GET(TextAngle), 0},
    LoadCase{"TextAngleMinus90000", "[Settings]\nTextAngle=-90000\n", GET(TextAngle), -90000},
    LoadCase{"TextHeightHugeSaturates", "[Settings]\nTextHeight=99999999999\n", GET(TextHeight), 2147483647},
    LoadCase{"TextHeightNoNumber", "[Settings]\nTextHeight=abc\n", GET(TextHeight), 1000},
    LoadCase{"LevelsText", "[Settings]\nLevels=12abc\n", GET(Levels), 12},
    LoadCase{"MaxPolyNodesAboveARecord", "[Settings]\nMaxPolyNodes=40000\n", GET(MaxPolyNodes), MaxPolyNodesMax},
    LoadCase{"SegmentsHuge", "[Settings]\nCircleNumSegments=99999999999999999999\n", GET(CircleNumSegments), 512},
    LoadCase{"CaseOfKeysIgnored", "[settings]\nlevels=5\n", GET(Levels), 5}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SettingsFile, AFontThatIsNotTheProgramsOwnGetsTheDefaultFaceBack) {
    // Height -2048 with an empty face: the face becomes Arial again.
    EditorSettings s = Load("[Settings]\nFont0=-2048\nFont7=0\nFont2=900\n");
    // Word n covers bytes 4n to 4n+3, lowest first. Font2=900 is 0x0384, so byte 8 gets 0x84 and
    // byte 9 gets 0x03.
    FontBytes kept = EditorSettings::DefaultTextFont();
    kept[8] = 0x84;   // escapement 900 is kept
    kept[9] = 0x03;
    EXPECT_EQ(s.TextFont, kept);
    // Another height resets height, width, weight, character set, precision, family and face
    // but keeps italic, clip precision and quality.
    s = Load("[Settings]\nFont0=-12\nFont1=5\nFont4=700\nFont5=1\nFont6=-1\nFont7=1920298819\nFont8=7497065\n");
    // Font5=1 sets byte 20 and clears byte 23, which must come back as the default 1. Font6=-1
    // fills bytes 24 to 27 with 0xFF, and only 25 and 26 may keep it.
    FontBytes expected = EditorSettings::DefaultTextFont();
    expected[20] = 1;                   // italic
    expected[25] = 0xFF, expected[26] = 0xFF;   // clip precision, quality
    EXPECT_EQ(s.TextFont, expected);
    // The program's own height with a face of its own stays as read.
    s = Load("[Settings]\nFont0=-2048\nFont4=700\nFont7=1920298819\nFont8=7497065\n");
    // The face starts at byte 28, the first byte of Font7.
    EXPECT_STREQ(reinterpret_cast<const char*>(s.TextFont.data() + 28), "Courier");
    EXPECT_EQ(s.TextFont[16] | s.TextFont[17] << 8, 700);
}

// A face that fills all 32 bytes used to be read past its end by the font code.
TEST(SettingsFile, AFaceNameWithoutEndIsEndedInItsField) {
    std::string text = "[Settings]\nFont0=-2048\n";
    // Font7 to Font14 are eight words, the 32 bytes from 28 to 59. Filled with letters they leave
    // no room for the ending zero, so the load gives up the last one and 31 remain.
    for (int w = 7; w <= 14; ++w) text += "Font" + std::to_string(w) + "=1094795585\n";   // "AAAA"
    const EditorSettings s = Load(text.c_str());
    EXPECT_EQ(s.TextFont[59], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.TextFont.data() + 28)), std::string(31, 'A'));
}

TEST(SettingsFile, AFirstStartCreatesTheFolderAndAnEmptyFileAndItsExitFillsThem) {
    RecordingMessageBoxes boxes;
    ConfigFolder folder;
    {
        // Locating the file already makes the folders and an empty ini file. The layer map is only
        // named at this point and appears with the save at exit.
        SettingsFile file(LocateSettingsFile(folder.path));
        ASSERT_EQ(file.IniPath(), folder.path + "/Tolvan/Vexlay/vexlay.ini");
        EXPECT_EQ(file.LayerMapPath(), folder.path + "/Tolvan/Vexlay/layers.map");
        EXPECT_TRUE(fs::is_regular_file(file.IniPath()));
        EXPECT_EQ(fs::file_size(file.IniPath()), 0u);
        EXPECT_FALSE(fs::exists(file.LayerMapPath()));
    }
    StartAndExit(folder.path);
    // SettingsFile's own three sections come first, then the kept ones.
    EXPECT_EQ(FileText(EditorIniPath(folder.path)),
              CrLf(FirstExitSettings + FirstExitGbr() + "[Tap]\nIntegers=2\nDecimals=4\nUnits=IN\n" +
                   "[Mask]\nSize=3\nHSize=127000\nVSize=127000\nWafer=2\nShowMask=1\nShowWafer=1\nShowWarning=1\n" +
                   "[Grid]\nSize=1000\nSnap=1\n"));
    EXPECT_EQ(FileText(EditorLayerMapPath(folder.path)), "# Vexlay 3.0 Layer Map\r\n0 Layer 0/0f808000\r\n");
    EXPECT_TRUE(boxes.texts().empty());
}

TEST(SettingsFile, ASecondRunReadsWhatTheFirstStoredAndKeepsOtherSections) {
    ConfigFolder folder;
    StartAndExit(folder.path, [](EditorSettings& s) {
        s.WireWidth = 1499;   // whole micrometres in the file: comes back as 1000 nm
        s.Levels = 4;
        s.BackgroundBlack = true;
    });
    {
        // This adds a section that the second run never mentions, and its save must leave it
        // alone.
        IniFile ini(EditorIniPath(folder.path));
        ASSERT_TRUE(ini.Load());
        ini.Write("MRUList", "MRU1", "/tmp/a.cif");
        ASSERT_TRUE(ini.Save());
    }
    SettingsFile file(LocateSettingsFile(folder.path));
    EditorSettings s;
    GerberOptions gerber;
    DrillOptions drill;
    file.Load(s, gerber, drill);
    EXPECT_EQ(s.WireWidth, 1000);
    EXPECT_EQ(s.Levels, 4);
    EXPECT_TRUE(s.BackgroundBlack);
    EXPECT_EQ(gerber.Integers, 3);
    Layout none;
    // No Keep was called in this run, so [Mask] and [Grid] are not written again; they stay
    // because a save leaves the sections it does not write in place.
    EXPECT_TRUE(file.SaveAtExit(s, gerber, drill, none));
    IniFile back(EditorIniPath(folder.path));
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.Read("MRUList", "MRU1"), "/tmp/a.cif");
    EXPECT_EQ(back.Read("Grid", "Size"), "1000");
    EXPECT_EQ(back.Sections(), (std::vector<std::string>{"Settings", "Gbr", "Tap", "Mask", "Grid", "MRUList"}));
}

// Sections that objects keep used to be written after the settings path was released, and
// were lost; every kept section now goes out with the one save at exit, in the order kept.
TEST(SettingsFile, EveryKeptSectionIsWrittenByTheOneSaveAtExit) {
    ConfigFolder folder;
    SettingsFile file(LocateSettingsFile(folder.path));
    int rows = 0;
    // The load function has run by the time Keep returns, so rows is already 1 from the missing
    // key. The save function reads rows at exit, which is why the later 6 reaches the file.
    file.Keep([&](const IniFile& ini) { rows = int(ini.ReadInteger("Duplicate", "Rows", 1)); },
              [&](IniFile& ini) { ini.WriteInteger("Duplicate", "Rows", rows); });
    file.Keep({}, [](IniFile& ini) { ini.Write("Dxf", "Unit", "1000"); });
    file.Keep({}, [](IniFile& ini) { ini.Write("Mann", "Mirror", "0"); });
    EXPECT_EQ(rows, 1);
    rows = 6;
    Layout none;
    EXPECT_TRUE(file.SaveAtExit({}, {}, {}, none));
    const std::string written = FileText(EditorIniPath(folder.path));
    // A second write would show as a 9 in the file.
    rows = 9;
    file.SaveAtExit({}, {}, {}, none);   // the paths are released: nothing more is written
    EXPECT_EQ(FileText(EditorIniPath(folder.path)), written);
    IniFile back(EditorIniPath(folder.path));
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.Sections(), (std::vector<std::string>{"Settings", "Gbr", "Tap", "Duplicate", "Dxf", "Mann"}));
    EXPECT_EQ(back.Read("Duplicate", "Rows"), "6");
}

TEST(SettingsFile, WithoutAFolderThatCanBeMadeTheWarningComesOnceAndNothingIsWritten) {
    RecordingMessageBoxes boxes;
    ConfigFolder folder;
    { std::ofstream(folder.path) << "a file where the folder would be"; }
    // With a plain file at the folder's path, the folders below it cannot be made. The ini path is
    // then empty, while the layer map path is still filled in.
    SettingsFile file(LocateSettingsFile(folder.path));
    EXPECT_TRUE(file.IniPath().empty());
    EXPECT_EQ(file.LayerMapPath(), EditorLayerMapPath(folder.path));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Unable to open or create configuration file.");
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
    EditorSettings s;
    s.Levels = 3;
    GerberOptions gerber;
    DrillOptions drill;
    file.Load(s, gerber, drill);
    EXPECT_EQ(s.Levels, 30);
    EXPECT_EQ(gerber, GerberOptions{});   // built-in values, not the defaults of missing keys
    bool loaded = false;
    file.Keep([&](const IniFile&) { loaded = true; }, {});
    EXPECT_FALSE(loaded);
    // WriteNow reports that nothing was stored, whereas SaveAtExit below counts having no path as
    // success.
    EXPECT_FALSE(file.WriteNow([](IniFile& ini) { ini.Write("MRUList", "MRU1", "x"); }));
    Layout none;
    EXPECT_TRUE(file.SaveAtExit(s, gerber, drill, none));
    EXPECT_EQ(FileText(folder.path), "a file where the folder would be");
}

TEST(SettingsFile, ALongPathIsNeverCut) {
    ConfigFolder folder;
    std::string deep = folder.path;
    // Twelve parts of a slash and 40 letters make 492 characters, and the fixed end of the path
    // adds 25, so it passes 500 whatever the temporary folder is called.
    for (int i = 0; i < 12; ++i) deep += "/" + std::string(40, char('a' + i));
    SettingsFile file(LocateSettingsFile(deep));
    ASSERT_EQ(file.IniPath(), deep + "/Tolvan/Vexlay/vexlay.ini");
    EXPECT_GT(file.IniPath().size(), 500u);
    EXPECT_TRUE(fs::is_regular_file(file.IniPath()));
}

TEST(SettingsFile, NumbersAreWrittenWithAPointUnderADecimalCommaLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ConfigFolder folder;
    StartAndExit(folder.path);
    // The locale belongs to the whole process, so it is put back before the checks, or later tests
    // would run under it.
    std::setlocale(LC_ALL, "C");
    const std::string text = FileText(EditorIniPath(folder.path));
    EXPECT_NE(text.find("Font0=-2048\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Grid]\r\nSize=1000\r\n"), std::string::npos);
    // A missing D10 entry fails as well, since find then returns npos and nothing is greater.
    EXPECT_GT(text.find(','), text.find("D10=101600,4,S"));   // the only commas are the apertures'
}
