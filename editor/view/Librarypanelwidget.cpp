/*
 * Wires a tab bar and a tree into a panel that fills itself from TLibraries through two adapters.
 * A tab picked by the user arrives as currentChanged and makes ShowActive refill the tree, while
 * tab changes made through the adapter stay silent, so TLibraries has to refresh the tree itself
 * after them. A drag out of the tree carries just the node's text, which the receiver resolves
 * against the installed libraries. The adapters are built before the libraries that refer to them,
 * and the libraries go first on destruction.
 */
#include "Librarypanelwidget.h"

#include "Qttreeitems.h"

#include <QDockWidget>
#include <QMimeData>
#include <QTabBar>
#include <QVBoxLayout>

// The tab bar as the libraries fill it; a tab set from code is no change event.
class QtTabItems : public TabItems {
public:
    explicit QtTabItems(QTabBar& tabs) : tabs_(tabs) {}
    int Count() const override { return tabs_.count(); }
    void Add(const std::string& caption) override {
        // blockSignals returns the previous state; putting that back, not false, keeps an outer
        // block in force.
        const bool blocked = tabs_.blockSignals(true);
        tabs_.addTab(QString::fromStdString(caption));
        tabs_.blockSignals(blocked);
    }
    void Delete(int index) override {
        const bool blocked = tabs_.blockSignals(true);
        tabs_.removeTab(index);
        tabs_.blockSignals(blocked);
    }
    void Clear() override {
        const bool blocked = tabs_.blockSignals(true);
        while (tabs_.count() > 0) tabs_.removeTab(tabs_.count() - 1);
        tabs_.blockSignals(blocked);
    }
    int Active() const override { return tabs_.currentIndex(); }
    void SetActive(int index) override {
        const bool blocked = tabs_.blockSignals(true);
        tabs_.setCurrentIndex(index);
        tabs_.blockSignals(blocked);
    }

private:
    QTabBar& tabs_;
};

namespace {
class LibraryTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        // Ownership passes to Qt's drag code. Without items the data carries no format at all.
        auto* mime = new QMimeData;
        if (!items.isEmpty()) mime->setData(LibraryDragFormat, items.first()->text(0).toUtf8());
        return mime;
    }
    QStringList mimeTypes() const override { return {LibraryDragFormat}; }
};
}  // namespace

LibraryPanelWidget::LibraryPanelWidget(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    column->addWidget(tabs_);
    tree_ = new LibraryTree(this);
    tree_->setHeaderHidden(true);
    tree_->setIndentation(19);
    tree_->setDragEnabled(true);
    tree_->setDragDropMode(QAbstractItemView::DragOnly);
    // Libraries are never changed: their symbols cannot be renamed here.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(tree_, 1);

    tabItems_ = std::make_unique<QtTabItems>(*tabs_);
    treeItems_ = std::make_unique<QtTreeItems>(*tree_, false);
    libraries_ = std::make_unique<TLibraries>(*tabItems_, *treeItems_);
    libraries_->HidePanel = [this] {
        QWidget* panel = this;
        // Climbs to the nearest enclosing dock widget, so that its title bar goes too; a panel
        // outside a dock hides just itself.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<QDockWidget*>(w)) {
                panel = w;
                break;
            }
        panel->hide();
    };
    connect(tabs_, &QTabBar::currentChanged, this, [this] { libraries_->ShowActive(); });
    InstallEditorLibraries(libraries_.get());
}

LibraryPanelWidget::~LibraryPanelWidget() {
    // Another panel may have installed its own libraries since; those stay.
    if (EditorLibraries() == libraries_.get()) InstallEditorLibraries(nullptr);
    // A deep library hierarchy is taken down leaf first, not one recursion per level.
    tree_->blockSignals(true);
    treeItems_->Clear();
    // Done while the adapters and both child widgets still exist, since TLibraries holds
    // references to the adapters.
    libraries_.reset();
}
