// The measure mode of LayoutInput: a reference point, a line to the mouse or fixed, its
// label and its status texts.
#include "LayoutInput.h"

#include "InvertingDrawing.h"

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/ElementRecord.h"
#include "surface/Surface.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Works in double because two 32-bit coordinates can lie almost 2^32 apart, and the square of that
// no longer fits 64 bits. Differences of 300 and 400 give 500.
std::int64_t Distance(std::int64_t dx, std::int64_t dy) {
    return RoundHalfAwaySaturated(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
}

// Moves (x1, y1) along the line through (x2, y2) onto the view's rectangle, edge by edge:
// left, right, bottom, top. True when it moved.
bool ClipToView(const LayoutView& v, double& x1, double& y1, double x2, double y2) {
    const double left = double(v.x0), right = double(v.x0 + v.w), bottom = double(v.y0), top = double(v.y0 + v.h);
    bool clipped = false;
    const auto vertical = [&](double edge) {
        // Similar triangles give the new y: in a view from 0 to 100, the point (-50, 0) on a line
        // to (50, 100) moves to x = 0 and y = -100 * 50 / 100 + 100 = 50. An upright line would
        // divide by zero here, so it keeps its other coordinate.
        if (x2 != x1) y1 = RoundHalfAway((y1 - y2) * (x2 - edge) / (x2 - x1)) + y2;
        x1 = edge;
        clipped = true;
    };
    const auto horizontal = [&](double edge) {
        if (y2 != y1) x1 = RoundHalfAway((x1 - x2) * (y2 - edge) / (y2 - y1)) + x2;
        y1 = edge;
        clipped = true;
    };
    // Each test sees the point as the one before left it, so a point outside a corner may move
    // twice.
    if (x1 < left) vertical(left);
    if (x1 > right) vertical(right);
    if (y1 < bottom) horizontal(bottom);
    if (y1 > top) horizontal(top);
    return clipped;
}

gdi::Point Add(gdi::Point a, int dx, int dy) { return {a.x + dx, a.y + dy}; }

}  // namespace

std::string LayoutInput::MeasureText(std::int32_t refX, std::int32_t refY, std::int32_t endX, std::int32_t endY) {
    // Widened before subtracting, since the difference of two 32-bit coordinates can overflow 32
    // bits.
    const std::int64_t dx = std::int64_t(endX) - refX, dy = std::int64_t(endY) - refY;
    return CFormat("(%s,%s)->(%s,%s) distance: %s dx: %s dy: %s", FormatHundredthsTrimmed(refX),
                   FormatHundredthsTrimmed(refY), FormatHundredthsTrimmed(endX), FormatHundredthsTrimmed(endY),
                   FormatHundredthsTrimmed(Distance(dx, dy)), FormatHundredthsTrimmed(dx),
                   FormatHundredthsTrimmed(dy));
}

std::string LayoutInput::ReferenceText(std::int32_t refX, std::int32_t refY) {
    return CFormat("Reference point: %s,%s", FormatHundredthsTrimmed(refX), FormatHundredthsTrimmed(refY));
}

// The angle is in tenths of a degree. A line going left has both differences negated, which keeps
// the result between -900 and 900 so that the text is never upside down: dx = -10, dy = 10 gives
// -450.
int LayoutInput::MeasureLabelEscapement(int dx, int dy) {
    if (dy == 0) return 0;
    const double a = dx >= 0 ? std::atan2(double(dy), double(dx)) : std::atan2(-double(dy), -double(dx));
    return int(RoundHalfAway(a * 1800 / std::numbers::pi));
}

// Chooses the nearest kind of line by the ratio of the distances: level when dx is more than twice
// dy, upright when dy is more than twice dx, otherwise diagonal with the same distance f on both
// axes. From (0, 0) with step 25, the point (100, 80) has f = 90, rounded to 100, and becomes
// (100, 100).
void LayoutInput::ConstrainOrthogonal(std::int32_t refX, std::int32_t refY, std::int32_t step, std::int32_t& x,
                                      std::int32_t& y) {
    const std::int64_t dx = std::llabs(std::int64_t(x) - refX), dy = std::llabs(std::int64_t(y) - refY);
    if (2 * dy < dx) {
        y = refY;
    } else if (dy > 2 * dx) {
        x = refX;
    } else {
        std::int64_t f = (dx + dy) / 2;
        // The test also keeps a step of zero out of the division.
        if (step > 1) f = (f + step / 2) / step * step;
        x = SaturateToInt32(x > refX ? refX + f : refX - f);
        y = SaturateToInt32(y > refY ? refY + f : refY - f);
    }
}

void LayoutInput::OpenMeasureContext() { measure_.context = true; }

