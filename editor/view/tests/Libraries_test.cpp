// The library panel: opening and closing libraries with their tabs and tree, and the drop of
// a library symbol into a layout view, with the copy of everything it calls and its undo.
#include "view/Libraries.h"
#include "view/Librarypanelwidget.h"

#include "view/Layoutwindowform.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedEditDialogs.h"
#include "core/Copyobjects.h"
#include "core/Unitfileformats.h"
#include "core/Unitselection.h"
#include "ViewTestSupport.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Walks the records in stored order and returns the first one whose header kind is DPSYMBOL. It
// returns NoRecord for a symbol without calls, so a test checks that before it reads the record's
// words. For Top it steps over the rectangle and stops at the first call of Via.
RecordIndex FirstCall(const SymbolDescription& s) {
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        if (HeaderKind(s.Header(r)) == DPSYMBOL) return r;
    return NoRecord;
}

// "cells.cif": Top calls Via twice; Via holds one rectangle on layer 2; a lone Pad beside
// them. Any other ".cif" name gives one symbol named after the file; a name with "bad" in it
// does not read.
struct FakeLibraryReader {
    FakeLibraryReader() {
        // The reader builds its symbols from the name alone, so the tests need no files on disk.
        // The lambda captures nothing and so does not depend on this object.
        RegisterLayoutReader(FormatCif, [](Layout& l, const std::string& name) {
            // This test comes before any NewSymbol, so a failed read leaves no half-built symbols
            // in the layout.
            if (name.find("bad") != std::string::npos) return false;
            if (LibraryCaption(name) == "cells.cif") {
                SymbolDescription* via = l.NewSymbol(1, "Via");
                via->AddRectangle(-500, -500, 500, 500, 2);
                SymbolDescription* top = l.NewSymbol(2, "Top");
                top->AddRectangle(0, 0, 10000, 2000, 1);
                // The first argument is the id of the called symbol: 1 is Via, created above.
                top->AddCall(1, 1000, 1000);
                top->AddCall(1, 9000, 1000);
                SymbolDescription* pad = l.NewSymbol(3, "Pad");
                pad->AddRectangle(0, 0, 3000, 3000, 3);
                return true;
            }
            l.NewSymbol(1, "Cell of " + LibraryCaption(name))->AddRectangle(0, 0, 100, 100, 1);
            return true;
        });
    }
    // The registration outlives a single test, so an empty function takes the fake reader out
    // again when the fixture ends.
    ~FakeLibraryReader() { RegisterLayoutReader(FormatCif, {}); }
};

// Members are destroyed in reverse order, so window goes first and takes dock and panel with it
// through Qt parentage, while boxes, reader and main still exist. That is why dock and panel are
// plain pointers that nobody deletes.
struct Panel : ::testing::Test {
    TestMainWindow main;
    FakeLibraryReader reader;
    RecordingMessageBoxes boxes;
    QMainWindow window;
    QDockWidget* dock = new QDockWidget("Libraries", &window);
    LibraryPanelWidget* panel = new LibraryPanelWidget(dock);

    // The window has to be shown: Qt reports a child of a hidden window as not visible, and the
    // test that closes the last library compares the dock's visibility before and after.
    void SetUp() override {
        dock->setWidget(panel);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        window.show();
    }
    TLibraries& libs() { return panel->libraries(); }
    QStringList Tabs() {
        QStringList out;
        for (int i = 0; i < panel->tabBar()->count(); ++i) out << panel->tabBar()->tabText(i);
        return out;
    }
    QStringList Roots() {
        QStringList out;
        for (int i = 0; i < panel->tree()->topLevelItemCount(); ++i) out << panel->tree()->topLevelItem(i)->text(0);
        return out;
    }
    // The search covers all levels and takes the first exact match if a name occurs more than
    // once. A failed ASSERT returns only from this helper, so the calling test goes on with
    // whatever item was current before.
    void SelectNode(const QString& text) {
        const auto found = panel->tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        panel->tree()->setCurrentItem(found.first());
    }
};

