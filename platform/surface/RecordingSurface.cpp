/*
 * Turns surface calls into log entries and log entries into readable text. A state setter lets the
 * base class change state_ first and then logs, so the entry's snapshot shows the state after the
 * call; the drawing calls log and produce no pixels. A recorder and the surfaces created from it
 * share one log, so their calls stand interleaved in call order and are told apart by id. Add
 * appends the entry and hands it back, so that the caller can fill in points, text or a brush that
 * do not fit the integer arguments.
 */
#include "RecordingSurface.h"

#include <algorithm>
#include <cstdio>

namespace gdi {

// The switch has no default, so a compiler that warns about switches can point at an enumerator
// without a name; a value outside the enumeration ends at "?".
const char* SurfaceOpName(SurfaceOp op) {
    switch (op) {
    case SurfaceOp::SelectPen: return "SelectPen";
    case SurfaceOp::SelectBrush: return "SelectBrush";
    case SurfaceOp::SelectFont: return "SelectFont";
    case SurfaceOp::SetROP2: return "SetROP2";
    case SurfaceOp::SetBkMode: return "SetBkMode";
    case SurfaceOp::SetBkColor: return "SetBkColor";
    case SurfaceOp::SetTextColor: return "SetTextColor";
    case SurfaceOp::SetTextAlign: return "SetTextAlign";
    case SurfaceOp::SetPolyFillMode: return "SetPolyFillMode";
    case SurfaceOp::SetViewportOrg: return "SetViewportOrg";
    case SurfaceOp::IntersectClipRect: return "IntersectClipRect";
    case SurfaceOp::ResetClip: return "ResetClip";
    case SurfaceOp::MoveTo: return "MoveTo";
    case SurfaceOp::LineTo: return "LineTo";
    case SurfaceOp::Polyline: return "Polyline";
    case SurfaceOp::Polygon: return "Polygon";
    case SurfaceOp::Rectangle: return "Rectangle";
    case SurfaceOp::Ellipse: return "Ellipse";
    case SurfaceOp::Arc: return "Arc";
    case SurfaceOp::FillRect: return "FillRect";
    case SurfaceOp::SetPixel: return "SetPixel";
    case SurfaceOp::TextOut: return "TextOut";
    case SurfaceOp::GetTextExtent: return "GetTextExtent";
    case SurfaceOp::CreateCompatible: return "CreateCompatible";
    case SurfaceOp::BitBlt: return "BitBlt";
    }
    return "?";
}

namespace {

std::string Int(long long v) { return std::to_string(v); }

// A COLORREF keeps red in its lowest byte, so 0x0000FF is written as RGB(255,0,0).
std::string Color(COLORREF c) {
    return "RGB(" + Int(GetRValue(c)) + "," + Int(GetGValue(c)) + "," + Int(GetBValue(c)) + ")";
}

// The first match wins, and a value outside the table is written as its number. That matters for
// refused modes, which are logged too.
std::string Named(int v, std::initializer_list<std::pair<int, const char*>> names) {
    for (const auto& [value, name] : names)
        if (value == v) return name;
    return Int(v);
}

std::string PenStyle(int s) {
    return Named(s, {{PS_SOLID, "PS_SOLID"}, {PS_DASH, "PS_DASH"}, {PS_DOT, "PS_DOT"},
                     {PS_DASHDOT, "PS_DASHDOT"}, {PS_DASHDOTDOT, "PS_DASHDOTDOT"},
                     {PS_NULL, "PS_NULL"}, {PS_INSIDEFRAME, "PS_INSIDEFRAME"}});
}

std::string BrushText(const Brush& b) {
    if (b.style == BS_NULL) return "BS_NULL";
    if (b.style == BS_SOLID) return "BS_SOLID," + Color(b.color);
    // Any style other than null and solid is written as a hatch, with the hatch before the colour:
    // BS_HATCHED,HS_CROSS,RGB(0,0,0).
    return "BS_HATCHED," +
           Named(b.hatch, {{HS_HORIZONTAL, "HS_HORIZONTAL"}, {HS_VERTICAL, "HS_VERTICAL"},
                           {HS_FDIAGONAL, "HS_FDIAGONAL"}, {HS_BDIAGONAL, "HS_BDIAGONAL"},
                           {HS_CROSS, "HS_CROSS"}, {HS_DIAGCROSS, "HS_DIAGCROSS"}}) +
           "," + Color(b.color);
}

// Adds the outer quotes only; quotes inside the text appear unchanged.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The comma depends on the first printed index, not on 0, so a later start gives no leading comma;
// a start at or past the end gives an empty string.
std::string Joined(const std::vector<int>& args, size_t from = 0) {
    std::string out;
    for (size_t i = from; i < args.size(); ++i) out += (i > from ? "," : "") + Int(args[i]);
    return out;
}

}  // namespace

// Pens, brushes and fonts are read from the state snapshot, because their entries carry no
// arguments; the other operations are read from the arguments, points, text or brush of the call.
// The mode setters need args[0] and BitBlt at least one argument, which the recording methods
// supply.
std::string Describe(const SurfaceCall& call) {
    const SurfaceState& s = call.state;
    std::string inner;
    switch (call.op) {
    case SurfaceOp::SelectPen:
        inner = PenStyle(s.pen.style) + "," + Int(s.pen.width) + "," + Color(s.pen.color);
        break;
    case SurfaceOp::SelectBrush: inner = BrushText(s.brush); break;
    case SurfaceOp::SelectFont:
        inner = Quoted(s.font.face) + "," + Int(s.font.height) + "," + Int(s.font.weight) + "," +
                (s.font.italic ? "italic" : "upright") + "," + Int(s.font.escapement);
        break;
    case SurfaceOp::SetROP2:
        inner = Named(call.args[0], {{R2_COPYPEN, "R2_COPYPEN"}, {R2_NOT, "R2_NOT"},
                                     {R2_XORPEN, "R2_XORPEN"}, {R2_MERGEPEN, "R2_MERGEPEN"},
                                     {R2_MASKPEN, "R2_MASKPEN"}});
        break;
    case SurfaceOp::SetBkMode:
        inner = Named(call.args[0], {{TRANSPARENT, "TRANSPARENT"}, {OPAQUE, "OPAQUE"}});
        break;
    case SurfaceOp::SetPolyFillMode:
        inner = Named(call.args[0], {{ALTERNATE, "ALTERNATE"}, {WINDING, "WINDING"}});
        break;
    case SurfaceOp::SetBkColor:
    case SurfaceOp::SetTextColor:
    case SurfaceOp::SetPixel:
        inner = Joined(call.args);
        // Without arguments the empty joined text stands and nothing is indexed; a SetPixel entry
        // that has arguments needs all three. The colour was stored as an int and is cast back
        // here.
        if (!call.args.empty()) {
            inner = call.op == SurfaceOp::SetPixel
                        ? Int(call.args[0]) + "," + Int(call.args[1]) + "," + Color(COLORREF(call.args[2]))
                        : Color(COLORREF(call.args[0]));
        }
        break;
    case SurfaceOp::Polyline:
    case SurfaceOp::Polygon:
        // Points (0,0) and (5,3) give Polyline((0,0),(5,3)); no points give empty parentheses.
        for (size_t i = 0; i < call.points.size(); ++i)
            inner += (i ? "," : "") + std::string("(") + Int(call.points[i].x) + "," +
                     Int(call.points[i].y) + ")";
        break;
    // The brush comes from the call itself; the one in the snapshot is the selected brush, which
    // FillRect does not use.
    case SurfaceOp::FillRect: inner = Joined(call.args) + "," + BrushText(call.brush); break;
    case SurfaceOp::TextOut: inner = Joined(call.args) + "," + Quoted(call.text); break;
    case SurfaceOp::GetTextExtent: inner = Quoted(call.text); break;
    case SurfaceOp::BitBlt: {
        // The raster operation is the last argument, and the cast back to unsigned restores codes
        // that turned negative as int. A copy from surface 1 reads BitBlt(0,0,8,8,1,0,0,SRCCOPY),
        // the fifth number being the source's id.
        const std::uint32_t rop = std::uint32_t(call.args.back());
        std::vector<int> rest(call.args.begin(), call.args.end() - 1);
        inner = Joined(rest) + "," +
                (rop == SRCCOPY ? "SRCCOPY" : rop == SRCINVERT ? "SRCINVERT" : Int(rop));
        break;
    }
    default: inner = Joined(call.args); break;
    }
    std::string out = SurfaceOpName(call.op);
    out += "(" + inner + ")";
    // Calls on the recorder itself carry no prefix; those on a compatible surface start with its
    // id, as in "#1 LineTo(3,4)".
    if (call.surface != 0) out = "#" + Int(call.surface) + " " + out;
    return out;
}

// Starts a family with a log of its own. Id 0 belongs to this recorder, as the log's counter for
// further surfaces starts at 1.
RecordingSurface::RecordingSurface() : log_(std::make_shared<Log>()), id_(0) {}

// The snapshot is taken here, so a caller decides by its order of steps whether the entry shows
// the state before or after a change. The returned reference holds until the next call is logged,
// since the vector may move its elements when it grows; use it at once.
SurfaceCall& RecordingSurface::Add(SurfaceOp op, std::vector<int> args) {
    SurfaceCall call;
    call.op = op;
    call.surface = id_;
    call.args = std::move(args);
    call.state = state_;
    log_->calls.push_back(std::move(call));
    return log_->calls.back();
}

// Returns copies, in log order and from the whole family, so they outlast Clear and later calls,
// unlike the reference that Calls returns.
std::vector<SurfaceCall> RecordingSurface::CallsOf(SurfaceOp op) const {
    std::vector<SurfaceCall> out;
    std::copy_if(log_->calls.begin(), log_->calls.end(), std::back_inserter(out),
                 [op](const SurfaceCall& c) { return c.op == op; });
    return out;
}

std::vector<std::string> RecordingSurface::Trace() const {
    std::vector<std::string> out;
    for (const SurfaceCall& c : log_->calls) out.push_back(Describe(c));
    return out;
}

Pen RecordingSurface::SelectPen(const Pen& pen) {
    // The base call has to come before Add: Describe takes the pen from the snapshot, and with the
    // order reversed it would show the previous one. SelectBrush and SelectFont depend on the same
    // order.
    Pen old = Surface::SelectPen(pen);
    Add(SurfaceOp::SelectPen);
    return old;
}

Brush RecordingSurface::SelectBrush(const Brush& brush) {
    Brush old = Surface::SelectBrush(brush);
    Add(SurfaceOp::SelectBrush);
    return old;
}

Font RecordingSurface::SelectFont(const Font& font) {
    Font old = Surface::SelectFont(font);
    Add(SurfaceOp::SelectFont);
    return old;
}

int RecordingSurface::SetROP2(int rop2) {
    const int old = Surface::SetROP2(rop2);
    // Logged even when the base class refuses the mode. SetROP2(99) returns 0 and its entry has 99
    // as argument, while the snapshot keeps the old mode, so the two can differ. SetBkMode and
    // SetPolyFillMode behave alike.
    Add(SurfaceOp::SetROP2, {rop2});
    return old;
}

int RecordingSurface::SetBkMode(int mode) {
    const int old = Surface::SetBkMode(mode);
    Add(SurfaceOp::SetBkMode, {mode});
    return old;
}

COLORREF RecordingSurface::SetBkColor(COLORREF color) {
    const COLORREF old = Surface::SetBkColor(color);
    // The arguments are ints; the cast keeps all 32 bits, so 0xFFFFFFFF is stored as -1 and turns
    // back into the same colour in Describe.
    Add(SurfaceOp::SetBkColor, {int(color)});
    return old;
}

COLORREF RecordingSurface::SetTextColor(COLORREF color) {
    const COLORREF old = Surface::SetTextColor(color);
    Add(SurfaceOp::SetTextColor, {int(color)});
    return old;
}

unsigned RecordingSurface::SetTextAlign(unsigned align) {
    const unsigned old = Surface::SetTextAlign(align);
    Add(SurfaceOp::SetTextAlign, {int(align)});
    return old;
}

int RecordingSurface::SetPolyFillMode(int mode) {
    const int old = Surface::SetPolyFillMode(mode);
    Add(SurfaceOp::SetPolyFillMode, {mode});
    return old;
}

// Later calls are logged with their coordinates as passed, without this origin added; a reader who
// wants device pixels has to add viewportOrg from the snapshot.
Point RecordingSurface::SetViewportOrg(int x, int y) {
    const Point old = Surface::SetViewportOrg(x, y);
    Add(SurfaceOp::SetViewportOrg, {x, y});
    return old;
}

void RecordingSurface::IntersectClipRect(int left, int top, int right, int bottom) {
    Surface::IntersectClipRect(left, top, right, bottom);
    // The arguments keep the rectangle as given, while the snapshot has the resulting clip. With
    // origin (10,10) and no earlier clip, (0,0,20,20) is logged as such beside a clip of
    // (10,10)-(30,30).
    Add(SurfaceOp::IntersectClipRect, {left, top, right, bottom});
}

void RecordingSurface::ResetClip() {
    Surface::ResetClip();
    Add(SurfaceOp::ResetClip);
}

Point RecordingSurface::MoveTo(int x, int y) {
    const Point old = Surface::MoveTo(x, y);
    Add(SurfaceOp::MoveTo, {x, y});
    return old;
}

void RecordingSurface::LineTo(int x, int y) {
    // Recorded with the position it starts from; the position moves on afterwards.
    Add(SurfaceOp::LineTo, {x, y});
    // The base class leaves LineTo to its subclasses, so the position has to be moved here. After
    // MoveTo(1,1), LineTo(5,1) is logged with position (1,1), and the next LineTo starts at (5,1).
    state_.position = {x, y};
}

void RecordingSurface::Polyline(std::span<const Point> points) {
    // The points are copied because a span only borrows the caller's memory, which may be gone
    // when the log is read. The current position stays where it was.
    Add(SurfaceOp::Polyline).points.assign(points.begin(), points.end());
}

void RecordingSurface::Polygon(std::span<const Point> points) {
    Add(SurfaceOp::Polygon).points.assign(points.begin(), points.end());
}

void RecordingSurface::Rectangle(int left, int top, int right, int bottom) {
    // Corners are logged in the order given, with no swapping or clipping.
    Add(SurfaceOp::Rectangle, {left, top, right, bottom});
}

void RecordingSurface::Ellipse(int left, int top, int right, int bottom) {
    Add(SurfaceOp::Ellipse, {left, top, right, bottom});
}

void RecordingSurface::Arc(int left, int top, int right, int bottom, int xStart, int yStart,
                           int xEnd, int yEnd) {
    Add(SurfaceOp::Arc, {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
}

void RecordingSurface::FillRect(const Rect& rect, const Brush& brush) {
    Add(SurfaceOp::FillRect, {rect.left, rect.top, rect.right, rect.bottom}).brush = brush;
}

void RecordingSurface::SetPixel(int x, int y, COLORREF color) {
    Add(SurfaceOp::SetPixel, {x, y, int(color)});
}

void RecordingSurface::TextOut(int x, int y, std::string_view text) {
    // The view is copied into a string for the same reason as the points of Polyline.
    Add(SurfaceOp::TextOut, {x, y}).text = std::string(text);
}

Size RecordingSurface::GetTextExtent(std::string_view text) {
    // Measuring is logged like drawing, so it appears in the trace as well.
    Add(SurfaceOp::GetTextExtent).text = std::string(text);
    // A negative height counts by its magnitude. Height -20 gives a cell of 20 and characters 10
    // wide, so "abc" measures 30 by 20; the lower limit of 1 keeps a font of height 1 from having
    // no width.
    const int cell = state_.font.height == 0 ? 16 : std::abs(state_.font.height);
    return {int(text.size()) * std::max(1, cell / 2), cell};
}

std::unique_ptr<Surface> RecordingSurface::CreateCompatible(int width, int height) {
    // The entry belongs to the surface being asked; the new one takes the next number from the
    // shared counter, also when a compatible surface creates another. Clear leaves that counter
    // alone, so ids are not handed out again.
    Add(SurfaceOp::CreateCompatible, {width, height});
    // The constructor is private, so make_unique could not call it. The new surface starts with
    // default state rather than this one's, and its share of the log keeps the log alive after the
    // recorder is gone.
    return std::unique_ptr<Surface>(new RecordingSurface(log_, log_->surfaces++));
}

bool RecordingSurface::BitBlt(int x, int y, int width, int height, Surface& source, int xSource,
                              int ySource, std::uint32_t rop) {
    auto* recorded = dynamic_cast<RecordingSurface*>(&source);
    // A source that is not a recorder is logged as -1. Ids are unique within one family only, so
    // the result below compares the logs, not the ids; a failing call is logged all the same.
    const int sourceId = recorded ? recorded->id_ : -1;
    Add(SurfaceOp::BitBlt, {x, y, width, height, sourceId, xSource, ySource, int(rop)});
    return recorded && recorded->log_ == log_ && (rop == SRCCOPY || rop == SRCINVERT);
}

}  // namespace gdi
