// Feeds mutated, truncated and spliced versions of small correct files to the readers, each
// on a fresh store with every dialog answered OK, for a bounded time. The input being read is
// kept in a file first, so that a crash or a hang leaves it behind to be looked at.
//   planimet_formats_fuzz SECONDS [SEED] [cif|dxf|gds|vex|emk|gbr|tap ...]
// It also times one reader on one large generated file (CPU seconds and peak memory):
//   planimet_formats_fuzz --large cif-boxes|dxf-lwpolyline|dxf-polyline|cif-chain|dxf-chain|gds-chain N
// and reads one file again, by its ending, to look at what the loop left behind:
//   planimet_formats_fuzz --read FILE [LAYERS]
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "common/GdsRecords.h"
#include "common/tests/GdsBuilder.h"
#include "formats/LayoutFileReaders.h"
#include "formats/ReaderSupport.h"
#include "store/AreaCalculation.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedDxfFileDialog.h"
#include "ui/ScriptedReaderFileDialogs.h"

namespace {

// One reader with the material to test it. The name serves three purposes: it selects the format
// on the command line, forms the ending of the input file, and is matched against the ending of a
// file given to --read. Seeds are whole files to start from; tokens are fragments that Mutate
// inserts so that edits reach past the first syntax check.
struct Format {
    std::string name;
    int (*load)(VEXLayout&, const std::string&);
    std::vector<std::string> seeds;
    std::vector<std::string> tokens;
};

// Each pair becomes two lines, the group code and then its value: {8, "a"} gives "8", newline,
// "a", newline.
std::string DxfPairs(const std::vector<std::pair<int, std::string>>& pairs) {
    std::string s;
    for (const auto& [code, value] : pairs) s += std::to_string(code) + "\n" + value + "\n";
    return s;
}

// Builds a small library that reaches many branches of the reader: a boundary, a path with a width
// and a box in "CELL", then a single reference and an array of it in "TOP", and one more reference
// from "Vex Group4". "CELL" comes first, so each reference names a structure already defined.
std::string GdsSeed() {
    GdsBuilder g;
    g.Library().BeginStructure("CELL");
    g.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {1}).Int16(GDS_DATATYPE, {0})
        .Int32(GDS_XY, {0, 0, 100, 0, 100, 100, 0, 0}).Empty(GDS_ENDEL);
    g.Empty(GDS_PATH).Int16(GDS_LAYER, {3}).Int16(GDS_PATHTYPE, {1}).Int32(GDS_WIDTH, {50})
        .Int32(GDS_XY, {0, 0, 1000, 0}).Empty(GDS_ENDEL);
    g.Empty(GDS_BOX).Int16(GDS_LAYER, {2}).Int16(GDS_BOXTYPE, {0})
        .Int32(GDS_XY, {0, 0, 0, 10, 20, 10, 20, 0, 0, 0}).Empty(GDS_ENDEL);
    g.Empty(GDS_ENDSTR).BeginStructure("TOP");
    // Mirroring, doubling and a quarter turn are combined in one reference, so a mutation of any
    // of these records changes the transformation rather than the shape.
    g.Empty(GDS_SREF).String(GDS_SNAME, "CELL").Int16(GDS_STRANS, {0x8000}).Real(GDS_MAG, {2.0})
        .Real(GDS_ANGLE, {90.0}).Int32(GDS_XY, {500, 700}).Empty(GDS_ENDEL);
    // The second and third points span the whole array, not one step: 300 over 3 columns and 200
    // over 2 rows both give a pitch of 100.
    g.Empty(GDS_AREF).String(GDS_SNAME, "CELL").Int16(GDS_COLROW, {3, 2})
        .Int32(GDS_XY, {0, 0, 300, 0, 0, 200}).Empty(GDS_ENDEL);
    g.Empty(GDS_ENDSTR).BeginStructure("Vex Group4");
    g.Empty(GDS_SREF).String(GDS_SNAME, "CELL").Int32(GDS_XY, {1, 1}).Empty(GDS_ENDEL);
    g.Empty(GDS_ENDSTR).Empty(GDS_ENDLIB);
    return std::string(g.bytes.begin(), g.bytes.end());
}

