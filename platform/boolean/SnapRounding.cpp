#include "SnapRounding.h"

#include "OutlineSeams.h"
#include "common/ParallelFor.h"
#include "common/Wide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;

namespace {

bool Less(const IntPoint& u, const IntPoint& v) { return u.X != v.X ? u.X < v.X : u.Y < v.Y; }

// std::sort in eight parts at once, merged pairwise; the same order as one sort.
template <class T, class Before>
void ParallelSort(std::vector<T>& v, Before before) {
    constexpr std::size_t kParts = 8;
    if (v.size() < (std::size_t(1) << 16)) {
        std::sort(v.begin(), v.end(), before);
        return;
    }
    std::size_t bounds[kParts + 1];
    for (std::size_t i = 0; i <= kParts; ++i) bounds[i] = v.size() * i / kParts;
    ParallelFor(kParts, [&](std::size_t i) { std::sort(v.begin() + long(bounds[i]), v.begin() + long(bounds[i + 1]), before); });
    std::vector<T> merged(v.size());
    for (std::size_t width = 1; width < kParts; width *= 2) {
        ParallelFor(kParts / (2 * width), [&](std::size_t k) {
            const std::size_t lo = bounds[2 * k * width], mid = bounds[(2 * k + 1) * width], hi = bounds[(2 * k + 2) * width];
            std::merge(v.begin() + long(lo), v.begin() + long(mid), v.begin() + long(mid), v.begin() + long(hi),
                       merged.begin() + long(lo), before);
        });
        std::swap(v, merged);
    }
}

template <class T>
void ParallelSort(std::vector<T>& v) {
    ParallelSort(v, std::less<T>());
}

int Orient(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    const Wide d = Wide(b.X - a.X) * (c.Y - a.Y) - Wide(b.Y - a.Y) * (c.X - a.X);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

bool ProperlyCross(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
    return Orient(a, b, c) * Orient(a, b, d) < 0 && Orient(c, d, a) * Orient(c, d, b) < 0;
}

// Whether p lies on the segment a-b, strictly between its ends.
bool WithinOpen(const IntPoint& p, const IntPoint& a, const IntPoint& b) {
    return !(p == a) && !(p == b) && std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) &&
           std::min(a.Y, b.Y) <= p.Y && p.Y <= std::max(a.Y, b.Y) && Orient(a, b, p) == 0;
}

// Whether the segment a-b meets the pixel of v: the unit square centred on v, closed but for
// its top and right sides (exact, on doubled coordinates). A segment between grid points meets
// a side only where it passes into the square, or at a corner; of the corners only the lower
// left one belongs to the pixel, as a crossing at a corner rounds (halves upward) to the pixel
// above and right of it. With every corner in all four pixels around it, two diagonals crossing
// at a corner would each be drawn through the other's two pixels, and cross again.
bool ThroughPixel(const IntPoint& a, const IntPoint& b, const IntPoint& v) {
    const Wide x0 = Wide(2) * v.X - 1, x1 = Wide(2) * v.X + 1, y0 = Wide(2) * v.Y - 1, y1 = Wide(2) * v.Y + 1;
    if (Wide(2) * std::max(a.X, b.X) < x0 || Wide(2) * std::min(a.X, b.X) > x1) return false;
    if (Wide(2) * std::max(a.Y, b.Y) < y0 || Wide(2) * std::min(a.Y, b.Y) > y1) return false;
    const Wide dx = b.X - a.X, dy = b.Y - a.Y;
    auto side = [&](Wide cx, Wide cy) { return dx * (cy - Wide(2) * a.Y) - dy * (cx - Wide(2) * a.X); };
    const Wide lowerLeft = side(x0, y0);
    bool above = lowerLeft > 0, below = lowerLeft < 0;
    for (const auto& [cx, cy] : {std::pair{x1, y0}, {x1, y1}, {x0, y1}}) {
        const Wide s = side(cx, cy);
        if (s > 0) above = true;
        if (s < 0) below = true;
    }
    // Through the inside, or touching the lower left corner only.
    return (above && below) || lowerLeft == 0;
}

// floor(n / d) for d > 0.
Wide FloorDiv(Wide n, Wide d) {
    const Wide q = n / d;
    return n % d != 0 && n < 0 ? q - 1 : q;
}

// The grid point nearest to where a-b crosses c-d (they cross properly), halves upward. With
// coordinates below 2^40 the cross products stay below 2^83 and the scaled numerators below
// 2^126.
IntPoint RoundedCrossing(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
    const Wide rx = b.X - a.X, ry = b.Y - a.Y, sx = d.X - c.X, sy = d.Y - c.Y;
    Wide den = rx * sy - ry * sx, num = Wide(c.X - a.X) * sy - Wide(c.Y - a.Y) * sx;
    if (den < 0) den = -den, num = -num;
    // a + (num / den) * r, each coordinate rounded as floor(v + 1/2).
    return IntPoint(a.X + cInt(FloorDiv(2 * rx * num + den, 2 * den)), a.Y + cInt(FloorDiv(2 * ry * num + den, 2 * den)));
}

bool BoxesMeet(const Fragment& s, const Fragment& t) {
    // a before b by x, so the x range runs from a to b.
    if (s.b.X < t.a.X || t.b.X < s.a.X) return false;
    return std::max(s.a.Y, s.b.Y) >= std::min(t.a.Y, t.b.Y) && std::max(t.a.Y, t.b.Y) >= std::min(s.a.Y, s.b.Y);
}

// The edge u-v carrying `wind` from u to v, with its ends in order.
Fragment Oriented(const IntPoint& u, const IntPoint& v, const int wind[2]) {
    if (Less(u, v)) return {u, v, {wind[0], wind[1]}};
    return {v, u, {-wind[0], -wind[1]}};
}

// Equal edges become one with their winds summed; edges of no wind go. Sorted by ends.
void Merge(std::vector<Fragment>& v) {
    ParallelSort(v, [](const Fragment& s, const Fragment& t) {
        return s.a == t.a ? Less(s.b, t.b) : Less(s.a, t.a);
    });
    std::size_t n = 0;
    for (std::size_t i = 0; i < v.size();) {
        Fragment f = v[i];
        for (++i; i < v.size() && v[i].a == f.a && v[i].b == f.b; ++i) f.wind[0] += v[i].wind[0], f.wind[1] += v[i].wind[1];
        if (f.wind[0] != 0 || f.wind[1] != 0) v[n++] = f;
    }
    v.resize(n);
}

struct Bounds {
    cInt x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Cells of a rectangle: columns of width w and rows of height h from (x0, y0), nx by ny of them.
struct Lattice {
    cInt x0 = 0, y0 = 0, w = 1, h = 1;
    std::int64_t nx = 1, ny = 1;

