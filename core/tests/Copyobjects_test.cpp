/*
 * Exercises copying, centring, flattening, uncombining and wire joining on two layouts: the
 * inherited one, whose main symbol is Main(), and a second one that plays clipboard or library. A
 * typical test builds records, runs one operation and reads back raw record words, child lists,
 * undo words and the texts caught by the scripted dialogs. Where an operation works on the
 * selection, the flags are set first and UpdateSelection follows before it runs. Slow
 * one-step-at-a-time forms serve as references for the bulk operations, and both must agree word
 * for word. Timing tests compare CPU time at two sizes or against a fixed limit.
 */
#include "core/Copyobjects.h"
#include "common/tests/CpuClock.h"

#include "core/Arrangeobjects.h"
#include "core/Editobjects.h"
#include "EditFixtures.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedEditDialogs.h"
#include "common/tests/SmallStack.h"
#include "core/Unitselection.h"

#include <array>
#include <cstdlib>
#include <functional>

namespace {

// Adds a second layout to the editing fixture, and recorders for what the user would be asked or
// told. The recorders gather over a whole test, so a test with several operations clears them or
// counts their entries before it checks again.
class Copy : public EditTest {
protected:
    Copy() {
        // Layers 0 to 9 cover the layer numbers 1 to 6 that the shapes below are given.
        for (int n = 0; n < 10; ++n) other.NewLayer(n, std::nullopt, -1, 0, 0);
    }
    // Members are left out: a member goes along with its group, so selecting the group record is
    // enough to bring its contents across. UpdateSelection comes last, once the flags it has to
    // take into account are set.
    void SelectAll(SymbolDescription& s) {
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            if (!HeaderHas(s.Header(r), DPMEMBER)) SetSelected(s, r);
        UpdateSelection(s);
    }
    // The walk visits members of groups as well as free records, so a shape inside a group is
    // counted too.
    int CountKind(const SymbolDescription& s, int kind) {
        int n = 0;
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) n += HeaderKind(s.Header(r)) == kind;
        return n;
    }
    Layout other;   // the second layout: clipboard or library
    // The overwrite question is declined until a test calls AnswerOverwrite(true).
    ScriptedEditDialogs dialogs;
    RecordingMessageBoxes boxes;
};

TEST_F(Copy, CallAcrossLayoutsCreatesTheSymbolByName) {
    SymbolDescription* a = layout.NewSymbol(4, "A");
    a->AddRectangle(0, 0, 100, 100, 1);
    Main().AddCall(4, 10, 0);
    SelectAll(Main());
    other.NewSymbol(1, "Z");
    SymbolDescription& dest = *other.MainSymbol();
    // A's id changes on the way. Z already holds 1 in the destination, so the new namesake gets 2,
    // and the copied call must say 2 instead of the 4 it was made with.
    ASSERT_TRUE(CopySelectionFrom(dest, Main()));
    SymbolDescription* a2 = other.SymbolByName("A");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->Id(), 2);
    EXPECT_TRUE(SameContents(*a2, *a));
    ASSERT_EQ(dest.RecordCount(), 1);
    EXPECT_EQ(dest.RecordWords(0)[CallIdWord], 2);
    // The pasted record arrives selected, and the child list already holds the renumbered call.
    EXPECT_TRUE(dest.IsSelected(0));
    EXPECT_EQ(dest.ChildIds(), std::vector<std::int32_t>{2});
    EXPECT_TRUE(dialogs.overwriteLists().empty());
}

TEST_F(Copy, CallsInsideASelectedGroupNameTheDestinationSymbol) {
    SymbolDescription* a = layout.NewSymbol(4, "A");
    a->AddRectangle(0, 0, 100, 100, 1);
    // The group record comes first and its two members follow directly, flagged as they are added.
    // NextRecord(0) below therefore steps from the pasted group to the pasted call.
    Main().AddGroupRecord(0, 0, 2, 2);
    SetMember(Main(), Main().AddCall(4, 10, 0));
    SetMember(Main(), Main().AddCircle(0, 0, 5, 1));
    SelectAll(Main());
    other.NewSymbol(1, "Z");
    SymbolDescription& dest = *other.MainSymbol();
    ASSERT_TRUE(CopySelectionFrom(dest, Main()));
    SymbolDescription* a2 = other.SymbolByName("A");
    ASSERT_NE(a2, nullptr);
    // Renumbering has to reach calls inside groups too. Otherwise the member would keep 4, an id
    // that means something only in the source layout.
    EXPECT_EQ(dest.RecordWords(dest.NextRecord(0))[CallIdWord], a2->Id());
}

TEST_F(Copy, ExistingNamesakeIsReplacedOnlyWhenConfirmed) {
    SymbolDescription* a = layout.NewSymbol(4, "A");
    a->AddRectangle(0, 0, 100, 100, 1);
    Main().AddCall(4, 0, 0);
    SelectAll(Main());
    SymbolDescription* old = other.NewSymbol(7, "A");
    old->AddCircle(0, 0, 5, 1);
    SymbolDescription& dest = *other.MainSymbol();
    // Declining counts as a finished operation and not as a failure: the result is true although
    // dest stays empty and the old A keeps its circle.
    EXPECT_TRUE(CopySelectionFrom(dest, Main()));   // declined: nothing copied
    ASSERT_EQ(dialogs.overwriteLists().size(), 1u);
    EXPECT_EQ(dialogs.overwriteLists()[0], std::vector<std::string>{"A"});
    EXPECT_EQ(dest.RecordCount(), 0);
    EXPECT_EQ(HeaderKind(old->Header(0)), DPCIRCLE);
    dialogs.AnswerOverwrite(true);
    // The old A is refilled under its own id. Calls that already name 7 in that layout go on
    // working, and the pasted call is given 7 as well.
    EXPECT_TRUE(CopySelectionFrom(dest, Main()));
    EXPECT_EQ(HeaderKind(old->Header(0)), DPRECT);
    EXPECT_EQ(dest.RecordWords(0)[CallIdWord], 7);
}

// Copy a call of A, open A, paste: refused whether or not the contents differ.
TEST_F(Copy, PasteNeverMakesASymbolCallItselfOrItsCaller) {
    SymbolDescription* a = layout.NewSymbol(4, "A");
    a->AddRectangle(0, 0, 100, 100, 1);
    Main().AddCall(4, 0, 0);
    SelectAll(Main());
    // The clipboard holds the call and a copy of A with the same contents.
    SymbolDescription& clip = *other.MainSymbol();
    ASSERT_TRUE(CopySelectionFrom(clip, Main()));
    SelectAll(clip);
    // The clipboard's A resolves by name to the symbol being pasted into, so the call would make A
    // call itself. The count of 1 below shows that nothing was added before the refusal.
    EXPECT_FALSE(CopySelectionFrom(*a, clip));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot replace a parent symbol!"});
    EXPECT_EQ(a->RecordCount(), 1);
    EXPECT_FALSE(a->CallsSymbol(4));
    // Into a symbol that A's namesake calls: refused too.
    SymbolDescription* b = layout.NewSymbol(5, "B");
    b->AddRectangle(0, 0, 1, 1, 1);
    // A now calls B, so a call of A inside B would close the loop A, B, A.
    a->AddCall(5, 0, 0);
    boxes.Clear();
    EXPECT_FALSE(CopySelectionFrom(*b, clip));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot replace a parent symbol!"});
    EXPECT_EQ(b->RecordCount(), 1);
    // Within one layout: a call of A pasted into A.
    boxes.Clear();
    // Source and destination share a layout here, and the called id 4 is A itself. A keeps its two
    // records, the rectangle and the call of B.
    EXPECT_FALSE(CopySelectionFrom(*a, Main()));
    EXPECT_EQ(a->RecordCount(), 2);
}