// Packs a four-byte head and then the coordinates, low byte first. The count is in points, so six
// values give 3 and the record is 4 + 24 = 28 bytes long. The kind sits in the low three bits
// under 0xF8, so it must be 0 to 7: kind 2 is written as 0xFA.
std::string VexRecord(int kind, int layer, const std::vector<std::int32_t>& values) {
    const std::size_t n = values.size() / 2;
    std::string r;
    r.push_back(char(n & 0xFF));
    r.push_back(char(n >> 8));
    r.push_back(char(kind | 0xF8));
    r.push_back(char(layer));
    for (std::int32_t v : values)
        for (int k = 0; k < 4; ++k) r.push_back(char(std::uint32_t(v) >> (8 * k) & 0xFF));
    return r;
}

// A 24-byte file head followed by one three-point record of each kind, on layers 1 to 8: 24 + 8 *
// 28 = 248 bytes. Mutations thus start from every value the three kind bits can hold.
std::string VexSeed() {
    std::string h = "SQ";
    h.push_back(char(2));
    h.push_back(char(1));
    h.append(20, '\0');
    for (int kind = 0; kind < 8; ++kind) h += VexRecord(kind, 1 + kind, {0, 0, 100, 100, 50, 0});
    return h;
}

std::vector<Format> Formats() {
    // "B2" inserts "B1" as an array and the entities insert "B2", so nested blocks are expanded as
    // well. The polylines carry bulges, and one has a start and an end width. The TRACE gives only
    // three corners, which takes the reader through the case of a missing fourth point.
    const std::string dxfBody = DxfPairs({{999, "x"}, {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B1"},
                                          {8, "0"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {8, "a"}, {10, "0"},
                                          {20, "0"}, {11, "5"}, {21, "5"}, {0, "ENDBLK"}, {0, "BLOCK"},
                                          {2, "B2"}, {0, "INSERT"}, {2, "B1"}, {10, "1"}, {20, "1"}, {41, "2"},
                                          {50, "30"}, {70, "3"}, {71, "2"}, {44, "10"}, {45, "10"},
                                          {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                                          {0, "POLYLINE"}, {8, "p"}, {70, "1"}, {40, "1"}, {41, "2"},
                                          {0, "VERTEX"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {0, "VERTEX"},
                                          {10, "10"}, {20, "0"}, {0, "VERTEX"}, {10, "10"}, {20, "10"},
                                          {0, "SEQEND"}, {0, "LWPOLYLINE"}, {8, "lw"}, {90, "3"}, {70, "1"},
                                          {43, "0.5"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "4"}, {20, "0"},
                                          {10, "4"}, {20, "3"}, {0, "CIRCLE"}, {8, "c"}, {10, "1"}, {20, "2"},
                                          {40, "0.5"}, {0, "ARC"}, {8, "c"}, {10, "1"}, {20, "2"}, {40, "3"},
                                          {50, "10"}, {51, "350"}, {0, "SOLID"}, {8, "s"}, {10, "0"},
                                          {20, "0"}, {11, "2"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "2"},
                                          {23, "1"}, {0, "TRACE"}, {8, "s"}, {10, "0"}, {20, "0"}, {11, "2"},
                                          {21, "0"}, {12, "0"}, {22, "1"}, {0, "INSERT"}, {2, "B2"},
                                          {10, "5"}, {20, "5"}, {0, "ENDSEC"}, {0, "EOF"}});
    // The text formats mix keywords with numbers at or beyond the usual limits, such as 2147483647
    // and 1e308. The binary tokens pass an explicit length, because a std::string made from a
    // plain literal would end at its first zero byte.
    return {
        {"cif",
         LoadCifFile,
         {"(CIF written by Vexlay 2.70);\nL M1;\n(Vexlay: 3 Metal~one/0x12345678);\nB 100 40 0 0;\n"
          "B 100 40 0 0 0 1;\nP 0 0 10 0 10 10;\nW 100 0 0 10 0;\nW 100 10 0 10 10;\nR 100 0 0;\nR 60 0 0;\n"
          "(VexRing 20 7 8 40);\nW 20 47 8 7 48;\nDS 3 1 10;\n9 cell~one;\nL M2;\nB 10 10 -10 5;\n"
          "P 15 25 -25 35 45 5;\nW 31 0 0 10 0;\nR 30 15 15;\nC 4;\nDF;\nDS 4 2 1;\n9 Group4;\nL M1;\n"
          "B 1 1 0 0;\nDF;\nDS 5;\n9 VexlayMainSymbol;\nC 3 T 100 200;\nC 3 R 0 1 MX T 5 5;\n"
          "C 4;\n(group);\nC 3 S 2 0.5;\nDF;\nC 5;\n(VexlayMainSymbol);\nE\n"},
         {";", "(", ")", "DS ", "DF;", "C ", " T ", " MX", " R ", " S ", "L ", "B ", "P ", "W ", "R ", "9 ", "E",
          "2147483647", "-2147483648", "99999999999999999999", "0", "-1", "(VexRing ", "(Vexlay: ", "(group)",
          "VexlayMainSymbol", "Group"}},
        {"dxf",
         LoadDxfFile,
         {dxfBody},
         {"\n", "0\nSECTION\n", "0\nENDSEC\n", "0\nBLOCK\n", "0\nENDBLK\n", "0\nINSERT\n", "0\nVERTEX\n",
          "0\nSEQEND\n", "0\nPOLYLINE\n", "0\nLWPOLYLINE\n", "2\nB1\n", "2\nB2\n", "1e308", "-1e308", "nan", "inf",
          "1e12", "70\n", "71\n", "90\n", "90\n1000000000\n", "42\n", "10\n", "20\n", "40\n", "50\n", "8\n",
          "99999999999", "-5", "0\nEOF\n"}},
        {"gds", LoadGdsFile, {GdsSeed()}, {std::string("\0\0", 2), std::string("\xff\xff", 2), std::string("\x7f\xff\xff\xff", 4), std::string("\x80\0\0\0", 4)}},
        {"vex", LoadVexFile, {VexSeed()}, {std::string("\xff\xff", 2), std::string("\x7f\xff\xff\xff", 4), std::string("\0\0\0\0", 4)}},
        {"emk", LoadEmkFile, {"<X100Y200W50V30S.Z", "X100Y200W50V30SU900SW10V10U3600SX-250S\"t\"X2SZ"},
         {"X", "Y", "W", "V", "U", "S", "Z", "\"", "99999999999999", "-", "<", "."}},
        {"gbr",
         LoadGbrFile,
         {"%FSLAX24Y24*%%MOMM*%%ADD10C,1*%%ADD11R,1X2*%%ADD12O,1X2*%%ADD13P,2X5X10*%D10*X0Y0D02*X1000Y0D01*"
          "G36*X0Y0D02*X100Y0D01*X100Y100D01*G37*D11*X5Y5D03*G75*G03X10Y10I5J0D01*G91*X5D01*LPC*M02*"},
         {"*", "%", "D01*", "D02*", "D03*", "G36*", "G37*", "G75*", "G74*", "G02", "G03", "I", "J", "X", "Y",
          "%ADD", "99999999999", "C,", "R,", "P,", "%FSLAX66Y66*%", "%MOIN*%", "G91*", "G90*"}},
        {"tap",
         LoadTapFile,
         {";header\n%\nT12C1.200F200S100\nX001000Y002000\nT1C0.8\nX1Y1\nX-5\nY7\nM30\n"},
         {"\n", "T", "C", "X", "Y", "M30", "%", "99999999999", "-", ".", "M48\n", "INCH\n", "METRIC\n"}},
    };
}

// Copies one seed and applies one to six edits, each at a new random position in the text as the
// previous edits left it. The result may be empty, and later edits have to cope with that. All
// randomness comes from the caller's generator, so its state alone decides the outcome.
std::string Mutate(std::mt19937_64& rng, const std::vector<std::string>& seeds, const std::vector<std::string>& tokens) {
    std::string s = seeds[rng() % seeds.size()];
    const int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size, which lets insertions append. The cases that touch an
        // existing byte therefore test at < s.size() first.
        const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 8) {
        case 0: s.resize(at); break;   // truncated
        case 1: if (at < s.size()) s[at] = char(rng()); break;
        case 2: if (at < s.size()) s[at] = char(s[at] ^ (1 << (rng() % 8))); break;
        case 3: if (!tokens.empty()) s.insert(at, tokens[rng() % tokens.size()]); break;
        // Removes 1 to 16 bytes; erase stops at the end of the string by itself when fewer are
        // left.
        case 4: if (at < s.size()) s.erase(at, 1 + rng() % 16); break;
        case 5: {   // a slice repeated
            if (s.empty()) break;
            // from is below the size, so at least one byte remains and the modulus is never zero.
            // With 100 bytes and from = 90 the slice has 1 to 10 bytes; it never exceeds 64, so
            // eight repeats add at most 512.
            const std::size_t from = rng() % s.size(), n = 1 + rng() % std::min<std::size_t>(64, s.size() - from);
            const std::string slice = s.substr(from, n);
            const int times = 1 + int(rng() % 8);
            for (int k = 0; k < times; ++k) s.insert(at, slice);
            break;
        }
        case 6: {   // a digit run
            std::string digits;
            // Up to 24 digits, more than the 20 a 64-bit integer can need, so number parsing is
            // also tested for overflow.
            const int n = 1 + int(rng() % 24);
            for (int k = 0; k < n; ++k) digits.push_back(char('0' + rng() % 10));
            s.insert(at, digits);
            break;
        }
        default: {   // spliced with another seed
            // Inserts the tail of a seed from a random point on. The seed may be the one already
            // being edited; for formats with a single seed it always is.
            const std::string& other = seeds[rng() % seeds.size()];
            if (!other.empty()) s.insert(at, other.substr(rng() % other.size()));
        }
        }
    }
    return s;
}

// Path of the input being read. It is global because a signal handler receives nothing but the
// signal number. main sets it before arming the alarm and leaves it alone until the alarm is
// cancelled, so the handler does not see a half-changed string.
std::string g_current;
// Uses only write and _exit, which POSIX permits in a signal handler, where stdio could deadlock
// on a lock held by the interrupted code. _exit also ends the process before main can remove the
// folder, so the input that hung is kept. Exit code 3 marks a hang.
void OnAlarm(int) {
    const char msg[] = "HANG: the input is in ";
    (void)!write(2, msg, sizeof msg - 1);
    (void)!write(2, g_current.c_str(), g_current.size());
    (void)!write(2, "\n", 1);
    _exit(3);
}

// n counts boxes, polyline vertices or nesting levels, depending on the kind. The chains keep the
// file small while the expanded layout grows exponentially, which shows whether a reader limits
// its expansion. An unknown kind gives an empty text.
std::string LargeInput(const std::string& kind, long n) {
    std::string s;
    if (kind == "cif-boxes") {
        s = "L M1;\n";
        // Boxes 10 wide stand 20 apart in rows of 100000, so they never touch: k = 250001 is
        // centred at x = 1000020, y = 40.
        for (long k = 0; k < n; ++k) s += "B 10 10 " + std::to_string(k % 100000 * 20) + " " + std::to_string(k / 100000 * 20) + ";\n";
        s += "E\n";
    } else if (kind == "cif-chain") {
        // Each level places the next twice: the flat layout is far too large to expand.
        for (long k = 1; k < n; ++k)
            s += "DS " + std::to_string(k) + ";9 s" + std::to_string(k) + ";C " + std::to_string(k + 1) + ";C " +
                 std::to_string(k + 1) + " T 10 0;DF;\n";
        // Symbol n holds the only box, and the single call of symbol 1 starts the chain. With n =
        // 30 the box is placed 2^29 = 536870912 times from only 30 definitions.
        s += "DS " + std::to_string(n) + ";9 leaf;L A;B 10 10 0 0;DF;\nC 1 T 5 5;\nE";
    } else if (kind == "dxf-lwpolyline" || kind == "dxf-polyline") {
        const bool lw = kind == "dxf-lwpolyline";
        s = DxfPairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, lw ? "LWPOLYLINE" : "POLYLINE"}, {8, "a"}, {70, "1"}});
        for (long k = 0; k < n; ++k) {
            // In a POLYLINE each point is an entity of its own and SEQEND closes the list, while
            // an LWPOLYLINE carries its points as plain 10/20 pairs. Both kinds get the same
            // zigzag, so their times can be compared.
            if (!lw) s += "0\nVERTEX\n";
            s += "10\n" + std::to_string(k) + "\n20\n" + std::to_string(k % 2) + "\n";
        }
        if (!lw) s += "0\nSEQEND\n";
        s += DxfPairs({{0, "ENDSEC"}, {0, "EOF"}});
    } else if (kind == "gds-chain") {
        // Each level places the next as an array of 1000 by 1000.
        GdsBuilder g;
        g.Library();
        for (long k = 1; k < n; ++k) {
            g.BeginStructure("S" + std::to_string(k));
            // A span of 1000 over 1000 columns is a pitch of 1, so the 10 by 10 squares overlap
            // heavily. Each level multiplies the count by a million: n = 3 already stands for
            // 10^12 squares.
            g.Empty(GDS_AREF).String(GDS_SNAME, "S" + std::to_string(k + 1)).Int16(GDS_COLROW, {1000, 1000})
                .Int32(GDS_XY, {0, 0, 1000, 0, 0, 1000}).Empty(GDS_ENDEL).Empty(GDS_ENDSTR);
        }
        g.BeginStructure("S" + std::to_string(n)).Boundary(1, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}).Empty(GDS_ENDSTR);
        g.Empty(GDS_ENDLIB);
        s.assign(g.bytes.begin(), g.bytes.end());
    } else if (kind == "dxf-chain") {
        s = DxfPairs({{0, "SECTION"}, {2, "BLOCKS"}});
        // Every block inserts the next one twice, the second time shifted by 10, so n = 3 gives 4
        // lines and each further level doubles that.
        for (long k = 1; k < n; ++k)
            s += DxfPairs({{0, "BLOCK"}, {2, "B" + std::to_string(k)}, {0, "INSERT"}, {2, "B" + std::to_string(k + 1)},
                           {0, "INSERT"}, {2, "B" + std::to_string(k + 1)}, {10, "10"}, {0, "ENDBLK"}});
        s += DxfPairs({{0, "BLOCK"}, {2, "B" + std::to_string(n)}, {0, "LINE"}, {8, "a"}, {11, "1"}, {0, "ENDBLK"},
                       {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {2, "B1"}, {0, "ENDSEC"},
                       {0, "EOF"}});
    }
    return s;
}

