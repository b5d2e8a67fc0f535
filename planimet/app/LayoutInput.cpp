/*
 * Turns client pixels and key codes into zoom band figures, view changes, scroll requests and
 * posted commands. A left press stores its point, moves convert the pixel to world units and the
 * release finishes the drag. EffectiveMode picks whether the zoom band or the measure code gets
 * them, so an armed one-shot zoom overrides mode_. The band is drawn inverting: the same corners
 * drawn twice remove it, and bandOnScreen_ tells which of the two draws comes next. AfterPaint
 * must follow a paint to bring that flag back in step. Left presses and moves are ignored until
 * FocusIn.
 */
#include "LayoutInput.h"

#include "InvertingDrawing.h"

#include "store/ElementRecord.h"
#include "surface/Surface.h"

#include "common/NumberText.h"

#include <cstdlib>

namespace {

// Shared by all layout windows: the point the coordinate texts showed last, and the mode the
// space key remembers.
std::int32_t lastCoordinateX = 0, lastCoordinateY = 0;
// kNoMode here means there is nothing to go back to.
int rememberedMode = kNoMode;

int ModeCursor(int mode) {
    if (mode == kZoomMode) return kZoomCursor;
    if (mode == kMeasureMode) return kMeasureCursor;
    return kArrowCursor;
}

}  // namespace

void LayoutInput::ForgetLastCoordinate() {
    lastCoordinateX = lastCoordinateY = 0;
    rememberedMode = kNoMode;
}

// True when another window covers the pixel, even if the pixel lies within this view.
bool LayoutInput::Outside(gdi::Point p) const {
    return !host_.IsUnderPointer(p) || host_.View().IsOutside(p);
}

void LayoutInput::ReleaseCapture() {
    if (host_.HasCapture()) host_.SetCapture(false);
}

// Arming never touched mode_, so the cursor to return to can be derived from it. Does nothing when
// no one-shot is armed, so callers may call it twice for one release.
void LayoutInput::EndOneShot() {
    if (!oneShot_) return;
    host_.SetCursor(ModeCursor(mode_));
    oneShot_ = false;
}

// ---- mouse routing ----

void LayoutInput::LButtonDown(gdi::Point p) {
    if (!active_) return;
    if (!host_.HasCapture()) host_.SetCapture(true);
    buttonDown_ = true;
    press_ = current_ = p;
    // Decided on the first press of a band only; the second click of a two-click band keeps the
    // first one's answer.
    if (!band_.open) dragContext_ = host_.Picture() != nullptr;
    switch (EffectiveMode()) {
    case kZoomMode:
        host_.ShowStatusText(kZoomBandStatusText);
        ZoomBandButtonDown();
        break;
    case kMeasureMode: MeasureButtonDown(); break;
    default: break;
    }
}

void LayoutInput::LeaveWindow() {
    host_.EraseRulerMarks();
    if (measure_.context && !measure_.fixed) HideMeasureLine();
    ReleaseCapture();
    host_.HideMouseInfo();
    host_.ShowMouseInfo({}, false);
}

void LayoutInput::MouseMove(gdi::Point p) {
    if (!active_) return;
    if (!host_.HasCapture()) host_.SetCapture(true);
    // A repeated report of the same pixel must not redraw figures or texts.
    if (p == current_) return;
    current_ = p;
    host_.MoveRulerMarks(p);
    // With the button held or a band open the pointer may go outside without losing the capture,
    // so a drag can continue beyond the edge.
    if (!buttonDown_ && !band_.open && Outside(p)) {
        LeaveWindow();
        return;
    }
    // A fixed line that was hidden when the pointer left comes back on the first move inside.
    if (measure_.context && measure_.fixed && measure_.hidden) {
        ShowLine();
        measure_.hidden = false;
    }
    host_.RevealMouseInfo();
    host_.View().ScreenToWorld(p.x, p.y, rawX_, rawY_);
    snapX_ = rawX_;
    snapY_ = rawY_;
    if (host_.SnapToGrid()) SnapPoint(host_.SnapStep(), snapX_, snapY_);
    WriteCoordinateTexts(snapX_, snapY_);
    switch (EffectiveMode()) {
    case kZoomMode:
        if (band_.open) ZoomBandMouseMove();
        else host_.ShowStatusText(kZoomStatusText);
        break;
    case kMeasureMode: MeasureMouseMove(); break;
    default: break;
    }
    // Pixel y grows downward: a press at y 200 dragged to y 150 gives true, dragged to y 230 gives
    // false.
    host_.ShowMouseInfo(coordinateText_, buttonDown_ && current_.y < press_.y);
}

