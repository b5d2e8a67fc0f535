#pragma once
// Printing a layout window on one page: the print dialog's record, the page's picture size
// and view, and the drawing of rulers and layout on a surface of the page's resolution.
#include "LayoutDrawing.h"
#include "LayoutView.h"

#include <functional>
#include <string>

struct PrintData {
    int area = 0;          // 0 the window's view, 1 the whole layout
    int toFile = 0;
    int collate = 0;
    int copies = 1;
    double widthCm = -1;   // printed width; 0 or below shows as 18.00
    std::string printer;   // "%s connected to %s"
};

// What the dialog's controls show, and what OK reads back.
struct PrintDialogFields {
    std::string width, copies, printer;
    bool entireMask = false;
};
PrintDialogFields FillPrintDialog(PrintData& d);
// Text that holds no number reads as 0.
void StorePrintDialog(const PrintDialogFields& f, PrintData& d);

// Remembered for the run: the area and the width of the last print.
struct PrintChoices {
    int area = 0;
    double widthCm = -1;
};
PrintData StartPrintData(const PrintChoices& c, const std::string& printer);
void RememberPrintData(PrintChoices& c, const PrintData& d);

// The page of a print: a logical picture of 2400 units on its longer side (less when the
// printed width is below the page width), 60 units of margin at the left and top, all of it
// within the page; the picture's own pixels at `scale` device pixels per logical unit.
struct PrintPage {
    int logicalWidth = 0, logicalHeight = 0;   // the picture in logical units
    int rulerUnits = 0;                         // the ruler strip in logical units
    double scale = 1;                           // device pixels per logical unit
    int marginX = 0, marginY = 0;               // device pixels
    int width = 1, height = 1, ruler = 0;       // the picture and its ruler in device pixels
    LayoutView view;                            // for the picture's pixels
};

struct PrintRequest {
    int area = 0;
    double widthCm = 18;
    int pageWidthPx = 1, pageHeightPx = 1;      // the printable area in device pixels
    double pageWidthMm = 210;
    int clientWidth = 1, clientHeight = 1;      // the window's client in screen pixels
    bool rulers = false;
    LayoutView screen;                          // the window's view
    Box32 extent = DefaultLayoutExtent;   // the layout's
};
PrintPage PlanPrintPage(const PrintRequest& r);

// Everything of the layout at once, with the window's layer pens and brushes, never stopped
// by input and without drawn marks. The store must be locked.
void PaintLayoutObjects(gdi::Surface& s, VEXLayout& layout, const LayerRecord* layers, const LayoutView& view,
                        const DrawSettings& settings, const std::function<void(const char*)>& onEmpty = {});

// The printed picture: the rulers when shown, then the layout under the store's lock.
void PrintPicture(gdi::Surface& s, VEXLayout& layout, TLayers& layers, const DrawSettings& settings,
                  const PrintPage& page, bool rulers, const std::function<void(const char*)>& onEmpty = {});
