#pragma once
// Writes a whole Layout as a DXF text file of drawing version AC1006: a fixed HEADER, the
// LAYER table, one block per symbol other than the main symbol and the main symbol's
// elements as ENTITIES. Filled shapes become closed polylines, circles CIRCLE entities,
// wires their outlines (a polyline per segment, circles at the joints and round ends) and
// calls INSERT entities. The size of one DXF unit is asked through the DXF options dialog.
#include <string>

class Layout;

class SaveDxfFile {
public:
    SaveDxfFile(Layout& layout, const std::string& fileName);
    // True when written. False when the dialog was cancelled or its unit does not convert,
    // and (after a message) when the file cannot be created or written; the old file then
    // stays as it was.
    bool Save();

private:
    Layout& layout_;
    std::string fileName_;
};