TEST_F(Panel, OpenShowsTheLibraryInANewActiveTab) {
    // The folder is given on purpose: the tab must show the bare file name.
    ASSERT_TRUE(libs().Open("/some/folder/cells.cif"));
    EXPECT_EQ(libs().Count(), 1);
    EXPECT_EQ(Tabs(), QStringList{"cells.cif"});
    EXPECT_EQ(panel->tabBar()->currentIndex(), 0);
    // The empty main symbol gave way to the first top-level symbol; without a window every
    // other top-level symbol is a root too, the called ones below their callers.
    EXPECT_EQ(Roots(), (QStringList{"Top", "Pad"}));
    EXPECT_EQ(panel->tree()->topLevelItem(0)->child(0)->text(0), "Via");
    EXPECT_FALSE(panel->tree()->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(libs().Library(0)->ownerWindow, nullptr);
    // Reading adds symbols to the layout, yet a library that has just been opened must not count
    // as changed.
    EXPECT_FALSE(libs().Library(0)->IsModified());
}

TEST_F(Panel, TenLibrariesOpenAndTheEleventhIsRefused) {
    // Opens lib0 to lib9, the ten that are allowed; no message may appear before the eleventh.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(libs().Open("lib" + std::to_string(i) + ".cif"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(libs().Open("lib10.cif"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Only 10 libraries can be open simultaneously.");
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(libs().Count(), 10);
    EXPECT_EQ(panel->tabBar()->count(), 10);
    // The refused open must also leave the view alone: the tree still shows lib9, the last one
    // opened.
    EXPECT_EQ(Roots().last(), "Cell of lib9.cif");
}

TEST_F(Panel, ClosingTheThirdOfFiveKeepsTheOrderAndShowsTheLast) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(libs().Open("lib" + std::to_string(i) + ".cif"));
    // Makes lib2 the active library, since CloseActive works on the current tab.
    panel->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(Roots().last(), "Cell of lib2.cif");
    libs().CloseActive();
    EXPECT_EQ(libs().Count(), 4);
    EXPECT_EQ(Tabs(), (QStringList{"lib0.cif", "lib1.cif", "lib3.cif", "lib4.cif"}));
    // Libraries and tabs share one index. With index 2 removed, lib3 moves from 3 to 2, and a list
    // that did not close up would pair tabs with the wrong layouts.
    EXPECT_EQ(libs().Library(2)->fileName, "lib3.cif");
    // Of the four tabs left, the last (index 3, lib4) becomes active, not lib3, which took the
    // closed tab's place.
    EXPECT_EQ(panel->tabBar()->currentIndex(), 3);
    EXPECT_EQ(Roots().last(), "Cell of lib4.cif");
}

TEST_F(Panel, ClosingTheOnlyLibraryHidesThePanelAndEmptiesTheTree) {
    ASSERT_TRUE(libs().Open("cells.cif"));
    EXPECT_TRUE(dock->isVisible());
    libs().CloseActive();
    EXPECT_EQ(libs().Count(), 0);
    EXPECT_EQ(panel->tree()->topLevelItemCount(), 0);
    EXPECT_EQ(panel->tabBar()->count(), 0);
    EXPECT_FALSE(dock->isVisible());
    libs().CloseActive();   // no tab: nothing
    EXPECT_EQ(libs().Count(), 0);
}

TEST_F(Panel, AFileThatDoesNotReadIsNoLibrary) {
    EXPECT_FALSE(libs().Open("bad.cif"));
    EXPECT_FALSE(libs().Open("notes.txt"));
    // Two opens fail but only one box appears, so one of the two failures is silent at this level.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unknown file format"});
    EXPECT_EQ(libs().Count(), 0);
    EXPECT_EQ(panel->tabBar()->count(), 0);
}

