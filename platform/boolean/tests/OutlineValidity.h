#pragma once
// What every result of the engine must be, checked exactly on integer coordinates:
// - each outline has at least three points, no zero-length edge (the first point is not
//   repeated at the end) and runs counter-clockwise;
// - no two outlines run along a common stretch of boundary (their regions would be one);
// - no two edges of the result cross properly (seams run along their own track and touch
//   the boundary only at points, so they never cross anything);
// - the absolute shoelace area of the outlines is the area they cover with an even-odd fill
//   of all outlines at once (summed slab by slab between the points' x: without crossings the
//   edges keep their order inside a slab);
// - that area is the area of the input's region, as a single clipping pass computes it on
//   coordinates 1024 times finer, within what rounding the result's new points to the grid
//   can move.
#include "boolean/BoolEngine.h"
#include "common/Wide.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace outline_validity {

struct IPoint {
    std::int64_t x, y;
    friend bool operator==(const IPoint&, const IPoint&) = default;
    friend auto operator<=>(const IPoint&, const IPoint&) = default;
};

inline int Orient(const IPoint& a, const IPoint& b, const IPoint& c) {
    const Wide d = Wide(b.x - a.x) * (c.y - a.y) - Wide(b.y - a.y) * (c.x - a.x);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

inline bool ProperlyCross(const IPoint& a, const IPoint& b, const IPoint& c, const IPoint& d) {
    const int o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    return o1 * o2 < 0 && o3 * o4 < 0;
}

inline Wide TwiceSignedArea(const std::vector<IPoint>& o) {
    Wide s = 0;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const IPoint& a = o[i];
        const IPoint& b = o[(i + 1) % o.size()];
        s += Wide(a.x) * b.y - Wide(a.y) * b.x;
    }
    return s;
}

inline Wide TwiceArea(const ClipperLib::Paths& paths) {
    Wide s = 0;
    for (const ClipperLib::Path& p : paths)
        for (std::size_t i = 0; i < p.size(); ++i) {
            const ClipperLib::IntPoint& a = p[i];
            const ClipperLib::IntPoint& b = p[(i + 1) % p.size()];
            s += Wide(a.X) * b.Y - Wide(a.Y) * b.X;
        }
    return s;
}

struct Edge {
    IPoint a, b;
    std::size_t outline;
};

// Pairs of edges that cross properly, found through a grid of buckets over the edges' boxes.
inline std::string FirstCrossing(const std::vector<Edge>& edges) {
    if (edges.empty()) return {};
    std::int64_t x0 = edges[0].a.x, x1 = x0, y0 = edges[0].a.y, y1 = y0;
    for (const Edge& e : edges)
        for (const IPoint& p : {e.a, e.b}) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    const std::int64_t cells = std::clamp<std::int64_t>(std::int64_t(std::sqrt(double(edges.size()))), 1, 512);
    const double cw = double(x1 - x0 + 1) / double(cells), ch = double(y1 - y0 + 1) / double(cells);
    std::vector<std::vector<std::uint32_t>> bucket(std::size_t(cells * cells));
    auto cx = [&](std::int64_t x) { return std::min(cells - 1, std::int64_t(double(x - x0) / cw)); };
    auto cy = [&](std::int64_t y) { return std::min(cells - 1, std::int64_t(double(y - y0) / ch)); };
    for (std::uint32_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        for (std::int64_t u = cx(std::min(e.a.x, e.b.x)); u <= cx(std::max(e.a.x, e.b.x)); ++u)
            for (std::int64_t v = cy(std::min(e.a.y, e.b.y)); v <= cy(std::max(e.a.y, e.b.y)); ++v)
                bucket[std::size_t(v * cells + u)].push_back(i);
    }
    for (const auto& b : bucket)
        for (std::size_t i = 0; i < b.size(); ++i)
            for (std::size_t j = i + 1; j < b.size(); ++j) {
                const Edge &e = edges[b[i]], &f = edges[b[j]];
                if (ProperlyCross(e.a, e.b, f.a, f.b)) {
                    std::ostringstream s;
                    s << "edge (" << e.a.x << "," << e.a.y << ")-(" << e.b.x << "," << e.b.y << ") of outline "
                      << e.outline << " crosses (" << f.a.x << "," << f.a.y << ")-(" << f.b.x << "," << f.b.y
                      << ") of outline " << f.outline;
                    return s.str();
                }
            }
    return {};
}

