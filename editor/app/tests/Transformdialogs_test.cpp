/*
 * Runs the transform, duplicate and insert-text commands by their action names, with callbacks
 * standing in for the dialogs. A callback checks the values the command proposes, types over some
 * of them and returns true for OK or false for Cancel. The tests then compare the symbol's
 * records, the undo list and the recorded message boxes with what is expected. Typed lengths are
 * in micrometres and records in nanometres, so "10" becomes 10000. The dialog fields are shared by
 * the whole process and keep their values between commands, so the fixture resets them around each
 * test.
 */
#include "app/Transformdialogs.h"

#include "core/tests/EditFixtures.h"
#include "app/Editcommands.h"
#include "FakeEditShell.h"
#include "profile/IniFile.h"
#include "ui/RecordingMessageBoxes.h"
#include "ScriptedElementDialogs.h"
#include "core/Unitselection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The symbol's words with the selection bit cleared in each record's header. A command and its
// undo may leave another selection behind, and comparing these copies tests the geometry alone.
std::vector<std::int32_t> Unselected(const SymbolDescription& s) {
    auto w = WordsOf(s);
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) w[std::size_t(r)] &= ~W(DPSELECTED);
    return w;
}

// One box per record in storage order, so the expected lists must name originals and copies in the
// order in which they were added.
std::vector<Box32> Extents(const SymbolDescription& s) {
    std::vector<Box32> out;
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
        Box32 e;
        s.RecordExtent(r, e);
        out.push_back(e);
    }
    return out;
}

class DialogCommands : public EditTest {
protected:
    DialogCommands() {
        // These functions return references to fields that outlive a test; without the reset,
        // values typed in an earlier test would be proposed here.
        TransformDlgFields() = TransformFields{};
        DuplicateDlgFields() = DuplicateFields{};
    }
    ~DialogCommands() override {
        // Reset again at the end, so that tests without this fixture also start from the defaults.
        TransformDlgFields() = TransformFields{};
        DuplicateDlgFields() = DuplicateFields{};
    }
    // The square (0, 0)-(10, 10) µm, selected.
    SymbolDescription& Square() {
        SymbolDescription& s = Main();
        SetSelected(s, s.AddRectangle(0, 0, 10000, 10000, 1));
        UpdateSelection(s);
        // Adding the square may itself be recorded. With the list cleared, an entry found later
        // can come only from the command under test.
        s.UndoList().Clear();
        return s;
    }

    FakeMainWindow main;
    FakeShell shell{&layout};
    ScriptedElementDialogs dialogs;
    RecordingMessageBoxes boxes;
};

// ---- Transform: each page, what it leaves and its one undo step ----

struct TransformCase {
    const char* name;
    const char* action;
    std::function<void(TransformFields&)> type;   // what the user types
    std::vector<Box32> after;                    // empty: refused, nothing changed
    // Either a whole sentence, recognised by its first letter T, or just the refused input, which
    // Error then wraps. An input starting with T would be taken for a sentence.
    const char* message = nullptr;
};

std::string Error(const char* text) { return std::string("'") + text + "' is not a valid floating point value"; }

