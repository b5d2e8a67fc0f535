/*
 * Keeps the part of the layout that a view shows and turns wheel, scroll-bar, mouse and paint
 * calls into changes of that window and of the screen. Zooming and scrolling go through SetExtent,
 * which sets the window and the rulers; the scale follows in FitToClient, which BeginPaint calls.
 * A paint runs as BeginPaint, PaintSlice for as long as it yields, then EndPaint. Mouse calls
 * store the pixel, layout and snapped positions in the view's fields before the handler of the
 * current mode reads them. Many marks are inverted onto the screen, so they have to come off
 * before anything they depend on changes.
 */
#include "Unitlayoutview.h"

#include "Background.h"
#include "Grid.h"
#include "ui/MessageBox.h"
#include "common/Rounding.h"
#include "Rulers.h"
#include "Selectionmarks.h"
#include "core/Unitselection.h"
#include "core/Unitmainform.h"
#include "Viewservices.h"
#include "Editmodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Indexed directly by mode number, so slot 0 stays unused. The handlers are not owned here; a null
// slot means the built-in handler.
std::array<TEditModeHandler*, 11> gModes{};

// Stands in while no shell is installed, so ViewShell can return a reference without callers
// testing for null.
class NoShell : public TViewShell {};
NoShell gNoShell;
TViewShell* gShell = nullptr;

std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::clamp(v, lo, hi); }

// One axis of a window of span w about centre c, kept inside the coordinate limits.
void PlaceAxis(std::int64_t c, std::int64_t& w, std::int64_t& lo, std::int64_t& hi) {
    // Halving drops an odd nanometre: w = 101 becomes 100. The new span is written back so that it
    // equals hi - lo for the caller.
    const std::int64_t hw = std::min(w / 2, MaxCoord);
    w = 2 * hw;
    // A window over the limit is shifted, not cut: if c - hw lies 30 below -MaxCoord, both edges
    // move up by 30. Since hw is at most MaxCoord, the opposite edge cannot then pass the other
    // limit.
    if (c - hw < -MaxCoord) {
        lo = -MaxCoord;
        hi = lo + w;
    } else if (c + hw > MaxCoord) {
        hi = MaxCoord;
        lo = hi - w;
    } else {
        lo = c - hw;
        hi = c + hw;
    }
}

// Moves lo..hi by delta with its span unchanged, against the limit when it would pass it.
void MoveAxis(std::int64_t& lo, std::int64_t& hi, std::int64_t delta) {
    // The span must be at most 2 * MaxCoord; a larger one, set against one limit, would pass the
    // other.
    const std::int64_t s = hi - lo;
    lo += delta;
    hi += delta;
    if (lo < -MaxCoord) {
        lo = -MaxCoord;
        hi = lo + s;
    } else if (hi > MaxCoord) {
        hi = MaxCoord;
        lo = hi - s;
    }
}

}  // namespace

TViewShell& ViewShell() { return gShell ? *gShell : gNoShell; }
void InstallViewShell(TViewShell* shell) { gShell = shell; }

// A null handler brings the built-in one back. Mode numbers outside 1 to 10 are ignored.
void InstallEditModeHandler(int mode, TEditModeHandler* handler) {
    if (mode >= 1 && mode <= 10) gModes[std::size_t(mode)] = handler;
}

// An installed handler takes precedence over the built-in one. Callers have to test the result,
// which is null for a mode outside 1 to 10.
TEditModeHandler* EditModeHandler(int mode) {
    if (mode < 1 || mode > 10) return nullptr;
    if (TEditModeHandler* h = gModes[std::size_t(mode)]) return h;
    return BuiltInModeHandler(mode);
}

TLayoutView::TLayoutView(TLayoutViewHost* host, LayoutOwnerWindow* ownerWindow,
                         const std::string& fileName)
    : host_(host) {
    layout_ = std::make_unique<Layout>(fileName, ownerWindow);
    // ScreenToLayout divides by the scale, so it needs a nonzero value before the first
    // FitToClient.
    layout_->scaleX = layout_->scaleY = 1.0;
    // Without a file name the coordinate label stays off until the first completed paint, where
    // EndPaint clears the flag.
    if (fileName.empty()) LabelSuppressed = true;
}

TLayoutView::~TLayoutView() {
    // The painter was built on the layout and a surface, so it goes before them.
    painter_.reset();
    labelBackup_.reset();
}

// Stores the size and nothing more; the window and the scale follow in the next FitToClient.
void TLayoutView::SetClientSize(int width, int height) {
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
}

// ---- mapping ----

void TLayoutView::ScreenToLayout(int px, int py, std::int32_t& x, std::int32_t& y) const {
    const Layout& l = *layout_;
    // Inverse of the drawing transform, rounded to whole nanometres. With viewX0 = 1000, scaleX =
    // 0.5 and px = 3, 3 / 0.5 + 0.5 = 6.5 is cut to 6, giving x = 1006. The y axis is counted down
    // from viewY1.
    x = SaturateToInt32(l.viewX0 + std::int64_t(std::trunc(px / l.scaleX + 0.5)));
    y = SaturateToInt32(l.viewY1 - std::int64_t(std::trunc(py / l.scaleY + 0.5)));
}

bool TLayoutView::IsInClient(int px, int py) const {
    return px >= 0 && px <= clientWidth_ && py >= 0 && py <= clientHeight_;
}

Box64 TLayoutView::GetExtent() const {
    return {layout_->viewX0, layout_->viewY0, layout_->viewX1, layout_->viewY1};
}

