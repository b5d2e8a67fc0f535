/*
 * Keeps the drawing state and leaves the drawing itself to subclasses. Each value setter swaps the
 * new value in and hands back the old one; modes outside the accepted set return 0 and change
 * nothing. The clip is held in device pixels and can only shrink until ResetClip removes it.
 */
#include "Surface.h"

#include <algorithm>
#include <utility>

namespace gdi {

bool IsSupportedRop2(int rop2) {
    return rop2 == R2_COPYPEN || rop2 == R2_NOT || rop2 == R2_XORPEN || rop2 == R2_MERGEPEN ||
           rop2 == R2_MASKPEN;
}

Pen Surface::SelectPen(const Pen& pen) { return std::exchange(state_.pen, pen); }
Brush Surface::SelectBrush(const Brush& brush) { return std::exchange(state_.brush, brush); }
Font Surface::SelectFont(const Font& font) { return std::exchange(state_.font, font); }

int Surface::SetROP2(int rop2) {
    // GDI's mix modes start at 1, so 0 cannot be confused with a previous mode.
    if (!IsSupportedRop2(rop2)) return 0;
    return std::exchange(state_.rop2, rop2);
}

int Surface::SetBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(state_.bkMode, mode);
}

COLORREF Surface::SetBkColor(COLORREF color) { return std::exchange(state_.bkColor, color); }
COLORREF Surface::SetTextColor(COLORREF color) { return std::exchange(state_.textColor, color); }
unsigned Surface::SetTextAlign(unsigned align) { return std::exchange(state_.textAlign, align); }

int Surface::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(state_.polyFillMode, mode);
}

Point Surface::SetViewportOrg(int x, int y) { return std::exchange(state_.viewportOrg, Point{x, y}); }

void Surface::IntersectClipRect(int left, int top, int right, int bottom) {
    // Converted to device pixels now, in 64 bits, so that a later origin does not move it.
    auto device = [](long long v, int org) {
        // Clamps instead of wrapping: 2147483647 with origin 10 stays 2147483647.
        return int(std::clamp(v + org, -2147483647LL - 1, 2147483647LL));
    };
    // Corners may come in either order; 20 and 5 become 5 to 20.
    Rect r{device(std::min(left, right), state_.viewportOrg.x),
           device(std::min(top, bottom), state_.viewportOrg.y),
           device(std::max(left, right), state_.viewportOrg.x),
           device(std::max(top, bottom), state_.viewportOrg.y)};
    if (state_.clip) {
        r.left = std::max(r.left, state_.clip->left);
        r.top = std::max(r.top, state_.clip->top);
        r.right = std::min(r.right, state_.clip->right);
        r.bottom = std::min(r.bottom, state_.clip->bottom);
    }
    // Disjoint rectangles leave right below left: 0..10 cut with 20..30 gives 20..10, which
    // collapses to 20..20. The clip stays set but empty, because no clip would mean the whole
    // surface.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    state_.clip = r;
}

void Surface::ResetClip() { state_.clip.reset(); }

Point Surface::MoveTo(int x, int y) { return std::exchange(state_.position, Point{x, y}); }

}  // namespace gdi
