/*
 * Checks that undo puts a symbol's record buffer back after insertions, deletions, moves, resizes
 * and changes of kind. A step is a mark followed by the entries of its edits; undo takes entries
 * off the end until it meets that mark, or empties the list if there is none. Small helpers push
 * entries in the way an edit would, and snapshots of the words before and after are compared.
 * Later tests cover calls of symbols that were deleted in the meantime, and steps refused because
 * they would make a symbol call itself through others. Layout::Undo works on the symbol named by
 * currentSymbolId, so tests that use several symbols set it first.
 */
#include "ui/RecordingMessageBoxes.h"
#include "TestLayouts.h"
#include "core/Editobjects.h"
#include "core/Unitmainform.h"
#include "core/Unitselection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Returns a copy, so a snapshot taken before an undo still holds the old words once the list has
// changed.
std::vector<std::int32_t> UndoWords(const SymbolDescription& s) {
    const auto w = s.UndoList().Words();
    return {w.begin(), w.end()};
}

// Removes a record, or an owner with its members, pushing what an edit pushes: one
// UNDO_DELETED per record, all at the owner's index.
void DeleteWithUndo(SymbolDescription& s, RecordIndex r) {
    const int kind = HeaderKind(s.Header(r));
    // Word 3 of a text or group record holds its number of members, which follow it directly in
    // the buffer.
    int members = (kind == DPTEXT || kind == DPGROUP) ? s.RecordWords(r)[3] : 0;
    for (int i = 0; i <= members; ++i) {
        // Once a record is gone the next one slides to the same index, so r now names the next
        // member. The check stops the loop at the end of the buffer or at a record without the
        // member bit, even if the count promised more.
        if (i > 0 && (!s.IsValidRecord(r) || !HeaderHas(s.Header(r), DPMEMBER))) break;
        // The words must be pushed before the record is removed, since they are read from the
        // buffer at r.
        s.UndoList().PushDeleted(r, s.Record(r));
        s.UndoInsert(r);
    }
}

void MoveWithUndo(SymbolDescription& s, RecordIndex r, std::int32_t dx) {
    // The entry needs the words as they were, so it is pushed before the two additions below.
    s.UndoList().PushChanged(r, s.Record(r));
    std::int32_t* w = s.RecordWords(r);
    w[1] += dx;
    w[3] += dx;
}

// A symbol holding every kind, a text with two glyphs and a group with two members.
void Fill(Layout& layout, SymbolDescription& s) {
    // Positions in the finished buffer, as Nth counts them: 0 rectangle, 1 box, 2 polygon, 3 wire,
    // 4 circle, 5 ring, 6 arc wire, 7 text with glyphs 8 and 9, 10 group with members 11 and 12,
    // 13 call, 14 DPMEAS. The cases below rely on these numbers, so a record added anywhere but at
    // the end shifts them.
    layout.NewSymbol(12, "Called")->AddRectangle(0, 0, 10, 10, 1);
    const std::int32_t tri[] = {0, 0, 100, 0, 50, 80};
    const std::int32_t line[] = {0, 0, 500, 0, 500, 500};
    s.AddRectangle(0, 0, 100, 100, 1);
    s.AddBox(50, 50, 40, 20, 30.0, 2);
    s.AddPolygon(tri, 3, 3);
    s.AddWire(line, 3, 20, WireEndFlat, 4);
    s.AddCircle(0, 0, 30, 5);
    s.AddRing(0, 0, 60, 10, 6);
    s.AddArcWire(0, 0, 100, 0, 0, 100, 10, 7);
    s.AddTextRecord(1000, 1000, 2, "Hi", 100, EditorSettings::DefaultTextFont(), 8);
    SetMember(s, s.AddPolygon(tri, 3, 8));
    SetMember(s, s.AddPolygon(tri, 3, 8));
    s.AddGroupRecord(-10, -10, 2, 2);
    SetMember(s, s.AddRectangle(-50, -50, -20, -20, 1));
    SetMember(s, s.AddCircle(-70, -70, 5, 1));
    s.AddCall(12, 300, 300);
    const RecordIndex m = s.AllocRecord(5);
    s.RecordWords(m)[0] = MakeHeader(DPMEAS, 0, 5);
    s.RecordWords(m)[3] = 400;
}

