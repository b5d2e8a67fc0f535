#include "BoolRegions.h"

#include "BoolStrips.h"
#include "FragmentRegions.h"

#include "common/ParallelFor.h"
#include "common/Wide.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using Regions = std::vector<BoolRegion>;

Regions RegionsOf(ClipperLib::PolyTree& tree) {
    Regions out;
    std::vector<ClipperLib::PolyNode*> outers(tree.Childs.begin(), tree.Childs.end());
    while (!outers.empty()) {
        ClipperLib::PolyNode* node = outers.back();
        outers.pop_back();
        BoolRegion& r = out.emplace_back();
        r.outer = std::move(node->Contour);
        for (const IntPoint& q : r.outer) r.box.Add(q.X, q.Y);
        for (ClipperLib::PolyNode* hole : node->Childs) {
            r.holes.push_back(std::move(hole->Contour));
            outers.insert(outers.end(), hole->Childs.begin(), hole->Childs.end());
        }
    }
    return out;
}

namespace {

// The frames a pass can run in: as it is, with x and y exchanged, or turned by 45 degrees
// either way (x + y, y - x) or (x - y, x + y), which doubles every area and keeps the
// turning sense. The library sweeps along the frame's y.
enum class Frame { Plain, Exchanged, Diagonal, AntiDiagonal };
constexpr Frame kFrames[] = {Frame::Plain, Frame::Exchanged, Frame::Diagonal, Frame::AntiDiagonal};

IntPoint Into(Frame f, const IntPoint& q) {
    switch (f) {
    case Frame::Plain: return q;
    case Frame::Exchanged: return {q.Y, q.X};
    case Frame::Diagonal: return {q.X + q.Y, q.Y - q.X};
    case Frame::AntiDiagonal: return {q.X - q.Y, q.X + q.Y};
    }
    return q;
}

// Only for points that land on the plain grid (BackFrom sees to it), so the halves are exact.
IntPoint OutOf(Frame f, const IntPoint& q) {
    switch (f) {
    case Frame::Plain: return q;
    case Frame::Exchanged: return {q.Y, q.X};
    case Frame::Diagonal: return {(q.X - q.Y) / 2, (q.X + q.Y) / 2};
    case Frame::AntiDiagonal: return {(q.X + q.Y) / 2, (q.Y - q.X) / 2};
    }
    return q;
}

// Counted on bands of the extent along the frame's y (an edge counts in every band it meets).
double SweepWorkIn(Frame f, const Paths& subject, const Paths& clip) {
    cInt lo = 0, hi = 0;
    bool any = false;
    for (const Paths* group : {&subject, &clip})
        for (const Path& p : *group)
            for (const IntPoint& q : p) {
                const cInt c = Into(f, q).Y;
                lo = any ? std::min(lo, c) : c;
                hi = any ? std::max(hi, c) : c;
                any = true;
            }
    if (!any) return 0;
    constexpr std::size_t kBands = 4096;
    const double scale = double(kBands) / (double(hi - lo) + 1);
    auto band = [&](cInt c) { return std::min(kBands - 1, std::size_t(double(c - lo) * scale)); };
    std::vector<std::int64_t> opened(kBands + 1, 0), vertices(kBands, 0);
    for (const Paths* group : {&subject, &clip})
        for (const Path& p : *group)
            for (std::size_t i = 0; i < p.size(); ++i) {
                const cInt ca = Into(f, p[i]).Y, cb = Into(f, p[i + 1 < p.size() ? i + 1 : 0]).Y;
                ++opened[band(std::min(ca, cb))];
                --opened[band(std::max(ca, cb)) + 1];
                ++vertices[band(ca)];
            }
    double total = 0;
    std::int64_t crossing = 0;
    for (std::size_t k = 0; k < kBands; ++k) {
        crossing += opened[k];
        total += double(vertices[k]) * double(crossing);
    }
    return total;
}

// Below this many points no input costs enough for the choice to matter.
constexpr std::size_t kSweepChoicePoints = 2048;
// The plain sweep stays unless it costs this much and this many times another.
constexpr double kSweepWorkWorthTurning = 1e6;
constexpr double kSweepWorkRatio = 4;

std::atomic<int> g_forcedFrame{-1};

Frame FrameFor(const Paths& subject, const Paths& clip) {
    if (const int forced = g_forcedFrame; forced >= 0) return kFrames[forced];
    std::size_t points = 0;
    for (const Paths* group : {&subject, &clip})
        for (const Path& p : *group) points += p.size();
    if (points < kSweepChoicePoints) return Frame::Plain;
    const double plain = SweepWorkIn(Frame::Plain, subject, clip);
    if (plain < kSweepWorkWorthTurning) return Frame::Plain;
    Frame best = Frame::Plain;
    double least = plain;
    for (const Frame f : kFrames) {
        if (f == Frame::Plain) continue;
        const double w = SweepWorkIn(f, subject, clip);
        if (w * kSweepWorkRatio < plain && w < least) best = f, least = w;
    }
    return best;
}

Paths InFrame(Frame f, const Paths& in) {
    Paths out = in;
    for (Path& p : out)
        for (IntPoint& q : p) q = Into(f, q);
    return out;
}

// Back from a frame. Exchanging mirrors, so each contour is also reversed. Out of a turned
// frame every point must land on a grid point of the plain one: a point the library rounded
// between them would be moved a second time, by up to a step, more than the mending of
// crossings allows for. Landing exactly, every corner keeps its turn (turning keeps the
// turning sense). False for a point off the plain grid, or a corner running straight on: the
// pass is then made in the plain frame.
bool BackFrom(Frame f, Path& p) {
    if (f == Frame::Plain) return true;
    if (f == Frame::Exchanged) {
        for (IntPoint& q : p) q = OutOf(f, q);
        std::reverse(p.begin(), p.end());
        return true;
    }
    const std::size_t n = p.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& a = p[(i + n - 1) % n];
        const IntPoint& b = p[i];
        const IntPoint& c = p[(i + 1) % n];
        if ((b.X ^ b.Y) & 1) return false;
        if ((Wide(b.X) - a.X) * (Wide(c.Y) - b.Y) == (Wide(b.Y) - a.Y) * (Wide(c.X) - b.X)) return false;
    }
    for (IntPoint& q : p) q = OutOf(f, q);
    return true;
}

