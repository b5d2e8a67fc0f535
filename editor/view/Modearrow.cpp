// Select mode: click and rubber-band selection, and the move, scale and rotate drags of the
// selection frame.
#include "Editmodes.h"

#include "core/Editobjects.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "Selectionmarks.h"
#include "core/Unitmainform.h"
#include "core/Unitselection.h"
#include "Viewservices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// A double holds every 32-bit integer exactly, so comparing against these limits loses nothing.
constexpr double kMin32 = double(std::numeric_limits<std::int32_t>::min());
constexpr double kMax32 = double(std::numeric_limits<std::int32_t>::max());

// Five pixels in layout units, plus one. At 0.01 pixels per unit that is 501, at 10 pixels per
// unit 2. Callers compare with a strict less-than, so the extra one keeps an exact hit working at
// high zoom, where the five pixels round to 0.
std::int64_t Tolerance(const TLayoutView& view) {
    return RoundHalfAwaySaturated(5 / view.layout().scaleX) + 1;
}

// IsValidRecord comes first because Header reads the record it is given.
bool IsSingleRectangle(const SymbolDescription& s) {
    return s.selection.selectedCount == 1 && s.IsValidRecord(s.selection.currentObject) &&
           HeaderKind(s.Header(s.selection.currentObject)) == DPRECT;
}

// Two decimals at most and no trailing zeros: 1.256 gives "1.26", 1.5 stays "1.5".
std::string Hundredths(double k) { return CFormat("%.15g", RoundHalfAway(k * 100) / 100); }

// The selection box transformed stays inside the coordinate range: an edit that would move
// any record out of it is refused as a whole rather than record by record.
bool CornersFit(const double (&xs)[4], const double (&ys)[4]) {
    // Written as a negated range test so that a NaN coordinate, which fails every comparison, is
    // refused too.
    for (int i = 0; i < 4; ++i)
        if (!(xs[i] >= kMin32 && xs[i] <= kMax32 && ys[i] >= kMin32 && ys[i] <= kMax32)) return false;
    return true;
}

// Counterclockwise from the lower left corner. Rotation needs all four, because any of them can
// become the outermost one.
void SelectionCorners(const SelectionState& sel, double (&xs)[4], double (&ys)[4]) {
    xs[0] = sel.selX0, ys[0] = sel.selY0, xs[1] = sel.selX1, ys[1] = sel.selY0;
    xs[2] = sel.selX1, ys[2] = sel.selY1, xs[3] = sel.selX0, ys[3] = sel.selY1;
}

// Adds in double, where the sum of two 32-bit values cannot wrap: an edge at 2000000000 moved by
// 1000000000 gives 3000000000 and is refused.
bool MoveFits(const SelectionState& sel, std::int64_t dx, std::int64_t dy) {
    double xs[4], ys[4];
    SelectionCorners(sel, xs, ys);
    for (int i = 0; i < 4; ++i) xs[i] += double(dx), ys[i] += double(dy);
    return CornersFit(xs, ys);
}

bool ScaleFits(const SelectionState& sel, double ox, double oy, double kx, double ky) {
    double xs[4], ys[4];
    SelectionCorners(sel, xs, ys);
    for (int i = 0; i < 4; ++i) xs[i] = ox + (xs[i] - ox) * kx, ys[i] = oy + (ys[i] - oy) * ky;
    return CornersFit(xs, ys);
}

// Takes degrees, as RotateSelection does, and turns counterclockwise with y pointing up: the
// corner (100, 0) turned by 90 about (0, 0) goes to (0, 100).
bool RotationFits(const SelectionState& sel, double ox, double oy, double degrees) {
    double xs[4], ys[4];
    SelectionCorners(sel, xs, ys);
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < 4; ++i) {
        const double x = xs[i] - ox, y = ys[i] - oy;
        xs[i] = ox + x * c - y * s, ys[i] = oy + x * s + y * c;
    }
    return CornersFit(xs, ys);
}

