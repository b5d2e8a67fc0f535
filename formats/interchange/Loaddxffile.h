#pragma once
// Reads the geometry of a DXF text file into a Layout: layers by name from the LAYER table,
// blocks as symbols (placed relative to their base points), lines, arcs, circles, solids,
// polylines with bulges and widths, light-weight polylines, texts and block inserts (with
// scales, rotation and arrays) as elements. The unit and the default line width are asked
// through the DXF options dialog first.
#include <string>

class Layout;

class LoadDxfFile {
public:
    LoadDxfFile(Layout& layout, const std::string& fileName);
    // True when the entities were read; false when the dialog was cancelled or its fields do
    // not convert, the file cannot be opened, or it has no ENTITIES section.
    bool Load();

private:
    Layout& layout_;
    std::string fileName_;
};