void TLayoutView::SetExtent(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    // An empty or reversed rectangle leaves the window as it is. This also covers the extent of a
    // symbol that is flat in one direction.
    if (x1 <= x0 || y1 <= y0) return;
    Layout& l = *layout_;
    // The window keeps its present ratio of width to height, and the rectangle asked for is
    // enlarged in one direction to match. With a ratio of 2, a request of 100 by 100 becomes 200
    // by 100, and one of 400 by 100 becomes 400 by 200.
    const double a = l.viewWidth == 0 || l.viewHeight == 0
                         ? 1.0
                         : double(l.viewWidth) / double(l.viewHeight);
    std::int64_t w = x1 - x0, h = y1 - y0;
    // Each edge is halved before the addition, so with two odd edges the centre can be a nanometre
    // off: 3 and 5 give 1 + 2 = 3.
    const std::int64_t cx = x0 / 2 + x1 / 2, cy = y0 / 2 + y1 / 2;
    if (double(h) * a < double(w)) {
        h = std::int64_t(std::trunc(double(w) / a));
        if (h > MaxSpan) {
            h = MaxSpan;
            w = std::int64_t(std::trunc(double(h) * a));
        }
    } else {
        w = std::int64_t(std::trunc(double(h) * a));
        if (w > MaxSpan) {
            w = MaxSpan;
            h = std::int64_t(std::trunc(double(w) / a));
        }
    }
    // A span may still pass the limit when the rectangle asked for was wider than it.
    w = Clamp64(w, 2, MaxSpan);
    h = Clamp64(h, 2, MaxSpan);
    std::int64_t nx0, nx1, ny0, ny1;
    // PlaceAxis may reduce w and h, so the stored width and height are taken from them after these
    // calls.
    PlaceAxis(cx, w, nx0, nx1);
    PlaceAxis(cy, h, ny0, ny1);
    l.viewX0 = std::int32_t(nx0), l.viewX1 = std::int32_t(nx1);
    l.viewY0 = std::int32_t(ny0), l.viewY1 = std::int32_t(ny1);
    l.viewWidth = std::uint32_t(w), l.viewHeight = std::uint32_t(h);
    if (host_) {
        // The rulers follow at once, but the scale still belongs to the old window until
        // FitToClient runs.
        if (TRuler* r = host_->HorizontalRuler()) r->SetMinVal(l.viewX0), r->SetMaxVal(l.viewX1);
        if (TRuler* r = host_->VerticalRuler()) r->SetMinVal(l.viewY0), r->SetMaxVal(l.viewY1);
    }
}

bool TLayoutView::FitToClient() {
    Layout& l = *layout_;
    // With one pixel the divisors below would be zero, so the window and the scale stay untouched.
    if (clientWidth_ < 2 || clientHeight_ < 2) return false;
    // The window reaches from the first pixel to the last, hence one less than the size. A client
    // 801 pixels wide showing 80000 nm has a scale of 0.01, and viewX1 falls on pixel 800.
    const double cw = clientWidth_ - 1, ch = clientHeight_ - 1;
    if (FirstPaint) {
        SymbolDescription* main = l.MainSymbol();
        if (main && main->RecordCount() > 0) {
            // These two values merely give SetExtent the client's proportions to fit the symbol
            // into. The real width and height are computed from the edges below.
            l.viewWidth = std::uint32_t(Clamp64(RoundHalfAwaySaturated(cw * 1000 / DpiX), 1, MaxSpan));
            l.viewHeight = std::uint32_t(Clamp64(RoundHalfAwaySaturated(ch * 1000 / DpiY), 1, MaxSpan));
            SetExtent(main->XMin(), main->YMin(), main->XMax(), main->YMax());
        }
        // With no main symbol, an empty one or an unusable window, the view starts with 40 mm on
        // each side of the origin.
        if (!main || main->RecordCount() == 0 || l.viewX1 <= l.viewX0 || l.viewY1 <= l.viewY0) {
            l.viewX0 = l.viewY0 = -40000000;
            l.viewX1 = l.viewY1 = 40000000;
        }
        l.viewWidth = std::uint32_t(std::int64_t(l.viewX1) - l.viewX0);
        l.viewHeight = std::uint32_t(std::int64_t(l.viewY1) - l.viewY0);
        FirstPaint = false;
    }
    // The height that makes a nanometre equally long on both axes of the screen. With cw = 800, ch
    // = 400, equal resolutions and a width of 80000, it is 40000. The width is left alone; a
    // result out of range leaves the old height in place.
    const double hp = double(l.viewWidth) / (cw / DpiX) * (ch / DpiY);
    if (hp <= double(MaxSpan) && hp >= 1) {
        // At least the 2 nm SetExtent keeps: a window of a nanometre's layout is not cut to
        // its bottom edge.
        const std::int64_t H = std::max<std::int64_t>(2, std::int64_t(std::trunc(hp + 0.5)));
        std::int64_t y0 = l.viewY0;
        // The top edge follows the client's shape; against the upper limit the bottom
        // edge gives way instead.
        if (y0 + H > MaxCoord) y0 = MaxCoord - H;
        l.viewHeight = std::uint32_t(H);
        l.viewY0 = std::int32_t(y0);
        l.viewY1 = std::int32_t(y0 + H);
    }
    if (host_) {
        if (TRuler* r = host_->HorizontalRuler()) r->SetMinVal(l.viewX0), r->SetMaxVal(l.viewX1);
        if (TRuler* r = host_->VerticalRuler()) r->SetMinVal(l.viewY0), r->SetMaxVal(l.viewY1);
        // The scroll bars show the centre of the window, with 500 standing for coordinate 0. A
        // centre three steps up each axis gives 503 horizontally but 497 vertically, because a
        // vertical bar counts downward.
        const std::int64_t h = (std::int64_t(l.viewX0) / 2 + l.viewX1 / 2) / ScrollBarStep + 500;
        const std::int64_t v = 500 - (std::int64_t(l.viewY0) / 2 + l.viewY1 / 2) / ScrollBarStep;
        host_->SetScrollPositions(int(h), int(v));
    }
    l.scaleX = cw / double(std::max<std::uint32_t>(1, l.viewWidth));
    l.scaleY = ch / double(std::max<std::uint32_t>(1, l.viewHeight));
    // The layout length of two pixels: a scale of 0.01 gives 200, and half of it for one pixel. At
    // a strong zoom both can be 0, as with a scale of 10, where 0.2 rounds down.
    l.twoPixelSize = SaturateToInt32(RoundHalfAwaySaturated(2 / l.scaleX));
    l.onePixelSize = l.twoPixelSize / 2;
    return true;
}

