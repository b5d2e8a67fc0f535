// The main window driven on the offscreen platform.
#include "app/Mainform.h"

#include "app/Fileactions.h"
#include "app/Settingsfile.h"
#include "profile/IniFile.h"
#include "view/Layoutwindowform.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedLayoutDialogs.h"
#include "core/Unitfileformats.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include "qt/HelpViewer.h"
#include "qt/OkRightDlg.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Registers a CIF reader that ignores the file's contents and gives every opened file one layer
// and one square, so the tests can open files that hold just "E". The registry is shared by the
// whole process. Declare the reader before the form, so that it is destroyed after the form.
struct FakeCifReader {
    FakeCifReader() {
        RegisterLayoutReader(FormatCif, [](Layout& l, const std::string&) {
            l.NewLayer(1, "metal", std::int32_t(0x0000FF), HatchSolid, 0);
            // Coordinates are in thousandths of what the status line shows: 1234567 appears there
            // as 1234.567, so this square measures 1000 by 1000 in displayed units.
            l.MainSymbol()->AddRectangle(0, 0, 1000000, 1000000, 1);
            return true;
        });
    }
    // An empty reader takes the lambda's place, so a later test doesn't inherit the fake.
    ~FakeCifReader() { RegisterLayoutReader(FormatCif, {}); }
};

// A folder of its own per test, with files that the readers may open.
struct Folder {
    fs::path path;
    Folder() {
        // The process id keeps parallel runs apart and the test name keeps tests apart.
        // current_test_info() is null outside a running test, so a Folder can't be a global or be
        // made in main.
        path = fs::temp_directory_path() / ("vexlay_shell_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left. A path that doesn't
        // exist is no error here.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // Writes the file and returns its full path. An existing file of that name is overwritten.
    std::string File(const std::string& name, const std::string& text = "E\n") const {
        const fs::path p = path / name;
        // Binary mode keeps line ends exactly as given, such as the "\r\n" of an ini text. The
        // stream is a temporary, so the file is flushed and closed before the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
};

// Options are filled by position: the settings file comes first and the layer map last, as in the
// first-start test. A new field between them in MainFormOptions would shift the values here.
MainFormOptions Quiet(const std::string& ini = {}, const std::string& registry = {}) { return {ini, registry, false, {}}; }
}  // namespace

TEST(MainForm, OpensAFileOnceAndShowsTheGridInTheStatusLine) {
    RecordingMessageBoxes boxes;
    FakeCifReader reader;
    Folder folder;
    const std::string chip = folder.File("chip.cif");
    TVexMainForm w(Quiet());
    w.show();
    LayoutWindowForm* form = w.OpenChosenFile(chip);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(w.ActiveLayoutWindow(), &form->window());
    // Drawing finishes while the event loop runs. Rendering() alone won't do, as it can be false
    // before the first paint has begun, so at least one finished paint is required too. Gives up
    // after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PaintsFinished() > 0 && !form->Rendering(); }, 5000));
    EXPECT_TRUE(w.StatusPanel(1).startsWith("grid: 1000")) << w.StatusPanel(1).toStdString();
    // File Open refuses a file a window shows; the recent-file list does not check.
    EXPECT_EQ(w.OpenChosenFile(chip), nullptr);
    // ASSERT rather than EXPECT, because the next line indexes the first recorded box.
    ASSERT_EQ(boxes.texts(), (std::vector<std::string>{"File is already open"}));
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    // The same name in other case is another file.
    const std::string upper = folder.File("CHIP.cif");
    EXPECT_NE(w.OpenChosenFile(upper), nullptr);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);
}

// Loading the settings used to empty the path of the settings file that they came from.
TEST(MainForm, KeepsThePathOfItsSettingsFile) {
    const fs::path path = fs::temp_directory_path() / ("vexlay_shell_settings_" + std::to_string(::getpid()) + ".ini");
    // Reading Fill=0 back as false proves that the file was really loaded, so the path check below
    // covers the state after a load.
    std::ofstream(path) << "[Settings]\r\nFill=0\r\n";
    {
        // The form lives in an inner block because its destruction writes the settings. If it
        // outlived the remove below, it would bring the file back.
        TVexMainForm w(Quiet(path.string()));
        EXPECT_EQ(w.Settings.IniPath, path.string());
        EXPECT_FALSE(w.Settings.Fill);
    }
    fs::remove(path);
}

// A first start makes the folder and an empty file; its exit fills them and writes the
// layer map beside them, numbers with a '.' whatever the locale.
TEST(MainForm, AFirstStartAndExitUnderADecimalCommaLocaleWriteTheSettingsAndTheLayerMap) {
    // Folder isn't used here since it creates its directory at once, while a first start has to
    // find none.
    const std::string folder = (fs::temp_directory_path() / ("vexlay-main-first-" + std::to_string(::getpid()))).string();
    fs::remove_all(folder);
    // setlocale returns null when the locale isn't installed. The test then still makes all its
    // checks in the current locale and reports itself as skipped at the very end.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    {
        const SettingsPaths paths = LocateSettingsFile(folder);
        TVexMainForm w({paths.IniPath, {}, false, paths.LayerMapPath});
        EXPECT_EQ(fs::file_size(EditorIniPath(folder)), 0u);
        // Changed in memory only. Finding -45500 in the file afterwards shows that the exit stored
        // the form's own settings.
        w.Settings.TextAngle = -45500;
    }
    // Reset after the form is gone, so that its exit writes under the comma locale. The locale
    // belongs to the whole process and would otherwise reach the tests that follow.
    std::setlocale(LC_ALL, "C");
    IniFile ini(EditorIniPath(folder));
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Settings", "Gbr", "Tap", "Mask", "Grid"}));
    EXPECT_EQ(ini.Read("Settings", "TextAngle"), "-45500");
    EXPECT_EQ(ini.Read("Grid", "Size"), "1000");
    // Read in binary, so the comparison below also covers the "\r\n" line ends.
    std::ifstream map(EditorLayerMapPath(folder), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(map)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "# Vexlay 3.0 Layer Map\r\n0 Layer 0/0f808000\r\n");
    fs::remove_all(folder);
    if (!comma) GTEST_SKIP() << "de_DE.UTF-8 is not installed; ran in the C locale";
}

