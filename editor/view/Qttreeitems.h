#pragma once
// A tree control as the layout fills it (Layout::FillSymbolTree): the symbol panel of a
// layout window and the tree of the library panel.
#include "core/Unitlistviews.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The symbol panel's tree control as the layout fills it. A hierarchy may be many thousand
// levels deep: nodes are found through an index and walked with stacks of our own, and
// items are deleted leaf first, so that no deletion recurses once per level.
class QtTreeItems : public TreeItems {
public:
    // Editable nodes can be renamed in place (a document's symbols; not a library's).
    explicit QtTreeItems(QTreeWidget& tree, bool editable = true) : tree_(tree), editable_(editable) {
        // Any change of the rows or of their order (sorting included) makes the order of
        // Count and NodeAt be taken again.
        const QAbstractItemModel* model = tree_.model();
        const auto stale = [this] { orderValid_ = false; };
        connections_ = {QObject::connect(model, &QAbstractItemModel::rowsInserted, &tree_, stale),
                        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &tree_, stale),
                        QObject::connect(model, &QAbstractItemModel::rowsMoved, &tree_, stale),
                        QObject::connect(model, &QAbstractItemModel::layoutChanged, &tree_, stale),
                        QObject::connect(model, &QAbstractItemModel::modelReset, &tree_, stale)};
    }
    ~QtTreeItems() override {
        for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
    }
    QtTreeItems(const QtTreeItems&) = delete;
    QtTreeItems& operator=(const QtTreeItems&) = delete;
    void BeginUpdate() override { tree_.setUpdatesEnabled(false); }
    void EndUpdate() override { tree_.setUpdatesEnabled(true); }
    void Clear() override {
        // The view keeps an index per expanded item, which each removal would check against
        // the whole depth of the removed rows.
        tree_.collapseAll();
        DeleteAll(tree_.invisibleRootItem()->takeChildren());
        tree_.clear();
        items_.clear();
        nodes_.clear();
        orderValid_ = false;
    }
    TreeNode AddChild(TreeNode parent, const std::string& text) override {
        auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
        item->setData(0, Qt::UserRole, QString::fromStdString(text));
        if (editable_) item->setFlags(item->flags() | Qt::ItemIsEditable);
        else item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (QTreeWidgetItem* p = Item(parent)) p->addChild(item);
        else tree_.addTopLevelItem(item);
        items_.push_back(item);
        orderValid_ = false;
        const TreeNode node = TreeNode(items_.size() - 1);
        nodes_[item] = node;
        return node;
    }
    void DeleteChildren(TreeNode node) override {
        if (QTreeWidgetItem* p = Item(node)) {
            for (int i = 0; i < p->childCount(); ++i) Collapse(p->child(i));
            const QList<QTreeWidgetItem*> children = p->takeChildren();
            for (QTreeWidgetItem* c : children) Forget(c);
            DeleteAll(children);
            orderValid_ = false;
        }
    }
    // The view lays out open rows at a cost that grows with the square of their depth (a
    // chain of 200,000 levels took over a minute to show): opening a node with its
    // descendants opens them down to MaxOpenDepth; deeper branches open when the user opens
    // them.
    static constexpr int MaxOpenDepth = 256;
    void Expand(TreeNode node, bool withDescendants) override {
        QTreeWidgetItem* p = Item(node);
        if (!p) return;
        if (!withDescendants) {
            p->setExpanded(true);
            return;
        }
        std::vector<std::pair<QTreeWidgetItem*, int>> pending{{p, Depth(p)}};
        while (!pending.empty()) {
            const auto [item, depth] = pending.back();
            pending.pop_back();
            if (depth >= MaxOpenDepth) continue;
            item->setExpanded(true);
            for (int i = item->childCount() - 1; i >= 0; --i) pending.push_back({item->child(i), depth + 1});
        }
    }
    // Nodes in the order the tree shows them, taken once after each change: a walk per call
    // made looking up a name among many nodes cost the square of their number.
    int Count() const override { return int(Order().size()); }
    TreeNode NodeAt(int index) const override {
        const std::vector<TreeNode>& order = Order();
        return index >= 0 && std::size_t(index) < order.size() ? order[std::size_t(index)] : NoTreeNode;
    }
    std::string Text(TreeNode node) const override {
        const QTreeWidgetItem* item = Item(node);
        return item ? item->text(0).toStdString() : std::string();
    }
    TreeNode Selected() const override { return Find(tree_.currentItem()); }
    // A node below the open levels becomes current without opening every level above it,
    // which the view would do to scroll it into sight.
    void Select(TreeNode node) override {
        QTreeWidgetItem* item = Item(node);
        if (!item) return;
        if (Depth(item) <= MaxOpenDepth) return tree_.setCurrentItem(item);
        const bool scroll = tree_.hasAutoScroll();
        tree_.setAutoScroll(false);
        tree_.setCurrentItem(item);
        tree_.setAutoScroll(scroll);
    }
    void SetShowRoot(bool show) override { tree_.setRootIsDecorated(show); }
    void SetSorted(bool sorted) override {
        orderValid_ = false;
        tree_.setSortingEnabled(sorted);
        if (sorted) tree_.sortByColumn(0, Qt::AscendingOrder);
    }
    TreeNode Find(const QTreeWidgetItem* item) const {
        const auto it = nodes_.find(item);
        return it == nodes_.end() ? NoTreeNode : it->second;
    }

