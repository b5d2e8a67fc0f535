// libFuzzer drivers (configure with clang, -DBUILD_FUZZERS=ON and, for coverage of the
// library itself, CMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"). A reader
// driver reads the input as a file of its format (the first byte picks reader options) and
// writes what it read through every writer; the writer driver builds a layout from the input
// bytes. Each written file is read back; a read-back that fails aborts.
#include "maskwriter/Emkfile.h"
#include "maskwriter/Exportgbrfile.h"
#include "maskwriter/Exportpsfile.h"
#include "maskwriter/Exporttapfile.h"
#include "maskwriter/Gerberoptions.h"
#include "maskwriter/Loadgbrfile.h"
#include "maskwriter/Loadtapfile.h"
#include "maskwriter/Mannfile.h"
#include "maskwriter/Mannoptions.h"
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"
#include "ui/RecordingMessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder is made on the first call and kept for the life of the process. The process id in its
// name keeps fuzzer processes that run side by side from overwriting each other's files.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string p = "/tmp/vexlay_maskfuzz_" + std::to_string(getpid());
        mkdir(p.c_str(), 0700);
        return p;
    }();
    return folder;
}

// Bits 0 to 3 of the selector pick the options. The first two are set before the preset is loaded
// and the scale after it, so that the preset does not undo it. Equal arguments give equal options.
MannOptionsFields MannFields(unsigned sel, bool coarse) {
    MannOptionsFields f;
    f.singleQuadrant = sel & 1;
    f.metric = sel & 2;
    LoadMannPreset(f);
    f.mirrorX = sel & 4;
    if (sel & 8) f.scale = "0.001";
    // Comes last so that it replaces the preset's resolution and flash limit.
    if (coarse) f.resolution = f.flashResolution = "1000", f.maxFlash = "1e7";
    return f;
}

// Bit 0 picks mils and bit 1 a unit of 1; a coarse unit replaces the latter.
EmkOptionsFields EmkFields(unsigned sel, bool coarse) {
    EmkOptionsFields f;
    f.mils = sel & 1;
    if (sel & 2) f.unit = "1";
    if (coarse) f.unit = "1000", f.maxFlash = "1e9", f.minFlash = "0";
    return f;
}

// Both digit counts stay within 0 to 6, which the format accepts for decimals. A selector of 100
// gives 100 % 7 = 2 integer digits, 100 / 7 % 7 = 0 decimals and, with bit 6 set, inches.
DrillOptions Drill(unsigned sel) {
    DrillOptions o;
    o.Integers = int(sel % 7);
    o.Decimals = int(sel / 7 % 7);
    o.Inches = sel & 64;
    return o;
}

// Aborting is what makes libFuzzer report the input and keep it; a reader that merely returned
// false would go unnoticed.
void Check(bool readBack, const char* format) {
    if (readBack) return;
    std::fprintf(stderr, "%s: the written file does not read back\n", format);
    std::abort();
}

// Every writer on layer `layer`, each file read back. The flash formats cut by area: a layer
// as wide as the coordinate range takes a coarse machine unit.
void WriteAll(Layout& layout, int layer, unsigned sel) {
    SymbolDescription* main = layout.SymbolById(-1);
    if (!main) return;
    main->ComputeExtent();
    const Extent e = main->GetExtent();
    // One side is made a double before the subtraction, because the difference of two ints near
    // opposite ends of the range overflows an int. 5e7 nm is 50 mm.
    const bool coarse = double(e.x1) - e.x0 > 5e7 || double(e.y1) - e.y0 > 5e7;
    const std::string out = Folder() + "/out";
    {
        GerberOptions g;
        g.Polygons = int(sel % 3);
        g.Inches = sel & 8;
        g.Decimals = int(sel / 16 % 7);
        // A writer may refuse a layout, which is no failure; only a file it claims to have written
        // must read back. All formats share one output path, so each read-back has to come before
        // the next export.
        if (ExportGbrFile(layout, out, layer, g).ExportWithoutDialog()) {
            Layout back;
            Check(LoadGbrFile(back, out).Load(), "Gerber");
        }
    }
    {
        // One options object serves the writer and the reader, so both use the same digits and
        // unit.
        DrillOptions o = Drill(sel);
        if (ExportTapFile(layout, out, layer, o).ExportWithoutDialog()) {
            Layout back;
            Check(LoadTapFile(back, out, o).LoadWithoutDialog(), "drill");
        }
    }
    {
        EmkOptionsFields f = EmkFields(sel, coarse);
        if (ExportEmkFile(layout, out, layer, f).ExportWithoutDialog()) {
            Layout back;
            Check(LoadEmkFile(back, out, f).LoadWithoutDialog(), "EMK");
        }
    }
    {
        MannOptionsFields f = MannFields(sel, coarse);
        if (ExportManFile(layout, out, layer, f).ExportWithoutDialog()) {
            Layout back;
            Check(LoadManFile(back, out, f).LoadWithoutDialog(), "Mann");
        }
    }
    // PostScript is not read back here, so this call only shows up crashes and sanitizer reports.
    ExportPsFile(layout, out, layer).Export();
}

