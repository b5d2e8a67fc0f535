/*
 * Draws what lies behind a layout's objects: the mask and the wafer for the main symbol, a dotted
 * frame around the extent for another symbol. Paint, Print and DrawOnCanvas all lead to Draw,
 * which picks the parts; printing leaves out the hatching and the choice of font. Positions are
 * kept as 64-bit nanometres and limited to the window or tested against it before they become
 * pixels. Each part restores the surface's drawing state when it ends, so the parts do not depend
 * on one another.
 */
#include "Background.h"

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "Unitlayoutview.h"
#include "core/Unitmainform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Nanometres: 2, 3 and 6 inches for sizes 0, 1 and 3. Size 2 and unknown values give 4 inches, so
// there is a diameter for any stored setting.
std::int32_t WaferDiameter(int waferSize) {
    switch (waferSize) {
    case 0: return 50800000;
    case 1: return 76200000;
    case 3: return 152400000;
    default: return 101600000;
    }
}

// Size 0 takes the typed width and height; 1 to 5 are squares of 3 to 7 inches, in nanometres. For
// another size it returns false and leaves w and h as they were, and no mask is drawn.
bool MaskDimensions(const BackgroundSettings& s, std::int64_t& w, std::int64_t& h) {
    static constexpr std::int32_t sides[] = {76200000, 101600000, 127000000, 152400000, 177800000};
    if (s.MaskSize == 0) {
        w = s.HSize, h = s.VSize;
        return true;
    }
    if (s.MaskSize < 1 || s.MaskSize > 5) return false;
    w = h = sides[s.MaskSize - 1];
    return true;
}

std::string MaskLabel(const BackgroundSettings& s) {
    static constexpr const char* presets[] = {"3 inch mask", "4 inch mask", "5 inch mask", "6 inch mask",
                                              "7 inch mask"};
    if (s.MaskSize >= 1 && s.MaskSize <= 5) return presets[s.MaskSize - 1];
    // Nanometres divided by 1000000 are millimetres, shown without decimals: 152400000 gives
    // 152mm.
    return CFormat("Mask size: %.0fmm x %.0fmm", s.HSize / 1000000.0, s.VSize / 1000000.0);
}

gdi::COLORREF BackgroundColour(bool black) { return black ? gdi::RGB(128, 128, 128) : gdi::RGB(192, 192, 192); }

namespace {

// The layout's mapping in 64 bits: the window enlarged by 10 nm may pass the int32 range.
struct Mapping {
    const Layout& l;
    int X(std::int64_t x) const { return int(RoundHalfAwaySaturated(double(x - l.viewX0) * l.scaleX)); }
    // Pixels count downwards while layout y counts upwards, so the window's top edge, viewY1,
    // becomes pixel 0.
    int Y(std::int64_t y) const { return int(RoundHalfAwaySaturated(double(l.viewY1 - y) * l.scaleY)); }
};

// The window enlarged by 10 nm on every side.
struct Window {
    std::int64_t x0, y0, x1, y1;
    explicit Window(const Layout& l) : x0(l.viewX0), y0(l.viewY0), x1(l.viewX1), y1(l.viewY1) {}
    Window Enlarged() const {
        Window e = *this;
        e.x0 -= 10, e.y0 -= 10, e.x1 += 10, e.y1 += 10;
        return e;
    }
};

// Puts back the pen, brush, raster operation, background mode, text colour, alignment and
// font the background changed.
struct SavedState {
    gdi::Surface& s;
    gdi::SurfaceState saved;
    explicit SavedState(gdi::Surface& surface) : s(surface), saved(surface.State()) {}
    // Sets back only what differs from the saved copy. The raster operation is restored by Draw,
    // around the parts.
    ~SavedState() {
        const gdi::SurfaceState& now = s.State();
        if (!(now.pen == saved.pen)) s.SelectPen(saved.pen);
        if (!(now.brush == saved.brush)) s.SelectBrush(saved.brush);
        if (now.bkMode != saved.bkMode) s.SetBkMode(saved.bkMode);
        if (now.textColor != saved.textColor) s.SetTextColor(saved.textColor);
        if (now.textAlign != saved.textAlign) s.SetTextAlign(saved.textAlign);
        if (!(now.font == saved.font)) s.SelectFont(saved.font);
    }
};

}  // namespace