// The records of the base symbol by position in buffer order (members counted).
RecordIndex Nth(const SymbolDescription& s, int n) {
    // Position 0 is the first record; a position past the end gives NoRecord.
    RecordIndex r = s.FirstRecord();
    while (n-- > 0 && r != NoRecord) r = s.NextRecord(r);
    return r;
}

struct UndoCase {
    const char* name;
    std::vector<int> selected;   // positions selected before the change
    std::function<void(Layout&, SymbolDescription&)> change;
};

class UndoRestores : public ::testing::TestWithParam<UndoCase> {};

// One step mark, one change, undo of the step: the buffer is back word for word,
// selection bits included.
TEST_P(UndoRestores, BufferWordForWord) {
    RecordingMessageBoxes boxes;
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    Fill(layout, s);
    for (int p : GetParam().selected) SetSelected(s, Nth(s, p));
    // Drops the entries made by Fill, so that the step under test is alone in the list and
    // HasEntries must be false after one undo.
    s.UndoList().Clear();
    const std::vector<std::int32_t> before = WordsOf(s);
    const int records = s.RecordCount();

    ASSERT_TRUE(s.UndoList().PushStepMark());
    GetParam().change(layout, s);
    // Guards against a case that changes nothing, for which the comparison after the undo would
    // prove nothing.
    ASSERT_NE(WordsOf(s), before);
    ASSERT_TRUE(layout.CanUndo());
    layout.Undo();

    EXPECT_EQ(WordsOf(s), before);
    EXPECT_EQ(s.RecordCount(), records);
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_EQ(s.selection.selectedCount, int(GetParam().selected.size()));
    if (!GetParam().selected.empty()) {
        // The current object is the first selected record in the buffer, so the positions in a
        // case must be given in rising order.
        EXPECT_EQ(s.selection.currentObject, Nth(s, GetParam().selected[0]));
    }
    EXPECT_TRUE(boxes.shown().empty());
}

const std::int32_t kSquare[] = {0, 0, 10, 0, 10, 10, 0, 10};

