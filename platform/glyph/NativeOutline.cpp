/*
 * Turns contours into a byte stream while tracking the box of the points written.
 * BuildNativeOutline passes a contour of two or more points to AddContour, which picks a start on
 * the curve and feeds lines and curve runs to Writer; cubic pieces go through AddCubic first.
 * Writer must be called in the order BeginContour, pieces, EndContour, because the contour's size
 * is known and filled in at the end. One Writer serves all contours, so the box covers the whole
 * glyph.
 */
#include "NativeOutline.h"

#include "GlyphOutlineFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kCubicTolerance = 0.25;  // pixels

// Rounds to 16.16 and saturates at the 32-bit limits, so 1.5 gives 98304. The comparisons are
// negated so that a NaN also takes the first return instead of reaching the cast.
std::int32_t ToFixed(double v) {
    const double f = std::round(v * 65536.0);
    if (!(f > double(std::numeric_limits<std::int32_t>::min()))) return std::numeric_limits<std::int32_t>::min();
    if (!(f < double(std::numeric_limits<std::int32_t>::max()))) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(f);
}

struct Pt {
    double x, y;
};
Pt Mid(Pt a, Pt b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

class Writer {
public:
    explicit Writer(NativeOutline& out) : m_out(out) {}

    void BeginContour(Pt start) {
        m_contourStart = m_out.bytes.size();
        // No record may be open here: Point would otherwise count the start point into the
        // previous contour's last record.
        m_recordStart = npos;
        U32(0);  // size, set when the contour ends
        U32(kContourType);
        Point(start);
    }
    void Line(Pt p) {
        // Consecutive lines extend the open line record; a new one starts after a curve or at the
        // start of a contour.
        if (m_recordStart == npos || m_recordType != kCurveLine) Record(kCurveLine);
        Point(p);
    }
    // Control points, then the point on the curve that ends the piece.
    void QSpline(const std::vector<Pt>& controls, Pt end) {
        Record(kCurveQSpline);
        for (Pt c : controls) Point(c);
        Point(end);
        CloseRecord();  // the next piece starts its own record
    }
    void EndContour() {
        CloseRecord();
        const std::uint32_t size = std::uint32_t(m_out.bytes.size() - m_contourStart);
        // Fills in the zero left by BeginContour, low byte first. The size includes the contour
        // header itself.
        for (int i = 0; i < 4; ++i) m_out.bytes[m_contourStart + i] = std::uint8_t(size >> (8 * i));
    }

private:
    static constexpr std::size_t npos = std::size_t(-1);
    void Record(std::uint16_t type) {
        CloseRecord();
        m_recordStart = m_out.bytes.size();
        m_recordType = type;
        m_recordPoints = 0;
        U16(type);
        U16(0);
    }
    void CloseRecord() { m_recordStart = npos; }
    void Point(Pt p) {
        const std::int32_t fx = ToFixed(p.x), fy = ToFixed(p.y);
        U32(std::uint32_t(fx));
        U32(std::uint32_t(fy));
        // The box is taken from the rounded fixed-point values, so it agrees with what a reader of
        // the bytes gets.
        const double x = fx / 65536.0, y = fy / 65536.0;
        if (m_first) {
            m_out.xMin = m_out.xMax = x;
            m_out.yMin = m_out.yMax = y;
            m_first = false;
        }
        m_out.xMin = std::min(m_out.xMin, x), m_out.xMax = std::max(m_out.xMax, x);
        m_out.yMin = std::min(m_out.yMin, y), m_out.yMax = std::max(m_out.yMax, y);
        // The count in the record's header is rewritten after each point, so closing a record
        // needs no further work. The contour's start point belongs to no record and is not
        // counted.
        if (m_recordStart != npos) {
            ++m_recordPoints;
            m_out.bytes[m_recordStart + 2] = std::uint8_t(m_recordPoints);
            m_out.bytes[m_recordStart + 3] = std::uint8_t(m_recordPoints >> 8);
        }
    }
    void U16(std::uint16_t v) {
        m_out.bytes.push_back(std::uint8_t(v));
        m_out.bytes.push_back(std::uint8_t(v >> 8));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) m_out.bytes.push_back(std::uint8_t(v >> (8 * i)));
    }

    NativeOutline& m_out;
    // Offsets rather than pointers, since the byte vector may move when it grows.
    std::size_t m_contourStart = 0;
    std::size_t m_recordStart = npos;
    std::uint16_t m_recordType = 0;
    std::uint16_t m_recordPoints = 0;
    bool m_first = true;
};

