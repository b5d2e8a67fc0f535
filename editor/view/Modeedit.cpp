// Node editing: the nodes of the current object are picked by click or rubber band and
// dragged; the object's record is rewritten to follow.
#include "Editmodes.h"

#include "core/Editobjects.h"
#include "common/Rounding.h"
#include "Selectionmarks.h"
#include "core/Unitmainform.h"
#include "core/Unitmiscfunctions.h"
#include "core/Unitselection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Takes a 64-bit sum, so the caller can add first and test afterwards without wrapping.
bool Fits(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

gdi::Surface* ScreenOf(TLayoutView& v) { return v.host() ? v.host()->Screen() : nullptr; }

// The record of the current object, or null.
std::int32_t* Current(SymbolDescription& s) {
    return s.IsValidRecord(s.selection.currentObject) ? s.RecordWords(s.selection.currentObject) : nullptr;
}

bool IsVertexKind(int kind) { return kind == DPPOLY || kind == DPWIRE; }
// Index of the first vertex's x in the record. Vertex i has its x at this word plus 2 * i and its
// y in the word after.
int FirstVertexWord(int kind) { return kind == DPPOLY ? 5 : 6; }

// Selected nodes carry their order of selection in the flags (1 = first).
std::vector<int> SelectedNodes(const SelectionState& sel) {
    // Flags {0, 2, 0, 1} give {3, 1}: node 3 was picked first, then node 1.
    std::vector<int> nodes;
    for (std::size_t i = 0; i < sel.nodeFlags.size(); ++i)
        if (sel.nodeFlags[i]) nodes.push_back(int(i));
    std::sort(nodes.begin(), nodes.end(), [&](int a, int b) { return sel.nodeFlags[std::size_t(a)] < sel.nodeFlags[std::size_t(b)]; });
    return nodes;
}

// -1 without a selection. Objects other than polygons and wires are edited by this one node.
int FirstSelectedNode(const SelectionState& sel) {
    const std::vector<int> n = SelectedNodes(sel);
    return n.empty() ? -1 : n.front();
}

// Accepts any index, so the -1 of a missed hit test simply counts as not selected.
bool IsNodeSelected(const SelectionState& sel, int i) {
    return i >= 0 && std::size_t(i) < sel.nodeFlags.size() && sel.nodeFlags[std::size_t(i)] != 0;
}

// The new node gets the highest number plus one: flags {1, 0, 3} become {1, 4, 3} for node 1. Gaps
// left by deselected nodes do no harm, as only the order is used. A node already selected keeps
// its number.
void NodeSelect(SelectionState& sel, int i) {
    if (i < 0 || std::size_t(i) >= sel.nodeFlags.size() || sel.nodeFlags[std::size_t(i)]) return;
    std::int32_t top = 0;
    for (std::int32_t f : sel.nodeFlags) top = std::max(top, f);
    sel.nodeFlags[std::size_t(i)] = top + 1;
}

void NodeDeselect(SelectionState& sel, int i) {
    if (IsNodeSelected(sel, i)) sel.nodeFlags[std::size_t(i)] = 0;
}

// Zeroes the flags but keeps one for each handle; the other functions index them by node.
void ClearNodes(SelectionState& sel) { std::fill(sel.nodeFlags.begin(), sel.nodeFlags.end(), 0); }

// Toggles the marks of the selected nodes. Call it before the flags change to take the old marks
// off, and again afterwards to put the new ones on.
void Marks(TLayoutView& v, SymbolDescription& s) {
    if (gdi::Surface* screen = ScreenOf(v)) {
        DrawSelectedNodes(s, *screen);
        v.host()->ScreenChanged();
    }
}

// The same toggle for the handles of the selection. It has to surround any change to the handle
// positions.
void Handles(TLayoutView& v, SymbolDescription& s) {
    if (gdi::Surface* screen = ScreenOf(v)) {
        DrawSelectionHandles(s, *screen, 2);
        v.host()->ScreenChanged();
    }
}

// Handle points of a record, as the selection keeps them.
std::vector<Point32> HandlesOf(SymbolDescription& s, const std::int32_t* record) {
    // UpdateNodeHandles writes its result into the selection, so the selection's own handles and
    // flags are set aside and put back at the end.
    std::vector<Point32> saved = s.selection.nodeHandles;
    std::vector<std::int32_t> flags = s.selection.nodeFlags;
    const RecordIndex r = s.selection.currentObject;
    // The handle filler reads the record in the buffer: put the words there for a moment.
    std::vector<std::int32_t> original(s.Record(r).begin(), s.Record(r).end());
    // Copies as many words as the current record has, so the record passed in must be at least
    // that long; callers pass edited copies of the same object. The stored words are back in place
    // before the function returns.
    std::copy(record, record + original.size(), s.RecordWords(r));
    UpdateNodeHandles(s, r);
    std::vector<Point32> out = s.selection.nodeHandles;
    std::copy(original.begin(), original.end(), s.RecordWords(r));
    s.selection.nodeHandles = std::move(saved);
    s.selection.nodeFlags = std::move(flags);
    return out;
}

// Keeps no data itself: the view holds the grabbed node, the offsets and the work copy. The record
// stays as it is during a drag, while moves toggle a preview; the release, or a move without the
// mouse, goes through ApplyDrag, which rewrites it.
class NodeMode : public TEditModeHandler {
public:
    void MouseDown(TLayoutView& v) override;
    void MouseMove(TLayoutView& v) override;
    void MouseUp(TLayoutView& v) override;
    bool MoveSelectedNodes(TLayoutView& v, std::int32_t dx, std::int32_t dy) override {
        // The :: is needed, because inside the class the member of the same name hides the free
        // function.
        return ::MoveSelectedNodes(v, dx, dy, false);
    }
    void TakeDownFeedback(TLayoutView& v) override;

    // A polygon or long wire outside the drag: `staticSegments` draws only the segments
    // between two nodes that stay put, which the press drew and no move toggles.
    static void DrawFeedback(TLayoutView& v, bool withMarks, bool staticSegments = false);
    static void ApplyToHandles(TLayoutView& v, SymbolDescription& s);
    static void RevertHandles(TLayoutView& v, SymbolDescription& s);
    static bool ApplyDrag(TLayoutView& v, SymbolDescription& s, bool leaveOriginal);
};

// Shifts the selection's handles to where the drag would put them, so that the drawing code can
// read them from there. RevertHandles has to follow with the same offsets.
void NodeMode::ApplyToHandles(TLayoutView& v, SymbolDescription& s) {
    SelectionState& sel = s.selection;
    const std::int32_t* rec = Current(s);
    if (!rec) return;
    const int kind = HeaderKind(rec[0]);
    if (IsVertexKind(kind)) {
        for (std::size_t i = 0; i < sel.nodeHandles.size(); ++i)
            if (IsNodeSelected(sel, int(i)))
                sel.nodeHandles[i] = {RoundHalfAwaySaturated32(double(sel.nodeHandles[i].x) + v.DragDx),
                                      RoundHalfAwaySaturated32(double(sel.nodeHandles[i].y) + v.DragDy)};
        return;
    }
    // Polygons and wires never fill the work copy. For other objects it must hold the dragged
    // shape at this moment, which DrawFeedback arranges.
    if (v.NodeWorkCopy.empty()) return;
    const std::vector<Point32> before = sel.nodeHandles;
    std::vector<Point32> after = HandlesOf(s, v.NodeWorkCopy.data());
    if (after.size() != before.size()) return;
    // The handle filler puts the rim handles of circles and rings at places of its own choice. The
    // grabbed one is set to follow the drag instead; node 0, the centre, needs no such help.
    if ((kind == DPCIRCLE || kind == DPRING) && v.GrabbedNode >= 1 && std::size_t(v.GrabbedNode) < after.size())
        after[std::size_t(v.GrabbedNode)] = {RoundHalfAwaySaturated32(double(before[std::size_t(v.GrabbedNode)].x) + v.DragDx),
                                             RoundHalfAwaySaturated32(double(before[std::size_t(v.GrabbedNode)].y) + v.DragDy)};
    sel.nodeHandles = std::move(after);
}

// For polygons and wires it takes the offsets off again. Other objects get their handles afresh
// from the record, which the drag has not touched.
void NodeMode::RevertHandles(TLayoutView& v, SymbolDescription& s) {
    SelectionState& sel = s.selection;
    const std::int32_t* rec = Current(s);
    if (!rec) return;
    if (IsVertexKind(HeaderKind(rec[0]))) {
        for (std::size_t i = 0; i < sel.nodeHandles.size(); ++i)
            if (IsNodeSelected(sel, int(i)))
                sel.nodeHandles[i] = {RoundHalfAwaySaturated32(double(sel.nodeHandles[i].x) - v.DragDx),
                                      RoundHalfAwaySaturated32(double(sel.nodeHandles[i].y) - v.DragDy)};
        return;
    }
    UpdateNodeHandles(s, sel.currentObject);
}

// Toggles the preview in inverting mode, so a second call with the same arguments and offsets
// removes the first. The press draws the outline without marks, and each move then toggles the
// moving parts together with the handles.
void NodeMode::DrawFeedback(TLayoutView& v, bool withMarks, bool staticSegments) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    gdi::Surface* screen = ScreenOf(v);
    if (!s || !screen) return;
    const std::int32_t* rec = Current(*s);
    if (!rec) return;
    const int kind = HeaderKind(rec[0]);
    const int n = int(s->selection.nodeHandles.size());
    // Only polygons and wires of more than 20 nodes are drawn segment by segment. Everything else
    // is toggled as a whole and has no separate static part.
    if (staticSegments && (!IsVertexKind(kind) || (kind == DPWIRE && n <= 20))) return;
    const Layout& l = v.layout();
    const gdi::Pen pen = screen->SelectPen(gdi::Pen::Styled(gdi::PS_DOT, gdi::RGB(0, 0, 0)));
    const gdi::Brush brush = screen->SelectBrush(gdi::Brush::Null());
    const int rop = screen->SetROP2(gdi::R2_NOT);
    screen->SetBkMode(gdi::TRANSPARENT);
    if (!IsVertexKind(kind)) {
        if (!v.NodeWorkCopy.empty()) {
            // Each preview starts from a copy of the undragged words, so the offsets always count
            // from the press and do not add up from move to move.
            std::vector<std::int32_t> work = v.NodeWorkCopy;
            const std::vector<Point32> handles = s->selection.nodeHandles;
            MoveNodesOfObject(v, work.data(), FirstSelectedNode(s->selection), handles.data());
            LayoutPainter::DrawAlone(v.layout(), *screen, work.data(), TransformMatrix::Identity());
            const std::vector<std::int32_t> keep = v.NodeWorkCopy;
            // ApplyToHandles takes its shape from NodeWorkCopy, so the dragged words stand in for
            // it during the call. The undragged ones must return afterwards, or the next move
            // would start from a shape already changed.
            v.NodeWorkCopy = work;
            if (withMarks) ApplyToHandles(v, *s), DrawSelectionHandles(*s, *screen, 2), RevertHandles(v, *s);
            v.NodeWorkCopy = keep;
        }
    } else if (kind == DPWIRE && n <= 20) {
        // A short wire is drawn whole by the painter from a shifted copy. Its vertices begin at
        // word 6, so node 2 is in words 10 and 11.
        std::vector<std::int32_t> work(rec, rec + HeaderLength(rec[0]));
        for (int i = 0; i < n; ++i)
            if (IsNodeSelected(s->selection, i)) {
                work[std::size_t(6 + 2 * i)] = RoundHalfAwaySaturated32(double(work[std::size_t(6 + 2 * i)]) + v.DragDx);
                work[std::size_t(7 + 2 * i)] = RoundHalfAwaySaturated32(double(work[std::size_t(7 + 2 * i)]) + v.DragDy);
            }
        LayoutPainter::DrawAlone(v.layout(), *screen, work.data(), TransformMatrix::Identity());
        if (withMarks) ApplyToHandles(v, *s), DrawSelectionHandles(*s, *screen, 2), RevertHandles(v, *s);
    } else if (n > 0) {
        ApplyToHandles(v, *s);
        const SelectionState& sel = s->selection;
        const bool closed = kind == DPPOLY;
        const auto pixel = [&](int i) { return ViewPixel(l, sel.nodeHandles[std::size_t(i)].x, sel.nodeHandles[std::size_t(i)].y); };
        const auto segment = [&](int a, int b) {
            // An open wire has nothing before node 0, and the loop below then asks for a segment
            // from 0 to 0, which is dropped here.
            if (a != b) screen->Polyline(std::vector<gdi::Point>{pixel(a), pixel(b)});
        };
        if (staticSegments) {
            // A polygon of 4 nodes has 4 segments, the last from 3 back to 0; an open wire of 4
            // has 3. A single node has none.
            const int segments = closed ? (n > 1 ? n : 0) : n - 1;
            for (int i = 0; i < segments; ++i) {
                const int next = (i + 1) % n;
                if (!IsNodeSelected(sel, i) && !IsNodeSelected(sel, next)) segment(i, next);
            }
        } else if (!withMarks) {
            // Segment by segment, as the moves toggle them: the dots of each start afresh, so a
            // segment drawn again takes off exactly what this drew.
            const int segments = closed ? (n > 1 ? n : 0) : n - 1;
            for (int i = 0; i < segments; ++i) segment(i, (i + 1) % n);
        } else {
            // Only the segments that move: into and out of every selected node, a segment
            // between two selected nodes once.
            for (int k = 0; k < n; ++k) {
                if (!IsNodeSelected(sel, k)) continue;
                segment(k > 0 ? k - 1 : (closed ? n - 1 : 0), k);
                const int next = k + 1 < n ? k + 1 : (closed ? 0 : -1);
                // When the next node is selected too, its own turn draws the segment between them;
                // drawing it twice would invert it back to nothing. In a polygon of 5 with nodes 1
                // and 2 selected, this gives 0-1, 1-2 and 2-3.
                if (next >= 0 && !IsNodeSelected(sel, next)) segment(k, next);
            }
        }
        if (withMarks) DrawSelectionHandles(*s, *screen, 2);
        RevertHandles(v, *s);
    }
    screen->SetROP2(rop);
    screen->SelectBrush(brush);
    screen->SelectPen(pen);
    v.host()->ScreenChanged();
}

