/*
 * Draws the top and left rulers of a layout view, in one form for the screen and another for a
 * printed picture. Both forms turn each axis into a tick spacing, which one shared routine draws
 * as labels, major ticks and minor ticks. World values become pixels through the view's origin and
 * scale, moved on by the width of the ruler strip. The mouse marks are inverted lines, so their
 * recorded position must match what is on the surface.
 */
#include "Rulers.h"

#include "common/Rounding.h"
#include "store/ElementRecord.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const gdi::Pen kBlackPen = gdi::Pen::Solid(gdi::RGB(0, 0, 0));

// Converting a double outside int's range is undefined, so values far off the picture are clamped
// to 2^24 either way first.
int Pixel(double v) { return int(std::clamp(RoundHalfAway(v), -16777216.0, 16777216.0)); }

int Column(const LayoutView& v, std::int64_t x, int offset) {
    return Pixel(double(x - v.x0) * v.scaleX + offset);
}

// World y grows upwards and pixel rows downwards, so y0 lands on the last row. With drawHeight
// 900, scaleY 0.01 and offset 20, a value 1000 above y0 gives 899 - 10 + 20 = 909.
int Row(const LayoutView& v, std::int64_t y, int offset) {
    return Pixel(double(v.drawHeight - 1) - double(y - v.y0) * v.scaleY + offset);
}

void Line(gdi::Surface& s, int x0, int y0, int x1, int y1) {
    s.MoveTo(x0, y0);
    s.LineTo(x1, y1);
}

struct Axis {
    std::int64_t step, first, last, count, sub;
};

// The rough step is the span divided by the wanted number of labels; the call then rounds it and
// moves both ends onto its multiples.
Axis Spacing(std::int64_t span, std::int64_t origin, std::int64_t labels) {
    Axis a{span / std::max<std::int64_t>(labels, 1), origin, origin + span, 0, 0};
    RulerTickSpacing(a.step, a.first, a.last, a.count, a.sub);
    return a;
}

// Clips to a logical rectangle for one label and puts the clip that was there back.
class LabelClip {
public:
    LabelClip(gdi::Surface& s, int left, int top, int right, int bottom) : s_(s), saved_(s.State().clip) {
        s_.IntersectClipRect(left, top, right, bottom);
    }
    // Intersecting can only narrow a clip, so the old one comes back by a reset and a new
    // intersection. The saved rectangle is in device coordinates while the call takes logical
    // ones, hence the subtracted viewport origin.
    ~LabelClip() {
        s_.ResetClip();
        if (saved_) {
            const gdi::Point o = s_.State().viewportOrg;
            s_.IntersectClipRect(saved_->left - o.x, saved_->top - o.y, saved_->right - o.x, saved_->bottom - o.y);
        }
    }

private:
    gdi::Surface& s_;
    std::optional<gdi::Rect> saved_;
};

}  // namespace

void RulerTickSpacing(std::int64_t& step, std::int64_t& first, std::int64_t& last, std::int64_t& count,
                      std::int64_t& subdivisions) {
    if (step == 0) {
        step = 1;
        count = last - first + 1;
        subdivisions = 0;
        return;
    }
    // Strips digits until 10 or less is left: 2540 becomes 2 with p = 1000, so the step is 2000
    // with 2 minor intervals, while 1000 stops at 10 with p = 100.
    std::int64_t p = 1;
    while (step > 10) {
        step /= 10;
        p *= 10;
    }
    subdivisions = step;
    step = p * subdivisions;
    // Division truncates towards zero, which already moves a negative first and a positive last
    // inwards; the other signs need one step more. With step 2000, a first of 500 becomes 2000 and
    // -4500 becomes -4000.
    first = first <= 0 ? first / step * step : (first / step + 1) * step;
    last = last <= 0 ? (last / step - 1) * step : last / step * step;
    count = (last - first) / step;
}

void DrawRulerMarkLines(gdi::Surface& s, int x, int y) {
    const int rop = s.SetROP2(gdi::R2_NOT);
    Line(s, 0, y, LayoutView::kRulerSize - 1, y);
    Line(s, x, 0, x, LayoutView::kRulerSize - 1);
    s.SetROP2(rop);
}

// The old marks must be inverted at their recorded place before the new position is stored, or
// they would stay on the screen.
void MoveRulerMarks(gdi::Surface& s, RulerMarks& marks, int x, int y) {
    if (marks.shown) DrawRulerMarkLines(s, marks.x, marks.y);
    DrawRulerMarkLines(s, x, y);
    marks = {true, x, y};
}

void EraseRulerMarks(gdi::Surface& s, RulerMarks& marks) {
    // Without this test the inverting lines would draw marks instead of removing them.
    if (!marks.shown) return;
    DrawRulerMarkLines(s, marks.x, marks.y);
    marks.shown = false;
}

