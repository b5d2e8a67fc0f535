/*
 * Draws GDI-style calls onto a QImage through one QPainter that stays open from construction to
 * destruction. Drawing calls turn their coordinates into 64-bit device positions with DX and DY
 * and mostly cut them to clipBox_, an inclusive pixel box, before Qt sees them. Thin lines and
 * ellipses become pixel runs through the raster helpers, while wide strokes, polygons and text use
 * Qt's own drawing. The drawing methods set the composition mode they need and leave the painter
 * without pen or brush, so none depends on the call before it.
 */
#include "QImageSurface.h"

#include "surface/SurfaceRaster.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gdi {

namespace {

// Picks how ink and pixel combine. With ink 0x0F on a channel of 0x3C, R2_XORPEN gives 0x33,
// R2_MERGEPEN 0x3F and R2_MASKPEN 0x0C. A mode without a case here simply copies.
QPainter::CompositionMode ModeOf(int rop) {
    switch (rop) {
    case R2_XORPEN:
    case R2_NOT: return QPainter::RasterOp_SourceXorDestination;  // NOT is XOR with white
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// COLORREF keeps red in the low byte while QRgb keeps it in bits 16 to 23, so the channels are
// taken apart and rebuilt: 0x000000FF becomes 0xFFFF0000.
QRgb Opaque(COLORREF c) { return qRgb(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))); }
// R2_NOT ignores the colour asked for. White under XOR flips the bits of a channel, so 0x12
// becomes 0xED.
QRgb InkOf(COLORREF c, int rop) { return rop == R2_NOT ? 0xFFFFFFFFu : Opaque(c); }

// What a hatch gap holds when it must leave the destination alone: the identity of the
// raster operation (transparent under the copying SourceOver).
QRgb IdentityOf(int rop) { return rop == R2_MASKPEN ? 0xFFFFFFFFu : 0u; }

// Rows of the six hatches, the top bit the leftmost pixel; aligned to the device origin.
const std::uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL, down to the right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL, up to the right
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// Polygons of more points are filled in strips of this many pixels.
constexpr std::size_t kStripFillPoints = 512;
// A strip this narrow is filled however many points it still has, which bounds the halving.
constexpr double kStripWidth = 64;

// Text whose reference point lies this far off the image cannot reach it in any real font.
constexpr std::int64_t kTextReach = 1 << 24;

// The four edges are inclusive, so columns 2 to 5 give a width of 4. The casts do not check the
// range; callers have to pass edges that fit an int.
QRect ToQRect(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
    return QRect(int(l), int(t), int(r - l + 1), int(b - t + 1));
}

}  // namespace

QImageSurface::QImageSurface(int width, int height, COLORREF fill)
    : image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    // A size that cannot be allocated leaves a single pixel rather than no image at all.
    if (image_.isNull()) image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(Opaque(fill));
    // From here until the destructor the painter is bound to image_, so image_ must not be
    // replaced while the surface lives.
    painter_.begin(&image_);
    // A pixel must be either full ink or untouched: a blended edge pixel would not return to its
    // old value when an XOR shape is drawn a second time.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setPen(Qt::NoPen);
    UpdateClip();
}

// Ending the painter here makes it let go of the image before either member is destroyed, whatever
// their order.
QImageSurface::~QImageSurface() { painter_.end(); }

COLORREF QImageSurface::GetPixel(int x, int y) const {
    // Outside the image the answer is GDI's CLR_INVALID. It cannot be taken for a colour, because
    // RGB leaves the top byte zero.
    if (!image_.rect().contains(x, y)) return 0xFFFFFFFFu;
    const QRgb p = image_.pixel(x, y);
    return RGB(unsigned(qRed(p)), unsigned(qGreen(p)), unsigned(qBlue(p)));
}

Font QImageSurface::SelectFont(const Font& font) {
    // The cached QFont belongs to the old selection; CurrentFont builds the new one when text next
    // needs it.
    font_.reset();
    return Surface::SelectFont(font);
}

void QImageSurface::IntersectClipRect(int left, int top, int right, int bottom) {
    Surface::IntersectClipRect(left, top, right, bottom);
    UpdateClip();
}

void QImageSurface::ResetClip() {
    Surface::ResetClip();
    UpdateClip();
}

