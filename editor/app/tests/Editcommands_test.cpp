/*
 * Runs the editor's edit commands by action name against a fake shell and main window, and checks
 * the record words, selection, undo list, repaints and messages they leave. Most tests share one
 * course: build records in the main symbol, select some, clear the undo list, take a snapshot of
 * the words, run the command and compare. The undo list has to be cleared after the setup, because
 * the checks on it count just what the command itself records. Dialog answers are scripted before
 * the command runs, and a dialog with no answer counts as cancelled. Further tables cover the
 * enable rules, the array duplication and the move offsets, which are called directly as
 * functions.
 */
#include "app/Editcommands.h"

#include "common/tests/CpuClock.h"
#include "core/tests/EditFixtures.h"
#include "FakeEditShell.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedEditDialogs.h"
#include "core/Unitselection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class EditCommands : public EditTest {
protected:
    // Flags the top-level records and skips group members, so a group counts as one selected
    // object. UpdateSelection must follow the flags, since the selection count and box that the
    // commands read are refreshed there.
    void SelectAll(SymbolDescription& s) {
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            if (!HeaderHas(s.Header(r), DPMEMBER)) SetSelected(s, r);
        UpdateSelection(s);
    }
    // Adds r to the selection and leaves the flags of other records as they are. Called on a fresh
    // symbol it selects one record; called twice with different records it selects both, which the
    // repaint test at the end relies on.
    void SelectOnly(SymbolDescription& s, RecordIndex r) {
        SetSelected(s, r);
        UpdateSelection(s);
    }
    // Returns the kinds in buffer order. Members are left out, so a group of two rectangles gives
    // the single entry DPGROUP and not three entries.
    std::vector<int> Kinds(const SymbolDescription& s) {
        std::vector<int> kinds;
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            if (!HeaderHas(s.Header(r), DPMEMBER)) kinds.push_back(HeaderKind(s.Header(r)));
        return kinds;
    }
    // Takes a copy of the symbol's words with the selected flag cleared in each header. A
    // comparison of two such copies ignores which records are selected, but still notices a change
    // in any other bit or word. The record index doubles as the position of the header in the
    // copy.
    static std::vector<std::int32_t> Unselected(const SymbolDescription& s) {
        auto w = WordsOf(s);
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            w[std::size_t(r)] &= ~W(DPSELECTED);
        return w;
    }

    FakeMainWindow main;
    // Holds the address of the fixture's layout, which belongs to the base class and so is
    // constructed before the shell and destroyed after it.
    FakeShell shell{&layout};
    ScriptedEditDialogs dialogs;
    RecordingMessageBoxes boxes;
};

// ---- each command: what it leaves, and the one undo step that takes it back ----

struct CommandCase {
    const char* action;
    std::function<void(SymbolDescription&, Layout&)> build;   // records made and selected
    // May be null for a command that asks nothing; the test checks that before calling it.
    std::function<void(ScriptedEditDialogs&)> answer;                 // dialog answers
    std::vector<int> kinds;                                    // top-level kinds afterwards
    Box32 extent;                                             // the symbol's extent afterwards
    bool progress;                                             // the progress bar was shown
    // Needed where the command's rule wants a single call, as for ActionArrangeUncombine. The
    // builder must then add the call last.
    bool lastOnly = false;                                     // only the last record selected
};

// The squares overlap in 5000 to 10000 on both axes. Intersect therefore leaves that box, while
// Merge and XOR keep the full extent of 0 to 20000.
void TwoSquares(SymbolDescription& s, Layout&) {
    s.AddRectangle(0, 0, 10000, 10000, 1);
    s.AddRectangle(5000, 5000, 20000, 20000, 1);
}
void Square(SymbolDescription& s, Layout&) { s.AddRectangle(0, 0, 10000, 10000, 1); }
// The call is placed at x = 10000, so the cell's rectangles land at 10000 to 11000 and 13000 to
// 14000. Together with the square that gives the extent {0, 0, 14000, 10000} and three rectangles
// once the call is dissolved.
void SquareAndCall(SymbolDescription& s, Layout& layout) {
    SymbolDescription* cell = layout.NewSymbol(1, "cell");
    cell->AddRectangle(0, 0, 1000, 2000, 2);
    cell->AddRectangle(3000, 0, 4000, 2000, 2);
    s.AddRectangle(0, 0, 10000, 10000, 1);
    s.AddCall(1, 10000, 0);
}
// The first wire ends at (10000, 0) and the second starts at (10005, 5), so the ends are close but
// do not coincide. Joined into one wire of width 1000, the points reach x = 10005 and y = 8000,
// and half the width on each side gives {-500, -500, 10505, 8500}.
void TwoWires(SymbolDescription& s, Layout&) {
    const std::int32_t a[] = {0, 0, 10000, 0}, b[] = {10005, 5, 10005, 8000};
    s.AddWire(a, 2, 1000, 0, 1);
    s.AddWire(b, 2, 1000, 0, 1);
}

