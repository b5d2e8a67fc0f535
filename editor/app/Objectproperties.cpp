/*
 * Runs the properties command: the selected record is copied, its dialog edits the copy, and the
 * copy replaces the record only once the dialog has been accepted and its texts have converted.
 * EditProperties picks a Run function by the record's kind; each Run function fills fields from
 * the copy, shows the dialog and writes the fields back. Polygons and wires go through
 * VertexListDialog, which keeps a working record of its own. The chosen layer travels apart from
 * the other fields and enters the header last. With several objects selected, only their layer can
 * be changed.
 */
#include "Objectproperties.h"

#include "Editcommands.h"
#include "core/Editobjects.h"
#include "ui/MessageBox.h"
#include "Okrightdlg.h"
#include "common/Rounding.h"
#include "Settingsdialogs.h"
#include "core/Unitglyph.h"
#include "core/Unitlayout.h"
#include "core/Unitmiscfunctions.h"
#include "core/Unitselection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Puts the layer into bits 16 to 23 of the header and keeps the other bits: layer 5 turns
// 0x00020000 into 0x00050000. A negative layer means no choice was made and leaves the header as
// it is.
void SetLayer(std::vector<std::int32_t>& copy, int layer) {
    if (layer < 0) return;
    copy[0] = std::int32_t((std::uint32_t(copy[0]) & ~0x00FF0000u) | (std::uint32_t(layer & 0xFF) << 16));
}

}  // namespace

// ---------------------------------------------------------------- the vertex list

void VertexListDialog::Load(std::span<const std::int32_t> record, int select) {
    // The dialog works on its own vector, so a cancelled dialog leaves the caller's words
    // untouched.
    record_.assign(record.begin(), record.end());
    editing_ = false;
    editRow_ = -1;
    if (IsWire()) {
        width = MicronField(WidthOf(record_[5]));
        const int style = WireEndOf(record_[5]);
        // An end style the dialog has no button for shows as -1; unless the user picks one, OK
        // then stores the round end.
        endStyle = style <= WireEndExtended ? style : -1;
    }
    selected_ = -1;
    Select(select);
}

bool VertexListDialog::IsWire() const { return !record_.empty() && HeaderKind(record_[0]) == DPWIRE; }

// A wire has its width word at index 5, so its points begin one word later than a polygon's.
int VertexListDialog::FirstPointWord() const { return IsWire() ? 6 : 5; }
int VertexListDialog::LeastPoints() const { return IsWire() ? 2 : 3; }
int VertexListDialog::MostPoints() const { return IsWire() ? MaxWirePoints : MaxPolygonPoints; }

int VertexListDialog::Count() const {
    // Each point takes two words: a wire of 12 words has (12 - 6) / 2 = 3 points. The lower bound
    // of 0 covers a record shorter than its fixed words.
    return record_.empty() ? 0 : std::max(0, (int(record_.size()) - FirstPointWord()) / 2);
}

std::string VertexListDialog::Cell(int row, int column) const {
    if (row < 0 || row >= Count()) return {};
    if (column == 0) return std::to_string(row);
    return MicronField(record_[std::size_t(FirstPointWord() + 2 * row + (column == 1 ? 0 : 1))]);
}

// A row outside the list clears the selection, which in turn disables Delete and Insert.
void VertexListDialog::Select(int row) { selected_ = row >= 0 && row < Count() ? row : -1; }

bool VertexListDialog::CanDelete() const { return selected_ >= 0 && Count() > LeastPoints(); }
bool VertexListDialog::CanInsert() const { return selected_ >= 0 && Count() < MostPoints(); }
bool VertexListDialog::CanAdd() const { return Count() > 0 && Count() < MostPoints(); }

void VertexListDialog::Delete() {
    if (!CanDelete()) return;
    const auto at = record_.begin() + FirstPointWord() + 2 * selected_;
    record_.erase(at, at + 2);
    // The header carries the record's length, so each change in the number of points must write it
    // again.
    record_[0] = WithLength(record_[0], int(record_.size()));
    // The row number stays and now names the following point. Deleting row 4 of 5 leaves 4 points,
    // so row 3 is selected instead.
    Select(std::min(selected_, Count() - 1));
}

