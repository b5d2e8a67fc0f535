/*
 * Turns a WindowPlacement into integer values in the per-user registry and back, and separately
 * brings a rectangle back onto a visible screen. ReadPlacement clamps or drops stored numbers that
 * do not fit before they reach an array index; WritePlacement writes the same keys in the same
 * numbering. Both take their key names from the tables below through Sub, so renaming an entry
 * loses what earlier runs stored under it.
 */
#include "Barplacement.h"

#include "profile/UserRegistry.h"

#include <algorithm>
#include <string>

namespace {
const std::string kKey = "Software\\Tolvan\\Vexlay\\3.0";
// The position is the meaning: index 0 is dock site 1, and in kBarKeys index 0 is bar 1.
// Reordering either table would swap stored places.
const char* const kSiteKeys[DockSiteCount] = {"TopCoolBar", "LeftCoolBar", "RightCoolBar", "BottomCoolBar"};
const char* const kBarKeys[BarCount] = {"ToolBar", "ModeBar", "LayerBar", "TreeView"};

std::string Sub(const char* name) { return kKey + "\\" + name; }

int ReadInt(const UserRegistry& r, const std::string& key, const char* name, int fallback) {
    const auto v = r.ReadInteger(key, name);
    if (!v) return fallback;
    // The bounds keep later sums such as left + width far from int overflow: a stored 5000000000
    // becomes 1000000.
    return int(std::clamp<long long>(*v, -1000000, 1000000));
}
}  // namespace

int WindowPlacement::SiteOf(int bar) const {
    for (int s = 0; s < DockSiteCount; ++s)
        if (std::find(bands[std::size_t(s)].begin(), bands[std::size_t(s)].end(), bar) != bands[std::size_t(s)].end())
            return s + 1;
    return 0;
}

WindowPlacement ReadPlacement(const UserRegistry& r) {
    WindowPlacement p;
    if (!r.KeyExists(Sub("MainWindow")) && !r.KeyExists(Sub("ToolBar")) && !r.KeyExists(Sub("TopCoolBar")))
        return p;
    p.stored = true;
    const std::string main = Sub("MainWindow");
    p.left = ReadInt(r, main, "left", 0);
    p.top = ReadInt(r, main, "top", 0);
    p.width = std::max(ReadInt(r, main, "width", 800), 1);
    p.height = std::max(ReadInt(r, main, "height", 600), 1);
    p.full = ReadInt(r, main, "full", 0) != 0;
    std::array<bool, BarCount> placed{};
    BarRect last;
    for (int s = 0; s < DockSiteCount; ++s) {
        const std::string key = Sub(kSiteKeys[s]);
        const int bands = std::clamp(ReadInt(r, key, "bands", 0), 0, BarCount);
        for (int b = 0; b < bands; ++b) {
            const int bar = ReadInt(r, key, ("b" + std::to_string(b)).c_str(), 0);
            // The range test must come before the index into placed. The first mention of a bar
            // wins: with bar 2 in both the top and left lists, it stays at the top.
            if (bar < 1 || bar > BarCount || placed[std::size_t(bar - 1)]) continue;
            placed[std::size_t(bar - 1)] = true;
            p.bands[std::size_t(s)].push_back(bar);
        }
    }
    for (int bar = 0; bar < BarCount; ++bar) {
        // A missing value keeps the value read last.
        const std::string key = Sub(kBarKeys[bar]);
        last.left = ReadInt(r, key, "left", last.left);
        last.top = ReadInt(r, key, "top", last.top);
        last.right = ReadInt(r, key, "right", last.right);
        last.bottom = ReadInt(r, key, "bottom", last.bottom);
        p.rects[std::size_t(bar)] = last;
    }
    return p;
}

void WritePlacement(UserRegistry& r, const WindowPlacement& p, bool normalState) {
    const std::string main = Sub("MainWindow");
    if (normalState) {
        r.WriteInteger(main, "left", p.left);
        r.WriteInteger(main, "top", p.top);
        r.WriteInteger(main, "width", p.width);
        r.WriteInteger(main, "height", p.height);
    }
    r.WriteInteger(main, "full", p.full ? 1 : 0);
    for (int s = 0; s < DockSiteCount; ++s) {
        const std::string key = Sub(kSiteKeys[s]);
        const auto& bands = p.bands[std::size_t(s)];
        for (std::size_t b = 0; b < bands.size(); ++b) r.WriteInteger(key, "b" + std::to_string(b), bands[b]);
        // The count ends the list for ReadPlacement. After shrinking from three bars to one, the
        // old b1 and b2 stay in the registry but are not read.
        r.WriteInteger(key, "bands", static_cast<long long>(bands.size()));
    }
    for (int bar = 0; bar < BarCount; ++bar) {
        const std::string key = Sub(kBarKeys[bar]);
        const BarRect& rect = p.rects[std::size_t(bar)];
        r.WriteInteger(key, "left", rect.left);
        r.WriteInteger(key, "top", rect.top);
        r.WriteInteger(key, "right", rect.right);
        r.WriteInteger(key, "bottom", rect.bottom);
        // Derived from the band lists; ReadPlacement rebuilds the sites from those lists and does
        // not read this value.
        r.WriteInteger(key, "docksite", p.SiteOf(bar + 1));
    }
}

ScreenRect BringOnScreen(ScreenRect rect, const std::vector<ScreenRect>& screens) {
    if (screens.empty()) return rect;
    for (const ScreenRect& s : screens) {
        const bool meets = rect.x < s.x + s.width && s.x < rect.x + rect.width && rect.y < s.y + s.height &&
                           s.y < rect.y + rect.height;
        // A sliver of a few pixels on a screen cannot be grabbed: count it as off.
        const int ix = std::min(rect.x + rect.width, s.x + s.width) - std::max(rect.x, s.x);
        const int iy = std::min(rect.y + rect.height, s.y + s.height) - std::max(rect.y, s.y);
        if (meets && ix >= 30 && iy >= 30) return rect;
    }
    const ScreenRect& s = screens.front();
    ScreenRect out;
    // On a screen 1920 wide the limit is 1890, so a window placed 30 in ends at the right edge.
    // The inner max keeps the upper bound at 1 or more, as std::clamp requires on a tiny screen.
    out.width = std::clamp(rect.width, 1, std::max(1, s.width - 30));
    out.height = std::clamp(rect.height, 1, std::max(1, s.height - 30));
    out.x = s.x + 30;
    out.y = s.y + 30;
    return out;
}