// Decides between dragging and picking. A press on a node starts a drag, selecting that node first
// if need be. A miss, or Shift while nodes are selected, leaves NodeDragging false, and MouseUp
// then does the picking.
void NodeMode::MouseDown(TLayoutView& v) {
    v.NodeDragging = false;
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s || !Current(*s)) return;
    SelectionState& sel = s->selection;
    // Hit testing and flags both work on the handles, so they must exist before the first test.
    if (sel.nodeHandles.empty()) BuildNodeHandles(*s);
    const int kind = HeaderKind(Current(*s)[0]);
    const bool any = !SelectedNodes(sel).empty();
    int a = -1;
    if (any) {
        if (v.PressShift & ssShift) return;
        a = NodeHitTest(v, v.PressPoint.x, v.PressPoint.y);
        if (a < 0) {
            Marks(v, *s);
            ClearNodes(sel);
            return;
        }
        if (!IsNodeSelected(sel, a)) {
            if (IsVertexKind(kind)) {
                // Marks off with the old flags, then on with the new ones; in another order the
                // wrong nodes would be toggled.
                Marks(v, *s);
                ClearNodes(sel);
                NodeSelect(sel, a);
                Marks(v, *s);
            } else {
                Handles(v, *s);
                // All handles are computed afresh from the record, which could move the grabbed
                // one away from under the cursor. Its position is therefore kept, because the drag
                // offsets are measured from it.
                const Point32 keep = sel.nodeHandles[std::size_t(a)];
                UpdateNodeHandles(*s, sel.currentObject);
                sel.nodeHandles[std::size_t(a)] = keep;
                ClearNodes(sel);
                NodeSelect(sel, a);
                Handles(v, *s);
            }
        }
    } else {
        a = NodeHitTest(v, v.PressPoint.x, v.PressPoint.y);
        if (a < 0) return;
        NodeSelect(sel, a);
        Marks(v, *s);
    }
    v.NodeDragging = true;
    v.GrabbedNode = a;
    v.DragDx = v.DragDy = 0;
    v.FrameTakenForDrag = false;   // the handles are not yet replaced by the dragged ones
    v.NodeWorkCopy.clear();
    // The undragged words of the object, from which every preview of this drag starts.
    if (!IsVertexKind(kind)) v.NodeWorkCopy.assign(Current(*s), Current(*s) + HeaderLength(Current(*s)[0]));
    // Draws the outline at zero offset. The first move takes the moving parts of exactly this
    // drawing off again.
    DrawFeedback(v, false);
}