private:
    const std::vector<TreeNode>& Order() const {
        if (!orderValid_) {
            order_.clear();
            for (QTreeWidgetItemIterator it(&tree_); *it; ++it) order_.push_back(Find(*it));
            orderValid_ = true;
        }
        return order_;
    }
    // Levels above the item (0 for a top-level one).
    static int Depth(const QTreeWidgetItem* item) {
        int depth = 0;
        for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
        return depth;
    }
    QTreeWidgetItem* Item(TreeNode node) const {
        return node >= 0 && std::size_t(node) < items_.size() ? items_[std::size_t(node)] : nullptr;
    }
    // The item and everything below it are collapsed.
    static void Collapse(QTreeWidgetItem* item) {
        std::vector<QTreeWidgetItem*> pending{item};
        while (!pending.empty()) {
            QTreeWidgetItem* i = pending.back();
            pending.pop_back();
            i->setExpanded(false);
            for (int c = 0; c < i->childCount(); ++c) pending.push_back(i->child(c));
        }
    }
    // The item and everything below it lose their handles.
    void Forget(QTreeWidgetItem* item) {
        std::vector<QTreeWidgetItem*> pending{item};
        while (!pending.empty()) {
            QTreeWidgetItem* i = pending.back();
            pending.pop_back();
            for (int c = 0; c < i->childCount(); ++c) pending.push_back(i->child(c));
            if (const auto it = nodes_.find(i); it != nodes_.end()) {
                items_[std::size_t(it->second)] = nullptr;
                nodes_.erase(it);
            }
        }
    }
    // Detached items and their descendants, leaf first: each is the last child of its parent
    // when it is taken, so that neither taking nor deleting it walks anything more.
    static void DeleteAll(const QList<QTreeWidgetItem*>& items) {
        std::vector<QTreeWidgetItem*> path;
        for (QTreeWidgetItem* top : items) {
            path.assign(1, top);
            while (!path.empty()) {
                QTreeWidgetItem* item = path.back();
                if (item->childCount() > 0) {
                    path.push_back(item->child(item->childCount() - 1));
                    continue;
                }
                path.pop_back();
                if (!path.empty()) path.back()->takeChild(path.back()->childCount() - 1);
                delete item;
            }
        }
    }

    QTreeWidget& tree_;
    bool editable_ = true;
    std::vector<QTreeWidgetItem*> items_;
    std::unordered_map<const QTreeWidgetItem*, TreeNode> nodes_;
    mutable std::vector<TreeNode> order_;
    mutable bool orderValid_ = false;
    std::vector<QMetaObject::Connection> connections_;
};
