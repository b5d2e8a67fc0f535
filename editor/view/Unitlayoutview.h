#pragma once
// The drawing surface of a layout window, as plain code: the mapping between pixels and
// layout units, zoom with the per-symbol stack, scrolling, the paint handler, snapping and
// the routing of mouse events to the edit modes. The Qt widget (LayoutViewWidget) owns one,
// hands it the client size and the events, and plays its back buffer on the screen.
#include "Layoutdrawing.h"
#include "surface/Surface.h"
#include "core/Unitlayout.h"
#include "common/Box.h"
#include "Viewservices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TRuler;
class TLayoutView;

inline constexpr std::int64_t MaxCoord = 2000000000;
inline constexpr std::int64_t MaxSpan = 4000000000;
inline constexpr std::int64_t MinZoomSpan = 50;
inline constexpr std::int64_t ScrollBarStep = 4000000;

enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop,
                   scBottom, scEndScroll };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Shift state bits of a mouse or key event.
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                  ssDouble = 64 };

// Cursor numbers of the main window's table; -2 the arrow, -11 the hourglass, 0 the view's
// own (the cross).
inline constexpr int crZoom = 1, crText = 2, crEdit = 9, crCross = 10, crArrow = -2,
                     crHourGlass = -11, crDefault = 0;


// What the plain view needs of its window and of the screen.
class TLayoutViewHost {
public:
    virtual ~TLayoutViewHost() = default;
    // Repaints from the event loop.
    virtual void InvalidateView() = 0;
    // Repaints only the pixel rectangle (right and bottom exclusive) from the event loop; a
    // host that cannot repaint part of the view repaints all of it.
    virtual void InvalidateViewArea(int left, int top, int right, int bottom) {
        (void)left, (void)top, (void)right, (void)bottom;
        InvalidateView();
    }
    // Repaints before returning.
    virtual void RepaintViewNow() = 0;
    // Paints what was invalidated, before returning; by default the whole view.
    virtual void UpdateViewNow() { RepaintViewNow(); }
    virtual void SetScrollPositions(int horizontal, int vertical) = 0;
    virtual void SetViewCursor(int cursor) = 0;
    virtual bool IsActiveWindow() const = 0;
    // The back buffer that plays the screen, for inverting feedback; none while hidden.
    virtual gdi::Surface* Screen() = 0;
    // The back buffer changed outside a paint: show it.
    virtual void ScreenChanged() = 0;
    virtual TRuler* HorizontalRuler() = 0;
    virtual TRuler* VerticalRuler() = 0;
    // The rulers' mouse lines follow the pointer.
    virtual void SetRulerPositions(std::int64_t x, std::int64_t y) = 0;
    virtual void OpenPopup(TViewPopup menu, int px, int py, bool symbolEntry) = 0;
    // The arrow keys reach the window after a click in the view.
    virtual void FocusTree() = 0;
};

// The operations of one edit mode, installed by the modes; the view dispatches to them.
class TEditModeHandler {
public:
    virtual ~TEditModeHandler() = default;
    virtual void MouseDown(TLayoutView&) {}
    virtual void MouseMove(TLayoutView&) {}
    virtual void MouseUp(TLayoutView&) {}
    // A double click (select, polygon and wire modes).
    virtual void DoubleClick(TLayoutView&) {}
    // The right button released while an insertion is pending (modes 4-9), or at any time
    // in the measure mode.
    virtual void RightClick(TLayoutView&) {}
    // The cursor at the last move (select and measure modes); crDefault keeps the mode's own.
    virtual int HitTestCursor(TLayoutView&) { return crDefault; }
    // Ends an insertion in progress.
    virtual void CancelPendingInput(TLayoutView&) {}
    // Erases the inverted feedback of a gesture in progress and ends the gesture.
    virtual void TakeDownFeedback(TLayoutView&) {}
    // An arrow key in node-edit mode: moves the selected nodes; false when none is selected.
    virtual bool MoveSelectedNodes(TLayoutView&, std::int32_t dx, std::int32_t dy) {
        (void)dx, (void)dy;
        return false;
    }
};

// Stays owned by the caller; nullptr puts back the built-in mode. Modes 1..10 except the
// zoom mode 3.
void InstallEditModeHandler(int mode, TEditModeHandler* handler);
// The installed handler, else the built-in one (none for mode 3).
TEditModeHandler* EditModeHandler(int mode);

class TLayoutView {
public:
    // Without a file name an empty layout; with one the layout reads it.
    TLayoutView(TLayoutViewHost* host, LayoutOwnerWindow* ownerWindow,
                const std::string& fileName = {});
    ~TLayoutView();
    TLayoutView(const TLayoutView&) = delete;
    TLayoutView& operator=(const TLayoutView&) = delete;

    Layout& layout() { return *layout_; }
    const Layout& layout() const { return *layout_; }
    TLayoutViewHost* host() const { return host_; }

    // ---- client and mapping ----
    void SetClientSize(int width, int height);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    bool FirstPaint = true;
    int DpiX = 96, DpiY = 96;
    void ScreenToLayout(int px, int py, std::int32_t& x, std::int32_t& y) const;
    bool IsInClient(int px, int py) const;

