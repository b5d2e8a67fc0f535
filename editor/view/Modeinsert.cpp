// The insert modes (rectangles, polygons, wires, circles, arc wires, text) and the measure
// mode. An insertion in progress is a temporary record drawn with the inverting pen; when it
// is complete it becomes a record of the current symbol on the layer bar's layer.
#include "Editmodes.h"

#include "ui/EditDialogs.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "Selectionmarks.h"
#include "core/Unitglyph.h"
#include "core/Unitmainform.h"
#include "core/Unitselection.h"
#include "Viewservices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

std::string Um(double nm) { return MicronText(nm); }

// The circle's and arc wire's orthogonal rule on the distances from the centre.
void SnapOrthoDistances(double& dx, double& dy) {
    // Both arguments must be non-negative, so callers take absolute values first. A slope under
    // 1:2 snaps to the nearer axis, anything else to the diagonal. With (100, 30), 60 < 100 gives
    // (100, 0); (100, 60) gives (100, 100); (30, 100) gives (0, 100).
    if (!VexMainForm().Settings.SnapOrtho) return;
    if (2 * dy < dx) dy = 0;
    else if (dy <= 2 * dx) dx = dy = std::max(dx, dy);
    else dx = 0;
}

// One handler object serves one mode number: 4 rectangle, 5 polygon, 6 wire, 7 circle, 8 arc wire,
// 9 text, 10 measure. The state of an insertion lives in the view (TempRecord, InsertPending,
// TempVertex, TempClicks) or, for a measurement, in the symbol's selection, so the handler itself
// holds nothing but its mode.
class InsertMode : public TEditModeHandler {
public:
    explicit InsertMode(int mode) : mode_(mode) {}
    void MouseDown(TLayoutView& v) override;
    void MouseMove(TLayoutView& v) override;
    void MouseUp(TLayoutView& v) override;
    void DoubleClick(TLayoutView& v) override {
        if (mode_ == 5 || mode_ == 6) Finish(v);
    }
    void RightClick(TLayoutView& v) override;
    int HitTestCursor(TLayoutView& v) override {
        return mode_ == 10 ? MeasureHitTest(v, v.MovePoint.x, v.MovePoint.y) : crDefault;
    }
    void CancelPendingInput(TLayoutView& v) override;

private:
    // Index of the first vertex word in TempRecord. The header and four bounds words come first; a
    // wire has its width word at index 5, which pushes its vertices to 6.
    int VertexWord() const { return mode_ == 5 ? 5 : 6; }
    int Kind() const { return mode_ == 5 ? DPPOLY : DPWIRE; }
    void Start(TLayoutView& v, std::vector<std::int32_t> record);
    void Finish(TLayoutView& v);
    void Drop(TLayoutView& v);
    // Commits the temporary record through `make`, which returns the new record or NoRecord.
    template <class Make>
    void Commit(TLayoutView& v, bool passes, Make make);
    void MeasureDown(TLayoutView& v);
    void MeasureMove(TLayoutView& v);
    void MeasureUp(TLayoutView& v);
    void HideMeasurement(TLayoutView& v);

    int mode_;
};

gdi::Surface* ScreenOf(TLayoutView& v) { return v.host() ? v.host()->Screen() : nullptr; }

// Draws (or, a second time, erases) the temporary record with the inverting dotted pen.
void DrawTemp(TLayoutView& v) {
    // Inverting is its own undo, so a change to TempRecord must sit between two calls: the first
    // erases the old shape, the second draws the new one. Changing the record without the first
    // call leaves a stale outline on the screen.
    gdi::Surface* s = ScreenOf(v);
    if (!s || v.TempRecord.empty()) return;
    const gdi::Pen pen = s->SelectPen(gdi::Pen::Styled(gdi::PS_DOT, gdi::RGB(0, 0, 0)));
    const gdi::Brush brush = s->SelectBrush(gdi::Brush::Null());
    const int rop = s->SetROP2(gdi::R2_NOT);
    const int bk = s->SetBkMode(gdi::TRANSPARENT);
    LayoutPainter::DrawAlone(v.layout(), *s, v.TempRecord.data(), TransformMatrix::Identity());
    s->SetBkMode(bk);
    s->SetROP2(rop);
    s->SelectBrush(brush);
    s->SelectPen(pen);
    v.host()->ScreenChanged();
}

