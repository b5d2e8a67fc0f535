#pragma once
// The native glyph outline that the text conversion walks, byte for byte:
//
//   contour header, 16 bytes:  uint32 size of the contour in bytes, header included
//                              uint32 type, always kContourType (24)
//                              FIXED x, FIXED y of the start point
//   curve record, 4 + 8n bytes: uint16 type (kCurveLine or kCurveQSpline)
//                              uint16 n, the number of points
//                              n times FIXED x, FIXED y
//
// Contours follow one another; a contour's records follow its header. FIXED is a signed
// 16.16 fixed-point number (its integer part is the upper 16 bits). All fields are little
// endian. Coordinates are in pixels of the font's em size, y upward from the baseline.
// A line record's points are joined by straight lines from the current point. A quadratic
// record of n points holds n - 1 control points and ends on the curve: between two
// consecutive control points the curve passes through their midpoint. The last point of
// a contour joins its start point with a straight line. Cubic outlines are delivered as
// quadratic records.
#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kContourType = 24;
inline constexpr std::uint16_t kCurveLine = 1;
inline constexpr std::uint16_t kCurveQSpline = 2;
inline constexpr std::size_t kContourHeaderSize = 16;
inline constexpr std::size_t kCurveHeaderSize = 4;
inline constexpr std::size_t kFixedPointSize = 8;

// What GetGlyphOutline returns when there is no outline to give.
inline constexpr std::uint32_t kGlyphError = 0xFFFFFFFFu;

// 2 by 2 transform applied to the outline, each entry 16.16: x' = eM11 x + eM21 y,
// y' = eM12 x + eM22 y.
struct MAT2 {
    std::int32_t eM11 = 1 << 16;
    std::int32_t eM12 = 0;
    std::int32_t eM21 = 0;
    std::int32_t eM22 = 1 << 16;
};

struct GlyphPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Black box (pixels, rounded outward), its upper left corner relative to the pen
// position on the baseline, and the advance of the pen.
struct GLYPHMETRICS {
    std::uint32_t gmBlackBoxX = 0;
    std::uint32_t gmBlackBoxY = 0;
    GlyphPoint gmptGlyphOrigin;
    std::int32_t gmCellIncX = 0;
    std::int32_t gmCellIncY = 0;
};

// Font metrics in pixels of the font's size.
struct TEXTMETRIC {
    std::int32_t tmHeight = 0;
    std::int32_t tmAscent = 0;
    std::int32_t tmDescent = 0;
};

inline std::uint16_t GlyphUInt16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
inline std::uint32_t GlyphUInt32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline std::int32_t GlyphFixed(const std::uint8_t* p) { return static_cast<std::int32_t>(GlyphUInt32(p)); }
// Integer part of a 16.16 value (arithmetic shift: -0.5 gives -1).
inline std::int32_t FixedIntegerPart(std::int32_t v) { return v >> 16; }
