// Area of one layer of about a million overlapping rectangles placed through a two-level
// array hierarchy: the whole calculation run, as the Calculate button starts it.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "AreaCalculation.h"
#include "NumberText.h"
#include "RecordingMessageBoxes.h"
#include "VEXLayout.h"

int main() {
    RecordingMessageBoxes boxes;
    VEXLayout layout;
    layout.LockLayout();
    // Symbol 1: ten rectangles overlapping each other.
    for (int k = 0; k < 10; ++k) layout.AddRectangleItem(1, k * 30, k * 5, k * 30 + 100, k * 5 + 50, 1, false);
    // Symbol 2: a 10 x 10 array of symbol 1 at a pitch smaller than its size.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) layout.AddSymbolRefItem(2, 1, 1, 0, 0, 1, i * 300, j * 80, false);
    // Top level: a 40 x 25 array of symbol 2, the placements overlapping too.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 25; ++j) layout.AddSymbolRef(2, 1, 0, 0, 1, i * 3000, j * 800);
    layout.AddRectangle(0, 0, 100, 100, 2);
    layout.UpdateExtent();
    const LayoutExtent e = layout.Extent();
    layout.CalcBounds() = {e.xmin + 1000, e.xmax - 1000, e.ymin + 500, e.ymax - 500};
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
    std::printf("%s", phases.c_str());
    std::printf("%s", CFormat("rectangles: 1000000\n%s\n%s\ntime: %.3f s\npeak memory: %.1f MB\nmessages: %zu\n",
                              r.texts.area, r.texts.loading, seconds, usage.ru_maxrss / 1024.0,
                              boxes.shown().size())
                          .c_str());
    return r.ok ? 0 : 1;
}