// Derives clipBox_ and the painter's clip from state_.clip, so it has to run after a change of
// either the clip or its absence. The right and bottom of state_.clip are exclusive: on an image
// 200 pixels wide, a clip with right 100 gives a last column of 99.
void QImageSurface::UpdateClip() {
    Box b{0, 0, image_.width() - 1, image_.height() - 1};
    if (state_.clip) {
        b.left = std::max<std::int64_t>(b.left, state_.clip->left);
        b.top = std::max<std::int64_t>(b.top, state_.clip->top);
        b.right = std::min<std::int64_t>(b.right, std::int64_t(state_.clip->right) - 1);
        b.bottom = std::min<std::int64_t>(b.bottom, std::int64_t(state_.clip->bottom) - 1);
    }
    clipBox_ = b;
    // A box with right below left, or bottom below top, means that nothing is visible. The drawing
    // methods test for it, and the painter gets an empty clip as well.
    if (b.right < b.left || b.bottom < b.top)
        painter_.setClipRect(QRect(0, 0, 0, 0));
    else if (state_.clip)
        painter_.setClipRect(ToQRect(b.left, b.top, b.right, b.bottom));
    else
        painter_.setClipping(false);
}

// A hatched brush becomes an 8 by 8 texture, kept until the brush, the raster operation, the
// background mode or the background colour changes. Whatever else the texture comes to depend on
// must join that key. A hatch number outside the table is filled as a solid colour and never
// reaches kHatch.
QBrush QImageSurface::FillBrush(const Brush& brush, int rop) {
    if (brush.style != BS_HATCHED || brush.hatch < HS_HORIZONTAL || brush.hatch > HS_DIAGCROSS)
        return QBrush(QColor::fromRgb(InkOf(brush.color, rop)));
    if (brushCache_ && brushCache_->brush == brush && brushCache_->rop == rop &&
        brushCache_->bkMode == state_.bkMode && brushCache_->bkColor == state_.bkColor)
        return brushCache_->qbrush;
    // Gaps take the background colour in OPAQUE mode and stay as they are otherwise.
    const QRgb ink = InkOf(brush.color, rop);
    const QRgb gap = state_.bkMode == OPAQUE ? InkOf(state_.bkColor, rop) : IdentityOf(rop);
    QImage texture(8, 8, QImage::Format_ARGB32_Premultiplied);
    // Column x is bit 7 - x of the row: 0x08 has bit 3 set, so HS_VERTICAL draws column 4.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture.setPixel(x, y, (kHatch[brush.hatch][y] >> (7 - x)) & 1 ? ink : gap);
    brushCache_ = CachedBrush{brush, rop, state_.bkMode, state_.bkColor, QBrush(texture)};
    return brushCache_->qbrush;
}

// Cuts the box in 64 bits before ToQRect narrows it, so a rectangle that reaches far off the image
// cannot wrap around. The box is inclusive, and one with right below left draws nothing.
void QImageSurface::FillBox(Box box, const QBrush& brush, int rop) {
    box.left = std::max(box.left, clipBox_.left);
    box.top = std::max(box.top, clipBox_.top);
    box.right = std::min(box.right, clipBox_.right);
    box.bottom = std::min(box.bottom, clipBox_.bottom);
    if (box.right < box.left || box.bottom < box.top) return;
    painter_.setCompositionMode(ModeOf(rop));
    painter_.fillRect(ToQRect(box.left, box.top, box.right, box.bottom), brush);
}

// Runs that are on take the pen colour; gaps take the background colour in OPAQUE mode and are
// skipped otherwise. A pixel held by two runs is painted twice, which cancels it under XOR, so
// runs should not overlap.
void QImageSurface::PaintRuns(const std::vector<raster::Run>& runs, int rop) {
    if (runs.empty()) return;
    const QColor on = QColor::fromRgb(InkOf(state_.pen.color, rop));
    const QColor off = QColor::fromRgb(InkOf(state_.bkColor, rop));
    const bool drawGaps = state_.bkMode == OPAQUE;
    painter_.setCompositionMode(ModeOf(rop));
    for (const raster::Run& r : runs)
        if (r.on || drawGaps) painter_.fillRect(ToQRect(r.x0, r.y0, r.x1, r.y1), r.on ? on : off);
}

