/*
 * Carries a print job from the dialog to the page. The dialog functions convert between PrintData
 * and text fields and keep the choices for the next job. PlanPrintPage turns the request into
 * pixel sizes, ruler width and a LayoutView, and PrintPicture draws with that plan, so both must
 * be given the same choice about rulers.
 */
#include "PrintLayout.h"

#include "Rulers.h"
#include "common/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLogicalSide = 2400;
constexpr int kMargin = 60;
// Beyond this a width says nothing more about the labels of the rulers.
constexpr double kMaxLabelInches = 1000;

// The longer side gets 2400 units and the other its share: 4000 x 3000 becomes 2400 x 1800.
int LongerSide(std::int64_t w, std::int64_t h, bool widthSide) {
    if (w > h) return widthSide ? kLogicalSide : int(double(h) / double(w) * kLogicalSide);
    return widthSide ? int(double(w) / double(h) * kLogicalSide) : kLogicalSide;
}

}  // namespace

PrintDialogFields FillPrintDialog(PrintData& d) {
    // Written as a negation so that a width that is not a number also gets the default. The data
    // itself is corrected, not just the field.
    if (!(d.widthCm > 0)) d.widthCm = 18.0;
    return {CFormat("%5.2f", d.widthCm), CFormat("%d", d.copies), d.printer, d.area != 0};
}

void StorePrintDialog(const PrintDialogFields& f, PrintData& d) {
    double width = 0;
    if (!ParseLeadingDouble(f.width, width)) width = 0;
    d.widthCm = width;
    d.copies = int(std::clamp<long long>(ParseLeadingInteger(f.copies), INT32_MIN, INT32_MAX));
    d.area = f.entireMask ? 1 : 0;
}

PrintData StartPrintData(const PrintChoices& c, const std::string& printer) {
    PrintData d;
    d.area = c.area;
    d.widthCm = c.widthCm;
    d.copies = 1;
    d.collate = 1;
    d.toFile = 0;
    d.printer = printer;
    return d;
}

// Only area and width carry over; the copies start at 1 again in StartPrintData.
void RememberPrintData(PrintChoices& c, const PrintData& d) {
    c.area = d.area != 0 ? 1 : 0;
    c.widthCm = d.widthCm;
}

PrintPage PlanPrintPage(const PrintRequest& r) {
    PrintPage p;
    const std::int64_t ew = std::int64_t(r.extent.x1) - r.extent.x0;
    const std::int64_t eh = std::int64_t(r.extent.y1) - r.extent.y0;
    // A layout without extent prints like the window's view.
    const bool whole = r.area == 1 && ew > 0 && eh > 0;
    // At least 1, because these sizes are divisors further down.
    const std::int64_t sw = whole ? ew : std::max(r.clientWidth, 1);
    const std::int64_t sh = whole ? eh : std::max(r.clientHeight, 1);
    const int W0 = std::max(LongerSide(sw, sh, true), 1), H0 = std::max(LongerSide(sw, sh, false), 1);
    // The margin is part of what must fit the page, so it never pushes the picture off it.
    p.scale = std::min(double(std::max(r.pageWidthPx, 1)) / (W0 + kMargin),
                       double(std::max(r.pageHeightPx, 1)) / (H0 + kMargin));
    p.marginX = p.marginY = int(kMargin * p.scale);
    double widthCm = r.widthCm > 0 ? r.widthCm : 18.0;
    // The wanted share of the page width, with centimetres turned into millimetres: 10.5 cm on a
    // 210 mm page gives 0.5 and halves both sides. From 1 upward the picture keeps its full size.
    const double f = widthCm * 10 / (r.pageWidthMm > 0 ? r.pageWidthMm : 210.0);
    int W = W0, H = H0;
    if (f < 1) W = std::max(int(W * f), 1), H = std::max(int(H * f), 1);
    p.logicalWidth = W, p.logicalHeight = H;
    // Keeps the ruler in the same proportion to the picture's width as in the window.
    p.rulerUnits = int(double(W) / double(std::max(r.clientWidth, 1)) * LayoutView::kRulerSize);
    p.width = std::max(int(W * p.scale), 1);
    p.height = std::max(int(H * p.scale), 1);
    p.ruler = int(p.rulerUnits * p.scale);

    LayoutView& v = p.view;
    v.clientWidth = v.drawWidth = p.width;
    v.clientHeight = v.drawHeight = p.height;
    if (r.rulers) {
        v.drawWidth = std::max(v.drawWidth - p.ruler, 1);
        v.drawHeight = std::max(v.drawHeight - p.ruler, 1);
    }
    v.widthInches = std::min(widthCm * 0.78125, kMaxLabelInches);
    v.heightInches = double(H) / double(W) * v.widthInches;
    if (whole) {
        v.x0 = r.extent.x0, v.y0 = r.extent.y0, v.w = ew, v.h = eh;
    } else {
        v.x0 = r.screen.x0, v.y0 = r.screen.y0;
        v.w = std::max<std::int64_t>(r.screen.w, 1);
        // The height follows the picture's shape and not the screen view's: w = 8000 at 2400 x
        // 1800 gives 6000.
        v.h = std::max<std::int64_t>(std::int64_t(double(v.w) * H / W + 0.5), 1);
    }
    v.x1 = v.x0 + v.w, v.y1 = v.y0 + v.h;
    v.scaleX = double(v.drawWidth) / double(v.w);
    v.scaleY = double(v.drawHeight) / double(v.h);
    v.fullRedraw = true;
    return p;
}

void PaintLayoutObjects(gdi::Surface& s, VEXLayout& layout, const LayerRecord* layers, const LayoutView& view,
                        const DrawSettings& settings, const std::function<void(const char*)>& onEmpty) {
    LayoutPainter painter(layout, layers, s, view, settings);
    painter.onEmptyLayout = onEmpty;
    painter.Begin(LayoutPainter::Target::Device);
    painter.Run();
    painter.End();
}

void PrintPicture(gdi::Surface& s, VEXLayout& layout, TLayers& layers, const DrawSettings& settings,
                  const PrintPage& page, bool rulers, const std::function<void(const char*)>& onEmpty) {
    // Combines pen and page with a bitwise AND, so overlapping colours darken instead of covering
    // each other.
    s.SetROP2(gdi::R2_MASKPEN);
    s.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    s.SelectBrush(gdi::Brush::Null());
    if (rulers) {
        PaintRulers(s, page.view, page.width, page.height, page.ruler);
        // Moves the origin inside the rulers, painted just before, and clips so that no object
        // runs beyond the drawing area. Both are undone at the end.
        s.SetViewportOrg(page.ruler, page.ruler);
        s.IntersectClipRect(0, 0, page.view.drawWidth, page.view.drawHeight);
    }
    s.SelectFont(LabelFont(std::max(2 * page.ruler / 3, 1)));
    s.SetTextColor(gdi::RGB(255, 0, 0));
    s.SetTextAlign(gdi::TA_BOTTOM);
    layout.LockLayout();
    // The layer pointer comes from Lock and is used only until Unlock; the locks are released in
    // reverse order.
    PaintLayoutObjects(s, layout, layers.Lock(), page.view, settings, onEmpty);
    layers.Unlock();
    layout.UnlockLayout();
    s.ResetClip();
    s.SetViewportOrg(0, 0);
}
