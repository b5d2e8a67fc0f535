#pragma once
// Restructuring one symbol: Combine turns the selection into a new symbol and calls it in
// its place, Uncombine expands one selected call, Group wraps the selection into a DPGROUP,
// Ungroup dissolves one, UncombineAll expands every call and group of the selection.
#include "Unitsymbol.h"

#include <cstdint>

// The new (or replaced) symbol; null when the user cancelled or nothing was made.
SymbolDescription* Combine(SymbolDescription& symbol);
// Expands the one selected call, transformed as the call says.
void Uncombine(SymbolDescription& symbol);
// The same, for a caller that knows that no symbol calls itself: the called symbol's
// hierarchy is not searched for a cycle.
void Uncombine(SymbolDescription& symbol, bool hierarchyAcyclic);
// The new group header, NoRecord with fewer than two selected objects.
RecordIndex Group(SymbolDescription& symbol);
// Dissolves the first selected record when it is a group; its direct members end selected.
void Ungroup(SymbolDescription& symbol);
void UncombineAll(SymbolDescription& symbol);
// The record's first coordinate pair; false for an unknown kind.
bool ObjectReferencePoint(const SymbolDescription& symbol, RecordIndex r, std::int32_t& x, std::int32_t& y);
