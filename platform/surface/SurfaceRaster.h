#pragma once
// Pixel geometry shared by raster back ends of the surface: which pixels a cosmetic line,
// an ellipse's outline and its interior cover, and polygons cut down to the visible part.
// Everything is in 64-bit device pixels, limited to a box, so that a shape of any size
// costs only what is visible.
#include <cstdint>
#include <vector>

namespace gdi::raster {

// Inclusive pixel box.
struct Box {
    std::int64_t left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left || bottom < top; }
};

// A horizontal or vertical run of pixels of one line, inclusive ends; `on` is false for
// the gaps of a styled pen.
struct Run {
    std::int64_t x0, y0, x1, y1;
    bool on;
};

// Dash lengths of the cosmetic styled pens, on and off alternately; none for solid pens.
struct DashPattern {
    int lengths[6];
    int count;
    int period;
};
const DashPattern* PatternOf(int penStyle);
bool PatternOn(const DashPattern& pattern, std::int64_t position);

// The pixels of the line from a to b without b itself, limited to the box. `phase` is the
// position in the dash pattern at a and moves on by the line's length in pixels.
void LineRuns(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, const Box& box,
              const DashPattern* pattern, std::int64_t& phase, std::vector<Run>& out);

// One row of an ellipse, inclusive spans (empty when right < left): the outline is the
// part of the outer span left and right of the inner one.
struct EllipseRow {
    std::int64_t y;
    std::int64_t outerLeft, outerRight;      // all pixels of the row
    std::int64_t innerLeft, innerRight;      // the interior, which the brush fills
};

// Rows of the ellipse inscribed in the exclusive box [left, right) x [top, bottom), whose
// outline is `penWidth` pixels thick (0: no outline, the whole shape is interior), for the
// rows of `limit`. A one-pixel outline is the shape's pixels that have a neighbour outside.
void EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 int penWidth, const Box& limit, std::vector<EllipseRow>& out);

struct PointF {
    double x, y;
};

// Cuts a closed polygon to the box, keeping the winding of every point inside it, so that
// both fill modes fill the same pixels there as the whole polygon would.
std::vector<PointF> ClipPolygon(const std::vector<PointF>& points, double left, double top,
                                double right, double bottom);

// Cuts a segment to the box (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(PointF& a, PointF& b, double left, double top, double right, double bottom);

}  // namespace gdi::raster