// Strokes device points with the current pen. The phase is handed from segment to segment and back
// to the caller, so dashes run on around corners instead of starting again. A pen wider than one
// pixel goes to StrokeWide, which has no dashes and leaves the phase alone.
void QImageSurface::Stroke(const std::vector<DevicePoint>& points, bool closed,
                           std::int64_t& phase) {
    if (state_.pen.style == PS_NULL || points.size() < 2) return;
    if (state_.pen.width > 1) {
        StrokeWide(points, closed);
        return;
    }
    const raster::DashPattern* pattern = raster::PatternOf(state_.pen.style);
    const raster::Box box{clipBox_.left, clipBox_.top, clipBox_.right, clipBox_.bottom};
    std::vector<raster::Run> runs;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i)
        raster::LineRuns(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, box, pattern,
                         phase, runs);
    if (closed)
        raster::LineRuns(points[n - 1].x, points[n - 1].y, points[0].x, points[0].y, box, pattern,
                         phase, runs);
    PaintRuns(runs, state_.rop2);
}

void QImageSurface::StrokeWide(const std::vector<DevicePoint>& points, bool closed) {
    // Wide pens are solid with round ends and joins; the path runs through pixel centres and
    // is cut to a little more than the clip so that Qt never sees far-off coordinates.
    const int width = std::min(state_.pen.width, 1 << 16);
    // The margin hides the places where a line is cut: a pen of width 5 gives a margin of 7, while
    // the round cap at the cut reaches only 2.5 back towards the clip.
    const double margin = width + 2;
    const double l = double(clipBox_.left) - margin, t = double(clipBox_.top) - margin;
    const double r = double(clipBox_.right) + 1 + margin, b = double(clipBox_.bottom) + 1 + margin;
    QPainterPath path;
    bool cut = false;
    std::optional<raster::PointF> last;
    const size_t n = points.size();
    // Four points make four segments when closed, the last from point 3 back to point 0, and three
    // when open. Stroke has already turned away fewer than two points, so n - 1 cannot wrap.
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const DevicePoint& p = points[i];
        const DevicePoint& q = points[(i + 1) % n];
        raster::PointF a{double(p.x) + 0.5, double(p.y) + 0.5};
        raster::PointF c{double(q.x) + 0.5, double(q.y) + 0.5};
        const raster::PointF a0 = a, c0 = c;
        if (!raster::ClipSegment(a, c, l, t, r, b)) {
            cut = true;
            continue;
        }
        if (a.x != a0.x || a.y != a0.y || c.x != c0.x || c.y != c0.y) cut = true;
        // A segment that starts where the last one ended continues the subpath, which makes the
        // corner a join. After a cut the ends differ and a new subpath begins.
        if (!last || last->x != a.x || last->y != a.y) path.moveTo(a.x, a.y);
        path.lineTo(c.x, c.y);
        last = c;
    }
    // The last segment already leads back to the first corner, so closing only joins the two ends.
    // In a cut outline the subpath may start elsewhere, and closing it would draw a line that the
    // shape does not have.
    if (closed && !cut) path.closeSubpath();
    painter_.setCompositionMode(ModeOf(state_.rop2));
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(QPen(QColor::fromRgb(InkOf(state_.pen.color, state_.rop2)), width,
                         Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter_.drawPath(path);
    // Polygon fills with drawPolygon, which would also draw an outline if a pen were left set.
    painter_.setPen(Qt::NoPen);
}

// A move starts the dash pattern afresh. The LineTo calls that follow share linePhase_, so a line
// drawn in pieces keeps its dashes in step.
Point QImageSurface::MoveTo(int x, int y) {
    linePhase_ = 0;
    return Surface::MoveTo(x, y);
}

void QImageSurface::LineTo(int x, int y) {
    Stroke({{DX(state_.position.x), DY(state_.position.y)}, {DX(x), DY(y)}}, false, linePhase_);
    // The position is kept in the caller's coordinates, before DX and DY, and moves on even when
    // the pen draws nothing.
    state_.position = {x, y};
}

void QImageSurface::Polyline(std::span<const Point> points) {
    std::vector<DevicePoint> device;
    device.reserve(points.size());
    for (const Point& p : points) device.push_back({DX(p.x), DY(p.y)});
    std::int64_t phase = 0;
    Stroke(device, false, phase);
}

// Fills first and strokes afterwards, so the outline lies over the edge of the fill. Two points
// enclose no area and are only stroked; fewer draw nothing.
void QImageSurface::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    std::vector<DevicePoint> device;
    device.reserve(points.size());
    for (const Point& p : points) device.push_back({DX(p.x), DY(p.y)});
    if (state_.brush.style != BS_NULL && device.size() >= 3 && clipBox_.right >= clipBox_.left &&
        clipBox_.bottom >= clipBox_.top) {
        // Qt fills the pixels whose centres lie inside, which keeps the right and bottom
        // edges of an upright rectangle out, as GDI does.
        std::vector<raster::PointF> corners;
        corners.reserve(device.size());
        // Corners stay at whole coordinates, unlike the pixel centres of StrokeWide: between 0 and
        // 4 lie the centres 0.5 to 3.5, so columns 0 to 3 are filled.
        for (const DevicePoint& p : device) corners.push_back({double(p.x), double(p.y)});
        // Far-off corners are pulled in to two pixels outside the clip, where the new edges cannot
        // be seen. The right and bottom add 3 because clipBox_ is inclusive.
        const std::vector<raster::PointF> visible = raster::ClipPolygon(
            corners, double(clipBox_.left) - 2, double(clipBox_.top) - 2,
            double(clipBox_.right) + 3, double(clipBox_.bottom) + 3);
        if (visible.size() >= 3) {
            painter_.setCompositionMode(ModeOf(state_.rop2));
            painter_.setBrush(FillBrush(state_.brush, state_.rop2));
            const Qt::FillRule rule = state_.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
            const auto fill = [&](const std::vector<raster::PointF>& outline) {
                QPolygonF polygon;
                polygon.reserve(qsizetype(outline.size()));
                for (const raster::PointF& p : outline) polygon << QPointF(p.x, p.y);
                painter_.drawPolygon(polygon, rule);
            };
            if (visible.size() <= kStripFillPoints) {
                fill(visible);
            } else {
                // Qt's fill keeps a list per row that it walks for every edge crossing the row,
                // which costs the square of the crossings: a polygon of many points goes in
                // strips cut at whole pixels, so no pixel centre lies on a cut. A cut keeps the
                // winding of every place inside its strip. The strips are halved from the
                // whole, each half cut from its parent, so that no strip clips all the points.
                double left = visible[0].x, right = left;
                for (const raster::PointF& p : visible) left = std::min(left, p.x), right = std::max(right, p.x);
                const double top = double(clipBox_.top) - 2, bottom = double(clipBox_.bottom) + 3;
                struct Piece {
                    std::vector<raster::PointF> outline;
                    double x0, x1;
                };
                // Works as a stack. A crowded outline from 0 to 200 is cut at 100 and its left
                // half at 50; the piece from 0 to 50 is then narrow enough to fill, whatever its
                // number of points.
                std::vector<Piece> pieces{{visible, std::floor(left), std::ceil(right)}};
                while (!pieces.empty()) {
                    // The piece is moved out because pop_back destroys its slot and the pushes
                    // below may reallocate the vector, which would leave a reference dangling.
                    Piece piece = std::move(pieces.back());
                    pieces.pop_back();
                    if (piece.outline.size() < 3) continue;
                    if (piece.outline.size() <= kStripFillPoints || piece.x1 - piece.x0 <= kStripWidth) {
                        fill(piece.outline);
                        continue;
                    }
                    // The ends are whole numbers more than 64 apart here, so mid lies strictly
                    // between them. Both halves are narrower than the piece, and the loop comes to
                    // an end.
                    const double mid = std::floor((piece.x0 + piece.x1) / 2);
                    pieces.push_back({raster::ClipPolygon(piece.outline, mid, top, piece.x1, bottom), mid, piece.x1});
                    pieces.push_back({raster::ClipPolygon(piece.outline, piece.x0, top, mid, bottom), piece.x0, mid});
                }
            }
            painter_.setBrush(Qt::NoBrush);
        }
    }
    std::int64_t phase = 0;
    Stroke(device, true, phase);
}

