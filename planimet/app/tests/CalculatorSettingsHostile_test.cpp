// The area calculator's settings file as a damaged or hostile file would hold it: every key
// with values out of range, not numbers, or of the file's own syntax; many layer positions.
#include "app/CalculatorSettings.h"
#include "profile/IniFile.h"
#include "store/TLayers.h"

#include "common/tests/CpuClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both members point at string literals, so an entry can be copied or referred to without anyone
// owning the text.
struct Key {
    const char* section;
    const char* key;
};

// The keys of one layer position are spread over several sections. A file with a single key can
// therefore hold a colour or a name for a position that has no entry in [Layers].
const Key kKeys[] = {
    {"Settings", "SelectedLayer"}, {"Settings", "SingleLayer"}, {"Settings", "GridSize"}, {"Settings", "ShowRulers"},
    {"Settings", "Levels"}, {"Settings", "WireDrawMode"}, {"Settings", "ArcSegments"}, {"Settings", "WireThickness"},
    {"Settings", "MaskWidth"}, {"Settings", "NumCircelToPolygon"}, {"Settings", "NumRingToWire"},
    {"Settings", "RememberLayerNames"}, {"Settings", "DefaultShortNames"}, {"Settings", "PolygonFillMode"},
    {"Settings", "Layer1"}, {"Colors", "Select"}, {"FillStyles", "Select"}, {"LineStyles", "Select"},
    {"LayerNames", "Select"}, {"Layers", "Layer1"}, {"Layers", "Layer2"}, {"Colors", "Layer1"},
    {"FillStyles", "Layer1"}, {"LineStyles", "Layer2"}, {"LayerNames", "Layer1"}, {"MainWindow", "Location"},
    {"ToolBarLocations", "ButtonBar"}, {"ToolBarLocations", "LayerBar"}, {"ToolBarLocations", "ModeBar"},
    {"Cif", "NumRingToWire"}, {"Cif", "RemoveUnusedSymbols"}, {"Dxf", "Scale"}, {"Gbr", "Integers"},
    {"Gbr", "Decimals"}, {"Gbr", "Units"}, {"Gbr", "EndOfBlock"}, {"Gbr", "ParDelim"}, {"Gbr", "Polygons"},
    {"Gbr", "D10"}, {"Gbr", "D29"}, {"Tap", "Integers"}, {"Tap", "Units"}, {"MRU", "MRU0"}, {"MRU", "MRU3"},
};

// Several values come in pairs around a limit, such as 255 and 256 for layer numbers, or
// 2147483647 and 2147483648 for a signed 32-bit integer. Others are parts of the file's own
// syntax, and the bytes FF FE are not valid UTF-8.
const char* const kValues[] = {
    "", " ", "-", "+", "x", "x5", "0", "-1", "1", "255", "256", "2147483647", "2147483648", "-2147483649",
    "99999999999999999999999999", "-99999999999999999999999999", "1e300", "-1e300", "1e-300", "1e-7", "nan",
    "inf", "0,5", "0.5", "5,5,5,5,5", ",,,", "-1,-1,-1", "300,-300,70000", "\xFF\xFE", "Hidden", "1,2,3,4,Top",
    "1,2,3,4,Bottomless", "\"\"", "'", "=", ";", "\t", "S", "*", "winding", "Layer 0",
};

// One load fills the settings and the layer table together, so they travel as a pair. A new object
// for each load keeps values of an earlier load out of the result.
struct Loaded {
    CalculatorSettings s;
    TLayers layers{256};
};

// The file as the program leaves it after loading `text` and saving at once.
std::string LoadAndSave(const std::string& text, Loaded& l) {
    IniFile ini;
    ini.SetText(text);
    LoadCalculatorSettings(ini, l.s, l.layers);
    // Saving goes into the same IniFile that was loaded, so lines the program does not own have to
    // come through it. A fresh IniFile would lose them and hide a failure to keep them. EXPECT is
    // used because ASSERT does not compile in a function that returns a value.
    EXPECT_TRUE(SaveCalculatorSettings(ini, l.s, &l.layers));
    return ini.Text();
}