// Has no data of its own: press, offsets, grabbed sides and feedback flags live in the view, so
// one instance serves all views. The press records the frame and the sides taken, each move
// recomputes the offsets and redraws the dotted frame, and only the release edits the symbol.
class ArrowMode : public TEditModeHandler {
public:
    void MouseDown(TLayoutView& v) override;
    void MouseMove(TLayoutView& v) override;
    void MouseUp(TLayoutView& v) override;
    void DoubleClick(TLayoutView& v) override;
    int HitTestCursor(TLayoutView& v) override { return ArrowHitTest(v, v.MovePoint.x, v.MovePoint.y); }
    void TakeDownFeedback(TLayoutView& v) override;

private:
    static void DrawFeedback(TLayoutView& v);
    // DrawFeedback inverts pixels, so drawing the same frame again removes it. Call this before a
    // Drag field changes; afterwards the second drawing would land elsewhere and leave dots
    // behind.
    static void EraseFeedback(TLayoutView& v) {
        if (v.FeedbackShown) DrawFeedback(v), v.FeedbackShown = false;
    }
    static void Status(TLayoutView& v);
};

// Without Shift, a press on the frame starts a drag and a press elsewhere clears the selection.
// With Shift the selection stays and just its frame is taken down, so that the release can add to
// it or take from it.
void ArrowMode::MouseDown(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s || s->selection.selectedCount == 0) return;
    if (!(v.PressShift & ssShift)) {
        if (s->selection.frameShown && v.cursor != crArrow) {
            const SelectionState& sel = s->selection;
            v.DragFrame[0] = sel.selX0, v.DragFrame[1] = sel.selY0;
            v.DragFrame[2] = sel.selX1, v.DragFrame[3] = sel.selY1;
            if (v.cursor == crMove) {
                // All four sides together mean a move to MouseUp. A scale or rotation cannot look
                // like that, because opposite sides taken together are cleared below.
                v.DragTop = v.DragBottom = v.DragLeft = v.DragRight = true;
            } else {
                const std::int64_t c = Tolerance(v), px = v.PressPoint.x, py = v.PressPoint.y;
                v.DragTop = std::llabs(py - sel.selY1) < c;
                v.DragBottom = std::llabs(py - sel.selY0) < c;
                v.DragLeft = std::llabs(px - sel.selX0) < c;
                v.DragRight = std::llabs(px - sel.selX1) < c;
                // In a frame so thin that both opposite edges lie within the tolerance, neither
                // counts: with a tolerance of 6, a press in the middle of an 8 unit wide frame is
                // 4 from each. ArrowHitTest decides the same way.
                if (v.DragTop && v.DragBottom) v.DragTop = v.DragBottom = false;
                if (v.DragLeft && v.DragRight) v.DragLeft = v.DragRight = false;
            }
            v.DragDx = v.DragDy = 0;
            v.DragAngle = 0;
            v.DragConstrain = false;
            v.DragSymmetric = false;
            v.FeedbackShown = false;
            v.FrameTakenForDrag = false;
            return;
        }
        v.EraseSelectionFrame();
        // The handles are toggled while the objects are still selected; after DeselectAll there
        // would be nothing left to tell which marks to take off.
        v.ToggleSelectionHandles();
        s->DeselectAll();
        return;
    }
    v.EraseSelectionFrame();
}

void ArrowMode::Status(TLayoutView& v) {
    std::string text;
    if (v.cursor == crRotate) {
        text = "Rotate, origin: (" + MicronText(std::trunc(v.DragOriginX)) + ", " +
               MicronText(std::trunc(v.DragOriginY)) + ") angle: " +
               std::to_string(RoundHalfAwaySaturated(v.DragAngle * 180 / std::numbers::pi)) + " degrees";
    } else if (v.cursor == crMove) {
        std::int32_t dx = v.DragDx, dy = v.DragDy;
        // The smaller offset is dropped, and on a tie dy: (30, -80) becomes (0, -80), (50, 50)
        // becomes (50, 0). MouseUp and ArrowDragFrame choose the same way, so text, preview and
        // result agree.
        if (v.DragConstrain) (std::llabs(dx) < std::llabs(dy) ? dx : dy) = 0;
        text = "Move, dx: " + MicronText(dx) + " dy: " + MicronText(dy);
    } else {
        // Must run before the text is built, as it also sets the DragScaleX and DragScaleY printed
        // at the end.
        const Box64 f = ArrowDragFrame(v);
        text = "Scale, (" + MicronText(double(f.x0)) + ", " + MicronText(double(f.y0)) + "),(" +
               MicronText(double(f.x1)) + ", " + MicronText(double(f.y1)) + "), width: " +
               MicronText(double(f.x1 - f.x0)) + ", height: " + MicronText(double(f.y1 - f.y0)) +
               ", x-scale: " + Hundredths(v.DragScaleX) + ", y-scale: " + Hundredths(v.DragScaleY);
    }
    if (v.LeaveOriginal) text += ", Leave original";
    VexMainForm().SetStatusText(text);
}

