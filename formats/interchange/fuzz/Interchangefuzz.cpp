// Fuzz drivers of the editor's GDS-II and CIF readers with mutators that know the formats
// (record by record, statement by statement). A file that reads is saved as GDS-II and as
// CIF and read back: a written file that does not read back, reports an error, or reads as
// another layout aborts. Built with -DBUILD_FUZZERS=ON: under clang as libFuzzer drivers
// (vexlay_interchange_fuzz_gds, _cif), else, and also, as plain loops (_loop_gds, _loop_cif,
// see common/tests/FuzzLoop.h). FUZZ_VERBOSE=1 prints what each input did.
#include "common/tests/RecordMutation.h"
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"
#include "core/testsupport/LayoutCompare.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "interchange/Interchangeformats.h"
#include "interchange/Savegdsfile.h"
#include "ui/RecordingMessageBoxes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#ifdef INTERCHANGEFUZZ_CIF
#define INPUT_ENDING "cif"
#else
#define INPUT_ENDING "gds"
#endif

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string p = "/tmp/vexlay_interchangefuzz_" + std::to_string(getpid());
        mkdir(p.c_str(), 0700);
        return p;
    }();
    return folder;
}

bool Verbose() {
    static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
    return verbose;
}

void PrintBoxes(const RecordingMessageBoxes& boxes) {
    for (const auto& b : boxes.shown()) std::fprintf(stderr, "  [%s] %.300s\n", b.caption.c_str(), b.text.c_str());
}

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& details) {
    std::fprintf(stderr, "FAULT: %s\n", what);
    for (std::size_t i = 0; i < details.size() && i < 20; ++i) std::fprintf(stderr, "  %s\n", details[i].c_str());
    std::abort();
}

long Records(const Layout& layout) {
    long n = 0;
    for (const auto& s : layout.Symbols()) n += s->RecordCount();
    return n;
}

// Kinds the GDS-II writer turns into polygons of their outline.
bool HasRoundShapes(const Layout& layout) {
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            const int kind = HeaderKind(s->Header(r));
            if (kind == DPCIRCLE || kind == DPRING || kind == DPARCWIRE) return true;
        }
    return false;
}

// A four-point outline read from GDS-II that is a rectangle within a unit becomes a rotated box
// of whole-unit centre and sides: each of its edges may move by up to a unit.
double RotatedBoxSlack(const Layout& layout) {
    double slack = 0;
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            const std::int32_t* w = s->RecordWords(r);
            const int kind = HeaderKind(w[0]);
            if (kind == DPBOX) slack += 2 * (std::fabs(double(w[3])) + std::fabs(double(w[4])));
            if (kind == DPPOLY) {
                const int n = (HeaderLength(w[0]) - 5) / 2;
                if (n != 4 && n != 5) continue;
                for (int i = 0; i < n; ++i) {
                    const int j = (i + 1) % n;
                    slack += std::hypot(double(w[5 + 2 * j]) - w[5 + 2 * i], double(w[6 + 2 * j]) - w[6 + 2 * i]);
                }
            }
        }
    return 2 * slack;
}

// Both formats keep a call's magnification and angle to some 9 digits or better (a CIF
// direction is two 32-bit numbers): the
// tolerance of the matrices grows with the largest of them.
double MatrixSlack(const Layout& layout) {
    double largest = 1;
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            const std::int32_t* w = s->RecordWords(r);
            if (HeaderKind(w[0]) != DPSYMBOL) continue;
            const TransformMatrix m = ReadMatrix(w + CallMatrixWord);
            largest = std::max({largest, std::fabs(m.a), std::fabs(m.b), std::fabs(m.c), std::fabs(m.d)});
        }
    return 1e-9 * largest;
}

// The writer names structures as GDS-II allows (cut to 32 characters, blanks as "~", made
// unique); read back, a "~" is a blank again. The layout takes those names for the comparison.
void Rename(Layout& layout, const std::unordered_map<std::int32_t, std::string>& names) {
    // Through names of their own first, so that no rename meets a name still in use.
    for (const auto& s : layout.Symbols()) s->SetName(CFormat("\x01%d", s->Id()));
    for (const auto& s : layout.Symbols()) s->SetName(names.at(s->Id()));
}

void TakeGdsNames(Layout& layout) {
    auto names = GdsStructureNames(layout);
    for (auto& [id, name] : names) std::replace(name.begin(), name.end(), '~', ' ');
    Rename(layout, names);
}

