#pragma once
// Turns a glyph's contours (on-curve points, quadratic and cubic control points) into the
// native outline form of GlyphOutlineFormat.h.
#include <cstdint>
#include <vector>

enum class OutlinePointKind { On, Conic, Cubic };

struct OutlinePoint {
    double x = 0;  // pixels
    double y = 0;
    OutlinePointKind kind = OutlinePointKind::On;
};
using OutlineContour = std::vector<OutlinePoint>;

struct NativeOutline {
    std::vector<std::uint8_t> bytes;
    // Box of every point written, in pixels; meaningless when bytes is empty.
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// A contour of fewer than two points is left out. Cubic pieces become quadratic ones that
// stay within a quarter pixel of the cubic.
NativeOutline BuildNativeOutline(const std::vector<OutlineContour>& contours);