// With the button up it only repeats the selection's status text. With the button down, a shown
// frame means a drag and a hidden one a rubber band.
void ArrowMode::MouseMove(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s) return;
    if (!v.ButtonDown) {
        VexMainForm().SetStatusText(s->selection.statusText);
        return;
    }
    if (!s->selection.frameShown) {
        VexMainForm().SetStatusText("Selecting...");
        v.MoveRubberBand(v.CurPixel.x, v.CurPixel.y);
        return;
    }
    // The dragged frame takes the place of the selection frame until the release.
    if (!v.FrameTakenForDrag) {
        if (gdi::Surface* screen = v.host()->Screen()) DrawSelectionFrame(*s, *screen, VexMainForm().EditMode);
        v.FrameTakenForDrag = true;
    }
    // Comes before the offsets change, since the old frame has to be drawn once more exactly as it
    // was.
    EraseFeedback(v);
    v.DragSymmetric = (v.MoveShift & ssShift) != 0;
    v.DragConstrain = (v.MoveShift & ssCtrl) != 0;
    // Subtracted in 64 bits and then saturated: from -2000000000 to 2000000000 is 4000000000,
    // which is held at 2147483647.
    v.DragDx = SaturateToInt32(std::int64_t(v.MovePoint.x) - v.PressPoint.x);
    v.DragDy = SaturateToInt32(std::int64_t(v.MovePoint.y) - v.PressPoint.y);
    if (v.cursor == crRotate) {
        v.DragAngle = ArrowRotationAngle(v);
    } else if (v.cursor == crMove) {
        if (!v.DragSymmetric) {
            // Here the offset itself is snapped, so a selection lying off the grid keeps its
            // distance from it.
            v.SnapToGrid(v.DragDx, v.DragDy);
        } else {
            std::int32_t sx, sy;
            // With Shift the frame's lower left corner is snapped instead. For a left edge at 30
            // and an offset of 140, the corner would be at 170; if SnapPoint makes that 200,
            // DragDx becomes 170. Scaling needs no snap here because ArrowDragFrame snaps the
            // edges it moves.
            v.SnapPoint(SaturateToInt32(std::int64_t(v.DragFrame[0]) + v.DragDx),
                        SaturateToInt32(std::int64_t(v.DragFrame[1]) + v.DragDy), sx, sy);
            v.DragDx = SaturateToInt32(std::int64_t(sx) - v.DragFrame[0]);
            v.DragDy = SaturateToInt32(std::int64_t(sy) - v.DragFrame[1]);
        }
    }
    DrawFeedback(v);
    v.FeedbackShown = true;
    Status(v);
}

