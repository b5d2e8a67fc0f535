#pragma once
// What the views need of the editor's main window beyond the services every subsystem
// uses (Unitmainform.h): the status panel of the grid, the actions that view events run,
// the template layer table, the layer bar. The main window installs it; without one a
// stand-in does nothing.
#include <string_view>

class Layout;

// The pop-up menus of the view.
enum class TViewPopup { Arrow1, Arrow2, General, EditNode };

class TViewShell {
public:
    virtual ~TViewShell() = default;
    virtual void ShowGridStatus(std::string_view text) { (void)text; }
    // Runs a main-window action by its name ("ActionArrangeOpen", "ActionEditEdit", ...).
    virtual void ExecuteAction(std::string_view name) { (void)name; }
    // The private clipboard layout whose layer table new layouts copy; none: no copy.
    virtual Layout* TemplateLayout() { return nullptr; }
    // Opens a pop-up menu of the view at a screen position; symbolEntry: the selection menu
    // offers to open the selected call's symbol.
    virtual void PopupMenu(TViewPopup menu, int screenX, int screenY, bool symbolEntry) {
        (void)menu, (void)screenX, (void)screenY, (void)symbolEntry;
    }
    // The layer bar shows this layout's layers.
    virtual void FillLayerPanel(const Layout& layout) { (void)layout; }
    // The layer selected in the layer bar; -1 when none is (no bar, or a layout without
    // layers): the insert modes then insert nothing.
    virtual int SelectedLayer() { return -1; }
};

TViewShell& ViewShell();
// Stays owned by the caller; nullptr puts back the stand-in.
void InstallViewShell(TViewShell* shell);
