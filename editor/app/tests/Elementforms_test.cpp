// The Qt forms of the element dialogs, driven on the offscreen platform as a user would,
// through the commands that open them.
#include "app/Elementforms.h"

#include "app/Editcommands.h"
#include "view/Layoutwindowform.h"
#include "app/Mainform.h"
#include "ScriptedElementDialogs.h"
#include "FormDriving.h"
#include "ui/EditDialogs.h"
#include "app/Objectproperties.h"
#include "qt/QtEditDialogs.h"
#include "ui/RecordingMessageBoxes.h"
#include "app/Transformdialogs.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitselection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Clicks the middle of a cell. The rectangle is in viewport coordinates, so the click goes to the
// viewport and not to the view itself.
void ClickCell(QTableView* view, int row, int column) {
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The least a command needs: a layout to work on and a clipboard. The view and tree calls do
// nothing, because these tests judge a command by the records and the forms.
class Shell : public EditCommandShell {
public:
    explicit Shell(Layout& l) : layout_(l) {}
    Layout* ActiveLayout() override { return &layout_; }
    Layout& Clipboard() override { return clipboard_; }
    void CancelPendingInput() override {}
    void RepaintView() override {}
    void RefreshTree(const SymbolDescription*) override {}
    void RebuildTree() override {}
    void OfferClipboard() override {}

private:
    Layout& layout_;
    Layout clipboard_;
};

// Connects the Qt forms to the commands for the length of one test. The Transform and Duplicate
// fields outlive a dialog, so they are reset before and after each test; otherwise values typed in
// one test would show up in the next.
class ElementForms : public ::testing::Test {
protected:
    ElementForms() {
        InstallElementDialogService(&forms);
        for (int n = 0; n < 4; ++n) layout.NewLayer(n, std::nullopt, -1, 0, 0);
        // Some commands are refused outside mode 1, and then no form would open.
        VexMainForm().EditMode = 1;
        TransformDlgFields() = TransformFields{};
        DuplicateDlgFields() = DuplicateFields{};
    }
    ~ElementForms() override {
        // The service is removed here, before the members are destroyed, so that no pointer to
        // forms is left behind.
        InstallElementDialogService(nullptr);
        TransformDlgFields() = TransformFields{};
        DuplicateDlgFields() = DuplicateFields{};
    }
    SymbolDescription& Main() { return *layout.MainSymbol(); }
    // Adds the flag to r without clearing others; the tests hold one record, so that one is the
    // whole selection. The undo list is cleared last, so that a later entry can come only from the
    // command.
    void SelectOnly(RecordIndex r) {
        SymbolDescription& s = Main();
        s.RecordWords(r)[0] = std::int32_t(std::uint32_t(s.Header(r)) | DPSELECTED);
        UpdateSelection(s);
        s.UndoList().Clear();
    }
    // Returns once the form has closed, as the tests read the records straight afterwards. The
    // code that drives the form must therefore be handed to WhenFormShows before this call.
    void Run(const char* action) { ExecuteEditCommand(action, shell); }

    QtElementDialogs forms;
    Layout layout;
    Shell shell{layout};
    RecordingMessageBoxes boxes;
};

// The form shows micrometres while the record holds nanometres: 10000 appears as 10, and a typed
// 12.5 is stored as 12500. Combo index 3 matches layer 3 because the fixture made layers 0 to 3 in
// order.
TEST_F(ElementForms, RectangleFormShowsTheCornersAndStoresTheChosenLayer) {
    const RecordIndex r = Main().AddRectangle(0, 0, 10000, 5000, 1);
    SelectOnly(r);
    WhenFormShows<TRectanglePropertiesDlg>([](TRectanglePropertiesDlg& f) {
        EXPECT_EQ(f.windowTitle(), "Rectangle properties...");
        EXPECT_EQ(f.EditXmax->text(), "10");
        EXPECT_EQ(f.LayerCombo->currentText(), "Layer 1");
        ASSERT_NE(f.HelpBtn, nullptr);
        Type(f.EditXmin, "12.5");
        f.LayerCombo->setCurrentIndex(3);
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    Run("ActionEditEdit");
    const auto w = Main().Record(r);
    EXPECT_EQ(HeaderLayer(w[0]), 3);
    EXPECT_EQ(w[1], 12500);
    EXPECT_TRUE(boxes.texts().empty());
}

// The first click on a cell selects its row, and a further click on the selected row opens the
// edit box. Enter has to finish the cell only; if it also reached the form's default button, the
// form would close in the middle of editing.
TEST_F(ElementForms, PolygonCellIsEditedInPlaceAndEnterKeepsTheFormOpen) {
    const std::int32_t pts[] = {0, 0, 10000, 0, 10000, 10000};
    const RecordIndex r = Main().AddPolygon(pts, 3, 1);
    SelectOnly(r);
    WhenFormShows<TPolygonPropDlg>([](TPolygonPropDlg& f) {
        EXPECT_EQ(f.windowTitle(), "Polygon properties...");
        EXPECT_EQ(f.theView->model()->rowCount(), 3);
        EXPECT_FALSE(f.ButtonInsert->isEnabled());   // no row yet
        ClickCell(f.theView, 0, 1);                   // selects the row
        EXPECT_TRUE(f.ButtonInsert->isEnabled());
        EXPECT_FALSE(f.EditBox->isVisible());
        f.ButtonInsert->click();
        EXPECT_EQ(f.theView->model()->rowCount(), 4);
        ClickCell(f.theView, 0, 1);                   // the second click edits
        ASSERT_TRUE(f.EditBox->isVisible());
        EXPECT_EQ(f.EditBox->text(), "0");
        Type(f.EditBox, "-5");
        QTest::keyClick(f.EditBox, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.EditBox->isVisible());
        EXPECT_EQ(f.theView->model()->index(0, 1).data().toString(), "-5");
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    Run("ActionEditEdit");
    const auto w = Main().Record(r);
    // One header word, four words of extent and two for each of the four points make 13. The first
    // point's x is therefore word 5, and the lowest x of the extent is word 1.
    EXPECT_EQ(HeaderLength(w[0]), 13);
    EXPECT_EQ(w[5], -5000);
    EXPECT_EQ(w[1], -5000);   // the extent follows
}

TEST_F(ElementForms, ACellThatDoesNotConvertIsReportedOnceAndStaysEdited) {
    const std::int32_t pts[] = {0, 0, 10000, 0, 10000, 10000};
    const RecordIndex r = Main().AddPolygon(pts, 3, 1);
    SelectOnly(r);
    WhenFormShows<TPolygonPropDlg>([](TPolygonPropDlg& f) {
        // The form must be the active window for the focus changes below to take place on the
        // offscreen platform.
        QApplication::setActiveWindow(&f);
        ClickCell(f.theView, 1, 2);
        ClickCell(f.theView, 1, 2);
        ASSERT_TRUE(f.EditBox->isVisible());
        Type(f.EditBox, "1,5");
        // A click on OK: the press takes the focus from the box, then the button is clicked.
        f.OKBtn->setFocus();
        // Leaving the box and clicking OK each give an occasion to convert the text, yet the
        // message list checked at the end may hold just one entry for both.
        f.OKBtn->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.EditBox->isVisible());
        // Lets queued events run before typing, so that focus work still pending does not disturb
        // the new text.
        QApplication::processEvents();
        Type(f.EditBox, "7");
        QTest::keyClick(f.EditBox, Qt::Key_Return);
        EXPECT_FALSE(f.EditBox->isVisible());
        f.OKBtn->click();
    });
    Run("ActionEditEdit");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'1,5' is not a valid floating point value"});
    // Row 1, column 2 is the y of the second point: five words of header and extent, two for the
    // first point and one for the x put it at word 8.
    EXPECT_EQ(Main().Record(r)[8], 7000);
}

// 268435.456 is 268435456 nanometres, exactly 2 to the power 28, and so the first value that needs
// more than 28 bits. OK must refuse it and leave the form open, and Cancel then closes the form
// without a change or an undo step.
TEST_F(ElementForms, WireWidthBeyondTheWidthFieldKeepsTheFormOpen) {
    const std::int32_t pts[] = {0, 0, 10000, 0};
    const RecordIndex r = Main().AddWire(pts, 2, 1000, WireEndRound, 1);
    SelectOnly(r);
    // A copy of the words, because Record refers to the symbol's own buffer and would show a later
    // change on both sides of the comparison.
    const auto before = std::vector<std::int32_t>(Main().Record(r).begin(), Main().Record(r).end());
    WhenFormShows<TWirePropDlg>([](TWirePropDlg& f) {
        EXPECT_EQ(f.windowTitle(), "Wire properties...");
        EXPECT_EQ(f.EditW->text(), "1");
        EXPECT_TRUE(f.RadioRound->isChecked());
        Type(f.EditW, "268435.456");
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
    });
    Run("ActionEditEdit");
    EXPECT_EQ(std::vector<std::int32_t>(Main().Record(r).begin(), Main().Record(r).end()), before);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'268435.456' is not a valid floating point value"});
    EXPECT_FALSE(Main().UndoList().HasEntries());
}

// With the aspect kept, the Y scale follows X and is locked; clearing the box unlocks it. On the
// Move page, a relative move clears and locks the centre option, since it needs no reference
// point.
TEST_F(ElementForms, TransformKeepsTheAspectAndMoveRelativeLocksTheCentre) {
    SelectOnly(Main().AddRectangle(0, 0, 10000, 10000, 1));
    WhenFormShows<TTransformDlg>([](TTransformDlg& f) {
        EXPECT_EQ(f.ThePageControl->tabText(f.ThePageControl->currentIndex()), "Scale");
        EXPECT_EQ(f.EditRotX->text(), "5");
        ClickIndicator(f.CheckBoxKeepAspect);
        Type(f.EditScaleX, "50");
        EXPECT_EQ(f.EditScaleY->text(), "50");
        EXPECT_FALSE(f.EditScaleY->isEnabled());
        ClickIndicator(f.CheckBoxKeepAspect);
        EXPECT_TRUE(f.EditScaleY->isEnabled());
        ClickIndicator(f.CheckBoxKeepAspect);
        f.ThePageControl->setCurrentIndex(0);
        ClickIndicator(f.CheckBoxMoveCenter);
        ClickIndicator(f.CheckBoxMoveRelative);
        EXPECT_FALSE(f.CheckBoxMoveCenter->isChecked());
        EXPECT_FALSE(f.CheckBoxMoveCenter->isEnabled());
        // Goes back to the Scale page before OK, so that the scaling is carried out and not the
        // move.
        f.ThePageControl->setCurrentIndex(1);
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    Run("ActionEditScale");
    Box32 e;
    ASSERT_TRUE(Main().RecordExtent(Main().FirstRecord(), e));
    // Half the size about the centre (5000, 5000): 0 becomes 2500 and 10000 becomes 7500.
    EXPECT_EQ(e, (Box32{2500, 2500, 7500, 7500}));
    // The one dialog keeps what was typed.
    EXPECT_EQ(TransformDlgFields().scaleY, "50");
    EXPECT_TRUE(TransformDlgFields().moveRelative);
}

// The proposed spacing is the selection's own size, height 1 for the rows and width 2 for the
// columns, so the copies would touch without overlapping. Two rows by three columns give six
// records, the original included.
TEST_F(ElementForms, DuplicateProposesTheSpacingAndKeepsRowsAndColumns) {
    SelectOnly(Main().AddRectangle(0, 0, 2000, 1000, 1));
    WhenFormShows<TDuplicateDlg>([](TDuplicateDlg& f) {
        EXPECT_EQ(f.EditRowSpacing->text(), "1");
        EXPECT_EQ(f.EditColSpacing->text(), "2");
        EXPECT_EQ(f.EditRows->text(), "2");
        Type(f.EditColumns, "3");
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    Run("ActionEditDuplicate");
    int records = 0;
    for (RecordIndex r = Main().FirstRecord(); r != NoRecord; r = Main().NextRecord(r)) ++records;
    EXPECT_EQ(records, 6);
    EXPECT_EQ(DuplicateDlgFields().columns, "3");
}

// The aspect lock has to act as soon as the form appears, not just after a click on its box.
// Cancel leaves the symbol without records.
TEST_F(ElementForms, InsertTextLocksTheScalesWhenShown) {
    WhenFormShows<TInsertTextDlg>([](TInsertTextDlg& f) {
        EXPECT_EQ(f.windowTitle(), "Text");
        EXPECT_TRUE(f.CheckLockAspect->isChecked());
        EXPECT_FALSE(f.EditYscale->isEnabled());
        Type(f.EditXscale, "150");
        EXPECT_EQ(f.EditYscale->text(), "150");
        QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
    });
    Run("ActionInsertText");
    EXPECT_EQ(Main().FirstRecord(), NoRecord);
}

TEST(EditForms, OverwriteListsTheNamesAndYesReplaces) {
    QtEditDialogs forms;
    WhenFormShows<TOverwriteDlg>([](TOverwriteDlg& f) {
        EXPECT_EQ(f.windowTitle(), "Replace existing symbols?");
        EXPECT_EQ(f.OKBtn->text(), "&Yes");
        EXPECT_EQ(f.CancelBtn->text(), "&No");
        ASSERT_EQ(f.ListBox1->count(), 2);
        EXPECT_EQ(f.ListBox1->item(1)->text(), "pad");
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    // The list is filled before the dialog is shown, since the form takes its names from it. It is
    // not filled again for the second showing, which tests the No answer alone.
    OverwriteDialogList() = {"via", "pad"};
    EXPECT_TRUE(ShowOverwriteDialog());
    WhenFormShows<TOverwriteDlg>([](TOverwriteDlg& f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); });
    EXPECT_FALSE(ShowOverwriteDialog());
}

// The X origin is not touched and must come back as it was passed in, while the two typed fields
// replace theirs.
TEST(EditForms, NewSymbolHandsBackTheTypedNameAndOrigin) {
    QtEditDialogs forms;
    WhenFormShows<TNewSymbolDlg>([](TNewSymbolDlg& f) {
        EXPECT_EQ(f.windowTitle(), "New symbol...");
        EXPECT_EQ(f.EditName->text(), "Symbol 1");
        Type(f.EditName, "cell");
        Type(f.EditYorg, "2.5");
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    NewSymbolFields fields{"Symbol 1", "0", "0"};
    ASSERT_TRUE(ShowNewSymbolDialog(fields));
    EXPECT_EQ(fields.name + " " + fields.xorg + " " + fields.yorg, "cell 0 2.5");
}

// The menu commands reach their dialogs through the main window's actions and undo as one step.
TEST(MainFormDialogs, DuplicateAndPropertiesRunFromTheirActions) {
    RecordingMessageBoxes boxes;
    ScriptedElementDialogs dialogs;
    TVexMainForm w({{}, {}, false, {}});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    LayoutWindowForm* f = w.FileNew();
    ASSERT_NE(f, nullptr);
    Layout& l = f->window().layout();
    l.NewLayer(1, "metal", std::int32_t(0x0000FF), 0, 0);
    SymbolDescription& s = *l.MainSymbol();
    const RecordIndex r = s.AddRectangle(0, 0, 1000, 1000, 1);
    s.RecordWords(r)[0] = std::int32_t(std::uint32_t(s.RecordWords(r)[0]) | DPSELECTED);
    s.UpdateSelection();
    s.UndoList().Clear();
    // The selection was set directly in the record, so the actions are refreshed by hand. Qt
    // ignores trigger() on a disabled action, and the steps below would then do nothing.
    w.UpdateActions();
    // The comma expression fills the fields and ends in true, which stands for OK.
    dialogs.duplicate = [](DuplicateFields& d) { return d.rows = "3", d.columns = "1", true; };
    dialogs.rectangle = [](RectangleFields& d) { return d.xmax = "2", true; };
    w.Action("ActionEditDuplicate")->trigger();
    EXPECT_EQ(s.RecordCount(), 3);
    w.Action("ActionEditEdit")->trigger();   // the last copy is selected
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"duplicate", "rectangle"}));
    // Word 3 is the right edge: the typed 2 is stored as 2000. The current object is the last
    // copy, as Duplicate leaves that one selected.
    EXPECT_EQ(s.Record(s.selection.currentObject)[3], 2000);
    // The first undo takes back just the edge, from 2000 to 1000. The second removes both copies
    // at once and brings the count from 3 to 1.
    w.Action("ActionEditUndo")->trigger();
    EXPECT_EQ(s.Record(s.selection.currentObject)[3], 1000);
    w.Action("ActionEditUndo")->trigger();
    EXPECT_EQ(s.RecordCount(), 1);
    EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
    // This test has no fixture to reset the fields, so it clears the 3 rows and 1 column itself.
    DuplicateDlgFields() = DuplicateFields{};
}

}  // namespace