// Each entry gives the action, the setup, the dialog answer, the resulting kinds, the extent and
// whether progress shows. Invert with a border of 0 leaves the two corners of the 20000 box that
// the squares do not cover. With " 1 " the blanks are ignored and the border is 1000 units, so a
// square of 0 to 10000 gives a frame from -1000 to 11000. Centering moves the middle, (10000,
// 10000), to the origin.
const std::vector<CommandCase>& Cases() {
    static const std::vector<CommandCase> cases = {
        {"ActionEditDelete", TwoSquares, nullptr, {}, {0, 0, 100, 100}, false},   // an empty symbol's extent
        {"ActionEditMirrorV", TwoSquares, nullptr, {DPRECT, DPRECT}, {0, 0, 20000, 20000}, false},
        {"ActionEditMirrorH", TwoSquares, nullptr, {DPRECT, DPRECT}, {0, 0, 20000, 20000}, false},
        {"ActionMerge", TwoSquares, nullptr, {DPPOLY}, {0, 0, 20000, 20000}, true},
        {"ActionIntersect", TwoSquares, nullptr, {DPPOLY}, {5000, 5000, 10000, 10000}, true},
        {"ActionXOR", TwoSquares, nullptr, {DPPOLY, DPPOLY}, {0, 0, 20000, 20000}, true},
        {"ActionConvertPolygons", Square, nullptr, {DPPOLY}, {0, 0, 10000, 10000}, true},
        {"ActionInvert", TwoSquares, [](ScriptedEditDialogs& d) { d.AnswerInput("0"); },
         {DPPOLY, DPPOLY}, {0, 0, 20000, 20000}, true},
        {"ActionInvert", Square, [](ScriptedEditDialogs& d) { d.AnswerInput(" 1 "); },
         {DPPOLY}, {-1000, -1000, 11000, 11000}, true},
        {"ActionConnectWires", TwoWires, nullptr, {DPWIRE}, {-500, -500, 10505, 8500}, false},
        {"ActionArrangeCombine", TwoSquares, [](ScriptedEditDialogs& d) { d.AnswerNewSymbol(NewSymbolFields{}); },
         {DPSYMBOL}, {0, 0, 20000, 20000}, false},
        {"ActionArrangeUncombine", SquareAndCall, nullptr, {DPRECT, DPRECT, DPRECT}, {0, 0, 14000, 10000}, false,
         true},
        {"ActionArrangeUncombineall", SquareAndCall, nullptr, {DPRECT, DPRECT, DPRECT}, {0, 0, 14000, 10000}, false},
        {"ActionArrangeGroup", TwoSquares, nullptr, {DPGROUP}, {0, 0, 20000, 20000}, false},
        {"ActionCenterOrigin", TwoSquares, nullptr, {DPRECT, DPRECT}, {-10000, -10000, 10000, 10000}, false},
        {"ActionFlatten", SquareAndCall, nullptr, {DPRECT, DPRECT, DPRECT}, {0, 0, 14000, 10000}, true},
        {"ActionEditCut", TwoSquares, nullptr, {}, {0, 0, 100, 100}, false},
    };
    return cases;
}

class EachCommand : public EditCommands, public ::testing::WithParamInterface<CommandCase> {};