void TLayoutView::ZoomToRect(int px1, int py1, int px2, int py2) {
    Layout& l = *layout_;
    std::int64_t nx0, ny0, nx1, ny1;
    // Two equal points mean a click or a wheel step: each edge moves halfway to the point, which
    // doubles the magnification and leaves the point where it is on the screen. For a window from
    // 0 to 1000 and x = 200, the new edges are 100 and 600, and the point is still a fifth of the
    // way across.
    if (px1 == px2 && py1 == py2) {
        std::int32_t x, y;
        ScreenToLayout(px1, py1, x, y);
        nx0 = RoundHalfAwaySaturated(x - (double(x) - l.viewX0) / 2);
        nx1 = RoundHalfAwaySaturated(x + (double(l.viewX1) - x) / 2);
        ny0 = RoundHalfAwaySaturated(y - (double(y) - l.viewY0) / 2);
        ny1 = RoundHalfAwaySaturated(y + (double(l.viewY1) - y) / 2);
    } else {
        std::int32_t ax, ay, bx, by;
        ScreenToLayout(px1, py1, ax, ay);
        ScreenToLayout(px2, py2, bx, by);
        nx0 = std::min(ax, bx), nx1 = std::max(ax, bx);
        ny0 = std::min(ay, by), ny1 = std::max(ay, by);
        // Applies when the rectangle is too small in both directions. It is replaced by 50 by 50
        // nm about its centre, unless the present window is already at the limit in either
        // direction.
        if (nx0 + MinZoomSpan > nx1 && ny0 + MinZoomSpan > ny1) {
            if (std::int64_t(l.viewX1) <= l.viewX0 + MinZoomSpan ||
                std::int64_t(l.viewY1) <= l.viewY0 + MinZoomSpan) {
                ShowMessageBox("Maximum zoom level is reached.", "Warning", MsgButtons::Ok,
                               MsgIcon::Warning);
                return;
            }
            const std::int64_t cx = nx0 / 2 + nx1 / 2, cy = ny0 / 2 + ny1 / 2;
            nx0 = cx - 25, nx1 = cx + 25, ny0 = cy - 25, ny1 = cy + 25;
        }
    }
    SymbolDescription* s = l.CurrentSymbol();
    if (!s) return;
    // The first zoom also stores the window it starts from, so that zooming out can return to it.
    if (!s->ZoomStack()) s->PushZoom(l.viewX0, l.viewY0, l.viewX1, l.viewY1);
    SetExtent(nx0, ny0, nx1, ny1);
    // The stack keeps the rectangle that was asked for, not the window SetExtent made of it; it is
    // fitted again when it is shown later.
    s->PushZoom(SaturateToInt32(nx0), SaturateToInt32(ny0), SaturateToInt32(nx1), SaturateToInt32(ny1));
}

void TLayoutView::ZoomAtPoint(int px, int py) {
    Layout& l = *layout_;
    std::int32_t x, y;
    ScreenToLayout(px, py, x, y);
    // Distances from the point to the four edges. Scaling them all by one factor keeps the point
    // under the pointer.
    const std::int64_t L = std::int64_t(x) - l.viewX0, R = std::int64_t(l.viewX1) - x;
    const std::int64_t B = std::int64_t(y) - l.viewY0, T = std::int64_t(l.viewY1) - y;
    SymbolDescription* s = l.CurrentSymbol();
    if (!s) return;
    // Removes the level being shown; the one below it, if there is one, decides how far to zoom
    // out.
    s->PopZoom();
    double nx0, nx1, ny0, ny1;
    if (ZoomLevel* head = s->ZoomStack()) {
        const Box32 h = head->GetView();
        // Just the width of the stored level is used, not its position. With a window from 400 to
        // 600, a stored width of 1000 and x = 450, f is 5 and the new edges are 200 and 1200, so
        // the point stays a quarter of the way across.
        const double f = L + R == 0 ? 2.0 : double(std::int64_t(h.x1) - h.x0) / double(L + R);
        nx0 = std::trunc(x - L * f), nx1 = std::trunc(x + R * f);
        ny0 = std::trunc(y - B * f), ny1 = std::trunc(y + T * f);
    } else {
        nx0 = double(x - 2 * L), nx1 = double(x + 2 * R);
        ny0 = double(y - 2 * B), ny1 = double(y + 2 * T);
    }
    // A window that would pass the coordinate limits is moved inside them by SetExtent with
    // its span kept: cut at the limit instead, a zoom out next to it gave a window no wider
    // than the part left inside, and the wheel could never leave that edge again.
    auto C = [](double v) {
        // Converting a double outside the 64-bit range to an integer is undefined, so the value is
        // limited first. The bound of 2^40 lies far beyond any 32-bit coordinate.
        constexpr double Far = double(std::int64_t(1) << 40);
        return std::int64_t(std::clamp(v, -Far, Far));
    };
    SetExtent(C(nx0), C(ny0), C(nx1), C(ny1));
}

void TLayoutView::ZoomOut() {
    Layout& l = *layout_;
    SymbolDescription* s = l.CurrentSymbol();
    if (!s) return;
    // As in ZoomAtPoint the shown level is dropped first, but here the window of the level below
    // is restored with its position too.
    s->PopZoom();
    if (ZoomLevel* head = s->ZoomStack()) {
        const Box32 view = head->GetView();
        SetExtent(view.x0, view.y0, view.x1, view.y1);
        return;
    }
    // With the stack empty, half a span is added on each side: 0 to 100 with half = 50 becomes -50
    // to 150. Against a coordinate limit the doubled span is kept and the window shifted.
    auto Double = [](std::int64_t lo, std::int64_t hi, std::int64_t half, std::int64_t& nlo,
                     std::int64_t& nhi) {
        // The cap keeps the doubled span to at most 4,000,000,000 nm.
        half = std::min<std::int64_t>(half, 1000000000);
        if (lo - half < -MaxCoord) {
            nlo = -MaxCoord;
            nhi = nlo + 4 * half;
        } else if (hi + half > MaxCoord) {
            nhi = MaxCoord;
            nlo = nhi - 4 * half;
        } else {
            nlo = lo - half;
            nhi = hi + half;
        }
    };
    std::int64_t nx0, nx1, ny0, ny1;
    Double(l.viewX0, l.viewX1, std::int64_t(l.viewWidth) / 2, nx0, nx1);
    Double(l.viewY0, l.viewY1, std::int64_t(l.viewHeight) / 2, ny0, ny1);
    SetExtent(nx0, ny0, nx1, ny1);
}

void TLayoutView::ZoomAll() {
    SymbolDescription* s = layout_->CurrentSymbol();
    if (!s) return;
    while (s->ZoomStack()) s->PopZoom();
    // The extent is brought up to date before its edges are read. With the stack emptied above,
    // the next ZoomToRect stores this full view as its starting level.
    s->ComputeExtent();
    SetExtent(s->XMin(), s->YMin(), s->XMax(), s->YMax());
}

