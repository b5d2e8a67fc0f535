// Filling combo boxes, the symbol tree and the layer bar from a layout.
#include "Unitlistviews.h"

#include "Unitlayout.h"

#include <vector>

namespace {

// Begin-update/end-update around a fill, also when it leaves early.
template <class Target>
class UpdateGuard {
public:
    explicit UpdateGuard(Target& t) : t_(t) { t_.BeginUpdate(); }
    ~UpdateGuard() { t_.EndUpdate(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    // Held by reference, so the target must outlive the guard.
    Target& t_;
};

// Scans in absolute order, so among several nodes with the same text the topmost one wins. A
// symbol placed under several parents has one node for each place in the hierarchy.
TreeNode FirstNodeNamed(const TreeItems& tree, const std::string& name) {
    for (int i = 0; i < tree.Count(); ++i)
        if (tree.Text(tree.NodeAt(i)) == name) return tree.NodeAt(i);
    return NoTreeNode;
}

}  // namespace

// Undefined layers are skipped, so a combo position is not a layer number. With layers 0, 3 and 7
// defined and layer 3 requested, position 1 is selected. A layer that is not defined falls back to
// the first entry, and an empty combo to -1.
int Layout::FillLayerCombo(ComboItems& combo, int layer) const {
    UpdateGuard guard(combo);
    combo.Clear();
    int count = 0, selected = -1;
    for (int n = 0; n < LayerCount; ++n) {
        const LayerDescription* l = Layer(n);
        if (!l) continue;
        combo.Add(l->name.empty() ? "Layer " + std::to_string(n) : l->name);
        if (n == layer) selected = count;
        ++count;
    }
    combo.SetSelected(selected >= 0 ? selected : (count > 0 ? 0 : -1));
    return count;
}

// Reverses FillLayerCombo by counting the defined layers again, so the set of layers must not have
// changed since the fill. With layers 0, 3 and 7, position 1 gives layer 3.
int Layout::GetComboLayer(const ComboItems& combo) const {
    const int selected = combo.Selected();
    if (selected < 0) return -1;
    int index = 0;
    for (int n = 0; n < LayerCount; ++n) {
        if (!Layer(n)) continue;
        if (index++ == selected) return n;
    }
    return -1;
}

void Layout::FillLayerPanel(LayerPanelTarget& panel) const {
    panel.SetNumLayers(CountLayers());
    // i is the dense row in the panel, n the layer number; they part at the first undefined layer.
    int i = 0;
    for (int n = 0; n < LayerCount; ++n)
        if (const LayerDescription* l = Layer(n))
            panel.SetLayerInfo(i++, n, l->fillColour, l->hatch, l->penStyle, l->name, l->visible,
                               l->locked);
}

void Layout::FillSymbolCombo(ComboItems& combo, const SymbolDescription* select,
                             const SymbolDescription* edited) const {
    UpdateGuard guard(combo);
    combo.Clear();
    combo.SetSorted(false);
    // The marks are shared with FillSymbolTree, so filling a combo also clears those left by the
    // last tree fill.
    for (const auto& s : symbols_) s->treeMark = false;
    std::unordered_set<const SymbolDescription*> callers;
    if (edited) callers = CallersOf(edited->Id());
    for (const auto& s : symbols_) {
        // A call may never be retargeted to a symbol that would make the hierarchy recursive.
        if (edited && (s->Id() == edited->Id() || callers.count(s.get()))) continue;
        combo.Add(s->Name());
    }
    // Sorting moves the items, so it must be back on before the selection is looked up by text; an
    // index found earlier could point at another symbol.
    combo.SetSorted(true);
    if (select) {
        for (int i = 0; i < combo.Count(); ++i)
            if (combo.Text(i) == select->Name()) {
                combo.SetSelected(i);
                break;
            }
    }
}

void Layout::FillSymbolTree(TreeItems& tree, bool hierarchy, const SymbolDescription* select,
                            int nodeIndexHint) const {
    UpdateGuard guard(tree);
    tree.Clear();
    // The marks must start clear, because the library branch below reads them to tell which
    // symbols are already in the tree.
    for (const auto& s : symbols_) s->treeMark = false;
    if (hierarchy) {
        tree.SetShowRoot(true);
        if (const SymbolDescription* main = MainSymbol()) {
            const TreeNode root = tree.AddChild(NoTreeNode, main->Name());
            main->treeMark = true;
            main->AddChildTreeNodes(tree, root);
            if (!ownerWindow) {   // a library: every further top-level symbol is a root too
                const auto called = IdsCalledByOthers();
                for (std::size_t i = 1; i < symbols_.size(); ++i) {
                    const SymbolDescription& s = *symbols_[i];
                    // A symbol marked while an earlier root was filled already has a node and gets
                    // no second root.
                    if (s.treeMark || called.count(s.Id())) continue;
                    const TreeNode node = tree.AddChild(NoTreeNode, s.Name());
                    s.treeMark = true;
                    s.AddChildTreeNodes(tree, node);
                }
            }
            tree.Expand(root, true);
        }
    } else {
        tree.SetSorted(false);
        tree.SetShowRoot(false);
        for (const auto& s : symbols_) tree.AddChild(NoTreeNode, s->Name());
        tree.SetSorted(true);
    }
    // An empty tree has no node 0 for the fallback selection at the end.
    if (tree.Count() == 0) return;
    TreeNode chosen = NoTreeNode;
    if (select) {
        // The hint is an absolute index that tells apart several nodes of the same symbol. It
        // counts only while the node there still bears the symbol's name; otherwise the first node
        // of that name is taken.
        if (nodeIndexHint >= 0 && nodeIndexHint < tree.Count() &&
            tree.Text(tree.NodeAt(nodeIndexHint)) == select->Name())
            chosen = tree.NodeAt(nodeIndexHint);
        else
            chosen = FirstNodeNamed(tree, select->Name());
    }
    tree.Select(chosen != NoTreeNode ? chosen : tree.NodeAt(0));
}

// Depth first with a stack of open symbols, so that the depth of the hierarchy is bounded by
// memory. A symbol already open on the path (cyclic file data) gets its node but no children.
void SymbolDescription::AddChildTreeNodes(TreeItems& tree, TreeNode parent) const {
    if (visiting_) return;
    struct Frame {
        const SymbolDescription* s;
        std::size_t next;
        TreeNode node;
    };
    std::vector<Frame> stack{{this, 0, parent}};
    visiting_ = true;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.s->childIds_.size()) {
            // Cleared on leaving, so the flag covers only the current path. If A calls B and C and
            // both call D, D is expanded under each; if B calls A back, that inner A stays a leaf.
            f.s->visiting_ = false;
            stack.pop_back();
            continue;
        }
        // next advances before the child is pushed, so the parent resumes at its following child
        // once the child's frame is popped.
        const SymbolDescription* s = owner_.SymbolById(f.s->childIds_[f.next++]);
        if (!s) continue;
        const TreeNode node = tree.AddChild(f.node, s->Name());
        s->treeMark = true;
        if (s->visiting_) continue;
        s->visiting_ = true;
        stack.push_back({s, 0, node});   // f is invalid from here
    }
}

