/*
 * Converts layout coordinates to pixels with the layout's present window and scale, and draws the
 * handles, the frame and the measurement from the symbol's selection state. The handle and frame
 * functions set R2_NOT themselves and put the surface's old tools back in reverse order. To erase
 * a mark, the same function must run again before the selection, the window, the scale or the mode
 * changes, because nothing about the first drawing is remembered.
 */
#include "Selectionmarks.h"

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Arrangeobjects.h"
#include "core/Unitmiscfunctions.h"
#include "core/Unitselection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Limits a pixel value to half the int range, so that adding or subtracting a few pixels for a
// mark's size cannot overflow.
int Sat(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min() / 2,
                                        std::numeric_limits<int>::max() / 2));
}

// Layout y grows upward and pixel rows grow downward, so viewY1 is row 0. With viewY1 = 1000 and
// scaleY = 0.1, y = 900 lands on row 10. The differences are taken in double, so far-off
// coordinates do not overflow before they are saturated.
gdi::Point ToPixel(const Layout& l, std::int64_t x, std::int64_t y) {
    const double px = (double(x) - l.viewX0) * l.scaleX;
    const double py = (double(l.viewY1) - double(y)) * l.scaleY;
    return {Sat(RoundHalfAwaySaturated(px)), Sat(RoundHalfAwaySaturated(py))};
}

void Handle(gdi::Surface& s, gdi::Point p, int half) {
    s.Rectangle(p.x - half, p.y - half, p.x + half, p.y + half);
}

}  // namespace

Point32 RecordReferencePoint(const SymbolDescription& symbol, RecordIndex r) {
    Point32 p;
    // When ObjectReferencePoint reports no point, words 1 and 2 of the record serve as the
    // coordinates.
    if (!ObjectReferencePoint(symbol, r, p.x, p.y)) p = {symbol.RecordWords(r)[1], symbol.RecordWords(r)[2]};
    return p;
}

// Modes 1 and 3 mark each selected record, mode 2 marks the nodes of the current object, and the
// other modes mark just the current object. Erasing therefore needs the mode number that was used
// for drawing.
void DrawSelectionHandles(SymbolDescription& symbol, gdi::Surface& s, int mode) {
    const Layout& l = symbol.Owner();
    const gdi::Brush oldBrush = s.SelectBrush(gdi::Brush::Null());
    const gdi::Pen oldPen = s.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    const int oldRop = s.SetROP2(gdi::R2_NOT);
    const int oldBk = s.SetBkMode(gdi::TRANSPARENT);
    const SelectionState& sel = symbol.selection;
    if (mode == 1 || mode == 3) {
        if (sel.selectedCount > 0)
            for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r)) {
                const Point32 p = RecordReferencePoint(symbol, r);
                Handle(s, ToPixel(l, p.x, p.y), 4);
            }
    } else if (mode == 2) {
        if (symbol.IsValidRecord(sel.currentObject)) {
            // The node list is built on the first drawing in mode 2 and reused until it is
            // emptied. DrawSelectedNodes does not build it and draws nothing while it is empty.
            if (sel.nodeHandles.empty()) BuildNodeHandles(symbol);
            for (const Point32& p : sel.nodeHandles) Handle(s, ToPixel(l, p.x, p.y), 4);
            // A flagged node gets a filled mark one pixel larger on each side, on top of its
            // hollow one. The brush goes back to null afterwards.
            s.SelectBrush(gdi::Brush::Solid(gdi::RGB(0, 0, 0)));
            // Both sizes bound the loop, so a flag list shorter than the handle list is not read
            // past its end.
            for (std::size_t i = 0; i < sel.nodeHandles.size() && i < sel.nodeFlags.size(); ++i)
                if (sel.nodeFlags[i]) {
                    const Point32& p = sel.nodeHandles[i];
                    Handle(s, ToPixel(l, p.x, p.y), 5);
                }
            s.SelectBrush(gdi::Brush::Null());
        }
    } else if (symbol.IsValidRecord(sel.currentObject)) {
        const Point32 p = RecordReferencePoint(symbol, sel.currentObject);
        Handle(s, ToPixel(l, p.x, p.y), 4);
    }
    s.SetBkMode(oldBk);
    s.SetROP2(oldRop);
    s.SelectPen(oldPen);
    s.SelectBrush(oldBrush);
}

