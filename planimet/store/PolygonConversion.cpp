#include "PolygonConversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>
#include <set>
#include <unordered_set>
#include <vector>

#include "boolean/BoolEngine.h"
#include "ui/MessageBox.h"
#include "common/ParallelFor.h"
#include "common/Rounding.h"
#include "VEXLayout.h"
#include "common/Box.h"
#include "common/Wide.h"

namespace {

KitParameters gKit;          // as last written into the engine
KitParameters gKitWritten;

double R(double v) { return RoundHalfAway(v); }

void Rectangle4(G_PolygonList& list, int group, double x1, double y1, double x2, double y2) {
    list.push_back({{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, group});
}

void BoxCorners(const ElementRecord* e, G_PolygonList& list, int group) {
    double W, L;
    std::uint32_t dir;
    if (RecordLength(e[0]) == 5) {
        W = e[3] & 0xFFFFu;
        L = e[3] >> 16;
        dir = e[4];
    } else {
        W = Int(e[3]);
        L = Int(e[4]);
        dir = e[5];
    }
    const int dx = DirectionDx(dir), dy = DirectionDy(dir);
    const double theta = dy != 0 ? std::atan2(double(dy), double(dx)) : 0.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double cx = Int(e[1]), cy = Int(e[2]);
    list.push_back({{{R(cx - L * c / 2 - W * s / 2), R(cy - L * s / 2 + W * c / 2)},
                     {R(cx - L * c / 2 + W * s / 2), R(cy - L * s / 2 - W * c / 2)},
                     {R(cx + L * c / 2 + W * s / 2), R(cy + L * s / 2 - W * c / 2)},
                     {R(cx + L * c / 2 - W * s / 2), R(cy + L * s / 2 + W * c / 2)}},
                    group});
}

// The capsule of segment k of a wire; false when the segment gives none.
bool WireCapsule(const ElementRecord* e, int k, G_Polygon& p) {
    constexpr double step = 0.5235987755982988;
    const double w = Int(e[5]);
    std::int32_t ax, ay, bx, by;
    RecordPoint(e, k, ax, ay);
    RecordPoint(e, k + 1, bx, by);
    const double x1 = ax, y1 = ay, x2 = bx, y2 = by;
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) return false;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double q = R(dy * w / len), r = R(dx * w / len);
    p.points.clear();
    p.points.reserve(14);
    p.points.push_back({x1 - q, y1 + r});
    const double t0 = std::atan2(r, -q);
    for (int i = 1; i <= 5; ++i)
        p.points.push_back({R(x1 + w * std::cos(t0 + i * step)), R(y1 + w * std::sin(t0 + i * step))});
    p.points.push_back({x1 + q, y1 - r});
    p.points.push_back({x2 + q, y2 - r});
    const double t1 = std::atan2(-r, q);
    for (int i = 1; i <= 5; ++i)
        p.points.push_back({R(x2 + w * std::cos(t1 + i * step)), R(y2 + w * std::sin(t1 + i * step))});
    p.points.push_back({x2 - q, y2 + r});
    return true;
}

void WireCapsules(const ElementRecord* e, G_PolygonList& list, int group) {
    if (Int(e[5]) <= 0) return;
    const int n = RecordPointCount(e);
    for (int k = 0; k + 1 < n; ++k) {
        G_Polygon p{{}, group};
        if (WireCapsule(e, k, p)) list.push_back(std::move(p));
    }
}

// Fewer than three points would cover nothing; such counts come unchecked from the settings.
int Segments(int setting) { return std::max(3, setting); }

void CircleOutline(std::vector<G_Point>& pts, double cx, double cy, double r, int n, double dir) {
    double a = -std::numbers::pi / 2;
    const double step = dir * 2 * std::numbers::pi / n;
    for (int i = 0; i < n; ++i, a += step) pts.push_back({R(cx + r * std::cos(a)), R(cy + r * std::sin(a))});
}

// Members of the referenced group and of the groups it references, depth first, on a stack of
// its own: nesting is bounded by memory, not by the call stack.
void GroupMembers(const ElementRecord* ref, G_PolygonList& list, int group, VEXLayout& layout) {
    struct Frame {
        const std::uint32_t *m, *end;
    };
    std::vector<Frame> stack;
    std::unordered_set<std::int32_t> path;   // groups open on the stack
    std::vector<std::int32_t> ids;
    auto enter = [&](const std::uint32_t* r) {
        const std::int32_t id = Int(r[5]);
        if (path.count(id)) return;   // a group inside itself
        const GroupHeader* g = layout.GetGroup(id);
        if (!g) return;
        path.insert(id);
        ids.push_back(id);
        // Conversion only reads: the group list does not move meanwhile.
        stack.push_back({g + GroupHeaderWords, g + g[GhSize]});
    };
    enter(ref);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::uint32_t len = f.m < f.end ? RecordLength(f.m[0]) : 0;
        if (len == 0) {
            path.erase(ids.back());
            ids.pop_back();
            stack.pop_back();
            continue;
        }
        const std::uint32_t* m = f.m;
        f.m += len;
        const std::uint32_t type = RecordType(m[0]);
        if (type == GroupRef) enter(m);
        else if (type != SymbolRef) ElementToPolygons(m, list, group, layout);
    }
}

}  // namespace

PolygonConversionSettings& ConversionSettings() {
    static PolygonConversionSettings settings;
    return settings;
}

void SetKitParameters() { gKitWritten = gKit; }

void ApplyKitParameters(Bool_Engine& engine) {
    engine.SetMarge(gKitWritten.marge);
    // The grid is given to the engine as grid / dgrid: 0.1 layout units is 1 / 10.
    const double steps = std::round(1.0 / gKitWritten.grid);
    engine.SetGrid(1);
    engine.SetDGrid(steps > 0 ? steps : 1.0);
    engine.SetCorrectionFactor(gKitWritten.correctionFactor);
    engine.SetCorrectionAber(gKitWritten.correctionAber);
    engine.SetRoundfactor(gKitWritten.roundFactor);
    engine.SetSmoothAber(gKitWritten.smoothAber);
    engine.SetMaxlinemerge(gKitWritten.maxLineMerge);
}

