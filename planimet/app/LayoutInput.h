#pragma once
// The mouse and the keyboard of a layout window as plain code: the routing of presses,
// moves and releases to the zoom and measure modes, the one-shot zoom, the capture, the
// coordinate texts, the keys and the commands they post, and the two modes themselves.
// The window feeds it client pixels and key codes and lends it a host: its view, its
// picture for inverting figures, the status bar, the coordinate window, cursors, capture.
#include "LayoutView.h"
#include "ViewZoom.h"

#include <cstdint>
#include <string>

namespace gdi {
class Surface;
}

// The two mouse modes and the commands and cursors of this window.
inline constexpr int kZoomMode = 23102, kMeasureMode = 23109, kNoMode = 23100;
inline constexpr int kMeasureCursor = 22500, kZoomCursor = 22502, kArrowCursor = 0;
inline constexpr const char* kZoomStatusText = "Zoom in / zoom out";
inline constexpr const char* kZoomBandStatusText = "Draw zoom rectangle";
inline constexpr const char* kSelectReferenceText = "Select reference point";

// Virtual key codes the window reads.
namespace vk {
inline constexpr int Back = 8, Control = 17, Escape = 27, Space = 32, Left = 37, Up = 38, Right = 39,
                     Down = 40, Insert = 45, Delete = 46, Add = 107, Subtract = 109, F4 = 115;
}

// Where a posted command goes: the frame's client or the window itself, which hands on only
// the exit command.
enum class CommandTarget { Client, Window };

class LayoutInputHost {
public:
    virtual ~LayoutInputHost() = default;

    virtual LayoutView& View() = 0;
    virtual bool HasLayout() const = 0;
    // The window's picture, for figures drawn inverting outside a paint; none while it has
    // no picture. ShowPicture puts what was drawn on the screen.
    virtual gdi::Surface* Picture() = 0;
    virtual void ShowPicture() = 0;
    // The view changed: scroll bars follow and the whole window is painted again.
    virtual void ViewChanged() = 0;
    // Painted again as it stands (Esc).
    virtual void Redraw() = 0;

    // The settings the routing and the modes read.
    virtual bool SnapToGrid() const = 0;
    virtual bool SnapOrto() const = 0;
    virtual std::int32_t GridSize() const = 0;
    virtual std::int32_t SnapStep() const = 0;
    virtual int PolygonFillMode() const = 0;

    // The frame's status bar: the message text (clears the hint), text fields 1 and 2.
    virtual void ShowStatusText(const std::string& text) = 0;
    virtual void ShowStatusField(int field, const std::string& text) = 0;
    // The coordinate window at the pointer: an empty text clears it.
    virtual void ShowMouseInfo(const std::string& text, bool above) = 0;
    virtual void HideMouseInfo() = 0;
    virtual void RevealMouseInfo() = 0;
    // A warning box; the coordinate window is cleared and the capture released first.
    virtual void ShowWarning(const std::string& text) = 0;
    virtual void SetCursor(int cursor) = 0;
    virtual bool HasCapture() const = 0;
    virtual void SetCapture(bool capture) = 0;
    // The window under the client pixel is this one.
    virtual bool IsUnderPointer(gdi::Point p) const = 0;
    virtual void PostCommand(CommandTarget target, int id) = 0;
    virtual void PostScroll(bool vertical, ScrollCode code) = 0;
    // Asks the application for a mode; it takes only the zoom and measure modes.
    virtual void SelectMode(int mode) = 0;
    // The rulers' cross-hair marks.
    virtual void MoveRulerMarks(gdi::Point p) = 0;
    virtual void EraseRulerMarks() = 0;
};

// The zoom band: two world corners drawn as a dotted rectangle.
struct ZoomBand {
    bool open = false;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct MeasureState {
    std::int32_t refX = 0, refY = 0, endX = 0, endY = 0, lastX = 0, lastY = 0;
    bool refSet = false, fixed = false, hidden = false;
    int hover = 0;   // 1 over the end point, 2 over the reference point (fixed only)
    bool context = false;   // the window keeps a context for measuring
};

class LayoutInput {
public:
    explicit LayoutInput(LayoutInputHost& host) : host_(host) {}

