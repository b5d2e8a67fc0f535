/*
 * Runs the element commands by action name: a table pairs each action with a function that changes
 * the active layout's current symbol. Execution ends pending input first, then fetches layout and
 * symbol, tests the action's enable rule and only then calls the function. A command function
 * checks what it needs, pushes an undo step mark, lets a core operation do the work and tells the
 * shell what to redraw. The mark has to precede the first change, because it bounds what one undo
 * takes back. Offsets for duplicating and moving are computed in wider types and refused outside
 * int32 before anything changes.
 */
#include "Editcommands.h"

#include "core/Arrangeobjects.h"
#include "core/Copyobjects.h"
#include "ui/EditDialogs.h"
#include "core/Editobjects.h"
#include "ui/MessageBox.h"
#include "Objectproperties.h"
#include "Transformdialogs.h"
#include "core/Unitboolean.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitnumbertext.h"
#include "core/Unitobjects.h"
#include "core/Unitselection.h"

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// What a command gets to work on. The references are resolved just before the call, so a command
// must not keep a Target beyond its own run.
struct Target {
    EditCommandShell& shell;
    Layout& layout;
    SymbolDescription& symbol;
};

// The progress bar stays up for the operation and goes even when it throws.
class ProgressShown {
public:
    ProgressShown() { VexMainForm().ShowProgressBar(); }
    ~ProgressShown() { VexMainForm().HideProgressBar(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
};

void StepMark(Target& t) { t.symbol.UndoList().PushStepMark(); }

void Error(const std::string& text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error); }

bool FitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// The selection box before a command and after it: the area a command that changes only the
// selection repaints.
class SelectionArea {
public:
    // Has to be built before the command changes anything, since this records the old box. The
    // symbol is held by reference and read again in RepaintIn.
    explicit SelectionArea(const SymbolDescription& symbol) : symbol_(symbol) { Add(); }
    // Joins the present box to the recorded one, so both the place left and the place reached are
    // redrawn: x from 0 to 10 before and 20 to 30 after gives 0 to 30. With no selection at either
    // time the whole view is repainted.
    void RepaintIn(EditCommandShell& shell) {
        Add();
        if (any_) shell.RepaintArea(area_.x0, area_.y0, area_.x1, area_.y1);
        else shell.RepaintView();
    }

private:
    void Add() {
        const SelectionState& s = symbol_.selection;
        if (s.selectedCount == 0) return;
        area_.Join({s.selX0, s.selY0, s.selX1, s.selY1});
        any_ = true;
    }
    const SymbolDescription& symbol_;
    bool any_ = false;
    Box64 area_;
};

void Delete(Target& t) {
    SelectionArea area(t.symbol);
    StepMark(t);
    DeleteSelection(t.symbol);
    t.shell.RefreshTree(nullptr);
    area.RepaintIn(t.shell);
}

void Mirror(Target& t, double sx, double sy) {
    const std::optional<Box32> selection = GetSelectionExtent(t.symbol);
    if (!selection) return;
    const auto [x0, y0, x1, y1] = *selection;
    SelectionArea area(t.symbol);
    StepMark(t);
    // Scaling by -1 about the middle of the extent mirrors in place: for x from 100 to 300 the
    // middle is 200, so 100 goes to 300 and 300 to 100. The sum is made in double because two
    // int32 corners can exceed int32.
    ScaleSelection(t.symbol, (double(x0) + x1) / 2, (double(y0) + y1) / 2, sx, sy, false);
    area.RepaintIn(t.shell);
}

void Boolean(Target& t, void (*operation)(SymbolDescription&)) {
    ProgressShown progress;
    StepMark(t);
    operation(t.symbol);
    t.shell.RefreshTree(nullptr);
    t.shell.RepaintView();
}

void Invert(Target& t) {
    const std::optional<std::string> text = ShowInputBox("Invert...", "Input a border width in micrometers:", "0");
    if (!text) return;
    // The text is read before anything shows or changes.
    std::int64_t b = 0;
    if (!MicronTextToUnits(*text, b)) return ShowConversionError(*text);
    const std::optional<Box32> selection = GetSelectionExtent(t.symbol);
    if (!selection) return;
    const auto [x0, y0, x1, y1] = *selection;
    // The frame is the extent widened by b on each side, in 64 bits because b is: x from 0 to 100
    // with b = 10 gives -10 to 110. A negative b draws the frame inwards.
    const std::int64_t rx0 = x0 - b, ry0 = y0 - b, rx1 = x1 + b, ry1 = y1 + b;
    // Tested before the casts below and before the step mark, so a refused width leaves the symbol
    // and the undo list as they were.
    if (!FitsInt32(b) || !FitsInt32(rx0) || !FitsInt32(ry0) || !FitsInt32(rx1) || !FitsInt32(ry1))
        return ShowConversionError(*text);
    ProgressShown progress;
    StepMark(t);
    BooleanInvert(t.symbol, std::int32_t(rx0), std::int32_t(ry0), std::int32_t(rx1), std::int32_t(ry1));
    t.shell.RefreshTree(nullptr);
    t.shell.RepaintView();
}

void Connect(Target& t) {
    if (!GetSelectionExtent(t.symbol)) return;
    SelectionArea area(t.symbol);
    StepMark(t);
    ConnectWires(t.symbol, 10);
    area.RepaintIn(t.shell);
}

void CombineCommand(Target& t) {
    StepMark(t);
    const int marked = t.symbol.UndoList().WordsInUse();
    SymbolDescription* made = Combine(t.symbol);
    // Without a new symbol the step is dropped only if the word count shows that nothing was
    // recorded; otherwise the step stays, so that it can be undone, and the view is repainted.
    if (!made && t.symbol.UndoList().WordsInUse() == marked) return DropEmptyStep(t.symbol, marked);
    if (made) t.shell.RefreshTree(made);
    t.shell.RepaintView();
}

void UncombineCommand(Target& t) {
    StepMark(t);
    // Uncombining a call changes the hierarchy, hence the rebuilt tree; any other kind is treated
    // as a group, which leaves the tree alone.
    if (t.symbol.selection.currentKind == DPSYMBOL) {
        Uncombine(t.symbol);
        t.shell.RebuildTree();
    } else {
        Ungroup(t.symbol);
    }
    t.shell.RepaintView();
}

void FlattenSelection(Target& t) {
    StepMark(t);
    UncombineAll(t.symbol);
    t.shell.RebuildTree();
    t.shell.RepaintView();
}

void GroupCommand(Target& t) {
    StepMark(t);
    Group(t.symbol);
    t.shell.RepaintView();
}

void Center(Target& t) {
    StepMark(t);
    CenterOnOrigin(t.symbol);
    t.shell.RepaintView();
}

void FlattenMain(Target& t) {
    {
        // The inner block ends the progress bar before the tree is rebuilt and the view repainted.
        ProgressShown progress;
        StepMark(t);
        Flatten(t.symbol);
    }
    t.shell.RebuildTree();
    t.shell.RepaintView();
}

// The selection onto the private clipboard; false when it could not be copied.
bool CopyToClipboard(Target& t) {
    Layout& clip = t.shell.Clipboard();
    // The clipboard is emptied before it is known whether the copy succeeds, and the layers go in
    // ahead of the objects.
    clip.Clear();
    clip.CopyLayersFrom(t.layout);
    SymbolDescription* main = clip.MainSymbol();
    if (!main || t.symbol.FirstSelected() == NoRecord || !CopySelectionFrom(*main, t.symbol)) return false;
    const Box32 e = main->GetExtent();
    clip.viewX0 = e.x0, clip.viewY0 = e.y0, clip.viewX1 = e.x1, clip.viewY1 = e.y1;
    // The difference is taken in 64 bits because it can pass the int32 maximum: from -2000000000
    // to 2000000000 it is 4000000000, which still fits the unsigned 32 bits.
    clip.viewWidth = std::uint32_t(std::int64_t(e.x1) - e.x0);
    clip.viewHeight = std::uint32_t(std::int64_t(e.y1) - e.y0);
    t.shell.OfferClipboard();
    return true;
}

void Copy(Target& t) {
    if (!CopyToClipboard(t)) Error("Cannot complete copy operation.");
}

// One undo step: the delete's.
void Cut(Target& t) {
    // The copy comes first; when it fails nothing is deleted and no step mark is pushed.
    if (!CopyToClipboard(t)) return Error("Cannot complete cut operation.");
    Delete(t);
}

void Paste(Target& t) {
    SymbolDescription* source = t.shell.Clipboard().MainSymbol();
    if (!source) return;
    StepMark(t);
    if (t.symbol.selection.selectionValid) {
        t.symbol.selection.selectionValid = false;
        t.symbol.DeselectAll();
    }
    // A failed copy does not return: the old selection is already given up, so selection, tree and
    // view are brought up to date in either case.
    if (!CopySelectionFrom(t.symbol, *source))
        Error("Cannot complete paste operation. One or more symbol definitions already exist!");
    UpdateSelection(t.symbol);
    t.shell.RefreshTree(nullptr);
    t.shell.RepaintView();
}

struct EditCommand {
    std::string_view action;
    std::function<void(Target&)> run;
};

// Built on the first call and not changed afterwards, so the pointers Find hands out stay valid.
// The lambdas supply the extra arguments of functions that serve several actions.
const std::vector<EditCommand>& Commands() {
    static const std::vector<EditCommand> commands = {
        {"ActionEditDelete", Delete},
        {"ActionEditMirrorV", [](Target& t) { Mirror(t, 1, -1); }},
        {"ActionEditMirrorH", [](Target& t) { Mirror(t, -1, 1); }},
        {"ActionEditCopy", Copy},
        {"ActionEditCut", Cut},
        {"ActionEditPaste", Paste},
        {"ActionMerge", [](Target& t) { Boolean(t, BooleanMerge); }},
        {"ActionIntersect", [](Target& t) { Boolean(t, BooleanIntersect); }},
        {"ActionXOR", [](Target& t) { Boolean(t, BooleanXor); }},
        {"ActionSubtract", [](Target& t) { Boolean(t, BooleanSubtract); }},
        {"ActionInvert", Invert},
        {"ActionConvertPolygons", [](Target& t) { Boolean(t, BooleanMerge); }},
        {"ActionConnectWires", Connect},
        {"ActionArrangeCombine", CombineCommand},
        {"ActionArrangeUncombine", UncombineCommand},
        {"ActionArrangeUncombineall", FlattenSelection},
        {"ActionArrangeGroup", GroupCommand},
        {"ActionCenterOrigin", Center},
        {"ActionFlatten", FlattenMain},
        {"ActionEditDuplicate", [](Target& t) { DuplicateCommand(t.shell, t.symbol); }},
        {"ActionEditEdit", [](Target& t) { EditProperties(t.shell, t.layout, t.symbol); }},
        {"ActionEditTransform", [](Target& t) { TransformCommand(t.shell, t.symbol, std::nullopt); }},
        {"ActionEditMove", [](Target& t) { TransformCommand(t.shell, t.symbol, TransformPage::Move); }},
        {"ActionEditScale", [](Target& t) { TransformCommand(t.shell, t.symbol, TransformPage::Scale); }},
        {"ActionEditRotate", [](Target& t) { TransformCommand(t.shell, t.symbol, TransformPage::Rotate); }},
        {"ActionEditMirror", [](Target& t) { TransformCommand(t.shell, t.symbol, TransformPage::Mirror); }},
        {"ActionGrowShrink", [](Target& t) { TransformCommand(t.shell, t.symbol, TransformPage::GrowShrink); }},
        {"ActionInsertText", [](Target& t) { InsertTextCommand(t.shell, t.layout, t.symbol); }},
    };
    return commands;
}

const EditCommand* Find(std::string_view action) {
    for (const EditCommand& c : Commands())
        if (c.action == action) return &c;
    return nullptr;
}

}  // namespace

