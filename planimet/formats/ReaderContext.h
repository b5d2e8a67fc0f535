#pragma once
// What every reader of the area calculator works with: the store it fills (locked by the
// caller for the whole read), the layer table of the window that owns the store, the
// application's layer tables that new layers take their colours from, and the message
// boxes and dialogs it opens. Message boxes and dialogs go through the services of
// platform/ui, so tests answer them with the scripted fakes there.
#include <functional>
#include <string>
#include <string_view>

#include "ui/DxfFileDialog.h"
#include "ui/MessageBox.h"

class TLayers;
class VEXLayout;

// What the application lends the readers. The program installs it once at start; without
// it the readers have no application tables and new layers take their default colours.
struct ReaderApplication {
    // The table of the window that last had the focus, else the application's own.
    std::function<const TLayers*()> currentLayers;
    // The application's own table, loaded from the settings.
    std::function<const TLayers*()> ownLayers;
};

// The value stays owned by the caller; a default-constructed one removes it.
void InstallReaderApplication(const ReaderApplication& application);

class ReaderContext {
public:
    ReaderContext(VEXLayout& layout, const std::string& path);

    VEXLayout& Layout() const { return layout_; }
    const std::string& Path() const { return path_; }
    // The owning window's table; null when the store has no window (a reader then gives up
    // with its internal-error message).
    TLayers* Layers() const;
    // The application's tables, each null when there is none.
    const TLayers* CurrentLayers() const;
    const TLayers* OwnLayers() const;

    // A message box with an OK button unless told otherwise; the button pressed.
    MsgAnswer Message(std::string_view text, std::string_view caption,
                      MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) const;
    MsgAnswer Error(std::string_view text) const { return Message(text, "Error"); }
    MsgAnswer Warning(std::string_view text) const {
        return Message(text, "Warning", MsgButtons::Ok, MsgIcon::Warning);
    }

    // The DXF unit asked before a DXF file is read; false when cancelled.
    bool AskDxfUnit(DxfFileFields& fields) const;

private:
    VEXLayout& layout_;
    std::string path_;
};
