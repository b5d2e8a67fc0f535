/*
 * Draws the buttons' pictures with QPainter instead of loading image files, and shortens menu
 * texts into tooltips. DecorateBarButtons walks a bar's actions, reads a command number from each
 * object name, then asks BarPicture for the pixmap and BarToolTip for the text. The object names
 * must therefore be set before a bar is passed in. Pixmaps are not cached: each call paints a new
 * one.
 */
#include "BarPictures.h"

#include <QAction>
#include <QPainter>
#include <QToolBar>

namespace {

// A new QPixmap has undefined contents until it is filled; the transparent fill lets the bar's own
// colour show around the drawing.
QPixmap Blank(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

// For size 20 both loops run over 2, 6, 10, 14 and 18, which gives 25 dots.
void Dots(QPainter& p, int size) {
    p.setPen(QColor(0, 0, 255));
    for (int y = 2; y < size - 1; y += 4)
        for (int x = 2; x < size - 1; x += 4) p.drawPoint(x, y);
}

}   // namespace

QPixmap BarPicture(int id) {
    switch (id) {
    case 24332: {   // open: an arrow rising from a disk drive to a page
        QPixmap pm = Blank(20, 20);
        QPainter p(&pm);
        p.setPen(Qt::black);
        p.setBrush(QColor(192, 192, 192));
        // With a one-pixel pen drawRect covers one pixel more than the given width and height:
        // this box spans x 1 to 10 and y 13 to 18.
        p.drawRect(1, 13, 9, 5);   // the drive
        p.setBrush(Qt::white);
        p.drawRect(11, 1, 7, 9);   // the page
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(5, 12, 5, 6);
        p.drawLine(5, 6, 10, 6);
        p.drawLine(8, 4, 10, 6);
        p.drawLine(8, 8, 10, 6);
        return pm;
    }
    case 24337: {   // print: a printer
        QPixmap pm = Blank(20, 20);
        QPainter p(&pm);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(5, 1, 9, 7);   // the sheet
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(1, 8, 17, 7);   // the body
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(4, 15, 11, 3);
        p.fillRect(14, 10, 2, 2, QColor(0, 255, 0));
        return pm;
    }
    case 23089: {   // calculate: a yellow lightning flash
        QPixmap pm = Blank(22, 20);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 255, 0));
        p.drawPolygon(QPolygon({{13, 0}, {5, 11}, {10, 11}, {7, 19}, {17, 7}, {12, 7}, {16, 0}}));
        return pm;
    }
    case 23088: {   // select bounds: two overlapping rectangles inside a dashed frame
        QPixmap pm = Blank(20, 20);
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(0, 0, 19, 19);
        p.setPen(Qt::black);
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(3, 3, 8, 7);
        p.setBrush(QColor(128, 0, 0));
        p.drawRect(8, 8, 8, 8);
        return pm;
    }
    case 23023:
    case 23024:
    case 23025: {   // grid: a field of blue dots, with a plus or a minus in the lower right corner
        QPixmap pm = Blank(20, 20);
        QPainter p(&pm);
        Dots(p, 20);
        // The minus is the horizontal stroke alone; 23024 adds the vertical one to make a plus.
        // The grey square is painted first so that the dots do not show through the sign.
        if (id != 23023) {
            p.fillRect(11, 11, 9, 9, QColor(192, 192, 192));
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(12, 16, 19, 16);
            if (id == 23024) p.drawLine(15, 12, 15, 19);
        }
        return pm;
    }
    case 23102: {   // zoom mode: a magnifying glass
        QPixmap pm = Blank(23, 23);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(224, 224, 255));
        p.drawEllipse(QPointF(9, 9), 6.5, 6.5);
        p.setPen(QPen(QColor(128, 64, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(14, 14, 20, 20);
        return pm;
    }
    case 23109: {   // measure mode: a ruler marked 1 2 3
        QPixmap pm = Blank(23, 23);
        QPainter p(&pm);
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 255, 128));
        p.drawRect(0, 6, 22, 11);
        // Ticks at x = 2, 8, 14 and 20 are long, the others short. The digits below are centred at
        // about x = 5, 11 and 17, between the long ticks.
        for (int x = 2; x < 22; x += 2) p.drawLine(x, 6, x, x % 6 == 2 ? 10 : 8);
        QFont f = p.font();
        f.setPixelSize(7);
        p.setFont(f);
        const char* marks[] = {"1", "2", "3"};
        for (int k = 0; k < 3; ++k) p.drawText(QRect(6 * k + 1, 9, 8, 8), Qt::AlignCenter, marks[k]);
        return pm;
    }
    default: return {};
    }
}

std::string BarToolTip(int id, const std::string& menuText) {
    if (id == 23102) return "Zoom";
    if (id == 23109) return "Measure";
    // "&Open...\tCtrl+O" becomes "&Open...", then "&Open", then "Open". The tab part has to go
    // first, because dots are stripped only from the end. Without a tab, find returns npos and
    // substr keeps the whole text.
    std::string t = menuText.substr(0, menuText.find('\t'));
    while (!t.empty() && t.back() == '.') t.pop_back();
    if (const auto amp = t.find('&'); amp != std::string::npos) t.erase(amp, 1);
    return t;
}

void DecorateBarButtons(QToolBar* bar, QSize pictureSize) {
    bar->setIconSize(pictureSize);
    for (QAction* a : bar->actions()) {
        // Separators have an empty name, toInt fails on it and they are skipped.
        bool numbered = false;
        const int id = a->objectName().toInt(&numbered);
        if (!numbered) continue;
        const QPixmap picture = BarPicture(id);
        if (picture.isNull()) continue;
        a->setIcon(QIcon(picture));
        // An action can sit in a menu and on the bar at once, so the icon has to be switched off
        // for the menu explicitly.
        a->setIconVisibleInMenu(false);
        a->setToolTip(QString::fromStdString(BarToolTip(id, a->text().toStdString())));
    }
}