void DropEmptyStep(SymbolDescription& symbol, int marked) {
    if (symbol.UndoList().WordsInUse() != marked) return;
    std::int32_t code, index;
    std::vector<std::int32_t> copy;
    // The popped values are not used: with the count unchanged, the top entry is the mark itself.
    symbol.UndoList().Pop(code, index, copy);
}

bool DuplicateArray(SymbolDescription& symbol, int rows, int columns, std::int64_t rowSpacing,
                    std::int64_t columnSpacing) {
    if (rows <= 0 || columns <= 0 || (rows == 1 && columns == 1)) return false;
    const std::optional<Box32> selection = GetSelectionExtent(symbol);
    if (!selection) return false;
    const auto [x0, y0, x1, y1] = *selection;
    // Every step and the far corner of the array, in 64 bits before anything moves.
    const std::int64_t spanX = std::int64_t(columns - 1) * columnSpacing;
    const std::int64_t spanY = std::int64_t(rows - 1) * rowSpacing;
    // -spanX is tested as well because the jump back to the first column uses it: a span of
    // -2147483648 fits int32, its negation does not. The min and max pick the side towards which
    // the array grows, so negative spacings are covered.
    const bool fits = FitsInt32(columnSpacing) && FitsInt32(rowSpacing) && FitsInt32(-spanX) &&
                      FitsInt32(std::int64_t(x0) + std::min<std::int64_t>(0, spanX)) &&
                      FitsInt32(std::int64_t(x1) + std::max<std::int64_t>(0, spanX)) &&
                      FitsInt32(std::int64_t(y0) + std::min<std::int64_t>(0, spanY)) &&
                      FitsInt32(std::int64_t(y1) + std::max<std::int64_t>(0, spanY));
    if (!fits) {
        Error("The copies would lie outside the coordinate range.");
        return false;
    }
    symbol.UndoList().PushStepMark();
    ProgressShown progress;
    const std::int32_t dx = std::int32_t(columnSpacing), dy = std::int32_t(rowSpacing);
    // Each row: a copy one column on, columns - 1 times, then one to the next row's start.
    const int steps = int(std::min<std::int64_t>(std::int64_t(rows) * columns - 1, std::numeric_limits<int>::max()));
    // Each offset is relative to the copy before it. For 2 rows 20 apart and 3 columns 10 apart
    // there are 5 steps: (10,0), (10,0), (-20,20), (10,0), (10,0). With one column each step is
    // (0, dy).
    MoveCopiesOfSelection(symbol, steps, [&](int step) -> std::pair<std::int32_t, std::int32_t> {
        const int row = step / columns, column = step % columns;
        if (column == 0) VexMainForm().SetProgressBar(int(std::int64_t(row) * 100 / rows));
        if (column + 1 < columns) return {dx, 0};
        return {std::int32_t(-spanX), dy};
    });
    return true;
}

