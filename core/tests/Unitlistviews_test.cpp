/*
 * Checks how a layout fills combo boxes, the layer panel and the symbol tree, and how a selection
 * is mapped back to a layer or symbol. The fakes implement the control interfaces in memory, so
 * the tests compare contents, order and selection without a window. Their `depth` counter goes up
 * on BeginUpdate and down on EndUpdate and must be back at 0 after a fill. The SymbolLists fixture
 * supplies a small call graph that the combo and tree tests share.
 */
#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Keeps its items in a plain vector, and the selection is only an index into it. Sorting moves
// items but not the index, so code that fills the combo must select after the last item is added.
class FakeCombo : public ComboItems {
public:
    void BeginUpdate() override { ++depth; }
    void EndUpdate() override { --depth; }
    void Clear() override { items.clear(), selected = -1; }
    void Add(const std::string& t) override {
        items.push_back(t);
        if (sorted) std::sort(items.begin(), items.end());
    }
    void SetSorted(bool s) override {
        sorted = s;
        if (s) std::sort(items.begin(), items.end());
    }
    int Count() const override { return int(items.size()); }
    std::string Text(int i) const override { return items[std::size_t(i)]; }
    void SetSelected(int i) override { selected = i; }
    int Selected() const override { return selected; }
    std::vector<std::string> items;
    bool sorted = false;
    int selected = -1, depth = 0;
};

// A TreeNode is an index into `nodes`. Deleting children only unlinks them and leaves their
// entries in place, so the other handles stay valid until Clear(). The tree's structure lies in
// `roots` and in each node's `children`.
class FakeTree : public TreeItems {
public:
    struct Node {
        std::string text;
        TreeNode parent;
        std::vector<TreeNode> children;
        bool expanded = false;
        bool alive = true;
    };
    void BeginUpdate() override { ++depth; }
    void EndUpdate() override { --depth; }
    void Clear() override { nodes.clear(), roots.clear(), selected = NoTreeNode; }
    TreeNode AddChild(TreeNode parent, const std::string& text) override {
        // The node is stored before the parent's child list is looked up, because push_back may
        // move all nodes and would leave an earlier reference dangling.
        nodes.push_back({text, parent, {}});
        const TreeNode id = TreeNode(nodes.size() - 1);
        (parent == NoTreeNode ? roots : nodes[std::size_t(parent)].children).push_back(id);
        if (sorted) SortAll();
        return id;
    }
    void DeleteChildren(TreeNode n) override {
        // Walks the whole subtree, so grandchildren are marked along with the direct children
        // before the parent's list is emptied.
        std::function<void(TreeNode)> kill = [&](TreeNode c) {
            nodes[std::size_t(c)].alive = false;
            for (TreeNode g : nodes[std::size_t(c)].children) kill(g);
        };
        for (TreeNode c : nodes[std::size_t(n)].children) kill(c);
        nodes[std::size_t(n)].children.clear();
    }
    void Expand(TreeNode n, bool) override { nodes[std::size_t(n)].expanded = true; }
    // Lists the nodes depth first, each parent before its children and whether expanded or not.
    // Count() and NodeAt() rest on this order, so a position such as NodeAt(3) counts through
    // nested levels.
    std::vector<TreeNode> Order() const {
        std::vector<TreeNode> out;
        std::function<void(TreeNode)> walk = [&](TreeNode n) {
            out.push_back(n);
            for (TreeNode c : nodes[std::size_t(n)].children) walk(c);
        };
        for (TreeNode r : roots) walk(r);
        return out;
    }
    int Count() const override { return int(Order().size()); }
    TreeNode NodeAt(int i) const override { return Order()[std::size_t(i)]; }
    std::string Text(TreeNode n) const override { return nodes[std::size_t(n)].text; }
    TreeNode Selected() const override { return selected; }
    void Select(TreeNode n) override { selected = n; }
    void SetShowRoot(bool s) override { showRoot = s; }
    void SetSorted(bool s) override {
        sorted = s;
        if (s) SortAll();
    }
    // Only the lists of handles are reordered, so a node keeps its handle and a selection still
    // names the same node. Each sibling list is sorted on its own, and equal texts keep their
    // order.
    void SortAll() {
        auto byText = [&](TreeNode a, TreeNode b) { return nodes[std::size_t(a)].text < nodes[std::size_t(b)].text; };
        std::stable_sort(roots.begin(), roots.end(), byText);
        for (auto& n : nodes) std::stable_sort(n.children.begin(), n.children.end(), byText);
    }
    // "name(child,child)" in tree order, for comparing whole trees.
    std::string Shape() const {
        std::function<std::string(TreeNode)> one = [&](TreeNode n) {
            std::string s = nodes[std::size_t(n)].text;
            if (!nodes[std::size_t(n)].children.empty()) {
                s += "(";
                for (std::size_t i = 0; i < nodes[std::size_t(n)].children.size(); ++i)
                    s += (i ? "," : "") + one(nodes[std::size_t(n)].children[i]);
                s += ")";
            }
            return s;
        };
        std::string out;
        for (std::size_t i = 0; i < roots.size(); ++i) out += (i ? " " : "") + one(roots[i]);
        return out;
    }
    std::vector<Node> nodes;
    std::vector<TreeNode> roots;
    TreeNode selected = NoTreeNode;
    bool showRoot = false, sorted = false;
    int depth = 0;
};

