// Random inputs of every kind through every operation, in the plain sweep, in each other frame
// and cut into strips of several sizes: every result must be valid (OutlineValidity.h) and
// cover what the plain sweep covers, up to the rounding of points the engine makes.
//
// The suite runs 15 cases; a longer run is
//   BOOL_FUZZ_CASES=20000 BOOL_FUZZ_SEED=1 platform_boolean_tests --gtest_filter='BoolEngineFuzz.*Random*'
// which prints each failing case as a fixture, and the smallest fixture of one of them by
//   BOOL_FUZZ_CASE=k BOOL_FUZZ_OP=o BOOL_FUZZ_MODE=m platform_boolean_tests --gtest_also_run_disabled_tests
//       --gtest_filter='BoolEngineFuzz.*Smallest*'
// (o and m index the operations and the modes below).
#include "boolean/BoolEngine.h"
#include "boolean/BoolRegions.h"
#include "boolean/BoolStrips.h"
#include "OutlineGeometry.h"
#include "OutlineValidity.h"
#include "Operate.h"

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

using Rng = std::mt19937_64;

constexpr BoolOperation kOperations[] = {BoolOperation::Or, BoolOperation::And, BoolOperation::Exor,
                                         BoolOperation::AMinusB, BoolOperation::BMinusA};

const char* OperationName(BoolOperation op) {
    switch (op) {
    case BoolOperation::Or: return "Or";
    case BoolOperation::And: return "And";
    case BoolOperation::Exor: return "Exor";
    case BoolOperation::AMinusB: return "AMinusB";
    case BoolOperation::BMinusA: return "BMinusA";
    }
    return "?";
}

double Uniform(Rng& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
long Int(Rng& rng, long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); }

// Shapes on a field of side `f` at the origin; the case moves them where it wants.
BoolOutline AxisBox(Rng& rng, double f) {
    const double x0 = double(Int(rng, 0, long(f))), y0 = double(Int(rng, 0, long(f)));
    const double w = double(Int(rng, 1, std::max(1L, long(f / 3)))), h = double(Int(rng, 1, std::max(1L, long(f / 3))));
    return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
}

BoolOutline SlantedBox(Rng& rng, double f) {
    const double cx = Uniform(rng, 0, f), cy = Uniform(rng, 0, f), l = Uniform(rng, 1, f / 2), w = Uniform(rng, 1, f / 3);
    // Often at 45 degrees, where the turned frames put its edges on their axes.
    const double t = Int(rng, 0, 2) == 0 ? std::numbers::pi / 4 * double(Int(rng, 0, 3)) : Uniform(rng, 0, std::numbers::pi);
    const double c = std::cos(t), s = std::sin(t);
    BoolOutline o;
    for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        o.push_back({std::round(cx + u * l / 2 * c - v * w / 2 * s), std::round(cy + u * l / 2 * s + v * w / 2 * c)});
    return o;
}

BoolOutline Star(Rng& rng, double f) {
    const int n = int(Int(rng, 5, 11)), k = std::max(2, n / 2);
    const double cx = Uniform(rng, 0, f), cy = Uniform(rng, 0, f), r = Uniform(rng, 2, f / 2), t0 = Uniform(rng, 0, 7);
    BoolOutline o;
    for (int i = 0; i < n; ++i) {
        const double t = t0 + 2 * std::numbers::pi * (i * k % n) / n;
        o.push_back({std::round(cx + r * std::cos(t)), std::round(cy + r * std::sin(t))});
    }
    return o;
}

// A ring as one outline: outer circle, a seam in, the inner circle backwards, the seam out.
BoolOutline Ring(Rng& rng, double f) {
    const double cx = Uniform(rng, 0, f), cy = Uniform(rng, 0, f), ro = Uniform(rng, 3, f / 2), ri = ro * Uniform(rng, 0.2, 0.9);
    const int n = int(Int(rng, 4, 24));
    BoolOutline o;
    for (int i = 0; i <= n; ++i) {
        const double t = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / n;
        o.push_back({std::round(cx + ro * std::cos(t)), std::round(cy + ro * std::sin(t))});
    }
    for (int i = 0; i <= n; ++i) {
        const double t = -std::numbers::pi / 2 - 2 * std::numbers::pi * i / n;
        o.push_back({std::round(cx + ri * std::cos(t)), std::round(cy + ri * std::sin(t))});
    }
    return o;
}

