#pragma once
// The Windows metafile recorder. The picture starts with anisotropic mapping and a window of
// its size in pixels at origin (0, 0), so that a player scales it to whatever rectangle it
// is shown in. As a file it is preceded by the placeable header (bounding box and pixels per
// inch) that other programs read for its size; on the clipboard the picture goes without
// one, its size travelling beside it. The origin of the surface moves the window origin the
// opposite way. Coordinates are 16-bit: a picture is at most 32767 pixels wide and high.
#include "MetafileBytes.h"
#include "MetafileRecorder.h"

namespace gdi {

class WmfRecorder : public MetafileRecorder {
public:
    enum class Header { Placeable, None };
    WmfRecorder(int width, int height, Header header, int dpi = 96, Surface* reference = nullptr);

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
    void RecordSaveState() override;
    void RecordRestoreState() override;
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
    std::size_t HeaderBytes() const;
    std::size_t Open(unsigned function);
    void Close(std::size_t start);
    void Words(unsigned function, std::initializer_list<int> words);
    void Poly(unsigned function, std::span<const Point> points);

    Header header_;
    int dpi_;
    metafile::Bytes records_;
    std::uint32_t largestRecord_ = 0;  // in 16-bit words
};

}  // namespace gdi
