/*
 * Checks a layout grid held in nanometres: how zoom coarsens its snap and draw steps, how points
 * round to those steps, and how the dots reach a surface. The step tests call ComputeSteps with
 * pixels per nanometre and read the public fields, while the draw tests fit a view and inspect the
 * calls a recording surface kept. Settings tests use a real temporary ini file, which the grid
 * reads on construction and writes on destruction, so object lifetime matters there.
 */
#include "view/Grid.h"

#include "profile/IniFile.h"
#include "surface/RecordingSurface.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

TEST(GridSteps, OneMicronAtAThousandthPixelPerNm) {
    TGrid g;
    g.Spacing = 1000;
    // One spacing is 1000 x 0.001 = 1 pixel, so the snap step grows to two pixels, 2000 nm.
    // Doubling that gives 4, 8 and 16 pixels, and 16 is the first to reach ten. UnitStep is a
    // tenth of a pixel.
    g.ComputeSteps(0.001, 0.001, 0.001);
    EXPECT_EQ(g.SnapStep, 2000);
    EXPECT_EQ(g.DrawStep, 16000);
    EXPECT_DOUBLE_EQ(g.PixelStepX, 16.0);
    EXPECT_EQ(g.UnitStep, 100);
}

TEST(GridSteps, SnapStepRunsThroughTwoTenTwentyHundred) {
    TGrid g;
    g.Spacing = 1000;
    // At 1e-5 pixel per nm two pixels are 200,000 nm: 1000 x 2, 10, 20, 100, 200.
    g.ComputeSteps(1e-5, 1e-5, 1e-5);
    EXPECT_EQ(g.SnapStep, 200000);
    EXPECT_GE(double(g.DrawStep) * 1e-5, 10.0);
}

TEST(GridSteps, EndAtTheWidestWindowOnTwoPixels) {
    TGrid g;
    g.Spacing = 1;
    g.ComputeSteps(1.0 / 4e9, 1.0 / 4e9, 1.0 / 4e9);   // 4,000,000,000 nm on one pixel
    // Two pixels are 8,000,000,000 nm here, so the snap step needs 64 bits as well.
    EXPECT_GE(double(g.SnapStep) / 4e9, 2.0);
    EXPECT_GT(g.DrawStep, std::int64_t(INT32_MAX));     // would have wrapped in 32 bits
    EXPECT_GE(double(g.UnitStep) / 4e9, 0.1);
}

TEST(GridSnap, UnitStepWhenSnapIsOff) {
    TGrid g;
    g.Snap = false;
    // A tenth of a pixel is 10 nm at this scale, so -1236 rounds to the nearest multiple, -1240.
    g.ComputeSteps(0.01, 0.01, 0.01);
    std::int32_t x, y;
    g.SnapPoint(1234, -1236, x, y);
    EXPECT_EQ(x, 1230);
    EXPECT_EQ(y, -1240);
}

struct SnapCase {
    std::int32_t v;
    std::int64_t step;
    std::int32_t expected;
};
class GridSnapValue : public ::testing::TestWithParam<SnapCase> {};
TEST_P(GridSnapValue, NearestMultipleHalvesAwayFromZero) {
    EXPECT_EQ(SnapToStep(GetParam().v, GetParam().step), GetParam().expected);
}
// A step of 0 returns the value unchanged. 2147483000 is over half of 3000000000, so it rounds up
// past the 32-bit range and is held at the limit.
INSTANTIATE_TEST_SUITE_P(Cases, GridSnapValue, ::testing::Values(
    SnapCase{-1500, 1000, -2000}, SnapCase{1499, 1000, 1000}, SnapCase{1500, 1000, 2000},
    SnapCase{-1499, 1000, -1000}, SnapCase{7, 1, 7}, SnapCase{7, 0, 7},
    SnapCase{2147483000, 3000000000LL, 2147483647},   // saturates, never wraps
    SnapCase{-2147483000, 3000000000LL, -2147483647 - 1},
    SnapCase{123, 5000000000LL, 0}));

TEST(GridStatus, SpacingAndEffectiveStep) {
    TGrid g;
    g.Spacing = 1000;
    // Set directly, without ComputeSteps. The text is in microns and adds the snap step in
    // brackets only when it differs from the spacing.
    g.SnapStep = 2000;
    EXPECT_EQ(g.StatusText(), "grid: 1 (2)");
    g.SnapStep = 1000;
    EXPECT_EQ(g.StatusText(), "grid: 1");
    g.Spacing = 500;
    g.SnapStep = 500;
    EXPECT_EQ(g.StatusText(), "grid: 0.5");
}

TEST(GridSpacing, IncreaseAndDecreaseFollowOneTwoFive) {
    TGrid g;
    g.Spacing = 1000;
    const std::int32_t up[] = {2000, 5000, 10000};
    for (std::int32_t v : up) {
        g.Increase();
        EXPECT_EQ(g.Spacing, v);
        EXPECT_EQ(g.SnapStep, v);
    }
    g.Spacing = 1000;
    const std::int32_t down[] = {500, 200, 100};
    for (std::int32_t v : down) {
        g.Decrease();
        EXPECT_EQ(g.Spacing, v);
    }
    // Both ends of the range hold: a further step leaves the spacing where it is.
    g.Spacing = 50000000;
    g.Increase();
    EXPECT_EQ(g.Spacing, 100000000);
    g.Increase();
    EXPECT_EQ(g.Spacing, 100000000);
    g.Spacing = 1;
    g.Decrease();
    EXPECT_EQ(g.Spacing, 1);
}