// Takes the corners in either order, with right and bottom exclusive. The frame occupies outer
// less inner and the fill occupies inner; as the two do not overlap, an inverting mode does not
// hit a pixel once for each.
void QImageSurface::Rectangle(int left, int top, int right, int bottom) {
    const std::int64_t L = DX(std::min(left, right)), R = DX(std::max(left, right));
    const std::int64_t T = DY(std::min(top, bottom)), B = DY(std::max(top, bottom));
    if (L == R || T == B) return;
    const int rop = state_.rop2;
    const bool fill = state_.brush.style != BS_NULL;
    if (state_.pen.style == PS_NULL) {
        // Without a pen the shape is one pixel smaller at the right and bottom, as in GDI: from 0
        // to 10 it fills columns 0 to 8, where a thin pen would reach column 9.
        if (fill) FillBox({L, T, R - 2, B - 2}, FillBrush(state_.brush, rop), rop);
        return;
    }
    const std::int64_t w = std::max(1, state_.pen.width);
    Box outer{L, T, R - 1, B - 1};
    if (w > 1 && state_.pen.style != PS_INSIDEFRAME) {
        // A wide frame straddles the edge. With w 3, L 10 and R 20, outer spans columns 9 to 20
        // and inner 12 to 17. PS_INSIDEFRAME keeps outer within the given rectangle instead.
        outer = {L - (w - 1) / 2, T - (w - 1) / 2, R - 1 + w / 2, B - 1 + w / 2};
    }
    const Box inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
    if (fill && inner.left <= inner.right && inner.top <= inner.bottom)
        FillBox(inner, FillBrush(state_.brush, rop), rop);

    // Dashes need a pen one pixel wide. A rectangle too thin to have an interior gets solid bands
    // even with a dashed pen, since a closed stroke would run back over its own pixels.
    const bool styled = w == 1 && raster::PatternOf(state_.pen.style) != nullptr;
    if (styled && inner.left <= inner.right && inner.top <= inner.bottom) {
        std::int64_t phase = 0;
        Stroke({{outer.left, outer.top}, {outer.right, outer.top}, {outer.right, outer.bottom},
                {outer.left, outer.bottom}},
               true, phase);
        return;
    }
    // The frame as four disjoint bands, so that an inverting pen touches each pixel once.
    const QBrush ink(QColor::fromRgb(InkOf(state_.pen.color, rop)));
    // The min and max keep the bands apart when the frame is low: rows 0 to 3 with w 3 give topEnd
    // 2 and bottomStart 3, where the plain sum would give 1 and overlap the top band.
    const std::int64_t topEnd = std::min(outer.top + w - 1, outer.bottom);
    const std::int64_t bottomStart = std::max(outer.bottom - w + 1, topEnd + 1);
    FillBox({outer.left, outer.top, outer.right, topEnd}, ink, rop);
    if (bottomStart <= outer.bottom) FillBox({outer.left, bottomStart, outer.right, outer.bottom}, ink, rop);
    if (topEnd + 1 <= bottomStart - 1) {
        const std::int64_t leftEnd = std::min(outer.left + w - 1, outer.right);
        const std::int64_t rightStart = std::max(outer.right - w + 1, leftEnd + 1);
        FillBox({outer.left, topEnd + 1, leftEnd, bottomStart - 1}, ink, rop);
        if (rightStart <= outer.right) FillBox({rightStart, topEnd + 1, outer.right, bottomStart - 1}, ink, rop);
    }
}

