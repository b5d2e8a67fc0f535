/*
 * Paints a layout's records on a surface, clipped to the view, and computes and draws the grid
 * dots. LayoutPainter is used as Begin, then Run until it no longer returns Yielded, then End. Run
 * keeps its place in an explicit stack of frames, one per open group or symbol, so that it can
 * stop between two records and resume later. Simple shapes are drawn at once, while a reference
 * may push a frame for its members. The shape methods share the point, clip and pixel buffers, and
 * their result tells Run whether to set the record's drawn bit.
 */
#include "LayoutDrawing.h"

#include "common/Box.h"
#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Coordinates computed from transforms stay well inside what doubles hold exactly.
constexpr double kCoordLimit = 4503599627370496.0;   // 2^52

// NaN becomes 0 and huge values are clamped before the cast, because converting a double that does
// not fit into std::int64_t is undefined behaviour.
std::int64_t Trunc(double v) {
    if (!(v == v)) return 0;
    return std::int64_t(std::clamp(std::trunc(v), -kCoordLimit, kCoordLimit));
}

std::int64_t Round(double v) {
    if (!(v == v)) return 0;
    return std::int64_t(std::clamp(RoundHalfAway(v), -kCoordLimit, kCoordLimit));
}

double Clamp1(double v) { return std::clamp(v, -1.0, 1.0); }

const gdi::Pen kBlackPen = gdi::Pen::Solid(gdi::RGB(0, 0, 0));

// One pass: a point on the boundary is inside; the crossing is computed from the edge's start.
template <class Inside, class Cross>
int ClipPass(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, Inside inside, Cross cross) {
    // Walks the closed outline edge by edge, the last point joining the first, and emits each
    // inside point followed by the crossing if the edge changes sides. The input must not be the
    // vector that is written, since that is cleared first. A result of 0 means nothing is left.
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const WorldPoint& p = in[i];
        const WorldPoint& q = in[i + 1 == n ? 0 : i + 1];
        const bool pin = inside(p), qin = inside(q);
        if (pin) out.push_back(p);
        if (pin != qin) out.push_back(cross(p, q));
    }
    return int(out.size());
}

WorldPoint CrossVertical(const WorldPoint& p, const WorldPoint& q, std::int64_t a) {
    // The divisor cannot be zero: a crossing is asked for only when p and q lie on different sides
    // of the line, so their x differ. From (0,0) to (10,20) with a = 5, t is 0.5 and the crossing
    // is (5,10).
    const double t = double(a - p.x) / double(q.x - p.x);
    return {a, p.y + Round(double(q.y - p.y) * t)};
}

WorldPoint CrossHorizontal(const WorldPoint& p, const WorldPoint& q, std::int64_t a) {
    const double t = double(a - p.y) / double(q.y - p.y);
    return {p.x + Round(double(q.x - p.x) * t), a};
}

Box64 BoxOf(std::span<const WorldPoint> pts) {
    Box64 b;
    for (const WorldPoint& p : pts) b.Add(p.x, p.y);
    return b;
}

WorldPoint Apply(const TransformMatrix& t, std::int64_t x, std::int64_t y) {
    // a and b are the images of the x axis, c and d those of the y axis. The results are cut
    // toward zero, so 2.9 gives 2 and -2.9 gives -2.
    return {Trunc(t.a * double(x) + t.c * double(y) + t.tx), Trunc(t.b * double(x) + t.d * double(y) + t.ty)};
}

double Distance(const WorldPoint& a, const WorldPoint& b) {
    return std::hypot(double(b.x - a.x), double(b.y - a.y));
}

// The box of a rectangle record, long or compact.
Box64 RectangleCorners(const std::uint32_t* rec) {
    if (RecordLength(rec[0]) >= 5) return Box64::Spanning(Int(rec[1]), Int(rec[2]), Int(rec[3]), Int(rec[4]));
    // In the compact form one word holds both sizes, width in the low 16 bits and height in the
    // high 16, measured from the corner in words 1 and 2. With 0x00050003 at corner (10,20) the
    // box runs to (13,25).
    const std::int64_t x = Int(rec[1]), y = Int(rec[2]);
    return {x, y, x + std::int64_t(rec[3] & 0xFFFFu), y + std::int64_t(rec[3] >> 16)};
}

// The four corners of a box record, each truncated toward zero.
void BoxCorners(const std::uint32_t* rec, WorldPoint out[4]) {
    // Below six words the sizes share word 3, length high and width low, and the direction moves
    // up from word 5 to word 4.
    const bool compact = RecordLength(rec[0]) < 6;
    const double length = compact ? double(rec[3] >> 16) : double(rec[4]);
    const double width = compact ? double(rec[3] & 0xFFFFu) : double(rec[3]);
    const std::uint32_t dir = compact ? rec[4] : rec[5];
    const int dx = DirectionDx(dir), dy = DirectionDy(dir);
    // A box turned by half a turn is the same box.
    const double theta = dy != 0 ? std::atan2(double(dy), double(dx)) : 0.0;
    // (m, g) is half the length along the direction and (-h, l) half the width across it. Length
    // 10 and width 4 along x around the origin give m = 5 and l = 2, hence (-5,2), (-5,-2),
    // (5,-2), (5,2), in order around the box.
    const double m = length / 2 * std::cos(theta), g = length / 2 * std::sin(theta);
    const double h = width / 2 * std::sin(theta), l = width / 2 * std::cos(theta);
    const double cx = Int(rec[1]), cy = Int(rec[2]);
    out[0] = {Trunc(cx - m - h), Trunc(cy - g + l)};
    out[1] = {Trunc(cx - m + h), Trunc(cy - g - l)};
    out[2] = {Trunc(cx + m + h), Trunc(cy + g - l)};
    out[3] = {Trunc(cx + m - h), Trunc(cy + g + l)};
}

