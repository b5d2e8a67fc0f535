#pragma once
// Values of the GDI-shaped drawing surface: colours, points, rectangles, pens, brushes,
// fonts and the mode constants, with the numbers GDI gave them so that a metafile back end
// can write them as they stand.
#include <compare>
#include <cstdint>
#include <string>

namespace gdi {

// 0x00BBGGRR, as a COLORREF.
using COLORREF = std::uint32_t;
// What a pixel read gives where there is no pixel.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16;
}
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFF; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as in GDI.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Raster operations of pens and brushes (SetROP2).
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPEN = 15;

// Block transfers (BitBlt).
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;

// Background mode: what the gaps of styled pens, of hatches and the box of a text get.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Polygon fill mode.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Text alignment: one horizontal and one vertical flag.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;
inline constexpr unsigned TA_HORIZONTAL_MASK = 6;
inline constexpr unsigned TA_VERTICAL_MASK = 24;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

// Brush styles and hatches.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int BS_HATCHED = 2;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Font weights.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

// A width of 0 or 1 is the one-pixel cosmetic pen; a wider pen is always solid, as GDI
// makes it. PS_INSIDEFRAME keeps a wide outline inside the box of a rectangle or ellipse.
struct Pen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);

    static Pen Solid(COLORREF c, int width = 1) { return {PS_SOLID, width, c}; }
    static Pen Styled(int style, COLORREF c) { return {style, 1, c}; }
    static Pen Null() { return {PS_NULL, 1, RGB(0, 0, 0)}; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A hatch is the hatch pattern in the brush colour, aligned to the device's origin.
struct Brush {
    int style = BS_SOLID;
    int hatch = HS_HORIZONTAL;
    COLORREF color = RGB(255, 255, 255);

    static Brush Solid(COLORREF c) { return {BS_SOLID, HS_HORIZONTAL, c}; }
    static Brush Hatched(int hatch, COLORREF c) { return {BS_HATCHED, hatch, c}; }
    static Brush Null() { return {BS_NULL, HS_HORIZONTAL, RGB(0, 0, 0)}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

// Height as in a LOGFONT: negative is the character height in pixels, positive the cell
// height (ascent plus descent), 0 a default size. Escapement in tenths of a degree,
// counter-clockwise on the screen.
struct Font {
    std::string face;
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    int escapement = 0;
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace gdi
