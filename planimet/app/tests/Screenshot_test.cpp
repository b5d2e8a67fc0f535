// The real area calculator under a virtual X server: a layout open in its window and the
// calculate dialog over it with the result, checked by the pixels of the screen.
#include "common/tests/GdsBuilder.h"
#include "common/tests/RunCommand.h"
#include "qt/tests/PixelCount.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Screenshot, TheCalculationShowsItsResultOverTheDrawnLayout) {
    if (!HaveCommand("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("planimet_screenshot_" + std::to_string(::getpid()));
    fs::create_directories(dir / "config");
    // Two overlapping squares on layer 3 and one on layer 1 (10 nm units: 10 x 10 um each).
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("Vexlay~Main");
    g.Boundary(3, {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0});
    g.Boundary(3, {500, 500, 1500, 500, 1500, 1500, 500, 1500, 500, 500});
    g.Boundary(1, {2000, 0, 3000, 0, 3000, 1000, 2000, 1000, 2000, 0});
    g.End();
    const std::string layout = (dir / "main.gds").string(), out = (dir / "shot.png").string();
    g.Write(layout);
    // Settings, lock and socket folders of the test's own.
    const std::string command = "cd '" + dir.string() + "' && XDG_CONFIG_HOME='" + (dir / "config").string() +
                                "' XDG_RUNTIME_DIR='" + dir.string() +
                                "' QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1100x800x24' '" SHOOT_BINARY "' '" +
                                layout + "' '" + out + "' 2>&1";
    const std::string log = RunCommand(command);
    const QImage image(QString::fromStdString(out));
    if (const char* keep = std::getenv("PLANIMET_SCREENSHOT")) image.save(keep);
    fs::remove_all(dir);
    ASSERT_FALSE(image.isNull()) << log;
    ASSERT_EQ(image.size(), QSize(1100, 800));
    // The layout's squares in colour in the window, left of the dialog.
    EXPECT_GT(Count(image, QRect(0, 60, 560, 600), Coloured), 5000);
    // The dialog at (560, 420) with the result's text in it; the screen beyond the frame black.
    EXPECT_GT(Count(image, QRect(560, 420, 300, 150), Dark), 200);
    EXPECT_GT(Count(image, QRect(1010, 0, 90, 800), Dark), 60000);
}

}  // namespace
