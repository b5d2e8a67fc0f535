/*
 * Checks the editing operations on the records of a symbol: delete, duplicate, move, rotate,
 * scale, grow and layer change, on single records and on whole selections. Tests build records in
 * the main symbol of the fixture's layout, run an edit and compare the raw words, since position,
 * extent, angle and member bits all live in that one flat buffer. Records are addressed by word
 * index, so an edit that changes a record's length shifts the ones behind it. Undo tests put a
 * step mark before the edit, take back one step and expect the starting words. Later tests hold
 * the one-pass selection edits to the result of editing record by record, and to a running time
 * that grows in step with the number of records.
 */
#include "core/Editobjects.h"
#include "common/tests/CpuClock.h"

#include "EditFixtures.h"
#include "core/Unitselection.h"

#include <functional>
#include <limits>

namespace {

// Both helpers work on the main symbol. Ext copies words 1 to 4, which are the extent in polygons,
// wires and calls; in a circle or a box those words hold other values. Selected adds to the
// selection and keeps what was selected before, so calling it twice selects two records.
class Edit : public EditTest {
protected:
    std::vector<std::int32_t> Ext(RecordIndex r) {
        const auto w = Rec(r);
        return {w.begin() + 1, w.begin() + 5};
    }
    RecordIndex Selected(RecordIndex r) {
        // Setting the bit alone leaves the count and box in the symbol's selection state as they
        // were; UpdateSelection works them out again.
        SetSelected(Main(), r);
        UpdateSelection(Main());
        return r;
    }
};

TEST_F(Edit, DeletingAGroupRemovesNestedMembersAndNothingBehind) {
    SymbolDescription& s = Main();
    // The two numbers are all records below the group and its direct members. Here six records
    // follow (group, rectangle, text, three glyphs), but only the inner group and the text belong
    // to it directly.
    const RecordIndex g = s.AddGroupRecord(0, 0, 6, 2);
    SetMember(s, s.AddGroupRecord(0, 0, 1, 1));
    SetMember(s, s.AddRectangle(0, 0, 10, 10, 1));
    SetMember(s, AddText(s, 0, 0, 3) );
    // Three steps from g lead over the inner group and the rectangle to the text, so the loop
    // marks the text and its three glyphs. It has to run before the circle is added, or the circle
    // would become a member too.
    for (RecordIndex m = s.NextRecord(s.NextRecord(s.NextRecord(g))); m != NoRecord; m = s.NextRecord(m))
        SetMember(s, m);
    const RecordIndex tail = s.AddCircle(5, 5, 5, 1);
    (void)tail;
    Selected(g);
    const auto before = WordsOf(s);
    s.UndoList().PushStepMark();
    DeleteSelection(s);
    // The group and its six records are gone and the circle has moved up to index 0. A count that
    // took nested members twice would have removed the circle as well.
    ASSERT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(HeaderKind(s.Header(0)), DPCIRCLE);
    s.UndoList().UndoStep();
    EXPECT_EQ(WordsOf(s), before);
}

TEST_F(Edit, DeletingANestedGroupOwnerNeverOverrunsItsCount) {
    // An outer group of a group and a text; a record after it that is a member of nothing.
    SymbolDescription& s = Main();
    // Five records follow in total: the inner group, its rectangle, the text and two glyphs. The
    // inner group and the text have counts of their own, which lie within these five and must not
    // be added to them.
    const RecordIndex outer = s.AddGroupRecord(0, 0, 5, 2);
    SetMember(s, s.AddGroupRecord(0, 0, 1, 1));
    SetMember(s, s.AddRectangle(0, 0, 10, 10, 1));
    const RecordIndex text = AddText(s, 0, 0, 2);
    SetMember(s, text);
    const RecordIndex after = s.AddRectangle(50, 50, 60, 60, 2);
    (void)after;
    // The outer group is deleted directly, without a selection. The rectangle on layer 2 stands
    // right behind the last glyph, so running one record too far would take it.
    DeleteRecord(s, outer);
    ASSERT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(HeaderLayer(s.Header(0)), 2);
}

// Each deleted record keeps the index it had when the ones before it were gone, owners and
// members alike, so that undo puts every one back in its place.
TEST_F(Edit, DeletedRecordsKeepTheIndexesOfOneAfterTheOther) {
    SymbolDescription& s = Main();
    s.UndoList().SetRecording(true);
    Selected(s.AddRectangle(0, 0, 1, 1, 1));           // 0
    s.AddRectangle(0, 0, 2, 2, 1);                     // 5
    const RecordIndex g = s.AddGroupRecord(0, 0, 2, 2);   // 10
    SetMember(s, s.AddRectangle(0, 0, 3, 3, 1));
    SetMember(s, s.AddRectangle(0, 0, 4, 4, 1));
    Selected(g);
    Selected(s.AddRectangle(0, 0, 5, 5, 1));           // 25, right after the group
    s.AddRectangle(0, 0, 6, 6, 1);
    const auto before = WordsOf(s);
    // Drops what the building of the records put on the undo list, so that the words read below
    // come from the deletion alone.
    s.UndoList().Clear();
    s.UndoList().PushStepMark();
    DeleteSelection(s);
    std::vector<std::int32_t> entries;   // code and index of every undo record, oldest first
    const auto u = s.UndoList().Words();
    // A step mark takes three words. A deletion entry is its code, the index, the record's own
    // words and a closing word, hence three more than the length in the header at at + 2. A
    // rectangle of five words therefore takes eight.
    for (std::size_t at = 0; at < u.size(); at += std::size_t(u[at] == UNDO_STEP ? 3 : 3 + HeaderLength(u[at + 2])))
        entries.insert(entries.end(), {u[at], u[at + 1]});
    // Worked through: the rectangle at 0 goes first, which moves the one from 5 to 0. The group
    // then stands at 5 instead of 10, and once it is gone its members and the rectangle from 25
    // come to 5 one after the other.
    EXPECT_EQ(entries, (std::vector<std::int32_t>{900, 0, 200, 0, 200, 5, 200, 5, 200, 5, 200, 5}));
    EXPECT_EQ(s.RecordCount(), 2);
    // Undo takes the entries newest first, so the records go back in at 5, 5, 5, 5, 0, 0 and each
    // pushes the later ones back to where they stood.
    s.UndoList().UndoStep();
    EXPECT_EQ(WordsOf(s), before);
}

// Deleting a million selected records took minutes: each removal moved the rest of the
// buffer, and so did each re-insertion of the undo.
TEST_F(Edit, DeletingAndUndoingALargeSelectionTakeOnePassEach) {
    SymbolDescription& s = Main();
    s.UndoList().SetRecording(true);
    const int n = 200000;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const RecordIndex r = s.AddRectangle(i, 0, i + 1, 1, 1);
        // Two of three rectangles are selected, so kept and deleted records alternate through the
        // whole buffer instead of forming one block. For 200000 rectangles, 66667 are kept.
        if (i % 3 != 1) SetSelected(s, r);
        else ++kept;
        // Adds 200 texts of two glyphs each, and selects every second one. Their glyphs carry no
        // selection bit and must go or stay with their text.
        if (i % 1000 == 0) {
            const RecordIndex t = AddText(s, i, 5, 2);
            if (i % 2000 == 0) SetSelected(s, t);
        }
    }
    UpdateSelection(s);
    const auto before = WordsOf(s);
    s.UndoList().PushStepMark();
    const double t0 = CpuSeconds();
    DeleteSelection(s);
    const double t1 = CpuSeconds();
    // The 100 unselected texts count three records each, the text and two glyphs, which makes
    // 66667 + 300 = 66967 records.
    EXPECT_EQ(s.RecordCount(), kept + 100 * 3);   // and the unselected texts with their glyphs
    s.UndoList().UndoStep();
    const double t2 = CpuSeconds();
    EXPECT_EQ(WordsOf(s), before);
    // A selected text counts as one, its glyphs not at all: 133333 rectangles and 100 texts.
    EXPECT_EQ(s.selection.selectedCount, n - kept + 100);
    // CPU time is measured, and the limit is wide: it tells one pass from a move of the buffer per
    // record, not a fast machine from a slow one.
    EXPECT_LT(t1 - t0, 5.0);   // minutes before
    EXPECT_LT(t2 - t1, 5.0);
}

