#pragma once
// The mouse modes of a layout view: select (Modearrow), node editing (Modeedit) and the
// insert and measure modes (Modeinsert). Each is a handler fed by the view's mouse routing
// with the mapped and snapped points it keeps; the state of a gesture lives in the view.
#include "Unitlayoutview.h"
#include "common/Box.h"

#include <cstdint>
#include <string>

// The built-in handler of a mode (1, 2, 4-10); none for the zoom mode.
TEditModeHandler* BuiltInModeHandler(int mode);
TEditModeHandler* ArrowModeHandler();
TEditModeHandler* NodeModeHandler();
TEditModeHandler* InsertModeHandler(int mode);

// ---- select mode ----
// Cursor numbers of the select mode's handles.
inline constexpr int crRotate = 3, crSizeSwNe = 4, crSizeNwSe = 5, crSizeWe = 6, crSizeNs = 7,
                     crMove = 8;
// Which handle of the selection frame lies under the point (MoveShift gives Ctrl).
int ArrowHitTest(TLayoutView& view, std::int32_t x, std::int32_t y);
// The frame as the current drag makes it (inverted where a side was dragged past the other);
// sets DragOrigin and DragScale.
Box64 ArrowDragFrame(TLayoutView& view);
// Radians, counter-clockwise; sets DragOrigin.
double ArrowRotationAngle(TLayoutView& view);

// ---- node editing ----
// The first node (lowest index) within the click tolerance of the point, or -1.
int NodeHitTest(TLayoutView& view, std::int32_t x, std::int32_t y);
// Works the view's drag vector, applied at `node`, into `record` (a rectangle, box, circle,
// ring or arc wire); handles: the node points of the record before the drag.
void MoveNodesOfObject(TLayoutView& view, std::int32_t* record, int node, const Point32* handles);
// Moves the selected nodes by (dx, dy) behind an undo step; false when none is selected.
bool MoveSelectedNodes(TLayoutView& view, std::int32_t dx, std::int32_t dy, bool leaveOriginal);

// ---- insert modes ----
// Vertices a polygon or wire being drawn may reach, the moving one included.
int MaxInsertVertices(int kind);
// The warning that refuses a vertex beyond that limit.
std::string TooManyVerticesMessage(int kind);
// The cursor of the measure mode at a raw layout point.
int MeasureHitTest(TLayoutView& view, std::int32_t x, std::int32_t y);

// Pixel of a layout point in the view, saturated far outside the screen.
gdi::Point ViewPixel(const Layout& layout, double x, double y);