void NodeMode::MouseMove(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s) return;
    if (!v.ButtonDown) {
        VexMainForm().SetStatusText(s->selection.statusText);
        return;
    }
    if (!v.NodeDragging) {
        VexMainForm().SetStatusText("Selecting node(s)...");
        v.MoveRubberBand(v.CurPixel.x, v.CurPixel.y);
        return;
    }
    const SelectionState& sel = s->selection;
    // Guards the index below, should the handles have changed since the press.
    if (v.GrabbedNode < 0 || std::size_t(v.GrabbedNode) >= sel.nodeHandles.size()) return;
    // Still uses the old offsets and so removes the last preview. On the first move they are zero:
    // it then removes the moving part of what the press drew, together with the handles at their
    // resting places.
    DrawFeedback(v, true);
    v.FrameTakenForDrag = true;
    // The grabbed node at rest; DrawFeedback has already put the shifted handles back.
    const Point32 G = sel.nodeHandles[std::size_t(v.GrabbedNode)];
    const auto sat = [](std::int64_t d) {
        return std::int32_t(std::clamp<std::int64_t>(d, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    };
    if (!(v.MoveShift & ssShift)) {
        // The grabbed node itself lands on the snapped point: from 30 to a snapped 200 the offset
        // is 170, and the other selected nodes move by the same amount.
        v.DragDx = sat(std::int64_t(v.MoveSnapped.x) - G.x);
        v.DragDy = sat(std::int64_t(v.MoveSnapped.y) - G.y);
    } else {
        v.DragDx = sat(std::int64_t(v.MovePoint.x) - G.x);
        v.DragDy = sat(std::int64_t(v.MovePoint.y) - G.y);
        // With Shift the offset is snapped instead, so a node lying off the grid keeps its
        // distance from it.
        v.SnapToGrid(v.DragDx, v.DragDy);
    }
    DrawFeedback(v, true);
    std::string text = "Moving node, dx: " + MicronText(v.DragDx) + ", dy: " + MicronText(v.DragDy);
    if (v.LeaveOriginal) text += ", Leave original";
    VexMainForm().SetStatusText(text);
}

// Removes the preview and gives up the drag; the record needs no repair, as it has not been
// changed yet. What has to come off depends on whether a move has already replaced the handles: if
// so, the moving parts, then the static segments, and the resting handles go back on.
void NodeMode::TakeDownFeedback(TLayoutView& v) {
    if (v.NodeDragging) {
        SymbolDescription* s = v.layout().CurrentSymbol();
        if (v.FrameTakenForDrag) {
            DrawFeedback(v, true);
            DrawFeedback(v, false, true);
            if (s) Handles(v, *s);
        } else {
            DrawFeedback(v, false);
        }
        v.NodeDragging = false;
        v.FrameTakenForDrag = false;
    }
}

// Writes the drag into the record as one undo step. False means that nothing was changed and no
// step was pushed.
bool NodeMode::ApplyDrag(TLayoutView& v, SymbolDescription& s, bool leaveOriginal) {
    SelectionState& sel = s.selection;
    std::int32_t* rec = Current(s);
    if (!rec) return false;
    const int kind = HeaderKind(rec[0]);
    // Saved because duplicating and selecting below can reset the flags; they are put back at the
    // end so that the same nodes remain selected.
    const std::vector<std::int32_t> flags = sel.nodeFlags;
    // Every moved vertex must stay a coordinate: a drag that would leave the range changes nothing.
    if (IsVertexKind(kind)) {
        // Checked before the step mark, so a refused drag leaves nothing to undo. This covers
        // polygons and wires; the words of other objects are saturated in MoveNodesOfObject.
        const int w0 = FirstVertexWord(kind);
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i] && (!Fits(std::int64_t(rec[w0 + 2 * i]) + v.DragDx) ||
                             !Fits(std::int64_t(rec[w0 + 2 * i + 1]) + v.DragDy)))
                return false;
    }
    s.UndoList().PushStepMark();
    if (leaveOriginal) {
        DuplicateSelection(s);
        // The copy is the current object now, with the nodes of the original.
        if (sel.nodeFlags.size() != flags.size()) BuildNodeHandles(s);
        sel.nodeFlags = flags;
        // The pointer is fetched again because the current object is now a different record.
        rec = Current(s);
        if (!rec) return true;
    }
    Box32 e;
    // The area the object covers before the edit; the one it covers afterwards is invalidated near
    // the end.
    if (s.RecordExtent(sel.currentObject, e)) v.InvalidateLayoutRect(e.x0, e.y0, e.x1, e.y1);
    const RecordIndex r = sel.currentObject;
    if (!IsVertexKind(kind)) {
        std::vector<std::int32_t> work(rec, rec + HeaderLength(rec[0]));
        // A copy of the resting positions, from which the new place of the dragged handle is
        // computed.
        const std::vector<Point32> handles = sel.nodeHandles;
        MoveNodesOfObject(v, work.data(), FirstSelectedNode(sel), handles.data());
        ReplaceRecord(s, r, work);
    } else {
        // The old words must reach the undo list before any of them changes.
        s.UndoList().PushChanged(r, s.Record(r));
        rec = s.RecordWords(r);
        const int w0 = FirstVertexWord(kind);
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) {
                // Plain additions are enough here, since the check above has shown that each sum
                // fits in 32 bits.
                rec[w0 + 2 * i] += v.DragDx;
                rec[w0 + 2 * i + 1] += v.DragDy;
            }
        // The extent is stored in the record's own words and has to follow the vertices, or
        // repainting and the symbol's extent would use the old box.
        if (kind == DPPOLY) SymbolDescription::UpdatePolygonExtent(rec);
        else SymbolDescription::UpdateWireExtent(rec);
    }
    SelectSingle(s, r);
    UpdateNodeHandles(s, r);
    // Comes after selecting and rebuilding the handles, so neither can overwrite the restored
    // flags.
    sel.nodeFlags = flags;
    s.UpdateExtent();
    if (s.RecordExtent(r, e)) v.InvalidateLayoutRect(e.x0, e.y0, e.x1, e.y1);
    if (v.host()) v.host()->UpdateViewNow();
    return true;
}