// Checks a command's result first and its undo afterwards, because the undo step puts the records
// back and would destroy the result.
TEST_P(EachCommand, LeavesItsRecordsAndOneUndoStep) {
    const CommandCase& c = GetParam();
    SymbolDescription& s = Main();
    c.build(s, layout);
    if (c.lastOnly) {
        // Walks the chain to its end, since a record's position depends on the lengths of the
        // records before it. The start value matters only as long as the symbol holds a single
        // record.
        RecordIndex last = s.FirstRecord();
        for (RecordIndex r = last; r != NoRecord; r = s.NextRecord(r)) last = r;
        SelectOnly(s, last);
    } else {
        SelectAll(s);
    }
    if (c.answer) c.answer(dialogs);
    // Drops whatever the setup recorded. Without this the single undo step below could not show
    // that the command left exactly one.
    s.UndoList().Clear();
    const auto before = Unselected(s);

    ExecuteEditCommand(c.action, shell);

    EXPECT_EQ(Kinds(s), c.kinds);
    // The extent is computed anew from the records, so the comparison does not depend on whether
    // the command refreshed it.
    s.ComputeExtent();
    EXPECT_EQ(s.GetExtent(), c.extent);
    // Counts how often the bar was shown, so a command that opens it twice fails as well. The next
    // check makes sure that it was hidden again.
    EXPECT_EQ(main.progressShown, c.progress ? 1 : 0);
    EXPECT_FALSE(main.progressVisible);
    EXPECT_GE(shell.repaints, 1);
    EXPECT_EQ(shell.cancels, 1);
    // The streamed text is evaluated only when the check fails, and then the list has at least one
    // entry, so front() is not reached on an empty list.
    EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
    // One step takes everything back.
    s.UndoList().UndoStep();
    // Compared without the selected flags, so the test makes no demand on the selection after an
    // undo. The words in use must then be 0; a command that recorded two steps would still hold
    // some here.
    EXPECT_EQ(Unselected(s), before);
    EXPECT_EQ(s.UndoList().WordsInUse(), 0);
}

// Adding 6 skips the word "Action" at the front of the name. The index keeps the test names
// distinct where an action occurs twice: the two Invert entries become Invert7 and Invert8.
INSTANTIATE_TEST_SUITE_P(Commands, EachCommand, ::testing::ValuesIn(Cases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.action + 6) + std::to_string(testInfo.index); });

// The selection box is 0 to 10000 on both axes, so its centre is at 5000. MirrorV turns y 0 to
// 4000 into 6000 to 10000 for the first rectangle. It also takes the second to y 0 to 2000, and
// MirrorH then moves that one from x 0 to 2000 to x 8000 to 10000. Mirroring each record about its
// own centre would leave both in place.
TEST_F(EditCommands, MirrorVerticalTurnsAboutTheSelectionCentre) {
    SymbolDescription& s = Main();
    s.AddRectangle(0, 0, 10000, 4000, 1);
    s.AddRectangle(0, 8000, 2000, 10000, 1);
    SelectAll(s);
    ExecuteEditCommand("ActionEditMirrorV", shell);
    Box32 e;
    ASSERT_TRUE(s.RecordExtent(0, e));
    EXPECT_EQ(e, (Box32{0, 6000, 10000, 10000}));
    ExecuteEditCommand("ActionEditMirrorH", shell);
    ASSERT_TRUE(s.RecordExtent(s.NextRecord(0), e));
    EXPECT_EQ(e, (Box32{8000, 0, 10000, 2000}));
}

