/*
 * Drives a VEXLayout through its public calls and checks what comes back: returned pointers and
 * ids, the raw words of headers and records, and the message boxes raised on the way. The first
 * two tests make their own layout, so that locking starts from nothing; the rest take layout and
 * boxes from the fixture and use the lists without locking first. Items go into a group or a
 * symbol through the Add...Item calls, whose last argument is true for a group and false for a
 * symbol, and are then read back by the owner's id.
 */
#include "StoreFixture.h"

#include <string>

namespace {

TEST(LayoutLocks, OutOfTurnLocksAreReportedAndTolerated) {
    RecordingMessageBoxes boxes;
    VEXLayout layout;
    layout.LockLayout();
    // The second lock is reported but still taken. The text gives the count before the call, 1,
    // while LockCount() is 2 afterwards, so two unlocks are needed to balance it.
    layout.LockLayout();
    EXPECT_EQ(layout.LockCount(), 2u);
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"LockLayout(): LockCount: 1"});
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    layout.UnlockLayout();
    layout.UnlockLayout();
    EXPECT_EQ(boxes.shown().size(), 1u);
    // Both locks are already released, so this call has nothing to undo: it is reported and the
    // count stays at 0 instead of wrapping round.
    layout.UnlockLayout();
    EXPECT_EQ(layout.LockCount(), 0u);
    EXPECT_EQ(boxes.texts().back(), "UnlockLayout(): LockCount==0");
    layout.LayoutError(7);
    EXPECT_EQ(boxes.texts().back(), "LayoutError(): Unknown error code.");
}

TEST(LayoutLocks, ListsAreUnavailableWhileUnlocked) {
    RecordingMessageBoxes boxes;
    VEXLayout layout;
    EXPECT_EQ(layout.GetGroup(1), nullptr);
    EXPECT_EQ(layout.GetSymbol(1), nullptr);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"GetGroup: GroupList not available",
                                                       "GetSymbol: SymbolList not available"}));
    // The calls that write give null as well on an unlocked layout, so a caller has to check the
    // pointer before using it.
    EXPECT_EQ(layout.AddRectangle(0, 0, 1, 1, 1), nullptr);
    EXPECT_EQ(layout.ReserveElementSpace(4), nullptr);
    EXPECT_EQ(layout.InitializeNewGroup(1), nullptr);
}

using LayoutStore = StoreTest;

TEST_F(LayoutStore, NextIdsFollowTheHighestId) {
    std::int32_t next = 0;
    // An empty list still has an end to point at, so the result is not null, and the first free id
    // is 1.
    ASSERT_NE(layout.EndOfGroupList(0, &next), nullptr);
    EXPECT_EQ(next, 1);
    layout.InitializeNewGroup(3);
    layout.InitializeNewGroup(7);
    // Gaps are not filled: with groups 3 and 7 in the list the next id is 8, not 1 or 4.
    layout.EndOfGroupList(10, &next);
    EXPECT_EQ(next, 8);
    // Symbols are numbered apart from groups, so groups 3 and 7 leave the next symbol id at 1.
    layout.EndOfSymbolList(0, &next);
    EXPECT_EQ(next, 1);
    layout.InitializeNewSymbol(12, "A");
    layout.EndOfSymbolList(0, &next);
    EXPECT_EQ(next, 13);
}

TEST_F(LayoutStore, DuplicateGroupIdIsRefused) {
    ASSERT_NE(layout.InitializeNewGroup(4), nullptr);
    EXPECT_EQ(layout.InitializeNewGroup(4), nullptr);
    ASSERT_EQ(boxes.texts(),
              std::vector<std::string>{"InitializeNewGroup(): Group with id# 4 already exists!"});
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Warning);
}