// Moving cuts and growing rounds: 1.0006 µm is 1000.6 nm, which moves by 1000 but grows by 1001.
// In the refused move, 2147480 µm still fits 32 bits as 2147480000 nm, but the square's far edge
// would reach 2147490000, past 2147483647. Mirroring about x = 20 µm takes the edges 0 and 10000
// to 40000 and 30000. Scaling by 50 and 200 percent about the centre 5000 gives 2500 to 7500
// across and -5000 to 15000 upwards.
const std::vector<TransformCase>& TransformCases() {
    static const std::vector<TransformCase> cases = {
        {"MoveRelativeCutsTowardZero", "ActionEditMove",
         [](TransformFields& f) { f.moveToX = "1.0006", f.moveToY = "-1.0006", f.moveRelative = true; },
         {{1000, -1000, 11000, 9000}}},
        {"MoveTakesTheLowerLeftCornerToThePoint", "ActionEditMove",
         [](TransformFields& f) { f.moveToX = "10", f.moveToY = "20"; }, {{10000, 20000, 20000, 30000}}},
        {"MoveTakesTheCentreToThePoint", "ActionEditMove",
         [](TransformFields& f) { f.moveToX = "0", f.moveToY = "0", f.moveCenter = true; },
         {{-5000, -5000, 5000, 5000}}},
        {"MoveLeavingTheOriginal", "ActionEditTransform",
         [](TransformFields& f) {
             // ActionEditTransform names no page of its own and opens the one last used, so the
             // case has to choose it.
             f.page = TransformPage::Move;
             f.moveToX = "20", f.moveRelative = true, f.leaveOriginal = true;
         },
         {{0, 0, 10000, 10000}, {20000, 0, 30000, 10000}}},
        {"MoveOutsideTheCoordinates", "ActionEditMove",
         [](TransformFields& f) { f.moveToX = "2147480", f.moveRelative = true; }, {},
         "The moved objects would lie outside the coordinate range."},
        {"ScaleAboutTheSelectionCentre", "ActionEditScale",
         [](TransformFields& f) { f.scaleX = "50", f.scaleY = "200"; }, {{2500, -5000, 7500, 15000}}},
        {"ScaleThatDoesNotConvert", "ActionEditScale", [](TransformFields& f) { f.scaleY = "1e999"; }, {}, "1e999"},
        {"RotateAboutTheTypedCentre", "ActionEditRotate",
         [](TransformFields& f) { f.angle = "90", f.rotX = "0", f.rotY = "0"; }, {{-10000, 0, 0, 10000}}},
        {"RotateAboutTheProposedCentre", "ActionEditRotate", [](TransformFields& f) { f.angle = "180"; },
         {{0, 0, 10000, 10000}}},
        {"RotateAngleThatIsNotANumber", "ActionEditRotate", [](TransformFields& f) { f.angle = "nan"; }, {}, "nan"},
        {"MirrorHorizontallyAboutTheOrigin", "ActionEditMirror", [](TransformFields& f) { f.mirrorOrg = "20"; },
         {{30000, 0, 40000, 10000}}},
        {"MirrorVertically", "ActionEditMirror",
         [](TransformFields& f) { f.mirrorHorizontal = false, f.mirrorOrg = "-1"; }, {{0, -12000, 10000, -2000}}},
        {"GrowRoundsHalfAway", "ActionGrowShrink", [](TransformFields& f) { f.amount = "1.0006"; },
         {{-1001, -1001, 11001, 11001}}},
        {"GrowBeyondTheCoordinates", "ActionGrowShrink", [](TransformFields& f) { f.amount = "1e7"; }, {}, "1e7"},
    };
    return cases;
}