// A length of zero would keep the walk on the same record for ever, and one past the end would
// read beyond the block.
bool SaneRecord(const std::uint32_t* rec, const std::uint32_t* end) {
    const std::uint32_t len = RecordLength(rec[0]);
    return len != 0 && rec + len <= end;
}

// Least length a record of the type needs before its words are read.
std::uint32_t MinimumLength(std::uint32_t type) {
    // These lengths cover the fixed words that the draw methods index without looking, such as
    // word 5 of a wire or word 6 of an embedded group. Forms with more words are told apart by the
    // methods themselves.
    switch (type) {
    case Rectangle: return 4;
    case Box: return 5;
    case Polygon: case ShortPolygon: return 5;
    case Wire: case ShortWire: return 6;
    case Circle: return 4;
    case Ring: return 5;
    case GroupRef: return 6;
    case SymbolRef: return 18;
    case EmbeddedGroup: return 7;
    default: return 1;
    }
}

}  // namespace

// The four clips each keep one side of a line, the line included: left keeps x >= a, top y <= a,
// right x <= a and bottom y >= a. World y grows upwards, so top is the larger y.
int ClipPolygonLeft(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, std::int64_t a) {
    return ClipPass(in, out, [a](const WorldPoint& p) { return p.x >= a; },
                    [a](const WorldPoint& p, const WorldPoint& q) { return CrossVertical(p, q, a); });
}
int ClipPolygonTop(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, std::int64_t a) {
    return ClipPass(in, out, [a](const WorldPoint& p) { return p.y <= a; },
                    [a](const WorldPoint& p, const WorldPoint& q) { return CrossHorizontal(p, q, a); });
}
int ClipPolygonRight(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, std::int64_t a) {
    return ClipPass(in, out, [a](const WorldPoint& p) { return p.x <= a; },
                    [a](const WorldPoint& p, const WorldPoint& q) { return CrossVertical(p, q, a); });
}
int ClipPolygonBottom(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, std::int64_t a) {
    return ClipPass(in, out, [a](const WorldPoint& p) { return p.y >= a; },
                    [a](const WorldPoint& p, const WorldPoint& q) { return CrossHorizontal(p, q, a); });
}

void TransformPoints(std::span<WorldPoint> points, const TransformMatrix& t) {
    for (WorldPoint& p : points) p = Apply(t, p.x, p.y);
}

gdi::Pen BorderPen() { return gdi::Pen::Styled(gdi::PS_DASHDOTDOT, gdi::RGB(255, 0, 0)); }

gdi::Font LabelFont(int height) { return {"MS Sans Serif", height, gdi::FW_NORMAL, false, 0}; }

// A layer without drawing objects gets a black pen here and an empty brush in LayerGdiBrush. A
// style outside 0 to 4 falls back to solid.
gdi::Pen LayerGdiPen(const LayerRecord& r) {
    if (!r.hasDrawingObjects) return kBlackPen;
    const int style = r.pen.style >= 0 && r.pen.style <= 4 ? r.pen.style : gdi::PS_SOLID;
    return {style, r.pen.width, gdi::COLORREF(r.pen.colour) & 0xFFFFFFu};
}

gdi::Brush LayerGdiBrush(const LayerRecord& r) {
    if (!r.hasDrawingObjects) return gdi::Brush::Null();
    const gdi::COLORREF c = gdi::COLORREF(r.brush.colour) & 0xFFFFFFu;
    if (r.brush.hatch >= 0 && r.brush.hatch <= 5) return gdi::Brush::Hatched(r.brush.hatch, c);
    return gdi::Brush::Solid(c);
}

// ---- grid ----

void ComputeGridSteps(LayoutView& v, long gridSize) {
    // A grid size below 1 (from a hand-edited settings file) would never reach 2 pixels.
    std::int64_t snap = std::max<long>(gridSize, 1);
    // Beyond this the whole coordinate range holds at most one dot.
    constexpr std::int64_t kStepLimit = std::int64_t(1) << 40;
    // The snap step grows by 2 and 5 in turn until it spans 2 pixels, then the dot step doubles
    // from there until it spans 10. With grid size 1 and scaleX 0.125 the snap step goes 1, 2, 10,
    // 20 (2.5 pixels) and the dot step 20, 40, 80 (10 pixels). The limit also ends the loops when
    // the scale is zero.
    bool twice = true;
    while (double(snap) * v.scaleX < 2 && snap < kStepLimit) {
        snap *= twice ? 2 : 5;
        twice = !twice;
    }
    std::int64_t dot = snap;
    while (double(dot) * v.scaleX < 10 && dot < kStepLimit) dot *= 2;
    v.snapStep = snap;
    v.dotStep = dot;
    v.dotPixelsX = double(dot) * v.scaleX;
    v.dotPixelsY = double(dot) * v.scaleY;
    v.gridDirty = false;
}

void DrawGridDots(gdi::Surface& s, const LayoutView& v, gdi::COLORREF colour) {
    const int oldRop = s.SetROP2(gdi::R2_COPYPEN);
    const std::int64_t step = std::max<std::int64_t>(v.dotStep, 1);
    // Integer division cuts toward zero, so the dots stay on multiples of the step: with step 10,
    // x0 = 25 starts at 20, left of the view, and x0 = -25 at -20, the first multiple inside it.
    const std::int64_t gx0 = v.x0 / step * step, gy0 = v.y0 / step * step;
    // The first column and row may lie a whole step outside the view: far off the screen
    // when zoomed in on a coarse grid, where they must stay.
    const auto pixel = [](double p) { return int(std::clamp(RoundHalfAway(p), -16777216.0, 16777216.0)); };
    double px = double(gx0 - v.x0) * v.scaleX;
    for (std::int64_t gx = gx0; gx <= v.x1; gx += step, px += v.dotPixelsX) {
        // Screen y runs downwards from the top, so the lowest world row lands on drawHeight - 1
        // and py shrinks as gy grows.
        double py = double(v.drawHeight - 1) - double(gy0 - v.y0) * v.scaleY;
        for (std::int64_t gy = gy0; gy <= v.y1; gy += step, py -= v.dotPixelsY)
            s.SetPixel(pixel(px), pixel(py), colour);
    }
    s.SetROP2(oldRop);
}

