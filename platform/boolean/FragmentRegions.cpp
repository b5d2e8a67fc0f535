#include "FragmentRegions.h"
#include "RingPoints.h"

#include "common/Wide.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ring_points::Cross;
using ring_points::DropStraightPoints;
using ring_points::Minus;
using ring_points::TwiceArea;

namespace {

using Winds = std::array<int, 2>;

bool PointLess(const IntPoint& p, const IntPoint& q) { return p.X != q.X ? p.X < q.X : p.Y < q.Y; }

// Non-vertical edges by their height at the sweep's x. Edges of a plane graph never change
// their order while the sweep holds them; two at one height there start at that point and go
// by their slopes. Index kQuery stands for the point (x, queryY): an edge through it counts as
// below it where `queryAbove`, above it otherwise.
class SweepOrder {
public:
    static constexpr std::uint32_t kQuery = std::numeric_limits<std::uint32_t>::max();

    struct State {
        cInt x = 0;
        cInt queryY = 0;
        bool queryAbove = true;
    };

    SweepOrder(const std::vector<Fragment>& edges, const std::vector<double>& slopes, State& state)
        : edges_(&edges), slopes_(&slopes), state_(&state) {}

    bool operator()(std::uint32_t f, std::uint32_t g) const {
        if (f == kQuery) return state_->queryAbove ? Versus(g) > 0 : Versus(g) >= 0;
        if (g == kQuery) return state_->queryAbove ? Versus(f) <= 0 : Versus(f) < 0;
        const Fragment& u = (*edges_)[f];
        const Fragment& v = (*edges_)[g];
        // Heights in doubles first; only near ties exactly.
        const double ru = double(state_->x - u.a.X) * (*slopes_)[f], rv = double(state_->x - v.a.X) * (*slopes_)[g];
        const double hu = double(u.a.Y) + ru, hv = double(v.a.Y) + rv;
        const double tolerance = 1e-12 * (std::fabs(double(u.a.Y)) + std::fabs(ru) + std::fabs(double(v.a.Y)) + std::fabs(rv) + 1);
        if (hu < hv - tolerance) return true;
        if (hv < hu - tolerance) return false;
        const Wide du = Wide(u.b.X) - u.a.X, dv = Wide(v.b.X) - v.a.X;
        const Wide l = Height(u) * dv, r = Height(v) * du;
        if (l != r) return l < r;
        const Wide s = (Wide(u.b.Y) - u.a.Y) * dv - (Wide(v.b.Y) - v.a.Y) * du;
        if (s != 0) return s < 0;
        return f < g;
    }

private:
    // The edge's height at x times its run in x.
    Wide Height(const Fragment& e) const {
        return Wide(e.a.Y) * (Wide(e.b.X) - e.a.X) + (Wide(state_->x) - e.a.X) * (Wide(e.b.Y) - e.a.Y);
    }
    // The sign of the edge's height at x less queryY.
    int Versus(std::uint32_t f) const {
        const Fragment& e = (*edges_)[f];
        const Wide d = Height(e) - Wide(state_->queryY) * (Wide(e.b.X) - e.a.X);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }

