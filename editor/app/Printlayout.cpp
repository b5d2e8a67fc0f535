/*
 * Prints a layout window by drawing the page band by band into white images and painting each at
 * its place on the printer. The page is computed first, so a page without room returns before a
 * print job begins. The background setting is changed only while the bands are drawn.
 */
#include "Printlayout.h"

#include "Printpage.h"
#include "qt/QImageSurface.h"
#include "view/Unitlayoutwindow.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {
// Paper is white: the layers and the grid are drawn as for a white view while printing.
class WhitePaper {
public:
    explicit WhitePaper(EditorSettings& settings) : settings_(settings), black_(settings.BackgroundBlack) {
        settings_.BackgroundBlack = false;
    }
    // Restores the setting on every way out of the scope.
    ~WhitePaper() { settings_.BackgroundBlack = black_; }
    WhitePaper(const WhitePaper&) = delete;
    WhitePaper& operator=(const WhitePaper&) = delete;

private:
    EditorSettings& settings_;
    bool black_;
};
}  // namespace

PrintResult PrintLayoutWindow(TLayoutWindow& window, QPrinter& printer, EditorSettings& settings, TGrid& grid,
                              const BackgroundSettings* background) {
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    const std::int64_t w = paper.width(), h = paper.height();
    const std::optional<PrintPage> page =
        ComputePrintPage(w, h, window.view().ClientWidth(), window.view().ClientHeight());
    if (!page) return PrintResult::NoRoom;
    printer.setDocName("Vexlay layout");
    QPainter painter;
    if (!painter.begin(&printer)) return PrintResult::PrinterFailed;
    WhitePaper white(settings);
    // ComputePrintPage has refused a zero width or height, so the division and the clamp hold. A
    // width of 4800 pixels gives bands of 3495 rows.
    const std::int64_t rows = std::clamp<std::int64_t>(PrintBandPixels / w, 1, h);
    for (std::int64_t top = 0; top < h; top += rows) {
        const int height = int(std::min(rows, h - top));
        gdi::QImageSurface band(int(w), height, gdi::RGB(255, 255, 255));
        DrawPrintPage(window, *page, band, top, settings, grid, background);
        painter.drawImage(QPoint(0, int(top)), band.Image());
    }
    painter.end();
    // The screen's scale was the page's meanwhile.
    window.InvalidateView();
    return PrintResult::Printed;
}