TEST_F(Copy, CallOfAMissingSymbolStopsThePasteWithoutAForeignId) {
    Main().AddRectangle(0, 0, 10, 10, 1);
    Main().AddCall(31, 0, 0);
    SelectAll(Main());
    SymbolDescription& dest = *other.MainSymbol();
    // The rectangle stands before the bad call and has already arrived when the paste stops, and
    // it stays. The call of 31 is left out: without a symbol there is no name to look up, and the
    // bare number could mean a different symbol in the other layout.
    EXPECT_FALSE(CopySelectionFrom(dest, Main()));
    ASSERT_EQ(dest.RecordCount(), 1);
    EXPECT_EQ(HeaderKind(dest.Header(0)), DPRECT);
}

TEST_F(Copy, NamesakeIsListedAlsoWhenTheChildListIsStale) {
    SymbolDescription* a = layout.NewSymbol(4, "A");
    a->AddRectangle(0, 0, 100, 100, 1);
    // A call written word by word: the child list does not know of it.
    const RecordIndex call = Main().AllocRecord(18);
    // Header, id and matrix go straight into the 18 reserved words, which leaves ChildIds() empty
    // although the record is a call. A list of namesakes taken from ChildIds() would miss A and
    // replace it unasked.
    std::int32_t* w = Main().RecordWords(call);
    w[0] = MakeHeader(DPSYMBOL, 0, 18);
    w[CallIdWord] = 4;
    WriteMatrix(w + CallMatrixWord, TransformMatrix::Identity());
    ASSERT_TRUE(Main().ChildIds().empty());
    SelectAll(Main());
    SymbolDescription* old = other.NewSymbol(7, "A");
    old->AddCircle(0, 0, 5, 1);
    // No answer is scripted, so the question is declined: the list shows that the namesake was
    // found, the circle that it was left alone.
    EXPECT_TRUE(CopySelectionFrom(*other.MainSymbol(), Main()));
    ASSERT_EQ(dialogs.overwriteLists().size(), 1u);
    EXPECT_EQ(dialogs.overwriteLists()[0], std::vector<std::string>{"A"});
    EXPECT_EQ(HeaderKind(old->Header(0)), DPCIRCLE);
}

TEST_F(Copy, PasteJoinsTheExtentOfANonEmptySymbol) {
    SymbolDescription& dest = *other.MainSymbol();
    dest.AddRectangle(0, 0, 100, 100, 1);
    Main().AddRectangle(500, 500, 600, 700, 1);
    SelectAll(Main());
    ASSERT_TRUE(CopySelectionFrom(dest, Main()));
    // The old box is 0 to 100 both ways, the pasted one 500 to 600 by 500 to 700. The union takes
    // its least corner from the old rectangle and its greatest from the new one.
    EXPECT_EQ(dest.GetExtent(), (Box32{0, 0, 600, 700}));
}

TEST_F(Copy, WholeSymbolCopyKeepsATextWhole) {
    SymbolDescription* src = layout.NewSymbol(3, "T");
    // A text of three elements makes four records, the text and one for each element. The copy has
    // to bring the elements along with the text they belong to.
    AddText(*src, 0, 0, 3);
    SymbolDescription* d = other.NewSymbol(1, "T");
    ASSERT_TRUE(CopyContentsFrom(*d, *src));
    EXPECT_EQ(d->RecordCount(), 4);
    EXPECT_TRUE(SameContents(*d, *src));
    // Copying a whole symbol leaves recording on but no entries behind, so later edits of the copy
    // can be undone while the copying itself cannot.
    EXPECT_TRUE(d->UndoList().Recording());
    EXPECT_FALSE(d->UndoList().HasEntries());
}

TEST_F(Copy, WholeSymbolCopyOfACallOfAMissingSymbolFails) {
    SymbolDescription* src = layout.NewSymbol(3, "S");
    src->AddCall(99, 0, 0);
    SymbolDescription* d = other.NewSymbol(1, "S");
    // Symbol 99 does not exist in the source layout. Unlike a declined overwrite, this gives false
    // and a message.
    EXPECT_FALSE(CopyContentsFrom(*d, *src));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot find source symbol"});
}

TEST_F(Copy, SameContentsComparesWordsNotIdsAcrossLayouts) {
    SymbolDescription* a = layout.NewSymbol(3, "S");
    layout.NewSymbol(8, "X");
    a->AddCall(8, 5, 5);
    SymbolDescription* b = other.NewSymbol(1, "S");
    other.NewSymbol(2, "X");
    b->AddCall(2, 5, 5);
    // The calls store 8 and 2, yet both ids belong to a symbol named X in their own layout, so the
    // contents count as the same. A plain comparison of the words would see 8 against 2.
    EXPECT_TRUE(SameContents(*a, *b));
    SetSelected(*b, 0);
    // The selection flag sits in the header word, so the comparison has to leave it out.
    EXPECT_TRUE(SameContents(*a, *b));
    b->AddCircle(0, 0, 1, 1);
    // Both orders are tried because a comparison that walked only its first argument would find a
    // to be a prefix of the longer b and call them the same.
    EXPECT_FALSE(SameContents(*a, *b));
    EXPECT_FALSE(SameContents(*b, *a));
}

TEST_F(Copy, CenterOnOriginMovesEveryRecordOnce) {
    SymbolDescription& s = Main();
    s.AddRectangle(0, 0, 101, 50, 1);
    const RecordIndex t = AddText(s, 10, 10, 1);
    // The box is 101 by 50 and its middle is taken as (50, 25), the half of 101 being cut down,
    // which gives -50 and 51 in x. The text goes from 10 to -40 by the same shift. Its element is
    // a record of its own and must shift once too, not a second time along with its text.
    CenterOnOrigin(s);
    EXPECT_EQ(Rec(0), (RecordWords{MakeHeader(DPRECT, 1, 5), -50, -25, 51, 25}));
    EXPECT_EQ(Rec(t)[1], -40);
    EXPECT_EQ(Rec(s.NextRecord(t))[5], -40);
    SymbolDescription* other1 = layout.NewSymbol(1, "Other");
    other1->AddRectangle(10, 10, 20, 20, 1);
    CenterOnOrigin(*other1);
    // A symbol other than the main one stays where it is: centring this box would have moved its
    // left edge from 10 to -5.
    EXPECT_EQ(other1->RecordWords(0)[1], 10);
}

TEST_F(Copy, FlattenExpandsEveryCallAndGroup) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddGroupRecord(0, 0, 1, 1);
    SetMember(*a, a->AddRectangle(0, 0, 10, 10, 1));
    Main().AddCall(1, 0, 0);
    Main().AddCall(1, 100, 0);
    // Expanding a call of A lays bare a group that has to be expanded in turn, so one round over
    // the first records is not enough. Two calls with one rectangle each leave two rectangles.
    Flatten(Main());
    EXPECT_EQ(CountKind(Main(), DPSYMBOL), 0);
    EXPECT_EQ(CountKind(Main(), DPGROUP), 0);
    EXPECT_EQ(CountKind(Main(), DPRECT), 2);
}

TEST_F(Copy, FlattenLeavesACallOfAMissingSymbolAndEnds) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 10, 10, 1);
    // The call that cannot be expanded stands first, so the work has to get past it to reach the
    // call of A. The loop at the end checks that no DPMARK stays in the buffer, where a later
    // marking pass could take it for its own.
    Main().AddCall(55, 0, 0);
    Main().AddCall(1, 0, 0);
    Flatten(Main());
    EXPECT_EQ(CountKind(Main(), DPSYMBOL), 1);
    EXPECT_EQ(CountKind(Main(), DPRECT), 1);
    for (RecordIndex r = Main().FirstRecord(); r != NoRecord; r = Main().NextRecord(r))
        EXPECT_FALSE(HeaderHas(Main().Header(r), DPMARK));
}

