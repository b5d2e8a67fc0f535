/*
 * Turns drawing calls into metafile records and writes a state record only when the picture needs
 * it. Each drawing call first brings held_, what the records so far have set, into line with
 * state_, what the caller selected, through the Use and Prepare methods; it then hands coordinates
 * that the format can hold to the virtual Record methods. Larger shapes pass through the cutting
 * helpers on the way. The first clip may save held_ in saved_, and ResetClip brings it back, so
 * both must change in step with the records. Once Finish has run, drawing calls add no more
 * records.
 */
#include "MetafileRecorder.h"

#include "SurfaceRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace gdi {

namespace {

// Pens that draw the same: every null pen alike, widths 0 and 1 both the cosmetic pen.
Pen Normal(const Pen& p) {
    // Width and colour of a null pen are dropped here, so two null pens that differ only in those
    // compare equal and need no new object.
    if (p.style == PS_NULL) return Pen::Null();
    return {p.style, std::max(1, p.width), p.color};
}

// A solid brush is compared by its colour alone and a null brush by nothing; other styles keep all
// their fields in the comparison.
Brush Normal(const Brush& b) {
    if (b.style == BS_NULL) return Brush::Null();
    if (b.style == BS_SOLID) return Brush::Solid(b.color);
    return b;
}

// Takes 64 bits so that a caller can pass an int plus one without overflow.
int Clamp(std::int64_t v, int limit) { return int(std::clamp<std::int64_t>(v, -limit, limit)); }

// Clamps while still a double, because converting a double beyond the range of int is undefined.
// Halves round away from zero.
int RoundToInt(double v, int limit) {
    return int(std::clamp(std::round(v), double(-limit), double(limit)));
}

}  // namespace

// The picture is at least one pixel each way. The reference is held as a plain pointer and not
// owned, so it must outlive the measuring and block-making calls.
MetafileRecorder::MetafileRecorder(int width, int height, Surface* reference, const Limits& limits)
    : width_(std::max(1, width)), height_(std::max(1, height)), reference_(reference),
      limits_(limits) {}

const std::vector<std::uint8_t>& MetafileRecorder::Finish() {
    // The flag is set before Complete() runs, so drawing is already off while the file is put
    // together, and a second call does not build it again.
    if (!finished_) {
        finished_ = true;
        bytes_ = Complete();
    }
    return bytes_;
}

std::vector<std::uint8_t> MetafileRecorder::TakePicture() {
    Finish();
    // finished_ stays set, so a later Finish() returns the emptied buffer instead of completing
    // the picture anew.
    return std::move(bytes_);
}

bool MetafileRecorder::Fits(std::span<const Point> points) const {
    return std::all_of(points.begin(), points.end(),
                       [this](const Point& p) { return Fits(p.x) && Fits(p.y); });
}

// The lowest free slot, as a player of the Windows format places a new object.
int MetafileRecorder::AllocateObject() {
    // Slots below firstObject are never handed out. With firstObject 1 and slots 1 and 3 in use,
    // the search stops at 2.
    std::size_t index = std::size_t(limits_.firstObject);
    while (index < objectUsed_.size() && objectUsed_[index]) ++index;
    if (index >= objectUsed_.size()) objectUsed_.resize(index + 1, false);
    objectUsed_[index] = true;
    // A high-water mark: releasing a slot does not lower it, since the object table must have room
    // for the highest slot ever used.
    objectTableSize_ = std::max(objectTableSize_, int(index) + 1);
    return int(index);
}

void MetafileRecorder::ReleaseObject(int index) {
    // The slot becomes free for the next AllocateObject(); an index outside the table, such as -1
    // for "none written", is ignored.
    if (index >= 0 && std::size_t(index) < objectUsed_.size()) objectUsed_[std::size_t(index)] = false;
}

// The object that `newIndex` replaced is deleted, unless a saved state still selects it.
void MetafileRecorder::Replace(int& heldIndex, int newIndex, std::optional<int> pinned) {
    // Callers have already recorded the selection of the new object, so the old one is no longer
    // selected when its delete record goes out. A pinned object keeps its slot, because the later
    // restore selects it again.
    const int old = heldIndex;
    heldIndex = newIndex;
    if (old >= 0 && pinned != old) {
        RecordDeleteObject(old);
        ReleaseObject(old);
    }
}

