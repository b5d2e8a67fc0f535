#include "OutlineSnap.h"

#include "common/ParallelFor.h"
#include "common/Wide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numeric>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

bool AxisParallel(const Path& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % p.size()];
        if (a.X != b.X && a.Y != b.Y) return false;
    }
    return true;
}

bool AxisParallel(const BoolRegion& r) {
    if (!AxisParallel(r.outer)) return false;
    for (const Path& h : r.holes)
        if (!AxisParallel(h)) return false;
    return true;
}

// Whether the segment a-b meets the closed square of side 1 centred on v (exact, on doubled
// coordinates).
bool ThroughPixel(const IntPoint& a, const IntPoint& b, const IntPoint& v) {
    const Wide x0 = Wide(2) * v.X - 1, x1 = Wide(2) * v.X + 1, y0 = Wide(2) * v.Y - 1, y1 = Wide(2) * v.Y + 1;
    if (Wide(2) * std::max(a.X, b.X) < x0 || Wide(2) * std::min(a.X, b.X) > x1) return false;
    if (Wide(2) * std::max(a.Y, b.Y) < y0 || Wide(2) * std::min(a.Y, b.Y) > y1) return false;
    const Wide dx = b.X - a.X, dy = b.Y - a.Y;
    bool above = false, below = false;
    for (const auto& [cx, cy] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        const Wide s = dx * (cy - Wide(2) * a.Y) - dy * (cx - Wide(2) * a.X);
        if (s >= 0) above = true;
        if (s <= 0) below = true;
    }
    return above && below;
}

// Consecutive repeats and spikes (a point between two equal ones) carry no area.
void RemoveSpikes(Path& p) {
    Path out;
    out.reserve(p.size());
    for (const IntPoint& q : p) {
        if (!out.empty() && out.back() == q) continue;
        if (out.size() >= 2 && out[out.size() - 2] == q) {
            out.pop_back();
            continue;
        }
        out.push_back(q);
    }
    // The same across the wrap-around.
    bool changed = true;
    while (changed && out.size() >= 3) {
        changed = false;
        if (out.back() == out.front()) {
            out.pop_back();
            changed = true;
        } else if (out[out.size() - 2] == out.front()) {
            out.pop_back();
            out.pop_back();
            changed = true;
        } else if (out.back() == out[1]) {
            out.pop_back();
            out.erase(out.begin());
            changed = true;
        }
    }
    if (out.size() < 3) out.clear();
    p = std::move(out);
}

bool PointLess(const IntPoint& u, const IntPoint& v) { return u.X != v.X ? u.X < v.X : u.Y < v.Y; }

int Orient(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    const Wide d = Wide(b.X - a.X) * (c.Y - a.Y) - Wide(b.Y - a.Y) * (c.X - a.X);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

bool ProperlyCross(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
    return Orient(a, b, c) * Orient(a, b, d) < 0 && Orient(c, d, a) * Orient(c, d, b) < 0;
}

// The grid point nearest to where a-b crosses c-d (they cross properly).
IntPoint RoundedCrossing(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
    const long double rx = b.X - a.X, ry = b.Y - a.Y, sx = d.X - c.X, sy = d.Y - c.Y;
    const long double t = ((c.X - a.X) * sy - (c.Y - a.Y) * sx) / (rx * sy - ry * sx);
    return IntPoint(cInt(std::llround(a.X + t * rx)), cInt(std::llround(a.Y + t * ry)));
}

// Edges of many rings, bucketed by the cells of a square grid that they pass.
struct EdgeGrid {
    cInt cell = 1;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;  // (cell, edge), by cell

    static std::uint64_t Key(cInt cx, cInt cy) {
        return (std::uint64_t(std::uint32_t(cx)) << 32) | std::uint32_t(cy);
    }
    cInt CellOf(cInt v) const { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); }

    // The cells the segment passes, with a margin of a step or two.
    template <class F>
    void Cells(const IntPoint& a, const IntPoint& b, F&& f) const {
        const cInt xlo = std::min(a.X, b.X), xhi = std::max(a.X, b.X);
        for (cInt cx = CellOf(xlo - 1); cx <= CellOf(xhi + 1); ++cx) {
            double ylo, yhi;
            if (a.X == b.X) {
                ylo = double(std::min(a.Y, b.Y)), yhi = double(std::max(a.Y, b.Y));
            } else {
                const double c0 = std::max(double(xlo), double(cx) * double(cell) - 1);
                const double c1 = std::min(double(xhi), double(cx + 1) * double(cell) + 1);
                const double t0 = (c0 - double(a.X)) / double(b.X - a.X), t1 = (c1 - double(a.X)) / double(b.X - a.X);
                const double y0 = double(a.Y) + t0 * double(b.Y - a.Y), y1 = double(a.Y) + t1 * double(b.Y - a.Y);
                ylo = std::min(y0, y1), yhi = std::max(y0, y1);
            }
            ylo = std::max(ylo, double(std::min(a.Y, b.Y))) - 2;
            yhi = std::min(yhi, double(std::max(a.Y, b.Y))) + 2;
            for (cInt cy = CellOf(cInt(std::floor(ylo))); cy <= CellOf(cInt(std::ceil(yhi))); ++cy) f(Key(cx, cy));
        }
    }
};