TEST_F(Edit, MovingATextMovesPositionMatrixAndGlyphsOnce) {
    SymbolDescription& s = Main();
    const RecordIndex t = AddText(s, 100, 200, 2);
    Selected(t);
    MoveSelection(s, 10, 20, false);
    EXPECT_EQ(Rec(t)[1], 110);
    EXPECT_EQ(Rec(t)[2], 220);
    // A text holds its position twice, in words 1 and 2 and in the shift of its matrix. Both have
    // to move together, or the two would disagree about where the text stands.
    const TransformMatrix m = ReadMatrix(s.RecordWords(t) + TextMatrixWord);
    EXPECT_EQ(m.tx, 110);
    EXPECT_EQ(m.ty, 220);
    const RecordIndex g0 = s.NextRecord(t);
    // In a polygon the extent fills words 1 to 4 and the points start at word 5. Moving the glyph
    // with its text and once more by itself would give 120 here instead of 110.
    EXPECT_EQ(Rec(g0)[5], 110);
    EXPECT_EQ(Rec(g0)[6], 220);
    EXPECT_EQ(Rec(g0)[1], 110);
    EXPECT_EQ(Rec(s.NextRecord(g0))[5], 130);
}

TEST_F(Edit, DuplicatingAGroupCopiesEachRecordOnce) {
    SymbolDescription& s = Main();
    const RecordIndex g = s.AddGroupRecord(0, 0, 3, 1);
    const RecordIndex t = AddText(s, 0, 0, 2);
    SetMember(s, t);
    Selected(g);
    DuplicateSelection(s);
    // The group, the text and two glyphs make four records, so one copy gives eight. Copying the
    // text again as a member of its own would give more.
    ASSERT_EQ(s.RecordCount(), 8);
    EXPECT_FALSE(s.IsSelected(g));
    // Four steps from the old group lead past its three records to the first record of the copy.
    const RecordIndex copy = s.NextRecord(s.NextRecord(s.NextRecord(s.NextRecord(g))));
    EXPECT_EQ(HeaderKind(s.Header(copy)), DPGROUP);
    EXPECT_TRUE(s.IsSelected(copy));
    EXPECT_EQ(s.selection.selectedCount, 1);
}

TEST_F(Edit, RotatingARectangleMakesABox) {
    SymbolDescription& s = Main();
    const RecordIndex r = s.AddRectangle(0, 0, 10, 4, 1);
    RotateRecord(s, r, 0, 0, 90);
    // The corners (0, 0) and (10, 4) have their centre at (5, 2), which a quarter turn takes to
    // (-2, 5). Width and height stay 10 and 4, as the angle word holds the turn, in thousandths of
    // a degree. The record grows from five words to six.
    EXPECT_EQ(Rec(r), (RecordWords{MakeHeader(DPBOX, 1, 6), -2, 5, 10, 4, 90000}));
}

TEST_F(Edit, BoxAnglesWrapAndMirror) {
    SymbolDescription& s = Main();
    const RecordIndex b = s.AddBox(0, 0, 10, 4, 170, 1);
    RotateRecord(s, b, 0, 0, 20);
    // 170 + 20 = 190 degrees is stored as -170, so angles stay within half a turn either way.
    EXPECT_EQ(Rec(b)[5], -170000);
    const RecordIndex m = s.AddBox(0, 0, 10, 4, 30, 1);
    ScaleRecord(s, m, 0, 0, -1, 1);
    EXPECT_EQ(Rec(m)[5], -30000);
    const RecordIndex v = s.AddBox(0, 0, 10, 4, 90, 1);
    ScaleRecord(s, v, 0, 0, -1, 1);
    // Mirroring negates an angle, but 90 and -90 degrees describe the same box; the result is
    // expected as 90000, not -90000.
    EXPECT_EQ(Rec(v)[5], 90000);
}

TEST_F(Edit, RotatePointExactAndGeneral) {
    std::int32_t x = 3, y = 1;
    RotatePoint(x, y, 1, 1, 90);
    // Relative to the centre (1, 1) the point is (2, 0); a quarter turn makes it (0, 2), which is
    // (1, 3) again in the plane.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 3));
    x = 3, y = 1;
    RotatePoint(x, y, 0, 0, 45);
    // The exact result is about (1.41, 2.83). Rounding to the nearest gives (1, 3), whereas
    // cutting off the fraction would give (1, 2).
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 3));
}

TEST_F(Edit, AnisotropicScaleOfACircleGoesThroughAPolygon) {
    VexMainForm().Settings.RingNumSegments = 72;
    SymbolDescription& s = Main();
    const RecordIndex c = s.AddCircle(0, 0, 1000, 1);
    const int undoBefore = s.UndoList().RecordCount();
    ScaleRecord(s, c, 0, 0, 2, 1);
    EXPECT_EQ(HeaderKind(s.Header(c)), DPPOLY);
    // The five words are the header and the extent, followed by 72 points of two words. The first
    // point is not repeated at the end.
    EXPECT_EQ(HeaderLength(s.Header(c)), 2 * 72 + 5);
    EXPECT_EQ(Rec(c)[5], 2000);
    EXPECT_EQ(Rec(c)[3], 2000);
    // One call leaves two undo entries for this record, so taking back only the newest would not
    // bring the circle back.
    EXPECT_EQ(s.UndoList().RecordCount(), undoBefore + 2);
}

