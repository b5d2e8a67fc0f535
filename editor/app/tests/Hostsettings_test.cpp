/*
 * Feeds settings text through an in-memory IniFile into LoadEditorSettings and checks the
 * resulting fields. Missing keys give defaults, numbers outside a range move to its nearest end,
 * and some choices fall back to 0 instead.
 */
#include "Hostsettings.h"

#include "IniFile.h"

#include <gtest/gtest.h>

namespace {
// The Levels of 7 set before loading must not survive it: without a key the result is 30.
EditorSettings Load(const char* text) {
    IniFile ini;
    ini.SetText(text);
    EditorSettings s;
    s.Levels = 7;   // every load starts from the defaults
    LoadEditorSettings(ini, s);
    return s;
}
}  // namespace

TEST(HostSettings, DefaultsWithoutKeys) {
    const EditorSettings s = Load("");
    EXPECT_EQ(s.Levels, 30);
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_FALSE(s.BackgroundBlack);
    EXPECT_EQ(s.WireWidth, 100000);
}

TEST(HostSettings, ValuesAreReadAndClampedOnLoad) {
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
    // An angle of 400000 falls back to 0 and is not cut to a limit, as with wire style 7 above.
    EXPECT_EQ(s.TextAngle, 0);
}

TEST(HostSettings, LevelsBelowOneAndHugeWiresStayInRange) {
    const EditorSettings s = Load("[Settings]\nLevels=0\nWireThickness=99999999999\nFill=abc\n");
    EXPECT_EQ(s.Levels, 1);
    // 99999999999 does not fit in 32 bits. The limit is the largest multiple of 1000 that does,
    // below 2147483647.
    EXPECT_EQ(s.WireWidth, 2147483000);
    EXPECT_FALSE(s.Fill);   // no number counts as 0
}
