/*
 * Tests the commands that restructure a symbol's records: combining a selection into a new symbol,
 * expanding calls back into objects, and grouping and ungrouping. A typical test adds records to
 * the main symbol, sets their selection flags, calls UpdateSelection, runs one command, and then
 * checks record words, flags and selection counts. Undo tests push a step mark before the command
 * and compare the words after UndoStep. Records lie one after another in a single word array and a
 * RecordIndex is an offset into it, so removing a record shifts the indices of those behind it.
 * Dialog and message box answers are scripted, and must be queued before the command that asks for
 * them.
 */
#include "core/Arrangeobjects.h"
#include "common/tests/CpuClock.h"

#include "EditFixtures.h"
#include "core/Editobjects.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedEditDialogs.h"
#include "core/Unitselection.h"

namespace {

// The two scripted services are members, so they exist for the whole of a test and start without
// queued answers in the next one.
class Arrange : public EditTest {
protected:
    // Members are skipped because their group or text header stands for them in the selection.
    // UpdateSelection has to follow, since the tests read totals such as selectedCount after
    // setting flags directly.
    void SelectAll(SymbolDescription& s) {
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            if (!HeaderHas(s.Header(r), DPMEMBER)) SetSelected(s, r);
        UpdateSelection(s);
    }
    // Counts members as well as top-level records, so a group nested inside another group is
    // included.
    int CountKind(const SymbolDescription& s, int kind) {
        int n = 0;
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) n += HeaderKind(s.Header(r)) == kind;
        return n;
    }
    // Returns a copy of the words with the selection bit cleared in the record headers. Undo
    // comparisons use it so that a difference in selection alone does not count as a difference in
    // the drawing; the symbol itself is not changed.
    std::vector<std::int32_t> Unselected(const SymbolDescription& s) {
        auto w = WordsOf(s);
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            w[std::size_t(r)] &= ~W(DPSELECTED);
        return w;
    }
    ScriptedEditDialogs dialogs;
    RecordingMessageBoxes boxes;
};

TEST_F(Arrange, CombineProposesTheLowerLeftCornerAndKeepsTheDrawing) {
    SymbolDescription& s = Main();
    s.AddRectangle(1000, 2000, 3000, 4000, 1);
    // The circle spans 2000 to 3000 by 2500 to 3500, inside the rectangle, so the rectangle alone
    // fixes the corner at (1000, 2000).
    s.AddCircle(2500, 3000, 500, 2);
    SelectAll(s);
    dialogs.AnswerNewSymbol(NewSymbolFields{});
    SymbolDescription* made = Combine(s);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(dialogs.newSymbolShown().size(), 1u);
    EXPECT_EQ(dialogs.newSymbolShown()[0].name, "Symbol 1");
    // The dialog shows coordinates divided by 1000: 1000 appears as 1 and 2000 as 2.
    EXPECT_EQ(dialogs.newSymbolShown()[0].xorg, "1");
    EXPECT_EQ(dialogs.newSymbolShown()[0].yorg, "2");
    EXPECT_EQ(made->Name(), "Symbol 1");
    // The contents are moved so that the chosen origin becomes (0, 0). The call left in the main
    // symbol carries the opposite shift, (1000, 2000), which keeps the drawing in place.
    EXPECT_EQ(made->RecordWords(0)[1], 0);
    EXPECT_EQ(made->RecordWords(0)[2], 0);
    EXPECT_FALSE(made->IsSelected(0));
    ASSERT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(HeaderKind(s.Header(0)), DPSYMBOL);
    const TransformMatrix m = ReadMatrix(s.RecordWords(0) + CallMatrixWord);
    EXPECT_EQ(m, TransformMatrix::Translation(1000, 2000));
    EXPECT_TRUE(s.IsSelected(0));
    EXPECT_EQ(s.selection.selectedCount, 1);
    EXPECT_TRUE(made->UndoList().Recording());
    // Uncombining gives the drawing back.
    Uncombine(s);
    EXPECT_EQ(CountKind(s, DPSYMBOL), 0);
    EXPECT_EQ(s.RecordWords(0)[1], 1000);
    EXPECT_EQ(s.RecordWords(0)[2], 2000);
}

