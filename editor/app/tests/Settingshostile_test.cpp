// The editor's settings file as a damaged or hostile file would hold it: every key of every
// section with values out of range, not numbers, or of the file's own syntax.
#include "app/Settingsfile.h"
#include "app/Transformdialogs.h"

#include "maskwriter/Mannoptions.h"
#include "profile/IniFile.h"
#include "ui/RecordingMessageBoxes.h"
#include "view/Backgroundsettings.h"
#include "view/Grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Key {
    const char* section;
    const char* key;
};

// The apertures are represented by their first and last places, D10 and D59, and the font by words
// from its height, its middle fields and both ends of its face. A key added to one of the loaders
// needs an entry here to be covered by both runs below.
const Key kKeys[] = {
    {"Settings", "ShowGrid"}, {"Settings", "Levels"}, {"Settings", "MaxPolyNodes"},
    {"Settings", "RingNumSegments"}, {"Settings", "CircleNumSegments"}, {"Settings", "WireThickness"},
    {"Settings", "TextHeight"}, {"Settings", "TextAngle"}, {"Settings", "WireStyle"}, {"Settings", "Font0"},
    {"Settings", "Font5"}, {"Settings", "Font6"}, {"Settings", "Font7"}, {"Settings", "Font14"},
    {"Gbr", "Integers"}, {"Gbr", "Decimals"}, {"Gbr", "Units"}, {"Gbr", "EndOfBlock"}, {"Gbr", "ParDelim"},
    {"Gbr", "Polygons"}, {"Gbr", "D10"}, {"Gbr", "D59"}, {"Tap", "Integers"}, {"Tap", "Decimals"},
    {"Tap", "Units"}, {"Mann", "Metric"}, {"Mann", "Mann1600"}, {"Mann", "Scale"}, {"Mann", "XminYmin"},
    {"Mann", "XmaxYmax"}, {"Mann", "MinStep"}, {"Mann", "MinFlash"}, {"Mann", "MaxFlash"},
    {"Mann", "FlashStep"}, {"Mann", "Astep"}, {"Duplicate", "Rows"}, {"Duplicate", "Cols"}, {"Mask", "Size"},
    {"Mask", "HSize"}, {"Mask", "VSize"}, {"Mask", "Wafer"}, {"Mask", "ShowWarning"}, {"Grid", "Size"},
    {"Grid", "Snap"},
};

// The whole numbers sit on both sides of the 32-bit limits, 2147483647 and 2147483648 for one.
// Others overflow a 32-bit integer by far, use a decimal comma, are bytes that are not valid
// UTF-8, or hold the quotes, semicolons and equals signs that an ini parser treats specially.
const char* const kValues[] = {
    "", " ", "-", "+", "x", "0", "-1", "1", "3", "7", "2147483647", "2147483648", "-2147483648",
    "-2147483649", "99999999999999999999999999", "-99999999999999999999999999", "1e300", "-1e300", "1e-300",
    "0.0004", "0.5", "0,5", "1.5e3", "nan", "inf", "-inf", "0x10", "5,5,5", "-1,-1,S", "300,-300,Q", "*",
    "\xFF\xFE", "\"\"", "'", "=", ";", "\t", "M", "MM", "\"  padded  \"", "-2048",
};

// Holds one target per section. Each pass starts with a new object, so no value can carry over
// from the pass before.
struct Everything {
    EditorSettings settings;
    GerberOptions gerber;
    DrillOptions drill;
    MannOptionsFields mann;
    DuplicateFields duplicate;
    BackgroundSettings background;
    TGrid grid;
};

// The file as the program leaves it after loading `text` at start and saving at exit.
std::string LoadAndSave(const std::string& text, Everything& e) {
    IniFile ini;
    ini.SetText(text);
    // All loads come before the first save, so no loader sees a value that a save has already put
    // in range. Saving into the same IniFile keeps the keys and comments that none of these
    // functions knows.
    LoadEditorSettings(ini, e.settings);
    LoadGerberOptions(ini, e.gerber);
    LoadDrillOptions(ini, e.drill);
    LoadMannOptions(ini, e.mann);
    LoadDuplicateSettings(ini, e.duplicate);
    LoadBackgroundSettings(ini, e.background);
    e.grid.LoadSettings(ini);
    SaveEditorSettings(ini, e.settings);
    SaveGerberOptions(ini, e.gerber);
    SaveDrillOptions(ini, e.drill);
    SaveMannOptions(ini, e.mann);
    StoreDuplicateSettings(ini, e.duplicate);
    SaveBackgroundSettings(ini, e.background);
    e.grid.SaveSettings(ini);
    return ini.Text();
}