// Finishes a drag, or picks: an area adds nodes, a Shift click toggles one, and a plain click
// chooses the object under the cursor.
void NodeMode::MouseUp(TLayoutView& v) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s) return;
    SelectionState& sel = s->selection;
    if (v.NodeDragging) {
        v.NodeDragging = false;
        v.FrameTakenForDrag = false;
        // ApplyDrag repaints the areas it changes. When it refuses, the preview is still on the
        // screen, and repainting the view removes it.
        if (!ApplyDrag(v, *s, v.LeaveOriginal)) v.Invalidate();
        return;
    }
    v.EraseRubberBand();
    const std::int32_t x0 = std::min(v.PressPoint.x, v.ReleasePoint.x), x1 = std::max(v.PressPoint.x, v.ReleasePoint.x);
    const std::int32_t y0 = std::min(v.PressPoint.y, v.ReleasePoint.y), y1 = std::max(v.PressPoint.y, v.ReleasePoint.y);
    v.host()->SetViewCursor(crHourGlass);
    const std::int32_t* rec = Current(*s);
    const int kind = rec ? HeaderKind(rec[0]) : 0;
    if (x0 != x1 || y0 != y1) {
        Marks(v, *s);
        // The nodes inside take the next numbers of the selection order, in node order.
        std::int32_t top = 0;
        for (const std::int32_t f : sel.nodeFlags) top = std::max(top, f);
        for (std::size_t i = 0; i < sel.nodeHandles.size() && i < sel.nodeFlags.size(); ++i) {
            const Point32 q = sel.nodeHandles[i];
            if (q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1 && !sel.nodeFlags[i]) sel.nodeFlags[i] = ++top;
        }
        // Other objects keep just one selected node, the earliest in the order. A node selected
        // before the rubber band therefore stays the chosen one.
        if (!IsVertexKind(kind)) {
            const int first = FirstSelectedNode(sel);
            ClearNodes(sel);
            if (first >= 0) NodeSelect(sel, first);
        }
    } else if (v.PressShift & ssShift) {
        Marks(v, *s);
        // Just polygons and wires can have several nodes selected. A click beside the nodes gives
        // -1, which NodeSelect ignores.
        if (IsVertexKind(kind)) {
            const int a = NodeHitTest(v, v.PressPoint.x, v.PressPoint.y);
            if (IsNodeSelected(sel, a)) NodeDeselect(sel, a);
            else NodeSelect(sel, a);
        }
    } else {
        // The handles of the old object come off while it is still selected.
        Handles(v, *s);
        s->DeselectAll();
        FreeNodeHandles(*s);
        // On a hit the new object becomes the sole selection, and its handles are built before
        // they are drawn; on a miss nothing is left selected.
        const RecordIndex r = SelectAt(*s, v.PressPoint.x, v.PressPoint.y, v.SelectionFilter());
        if (r != NoRecord) {
            SelectSingle(*s, r);
            BuildNodeHandles(*s);
            Handles(v, *s);
        } else {
            FreeNodeHandles(*s);
        }
    }
    // Puts the marks on for the new flags, the counterpart of the call that took the old ones off.
    Marks(v, *s);
    v.host()->SetViewCursor(v.cursor);
}

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90, and -180
// becomes 180.
double Normalised(double degrees) {
    while (degrees <= -180) degrees += 360;
    while (degrees > 180) degrees -= 360;
    return degrees;
}

}  // namespace