TEST_F(Arrange, CombineCancelledOrBadOriginChangesNothing) {
    SymbolDescription& s = Main();
    s.AddRectangle(0, 0, 10, 10, 1);
    SelectAll(s);
    const auto before = WordsOf(s);
    EXPECT_EQ(Combine(s), nullptr);   // no answer: cancelled
    // A decimal comma is rejected. The origin must be parsed before anything is created or
    // removed, which is why no symbol X exists afterwards.
    dialogs.AnswerNewSymbol(NewSymbolFields{"X", "1,5", "0"});
    EXPECT_EQ(Combine(s), nullptr);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'1,5' is not a valid floating point value"});
    EXPECT_EQ(WordsOf(s), before);
    EXPECT_EQ(layout.SymbolByName("X"), nullptr);
}

TEST_F(Arrange, CombineReplacesAnUnrelatedSymbolKeepingItsId) {
    SymbolDescription* old = layout.NewSymbol(5, "Pad");
    old->AddRectangle(0, 0, 1, 1, 1);
    SymbolDescription* user = layout.NewSymbol(6, "User");
    // This call refers to the symbol by id 5, so it reaches the new contents only if the
    // replacement keeps that id.
    user->AddCall(5, 100, 0);
    SymbolDescription& s = Main();
    s.AddCircle(0, 0, 50, 1);
    SelectAll(s);
    dialogs.AnswerNewSymbol(NewSymbolFields{"Pad", "", ""});
    boxes.Answer(MsgAnswer::Yes);
    SymbolDescription* made = Combine(s);
    ASSERT_EQ(made, old);
    EXPECT_EQ(made->Id(), 5);
    ASSERT_EQ(made->RecordCount(), 1);
    EXPECT_EQ(HeaderKind(made->Header(0)), DPCIRCLE);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Symbol already exists! Do you want to replace the existing definition?"});
    // The circle's lower left corner (-50, -50) becomes the origin, so the new symbol spans 0 to
    // 100 both ways, and the call at (100, 0) gives 100, 0, 200, 100. An extent remembered from
    // the old 1 by 1 rectangle would fail here.
    EXPECT_EQ(user->GetExtent(), (Box32{100, 0, 200, 100}));
}

TEST_F(Arrange, CombineNeverOffersToReplaceASymbolTheSelectionCalls) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 10, 10, 1);
    SymbolDescription& s = Main();
    s.AddCall(1, 0, 0);
    SelectAll(s);
    // Replacing A with a selection that calls A would make the symbol call itself. The command
    // therefore asks for another name instead of showing the replace question.
    dialogs.AnswerNewSymbol(NewSymbolFields{"A", "", ""});
    dialogs.AnswerInput("B");
    SymbolDescription* made = Combine(s);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "B");
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(dialogs.inputsShown().size(), 1u);
    EXPECT_EQ(dialogs.inputsShown()[0].caption, "Symbol exists!");
    EXPECT_EQ(dialogs.inputsShown()[0].prompt, "Input new symbol name:");
}

TEST_F(Arrange, UncombineRotatedCallRotatesThenMoves) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 100, 50, 1);
    SymbolDescription& s = Main();
    // The matrix maps (x, y) to (5000 - y, x), a quarter turn followed by a move.
    s.AddCallTransformed(1, TransformMatrix{0, 1, -1, 0, 5000, 0});
    SelectAll(s);
    Uncombine(s);
    ASSERT_EQ(s.RecordCount(), 1);
    const auto r = Rec(0);
    // A rectangle record holds only two corners and no angle, so the turned shape comes back as a
    // box. Its centre (50, 25) maps to (5000 - 25, 50) = (4975, 50), and the angle is in
    // thousandths of a degree.
    EXPECT_EQ(HeaderKind(r[0]), DPBOX);
    EXPECT_EQ(r[1], 4975);
    EXPECT_EQ(r[2], 50);
    EXPECT_EQ(r[5], 90000);
    EXPECT_TRUE(s.IsSelected(0));
}

TEST_F(Arrange, UncombineKeepsTextsWholeAndMirrors) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    AddText(*a, 0, 0, 2);
    SymbolDescription& s = Main();
    s.AddCallTransformed(1, TransformMatrix{1, 0, 0, -1, 0, 0});
    SelectAll(s);
    Uncombine(s);
    ASSERT_EQ(s.RecordCount(), 3);
    EXPECT_TRUE(s.IsSelected(0));
    // Only the text header carries the selection; its glyph records stay members and unselected,
    // so the text counts as one object.
    EXPECT_FALSE(s.IsSelected(s.NextRecord(0)));
    EXPECT_TRUE(HeaderHas(s.Header(s.NextRecord(0)), DPMEMBER));
    EXPECT_EQ(Rec(s.NextRecord(0))[10], -10);   // glyph point (10, 10) mirrored
    EXPECT_EQ(s.selection.selectedCount, 1);
}

