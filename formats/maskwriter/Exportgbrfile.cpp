/*
 * Writes one layer as an RS-274X Gerber file made of filled regions, aperture strokes and flashes.
 * ExportWithoutDialog checks the number format, writes the header with the aperture list and walks
 * the layer's shapes; ExportObject sends each one, with its transform, to the method for its kind.
 * Those methods work in nanometres, and Convert turns coordinates into file units just before
 * output. Polygons = 0 fills everything with regions, 1 forbids regions, and other values mix
 * both. Refused shapes and coordinates out of range are counted during the walk, and either count
 * makes the export drop the file at the end.
 */
#include "Exportgbrfile.h"

#include "common/BinaryFile.h"
#include "Gbroptionsdlg.h"
#include "Layerwalk.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitmiscfunctions.h"
#include "core/Unitsymbol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// The size in the file's unit with as few decimals (at least three) as give back the very
// nanometres the shapes are planned with.
std::string ApertureSize(std::int32_t nm, bool inches) {
    const double perUnit = inches ? 25400000.0 : 1000000.0;
    const double value = nm / perUnit;
    const int most = inches ? 8 : 6;
    // Tries the rounded text backwards: 100000 nm in inches fails as 0.004, 0.0039 and 0.00394,
    // but 0.003937 gives 99999.8, which rounds to 100000. If no shorter form works, the full
    // number of decimals is used.
    for (int d = 3; d < most; ++d) {
        const double p = std::pow(10.0, d);
        if (RoundHalfAway(RoundHalfAway(value * p) / p * perUnit) == nm) return CFormat("%.*f", d, value);
    }
    return CFormat("%.*f", most, value);
}

void AppendInt(std::string& s, std::int64_t v) {
    char buf[24];
    int n = 0;
    const bool neg = v < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // counterpart does not fit in int64_t.
    std::uint64_t u = neg ? 0 - std::uint64_t(v) : std::uint64_t(v);
    // Digits come out last first and are turned round below; the loop runs at least once, so 0
    // gives "0".
    do {
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (neg) s.push_back('-');
    while (n) s.push_back(buf[--n]);
}

// An edge that is also run the other way joins a hole to its outline; offsetting such an
// outline as one ring would run across the hole.
bool HasSeam(const std::vector<std::int32_t>& p) {
    std::vector<std::array<std::int32_t, 4>> edges;
    const std::size_t n = p.size() / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::array<std::int32_t, 4> e{p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]};
        // Puts the smaller end first, so an edge and its reverse become equal: (10,0) to (0,0) is
        // stored like (0,0) to (10,0). After sorting, such a pair lies side by side.
        if (std::make_pair(e[0], e[1]) > std::make_pair(e[2], e[3])) e = {e[2], e[3], e[0], e[1]};
        edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end());
    return std::adjacent_find(edges.begin(), edges.end()) != edges.end();
}

}  // namespace

ExportGbrFile::ExportGbrFile(Layout& layout, std::string fileName, int layer, GerberOptions& options)
    : layout_(layout), fileName_(std::move(fileName)), layer_(layer), options_(options) {}

ExportGbrFile::~ExportGbrFile() = default;

std::string ExportGbrFile::ImageName(const std::string& fileName, char endOfBlock, char parDelim) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    std::string name;
    for (char c : base) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The name goes inside a parameter block, where a delimiter would end the block early. The
        // unsigned copy keeps bytes above 0x7F from being taken for control characters.
        if (u < 0x20 || u == 0x7F || c == endOfBlock || c == parDelim || c == '*' || c == '%') continue;
        name.push_back(c);
    }
    return name;
}

// Returns the largest aperture of the wanted shape that is not wider than size. If there is none,
// it takes the smallest fitting one of the other shape, so a caller that depends on the shape must
// check Square. With round 100 and 250, a square wanted and a size of 300, the result is the 100.
// -1 means that nothing fits.
int ExportGbrFile::FindLargestAperture(std::int64_t size, bool square) const {
    int best = -1;
    for (int r = 0; r < GerberApertureCount; ++r) {
        const GerberAperture& a = options_.Apertures[std::size_t(r)];
        if (a.SizeNm <= 0 || a.Square != square || a.SizeNm > size) continue;
        if (best < 0 || a.SizeNm > options_.Apertures[std::size_t(best)].SizeNm) best = r;
    }
    if (best >= 0) return best;
    for (int r = 0; r < GerberApertureCount; ++r) {
        const GerberAperture& a = options_.Apertures[std::size_t(r)];
        if (a.SizeNm <= 0 || a.SizeNm > size) continue;
        if (best < 0 || a.SizeNm < options_.Apertures[std::size_t(best)].SizeNm) best = r;
    }
    return best;
}