// ---- painter ----

LayoutPainter::LayoutPainter(VEXLayout& layout, const LayerRecord* layers, gdi::Surface& surface,
                             const LayoutView& view, const DrawSettings& settings)
    : layout_(layout), layers_(layers), s_(surface), view_(view), settings_(settings) {
    // The far edges are derived again from origin and size, since the culling and clipping below
    // depend on x1 and y1 agreeing with w and h.
    view_.x1 = view_.x0 + view_.w;
    view_.y1 = view_.y0 + view_.h;
}

// Fills the shared buffer and returns a reference to it, so the points last only until the next
// call. DrawWirePoints may still read them while it draws circles and polygons, because those use
// other buffers.
std::vector<WorldPoint>& LayoutPainter::Points(const ElementRecord* rec, int n) {
    points_.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        std::int32_t x, y;
        RecordPoint(rec, k, x, y);
        points_[std::size_t(k)] = {x, y};
    }
    return points_;
}

void LayoutPainter::BorderOn() {
    s_.SelectPen(BorderPen());
    s_.SelectBrush(gdi::Brush::Null());
}

// Only the pen is set back; the empty brush stays selected. That is why DrawMember forgets the
// frame's layer before a reference: the next member on a layer then selects its own pen and brush
// again.
void LayoutPainter::BorderOff() { s_.SelectPen(kBlackPen); }

void LayoutPainter::Diagonals(gdi::Point a, gdi::Point b, gdi::Point c, gdi::Point d) {
    s_.MoveTo(a.x, a.y);
    s_.LineTo(b.x, b.y);
    s_.MoveTo(c.x, c.y);
    s_.LineTo(d.x, d.y);
}

// Clips to the view widened by one unit on each side, so that the edges made by clipping lie just
// outside it. The two clip buffers take turns as source and target, and after four passes the
// result is in clipB_. False means that nothing of the outline is left.
bool LayoutPainter::DrawClippedPolygon(std::span<const WorldPoint> points) {
    if (points.empty()) return false;
    auto [xmin, ymin, xmax, ymax] = BoxOf(points);
    const std::int64_t left = view_.x0 - 1, right = view_.x1 + 1, bottom = view_.y0 - 1, top = view_.y1 + 1;
    // Wholly beyond one boundary: every pass would leave nothing.
    if (xmax < left || xmin > right || ymax < bottom || ymin > top) return false;
    std::span<const WorldPoint> cur = points;
    // An outline within the widened view skips the passes and is converted straight from the
    // caller's points.
    if (xmin < left || ymax > top || xmax > right || ymin < bottom) {
        if (!ClipPolygonLeft(cur, clipA_, left)) return false;
        if (!ClipPolygonTop(clipA_, clipB_, top)) return false;
        if (!ClipPolygonRight(clipB_, clipA_, right)) return false;
        if (!ClipPolygonBottom(clipA_, clipB_, bottom)) return false;
        cur = clipB_;
    }
    pixels_.clear();
    for (const WorldPoint& p : cur) {
        const gdi::Point q = view_.ToScreen(p.x, p.y);
        // Repeats of the same pixel add nothing to the outline or the fill.
        if (!pixels_.empty() && pixels_.back() == q) continue;
        pixels_.push_back(q);
    }
    s_.Polygon(pixels_);
    return true;
}

bool LayoutPainter::DrawRectangle(const ElementRecord* rec) {
    auto [xmin, ymin, xmax, ymax] = RectangleCorners(rec);
    if (view_.Outside(xmin, ymin, xmax, ymax)) return false;
    // The corners are cut to the view before conversion, so a huge rectangle does not produce
    // pixel coordinates far outside the screen.
    const gdi::Point a = view_.ToScreen(std::max(xmin, view_.x0), std::min(ymax, view_.y1));
    const gdi::Point b = view_.ToScreen(std::min(xmax, view_.x1), std::max(ymin, view_.y0));
    // As in GDI, Rectangle and Ellipse leave out the right and bottom edge of the given box, hence
    // the + 1.
    s_.Rectangle(a.x, a.y, b.x + 1, b.y + 1);
    return true;
}

bool LayoutPainter::DrawRectangleTransformed(const ElementRecord* rec, const TransformMatrix& t) {
    auto [xmin, ymin, xmax, ymax] = RectangleCorners(rec);
    WorldPoint p[5] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}, {xmin, ymin}};
    TransformPoints(p, t);
    // A turned rectangle need not be parallel to the axes any more, so the box of its corners
    // serves for culling only and the shape is drawn as a polygon.
    const Box64 turned = BoxOf(p);
    xmin = turned.x0, ymin = turned.y0, xmax = turned.x1, ymax = turned.y1;
    if (view_.Outside(xmin, ymin, xmax, ymax)) return false;
    return DrawClippedPolygon(p);
}

bool LayoutPainter::DrawBox(const ElementRecord* rec) {
    WorldPoint p[5];
    BoxCorners(rec, p);
    p[4] = p[0];
    // No separate test against the view is needed, as DrawClippedPolygon rejects an outline that
    // lies wholly beyond one edge.
    return DrawClippedPolygon(p);
}

bool LayoutPainter::DrawBoxTransformed(const ElementRecord* rec, const TransformMatrix& t) {
    WorldPoint p[5];
    BoxCorners(rec, p);
    p[4] = p[0];
    TransformPoints(p, t);
    auto [xmin, ymin, xmax, ymax] = BoxOf(p);
    if (view_.Outside(xmin, ymin, xmax, ymax)) return false;
    return DrawClippedPolygon(p);
}