TEST_F(Panel, SelectedSymbolIsTheActiveLibrarysSymbolOfTheNode) {
    EXPECT_EQ(libs().SelectedSymbol(), nullptr);
    ASSERT_TRUE(libs().Open("cells.cif"));
    ASSERT_TRUE(libs().Open("other.cif"));
    // Clears any current item that opening may have left, so that the null result below comes from
    // the missing selection.
    panel->tree()->setCurrentItem(nullptr);
    EXPECT_EQ(libs().SelectedSymbol(), nullptr);
    // Via exists only in cells.cif, and the tree holds the active library alone. Without going
    // back to tab 0, SelectNode would find nothing.
    panel->tabBar()->setCurrentIndex(0);
    SelectNode("Via");
    ASSERT_NE(libs().SelectedSymbol(), nullptr);
    // The pointers are compared: the result is the library's own symbol, not a copy.
    EXPECT_EQ(libs().SelectedSymbol(), libs().Library(0)->SymbolByName("Via"));
}

TEST_F(Panel, ClickOnATabShowsThatLibrary) {
    ASSERT_TRUE(libs().Open("lib0.cif"));
    ASSERT_TRUE(libs().Open("lib1.cif"));
    // The click below goes to a position in the tab bar, so the window must be on screen and laid
    // out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(Roots(), QStringList{"Cell of lib1.cif"});
    QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(0).center());
    EXPECT_EQ(panel->tabBar()->currentIndex(), 0);
    EXPECT_EQ(Roots(), QStringList{"Cell of lib0.cif"});
}

// ---- the drop into a view ----

struct Drop : Panel {
    TestGrid grid;
    FakeViewHost host;
    // Declared after host, so the view is destroyed before the host it points to.
    std::unique_ptr<TLayoutView> view;
    ScriptedEditDialogs dialogs;

    void SetUp() override {
        // This override hides the base fixture's SetUp, so it has to be called here before the
        // panel is used.
        Panel::SetUp();
        view = std::make_unique<TLayoutView>(&host, nullptr);
        // One grid step equals one pixel at the scale set below, so each pixel lies on a grid
        // point and snapping does not move a drop.
        grid.grid.Spacing = 1000;
        grid.grid.Snap = true;
        // 1000 nm per pixel from (0, 0).
        FitView(*view, 201, 201, 0, 0, 200000, 200000);
        ASSERT_TRUE(libs().Open("cells.cif"));
    }
    Layout& doc() { return view->layout(); }
    // Within this fixture and its tests the name hides the base member main, the test main window.
    SymbolDescription& main() { return *doc().MainSymbol(); }
    // px and py are view pixels. The symbol passed on is the library's own, found through the tree
    // selection, as in a drag from the panel.
    LibraryDrop DropNode(const QString& node, int px, int py) {
        SelectNode(node);
        return DropLibrarySymbol(*view, libs().SelectedSymbol(), px, py);
    }
    int Calls(const SymbolDescription& s) { return s.CountRecordsOfKind(DPSYMBOL, false); }
};

TEST_F(Drop, CopiesTheSymbolWithWhatItCallsAndPlacesASelectedCall) {
    // Pixel 10 gives x = 10 * 1000 = 10000. Y runs upward, so pixel 190 gives 200000 - 190 * 1000
    // = 10000.
    EXPECT_EQ(DropNode("Top", 10, 190), LibraryDrop::CallAdded);
    SymbolDescription* top = doc().SymbolByName("Top");
    SymbolDescription* via = doc().SymbolByName("Via");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(via, nullptr);
    // Top does not call Pad, so Pad must stay behind in the library.
    EXPECT_EQ(doc().SymbolByName("Pad"), nullptr);
    EXPECT_TRUE(SameContents(*top, *libs().Library(0)->SymbolByName("Top")));
    EXPECT_TRUE(SameContents(*via, *libs().Library(0)->SymbolByName("Via")));
    // Top's calls name the document's Via, whatever id it has there.
    const RecordIndex firstCall = FirstCall(*top);
    ASSERT_NE(firstCall, NoRecord);
    // Word 5 of a call record holds the id of the called symbol. The library's own id, 1, may
    // belong to another symbol in the document.
    EXPECT_EQ(top->RecordWords(firstCall)[5], via->Id());

    ASSERT_EQ(main().RecordCount(), 1);
    const RecordIndex call = main().FirstRecord();
    const std::int32_t* w = main().RecordWords(call);
    EXPECT_EQ(w[5], top->Id());
    EXPECT_EQ(view->PressSnapped.x, 10000);
    EXPECT_EQ(view->PressSnapped.y, 10000);
    EXPECT_TRUE(main().IsSelected(call));
    EXPECT_EQ(main().selection.selectedCount, 1);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_GT(host.invalidated, 0);
    // The library is not changed by the copy.
    EXPECT_FALSE(libs().Library(0)->IsModified());
}