    const std::vector<Fragment>* edges_;
    const std::vector<double>* slopes_;
    State* state_;
};

using Status = std::set<std::uint32_t, SweepOrder>;

// The edge just below the query point, or kQuery.
std::uint32_t Below(Status& status, SweepOrder::State& state, cInt y, bool throughCountsBelow) {
    state.queryY = y;
    state.queryAbove = throughCountsBelow;
    auto it = status.upper_bound(SweepOrder::kQuery);
    if (it == status.begin()) return SweepOrder::kQuery;
    return *std::prev(it);
}

// The events of a sweep over some of the edges: at each x first the queries, then the edges
// that end there leave, then those that start there come in, lowest first.
struct Events {
    std::vector<std::uint32_t> starts, ends, upright;
};

Events EventsOf(const std::vector<Fragment>& edges, const std::vector<std::uint32_t>& which) {
    struct Key {
        cInt x, y;
        std::uint32_t i;
    };
    auto byPoint = [](const Key& u, const Key& v) { return u.x != v.x ? u.x < v.x : (u.y != v.y ? u.y < v.y : u.i < v.i); };
    std::vector<Key> starts, ends, upright;
    for (std::uint32_t i : which) {
        const Fragment& e = edges[i];
        if (e.a.X == e.b.X) {
            upright.push_back({e.a.X, e.a.Y, i});
        } else {
            starts.push_back({e.a.X, e.a.Y, i});
            ends.push_back({e.b.X, 0, i});
        }
    }
    std::stable_sort(starts.begin(), starts.end(), byPoint);
    std::stable_sort(ends.begin(), ends.end(), byPoint);
    std::stable_sort(upright.begin(), upright.end(), byPoint);
    Events ev;
    ev.starts.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size();) {
        std::size_t m = k + 1;
        while (m < starts.size() && starts[m].x == starts[k].x && starts[m].y == starts[k].y) ++m;
        const std::size_t first = ev.starts.size();
        for (std::size_t j = k; j < m; ++j) ev.starts.push_back(starts[j].i);
        // Edges from one point: the lowest slope first.
        if (m - k > 1)
            std::sort(ev.starts.begin() + long(first), ev.starts.end(), [&](std::uint32_t f, std::uint32_t g) {
                const Fragment& u = edges[f];
                const Fragment& v = edges[g];
                const Wide t = (Wide(u.b.Y) - u.a.Y) * (Wide(v.b.X) - v.a.X) - (Wide(v.b.Y) - v.a.Y) * (Wide(u.b.X) - u.a.X);
                return t != 0 ? t < 0 : f < g;
            });
        k = m;
    }
    for (const Key& k : ends) ev.ends.push_back(k.i);
    for (const Key& k : upright) ev.upright.push_back(k.i);
    return ev;
}

// Runs the sweep: at each x where something happens, `before(x, status)` while the edges
// ending there are still in, `entered(edge, below)` for each edge coming in, with the edge just
// below it then, and `after(x, status)` once the edges starting there are in.
template <class Before, class Entered, class After>
void Sweep(const std::vector<Fragment>& edges, const Events& ev, const std::vector<cInt>& queryXs, Before before,
           Entered entered, After after) {
    SweepOrder::State state;
    std::vector<double> slopes(edges.size(), 0.0);
    for (std::uint32_t i : ev.starts) slopes[i] = double(edges[i].b.Y - edges[i].a.Y) / double(edges[i].b.X - edges[i].a.X);
    Status status{SweepOrder(edges, slopes, state)};
    std::vector<Status::iterator> where(edges.size());
    std::size_t s = 0, e = 0, q = 0;
    while (s < ev.starts.size() || e < ev.ends.size() || q < queryXs.size()) {
        cInt x = std::numeric_limits<cInt>::max();
        if (s < ev.starts.size()) x = std::min(x, edges[ev.starts[s]].a.X);
        if (e < ev.ends.size()) x = std::min(x, edges[ev.ends[e]].b.X);
        if (q < queryXs.size()) x = std::min(x, queryXs[q]);
        while (q < queryXs.size() && queryXs[q] == x) ++q;
        state.x = x;
        before(x, status, state);
        for (; e < ev.ends.size() && edges[ev.ends[e]].b.X == x; ++e) status.erase(where[ev.ends[e]]);
        for (; s < ev.starts.size() && edges[ev.starts[s]].a.X == x; ++s) {
            const std::uint32_t i = ev.starts[s];
            const auto it = status.insert(i).first;
            where[i] = it;
            entered(i, it == status.begin() ? SweepOrder::kQuery : *std::prev(it));
        }
        after(x, status, state);
    }
}