void LayoutInput::WriteCoordinateTexts(std::int32_t x, std::int32_t y) {
    // The last point is shared, so a window also skips the writing when another window has just
    // shown the same point.
    if (x == lastCoordinateX && y == lastCoordinateY) return;
    lastCoordinateX = x;
    lastCoordinateY = y;
    host_.ShowStatusField(1, CFormat("grid: %s (%s)", FormatHundredthsTrimmed(host_.GridSize()),
                                     FormatHundredthsTrimmed(host_.SnapStep())));
    coordinateText_ = CFormat("%s,%s", FormatHundredthsTrimmed(x), FormatHundredthsTrimmed(y));
    host_.ShowStatusField(2, coordinateText_);
}

void LayoutInput::LButtonUp(gdi::Point p) {
    if (buttonDown_) {
        buttonDown_ = false;
        switch (EffectiveMode()) {
        case kZoomMode:
            if (dragContext_) {
                ZoomBandButtonUp();
                // Returning here leaves dragContext_ set, which the second click needs for its own
                // release to reach ZoomBandButtonUp.
                if (band_.open) return;   // a click without a move: the band waits for the next
            }
            host_.ShowStatusText(kZoomStatusText);
            EndOneShot();
            break;
        case kMeasureMode: MeasureButtonUp(); break;
        default: break;
        }
        dragContext_ = false;
    }
    if (Outside(p)) {
        host_.EraseRulerMarks();
        if (measure_.context) HideMeasureLine();
        ReleaseCapture();
        host_.ShowMouseInfo({}, false);
    }
}

void LayoutInput::RButtonDown(gdi::Point) {
    switch (EffectiveMode()) {
    case kZoomMode:
        // With a band open the right button only cancels it; the view stays as it is. A one-shot
        // zoom is used up either way.
        if (band_.open) CloseBand();
        else ZoomOut();
        EndOneShot();
        break;
    case kMeasureMode: CancelMeasure(); break;
    default: break;
    }
}

// buttonDown_ stays false, so the release that follows a double click skips the mode handlers and
// does just the outside check.
void LayoutInput::LButtonDblClk(gdi::Point p) { press_ = current_ = p; }

// ---- keys ----

void LayoutInput::KeyDown(int key, bool ctrl) {
    switch (key) {
    case vk::Escape: host_.Redraw(); return;
    case vk::Space:
        // Only asks for a mode; mode_ itself changes when SetMode or FocusIn is called. From
        // measure mode the first press remembers 23109 and requests kNoMode; once mode_ is
        // kNoMode, the next press requests 23109 again.
        if (mode_ != kNoMode || rememberedMode == kNoMode) {
            rememberedMode = mode_;
            host_.SelectMode(kNoMode);
        } else {
            host_.SelectMode(rememberedMode);
        }
        return;
    case vk::Left: host_.PostScroll(false, ctrl ? ScrollCode::PageUp : ScrollCode::LineUp); return;
    case vk::Up: host_.PostScroll(true, ctrl ? ScrollCode::PageUp : ScrollCode::LineUp); return;
    case vk::Right: host_.PostScroll(false, ctrl ? ScrollCode::PageDown : ScrollCode::LineDown); return;
    case vk::Down: host_.PostScroll(true, ctrl ? ScrollCode::PageDown : ScrollCode::LineDown); return;
    case vk::Delete: host_.PostCommand(CommandTarget::Window, 24325); return;
    case 'I':
    case vk::Add:
        // With Ctrl these keys end here and never reach the command table.
        if (!ctrl) ZoomInByTwo();
        return;
    case 'O':
    case vk::Subtract:
        if (!ctrl) ZoomOut();
        return;
    // Without this case, pressing Ctrl alone would fall through and clear the coordinate text and
    // release the capture.
    case vk::Control: return;
    default: break;
    }
    // Must come before the mode letters: Ctrl+M posts a command, while plain M selects measure
    // mode. Backspace and Insert have no table entry, so they only clear the coordinate text and
    // release the capture.
    if (key == vk::Back || key == vk::Insert || ctrl) {
        CtrlKeyCommand(key);
        return;
    }
    switch (key) {
    case 'A': host_.SelectMode(23107); return;
    case 'B': host_.SelectMode(23103); return;
    case 'C': host_.SelectMode(23105); return;
    case 'M': host_.SelectMode(kMeasureMode); return;
    case 'N': host_.SelectMode(23101); return;
    case 'P': host_.SelectMode(23104); return;
    case 'T': host_.SelectMode(23108); return;
    case 'W': host_.SelectMode(23106); return;
    case 'Z': host_.SelectMode(kZoomMode); return;
    default: break;
    }
    host_.ShowMouseInfo({}, false);
    ReleaseCapture();
}