bool LayoutPainter::DrawPolygon(const ElementRecord* rec) {
    const int n = RecordPointCount(rec);
    if (n < 2) return false;
    // The stored box is tested before the points are decoded, which makes elements off the screen
    // cheap. The transformed variant has no such box and must turn all points first.
    if (view_.Outside(Int(rec[1]), Int(rec[2]), Int(rec[3]), Int(rec[4]))) return false;
    std::vector<WorldPoint>& p = Points(rec, n);
    // The outline is closed only when the record does not repeat its first point already.
    if (p.back() != p.front()) p.push_back(p.front());
    return DrawClippedPolygon(p);
}

bool LayoutPainter::DrawPolygonTransformed(const ElementRecord* rec, const TransformMatrix& t) {
    const int n = RecordPointCount(rec);
    if (n < 2) return false;
    std::vector<WorldPoint>& p = Points(rec, n);
    if (p.back() != p.front()) p.push_back(p.front());
    TransformPoints(p, t);
    auto [xmin, ymin, xmax, ymax] = BoxOf(p);
    if (view_.Outside(xmin, ymin, xmax, ymax)) return false;
    return DrawClippedPolygon(p);
}

// Draws a centre line with half width hw. When the half widths in pixels add up to less than
// thinBelow, a plain polyline is enough; otherwise each segment becomes a circle at its start and
// a four-sided body, and a last circle closes the end. The circles round the ends and fill the
// gaps at bends.
bool LayoutPainter::DrawWirePoints(std::vector<WorldPoint>& pts, std::int64_t hw, int thinBelow) {
    const std::int64_t hx = Round(double(hw) * view_.scaleX), hy = Round(double(hw) * view_.scaleY);
    if (hx + hy < thinBelow) {
        pixels_.clear();
        for (const WorldPoint& p : pts) pixels_.push_back(view_.ToScreen(p.x, p.y));
        s_.Polyline(pixels_);
        return true;
    }
    const std::vector<WorldPoint>& line = pts;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const WorldPoint a = line[i], b = line[i + 1];
        const double dx = double(b.x - a.x), dy = double(b.y - a.y);
        const double len = std::hypot(dx, dy);
        // Repeated points have no direction, and the division by len below would fail for them.
        if (len == 0) continue;
        DrawCircleAt(a.x, a.y, hw);
        // (-ex, ey) is the half width at right angles to the segment. From (0,0) to (100,0) with
        // hw = 10, ex is 0 and ey is 10, so the body spans y from -10 to 10.
        const std::int64_t ex = Trunc(dy * double(hw) / len), ey = Trunc(dx * double(hw) / len);
        const WorldPoint body[5] = {{a.x - ex, a.y + ey}, {a.x + ex, a.y - ey}, {b.x + ex, b.y - ey},
                                    {b.x - ex, b.y + ey}, {a.x - ex, a.y + ey}};
        DrawClippedPolygon(body);
    }
    DrawCircleAt(line.back().x, line.back().y, hw);
    return true;
}

bool LayoutPainter::DrawWire(const ElementRecord* rec) {
    const int n = RecordPointCount(rec);
    if (n < 2) return false;
    const std::int64_t hw = Int(rec[5]);
    // The record's box holds the centre line only, so it is grown by the half width before
    // culling.
    if (view_.Outside(Int(rec[1]) - hw, Int(rec[2]) - hw, Int(rec[3]) + hw, Int(rec[4]) + hw)) return false;
    std::vector<WorldPoint>& p = Points(rec, n);
    return DrawWirePoints(p, hw, 2);
}

bool LayoutPainter::DrawWireTransformed(const ElementRecord* rec, const TransformMatrix& t) {
    const int n = RecordPointCount(rec);
    if (n < 2) return false;
    // A length is carried through the matrix as the distance between two transformed points, so
    // the shift cancels out and only the scale remains. With a scale of 2, a half width of 10
    // becomes 20. Circles and rings get their radii in the same way.
    const std::int64_t hw = Round(Distance(Apply(t, Int(rec[5]), 0), Apply(t, 0, 0)));
    std::vector<WorldPoint>& p = Points(rec, n);
    TransformPoints(p, t);
    auto [xmin, ymin, xmax, ymax] = BoxOf(p);
    if (view_.Outside(xmin, ymin, xmax, ymax)) return false;
    return DrawWirePoints(p, hw, 3);
}

bool LayoutPainter::DrawCircle(const ElementRecord* rec) { return DrawCircleAt(Int(rec[1]), Int(rec[2]), Int(rec[3])); }

bool LayoutPainter::DrawCircleTransformed(const ElementRecord* rec, const TransformMatrix& t) {
    const std::int64_t r = Int(rec[3]);
    if (r <= 0) return false;
    const WorldPoint c = Apply(t, Int(rec[1]), Int(rec[2]));
    const WorldPoint e = Apply(t, std::int64_t(Int(rec[1])) + r, Int(rec[2]));
    return DrawCircleAt(c.x, c.y, Round(Distance(c, e)));
}

bool LayoutPainter::DrawDisc(std::int64_t cx, std::int64_t cy, std::int64_t r) { return DrawCircleAt(cx, cy, r); }

