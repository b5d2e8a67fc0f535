/*
 * Carries out the commands on a layer table, reaching the layouts, the layer bar and the dialogs
 * through the LayerCommandShell it is given. Commands that change a table pick their target, which
 * cancels pending input when a window is active, do their work, and then have the bar filled again
 * and a document's table copied to the template. A cancelled dialog ends a command before the
 * table changes. Opening the pop-up and writing a map only read a table.
 */
#include "Layercommands.h"

#include "Elementdialogs.h"
#include "Layerpropsdlg.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"

namespace {

// The layout a command works on: the active window's, or the template without a window.
struct Target {
    Layout* layout = nullptr;
    bool document = false;
};

Target ChooseTarget(LayerCommandShell& shell) {
    if (Layout* active = shell.ActiveLayout()) {
        shell.CancelPendingInput();
        return {active, true};
    }
    return {&shell.Clipboard(), false};
}

// The bar shows the table again; a document's table becomes the template of new layouts.
void Refresh(LayerCommandShell& shell, const Target& t) {
    shell.FillLayerPanel(*t.layout);
    // The template needs no copy onto itself, and without an active window there is no view to
    // repaint.
    if (!t.document) return;
    shell.Clipboard().CopyLayersFrom(*t.layout);
    shell.InvalidateView();
}

void Error(const std::string& text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error); }

// The first fault of the text, shown; false when there is one.
bool CheckIndices(const std::vector<int>& indices, const Layout& layout, bool adding) {
    if (indices.empty()) {
        Error("Please enter indices separated by colons or semicolons.");
        return false;
    }
    // The whole list is checked before anything changes, so one bad index leaves the table as it
    // was. Repeats pass: in 5;5 neither entry exists yet when adding.
    for (int index : indices) {
        // No test for negative numbers is needed: ReadLayerIndices yields 0 to 999.
        if (index > 255) {
            Error("Index must be between 0 and 255.");
            return false;
        }
        if (adding && layout.Layer(index)) {
            Error(CFormat("Layer %d already exists!", index));
            return false;
        }
        if (!adding && !layout.Layer(index)) {
            Error(CFormat("Layer %d does not exist!", index));
            return false;
        }
    }
    return true;
}

void ChangeLayers(LayerCommandShell& shell, bool adding) {
    const Target t = ChooseTarget(shell);
    const std::string caption = adding ? "Add layers..." : "Remove layers...";
    std::string text;
    std::vector<int> indices;
    // Asked again, with the text of the attempt, until the text is good or the user cancels.
    for (;;) {
        std::optional<std::string> answer = shell.InputBox(caption, "Enter indices (0-255):", text);
        if (!answer) return;
        text = std::move(*answer);
        indices = ReadLayerIndices(text);
        if (CheckIndices(indices, *t.layout, adding)) break;
    }
    for (int index : indices) {
        if (adding) {
            // Looked up again because a repeated index such as 5;5 exists by its second turn.
            if (!t.layout->Layer(index)) t.layout->NewLayer(index, std::nullopt, -1, -1, 0);
        } else {
            t.layout->DeleteLayer(index);
        }
    }
    Refresh(shell, t);
}

// The member pointer picks visible or locked, so both commands share the same checks. A number
// without an entry in the target's table flips nothing.
void ToggleFlag(LayerCommandShell& shell, bool LayerDescription::*flag) {
    const int number = shell.LayerUnderMouse();
    if (number < 0) return;
    const Target t = ChooseTarget(shell);
    LayerDescription* layer = t.layout->Layer(number);
    if (!layer) return;
    layer->*flag = !(layer->*flag);
    Refresh(shell, t);
}

}  // namespace

// A fourth digit starts a new index: 1234 gives 123 and 4. Signs are separators too, so -5 gives
// 5, and a text without digits gives an empty list.
std::vector<int> ReadLayerIndices(const std::string& text) {
    std::vector<int> out;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
        if (i == text.size()) break;
        int value = 0;
        for (int digits = 0; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++digits, ++i)
            value = value * 10 + (text[i] - '0');
        out.push_back(value);
    }
    return out;
}

void AddLayers(LayerCommandShell& shell) { ChangeLayers(shell, true); }
void RemoveLayers(LayerCommandShell& shell) { ChangeLayers(shell, false); }

void LayerProperties(LayerCommandShell& shell, TLayerPropsDlg& dialog, bool fromBar) {
    const Target t = ChooseTarget(shell);
    int number = fromBar ? shell.LayerUnderMouse() : -1;
    if (number < 0) {
        ComboList combo;
        t.layout->FillLayerCombo(combo, shell.SelectedLayer());
        if (!shell.SelectLayer(combo)) return;
        number = t.layout->GetComboLayer(combo);
    }
    // The choice may yield no layer, and the number under the mouse may be missing from the
    // target's table.
    if (number < 0 || !t.layout->Layer(number)) return;
    dialog.Load(*t.layout, number);
    if (!shell.ShowLayerProps(dialog)) return;
    // Store returns the layer's number, which can differ from the old one after a change of index.
    // The bar is filled first, so that it knows the new number when that is selected.
    const int stored = dialog.Store();
    shell.FillLayerPanel(*t.layout);
    if (stored != number) shell.SelectLayerInBar(stored);
    if (!t.document) return;
    t.layout->modified = true;
    shell.Clipboard().CopyLayersFrom(*t.layout);
    shell.InvalidateView();
}

void ShowAllLayers(LayerCommandShell& shell) {
    const Target t = ChooseTarget(shell);
    t.layout->ShowAllLayers();
    Refresh(shell, t);
}

void HideAllLayers(LayerCommandShell& shell) {
    const Target t = ChooseTarget(shell);
    t.layout->HideAllLayers();
    Refresh(shell, t);
}

void ToggleLayerVisible(LayerCommandShell& shell) { ToggleFlag(shell, &LayerDescription::visible); }
void ToggleLayerLocked(LayerCommandShell& shell) { ToggleFlag(shell, &LayerDescription::locked); }

void ReadLayerMapCommand(LayerCommandShell& shell) {
    const Target t = ChooseTarget(shell);
    const std::optional<std::string> file = shell.OpenLayerMapFile();
    if (!file) return;
    t.layout->ReadLayerMap(*file);
    Refresh(shell, t);
}

void WriteLayerMapCommand(LayerCommandShell& shell) {
    // ChooseTarget is not used, since its fallback would write the template table when no window
    // is open.
    Layout* layout = shell.ActiveLayout();
    if (!layout) return;
    shell.CancelPendingInput();
    const std::optional<std::string> file = shell.SaveLayerMapFile();
    if (!file) return;
    layout->WriteLayerMap(*file);
}

LayerPopupState LayerPopupFor(LayerCommandShell& shell) {
    LayerPopupState state;
    const int number = shell.LayerUnderMouse();
    if (number < 0) return state;
    state.layerItems = true;
    // ChooseTarget is not used here because it would cancel the user's pending input just for
    // opening the menu.
    Layout* layout = shell.ActiveLayout();
    if (!layout) layout = &shell.Clipboard();
    if (const LayerDescription* layer = layout->Layer(number)) {
        state.visible = layer->visible;
        state.locked = layer->locked;
    }
    return state;
}
