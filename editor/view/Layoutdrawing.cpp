/*
 * Paints a layout by walking its symbols with an explicit stack of frames instead of recursion, so
 * that Run can leave at a poll and go on later with the same record. Shapes are transformed to the
 * coordinates of the current symbol, culled against the view, drawn as a dot when below a pixel,
 * and mostly clipped in 64 bits before they become pixels. A call pushes a frame, and its outline
 * follows when that frame is popped. The constructor sets the layout's drawing flag and the
 * surface's state; Finish ends the walk and clears the flag, so Run has to come before it.
 */
#include "Layoutdrawing.h"

#include "core/Unitmainform.h"

#include "common/Box.h"
#include "common/Rounding.h"
#include "Selectionmarks.h"
#include "core/Unitmiscfunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// A computed layout coordinate, halves away from zero. Calls magnified past reason put
// points far beyond any window: they stay at 2^61, where the sums and differences that
// culling, wire offsets and clipping form of them still fit 64 bits.
constexpr double FarCoord = 2305843009213693952.0;
std::int64_t FarRound(double v) {
    // Converting NaN or a double beyond the range to an integer is undefined, so NaN becomes 0 and
    // infinities stop at the clamp. -2.5 gives -3.
    if (std::isnan(v)) return 0;
    return std::int64_t(std::clamp(std::round(v), -FarCoord, FarCoord));
}

// x' = a x + c y + tx, y' = b x + d y + ty, halves away from zero, in 64 bits.
void Transform(std::int64_t* p, int n, const TransformMatrix& m) {
    if (m.IsIdentity()) return;
    for (int i = 0; i < n; ++i) {
        // Both coordinates are read before either is written, since the new y still needs the old
        // x.
        const double x = double(p[2 * i]), y = double(p[2 * i + 1]);
        p[2 * i] = FarRound(m.a * x + m.c * y + m.tx);
        p[2 * i + 1] = FarRound(m.b * x + m.d * y + m.ty);
    }
}

double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

gdi::Brush LayerGdiBrush(const LayerDescription& layer) {
    switch (layer.brush.style) {
    case LayerBrush::Style::Solid: return gdi::Brush::Solid(layer.brush.colour);
    case LayerBrush::Style::Hatched: return gdi::Brush::Hatched(layer.brush.hatch, layer.brush.colour);
    case LayerBrush::Style::Hollow: break;
    }
    // Hollow layers and style values outside the enumeration both end here, with outlines only.
    return gdi::Brush::Null();
}

gdi::Pen LayerGdiPen(const LayerDescription& layer) {
    return {layer.pen.style, layer.pen.width, layer.pen.colour};
}

gdi::Pen CallBorderPen() { return gdi::Pen::Styled(gdi::PS_DASHDOTDOT, gdi::RGB(255, 0, 0)); }

gdi::Font LabelFont() { return {"MS Sans Serif", 12, gdi::FW_NORMAL, false, 0}; }

LayoutPainter::LayoutPainter(Layout& layout, gdi::Surface& surface, PaintEntry entry,
                             const EditorSettings& settings, DrawPollFunction poll)
    : layout_(layout), surface_(surface), settings_(settings), poll_(std::move(poll)) {
    layout_.drawing = true;
    // On white the colours are ANDed, on black they are ORed, so overlapping layers mix instead of
    // hiding each other, whatever their order. Pure red over pure green gives black on white
    // ground and yellow on black ground.
    savedRop_ = surface_.SetROP2(settings_.BackgroundBlack ? gdi::R2_MERGEPEN : gdi::R2_MASKPEN);
    surface_.SetPolyFillMode(gdi::WINDING);
    // Gaps of hatches and styled pens take the background colour, which the raster
    // operation leaves as it is: they show the layers below.
    savedBkColor_ = surface_.SetBkColor(settings_.BackgroundBlack ? gdi::RGB(0, 0, 0)
                                                                  : gdi::RGB(255, 255, 255));
    if (entry != PaintEntry::Canvas) surface_.SelectFont(LabelFont());
    surface_.SetTextColor(gdi::RGB(255, 0, 0));
    surface_.SetTextAlign(gdi::TA_BOTTOM);
    SymbolDescription* current = layout_.CurrentSymbol();
    // With no current symbol the stack stays empty and Run is done at once, but Finish still has
    // the flag and the surface to put back.
    if (!current) return;
    if (ZoomLevel* head = current->ZoomStack())
        head->SetView({layout_.viewX0, layout_.viewY0, layout_.viewX1, layout_.viewY1});
    stack_.push_back({current, current->FirstRecord(), TransformMatrix::Identity(), 0});
    started_ = true;
}

// A painter given up between two slices still clears the drawing flag here; after an explicit
// Finish this does nothing.
LayoutPainter::~LayoutPainter() { Finish(); }