    // Square cells of about `cell` over the bounds, at most 2^31 along each side.
    static Lattice Over(const Bounds& box, double cell) {
        const cInt span = std::max(box.x1 - box.x0, box.y1 - box.y0) + 1;
        Lattice l;
        l.x0 = box.x0, l.y0 = box.y0;
        l.w = l.h = std::max({cInt(1), cInt(cell), (span >> 30) + 1});
        l.nx = (box.x1 - box.x0) / l.w + 1, l.ny = (box.y1 - box.y0) / l.h + 1;
        return l;
    }
    // The column and row of a point, which may lie outside (then below 0 or past the last).
    std::int64_t Col(double x) const { return std::int64_t(std::floor((x - double(x0)) / double(w))); }
    std::int64_t Row(double y) const { return std::int64_t(std::floor((y - double(y0)) / double(h))); }

    // f(column, first row, last row) for the cells that the segment a-b passes within
    // `margin` (which also covers the rounding of doubles: coordinates below 2^41 err by less
    // than 2^-11).
    template <class F>
    void Walk(const IntPoint& a, const IntPoint& b, double margin, F&& f) const {
        const double ax = double(a.X), ay = double(a.Y), bx = double(b.X), by = double(b.Y);
        const double xlo = std::min(ax, bx), xhi = std::max(ax, bx), ylo = std::min(ay, by), yhi = std::max(ay, by);
        const std::int64_t c0 = std::max<std::int64_t>(Col(xlo - margin), 0), c1 = std::min(Col(xhi + margin), nx - 1);
        for (std::int64_t c = c0; c <= c1; ++c) {
            double lo = ylo, hi = yhi;
            if (a.X != b.X) {
                const double u0 = std::max(xlo, double(x0) + double(c) * double(w) - margin);
                const double u1 = std::min(xhi, double(x0) + double(c + 1) * double(w) + margin);
                const double slope = (by - ay) / (bx - ax);
                const double v0 = ay + (u0 - ax) * slope, v1 = ay + (u1 - ax) * slope;
                lo = std::max(ylo, std::min(v0, v1)), hi = std::min(yhi, std::max(v0, v1));
            }
            const std::int64_t r0 = std::max<std::int64_t>(Row(lo - margin), 0), r1 = std::min(Row(hi + margin), ny - 1);
            if (r0 <= r1) f(c, r0, r1);
        }
    }
};

// The bits of x spread to the even places (Morton order).
unsigned __int128 Spread(std::uint64_t x) {
    auto spread32 = [](std::uint64_t v) {
        v &= 0xFFFFFFFFu;
        v = (v | v << 16) & 0x0000FFFF0000FFFFu;
        v = (v | v << 8) & 0x00FF00FF00FF00FFu;
        v = (v | v << 4) & 0x0F0F0F0F0F0F0F0Fu;
        v = (v | v << 2) & 0x3333333333333333u;
        return (v | v << 1) & 0x5555555555555555u;
    };
    return (unsigned __int128)spread32(x) | (unsigned __int128)spread32(x >> 32) << 64;
}

// Where the segment a-b runs inside the rectangle [x0, x1] x [y0, y1], as the part [t0, t1]
// of it (doubles, so with a margin); false where it misses.
bool ClipToBox(const IntPoint& a, const IntPoint& b, double x0, double y0, double x1, double y1, double& t0, double& t1) {
    const double ax = double(a.X), ay = double(a.Y), dx = double(b.X - a.X), dy = double(b.Y - a.Y);
    t0 = 0, t1 = 1;
    for (const auto& [d, lo, hi] : {std::tuple{dx, x0 - ax, x1 - ax}, {dy, y0 - ay, y1 - ay}}) {
        if (d == 0) {
            if (lo > 0 || hi < 0) return false;
            continue;
        }
        const double u = lo / d, v = hi / d;
        t0 = std::max(t0, std::min(u, v)), t1 = std::min(t1, std::max(u, v));
    }
    return t0 <= t1;
}

bool SegmentMeetsBox(const IntPoint& a, const IntPoint& b, double x0, double y0, double x1, double y1) {
    double t0, t1;
    return ClipToBox(a, b, x0, y0, x1, y1, t0, t1);
}

// The hot pixels in Morton order of their centres: a quadtree whose squares are runs of the
// order, walked down along a segment only where a square holds more than a few, so that
// clustered pixels (a star's centre, the points along a comb's teeth) cost what their
// neighbourhood holds.
class PixelIndex {
public:
    PixelIndex(std::vector<IntPoint> centres, const Bounds& box) : m_x0(box.x0), m_y0(box.y0) {
        ParallelSort(centres, Less);
        centres.erase(std::unique(centres.begin(), centres.end()), centres.end());
        const cInt span = std::max(box.x1 - box.x0, box.y1 - box.y0);
        while ((cInt(1) << m_levels) <= span) ++m_levels;
        m_pixels.reserve(centres.size());
        for (const IntPoint& p : centres) m_pixels.push_back({Code(p), p});
        ParallelSort(m_pixels, [](const auto& s, const auto& t) { return s.first < t.first; });
        // A directory of the squares of about one pixel each, for the first search.
        int dirLevels = 0;
        while (dirLevels < m_levels && (std::size_t(1) << (2 * (dirLevels + 1))) <= m_pixels.size()) ++dirLevels;
        m_shift = 2 * (m_levels - dirLevels);
        m_dir.assign((std::size_t(1) << (2 * dirLevels)) + 1, m_pixels.size());
        for (std::size_t i = m_pixels.size(); i-- > 0;) m_dir[std::size_t(m_pixels[i].first >> m_shift)] = i;
        for (std::size_t k = m_dir.size() - 1; k-- > 0;) m_dir[k] = std::min(m_dir[k], m_dir[k + 1]);
    }
    std::size_t size() const { return m_pixels.size(); }
    std::vector<IntPoint> Centres() const {
        std::vector<IntPoint> c;
        c.reserve(m_pixels.size());
        for (const auto& p : m_pixels) c.push_back(p.second);
        return c;
    }