TEST_F(Arrange, UncombineOfAMissingSymbolChangesNothing) {
    SymbolDescription& s = Main();
    s.AddCall(9, 0, 0);
    SelectAll(s);
    const auto before = WordsOf(s);
    Uncombine(s);
    EXPECT_EQ(WordsOf(s), before);
}

TEST_F(Arrange, GroupCountsMembersOfAllLevelsAndUngroupUndoesExactly) {
    SymbolDescription& s = Main();
    s.AddRectangle(0, 0, 10, 10, 1);
    AddText(s, 100, 100, 4);
    s.AddCircle(500, 500, 10, 2);
    SelectAll(s);
    const auto before = Unselected(s);
    const RecordIndex g = Group(s);
    ASSERT_NE(g, NoRecord);
    // Word 3 counts all records below the group: rectangle 1, text header with four glyphs 5,
    // circle 1, together 7. Word 4 counts only the direct objects, 3.
    EXPECT_EQ(Rec(g)[3], 7);
    EXPECT_EQ(Rec(g)[4], 3);
    EXPECT_EQ(Rec(g)[1], 0);
    EXPECT_EQ(s.RecordCount(), 8);
    EXPECT_EQ(s.selection.selectedCount, 1);
    // Ungroup as one user step, then undo: the group is back word for word.
    const auto grouped = Unselected(s);
    s.UndoList().PushStepMark();
    Ungroup(s);
    EXPECT_EQ(s.selection.selectedCount, 3);
    EXPECT_EQ(CountKind(s, DPGROUP), 0);
    EXPECT_EQ(CountKind(s, 0), 0);
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), grouped);
    (void)before;
}

TEST_F(Arrange, UngroupFreesOnlyTheOuterLevel) {
    SymbolDescription& s = Main();
    s.AddRectangle(0, 0, 10, 10, 1);
    s.AddRectangle(20, 0, 30, 10, 1);
    SelectAll(s);
    Group(s);
    s.AddCircle(100, 100, 5, 1);
    SelectAll(s);
    const RecordIndex outer = Group(s);
    // The inner group's header counts too: one header, two rectangles and the circle make 4.
    EXPECT_EQ(Rec(outer)[3], 4);
    Ungroup(s);
    EXPECT_EQ(CountKind(s, DPGROUP), 1);
    const RecordIndex inner = s.FirstSelected();
    ASSERT_NE(inner, NoRecord);
    // The freed objects are the inner group and the circle. The two rectangles still belong to the
    // inner group and are not counted.
    EXPECT_EQ(s.selection.selectedCount, 2);
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
        if (HeaderKind(s.Header(r)) == DPGROUP) {
            EXPECT_TRUE(s.IsSelected(r));
        }
    }
}

TEST_F(Arrange, UncombineAllLeavesOnlyPlainObjectsSelected) {
    SymbolDescription* c = layout.NewSymbol(2, "C");
    c->AddRectangle(0, 0, 10, 10, 1);
    SymbolDescription* b = layout.NewSymbol(1, "B");
    b->AddCall(2, 100, 0);
    b->AddCircle(0, 0, 5, 1);
    SymbolDescription& s = Main();
    s.AddCall(1, 0, 0);
    s.AddCall(1, 1000, 0);
    // The ring shows that expansion is limited to the selection.
    s.AddRing(0, 0, 50, 5, 1);   // not selected: stays alone
    SetSelected(s, 0);
    SetSelected(s, s.NextRecord(0));
    UpdateSelection(s);
    UncombineAll(s);
    EXPECT_EQ(CountKind(s, DPSYMBOL), 0);
    // Each call of B yields a circle and a call of C, which must be expanded in turn to give its
    // rectangle. Two calls therefore end as two rectangles and two circles.
    EXPECT_EQ(CountKind(s, DPRECT), 2);
    EXPECT_EQ(CountKind(s, DPCIRCLE), 2);
    EXPECT_EQ(s.selection.selectedCount, 4);
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
        // No mark flag may remain in the headers once the command is done.
        EXPECT_FALSE(HeaderHas(s.Header(r), DPMARK));
        EXPECT_EQ(s.IsSelected(r), HeaderKind(s.Header(r)) != DPRING);
    }
}