#ifdef MASKFUZZ_write
struct Bytes {
    const std::uint8_t* p;
    std::size_t n;
    // Past the end of the input this returns 0 for ever, so a record begun with the last bytes can
    // still be completed.
    unsigned Next() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    // Favours values where arithmetic breaks: within 255 of either end of the int range, and zero.
    // The default yields multiples of 100 from -3276800 to 3264000, so that ordinary shapes turn
    // up too. Exhausted input takes case 0 and gives INT32_MAX.
    std::int32_t Coord() {
        switch (Next() % 6) {
        case 0: return INT32_MAX - std::int32_t(Next());
        case 1: return INT32_MIN + std::int32_t(Next());
        case 2: return 0;
        case 3: return std::int32_t(Next() << 24 | Next() << 16 | Next() << 8 | Next());
        default: return (std::int32_t(Next()) - 128) * std::int32_t(1 + Next()) * 100;
        }
    }
    // Never negative. The default reaches 255 × 255 × 100 = 6502500, and exhausted input gives 0.
    std::int32_t Size() {
        switch (Next() % 5) {
        case 0: return 0;
        case 1: return 1;
        case 2: return INT32_MAX - std::int32_t(Next());
        default: return std::int32_t(Next() * Next()) * 100;
        }
    }
};

void BuildLayout(Layout& layout, Bytes& in) {
    std::vector<SymbolDescription*> symbols{layout.SymbolById(-1)};
    for (int records = 0; in.n && records < 200; ++records) {
        SymbolDescription& s = *symbols[in.Next() % symbols.size()];
        // Three quarters of the byte values choose layer 1, the one that gets written; layer 2
        // shapes are there for the writers to leave out.
        const int layer = in.Next() % 4 ? 1 : 2;
        switch (in.Next() % 9) {
        case 0: s.AddRectangle(in.Coord(), in.Coord(), in.Coord(), in.Coord(), layer); break;
        case 1: s.AddBox(in.Coord(), in.Coord(), in.Size(), in.Size(), (double(in.Next()) - 128) * 7.3, layer); break;
        case 2: {
            const int n = 1 + int(in.Next() % 12);
            // One and two points are allowed on purpose of the range, giving polygons without any
            // area.
            std::vector<std::int32_t> p;
            for (int i = 0; i < 2 * n; ++i) p.push_back(in.Coord());
            s.AddPolygon(p.data(), n, layer);
            break;
        }
        case 3: {
            const int n = 1 + int(in.Next() % 6);
            std::vector<std::int32_t> p;
            for (int i = 0; i < 2 * n; ++i) p.push_back(in.Coord());
            // The mask keeps the width below 2^24. A size of INT32_MAX - 5 becomes 16777210.
            s.AddWire(p.data(), n, in.Size() & 0xFFFFFF, int(in.Next() % 3), layer);
            break;
        }
        case 4: s.AddCircle(in.Coord(), in.Coord(), in.Size(), layer); break;
        case 5: s.AddRing(in.Coord(), in.Coord(), in.Size(), in.Size(), layer); break;
        case 6:
            s.AddArcWire(in.Coord(), in.Coord(), in.Coord(), in.Coord(), in.Coord(), in.Coord(), in.Size() & 0xFFFFFF,
                         layer);
            break;
        case 7:
            // At most six symbols exist, the main one included, and each new id equals its index
            // in the list. When no symbol is returned the list stays as it is, and the same id is
            // tried again next time.
            if (symbols.size() < 6) {
                const int id = int(symbols.size());
                if (SymbolDescription* t = layout.NewSymbol(id, "S" + std::to_string(id))) symbols.push_back(t);
            }
            break;
        default: {
            const std::size_t to = in.Next() % symbols.size();
            // The main symbol is never called and no symbol calls itself. Until case 7 has added a
            // symbol, the index is 0 and this record does nothing.
            if (to == 0 || symbols[to] == &s) break;
            const double angle = in.Next() * 0.37, scale = in.Next() % 4 ? 1 : (in.Next() + 1) * 0.05;
            TransformMatrix m{scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle),
                              scale * std::cos(angle), double(in.Coord()), double(in.Coord())};
            // Negating the first two coefficients turns the determinant from scale² to -scale², so
            // these calls are mirrored as well as turned.
            if (in.Next() % 3 == 0) m.a = -m.a, m.b = -m.b;
            s.AddCallTransformed(symbols[to]->Id(), m);
            break;
        }
        }
    }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Collects the messages that readers and writers raise, which malformed input does often,
    // instead of showing them.
    RecordingMessageBoxes boxes;
    const unsigned sel = data[0];
    Layout layout;
#ifdef MASKFUZZ_write
    Bytes in{data + 1, size - 1};
    BuildLayout(layout, in);
    WriteAll(layout, 1, sel);
#else
    const std::string path = Folder() + "/in";
    {
        // The block closes the stream, and so flushes it, before the reader opens the same path.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
#if defined(MASKFUZZ_gerber)
    const bool ok = LoadGbrFile(layout, path).Load();
#elif defined(MASKFUZZ_drill)
    DrillOptions o = Drill(sel);
    const bool ok = LoadTapFile(layout, path, o).LoadWithoutDialog();
#elif defined(MASKFUZZ_emk)
    // Not coarse, because the extent is known only once the file has been read; WriteAll decides
    // that anew for its own options.
    EmkOptionsFields f = EmkFields(sel, false);
    const bool ok = LoadEmkFile(layout, path, f).LoadWithoutDialog();
#else
    MannOptionsFields f = MannFields(sel, false);
    const bool ok = LoadManFile(layout, path, f).LoadWithoutDialog();
#endif
    // A read layout of many records (a step and repeat calls up to 100 000 copies) is only read.
    const SymbolDescription* main = layout.SymbolById(-1);
    if (ok && main && main->RecordCount() <= 3000) WriteAll(layout, 0, sel);
#endif
    return 0;
}
