// The host main window driven on the offscreen platform.
#include "Hostmainwindow.h"

#include "Layoutwindowform.h"
#include "RecordingMessageBoxes.h"
#include "Unitfileformats.h"

#include "IniFile.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

namespace {
// Lets the tests open CIF names without a file on disk: the path is ignored, the layout gets one
// layer and one square, and true reports success. The destructor puts an empty function in its
// place, because the registration outlives the test.
struct FakeCifReader {
    FakeCifReader() {
        RegisterLayoutReader(FormatCif, [](Layout& l, const std::string&) {
            l.NewLayer(1, "metal", std::int32_t(0x0000FF), HatchSolid, 0);
            l.MainSymbol()->AddRectangle(0, 0, 1000000, 1000000, 1);
            return true;
        });
    }
    ~FakeCifReader() { RegisterLayoutReader(FormatCif, {}); }
};
}  // namespace

// The second opening of the same name returns null with a message and leaves a single sub-window.
TEST(HostMainWindow, OpensAFileOnceAndShowsTheGridInTheStatusLine) {
    RecordingMessageBoxes boxes;
    FakeCifReader reader;
    HostMainWindow w("");
    w.show();
    LayoutWindowForm* form = w.OpenFile("chip.cif");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(w.ActiveLayoutWindow(), &form->window());
    // The status line is read once a paint has finished and none is running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PaintsFinished() > 0 && !form->Rendering(); }, 5000));
    EXPECT_TRUE(w.StatusPanel(1).startsWith("grid: 1000")) << w.StatusPanel(1).toStdString();
    EXPECT_EQ(w.OpenFile("chip.cif"), nullptr);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"File is already open"}));
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
}

// Loading the settings used to empty the path of the settings file that they came from.
TEST(HostMainWindow, KeepsThePathOfItsSettingsFile) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "vexlay_host_settings.ini";
    std::ofstream(path) << "[Settings]\r\nFill=0\r\n";
    {
        // The scope ends the window before its settings file is removed, so nothing is written to
        // the path afterwards.
        HostMainWindow w(path.string());
        EXPECT_EQ(w.Settings.IniPath, path.string());
        // Shows that the file was really read, which the check of the path above depends on.
        EXPECT_FALSE(w.Settings.Fill);
    }
    std::filesystem::remove(path);
}

// A first start makes the folder and an empty file; its exit fills them and writes the
// layer map beside them, numbers with a '.' whatever the locale.
TEST(HostMainWindow, AFirstStartAndExitUnderADecimalCommaLocaleWriteTheSettingsAndTheLayerMap) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vexlay-host-first-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(folder);
    // setlocale returns null and leaves the locale alone when the name is not installed. The test
    // then runs on all the same and reports itself as skipped at the very end.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    {
        // Locating the settings creates the empty file; its size of 0 shows that starting the
        // window has not written to it yet.
        HostMainWindow w(LocateSettingsFile(folder));
        EXPECT_EQ(std::filesystem::file_size(EditorIniPath(folder)), 0u);
        // Changed in memory only. The value can reach the file only through the window's end at
        // the close of this scope.
        w.Settings.TextAngle = -45500;
    }
    // The locale belongs to the whole process. It is put back after the window is gone, so that
    // the writing on exit still happens under the decimal comma, and before the files are read.
    std::setlocale(LC_ALL, "C");
    IniFile ini(EditorIniPath(folder));
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Settings", "Gbr", "Tap", "Mask", "Grid"}));
    EXPECT_EQ(ini.Keys("Mask"), (std::vector<std::string>{"Size", "HSize", "VSize", "Wafer", "ShowMask", "ShowWafer",
                                                          "ShowWarning"}));
    EXPECT_EQ(ini.Read("Mask", "ShowWarning"), "1");   // on once there is a settings file
    EXPECT_EQ(ini.Keys("Settings").size(), 35u);
    EXPECT_EQ(ini.Read("Settings", "TextAngle"), "-45500");
    EXPECT_EQ(ini.Read("Grid", "Size"), "1000");
    std::ifstream map(EditorLayerMapPath(folder), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(map)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "# Vexlay 3.0 Layer Map\r\n0 Layer 0/0f808000\r\n");
    std::filesystem::remove_all(folder);
    // Placed last because GTEST_SKIP leaves the function: the checks and the clean-up above have
    // run by then.
    if (!comma) GTEST_SKIP() << "de_DE.UTF-8 is not installed; ran in the C locale";
}

