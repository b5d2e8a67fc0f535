#pragma once
// Reads a GDS-II stream into a Layout: structures become symbols, boundaries, paths and
// boxes become rectangles, rotated boxes, polygons and wires, references become calls and
// texts glyph texts. Reading stops at the first bad record and keeps what it has read.
#include <string>

class Layout;

class LoadGdsFile {
public:
    LoadGdsFile(Layout& layout, const std::string& fileName);
    // False when the file cannot be opened or does not start as a GDS-II library (HEADER,
    // BGNLIB, LIBNAME, UNITS); true otherwise, also when reading stopped at a bad record.
    bool Load();

private:
    Layout& layout_;
    std::string fileName_;
};
