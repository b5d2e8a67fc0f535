#pragma once
// The commands that change a layer table: add and remove layers by number, show, hide and
// lock them, one layer's properties, and reading and writing layer maps. They work on the
// active layout window's layout, or on the template table of the private clipboard when no
// window is open; after a change the layer bar shows the table again and a document's table
// becomes the template of new layouts.
#include "core/Unitlayout.h"

#include <optional>
#include <string>
#include <vector>

class TLayerPropsDlg;

// What the layer commands need of the main window and its dialogs.
class LayerCommandShell {
public:
    virtual ~LayerCommandShell() = default;
    // The active window's layout; none without a window.
    virtual Layout* ActiveLayout() = 0;
    // The private clipboard, whose table new layouts copy.
    virtual Layout& Clipboard() = 0;
    virtual void CancelPendingInput() = 0;
    virtual void FillLayerPanel(const Layout& layout) = 0;
    virtual void InvalidateView() = 0;
    // The layer bar: the layer button under the mouse (-1 for none), the selected layer.
    virtual int LayerUnderMouse() = 0;
    virtual int SelectedLayer() = 0;
    virtual void SelectLayerInBar(int number) = 0;
    // The one-line input box: the text typed, or none for Cancel.
    virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& text) = 0;
    // "Select layer...": the items as Layout::FillLayerCombo makes them; true for OK, the
    // combo then holding the choice.
    virtual bool SelectLayer(ComboItems& combo) = 0;
    // "Layer properties...", filled; true for OK, the dialog then holding what the user left.
    virtual bool ShowLayerProps(TLayerPropsDlg& dialog) = 0;
    // The layer-map file dialogs: the name chosen, or none for Cancel.
    virtual std::optional<std::string> OpenLayerMapFile() = 0;
    virtual std::optional<std::string> SaveLayerMapFile() = 0;
};

// The indices of a text as the layer commands read it: runs of decimal digits, at most three
// digits to an index, everything else separating them.
std::vector<int> ReadLayerIndices(const std::string& text);

// Each command chooses its target, does its work and refreshes as described above; without
// a target or layer it does nothing.
void AddLayers(LayerCommandShell& shell);
void RemoveLayers(LayerCommandShell& shell);
// fromBar: the command came from the layer bar's pop-up, whose layer is the one under the mouse.
void LayerProperties(LayerCommandShell& shell, TLayerPropsDlg& dialog, bool fromBar);
void ShowAllLayers(LayerCommandShell& shell);
void HideAllLayers(LayerCommandShell& shell);
// The layer under the mouse: visible flips (also the double click on the bar), or locked.
void ToggleLayerVisible(LayerCommandShell& shell);
void ToggleLayerLocked(LayerCommandShell& shell);
void ReadLayerMapCommand(LayerCommandShell& shell);
// Only with an active window: its layout's table.
void WriteLayerMapCommand(LayerCommandShell& shell);

// What the layer bar's pop-up shows for the layer under the mouse.
struct LayerPopupState {
    bool layerItems = false;   // Layer properties, Visible, Locked and the separator shown
    bool visible = false;      // checks, when the target has the layer
    bool locked = false;
};
LayerPopupState LayerPopupFor(LayerCommandShell& shell);
