/*
 * Keeps one process-wide ReaderApplication and looks up the layer tables through it on each call,
 * so a later install also reaches contexts that already exist.
 */
#include "ReaderContext.h"

#include "store/VEXLayout.h"

namespace {
ReaderApplication& Application() {
    static ReaderApplication application;
    return application;
}
}  // namespace

void InstallReaderApplication(const ReaderApplication& application) { Application() = application; }

ReaderContext::ReaderContext(VEXLayout& layout, const std::string& path)
    : layout_(layout), path_(path) {}

TLayers* ReaderContext::Layers() const { return layout_.Layers(); }

const TLayers* ReaderContext::CurrentLayers() const {
    const ReaderApplication& app = Application();
    // Calling an empty std::function throws, so a callback that was not installed is tested for
    // first and gives null.
    return app.currentLayers ? app.currentLayers() : nullptr;
}

const TLayers* ReaderContext::OwnLayers() const {
    const ReaderApplication& app = Application();
    return app.ownLayers ? app.ownLayers() : nullptr;
}

MsgAnswer ReaderContext::Message(std::string_view text, std::string_view caption,
                                 MsgButtons buttons, MsgIcon icon) const {
    return ShowMessageBox(text, caption, buttons, icon);
}

bool ReaderContext::AskDxfUnit(DxfFileFields& fields) const { return ShowDxfFileDialog(fields); }
