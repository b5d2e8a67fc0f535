// Broken and hostile input, in a short run that repeats itself exactly: every reader on cut and
// mutated copies of small files of its format, and random layouts (numbers at the ends of the
// range, shapes of no size, calls with matrices) through every writer, each written file read
// back. The sanitizer build turns an overflow or a stray access on any path into a failure.
#include "maskwriter/Emkfile.h"
#include "maskwriter/Exportgbrfile.h"
#include "maskwriter/Exportpsfile.h"
#include "maskwriter/Exporttapfile.h"
#include "maskwriter/Gerberoptions.h"
#include "maskwriter/Loadgbrfile.h"
#include "maskwriter/Loadtapfile.h"
#include "maskwriter/Mannfile.h"
#include "maskwriter/Mannoptions.h"
#include "MaskTestSupport.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>

namespace {

using Reader = std::function<bool(Layout&, const std::string&)>;

struct Format {
    const char* name;
    std::vector<std::string> seeds;
    Reader read;
};

std::vector<Format> Formats() {
    return {
        {"Gerber",
         {"%FSLAX33Y33*%\n%MOMM*%\n%ADD10C,0.5*%\n%ADD11R,1.0X0.4*%\n%ADD12C,1.0X0.5*%\n%ADD13O,2.0X1.0*%\n"
          "%ADD14P,2.0X4*%\nD10*\nX1000Y2000D03*\nD11*\nX0Y0D03*\nD12*\nX5000Y0D03*\nD13*X0Y5000D03*\nD14*\n"
          "X-3000Y0D03*\nM02*\n",
          "%FSLAX24Y24*%%MOIN*%\n%ADD10C,0.01*%\n%ADD11R,0.02X0.01*%\nG01*\nD10*\nX0Y0D02*\nX1000Y0D01*\n"
          "D11*\nX2000Y1000D01*\nG36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nG37*\nM02*\n",
          "%FSTAX24Y24*%%MOMM*%%ADD10C,0.001*%D10*G75*X123Y0D02*G03X123Y0I-100J0D01*G74*G02X200Y100I50J50D01*"
          "%SRX2Y3I2.5J1.25*%X0Y0D03*%SR*%%ADD11O,1X2X0.5*%D11*X5Y5D03*X10Y20D01*%ADD12R,1X2X0.3X0.2*%D12*"
          "X0Y0D03*X5Y7D01*%ADD13P,2X7X30X0.5*%D13*X1Y1D03*M02*"},
         [](Layout& l, const std::string& p) { return LoadGbrFile(l, p).Load(); }},
        {"drill",
         {"%\nT1C0.035\nX1000Y2000\nT2\nX-500Y30\n;comment\nT3C1.2\nX0Y0\nM30\n",
          "%\nT01\nX01Y02\nX1.5Y2.5\nC0.5\nX000123Y-000456\nM30\n"},
         [](Layout& l, const std::string& p) {
             DrillOptions o;
             return LoadTapFile(l, p, o).LoadWithoutDialog();
         }},
        {"EMK",
         {"<X100Y200W50V30SU450SX-100S\"comment\"Y0W10V10U0S....Z.", "<X1\r\n00Y2!00W5V3S.......Z."},
         [](Layout& l, const std::string& p) {
             EmkOptionsFields f;
             return LoadEmkFile(l, p, f).LoadWithoutDialog();
         }},
        {"Mann",
         {"\".Mann format\n\".Metric\nX1000Y2000W100H50A0;\nX1500;\nA450;\nW12H17;\n$\n",
          "\"T360M\n\".Mann 3600\nX1.5Y-2.25W0.1H0.05A45;\nX-3;\n$\n", "\"T360E\nX0.1Y0.2W0.01H0.02A12.5;\n$\n"},
         [](Layout& l, const std::string& p) {
             MannOptionsFields f;
             return LoadManFile(l, p, f).LoadWithoutDialog();
         }},
    };
}

// A copy with a few bytes changed, put in, taken out or repeated; digits and the format's own
// letters come up more often than other bytes.
std::string Mutate(const std::string& seed, std::mt19937& rng) {
    static const std::string symbols = "0123456789-+.,XYIJDGMNTCSUVWHA%*;$\"\n<Z999999999999999";
    std::string s = seed;
    const int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const std::size_t at = rng() % s.size();
        const char c = rng() % 4 ? symbols[rng() % symbols.size()] : char(rng() % 256);
        switch (rng() % 5) {
        case 0: s[at] = c; break;
        case 1: s.insert(at, 1, c); break;
        case 2: s.erase(at, 1 + rng() % 8); break;
        case 3: s.insert(at, std::string(1 + rng() % 40, c)); break;
        default: s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 30)); break;
        }
    }
    return s;
}

