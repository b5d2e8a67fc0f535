#pragma once
// What the enhanced and the Windows metafile recorders share: a drawing surface that writes
// records instead of pixels, so that a picture is drawn by the same code as the screen.
//
// State is written only when a drawing call needs it and it differs from what the picture
// already holds (or has not been written yet): a pen, brush or font object is created,
// selected and the one it replaces deleted at that point. Coordinates go into the records as
// the caller gave them (logical units, the player applies GDI's rules); a shape that reaches
// beyond what the format can hold is cut to a box far outside the picture first, so that
// what is visible stays where it was.
//
// The reference surface given at creation (the screen the picture is made for) measures
// text and makes the off-screen blocks, as a metafile's compatible device is one of its
// reference; BitBlt records a block's pixels as a bitmap with the raster operation. Without
// a reference there are no blocks, and text has fixed metrics: a cell as high as the font's
// height (16 for height 0) and characters half as wide.
#include "Surface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

enum class MetafileKind { Enhanced, Windows };

class MetafileRecorder : public Surface {
public:
    ~MetafileRecorder() override = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Completes the picture and gives its bytes; afterwards the recorder draws nothing more
    // and gives the same bytes again.
    const std::vector<std::uint8_t>& Finish();
    // The same bytes moved out of the recorder, which holds none afterwards.
    std::vector<std::uint8_t> TakePicture();

    void IntersectClipRect(int left, int top, int right, int bottom) override;
    void ResetClip() override;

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

protected:
    struct Limits {
        int coordinate;        // largest magnitude of a coordinate in a record
        int firstObject;       // index of the first object slot
        std::size_t points;    // most points in one polygon or polyline record
        std::size_t polygons;  // most polygons in one polypolygon record
        std::size_t textChars; // most characters in one text record
        bool clipResetByRestore; // a clip is undone by restoring a saved state
        // Readers size the picture by what is drawn: an ellipse or arc reaching past the
        // picture goes as its outline cut to the picture, a text without the characters
        // that lie wholly beyond it.
        bool cutToPicture;
    };
    MetafileRecorder(int width, int height, Surface* reference, const Limits& limits);

    // ---- the records of the format ----
    virtual void RecordCreatePen(int index, const Pen& pen) = 0;
    virtual void RecordCreateBrush(int index, const Brush& brush) = 0;
    virtual void RecordCreateFont(int index, const Font& font) = 0;
    virtual void RecordSelectObject(int index) = 0;
    virtual void RecordDeleteObject(int index) = 0;
    virtual void RecordSetROP2(int rop2) = 0;
    virtual void RecordSetBkMode(int mode) = 0;
    virtual void RecordSetBkColor(COLORREF color) = 0;
    virtual void RecordSetTextColor(COLORREF color) = 0;
    virtual void RecordSetTextAlign(unsigned align) = 0;
    virtual void RecordSetPolyFillMode(int mode) = 0;
    virtual void RecordSetOrigin(Point viewportOrg) = 0;
    virtual void RecordIntersectClipRect(int left, int top, int right, int bottom) = 0;
    // Formats that undo a clip by a state restore save the state before the first clip.
    virtual void RecordSaveState() {}
    virtual void RecordRestoreState() {}
    virtual void RecordResetClip() {}
    virtual void RecordMoveTo(int x, int y) = 0;
    virtual void RecordLineTo(int x, int y) = 0;
    virtual void RecordPolyline(std::span<const Point> points) = 0;
    virtual void RecordPolygon(std::span<const Point> points) = 0;
    // counts: the points of each polygon in turn, each at most the record's limit.
    virtual void RecordPolyPolygon(std::span<const Point> points, std::span<const std::uint32_t> counts) = 0;
    virtual void RecordRectangle(int left, int top, int right, int bottom) = 0;
    virtual void RecordEllipse(int left, int top, int right, int bottom) = 0;
    virtual void RecordArc(int left, int top, int right, int bottom, int xStart, int yStart,
                           int xEnd, int yEnd) = 0;
    virtual void RecordSetPixel(int x, int y, COLORREF color) = 0;
    // pixels: the block's colours, top row first.
    virtual void RecordBitBlt(int x, int y, int width, int height, const std::vector<COLORREF>& pixels,
                              std::uint32_t rop) = 0;
    // advances: the distance from each character's origin to the next one's.
    virtual void RecordTextOut(int x, int y, std::string_view text,
                               const std::vector<int>& advances) = 0;
    // The whole file: the header written in front of the records so far, the end record.
    virtual std::vector<std::uint8_t> Complete() = 0;

    // Highest object slot used so far plus one (the size of the object table).
    int ObjectTableSize() const { return objectTableSize_; }

private:
    // What the picture holds at this point of its records. Players differ in what they
    // take a device's defaults to be: objects and modes are written before their first use.
    struct Held {
        Pen pen;
        int penIndex = -1;  // -1: none written yet
        Brush brush;
        int brushIndex = -1;
        Font font;
        int fontIndex = -1;
        std::optional<int> rop2, bkMode, polyFillMode;
        std::optional<COLORREF> bkColor, textColor;
        std::optional<unsigned> textAlign;
        Point origin;
        Point position;
    };

    bool Drawing() const { return !finished_; }
    bool Fits(std::int64_t v) const { return v >= -limits_.coordinate && v <= limits_.coordinate; }
    bool Fits(std::span<const Point> points) const;
    int AllocateObject();
    void ReleaseObject(int index);
    void Replace(int& heldIndex, int newIndex, std::optional<int> pinned);
    Size Measure(std::string_view text);
    void UsePen(const Pen& pen);
    void UseBrush(const Brush& brush);
    void UseFont();
    void UseRop(int rop2);
    void UseBackground();
    void UseOrigin();
    void UseFillMode();
    void UseText();
    void PrepareLines();
    void PrepareShapes();
    void MoveHeldPosition(Point p);
    // A box of logical coordinates that shapes are cut to.
    struct CutBox {
        double left, top, right, bottom;
    };
    CutBox FarBox() const;
    CutBox PictureBox() const;
    bool Inside(const CutBox& box, std::span<const Point> points) const;
    void StrokeCut(std::span<const Point> points, bool closed, const CutBox& box);
    void FillCut(std::span<const Point> points, const CutBox& box);
    void PolygonPoints(std::span<const Point> points);
    std::vector<Point> EllipsePoints(int left, int top, int right, int bottom) const;

    int width_, height_;
    Surface* reference_;
    Limits limits_;
    Held held_;
    std::optional<Held> saved_;
    std::vector<bool> objectUsed_;
    int objectTableSize_ = 0;
    bool finished_ = false;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace gdi