TEST_F(Arrange, UncombineAllEndsAtACallOfAMissingSymbol) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 10, 10, 1);
    SymbolDescription& s = Main();
    // The unresolvable call comes first, so the command must pass over it, still expand the one
    // behind it, and end although a call remains.
    s.AddCall(77, 0, 0);
    s.AddCall(1, 0, 0);
    SelectAll(s);
    UncombineAll(s);
    EXPECT_EQ(CountKind(s, DPSYMBOL), 1);   // the missing one stays
    EXPECT_EQ(CountKind(s, DPRECT), 1);
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        EXPECT_FALSE(HeaderHas(s.Header(r), DPMARK));
}

TEST_F(Arrange, UndoRestoresEveryRestructuring) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 10, 10, 1);
    AddText(*a, 50, 50, 2);
    SymbolDescription& s = Main();
    s.AddCallTransformed(1, TransformMatrix{0, 2, -2, 0, 300, 400});
    s.AddRectangle(0, 0, 5, 5, 2);
    // The group is built by hand: the header announces two members and two objects, and the next
    // two records are flagged as members.
    const RecordIndex g = s.AddGroupRecord(7, 7, 2, 2);
    SetMember(s, s.AddCircle(7, 7, 3, 1));
    SetMember(s, s.AddCall(1, 0, 0));
    (void)g;
    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type. Each round starts from the state the previous undo restored, so a faulty undo
    // would also disturb the rounds after it.
    for (auto op : {+[](SymbolDescription& x) { UncombineAll(x); }, +[](SymbolDescription& x) { Group(x); },
                    +[](SymbolDescription& x) { Ungroup(x); }}) {
        s.DeselectAll();
        SelectAll(s);
        const auto before = Unselected(s);
        s.UndoList().PushStepMark();
        op(s);
        s.UndoList().UndoStep();
        EXPECT_EQ(Unselected(s), before);
    }
}

// A group of groups forty deep, built and taken apart with the commands: every command
// costs the records it touches, whatever the nesting.
TEST_F(Arrange, FortyNestedGroupsStayLinearForMoveCopyUngroupAndUndo) {
    const double t0 = CpuSeconds();
    SymbolDescription& s = Main();
    s.UndoList().SetRecording(true);
    s.AddRectangle(0, 0, 10, 10, 1);
    RecordIndex g = NoRecord;
    for (int i = 1; i <= 40; ++i) {
        s.AddRectangle(20 * i, 0, 20 * i + 10, 10, 1);
        s.DeselectAll();
        SelectAll(s);   // the group so far and the new rectangle
        s.UndoList().PushStepMark();
        g = Group(s);
        ASSERT_NE(g, NoRecord);
    }
    // The first group has 2 members, and each further level adds the previous header and one
    // rectangle: 2 + 39 * 2 = 80. With the outermost header that makes 81 records.
    EXPECT_EQ(Rec(g)[3], 80);
    EXPECT_EQ(Rec(g)[4], 2);
    EXPECT_EQ(s.RecordCount(), 81);
    EXPECT_EQ(GetSelectionExtent(s), (Box32{0, 0, 810, 10}));
    const auto built = Unselected(s);

    s.UndoList().PushStepMark();
    MoveSelection(s, 5, 5, false);
    EXPECT_EQ(GetSelectionExtent(s), (Box32{5, 5, 815, 15}));
    const auto moved = Unselected(s);

    s.UndoList().PushStepMark();
    DuplicateSelection(s);
    EXPECT_EQ(s.RecordCount(), 162);
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), moved);

    // A group header precedes its members, so the first record is the outermost group.
    SetSelected(s, s.FirstRecord());   // a duplicate's source is left unselected
    UpdateSelection(s);
    for (int i = 40; i >= 1; --i) {
        s.UndoList().PushStepMark();
        Ungroup(s);   // the first selected record is the next inner group
        ASSERT_EQ(CountKind(s, DPGROUP), i - 1);
    }
    // All 40 headers are gone and the 41 rectangles are free.
    EXPECT_EQ(s.selection.selectedCount, 41);
    // One undo for each of the 40 step marks of the loop; the next undo then takes back the move.
    for (int i = 0; i < 40; ++i) s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), moved);
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), built);
    // Handling nested members twice per level would double the work forty times over, far beyond
    // this limit.
    EXPECT_LT(CpuSeconds() - t0, 1.0);
}