void ElementToPolygons(const ElementRecord* e, G_PolygonList& list, int group, VEXLayout& layout) {
    if (!e) return;
    const std::uint32_t len = RecordLength(e[0]);
    const PolygonConversionSettings& s = ConversionSettings();
    switch (RecordType(e[0])) {
    case Rectangle:
        if (len == 4) {
            const double x = Int(e[1]), y = Int(e[2]);
            Rectangle4(list, group, x, y, x + (e[3] & 0xFFFFu), y + (e[3] >> 16));
        } else if (len >= 5) {
            Rectangle4(list, group, Int(e[1]), Int(e[2]), Int(e[3]), Int(e[4]));
        }
        break;
    case Box:
        if (len == 5 || len == 6) BoxCorners(e, list, group);
        break;
    case Polygon:
    case ShortPolygon: {
        G_Polygon p{{}, group};
        const int n = RecordPointCount(e);
        p.points.reserve(std::size_t(n));
        for (int k = 0; k < n; ++k) {
            std::int32_t x, y;
            RecordPoint(e, k, x, y);
            p.points.push_back({double(x), double(y)});
        }
        // An outline of one or two points covers nothing and does not reach the engine.
        if (p.points.size() >= 3) list.push_back(std::move(p));
        break;
    }
    case Wire:
    case ShortWire: WireCapsules(e, list, group); break;
    case Circle: {
        G_Polygon p{{}, group};
        CircleOutline(p.points, Int(e[1]), Int(e[2]), Int(e[3]), Segments(s.circleSegments), 1);
        list.push_back(std::move(p));
        break;
    }
    case Ring: {
        const double ro = double(Int(e[3])) + Int(e[4]), ri = double(Int(e[3])) - Int(e[4]);
        if (ri < 0 || ro == ri) break;
        const int n = Segments(s.ringSegments);
        G_Polygon p{{}, group};
        p.points.reserve(std::size_t(2 * n + 2));
        CircleOutline(p.points, Int(e[1]), Int(e[2]), ro, n, 1);
        p.points.push_back(p.points.front());
        const std::size_t inner = p.points.size();
        CircleOutline(p.points, Int(e[1]), Int(e[2]), ri, n, -1);
        p.points.push_back(p.points[inner]);
        list.push_back(std::move(p));
        break;
    }
    case GroupRef: {
        if (len < 6) break;
        GroupMembers(e, list, group, layout);
        break;
    }
    default: break;
    }
}

void CalcToPolygons(G_PolygonList& list, VEXLayout& layout) {
    list.clear();
    layout.LockLayout();
    for (ElementRecord* e = layout.FirstSelected(); e; e = layout.NextSelected(e))
        ElementToPolygons(e, list, 0, layout);
    const Box32 b = layout.CalcBounds();
    Rectangle4(list, 1, b.x0, b.y0, b.x1, b.y1);
    layout.UnlockLayout();
}

void RunBooleanOp(G_PolygonList& list, int op) {
    if (list.empty()) return;
    BoolOperation operation;
    switch (op) {
    case BoolAnd: operation = BoolOperation::And; break;
    case BoolOr: operation = BoolOperation::Or; break;
    case BoolExor: operation = BoolOperation::Exor; break;
    case BoolAMinusB: operation = BoolOperation::AMinusB; break;
    case BoolBMinusA: operation = BoolOperation::BMinusA; break;
    default: return;
    }
    Bool_Engine engine;
    ApplyKitParameters(engine);
    BoolOutline outline;
    for (const G_Polygon& p : list) {
        outline.clear();
        for (const G_Point& q : p.points) outline.push_back({q.x, q.y});
        engine.AddPolygon(p.group == 1 ? BoolGroup::B : BoolGroup::A, outline);
    }
    engine.Do(operation);
    G_PolygonList result;
    for (const BoolOutline& o : engine.Outlines()) {
        G_Polygon p{{}, 0};
        p.points.reserve(o.size());
        for (const BoolPoint& q : o) p.points.push_back({q.x, q.y});
        result.push_back(std::move(p));
    }
    list = std::move(result);
}

void WritePolygonList(const G_PolygonList& list, VEXLayout& layout, int layer) {
    for (const G_Polygon& p : list) WritePolygonElement(p, layout, layer);
}

void WritePolygonElement(const G_Polygon& polygon, VEXLayout& layout, int layer) {
    std::vector<std::int32_t> pts;
    pts.reserve(polygon.points.size() * 2);
    for (const G_Point& q : polygon.points) {
        pts.push_back(static_cast<std::int32_t>(std::clamp(std::trunc(q.x), -2147483648.0, 2147483647.0)));
        pts.push_back(static_cast<std::int32_t>(std::clamp(std::trunc(q.y), -2147483648.0, 2147483647.0)));
    }
    const std::size_t n = polygon.points.size();
    if (n >= 200 && ConversionSettings().splitLarge) {
        const auto [xmin, ymin, xmax, ymax] = PointsBox<std::int64_t>(pts.data(), n);
        double halves[2][4];
        if (xmax - xmin > ymax - ymin) {
            const double xm = double((xmin + xmax) / 2);
            const double h[2][4] = {{double(xmin), double(ymin), xm, double(ymax)},
                                    {xm, double(ymin), double(xmax), double(ymax)}};
            std::copy(&h[0][0], &h[0][0] + 8, &halves[0][0]);
        } else {
            const double ym = double((ymin + ymax) / 2);
            const double h[2][4] = {{double(xmin), ym, double(xmax), double(ymax)},
                                    {double(xmin), double(ymin), double(xmax), ym}};
            std::copy(&h[0][0], &h[0][0] + 8, &halves[0][0]);
        }
        for (const auto& h : halves) {
            G_PolygonList piece;
            G_Polygon whole{{}, 0};
            for (std::size_t k = 0; k < n; ++k) whole.points.push_back({double(pts[2 * k]), double(pts[2 * k + 1])});
            piece.push_back(std::move(whole));
            piece.push_back({{{h[0], h[1]}, {h[2], h[1]}, {h[2], h[3]}, {h[0], h[3]}}, 1});
            RunBooleanOp(piece, BoolAnd);
            WritePolygonList(piece, layout, layer);
        }
        return;
    }
    layout.LockLayout();
    if (ElementRecord* e = layout.AddPolygon(pts.data(), int(std::min<std::size_t>(n, 0x7FFFFFFF)), layer))
        layout.SelectElement(e);
    layout.UnlockLayout();
}

