// The regions of an operation on a plane graph of fragments, made here by a plain
// all-pairs snap rounding of small inputs, checked as every result of the engine is.
#include "boolean/FragmentRegions.h"
#include "boolean/OutlineSeams.h"
#include "OutlineValidity.h"
#include "RandomShapes.h"

#include "common/Wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;

// Orders points by X, then Y. Every piece below is stored from its lesser to its greater end, so
// the same segment has one form whichever way a path ran along it.
bool Less(const IntPoint& p, const IntPoint& q) { return p.X != q.X ? p.X < q.X : p.Y < q.Y; }

// Tells the side of the line from a to b on which c lies: 1 for left, -1 for right, 0 for on the
// line. Each product is taken in Wide and only the sign is returned, so callers can multiply two
// results freely.
int Orient(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    const Wide d = Wide(b.X - a.X) * (c.Y - a.Y) - Wide(b.Y - a.Y) * (c.X - a.X);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Whether a-b meets the closed unit square centred on v.
bool ThroughPixel(const IntPoint& a, const IntPoint& b, const IntPoint& v) {
    // All is doubled so that the sides of the pixel, half a unit from its centre, are whole
    // numbers: v.X = 3 gives 5 and 7.
    const Wide x0 = Wide(2) * v.X - 1, x1 = Wide(2) * v.X + 1, y0 = Wide(2) * v.Y - 1, y1 = Wide(2) * v.Y + 1;
    // The corner test further down looks at the endless line through a and b. These two checks
    // reject a segment that stops short of the pixel.
    if (Wide(2) * std::max(a.X, b.X) < x0 || Wide(2) * std::min(a.X, b.X) > x1) return false;
    if (Wide(2) * std::max(a.Y, b.Y) < y0 || Wide(2) * std::min(a.Y, b.Y) > y1) return false;
    const Wide dx = b.X - a.X, dy = b.Y - a.Y;
    bool above = false, below = false;
    for (const auto& [cx, cy] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        const Wide s = dx * (cy - Wide(2) * a.Y) - dy * (cx - Wide(2) * a.X);
        // A corner exactly on the line counts for both sides, so a line that merely touches the
        // pixel at a corner still meets it.
        if (s >= 0) above = true;
        if (s <= 0) below = true;
    }
    return above && below;
}

// True only strictly between the ends. Leaving out the ends matters to the splitting below, which
// would otherwise make pieces of no length.
bool OnInside(const IntPoint& p, const IntPoint& a, const IntPoint& b) {
    return Orient(a, b, p) == 0 && !(p == a) && !(p == b) && std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) &&
           std::min(a.Y, b.Y) <= p.Y && p.Y <= std::max(a.Y, b.Y);
}

