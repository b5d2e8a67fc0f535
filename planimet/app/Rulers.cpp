#include "Rulers.h"

#include "common/Rounding.h"
#include "store/ElementRecord.h"

#include <algorithm>
#include <cmath>

namespace {

const gdi::Pen kBlackPen = gdi::Pen::Solid(gdi::RGB(0, 0, 0));

int Pixel(double v) { return int(std::clamp(RoundHalfAway(v), -16777216.0, 16777216.0)); }

int Column(const LayoutView& v, std::int64_t x, int offset) {
    return Pixel(double(x - v.x0) * v.scaleX + offset);
}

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
    std::int64_t p = 1;
    while (step > 10) {
        step /= 10;
        p *= 10;
    }
    subdivisions = step;
    step = p * subdivisions;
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

void MoveRulerMarks(gdi::Surface& s, RulerMarks& marks, int x, int y) {
    if (marks.shown) DrawRulerMarkLines(s, marks.x, marks.y);
    DrawRulerMarkLines(s, x, y);
    marks = {true, x, y};
}

void EraseRulerMarks(gdi::Surface& s, RulerMarks& marks) {
    if (!marks.shown) return;
    DrawRulerMarkLines(s, marks.x, marks.y);
    marks.shown = false;
}

void DrawRulers(gdi::Surface& s, const LayoutView& v, const gdi::Rect& r, const RulerMarks& marks, bool mouseActive) {
    const gdi::SurfaceState saved = s.State();
    const int R = LayoutView::kRulerSize;
    s.SelectBrush(gdi::Brush::Solid(gdi::RGB(192, 192, 192)));
    s.SelectPen(gdi::Pen::Null());
    s.Rectangle(0, r.top, R, r.bottom + 1);
    s.Rectangle(r.left, 0, r.right + 1, R);
    s.SelectPen(kBlackPen);
    Line(s, R - 1, r.top, R - 1, r.bottom);
    Line(s, r.left, R - 1, r.right, R - 1);

    const std::int64_t nx = std::max<std::int64_t>(std::int64_t(v.widthInches), 1);
    const std::int64_t ny = std::max<std::int64_t>(std::int64_t(v.heightInches), 1);
    const Axis ax = Spacing(v.w, v.x0, nx), ay = Spacing(v.h, v.y0, ny);
    s.SetBkMode(gdi::TRANSPARENT);
    s.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
    s.SetTextColor(gdi::RGB(0, 0, 0));
    s.SelectFont({"MS Sans Serif", 13, gdi::FW_NORMAL, false, 0});
    for (std::int64_t i = 0; i <= ax.count; ++i) {
        std::int64_t value = ax.first + i * ax.step;
        const int px = Column(v, value, R);
        Line(s, px, 13, px, 20);
        s.TextOut(px, 1, FormatHundredthsTrimmed(value));
        if (ax.sub > 1)
            for (std::int64_t k = 1; k < ax.sub; ++k) {
                value += ax.step / ax.sub;
                const int mx = Column(v, value, R);
                Line(s, mx, 16, mx, 20);
            }
    }
    if (ax.sub > 1 && v.x0 < ax.first)
        for (std::int64_t value = ax.first - ax.step / ax.sub; value > v.x0; value -= ax.step / ax.sub) {
            const int mx = Column(v, value, R);
            Line(s, mx, 16, mx, 20);
        }

    s.SelectFont({"MS Sans Serif", 13, gdi::FW_NORMAL, false, 900});
    for (std::int64_t i = 0; i <= ay.count; ++i) {
        std::int64_t value = ay.first + i * ay.step;
        const int py = Row(v, value, R);
        Line(s, 13, py, 20, py);
        s.TextOut(1, py, FormatHundredthsTrimmed(value));
        if (ay.sub > 1)
            for (std::int64_t k = 1; k < ay.sub; ++k) {
                value += ay.step / ay.sub;
                const int my = Row(v, value, R);
                if (my < R) break;
                Line(s, 16, my, 20, my);
            }
    }
    if (ay.sub > 1 && v.y0 < ay.first)
        for (std::int64_t value = ay.first - ay.step / ay.sub; value > v.y0; value -= ay.step / ay.sub) {
            const int my = Row(v, value, R);
            Line(s, 16, my, 20, my);
        }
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
    const int R = rulerSize, major = rulerSize * 2 / 3, minor = rulerSize * 5 / 6;
    s.SelectPen(kBlackPen);
    Line(s, R - 1, 0, R - 1, height);
    Line(s, 0, R - 1, width, R - 1);
    const std::int64_t nx = std::max<std::int64_t>(std::int64_t(0.5 * v.widthInches), 1);
    const std::int64_t ny = std::max<std::int64_t>(std::int64_t(0.5 * v.heightInches), 1);
    const Axis ax = Spacing(v.w, v.x0, nx), ay = Spacing(v.h, v.y0, ny);
    s.SelectFont({"MS Sans Serif", major, gdi::FW_NORMAL, false, 0});
    s.SetBkMode(gdi::TRANSPARENT);
    s.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
    for (std::int64_t i = 0; i <= ax.count; ++i) {
        std::int64_t value = ax.first + i * ax.step;
        const int px = Column(v, value, R);
        Line(s, px, major, px, R);
        {
            LabelClip clip(s, 0, 0, width, R);
            s.TextOut(px, 1, FormatHundredthsTrimmed(value));
        }
        if (ax.sub > 1)
            for (std::int64_t k = 1; k < ax.sub; ++k) {
                value += ax.step / ax.sub;
                const int mx = Column(v, value, R);
                if (mx > width) break;
                Line(s, mx, minor, mx, R);
            }
    }
    if (ax.sub > 1 && v.x0 < ax.first)
        for (std::int64_t value = ax.first - ax.step / ax.sub; value > v.x0; value -= ax.step / ax.sub) {
            const int mx = Column(v, value, R);
            Line(s, mx, minor, mx, R);
        }
    s.SelectFont({"MS Sans Serif", major, gdi::FW_NORMAL, false, 900});
    for (std::int64_t i = 0; i <= ay.count; ++i) {
        std::int64_t value = ay.first + i * ay.step;
        const int py = Row(v, value, R);
        Line(s, major, py, R, py);
        {
            LabelClip clip(s, 0, 0, R, height);
            s.TextOut(1, py, FormatHundredthsTrimmed(value));
        }
        if (ay.sub > 1)
            for (std::int64_t k = 1; k < ay.sub; ++k) {
                value += ay.step / ay.sub;
                const int my = Row(v, value, R);
                if (my < R) break;
                Line(s, minor, my, R, my);
            }
    }
    if (ay.sub > 1 && v.y0 < ay.first)
        for (std::int64_t value = ay.first - ay.step / ay.sub; value > v.y0; value -= ay.step / ay.sub) {
            const int my = Row(v, value, R);
            Line(s, minor, my, R, my);
        }
    s.SelectFont(saved.font);
    s.SelectPen(saved.pen);
    s.SetBkMode(saved.bkMode);
    s.SetTextAlign(saved.textAlign);
}
