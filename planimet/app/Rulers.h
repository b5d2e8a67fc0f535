#pragma once
// The rulers of a layout window and of a printed page: micrometre labels at about one per
// inch, the tick spacing, and the two cross-hair marks that follow the mouse on the screen.
#include "LayoutView.h"
#include "store/ElementRecord.h"
#include "surface/Surface.h"

#include <cstdint>
#include <string>

// The rough step becomes its leading digit (or a leading 10) times its power of ten, with
// that digit as the number of minor intervals; first and last move onto multiples of the
// step. A step of 0 labels every unit from first to one past last.
void RulerTickSpacing(std::int64_t& step, std::int64_t& first, std::int64_t& last, std::int64_t& count,
                      std::int64_t& subdivisions);

// The mouse marks in the rulers, drawn inverting so that drawing them twice removes them.
struct RulerMarks {
    bool shown = false;
    int x = 0, y = 0;   // window pixels
};
void DrawRulerMarkLines(gdi::Surface& s, int x, int y);
void MoveRulerMarks(gdi::Surface& s, RulerMarks& marks, int x, int y);
void EraseRulerMarks(gdi::Surface& s, RulerMarks& marks);

// The screen's rulers in window pixels: the background within the update rectangle, the
// ticks and labels along the whole length, and the marks again when they are shown.
void DrawRulers(gdi::Surface& s, const LayoutView& view, const gdi::Rect& update, const RulerMarks& marks,
                bool mouseActive);

// The rulers of a picture of width x height device units with strips of rulerSize units;
// labels at about one per two inches, clipped to their strip; the strips are not filled.
void PaintRulers(gdi::Surface& s, const LayoutView& view, int width, int height, int rulerSize);
