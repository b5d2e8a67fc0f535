#pragma once
// The selection of a symbol: the records whose header has DPSELECTED set, and the summary in
// SymbolDescription::selection (count, extent, current object, words, status text, node
// handles). Counts never include members of texts and groups.
#include "Unitsymbol.h"

#include <cstdint>
#include <optional>
#include <string>

// Set / clear DPSELECTED; the count changes only when the bit changed.
void Select(SymbolDescription& symbol, RecordIndex r);
void Deselect(SymbolDescription& symbol, RecordIndex r);
void ToggleSelected(SymbolDescription& symbol, RecordIndex r);

// Toggles what FindAtPoint finds there; returns it or NoRecord.
RecordIndex ToggleAt(SymbolDescription& symbol, std::int32_t x, std::int32_t y, int filter);
// Selects what FindAtPoint finds and makes it the current object (NoRecord when none).
RecordIndex SelectAt(SymbolDescription& symbol, std::int32_t x, std::int32_t y, int filter);
// Click cycling: the next record after the current object at that place, wrapping around.
RecordIndex SelectNextAt(SymbolDescription& symbol, std::int32_t x, std::int32_t y, int filter);
// Selects everything FindInRect finds (fully inside when the AllNodes setting is on,
// touching otherwise); returns the first found.
RecordIndex SelectInRect(SymbolDescription& symbol, std::int32_t x0, std::int32_t y0,
                         std::int32_t x1, std::int32_t y1, int filter);

// The whole recomputation of the summary after an edit: count, extent, words, current
// object, kind and layer (SymbolDescription::UpdateSelection), the node handles in
// node-editing mode, and the status text.
void UpdateSelection(SymbolDescription& symbol);
// Makes an already selected record the only summarised selection; neither sets nor clears
// any DPSELECTED bit.
void SelectSingle(SymbolDescription& symbol, RecordIndex r);

// The status text of one record, and of the whole selection.
std::string RecordDescription(const SymbolDescription& symbol, RecordIndex r);
void DescribeRecord(SymbolDescription& symbol, RecordIndex r);
void DescribeSelection(SymbolDescription& symbol);

// The selection extent when the summary is valid, else the current object's extent when
// exactly one object is selected; false otherwise.
std::optional<Box32> GetSelectionExtent(SymbolDescription& symbol);

// Node handles of the current object for node editing; flags are cleared when made.
void BuildNodeHandles(SymbolDescription& symbol);
// Recomputes the handle points in place; nothing when their count does not match the record.
void UpdateNodeHandles(SymbolDescription& symbol, RecordIndex r);
void FreeNodeHandles(SymbolDescription& symbol);