class TransformPages : public DialogCommands, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformPages, LeaveTheirRecordsInOneUndoStep) {
    const TransformCase& c = GetParam();
    SymbolDescription& s = Square();
    const auto before = Unselected(s);
    dialogs.transform = [&](TransformFields& f) {
        // Checked before the case types anything, so this is the proposal. The square from 0 to
        // 10000 nm has its centre at 5 µm.
        EXPECT_EQ(f.rotX + ", " + f.rotY, "5, 5");   // the selection's centre
        c.type(f);
        return true;
    };
    ExecuteEditCommand(c.action, shell);
    if (c.after.empty()) {
        // A refused input must leave the geometry alone, record no undo entry and show exactly one
        // message.
        EXPECT_EQ(Unselected(s), before);
        EXPECT_FALSE(s.UndoList().HasEntries());
        const std::string text = c.message[0] == 'T' ? std::string(c.message) : Error(c.message);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{text});
        return;
    }
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
    EXPECT_EQ(Extents(s), c.after);
    EXPECT_GE(shell.repaints, 1);
    // One step must bring back the old geometry and empty the list; a command that recorded two
    // steps would fail here.
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
    EXPECT_FALSE(s.UndoList().HasEntries());
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Pages, TransformPages, ::testing::ValuesIn(TransformCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DialogCommands, EachPageCommandOpensItsPageAndTheFieldsStay) {
    Square();
    std::vector<TransformPage> pages;
    dialogs.transform = [&](TransformFields& f) {
        pages.push_back(f.page);
        f.scaleX = "70";
        // Returning false is Cancel: the commands change nothing, yet the page and the typed scale
        // must stay. That is why the sixth command, which names no page, opens GrowShrink again.
        return false;
    };
    for (const char* a : {"ActionEditMove", "ActionEditScale", "ActionEditRotate", "ActionEditMirror",
                          "ActionGrowShrink", "ActionEditTransform"})
        ExecuteEditCommand(a, shell);
    EXPECT_EQ(pages, (std::vector<TransformPage>{TransformPage::Move, TransformPage::Scale, TransformPage::Rotate,
                                                 TransformPage::Mirror, TransformPage::GrowShrink,
                                                 TransformPage::GrowShrink}));
    // The one dialog keeps what was typed, also after Cancel.
    EXPECT_EQ(TransformDlgFields().scaleX, "70");
}

// ---- Duplicate ----

TEST_F(DialogCommands, DuplicateProposesTheSelectionSizeAndKeepsRowsAndColumns) {
    SymbolDescription& s = Main();
    // Wider than high, so that a mix-up of row spacing (the height, 10) and column spacing (the
    // width, 20) shows.
    SetSelected(s, s.AddRectangle(0, 0, 20000, 10000, 1));
    UpdateSelection(s);
    s.UndoList().Clear();
    const auto before = Unselected(s);
    dialogs.duplicate = [](DuplicateFields& f) {
        EXPECT_EQ(f.rows + " " + f.columns + " " + f.rowSpacing + " " + f.colSpacing, "2 1 10 20");
        f.columns = "2";
        return true;
    };
    ExecuteEditCommand("ActionEditDuplicate", shell);
    // Two rows of two, with the original as the first. Columns run fastest: the copy to the right
    // comes before the row above.
    EXPECT_EQ(Extents(s), (std::vector<Box32>{
                              {0, 0, 20000, 10000}, {20000, 0, 40000, 10000}, {0, 10000, 20000, 20000},
                              {20000, 10000, 40000, 20000}}));
    EXPECT_EQ(DuplicateDlgFields().columns, "2");
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
}

struct DuplicateText {
    const char* rows;
    const char* columns;
    // Goes into the row spacing; the column spacing keeps the proposed value.
    const char* spacing;
    const char* message;
};
class DuplicateTexts : public DialogCommands, public ::testing::WithParamInterface<DuplicateText> {};

TEST_P(DuplicateTexts, ThatDoNotConvertChangeNothing) {
    const DuplicateText& c = GetParam();
    SymbolDescription& s = Square();
    // The words are taken with their selection bits, because a refused duplicate must not touch
    // the selection either.
    const auto before = WordsOf(s);
    dialogs.duplicate = [&](DuplicateFields& f) {
        f.rows = c.rows, f.columns = c.columns, f.rowSpacing = c.spacing;
        return true;
    };
    ExecuteEditCommand("ActionEditDuplicate", shell);
    EXPECT_EQ(WordsOf(s), before);
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
    // The refusal has to come before the progress display is opened.
    EXPECT_EQ(main.progressShown, 0);
}

// 99999999999 is a whole number but too large for 32 bits, and "inf" is refused although C's
// number parsing would accept it. With three rows 2000000 µm apart, the second starts at
// 2000000000 nm and still fits; the third would start at 4000000000.
INSTANTIATE_TEST_SUITE_P(Texts, DuplicateTexts, ::testing::Values(
    DuplicateText{"2.5", "1", "1", "'2.5' is not a valid integer value"},
    DuplicateText{"2", "99999999999", "1", "'99999999999' is not a valid integer value"},
    DuplicateText{"2", "1", "inf", "'inf' is not a valid floating point value"},
    DuplicateText{"3", "1", "2000000", "The copies would lie outside the coordinate range."}));