// Shape matters only between equal sizes; -1 means that no aperture is defined.
int ExportGbrFile::FindSmallestAperture(bool squarePreferred) const {
    int best = -1;
    for (int r = 0; r < GerberApertureCount; ++r) {
        const GerberAperture& a = options_.Apertures[std::size_t(r)];
        if (a.SizeNm <= 0) continue;
        const GerberAperture* b = best < 0 ? nullptr : &options_.Apertures[std::size_t(best)];
        if (!b || a.SizeNm < b->SizeNm ||
            (a.SizeNm == b->SizeNm && a.Square == squarePreferred && b->Square != squarePreferred))
            best = r;
    }
    return best;
}

// ---- output ----

void ExportGbrFile::Put(const std::string& text) {
    out_ += text;
    if (out_.size() >= (1u << 20)) Flush();
}

// The buffer is emptied even when the write fails, so memory stays bounded; the failure is
// remembered and reported after the walk.
void ExportGbrFile::Flush() {
    if (file_ && !out_.empty() && !file_->Write(out_)) writeFailed_ = true;
    out_.clear();
}

// Rounds to file units and counts values with too many digits instead of stopping. The value is
// still written, as the count makes the export discard the file.
std::int64_t ExportGbrFile::Convert(double c) {
    const std::int64_t v = RoundHalfAwaySaturated(c / scale_);
    if (v >= limit_ || v <= -limit_) ++outOfRange_;
    return v;
}

// Appends straight to the buffer without formatting, as this runs for every coordinate pair.
// Numbers have no leading zeros, in line with the L of the format statement.
void ExportGbrFile::Statement(const char* code, std::int64_t x, std::int64_t y) {
    out_.push_back('X');
    AppendInt(out_, x);
    out_.push_back('Y');
    AppendInt(out_, y);
    out_ += code;
    out_.push_back(options_.EndOfBlock);
    out_.push_back('\n');
    if (out_.size() >= (1u << 20)) Flush();
}

void ExportGbrFile::SelectAperture(int row) {
    // Must give the same D code for a row as the aperture list in the header.
    Put(CFormat("G54D%02d%c\n", row + GerberFirstDCode, options_.EndOfBlock));
}

// Starts a contour at its first point; RegionLineTo and EndRegion have to follow. Where regions
// are forbidden it marks the shape as refused, and the other two then return without output.
void ExportGbrFile::BeginRegion(double x, double y) {
    if (options_.Polygons == 1) {
        regionRefused_ = true;
        return;
    }
    Put(CFormat("G36%c\n", options_.EndOfBlock));
    lastRegionX_ = Convert(x);
    lastRegionY_ = Convert(y);
    Put(CFormat("G01X%lldY%lldD02%c\n", (long long)lastRegionX_, (long long)lastRegionY_, options_.EndOfBlock));
}

void ExportGbrFile::RegionLineTo(double x, double y) {
    if (options_.Polygons == 1) return;
    const std::int64_t cx = Convert(x), cy = Convert(y);
    // Compared after conversion: points that differ in nanometres may fall on the same file unit
    // and would give an edge of no length.
    if (cx == lastRegionX_ && cy == lastRegionY_) return;
    Statement("D01", cx, cy);
    lastRegionX_ = cx;
    lastRegionY_ = cy;
}

// Takes the first point again and draws the closing edge unless the contour is already there.
void ExportGbrFile::EndRegion(double x, double y) {
    if (options_.Polygons == 1) return;
    const std::int64_t cx = Convert(x), cy = Convert(y);
    if (cx != lastRegionX_ || cy != lastRegionY_) Statement("D01", cx, cy);
    Statement("D02", cx, cy);
    Put(CFormat("G37%c\n", options_.EndOfBlock));
}

void ExportGbrFile::DrawLine(double x1, double y1, double x2, double y2) {
    const std::int64_t ax = Convert(x1), ay = Convert(y1), bx = Convert(x2), by = Convert(y2);
    // Both ends on one file unit would be a stroke of no length, so the aperture is flashed there
    // instead.
    if (ax == bx && ay == by) {
        Statement("D03", ax, ay);
        return;
    }
    Statement("D02", ax, ay);
    Statement("D01", bx, by);
}

