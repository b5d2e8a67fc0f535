#pragma once
// The "Libraries" panel as a Qt widget: a tab bar with one tab per library and below it the
// active library's symbols, from which a symbol is dragged into a layout view. It owns the
// libraries (TLibraries) and installs them for the views' drop handler while it lives.
#include "Libraries.h"

#include <QWidget>

#include <memory>

class QTabBar;
class QTreeWidget;
class QtTreeItems;
class QtTabItems;

// The drag of a library symbol; the view asks the libraries which symbol is meant.
inline constexpr const char* LibraryDragFormat = "application/x-vexlay-library-symbol";

class LibraryPanelWidget : public QWidget {
public:
    explicit LibraryPanelWidget(QWidget* parent = nullptr);
    ~LibraryPanelWidget() override;

    TLibraries& libraries() { return *libraries_; }
    QTabBar* tabBar() const { return tabs_; }
    QTreeWidget* tree() const { return tree_; }

private:
    QTabBar* tabs_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    std::unique_ptr<QtTabItems> tabItems_;
    std::unique_ptr<QtTreeItems> treeItems_;
    std::unique_ptr<TLibraries> libraries_;
};