// The copy must leave the source's undo list empty, because the source does not change. The paste
// does change its target and must come back in one step there.
TEST_F(EditCommands, CopyFillsTheClipboardWithoutAnUndoStepAndPasteBringsItBack) {
    SymbolDescription& s = Main();
    s.AddRectangle(1000, 2000, 3000, 5000, 3);
    SelectAll(s);
    s.UndoList().Clear();
    ExecuteEditCommand("ActionEditCopy", shell);
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_EQ(shell.offers, 1);
    SymbolDescription& clip = *shell.clipboard.MainSymbol();
    EXPECT_EQ(Kinds(clip), std::vector<int>{DPRECT});
    EXPECT_EQ(clip.selection.selectedCount, 1);
    // The clipboard's view is the box of the copied rectangle: left edge 1000, upper edge 5000,
    // width 3000 - 1000 and height 5000 - 2000.
    EXPECT_EQ(shell.clipboard.viewX0, 1000);
    EXPECT_EQ(shell.clipboard.viewY1, 5000);
    EXPECT_EQ(shell.clipboard.viewWidth, 2000u);
    EXPECT_EQ(shell.clipboard.viewHeight, 3000u);

    // Into another layout: the old selection goes, the pasted record is selected.
    Layout other;
    // Gives the second layout the layer number that both its own rectangle and the pasted one use.
    other.NewLayer(3, std::nullopt, -1, 0, 0);
    SymbolDescription& o = *other.MainSymbol();
    o.AddRectangle(0, 0, 10, 10, 3);
    SelectAll(o);
    o.UndoList().Clear();
    const auto before = Unselected(o);
    // A second shell that works on the other layout but shares the first shell's clipboard, as two
    // windows of one program would.
    FakeShell second(&other, &shell.clipboard);
    ExecuteEditCommand("ActionEditPaste", second);
    EXPECT_EQ(Kinds(o), (std::vector<int>{DPRECT, DPRECT}));
    EXPECT_EQ(o.selection.selectedCount, 1);
    // Record 0 is the rectangle that was there before. It was selected, so this shows that the
    // paste cleared the old selection and did not add to it.
    EXPECT_FALSE(o.IsSelected(0));
    o.UndoList().UndoStep();
    EXPECT_EQ(Unselected(o), before);
    EXPECT_EQ(o.UndoList().WordsInUse(), 0);
}

TEST_F(EditCommands, CombineCancelledLeavesNoUndoStep) {
    SymbolDescription& s = Main();
    TwoSquares(s, layout);
    SelectAll(s);
    s.UndoList().Clear();
    ExecuteEditCommand("ActionArrangeCombine", shell);   // no answer: cancelled
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_EQ(Kinds(s), (std::vector<int>{DPRECT, DPRECT}));
}

TEST_F(EditCommands, CombineShowsTheNewSymbolInTheTree) {
    SymbolDescription& s = Main();
    TwoSquares(s, layout);
    SelectAll(s);
    dialogs.AnswerNewSymbol(NewSymbolFields{});
    ExecuteEditCommand("ActionArrangeCombine", shell);
    // The null check comes first because the comparison below would also pass if no symbol had
    // been added and the lookup found none.
    ASSERT_NE(shell.lastAdded, nullptr);
    EXPECT_EQ(shell.lastAdded, layout.SymbolByName("Symbol 1"));
}

// ---- Invert reads its text before anything shows or changes ----

struct BadBorder {
    const char* text;
};
class InvertRefuses : public EditCommands, public ::testing::WithParamInterface<BadBorder> {};

// Compares the complete words, selected flags included, since a refused command must not touch the
// selection either.
TEST_P(InvertRefuses, WithTheConversionErrorAndNoProgress) {
    SymbolDescription& s = Main();
    Square(s, layout);
    SelectAll(s);
    s.UndoList().Clear();
    const auto before = WordsOf(s);
    dialogs.AnswerInput(GetParam().text);
    ExecuteEditCommand("ActionInvert", shell);
    // The message quotes the text as it was typed, also for a number that converts but is too
    // large. An empty text gives two quotes with nothing between them.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{std::string("'") + GetParam().text +
                                                      "' is not a valid floating point value"});
    EXPECT_EQ(main.progressShown, 0);
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_EQ(WordsOf(s), before);
}

// The text 2147480 gives a border of 2147480000, which fits int32. The far edge of the square
// would move from 10000 to 2147490000, though, past the limit of 2147483647, so the border alone
// is not enough to check. 1e400 exceeds the range of a double, and nan has to be refused although
// common number parsers accept it.
INSTANTIATE_TEST_SUITE_P(Texts, InvertRefuses, ::testing::Values(
    BadBorder{"abc"}, BadBorder{"1,5"}, BadBorder{""}, BadBorder{"1e400"}, BadBorder{"nan"},
    BadBorder{"2147483.6"},    // the border itself leaves int32
    BadBorder{"2147480"},      // the rectangle around the selection would
    BadBorder{"-2147490"}));

TEST_F(EditCommands, InvertCancelledDoesNothing) {
    SymbolDescription& s = Main();
    Square(s, layout);
    SelectAll(s);
    s.UndoList().Clear();
    ExecuteEditCommand("ActionInvert", shell);   // no answer: cancelled
    EXPECT_EQ(main.progressShown, 0);
    EXPECT_FALSE(s.UndoList().HasEntries());
}

// ---- a command whose rule does not hold now does nothing ----