// A box with a row of square holes, each joined by a seam up from the bottom edge.
BoolOutline HoledBox(Rng& rng, double f) {
    const long holes = Int(rng, 1, 12), side = std::max(1L, long(f / double(3 * holes + 2)));
    const double x0 = double(Int(rng, 0, long(f / 4))), y0 = double(Int(rng, 0, long(f / 4)));
    const double s = double(side);
    const double x1 = x0 + s * double(2 * holes + 1), y1 = y0 + 3 * s;
    BoolOutline o{{x0, y0}};
    for (long i = 0; i < holes; ++i) {
        const double hx = x0 + s * double(2 * i + 1);
        o.push_back({hx, y0});
        o.push_back({hx, y0 + s});
        o.push_back({hx, y0 + 2 * s});
        o.push_back({hx + s, y0 + 2 * s});
        o.push_back({hx + s, y0 + s});
        o.push_back({hx, y0 + s});
    }
    o.push_back({x1, y0});
    o.push_back({x1, y1});
    o.push_back({x0, y1});
    return o;
}

// A comb at 0, 45 or 90 degrees or another angle.
BoolOutline Comb(Rng& rng, double f) {
    const long teeth = Int(rng, 2, 30);
    const double pitch = std::max(2.0, std::floor(f / double(2 * teeth))), len = std::max(2.0, Uniform(rng, 1, f / 2));
    std::vector<std::pair<double, double>> local{{0, 0}, {pitch * double(teeth), 0}};
    for (long i = teeth - 1; i >= 0; --i) {
        local.push_back({pitch * double(i) + pitch / 2, len});
        local.push_back({pitch * double(i), len});
        if (i > 0) {
            local.push_back({pitch * double(i), 1});
            local.push_back({pitch * double(i - 1) + pitch / 2, 1});
        }
    }
    const double angles[] = {0, std::numbers::pi / 4, std::numbers::pi / 2, 3 * std::numbers::pi / 4, Uniform(rng, 0, 7)};
    const double t = angles[Int(rng, 0, 4)], c = std::cos(t), s = std::sin(t);
    const double ox = Uniform(rng, 0, f), oy = Uniform(rng, 0, f);
    BoolOutline o;
    for (auto [u, v] : local) o.push_back({std::round(ox + u * c - v * s), std::round(oy + u * s + v * c)});
    return o;
}

// A triangle a step or two wide.
BoolOutline Sliver(Rng& rng, double f) {
    const double x0 = double(Int(rng, 0, long(f))), y0 = double(Int(rng, 0, long(f)));
    const double x1 = double(Int(rng, 0, long(f))), y1 = double(Int(rng, 0, long(f)));
    const double dx = double(Int(rng, -2, 2)), dy = double(Int(rng, -2, 2));
    return {{x0, y0}, {x1, y1}, {x1 + dx, y1 + dy + (dx == 0 && dy == 0 ? 1 : 0)}};
}

// Random points: any polygon at all.
BoolOutline Scribble(Rng& rng, double f) {
    const long n = Int(rng, 3, 9);
    BoolOutline o;
    for (long i = 0; i < n; ++i) o.push_back({double(Int(rng, 0, long(f))), double(Int(rng, 0, long(f)))});
    return o;
}

using ShapeMaker = BoolOutline (*)(Rng&, double);
constexpr ShapeMaker kShapes[] = {AxisBox, SlantedBox, Star, Ring, HoledBox, Comb, Sliver, Scribble};

struct Case {
    std::vector<BoolOutline> a, b;
    double dx = 0, dy = 0;   // where the shapes were moved
};