TEST_F(Drop, UndoTakesTheCallAwayAndKeepsTheDefinition) {
    ASSERT_EQ(DropNode("Top", 10, 190), LibraryDrop::CallAdded);
    ASSERT_TRUE(doc().CanUndo());
    doc().Undo();
    EXPECT_EQ(main().RecordCount(), 0);
    // The drop is a single undo step, and the copied definitions are not part of it: after one
    // Undo nothing is left to take back, yet Top stays.
    EXPECT_FALSE(doc().CanUndo());
    ASSERT_NE(doc().SymbolByName("Top"), nullptr);
    EXPECT_EQ(Calls(*doc().SymbolByName("Top")), 2);
}

TEST_F(Drop, WithNoNodeSelectedNothingHappens) {
    panel->tree()->setCurrentItem(nullptr);
    EXPECT_EQ(DropLibrarySymbol(*view, libs().SelectedSymbol(), 10, 10), LibraryDrop::Nothing);
    EXPECT_EQ(main().RecordCount(), 0);
    EXPECT_FALSE(doc().CanUndo());
    EXPECT_EQ(doc().Symbols().size(), 1u);
}

TEST_F(Drop, ANamesakeWithOtherContentsIsReplacedOnlyWhenConfirmed) {
    // A Via with another id and another rectangle than the library's, so dropping Top has to
    // replace it.
    SymbolDescription* mine = doc().NewSymbol(7, "Via");
    mine->AddRectangle(0, 0, 1, 1, 5);
    dialogs.AnswerOverwrite(false);
    EXPECT_EQ(DropNode("Top", 10, 10), LibraryDrop::Refused);
    ASSERT_EQ(dialogs.overwriteLists().size(), 1u);
    // Only Via is listed: the document has no Top yet, so that copy overwrites nothing.
    EXPECT_EQ(dialogs.overwriteLists()[0], std::vector<std::string>{"Via"});
    EXPECT_EQ(doc().SymbolByName("Top"), nullptr);
    EXPECT_EQ(mine->RecordCount(), 1);
    EXPECT_FALSE(doc().CanUndo());

    dialogs.AnswerOverwrite(true);
    EXPECT_EQ(DropNode("Top", 10, 10), LibraryDrop::CallAdded);
    // The replacement fills the existing symbol instead of making a new one. Pointer and id 7
    // stay, so calls already naming 7 remain valid, and the copied Top calls 7 where the library's
    // Top calls 1.
    EXPECT_EQ(doc().SymbolByName("Via"), mine);
    EXPECT_TRUE(SameContents(*mine, *libs().Library(0)->SymbolByName("Via")));
    EXPECT_EQ(doc().SymbolByName("Top")->RecordWords(FirstCall(*doc().SymbolByName("Top")))[5], 7);
}

