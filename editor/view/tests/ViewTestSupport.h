#pragma once
// A layout view without widgets: a host that keeps what the view asked of its window.
#include "view/Grid.h"
#include "qt/QImageSurface.h"
#include "view/Rulers.h"
#include "view/Unitlayoutview.h"
#include "core/Unitmainform.h"

#include <array>
#include <memory>
#include <vector>

class FakeViewHost : public TLayoutViewHost {
public:
    TRuler hRuler{true}, vRuler{false};
    bool withRulers = true;
    bool active = true;
    int invalidated = 0, repainted = 0, screenChanges = 0;
    int scrollH = -1, scrollV = -1;
    std::vector<int> cursors;
    std::vector<TViewPopup> popups;
    gdi::Surface* screen = nullptr;

    std::vector<std::array<int, 4>> areas;   // left, top, right, bottom of each partial repaint

    void InvalidateView() override { ++invalidated; }
    void InvalidateViewArea(int left, int top, int right, int bottom) override {
        ++invalidated;
        areas.push_back({left, top, right, bottom});
    }
    void RepaintViewNow() override { ++repainted; }
    void SetScrollPositions(int h, int v) override { scrollH = h, scrollV = v; }
    void SetViewCursor(int c) override { cursors.push_back(c); }
    bool IsActiveWindow() const override { return active; }
    gdi::Surface* Screen() override { return screen; }
    void ScreenChanged() override { ++screenChanges; }
    TRuler* HorizontalRuler() override { return withRulers ? &hRuler : nullptr; }
    TRuler* VerticalRuler() override { return withRulers ? &vRuler : nullptr; }
    void SetRulerPositions(std::int64_t x, std::int64_t y) override {
        hRuler.SetCurrentPos(x, nullptr, 0, 0);
        vRuler.SetCurrentPos(y, nullptr, 0, 0);
    }
    void OpenPopup(TViewPopup menu, int, int, bool) override { popups.push_back(menu); }
    void FocusTree() override {}
};

// Installs a main window with default settings for the test's lifetime.
class TestMainWindow : public MainWindowServices {
public:
    TestMainWindow() { InstallMainWindowServices(this); }
    ~TestMainWindow() override { InstallMainWindowServices(nullptr); }
    std::vector<std::string> status;
    LayoutOwnerWindow* ActiveLayoutWindow() override { return nullptr; }
    void SetMode(int mode) override {
        if (mode == EditMode) return;
        EditMode = mode;
        OneShotZoom = false;
    }
    void SetStatusText(std::string_view t) override { status.emplace_back(t); }
    void ShowCoordinates(std::int32_t, std::int32_t) override {}
    void ShowProgressBar() override {}
    void HideProgressBar() override {}
    void SetProgressBar(int) override {}
    void RedrawActiveView() override {}
    void ShowHint(std::string_view) override {}
    void EndPendingInput() override {}
    MaskWarning SaveWarningMask() const override { return {}; }
};

// A grid installed for the test's lifetime.
class TestGrid {
public:
    TGrid grid;
    TestGrid() { InstallEditorGrid(&grid); }
    ~TestGrid() { InstallEditorGrid(nullptr); }
};

// A view of the given client size whose window is x0..x1 (the top edge then follows the
// client's shape), with sx = (width - 1) / (x1 - x0).
inline void FitView(TLayoutView& view, int width, int height, std::int64_t x0, std::int64_t y0,
                    std::int64_t x1, std::int64_t y1) {
    view.SetClientSize(width, height);
    view.FirstPaint = false;
    Layout& l = view.layout();
    l.viewX0 = std::int32_t(x0), l.viewY0 = std::int32_t(y0);
    l.viewX1 = std::int32_t(x1), l.viewY1 = std::int32_t(y1);
    l.viewWidth = std::uint32_t(x1 - x0), l.viewHeight = std::uint32_t(y1 - y0);
    view.FitToClient();
}