void VertexListDialog::Insert() {
    if (!CanInsert()) return;
    const std::size_t at = std::size_t(FirstPointWord() + 2 * selected_);
    // Both values are read out before the insert, which may move the vector's storage.
    const std::int32_t x = record_[at], y = record_[at + 1];
    // The selected row number does not change, so it now names the new copy and the original point
    // stands one row below.
    record_.insert(record_.begin() + std::ptrdiff_t(at), {x, y});
    record_[0] = WithLength(record_[0], int(record_.size()));
}

void VertexListDialog::Add() {
    if (!CanAdd()) return;
    const std::int32_t x = record_[record_.size() - 2], y = record_[record_.size() - 1];
    record_.insert(record_.end(), {x, y});
    record_[0] = WithLength(record_[0], int(record_.size()));
}

// The index column cannot be edited. A refused cell leaves the editing state as it was.
bool VertexListDialog::BeginEdit(int row, int column) {
    if (row < 0 || row >= Count() || (column != 1 && column != 2)) return false;
    editing_ = true;
    editRow_ = row;
    editColumn_ = column;
    return true;
}

bool VertexListDialog::CommitEdit(std::string_view text) {
    if (!editing_) return true;
    std::int32_t& cell = record_[std::size_t(FirstPointWord() + 2 * editRow_ + (editColumn_ == 1 ? 0 : 1))];
    // Editing ends only after a successful conversion, so the user can correct the text in the
    // same cell. Typing 1.5 stores 1500.
    if (!DialogStore().Micron(text, cell).Ok()) return false;
    editing_ = false;
    editRow_ = -1;
    return true;
}

bool VertexListDialog::OK(std::string_view editText) {
    if (editing_) {
        // The result is ignored on purpose: whether or not the cell converts, this OK only deals
        // with the cell, and another one is needed to close the dialog.
        CommitEdit(editText);
        return false;
    }
    if (!IsWire()) return true;
    // The width goes to a local first, so word 5 is rewritten only when the text converts, and
    // then together with the end style.
    std::int32_t w = 0;
    if (!DialogStore().WireWidth(width, w).Ok()) return false;
    const int style = endStyle >= WireEndRound && endStyle <= WireEndExtended ? endStyle : WireEndRound;
    record_[5] = MakeWidthWord(w, style);
    return true;
}

// ---------------------------------------------------------------- the simple kinds

std::string MicronField(double nm) { return GeneralFloatText(nm * 0.001); }

RectangleFields FillRectangle(std::span<const std::int32_t> w) {
    // The empty last member is the layer list, which RunSimple fills for each of the simple kinds.
    return {MicronField(w[1]), MicronField(w[2]), MicronField(w[3]), MicronField(w[4]), {}};
}

bool StoreRectangle(const RectangleFields& f, std::vector<std::int32_t>& c) {
    // The store is a chain: after the first failure the later fields are skipped, but the earlier
    // ones are already in the copy. The caller must therefore drop the copy on false.
    return DialogStore().Micron(f.xmin, c[1]).Micron(f.ymin, c[2]).Micron(f.xmax, c[3]).Micron(f.ymax, c[4]).Ok();
}

BoxFields FillBox(std::span<const std::int32_t> w) {
    // The angle is kept in thousandths of a degree, so a stored 90000 shows as 90.
    return {MicronField(w[1]), MicronField(w[2]), MicronField(w[3]), MicronField(w[4]), GeneralFloatText(w[5] * 0.001),
            {}};
}

bool StoreBox(const BoxFields& f, std::vector<std::int32_t>& c) {
    return DialogStore()
        .Micron(f.x, c[1])
        .Micron(f.y, c[2])
        .Micron(f.l, c[3])
        .Micron(f.w, c[4])
        .Millidegrees(f.a, c[5])
        .Ok();
}