    // ---- window and zoom ----
    Box64 GetExtent() const;
    void SetExtent(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    // The paint-time fitting: first window, top edge from the client's shape, rulers, scroll
    // bars and scales. False (nothing fitted) for a client under 2 by 2 pixels.
    bool FitToClient();
    void ZoomToRect(int px1, int py1, int px2, int py2);
    void ZoomAtPoint(int px, int py);
    void ZoomOut();
    void ZoomAll();
    void OpenSymbol(const std::string& name);
    // The wheel at a client pixel; true when it was handled (inside the client).
    bool FormMouseWheel(int px, int py, bool awayFromUser);
    void HScrollBarScroll(TScrollCode code, int pos);
    void VScrollBarScroll(TScrollCode code, int pos);

    // ---- paint ----
    // Steps before the layout (fitting, background); false when nothing more is to be
    // drawn now (feedback in progress or a tiny client). Then PaintSlice until it is not
    // Yielded, then EndPaint for the grid, guide lines and marks.
    bool BeginPaint(gdi::Surface& surface, DrawPollFunction poll = {});
    DrawStatus PaintSlice();
    void EndPaint();
    bool Painting() const { return painting_; }
    // The whole paint at once.
    DrawStatus FormPaint(gdi::Surface& surface, DrawPollFunction poll = {});
    void DrawGuideLines(gdi::Surface& surface);

    // ---- snapping ----
    void SnapPoint(std::int32_t x, std::int32_t y, std::int32_t& sx, std::int32_t& sy) const;
    void SnapToGrid(std::int32_t& x, std::int32_t& y) const;
    void SnapX(std::int32_t x, std::int32_t& sx) const;
    void SnapY(std::int32_t y, std::int32_t& sy) const;
    void SnapOrthogonal(std::int32_t ax, std::int32_t ay, std::int32_t& x, std::int32_t& y) const;

    // ---- mouse ----
    void FormMouseDown(TMouseButton button, unsigned shift, int x, int y);
    void FormMouseMove(unsigned shift, int x, int y);
    void FormMouseUp(TMouseButton button, unsigned shift, int x, int y);
    // The mode used for left-button events and moves.
    int LeftMode() const;
    void LeaveMode();
    void EnterMode(int mode);
    void CancelPendingInput();
    void DrawRubberBand(int px, int py);
    // The rubber band of a drag: drawn at the pixel (erased first where it was), or erased.
    void MoveRubberBand(int px, int py);
    void EraseRubberBand();
    bool RubberBandShown() const { return rubberShown_; }
    // Takes every inverted mark of a gesture in progress off the screen and ends the
    // gesture, so that nothing stale stays when the screen is drawn anew or the mode changes.
    void TakeDownFeedback();
    // The whole view painted anew from the event loop, feedback taken down first.
    void Invalidate();
    // The screen area of a layout rectangle (any corner order), grown by 10 pixels.
    void InvalidateLayoutRect(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void InvalidateSelection();
    // The filter word of the select and node modes: the layer bar's layer, bit 15 with
    // SingleLayer, bit 14 with LockSymbols.
    int SelectionFilter() const;
    // The frame-drawn flag of the current symbol.
    bool FrameShown() const;
    void SetFrameShown(bool shown);
    // The current symbol's selection frame erased (when drawn) or drawn (when not) on the
    // screen, with the flag following; nothing without a screen but the flag.
    void EraseSelectionFrame();
    void ShowSelectionFrame();
    // The selection handles of the current mode drawn once (showing or erasing them).
    void ToggleSelectionHandles();
    void HideCoordinateLabel();
    void ShowCoordinateLabel(int px, int py, std::int32_t x, std::int32_t y);

    gdi::Point PressPixel, PrevPixel, CurPixel, ReleasePixel;
    Point32 PressPoint, PressSnapped, MovePoint, MoveSnapped, ReleasePoint, ReleaseSnapped;
    unsigned PressShift = 0, MoveShift = 0;
    bool ButtonDown = false;
    bool LeaveOriginal = false;
    bool NodeDragging = false;
    bool InsertPending = false;

    // ---- select-mode drag ----
    std::int32_t DragFrame[4] = {};   // xmin, ymin, xmax, ymax at the press
    bool DragTop = false, DragBottom = false, DragLeft = false, DragRight = false;
    std::int32_t DragDx = 0, DragDy = 0;
    double DragAngle = 0;
    double DragOriginX = 0, DragOriginY = 0;
    double DragScaleX = 1, DragScaleY = 1;
    bool DragSymmetric = false, DragConstrain = false;
    bool FeedbackShown = false;       // the dragged frame (or node feedback) is on the screen
    bool FrameTakenForDrag = false;   // the selection frame was erased when the drag began

    // ---- node editing ----
    int GrabbedNode = -1;
    std::vector<std::int32_t> NodeWorkCopy;

    // ---- insertion ----
    std::vector<std::int32_t> TempRecord;   // empty: none
    int TempVertex = 0;
    int TempClicks = 0;                     // circle: extra clicks; arc wire: stage

    bool LabelShown = false;
    bool LabelSuppressed = false;
    gdi::Point LabelPosition;
    int cursor = crCross;

private:
    void SetCursor(int c);
    void RouteRightRelease();

    TLayoutViewHost* host_;
    std::unique_ptr<Layout> layout_;
    int clientWidth_ = 0, clientHeight_ = 0;
    bool painting_ = false;
    gdi::Surface* paintSurface_ = nullptr;
    std::unique_ptr<LayoutPainter> painter_;
    std::unique_ptr<gdi::Surface> labelBackup_;
    bool rubberShown_ = false;
    gdi::Point rubberPixel_;
};