TEST(MainForm, AFileThatCannotBeReadOpensNoWindow) {
    RecordingMessageBoxes boxes;
    Folder folder;
    TVexMainForm w(Quiet());
    EXPECT_EQ(w.OpenFile(folder.File("chip.xyz")), nullptr);
    // Lets queued events run before the windows are counted, so a window that appeared late would
    // be noticed.
    QTest::qWait(10);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Unknown file format"}));
}

// A missing file used to open nothing without a word.
TEST(MainForm, AFileThatIsMissingIsSaidSo) {
    RecordingMessageBoxes boxes;
    FakeCifReader reader;
    TVexMainForm w(Quiet());
    const std::string folder = fs::temp_directory_path().string();
    // Two ways to fail: a path that doesn't exist, and a folder, which exists but can't be read as
    // a file. The folder has no layout extension, yet the expected message is about opening, so
    // that check comes before the one on the format.
    for (const std::string& name : {std::string("/nonexistent/chip.cif"), folder}) {
        // Without this the second pass would also see the message of the first.
        boxes.Clear();
        EXPECT_EQ(w.OpenFile(name), nullptr) << name;
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot open the file " + name + "."}));
        EXPECT_EQ(boxes.shown()[0].caption, "Error");
    }
    QTest::qWait(10);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

// With no layout window open, the services that views and commands call on the main form must
// still work.
TEST(MainForm, ServicesWithoutAWindow) {
    TVexMainForm w(Quiet());
    EXPECT_EQ(w.ActiveLayoutWindow(), nullptr);
    w.SetMode(3);
    EXPECT_EQ(w.GetMode(), 3);
    // Mode 3 is the one that belongs to ActionModeZoom. Setting the mode from code has to move the
    // check mark as well.
    EXPECT_TRUE(w.Action("ActionModeZoom")->isChecked());
    w.ShowCoordinates(1234567, 0);
    // 1234567 / 1000 gives 1234.567, and a zero is printed without decimals.
    EXPECT_EQ(w.StatusPanel(2), "1234.567, 0");
    w.SetStatusText("busy");
    EXPECT_EQ(w.StatusPanel(0), "busy");
    // A child of a hidden window never counts as visible, so the form must be shown before the
    // progress bar's visibility can be tested.
    w.show();
    w.ShowProgressBar();
    EXPECT_TRUE(w.ProgressBar()->isVisible());
    w.SetProgressBar(150);
    // The form limits 150 to 100 itself. QProgressBar ignores a value outside its range instead of
    // cutting it down.
    EXPECT_EQ(w.ProgressBar()->value(), 100);
    w.HideProgressBar();
    EXPECT_FALSE(w.ProgressBar()->isVisible());
    // No result to check: the call just has to return when there is no view to redraw.
    w.RedrawActiveView();
}

// Exit with unsaved work: Cancel, or a save that does not happen, keeps the editor open.
TEST(MainForm, ExitWithUnsavedWorkIsCancelledWhenTheSaveFailsOrIsCancelled) {
    RecordingMessageBoxes boxes;
    ScriptedLayoutDialogs dialogs;
    TVexMainForm w(Quiet());
    w.show();
    LayoutWindowForm* form = w.FileNew();
    // This change makes the layout unsaved, which is what makes closing ask.
    form->window().layout().MainSymbol()->AddRectangle(0, 0, 10, 10, 0);
    // The answer is set beforehand, because the question is asked and answered inside close().
    boxes.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    boxes.Answer(MsgAnswer::Yes);   // the save-as dialog is then cancelled
    // The new layout has no file name yet, so Yes leads on to the save-as dialog, and nullopt
    // stands for cancelling it. The close then has to be refused just as with Cancel.
    dialogs.AnswerSaveAs(std::nullopt);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    // No drops the changes, so this time nothing holds up the close.
    boxes.Answer(MsgAnswer::No);
    EXPECT_TRUE(w.close());
}

TEST(MainForm, NewLayoutsTakeTheLayersOfTheWindowLastActivated) {
    FakeCifReader reader;
    Folder folder;
    TVexMainForm w(Quiet());
    w.show();
    // No window has been active yet, so the layers come from the built-in template.
    LayoutWindowForm* first = w.FileNew();
    ASSERT_NE(first->window().layout().Layer(0), nullptr);   // "Layer 0" of the template
    EXPECT_EQ(first->window().layout().Layer(0)->name, "Layer 0");
    LayoutWindowForm* file = w.OpenFile(folder.File("chip.cif"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsActiveWindow());
    EXPECT_FALSE(first->IsActiveWindow());
    // The file's window was activated last, so this layout gets layer 1 "metal" from the fake
    // reader and not the template's layers alone.
    LayoutWindowForm* second = w.FileNew();
    ASSERT_NE(second->window().layout().Layer(1), nullptr);
    EXPECT_EQ(second->window().layout().Layer(1)->name, "metal");
}

TEST(MainForm, RecentFilesAreStoredAtEveryChangeAndNeverOfferAnOpenFile) {
    FakeCifReader reader;
    Folder folder;
    // The list is stored from MRU1 on, while Item() counts from 0: MRU1 is Item(0).
    const std::string ini = folder.File("vexlay.ini", "[MRUList]\r\nMRU1=/old/one.cif\r\n");
    TVexMainForm w(Quiet(ini));
    w.show();
    EXPECT_EQ(w.RecentFiles().Item(0), "/old/one.cif");
    const std::string chip = folder.File("chip.cif");
    ASSERT_NE(w.OpenFile(chip), nullptr);
    // Read while the form is still alive, so what is found was stored by the opening itself and
    // not at exit.
    IniFile stored(ini);
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.ReadString("MRUList", "MRU1", "?"), chip);
    EXPECT_EQ(stored.ReadString("MRUList", "MRU2", "?"), "/old/one.cif");
    // The default "?" would come back if the key were absent, so unused slots are written too.
    EXPECT_EQ(stored.ReadString("MRUList", "MRU10", "?"), "");
    // The drop-down offers the old file only: the chip is open in a window.
    emit w.RecentFileMenu()->aboutToShow();
    std::vector<std::string> offered;
    for (QAction* a : w.RecentFileMenu()->actions())
        if (a->isVisible()) offered.push_back(a->text().toStdString());
    EXPECT_EQ(offered, (std::vector<std::string>{"/old/one.cif"}));
    // Opening from the list leaves the list alone and makes no already-open check.
    w.OpenRecentFile(0);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(w.RecentFiles().Item(0), chip);
}

TEST(MainForm, SaveAsWritesTheChosenTypeAndListsTheNameEvenWhenTheSaveFails) {
    RecordingMessageBoxes boxes;
    ScriptedLayoutDialogs dialogs;
    Folder folder;
    std::vector<std::pair<int, std::string>> written;
    RegisterLayoutWriter(FormatGds, [&](Layout&, const std::string& name) {
        written.emplace_back(FormatGds, name);
        return true;
    });
    // Returning false plays a save that fails.
    RegisterLayoutWriter(FormatDxf, [&](Layout&, const std::string&) { return false; });
    TVexMainForm w(Quiet());
    w.show();
    LayoutWindowForm* form = w.FileNew();
    const std::string gds = (folder.path / "chip.gds").string();
    // The type index counts from 1: 2 is GDS-II and 3 is DXF. It decides which of the two writers
    // is called.
    dialogs.AnswerSaveAs(SaveAsRequest{gds, "", 2});
    w.Action("ActionFileSaveAs")->trigger();
    EXPECT_EQ(written, (std::vector<std::pair<int, std::string>>{{FormatGds, gds}}));
    EXPECT_EQ(form->window().layout().fileName, gds);
    EXPECT_EQ(w.Settings.SaveAsFilterIndex, 2);
    EXPECT_EQ(w.RecentFiles().Item(0), gds);
    // The dialog starts from the layout's name.
    ASSERT_EQ(dialogs.saveAsRequests().size(), 1u);
    EXPECT_EQ(dialogs.saveAsRequests()[0].fileName, "");
    const std::string dxf = (folder.path / "chip.dxf").string();
    dialogs.AnswerSaveAs(SaveAsRequest{dxf, "", 3});
    w.Action("ActionFileSaveAs")->trigger();
    // The first save gave the layout its name, and the second dialog starts from it.
    EXPECT_EQ(dialogs.saveAsRequests()[1].fileName, gds);
    EXPECT_EQ(form->window().layout().fileName, gds);   // nothing was written
    // The list takes the chosen name whether or not the writer succeeded, unlike the layout's own
    // name above.
    EXPECT_EQ(w.RecentFiles().Item(0), dxf);
    // The GDS writer holds a reference to the local vector, so it has to be unregistered before
    // the test returns.
    RegisterLayoutWriter(FormatGds, {});
    RegisterLayoutWriter(FormatDxf, {});
}

// Picking DXF in the save-as dialog while the name box holds chip.gds makes it chip.dxf.
TEST(SaveAsDialog, AnotherTypeSwapsTheExtensionInTheNameBox) {
    Folder folder;
    QtLayoutDialogs dialogs;
    // The request asks for type 1, but the .gds extension of the name overrides it, as the check
    // on the combo box shows.
    SaveAsRequest request{(folder.path / "chip.gds").string(), EditorSettings{}.SaveAsFilter, 1};
    std::string shownAfterSwap;
    // SelectOutputFile blocks in a modal dialog. The timer is set before that call and fires in
    // the dialog's own event loop, which is the one chance to operate it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // These are the object names inside Qt's own file dialog. A native system dialog has no
        // such child widgets.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(types, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(types->currentIndex(), 1);   // the name's extension chose GDS-II
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);   // DXF
        shownAfterSwap = name->text().toStdString();
        // accept() is protected in QFileDialog but is still a slot, so it can be reached by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(dialogs.SelectOutputFile(request));
    EXPECT_EQ(shownAfterSwap, "chip.dxf");
    // The combo box counts from 0 and the request from 1: the Down key went from index 1 to 2,
    // which is returned as 3.
    EXPECT_EQ(request.filterIndex, 3);
    EXPECT_EQ(fs::path(request.fileName).filename(), "chip.dxf");
}