// Draws one record with the raster operation, fill mode and background colour the surface had on
// entry. The constructor overwrites these and the drawing flag, so they are saved before it and
// put back by hand: a painter marked as finished restores nothing. Pen and brush stay as the
// caller selected them, and a layer's visibility is not looked at.
bool LayoutPainter::DrawAlone(Layout& layout, gdi::Surface& surface, const std::int32_t* record,
                              const TransformMatrix& m) {
    const gdi::SurfaceState kept = surface.State();
    const bool wasDrawing = layout.drawing;
    bool drawn;
    {
        LayoutPainter p(layout, surface, PaintEntry::Canvas, VexMainForm().Settings);
        p.finished_ = true;   // neither the walk nor the measurement line
        surface.SetROP2(kept.rop2);
        surface.SetPolyFillMode(kept.polyFillMode);
        surface.SetBkColor(kept.bkColor);
        drawn = p.DrawRecord(record, m);
    }
    surface.SetROP2(kept.rop2);
    surface.SetBkColor(kept.bkColor);
    surface.SetTextColor(kept.textColor);
    surface.SetTextAlign(kept.textAlign);
    surface.SetPolyFillMode(kept.polyFillMode);
    layout.drawing = wasDrawing;
    return drawn;
}

void LayoutPainter::Finish() {
    if (finished_) return;
    finished_ = true;
    stack_.clear();
    if (SymbolDescription* current = layout_.CurrentSymbol()) {
        // R2_NOT inverts what lies below, so the measurement shows on light and dark ground alike,
        // and drawing it again removes it.
        surface_.SetROP2(gdi::R2_NOT);
        DrawMeasurement(*current, surface_, settings_);
    }
    layout_.drawing = false;
    // GDI numbers its raster operations from 1, so 0 means there is no earlier one to return to.
    if (savedRop_ != 0) surface_.SetROP2(savedRop_);
    surface_.SetBkColor(savedBkColor_);
}

// Selects pen and brush for a layer and notes both its number and its visibility in the frame, so
// that a run of records on one layer costs a single lookup. A layer number without a description
// counts as visible and gets a black pen and no fill.
void LayoutPainter::SelectLayer(Frame& f, int layer) {
    f.layer = layer;
    if (const LayerDescription* slot = layout_.Layer(layer)) {
        surface_.SelectBrush(LayerGdiBrush(*slot));
        surface_.SelectPen(LayerGdiPen(*slot));
        f.layerVisible = slot->visible;
    } else {
        surface_.SelectBrush(gdi::Brush::Null());
        surface_.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
        f.layerVisible = true;
    }
}

// Works until the stack is empty or a poll yields. After Yielded the stack is intact and the next
// call continues; after Finish, or once the drawing flag was cleared elsewhere, it returns without
// drawing.
DrawStatus LayoutPainter::Run() {
    if (finished_ || !layout_.drawing) return stopped_ ? DrawStatus::Stopped : DrawStatus::Done;
    // The surface may have served other drawing between two slices.
    for (Frame& f : stack_) f.layer = -1;
    while (!stack_.empty()) {
        Frame& f = stack_.back();
        if (f.next == NoRecord) {
            // The frame is copied because pop_back destroys the one f refers to. Its outline comes
            // after the contents and so lies on top of them.
            const Frame done = f;
            stack_.pop_back();
            if (done.outlineAfter) DrawCallOutline(done);
            // Contents and outline of the call have changed pen and brush, so the calling symbol
            // must select its layer again.
            if (!stack_.empty()) stack_.back().layer = -1;
            continue;
        }
        if (--f.countdown < 1) {
            f.countdown = PollInterval;
            const DrawPoll p = poll_ ? poll_() : DrawPoll::Continue;
            // The countdown is already reset and the record not yet taken, so the next Run starts
            // with this very record and does not poll again at once.
            if (p == DrawPoll::Yield) return DrawStatus::Yielded;
            if (p == DrawPoll::Stop) {
                // The mark stays set, so the walk ends with Stopped even if the enclosing symbols
                // are drawn to their end.
                stopped_ = true;
                f.next = NoRecord;   // this symbol ends here; the enclosing ones poll again
                continue;
            }
        }
        SymbolDescription& symbol = *f.symbol;
        const RecordIndex r = f.next;
        // The frame moves on before the record is drawn. When a call pushes a frame, this one is
        // thus ready to resume behind the call once the child is popped.
        f.next = symbol.NextRecord(r);
        const std::int32_t header = symbol.Header(r);
        const int kind = HeaderKind(header);
        ++visited_;
        if (kind == DPSYMBOL) {
            // Matrix and level are copied out because DrawCall takes the matrix by reference and
            // may grow the stack that holds it.
            const TransformMatrix m = f.m;
            const int level = f.level;
            f.layer = -1;                    // pen and brush are re-selected after a call
            DrawCall(symbol, r, m, level);   // may push a frame: f is invalid from here
            continue;
        }
        const int layer = HeaderLayer(header);
        if (layer != f.layer) SelectLayer(f, layer);
        if (!f.layerVisible) continue;
        if (kind >= DPRECT && kind <= DPARCWIRE) DrawRecord(symbol.RecordWords(r), f.m);
    }
    return stopped_ ? DrawStatus::Stopped : DrawStatus::Done;
}