void MetafileRecorder::UsePen(const Pen& pen) {
    // An index of -1 forces the first pen out even if it equals the default in held_; after that,
    // only a pen that draws differently is written.
    if (held_.penIndex >= 0 && Normal(pen) == Normal(held_.pen)) return;
    // The new slot is taken before the old one is released, so the two never coincide. With pens
    // alone and firstObject 0, the first pen gets slot 0, the second slot 1, and the third slot 0
    // again.
    const int index = AllocateObject();
    RecordCreatePen(index, pen);
    RecordSelectObject(index);
    // If no pen had been written when the state was saved, the pinned index is -1, which matches
    // no object that Replace() would delete.
    Replace(held_.penIndex, index, saved_ ? std::optional<int>(saved_->penIndex) : std::nullopt);
    held_.pen = pen;
}

void MetafileRecorder::UseBrush(const Brush& brush) {
    // The same scheme as UsePen(); the brush is a parameter because FillRect() passes one that is
    // not the selected brush.
    if (held_.brushIndex >= 0 && Normal(brush) == Normal(held_.brush)) return;
    const int index = AllocateObject();
    RecordCreateBrush(index, brush);
    RecordSelectObject(index);
    Replace(held_.brushIndex, index, saved_ ? std::optional<int>(saved_->brushIndex) : std::nullopt);
    held_.brush = brush;
}

void MetafileRecorder::UseFont() {
    // Fonts are compared in full, with no normal form, and come from state_ directly.
    if (held_.fontIndex >= 0 && state_.font == held_.font) return;
    const int index = AllocateObject();
    RecordCreateFont(index, state_.font);
    RecordSelectObject(index);
    Replace(held_.fontIndex, index, saved_ ? std::optional<int>(saved_->fontIndex) : std::nullopt);
    held_.font = state_.font;
}

void MetafileRecorder::UseRop(int rop2) {
    // An empty optional differs from every value, so the first use always writes the mode. The
    // value is a parameter because FillRect() needs R2_COPYPEN whatever state_ says.
    if (held_.rop2 == rop2) return;
    RecordSetROP2(rop2);
    held_.rop2 = rop2;
}

void MetafileRecorder::UseBackground() {
    if (held_.bkMode != state_.bkMode) {
        RecordSetBkMode(state_.bkMode);
        held_.bkMode = state_.bkMode;
    }
    if (held_.bkColor != state_.bkColor) {
        RecordSetBkColor(state_.bkColor);
        held_.bkColor = state_.bkColor;
    }
}

void MetafileRecorder::UseOrigin() {
    // The origin has no "not written yet" state: no record goes out while the viewport origin
    // equals the Point that held_ started with.
    if (held_.origin == state_.viewportOrg) return;
    RecordSetOrigin(state_.viewportOrg);
    held_.origin = state_.viewportOrg;
}

void MetafileRecorder::UseFillMode() {
    if (held_.polyFillMode == state_.polyFillMode) return;
    RecordSetPolyFillMode(state_.polyFillMode);
    held_.polyFillMode = state_.polyFillMode;
}

void MetafileRecorder::UseText() {
    UseOrigin();
    UseFont();
    if (held_.textColor != state_.textColor) {
        RecordSetTextColor(state_.textColor);
        held_.textColor = state_.textColor;
    }
    if (held_.textAlign != state_.textAlign) {
        RecordSetTextAlign(state_.textAlign);
        held_.textAlign = state_.textAlign;
    }
    UseBackground();
}

void MetafileRecorder::PrepareLines() {
    UseOrigin();
    UsePen(state_.pen);
    UseRop(state_.rop2);
    // Background mode and colour count for lines too, as GDI uses them for the gaps of styled
    // pens.
    UseBackground();
}

void MetafileRecorder::PrepareShapes() {
    PrepareLines();
    UseBrush(state_.brush);
    UseFillMode();
}

void MetafileRecorder::MoveHeldPosition(Point p) {
    // Connected lines need only one move: after a line to (10,0), a line from there to (10,10)
    // goes out without a move record.
    if (held_.position == p) return;
    RecordMoveTo(p.x, p.y);
    held_.position = p;
}

