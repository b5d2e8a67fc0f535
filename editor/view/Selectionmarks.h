#pragma once
// Marks drawn over the layout: the handles of the selection (or of the nodes in node-edit
// mode), the dotted frame around the selection box, and the measurement line with its
// length. Everything inverts what lies below it, so a second drawing removes it.
#include "surface/Surface.h"
#include "core/Unitlayout.h"
#include "core/Unitsettings.h"

#include <string>

// The mode numbers the marks depend on (one-shot zoom does not count here).
void DrawSelectionHandles(SymbolDescription& symbol, gdi::Surface& surface, int mode);
void DrawSelectionFrame(SymbolDescription& symbol, gdi::Surface& surface, int mode);
// The filled marks of the selected nodes alone (node-edit mode).
void DrawSelectedNodes(SymbolDescription& symbol, gdi::Surface& surface);
// Draws with the surface's current raster operation for the line (the paint entries set
// R2_NOT); false when no measurement is shown.
bool DrawMeasurement(SymbolDescription& symbol, gdi::Surface& surface,
                     const EditorSettings& settings);

// The reference point of a record (its first coordinate pair), where its handle goes.
Point32 RecordReferencePoint(const SymbolDescription& symbol, RecordIndex r);
// The measured length as the label shows it: round(|E - S|) nm in micrometres.
std::string MeasureLabelText(Point32 s, Point32 e);
gdi::Font MeasureLabelFont(int escapement);
