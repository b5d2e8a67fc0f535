#pragma once
// Small exact helpers on rings of grid points.
#include "common/Wide.h"

#include <polyclipping/clipper.hpp>

#include <cstddef>
#include <utility>

namespace ring_points {

inline ClipperLib::IntPoint Minus(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
    return {a.X - b.X, a.Y - b.Y};
}
inline Wide Cross(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) { return Wide(a.X) * b.Y - Wide(a.Y) * b.X; }

// Twice the signed (shoelace) area: positive counter-clockwise.
inline Wide TwiceArea(const ClipperLib::Path& p) {
    Wide sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const ClipperLib::IntPoint& a = p[i];
        const ClipperLib::IntPoint& b = p[i + 1 < p.size() ? i + 1 : 0];
        sum += Wide(a.X) * b.Y - Wide(a.Y) * b.X;
    }
    return sum;
}

// Drops the points where a ring goes straight on or turns straight back; a ring left with
// fewer than three points is emptied.
inline void DropStraightPoints(ClipperLib::Path& p) {
    ClipperLib::Path out;
    out.reserve(p.size());
    for (const ClipperLib::IntPoint& q : p) {
        out.push_back(q);
        while (out.size() >= 3 && Cross(Minus(out[out.size() - 2], out[out.size() - 3]), Minus(out.back(), out[out.size() - 2])) == 0)
            out.erase(out.end() - 2);
    }
    // And where the ring closes.
    while (out.size() >= 3) {
        const std::size_t n = out.size();
        if (Cross(Minus(out[0], out[n - 1]), Minus(out[1], out[0])) == 0)
            out.erase(out.begin());
        else if (Cross(Minus(out[n - 1], out[n - 2]), Minus(out[0], out[n - 1])) == 0)
            out.pop_back();
        else
            break;
    }
    if (out.size() < 3) out.clear();
    p = std::move(out);
}

}  // namespace ring_points
