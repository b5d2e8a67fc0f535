#pragma once
// What every part of the editor reads and calls on the one main window: the settings, the
// edit mode, status text, coordinates, progress, redraw, hint and the command prologue.
// The editor's main window implements it; tests install a fake. Without an installed
// window a built-in one with default settings and no display stands in.
#include "Unitsettings.h"

#include <cstdint>
#include <string>
#include <string_view>

class LayoutOwnerWindow;

// The mask outline that the save warning checks against.
struct MaskWarning {
    bool showWarning = false;
    std::int32_t hSize = 127000000;   // nm
    std::int32_t vSize = 127000000;   // nm
};

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    EditorSettings Settings;
    int EditMode = 1;          // 1..10
    bool OneShotZoom = false;

    // The active document window, or none.
    virtual LayoutOwnerWindow* ActiveLayoutWindow() = 0;
    // No effect for the current mode; otherwise the view leaves its mode, EditMode changes,
    // the view enters the new one and OneShotZoom is cleared.
    virtual void SetMode(int mode) = 0;
    int GetMode() const { return EditMode; }
    virtual void SetStatusText(std::string_view text) = 0;
    // In nm; a repeat of the pair last shown writes nothing.
    virtual void ShowCoordinates(std::int32_t x, std::int32_t y) = 0;
    virtual void ShowProgressBar() = 0;
    virtual void HideProgressBar() = 0;
    virtual void SetProgressBar(int percent) = 0;
    virtual void RedrawActiveView() = 0;
    virtual void ShowHint(std::string_view hint) = 0;
    // The command prologue: ends an insertion in progress in the active view.
    virtual void EndPendingInput() = 0;
    // The background's mask warning switch and mask size.
    virtual MaskWarning SaveWarningMask() const = 0;
};

// The installed main window, or the built-in stand-in.
MainWindowServices& VexMainForm();
// Stays owned by the caller; nullptr puts back the stand-in.
void InstallMainWindowServices(MainWindowServices* window);

// "x, y" of a point in nm as micrometres: "1234.567, 0".
std::string CoordinatesText(std::int32_t x, std::int32_t y);
// A length in nm as micrometres in the general form (shortest, up to 15 digits).
std::string MicronText(double nm);

// The tool tip and the long hint of a command hint "short|long" (both the same without bar).
std::string_view HintShortPart(std::string_view hint);
std::string_view HintLongPart(std::string_view hint);

// Shows the progress bar for its lifetime, also when a reader leaves early.
class ProgressBarGuard {
public:
    ProgressBarGuard() { VexMainForm().ShowProgressBar(); }
    ~ProgressBarGuard() { VexMainForm().HideProgressBar(); }
    ProgressBarGuard(const ProgressBarGuard&) = delete;
    ProgressBarGuard& operator=(const ProgressBarGuard&) = delete;
};
