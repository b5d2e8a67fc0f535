// Start-up: files arriving from another start, during the splash or after it, and the
// placement of the window and its bars from one run to the next.
#include "app/Mainform.h"

#include "view/Layoutwindowform.h"
#include "ui/RecordingMessageBoxes.h"
#include "qt/SingleInstance.h"
#include "core/Unitfileformats.h"
#include "profile/UserRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// A directory for the running test alone, named by process and test so that parallel runs do not
// meet. The registered CIF reader ignores the file's text and adds one square, so a file need only
// exist to open. Declare the fixture before the main window: the window is then destroyed first,
// while the reader and the directory still exist.
struct Fixture {
    fs::path dir;
    Fixture() {
        dir = fs::temp_directory_path() / ("vexlay_startup_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        RegisterLayoutReader(FormatCif, [](Layout& l, const std::string&) {
            l.MainSymbol()->AddRectangle(0, 0, 1000, 1000, 0);
            return true;
        });
    }
    ~Fixture() {
        // The reader table outlives the test, so an empty reader takes this one's place.
        RegisterLayoutReader(FormatCif, {});
        fs::remove_all(dir);
    }
    std::string File(const std::string& name) const {
        // The temporary stream closes at the end of the statement, so the text is written before
        // the name is handed out.
        std::ofstream(dir / name) << "E\n";
        return (dir / name).string();
    }
};

// Gives the names in the order in which the windows were created. Each sub-window must hold a
// LayoutWindowForm, since the result of the cast is used at once.
std::vector<std::string> OpenNames(const TVexMainForm& w) {
    std::vector<std::string> names;
    for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
        names.push_back(dynamic_cast<LayoutWindowForm*>(s->widget())->window().layout().fileName);
    return names;
}
}  // namespace

TEST(SingleInstanceForwarding, ASecondStartHandsItsFilesToTheFirstAndEnds) {
    Fixture f;
    const std::string chip = f.File("chip.cif");
    // The started program finds its socket through XDG_RUNTIME_DIR, set to this directory below,
    // so the file name here must be the one it uses.
    const QString socket = QString::fromStdString((f.dir / "vexlay3.socket").string());
    TVexMainForm w({{}, {}, false, {}});
    w.CompleteStartup();
    SingleInstance first(socket);
    ASSERT_TRUE(first.Listen());
    first.onFiles = [&w](const QStringList& names) { w.ReceiveFiles(names); };

    // The real program, started a second time with a file name.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(f.dir.string()));
    // Keeps the user's own settings out of the run.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((f.dir / "config").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(QString::fromStdString(f.dir.string()));
    second.start(VEXLAY3_BINARY, {"chip.cif"});   // relative: made absolute by the sender
    // qWaitFor keeps this process's event loop running; a blocking wait would stop the first
    // instance from taking the names.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.mdiArea()->subWindowList().size() == 1; }, 5000));
    EXPECT_EQ(OpenNames(w), (std::vector<std::string>{chip}));
}

TEST(SingleInstanceForwarding, AStaleSocketFromACrashedRunIsTakenOver) {
    Fixture f;
    const QString socket = QString::fromStdString((f.dir / "stale.socket").string());
    std::ofstream(socket.toStdString()) << "";   // a socket file that no one listens on
    SingleInstance instance(socket);
    // With nobody to answer, forwarding fails, and the leftover file must not keep Listen from
    // taking the path afterwards.
    EXPECT_FALSE(instance.ForwardToRunning({"/x.cif"}, 500));
    ASSERT_TRUE(instance.Listen());
    QStringList got;
    instance.onFiles = [&got](const QStringList& names) { got += names; };
    SingleInstance other(socket);
    EXPECT_FALSE(other.Listen());   // a live editor keeps its socket
    // A space, a tab and letters outside ASCII show that names are kept apart and encoded without
    // loss. The files need not exist, because onFiles here just collects the names.
    const QStringList names = {"/a b.cif", "/tab\there.gds", QString::fromUtf8("/grüße.cif")};
    EXPECT_TRUE(other.ForwardToRunning(names));
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 3; }, 3000));
    EXPECT_EQ(got, names);
}

TEST(Startup, AFileArrivingDuringTheSplashOpensOnceStartUpIsComplete) {
    Fixture f;
    const std::string chip = f.File("chip.cif");
    TVexMainForm w({{}, {}, true, {}});
    w.show();
    // 99 cannot pass for the expected 0, so the test also fails if the timer does not fire.
    std::size_t windowsWhenArrived = 99;
    // The timer fires inside CompleteStartup, while the splash runs the event loop. ReceiveFiles
    // must then hold the name back without opening a window.
    QTimer::singleShot(200, &w, [&] {
        w.ReceiveFiles({QString::fromStdString(chip)});
        windowsWhenArrived = std::size_t(w.mdiArea()->subWindowList().size());
    });
    QElapsedTimer clock;
    clock.start();
    w.CompleteStartup();   // the splash runs until the file arrives
    // The file arrives after about 200 ms and has to end the splash; the rest of the bound is room
    // for a slow machine.
    EXPECT_LT(clock.elapsed(), 1400);
    EXPECT_EQ(windowsWhenArrived, 0u);
    EXPECT_TRUE(w.StartupComplete());
    EXPECT_EQ(OpenNames(w), (std::vector<std::string>{chip}));
}