INSTANTIATE_TEST_SUITE_P(Changes, UndoRestores, ::testing::Values(
    UndoCase{"InsertEveryKind", {}, [](Layout&, SymbolDescription& s) {
        s.AddRectangle(1, 2, 3, 4, 0);
        s.AddBox(0, 0, 5, 5, 45, 0);
        s.AddPolygon(kSquare, 4, 0);
        s.AddWire(kSquare, 4, 7, 0, 0);
        s.AddCircle(1, 1, 1, 0);
        s.AddRing(1, 1, 1, 1, 0);
        s.AddArcWire(0, 0, 5, 0, 0, 5, 2, 0);
        s.AddArcWire(0, 0, 5, 0, 5, 0, 2, 0);
        s.AddTextRecord(0, 0, 0, "xyz", 10, EditorSettings::DefaultTextFont(), 0);
        s.AddGroupRecord(0, 0, 0, 0);
        s.AddCall(12, 0, 0);
        // Nothing here has created a symbol 99, so this inserts a call without a target, which
        // undo must take out like the others.
        s.AddCallTransformed(99, TransformMatrix::Identity());
    }},
    UndoCase{"CopyGroupAndText", {}, [](Layout&, SymbolDescription& s) {
        s.CopyRecord(s, Nth(s, 7));
        s.CopyRecord(s, Nth(s, 10));
    }},
    UndoCase{"DeleteSelectedGroupWithMembers", {10}, [](Layout&, SymbolDescription& s) {
        DeleteWithUndo(s, Nth(s, 10));
    }},
    UndoCase{"DeleteFirstAndLast", {0, 14}, [](Layout&, SymbolDescription& s) {
        // The last record goes first. With record 0 removed before it only 14 records would be
        // left, and Nth(s, 14) would return NoRecord.
        DeleteWithUndo(s, Nth(s, 14));
        DeleteWithUndo(s, Nth(s, 0));
    }},
    UndoCase{"MoveSelectedRectangleAndText", {0, 7}, [](Layout&, SymbolDescription& s) {
        MoveWithUndo(s, Nth(s, 0), 500);
        // The text and its two glyphs are separate records, so the move leaves three entries in
        // the step besides the rectangle's.
        for (int i = 7; i <= 9; ++i) MoveWithUndo(s, Nth(s, i), 500);
    }},
    UndoCase{"ResizePolygon", {2}, [](Layout&, SymbolDescription& s) {
        const RecordIndex r = Nth(s, 2);
        s.UndoList().PushChanged(r, s.Record(r));
        // A polygon takes five words plus two per point: 11 for the triangle, 13 for four points.
        // Words 11 and 12 are the new point. The record must keep its index, because the undo
        // entry refers to it.
        ASSERT_EQ(s.ResizeRecord(r, 13), r);
        s.RecordWords(r)[11] = 7;
        s.RecordWords(r)[12] = 9;
    }},
    UndoCase{"ChangeKindTwice", {0}, [](Layout&, SymbolDescription& s) {
        // A rectangle turned into a polygon, then the polygon changed again.
        const RecordIndex r = Nth(s, 0);
        s.UndoList().PushChanged(r, s.Record(r));
        ASSERT_EQ(s.ResizeRecord(r, 13), r);
        std::int32_t* w = s.RecordWords(r);
        // Bits 24 to 28 of the header hold the kind. The mask clears just these five, so the other
        // header bits carry over to the polygon.
        w[0] = W((std::uint32_t(w[0]) & 0xE0FFFFFFu) | std::uint32_t(DPPOLY) << 24);
        std::copy(std::begin(kSquare), std::end(kSquare), w + 5);
        SymbolDescription::UpdatePolygonExtent(w);
        // Puts a second entry for the same record into the step. Undo must take the newer one
        // first: it gives back the unmoved polygon, and the older one then gives back the
        // five-word rectangle.
        MoveWithUndo(s, r, 3);
    }},
    UndoCase{"DeleteCallOfASymbolThatStays", {13}, [](Layout&, SymbolDescription& s) {
        DeleteWithUndo(s, Nth(s, 13));
    }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(UndoList, RecordLayouts) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    const RecordIndex box = s.AddBox(1, 2, 3, 4, 5, 6);
    s.UndoList().Clear();
    s.UndoList().PushStepMark();
    s.UndoList().PushChanged(box, s.Record(box));
    // An entry is a code, a record index, the saved words if it has any, and its total length. The
    // mark has no saved words and is 3 long; the change holds the box's six words and is 9 long.
    // With the length last, the list can be read backwards from its end.
    std::vector<std::int32_t> expected = {900, 0, 3, 300, box};
    for (std::int32_t w : s.Record(box)) expected.push_back(w);
    expected.push_back(9);
    EXPECT_EQ(UndoWords(s), expected);
    EXPECT_EQ(s.UndoList().RecordCount(), 2);
}

TEST(UndoList, StepWithoutMarkUndoesEverything) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    s.AddRectangle(0, 0, 1, 1, 0);
    s.AddCircle(0, 0, 1, 0);
    s.UndoList().UndoStep();
    EXPECT_EQ(s.RecordCount(), 0);
    EXPECT_FALSE(s.UndoList().HasEntries());
    s.UndoList().UndoStep();   // empty: only the selection is recomputed
    EXPECT_EQ(s.selection.selectedCount, 0);
    EXPECT_FALSE(s.selection.selectionValid);
}

TEST(UndoList, StepStopsAtItsMark) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    s.UndoList().PushStepMark();
    s.AddRectangle(0, 0, 1, 1, 0);
    s.UndoList().PushStepMark();
    s.AddCircle(0, 0, 1, 0);
    s.AddCircle(0, 0, 2, 0);
    // Takes both circles in one go, since they share the second mark; the rectangle belongs to the
    // step before.
    layout.Undo();
    EXPECT_EQ(s.RecordCount(), 1);
    EXPECT_TRUE(layout.CanUndo());
    layout.Undo();
    EXPECT_EQ(s.RecordCount(), 0);
    EXPECT_FALSE(layout.CanUndo());
}

TEST(UndoList, NotRecordingStoresNothing) {
    Layout layout;
    SymbolDescription* s = layout.NewSymbol(1, "A");   // made after the constructor
    // CanUndo below asks the current symbol, so this one has to be made current first.
    layout.currentSymbolId = 1;
    s->AddRectangle(0, 0, 1, 1, 0);
    EXPECT_FALSE(s->UndoList().PushStepMark());
    EXPECT_FALSE(layout.CanUndo());
    s->UndoList().SetRecording(true);
    s->UndoList().Clear();
    EXPECT_TRUE(s->UndoList().Recording());   // Clear keeps the flag
}