// Moves to the last point and then draws to every point from the first on, which closes the path
// without a repeated point.
void ExportGbrFile::DrawClosedPath(const double* p, int n) {
    if (n <= 0) return;
    std::int64_t lx = Convert(p[2 * (n - 1)]), ly = Convert(p[2 * (n - 1) + 1]);
    Statement("D02", lx, ly);
    for (int i = 0; i < n; ++i) {
        const std::int64_t x = Convert(p[2 * i]), y = Convert(p[2 * i + 1]);
        if (x == lx && y == ly) continue;
        Statement("D01", x, y);
        lx = x;
        ly = y;
    }
}

// ---- shapes ----

void ExportGbrFile::WriteRectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    if (x1 == x2 || y1 == y2) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const std::int64_t w = x2 - x1, h = y2 - y1;
    const int g = FindLargestAperture(std::min(w, h), true);
    // The search may fall back to a round aperture, which would leave the corners open, so the
    // shape is checked again.
    if (options_.Polygons != 0 && g >= 0 && options_.Apertures[std::size_t(g)].Square) {
        SelectAperture(g);
        const std::int64_t s = options_.Apertures[std::size_t(g)].SizeNm, half = s / 2;
        if (w <= h) {
            std::int64_t count = 1, step = 0;
            // Strokes run along the longer side. With w = 250 and s = 100, count is 3 and step 83,
            // which puts strokes at 50, 133 and 200 from x1. The last is measured from the far
            // edge, so the remainder of the division cannot leave a strip open.
            if (s < w) count = w / s + 1, step = w / count;
            std::int64_t x = x1 + half;
            for (std::int64_t i = 0; i + 1 < count; ++i, x += step) DrawLine(double(x), double(y1 + half), double(x), double(y2 - half));
            DrawLine(double(x2 - half), double(y1 + half), double(x2 - half), double(y2 - half));
        } else {
            std::int64_t count = 1, step = 0;
            if (s < h) count = h / s + 1, step = h / count;
            std::int64_t y = y1 + half;
            for (std::int64_t i = 0; i + 1 < count; ++i, y += step) DrawLine(double(x1 + half), double(y), double(x2 - half), double(y));
            DrawLine(double(x1 + half), double(y2 - half), double(x2 - half), double(y2 - half));
        }
        return;
    }
    if (outlineDrawn_) {
        // The rectangle lies half an aperture inside the polygon, whose shrunk outline was
        // stroked: strokes of the full length, no farther apart than the aperture, cover it
        // and spill only into that half aperture.
        const int k = FindSmallestAperture(rectilinear_);
        if (k >= 0) {
            SelectAperture(k);
            const double s = options_.Apertures[std::size_t(k)].SizeNm;
            const bool vertical = s > double(w) || w <= h;
            const double across = vertical ? double(w) : double(h);
            const double from = vertical ? double(x1) : double(y1);
            // One line in the middle if the aperture spans the width; otherwise the lines include
            // both edges. For 250 across and s = 100 that is 3 + 1 = 4 lines, 83.3 apart.
            const std::int64_t lines = across <= s ? 1 : std::int64_t(std::ceil(across / s)) + 1;
            for (std::int64_t i = 0; i < lines; ++i) {
                const double c = lines == 1 ? from + across / 2 : from + across * double(i) / double(lines - 1);
                if (vertical) DrawLine(c, double(y1), c, double(y2));
                else DrawLine(double(x1), c, double(x2), c);
            }
            return;
        }
    }
    BeginRegion(double(x1), double(y1));
    RegionLineTo(double(x2), double(y1));
    RegionLineTo(double(x2), double(y2));
    RegionLineTo(double(x1), double(y2));
    EndRegion(double(x1), double(y1));
}