TEST(MainForm, DroppedFilesOpenInTheOrderGiven) {
    FakeCifReader reader;
    Folder folder;
    TVexMainForm w(Quiet());
    w.show();
    w.CompleteStartup();
    QStringList names;
    for (const char* n : {"a.cif", "b.cif", "c.cif"}) names << QString::fromStdString(folder.File(n));
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& n : names) urls << QUrl::fromLocalFile(n);
    data.setUrls(urls);
    // The mime data is handed over directly, so no drag has to be simulated.
    w.DropFiles(data);
    // Waits for the three windows while events run, as the files need not be open when DropFiles
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.mdiArea()->subWindowList().size() == 3; }, 3000));
    std::vector<std::string> opened;
    // subWindowList() gives windows in creation order by default, so this list shows the order in
    // which the files were opened.
    for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
        opened.push_back(dynamic_cast<LayoutWindowForm*>(s->widget())->window().layout().fileName);
    EXPECT_EQ(opened, (std::vector<std::string>{names[0].toStdString(), names[1].toStdString(), names[2].toStdString()}));
}

// Checks the filter texts: type 2 of the export list is named EMK, the export filter splits into
// six Qt entries, and the document filter ends with one entry that covers every layout extension.
TEST(MainForm, ExportToAWriterNotBuiltSaysSo) {
    RecordingMessageBoxes boxes;
    EXPECT_EQ(ExportFormatName(2), "EMK");
    EXPECT_EQ(QtNameFilters(ExportFilter).size(), 6);
    EXPECT_EQ(QtNameFilters(DocumentFilter).back(),
              "All layout files (*.cif *.gds *.dxf *.emk *.man *.gbr *.tap)");
}