bool DrawMeasure(TLayoutView& v, SymbolDescription& symbol) {
    gdi::Surface* s = ScreenOf(v);
    if (!s) return false;
    // As with DrawTemp, a second call with unchanged end points removes the figure, so callers
    // draw once before and once after they move a point.
    const int rop = s->SetROP2(gdi::R2_NOT);
    const bool drawn = DrawMeasurement(symbol, *s, VexMainForm().Settings);
    s->SetROP2(rop);
    v.host()->ScreenChanged();
    return drawn;
}

// Begins an insertion from a complete record whose points all coincide at the press. The caller
// must have checked that there is a current symbol.
void InsertMode::Start(TLayoutView& v, std::vector<std::int32_t> record) {
    v.TempRecord = std::move(record);
    v.InsertPending = true;
    SymbolDescription* s = v.layout().CurrentSymbol();
    // The frame and handles are taken off the screen while the selection still exists; after
    // DeselectAll there would be nothing left to tell where they were drawn.
    v.EraseSelectionFrame();
    v.ToggleSelectionHandles();
    s->DeselectAll();
    DrawTemp(v);
}

void InsertMode::Drop(TLayoutView& v) {
    // Erases the outline, which needs the record intact, so this comes before the clear.
    DrawTemp(v);
    v.TempRecord.clear();
    v.TempRecord.shrink_to_fit();
    v.InsertPending = false;
}

template <class Make>
void InsertMode::Commit(TLayoutView& v, bool passes, Make make) {
    // The outline goes first, whether or not a record results. TempRecord is cleared only at the
    // end because the `make` callbacks read their coordinates from it.
    DrawTemp(v);
    SymbolDescription* s = v.layout().CurrentSymbol();
    const int layer = ViewShell().SelectedLayer();
    // When the shape is degenerate or no layer is selected, the input is simply discarded and the
    // undo list is not touched.
    if (s && passes && layer >= 0) {
        // The mark precedes the insertion so that the new record belongs to its own undo step.
        s->UndoList().PushStepMark();
        const RecordIndex r = make(*s, layer);
        if (r != NoRecord) {
            Select(*s, r);
            SelectSingle(*s, r);
            const LayerDescription* slot = v.layout().Layer(HeaderLayer(s->Header(r)));
            // The new record is painted straight onto the screen instead of repainting the view,
            // and only if its layer is visible.
            if (gdi::Surface* screen = ScreenOf(v); screen && slot && slot->visible) {
                const gdi::Brush brush = screen->SelectBrush(LayerGdiBrush(*slot));
                const gdi::Pen pen = screen->SelectPen(LayerGdiPen(*slot));
                // MERGEPEN ORs the colour into the screen and MASKPEN ANDs it. On black an OR
                // yields the pen colour, on white an AND does, and overlapping shapes stay visible
                // through each other.
                const int rop = screen->SetROP2(VexMainForm().Settings.BackgroundBlack ? gdi::R2_MERGEPEN
                                                                                      : gdi::R2_MASKPEN);
                const std::vector<std::int32_t> words(s->Record(r).begin(), s->Record(r).end());
                LayoutPainter::DrawAlone(v.layout(), *screen, words.data(), TransformMatrix::Identity());
                screen->SelectBrush(brush);
                screen->SelectPen(pen);
                screen->SetROP2(rop);
                screen->SetROP2(gdi::R2_NOT);
            }
            v.ToggleSelectionHandles();
            v.ShowSelectionFrame();
        }
    }
    v.TempRecord.clear();
    v.TempRecord.shrink_to_fit();
    v.InsertPending = false;
}

