#pragma once
// Small helpers shared by the core tests.
#include "core/Unitlayout.h"
#include "core/Unitsettings.h"
#include "core/testsupport/RecordWords.h"

#include <cstdint>
#include <span>
#include <vector>

#include <ostream>

inline void PrintTo(const Box32& e, std::ostream* os) {
    *os << "(" << e.x0 << ", " << e.y0 << ", " << e.x1 << ", " << e.y1 << ")";
}

inline constexpr std::int32_t W(std::uint32_t v) { return static_cast<std::int32_t>(v); }

inline RecordWords WordsOf(const SymbolDescription& s) { return RecordWords(s.Words()); }

inline void SetSelected(SymbolDescription& s, RecordIndex r, bool on = true) {
    std::int32_t& h = s.RecordWords(r)[0];
    h = on ? W(std::uint32_t(h) | DPSELECTED) : W(std::uint32_t(h) & ~DPSELECTED);
}

inline void SetMember(SymbolDescription& s, RecordIndex r) {
    std::int32_t& h = s.RecordWords(r)[0];
    h = W(std::uint32_t(h) | DPMEMBER);
}

#include "core/Unitmainform.h"

#include <string>

// A main window that keeps what it was asked to show; installs itself for its lifetime.
class FakeMainWindow : public MainWindowServices {
public:
    FakeMainWindow() { InstallMainWindowServices(this); }
    ~FakeMainWindow() override { InstallMainWindowServices(nullptr); }
    LayoutOwnerWindow* ActiveLayoutWindow() override { return nullptr; }
    void SetMode(int mode) override {
        if (mode == EditMode) return;
        EditMode = mode;
        OneShotZoom = false;
    }
    void SetStatusText(std::string_view text) override { status = std::string(text); }
    void ShowCoordinates(std::int32_t x, std::int32_t y) override {
        coordinates = CoordinatesText(x, y);
    }
    void ShowProgressBar() override { ++progressShown, progressVisible = true; }
    void HideProgressBar() override { progressVisible = false; }
    void SetProgressBar(int) override {}
    void RedrawActiveView() override {}
    void ShowHint(std::string_view) override {}
    void EndPendingInput() override {}
    MaskWarning SaveWarningMask() const override { return mask; }

    std::string status, coordinates;
    int progressShown = 0;
    bool progressVisible = false;
    MaskWarning mask;
};

// A document window that counts close requests and holds ruler guide lines.
class FakeOwnerWindow : public LayoutOwnerWindow {
public:
    void PostClose() override { ++closes; }
    std::vector<std::int32_t> RulerGuideLines(bool horizontal) const override {
        return horizontal ? horizontal_ : vertical_;
    }
    void SetRulerGuideLines(bool horizontal, const std::vector<std::int32_t>& lines) override {
        (horizontal ? horizontal_ : vertical_) = lines;
    }
    int closes = 0;
    std::vector<std::int32_t> horizontal_, vertical_;
};

// Appends a record of the given words as they stand (kinds no constructor makes, or stored
// states that only edits leave).
inline RecordIndex AppendRaw(SymbolDescription& s, const std::vector<std::int32_t>& words) {
    const RecordIndex r = s.AllocRecord(int(words.size()));
    std::copy(words.begin(), words.end(), s.RecordWords(r));
    return r;
}