// The CIF writer keeps a name as one word without ';'; false when two names then meet.
bool TakeCifNames(Layout& layout) {
    std::unordered_map<std::int32_t, std::string> names;
    std::unordered_set<std::string> used;
    for (const auto& s : layout.Symbols()) {
        std::string name = s->Name();
        for (char& c : name) {
            if (c == '~' || std::isspace(static_cast<unsigned char>(c))) c = ' ';
            else if (c == ';' || c == '\0') c = '_';
        }
        if (!used.insert(name).second) return false;
        names[s->Id()] = name;
    }
    Rename(layout, names);
    return true;
}

bool Shown(const RecordingMessageBoxes& boxes, const char* part) {
    for (const auto& b : boxes.shown())
        if (b.text.find(part) != std::string::npos) return true;
    return false;
}

// Saves `layout` in `format` and reads it back into `back`; false when the writer refused.
bool SaveAndRead(Layout& layout, int format, Layout& back, RecordingMessageBoxes& boxes, bool& reduced) {
    const std::string path = Folder() + (format == FormatGds ? "/out.gds" : "/out.cif");
    boxes.Clear();
    if (!layout.SaveFile(path, format)) {
        if (Verbose()) {
            std::fprintf(stderr, "save as %s refused\n", format == FormatGds ? "GDS-II" : "CIF");
            PrintBoxes(boxes);
        }
        return false;
    }
    // The GDS-II writer cuts stretched calls and polygons beyond 8191 points, and says so.
    reduced = Shown(boxes, "stretched in one") || Shown(boxes, "have been truncated");
    boxes.Clear();
    if (!back.LoadFile(path)) {
        PrintBoxes(boxes);
        Fail(format == FormatGds ? "the written GDS-II file does not read" : "the written CIF file does not read", {});
    }
    for (const auto& b : boxes.shown())
        if (b.caption == "Error" || (format == FormatGds && b.caption == "Warning")) {
            PrintBoxes(boxes);
            Fail(format == FormatGds ? "reading the written GDS-II file complains" : "reading the written CIF file complains",
                 {b.text});
        }
    return true;
}

// Points of all records: the comparison's boolean engine takes long on thousands of crossing
// edges, which mutated files often hold.
long Points(const Layout& layout) {
    long n = 0;
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) n += HeaderLength(s->Header(r)) / 2;
    return n;
}

void Compare(const Layout& expected, const Layout& actual, const LayoutCompareOptions& options, const char* what) {
    if (Points(expected) > 1000) return;
    const std::vector<std::string> d = LayoutDifferences(expected, actual, options);
    if (!d.empty()) Fail(what, d);
}

// A call of an id that no symbol has draws nothing and is not written to GDS-II: the symbol
// is made, empty, so that both formats write the call.
void DefineCalledSymbols(Layout& layout) {
    std::vector<std::int32_t> missing;
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            const std::int32_t* w = s->RecordWords(r);
            if (HeaderKind(w[0]) == DPSYMBOL && !layout.SymbolById(w[CallIdWord])) missing.push_back(w[CallIdWord]);
        }
    for (std::int32_t id : missing)
        if (!layout.SymbolById(id)) layout.NewSymbol(id, CFormat("undefined %d", id));
}

// The CIF writer puts the main symbol under an id of its own, and a call of it from another
// symbol then calls the file's top level, which reads back as one more level of the same shapes.
bool MainIsCalled(const Layout& layout) {
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            const std::int32_t* w = s->RecordWords(r);
            if (HeaderKind(w[0]) == DPSYMBOL && w[CallIdWord] == layout.MainSymbol()->Id()) return true;
        }
    return false;
}

// A CIF call keeps its scaled translation unrounded; both writers write it rounded.
void RoundTranslations(Layout& layout) {
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            std::int32_t* w = s->RecordWords(r);
            if (HeaderKind(w[0]) != DPSYMBOL) continue;
            TransformMatrix m = ReadMatrix(w + CallMatrixWord);
            m.tx = RoundHalfAway(m.tx);
            m.ty = RoundHalfAway(m.ty);
            WriteMatrix(w + CallMatrixWord, m);
        }
}

// A text comment of CIF cannot hold parentheses (they become brackets) or zero bytes.
bool TextsCifHolds(const Layout& layout) {
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            const std::int32_t* w = s->RecordWords(r);
            if (HeaderKind(w[0]) != DPTEXT) continue;
            std::string storage;
            if (TextCharacters(w, storage).find_first_of(std::string("()\0", 3)) != std::string_view::npos) return false;
            // A matrix comment gives words as they stand: a matrix that is not a number
            // compares unequal to itself.
            const TransformMatrix m = ReadMatrix(w + TextMatrixWord);
            for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
                if (!std::isfinite(v)) return false;
        }
    return true;
}