TBackground::TBackground(const BackgroundSettings& settings, bool backgroundBlack)
    : settings_(settings), colour_(BackgroundColour(backgroundBlack)) {}

void TBackground::Paint(TLayoutView& view, gdi::Surface& s) { Draw(view.layout(), s, false); }
void TBackground::Print(Layout& layout, gdi::Surface& s) { Draw(layout, s, true); }
void TBackground::DrawOnCanvas(Layout& layout, gdi::Surface& s) { Draw(layout, s, false); }

void TBackground::Draw(Layout& layout, gdi::Surface& s, bool printing) {
    // Lines must replace the pixels below them, whatever mode the surface was left in.
    const int oldRop = s.SetROP2(gdi::R2_COPYPEN);
    SymbolDescription* current = layout.CurrentSymbol();
    if (current && current == layout.MainSymbol()) {
        if (settings_.ShowMask) DrawMask(layout, s, printing);
        if (settings_.ShowWafer) DrawWafer(layout, s);
    } else {
        DrawSymbolFrame(layout, s, current);
    }
    // SetROP2 returns 0 when it fails, and then there is no earlier mode to put back.
    if (oldRop != 0) s.SetROP2(oldRop);
}

void TBackground::DrawMask(Layout& layout, gdi::Surface& s, bool printing) {
    std::int64_t w = 0, h = 0;
    // Skips sizes without dimensions and masks of 1000 nm or less on a side.
    if (!MaskDimensions(settings_, w, h) || w < 1001 || h < 1001) return;
    const std::int64_t mx0 = -(w / 2), my0 = -(h / 2), mx1 = w / 2, my1 = h / 2;
    const Window win(layout);
    // A window wholly inside the mask shows neither outline nor outside, so there is nothing to
    // draw.
    if (win.x0 >= mx0 && win.x1 <= mx1 && win.y0 >= my0 && win.y1 <= my1) return;
    // The label stands at the upper left corner, so it is drawn only if the window reaches past
    // both the left and the top edge.
    const bool label = win.x0 < mx0 && my1 < win.y1;

    const Window e = win.Enlarged();
    const Mapping map{layout};
    // A mask edge outside the window is moved to the enlarged window's edge, just out of sight,
    // which keeps its pixel small at high magnification. The added 1 makes right and bottom
    // exclusive, as FillRect expects.
    const int left = map.X(std::clamp(mx0, e.x0, e.x1)), right = map.X(std::clamp(mx1, e.x0, e.x1)) + 1;
    const int top = map.Y(std::clamp(my1, e.y0, e.y1)), bottom = map.Y(std::clamp(my0, e.y0, e.y1)) + 1;
    const int eLeft = map.X(e.x0), eRight = map.X(e.x1), eTop = map.Y(e.y1), eBottom = map.Y(e.y0);

    SavedState keep(s);
    s.SetTextColor(colour_);
    s.SetBkMode(gdi::TRANSPARENT);
    if (!printing) {
        const gdi::Brush hatch = gdi::Brush::Hatched(gdi::HS_DIAGCROSS, colour_);
        // Left and right strips take the full height, bottom and top the full width, so they
        // overlap in the corners.
        s.FillRect({eLeft, eTop, left, eBottom}, hatch);
        s.FillRect({right, eTop, eRight, eBottom}, hatch);
        s.FillRect({eLeft, bottom, eRight, eBottom}, hatch);
        s.FillRect({eLeft, eTop, eRight, top}, hatch);
    }
    s.SelectPen(gdi::Pen::Solid(colour_));
    // Polyline does not close a figure, so the first corner is repeated as the fifth point.
    const gdi::Point outline[5] = {{left - 1, bottom}, {right, bottom}, {right, top - 1}, {left - 1, top - 1},
                                   {left - 1, bottom}};
    s.Polyline(outline);
    if (label) {
        if (!printing) s.SelectFont(gdi::Font{"MS Sans Serif", 12, gdi::FW_NORMAL, false, 0});
        s.SetTextAlign(gdi::TA_LEFT | gdi::TA_BOTTOM);
        // Two pixels into the outline, the text's bottom 14 pixels below its top edge.
        s.TextOut(left - 1 + 2, top - 1 + 14, MaskLabel(settings_));
    }
}

