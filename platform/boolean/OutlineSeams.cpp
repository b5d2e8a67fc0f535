#include "OutlineSeams.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

using Wide = __int128;

// A non-vertical edge of one ring, stored left to right; `index` is the ring's vertex at
// which the edge starts in the ring's own order.
struct SweepEdge {
    cInt lx, ly, rx, ry;
    int ring;
    std::size_t index;
    cInt Dx() const { return rx - lx; }
    cInt Dy() const { return ry - ly; }
};

struct VertexRef {
    cInt x, y;
    int ring;
    std::size_t index;
};

// Where a hole is joined: after vertex `index` of `ring`, at `point` (the vertex itself
// or a grid point inside the edge that starts there, `along` from that vertex).
struct Attachment {
    int ring;
    std::size_t index;
    cInt along;  // -1 for the vertex itself
    IntPoint point;
    int child;
};

// Sign of yA(x) - yB(x) for two edges that both span x.
int CompareAt(const SweepEdge& a, const SweepEdge& b, cInt x) {
    const Wide d = Wide(a.ly - b.ly) * a.Dx() * b.Dx() + Wide(a.Dy()) * (x - a.lx) * b.Dx() -
                   Wide(b.Dy()) * (x - b.lx) * a.Dx();
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Sign of y(x) - y for an edge that spans x.
int CompareToY(const SweepEdge& e, cInt x, cInt y) {
    const Wide d = Wide(e.ly - y) * e.Dx() + Wide(e.Dy()) * (x - e.lx);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

struct RayKey {
    cInt y;
};

// Orders the edges that span the sweep line by their height just right of it.
struct EdgeOrder {
    using is_transparent = void;
    const std::vector<SweepEdge>* edges;
    const cInt* sweepX;

    bool operator()(int a, int b) const {
        const SweepEdge& ea = (*edges)[a];
        const SweepEdge& eb = (*edges)[b];
        if (int c = CompareAt(ea, eb, *sweepX)) return c < 0;
        const Wide sa = Wide(ea.Dy()) * eb.Dx();
        const Wide sb = Wide(eb.Dy()) * ea.Dx();
        if (sa != sb) return sa < sb;
        return a < b;
    }
    bool operator()(int a, RayKey k) const { return CompareToY((*edges)[a], *sweepX, k.y) < 0; }
    bool operator()(RayKey k, int a) const { return CompareToY((*edges)[a], *sweepX, k.y) > 0; }
};

std::size_t LowestPoint(const Path& p) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < p.size(); ++i)
        if (p[i].Y < p[best].Y || (p[i].Y == p[best].Y && p[i].X < p[best].X)) best = i;
    return best;
}

}  // namespace

