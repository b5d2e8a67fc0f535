// Fuzz drivers of the area calculator's GDS-II and CIF readers with mutators that know the
// formats (record by record, statement by statement): each input is read into a fresh store.
// Built with -DBUILD_FUZZERS=ON: under clang as libFuzzer drivers (planimet_formats_fuzz_gds,
// _cif), and with any compiler as plain loops (_loop_gds, _loop_cif, see
// common/tests/FuzzLoop.h). FUZZ_VERBOSE=1 prints what each input did.
#include "common/tests/RecordMutation.h"
#include "formats/LayoutFileReaders.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "ui/RecordingMessageBoxes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#ifdef PLANIMETFUZZ_CIF
#define INPUT_ENDING "cif"
#else
#define INPUT_ENDING "gds"
#endif

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string p = "/tmp/planimet_gdsciffuzz_" + std::to_string(getpid());
        mkdir(p.c_str(), 0700);
        return p;
    }();
    return folder;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    record_mutation::Rng rng(seed);
#ifdef PLANIMETFUZZ_CIF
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
    const std::string path = Folder() + "/in." INPUT_ENDING;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    RecordingMessageBoxes boxes;
    TLayers layers;
    VEXLayout layout;
    layout.SetLayers(&layers);
    layout.LockLayout();
#ifdef PLANIMETFUZZ_CIF
    const int r = LoadCifFile(layout, path);
#else
    const int r = LoadGdsFile(layout, path);
#endif
    layout.UpdateExtent();
    const std::size_t words = layout.ElementEndIndex() + layout.SymbolEndIndex() + layout.GroupEndIndex();
    if (std::getenv("FUZZ_VERBOSE")) {
        std::fprintf(stderr, "read %s: %d, %zu words\n", INPUT_ENDING, r, words);
        for (const auto& b : boxes.shown()) std::fprintf(stderr, "  [%s] %.300s\n", b.caption.c_str(), b.text.c_str());
    }
    layout.UnlockLayout();
    return 0;
}

#ifdef PLANIMETFUZZ_LOOP
#include "common/tests/FuzzLoop.h"
int main(int argc, char** argv) { return RunFuzzLoop(argc, argv, INPUT_ENDING); }
#endif
