#pragma once
// The front end between element records and the boolean polygon engine: elements of every
// kind become polygons in group A or B, one operation runs, and the outlines come back as
// DPPOLY records, split where they hold too many points.
#include "boolean/BoolEngine.h"
#include "Unitobjects.h"
#include "Unitsymbol.h"

#include <cstdint>
#include <functional>
#include <vector>

// The engine parameters of every editor operation.
void SetupBoolEngine(Bool_Engine& engine);

// Adds the polygons of one record, its points transformed by `m`.
void AddRecordToEngine(const SymbolDescription& symbol, RecordIndex r, const TransformMatrix& m,
                       Bool_Engine& engine, BoolGroup group);
// Adds every record of the called symbol through the call's matrix followed by `m`; a call
// of a missing symbol, or one that would recurse into a symbol being fed, adds nothing.
void AddCallToEngine(const SymbolDescription& symbol, RecordIndex call, const TransformMatrix& m,
                     Bool_Engine& engine, BoolGroup group);
// The current object as group A, every other selected record as group B.
void AddSelectionToEngine(const SymbolDescription& symbol, Bool_Engine& engine);

// Cuts a closed outline (x, y pairs) into outlines of fewer than `limit` points each that
// together cover exactly its area, as large results are cut, and hands each to `piece`; an
// outline already below the limit goes as it is, and so does a piece one unit thin.
using OutlineSink = std::function<void(std::vector<std::int32_t>& outline)>;
void SplitOutline(std::vector<std::int32_t> points, int limit, const OutlineSink& piece);

// Appends one DPPOLY per result outline on the symbol's current layer: members of the text
// before them when `member` is set, else selected. Returns how many records it appended.
int ReadEngineResult(SymbolDescription& symbol, Bool_Engine& engine, bool member);

// The edit commands. The caller pushes the undo step mark first; the selection is replaced
// by the result, selected, and the summary recomputed, also after an engine error.
void BooleanMerge(SymbolDescription& symbol);
void BooleanIntersect(SymbolDescription& symbol);
void BooleanXor(SymbolDescription& symbol);
void BooleanSubtract(SymbolDescription& symbol);
// The rectangle with the selected shapes cut out.
void BooleanInvert(SymbolDescription& symbol, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1);
