// Writes and reads back a GDS-II file of a layout with millions of elements in a three-level
// hierarchy; prints the times and the peak memory of each phase.
//   vexlay_interchange_bench [leaf symbols] [elements per leaf] [file] [foreign]
// The file is read back through the layout's open dispatch, main-symbol choice included;
// with "foreign" the top structure is not named as the editor names its main symbol, so
// that the choice has to look for it.
//   vexlay_interchange_bench read FILE      reads one file and prints the time
#include "Interchangeformats.h"
#include "Unitglyph.h"
#include "Savegdsfile.h"
#include "Unitlayout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "read") {
        RegisterInterchangeFormats();
        const auto t = std::chrono::steady_clock::now();
        Layout layout(argv[2]);
        long records = 0;
        for (const auto& s : layout.Symbols()) records += s->RecordCount();
        std::printf("read   %8.2f s  %ld records in %zu symbols  peak %ld MiB\n", Seconds(t), records,
                    layout.Symbols().size(), PeakMiB());
        // The font cache must go before the font library does at exit.
        SetGlyphFontSource(nullptr);
        return 0;
    }
    const int leaves = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int perLeaf = argc > 2 ? std::atoi(argv[2]) : 5000;
    const std::string path =
        argc > 3 ? argv[3] : (std::filesystem::temp_directory_path() / "vexlay_bench.gds").string();
    const bool foreign = argc > 4 && std::string(argv[4]) == "foreign";
    const int groups = 10;
    RegisterInterchangeFormats();

    auto t = std::chrono::steady_clock::now();
    long elements = 0;
    {
        Layout layout;
        for (int i = 0; i < leaves; ++i) {
            SymbolDescription& s = *layout.NewSymbol(1000 + i, "leaf" + std::to_string(i));
            for (int k = 0; k < perLeaf; ++k) {
                const std::int32_t x = (k % 100) * 2000, y = (k / 100) * 2000;
                switch (k % 4) {
                case 0: s.AddRectangle(x, y, x + 1000, y + 500, k % 16); break;
                case 1: {
                    const std::int32_t p[12] = {x, y, x + 800, y, x + 900, y + 600, x + 400, y + 900, x, y + 700, x - 100, y + 300};
                    s.AddPolygon(p, 6, k % 16);
                    break;
                }
                case 2: {
                    const std::int32_t p[8] = {x, y, x + 1500, y, x + 1500, y + 1500, x + 200, y + 1800};
                    s.AddWire(p, 4, 120, k % 3, k % 16);
                    break;
                }
                default: s.AddBox(x + 500, y + 500, 900, 300, 30, k % 16); break;
                }
                ++elements;
            }
        }
        for (int g = 0; g < groups; ++g) {
            SymbolDescription& s = *layout.NewSymbol(100 + g, "group" + std::to_string(g));
            for (int i = g; i < leaves; i += groups)
                s.AddCallTransformed(1000 + i, {0, 1, -1, 0, double(i) * 300000, 0});
            layout.MainSymbol()->AddCall(100 + g, 0, g * 10000000);
        }
        std::printf("build  %8.2f s  %ld elements, %d leaf symbols  peak %ld MiB\n", Seconds(t),
                    elements, leaves, PeakMiB());

        if (foreign) layout.MainSymbol()->SetName("TOP");
        t = std::chrono::steady_clock::now();
        if (SaveGdsFile(layout, path).Save() != 1) return 1;
        std::printf("write  %8.2f s  %.1f MB  peak %ld MiB\n", Seconds(t),
                    double(std::filesystem::file_size(path)) / 1e6, PeakMiB());
    }
    t = std::chrono::steady_clock::now();
    Layout back(path);
    long read = 0;
    for (const auto& s : back.Symbols()) read += s->RecordCount();
    std::printf("read   %8.2f s  %ld records in %zu symbols  peak %ld MiB\n", Seconds(t), read,
                back.Symbols().size(), PeakMiB());
    std::filesystem::remove(path);
    return read == elements + leaves + groups ? 0 : 2;
}