// A circle wholly inside the view is drawn as an ellipse. One that crosses the edge is replaced by
// the part that can show: the view corners inside it, followed by an arc of 81 points, clipped
// once more as a polygon. This keeps the curve exact at high zoom, where the whole circle would be
// far larger than the screen.
bool LayoutPainter::DrawCircleAt(std::int64_t cx, std::int64_t cy, std::int64_t r) {
    if (r <= 0) return false;
    const LayoutView& v = view_;
    if (v.Outside(cx - r, cy - r, cx + r, cy + r)) return false;
    const auto ellipse = [&] {
        const gdi::Point a = v.ToScreen(cx - r, cy + r), b = v.ToScreen(cx + r, cy - r);
        s_.Ellipse(a.x, a.y, b.x + 1, b.y + 1);
        return true;
    };
    if (cx - r >= v.x0 && cy - r >= v.y0 && cx + r <= v.x1 && cy + r <= v.y1) return ellipse();
    const double R = double(r);
    const auto inside = [&](std::int64_t x, std::int64_t y) {
        return RoundHalfAway(std::hypot(double(x - cx), double(y - cy))) < R;
    };
    // One bit per view corner inside the circle: 1 lower left, 2 lower right, 4 upper left, 8
    // upper right. A circle holding both lower corners gives 3.
    const int corners = (inside(v.x0, v.y0) ? 1 : 0) | (inside(v.x1, v.y0) ? 2 : 0) |
                        (inside(v.x0, v.y1) ? 4 : 0) | (inside(v.x1, v.y1) ? 8 : 0);
    const double X0 = double(v.x0 - cx), X1 = double(v.x1 - cx), Y0 = double(v.y0 - cy), Y1 = double(v.y1 - cy);
    const auto acosr = [&](double q) { return std::acos(Clamp1(q / R)); };
    const auto asinr = [&](double q) { return std::asin(Clamp1(q / R)); };
    std::vector<WorldPoint> pts;
    double s = 0, e = 0;
    const WorldPoint ll{v.x0, v.y0}, lr{v.x1, v.y0}, ul{v.x0, v.y1}, ur{v.x1, v.y1};
    switch (corners) {
    case 0:
        // No corner is inside, so the circle reaches in over one edge. With its centre 50 left of
        // the view and R = 100, X0 is 50, acos(0.5) is 60 degrees, and the arc runs from -60 to 60
        // degrees.
        if (cx < v.x0) s = -acosr(X0), e = acosr(X0);
        else if (cy < v.y0) s = kPi / 2 - acosr(Y0), e = kPi / 2 + acosr(Y0);
        else if (cx > v.x1) s = kPi - acosr(-X1), e = kPi + acosr(-X1);
        else if (cy > v.y1) s = -kPi / 2 - acosr(-Y1), e = -kPi / 2 + acosr(-Y1);
        else return ellipse();
        break;
    // In the cases with corners, the listed points and the arc follow each other counterclockwise,
    // so the polygon does not cross itself. For case 1 the arc starts where the circle cuts the
    // lower edge and ends where it cuts the left one.
    case 1: pts = {ll}, s = asinr(Y0), e = acosr(X0); break;
    case 2: pts = {lr}, s = kPi / 2 + asinr(-X1), e = kPi - asinr(Y0); break;
    case 3: pts = {ll, lr}, s = acosr(X1), e = acosr(X0); break;
    case 4: pts = {ul}, s = asinr(X0) - kPi / 2, e = asinr(Y1); break;
    case 5: pts = {ul, ll}, s = acosr(-Y0) - kPi / 2, e = acosr(-Y1) - kPi / 2; break;
    case 7: pts = {ul, ll, lr}, s = acosr(X1), e = kPi / 2 - acosr(Y1); break;
    case 8: pts = {ur}, s = asinr(-Y1) - kPi, e = -kPi / 2 - asinr(-X1); break;
    case 10: pts = {lr, ur}, s = kPi / 2 + acosr(Y1), e = kPi / 2 + acosr(Y0); break;
    case 11: pts = {ll, lr, ur}, s = kPi / 2 + acosr(Y1), e = kPi - acosr(-X0); break;
    case 12: pts = {ur, ul}, s = kPi + acosr(-X0), e = kPi + acosr(-X1); break;
    case 13: pts = {ur, ul, ll}, s = acosr(-Y0) - kPi / 2, e = asinr(X1) - kPi / 2; break;
    case 14: pts = {lr, ur, ul}, s = acosr(-X0) - kPi, e = asinr(-Y0) - kPi; break;
    // All four corners are inside and a disc is convex, so it covers the whole view, which is
    // painted as one rectangle.
    case 15: {
        const gdi::Point a = v.ToScreen(v.x0, v.y1), b = v.ToScreen(v.x1, v.y0);
        s_.Rectangle(a.x, a.y, b.x + 1, b.y + 1);
        return true;
    }
    default: return true;   // two opposite corners only: nothing
    }
    for (int k = 0; k <= 80; ++k) {
        const double t = s + double(k) * (e - s) / 80;
        pts.push_back({Round(double(cx) + R * std::cos(t)), Round(double(cy) + R * std::sin(t))});
    }
    DrawClippedPolygon(pts);
    return true;
}

bool LayoutPainter::DrawRing(const ElementRecord* rec) {
    return DrawRingShape(Int(rec[1]), Int(rec[2]), Int(rec[3]), Int(rec[4]));
}

bool LayoutPainter::DrawRingTransformed(const ElementRecord* rec, const TransformMatrix& t) {
    const std::int64_t cx = Int(rec[1]), cy = Int(rec[2]);
    const WorldPoint c = Apply(t, cx, cy);
    const std::int64_t r = Round(Distance(c, Apply(t, cx + Int(rec[3]), cy)));
    const std::int64_t w = Round(Distance(c, Apply(t, cx + Int(rec[4]), cy)));
    return DrawRingShape(c.x, c.y, r, w);
}

