/*
 * Checks the default editor settings, the ranges that ClampEditorSettings brings them into, and
 * the coordinate, hint and mode services of the main window. The range checks are driven by a
 * table: a row writes one field of a default object, the whole object is clamped, and the same
 * field is read back. The last test works on the object that VexMainForm() hands out by reference,
 * so it puts back the mode it found.
 */
#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

namespace {

TEST(EditorSettingsTest, Defaults) {
    const EditorSettings s;
    EXPECT_TRUE(s.ShowGrid && s.Fill && s.ShowCoordinates && s.ShowInteriors && s.ShowBorders);
    EXPECT_FALSE(s.BackgroundBlack || s.SingleLayer || s.LockSymbols);
    EXPECT_TRUE(s.SnapGuidelines && s.SnapOrtho && s.AllNodes && s.SplitLargePolygons);
    EXPECT_EQ(s.Levels, 30);
    EXPECT_EQ(s.MaxPolyNodes, 200);
    EXPECT_EQ(s.CircleNumSegments, 72);
    EXPECT_EQ(s.RingNumSegments, 72);
    EXPECT_EQ(s.WireWidth, 100000);
    EXPECT_EQ(s.WireStyle, 0);
    EXPECT_EQ(s.TextHeight, 2000000);
    EXPECT_EQ(s.TextAngle, 0);
    EXPECT_EQ(s.SaveAsFilterIndex, 1);
    EXPECT_EQ(s.SaveAsFilter, "CIF files (*.cif)|*.cif|GDS-II files (*.gds)|*.gds|DXF files (*.dxf)|*.dxf|");
    // The font is held as raw bytes, so the 32-bit height is copied out with memcpy, which needs
    // neither alignment nor a pointer cast.
    std::int32_t height;
    std::memcpy(&height, s.TextFont.data(), 4);
    EXPECT_EQ(height, -2048);
    EXPECT_EQ(s.TextFont[23], 1);
    EXPECT_EQ(s.TextFont[24], 7);
    EXPECT_EQ(s.TextFont[27], 0x20);
    EXPECT_STREQ(reinterpret_cast<const char*>(s.TextFont.data() + 28), "Arial");
}

struct ClampCase {
    const char* name;
    std::function<void(EditorSettings&)> set;
    std::function<int(const EditorSettings&)> get;
    int expected;
};

class Clamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamp, IntoRange) {
    EditorSettings s;
    GetParam().set(s);
    ClampEditorSettings(s);
    EXPECT_EQ(GetParam().get(s), GetParam().expected);
}

// Expands to two arguments, a setter and a getter for the same field, and so fills both the set
// and get members of a ClampCase.
#define FIELD(f, v) [](EditorSettings& s) { s.f = v; }, [](const EditorSettings& s) { return int(s.f); }

// Numbers outside their range mostly move to the nearest limit: 3 polygon nodes become 16, and
// 32768 become 32765. WireStyle and TextAngle fall back to 0 instead, so 400000 does not become
// 360000, while -360000 is still inside and stays.
INSTANTIATE_TEST_SUITE_P(Fields, Clamp, ::testing::Values(
    ClampCase{"LevelsZero", FIELD(Levels, 0), 1},
    ClampCase{"Levels99", FIELD(Levels, 99), 30},
    ClampCase{"LevelsInside", FIELD(Levels, 12), 12},
    ClampCase{"MaxPolyNodesLow", FIELD(MaxPolyNodes, 3), 16},
    ClampCase{"MaxPolyNodesAboveARecord", FIELD(MaxPolyNodes, 32768), 32765},
    ClampCase{"CircleSegmentsZero", FIELD(CircleNumSegments, 0), 16},
    ClampCase{"RingSegmentsHuge", FIELD(RingNumSegments, INT_MAX), 512},
    ClampCase{"RingSegmentsNegative", FIELD(RingNumSegments, INT_MIN), 16},
    ClampCase{"WireWidthSmall", FIELD(WireWidth, 999), 1000},
    ClampCase{"WireWidthNegative", FIELD(WireWidth, -5), 1000},
    ClampCase{"WireWidthBeyondTheWidthField", FIELD(WireWidth, 0x10000000), 0x0FFFFFFF},
    ClampCase{"WireStyle3", FIELD(WireStyle, 3), 0},
    ClampCase{"WireStyleMinus1", FIELD(WireStyle, -1), 0},
    ClampCase{"WireStyle2", FIELD(WireStyle, 2), 2},
    ClampCase{"TextHeightZero", FIELD(TextHeight, 0), 1000},
    ClampCase{"TextAngle400000", FIELD(TextAngle, 400000), 0},
    ClampCase{"TextAngleMinus90000", FIELD(TextAngle, -90000), -90000},
    ClampCase{"TextAngleLimit", FIELD(TextAngle, -360000), -360000}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

#undef FIELD

TEST(MainWindowText, CoordinatesAreMicrometres) {
    // The input counts thousandths of a micrometre: 1234567 gives 1234.567. Trailing zeros are
    // dropped, so 2500 reads 2.5 and 0 has no decimal point.
    EXPECT_EQ(CoordinatesText(1234567, 0), "1234.567, 0");
    EXPECT_EQ(CoordinatesText(-1, 2500), "-0.001, 2.5");
    EXPECT_EQ(MicronText(123456789), "123456.789");
    EXPECT_EQ(HintShortPart("Zoom|Zoom into the layout"), "Zoom");
    EXPECT_EQ(HintLongPart("Zoom|Zoom into the layout"), "Zoom into the layout");
    EXPECT_EQ(HintLongPart("Zoom"), "Zoom");
}

TEST(MainWindowText, StandInWorksWithoutAWindow) {
    MainWindowServices& w = VexMainForm();
    EXPECT_EQ(w.ActiveLayoutWindow(), nullptr);
    const int old = w.GetMode();
    w.OneShotZoom = true;
    // Picks whichever of 4 and 5 is not the current mode, so the call is a real mode change; the
    // one-shot zoom must end with it.
    w.SetMode(old == 4 ? 5 : 4);
    EXPECT_FALSE(w.OneShotZoom);
    w.ShowProgressBar();
    w.SetProgressBar(50);
    w.HideProgressBar();
    w.SetStatusText("x");
    w.SetMode(old);
}

}  // namespace
