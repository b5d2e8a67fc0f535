#pragma once
// Turning boxes, wires, circles, rings, arc wires and rectangles into DPPOLY records in place,
// for edits those kinds cannot express (scaling with different factors in x and y).
#include "Unitsymbol.h"

#include <cstdint>
#include <vector>

// The words of the DPPOLY that the record becomes (its layer and flag bits kept); false when
// the record stays as it is: other kinds, an arc wire without outline, a wire without points,
// or an outline of fewer than three points.
bool PolygonWordsOf(const std::int32_t* record, std::vector<std::int32_t>& out);

// Converts in place and returns the record; pushes no undo record (the caller has pushed
// UNDO_CHANGED). Records that cannot become polygons are returned unchanged.
RecordIndex ConvertToPolygon(SymbolDescription& symbol, RecordIndex r);

// The closed outline of a DPWIRE record, counter-clockwise and not closed by a repeated point.
std::vector<std::int32_t> WireOutlinePoints(const std::int32_t* record);
// Writes at most `capacity` outline points and returns how many it wrote.
int WireOutline(std::int32_t* out, int capacity, const std::int32_t* record);