// Draws ellipses and arcs from rows that hold an outer and an inner span: the inner span is the
// fill, and the rest of the outer span is the outline. The box is inclusive, hence the + 1 for
// EllipseRows. An arc is a start angle and a counter-clockwise sweep in radians, where a sweep of
// 0 means the whole outline.
void QImageSurface::EllipseShape(Box outer, int penWidth, bool fill, bool outline,
                                 std::optional<std::pair<double, double>> arc) {
    if (clipBox_.right < clipBox_.left || clipBox_.bottom < clipBox_.top) return;
    const raster::Box limit{clipBox_.left, clipBox_.top, clipBox_.right, clipBox_.bottom};
    std::vector<raster::EllipseRow> rows;
    raster::EllipseRows(outer.left, outer.top, outer.right + 1, outer.bottom + 1, penWidth, limit,
                        rows);
    const int rop = state_.rop2;
    painter_.setCompositionMode(ModeOf(rop));
    if (fill) {
        const QBrush brush = FillBrush(state_.brush, rop);
        for (const raster::EllipseRow& row : rows)
            if (row.innerLeft <= row.innerRight)
                painter_.fillRect(ToQRect(row.innerLeft, row.y, row.innerRight, row.y), brush);
    }
    if (!outline) return;

    struct Piece {
        std::int64_t y, x0, x1;
    };
    std::vector<Piece> pieces;
    for (const raster::EllipseRow& row : rows) {
        // An empty inner span means that the row runs wholly through the outline, as at the top of
        // a ring. Other rows give up to two pieces, one on each side of the interior.
        if (row.innerLeft > row.innerRight) {
            pieces.push_back({row.y, row.outerLeft, row.outerRight});
            continue;
        }
        if (row.outerLeft < row.innerLeft) pieces.push_back({row.y, row.outerLeft, row.innerLeft - 1});
        if (row.innerRight < row.outerRight) pieces.push_back({row.y, row.innerRight + 1, row.outerRight});
    }
    const raster::DashPattern* pattern =
        penWidth == 1 ? raster::PatternOf(state_.pen.style) : nullptr;
    if (!arc && !pattern) {
        const QColor ink = QColor::fromRgb(InkOf(state_.pen.color, rop));
        for (const Piece& p : pieces) painter_.fillRect(ToQRect(p.x0, p.y, p.x1, p.y), ink);
        return;
    }
    // Arcs and styled outlines follow the curve: each pixel gets its angle about the centre,
    // counter-clockwise on the screen from the arc's start.
    const double cx = (double(outer.left) + double(outer.right)) / 2;
    const double cy = (double(outer.top) + double(outer.bottom)) / 2;
    const double start = arc ? arc->first : 0, sweep = arc ? arc->second : 0;
    constexpr double kTurn = 2 * std::numbers::pi;
    struct Pixel {
        double along;
        std::int64_t x, y;
    };
    std::vector<Pixel> pixels;
    for (const Piece& p : pieces)
        for (std::int64_t x = p.x0; x <= p.x1; ++x) {
            // The y difference is turned round because rows grow downwards. fmod keeps the sign of
            // its operand, so two turns are added first: a pixel at -pi/2 with the start at pi/2
            // gives -pi + 4pi, which comes down to pi.
            double along = std::fmod(std::atan2(cy - double(p.y), double(x) - cx) - start + 2 * kTurn, kTurn);
            if (arc && sweep > 0 && along > sweep + 1e-12) continue;
            pixels.push_back({along, x, p.y});
        }
    std::vector<raster::Run> runs;
    runs.reserve(pixels.size());
    // The index of a pixel serves as its position in the dash pattern, so the pixels must be in
    // order along the curve. A solid arc needs no order.
    if (pattern) std::sort(pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) { return a.along < b.along; });
    for (size_t i = 0; i < pixels.size(); ++i)
        runs.push_back({pixels[i].x, pixels[i].y, pixels[i].x, pixels[i].y,
                        !pattern || raster::PatternOn(*pattern, std::int64_t(i))});
    PaintRuns(runs, rop);
}

