/*
 * Collects polygons in two groups, snaps them to an integer grid, combines them and gives the
 * outlines back in world units. Polygons come in point by point or whole, Do runs the operation on
 * everything collected, and the Get calls or Outlines read the result. Input along the axes and
 * slanted input take different ways through the combining step. The added polygons are kept after
 * a run, so a second Do works on them again together with any added since.
 */
#include "BoolEngine.h"

#include "BoolRegions.h"
#include "OutlineSeams.h"
#include "OutlineJoin.h"
#include "common/ParallelFor.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Points to the hook in force without owning it; null means that Do runs normally.
BoolEngineFailureInjection* g_injection = nullptr;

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
        // Kept in step with m_added: the group at an index belongs to the polygon at the same
        // index, and Do relies on that.
        m_groups.push_back(m_currentGroup);
    }
    m_current.clear();
    return true;
}

void Bool_Engine::AddPolygon(BoolGroup group, const BoolOutline& points) {
    // Gives no sign when it ignores a polygon, unlike the point by point calls, which return
    // false.
    if (m_open || points.size() < 3) return;
    m_added.push_back(points);
    m_groups.push_back(group);
}

void Bool_Engine::Do(BoolOperation operation) {
    // A polygon left open counts as ended here and takes part if it has three points.
    if (m_open) EndPolygonAdd();
    if (BoolEngineFailureInjection::ShouldFail()) throw Bool_Engine_Error("Boolean operation failed");
    // Written as a negation so that a NaN is refused too.
    if (m_grid < 1 || !(m_dgrid > 0) || !std::isfinite(m_dgrid))
        throw Bool_Engine_Error("Invalid grid for the boolean engine");
    // Grid steps per world unit. With grid 1 and dgrid 10 the factor is 10: 0.26 becomes 2.6,
    // snaps to 3 and comes back as 0.3.
    const double factor = m_dgrid / double(m_grid);

    // Snap to the grid (halves upward); repeated points are dropped.
    Paths groups[2];
    Path snapped;
    for (std::size_t i = 0; i < m_added.size(); ++i) {
        snapped.clear();
        for (const BoolPoint& p : m_added[i]) {
            const double gx = std::floor(p.x * factor + 0.5), gy = std::floor(p.y * factor + 0.5);
            // Also negated, so NaN and infinity fail here, before the conversion to an integer
            // that could not hold them.
            if (!(std::fabs(gx) < double(kSeamCoordinateLimit)) || !(std::fabs(gy) < double(kSeamCoordinateLimit)))
                throw Bool_Engine_Error("Coordinate outside the range of the boolean engine");
            const IntPoint q{cInt(gx), cInt(gy)};
            if (snapped.empty() || !(snapped.back() == q)) snapped.push_back(q);
        }
        while (snapped.size() > 1 && snapped.back() == snapped.front()) snapped.pop_back();
        // A polygon smaller than a grid step can shrink to one or two points; it covers nothing
        // and is left out.
        if (snapped.size() >= 3) groups[int(m_groups[i])].push_back(snapped);
    }

    // Edges along the axes cross at grid points, and the clipping library's sweep is exact
    // on them; any slanted edge makes crossings between grid points, which the snap-rounded
    // arrangement rounds so that no two edges of the result cross.
    bool slanted = false;
    for (const Paths& group : groups)
        for (const Path& p : group)
            for (std::size_t k = 0; k < p.size() && !slanted; ++k) {
                const IntPoint& a = p[k];
                const IntPoint& b = p[k + 1 < p.size() ? k + 1 : 0];
                slanted = a.X != b.X && a.Y != b.Y;
            }
    std::vector<BoolRegion> regions;
    try {
        regions = CombineGroups(std::move(groups[0]), std::move(groups[1]), operation, slanted);
        if (!slanted) JoinTouchingRegions(regions);
    } catch (const ClipperLib::clipperException& e) {
        // Needs its own handler: the library's exception derives from std::exception, not from
        // std::runtime_error. std::out_of_range is a logic error and so is caught apart as well.
        throw Bool_Engine_Error(e.what());
    } catch (const std::runtime_error& e) {
        throw Bool_Engine_Error(e.what());
    } catch (const std::out_of_range& e) {
        throw Bool_Engine_Error(e.what());
    }
    // One slot per region, made beforehand: join(i) touches just region i and slot i, so the calls
    // can run on several threads without a lock.
    std::vector<BoolOutline> result(regions.size());
    std::size_t points = 0;
    for (const BoolRegion& r : regions) {
        points += r.outer.size();
        for (const Path& h : r.holes) points += h.size();
    }
    auto join = [&](std::size_t i) {
        std::vector<const Path*> holes;
        for (const Path& h : regions[i].holes) holes.push_back(&h);
        const Path joined = JoinHoles(regions[i].outer, holes);
        BoolOutline& outline = result[i];
        outline.reserve(joined.size());
        for (const IntPoint& q : joined) outline.push_back({double(q.X) / factor, double(q.Y) / factor});
        // Swapping with an empty path gives the memory back at once, where clear() would keep the
        // capacity.
        Path().swap(regions[i].outer);  // the region is not needed any more
        Paths().swap(regions[i].holes);
    };
    // Threads pay only for large results; a glyph or a few shapes are joined right here.
    if (points < 100000) {
        for (std::size_t i = 0; i < regions.size(); ++i) join(i);
    } else {
        ParallelFor(regions.size(), join);
    }
    // Done after the joining, since removing slots earlier would break the match between region
    // and result index.
    result.erase(std::remove_if(result.begin(), result.end(), [](const BoolOutline& o) { return o.size() < 3; }),
                 result.end());
    Finish(std::move(result));
}

// Reached only when nothing was thrown, so a failed Do leaves the earlier result and the reading
// position in place.
void Bool_Engine::Finish(std::vector<BoolOutline> result) {
    m_result = std::move(result);
    m_ran = true;
    m_getPolygon = 0;
    m_getStarted = false;
    m_pointValid = false;
}

// Once an operation has run, polygons added later do not show here until the next Do.
const std::vector<BoolOutline>& Bool_Engine::Outlines() const { return m_ran ? m_result : m_added; }

bool Bool_Engine::StartPolygonGet() {
    if (m_getPolygon >= Outlines().size()) return false;
    // Starting again without EndPolygonGet goes back to the first point of the same polygon.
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
    // m_nextPoint is already one past the point being read, so the point is copied for the two
    // getters, which give 0 when none is current.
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
    // Moves on even if some points were not read; without a started polygon the call does nothing,
    // so none is skipped.
    ++m_getPolygon;
}

BoolEngineFailureInjection::BoolEngineFailureInjection(std::function<bool(int)> failWhen)
    : m_failWhen(std::move(failWhen)) {
    g_injection = this;
}

BoolEngineFailureInjection::~BoolEngineFailureInjection() {
    // A newer hook may have taken the place of this one, and must not be switched off by it.
    if (g_injection == this) g_injection = nullptr;
}

bool BoolEngineFailureInjection::ShouldFail() {
    static std::mutex lock;  // engines may run on several threads
    std::lock_guard<std::mutex> guard(lock);
    if (!g_injection) return false;
    // The number is taken before counting up, so the first call is 0. Calls count even when the
    // predicate is empty.
    const int call = g_injection->m_calls++;
    return g_injection->m_failWhen && g_injection->m_failWhen(call);
}
