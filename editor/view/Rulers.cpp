/*
 * Turns a range of layout coordinates into ruler ticks, labels and markers, and keeps the sorted
 * list of guide lines. Paint and DrawRuler both take their tick spacing from ComputeRulerSteps and
 * their text from FormatRulerLabel; the first fills a whole ruler face, the second draws only the
 * scale. The line at the current position is drawn by inverting pixels, so SetCurrentPos erases it
 * by drawing it again over what Paint left. Changes to the range or the guide lines are reported
 * through onChange; a new position is not.
 */
#include "Rulers.h"

#include "common/NumberText.h"
#include "common/Rounding.h"

#include <algorithm>
#include <cstdlib>

std::string FormatRulerLabel(std::int64_t v) {
    const bool negative = v < 0;
    // Negating as unsigned gives the right magnitude even for the smallest 64-bit value, whose
    // positive counterpart does not fit in int64_t.
    const std::uint64_t mag = negative ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    std::string digits = CFormat("%llu", static_cast<unsigned long long>(mag));
    // Four digits leave at least one before the decimal point: 50 becomes 0050, is split into 0
    // and 050, and ends as 0.05.
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - 3);
    std::string decimals = digits.substr(digits.size() - 3);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    std::string out = negative ? "-" : "";
    out += whole;
    if (!decimals.empty()) out += "." + decimals;
    if (out == "-0") out = "0";
    return out;
}

// The step is the range per 72 pixels, cut down to its leading digit times a power of ten. For 0
// to 250000 on 720 pixels, s starts at 25000 and ends as 2 with a power of 10000: labels stand
// 20000 apart, from 0 to 240000 in 12 intervals, with one minor tick between two labels.
RulerSteps ComputeRulerSteps(std::int64_t minVal, std::int64_t maxVal, int length) {
    RulerSteps r;
    const std::int64_t N = std::max<std::int64_t>(1, length / 72);
    std::int64_t s = (maxVal - minVal) / N;
    if (s == 0) {
        r.labelStep = 1;
        r.leadingDigit = 1;
        r.first = minVal;
        r.intervals = maxVal - minVal + 1;
        return r;
    }
    std::int64_t power = 1;
    // An s of exactly 10 is left alone, so for a rising range the leading digit lies between 1 and
    // 10.
    while (s > 10) {
        s /= 10;
        power *= 10;
    }
    r.leadingDigit = s;
    r.labelStep = s * power;
    const std::int64_t S = r.labelStep;
    // Division truncates towards zero, which already rounds a negative minimum up; only a positive
    // one needs the extra step. With S = 100, -250 gives -200 and 250 gives 300.
    r.first = (minVal / S + (minVal > 0 ? 1 : 0)) * S;
    const std::int64_t last = (maxVal / S - (maxVal <= 0 ? 1 : 0)) * S;
    r.intervals = std::max<std::int64_t>(0, (last - r.first) / S);
    return r;
}

// When both ends change, onChange also runs between the two setters, with one new end and one old
// one.
void TRuler::SetMinVal(std::int64_t v) {
    if (v == minVal_) return;
    minVal_ = v;
    Changed();
}

void TRuler::SetMaxVal(std::int64_t v) {
    if (v == maxVal_) return;
    maxVal_ = v;
    Changed();
}

// The vertical ruler measures from the maximum, so larger values lie higher: on 0 to 1000 over 200
// pixels, 250 is at 50 horizontally and at 150 vertically.
std::int64_t TRuler::PixelOf(std::int64_t v, int length) const {
    const double span = double(maxVal_ - minVal_);
    if (span == 0) return 0;
    const double t = horizontal_ ? double(v - minVal_) : double(maxVal_ - v);
    return RoundHalfAwaySaturated(t * length / span);
}

void TRuler::PositionLine(gdi::Surface& s, std::int64_t v, int width, int height) {
    if (!(minVal_ < v && v < maxVal_)) return;
    const int p = int(PixelOf(v, horizontal_ ? width : height));
    if (horizontal_) {
        s.MoveTo(p, 0);
        s.LineTo(p, height);
    } else {
        s.MoveTo(0, p);
        s.LineTo(width, p);
    }
}

