/*
 * Exercises a symbol inside a layout: its name, child ids, extent, zoom stack, guide lines and
 * selection summary. Symbols call each other by id, so many tests build a small hierarchy, edit a
 * symbol at the bottom and look at its callers. Record words written directly leave extents and
 * child lists stale until UpdateExtent or RebuildChildList runs. The hard cases are cyclic calls,
 * heavily shared sub-hierarchies and a very deep zoom stack, where the walks must still end
 * quickly and without deep recursion.
 */
#include "ui/RecordingMessageBoxes.h"
#include "common/tests/SmallStack.h"
#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(Symbol, NewSymbolIsEmpty) {
    Layout layout;
    SymbolDescription s(layout);
    EXPECT_EQ(s.GetName(), "");
    EXPECT_EQ(s.Id(), -1);
    EXPECT_EQ(s.RecordCount(), 0);
    EXPECT_EQ(s.GetExtent(), (Box32{0, 0, 0, 0}));
    // For a symbol without records the two calls differ: ComputeExtent leaves a 100 by 100 box,
    // UpdateExtent an all-zero one.
    s.ComputeExtent();
    EXPECT_EQ(s.GetExtent(), (Box32{0, 0, 100, 100}));
    s.UpdateExtent();
    EXPECT_EQ(s.GetExtent(), (Box32{0, 0, 0, 0}));
}

TEST(Symbol, SetNameMarksTheLayoutModified) {
    Layout layout;
    EXPECT_FALSE(layout.modified);
    // Setting the name it already has counts as a change too; the flag does not depend on the text
    // differing.
    layout.MainSymbol()->SetName(layout.MainSymbol()->GetName());
    EXPECT_TRUE(layout.modified);
    EXPECT_TRUE(layout.IsModified());
}

TEST(Symbol, ChildIdsAreDistinctInOrderFirstMet) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    for (int id = 1; id <= 21; ++id) s.AddChildId(id);
    // Id 5 is already listed, so the list stays at 21 entries and 5 keeps its first position.
    s.AddChildId(5);
    ASSERT_EQ(s.ChildIds().size(), 21u);
    EXPECT_EQ(s.ChildIds().front(), 1);
    EXPECT_EQ(s.ChildIds().back(), 21);
}

TEST(Symbol, ClearContentsKeepsNameIdAndGuideLines) {
    Layout layout;
    SymbolDescription& s = *layout.NewSymbol(5, "Five");
    // Recording is switched on first so that the call below leaves an undo entry for ClearContents
    // to drop; the recording flag itself must survive.
    s.UndoList().SetRecording(true);
    s.AddCall(77, 0, 0);
    s.PushZoom(0, 0, 10, 10);
    s.horizontalGuideLines = {100};
    s.selection.currentLayer = 3;
    s.ClearContents();
    EXPECT_EQ(s.Name(), "Five");
    EXPECT_EQ(s.Id(), 5);
    EXPECT_EQ(s.RecordCount(), 0);
    EXPECT_EQ(s.CallCount(), 0);
    EXPECT_TRUE(s.ChildIds().empty());
    EXPECT_EQ(s.ZoomStack(), nullptr);
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_TRUE(s.UndoList().Recording());
    EXPECT_EQ(s.horizontalGuideLines, std::vector<std::int32_t>{100});
    EXPECT_EQ(s.selection.currentLayer, 3);
}

// A calls B shifted by 1000 in x, and B calls C unshifted, so C's 100 by 50 rectangle spans 1000
// to 1100 in A.
class Hierarchy : public ::testing::Test {
protected:
    void SetUp() override {
        a = layout.NewSymbol(1, "A");
        b = layout.NewSymbol(2, "B");
        c = layout.NewSymbol(3, "C");
        rect = c->AddRectangle(0, 0, 100, 50, 0);
        b->AddCall(3, 0, 0);
        a->AddCall(2, 1000, 0);
        for (auto* s : {a, b, c}) s->UpdateExtent();
    }
    Layout layout;
    SymbolDescription *a = nullptr, *b = nullptr, *c = nullptr;
    RecordIndex rect = NoRecord;
};