// The area an even-odd fill of the edges covers; the edges must not cross properly.
inline long double EvenOddArea(const std::vector<Edge>& edges) {
    struct Span {
        std::int64_t x0, x1;
        long double y0, slope;
    };
    std::vector<Span> spans;
    std::vector<std::int64_t> xs;
    for (const Edge& e : edges) {
        if (e.a.x == e.b.x) continue;
        const IPoint& l = e.a.x < e.b.x ? e.a : e.b;
        const IPoint& r = e.a.x < e.b.x ? e.b : e.a;
        spans.push_back({l.x, r.x, (long double)l.y, (long double)(r.y - l.y) / (long double)(r.x - l.x)});
        xs.push_back(l.x);
        xs.push_back(r.x);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(spans.begin(), spans.end(), [](const Span& u, const Span& v) { return u.x0 < v.x0; });
    std::vector<const Span*> active;
    std::vector<std::pair<long double, long double>> ys;  // heights at both sides of a slab
    std::size_t next = 0;
    long double total = 0;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const std::int64_t x0 = xs[k], x1 = xs[k + 1];
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Span* s) { return s->x1 <= x0; }),
                     active.end());
        while (next < spans.size() && spans[next].x0 <= x0) active.push_back(&spans[next++]);
        ys.clear();
        for (const Span* s : active)
            ys.push_back({s->y0 + s->slope * (long double)(x0 - s->x0), s->y0 + s->slope * (long double)(x1 - s->x0)});
        std::sort(ys.begin(), ys.end(), [](const auto& u, const auto& v) { return u.first + u.second < v.first + v.second; });
        for (std::size_t i = 0; i + 1 < ys.size(); i += 2)
            total += (ys[i + 1].first - ys[i].first + ys[i + 1].second - ys[i].second) * (long double)(x1 - x0) / 2;
    }
    return total;
}

// Two outlines whose edges overlap along a stretch: their regions meet there and should
// have been one outline.
inline std::string SharedBoundary(const std::vector<Edge>& edges) {
    struct OnLine {
        std::int64_t dx, dy;
        Wide offset;
        Wide t0, t1;
        std::size_t outline;
        const Edge* edge;
    };
    std::vector<OnLine> lines;
    for (const Edge& e : edges) {
        std::int64_t dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
        const std::int64_t g = std::gcd(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        dx /= g, dy /= g;
        if (dx < 0 || (dx == 0 && dy < 0)) dx = -dx, dy = -dy;
        const Wide t0 = Wide(dx) * e.a.x + Wide(dy) * e.a.y, t1 = Wide(dx) * e.b.x + Wide(dy) * e.b.y;
        lines.push_back({dx, dy, Wide(dy) * e.a.x - Wide(dx) * e.a.y, std::min(t0, t1), std::max(t0, t1), e.outline, &e});
    }
    std::sort(lines.begin(), lines.end(), [](const OnLine& u, const OnLine& v) {
        if (u.dx != v.dx) return u.dx < v.dx;
        if (u.dy != v.dy) return u.dy < v.dy;
        if (u.offset != v.offset) return u.offset < v.offset;
        return u.t0 < v.t0;
    });
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size() && lines[j].dx == lines[i].dx && lines[j].dy == lines[i].dy &&
                                    lines[j].offset == lines[i].offset && lines[j].t0 < lines[i].t1;
             ++j)
            if (lines[j].outline != lines[i].outline) {
                const Edge& e = *lines[i].edge;
                std::ostringstream s;
                s << "outlines " << lines[i].outline << " and " << lines[j].outline << " share a stretch of the edge ("
                  << e.a.x << "," << e.a.y << ")-(" << e.b.x << "," << e.b.y << ")";
                return s.str();
            }
    return {};
}

inline ClipperLib::Path ToPath(const BoolOutline& o, double scale) {
    ClipperLib::Path p;
    for (const BoolPoint& q : o) p.push_back({ClipperLib::cInt(std::llround(q.x * scale)), ClipperLib::cInt(std::llround(q.y * scale))});
    return p;
}

// The region of the input by one pass on coordinates `fine` times finer: each polygon by
// non-zero winding, united within its group, then the operation.
inline ClipperLib::Paths Reference(const std::vector<BoolOutline>& a, const std::vector<BoolOutline>& b,
                                   BoolOperation op, double fine) {
    auto unite = [&](const std::vector<BoolOutline>& group) {
        ClipperLib::Paths all;
        for (const BoolOutline& o : group) {
            ClipperLib::Paths own;
            ClipperLib::Clipper c;
            c.AddPath(ToPath(o, fine), ClipperLib::ptSubject, true);
            c.Execute(ClipperLib::ctUnion, own, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            all.insert(all.end(), own.begin(), own.end());
        }
        ClipperLib::Paths united;
        ClipperLib::Clipper c;
        c.AddPaths(all, ClipperLib::ptSubject, true);
        c.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return united;
    };
    ClipperLib::Paths ua = unite(a), ub = unite(b);
    if (op == BoolOperation::BMinusA) {
        std::swap(ua, ub);
        op = BoolOperation::AMinusB;
    }
    auto pass = [](ClipperLib::ClipType type, const ClipperLib::Paths& s, const ClipperLib::Paths& c) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(s, ClipperLib::ptSubject, true);
        clipper.AddPaths(c, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return out;
    };
    // The exclusive or as both differences: the library's own can come out the wrong way round.
    if (op == BoolOperation::Exor) {
        ClipperLib::Paths out = pass(ClipperLib::ctDifference, ua, ub), other = pass(ClipperLib::ctDifference, ub, ua);
        out.insert(out.end(), other.begin(), other.end());
        return out;
    }
    return pass(op == BoolOperation::Or ? ClipperLib::ctUnion : op == BoolOperation::And ? ClipperLib::ctIntersection
                                                                                         : ClipperLib::ctDifference,
                ua, ub);
}

}  // namespace outline_validity

