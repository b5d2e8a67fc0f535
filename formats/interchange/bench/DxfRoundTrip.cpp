// Writes and reads back a DXF file of a layout with a million elements or more, and reads
// DXF files of light-weight polylines of growing size, to show that reading is linear in
// the file; prints the times and the peak memory of each run.
//   vexlay_dxf_bench [elements] [file]   write the layout, then read the file back
//   vexlay_dxf_bench read FILE           reads one file through the open dispatch
//   vexlay_dxf_bench lines [entities]    reads files of 1/8, 1/4, 1/2 and all the entities
// Each read runs in a process of its own, so that its peak memory is its own.
#include "interchange/Importdxfdlg.h"
#include "interchange/Interchangeformats.h"
#include "ui/ScriptedImportDxfDialog.h"
#include "interchange/Savedxffile.h"
#include "core/Unitlayout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

// The DXF options answered with a unit of 1 µm for every read and write of the run.
struct Options {
    Options() {
        dialog.options.unit = DxfUnitButton::Unit1;
        InstallImportDxfDlg(&dialog);
        for (int i = 0; i < 4; ++i) script.AnswerOk();
    }
    ~Options() { InstallImportDxfDlg(nullptr); }
    ScriptedImportDxfDialog script;
    TImportDxfDlg dialog;
};

// Entities of the ENTITIES and BLOCKS sections: code-0 groups other than vertices.
long CountEntities(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string code, value;
    long n = 0;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (code != "  0\r") continue;
        if (value != "VERTEX\r" && value != "SEQEND\r" && value != "SECTION\r" && value != "ENDSEC\r" &&
            value != "TABLE\r" && value != "ENDTAB\r" && value != "LAYER\r" && value != "BLOCK\r" &&
            value != "ENDBLK\r" && value != "EOF\r")
            ++n;
    }
    return n;
}

int Read(const std::string& path) {
    RegisterInterchangeFormats();
    Options options;
    const auto t = std::chrono::steady_clock::now();
    Layout layout(path);
    const double s = Seconds(t);
    long records = 0;
    for (const auto& sym : layout.Symbols()) records += sym->RecordCount();
    const double mb = double(std::filesystem::file_size(path)) / 1e6;
    std::printf("read   %8.2f s  %9.1f MB  %6.1f MB/s  %9ld records in %zu symbols  peak %ld MiB\n", s, mb,
                mb / s, records, layout.Symbols().size(), PeakMiB());
    return records > 0 ? 0 : 1;
}

int ReadInOwnProcess(const char* self, const std::string& path) {
    std::fflush(stdout);
    const std::string cmd = std::string("'") + self + "' read '" + path + "'";
    return std::system(cmd.c_str());
}

int RoundTrip(const char* self, long elements, const std::string& path) {
    RegisterInterchangeFormats();
    auto t = std::chrono::steady_clock::now();
    {
        Layout layout;
        for (int l = 1; l <= 4; ++l) layout.NewLayer(l, "Layer " + std::to_string(l), -1, 0, 0);
        for (int k = 1; k <= 4; ++k) {
            SymbolDescription& leaf = *layout.NewSymbol(k, "leaf " + std::to_string(k));
            for (int i = 0; i < 10; ++i) leaf.AddRectangle(i * 1000, 0, i * 1000 + 500, 500 * k, k);
        }
        SymbolDescription& main = *layout.MainSymbol();
        main.UndoList().SetRecording(false);
        for (long i = 0; i < elements; ++i) {
            const std::int32_t x = std::int32_t(i % 1000) * 20000, y = std::int32_t(i / 1000) * 20000;
            const int layer = int(i % 4) + 1;
            switch (i % 10) {
            case 0: case 1: case 2: case 3: main.AddRectangle(x, y, x + 10000, y + 5000, layer); break;
            case 4: case 5: {
                const std::int32_t p[10] = {x, y, x + 8000, y, x + 9000, y + 4000, x + 4000, y + 9000, x, y + 6000};
                main.AddPolygon(p, 5, layer);
                break;
            }
            case 6: case 7: {
                const std::int32_t p[4] = {x, y, x + 15000, y};
                main.AddWire(p, 2, 1000, WireEndFlat, layer);
                break;
            }
            case 8: main.AddCircle(x + 5000, y + 5000, 4000, layer); break;
            default: main.AddCallTransformed(std::int32_t(i % 4) + 1, {0, 1, -1, 0, double(x), double(y)}); break;
            }
        }
        std::printf("build  %8.2f s  %ld elements  peak %ld MiB\n", Seconds(t), elements, PeakMiB());
        Options options;
        t = std::chrono::steady_clock::now();
        if (!SaveDxfFile(layout, path).Save()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        const double s = Seconds(t), mb = double(std::filesystem::file_size(path)) / 1e6;
        std::printf("write  %8.2f s  %9.1f MB  %6.1f MB/s  %ld entities  peak %ld MiB\n", s, mb, mb / s,
                    CountEntities(path), PeakMiB());
    }
    return ReadInOwnProcess(self, path);
}

// A file of light-weight polylines (four points each) and lines, as other programs write them.
void WriteLines(const std::string& path, long entities) {
    std::ofstream out(path, std::ios::binary);
    out << "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    char buf[512];
    for (long i = 0; i < entities; ++i) {
        const double x = double(i % 1000) * 20, y = double(i / 1000) * 20;
        if (i % 2 == 0) {
            std::snprintf(buf, sizeof buf,
                          "  0\r\nLWPOLYLINE\r\n  8\r\nL%ld\r\n 90\r\n4\r\n 70\r\n1\r\n"
                          " 10\r\n%.3f\r\n 20\r\n%.3f\r\n 10\r\n%.3f\r\n 20\r\n%.3f\r\n"
                          " 10\r\n%.3f\r\n 20\r\n%.3f\r\n 10\r\n%.3f\r\n 20\r\n%.3f\r\n",
                          i % 16, x, y, x + 10, y, x + 10, y + 5, x, y + 5);
        } else {
            std::snprintf(buf, sizeof buf, "  0\r\nLINE\r\n  8\r\nL%ld\r\n 10\r\n%.3f\r\n 20\r\n%.3f\r\n"
                          " 11\r\n%.3f\r\n 21\r\n%.3f\r\n", i % 16, x, y, x + 15, y);
        }
        out << buf;
    }
    out << "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

int Lines(const char* self, long entities) {
    const auto dir = std::filesystem::temp_directory_path();
    for (long n : {entities / 8, entities / 4, entities / 2, entities}) {
        const std::string path = (dir / ("vexlay_dxf_lines_" + std::to_string(n) + ".dxf")).string();
        WriteLines(path, n);
        std::printf("%9ld entities: ", n);
        std::fflush(stdout);
        if (ReadInOwnProcess(self, path) != 0) return 1;
        std::filesystem::remove(path);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "read" && argc > 2) return Read(argv[2]);
    if (mode == "lines") return Lines(argv[0], argc > 2 ? std::atol(argv[2]) : 2000000);
    const long elements = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string path = argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "vexlay_dxf_bench.dxf").string();
    const int rc = RoundTrip(argv[0], elements, path);
    if (argc <= 2) std::filesystem::remove(path);
    return rc;
}
