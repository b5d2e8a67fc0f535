#pragma once
// Writes one layer of a layout as a Gerber RS-274X photoplotter file: the format, unit and
// image name, the aperture list of GerberOptions and the layer's shapes as flashes and
// strokes of those apertures or as filled regions (G36/G37), as the polygon fill option says.
// Polygons that are not one region are cut by Fracture, whose pieces come back through the
// primitives here.
#include "Gerberoptions.h"
#include "Unitfracture.h"
#include "core/Unitobjects.h"

#include <cstdint>
#include <memory>
#include <string>

class Layout;
class SafeFileWriter;

class ExportGbrFile : private FractureTarget {
public:
    ExportGbrFile(Layout& layout, std::string fileName, int layer, GerberOptions& options);
    ~ExportGbrFile() override;

    // Shows the options dialog first. True when the file was written; false when there is no
    // main symbol, the dialog was cancelled or refused its fields, or the file was not written
    // (with a message: cannot be created, a write error, shapes that need a region under the
    // fill "Never", coordinates beyond the number format). The old file is then kept.
    bool Export();
    // The same with the options as they stand, no dialog.
    bool ExportWithoutDialog();

    // The image name statement's name: the base name of the file, the two punctuation
    // characters and control characters removed.
    static std::string ImageName(const std::string& fileName, char endOfBlock, char parDelim);

    // Rows of the aperture table (-1: none).
    int FindLargestAperture(std::int64_t size, bool square) const;
    int FindSmallestAperture(bool squarePreferred) const;

private:
    void FractureRectangle(int x1, int y1, int x2, int y2) override { WriteRectangle(x1, y1, x2, y2); }
    void FractureFlash(double x, double y, double length, double width, double angle) override;
    void FracturePiece(const std::int32_t* points, int n) override;

    void ExportObject(const std::int32_t* record, const TransformMatrix& m);
    void ExportRect(const std::int32_t* record, const TransformMatrix& m);
    void ExportBox(const std::int32_t* record, const TransformMatrix& m);
    void ExportPolygon(const std::int32_t* record, const TransformMatrix& m);
    void ExportWire(const std::int32_t* record, const TransformMatrix& m);
    void ExportCircle(const std::int32_t* record, const TransformMatrix& m);
    void ExportRing(const std::int32_t* record, const TransformMatrix& m);
    void ExportArcWire(const std::int32_t* record, const TransformMatrix& m);

    void WriteRectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void WriteRotatedBox(const double* p);   // four corners
    void WriteWireSegment(double x1, double y1, double x2, double y2, double hw);
    void CirclePath(double cx, double cy, double radius);

    void SelectAperture(int row);
    void BeginRegion(double x, double y);
    void RegionLineTo(double x, double y);
    void EndRegion(double x, double y);
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawClosedPath(const double* points, int n);

    std::int64_t Convert(double c);
    void Statement(const char* code, std::int64_t x, std::int64_t y);
    void Put(const std::string& text);
    void Flush();

    Layout& layout_;
    std::string fileName_;
    int layer_;
    GerberOptions& options_;
    double scale_ = 1;
    std::int64_t limit_ = 0;   // first value the number format does not hold
    int segments_ = 72;
    bool outlineDrawn_ = false;
    bool rectilinear_ = false;
    std::int64_t lastRegionX_ = 0, lastRegionY_ = 0;
    bool regionRefused_ = false;
    std::int64_t refusedShapes_ = 0;
    std::int64_t outOfRange_ = 0;
    std::string out_;
    SafeFileWriter* file_ = nullptr;
    bool writeFailed_ = false;
};
