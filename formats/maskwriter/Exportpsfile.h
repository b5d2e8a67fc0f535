#pragma once
// Writes one layer as a PostScript page at 1:1 physical scale, every shape a black filled
// path: for printing a mask layer on a PostScript printer or film writer. The drawing is
// centred on a letter page unless it is wider (or taller) than the page less its margins,
// when it starts 18 points from the page's left (or bottom) edge.
#include "core/Unitobjects.h"

#include <cstdint>
#include <string>

class Layout;
class SafeFileWriter;

class ExportPsFile {
public:
    ExportPsFile(Layout& layout, std::string fileName, int layer);
    // False without a main symbol, or when the file cannot be created or written (with a
    // message; the old file is kept).
    bool Export();

    static constexpr double Scale = 72 / 25.4 * 1e-6;   // points per nm

private:
    void WriteRecord(const std::int32_t* record, const TransformMatrix& m);
    // n points, transformed, as one closed filled path.
    void Path(std::int32_t* points, int n, const TransformMatrix& m);
    void WriteCircle(double cx, double cy, double radius, const TransformMatrix& m, bool transformed);
    void WriteWire(const std::int32_t* record, const TransformMatrix& m);
    void Point(const char* op, std::int32_t x, std::int32_t y);
    void Put(const std::string& text);

    Layout& layout_;
    std::string fileName_;
    int layer_;
    double xOffset_ = 18, yOffset_ = 18;
    int segments_ = 180;
    std::string out_;
    SafeFileWriter* file_ = nullptr;
    bool writeFailed_ = false;
};