bool LayoutPainter::DrawRingShape(std::int64_t cx, std::int64_t cy, std::int64_t r, std::int64_t w) {
    // With a half width above the radius the hole is gone, and the ring is a plain disc of radius
    // r + w.
    if (r < w) {
        const std::int64_t o = r + w;
        if (view_.Outside(cx - o, cy - o, cx + o, cy + o)) return false;
        const gdi::Point a = view_.ToScreen(cx - o, cy + o), b = view_.ToScreen(cx + o, cy - o);
        s_.Ellipse(a.x, a.y, b.x + 1, b.y + 1);
        return true;
    }
    const int n = settings_.numRingToWire;
    if (n <= 0) return true;
    // The ring is made of n straight pieces. L is half a piece's length, taken from the arc at the
    // outer radius so that the pieces also meet on the outside: r = 90, w = 10 and n = 20 give L
    // of about 15.7. On the inside they overlap.
    const double phi = 2 * kPi / n, L = double(r + w) * phi / 2, R = double(r), W = double(w);
    // The ring's box outside the view: no segment can show.
    if (view_.Outside(cx - r - w - 1, cy - r - w - 1, cx + r + w + 1, cy + r + w + 1)) return true;
    for (int i = 0; i < n; ++i) {
        const double th = (i + 0.5) * phi, co = std::cos(th), si = std::sin(th);
        const double mx = double(cx) + R * co, my = double(cy) + R * si;
        // u points along the ring and v away from its centre, so the corners are the middle of the
        // piece plus or minus L along and W across.
        const double ux = si, uy = -co, vx = co, vy = si;
        const WorldPoint q[5] = {{Round(mx + L * ux - W * vx), Round(my + L * uy - W * vy)},
                                 {Round(mx + L * ux + W * vx), Round(my + L * uy + W * vy)},
                                 {Round(mx - L * ux + W * vx), Round(my - L * uy + W * vy)},
                                 {Round(mx - L * ux - W * vx), Round(my - L * uy - W * vy)},
                                 {Round(mx + L * ux - W * vx), Round(my + L * uy - W * vy)}};
        DrawClippedPolygon(q);
    }
    return true;
}

// ---- references ----

bool LayoutPainter::DrawGroupRef(std::uint32_t* rec, int depth, const TransformMatrix& t, bool identity) {
    GroupHeader* g = layout_.GetGroup(Int(rec[5]));
    if (!g) return false;
    // An inverted box marks one not set yet. The definition's box is written into the record
    // itself, so later draws find it there.
    if (Int(rec[3]) < Int(rec[1])) {   // box never set: the definition's
        rec[1] = g[GhXmin], rec[2] = g[GhYmin], rec[3] = g[GhXmax], rec[4] = g[GhYmax];
    }
    std::int64_t xmin = Int(rec[1]), ymin = Int(rec[2]), xmax = Int(rec[3]), ymax = Int(rec[4]);
    if (!identity) {
        // The box of the turned corners, so that a group in a rotated symbol is culled where
        // it is drawn.
        WorldPoint p[4] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
        TransformPoints(p, t);
        const Box64 turned = BoxOf(p);
        xmin = turned.x0, ymin = turned.y0, xmax = turned.x1, ymax = turned.y1;
    }
    if (view_.Outside(xmin, ymin, xmax, ymax)) return false;
    if (depth > settings_.levels) return true;
    const gdi::Point lt = view_.ToScreen(std::max(xmin, view_.x0), std::min(ymax, view_.y1));
    const gdi::Point rb = view_.ToScreen(std::min(xmax, view_.x1), std::max(ymin, view_.y0));
    // The members are drawn only below the level limit. Otherwise the border appears even with
    // borders switched off, and diagonals stand for the contents.
    const bool members = settings_.showInteriors && depth < settings_.levels;
    if (settings_.showBorders || !members) {
        BorderOn();
        s_.Rectangle(lt.x, lt.y, rb.x + 1, rb.y + 1);
        BorderOff();
    }
    // The count -1 means no limit by number: the walk over a group ends at the end of its block or
    // at a zero word.
    Frame f{FrameKind::Group, g + GroupHeaderWords, g + g[GhSize], -1, t, identity, depth + 1};
    if (settings_.showBorders && depth == 0) f.label = "Group", f.labelAt = {lt.x + 2, rb.y - 1};
    if (members) {
        // Pushing may move the stack, so from here on no reference into an older frame, t
        // included, may be used.
        stack_.push_back(std::move(f));
        return true;
    }
    BorderOn();
    Diagonals({lt.x, rb.y}, {rb.x, lt.y}, lt, rb);
    BorderOff();
    // With no frame pushed, the label has to be written here; otherwise Run does it when the frame
    // is popped, which puts the text on top of the members.
    FinishFrame(f);
    return true;
}

bool LayoutPainter::DrawSymbolRef(std::uint32_t* rec, int depth, const TransformMatrix& t, bool identity) {
    if (depth > settings_.levels) return true;
    const std::int64_t bx0 = Int(rec[1]), by0 = Int(rec[2]), bx1 = Int(rec[3]), by1 = Int(rec[4]);
    WorldPoint stored[5] = {{bx0, by0}, {bx1, by0}, {bx1, by1}, {bx0, by1}, {bx0, by0}};
    if (!identity) TransformPoints(stored, t);
    auto [xmin, ymin, xmax, ymax] = BoxOf(stored);
    if (view_.Outside(xmin, ymin, xmax, ymax)) return false;
    // The reference's own matrix applies first, then that of the enclosing frame, so m takes
    // symbol coordinates directly to the layout.
    const TransformMatrix m = Compose(ReadMatrix(rec), t);
    SymbolHeader* sym = layout_.GetSymbol(Int(rec[5]));
    // A reference whose symbol is not found still shows up, as the outline of its stored box.
    if (!sym) {
        BorderOn();
        const bool drawn = DrawClippedPolygon(stored);
        BorderOff();
        return drawn;
    }
    const std::int64_t sx0 = Int(sym[ShXmin]), sx1 = Int(sym[ShXmax]), sy0 = Int(sym[ShYmin]), sy1 = Int(sym[ShYmax]);
    WorldPoint outline[5] = {{sx0, sy0}, {sx1, sy0}, {sx1, sy1}, {sx0, sy1}, {sx0, sy0}};
    TransformPoints(outline, m);
    const bool members = settings_.showInteriors && depth < settings_.levels;
    if (settings_.showBorders || !members) {
        BorderOn();
        DrawClippedPolygon(outline);
        BorderOff();
    }
    // Unlike a group, a symbol's walk is limited by its member count too, and its frame is never
    // the identity, so its members take the transformed draw methods.
    Frame f{FrameKind::Symbol, sym + SymbolHeaderWords, sym + sym[ShSize], std::int64_t(sym[ShCount]), m, false,
            depth + 1};
    f.counter = 10;
    if (settings_.showBorders && depth == 0) {
        const gdi::Point ll = view_.ToScreen(xmin, ymin);
        f.label = SymbolName(sym), f.labelAt = {ll.x + 2, ll.y - 1};
    }
    if (members) {
        stack_.push_back(std::move(f));
        return true;
    }
    gdi::Point px[4];
    for (int k = 0; k < 4; ++k) px[k] = view_.ToScreen(outline[k].x, outline[k].y);
    BorderOn();
    Diagonals(px[0], px[2], px[3], px[1]);
    BorderOff();
    FinishFrame(f);
    return true;
}