TEST_F(Edit, AnisotropicScaleOfAnArcWithoutOutlineScalesItsPoints) {
    SymbolDescription& s = Main();
    // The arguments give the centre first, then the two ends, but the record stores end, centre,
    // end: the words here start as 1000, 0, 0, 0, 0, 1000. With width 0 there is no outline to
    // turn into a polygon, and scaling by (2, 3) just multiplies the points. The direction flag in
    // the width word has to survive.
    const RecordIndex a = s.AddArcWire(0, 0, 1000, 0, 0, 1000, MakeWidthWord(0, WireEndFlat) | W(ArcClockwise), 1);
    ScaleRecord(s, a, 0, 0, 2, 3);
    EXPECT_EQ(Rec(a), (RecordWords{MakeHeader(DPARCWIRE, 1, 8), 2000, 0, 0, 0, 0, 3000,
                                                 MakeWidthWord(0, WireEndFlat) | W(ArcClockwise)}));
}

TEST_F(Edit, WireWidthScalesWithTheMeanFactorAndKeepsItsEnds) {
    SymbolDescription& s = Main();
    const std::int32_t p[] = {0, 0, 100, 0};
    const RecordIndex w = s.AddWire(p, 2, 100, WireEndExtended, 1);
    ScaleRecord(s, w, 0, 0, -2, 2);
    // The factors count by their size: the mean of 2 and 2 turns the width 100 into 200. Averaging
    // them with their signs would give 0.
    EXPECT_EQ(Rec(w)[5], MakeWidthWord(200, WireEndExtended));
    // The points 0 and 100 become 0 and -200, and the extent is put back in order, smaller x
    // first. It covers the points only, not the width.
    EXPECT_EQ(Rec(w)[1], -200);
    EXPECT_EQ(Rec(w)[3], 0);
}

TEST_F(Edit, GrowAndShrink) {
    SymbolDescription& s = Main();
    const RecordIndex c = s.AddCircle(0, 0, 50, 1);
    GrowRecord(s, c, -80);
    // The radius becomes 50 - 80 = -30 and is stored without its sign.
    EXPECT_EQ(Rec(c)[3], 30);
    const RecordIndex b = s.AddBox(0, 0, 10, 40, 0, 1);
    GrowRecord(s, b, -10);
    // Growing acts on both sides, so the width is 10 - 2 * 10 = -10. Unlike the circle's radius, a
    // box's width keeps its sign.
    EXPECT_EQ(Rec(b)[3], -10);
    const std::int32_t sq[] = {0, 0, 100, 0, 100, 100, 0, 100};
    const RecordIndex p = s.AddPolygon(sq, 4, 1);
    GrowRecord(s, p, 10);
    EXPECT_EQ(Ext(p),
              (std::vector<std::int32_t>{-10, -10, 110, 110}));
}

TEST_F(Edit, NoEditLeavesAPolygonOfFewerThanThreePoints) {
    SymbolDescription& s = Main();
    // All three points lie on one line. Growing drops a point that lies on an edge, which would
    // leave two, so the record is expected to stay as it is.
    const std::int32_t line[] = {0, 0, 50, 0, 100, 0};
    const RecordIndex p = s.AddPolygon(line, 3, 1);
    const auto before = Rec(p);
    GrowRecord(s, p, 10);
    EXPECT_EQ(Rec(p), before);
    // Nine words are a polygon of two points. ReplaceRecord refuses it too, so the rule also holds
    // for a caller that brings its own words.
    std::vector<std::int32_t> two = {MakeHeader(DPPOLY, 1, 9), 0, 0, 1, 1, 0, 0, 1, 1};
    ReplaceRecord(s, p, two);
    EXPECT_EQ(Rec(p), before);
}

TEST_F(Edit, CoordinatesOutsideTheInt32RangeAreRefused) {
    SymbolDescription& s = Main();
    const RecordIndex r = s.AddRectangle(0, 0, 2000000000, 10, 1);
    const RecordIndex c = s.AddCircle(0, 0, 10, 1);
    Selected(r);
    Selected(c);
    const auto before = Rec(r);
    // The right edge would come to 2500000000, beyond the largest int32 of 2147483647. The refusal
    // is per record: the rectangle stays where it is while the circle moves.
    MoveSelection(s, 500000000, 0, false);
    EXPECT_EQ(Rec(r), before);
    EXPECT_EQ(Rec(s.NextRecord(r))[1], 500000000);   // the circle fits and moves
    ScaleRecord(s, r, 0, 0, 3, 3);
    EXPECT_EQ(Rec(r), before);
    GrowRecord(s, r, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Rec(r), before);
    // Half a turn about x = -2000000000 takes x = 0 to -4000000000, which is again out of range.
    RotateRecord(s, r, -2000000000.0, 0, 180);
    EXPECT_EQ(Rec(r), before);
}

TEST_F(Edit, LayerChangeTakesTextMembersAndLeavesGroups) {
    SymbolDescription& s = Main();
    const RecordIndex t = AddText(s, 0, 0, 2, 1);
    const RecordIndex g = s.AddGroupRecord(0, 0, 1, 1);
    SetMember(s, s.AddRectangle(0, 0, 10, 10, 1));
    Selected(t);
    Selected(g);
    // Taken after selecting, so the comparison covers the group's selection bit as well as its
    // layer and its member's layer.
    const auto group = std::vector<std::int32_t>(s.Words().begin() + g, s.Words().end());
    SetSelectionLayer(s, 7, false);
    EXPECT_EQ(HeaderLayer(s.Header(t)), 7);
    EXPECT_EQ(HeaderLayer(s.Header(s.NextRecord(t))), 7);
    EXPECT_EQ(HeaderLayer(s.Header(s.NextRecord(s.NextRecord(t)))), 7);
    EXPECT_EQ(std::vector<std::int32_t>(s.Words().begin() + g, s.Words().end()), group);
}

TEST_F(Edit, KeepSourceChangesTheCopies) {
    SymbolDescription& s = Main();
    const RecordIndex r = Selected(s.AddRectangle(0, 0, 10, 10, 1));
    // The copy is what moves and what stays selected; the source keeps its place and loses its
    // selection. A following move with copies thus starts from the newest ones.
    MoveSelection(s, 100, 0, true);
    ASSERT_EQ(s.RecordCount(), 2);
    EXPECT_EQ(Rec(r)[1], 0);
    EXPECT_FALSE(s.IsSelected(r));
    EXPECT_EQ(Rec(s.NextRecord(r))[1], 100);
    EXPECT_TRUE(s.IsSelected(s.NextRecord(r)));
}