// Toggles the dotted frame by inverting the screen, so calls come in pairs with the view's drag
// state unchanged between them.
void ArrowMode::DrawFeedback(TLayoutView& v) {
    gdi::Surface* s = v.host() ? v.host()->Screen() : nullptr;
    if (!s) return;
    const Layout& l = v.layout();
    gdi::Pen pen = s->State().pen;
    const int oldRop = s->SetROP2(gdi::R2_NOT);
    s->SetBkMode(gdi::TRANSPARENT);
    gdi::Pen dotted = pen;
    dotted.style = gdi::PS_DOT;
    s->SelectPen(dotted);
    if (v.DragAngle == 0) {
        const Box64 f = ArrowDragFrame(v);
        // Edges far outside the view are pulled in to a tenth of its size beyond the border: for a
        // view from 0 to 1000 they stay within -100 to 1100. They remain out of sight, but the
        // dotted line does not run on for huge distances.
        const std::int64_t w = std::int64_t(l.viewWidth) / 10, h = std::int64_t(l.viewHeight) / 10;
        const double x0 = double(std::max<std::int64_t>(f.x0, std::int64_t(l.viewX0) - w));
        const double y0 = double(std::max<std::int64_t>(f.y0, std::int64_t(l.viewY0) - h));
        const double x1 = double(std::min<std::int64_t>(f.x1, std::int64_t(l.viewX1) + w));
        const double y1 = double(std::min<std::int64_t>(f.y1, std::int64_t(l.viewY1) + h));
        const gdi::Point a = ViewPixel(l, x0, y0), b = ViewPixel(l, x1, y1);
        const gdi::Point p[5] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}, {a.x, a.y}};
        s->Polyline(p);
    } else {
        const double x0 = v.DragFrame[0], y0 = v.DragFrame[1], x1 = v.DragFrame[2], y1 = v.DragFrame[3];
        // A frame without any extent has nothing to show when turned, so nothing is drawn.
        if (x1 > x0 || y1 > y0) {
            const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            const double c = std::cos(v.DragAngle), sn = std::sin(v.DragAngle);
            const double xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
            gdi::Point p[5];
            for (int i = 0; i < 4; ++i) {
                // Turns each corner about the frame's centre. DragAngle is in radians here;
                // MouseUp converts it to degrees for the edit.
                const double rx = RoundHalfAway(cx + (xs[i] - cx) * c - (ys[i] - cy) * sn);
                const double ry = RoundHalfAway(cy + (xs[i] - cx) * sn + (ys[i] - cy) * c);
                p[i] = ViewPixel(l, rx, ry);
            }
            p[4] = p[0];
            s->Polyline(p);
        }
    }
    // The surface is shared with the other drawing code, so pen and raster mode go back to what
    // they were.
    s->SelectPen(pen);
    s->SetROP2(oldRop);
    v.host()->ScreenChanged();
}

// Puts the screen back to its undragged look while the button is still down. The drag itself goes
// on: with both flags cleared, the next MouseMove takes the selection frame off again and draws
// the feedback anew.
void ArrowMode::TakeDownFeedback(TLayoutView& v) {
    if (!v.ButtonDown) return;
    EraseFeedback(v);
    if (v.FrameTakenForDrag) {
        v.FrameTakenForDrag = false;
        SymbolDescription* s = v.layout().CurrentSymbol();
        gdi::Surface* screen = v.host() ? v.host()->Screen() : nullptr;
        if (s && screen && s->selection.frameShown) DrawSelectionFrame(*s, *screen, VexMainForm().EditMode);
    }
}

