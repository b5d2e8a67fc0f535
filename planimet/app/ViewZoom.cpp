/*
 * Changes a view's origin and size for zooming and scrolling, and turns its place in the fixed
 * world range into scroll bar positions. Zooming in pushes the current view on the stack, and
 * zooming out pops it again or, with an empty stack, doubles the view. The width leads: the zoom
 * functions derive the height from it and the window's aspect. Scrolling moves one axis and leaves
 * the stack alone.
 */
#include "ViewZoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

// At top = 39 the next push computes 40, stores nothing and sets top back to 39.
void ZoomStack::Push(const LayoutView& view) {
    top = std::max(top + 1, 0);
    if (top < kDepth) entries[std::size_t(top)] = {view.x0, view.y0, view.w};
    else top = kDepth - 1;
}

// Entries hold no height, so the caller must derive view.h again after a successful pop.
bool ZoomStack::Pop(LayoutView& view) {
    if (Empty()) return false;
    const ZoomStackEntry& e = entries[std::size_t(top)];
    view.x0 = e.x0;
    view.y0 = e.y0;
    view.w = e.w;
    --top;
    return true;
}

ZoomLimit ZoomViewToRect(LayoutView& view, ZoomStack& stack, std::int64_t x1, std::int64_t y1,
                         std::int64_t x2, std::int64_t y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    std::int64_t width = x2 - x1;
    const std::int64_t height = y2 - y1;
    ZoomLimit limit = ZoomLimit::None;
    if (width < kMinZoomWidth) {
        width = kMinZoomWidth;
        limit = ZoomLimit::Maximum;
    }
    const double aspect = view.Aspect();
    // A rectangle too tall for the window widens the view until its height fits: at aspect 0.75,
    // 1000 by 3000 needs a width of about 4000.
    if (double(height) > double(width) * aspect) width = WidthForHeight(height, aspect);
    stack.Push(view);
    view.x0 = x1;
    view.y0 = y1;
    view.w = width;
    view.h = HeightForWidth(width, aspect);
    return limit;
}

bool ZoomViewInByTwo(LayoutView& view, ZoomStack& stack) {
    const std::int64_t a = view.w / 2, b = view.h / 2;
    // Tested before the push, so a refused zoom leaves both view and stack unchanged; a width of
    // 19 halves to 9 and is refused.
    if (a < kMinZoomWidth || b < kMinZoomWidth) return false;
    stack.Push(view);
    view.x0 += a / 2;
    view.y0 += b / 2;
    view.w = a;
    view.h = HeightForWidth(a, view.Aspect());
    return true;
}

ZoomLimit ZoomViewOut(LayoutView& view, ZoomStack& stack) {
    const double aspect = view.Aspect();
    if (stack.Pop(view)) {
        view.h = HeightForWidth(view.w, aspect);
        return ZoomLimit::None;
    }
    // Reached only with an empty stack. A view 50 million wide and 100 million high becomes 100
    // million wide, which brings its height to about 200 million.
    if (view.w >= kMinZoomOutLimit || view.h >= kMinZoomOutLimit) {
        // The larger side becomes the widest view.
        view.w = view.w > view.h ? kWidestView
                                 : std::clamp<std::int64_t>(std::int64_t(double(view.w) * double(kWidestView) /
                                                                         double(view.h)),
                                                            1, kMaxViewSpan);
        view.h = HeightForWidth(view.w, aspect);
        view.x0 = -(view.w / 2);
        view.y0 = -(view.h / 2);
        return ZoomLimit::Minimum;
    }
    // Moving the origin back by half the old size keeps the centre: x0 = 0 and w = 1000 become
    // -500 and 2000. The origin must move before w is doubled.
    view.x0 -= view.w / 2;
    view.y0 -= view.h / 2;
    view.w *= 2;
    view.h = HeightForWidth(view.w, aspect);
    return ZoomLimit::None;
}

void ZoomViewAll(LayoutView& view, ZoomStack& stack, const Box32& extent) {
    view.SetToExtent(extent);
    const double aspect = view.Aspect();
    // If the height that follows from the width is too small for the extent, the width grows so
    // that nothing is cut off.
    if (HeightForWidth(view.w, aspect) < view.h) view.w = WidthForHeight(view.h, aspect);
    view.h = HeightForWidth(view.w, aspect);
    stack.Clear();
}

namespace {

// The bar position of a view edge; a view wider than the range stands at the end.
int BarPosition(std::int64_t origin, std::int64_t span) {
    if (origin <= kScrollLow) return 0;
    // Also keeps the divisor below positive. For origin -50000000 and span 100000000 the position
    // is 50000000 * 1000 / 100000000 = 500.
    if (kScrollHigh - kScrollLow <= span) return kScrollPositions;
    const double p = std::trunc(double(origin - kScrollLow) * kScrollPositions / double(kScrollHigh - kScrollLow - span));
    return int(std::clamp(p, 0.0, double(kScrollPositions)));
}

}  // namespace

ScrollPositions ScrollBarPositions(const LayoutView& view) {
    return {BarPosition(view.x0, view.w), kScrollPositions - BarPosition(view.y0, view.h)};
}

int ScrollView(LayoutView& view, bool vertical, ScrollCode code, int position) {
    // These are references into the view, so each assignment below changes it directly.
    std::int64_t& origin = vertical ? view.y0 : view.x0;
    std::int64_t& span = vertical ? view.h : view.w;
    const std::int64_t range = kScrollHigh - kScrollLow;
    // Up on the vertical bar shows what lies above: a larger y0.
    const std::int64_t forward = vertical ? -1 : 1;
    switch (code) {
    case ScrollCode::LineUp: origin -= forward * (span / 10); break;
    case ScrollCode::LineDown: origin += forward * (span / 10); break;
    // Nine tenths of the span leaves a tenth of the previous page in sight.
    case ScrollCode::PageUp: origin -= forward * std::int64_t(0.9 * double(span)); break;
    case ScrollCode::PageDown: origin += forward * std::int64_t(0.9 * double(span)); break;
    case ScrollCode::Top: origin = vertical ? kScrollHigh - span : kScrollLow; break;
    case ScrollCode::Bottom: origin = vertical ? kScrollLow : kScrollHigh - span; break;
    case ScrollCode::ThumbPosition: {
        const int p = std::clamp(position, 0, kScrollPositions);
        // The vertical bar counts from the top: position 250 with span 100000000 gives share 0.75
        // and origin -25000000.
        const double share = (vertical ? kScrollPositions - p : p) * 0.001;
        origin = kScrollLow + std::int64_t(double(range - span) * share + 0.5);
        break;
    }
    // Returns before the limits are applied, so dragging leaves the view as it is until
    // ThumbPosition arrives.
    case ScrollCode::ThumbTrack:
    case ScrollCode::EndScroll: return -1;
    }
    // The lower bound is applied last and wins when the span exceeds the range. The return below
    // then avoids a division by zero.
    origin = std::max(std::min(origin, kScrollHigh - span), kScrollLow);
    if (span >= range) {
        span = range;
        origin = kScrollLow;
        return vertical ? kScrollPositions : 0;
    }
    const int p = int(std::trunc(double(origin - kScrollLow) * kScrollPositions / double(range - span)));
    return vertical ? kScrollPositions - p : p;
}
