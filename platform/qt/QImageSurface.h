#pragma once
// The drawing surface on a QImage, the back buffer that plays a view's screen. Pens and
// brushes go through QPainter's raster-op composition modes; every shape is made of whole
// pixels (no antialiasing), with GDI's exclusive edges and end pixels (Surface.h).
#include "surface/Surface.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <optional>
#include <vector>

namespace gdi {

namespace raster {
struct Run;
}

class QImageSurface : public Surface {
public:
    // An RGB32 image of that size (at least 1 by 1), filled with the colour.
    QImageSurface(int width, int height, COLORREF fill = RGB(0, 0, 0));
    ~QImageSurface() override;

    // Painted in place while the surface lives: take Image().copy() to keep a picture.
    const QImage& Image() const { return image_; }
    // The colour of a device pixel; CLR_INVALID outside the image.
    COLORREF GetPixel(int x, int y) const override;

    Font SelectFont(const Font& font) override;
    void IntersectClipRect(int left, int top, int right, int bottom) override;
    void ResetClip() override;

    Point MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(std::span<const Point> points) override;
    void Polygon(std::span<const Point> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
             int yEnd) override;
    void FillRect(const Rect& rect, const Brush& brush) override;
    void SetPixel(int x, int y, COLORREF color) override;
    void TextOut(int x, int y, std::string_view text) override;
    Size GetTextExtent(std::string_view text) override;

    std::unique_ptr<Surface> CreateCompatible(int width, int height) override;
    bool BitBlt(int x, int y, int width, int height, Surface& source, int xSource, int ySource,
                std::uint32_t rop) override;

private:
    struct DevicePoint {
        std::int64_t x, y;
    };
    struct Box {
        std::int64_t left, top, right, bottom;  // inclusive
    };

    std::int64_t DX(int x) const { return std::int64_t(x) + state_.viewportOrg.x; }
    std::int64_t DY(int y) const { return std::int64_t(y) + state_.viewportOrg.y; }
    void UpdateClip();
    QBrush FillBrush(const Brush& brush, int rop);
    void FillBox(Box box, const QBrush& brush, int rop);
    void PaintRuns(const std::vector<raster::Run>& runs, int rop);
    void Stroke(const std::vector<DevicePoint>& points, bool closed, std::int64_t& phase);
    void StrokeWide(const std::vector<DevicePoint>& points, bool closed);
    void EllipseShape(Box outer, int penWidth, bool fill, bool outline,
                      std::optional<std::pair<double, double>> arc);
    const QFont& CurrentFont();

    QImage image_;
    QPainter painter_;
    Box clipBox_{};  // the image within the clip rectangle
    std::int64_t linePhase_ = 0;  // dash position along consecutive LineTo calls

    struct CachedBrush {
        Brush brush;
        int rop, bkMode;
        COLORREF bkColor;
        QBrush qbrush;
    };
    std::optional<CachedBrush> brushCache_;
    std::optional<QFont> font_;
};

}  // namespace gdi
