#pragma once
// The view of a layout window: the visible world rectangle, the client and drawing-area
// sizes and the scales between them. World units are 0.01 um; pixels count from the top.
#include "store/VEXLayout.h"
#include "surface/SurfaceTypes.h"

#include <cstdint>

struct LayoutView {
    // Rulers take a strip this wide at the top and at the left of the client area.
    static constexpr int kRulerSize = 20;

    std::int64_t x0 = 0, y0 = 0, w = 1, h = 1;
    std::int64_t x1 = 1, y1 = 1;   // x0 + w and y0 + h, set by Setup
    double scaleX = 1, scaleY = 1;
    int clientWidth = 1, clientHeight = 1;
    int drawWidth = 1, drawHeight = 1;
    bool rulers = false;
    // Pixels per inch of the screen, and the client's size in inches from them (the rulers
    // put about one label on each inch).
    double dpiX = 96, dpiY = 96;
    double widthInches = 1, heightInches = 1;
    // The next paint draws every element and renews every drawn mark; GridDirty: it
    // recomputes the grid steps.
    bool fullRedraw = true;
    bool gridDirty = true;
    // Grid steps of the last paint that computed them: snapping step and dot spacing.
    std::int64_t snapStep = 100, dotStep = 100;
    double dotPixelsX = 1, dotPixelsY = 1;
    // The first Setup widens the view until the whole height fits; later ones keep the width.
    bool fitPending = true;

    // A span of zero or below keeps the view at one unit, a zero-size area at one pixel.
    // The height follows from the width and the aspect.
    void Setup(int width, int height);
    // Setup for a window's client with its rulers and resolution.
    void SetupClient(int width, int height, bool showRulers, double pixelsPerInchX, double pixelsPerInchY);
    void SetToExtent(const Box32& e);
    // Wholly left of, below, right of or above the view.
    bool Outside(std::int64_t xmin, std::int64_t ymin, std::int64_t xmax, std::int64_t ymax) const {
        return xmax < x0 || ymax < y0 || xmin > x1 || ymin > y1;
    }
    // Height over width of the drawing area, which the view keeps.
    double Aspect() const { return double(drawHeight) / double(drawWidth); }
    // Pixels are kept within what the surface accepts, however far off the point is.
    gdi::Point ToScreen(std::int64_t x, std::int64_t y) const;
    // A client pixel (rulers included) as a world point, kept within int32.
    void ScreenToWorld(int px, int py, std::int32_t& x, std::int32_t& y) const;
    // Outside the client area.
    bool IsOutside(gdi::Point p) const {
        return p.x < 0 || p.x >= clientWidth || p.y < 0 || p.y >= clientHeight;
    }
};

// A view never spans more than this, so that spans and their products stay exact in 64 bits.
inline constexpr std::int64_t kMaxViewSpan = std::int64_t(1) << 40;
// trunc(h / aspect + 0.5) and trunc(w * aspect + 0.5), at least 1 and at most kMaxViewSpan.
std::int64_t WidthForHeight(std::int64_t h, double aspect);
std::int64_t HeightForWidth(std::int64_t w, double aspect);

// The nearest multiple of the step, halves away from zero; nothing for a step below 2.
void SnapPoint(std::int32_t step, std::int32_t& x, std::int32_t& y);
