/*
 * Decodes native outline bytes and measures the shapes they describe. WalkNativeOutline turns the
 * bytes into contours of records, still in 16.16; FlattenNativeOutline turns those into closed
 * polygons in pixels; SignedArea and InsideEvenOdd then work on the polygons. The walk's result
 * should be checked first, because on failure the output holds what was read up to that point.
 */
#pragma once
// Reads a native outline back the way the text conversion walks it, checking every length.
#include "glyph/GlyphOutlineFormat.h"

#include <cstdint>
#include <vector>

struct WalkedRecord {
    std::uint16_t type = 0;
    std::vector<GlyphPoint> points;  // 16.16
};
struct WalkedContour {
    GlyphPoint start;
    std::vector<WalkedRecord> records;
};

// False when a size field, a type or a point count does not fit the buffer.
inline bool WalkNativeOutline(const std::vector<std::uint8_t>& b, std::vector<WalkedContour>& out) {
    out.clear();
    std::size_t at = 0;
    while (at + kContourHeaderSize <= b.size()) {
        const std::uint32_t size = GlyphUInt32(&b[at]);
        // A size below the header's would keep the walk from advancing properly. The upper limit
        // is compared with the bytes left, so no sum can overflow.
        if (size < kContourHeaderSize || size > b.size() - at || GlyphUInt32(&b[at + 4]) != kContourType) return false;
        WalkedContour& c = out.emplace_back();
        c.start = {GlyphFixed(&b[at + 8]), GlyphFixed(&b[at + 12])};
        std::size_t r = at + kContourHeaderSize;
        while (r < at + size) {
            if (r + kCurveHeaderSize > at + size) return false;
            WalkedRecord& rec = c.records.emplace_back();
            rec.type = GlyphUInt16(&b[r]);
            const std::size_t n = GlyphUInt16(&b[r + 2]);
            // An empty record is refused, and its points must end within this contour, not just
            // within the buffer.
            if (n == 0 || r + kCurveHeaderSize + n * kFixedPointSize > at + size) return false;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* p = &b[r + kCurveHeaderSize + i * kFixedPointSize];
                rec.points.push_back({GlyphFixed(p), GlyphFixed(p + 4)});
            }
            r += kCurveHeaderSize + n * kFixedPointSize;
        }
        at += size;
    }
    // Trailing bytes too few for a header end the loop early and fail here. An empty buffer passes
    // with no contours.
    return at == b.size();
}

struct FlatPoint {
    double x, y;
};

// Lines through their points, each quadratic piece (implied midpoints between control
// points) sampled finely; coordinates in pixels.
inline std::vector<std::vector<FlatPoint>> FlattenNativeOutline(const std::vector<WalkedContour>& contours) {
    std::vector<std::vector<FlatPoint>> out;
    auto px = [](std::int32_t v) { return v / 65536.0; };
    for (const WalkedContour& c : contours) {
        std::vector<FlatPoint>& poly = out.emplace_back();
        FlatPoint cur{px(c.start.x), px(c.start.y)};
        poly.push_back(cur);
        for (const WalkedRecord& r : c.records) {
            if (r.type == kCurveLine) {
                for (const GlyphPoint& p : r.points) poly.push_back(cur = {px(p.x), px(p.y)});
                continue;
            }
            // A record of n points holds n - 1 control points and one end point, hence n - 1
            // pieces.
            for (std::size_t b = 0; b + 1 < r.points.size(); ++b) {
                const FlatPoint c1{px(r.points[b].x), px(r.points[b].y)};
                const FlatPoint next{px(r.points[b + 1].x), px(r.points[b + 1].y)};
                const FlatPoint end = b + 2 == r.points.size() ? next : FlatPoint{(c1.x + next.x) / 2, (c1.y + next.y) / 2};
                // Starts at 1 because the piece's first point is already in the polygon; k = 16
                // lands on the end.
                for (int k = 1; k <= 16; ++k) {
                    const double t = k / 16.0, u = 1 - t;
                    poly.push_back({u * u * cur.x + 2 * u * t * c1.x + t * t * end.x,
                                    u * u * cur.y + 2 * u * t * c1.y + t * t * end.y});
                }
                cur = end;
            }
        }
    }
    return out;
}

// Shoelace sum including the edge from the last point back to the first. With y upward it is
// positive for a counterclockwise polygon.
inline double SignedArea(const std::vector<FlatPoint>& p) {
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        s += p[i].x * p[(i + 1) % p.size()].y - p[i].y * p[(i + 1) % p.size()].x;
    return s / 2;
}

// Crossings are counted over all polygons together, so a point in a hole crosses both rings' edges
// to an even total and counts as outside.
inline bool InsideEvenOdd(const std::vector<std::vector<FlatPoint>>& polys, double x, double y) {
    bool inside = false;
    for (const auto& o : polys)
        for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
            if ((o[i].y > y) != (o[j].y > y) && x < (o[j].x - o[i].x) * (y - o[i].y) / (o[j].y - o[i].y) + o[i].x)
                inside = !inside;
    return inside;
}