void MetafileRecorder::IntersectClipRect(int left, int top, int right, int bottom) {
    // The base class is told first, even after Finish(), so the surface's own state follows the
    // caller whether or not a record is written.
    Surface::IntersectClipRect(left, top, right, bottom);
    if (!Drawing()) return;
    // Only the first clip since the last reset saves; later clips narrow the same saved level.
    // held_ is copied at the very point of the save record, so it describes what the restore will
    // bring back.
    if (limits_.clipResetByRestore && !saved_) {
        RecordSaveState();
        saved_ = held_;
    }
    // The rectangle is in logical units, so the origin must be current. Written after the save, an
    // origin change is undone by the restore, just as held_ is.
    UseOrigin();
    const int c = limits_.coordinate;
    RecordIntersectClipRect(Clamp(left, c), Clamp(top, c), Clamp(right, c), Clamp(bottom, c));
}

void MetafileRecorder::ResetClip() {
    Surface::ResetClip();
    if (!Drawing()) return;
    if (!limits_.clipResetByRestore) {
        RecordResetClip();
        return;
    }
    // Without a saved state no clip has been recorded since the last reset, so there is nothing to
    // undo.
    if (!saved_) return;
    RecordRestoreState();
    // The restore selects the saved objects again: those selected since are no longer used.
    for (auto [held, saved] : {std::pair{held_.penIndex, saved_->penIndex},
                               std::pair{held_.brushIndex, saved_->brushIndex},
                               std::pair{held_.fontIndex, saved_->fontIndex}})
        if (held >= 0 && held != saved) {
            // This comes after the restore record, when the object is no longer selected. If the
            // saved index was -1, the object goes as well and the next use writes a new one.
            RecordDeleteObject(held);
            ReleaseObject(held);
        }
    // Modes, colours, origin and position go back together with the objects. Whatever state_ holds
    // differently is written again by the next drawing call.
    held_ = *saved_;
    saved_.reset();
}

void MetafileRecorder::LineTo(int x, int y) {
    const Point from = state_.position, to{x, y};
    // The caller's position moves on even when nothing is recorded, so the next line starts at the
    // true end point and not at a cut one.
    state_.position = to;
    if (!Drawing()) return;
    PrepareLines();
    if (Fits(from.x) && Fits(from.y) && Fits(x) && Fits(y)) {
        MoveHeldPosition(from);
        RecordLineTo(x, y);
        held_.position = to;
        return;
    }
    const double c = limits_.coordinate;
    raster::PointF a{double(from.x), double(from.y)}, b{double(x), double(y)};
    // A segment wholly outside the box leaves no line record, and held_.position stays where the
    // records left it.
    if (!raster::ClipSegment(a, b, -c, -c, c, c)) return;
    // With a limit of 32767, a line from (0,0) to (65534,100) is cut halfway and recorded as
    // ending at (32767,50), which keeps its slope.
    const Point pa{RoundToInt(a.x, limits_.coordinate), RoundToInt(a.y, limits_.coordinate)};
    const Point pb{RoundToInt(b.x, limits_.coordinate), RoundToInt(b.y, limits_.coordinate)};
    MoveHeldPosition(pa);
    RecordLineTo(pb.x, pb.y);
    // The records end at the cut point while state_.position holds the caller's; the next LineTo()
    // compares the two and writes a move where they differ.
    held_.position = pb;
}

MetafileRecorder::CutBox MetafileRecorder::FarBox() const {
    const double c = limits_.coordinate;
    return {-c, -c, c, c};
}

// The picture and one pixel around it, where the drawing code's own shapes end.
MetafileRecorder::CutBox MetafileRecorder::PictureBox() const {
    const double c = limits_.coordinate;
    const Point o = state_.viewportOrg;
    // Device edges become logical ones by subtracting the origin: for a width of 100 and an origin
    // of 20, x runs from -21 to 81. The format's limit still applies on each side.
    return {std::max(-c, -1.0 - o.x), std::max(-c, -1.0 - o.y), std::min(c, width_ + 1.0 - o.x),
            std::min(c, height_ + 1.0 - o.y)};
}