void QImageSurface::Ellipse(int left, int top, int right, int bottom) {
    const std::int64_t L = DX(std::min(left, right)), R = DX(std::max(left, right));
    const std::int64_t T = DY(std::min(top, bottom)), B = DY(std::max(top, bottom));
    if (L == R || T == B) return;
    const bool fill = state_.brush.style != BS_NULL;
    if (state_.pen.style == PS_NULL) {
        // The box ends at R - 2, so a shape one pixel wide or high would turn inside out. This
        // path does not go through FillBox, which would have dropped it.
        if (fill && R - L > 1 && B - T > 1) EllipseShape({L, T, R - 2, B - 2}, 0, true, false, {});
        return;
    }
    const int w = std::max(1, state_.pen.width);
    Box outer{L, T, R - 1, B - 1};
    if (w > 1 && state_.pen.style != PS_INSIDEFRAME)
        outer = {L - (w - 1) / 2, T - (w - 1) / 2, R - 1 + w / 2, B - 1 + w / 2};
    EllipseShape(outer, w, fill, true, {});
}

void QImageSurface::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                        int yEnd) {
    if (state_.pen.style == PS_NULL) return;
    const std::int64_t L = DX(std::min(left, right)), R = DX(std::max(left, right));
    const std::int64_t T = DY(std::min(top, bottom)), B = DY(std::max(top, bottom));
    if (L == R || T == B) return;
    const int w = std::max(1, state_.pen.width);
    Box outer{L, T, R - 1, B - 1};
    if (w > 1 && state_.pen.style != PS_INSIDEFRAME)
        outer = {L - (w - 1) / 2, T - (w - 1) / 2, R - 1 + w / 2, B - 1 + w / 2};
    const double cx = (double(outer.left) + double(outer.right)) / 2;
    const double cy = (double(outer.top) + double(outer.bottom)) / 2;
    constexpr double kTurn = 2 * std::numbers::pi;
    const double a0 = std::atan2(cy - double(DY(yStart)), double(DX(xStart)) - cx);
    const double a1 = std::atan2(cy - double(DY(yEnd)), double(DX(xEnd)) - cx);
    // The sweep runs counter-clockwise from start to end. A start on the right at angle 0 and an
    // end straight below at -pi/2 give 3pi/2, three quarters of a turn. Only the direction of the
    // two points from the centre counts, not their distance.
    double sweep = std::fmod(a1 - a0 + 2 * kTurn, kTurn);
    if (sweep < 1e-12 || kTurn - sweep < 1e-12) sweep = 0;  // the same ray: the whole outline
    EllipseShape(outer, w, false, true, std::make_pair(a0, sweep));
}

