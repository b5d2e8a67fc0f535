/*
 * Keeps up to MaxLibraries open layouts in an array whose slots 0 to count_ - 1 are filled without
 * gaps and run parallel to the tabs, so a tab index is also a library index. One tree is shared by
 * all libraries and refilled from the active one. SelectedSymbol reads the choice from that tree,
 * and DropLibrarySymbol copies a symbol into the view's layout and places a call to it in the
 * current symbol.
 */
#include "Libraries.h"

#include "core/Copyobjects.h"
#include "ui/EditDialogs.h"
#include "ui/MessageBox.h"
#include "Unitlayoutview.h"
#include "core/Unitselection.h"

TLibraries::TLibraries(TabItems& tabs, TreeItems& tree) : tabs_(tabs), tree_(tree) {
    tabs_.Clear();
    tree_.Clear();
}

TLibraries::~TLibraries() = default;

// Null for an index outside the filled slots, which covers a negative tab index and an empty set.
Layout* TLibraries::Library(int index) const {
    return index >= 0 && index < count_ ? libraries_[std::size_t(index)].get() : nullptr;
}

// "lib/cells.x" gives "cells.x"; a name without a slash comes back whole.
std::string LibraryCaption(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

bool TLibraries::Open(const std::string& fileName) {
    if (count_ >= MaxLibraries) {
        ShowMessageBox("Only 10 libraries can be open simultaneously.", "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // A library has no window; a file that does not read leaves nothing to show.
    auto library = std::make_unique<Layout>();
    library->fileName = fileName;
    // Returning here leaves tabs, tree and count_ untouched, as the layout is still owned locally.
    if (!library->LoadFile(fileName)) return false;
    for (const auto& s : library->Symbols()) s->UndoList().SetRecording(true);
    library->modified = false;

    libraries_[std::size_t(count_)] = std::move(library);
    tabs_.Add(LibraryCaption(fileName));
    tabs_.SetActive(count_);
    libraries_[std::size_t(count_)]->FillSymbolTree(tree_, true, nullptr, -1);
    ++count_;
    return true;
}

void TLibraries::CloseActive() {
    const int t = tabs_.Active();
    if (t < 0 || t >= count_) return;
    // Closes the gap to keep slots and tabs aligned: with three open and t = 0, slots 1 and 2 move
    // to 0 and 1, slot 2 is reset, and tab 1 becomes active.
    for (int i = t; i + 1 < count_; ++i) libraries_[std::size_t(i)] = std::move(libraries_[std::size_t(i + 1)]);
    libraries_[std::size_t(count_ - 1)].reset();
    tabs_.Delete(t);
    --count_;
    if (count_ == 0) {
        tree_.Clear();
        if (HidePanel) HidePanel();
        return;
    }
    tabs_.SetActive(count_ - 1);
    ShowActive();
}

void TLibraries::ShowActive() {
    if (Layout* library = Library(tabs_.Active())) library->FillSymbolTree(tree_, true, nullptr, -1);
    else tree_.Clear();
}

SymbolDescription* TLibraries::SelectedSymbol() const {
    Layout* library = Library(tabs_.Active());
    if (!library) return nullptr;
    const TreeNode node = tree_.Selected();
    if (node == NoTreeNode) return nullptr;
    // The lookup goes by node text, so it depends on the tree showing plain symbol names.
    return library->SymbolByName(tree_.Text(node));
}

namespace {
TLibraries* gLibraries = nullptr;
}

TLibraries* EditorLibraries() { return gLibraries; }
void InstallEditorLibraries(TLibraries* libraries) { gLibraries = libraries; }

LibraryDrop DropLibrarySymbol(TLayoutView& view, SymbolDescription* source, int px, int py) {
    Layout& layout = view.layout();
    SymbolDescription* current = layout.CurrentSymbol();
    if (!current) return LibraryDrop::Nothing;
    view.ScreenToLayout(px, py, view.PressPoint.x, view.PressPoint.y);
    view.SnapPoint(view.PressPoint.x, view.PressPoint.y, view.PressSnapped.x, view.PressSnapped.y);
    if (!source) return LibraryDrop::Nothing;

    // The list outlives this call; entries left from an earlier drop would bring up the dialog
    // below.
    OverwriteDialogList().clear();
    if (CollectReplaceConflicts(*source, layout, current->Id())) return LibraryDrop::Refused;
    if (!OverwriteDialogList().empty() && !ShowOverwriteDialog()) return LibraryDrop::Refused;

    const std::string name = source->Name();
    // A symbol of the same name is reused as the copy's target and keeps its id; otherwise one is
    // created under a free id.
    SymbolDescription* target = layout.SymbolByNameString(name);
    const bool created = !target;
    if (created) target = layout.NewSymbol(layout.NextFreeSymbolId(), name);
    if (!target || !CopyContentsFrom(*target, *source)) {
        // A definition made for this drop goes again, so that the failed drop leaves no trace.
        if (created && target) layout.DeleteSymbol(target->Id());
        ShowMessageBox("Could not copy " + name, "Error", MsgButtons::Ok, MsgIcon::Error);
        return LibraryDrop::Refused;
    }

    // The mark comes before the selection and the new call change.
    current->UndoList().PushStepMark();
    current->DeselectAll();
    const RecordIndex r = current->AddCall(target->Id(), view.PressSnapped.x, view.PressSnapped.y);
    LibraryDrop result = LibraryDrop::CallRefused;
    if (r != NoRecord) {
        Select(*current, r);
        SelectSingle(*current, r);
        result = LibraryDrop::CallAdded;
    } else {
        current->UpdateSelection();
    }
    if (TLayoutViewHost* host = view.host()) host->InvalidateView();
    return result;
}
