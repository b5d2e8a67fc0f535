/*
 * Checks how the area calculator's settings and layer table pass into and out of INI text held in
 * memory. Loading tests send a few lines through LoadText and look at the fields that come back.
 * Saving tests write into an IniFile and read single keys from it with Value. Layers are stored by
 * position: the key Layer1 names the first place in the table, and its value in [Layers] is the
 * layer's own number. The path of the file is tested apart from its content, by changing an
 * environment variable.
 */
#include "app/CalculatorSettings.h"
#include "profile/IniFile.h"
#include "store/TLayers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Loaded {
    CalculatorSettings s;
    TLayers layers{256};
};

Loaded LoadText(const std::string& text) {
    IniFile ini;
    ini.SetText(text);
    Loaded l;
    LoadCalculatorSettings(ini, l.s, l.layers);
    return l;
}

// The marker keeps a missing key apart from one that is present with an empty value.
std::string Value(const IniFile& ini, const char* section, const std::string& key) {
    return ini.Read(section, key).value_or("<absent>");
}

}  // namespace

TEST(CalculatorSettingsTest, FirstStartWritesTheAbsentValues) {
    Loaded l = LoadText("");
    // Saving starts from an empty file, so each key looked up below must have been written by the
    // save itself.
    IniFile out;
    ASSERT_TRUE(SaveCalculatorSettings(out, l.s, &l.layers));
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Settings", "SelectedLayer", "0"},    {"Settings", "ShowGrid", "1"},
        {"Settings", "GridSize", "100"},       {"Settings", "ShowRulers", "1"},
        {"Settings", "Fill", "1"},             {"Settings", "ShowInteriors", "1"},
        {"Settings", "ShowBorders", "1"},      {"Settings", "BackgroundBlack", "0"},
        {"Settings", "Levels", "30"},          {"Settings", "ShowCoordinates", "0"},
        {"Settings", "SplashWindow", "1"},     {"Settings", "NumCircelToPolygon", "72"},
        {"Settings", "NumRingToWire", "72"},   {"Settings", "WireDrawMode", "72"},
        {"Settings", "MaskWidth", "100000"},   {"Settings", "RememberLayerNames", "1"},
        {"Settings", "DefaultShortNames", "1"}, {"Settings", "PolygonFillMode", "ALTERNATE"},
        {"Colors", "Select", "255,255,0"},     {"FillStyles", "Select", "-1"},
        {"LineStyles", "Select", "0"},         {"LayerNames", "Select", "Layer 0"},
        {"MainWindow", "Location", "0,0,600,400"},
        {"ToolBarLocations", "ButtonBar", "4,44,282,76,Top"},
        {"ToolBarLocations", "LayerBar", "750,78,800,464,Right"},
        {"ToolBarLocations", "ModeBar", "0,100,41,324,Left"},
        {"Gbr", "Integers", "3"},              {"Gbr", "D10", "10160,4,S"},
        {"Gbr", "D17", "99060,39,C"},          {"Gbr", "D18", "-1,-1,C"},
        {"Tap", "Decimals", "4"},              {"Dxf", "Scale", "100000.000000"},
        {"MRU", "Count", "4"},
    };
    for (const auto& c : cases) EXPECT_EQ(Value(out, c.section, c.key), c.value) << c.section << " " << c.key;
    // An empty layer table writes no positions, although the selection's own entries are written.
    EXPECT_EQ(Value(out, "Layers", "Layer1"), "<absent>");
}

TEST(CalculatorSettingsTest, EmptyValuesKeepTheBuiltInAndWordsReadAsFalse) {
    // An empty value is not the same as an absent key. Without the key ShowRulers is on and
    // ShowCoordinates off, as the first-start test shows; with an empty value each comes out the
    // other way round.
    EXPECT_FALSE(LoadText("[Settings]\nShowRulers=\n").s.showRulers);
    EXPECT_FALSE(LoadText("[Settings]\nShowRulers=yes\n").s.showRulers);
    EXPECT_TRUE(LoadText("[Settings]\nShowCoordinates=\n").s.showCoordinates);
    EXPECT_TRUE(LoadText("[Settings]\nPolygonFillMode=winding\n").s.winding);
}

TEST(CalculatorSettingsTest, ValuesOutOfRangeAreClamped) {
    const Loaded l = LoadText(
        "[Settings]\nLevels=45\nGridSize=99999999999999\nNumCircelToPolygon=2\nNumRingToWire=100000\n"
        "SelectedLayer=900\n[MainWindow]\nLocation=-999999,0,99999999,-5\n");
    EXPECT_EQ(l.s.levels, 30);
    // The number is too large for 32 bits, yet it has to end at the upper limit and not wrap to
    // some value within the range.
    EXPECT_EQ(l.s.gridSize, 10000000);
    EXPECT_EQ(l.s.numCircelToPolygon, 5);
    EXPECT_EQ(l.s.numRingToWire, 360);
    EXPECT_EQ(l.s.selectedLayer, 255);
    // Each coordinate is clamped by itself to the signed 16-bit range: -999999 becomes -32768 and
    // 99999999 becomes 32767, while 0 and -5 stay, even though the bottom then lies above the top.
    EXPECT_EQ(l.s.mainWindow, (std::array<int, 4>{-32768, 0, 32767, -5}));
    EXPECT_EQ(LoadText("[Settings]\nLevels=-3\nGridSize=0\n").s.levels, 0);
    EXPECT_EQ(LoadText("[Settings]\nGridSize=0\n").s.gridSize, 1);
}