TEST(HostileFiles, EveryReaderTakesCutAndMutatedFiles) {
    ScratchFolder dir;
    const std::string path = dir.File("in");
    std::mt19937 rng(20261229);
    for (const Format& f : Formats()) {
        std::vector<std::string> inputs;
        for (const std::string& seed : f.seeds) {
            for (std::size_t n = 0; n < seed.size(); n += 3) inputs.push_back(seed.substr(0, n));
            for (int k = 0; k < 150; ++k) inputs.push_back(Mutate(seed, rng));
        }
        for (const std::string& text : inputs) {
            RecordingMessageBoxes boxes;
            WriteText(path, text);
            Layout layout;
            EXPECT_TRUE(f.read(layout, path)) << f.name << ": " << text;
            // One box per kind of trouble, the repeated ones at most nine times.
            EXPECT_LE(boxes.shown().size(), 12u) << f.name << ": " << text;
        }
    }
}

// A layout of a few shapes with numbers drawn from the ends of the range and from ordinary
// sizes, some in a called symbol placed with a rotated, mirrored or scaled matrix.
void RandomLayout(Layout& layout, std::mt19937& rng) {
    auto coord = [&]() -> std::int32_t {
        switch (rng() % 6) {
        case 0: return INT32_MAX - std::int32_t(rng() % 256);
        case 1: return INT32_MIN + std::int32_t(rng() % 256);
        case 2: return 0;
        default: return std::int32_t(rng() % 2000001) - 1000000;
        }
    };
    auto size = [&]() -> std::int32_t {
        switch (rng() % 5) {
        case 0: return 0;
        case 1: return 1;
        case 2: return INT32_MAX - std::int32_t(rng() % 256);
        default: return std::int32_t(rng() % 500000);
        }
    };
    SymbolDescription& main = *layout.MainSymbol();
    SymbolDescription& cell = *layout.NewSymbol(1, "cell");
    for (int k = 0; k < 6; ++k) {
        SymbolDescription& s = rng() % 3 ? main : cell;
        switch (rng() % 6) {
        case 0: s.AddRectangle(coord(), coord(), coord(), coord(), 1); break;
        case 1: s.AddBox(coord(), coord(), size(), size(), double(rng() % 7200) / 10 - 360, 1); break;
        case 2: {
            std::vector<std::int32_t> p;
            const int n = 1 + int(rng() % 8);
            for (int i = 0; i < 2 * n; ++i) p.push_back(coord());
            s.AddPolygon(p.data(), n, 1);
            break;
        }
        case 3: {
            const std::int32_t p[6] = {coord(), coord(), coord(), coord(), coord(), coord()};
            s.AddWire(p, 1 + int(rng() % 3), size() & 0xFFFFFF, int(rng() % 3), 1);
            break;
        }
        case 4: s.AddCircle(coord(), coord(), size(), 1); break;
        default: s.AddRing(coord(), coord(), size(), size(), 1); break;
        }
    }
    const double angle = double(rng() % 628) / 100, scale = rng() % 2 ? 1 : 0.5;
    TransformMatrix m{scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle),
                      scale * std::cos(angle), double(coord()), double(coord())};
    if (rng() % 2) m.a = -m.a, m.b = -m.b;
    main.AddCallTransformed(1, m);
    main.ComputeExtent();
}

TEST(HostileFiles, RandomLayoutsThroughEveryWriterReadBack) {
    ScratchFolder dir;
    const std::string path = dir.File("out");
    std::mt19937 rng(1229);
    for (int k = 0; k < 20; ++k) {
        RecordingMessageBoxes boxes;
        Layout layout;
        RandomLayout(layout, rng);
        // The flash formats in a coarse unit, so that a layer the size of the whole range
        // stays a small file.
        {
            GerberOptions o;
            o.Polygons = k % 3;
            o.Inches = k % 2;
            if (ExportGbrFile(layout, path, 1, o).ExportWithoutDialog()) {
                Layout back;
                EXPECT_TRUE(LoadGbrFile(back, path).Load()) << k;
            }
        }
        {
            DrillOptions o;
            o.Integers = 6;
            if (ExportTapFile(layout, path, 1, o).ExportWithoutDialog()) {
                Layout back;
                EXPECT_TRUE(LoadTapFile(back, path, o).LoadWithoutDialog()) << k;
            }
        }
        {
            EmkOptionsFields f;
            f.unit = "1000";
            f.minFlash = "0";
            f.maxFlash = "1e9";
            if (ExportEmkFile(layout, path, 1, f).ExportWithoutDialog()) {
                Layout back;
                EXPECT_TRUE(LoadEmkFile(back, path, f).LoadWithoutDialog()) << k;
            }
        }
        {
            MannOptionsFields f;
            f.singleQuadrant = k % 2;
            LoadMannPreset(f);
            f.resolution = f.flashResolution = "1000";
            f.maxFlash = "1e7";
            if (ExportManFile(layout, path, 1, f).ExportWithoutDialog()) {
                Layout back;
                EXPECT_TRUE(LoadManFile(back, path, f).LoadWithoutDialog()) << k;
            }
        }
        ExportPsFile(layout, path, 1).Export();
    }
}

}  // namespace