TEST_F(Edit, RotatingACallRecomputesItsExtent) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 100, 50, 1);
    const RecordIndex call = Main().AddCall(1, 0, 0);
    RotateRecord(Main(), call, 0, 0, 90);
    // The called rectangle runs from (0, 0) to (100, 50). A quarter turn maps (x, y) to (-y, x),
    // so x now runs from -50 to 0 and y from 0 to 100.
    EXPECT_EQ(Ext(call),
              (std::vector<std::int32_t>{-50, 0, 0, 100}));
    Main().AddCall(9, 0, 0);   // missing: the stored extent stays
    // The layout has no symbol 9, so there is nothing to compute an extent from; the call is still
    // kept as a record.
    const RecordIndex missing = Main().NextRecord(call);
    const auto before = Rec(missing);
    RotateRecord(Main(), missing, 0, 0, 90);
    EXPECT_EQ(Ext(missing),
              std::vector<std::int32_t>(before.begin() + 1, before.begin() + 5));
}

// One edit on one kind: the words the record ends with.
struct KindEdit {
    const char* name;
    std::function<RecordIndex(SymbolDescription&)> make;
    std::function<void(SymbolDescription&, RecordIndex)> edit;
    std::vector<std::int32_t> expected;   // the record's words after the edit
};

class EditsByKind : public EditTest, public ::testing::WithParamInterface<KindEdit> {};

TEST_P(EditsByKind, RecordWords) {
    const RecordIndex r = GetParam().make(Main());
    GetParam().edit(Main(), r);
    EXPECT_EQ(Rec(r), GetParam().expected);
}

// Shared by several cases. The turn and the mirroring are about the origin, so the expected words
// can be worked out by hand.
const auto Rot90 = [](SymbolDescription& s, RecordIndex r) { RotateRecord(s, r, 0, 0, 90); };
const auto MirrorX = [](SymbolDescription& s, RecordIndex r) { ScaleRecord(s, r, 0, 0, -1, 1); };
const auto Move = [](SymbolDescription& s, RecordIndex r) { MoveRecord(s, r, 5, -7); };
const std::int32_t kTri[] = {0, 0, 100, 0, 0, 50};
const std::int32_t kSeg[] = {0, 0, 100, 0};