double PolygonArea(const ElementRecord* e) {
    const std::uint32_t type = e ? RecordType(e[0]) : 0;
    if (type != Polygon && type != ShortPolygon) {
        ShowMessageBox("PolygonArea: Object is not a polygon", "Error", MsgButtons::Ok, MsgIcon::None);
        return 0;
    }
    const int n = RecordPointCount(e);
    auto point = [&](int k, double& x, double& y) {
        if (type == Polygon) {
            x = Int(e[5 + 2 * k]) * 0.01;
            y = Int(e[6 + 2 * k]) * 0.01;
        } else {
            x = (e[5 + k] & 0xFFFFu) * 0.01;
            y = (e[5 + k] >> 16) * 0.01;
        }
    };
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        double x0, y0, x1, y1;
        point(k, x0, y0);
        point((k + 1) % n, x1, y1);
        sum += x0 * y1 - y0 * x1;
    }
    return std::fabs(sum / 2);
}

namespace {

// Twice the area of one outline, in (0.1 layout unit)^2, as an absolute value. The engine's
// results lie on that grid, so the sum is exact.
template <class Points>
Wide TwiceArea(const Points& o) {
    const std::size_t n = o.size();
    Wide twice = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const auto& a = o[k];
        const auto& b = o[(k + 1) % n];
        const std::int64_t ax = std::llround(a.x * 10), ay = std::llround(a.y * 10);
        const std::int64_t bx = std::llround(b.x * 10), by = std::llround(b.y * 10);
        twice += Wide(ax) * by - Wide(ay) * bx;
    }
    return twice < 0 ? -twice : twice;
}

// (0.1 unit)^2 is 1e-6 square micrometres.
double SquareMicrometres(Wide twice) { return double(twice) / 2e6; }

bool AxisParallel(const G_Polygon& p) {
    const std::size_t n = p.points.size();
    for (std::size_t k = 0; k < n; ++k) {
        const G_Point& a = p.points[k];
        const G_Point& b = p.points[(k + 1) % n];
        if (a.x != b.x && a.y != b.y) return false;
    }
    return true;
}

// Above this many polygons the AND goes tile by tile.
constexpr std::size_t kTilePolygons = 64;

std::int64_t OnGrid(double v) { return static_cast<std::int64_t>(std::floor(v * 10 + 0.5)); }

bool AsRectangle(const G_Polygon& p, Box64& r) {
    if (p.points.size() != 4 || !AxisParallel(p)) return false;
    r = {};
    for (const G_Point& q : p.points) r.Add(OnGrid(q.x), OnGrid(q.y));
    // Four axis-parallel edges with two distinct x and two distinct y: a rectangle (or a
    // degenerate one, which covers nothing).
    for (const G_Point& q : p.points) {
        const std::int64_t x = OnGrid(q.x), y = OnGrid(q.y);
        if ((x != r.x0 && x != r.x1) || (y != r.y0 && y != r.y1)) return false;
    }
    return true;
}

// Twice the area of the union of rectangles inside the bounds, in (0.1 unit)^2: a sweep
// over x with the covered length in y kept by a segment tree. This is the region the
// engine's AND gives for such input, exactly.
// `forEach(f)` calls f with each rectangle, the same ones in the same order every time; it is
// called twice, so that the rectangles need not be held at once.
template <class ForEach>
Wide TwiceUnionAreaOf(ForEach&& forEach, const Box64& bounds) {
    struct Event {
        std::int64_t x;
        int y0, y1;
        int delta;
    };
    auto clipped = [&](Box64 r) {
        r.x0 = std::max(r.x0, bounds.x0), r.x1 = std::min(r.x1, bounds.x1);
        r.y0 = std::max(r.y0, bounds.y0), r.y1 = std::min(r.y1, bounds.y1);
        return r;
    };
    std::vector<std::int64_t> ys;
    std::size_t kept = 0;
    forEach([&](const Box64& box) {
        const Box64 r = clipped(box);
        if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
        ++kept;
        ys.push_back(r.y0);
        ys.push_back(r.y1);
    });
    if (kept == 0) return 0;
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    ys.shrink_to_fit();
    auto yIndex = [&](std::int64_t y) { return int(std::lower_bound(ys.begin(), ys.end(), y) - ys.begin()); };
    std::vector<Event> events;
    events.reserve(kept * 2);
    forEach([&](const Box64& box) {
        const Box64 r = clipped(box);
        if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
        const int a = yIndex(r.y0), b = yIndex(r.y1);
        events.push_back({r.x0, a, b, 1});
        events.push_back({r.x1, a, b, -1});
    });
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.x < b.x; });
    const int segments = int(ys.size()) - 1;
    std::vector<int> cover(std::size_t(4 * segments), 0);
    std::vector<std::int64_t> covered(std::size_t(4 * segments), 0);
    auto update = [&](auto&& self, int node, int lo, int hi, int a, int b, int delta) -> void {
        if (b <= lo || hi <= a) return;
        if (a <= lo && hi <= b) {
            cover[std::size_t(node)] += delta;
        } else {
            const int mid = (lo + hi) / 2;
            self(self, 2 * node, lo, mid, a, b, delta);
            self(self, 2 * node + 1, mid, hi, a, b, delta);
        }
        if (cover[std::size_t(node)] > 0)
            covered[std::size_t(node)] = ys[std::size_t(hi)] - ys[std::size_t(lo)];
        else if (hi - lo == 1)
            covered[std::size_t(node)] = 0;
        else
            covered[std::size_t(node)] = covered[std::size_t(2 * node)] + covered[std::size_t(2 * node + 1)];
    };
    Wide area = 0;
    std::int64_t lastX = events.front().x;
    for (const Event& e : events) {
        area += Wide(covered[1]) * (e.x - lastX);
        lastX = e.x;
        update(update, 1, 0, segments, e.y0, e.y1, e.delta);
    }
    return 2 * area;
}