// Takes four corners in order round the box. l1 becomes the shorter side, l2 the longer, and theta
// the direction of the longer one, along which the strokes run.
void ExportGbrFile::WriteRotatedBox(const double* p) {
    const double cx = std::trunc((p[0] + p[2] + p[4] + p[6]) / 4), cy = std::trunc((p[1] + p[3] + p[5] + p[7]) / 4);
    double l1 = std::hypot(p[0] - p[2], p[1] - p[3]), l2 = std::hypot(p[4] - p[2], p[5] - p[3]);
    double ux = p[4] - p[2], uy = p[5] - p[3];
    if (l2 < l1) {
        std::swap(l1, l2);
        ux = p[0] - p[2];
        uy = p[1] - p[3];
    }
    const double theta = std::atan2(uy, ux);
    // A region is exact; strokes of a round aperture leave the corners open, so they are
    // used only where regions are not allowed.
    if (options_.Polygons != 1) {
        BeginRegion(p[0], p[1]);
        RegionLineTo(p[2], p[3]);
        RegionLineTo(p[4], p[5]);
        RegionLineTo(p[6], p[7]);
        EndRegion(p[0], p[1]);
        return;
    }
    int k = FindSmallestAperture(false);
    if (k < 0) {
        regionRefused_ = true;
        return;
    }
    SelectAperture(k);
    double s = options_.Apertures[std::size_t(k)].SizeNm;
    // With the outline stroked, the box lies half an aperture inside the polygon. Enlarging it by
    // s puts the centre line of the first ring on the edge of the box itself.
    if (outlineDrawn_) l1 += s, l2 += s;
    const double alx = std::cos(theta), aly = std::sin(theta), acx = -aly, acy = alx;
    // Strokes a rectangle half an aperture inside the current l1 by l2, so that the outer side of
    // the stroke meets that size. It reads l1, l2 and s at the time of the call, so they must be
    // updated first.
    auto ring = [&]() {
        const double a = (l2 - s) / 2, b = (l1 - s) / 2;
        const double q[8] = {std::trunc(cx - a * alx + b * acx), std::trunc(cy - a * aly + b * acy),
                             std::trunc(cx - a * alx - b * acx), std::trunc(cy - a * aly - b * acy),
                             std::trunc(cx + a * alx - b * acx), std::trunc(cy + a * aly - b * acy),
                             std::trunc(cx + a * alx + b * acx), std::trunc(cy + a * aly + b * acy)};
        DrawClosedPath(q, 4);
    };
    auto centreLine = [&]() {
        const double a = (l2 - s) / 2;
        DrawLine(cx - a * alx, cy - a * aly, cx + a * alx, cy + a * aly);
    };
    ring();
    // The ring covers s on either side, leaving l1 - 2s, which is less than s here: with s = 100
    // and l1 = 280, 80 remain, and one stroke along the middle covers them.
    if (3 * s > l1) {
        centreLine();
        return;
    }
    // Moves the next ring 0.75 s inwards across the box, so neighbouring strokes overlap by a
    // quarter of the aperture.
    l1 -= 1.5 * s;
    l2 -= s;
    ring();
    while (l1 > 0) {
        // Farther inside, a wider aperture can do the filling. One of up to twice the present
        // width is sought, used for at most two rings, and then the search is repeated.
        const int g = FindLargestAperture(std::int64_t(2 * s), false);
        if (g >= 0 && g != k) {
            k = g;
            SelectAperture(k);
        }
        for (int t = 0; t < 2 && l1 > 0; ++t) {
            const double pl1 = l1, pl2 = l2, ps = s;
            // The step inwards uses the width of the ring just drawn; the new aperture's width is
            // loaded only afterwards.
            l1 -= 1.5 * s;
            l2 -= s;
            s = options_.Apertures[std::size_t(k)].SizeNm;
            if (l1 > 0) {
                ring();
            } else {
                // No room for another ring: one stroke along the middle, with the length of the
                // ring before, ends the fill.
                const double a = (pl2 - ps) / 2;
                (void)pl1;
                DrawLine(cx - a * alx, cy - a * aly, cx + a * alx, cy + a * aly);
                return;
            }
        }
    }
}

// (x, y) is the middle of one end, length runs along the angle (in radians) and width lies half to
// either side. The corners go round the box, as WriteRotatedBox needs.
void ExportGbrFile::FractureFlash(double x, double y, double length, double width, double angle) {
    const double ax = std::cos(angle), ay = std::sin(angle), nx = -ay, ny = ax, h = width / 2;
    const double p[8] = {x - h * nx, y - h * ny, x + length * ax - h * nx, y + length * ay - h * ny,
                         x + length * ax + h * nx, y + length * ay + h * ny, x + h * nx, y + h * ny};
    WriteRotatedBox(p);
}

void ExportGbrFile::FracturePiece(const std::int32_t* p, int n) {
    if (n < 3) return;
    BeginRegion(p[0], p[1]);
    // Leaves out the last point of the list, so the list must come closed, with its first point
    // repeated at the end; EndRegion draws that edge.
    for (int i = 1; i + 1 < n; ++i) RegionLineTo(p[2 * i], p[2 * i + 1]);
    EndRegion(p[0], p[1]);
}

void ExportGbrFile::ExportRect(const std::int32_t* rec, const TransformMatrix& m) {
    std::int32_t q[8] = {rec[1], rec[2], rec[3], rec[2], rec[3], rec[4], rec[1], rec[4]};
    TransformPoints(q, 4, m);
    // If the first edge is still horizontal or vertical after the transform, two opposite corners
    // describe the rectangle, and WriteRectangle puts them in order. Turns by 90 degrees and
    // mirrors take this way as well.
    if (q[0] == q[2] || q[1] == q[3]) {
        WriteRectangle(q[0], q[1], q[4], q[5]);
        return;
    }
    const double p[8] = {double(q[0]), double(q[1]), double(q[2]), double(q[3]),
                         double(q[4]), double(q[5]), double(q[6]), double(q[7])};
    WriteRotatedBox(p);
}