void TLayoutView::OpenSymbol(const std::string& name) {
    Layout& l = *layout_;
    SymbolDescription* s = l.SymbolByName(name);
    if (!s || s == l.CurrentSymbol()) return;
    // The symbol being left is handled while it is still the current one and the window still
    // belongs to it.
    if (SymbolDescription* previous = l.CurrentSymbol()) {
        previous->ComputeExtent();
        previous->SaveGuideLines();
    }
    l.currentSymbolId = s->Id();
    // A symbol opened before returns to its last zoom level, one without levels is shown whole,
    // and an empty one gets 100000 nm on each side of the origin.
    if (ZoomLevel* head = s->ZoomStack()) {
        const Box32 view = head->GetView();
        SetExtent(view.x0, view.y0, view.x1, view.y1);
    } else if (s->RecordCount() > 0) {
        SetExtent(s->XMin(), s->YMin(), s->XMax(), s->YMax());
    } else {
        SetExtent(-100000, -100000, 100000, 100000);
    }
    s->UpdateSelection();
    s->RestoreGuideLines();
    if (host_) host_->RepaintViewNow();
}

bool TLayoutView::FormMouseWheel(int px, int py, bool awayFromUser) {
    // False tells the caller that the wheel step was not used.
    if (!IsInClient(px, py)) return false;
    // The equal corners select the click branch of ZoomToRect.
    if (awayFromUser) ZoomToRect(px, py, px, py);
    else ZoomAtPoint(px, py);
    if (host_) host_->InvalidateView();
    return true;
}

namespace {
// The scroll-bar arithmetic of one axis; false when the window does not move.
bool ScrollAxis(TScrollCode code, int pos, std::int64_t& lo, std::int64_t& hi, bool horizontal,
                TRuler* ruler) {
    // A line step is a tenth of the window and a page step nine tenths, so a tenth stays in sight.
    // A window from 0 to 1000 moves by 100 or by 900.
    const std::int64_t s = hi - lo, d = s / 10;
    // Horizontal: up moves left (toward -x). Vertical: up moves toward +y.
    const std::int64_t sign = horizontal ? -1 : 1;
    switch (code) {
    case scLineUp: MoveAxis(lo, hi, sign * d); return true;
    case scLineDown: MoveAxis(lo, hi, -sign * d); return true;
    case scPageUp: MoveAxis(lo, hi, sign * (s - d)); return true;
    case scPageDown: MoveAxis(lo, hi, -sign * (s - d)); return true;
    case scPosition:
    case scTrack: {
        std::int64_t c = horizontal ? std::int64_t(pos) * ScrollBarStep - MaxCoord
                                    : MaxCoord - std::int64_t(pos) * ScrollBarStep;
        // Keeps the whole window inside the limits, not just its centre.
        c = std::clamp(c, s / 2 - MaxCoord, MaxCoord - s / 2);
        if (code == scTrack) {
            // While the thumb is dragged the rulers alone follow. The layout window changes with
            // scPosition, so false keeps the caller from repainting.
            if (ruler) ruler->SetMinVal(c - s / 2), ruler->SetMaxVal(c + s / 2);
            return false;
        }
        lo = c - s / 2;
        // Adding s instead of s / 2 to the centre keeps an odd span: with s = 101 and c = 50, the
        // edges are 0 and 101.
        hi = lo + s;
        return true;
    }
    default: return false;
    }
}
}  // namespace

void TLayoutView::HScrollBarScroll(TScrollCode code, int pos) {
    auto [x0, y0, x1, y1] = GetExtent();
    if (!ScrollAxis(code, pos, x0, x1, true, host_ ? host_->HorizontalRuler() : nullptr)) return;
    SetExtent(x0, y0, x1, y1);
    if (host_) host_->InvalidateView();
}

void TLayoutView::VScrollBarScroll(TScrollCode code, int pos) {
    auto [x0, y0, x1, y1] = GetExtent();
    if (!ScrollAxis(code, pos, y0, y1, false, host_ ? host_->VerticalRuler() : nullptr)) return;
    SetExtent(x0, y0, x1, y1);
    if (host_) host_->InvalidateView();
}

// ---- paint ----

bool TLayoutView::BeginPaint(gdi::Surface& s, DrawPollFunction poll) {
    // A new paint drops one still in progress, and EndPaint does nothing until painting_ is set
    // again.
    painter_.reset();
    painting_ = false;
    // During a node drag or an unfinished insertion nothing is painted, and FormPaint then reports
    // Done without calling EndPaint.
    if (NodeDragging || InsertPending) return false;
    SetCursor(crHourGlass);
    // The label has to go before the fill: taken down later, its saved pixels would be copied over
    // the new picture.
    HideCoordinateLabel();
    // The screen is drawn anew: a rubber band of the gesture in progress is no longer on it.
    rubberShown_ = false;
    FeedbackShown = false;
    const EditorSettings& settings = VexMainForm().Settings;
    s.SetROP2(gdi::R2_COPYPEN);
    const gdi::COLORREF back = settings.BackgroundBlack ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 255, 255);
    s.FillRect({0, 0, std::max(clientWidth_, 1), std::max(clientHeight_, 1)}, gdi::Brush::Solid(back));
    // A client under 2 by 2 pixels has no scale: nothing is fitted or drawn.
    if (!FitToClient()) {
        // EndPaint will not run after a false result, so the hourglass is taken away here.
        SetCursor(cursor);
        return false;
    }
    // The address is kept until EndPaint, so the surface must outlive the whole paint.
    paintSurface_ = &s;
    painting_ = true;
    // The background needs the scale from FitToClient and has to lie beneath the symbol, so it
    // goes between the two.
    if (const BackgroundSettings* background = EditorBackground())
        TBackground(*background, settings.BackgroundBlack).Paint(*this, s);
    // Without a current symbol there is no painter: PaintSlice reports Done at once, and EndPaint
    // still adds the grid and the guide lines.
    if (layout_->CurrentSymbol())
        painter_ = std::make_unique<LayoutPainter>(*layout_, s, PaintEntry::View, settings, std::move(poll));
    return true;
}

DrawStatus TLayoutView::PaintSlice() {
    if (!painter_) return DrawStatus::Done;
    return painter_->Run();
}