Wide TwiceUnionArea(const std::vector<Box64>& rects, const Box64& bounds) {
    return TwiceUnionAreaOf([&](auto&& f) {
        for (const Box64& r : rects) f(r);
    }, bounds);
}

// Twice the signed area of the part of a closed outline (grid coordinates) inside the
// rectangle [x0, x1] x [y0, y1], by clipping it to the rectangle's four half-planes. The
// clipped points are exact to the precision of a long double; the area of each piece is
// that of the outline's winding inside the rectangle, so seams and holes count as they fill.
long double TwiceClippedArea(const std::vector<std::int64_t>& xy, const Box64& r) {
    struct P {
        long double x, y;
    };
    thread_local std::vector<P> a, b;
    a.clear();
    for (std::size_t k = 0; k + 1 < xy.size(); k += 2) a.push_back({(long double)(xy[k] - r.x0), (long double)(xy[k + 1] - r.y0)});
    const long double w = (long double)(r.x1 - r.x0), h = (long double)(r.y1 - r.y0);
    // Keeps the side where the signed distance f is not negative.
    auto clip = [&](auto f, auto cut) {
        b.clear();
        const std::size_t n = a.size();
        for (std::size_t k = 0; k < n; ++k) {
            const P& p = a[k];
            const P& q = a[(k + 1) % n];
            const long double fp = f(p), fq = f(q);
            if (fp >= 0) b.push_back(p);
            if ((fp >= 0) != (fq >= 0)) b.push_back(cut(p, q, fp / (fp - fq)));
        }
        std::swap(a, b);
    };
    auto lerp = [](const P& p, const P& q, long double t) { return P{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; };
    auto atX = [&](long double x) {
        return [x, &lerp](const P& p, const P& q, long double t) { P c = lerp(p, q, t); c.x = x; return c; };
    };
    auto atY = [&](long double y) {
        return [y, &lerp](const P& p, const P& q, long double t) { P c = lerp(p, q, t); c.y = y; return c; };
    };
    clip([](const P& p) { return p.x; }, atX(0));
    clip([w](const P& p) { return w - p.x; }, atX(w));
    clip([](const P& p) { return p.y; }, atY(0));
    clip([h](const P& p) { return h - p.y; }, atY(h));
    long double twice = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const P& p = a[k];
        const P& q = a[(k + 1) % a.size()];
        twice += p.x * q.y - p.y * q.x;
    }
    return twice;
}

// The polygon's points on the engine's grid (0.1 units) when they lie there already and the
// outline is simple because it is star-shaped: seen from the mean of its points, every next
// point lies strictly counter-clockwise (or every one clockwise) and it goes round once. A
// rounded circle or octagon is; its region is then its own outline.
bool StarShapedOnGrid(const G_Polygon& p, std::vector<std::int64_t>& xy) {
    xy.clear();
    for (const G_Point& q : p.points) {
        const double gx = q.x * 10, gy = q.y * 10;
        if (gx != std::round(gx) || gy != std::round(gy) || !(std::fabs(gx) < 1e12) || !(std::fabs(gy) < 1e12)) return false;
        xy.push_back(std::int64_t(gx));
        xy.push_back(std::int64_t(gy));
    }
    const std::int64_t n = std::int64_t(xy.size() / 2);
    if (n < 3) return false;
    std::int64_t sx = 0, sy = 0;   // n times the mean
    for (std::int64_t i = 0; i < n; ++i) sx += xy[2 * i], sy += xy[2 * i + 1];
    auto quadrant = [](Wide x, Wide y) { return x > 0 && y >= 0 ? 0 : (x <= 0 && y > 0 ? 1 : (x < 0 && y <= 0 ? 2 : 3)); };
    int turn = 0, quarters = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t j = (i + 1) % n;
        const Wide ax = Wide(xy[2 * i]) * n - sx, ay = Wide(xy[2 * i + 1]) * n - sy;
        const Wide bx = Wide(xy[2 * j]) * n - sx, by = Wide(xy[2 * j + 1]) * n - sy;
        if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return false;
        const Wide cross = ax * by - ay * bx;
        if (cross == 0) return false;
        const int sgn = cross > 0 ? 1 : -1;
        if (turn != 0 && sgn != turn) return false;
        turn = sgn;
        quarters += ((quadrant(bx, by) - quadrant(ax, ay)) * sgn + 4) % 4;
    }
    return quarters == 4;
}