// Inserts the bend points of each edge, in their order along it.
void Bend(Path& p, std::vector<std::pair<std::size_t, IntPoint>>& bends) {
    std::sort(bends.begin(), bends.end(), [&](const auto& u, const auto& v) {
        if (u.first != v.first) return u.first < v.first;
        const IntPoint& a = p[u.first];
        const IntPoint& b = p[(u.first + 1) % p.size()];
        const Wide dx = b.X - a.X, dy = b.Y - a.Y;
        const Wide su = dx * (u.second.X - a.X) + dy * (u.second.Y - a.Y);
        const Wide sv = dx * (v.second.X - a.X) + dy * (v.second.Y - a.Y);
        return su != sv ? su < sv : PointLess(u.second, v.second);
    });
    Path out;
    out.reserve(p.size() + bends.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        out.push_back(p[i]);
        for (; k < bends.size() && bends[k].first == i; ++k) out.push_back(bends[k].second);
    }
    RemoveSpikes(out);
    p = std::move(out);
}

bool OnSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b) {
    return Orient(a, b, p) == 0 && std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) &&
           std::min(a.Y, b.Y) <= p.Y && p.Y <= std::max(a.Y, b.Y);
}

// One round over the rings: finds the edges that cross and bends them. False when none cross.
// `touches` gets the pairs of rings (a ring with itself included) whose boundaries meet at
// a point other than the shared end of two neighbouring edges.
bool RepairRound(std::vector<Path*>& rings, const Box64& box, std::size_t edgeCount, std::vector<char>& bent,
                 std::vector<std::pair<std::size_t, std::size_t>>& touches) {
    touches.clear();
    std::vector<std::size_t> first(rings.size() + 1, 0);
    for (std::size_t r = 0; r < rings.size(); ++r) first[r + 1] = first[r] + rings[r]->size();
    auto ringOf = [&](std::size_t e) { return std::size_t(std::upper_bound(first.begin(), first.end(), e) - first.begin()) - 1; };
    struct EdgeRec {
        IntPoint a, b;
        std::uint32_t ring, local;
    };
    std::vector<EdgeRec> er(first.back());
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const Path& p = *rings[r];
        for (std::size_t i = 0; i < p.size(); ++i)
            er[first[r] + i] = {p[i], p[(i + 1) % p.size()], std::uint32_t(r), std::uint32_t(i)};
    }

    EdgeGrid grid;
    const double area = double(box.x1 - box.x0 + 1) * double(box.y1 - box.y0 + 1);
    grid.cell = std::max<cInt>(8, cInt(std::sqrt(area / double(std::max<std::size_t>(edgeCount, 1))) * 2));
    for (std::size_t e = 0; e < er.size(); ++e)
        grid.Cells(er[e].a, er[e].b, [&](std::uint64_t key) { grid.entries.push_back({key, std::uint32_t(e)}); });
    std::sort(grid.entries.begin(), grid.entries.end());

    // Each crossing is mended by bending an edge through the end of the other that lies
    // within its pixel; failing that both meet at the rounded crossing point.
    std::vector<std::pair<std::size_t, IntPoint>> bends;  // (edge, point)
    for (std::size_t lo = 0; lo < grid.entries.size();) {
        std::size_t hi = lo;
        while (hi < grid.entries.size() && grid.entries[hi].first == grid.entries[lo].first) ++hi;
        for (std::size_t i = lo; i < hi; ++i)
            for (std::size_t j = i + 1; j < hi; ++j) {
                const std::size_t e = grid.entries[i].second, f = grid.entries[j].second;
                const EdgeRec &ee = er[e], &ef = er[f];
                const IntPoint &a = ee.a, &b = ee.b, &c = ef.a, &d = ef.b;
                if (std::max(a.X, b.X) < std::min(c.X, d.X) || std::max(c.X, d.X) < std::min(a.X, b.X) ||
                    std::max(a.Y, b.Y) < std::min(c.Y, d.Y) || std::max(c.Y, d.Y) < std::min(a.Y, b.Y))
                    continue;
                if (!ProperlyCross(a, b, c, d)) {
                    const std::uint32_t n = std::uint32_t(rings[ee.ring]->size());
                    const bool neighbours = ee.ring == ef.ring && ((ee.local + 1) % n == ef.local || (ef.local + 1) % n == ee.local);
                    if (!neighbours && (OnSegment(a, c, d) || OnSegment(b, c, d) || OnSegment(c, a, b) || OnSegment(d, a, b)))
                        touches.push_back({ee.ring, ef.ring});
                    continue;
                }
                bool mended = false;
                for (const IntPoint& w : {c, d})
                    if (ThroughPixel(a, b, w)) bends.push_back({e, w}), mended = true;
                for (const IntPoint& w : {a, b})
                    if (ThroughPixel(c, d, w)) bends.push_back({f, w}), mended = true;
                if (!mended) {
                    const IntPoint x = RoundedCrossing(a, b, c, d);
                    if (!(x == a) && !(x == b)) bends.push_back({e, x});
                    if (!(x == c) && !(x == d)) bends.push_back({f, x});
                }
            }
        lo = hi;
    }
    if (bends.empty()) return false;
    std::sort(bends.begin(), bends.end(), [](const auto& u, const auto& v) {
        return u.first != v.first ? u.first < v.first : PointLess(u.second, v.second);
    });
    bends.erase(std::unique(bends.begin(), bends.end(),
                            [](const auto& u, const auto& v) { return u.first == v.first && u.second == v.second; }),
                bends.end());
    // Per ring, with edge numbers of the ring; rings in reverse so that numbers stay valid.
    std::vector<std::pair<std::size_t, IntPoint>> own;
    for (std::size_t k = 0; k < bends.size();) {
        const std::size_t r = ringOf(bends[k].first);
        own.clear();
        for (; k < bends.size() && ringOf(bends[k].first) == r; ++k) own.push_back({bends[k].first - first[r], bends[k].second});
        Bend(*rings[r], own);
        bent[r] = 1;
    }
    return true;
}

}  // namespace

