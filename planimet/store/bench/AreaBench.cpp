// The whole calculation run, as the Calculate button starts it, on layers placed through a
// two-level array hierarchy: about a million overlapping rectangles, 1,024,000 overlapping
// octagons and 256,000 circles of 72 points. Each layer runs in a process of its own, so that
// its peak memory is its own.
//   planimet_store_bench [rectangles|octagons|circles ...]   (default: all three)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/AreaCalculation.h"
#include "common/NumberText.h"
#include "ui/RecordingMessageBoxes.h"
#include "store/VEXLayout.h"

namespace {

// An octagon of the given radius with its points on whole units.
std::vector<std::int32_t> Octagon(int cx, int cy, int r) {
    std::vector<std::int32_t> xy;
    for (int i = 0; i < 8; ++i) {
        const double a = 3.14159265358979323846 * (2 * i + 1) / 8;
        xy.push_back(std::int32_t(std::lround(cx + r * std::cos(a))));
        xy.push_back(std::int32_t(std::lround(cy + r * std::sin(a))));
    }
    return xy;
}

// Symbol 1 holds the shapes, symbol 2 an array of it, the top level an array of symbol 2.
int Build(VEXLayout& layout, const std::string& kind) {
    int n1 = 0, a2 = 0, p2x = 0, p2y = 0, a0x = 40, a0y = 25, p0x = 0, p0y = 0;
    if (kind == "rectangles") {
        // Ten rectangles overlapping each other, 10 x 10 of them at a pitch below their size.
        for (int k = 0; k < 10; ++k) layout.AddRectangleItem(1, k * 30, k * 5, k * 30 + 100, k * 5 + 50, 1, false);
        n1 = 10, a2 = 10, p2x = 300, p2y = 80, p0x = 3000, p0y = 800;
    } else if (kind == "octagons") {
        // Four octagons overlapping each other, 16 x 16 of them touching their neighbours.
        for (int k = 0; k < 4; ++k) {
            const std::vector<std::int32_t> o = Octagon(k * 60, (k % 2) * 40, 70);
            layout.AddPolygonItem(1, o.data(), 8, 1, false);
        }
        n1 = 4, a2 = 16, p2x = 300, p2y = 150, p0x = 16 * 300, p0y = 16 * 150;
    } else if (kind == "circles") {
        // One circle, 16 x 16 of them apart from each other.
        layout.AddCircleItem(1, 0, 0, 60, 1, false);
        n1 = 1, a2 = 16, p2x = 150, p2y = 150, p0x = 16 * 150, p0y = 16 * 150;
    } else {
        return 0;
    }
    for (int i = 0; i < a2; ++i)
        for (int j = 0; j < a2; ++j) layout.AddSymbolRefItem(2, 1, 1, 0, 0, 1, i * p2x, j * p2y, false);
    for (int i = 0; i < a0x; ++i)
        for (int j = 0; j < a0y; ++j) layout.AddSymbolRef(2, 1, 0, 0, 1, i * p0x, j * p0y);
    return n1 * a2 * a2 * a0x * a0y;
}

int Run(const std::string& kind) {
    RecordingMessageBoxes boxes;
    VEXLayout layout;
    layout.LockLayout();
    const int shapes = Build(layout, kind);
    if (shapes == 0) {
        std::fprintf(stderr, "unknown layer: %s\n", kind.c_str());
        return 2;
    }
    layout.AddRectangle(0, 0, 100, 100, 2);
    layout.UpdateExtent();
    const Box32 e = layout.Extent();
    layout.CalcBounds() = {e.x0 + 1000, e.y0 + 500, e.x1 - 1000, e.y1 - 500};
    layout.UnlockLayout();

    CalculateData data;
    AreaSettings settings;
    SelectionSummary summary;
    const auto start = std::chrono::steady_clock::now();
    std::string phases;
    auto last = start;
    const CalculationResult r = CmCalculate(layout, data, "1", settings, summary,
                                            [&](const std::string& area, const std::string&) {
                                                const auto now = std::chrono::steady_clock::now();
                                                phases += CFormat("  %.3f s before \"%s\"\n",
                                                                  std::chrono::duration<double>(now - last).count(), area);
                                                last = now;
                                            });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s", CFormat("%s: %d\n%s", kind, shapes, phases).c_str());
    std::printf("%s", CFormat("  %s\n  %s\n  time: %.3f s, peak memory: %.1f MB, messages: %zu\n", r.texts.area,
                              r.texts.loading, seconds, usage.ru_maxrss / 1024.0, boxes.shown().size())
                          .c_str());
    std::fflush(stdout);
    return r.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> kinds;
    for (int i = 1; i < argc; ++i) kinds.push_back(argv[i]);
    if (kinds.empty()) kinds = {"rectangles", "octagons", "circles"};
    int status = 0;
    for (const std::string& kind : kinds) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) _exit(Run(kind));
        int code = 1;
        if (child < 0 || waitpid(child, &code, 0) != child || !WIFEXITED(code) || WEXITSTATUS(code) != 0) status = 1;
    }
    return status;
}
