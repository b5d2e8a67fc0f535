// Draws a view of one million rectangles into a back buffer: the whole paint at once, and
// the same paint in slices as the screen runs it, with the longest slice (how long a key
// press waits at most before the paint stops for it), and the view's metafile pictures.
#include "view/Grid.h"
#include "view/Layoutdrawing.h"
#include "qt/QImageSurface.h"
#include "view/Savemetafile.h"
#include "view/Unitlayoutview.h"
#include "core/Unitmainform.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int width = 1200, height = 900;
    TLayoutView view(nullptr, nullptr);
    Layout& l = view.layout();
    for (int layer = 1; layer <= 4; ++layer)
        l.NewLayer(layer, std::nullopt, -1, layer == 4 ? 2 : -1, 0);
    SymbolDescription& main = *l.MainSymbol();
    const auto t0 = Clock::now();
    // 1000 x 1000 rectangles of 6 by 4 µm on a 10 µm pitch, four layers in runs of 50.
    for (int i = 0; i < 1000000; ++i) {
        const int x = (i % 1000) * 10000, y = (i / 1000) * 10000;
        main.AddRectangle(x, y, x + 6000, y + 4000, 1 + (i / 50) % 4);
    }
    const auto t1 = Clock::now();
    view.SetClientSize(width, height);
    gdi::QImageSurface buffer(width, height);

    const auto p0 = Clock::now();
    view.FormPaint(buffer);   // the first paint fits the window to the layout
    const auto p1 = Clock::now();
    view.FormPaint(buffer);
    const auto p2 = Clock::now();

    // In slices of 12 ms, as the layout window paints on the screen.
    int slices = 0;
    double longest = 0;
    auto sliceStart = Clock::now();
    const auto s0 = Clock::now();
    view.BeginPaint(buffer, [&] {
        return Ms(Clock::now() - sliceStart) >= 12 ? DrawPoll::Yield : DrawPoll::Continue;
    });
    for (;;) {
        sliceStart = Clock::now();
        const DrawStatus st = view.PaintSlice();
        longest = std::max(longest, Ms(Clock::now() - sliceStart));
        ++slices;
        if (st != DrawStatus::Yielded) break;
    }
    view.EndPaint();
    const auto s1 = Clock::now();

    // The pictures of the whole view: every record drawn, none culled.
    const EditorSettings settings;
    const auto e0 = Clock::now();
    const std::size_t emfBytes = RecordViewPicture(view, gdi::MetafileKind::Enhanced, settings, &buffer).size();
    const auto e1 = Clock::now();
    const std::size_t wmfBytes = RecordViewPicture(view, gdi::MetafileKind::Windows, settings, &buffer).size();
    const auto e2 = Clock::now();

    // Zoomed in on a corner: most records are culled by one box test.
    view.SetExtent(0, 0, 200000, 150000);
    const auto z0 = Clock::now();
    view.FormPaint(buffer);
    const auto z1 = Clock::now();

    std::printf("records: %d, buffer %d x %d\n", main.RecordCount(), width, height);
    std::printf("build layout:            %8.1f ms\n", Ms(t1 - t0));
    std::printf("first paint (fit):       %8.1f ms\n", Ms(p1 - p0));
    std::printf("full paint:              %8.1f ms\n", Ms(p2 - p1));
    std::printf("full paint in slices:    %8.1f ms in %d slices, longest slice %.1f ms\n",
                Ms(s1 - s0), slices, longest);
    std::printf("zoomed-in paint:         %8.1f ms\n", Ms(z1 - z0));
    std::printf("enhanced metafile:       %8.1f ms, %zu bytes\n", Ms(e1 - e0), emfBytes);
    std::printf("Windows metafile:        %8.1f ms, %zu bytes\n", Ms(e2 - e1), wmfBytes);
    return 0;
}