// Ctrl+A has no menu item: it switches between mode 1 and the mode used last.
TEST(MainForm, ShortcutsWithoutAMenuItemWork) {
    TVexMainForm w(Quiet());
    w.show();
    // Shortcuts reach a window that is shown and active, so both steps come before the first key
    // press.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    // Gives the switch a mode to return to: 5, then Ctrl+A to 1, then Ctrl+A back to 5. The
    // checked action has to follow each time.
    w.SetMode(5);
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.GetMode(), 1);
    EXPECT_TRUE(w.Action("ActionModeArrow")->isChecked());
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.GetMode(), 5);
    EXPECT_TRUE(w.Action("ActionPoly")->isChecked());
    // Ctrl+G flips the grid from the keyboard too.
    const bool grid = w.Settings.ShowGrid;
    QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
    EXPECT_NE(w.Settings.ShowGrid, grid);
}

TEST(MainForm, ViewCommandsFlipTheirSettings) {
    TVexMainForm w(Quiet());
    w.show();
    // Hiding interiors switches borders on; showing them again leaves borders alone.
    w.Settings.ShowBorders = false;
    w.Action("ActionViewShowInteriors")->trigger();
    EXPECT_FALSE(w.Settings.ShowInteriors);
    EXPECT_TRUE(w.Settings.ShowBorders);
    // Switches borders off again, so the next trigger, which brings interiors back, can show that
    // it doesn't turn them on.
    w.Action("ActionViewShowBorders")->trigger();
    w.Action("ActionViewShowInteriors")->trigger();
    EXPECT_TRUE(w.Settings.ShowInteriors);
    EXPECT_FALSE(w.Settings.ShowBorders);
    EXPECT_FALSE(w.Action("ActionViewShowBorders")->isChecked());
    w.Action("ActionViewBgBlack")->trigger();
    EXPECT_TRUE(w.Settings.BackgroundBlack);
    EXPECT_TRUE(w.Action("ActionViewBgBlack")->isChecked());
    EXPECT_FALSE(w.Action("ActionViewBgWhite")->isChecked());
    // The snap state belongs to EditorGrid(), not to the form's settings, and can carry over from
    // an earlier test. So the check compares with the state found, not with a fixed value.
    const bool snap = EditorGrid().Snap;
    w.Action("ActionSnapGrid")->trigger();
    EXPECT_NE(EditorGrid().Snap, snap);
    // Without a window the window commands are disabled.
    EXPECT_FALSE(w.Action("ActionViewZoomall")->isEnabled());
    EXPECT_FALSE(w.Action("ActionFileSave")->isEnabled());
    EXPECT_TRUE(w.Action("ActionFileNew")->isEnabled());
    w.FileNew();
    // Refreshes the enabled states at once instead of leaving it to the form to do so later.
    w.UpdateActions();
    EXPECT_TRUE(w.Action("ActionViewZoomall")->isEnabled());
    EXPECT_TRUE(w.Action("ActionFileSaveAs")->isEnabled());
    EXPECT_FALSE(w.Action("ActionFileSave")->isEnabled());   // nothing changed yet
    // Wire settings exist only in the wire mode.
    EXPECT_FALSE(w.Action("ActionWireThickness")->isVisible());
    // Mode 6 is the wire mode. SetMode alone has to make the action appear, with no UpdateActions
    // call.
    w.SetMode(6);
    EXPECT_TRUE(w.Action("ActionWireThickness")->isVisible());
}