bool LayoutPainter::DrawRecord(const std::int32_t* record, const TransformMatrix& m) {
    switch (HeaderKind(record[0])) {
    case DPRECT: return DrawRect(record, m);
    case DPBOX: return DrawBox(record, m);
    case DPPOLY: return DrawPolygon(record, m);
    case DPWIRE: return DrawWire(record, m);
    case DPCIRCLE: return DrawCircle(record, m);
    case DPRING: return DrawRing(record, m);
    case DPARCWIRE: return DrawArcWire(record, m);
    default: return false;
    }
}

bool LayoutPainter::Outside(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                            std::int64_t y1) const {
    // A box that only touches the view's edge is not outside. The corners must come in order,
    // lower values first.
    return x0 > layout_.viewX1 || y0 > layout_.viewY1 || x1 < layout_.viewX0 ||
           y1 < layout_.viewY0;
}

gdi::Point LayoutPainter::Pixel(std::int64_t x, std::int64_t y) const {
    // The view's upper edge is pixel row 0, so y is flipped. With viewX0 100, viewY1 200 and both
    // scales 0.5, the point (107, 190) becomes pixel (4, 5), since 3.5 rounds up. Distant points
    // saturate at the 32-bit limits.
    const double px = (double(x) - layout_.viewX0) * layout_.scaleX;
    const double py = (double(layout_.viewY1) - double(y)) * layout_.scaleY;
    return {SaturateToInt32(RoundHalfAwaySaturated(px)), SaturateToInt32(RoundHalfAwaySaturated(py))};
}

// Draws a box smaller than a pixel in both directions as a mark of 2 by 2 pixels, so that it does
// not vanish and the caller is spared the real shape. A long thin box fails the test and is drawn
// normally. Current pen and brush are used.
bool LayoutPainter::Dot(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    if (x1 - x0 >= layout_.onePixelSize || y1 - y0 >= layout_.onePixelSize) return false;
    const gdi::Point p = Pixel(x0, y0);
    surface_.Rectangle(p.x, p.y - 1, p.x + 2, p.y + 1);
    return true;
}

bool LayoutPainter::DrawRect(const std::int32_t* rec, const TransformMatrix& m) {
    // Four corners in order around the rectangle; the last two places are for the closing point
    // that the polygon path needs.
    std::int64_t c[10] = {rec[1], rec[2], rec[3], rec[2], rec[3], rec[4], rec[1], rec[4]};
    Transform(c, 4, m);
    // If the first side is still vertical or horizontal after the matrix, corners 0 and 2 span the
    // whole rectangle, also when it was mirrored or turned by 90 degrees. It can then be clipped
    // by plain limits instead of as a polygon.
    if (c[0] == c[2] || c[1] == c[3]) {
        std::int64_t x0 = std::min(c[0], c[4]), x1 = std::max(c[0], c[4]);
        std::int64_t y0 = std::min(c[1], c[5]), y1 = std::max(c[1], c[5]);
        if (Outside(x0, y0, x1, y1)) return false;
        // The limits are applied before the dot test, so a large rectangle that reaches into the
        // view by less than a pixel also ends as a dot.
        x0 = std::max<std::int64_t>(x0, layout_.viewX0);
        y0 = std::max<std::int64_t>(y0, layout_.viewY0);
        x1 = std::min<std::int64_t>(x1, layout_.viewX1);
        y1 = std::min<std::int64_t>(y1, layout_.viewY1);
        if (Dot(x0, y0, x1, y1)) return true;
        const gdi::Point lt = Pixel(x0, y1), rb = Pixel(x1, y0);
        if (settings_.Fill) {
            // Rectangle leaves out its right and bottom edge, hence the + 1. The polyline of the
            // other branch draws its corner pixels as given.
            surface_.Rectangle(lt.x, lt.y, rb.x + 1, rb.y + 1);
        } else {
            const gdi::Point p[5] = {{lt.x, rb.y}, {lt.x, lt.y}, {rb.x, lt.y}, {rb.x, rb.y},
                                     {lt.x, rb.y}};
            surface_.Polyline(p);
        }
        return true;
    }
    const Box64 b = PointsBox(c, 4);
    if (Outside(b.x0, b.y0, b.x1, b.y1)) return false;
    if (Dot(b.x0, b.y0, b.x1, b.y1)) return true;
    c[8] = c[0], c[9] = c[1];
    return DrawClippedPolygon(c, 5);
}

bool LayoutPainter::DrawBox(const std::int32_t* rec, const TransformMatrix& m) {
    std::int32_t corners[8];
    BoxCorners(corners, rec[1], rec[2], rec[3], rec[4], rec[5]);
    std::int64_t c[10];
    // The corners are widened to 64 bits first, because the matrix may carry them beyond 32 bits.
    for (int i = 0; i < 8; ++i) c[i] = corners[i];
    Transform(c, 4, m);
    const Box64 b = PointsBox(c, 4);
    if (Outside(b.x0, b.y0, b.x1, b.y1)) return false;
    if (Dot(b.x0, b.y0, b.x1, b.y1)) return true;
    c[8] = c[0], c[9] = c[1];
    return DrawClippedPolygon(c, 5);
}