TEST(DuplicateSettings, RowsAndColumnsComeBackAfterARestart) {
    IniFile ini;
    DuplicateFields typed;
    typed.rows = "4", typed.columns = "7";
    StoreDuplicateSettings(ini, typed);
    // The key is "Cols", not the field's name; under another key, stored settings would no longer
    // be found.
    EXPECT_EQ(ini.ReadString("Duplicate", "Cols", ""), "7");
    DuplicateFields started;
    LoadDuplicateSettings(ini, started);
    EXPECT_EQ(started.rows + " " + started.columns, "4 7");
    // Empty values keep the defaults; long ones are cut to 29 characters.
    ini.Write("Duplicate", "Rows", "");
    ini.Write("Duplicate", "Cols", std::string(40, '1'));
    DuplicateFields again;
    LoadDuplicateSettings(ini, again);
    EXPECT_EQ(again.rows, "2");
    EXPECT_EQ(again.columns, std::string(29, '1'));
}

// ---- Insert text ----

TEST_F(DialogCommands, InsertTextMakesTheTextOnTheChosenLayerInOneStep) {
    SymbolDescription& s = Square();
    const auto before = Unselected(s);
    dialogs.insertText = [](InsertTextFields& f, const std::function<void()>&) {
        EXPECT_EQ(f.text, "");
        EXPECT_EQ(f.size + " " + f.x + " " + f.y + " " + f.xscale + " " + f.yscale + " " + f.angle,
                  "2000 0 0 100 100 0");
        EXPECT_TRUE(f.lockAspect);
        EXPECT_EQ(f.layer.selected, 0);
        f.text = "L", f.size = "100", f.x = "50", f.angle = "90", f.layer.selected = 5;
        return true;
    };
    ExecuteEditCommand("ActionInsertText", shell);
    // Must hold before going on, since the record read below is found through the selection.
    ASSERT_EQ(s.selection.selectedCount, 1);
    const RecordIndex t = s.selection.currentObject;
    EXPECT_EQ(HeaderKind(s.Header(t)), DPTEXT);
    EXPECT_EQ(HeaderLayer(s.Header(t)), 5);
    // The typed size of 100 µm, stored in nanometres.
    EXPECT_EQ(s.RecordWords(t)[4], 100000);
    EXPECT_FALSE(s.IsSelected(s.FirstRecord()));
    const TransformMatrix m = ReadMatrix(s.RecordWords(t) + TextMatrixWord);
    // For a turn of 90 degrees this term is the sine, 1. It is compared with a tolerance because
    // it comes from floating-point arithmetic.
    EXPECT_NEAR(m.b, 1, 1e-12);
    EXPECT_EQ(m.tx, 50000);
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
}

TEST_F(DialogCommands, InsertTextRefusedLeavesNoStep) {
    SymbolDescription& s = Square();
    const auto before = Unselected(s);
    dialogs.insertText = [](InsertTextFields& f, const std::function<void()>&) {
        // The comma operator assigns both fields and then returns true, which is OK. A decimal
        // comma does not convert.
        return f.text = "L", f.xscale = "1,5", true;
    };
    ExecuteEditCommand("ActionInsertText", shell);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{Error("1,5")});
    // A text too large for the coordinates is refused by the text itself.
    dialogs.insertText = [](InsertTextFields& f, const std::function<void()>&) {
        // 1000000 µm is 1000000000 nm, which still converts and fits 32 bits, so the refusal has
        // to come from building the text.
        return f.text = "ABC", f.size = "1000000", true;
    };
    ExecuteEditCommand("ActionInsertText", shell);
    EXPECT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(Unselected(s), before);
    EXPECT_FALSE(s.UndoList().HasEntries());
}

}  // namespace
