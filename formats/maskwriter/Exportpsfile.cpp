/*
 * Turns the shapes of one layer into PostScript text made of straight-edged filled polygons.
 * Export sets the page offsets from the extent of the main symbol, then WalkLayerShapes hands
 * WriteRecord the records, each with its matrix. The shape kinds handled there all end as a point
 * list in Path, circles and round wire ends included, so no curve operators are written. Text
 * collects in out_ and goes to the file in blocks, and a failed block is remembered in
 * writeFailed_ until Export decides whether to commit.
 */
#include "Exportpsfile.h"

#include "Layerwalk.h"
#include "common/BinaryFile.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitmiscfunctions.h"
#include "core/Unitsymbol.h"
#include "ui/MessageBox.h"

#include <cmath>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t FlushBytes = 1 << 20;

void ShowError(const std::string& text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error); }
}  // namespace

ExportPsFile::ExportPsFile(Layout& layout, std::string fileName, int layer)
    : layout_(layout), fileName_(std::move(fileName)), layer_(layer) {}

// Needs file_ to be set, since a full buffer is written at once. The write comes first in the
// expression, so an earlier failure doesn't skip it and a later success doesn't clear the flag.
void ExportPsFile::Put(const std::string& text) {
    out_ += text;
    if (out_.size() >= FlushBytes) {
        writeFailed_ = !file_->Write(out_) || writeFailed_;
        out_.clear();
    }
}

void ExportPsFile::Point(const char* op, std::int32_t x, std::int32_t y) {
    Put(CFormat("%lf %lf ", x * Scale + xOffset_, y * Scale + yOffset_));
    Put(op);
}

// Transforms the points in place, so callers pass an array of their own, never the layout's
// record. Fewer than three points enclose no area and write nothing.
void ExportPsFile::Path(std::int32_t* p, int n, const TransformMatrix& m) {
    if (n < 3) return;
    TransformPoints(p, n, m);
    Put("newpath\n");
    Point("moveto\n", p[0], p[1]);
    for (int i = 1; i < n; ++i) Point("lineto\n", p[2 * i], p[2 * i + 1]);
    Point("lineto\n", p[0], p[1]);
    Put("closepath\nfill\n");
}

// With transformed false, the centre and radius are still in symbol coordinates and m is applied
// here; otherwise they are used as given and m is ignored.
void ExportPsFile::WriteCircle(double cx, double cy, double radius, const TransformMatrix& m, bool transformed) {
    double x = cx, y = cy, r = radius;
    if (!transformed) {
        x = m.a * cx + m.c * cy + m.tx;
        y = m.b * cx + m.d * cy + m.ty;
        // The radius is measured from the transformed centre to a transformed rim point, which
        // also works under rotation and mirroring. With a scale of 2, radius 500 becomes 1000.
        const double px = m.a * (cx + radius) + m.c * cy + m.tx, py = m.b * (cx + radius) + m.d * cy + m.ty;
        r = RoundHalfAway(std::hypot(px - x, py - y));
    }
    std::vector<std::int32_t> p(std::size_t(2 * segments_));
    for (int i = 0; i < segments_; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / segments_;
        p[std::size_t(2 * i)] = RoundCoord(x + r * std::cos(a));
        p[std::size_t(2 * i + 1)] = RoundCoord(y + r * std::sin(a));
    }
    // The points already lie in layout coordinates, so a second use of m would move them twice.
    Path(p.data(), segments_, TransformMatrix::Identity());
}