namespace {
// The stored extent (w1-w4) transformed at its four corners.
Box64 StoredExtentBox(const std::int32_t* rec, const TransformMatrix& m) {
    // A turned extent gives a box larger than the shape. That may let an invisible shape through
    // to the clipping, but it does not cull one whose points lie within the stored extent.
    std::int64_t c[8] = {rec[1], rec[2], rec[3], rec[2], rec[3], rec[4], rec[1], rec[4]};
    Transform(c, 4, m);
    return PointsBox(c, 4);
}
}  // namespace

bool LayoutPainter::DrawPolygon(const std::int32_t* rec, const TransformMatrix& m) {
    // Five words, the header and the extent, come before the points: a length of 11 gives 3
    // points.
    const int n = (HeaderLength(rec[0]) - 5) / 2;
    if (n <= 1) return false;
    const Box64 b = StoredExtentBox(rec, m);
    if (Outside(b.x0, b.y0, b.x1, b.y1)) return false;
    // Two points form a line, which is left to the clipping instead of becoming a dot.
    if (n > 2 && Dot(b.x0, b.y0, b.x1, b.y1)) return true;
    std::vector<std::int64_t> p(std::size_t(2 * n + 2));
    for (int i = 0; i < 2 * n; ++i) p[std::size_t(i)] = rec[5 + i];
    int count = n;
    // The closing point is added only where the record does not already end on its first point;
    // the buffer has room for it.
    if (p[0] != p[std::size_t(2 * n - 2)] || p[1] != p[std::size_t(2 * n - 1)]) {
        p[std::size_t(2 * n)] = p[0], p[std::size_t(2 * n + 1)] = p[1];
        ++count;
    }
    Transform(p.data(), count, m);
    return DrawClippedPolygon(p.data(), count);
}

// Draws one straight piece of a wire with half width u and returns in (ox, oy) the offset from its
// centre line to its right-hand side. From (0, 0) to (100, 0) with u = 5 the offset is (0, -5) and
// the corners are (0, 5), (0, -5), (100, -5) and (100, 5). With u = 0 it is a plain line. The
// result says whether the offset is usable, even when clipping left nothing to see.
bool LayoutPainter::DrawWireSegment(std::int64_t ax, std::int64_t ay, std::int64_t bx,
                                    std::int64_t by, std::int64_t u, std::int64_t& ox,
                                    std::int64_t& oy) {
    if (u == 0) {
        const gdi::Point p[2] = {Pixel(ax, ay), Pixel(bx, by)};
        surface_.Polyline(p);
        ox = oy = 0;
        return true;
    }
    const double dx = double(bx - ax), dy = double(by - ay);
    const double len = Length(dx, dy);
    // Equal end points have no direction: nothing is drawn and the offset is left alone.
    if (len == 0) return false;
    ox = FarRound(double(u) * dy / len);
    oy = FarRound(double(u) * -dx / len);
    const std::int64_t q[10] = {ax - ox, ay - oy, ax + ox, ay + oy, bx + ox, by + oy,
                                bx - ox, by - oy, ax - ox, ay - oy};
    DrawClippedPolygon(q, 5);
    return true;
}

namespace {
// Moves (x, y) by `distance` further along the direction from (x0, y0) to it.
void Extend(std::int64_t& x, std::int64_t& y, std::int64_t x0, std::int64_t y0, std::int64_t d) {
    const double dx = double(x - x0), dy = double(y - y0);
    const double len = Length(dx, dy);
    // Without a direction the point stays where it is.
    if (len == 0) return;
    x = FarRound(double(x) + double(d) * dx / len);
    y = FarRound(double(y) + double(d) * dy / len);
}
}  // namespace