    // f(centre) for every hot pixel that may meet the segment a-b (and others near it).
    template <class F>
    void Near(const IntPoint& a, const IntPoint& b, F&& f) const {
        struct Square {
            int level;
            std::uint64_t cx, cy;  // its corner in steps of 2^level from the origin
            std::size_t lo, hi;    // its run of pixels
        };
        // From the two to four squares, of the least size not below the segment's extent, that
        // hold its box widened by a step.
        std::vector<Square> stack;
        const cInt u0 = std::max<cInt>(std::min(a.X, b.X) - 1 - m_x0, 0), u1 = std::max(a.X, b.X) + 1 - m_x0;
        const cInt v0 = std::max<cInt>(std::min(a.Y, b.Y) - 1 - m_y0, 0), v1 = std::max(a.Y, b.Y) + 1 - m_y0;
        int start = 0;
        while (start < m_levels && (cInt(1) << start) < std::max(u1 - u0, v1 - v0)) ++start;
        for (std::uint64_t cx = std::uint64_t(u0 >> start); cx <= std::uint64_t(u1 >> start); ++cx)
            for (std::uint64_t cy = std::uint64_t(v0 >> start); cy <= std::uint64_t(v1 >> start); ++cy) {
                const unsigned __int128 first = Code(cx, cy) << (2 * start), end = first + ((unsigned __int128)1 << (2 * start));
                const std::size_t lo = LowerBound(first), hi = LowerBound(end);
                if (hi > lo) stack.push_back({start, cx, cy, lo, hi});
            }
        while (!stack.empty()) {
            const Square q = stack.back();
            stack.pop_back();
            if (q.hi - q.lo <= 8) {
                for (std::size_t i = q.lo; i < q.hi; ++i) f(m_pixels[i].second);
                continue;
            }
            const double side = std::ldexp(1.0, q.level);
            const double x0 = double(m_x0) + double(q.cx) * side, y0 = double(m_y0) + double(q.cy) * side;
            // A pixel met lies within half a step of the segment.
            if (!SegmentMeetsBox(a, b, x0 - 1, y0 - 1, x0 + side, y0 + side)) continue;
            const int level = q.level - 1;
            const unsigned __int128 base = Code(q.cx << 1, q.cy << 1) << (2 * level);
            std::size_t from = q.lo;
            for (unsigned k = 0; k < 4; ++k) {
                const unsigned __int128 end = base + ((unsigned __int128)(k + 1) << (2 * level));
                const std::size_t to = k == 3 ? q.hi
                                              : std::size_t(std::lower_bound(m_pixels.begin() + long(from), m_pixels.begin() + long(q.hi), end,
                                                                             [](const auto& s, unsigned __int128 c) { return s.first < c; }) -
                                                            m_pixels.begin());
                if (to > from) stack.push_back({level, (q.cx << 1) | (k & 1), (q.cy << 1) | (k >> 1), from, to});
                from = to;
            }
        }
    }

private:
    static unsigned __int128 Code(std::uint64_t u, std::uint64_t v) { return Spread(u) | Spread(v) << 1; }
    unsigned __int128 Code(const IntPoint& p) const { return Code(std::uint64_t(p.X - m_x0), std::uint64_t(p.Y - m_y0)); }

