#pragma once
// What the layout fills into list controls: combo boxes (layers, symbols), the symbol tree
// of the library panel and the layer bar. The view layer implements these over its widgets;
// tests use plain fakes.
#include "Unitlayers.h"

#include <string>

class ComboItems {
public:
    virtual ~ComboItems() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Clear() = 0;
    virtual void Add(const std::string& text) = 0;
    // While on, the items are kept in text order.
    virtual void SetSorted(bool sorted) = 0;
    virtual int Count() const = 0;
    virtual std::string Text(int index) const = 0;
    virtual void SetSelected(int index) = 0;   // -1: none
    virtual int Selected() const = 0;          // -1: none
};

// Nodes are designated by handles that stay valid until the node is deleted.
using TreeNode = int;
inline constexpr TreeNode NoTreeNode = -1;

class TreeItems {
public:
    virtual ~TreeItems() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Clear() = 0;
    // A new last child of the parent (NoTreeNode: a new root node).
    virtual TreeNode AddChild(TreeNode parent, const std::string& text) = 0;
    virtual void DeleteChildren(TreeNode node) = 0;
    virtual void Expand(TreeNode node, bool withDescendants) = 0;
    // Nodes counted, and found by absolute index, in tree order (depth first).
    virtual int Count() const = 0;
    virtual TreeNode NodeAt(int absoluteIndex) const = 0;
    virtual std::string Text(TreeNode node) const = 0;
    virtual TreeNode Selected() const = 0;
    virtual void Select(TreeNode node) = 0;
    virtual void SetShowRoot(bool show) = 0;
    // While on, sibling nodes are kept in text order.
    virtual void SetSorted(bool sorted) = 0;
};

// The layer bar.
class LayerPanelTarget {
public:
    virtual ~LayerPanelTarget() = default;
    virtual void SetNumLayers(int count) = 0;
    virtual void SetLayerInfo(int index, int number, COLORREF fillColour, int hatch, int penStyle,
                              const std::string& name, bool visible, bool locked) = 0;
};
