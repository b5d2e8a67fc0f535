#pragma once
// Finding the elements of a symbol at a mouse position or in a dragged rectangle. Tests look
// at an element's characteristic points (corners, vertices, centres, end points), not at its
// area. Members of texts and groups are never found by themselves, elements on hidden or
// locked layers never.
//
// Query rectangles are normalised (x0 <= x1, y0 <= y1). A point lies strictly inside when
// x0 < x < x1 and y0 < y < y1, within when the comparisons are closed.
#include "Unitsymbol.h"

#include <cstdint>

// Filter word of the select mode: bits 0-7 a layer; 0x8000 only that layer (groups and calls
// pass regardless); 0x4000 groups and calls are never found. Below 0x1000 nothing is filtered.
inline constexpr int FilterSingleLayer = 0x8000;
inline constexpr int FilterLockSymbols = 0x4000;

// The slot exists, is visible and is not locked.
bool IsLayerSelectable(const SymbolDescription& symbol, int layer);

// Tolerance of a click in nm: five device pixels at the layout's scale, plus one.
std::int32_t ClickTolerance(const SymbolDescription& symbol);

// The first record near the point: the square of the click tolerance, then twice and four
// times that size; NoRecord when nothing is near.
RecordIndex FindAtPoint(SymbolDescription& symbol, std::int32_t x, std::int32_t y, int filter);
// The first record in buffer order that passes the filter and touches (inside clear) or
// lies fully inside (inside set) the rectangle.
RecordIndex FindInRect(SymbolDescription& symbol, std::int32_t x0, std::int32_t y0,
                       std::int32_t x1, std::int32_t y1, int filter, bool inside);
// The same, starting after `after`.
RecordIndex FindNextInRect(SymbolDescription& symbol, RecordIndex after, std::int32_t x0,
                           std::int32_t y0, std::int32_t x1, std::int32_t y1, int filter,
                           bool inside);
bool HitTestRecord(SymbolDescription& symbol, RecordIndex r, std::int32_t x0, std::int32_t y0,
                   std::int32_t x1, std::int32_t y1, bool inside);