struct RefusedCase {
    const char* action;
    int selected;   // how many of the two squares are selected
    int mode;
};
class RefusedCommand : public EditCommands, public ::testing::WithParamInterface<RefusedCase> {};

// Expects no repaint as well as unchanged words, so the rule has to be checked before the command
// does any work.
TEST_P(RefusedCommand, ChangesNothing) {
    const RefusedCase& c = GetParam();
    SymbolDescription& s = Main();
    TwoSquares(s, layout);
    // The first record sits at index 0 and the second is reached from it. A count of 0 leaves both
    // squares unselected.
    if (c.selected >= 1) SetSelected(s, 0);
    if (c.selected >= 2) SetSelected(s, s.NextRecord(0));
    UpdateSelection(s);
    main.EditMode = c.mode;
    s.UndoList().Clear();
    const auto before = WordsOf(s);
    ExecuteEditCommand(c.action, shell);
    EXPECT_EQ(WordsOf(s), before);
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_EQ(shell.repaints, 0);
}

// Group appears twice to separate its two conditions: with one square the count is too small, and
// with two squares in mode 2 the mode is wrong. Uncombine has one selected object, but it is a
// rectangle and neither a call nor a group. Paste meets a clipboard that nothing has been copied
// to.
INSTANTIATE_TEST_SUITE_P(Rules, RefusedCommand, ::testing::Values(
    RefusedCase{"ActionEditDelete", 0, 1}, RefusedCase{"ActionMerge", 1, 1},
    RefusedCase{"ActionArrangeGroup", 1, 1}, RefusedCase{"ActionArrangeGroup", 2, 2},
    RefusedCase{"ActionEditMirrorV", 2, 4}, RefusedCase{"ActionArrangeUncombine", 1, 1},
    RefusedCase{"ActionEditPaste", 0, 1}, RefusedCase{"ActionConvertPolygons", 0, 1}));

TEST_F(EditCommands, NothingHappensWithoutAnActiveLayout) {
    FakeShell none(nullptr);
    ExecuteEditCommand("ActionEditDelete", none);
    EXPECT_EQ(none.repaints, 0);
}

// The main symbol holds a call that could be flattened, but the cell is made the current symbol.
// Both commands must then do nothing, and the cell's words show that they did not work on the
// current symbol instead.
TEST_F(EditCommands, FlattenWorksOnTheMainSymbolOnly) {
    SquareAndCall(Main(), layout);
    layout.currentSymbolId = 1;
    SymbolDescription& cell = *layout.CurrentSymbol();
    const auto before = WordsOf(cell);
    ExecuteEditCommand("ActionFlatten", shell);
    ExecuteEditCommand("ActionCenterOrigin", shell);
    EXPECT_EQ(WordsOf(cell), before);
    EXPECT_EQ(main.progressShown, 0);
}

// ---- the enable rules ----

struct RuleCase {
    EnableRule rule;
    CommandState state;
    bool holds;
};
// Sets the window and the current symbol but not mainSymbolCurrent, which is why State(0) fails
// the rule MainSymbolCurrent and passes CurrentSymbol.
CommandState State(int count, int kind = DPRECT, int mode = 1) {
    CommandState s;
    s.activeWindow = s.currentSymbol = true;
    s.selectedCount = count, s.currentKind = kind, s.mode = mode;
    return s;
}
// Sets just the window, the mode and the clipboard flag. Paste holds on these alone, so it needs
// no selection in the target.
CommandState Clip(bool selected, int mode = 1, bool window = true) {
    CommandState s;
    s.activeWindow = window, s.mode = mode, s.clipboardSelected = selected;
    return s;
}

class Rules : public ::testing::TestWithParam<RuleCase> {};
TEST_P(Rules, Hold) { EXPECT_EQ(RuleHolds(GetParam().rule, GetParam().state), GetParam().holds); }