// For each box, whether it touches no other box (closed boxes): a sweep along x keeps the
// boxes still open there by their lower y, in a tree that gives the highest upper y of a
// range; boxes that some other one touched leave the second tree, so each is marked once.
std::vector<char> AloneBoxes(const std::vector<Box64>& boxes) {
    const std::size_t n = boxes.size();
    std::vector<char> alone(n, 1);
    if (n < 2) return alone;
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t u, std::size_t v) { return boxes[u].x0 < boxes[v].x0; });
    if (n <= 128) {
        // Few boxes: each against those that start before it ends.
        for (std::size_t u = 0; u < n; ++u)
            for (std::size_t v = u + 1; v < n && boxes[order[v]].x0 <= boxes[order[u]].x1; ++v) {
                const Box64 &a = boxes[order[u]], &b = boxes[order[v]];
                if (a.y0 <= b.y1 && b.y0 <= a.y1) alone[order[u]] = alone[order[v]] = 0;
            }
        return alone;
    }
    std::vector<std::int64_t> keys(n);
    for (std::size_t k = 0; k < n; ++k) keys[k] = boxes[k].y0;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const std::size_t m = keys.size();
    std::size_t size = 1;
    while (size < m) size <<= 1;
    constexpr std::int64_t kNone = INT64_MIN;
    using Entries = std::multiset<std::pair<std::int64_t, std::size_t>>;   // (upper y, box)
    std::vector<Entries> open(m), unmarked(m);
    std::vector<std::int64_t> openMax(2 * size, kNone), unmarkedMax(2 * size, kNone);
    auto refresh = [&](std::size_t leaf) {
        openMax[size + leaf] = open[leaf].empty() ? kNone : open[leaf].rbegin()->first;
        unmarkedMax[size + leaf] = unmarked[leaf].empty() ? kNone : unmarked[leaf].rbegin()->first;
        for (std::size_t i = (size + leaf) / 2; i >= 1; i /= 2) {
            openMax[i] = std::max(openMax[2 * i], openMax[2 * i + 1]);
            unmarkedMax[i] = std::max(unmarkedMax[2 * i], unmarkedMax[2 * i + 1]);
        }
    };
    // The nodes that cover leaves 0 .. last.
    auto cover = [&](std::size_t last, std::vector<std::size_t>& nodes) {
        nodes.clear();
        for (std::size_t lo = size, hi = size + last + 1; lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1) nodes.push_back(lo++);
            if (hi & 1) nodes.push_back(--hi);
        }
    };
    auto leafOf = [&](std::int64_t y0) { return std::size_t(std::lower_bound(keys.begin(), keys.end(), y0) - keys.begin()); };
    using Closing = std::pair<std::int64_t, std::size_t>;   // (right x, box)
    std::priority_queue<Closing, std::vector<Closing>, std::greater<Closing>> closing;
    std::vector<std::size_t> nodes;
    for (const std::size_t u : order) {
        const Box64& b = boxes[u];
        while (!closing.empty() && closing.top().first < b.x0) {
            const std::size_t v = closing.top().second;
            closing.pop();
            const std::size_t leaf = leafOf(boxes[v].y0);
            open[leaf].erase(open[leaf].find({boxes[v].y1, v}));
            if (const auto it = unmarked[leaf].find({boxes[v].y1, v}); it != unmarked[leaf].end()) unmarked[leaf].erase(it);
            refresh(leaf);
        }
        // Open boxes with a lower y up to this one's upper y and an upper y from its lower y.
        const std::size_t below = std::size_t(std::upper_bound(keys.begin(), keys.end(), b.y1) - keys.begin());
        if (below > 0) {
            cover(below - 1, nodes);
            for (const std::size_t node : nodes)
                if (openMax[node] >= b.y0) alone[u] = 0;
            for (const std::size_t top : nodes) {
                while (unmarkedMax[top] >= b.y0) {
                    std::size_t i = top;
                    while (i < size) i = unmarkedMax[2 * i] >= b.y0 ? 2 * i : 2 * i + 1;
                    const std::size_t leaf = i - size;
                    while (!unmarked[leaf].empty() && unmarked[leaf].rbegin()->first >= b.y0) {
                        alone[unmarked[leaf].rbegin()->second] = 0;
                        unmarked[leaf].erase(std::prev(unmarked[leaf].end()));
                    }
                    refresh(leaf);
                }
            }
        }
        const std::size_t leaf = leafOf(b.y0);
        open[leaf].insert({b.y1, u});
        if (alone[u]) unmarked[leaf].insert({b.y1, u});
        refresh(leaf);
        closing.push({b.x1, u});
    }
    return alone;
}

// Outlines of this many points that reach several tiles go to each tile as a piece of their
// own, not whole: a plane with thousands of holes under many small shapes would otherwise
// reach the engine once for every tile.
constexpr std::size_t kPiecePoints = 1024;

// Cuts away the runs of an outline that lie beyond one side of `region` widened by two
// units: each run of more than four points beyond the line becomes its first point, two
// points one unit further out and its last point. The loop between the old run and the new
// path lies beyond the line, so the winding number of every point on the region's side stays
// as it was: inside the region the outline covers what it covered. `beyond` tells whether a
// point lies beyond the line, `out` moves a point one unit past it. False when no point is
// left on the region's side (the outline covers nothing there).
template <class Beyond, class Out>
bool CutRunsBeyond(std::vector<G_Point>& pts, std::vector<G_Point>& scratch, Beyond beyond, Out out) {
    const std::size_t n = pts.size();
    std::size_t start = 0;
    while (start < n && beyond(pts[start])) ++start;
    if (start == n) return false;
    scratch.clear();
    // From a point on the region's side, once round.
    for (std::size_t k = 0; k < n;) {
        const G_Point& p = pts[(start + k) % n];
        if (!beyond(p)) {
            scratch.push_back(p);
            ++k;
            continue;
        }
        std::size_t run = 0;
        while (k + run < n && beyond(pts[(start + k + run) % n])) ++run;
        const G_Point& first = p;
        const G_Point& last = pts[(start + k + run - 1) % n];
        if (run > 4) {
            scratch.push_back(first);
            scratch.push_back(out(first));
            scratch.push_back(out(last));
            scratch.push_back(last);
        } else {
            for (std::size_t r = 0; r < run; ++r) scratch.push_back(pts[(start + k + r) % n]);
        }
        k += run;
    }
    pts.swap(scratch);
    return true;
}

// The part of an outline that matters inside [x0, x1] x [y0, y1] (layout units): covers the
// same there, with at most a few points for each time it leaves the region. False when it
// covers nothing there.
bool PieceFor(std::vector<G_Point>& pts, std::vector<G_Point>& scratch, double x0, double y0, double x1, double y1) {
    const double left = std::floor(x0) - 2, right = std::ceil(x1) + 2;
    const double bottom = std::floor(y0) - 2, top = std::ceil(y1) + 2;
    return CutRunsBeyond(pts, scratch, [&](const G_Point& p) { return p.x < left; },
                         [&](const G_Point& p) { return G_Point{left - 1, p.y}; }) &&
           CutRunsBeyond(pts, scratch, [&](const G_Point& p) { return p.x > right; },
                         [&](const G_Point& p) { return G_Point{right + 1, p.y}; }) &&
           CutRunsBeyond(pts, scratch, [&](const G_Point& p) { return p.y < bottom; },
                         [&](const G_Point& p) { return G_Point{p.x, bottom - 1}; }) &&
           CutRunsBeyond(pts, scratch, [&](const G_Point& p) { return p.y > top; },
                         [&](const G_Point& p) { return G_Point{p.x, top + 1}; });
}

}  // namespace

double OutlinesArea(const G_PolygonList& outlines) {
    Wide total = 0;
    for (const G_Polygon& p : outlines) total += TwiceArea(p.points);
    return SquareMicrometres(total);
}