// Draws just the frame of the embedded group. Its members are no separate block but the records
// that follow in the same frame, so nothing is pushed here; Run skips them in a symbol when the
// level limit is reached.
bool LayoutPainter::DrawEmbeddedGroup(const std::uint32_t* rec, int depth, const TransformMatrix& t, bool identity) {
    std::int64_t xmin = std::min(Int(rec[1]), Int(rec[3])), xmax = std::max(Int(rec[1]), Int(rec[3]));
    std::int64_t ymin = std::min(Int(rec[2]), Int(rec[4])), ymax = std::max(Int(rec[2]), Int(rec[4]));
    WorldPoint outline[5] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}, {xmin, ymin}};
    if (!identity) {
        TransformPoints(outline, t);
        const Box64 turned = BoxOf(outline);
        xmin = turned.x0, ymin = turned.y0, xmax = turned.x1, ymax = turned.y1;
    }
    if (view_.Outside(xmin, ymin, xmax, ymax)) return false;
    const bool diagonals = !settings_.showInteriors || depth == settings_.levels;
    if (!settings_.showBorders && !diagonals) return true;
    BorderOn();
    if (!identity) {
        DrawClippedPolygon(outline);
        if (diagonals) {
            gdi::Point px[4];
            for (int k = 0; k < 4; ++k) px[k] = view_.ToScreen(outline[k].x, outline[k].y);
            Diagonals(px[0], px[2], px[3], px[1]);
        }
    } else {
        const gdi::Point lt = view_.ToScreen(std::max(xmin, view_.x0), std::min(ymax, view_.y1));
        const gdi::Point rb = view_.ToScreen(std::min(xmax, view_.x1), std::max(ymin, view_.y0));
        s_.Rectangle(lt.x, lt.y, rb.x + 1, rb.y + 1);
        if (diagonals) Diagonals({lt.x, rb.y}, {rb.x, lt.y}, lt, rb);
    }
    BorderOff();
    return true;
}

// ---- loops ----

bool LayoutPainter::SelectLayer(Frame& f, int layer) {
    // Layer 0 has no pen of its own and keeps the current one. A layer equal to f.layer needs no
    // second test, since only a visible layer is remembered there.
    if (layer == 0 || layer == f.layer) return true;
    const LayerRecord& r = layers_[layer];
    if (!r.visible) return false;
    f.layer = layer;
    s_.SelectPen(LayerGdiPen(r));
    if (settings_.fill) s_.SelectBrush(LayerGdiBrush(r));
    return true;
}

bool LayoutPainter::Check() {
    if (stopped_) return true;
    if (!poll_) return false;
    switch (poll_()) {
    case PaintPoll::Continue: return false;
    // A yield does not interrupt the current record: it is still drawn, and Run returns before
    // taking the next one. A stop makes this and each later call return true.
    case PaintPoll::Yield: yield_ = true; return false;
    case PaintPoll::Stop: stopped_ = true; return true;
    }
    return false;
}

bool LayoutPainter::DrawSimple(const std::uint32_t* rec, const Frame& f) {
    const bool top = f.identity && f.kind != FrameKind::Symbol;
    switch (RecordType(rec[0])) {
    case Rectangle: return top ? DrawRectangle(rec) : DrawRectangleTransformed(rec, f.t);
    case Box: return top ? DrawBox(rec) : DrawBoxTransformed(rec, f.t);
    case Polygon: case ShortPolygon: return top ? DrawPolygon(rec) : DrawPolygonTransformed(rec, f.t);
    case Wire: case ShortWire: return top ? DrawWire(rec) : DrawWireTransformed(rec, f.t);
    case Circle: return top ? DrawCircle(rec) : DrawCircleTransformed(rec, f.t);
    case Ring: return top ? DrawRing(rec) : DrawRingTransformed(rec, f.t);
    default: return false;
    }
}

bool LayoutPainter::DrawMember(std::uint32_t* rec, Frame& f) {
    switch (RecordType(rec[0])) {
    case GroupRef: f.layer = -1; return DrawGroupRef(rec, f.depth, f.t, f.identity);
    case SymbolRef: f.layer = -1; return DrawSymbolRef(rec, f.depth, f.t, f.identity);
    case EmbeddedGroup:
        // At the top level an embedded group draws nothing.
        if (f.kind == FrameKind::Top) return false;
        f.layer = -1;
        return DrawEmbeddedGroup(rec, f.depth, f.t, f.identity);
    default: return DrawSimple(rec, f);
    }
}

void LayoutPainter::FinishFrame(Frame& f) {
    if (f.label.empty()) return;
    s_.TextOut(f.labelAt.x, f.labelAt.y, f.label);
}