// Inverting the old line a second time restores what was under it, so the surface must still show
// that line, drawn with the same range and size. Without a surface only the value is stored, for
// the next Paint to show.
void TRuler::SetCurrentPos(std::int64_t v, gdi::Surface* s, int width, int height) {
    if (v == currentPos_) return;
    const std::int64_t old = currentPos_;
    currentPos_ = v;
    if (!s) return;
    const gdi::Pen oldPen = s->SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    const int oldRop = s->SetROP2(gdi::R2_NOT);
    PositionLine(*s, old, width, height);
    PositionLine(*s, v, width, height);
    s->SetROP2(oldRop);
    s->SelectPen(oldPen);
}

void TRuler::Paint(gdi::Surface& s, int width, int height, bool markers) {
    s.SetROP2(gdi::R2_COPYPEN);
    s.FillRect({0, 0, width, height}, gdi::Brush::Solid(gdi::RGB(240, 240, 240)));
    if (minVal_ == maxVal_) return;
    const int length = horizontal_ ? width : height;
    const RulerSteps st = ComputeRulerSteps(minVal_, maxVal_, length);
    s.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    s.SetBkMode(gdi::TRANSPARENT);
    s.SetTextColor(gdi::RGB(0, 0, 0));
    gdi::Font font{fontFace, fontHeight, gdi::FW_NORMAL, false, horizontal_ ? 0 : 900};
    s.SelectFont(font);
    const int h = s.GetTextExtent("0").cy;
    const std::int64_t minor = st.labelStep / std::max<std::int64_t>(1, st.leadingDigit);
    auto Tick = [&](std::int64_t v, int reach) {
        const int p = int(PixelOf(v, length));
        if (horizontal_) {
            s.MoveTo(p, height);
            s.LineTo(p, reach);
        } else {
            s.MoveTo(width, p);
            s.LineTo(reach, p);
        }
    };
    const int majorReach = h;
    // Minor ticks stop halfway between the label's text height and the far edge: with a height of
    // 30 and h = 12, major ticks run from 30 to 12 and minor ones from 30 to 21.
    const int minorReach = ((horizontal_ ? height : width) - h) / 2 + h;
    if (horizontal_) s.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
    else s.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
    for (std::int64_t i = 0; i <= st.intervals; ++i) {
        const std::int64_t v = st.first + i * st.labelStep;
        const int p = int(PixelOf(v, length));
        if (horizontal_) s.TextOut(p, 1, FormatRulerLabel(v));
        else s.TextOut(1, p, FormatRulerLabel(v));
        Tick(v, majorReach);
        if (st.leadingDigit > 1)
            for (std::int64_t k = 1; k < st.leadingDigit; ++k) Tick(v + k * minor, minorReach);
    }
    // The main loop adds minor ticks only after a label, so those between the minimum and the
    // first label are drawn here, going backwards.
    if (st.leadingDigit > 1 && minor > 0)
        for (std::int64_t v = st.first - minor, k = 1; v > minVal_ && k < st.leadingDigit; v -= minor, ++k)
            Tick(v, minorReach);
    if (markers) {
        // The guide-line marker: a small down-pointing (or right-pointing) triangle.
        s.SelectBrush(gdi::Brush::Solid(gdi::RGB(0, 0, 255)));
        s.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 255)));
        for (std::int32_t line : lines_) {
            // A guide line exactly at either end keeps its marker, whereas PositionLine draws
            // nothing there.
            if (line < minVal_ || line > maxVal_) continue;
            const int p = int(PixelOf(line, length));
            if (horizontal_) {
                const gdi::Point t[3] = {{p - 4, height - 9}, {p + 4, height - 9}, {p, height - 1}};
                s.Polygon(t);
            } else {
                const gdi::Point t[3] = {{width - 9, p - 4}, {width - 9, p + 4}, {width - 1, p}};
                s.Polygon(t);
            }
        }
    }
    // The position line comes last, over the finished face, so that inverting it again brings back
    // exactly these pixels.
    const gdi::Pen oldPen = s.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    const int oldRop = s.SetROP2(gdi::R2_NOT);
    PositionLine(s, currentPos_, width, height);
    s.SetROP2(oldRop);
    s.SelectPen(oldPen);
}