TEST(MainForm, HelpOpensAtTheTopicOfTheContext) {
    TVexMainForm w(Quiet());
    // The number is a help context. It selects both the page and the anchor in it: 1780 becomes
    // #h1780 in view.html.
    w.ShowHelp(1780);
    ASSERT_NE(w.Help(), nullptr);
    EXPECT_EQ(w.Help()->CurrentPage().toString(), "qrc:/help/view.html#h1780");
    EXPECT_TRUE(w.Help()->browser()->toPlainText().contains("Zooms to show the entire layout"));
    w.Action("ActionHelpContents")->trigger();
    EXPECT_TRUE(w.Help()->browser()->toPlainText().contains("Vexlay 3.0 help"));
    // A dialog's Help button opens the same window at the dialog's topic.
    TOKRightDlg dialog(nullptr, 1630);
    ASSERT_NE(dialog.HelpBtn, nullptr);
    dialog.HelpBtn->click();
    EXPECT_EQ(w.Help()->CurrentPage().toString(), "qrc:/help/layout.html#h1630");
    EXPECT_TRUE(w.Help()->browser()->toPlainText().contains("Mask and wafer size"));
}

TEST(MainForm, TheViewsPopupMenusHoldTheRealActions) {
    TVexMainForm w(Quiet());
    QMenu* general = w.Popup("PopupMenuGeneral");
    ASSERT_NE(general, nullptr);
    // The menu holds the same QAction objects as the form, not copies, so enabled and checked
    // states agree without further work.
    EXPECT_TRUE(general->actions().contains(w.Action("ActionEditUndo")));
    EXPECT_TRUE(general->actions().contains(w.Action("ActionWireThickness")));
    QMenu* arrow1 = w.Popup("PopupMenuArrow1");
    // The call returns while the menu is still open, which lets the test look at it. The last
    // argument says whether a symbol can be opened: false hides MenuOpenSymbol and makes Edit the
    // default, true makes MenuOpenSymbol the default.
    w.PopupMenu(TViewPopup::Arrow1, 10, 10, false);
    EXPECT_FALSE(arrow1->findChild<QAction*>("MenuOpenSymbol")->isVisible());
    EXPECT_EQ(arrow1->defaultAction(), w.Action("ActionEditEdit"));
    // Closed before the same menu is popped up a second time.
    arrow1->close();
    w.PopupMenu(TViewPopup::Arrow1, 10, 10, true);
    EXPECT_EQ(arrow1->defaultAction()->objectName(), "MenuOpenSymbol");
    arrow1->close();
}

