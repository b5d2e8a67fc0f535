#pragma once
// The element commands of the Edit, Arrange and Layout menus, without Qt: each works on the
// active layout's current symbol, pushes one undo step mark per user operation and has the
// view repainted. The main window supplies the shell; tests a fake.
#include "Commandtable.h"
#include "common/Box.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

class Layout;
class SymbolDescription;

class EditCommandShell {
public:
    virtual ~EditCommandShell() = default;
    // The active layout window's layout; none: every command does nothing.
    virtual Layout* ActiveLayout() = 0;
    // The main window's private clipboard layout.
    virtual Layout& Clipboard() = 0;
    // Ends an insertion in progress in the active view.
    virtual void CancelPendingInput() = 0;
    virtual void RepaintView() = 0;
    // Only the layout rectangle (its handles and frame included) is repainted; a shell that
    // cannot repaint part of the view repaints all of it.
    virtual void RepaintArea(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        (void)x0, (void)y0, (void)x1, (void)y1;
        RepaintView();
    }
    // With the hierarchy shown: the tree refreshed from the current symbol; `added` is a new
    // symbol that a flat list gains.
    virtual void RefreshTree(const SymbolDescription* added) = 0;
    // With the hierarchy shown: the selected node's calls put in again.
    virtual void RebuildTree() = 0;
    // The system clipboard is offered the picture of the private one (drawn on request).
    virtual void OfferClipboard() = 0;
};

// What the rules of the layout commands read, from the shell's active layout.
CommandState LayoutCommandState(EditCommandShell& shell, int mode);

// The commands this unit runs.
bool IsEditCommand(std::string_view action);
// Runs it when its rule holds now; otherwise nothing happens.
void ExecuteEditCommand(std::string_view action, EditCommandShell& shell);

// Takes back the step mark pushed just before `marked` (the undo list's words in use after
// it) when nothing was recorded since: a refused operation leaves no empty step to undo.
void DropEmptyStep(SymbolDescription& symbol, int marked);

// Duplicate's array after its dialog: rows × columns instances of the selection, `columnSpacing`
// apart in x and `rowSpacing` in y (nm), the last one selected; pushes the step mark itself.
// Nothing happens unless rows and columns are positive and not both 1; an array that would
// reach outside the int32 coordinates is refused with a message. True when it was made.
bool DuplicateArray(SymbolDescription& symbol, int rows, int columns, std::int64_t rowSpacing,
                    std::int64_t columnSpacing);

// Transform's Move page after its dialog: the offset (nm, cut toward zero) that moves the
// selection by the typed micrometres, or that moves its lower-left corner (its centre with
// `centre`) to them unless `relative`. None after the conversion error of a text that is not
// a number, or a message when the moved selection would leave the int32 coordinates.
std::optional<std::pair<std::int32_t, std::int32_t>> MoveOffset(const std::string& x, const std::string& y,
                                                               bool relative, bool centre,
                                                               const Box32& selection);
