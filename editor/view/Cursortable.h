#pragma once
// The editor's own ten cursors, which the views select by number: 1 zoom, 2 text, 3 rotate,
// 4 south-west/north-east, 5 north-west/south-east, 6 west-east, 7 north-south, 8 move,
// 9 node edit, 10 cross. They are drawn here, black on a white rim, 32 x 32 pixels.
#include <QCursor>

inline constexpr int CursorTableSize = 10;

// Builds the table once; the main window does so at start-up, anything else on first use.
void LoadCursorTable();
// The cursor of slot 1..10; null for any other number.
const QCursor* TableCursor(int number);