// A case of a few shapes: of one kind or mixed, on a field from a few steps to a million, near
// the origin or near the engine's limit, with duplicates, shared edges and touching boxes.
Case MakeCase(Rng& rng) {
    const double fields[] = {8, 40, 300, 5000, 1e6};
    const double f = fields[Int(rng, 0, 4)];
    const long kind = Int(rng, -1, long(std::size(kShapes)) - 1);   // -1: mixed
    auto shape = [&] { return kShapes[kind < 0 ? Int(rng, 0, long(std::size(kShapes)) - 1) : kind](rng, f); };
    Case c;
    const long na = Int(rng, 1, 10), nb = Int(rng, 0, 10);
    for (long i = 0; i < na; ++i) c.a.push_back(shape());
    for (long i = 0; i < nb; ++i) c.b.push_back(shape());
    // Duplicates in a group and across the groups; a box sharing an edge with another.
    if (Int(rng, 0, 4) == 0 && !c.a.empty()) c.a.push_back(c.a[std::size_t(Int(rng, 0, long(c.a.size()) - 1))]);
    if (Int(rng, 0, 4) == 0 && !c.a.empty()) c.b.push_back(c.a[std::size_t(Int(rng, 0, long(c.a.size()) - 1))]);
    if (Int(rng, 0, 3) == 0) {
        const BoolOutline box = AxisBox(rng, f);
        const double w = box[1].x - box[0].x;
        BoolOutline next = box;
        for (BoolPoint& p : next) p.x += w;
        c.a.push_back(box);
        (Int(rng, 0, 1) ? c.a : c.b).push_back(next);
    }
    // Near the origin (across it) or against the limit of +-2^40 steps, on either side.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const auto* group : {&c.a, &c.b})
        for (const BoolOutline& o : *group)
            for (const BoolPoint& p : o) {
                x0 = first ? p.x : std::min(x0, p.x), x1 = first ? p.x : std::max(x1, p.x);
                y0 = first ? p.y : std::min(y0, p.y), y1 = first ? p.y : std::max(y1, p.y);
                first = false;
            }
    const double limit = std::ldexp(1.0, 40) - 1;
    switch (Int(rng, 0, 3)) {
    case 0: break;
    case 1: c.dx = -std::round((x0 + x1) / 2), c.dy = -std::round((y0 + y1) / 2); break;
    case 2: c.dx = limit - x1, c.dy = limit - y1; break;
    default: c.dx = -limit - x0, c.dy = Int(rng, 0, 1) ? limit - y1 : -limit - y0; break;
    }
    for (auto* group : {&c.a, &c.b})
        for (BoolOutline& o : *group)
            for (BoolPoint& p : o) p.x += c.dx, p.y += c.dy;
    return c;
}

std::vector<BoolOutline> Moved(std::vector<BoolOutline> v, double dx, double dy) {
    for (BoolOutline& o : v)
        for (BoolPoint& p : o) p.x += dx, p.y += dy;
    return v;
}

std::string Fixture(const Case& c) {
    std::ostringstream s;
    s.precision(17);
    for (const auto* group : {&c.a, &c.b}) {
        s << (group == &c.a ? "A" : "B") << ":\n";
        for (const BoolOutline& o : *group) {
            s << "  {";
            for (const BoolPoint& p : o) s << "{" << p.x << ", " << p.y << "}, ";
            s << "}\n";
        }
    }
    return s.str();
}

// Area in one result and not the other (even-odd fill of each), and how far rounding the
// points the engine made may move a boundary.
ClipperLib::Paths IntPaths(const std::vector<BoolOutline>& r) {
    ClipperLib::Paths out;
    for (const BoolOutline& o : r) {
        ClipperLib::Path& p = out.emplace_back();
        for (const BoolPoint& q : o) p.push_back({ClipperLib::cInt(q.x), ClipperLib::cInt(q.y)});
    }
    return out;
}