void TBackground::DrawWafer(Layout& layout, gdi::Surface& s) {
    const double r = WaferDiameter(settings_.WaferSize) / 2;
    const Window win(layout);
    const Mapping map{layout};
    SavedState keep(s);
    s.SelectPen(gdi::Pen::Solid(colour_));
    bool previousInside = false;
    // One point per degree, 0 and 360 both included, so that the last line closes the circle.
    for (int i = 0; i <= 360; ++i) {
        std::int64_t x = std::int64_t(r), y = 0;
        if (i > 0) {
            const double a = i * std::numbers::pi / 180;
            x = RoundHalfAwaySaturated(r * std::cos(a));
            y = RoundHalfAwaySaturated(r * std::sin(a));
        }
        // Only points strictly inside the window are joined: the outline breaks at its edges.
        const bool inside = win.x0 < x && x < win.x1 && win.y0 < y && y < win.y1;
        // Points are mapped only once known to be inside the window, so their pixels stay small.
        // The first one after a gap just moves the pen.
        if (inside && previousInside) s.LineTo(map.X(x), map.Y(y));
        else if (inside) s.MoveTo(map.X(x), map.Y(y));
        previousInside = inside;
    }
}

void TBackground::DrawSymbolFrame(Layout& layout, gdi::Surface& s, const SymbolDescription* symbol) {
    if (!symbol) return;
    std::int64_t xmin = symbol->XMin(), xmax = symbol->XMax(), ymin = symbol->YMin(), ymax = symbol->YMax();
    const Window win(layout);
    if (win.x0 >= xmin && win.x1 <= xmax && win.y0 >= ymin && win.y1 <= ymax) return;
    // Edges far outside come just beyond the window, so that their pixels stay small.
    const Window e = win.Enlarged();
    // A tenth of the enlarged window: if that is 100000 nm wide, a left edge far outside is put
    // 10000 nm beyond its left side.
    const std::int64_t dx = (e.x1 - e.x0) / 10, dy = (e.y1 - e.y0) / 10;
    if (xmin < e.x0) xmin = e.x0 - dx;
    if (xmax > e.x1) xmax = e.x1 + dx;
    if (ymin < e.y0) ymin = e.y0 - dy;
    if (ymax > e.y1) ymax = e.y1 + dy;
    const Mapping map{layout};
    const int eLeft = map.X(e.x0), eRight = map.X(e.x1), eTop = map.Y(e.y1), eBottom = map.Y(e.y0);
    SavedState keep(s);
    s.SelectPen(gdi::Pen::Styled(gdi::PS_DOT, colour_));
    s.SetBkMode(gdi::TRANSPARENT);
    // The lines cross the whole window rather than ending at the frame's corners.
    for (const std::int64_t x : {xmin, xmax}) {
        const gdi::Point line[2] = {{map.X(x), eTop}, {map.X(x), eBottom}};
        s.Polyline(line);
    }
    for (const std::int64_t y : {ymin, ymax}) {
        const gdi::Point line[2] = {{eLeft, map.Y(y)}, {eRight, map.Y(y)}};
        s.Polyline(line);
    }
}

namespace {
// Not owned, and null until something is installed. The installed settings must live until others,
// or null, replace them.
const BackgroundSettings* gBackground = nullptr;
}

const BackgroundSettings* EditorBackground() { return gBackground; }
void InstallEditorBackground(const BackgroundSettings* settings) { gBackground = settings; }