// Handles three states: a fixed line, a line following the mouse, and no reference point yet. Each
// leaves in lastX and lastY the point that SetReferenceAtLast takes on the next click.
void LayoutInput::MeasureMouseMove() {
    MeasureState& m = measure_;
    if (m.refSet && m.fixed) {
        if (m.hidden) ShowLine();
        host_.ShowStatusText(MeasureText(m.refX, m.refY, m.endX, m.endY));
        // Five pixels around either point.
        const double t = std::trunc(5 / host_.View().scaleX) + 1;
        const auto near = [&](std::int32_t x, std::int32_t y) {
            return std::fabs(double(rawX_) - x) < t && std::fabs(double(rawY_) - y) < t;
        };
        // 1 is the end and 2 the reference point; the end wins when both are near. MeasureButtonUp
        // reads this value to decide what a click picks up.
        const int hover = near(m.endX, m.endY) ? 1 : near(m.refX, m.refY) ? 2 : 0;
        if (hover != m.hover) host_.SetCursor(hover != 0 ? kArrowCursor : kMeasureCursor);
        m.hover = hover;
        m.lastX = snapX_;
        m.lastY = snapY_;
    } else if (m.refSet) {
        m.hover = 0;
        // The old line must go before endX and endY change, because it is erased by drawing it
        // again at the same points.
        TakeLineOff();
        std::int32_t x = snapX_, y = snapY_;
        if (host_.SnapOrto()) ConstrainOrthogonal(m.refX, m.refY, host_.SnapStep(), x, y);
        m.endX = x;
        m.endY = y;
        ShowLine();
        host_.ShowStatusText(MeasureText(m.refX, m.refY, x, y));
        m.lastX = x;
        m.lastY = y;
    } else {
        m.hover = 0;
        host_.ShowStatusText(kSelectReferenceText);
        m.lastX = snapX_;
        m.lastY = snapY_;
    }
    m.hidden = false;
}

// Starts a line of no length at the last point. A line still on the screen must be taken off
// first: ShowLine draws nothing while lineOnScreen_ is set, and the old end points are lost here.
void LayoutInput::SetReferenceAtLast() {
    MeasureState& m = measure_;
    m.refX = m.endX = m.lastX;
    m.refY = m.endY = m.lastY;
    m.fixed = m.hidden = false;
    m.refSet = true;
    ShowLine();
}

// Clicks step through the measurement: the first sets the reference, the second fixes the line. On
// a fixed line, a click near neither point starts a new measurement, and one near a point lets
// that point follow the mouse again.
void LayoutInput::MeasureButtonUp() {
    MeasureState& m = measure_;
    // A change of state redraws a shown line, so that its clipped ends match what is taken off later.
    const auto restate = [&](auto change) {
        const bool shown = lineOnScreen_;
        TakeLineOff();
        change();
        if (shown) ShowLine();
    };
    if (!m.refSet) {
        SetReferenceAtLast();
    } else if (!m.fixed) {
        restate([&] { m.fixed = true; });
        // Returns early so that the measured distance stays in the status bar instead of the
        // reference text.
        return;
    } else if (m.hover == 0) {
        TakeLineOff();
        SetReferenceAtLast();
    } else {
        restate([&] {
            // The line always hangs on the reference point, so picking that one up makes the other
            // end the new reference.
            if (m.hover == 2) {
                std::swap(m.refX, m.endX);
                std::swap(m.refY, m.endY);
            }
            m.fixed = false;
            m.hover = 0;
        });
        host_.SetCursor(kMeasureCursor);
    }
    host_.ShowStatusText(ReferenceText(m.refX, m.refY));
}

void LayoutInput::CancelMeasure() {
    MeasureState& m = measure_;
    // Comes before the flags are cleared, since DrawMeasureLine clips by the value of fixed and
    // must repeat the strokes it drew.
    TakeLineOff();
    if (m.hover != 0) host_.SetCursor(kMeasureCursor);
    m.refSet = m.fixed = m.hidden = false;
    m.hover = 0;
}

// Only the picture changes; the measurement stays, and the next mouse move shows the line again.
void LayoutInput::HideMeasureLine() {
    TakeLineOff();
    measure_.hidden = true;
}

void LayoutInput::ShowLine() {
    if (!lineOnScreen_) DrawMeasureLine(measure_.endX, measure_.endY, false);
}

void LayoutInput::TakeLineOff() {
    if (lineOnScreen_) DrawMeasureLine(measure_.endX, measure_.endY, false);
}