TEST_F(LayoutStore, SymbolIsNamedOnceOnly) {
    ASSERT_NE(layout.InitializeNewSymbol(5, nullptr), nullptr);
    EXPECT_EQ(SymbolName(layout.GetSymbol(5)), "");
    // Repeating an id is allowed here while the symbol has no name yet: the call names the
    // existing symbol. Once it is named, a further call gives null and, unlike a duplicate group,
    // shows no message.
    EXPECT_NE(layout.InitializeNewSymbol(5, "A"), nullptr);
    EXPECT_EQ(SymbolName(layout.GetSymbol(5)), "A");
    EXPECT_EQ(layout.InitializeNewSymbol(5, "B"), nullptr);
    EXPECT_EQ(SymbolName(layout.GetSymbol(5)), "A");
    EXPECT_EQ(layout.FindSymbolByName("A"), 5);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(LayoutStore, LongNamesAreCutAndStillFound) {
    const std::string name(70, 'n');
    layout.InitializeNewSymbol(9, name.c_str());
    // The stored name holds 63 characters at most, so 7 of the 70 are lost.
    EXPECT_EQ(SymbolName(layout.GetSymbol(9)), name.substr(0, 63));
    // The reader that gives the same 70 characters again must find the symbol.
    EXPECT_EQ(layout.FindSymbolByName(name), 9);
    // A name to look up is cut in the same way, so 64 characters match the stored 63. With 62
    // nothing is cut and the names differ, which gives 0, an id no symbol can have.
    EXPECT_EQ(layout.FindSymbolByName(name.substr(0, 64)), 9);
    EXPECT_EQ(layout.FindSymbolByName(name.substr(0, 62)), 0);
}

TEST_F(LayoutStore, NameLookupIsCaseSensitiveAndFindsTheFirst) {
    layout.InitializeNewSymbol(1, "TOP");
    layout.InitializeNewSymbol(2, nullptr);
    layout.InitializeNewSymbol(3, "CELL");
    // Symbol 2 gets its name after symbol 3 but keeps its place in the list, so the order of
    // naming does not decide which one is found.
    layout.InitializeNewSymbol(2, "CELL");
    EXPECT_EQ(layout.FindSymbolByName("top"), 0);
    EXPECT_EQ(layout.FindSymbolByName("TOP"), 1);
    EXPECT_EQ(layout.FindSymbolByName("CELL"), 2);   // earlier in the list
}

TEST_F(LayoutStore, IdsOfZeroOrBelowAreRefused) {
    EXPECT_EQ(layout.InitializeNewGroup(0), nullptr);
    EXPECT_EQ(layout.InitializeNewSymbol(-1, "X"), nullptr);
    EXPECT_EQ(layout.AddSymbolRef(0, 1, 0, 0, 1, 0, 0), nullptr);
    EXPECT_EQ(layout.AddGroupRef(-5), nullptr);
    EXPECT_EQ(layout.AddRectangleItem(0, 0, 0, 1, 1, 1, false), nullptr);
    // The owner, symbol 1, has a valid id and only the referenced id is bad. The ids must be
    // checked before the owner is created, or the list of symbols would not be empty below.
    EXPECT_EQ(layout.AddSymbolRefItem(1, -1, 1, 0, 0, 1, 0, 0, false), nullptr);
    EXPECT_EQ(boxes.shown().size(), 6u);
    EXPECT_EQ(layout.FirstSymbol(), nullptr);
    EXPECT_EQ(layout.FirstGroup(), nullptr);
    EXPECT_EQ(layout.FirstElement(), nullptr);
    EXPECT_EQ(boxes.texts()[0], "InitializeNewGroup(): Invalid group id# 0!");
}

TEST_F(LayoutStore, SelfReferenceIsCutOnUse) {
    layout.AddRectangleItem(1, 0, 0, 10, 10, 1, false);
    // Storing a reference does not look for cycles, so a symbol that calls itself goes in without
    // a message. The check comes with AddSymbolUse.
    layout.AddSymbolRefItem(1, 1, 1, 0, 0, 1, 0, 0, false);
    EXPECT_TRUE(boxes.shown().empty());
    layout.AddSymbolUse(1);
    ASSERT_EQ(boxes.texts(),
              std::vector<std::string>{"Symbol with index 1 contains reference to itself!"});
    const SymbolHeader* s = layout.GetSymbol(1);
    // The 10 by 10 rectangle takes the short form of 4 words, so the reference starts 4 words
    // after the symbol's header. Its word 5 is the id it calls.
    const std::uint32_t* ref = s + SymbolHeaderWords + 4;
    EXPECT_EQ(RecordType(ref[0]), SymbolRef);
    EXPECT_EQ(Int(ref[5]), -1);
    // The id is now -1, so the second walk finds no cycle and reports nothing new.
    layout.AddSymbolUse(1);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(LayoutStore, LongerCyclesAreCutWithoutEndlessRecursion) {
    // A calls B, B calls C, C calls A.
    layout.AddSymbolRefItem(1, 2, 1, 0, 0, 1, 0, 0, false);
    layout.AddSymbolRefItem(2, 3, 1, 0, 0, 1, 0, 0, false);
    layout.AddSymbolRefItem(3, 1, 1, 0, 0, 1, 0, 0, false);
    // The walk goes 1, 2, 3 and meets 1 again while still inside it. Just the link that closes the
    // circle, the one in symbol 3, is set to -1; symbol 2 still calls 3.
    layout.AddSymbolUse(1);
    ASSERT_EQ(boxes.texts(),
              std::vector<std::string>{"Symbol with index 3 contains reference to itself!"});
    EXPECT_EQ(Int(layout.GetSymbol(3)[SymbolHeaderWords + 5]), -1);
    EXPECT_EQ(Int(layout.GetSymbol(2)[SymbolHeaderWords + 5]), 3);
}

TEST_F(LayoutStore, ReferenceCountsCountReferences) {
    layout.AddRectangleItem(2, 0, 0, 10, 10, 1, false);
    layout.AddSymbolRefItem(1, 2, 1, 0, 0, 1, 0, 0, false);
    layout.AddSymbolRefItem(1, 2, 1, 0, 0, 1, 0, 0, false);
    EXPECT_EQ(layout.GetSymbol(2)[ShRefCount], 2u);
    layout.ReleaseSymbolRef(2);
    layout.ReleaseSymbolRef(2);
    // One release more than there were references: the unsigned count has to stop at 0.
    layout.ReleaseSymbolRef(2);
    EXPECT_EQ(layout.GetSymbol(2)[ShRefCount], 0u);
}

TEST_F(LayoutStore, RemovingAGroupRemovesItsSubgroupsAndKeepsTheListTerminated) {
    layout.AddRectangleItem(1, 0, 0, 5, 5, 1, true);
    layout.AddGroupRefItem(1, 2, true);
    layout.AddRectangleItem(2, 0, 0, 6, 6, 1, true);
    layout.AddRectangleItem(3, 0, 0, 7, 7, 1, true);
    layout.RemoveGroup(1);
    EXPECT_EQ(layout.GetGroup(1), nullptr);
    EXPECT_EQ(layout.GetGroup(2), nullptr);
    const GroupHeader* g = layout.FirstGroup();
    // Group 3 was behind the two removed groups and has moved to the front. As it is the one group
    // left, the end index equals its size, and the word found there is the zero that ends the
    // list.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Int(g[GhId]), 3);
    EXPECT_EQ(layout.NextGroup(g), nullptr);
    EXPECT_EQ(layout.GroupWords()[layout.GroupEndIndex()], 0u);
    EXPECT_EQ(layout.GroupEndIndex(), g[GhSize]);
    layout.RemoveGroup(9);
    EXPECT_EQ(boxes.texts().back(), "RemoveGroup: Group 9 not found.");
}

TEST_F(LayoutStore, RemovingAGroupReportsMissingSubgroups) {
    layout.AddGroupRefItem(1, 2, true);
    layout.RemoveGroup(2);
    // Drops whatever the removal of group 2 reported, so that the texts below come from removing
    // group 1 alone.
    boxes.Clear();
    layout.RemoveGroup(1);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"RemoveGroup: (1) Did not find subgroup 2.",
                                                       "RemoveGroup: (2) Did not find subgroup 2."}));
    EXPECT_EQ(boxes.shown()[0].caption, "Debug");
}

