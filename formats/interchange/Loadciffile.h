#pragma once
// Reads a CIF 2.0 file into a Layout, with the comment extensions of the editor's own CIF
// writer (rings, arc wires, texts, groups, wire end styles, layer colours). Bad statements
// are reported (at most nine boxes per file), skipped, and reading goes on.
#include <string>

class Layout;

class LoadCifFile {
public:
    LoadCifFile(Layout& layout, const std::string& fileName);
    // False only when the file cannot be opened.
    bool Load();

private:
    Layout& layout_;
    std::string fileName_;
};