// Always copies, whatever rop2 is set. Unlike Rectangle it does not swap the corners, so a
// reversed rectangle draws nothing.
void QImageSurface::FillRect(const Rect& rect, const Brush& brush) {
    if (brush.style == BS_NULL) return;
    const std::int64_t L = DX(rect.left), R = DX(rect.right), T = DY(rect.top), B = DY(rect.bottom);
    if (R <= L || B <= T) return;
    FillBox({L, T, R - 1, B - 1}, FillBrush(brush, R2_COPYPEN), R2_COPYPEN);
}

void QImageSurface::SetPixel(int x, int y, COLORREF color) {
    const std::int64_t px = DX(x), py = DY(y);
    // The test is made in 64 bits before the casts: a far-off position narrowed to int could
    // otherwise land inside the image.
    if (px < clipBox_.left || px > clipBox_.right || py < clipBox_.top || py > clipBox_.bottom) return;
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.fillRect(QRect(int(px), int(py), 1, 1), QColor::fromRgb(Opaque(color)));
}

// Builds the QFont once per selected font. The returned reference points into font_ and lasts
// until SelectFont resets it.
const QFont& QImageSurface::CurrentFont() {
    if (font_) return *font_;
    const Font& f = state_.font;
    QFont q(f.face.empty() ? QStringLiteral("Sans Serif") : QString::fromLatin1(f.face.c_str()));
    q.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    q.setItalic(f.italic);
    q.setWeight(QFont::Weight(std::clamp(f.weight <= 0 ? FW_NORMAL : f.weight, 1, 1000)));
    constexpr int kLargest = 10000;
    if (f.height < 0) {
        // A negative height asks for the character size itself. It is negated in 64 bits because
        // the lowest int has no positive counterpart.
        q.setPixelSize(int(std::clamp(-std::int64_t(f.height), std::int64_t(1), std::int64_t(kLargest))));
    } else {
        // A positive height is the cell: find the character size whose cell it is.
        const int cell = f.height > 0 ? std::min(f.height, kLargest) : 16;
        q.setPixelSize(cell);
        const QFontMetrics m(q);
        // The cell is measured at a trial size and scaled once: for a cell of 16 that measures 20,
        // the size becomes 16 * 16 / 20 = 12.8, rounded to 13.
        const int h = m.ascent() + m.descent();
        if (h > 0 && h != cell)
            q.setPixelSize(std::max(1, int(std::lround(double(cell) * cell / h))));
    }
    font_ = q;
    return *font_;
}