// Both differences: the library's own exclusive or can give its regions the wrong way round.
double XorArea(const std::vector<BoolOutline>& r, const std::vector<BoolOutline>& s) {
    double area = 0;
    for (const bool rFirst : {true, false}) {
        ClipperLib::Clipper c;
        c.AddPaths(IntPaths(rFirst ? r : s), ClipperLib::ptSubject, true);
        c.AddPaths(IntPaths(rFirst ? s : r), ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        c.Execute(ClipperLib::ctDifference, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        for (const ClipperLib::Path& p : out) area += ClipperLib::Area(p);
    }
    return area;
}

double RoundingSlack(const std::vector<BoolOutline>& r, const std::set<std::pair<double, double>>& inputPoints) {
    double slack = 0.5;
    for (const BoolOutline& o : r)
        for (std::size_t i = 0; i < o.size(); ++i) {
            if (inputPoints.count({o[i].x, o[i].y})) continue;
            const BoolPoint &p = o[(i + o.size() - 1) % o.size()], &n = o[(i + 1) % o.size()];
            slack += 0.5 * (std::hypot(o[i].x - p.x, o[i].y - p.y) + std::hypot(n.x - o[i].x, n.y - o[i].y));
        }
    return slack;
}

struct Mode {
    std::string name;
    int frame;                // -1: as the engine chooses
    std::size_t stripPoints;  // 0: no strips forced
};

const std::vector<Mode>& Modes() {
    static const std::vector<Mode> modes{{"plain", -1, 0},     {"exchanged", 1, 0}, {"diagonal", 2, 0},
                                         {"antidiagonal", 3, 0}, {"strips1", -1, 1},  {"strips5", -1, 5},
                                         {"strips24", -1, 24},  {"strips5diagonal", 2, 5}};
    return modes;
}

std::vector<BoolOutline> RunIn(const Mode& m, const Case& c, BoolOperation op) {
    std::optional<BoolSweepForced> frame;
    std::optional<BoolStripsForced> strips;
    if (m.frame >= 0) frame.emplace(m.frame);
    if (m.stripPoints > 0) strips.emplace(m.stripPoints);
    return Operate(c.a, c.b, op);
}

// What is wrong with one case, or empty.
std::string CaseFaults(const Case& c, double* slowest, int onlyOp = -1, int onlyMode = -1, std::string* areaFault = nullptr) {
    std::set<std::pair<double, double>> inputPoints;
    for (const auto* group : {&c.a, &c.b})
        for (const BoolOutline& o : *group)
            for (const BoolPoint& p : o) inputPoints.insert({p.x, p.y});
    // Checked near the origin: the checks' sums in long double lose steps out at 2^40.
    const std::vector<BoolOutline> a0 = Moved(c.a, -c.dx, -c.dy), b0 = Moved(c.b, -c.dx, -c.dy);
    for (const BoolOperation op : kOperations) {
        if (onlyOp >= 0 && int(op) != onlyOp) continue;
        std::vector<BoolOutline> plain;
        for (const Mode& m : Modes()) {
            if (onlyMode >= 0 && &m != &Modes()[0] && &m != &Modes()[std::size_t(onlyMode)]) continue;
            std::vector<BoolOutline> r;
            const auto start = std::chrono::steady_clock::now();
            try {
                r = RunIn(m, c, op);
            } catch (const Bool_Engine_Error& e) {
                return std::string(OperationName(op)) + " " + m.name + ": threw " + e.what();
            }
            *slowest = std::max(*slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            const std::vector<BoolOutline> r0 = Moved(r, -c.dx, -c.dy);
            if (std::string f = OutlineFaults(r0, a0, b0, op); !f.empty()) {
                // The library drops or keeps a sliver narrower than a step by how its rounding
                // falls, differently in each frame: a different area alone is counted apart.
                if (f.rfind("area ", 0) != 0 || !areaFault) return std::string(OperationName(op)) + " " + m.name + ": " + f;
                if (areaFault->empty()) *areaFault = std::string(OperationName(op)) + " " + m.name + ": " + f;
            }
            if (m.frame < 0 && m.stripPoints == 0) {
                plain = r0;
                continue;
            }
            const double differ = XorArea(r0, plain);
            const double slack = RoundingSlack(r, inputPoints) + RoundingSlack(Moved(plain, c.dx, c.dy), inputPoints);
            if (differ > slack) {
                if (areaFault) {
                    if (areaFault->empty()) *areaFault = std::string(OperationName(op)) + " " + m.name + ": differs from plain by " + std::to_string(differ);
                    continue;
                }
                std::ostringstream s;
                s << OperationName(op) << " " << m.name << ": covers " << differ << " apart from the plain sweep (slack "
                  << slack << ")";
                if (std::getenv("BOOL_FUZZ_VERBOSE"))
                    s << "\nplain:\n" << Fixture(Case{plain, {}}) << "this:\n" << Fixture(Case{r0, {}});
                return s.str();
            }
        }
    }
    return {};
}

long EnvLong(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// The case with shapes and points left out while the fault stays.
Case Smallest(Case c, int op, int mode) {
    double slowest = 0;
    const bool areaToo = EnvLong("BOOL_FUZZ_AREA", 0) != 0;
    auto fails = [&](const Case& t) {
        std::string area;
        return !t.a.empty() && !CaseFaults(t, &slowest, op, mode, areaToo ? nullptr : &area).empty();
    };
    bool shrunk = true;
    while (shrunk) {
        shrunk = false;
        for (auto* group : {&c.a, &c.b})
            for (std::size_t i = 0; i < group->size();) {
                Case t = c;
                auto& g = group == &c.a ? t.a : t.b;
                g.erase(g.begin() + long(i));
                if (fails(t)) c = std::move(t), shrunk = true;
                else ++i;
            }
        for (auto* group : {&c.a, &c.b})
            for (std::size_t i = 0; i < group->size(); ++i)
                for (std::size_t j = 0; j < (*group)[i].size() && (*group)[i].size() > 3;) {
                    Case t = c;
                    auto& o = (group == &c.a ? t.a : t.b)[i];
                    o.erase(o.begin() + long(j));
                    if (fails(t)) c = std::move(t), shrunk = true;
                    else ++j;
                }
    }
    return c;
}

TEST(BoolEngineFuzz, DISABLED_SmallestFixtureOfOneCase) {
    const long k = EnvLong("BOOL_FUZZ_CASE", -1), seed = EnvLong("BOOL_FUZZ_SEED", 1);
    if (k < 0) GTEST_SKIP() << "BOOL_FUZZ_CASE not set";
    Rng rng(std::uint64_t(seed) * 1000003u + std::uint64_t(k));
    const Case c = Smallest(MakeCase(rng), int(EnvLong("BOOL_FUZZ_OP", -1)), int(EnvLong("BOOL_FUZZ_MODE", -1)));
    double slowest = 0;
    std::string area;
    std::cout << CaseFaults(c, &slowest, -1, -1, &area) << "\n" << area << "\n" << Fixture(Case{Moved(c.a, -c.dx, -c.dy), Moved(c.b, -c.dx, -c.dy)})
              << "moved by " << c.dx << ", " << c.dy << "\n";
}

TEST(BoolEngineFuzz, RandomCasesInEveryFrameAndInStripsGiveValidResultsThatAgree) {
    const long cases = EnvLong("BOOL_FUZZ_CASES", 15), seed = EnvLong("BOOL_FUZZ_SEED", 1);
    long failures = 0, areaCases = 0;
    double slowest = 0;
    std::string firstArea;
    for (long k = 0; k < cases; ++k) {
        Rng rng(std::uint64_t(seed) * 1000003u + std::uint64_t(k));
        const Case c = MakeCase(rng);
        std::string area;
        const std::string f = CaseFaults(c, &slowest, -1, -1, &area);
        if (!area.empty() && areaCases++ == 0) firstArea = "case " + std::to_string(k) + ": " + area;
        if (f.empty()) continue;
        ADD_FAILURE() << "case " << k << " (seed " << seed << "): " << f << "\n" << (failures < 2 ? Fixture(c) : "");
        if (++failures >= 10) break;
    }
    std::cout << cases << " cases, slowest run " << slowest << " s; " << areaCases
              << " with a sliver's area lost or kept in some frame" << (firstArea.empty() ? "" : " (first " + firstArea + ")") << "\n";
}

}  // namespace
