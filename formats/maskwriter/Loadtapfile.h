#pragma once
// Reads a drill (TAP) file into a layout: every X/Y line is a hole, added as a circle on
// layer 0 of the main symbol with the diameter of the last tool ("T": the program's own
// numbering, n × 0.1 mm) or size ("C", in the file's unit). Shows the drill options dialog
// first.
#include "Drilloptions.h"

#include <cstdint>
#include <string>

class Layout;
class SymbolDescription;

class LoadTapFile {
public:
    LoadTapFile(Layout& layout, std::string fileName, DrillOptions& options);

    // False when there is no main symbol, the dialog was cancelled or refused its fields, or
    // the file does not open. Holes that leave the coordinate range are left out, with one
    // message after the file is read.
    bool Load();
    // The same with the options as they stand, no dialog.
    bool LoadWithoutDialog();

private:
    void Line(const std::string& line);

    Layout& layout_;
    std::string fileName_;
    DrillOptions& options_;
    SymbolDescription* main_ = nullptr;
    double unit_ = 1;          // nm per file unit
    int digits_ = 0;           // integer + decimal digits
    double diameter_ = 500000;   // nm
    double x_ = 0, y_ = 0;       // file units
    std::int64_t outside_ = 0;
};