void LayoutInput::CtrlKeyCommand(int key) {
    host_.ShowMouseInfo({}, false);
    ReleaseCapture();
    struct KeyCommand {
        int key, id;
        CommandTarget target;
    };
    static constexpr KeyCommand table[] = {
        {'F', 23055, CommandTarget::Client},  {'G', 23053, CommandTarget::Client},
        {'L', 23022, CommandTarget::Client},  {'N', 24331, CommandTarget::Client},
        {'P', 24337, CommandTarget::Client},  {'Y', 23020, CommandTarget::Client},
        {'C', 24323, CommandTarget::Window},  {'D', 23001, CommandTarget::Window},
        {'H', 23008, CommandTarget::Window},  {'M', 23007, CommandTarget::Window},
        {'R', 23005, CommandTarget::Window},  {'S', 24334, CommandTarget::Window},
        {'V', 24324, CommandTarget::Window},  {'X', 24322, CommandTarget::Window},
        {'Z', 24321, CommandTarget::Window}};
    for (const KeyCommand& c : table)
        if (c.key == key) {
            host_.PostCommand(c.target, c.id);
            return;
        }
}

void LayoutInput::SysKeyDown(int key) {
    host_.ShowMouseInfo({}, false);
    // F4 posts its command only if this window held the capture when the key came.
    if (!host_.HasCapture()) return;
    host_.SetCapture(false);
    if (key == vk::F4) host_.PostCommand(CommandTarget::Window, 24310);
}

// ---- window events ----

void LayoutInput::FocusIn(int mode) {
    active_ = true;
    mode_ = mode;
    oneShot_ = false;
    host_.SetCursor(ModeCursor(mode_));
    // Gaining focus in measure mode without a context starts a fresh measurement. In another mode
    // the context is dropped only if no reference point is set, so a begun measurement outlives
    // the mode change.
    if (mode_ == kMeasureMode && !measure_.context) {
        OpenMeasureContext();
        measure_.refSet = measure_.fixed = measure_.hidden = false;
    } else if (mode_ != kMeasureMode && !measure_.refSet) {
        measure_.context = false;
    }
}

void LayoutInput::FocusOut() {
    host_.HideMouseInfo();
    if (measure_.context) HideMeasureLine();
    ReleaseCapture();
    // Tested before active_ is cleared, so a window that was not active leaves the ruler marks
    // alone.
    if (active_) host_.EraseRulerMarks();
    active_ = false;
    host_.SetCursor(kArrowCursor);
}

void LayoutInput::SetMode(int mode) {
    mode_ = mode;
    host_.SetCursor(ModeCursor(mode_));
    oneShot_ = false;
    if (mode_ == kMeasureMode) {
        // Unlike FocusIn, opening the context here does not reset the measurement flags.
        if (!measure_.context) OpenMeasureContext();
    } else if (!measure_.refSet) {
        measure_.hidden = measure_.fixed = false;
        measure_.context = false;
    }
}

// mode_ stays as it is; EffectiveMode reports zoom until EndOneShot, SetMode or FocusIn clears the
// flag.
void LayoutInput::ArmOneShotZoom() {
    oneShot_ = true;
    host_.SetCursor(kZoomCursor);
}

void LayoutInput::AfterPaint() {
    // Must come first: with a stale true, ShowBand would draw nothing, and the next TakeBandOff
    // would put a band on the picture instead of removing it.
    bandOnScreen_ = lineOnScreen_ = false;
    measure_.hidden = true;
    if (band_.open) ShowBand();
    if (measure_.context && measure_.fixed) {
        ShowLine();
        measure_.hidden = false;
    }
}

void LayoutInput::ClientSizeChanged() {
    // Hidden while the state still describes the line; the flags are cleared afterwards.
    if (measure_.context) HideMeasureLine();
    measure_.refSet = measure_.fixed = false;
}