void LayoutPainter::Begin(Target target, PaintPollFunction poll) {
    target_ = target;
    // Output to a device runs without polling, so it neither yields nor stops halfway.
    poll_ = target == Target::Screen ? std::move(poll) : PaintPollFunction{};
    saved_ = s_.State();
    stack_.clear();
    stopped_ = yield_ = false;
    visited_ = 0;
    begun_ = true;
    if (target == Target::Screen) {
        s_.SetPolyFillMode(settings_.polyFillMode);
        s_.SelectFont(LabelFont());
        s_.SetTextColor(gdi::RGB(255, 0, 0));
        s_.SetTextAlign(gdi::TA_BOTTOM);
        s_.SetBkMode(gdi::OPAQUE);
        s_.SetBkColor(settings_.backgroundBlack ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 255, 255));
    }
    // Without layers or elements the stack stays empty, and Run then returns Done at once.
    if (!layers_) return;
    ElementRecord* first = layout_.FirstElement();
    if (!first) {
        if (target == Target::Device && onEmptyLayout) onEmptyLayout("Layout contains no objects!");
        return;
    }
    stack_.emplace_back(FrameKind::Top, first, layout_.ElementAt(layout_.ElementEndIndex()), -1, TransformMatrix{}, true, 0);
}

PaintStatus LayoutPainter::Run() {
    if (!begun_) return PaintStatus::Done;
    // Between two slices the surface may have served other drawing.
    s_.SetROP2(target_ == Target::Device || !settings_.backgroundBlack ? gdi::R2_MASKPEN : gdi::R2_MERGEPEN);
    // The surface's pen and brush are unknown at the start of a slice, so both are set afresh and
    // every open frame forgets its layer, which makes its next member on a layer select its pen
    // again.
    s_.SelectPen(kBlackPen);
    if (!settings_.fill) s_.SelectBrush(gdi::Brush::Null());
    for (Frame& f : stack_) f.layer = -1;
    yield_ = false;
    while (!stack_.empty()) {
        if (yield_) {
            yield_ = false;
            return PaintStatus::Yielded;
        }
        const std::size_t level = stack_.size() - 1;
        Frame& f = stack_.back();
        std::uint32_t* rec = f.next;
        // The order matters: the position is compared with the end before the word is read, and
        // the length is checked before it is used to step on.
        const bool ended = rec >= f.end || rec[0] == 0 || !SaneRecord(rec, f.end) || f.remaining == 0;
        if (ended) {
            FinishFrame(f);
            stack_.pop_back();
            continue;
        }
        // Moved on before drawing, so that a yield or a pushed frame resumes at the following
        // record.
        f.next = rec + RecordLength(rec[0]);
        const std::uint32_t type = RecordType(rec[0]);
        const bool marks = target_ == Target::Screen;
        if (RecordLength(rec[0]) < MinimumLength(type)) {
            // A record that is too short is passed over but still uses up one of the symbol's
            // members.
            if (f.remaining > 0) --f.remaining;
            continue;
        }
        if (f.kind == FrameKind::Symbol) {
            --f.remaining;
            if (f.skip > 0) {   // members of an embedded group below the level limit
                --f.skip;
                // The count in word 6 covers direct members only, so a nested group adds its own.
                // Three members, the second a group of two, run 3, 2, 3, 2, 1, 0 and skip five
                // records.
                if (type == EmbeddedGroup) f.skip += std::int64_t(rec[6]);
                if (marks) rec[0] = (rec[0] & ~kDrawnBit) | (f.skipMark ? kDrawnBit : 0);
                continue;
            }
            // In a symbol ten members pass between two polls.
            if (f.counter > 0) --f.counter;
            else {
                f.counter = 10;
                if (Check()) {
                    f.remaining = 0;
                    continue;
                }
            }
            if (!SelectLayer(f, int(RecordLayer(rec[0])))) continue;
        } else {
            if (f.kind == FrameKind::Top) ++visited_;
            // Without a full redraw only what the last full redraw drew.
            if (marks && !view_.fullRedraw && !(rec[0] & kDrawnBit)) continue;
            if (!SelectLayer(f, int(RecordLayer(rec[0])))) continue;
            if (f.kind == FrameKind::Group) {
                if (Check()) {
                    f.remaining = 0;
                    continue;
                }
            } else if (f.counter < 0) {
                // At the top level the count runs from 10 down to -1, letting eleven elements pass
                // before the next poll. Members of a group are polled one by one.
                f.counter = 10;
                if (Check()) {
                    f.remaining = 0;
                    continue;
                }
            } else {
                --f.counter;
            }
        }
        const FrameKind kind = f.kind;
        const bool drawn = DrawMember(rec, f);
        // `f` may have moved: a reference pushes the frame of its members.
        Frame& same = stack_[level];
        if (marks) rec[0] = (rec[0] & ~kDrawnBit) | (drawn ? kDrawnBit : 0);
        if (kind == FrameKind::Symbol) {
            // Makes the next member poll at once, since the nested symbol may have taken long or
            // been stopped.
            if (type == SymbolRef) same.counter = 0;
            if (type == EmbeddedGroup && same.depth >= settings_.levels) {
                same.skip = std::int64_t(rec[6]);
                // The skipped members take over the group's drawn bit, so they share its state in
                // a later partial redraw.
                same.skipMark = drawn;
            }
        }
    }
    return stopped_ ? PaintStatus::Stopped : PaintStatus::Done;
}

void LayoutPainter::End() {
    // Does nothing without a preceding Begin or when called twice, so the saved state is put back
    // only once.
    if (!begun_) return;
    begun_ = false;
    stack_.clear();
    if (target_ == Target::Device) {
        s_.SelectPen(kBlackPen);
        s_.SelectBrush(gdi::Brush::Null());
        s_.SelectFont(saved_.font);
        return;
    }
    s_.SelectPen(saved_.pen);
    s_.SelectBrush(saved_.brush);
    s_.SelectFont(saved_.font);
    s_.SetROP2(saved_.rop2);
    s_.SetBkMode(saved_.bkMode);
    s_.SetBkColor(saved_.bkColor);
    s_.SetTextColor(saved_.textColor);
    s_.SetTextAlign(saved_.textAlign);
    s_.SetPolyFillMode(saved_.polyFillMode);
}