namespace {

// How one ruler draws: its strip, where the ticks start, and for a device the picture size
// that clips the labels and ends the minor ticks.
struct RulerStyle {
    // Ticks run from major or minor to size, so a larger start gives a shorter tick.
    int size, major, minor, fontHeight;
    bool device;
    int width, height;
};

// The labels, the major and minor ticks of one axis, and the minor ticks before the first label.
void DrawAxis(gdi::Surface& s, const LayoutView& v, const Axis& a, bool horizontal, const RulerStyle& st) {
    s.SelectFont({"MS Sans Serif", st.fontHeight, gdi::FW_NORMAL, false, horizontal ? 0 : 900});
    const auto at = [&](std::int64_t value) { return horizontal ? Column(v, value, st.size) : Row(v, value, st.size); };
    const auto tick = [&](int p, int from) {
        if (horizontal) Line(s, p, from, p, st.size);
        else Line(s, from, p, st.size, p);
    };
    // Minor ticks end past the picture's right edge and above the strip of the left ruler.
    const auto beyond = [&](int p) { return horizontal ? st.device && p > st.width : p < st.size; };
    // The division is exact because the step is a power of ten times sub. The guard also avoids
    // dividing by zero when each unit has a label.
    const std::int64_t minorStep = a.sub > 1 ? a.step / a.sub : 0;
    // Inclusive, so count intervals give count + 1 labels.
    for (std::int64_t i = 0; i <= a.count; ++i) {
        std::int64_t value = a.first + i * a.step;
        const int p = at(value);
        tick(p, st.major);
        {
            // The clip lives only in this block; its destructor restores the old one before the
            // minor ticks are drawn.
            std::optional<LabelClip> clip;
            if (st.device) horizontal ? clip.emplace(s, 0, 0, st.width, st.size) : clip.emplace(s, 0, 0, st.size, st.height);
            if (horizontal) s.TextOut(p, 1, FormatHundredthsTrimmed(value));
            else s.TextOut(1, p, FormatHundredthsTrimmed(value));
        }
        for (std::int64_t k = 1; k < a.sub; ++k) {
            value += minorStep;
            const int m = at(value);
            if (beyond(m)) break;
            tick(m, st.minor);
        }
    }
    // The loop above draws minor ticks only after a label, so the stretch before the first is
    // walked backwards. With origin 500, first label 2000 and minor step 1000, this adds the tick
    // at 1000.
    const std::int64_t origin = horizontal ? v.x0 : v.y0;
    if (a.sub > 1 && origin < a.first)
        for (std::int64_t value = a.first - minorStep; value > origin; value -= minorStep) tick(at(value), st.minor);
}

}  // namespace

void DrawRulers(gdi::Surface& s, const LayoutView& v, const gdi::Rect& r, const RulerMarks& marks, bool mouseActive) {
    const gdi::SurfaceState saved = s.State();
    const int R = LayoutView::kRulerSize;
    s.SelectBrush(gdi::Brush::Solid(gdi::RGB(192, 192, 192)));
    s.SelectPen(gdi::Pen::Null());
    // In GDI a null pen leaves the last row and column of a rectangle unfilled, hence the + 1; the
    // strip's inner edge is covered by the black line drawn next.
    s.Rectangle(0, r.top, R, r.bottom + 1);
    s.Rectangle(r.left, 0, r.right + 1, R);
    s.SelectPen(kBlackPen);
    Line(s, R - 1, r.top, R - 1, r.bottom);
    Line(s, r.left, R - 1, r.right, R - 1);

    // A window less than an inch wide or high truncates to 0 and still gets one label interval.
    const std::int64_t nx = std::max<std::int64_t>(std::int64_t(v.widthInches), 1);
    const std::int64_t ny = std::max<std::int64_t>(std::int64_t(v.heightInches), 1);
    s.SetBkMode(gdi::TRANSPARENT);
    s.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
    s.SetTextColor(gdi::RGB(0, 0, 0));
    const RulerStyle style{R, 13, 16, 13, false, 0, 0};
    DrawAxis(s, v, Spacing(v.w, v.x0, nx), true, style);
    DrawAxis(s, v, Spacing(v.h, v.y0, ny), false, style);
    s.SelectFont(saved.font);
    s.SelectPen(saved.pen);
    // The background has painted over the marks: invert them again.
    if (mouseActive && marks.shown) DrawRulerMarkLines(s, marks.x, marks.y);
    s.SelectBrush(saved.brush);
    s.SetBkMode(saved.bkMode);
    s.SetTextAlign(saved.textAlign);
    s.SetTextColor(saved.textColor);
    s.SetROP2(saved.rop2);
}

void PaintRulers(gdi::Surface& s, const LayoutView& v, int width, int height, int rulerSize) {
    const gdi::SurfaceState saved = s.State();
    const int R = rulerSize;
    s.SelectPen(kBlackPen);
    Line(s, R - 1, 0, R - 1, height);
    Line(s, 0, R - 1, width, R - 1);
    const std::int64_t nx = std::max<std::int64_t>(std::int64_t(0.5 * v.widthInches), 1);
    const std::int64_t ny = std::max<std::int64_t>(std::int64_t(0.5 * v.heightInches), 1);
    s.SetBkMode(gdi::TRANSPARENT);
    s.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
    // Tick starts and font scale with the strip: 60 units give 40, 50 and 40. Multiplying before
    // dividing matters, as 2 / 3 alone is 0 in integers.
    const RulerStyle style{R, R * 2 / 3, R * 5 / 6, R * 2 / 3, true, width, height};
    DrawAxis(s, v, Spacing(v.w, v.x0, nx), true, style);
    DrawAxis(s, v, Spacing(v.h, v.y0, ny), false, style);
    s.SelectFont(saved.font);
    s.SelectPen(saved.pen);
    s.SetBkMode(saved.bkMode);
    s.SetTextAlign(saved.textAlign);
}
