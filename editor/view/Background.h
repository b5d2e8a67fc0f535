#pragma once
// The mask and wafer background drawn behind a layout: behind the main symbol the outline
// of the mask plate (hatched outside, labelled while its top-left corner is in view) and
// the wafer circle, both centred on the origin; behind any other symbol four dotted lines
// along that symbol's extent. It draws from the background settings ([Mask], the mask-size
// dialog), which the main window keeps.
#include "Backgroundsettings.h"
#include "surface/Surface.h"

#include <cstdint>
#include <string>

class Layout;
class SymbolDescription;
class TLayoutView;

// Wafer diameters in nm: 0 2 inch, 1 3 inch, 2 4 inch, 3 6 inch, any other the 4 inch one.
std::int32_t WaferDiameter(int waferSize);
// Width and height of the mask in nm; false when MaskSize names none.
bool MaskDimensions(const BackgroundSettings& settings, std::int64_t& width, std::int64_t& height);
// "5 inch mask", or "Mask size: 100mm x 50mm" for a custom mask.
std::string MaskLabel(const BackgroundSettings& settings);

// The colour of the outlines: grey on a black background, silver on a white one.
gdi::COLORREF BackgroundColour(bool backgroundBlack);

class TBackground {
public:
    explicit TBackground(const BackgroundSettings& settings, bool backgroundBlack);

    // On the view's screen.
    void Paint(TLayoutView& view, gdi::Surface& surface);
    // On a printer: no hatching, the printer's font for the label.
    void Print(Layout& layout, gdi::Surface& surface);
    // On another surface (the metafile picture): as on the screen.
    void DrawOnCanvas(Layout& layout, gdi::Surface& surface);

    void Draw(Layout& layout, gdi::Surface& surface, bool printing);
    void DrawMask(Layout& layout, gdi::Surface& surface, bool printing);
    void DrawWafer(Layout& layout, gdi::Surface& surface);
    void DrawSymbolFrame(Layout& layout, gdi::Surface& surface, const SymbolDescription* symbol);

private:
    const BackgroundSettings& settings_;
    gdi::COLORREF colour_;
};

// The main window's background settings; none: nothing is drawn behind the layout.
const BackgroundSettings* EditorBackground();
// Stays owned by the caller; nullptr removes it.
void InstallEditorBackground(const BackgroundSettings* settings);
