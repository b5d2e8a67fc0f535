// Reading a large GDS-II hierarchy and computing one layer's area, as the layout window and
// the Calculate button do it.
//   planimet_formats_bench write FILE [CELLS [ELEMENTS]]   a stream of CELLS x ELEMENTS boundaries
//   planimet_formats_bench read FILE [LAYER]               read it and compute LAYER's area
// The stream: CELLS structures of ELEMENTS rectangles each (every tenth on layer 3, the rest
// on layers 1 and 2), a middle structure calling each of them, and "Vexlay Main" calling the
// middle one twice.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/GdsNumbers.h"
#include "common/GdsRecords.h"
#include "formats/LayoutFileReaders.h"
#include "store/AreaCalculation.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "ui/RecordingMessageBoxes.h"

namespace {

// Writes GDS-II records straight to a file. The typed methods turn their values into big-endian
// bytes and pass them to Record, which puts the header in front. Nothing checks the order of
// records, so the caller must open and close structures and elements in pairs.
class Stream {
public:
    explicit Stream(const std::string& path) : out_(path, std::ios::binary) {}
    void Record(std::uint8_t type, std::uint8_t dataType, const std::vector<std::uint8_t>& data) {
        // The length field counts its own four header bytes and has 16 bits, so data may be at
        // most 65531 bytes. A closed rectangle has 40 bytes of coordinates and gets length 44.
        const std::size_t n = data.size() + 4;
        const std::uint8_t head[4] = {std::uint8_t(n >> 8), std::uint8_t(n), type, dataType};
        out_.write(reinterpret_cast<const char*>(head), 4);
        out_.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    void Int16(std::uint8_t type, std::initializer_list<int> v) {
        std::vector<std::uint8_t> d;
        for (int x : v) d.insert(d.end(), {std::uint8_t(x >> 8), std::uint8_t(x)});
        Record(type, GDS_INT16, d);
    }
    void Int32(std::uint8_t type, const std::vector<std::int32_t>& v) {
        std::vector<std::uint8_t> d;
        for (std::int32_t x : v) {
            const auto u = std::uint32_t(x);
            d.insert(d.end(), {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8), std::uint8_t(u)});
        }
        Record(type, GDS_INT32, d);
    }
    void String(std::uint8_t type, std::string s) {
        // GDS-II records have an even length: "cell0" is padded to 6 bytes, which makes a record
        // of 10.
        if (s.size() % 2) s.push_back('\0');
        Record(type, GDS_ASCII, std::vector<std::uint8_t>(s.begin(), s.end()));
    }
    void Reals(std::uint8_t type, std::initializer_list<double> v) {
        std::vector<std::uint8_t> d;
        for (double x : v) {
            std::uint8_t b[8];
            EncodeGdsReal(x, b);
            d.insert(d.end(), b, b + 8);
        }
        Record(type, GDS_REAL8, d);
    }
    void Empty(std::uint8_t type) { Record(type, GDS_NODATA, {}); }
    void BeginStructure(const std::string& name) {
        Int16(GDS_BGNSTR, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
        String(GDS_STRNAME, name);
    }
    void Sref(const std::string& name, std::int32_t x, std::int32_t y) {
        Empty(GDS_SREF);
        String(GDS_SNAME, name);
        Int32(GDS_XY, {x, y});
        Empty(GDS_ENDEL);
    }

private:
    std::ofstream out_;
};

void Write(const std::string& path, int cells, int elements) {
    Stream s(path);
    s.Int16(GDS_HEADER, {600});
    s.Int16(GDS_BGNLIB, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    s.String(GDS_LIBNAME, "BENCH");
    // One database unit is 1e-9 m, so 2000 in the coordinates below is the 2 µm pitch.
    s.Reals(GDS_UNITS, {0.001, 1e-9});
    const int side = 1000;   // elements per row of a cell, 2 µm apart
    for (int c = 0; c < cells; ++c) {
        s.BeginStructure("cell" + std::to_string(c));
        for (int e = 0; e < elements; ++e) {
            // Elements fill rows of 1000: e = 2345 lands in column 345 of row 2, at x = 690000, y
            // = 4000.
            const std::int32_t x = (e % side) * 2000, y = (e / side) * 2000;
            s.Empty(GDS_BOUNDARY);
            // Elements 10, 11 and 12 go to layers 3, 2 and 1. Of every ten, one is on layer 3,
            // five on layer 2 and four on layer 1.
            s.Int16(GDS_LAYER, {e % 10 == 0 ? 3 : 1 + e % 2});
            s.Int16(GDS_DATATYPE, {0});
            // The ring repeats its first point to close. The height grows by one unit per cell, so
            // no two cells are alike. With the default 100 cells of 50000 elements, the layer 3
            // rectangles of both "middle" calls cover 2324250 µm², a figure to check the computed
            // area against.
            s.Int32(GDS_XY, {x, y, x + 1500, y, x + 1500, y + 1500 + c, x, y + 1500 + c, x, y});
            s.Empty(GDS_ENDEL);
        }
        s.Empty(GDS_ENDSTR);
    }
    s.BeginStructure("middle");
    // The extra row keeps stacked cells apart: 50000 elements fill 50 rows, and the cells are
    // placed 51 rows, or 102000 units, apart.
    const std::int32_t cellHeight = (elements / side + 1) * 2000;
    for (int c = 0; c < cells; ++c) s.Sref("cell" + std::to_string(c), 0, c * cellHeight);
    s.Empty(GDS_ENDSTR);
    s.BeginStructure("Vexlay Main");
    s.Sref("middle", 0, 0);
    // A cell is at most 1999500 units wide, so the shift of 2005000 keeps the second copy clear of
    // the first and no area is counted in both.
    s.Sref("middle", side * 2000 + 5000, 0);
    s.Empty(GDS_ENDSTR);
    s.Empty(GDS_ENDLIB);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes. It is the highest value since the process started, so
    // the figure printed after the calculation also includes the peak of the read.
    return u.ru_maxrss / 1024;
}

int Read(const std::string& path, int layer) {
    RecordingMessageBoxes boxes;
    // Declared before the layout, which is given its address, so that the table is destroyed after
    // the layout.
    TLayers layers;
    VEXLayout layout;
    layout.SetLayers(&layers);
    const auto t0 = std::chrono::steady_clock::now();
    layout.LockLayout();
    const int r = LoadGdsFile(layout, path);
    std::size_t top = 0;
    for (ElementRecord* e = layout.FirstElement(); e; e = layout.NextElement(e)) ++top;
    // Makes the whole drawing the region to calculate. It has to follow the load, since the extent
    // comes from the elements read.
    layout.CalcBounds() = layout.Extent();
    layout.UnlockLayout();
    const double read = Seconds(t0);
    std::printf("read: result %d, %.2f s, %zu top-level records, symbol list %zu words, peak %ld MB\n", r, read,
                top, layout.SymbolWords().size(), PeakMegabytes());
    for (const auto& b : boxes.shown()) std::printf("message: %s\n", b.text.c_str());
    CalculateData data;
    SelectionSummary summary;
    const auto t1 = std::chrono::steady_clock::now();
    const CalculationResult c = CmCalculate(layout, data, std::to_string(layer), AreaSettings{}, summary,
                                            [](const std::string&, const std::string&) {});
    std::printf("area of layer %d: ok %d, %.6f um2, %.2f s, peak %ld MB\n", layer, int(c.ok), c.totalArea,
                Seconds(t1), PeakMegabytes());
    // The exit code is 0 only if the reader returned 1 and the calculation succeeded, so a script
    // can tell a failed run without parsing the output.
    return r == 1 && c.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "write") == 0) {
        const int cells = argc > 3 ? std::atoi(argv[3]) : 100;
        const int elements = argc > 4 ? std::atoi(argv[4]) : 50000;
        const auto t0 = std::chrono::steady_clock::now();
        Write(argv[2], cells, elements);
        std::printf("wrote %d x %d boundaries in %.2f s\n", cells, elements, Seconds(t0));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2], argc > 3 ? std::atoi(argv[3]) : 3);
    std::fputs("usage: planimet_formats_bench write FILE [CELLS [ELEMENTS]] | read FILE [LAYER]\n", stderr);
    return 2;
}
