#include "Unitmainform.h"

#include "common/NumberText.h"

namespace {

// Stands in while no main window is installed (libraries, tools, tests): keeps the mode
// and shows nothing.
class NoMainWindow : public MainWindowServices {
public:
    LayoutOwnerWindow* ActiveLayoutWindow() override { return nullptr; }
    void SetMode(int mode) override {
        // Returns before OneShotZoom is touched, so repeating the current mode leaves a pending
        // one-shot zoom in place.
        if (mode == EditMode) return;
        EditMode = mode;
        OneShotZoom = false;
    }
    void SetStatusText(std::string_view) override {}
    void ShowCoordinates(std::int32_t, std::int32_t) override {}
    void ShowProgressBar() override {}
    void HideProgressBar() override {}
    void SetProgressBar(int) override {}
    void RedrawActiveView() override {}
    void ShowHint(std::string_view) override {}
    void EndPendingInput() override {}
    MaskWarning SaveWarningMask() const override { return {}; }
};

// Settings and mode changed here stay in this object; installing a window carries none of them
// over.
NoMainWindow gStandIn;
MainWindowServices* gWindow = nullptr;

}  // namespace

MainWindowServices& VexMainForm() { return gWindow ? *gWindow : gStandIn; }

void InstallMainWindowServices(MainWindowServices* window) { gWindow = window; }

// Fifteen digits hide the binary error of the factor: 1234567 gives "1234.567".
std::string MicronText(double nm) { return CFormat("%.15g", nm * 0.001); }

std::string CoordinatesText(std::int32_t x, std::int32_t y) {
    return MicronText(x) + ", " + MicronText(y);
}

std::string_view HintShortPart(std::string_view hint) {
    const auto bar = hint.find('|');
    return bar == std::string_view::npos ? hint : hint.substr(0, bar);
}

// Only the first bar splits, so "a|b|c" gives "b|c". The result is a view into the caller's text
// and must not outlive it.
std::string_view HintLongPart(std::string_view hint) {
    const auto bar = hint.find('|');
    return bar == std::string_view::npos ? hint : hint.substr(bar + 1);
}