CircleFields FillCircle(std::span<const std::int32_t> w) {
    return {MicronField(w[1]), MicronField(w[2]), MicronField(w[3]), {}};
}

bool StoreCircle(const CircleFields& f, std::vector<std::int32_t>& c) {
    return DialogStore().Micron(f.x, c[1]).Micron(f.y, c[2]).Micron(f.r, c[3]).Ok();
}

RingFields FillRing(std::span<const std::int32_t> w) {
    return {MicronField(w[1]), MicronField(w[2]), MicronField(w[3]), MicronField(w[4]), {}};
}

bool StoreRing(const RingFields& f, std::vector<std::int32_t>& c) {
    return DialogStore().Micron(f.x, c[1]).Micron(f.y, c[2]).Micron(f.r, c[3]).Micron(f.w, c[4]).Ok();
}

ArcWireFields FillArcWire(std::span<const std::int32_t> w) {
    const int style = ArcEndOf(w[7]);
    // The fields follow the dialog's order, centre, start, stop, while the record holds the start
    // in words 1 and 2 and the centre in 3 and 4. StoreArcWire must use the same pairing.
    return {MicronField(w[3]), MicronField(w[4]), MicronField(w[1]), MicronField(w[2]),
            MicronField(w[5]), MicronField(w[6]), MicronField(WidthOf(w[7])),
            style <= WireEndExtended ? style : -1, {}};
}

bool StoreArcWire(const ArcWireFields& f, std::vector<std::int32_t>& c) {
    std::int32_t width = 0;
    if (!DialogStore()
             .Micron(f.xc, c[3])
             .Micron(f.yc, c[4])
             .Micron(f.xstart, c[1])
             .Micron(f.ystart, c[2])
             .Micron(f.xstop, c[5])
             .Micron(f.ystop, c[6])
             .WireWidth(f.w, width)
             .Ok())
        return false;
    // Round is stored as 0 and extended as 2; any other value, -1 included, becomes 1.
    const std::uint32_t style = f.endStyle == WireEndRound ? 0 : f.endStyle == WireEndExtended ? 2 : 1;
    // The direction bit is the only part of the old word that survives. WireWidth keeps the width
    // below bit 28, so it cannot run into the style: an extended end with a width of 1000 nm gives
    // 0x200003E8, plus the direction bit if it was set.
    c[7] = std::int32_t((std::uint32_t(c[7]) & ArcClockwise) | style << 28 | std::uint32_t(width));
    return true;
}

// ---------------------------------------------------------------- matrices

void FillMatrixFields(const TransformMatrix& m, std::string& xscale, std::string& yscale, bool& lockAspect,
                      std::string& angle) {
    double sx, sy, a, tx, ty;
    // The translation is not used here; the callers show the position from the matrix themselves.
    DecomposeMatrix(m, sx, sy, a, tx, ty);
    xscale = GeneralFloatText(sx * 100);
    yscale = GeneralFloatText(sy * 100);
    lockAspect = sx == sy;
    // The angle is rounded to 0.001 degree: 0.5236 radians is about 30.00007 degrees and shows as
    // 30. Converting the shown text back would therefore turn the object slightly, which is why
    // MatrixFieldsChanged is asked first.
    angle = GeneralFloatText(RoundHalfAway(a * 180000 / std::numbers::pi) * 0.001);
}

bool StoreMatrix(const std::string& xscale, const std::string& yscale, const std::string& angle, const std::string& x,
                 const std::string& y, TransformMatrix& m) {
    double sx = 1, sy = 1, theta = 0;
    std::int32_t tx = 0, ty = 0;
    // All five texts convert into locals, so the matrix is untouched when one fails. Scales of 200
    // with an angle of 90 give about {0, 2, -2, 0}, followed by the position in whole nanometres.
    if (!DialogStore().Percent(xscale, sx).Percent(yscale, sy).Radians(angle, theta).Micron(x, tx).Micron(y, ty).Ok())
        return false;
    // + 0.0: a zero term is stored as +0, as every other matrix is.
    m = {sx * std::cos(theta) + 0.0, sx * std::sin(theta) + 0.0, -sy * std::sin(theta) + 0.0,
         sy * std::cos(theta) + 0.0, double(tx), double(ty)};
    return true;
}

