/*
 * Converts between world units and pixels for a layout window. SetToExtent picks the visible world
 * rectangle, Setup fits it to the proportions of the drawing area and derives the scales, and
 * ToScreen and ScreenToWorld use both. After a change of rectangle or window size, Setup or
 * SetupClient therefore has to run before points are converted.
 */
#include "LayoutView.h"

#include "common/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Far outside any window, still well inside the surface's coordinates.
constexpr std::int64_t kPixelLimit = 1 << 24;

// Converting an out-of-range double to int is undefined, hence the clamp first. NaN fails v < 0
// and gives the upper limit.
int ClampPixel(double v) {
    if (!std::isfinite(v)) return v < 0 ? -int(kPixelLimit) : int(kPixelLimit);
    return int(std::clamp<double>(v, -double(kPixelLimit), double(kPixelLimit)));
}

// Integer division cuts toward zero, so half a step is first added away from zero: with g = 100,
// 150 becomes 200 and -150 becomes -200, while 149 becomes 100.
std::int32_t SnapValue(std::int64_t v, std::int64_t g) {
    const std::int64_t r = v >= 0 ? (v + g / 2) / g * g : (v - g / 2) / g * g;
    return SaturateToInt32(r);
}

}  // namespace

std::int64_t WidthForHeight(std::int64_t h, double aspect) {
    return std::clamp<std::int64_t>(std::int64_t(double(h) / aspect + 0.5), 1, kMaxViewSpan);
}

std::int64_t HeightForWidth(std::int64_t w, double aspect) {
    return std::clamp<std::int64_t>(std::int64_t(double(w) * aspect + 0.5), 1, kMaxViewSpan);
}

void LayoutView::Setup(int width, int height) {
    clientWidth = std::max(width, 1);
    clientHeight = std::max(height, 1);
    const int margin = rulers ? kRulerSize : 0;
    drawWidth = std::max(width - margin, 1);
    drawHeight = std::max(height - margin, 1);
    w = std::max<std::int64_t>(w, 1);
    h = std::max<std::int64_t>(h, 1);
    // One world unit is as long across as up.
    const double aspect = Aspect();
    // In a drawing area of 800 x 400 the aspect is 0.5: an extent of 100 x 100 is widened to 200,
    // and the height below comes out as 100 again.
    if (fitPending && double(h) > double(w) * aspect) w = WidthForHeight(h, aspect);
    fitPending = false;
    h = HeightForWidth(w, aspect);
    scaleX = double(drawWidth) / double(w);
    scaleY = double(drawHeight) / double(h);
    x1 = x0 + w;
    y1 = y0 + h;
    widthInches = double(clientWidth) / (dpiX > 0 ? dpiX : 96.0);
    heightInches = double(clientHeight) / (dpiY > 0 ? dpiY : 96.0);
}

void LayoutView::SetupClient(int width, int height, bool showRulers, double pixelsPerInchX, double pixelsPerInchY) {
    rulers = showRulers;
    dpiX = pixelsPerInchX;
    dpiY = pixelsPerInchY;
    Setup(width, height);
}

void LayoutView::SetToExtent(const Box32& e) {
    x0 = e.x0;
    y0 = e.y0;
    w = std::max<std::int64_t>(std::int64_t(e.x1) - e.x0, 1);
    h = std::max<std::int64_t>(std::int64_t(e.y1) - e.y0, 1);
    x1 = x0 + w;
    y1 = y0 + h;
}

gdi::Point LayoutView::ToScreen(std::int64_t x, std::int64_t y) const {
    return {ClampPixel(std::trunc(double(x - x0) * scaleX)),
            ClampPixel(std::trunc(double(drawHeight - 1) - double(y - y0) * scaleY))};
}

// Takes client pixels, whereas ToScreen counts from the corner of the drawing area. Only px loses
// the ruler strip: py is measured up from the bottom edge, which client and drawing area share.
void LayoutView::ScreenToWorld(int px, int py, std::int32_t& x, std::int32_t& y) const {
    const int r = rulers ? kRulerSize : 0;
    const double dx = std::trunc((double(px) - r) / scaleX + 0.5);
    const double dy = std::trunc((double(clientHeight) - py - 1) / scaleY + 0.5);
    x = RoundHalfAwaySaturated32(dx + double(x0));
    y = RoundHalfAwaySaturated32(dy + double(y0));
}

void SnapPoint(std::int32_t step, std::int32_t& x, std::int32_t& y) {
    if (step < 2) return;
    x = SnapValue(x, step);
    y = SnapValue(y, step);
}