template <class Out>
bool Run(ClipperLib::ClipType type, const Paths& subject, const Paths& clip, ClipperLib::PolyFillType fill, Out& out) {
    ClipperLib::Clipper c;
    bool any = c.AddPaths(subject, ClipperLib::ptSubject, true);
    any = c.AddPaths(clip, ClipperLib::ptClip, true) || any;
    if (!any) return false;
    if (!c.Execute(type, out, fill, fill)) throw Bool_Engine_Error("Boolean operation failed");
    return true;
}

}  // namespace

double LeastSweepWork(const Paths& subject, const Paths& clip) {
    double least = SweepWorkIn(Frame::Plain, subject, clip);
    for (const Frame f : kFrames)
        if (f != Frame::Plain) least = std::min(least, SweepWorkIn(f, subject, clip));
    return least;
}

BoolSweepForced::BoolSweepForced(int frame) { g_forcedFrame = std::clamp(frame, 0, 3); }
BoolSweepForced::~BoolSweepForced() { g_forcedFrame = -1; }

bool Clip(ClipperLib::ClipType type, const Paths& subject, const Paths& clip, ClipperLib::PolyFillType fill,
          ClipperLib::PolyTree& out) {
    out.Clear();
    const Frame f = FrameFor(subject, clip);
    if (f == Frame::Plain) return Run(type, subject, clip, fill, out);
    // Exchanging mirrors every path alike, so each winding number only changes its sign, and
    // turning keeps them: the fills and operations keep the same areas.
    if (!Run(type, InFrame(f, subject), InFrame(f, clip), fill, out)) return false;
    std::vector<ClipperLib::PolyNode*> nodes(out.Childs.begin(), out.Childs.end());
    bool folded = false;
    while (!nodes.empty()) {
        ClipperLib::PolyNode* node = nodes.back();
        nodes.pop_back();
        folded = !BackFrom(f, node->Contour) || folded;
        nodes.insert(nodes.end(), node->Childs.begin(), node->Childs.end());
    }
    if (!folded) return true;
    out.Clear();
    return Run(type, subject, clip, fill, out);
}