// Cutting the rectangle into tiles and adding up the areas of each tile's union cut exactly
// at the tile's borders gives the area of one AND over everything (to the engine's rounding
// where shapes cross), without one engine run over a million polygons.
namespace {

// The tiled AND of `polygons` outlines of group 0, read through `src`, with the bounds.
template <class Source>
double TiledArea(const Source& src, std::size_t polygons, const G_Polygon& bounds) {
    G_Polygon buffer;
    // Rectangles alone, the usual mask: their union inside the bounds by one sweep.
    {
        Box64 b;
        std::vector<Box64> rects;
        bool all = AsRectangle(bounds, b);
        if (all) rects.reserve(polygons);
        for (std::size_t i = 0; all && i < polygons; ++i) {
            Box64 r;
            all = AsRectangle(src.Get(i, buffer), r);
            rects.push_back(r);
        }
        if (all) return SquareMicrometres(TwiceUnionArea(rects, b));
    }
    double bx0 = bounds.points[0].x, bx1 = bx0, by0 = bounds.points[0].y, by1 = by0;
    for (const G_Point& q : bounds.points) {
        bx0 = std::min(bx0, q.x), bx1 = std::max(bx1, q.x);
        by0 = std::min(by0, q.y), by1 = std::max(by1, q.y);
    }
    if (!(bx1 > bx0) || !(by1 > by0)) return 0;
    const double w = bx1 - bx0, h = by1 - by0;
    const double tiles = std::max(1.0, double(polygons) / kTilePolygons);
    int nx = int(std::clamp(std::round(std::sqrt(tiles * w / h)), 1.0, std::min(4096.0, w)));
    int ny = int(std::clamp(std::ceil(tiles / nx), 1.0, std::min(4096.0, h)));
    // Tile borders on whole layout units.
    std::vector<double> xs, ys;
    auto placeBorders = [&] {
        xs.assign(std::size_t(nx) + 1, 0);
        ys.assign(std::size_t(ny) + 1, 0);
        for (int i = 0; i <= nx; ++i) xs[std::size_t(i)] = bx0 + std::floor(w * i / nx);
        for (int j = 0; j <= ny; ++j) ys[std::size_t(j)] = by0 + std::floor(h * j / ny);
        xs.back() = bx1;
        ys.back() = by1;
    };
    placeBorders();
    // Shapes that each reach many tiles (long lines across the layout) would reach the engine
    // once in every tile, and the engine's time grows faster than their number: fewer,
    // larger tiles then, until the shapes reach a few tiles each on average. Outlines of many
    // points do not count, as they go to the tiles in pieces.
    {
        std::vector<Box64> reach;   // on the tile borders' scale: whole layout units
        for (std::size_t i = 0; i < polygons; ++i) {
            if (src.Size(i) >= kPiecePoints) continue;
            double x0, y0, x1, y1;
            src.Box(i, x0, y0, x1, y1);
            if (x1 <= bx0 || x0 >= bx1 || y1 <= by0 || y0 >= by1) continue;
            reach.push_back({std::int64_t(std::floor(x0)), std::int64_t(std::floor(y0)), std::int64_t(std::ceil(x1)),
                             std::int64_t(std::ceil(y1))});
        }
        auto spans = [](const std::vector<double>& b, std::int64_t lo, std::int64_t hi) {
            const auto a = std::upper_bound(b.begin(), b.end(), double(lo)) - b.begin();
            const auto z = std::lower_bound(b.begin(), b.end(), double(hi)) - b.begin();
            return std::max<std::int64_t>(1, z - std::max<std::int64_t>(a - 1, 0));
        };
        // Only the direction in which they reach far gets fewer tiles.
        while (nx * ny > 1 && !reach.empty()) {
            double entries = 0, across = 0, up = 0;
            for (const Box64& r : reach) {
                const double a = double(spans(xs, r.x0, r.x1)), u = double(spans(ys, r.y0, r.y1));
                entries += a * u, across += a, up += u;
            }
            const double n = double(reach.size());
            if (entries <= 4.0 * n) break;
            const bool wide = across > 2 * n && nx > 1, tall = up > 2 * n && ny > 1;
            if (wide || !tall) nx = std::max(1, nx / 2);
            if (tall || !wide) ny = std::max(1, ny / 2);
            placeBorders();
        }
    }
    std::vector<std::vector<std::uint32_t>> buckets(std::size_t(nx) * std::size_t(ny));
    // A bucket entry from `polygons` on is a piece: the part of a large outline that matters
    // in its tile. It keeps its outline's box and shape test, so that the tile treats it as
    // it would treat the whole outline.
    struct Piece {
        std::vector<G_Point> points;
        Box64 box;   // of the whole outline, on the grid
        bool star = false;
    };
    std::vector<Piece> pieces;
    std::vector<std::int64_t> starXy;
    std::vector<G_Point> scratch;
    for (std::size_t i = 0; i < polygons; ++i) {
        double x0, y0, x1, y1;
        src.Box(i, x0, y0, x1, y1);
        if (x1 <= bx0 || x0 >= bx1 || y1 <= by0 || y0 >= by1) continue;
        // Tiles whose inside the polygon's box reaches.
        auto first = [](const std::vector<double>& borders, double v) {
            const auto k = std::size_t(std::upper_bound(borders.begin(), borders.end(), v) - borders.begin());
            return std::min(k == 0 ? 0 : k - 1, borders.size() - 2);
        };
        const std::size_t i0 = first(xs, x0), j0 = first(ys, y0);
        std::size_t i1 = i0, j1 = j0;
        while (i1 < std::size_t(nx) && xs[i1] < x1) ++i1;
        while (j1 < std::size_t(ny) && ys[j1] < y1) ++j1;
        auto add = [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1, std::uint32_t entry) {
            for (std::size_t tx = a0; tx < a1; ++tx)
                for (std::size_t ty = b0; ty < b1; ++ty) buckets[ty * std::size_t(nx) + tx].push_back(entry);
        };
        if (src.Size(i) < kPiecePoints || (i1 - i0) * (j1 - j0) <= 1) {
            add(i0, i1, j0, j1, std::uint32_t(i));
            continue;
        }
        // Halves of the tiles it reaches, each with the part of the outline that matters
        // there, until each tile has its own piece: every point is handled once per halving.
        const G_Polygon& whole = src.Get(i, buffer);
        const Box64 box = src.GridBox(i);
        const bool star = StarShapedOnGrid(whole, starXy);
        const std::uint32_t none = std::uint32_t(polygons + pieces.size());
        pieces.push_back({{}, box, star});   // for the tiles where it covers nothing
        struct Span {
            std::size_t a0, a1, b0, b1;
            std::vector<G_Point> points;
        };
        std::vector<Span> spans;
        spans.push_back({i0, i1, j0, j1, whole.points});
        while (!spans.empty()) {
            Span span = std::move(spans.back());
            spans.pop_back();
            if (span.a1 - span.a0 == 1 && span.b1 - span.b0 == 1) {
                add(span.a0, span.a1, span.b0, span.b1, std::uint32_t(polygons + pieces.size()));
                pieces.push_back({std::move(span.points), box, star});
                continue;
            }
            Span halves[2] = {span, span};
            if (span.a1 - span.a0 >= span.b1 - span.b0) {
                halves[0].a1 = halves[1].a0 = (span.a0 + span.a1) / 2;
            } else {
                halves[0].b1 = halves[1].b0 = (span.b0 + span.b1) / 2;
            }
            for (Span& half : halves) {
                if (PieceFor(half.points, scratch, xs[half.a0], ys[half.b0], xs[half.a1], ys[half.b1])) spans.push_back(std::move(half));
                else add(half.a0, half.a1, half.b0, half.b1, none);
            }
        }
    }
    // Each tile: the union of the polygons that reach it, cut exactly at the tile's borders.
    // Neighbouring tiles cut the same union at the same line, so nothing is lost or counted
    // twice there, slanted edges included.
    const std::size_t count = std::size_t(nx) * std::size_t(ny);
    std::vector<long double> twice(count, 0);
    ParallelFor(count, [&](std::size_t t) {
        const auto& bucket = buckets[t];
        if (bucket.empty()) return;
        const std::size_t tx = t % std::size_t(nx), ty = t / std::size_t(nx);
        const Box64 tile{OnGrid(xs[tx]), OnGrid(ys[ty]), OnGrid(xs[tx + 1]), OnGrid(ys[ty + 1])};
        // A simple polygon on the grid whose box meets no other box of the tile is its own
        // union there: it is cut as it stands, without an engine run.
        std::vector<Box64> boxes(bucket.size());
        for (std::size_t k = 0; k < bucket.size(); ++k) {
            if (bucket[k] >= polygons) {
                boxes[k] = pieces[bucket[k] - polygons].box;
                continue;
            }
            boxes[k] = src.GridBox(bucket[k]);
        }
        const std::vector<char> alone = AloneBoxes(boxes);
        std::vector<std::int64_t> xy;
        long double sum = 0;
        Bool_Engine engine;
        ApplyKitParameters(engine);
        BoolOutline outline;
        bool engineNeeded = false;
        G_Polygon converted;
        for (std::size_t k = 0; k < bucket.size(); ++k) {
            if (bucket[k] >= polygons) {
                const Piece& piece = pieces[bucket[k] - polygons];
                if (piece.points.empty()) continue;
                if (alone[k] && piece.star) {
                    xy.clear();
                    for (const G_Point& q : piece.points) {
                        xy.push_back(std::llround(q.x * 10));
                        xy.push_back(std::llround(q.y * 10));
                    }
                    const long double a = TwiceClippedArea(xy, tile);
                    sum += a < 0 ? -a : a;
                    continue;
                }
                outline.clear();
                for (const G_Point& q : piece.points) outline.push_back({q.x, q.y});
                engine.AddPolygon(BoolGroup::A, outline);
                engineNeeded = true;
                continue;
            }
            const G_Polygon& p = src.Get(bucket[k], converted);
            if (alone[k] && StarShapedOnGrid(p, xy)) {
                const long double a = TwiceClippedArea(xy, tile);
                sum += a < 0 ? -a : a;
                continue;
            }
            outline.clear();
            for (const G_Point& q : p.points) outline.push_back({q.x, q.y});
            engine.AddPolygon(BoolGroup::A, outline);
            engineNeeded = true;
        }
        if (!engineNeeded) {
            twice[t] = sum;
            return;
        }
        engine.Do(BoolOperation::Or);
        for (const BoolOutline& o : engine.Outlines()) {
            xy.clear();
            for (const BoolPoint& q : o) {
                xy.push_back(std::llround(q.x * 10));
                xy.push_back(std::llround(q.y * 10));
            }
            sum += TwiceClippedArea(xy, tile);
        }
        twice[t] = sum;
    });
    long double total = 0;
    for (const long double v : twice) total += v;
    return double(total < 0 ? -total : total) / 2e6;
}

// Outlines held in a list.
struct ListSource {
    const G_PolygonList& list;
    const G_Polygon& Get(std::size_t i, G_Polygon&) const { return list[i]; }
    std::size_t Size(std::size_t i) const { return list[i].points.size(); }
    void Box(std::size_t i, double& x0, double& y0, double& x1, double& y1) const {
        x0 = x1 = list[i].points[0].x, y0 = y1 = list[i].points[0].y;
        for (const G_Point& q : list[i].points) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
    }
    Box64 GridBox(std::size_t i) const {
        Box64 b;
        for (const G_Point& q : list[i].points) b.Add(OnGrid(q.x), OnGrid(q.y));
        return b;
    }
};

}  // namespace