std::optional<std::pair<std::int32_t, std::int32_t>> MoveOffset(const std::string& x, const std::string& y,
                                                               bool relative, bool centre,
                                                               const Box32& e) {
    const std::optional<double> vx = TextToFloat(x);
    if (!vx) return ShowConversionError(x), std::nullopt;
    const std::optional<double> vy = TextToFloat(y);
    if (!vy) return ShowConversionError(y), std::nullopt;
    // Micrometres to nanometres: a typed 1.5 becomes 1500. For an absolute move the reference
    // point is then taken off: with x from 200 to 1200 the offset is 1300 for the corner and 800
    // for the centre.
    double dx = *vx * 1000, dy = *vy * 1000;
    if (!relative) {
        dx -= centre ? (double(e.x0) + e.x1) / 2 : double(e.x0);
        dy -= centre ? (double(e.y0) + e.y1) / 2 : double(e.y0);
    }
    dx = std::trunc(dx), dy = std::trunc(dy);
    // Whole nm in 64 bits; the moved extent must stay inside int32.
    constexpr double Limit = 4294967296.0;
    // The test on the doubles must come first, since casting one beyond int64 is undefined; a NaN
    // fails it too. Offset and corners are tested apart: from -2000000000 an offset of 3000000000
    // reaches a valid corner but does not fit int32 itself.
    const bool fits = std::abs(dx) < Limit && std::abs(dy) < Limit &&
                      FitsInt32(std::int64_t(dx)) && FitsInt32(std::int64_t(dy)) &&
                      FitsInt32(e.x0 + std::int64_t(dx)) && FitsInt32(e.x1 + std::int64_t(dx)) &&
                      FitsInt32(e.y0 + std::int64_t(dy)) && FitsInt32(e.y1 + std::int64_t(dy));
    if (!fits) {
        Error("The moved objects would lie outside the coordinate range.");
        return std::nullopt;
    }
    return std::pair{std::int32_t(dx), std::int32_t(dy)};
}