bool Clip(ClipperLib::ClipType type, const Paths& subject, const Paths& clip, ClipperLib::PolyFillType fill,
          Paths& out) {
    out.clear();
    const Frame f = FrameFor(subject, clip);
    if (f == Frame::Plain) return Run(type, subject, clip, fill, out);
    if (!Run(type, InFrame(f, subject), InFrame(f, clip), fill, out)) return false;
    bool folded = false;
    for (Path& p : out) folded = !BackFrom(f, p) || folded;
    if (!folded) return true;
    out.clear();
    return Run(type, subject, clip, fill, out);
}

namespace {

// A neighbourhood of this many polygons is united in one pass.
constexpr std::size_t kChunk = 256;

Box64 BoxOf(const Path& p) {
    Box64 b;
    for (const IntPoint& q : p) b.Add(q.X, q.Y);
    return b;
}

Box64 BoxOf(const Regions& rs) {
    Box64 b;
    for (const BoolRegion& r : rs) b.Add(r.box);
    return b;
}

void AppendPaths(BoolRegion&& r, Paths& out) {
    out.push_back(std::move(r.outer));
    for (Path& h : r.holes) out.push_back(std::move(h));
}

void AppendPaths(Regions&& rs, Paths& out) {
    for (BoolRegion& r : rs) AppendPaths(std::move(r), out);
}

void Append(Regions& to, Regions&& from) {
    if (to.empty()) {
        to = std::move(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// With `exact` (any slanted edge in the input) a pass runs on the snap-rounded arrangement;
// its inputs are regions or normalised polygons, whose winding numbers are never below zero.
Regions Pass(ClipperLib::ClipType type, const Paths& subject, const Paths& clip, bool exact) {
    if (exact) {
        const BoolOperation op = type == ClipperLib::ctUnion        ? BoolOperation::Or
                                 : type == ClipperLib::ctIntersection ? BoolOperation::And
                                 : type == ClipperLib::ctXor          ? BoolOperation::Exor
                                                                      : BoolOperation::AMinusB;
        return RegionsOfFragments(SnapRound(subject, clip), op);
    }
    // The library's own exclusive or can give its regions the wrong way round where the
    // groups touch; the two differences side by side are the same region.
    if (type == ClipperLib::ctXor) {
        Regions out = Pass(ClipperLib::ctDifference, subject, clip, false);
        Append(out, Pass(ClipperLib::ctDifference, clip, subject, false));
        return out;
    }
    if (StripsWorthIt(subject, clip))
        if (std::optional<Regions> r = StripPass(type, subject, clip, ClipperLib::pftNonZero, StripPoints())) return std::move(*r);
    ClipperLib::PolyTree tree;
    if (!Clip(type, subject, clip, ClipperLib::pftNonZero, tree)) return {};  // nothing with an area to work on
    return RegionsOf(tree);
}

// Two sets of regions, each already a union: only the regions in the overlap of their
// boxes can meet one of the other set.
Regions MergeRegions(Regions l, Regions r, bool exact) {
    const Box64 lb = BoxOf(l), rb = BoxOf(r);
    Regions out, feedL, feedR;
    for (BoolRegion& x : l) (x.box.Touches(rb) ? feedL : out).push_back(std::move(x));
    for (BoolRegion& x : r) (x.box.Touches(lb) ? feedR : out).push_back(std::move(x));
    if (feedL.empty() || feedR.empty()) {
        Append(out, std::move(feedL));
        Append(out, std::move(feedR));
        return out;
    }
    Paths feed;
    AppendPaths(std::move(feedL), feed);
    AppendPaths(std::move(feedR), feed);
    Append(out, Pass(ClipperLib::ctUnion, feed, Paths{}, exact));
    return out;
}

std::uint64_t HilbertIndex(std::uint32_t x, std::uint32_t y) {
    constexpr std::uint32_t n = 1u << 16;
    std::uint64_t d = 0;
    for (std::uint32_t s = n / 2; s > 0; s /= 2) {
        const std::uint32_t rx = (x & s) ? 1 : 0;
        const std::uint32_t ry = (y & s) ? 1 : 0;
        d += std::uint64_t(s) * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = n - 1 - x;
                y = n - 1 - y;
            }
            std::swap(x, y);
        }
    }
    return d;
}

// One group's polygons after normalising: polygon k is paths[start[k]] .. paths[start[k + 1] - 1],
// its outer boundaries and holes, which must stay in one pass together: a hole united
// without its outer boundary would be filled by it.
struct Shapes {
    Paths paths;
    std::vector<std::size_t> start{0};
    std::size_t Count() const { return start.size() - 1; }
};

// Which shapes have a box that meets the box of another shape, through a grid of cells
// about twice the size of a typical box.
std::vector<char> MeetOthers(const std::vector<Box64>& boxes) {
    double extent = 0;
    for (const Box64& b : boxes)
        if (!b.Empty()) extent += double(b.x1 - b.x0) + double(b.y1 - b.y0);
    const double cell = std::max(1.0, extent / double(std::max<std::size_t>(boxes.size(), 1)));
    auto cellOf = [cell](cInt v) { return std::int64_t(std::floor(double(v) / cell)); };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
    entries.reserve(boxes.size() * 2);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        const Box64& b = boxes[i];
        if (b.Empty()) continue;   // an outline without points meets nothing
        const std::int64_t cx0 = cellOf(b.x0), cx1 = cellOf(b.x1), cy0 = cellOf(b.y0), cy1 = cellOf(b.y1);
        if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > 64) {   // a large box: compared with everything
            entries.push_back({~std::uint64_t(0), i});
            continue;
        }
        for (std::int64_t cx = cx0; cx <= cx1; ++cx)
            for (std::int64_t cy = cy0; cy <= cy1; ++cy)
                entries.push_back({(std::uint64_t(std::uint32_t(cx)) << 32) | std::uint32_t(cy), i});
    }
    std::sort(entries.begin(), entries.end());
    std::vector<char> meets(boxes.size(), 0);
    std::size_t large = entries.size();
    while (large > 0 && entries[large - 1].first == ~std::uint64_t(0)) --large;
    if (large < entries.size()) {
        // Few large boxes: each against all the others.
        for (std::size_t k = large; k < entries.size(); ++k) {
            const std::uint32_t i = entries[k].second;
            for (std::uint32_t j = 0; j < boxes.size(); ++j)
                if (j != i && boxes[i].Touches(boxes[j])) meets[i] = meets[j] = 1;
        }
    }
    for (std::size_t lo = 0; lo < large;) {
        std::size_t hi = lo;
        while (hi < large && entries[hi].first == entries[lo].first) ++hi;
        for (std::size_t a = lo; a < hi; ++a)
            for (std::size_t b = a + 1; b < hi; ++b) {
                const std::uint32_t i = entries[a].second, j = entries[b].second;
                if (boxes[i].Touches(boxes[j])) meets[i] = meets[j] = 1;
            }
        lo = hi;
    }
    return meets;
}

