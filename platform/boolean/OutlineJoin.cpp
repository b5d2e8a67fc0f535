#include "OutlineJoin.h"

#include "common/ParallelFor.h"
#include "common/Wide.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;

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