void ExportPsFile::WriteWire(const std::int32_t* rec, const TransformMatrix& m) {
    const int n = (HeaderLength(rec[0]) - 6) / 2;
    const std::int32_t* pts = rec + 6;
    const double h = WidthOf(rec[5]) / 2.0;
    const bool round = WireEndOf(rec[5]) == WireEndRound;
    // Stays true until a segment with length has been drawn, so repeated points at the start of a
    // wire don't count as a joint.
    bool first = true;
    for (int i = 0; i + 1 < n; ++i) {
        const double sx = pts[2 * i], sy = pts[2 * i + 1], ex = pts[2 * i + 2], ey = pts[2 * i + 3];
        const double dx = ex - sx, dy = ey - sy, len = std::hypot(dx, dy);
        if (len == 0) continue;
        // Fills the wedge left open between two quads at a bend; a round wire also gets a circle
        // at its start.
        if (round || !first) WriteCircle(sx, sy, std::trunc(h), m, false);
        // Half the width, at right angles to the segment. From (0,0) to (1000,0) with width 200
        // this is (0,100), giving corners (0,100), (0,-100), (1000,-100) and (1000,100).
        const double lx = -dy / len * h, ly = dx / len * h;
        std::int32_t q[8] = {RoundCoord(std::trunc(sx + lx)), RoundCoord(std::trunc(sy + ly)),
                             RoundCoord(std::trunc(sx - lx)), RoundCoord(std::trunc(sy - ly)),
                             RoundCoord(std::trunc(ex - lx)), RoundCoord(std::trunc(ey - ly)),
                             RoundCoord(std::trunc(ex + lx)), RoundCoord(std::trunc(ey + ly))};
        Path(q, 4, m);
        first = false;
    }
    if (!first && round) WriteCircle(pts[2 * n - 2], pts[2 * n - 1], std::trunc(h), m, false);
}

void ExportPsFile::WriteRecord(const std::int32_t* rec, const TransformMatrix& m) {
    switch (HeaderKind(rec[0])) {
    case DPRECT: {
        std::int32_t p[8] = {rec[1], rec[2], rec[3], rec[2], rec[3], rec[4], rec[1], rec[4]};
        Path(p, 4, m);
        break;
    }
    case DPBOX: {
        std::int32_t p[8];
        BoxCorners(p, rec[1], rec[2], rec[3], rec[4], rec[5]);
        Path(p, 4, m);
        break;
    }
    case DPPOLY: {
        const int n = (HeaderLength(rec[0]) - 5) / 2;
        // Copied because Path overwrites its points and the record belongs to the layout.
        std::vector<std::int32_t> p(rec + 5, rec + 5 + 2 * n);
        Path(p.data(), n, m);
        break;
    }
    case DPWIRE: WriteWire(rec, m); break;
    case DPCIRCLE: WriteCircle(rec[1], rec[2], rec[3], m, false); break;
    case DPRING: {
        std::vector<std::int32_t> p(720);
        RingPoints(p.data(), rec[1], rec[2], rec[3], rec[4], 360);
        Path(p.data(), 360, m);
        break;
    }
    case DPARCWIRE: {
        int n = 0;
        std::vector<std::int32_t> p = ArcWireToPolygon(n, segments_, rec);
        if (n >= 3) Path(p.data(), n, m);
        break;
    }
    default: break;
    }
}

bool ExportPsFile::Export() {
    SymbolDescription* main = layout_.SymbolById(-1);
    if (!main) return false;
    main->ComputeExtent();
    const Box32 e = main->GetExtent();
    // Subtracting as double avoids 32-bit overflow on very wide layouts. The offset is in points:
    // a left edge at 25400000 nm is 72 points, so the offset is -54 and the edge lands at 18.
    if ((double(e.x1) - e.x0) * Scale >= 576) xOffset_ = 18 - Scale * e.x0;
    else xOffset_ = 288 - Scale * (double(e.x0) + e.x1) / 2;
    if ((double(e.y1) - e.y0) * Scale >= 864) yOffset_ = 18 - Scale * e.y0;
    else yOffset_ = 432 - Scale * (double(e.y0) + e.y1) / 2;
    SafeFileWriter file(fileName_, true);
    if (!file.Open()) {
        ShowError(CFormat("Cannot create the file %s.", fileName_));
        return false;
    }
    file_ = &file;
    Put("%!\n% Postscript created by Vexlay 3.0\n0 setgray\n0 setlinewidth\n");
    WalkLayerShapes(layout_, layer_, [this](const std::int32_t* rec, const TransformMatrix& m) { WriteRecord(rec, m); });
    Put("showpage\n");
    // Writes what is left below the block size.
    writeFailed_ = !file.Write(out_) || writeFailed_;
    file_ = nullptr;
    if (writeFailed_ || !file.Commit()) {
        file.Discard();
        ShowError(CFormat("Error while writing the file %s.", fileName_));
        return false;
    }
    return true;
}