// ---------------------------------------------------------------- the command

namespace {

// The state of one run of the command. It only refers to the shell, layout and symbol, but owns
// the copy, so the record in the symbol stays as it was until the copy is put in its place.
struct Edit {
    EditCommandShell& shell;
    Layout& layout;
    SymbolDescription& symbol;
    RecordIndex r;
    std::vector<std::int32_t> copy;
    int layer = -1;   // the chosen layer; -1 keeps the record's
};

// May be null when no dialog service is installed; the callers treat that like a cancelled dialog.
ElementDialogService* Dialogs() { return InstalledElementDialogService(); }

ComboList LayerList(const Layout& layout, int layer) {
    ComboList combo;
    layout.FillLayerCombo(combo, layer);
    return combo;
}

// Fills the fields, shows the dialog and stores them into the copy; false when cancelled or
// a text did not convert.
template <class Fields>
bool RunSimple(Edit& e, Fields (*fill)(std::span<const std::int32_t>), bool (ElementDialogService::*show)(Fields&),
               bool (*store)(const Fields&, std::vector<std::int32_t>&)) {
    Fields f = fill(e.copy);
    f.layer = LayerList(e.layout, HeaderLayer(e.copy[0]));
    // A missing service, a cancelled dialog and a failed store all end here with false. After a
    // failed store the copy may hold some of the new values.
    if (!Dialogs() || !(Dialogs()->*show)(f) || !store(f, e.copy)) return false;
    e.layer = e.layout.GetComboLayer(f.layer);
    return true;
}

bool RunVertexList(Edit& e) {
    VertexListDialog list;
    list.Load(e.copy, -1);
    ComboList layer = LayerList(e.layout, HeaderLayer(e.copy[0]));
    if (!Dialogs() || !Dialogs()->ShowVertexList(list, layer)) return false;
    // The edited record can be longer or shorter than the one loaded.
    e.copy = list.Record();
    // The points may have moved, so the extent in the copy is worked out again before it replaces
    // the record.
    if (list.IsWire()) SymbolDescription::UpdateWireExtent(e.copy.data());
    else SymbolDescription::UpdatePolygonExtent(e.copy.data());
    e.layer = e.layout.GetComboLayer(layer);
    return true;
}

// The matrix is made anew from the fields only when one of them was changed: the shown
// texts are rounded, and a text whose words stay is not made anew.
template <class Fields>
bool MatrixFieldsChanged(const Fields& shown, const Fields& typed) {
    // The texts are compared, not their values: typing 1.0 over a shown 1 counts as a change.
    return shown.x != typed.x || shown.y != typed.y || shown.xscale != typed.xscale || shown.yscale != typed.yscale ||
           shown.angle != typed.angle;
}

// A text: its string, height, font and matrix; the text is made anew unless only the layer
// changed.
bool RunText(Edit& e, std::string& newText, FontBytes& font) {
    std::string storage;
    const std::string old(TextCharacters(e.copy.data(), storage));
    const TransformMatrix m = ReadMatrix(e.copy.data() + TextMatrixWord);
    InsertTextFields f;
    f.text = old;
    // The position is cut to whole nanometres, just as words 1 and 2 receive it below.
    f.x = MicronField(std::trunc(m.tx));
    f.y = MicronField(std::trunc(m.ty));
    f.size = MicronField(e.copy[4]);
    FillMatrixFields(m, f.xscale, f.yscale, f.lockAspect, f.angle);
    f.layer = LayerList(e.layout, HeaderLayer(e.copy[0]));
    font = ReadFontBytes(e.copy.data() + TextFontWord);
    // Taken before the dialog runs, so that the typed matrix texts can be compared with the shown
    // ones.
    const InsertTextFields shown = f;
    // The font button changes the caller's font bytes at once, but they reach the copy only
    // further down, after the conversions.
    if (!Dialogs() || !Dialogs()->ShowInsertText(f, [&font] { ButtonFontClick(font); })) return false;
    std::int32_t height = e.copy[4];
    // Starts as the old matrix and is replaced only if one of its fields changed.
    TransformMatrix n = m;
    if (!DialogStore().Micron(f.size, height).Ok()) return false;
    const bool moved = MatrixFieldsChanged(shown, f);
    if (moved && !StoreMatrix(f.xscale, f.yscale, f.angle, f.x, f.y, n)) return false;
    // A new string makes the text count as changed even when its words come out equal.
    if (f.text != old) e.copy[TextCountWord] = 0;
    e.copy[4] = height;
    // Without a change the matrix words stay bit for bit the same, so ReplaceText does not take
    // rounding for an edit.
    if (moved) {
        WriteMatrix(e.copy.data() + TextMatrixWord, n);
        // Words 1 and 2 repeat the matrix position as integers and must change along with it.
        e.copy[1] = std::int32_t(n.tx);
        e.copy[2] = std::int32_t(n.ty);
    }
    WriteFontBytes(e.copy.data() + TextFontWord, font);
    newText = f.text;
    e.layer = e.layout.GetComboLayer(f.layer);
    return true;
}

bool RunCall(Edit& e) {
    const TransformMatrix m = ReadMatrix(e.copy.data() + CallMatrixWord);
    SymbolCallFields f;
    e.layout.FillSymbolCombo(f.symbol, e.layout.SymbolById(e.copy[CallIdWord]), &e.symbol);
    f.x = MicronField(m.tx);
    f.y = MicronField(m.ty);
    FillMatrixFields(m, f.xscale, f.yscale, f.lockAspect, f.angle);
    const SymbolCallFields shown = f;
    if (!Dialogs() || !Dialogs()->ShowSymbolCall(f)) return false;
    TransformMatrix n = m;
    // When no matrix field was changed, n is still the exact old matrix.
    if (MatrixFieldsChanged(shown, f) && !StoreMatrix(f.xscale, f.yscale, f.angle, f.x, f.y, n)) return false;
    // Without a valid choice in the list, or when no symbol has the chosen name, the call keeps
    // its old target.
    if (f.symbol.selected >= 0 && f.symbol.selected < f.symbol.Count())
        if (const SymbolDescription* chosen = e.layout.SymbolByName(f.symbol.Text(f.symbol.selected)))
            e.copy[CallIdWord] = chosen->Id();
    WriteMatrix(e.copy.data() + CallMatrixWord, n);
    // The extent depends on both the called symbol and the matrix, so it is set after both are in
    // the copy. The layer is left at -1 here, and SetLayer then does nothing.
    if (const SymbolDescription* called = e.layout.SymbolById(e.copy[CallIdWord])) called->SetCallExtent(e.copy.data());
    return true;
}

void ReplaceText(Edit& e, const std::string& text, const FontBytes& font) {
    // Read from the copy's header, where EditProperties has already put the chosen layer.
    const int layer = HeaderLayer(e.copy[0]);
    const auto stored = e.symbol.Record(e.r);
    // The header is left out of the comparison because it carries the layer: a difference in any
    // later word makes the text anew, while a change of layer alone takes the branch below.
    if (!std::equal(e.copy.begin() + 1, e.copy.end(), stored.begin() + 1, stored.end())) {
        const std::int32_t height = e.copy[4];
        const TransformMatrix m = ReadMatrix(e.copy.data() + TextMatrixWord);
        // The new text first: when it is refused the old one stays, selected.
        e.symbol.DeselectAll();
        if (InsertTextWithMatrix(e.symbol, text, height, m, layer, font) == NoRecord) {
            Select(e.symbol, e.r);
            UpdateSelection(e.symbol);
            return;
        }
        DeleteRecord(e.symbol, e.r);
        UpdateSelection(e.symbol);
    } else if (layer != HeaderLayer(stored[0])) {
        // The glyphs follow their text onto the layer.
        SetSelectionLayer(e.symbol, layer, false);
    }
}

void SeveralObjects(EditCommandShell& shell, Layout& layout, SymbolDescription& symbol) {
    const RecordIndex current = symbol.selection.currentObject;
    ComboList combo = LayerList(layout, symbol.IsValidRecord(current) ? HeaderLayer(symbol.Header(current)) : 0);
    // With no valid current object there is no layer to propose, so the list starts without a
    // selection.
    if (!symbol.IsValidRecord(current)) combo.selected = -1;
    if (!Dialogs() || !Dialogs()->ShowLayerSelect(combo)) return;
    const int layer = layout.GetComboLayer(combo);
    // Returning before the step mark keeps a run without a chosen layer out of the undo list.
    if (layer < 0) return;
    symbol.UndoList().PushStepMark();
    SetSelectionLayer(symbol, layer, false);
    shell.RepaintView();
}

}  // namespace