TEST(LayerCombo, ListsExistingSlotsAndMapsTheSelectionBack) {
    Layout layout;
    layout.NewLayer(2, "Poly", -1, 0, 0);
    layout.NewLayer(5, "", -1, 0, 0);
    layout.NewLayer(9, "Metal", -1, 0, 0);
    FakeCombo combo;
    // Layer 5 has an empty name and is listed as "Layer 5". It is the second entry, so the
    // selected index is 1, and GetComboLayer has to turn that index back into layer number 5.
    EXPECT_EQ(layout.FillLayerCombo(combo, 5), 3);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Poly", "Layer 5", "Metal"}));
    EXPECT_EQ(combo.selected, 1);
    EXPECT_EQ(layout.GetComboLayer(combo), 5);
    // There is no layer 4, so the first entry is selected, which is layer 2.
    layout.FillLayerCombo(combo, 4);
    EXPECT_EQ(combo.selected, 0);
    EXPECT_EQ(layout.GetComboLayer(combo), 2);
    EXPECT_EQ(combo.depth, 0);
    combo.SetSelected(-1);
    EXPECT_EQ(layout.GetComboLayer(combo), -1);
}

TEST(LayerPanel, HandsOverEveryExistingLayer) {
    struct Panel : LayerPanelTarget {
        void SetNumLayers(int n) override { count = n; }
        void SetLayerInfo(int i, int number, COLORREF fill, int hatch, int pen, const std::string& name,
                          bool visible, bool locked) override {
            // Each call becomes one line: index, layer number, fill, hatch, pen style, name, then
            // the visible and locked flags as two digits.
            lines.push_back(std::to_string(i) + ":" + std::to_string(number) + ":" + std::to_string(fill) +
                            ":" + std::to_string(hatch) + ":" + std::to_string(pen) + ":" + name + ":" +
                            std::to_string(visible) + std::to_string(locked));
        }
        int count = -1;
        std::vector<std::string> lines;
    } panel;
    Layout layout;
    layout.NewLayer(3, "A", 0x10, 2, 1);
    layout.NewLayer(7, "B", -1, 0, 0)->locked = true;
    layout.FillLayerPanel(panel);
    EXPECT_EQ(panel.count, 2);
    // The index counts existing layers and differs from the layer number. Layer 7 has the default
    // colour 0xC0C0C0, which is 12632256 in decimal, and its "11" means visible and locked.
    EXPECT_EQ(panel.lines, (std::vector<std::string>{"0:3:16:2:1:A:10", "1:7:12632256:-1:0:B:11"}));
}

class SymbolLists : public ::testing::Test {
protected:
    void SetUp() override {
        // main calls Top; Top calls Mid twice over (Mid, Leaf); Mid calls Leaf; Spare is alone
        top = layout.NewSymbol(1, "Top");
        mid = layout.NewSymbol(2, "Mid");
        leaf = layout.NewSymbol(3, "Leaf");
        spare = layout.NewSymbol(4, "Spare");
        leaf->AddRectangle(0, 0, 1, 1, 0);
        mid->AddCall(3, 0, 0);
        top->AddCall(2, 0, 0);
        top->AddCall(3, 0, 0);
        layout.MainSymbol()->AddCall(1, 0, 0);
    }
    Layout layout;
    SymbolDescription *top = nullptr, *mid = nullptr, *leaf = nullptr, *spare = nullptr;
};