// A count that runs past its members (as read from a file) takes nothing that follows them.
TEST_F(Arrange, GroupClaimingMoreThanFollowsTakesOnlyItsMembers) {
    SymbolDescription& s = Main();
    s.UndoList().SetRecording(true);
    // The header claims 99 members, but the run of flagged records ends after two, and that flag
    // has to stop the commands.
    const RecordIndex g = s.AddGroupRecord(0, 0, 99, 5);
    SetMember(s, s.AddRectangle(0, 0, 10, 10, 1));
    SetMember(s, s.AddRectangle(20, 0, 30, 10, 1));
    s.AddRectangle(1000, 0, 1010, 10, 2);
    const RecordIndex other = s.AddGroupRecord(1000, 0, 1, 1);
    SetMember(s, s.AddCircle(1000, 0, 5, 2));
    const auto tail = WordsOf(s);
    // The group takes 15 words: its header and two rectangles of 5 words each. What follows must
    // stay untouched.
    const std::vector<std::int32_t> after(tail.begin() + 15, tail.end());
    // Reads the same stretch of words counted from the end, leaving out the last `from` words.
    // After the duplicate, its 15 new words lie at the end, so the check passes 15.
    const auto tailOf = [&](std::size_t from) {
        const auto w = WordsOf(s);
        return std::vector<std::int32_t>(w.end() - std::ptrdiff_t(after.size()) - std::ptrdiff_t(from), w.end() - std::ptrdiff_t(from));
    };
    SetSelected(s, g);
    UpdateSelection(s);
    EXPECT_EQ(s.selection.selectedWords, 15);

    s.UndoList().PushStepMark();
    MoveSelection(s, 1, 1, false);
    EXPECT_EQ(tailOf(0), after);
    DuplicateSelection(s);
    EXPECT_EQ(s.RecordCount(), 9);
    EXPECT_EQ(tailOf(15), after);
    // Move and duplicate share one step mark, so this single undo takes back both and the later
    // comparison with the first snapshot holds.
    s.UndoList().UndoStep();

    s.UndoList().PushStepMark();
    DeleteSelection(s);
    EXPECT_EQ(WordsOf(s), after);
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), tail);

    SetSelected(s, g);
    UpdateSelection(s);
    Ungroup(s);
    EXPECT_EQ(s.selection.selectedCount, 2);
    // Ungroup removed the 5-word header, so the second group now starts 5 words earlier.
    EXPECT_FALSE(s.IsSelected(other - 5));

    // An object count beyond the member count frees no member of nothing that follows.
    s.ClearContents();
    // Here the member count is right and the object count too high. The third rectangle is flagged
    // as a member but lies beyond the count of 2, so it must keep its flag.
    const RecordIndex g2 = s.AddGroupRecord(0, 0, 2, 5);
    SetMember(s, s.AddRectangle(0, 0, 10, 10, 1));
    SetMember(s, s.AddRectangle(20, 0, 30, 10, 1));
    const RecordIndex stray = s.AddRectangle(40, 0, 50, 10, 1);
    SetMember(s, stray);
    SetSelected(s, g2);
    UpdateSelection(s);
    Ungroup(s);
    EXPECT_EQ(s.selection.selectedCount, 2);
    EXPECT_TRUE(HeaderHas(s.Header(stray - 5), DPMEMBER));
}

}  // namespace

namespace {

// Has no scripted dialogs or message boxes, unlike the fixture above.
class ArrangeWithoutDialogs : public EditTest {};

// Without an installed dialog service the new-symbol dialog counts as cancelled.
TEST_F(ArrangeWithoutDialogs, CombineChangesNothing) {
    SymbolDescription& s = Main();
    SetSelected(s, s.AddRectangle(0, 0, 10, 10, 1));
    const auto before = WordsOf(s);
    EXPECT_EQ(Combine(s), nullptr);
    EXPECT_EQ(WordsOf(s), before);
    // Only the main symbol exists, so no empty symbol was left behind.
    EXPECT_EQ(layout.Symbols().size(), 1u);
}

}  // namespace
