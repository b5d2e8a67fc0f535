#pragma once
// How the area calculator draws its layout on a drawing surface: the element painters, the
// group and symbol references with their nesting levels, the polygon clipping every filled
// shape goes through, and the loops over the top-level elements for the screen
// (`PaintElements`, with drawn marks and the early stop on input) and for any other target
// (`PaintLayoutObjects`, every element, never stopped).
//
// References are followed on a stack of the painter's own, so that the screen can draw in
// slices: at the input checks the poll may ask to yield (the drawing resumes there) or to stop
// (the member loop being drawn ends, and every enclosing loop at its own next check).
#include "LayoutView.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "surface/Surface.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

enum class PaintPoll { Continue, Yield, Stop };
using PaintPollFunction = std::function<PaintPoll()>;
enum class PaintStatus { Done, Yielded, Stopped };

// The window's drawing settings.
struct DrawSettings {
    bool fill = false;
    bool showInteriors = false;
    bool showBorders = true;
    bool backgroundBlack = false;
    int levels = 30;
    int numRingToWire = 72;
    int polyFillMode = gdi::ALTERNATE;
};

struct WorldPoint {
    std::int64_t x = 0, y = 0;
    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

// The clip passes of a closed polygon against one boundary each: left keeps x >= a, top
// y <= a, right x <= a, bottom y >= a. Gives the new point count.
int ClipPolygonLeft(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, std::int64_t a);
int ClipPolygonTop(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, std::int64_t a);
int ClipPolygonRight(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, std::int64_t a);
int ClipPolygonBottom(std::span<const WorldPoint> in, std::vector<WorldPoint>& out, std::int64_t a);

// Applies T in place, truncating toward zero (and within what 64-bit coordinates hold).
void TransformPoints(std::span<WorldPoint> points, const TransformMatrix& t);

gdi::Pen BorderPen();
gdi::Font LabelFont(int height = 13);
gdi::Pen LayerGdiPen(const LayerRecord& r);
gdi::Brush LayerGdiBrush(const LayerRecord& r);

// Grid steps for a grid size and scale; the dots of the view in a colour.
void ComputeGridSteps(LayoutView& view, long gridSize);
void DrawGridDots(gdi::Surface& s, const LayoutView& view, gdi::COLORREF colour);

class LayoutPainter {
public:
    enum class Target {
        Screen,   // drawn marks read and written, input checks at the top level too
        Device    // every element, no marks, never stopped
    };

    // `layers` may be null (a layer table that could not be locked): nothing is drawn. The
    // store must be locked around every call that draws.
    LayoutPainter(VEXLayout& layout, const LayerRecord* layers, gdi::Surface& surface,
                  const LayoutView& view, const DrawSettings& settings);

    // ---- the top-level painters (identity transform) ----
    bool DrawRectangle(const ElementRecord* rec);
    bool DrawBox(const ElementRecord* rec);
    bool DrawPolygon(const ElementRecord* rec);
    bool DrawWire(const ElementRecord* rec);
    bool DrawCircle(const ElementRecord* rec);
    bool DrawRing(const ElementRecord* rec);
    // ---- their twins for members of references ----
    bool DrawRectangleTransformed(const ElementRecord* rec, const TransformMatrix& t);
    bool DrawBoxTransformed(const ElementRecord* rec, const TransformMatrix& t);
    bool DrawPolygonTransformed(const ElementRecord* rec, const TransformMatrix& t);
    bool DrawWireTransformed(const ElementRecord* rec, const TransformMatrix& t);
    bool DrawCircleTransformed(const ElementRecord* rec, const TransformMatrix& t);
    bool DrawRingTransformed(const ElementRecord* rec, const TransformMatrix& t);

    bool DrawDisc(std::int64_t cx, std::int64_t cy, std::int64_t r);
    bool DrawRingShape(std::int64_t cx, std::int64_t cy, std::int64_t r, std::int64_t w);
    // World points of a closed polygon, clipped to the view widened by one unit, filled with
    // the selected brush and outlined with the selected pen. Drawn whole, however many
    // points the clipping leaves.
    bool DrawClippedPolygon(std::span<const WorldPoint> points);

    // ---- the loops ----
    // Sets the loop up; Run draws, again after a yield, until done or stopped.
    void Begin(Target target, PaintPollFunction poll = {});
    PaintStatus Run();
    // Puts the surface's pen, brush, font, modes back as Begin found them.
    void End();
    bool Stopped() const { return stopped_; }
    // Top-level elements handed to a painter (for the benchmark and tests).
    long long ElementsVisited() const { return visited_; }
    // Said once when the element list is empty on a device (the window shows it).
    std::function<void(const char* text)> onEmptyLayout;

private:
    enum class FrameKind { Top, Group, Symbol };
    struct Frame {
        Frame(FrameKind k, std::uint32_t* first, std::uint32_t* last, std::int64_t count,
              const TransformMatrix& m, bool isIdentity, int memberDepth)
            : kind(k), next(first), end(last), remaining(count), t(m), identity(isIdentity), depth(memberDepth) {}
        FrameKind kind;
        std::uint32_t* next;          // the next record
        std::uint32_t* end;           // the end of the definition (or list)
        std::int64_t remaining = -1;  // symbol members still to go; -1 no count
        TransformMatrix t;
        bool identity = true;
        int depth = 0;                // depth of the members
        int layer = -1;               // selected layer; -1 none
        int counter = 0;
        std::int64_t skip = 0;        // members of an embedded group not drawn
        bool skipMark = false;
        std::string label;            // written when the frame ends
        gdi::Point labelAt;
    };

    bool DrawMember(std::uint32_t* rec, Frame& f);
    bool DrawSimple(const std::uint32_t* rec, const Frame& f);
    bool DrawGroupRef(std::uint32_t* rec, int depth, const TransformMatrix& t, bool identity);
    bool DrawSymbolRef(std::uint32_t* rec, int depth, const TransformMatrix& t, bool identity);
    bool DrawEmbeddedGroup(const std::uint32_t* rec, int depth, const TransformMatrix& t, bool identity);
    bool DrawCircleAt(std::int64_t cx, std::int64_t cy, std::int64_t r);
    bool DrawWirePoints(std::vector<WorldPoint>& pts, std::int64_t hw, int thinBelow);
    // False when the element's layer is hidden; selects its pen and brush otherwise.
    bool SelectLayer(Frame& f, int layer);
    bool Check();   // true: stop
    void BorderOn();
    void BorderOff();
    void Diagonals(gdi::Point a, gdi::Point b, gdi::Point c, gdi::Point d);
    void FinishFrame(Frame& f);
    // The points of a polygon or wire record, in a buffer the painter keeps.
    std::vector<WorldPoint>& Points(const ElementRecord* rec, int n);

    VEXLayout& layout_;
    const LayerRecord* layers_;
    gdi::Surface& s_;
    LayoutView view_;
    DrawSettings settings_;
    Target target_ = Target::Screen;
    PaintPollFunction poll_;
    std::vector<Frame> stack_;
    bool begun_ = false;
    bool stopped_ = false;
    bool yield_ = false;
    long long visited_ = 0;
    gdi::SurfaceState saved_;
    std::vector<WorldPoint> points_, clipA_, clipB_;
    std::vector<gdi::Point> pixels_;
};
