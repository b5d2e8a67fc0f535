#pragma once
// The logic of the two rulers of a layout window: the range MinVal..MaxVal of layout
// coordinates on the ruler's length, labelled ticks in micrometres, guide-line markers and
// the inverted line at the mouse position, and the sorted guide-line list the view snaps
// to. The horizontal ruler runs left to right, the vertical one upward with its labels
// turned by 90 degrees. All step arithmetic is in 64 bits.
#include "surface/Surface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "1", "1.2", "0.05", "-2.5" for 1000, 1200, 50, -2500 nm.
std::string FormatRulerLabel(std::int64_t v);

struct RulerSteps {
    std::int64_t labelStep = 1;     // S
    std::int64_t leadingDigit = 1;  // d: d - 1 minor ticks between two labels
    std::int64_t first = 0;         // F
    std::int64_t intervals = 0;
};
RulerSteps ComputeRulerSteps(std::int64_t minVal, std::int64_t maxVal, int length);

class TRuler {
public:
    explicit TRuler(bool horizontal) : horizontal_(horizontal) {}

    bool Horizontal() const { return horizontal_; }
    std::int64_t MinVal() const { return minVal_; }
    std::int64_t MaxVal() const { return maxVal_; }
    std::int64_t CurrentPos() const { return currentPos_; }
    void SetMinVal(std::int64_t v);
    void SetMaxVal(std::int64_t v);
    // Erases the old position line and draws the new one on the surface (when there is one)
    // with an inverting pen; nothing when the value does not change.
    void SetCurrentPos(std::int64_t v, gdi::Surface* surface, int width, int height);

    // Pixel of a value along the ruler (from the left, or from the top for the vertical one).
    std::int64_t PixelOf(std::int64_t v, int length) const;

    // Whole ruler face on a surface of the panel's size.
    void Paint(gdi::Surface& s, int width, int height, bool markers);
    // The ticks and labels for printing, on 0..length of another surface.
    void DrawRuler(gdi::Surface& s, int length, int baseLine, int tickLength, int labelHeight,
                   int screenLength);

    // ---- guide lines, sorted ascending ----
    void AddGuideLineAt(std::int32_t v, bool unique);
    void RemoveGuideLineAt(std::int32_t v);
    void MoveGuideLine(std::int32_t from, std::int32_t to);
    void RemoveDuplicateGuideLines();
    const std::vector<std::int32_t>& GuideLines() const { return lines_; }
    void SetGuideLines(const std::vector<std::int32_t>& lines);

    std::string fontFace = "Arial";
    int fontHeight = -12;
    // Called when the ruler needs repainting.
    std::function<void()> onChange;

private:
    void Changed() {
        if (onChange) onChange();
    }
    void PositionLine(gdi::Surface& s, std::int64_t v, int width, int height);

    bool horizontal_;
    std::int64_t minVal_ = -2000000000;
    std::int64_t maxVal_ = 2000000000;
    std::int64_t currentPos_ = 0;
    std::vector<std::int32_t> lines_;
};