// Draws by inverting, so the same call shows the line and takes it off. lineOnScreen_ flips only
// when there was a picture to draw on, which keeps it in step with the screen; the status text
// doesn't depend on the picture.
void LayoutInput::DrawMeasureLine(std::int32_t x, std::int32_t y, bool withStatus) {
    const MeasureState& m = measure_;
    const LayoutView& view = host_.View();
    gdi::Surface* s = host_.Picture();
    if (s) {
        double x1 = m.refX, y1 = m.refY, x2 = x, y2 = y;
        const bool startClipped = ClipToView(view, x1, y1, x2, y2);
        const bool endClipped = m.fixed && ClipToView(view, x2, y2, x1, y1);
        const gdi::Point a = view.ToScreen(std::int64_t(x1), std::int64_t(y1));
        const gdi::Point b = view.ToScreen(std::int64_t(x2), std::int64_t(y2));
        const std::string label =
            FormatHundredthsTrimmed(Distance(std::int64_t(x) - m.refX, std::int64_t(y) - m.refY));
        // The line goes into the window's own picture, which the coordinate window does not
        // cover: that window stays up while the line is drawn.
        {
            InvertingDrawing drawing(*s, view, gdi::Pen::Solid(gdi::RGB(0, 0, 0)), host_.PolygonFillMode());
            const double px = double(b.x) - a.x, py = double(b.y) - a.y;
            const double length = std::sqrt(px * px + py * py);
            // (nx, ny) is ten pixels long and square to the line, (dx, dy) the same length along
            // it. From (0, 0) to (30, 40) the factor is 0.2, giving (8, -6) and (6, 8). A line of
            // no length gets zeros instead of a division by zero.
            const double factor = length > 0 ? 10 / length : 0;
            const int nx = int(RoundHalfAway(py * factor)), ny = int(RoundHalfAway(-px * factor));
            const int dx = -ny, dy = nx;
            // Arrowheads need a line longer than about 20 pixels, room for one of ten at each end.
            const bool longLine = px * px + py * py > 4.0 * (double(nx) * nx + double(ny) * ny);
            DrawMeasureLabel(*s, a, b, label, nx, ny);
            // A clipped end lies on the view's edge and not at the measured point, so it gets no
            // tick or arrowhead.
            if (!startClipped) {
                s->MoveTo(a.x + nx, a.y + ny);
                s->LineTo(a.x - nx, a.y - ny);
                if (longLine) {
                    const gdi::Point head[] = {a, Add(a, dx - nx, dy - ny), Add(a, dx + nx, dy + ny), a};
                    s->Polyline(head);
                }
            }
            s->MoveTo(a.x, a.y);
            s->LineTo(b.x, b.y);
            if (!endClipped) {
                if (longLine) {
                    const gdi::Point head[] = {b, Add(b, -dx - nx, -dy - ny), Add(b, -dx + nx, -dy + ny), b};
                    s->Polyline(head);
                }
                s->MoveTo(b.x + nx, b.y + ny);
                s->LineTo(b.x - nx, b.y - ny);
            }
        }
        lineOnScreen_ = !lineOnScreen_;
        host_.ShowPicture();
    }
    if (withStatus) host_.ShowStatusText(MeasureText(m.refX, m.refY, x, y));
}

void LayoutInput::DrawMeasureLabel(gdi::Surface& s, gdi::Point a, gdi::Point b, const std::string& text, int nx,
                                   int ny) {
    gdi::Font font;
    font.face = "MS Sans Serif";
    font.height = 16;
    font.weight = 400;
    // The y difference is reversed because screen y grows downward while the angle counts upward.
    font.escapement = MeasureLabelEscapement(b.x - a.x, a.y - b.y);
    const gdi::Font oldFont = s.SelectFont(font);
    const gdi::Size extent = s.GetTextExtent(text);
    const int side = std::max(extent.cx + extent.cy, 1);
    if (std::unique_ptr<gdi::Surface> label = s.CreateCompatible(side, side)) {
        label->SelectFont(font);
        label->SetTextColor(gdi::RGB(255, 255, 255));
        label->SetBkMode(gdi::TRANSPARENT);
        label->SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
        label->TextOut(side / 2, side / 2, text);
        int left = (a.x + b.x - side) / 2, top = (a.y + b.y - side) / 2 + 2;
        const double px = double(b.x) - a.x, py = double(b.y) - a.y;
        // A line shorter than its label: the label moves off the line.
        if (px * px + py * py < 4.0 * (double(nx) * nx + double(ny) * ny) + double(side) * side) {
            // The sign undoes the line's direction: a level line puts the label ten pixels lower
            // whether it was drawn to the left or to the right.
            const int sign = b.x >= a.x ? -1 : 1;
            left += sign * nx;
            top += sign * ny;
        }
        // Exclusive or with white text inverts the pixels below it, so drawing the label a second
        // time removes it along with the line.
        s.BitBlt(left, top, side, side, *label, 0, 0, gdi::SRCINVERT);
    }
    s.SelectFont(oldFont);
}