TEST_F(Drop, ANamesakeWithTheSameContentsIsUsedWithoutAsking) {
    ASSERT_EQ(DropNode("Pad", 10, 10), LibraryDrop::CallAdded);
    // Counted after the first drop, so that the second one can be shown to add a call but no
    // definition.
    const std::size_t symbols = doc().Symbols().size();
    ASSERT_EQ(DropNode("Pad", 50, 50), LibraryDrop::CallAdded);
    EXPECT_TRUE(dialogs.overwriteLists().empty());
    EXPECT_EQ(doc().Symbols().size(), symbols);
    EXPECT_EQ(main().RecordCount(), 2);
    EXPECT_EQ(main().selection.selectedCount, 1);   // only the new call
}

TEST_F(Drop, ReplacingTheOpenSymbolOrOneOfItsCallersIsRefused) {
    // The document's Via is open and differs from the library's: the drop of Top would
    // replace it.
    SymbolDescription* via = doc().NewSymbol(4, "Via");
    via->AddRectangle(0, 0, 1, 1, 5);
    doc().currentSymbolId = 4;
    EXPECT_EQ(DropNode("Top", 10, 10), LibraryDrop::Refused);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot replace a parent symbol!"});
    // The refusal comes before the overwrite question, so the user is not asked about something
    // that cannot be done.
    EXPECT_TRUE(dialogs.overwriteLists().empty());
    EXPECT_EQ(via->RecordCount(), 1);
    EXPECT_EQ(doc().SymbolByName("Top"), nullptr);
}

TEST_F(Drop, TheOpenSymbolsNamesakeIsRefusedEvenWithTheSameContents) {
    // The open symbol is the library's Pad already: the call would make it call itself.
    ASSERT_EQ(DropNode("Pad", 10, 10), LibraryDrop::CallAdded);
    doc().currentSymbolId = doc().SymbolByName("Pad")->Id();
    SymbolDescription& pad = *doc().CurrentSymbol();
    EXPECT_EQ(DropNode("Pad", 10, 10), LibraryDrop::Refused);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot replace a parent symbol!"});
    EXPECT_EQ(Calls(pad), 0);
    EXPECT_EQ(pad.UndoList().RecordCount(), 0);
}

TEST_F(Drop, ACopyThatFailsLeavesNoNewDefinition) {
    // A library whose symbol calls one that is not in it.
    Layout* lib = libs().Library(0);
    SymbolDescription* broken = lib->NewSymbol(9, "Broken");
    broken->AddCall(3, 0, 0);
    // AddCall names Pad, which exists; then the id word is changed to 99, which no symbol of the
    // library has.
    broken->RecordWords(broken->FirstRecord())[5] = 99;
    // The id was written straight into the record, so the list of called symbols must be rebuilt
    // to match it.
    broken->RebuildChildList();
    // The symbol is passed directly, without going through a tree node.
    EXPECT_EQ(DropLibrarySymbol(*view, broken, 10, 10), LibraryDrop::Refused);
    EXPECT_EQ(boxes.texts().back(), "Could not copy Broken");
    EXPECT_EQ(doc().SymbolByName("Broken"), nullptr);
    EXPECT_EQ(main().RecordCount(), 0);
    EXPECT_FALSE(doc().CanUndo());
}

// ---- the same drop through the layout window's widget ----

TEST_F(Panel, DropOnTheViewWidgetPlacesTheCallAndRefreshesTheSymbolTree) {
    TestGrid grid;
    ASSERT_TRUE(libs().Open("cells.cif"));
    SelectNode("Pad");
    LayoutWindowForm form;
    form.resize(600, 400);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(50);
    QMimeData data;
    data.setData(LibraryDragFormat, "Pad");
    const QPointF at(100, 100);
    // The events are built by hand and sent synchronously, entering before dropping as in a real
    // drag. The data lives on the stack and must outlast both.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.viewWidget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.viewWidget(), &drop);
    Layout& l = form.window().layout();
    ASSERT_NE(l.SymbolByName("Pad"), nullptr);
    EXPECT_EQ(l.MainSymbol()->RecordCount(), 1);
    // Exactly one node: the form's tree must take up the new symbol without listing it twice.
    EXPECT_EQ(form.tree()->findItems("Pad", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
}

}  // namespace