TEST(Startup, PlacementIsStoredAtExitAndRestoredAtStart) {
    Fixture f;
    const std::string registry = (f.dir / "registry.ini").string();
    {
        // The two runs share their state through the registry file alone. The block destroys the
        // first window before the second one reads that file.
        TVexMainForm w({{}, registry, false, {}});
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // First start: tool bar on top, mode bar left, layer bar right.
        EXPECT_EQ(w.dockWidgetArea(w.Bar(1)), Qt::TopDockWidgetArea);
        EXPECT_EQ(w.dockWidgetArea(w.Bar(2)), Qt::LeftDockWidgetArea);
        EXPECT_EQ(w.dockWidgetArea(w.Bar(3)), Qt::RightDockWidgetArea);
        EXPECT_TRUE(w.Bar(4)->isHidden());
        EXPECT_EQ(w.geometry().topLeft(), QPoint(30, 30));
        // The mode bar moves to the bottom, the layer bar floats.
        w.removeDockWidget(w.Bar(2));
        w.addDockWidget(Qt::BottomDockWidgetArea, w.Bar(2));
        // removeDockWidget hides the bar, so it must be shown again to count as a visible bar when
        // the placement is stored.
        w.Bar(2)->show();
        w.Bar(3)->setFloating(true);
        w.Bar(3)->setGeometry(100, 120, 150, 200);
        w.setGeometry(40, 50, 700, 500);
        ASSERT_TRUE(w.close());
    }
    {
        TVexMainForm w({{}, registry, false, {}});
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.dockWidgetArea(w.Bar(1)), Qt::TopDockWidgetArea);
        EXPECT_EQ(w.dockWidgetArea(w.Bar(2)), Qt::BottomDockWidgetArea);
        EXPECT_TRUE(w.Bar(3)->isFloating());
        EXPECT_EQ(w.Bar(3)->geometry().topLeft(), QPoint(100, 120));
        EXPECT_EQ(w.geometry(), QRect(40, 50, 700, 500));
    }
    // Bad data: a window far off every screen, a bar listed twice and one that does not exist.
    UserRegistry r(registry);
    // Loading first keeps what the earlier runs stored, such as the size of 700 by 500 and bar 1
    // at the top; the writes below replace or add single values.
    ASSERT_TRUE(r.Load());
    const std::string key = "Software\\Tolvan\\Vexlay\\3.0";
    r.WriteInteger(key + "\\MainWindow", "left", 50000);
    r.WriteInteger(key + "\\MainWindow", "top", -40000);
    // Three entries follow. Bar 1 is already listed at the top, so its second listing is passed
    // over; 7 names no bar and is skipped; bar 3, which floated before, is docked at the left.
    r.WriteInteger(key + "\\LeftCoolBar", "bands", 3);
    r.WriteInteger(key + "\\LeftCoolBar", "b0", 1);
    r.WriteInteger(key + "\\LeftCoolBar", "b1", 7);
    r.WriteInteger(key + "\\LeftCoolBar", "b2", 3);
    ASSERT_TRUE(r.Save());
    TVexMainForm w({{}, registry, false, {}});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(w.geometry())) << w.geometry().x() << "," << w.geometry().y();
    EXPECT_EQ(w.dockWidgetArea(w.Bar(1)), Qt::TopDockWidgetArea);   // first listing wins
    EXPECT_EQ(w.dockWidgetArea(w.Bar(3)), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(w.Bar(3)->isFloating());
}

// The strip on the library panel's inner edge widens it when dragged outward.
TEST(LibraryPanel, TheSizingStripChangesItsWidth) {
    TVexMainForm w({{}, {}, false, {}});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // "Libraries" is enabled only while a library is open or the panel shows.
    EXPECT_FALSE(w.Action("ActionShowTreeview")->isEnabled());
    QDockWidget* library = w.Bar(4);
    library->show();
    ASSERT_TRUE(library->isVisible());
    ASSERT_EQ(w.dockWidgetArea(library), Qt::RightDockWidgetArea);
    QWidget* strip = library->findChild<QWidget*>("ResizePanel");
    ASSERT_NE(strip, nullptr);
    QTest::qWait(20);
    EXPECT_EQ(strip->x(), 0);   // on its left side in the right site
    const int before = library->width();
    // From x = 2 to x = -38 the pointer goes 40 pixels left, away from the window's right edge, so
    // the panel must become 40 pixels wider.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(2, 20));
    // Built by hand so that the event carries the left button as held, which marks the move as a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(-38, 20), strip->mapToGlobal(QPointF(-38, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(-38, 20));
    QTest::qWait(20);
    EXPECT_EQ(library->width(), before + 40);
}