TEST_F(Hierarchy, CallsThroughOtherSymbols) {
    EXPECT_TRUE(a->CallsSymbol(3));
    EXPECT_FALSE(c->CallsSymbol(1));
    EXPECT_TRUE(a->IsTopLevel());
    EXPECT_FALSE(b->IsTopLevel());
    EXPECT_FALSE(c->IsTopLevel());
    // With true the count goes down the hierarchy: A's call of B plus B's call of C make 2. With
    // false only A's own record counts.
    EXPECT_EQ(a->CountRecordsOfKind(DPSYMBOL, true), 2);
    EXPECT_EQ(a->CountRecordsOfKind(DPSYMBOL, false), 1);
    EXPECT_EQ(a->CountRecordsOfKind(DPRECT, true), 1);
    SetSelected(*a, a->FirstRecord());
    EXPECT_TRUE(a->SelectionCallsSymbol(3));
    EXPECT_FALSE(a->SelectionCallsSymbol(1));
}

TEST_F(Hierarchy, ExtentChangesPropagateToCallers) {
    EXPECT_EQ(a->GetExtent(), (Box32{1000, 0, 1100, 50}));
    // Word 3 is the right edge of the rectangle. Writing it directly updates no extent; the
    // UpdateExtent on C must carry the new width through B up to A, whose right edge becomes 1000
    // + 200.
    c->RecordWords(rect)[3] = 200;   // moved edge
    c->UpdateExtent();
    EXPECT_EQ(b->GetExtent(), (Box32{0, 0, 200, 50}));
    EXPECT_EQ(a->GetExtent(), (Box32{1000, 0, 1200, 50}));
}

TEST_F(Hierarchy, UnchangedExtentLeavesCallersAlone) {
    a->GrowExtent(-5, -5, -5, -5);   // a stale caller extent that only a propagation would fix
    const Box32 stale = a->GetExtent();
    c->UpdateExtent();
    EXPECT_EQ(a->GetExtent(), stale);
}

// Cyclic calls can come from file data; the walks must end.
TEST(Symbol, CyclicCallsFromFileDataDoNotRecurseForever) {
    Layout layout;
    SymbolDescription* a = layout.NewSymbol(1, "A");
    SymbolDescription* b = layout.NewSymbol(2, "B");
    // Builds an 18-word call record by hand and appends it raw instead of going through AddCall.
    // The child list is then rebuilt from the records, so that the walks can see the new call.
    auto rawCall = [](SymbolDescription* s, std::int32_t id) {
        std::vector<std::int32_t> w(18, 0);
        w[0] = MakeHeader(DPSYMBOL, 0, 18);
        w[CallIdWord] = id;
        WriteMatrix(w.data() + CallMatrixWord, TransformMatrix::Identity());
        AppendRaw(*s, w);
        s->RebuildChildList();
    };
    a->AddRectangle(0, 0, 10, 10, 0);
    rawCall(a, 2);
    rawCall(b, 1);
    EXPECT_TRUE(a->CallsSymbol(1));
    EXPECT_FALSE(a->IsTopLevel());
    a->ComputeExtent();
    a->UpdateExtent();
    EXPECT_GE(a->CountRecordsOfKind(DPSYMBOL, true), 2);
}

TEST(Symbol, ZoomStackIsNewestFirst) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    s.PushZoom(0, 0, 10, 10);
    s.PushZoom(1, 2, 3, 4);
    EXPECT_EQ(s.ZoomStack()->GetView(), (Box32{1, 2, 3, 4}));
    ASSERT_NE(s.ZoomStack()->Next(), nullptr);
    s.PopZoom();
    EXPECT_EQ(s.ZoomStack()->GetView(), (Box32{0, 0, 10, 10}));
    s.PopZoom();
    EXPECT_EQ(s.ZoomStack(), nullptr);
}

// A wheel turned toward the user for long pushes a zoom level per step; the layout that
// goes with them must not take one nested destruction per level.
TEST(Symbol, ALongZoomStackGoesWithItsLayoutOnASmallStack) {
    RunOnSmallStack([] {
        Layout layout;
        SymbolDescription& s = *layout.MainSymbol();
        // The last push has i = 199999, so that view is on top and one pop uncovers 199998. With
        // 200000 levels on a 128 KB stack there is less than one byte of stack per level, so any
        // recursion per level would overflow.
        for (int i = 0; i < 200000; ++i) s.PushZoom(-i, -i, i, i);
        EXPECT_EQ(s.ZoomStack()->GetView(), (Box32{-199999, -199999, 199999, 199999}));
        s.PopZoom();
        EXPECT_EQ(s.ZoomStack()->GetView(), (Box32{-199998, -199998, 199998, 199998}));
    }, 128 * 1024);
}

