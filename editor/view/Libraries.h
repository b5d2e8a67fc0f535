#pragma once
// The symbol libraries open beside the documents: up to ten layout files, each read into a
// layout without a window, shown as one tab each with the active library's symbols in a
// tree below. Symbols are dragged from that tree into a layout view, which copies them and
// everything they call into its document and places a call. Libraries are never changed.
#include "core/Unitlayout.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class TLayoutView;

inline constexpr int MaxLibraries = 10;

// The tab control of the panel, one tab per library.
class TabItems {
public:
    virtual ~TabItems() = default;
    virtual int Count() const = 0;
    virtual void Add(const std::string& caption) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // -1 for none. Setting it from code is no change event.
    virtual int Active() const = 0;
    virtual void SetActive(int index) = 0;
};

class TLibraries {
public:
    // No libraries; tabs and tree emptied.
    TLibraries(TabItems& tabs, TreeItems& tree);
    ~TLibraries();
    TLibraries(const TLibraries&) = delete;
    TLibraries& operator=(const TLibraries&) = delete;

    int Count() const { return count_; }
    Layout* Library(int index) const;
    // Reads the file as a new library and shows it in a new active tab. False after "Only 10
    // libraries can be open simultaneously." with ten open, and when the file could not be
    // read (the readers have said why): such a file is not kept as a library.
    bool Open(const std::string& fileName);
    // Closes the library of the active tab; the last one left becomes active. When none is
    // left the tree is emptied and the panel hidden.
    void CloseActive();
    // Fills the tree with the active library's symbols, or empties it.
    void ShowActive();
    // The active library's symbol named by the tree's selected node, or none.
    SymbolDescription* SelectedSymbol() const;

    // Hides the main window's "Libraries" panel.
    std::function<void()> HidePanel;

private:
    TabItems& tabs_;
    TreeItems& tree_;
    std::array<std::unique_ptr<Layout>, MaxLibraries> libraries_;
    int count_ = 0;
};

// The main window's libraries, or none.
TLibraries* EditorLibraries();
// Stays owned by the caller; nullptr removes it.
void InstallEditorLibraries(TLibraries* libraries);

// The file name without its folder: the caption of a library's tab.
std::string LibraryCaption(const std::string& fileName);

enum class LibraryDrop {
    Nothing,       // no current symbol or no library symbol: nothing changed
    Refused,       // a replacement was refused or not confirmed, or the copy failed
    CallAdded,     // the symbol is in the layout and a call of it placed and selected
    CallRefused,   // the symbol is in the layout, but calling it would be recursive
};

// A library symbol dropped at a pixel of a view: the symbol and everything it calls are
// copied into the view's layout (replacing namesakes after the overwrite question when they
// differ), and a call of it is placed at the snapped point, as one undo step of the current
// symbol. The caller refreshes the window's symbol tree and repaints.
LibraryDrop DropLibrarySymbol(TLayoutView& view, SymbolDescription* librarySymbol, int px, int py);
