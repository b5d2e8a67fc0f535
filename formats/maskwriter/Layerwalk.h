#pragma once
// The one walk that every one-layer writer (Gerber, drill, EMK, Mann, PostScript) makes:
// the main symbol's records in storage order, calls expanded in place with the call's matrix
// applied first, each shape on the wanted layer handed over with its accumulated matrix.
// The walk keeps its own stack, so a call chain of any depth costs no recursion; a call of a
// symbol already on the path (a cycle in file data) and a call of a missing symbol are passed
// over.
#include "core/Unitobjects.h"

#include <cstdint>
#include <functional>

class Layout;
class SymbolDescription;

// One shape: its record words (header first) and the matrix from its symbol to the main one.
// Calls are never handed over; texts, measurements and groups are, so that a writer can note
// them (their member polygons come as records of their own).
using LayerShapeVisit = std::function<void(const std::int32_t* record, const TransformMatrix& m)>;

// False when the layout has no main symbol.
bool WalkLayerShapes(const Layout& layout, int layer, const LayerShapeVisit& visit);
bool WalkSymbolShapes(const Layout& layout, const SymbolDescription& top, int layer,
                      const LayerShapeVisit& visit);