// The winding numbers on the right of each edge (below a non-vertical one, east of an
// upright one); on its left they are these plus its winds.
std::vector<Winds> RightWinds(const std::vector<Fragment>& edges) {
    std::vector<std::uint32_t> all(edges.size());
    for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    const Events ev = EventsOf(edges, all);
    std::vector<Winds> right(edges.size(), Winds{0, 0});
    auto left = [&](std::uint32_t f) {
        if (f == SweepOrder::kQuery) return Winds{0, 0};
        return Winds{right[f][0] + edges[f].wind[0], right[f][1] + edges[f].wind[1]};
    };
    std::vector<cInt> queryXs;
    for (std::uint32_t i : ev.upright) queryXs.push_back(edges[i].a.X);
    queryXs.erase(std::unique(queryXs.begin(), queryXs.end()), queryXs.end());
    std::size_t u = 0;
    Sweep(
        edges, ev, queryXs,
        [&](cInt x, Status& status, SweepOrder::State& state) {
            // West of an upright edge lies what lies above the edge below its foot, just left
            // of x: edges that end at the foot count as below it.
            for (; u < ev.upright.size() && edges[ev.upright[u]].a.X == x; ++u) {
                const std::uint32_t i = ev.upright[u];
                const Winds w = left(Below(status, state, edges[i].a.Y, true));
                right[i] = {w[0] - edges[i].wind[0], w[1] - edges[i].wind[1]};
            }
        },
        [&](std::uint32_t i, std::uint32_t below) { right[i] = left(below); }, [](cInt, Status&, SweepOrder::State&) {});
    return right;
}

bool Inside(const Winds& w, BoolOperation op) {
    const bool a = w[0] != 0, b = w[1] != 0;
    switch (op) {
    case BoolOperation::Or: return a || b;
    case BoolOperation::And: return a && b;
    case BoolOperation::Exor: return a != b;
    case BoolOperation::AMinusB: return a && !b;
    case BoolOperation::BMinusA: return b && !a;
    }
    return false;
}


// Directions by their angle counter-clockwise from +x, in [0, 2 pi).
bool AngleLess(const IntPoint& d, const IntPoint& e) {
    const bool lowD = d.Y < 0 || (d.Y == 0 && d.X < 0), lowE = e.Y < 0 || (e.Y == 0 && e.X < 0);
    if (lowD != lowE) return lowE;
    return Cross(d, e) > 0;
}

struct Directed {
    IntPoint from, to;
    std::uint32_t edge;
};

}  // namespace

