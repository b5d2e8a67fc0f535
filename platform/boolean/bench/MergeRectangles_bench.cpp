// Merges n random rectangles in one engine run and reports the time and the memory the run
// adds to the process, for a dense layout (the rectangles overlap, about 90 % covered) and a
// sparse one (most stand alone), on one core and on all. Each case runs in a process of its
// own, so that its peak memory is its own.
//   platform_boolean_bench [--dump DIR] [n ...]   (default 100000 1000000)
// --dump writes each case's rectangles to DIR/<layout>-<n>.rect (x0 y0 x1 y1 as 32-bit
// little-endian integers) for a reference tool to merge the same input.
#include "boolean/BoolEngine.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Layout {
    const char* name;
    double spacing;  // side of the square per sqrt(n), nm
};

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Rectangles of 1 to 1000 nm by 1 to 1000 nm, placed at random on the square.
std::vector<std::int32_t> Rectangles(const Layout& layout, long n, double& side) {
    side = std::sqrt(double(n)) * layout.spacing;
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> pos(0, side);
    std::uniform_int_distribution<int> len(1, 1000);
    std::vector<std::int32_t> r;
    r.reserve(std::size_t(n) * 4);
    for (long k = 0; k < n; ++k) {
        const auto x = std::int32_t(std::floor(pos(rng))), y = std::int32_t(std::floor(pos(rng)));
        const int w = len(rng), h = len(rng);
        r.insert(r.end(), {x, y, x + w, y + h});
    }
    return r;
}

int Run(const Layout& layout, long n, bool oneCore) {
    if (oneCore) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    double side = 0;
    const std::vector<std::int32_t> r = Rectangles(layout, n, side);
    Bool_Engine engine;
    for (std::size_t k = 0; k < r.size(); k += 4) {
        const double x0 = r[k], y0 = r[k + 1], x1 = r[k + 2], y1 = r[k + 3];
        engine.AddPolygon(BoolGroup::A, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    }
    const double before = ResidentMiB();
    const auto t0 = std::chrono::steady_clock::now();
    engine.Do(BoolOperation::Or);
    const auto t1 = std::chrono::steady_clock::now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = double(usage.ru_maxrss) / 1024.0;
    std::size_t points = 0;
    double area = 0;
    for (const BoolOutline& o : engine.Outlines()) {
        points += o.size();
        double s = 0;
        for (std::size_t i = 0; i < o.size(); ++i)
            s += o[i].x * o[(i + 1) % o.size()].y - o[i].y * o[(i + 1) % o.size()].x;
        area += std::fabs(s / 2);
    }
    std::printf("%-6s %8ld rectangles, %-9s %7.3f s, adds %7.1f MiB (peak %7.1f MiB), %7zu outlines, %8zu points, "
                "covered %.1f %%\n",
                layout.name, n, oneCore ? "one core:" : "all:", std::chrono::duration<double>(t1 - t0).count(),
                peak - before, peak, engine.Outlines().size(), points, 100.0 * area / (side * side));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> counts;
    std::string dump;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) dump = argv[++i];
        else counts.push_back(std::atol(argv[i]));
    }
    if (counts.empty()) counts = {100000, 1000000};
    int status = 0;
    for (const Layout layout : {Layout{"dense", 316.0}, Layout{"sparse", 3000.0}}) {
        for (long n : counts) {
            if (!dump.empty()) {
                double side = 0;
                const std::vector<std::int32_t> r = Rectangles(layout, n, side);
                std::ofstream out(dump + "/" + layout.name + "-" + std::to_string(n) + ".rect", std::ios::binary);
                for (std::int32_t v : r) {
                    const auto u = std::uint32_t(v);
                    const char b[4] = {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24)};
                    out.write(b, 4);
                }
                continue;
            }
            for (bool oneCore : {true, false}) {
                std::fflush(stdout);
                const pid_t child = fork();
                if (child == 0) _exit(Run(layout, n, oneCore));
                int code = 1;
                if (child < 0 || waitpid(child, &code, 0) != child || !WIFEXITED(code) || WEXITSTATUS(code) != 0)
                    status = 1;
            }
        }
    }
    return status;
}