// What was loaded is in range, and saving it writes what loads back the same.
void ExpectSound(const std::string& text) {
    Everything first;
    // The first pass may change the text, the second must not. WireThickness=0, for example, loads
    // as 1000 nm and is saved as 1, which loads as 1000 nm again and is saved as 1.
    const std::string saved = LoadAndSave(text, first);
    const EditorSettings& s = first.settings;
    EXPECT_TRUE(s.Levels >= 1 && s.Levels <= 30) << text;
    EXPECT_TRUE(s.WireStyle >= 0 && s.WireStyle <= 2) << text;
    EXPECT_GE(s.WireWidth, 1000) << text;
    EXPECT_GE(s.TextHeight, 1000) << text;
    EXPECT_TRUE(s.TextAngle >= -360000 && s.TextAngle <= 360000) << text;
    // The face takes bytes 28 to 59, and a zero among them is enough.
    EXPECT_NE(std::find(s.TextFont.begin() + 28, s.TextFont.end(), 0), s.TextFont.end()) << text;   // the face ends
    EXPECT_TRUE(first.grid.Spacing >= GridSpacingMin && first.grid.Spacing <= GridSpacingMax) << text;
    EXPECT_GE(first.background.HSize, MaskSizeMin) << text;
    EXPECT_GE(first.background.VSize, MaskSizeMin) << text;
    Everything second;
    // Comparing whole texts also catches fields that have no range check above, such as those of
    // the Gerber, drill and Mann options.
    EXPECT_EQ(LoadAndSave(saved, second), saved) << "loaded from\n" << text;
}

TEST(EditorSettingsHostile, EveryKeyWithEveryHostileValueLoadsInRangeAndSavesAsItLoads) {
    RecordingMessageBoxes boxes;
    // Each text holds a single key, so a failure names the key and the value that caused it; the
    // remaining fields load from missing keys.
    for (const Key& k : kKeys)
        for (const char* v : kValues) ExpectSound("[" + std::string(k.section) + "]\n" + k.key + "=" + v + "\n");
}

TEST(EditorSettingsHostile, AMutationRunOfWholeFilesStaysSound) {
    RecordingMessageBoxes boxes;
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(4102);
    for (int round = 0; round < 150; ++round) {
        std::string text;
        // From 0 to 29 entries, so an empty file is possible too. Each entry brings its own
        // section header, so sections and keys can occur more than once, with different values.
        for (int n = int(random() % 30); n > 0; --n) {
            const Key& k = kKeys[random() % std::size(kKeys)];
            text += "[" + std::string(k.section) + "]\n" + k.key + "=" + kValues[random() % std::size(kValues)];
            // About one entry in three gets a second value joined to the first, so 5,5,5 and = can
            // become 5,5,5=. About one line in five ends in a carriage return and a newline.
            if (random() % 3 == 0) text += kValues[random() % std::size(kValues)];
            text += random() % 5 ? "\n" : "\r\n";
        }
        ExpectSound(text);
    }
}

TEST(EditorSettingsHostile, KeysAndSectionsTheProgramDoesNotKnowAreKept) {
    Everything e;
    const std::string saved =
        LoadAndSave("; mine\n[Settings]\nMyOwn = a=b;c \xC3\xA4\nLevels=12\n[Elsewhere]\nK=\"  v  \"\n", e);
    IniFile ini;
    ini.SetText(saved);
    // The first equals sign ends the key and the later one belongs to the value, as does the
    // semicolon, which starts a comment only in the first line of this text.
    EXPECT_EQ(ini.Read("Settings", "MyOwn"), "a=b;c \xC3\xA4");
    // The spaces survive only if the saved text still has the quotes around them, since this reads
    // the saved text again.
    EXPECT_EQ(ini.Read("Elsewhere", "K"), "  v  ");
    EXPECT_EQ(ini.Read("Settings", "Levels"), "12");
    EXPECT_EQ(saved.substr(0, 7), "; mine\n");
}

}  // namespace