// Mirroring swaps the ends of an arc because it reverses the sense of the sweep: (100, 0) and (0,
// 100) become (-100, 0) and (0, 100), and the second is stored first. Growing a wire of width 10
// by -8 gives 10 - 16 = -6, stored as 6. Mirroring a rectangle leaves its corners swapped, while a
// polygon's extent is put back in order.
INSTANTIATE_TEST_SUITE_P(Cases, EditsByKind, ::testing::Values(
    KindEdit{"RotateCircle", [](SymbolDescription& s) { return s.AddCircle(100, 0, 10, 1); }, Rot90,
             {MakeHeader(DPCIRCLE, 1, 4), 0, 100, 10}},
    KindEdit{"RotateArc", [](SymbolDescription& s) { return s.AddArcWire(0, 0, 100, 0, 0, 100, 20, 1); }, Rot90,
             {MakeHeader(DPARCWIRE, 1, 8), 0, 100, 0, 0, -100, 0, 20}},
    KindEdit{"RotatePolygon", [](SymbolDescription& s) { return s.AddPolygon(kTri, 3, 1); }, Rot90,
             {MakeHeader(DPPOLY, 1, 11), -50, 0, 0, 100, 0, 0, 0, 100, -50, 0}},
    KindEdit{"RotateWire", [](SymbolDescription& s) { return s.AddWire(kSeg, 2, 10, WireEndFlat, 1); }, Rot90,
             {MakeHeader(DPWIRE, 1, 10), 0, 0, 0, 100, MakeWidthWord(10, WireEndFlat), 0, 0, 0, 100}},
    KindEdit{"MirrorRectangleStaysSwapped", [](SymbolDescription& s) { return s.AddRectangle(0, 0, 10, 5, 1); },
             MirrorX, {MakeHeader(DPRECT, 1, 5), 0, 0, -10, 5}},
    KindEdit{"MirrorPolygonRenormalisesItsExtent", [](SymbolDescription& s) { return s.AddPolygon(kTri, 3, 1); },
             MirrorX, {MakeHeader(DPPOLY, 1, 11), -100, 0, 0, 50, 0, 0, -100, 0, 0, 50}},
    KindEdit{"MirrorArcSwapsItsEnds", [](SymbolDescription& s) { return s.AddArcWire(0, 0, 100, 0, 0, 100, 20, 1); },
             MirrorX, {MakeHeader(DPARCWIRE, 1, 8), 0, 100, 0, 0, -100, 0, 20}},
    KindEdit{"MirrorRing", [](SymbolDescription& s) { return s.AddRing(100, 0, 50, 10, 1); }, MirrorX,
             {MakeHeader(DPRING, 1, 5), -100, 0, 50, 10}},
    KindEdit{"MoveBox", [](SymbolDescription& s) { return s.AddBox(10, 10, 4, 2, 45, 1); }, Move,
             {MakeHeader(DPBOX, 1, 6), 15, 3, 4, 2, 45000}},
    KindEdit{"MoveArc", [](SymbolDescription& s) { return s.AddArcWire(0, 0, 100, 0, 0, 100, 20, 1); }, Move,
             {MakeHeader(DPARCWIRE, 1, 8), 105, -7, 5, -7, 5, 93, 20}},
    KindEdit{"GrowWireKeepsItsEnds", [](SymbolDescription& s) { return s.AddWire(kSeg, 2, 10, WireEndExtended, 1); },
             [](SymbolDescription& s, RecordIndex r) { GrowRecord(s, r, -8); },
             {MakeHeader(DPWIRE, 1, 10), 0, 0, 100, 0, MakeWidthWord(6, WireEndExtended), 0, 0, 100, 0}},
    KindEdit{"GrowRectangleNormalisesFirst", [](SymbolDescription& s) {
                 const RecordIndex r = s.AddRectangle(0, 0, 10, 5, 1);
                 // Swaps the two x words, as mirroring does. Growing by 2 must first put 0 before
                 // 10 to reach -2 and 12; without that the sides would move inwards, to 8 and 2.
                 s.RecordWords(r)[1] = 10, s.RecordWords(r)[3] = 0;
                 return r; },
             [](SymbolDescription& s, RecordIndex r) { GrowRecord(s, r, 2); },
             {MakeHeader(DPRECT, 1, 5), -2, -2, 12, 7}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Edit, GroupMembersTurnWithTheirGroup) {
    SymbolDescription& s = Main();
    // The group has a position of its own, (10, 0), which turns to (0, 10) along with the members.
    const RecordIndex g = s.AddGroupRecord(10, 0, 2, 2);
    SetMember(s, s.AddRectangle(0, 0, 10, 4, 1));
    SetMember(s, s.AddCircle(100, 0, 5, 1));
    RotateRecord(s, g, 0, 0, 90);
    EXPECT_EQ(Rec(g)[1], 0);
    EXPECT_EQ(Rec(g)[2], 10);
    const RecordIndex box = s.NextRecord(g);
    // The member bit must survive the change from rectangle to box, or the group's count would no
    // longer match the records behind it. The box is one word longer, so the circle is looked up
    // from it afterwards and not by its old index.
    EXPECT_EQ(Rec(box), (RecordWords{MakeHeader(DPBOX, 1, 6) | W(DPMEMBER), -2, 5, 10, 4, 90000}));
    EXPECT_EQ(Rec(s.NextRecord(box)), (RecordWords{MakeHeader(DPCIRCLE, 1, 4) | W(DPMEMBER), 0, 100, 5}));
}

// Every operation, undone as one step, gives back the buffer it started from (selection bits
// aside: undo selects what the operation changed).
struct UndoCase {
    const char* name;
    std::function<void(SymbolDescription&)> op;
};

class UndoRestores : public EditTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoRestores, EveryKind) {
    VexMainForm().Settings.RingNumSegments = 16;
    SymbolDescription& s = Main();
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 100, 50, 1);
    const std::int32_t pts[] = {0, 0, 400, 0, 400, 300, 0, 300};
    s.AddRectangle(0, 0, 100, 50, 1);
    s.AddBox(500, 500, 100, 40, 30, 2);
    s.AddPolygon(pts, 4, 1);
    s.AddWire(pts, 4, 60, WireEndRound, 3);
    s.AddCircle(-500, 0, 70, 1);
    s.AddRing(-900, 0, 70, 20, 1);
    s.AddArcWire(0, -1000, 300, -1000, 0, -700, MakeWidthWord(40, WireEndExtended), 2);
    AddText(s, 2000, 2000, 2);
    const RecordIndex g = s.AddGroupRecord(3000, 3000, 2, 2);
    SetMember(s, s.AddRectangle(3000, 3000, 3100, 3100, 1));
    SetMember(s, s.AddCircle(3200, 3200, 30, 1));
    (void)g;
    s.AddCall(1, 4000, 0);
    // Owners alone are selected; glyphs and group members are left out, since the operations reach
    // them through their text or group.
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        if (!HeaderHas(s.Header(r), DPMEMBER)) SetSelected(s, r);
    UpdateSelection(s);
    const auto before = WordsOf(s);
    s.UndoList().PushStepMark();
    GetParam().op(s);
    // Makes sure that the operation changed something, since an undo of nothing would pass the
    // comparison below.
    ASSERT_NE(WordsOf(s), before);
    s.UndoList().UndoStep();
    auto after = WordsOf(s);
    ASSERT_EQ(after.size(), before.size());
    // Puts back the selection bits that were there before and only those, so a bit that undo sets
    // on an unselected record still fails. The equal sizes checked above keep the indexes valid in
    // both buffers.
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        after[std::size_t(r)] |= W(DPSELECTED) & before[std::size_t(r)];
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Operations, UndoRestores, ::testing::Values(
    UndoCase{"Delete", [](SymbolDescription& s) { DeleteSelection(s); }},
    UndoCase{"Duplicate", [](SymbolDescription& s) { DuplicateSelection(s); }},
    UndoCase{"Layer", [](SymbolDescription& s) { SetSelectionLayer(s, 5, false); }},
    UndoCase{"Move", [](SymbolDescription& s) { MoveSelection(s, 7, -3, false); }},
    UndoCase{"MoveCopies", [](SymbolDescription& s) { MoveSelection(s, 7, -3, true); }},
    UndoCase{"Rotate", [](SymbolDescription& s) { RotateSelection(s, 10, 20, 33, false); }},
    UndoCase{"Scale", [](SymbolDescription& s) { ScaleSelection(s, 10, 20, 1.5, 1.5, false); }},
    UndoCase{"ScaleAnisotropic", [](SymbolDescription& s) { ScaleSelection(s, 10, 20, 2, 0.5, false); }},
    UndoCase{"Mirror", [](SymbolDescription& s) { ScaleSelection(s, 0, 0, -1, 1, false); }},
    UndoCase{"Grow", [](SymbolDescription& s) { GrowSelection(s, 5, false); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

namespace {

// Rectangles (which become boxes), a box, a polygon, a call, a text and a group of a
// rectangle and a box, with unselected records between; the main symbol's words after.
class RotateMixed : public EditTest {
protected:
    // Symbol 1 is made first because the call to it needs its rectangle for an extent. Changes of
    // length are spread over the buffer: each rectangle that turns into a box adds a word and
    // shifts all that follows.
    void Build() {
        SymbolDescription& s = Main();
        layout.NewSymbol(1, "A")->AddRectangle(0, 0, 100, 50, 1);
        s.UndoList().SetRecording(true);
        SetSelected(s, s.AddRectangle(0, 0, 30, 10, 1));
        s.AddRectangle(5, 5, 6, 6, 2);
        SetSelected(s, s.AddBox(40, 40, 20, 8, 15, 1));
        const std::int32_t pts[] = {0, 0, 50, 0, 50, 20, 10, 30};
        SetSelected(s, s.AddPolygon(pts, 4, 3));
        SetSelected(s, s.AddCall(1, 200, 100));
        SetSelected(s, AddText(s, -100, 50, 2));
        s.AddRectangle(7, 7, 9, 9, 2);
        const RecordIndex g = s.AddGroupRecord(0, 0, 2, 2);
        SetMember(s, s.AddRectangle(10, 10, 40, 20, 4));
        SetMember(s, s.AddBox(0, 0, 10, 4, 30, 4));
        SetSelected(s, g);
        SetSelected(s, s.AddRectangle(-20, -20, -5, -1, 5));
        UpdateSelection(s);
        // Leaves the list empty, so that it holds nothing but the rotation's entries when it is
        // compared word for word.
        s.UndoList().Clear();
    }
};

// The words one rotation gave when each record was resized in turn, and its undo list.
TEST_F(RotateMixed, RotatingGivesTheWordsAndUndoOfOneRecordAfterTheOther) {
    Build();
    SymbolDescription& s = Main();
    const auto before = WordsOf(s);
    s.UndoList().PushStepMark();
    RotateSelection(s, 10, 20, 33, false);
    // The first record shows the arithmetic: the rectangle's centre (15, 5) lies (5, -15) from the
    // pivot (10, 20), and 33 degrees take that to about (12.4, -9.9), so the box stands at (22,
    // 10). The box of 15 degrees ends at 48000. The rectangles at (5, 5) and (7, 7) are not
    // selected and come through unchanged.
    const std::vector<std::int32_t> words{
        -2113863674, 22, 10, 30, 10, 33000, 16908293, 5, 5, 6, 6, -2113863674, 24, 53, 20, 8, 48000,
        -2096955379, 5, -2, 54, 42, 13, -2, 54, 25, 44, 42, 5, 28, -1962934254, 99, 191, 210, 287, 1,
        -1464979492, 1072354915, -680495331, 1071738286, -680495331, -1075745362, -1464979492,
        1072354915, -1480833896, 1079996846, -392435876, 1080545894, -2013200350, -99, -15, 2, 1000,
        -1464979492, 1072354915, -680495331, 1071738286, -680495331, -1075745362, -1464979492,
        1072354915, -1619784436, -1067932174, 752785708, -1070759913, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 3, 6513249, 587268109, -104, -15, -90, -1, -99, -15, -90, -9, -96, -1, -104, -6,
        587268109, -87, -4, -73, 10, -82, -4, -73, 2, -79, 10, -87, 5, 16908293, 7, 7, 9, 9,
        -1979711483, 13, -2, 2, 2, 570687494, 25, 24, 30, 10, 33000, 570687494, 13, -2, 10, 4, 63000,
        -2113601530, 8, -19, 15, 19, 33000};
    // After the step mark, each entry is a code, an index, the old words and the entry's length.
    // The index counts the growth of earlier records: the first box was added at 10 but is entered
    // at 11, because the rectangle before it has already become a box of six words.
    const std::vector<std::int32_t> undo{
        900, 0, 3, 300, 0, -2130640891, 0, 0, 30, 10, 8, 300, 11, -2113863674, 40, 40, 20, 8, 15000, 9,
        300, 17, -2096955379, 0, 0, 50, 30, 0, 0, 50, 0, 50, 20, 10, 30, 16, 300, 30, -1962934254, 200,
        100, 300, 150, 1, 0, 1072693248, 0, 0, 0, 0, 0, 1072693248, 0, 1080623104, 0, 1079574528, 21,
        300, 48, -2013200350, -100, 50, 2, 1000, 0, 1072693248, 0, 0, 0, 0, 0, 1072693248, 0,
        -1067909120, 0, 1078525952, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 6513249, 37, 300,
        82, 587268109, -100, 50, -90, 60, -100, 50, -90, 50, -90, 60, -100, 60, 16, 300, 95, 587268109,
        -80, 50, -70, 60, -80, 50, -70, 50, -70, 60, -80, 60, 16, 300, 113, -1979711483, 0, 0, 2, 2, 8,
        300, 118, 553910277, 10, 10, 40, 20, 8, 300, 124, 570687494, 0, 0, 10, 4, 30000, 9, 300, 130,
        -2130378747, -20, -20, -5, -1, 8};
    EXPECT_EQ(WordsOf(s), words);
    const auto u = s.UndoList().Words();
    EXPECT_EQ(std::vector<std::int32_t>(u.begin(), u.end()), undo);
    // The group counts as one and its members not at all: two rectangles, a box, a polygon, a
    // call, a text and a group make seven.
    EXPECT_EQ(s.selection.selectedCount, 7);
    s.UndoList().UndoStep();
    EXPECT_EQ(WordsOf(s), before);
    EXPECT_EQ(s.selection.selectedCount, 7);
}

}  // namespace

// Rotating turned each selected rectangle into a box by moving the rest of the buffer, and
// its undo moved it back once per record: four times the records took sixteen times as long.
TEST_F(Edit, RotatingAndUndoingALargeSelectionTakeOnePassEach) {
    const auto seconds = [&](int n) {
        SymbolDescription& s = Main();
        // Both sizes run on the same symbol, so the records of the run before must go first.
        s.ClearContents();
        s.UndoList().SetRecording(true);
        for (int i = 0; i < n; ++i) SetSelected(s, s.AddRectangle(i, 0, i + 1, 2, 1));
        UpdateSelection(s);
        const auto before = WordsOf(s);
        s.UndoList().Clear();
        s.UndoList().PushStepMark();
        const double t0 = CpuSeconds();
        RotateSelection(s, 0, 0, 30, false);
        // Undo belongs to the timed part, as it has to put just as many records back to their old
        // length. The comparison of the words comes after the clock has stopped.
        s.UndoList().UndoStep();
        const double t1 = CpuSeconds();
        EXPECT_EQ(WordsOf(s), before);
        return t1 - t0;
    };
    // Four times the records should take about four times as long in one pass, and sixteen times
    // if each record moves the rest. The factor 8 lies between the two, and 0.05 s absorbs the
    // noise of very short runs.
    const auto [small, large] = SmallAndLarge([&] { return seconds(20000); }, [&] { return seconds(80000); },
                                              [](double s, double l) { return l < 8 * s + 0.05; });
    EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
}

namespace {

// Scale and Grow of a selection, against the same edit applied to each selected record in
// turn, which resized the buffer once per record: the words, the undo entries and the
// selection must be the same.
struct SelectionEdit {
    // selection runs the edit once over all that is selected. record runs it on a single record
    // and returns the index from which the search for the next selected one goes on, as the edit
    // may have changed the length.
    const char* name;
    std::function<void(SymbolDescription&)> selection;
    std::function<RecordIndex(SymbolDescription&, RecordIndex)> record;
};

class EditOfSelection : public EditTest, public ::testing::WithParamInterface<SelectionEdit> {
protected:
    // Shapes of every kind that changes length under the edits (boxes, wires, circles, rings
    // and arc wires become polygons; a polygon with a point on an edge loses it), unselected
    // records between, a text, a group with a selected member, and a call.
    void Build(SymbolDescription& s) {
        VexMainForm().Settings.RingNumSegments = 16;
        s.UndoList().SetRecording(true);
        // The point (50, 0) lies on the edge from (0, 0) to (100, 0), so growing has a point to
        // drop.
        const std::int32_t square[] = {0, 0, 50, 0, 100, 0, 100, 100, 0, 100};
        const std::int32_t path[] = {0, 0, 300, 0, 300, 200};
        SetSelected(s, s.AddRectangle(0, 0, 30, 10, 1));
        s.AddRectangle(5, 5, 6, 6, 2);
        SetSelected(s, s.AddBox(40, 40, 20, 8, 15, 1));
        SetSelected(s, s.AddPolygon(square, 5, 3));
        SetSelected(s, s.AddWire(path, 3, 20, WireEndFlat, 2));
        s.AddCircle(7, 7, 3, 2);
        SetSelected(s, s.AddCircle(-500, 0, 70, 1));
        SetSelected(s, s.AddRing(-900, 0, 70, 20, 1));
        SetSelected(s, s.AddArcWire(0, -1000, 300, -1000, 0, -700, MakeWidthWord(40, WireEndExtended), 2));
        SetSelected(s, AddText(s, 2000, 2000, 2));
        const RecordIndex g = s.AddGroupRecord(3000, 3000, 3, 3);
        SetMember(s, s.AddBox(3000, 3000, 100, 60, 0, 4));
        const RecordIndex member = s.AddCircle(3200, 3200, 30, 4);
        SetMember(s, member);
        SetMember(s, s.AddPolygon(square, 5, 4));
        SetSelected(s, g);
        // This circle is selected itself and also belongs to a selected group, so an edit can
        // reach it in two ways. Both ways of editing have to treat that alike.
        SetSelected(s, member);
        SetSelected(s, s.AddCall(1, 4000, 0));
        SetSelected(s, s.AddBox(-40, -40, 20, 8, 0, 5));
        UpdateSelection(s);
        s.UndoList().Clear();
        // Set after the list is cleared, so a single UndoStep takes back the whole edit however
        // many entries it made.
        s.UndoList().PushStepMark();
    }
};

TEST_P(EditOfSelection, GivesWhatEditingEachRecordInTurnGives) {
    // The second layout gets the same layers and a symbol 1 of its own, since its call finds the
    // symbol in its own layout. Both main symbols then start from the same words.
    Layout other;
    for (int n = 0; n < 10; ++n) other.NewLayer(n, std::nullopt, -1, 0, 0);
    SymbolDescription& s = Main();
    SymbolDescription& t = *other.MainSymbol();
    layout.NewSymbol(1, "A")->AddRectangle(0, 0, 100, 50, 1);
    other.NewSymbol(1, "A")->AddRectangle(0, 0, 100, 50, 1);
    Build(s);
    Build(t);
    const auto before = WordsOf(s);
    GetParam().selection(s);
    // The loop goes on from the index that the edit returned. Going on from r with lengths from
    // before the edit would land inside a record that has grown or shrunk.
    for (RecordIndex r = t.FirstSelected(); r != NoRecord; r = t.NextSelected(GetParam().record(t, r))) {
    }
    // Brings the count and the status text up to date after the single edits, as both are compared
    // below.
    UpdateSelection(t);
    ASSERT_NE(WordsOf(s), before);
    EXPECT_EQ(WordsOf(s), WordsOf(t));
    const auto su = s.UndoList().Words(), tu = t.UndoList().Words();
    EXPECT_EQ(std::vector<std::int32_t>(su.begin(), su.end()), std::vector<std::int32_t>(tu.begin(), tu.end()));
    EXPECT_EQ(s.selection.selectedCount, t.selection.selectedCount);
    EXPECT_EQ(s.selection.statusText, t.selection.statusText);
    s.UndoList().UndoStep();
    // The step mark must be gone too, along with every entry above it; an entry left over would
    // turn up in the next undo.
    EXPECT_FALSE(s.UndoList().HasEntries());
    auto after = WordsOf(s);
    ASSERT_EQ(after.size(), before.size());
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        after[std::size_t(r)] |= W(DPSELECTED) & before[std::size_t(r)];
    EXPECT_EQ(after, before);
}

// The two functions of a case must use the same centre and factors, or they would differ for a
// reason that has nothing to do with the buffer.
INSTANTIATE_TEST_SUITE_P(Operations, EditOfSelection, ::testing::Values(
    SelectionEdit{"ScaleAnisotropic", [](SymbolDescription& s) { ScaleSelection(s, 10, 20, 2, 0.5, false); },
                  [](SymbolDescription& s, RecordIndex r) { return ScaleRecord(s, r, 10, 20, 2, 0.5); }},
    SelectionEdit{"ScaleMirroringOneAxis", [](SymbolDescription& s) { ScaleSelection(s, 0, 0, -1.5, 3, false); },
                  [](SymbolDescription& s, RecordIndex r) { return ScaleRecord(s, r, 0, 0, -1.5, 3); }},
    SelectionEdit{"ScaleEvenly", [](SymbolDescription& s) { ScaleSelection(s, 5, 5, 1.5, 1.5, false); },
                  [](SymbolDescription& s, RecordIndex r) { return ScaleRecord(s, r, 5, 5, 1.5, 1.5); }},
    SelectionEdit{"Grow", [](SymbolDescription& s) { GrowSelection(s, 4, false); },
                  [](SymbolDescription& s, RecordIndex r) { return GrowRecord(s, r, 4); }},
    SelectionEdit{"Shrink", [](SymbolDescription& s) { GrowSelection(s, -3, false); },
                  [](SymbolDescription& s, RecordIndex r) { return GrowRecord(s, r, -3); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

// Scaling boxes with two factors turns each into a polygon, and growing a polygon drops a
// point on an edge: each record was resized in turn, moving the rest of the buffer, and the
// undo (two entries per scaled box) went back record by record. Four times the records took
// sixteen times as long.
TEST_F(Edit, ResizingEditsOfALargeSelectionAndTheirUndoTakeOnePassEach) {
    const auto seconds = [&](int n, const std::function<void(SymbolDescription&, int)>& add,
                             const std::function<void(SymbolDescription&)>& edit) {
        SymbolDescription& s = Main();
        s.ClearContents();
        s.UndoList().SetRecording(true);
        for (int i = 0; i < n; ++i) add(s, i);
        // Selecting is a pass of its own, so the functions that add the shapes need not know about
        // it.
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) SetSelected(s, r);
        UpdateSelection(s);
        const auto before = WordsOf(s);
        s.UndoList().Clear();
        s.UndoList().PushStepMark();
        const double t0 = CpuSeconds();
        edit(s);
        // A run whose records keep their length would measure nothing of interest, so the buffer
        // must have changed size. The polygons, for example, go from 15 words to 13 when a point
        // is dropped.
        EXPECT_NE(WordsOf(s).size(), before.size());
        s.UndoList().UndoStep();
        const double t1 = CpuSeconds();
        EXPECT_EQ(WordsOf(s), before);
        EXPECT_FALSE(s.UndoList().HasEntries());
        return t1 - t0;
    };
    const auto box = [](SymbolDescription& s, int i) { s.AddBox(10 * i, 0, 6, 4, 30, 1); };
    const auto scale = [](SymbolDescription& s) { ScaleSelection(s, 0, 0, 2, 0.5, false); };
    const auto polygon = [](SymbolDescription& s, int i) {
        // Each shape is 10 wide and starts 20 after the last. Its second point lies halfway along
        // the bottom edge, which makes it the one that growing drops.
        const std::int32_t pts[] = {20 * i, 0, 20 * i + 5, 0, 20 * i + 10, 0, 20 * i + 10, 10, 20 * i, 10};
        s.AddPolygon(pts, 5, 1);
    };
    const auto grow = [](SymbolDescription& s) { GrowSelection(s, 1, false); };
    // Each lambda has a type of its own, so they are wrapped in std::function to give both pairs
    // the same type, which the braced list needs.
    for (const auto& [add, edit] : {std::pair{std::function(box), std::function(scale)},
                                    std::pair{std::function(polygon), std::function(grow)}}) {
        const auto [small, large] =
            SmallAndLarge([&] { return seconds(20000, add, edit); }, [&] { return seconds(80000, add, edit); },
                          [](double s, double l) { return l < 8 * s + 0.05; });
        EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
    }
}

namespace {

// Every kind, a text and a group, a call whose stored extent is stale, a record at the edge
// of the coordinates (its moves beyond are refused) and unselected records between; all of
// it selected but the records between.
void BuildCopySource(Layout& layout) {
    for (int n = 0; n < 10; ++n) layout.NewLayer(n, std::nullopt, -1, 0, 0);
    // The circle reaches from -15 to 75, beyond the rectangle on three sides, so the leaf's extent
    // runs from (-15, -15) to (100, 75).
    SymbolDescription* leaf = layout.NewSymbol(1, "Leaf");
    leaf->AddRectangle(0, 0, 100, 50, 1);
    leaf->AddCircle(30, 30, 45, 2);
    SymbolDescription& s = *layout.MainSymbol();
    s.UndoList().SetRecording(true);
    SetSelected(s, s.AddRectangle(0, 0, 30, 10, 1));
    s.AddRectangle(5, 5, 6, 6, 2);
    SetSelected(s, s.AddBox(40, 40, 20, 8, 15, 1));
    const std::int32_t pts[] = {0, 0, 50, 0, 50, 20, 10, 30};
    SetSelected(s, s.AddPolygon(pts, 4, 3));
    SetSelected(s, s.AddWire(pts, 4, 6, WireEndExtended, 2));
    SetSelected(s, s.AddArcWire(0, -100, 30, -100, 0, -70, MakeWidthWord(4, WireEndFlat), 2));
    SetSelected(s, s.AddRing(-90, 0, 7, 2, 1));
    const RecordIndex call = s.AddCall(1, 200, 100);
    SetSelected(s, call);
    const RecordIndex t = s.AddTextRecord(-100, 50, 2, "ab", 1000, FontBytes{}, 1);
    for (int g = 0; g < 2; ++g) {
        // Triangles whose left corners stand at x = -100 and x = -80, all marked as members of the
        // text just added.
        const std::int32_t glyph[] = {-100 + 20 * g, 50, -90 + 20 * g, 50, -90 + 20 * g, 60};
        SetMember(s, s.AddPolygon(glyph, 3, 1));
    }
    SetSelected(s, t);
    s.AddRectangle(7, 7, 9, 9, 2);
    const RecordIndex g = s.AddGroupRecord(0, 0, 2, 2);
    SetMember(s, s.AddRectangle(10, 10, 40, 20, 4));
    SetMember(s, s.AddCall(1, -300, 0));
    SetSelected(s, g);
    const std::int32_t edge = std::numeric_limits<std::int32_t>::max() - 250;
    SetSelected(s, s.AddRectangle(edge, 0, edge + 10, 10, 5));
    UpdateSelection(s);
    // With the leaf starting at x = -15 and the call at 200, the right value would be 185.
    s.RecordWords(call)[1] = 999;   // stale: the refresh of each copy puts it right
    // Makes the current object a real record, so the comparison of that field shows whether both
    // ways treat it alike.
    s.selection.currentObject = call;
    s.UndoList().Clear();
}

struct CopiesResult {
    // The main symbol's words after the copies, the undo list at that point, and the words of the
    // symbol that is called.
    std::vector<std::int32_t> words, undo, called;
    SelectionState selection;
    Box32 extent;
    // The main symbol's words after one undo step. Only this field is read after the undo.
    std::vector<std::int32_t> undone;
};

CopiesResult MoveCopies(int rows, int columns, bool stepByStep) {
    Layout layout;
    BuildCopySource(layout);
    SymbolDescription& s = *layout.MainSymbol();
    // One mark covers all steps, in both ways of copying, so one UndoStep takes back the whole
    // array.
    s.UndoList().PushStepMark();
    // An offset counts from the step before, not from the source. With three columns it gives
    // (100, 0), (100, 0), (-200, 70): two steps along the row, then back to its start and up to
    // the next. With one column each step is (0, 70).
    const auto offset = [columns](int step) {
        return step % columns + 1 < columns ? std::pair{100, 0} : std::pair{-100 * (columns - 1), 70};
    };
    if (stepByStep) {
        // Each move leaves its copies selected, so the next one starts from them. The source is
        // the first cell, which leaves rows * columns - 1 steps.
        for (int step = 0; step < rows * columns - 1; ++step)
            MoveSelection(s, offset(step).first, offset(step).second, true);
    } else {
        MoveCopiesOfSelection(s, rows * columns - 1, offset);
    }
    CopiesResult out{WordsOf(s), {}, WordsOf(*layout.SymbolById(1)), s.selection, s.GetExtent(), {}};
    const auto u = s.UndoList().Words();
    // Copied out before the undo, which takes the entries off the list.
    out.undo.assign(u.begin(), u.end());
    s.UndoList().UndoStep();
    out.undone = WordsOf(s);
    return out;
}

// The copies of an array are made in one pass per step over only the copies the step before
// made; they must be the records, undo entries, selection and extent that one move with copy
// per step gave.
TEST(MoveCopiesOfSelection, GivesWhatOneMoveWithCopyPerStepGave) {
    // The sizes cover no step at all (1 x 1), a single step along a row, a single column, and 4 x
    // 3, where eleven steps go through both branches of the offset.
    for (const auto& [rows, columns] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{3, 1}, std::pair{4, 3}}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns));
        const CopiesResult want = MoveCopies(rows, columns, true);
        const CopiesResult got = MoveCopies(rows, columns, false);
        EXPECT_EQ(got.words, want.words);
        EXPECT_EQ(got.undo, want.undo);
        EXPECT_EQ(got.called, want.called);
        EXPECT_EQ(got.undone, want.undone);
        EXPECT_EQ(got.extent, want.extent);
        const SelectionState &a = got.selection, &b = want.selection;
        EXPECT_EQ(a.selectedCount, b.selectedCount);
        EXPECT_EQ(a.currentObject, b.currentObject);
        EXPECT_EQ(a.selectedWords, b.selectedWords);
        EXPECT_EQ((Box32{a.selX0, a.selY0, a.selX1, a.selY1}), (Box32{b.selX0, b.selY0, b.selX1, b.selY1}));
        EXPECT_EQ(a.statusText, b.statusText);
    }
}

}  // namespace
