#include "BoolStrips.h"
#include "RingPoints.h"

#include "common/ParallelFor.h"
#include "common/Wide.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <tuple>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ring_points::Cross;
using ring_points::DropStraightPoints;
using ring_points::Minus;
using ring_points::TwiceArea;
using ClipperLib::Paths;
using Regions = std::vector<BoolRegion>;

namespace {

// Strips pay only where the sweep would walk this many active edges per vertex on average,
// along both axes.
constexpr double kStripEdgesPerVertex = 256;
constexpr double kStripWork = 4e6;

// y on the edge a-b at x (strictly between their x), rounded to the grid, halves upward.
cInt CrossingY(const IntPoint& a, const IntPoint& b, cInt x) {
    Wide num = (Wide(x) - a.X) * (Wide(b.Y) - a.Y), den = Wide(b.X) - a.X;
    if (den < 0) num = -num, den = -den;
    const Wide twice = 2 * num + den;  // floor((2 num + den) / (2 den))
    const Wide d = 2 * den;
    Wide q = twice / d;
    if (twice % d != 0 && twice < 0) --q;
    return a.Y + cInt(q);
}

// Each path cut where it crosses a cut line, at the crossing rounded to the grid, so that
// the strips on both sides of a line see the same points on it.
Paths CutAtLines(const Paths& in, const std::vector<cInt>& cuts) {
    Paths out;
    out.reserve(in.size());
    for (const Path& p : in) {
        Path& q = out.emplace_back();
        q.reserve(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            const IntPoint& a = p[i];
            const IntPoint& b = p[i + 1 < p.size() ? i + 1 : 0];
            q.push_back(a);
            if (a.X == b.X) continue;
            auto lo = std::upper_bound(cuts.begin(), cuts.end(), std::min(a.X, b.X));
            auto hi = std::lower_bound(cuts.begin(), cuts.end(), std::max(a.X, b.X));
            if (lo >= hi) continue;
            auto add = [&](cInt x) {
                const IntPoint c{x, CrossingY(a, b, x)};
                if (!(q.back() == c) && !(c == b)) q.push_back(c);
            };
            if (a.X < b.X)
                for (auto it = lo; it != hi; ++it) add(*it);
            else
                for (auto it = hi; it != lo; --it) add(*std::prev(it));
        }
        while (q.size() > 1 && q.back() == q.front()) q.pop_back();
    }
    return out;
}

// What one group puts into one strip x0 <= x <= x1: its edges inside the strip (after
// CutAtLines every edge that is not vertical on a cut line lies in one strip), and where edges
// end on the strip's sides, with +1 for an edge running towards -x there and -1 for one
// running towards +x. The winding number just inside a side at height y is the sum over the
// ends above y on that side (a ray straight up from there crosses those edges).
struct StripInput {
    std::vector<std::pair<IntPoint, IntPoint>> edges;
    std::vector<std::pair<cInt, int>> left, right;
};

std::vector<StripInput> Distributed(const Paths& in, const std::vector<cInt>& cuts) {
    const std::size_t strips = cuts.size() - 1;
    std::vector<StripInput> out(strips);
    for (const Path& p : in) {
        const std::size_t n = p.size();
        if (n < 3) continue;
        for (std::size_t i = 0; i < n; ++i) {
            const IntPoint& a = p[i];
            const IntPoint& b = p[i + 1 < n ? i + 1 : 0];
            const cInt lo = std::min(a.X, b.X);
            // The strip whose range holds the edge: it starts at the last cut at or left of lo.
            std::size_t j = std::size_t(std::upper_bound(cuts.begin(), cuts.end(), lo) - cuts.begin()) - 1;
            if (j >= strips) j = strips - 1;
            if (a.X == b.X) {
                if (a.X == cuts[j] || a.X == cuts[j + 1]) continue;  // on a side: it is the sides' business
            }
            StripInput& s = out[j];
            s.edges.push_back({a, b});
            const int towardsMinusX = b.X < a.X ? 1 : -1;
            for (const IntPoint* q : {&a, &b}) {
                if (q->X == cuts[j]) s.left.push_back({q->Y, towardsMinusX});
                else if (q->X == cuts[j + 1]) s.right.push_back({q->Y, towardsMinusX});
            }
        }
    }
    return out;
}

// The strip's edges closed into paths: the winding number along each side becomes edges on
// it (down the left side and up the right one, as often as the number says), which makes
// every point as many edges enter as leave; the edges are then walked into closed paths.
// The paths wind inside the strip as the group does and nowhere else.
Paths ClosedInStrip(StripInput& in, cInt x0, cInt x1) {
    auto sides = [&](std::vector<std::pair<cInt, int>>& ends, cInt x, bool left) {
        if (ends.empty()) return;
        std::sort(ends.begin(), ends.end());
        int winding = 0;
        for (std::size_t k = ends.size(); k-- > 0;) {
            winding += ends[k].second;
            const cInt hi = ends[k].first;
            while (k > 0 && ends[k - 1].first == hi) winding += ends[--k].second;
            if (k == 0 || winding == 0) continue;
            const cInt lo = ends[k - 1].first;
            // Below hi and above lo the winding just inside is `winding`.
            const bool down = left == (winding > 0);
            for (int m = 0; m < std::abs(winding); ++m)
                in.edges.push_back(down ? std::pair{IntPoint{x, hi}, IntPoint{x, lo}} : std::pair{IntPoint{x, lo}, IntPoint{x, hi}});
        }
    };
    sides(in.left, x0, true);
    sides(in.right, x1, false);
    auto& edges = in.edges;
    std::sort(edges.begin(), edges.end(), [](const auto& u, const auto& v) {
        return std::tie(u.first.X, u.first.Y, u.second.X, u.second.Y) < std::tie(v.first.X, v.first.Y, v.second.X, v.second.Y);
    });
    std::vector<char> used(edges.size(), 0);
    // Per start point, the next of its edges not walked yet.
    std::vector<std::size_t> nextFree(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) nextFree[i] = i;
    auto firstOf = [&](const IntPoint& v) {
        auto it = std::lower_bound(edges.begin(), edges.end(), v, [](const auto& e, const IntPoint& q) {
            return std::tie(e.first.X, e.first.Y) < std::tie(q.X, q.Y);
        });
        return std::size_t(it - edges.begin());
    };
    Paths out;
    for (std::size_t s = 0; s < edges.size(); ++s) {
        if (used[s]) continue;
        Path path;
        std::size_t e = s;
        while (true) {
            used[e] = 1;
            path.push_back(edges[e].first);
            const IntPoint& to = edges[e].second;
            if (to == edges[s].first) break;
            const std::size_t f = firstOf(to);
            std::size_t k = nextFree[f];
            while (k < edges.size() && edges[k].first == to && used[k]) ++k;
            nextFree[f] = k;
            if (k >= edges.size() || !(edges[k].first == to)) break;  // cannot happen when balanced
            e = k;
        }
        if (path.size() >= 3) out.push_back(std::move(path));
    }
    std::vector<std::pair<IntPoint, IntPoint>>().swap(edges);
    return out;
}

Regions RunRegions(ClipperLib::ClipType type, const Paths& subject, const Paths& clip, ClipperLib::PolyFillType fill) {
    ClipperLib::Clipper c;
    bool any = c.AddPaths(subject, ClipperLib::ptSubject, true);
    any = c.AddPaths(clip, ClipperLib::ptClip, true) || any;
    if (!any) return {};
    ClipperLib::PolyTree tree;
    if (!c.Execute(type, tree, fill, fill)) throw Bool_Engine_Error("Boolean operation failed");
    return RegionsOf(tree);
}

struct Edge {
    IntPoint from, to;
    std::uint32_t piece;
};

struct UnionFind {
    std::vector<std::uint32_t> parent;
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0u); }
    std::uint32_t Root(std::uint32_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    }
    void Join(std::uint32_t a, std::uint32_t b) { parent[Root(a)] = Root(b); }
};

