#pragma once
// Zooming and scrolling of a layout window's view, as plain arithmetic on the view: zoom
// to a rectangle, in by two and out one step over a stack of earlier views, zoom all, and
// the child window's scroll bars over the fixed range of +-1 m.
#include "LayoutView.h"

#include <array>
#include <cstdint>

struct ZoomStackEntry {
    std::int64_t x0 = 0, y0 = 0, w = 0;
};

// Earlier views, newest on top; a full stack keeps its oldest views and drops new ones.
struct ZoomStack {
    static constexpr int kDepth = 40;
    std::array<ZoomStackEntry, kDepth> entries{};
    int top = -1;

    bool Empty() const { return top < 0; }
    void Clear() { top = -1; }
    void Push(const LayoutView& view);
    // False when empty.
    bool Pop(LayoutView& view);
};

// The warning a zoom ends with.
enum class ZoomLimit { None, Maximum, Minimum };
inline constexpr const char* kMaximumZoomText = "You reached the maximum zoom level.";
inline constexpr const char* kMinimumZoomText = "You reached the minimum zoom level.";

// The narrowest view a rectangle zooms to, and the half size below which zoom in stops.
inline constexpr std::int64_t kMinZoomWidth = 10;
// A view this wide or high is the widest zoom out goes on from; it then shows the fixed
// view of kWidestView across, centred on the origin.
inline constexpr std::int64_t kMinZoomOutLimit = 100000000;
inline constexpr std::int64_t kWidestView = 200000000;

// Two world corners in any order; the lower-left corner becomes the window's.
ZoomLimit ZoomViewToRect(LayoutView& view, ZoomStack& stack, std::int64_t x1, std::int64_t y1,
                         std::int64_t x2, std::int64_t y2);
// The same centre at half the size; false (nothing done) below half sizes of 10.
bool ZoomViewInByTwo(LayoutView& view, ZoomStack& stack);
ZoomLimit ZoomViewOut(LayoutView& view, ZoomStack& stack);
// The whole extent, widened to the window's aspect; the stack emptied.
void ZoomViewAll(LayoutView& view, ZoomStack& stack, const Box32& extent);

// The child window's scroll bars: positions 0..1000 over world -1e8..1e8.
inline constexpr std::int64_t kScrollLow = -100000000, kScrollHigh = 100000000;
inline constexpr int kScrollPositions = 1000;
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Top, Bottom, ThumbPosition, ThumbTrack, EndScroll };

struct ScrollPositions {
    int horizontal = 0, vertical = 0;
};
// Where the bars stand for the view (the vertical one counts from the top).
ScrollPositions ScrollBarPositions(const LayoutView& view);
// Scrolls the view by a bar's code (left and right are up and down of the horizontal bar);
// returns the bar's new position, or -1 when the code changes nothing.
int ScrollView(LayoutView& view, bool vertical, ScrollCode code, int position = 0);