double AreaInsideBounds(G_PolygonList& list) {
    if (list.empty()) return 0;
    const std::size_t polygons = list.size() - 1;
    const G_Polygon& bounds = list.back();
    bool tiled = polygons > kTilePolygons && bounds.group == 1 && AxisParallel(bounds);
    for (std::size_t i = 0; tiled && i < polygons; ++i) tiled = list[i].group == 0;
    if (!tiled) {
        RunBooleanOp(list, BoolAnd);
        return OutlinesArea(list);
    }
    const double area = TiledArea(ListSource{list}, polygons, bounds);
    list.clear();
    return area;
}

// The rectangles of the selection as the conversion would give them, on the engine's grid.
// False (and nothing done) when a selected element is anything else.
bool SelectedRectanglesArea(VEXLayout& layout, double& area) {
    layout.LockLayout();
    std::size_t count = 0;
    bool all = true;
    for (const ElementRecord* e = layout.FirstSelected(); e && all; e = layout.NextSelected(e)) {
        all = RecordType(e[0]) == Rectangle && RecordLength(e[0]) >= 4;
        ++count;
    }
    // Few shapes go through the engine at once, as AreaInsideBounds takes them.
    if (!all || count <= kTilePolygons) {
        layout.UnlockLayout();
        return false;
    }
    const auto forEach = [&](auto&& f) {
        for (const ElementRecord* e = layout.FirstSelected(); e; e = layout.NextSelected(e)) {
            const std::int64_t x = Int(e[1]), y = Int(e[2]);
            if (RecordLength(e[0]) == 4)
                f(Box64::Spanning(10 * x, 10 * y, 10 * (x + (e[3] & 0xFFFFu)), 10 * (y + (e[3] >> 16))));
            else
                f(Box64::Spanning(10 * x, 10 * y, 10 * std::int64_t(Int(e[3])), 10 * std::int64_t(Int(e[4]))));
        }
    };
    const Box32 b = layout.CalcBounds();
    area = SquareMicrometres(TwiceUnionAreaOf(forEach, Box64::Spanning(10 * std::int64_t(b.x0), 10 * std::int64_t(b.y0),
                                                                    10 * std::int64_t(b.x1), 10 * std::int64_t(b.y1))));
    layout.UnlockLayout();
    return true;
}

