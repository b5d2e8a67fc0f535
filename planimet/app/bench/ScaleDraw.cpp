// The layout window's commands on the layouts of the store's scale benchmark: zoom all, the
// whole picture and a zoomed-in corner (interiors shown, fill on), printing to a PDF file,
// centring and flattening. Each case runs in a process of its own.
//   planimet_scale_draw_bench CASE N [LEVELS] [CASE N [LEVELS] ...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/CalculatorSettings.h"
#include "app/LayoutPrinting.h"
#include "app/LayoutWindow.h"
#include "qt/QImageSurface.h"
#include "formats/LayoutFileReaders.h"
#include "store/bench/ScaleCases.h"
#include "ui/RecordingMessageBoxes.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Runs in a forked child, so each case has its own QApplication and its own peak memory. The steps
// share one window and their order matters: centring and flattening come last, after the drawing
// and printing of the layout as built.
int Run(int argc, char** argv, const std::string& kind, int n, int levels) {
    QApplication app(argc, argv);
    RegisterLayoutReaders();
    // Collects messages raised during the run; their number and the first three are printed at the
    // end.
    RecordingMessageBoxes boxes;
    CalculatorSettings settings;
    settings.showInteriors = true;
    settings.fill = true;
    settings.levels = levels;
    TLayers appLayers{256};
    appLayers.AddLayer(1, "L1", LayerRGB(0, 128, 255), -1, 0, true);
    LayoutWindow window("", settings, appLayers);
    window.resize(1000, 800);
    window.SetSlicedPainting(false);
    auto t = Clock::now();
    // The layout is locked while it is filled and released before the window's commands run.
    window.Layout().LockLayout();
    scalecases::Build(window.Layout(), kind, n);
    window.Layout().UnlockLayout();
    const double build = Since(t);
    t = Clock::now();
    window.CmZoomAll();
    const double zoomAll = Since(t);
    gdi::QImageSurface image(1000, 800, gdi::RGB(255, 255, 255));
    window.ViewFields().Setup(1000, 800);
    t = Clock::now();
    window.Draw(image);
    const double whole = Since(t);
    LayoutView& v = window.ViewFields();
    // A fiftieth of the width, but at least 1, so that a tiny layout does not give an empty view.
    v.w = std::max<std::int64_t>(v.w / 50, 1);
    v.Setup(1000, 800);
    v.fullRedraw = true;
    t = Clock::now();
    window.Draw(image);
    const double zoomed = Since(t);
    window.CmZoomAll();
    window.ViewFields().Setup(1000, 800);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The process id keeps runs at the same time from writing to one file, which is removed once
    // the time is taken.
    printer.setOutputFileName(QString::fromStdString("/tmp/scale_draw_" + std::to_string(getpid()) + ".pdf"));
    PrintData data;
    data.area = 1;
    t = Clock::now();
    const bool printed = PrintLayoutWindow(window, printer, data);
    const double print = Since(t);
    std::remove(printer.outputFileName().toStdString().c_str());
    t = Clock::now();
    window.CmCenter();
    const double center = Since(t);
    t = Clock::now();
    window.CmFlatten();
    const double flatten = Since(t);
    rusage usage{};
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the peak of
    // the whole case, not of a single step.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-14s n=%-8d levels %d\n  build %.3f zoom all %.3f whole %.3f zoomed %.3f print %.3f%s center %.3f "
                "flatten %.3f s, peak %.1f MB, messages %zu\n",
                kind.c_str(), n, levels, build, zoomAll, whole, zoomed, print, printed ? "" : " (failed)", center,
                flatten, double(usage.ru_maxrss) / 1024, boxes.shown().size());
    for (std::size_t k = 0; k < boxes.shown().size() && k < 3; ++k)
        std::printf("  message: %s\n", boxes.shown()[k].text.c_str());
    // The child ends with _exit, which does not flush stdio, so the results would be lost without
    // this when output goes to a pipe.
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 0;
    // A case name without a count after it ends the loop and is ignored.
    for (int i = 1; i + 1 < argc;) {
        const std::string kind = argv[i];
        const int n = std::atoi(argv[i + 1]);
        int levels = 30;
        i += 2;
        // A positive number here is the level count, anything else the next case name: "a 1000 20
        // b 500" runs a with 20 levels and b with 30.
        if (i < argc && std::atoi(argv[i]) > 0) levels = std::atoi(argv[i++]);
        // Text still buffered at the fork would be copied into the child and could be printed
        // twice.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) _exit(Run(argc, argv, kind, n, levels));
        // Starts as a failure value for when fork or waitpid fails. A failed case is reported and
        // the rest still run; the number printed is the raw wait status, so exit code 1 shows as
        // 256 on Linux.
        int code = 1;
        if (child < 0 || waitpid(child, &code, 0) != child || !WIFEXITED(code) || WEXITSTATUS(code) != 0) {
            std::printf("%s %d: failed (status %d)\n", kind.c_str(), n, code);
            status = 1;
        }
    }
    return status;
}
