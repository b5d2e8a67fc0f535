#pragma once
// Writes one layer's circles and rings as drill holes (TAP): a header, then for each tool
// 5..40 (n × 0.1 mm) that has holes its tool line and its holes, then "M30". A hole takes the
// smallest tool at least as large as its diameter; a ring is drilled at its outer diameter.
// Shows the drill options dialog first.
#include "Drilloptions.h"
#include "core/Unitobjects.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Layout;

class ExportTapFile {
public:
    ExportTapFile(Layout& layout, std::string fileName, int layer, DrillOptions& options);

    // True when the file was written. False when there is no main symbol, the dialog was
    // cancelled or refused its fields, or the file was not written (with a message: cannot be
    // created, a write error, holes larger than the largest tool, coordinates beyond the
    // number format); the old file is then kept. Shapes other than circles and rings are
    // left out with a warning.
    bool Export();
    // The same with the options as they stand, no dialog.
    bool ExportWithoutDialog();

    static constexpr int FirstTool = 5;
    static constexpr int LastTool = 40;

private:
    void ExportObject(const std::int32_t* record, const TransformMatrix& m);
    // Centre and radius with the matrix applied; the radius is not rounded.
    void AddHole(const std::int32_t* record, double radius, const TransformMatrix& m);
    void Coordinate(char axis, double nm);

    Layout& layout_;
    std::string fileName_;
    int layer_;
    DrillOptions& options_;
    double unit_ = 1;   // nm per file unit
    int digits_ = 0;
    std::int64_t limit_ = 1;   // first value the number format does not hold
    bool otherShapes_ = false;
    std::int64_t tooLarge_ = 0;
    std::int64_t outOfRange_ = 0;
    std::array<std::vector<std::int32_t>, LastTool + 1> holes_;   // centres (x, y) by tool
    std::string out_;
};
