// Fills one symbol with 10 million rectangles through the constructors, as a reader does
// (undo not recording; "undo" as second argument records, as an interactive edit does),
// then walks it; prints the times and the peak memory. "merge [n]" runs the Merge case
// instead (MergeRectangles.cpp), "edits [n]" the large edits (EditSelection.cpp), "commands [n]"
// the other editing commands on large shapes (EditCommands.cpp).
#include "EditCommands.h"
#include "EditSelection.h"
#include "MergeRectangles.h"
#include "core/Unitlayout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "edits")
        return RunEditBench(argc > 2 ? std::atol(argv[2]) : 1000000, argc > 3 ? argv[3] : nullptr);
    if (argc > 1 && std::string(argv[1]) == "commands")
        return RunCommandBench(argc > 2 ? std::atol(argv[2]) : 1000000, argc > 3 ? argv[3] : nullptr);
    if (argc > 1 && std::string(argv[1]) == "merge") return RunMergeBench(argc > 2 ? std::atol(argv[2]) : 1000000);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000000;
    using Clock = std::chrono::steady_clock;
    Layout layout;
    SymbolDescription& s = *layout.NewSymbol(1, "Bench");
    if (argc > 2 && std::string(argv[2]) == "undo") s.UndoList().SetRecording(true);

    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        const std::int32_t x = (i % 10000) * 1000, y = (i / 10000) * 1000;
        if (s.AddRectangle(x, y, x + 500, y + 700, i & 0xFF) == NoRecord) {
            std::printf("append failed at %d\n", i);
            return 1;
        }
    }
    const auto t1 = Clock::now();
    long long sum = 0;
    int records = 0;
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
        sum += s.RecordWords(r)[1];
        ++records;
    }
    const auto t2 = Clock::now();
    s.ComputeExtent();
    const auto t3 = Clock::now();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("records %d, words %d, undo words %d, checksum %lld\n", records, s.WordsInUse(),
                s.UndoList().WordsInUse(), sum);
    std::printf("fill %.1f ms, walk %.1f ms, extent %.1f ms, peak RSS %.1f MB\n", ms(t1 - t0),
                ms(t2 - t1), ms(t3 - t2), usage.ru_maxrss / 1024.0);
    std::printf("extent %d %d %d %d\n", s.XMin(), s.YMin(), s.XMax(), s.YMax());
    return records == count ? 0 : 1;
}
