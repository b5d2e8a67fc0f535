#pragma once
// The pictures and tooltips of the tool bar's and the mode bar's buttons, drawn in code.
#include <QPixmap>
#include <QSize>

#include <string>

class QToolBar;

// The picture of a button by its command number (empty for a number without one):
// open, print, calculate, select bounds, grid setup, grid +, grid -, zoom and measure mode.
QPixmap BarPicture(int id);

// A button's tooltip: the menu item's text without the key after the tab, without trailing
// dots and without its first '&'; for the mode buttons, which have no menu item, their names.
std::string BarToolTip(int id, const std::string& menuText);

// Gives each button of the bar whose action is named by its command number its picture
// (shown on the bar only, not in the menus) and its tooltip.
void DecorateBarButtons(QToolBar* bar, QSize pictureSize);