using R = EnableRule;
// Selected1 and Selected2 ignore the mode, while their Mode1 forms also demand mode 1. Properties
// refuses a single group but accepts two selected objects even when the current kind is a group,
// so the kind counts only for a selection of one.
INSTANTIATE_TEST_SUITE_P(Table, Rules, ::testing::Values(
    RuleCase{R::Selected1, State(0), false}, RuleCase{R::Selected1, State(1, DPRECT, 4), true},
    RuleCase{R::Selected2, State(1), false}, RuleCase{R::Selected2, State(2, DPRECT, 5), true},
    RuleCase{R::Mode1Selected1, State(1, DPRECT, 2), false}, RuleCase{R::Mode1Selected1, State(1), true},
    RuleCase{R::Mode1Selected2, State(1), false}, RuleCase{R::Mode1Selected2, State(3), true},
    RuleCase{R::Properties, State(1, DPGROUP), false}, RuleCase{R::Properties, State(1, DPWIRE), true},
    RuleCase{R::Properties, State(2, DPGROUP), true}, RuleCase{R::Properties, State(0), false},
    RuleCase{R::OneCallOrGroup, State(1, DPSYMBOL), true}, RuleCase{R::OneCallOrGroup, State(1, DPGROUP), true},
    RuleCase{R::OneCallOrGroup, State(1, DPPOLY), false}, RuleCase{R::OneCallOrGroup, State(2, DPSYMBOL), false},
    RuleCase{R::OneCall, State(1, DPGROUP), false}, RuleCase{R::OneCall, State(1, DPSYMBOL), true},
    RuleCase{R::Paste, Clip(true), true}, RuleCase{R::Paste, Clip(false), false},
    RuleCase{R::Paste, Clip(true, 4), false}, RuleCase{R::Paste, Clip(true, 1, false), false},
    RuleCase{R::MainSymbolCurrent, State(0), false},
    RuleCase{R::CurrentSymbol, State(0), true}, RuleCase{R::CurrentSymbol, CommandState{}, false},
    RuleCase{R::ActiveWindow, CommandState{}, false}, RuleCase{R::Mode6, State(0, 0, 6), true},
    RuleCase{R::Mode9, State(0, 0, 6), false}));

TEST_F(EditCommands, StateReadsTheActiveLayout) {
    SymbolDescription& s = Main();
    SquareAndCall(s, layout);
    SelectOnly(s, s.NextRecord(s.FirstRecord()));
    CommandState st = LayoutCommandState(shell, 1);
    EXPECT_TRUE(st.activeWindow && st.currentSymbol && st.mainSymbolCurrent);
    EXPECT_EQ(st.selectedCount, 1);
    EXPECT_EQ(st.currentKind, DPSYMBOL);
    EXPECT_FALSE(st.clipboardSelected);
    // Copy leaves the copied record selected in the clipboard, and this is what turns
    // clipboardSelected on.
    ExecuteEditCommand("ActionEditCopy", shell);
    EXPECT_TRUE(LayoutCommandState(shell, 1).clipboardSelected);
    FakeShell none(nullptr);
    EXPECT_FALSE(LayoutCommandState(none, 1).activeWindow);
}

}  // namespace

namespace {

// ---- Duplicate's array ----

TEST_F(EditCommands, DuplicateArrayMakesRowsTimesColumnsWithTheLastSelected) {
    SymbolDescription& s = Main();
    s.AddRectangle(0, 0, 1000, 1000, 1);
    SelectAll(s);
    s.UndoList().Clear();
    const auto before = Unselected(s);
    // Three rows 10000 apart in y and two columns 20000 apart in x. The original counts as one of
    // the six, so five copies are added.
    ASSERT_TRUE(DuplicateArray(s, 3, 2, 10000, 20000));
    std::vector<std::pair<std::int32_t, std::int32_t>> corners;
    RecordIndex selected = NoRecord;
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
        Box32 e;
        ASSERT_TRUE(s.RecordExtent(r, e));
        corners.emplace_back(e.x0, e.y0);
        if (s.IsSelected(r)) selected = r;
    }
    // Sorted so that the test does not depend on the order in which the copies are made.
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                           {0, 0}, {0, 10000}, {0, 20000}, {20000, 0}, {20000, 10000}, {20000, 20000}}));
    EXPECT_EQ(s.selection.selectedCount, 1);
    Box32 e;
    ASSERT_TRUE(s.RecordExtent(selected, e));
    // The last copy lies one column step and two row steps from the original: x = 20000 and y = 2
    // * 10000.
    EXPECT_EQ(e, (Box32{20000, 20000, 21000, 21000}));
    EXPECT_EQ(main.progressShown, 1);
    EXPECT_FALSE(main.progressVisible);
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
    EXPECT_EQ(s.UndoList().WordsInUse(), 0);
}