// Snap rounding by brute force, only where edges cross: hot pixels at the rounded crossings,
// every piece bent through the hot pixels it meets, pieces split where a point of another
// lies on them, again until no two pieces cross.
std::vector<Fragment> PlainFragments(const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
    // A piece of an edge with p before q in the order of Less. group is 0 for a and 1 for b; dir
    // is 1 where the path ran from p to q and -1 where it ran back.
    struct E {
        IntPoint p, q;
        int group, dir;
    };
    std::vector<E> pieces;
    for (int g = 0; g < 2; ++g)
        for (const Path& path : g == 0 ? a : b)
            for (std::size_t i = 0; i < path.size(); ++i) {
                const IntPoint p = path[i], q = path[(i + 1) % path.size()];
                // Repeated points give an edge without direction, which has no side to fill and is
                // dropped.
                if (p == q) continue;
                pieces.push_back(Less(p, q) ? E{p, q, g, 1} : E{q, p, g, -1});
            }
    std::vector<IntPoint> hot;
    // Bending moves pieces and can make new crossings, so each round starts over with all hot
    // pixels found so far. In the first round there are none yet, and only the splitting has an
    // effect.
    for (int round = 0; round < 50; ++round) {
        // Bend through hot pixels.
        std::vector<E> bent;
        for (const E& e : pieces) {
            std::vector<IntPoint> through{e.p, e.q};
            for (const IntPoint& h : hot)
                if (ThroughPixel(e.p, e.q, h)) through.push_back(h);
            const Wide dx = e.q.X - e.p.X, dy = e.q.Y - e.p.Y;
            // Sorts the points by how far along the piece they lie. Less breaks ties, which brings
            // equal points together, as when a hot pixel is also an end; the loop below then skips
            // the empty step between them.
            std::sort(through.begin(), through.end(), [&](const IntPoint& s, const IntPoint& t) {
                const Wide ds = dx * (s.X - e.p.X) + dy * (s.Y - e.p.Y), dt = dx * (t.X - e.p.X) + dy * (t.Y - e.p.Y);
                return ds != dt ? ds < dt : Less(s, t);
            });
            for (std::size_t k = 0; k + 1 < through.size(); ++k) {
                const IntPoint s = through[k], t = through[k + 1];
                if (s == t) continue;
                // A bent part may run against the order of Less even though the whole piece did
                // not. Its ends are then swapped and dir negated, so the winding it stands for
                // stays the same.
                bent.push_back(Less(s, t) ? E{s, t, e.group, e.dir} : E{t, s, e.group, -e.dir});
            }
        }
        pieces = std::move(bent);
        // Split where an end of another piece lies inside one.
        std::vector<IntPoint> ends;
        for (const E& e : pieces) ends.push_back(e.p), ends.push_back(e.q);
        std::sort(ends.begin(), ends.end(), Less);
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        // The list grows during the loop, and the appended remainders are visited in their turn.
        // As ends are sorted, the first one found is the nearest to p: a piece from (0, 0) to (6,
        // 0) with ends at x = 2 and 4 becomes 0 to 2 and 2 to 6, and the latter is split at 4
        // later. Pieces are reached by index because push_back may move them.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (const IntPoint& h : ends)
                if (OnInside(h, pieces[i].p, pieces[i].q)) {
                    E rest = pieces[i];
                    rest.p = h;
                    pieces[i].q = h;
                    pieces.push_back(rest);
                }
        bool more = false;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                const E &u = pieces[i], &v = pieces[j];
                // Only a true crossing passes, with the ends of each piece strictly on opposite
                // sides of the other. Shared ends and touches give a zero and are left alone, the
                // split above having dealt with them.
                if (Orient(u.p, u.q, v.p) * Orient(u.p, u.q, v.q) < 0 && Orient(v.p, v.q, u.p) * Orient(v.p, v.q, u.q) < 0) {
                    const long double rx = u.q.X - u.p.X, ry = u.q.Y - u.p.Y, sx = v.q.X - v.p.X, sy = v.q.Y - v.p.Y;
                    // The position of the crossing along u. The divisor is not zero, since
                    // parallel pieces fail the test above. For u from (0, 0) to (4, 4) and v from
                    // (0, 3) to (4, 0), t is 12 / 28, the crossing lies near (1.71, 1.71), and the
                    // hot pixel is (2, 2).
                    const long double t = ((v.p.X - u.p.X) * sy - (v.p.Y - u.p.Y) * sx) / (rx * sy - ry * sx);
                    hot.push_back({cInt(std::llround(u.p.X + t * rx)), cInt(std::llround(u.p.Y + t * ry))});
                    more = true;
                }
            }
        if (!more) break;
        std::sort(hot.begin(), hot.end(), Less);
        hot.erase(std::unique(hot.begin(), hot.end()), hot.end());
    }
    std::map<std::pair<std::pair<cInt, cInt>, std::pair<cInt, cInt>>, std::array<int, 2>> merged;
    // Pieces on the same segment are added up for each group, starting from zero in a new entry.
    // Opposite directions within a group cancel, so a side shared by two boxes of one group
    // disappears.
    for (const E& e : pieces) merged[{{e.p.X, e.p.Y}, {e.q.X, e.q.Y}}][std::size_t(e.group)] += e.dir;
    std::vector<Fragment> out;
    // A segment stays if either group still has a winding on it. Where a box of a and a box of b
    // share a side, the sums are 1 and -1; they are not added together, and the fragment is kept.
    for (const auto& [k, w] : merged)
        if (w[0] != 0 || w[1] != 0) out.push_back({{k.first.first, k.first.second}, {k.second.first, k.second.second}, {w[0], w[1]}});
    return out;
}