void TLayoutView::EndPaint() {
    // Lets a caller run EndPaint even when BeginPaint returned false.
    if (!painting_) return;
    gdi::Surface& s = *paintSurface_;
    // The painter is finished before anything else is drawn, so that the grid and the marks lie on
    // top of the symbol.
    if (painter_) painter_->Finish();
    painter_.reset();
    const MainWindowServices& main = VexMainForm();
    if (main.Settings.ShowGrid) EditorGrid().Draw(*this, s);
    if (host_) DrawGuideLines(s);
    if (SymbolDescription* current = layout_->CurrentSymbol()) {
        // EditMode is passed rather than LeftMode, because a one-shot zoom does not change the
        // marks. The later erasing calls use the same number.
        DrawSelectionHandles(*current, s, main.EditMode);
        // A frame needs a selection: after an undo or an open symbol there may be none.
        if (current->selection.selectedCount == 0) current->selection.frameShown = false;
        if (current->selection.frameShown) DrawSelectionFrame(*current, s, main.EditMode);
    }
    SetCursor(cursor);
    ViewShell().ShowGridStatus(EditorGrid().StatusText());
    painting_ = false;
    paintSurface_ = nullptr;
    // The surface now shows the present state, so the label may appear again with the next mouse
    // event.
    LabelSuppressed = false;
}

DrawStatus TLayoutView::FormPaint(gdi::Surface& s, DrawPollFunction poll) {
    if (!BeginPaint(s, std::move(poll))) return DrawStatus::Done;
    DrawStatus st;
    // Continues after each yield, so this call returns when the drawing is done or was stopped for
    // another reason. EndPaint runs in both cases, and the last status is returned.
    while ((st = PaintSlice()) == DrawStatus::Yielded) {}
    EndPaint();
    return st;
}

// Drawn with an XOR pen: a second call with the same window and lines removes them. The mouse code
// relies on this to lift the lines around a handler's drawing.
void TLayoutView::DrawGuideLines(gdi::Surface& s) {
    if (!host_) return;
    const Layout& l = *layout_;
    const gdi::Pen oldPen = s.SelectPen(gdi::Pen::Styled(gdi::PS_DOT, gdi::RGB(255, 255, 0)));
    const int oldRop = s.SetROP2(gdi::R2_XORPEN);
    const int oldBk = s.SetBkMode(gdi::TRANSPARENT);
    // Leaving the loop at the first line beyond the window requires the ruler's lines to be in
    // ascending order. The vertical loop and SnapToLines rely on the same order.
    if (TRuler* h = host_->HorizontalRuler())
        for (std::int32_t line : h->GuideLines()) {
            if (line < l.viewX0) continue;
            if (line > l.viewX1) break;
            const int px = int(RoundHalfAwaySaturated((double(line) - l.viewX0) * l.scaleX));
            const gdi::Point p[2] = {{px, 0}, {px, clientHeight_}};
            s.Polyline(p);
        }
    if (TRuler* v = host_->VerticalRuler())
        for (std::int32_t line : v->GuideLines()) {
            if (line < l.viewY0) continue;
            if (line > l.viewY1) break;
            const int py = int(RoundHalfAwaySaturated((double(l.viewY1) - line) * l.scaleY));
            const gdi::Point p[2] = {{0, py}, {clientWidth_, py}};
            s.Polyline(p);
        }
    s.SetBkMode(oldBk);
    s.SetROP2(oldRop);
    s.SelectPen(oldPen);
}

// ---- snapping ----

namespace {
std::int32_t SnapToLines(std::int32_t raw, std::int32_t gridValue, std::int64_t c,
                         const std::vector<std::int32_t>& lines) {
    // The search range is raw plus and minus c, widened to take in the grid value. With raw = 100,
    // grid value 200 and c = 10 it is 90 to 200, so a guide line at 150 is chosen although it is
    // 50 away.
    const std::int64_t lo = std::min<std::int64_t>(std::int64_t(raw) - c, gridValue);
    const std::int64_t hi = std::max<std::int64_t>(std::int64_t(raw) + c, gridValue);
    std::int32_t result = gridValue;
    bool found = false;
    for (std::int32_t line : lines) {
        if (line < lo) continue;
        if (line > hi) break;
        // The first line in range replaces the grid value even when that is nearer; later lines
        // must be nearer to the raw point than the best so far.
        if (!found || std::llabs(std::int64_t(line) - raw) < std::llabs(std::int64_t(result) - raw)) {
            result = line;
            found = true;
        }
    }
    return result;
}
}  // namespace

void TLayoutView::SnapPoint(std::int32_t x, std::int32_t y, std::int32_t& sx, std::int32_t& sy) const {
    SnapX(x, sx);
    SnapY(y, sy);
}

// Uses the grid alone; guide lines play no part here, unlike in SnapPoint.
void TLayoutView::SnapToGrid(std::int32_t& x, std::int32_t& y) const {
    EditorGrid().SnapPointInPlace(x, y);
}

void TLayoutView::SnapX(std::int32_t x, std::int32_t& sx) const {
    EditorGrid().SnapValue(x, sx);
    if (!VexMainForm().Settings.SnapGuidelines || !host_) return;
    // Ten pixels expressed in layout units, plus one so that it is not zero at a strong zoom. At a
    // scale of 0.01 it is 1001 nm.
    const std::int64_t c = RoundHalfAwaySaturated(10 / layout_->scaleX) + 1;
    if (TRuler* r = host_->HorizontalRuler()) sx = SnapToLines(x, sx, c, r->GuideLines());
}

void TLayoutView::SnapY(std::int32_t y, std::int32_t& sy) const {
    EditorGrid().SnapValue(y, sy);
    if (!VexMainForm().Settings.SnapGuidelines || !host_) return;
    const std::int64_t c = RoundHalfAwaySaturated(10 / layout_->scaleX) + 1;
    if (TRuler* r = host_->VerticalRuler()) sy = SnapToLines(y, sy, c, r->GuideLines());
}

void TLayoutView::SnapOrthogonal(std::int32_t ax, std::int32_t ay, std::int32_t& x,
                                 std::int32_t& y) const {
    if (!VexMainForm().Settings.SnapOrtho) return;
    const std::int64_t dx = std::llabs(std::int64_t(x) - ax), dy = std::llabs(std::int64_t(y) - ay);
    // From (0, 0), the point (100, 40) becomes (100, 0) because 80 < 100, and (40, 100) becomes
    // (0, 100). In between, (100, 60) goes to the diagonal as (100, 100), using the longer
    // distance.
    if (2 * dy < dx) {
        y = ay;
    } else if (dy > 2 * dx) {
        x = ax;
    } else {
        const std::int64_t m = std::max(dx, dy);
        x = SaturateToInt32(ax + (x >= ax ? m : -m));
        y = SaturateToInt32(ay + (y >= ay ? m : -m));
    }
}

// ---- mouse ----

void TLayoutView::SetCursor(int c) {
    if (host_) host_->SetViewCursor(c);
}