Path JoinHoles(const Path& outer, const std::vector<const Path*>& holes) {
    std::vector<const Path*> rings{&outer};
    for (const Path* h : holes)
        if (h && h->size() >= 3) rings.push_back(h);
    if (rings.size() == 1 || outer.size() < 3) return outer;

    std::vector<SweepEdge> edges;
    std::vector<VertexRef> vertices;
    std::size_t total = 0;
    for (int r = 0; r < int(rings.size()); ++r) {
        const Path& p = *rings[r];
        total += p.size();
        for (std::size_t i = 0; i < p.size(); ++i) {
            const IntPoint& a = p[i];
            const IntPoint& b = p[(i + 1) % p.size()];
            vertices.push_back({a.X, a.Y, r, i});
            if (a.X < b.X) edges.push_back({a.X, a.Y, b.X, b.Y, r, i});
            else if (b.X < a.X) edges.push_back({b.X, b.Y, a.X, a.Y, r, i});
        }
    }
    std::sort(vertices.begin(), vertices.end(), [](const VertexRef& a, const VertexRef& b) {
        return std::tie(a.x, a.y) < std::tie(b.x, b.y);
    });

    std::vector<std::size_t> start(rings.size(), 0);
    struct Query {
        cInt x, y;
        int hole;
    };
    std::vector<Query> queries;
    for (int r = 1; r < int(rings.size()); ++r) {
        start[r] = LowestPoint(*rings[r]);
        const IntPoint& v = (*rings[r])[start[r]];
        queries.push_back({v.X, v.Y, r});
    }
    std::sort(queries.begin(), queries.end(),
              [](const Query& a, const Query& b) { return a.x < b.x; });
    // Holes ranked by their lowest point, bottom to top, then left to right.
    std::vector<int> byHeight;
    for (int r = 1; r < int(rings.size()); ++r) byHeight.push_back(r);
    std::sort(byHeight.begin(), byHeight.end(), [&](int a, int b) {
        const IntPoint &pa = (*rings[a])[start[a]], &pb = (*rings[b])[start[b]];
        return std::tie(pa.Y, pa.X, a) < std::tie(pb.Y, pb.X, b);
    });
    std::vector<int> rank(rings.size(), -1);
    for (int i = 0; i < int(byHeight.size()); ++i) rank[byHeight[i]] = i;

    std::vector<int> byLeft(edges.size()), byRight(edges.size());
    for (int i = 0; i < int(edges.size()); ++i) byLeft[i] = byRight[i] = i;
    std::sort(byLeft.begin(), byLeft.end(),
              [&](int a, int b) { return edges[a].lx < edges[b].lx; });
    std::sort(byRight.begin(), byRight.end(),
              [&](int a, int b) { return edges[a].rx < edges[b].rx; });

    cInt sweepX = 0;
    std::set<int, EdgeOrder> active(EdgeOrder{&edges, &sweepX});
    std::vector<std::set<int, EdgeOrder>::iterator> where(edges.size());
    std::vector<Attachment> attachments;
    attachments.reserve(queries.size());

    std::size_t li = 0, ri = 0, qi = 0;
    while (qi < queries.size()) {
        cInt x = queries[qi].x;
        if (ri < byRight.size()) x = std::min(x, edges[byRight[ri]].rx);
        if (li < byLeft.size()) x = std::min(x, edges[byLeft[li]].lx);
        sweepX = x;
        // Only edges that span x strictly stay; their ends at x are found as vertices.
        while (ri < byRight.size() && edges[byRight[ri]].rx <= x) active.erase(where[byRight[ri++]]);
        for (; qi < queries.size() && queries[qi].x == x; ++qi) {
            const Query& q = queries[qi];
            Attachment a{0, 0, -1, (*rings[0])[0], q.hole};
            // A hole joins a ring below it or one it touches; of rings touching at the same
            // height only the lower ranked, so that no two holes join just each other.
            auto mayJoin = [&](int ring, bool below) {
                return ring != q.hole && (below || ring == 0 || rank[ring] < rank[q.hole]);
            };
            // Nearest vertex straight below or at the point.
            const VertexRef* vertexBelow = nullptr;
            auto vit = std::upper_bound(vertices.begin(), vertices.end(), q,
                                        [](const Query& k, const VertexRef& v) {
                                            return std::tie(k.x, k.y) < std::tie(v.x, v.y);
                                        });
            for (; vit != vertices.begin() && std::prev(vit)->x == x; --vit) {
                if (mayJoin(std::prev(vit)->ring, std::prev(vit)->y < q.y)) {
                    vertexBelow = &*std::prev(vit);
                    break;
                }
            }
            // Nearest edge crossing the line below or through the point.
            const SweepEdge* edgeBelow = nullptr;
            for (auto eit = active.upper_bound(RayKey{q.y}); eit != active.begin(); --eit) {
                const SweepEdge& e = edges[*std::prev(eit)];
                if (mayJoin(e.ring, CompareToY(e, x, q.y) < 0)) {
                    edgeBelow = &e;
                    break;
                }
            }
            if (edgeBelow && vertexBelow && CompareToY(*edgeBelow, x, vertexBelow->y) <= 0)
                edgeBelow = nullptr;
            if (edgeBelow) {
                const SweepEdge& e = *edgeBelow;
                const Wide rise = Wide(e.Dy()) * (x - e.lx);
                const Path& p = *rings[e.ring];
                if (rise % e.Dx() == 0) {
                    const IntPoint& from = p[e.index];
                    a = {e.ring, e.index, from.X < x ? x - from.X : from.X - x,
                         IntPoint(x, e.ly + cInt(rise / e.Dx())), q.hole};
                } else {
                    // Between grid points: join at the nearer end of the edge.
                    const std::size_t j0 = e.index, j1 = (e.index + 1) % p.size();
                    auto dist = [&](const IntPoint& w) {
                        const double dx = double(w.X - q.x), dy = double(w.Y - q.y);
                        return dx * dx + dy * dy;
                    };
                    const std::size_t j = dist(p[j0]) <= dist(p[j1]) ? j0 : j1;
                    a = {e.ring, j, -1, p[j], q.hole};
                }
            } else if (vertexBelow) {
                a = {vertexBelow->ring, vertexBelow->index, -1,
                     IntPoint(vertexBelow->x, vertexBelow->y), q.hole};
            }
            // With nothing below (a hole outside its outer boundary) it joins the first point.
            attachments.push_back(a);
        }
        while (li < byLeft.size() && edges[byLeft[li]].lx == x) {
            const int e = byLeft[li++];
            where[e] = active.insert(e).first;
        }
    }

    std::sort(attachments.begin(), attachments.end(), [](const Attachment& a, const Attachment& b) {
        return std::tie(a.ring, a.index, a.along, a.child) < std::tie(b.ring, b.index, b.along, b.child);
    });
    auto attachedAt = [&](int ring, std::size_t index) {
        auto lo = std::lower_bound(attachments.begin(), attachments.end(), std::make_pair(ring, index),
                                   [](const Attachment& a, const std::pair<int, std::size_t>& k) {
                                       return std::tie(a.ring, a.index) < std::tie(k.first, k.second);
                                   });
        auto hi = lo;
        while (hi != attachments.end() && hi->ring == ring && hi->index == index) ++hi;
        return std::make_pair(std::size_t(lo - attachments.begin()), std::size_t(hi - attachments.begin()));
    };

    // Walk the outer ring; at each join walk the hole (and what is joined to it) and come back.
    struct Frame {
        int ring;
        std::size_t k = 0;
        bool atVertex = false;
        std::size_t next = 0, end = 0;
        IntPoint back;
    };
    Path out;
    out.reserve(total + 3 * (rings.size() - 1));
    std::vector<Frame> stack{Frame{0, 0, false, 0, 0, IntPoint()}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const Path& p = *rings[f.ring];
        if (f.k == p.size()) {
            const int ring = f.ring;
            const IntPoint back = f.back;
            stack.pop_back();
            if (!stack.empty()) {
                out.push_back((*rings[ring])[start[ring]]);
                out.push_back(back);
            }
            continue;
        }
        const std::size_t i = (start[f.ring] + f.k) % p.size();
        if (!f.atVertex) {
            out.push_back(p[i]);
            f.atVertex = true;
            std::tie(f.next, f.end) = attachedAt(f.ring, i);
        }
        if (f.next < f.end) {
            const Attachment& a = attachments[f.next++];
            if (a.along >= 0) out.push_back(a.point);
            stack.push_back(Frame{a.child, 0, false, 0, 0, a.point});
            continue;
        }
        ++f.k;
        f.atVertex = false;
    }
    // A hole that touches its neighbour joins it with a seam of no length.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    return out;
}