ClipperLib::Paths Paths(const std::vector<BoolOutline>& v) {
    ClipperLib::Paths out;
    for (const BoolOutline& o : v) {
        Path& p = out.emplace_back();
        for (const BoolPoint& q : o) p.push_back({cInt(q.x), cInt(q.y)});
    }
    return out;
}

std::vector<BoolOutline> Operate(const std::vector<BoolOutline>& a, const std::vector<BoolOutline>& b, BoolOperation op) {
    // Each polygon first reduced to its own region, as the engine's passes take them.
    auto normalised = [](const ClipperLib::Paths& in) {
        ClipperLib::Paths out;
        for (const Path& p : in)
            for (BoolRegion& r : RegionsOfFragments(PlainFragments({p}, {}), BoolOperation::Or)) {
                // Outer and holes become separate paths of the same group. The second call of
                // PlainFragments then finds the crossings between polygons, those within each one
                // having been settled already.
                out.push_back(r.outer);
                out.insert(out.end(), r.holes.begin(), r.holes.end());
            }
        return out;
    };
    const std::vector<BoolRegion> regions = RegionsOfFragments(PlainFragments(normalised(Paths(a)), normalised(Paths(b))), op);
    std::vector<BoolOutline> out;
    for (const BoolRegion& r : regions) {
        std::vector<const Path*> holes;
        // The pointers refer into regions, which is not changed while they are in use.
        for (const Path& h : r.holes) holes.push_back(&h);
        BoolOutline& o = out.emplace_back();
        // Outlines have no place for separate holes, so each region is joined with its holes into
        // one closed outline, as the checks expect.
        for (const IntPoint& q : JoinHoles(r.outer, holes)) o.push_back({double(q.X), double(q.Y)});
    }
    return out;
}

// Both differences are listed because they depend on the order of the groups.
constexpr BoolOperation kOperations[] = {BoolOperation::Or, BoolOperation::And, BoolOperation::Exor,
                                         BoolOperation::AMinusB, BoolOperation::BMinusA};

// Runs counter-clockwise when x0 < x1 and y0 < y1; the case Clockwise writes its points out to get
// the other direction.
BoolOutline Box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

struct Shapes {
    std::string name;
    std::vector<BoolOutline> a, b;
    double orArea;  // the area of the union
};

class FragmentRegionsCase : public testing::TestWithParam<Shapes> {};

TEST_P(FragmentRegionsCase, EveryOperationIsValid) {
    const Shapes& s = GetParam();
    for (const BoolOperation op : kOperations) {
        const std::vector<BoolOutline> r = Operate(s.a, s.b, op);
        EXPECT_EQ(OutlineFaults(r, s.a, s.b, op), "") << "operation " << int(op);
    }
    // The outlines' areas are added with their signs, so one that ran clockwise would lower the
    // total and fail the comparison. The sum is twice the area, hence the halving at the end.
    double area = 0;
    for (const BoolOutline& o : Operate(s.a, s.b, BoolOperation::Or)) {
        for (std::size_t i = 0; i < o.size(); ++i)
            area += o[i].x * o[(i + 1) % o.size()].y - o[i].y * o[(i + 1) % o.size()].x;
    }
    EXPECT_DOUBLE_EQ(area / 2, s.orArea);
}

