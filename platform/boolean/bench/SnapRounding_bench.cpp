// Snap rounding of slanted inputs, against the boolean engine's own union of the same input:
// time, the memory the run adds, and what it found. Each run is a process of its own, so that
// its peak memory is its own.
//   platform_boolean_snap_bench [--no-engine] [case ...]   (boxes comb star mesh; default all)
#include "boolean/BoolEngine.h"
#include "boolean/SnapRounding.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Outlines = std::vector<BoolOutline>;

// 10^6 boxes of 20 to 1000 nm turned by any angle on a field of 10^6 nm square.
Outlines Boxes() {
    // The seed is fixed because each run builds its input in its own process: the snap run and the
    // engine run then get the same boxes.
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> pos(0, 1e6), len(20, 1000), turn(0, std::numbers::pi);
    Outlines r;
    r.reserve(1000000);
    for (int k = 0; k < 1000000; ++k) {
        const double cx = pos(rng), cy = pos(rng), l = len(rng), w = len(rng), t = turn(rng);
        const double c = std::cos(t), s = std::sin(t);
        BoolOutline o;
        // Signs of the half length and half width, in order round the box. With l = 100, w = 40,
        // no turn and the centre at 0, 0 the corners are (-50, -20), (50, -20), (50, 20), (-50,
        // 20).
        for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            o.push_back({std::round(cx + u * l / 2 * c - v * w / 2 * s), std::round(cy + u * l / 2 * s + v * w / 2 * c)});
        r.push_back(o);
    }
    return r;
}

// 32,000 teeth 10 wide and 100,000 long, 10 apart, on a bar 1,000 high, turned by 30 degrees.
Outlines Comb() {
    constexpr int teeth = 32000;
    std::vector<std::pair<double, double>> local{{0, 0}, {20.0 * (teeth - 1) + 10, 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        local.push_back({20.0 * i + 10, 100000});
        local.push_back({20.0 * i, 100000});
        // The leftmost tooth has no gap to its left: the closing edge runs from its top at (0,
        // 100000) down to (0, 0). That makes 2 + 2 * 32,000 + 2 * 31,999 = 128,000 points.
        if (i > 0) {
            local.push_back({20.0 * i, 1000});
            local.push_back({20.0 * (i - 1) + 10, 1000});
        }
    }
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    BoolOutline o;
    // Rounded here because RunSnap's conversion to cInt would cut fractions off toward zero; on
    // whole numbers it changes nothing, so both runs work on the same points.
    for (auto [u, v] : local) o.push_back({std::round(u * c - v * s), std::round(u * s + v * c)});
    return {o};
}

// 20,000 spikes reaching 10^7 nm out from a circle of 10^5 nm: 40,000 points.
Outlines Star() {
    BoolOutline o;
    for (int i = 0; i < 40000; ++i) {
        const double t = 2 * std::numbers::pi * i / 40000, r = i % 2 ? 1e5 : 1e7;
        o.push_back({std::round(r * std::cos(t)), std::round(r * std::sin(t))});
    }
    return {o};
}

// 601 lines at 45 degrees and 601 at 135, 20 nm thick and 100 nm apart: 600 x 600 diamond holes.
Outlines Mesh() {
    constexpr int n = 601;
    constexpr double pitch = 100, width = 20, len = pitch * n;
    Outlines r;
    for (int i = 0; i < n; ++i) {
        // Offset along y of the line y = x + c, from -30,050 to 29,950. Pitch and width are both
        // measured along y, so square to the strips they are about 70.7 and 14.1.
        const double c = pitch * i - len / 2;
        r.push_back({{-len / 2, -len / 2 + c}, {len / 2, len / 2 + c}, {len / 2, len / 2 + c + width}, {-len / 2, -len / 2 + c + width}});
        // Listed counterclockwise like the strip above, so that where two strips cross their
        // windings add up to 2 and do not cancel.
        r.push_back({{-len / 2, len / 2 - c}, {-len / 2, len / 2 - c - width}, {len / 2, -len / 2 - c - width}, {len / 2, -len / 2 - c}});
    }
    return r;
}

// Sums the time of all threads of the process, so it can exceed the wall time. It also counts
// building the input, hence callers take a difference.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A high-water mark that never falls (Linux gives it in KiB): a difference of two readings shows
// only growth beyond the earlier peak, not memory reused below it.
double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int RunSnap(const char* name, const Outlines& in) {
    ClipperLib::Paths a;
    std::size_t points = 0;
    for (const BoolOutline& o : in) {
        ClipperLib::Path& p = a.emplace_back();
        for (const BoolPoint& q : o) p.push_back({ClipperLib::cInt(q.x), ClipperLib::cInt(q.y)});
        points += o.size();
    }
    // Read after the conversion, so that the input and its integer copy count as base and not as
    // memory the run adds.
    const double before = PeakMiB(), c0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    SnapRoundCounts counts;
    const std::vector<Fragment> f = SnapRound(a, {}, counts);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-6s snap rounding: %8.3f s (cpu %8.3f s), adds %7.1f MiB; %zu points, %zu crossings, %zu hot pixels, "
                "%zu fragments, %zu mending rounds\n",
                name, wall, CpuSeconds() - c0, PeakMiB() - before, points, counts.crossings, counts.hotPixels, f.size(),
                counts.mendRounds);
    // The child leaves by _exit, which does not flush stdio; without this the line could be lost
    // when output goes to a pipe or file.
    std::fflush(stdout);
    return 0;
}

int RunEngine(const char* name, const Outlines& in) {
    Bool_Engine engine;
    // The polygons are handed over before the first readings, so the figures leave out loading
    // them.
    for (const BoolOutline& o : in) engine.AddPolygon(BoolGroup::A, o);
    const double before = PeakMiB(), c0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    engine.Do(BoolOperation::Or);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::size_t points = 0;
    for (const BoolOutline& o : engine.Outlines()) points += o.size();
    std::printf("%-6s engine union:  %8.3f s (cpu %8.3f s), adds %7.1f MiB; %zu outlines, %zu points\n", name, wall,
                CpuSeconds() - c0, PeakMiB() - before, engine.Outlines().size(), points);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    struct Case {
        const char* name;
        Outlines (*make)();
    };
    const Case cases[] = {{"boxes", Boxes}, {"comb", Comb}, {"star", Star}, {"mesh", Mesh}};
    bool engine = true;
    std::vector<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-engine") == 0) engine = false;
        else wanted.push_back(argv[i]);
    }
    int status = 0;
    for (const Case& c : cases) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), c.name) == wanted.end()) continue;
        for (const bool snap : {true, false}) {
            if (!snap && !engine) continue;
            // Text still buffered at the fork would be copied into the child and printed twice.
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                // Built in the child, so that the parent stays small and no case's input weighs on
                // the next one's peak.
                const Outlines in = c.make();
                _exit(snap ? RunSnap(c.name, in) : RunEngine(c.name, in));
            }
            int code = 1;
            // Waiting here keeps runs from competing for cores and memory. A failed fork, a child
            // killed by a signal or a non-zero exit sets the status, and the remaining runs still
            // go ahead.
            if (child < 0 || waitpid(child, &code, 0) != child || !WIFEXITED(code) || WEXITSTATUS(code) != 0) status = 1;
        }
    }
    return status;
}