// A one-shot zoom acts as mode 3 for the left button while EditMode keeps the mode to return to.
int TLayoutView::LeftMode() const {
    const MainWindowServices& main = VexMainForm();
    return main.OneShotZoom ? 3 : main.EditMode;
}

void TLayoutView::DrawRubberBand(int px, int py) {
    gdi::Surface* s = host_ ? host_->Screen() : nullptr;
    if (!s) return;
    // Two open paths from the press point to the pointer, one along each pair of sides, form the
    // rectangle. They use the pen and the R2_NOT set in FormMouseDown, so the same call with the
    // same point erases them.
    const gdi::Point a[3] = {PressPixel, {px, PressPixel.y}, {px, py}};
    const gdi::Point b[3] = {PressPixel, {PressPixel.x, py}, {px, py}};
    s->Polyline(a);
    s->Polyline(b);
    host_->ScreenChanged();
}

void TLayoutView::MoveRubberBand(int px, int py) {
    if (!host_ || !host_->Screen()) return;
    // The old band is inverted away before the new one is drawn; the other order would lose track
    // of where it was.
    if (rubberShown_) DrawRubberBand(rubberPixel_.x, rubberPixel_.y);
    DrawRubberBand(px, py);
    rubberShown_ = true;
    rubberPixel_ = {px, py};
}

void TLayoutView::EraseRubberBand() {
    if (!rubberShown_) return;
    rubberShown_ = false;
    DrawRubberBand(rubberPixel_.x, rubberPixel_.y);
}

void TLayoutView::TakeDownFeedback() {
    EraseRubberBand();
    if (TEditModeHandler* h = EditModeHandler(LeftMode())) h->TakeDownFeedback(*this);
    // During a one-shot zoom the underlying mode may still have marks on the screen, so its
    // handler is asked too.
    if (LeftMode() != VexMainForm().EditMode)
        if (TEditModeHandler* h = EditModeHandler(VexMainForm().EditMode)) h->TakeDownFeedback(*this);
}

void TLayoutView::Invalidate() {
    // Inverted marks come off before the repaint is requested. InvalidateLayoutRect does the same,
    // where marks outside the repainted area would otherwise stay on the screen.
    TakeDownFeedback();
    if (host_) host_->InvalidateView();
}

void TLayoutView::InvalidateLayoutRect(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                       std::int64_t y1) {
    HideCoordinateLabel();
    // Keeps the label off until the repaint has finished, so that it does not save pixels that are
    // about to be replaced.
    LabelSuppressed = true;
    if (!host_) return;
    TakeDownFeedback();
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const Box64 w = GetExtent();
    // Clamped to the window, the corners fit the device conversion.
    std::int32_t left = std::int32_t(std::clamp(x0, w.x0, w.x1)), top = std::int32_t(std::clamp(y1, w.y0, w.y1));
    std::int32_t right = std::int32_t(std::clamp(x1, w.x0, w.x1)), bottom = std::int32_t(std::clamp(y0, w.y0, w.y1));
    // Converts in place. The larger y was put in top because pixel rows run downward.
    layout_->WorldToDevice(left, top);
    layout_->WorldToDevice(right, bottom);
    // Ten pixels more on every side hold the handles and the frame drawn around the area.
    const auto grown = [](std::int32_t v, std::int64_t by) {
        return int(std::clamp<std::int64_t>(std::int64_t(v) + by, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()));
    };
    host_->InvalidateViewArea(grown(left, -10), grown(top, -10), grown(right, 11), grown(bottom, 11));
}

void TLayoutView::InvalidateSelection() {
    SymbolDescription* s = layout_->CurrentSymbol();
    // Without a frame shown there is no selection area to repaint.
    if (!s || !s->selection.frameShown) return;
    InvalidateLayoutRect(s->selection.selX0, s->selection.selY0, s->selection.selX1, s->selection.selY1);
}

int TLayoutView::SelectionFilter() const {
    const EditorSettings& settings = VexMainForm().Settings;
    int filter = 0;
    const int layer = ViewShell().SelectedLayer();
    if (layer >= 0) {
        // The layer number fills the low byte, 0x8000 limits the choice to that layer and 0x4000
        // excludes locked symbols. Layer 5 with both settings on gives 0xC005; a negative layer
        // leaves the low byte 0 and 0x8000 unset.
        filter = layer & 0xFF;
        if (settings.SingleLayer) filter |= 0x8000;
    }
    if (settings.LockSymbols) filter |= 0x4000;
    return filter;
}

bool TLayoutView::FrameShown() const {
    const SymbolDescription* s = layout_->CurrentSymbol();
    return s && s->selection.frameShown;
}

void TLayoutView::SetFrameShown(bool shown) {
    // Sets the flag without drawing. EraseSelectionFrame and ShowSelectionFrame keep the flag and
    // the screen in step.
    if (SymbolDescription* s = layout_->CurrentSymbol()) s->selection.frameShown = shown;
}

// Must be called while the selection box and the mode are still those the frame was drawn with, or
// the inversion leaves the old frame behind. Without a screen just the flag changes.
void TLayoutView::EraseSelectionFrame() {
    SymbolDescription* s = layout_->CurrentSymbol();
    if (!s || !s->selection.frameShown) return;
    s->selection.frameShown = false;
    if (gdi::Surface* screen = host_ ? host_->Screen() : nullptr) {
        DrawSelectionFrame(*s, *screen, VexMainForm().EditMode);
        host_->ScreenChanged();
    }
}

void TLayoutView::ShowSelectionFrame() {
    SymbolDescription* s = layout_->CurrentSymbol();
    if (!s || s->selection.frameShown) return;
    s->selection.frameShown = true;
    if (gdi::Surface* screen = host_ ? host_->Screen() : nullptr) {
        DrawSelectionFrame(*s, *screen, VexMainForm().EditMode);
        host_->ScreenChanged();
    }
}

// No flag records whether the handles are shown, so calls have to come in pairs: once before the
// selection changes and once after.
void TLayoutView::ToggleSelectionHandles() {
    SymbolDescription* s = layout_->CurrentSymbol();
    if (!s) return;
    if (gdi::Surface* screen = host_ ? host_->Screen() : nullptr) {
        DrawSelectionHandles(*s, *screen, VexMainForm().EditMode);
        host_->ScreenChanged();
    }
}