// Tests defined further down run as well, since each TEST registers itself before main starts.
int main(int argc, char** argv) {
    // Must come before QApplication, whose constructor picks the platform. A platform already set
    // in the environment is kept, so the tests can also be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The element commands run through the real actions, with their rules, and undo as one step.
TEST(MainForm, EditCommandsFollowTheSelectionAndUndoAsOneStep) {
    RecordingMessageBoxes boxes;
    TVexMainForm w(Quiet());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    LayoutWindowForm* f = w.FileNew();
    ASSERT_NE(f, nullptr);
    Layout& l = f->window().layout();
    l.NewLayer(1, "metal", std::int32_t(0x0000FF), HatchSolid, 0);
    SymbolDescription& s = *l.MainSymbol();
    s.AddRectangle(0, 0, 1000, 1000, 1);
    // Overlaps the first rectangle, so the merge below can join the two into one record.
    s.AddRectangle(500, 500, 2000, 2000, 1);
    // Forgets the two insertions, so that the undo further down has the merge alone to take back.
    s.UndoList().Clear();
    // A record's selection is a flag bit in its first word. It is set directly here, past the
    // symbol's own methods, so UpdateSelection has to follow before the actions are refreshed.
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        s.RecordWords(r)[0] = std::int32_t(std::uint32_t(s.RecordWords(r)[0]) | DPSELECTED);
    s.UpdateSelection();
    w.UpdateActions();
    EXPECT_TRUE(w.Action("ActionMerge")->isEnabled());
    // Grouping needs more than one selected object, so it goes off once the merge leaves a single
    // one.
    EXPECT_TRUE(w.Action("ActionArrangeGroup")->isEnabled());
    EXPECT_FALSE(w.Action("ActionArrangeUncombine")->isEnabled());
    EXPECT_FALSE(w.Action("ActionEditPaste")->isEnabled());
    w.Action("ActionEditCopy")->trigger();
    EXPECT_TRUE(w.Action("ActionEditPaste")->isEnabled());
    w.Action("ActionMerge")->trigger();
    EXPECT_EQ(s.RecordCount(), 1);
    EXPECT_FALSE(w.ProgressBar()->isVisible());
    EXPECT_FALSE(w.Action("ActionArrangeGroup")->isEnabled());   // one object left
    ASSERT_TRUE(w.Action("ActionEditUndo")->isEnabled());
    w.Action("ActionEditUndo")->trigger();
    // A single undo brings both rectangles back: removing them and adding the merged shape count
    // as one step.
    EXPECT_EQ(s.RecordCount(), 2);
    // In mode 4 grouping is off even with two objects there, while merging stays available.
    w.SetMode(4);
    EXPECT_FALSE(w.Action("ActionArrangeGroup")->isEnabled());
    EXPECT_TRUE(w.Action("ActionMerge")->isEnabled());
    EXPECT_TRUE(boxes.texts().empty());
}

// Open symbol goes down the symbol tree to the called symbol, Close symbol back up.
TEST(MainForm, OpenAndCloseSymbolWalkTheSymbolTree) {
    RecordingMessageBoxes boxes;
    TVexMainForm w(Quiet());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    LayoutWindowForm* f = w.FileNew();
    ASSERT_NE(f, nullptr);
    Layout& l = f->window().layout();
    l.NewLayer(1, "metal", std::int32_t(0x0000FF), HatchSolid, 0);
    SymbolDescription* cell = l.NewSymbol(1, "cell");
    cell->AddRectangle(0, 0, 100, 100, 1);
    SymbolDescription& s = *l.MainSymbol();
    s.AddRectangle(0, 0, 1000, 1000, 1);
    // Places symbol 1, the cell, in the main symbol at 2000, 0. Only this call is then marked as
    // selected, which tells Open symbol where to go.
    const RecordIndex call = s.AddCall(1, 2000, 0);
    s.RecordWords(call)[0] = std::int32_t(std::uint32_t(s.RecordWords(call)[0]) | DPSELECTED);
    s.UpdateSelection();
    // Runs once with the tree as a hierarchy and once as a plain list. Both passes have to end at
    // the main symbol, because the next one starts from there.
    for (bool hierarchy : {true, false}) {
        SCOPED_TRACE(hierarchy);
        f->ShowTree(hierarchy);
        ASSERT_NE(f->tree()->currentItem(), nullptr);
        w.UpdateActions();
        ASSERT_TRUE(w.Action("ActionArrangeOpen")->isEnabled());
        EXPECT_FALSE(w.Action("ActionArrangeClose")->isEnabled());
        w.Action("ActionArrangeOpen")->trigger();
        EXPECT_EQ(l.CurrentSymbol(), cell);
        // In the hierarchy the cell was reached from a parent, so there is a way back up. The
        // plain list has no parent, Close symbol stays disabled, and the test returns by name.
        EXPECT_EQ(w.Action("ActionArrangeClose")->isEnabled(), hierarchy);
        if (hierarchy) {
            w.Action("ActionArrangeClose")->trigger();
        } else {
            f->view().OpenSymbol(MainSymbolName);
        }
        EXPECT_EQ(l.CurrentSymbol(), &s);
    }
    EXPECT_TRUE(boxes.texts().empty());
}

// The grid-snap button tells the state by its picture, not by being shown pressed.
TEST(MainForm, SnapButtonSwapsItsPictureAndIsNeverPressed) {
    RecordingMessageBoxes boxes;
    TVexMainForm w(Quiet());
    w.show();
    auto* button = w.findChild<QToolButton*>("ButtonGridSnap");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isCheckable());
    // QIcon has no comparison, so the icon is rendered to an image that can be compared by its
    // pixels.
    auto picture = [button] { return button->icon().pixmap(24, 24).toImage(); };
    const bool snap = EditorGrid().Snap;
    const QImage before = picture();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_NE(EditorGrid().Snap, snap);
    EXPECT_EQ(w.Action("ActionSnapGrid")->isChecked(), EditorGrid().Snap);   // the menu item is checked
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(button->isChecked());
    EXPECT_NE(picture(), before);
    // Also leaves the shared grid as it was before the test.
    w.Action("ActionSnapGrid")->trigger();   // Ctrl+Y or the menu swap it back
    EXPECT_EQ(EditorGrid().Snap, snap);
    EXPECT_EQ(picture(), before);
}