TEST_F(LayoutStore, DuplicateGroupCopiesNestedGroupsAndCountsSymbolUses) {
    layout.AddRectangleItem(5, 0, 0, 1, 1, 1, false);
    layout.AddGroupRefItem(1, 2, true);
    layout.AddRectangleItem(2, 0, 0, 6, 6, 1, true);
    layout.AddSymbolRefItem(1, 5, 1, 0, 0, 1, 0, 0, true);
    // Group ids 1 and 2 are taken, so the copy becomes 3 and the copy of its subgroup 4. The
    // copied reference to symbol 5 raises that symbol's count from 1 to 2.
    const std::int32_t copy = layout.DuplicateGroup(1);
    EXPECT_EQ(copy, 3);
    const GroupHeader* g = layout.GetGroup(copy);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Int(g[GroupHeaderWords + 5]), 4);   // the copy calls a copy of group 2
    ASSERT_NE(layout.GetGroup(4), nullptr);
    EXPECT_EQ(layout.GetSymbol(5)[ShRefCount], 2u);
    EXPECT_EQ(layout.DuplicateGroup(99), 0);
}

TEST_F(LayoutStore, ExtentOfAnEmptyListStaysAndAnEmptyGroupIsUnitBox) {
    layout.UpdateExtent();
    EXPECT_EQ(layout.Extent(), (Box32{-4000000, -4000000, 4000000, 4000000}));
    // The reference alone is enough to bring group 7 into being, without members. Its box becomes
    // (0,0;1,1) rather than staying at the limits seen above.
    layout.AddGroupRef(7);
    layout.UpdateExtent();
    EXPECT_EQ(layout.Extent(), (Box32{0, 0, 1, 1}));
    const GroupHeader* g = layout.GetGroup(7);
    EXPECT_EQ(Int(g[GhXmax]), 1);
}