bool MetafileRecorder::Inside(const CutBox& box, std::span<const Point> points) const {
    // Edges count as inside, and so does an empty list. The box is convex, so lines between points
    // inside it stay inside as well.
    return std::all_of(points.begin(), points.end(), [&box](const Point& p) {
        return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
    });
}

// Polylines longer than a record holds go out in pieces that share their end points.
void MetafileRecorder::StrokeCut(std::span<const Point> points, bool closed, const CutBox& box) {
    std::vector<Point> run;
    auto flush = [&] {
        // With a limit of 4, a run of 6 points goes out as points 0 to 3 and then 3 to 5. The
        // limit must be at least 2, or start would not advance. A run of one point writes nothing.
        for (std::size_t start = 0; run.size() >= 2 && start + 1 < run.size();) {
            const std::size_t n = std::min(limits_.points, run.size() - start);
            RecordPolyline(std::span<const Point>(run).subspan(start, n));
            start += n - 1;
        }
        run.clear();
    };
    if (Inside(box, points)) {
        run.assign(points.begin(), points.end());
        // A polyline record does not close itself, so the first point is repeated at the end.
        if (closed && !points.empty()) run.push_back(points.front());
        flush();
        return;
    }
    const std::size_t n = points.size();
    // An empty list never gets here, because Inside() accepts it, so n - 1 cannot wrap around.
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % n];
        raster::PointF a{double(p.x), double(p.y)}, b{double(q.x), double(q.y)};
        if (!raster::ClipSegment(a, b, box.left, box.top, box.right, box.bottom)) {
            // Ending the run at a hidden segment keeps the next visible one from being joined to
            // it across the gap.
            flush();
            continue;
        }
        const Point pa{RoundToInt(a.x, limits_.coordinate), RoundToInt(a.y, limits_.coordinate)};
        const Point pb{RoundToInt(b.x, limits_.coordinate), RoundToInt(b.y, limits_.coordinate)};
        // Segments that meet inside the box share the same point and extend the run. Where the
        // path left the box and came back at another place, the start differs and a new run
        // begins.
        if (run.empty() || run.back() != pa) {
            flush();
            run.push_back(pa);
        }
        run.push_back(pb);
    }
    flush();
}

void MetafileRecorder::Polyline(std::span<const Point> points) {
    if (!Drawing() || points.size() < 2) return;
    PrepareLines();
    StrokeCut(points, false, FarBox());
}

void MetafileRecorder::PolygonPoints(std::span<const Point> points) {
    if (points.size() <= limits_.points) {
        RecordPolygon(points);
        return;
    }
    // More points than a polygon record holds: the area goes as a fan of pieces around the
    // first point in one polypolygon record. Each chord between two pieces is passed once each
    // way, so every place is wound and crossed as the polygon itself does, under either fill
    // mode. The chords must not show: the fan is filled without a pen and the outline follows.
    const std::size_t n = points.size(), step = limits_.points - 2;
    std::vector<Point> fan;
    std::vector<std::uint32_t> counts;
    fan.reserve(n + n / step * 2 + 2);
    for (std::size_t start = 1; start + 1 < n && counts.size() < limits_.polygons; start += step) {
        const std::size_t end = std::min(n - 1, start + step);
        fan.push_back(points[0]);
        fan.insert(fan.end(), points.begin() + std::ptrdiff_t(start), points.begin() + std::ptrdiff_t(end) + 1);
        counts.push_back(std::uint32_t(end - start + 2));
    }
    const Pen pen = state_.pen;
    // Changes only held_, not state_.pen, so the caller's selection is untouched.
    UsePen(Pen::Null());
    RecordPolyPolygon(fan, counts);
    if (pen.style == PS_NULL) return;
    UsePen(pen);
    // The points already lie within the format's limits, so this only splits the outline into
    // records of allowed length.
    StrokeCut(points, true, FarBox());
}

void MetafileRecorder::Polygon(std::span<const Point> points) {
    if (!Drawing() || points.size() < 2) return;
    // Cut to the box far outside the picture: the added edges lie where nothing is seen.
    FillCut(points, FarBox());
}