void ExportGbrFile::ExportBox(const std::int32_t* rec, const TransformMatrix& m) {
    std::int32_t q[8];
    BoxCorners(q, rec[1], rec[2], rec[3], rec[4], rec[5]);
    TransformPoints(q, 4, m);
    const double p[8] = {double(q[0]), double(q[1]), double(q[2]), double(q[3]),
                         double(q[4]), double(q[5]), double(q[6]), double(q[7])};
    WriteRotatedBox(p);
}

void ExportGbrFile::ExportPolygon(const std::int32_t* rec, const TransformMatrix& m) {
    const int n = (HeaderLength(rec[0]) - 5) / 2;
    if (n < 1) return;
    if (options_.Polygons == 0) {
        std::vector<std::int32_t> q(rec + 5, rec + 5 + 2 * n);
        TransformPoints(q.data(), n, m);
        BeginRegion(q[0], q[1]);
        for (int i = 1; i < n; ++i)
            if (q[2 * i] != q[2 * i - 2] || q[2 * i + 1] != q[2 * i - 1]) RegionLineTo(q[2 * i], q[2 * i + 1]);
        if (q[2 * n - 2] != q[0] || q[2 * n - 1] != q[1]) RegionLineTo(q[2 * n - 2], q[2 * n - 1]);
        EndRegion(q[0], q[1]);
        return;
    }
    // Otherwise the polygon is cut into simple pieces. The fracture is transformed before it is
    // examined, since a turn can change whether the edges are horizontal and vertical and which
    // aperture suits them.
    Fracture fracture(rec, 500, 500);
    fracture.CutSharpCorners();
    fracture.Transform(m);
    outlineDrawn_ = false;
    rectilinear_ = fracture.IsRectilinear();
    const int k = FindSmallestAperture(rectilinear_);
    // The outline is stroked only where the aperture's strokes end flush with it: a square
    // aperture along horizontal and vertical edges fills the corners, a round one or a
    // slanted edge would leave them open (the fracture alone then covers the polygon).
    const bool flush = k >= 0 && rectilinear_ && options_.Apertures[std::size_t(k)].Square;
    if (flush && fracture.PointCount() >= 4 && !HasSeam(fracture.Points())) {
        SelectAperture(k);
        const int s = options_.Apertures[std::size_t(k)].SizeNm;
        const int count = fracture.PointCount();
        std::vector<std::int32_t> a(std::size_t(count) * 2), b(std::size_t(count) * 2);
        fracture.GetPoints(a.data());
        fracture.GetPoints(b.data());
        // Trial on copies: b is shrunk by half an aperture and grown back, then compared with a,
        // which is shrunk by only 10. A part narrower than the aperture does not survive this; the
        // point count changes or a coordinate ends more than 100 away, and the outline is not
        // stroked.
        const int na = OffsetPolygon(a.data(), count, -10);
        const int mb = OffsetPolygon(b.data(), count, -(s / 2));
        bool fits = mb >= 3 && na == mb;
        if (fits) {
            b.resize(std::size_t(mb) * 2);
            const int back = OffsetPolygon(b.data(), mb, s / 2);
            fits = back == mb;
            for (int i = 0; fits && i < 2 * mb; ++i)
                if (std::llabs(std::int64_t(b[std::size_t(i)]) - a[std::size_t(i)]) > 100) fits = false;
        }
        // Changes the fracture itself, hence only after the trial passed. The pieces made below
        // then come from the smaller outline, which is what outlineDrawn_ tells the methods that
        // write them.
        if (fits && fracture.Shrink(-(s / 2))) {
            const std::vector<std::int32_t>& p = fracture.Points();
            std::vector<double> d(p.begin(), p.end());
            DrawClosedPath(d.data(), int(d.size() / 2));
            outlineDrawn_ = true;
        }
    }
    // The fracture gets this exporter and hands its pieces back to be written.
    if (fracture.BuildGrid()) fracture.FractureForGerber(*this);
}

