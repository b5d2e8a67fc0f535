#pragma once
// Drawing of a layout on a drawing surface: the paint entries shared by the view, printing,
// the clipboard picture and the metafile, and the walk over a symbol's records in storage
// order with calls followed down to the level limit, culling and clipping against the view
// window.
//
// The walk keeps its own stack instead of recursing, so that on screen it can be run in
// slices from the event loop: the poll, asked before records 1, 21, 41, ... of every symbol
// at every level, may ask to yield (the walk resumes where it was) or to stop (the symbol
// being drawn ends there, as does every enclosing one at its own next poll).
#include "surface/Surface.h"
#include "core/Unitlayout.h"
#include "core/Unitsettings.h"

#include <functional>
#include <vector>

enum class DrawPoll { Continue, Yield, Stop };
using DrawPollFunction = std::function<DrawPoll()>;

enum class DrawStatus { Done, Yielded, Stopped };

// Which paint entry: the view and the metafile select the label font, any other canvas not.
enum class PaintEntry { View, Canvas, Metafile };

inline constexpr int PollInterval = 20;        // records between two looks at the input
// Beyond this many points a polygon's consecutive equal pixels are merged; all are drawn.
inline constexpr int MergedPolygonPoints = 16000;

gdi::Brush LayerGdiBrush(const LayerDescription& layer);
gdi::Pen LayerGdiPen(const LayerDescription& layer);
gdi::Pen CallBorderPen();
gdi::Font LabelFont();

// One run of a paint entry on a surface. The constructor does the set-up of the entry
// (raster operation, fill mode, font, text colour, zoom-stack head); Run draws the current
// symbol, again after a yield; Finish draws the measurement line and restores the surface.
// Without a poll the walk never yields or stops (printing, clipboard, metafile).
class LayoutPainter {
public:
    LayoutPainter(Layout& layout, gdi::Surface& surface, PaintEntry entry,
                  const EditorSettings& settings, DrawPollFunction poll = {});
    ~LayoutPainter();
    LayoutPainter(const LayoutPainter&) = delete;
    LayoutPainter& operator=(const LayoutPainter&) = delete;

    // One record drawn with the surface's own pen, brush and raster operation, as the
    // inverted feedback of the edit modes and the record an insertion has just made.
    static bool DrawAlone(Layout& layout, gdi::Surface& surface, const std::int32_t* record,
                          const TransformMatrix& m);

    DrawStatus Run();
    void Finish();
    bool Stopped() const { return stopped_; }
    // Records handed to a painter or to the call drawing so far (for the benchmark).
    long long RecordsVisited() const { return visited_; }

    // ---- the painters, in layout units; false when nothing was drawn ----
    bool DrawRecord(const std::int32_t* record, const TransformMatrix& m);
    bool DrawRect(const std::int32_t* record, const TransformMatrix& m);
    bool DrawBox(const std::int32_t* record, const TransformMatrix& m);
    bool DrawPolygon(const std::int32_t* record, const TransformMatrix& m);
    bool DrawWire(const std::int32_t* record, const TransformMatrix& m);
    bool DrawCircle(const std::int32_t* record, const TransformMatrix& m);
    bool DrawRing(const std::int32_t* record, const TransformMatrix& m);
    bool DrawArcWire(const std::int32_t* record, const TransformMatrix& m);
    bool DrawDisk(std::int64_t cx, std::int64_t cy, std::int64_t r);
    // A closed point list (x, y pairs) clipped one unit outside the window.
    bool DrawClippedPolygon(const std::int64_t* points, int n);

private:
    struct Frame {
        SymbolDescription* symbol;
        RecordIndex next;
        TransformMatrix m;
        int level;
        int countdown = 0;
        int layer = -1;          // layer whose pen and brush are selected; -1 none
        bool layerVisible = true;
        // The call that opened this frame draws its outline after the contents.
        bool outlineAfter = false;
        bool nameAfter = false;
        std::int64_t outline[10] = {};
        std::int64_t boxX0 = 0, boxY0 = 0;
    };

    void DrawCall(SymbolDescription& symbol, RecordIndex r, const TransformMatrix& m, int level);
    void DrawCallOutline(const Frame& finished);
    void SelectLayer(Frame& f, int layer);
    bool Outside(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const;
    // Draws the 2 by 2 dot and returns true when both spans are below one pixel.
    bool Dot(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    gdi::Point Pixel(std::int64_t x, std::int64_t y) const;
    bool DrawWireSegment(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                         std::int64_t u, std::int64_t& ox, std::int64_t& oy);

    Layout& layout_;
    gdi::Surface& surface_;
    const EditorSettings& settings_;
    DrawPollFunction poll_;
    std::vector<Frame> stack_;
    int savedRop_ = 0;
    gdi::COLORREF savedBkColor_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool stopped_ = false;
    long long visited_ = 0;
    std::vector<std::int64_t> work_;
    std::vector<gdi::Point> pixels_;
};

// A whole paint entry at once (printing, clipboard picture, metafile, tests).
DrawStatus PaintLayout(Layout& layout, gdi::Surface& surface, PaintEntry entry,
                       const EditorSettings& settings, DrawPollFunction poll = {});
