// Walks of the call graph over a hierarchy far deeper than a thread's stack allows one
// recursion per level for. The walks run on a thread with a small stack, so that a few
// thousand levels show a walk that recurses per level.
#include "ui/RecordingMessageBoxes.h"
#include "common/tests/SmallStack.h"
#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int Depth = 20000;
constexpr std::int32_t Step = 10;   // each call moves its symbol by (Step, 0)

// Symbol k (1..Depth) calls symbol k - 1 moved by (Step, 0); symbol 1 holds one rectangle;
// the main symbol calls symbol Depth once without moving it. `childrenFirst` puts the
// symbols into the list leaf first, as other tools write them; else the top comes first.
void BuildChain(Layout& layout, bool childrenFirst) {
    for (int i = 1; i <= Depth; ++i) {
        const int id = childrenFirst ? i : Depth + 1 - i;
        layout.NewSymbol(id, "S" + std::to_string(id));
    }
    layout.SymbolById(1)->AddRectangle(0, 0, 100, 50, 1);
    layout.MainSymbol()->AddCall(Depth, 0, 0);
    for (int k = Depth; k >= 2; --k) layout.SymbolById(k)->AddCall(k - 1, Step, 0);
}

// A tree that keeps only what the fill hands it; its nodes in creation order are its tree
// order, as long as children are added depth first.
class ListTree : public TreeItems {
public:
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Clear() override { texts.clear(), parents.clear(); }
    TreeNode AddChild(TreeNode parent, const std::string& text) override {
        texts.push_back(text);
        parents.push_back(parent);
        return TreeNode(texts.size() - 1);
    }
    void DeleteChildren(TreeNode) override {}
    void Expand(TreeNode, bool) override {}
    int Count() const override { return int(texts.size()); }
    TreeNode NodeAt(int i) const override { return i; }
    std::string Text(TreeNode n) const override { return texts[std::size_t(n)]; }
    TreeNode Selected() const override { return selected; }
    void Select(TreeNode n) override { selected = n; }
    void SetShowRoot(bool) override {}
    void SetSorted(bool) override {}
    std::vector<std::string> texts;
    std::vector<TreeNode> parents;
    TreeNode selected = NoTreeNode;
};

class DeepChain : public ::testing::TestWithParam<bool> {
protected:
    FakeMainWindow window;
    RecordingMessageBoxes boxes;
};

TEST_P(DeepChain, ExtentsCountsAndCallTestsEndWithoutOverflow) {
    Layout layout;
    BuildChain(layout, GetParam());
    SymbolDescription& main = *layout.MainSymbol();
    SymbolDescription& leaf = *layout.SymbolById(1);
    RunOnSmallStack([&] {
        main.ComputeExtent();
        EXPECT_EQ(main.GetExtent(), (Box32{Step * (Depth - 1), 0, Step * (Depth - 1) + 100, 50}));
        EXPECT_EQ(layout.SymbolById(Depth / 2)->GetExtent(),
                  (Box32{Step * (Depth / 2 - 1), 0, Step * (Depth / 2 - 1) + 100, 50}));

        EXPECT_TRUE(main.CallsSymbol(1));
        EXPECT_FALSE(leaf.CallsSymbol(Depth));
        EXPECT_EQ(main.CountRecordsOfKind(DPSYMBOL, true), Depth);
        EXPECT_EQ(main.CountRecordsOfKind(DPRECT, true), 1);

        // A change at the bottom reaches the top.
        leaf.RecordWords(leaf.FirstRecord())[3] = 300;
        leaf.UpdateExtent();
        EXPECT_EQ(main.GetExtent(), (Box32{Step * (Depth - 1), 0, Step * (Depth - 1) + 300, 50}));

        // Closing the chain into a cycle is refused.
        EXPECT_EQ(leaf.AddCall(Depth, 0, 0), NoRecord);
        EXPECT_EQ(boxes.texts(),
                  std::vector<std::string>{"Cannot insert a parent symbol into one of it's child symbols!"});
        SetSelected(main, main.FirstRecord());
        EXPECT_TRUE(main.SelectionCallsSymbol(1));
        main.UpdateSelection();
        EXPECT_EQ(main.selection.selX1, Step * (Depth - 1) + 300);
    });
}

TEST_P(DeepChain, SymbolTreeListsEveryLevel) {
    Layout layout;
    BuildChain(layout, GetParam());
    ListTree tree;
    RunOnSmallStack([&] { layout.FillSymbolTree(tree, true, nullptr, -1); });
    ASSERT_EQ(tree.Count(), Depth + 1);
    EXPECT_EQ(tree.texts.front(), MainSymbolName);
    EXPECT_EQ(tree.texts.back(), "S1");
    EXPECT_EQ(tree.parents.back(), Depth - 1);   // the leaf hangs under the node before it
}