TEST(UndoList, UnknownCodeIsReportedAndSkipped) {
    RecordingMessageBoxes boxes;
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    s.AddRectangle(0, 0, 1, 1, 0);
    s.UndoList().Push(555, 0);
    s.UndoList().UndoStep();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unknown undo action..."});
    EXPECT_EQ(boxes.shown()[0].caption, "UndoList");
    // The insertion below the unknown entry is still undone, so the bad entry neither ends the
    // step nor blocks it.
    EXPECT_EQ(s.RecordCount(), 0);
}

TEST(UndoList, DeletedCallOfADeletedSymbolBringsBackAnEmptySymbol) {
    for (const bool nameTaken : {false, true}) {
        Layout layout;
        SymbolDescription& s = *layout.MainSymbol();
        layout.NewSymbol(12, "Twelve")->AddRectangle(0, 0, 5, 5, 0);
        // Takes the name that the recreated symbol would get, which forces the variant with an
        // added letter.
        if (nameTaken) layout.NewSymbol(13, "Empty symbol 12");
        const RecordIndex call = s.AddCall(12, 0, 0);
        s.UndoList().PushStepMark();
        DeleteWithUndo(s, call);
        // The call has to go first, and both happen after the mark. Deleting the symbol leaves no
        // entry in this list, so undo finds a call whose target is missing and has to create
        // symbol 12 again, without its old rectangle.
        ASSERT_TRUE(layout.DeleteSymbol(12));
        layout.Undo();
        SymbolDescription* back = layout.SymbolById(12);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Name(), nameTaken ? "Empty symbol 12a" : "Empty symbol 12");
        EXPECT_EQ(back->RecordCount(), 0);
        EXPECT_TRUE(back->UndoList().Recording());
        EXPECT_EQ(s.ChildIds(), std::vector<std::int32_t>{12});   // rebuilt by Layout::Undo
    }
}

TEST(UndoList, UndoGrowsLinearly) {
    // Many pushes must not copy the list per push; a million stays quick.
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < 1000000; ++i) s.UndoList().PushInserted(i);
    // An insertion stores no record words, only its code, index and length: three words each, so a
    // million of them make 3000000.
    EXPECT_EQ(s.UndoList().WordsInUse(), 3000000);
}

// Undo used to leave the status text and the node handles of the deleted selection behind.
TEST(UndoList, UndoRecomputesStatusTextAndNodeHandles) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    s.UndoList().SetRecording(true);
    const std::int32_t tri[] = {0, 0, 1000, 0, 0, 1000};
    const RecordIndex r = s.AddPolygon(tri, 3, 1);
    Select(s, r);
    UpdateSelection(s);
    const std::string described = s.selection.statusText;
    // Makes sure there is a text to lose; with two empty strings the comparison at the end would
    // hold for nothing.
    ASSERT_FALSE(described.empty());
    s.UndoList().PushStepMark();
    DeleteSelection(s);
    ASSERT_NE(s.selection.statusText, described);
    const int savedMode = VexMainForm().EditMode;
    // The mode has to be set while the undo runs, because the node handles are rebuilt there:
    // three for the triangle. It is put back straight afterwards, since later tests use the same
    // main window object.
    VexMainForm().EditMode = 2;  // node editing
    layout.Undo();
    VexMainForm().EditMode = savedMode;
    EXPECT_EQ(s.selection.selectedCount, 1);
    EXPECT_EQ(s.selection.statusText, described);
    EXPECT_EQ(s.selection.nodeHandles.size(), 3u);
}

}  // namespace