TEST(CalculatorSettingsTest, LayersByPositionRefusingNumbersTheTableCannotHold) {
    const Loaded one = LoadText("[Layers]\nLayer1=5\n");
    std::string name;
    std::int32_t colour = 0, hatch = 0, pen = 0;
    ASSERT_TRUE(one.layers.GetLayer(5, &name, &colour, &hatch, &pen));
    // The default name takes the layer's number, 5, and not its position, 1.
    EXPECT_EQ(name, "Layer 5");
    EXPECT_EQ(colour, LayerRGB(0, 0, 128));
    EXPECT_EQ(hatch, 0);
    EXPECT_EQ(pen, 0);
    EXPECT_TRUE(one.layers.IsVisible(5));

    // Reading stops at the first missing position, so layer 4 at position 4 is not loaded.
    const Loaded gap = LoadText("[Layers]\nLayer1=1\nLayer2=2\nLayer4=4\n");
    EXPECT_EQ(gap.layers.GetCount(), 2);

    // A refused number does not end the reading as a gap does: 0 and 300 are passed over and
    // position 3 still gives layer 7.
    const Loaded bad = LoadText("[Layers]\nLayer1=0\nLayer2=300\nLayer3=7\n[Colors]\nLayer3=1,2,259\n");
    EXPECT_EQ(bad.layers.GetCount(), 1);
    ASSERT_TRUE(bad.layers.GetLayer(7, nullptr, &colour, nullptr, nullptr));
    // Colour parts keep their low byte instead of being clamped, so 259 becomes 259 - 256 = 3.
    EXPECT_EQ(colour, LayerRGB(1, 2, 3));
}

TEST(CalculatorSettingsTest, SavingFewerLayersDeletesTheStalePositionsUpToTheFirstGap) {
    IniFile ini;
    ini.SetText("[Layers]\nLayer1=1\nLayer2=2\nLayer3=3\nLayer4=4\nLayer5=5\nLayer7=7\n"
                "[Colors]\nLayer4=1,1,1\n[LayerNames]\nLayer5=five\nLayer1=kept\n");
    CalculatorSettings s;
    s.rememberLayerNames = false;
    TLayers layers;
    // Three layers take positions 1 to 3, which leaves the old positions 4 and 5 stale. Position 6
    // is missing from the file, so the deletion ends there and Layer7 stays.
    for (int n : {2, 4, 6}) layers.AddLayer(n, "L" + std::to_string(n), 0, 0, 0, true);
    ASSERT_TRUE(SaveCalculatorSettings(ini, s, &layers));
    EXPECT_EQ(Value(ini, "Layers", "Layer3"), "6");
    EXPECT_EQ(Value(ini, "Layers", "Layer4"), "<absent>");
    EXPECT_EQ(Value(ini, "Colors", "Layer4"), "<absent>");
    EXPECT_EQ(Value(ini, "LayerNames", "Layer5"), "<absent>");
    EXPECT_EQ(Value(ini, "Layers", "Layer7"), "7");
    // With rememberLayerNames off the save leaves the names of used positions alone; otherwise
    // "L2" would stand here.
    EXPECT_EQ(Value(ini, "LayerNames", "Layer1"), "kept");
}

TEST(CalculatorSettingsTest, TheFileLivesInTheUserConfigFolderAsAnAbsolutePath) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because changing the environment can invalidate the pointer from getenv.
    // Afterwards `old` serves just to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(CalculatorSettingsPath(), "/tmp/cfg/Tolvan/Planimet/Planimet.ini");
    unsetenv("XDG_CONFIG_HOME");
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // Without an absolute HOME there is no known folder to compare with, and the check below asks
    // just for an absolute path.
    if (!home.empty() && home[0] == '/') {
        EXPECT_EQ(CalculatorSettingsPath(),
                  (std::filesystem::path(home) / ".config/Tolvan/Planimet/Planimet.ini").lexically_normal().string());
    }
    EXPECT_TRUE(std::filesystem::path(CalculatorSettingsPath()).is_absolute());
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(CalculatorSettingsTest, RecentFilesRoundTripMostRecentFirst) {
    CalculatorSettings s;
    for (const char* p : {"/a.gds", "/b.gds", "/c.gds", "/d.gds", "/e.gds", "/b.gds"}) AddRecentFile(s, p);
    // The fifth file pushes out /a.gds, as the list holds four. Adding /b.gds again moves it to
    // the front and does not list it twice.
    EXPECT_EQ(s.recentFiles, (std::vector<std::string>{"/b.gds", "/e.gds", "/d.gds", "/c.gds"}));
    IniFile ini;
    TLayers layers;
    SaveCalculatorSettings(ini, s, &layers);
    EXPECT_EQ(Value(ini, "MRU", "MRU0"), "/b.gds");
    CalculatorSettings back;
    TLayers backLayers;
    LoadCalculatorSettings(ini, back, backLayers);
    // MRU0 is the most recent, so a load that put each entry it read at the front would turn the
    // order round.
    EXPECT_EQ(back.recentFiles, s.recentFiles);
}
