// The real main window under a virtual X server, with a layout open and the bars docked,
// checked by the pixels of scripts/screenshot-main's picture.
#include "qt/tests/PixelCount.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {
// scripts/screenshot-main's picture; a null image after a failure the test has reported.
QImage Shoot(const QStringList& extra) {
    const QString build = QFileInfo(VEXLAY3_BINARY).absoluteDir().absolutePath() + "/..";
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("vexlay_screenshot_" + std::to_string(::getpid()) + ".png")).string();
    QProcess shot;
    shot.setProcessChannelMode(QProcess::MergedChannels);
    shot.start(QString(SOURCE_ROOT) + "/scripts/screenshot-main", QStringList{build, QString::fromStdString(out)} + extra);
    if (!shot.waitForFinished(60000)) {
        ADD_FAILURE() << "screenshot-main did not finish";
        return {};
    }
    if (shot.exitCode() != 0) {
        ADD_FAILURE() << shot.readAll().toStdString();
        return {};
    }
    QImage image(QString::fromStdString(out));
    std::filesystem::remove(out);
    return image;
}
}  // namespace

TEST(Screenshot, TheMainWindowShowsItsMenuBarStatusLineAndTheLayout) {
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    const QImage image = Shoot({});
    ASSERT_FALSE(image.isNull());
    // The window stands at 30, 30 at a first start, 1024 x 740, on a black screen.
    EXPECT_GT(Count(image, QRect(30, 30, 1024, 740), Light), 200000);
    // Menu bar: the captions' letters along the top edge.
    EXPECT_GT(Count(image, QRect(32, 30, 400, 18), Dark), 60);
    // Status line: a light band along the bottom with the grid text in its middle panel.
    EXPECT_GT(Count(image, QRect(30, 748, 1024, 20), Light), 10000);
    EXPECT_GT(Count(image, QRect(640, 748, 210, 20), Dark), 15);
    // The layout: coloured layer shapes in the view, below the document window's title.
    EXPECT_GT(Count(image, QRect(300, 160, 490, 460), Coloured), 20000);
}

// The window itself while it edits the layout: every object selected, a custom mask of
// 200 x 120 um over the layout's lower left, the layer bar docked at the right.
TEST(Screenshot, EditingShowsTheSelectionHandlesTheMaskOutlineAndTheDockedLayerBar) {
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    const QImage image = Shoot({"editing"});
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(1024, 740));
    // The layer bar's swatches in the strip at the right edge.
    EXPECT_GT(Count(image, QRect(970, 100, 40, 100), Coloured), 600);
    // Hatched bands outside the mask, plain background inside it.
    EXPECT_GT(Count(image, QRect(570, 600, 360, 90), Grey), 3000);
    EXPECT_LT(Count(image, QRect(320, 600, 230, 90), Grey), 50);
    // A handle at the origin of each call: a dark square outline.
    for (const QPoint p : {QPoint(474, 389), QPoint(639, 389), QPoint(474, 582), QPoint(639, 582)})
        EXPECT_GE(Count(image, QRect(p - QPoint(5, 5), QSize(11, 11)), Dark), 12) << p.x() << "," << p.y();
}

// A polygon being inserted above the calls: three corners placed, its dotted outline closed
// through the pointer, drawn inverted over the hatched band and the grid.
TEST(Screenshot, InsertingShowsThePolygonOutlineFollowingThePointer) {
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    const QImage plain = Shoot({"editing"});
    const QImage image = Shoot({"editing", "inserting"});
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(1024, 740));
    // Dark pixels of the picture that the plain editing picture does not have there.
    const auto added = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (Dark(QColor(image.pixel(x, y))) && !Dark(QColor(plain.pixel(x, y)))) ++n;
        return n;
    };
    // The outline runs between (60,150), (120,165), (160,140) and the pointer at (100,135) um.
    EXPECT_GT(added(QRect(440, 130, 290, 85)), 150);
    // Near the top corner and the right one.
    EXPECT_GE(added(QRect(600, 130, 25, 20)), 5);
    EXPECT_GE(added(QRect(705, 195, 25, 25)), 5);
    // Nothing new below the outline, where the calls are.
    EXPECT_LT(added(QRect(310, 300, 440, 250)), 10);
    // The first corner took the selection away: no handle at a call's origin, no frame.
    EXPECT_LT(Count(image, QRect(469, 384, 11, 11), Dark), 12);
    EXPECT_GT(Count(plain, QRect(800, 220, 140, 4), Dark), 40);
    EXPECT_LT(Count(image, QRect(800, 220, 140, 4), Dark), 10);
    // The layer bar and the mask bands stay.
    EXPECT_GT(Count(image, QRect(970, 100, 40, 100), Coloured), 600);
    EXPECT_GT(Count(image, QRect(570, 600, 360, 90), Grey), 3000);
}