// The union of one group's polygons.
Regions Unite(Shapes shapes, bool exact) {
    std::size_t n = shapes.Count();
    if (n <= kChunk) return Pass(ClipperLib::ctUnion, shapes.paths, Paths{}, exact);
    // A shape of one outline (already counter-clockwise) whose box meets no other is its own
    // region: most of a sparse layout needs no pass at all.
    Regions alone;
    {
        std::vector<char> meets;
        {
            std::vector<Box64> boxes(n);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t k = shapes.start[i]; k < shapes.start[i + 1]; ++k) boxes[i].Add(BoxOf(shapes.paths[k]));
            meets = MeetOthers(boxes);
        }
        const std::size_t lone = std::size_t(std::count(meets.begin(), meets.end(), 0));
        alone.reserve(lone);
        Shapes rest;
        rest.start.reserve(n - lone + 1);
        for (std::size_t i = 0; i < n; ++i) {
            if (!meets[i] && shapes.start[i + 1] == shapes.start[i] + 1) {
                BoolRegion& r = alone.emplace_back();
                r.outer = std::move(shapes.paths[shapes.start[i]]);
                r.box = BoxOf(r.outer);
                continue;
            }
            for (std::size_t k = shapes.start[i]; k < shapes.start[i + 1]; ++k) rest.paths.push_back(std::move(shapes.paths[k]));
            rest.start.push_back(rest.paths.size());
        }
        // Room for what the passes give too, so that adding it moves nothing.
        alone.reserve(alone.size() + rest.paths.size());
        shapes = std::move(rest);
        n = shapes.Count();
    }
    if (n <= kChunk) {
        Append(alone, Pass(ClipperLib::ctUnion, shapes.paths, Paths{}, exact));
        return alone;
    }
    Box64 all;
    std::vector<std::pair<cInt, cInt>> centre(n);
    for (std::size_t i = 0; i < n; ++i) {
        Box64 b;
        for (std::size_t k = shapes.start[i]; k < shapes.start[i + 1]; ++k) b.Add(BoxOf(shapes.paths[k]));
        centre[i] = {b.x0 / 2 + b.x1 / 2, b.y0 / 2 + b.y1 / 2};
        all.Add(centre[i].first, centre[i].second);
    }
    const double sx = all.x1 > all.x0 ? 65535.0 / double(all.x1 - all.x0) : 0.0;
    const double sy = all.y1 > all.y0 ? 65535.0 / double(all.y1 - all.y0) : 0.0;
    std::vector<std::pair<std::uint64_t, std::size_t>> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto cx = std::uint32_t(double(centre[i].first - all.x0) * sx);
        const auto cy = std::uint32_t(double(centre[i].second - all.y0) * sy);
        order[i] = {HilbertIndex(cx, cy), i};
    }
    std::vector<std::pair<cInt, cInt>>().swap(centre);
    std::sort(order.begin(), order.end());

    std::vector<Regions> parts((order.size() + kChunk - 1) / kChunk);
    ParallelFor(parts.size(), [&](std::size_t p) {
        Paths chunk;
        for (std::size_t j = p * kChunk; j < std::min(order.size(), (p + 1) * kChunk); ++j) {
            const std::size_t i = order[j].second;
            for (std::size_t k = shapes.start[i]; k < shapes.start[i + 1]; ++k)
                chunk.push_back(std::move(shapes.paths[k]));
        }
        parts[p] = Pass(ClipperLib::ctUnion, chunk, Paths{}, exact);
    });
    Paths().swap(shapes.paths);
    while (parts.size() > 1) {
        std::vector<Regions> next((parts.size() + 1) / 2);
        ParallelFor(next.size(), [&](std::size_t p) {
            if (2 * p + 1 == parts.size()) next[p] = std::move(parts[2 * p]);
            else next[p] = MergeRegions(std::move(parts[2 * p]), std::move(parts[2 * p + 1]), exact);
        });
        parts = std::move(next);
    }
    Append(alone, std::move(parts[0]));
    return alone;
}

