#include "OutlineSeams.h"

#include "common/Wide.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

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
    cInt dx = 0, dy = 0;  // from the vertex towards the hole, for ordering joins at one vertex
};

Wide Cross(cInt ax, cInt ay, cInt bx, cInt by) { return Wide(ax) * by - Wide(ay) * bx; }

Wide FloorDiv(Wide n, Wide d) {  // d > 0
    const Wide q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
Wide CeilDiv(Wide n, Wide d) { return -FloorDiv(-n, d); }

// Whether the direction (dx, dy) leaves vertex i of a ring into the region, which lies to the
// left of every ring (outer boundaries counter-clockwise, holes clockwise).
bool IntoRegion(const Path& ring, std::size_t i, cInt dx, cInt dy) {
    const std::size_t n = ring.size();
    const IntPoint& v = ring[i];
    const IntPoint& next = ring[(i + 1) % n];
    const IntPoint& prev = ring[(i + n - 1) % n];
    const cInt ax = next.X - v.X, ay = next.Y - v.Y, bx = prev.X - v.X, by = prev.Y - v.Y;
    const Wide ab = Cross(ax, ay, bx, by), ad = Cross(ax, ay, dx, dy), db = Cross(dx, dy, bx, by);
    if (ab > 0) return ad > 0 && db > 0;
    if (ab < 0) return ad > 0 || db > 0;
    if (Wide(ax) * bx + Wide(ay) * by < 0) return ad > 0;  // straight on
    return true;                                           // the ring turns back here
}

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

    // Of the rings meeting at one point, the one into whose region the direction leaves.
    auto ChooseOccurrence = [&](const IntPoint& c, cInt dx, cInt dy, auto allowed) -> const VertexRef* {
        auto [lo, hi] = std::equal_range(vertices.begin(), vertices.end(), VertexRef{c.X, c.Y, 0, 0},
                                         [](const VertexRef& u, const VertexRef& v) {
                                             return std::tie(u.x, u.y) < std::tie(v.x, v.y);
                                         });
        const VertexRef* first = nullptr;
        for (auto it = lo; it != hi; ++it) {
            if (!allowed(*it)) continue;
            if ((dx == 0 && dy == 0) || IntoRegion(*rings[it->ring], it->index, dx, dy)) return &*it;
            if (!first) first = &*it;
        }
        return first;
    };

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
                         IntPoint(x, e.ly + cInt(rise / e.Dx())), q.hole, 0, q.y - (e.ly + cInt(rise / e.Dx()))};
                } else {
                    // Between grid points the seam runs to a vertex instead: the lower end
                    // of the edge, unless a vertex lies in the triangle between the hole's
                    // point, the hit and that end. Then the first such vertex that a ray
                    // turning from straight down towards the end meets is seen without
                    // crossing an edge: any edge across that seam would have an end in the
                    // part of the triangle the ray swept. Every vertex of the triangle lies
                    // lower than the hole's point, so joining there makes no cycle of holes.
                    const std::size_t j0 = e.index, j1 = (e.index + 1) % p.size();
                    const std::size_t jm = p[j0].Y <= p[j1].Y ? j0 : j1;
                    const IntPoint m = p[jm];
                    const IntPoint hp(q.x, q.y);
                    const int side = m.X > hp.X ? 1 : -1;
                    IntPoint best = m;
                    auto before = [&](const IntPoint& v, const IntPoint& w) {  // v nearer the ray
                        const Wide c = Cross(v.X - hp.X, v.Y - hp.Y, w.X - hp.X, w.Y - hp.Y);
                        if (c != 0) return (c > 0 ? 1 : -1) == side;
                        return hp.Y - v.Y < hp.Y - w.Y || (hp.Y - v.Y == hp.Y - w.Y && (v.X - hp.X) * side < (w.X - hp.X) * side);
                    };
                    const cInt xlo = std::min(hp.X, m.X), xhi = std::max(hp.X, m.X);
                    auto cit = std::lower_bound(vertices.begin(), vertices.end(), std::make_pair(xlo, cInt(0)),
                                                [](const VertexRef& v, const std::pair<cInt, cInt>& k) { return v.x < k.first; });
                    while (cit != vertices.end() && cit->x <= xhi) {
                        const cInt cx = cit->x;
                        // The triangle's column at cx: from the edge up to the line to its end.
                        const cInt ylo = cInt(CeilDiv(Wide(e.ly) * e.Dx() + Wide(e.Dy()) * (cx - e.lx), e.Dx()));
                        const Wide run = m.X - hp.X, lift = Wide(m.Y - hp.Y) * (cx - hp.X);
                        const cInt yhi = cInt(run > 0 ? FloorDiv(Wide(hp.Y) * run + lift, run)
                                                      : FloorDiv(-(Wide(hp.Y) * run + lift), -run));
                        cit = std::lower_bound(cit, vertices.end(), std::make_pair(cx, ylo),
                                               [](const VertexRef& v, const std::pair<cInt, cInt>& k) {
                                                   return std::tie(v.x, v.y) < std::tie(k.first, k.second);
                                               });
                        for (; cit != vertices.end() && cit->x == cx && cit->y <= yhi; ++cit) {
                            const IntPoint v(cit->x, cit->y);
                            if (v == hp || CompareToY(e, v.X, v.Y) > 0) continue;
                            const Wide o = Cross(m.X - hp.X, m.Y - hp.Y, v.X - hp.X, v.Y - hp.Y);
                            if (o != 0 && (o > 0 ? 1 : -1) != -side) continue;
                            if (before(v, best)) best = v;
                        }
                        cit = std::upper_bound(cit, vertices.end(), cx,
                                               [](cInt k, const VertexRef& v) { return k < v.x; });
                    }
                    const VertexRef* at = ChooseOccurrence(best, hp.X - best.X, hp.Y - best.Y,
                                                            [](const VertexRef&) { return true; });
                    if (at) a = {at->ring, at->index, -1, best, q.hole, hp.X - best.X, hp.Y - best.Y};
                    else a = {e.ring, jm, -1, m, q.hole, hp.X - m.X, hp.Y - m.Y};
                }
            } else if (vertexBelow) {
                const IntPoint v(vertexBelow->x, vertexBelow->y);
                const VertexRef* at = ChooseOccurrence(v, 0, q.y - v.Y, [&](const VertexRef& r) {
                    return mayJoin(r.ring, r.y < q.y);
                });
                if (at) vertexBelow = at;
                a = {vertexBelow->ring, vertexBelow->index, -1, v, q.hole, 0, q.y - v.Y};
            }
            // A hole touching the ring there is ordered by the way its boundary leaves.
            if (a.along < 0 && a.dx == 0 && a.dy == 0) {
                const Path& h = *rings[q.hole];
                const IntPoint& next = h[(start[q.hole] + 1) % h.size()];
                a.dx = next.X - q.x, a.dy = next.Y - q.y;
            }
            // With nothing below (a hole outside its outer boundary) it joins the first point.
            attachments.push_back(a);
        }
        while (li < byLeft.size() && edges[byLeft[li]].lx == x) {
            const int e = byLeft[li++];
            where[e] = active.insert(e).first;
        }
    }

    // A slanted seam can pass above the point of a higher hole whose own seam then runs down
    // through it. Such a higher hole is joined again, looking past every ring edge and every
    // other seam, lowest first: then no two seams cross.
    {
        auto lowest = [&](int hole) { return (*rings[hole])[start[hole]]; };
        struct Seg {
            IntPoint a, b;
        };
        std::vector<Seg> seams(rings.size());
        std::vector<std::size_t> of(rings.size(), 0);
        for (std::size_t k = 0; k < attachments.size(); ++k) {
            of[attachments[k].child] = k;
            seams[attachments[k].child] = {attachments[k].point, lowest(attachments[k].child)};
        }
        auto orient = [](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
            const Wide d = Cross(b.X - a.X, b.Y - a.Y, c.X - a.X, c.Y - a.Y);
            return d < 0 ? -1 : (d > 0 ? 1 : 0);
        };
        auto cross = [&](const Seg& u, const Seg& v) {
            return orient(u.a, u.b, v.a) * orient(u.a, u.b, v.b) < 0 && orient(v.a, v.b, u.a) * orient(v.a, v.b, u.b) < 0;
        };
        // A new seam may meet one that was not looked at again: a few more rounds.
        for (int round = 0; round < 4; ++round) {
            // Seams that could meet, by the x-ranges they span. Upright seams never cross each
            // other, and most seams are upright (a column of holes gives a column of them at
            // one x): they are only looked at under the slanted ones.
            std::vector<int> byX, upright;
            for (int r = 1; r < int(rings.size()); ++r)
                if (!(seams[r].a == seams[r].b)) (seams[r].a.X == seams[r].b.X ? upright : byX).push_back(r);
            std::sort(byX.begin(), byX.end(), [&](int u, int v) {
                return std::min(seams[u].a.X, seams[u].b.X) < std::min(seams[v].a.X, seams[v].b.X);
            });
            std::sort(upright.begin(), upright.end(), [&](int u, int v) { return seams[u].a.X < seams[v].a.X; });
            std::vector<char> again(rings.size(), 0);
            bool any = false;
            auto check = [&](int u, int v) {
                if (cross(seams[u], seams[v])) {
                    again[rank[u] > rank[v] ? u : v] = 1;
                    any = true;
                }
            };
            for (std::size_t i = 0; i < byX.size(); ++i) {
                const Seg& u = seams[byX[i]];
                const cInt left = std::min(u.a.X, u.b.X), right = std::max(u.a.X, u.b.X);
                for (std::size_t j = i + 1; j < byX.size() && std::min(seams[byX[j]].a.X, seams[byX[j]].b.X) <= right; ++j)
                    check(byX[i], byX[j]);
                auto k = std::lower_bound(upright.begin(), upright.end(), left,
                                          [&](int r, cInt x) { return seams[r].a.X < x; });
                for (; k != upright.end() && seams[*k].a.X <= right; ++k) check(byX[i], *k);
            }
            if (!any) break;
            {
                std::vector<int> redo;
                for (int r : byHeight)
                    if (again[r]) redo.push_back(r);
                for (int r : redo) seams[r] = {lowest(r), lowest(r)};
                for (int hole : redo) {
                    const IntPoint hp = lowest(hole);
                    // The first edge or seam straight below, as y = num / den at hp.X.
                    bool hit = false, seamHit = false;
                    Wide hitNum = 0, hitDen = 1;
                    int hitRing = 0;
                    std::size_t hitIndex = 0;
                    IntPoint ha, hb;
                    auto consider = [&](const IntPoint& a, const IntPoint& b, bool isSeam, int ring, std::size_t index) {
                        if (a.X == b.X || std::min(a.X, b.X) > hp.X || std::max(a.X, b.X) < hp.X) return;
                        const IntPoint& l = a.X < b.X ? a : b;
                        const IntPoint& rr = a.X < b.X ? b : a;
                        const Wide den = rr.X - l.X, num = Wide(l.Y) * den + Wide(rr.Y - l.Y) * (hp.X - l.X);
                        if (!(num < Wide(hp.Y) * den)) return;
                        if (hit && !(num * hitDen > hitNum * den)) return;
                        hit = true, seamHit = isSeam, hitNum = num, hitDen = den, hitRing = ring, hitIndex = index, ha = a, hb = b;
                    };
                    for (int r = 0; r < int(rings.size()); ++r) {
                        if (r == hole) continue;
                        const Path& p = *rings[r];
                        for (std::size_t i = 0; i < p.size(); ++i) consider(p[i], p[(i + 1) % p.size()], false, r, i);
                    }
                    for (int r = 1; r < int(rings.size()); ++r)
                        if (r != hole && !(seams[r].a == seams[r].b)) consider(seams[r].a, seams[r].b, true, r, 0);
                    // The nearest vertex straight below.
                    const VertexRef* below = nullptr;
                    for (const VertexRef& v : vertices)
                        if (v.x == hp.X && v.y < hp.Y && v.ring != hole && (!below || v.y > below->y)) below = &v;
                    Attachment a{0, 0, -1, (*rings[0])[0], hole};
                    if (below && (!hit || Wide(below->y) * hitDen >= hitNum)) {
                        const IntPoint v(below->x, below->y);
                        const VertexRef* at = ChooseOccurrence(v, 0, hp.Y - v.Y, [&](const VertexRef& r) { return r.ring != hole; });
                        a = {at->ring, at->index, -1, v, hole, 0, hp.Y - v.Y};
                    } else if (hit && !seamHit && hitNum % hitDen == 0) {
                        const Path& p = *rings[hitRing];
                        const IntPoint& from = p[hitIndex];
                        a = {hitRing, hitIndex, from.X < hp.X ? hp.X - from.X : from.X - hp.X,
                             IntPoint(hp.X, cInt(hitNum / hitDen)), hole, 0, hp.Y - cInt(hitNum / hitDen)};
                    } else if (hit) {
                        const IntPoint m = ha.Y <= hb.Y ? ha : hb;
                        const int side = m.X > hp.X ? 1 : -1;
                        const int pSide = orient(ha, hb, hp);
                        IntPoint best = m;
                        const Attachment* bestAlong = nullptr;  // a seam's foot inside an edge
                        if (seamHit && attachments[of[hitRing]].along >= 0 && attachments[of[hitRing]].point == m)
                            bestAlong = &attachments[of[hitRing]];
                        auto candidate = [&](const IntPoint& v, const Attachment* along) {
                            if (v == hp || (v.X - hp.X) * side < 0 || (v.X - m.X) * side > 0) return;
                            const int o = orient(ha, hb, v);
                            if (o != 0 && o != pSide) return;
                            const Wide om = Cross(m.X - hp.X, m.Y - hp.Y, v.X - hp.X, v.Y - hp.Y);
                            if (om != 0 && (om > 0 ? 1 : -1) != -side) return;
                            const Wide c = Cross(v.X - hp.X, v.Y - hp.Y, best.X - hp.X, best.Y - hp.Y);
                            if ((c != 0 && (c > 0 ? 1 : -1) == side) || (c == 0 && hp.Y - v.Y < hp.Y - best.Y))
                                best = v, bestAlong = along;
                        };
                        for (const VertexRef& vr : vertices) candidate(IntPoint(vr.x, vr.y), nullptr);
                        for (int r = 1; r < int(rings.size()); ++r) {
                            const Attachment& t = attachments[of[r]];
                            if (r != hole && t.along >= 0 && !(seams[r].a == seams[r].b)) candidate(t.point, &t);
                        }
                        if (bestAlong) {
                            a = {bestAlong->ring, bestAlong->index, bestAlong->along, best, hole, hp.X - best.X, hp.Y - best.Y};
                        } else {
                            const VertexRef* at = ChooseOccurrence(best, hp.X - best.X, hp.Y - best.Y,
                                                                   [&](const VertexRef& r) { return r.ring != hole; });
                            if (at) a = {at->ring, at->index, -1, best, hole, hp.X - best.X, hp.Y - best.Y};
                        }
                    }
                    attachments[of[hole]] = a;
                    seams[hole] = {a.point, hp};
                }
            }
        }
    }

    // Holes joined at one vertex are walked in turn from the edge that arrives there, so that
    // their seams do not cross: by falling angle from the edge that leaves.
    std::sort(attachments.begin(), attachments.end(), [&](const Attachment& a, const Attachment& b) {
        if (std::tie(a.ring, a.index, a.along) != std::tie(b.ring, b.index, b.along))
            return std::tie(a.ring, a.index, a.along) < std::tie(b.ring, b.index, b.along);
        {
            const Path& r = *rings[a.ring];
            const IntPoint& v = r[a.index];
            const IntPoint& next = r[(a.index + 1) % r.size()];
            const cInt ex = next.X - v.X, ey = next.Y - v.Y;
            auto half = [&](const Attachment& t) {
                const Wide c = Cross(ex, ey, t.dx, t.dy);
                return c > 0 || (c == 0 && Wide(ex) * t.dx + Wide(ey) * t.dy > 0) ? 0 : 1;
            };
            const int ha = half(a), hb = half(b);
            if (ha != hb) return ha > hb;
            const Wide c = Cross(a.dx, a.dy, b.dx, b.dy);
            if (c != 0) return c < 0;
        }
        return a.child < b.child;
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
