#pragma once
// The MDI child's client: a layout window with its two scroll bars, which move the view over
// the fixed range of +-1 m.
#include <QWidget>

class LayoutWindow;
class QScrollBar;

class LayoutChild : public QWidget {
public:
    // Takes the window over as its own child.
    explicit LayoutChild(LayoutWindow* window, QWidget* parent = nullptr);
    LayoutWindow* Window() const { return window_; }
    QScrollBar* HorizontalBar() const { return horizontal_; }
    QScrollBar* VerticalBar() const { return vertical_; }

private:
    LayoutWindow* window_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
};

// The layout window of an MDI child's widget, or null.
LayoutWindow* LayoutOf(QWidget* childWidget);