    // ---- mouse ----
    void LButtonDown(gdi::Point p);
    void MouseMove(gdi::Point p);
    void LButtonUp(gdi::Point p);
    void RButtonDown(gdi::Point p);
    void LButtonDblClk(gdi::Point p);
    // ---- keys ----
    void KeyDown(int key, bool ctrl);
    void SysKeyDown(int key);

    // ---- window events ----
    void FocusIn(int mode);
    void FocusOut();
    void SetMode(int mode);
    int Mode() const { return mode_; }
    // Command 23050: the next left drag or right press zooms whatever the mode.
    void ArmOneShotZoom();
    bool OneShotZoom() const { return oneShot_; }
    // After a paint, which renders the picture afresh without the figures: the band and a
    // fixed measurement go back on.
    void AfterPaint();
    // The client size changed: the measurement is forgotten.
    void ClientSizeChanged();

    // ---- view operations ----
    void ZoomToRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void ZoomInByTwo();
    void ZoomOut();
    void ZoomAll(const Box32& extent);
    ZoomStack& Stack() { return stack_; }

    // ---- state, for the window and tests ----
    const ZoomBand& Band() const { return band_; }
    const MeasureState& Measure() const { return measure_; }
    bool ButtonDown() const { return buttonDown_; }
    bool MouseActive() const { return active_; }
    const std::string& CoordinateText() const { return coordinateText_; }
    std::int32_t RawX() const { return rawX_; }
    std::int32_t RawY() const { return rawY_; }
    // The point last written by the coordinate texts of any window, (0, 0) at start.
    static void ForgetLastCoordinate();

    // ---- measure mode ----
    void MeasureButtonDown() {}
    void MeasureMouseMove();
    void MeasureButtonUp();
    void CancelMeasure();
    void HideMeasureLine();
    // Draws the line from the reference point (inverting: a second draw takes it off).
    void DrawMeasureLine(std::int32_t x, std::int32_t y, bool withStatus);
    // "(0,0)->(1.5,-2.5) distance: 2.92 dx: 1.5 dy: -2.5" for the reference and the end.
    static std::string MeasureText(std::int32_t refX, std::int32_t refY, std::int32_t endX, std::int32_t endY);
    static std::string ReferenceText(std::int32_t refX, std::int32_t refY);
    // The label's escapement in tenths of a degree, never upside down.
    static int MeasureLabelEscapement(int dx, int dy);
    // The orthogonal constraint from the reference point: horizontal, vertical or diagonal.
    static void ConstrainOrthogonal(std::int32_t refX, std::int32_t refY, std::int32_t step, std::int32_t& x,
                                    std::int32_t& y);

private:
    int EffectiveMode() const { return oneShot_ ? kZoomMode : mode_; }
    bool Outside(gdi::Point p) const;
    void WriteCoordinateTexts(std::int32_t x, std::int32_t y);
    void LeaveWindow();
    void EndOneShot();
    void ReleaseCapture();
    void CtrlKeyCommand(int key);

    void ZoomBandButtonDown();
    void ZoomBandMouseMove();
    void ZoomBandButtonUp();
    // The band on the picture toggled; ShowBand and TakeBandOff draw only when needed.
    void DrawBand();
    void ShowBand();
    void TakeBandOff();
    void CloseBand();
    void ShowLimit(ZoomLimit limit);

    void DrawMeasureLabel(gdi::Surface& s, gdi::Point a, gdi::Point b, const std::string& text, int nx, int ny);
    void OpenMeasureContext();
    void SetReferenceAtLast();
    // The line to the end point on or off the picture, whatever the state says.
    void ShowLine();
    void TakeLineOff();

    LayoutInputHost& host_;
    int mode_ = kZoomMode;
    bool active_ = false;
    bool buttonDown_ = false;
    bool oneShot_ = false;
    bool dragContext_ = false;
    gdi::Point press_{}, current_{};
    std::string coordinateText_;
    std::int32_t rawX_ = 0, rawY_ = 0, snapX_ = 0, snapY_ = 0;
    ZoomBand band_;
    ZoomStack stack_;
    MeasureState measure_;
    // What the picture shows now: a paint wipes both, a draw without a picture changes neither.
    bool bandOnScreen_ = false, lineOnScreen_ = false;
};
