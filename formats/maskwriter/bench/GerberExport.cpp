// Exports one layer of N shapes (rectangles, rotated boxes, slanted polygons, a third each)
// to Gerber with both fill options that use apertures and regions, to EMK and to Mann in both
// dialects, and prints the
// time and the peak memory for N and N / 10 so that the growth can be read off.
//   vexlay_maskwriter_bench [N]
#include "maskwriter/Emkfile.h"
#include "maskwriter/Exportgbrfile.h"
#include "maskwriter/Mannfile.h"
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace {

// Linux reports ru_maxrss in KiB, so dividing by 1024 gives MiB. The figure is the highest
// resident size of the whole process so far and never falls, so each printed peak includes the
// runs before it.
long PeakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Lays the shapes out row by row, 1000 to a row on a 20000 nm pitch, all on layer 1. Shape 1234,
// for instance, starts at x = 234 × 20000 = 4680000 and y = 20000, and 1234 % 3 = 1 makes it a
// rotated box.
void Fill(Layout& layout, int n) {
    SymbolDescription& m = *layout.MainSymbol();
    m.ReserveWords(std::size_t(n) * 8);
    for (int i = 0; i < n; ++i) {
        const int x = (i % 1000) * 20000, y = (i / 1000) * 20000;
        switch (i % 3) {
        case 0: m.AddRectangle(x, y, x + 12000, y + 7000, 1); break;
        case 1: m.AddBox(x + 8000, y + 8000, 12000, 5000, 30.0, 1); break;
        default: {
            // None of the four edges is parallel to an axis, so these polygons reach the
            // exporters' handling of slanted edges. The closing point is not passed.
            const std::int32_t p[] = {x, y, x + 15000, y + 2000, x + 12000, y + 14000, x + 1000, y + 11000};
            m.AddPolygon(p, 4, 1);
            break;
        }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::string path = (std::filesystem::temp_directory_path() / "vexlay_gerber_bench.gbr").string();
    const std::string emkPath = (std::filesystem::temp_directory_path() / "vexlay_emk_bench.emk").string();
    const std::string mannPath = (std::filesystem::temp_directory_path() / "vexlay_mann_bench.man").string();
    // The small count runs first because the peak never falls; after the full count it would show
    // only the larger run's memory.
    for (int count : {n / 10, n}) {
        Layout layout;
        Fill(layout, count);
        for (int fill : {0, 2}) {
            // Millimetres with six decimals make the file unit 1 nm, the same as the layout's.
            GerberOptions o;
            o.Integers = 3;
            o.Decimals = 6;
            o.Inches = false;
            o.Polygons = fill;
            // The clock covers only the export; the layout was filled before it started, and the
            // file size is read after it stops.
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = ExportGbrFile(layout, path, 1, o).ExportWithoutDialog();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%d shapes, fill %d: %s in %.2f s, %.1f MiB file, peak %ld MiB\n", count, fill,
                        ok ? "written" : "FAILED", s, std::filesystem::file_size(path) / 1048576.0, PeakMiB());
        }
        EmkOptionsFields emk;   // 0.1 µm units, flashes 2.54 to 1524 µm
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = ExportEmkFile(layout, emkPath, 1, emk).ExportWithoutDialog();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%d shapes, EMK: %s in %.2f s, %.1f MiB file, peak %ld MiB\n", count, ok ? "written" : "FAILED", s,
                    std::filesystem::file_size(emkPath) / 1048576.0, PeakMiB());
        for (bool single : {true, false}) {
            // Single quadrant: 1 µm; four quadrant: its metric preset, 0.1 µm.
            MannOptionsFields mann;
            mann.singleQuadrant = single;
            // The quadrant choice must be set before this call and the single quadrant's own
            // values after it, since the preset fills in the fields they replace.
            LoadMannPreset(mann);
            if (single) mann.resolution = mann.minFlash = mann.flashResolution = "1";
            const auto m0 = std::chrono::steady_clock::now();
            const bool written = ExportManFile(layout, mannPath, 1, mann).ExportWithoutDialog();
            const double ms = std::chrono::duration<double>(std::chrono::steady_clock::now() - m0).count();
            std::printf("%d shapes, Mann %s quadrant: %s in %.2f s, %.1f MiB file, peak %ld MiB\n", count,
                        single ? "single" : "four", written ? "written" : "FAILED", ms,
                        std::filesystem::file_size(mannPath) / 1048576.0, PeakMiB());
        }
    }
    std::filesystem::remove(path);
    std::filesystem::remove(emkPath);
    std::filesystem::remove(mannPath);
    return 0;
}
