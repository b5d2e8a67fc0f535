#pragma once
// The printed page of a layout window: 12,000 logical units along the page's longer side,
// the picture's origin 900 units in from the top-left corner, the rulers in the 500-unit
// band above and left of it, the picture fitted to the view's proportions. What the window
// shows is drawn on it: the rulers, the mask and wafer background, the current symbol and,
// when the grid is shown, the grid. Drawing never stops early for pending input.
#include "surface/Surface.h"
#include "core/Unitsettings.h"

#include <cstdint>
#include <optional>

class TGrid;
class TLayoutWindow;
struct BackgroundSettings;

inline constexpr int PrintUnits = 12000;          // along the longer side
inline constexpr int PrintOrigin = PrintUnits / 30 + PrintUnits / 24;   // 900
inline constexpr int PrintRulerBand = PrintUnits / 24;                  // 500
inline constexpr int PrintFontHeight = PrintUnits / 80;                 // 150

struct PrintPage {
    std::int64_t pageWidth = 0, pageHeight = 0;   // device pixels
    int windowWidth = 0, windowHeight = 0;        // logical units
    int right = 0, bottom = 0;                    // the picture, logical units
    double pixelsPerUnit = 0;                     // of the isotropic mapping

    // Logical units to device pixels, from the page's top-left corner or as a length.
    std::int64_t Pixels(double units) const;
    std::int64_t OriginPixels() const { return Pixels(PrintOrigin); }
    std::int64_t PictureWidth() const { return Pixels(right); }
    std::int64_t PictureHeight() const { return Pixels(bottom); }
};

// The page of w by h device pixels for a view client of that size; none when either has a
// side of zero or the picture would have no room.
std::optional<PrintPage> ComputePrintPage(std::int64_t pageWidth, std::int64_t pageHeight,
                                          int viewClientWidth, int viewClientHeight);

// Draws the page's rows top .. top + surface height - 1 on a surface whose pixel (0, 0) is
// the page's pixel (0, top), on white. The layout's scale is set for the page; the window's
// view recomputes its own at its next paint.
void DrawPrintPage(TLayoutWindow& window, const PrintPage& page, gdi::Surface& surface, std::int64_t top,
                   const EditorSettings& settings, TGrid& grid, const BackgroundSettings* background);