bool LayoutPainter::DrawWire(const std::int32_t* rec, const TransformMatrix& m) {
    // The header, four extent words and the width word come before the points.
    const int n = (HeaderLength(rec[0]) - 6) / 2;
    if (n < 2) return false;
    const Box64 b = StoredExtentBox(rec, m);
    if (Outside(b.x0, b.y0, b.x1, b.y1)) return false;
    const std::int32_t widthWord = rec[5];
    const std::int64_t width = WidthOf(widthWord);
    const int style = WireEndOf(widthWord);
    // The width is measured by sending the origin and two points at width along x and y through
    // the matrix; the differences drop the translation. Turned by 45 degrees, a width of 10 gives
    // (7, 7) and (-7, 7), both 9.9 long, which rounds back to 10.
    std::int64_t w[6] = {0, 0, width, 0, 0, width};
    Transform(w, 3, m);
    const std::int64_t l1 = FarRound(Length(double(w[2] - w[0]), double(w[3] - w[1])));
    const std::int64_t l2 = FarRound(Length(double(w[4] - w[0]), double(w[5] - w[1])));
    if (l1 != l2) return false;   // a call that scales x and y differently hides its wires
    // Integer halving makes a width of 5 draw as 4, and a width of 1 as a line one pen wide.
    const std::int64_t u = l1 / 2;
    std::vector<std::int64_t> p(std::size_t(2 * n));
    for (int i = 0; i < 2 * n; ++i) p[std::size_t(i)] = rec[6 + i];
    Transform(p.data(), n, m);
    auto X = [&](int i) -> std::int64_t& { return p[std::size_t(2 * i)]; };
    auto Y = [&](int i) -> std::int64_t& { return p[std::size_t(2 * i + 1)]; };
    if (u > 0) {
        // The ends are handled before their segment is drawn, since an extended end moves the
        // point itself. The far end has its turn in the last round of the loop.
        if (style == WireEndRound) DrawDisk(X(0), Y(0), u);
        else if (style == WireEndExtended) Extend(X(0), Y(0), X(1), Y(1), u);
    }
    std::int64_t px = 0, py = 0;
    bool havePrevious = false;
    for (int i = 0; i + 1 < n; ++i) {
        const bool last = i + 2 == n;
        if (last && u > 0) {
            if (style == WireEndRound) DrawDisk(X(i + 1), Y(i + 1), u);
            else if (style == WireEndExtended) Extend(X(i + 1), Y(i + 1), X(i), Y(i), u);
        }
        std::int64_t qx = 0, qy = 0;
        const bool drawn = DrawWireSegment(X(i), Y(i), X(i + 1), Y(i + 1), u, qx, qy);
        // At inner points of a round wire a disk fills the gap of the bend. The overlap does not
        // show, as ANDing or ORing the same colour twice changes nothing.
        if (u > 0 && style == WireEndRound && !last) DrawDisk(X(i + 1), Y(i + 1), u);
        if (u > 0 && style != WireEndRound && drawn) {
            if (havePrevious) {
                const std::int64_t jx = X(i), jy = Y(i);
                // The four side points of both segments at the bend, in crossing order, make two
                // triangles that meet in the joint. One fills the open wedge on the outer side,
                // the other falls where the segments already overlap.
                const std::int64_t g[10] = {jx + px, jy + py, jx - px, jy - py, jx - qx,
                                            jy - qy, jx + qx, jy + qy, jx + px, jy + py};
                DrawClippedPolygon(g, 5);
            }
            // Kept only from a drawn segment, so a repeated point in the wire does not break the
            // join between its neighbours.
            px = qx, py = qy;
            havePrevious = true;
        }
    }
    return true;
}

bool LayoutPainter::DrawCircle(const std::int32_t* rec, const TransformMatrix& m) {
    const std::int64_t r = rec[3];
    if (r <= 0) return false;
    std::int64_t c[6] = {rec[1], rec[2], rec[1] + r, rec[2], rec[1], rec[2] + r};
    Transform(c, 3, m);
    const double l1 = Length(double(c[2] - c[0]), double(c[3] - c[1]));
    const double l2 = Length(double(c[4] - c[0]), double(c[5] - c[1]));
    // Two radii at right angles are measured after the matrix and averaged, so a circle stays a
    // circle under uneven scaling: radius 10 with x doubled is drawn with radius 15.
    return DrawDisk(c[0], c[1], FarRound((l1 + l2) / 2));
}

bool LayoutPainter::DrawRing(const std::int32_t* rec, const TransformMatrix& m) {
    std::int64_t c[6] = {rec[1], rec[2], std::int64_t(rec[1]) + rec[3], rec[2],
                         std::int64_t(rec[1]) + rec[4], rec[2]};
    Transform(c, 3, m);
    const std::int64_t R = FarRound(Length(double(c[2] - c[0]), double(c[3] - c[1])));
    const std::int64_t w = FarRound(Length(double(c[4] - c[0]), double(c[5] - c[1])));
    // The hole closes when half the width exceeds the radius of the centre line. Radius 3 with
    // width 10 becomes a disk of radius 8.
    if (R < w / 2) return DrawDisk(c[0], c[1], R + w / 2);
    const std::int64_t reach = R + w / 2 + 1;
    if (Outside(c[0] - reach, c[1] - reach, c[0] + reach, c[1] + reach)) return false;
    if (Dot(c[0] - reach, c[1] - reach, c[0] + reach, c[1] + reach)) return true;
    const int N = ClampedRingNumSegments(settings_);
    const double a = double(w / 2);
    // The ring is made of N rectangles, each centred on its own angle. T is half a rectangle's
    // length, taken from the outer arc so that neighbours meet there and overlap further in:
    // radius 100, width 20 and 32 pieces give pi * 110 / 32 = 10.8.
    const double T = std::numbers::pi * (double(R) + a) / N;
    bool any = false;
    for (int k = 0; k < N; ++k) {
        const double phi = std::numbers::pi / N + k * 2 * std::numbers::pi / N;
        const double ux = std::cos(phi), uy = std::sin(phi);   // radial
        const double tx = -uy, ty = ux;                          // tangential
        const double mx = double(c[0]) + double(R) * ux, my = double(c[1]) + double(R) * uy;
        std::int64_t q[10] = {
            FarRound(mx - a * ux - T * tx), FarRound(my - a * uy - T * ty),
            FarRound(mx + a * ux - T * tx), FarRound(my + a * uy - T * ty),
            FarRound(mx + a * ux + T * tx), FarRound(my + a * uy + T * ty),
            FarRound(mx - a * ux + T * tx), FarRound(my - a * uy + T * ty), 0, 0};
        q[8] = q[0], q[9] = q[1];
        // The call stands first in the expression; behind `any` it would be skipped after the
        // first visible piece.
        any = DrawClippedPolygon(q, 5) || any;
    }
    return any;
}