// What was loaded is in range, and saving it writes what loads back the same.
void ExpectSound(const std::string& text) {
    Loaded first;
    const std::string saved = LoadAndSave(text, first);
    const CalculatorSettings& s = first.s;
    EXPECT_TRUE(s.gridSize >= 1 && s.gridSize <= 10000000) << text;
    EXPECT_TRUE(s.levels >= 0 && s.levels <= 30) << text;
    EXPECT_TRUE(s.numCircelToPolygon >= 5 && s.numCircelToPolygon <= 360) << text;
    EXPECT_TRUE(s.numRingToWire >= 5 && s.numRingToWire <= 360) << text;
    EXPECT_TRUE(s.selectHatch >= -1 && s.selectHatch <= 5) << text;
    EXPECT_TRUE(s.selectPenStyle >= 0 && s.selectPenStyle <= 4) << text;
    EXPECT_TRUE(s.selectedLayer >= 0 && s.selectedLayer <= 255) << text;
    // NaN fails both comparisons, so this also proves that the scale is a number.
    EXPECT_TRUE(s.dxfScale > 0 && s.dxfScale < 1e12) << text;
    for (const BarPlacement& b : {s.toolBar, s.layerBar, s.modeBar}) EXPECT_TRUE(b.side >= 0 && b.side <= 4) << text;
    for (int k = 0; k < first.layers.GetCount(); ++k) {
        // IndexAt counts positions from 1 while the loop counts from 0, hence k + 1.
        const int n = first.layers.IndexAt(k + 1);
        EXPECT_TRUE(n >= 1 && n <= 255) << text;
    }
    Loaded second;
    // The first save may differ from the hostile input, but the second must equal the first.
    // GridSize=0, for example, loads as 1, is saved as 1, and from there on has to stay the same.
    EXPECT_EQ(LoadAndSave(saved, second), saved) << "loaded from\n" << text;
}

TEST(CalculatorSettingsHostile, EveryKeyWithEveryHostileValueLoadsInRangeAndSavesAsItLoads) {
    for (const Key& k : kKeys)
        for (const char* v : kValues)
            ExpectSound("[" + std::string(k.section) + "]\n" + k.key + "=" + v + "\n");
}

TEST(CalculatorSettingsHostile, AMutationRunOfWholeFilesStaysSound) {
    // The fixed seed gives the same files on each run, so a failure can be repeated. Another
    // random() call in the loop, or a change in the size or order of the tables, changes the files
    // that follow.
    std::mt19937 random(8101);
    for (int round = 0; round < 150; ++round) {
        std::string text;
        // Zero to 29 entries, so an empty file is among the cases. The same section and key may
        // come up more than once.
        for (int n = int(random() % 30); n > 0; --n) {
            const Key& k = kKeys[random() % std::size(kKeys)];
            text += "[" + std::string(k.section) + "]\n" + k.key + "=" + kValues[random() % std::size(kValues)];
            // One time in three a second value is glued to the first, so "1" and "255" make
            // "1255".
            if (random() % 3 == 0) text += kValues[random() % std::size(kValues)];
            // About one line in five ends in CR LF, which mixes both line ends within one file.
            text += random() % 5 ? "\n" : "\r\n";
        }
        ExpectSound(text);
    }
}

TEST(CalculatorSettingsHostile, KeysAndSectionsTheProgramDoesNotKnowAreKept) {
    Loaded l;
    const std::string saved = LoadAndSave(
        "; mine\n[Settings]\nMyOwn = a=b;c \xC3\xA4\nGridSize=250\n[Elsewhere]\nK=\"  v  \"\n", l);
    IniFile ini;
    ini.SetText(saved);
    // The value begins after the first equals sign; a later one, a semicolon and bytes above 127
    // belong to it.
    EXPECT_EQ(ini.Read("Settings", "MyOwn"), "a=b;c \xC3\xA4");
    // The quotes keep the outer spaces, and reading takes the quotes off.
    EXPECT_EQ(ini.Read("Elsewhere", "K"), "  v  ");
    EXPECT_EQ(ini.Read("Settings", "GridSize"), "250");
    EXPECT_EQ(saved.substr(0, 7), "; mine\n");
}