void TLayoutView::FormMouseDown(TMouseButton button, unsigned shift, int x, int y) {
    if (!host_ || !host_->IsActiveWindow()) return;
    // A right press merely hides the label; its action follows on release, in RouteRightRelease.
    if (button == mbRight) {
        HideCoordinateLabel();
        return;
    }
    if (button != mbLeft) return;
    ButtonDown = true;
    host_->FocusTree();
    const int mode = LeftMode();
    if (gdi::Surface* s = host_->Screen()) {
        const int style = mode == 1 ? gdi::PS_DASH : mode == 10 ? gdi::PS_SOLID : gdi::PS_DOT;
        // The pen and the raster operation stay selected after this call, because the moves of the
        // gesture draw with them.
        s->SelectPen(gdi::Pen::Styled(style, gdi::RGB(0, 0, 0)));
        s->SetROP2(gdi::R2_NOT);
    }
    // All three start equal, so the first move sees no jump from an earlier gesture.
    PressPixel = PrevPixel = CurPixel = {x, y};
    PressShift = shift;
    ScreenToLayout(x, y, PressPoint.x, PressPoint.y);
    SnapPoint(PressPoint.x, PressPoint.y, PressSnapped.x, PressSnapped.y);
    LeaveOriginal = false;
    HideCoordinateLabel();
    if (shift & ssDouble) {
        // The position of a double click is the position of its first click, whose release
        // came before: a select-mode gesture has ended, an insertion goes on.
        if (mode == 1 || mode == 5 || mode == 6)
            if (TEditModeHandler* h = EditModeHandler(mode)) h->DoubleClick(*this);
        // The release that follows a double click is ignored by FormMouseUp because of this.
        ButtonDown = false;
        return;
    }
    if (mode < 1 || mode > 10) {
        ShowMessageBox("Illegal drawing mode", "Error", MsgButtons::Ok, MsgIcon::Error);
        VexMainForm().SetMode(1);
        return;
    }
    // Zooming has no handler call; its rubber band and its release are dealt with in this class.
    if (mode != 3)
        if (TEditModeHandler* h = EditModeHandler(mode)) h->MouseDown(*this);
    // With the button down the label appears just while an insertion is pending;
    // ShowCoordinateLabel checks this.
    ShowCoordinateLabel(x, y, PressSnapped.x, PressSnapped.y);
}

void TLayoutView::FormMouseMove(unsigned shift, int x, int y) {
    if (!host_ || !host_->IsActiveWindow()) return;
    PrevPixel = CurPixel;
    CurPixel = {x, y};
    MoveShift = shift;
    ScreenToLayout(x, y, MovePoint.x, MovePoint.y);
    SnapPoint(MovePoint.x, MovePoint.y, MoveSnapped.x, MoveSnapped.y);
    VexMainForm().ShowCoordinates(MoveSnapped.x, MoveSnapped.y);
    // The label's saved pixels go back before the handler draws. Restored afterwards, they would
    // overwrite part of the new feedback. The label is drawn again at the end, over the result.
    HideCoordinateLabel();
    // The rulers follow the unsnapped position, while the coordinates above are the snapped ones.
    host_->SetRulerPositions(MovePoint.x, MovePoint.y);
    const int mode = LeftMode();
    TEditModeHandler* h = EditModeHandler(mode);
    switch (mode) {
    case 1:
        // During a drag the cursor stays as it was chosen at the press.
        if (!ButtonDown) SetCursor(cursor = h ? h->HitTestCursor(*this) : crArrow);
        break;
    case 2: SetCursor(cursor = crEdit); break;
    case 3: SetCursor(cursor = crZoom); break;
    case 4: case 5: case 6: case 7: case 8: SetCursor(cursor = crCross); break;
    case 9: SetCursor(cursor = crText); break;
    case 10: SetCursor(cursor = h ? h->HitTestCursor(*this) : crArrow); break;
    default: break;
    }
    if (mode == 3) {
        if (ButtonDown) MoveRubberBand(CurPixel.x, CurPixel.y);
    } else if (mode != 9 && h) {
        h->MouseMove(*this);
    }
    ShowCoordinateLabel(x, y, MoveSnapped.x, MoveSnapped.y);
}

void TLayoutView::RouteRightRelease() {
    MainWindowServices& main = VexMainForm();
    SymbolDescription* current = layout_->CurrentSymbol();
    // EditMode and not LeftMode: a pending one-shot zoom concerns the left button alone.
    const int mode = main.EditMode;
    TEditModeHandler* h = EditModeHandler(mode);
    const int rx = ReleasePixel.x, ry = ReleasePixel.y;
    switch (mode) {
    case 1:
        // With the left button still down, a right click during a drag switches between moving and
        // leaving the original. It opens no menu.
        if (ButtonDown) {
            if (FrameShown()) {
                LeaveOriginal = !LeaveOriginal;
                main.SetStatusText(LeaveOriginal ? "Leave original" : "");
            }
        } else if (FrameShown() && cursor != crArrow && current) {
            // True for exactly one selected record that is valid and of kind DPSYMBOL; it is
            // passed on to the popup.
            const bool oneCall = current->selection.selectedCount == 1 &&
                                 current->IsValidRecord(current->selection.currentObject) &&
                                 HeaderKind(current->Header(current->selection.currentObject)) == DPSYMBOL;
            host_->OpenPopup(TViewPopup::Arrow1, rx, ry, oneCall);
        } else {
            host_->OpenPopup(TViewPopup::Arrow2, rx, ry, false);
        }
        break;
    case 2:
        if (ButtonDown && NodeDragging) {
            LeaveOriginal = !LeaveOriginal;
            main.SetStatusText(LeaveOriginal ? "Leave original" : "");
        } else if (!ButtonDown) {
            host_->OpenPopup(TViewPopup::EditNode, rx, ry, false);
        }
        break;
    case 3:
        if (!ButtonDown) {
            ZoomOut();
            host_->InvalidateView();
            // Stops the label that FormMouseUp would show on returning, since the old picture is
            // about to be replaced.
            LabelSuppressed = true;
        }
        break;
    case 4: case 5: case 6: case 7: case 8: case 9:
        if (InsertPending) {
            // The guide lines are taken off and put back around the handler, so that its drawing
            // does not mix with their XORed pixels.
            if (gdi::Surface* s = host_->Screen()) DrawGuideLines(*s);
            if (h) h->RightClick(*this);
            if (gdi::Surface* s = host_->Screen()) DrawGuideLines(*s);
            host_->ScreenChanged();
        } else {
            host_->OpenPopup(TViewPopup::General, rx, ry, false);
        }
        break;
    case 10:
        if (h) h->RightClick(*this);
        break;
    default: break;
    }
}

