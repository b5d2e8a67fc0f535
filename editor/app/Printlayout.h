#pragma once
// Printing a layout window through Qt Print Support. Qt's print and PDF engines know no
// raster operations, and the layers combine their colours through them, so the page is drawn
// on images at the printer's resolution, a band of rows at a time, and the images printed.
#include "core/Unitsettings.h"

class QPrinter;
class TGrid;
class TLayoutWindow;
struct BackgroundSettings;

// The rows of one band are limited so that a band's image stays near 64 MB.
inline constexpr long long PrintBandPixels = 16 * 1024 * 1024;

enum class PrintResult {
    Printed,
    NoRoom,          // a page or a view with a side of zero, or no room below the rulers
    PrinterFailed,   // the printer (or the PDF file) could not begin the document
};

// Prints the window's page with the job title "Vexlay layout" on white paper: the layers are
// drawn as on a white background whatever the views use.
PrintResult PrintLayoutWindow(TLayoutWindow& window, QPrinter& printer, EditorSettings& settings, TGrid& grid,
                              const BackgroundSettings* background);