// Deletions whose indexes fall again (an edit that removes a later record first) are put back
// in their order, a run that rises at a time.
TEST(UndoList, DeletionsInAnyOrderComeBackInTheirPlaces) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < 5; ++i) s.AddRectangle(i, 0, i + 1, 1, 0);
    const auto before = WordsOf(s);
    s.UndoList().SetRecording(true);
    s.UndoList().PushStepMark();
    // Rectangles are five words long, so the five start at 0, 5, 10, 15 and 20. The indexes pushed
    // are 15, 0, 0, 5, which form two rising runs. Undo first puts back the run 0, 0, 5 and then
    // the record at 15; treating all four as one run would misplace them.
    DeleteRecord(s, 15);   // the fourth
    DeleteRecord(s, 0);    // the first, then the second
    DeleteRecord(s, 0);
    DeleteRecord(s, 5);    // the fifth, now second
    ASSERT_EQ(s.RecordCount(), 1);
    // Word 1 is the left edge, which equals i here, so the third rectangle is the one left.
    EXPECT_EQ(s.RecordWords(0)[1], 2);
    s.UndoList().UndoStep();
    EXPECT_EQ(WordsOf(s), before);
    EXPECT_EQ(s.UndoList().RecordCount(), 5);   // the insertions before the step
}

TEST(UndoList, DeletedCallsOfADeletedSymbolComeBackTogetherWithIt) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    layout.NewSymbol(12, "Twelve")->AddRectangle(0, 0, 5, 5, 0);
    s.AddRectangle(0, 0, 1, 1, 0);
    // Adds three selected calls, at x = 0, 10 and 20, behind the rectangle.
    for (int i = 0; i < 3; ++i) SetSelected(s, s.AddCall(12, 10 * i, 0));
    const auto before = WordsOf(s);
    s.UndoList().SetRecording(true);
    s.UndoList().PushStepMark();
    DeleteSelection(s);
    ASSERT_TRUE(layout.DeleteSymbol(12));
    layout.Undo();
    ASSERT_EQ(s.RecordCount(), 4);
    for (RecordIndex r = s.NextRecord(0); r != NoRecord; r = s.NextRecord(r)) {
        EXPECT_EQ(HeaderKind(s.Header(r)), DPSYMBOL);
        EXPECT_EQ(s.RecordWords(r)[CallIdWord], 12);
    }
    // Compares just the rectangle, the first five words, with the state before. The calls are
    // checked by kind and target above, as their symbol comes back empty.
    EXPECT_EQ(std::vector<std::int32_t>(before.begin(), before.begin() + 5), std::vector<std::int32_t>(s.RecordWords(0), s.RecordWords(0) + 5));
    ASSERT_NE(layout.SymbolById(12), nullptr);
    // Three calls need symbol 12, yet it is created once: the name has no added letter.
    EXPECT_EQ(layout.SymbolById(12)->Name(), "Empty symbol 12");
    EXPECT_EQ(s.selection.selectedCount, 3);
}

namespace {

// Symbols 1, 2 and 3, 1 the one edited; 2 calls 3. The step undone in symbol 1 would bring
// back a call of 2 that a later edit of another symbol turned into a cycle.
struct CycleCase {
    const char* name;
    std::function<void(SymbolDescription& one)> fill;   // before the step
    std::function<void(SymbolDescription& one)> edit;   // the step
    // With 2 the loop would be 1, 2, 1; with 3 it is longer, 1, 2, 3, 1, and is found only by
    // following the calls of 2.
    std::int32_t reverseCaller;                         // then gains a call of 1
};

class UndoOfACallThatClosesACycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(UndoOfACallThatClosesACycle, IsRefusedUntilTheOtherCallIsGone) {
    RecordingMessageBoxes boxes;
    Layout layout;
    // Slot 0 stays unused, so that a symbol's id is also its index here.
    SymbolDescription* syms[4] = {nullptr};
    for (std::int32_t id = 1; id <= 3; ++id) {
        syms[id] = layout.NewSymbol(id, "S" + std::to_string(id));
        syms[id]->UndoList().SetRecording(true);
        syms[id]->AddRectangle(0, 0, 10 * id, 10, 1);
    }
    syms[2]->AddCall(3, 0, 0);
    SymbolDescription& one = *syms[1];
    layout.currentSymbolId = 1;
    GetParam().fill(one);
    const std::vector<std::int32_t> filled = WordsOf(one);
    one.UndoList().PushStepMark();
    GetParam().edit(one);
    // The edits change records without going through the call functions. Without this the child
    // list could still say that 1 calls 2, and the AddCall below, which must succeed, would look
    // like a cycle.
    one.RebuildChildList();
    SymbolDescription& reverse = *syms[GetParam().reverseCaller];
    // Recording has been on since this symbol was made, so without the mark its undo would also
    // remove its rectangle, and in symbol 2 the call of 3.
    reverse.UndoList().PushStepMark();
    ASSERT_NE(reverse.AddCall(1, 0, 0), NoRecord);
    ASSERT_TRUE(boxes.shown().empty());