void MetafileRecorder::FillCut(std::span<const Point> points, const CutBox& box) {
    PrepareShapes();
    if (Inside(box, points)) {
        PolygonPoints(points);
        return;
    }
    std::vector<raster::PointF> corners;
    corners.reserve(points.size());
    for (const Point& p : points) corners.push_back({double(p.x), double(p.y)});
    // Cutting the area, not the single edges, gives a closed polygon again, so the fill within the
    // box stays as it was.
    const std::vector<raster::PointF> cut = raster::ClipPolygon(corners, box.left, box.top, box.right, box.bottom);
    if (cut.size() < 2) return;
    std::vector<Point> inside;
    inside.reserve(cut.size());
    for (const raster::PointF& p : cut)
        inside.push_back({RoundToInt(p.x, limits_.coordinate), RoundToInt(p.y, limits_.coordinate)});
    PolygonPoints(inside);
}

void MetafileRecorder::Rectangle(int left, int top, int right, int bottom) {
    if (!Drawing()) return;
    PrepareShapes();
    const int c = limits_.coordinate;
    // Clamping each edge is enough because the sides are parallel to the axes: an edge beyond the
    // limit moves to it, and the others stay in place.
    RecordRectangle(Clamp(left, c), Clamp(top, c), Clamp(right, c), Clamp(bottom, c));
}

// The outline of the ellipse in the box as a polygon, with chords within a quarter pixel.
std::vector<Point> MetafileRecorder::EllipsePoints(int left, int top, int right, int bottom) const {
    // The sums are made in double, since left + right can overflow an int.
    const double cx = (double(left) + double(right)) / 2, cy = (double(top) + double(bottom)) / 2;
    const double rx = std::abs(double(right) - left) / 2, ry = std::abs(double(bottom) - top) / 2;
    const double r = std::max({rx, ry, 1.0});
    // The radius is at least 1, so a flat box does not divide by zero. A radius of 100 gives a
    // step of about 0.0707 and 89 points; small ellipses still get 64, and huge ones stop at
    // 200000.
    const double step = std::acos(std::max(-1.0, 1 - 0.25 / r));
    const int n = int(std::clamp(std::ceil(2 * std::numbers::pi / std::max(step, 1e-9)), 64.0, 200000.0));
    std::vector<Point> out;
    out.reserve(std::size_t(n));
    const int big = std::numeric_limits<int>::max();
    for (int i = 0; i < n; ++i) {
        const double phi = 2 * std::numbers::pi * i / n;
        // Subtracting the sine makes the angle grow counter-clockwise with y pointing down. Only
        // the int range limits these points; the caller cuts them to what a record holds.
        out.push_back({RoundToInt(cx + rx * std::cos(phi), big), RoundToInt(cy - ry * std::sin(phi), big)});
    }
    return out;
}

void MetafileRecorder::Ellipse(int left, int top, int right, int bottom) {
    if (!Drawing()) return;
    const CutBox box = limits_.cutToPicture ? PictureBox() : FarBox();
    // Two opposite corners decide for the whole ellipse, in whichever order the caller gave them.
    const Point corners[] = {{left, top}, {right, bottom}};
    if (Inside(box, corners)) {
        PrepareShapes();
        RecordEllipse(left, top, right, bottom);
        return;
    }
    FillCut(EllipsePoints(left, top, right, bottom), box);
}

