/*
 * Connects a layout window's events to its TLayoutView and its two rulers. Keys move the
 * selection, move nodes or scroll the view, depending on the edit mode. Ruler events go through
 * RulerMove, which updates the view's current pixel and snapped point; a press then adds a guide
 * line there, moves carry it along and the release ends the drag. GuideDrag holds that state
 * between events: 0 for none, 1 for the horizontal ruler, 2 for the vertical.
 */
#include "Unitlayoutwindow.h"

#include "core/Editobjects.h"
#include "Grid.h"
#include "ui/MessageBox.h"
#include "core/Unitmainform.h"
#include "Viewservices.h"

#include <algorithm>

TLayoutWindow::TLayoutWindow(TLayoutWindowUi& ui, const std::string& fileName) : ui_(ui) {
    view_ = std::make_unique<TLayoutView>(this, this, fileName);
    if (fileName.empty()) {
        if (Layout* tmpl = ViewShell().TemplateLayout()) layout().CopyLayersFrom(*tmpl);
    } else {
        // closePosted_ is tested because PostClose may already have run while the view was being
        // built, and its loaded_ = false must not be overwritten here.
        loaded_ = !closePosted_;
    }
}

TLayoutWindow::~TLayoutWindow() {
    view_->HideCoordinateLabel();
    // The view goes explicitly first, while the rulers and ui_ it reaches through this window
    // still exist.
    view_.reset();
}

std::string TLayoutWindow::Caption() const {
    const std::string& name = view_->layout().fileName;
    return name.empty() ? "<no title>" : name;
}

void TLayoutWindow::PostClose() {
    closePosted_ = true;
    loaded_ = false;
    ui_.PostClose();
}

std::vector<std::int32_t> TLayoutWindow::RulerGuideLines(bool horizontal) const {
    return horizontal ? hRuler_.GuideLines() : vRuler_.GuideLines();
}

void TLayoutWindow::SetRulerGuideLines(bool horizontal, const std::vector<std::int32_t>& lines) {
    (horizontal ? hRuler_ : vRuler_).SetGuideLines(lines);
}

// ---- keys ----

bool TLayoutWindow::KeyDown(TWindowKey key, unsigned shift) {
    // False leaves the key unhandled for the caller; true means it was used, even when Home finds
    // no current symbol.
    if (shift & ssShift) return false;
    Layout& l = layout();
    SymbolDescription* current = l.CurrentSymbol();
    if (key == vkHome) {
        if (!current) return true;
        view_->SetExtent(current->XMin(), current->YMin(), current->XMax(), current->YMax());
        ui_.InvalidateView();
        return true;
    }
    if (key == vkOther) return false;
    // The spacing the user chose, not the step drawn at this zoom.
    const std::int32_t g = EditorGrid().Spacing;
    std::int32_t dx = 0, dy = 0;
    switch (key) {
    case vkLeft: dx = -g; break;
    // Layout y grows upwards, so Up is positive.
    case vkUp: dy = g; break;
    case vkRight: dx = g; break;
    default: dy = -g; break;
    }
    const int mode = VexMainForm().EditMode;
    if (mode == 1 && view_->FrameShown() && current && current->selection.selectedCount > 0) {
        current->UndoList().PushStepMark();
        const SelectionState& sel = current->selection;
        // sel is a reference and follows the move, so the old corners are copied first. A
        // selection from x 100 to 300 moved by 50 repaints 100 to 350, covering both places.
        const std::int64_t x0 = sel.selX0, y0 = sel.selY0, x1 = sel.selX1, y1 = sel.selY1;
        MoveSelection(*current, dx, dy, false);
        // The old and the new place of the selection, with their marks.
        view_->InvalidateLayoutRect(std::min<std::int64_t>(x0, sel.selX0), std::min<std::int64_t>(y0, sel.selY0),
                                    std::max<std::int64_t>(x1, sel.selX1), std::max<std::int64_t>(y1, sel.selY1));
        return true;
    }
    // With no node selected the handler returns false and the arrow scrolls the view instead.
    if (mode == 2 && current)
        if (TEditModeHandler* h = EditModeHandler(2))
            if (h->MoveSelectedNodes(*view_, dx, dy)) return true;
    auto [x0, y0, x1, y1] = view_->GetExtent();
    // One tenth of the visible span per key: a window from x 0 to 5000 goes to 500 to 5500 on
    // Right.
    const std::int64_t d = (key == vkLeft || key == vkRight) ? (x1 - x0) / 10 : (y1 - y0) / 10;
    switch (key) {
    case vkLeft: x0 -= d, x1 -= d; break;
    case vkUp: y0 += d, y1 += d; break;
    case vkRight: x0 += d, x1 += d; break;
    default: y0 -= d, y1 -= d; break;
    }
    view_->SetExtent(x0, y0, x1, y1);
    ui_.InvalidateView();
    return true;
}

// ---- guide lines ----

void TLayoutWindow::DrawGuideLines() {
    // Called in pairs around a change to the lines: the first call inverts the old ones away, the
    // second shows the new ones. An unpaired call would leave stale marks.
    if (gdi::Surface* s = ui_.Screen()) {
        view_->DrawGuideLines(*s);
        ui_.ScreenChanged();
    }
}