// Flatten pass by pass through the public edits, as it has always run: each pass searches
// from the start and checks the called hierarchy for cycles.
void FlattenPassByPass(SymbolDescription& symbol) {
    // Reference for Flatten. Each round finds the first unmarked group or call and either expands
    // it or marks it as not expandable. What an expansion puts into the buffer is seen by the next
    // round, so nesting is worked off level by level. Without the mark, the call of a missing
    // symbol would be found again in every round and the loop would not end.
    const auto setMark = [&symbol](RecordIndex r, bool on) {
        std::int32_t& h = symbol.RecordWords(r)[0];
        h = on ? std::int32_t(std::uint32_t(h) | DPMARK) : std::int32_t(std::uint32_t(h) & ~DPMARK);
    };
    for (;;) {
        symbol.DeselectAll();
        RecordIndex found = NoRecord;
        for (RecordIndex r = symbol.FirstRecord(); r != NoRecord && found == NoRecord; r = symbol.NextRecord(r))
            if ((HeaderKind(symbol.Header(r)) == DPGROUP || HeaderKind(symbol.Header(r)) == DPSYMBOL) &&
                !HeaderHas(symbol.Header(r), DPMARK))
                found = r;
        if (found == NoRecord) break;
        const std::int32_t h = symbol.Header(found);
        bool expandable = HeaderLength(h) >= 5;
        if (HeaderKind(h) == DPSYMBOL) {
            const std::int32_t id = symbol.RecordWords(found)[CallIdWord];
            const SymbolDescription* called = symbol.Owner().SymbolById(id);
            // A call is expanded only if its symbol exists, is not the symbol being flattened, and
            // reaches neither itself nor that symbol through its own calls. In a cycle each
            // expansion would hand back another call to expand, without end.
            expandable = called && called != &symbol && !called->CallsSymbol(id) && !called->CallsSymbol(symbol.Id());
        }
        if (!expandable) {
            setMark(found, true);
            continue;
        }
        Select(symbol, found);
        UpdateSelection(symbol);
        if (HeaderKind(h) == DPGROUP) Ungroup(symbol);
        else Uncombine(symbol);
    }
    // The marks are working notes of the loop above. They are header bits, so leaving them set
    // would show up as a difference in the words.
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) setMark(r, false);
    UpdateSelection(symbol);
}

// Nested groups and calls, turned, mirrored and scaled, a call of a missing symbol, and a
// called symbol whose stored extent is stale.
void FillHierarchy(Layout& layout) {
    // One function fills both layouts of a comparison, so they start out with the same words and a
    // later difference comes from the operation under test.
    for (int n = 0; n < 10; ++n) layout.NewLayer(n, std::nullopt, -1, 0, 0);
    SymbolDescription* leaf = layout.NewSymbol(1, "Leaf");
    leaf->AddRectangle(0, 0, 10, 20, 1);
    leaf->AddCircle(5, 5, 3, 2);
    SymbolDescription* grouped = layout.NewSymbol(2, "Grouped");
    // The 3 and 2 fit the records that follow: three members in all, of which two, the rectangle
    // and the inner group, are not inside the inner group.
    grouped->AddGroupRecord(0, 0, 3, 2);
    SetMember(*grouped, grouped->AddRectangle(-5, -5, 0, 0, 3));
    SetMember(*grouped, grouped->AddGroupRecord(1, 1, 1, 1));
    SetMember(*grouped, grouped->AddCallTransformed(1, TransformMatrix{0, 1, -1, 0, 50, 0}));
    grouped->AddCallTransformed(1, TransformMatrix{-2, 0, 0, 2, 7, 9});
    SymbolDescription* top = layout.NewSymbol(3, "Top");
    top->AddCall(2, 100, 100);
    // The temporary array lives until the end of this statement, so the pointer from data() is
    // good for the call but could not be kept.
    top->AddWire(std::array<std::int32_t, 4>{0, 0, 30, 0}.data(), 2, 4, 0, 4);
    SymbolDescription& main = *layout.MainSymbol();
    main.AddCall(3, 1000, 0);
    // No symbol 55 is made, so this call has to survive an expansion unchanged.
    main.AddCall(55, 0, 0);
    main.AddGroupRecord(0, 0, 2, 2);
    SetMember(main, main.AddCallTransformed(2, TransformMatrix{0.5, 0, 0, 0.5, -300, 0}));
    SetMember(main, main.AddRectangle(1, 1, 2, 2, 5));
    main.AddCall(1, -7, -7);
    leaf->AddRectangle(-400, -400, -300, -300, 1);   // after the calls: their stored extents are stale
    main.UndoList().PushStepMark();
}

TEST_F(Copy, FlattenGivesWordForWordWhatThePassByPassFormGives) {
    Layout expected, flattened;
    FillHierarchy(expected);
    FillHierarchy(flattened);
    const auto before = WordsOf(*flattened.MainSymbol());
    const auto undoBefore = flattened.MainSymbol()->UndoList().Words();   // ends with the step mark
    // The step mark takes the last three words of the undo list. Undoing the step removes the mark
    // along with the step's own entries, so the list must come back to what stood before the mark.
    const std::vector<std::int32_t> undoBeforeStep(undoBefore.begin(), undoBefore.end() - 3);
    FlattenPassByPass(*expected.MainSymbol());
    Flatten(*flattened.MainSymbol());
    // The called symbols are compared too, with their stored extents: the bulk form may not touch
    // them in a way the reference does not.
    for (const auto& s : expected.Symbols()) {
        SCOPED_TRACE(s->Name());
        const SymbolDescription* f = flattened.SymbolById(s->Id());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(WordsOf(*f), WordsOf(*s));
        EXPECT_EQ(f->GetExtent(), s->GetExtent());
    }
    SymbolDescription& m = *flattened.MainSymbol();
    EXPECT_EQ(m.ChildIds(), expected.MainSymbol()->ChildIds());
    EXPECT_EQ(m.selection.statusText, expected.MainSymbol()->selection.statusText);
    EXPECT_EQ(CountKind(m, DPSYMBOL), 1);   // the call of the missing symbol
    EXPECT_EQ(CountKind(m, DPGROUP), 0);
    // Counted by hand, a Leaf gives 3 shapes, Grouped 1 + 3 + 3 = 7 and Top 7 + 1 = 8. Main then
    // comes to 8 for Top, 1 for the call left over, 7 + 1 for the group and 3 for the last Leaf,
    // 20 in all.
    EXPECT_GT(m.RecordCount(), 10);
    // One step, undone in a few passes rather than one expansion after the other.
    m.UndoList().UndoStep();
    EXPECT_EQ(WordsOf(m), before);
    const auto undo = m.UndoList().Words();
    EXPECT_EQ(std::vector<std::int32_t>(undo.begin(), undo.end()), undoBeforeStep);
}

// UncombineAll pass by pass, as it has always run: after each expansion the scan starts
// again from the first record, and every call's symbol is searched for a cycle.
void UncombineAllPassByPass(SymbolDescription& symbol) {
    // Reference for UncombineAll. The selection is first turned into marks, because Uncombine and
    // Ungroup work on the selection and leave their results selected. Each round selects one
    // marked group or call, expands it and marks the pieces, so nested calls are reached as well.
    // At the end the marks become the selection again.
    const auto setFlag = [](std::int32_t& h, std::uint32_t bit, bool on) {
        h = on ? std::int32_t(std::uint32_t(h) | bit) : std::int32_t(std::uint32_t(h) & ~bit);
    };
    if (symbol.FirstSelected() == NoRecord) return;
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) {
        std::int32_t& h = symbol.RecordWords(r)[0];
        setFlag(h, DPMARK, HeaderHas(h, DPSELECTED));
        setFlag(h, DPSELECTED, false);
    }
    symbol.selection.selectedCount = 0;
    for (;;) {
        RecordIndex found = NoRecord;
        for (RecordIndex r = symbol.FirstRecord(); r != NoRecord && found == NoRecord; r = symbol.NextRecord(r))
            if (HeaderHas(symbol.Header(r), DPMARK) &&
                (HeaderKind(symbol.Header(r)) == DPSYMBOL || HeaderKind(symbol.Header(r)) == DPGROUP))
                found = r;
        if (found == NoRecord) break;
        std::int32_t& h = symbol.RecordWords(found)[0];
        // The mark goes before the record is judged. A call that cannot be expanded is then not
        // found again, which lets the loop end, and since the marks become the selection it also
        // ends up deselected.
        setFlag(h, DPMARK, false);
        const bool call = HeaderKind(h) == DPSYMBOL;
        if (call) {
            const std::int32_t id = symbol.RecordWords(found)[CallIdWord];
            const SymbolDescription* called = symbol.Owner().SymbolById(id);
            if (!called || called == &symbol || called->CallsSymbol(id) || called->CallsSymbol(symbol.Id())) continue;
        } else if (HeaderLength(h) < 5) {
            continue;
        }
        setFlag(h, DPSELECTED, true);
        UpdateSelection(symbol);
        if (call) Uncombine(symbol);
        else Ungroup(symbol);
        // Whatever is selected at this point is a piece of the record just expanded, as the rest
        // of the selection was cleared before the loop.
        for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r)) {
            std::int32_t& sh = symbol.RecordWords(r)[0];
            setFlag(sh, DPMARK, true);
            setFlag(sh, DPSELECTED, false);
        }
    }
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) {
        std::int32_t& h = symbol.RecordWords(r)[0];
        setFlag(h, DPSELECTED, HeaderHas(h, DPMARK));
        setFlag(h, DPMARK, false);
    }
    UpdateSelection(symbol);
    symbol.RebuildChildList();
}

