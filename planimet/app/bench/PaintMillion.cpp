// Draws a layout of one million rectangles into a back buffer: the whole paint at once, the
// repaint that only draws what the last full paint marked, the same paint in slices as the
// screen runs it with the longest slice (how long a key press waits at most before the paint
// stops for it), the device paint of printing, and a zoomed-in corner.
#include "app/LayoutDrawing.h"
#include "app/PrintLayout.h"
#include "qt/QImageSurface.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <sys/resource.h>

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

PaintStatus PaintAll(VEXLayout& l, TLayers& layers, gdi::Surface& s, const LayoutView& v, const DrawSettings& d,
                     PaintPollFunction poll = {}) {
    LayoutPainter p(l, layers.Lock(), s, v, d);
    p.Begin(LayoutPainter::Target::Screen, std::move(poll));
    PaintStatus st;
    while ((st = p.Run()) == PaintStatus::Yielded) {}
    p.End();
    return st;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int width = 1200, height = 900;
    TLayers layers{256};
    for (int layer = 1; layer <= 4; ++layer)
        layers.AddLayer(layer, "L", LayerRGB(layer * 60, 255 - layer * 50, 128), layer == 4 ? 2 : -1, 0, true);
    VEXLayout l;
    l.SetLayers(&layers);
    l.LockLayout();
    const auto t0 = Clock::now();
    // 1000 x 1000 rectangles of 6 by 4 um on a 10 um pitch, four layers in runs of 50.
    for (int i = 0; i < 1000000; ++i) {
        const int x = (i % 1000) * 1000, y = (i / 1000) * 1000;
        l.AddRectangle(x, y, x + 600, y + 400, 1 + (i / 50) % 4);
    }
    l.UpdateExtent();
    const auto t1 = Clock::now();
    l.UnlockLayout();
    LayoutView view;
    view.SetToExtent(l.Extent());
    view.Setup(width, height);
    DrawSettings settings;
    settings.fill = true;
    gdi::QImageSurface buffer(width, height, gdi::RGB(255, 255, 255));

    l.LockLayout();
    const auto p0 = Clock::now();
    PaintAll(l, layers, buffer, view, settings);
    const auto p1 = Clock::now();
    view.fullRedraw = false;
    PaintAll(l, layers, buffer, view, settings);
    const auto p2 = Clock::now();

    // In slices of 12 ms, as the layout window paints on the screen.
    view.fullRedraw = true;
    int slices = 0;
    double longest = 0;
    auto sliceStart = Clock::now();
    const auto s0 = Clock::now();
    {
        LayoutPainter p(l, layers.Lock(), buffer, view, settings);
        p.Begin(LayoutPainter::Target::Screen,
                [&] { return Ms(Clock::now() - sliceStart) >= 12 ? PaintPoll::Yield : PaintPoll::Continue; });
        for (;;) {
            sliceStart = Clock::now();
            const PaintStatus st = p.Run();
            longest = std::max(longest, Ms(Clock::now() - sliceStart));
            ++slices;
            if (st != PaintStatus::Yielded) break;
        }
        p.End();
    }
    const auto s1 = Clock::now();

    const auto d0 = Clock::now();
    PaintLayoutObjects(buffer, l, layers.Lock(), view, settings);
    const auto d1 = Clock::now();

    // Zoomed in on a corner: most elements are culled by one box test.
    view.w = 200000;
    view.Setup(width, height);
    const auto z0 = Clock::now();
    PaintAll(l, layers, buffer, view, settings);
    const auto z1 = Clock::now();
    l.UnlockLayout();

    std::printf("elements: 1000000, buffer %d x %d\n", width, height);
    std::printf("build layout:              %8.1f ms\n", Ms(t1 - t0));
    std::printf("full paint at once:        %8.1f ms\n", Ms(p1 - p0));
    std::printf("repaint of the marked:     %8.1f ms\n", Ms(p2 - p1));
    std::printf("full paint in slices:      %8.1f ms in %d slices, longest %.1f ms\n", Ms(s1 - s0), slices, longest);
    std::printf("device paint (printing):   %8.1f ms\n", Ms(d1 - d0));
    std::printf("zoomed-in corner:          %8.1f ms\n", Ms(z1 - z0));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory:               %8.1f MB\n", double(usage.ru_maxrss) / 1024);
    return 0;
}