// Each copy of the array went through a whole-buffer walk (count, duplicate, move, selection
// refresh), so sixteen times the copies took some two hundred times as long.
TEST_F(EditCommands, ALargeArrayTakesTimeInProportionToItsCopies) {
    // Builds the same start state for each run in the one symbol, so a measurement does not
    // inherit the records of the run before. The clock covers DuplicateArray alone; the setup, the
    // checks and the undo lie outside it.
    const auto seconds = [&](int side) {
        SymbolDescription& s = Main();
        s.ClearContents();
        s.UndoList().SetRecording(true);
        s.AddRectangle(0, 0, 1000, 1000, 1);
        SelectAll(s);
        s.UndoList().Clear();
        const double t0 = CpuSeconds();
        EXPECT_TRUE(DuplicateArray(s, side, side, 2000, 3000));
        const double t1 = CpuSeconds();
        EXPECT_EQ(s.RecordCount(), side * side);
        EXPECT_EQ(s.selection.selectedCount, 1);
        // The selection box must be that of the last copy. For a side of 30 the left edge is 3000
        // * 29 = 87000 and the upper edge 2000 * 29 + 1000 = 59000.
        EXPECT_EQ(s.selection.selX0, 3000 * (side - 1));
        EXPECT_EQ(s.selection.selY1, 2000 * (side - 1) + 1000);
        s.UndoList().UndoStep();
        EXPECT_EQ(s.RecordCount(), 1);
        return t1 - t0;
    };
    // The copies grow from 900 to 14400, a factor of 16. The bound of 32 leaves room for noise but
    // fails quadratic growth, which would be about 256 times, and the added 0.05 s covers small
    // times near the clock's resolution. The condition passed here and the assertion below state
    // the same bound and must be changed together.
    const auto [small, large] = SmallAndLarge([&] { return seconds(30); }, [&] { return seconds(120); },
                                              [](double s, double l) { return l < 32 * s + 0.05; });
    EXPECT_LT(large, 32 * small + 0.05) << small << " s, then " << large << " s";
}

struct ArrayCase {
    int rows, columns;
    // 64 bits wide, so that a case can hold a spacing that does not fit a coordinate.
    std::int64_t rowSpacing, columnSpacing;
    bool refusedWithMessage;
};
class DuplicateRefused : public EditCommands, public ::testing::WithParamInterface<ArrayCase> {};

TEST_P(DuplicateRefused, ChangesNothing) {
    const ArrayCase& c = GetParam();
    SymbolDescription& s = Main();
    s.AddRectangle(-1000, -1000, 1000, 1000, 1);
    SelectAll(s);
    s.UndoList().Clear();
    const auto before = WordsOf(s);
    EXPECT_FALSE(DuplicateArray(s, c.rows, c.columns, c.rowSpacing, c.columnSpacing));
    EXPECT_EQ(WordsOf(s), before);
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_EQ(main.progressShown, 0);
    EXPECT_EQ(boxes.texts().size(), c.refusedWithMessage ? 1u : 0u);
}

// Counts that give nothing to duplicate are refused silently; arrays that leave the coordinate
// range are refused with a message. In the last case the span is 69999 * 40000 = 2799960000.
// Computed in 32 bits it would wrap to -1495007296, which looks like a valid coordinate, so the
// range check has to use 64 bits.
INSTANTIATE_TEST_SUITE_P(Arrays, DuplicateRefused, ::testing::Values(
    ArrayCase{1, 1, 10, 10, false}, ArrayCase{0, 3, 10, 10, false}, ArrayCase{3, -1, 10, 10, false},
    // 3 columns of 1.1e9 nm: the last starts at 2.2e9, past int32.
    ArrayCase{1, 3, 0, 1100000000, true},
    ArrayCase{3, 1, -1100000000, 0, true},
    ArrayCase{1, 2, 0, 3000000000LL, true},               // the step itself leaves int32
    ArrayCase{2, 70000, 10, 40000, true}));              // 64-bit span, 2.8e9

}  // namespace