// Uses the same half size of 5 and the same filled brush as DrawSelectionHandles, so that it
// inverts exactly the marks drawn there. The hollow handles stay as they are.
void DrawSelectedNodes(SymbolDescription& symbol, gdi::Surface& s) {
    const Layout& l = symbol.Owner();
    const SelectionState& sel = symbol.selection;
    const gdi::Brush oldBrush = s.SelectBrush(gdi::Brush::Solid(gdi::RGB(0, 0, 0)));
    const gdi::Pen oldPen = s.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    const int oldRop = s.SetROP2(gdi::R2_NOT);
    for (std::size_t i = 0; i < sel.nodeHandles.size() && i < sel.nodeFlags.size(); ++i)
        if (sel.nodeFlags[i]) Handle(s, ToPixel(l, sel.nodeHandles[i].x, sel.nodeHandles[i].y), 5);
    s.SetROP2(oldRop);
    s.SelectPen(oldPen);
    s.SelectBrush(oldBrush);
}

void DrawSelectionFrame(SymbolDescription& symbol, gdi::Surface& s, int mode) {
    // Node editing shows no frame. A frame on the screen has to be erased with the earlier mode
    // number, since a call with mode 2 does nothing.
    if (mode == 2) return;
    const Layout& l = symbol.Owner();
    const SelectionState& sel = symbol.selection;
    // Edges outside the window move to a tenth of the window beyond it, so that no pixel
    // coordinate overflows and the visible edges stay exact.
    std::int64_t x0 = sel.selX0, x1 = sel.selX1, y0 = sel.selY0, y1 = sel.selY1;
    // For a window from 0 to 1000, a selection edge at -5000 moves to -100. The sums are 64-bit
    // because the result may pass the 32-bit range.
    const std::int64_t w10 = std::int64_t(l.viewWidth) / 10, h10 = std::int64_t(l.viewHeight) / 10;
    if (x0 < l.viewX0) x0 = std::int64_t(l.viewX0) - w10;
    if (y0 < l.viewY0) y0 = std::int64_t(l.viewY0) - h10;
    if (x1 > l.viewX1) x1 = std::int64_t(l.viewX1) + w10;
    if (y1 > l.viewY1) y1 = std::int64_t(l.viewY1) + h10;
    const gdi::Point a = ToPixel(l, x0, y0), b = ToPixel(l, x1, y1);
    const gdi::Pen oldPen = s.SelectPen(gdi::Pen::Styled(gdi::PS_DOT, gdi::RGB(0, 0, 0)));
    const int oldRop = s.SetROP2(gdi::R2_NOT);
    const int oldBk = s.SetBkMode(gdi::TRANSPARENT);
    const gdi::Point path[5] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}, {a.x, a.y}};
    s.Polyline(path);
    s.SetBkMode(oldBk);
    s.SetROP2(oldRop);
    s.SelectPen(oldPen);
}

// The distance is rounded to whole nanometres before the conversion: from (0, 0) to (3000, 4000)
// is 5000 nm, shown as "5", and 1234 nm is shown as "1.234". The %.15g format drops trailing
// zeros.
std::string MeasureLabelText(Point32 s, Point32 e) {
    const double dx = double(e.x) - s.x, dy = double(e.y) - s.y;
    const double len = RoundHalfAway(std::sqrt(dx * dx + dy * dy));
    return CFormat("%.15g", len * 0.001);
}

// The escapement is in tenths of a degree, counterclockwise, so 900 makes the text run upward.
gdi::Font MeasureLabelFont(int escapement) {
    return {"MS Sans Serif", 16, gdi::FW_NORMAL, false, escapement};
}