// A main symbol that holds one plain call, or nothing, and nothing else that GDS-II writes (texts, groups
// and measurements write no element) is replaced by the symbol it calls when read back.
bool MainIsOneCall(const Layout& layout) {
    const SymbolDescription& main = *layout.MainSymbol();
    int calls = 0, others = 0;
    for (RecordIndex r = main.FirstRecord(); r != NoRecord; r = main.NextRecord(r)) {
        const std::int32_t* w = main.RecordWords(r);
        const int kind = HeaderKind(w[0]);
        if (kind == DPSYMBOL && ReadMatrix(w + CallMatrixWord).IsIdentity()) ++calls;
        else if (kind != DPTEXT && kind != DPGROUP && kind != DPMEAS) ++others;
    }
    // With nothing written the main symbol is replaced by a symbol that no other calls.
    return calls <= 1 && others == 0 && layout.Symbols().size() > 1;
}

// Both writers give a call as scales, an angle and a place: a matrix that flattens the called
// symbol to a line or a point (a scale of 0) has no such form.
bool CallsDecompose(const Layout& layout) {
    for (const auto& s : layout.Symbols())
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            const std::int32_t* w = s->RecordWords(r);
            if (HeaderKind(w[0]) != DPSYMBOL) continue;
            const TransformMatrix m = ReadMatrix(w + CallMatrixWord);
            const double det = m.a * m.d - m.b * m.c;
            if (!std::isfinite(det) || std::fabs(det) < 1e-9 * (m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d)) return false;
        }
    return true;
}

// The GDS-II reader fills the main symbol from the structure named "MainSymbol": another
// symbol of that name takes the main symbol's place when read back.
bool MainNameElsewhere(const Layout& layout) {
    const SymbolDescription* named = layout.SymbolByName(MainSymbolName);
    return named && named != layout.MainSymbol();
}

void RoundTrips(Layout& layout, RecordingMessageBoxes& boxes) {
    DefineCalledSymbols(layout);
    if (MainIsOneCall(layout) || !CallsDecompose(layout)) return;
    RoundTranslations(layout);
    // GDS-II keeps a text as its glyphs; angles and magnifications as its own reals.
    const auto gds = [](const Layout& expected) {
        return LayoutCompareOptions{.ignoreKinds = true, .areaTolerance = RotatedBoxSlack(expected),
                                    .matrixTolerance = MatrixSlack(expected), .texts = false};
    };
    const LayoutCompareOptions cif{.ignoreKinds = true, .matrixTolerance = MatrixSlack(layout)};
    TakeGdsNames(layout);
    {
        Layout back;
        bool reduced = false;
        if (SaveAndRead(layout, FormatGds, back, boxes, reduced)) {
            if (MainNameElsewhere(layout)) {
                // compared by the CIF round trip only
            } else if (!reduced && !HasRoundShapes(layout)) {
                Compare(layout, back, gds(layout), "the layout read back from GDS-II differs");
            } else {
                // What the writer reduced must then stay as it is.
                Layout again;
                if (SaveAndRead(back, FormatGds, again, boxes, reduced))
                    Compare(back, again, gds(back), "the layout read back twice from GDS-II differs");
            }
        }
    }
    {
        Layout back;
        bool reduced = false;
        if (TakeCifNames(layout) && SaveAndRead(layout, FormatCif, back, boxes, reduced) && !MainIsCalled(layout) &&
            TextsCifHolds(layout))
            Compare(layout, back, cif, "the layout read back from CIF differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterInterchangeFormats();
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    record_mutation::Rng rng(seed);
#ifdef INTERCHANGEFUZZ_CIF
    record_mutation::CifMutator m(rng);
    const std::string out = m.Mutate(std::string(reinterpret_cast<const char*>(data), size));
#else
    record_mutation::GdsMutator m(rng);
    const record_mutation::Bytes out = m.Mutate(record_mutation::Bytes(data, data + size));
#endif
    const std::size_t n = std::min(out.size(), maxSize);
    if (n > 0) std::memcpy(data, out.data(), n);
    return n;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterInterchangeFormats(), true);
    (void)registered;
    const std::string path = Folder() + "/in." INPUT_ENDING;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    RecordingMessageBoxes boxes;
    Layout layout;
    const bool ok = layout.LoadFile(path);
    if (Verbose()) {
        std::fprintf(stderr, "read %s: %s, %zu symbols, %ld records\n", INPUT_ENDING, ok ? "ok" : "refused",
                     layout.Symbols().size(), Records(layout));
        PrintBoxes(boxes);
    }
    // Large arrays are read to see that they are cut; comparing them would take the run's time.
    if (!ok || Records(layout) > 20000) return 0;
    RoundTrips(layout, boxes);
    return 0;
}

#ifdef INTERCHANGEFUZZ_LOOP
#include "common/tests/FuzzLoop.h"
int main(int argc, char** argv) {
    RegisterInterchangeFormats();
    return RunFuzzLoop(argc, argv, INPUT_ENDING);
}
#endif