// Selected: the first call, the call of a missing symbol and the group (with a scaled call
// among its members); not selected: a call of the leaf, a rectangle, a call of the nested symbol.
TEST_F(Copy, UncombineAllGivesWordForWordWhatThePassByPassFormGives) {
    Layout expected, expanded;
    const auto fill = [](Layout& l) {
        FillHierarchy(l);
        SymbolDescription& m = *l.MainSymbol();
        m.AddRectangle(9, 9, 19, 19, 6);
        m.AddCall(2, -50, -50);
        int k = 0;
        // k counts members too. Records 0 to 2 are the call of Top, the call of 55 and the group;
        // record 3 is a member of that group and is passed over, so three records are selected.
        for (RecordIndex r = m.FirstRecord(); r != NoRecord; r = m.NextRecord(r), ++k)
            if (!HeaderHas(m.Header(r), DPMEMBER) && k < 4) SetSelected(m, r);
        UpdateSelection(m);
        m.UndoList().PushStepMark();
    };
    fill(expected);
    fill(expanded);
    const auto before = WordsOf(*expanded.MainSymbol());
    UncombineAllPassByPass(*expected.MainSymbol());
    UncombineAll(*expanded.MainSymbol());
    for (const auto& s : expected.Symbols()) {
        SCOPED_TRACE(s->Name());
        const SymbolDescription* f = expanded.SymbolById(s->Id());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(WordsOf(*f), WordsOf(*s));
        EXPECT_EQ(f->GetExtent(), s->GetExtent());
    }
    SymbolDescription& m = *expanded.MainSymbol();
    EXPECT_EQ(m.ChildIds(), expected.MainSymbol()->ChildIds());
    EXPECT_EQ(m.selection.selectedCount, expected.MainSymbol()->selection.selectedCount);
    EXPECT_EQ(m.selection.statusText, expected.MainSymbol()->selection.statusText);
    EXPECT_EQ(CountKind(m, DPSYMBOL), 3);   // the missing symbol's call and the unselected ones
    m.UndoList().UndoStep();
    // Undo gives the records back deselected, while before was taken with three of them selected.
    // Only the selection bits are copied over from before, so a difference in other bits still
    // fails the comparison.
    auto after = WordsOf(m);
    for (RecordIndex r = m.FirstRecord(); r != NoRecord; r = m.NextRecord(r))
        after[std::size_t(r)] |= before[std::size_t(r)] & std::int32_t(DPSELECTED);
    EXPECT_EQ(after, before);
}

// Each pass walked (or moved) the whole buffer: a symbol of many calls, or a chain with a
// shape at every level, took the square of its records; the undo moved the rest of the
// buffer back once per expansion.
TEST_F(Copy, ExpandingManyCallsAndTheirUndoTakeLinearTime) {
    SymbolDescription* leaf = layout.NewSymbol(2, "Leaf");
    leaf->AddRectangle(0, 0, 5, 5, 1);
    leaf->AddBox(10, 10, 4, 2, 30, 2);
    // Symbol k calls k - 1 and adds a rectangle, down to the leaf at 2. Ids run to 2002 because
    // the larger run has n = 8000 and calls symbol 8000 / 4 + 2.
    for (int k = 3; k <= 2002; ++k) {   // a chain, a shape at every level
        SymbolDescription* c = layout.NewSymbol(k, "C" + std::to_string(k));
        c->AddCall(k - 1, 1, 0);
        c->AddRectangle(0, 0, 5, 5, 1);
    }
    const auto seconds = [&](int n, bool flatten) {
        SymbolDescription& s = Main();
        s.ClearContents();
        // Recording is off while the symbol is built, so the undo list receives only the step
        // measured below.
        s.UndoList().SetRecording(false);
        const RecordIndex g = s.AddGroupRecord(0, 0, 2, 2);
        SetMember(s, s.AddCall(2, 0, 0));
        SetMember(s, s.AddRectangle(0, 0, 1, 1, 3));
        (void)g;
        for (int i = 0; i < n; ++i) s.AddCallTransformed(2, TransformMatrix{0, 1, -1, 0, 10.0 * i, 0});
        s.AddCall(n / 4 + 2, 0, 0);   // n / 4 levels down to the leaf
        s.DeselectAll();
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            if (!HeaderHas(s.Header(r), DPMEMBER)) SetSelected(s, r);
        UpdateSelection(s);
        // Flatten takes the whole symbol whatever is selected, so its run starts with nothing
        // selected.
        if (flatten) s.DeselectAll();
        const auto before = WordsOf(s);
        s.UndoList().SetRecording(true);
        s.UndoList().PushStepMark();
        // The measured span takes in both the expansion and its undo, so either one growing with
        // the square of n shows up.
        const double t0 = CpuSeconds();
        if (flatten) Flatten(s);
        else UncombineAll(s);
        EXPECT_EQ(CountKind(s, DPSYMBOL), 0);
        // The group gives the leaf's 2 shapes and its rectangle, 3 records; the n calls give 2n;
        // the chain gives n / 4 rectangles and the leaf's 2. For n = 2000 that is 3 + 4000 + 500 +
        // 2 = 4505.
        EXPECT_EQ(s.RecordCount(), 2 * n + n / 4 + 5);
        s.UndoList().UndoStep();
        const double t1 = CpuSeconds();
        s.DeselectAll();
        auto after = WordsOf(s);
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            after[std::size_t(r)] |= before[std::size_t(r)] & std::int32_t(DPSELECTED);
        EXPECT_EQ(after, before);
        EXPECT_FALSE(s.UndoList().HasEntries());
        return t1 - t0;
    };
    for (const bool flatten : {true, false}) {
        SCOPED_TRACE(flatten ? "Flatten" : "UncombineAll");
        // The size grows by 4: linear work takes about 4 times as long, quadratic work about 16
        // times, and the factor 8 lies between. The 0.05 s keeps very short times from deciding
        // the result.
        const auto [small, large] = SmallAndLarge([&] { return seconds(2000, flatten); }, [&] { return seconds(8000, flatten); },
                                                  [](double s, double l) { return l < 8 * s + 0.05; });
        EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
    }
}

