// Files of independent writers read here give the areas their writers' geometry implies.
#include "common/tests/RunCommand.h"
#include "formats/LayoutFileReaders.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "ReaderTest.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

bool GdspyAvailable() {
    return std::system((std::string(kPython) + " -c 'import gdspy' >/dev/null 2>&1").c_str()) == 0;
}

using GdsCrossCheck = ReaderTest;

TEST_F(GdsCrossCheck, GdspyHierarchyGivesGdspysBooleanArea) {
    if (!GdspyAvailable()) GTEST_SKIP() << "gdspy cannot be imported by /usr/bin/python3 (install python3-gdspy)";
    const std::string path = PathOf("gdspy.gds");
    const std::string out = RunCommand(std::string(kPython) + " '" GDSPY_LAYOUT_SCRIPT "' '" + path + "' 2>&1");
    char* end = nullptr;
    const double reference = std::strtod(out.c_str(), &end);
    ASSERT_NE(end, out.c_str()) << out;
    ASSERT_EQ(LoadGdsFile(layout, path), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    ASSERT_GT(reference, 10.0);
    const std::int32_t top = layout.FindSymbolByName("top");
    ASSERT_GT(top, 0);
    layout.AddSymbolRef(top, 1, 0, 0, 1, 0, 0);
    // The 30 degree call puts corners off the 0.01 µm grid: each may move by half a unit.
    EXPECT_NEAR(LayerArea(1), reference, 1e-3 * reference);
}

TEST_F(GdsCrossCheck, EditorWrittenStreamGivesTheAreaOfItsGeometry) {
    const std::string path = PathOf("editor.gds");
    ASSERT_EQ(RunCommand("'" EDITOR_FIXTURE_WRITER "' '" + path + "' 2>&1"), "");
    ASSERT_EQ(LoadGdsFile(layout, path), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    // The editor's main structure is an ordinary one here: place it as the main-symbol choice does.
    const std::int32_t top = layout.FindSymbolByName("MainSymbol");
    ASSERT_GT(top, 0);
    layout.AddSymbolRef(top, 1, 0, 0, 1, 0, 0);
    // The leaf covers 2 + 4.5 - 1 µm²; the three calls do not meet, the last is four times larger.
    EXPECT_NEAR(LayerArea(1), 6 * 5.5, 1e-9);
    EXPECT_NEAR(LayerArea(5), 1.0, 1e-9);
}

}  // namespace