std::vector<BoolRegion> RegionsOfFragments(const std::vector<Fragment>& edges, BoolOperation op) {
    std::vector<BoolRegion> regions;
    if (edges.empty()) return regions;
    const std::vector<Winds> right = RightWinds(edges);

    // The boundary, each edge directed with the inside on its left.
    std::vector<Directed> bound;
    for (std::uint32_t i = 0; i < edges.size(); ++i) {
        const Fragment& e = edges[i];
        const bool inRight = Inside(right[i], op);
        const bool inLeft = Inside({right[i][0] + e.wind[0], right[i][1] + e.wind[1]}, op);
        if (inLeft == inRight) continue;
        bound.push_back(inLeft ? Directed{e.a, e.b, i} : Directed{e.b, e.a, i});
    }
    if (bound.empty()) return regions;
    std::sort(bound.begin(), bound.end(), [](const Directed& u, const Directed& v) {
        if (!(u.from == v.from)) return PointLess(u.from, v.from);
        return AngleLess(Minus(u.to, u.from), Minus(v.to, v.from));
    });

    // Rings: from each edge on to the first edge clockwise from the way back, which keeps
    // rings that meet at a point apart where their insides do not meet.
    std::vector<std::uint32_t> ringOf(bound.size(), std::numeric_limits<std::uint32_t>::max());
    std::vector<Path> rings;
    for (std::uint32_t start = 0; start < bound.size(); ++start) {
        if (ringOf[start] != std::numeric_limits<std::uint32_t>::max()) continue;
        const std::uint32_t ring = std::uint32_t(rings.size());
        Path& path = rings.emplace_back();
        std::uint32_t cur = start;
        while (ringOf[cur] == std::numeric_limits<std::uint32_t>::max()) {
            ringOf[cur] = ring;
            path.push_back(bound[cur].from);
            const IntPoint v = bound[cur].to;
            const IntPoint back = Minus(bound[cur].from, v);
            const auto lo = std::lower_bound(bound.begin(), bound.end(), v,
                                             [](const Directed& d, const IntPoint& p) { return PointLess(d.from, p); });
            auto hi = lo;
            while (hi != bound.end() && hi->from == v) ++hi;
            if (lo == hi) break;  // cannot happen on a plane graph's boundary
            auto at = std::lower_bound(lo, hi, back, [&](const Directed& d, const IntPoint& r) {
                return AngleLess(Minus(d.to, d.from), r);
            });
            cur = std::uint32_t((at == lo ? hi : at) - bound.begin()) - 1;
        }
    }

    // Outer rings run counter-clockwise; each hole goes with the ring just below its least
    // point, or with that ring's region where it is a hole too.
    std::vector<Wide> area(rings.size());
    std::vector<std::uint32_t> regionOf(rings.size(), std::numeric_limits<std::uint32_t>::max());
    std::vector<std::pair<IntPoint, std::uint32_t>> holes;  // (least point, ring)
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        area[r] = TwiceArea(rings[r]);
        if (area[r] > 0) {
            regionOf[r] = std::uint32_t(regions.size());
            BoolRegion& region = regions.emplace_back();
            region.outer = rings[r];
        } else if (area[r] < 0) {
            IntPoint least = rings[r][0];
            for (const IntPoint& q : rings[r])
                if (PointLess(q, least)) least = q;
            holes.push_back({least, r});
        }
    }
    if (!holes.empty()) {
        std::sort(holes.begin(), holes.end(), [](const auto& u, const auto& v) { return PointLess(u.first, v.first); });
        std::vector<Fragment> boundEdges(bound.size());
        std::vector<std::uint32_t> which(bound.size());
        for (std::uint32_t k = 0; k < bound.size(); ++k) {
            boundEdges[k] = edges[bound[k].edge];
            which[k] = k;
        }
        const Events ev = EventsOf(boundEdges, which);
        std::vector<cInt> queryXs;
        for (const auto& h : holes) queryXs.push_back(h.first.X);
        queryXs.erase(std::unique(queryXs.begin(), queryXs.end()), queryXs.end());
        // Asked once the edges starting at x are in: a hole's own edges leave its least point
        // upwards or to the right, so the ring just below that point is another one.
        std::size_t h = 0;
        Sweep(
            boundEdges, ev, queryXs, [](cInt, Status&, SweepOrder::State&) {}, [](std::uint32_t, std::uint32_t) {},
            [&](cInt x, Status& status, SweepOrder::State& state) {
                for (; h < holes.size() && holes[h].first.X == x; ++h) {
                    const std::uint32_t below = Below(status, state, holes[h].first.Y, false);
                    if (below != SweepOrder::kQuery) regionOf[holes[h].second] = regionOf[ringOf[below]];
                }
            });
        for (const auto& [least, ring] : holes)
            if (regionOf[ring] != std::numeric_limits<std::uint32_t>::max()) regions[regionOf[ring]].holes.push_back(rings[ring]);
    }
    std::vector<BoolRegion> out;
    out.reserve(regions.size());
    for (BoolRegion& r : regions) {
        DropStraightPoints(r.outer);
        if (r.outer.empty()) continue;
        for (Path& h : r.holes) DropStraightPoints(h);
        r.holes.erase(std::remove_if(r.holes.begin(), r.holes.end(), [](const Path& p) { return p.empty(); }), r.holes.end());
        for (const IntPoint& q : r.outer) r.box.Add(q.X, q.Y);
        out.push_back(std::move(r));
    }
    return out;
}
