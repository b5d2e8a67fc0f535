#pragma once
// What the flash-file writers (EMK, Mann) share: one layer's shapes turned into axis-parallel
// and rotated rectangular flashes in an integer machine unit. Rectangles and boxes are one
// flash each, polygons and arc wires are fractured, wires are strips with wedges at their
// joints and round caps, circles and rings are rings of 72 flashes (a circle with a square
// inside). Flashes longer than the largest flash are tiled; flashes whose angle the machine's
// 0.1 degree cannot hold closely enough are cut into pieces. The format writes the records.
#include "Unitfracture.h"
#include "core/Unitobjects.h"

#include <cstdint>

class Layout;

class FlashWriter : protected FractureTarget {
public:
    // True when some fractured polygon was only approximated.
    bool Rounded() const { return rounded_; }
    bool Increased() const { return increased_; }

protected:
    // nm → machine units: c / divisor in divide mode, else c × factor.
    void SetUnits(double unitsPerNm, std::int64_t minFlash, std::int64_t maxFlash, bool mann);
    // The layer of the main symbol; false when there is none.
    bool WriteLayer(const Layout& layout, int layer);

    // One record: centre, sizes along and across, angle 0..899 in 0.1 degree; sizes below the
    // minimum flash are raised to it first.
    virtual void FlashRecord(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t v, int u) = 0;

    double Convert(double nm) const { return divide_ ? nm / divisor_ : nm * factor_; }
    std::int64_t minFlash_ = 0;   // machine units
    std::int64_t maxFlash_ = 1;
    int minFlashNm_ = 0;
    int overlap_ = 100;           // nm
    bool increased_ = false;

private:
    void FractureRectangle(int x1, int y1, int x2, int y2) override { WriteRectangle(x1, y1, x2, y2); }
    void FractureFlash(double x, double y, double length, double width, double angle) override {
        WriteFlash(x, y, length, width, angle);
    }

    void WriteRecord(const std::int32_t* record, const TransformMatrix& m);
    void WritePolygon(const std::int32_t* points, int n, const TransformMatrix& m);
    void WriteWire(const std::int32_t* record, const TransformMatrix& m);
    void WriteRing(double cx, double cy, double radius, double width, const TransformMatrix& m);
    void ThreePointFlash(const double* p);   // P0, P1, P2
    void WriteWedge(double x1, double y1, double x2, double y2, double ax, double ay);
    void WriteFlash(double x, double y, double length, double width, double angle);
    void WriteTiledFlash(double x, double y, double length, double width, int u);
    void WriteRectangle(double x1, double y1, double x2, double y2);
    std::int64_t Step(std::int64_t size) const;

    double factor_ = 1, divisor_ = 1;
    bool divide_ = false;
    bool mann_ = false;
    bool rounded_ = false;
    int segments_ = 72;
};

// Round half away from zero, held inside ±2^62 so that later sums cannot overflow.
std::int64_t FlashRound(double v);