namespace {

// ---- Transform's Move page ----

struct MoveCase {
    const char* x;
    const char* y;
    bool relative, centre;
    // Empty when the move is refused.
    std::optional<std::pair<std::int32_t, std::int32_t>> offset;
    const char* message;   // shown when refused
};
class MoveOffsets : public ::testing::TestWithParam<MoveCase> {};

// The selection's lower-left corner is (1000, 2000) and its centre (2000, 4000). An absolute move
// subtracts one of these from the target, so x = 10 gives 10000 - 1000 = 9000, or -2000 for the
// centre going to 0. A relative move takes the typed values as they are.
TEST_P(MoveOffsets, AreWholeNanometresInsideTheCoordinateRange) {
    const MoveCase& c = GetParam();
    RecordingMessageBoxes boxes;
    const Box32 selection{1000, 2000, 3000, 6000};
    EXPECT_EQ(MoveOffset(c.x, c.y, c.relative, c.centre, selection), c.offset);
    EXPECT_EQ(boxes.texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
}

const char* const OutOfRange = "The moved objects would lie outside the coordinate range.";
// The limit is tested on both sides: -2147482.648 gives -2147482648 - 1000 = -2147483648, the
// lowest int32, and one nanometre less is refused. That value is written as -2147483647 - 1
// because 2147483648 does not fit an int. 1e300 is a valid number out of range, whereas inf is
// refused as text, hence the different messages.
INSTANTIATE_TEST_SUITE_P(Cases, MoveOffsets, ::testing::Values(
    MoveCase{"1.0006", "-1.0006", true, false, std::pair{1000, -1000}, nullptr},   // cut toward zero
    MoveCase{"10", "20", false, false, std::pair{9000, 18000}, nullptr},          // lower-left to (10, 20) µm
    MoveCase{"0", "0", false, true, std::pair{-2000, -4000}, nullptr},           // centre to the origin
    MoveCase{"2147483.646", "0", true, false, std::nullopt, OutOfRange},         // x1 + dx leaves int32
    // The smallest offset there is: the lower-left corner to -2147482.648 µm.
    MoveCase{"-2147482.648", "0", false, false, std::pair{std::int32_t(-2147483647 - 1), -2000}, nullptr},
    MoveCase{"-2147482.649", "0", false, false, std::nullopt, OutOfRange},
    MoveCase{"1e300", "0", true, false, std::nullopt, OutOfRange},
    MoveCase{"inf", "0", true, false, std::nullopt, "'inf' is not a valid floating point value"},
    MoveCase{"0", "1,5", true, false, std::nullopt, "'1,5' is not a valid floating point value"}));

}  // namespace

// Delete, Cut, the two mirrors and Connect wires change only what was selected: they repaint
// the selection's box (before and after), not the whole view; the others repaint it all.
TEST_F(EditCommands, CommandsOnTheSelectionRepaintOnlyItsArea) {
    struct Case {
        const char* action;
        bool partial;
    };
    const Case cases[] = {{"ActionEditDelete", true},    {"ActionEditCut", true},
                          {"ActionEditMirrorV", true},   {"ActionEditMirrorH", true},
                          {"ActionConnectWires", true},  {"ActionArrangeGroup", false}};
    for (const Case& c : cases) {
        // A new layout and shell for each command, since the commands change the records and the
        // shell collects its repaint areas.
        Layout l;
        FakeShell here{&l};
        SymbolDescription& s = *l.MainSymbol();
        s.AddRectangle(0, 0, 10000, 10000, 1);
        s.AddRectangle(5000, 2000, 30000, 4000, 1);
        // Stays unselected and far away, so an area that covered the whole drawing would differ
        // clearly from the selection's box.
        s.AddRectangle(500000, 500000, 600000, 600000, 1);
        SelectOnly(s, s.FirstRecord());
        SelectOnly(s, s.NextRecord(s.FirstRecord()));
        ExecuteEditCommand(c.action, here);
        EXPECT_GE(here.repaints, 1) << c.action;
        // The two selected rectangles together span {0, 0, 30000, 10000}. The mirrors turn them
        // about the centre of that box, so it is the same before and after and one area is enough.
        // A command that repaints the whole view reports no area.
        if (c.partial)
            EXPECT_EQ(here.areas, (std::vector<std::array<std::int64_t, 4>>{{0, 0, 30000, 10000}})) << c.action;
        else
            EXPECT_TRUE(here.areas.empty()) << c.action;
    }
}