void QImageSurface::TextOut(int x, int y, std::string_view text) {
    if (text.empty()) return;
    const std::int64_t px = DX(x), py = DY(y);
    // The distance is tested before anything is measured, and it also keeps the coordinates small
    // enough for Qt.
    if (std::llabs(px) > kTextReach || std::llabs(py) > kTextReach) return;
    if (clipBox_.right < clipBox_.left || clipBox_.bottom < clipBox_.top) return;
    const QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const QFont& font = CurrentFont();
    const QFontMetrics m(font);
    const int width = m.horizontalAdvance(s), ascent = m.ascent(), descent = m.descent();
    // ox and baseline are offsets from the reference point. The painter is moved there and turned
    // before drawing, so the background box turns with the text. With a width of 40, TA_CENTER
    // gives ox -20.
    int ox = 0;
    switch (state_.textAlign & TA_HORIZONTAL_MASK) {
    case TA_RIGHT: ox = -width; break;
    case TA_CENTER: ox = -width / 2; break;
    default: break;
    }
    int baseline = ascent;
    switch (state_.textAlign & TA_VERTICAL_MASK) {
    case TA_BOTTOM: baseline = -descent; break;
    case TA_BASELINE: baseline = 0; break;
    default: break;
    }
    // Text ignores the raster operation, as GDI's does.
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.translate(double(px), double(py));
    // Escapement counts tenths of a degree counter-clockwise, while rotate turns clockwise on the
    // screen: 900 becomes -90 and the text reads upwards.
    if (state_.font.escapement != 0) painter_.rotate(-state_.font.escapement / 10.0);
    if (state_.bkMode == OPAQUE)
        painter_.fillRect(QRect(ox, baseline - ascent, width, ascent + descent),
                          QColor::fromRgb(Opaque(state_.bkColor)));
    painter_.setFont(font);
    painter_.setPen(QColor::fromRgb(Opaque(state_.textColor)));
    painter_.drawText(QPoint(ox, baseline), s);
    painter_.restore();
}

// Uses the same font and metrics as TextOut, so the result matches the box that OPAQUE text fills.
// Empty text has no width but keeps the full height.
Size QImageSurface::GetTextExtent(std::string_view text) {
    const QFontMetrics m(CurrentFont());
    const QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    return {m.horizontalAdvance(s), m.ascent() + m.descent()};
}

std::unique_ptr<Surface> QImageSurface::CreateCompatible(int width, int height) {
    return std::make_unique<QImageSurface>(width, height, RGB(0, 0, 0));
}

// Returns false, with nothing drawn, when the source is another kind of surface or the operation
// is neither SRCCOPY nor SRCINVERT. A block that is empty or cut away entirely still counts as
// done.
bool QImageSurface::BitBlt(int x, int y, int width, int height, Surface& source, int xSource,
                           int ySource, std::uint32_t rop) {
    auto* from = dynamic_cast<QImageSurface*>(&source);
    if (!from || (rop != SRCCOPY && rop != SRCINVERT)) return false;
    if (width <= 0 || height <= 0) return true;
    std::int64_t dx = DX(x), dy = DY(y), sx = from->DX(xSource), sy = from->DY(ySource);
    std::int64_t w = width, h = height;
    // Keep the block where both the source image and the destination's clip have pixels.
    auto cut = [](std::int64_t& d, std::int64_t& s, std::int64_t& n, std::int64_t dLo,
                  std::int64_t dHi, std::int64_t sLo, std::int64_t sHi) {
        // Works on one axis at a time. For d -5, s 0 and n 20, with destination columns 0 to 9 and
        // source columns 0 to 11, skip is 5: d becomes 0, s 5 and n 15, and then n drops to 7, all
        // that the source has left.
        const std::int64_t skip = std::max({std::int64_t(0), dLo - d, sLo - s});
        d += skip;
        s += skip;
        n -= skip;
        n = std::min({n, dHi - d + 1, sHi - s + 1});
    };
    // The source is bounded by its image alone; its own clip plays no part.
    cut(dx, sx, w, clipBox_.left, clipBox_.right, 0, from->image_.width() - 1);
    cut(dy, sy, h, clipBox_.top, clipBox_.bottom, 0, from->image_.height() - 1);
    if (w <= 0 || h <= 0) return true;
    // A copy first, so that a block moved within one image reads what it was before.
    const QImage block = from->image_.copy(QRect(int(sx), int(sy), int(w), int(h)));
    painter_.setCompositionMode(rop == SRCCOPY ? QPainter::CompositionMode_Source
                                               : QPainter::RasterOp_SourceXorDestination);
    painter_.drawImage(QPoint(int(dx), int(dy)), block);
    return true;
}

}  // namespace gdi
