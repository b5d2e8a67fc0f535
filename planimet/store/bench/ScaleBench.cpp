// The calculation path on the shapes that grow large: deep group and symbol chains (both
// definition orders), symbols placed in arrays, many rectangles, polygons with many holes,
// outlines of many points, many circles and wires. Each case runs in a process of its own at
// the size given, and prints the time of each step and the peak memory.
//   planimet_store_scale_bench CASE N [CASE N ...]
// Cases: symchain-fwd symchain-back groupchain array rects holes bigpoly circle ring wire
//        circles wires
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/NumberText.h"
#include "ScaleCases.h"
#include "store/AreaCalculation.h"
#include "store/VEXLayout.h"
#include "ui/RecordingMessageBoxes.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int Run(const std::string& kind, int n) {
    RecordingMessageBoxes boxes;
    VEXLayout l;
    l.LockLayout();
    auto t = Clock::now();
    const scalecases::Case c = scalecases::Build(l, kind, n);
    const double build = Since(t);
    t = Clock::now();
    l.UpdateExtent();
    const double extent = Since(t);
    const Box32 e = l.Extent();
    l.CalcBounds() = {e.x0 + (e.x1 - e.x0) / 10, e.y0 + (e.y1 - e.y0) / 10, e.x1 - (e.x1 - e.x0) / 10,
                      e.y1 - (e.y1 - e.y0) / 10};
    t = Clock::now();
    l.SaveSnapshot();
    const double snap = Since(t);
    t = Clock::now();
    l.FlattenAll();
    const double flatten = Since(t);
    std::size_t records = 0;
    for (ElementRecord* r = l.FirstElement(); r; r = l.NextElement(r)) ++records;
    t = Clock::now();
    l.RestoreSnapshot();
    const double restore = Since(t);
    l.UnlockLayout();

    CalculateData data;
    SelectionSummary summary;
    t = Clock::now();
    const CalculationResult r = CmCalculate(l, data, "1", c.area, summary, {});
    const double calc = Since(t);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s", CFormat("%-14s n=%-8d flat records %zu\n  build %.3f extent %.3f snapshot %.3f flatten %.3f "
                              "restore %.3f calculate %.3f s, peak %.1f MB, messages %zu\n  %s | %s | %.9f\n",
                              kind, n, records, build, extent, snap, flatten, restore, calc,
                              usage.ru_maxrss / 1024.0, boxes.shown().size(), r.texts.area, r.texts.loading, r.totalArea)
                          .c_str());
    for (std::size_t k = 0; k < boxes.shown().size() && k < 3; ++k)
        std::printf("  message: %s\n", boxes.shown()[k].text.c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) _exit(Run(argv[i], std::atoi(argv[i + 1])));
        int code = 1;
        if (child < 0 || waitpid(child, &code, 0) != child || !WIFEXITED(code) || WEXITSTATUS(code) != 0) {
            std::printf("%s %s: failed (status %d)\n", argv[i], argv[i + 1], code);
            status = 1;
        }
    }
    return status;
}