void TLayoutView::FormMouseUp(TMouseButton button, unsigned shift, int x, int y) {
    (void)shift;
    if (!host_ || !host_->IsActiveWindow()) return;
    HideCoordinateLabel();
    if (gdi::Surface* s = host_->Screen()) s->SetPolyFillMode(gdi::WINDING);
    ReleasePixel = {x, y};
    ScreenToLayout(x, y, ReleasePoint.x, ReleasePoint.y);
    SnapPoint(ReleasePoint.x, ReleasePoint.y, ReleaseSnapped.x, ReleaseSnapped.y);
    if (button == mbRight) {
        RouteRightRelease();
    } else if (button == mbLeft && ButtonDown) {
        // Cleared before the handler runs, so that it sees the gesture as ended. A release without
        // a press counted here never gets this far.
        ButtonDown = false;
        const int mode = LeftMode();
        TEditModeHandler* h = EditModeHandler(mode);
        gdi::Surface* screen = host_->Screen();
        switch (mode) {
        case 3:
            // The band is erased while the old picture it was drawn on is still there. If press
            // and release share a pixel, ZoomToRect zooms in on that point.
            EraseRubberBand();
            ZoomToRect(PressPixel.x, PressPixel.y, x, y);
            host_->InvalidateView();
            // After this the left button follows EditMode again; for a lasting mode 3 nothing
            // changes.
            VexMainForm().OneShotZoom = false;
            break;
        case 4: case 7: case 8:
            if (screen) DrawGuideLines(*screen);
            if (h) h->MouseUp(*this);
            if (screen) DrawGuideLines(*screen);
            host_->ScreenChanged();
            break;
        default:
            if (h) h->MouseUp(*this);
            break;
        }
    }
    ShowCoordinateLabel(x, y, ReleaseSnapped.x, ReleaseSnapped.y);
}

// Has to run before EditMode changes, because the handles and the frame are erased by drawing them
// again with the old mode number. EnterMode then draws them for the new one.
void TLayoutView::LeaveMode() {
    SymbolDescription* current = layout_->CurrentSymbol();
    if (!current) return;
    TakeDownFeedback();
    CancelPendingInput();
    const int mode = VexMainForm().EditMode;
    if (gdi::Surface* s = host_ ? host_->Screen() : nullptr) {
        DrawSelectionHandles(*current, *s, mode);
        if (current->selection.frameShown) DrawSelectionFrame(*current, *s, mode);
        host_->ScreenChanged();
    }
    // Comes after the handles are erased, since in mode 2 DrawSelectionHandles would build the
    // node list anew if it were empty.
    FreeNodeHandles(*current);
}

void TLayoutView::EnterMode(int mode) {
    if (SymbolDescription* current = layout_->CurrentSymbol()) {
        gdi::Surface* s = host_ ? host_->Screen() : nullptr;
        if (s) DrawSelectionHandles(*current, *s, mode);
        // No frame is shown without a selection or in node editing. Otherwise it is drawn whatever
        // the flag says, so LeaveMode must have taken the old one off the screen.
        if (current->selection.selectedCount == 0 || mode == 2) {
            current->selection.frameShown = false;
        } else {
            if (s) DrawSelectionFrame(*current, *s, mode);
            current->selection.frameShown = true;
        }
        if (s) host_->ScreenChanged();
    }
    switch (mode) {
    case 1: case 10: SetCursor(cursor = crArrow); break;
    case 2: SetCursor(cursor = crEdit); break;
    case 3: SetCursor(cursor = crZoom); break;
    case 4: case 5: case 6: case 7: case 8: SetCursor(cursor = crCross); break;
    case 9: SetCursor(cursor = crText); break;
    default: break;
    }
}

void TLayoutView::CancelPendingInput() {
    // The release of a gesture cut short does nothing: its marks go now.
    if (ButtonDown) TakeDownFeedback();
    // The release still to come finds no button down and is ignored.
    ButtonDown = false;
    if (TEditModeHandler* h = EditModeHandler(VexMainForm().EditMode)) h->CancelPendingInput(*this);
}

void TLayoutView::ShowCoordinateLabel(int px, int py, std::int32_t x, std::int32_t y) {
    const MainWindowServices& main = VexMainForm();
    // While a button is held the label is hidden, except during an insertion, where the next point
    // matters.
    if (LabelSuppressed || !main.Settings.ShowCoordinates || (ButtonDown && !InsertPending)) return;
    if (painting_) return;   // the label waits for the paint in progress to finish
    gdi::Surface* s = host_ ? host_->Screen() : nullptr;
    if (!s) return;
    // Made once and reused; when it cannot be created there is no label, since nothing could
    // restore the pixels below it.
    if (!labelBackup_) labelBackup_ = s->CreateCompatible(200, 20);
    if (!labelBackup_) return;
    LabelPosition = {px + 20, py};
    // The pixels are saved before the text is written. The text is aligned to its bottom at py +
    // 20, so it lies in the saved strip, which starts at py and is 20 pixels high.
    labelBackup_->BitBlt(0, 0, 200, 20, *s, LabelPosition.x, LabelPosition.y, gdi::SRCCOPY);
    LabelShown = true;
    const unsigned oldAlign = s->SetTextAlign(gdi::TA_LEFT | gdi::TA_BOTTOM);
    const int oldBk = s->SetBkMode(gdi::TRANSPARENT);
    const gdi::COLORREF oldColour =
        s->SetTextColor(main.Settings.BackgroundBlack ? gdi::RGB(255, 255, 255) : gdi::RGB(0, 0, 0));
    const gdi::Font oldFont = s->SelectFont(LabelFont());
    s->TextOut(px + 20, py + 20, CoordinatesText(x, y));
    s->SelectFont(oldFont);
    s->SetTextColor(oldColour);
    s->SetBkMode(oldBk);
    s->SetTextAlign(oldAlign);
    host_->ScreenChanged();
}

void TLayoutView::HideCoordinateLabel() {
    if (!LabelShown) return;
    // Cleared first, so that a second call does not copy old pixels over something drawn since.
    LabelShown = false;
    if (!VexMainForm().Settings.ShowCoordinates) return;
    gdi::Surface* s = host_ ? host_->Screen() : nullptr;
    if (!s || !labelBackup_) return;
    s->BitBlt(LabelPosition.x, LabelPosition.y, 200, 20, *labelBackup_, 0, 0, gdi::SRCCOPY);
    host_->ScreenChanged();
}