void ExportGbrFile::ExportArcWire(const std::int32_t* rec, const TransformMatrix& m) {
    int count = 0;
    const std::vector<std::int32_t> outline = ArcWireToPolygon(count, segments_, rec);
    if (count < 3) return;
    // Builds a temporary polygon record, five words and then the points, so that arc wires share
    // the whole polygon path. An outline of 73 points gives a length of 5 + 146 = 151.
    std::vector<std::int32_t> poly(std::size_t(5 + 2 * count), 0);
    poly[0] = MakeHeader(DPPOLY, HeaderLayer(rec[0]), 5 + 2 * count);
    std::copy(outline.begin(), outline.begin() + 2 * count, poly.begin() + 5);
    ExportPolygon(poly.data(), m);
}

void ExportGbrFile::ExportWire(const std::int32_t* rec, const TransformMatrix& m) {
    const int n = (HeaderLength(rec[0]) - 6) / 2;
    if (n < 2) return;
    const double hw0 = RoundHalfAway(WidthOf(rec[5]) * 0.5);
    // Sends the half width through the transform as a distance between two points, so the shift
    // cancels out and a magnification counts: width 250 at twice the size gives 125, then 250.
    std::int32_t o[4] = {0, 0, std::int32_t(hw0), 0};
    TransformPoints(o, 2, m);
    const double hw = RoundHalfAway(std::hypot(double(o[2]) - o[0], double(o[3]) - o[1]));
    std::vector<std::int32_t> q(rec + 6, rec + 6 + 2 * n);
    TransformPoints(q.data(), n, m);
    // Each segment is written on its own with half circles at both ends, which also fill the
    // joints between segments.
    for (int i = 0; i + 1 < n; ++i) WriteWireSegment(q[2 * i], q[2 * i + 1], q[2 * i + 2], q[2 * i + 3], hw);
}

void ExportGbrFile::WriteWireSegment(double x1, double y1, double x2, double y2, double hw) {
    if (x1 == x2 && y1 == y2) return;
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // Outline at distance e round the segment: two straight sides joined by half circles, each
    // with five points between its ends at steps of 30 degrees, 14 points in all.
    auto stadium = [&](double e, std::vector<double>& p) {
        const double ox = RoundHalfAway(dy * e / len), oy = RoundHalfAway(dx * e / len);
        p.clear();
        auto add = [&p](double x, double y) {
            p.push_back(RoundHalfAway(x));
            p.push_back(RoundHalfAway(y));
        };
        add(x1 - ox, y1 + oy);
        const double a1 = std::atan2(oy, -ox);
        for (int k = 1; k <= 5; ++k) add(x1 + e * std::cos(a1 + k * 30 * kDeg), y1 + e * std::sin(a1 + k * 30 * kDeg));
        add(x1 + ox, y1 - oy);
        add(x2 + ox, y2 - oy);
        const double a2 = std::atan2(-oy, ox);
        for (int k = 1; k <= 5; ++k) add(x2 + e * std::cos(a2 + k * 30 * kDeg), y2 + e * std::sin(a2 + k * 30 * kDeg));
        add(x2 - ox, y2 + oy);
    };
    std::vector<double> p;
    const int g = FindLargestAperture(std::int64_t(2 * hw), false);
    if (options_.Polygons == 0 || g < 0) {
        stadium(hw, p);
        BeginRegion(p[0], p[1]);
        for (std::size_t i = 2; i < p.size(); i += 2) RegionLineTo(p[i], p[i + 1]);
        EndRegion(p[0], p[1]);
        return;
    }
    SelectAperture(g);
    const double s = options_.Apertures[std::size_t(g)].SizeNm;
    if (2 * hw == s) {
        DrawLine(x1, y1, x2, y2);
        return;
    }
    // Rings from the outside in, the first half an aperture inside the edge. With hw = 250 and s =
    // 200 they lie at 150 and 50, so each overlaps the one before by half the aperture.
    for (double e = hw - s / 2; e > 0; e -= s / 2) {
        stadium(e, p);
        DrawClosedPath(p.data(), int(p.size() / 2));
    }
}

void ExportGbrFile::CirclePath(double cx, double cy, double radius) {
    std::vector<double> p;
    for (int i = 0; i < 72; ++i) {
        // Dividing by 71 makes the last of the 72 points fall on the first again, after a full
        // turn.
        const double a = -90 * kDeg + i * (360.0 / 71) * kDeg;
        p.push_back(RoundHalfAway(cx + radius * std::cos(a)));
        p.push_back(RoundHalfAway(cy + radius * std::sin(a)));
    }
    DrawClosedPath(p.data(), 72);
}