// The lowest node index within the tolerance in both x and y, or -1. At 0.01 pixels per unit the
// tolerance is 501, so a point up to 500 units away still hits; where handles overlap, the earlier
// one wins.
int NodeHitTest(TLayoutView& v, std::int32_t x, std::int32_t y) {
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s || !Current(*s)) return -1;
    const std::int64_t c = RoundHalfAwaySaturated(5 / v.layout().scaleX) + 1;
    const auto& h = s->selection.nodeHandles;
    for (std::size_t i = 0; i < h.size(); ++i)
        if (std::llabs(std::int64_t(h[i].x) - x) < c && std::llabs(std::int64_t(h[i].y) - y) < c) return int(i);
    return -1;
}

// Applies the view's offsets to the words of one object that is not a polygon or a wire. Node 0
// carries the whole object along and the others reshape it. handles are the positions at rest, so
// px, py is where the dragged handle ends up. A negative node changes nothing.
void MoveNodesOfObject(TLayoutView& v, std::int32_t* w, int node, const Point32* handles) {
    if (node < 0) return;
    const double dx = v.DragDx, dy = v.DragDy;
    const double px = double(handles[node].x) + dx, py = double(handles[node].y) + dy;
    const auto add = [](std::int32_t& word, double d) { word = RoundHalfAwaySaturated32(double(word) + d); };
    const int kind = HeaderKind(w[0]);
    if (node == 0) {
        switch (kind) {
        case DPRECT: add(w[1], dx), add(w[2], dy), add(w[3], dx), add(w[4], dy); break;
        case DPBOX:
        case DPCIRCLE:
        case DPRING: add(w[1], dx), add(w[2], dy); break;
        case DPARCWIRE:
            // An arc wire is moved by its three points: start in words 1 and 2, centre in 3 and 4,
            // end in 5 and 6.
            add(w[1], dx), add(w[2], dy), add(w[3], dx), add(w[4], dy), add(w[5], dx), add(w[6], dy);
            break;
        default: break;
        }
        return;
    }
    switch (kind) {
    // Nodes 1 to 4 are the corners, counterclockwise from the lower left; 5 to 8 are the bottom,
    // right, top and left edges, each changing a single coordinate.
    case DPRECT:
        switch (node) {
        case 1: add(w[1], dx), add(w[2], dy); break;
        case 2: add(w[3], dx), add(w[2], dy); break;
        case 3: add(w[3], dx), add(w[4], dy); break;
        case 4: add(w[1], dx), add(w[4], dy); break;
        case 5: add(w[2], dy); break;
        case 6: add(w[3], dx); break;
        case 7: add(w[4], dy); break;
        case 8: add(w[1], dx); break;
        default: break;
        }
        break;
    case DPBOX: {
        if (node > 8) break;
        // The centre follows by half the drag, so the opposite side stays put. With the centre at
        // 0 and a handle at 100 pulled by 20, the centre goes to 10 and the handle is 110 away:
        // the size becomes 220, and the far side is still at -100.
        w[1] = RoundHalfAwaySaturated32(double(w[1]) + std::trunc(dx / 2));
        w[2] = RoundHalfAwaySaturated32(double(w[2]) + std::trunc(dy / 2));
        const double vx = px - w[1], vy = py - w[2];
        const double len = std::hypot(vx, vy);
        const double theta = vy == 0 ? 0 : std::atan2(vy, vx);
        // Word 5 holds the angle in thousandths of a degree.
        const double angle = w[5] * 0.001 * kPi / 180;
        double newAngle = w[5] * 0.001;
        // A corner changes both sizes and leaves the angle alone, by measuring its distance along
        // the axes of the turned box. At angle 0, a corner (30, 40) from the centre gives a width
        // of 60 and a height of 80.
        if (node <= 4) {
            w[4] = RoundHalfAwaySaturated32(std::fabs(2 * len * std::sin(theta - angle)));
            w[3] = RoundHalfAwaySaturated32(std::fabs(2 * len * std::cos(theta - angle)));
        } else if (node == 5 || node == 7) {
            // A handle in the middle of a side sets the size along its own axis and turns the box
            // to point at it. Nodes 5 and 7 lie at opposite ends of the width, hence the 180
            // degrees between them.
            w[3] = RoundHalfAwaySaturated32(2 * len);
            newAngle = theta * 180 / kPi - (node == 5 ? 180 : 0);
        } else {
            w[4] = RoundHalfAwaySaturated32(2 * len);
            newAngle = theta * 180 / kPi + (node == 6 ? 90 : -90);
        }
        w[5] = RoundHalfAwaySaturated32(Normalised(newAngle) * 1000);
        break;
    }
    case DPCIRCLE:
        if (node == 1) w[3] = RoundHalfAwaySaturated32(std::hypot(px - w[1], py - w[2]));
        break;
    case DPRING: {
        // Word 3 is the radius of the ring's middle line and word 4 its width, so the edges lie
        // half a width to either side.
        const double r = w[3], half = w[4] / 2.0;
        const double d = double(RoundHalfAwaySaturated(std::hypot(px - w[1], py - w[2])));
        if (node == 1) {
            w[3] = RoundHalfAwaySaturated32(std::hypot(px - w[1], py - w[2]));
        } else if (node == 2) {
            // Node 2 drags the outer edge while the inner one stays. Radius 100 and width 20 have
            // the inner edge at 90; pulled out to 130, the radius becomes 110 and the width 40.
            const double i = r - half;
            w[3] = RoundHalfAwaySaturated32((i + d) / 2);
            w[4] = RoundHalfAwaySaturated32(std::fabs(d - i));
        } else if (node == 3) {
            // Node 3 drags the inner edge while the outer one stays: with the outer edge at 110
            // and a drag to 70, the radius is 90 and the width 40.
            const double o = r + half;
            w[3] = RoundHalfAwaySaturated32((d + o) / 2);
            w[4] = RoundHalfAwaySaturated32(std::fabs(o - d));
        }
        break;
    }
    case DPARCWIRE: {
        const double cx = w[3], cy = w[4];
        // Word 7 shares the width with four high bits, which setWidth has to carry over unchanged.
        const std::uint32_t bits = std::uint32_t(w[7]) & 0xF0000000u;
        double width = WidthOf(w[7]);
        const auto setWidth = [&](double wd) {
            w[7] = std::int32_t((std::uint32_t(RoundHalfAwaySaturated32(std::fabs(wd))) & 0x0FFFFFFFu) | bits);
        };
        if (node == 1 || node == 2) {
            const int mi = node == 1 ? 1 : 5, oi = node == 1 ? 5 : 1;
            // The direction of the other end is taken before any word changes. That end keeps its
            // direction but moves to the new radius, as both ends must lie on one circle.
            const double other = node == 1 ? ArcStopAngle(w) : ArcStartAngle(w);
            const std::int32_t ox = w[mi], oy = w[mi + 1];
            add(w[mi], dx), add(w[mi + 1], dy);
            if (w[mi] == w[3] && w[mi + 1] == w[4]) {
                w[mi] = ox, w[mi + 1] = oy;   // an end on the centre is refused
                break;
            }
            const double R = std::hypot(double(w[mi]) - cx, double(w[mi + 1]) - cy);
            w[oi] = RoundHalfAwaySaturated32(cx + R * std::cos(other));
            w[oi + 1] = RoundHalfAwaySaturated32(cy + R * std::sin(other));
            // A width over twice the radius would carry the inner edge past the centre, so it is
            // reduced: width 40 at radius 15 becomes 30.
            if (R < width / 2) setWidth(2 * R);
        } else if (node >= 3 && node <= 6) {
            // Nodes 3 and 4 belong to the start of the arc, 5 and 6 to its end.
            const bool startSide = node <= 4;
            double d = std::hypot(px - cx, py - cy);
            double a = startSide ? ArcStartAngle(w) : ArcStopAngle(w);
            // A handle dropped on the centre has no direction, so the end keeps its old angle.
            if (d != 0) a = std::atan2(py - cy, px - cx);
            const int oi = startSide ? 5 : 1;
            const double Ro = std::hypot(double(w[oi]) - cx, double(w[oi + 1]) - cy);
            const double b = startSide ? ArcStopAngle(w) : ArcStartAngle(w);
            double R;
            // Nodes 3 and 5 drag the inner edge against a resting outer one, 4 and 6 the outer
            // edge against the inner. Radius 100 and width 20 with node 3 pulled in to 70 give
            // radius 90 and width 40.
            if (node == 3 || node == 5) {
                const double o = Ro + width / 2;
                R = (d + o) / 2;
                width = std::fabs(o - d);
            } else {
                const double i = Ro - width / 2;
                R = (i + d) / 2;
                width = std::fabs(d - i);
            }
            setWidth(width);
            const int mi = startSide ? 1 : 5;
            // The dragged side turns to the handle's direction, the other keeps its own, and both
            // are placed at the new radius.
            w[mi] = RoundHalfAwaySaturated32(cx + R * std::cos(a)), w[mi + 1] = RoundHalfAwaySaturated32(cy + R * std::sin(a));
            w[oi] = RoundHalfAwaySaturated32(cx + R * std::cos(b)), w[oi + 1] = RoundHalfAwaySaturated32(cy + R * std::sin(b));
        }
        break;
    }
    default: break;
    }
}

// Moves the selected nodes without a mouse drag. It needs edit mode 2, an offset other than zero
// and at least one selected node, and returns false otherwise. The offsets go through the view
// because ApplyDrag reads them from there.
bool MoveSelectedNodes(TLayoutView& v, std::int32_t dx, std::int32_t dy, bool leaveOriginal) {
    if (VexMainForm().EditMode != 2 || (dx == 0 && dy == 0)) return false;
    SymbolDescription* s = v.layout().CurrentSymbol();
    if (!s || !Current(*s) || SelectedNodes(s->selection).empty()) return false;
    v.DragDx = dx, v.DragDy = dy;
    NodeMode::ApplyDrag(v, *s, leaveOriginal);
    return true;
}

TEditModeHandler* NodeModeHandler() {
    static NodeMode mode;
    return &mode;
}