TEST_P(DeepChain, MainSymbolChoiceTakesTheTopOfTheChain) {
    Layout layout;
    BuildChain(layout, GetParam());
    RunOnSmallStack([&] {
        layout.ChooseMainSymbol();
        layout.UpdateMainSymbolExtent();
    });
    EXPECT_EQ(layout.MainSymbol()->Name(), "S" + std::to_string(Depth));
    EXPECT_EQ(layout.MainSymbol()->Id(), -1);
    EXPECT_EQ(layout.MainSymbol()->XMax(), Step * (Depth - 1) + 100);
}

INSTANTIATE_TEST_SUITE_P(Orders, DeepChain, ::testing::Values(true, false),
                         [](const auto& testInfo) { return testInfo.param ? "ChildrenFirst" : "ParentsFirst"; });

}  // namespace

namespace {

// Whether `from` reaches `to` through the child lists, by a plain search of our own.
bool Reaches(const Layout& layout, std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> pending{from};
    std::vector<std::int32_t> seen;
    while (!pending.empty()) {
        const std::int32_t id = pending.back();
        pending.pop_back();
        const SymbolDescription* s = layout.SymbolById(id);
        if (!s) continue;
        for (const std::int32_t c : s->ChildIds()) {
            if (c == to) return true;
            if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            seen.push_back(c);
            pending.push_back(c);
        }
    }
    return false;
}

// Each new call is refused exactly when it would close a cycle, however the calls come:
// in random order, to symbols that do not exist yet, after deletions and rebuilt lists.
TEST(CycleTest, RefusesExactlyTheCallsThatCloseACycle) {
    FakeMainWindow window;
    RecordingMessageBoxes boxes;
    Layout layout;
    constexpr int Symbols = 120;
    for (int id = 1; id <= Symbols; ++id) layout.NewSymbol(id, "S" + std::to_string(id));
    std::uint32_t seed = 12345;
    const auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    int refused = 0, added = 0;
    for (int step = 0; step < 4000; ++step) {
        const std::int32_t caller = 1 + next(Symbols), callee = 1 + next(Symbols + 10);
        SymbolDescription& s = *layout.SymbolById(caller);
        const bool cycle = callee == caller || Reaches(layout, callee, caller);
        const bool expectRefused = layout.SymbolById(callee) && cycle;
        const std::size_t shown = boxes.shown().size();
        const RecordIndex r = s.AddCall(callee, 0, 0);
        ASSERT_EQ(r == NoRecord, expectRefused) << "step " << step << ": " << caller << " -> " << callee;
        ASSERT_EQ(boxes.shown().size(), shown + (expectRefused ? 1 : 0));
        (expectRefused ? refused : added) += 1;
        if (step % 500 == 250) {
            // Deleting a call and rebuilding the list removes an edge; the order must follow.
            if (s.FirstRecord() != NoRecord) {
                s.UndoInsert(s.FirstRecord());
                s.RebuildChildList();
            }
        }
        if (step == 2000) layout.NewSymbol(Symbols + 3, "Late");   // an id called before it existed
    }
    EXPECT_GT(refused, 100);
    EXPECT_GT(added, 100);
}

// Other tools write a hierarchy children first; each new call then calls a complete subtree.
// The cycle test must not walk it each time, nor for every call of a large array.
TEST(CycleTest, DeepChainsAndLargeArraysAddInLinearTime) {
    FakeMainWindow window;
    RecordingMessageBoxes boxes;
    constexpr int Levels = 50000;
    {
        Layout layout;   // children first: symbol k is made and calls k - 1, which is complete
        layout.NewSymbol(1, "S1")->AddRectangle(0, 0, 10, 10, 1);
        for (int k = 2; k <= Levels; ++k)
            ASSERT_NE(layout.NewSymbol(k, "S" + std::to_string(k))->AddCall(k - 1, 1, 0), NoRecord);
        EXPECT_EQ(layout.SymbolById(1)->AddCall(Levels, 0, 0), NoRecord);
    }
    {
        Layout layout;   // parents first: a call names a symbol before it is made
        for (int k = Levels; k >= 2; --k) {
            SymbolDescription* s = layout.SymbolById(k) ? layout.SymbolById(k) : layout.NewSymbol(k, "S" + std::to_string(k));
            SymbolDescription* callee = layout.NewSymbol(k - 1, "S" + std::to_string(k - 1));
            ASSERT_NE(s->AddCall(callee->Id(), 1, 0), NoRecord);
        }
        EXPECT_EQ(layout.SymbolById(1)->AddCall(Levels, 0, 0), NoRecord);
    }
    {
        Layout layout;   // one array of many calls over a chain
        for (int k = 1; k <= 200; ++k) {
            SymbolDescription* s = layout.NewSymbol(k, "S" + std::to_string(k));
            if (k > 1) s->AddCall(k - 1, 1, 0);
        }
        SymbolDescription* top = layout.NewSymbol(201, "Top");
        for (int i = 0; i < 200000; ++i) ASSERT_NE(top->AddCall(200, i, 0), NoRecord);
        EXPECT_EQ(top->ChildIds(), std::vector<std::int32_t>{200});
    }
    EXPECT_EQ(boxes.shown().size(), 2u);
}

}  // namespace