void ExportGbrFile::ExportCircle(const std::int32_t* rec, const TransformMatrix& m) {
    // Centre and a point on the circle are transformed, and their distance gives the new radius.
    // The sum is made in 64 bits and capped, as centre plus radius may exceed 32 bits.
    std::int32_t q[4] = {rec[1], rec[2], std::int32_t(std::min<std::int64_t>(INT32_MAX, std::int64_t(rec[1]) + rec[3])), rec[2]};
    TransformPoints(q, 2, m);
    const double cx = q[0], cy = q[1];
    const double r = RoundHalfAway(std::hypot(double(q[2]) - cx, double(q[3]) - cy));
    const int g = FindLargestAperture(std::int64_t(2 * r), false);
    if (options_.Polygons == 0 || g < 0) {
        auto at = [&](int i, double& x, double& y) {
            // Here the step is a 72nd of the turn, as EndRegion supplies the closing edge.
            const double a = -90 * kDeg + i * (360.0 / 72) * kDeg;
            x = RoundHalfAway(cx + r * std::cos(a));
            y = RoundHalfAway(cy + r * std::sin(a));
        };
        double x, y, fx, fy;
        at(0, fx, fy);
        BeginRegion(fx, fy);
        for (int i = 1; i < 72; ++i) {
            at(i, x, y);
            RegionLineTo(x, y);
        }
        EndRegion(fx, fy);
        return;
    }
    SelectAperture(g);
    const double s = options_.Apertures[std::size_t(g)].SizeNm;
    if (2 * r == s) {
        Statement("D03", Convert(cx), Convert(cy));
        return;
    }
    // For r = 250 and s = 200 the circles have radii 150 and 50; the inner one also covers the
    // centre.
    for (double e = r - s / 2; e > 0; e -= s / 2) CirclePath(cx, cy, e);
}

void ExportGbrFile::ExportRing(const std::int32_t* rec, const TransformMatrix& m) {
    std::int32_t q[6] = {rec[1], rec[2],
                         std::int32_t(std::min<std::int64_t>(INT32_MAX, std::int64_t(rec[1]) + rec[3])), rec[2],
                         std::int32_t(std::min<std::int64_t>(INT32_MAX, std::int64_t(rec[1]) + rec[4])), rec[2]};
    TransformPoints(q, 3, m);
    const double cx = q[0], cy = q[1];
    const double d = std::hypot(double(q[2]) - cx, double(q[3]) - cy);
    // Word 3 is the radius of the middle line and word 4 the full width: 1000 and 200 give inner
    // 900 and outer 1100.
    const double c = std::hypot(double(q[4]) - cx, double(q[5]) - cy) / 2;
    const double inner = d - c, outer = d + c;
    const int g = FindLargestAperture(std::int64_t(std::trunc(outer - inner)), false);
    if (options_.Polygons == 0 || g < 0) {
        auto at = [&](double r, int i, double& x, double& y) {
            const double a = -90 * kDeg + i * (360.0 / 72) * kDeg;
            x = RoundHalfAway(cx + r * std::cos(a));
            y = RoundHalfAway(cy + r * std::sin(a));
        };
        double x, y, fx, fy, ix, iy;
        at(outer, 0, fx, fy);
        BeginRegion(fx, fy);
        for (int i = 1; i < 72; ++i) {
            at(outer, i, x, y);
            RegionLineTo(x, y);
        }
        // Closes the outer circle before crossing to the inner one, which runs the other way round
        // because of -i. EndRegion returns along the same line, so both circles form one contour
        // and the hole stays open.
        RegionLineTo(fx, fy);
        at(inner, 0, ix, iy);
        RegionLineTo(ix, iy);
        for (int i = 1; i < 72; ++i) {
            at(inner, -i, x, y);
            RegionLineTo(x, y);
        }
        RegionLineTo(ix, iy);
        EndRegion(fx, fy);
        return;
    }
    SelectAperture(g);
    const double s = options_.Apertures[std::size_t(g)].SizeNm;
    if (s == outer - inner) {
        CirclePath(cx, cy, RoundHalfAway((inner + outer) / 2));
        return;
    }
    double big = RoundHalfAway(outer), little = RoundHalfAway(inner);
    // Works from both edges towards the middle, two circles a round. For 900 to 1100 and s = 100
    // it draws 950 and 1050, then the limits are 975 and 1025; the next pair would cross, so a
    // single circle at 1000 ends it.
    while (big > little) {
        double t = big - s / 2, u = little + s / 2;
        if (t < u) t = u = (little + big) / 2;
        CirclePath(cx, cy, u);
        if (t != u) CirclePath(cx, cy, t);
        big = t - s / 4;
        little = u + s / 4;
    }
}