// In Overlap the union is 16 + 16 - 4 = 28. In many other cases b lies within a, so the union is
// simply a, 36 for HoleTouchingItsOuter; there the shape that the name describes comes from taking
// b away from a. Bowtie crosses itself at (2, 2) into two triangles of area 4 that wind opposite
// ways, and both count toward its 8.
INSTANTIATE_TEST_SUITE_P(
    FragmentRegions, FragmentRegionsCase,
    testing::Values(
        Shapes{"Overlap", {Box(0, 0, 4, 4)}, {Box(2, 2, 6, 6)}, 28},
        Shapes{"CornersTouch", {Box(0, 0, 2, 2)}, {Box(2, 2, 4, 4)}, 8},
        Shapes{"SideShared", {Box(0, 0, 2, 2)}, {Box(2, 0, 4, 2)}, 8},
        Shapes{"Clockwise", {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}}, {Box(1, 1, 3, 3)}, 16},
        Shapes{"HoleTouchingItsOuter", {Box(0, 0, 6, 6)}, {{{3, 0}, {4, 2}, {2, 2}}}, 36},
        Shapes{"NotchOpenAtAPoint", {Box(0, 0, 6, 6)}, {{{0, 3}, {4, 1}, {4, 5}}}, 36},
        Shapes{"HolesMeetingAtACorner", {Box(0, 0, 10, 10)}, {Box(2, 2, 5, 5), Box(5, 5, 8, 8)}, 100},
        Shapes{"HoleMeetingAnotherAtItsLeastPoint", {Box(0, 0, 10, 10)}, {{{2, 2}, {5, 4}, {2, 6}}, {{5, 4}, {8, 2}, {8, 6}}}, 100},
        Shapes{"IslandOnTheSideOfAHole", {Box(0, 0, 10, 10), Box(4, 2, 6, 4)}, {Box(2, 2, 8, 8)}, 100},
        Shapes{"IslandInAHole", {Box(0, 0, 10, 10)}, {Box(2, 2, 8, 8), Box(4, 4, 6, 6)}, 100},
        Shapes{"Bowtie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, {}, 8},
        Shapes{"Sliver", {{{2985, 219}, {4231, 4749}, {4231, 4750}}}, {}, 623},
        Shapes{"SmallTriangle", {{{15, 1}, {17, 1}, {2, 4}}}, {}, 3},
        Shapes{"TrianglesMeeting", {{{5, 6}, {3, 2}, {6, 3}}}, {{{3, 2}, {3, 3}, {2, 3}}}, 5.5},
        Shapes{"Pentagram", {{{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}}}, {}, 130}),
    [](const testing::TestParamInfo<Shapes>& testInfo) { return testInfo.param.name; });

TEST(FragmentRegions, RandomSlantedShapesGiveValidResultsOfEveryOperation) {
    std::mt19937 rng(11);
    for (int k = 0; k < 60; ++k) {
        std::vector<BoolOutline> a, b;
        // Every third case crowds its six shapes onto a field of 40, where one step of the grid is
        // large beside the shapes and rounding moves edges noticeably.
        const double field = k % 3 == 0 ? 40 : 400;
        for (int i = 0; i < 3; ++i) {
            a.push_back(random_shapes::RotatedBox(rng, field, field / 2 + 20));
            // Odd cases set stars against the boxes and even ones rings, so both kinds meet the
            // small field as well as the large one.
            b.push_back(k % 2 ? random_shapes::Star(rng, field, field / 2 + 40) : random_shapes::Ring(rng, field, field / 2 + 60));
        }
        // Stops at the first failing case. The generator starts from a fixed seed, so the case
        // number and operation in the message are enough to find it again.
        for (const BoolOperation op : kOperations)
            ASSERT_EQ(OutlineFaults(Operate(a, b, op), a, b, op), "") << "case " << k << " operation " << int(op);
    }
}

}  // namespace