// Convex polygons (rectangles, boxes, disks, wire segments) are taken as they are, turned
// counterclockwise; anything else is first reduced to its own filled region, so that a
// self-crossing outline cannot cancel another polygon of its group.
bool IsConvexSimple(const Path& p) {
    const std::size_t n = p.size();
    int turn = 0, dxChanges = 0, dyChanges = 0, lastDx = 0, lastDy = 0, firstDx = 0, firstDy = 0;
    auto sign = [](cInt v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % n];
        const IntPoint& c = p[(i + 2) % n];
        const cInt ex = b.X - a.X, ey = b.Y - a.Y, fx = c.X - b.X, fy = c.Y - b.Y;
        const Wide cross = Wide(ex) * fy - Wide(ey) * fx;
        if (cross == 0) {
            if (Wide(ex) * fx + Wide(ey) * fy < 0) return false;  // the outline turns back
        } else {
            const int s = cross > 0 ? 1 : -1;
            if (turn != 0 && s != turn) return false;
            turn = s;
        }
        const int sx = sign(ex), sy = sign(ey);
        if (sx != 0) {
            if (lastDx != 0 && sx != lastDx) ++dxChanges;
            if (firstDx == 0) firstDx = sx;
            lastDx = sx;
        }
        if (sy != 0) {
            if (lastDy != 0 && sy != lastDy) ++dyChanges;
            if (firstDy == 0) firstDy = sy;
            lastDy = sy;
        }
    }
    if (firstDx != 0 && lastDx != firstDx) ++dxChanges;
    if (firstDy != 0 && lastDy != firstDy) ++dyChanges;
    // An outline that turns one way throughout but winds twice changes direction more often.
    return turn != 0 && dxChanges <= 2 && dyChanges <= 2;
}