Wide Dot(const IntPoint& a, const IntPoint& b) { return Wide(a.X) * b.X + Wide(a.Y) * b.Y; }

// Order of directions by their clockwise angle from r, in (0, 2 pi]: r itself comes last.
int ClockwiseGroup(const IntPoint& r, const IntPoint& d) {
    const Wide c = Cross(r, d);
    if (c < 0) return 0;
    if (c == 0 && Dot(r, d) < 0) return 1;
    if (c > 0) return 2;
    return 3;
}
bool ClockwiseBefore(const IntPoint& r, const IntPoint& a, const IntPoint& b) {
    const int ga = ClockwiseGroup(r, a), gb = ClockwiseGroup(r, b);
    if (ga != gb) return ga < gb;
    return Cross(a, b) < 0;  // b lies clockwise of a
}

// A slanted edge that crosses a cut line comes back from the strips as two edges meeting at
// the crossing, rounded to the grid. Such points go again where the edge they lie on runs
// straight between points that are no such crossings: a run of them is dropped when each
// lies within one step of the line between the run's ends.
bool DropCutCrossings(Path& ring, const std::vector<cInt>& cuts, const std::vector<IntPoint>& inputPoints) {
    const std::size_t n = ring.size();
    auto onInnerCut = [&](cInt x) {
        return std::binary_search(cuts.begin() + 1, cuts.end() - 1, x);
    };
    auto isInput = [&](const IntPoint& q) {
        return std::binary_search(inputPoints.begin(), inputPoints.end(), q, [](const IntPoint& a, const IntPoint& b) {
            return std::tie(a.X, a.Y) < std::tie(b.X, b.Y);
        });
    };
    std::vector<char> crossing(n, 0);
    bool any = false, all = true;
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& prev = ring[(i + n - 1) % n];
        const IntPoint& v = ring[i];
        const IntPoint& next = ring[(i + 1) % n];
        if (!onInnerCut(v.X) || isInput(v)) {
            all = false;
            continue;
        }
        // Where two edges cross a cut line less than a step apart they meet at one point,
        // and what lay between them there (less than a step wide) is gone, as snap rounding
        // would have it: such a point stays.
        if (!((prev.X < v.X && v.X < next.X) || (prev.X > v.X && v.X > next.X))) {
            all = false;
            continue;
        }
        crossing[i] = 1;
        any = true;
    }
    if (!any) return true;
    if (all) return false;
    std::size_t start = 0;
    while (crossing[start]) ++start;  // a point that stays
    std::vector<char> drop(n, 0);
    for (std::size_t k = 0; k < n;) {
        const std::size_t i = (start + k) % n;
        if (!crossing[i]) {
            ++k;
            continue;
        }
        // A run from i; a is the point before it, b the first after it that stays.
        const IntPoint& a = ring[(i + n - 1) % n];
        std::size_t len = 0;
        while (crossing[(i + len) % n]) ++len;
        const IntPoint& b = ring[(i + len) % n];
        bool straight = a.X != b.X;
        for (std::size_t m = 0; m < len && straight; ++m) {
            const IntPoint& q = ring[(i + m) % n];
            if (!((a.X < q.X && q.X < b.X) || (b.X < q.X && q.X < a.X))) {
                straight = false;
                break;
            }
            // |q.Y - y(q.X)| < 1 on the line a-b, exactly.
            const Wide dx = Wide(b.X) - a.X;
            const Wide off = (Wide(q.Y) - a.Y) * dx - (Wide(q.X) - a.X) * (Wide(b.Y) - a.Y);
            straight = (off < 0 ? -off : off) < (dx < 0 ? -dx : dx);
        }
        if (straight)
            for (std::size_t m = 0; m < len; ++m) drop[(i + m) % n] = 1;
        k += len;
    }
    Path out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!drop[i]) out.push_back(ring[i]);
    ring = std::move(out);
    return true;
}

}  // namespace