bool DrawMeasurement(SymbolDescription& symbol, gdi::Surface& s, const EditorSettings& settings) {
    const SelectionState& sel = symbol.selection;
    if (!sel.measureVisible) return false;
    const Layout& l = symbol.Owner();
    int sx = sel.measureStart.x, sy = sel.measureStart.y, ex = sel.measureEnd.x, ey = sel.measureEnd.y;
    // ClipSegment cuts the local copies of the ends to the window. A line wholly outside draws
    // nothing but still returns true, because a measurement does exist.
    if (!ClipSegment(sx, sy, ex, ey, l.viewX0, l.viewY0, l.viewX1, l.viewY1)) return true;
    // An end that was cut is not the measured end, so it gets neither bar nor arrowhead below. The
    // label still gives the full length, since it is made from the uncut points.
    const bool startMoved = sx != sel.measureStart.x || sy != sel.measureStart.y;
    const bool endMoved = ex != sel.measureEnd.x || ey != sel.measureEnd.y;
    const gdi::Point S = ToPixel(l, sx, sy), E = ToPixel(l, ex, ey);
    const double vx = double(E.x) - S.x, vy = double(E.y) - S.y;
    const double vlen = std::sqrt(vx * vx + vy * vy);
    // (px, py) is a vector of about 7 pixels at right angles to the line. It stays zero for a line
    // of no length, which avoids a division by zero.
    int px = 0, py = 0;
    if (vlen > 0) {
        px = int(RoundHalfAway(7 * vy / vlen));
        py = int(RoundHalfAway(-7 * vx / vlen));
    }
    // (fx, fy) is the same length turned to point from S to E. For a line from (0, 0) to (100, 0),
    // p is (0, -7) and f is (7, 0).
    const int fx = -py, fy = px;
    const double v2 = vx * vx + vy * vy, p2 = double(px) * px + double(py) * py;

    // The label: rotated text written into a black square with R2_NOT and XORed onto the
    // target, so that it inverts what lies below it.
    const std::string text = MeasureLabelText(sel.measureStart, sel.measureEnd);
    double phi = 0;
    // The angle is kept between -90 and 90 degrees so that the text is not upside down. From S (0,
    // 100) to E (100, 0) it is 45 degrees, escapement 450; with the ends exchanged both
    // differences change sign and the result is the same.
    if (S.y != E.y) {
        double ay = double(S.y) - E.y, ax = double(E.x) - S.x;
        if (E.x < S.x) ay = -ay, ax = -ax;
        phi = std::atan2(ay, ax);
    }
    const int escapement = int(RoundHalfAway(1800 * phi / std::numbers::pi));
    const gdi::Font oldFont = s.SelectFont(MeasureLabelFont(escapement));
    const gdi::Size ext = s.GetTextExtent(text);
    // Width plus height is at least the diagonal of the text box, so the square has room for the
    // text at any angle. The minimum of 1 avoids an empty bitmap.
    const int side = std::max(1, ext.cx + ext.cy);
    // Without a square the label is left out, and the line is still drawn.
    if (auto square = s.CreateCompatible(side, side)) {
        square->SelectFont(MeasureLabelFont(escapement));
        square->SetTextColor(gdi::RGB(255, 255, 255));
        square->SetBkMode(gdi::TRANSPARENT);
        square->SetROP2(gdi::R2_NOT);
        square->SetTextAlign(gdi::TA_CENTER | gdi::TA_BASELINE);
        square->TextOut(side / 2, side / 2 + ext.cy / 4, text);
        int left = int((std::int64_t(S.x) + E.x - side) / 2);
        int top = int((std::int64_t(S.y) + E.y - side) / 2 + 2);
        // A line too short to leave room for the label has it pushed aside by one perpendicular.
        // With side 60 and p 7 long, the limit is 4 * 49 + 3600 = 3796, a line of about 62 pixels.
        // The two signs make the label go to the same side whichever end was set first.
        if (!(v2 >= 4 * p2 + double(side) * side)) {
            if (E.x < S.x) left += px, top += py;
            else left -= px, top -= py;
        }
        s.BitBlt(left, top, side, side, *square, 0, 0, gdi::SRCINVERT);
    }
    s.SelectFont(oldFont);

    // The pen colour counts when the surface's raster operation uses the pen; under R2_NOT it
    // makes no difference.
    const gdi::Pen oldPen = s.SelectPen(gdi::Pen::Solid(settings.BackgroundBlack ? gdi::RGB(255, 255, 255)
                                                                                 : gdi::RGB(0, 0, 0)));
    // The line must be longer than twice 7 pixels, or the two arrowheads would run into each
    // other.
    const bool longEnough = 4 * p2 < v2;
    auto Line = [&](gdi::Point a, gdi::Point b) {
        const gdi::Point p[2] = {a, b};
        s.Polyline(p);
    };
    auto Head = [&](gdi::Point a, gdi::Point b, gdi::Point c) {
        const gdi::Point p[4] = {a, b, c, a};
        s.Polyline(p);
    };
    // The bar crosses the line at its end, and the arrowhead has its tip there and its base 7
    // pixels inside the line.
    if (!startMoved) {
        Line({S.x + px, S.y + py}, {S.x - px, S.y - py});
        if (longEnough) Head(S, {S.x - px + fx, S.y - py + fy}, {S.x + px + fx, S.y + py + fy});
    }
    Line(S, E);
    if (!endMoved) {
        if (longEnough) Head(E, {E.x - fx - px, E.y - fy - py}, {E.x + px - fx, E.y + py - fy});
        Line({E.x + px, E.y + py}, {E.x - px, E.y - py});
    }
    s.SelectPen(oldPen);
    return true;
}