void EditProperties(EditCommandShell& shell, Layout& layout, SymbolDescription& symbol) {
    if (!GetSelectionExtent(symbol) || symbol.selection.selectedCount < 1) return;
    // From here on exactly one object is selected, and its record is the current object.
    if (symbol.selection.selectedCount > 1) return SeveralObjects(shell, layout, symbol);
    const RecordIndex r = symbol.selection.currentObject;
    if (!symbol.IsValidRecord(r)) return;
    const auto words = symbol.Record(r);
    Edit e{shell, layout, symbol, r, {words.begin(), words.end()}};
    std::string text;
    FontBytes font{};
    bool ok = false;
    switch (HeaderKind(e.copy[0])) {
        case DPRECT: ok = RunSimple(e, FillRectangle, &ElementDialogService::ShowRectangle, StoreRectangle); break;
        case DPBOX: ok = RunSimple(e, FillBox, &ElementDialogService::ShowBox, StoreBox); break;
        case DPCIRCLE: ok = RunSimple(e, FillCircle, &ElementDialogService::ShowCircle, StoreCircle); break;
        case DPRING: ok = RunSimple(e, FillRing, &ElementDialogService::ShowRing, StoreRing); break;
        case DPARCWIRE: ok = RunSimple(e, FillArcWire, &ElementDialogService::ShowArcWire, StoreArcWire); break;
        case DPPOLY:
        case DPWIRE: ok = RunVertexList(e); break;
        case DPTEXT: ok = RunText(e, text, font); break;
        case DPSYMBOL: ok = RunCall(e); break;
        // Measurements and groups only show a message and return, so they never reach the undo
        // step below.
        case DPMEAS: ShowMessageBox("Measurement properties...", "Measurement", MsgButtons::Ok, MsgIcon::Information); return;
        case DPGROUP: ShowMessageBox("Group properties...", "Group", MsgButtons::Ok, MsgIcon::Information); return;
        default: return;
    }
    if (!ok) return;
    // The mark is set before the first change, so one undo takes back the whole command.
    symbol.UndoList().PushStepMark();
    // ReplaceText may leave the symbol unchanged, when the text is the same or the new one is
    // refused; DropEmptyStep gets this count to deal with the step in that case.
    const int marked = symbol.UndoList().WordsInUse();
    // Must come before ReplaceText, which takes the layer from the copy's header.
    SetLayer(e.copy, e.layer);
    const int kind = HeaderKind(e.copy[0]);
    if (kind == DPTEXT) {
        ReplaceText(e, text, font);
        DropEmptyStep(symbol, marked);
    } else {
        ReplaceRecord(symbol, r, e.copy);
        if (kind == DPSYMBOL) {
            // Only a symbol call can point to another symbol after the edit, so the child list and
            // the tree are renewed for this kind alone.
            symbol.RebuildChildList();
            shell.RefreshTree(nullptr);
        }
    }
    shell.RepaintView();
}