// Steps come from screenLength but positions from length, so the labels match those of a ruler of
// screenLength pixels whatever the output resolution. Ticks and labels extend from baseLine
// towards smaller coordinates.
void TRuler::DrawRuler(gdi::Surface& s, int length, int baseLine, int tickLength, int labelHeight,
                       int screenLength) {
    if (minVal_ == maxVal_) return;
    const RulerSteps st = ComputeRulerSteps(minVal_, maxVal_, screenLength);
    const double span = double(maxVal_ - minVal_);
    auto Pos = [&](std::int64_t v) {
        const double t = horizontal_ ? double(v - minVal_) : double(maxVal_ - v);
        return int(RoundHalfAwaySaturated(t * length / span));
    };
    auto Line = [&](int along0, int across0, int along1, int across1) {
        if (horizontal_) {
            s.MoveTo(along0, across0);
            s.LineTo(along1, across1);
        } else {
            s.MoveTo(across0, along0);
            s.LineTo(across1, along1);
        }
    };
    const gdi::Font oldFont = s.SelectFont({fontFace, labelHeight, gdi::FW_NORMAL, false,
                                            horizontal_ ? 3600 : 900});
    const std::int64_t last = st.first + st.intervals * st.labelStep;
    Line(Pos(st.first), baseLine, Pos(last), baseLine);
    const std::int64_t minor = st.labelStep / std::max<std::int64_t>(1, st.leadingDigit);
    for (std::int64_t i = 0; i <= st.intervals; ++i) {
        const std::int64_t v = st.first + i * st.labelStep;
        Line(Pos(v), baseLine, Pos(v), baseLine - tickLength / 2);
        if (horizontal_) s.TextOut(Pos(v), baseLine - tickLength, FormatRulerLabel(v));
        else s.TextOut(baseLine - tickLength, Pos(v), FormatRulerLabel(v));
        // No minor ticks follow the last label, because the base line ends there.
        if (i < st.intervals && st.leadingDigit > 1)
            for (std::int64_t k = 1; k < st.leadingDigit; ++k)
                Line(Pos(v + k * minor), baseLine, Pos(v + k * minor), baseLine - tickLength / 4);
    }
    s.SelectFont(oldFont);
}

// Inserting at the lower bound keeps the list sorted, which the searches here and in
// RemoveGuideLineAt rely on.
void TRuler::AddGuideLineAt(std::int32_t v, bool unique) {
    auto it = std::lower_bound(lines_.begin(), lines_.end(), v);
    if (unique && it != lines_.end() && *it == v) return;
    lines_.insert(it, v);
    Changed();
}

// Of several equal lines only one goes; a value not in the list changes nothing and calls nothing.
void TRuler::RemoveGuideLineAt(std::int32_t v) {
    auto it = std::lower_bound(lines_.begin(), lines_.end(), v);
    if (it == lines_.end() || *it != v) return;
    lines_.erase(it);
    Changed();
}

// Duplicates are allowed here, so a line moved onto another and then away leaves the other in
// place. The target is added even if no line was at the old value.
void TRuler::MoveGuideLine(std::int32_t from, std::int32_t to) {
    RemoveGuideLineAt(from);
    AddGuideLineAt(to, false);
    Changed();
}

// std::unique drops only adjacent equals, which is enough because the list is sorted.
void TRuler::RemoveDuplicateGuideLines() {
    lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
    Changed();
}

// The input may be unsorted and hold duplicates. onChange runs after each line added, while the
// list is still partial, and once more at the end, even for an empty input.
void TRuler::SetGuideLines(const std::vector<std::int32_t>& lines) {
    lines_.clear();
    for (std::int32_t v : lines) AddGuideLineAt(v, true);
    Changed();
}
