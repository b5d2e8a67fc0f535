#pragma once
// A tree control as the layout fills it (Layout::FillSymbolTree): the symbol panel of a
// layout window and the tree of the library panel.
#include "core/Unitlistviews.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>
#include <unordered_map>
#include <vector>

// The symbol panel's tree control as the layout fills it. A hierarchy may be many thousand
// levels deep: nodes are found through an index and walked with stacks of our own, and
// items are deleted leaf first, so that no deletion recurses once per level.
class QtTreeItems : public TreeItems {
public:
    // Editable nodes can be renamed in place (a document's symbols; not a library's).
    explicit QtTreeItems(QTreeWidget& tree, bool editable = true) : tree_(tree), editable_(editable) {}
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
    }
    TreeNode AddChild(TreeNode parent, const std::string& text) override {
        auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
        item->setData(0, Qt::UserRole, QString::fromStdString(text));
        if (editable_) item->setFlags(item->flags() | Qt::ItemIsEditable);
        else item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (QTreeWidgetItem* p = Item(parent)) p->addChild(item);
        else tree_.addTopLevelItem(item);
        items_.push_back(item);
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
        }
    }
    void Expand(TreeNode node, bool withDescendants) override {
        QTreeWidgetItem* p = Item(node);
        if (!p) return;
        std::vector<QTreeWidgetItem*> pending{p};
        while (!pending.empty()) {
            QTreeWidgetItem* item = pending.back();
            pending.pop_back();
            item->setExpanded(true);
            if (!withDescendants) break;
            for (int i = item->childCount() - 1; i >= 0; --i) pending.push_back(item->child(i));
        }
    }
    int Count() const override {
        int n = 0;
        for (QTreeWidgetItemIterator it(&tree_); *it; ++it) ++n;
        return n;
    }
    TreeNode NodeAt(int index) const override {
        int n = 0;
        for (QTreeWidgetItemIterator it(&tree_); *it; ++it, ++n)
            if (n == index) return Find(*it);
        return NoTreeNode;
    }
    std::string Text(TreeNode node) const override {
        const QTreeWidgetItem* item = Item(node);
        return item ? item->text(0).toStdString() : std::string();
    }
    TreeNode Selected() const override { return Find(tree_.currentItem()); }
    void Select(TreeNode node) override {
        if (QTreeWidgetItem* item = Item(node)) tree_.setCurrentItem(item);
    }
    void SetShowRoot(bool show) override { tree_.setRootIsDecorated(show); }
    void SetSorted(bool sorted) override {
        tree_.setSortingEnabled(sorted);
        if (sorted) tree_.sortByColumn(0, Qt::AscendingOrder);
    }
    TreeNode Find(const QTreeWidgetItem* item) const {
        const auto it = nodes_.find(item);
        return it == nodes_.end() ? NoTreeNode : it->second;
    }

private:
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
};
