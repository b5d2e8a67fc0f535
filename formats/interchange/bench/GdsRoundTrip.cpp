// Writes and reads back a GDS-II file of a layout with millions of elements in a three-level
// hierarchy; prints the times and the peak memory of each phase.
//   vexlay_interchange_bench [leaf symbols] [elements per leaf] [file] [foreign]
// The file is read back through the layout's open dispatch, main-symbol choice included;
// with "foreign" the top structure is not named as the editor names its main symbol, so
// that the choice has to look for it.
//   vexlay_interchange_bench read FILE      reads one file and prints the time
//   vexlay_interchange_bench arrays [count] [columns] [rows]
//                                           reads a small file of many large arrays of one cell
//   vexlay_interchange_bench deep [levels] [parents] [columns rows]
//                                           reads a chain of structures, each calling the one
//                                           before (children first, or with "parents" the top
//                                           first), saves it as GDS-II and CIF and reads both
//                                           back; with columns and rows the top structure calls
//                                           the chain through one array of that many calls
//   vexlay_interchange_bench stream [structures] [elements] [runs] [file]
//                                           builds a layout of boxes and triangles, writes it
//                                           to a new file and over an existing one, and reads
//                                           it back, each phase in a process of its own; with
//                                           KLayout installed it reads and writes the same
//                                           file in the same run; prints the best of the runs;
//                                           a file named here stays for the read mode
#include "common/tests/GdsBuilder.h"
#include "interchange/Interchangeformats.h"
#include "core/Unitglyph.h"
#include "interchange/Savegdsfile.h"
#include "core/Unitlayout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The steady clock only moves forward, so setting the system time during a long run cannot distort
// a result.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ru_maxrss counts kilobytes on Linux and is a high-water mark: it does not fall when memory is
// freed, so a later phase in the same process reports at least the peak of the earlier ones.
long PeakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// `count` arrays of columns x rows calls of one small cell, in one structure.
void WriteArrays(const std::string& path, int count, int columns, int rows) {
    GdsBuilder s;
    s.Int16(GDS_HEADER, {600});
    s.Int16(GDS_BGNLIB, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.String(GDS_LIBNAME, "ARRAYS");
    // One database unit is 0.001 user units and 1e-9 m, so the square of 500 units below measures
    // 500 nm.
    s.Real(GDS_UNITS, {0.001, 1e-9});
    s.Int16(GDS_BGNSTR, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.String(GDS_STRNAME, "CELL");
    s.Empty(GDS_BOUNDARY);
    s.Int16(GDS_LAYER, {1});
    s.Int16(GDS_DATATYPE, {0});
    // A boundary repeats its first point at the end: five pairs for four corners.
    s.Int32(GDS_XY, {0, 0, 500, 0, 500, 500, 0, 500, 0, 0});
    s.Empty(GDS_ENDEL);
    s.Empty(GDS_ENDSTR);
    s.Int16(GDS_BGNSTR, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.String(GDS_STRNAME, "TOP");
    for (int k = 0; k < count; ++k) {
        s.Empty(GDS_AREF);
        s.String(GDS_SNAME, "CELL");
        // COLROW stores two-byte signed integers, so columns and rows may each be at most 32767.
        s.Int16(GDS_COLROW, {unsigned(columns), unsigned(rows)});
        // Arrays are stacked upwards without overlap: with 1000 rows, array 1 starts at y =
        // 1,000,000. The product is computed in 32 bits, so count * rows * 1000 must stay below
        // 2^31; the defaults end at 20,000,000.
        const std::int32_t x0 = 0, y0 = k * rows * 1000;
        // An AREF gives its origin, then the origin moved by all columns, then by all rows. The
        // pitch follows by division: 1000 columns over 1,000,000 units are 1000 apart.
        s.Int32(GDS_XY, {x0, y0, x0 + columns * 1000, y0, x0, y0 + rows * 1000});
        s.Empty(GDS_ENDEL);
    }
    s.Empty(GDS_ENDSTR);
    s.Empty(GDS_ENDLIB);
    s.Write(path);
}

// Structure k (1..levels) calls k - 1 moved by 10 nm; structure 1 holds one square. The top
// structure calls the last level once, or through an array of columns x rows calls.
void WriteChain(const std::string& path, int levels, bool parentsFirst, int columns, int rows) {
    GdsBuilder s;
    s.Int16(GDS_HEADER, {600});
    s.Int16(GDS_BGNLIB, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.String(GDS_LIBNAME, "CHAIN");
    s.Real(GDS_UNITS, {0.001, 1e-9});
    // The index levels + 1 stands for the top structure. With levels = 3, C1 holds the square, C2
    // calls C1, C3 calls C2 and TOP calls C3.
    const auto structure = [&](int k) {
        s.Int16(GDS_BGNSTR, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
        if (k > levels) {
            s.String(GDS_STRNAME, "TOP");
            // Zero columns, the value Deep passes when no array was asked for, selects the single
            // call.
            if (columns > 0) {
                s.Empty(GDS_AREF);
                s.String(GDS_SNAME, "C" + std::to_string(levels));
                s.Int16(GDS_COLROW, {unsigned(columns), unsigned(rows)});
                s.Int32(GDS_XY, {0, 0, columns * 1000, 0, 0, rows * 1000});
            } else {
                s.Empty(GDS_SREF);
                s.String(GDS_SNAME, "C" + std::to_string(levels));
                s.Int32(GDS_XY, {0, 0});
            }
            s.Empty(GDS_ENDEL);
        } else {
            s.String(GDS_STRNAME, "C" + std::to_string(k));
            if (k == 1) {
                s.Empty(GDS_BOUNDARY);
                s.Int16(GDS_LAYER, {1});
                s.Int16(GDS_DATATYPE, {0});
                s.Int32(GDS_XY, {0, 0, 500, 0, 500, 500, 0, 500, 0, 0});
            } else {
                s.Empty(GDS_SREF);
                s.String(GDS_SNAME, "C" + std::to_string(k - 1));
                // The moves add up along the chain: at 100000 levels the square lies 99,999 * 10 =
                // 999,990 units to the right, well within 32-bit coordinates.
                s.Int32(GDS_XY, {10, 0});
            }
            s.Empty(GDS_ENDEL);
        }
        s.Empty(GDS_ENDSTR);
    };
    // With parents first, each reference names a structure that comes later in the file, so the
    // reader meets every call before the structure it calls.
    if (parentsFirst)
        for (int k = levels + 1; k >= 1; --k) structure(k);
    else
        for (int k = 1; k <= levels + 1; ++k) structure(k);
    s.Empty(GDS_ENDLIB);
    s.Write(path);
}

// Returns 0 when both saved files read back with the record count of the first read, and 2 when a
// save fails or a count differs.
int Deep(int argc, char** argv) {
    const int levels = argc > 2 ? std::atoi(argv[2]) : 100000;
    const bool parentsFirst = argc > 3 && std::string(argv[3]) == "parents";
    // The array needs both numbers: "deep 1000 parents 50" has no rows, so both stay 0 and the top
    // structure makes a single call.
    const int columns = argc > 5 ? std::atoi(argv[4]) : 0, rows = argc > 5 ? std::atoi(argv[5]) : 0;
    const auto dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / "vexlay_chain.gds").string();
    const std::string gds = (dir / "vexlay_chain_saved.gds").string();
    const std::string cif = (dir / "vexlay_chain_saved.cif").string();
    WriteChain(path, levels, parentsFirst, columns, rows);
    RegisterInterchangeFormats();
    // Adds up the records stored in each symbol without following calls, so a symbol counts once
    // however often it is called. Following them would also need a walk as deep as the chain.
    const auto count = [](const Layout& l) {
        long n = 0;
        for (const auto& s : l.Symbols()) n += s->RecordCount();
        return n;
    };
    auto t = std::chrono::steady_clock::now();
    long expected = 0;
    {
        // This layout ends with its block, before the saved files are read, so the chain is not
        // held in memory twice.
        Layout layout(path);
        expected = count(layout);
        std::printf("deep read  %8.2f s  %d levels %s, %.1f kB: %ld records in %zu symbols  peak %ld MiB\n",
                    Seconds(t), levels, parentsFirst ? "parents first" : "children first",
                    double(std::filesystem::file_size(path)) / 1e3, expected, layout.Symbols().size(),
                    PeakMiB());
        t = std::chrono::steady_clock::now();
        // The second argument picks the format: 2 writes GDS-II, 1 below writes CIF.
        const bool savedGds = layout.SaveFile(gds, 2);
        std::printf("deep save GDS-II %5.2f s  peak %ld MiB\n", Seconds(t), PeakMiB());
        t = std::chrono::steady_clock::now();
        const bool savedCif = layout.SaveFile(cif, 1);
        std::printf("deep save CIF  %7.2f s  peak %ld MiB\n", Seconds(t), PeakMiB());
        if (!savedGds || !savedCif) return 2;
    }
    int result = 0;
    for (const std::string& back : {gds, cif}) {
        t = std::chrono::steady_clock::now();
        Layout layout(back);
        const long n = count(layout);
        std::printf("deep read back %s %5.2f s  %ld records  peak %ld MiB\n",
                    back == gds ? "GDS-II" : "CIF   ", Seconds(t), n, PeakMiB());
        // Only the number of records is compared; moved or altered geometry would go unnoticed
        // here.
        if (n != expected) result = 2;
    }
    for (const std::string& f : {path, gds, cif}) std::filesystem::remove(f);
    SetGlyphFontSource(nullptr);
    return result;
}

// The times a phase reports, and its peak memory as its process ended.
struct Phase {
    // Starts above any real time, so that the first minimum taken in Best replaces it; the peak
    // starts at 0 for the maximum.
    double seconds[2] = {1e30, 1e30};
    long peakMiB = 0;
};

// Runs `phase` in a child process, so that each phase's peak memory is its own; the child
// reports its times through shared memory. False when the child failed.
template <class F>
bool InChild(F phase, double (&seconds)[2], long& peakMiB) {
    // Mapped before the fork, so that parent and child share the same pages. A plain variable
    // written by the child would change only the child's own copy.
    auto* shared = static_cast<double*>(
        mmap(nullptr, 2 * sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) return false;
    shared[0] = shared[1] = 0;
    // Text still in the buffer would be copied into the child and printed a second time when the
    // child flushes.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        // The stream mode forks before anything is registered, so each child registers the formats
        // for itself.
        RegisterInterchangeFormats();
        const int rc = phase(shared);
        SetGlyphFontSource(nullptr);
        std::fflush(stdout);
        // _exit skips exit handlers and static destructors inherited from the parent. It does not
        // flush stdio either, hence the flush before it.
        _exit(rc);
    }
    int status = 0;
    rusage usage{};
    // The test of pid comes first because a failed fork gives -1, which wait4 would take as "any
    // child". A child ended by a signal fails WIFEXITED. wait4 returns the usage of this one
    // child, whereas RUSAGE_CHILDREN would give the largest of all children so far.
    const bool ok = pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0;
    seconds[0] = shared[0];
    seconds[1] = shared[1];
    peakMiB = usage.ru_maxrss / 1024;
    munmap(shared, 2 * sizeof(double));
    return ok;
}

// Keeps the shortest time of each slot and the largest peak. Runs of 2.1 s with 300 MiB and 1.9 s
// with 310 MiB give 1.9 s and 310 MiB, so the figures shown together may come from different runs.
void Best(Phase& best, const double (&seconds)[2], long peakMiB) {
    for (int i = 0; i < 2; ++i) best.seconds[i] = std::min(best.seconds[i], seconds[i]);
    best.peakMiB = std::max(best.peakMiB, peakMiB);
}

// Half boxes, half triangles, in `structures` structures that the main symbol calls once each.
void BuildBoxesAndTriangles(Layout& layout, int structures, int elements) {
    for (int i = 0; i < structures; ++i) {
        SymbolDescription& s = *layout.NewSymbol(1 + i, "cell" + std::to_string(i));
        for (int k = 0; k < elements; ++k) {
            // Rows of 100 elements, 2000 units apart: element 250 lies at x = 100,000, y = 4000.
            const std::int32_t x = (k % 100) * 2000, y = (k / 100) * 2000;
            if (k % 2 == 0) {
                s.AddRectangle(x, y, x + 1000, y + 500, k % 16);
            } else {
                const std::int32_t p[6] = {x, y, x + 800, y, x + 400, y + 900};
                s.AddPolygon(p, 3, k % 16);
            }
        }
        // Cells stand 25 to a row at a pitch of 250,000, wider than the 200,000 units a row of
        // elements takes. In height the pitch has room for 125 rows, or 12,500 elements. Each cell
        // adds one call record to the main symbol.
        layout.MainSymbol()->AddCall(1 + i, (i % 25) * 250000, (i / 25) * 250000);
    }
}

// Returns 1 when the writing child fails and 2 when the reading child fails, which includes a
// wrong record count. KLayout is optional, and its failure does not change the result.
int Stream(int argc, char** argv) {
    const int structures = argc > 2 ? std::atoi(argv[2]) : 500;
    const int elements = argc > 3 ? std::atoi(argv[3]) : 10000;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
    const bool named = argc > 5;
    const std::string path =
        named ? argv[5] : (std::filesystem::temp_directory_path() / "vexlay_stream.gds").string();
    const std::string klayoutCopy = path + ".klayout.gds";
    const bool klayout = std::system("command -v klayout >/dev/null 2>&1") == 0;
    // Each structure contributes its elements plus the one call in the main symbol: 500 * 10,001 =
    // 5,000,500 by default.
    const long expected = long(structures) * (elements + 1);
    Phase write, read, kRead, kWrite;
    for (int run = 0; run < runs; ++run) {
        double s[2];
        long peak = 0;
        if (!InChild(
                [&](double* out) {
                    Layout layout;
                    BuildBoxesAndTriangles(layout, structures, elements);
                    // Without this, the first save would meet the file of the previous run and
                    // both slots would time an overwrite. The clock starts after the building, but
                    // the peak memory includes it.
                    std::filesystem::remove(path);
                    auto t = std::chrono::steady_clock::now();
                    if (SaveGdsFile(layout, path).Save() != 1) return 1;
                    out[0] = Seconds(t);
                    t = std::chrono::steady_clock::now();
                    if (SaveGdsFile(layout, path).Save() != 1) return 1;
                    out[1] = Seconds(t);
                    return 0;
                },
                s, peak))
            return 1;
        Best(write, s, peak);
        std::printf("run %d  write %6.3f s (new file)  %6.3f s (over it)  %.1f MB  peak %ld MiB\n", run + 1,
                    s[0], s[1], double(std::filesystem::file_size(path)) / 1e6, peak);
        if (!InChild(
                [&](double* out) {
                    const auto t = std::chrono::steady_clock::now();
                    Layout layout(path);
                    // Reading has a single time, so it fills both slots to keep Best from taking a
                    // zero. The clock stops before the records are counted.
                    out[0] = out[1] = Seconds(t);
                    long records = 0;
                    for (const auto& sym : layout.Symbols()) records += sym->RecordCount();
                    return records == expected ? 0 : 2;
                },
                s, peak))
            return 2;
        Best(read, s, peak);
        std::printf("run %d  read  %6.3f s  peak %ld MiB\n", run + 1, s[0], peak);
        if (!klayout) continue;
        // KLAYOUT_BENCH_SCRIPT must be defined as a string literal by the build, since it is
        // joined to its neighbours at compile time. Error output goes into the same pipe and so
        // reaches the loop below.
        const std::string command = "klayout -b -rd src='" + path + "' -rd dst='" + klayoutCopy +
                                    "' -r '" KLAYOUT_BENCH_SCRIPT "' 2>&1";
        std::FILE* k = popen(command.c_str(), "r");
        if (!k) continue;
        char line[256];
        // A time that KLayout does not report stays at 1e30 and so cannot become the best.
        double kw[2] = {1e30, 1e30}, kr[2] = {1e30, 1e30};
        long kwPeak = 0, krPeak = 0;
        while (std::fgets(line, sizeof line, k)) {
            double secs;
            long mib;
            // A result of 2 means that the words matched and both numbers were read: "klayout
            // write 1.25 310" sets 1.25 s and 310 MiB. The comma keeps both assignments under the
            // one condition. Lines of another form are passed on to the output.
            if (std::sscanf(line, "klayout read %lf %ld", &secs, &mib) == 2) kr[0] = kr[1] = secs, krPeak = mib;
            else if (std::sscanf(line, "klayout write %lf %ld", &secs, &mib) == 2) kw[0] = secs, kwPeak = mib;
            else if (std::sscanf(line, "klayout over %lf %ld", &secs, &mib) == 2) kw[1] = secs, kwPeak = mib;
            else std::fputs(line, stdout);
        }
        pclose(k);
        Best(kRead, kr, krPeak);
        Best(kWrite, kw, kwPeak);
        std::printf("run %d  KLayout read %6.3f s  peak %ld MiB; write %6.3f s (new file)  %6.3f s (over it)  "
                    "peak %ld MiB\n",
                    run + 1, kr[0], krPeak, kw[0], kw[1], kwPeak);
    }
    std::printf("best of %d: %ld records in %d structures\n", runs, expected, structures + 1);
    std::printf("  read   %6.3f s  peak %ld MiB\n", read.seconds[0], read.peakMiB);
    std::printf("  write  %6.3f s (new file)  %6.3f s (over it)  peak %ld MiB (with building)\n",
                write.seconds[0], write.seconds[1], write.peakMiB);
    if (klayout) {
        // A ratio below 1 means that this program was faster: 0.50 is half of KLayout's time.
        std::printf("  KLayout read   %6.3f s  peak %ld MiB   ours / KLayout %.2f\n", kRead.seconds[0],
                    kRead.peakMiB, read.seconds[0] / kRead.seconds[0]);
        std::printf("  KLayout write  %6.3f s (new file)  %6.3f s (over it)  peak %ld MiB   ours / KLayout "
                    "%.2f (new file)\n",
                    kWrite.seconds[0], kWrite.seconds[1], kWrite.peakMiB, write.seconds[0] / kWrite.seconds[0]);
    }
    if (!named) std::filesystem::remove(path);
    // Removing a file that does not exist is no error, so this needs no test for KLayout.
    std::filesystem::remove(klayoutCopy);
    return 0;
}

}  // namespace

// The first argument selects a mode; anything else is taken as the number of leaf symbols for the
// three-level round trip. The stream mode returns before any registration because its children do
// that themselves.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "stream") return Stream(argc, argv);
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
    if (argc > 1 && std::string(argv[1]) == "deep") return Deep(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "arrays") {
        const int count = argc > 2 ? std::atoi(argv[2]) : 20;
        const int columns = argc > 3 ? std::atoi(argv[3]) : 1000;
        const int rows = argc > 4 ? std::atoi(argv[4]) : 1000;
        const std::string path = (std::filesystem::temp_directory_path() / "vexlay_arrays.gds").string();
        WriteArrays(path, count, columns, rows);
        RegisterInterchangeFormats();
        const auto t = std::chrono::steady_clock::now();
        long calls = 0;
        {
            Layout layout(path);
            for (const auto& s : layout.Symbols()) calls += s->RecordCount();
        }
        // The layout is already destroyed here, so this time includes counting and freeing it,
        // unlike that of the read mode.
        std::printf("arrays %8.2f s  %d arrays of %d x %d in %.1f kB: %ld records  peak %ld MiB\n",
                    Seconds(t), count, columns, rows, double(std::filesystem::file_size(path)) / 1e3,
                    calls, PeakMiB());
        std::filesystem::remove(path);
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
            // Leaves take ids from 1000 and groups 100 to 109, so the two ranges cannot meet.
            SymbolDescription& s = *layout.NewSymbol(1000 + i, "leaf" + std::to_string(i));
            for (int k = 0; k < perLeaf; ++k) {
                const std::int32_t x = (k % 100) * 2000, y = (k / 100) * 2000;
                // Each of the four kinds adds one element to the count that the read must find
                // again.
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
            // Leaves are dealt out in turn: group 3 calls leaves 3, 13, 23 and so on, so each leaf
            // is called exactly once. The matrix is a quarter turn with a move of 300,000 per
            // leaf; leaf 999 lands at 299,700,000, still within 32 bits.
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
    // The built layout is gone by now, but the peak printed below still covers building and
    // writing, as all three share this process.
    Layout back(path);
    long read = 0;
    for (const auto& s : back.Symbols()) read += s->RecordCount();
    std::printf("read   %8.2f s  %ld records in %zu symbols  peak %ld MiB\n", Seconds(t), read,
                back.Symbols().size(), PeakMiB());
    std::filesystem::remove(path);
    // Besides the elements, the file holds one call for each leaf and one for each group:
    // 5,000,000 + 1000 + 10 = 5,001,010 records by default.
    return read == elements + leaves + groups ? 0 : 2;
}
