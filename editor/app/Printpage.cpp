#include "Printpage.h"

#include "view/Background.h"
#include "view/Grid.h"
#include "view/Layoutdrawing.h"
#include "common/Rounding.h"
#include "view/Unitlayoutwindow.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
// The origin's 900 units and a margin of L/30 on the far side.
constexpr int PrintReduction = PrintOrigin + PrintUnits / 30;   // 1,300
constexpr int RulerBaseLine = -(PrintRulerBand / 3);               // -166
constexpr int RulerTickLength = PrintRulerBand - PrintRulerBand / 3;   // 334
}  // namespace

std::int64_t PrintPage::Pixels(double units) const { return RoundHalfAwaySaturated(units * pixelsPerUnit); }

std::optional<PrintPage> ComputePrintPage(std::int64_t w, std::int64_t h, int viewClientWidth,
                                          int viewClientHeight) {
    // A page or a view with a side of zero has no proportions to keep.
    if (w <= 0 || h <= 0 || viewClientWidth <= 0 || viewClientHeight <= 0) return std::nullopt;
    PrintPage p;
    p.pageWidth = w, p.pageHeight = h;
    const double a = double(w) / double(h);
    if (a > 1) {
        p.windowWidth = PrintUnits;
        p.windowHeight = int(RoundHalfAwaySaturated(PrintUnits / a));
    } else {
        p.windowWidth = int(RoundHalfAwaySaturated(a * PrintUnits));
        p.windowHeight = PrintUnits;
    }
    p.right = p.windowWidth - PrintReduction;
    p.bottom = p.windowHeight - PrintReduction;
    if (p.right < 2 || p.bottom < 2) return std::nullopt;
    const double c = double(p.right) / p.bottom;
    const double v = double(viewClientWidth) / viewClientHeight;
    if (c > v) p.right = int(RoundHalfAwaySaturated(p.bottom * v));
    else p.bottom = int(RoundHalfAwaySaturated(p.bottom * c / v));
    if (p.right < 2 || p.bottom < 2) return std::nullopt;
    // Isotropic: one scale for both directions, the window fitting the page.
    p.pixelsPerUnit = std::min(double(w) / p.windowWidth, double(h) / p.windowHeight);
    if (p.PictureWidth() < 2 || p.PictureHeight() < 2) return std::nullopt;
    return p;
}

void DrawPrintPage(TLayoutWindow& window, const PrintPage& page, gdi::Surface& s, std::int64_t top,
                   const EditorSettings& settings, TGrid& grid, const BackgroundSettings* background) {
    TLayoutView& view = window.view();
    Layout& l = window.layout();
    // The window and the rulers' ranges as the screen shows them, even before its first paint.
    if (!view.FitToClient()) return;
    const int origin = SaturateToInt32(page.OriginPixels());
    const int pictureWidth = SaturateToInt32(page.PictureWidth());
    const int pictureHeight = SaturateToInt32(page.PictureHeight());
    s.SetROP2(gdi::R2_COPYPEN);
    s.SetViewportOrg(origin, SaturateToInt32(origin - top));

    // Ticks and labels stand in the band outside the picture.
    const int baseLine = SaturateToInt32(page.Pixels(RulerBaseLine));
    const int tick = SaturateToInt32(page.Pixels(RulerTickLength));
    const int font = std::max(1, SaturateToInt32(page.Pixels(PrintFontHeight)));
    const gdi::Pen oldPen = s.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    const gdi::COLORREF oldText = s.SetTextColor(gdi::RGB(0, 0, 0));
    const int oldMode = s.SetBkMode(gdi::TRANSPARENT);
    // The printed labels are in the printer's sans-serif face, not the screen rulers' own.
    for (TRuler* ruler : {&window.HRulerPanel(), &window.VRulerPanel()}) {
        const std::string face = std::exchange(ruler->fontFace, "MS Sans Serif");
        const bool horizontal = ruler->Horizontal();
        ruler->DrawRuler(s, horizontal ? pictureWidth : pictureHeight, baseLine, tick, font,
                         horizontal ? view.ClientWidth() : view.ClientHeight());
        ruler->fontFace = face;
    }
    s.SetBkMode(oldMode);
    s.SetTextColor(oldText);
    s.SelectPen(oldPen);

    s.IntersectClipRect(0, 0, pictureWidth, pictureHeight);
    // The visible region of the view, scaled to the picture.
    l.scaleX = l.scaleY = double(pictureWidth - 1) / double(std::max<std::uint32_t>(1, l.viewWidth));
    l.twoPixelSize = RoundHalfAwaySaturated32(2 / l.scaleX);
    l.onePixelSize = l.twoPixelSize / 2;
    if (background) TBackground(*background, settings.BackgroundBlack).Print(l, s);
    if (l.CurrentSymbol()) PaintLayout(l, s, PaintEntry::Canvas, settings);
    if (settings.ShowGrid) grid.Print(view, s);
    s.ResetClip();
    s.SetViewportOrg(0, 0);
}