    // The first pixel whose code is not below c.
    std::size_t LowerBound(unsigned __int128 c) const {
        const unsigned __int128 k = c >> m_shift;
        if (k >= m_dir.size() - 1) return m_pixels.size();
        const auto lo = m_pixels.begin() + long(m_dir[std::size_t(k)]), hi = m_pixels.begin() + long(m_dir[std::size_t(k) + 1]);
        return std::size_t(std::lower_bound(lo, hi, c, [](const auto& q, unsigned __int128 v) { return q.first < v; }) - m_pixels.begin());
    }

    cInt m_x0, m_y0;
    int m_levels = 0, m_shift = 0;
    std::vector<std::size_t> m_dir;  // per square of the directory, its first pixel
    std::vector<std::pair<unsigned __int128, IntPoint>> m_pixels;  // (Morton code, centre), in order
};

// Two edges that meet elsewhere than at a common end: a proper crossing (x: the crossing
// rounded) or an end x of t on the interior of s.
struct Meeting {
    std::uint32_t s, t;
    IntPoint x;
    bool crossing;
};

bool MeetingLess(const Meeting& m, const Meeting& n) {
    if (m.s != n.s) return m.s < n.s;
    if (m.t != n.t) return m.t < n.t;
    return Less(m.x, n.x);
}

// Where a segment passing through a rectangle enters and leaves it, as positions along the
// rectangle's boundary counterclockwise from its lower left corner (doubles), in order.
struct Chord {
    double from, to;
    std::uint32_t edge;
};

// The chord of the segment a-b through [x0, x1] x [y0, y1], false where it misses.
bool ChordThrough(const IntPoint& a, const IntPoint& b, double x0, double y0, double x1, double y1, double& from, double& to) {
    double t0, t1;
    if (!ClipToBox(a, b, x0, y0, x1, y1, t0, t1)) return false;
    const double ax = double(a.X), ay = double(a.Y), dx = double(b.X - a.X), dy = double(b.Y - a.Y);
    const double w = x1 - x0, h = y1 - y0;
    auto position = [&](double t) {
        const double px = ax + t * dx, py = ay + t * dy;
        const double bottom = std::fabs(py - y0), right = std::fabs(px - x1), top = std::fabs(py - y1), left = std::fabs(px - x0);
        const double nearest = std::min({bottom, right, top, left});
        if (nearest == bottom) return px - x0;
        if (nearest == right) return w + (py - y0);
        if (nearest == top) return w + h + (x1 - px);
        return 2 * w + h + (y1 - py);
    };
    from = position(t0), to = position(t1);
    if (from > to) std::swap(from, to);
    return true;
}

// The meetings among `list` that lie in the window [x0, x1) x [y0, y1): edges are handed to
// every window they pass within a margin, so each meeting is found in one window only (by the
// rounded crossing or the end that lies in it). Windows holding many ends are cut in 4 x 4
// again (a dense corner of a large field, a star's centre). Of the edges without an end in
// the window, widened by a step, two cross inside it exactly where their chords interleave
// along its boundary: those pairs come out of one walk along the boundary, and pairs whose
// chord ends lie too close for doubles to tell are tried as they are.
void SearchWindow(const std::vector<Fragment>& segs, Bounds window, std::vector<std::uint32_t> list, bool ends,
                  std::vector<Meeting>& out) {
    struct Task {
        Bounds w;
        std::vector<std::uint32_t> list;
        int depth;
    };
    std::vector<Task> stack;
    stack.push_back({window, std::move(list), 0});
    std::vector<std::uint32_t> partial;
    std::vector<Chord> chords;
    std::vector<std::pair<double, std::int64_t>> marks;  // (position, chord + 1 at its start, -(chord + 1) at its end)
    std::vector<std::int64_t> prev, next;
    while (!stack.empty()) {
        Task task = std::move(stack.back());
        stack.pop_back();
        const Bounds& w = task.w;
        const cInt width = w.x1 - w.x0, height = w.y1 - w.y0;
        // Crossings whose rounded point lies in the window lie within it widened by half a step.
        const double x0 = double(w.x0 - 1), y0 = double(w.y0 - 1), x1 = double(w.x1), y1 = double(w.y1);
        auto within = [&](const IntPoint& p) { return x0 <= double(p.X) && double(p.X) <= x1 && y0 <= double(p.Y) && double(p.Y) <= y1; };
        partial.clear();
        for (const std::uint32_t e : task.list)
            if (within(segs[e].a) || within(segs[e].b)) partial.push_back(e);
        if (partial.size() > 16 && std::max(width, height) > 16 && task.depth < 24) {
            Lattice sub;
            sub.x0 = w.x0, sub.y0 = w.y0;
            sub.w = (width + 3) / 4, sub.h = (height + 3) / 4;
            sub.nx = (width + sub.w - 1) / sub.w, sub.ny = (height + sub.h - 1) / sub.h;
            std::vector<std::vector<std::uint32_t>> parts(std::size_t(sub.nx * sub.ny));
            for (const std::uint32_t e : task.list)
                sub.Walk(segs[e].a, segs[e].b, 1, [&](std::int64_t c, std::int64_t r0, std::int64_t r1) {
                    for (std::int64_t r = r0; r <= r1; ++r) parts[std::size_t(c * sub.ny + r)].push_back(e);
                });
            for (std::int64_t c = 0; c < sub.nx; ++c)
                for (std::int64_t r = 0; r < sub.ny; ++r) {
                    std::vector<std::uint32_t>& part = parts[std::size_t(c * sub.ny + r)];
                    if (part.size() < 2) continue;
                    const Bounds child{w.x0 + c * sub.w, w.y0 + r * sub.h, std::min(w.x1, w.x0 + (c + 1) * sub.w),
                                       std::min(w.y1, w.y0 + (r + 1) * sub.h)};
                    stack.push_back({child, std::move(part), task.depth + 1});
                }
            continue;
        }
        auto inside = [&](const IntPoint& p) { return w.x0 <= p.X && p.X < w.x1 && w.y0 <= p.Y && p.Y < w.y1; };
        auto tryPair = [&](std::uint32_t e, std::uint32_t f) {
            const Fragment &s = segs[e], &t = segs[f];
            if (!BoxesMeet(s, t)) return;
            if (ProperlyCross(s.a, s.b, t.a, t.b)) {
                const IntPoint x = RoundedCrossing(s.a, s.b, t.a, t.b);
                if (inside(x)) out.push_back({std::min(e, f), std::max(e, f), x, true});
                return;
            }
            if (!ends) return;
            for (const IntPoint& p : {t.a, t.b})
                if (inside(p) && WithinOpen(p, s.a, s.b)) out.push_back({e, f, p, false});
            for (const IntPoint& p : {s.a, s.b})
                if (inside(p) && WithinOpen(p, t.a, t.b)) out.push_back({f, e, p, false});
        };
        // Chords of the edges passing through; one ending next to the lower left corner, where
        // the positions wrap around, counts with the edges that end inside.
        const double perimeter = 2 * ((x1 - x0) + (y1 - y0)), eps = 1.0 / 64;
        chords.clear();
        for (const std::uint32_t e : task.list) {
            if (within(segs[e].a) || within(segs[e].b)) continue;
            double from = 0, to = 0;
            if (!ChordThrough(segs[e].a, segs[e].b, x0, y0, x1, y1, from, to)) continue;
            if (from < eps || to > perimeter - eps) partial.push_back(e);
            else chords.push_back({from, to, e});
        }
        for (std::size_t i = 0; i < partial.size(); ++i) {
            for (std::size_t j = i + 1; j < partial.size(); ++j) tryPair(partial[i], partial[j]);
            for (const Chord& c : chords) tryPair(partial[i], c.edge);
        }
        if (chords.size() < 2) continue;
        marks.clear();
        for (std::size_t c = 0; c < chords.size(); ++c) {
            marks.push_back({chords[c].from, std::int64_t(c) + 1});
            marks.push_back({chords[c].to, -std::int64_t(c) - 1});
        }
        std::sort(marks.begin(), marks.end());
        // Chord ends too close to order: every pair among them is tried.
        for (std::size_t lo = 0, hi; lo < marks.size(); lo = hi) {
            for (hi = lo + 1; hi < marks.size() && marks[hi].first - marks[hi - 1].first < eps;) ++hi;
            for (std::size_t i = lo; i < hi; ++i)
                for (std::size_t j = i + 1; j < hi; ++j) {
                    const std::int64_t u = std::abs(marks[i].second) - 1, v = std::abs(marks[j].second) - 1;
                    if (u != v) tryPair(chords[std::size_t(u)].edge, chords[std::size_t(v)].edge);
                }
        }
        // Open chords in the order they opened: when one closes, those opened after it and
        // still open interleave with it.
        prev.assign(chords.size() + 1, -1), next.assign(chords.size() + 1, -1);
        std::int64_t last = -1;
        for (const auto& [pos, m] : marks) {
            if (m > 0) {
                const std::int64_t c = m - 1;
                prev[std::size_t(c)] = last, next[std::size_t(c)] = -1;
                if (last >= 0) next[std::size_t(last)] = c;
                last = c;
                continue;
            }
            const std::int64_t c = -m - 1;
            for (std::int64_t d = next[std::size_t(c)]; d >= 0; d = next[std::size_t(d)])
                tryPair(chords[std::size_t(c)].edge, chords[std::size_t(d)].edge);
            if (prev[std::size_t(c)] >= 0) next[std::size_t(prev[std::size_t(c)])] = next[std::size_t(c)];
            if (next[std::size_t(c)] >= 0) prev[std::size_t(next[std::size_t(c)])] = prev[std::size_t(c)];
            if (last == c) last = prev[std::size_t(c)];
        }
    }
}

// Every proper crossing among the edges, and with `ends` every end on another's interior:
// a lattice of cells of about two edges' share of the bounds, the cells searched in parallel.
std::vector<Meeting> Meetings(const std::vector<Fragment>& segs, const Bounds& box, bool ends) {
    const double area = double(box.x1 - box.x0 + 1) * double(box.y1 - box.y0 + 1);
    Lattice cells = Lattice::Over(box, std::max(8.0, 2 * std::sqrt(area / double(std::max<std::size_t>(segs.size(), 1)))));
    // Entries are cell << 32 | edge, numbering the cells by column and row.
    while (double(cells.nx) * double(cells.ny) >= 4294967296.0) cells = Lattice::Over(box, 2 * double(cells.w));
    constexpr std::size_t kEdgesPerPart = 1 << 14;
    std::vector<std::vector<std::uint64_t>> parts((segs.size() + kEdgesPerPart - 1) / kEdgesPerPart);
    ParallelFor(parts.size(), [&](std::size_t part) {
        for (std::size_t e = part * kEdgesPerPart; e < std::min(segs.size(), (part + 1) * kEdgesPerPart); ++e)
            cells.Walk(segs[e].a, segs[e].b, 1, [&](std::int64_t c, std::int64_t r0, std::int64_t r1) {
                for (std::int64_t r = r0; r <= r1; ++r) parts[part].push_back(std::uint64_t(c * cells.ny + r) << 32 | e);
            });
    });
    std::vector<std::uint64_t> entries;
    std::size_t n = 0;
    for (const auto& p : parts) n += p.size();
    entries.reserve(n);
    for (auto& p : parts) {
        entries.insert(entries.end(), p.begin(), p.end());
        p = {};
    }
    ParallelSort(entries);
    auto cellOf = [&](std::size_t i) { return entries[i] >> 32; };
    std::vector<std::size_t> starts;  // of the cells holding two edges or more
    for (std::size_t lo = 0, hi; lo < entries.size(); lo = hi) {
        for (hi = lo + 1; hi < entries.size() && cellOf(hi) == cellOf(lo);) ++hi;
        if (hi - lo >= 2) starts.push_back(lo);
    }
    constexpr std::size_t kCellsPerJob = 64;
    const std::size_t jobs = (starts.size() + kCellsPerJob - 1) / kCellsPerJob;
    std::vector<std::vector<Meeting>> found(jobs);
    ParallelFor(jobs, [&](std::size_t job) {
        for (std::size_t k = job * kCellsPerJob; k < std::min(starts.size(), (job + 1) * kCellsPerJob); ++k) {
            const std::size_t lo = starts[k];
            std::vector<std::uint32_t> list;
            for (std::size_t i = lo; i < entries.size() && cellOf(i) == cellOf(lo); ++i) list.push_back(std::uint32_t(entries[i]));
            const auto c = std::int64_t(cellOf(lo)) / cells.ny, r = std::int64_t(cellOf(lo)) % cells.ny;
            const Bounds window{cells.x0 + c * cells.w, cells.y0 + r * cells.h, cells.x0 + (c + 1) * cells.w,
                                cells.y0 + (r + 1) * cells.h};
            SearchWindow(segs, window, std::move(list), ends, found[job]);
        }
    });
    std::vector<Meeting> all;
    for (auto& f : found) {
        all.insert(all.end(), f.begin(), f.end());
        f = {};
    }
    ParallelSort(all, MeetingLess);
    all.erase(std::unique(all.begin(), all.end(), [](const Meeting& m, const Meeting& o) {
                  return m.s == o.s && m.t == o.t && m.x == o.x;
              }),
              all.end());
    return all;
}

// Each edge replaced by the pieces between the centres of the hot pixels it meets, in their
// order along it; in parallel, pieces not yet merged.
std::vector<Fragment> Snap(const std::vector<Fragment>& edges, const PixelIndex& pixels) {
    constexpr std::size_t kEdgesPerJob = 2048;
    const std::size_t jobs = (edges.size() + kEdgesPerJob - 1) / kEdgesPerJob;
    std::vector<std::vector<Fragment>> pieces(jobs);
    ParallelFor(jobs, [&](std::size_t job) {
        std::vector<std::pair<Wide, IntPoint>> met;  // (along the edge, centre)
        std::vector<Fragment>& out = pieces[job];
        for (std::size_t e = job * kEdgesPerJob; e < std::min(edges.size(), (job + 1) * kEdgesPerJob); ++e) {
            const Fragment& edge = edges[e];
            const IntPoint &a = edge.a, &b = edge.b;
            const Wide dx = b.X - a.X, dy = b.Y - a.Y;
            met.clear();
            pixels.Near(a, b, [&](const IntPoint& v) {
                if (!(v == a) && !(v == b) && ThroughPixel(a, b, v)) met.push_back({dx * (v.X - a.X) + dy * (v.Y - a.Y), v});
            });
            std::sort(met.begin(), met.end(), [](const auto& s, const auto& t) {
                return s.first != t.first ? s.first < t.first : Less(s.second, t.second);
            });
            IntPoint from = a;
            for (const auto& [along, v] : met) {
                out.push_back(Oriented(from, v, edge.wind));
                from = v;
            }
            out.push_back(Oriented(from, b, edge.wind));
        }
    });
    std::vector<Fragment> all;
    std::size_t n = 0;
    for (const auto& p : pieces) n += p.size();
    all.reserve(n);
    for (auto& p : pieces) {
        all.insert(all.end(), p.begin(), p.end());
        p = {};
    }
    return all;
}

}  // namespace

std::vector<Fragment> SnapRound(const ClipperLib::Paths& a, const ClipperLib::Paths& b, SnapRoundCounts& counts) {
    counts = {};
    std::vector<Fragment> edges;
    Bounds box;
    bool first = true;
    for (int g = 0; g < 2; ++g)
        for (const ClipperLib::Path& ring : g == 0 ? a : b)
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const IntPoint &p = ring[i], &q = ring[(i + 1) % ring.size()];
                if (!(std::abs(p.X) < kSeamCoordinateLimit && std::abs(p.Y) < kSeamCoordinateLimit))
                    throw std::out_of_range("SnapRound: a coordinate beyond 2^40");
                if (p == q) continue;
                const int wind[2] = {g == 0 ? 1 : 0, g == 1 ? 1 : 0};
                edges.push_back(Oriented(p, q, wind));
                box.x0 = first ? p.X : std::min(box.x0, p.X), box.x1 = first ? p.X : std::max(box.x1, p.X);
                box.y0 = first ? p.Y : std::min(box.y0, p.Y), box.y1 = first ? p.Y : std::max(box.y1, p.Y);
                first = false;
            }
    // An edge walked both ways (a seam) cancels before it costs anything.
    Merge(edges);
    counts.edges = edges.size();
    if (edges.empty()) return {};