// In the hierarchy only the children of one node showing this symbol are rebuilt, and `added`
// plays no part. In the flat list the children do not matter, and only a missing name is added.
void SymbolDescription::RefreshTree(TreeItems& tree, bool hierarchy,
                                    const SymbolDescription* added) const {
    UpdateGuard guard(tree);
    if (hierarchy) {
        const TreeNode selected = tree.Selected();
        if (selected == NoTreeNode) return;
        TreeNode node = NoTreeNode;
        if (tree.Text(selected) == name_) {
            node = selected;
        } else if (owner_.ownerWindow) {
            // A position rather than a node handle, hence the range check and the way through
            // NodeAt.
            const int pressed = owner_.ownerWindow->LastPressedHierarchyNode();
            if (pressed >= 0 && pressed < tree.Count() && tree.Text(tree.NodeAt(pressed)) == name_)
                node = tree.NodeAt(pressed);
        }
        if (node == NoTreeNode) return;
        tree.DeleteChildren(node);
        AddChildTreeNodes(tree, node);
        tree.Expand(node, false);
    } else if (added) {
        tree.SetSorted(false);
        if (FirstNodeNamed(tree, added->Name()) == NoTreeNode) tree.AddChild(NoTreeNode, added->Name());
        tree.SetSorted(true);
    }
}