// Each pass used to check the whole remaining chain for a cycle and recompute its extents.
TEST_F(Copy, FlattenOfADeepChainTakesLinearTime) {
    constexpr int Levels = 20000;
    layout.NewSymbol(1, "S1")->AddRectangle(0, 0, 10, 10, 1);
    for (int k = 2; k <= Levels; ++k) layout.NewSymbol(k, "S" + std::to_string(k))->AddCall(k - 1, 1, 0);
    Main().AddCall(Levels, 0, 0);
    // Symbols 2 to 20000 each shift by 1, which makes 19999 shifts, and the call in Main adds
    // none. The rectangle from 0 to 10 therefore ends up from 19999 to 20009, that is from Levels
    // - 1 to Levels + 9.
    Flatten(Main());
    ASSERT_EQ(Main().RecordCount(), 1);
    EXPECT_EQ(HeaderKind(Main().Header(0)), DPRECT);
    EXPECT_EQ(Main().RecordWords(0)[1], Levels - 1);
    EXPECT_EQ(Main().RecordWords(0)[3], Levels + 9);
}

// The joins as they were once made, one at a time on the buffer: the reference for the
// planned ones.
bool NearEnds(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t d) {
    // Nearness is taken per axis with the limit included, so (0, 0) and (5, 5) are near at
    // distance 5. The 64-bit parameters keep the difference of two far apart 32-bit coordinates
    // from overflowing.
    return std::llabs(ax - bx) <= d && std::llabs(ay - by) <= d;
}

// Turns a closed wire into a polygon. The last point lies on the first within the distance and is
// dropped, since a polygon closes by itself; if fewer than three points would remain, the wire is
// left as it is. A wire of 4 points has 6 + 8 = 14 words and becomes a polygon of 5 + 6 = 11, as
// there is no width word.
void WireToPolygonInPlace(SymbolDescription& s, RecordIndex r) {
    const auto rec = s.Record(r);
    const int n = (int(rec.size()) - 6) / 2;
    if (n - 1 < 3) return;
    std::vector<std::int32_t> poly(std::size_t(2 * (n - 1) + 5));
    // Only the kind and the length change in the header, so the layer and flags such as the
    // selection carry over.
    poly[0] = WithLength(std::int32_t((std::uint32_t(rec[0]) & 0xE0FFFFFFu) | (std::uint32_t(DPPOLY) << 24)),
                         2 * (n - 1) + 5);
    std::copy(rec.begin() + 6, rec.begin() + 6 + 2 * (n - 1), poly.begin() + 5);
    SymbolDescription::UpdatePolygonExtent(poly.data());
    // The old words must reach the undo list before ResizeRecord changes the record that rec
    // describes.
    s.UndoList().PushChanged(r, rec);
    if (s.ResizeRecord(r, int(poly.size())) == NoRecord) return;
    std::copy(poly.begin(), poly.end(), s.RecordWords(r));
}

// Reference for ConnectWires. Each selected wire p in turn takes in the first later selected wire
// q with an end near one of its own, then the search starts again right after p, because the join
// has given p a new end. The order of the joins decides the result, so the planned form has to
// follow it exactly.
void ConnectWiresOneAtATime(SymbolDescription& symbol, std::int32_t distance) {
    const std::int64_t d = distance;
    for (RecordIndex p = symbol.FirstSelected(); p != NoRecord; p = symbol.NextSelected(p)) {
        if (HeaderKind(symbol.Header(p)) != DPWIRE) continue;
        std::int32_t px0, py0, px1, py1;
        int m;
        if (!WireEnds(symbol, p, px0, py0, px1, py1, m)) continue;
        // A zero-width wire that is already closed takes no partners in its own turn, even when it
        // has too few points to become a polygon.
        if (WidthOf(symbol.RecordWords(p)[5]) == 0 && NearEnds(px0, py0, px1, py1, d)) {
            WireToPolygonInPlace(symbol, p);
            continue;
        }
        bool again = true;
        while (again) {
            again = false;
            for (RecordIndex q = symbol.NextSelected(p); q != NoRecord; q = symbol.NextSelected(q)) {
                std::int32_t qx0, qy0, qx1, qy1;
                int k;
                if (HeaderKind(symbol.Header(q)) != DPWIRE || !WireEnds(symbol, q, qx0, qy0, qx1, qy1, k)) continue;
                if (!WireEnds(symbol, p, px0, py0, px1, py1, m)) break;
                // The joint takes one point where there were two, hence m + k - 1. A pair over the
                // limit is passed over and the search goes on, since a shorter wire further along
                // may still fit.
                if (m + k - 1 > MaxWirePoints) continue;
                // Both records are copied out because deleting and replacing them below changes
                // the buffer the points are read from.
                const std::vector<std::int32_t> pw(symbol.Record(p).begin(), symbol.Record(p).end());
                const std::vector<std::int32_t> qw(symbol.Record(q).begin(), symbol.Record(q).end());
                std::vector<std::int32_t> pts;
                if (NearEnds(px0, py0, qx0, qy0, d)) {
                    // Start meets start: q is put in front, turned round and without its point 0,
                    // so the joint keeps p's point. In the two joins at p's end it is the other
                    // way about, and p's last point gives way to q's.
                    for (int i = k - 1; i >= 1; --i) CopyWirePoint(pts, qw.data(), i);
                    for (int i = 0; i < m; ++i) CopyWirePoint(pts, pw.data(), i);
                } else if (NearEnds(px0, py0, qx1, qy1, d)) {
                    for (int i = 0; i <= k - 2; ++i) CopyWirePoint(pts, qw.data(), i);
                    for (int i = 0; i < m; ++i) CopyWirePoint(pts, pw.data(), i);
                } else if (!NearEnds(px1, py1, qx0, qy0, d) && NearEnds(px1, py1, qx1, qy1, d)) {
                    // End meets end is taken only when q's start is out of reach. For a short q
                    // such as 101 to 103 against an end at 100, both ends are near at distance 5;
                    // the start wins and q is not turned round.
                    for (int i = 0; i <= m - 2; ++i) CopyWirePoint(pts, pw.data(), i);
                    for (int i = k - 1; i >= 0; --i) CopyWirePoint(pts, qw.data(), i);
                } else if (NearEnds(px1, py1, qx0, qy0, d)) {
                    for (int i = 0; i <= m - 2; ++i) CopyWirePoint(pts, pw.data(), i);
                    for (int i = 0; i < k; ++i) CopyWirePoint(pts, qw.data(), i);
                } else {
                    continue;
                }
                std::vector<std::int32_t> joined(std::size_t(pts.size() + 6));
                joined[0] = WithLength(pw[0], int(joined.size()));
                // The boxes are merged from the stored ones and not worked out from the points, so
                // a dropped joint point may still count. The width and ends come from p.
                joined[1] = std::min(pw[1], qw[1]), joined[2] = std::min(pw[2], qw[2]);
                joined[3] = std::max(pw[3], qw[3]), joined[4] = std::max(pw[4], qw[4]);
                joined[5] = pw[5];
                std::copy(pts.begin(), pts.end(), joined.begin() + 6);
                // q goes first: it lies behind p in the buffer, so deleting it leaves p's index
                // good. Replacing p first would lengthen it and shift q.
                DeleteRecord(symbol, q);
                ReplaceRecord(symbol, p, joined);
                std::int32_t a0, b0, a1, b1;
                int n;
                // A zero-width join that closes is turned into a polygon and ends the search for
                // p, since again stays false.
                if (WidthOf(joined[5]) == 0 && WireEnds(symbol, p, a0, b0, a1, b1, n) && NearEnds(a0, b0, a1, b1, d)) {
                    WireToPolygonInPlace(symbol, p);
                } else {
                    again = true;
                }
                break;
            }
        }
    }
    UpdateSelection(symbol);
}

// The words with the selection bits cleared: undo deselects everything.
RecordWords WithoutSelection(const SymbolDescription& s) {
    RecordWords w = WordsOf(s);
    // A record index is the position of the header in the words, so only headers are masked and a
    // coordinate with the same bit set keeps it.
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        w[std::size_t(r)] = std::int32_t(std::uint32_t(w[std::size_t(r)]) & ~DPSELECTED);
    return w;
}

// Points are x, y pairs in one flat list, so the number of points is half its size. The defaults
// let a case name only what it varies.
struct WireFixture {
    std::vector<std::int32_t> points;
    std::int32_t width = 10;
    bool selected = true;
};