void InsertMode::MouseDown(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s) return;
    const Point32 P = v.PressSnapped;
    auto& t = v.TempRecord;
    switch (mode_) {
    case 4:
        if (!v.InsertPending) {
            // Word layout is header, first corner, second corner. Both corners start at the press,
            // and words 3 and 4 then follow the mouse.
            Start(v, {MakeHeader(DPRECT, 0, 5), P.x, P.y, P.x, P.y});
        } else {
            // Second press of a click-click rectangle: the corner jumps to the press point, and
            // the release that follows commits it.
            DrawTemp(v);
            t[3] = P.x, t[4] = P.y;
            DrawTemp(v);
        }
        break;
    case 5:
    case 6:
        if (!v.InsertPending) {
            // TempVertex counts the fixed vertices. The record holds one more, the last, which
            // follows the mouse; MouseUp fixes it, so a press during a pending polygon or wire
            // does nothing.
            v.TempVertex = 0;
            if (mode_ == 5) {
                Start(v, {MakeHeader(DPPOLY, 0, 7), P.x, P.y, P.x, P.y, P.x, P.y});
            } else {
                const EditorSettings& st = VexMainForm().Settings;
                Start(v, {MakeHeader(DPWIRE, 0, 8), P.x, P.y, P.x, P.y, MakeWidthWord(st.WireWidth, st.WireStyle),
                          P.x, P.y});
            }
        }
        break;
    case 7:
        if (!v.InsertPending) {
            v.TempClicks = 0;
            // Word 3 is the radius, zero until the mouse moves.
            Start(v, {MakeHeader(DPCIRCLE, 0, 4), P.x, P.y, 0});
        } else {
            // Counts presses after the first, which lets MouseUp tell the closing click from the
            // one that set the centre.
            ++v.TempClicks;
        }
        break;
    case 8:
        if (!v.InsertPending) {
            v.TempClicks = 0;
            // Words 1-2 are the start, 3-4 the centre, 5-6 the end and 7 the width word. For this
            // shape TempClicks is a stage, advanced in MouseUp: 0 after the first press, 1 when
            // the centre was clicked without dragging, 2 once the start is fixed.
            Start(v, {MakeHeader(DPARCWIRE, 0, 8), P.x, P.y, P.x, P.y, P.x, P.y,
                      MakeWidthWord(VexMainForm().Settings.WireWidth, 0)});
        }
        break;
    case 9:
        // The press only clears the selection; the text is asked for and inserted on release.
        v.EraseSelectionFrame();
        v.ToggleSelectionHandles();
        s->DeselectAll();
        break;
    case 10: MeasureDown(v); break;
    default: break;
    }
}

