#pragma once
// The shell of the edit commands for tests: an active layout (or none), a clipboard of its
// own or shared, and counts of what the commands asked of the window.
#include "app/Editcommands.h"
#include "core/Unitlayout.h"

class FakeShell : public EditCommandShell {
public:
    explicit FakeShell(Layout* layout, Layout* sharedClipboard = nullptr)
        : layout_(layout), shared_(sharedClipboard) {}
    Layout* ActiveLayout() override { return layout_; }
    Layout& Clipboard() override { return shared_ ? *shared_ : clipboard; }
    void CancelPendingInput() override { ++cancels; }
    void RepaintView() override { ++repaints; }
    void RefreshTree(const SymbolDescription* added) override { ++refreshes, lastAdded = added; }
    void RebuildTree() override { ++rebuilds; }
    void OfferClipboard() override { ++offers; }

    Layout clipboard;
    int cancels = 0, repaints = 0, refreshes = 0, rebuilds = 0, offers = 0;
    const SymbolDescription* lastAdded = nullptr;

private:
    Layout* layout_;
    Layout* shared_;
};
