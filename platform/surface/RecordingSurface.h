#pragma once
// Test stand-in for a drawing surface: keeps every call with its arguments and the state
// it acted with, and draws nothing. Text has fixed metrics: a cell as high as the font's
// height (16 pixels for height 0) and characters half as wide.
#include "Surface.h"

#include <memory>
#include <string>
#include <vector>

namespace gdi {

enum class SurfaceOp {
    SelectPen, SelectBrush, SelectFont, SetROP2, SetBkMode, SetBkColor, SetTextColor,
    SetTextAlign, SetPolyFillMode, SetViewportOrg, IntersectClipRect, ResetClip,
    MoveTo, LineTo, Polyline, Polygon, Rectangle, Ellipse, Arc, FillRect, SetPixel, TextOut,
    GetTextExtent, CreateCompatible, BitBlt
};
const char* SurfaceOpName(SurfaceOp op);

struct SurfaceCall {
    SurfaceOp op;
    int surface = 0;              // 0 the recorder, 1, 2, ... its compatible surfaces in order
    std::vector<int> args;        // the integer arguments in order (BitBlt: the source's id)
    std::vector<Point> points;    // Polyline and Polygon
    std::string text;             // TextOut and GetTextExtent
    Brush brush;                  // FillRect's own brush
    SurfaceState state;           // as the call left it, for drawing the state it drew with
};

// "Rectangle(0,0,10,10)", "SetROP2(R2_MERGEPEN)", "SelectPen(PS_DOT,1,RGB(255,0,0))", ...
std::string Describe(const SurfaceCall& call);

class RecordingSurface : public Surface {
public:
    RecordingSurface();

    const std::vector<SurfaceCall>& Calls() const { return log_->calls; }
    std::vector<SurfaceCall> CallsOf(SurfaceOp op) const;
    std::vector<std::string> Trace() const;
    void Clear() { log_->calls.clear(); }
    int Id() const { return id_; }

    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    Font SelectFont(const Font& font) override;
    int SetROP2(int rop2) override;
    int SetBkMode(int mode) override;
    COLORREF SetBkColor(COLORREF color) override;
    COLORREF SetTextColor(COLORREF color) override;
    unsigned SetTextAlign(unsigned align) override;
    int SetPolyFillMode(int mode) override;
    Point SetViewportOrg(int x, int y) override;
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
    // Records the call; true for a source made by this recorder's family, as a real
    // surface would succeed.
    bool BitBlt(int x, int y, int width, int height, Surface& source, int xSource, int ySource,
                std::uint32_t rop) override;

private:
    struct Log {
        std::vector<SurfaceCall> calls;
        int surfaces = 1;
    };
    RecordingSurface(std::shared_ptr<Log> log, int id) : log_(std::move(log)), id_(id) {}
    SurfaceCall& Add(SurfaceOp op, std::vector<int> args = {});

    std::shared_ptr<Log> log_;
    int id_ = 0;
};

}  // namespace gdi
