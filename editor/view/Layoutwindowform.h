#pragma once
// The Qt form of a layout window: symbol panel (tree or list) beside a splitter, the two
// rulers, the scroll bars and the view widget, which plays a QImage back buffer. The paint
// runs in slices from the event loop; an event filter stops it when a key or mouse button
// is pressed, and a paint stopped on input that then changed nothing is finished after it.
#include "Unitlayoutwindow.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QScrollBar;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QtTreeItems;
class LayoutWindowForm;

namespace gdi {
class QImageSurface;
}

// The drawing surface: shows the back buffer and hands mouse events to the view.
class LayoutViewWidget : public QWidget {
public:
    explicit LayoutViewWidget(LayoutWindowForm& form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    LayoutWindowForm& form_;
    bool swallowRelease_ = false;
};

// One ruler: paints the ruler logic into its own buffer and hands the mouse to the window.
class RulerWidget : public QWidget {
public:
    RulerWidget(LayoutWindowForm& form, TRuler& ruler, QWidget* parent);
    void Repaint();
    void SetCurrentPos(std::int64_t v);
    TRuler& ruler() { return ruler_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    LayoutWindowForm& form_;
    TRuler& ruler_;
    std::unique_ptr<gdi::QImageSurface> buffer_;
};

// Watches the whole application while a paint runs: a key or mouse-button press stops it.
class PaintStopFilter : public QObject {
public:
    std::function<void()> onInput;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class LayoutWindowForm : public QWidget, public TLayoutWindowUi {
public:
    // A new layout, or one read from the file (check Loaded() afterwards).
    explicit LayoutWindowForm(const std::string& fileName = {}, QWidget* parent = nullptr);
    ~LayoutWindowForm() override;

    TLayoutWindow& window() { return *window_; }
    TLayoutView& view() { return window_->view(); }
    bool Loaded() const { return window_->Loaded(); }

    // The main window tells the form whether it is the active document window.
    void SetActive(bool active);
    // True for a press that only activates the window (it was inactive, or became active on
    // the way of this press); the press then goes no further.
    bool TakeActivatingPress();
    // Fills the symbol panel in tree (hierarchy) or list form.
    void ShowTree(bool hierarchy);
    // The selected node of the tree gets the current symbol's calls again, expanded.
    void RefreshSelectedTreeNode();
    bool ShowsTree() const { return hierarchy_; }

    // For tests and the benchmark: completed paints and how the last one ended.
    int PaintsFinished() const { return paintsFinished_; }
    DrawStatus LastPaintStatus() const { return lastStatus_; }
    bool Rendering() const { return rendering_; }
    // The pixels the last paint drew: the whole view, or the area that was invalidated.
    QRect LastPaintArea() const { return lastArea_; }
    const QImage& BackBuffer() const;

    LayoutViewWidget* viewWidget() { return viewWidget_; }
    RulerWidget* hRulerWidget() { return hRuler_; }
    RulerWidget* vRulerWidget() { return vRuler_; }
    QScrollBar* hScrollBar() { return hScroll_; }
    QScrollBar* vScrollBar() { return vScroll_; }
    QTreeWidget* tree() { return tree_; }
    QWidget* leftPanel() { return leftPanel_; }

    // ---- TLayoutWindowUi ----
    void InvalidateView() override;
    void InvalidateViewArea(int left, int top, int right, int bottom) override;
    void RepaintViewNow() override;
    void UpdateViewNow() override;
    void SetScrollPositions(int horizontal, int vertical) override;
    void SetViewCursor(int cursor) override;
    bool IsActiveWindow() const override { return active_; }
    gdi::Surface* Screen() override;
    void ScreenChanged() override;
    void SetRulerPositions(std::int64_t x, std::int64_t y) override;
    void OpenPopup(TViewPopup menu, int px, int py, bool symbolEntry) override;
    void FocusTree() override;
    void PostClose() override;

    // Input reached the form: a paint stopped for it is finished once it changed nothing.
    void InputHandled();
    void ViewResized();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartPaint();
    // A paint in progress will start over: what it was to draw stays to be drawn.
    void RestartPaint();
    void ContinuePaint();
    void FinishPaint(DrawStatus status);
    void CheckStoppedPaint();
    void StopPaintForInput();
    DrawPoll Poll();
    void TreeSelectionChanged();
    void TreeContextMenu(const QPoint& pos);
    void TreeItemRenamed(QTreeWidgetItem* item);
    void HScroll(int action);
    void VScroll(int action);

    std::unique_ptr<TLayoutWindow> window_;
    std::unique_ptr<gdi::QImageSurface> buffer_;
    std::unique_ptr<QtTreeItems> treeItems_;
    QWidget* leftPanel_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QSplitter* splitter_ = nullptr;
    RulerWidget* hRuler_ = nullptr;
    RulerWidget* vRuler_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    LayoutViewWidget* viewWidget_ = nullptr;
    QToolButton* downButton_ = nullptr;
    QMenu* downMenu_ = nullptr;

    bool active_ = true;
    bool activating_ = false;
    bool hierarchy_ = true;
    bool fillingTree_ = false;
    bool closing_ = false;

    PaintStopFilter stopFilter_;
    QTimer paintTimer_;    // a paint requested from the event loop
    QTimer sliceTimer_;    // the next slice of the paint in progress
    QElapsedTimer sliceClock_;
    bool rendering_ = false;
    bool stopRequested_ = false;
    bool finishStopped_ = false;   // a paint stopped on input waits to be finished
    // What the next paint draws: everything, or the union of the areas invalidated since.
    bool dirtyAll_ = true;
    QRect dirty_;
    QRect paintArea_;   // the paint in progress; null: the whole view
    QRect lastArea_;
    int paintsFinished_ = 0;
    DrawStatus lastStatus_ = DrawStatus::Done;
};

// Milliseconds a slice of the paint may take before the event loop runs again.
inline constexpr int PaintSliceMilliseconds = 12;
