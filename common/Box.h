#pragma once
// Axis-parallel boxes of layout coordinates, edges included.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Wide.h"

// Starts empty (x1 < x0) and grows by the points and boxes added to it.
template <class Coord>
struct BasicBox {
    Coord x0 = std::numeric_limits<Coord>::max(), y0 = std::numeric_limits<Coord>::max();
    Coord x1 = std::numeric_limits<Coord>::min(), y1 = std::numeric_limits<Coord>::min();

    // The box with corners (ax, ay) and (bx, by), in either order.
    static constexpr BasicBox Spanning(Coord ax, Coord ay, Coord bx, Coord by) {
        return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    }

    constexpr bool Empty() const { return x1 < x0 || y1 < y0; }
    constexpr void Add(Coord x, Coord y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    constexpr void Add(const BasicBox& o) {
        if (o.Empty()) return;
        Add(o.x0, o.y0);
        Add(o.x1, o.y1);
    }
    // Side by side, with no test for emptiness: an extent stored in a file may arrive
    // inverted (x1 < x0) and is taken as it stands; from an empty box this gives o itself.
    constexpr void Join(const BasicBox& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
    // Both corners of o as points, whatever their order.
    constexpr void AddCorners(const BasicBox& o) {
        Add(o.x0, o.y0);
        Add(o.x1, o.y1);
    }
    // Closed boxes: sharing an edge or a corner counts.
    constexpr bool Touches(const BasicBox& o) const {
        return !Empty() && !o.Empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
    constexpr bool Contains(const BasicBox& o) const {
        return x0 <= o.x0 && o.x1 <= x1 && y0 <= o.y0 && o.y1 <= y1;
    }
    // Width times height, exact for any coordinates; 0 when empty.
    constexpr Wide Area() const { return Empty() ? 0 : (Wide(x1) - x0) * (Wide(y1) - y0); }

    bool operator==(const BasicBox&) const = default;
};

using Box32 = BasicBox<std::int32_t>;   // record coordinates
using Box64 = BasicBox<std::int64_t>;   // transformed points and sums, before they are clamped

// The smallest box holding n (x, y) pairs, empty when n is 0; in the points' own coordinates
// unless a wider Coord is named (PointsBox<std::int64_t>(points, n)).
template <class Coord = void, class In>
constexpr auto PointsBox(const In* xy, std::size_t n) {
    using C = std::conditional_t<std::is_void_v<Coord>, In, Coord>;
    BasicBox<C> b;
    for (std::size_t i = 0; i < n; ++i) b.Add(C(xy[2 * i]), C(xy[2 * i + 1]));
    return b;
}