struct ConnectCase {
    const char* name;
    std::vector<WireFixture> wires;
    std::int32_t distance = 5;
};

std::vector<ConnectCase> ConnectCases() {
    std::vector<ConnectCase> cases = {
        {"chain in order", {{{0, 0, 100, 0}}, {{100, 0, 100, 100}}, {{100, 100, 0, 100}}}},
        {"chain out of order", {{{100, 100, 0, 100}}, {{0, 0, 100, 0}}, {{100, 0, 100, 100}}}},
        {"start to start and end to end",
         {{{0, 0, 100, 0}}, {{0, 3, -100, 0}}, {{102, 0, 200, 50, 300, 0}}, {{-100, 2, -200, -200}}}},
        {"pairs apart", {{{0, 0, 10, 0}}, {{10, 0, 20, 0}}, {{1000, 0, 1010, 0}}, {{1010, 0, 1010, 10}}}},
        {"zero width closes into a polygon",
         {{{0, 0, 100, 0}, 0}, {{100, 0, 100, 100}, 0}, {{100, 100, 0, 100, 0, 2}, 0}}},
        {"zero width triangle of three points stays a wire", {{{0, 0, 100, 0, 0, 1}, 0}, {{0, 0, 5, 5}, 0}}},
        {"first wire in the buffer wins", {{{0, 0, 50, 0}}, {{50, 0, 50, 80}}, {{52, 1, 90, 90}}, {{49, 0, 0, 90}}}},
        {"short wire near both of its ends", {{{0, 0, 100, 0}}, {{101, 0, 103, 0}}, {{104, 0, 200, 0}}}},
        {"unselected wire and other kinds stay", {{{0, 0, 100, 0}}, {{100, 0, 200, 0}, 10, false}, {{200, 0, 300, 0}}}},
        {"distance zero", {{{0, 0, 100, 0}}, {{101, 0, 200, 0}}, {{100, 0, 0, -100}}}, 0},
        {"negative coordinates", {{{-7, -7, -100, -100}}, {{-3, -4, 50, -60}}, {{-104, -99, -5, -300}}}, 4},
        {"one point wires", {{{0, 0}}, {{0, 0, 10, 0}}, {{10, 0}}}},
    };
    // Many small wires over few points, so that most ends have several candidates.
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        // The generator wraps round in 32 bits by design, and the lowest 8 bits are dropped
        // because in a generator of this kind they repeat after few steps.
        std::uint32_t v = seed;
        const auto next = [&v](int n) {
            v = v * 1664525u + 1013904223u;
            return int((v >> 8) % std::uint32_t(n));
        };
        ConnectCase c{"random", {}, 3};
        for (int i = 0; i < 40; ++i) {
            WireFixture w;
            const int n = 2 + next(2);
            // x falls on 0 to 18 and y on a multiple of 4 up to 16. At distance 3, ends in the
            // same grid cell are near each other, and ends of neighbouring columns can be too, for
            // instance at 2 and 4.
            for (int k = 0; k < n; ++k) w.points.push_back(next(5) * 4 + next(3)), w.points.push_back(next(5) * 4);
            w.width = next(3) == 0 ? 0 : 8;
            w.selected = next(6) != 0;
            c.wires.push_back(w);
        }
        cases.push_back(c);
    }
    return cases;
}

TEST_F(Copy, ConnectWiresJoinsAsTheJoinsOneAtATimeDid) {
    // Sets up the same starting symbol for the reference and for the planned form. The selected
    // rectangle at index 0 checks that a shape that is not a wire is passed over.
    const auto fill = [](SymbolDescription& s, const ConnectCase& c) {
        s.ClearContents();
        s.AddRectangle(-5, -5, 5, 5, 1);
        for (const WireFixture& w : c.wires) {
            const RecordIndex r = s.AddWire(w.points.data(), int(w.points.size() / 2), w.width, WireEndFlat, 1);
            if (w.selected) SetSelected(s, r);
        }
        SetSelected(s, 0);
        UpdateSelection(s);
    };
    for (const ConnectCase& c : ConnectCases()) {
        SCOPED_TRACE(c.name);
        SymbolDescription& s = Main();
        fill(s, c);
        ConnectWiresOneAtATime(s, c.distance);
        const RecordWords expected = WordsOf(s);
        const int expectedSelected = s.selection.selectedCount;
        fill(s, c);
        const RecordWords before = WithoutSelection(s);
        s.UndoList().SetRecording(true);
        // Whatever the reference run and the filling recorded is dropped, so that the single step
        // can be undone to an empty list.
        s.UndoList().Clear();
        s.UndoList().PushStepMark();
        ConnectWires(s, c.distance);
        EXPECT_EQ(WordsOf(s), expected);
        EXPECT_EQ(s.selection.selectedCount, expectedSelected);
        s.UndoList().UndoStep();
        EXPECT_EQ(WithoutSelection(s), before);
        EXPECT_FALSE(s.UndoList().HasEntries());
    }
}

// Wires too long to join stay apart.
TEST_F(Copy, ConnectWiresKeepsTheLimitOfPointsPerWire) {
    SymbolDescription& s = Main();
    std::vector<std::int32_t> a, b;
    // The last point of a and the first of b are both at 19999, so distance does not keep them
    // apart. Joined they would have 20000 + 20000 - 1 = 39999 points.
    for (int i = 0; i < 20000; ++i) a.push_back(i), a.push_back(0), b.push_back(19999 + i), b.push_back(0);
    s.AddWire(a.data(), 20000, 10, WireEndFlat, 1);
    s.AddWire(b.data(), 20000, 10, WireEndFlat, 1);
    SelectAll(s);
    const RecordWords before = WordsOf(s);
    ConnectWires(s, 5);
    EXPECT_EQ(WordsOf(s), before);
}

// Each join moved the rest of the buffer and walked the selection for the next: forty
// thousand wires took more than half a minute.
TEST_F(Copy, ConnectingFortyThousandWiresAndItsUndoTakeOnePassEach) {
    constexpr int N = 40000;
    for (const bool chain : {true, false}) {
        SCOPED_TRACE(chain ? "end to end" : "pairs");
        SymbolDescription& s = Main();
        s.ClearContents();
        for (int i = 0; i < N; ++i) {
            // A chain runs on along x; the pairs stand apart, two by two.
            const std::int32_t x = chain ? 10 * i : 40 * (i / 2) + 10 * (i % 2);
            // Each wire is 10 long. In the chain, wire 1 starts at 10 where wire 0 ends; in pairs,
            // wires 0 and 1 cover 0 to 20 and the next pair starts at 40, out of reach at distance
            // 0.
            const std::int32_t p[] = {x, 0, x + 10, 0};
            s.AddWire(p, 2, 4, WireEndFlat, 1);
        }
        SelectAll(s);
        const RecordWords before = WithoutSelection(s);
        s.UndoList().SetRecording(true);
        s.UndoList().Clear();
        s.UndoList().PushStepMark();
        const double t0 = CpuSeconds();
        // A full wire of MaxWirePoints points covers MaxWirePoints - 1 of the N segments, so the
        // chain needs N divided by that, rounded up; the pairs leave half the wires.
        ConnectWires(s, 0);
        const double t1 = CpuSeconds();
        // A wire holds at most MaxWirePoints points: the chain takes two.
        EXPECT_EQ(s.RecordCount(), chain ? (N + MaxWirePoints - 2) / (MaxWirePoints - 1) : N / 2);
        s.UndoList().UndoStep();
        const double t2 = CpuSeconds();
        EXPECT_EQ(WithoutSelection(s), before);
        EXPECT_LT(t1 - t0, 2.0);
        EXPECT_LT(t2 - t1, 2.0);
    }
}