TEST_F(LayoutStore, ExtentMapsSymbolBoxesThroughTheTransform) {
    layout.AddRectangleItem(1, 0, 0, 100, 50, 1, false);
    // Quarter turn counter-clockwise, scaled by 2, moved by (1000, 0).
    layout.AddSymbolRef(1, 0, 2, -2, 0, 1000, 0);
    layout.AddCircle(-500, 0, 10, 2);
    layout.UpdateExtent();
    EXPECT_EQ(layout.Extent(), (Box32{-510, -10, 1000, 200}));
    const ElementRecord* ref = layout.FirstElement();
    EXPECT_EQ(Words(ref)[1], W(900));
    EXPECT_EQ(Words(ref)[4], W(200));
}

TEST_F(LayoutStore, ExtentOfASharedSubsymbolIsComputedOnce) {
    // Ten levels each calling the level below twice: 1024 placements of one rectangle.
    layout.AddRectangleItem(1, 0, 0, 10, 10, 1, false);
    for (int level = 2; level <= 11; ++level) {
        layout.AddSymbolRefItem(level, level - 1, 1, 0, 0, 1, 0, 0, false);
        // The second call is shifted by the width of the level below: 10 at level 2, 5120 at level
        // 11. The copies lie side by side, so the width doubles ten times, from 10 to 10240.
        layout.AddSymbolRefItem(level, level - 1, 1, 0, 0, 1, 10 << (level - 2), 0, false);
    }
    layout.AddSymbolRef(11, 1, 0, 0, 1, 0, 0);
    layout.UpdateExtent();
    EXPECT_EQ(layout.Extent(), (Box32{0, 0, 10240, 10}));
}

TEST_F(LayoutStore, RenumberingChangesEveryListButLeavesReferences) {
    layout.AddRectangle(0, 0, 1, 1, 3);
    layout.AddRectangle(0, 0, 1, 1, 4);
    layout.AddRectangleItem(1, 0, 0, 1, 1, 3, true);
    layout.AddRectangleItem(2, 0, 0, 1, 1, 3, false);
    layout.AddGroupRef(1);
    layout.RenumberLayerInElements(3, 9);
    const auto recs = Records();
    EXPECT_EQ(RecordLayer(recs[0][0]), 9u);
    EXPECT_EQ(RecordLayer(recs[1][0]), 4u);
    EXPECT_EQ(RecordLayer(recs[2][0]), 0u);
    EXPECT_EQ(RecordLayer(layout.GetGroup(1)[GroupHeaderWords]), 9u);
    EXPECT_EQ(RecordLayer(layout.GetSymbol(2)[SymbolHeaderWords]), 9u);
    // References carry layer 0, but that is no drawing layer to them: renumbering 0 must pass them
    // by.
    layout.RenumberLayerInElements(0, 5);
    EXPECT_EQ(RecordLayer(Records()[2][0]), 0u);
}

TEST_F(LayoutStore, SelectionWalkers) {
    EXPECT_EQ(layout.FirstSelected(), nullptr);
    layout.AddRectangle(0, 0, 1, 1, 1);
    ElementRecord* second = layout.AddRectangle(0, 0, 2, 2, 1);
    layout.AddRectangle(0, 0, 3, 3, 1);
    // Fetched again after the third add, because a pointer into the list should not be relied on
    // across an add that may grow it.
    second = layout.NextElement(layout.FirstElement());
    layout.SelectElement(second);
    EXPECT_EQ(second[0] & (kSelectedBit | kDrawnBit), kSelectedBit | kDrawnBit);
    EXPECT_EQ(layout.FirstSelected(), second);
    EXPECT_EQ(layout.NextSelected(second), nullptr);
    // Deselecting clears the selected bit alone; the drawn bit set beside it has to survive.
    layout.DeselectElement(second);
    EXPECT_EQ(second[0] & kSelectedBit, 0u);
    EXPECT_NE(second[0] & kDrawnBit, 0u);
    layout.SelectElement(second);
    layout.DeselectAll();
    EXPECT_EQ(layout.FirstSelected(), nullptr);
}

TEST_F(LayoutStore, ElementListGrowsBeyondItsFirstBlock) {
    for (int k = 0; k < 20000; ++k) ASSERT_NE(layout.AddRectangle(k, 0, k + 1, 1, 1), nullptr);
    // Each rectangle is 1 by 1 and takes the short form of 4 words, so 20000 of them end at word
    // 80000. The walk then shows that the records still follow one another after the list has
    // grown.
    EXPECT_EQ(layout.ElementEndIndex(), 80000u);
    int n = 0;
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) ++n;
    EXPECT_EQ(n, 20000);
}

}  // namespace