namespace {

// The union of some regions. Each region is first taken by an even-odd fill of its own rings:
// the library's output can pass a point of a region's boundary twice the same way round, and
// a non-zero fill would then cover what lies between.
std::vector<BoolRegion> UniteRegions(const std::vector<BoolRegion>& regions, const std::vector<std::size_t>& which) {
    ClipperLib::Paths all;
    for (std::size_t i : which) {
        ClipperLib::Paths own{regions[i].outer};
        own.insert(own.end(), regions[i].holes.begin(), regions[i].holes.end());
        ClipperLib::Paths filled;
        Clip(ClipperLib::ctUnion, own, {}, ClipperLib::pftEvenOdd, filled);
        all.insert(all.end(), std::make_move_iterator(filled.begin()), std::make_move_iterator(filled.end()));
    }
    ClipperLib::PolyTree tree;
    Clip(ClipperLib::ctUnion, all, {}, ClipperLib::pftNonZero, tree);
    return RegionsOf(tree);
}

std::size_t Root(std::vector<std::size_t>& parent, std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// Each group of marked regions (one root in `parent`) is replaced by its union; of the
// united regions, those `keep` takes stay.
template <class Keep>
void ReuniteMarked(std::vector<BoolRegion>& regions, const std::vector<char>& redo,
                   std::vector<std::size_t>& parent, Keep keep) {
    std::vector<std::vector<std::size_t>> groups(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (redo[i]) groups[Root(parent, i)].push_back(i);
    std::vector<BoolRegion> out;
    out.reserve(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!redo[i]) out.push_back(std::move(regions[i]));
    std::vector<std::vector<BoolRegion>> redone(regions.size());
    ParallelFor(regions.size(), [&](std::size_t g) {
        if (groups[g].empty()) return;
        redone[g] = UniteRegions(regions, groups[g]);
    }, 256);
    for (std::vector<BoolRegion>& g : redone)
        for (BoolRegion& r : g)
            if (keep(r)) out.push_back(std::move(r));
    regions = std::move(out);
}

}  // namespace

// Regions with a slanted edge that is not an edge of the input (so that a point the clipping
// library made ends it), and regions with slanted edges whose boxes meet: the library can also
// miss where two input edges cross by a fraction of a step. A region bounded by input edges
// alone, standing apart, has only exact points, even where a made point fell on one of them.
// The input's edges as stretches of the lines they lie on: an edge of a result that lies
// within them is exact, whatever points the library made along it.
class InputLines {
public:
    explicit InputLines(const std::vector<InputEdge>& edges) {
        stretches_.reserve(edges.size());
        for (const InputEdge& e : edges) {
            const Line l = LineOf({e.x0, e.y0}, {e.x1, e.y1});
            const Wide t0 = Along(l, {e.x0, e.y0}), t1 = Along(l, {e.x1, e.y1});
            stretches_.push_back({l, std::min(t0, t1), std::max(t0, t1)});
        }
        std::sort(stretches_.begin(), stretches_.end());
        // Stretches of one line that overlap or meet become one.
        std::size_t kept = 0;
        for (const Stretch& s : stretches_) {
            if (kept > 0 && stretches_[kept - 1].line == s.line && s.lo <= stretches_[kept - 1].hi)
                stretches_[kept - 1].hi = std::max(stretches_[kept - 1].hi, s.hi);
            else
                stretches_[kept++] = s;
        }
        stretches_.resize(kept);
    }

    bool Holds(const IntPoint& p, const IntPoint& q) const {
        if (p == q) return true;
        const Line l = LineOf(p, q);
        const Wide tp = Along(l, p), tq = Along(l, q), lo = std::min(tp, tq), hi = std::max(tp, tq);
        auto it = std::upper_bound(stretches_.begin(), stretches_.end(), Stretch{l, lo, std::numeric_limits<Wide>::max()});
        if (it == stretches_.begin()) return false;
        --it;
        return it->line == l && it->lo <= lo && hi <= it->hi;
    }

private:
    struct Line {
        cInt dx, dy;  // direction, reduced, dx > 0 or dx == 0 < dy
        Wide offset;  // dy x - dx y on the line
        friend auto operator<=>(const Line&, const Line&) = default;
    };
    struct Stretch {
        Line line;
        Wide lo, hi;
        friend auto operator<=>(const Stretch&, const Stretch&) = default;
    };
    static Line LineOf(const IntPoint& a, const IntPoint& b) {
        cInt dx = b.X - a.X, dy = b.Y - a.Y;
        const cInt g = std::gcd(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        dx /= g, dy /= g;
        if (dx < 0 || (dx == 0 && dy < 0)) dx = -dx, dy = -dy;
        return {dx, dy, Wide(dy) * a.X - Wide(dx) * a.Y};
    }
    static Wide Along(const Line& l, const IntPoint& p) { return Wide(l.dx) * p.X + Wide(l.dy) * p.Y; }

    std::vector<Stretch> stretches_;
};

std::vector<char> NearMadeEdges(const std::vector<BoolRegion>& regions, const std::vector<InputEdge>& inputEdges) {
    std::vector<char> made(regions.size(), 0);
    const InputLines lines(inputEdges);
    ParallelFor(regions.size(), [&](std::size_t i) {
        const BoolRegion& r = regions[i];
        // An edge the library made: not an input edge, nor within the stretch of one.
        auto own = [&](const Path& p) {
            for (std::size_t k = 0; k < p.size(); ++k) {
                const IntPoint& a = p[k];
                const IntPoint& b = p[(k + 1) % p.size()];
                if (!std::binary_search(inputEdges.begin(), inputEdges.end(), Undirected(a, b)) && !lines.Holds(a, b))
                    return true;
            }
            return false;
        };
        if (AxisParallel(r)) return;
        bool any = own(r.outer);
        for (std::size_t k = 0; !any && k < r.holes.size(); ++k) any = own(r.holes[k]);
        made[i] = any ? 1 : 0;
    }, 1024);
    std::vector<std::size_t> order(regions.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t u, std::size_t v) { return regions[u].box.x0 < regions[v].box.x0; });
    std::vector<char> near = made;
    std::vector<std::size_t> active;
    for (std::size_t i : order) {
        const Box64& b = regions[i].box;
        std::size_t kept = 0;
        for (std::size_t a : active) {
            if (regions[a].box.x1 < b.x0) continue;
            active[kept++] = a;
            if (regions[a].box.Touches(b) && (!AxisParallel(regions[a]) || !AxisParallel(regions[i])))
                near[a] = near[i] = 1;
        }
        active.resize(kept);
        active.push_back(i);
    }
    return near;
}

std::vector<InputEdge> InputEdges(const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
    std::vector<InputEdge> edges;
    bool slanted = false;
    for (const ClipperLib::Paths* group : {&a, &b})
        for (const Path& p : *group) slanted = slanted || !AxisParallel(p);
    if (!slanted) return edges;
    for (const ClipperLib::Paths* group : {&a, &b})
        for (const Path& p : *group)
            for (std::size_t k = 0; k < p.size(); ++k) edges.push_back(Undirected(p[k], p[(k + 1) % p.size()]));
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    edges.shrink_to_fit();
    return edges;
}

namespace {

// 0: nothing to do; 1: regions were united again; 2: edges crossed and were bent, too.
int RepairRoundOfRegions(std::vector<BoolRegion>& regions, const std::vector<InputEdge>& inputEdges) {
    const std::vector<char> involved = NearMadeEdges(regions, inputEdges);
    Box64 near;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (involved[i]) near.Add(regions[i].box);
    if (near.Empty()) return 0;
    near = {near.x0 - 1, near.y0 - 1, near.x1 + 1, near.y1 + 1};
    std::vector<Path*> rings;
    std::vector<std::size_t> regionOf;
    std::size_t edges = 0;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        BoolRegion& r = regions[i];
        if (!involved[i]) continue;
        rings.push_back(&r.outer);
        regionOf.push_back(i);
        for (Path& h : r.holes) {
            rings.push_back(&h);
            regionOf.push_back(i);
        }
    }
    for (const Path* p : rings) edges += p->size();
    std::vector<char> bent(rings.size(), 0);
    std::vector<std::pair<std::size_t, std::size_t>> touches;
    bool anyBent = false;
    for (int round = 0; round < 8 && RepairRound(rings, near, edges, bent, touches); ++round) anyBent = true;

    // Regions that were bent, or whose boundaries meet, may overlap or pass a meeting point
    // crossing over: their union is worked out again from points that no longer cross (so
    // that the clipping library makes no new one) and comes out in order.
    std::vector<std::size_t> parent(regions.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    std::vector<char> redo(regions.size(), 0);
    for (std::size_t k = 0; k < rings.size(); ++k)
        if (bent[k]) redo[regionOf[k]] = 1;
    for (const auto& [r, s] : touches) {
        redo[regionOf[r]] = redo[regionOf[s]] = 1;
        parent[Root(parent, regionOf[r])] = Root(parent, regionOf[s]);
    }
    if (std::find(redo.begin(), redo.end(), 1) == redo.end()) return 0;
    ReuniteMarked(regions, redo, parent, [](const BoolRegion&) { return true; });
    return anyBent ? 2 : 1;
}

}  // namespace

// The clipping library may round a point of its own again while it unites: a few rounds.
void RepairCrossings(std::vector<BoolRegion>& regions, const std::vector<InputEdge>& inputEdges) {
    if (inputEdges.empty()) return;   // axis-parallel input: no point was rounded
    // A round that only united touching regions is looked at once more: the library may
    // have rounded a point there; after that only rounds that found crossings go on.
    for (int round = 0, last = 2; round < 3 && (last == 2 || (last == 1 && round == 1)); ++round)
        last = RepairRoundOfRegions(regions, inputEdges);
}

namespace {

// Pairs of regions whose boxes touch, by a sweep over x.
std::vector<char> TouchingBoxes(const std::vector<BoolRegion>& regions) {
    std::vector<std::size_t> order(regions.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t u, std::size_t v) { return regions[u].box.x0 < regions[v].box.x0; });
    std::vector<char> touching(regions.size(), 0);
    std::vector<std::size_t> active;
    for (std::size_t i : order) {
        const Box64& b = regions[i].box;
        std::size_t kept = 0;
        for (std::size_t a : active) {
            if (regions[a].box.x1 < b.x0) continue;
            active[kept++] = a;
            if (regions[a].box.Touches(b)) touching[a] = touching[i] = 1;
        }
        active.resize(kept);
        active.push_back(i);
    }
    return touching;
}

}  // namespace

namespace {

bool JoinRound(std::vector<BoolRegion>& regions) {
    if (regions.size() < 2) {
        if (regions.size() == 1 && ClipperLib::Area(regions[0].outer) < 0) regions.clear();
        return false;
    }
    const std::vector<char> touching = TouchingBoxes(regions);
    std::vector<std::size_t> parent(regions.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    std::vector<char> redo(regions.size(), 0);

    // Edges of touching regions by the line they lie on; overlapping stretches of two
    // regions on one line join them.
    struct OnLine {
        cInt dx, dy;
        Wide offset, t0, t1;
        std::size_t region;
    };
    std::vector<OnLine> lines;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (!touching[i]) continue;
        auto add = [&](const Path& p) {
            for (std::size_t k = 0; k < p.size(); ++k) {
                const IntPoint& a = p[k];
                const IntPoint& b = p[(k + 1) % p.size()];
                cInt dx = b.X - a.X, dy = b.Y - a.Y;
                const cInt g = std::gcd(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
                if (g == 0) continue;
                dx /= g, dy /= g;
                if (dx < 0 || (dx == 0 && dy < 0)) dx = -dx, dy = -dy;
                const Wide t0 = Wide(dx) * a.X + Wide(dy) * a.Y, t1 = Wide(dx) * b.X + Wide(dy) * b.Y;
                lines.push_back({dx, dy, Wide(dy) * a.X - Wide(dx) * a.Y, std::min(t0, t1), std::max(t0, t1), i});
            }
        };
        add(regions[i].outer);
        for (const Path& h : regions[i].holes) add(h);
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
            if (lines[j].region != lines[i].region) {
                redo[lines[i].region] = redo[lines[j].region] = 1;
                parent[Root(parent, lines[i].region)] = Root(parent, lines[j].region);
            }
    std::vector<OnLine>().swap(lines);

    // An outer boundary that runs clockwise is a hole the clipping library left at the top:
    // it goes with the regions around it.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (ClipperLib::Area(regions[i].outer) >= 0) continue;
        redo[i] = 1;
        for (std::size_t k = 0; k < regions.size(); ++k)
            if (k != i && regions[k].box.Contains(regions[i].box) && ClipperLib::Area(regions[k].outer) > 0) {
                redo[k] = 1;
                parent[Root(parent, i)] = Root(parent, k);
            }
    }

    if (std::find(redo.begin(), redo.end(), 1) == redo.end()) return false;
    ReuniteMarked(regions, redo, parent, [](const BoolRegion& r) { return ClipperLib::Area(r.outer) > 0; });
    return true;
}

}  // namespace

// Regions united again can meet others that were united in another group: a few rounds.
bool JoinTouchingRegions(std::vector<BoolRegion>& regions) {
    bool joined = false;
    for (int round = 0; round < 4 && JoinRound(regions); ++round) joined = true;
    return joined;
}