void InsertMode::MouseMove(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s) return;
    MainWindowServices& main = VexMainForm();
    const Point32 M = v.MoveSnapped;
    auto& t = v.TempRecord;
    // Must come before the pending test: a measurement never fills TempRecord, so it would be
    // taken for an idle mode below.
    if (mode_ == 10) return MeasureMove(v);
    if (!v.InsertPending || t.empty()) {
        static const char* const idle[] = {"", "", "", "", "Insert rectangle...", "Insert polygon...",
                                           "Insert wire...", "Insert circle...", "Insert arc-wire..."};
        if (mode_ >= 4 && mode_ <= 8) main.SetStatusText(idle[mode_]);
        return;
    }
    const std::string ortho = main.Settings.SnapOrtho ? " (snap orthogonal)" : "";
    switch (mode_) {
    case 4:
        DrawTemp(v);
        t[3] = M.x, t[4] = M.y;
        DrawTemp(v);
        main.SetStatusText("(" + Um(t[1]) + "," + Um(t[2]) + ")->(" + Um(t[3]) + "," + Um(t[4]) +
                           "), width: " + Um(std::fabs(double(t[3]) - t[1])) +
                           ", height: " + Um(std::fabs(double(t[4]) - t[2])));
        break;
    case 5:
    case 6: {
        const int w0 = VertexWord();
        // The moving vertex is the last pair. For a wire with two fixed vertices it is at 6 + 2 *
        // 2 = 10, and the previous vertex at 8.
        const std::size_t mv = std::size_t(w0 + 2 * v.TempVertex);
        // Orthogonal snapping is relative to the last fixed vertex; before there is one, the press
        // point stands in.
        Point32 ref = v.TempVertex == 0 ? v.PressSnapped
                                        : Point32{t[mv - 2], t[mv - 1]};
        std::int32_t x = M.x, y = M.y;
        v.SnapOrthogonal(ref.x, ref.y, x, y);
        DrawTemp(v);
        t[mv] = x, t[mv + 1] = y;
        DrawTemp(v);
        // The bounds words cover fixed vertices only, so the moving one is merged in here for the
        // display and not stored.
        const double xmin = std::min<double>(t[1], x), ymin = std::min<double>(t[2], y);
        const double xmax = std::max<double>(t[3], x), ymax = std::max<double>(t[4], y);
        std::string text = "(" + Um(xmin) + "," + Um(ymin) + "),(" + Um(xmax) + "," + Um(ymax) + ")";
        const double dx = double(x) - ref.x, dy = double(y) - ref.y;
        if (dx != 0 || dy != 0) {
            // The angle is rounded to tenths of a degree: dx 1000 and dy 500 give 265.65, rounded
            // to 266 and shown as 26.6. It is left out when both differences are zero, where there
            // is no direction.
            const double a = double(RoundHalfAwaySaturated(std::atan2(dy, dx) * 1800 / std::numbers::pi)) * 0.1;
            text += " dx: " + Um(dx) + " dy: " + Um(dy) + " angle: " + CFormat("%.15g", a);
        }
        main.SetStatusText(text);
        break;
    }
    case 7: {
        double dx = std::fabs(double(M.x) - t[1]), dy = std::fabs(double(M.y) - t[2]);
        SnapOrthoDistances(dx, dy);
        DrawTemp(v);
        // Under the orthogonal rule the diagonal lengthens the radius: distances (100, 60) become
        // (100, 100), giving 141.
        t[3] = RoundHalfAwaySaturated32(std::hypot(dx, dy));
        DrawTemp(v);
        main.SetStatusText("Center: " + Um(t[1]) + "," + Um(t[2]) + ", radius: " + Um(t[3]) +
                           ", diameter: " + Um(2.0 * t[3]) + ortho);
        break;
    }
    case 8: {
        const double cx = t[3], cy = t[4];
        double dx = std::fabs(double(M.x) - cx), dy = std::fabs(double(M.y) - cy);
        SnapOrthoDistances(dx, dy);
        // The snap worked on absolute distances, so the quadrant of the mouse is put back here.
        if (M.x < cx) dx = -dx;
        if (M.y < cy) dy = -dy;
        DrawTemp(v);
        if (v.TempClicks < 2) {
            // Until the start is fixed, the end is kept equal to it.
            t[1] = t[5] = RoundHalfAwaySaturated32(cx + dx);
            t[2] = t[6] = RoundHalfAwaySaturated32(cy + dy);
        } else {
            // The end is projected onto the circle through the start, so the mouse sets only its
            // direction. With a radius of 1000 and an offset of (300, 400), c is 500 and the end
            // lies at (600, 800) from the centre.
            const double r0 = std::hypot(double(t[1]) - cx, double(t[2]) - cy), c = std::hypot(dx, dy);
            if (c != 0) {
                t[5] = RoundHalfAwaySaturated32(cx + dx * std::fabs(r0 / c));
                t[6] = RoundHalfAwaySaturated32(cy + dy * std::fabs(r0 / c));
            } else {
                // The mouse on the centre gives no direction and would divide by zero, so the end
                // falls back to the start.
                t[5] = t[1], t[6] = t[2];
            }
        }
        DrawTemp(v);
        std::string text = "Center: (" + Um(cx) + "," + Um(cy) + "), start: (" + Um(t[1]) + "," + Um(t[2]) + ")";
        if (v.TempClicks >= 2) text += ", end: (" + Um(t[5]) + "," + Um(t[6]) + ")";
        main.SetStatusText(text + ortho);
        break;
    }
    default: break;
    }
}