namespace {

// The selected elements' outlines, converted again whenever they are read: a layer of a
// million circles is held as the records and a box for each outline, not as points.
struct SelectionSource {
    struct Outline {
        std::size_t at;     // the element's word index
        std::int32_t k;     // a wire's segment; 0 for other elements
        std::uint32_t size;
        double x0, y0, x1, y1;
    };
    VEXLayout& layout;
    std::vector<Outline> outlines;

    const G_Polygon& Get(std::size_t i, G_Polygon& buffer) const {
        const Outline& o = outlines[i];
        const ElementRecord* e = layout.ElementAt(o.at);
        const std::uint32_t type = RecordType(e[0]);
        if (type == Wire || type == ShortWire) {
            WireCapsule(e, o.k, buffer);
            return buffer;
        }
        G_PolygonList one;
        ElementToPolygons(e, one, 0, layout);
        buffer = std::move(one.front());
        return buffer;
    }
    std::size_t Size(std::size_t i) const { return outlines[i].size; }
    void Box(std::size_t i, double& x0, double& y0, double& x1, double& y1) const {
        const Outline& o = outlines[i];
        x0 = o.x0, y0 = o.y0, x1 = o.x1, y1 = o.y1;
    }
    // The grid rounding keeps the order, so the box of the rounded points is the rounded box.
    Box64 GridBox(std::size_t i) const {
        const Outline& o = outlines[i];
        return {OnGrid(o.x0), OnGrid(o.y0), OnGrid(o.x1), OnGrid(o.y1)};
    }
    void Add(std::size_t at, std::int32_t k, const G_Polygon& p) {
        Outline o{at, k, std::uint32_t(p.points.size()), p.points[0].x, p.points[0].y, p.points[0].x, p.points[0].y};
        for (const G_Point& q : p.points) {
            o.x0 = std::min(o.x0, q.x), o.x1 = std::max(o.x1, q.x);
            o.y0 = std::min(o.y0, q.y), o.y1 = std::max(o.y1, q.y);
        }
        outlines.push_back(o);
    }
};

}  // namespace

bool SelectedElementsArea(VEXLayout& layout, double& area) {
    layout.LockLayout();
    SelectionSource src{layout, {}};
    G_PolygonList one;
    G_Polygon capsule;
    bool streamed = true;
    for (const ElementRecord* e = layout.FirstSelected(); e && streamed; e = layout.NextSelected(e)) {
        const std::size_t at = layout.IndexOf(e);
        switch (RecordType(e[0])) {
        case GroupRef: streamed = false; break;   // members are read from the group list
        case Wire:
        case ShortWire:
            if (Int(e[5]) <= 0) break;
            for (int k = 0; k + 1 < RecordPointCount(e); ++k)
                if (WireCapsule(e, k, capsule)) src.Add(at, k, capsule);
            break;
        default:
            one.clear();
            ElementToPolygons(e, one, 0, layout);
            if (!one.empty()) src.Add(at, 0, one.front());
            break;
        }
    }
    const Box32 b = layout.CalcBounds();
    const G_Polygon bounds{{{double(b.x0), double(b.y0)}, {double(b.x1), double(b.y0)},
                            {double(b.x1), double(b.y1)}, {double(b.x0), double(b.y1)}}, 1};
    // Few outlines go through the engine at once, as AreaInsideBounds takes them.
    if (!streamed || src.outlines.size() <= kTilePolygons || !AxisParallel(bounds)) {
        layout.UnlockLayout();
        return false;
    }
    try {
        area = TiledArea(src, src.outlines.size(), bounds);
    } catch (...) {
        layout.UnlockLayout();
        throw;
    }
    layout.UnlockLayout();
    return true;
}

std::size_t SelectedOutlinePoints(VEXLayout& layout) {
    const PolygonConversionSettings& settings = ConversionSettings();
    layout.LockLayout();
    std::size_t points = 0;
    for (const ElementRecord* e = layout.FirstSelected(); e; e = layout.NextSelected(e)) {
        switch (RecordType(e[0])) {
        case Rectangle: case Box: points += 4; break;
        case Polygon: case ShortPolygon: points += std::size_t(std::max(RecordPointCount(e), 0)); break;
        case Wire: case ShortWire: points += 14 * std::size_t(std::max(RecordPointCount(e) - 1, 0)); break;
        case Circle: points += std::size_t(Segments(settings.circleSegments)); break;
        case Ring: points += 2 * std::size_t(Segments(settings.ringSegments)) + 2; break;
        default: break;
        }
    }
    layout.UnlockLayout();
    return points;
}