TEST_F(Copy, ConnectWiresAttachedPointWins) {
    SymbolDescription& s = Main();
    const std::int32_t p[] = {0, 0, 100, 0};
    const std::int32_t q[] = {100, 5, 100, 200};
    s.AddWire(p, 2, 50, WireEndFlat, 1);
    s.AddWire(q, 2, 80, WireEndRound, 1);
    SelectAll(s);
    // p ends at (100, 0) and q starts at (100, 5), near at distance 10. The result keeps q's point
    // (100, 5) at the joint, but the width 50 and the flat ends of p, the wire that comes first.
    ConnectWires(s, 10);
    ASSERT_EQ(s.RecordCount(), 1);
    const auto w = Rec(0);
    EXPECT_EQ(std::vector<std::int32_t>(w.begin() + 5, w.end()),
              (std::vector<std::int32_t>{MakeWidthWord(50, WireEndFlat), 0, 0, 100, 5, 100, 200}));
    EXPECT_EQ(std::vector<std::int32_t>(w.begin() + 1, w.begin() + 5), (std::vector<std::int32_t>{0, 0, 100, 200}));
}

TEST_F(Copy, ZeroWidthClosedWireBecomesAPolygon) {
    SymbolDescription& s = Main();
    const std::int32_t p[] = {0, 0, 100, 0, 100, 100, 0, 2};
    s.AddWire(p, 4, 0, WireEndFlat, 1);
    SelectAll(s);
    s.UndoList().PushStepMark();
    // The last point (0, 2) is within 5 of the start and is dropped. Three points remain, which
    // makes 5 + 6 = 11 words, and the selection flag is kept.
    ConnectWires(s, 5);
    EXPECT_EQ(Rec(0), (RecordWords{MakeHeader(DPPOLY, 1, 11) | W(DPSELECTED), 0, 0, 100, 100, 0, 0,
                                                 100, 0, 100, 100}));
    // A closed zero-width wire of three points would give two: it stays a wire.
    const std::int32_t t[] = {0, 0, 100, 0, 1, 1};
    const RecordIndex w = s.AddWire(t, 3, 0, WireEndFlat, 1);
    s.DeselectAll();
    SetSelected(s, w);
    UpdateSelection(s);
    ConnectWires(s, 5);
    EXPECT_EQ(HeaderKind(s.Header(w)), DPWIRE);
}

// Each operation, undone as one step, gives back the symbol it started from (selection bits
// aside).
TEST_F(Copy, UndoRestoresEveryWholeSymbolOperation) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddGroupRecord(0, 0, 1, 1);
    SetMember(*a, a->AddRectangle(0, 0, 10, 10, 1));
    AddText(*a, 40, 40, 2);
    // The operations run one after the other on the same main symbol, each on freshly filled
    // contents, with the undo taken as one step.
    const std::function<void(SymbolDescription&)> ops[] = {
        [](SymbolDescription& s) { CenterOnOrigin(s); },
        [](SymbolDescription& s) { Flatten(s); },
        [](SymbolDescription& s) { ConnectWires(s, 10); },
        [this](SymbolDescription& s) {
            SymbolDescription& clip = *other.MainSymbol();
            // The other layout lasts through all rounds, so the clipboard is emptied before its
            // single circle is added.
            clip.ClearContents();
            clip.AddCircle(5, 5, 5, 1);
            SetSelected(clip, 0);
            clip.UpdateSelection();
            CopySelectionFrom(s, clip);
        },
    };
    for (const auto& op : ops) {
        SymbolDescription& s = Main();
        s.ClearContents();
        const std::int32_t p[] = {0, 0, 100, 0};
        const std::int32_t q[] = {100, 5, 100, 200};
        s.AddWire(p, 2, 50, WireEndFlat, 1);
        s.AddWire(q, 2, 80, WireEndRound, 1);
        s.AddCallTransformed(1, TransformMatrix{0, 1, -1, 0, 300, 0});
        s.AddCall(1, 1000, 1000);
        SelectAll(s);
        auto before = WordsOf(s);
        s.UndoList().PushStepMark();
        op(s);
        // Without a change, the comparison after the undo would pass for an operation that did
        // nothing.
        ASSERT_NE(WordsOf(s), before);
        s.UndoList().UndoStep();
        auto after = WordsOf(s);
        ASSERT_EQ(after.size(), before.size());
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
            // The symbol started out selected and comes back deselected, so the flag is masked on
            // both sides; the equal size checked above makes one index fit both.
            after[std::size_t(r)] &= ~W(DPSELECTED);
            before[std::size_t(r)] &= ~W(DPSELECTED);
        }
        EXPECT_EQ(after, before);
    }
}

}  // namespace

namespace {

// A call of a deep chain pasted into another layout brings the whole chain along, each level
// copied once before its caller, without a recursion per level (a small stack shows one).
TEST_F(Copy, PasteOfADeepChainCopiesEveryLevelOnce) {
    constexpr int Levels = 10000;
    layout.NewSymbol(1, "C1")->AddRectangle(0, 0, 100, 100, 1);
    for (int k = 2; k <= Levels; ++k) layout.NewSymbol(k, "C" + std::to_string(k))->AddCall(k - 1, 10, 0);
    // A diamond at the top: both calls reach the whole chain, which is still copied once.
    SymbolDescription* left = layout.NewSymbol(Levels + 1, "L");
    left->AddCall(Levels, 0, 0);
    SymbolDescription* right = layout.NewSymbol(Levels + 2, "R");
    right->AddCall(Levels, 0, 0);
    SymbolDescription* top = layout.NewSymbol(Levels + 3, "T");
    top->AddCall(Levels + 1, 0, 0);
    top->AddCall(Levels + 2, 0, 0);
    Main().AddCall(Levels + 3, 0, 0);
    SelectAll(Main());
    SymbolDescription& dest = *other.MainSymbol();
    bool ok = false;
    // The stack is 128 KB for a chain of 10000 levels, so a function calling itself once per level
    // would run out of it. The extent is computed under the same limit further down.
    RunOnSmallStack([&] { ok = CopySelectionFrom(dest, Main()); }, 128 * 1024);
    ASSERT_TRUE(ok);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    // The chain gives Levels symbols, L, R and T three more, and the destination's main symbol
    // one. Copying the chain once for each side of the diamond would give far more.
    ASSERT_EQ(other.Symbols().size(), std::size_t(Levels + 4));
    const SymbolDescription* c2 = other.SymbolByName("C2");
    ASSERT_NE(c2, nullptr);
    ASSERT_EQ(c2->ChildIds().size(), 1u);
    EXPECT_EQ(other.SymbolById(c2->ChildIds()[0])->Name(), "C1");
    RunOnSmallStack([&] { dest.ComputeExtent(); }, 128 * 1024);
    // Every level from C2 up shifts by 10, and L, R, T and the main symbol add nothing, so the
    // rectangle of 100 stands at 10 * 9999 = 99990.
    EXPECT_EQ(dest.GetExtent(), (Box32{10 * (Levels - 1), 0, 10 * (Levels - 1) + 100, 100}));
}

}  // namespace

namespace {

// A namesake made by the paste may take an id that a call of the destination still names
// (its symbol was deleted): copying into it is checked like any other, and refused when it
// would close a cycle through that call.
TEST_F(Copy, ANewNamesakeThatAStaleCallNamesIsCheckedForCycles) {
    layout.NewSymbol(1, "X")->AddRectangle(0, 0, 10, 10, 1);
    layout.NewSymbol(2, "SC")->AddCall(1, 0, 0);
    layout.NewSymbol(3, "S")->AddCall(2, 0, 0);
    layout.NewSymbol(4, "T")->AddCall(3, 0, 0);
    Main().AddCall(4, 0, 0);
    SelectAll(Main());
    // The destination's X still calls id 10, which the namesake of S will get (T takes 9).
    SymbolDescription* x = other.NewSymbol(5, "X");
    // Z holds id 8, and once 10 is deleted it is the highest id. New symbols then take 9 and 10,
    // and the stale call in X comes to name a live symbol again.
    other.NewSymbol(8, "Z")->AddRectangle(0, 0, 1, 1, 1);
    other.NewSymbol(10, "Gone");
    x->AddCall(10, 0, 0);
    other.DeleteSymbol(10);
    dialogs.AnswerOverwrite(true);
    // The namesake of S would be 10, which calls SC, which calls X, which calls 10. The copy into
    // S is refused and T reports the error in turn, yet the result is true: as with a declined
    // overwrite, true does not mean that everything was copied.
    EXPECT_TRUE(CopySelectionFrom(*other.MainSymbol(), Main()));
    EXPECT_EQ(other.SymbolByName("T")->Id(), 9);
    ASSERT_NE(other.SymbolByName("S"), nullptr);
    EXPECT_EQ(other.SymbolByName("S")->Id(), 10);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot replace a parent symbol!", "Could not copy S",
                                                       "Error while copying T"}));
    EXPECT_FALSE(x->CallsSymbol(5));   // no cycle through X
}

}  // namespace

