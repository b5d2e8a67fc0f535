// The editor's GDS-II reader on the same stream, for comparison (a program of its own: the
// editor's core and the area calculator's store share type names).
//   planimet_formats_editor_bench FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"
#include "interchange/Loadgdsfile.h"
#include "ui/RecordingMessageBoxes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: planimet_formats_editor_bench FILE\n", stderr);
        return 2;
    }
    RecordingMessageBoxes boxes;
    Layout layout;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = LoadGdsFile(layout, argv[1]).Load();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    long records = 0;
    for (const auto& sym : layout.Symbols()) records += sym->RecordCount();
    std::printf("editor read: ok %d, %.2f s, %zu symbols, %ld records, peak %ld MB\n", int(ok), s,
                layout.Symbols().size(), records, u.ru_maxrss / 1024);
    for (const auto& b : boxes.shown()) std::printf("message: %s\n", b.text.c_str());
    return ok ? 0 : 1;
}
