#pragma once
// "&Properties...": the selected object's own dialog, or a layer for several objects. The
// command edits a copy of the record and replaces the record only after OK, in one undo step;
// a text that does not convert ends the command before anything changed.
#include "Elementdialogs.h"
#include "core/Unitobjects.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class EditCommandShell;
class Layout;
class SymbolDescription;

// The working record of "Polygon properties..." and "Wire properties...": the list of the
// points with its Delete, Insert and Add, the editing of one cell, and the wire's width and
// end style.
class VertexListDialog {
public:
    // A DPPOLY or DPWIRE record; `select` is the row to select, -1 for none.
    void Load(std::span<const std::int32_t> record, int select);
    bool IsWire() const;
    int Count() const;
    // Column 0 the point's index, 1 its x, 2 its y in micrometres.
    std::string Cell(int row, int column) const;

    int SelectedRow() const { return selected_; }
    void Select(int row);
    // Delete needs a selected row and leaves at least the points of a closed outline (3) or
    // of a wire (2); Insert and Add need room in the record.
    bool CanDelete() const;
    bool CanInsert() const;
    bool CanAdd() const;
    // The selected point goes; the one after it (else the new last) is selected.
    void Delete();
    // A copy of the selected point before it.
    void Insert();
    // A copy of the last point at the end.
    void Add();

    // Editing of a cell in column 1 (x) or 2 (y); false when there is no such cell.
    bool BeginEdit(int row, int column);
    bool Editing() const { return editing_; }
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }
    // The typed micrometres into the cell. A text that does not convert or leaves the
    // coordinate range shows the conversion error, leaves the value and keeps the editing.
    bool CommitEdit(std::string_view text);

    // The wire's "Width:" and end style (-1: no button checked).
    std::string width;
    int endStyle = 0;
    // The OK button: while a cell is edited it commits the cell and the dialog stays open
    // (false); a wire then stores its width and end style, both or neither: a width that does
    // not convert or does not fit the width field keeps the dialog open. True to close.
    bool OK(std::string_view editText);

    const std::vector<std::int32_t>& Record() const { return record_; }

private:
    int FirstPointWord() const;
    int LeastPoints() const;
    int MostPoints() const;

    std::vector<std::int32_t> record_;
    int selected_ = -1;
    bool editing_ = false;
    int editRow_ = -1, editColumn_ = 0;
};

// A stored length in nm as the dialogs show it.
std::string MicronField(double nm);

// The dialog fields of a record of the simple kinds, and their store into the copy in the
// dialog's order; false after the conversion error of the first text that does not convert
// (or a width beyond the width field), the copy then to be dropped.
RectangleFields FillRectangle(std::span<const std::int32_t> record);
bool StoreRectangle(const RectangleFields& fields, std::vector<std::int32_t>& copy);
BoxFields FillBox(std::span<const std::int32_t> record);
bool StoreBox(const BoxFields& fields, std::vector<std::int32_t>& copy);
CircleFields FillCircle(std::span<const std::int32_t> record);
bool StoreCircle(const CircleFields& fields, std::vector<std::int32_t>& copy);
RingFields FillRing(std::span<const std::int32_t> record);
bool StoreRing(const RingFields& fields, std::vector<std::int32_t>& copy);
ArcWireFields FillArcWire(std::span<const std::int32_t> record);
bool StoreArcWire(const ArcWireFields& fields, std::vector<std::int32_t>& copy);

// The matrix of a call or text from its scales (%), angle (degrees) and position (µm): x
// scale, y scale, angle, x, y, in that order. False after a conversion error.
bool StoreMatrix(const std::string& xscale, const std::string& yscale, const std::string& angle,
                 const std::string& x, const std::string& y, TransformMatrix& m);
// Scales (%), "Lock aspect ratio" and angle (degrees) of a matrix as the dialogs show them.
void FillMatrixFields(const TransformMatrix& m, std::string& xscale, std::string& yscale, bool& lockAspect,
                      std::string& angle);

// The command.
void EditProperties(EditCommandShell& shell, Layout& layout, SymbolDescription& symbol);