// The tree and library fields are not set here and keep their default false. A missing layout or
// symbol ends the filling early, while the clipboard is read before that and so counts even
// without a window.
CommandState LayoutCommandState(EditCommandShell& shell, int mode) {
    CommandState s;
    s.mode = mode;
    Layout* layout = shell.ActiveLayout();
    if (const SymbolDescription* clip = shell.Clipboard().MainSymbol())
        s.clipboardSelected = clip->selection.selectedCount > 0;
    if (!layout) return s;
    s.activeWindow = true;
    s.modified = layout->IsModified();
    s.canUndo = layout->CanUndo();
    const SymbolDescription* symbol = layout->CurrentSymbol();
    if (!symbol) return s;
    s.currentSymbol = true;
    s.mainSymbolCurrent = symbol == layout->MainSymbol();
    s.selectedCount = symbol->selection.selectedCount;
    s.currentKind = symbol->selection.currentKind;
    return s;
}

bool IsEditCommand(std::string_view action) { return Find(action) != nullptr; }

void ExecuteEditCommand(std::string_view action, EditCommandShell& shell) {
    const EditCommand* command = Find(action);
    const CommandInfo* info = FindCommand(action);
    if (!command || !info) return;
    // Comes before layout, symbol and state are read, because ending an insertion may change them.
    // It happens also when the rule then refuses the command.
    shell.CancelPendingInput();
    Layout* layout = shell.ActiveLayout();
    SymbolDescription* symbol = layout ? layout->CurrentSymbol() : nullptr;
    if (!symbol) return;
    if (!RuleHolds(info->enable, LayoutCommandState(shell, VexMainForm().GetMode()))) return;
    Target t{shell, *layout, *symbol};
    command->run(t);
}