void MetafileRecorder::Arc(int left, int top, int right, int bottom, int xStart, int yStart,
                           int xEnd, int yEnd) {
    if (!Drawing()) return;
    // An arc has no area, so neither brush nor fill mode is needed.
    PrepareLines();
    const CutBox box = limits_.cutToPicture ? PictureBox() : FarBox();
    const Point corners[] = {{left, top}, {right, bottom}};
    // The start and end points only give directions: anything that a record holds will do.
    if (Inside(box, corners) && Fits(xStart) && Fits(yStart) && Fits(xEnd) && Fits(yEnd)) {
        RecordArc(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
        return;
    }
    // Counter-clockwise on the screen (y down) from the start ray to the end ray.
    const double cx = (double(left) + double(right)) / 2, cy = (double(top) + double(bottom)) / 2;
    const double rx = std::abs(double(right) - left) / 2, ry = std::abs(double(bottom) - top) / 2;
    constexpr double kTurn = 2 * std::numbers::pi;
    const double a0 = std::atan2(cy - yStart, xStart - cx);
    const double a1 = std::atan2(cy - yEnd, xEnd - cx);
    // Adding two turns keeps the value positive before fmod. A start at 0 and an end at a quarter
    // turn sweep a quarter; swapped, they sweep three quarters.
    double sweep = std::fmod(a1 - a0 + 2 * kTurn, kTurn);
    // Equal start and end directions mean the full ellipse, not an empty arc.
    if (sweep < 1e-12) sweep = kTurn;
    const std::vector<Point> full = EllipsePoints(left, top, right, bottom);
    // Takes the full outline's point density: a quarter of 89 points gives 23, plus one for the
    // end. At least two points keep n - 1 from being zero below.
    const int n = std::max(2, int(std::ceil(double(full.size()) * sweep / kTurn)) + 1);
    std::vector<Point> points;
    points.reserve(std::size_t(n));
    const int big = std::numeric_limits<int>::max();
    for (int i = 0; i < n; ++i) {
        const double phi = a0 + sweep * i / (n - 1);
        points.push_back({RoundToInt(cx + rx * std::cos(phi), big), RoundToInt(cy - ry * std::sin(phi), big)});
    }
    StrokeCut(points, false, box);
}

void MetafileRecorder::FillRect(const Rect& rect, const Brush& brush) {
    if (!Drawing() || brush.style == BS_NULL || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // A rectangle without outline fills up to one less than its right and bottom edges.
    UseOrigin();
    // Pen, brush and raster operation are set for this fill alone, whatever state_ selects. held_
    // records them, so the next shape writes its own again where they differ.
    UsePen(Pen::Null());
    UseBrush(brush);
    UseRop(R2_COPYPEN);
    UseBackground();
    const int c = limits_.coordinate;
    // Right and bottom go out one larger to make up for the missing outline: 10 is recorded as 11
    // and fills through 9. The sum is made in 64 bits because the edge may be the largest int.
    RecordRectangle(Clamp(rect.left, c), Clamp(rect.top, c), Clamp(std::int64_t(rect.right) + 1, c),
                    Clamp(std::int64_t(rect.bottom) + 1, c));
}

void MetafileRecorder::SetPixel(int x, int y, COLORREF color) {
    // A pixel out of range is dropped, not clamped, since clamping would put it in another place.
    if (!Drawing() || !Fits(x) || !Fits(y)) return;
    UseOrigin();
    RecordSetPixel(x, y, color);
}

Size MetafileRecorder::Measure(std::string_view text) {
    if (reference_) {
        // The reference's own font is put back afterwards, so measuring leaves its selection as it
        // was.
        const Font old = reference_->SelectFont(state_.font);
        const Size s = reference_->GetTextExtent(text);
        reference_->SelectFont(old);
        return s;
    }
    // Both caps of 2^20 keep the product well within 64 bits. A height of -12 gives a cell of 12
    // and characters of 6, so "abc" measures 18 by 12.
    const int cell = state_.font.height == 0 ? 16 : int(std::min<std::int64_t>(std::llabs(state_.font.height), 1 << 20));
    const std::int64_t width = std::int64_t(std::min<std::size_t>(text.size(), 1 << 20)) * std::max(1, cell / 2);
    return {int(std::min<std::int64_t>(width, std::numeric_limits<int>::max())), cell};
}

Size MetafileRecorder::GetTextExtent(std::string_view text) { return Measure(text); }

void MetafileRecorder::TextOut(int x, int y, std::string_view text) {
    if (!Drawing() || text.empty() || !Fits(x) || !Fits(y)) return;
    text = text.substr(0, limits_.textChars);
    // Advances from the widths of growing prefixes, so that kerning stays as measured; a
    // long text takes its average width per character.
    std::vector<int> advances(text.size());
    constexpr std::size_t kMeasuredChars = 64;
    if (text.size() <= kMeasuredChars) {
        int before = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // If one character measures 8 and the first two together 14, the advances are 8 and 6.
            const int upTo = Measure(text.substr(0, i + 1)).cx;
            advances[i] = upTo - before;
            before = upTo;
        }
    } else {
        // One measurement serves the whole text. Each advance is the difference of two
        // rounded-down running totals, so they add up to the full width: 1000 over 65 characters
        // starts 15, 15, 16.
        const int total = Measure(text).cx;
        for (std::size_t i = 0; i < text.size(); ++i)
            advances[i] = int(std::int64_t(total) * std::int64_t(i + 1) / std::int64_t(text.size()) -
                              std::int64_t(total) * std::int64_t(i) / std::int64_t(text.size()));
    }
    // Left-aligned upright text drawn at its own place: its characters beyond the picture
    // are left out, those in part inside it kept.
    const unsigned align = state_.textAlign;
    if (limits_.cutToPicture && (align & TA_HORIZONTAL_MASK) == TA_LEFT &&
        state_.font.escapement == 0) {
        const CutBox box = PictureBox();
        const std::int64_t cell = Measure("").cy;
        // A whole cell is allowed above and below y, because the vertical alignment decides on
        // which side of it the text lies.
        if (double(y) + cell < box.top || double(y) - cell > box.bottom) return;
        std::size_t first = 0, last = 0;
        std::int64_t start = x;
        while (first < text.size() && double(start + advances[first]) <= box.left) start += advances[first++];
        // Characters whose right edge is at or left of the box are gone by now. With the edge at
        // -1, x at -20 and advances of 8, two are dropped and start is -4.
        std::int64_t end = start;
        for (last = first; last < text.size() && double(end) < box.right; ++last) end += advances[last];
        if (first == last) return;
        if (first > 0 || last < text.size()) {
            text = text.substr(first, last - first);
            advances = std::vector<int>(advances.begin() + std::ptrdiff_t(first), advances.begin() + std::ptrdiff_t(last));
            // The text now begins at the first kept character's own origin, so the kept characters
            // do not shift.
            x = int(start);
        }
    }
    // Comes after the cut, so text that is left out entirely writes no font or colour records
    // either.
    UseText();
    RecordTextOut(x, y, text, advances);
}

std::unique_ptr<Surface> MetafileRecorder::CreateCompatible(int width, int height) {
    return reference_ ? reference_->CreateCompatible(width, height) : nullptr;
}

bool MetafileRecorder::BitBlt(int x, int y, int width, int height, Surface& source, int xSource,
                              int ySource, std::uint32_t rop) {
    // False tells the caller that the block was not recorded; a supported operation on an empty
    // block counts as done.
    if (rop != SRCCOPY && rop != SRCINVERT) return false;
    if (width <= 0 || height <= 0 || !Drawing()) return true;
    // A block is a label or a mark, never a picture of its own.
    constexpr std::int64_t kLargestBlock = std::int64_t(1) << 22;
    // The product is made in 64 bits. The limit is 4194304 pixels, so 2048 by 2048 still passes.
    if (std::int64_t(width) * height > kLargestBlock) return false;
    // The far corner must fit as well: a block is recorded whole or refused, never cut.
    if (!Fits(x) || !Fits(y) || !Fits(width) || !Fits(height) || !Fits(std::int64_t(x) + width) ||
        !Fits(std::int64_t(y) + height))
        return false;
    std::vector<COLORREF> pixels(std::size_t(width) * std::size_t(height));
    bool any = false;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const COLORREF c = source.GetPixel(int(std::int64_t(xSource) + i), int(std::int64_t(ySource) + j));
            any = any || c != CLR_INVALID;
            // A single unreadable pixel becomes black, which under SRCINVERT leaves the
            // destination as it is.
            pixels[std::size_t(j) * std::size_t(width) + std::size_t(i)] = c == CLR_INVALID ? RGB(0, 0, 0) : c;
        }
    // A source that keeps no pixels (another recorder) gives nothing to copy.
    if (!any) return false;
    // Only the origin matters here: the record carries its own raster operation and uses no pen or
    // brush.
    UseOrigin();
    RecordBitBlt(x, y, width, height, pixels, rop);
    return true;
}

}  // namespace gdi