void InsertMode::MouseUp(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s) return;
    auto& t = v.TempRecord;
    if (mode_ == 10) return MeasureUp(v);
    if (mode_ == 9) {
        const int layer = ViewShell().SelectedLayer();
        // Checked before the dialog opens, so the user is not asked for text that has no layer to
        // go on.
        if (layer < 0) return;
        const std::optional<std::string> text = ShowInputBox("Insert text...", "Enter text:", "");
        if (!text) return;
        const EditorSettings& st = VexMainForm().Settings;
        s->UndoList().PushStepMark();
        // The angle setting is scaled by 0.001 on the way in, so 90000 is passed as 90.
        InsertTextAt(*s, *text, st.TextHeight, v.ReleaseSnapped.x, v.ReleaseSnapped.y, st.TextAngle * 0.001, layer,
                     st.TextFont);
        v.Invalidate();
        return;
    }
    if (!v.InsertPending || t.empty()) return;
    switch (mode_) {
    case 4:
        if (t[1] == t[3] && t[2] == t[4]) return;   // a click: the second corner follows the mouse
        // A drag along one axis, say (0,0) to (500,0), gets past the click test but has no area,
        // so Commit discards it.
        Commit(v, t[1] != t[3] && t[2] != t[4], [&](SymbolDescription& sym, int layer) {
            return sym.AddRectangle(t[1], t[2], t[3], t[4], layer);
        });
        break;
    case 5:
    case 6: {
        const int w0 = VertexWord();
        const int count = v.TempVertex + 2;   // vertices once this one is fixed, the new moving one included
        const int limit = MaxInsertVertices(Kind());
        // On refusal the record is left as it was and stays pending, so the user can still finish
        // with the vertices already fixed.
        if (count > limit) {
            ShowMessageBox(TooManyVerticesMessage(Kind()), "Warning", MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        // Erase before the record grows; afterwards the outline drawn would no longer match the
        // one on the screen.
        DrawTemp(v);
        const std::size_t mv = std::size_t(w0 + 2 * v.TempVertex);
        const std::int32_t x = t[mv], y = t[mv + 1];
        // The moving vertex becomes fixed where it is, and a copy is appended as the new moving
        // one. The header's length word must follow: a polygon's 7 words become 9 at the first
        // release.
        t.push_back(x);
        t.push_back(y);
        t[0] = WithLength(t[0], int(t.size()));
        ++v.TempVertex;
        t[1] = std::min(t[1], x), t[2] = std::min(t[2], y);
        t[3] = std::max(t[3], x), t[4] = std::max(t[4], y);
        DrawTemp(v);
        break;
    }
    case 7:
        // A first click without a drag keeps the circle pending, so the radius can be set by
        // moving and clicking again. After a second press TempClicks is 1, and a radius still zero
        // makes Commit discard the circle.
        if (t[3] < 1 && v.TempClicks < 1) return;
        Commit(v, t[3] > 0, [&](SymbolDescription& sym, int layer) { return sym.AddCircle(t[1], t[2], t[3], layer); });
        break;
    case 8: {
        const bool startMoved = t[1] != t[3] || t[2] != t[4];
        // A drag away from the centre fixes the start at once; a plain click leaves it to a later
        // release.
        if (v.TempClicks == 0) v.TempClicks = startMoved ? 2 : 1;
        else if (v.TempClicks == 1) {
            // Stays at this stage while the start still lies on the centre, since the radius would
            // be zero.
            if (startMoved) v.TempClicks = 2;
        } else {
            const bool stopMoved = t[5] != t[3] || t[6] != t[4];
            Commit(v, startMoved && stopMoved, [&](SymbolDescription& sym, int layer) {
                return sym.AddArcWire(t[3], t[4], t[1], t[2], t[5], t[6], t[7], layer);
            });
        }
        break;
    }
    default: break;
    }
}

void InsertMode::Finish(TLayoutView& v) {
    if (!v.InsertPending || v.TempRecord.empty()) return;
    auto& t = v.TempRecord;
    const int fixed = v.TempVertex;
    const int w0 = VertexWord();
    const bool passes = mode_ == 5 ? fixed > 2 : fixed > 1;
    // Only fixed vertices are copied; the trailing moving one is dropped. A polygon needs three of
    // them and a wire two, otherwise Commit throws the input away.
    const std::vector<std::int32_t> points(t.begin() + w0, t.begin() + w0 + 2 * fixed);
    if (mode_ == 5) {
        Commit(v, passes, [&](SymbolDescription& sym, int layer) { return sym.AddPolygon(points.data(), fixed, layer); });
    } else {
        // The width and end style as they are when the wire is finished.
        const EditorSettings& st = VexMainForm().Settings;
        Commit(v, passes, [&](SymbolDescription& sym, int layer) {
            return sym.AddWire(points.data(), fixed, st.WireWidth, st.WireStyle, layer);
        });
    }
}

void InsertMode::RightClick(TLayoutView& v) {
    if (!v.layout().CurrentSymbol()) return;
    switch (mode_) {
    case 4:
    case 7:
        if (v.InsertPending) Drop(v);
        break;
    case 5:
    case 6:
        // Ends the shape as a double click does, so with too few vertices this acts as a cancel.
        if (v.InsertPending) Finish(v);
        break;
    case 8:
        if (!v.InsertPending || v.TempRecord.empty()) break;
        // Once the start is fixed, a right click reverses the arc's direction instead of
        // cancelling. The flag sits in the width word, which MouseUp hands on to AddArcWire.
        if (v.TempClicks >= 2) {
            DrawTemp(v);
            std::uint32_t w = std::uint32_t(v.TempRecord[7]);
            // Clearing keeps the low 28 bits and so zeroes all four top bits, while setting adds
            // just the direction flag.
            w = (w & ArcClockwise) ? (w & 0x0FFFFFFFu) : (w | ArcClockwise);
            v.TempRecord[7] = std::int32_t(w);
            DrawTemp(v);
        } else {
            Drop(v);
        }
        break;
    case 10: HideMeasurement(v); break;
    default: break;
    }
}

void InsertMode::CancelPendingInput(TLayoutView& v) {
    // Works without a current symbol. For a measurement TempRecord is empty, so only the pending
    // flag is reset and its end points stay in the symbol's selection.
    if (!v.InsertPending) return;
    if (!v.TempRecord.empty()) {
        DrawTemp(v);
        v.TempRecord.clear();
        v.TempRecord.shrink_to_fit();
    }
    v.InsertPending = false;
}

// ---- measure ----

bool Near(Point32 a, Point32 q, std::int64_t t) {
    // Tests a square, not a circle, with the limit excluded: for t = 20 an offset of 19 on both
    // axes is near, 20 on either is not. The 64-bit differences cannot overflow for 32-bit
    // coordinates.
    return std::llabs(std::int64_t(a.x) - q.x) < t && std::llabs(std::int64_t(a.y) - q.y) < t;
}

void InsertMode::MeasureDown(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    SelectionState& sel = s->selection;
    const Point32 P = v.PressSnapped;
    // The second press of a click-click measurement places the end and stops it following the
    // mouse.
    if (v.InsertPending) {
        DrawMeasure(v, *s);
        sel.measureEnd = P;
        DrawMeasure(v, *s);
        v.InsertPending = false;
        return;
    }
    DrawMeasure(v, *s);
    const std::int64_t t = v.layout().twoPixelSize;
    // A press near an existing end point picks that point up again. The end is tested first, so it
    // wins when both are within reach.
    if (Near(sel.measureEnd, P, t)) {
        sel.measureEnd = P;
    } else if (Near(sel.measureStart, P, t)) {
        // The moving point must be measureEnd, so the ends swap. With start (0,0), end (1000,0)
        // and a press at (3,0), the start becomes (1000,0) and the end (3,0).
        sel.measureStart = sel.measureEnd;
        sel.measureEnd = P;
    } else {
        sel.measureStart = sel.measureEnd = P;
    }
    v.InsertPending = true;
    sel.measureVisible = true;
    DrawMeasure(v, *s);
}

void InsertMode::MeasureMove(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    SelectionState& sel = s->selection;
    if (!v.InsertPending) {
        VexMainForm().SetStatusText("New measurement...");
        return;
    }
    DrawMeasure(v, *s);
    sel.measureEnd = v.MoveSnapped;
    DrawMeasure(v, *s);
    const Point32 S = sel.measureStart, E = sel.measureEnd;
    VexMainForm().SetStatusText("(" + Um(S.x) + "," + Um(S.y) + ")->(" + Um(E.x) + "," + Um(E.y) + ") dx: " +
                                Um(std::fabs(double(E.x) - S.x)) + " dy: " + Um(std::fabs(double(E.y) - S.y)));
}

void InsertMode::MeasureUp(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    // A drag finishes the measurement on release. A plain click, or one whose snapped ends still
    // coincide, leaves it pending so the end keeps following the mouse until the next press.
    if (!(v.ReleasePoint == v.PressPoint) && !(s->selection.measureStart == s->selection.measureEnd))
        v.InsertPending = false;
}

void InsertMode::HideMeasurement(TLayoutView& v) {
    // Ignored while a button is held, so a measurement cannot vanish in the middle of a drag.
    if (v.ButtonDown) return;
    SymbolDescription* s = v.layout().CurrentSymbol();
    // Erased here in every case: while the measurement is still being placed the paint draws
    // nothing, so an invalidation alone would leave it on the screen.
    if (s->selection.measureVisible) DrawMeasure(v, *s);
    s->selection.measureVisible = false;
    // With more than 100 records no repaint is requested, and the inverting draw above is all that
    // removes the figure.
    if (s->RecordCount() <= 100) v.Invalidate();
}

}  // namespace