namespace {
std::atomic<std::size_t> g_forcedStripPoints{0};
}  // namespace

BoolStripsForced::BoolStripsForced(std::size_t stripPoints) { g_forcedStripPoints = stripPoints; }
BoolStripsForced::~BoolStripsForced() { g_forcedStripPoints = 0; }

std::size_t StripPoints() {
    const std::size_t forced = g_forcedStripPoints;
    return forced > 0 ? forced : 1024;
}

bool StripsWorthIt(const Paths& subject, const Paths& clip) {
    std::size_t points = 0;
    for (const Paths* group : {&subject, &clip})
        for (const Path& p : *group) points += p.size();
    if (g_forcedStripPoints > 0) return points >= 8;
    if (points < 4096) return false;
    const double least = LeastSweepWork(subject, clip);
    return least >= kStripWork && least >= kStripEdgesPerVertex * double(points);
}

std::optional<Regions> StripPass(ClipperLib::ClipType type, const Paths& subject, const Paths& clip,
                                 ClipperLib::PolyFillType fill, std::size_t stripPoints) {
    // Even-odd has no winding to carry along the sides.
    if (fill != ClipperLib::pftNonZero) return std::nullopt;
    // Cut lines: every stripPoints-th vertex by x, strictly inside the extent.
    std::vector<cInt> xs;
    Box64 extent;
    for (const Paths* group : {&subject, &clip})
        for (const Path& p : *group)
            for (const IntPoint& q : p) {
                xs.push_back(q.X);
                extent.Add(q.X, q.Y);
            }
    if (extent.Empty()) return Regions{};
    std::vector<IntPoint> inputPoints;
    inputPoints.reserve(xs.size());
    for (const Paths* group : {&subject, &clip})
        for (const Path& p : *group) inputPoints.insert(inputPoints.end(), p.begin(), p.end());
    std::sort(inputPoints.begin(), inputPoints.end(),
              [](const IntPoint& a, const IntPoint& b) { return std::tie(a.X, a.Y) < std::tie(b.X, b.Y); });
    std::sort(xs.begin(), xs.end());
    std::vector<cInt> cuts{extent.x0};
    for (std::size_t i = std::max<std::size_t>(stripPoints, 1); i < xs.size(); i += std::max<std::size_t>(stripPoints, 1))
        if (xs[i] > cuts.back() && xs[i] < extent.x1) cuts.push_back(xs[i]);
    cuts.push_back(extent.x1);
    std::vector<cInt>().swap(xs);
    const std::size_t strips = cuts.size() - 1;
    if (strips < 2) return std::nullopt;

    std::vector<StripInput> subjects = Distributed(CutAtLines(subject, cuts), cuts);
    std::vector<StripInput> clips = Distributed(CutAtLines(clip, cuts), cuts);
    std::vector<Regions> pieces(strips);
    ParallelFor(strips, [&](std::size_t j) {
        const Paths s = ClosedInStrip(subjects[j], cuts[j], cuts[j + 1]);
        const Paths c = ClosedInStrip(clips[j], cuts[j], cuts[j + 1]);
        pieces[j] = RunRegions(type, s, c, fill);
    });
    std::vector<StripInput>().swap(subjects);
    std::vector<StripInput>().swap(clips);

    // Every piece's boundary as edges; those on an inner cut line apart, per line.
    std::vector<Edge> edges;
    struct OnCut {
        cInt lo, hi;
        int dir;  // +1 upward (the piece lies to the left), -1 downward
        std::uint32_t piece;
    };
    std::vector<std::vector<OnCut>> onCut(cuts.size());
    std::uint32_t pieceCount = 0;
    Wide piecesArea = 0;
    for (std::size_t j = 0; j < strips; ++j)
        for (const BoolRegion& r : pieces[j]) {
            const std::uint32_t id = pieceCount++;
            auto add = [&](const Path& ring) {
                piecesArea += TwiceArea(ring);
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    const IntPoint& a = ring[i];
                    const IntPoint& b = ring[i + 1 < ring.size() ? i + 1 : 0];
                    if (a.X == b.X && (a.X == cuts[j] || a.X == cuts[j + 1]) && a.X != extent.x0 && a.X != extent.x1) {
                        const std::size_t line = a.X == cuts[j] ? j : j + 1;
                        onCut[line].push_back({std::min(a.Y, b.Y), std::max(a.Y, b.Y), b.Y > a.Y ? 1 : -1, id});
                    } else {
                        edges.push_back({a, b, id});
                    }
                }
            };
            add(r.outer);
            for (const Path& h : r.holes) add(h);
        }
    std::vector<Regions>().swap(pieces);
    UnionFind regionOf(pieceCount);

    // Along each cut line the boundaries of the pieces on both sides cancel where they meet;
    // what is left runs on as edges of the stitched outlines.
    for (std::size_t line = 1; line + 1 < cuts.size(); ++line) {
        std::vector<OnCut>& list = onCut[line];
        if (list.empty()) continue;
        struct Event {
            cInt y;
            int dir;
            bool start;
            std::uint32_t piece;
        };
        std::vector<Event> events;
        events.reserve(2 * list.size());
        for (const OnCut& e : list) {
            events.push_back({e.lo, e.dir, true, e.piece});
            events.push_back({e.hi, e.dir, false, e.piece});
        }
        std::sort(events.begin(), events.end(),
                  [](const Event& a, const Event& b) { return std::tie(a.y, a.start) < std::tie(b.y, b.start); });
        std::vector<std::uint32_t> up, down;
        const cInt x = cuts[line];
        for (std::size_t k = 0; k < events.size();) {
            const cInt y = events[k].y;
            for (; k < events.size() && events[k].y == y; ++k) {
                std::vector<std::uint32_t>& side = events[k].dir > 0 ? up : down;
                if (events[k].start) {
                    side.push_back(events[k].piece);
                } else {
                    auto it = std::find(side.begin(), side.end(), events[k].piece);
                    if (it == side.end()) return std::nullopt;
                    side.erase(it);
                }
            }
            if (up.size() > 1 || down.size() > 1) return std::nullopt;
            if (k == events.size()) break;
            const cInt next = events[k].y;
            if (!up.empty() && !down.empty()) regionOf.Join(up[0], down[0]);
            else if (!up.empty()) edges.push_back({{x, y}, {x, next}, up[0]});
            else if (!down.empty()) edges.push_back({{x, next}, {x, y}, down[0]});
        }
        std::vector<OnCut>().swap(list);
    }

    // Outlines from the edges: at a point where several leave, the one that follows an edge
    // is the first clockwise from the way back along it, so that each outline keeps its
    // region on its left and outlines that meet at a point stay apart.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
        return std::tie(a.from.X, a.from.Y, a.to.X, a.to.Y) < std::tie(b.from.X, b.from.Y, b.to.X, b.to.Y);
    });
    auto leaving = [&](const IntPoint& v) {
        return std::equal_range(edges.begin(), edges.end(), Edge{v, v, 0}, [](const Edge& a, const Edge& b) {
            return std::tie(a.from.X, a.from.Y) < std::tie(b.from.X, b.from.Y);
        });
    };
    std::vector<char> used(edges.size(), 0);
    Wide ringsArea = 0;
    std::vector<Path> rings;
    std::vector<std::uint32_t> ringPiece;
    for (std::size_t s = 0; s < edges.size(); ++s) {
        if (used[s]) continue;
        Path ring;
        std::size_t e = s;
        while (true) {
            used[e] = 1;
            ring.push_back(edges[e].from);
            regionOf.Join(edges[e].piece, edges[s].piece);
            const IntPoint back = Minus(edges[e].from, edges[e].to);
            auto [lo, hi] = leaving(edges[e].to);
            std::size_t best = edges.size();
            for (auto it = lo; it != hi; ++it) {
                const std::size_t k = std::size_t(it - edges.begin());
                if (best == edges.size() ||
                    ClockwiseBefore(back, Minus(it->to, it->from), Minus(edges[best].to, edges[best].from)))
                    best = k;
            }
            if (best == edges.size()) return std::nullopt;  // an outline that does not close
            if (best == s) break;
            if (used[best]) return std::nullopt;
            e = best;
        }
        DropStraightPoints(ring);
        ringsArea += TwiceArea(ring);
        if (!DropCutCrossings(ring, cuts, inputPoints)) return std::nullopt;
        DropStraightPoints(ring);
        if (ring.empty()) continue;
        rings.push_back(std::move(ring));
        ringPiece.push_back(edges[s].piece);
    }

    // Each region: the one counterclockwise outline of its pieces, with the clockwise ones as
    // holes.
    std::vector<std::int64_t> outerOf(pieceCount, -1);
    Regions out;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        if (TwiceArea(rings[r]) <= 0) continue;
        const std::uint32_t root = regionOf.Root(ringPiece[r]);
        if (outerOf[root] >= 0) return std::nullopt;
        outerOf[root] = std::int64_t(out.size());
        BoolRegion& region = out.emplace_back();
        region.outer = std::move(rings[r]);
        for (const IntPoint& q : region.outer) region.box.Add(q.X, q.Y);
    }
    for (std::size_t r = 0; r < rings.size(); ++r) {
        if (rings[r].empty() || TwiceArea(rings[r]) >= 0) continue;
        const std::int64_t o = outerOf[regionOf.Root(ringPiece[r])];
        if (o < 0) return std::nullopt;
        out[std::size_t(o)].holes.push_back(std::move(rings[r]));
    }
    if (ringsArea != piecesArea) return std::nullopt;
    return out;
}