bool LayoutPainter::DrawArcWire(const std::int32_t* rec, const TransformMatrix& m) {
    int count = 0;
    // The outline is built in the record's own coordinates and transformed afterwards, so uneven
    // scaling distorts an arc wire as it would a polygon.
    const std::vector<std::int32_t> outline =
        ArcWireToPolygon(count, ClampedRingNumSegments(settings_), rec);
    if (count < 2) return false;
    std::vector<std::int64_t> p(std::size_t(2 * count + 2));
    for (int i = 0; i < 2 * count; ++i) p[std::size_t(i)] = outline[std::size_t(i)];
    p[std::size_t(2 * count)] = p[0], p[std::size_t(2 * count + 1)] = p[1];
    Transform(p.data(), count + 1, m);
    const Box64 b = PointsBox(p.data(), count + 1);
    if (Outside(b.x0, b.y0, b.x1, b.y1)) return false;
    return DrawClippedPolygon(p.data(), count + 1);
}

// Picks the cheapest way to draw a circle by how it lies to the view: whole ellipse, filled view,
// nothing, or a polygon of the visible part. Wire ends, round joins, circles and closed rings all
// come through here.
bool LayoutPainter::DrawDisk(std::int64_t cx, std::int64_t cy, std::int64_t r) {
    const std::int64_t bx0 = cx - r, by0 = cy - r, bx1 = cx + r, by1 = cy + r;
    if (Outside(bx0, by0, bx1, by1)) return false;
    if (Dot(bx0, by0, bx1, by1)) return true;
    const std::int64_t wx0 = layout_.viewX0, wy0 = layout_.viewY0, wx1 = layout_.viewX1,
                       wy1 = layout_.viewY1;
    if (bx0 >= wx0 && bx1 <= wx1 && by0 >= wy0 && by1 <= wy1) {
        const gdi::Point lt = Pixel(bx0, by1), rb = Pixel(bx1, by0);
        if (settings_.Fill) {
            surface_.Ellipse(lt.x, lt.y, rb.x + 1, rb.y + 1);
        } else {
            const int my = int((std::int64_t(lt.y) + rb.y) / 2);
            // An arc whose start and end coincide is the full circle, and unlike Ellipse it leaves
            // the interior unpainted.
            surface_.Arc(lt.x, lt.y, rb.x + 1, rb.y + 1, lt.x, my, lt.x, my);
        }
        return true;
    }
    // Corners of the window inside the circle: 1 lower-left, 2 lower-right, 4 upper-left,
    // 8 upper-right.
    const std::int64_t cornerX[4] = {wx0, wx1, wx0, wx1}, cornerY[4] = {wy0, wy0, wy1, wy1};
    int inside = 0;
    for (int i = 0; i < 4; ++i) {
        const double d = Length(double(cornerX[i] - cx), double(cornerY[i] - cy));
        if (RoundHalfAwaySaturated(d) < r) inside |= 1 << i;
    }
    // With all four corners inside, the view lies wholly within the disk: it is filled completely,
    // or shows nothing when only outlines are drawn, as the circle itself runs outside.
    if (inside == 15) {
        if (!settings_.Fill) return false;
        const gdi::Point lt = Pixel(wx0, wy1), rb = Pixel(wx1, wy0);
        surface_.Rectangle(lt.x, lt.y, rb.x + 1, rb.y + 1);
        return true;
    }
    // The squared distances to opposite corners have equal sums, so two opposite corners cannot be
    // inside with both others outside. Only rounding could bring this about, and nothing is drawn
    // then.
    if (inside == (1 | 8) || inside == (2 | 4)) return false;
    const bool centreInside = cx >= wx0 && cx <= wx1 && cy >= wy0 && cy <= wy1;
    // The circle bulges over one or more sides but reaches no corner, which limits its radius to
    // the view's diagonal. Its pixel box stays moderate and the surface can cut off the rest.
    if (inside == 0 && centreInside) {
        const gdi::Point lt = Pixel(bx0, by1), rb = Pixel(bx1, by0);
        if (settings_.Fill) {
            surface_.Ellipse(lt.x, lt.y, rb.x + 1, rb.y + 1);
        } else {
            const int my = int((std::int64_t(lt.y) + rb.y) / 2);
            surface_.Arc(lt.x, lt.y, rb.x + 1, rb.y + 1, lt.x, my, lt.x, my);
        }
        return true;
    }
    // The part of the disk inside the window is convex: the inside corners and the arcs of
    // the circle between its crossings with the window's edges, ordered around their centre.
    const double R = double(r);
    std::vector<double> angles;
    auto crossVertical = [&](std::int64_t x) {
        const double dx = double(x - cx);
        // An edge line further away than the radius has no crossing. Otherwise there are two, and
        // those beyond the ends of the edge are dropped.
        if (std::abs(dx) > R) return;
        const double dy = std::sqrt(R * R - dx * dx);
        for (double y : {double(cy) + dy, double(cy) - dy})
            if (y >= double(wy0) && y <= double(wy1)) angles.push_back(std::atan2(y - double(cy), dx));
    };
    auto crossHorizontal = [&](std::int64_t y) {
        const double dy = double(y - cy);
        if (std::abs(dy) > R) return;
        const double dx = std::sqrt(R * R - dy * dy);
        for (double x : {double(cx) + dx, double(cx) - dx})
            if (x >= double(wx0) && x <= double(wx1)) angles.push_back(std::atan2(dy, x - double(cx)));
    };
    crossVertical(wx0);
    crossVertical(wx1);
    crossHorizontal(wy0);
    crossHorizontal(wy1);
    if (angles.size() < 2) return false;
    std::sort(angles.begin(), angles.end());
    std::vector<std::int64_t> pts;
    for (int i = 0; i < 4; ++i)
        if (inside & (1 << i)) pts.insert(pts.end(), {cornerX[i], cornerY[i]});
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double a0 = angles[i];
        // The last arc runs on to the first crossing one turn later: with angles -3 and 3 it goes
        // from 3 to 3.283.
        const double a1 = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 2 * std::numbers::pi;
        // A tangent, or a crossing right at a corner, yields the same angle twice; there is no arc
        // between them.
        if (a1 - a0 < 1e-12) continue;
        const double mid = (a0 + a1) / 2;
        const double mx = double(cx) + R * std::cos(mid), my = double(cy) + R * std::sin(mid);
        // Between neighbouring crossings an arc lies entirely inside or outside the view, so its
        // midpoint decides for all of it.
        if (mx < double(wx0) || mx > double(wx1) || my < double(wy0) || my > double(wy1)) continue;
        for (int k = 0; k <= 80; ++k) {
            const double phi = a0 + (a1 - a0) * k / 80;
            pts.push_back(FarRound(double(cx) + R * std::cos(phi)));
            pts.push_back(FarRound(double(cy) + R * std::sin(phi)));
        }
    }
    const int n = int(pts.size() / 2);
    if (n < 3) return false;
    // The mean of the points lies within the convex part, so sorting by the angle around it gives
    // the order along the boundary, with corners and arcs in their right places.
    double gx = 0, gy = 0;
    for (int i = 0; i < n; ++i) gx += double(pts[std::size_t(2 * i)]), gy += double(pts[std::size_t(2 * i + 1)]);
    gx /= n, gy /= n;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[std::size_t(i)] = i;
    std::vector<double> key(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        key[std::size_t(i)] = std::atan2(double(pts[std::size_t(2 * i + 1)]) - gy, double(pts[std::size_t(2 * i)]) - gx);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[std::size_t(a)] < key[std::size_t(b)]; });
    std::vector<std::int64_t> poly;
    poly.reserve(std::size_t(2 * n + 2));
    for (int i : order) poly.insert(poly.end(), {pts[std::size_t(2 * i)], pts[std::size_t(2 * i + 1)]});
    poly.push_back(poly[0]);
    poly.push_back(poly[1]);
    return DrawClippedPolygon(poly.data(), n + 1);
}