    const std::vector<std::int32_t> edited = WordsOf(one);
    const std::vector<std::int32_t> undoWords = UndoWords(one);
    // A refused undo must be all or nothing: one message, the records as the edit left them, and
    // the list unchanged so that the step can be tried again.
    layout.Undo();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{ParentIntoChildMessage});
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(WordsOf(one), edited);
    EXPECT_EQ(UndoWords(one), undoWords);
    EXPECT_FALSE(one.CallsSymbol(1));
    EXPECT_TRUE(layout.CanUndo());

    // Undo follows the current symbol, so it is switched to the other caller to remove the call
    // that blocks the step, and then back.
    layout.currentSymbolId = GetParam().reverseCaller;
    layout.Undo();   // the other call goes
    layout.currentSymbolId = 1;
    layout.Undo();
    // Still the one message from the refused attempt, so neither of the later undos raised
    // another.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(WordsOf(one), filled);
    EXPECT_TRUE(one.CallsSymbol(2));
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoOfACallThatClosesACycle, ::testing::Values(
    CycleCase{"DeletedCall", [](SymbolDescription& s) { s.AddCall(2, 5, 5); },
              [](SymbolDescription& s) { DeleteWithUndo(s, Nth(s, 1)); }, 2},
    CycleCase{"DeletedCallReachedThroughAnotherSymbol", [](SymbolDescription& s) { s.AddCall(2, 5, 5); },
              [](SymbolDescription& s) { DeleteWithUndo(s, Nth(s, 1)); }, 3},
    CycleCase{"DeletedGroupHoldingACall",
              [](SymbolDescription& s) {
                  s.AddGroupRecord(0, 0, 2, 2);
                  // The call is only the second member, so the cycle check has to look at the
                  // deleted entries of the members as well as at the group.
                  SetMember(s, s.AddCircle(0, 0, 5, 1));
                  SetMember(s, s.AddCall(2, 5, 5));
              },
              [](SymbolDescription& s) { DeleteWithUndo(s, Nth(s, 1)); }, 2},
    CycleCase{"CallRetargetedAway", [](SymbolDescription& s) { s.AddCall(2, 5, 5); },
              [](SymbolDescription& s) {
                  const RecordIndex r = Nth(s, 1);
                  s.UndoList().PushChanged(r, s.Record(r));
                  // The call record itself stays; only its target changes. The cycle would come
                  // from the saved words of a change entry here, not from those of a deletion.
                  s.RecordWords(r)[CallIdWord] = 99;
              }, 3}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Only the step that would restore the call is held back: later steps undo as before.
TEST(UndoList, StepsAfterARefusedCallUndoAsBefore) {
    RecordingMessageBoxes boxes;
    Layout layout;
    SymbolDescription* a = layout.NewSymbol(1, "A");
    SymbolDescription* b = layout.NewSymbol(2, "B");
    a->UndoList().SetRecording(true);
    layout.currentSymbolId = 1;
    a->UndoList().PushStepMark();
    const RecordIndex call = a->AddCall(2, 0, 0);
    a->UndoList().PushStepMark();
    DeleteWithUndo(*a, call);
    a->RebuildChildList();
    a->UndoList().PushStepMark();
    a->AddRectangle(0, 0, 1, 1, 0);
    // Allowed only because the call of 2 is gone and the child list was rebuilt; from here on,
    // bringing that call back would close the loop 1, 2, 1.
    ASSERT_NE(b->AddCall(1, 0, 0), NoRecord);

    layout.Undo();   // the rectangle
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(a->RecordCount(), 0);
    layout.Undo();   // the deleted call: refused
    // The refused step is still on top of the list, so this undo meets it again and gives the
    // second message.
    layout.Undo();
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(a->RecordCount(), 0);
    // Left are the first mark, the insertion of the call, the second mark and the deletion; only
    // the rectangle's mark and insertion were used up.
    EXPECT_EQ(a->UndoList().RecordCount(), 4);
    EXPECT_FALSE(a->CallsSymbol(1));
}

}  // namespace
