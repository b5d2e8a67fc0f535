#pragma once
// The shell of the edit commands for tests: an active layout (or none), a clipboard of its
// own or shared, and counts of what the commands asked of the window.
#include "app/Editcommands.h"
#include "core/Unitlayout.h"

#include <array>
#include <cstdint>
#include <vector>

class FakeShell : public EditCommandShell {
public:
    explicit FakeShell(Layout* layout, Layout* sharedClipboard = nullptr)
        : layout_(layout), shared_(sharedClipboard) {}
    Layout* ActiveLayout() override { return layout_; }
    Layout& Clipboard() override { return shared_ ? *shared_ : clipboard; }
    void CancelPendingInput() override { ++cancels; }
    void RepaintView() override { ++repaints; }
    void RepaintArea(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) override {
        ++repaints;
        areas.push_back({x0, y0, x1, y1});
    }
    void RefreshTree(const SymbolDescription* added) override { ++refreshes, lastAdded = added; }
    void RebuildTree() override { ++rebuilds; }
    void OfferClipboard() override { ++offers; }

    Layout clipboard;
    int cancels = 0, repaints = 0, refreshes = 0, rebuilds = 0, offers = 0;
    const SymbolDescription* lastAdded = nullptr;
    std::vector<std::array<std::int64_t, 4>> areas;   // the partial repaints asked for

private:
    Layout* layout_;
    Layout* shared_;
};