void ExportGbrFile::ExportObject(const std::int32_t* rec, const TransformMatrix& m) {
    // These flags describe one shape and must not carry over from the one before. A shape counts
    // as refused once, however many regions it asked for.
    outlineDrawn_ = false;
    rectilinear_ = false;
    regionRefused_ = false;
    switch (HeaderKind(rec[0])) {
    case DPRECT: ExportRect(rec, m); break;
    case DPBOX: ExportBox(rec, m); break;
    case DPPOLY: ExportPolygon(rec, m); break;
    case DPWIRE: ExportWire(rec, m); break;
    case DPCIRCLE: ExportCircle(rec, m); break;
    case DPRING: ExportRing(rec, m); break;
    case DPARCWIRE: ExportArcWire(rec, m); break;
    default: break;
    }
    if (regionRefused_) ++refusedShapes_;
}

bool ExportGbrFile::Export() {
    if (!layout_.SymbolById(-1)) return false;
    if (!ExchangeGerberOptions(options_)) return false;
    return ExportWithoutDialog();
}

bool ExportGbrFile::ExportWithoutDialog() {
    if (!layout_.SymbolById(-1)) return false;
    const GerberOptions& o = options_;
    if (o.Decimals < 0 || o.Decimals > 6) {
        ShowMessageBox(GerberDecimalsMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    if (o.Integers < 1 || o.Integers > 6) {
        ShowMessageBox(GerberIntegersMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    SafeFileWriter file(fileName_, true);
    if (!file.Open()) {
        ShowMessageBox(CFormat("Cannot create the file %s.", fileName_), "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    file_ = &file;
    // Nanometres per file unit: four decimals in inches give 100 * 25.4 = 2540, so one inch is
    // written as 10000. With two integer digits limit_ becomes 1000000, the first value with too
    // many digits.
    scale_ = std::pow(10.0, 6 - o.Decimals) * (o.Inches ? 25.4 : 1.0);
    limit_ = 1;
    for (int i = 0; i < o.Integers + o.Decimals; ++i) limit_ *= 10;
    const char e = o.EndOfBlock, p = o.ParDelim;
    // L means that leading zeros are omitted and A that coordinates are absolute; Statement and
    // Convert write to match.
    Put(CFormat("%cFSLAX%d%dY%d%d%c%c\n", p, o.Integers, o.Decimals, o.Integers, o.Decimals, e, p));
    Put(CFormat(o.Inches ? "%cMOIN%c%c\n" : "%cMOMM%c%c\n", p, e, p));
    const std::string name = ImageName(fileName_, e, p);
    if (name.size() <= 69) Put(CFormat("%cINVEXLAY-%s%c%c\n", p, name, e, p));
    else Put(CFormat("%cINVEXLAY%c%c\n", p, e, p));
    // All apertures are defined before the first shape, as SelectAperture refers to them by
    // number. Rows without a size are skipped but keep their number.
    for (int r = 0; r < GerberApertureCount; ++r) {
        const GerberAperture& a = o.Apertures[std::size_t(r)];
        if (a.SizeNm <= 0) continue;
        const std::string size = ApertureSize(a.SizeNm, o.Inches);
        if (a.Square) Put(CFormat("%cADD%dR,%sX%s%c%c\n", p, r + GerberFirstDCode, size, size, e, p));
        else Put(CFormat("%cADD%dC,%s%c%c\n", p, r + GerberFirstDCode, size, e, p));
    }
    WalkLayerShapes(layout_, layer_, [this](const std::int32_t* rec, const TransformMatrix& m) { ExportObject(rec, m); });
    Put(CFormat("D02%c\n", e));
    Put(CFormat("M02%c\n", e));
    // Must come before the checks below: it writes the rest of the text and may still set
    // writeFailed_.
    Flush();
    file_ = nullptr;
    // Decided before Commit, so an incomplete picture never replaces the old file. If both counts
    // are above zero, just the refused shapes are reported.
    if (refusedShapes_ > 0 || outOfRange_ > 0) {
        file.Discard();
        if (refusedShapes_ > 0)
            ShowMessageBox(CFormat("%lld shapes need filled regions, which the polygon fill \"Never\" leaves out. "
                                   "The file %s was not written.",
                                   (long long)refusedShapes_, fileName_),
                           "Error", MsgButtons::Ok, MsgIcon::Error);
        else
            ShowMessageBox(CFormat("%lld coordinates do not fit the number format %d.%d. The file %s was not written.",
                                   (long long)outOfRange_, o.Integers, o.Decimals, fileName_),
                           "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    if (writeFailed_ || !file.Commit()) {
        file.Discard();
        ShowMessageBox(CFormat("Error while writing the file %s.", fileName_), "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}
