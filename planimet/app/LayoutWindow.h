#pragma once
// One layout in an MDI child: the store and layer table it owns, its view, and the
// commands that act on the layout.
#include "LayoutInput.h"
#include "LayoutDrawing.h"
#include "LayoutView.h"
#include "Rulers.h"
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
class QTimer;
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
    const CalculatorSettings& Settings() const { return settings_; }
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

    // The whole picture on a surface of the window's size at once, as the screen shows it.
    void Draw(gdi::Surface& surface);
    void DrawCalcBounds(gdi::Surface& surface);
    DrawSettings Drawing() const;
    LayoutView& ViewFields() { return view_; }

    // The screen's picture; null while a paint is under way (drawing over a half-drawn
    // picture would be painted over). Call ScreenChanged after drawing on it.
    gdi::Surface* Screen();
    void ScreenChanged();
    // Drawn on the screen after the grid at the end of every paint (the measure line).
    std::function<void(gdi::Surface&)> paintOverlay;
    // A paint under way ends now, as a key press would end it.
    void StopPaint();
    bool Painting() const { return painter_ != nullptr; }
    PaintStatus LastPaintStatus() const { return lastStatus_; }
    // Paints on the screen in slices (the window's own paints); off: at once.
    void SetSlicedPainting(bool on) { sliced_ = on; }

    // The mouse marks in the rulers, in window pixels.
    void MoveRulerMarks(int x, int y);
    void EraseRulerMarks();
    RulerMarks& Marks() { return marks_; }
    void SetMouseActive(bool on) { mouseActive_ = on; }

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class InputHost;
    void ChooseMainSymbol();
    void BeginPicture(gdi::Surface& surface, PaintPollFunction poll);
    PaintStatus ContinuePicture();
    void FinishPicture(PaintStatus status);
    void StartScreenPaint();
    // What a picture shows: the view, the size, the settings, the layers and the layout's
    // size. A request to show the picture draws it anew when this changed.
    struct PictureKey {
        std::int64_t x0 = 0, y0 = 0, w = 0;
        int width = 0, height = 0, flags = 0, levels = 0, rings = 0;
        long gridSize = 0;
        Box32 bounds{0, 0, 0, 0};
        std::size_t elementEnd = 0;
        std::uint64_t layers = 0;
        bool operator==(const PictureKey&) const = default;
    };
    PictureKey CurrentPictureKey();
    void PaintSlice();
    PaintPoll Poll();

    std::string path_;
    CalculatorSettings& settings_;
    TLayers layers_{256};
    VEXLayout layout_;
    LayoutView view_;
    SelectionSummary summary_;
    bool loadFailed_ = false;
    bool mainSymbolPending_ = false;

    std::unique_ptr<gdi::QImageSurface> screen_;
    std::unique_ptr<LayoutPainter> painter_;
    gdi::Surface* target_ = nullptr;
    QTimer* sliceTimer_ = nullptr;
    std::int64_t sliceStart_ = 0;
    bool sliced_ = true;
    bool stopRequested_ = false;
    bool showOnly_ = false;
    bool repaintWanted_ = false;
    PictureKey shownKey_;
    PaintStatus lastStatus_ = PaintStatus::Done;
    RulerMarks marks_;
    bool mouseActive_ = false;


    std::unique_ptr<LayoutInputHost> inputHost_;
    bool inOverlay_ = false;
    std::unique_ptr<LayoutInput> input_;
    LayoutFrameLink* link_ = nullptr;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    bool capture_ = false;
    bool activatingClick_ = false;
    int cursorId_ = -1;
};