namespace {
struct TempIni {
    std::string path;
    explicit TempIni(const std::string& text) {
        // The process id separates parallel test runs, and the counter separates files within one
        // run.
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("grid_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".ini"))
                   .string();
        IniFile ini(path);
        ini.SetText(text);
        ini.Save();
    }
    ~TempIni() { std::remove(path.c_str()); }
};
}  // namespace

struct IniCase {
    const char* name;
    const char* text;
    std::int32_t spacing;
    bool snap;
};
class GridSettings : public ::testing::TestWithParam<IniCase> {};
TEST_P(GridSettings, AreClampedOnLoad) {
    TempIni file(GetParam().text);
    // Declared after file, so g is destroyed first and its write-back comes before the removal.
    TGrid g(file.path);
    EXPECT_EQ(g.Spacing, GetParam().spacing);
    EXPECT_EQ(g.Snap, GetParam().snap);
}
// Size is in microns and the expected spacing in nm. Too small or negative sizes rise to 1000 nm,
// but unreadable text gets the same default as a missing key.
INSTANTIATE_TEST_SUITE_P(Cases, GridSettings, ::testing::Values(
    IniCase{"Plain", "[Grid]\nSize=5\nSnap=0\n", 5000, false},
    IniCase{"Fraction", "[Grid]\nSize=2.5\nSnap=7\n", 2500, true},
    IniCase{"BelowOneMicron", "[Grid]\nSize=0.2\n", 1000, true},
    IniCase{"Negative", "[Grid]\nSize=-50\n", 1000, true},
    IniCase{"Huge", "[Grid]\nSize=99999999999\n", GridSpacingMax, true},
    IniCase{"NotANumber", "[Grid]\nSize=abc\n", 1000000, true},
    IniCase{"Missing", "[Other]\n", 1000000, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GridSettings, WrittenBackAtDestruction) {
    TempIni file("[Grid]\nSize=5\n");
    {
        // The inner block destroys g, and so writes the file, before it is read back below.
        TGrid g(file.path);
        g.Decrease();   // 2000 nm
        g.Snap = false;
    }
    IniFile ini(file.path);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadString("Grid", "Size", ""), "2");
    EXPECT_EQ(ini.ReadString("Grid", "Snap", ""), "0");
}

TEST(GridDraw, DotsAtTheDrawStepInBlueOnWhite) {
    TestMainWindow main;
    TLayoutView view(nullptr, nullptr);
    FitView(view, 101, 101, 0, 0, 100000, 100000);   // 0.001 pixel per nm
    TGrid g;
    g.Spacing = 10000;   // 10 pixels: drawn as it is
    gdi::RecordingSurface s;
    g.Draw(view, s);
    const auto dots = s.CallsOf(gdi::SurfaceOp::SetPixel);
    ASSERT_EQ(dots.size(), 11u * 11u);
    // Layout y grows upwards and pixel y downwards, so the first dot, at the layout origin, lands
    // on row 100. Dots run up a column before moving right, which puts the second column at index
    // 11.
    EXPECT_EQ(dots[0].args, (std::vector<int>{0, 100, int(gdi::RGB(0, 0, 255))}));
    EXPECT_EQ(dots[1].args[1], 90);
    EXPECT_EQ(dots[11].args[0], 10);
}

TEST(GridDraw, NothingOnATinyClient) {
    TestMainWindow main;
    TLayoutView view(nullptr, nullptr);
    view.SetClientSize(1, 1);
    TGrid g;
    gdi::RecordingSurface s;
    g.Draw(view, s);
    EXPECT_TRUE(s.Calls().empty());
}

TEST(GridDraw, WholeCoordinateRangeEndsWithFewDots) {
    TestMainWindow main;
    TLayoutView view(nullptr, nullptr);
    FitView(view, 1001, 1001, -2000000000, -2000000000, 2000000000, 2000000000);
    TGrid g;
    g.Spacing = 1000;
    gdi::RecordingSurface s;
    g.Draw(view, s);
    const auto dots = s.CallsOf(gdi::SurfaceOp::SetPixel);
    ASSERT_FALSE(dots.empty());
    // One pixel covers 4,000,000 nm. At ten pixels or more between dots, 1001 pixels hold at most
    // 101 per axis, so 102 leaves one spare.
    EXPECT_LE(dots.size(), std::size_t(102 * 102));
    for (const auto& d : dots) {
        EXPECT_GE(d.args[0], 0);
        EXPECT_LE(d.args[0], 1000);
    }
}

TEST(GridPrint, TwoByTwoSquaresAtTheDotPositions) {
    TestMainWindow main;
    TLayoutView view(nullptr, nullptr);
    FitView(view, 101, 101, 0, 0, 100000, 100000);
    TGrid g;
    g.Spacing = 10000;
    gdi::RecordingSurface s;
    g.Print(view, s);
    const auto squares = s.CallsOf(gdi::SurfaceOp::FillRect);
    ASSERT_EQ(squares.size(), 121u);
    // The square surrounds the first dot, (0, 100), reaching one pixel to each side, so at the
    // edge it starts at -1.
    EXPECT_EQ(squares[0].args, (std::vector<int>{-1, 99, 1, 101}));
    EXPECT_EQ(squares[0].brush, gdi::Brush::Solid(gdi::RGB(0, 0, 255)));
}