void AppendNormalised(Path& p, Paths& out, bool exact) {
    if (p.size() < 3) return;
    if (IsConvexSimple(p)) {
        if (!ClipperLib::Orientation(p)) std::reverse(p.begin(), p.end());
        out.push_back(std::move(p));
        return;
    }
    if (exact) {
        for (BoolRegion& r : RegionsOfFragments(SnapRound({p}, {}), BoolOperation::Or)) AppendPaths(std::move(r), out);
        return;
    }
    // The area the outline encloses, by a plain union. Clipper's strictly simple output
    // (SimplifyPolygon) costs time quadratic in the points of one outline, and the passes
    // after this one take touching vertices as they are.
    Paths simple;
    const Paths alone{p};
    std::optional<Regions> strips;
    if (StripsWorthIt(alone, {})) strips = StripPass(ClipperLib::ctUnion, alone, {}, ClipperLib::pftNonZero, StripPoints());
    if (strips) {
        for (BoolRegion& r : *strips) AppendPaths(std::move(r), out);
        return;
    }
    Clip(ClipperLib::ctUnion, alone, Paths{}, ClipperLib::pftNonZero, simple);
    for (Path& s : simple) out.push_back(std::move(s));
}

Shapes Normalised(Paths in, bool exact) {
    constexpr std::size_t block = 4096;
    // Convex outlines stay where they are (turned counter-clockwise); the others are replaced
    // by the outlines of their regions, kept aside and put back in order.
    std::vector<Paths> replaced(in.size() > 0 ? (in.size() + block - 1) / block : 0);
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> where(replaced.size());  // (input, first path)
    ParallelFor(replaced.size(), [&](std::size_t b) {
        for (std::size_t i = b * block; i < std::min(in.size(), (b + 1) * block); ++i) {
            Path& p = in[i];
            if (p.size() >= 3 && IsConvexSimple(p)) {
                if (!ClipperLib::Orientation(p)) std::reverse(p.begin(), p.end());
                continue;
            }
            where[b].push_back({i, replaced[b].size()});
            AppendNormalised(p, replaced[b], exact);
            Path().swap(p);
        }
    });
    Shapes out;
    bool anyReplaced = false;
    for (const auto& w : where) anyReplaced = anyReplaced || !w.empty();
    if (!anyReplaced) {
        out.start.resize(in.size() + 1);
        for (std::size_t i = 0; i <= in.size(); ++i) out.start[i] = i;
        out.paths = std::move(in);
        return out;
    }
    out.paths.reserve(in.size());
    out.start.reserve(in.size() + 1);
    for (std::size_t b = 0; b < replaced.size(); ++b) {
        std::size_t next = 0;   // the next replaced input of this block
        for (std::size_t i = b * block; i < std::min(in.size(), (b + 1) * block); ++i) {
            if (next < where[b].size() && where[b][next].first == i) {
                const std::size_t from = where[b][next].second;
                const std::size_t to = next + 1 < where[b].size() ? where[b][next + 1].second : replaced[b].size();
                for (std::size_t k = from; k < to; ++k) out.paths.push_back(std::move(replaced[b][k]));
                ++next;
            } else {
                out.paths.push_back(std::move(in[i]));
            }
            if (out.paths.size() > out.start.back()) out.start.push_back(out.paths.size());
        }
        Paths().swap(replaced[b]);
    }
    return out;
}

