/*
 * Turns the chosen spacing into the steps a view draws and snaps with, and paints the dots.
 * ComputeSteps derives the three steps from the zoom, DrawDots calls it before each drawing, and
 * the snapping methods then use whatever steps were computed last. Increase and Decrease change
 * the spacing itself.
 */
#include "Grid.h"

#include "profile/IniFile.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitnumbertext.h"
#include "Unitlayoutview.h"
#include "core/Unitmainform.h"

#include <algorithm>
#include <limits>

namespace {
constexpr std::int64_t StepLimit = 4000000000LL * 16;   // beyond any window: loops end there

// The first column and row may lie a whole step outside the window, far off the screen when
// zoomed in on a coarse grid: they stay off it, with room for the printed squares.
int DotPixel(double v) { return int(std::clamp(RoundHalfAway(v), -16777216.0, 16777216.0)); }
}

// Division truncates towards zero, so the half step is added with the sign of the value: -1500 at
// step 1000 becomes -2000 / 1000 = -2 and gives -2000.
std::int32_t SnapToStep(std::int32_t v, std::int64_t g) {
    if (g <= 1) return v;
    const std::int64_t half = g >> 1;
    const std::int64_t w = v >= 0 ? (std::int64_t(v) + half) / g : (std::int64_t(v) - half) / g;
    return std::int32_t(std::clamp<std::int64_t>(w * g, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

TGrid::TGrid(std::string iniPath) : iniPath_(std::move(iniPath)) {
    if (iniPath_.empty()) return;
    IniFile ini(iniPath_);
    if (ini.Load()) LoadSettings(ini);
}

TGrid::~TGrid() {
    if (iniPath_.empty()) return;
    IniFile ini(iniPath_);
    // The file is read again before saving, so the grid keys are set in its present contents; if
    // it cannot be loaded, nothing is written.
    if (!ini.Load()) return;
    SaveSettings(ini);
    ini.Save();
}

void TGrid::LoadSettings(const IniFile& ini) {
    std::int64_t nm = 0;
    if (MicronTextToUnits(ini.ReadString("Grid", "Size", "1000"), nm))
        Spacing = std::int32_t(std::clamp<std::int64_t>(nm, GridSpacingMin, GridSpacingMax));
    Snap = ini.ReadInteger("Grid", "Snap", 1) != 0;
}

void TGrid::SaveSettings(IniFile& ini) const {
    // Decrease can go below 1 µm, but the file holds whole micrometres: 200 nm is written as 0 and
    // loads as GridSpacingMin.
    ini.WriteInteger("Grid", "Size", RoundHalfAwaySaturated(Spacing * 0.001));
    ini.WriteInteger("Grid", "Snap", Snap ? 1 : 0);
}

void TGrid::ComputeSteps(double p, double sx, double sy) {
    // Also catches a scale that is not a number; the earlier steps then stay in force.
    if (!(p > 0)) return;
    UnitStep = 1;
    while (double(UnitStep) * p < 0.1 && UnitStep < StepLimit) UnitStep *= 10;
    std::int64_t s = std::max<std::int64_t>(1, Spacing);
    std::int64_t f = 2;
    // The factors 2 and 5 alternate until a step covers at least 2 pixels. With p = 0.0003 and a
    // spacing of 1000 the step goes 2000, 10000 (3 pixels); DrawStep then doubles to 40000 (12
    // pixels), and UnitStep is 1000.
    while (double(s) * p < 2 && s < StepLimit) {
        s *= f;
        f = f == 2 ? 5 : 2;
    }
    SnapStep = s;
    std::int64_t d = s;
    while (double(d) * p < 10 && d < StepLimit) d *= 2;
    DrawStep = d;
    PixelStepX = sx * double(d);
    PixelStepY = sy * double(d);
}

void TGrid::ComputeSteps(const TLayoutView& view) {
    const Layout& l = view.layout();
    if (view.ClientWidth() < 2 || l.viewWidth == 0) return;
    ComputeSteps(double(view.ClientWidth() - 1) / double(l.viewWidth), l.scaleX, l.scaleY);
}

void TGrid::DrawDots(const TLayoutView& view, gdi::Surface& s, bool print) {
    if (view.ClientWidth() < 2 || view.ClientHeight() < 2) return;
    ComputeSteps(view);
    const Layout& l = view.layout();
    const std::int64_t d = DrawStep;
    if (d <= 0) return;
    const gdi::COLORREF colour = VexMainForm().Settings.BackgroundBlack ? gdi::RGB(255, 255, 0)
                                                                        : gdi::RGB(0, 0, 255);
    // Columns and rows are multiples of the step, so the dots stay put in the layout while the
    // view scrolls. Truncation puts the first one at or before a positive edge, but inside the
    // window for a negative one: -1500 at step 1000 starts at -1000.
    const std::int64_t c0 = (std::int64_t(l.viewX0) / d) * d;
    const std::int64_t r0 = (std::int64_t(l.viewY0) / d) * d;
    const gdi::Brush brush = gdi::Brush::Solid(colour);
    double hx = double(c0 - l.viewX0) * l.scaleX;
    for (std::int64_t x = c0; x <= l.viewX1; x += d, hx += PixelStepX) {
        // Layout y grows upwards and pixel y downwards, so rows are measured from the top edge and
        // hy falls as y rises.
        double hy = double(l.viewY1 - r0) * l.scaleY;
        const int px = DotPixel(hx);
        for (std::int64_t y = r0; y <= l.viewY1; y += d, hy -= PixelStepY) {
            const int py = DotPixel(hy);
            if (print) s.FillRect({px - 1, py - 1, px + 1, py + 1}, brush);
            else s.SetPixel(px, py, colour);
        }
    }
}

void TGrid::Draw(const TLayoutView& view, gdi::Surface& s) { DrawDots(view, s, false); }
void TGrid::Print(const TLayoutView& view, gdi::Surface& s) { DrawDots(view, s, true); }

void TGrid::SnapPoint(std::int32_t x, std::int32_t y, std::int32_t& sx, std::int32_t& sy) const {
    SnapValue(x, sx);
    SnapValue(y, sy);
}

// The inputs are passed by value, so using the same variables as outputs is harmless.
void TGrid::SnapPointInPlace(std::int32_t& x, std::int32_t& y) const { SnapPoint(x, y, x, y); }

void TGrid::SnapValue(std::int32_t v, std::int32_t& out) const {
    // With the switch off, points still round to UnitStep, a power of ten that is at least a tenth
    // of a pixel.
    out = SnapToStep(v, Snap ? SnapStep : UnitStep);
}

std::string TGrid::StatusText() const {
    std::string text = "grid: " + CFormat("%.15g", Spacing * 0.001);
    const double snap = double(SnapStep) * 0.001;
    if (snap != Spacing * 0.001) text += " (" + CFormat("%.15g", snap) + ")";
    return text;
}

// Steps down through 1, 2, 5 times powers of ten: from 5000, v ends at 1000 and 2 * v is the
// largest candidate below, giving 2000. At 1 nm v becomes 0 and the spacing stays.
void TGrid::Decrease() {
    std::int64_t v = 1;
    while (v < Spacing) v *= 10;
    v /= 10;
    if (v <= 0) return;
    std::int64_t next = v;
    if (5 * v < Spacing) next = 5 * v;
    else if (2 * v < Spacing) next = 2 * v;
    Spacing = std::int32_t(next);
    SnapStep = next;
}

// The mirror of Decrease: from 2000, v is 10000, v / 5 is not larger than the spacing, and v / 2
// gives 5000.
void TGrid::Increase() {
    if (Spacing > 99999999) return;
    std::int64_t v = 1;
    while (v <= Spacing) v *= 10;
    std::int64_t next = v;
    if (v / 5 > Spacing) next = v / 5;
    else if (v / 2 > Spacing) next = v / 2;
    Spacing = std::int32_t(next);
    SnapStep = next;
}

namespace {
TGrid* gGrid = nullptr;
}

TGrid& EditorGrid() {
    // Has no settings path, so it neither reads nor writes a file.
    static TGrid standIn;
    return gGrid ? *gGrid : standIn;
}

void InstallEditorGrid(TGrid* grid) { gGrid = grid; }
