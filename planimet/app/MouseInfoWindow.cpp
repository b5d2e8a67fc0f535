/*
 * Shows a short text beside the pointer after a delay. SetInfoText hides the window, sizes it and
 * starts the single-shot timer, so texts in quick succession keep postponing it; ShowNow then
 * places it where the pointer is at that moment. Suspend and Resume take it down and bring it
 * back: visible_ records that it is due on screen, suspended_ that it is held back.
 */
#include "MouseInfoWindow.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

MouseInfoPlace PlaceMouseInfo(int px, int py, int width, int height, bool above, int screenWidth,
                              int screenHeight) {
    MouseInfoPlace p{px - height / 2, 0};
    if (above) {
        p.y = py - (height + 10);
        p.x -= width / 4;
    } else {
        p.y = py + 20;
    }
    if (p.x < 0) p.x = 2;
    else if (p.x + width > screenWidth) p.x = screenWidth - 2 - width;
    // At the bottom edge the window jumps over the pointer: with py = 1070, height 20 and a screen
    // of 1080, y goes from 1090 to 1048.
    if (p.y + height > screenHeight) p.y -= 42;
    return p;
}

MouseInfoWindow::MouseInfoWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Taking the focus would run the layout window's focusOutEvent in the middle of its mouse
    // work.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName("VexMouseInfoWindow");
    timer_.setSingleShot(true);
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { ShowNow(); });
}

void MouseInfoWindow::SetInfoText(const std::string& text, bool above) {
    if (!suspended_) hide();
    text_ = text;
    if (text_.empty()) {
        timer_.stop();
        visible_ = false;
        return;
    }
    above_ = above;
    const QFontMetrics metrics(font());
    const QString shown = QString::fromStdString(text_.substr(0, 30));
    resize(metrics.horizontalAdvance(shown) + 8, metrics.height() + 6);
    visible_ = false;
    timer_.start();
}

void MouseInfoWindow::ShowNow() {
    const QPoint at = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 14, 1 << 14);
    // Placement works relative to the pointer's own screen, so the screen's origin is subtracted
    // here and added back in the move.
    const MouseInfoPlace p =
        PlaceMouseInfo(at.x() - area.left(), at.y() - area.top(), width(), height(), above_, area.width(), area.height());
    move(area.left() + p.x, area.top() + p.y);
    if (!suspended_) {
        show();
        update();
    }
    // Set even while suspended, so that Resume shows a window whose time came meanwhile.
    visible_ = true;
}

void MouseInfoWindow::Suspend() {
    if (suspended_) return;
    if (visible_) hide();
    suspended_ = true;
}

void MouseInfoWindow::Resume() {
    if (!suspended_) return;
    if (visible_) show();
    suspended_ = false;
}

void MouseInfoWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(text_.substr(0, 31)));
}