// Empty when `result` is a valid result of `op` on the groups `a` and `b` (all on the unit grid);
// otherwise what is wrong.
inline std::string OutlineFaults(const std::vector<BoolOutline>& result, const std::vector<BoolOutline>& a,
                                 const std::vector<BoolOutline>& b, BoolOperation op) {
    using namespace outline_validity;
    std::vector<Edge> edges;
    std::vector<std::vector<IPoint>> outlines;
    Wide shoelace = 0;
    for (std::size_t k = 0; k < result.size(); ++k) {
        std::vector<IPoint>& o = outlines.emplace_back();
        for (const BoolPoint& q : result[k]) {
            if (q.x != std::round(q.x) || q.y != std::round(q.y)) return "point off the grid in outline " + std::to_string(k);
            o.push_back({std::int64_t(q.x), std::int64_t(q.y)});
        }
        if (o.size() < 3) return "outline " + std::to_string(k) + " of fewer than three points";
        for (std::size_t i = 0; i < o.size(); ++i) {
            const IPoint &p = o[i], &q = o[(i + 1) % o.size()];
            if (p == q) return "zero-length edge at point " + std::to_string(i) + " of outline " + std::to_string(k);
            edges.push_back({p, q, k});
        }
        const Wide twice = TwiceSignedArea(o);
        if (twice <= 0) return "outline " + std::to_string(k) + " is not counter-clockwise";
        shoelace += twice;
    }
    if (std::string crossing = FirstCrossing(edges); !crossing.empty()) {
        // Name a seam as such: it is walked both ways.
        std::set<std::pair<IPoint, IPoint>> directed;
        for (const Edge& e : edges) directed.insert({e.a, e.b});
        for (const Edge& e : edges)
            if (directed.count({e.b, e.a}) && crossing.find("(" + std::to_string(e.a.x) + "," + std::to_string(e.a.y) + ")-(" +
                                                            std::to_string(e.b.x) + "," + std::to_string(e.b.y) + ")") != std::string::npos)
                return crossing + " (a seam)";
        return crossing;
    }

    if (std::string shared = SharedBoundary(edges); !shared.empty()) return shared;

    // What the outlines cover, with an even-odd fill of all of them.
    const long double covered = EvenOddArea(edges);
    if (std::fabs(double(covered - (long double)(shoelace) / 2)) > 0.25) {
        std::ostringstream s;
        s.precision(15);
        s << "shoelace area " << double(shoelace) / 2 << " but the outlines cover " << double(covered);
        return s.str();
    }

    // Against the region of the input: a point the engine computed moves the boundary by at
    // most half a grid step in x and in y.
    constexpr double fine = 1024;
    const double reference = double(TwiceArea(Reference(a, b, op, fine))) / 2 / (fine * fine);
    std::set<IPoint> inputPoints;
    for (const auto* group : {&a, &b})
        for (const BoolOutline& o : *group)
            for (const BoolPoint& q : o) inputPoints.insert({std::llround(q.x), std::llround(q.y)});
    double slack = 0.5;
    for (const std::vector<IPoint>& o : outlines)
        for (std::size_t i = 0; i < o.size(); ++i) {
            if (inputPoints.count(o[i])) continue;
            const IPoint &p = o[(i + o.size() - 1) % o.size()], &n = o[(i + 1) % o.size()];
            slack += 0.5 * (std::hypot(double(o[i].x - p.x), double(o[i].y - p.y)) +
                            std::hypot(double(n.x - o[i].x), double(n.y - o[i].y)));
        }
    if (std::fabs(double(shoelace) / 2 - reference) > slack) {
        std::ostringstream s;
        s.precision(15);
        s << "area " << double(shoelace) / 2 << " but the input's region has " << reference << " (slack " << slack << ")";
        return s.str();
    }
    return {};
}
