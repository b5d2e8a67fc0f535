#pragma once
// One layout in an MDI child: the store and layer table it owns, its view, and the
// commands that act on the layout.
#include "LayoutInput.h"
#include "LayoutView.h"
#include "store/AreaCalculation.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "surface/SurfaceTypes.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gdi {
class QImageSurface;
class Surface;
}
class LayoutFrameLink;
class QScrollBar;
struct SymbolChoiceEntry;

struct CalculatorSettings;

class LayoutWindow : public QWidget {
public:
    // `appLayers` is the application's current table, copied into a window without a file.
    LayoutWindow(const std::string& path, CalculatorSettings& settings, const TLayers& appLayers,
                 QWidget* parent = nullptr);
    ~LayoutWindow() override;

    bool LoadFailed() const { return loadFailed_; }
    const std::string& Path() const { return path_; }
    VEXLayout& Layout() { return layout_; }
    TLayers& Layers() { return layers_; }
    const LayoutView& View() const { return view_; }
    bool MainSymbolPending() const { return mainSymbolPending_; }

    // The commands of the window, by number.
    void CmZoomAll();
    void CmRedraw();
    void CmCenter();
    void CmFlatten();
    void CmInsertSymbol();
    void CmSelectBounds();
    void CmCalculate();

    // The symbols offered by the main-symbol choice, in the store's order.
    std::vector<SymbolChoiceEntry> SymbolChoices();

    // Paints the window's picture on a surface of its size.
    void Draw(gdi::Surface& surface);
    void DrawCalcBounds(gdi::Surface& surface);
    LayoutView& ViewFields() { return view_; }

    // The screen's picture, kept between paints; call ScreenChanged after drawing on it.
    gdi::Surface* Screen();
    void ScreenChanged();
    // Drawn on the screen at the end of every paint (the zoom band, the measure line).
    std::function<void(gdi::Surface&)> paintOverlay;
    void StopPaint() {}
    bool Painting() const { return false; }
    // The mouse marks in the rulers, in window pixels.
    void MoveRulerMarks(int, int) {}
    void EraseRulerMarks() {}
    void SetMouseActive(bool) {}

    // ---- mouse, keys and scrolling ----
    // The frame's status bar, coordinate window, commands and mode.
    void SetFrameLink(LayoutFrameLink* link) { link_ = link; }
    // Mouse tracking, the keyboard focus and the routing of the mouse and keys.
    void StartInput();
    LayoutInput& Input();
    // Command 23050 arms the one-shot zoom; 23051 zooms out.
    void CmZoomIn();
    void CmZoomOut();
    void SetMode(int mode);
    int CursorId() const { return cursorId_; }
    // The MDI child's bars, kept in step with the view.
    void SetScrollBars(QScrollBar* horizontal, QScrollBar* vertical);
    void UpdateScrollBars();
    void ScrollView(bool vertical, ScrollCode code, int position = 0);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    class InputHost;
    void ChooseMainSymbol();

    std::string path_;
    CalculatorSettings& settings_;
    TLayers layers_{256};
    VEXLayout layout_;
    LayoutView view_;
    SelectionSummary summary_;
    bool loadFailed_ = false;
    bool mainSymbolPending_ = false;

    std::unique_ptr<gdi::QImageSurface> screen_;
    bool showOnly_ = false;

    std::unique_ptr<LayoutInputHost> inputHost_;
    bool inOverlay_ = false;
    std::unique_ptr<LayoutInput> input_;
    LayoutFrameLink* link_ = nullptr;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    bool capture_ = false;
    int cursorId_ = -1;
};