// Cuts a polygon by the left, top, right and bottom edge in turn, each stage working on the result
// of the one before, and draws what is left filled or as an outline. Wires, rings, boxes and call
// outlines all end here, so the points need not fit 32 bits.
bool LayoutPainter::DrawClippedPolygon(const std::int64_t* points, int n) {
    if (n < 1) return false;
    // The cut lies one unit outside the view, so a shape ending exactly on the view's edge keeps
    // its points. The values are widened before the step, which could overflow at the end of the
    // 32-bit range.
    const std::int64_t edges[4] = {std::int64_t(layout_.viewX0) - 1, std::int64_t(layout_.viewY1) + 1,
                                   std::int64_t(layout_.viewX1) + 1, std::int64_t(layout_.viewY0) - 1};
    std::vector<std::int64_t> in(points, points + 2 * n);
    for (int stage = 0; stage < 4; ++stage) {
        const std::int64_t e = edges[stage];
        const bool alongX = stage % 2 == 0;    // stages 0 and 2 cut by x
        auto insideOf = [&](std::int64_t x, std::int64_t y) {
            switch (stage) {
            case 0: return x >= e;
            case 1: return y <= e;
            case 2: return x <= e;
            default: return y >= e;
            }
        };
        work_.clear();
        const int m = int(in.size() / 2);
        for (int i = 0; i < m; ++i) {
            const std::int64_t ax = in[std::size_t(2 * i)], ay = in[std::size_t(2 * i + 1)];
            const int j = (i + 1) % m;
            const std::int64_t bx = in[std::size_t(2 * j)], by = in[std::size_t(2 * j + 1)];
            const bool ai = insideOf(ax, ay), bi = insideOf(bx, by);
            if (ai) work_.insert(work_.end(), {ax, ay});
            if (ai != bi) {
                std::int64_t x, y;
                if (alongX) {
                    x = e;
                    // The ends lie on different sides of the edge, so the divisor cannot be 0.
                    // Cutting (90, 0) to (110, 40) at x = 100 gives y = 0 + 40 * 10 / 20 = 20.
                    y = FarRound(double(ay) + double(by - ay) * (double(e - ax) / double(bx - ax)));
                } else {
                    y = e;
                    x = FarRound(double(ax) + double(bx - ax) * (double(e - ay) / double(by - ay)));
                }
                work_.insert(work_.end(), {x, y});
            }
        }
        if (work_.empty()) return false;
        in.swap(work_);
    }
    const int m = int(in.size() / 2);
    pixels_.clear();
    pixels_.reserve(std::size_t(m));
    for (int i = 0; i < m; ++i) {
        const gdi::Point p = Pixel(in[std::size_t(2 * i)], in[std::size_t(2 * i + 1)]);
        // In polygons with many points, neighbours that fall on the same pixel are merged; smaller
        // ones keep them all.
        if (m > MergedPolygonPoints - 1 && !pixels_.empty() && pixels_.back() == p) continue;
        pixels_.push_back(p);
    }
    if (settings_.Fill) {
        surface_.Polygon(pixels_);
    } else {
        // Polygon closes its outline itself, Polyline does not. Clipping may have removed the
        // closing point, for instance when the first point lay outside the view.
        if (pixels_.front() != pixels_.back()) pixels_.push_back(pixels_.front());
        surface_.Polyline(pixels_);
    }
    return true;
}

