/*
 * Declares a recorder that overrides the base class's drawing hooks, and each hook appends one
 * record to a shared byte buffer in call order. The private helpers frame the records and keep
 * their count, and Complete adds the closing record and the header and gives the bytes away, so it
 * comes last and once.
 */
#pragma once
// The enhanced metafile recorder: a picture of a given size in pixels whose frame gives its
// size on paper at the given resolution. Records use 16-bit points where they fit.
#include "MetafileBytes.h"
#include "MetafileRecorder.h"

#include <initializer_list>

namespace gdi {

class EmfRecorder : public MetafileRecorder {
public:
    // Width and height are in pixels; a resolution that is not positive is taken as 96.
    EmfRecorder(int width, int height, int dpiX = 96, int dpiY = 96, Surface* reference = nullptr);

protected:
    void RecordCreatePen(int index, const Pen& pen) override;
    void RecordCreateBrush(int index, const Brush& brush) override;
    void RecordCreateFont(int index, const Font& font) override;
    void RecordSelectObject(int index) override;
    void RecordDeleteObject(int index) override;
    void RecordSetROP2(int rop2) override;
    void RecordSetBkMode(int mode) override;
    void RecordSetBkColor(COLORREF color) override;
    void RecordSetTextColor(COLORREF color) override;
    void RecordSetTextAlign(unsigned align) override;
    void RecordSetPolyFillMode(int mode) override;
    void RecordSetOrigin(Point viewportOrg) override;
    void RecordIntersectClipRect(int left, int top, int right, int bottom) override;
    void RecordResetClip() override;
    void RecordMoveTo(int x, int y) override;
    void RecordLineTo(int x, int y) override;
    void RecordPolyline(std::span<const Point> points) override;
    void RecordPolygon(std::span<const Point> points) override;
    void RecordPolyPolygon(std::span<const Point> points, std::span<const std::uint32_t> counts) override;
    void RecordRectangle(int left, int top, int right, int bottom) override;
    void RecordEllipse(int left, int top, int right, int bottom) override;
    void RecordArc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                   int yEnd) override;
    void RecordSetPixel(int x, int y, COLORREF color) override;
    void RecordBitBlt(int x, int y, int width, int height, const std::vector<COLORREF>& pixels,
                      std::uint32_t rop) override;
    void RecordTextOut(int x, int y, std::string_view text, const std::vector<int>& advances) override;
    std::vector<std::uint8_t> Complete() override;

private:
    // Open and Close must come in pairs without nesting: Close sizes the record from `start` to
    // the end of the buffer.
    std::size_t Open(std::uint32_t type);
    void Close(std::size_t start);
    void Value(std::uint32_t type, std::uint32_t value);
    void Ints(std::uint32_t type, std::initializer_list<std::int32_t> values);
    // Takes both record types and picks one by the range of the points; `counts` is given only for
    // polypolygons.
    void Poly(std::uint32_t type16, std::uint32_t type32, std::span<const Point> points,
              std::span<const std::uint32_t> counts = {});

    int dpiX_, dpiY_;
    // Begins with space for the header, so offsets in it are offsets in the finished metafile.
    metafile::Bytes records_;
    // Records closed so far; the header is not among them.
    std::uint32_t count_ = 0;
};

}  // namespace gdi
