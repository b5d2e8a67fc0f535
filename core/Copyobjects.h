#pragma once
// Moving elements between symbols and layouts, and restructuring a symbol as a whole.
// Across layouts a call is matched by the called symbol's name (case-sensitive), not its id;
// within one layout ids are kept. No copy ever makes a symbol call itself or one of its
// callers.
#include "Unitsymbol.h"

#include <cstdint>

class Layout;

// Appends copies of the source's selected objects to `dest`; false when a called symbol
// cannot be provided or the copy would make the hierarchy recursive; true (nothing copied)
// when the user declines to replace existing definitions.
bool CopySelectionFrom(SymbolDescription& dest, SymbolDescription& source);
// Makes the destination's contents equal to the source's, called symbols first; false with
// a message when a called symbol cannot be provided.
bool CopyContentsFrom(SymbolDescription& dest, SymbolDescription& source);
// For `source` (of another layout) and the symbols it calls: lists in the overwrite dialog
// those whose namesake in `destLayout` has other contents. True, after "Cannot replace a
// parent symbol!", when a namesake is the destination symbol or calls it.
bool CollectReplaceConflicts(SymbolDescription& source, Layout& destLayout, std::int32_t destId);
// Both hold the same records (across layouts the called ids are not compared; the header's
// flag bits never are).
bool SameContents(const SymbolDescription& a, const SymbolDescription& b);

// Main symbol only: moves everything so that the centre of the selection (or of the symbol)
// lands on (0, 0).
void CenterOnOrigin(SymbolDescription& symbol);
// Main symbol only: expands every group and call until none is left; calls of missing or
// recursive symbols stay.
void Flatten(SymbolDescription& symbol);
// Joins selected wires whose end points lie within `distance` of each other in x and y.
void ConnectWires(SymbolDescription& symbol, std::int32_t distance);

// First and last point and the point count of a wire; false for a record without points.
bool WireEnds(const SymbolDescription& symbol, RecordIndex r, std::int32_t& x0, std::int32_t& y0,
              std::int32_t& x1, std::int32_t& y1, int& count);
// Appends point i of the wire to the point list.
void CopyWirePoint(std::vector<std::int32_t>& points, const std::int32_t* wire, int i);