void TLayoutWindow::RulerMove(bool horizontal, int X, int Y) {
    TLayoutView& v = *view_;
    // The dragged line is found by its old position, so this is read before SnapPoint overwrites
    // it. Going from 1000 to 1050 calls MoveGuideLine(1000, 1050).
    const std::int32_t old = horizontal ? v.MoveSnapped.x : v.MoveSnapped.y;
    v.HideCoordinateLabel();
    if (horizontal) {
        v.PrevPixel.x = v.CurPixel.x;
        v.CurPixel.x = X;
    } else {
        v.PrevPixel.y = v.CurPixel.y;
        v.CurPixel.y = Y;
    }
    v.ScreenToLayout(v.CurPixel.x, v.CurPixel.y, v.MovePoint.x, v.MovePoint.y);
    v.SnapPoint(v.MovePoint.x, v.MovePoint.y, v.MoveSnapped.x, v.MoveSnapped.y);
    VexMainForm().ShowCoordinates(v.MoveSnapped.x, v.MoveSnapped.y);
    ui_.SetRulerPositions(v.MovePoint.x, v.MovePoint.y);
    // Only moves on the ruler where the drag began carry the line.
    if (GuideDrag == (horizontal ? 1 : 2)) {
        DrawGuideLines();
        (horizontal ? hRuler_ : vRuler_).MoveGuideLine(old, horizontal ? v.MoveSnapped.x : v.MoveSnapped.y);
        DrawGuideLines();
    }
    // the snapped value beside the pointer, clear of the ruler
    if (horizontal) v.ShowCoordinateLabel(X, Y - 10, v.MoveSnapped.x, v.MoveSnapped.y);
    else v.ShowCoordinateLabel(X - 20, Y, v.MoveSnapped.x, v.MoveSnapped.y);
}

void TLayoutWindow::HRulerPanelMouseMove(int X, int Y) { RulerMove(true, X, Y); }
void TLayoutWindow::VRulerPanelMouseMove(int X, int Y) { RulerMove(false, X, Y); }

void TLayoutWindow::HRulerPanelMouseDown(int X, int Y) {
    RulerMove(true, X, Y);
    view_->HideCoordinateLabel();
    DrawGuideLines();
    // RulerMove has just set the snapped position, and GuideDrag is set only after the line
    // exists, so the next move finds it at this value.
    hRuler_.AddGuideLineAt(view_->MoveSnapped.x, false);
    DrawGuideLines();
    GuideDrag = 1;
    view_->ShowCoordinateLabel(X, Y - 10, view_->MoveSnapped.x, view_->MoveSnapped.y);
}

void TLayoutWindow::VRulerPanelMouseDown(int X, int Y) {
    RulerMove(false, X, Y);
    view_->HideCoordinateLabel();
    DrawGuideLines();
    vRuler_.AddGuideLineAt(view_->MoveSnapped.y, false);
    DrawGuideLines();
    GuideDrag = 2;
    view_->ShowCoordinateLabel(X, Y - 10, view_->MoveSnapped.x, view_->MoveSnapped.y);
}

void TLayoutWindow::HRulerPanelMouseUp(int X, int Y) {
    RulerMove(true, X, Y);
    const std::int32_t x = view_->MoveSnapped.x;
    // Dropping a line beyond the ruler's range deletes it: with a range of 0 to 5000, a release at
    // 5200 removes it.
    if (x < hRuler_.MinVal() || x > hRuler_.MaxVal()) hRuler_.RemoveGuideLineAt(x);
    GuideDrag = 0;
    DrawGuideLines();
    // A line dropped on another would be inverted twice and vanish, so only one is kept, between
    // an erasing and a redrawing call.
    hRuler_.RemoveDuplicateGuideLines();
    DrawGuideLines();
}

void TLayoutWindow::VRulerPanelMouseUp(int X, int Y) {
    RulerMove(false, X, Y);
    const std::int32_t y = view_->MoveSnapped.y;
    if (y < vRuler_.MinVal() || y > vRuler_.MaxVal()) vRuler_.RemoveGuideLineAt(y);
    GuideDrag = 0;
    DrawGuideLines();
    vRuler_.RemoveDuplicateGuideLines();
    DrawGuideLines();
}

// ---- activation and closing ----

void TLayoutWindow::FormActivate() {
    ViewShell().FillLayerPanel(layout());
    // The template takes this window's layers, so a window later opened without a file name starts
    // with those of the last activated one.
    if (Layout* tmpl = ViewShell().TemplateLayout()) tmpl->CopyLayersFrom(layout());
}

void TLayoutWindow::FormDeactivate() {
    view_->HideCoordinateLabel();
    view_->CancelPendingInput();
}

bool TLayoutWindow::FormCloseQuery() {
    // True lets the window close; an unmodified layout closes without a question, and Cancel keeps
    // it open.
    if (!layout().IsModified()) return true;
    switch (ShowMessageBox("Do you want to save the layout?", Caption(), MsgButtons::YesNoCancel,
                           MsgIcon::Question)) {
    case MsgAnswer::No: return true;
    case MsgAnswer::Yes:
        // Closing after a failed or cancelled save would lose the changes.
        return layout().SaveFile({}, layout().format);
    default: return false;
    }
}
