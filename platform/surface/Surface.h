#pragma once
// The GDI-shaped drawing surface through which layouts, grids, rulers and marks are drawn,
// so that the screen, the printer, the clipboard and metafiles share one drawing code.
//
// Coordinates are device pixels after the viewport origin, y downward. As in GDI:
// - Rectangle and Ellipse cover the box without its right column and bottom row; with the
//   null pen the filled area is one pixel smaller again in width and height.
// - LineTo and Polyline do not draw the last point, so a closed path meets itself once.
// - Polygon outlines its vertices, the last joined to the first; the fill stays inside.
// - Pens and brushes act through the raster operation (SetROP2); text, SetPixel, FillRect
//   and BitBlt do not.
// - Gaps of styled pens and of hatches are left alone in TRANSPARENT mode and take the
//   background colour (through the raster operation) in OPAQUE mode.
#include "SurfaceTypes.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace gdi {

struct SurfaceState {
    Pen pen;
    Brush brush = Brush::Solid(RGB(255, 255, 255));
    Font font;
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    unsigned textAlign = TA_LEFT | TA_TOP;
    int polyFillMode = ALTERNATE;
    Point viewportOrg;
    Point position;               // the current position of MoveTo and LineTo
    std::optional<Rect> clip;     // device pixels; none: the whole surface
    friend bool operator==(const SurfaceState&, const SurfaceState&) = default;
};

bool IsSupportedRop2(int rop2);

class Surface {
public:
    virtual ~Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    const SurfaceState& State() const { return state_; }

    // Each setter returns the previous value, so that a caller can put it back.
    virtual Pen SelectPen(const Pen& pen);
    virtual Brush SelectBrush(const Brush& brush);
    virtual Font SelectFont(const Font& font);
    // An operation outside the five supported ones is refused: 0, nothing changes.
    virtual int SetROP2(int rop2);
    virtual int SetBkMode(int mode);
    virtual COLORREF SetBkColor(COLORREF color);
    virtual COLORREF SetTextColor(COLORREF color);
    virtual unsigned SetTextAlign(unsigned align);
    virtual int SetPolyFillMode(int mode);
    // Moves the logical origin to this device pixel; later coordinates are relative to it.
    virtual Point SetViewportOrg(int x, int y);
    // Narrows the clip to the rectangle (logical coordinates, converted now); an empty
    // intersection draws nothing. ResetClip draws on the whole surface again.
    virtual void IntersectClipRect(int left, int top, int right, int bottom);
    virtual void ResetClip();

    virtual Point MoveTo(int x, int y);
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(std::span<const Point> points) = 0;
    virtual void Polygon(std::span<const Point> points) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Counter-clockwise on the screen from the ray through the start point to the ray
    // through the end point; the whole outline when both rays are the same.
    virtual void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                     int yEnd) = 0;
    // Fills with the given brush (not the selected one), copying whatever the raster
    // operation.
    virtual void FillRect(const Rect& rect, const Brush& brush) = 0;
    virtual void SetPixel(int x, int y, COLORREF color) = 0;
    // Text in the program's 8-bit character set, in the selected font, text colour and
    // alignment, turned by the font's escapement about the reference point.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // Width of the text and height of the font's cell.
    virtual Size GetTextExtent(std::string_view text) = 0;

    // An off-screen surface of the same kind, filled black.
    virtual std::unique_ptr<Surface> CreateCompatible(int width, int height) = 0;
    // Copies (SRCCOPY) or XORs (SRCINVERT) a block of a surface made by CreateCompatible
    // of this kind (or of this surface itself); false for another kind or another
    // operation.
    virtual bool BitBlt(int x, int y, int width, int height, Surface& source, int xSource,
                        int ySource, std::uint32_t rop) = 0;
    // The colour of a device pixel; CLR_INVALID outside the surface or on a surface that
    // keeps no pixels.
    virtual COLORREF GetPixel(int x, int y) const {
        (void)x, (void)y;
        return CLR_INVALID;
    }

protected:
    Surface() = default;
    SurfaceState state_;
};

}  // namespace gdi