namespace {

// A chain whose every level has a namesake of other contents in the destination: each level
// used to search the destination's callers and the rest of the chain for a cycle, and the
// overwrite list asked every namesake whether it calls the destination.
TEST_F(Copy, PasteReplacingADeepChainOfNamesakesTakesLinearTime) {
    // Returns the CPU time of one paste into a fresh pair of layouts. At each level the source has
    // a call and a rectangle of side k, while the destination has only the call, or a circle at
    // the bottom, so no namesake matches.
    const auto seconds = [&](int levels) {
        Layout source, dest;
        source.NewSymbol(1, "C1")->AddRectangle(0, 0, 100, 100, 1);
        dest.NewSymbol(1, "C1")->AddCircle(0, 0, 5, 1);
        for (int k = 2; k <= levels; ++k) {
            SymbolDescription* c = source.NewSymbol(k, "C" + std::to_string(k));
            c->AddCall(k - 1, 10, 0);
            c->AddRectangle(0, 0, k, k, 1);
            SymbolDescription* old = dest.NewSymbol(k, "C" + std::to_string(k));
            old->AddCall(k - 1, 0, 0);
        }
        source.MainSymbol()->AddCall(levels, 0, 0);
        SelectAll(*source.MainSymbol());
        dialogs.AnswerOverwrite(true);
        // dialogs outlives the single run, so the lists already there are counted first. One paste
        // must ask once, with all the levels in one list, and not once per level.
        const std::size_t lists = dialogs.overwriteLists().size();
        boxes.Clear();
        bool ok = false;
        const double t0 = CpuSeconds();
        RunOnSmallStack([&] { ok = CopySelectionFrom(*dest.MainSymbol(), *source.MainSymbol()); }, 128 * 1024);
        const double t1 = CpuSeconds();
        EXPECT_TRUE(ok);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
        EXPECT_EQ(dialogs.overwriteLists().size(), lists + 1);
        // back() may only be used on a list that is not empty, so it is read only when the paste
        // has added its entry.
        if (dialogs.overwriteLists().size() == lists + 1) {
            EXPECT_EQ(dialogs.overwriteLists().back().size(), std::size_t(levels));
        }
        for (const int k : {2, levels}) {
            const SymbolDescription* c = dest.SymbolByName("C" + std::to_string(k));
            EXPECT_EQ(c->RecordCount(), 2);
            // The second record is the rectangle and word 3 its right edge, k. Finding k there
            // shows that the contents came from the source and went to the right level.
            EXPECT_EQ(c->RecordWords(c->NextRecord(c->FirstRecord()))[3], k);
        }
        EXPECT_FALSE(dest.SymbolByName("C" + std::to_string(levels))->CallsSymbol(levels));
        return t1 - t0;
    };
    const auto [small, large] = SmallAndLarge([&] { return seconds(4000); }, [&] { return seconds(16000); },
                                              [](double s, double l) { return l < 8 * s + 0.05; });
    EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
}

// Each distinct symbol pasted used to cost a walk of the destination's whole call graph: a
// paste of calls of n symbols, each with a child of its own, into a new layout and then into
// a layout that holds them all already, each in time near linear in n.
TEST_F(Copy, PasteOfCallsOfManyDistinctSymbolsTakesLinearTime) {
    // Leaves take the even ids and their callers the odd ones. Each leaf has a width of its own,
    // so no two have the same contents.
    const auto seconds = [&](int n, bool again) {
        Layout source, dest;
        for (int k = 1; k <= n; ++k) {
            source.NewSymbol(2 * k, "L" + std::to_string(k))->AddRectangle(0, 0, k, 10, 1);
            SymbolDescription* s = source.NewSymbol(2 * k + 1, "S" + std::to_string(k));
            s->AddCall(2 * k, 0, 0);
            source.MainSymbol()->AddCall(2 * k + 1, 20 * k, 0);
        }
        SelectAll(*source.MainSymbol());
        // With again set, a first paste outside the measured time makes the destination hold the
        // symbols already. The second one must then reuse them: the number of symbols stays at 2n
        // + 1 while the calls in the main symbol double.
        if (again && !CopySelectionFrom(*dest.MainSymbol(), *source.MainSymbol())) return -1.0;
        dest.MainSymbol()->DeselectAll();
        boxes.Clear();
        const double t0 = CpuSeconds();
        const bool ok = CopySelectionFrom(*dest.MainSymbol(), *source.MainSymbol());
        const double t1 = CpuSeconds();
        EXPECT_TRUE(ok);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
        EXPECT_EQ(dest.Symbols().size(), std::size_t(2 * n + 1));
        const SymbolDescription* last = dest.SymbolByName("S" + std::to_string(n));
        // The last caller must reach its leaf by the id the leaf has in the destination, which is
        // looked up by name here because it may differ from the source's.
        EXPECT_TRUE(last && last->CallsSymbol(dest.SymbolByName("L" + std::to_string(n))->Id()));
        EXPECT_EQ(dest.MainSymbol()->RecordCount(), again ? 2 * n : n);
        return t1 - t0;
    };
    for (const bool again : {false, true}) {
        // 4 times the symbols: a walk of the whole graph for each took 40 times as long. The
        // hash tables of many symbols miss the caches more, which on a busy machine costs up to
        // 3 times the 4.
        const auto [small, large] = SmallAndLarge([&] { return seconds(5000, again); }, [&] { return seconds(20000, again); },
                                                  [](double s, double l) { return l < 20 * s + 0.05; });
        EXPECT_LT(large, 20 * small + 0.05) << (again ? "into namesakes: " : "into a new layout: ") << small
                                            << " s, then " << large << " s";
    }
}

// Deep in the chain a namesake reaches the top through a symbol of the destination: the
// copy into the top's namesake is refused before anything changes.
TEST_F(Copy, ReplacingAChainThroughWhichTheDestinationReachesItselfIsRefused) {
    for (int k = 1; k <= 5; ++k) {
        SymbolDescription* c = layout.NewSymbol(k, "C" + std::to_string(k));
        if (k > 1) c->AddCall(k - 1, 0, 0);
        c->AddRectangle(0, 0, k, k, 1);
        other.NewSymbol(k, "C" + std::to_string(k))->AddCircle(0, 0, k, 1);
    }
    SymbolDescription* x = other.NewSymbol(9, "X");
    // X calls C5 and C2 calls X, so in the destination C5 is reached from C2. The source's C5
    // leads down through C4 and C3 to C2. The destination's C3 and C4 hold only circles, so the
    // loop shows only when the source's chain is followed as well.
    x->AddCall(5, 0, 0);
    other.SymbolByName("C2")->AddCall(9, 0, 0);
    SymbolDescription& top = *other.SymbolByName("C5");
    // The circle still in C5 afterwards shows that the refusal came before its contents were
    // cleared.
    EXPECT_FALSE(CopyContentsFrom(top, *layout.SymbolByName("C5")));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot replace a parent symbol!"});
    EXPECT_FALSE(top.CallsSymbol(top.Id()));
    EXPECT_EQ(HeaderKind(top.Header(0)), DPCIRCLE);
}

}  // namespace