TEST_F(SymbolLists, ComboLeavesOutTheEditedSymbolAndItsCallers) {
    FakeCombo combo;
    // "Mid" is being edited and "Leaf" is to be selected. "Top" calls "Mid" directly and the main
    // symbol does so through "Top"; a call to either from "Mid" would close a loop, so both are
    // left out along with "Mid" itself.
    layout.FillSymbolCombo(combo, leaf, mid);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Leaf", "Spare"}));
    EXPECT_EQ(combo.Text(combo.selected), "Leaf");
    EXPECT_EQ(combo.depth, 0);
}

TEST_F(SymbolLists, HierarchyTreeOfADocumentAndOfALibrary) {
    FakeTree tree;
    layout.FillSymbolTree(tree, true, nullptr, -1);
    EXPECT_EQ(tree.Shape(), "MainSymbol(Top(Mid(Leaf),Leaf)) Spare");   // no window: a library
    EXPECT_TRUE(tree.showRoot);
    // No symbol was asked for, so the first node is selected.
    EXPECT_EQ(tree.selected, tree.NodeAt(0));

    FakeOwnerWindow window;
    // With a window the layout is a document, and "Spare", which nothing calls, no longer appears
    // as a root of its own.
    layout.ownerWindow = &window;
    layout.FillSymbolTree(tree, true, leaf, -1);
    EXPECT_EQ(tree.Shape(), "MainSymbol(Top(Mid(Leaf),Leaf))");
    // In tree order the nodes are 0 MainSymbol, 1 Top, 2 Mid, 3 Leaf under Mid and 4 Leaf under
    // Top. A hint of 4 picks the second "Leaf", while 2 is "Mid" and does not match, so the first
    // "Leaf" is used.
    EXPECT_EQ(tree.selected, tree.NodeAt(3));   // the first "Leaf" in tree order
    layout.FillSymbolTree(tree, true, leaf, 4);
    EXPECT_EQ(tree.selected, tree.NodeAt(4));   // the hint names it
    layout.FillSymbolTree(tree, true, leaf, 2);
    EXPECT_EQ(tree.selected, tree.NodeAt(3));   // the hint names another symbol
    // The window is local to this test while the layout belongs to the fixture and lives longer,
    // so the pointer is cleared before the window goes.
    layout.ownerWindow = nullptr;
}

TEST_F(SymbolLists, FlatTreeIsSortedByName) {
    FakeTree tree;
    // The hint 99 lies beyond the five nodes, so "Spare" is found by its name instead.
    layout.FillSymbolTree(tree, false, spare, 99);
    EXPECT_EQ(tree.Shape(), "Leaf MainSymbol Mid Spare Top");
    EXPECT_FALSE(tree.showRoot);
    EXPECT_EQ(tree.Text(tree.selected), "Spare");
    // A symbol already listed adds nothing; a new one is added once.
    spare->RefreshTree(tree, false, spare);
    EXPECT_EQ(tree.Count(), 5);
    SymbolDescription* extra = layout.NewSymbol(9, "Extra");
    // The new node is added last, but the tree is still sorted, so it comes out first.
    extra->RefreshTree(tree, false, extra);
    EXPECT_EQ(tree.Shape(), "Extra Leaf MainSymbol Mid Spare Top");
    EXPECT_EQ(tree.depth, 0);
}

TEST_F(SymbolLists, RefreshGivesTheSelectedNodeFreshChildren) {
    FakeTree tree;
    layout.FillSymbolTree(tree, true, nullptr, -1);
    tree.Select(tree.NodeAt(2));   // Mid
    mid->AddCall(4, 0, 0);         // now also calls Spare
    // RefreshTree works on the selected node: its old children are removed and built anew from the
    // symbol's calls. The rest of the tree is left alone, so "Spare" now shows under "Mid" and
    // still as a root.
    mid->RefreshTree(tree, true, nullptr);
    EXPECT_EQ(tree.Shape(), "MainSymbol(Top(Mid(Leaf,Spare),Leaf)) Spare");
    tree.Select(NoTreeNode);
    top->RefreshTree(tree, true, nullptr);   // nothing selected: nothing happens
    EXPECT_EQ(tree.Shape(), "MainSymbol(Top(Mid(Leaf,Spare),Leaf)) Spare");
}

}  // namespace