// Any kind other than DPPOLY gets the wire limit, as in TooManyVerticesMessage.
int MaxInsertVertices(int kind) { return kind == DPPOLY ? MaxPolygonPoints : MaxWirePoints; }

std::string TooManyVerticesMessage(int kind) {
    return kind == DPPOLY ? "A polygon cannot have more than " + std::to_string(MaxPolygonPoints) + " points."
                          : "A wire cannot have more than " + std::to_string(MaxWirePoints) + " points.";
}

int MeasureHitTest(TLayoutView& v, std::int32_t x, std::int32_t y) {
    if (v.InsertPending) return crCross;
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s || !s->selection.measureVisible) return crArrow;
    const std::int64_t t = v.layout().twoPixelSize;
    const Point32 q{x, y};
    // The same tolerance as in MeasureDown, so the cross shows about where a press would pick up
    // an end point. The match is not exact: HitTestCursor passes MovePoint, while MeasureDown
    // tests the snapped press.
    return Near(s->selection.measureStart, q, t) || Near(s->selection.measureEnd, q, t) ? crCross : crArrow;
}

TEditModeHandler* InsertModeHandler(int mode) {
    // The handlers are static and shared by all callers, who must not delete them. The order has
    // to follow the mode numbers, since mode 4 is found at index 0 and mode 10 at index 6; other
    // modes get a null pointer.
    static InsertMode modes[] = {InsertMode(4), InsertMode(5), InsertMode(6), InsertMode(7),
                                 InsertMode(8), InsertMode(9), InsertMode(10)};
    return mode >= 4 && mode <= 10 ? &modes[mode - 4] : nullptr;
}