int Large(const std::string& kind, long n) {
    // The first three letters of the kind become the file ending, and the process id keeps runs
    // side by side from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("planimet-large-" + std::to_string(getpid()) + "." + kind.substr(0, 3)))
            .string();
    // The temporary stream closes at the end of this statement, so the size query and the reader
    // find the complete file.
    std::ofstream(path, std::ios::binary) << LargeInput(kind, n);
    const auto bytes = std::filesystem::file_size(path);
    RecordingMessageBoxes boxes;
    ScriptedDxfFileDialog dxf;
    dxf.Ok({1, "10.00"});
    TLayers layers;
    VEXLayout layout;
    layout.SetLayers(&layers);
    layout.LockLayout();
    const std::clock_t start = std::clock();
    // Whatever does not start with "cif" or "gds" goes to the DXF reader, unknown kinds included.
    const int r = kind.starts_with("cif")   ? LoadCifFile(layout, path)
                  : kind.starts_with("gds") ? LoadGdsFile(layout, path)
                                            : LoadDxfFile(layout, path);
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    // The peak is that of the whole process, so it also includes the memory used to generate the
    // input text.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s n=%ld file=%.1f MB result=%d cpu=%.3f s peak=%.1f MB messages=%zu\n", kind.c_str(), n,
                double(bytes) / 1e6, r, cpu, double(usage.ru_maxrss) / 1024, boxes.shown().size());
    for (const auto& m : boxes.shown()) std::printf("  %s\n", m.text.substr(0, 120).c_str());
    layout.UnlockLayout();
    std::filesystem::remove(path);
    return 0;
}

}  // namespace