// Cubic from p0 over c1, c2 to p3 as quadratic pieces.
void AddCubic(Writer& w, Pt p0, Pt c1, Pt c2, Pt p3) {
    const double dx = p3.x - 3 * c2.x + 3 * c1.x - p0.x, dy = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
    // The distance between a cubic and its best single quadratic. Cutting into n equal pieces
    // divides it by n cubed, hence the cube root below: an error of 1 pixel gives cbrt(4), about
    // 1.59, so 2 pieces.
    const double error = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
    const int pieces = std::clamp(int(std::ceil(std::cbrt(error / kCubicTolerance))), 1, 64);
    auto at = [&](double t) {
        const double u = 1 - t;
        return Pt{u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
                  u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y};
    };
    auto slope = [&](double t) {
        const double u = 1 - t;
        return Pt{3 * (u * u * (c1.x - p0.x) + 2 * u * t * (c2.x - c1.x) + t * t * (p3.x - c2.x)),
                  3 * (u * u * (c1.y - p0.y) + 2 * u * t * (c2.y - c1.y) + t * t * (p3.y - c2.y))};
    };
    for (int i = 0; i < pieces; ++i) {
        const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces, h = (t1 - t0) / 3;
        // The last piece ends on p3 itself, not on a computed value that might differ by rounding.
        const Pt q0 = at(t0), q3 = i + 1 == pieces ? p3 : at(t1);
        const Pt d0 = slope(t0), d3 = slope(t1);
        // The inner control points of this piece lie a third of its parameter length along the
        // tangents at its two ends.
        const Pt q1{q0.x + h * d0.x, q0.y + h * d0.y}, q2{q3.x - h * d3.x, q3.y - h * d3.y};
        // The quadratic that best matches this short cubic.
        const Pt control{(3 * (q1.x + q2.x) - q0.x - q3.x) / 4, (3 * (q1.y + q2.y) - q0.y - q3.y) / 4};
        w.QSpline({control}, q3);
    }
}

void AddContour(Writer& w, const OutlineContour& c) {
    const std::size_t n = c.size();
    // Indexes wrap, so a walk from s may run past the last point and come round to the first.
    auto pt = [&](std::size_t i) { return Pt{c[i % n].x, c[i % n].y}; };
    std::size_t s = 0;
    while (s < n && c[s].kind != OutlinePointKind::On) ++s;
    if (s == n) {
        // Only quadratic control points: the curve starts between the last and the first.
        const Pt start = Mid(pt(n - 1), pt(0));
        std::vector<Pt> controls;
        for (std::size_t i = 0; i < n; ++i) controls.push_back(pt(i));
        w.BeginContour(start);
        w.QSpline(controls, start);
        w.EndContour();
        return;
    }
    const Pt start = pt(s);
    w.BeginContour(start);
    Pt current = start;
    std::vector<Pt> controls;
    // Visits the points after the start and, at j == n, the start again, which lets a pending
    // quadratic run end there.
    for (std::size_t j = 1; j <= n; ++j) {
        const std::size_t i = (s + j) % n;
        const Pt p = pt(i);
        switch (c[i].kind) {
        case OutlinePointKind::On:
            if (!controls.empty()) {
                w.QSpline(controls, p);
                controls.clear();
            } else if (j < n) {
                w.Line(p);  // the line back to the start is implied
            }
            current = p;
            break;
        case OutlinePointKind::Conic:
            controls.push_back(p);
            break;
        case OutlinePointKind::Cubic: {
            if (!controls.empty()) {  // a quadratic run ends where the cubic starts
                const Pt end = Mid(controls.back(), p);
                w.QSpline(controls, end);
                controls.clear();
                current = end;
            }
            // A cubic takes three points at once: this control, the next one and the end point.
            // When the second control is the contour's last point, the end is the start.
            const Pt c2 = pt(s + j + 1);
            const Pt end = j + 2 <= n ? pt(s + j + 2) : start;
            AddCubic(w, current, p, c2, end);
            current = end;
            // With the loop's own increment this passes the second control and the end point. For
            // a cubic at j = 2 the next point looked at is j = 5.
            j += 2;
            break;
        }
        }
    }
    if (!controls.empty()) w.QSpline(controls, start);
    w.EndContour();
}

}  // namespace

NativeOutline BuildNativeOutline(const std::vector<OutlineContour>& contours) {
    NativeOutline out;
    Writer w(out);
    for (const OutlineContour& c : contours)
        if (c.size() >= 2) AddContour(w, c);
    return out;
}