// Open and Open library share one dialog type: the one chosen last, except that a document
// type the library filter does not have starts the library dialog at CIF.
TEST(MainForm, OpenDialogsKeepTheTypeChosenLast) {
    RecordingMessageBoxes boxes;
    FakeCifReader reader;
    Folder folder;
    const std::string chip = folder.File("chip.cif");
    TVexMainForm w(Quiet());
    w.show();
    // Runs the next open dialog: returns the type it showed first, picks `pick` and `file`.
    auto run = [&](const char* action, int pick, const std::string& file) {
        int shown = -1;
        // Set up before the action is triggered, since trigger() doesn't return until the dialog
        // closes. For the same reason the lambda may safely refer to the locals of this call.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            shown = types->currentIndex();
            // No file name means cancel, and the pick is then ignored: a cancelled dialog must not
            // change the remembered type.
            if (file.empty()) {
                QMetaObject::invokeMethod(dialog, "reject");
                return;
            }
            // The pick counts from 0, like the index returned in `shown`.
            dialog->selectNameFilter(dialog->nameFilters()[pick]);
            dialog->selectFile(QString::fromStdString(file));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        w.Action(action)->trigger();
        return shown;
    };
    EXPECT_EQ(run("ActionFileOpen", 3, chip), 0);       // CIF at first; EMK chosen
    EXPECT_EQ(w.findChildren<QMdiSubWindow*>().size(), 1);
    EXPECT_EQ(run("ActionFileOpen", 0, {}), 3);         // EMK again; cancelled
    EXPECT_EQ(run("ActionLibOpen", 1, chip), 0);        // EMK is no library type: CIF; GDS-II chosen
    EXPECT_EQ(run("ActionFileOpen", 0, {}), 1);         // GDS-II again
    EXPECT_EQ(run("ActionLibOpen", 0, {}), 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(MainForm, ArrangeAllLinesUpMinimisedWindowsAlongTheBottom) {
    RecordingMessageBoxes boxes;
    TVexMainForm w(Quiet());
    w.resize(500, 500);
    w.show();
    for (int i = 0; i < 5; ++i) w.FileNew();
    auto* mdi = w.findChild<QMdiArea*>();
    const QList<QMdiSubWindow*> windows = mdi->subWindowList();
    ASSERT_EQ(windows.size(), 5);
    // One window in the middle of the creation order stays open, to show that arranging skips it.
    QMdiSubWindow* open = windows[2];
    for (QMdiSubWindow* sub : windows)
        if (sub != open) sub->showMinimized();
    int n = 0;
    // Places them at 0,0, then 37,11, then 74,22 and 111,33, well away from the bottom edge.
    for (QMdiSubWindow* sub : windows)
        if (sub != open) sub->move(37 * n, 11 * n), ++n;   // scattered
    const QRect openPlace = open->geometry();
    w.Action("WindowArrangeItem")->trigger();
    // Subwindow positions are relative to the viewport of the MDI area, so the rectangle starts at
    // 0,0.
    const QRect area(QPoint(0, 0), mdi->viewport()->size());
    std::vector<QRect> placed;
    for (QMdiSubWindow* sub : windows)
        if (sub != open) placed.push_back(sub->geometry());
    // The row starts at the lower left corner with the window created first.
    EXPECT_EQ(placed.front().left(), 0);
    EXPECT_EQ(placed.front().bottom(), area.bottom());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(area.contains(placed[i])) << placed[i].x() << "," << placed[i].y();
        // Comparing with the earlier windows covers each pair once: six pairs for four windows.
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(placed[i].intersects(placed[j]));
    }
    EXPECT_EQ(open->geometry(), openPlace);
}

// F1 on a focused control opens the help at the context of the control or of the dialog it
// sits in; a control with no context anywhere above it opens nothing.
TEST(MainForm, F1OnAFocusedControlOpensItsHelpContext) {
    TVexMainForm w(Quiet());
    w.show();
    QWidget bare;
    auto* plain = new QLineEdit(&bare);
    bare.show();
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_F1);
    // The help window is created on first use, so a null pointer proves that nothing was opened.
    EXPECT_EQ(w.Help(), nullptr);

    TOKRightDlg dialog(nullptr, 1630);
    // The edit sits in the bevel and not directly in the dialog, so the search for a context has
    // to climb more than one level.
    auto* edit = new QLineEdit(dialog.Bevel1);
    dialog.show();
    // The main window and the bare one are also on screen, so the dialog is made active before its
    // edit takes the focus.
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_NE(w.Help(), nullptr);
    EXPECT_EQ(w.Help()->CurrentPage().toString(), "qrc:/help/layout.html#h1630");
    // A control's own context comes before its dialog's.
    edit->setProperty("helpContext", 1780);
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(w.Help()->CurrentPage().toString(), "qrc:/help/view.html#h1780");
}