// Chooses between reading one file, the large-input timing and the random loop by the number of
// arguments and the first word. Anything that does not match the first two forms is taken as the
// loop's seconds, seed and format names.
int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--read") {
        const std::string path = argv[2];
        RecordingMessageBoxes boxes;
        ScriptedDxfFileDialog dxf;
        dxf.Ok({1, "10.00"});
        ScriptedReaderFileDialogs dialogs;
        dialogs.TapOk();
        dialogs.VexOk();
        TLayers layers;
        VEXLayout layout;
        layout.SetLayers(&layers);
        layout.LockLayout();
        // Without a dot rfind gives npos, and adding 1 wraps to 0, so the whole path is compared.
        // It then matches no format and the result stays -1.
        const std::string ending = path.substr(path.rfind('.') + 1);
        int r = -1;
        for (const Format& f : Formats())
            if (f.name == ending) r = f.load(layout, path);
        layout.UpdateExtent();
        const Box32 e = layout.Extent();
        std::printf("result %d, extent %d %d %d %d\n", r, e.x0, e.y0, e.x1, e.y1);
        for (const auto& m : boxes.shown()) std::printf("  %s\n", m.text.c_str());
        if (argc == 4) {   // and the area of the layers named, over the whole extent
            // The region is set while the store is still locked, and the lock is released before
            // CmCalculate runs. The layer list is passed on as typed.
            layout.CalcBounds() = e;
            layout.UnlockLayout();
            CalculateData data;
            SelectionSummary summary;
            const std::clock_t start = std::clock();
            const CalculationResult c = CmCalculate(layout, data, argv[3], AreaSettings{}, summary,
                                                    [](const std::string&, const std::string&) {});
            std::printf("area ok %d total %.6g cpu %.3f s\n", int(c.ok), c.totalArea,
                        double(std::clock() - start) / CLOCKS_PER_SEC);
            return 0;
        }
        layout.UnlockLayout();
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--large") return Large(argv[2], std::atol(argv[3]));
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    std::vector<Format> formats = Formats();
    // Formats run in the order named, and one named twice is read twice per pass. Names that match
    // no format are skipped.
    if (argc > 3) {
        std::vector<Format> chosen;
        for (int k = 3; k < argc; ++k)
            for (const Format& f : formats)
                if (f.name == argv[k]) chosen.push_back(f);
        formats = chosen;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("planimet-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::signal(SIGALRM, OnAlarm);
    // The same seed and format list give the same inputs in the same order; the time limit only
    // decides how far the run gets.
    std::mt19937_64 rng(seed);
    RecordingMessageBoxes boxes;
    const std::clock_t start = std::clock();
    long runs = 0;
    // Counts CPU time, not elapsed time. The limit is tested once per pass, so each pass still
    // covers all chosen formats.
    while (double(std::clock() - start) / CLOCKS_PER_SEC < seconds) {
        for (const Format& f : formats) {
            const std::string input = Mutate(rng, f.seeds, f.tokens);
            g_current = (dir / ("current." + f.name)).string();
            std::ofstream(g_current, std::ios::binary) << input;
            ScriptedDxfFileDialog dxf;
            dxf.Ok({1, "10.00"});
            ScriptedReaderFileDialogs dialogs;
            dialogs.TapOk();
            dialogs.VexOk();
            // Table, store and dialogs are new for each input, so a failure depends on the kept
            // file and not on what earlier inputs left in them.
            TLayers layers;
            VEXLayout layout;
            layout.SetLayers(&layers);
            layout.LockLayout();
            // Allows 20 seconds of elapsed time for one read. The alarm is cancelled straight
            // afterwards so that it cannot fire during the next mutation, when g_current no longer
            // names a pending input.
            alarm(20);
            f.load(layout, g_current);
            alarm(0);
            layout.UnlockLayout();
            // The recorder lives through the whole run, so it is emptied each time to keep memory
            // from growing with the messages.
            boxes.Clear();
            ++runs;
        }
    }
    std::printf("%ld inputs read\n", runs);
    // Reached only when the loop ends normally; a crash or a hang skips it and leaves the folder
    // with the last input.
    std::filesystem::remove_all(dir);
    return 0;
}