TEST(Symbol, GuideLinesTravelWithTheSymbol) {
    FakeOwnerWindow window;
    Layout layout({}, &window);
    SymbolDescription& s = *layout.MainSymbol();
    window.horizontal_ = {1, 2};
    window.vertical_ = {3};
    s.SaveGuideLines();
    // The window's lists are emptied between saving and restoring, so what comes back can only
    // have come from the symbol.
    window.horizontal_.clear();
    window.vertical_.clear();
    s.RestoreGuideLines();
    EXPECT_EQ(window.horizontal_, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(window.vertical_, std::vector<std::int32_t>{3});
}

TEST(Selection, UpdateSelectionSummarisesTheBits) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    s.AddRectangle(0, 0, 1000, 1000, 2);
    const RecordIndex second = s.AddRectangle(2000, 0, 3000, 500, 4);
    const RecordIndex group = s.AddGroupRecord(500, -500, 1, 1);
    SetMember(s, s.AddRectangle(500, -500, 600, 0, 1));
    SetSelected(s, second);
    SetSelected(s, group);
    s.UpdateSelection();
    // The member rectangle is not selected itself, so two records count. The current object is the
    // first selected one in the buffer, which also gives layer 4. Of the 15 words the plain
    // rectangle takes five. The box joins 2000..3000 by 0..500 with the group's corner at 500,
    // -500.
    EXPECT_EQ(s.selection.selectedCount, 2);
    EXPECT_EQ(s.selection.currentObject, second);
    EXPECT_EQ(s.selection.currentLayer, 4);
    EXPECT_EQ(s.selection.selectedWords, 15);
    EXPECT_EQ((Box32{s.selection.selX0, s.selection.selY0, s.selection.selX1, s.selection.selY1}),
              (Box32{500, -500, 3000, 500}));
    s.DeselectAll();
    EXPECT_EQ(s.FirstSelected(), NoRecord);
    s.UpdateSelection();
    EXPECT_FALSE(s.selection.selectionValid);
    EXPECT_EQ(s.selection.currentLayer, 4);   // kept when the selection empties
}

}  // namespace

namespace {

// Sixty levels of two symbols each calling both of the level below: 2^60 call paths. Every
// walk must visit each symbol once instead of once per path.
TEST(Symbol, SharedSubHierarchiesAreWalkedOnce) {
    Layout layout;
    const int levels = 60;
    auto idOf = [](int level, int k) { return 1 + 2 * level + k; };
    // Goes from the bottom level up, so that both symbols of the level below exist before they are
    // called. Level 0 gets ids 1 and 2, level 59 gets 119 and 120.
    for (int level = levels - 1; level >= 0; --level) {
        for (int k = 0; k < 2; ++k) {
            SymbolDescription* s = layout.NewSymbol(idOf(level, k), "S" + std::to_string(idOf(level, k)));
            if (level == levels - 1) {
                s->AddRectangle(0, 0, 10 + k, 10, 1);
            } else {
                ASSERT_NE(s->AddCall(idOf(level + 1, 0), 0, 0), NoRecord);
                ASSERT_NE(s->AddCall(idOf(level + 1, 1), 100, 0), NoRecord);
            }
        }
    }
    SymbolDescription& main = *layout.MainSymbol();
    main.AddCall(idOf(0, 0), 0, 0);
    SymbolDescription* top = layout.SymbolById(idOf(0, 0));
    EXPECT_FALSE(top->CallsSymbol(9999));
    EXPECT_TRUE(top->CallsSymbol(idOf(levels - 1, 1)));
    // 2^59 paths lead from this symbol to bottom rectangles, far beyond an int, so the count must
    // stop at the maximum instead of wrapping.
    EXPECT_EQ(top->CountRecordsOfKind(DPRECT, true), std::numeric_limits<int>::max());
    main.ComputeExtent();
    // The widest path takes the call shifted by 100 at each of 59 steps and ends in the rectangle
    // 11 wide: 5900 + 11 = 5911.
    EXPECT_EQ(main.GetExtent(), (Box32{0, 0, 100 * (levels - 1) + 11, 10}));
    EXPECT_FALSE(layout.SymbolById(idOf(3, 1))->IsTopLevel());
    // The main symbol calls only the first symbol of level 0, so the second one has no caller.
    EXPECT_TRUE(layout.SymbolById(idOf(0, 1))->IsTopLevel());
    layout.SymbolById(idOf(levels - 1, 0))->UpdateExtent();
}

}  // namespace
