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
#include "Interchangeformats.h"
#include "Unitglyph.h"
#include "Savegdsfile.h"
#include "Unitlayout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A stream record of 16-bit or 32-bit integers, a name, or no data.
struct Stream {
    std::vector<unsigned char> bytes;
    void Head(std::size_t body, int type, int dataType) {
        const std::size_t n = body + 4;
        bytes.insert(bytes.end(), {(unsigned char)(n >> 8), (unsigned char)n, (unsigned char)type,
                                   (unsigned char)dataType});
    }
    void I16(int type, std::initializer_list<unsigned> v) {
        Head(2 * v.size(), type, 2);
        for (unsigned x : v) bytes.insert(bytes.end(), {(unsigned char)(x >> 8), (unsigned char)x});
    }
    void I32(int type, std::initializer_list<std::int32_t> v) {
        Head(4 * v.size(), type, 3);
        for (std::int32_t x : v)
            for (int s = 24; s >= 0; s -= 8) bytes.push_back((unsigned char)(std::uint32_t(x) >> s));
    }
    void Str(int type, std::string s) {
        if (s.size() % 2) s.push_back('\0');
        Head(s.size(), type, 6);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void None(int type) { Head(0, type, 0); }
};

// `count` arrays of columns x rows calls of one small cell, in one structure.
void WriteArrays(const std::string& path, int count, int columns, int rows) {
    Stream s;
    s.I16(0, {600});
    s.I16(1, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.Str(2, "ARRAYS");
    // UNITS 0.001 and 1e-9 as 8-byte reals
    s.Head(16, 3, 5);
    s.bytes.insert(s.bytes.end(), {0x3E, 0x41, 0x89, 0x37, 0x4B, 0xC6, 0xA7, 0xF0,
                                   0x39, 0x44, 0xB8, 0x2F, 0xA0, 0x9B, 0x5A, 0x54});
    s.I16(5, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.Str(6, "CELL");
    s.None(8);
    s.I16(13, {1});
    s.I16(14, {0});
    s.I32(16, {0, 0, 500, 0, 500, 500, 0, 500, 0, 0});
    s.None(17);
    s.None(7);
    s.I16(5, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.Str(6, "TOP");
    for (int k = 0; k < count; ++k) {
        s.None(11);
        s.Str(18, "CELL");
        s.I16(19, {unsigned(columns), unsigned(rows)});
        const std::int32_t x0 = 0, y0 = k * rows * 1000;
        s.I32(16, {x0, y0, x0 + columns * 1000, y0, x0, y0 + rows * 1000});
        s.None(17);
    }
    s.None(7);
    s.None(4);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s.bytes.data()),
                                                std::streamsize(s.bytes.size()));
}

// Structure k (1..levels) calls k - 1 moved by 10 nm; structure 1 holds one square. The top
// structure calls the last level once, or through an array of columns x rows calls.
void WriteChain(const std::string& path, int levels, bool parentsFirst, int columns, int rows) {
    Stream s;
    s.I16(0, {600});
    s.I16(1, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.Str(2, "CHAIN");
    s.Head(16, 3, 5);
    s.bytes.insert(s.bytes.end(), {0x3E, 0x41, 0x89, 0x37, 0x4B, 0xC6, 0xA7, 0xF0,
                                   0x39, 0x44, 0xB8, 0x2F, 0xA0, 0x9B, 0x5A, 0x54});
    const auto structure = [&](int k) {
        s.I16(5, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
        if (k > levels) {
            s.Str(6, "TOP");
            if (columns > 0) {
                s.None(11);
                s.Str(18, "C" + std::to_string(levels));
                s.I16(19, {unsigned(columns), unsigned(rows)});
                s.I32(16, {0, 0, columns * 1000, 0, 0, rows * 1000});
            } else {
                s.None(10);
                s.Str(18, "C" + std::to_string(levels));
                s.I32(16, {0, 0});
            }
            s.None(17);
        } else {
            s.Str(6, "C" + std::to_string(k));
            if (k == 1) {
                s.None(8);
                s.I16(13, {1});
                s.I16(14, {0});
                s.I32(16, {0, 0, 500, 0, 500, 500, 0, 500, 0, 0});
            } else {
                s.None(10);
                s.Str(18, "C" + std::to_string(k - 1));
                s.I32(16, {10, 0});
            }
            s.None(17);
        }
        s.None(7);
    };
    if (parentsFirst)
        for (int k = levels + 1; k >= 1; --k) structure(k);
    else
        for (int k = 1; k <= levels + 1; ++k) structure(k);
    s.None(4);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s.bytes.data()),
                                                std::streamsize(s.bytes.size()));
}

int Deep(int argc, char** argv) {
    const int levels = argc > 2 ? std::atoi(argv[2]) : 100000;
    const bool parentsFirst = argc > 3 && std::string(argv[3]) == "parents";
    const int columns = argc > 5 ? std::atoi(argv[4]) : 0, rows = argc > 5 ? std::atoi(argv[5]) : 0;
    const auto dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / "vexlay_chain.gds").string();
    const std::string gds = (dir / "vexlay_chain_saved.gds").string();
    const std::string cif = (dir / "vexlay_chain_saved.cif").string();
    WriteChain(path, levels, parentsFirst, columns, rows);
    RegisterInterchangeFormats();
    const auto count = [](const Layout& l) {
        long n = 0;
        for (const auto& s : l.Symbols()) n += s->RecordCount();
        return n;
    };
    auto t = std::chrono::steady_clock::now();
    long expected = 0;
    {
        Layout layout(path);
        expected = count(layout);
        std::printf("deep read  %8.2f s  %d levels %s, %.1f kB: %ld records in %zu symbols  peak %ld MiB\n",
                    Seconds(t), levels, parentsFirst ? "parents first" : "children first",
                    double(std::filesystem::file_size(path)) / 1e3, expected, layout.Symbols().size(),
                    PeakMiB());
        t = std::chrono::steady_clock::now();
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
        if (n != expected) result = 2;
    }
    for (const std::string& f : {path, gds, cif}) std::filesystem::remove(f);
    SetGlyphFontSource(nullptr);
    return result;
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
