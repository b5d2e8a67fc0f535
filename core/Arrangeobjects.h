#pragma once
// Restructuring one symbol: Combine turns the selection into a new symbol and calls it in
// its place, Uncombine expands one selected call, Group wraps the selection into a DPGROUP,
// Ungroup dissolves one, UncombineAll expands every call and group of the selection.
#include "Unitsymbol.h"

#include <cstdint>
#include <functional>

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

// Which calls and groups ExpandCallsAndGroups expands.
struct ExpandRules {
    // Those with DPMARK set, and what comes out of each expansion selected is marked in turn
    // (UncombineAll); otherwise those without DPMARK (Flatten).
    bool marked = false;
    // No symbol reaches itself: every present called symbol other than this one expands.
    bool acyclic = false;
    // Told the pass number before each call or group met, expanded or not, and once at the end.
    std::function<void(int pass)> progress;
};
// Gives, in one walk over the records, what passes that each expand the first call or group
// left (Uncombine, Ungroup, then the next pass from there) give: a group's members take its
// place, a call's contents go to the end and are walked in their turn; what cannot expand is
// passed over, its mark flipped. Every other record keeps its words; DPSELECTED and DPMARK of
// the records made are for the caller to settle. One undo step in three runs that each undo
// in one pass: the changed records, then the new records and the expanded ones deleted.
// True when a call was expanded.
bool ExpandCallsAndGroups(SymbolDescription& symbol, const ExpandRules& rules);