TEST(CalculatorSettingsHostile, ARecentFileLongerThanAnyPathIsNoEntry) {
    Loaded l;
    LoadAndSave("[MRU]\nMRU0=/" + std::string(8 << 20, 'm') + "\nMRU1=/a.gds\n", l);
    // The overlong entry is left out without ending the list, so the file from MRU1 moves up to
    // first place.
    EXPECT_EQ(l.s.recentFiles, std::vector<std::string>{"/a.gds"});
}

TEST(CalculatorSettingsHostile, ATinyDxfScaleIsSavedAsOneThatLoadsBack) {
    Loaded l;
    const std::string saved = LoadAndSave("[Dxf]\nScale=1e-300\n", l);
    IniFile ini;
    ini.SetText(saved);
    double back = 0;
    // The key has to be there, or the load below would compare the built-in scale instead of the
    // saved one. With six decimals 1e-300 would be written as 0.000000, which is not above zero.
    ASSERT_TRUE(ini.Read("Dxf", "Scale").has_value());
    Loaded again;
    LoadCalculatorSettings(ini, again.s, again.layers);
    back = again.s.dxfScale;
    EXPECT_EQ(back, l.s.dxfScale);
    EXPECT_GT(back, 0);
}

TEST(CalculatorSettingsHostile, ManyLayerPositionsLoadInTimeLinearInTheirNumber) {
    const auto seconds = [](int positions) {
        std::string text = "[Layers]\n";
        for (int n = 1; n <= positions; ++n) text += "Layer" + std::to_string(n) + "=" + std::to_string(n) + "\n";
        text += "[Colors]\n";
        for (int n = 1; n <= positions; ++n) text += "Layer" + std::to_string(n) + "=1,2,3\n";
        IniFile ini;
        ini.SetText(text);
        Loaded l;
        // The clock starts after SetText, so the time holds the load into the settings and the
        // table but not the parsing.
        const double t0 = CpuSeconds();
        LoadCalculatorSettings(ini, l.s, l.layers);
        const double t = CpuSeconds() - t0;
        // Layer numbers end at 255, so both sizes fill the table to the same count and the further
        // positions are refused.
        EXPECT_EQ(l.layers.GetCount(), std::min(positions, 255));
        return t;
    };
    // Ten times the positions take about ten times as long if the load is linear and about a
    // hundred times if it is quadratic. The factor 25 lies between, and the 0.05 s absorbs noise
    // when the small run takes almost no time.
    const auto [small, large] = SmallAndLarge([&] { return seconds(2000); }, [&] { return seconds(20000); },
                                              [](double s, double l) { return l < 25 * s + 0.05; });
    EXPECT_LT(large, 25 * small + 0.05) << small << " s, then " << large << " s";
}

TEST(CalculatorSettingsHostile, AFileThatCannotBeReadIsNotReplacedAtClose) {
    const fs::path dir = fs::temp_directory_path() / ("calc_hostile_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "Planimet.ini";
    { std::ofstream(path, std::ios::binary) << "[Settings]\r\nGridSize=250\r\n"; }
    // The stream in the block above is closed by now, so its 26 bytes are on disk. Growing the
    // file keeps them at the front and puts it ten bytes over the limit.
    fs::resize_file(path, IniFile::MaxFileBytes + 10);
    CalculatorSettings s;
    TLayers layers;
    LoadCalculatorSettingsFile(path.string(), s, layers);
    EXPECT_EQ(s.gridSize, 100);   // the absent values
    EXPECT_FALSE(SaveCalculatorSettingsFile(path.string(), s, &layers));
    // Size and first bytes together show that the refused save neither cut the file nor wrote over
    // its start.
    EXPECT_EQ(fs::file_size(path), IniFile::MaxFileBytes + 10);
    std::ifstream in(path, std::ios::binary);
    std::string head(26, '\0');
    in.read(head.data(), 26);
    EXPECT_EQ(head, "[Settings]\r\nGridSize=250\r\n");
    fs::remove_all(dir);
}

}  // namespace
