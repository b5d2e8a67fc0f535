#include "Cursortable.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace {
constexpr int Side = 32;

// A shape stroked twice: a white rim so that the cursor shows on black and white alike, then
// the black line.
QCursor Drawn(const std::function<void(QPainterPath&)>& shape, QPoint hotSpot, bool filled = false) {
    QPixmap pm(Side, Side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    shape(path);
    p.strokePath(path, QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    if (filled) p.fillPath(path, Qt::black);
    p.strokePath(path, QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.end();
    return QCursor(pm, hotSpot.x(), hotSpot.y());
}

// A line with an arrow head at each end.
void DoubleArrow(QPainterPath& path, QPointF a, QPointF b) {
    path.moveTo(a);
    path.lineTo(b);
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    for (const auto& [tip, dir] : {std::pair{b, angle}, std::pair{a, angle + std::numbers::pi}}) {
        for (double side : {-0.5, 0.5}) {
            path.moveTo(tip);
            path.lineTo(tip - QPointF(5 * std::cos(dir + side), 5 * std::sin(dir + side)));
        }
    }
}

std::array<QCursor, CursorTableSize>& Table() {
    static std::array<QCursor, CursorTableSize> table = [] {
        std::array<QCursor, CursorTableSize> t;
        t[0] = Drawn([](QPainterPath& p) {   // zoom: a lens on a handle
            p.addEllipse(QPointF(11, 11), 7, 7);
            p.moveTo(16, 16);
            p.lineTo(26, 26);
        }, {11, 11});
        t[1] = Drawn([](QPainterPath& p) {   // text: an I-beam
            p.moveTo(12, 6), p.lineTo(20, 6);
            p.moveTo(16, 6), p.lineTo(16, 26);
            p.moveTo(12, 26), p.lineTo(20, 26);
        }, {16, 16});
        t[2] = Drawn([](QPainterPath& p) {   // rotate: three quarters of a circle with its arrow
            p.arcMoveTo(6, 6, 20, 20, 90);
            p.arcTo(6, 6, 20, 20, 90, 270);
            p.moveTo(26, 16), p.lineTo(22, 12);
            p.moveTo(26, 16), p.lineTo(29, 11);
        }, {16, 16});
        t[3] = Drawn([](QPainterPath& p) { DoubleArrow(p, {6, 26}, {26, 6}); }, {16, 16});
        t[4] = Drawn([](QPainterPath& p) { DoubleArrow(p, {6, 6}, {26, 26}); }, {16, 16});
        t[5] = Drawn([](QPainterPath& p) { DoubleArrow(p, {4, 16}, {28, 16}); }, {16, 16});
        t[6] = Drawn([](QPainterPath& p) { DoubleArrow(p, {16, 4}, {16, 28}); }, {16, 16});
        t[7] = Drawn([](QPainterPath& p) {   // move: arrows to the four sides
            DoubleArrow(p, {4, 16}, {28, 16});
            DoubleArrow(p, {16, 4}, {16, 28});
        }, {16, 16});
        t[8] = Drawn([](QPainterPath& p) {   // node edit: a pointer with a node at its foot
            p.moveTo(1, 1), p.lineTo(1, 17), p.lineTo(5, 13), p.lineTo(11, 13), p.closeSubpath();
            p.addRect(14, 16, 6, 6);
        }, {1, 1}, true);
        t[9] = Drawn([](QPainterPath& p) {   // cross: a thin cross with an open centre
            p.moveTo(16, 2), p.lineTo(16, 13);
            p.moveTo(16, 19), p.lineTo(16, 30);
            p.moveTo(2, 16), p.lineTo(13, 16);
            p.moveTo(19, 16), p.lineTo(30, 16);
        }, {16, 16});
        return t;
    }();
    return table;
}
}  // namespace

void LoadCursorTable() { Table(); }

const QCursor* TableCursor(int number) {
    if (number < 1 || number > CursorTableSize) return nullptr;
    return &Table()[std::size_t(number - 1)];
}
