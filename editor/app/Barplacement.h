#pragma once
// Where the main window and its four bars stood at the last exit, kept in the per-user
// registry under "Software\Tolvan\Vexlay\3.0". Bars: 1 tool bar, 2 mode bar, 3 layer bar,
// 4 library panel. Dock sites: 1 top, 2 left, 3 right, 4 bottom, 0 floating.
#include <array>
#include <vector>

class UserRegistry;

inline constexpr int BarCount = 4;
inline constexpr int DockSiteCount = 4;

struct BarRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const BarRect&) const = default;
};

struct WindowPlacement {
    bool stored = false;   // false: first start, the design places apply
    int left = 0, top = 0, width = 800, height = 600;
    bool full = false;     // maximised
    // Bar numbers per dock site in band order; a bar in no list floats.
    std::array<std::vector<int>, DockSiteCount> bands;
    std::array<BarRect, BarCount> rects;   // bar 1 at index 0
    bool operator==(const WindowPlacement&) const = default;

    // The dock site of a bar, 0 when it floats.
    int SiteOf(int bar) const;
};

// Reads what is stored. Band entries that name no bar, and a bar listed a second time
// (in the same or another dock site), are ignored.
WindowPlacement ReadPlacement(const UserRegistry& registry);
// normalLeft.. are written only when the window is in its normal state; "full" always.
void WritePlacement(UserRegistry& registry, const WindowPlacement& placement, bool normalState);

// A rectangle (screen pixels) that meets none of the screens is moved onto the first one,
// at its top-left corner plus 30, 30, and made to fit it.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};
ScreenRect BringOnScreen(ScreenRect rect, const std::vector<ScreenRect>& screens);