// Draws a call as a crossed box or pushes a frame with which Run draws the contents next. Calls in
// the current symbol have level 0, so with Levels at 1 those and the calls directly inside them
// are handled, deeper ones not.
void LayoutPainter::DrawCall(SymbolDescription& symbol, RecordIndex r, const TransformMatrix& m,
                             int level) {
    if (level > settings_.Levels) return;
    std::int32_t* rec = symbol.RecordWords(r);
    SymbolDescription* called = layout_.SymbolById(rec[CallIdWord]);
    // M takes coordinates of the called symbol straight to those of the current symbol, however
    // deep the call is.
    const TransformMatrix M = Compose(ReadMatrix(rec + CallMatrixWord), m);
    Frame child{called, NoRecord, M, level + 1};
    if (called) {
        called->SetCallExtent(rec);
        std::int64_t* o = child.outline;
        const std::int64_t c[8] = {called->XMin(), called->YMin(), called->XMax(), called->YMin(),
                                   called->XMax(), called->YMax(), called->XMin(), called->YMax()};
        std::copy(c, c + 8, o);
        Transform(o, 4, M);
    } else {
        std::int64_t* o = child.outline;
        const std::int64_t c[8] = {rec[1], rec[2], rec[3], rec[2], rec[3], rec[4], rec[1], rec[4]};
        std::copy(c, c + 8, o);
        // Without a called symbol the record's own extent serves. It is in the calling symbol's
        // coordinates already, so it takes m and not M.
        Transform(o, 4, m);
    }
    child.outline[8] = child.outline[0], child.outline[9] = child.outline[1];
    const Box64 b = PointsBox(child.outline, 4);
    if (Outside(b.x0, b.y0, b.x1, b.y1)) return;
    child.boxX0 = b.x0, child.boxY0 = b.y0;
    // Selected before the dot test, because the dot is drawn with the current pen and brush.
    surface_.SelectPen(CallBorderPen());
    surface_.SelectBrush(gdi::Brush::Null());
    if (Dot(b.x0, b.y0, b.x1, b.y1)) return;
    // A call of a symbol that is being drawn (a cycle in file data) would repeat the same
    // contents down to the level limit, doubling with every second call: it is a crossed box.
    bool cycle = false;
    for (const Frame& f : stack_) cycle = cycle || f.symbol == called;
    if (called && settings_.ShowInteriors && !cycle) {
        child.next = called->FirstRecord();
        child.outlineAfter = settings_.ShowBorders;
        // Names appear for calls made directly in the current symbol, and only together with the
        // outline, since DrawCallOutline writes both.
        child.nameAfter = level == 0;
        stack_.push_back(child);
        return;
    }
    DrawClippedPolygon(child.outline, 5);
    const gdi::Point d1[2] = {Pixel(child.outline[0], child.outline[1]),
                              Pixel(child.outline[4], child.outline[5])};
    const gdi::Point d2[2] = {Pixel(child.outline[2], child.outline[3]),
                              Pixel(child.outline[6], child.outline[7])};
    surface_.Polyline(d1);
    surface_.Polyline(d2);
}

void LayoutPainter::DrawCallOutline(const Frame& done) {
    // The contents drawn since the call was entered have left their own pen and brush behind.
    surface_.SelectPen(CallBorderPen());
    surface_.SelectBrush(gdi::Brush::Null());
    if (done.nameAfter && done.symbol) {
        const gdi::Point p = Pixel(done.boxX0, done.boxY0);
        // The text hangs on its bottom edge, as set in the constructor, so the name stands just
        // inside the lower left corner of the box.
        surface_.TextOut(p.x + 2, p.y - 1, done.symbol->Name());
    }
    DrawClippedPolygon(done.outline, 5);
}

DrawStatus PaintLayout(Layout& layout, gdi::Surface& surface, PaintEntry entry,
                       const EditorSettings& settings, DrawPollFunction poll) {
    LayoutPainter painter(layout, surface, entry, settings, std::move(poll));
    DrawStatus s;
    // Nobody waits for a slice here, so a yield only leads to the next round; the poll can still
    // stop the drawing.
    while ((s = painter.Run()) == DrawStatus::Yielded) {}
    painter.Finish();
    return s;
}