    // Pixels are hot only where edges meet elsewhere than at common ends: where nothing
    // crosses, the input stands as it is (a sliver narrower than a step keeps its area). An end
    // on another edge's interior splits that edge there, exactly.
    std::vector<IntPoint> hot;
    for (const Meeting& m : Meetings(edges, box, true)) {
        counts.crossings += m.crossing ? 1 : 0;
        hot.push_back(m.x);
    }
    // Edges that meet only at common ends are a plane graph as they stand.
    if (hot.empty()) {
        counts.fragments = edges.size();
        return edges;
    }
    // An edge bent through a hot pixel can pass over a point nearby that was not hot, or cross
    // another edge: where two pieces meet elsewhere than at common ends, that point becomes a
    // hot pixel too (the crossing rounded, or the end on the other's interior), and so do the
    // input's points whose pixels those pieces pass, as snapping every point would have it
    // there; the input's edges are then snapped again, so that no point moves by more than a
    // pixel. Should that go on, every point of the input is made hot, which snapping is known
    // to settle.
    PixelIndex pixels(hot, box);
    std::vector<Fragment> fragments;
    std::optional<PixelIndex> ends;
    for (bool allEnds = false;;) {
        fragments = Snap(edges, pixels);
        Merge(fragments);
        const std::vector<Meeting> faults = Meetings(fragments, box, true);
        if (faults.empty()) break;
        if (++counts.mendRounds > 16) throw std::runtime_error("SnapRound: snapped edges still cross");
        hot = pixels.Centres();
        if (!ends) {
            std::vector<IntPoint> points;
            points.reserve(edges.size() * 2);
            for (const Fragment& e : edges) points.push_back(e.a), points.push_back(e.b);
            ends.emplace(std::move(points), box);
        }
        for (const Meeting& m : faults) {
            hot.push_back(m.x);
            for (const std::uint32_t f : {m.s, m.t}) {
                const Fragment& piece = fragments[f];
                ends->Near(piece.a, piece.b, [&](const IntPoint& v) {
                    if (ThroughPixel(piece.a, piece.b, v)) hot.push_back(v);
                });
            }
        }
        if (counts.mendRounds >= 4 && !allEnds) {
            allEnds = true;
            for (const Fragment& e : edges) hot.push_back(e.a), hot.push_back(e.b);
        }
        pixels = PixelIndex(std::move(hot), box);
    }
    counts.hotPixels = pixels.size();
    counts.fragments = fragments.size();
    return fragments;
}

std::vector<Fragment> SnapRound(const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
    SnapRoundCounts counts;
    return SnapRound(a, b, counts);
}