// Ends whatever the press began. A shown frame with a different release point applies the drag and
// returns; otherwise it was a click or a rubber band, and the selection changes instead.
void ArrowMode::MouseUp(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s) return;
    SelectionState& sel = s->selection;
    // The dragged frame goes and the selection frame comes back in its place.
    EraseFeedback(v);
    if (v.FrameTakenForDrag) {
        v.FrameTakenForDrag = false;
        if (gdi::Surface* screen = v.host()->Screen(); screen && sel.frameShown)
            DrawSelectionFrame(*s, *screen, VexMainForm().EditMode);
    }
    if (sel.frameShown && !(v.ReleasePoint == v.PressPoint)) {
        // Kept from before the edit, because both the area the selection leaves and the one it
        // arrives at need repainting.
        const std::int64_t oldFrame[4] = {v.DragFrame[0], v.DragFrame[1], v.DragFrame[2], v.DragFrame[3]};
        if (v.DragTop && v.DragBottom && v.DragLeft && v.DragRight) {
            // With LeaveOriginal set, even a zero offset goes through, since the edit then does
            // more than move.
            if (v.DragDx != 0 || v.DragDy != 0 || v.LeaveOriginal) {
                std::int32_t dx = v.DragDx, dy = v.DragDy;
                if (v.DragConstrain) (std::llabs(dx) < std::llabs(dy) ? dx : dy) = 0;
                if (MoveFits(sel, dx, dy)) {
                    // Pushed only after the range check, so a refused move leaves no empty undo
                    // step. Scaling and rotating keep the same order.
                    s->UndoList().PushStepMark();
                    MoveSelection(*s, dx, dy, v.LeaveOriginal);
                }
            }
        } else if (v.cursor != crRotate) {
            if (v.DragFrame[2] == v.DragFrame[0] || v.DragFrame[3] == v.DragFrame[1]) {
                // Nothing to scale: the frame is back as it was.
                v.host()->ScreenChanged();
                return;
            }
            if (v.DragDx != 0 || v.DragDy != 0 || v.LeaveOriginal) {
                ArrowDragFrame(v);   // sets the origin and the scales
                if (ScaleFits(sel, v.DragOriginX, v.DragOriginY, v.DragScaleX, v.DragScaleY)) {
                    s->UndoList().PushStepMark();
                    ScaleSelection(*s, v.DragOriginX, v.DragOriginY, v.DragScaleX, v.DragScaleY, v.LeaveOriginal);
                }
            }
        } else {
            if (v.DragAngle != 0 || v.LeaveOriginal) {
                // The edit turns by whole degrees, the same number the status line shows: 0.5
                // radians is 28.65 degrees and becomes 29. The range check gets the rounded value
                // too, so it tests what is really applied.
                const double degrees = double(RoundHalfAwaySaturated(v.DragAngle * 180 / std::numbers::pi));
                if (RotationFits(sel, v.DragOriginX, v.DragOriginY, degrees)) {
                    s->UndoList().PushStepMark();
                    RotateSelection(*s, v.DragOriginX, v.DragOriginY, degrees, v.LeaveOriginal);
                }
            }
        }
        v.InvalidateLayoutRect(oldFrame[0], oldFrame[1], oldFrame[2], oldFrame[3]);
        // sel is a reference, so this reads the selection box as it stands after the edit, unlike
        // oldFrame.
        v.InvalidateLayoutRect(sel.selX0, sel.selY0, sel.selX1, sel.selY1);
        if (v.host()) v.host()->UpdateViewNow();
        return;
    }
    const int filter = v.SelectionFilter();
    if (sel.frameShown) {
        if (sel.selectedCount == 0) return;
        v.host()->SetViewCursor(crHourGlass);
        // Frame and handles come off before the selection changes, as they are drawn from it; the
        // new ones are put on at the end.
        v.EraseSelectionFrame();
        v.ToggleSelectionHandles();
        SelectNextAt(*s, v.PressPoint.x, v.PressPoint.y, filter);
    } else {
        v.EraseRubberBand();
        // The rubber band may have been pulled in any direction, so the corners are sorted first.
        const std::int32_t x0 = std::min(v.PressPoint.x, v.ReleasePoint.x);
        const std::int32_t x1 = std::max(v.PressPoint.x, v.ReleasePoint.x);
        const std::int32_t y0 = std::min(v.PressPoint.y, v.ReleasePoint.y);
        const std::int32_t y1 = std::max(v.PressPoint.y, v.ReleasePoint.y);
        v.host()->SetViewCursor(crHourGlass);
        v.ToggleSelectionHandles();
        // A press and release on the same point is a click and toggles one object; anything larger
        // selects by area.
        if (x0 == x1 && y0 == y1) ToggleAt(*s, x0, y0, filter);
        else SelectInRect(*s, x0, y0, x1, y1, filter);
    }
    // The order matters: the selection data is brought up to date first, then handles and frame
    // are drawn from it, and the cursor comes last because the hit test reads the frame.
    UpdateSelection(*s);
    v.ToggleSelectionHandles();
    if (sel.selectedCount > 0) v.ShowSelectionFrame();
    v.cursor = ArrowHitTest(v, v.ReleasePoint.x, v.ReleasePoint.y);
    v.host()->SetViewCursor(v.cursor);
}

void ArrowMode::DoubleClick(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s) return;
    // A single selected symbol call is opened; any other selection, an empty one included, goes to
    // the edit action.
    const bool oneCall = s->selection.selectedCount == 1 && s->IsValidRecord(s->selection.currentObject) &&
                         HeaderKind(s->Header(s->selection.currentObject)) == DPSYMBOL;
    ViewShell().ExecuteAction(oneCall ? "ActionArrangeOpen" : "ActionEditEdit");
}

}  // namespace

