#include "BoolEngine.h"

#include "OutlineSeams.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

BoolEngineFailureInjection* g_injection = nullptr;

// A union of this many polygons runs in one pass; larger sets are merged in spatial order,
// so that no single pass holds the edges of the whole layout at once.
constexpr std::size_t kChunk = 256;

// Cross product and turn tests need exact products of coordinate differences.
using Wide = __int128;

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

void AppendNormalised(const Path& p, Paths& out) {
    if (p.size() < 3) return;
    if (IsConvexSimple(p)) {
        out.push_back(p);
        if (!ClipperLib::Orientation(out.back())) std::reverse(out.back().begin(), out.back().end());
        return;
    }
    Paths simple;
    ClipperLib::SimplifyPolygon(p, simple, ClipperLib::pftNonZero);
    for (Path& s : simple) out.push_back(std::move(s));
}

// Runs f(0) .. f(n - 1) on up to eight threads; the first exception is passed on. Each call
// has its own clipper, which keeps no state shared between instances.
template <class F>
void ParallelFor(std::size_t n, F f) {
    const std::size_t workers = std::min<std::size_t>({n, 8, std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<std::size_t> next{0};
    std::exception_ptr error;
    std::mutex errorLock;
    auto run = [&] {
        for (std::size_t i; (i = next++) < n;) {
            try {
                f(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorLock);
                if (!error) error = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // fewer threads then
        }
    }
    run();
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
}

Paths UnionPass(const Paths& in) {
    ClipperLib::Clipper c;
    c.AddPaths(in, ClipperLib::ptSubject, true);
    Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// Position along a Hilbert curve over a 2^16 by 2^16 raster: neighbours on the curve are
// neighbours in the plane.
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

// Reduces a large set of one group to at most two partial unions, merging neighbours first.
// The caller's final pass unites what is left.
Paths PreUnite(Paths polys) {
    if (polys.size() <= kChunk) return polys;
    cInt x0 = polys[0][0].X, x1 = x0, y0 = polys[0][0].Y, y1 = y0;
    std::vector<std::pair<cInt, cInt>> centre(polys.size());
    for (std::size_t i = 0; i < polys.size(); ++i) {
        cInt px0 = polys[i][0].X, px1 = px0, py0 = polys[i][0].Y, py1 = py0;
        for (const IntPoint& q : polys[i]) {
            px0 = std::min(px0, q.X), px1 = std::max(px1, q.X);
            py0 = std::min(py0, q.Y), py1 = std::max(py1, q.Y);
        }
        centre[i] = {px0 / 2 + px1 / 2, py0 / 2 + py1 / 2};
        x0 = std::min(x0, centre[i].first), x1 = std::max(x1, centre[i].first);
        y0 = std::min(y0, centre[i].second), y1 = std::max(y1, centre[i].second);
    }
    const double sx = x1 > x0 ? 65535.0 / double(x1 - x0) : 0.0;
    const double sy = y1 > y0 ? 65535.0 / double(y1 - y0) : 0.0;
    std::vector<std::pair<std::uint64_t, std::size_t>> order(polys.size());
    for (std::size_t i = 0; i < polys.size(); ++i) {
        const auto cx = std::uint32_t(double(centre[i].first - x0) * sx);
        const auto cy = std::uint32_t(double(centre[i].second - y0) * sy);
        order[i] = {HilbertIndex(cx, cy), i};
    }
    std::sort(order.begin(), order.end());

    std::vector<Paths> parts((order.size() + kChunk - 1) / kChunk);
    ParallelFor(parts.size(), [&](std::size_t p) {
        Paths chunk;
        for (std::size_t j = p * kChunk; j < std::min(order.size(), (p + 1) * kChunk); ++j)
            chunk.push_back(std::move(polys[order[j].second]));
        parts[p] = UnionPass(chunk);
    });
    while (parts.size() > 2) {
        std::vector<Paths> next((parts.size() + 1) / 2);
        ParallelFor(next.size(), [&](std::size_t p) {
            if (2 * p + 1 == parts.size()) {
                next[p] = std::move(parts[2 * p]);
                return;
            }
            Paths both = std::move(parts[2 * p]);
            both.insert(both.end(), std::make_move_iterator(parts[2 * p + 1].begin()),
                        std::make_move_iterator(parts[2 * p + 1].end()));
            next[p] = UnionPass(both);
        });
        parts = std::move(next);
    }
    Paths out = std::move(parts[0]);
    if (parts.size() == 2)
        out.insert(out.end(), std::make_move_iterator(parts[1].begin()), std::make_move_iterator(parts[1].end()));
    return out;
}

ClipperLib::ClipType ClipTypeOf(BoolOperation op) {
    switch (op) {
    case BoolOperation::Or: return ClipperLib::ctUnion;
    case BoolOperation::And: return ClipperLib::ctIntersection;
    case BoolOperation::Exor: return ClipperLib::ctXor;
    case BoolOperation::AMinusB:
    case BoolOperation::BMinusA: return ClipperLib::ctDifference;
    }
    return ClipperLib::ctUnion;
}

}  // namespace

Bool_Engine::Bool_Engine() = default;

void Bool_Engine::SetGrid(long v) { m_grid = v; }
void Bool_Engine::SetDGrid(double v) { m_dgrid = v; }

bool Bool_Engine::StartPolygonAdd(BoolGroup group) {
    if (m_open) return false;
    m_open = true;
    m_currentGroup = group;
    m_current.clear();
    return true;
}

bool Bool_Engine::AddPoint(double x, double y) {
    if (!m_open) return false;
    m_current.push_back({x, y});
    return true;
}

bool Bool_Engine::EndPolygonAdd() {
    if (!m_open) return false;
    m_open = false;
    if (m_current.size() >= 3) {
        m_added.push_back(std::move(m_current));
        m_groups.push_back(m_currentGroup);
    }
    m_current.clear();
    return true;
}

void Bool_Engine::AddPolygon(BoolGroup group, const BoolOutline& points) {
    if (m_open || points.size() < 3) return;
    m_added.push_back(points);
    m_groups.push_back(group);
}

void Bool_Engine::Do(BoolOperation operation) {
    if (m_open) EndPolygonAdd();
    if (BoolEngineFailureInjection::ShouldFail()) throw Bool_Engine_Error("Boolean operation failed");
    if (m_grid < 1 || !(m_dgrid > 0) || !std::isfinite(m_dgrid))
        throw Bool_Engine_Error("Invalid grid for the boolean engine");
    const double factor = m_dgrid / double(m_grid);

    // Snap to the grid (halves upward); repeated points are dropped.
    Paths groups[2];
    Path snapped;
    for (std::size_t i = 0; i < m_added.size(); ++i) {
        snapped.clear();
        for (const BoolPoint& p : m_added[i]) {
            const double gx = std::floor(p.x * factor + 0.5), gy = std::floor(p.y * factor + 0.5);
            if (!(std::fabs(gx) < double(kSeamCoordinateLimit)) || !(std::fabs(gy) < double(kSeamCoordinateLimit)))
                throw Bool_Engine_Error("Coordinate outside the range of the boolean engine");
            const IntPoint q{cInt(gx), cInt(gy)};
            if (snapped.empty() || !(snapped.back() == q)) snapped.push_back(q);
        }
        while (snapped.size() > 1 && snapped.back() == snapped.front()) snapped.pop_back();
        AppendNormalised(snapped, groups[int(m_groups[i])]);
    }

    ClipperLib::PolyTree tree;
    std::vector<BoolOutline> result;
    if (groups[0].empty() && groups[1].empty()) {
        Finish(std::move(result));
        return;
    }
    try {
        ClipperLib::Clipper c;
        if (operation == BoolOperation::Or) {
            Paths all = std::move(groups[0]);
            all.insert(all.end(), std::make_move_iterator(groups[1].begin()),
                       std::make_move_iterator(groups[1].end()));
            c.AddPaths(PreUnite(std::move(all)), ClipperLib::ptSubject, true);
        } else {
            const int subject = operation == BoolOperation::BMinusA ? 1 : 0;
            c.AddPaths(PreUnite(std::move(groups[subject])), ClipperLib::ptSubject, true);
            c.AddPaths(PreUnite(std::move(groups[1 - subject])), ClipperLib::ptClip, true);
        }
        if (!c.Execute(ClipTypeOf(operation), tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
            throw Bool_Engine_Error("Boolean operation failed");
    } catch (const ClipperLib::clipperException& e) {
        throw Bool_Engine_Error(e.what());
    }

    std::vector<ClipperLib::PolyNode*> outers(tree.Childs.begin(), tree.Childs.end());
    std::vector<const Path*> holes;
    while (!outers.empty()) {
        ClipperLib::PolyNode* node = outers.back();
        outers.pop_back();
        holes.clear();
        for (ClipperLib::PolyNode* hole : node->Childs) {
            holes.push_back(&hole->Contour);
            outers.insert(outers.end(), hole->Childs.begin(), hole->Childs.end());
        }
        const Path joined = JoinHoles(node->Contour, holes);
        if (joined.size() < 3) continue;
        BoolOutline& outline = result.emplace_back();
        outline.reserve(joined.size());
        for (const IntPoint& q : joined) outline.push_back({double(q.X) / factor, double(q.Y) / factor});
    }
    Finish(std::move(result));
}

void Bool_Engine::Finish(std::vector<BoolOutline> result) {
    m_result = std::move(result);
    m_ran = true;
    m_getPolygon = 0;
    m_getStarted = false;
    m_pointValid = false;
}

const std::vector<BoolOutline>& Bool_Engine::Outlines() const { return m_ran ? m_result : m_added; }

bool Bool_Engine::StartPolygonGet() {
    if (m_getPolygon >= Outlines().size()) return false;
    m_getStarted = true;
    m_nextPoint = 0;
    m_pointValid = false;
    return true;
}

bool Bool_Engine::PolygonHasMorePoints() {
    if (!m_getStarted) return false;
    const BoolOutline& o = Outlines()[m_getPolygon];
    if (m_nextPoint >= o.size()) {
        m_pointValid = false;
        return false;
    }
    m_point = o[m_nextPoint++];
    m_pointValid = true;
    return true;
}

double Bool_Engine::GetPolygonXPoint() const { return m_pointValid ? m_point.x : 0.0; }
double Bool_Engine::GetPolygonYPoint() const { return m_pointValid ? m_point.y : 0.0; }

void Bool_Engine::EndPolygonGet() {
    if (!m_getStarted) return;
    m_getStarted = false;
    m_pointValid = false;
    ++m_getPolygon;
}

BoolEngineFailureInjection::BoolEngineFailureInjection(std::function<bool(int)> failWhen)
    : m_failWhen(std::move(failWhen)) {
    g_injection = this;
}

BoolEngineFailureInjection::~BoolEngineFailureInjection() {
    if (g_injection == this) g_injection = nullptr;
}

bool BoolEngineFailureInjection::ShouldFail() {
    if (!g_injection) return false;
    const int call = g_injection->m_calls++;
    return g_injection->m_failWhen && g_injection->m_failWhen(call);
}