bool IsRectangle(const BoolRegion& r) {
    if (!r.holes.empty() || r.outer.size() != 4) return false;
    for (const IntPoint& q : r.outer)
        if ((q.X != r.box.x0 && q.X != r.box.x1) || (q.Y != r.box.y0 && q.Y != r.box.y1)) return false;
    return std::fabs(ClipperLib::Area(r.outer)) == double(r.box.x1 - r.box.x0) * double(r.box.y1 - r.box.y0);
}

}  // namespace

Regions CombineGroups(Paths a, Paths b, BoolOperation op, bool exact) {
    if (op == BoolOperation::BMinusA) {
        std::swap(a, b);
        op = BoolOperation::AMinusB;
    }
    const ClipperLib::ClipType type = op == BoolOperation::Or     ? ClipperLib::ctUnion
                                      : op == BoolOperation::And  ? ClipperLib::ctIntersection
                                      : op == BoolOperation::Exor ? ClipperLib::ctXor
                                                                  : ClipperLib::ctDifference;
    if (a.size() + b.size() <= kChunk)
        return Pass(type, Normalised(std::move(a), exact).paths, Normalised(std::move(b), exact).paths, exact);
    if (op == BoolOperation::Or) {
        a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
        return Unite(Normalised(std::move(a), exact), exact);
    }
    Regions ra = Unite(Normalised(std::move(a), exact), exact), rb = Unite(Normalised(std::move(b), exact), exact);
    const Box64 ba = BoxOf(ra), bb = BoxOf(rb);
    const bool keepLoneA = op != BoolOperation::And;   // Exor, A - B
    const bool keepLoneB = op == BoolOperation::Exor;
    // A rectangle as the whole of group B: what lies inside it is kept (AND) or dropped
    // (A - B) without a pass.
    const bool bIsRectangle = rb.size() == 1 && IsRectangle(rb[0]) && op != BoolOperation::Exor;
    Regions out;
    Paths feedA, feedB;
    for (BoolRegion& r : ra) {
        if (!r.box.Touches(bb)) {
            if (keepLoneA) out.push_back(std::move(r));
        } else if (bIsRectangle && rb[0].box.Contains(r.box)) {
            if (op == BoolOperation::And) out.push_back(std::move(r));
        } else {
            AppendPaths(std::move(r), feedA);
        }
    }
    for (BoolRegion& r : rb) {
        if (!r.box.Touches(ba)) {
            if (keepLoneB) out.push_back(std::move(r));
        } else {
            AppendPaths(std::move(r), feedB);
        }
    }
    if (!feedA.empty() || !feedB.empty()) Append(out, Pass(type, feedA, feedB, exact));
    return out;
}