gdi::Point ViewPixel(const Layout& l, double x, double y) {
    // A quarter of the int range leaves room for pixel arithmetic: two clamped coordinates differ
    // by at most half of the maximum, so neither a difference nor a small margin added to it
    // overflows.
    static constexpr std::int64_t lim = std::numeric_limits<int>::max() / 4;
    const auto C = [](double v) { return int(std::clamp<std::int64_t>(RoundHalfAwaySaturated(v), -lim, lim)); };
    // Layout y grows upwards and pixel y downwards, hence the distance from the top edge viewY1.
    // With viewX0 0, viewY1 1000 and both scales 0.5, the point (100, 900) is pixel (50, 50).
    return {C((x - l.viewX0) * l.scaleX), C((double(l.viewY1) - y) * l.scaleY)};
}

// Gives the cursor for a point, and that cursor later decides what a press there drags. Outside
// the frame, widened by the tolerance, it is the arrow; inside and away from the edges it is a
// move.
int ArrowHitTest(TLayoutView& v, std::int32_t x, std::int32_t y) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s || !s->selection.frameShown) return crArrow;
    const SelectionState& sel = s->selection;
    const std::int64_t c = Tolerance(v);
    const std::int64_t xmin = sel.selX0, xmax = sel.selX1, ymin = sel.selY0, ymax = sel.selY1;
    if (!(xmin - c < x && x < xmax + c && ymin - c < y && y < ymax + c)) return crArrow;
    bool L = std::llabs(x - xmin) < c, R = std::llabs(x - xmax) < c;
    bool B = std::llabs(y - ymin) < c, T = std::llabs(y - ymax) < c;
    if (L && R) L = R = false;
    if (B && T) B = T = false;
    if (!L && !R && !B && !T) return crMove;
    const bool ctrl = (v.MoveShift & ssCtrl) != 0;
    // Without Ctrl a lone edge counts as the nearer corner on it, so such selections scale in
    // proportion; only a single rectangle can be stretched by one edge. On the left edge of a
    // frame from y 0 to 100, a point at y 70 is 30 from the top and 70 from the bottom, so it
    // takes the top left corner. Ties go to the bottom and the left.
    if (!ctrl && !IsSingleRectangle(*s)) {
        if ((L || R) && !B && !T) {
            if (std::llabs(y - ymax) < std::llabs(y - ymin)) T = true;
            else B = true;
        } else if ((B || T) && !L && !R) {
            if (std::llabs(x - xmax) < std::llabs(x - xmin)) R = true;
            else L = true;
        }
    }
    if ((L || R) && !B && !T) return crSizeWe;
    if ((B || T) && !L && !R) return crSizeNs;
    // Only corners get this far, so Ctrl on a corner rotates while Ctrl on an edge has already
    // returned a stretch.
    if (ctrl) return crRotate;
    if ((L && B) || (R && T)) return crSizeSwNe;
    return crSizeNwSe;
}