TEST(HostMainWindow, AFileThatCannotBeReadOpensNoWindow) {
    RecordingMessageBoxes boxes;
    HostMainWindow w("");
    EXPECT_EQ(w.OpenFile("chip.xyz"), nullptr);
    // Runs the event loop briefly, so that a window waiting for its deferred deletion would be
    // gone before the count.
    QTest::qWait(10);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Unknown file format"}));
}

// A missing file named on the command line used to open nothing without a word.
TEST(HostMainWindow, ACommandLineFileThatCannotBeReadIsSaidSo) {
    RecordingMessageBoxes boxes;
    FakeCifReader reader;
    HostMainWindow w("");
    const std::string folder = std::filesystem::temp_directory_path().string();
    // One name does not exist, the other exists but is a folder, so a test for existence alone
    // would not be enough. The registered reader accepts whatever path it gets, so the refusal of
    // the missing CIF file cannot come from it.
    for (const std::string& name : {std::string("/nonexistent/chip.cif"), folder}) {
        // Each name is judged by its own messages.
        boxes.Clear();
        EXPECT_EQ(w.OpenCommandLineFile(name), nullptr) << name;
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot open the file " + name + "."}));
        EXPECT_EQ(boxes.shown()[0].caption, "Error");
    }
    QTest::qWait(10);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    const std::string present = (std::filesystem::temp_directory_path() / "vexlay_host_present.cif").string();
    // The temporary stream closes the file at the end of the statement, before the window opens
    // it.
    std::ofstream(present) << "E\n";
    EXPECT_NE(w.OpenCommandLineFile(present), nullptr);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    std::filesystem::remove(present);
}

TEST(HostMainWindow, ServicesWithoutAWindow) {
    HostMainWindow w("");
    EXPECT_EQ(w.ActiveLayoutWindow(), nullptr);
    w.SetMode(3);
    EXPECT_EQ(w.GetMode(), 3);
    // Coordinates are shown divided by 1000: 1234567 becomes 1234.567, while 0 appears without
    // decimals.
    w.ShowCoordinates(1234567, 0);
    EXPECT_EQ(w.StatusPanel(2), "1234.567, 0");
    w.SetStatusText("busy");
    EXPECT_EQ(w.StatusPanel(0), "busy");
    // These four calls have no expectation; they only have to return with no layout window open,
    // even for a progress of 150.
    w.ShowProgressBar();
    w.SetProgressBar(150);
    w.HideProgressBar();
    w.RedrawActiveView();
}

TEST(HostMainWindow, ClosingAChangedLayoutAsks) {
    RecordingMessageBoxes boxes;
    HostMainWindow w("");
    w.show();
    LayoutWindowForm* form = w.NewLayout();
    form->window().layout().MainSymbol()->AddRectangle(0, 0, 10, 10, 0);
    // The answer is set before close() because the question is asked inside it. Cancel refuses the
    // close and keeps the sub-window; No lets the same call go through.
    boxes.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    boxes.Answer(MsgAnswer::No);
    EXPECT_TRUE(w.close());
}

TEST(HostMainWindow, NewLayoutsTakeTheLayersOfTheWindowLastActivated) {
    FakeCifReader reader;
    HostMainWindow w("");
    w.show();
    LayoutWindowForm* first = w.NewLayout();
    ASSERT_NE(first->window().layout().Layer(0), nullptr);   // "Layer 0" of the template
    EXPECT_EQ(first->window().layout().Layer(0)->name, "Layer 0");
    LayoutWindowForm* file = w.OpenFile("chip.cif");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsActiveWindow());
    EXPECT_FALSE(first->IsActiveWindow());
    // The file's window is active now, so the new layout gets its layer 1 "metal". The first
    // layout came from the template and had "Layer 0", which tells the two sources apart.
    LayoutWindowForm* second = w.NewLayout();
    ASSERT_NE(second->window().layout().Layer(1), nullptr);
    EXPECT_EQ(second->window().layout().Layer(1)->name, "metal");
}

// The tests create widgets, so they need a QApplication first, hence a main of their own. The
// platform is set before that object is built, since its constructor loads the platform plugin; a
// value already in the environment is kept.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