// ---- zoom band ----

void LayoutInput::DrawBand() {
    gdi::Surface* s = host_.Picture();
    if (!s) return;
    const LayoutView& view = host_.View();
    {
        InvertingDrawing drawing(*s, view, gdi::Pen::Styled(gdi::PS_DOT, gdi::RGB(0, 0, 0)), host_.PolygonFillMode());
        // World y grows upward and pixel y downward, so the larger y gives the top edge. A band
        // from (10,40) to (30,5) has its top left at (10,40) and its bottom right at (30,5),
        // whichever way it was dragged.
        const gdi::Point a = view.ToScreen(std::min(band_.x1, band_.x2), std::max(band_.y1, band_.y2));
        const gdi::Point b = view.ToScreen(std::max(band_.x1, band_.x2), std::min(band_.y1, band_.y2));
        // As in GDI, the right and bottom edges are excluded, hence the added 1.
        s->Rectangle(a.x, a.y, b.x + 1, b.y + 1);
    }
    // Flipped only after a real draw; the early return without a picture leaves the flag true to
    // what is shown.
    bandOnScreen_ = !bandOnScreen_;
    host_.ShowPicture();
}

void LayoutInput::ShowBand() {
    if (!bandOnScreen_) DrawBand();
}

void LayoutInput::TakeBandOff() {
    if (bandOnScreen_) DrawBand();
}

void LayoutInput::CloseBand() {
    TakeBandOff();
    band_.open = false;
    // Keeps the release of a still pressed left button from going to ZoomBandButtonUp.
    dragContext_ = false;
}

void LayoutInput::ZoomBandButtonDown() {
    std::int32_t x = 0, y = 0;
    host_.View().ScreenToWorld(press_.x, press_.y, x, y);
    if (!band_.open) {
        if (!host_.HasLayout() || !dragContext_) return;
        // Both corners start at the press, which is how the release recognises a click without a
        // move.
        band_ = {true, x, y, x, y};
        ShowBand();
        return;
    }
    // The second click of a two-click band: the band on the screen follows the corner.
    TakeBandOff();
    band_.x2 = x;
    band_.y2 = y;
    ShowBand();
}

void LayoutInput::ZoomBandMouseMove() {
    // The old band has to come off before its corner changes, since inverting at other coordinates
    // would leave it on the picture.
    TakeBandOff();
    host_.View().ScreenToWorld(current_.x, current_.y, band_.x2, band_.y2);
    ShowBand();
}

void LayoutInput::ZoomBandButtonUp() {
    if (!band_.open) return;
    // (100,100) to (100,100) stays open for a second click. (100,100) to (100,250) has no width:
    // it closes below without zooming.
    if (band_.x1 == band_.x2 && band_.y1 == band_.y2) return;
    TakeBandOff();
    band_.open = false;
    if (band_.x1 != band_.x2 && band_.y1 != band_.y2) ZoomToRect(band_.x1, band_.y1, band_.x2, band_.y2);
    host_.ShowStatusText(kZoomStatusText);
    EndOneShot();
}

// ---- view operations ----

void LayoutInput::ShowLimit(ZoomLimit limit) {
    if (limit == ZoomLimit::Maximum) host_.ShowWarning(kMaximumZoomText);
    if (limit == ZoomLimit::Minimum) host_.ShowWarning(kMinimumZoomText);
}

void LayoutInput::ZoomToRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    host_.ShowMouseInfo({}, false);
    ShowLimit(ZoomViewToRect(host_.View(), stack_, x1, y1, x2, y2));
    host_.ViewChanged();
}

void LayoutInput::ZoomInByTwo() {
    // Unlike the other zooms, a refusal passes without a warning or a repaint.
    if (!ZoomViewInByTwo(host_.View(), stack_)) return;
    host_.ShowMouseInfo({}, false);
    host_.ViewChanged();
}

void LayoutInput::ZoomOut() {
    host_.ShowMouseInfo({}, false);
    // A limit brings up its warning before the window is told to repaint, and the repaint is
    // requested even then.
    ShowLimit(ZoomViewOut(host_.View(), stack_));
    host_.ViewChanged();
}

void LayoutInput::ZoomAll(const Box32& extent) {
    ZoomViewAll(host_.View(), stack_, extent);
    host_.ViewChanged();
}