// Works out the frame as dragged so far and, as a side effect, stores the scales and the fixed
// point of the scaling in the view. In f (before) and n (after) the indexes are 0 left, 1 bottom,
// 2 right, 3 top.
Box64 ArrowDragFrame(TLayoutView& v) {
    std::int64_t f[4] = {v.DragFrame[0], v.DragFrame[1], v.DragFrame[2], v.DragFrame[3]};
    // A frame without width or height counts as one unit wide or high, because w and h are
    // divisors below.
    if (f[2] == f[0]) f[2] = f[0] + 1;
    if (f[3] == f[1]) f[3] = f[1] + 1;
    std::int64_t n[4] = {f[0], f[1], f[2], f[3]};
    const auto frame = [&] { return Box64{n[0], n[1], n[2], n[3]}; };
    const std::int64_t dx = v.DragDx, dy = v.DragDy;
    const double w = double(f[2] - f[0]), h = double(f[3] - f[1]);
    v.DragScaleX = v.DragScaleY = 1;
    // The fixed point per axis is the side that stayed put, or the centre when both moved. With x
    // from 0 to 100 and the right edge pulled to 150, the origin is 0 and the scale 1.5.
    const auto origin = [&] {
        v.DragOriginX = n[0] == f[0] ? double(f[0]) : n[2] == f[2] ? double(f[2]) : (double(f[0]) + double(f[2])) / 2;
        v.DragOriginY = n[1] == f[1] ? double(f[1]) : n[3] == f[3] ? double(f[3]) : (double(f[1]) + double(f[3])) / 2;
    };
    if (dx == 0 && dy == 0) {
        origin();
        return frame();
    }
    const auto snapX = [&](std::int64_t x) {
        std::int32_t sx;
        v.SnapX(SaturateToInt32(x), sx);
        return std::int64_t(sx);
    };
    const auto snapY = [&](std::int64_t y) {
        std::int32_t sy;
        v.SnapY(SaturateToInt32(y), sy);
        return std::int64_t(sy);
    };
    const int cur = v.cursor;
    if (cur == crMove) {
        if (!v.DragConstrain || std::llabs(dx) >= std::llabs(dy)) n[0] += dx, n[2] += dx;
        if (!v.DragConstrain || std::llabs(dx) < std::llabs(dy)) n[1] += dy, n[3] += dy;
        return frame();
    }
    if (cur == crSizeWe || cur == crSizeNs || ((cur == crSizeSwNe || cur == crSizeNwSe) && v.DragConstrain)) {
        bool moveL = false, moveR = false, moveB = false, moveT = false;
        if (cur == crSizeWe) moveL = v.DragLeft, moveR = v.DragRight;
        else if (cur == crSizeNs) moveB = v.DragBottom, moveT = v.DragTop;
        else if (cur == crSizeNwSe) {
            // One flag is enough to name the corner: a press close to just one edge sets only that
            // flag, though the cursor already shows a corner.
            if (v.DragLeft || v.DragTop) moveL = moveT = true;
            else moveR = moveB = true;
        } else {
            if (v.DragLeft || v.DragBottom) moveL = moveB = true;
            else moveR = moveT = true;
        }
        if (moveL) n[0] = snapX(f[0] + dx);
        if (moveR) n[2] = snapX(f[2] + dx);
        if (moveB) n[1] = snapY(f[1] + dy);
        if (moveT) n[3] = snapY(f[3] + dy);
        // Shift moves the opposite edge by the same amount the other way: from 0 to 100 with the
        // right edge pulled to 150 gives -50 to 150, a scale of 2 about 50.
        if (v.DragSymmetric && (cur == crSizeWe || cur == crSizeNs)) {
            if (moveL) n[2] = f[2] - (n[0] - f[0]);
            if (moveR) n[0] = f[0] - (n[2] - f[2]);
            if (moveB) n[3] = f[3] - (n[1] - f[1]);
            if (moveT) n[1] = f[1] - (n[3] - f[3]);
        }
        v.DragScaleX = double(n[2] - n[0]) / w;
        v.DragScaleY = double(n[3] - n[1]) / h;
        origin();
        return frame();
    }
    // Proportional scaling by a corner.
    const double I = h / w;
    const bool sw = cur == crSizeSwNe;
    if (v.DragLeft || v.DragRight) {
        const bool left = v.DragLeft;
        // The cursor's diagonal tells which end of the grabbed side is meant: on the rising one
        // left goes with bottom and right with top, on the falling one left with top and right
        // with bottom.
        const int gy = sw ? (left ? 1 : 3) : (left ? 3 : 1);
        const int gx = left ? 0 : 2;
        const double Gx = double(f[gx]), Gy = double(f[gy]);
        const double Cx = (double(f[0]) + double(f[2])) / 2, Cy = (double(f[1]) + double(f[3])) / 2;
        const double len = std::hypot(Gx - Cx, Gy - Cy);
        // The drag projected on the line from the centre to the grabbed corner; sideways movement
        // is ignored.
        const double p = len > 0 ? (double(dx) * (Gx - Cx) + double(dy) * (Gy - Cy)) / len : 0;
        if (dx != 0 && dy != 0 && p != 0) {
            // Splits that length into steps along the diagonal. A 400 by 300 frame has I = 0.75,
            // so a length of 50 gives ux 40 and uy 30. The squares drop the sign, which the
            // comparison of dx and dy below puts back.
            double ux = std::sqrt(p * p / (1 + I * I)), uy = std::sqrt(p * p * I * I / (1 + I * I));
            if (sw) {
                if (dx < -dy) ux = -ux, uy = -uy;
            } else {
                if (dx > dy) uy = -uy;
                else ux = -ux;
            }
            const double tx = RoundHalfAway(Gx + ux), ty = RoundHalfAway(Gy + uy);
            std::int32_t Sx, Sy;
            v.SnapPoint(SaturateToInt32(std::int64_t(tx)), SaturateToInt32(std::int64_t(ty)), Sx, Sy);
            const double sign = sw ? 1 : -1;
            std::int64_t nx, ny;
            // Only the axis closer to its snapped value takes it, and the other follows from the
            // ratio; snapping both would distort the shape. With the corner (400, 300), target
            // (440, 330) and snap (450, 350), x is closer: nx is 450 and ny is 300 + 38 = 338.
            if (std::fabs(tx - Sx) < std::fabs(ty - Sy)) {
                nx = Sx;
                ny = std::int64_t(Gy) + sign * RoundHalfAwaySaturated(I * (double(Sx) - Gx));
            } else {
                ny = Sy;
                nx = std::int64_t(Gx) + sign * RoundHalfAwaySaturated((double(Sy) - Gy) / I);
            }
            n[gx] = nx, n[gy] = ny;
            if (v.DragSymmetric) {
                n[2 - gx] = f[2 - gx] - (nx - f[gx]);
                n[gy == 1 ? 3 : 1] = f[gy == 1 ? 3 : 1] - (ny - f[gy]);
            }
        }
        // One scale for both axes, taken from the width, so that rounding in the height cannot
        // make them differ.
        v.DragScaleX = v.DragScaleY = double(n[2] - n[0]) / w;
    } else if (v.DragBottom || v.DragTop) {
        const int ey = v.DragBottom ? 1 : 3;
        // The corner of that edge on the cursor's diagonal.
        const int cx = sw ? (v.DragBottom ? 0 : 2) : (v.DragBottom ? 2 : 0);
        // Here the edge moves to the grid and the width follows: with 400 by 300, pulling the top
        // up by 30 moves the side on the cursor's diagonal out by 40.
        n[ey] = snapY(f[ey] + dy);
        const std::int64_t delta = n[ey] - f[ey];
        const std::int64_t mx = (sw ? 1 : -1) * RoundHalfAwaySaturated(double(delta) / I);
        n[cx] = f[cx] + mx;
        if (v.DragSymmetric) {
            n[ey == 1 ? 3 : 1] = f[ey == 1 ? 3 : 1] - delta;
            n[2 - cx] = f[2 - cx] - mx;
        }
        v.DragScaleX = v.DragScaleY = double(n[3] - n[1]) / h;
    }
    // Has to come last, since it compares the finished frame with the starting one.
    origin();
    return frame();
}