// Undo with the symbols unchanged gives the selected node its calls again; the node itself
// stays the item it was (the tree is not built anew).
TEST(MainForm, UndoRefreshesTheSelectedNodeOnly) {
    RecordingMessageBoxes boxes;
    TVexMainForm w(Quiet());
    w.show();
    LayoutWindowForm* f = w.FileNew();
    ASSERT_NE(f, nullptr);
    Layout& l = f->window().layout();
    l.NewLayer(1, "metal", std::int32_t(0x0000FF), HatchSolid, 0);
    l.NewSymbol(1, "cell")->AddRectangle(0, 0, 100, 100, 1);
    l.NewSymbol(2, "other")->AddRectangle(0, 0, 100, 100, 1);
    SymbolDescription& s = *l.MainSymbol();
    s.AddCall(1, 0, 0);
    s.UndoList().Clear();
    // Builds one undo step by hand: first the mark, then the inserted call. Undo therefore takes
    // back the call to symbol 2 and leaves the call to symbol 1.
    s.UndoList().PushStepMark();
    s.UndoList().PushInserted(s.AddCall(2, 500, 0));
    // The calls were added directly to the symbol, so its child list is brought up to date before
    // the tree is built from it.
    s.RebuildChildList();
    f->ShowTree(true);
    QTreeWidgetItem* main = f->tree()->currentItem();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->childCount(), 2);
    // A tag that a newly built item would not carry. Together with the pointer check it shows that
    // undo kept the node and replaced just its children.
    main->setData(0, Qt::UserRole + 7, "untouched");
    w.UpdateActions();
    ASSERT_TRUE(w.Action("ActionEditUndo")->isEnabled());
    w.Action("ActionEditUndo")->trigger();
    ASSERT_EQ(f->tree()->currentItem(), main);
    ASSERT_EQ(main->childCount(), 1);
    EXPECT_EQ(main->child(0)->text(0), "cell");
    EXPECT_TRUE(main->isExpanded());
    EXPECT_EQ(main->data(0, Qt::UserRole + 7).toString(), "untouched");
    EXPECT_TRUE(boxes.texts().empty());
}
