#pragma once
// Writes a Layout as CIF 2.0 text (CR LF line ends): the whole layout, or the elements of
// one layer for export. Elements that CIF cannot express are written as comments with the
// editor's extension keywords, followed where possible by a standard approximation.
#include <string>

class Layout;

class SaveCifFile {
public:
    SaveCifFile(Layout& layout, const std::string& fileName);
    // layer -1 writes all layers. 1 when written; 0 (after a message) when the file cannot
    // be created or written, the old file then staying as it was.
    int Save(int layer);

private:
    Layout& layout_;
    std::string fileName_;
};