// The angle at the frame's centre between the grabbed corner and the same corner after the drag,
// in radians and positive counterclockwise. The corner (100, 100) from the centre dragged to
// (-100, 100) gives 135 - 45 = 90 degrees. It also sets the origin that Status and MouseUp use.
double ArrowRotationAngle(TLayoutView& v) {
    const double x0 = v.DragFrame[0], y0 = v.DragFrame[1], x1 = v.DragFrame[2], y1 = v.DragFrame[3];
    v.DragOriginX = (x0 + x1) / 2;
    v.DragOriginY = (y0 + y1) / 2;
    const double gx = v.DragLeft ? x0 : x1, gy = v.DragTop ? y1 : y0;
    const double ax = gx - v.DragOriginX, ay = gy - v.DragOriginY;
    const double bx = ax + v.DragDx, by = ay + v.DragDy;
    // A corner on the centre, before or after the drag, has no direction, so there is no rotation.
    if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return 0;
    double a = std::atan2(by, bx) - std::atan2(ay, ax);
    // Takes the short way round: from 170 to -170 degrees the difference is -340, which becomes
    // 20.
    if (a > std::numbers::pi) a -= 2 * std::numbers::pi;
    if (a < -std::numbers::pi) a += 2 * std::numbers::pi;
    return a;
}

TEditModeHandler* ArrowModeHandler() {
    static ArrowMode mode;
    return &mode;
}

// Every number other than 1 and 2 is left to InsertModeHandler.
TEditModeHandler* BuiltInModeHandler(int mode) {
    if (mode == 1) return ArrowModeHandler();
    if (mode == 2) return NodeModeHandler();
    return InsertModeHandler(mode);
}
