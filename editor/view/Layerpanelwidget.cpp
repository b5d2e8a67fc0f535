/*
 * Ties the bar to Qt in both directions. Mouse events are shifted by the border into button panel
 * coordinates and passed on, and a resize hands over the dock state and then the new size. The bar
 * answers through the host interface with requests for repaints, sizes and hints. Hints run on a
 * timer of the widget's own in place of Qt's tool tip delay.
 */
#include "Layerpanelwidget.h"

#include "qt/QImageSurface.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

LayerPanelWidget::LayerPanelWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // paintEvent covers the whole widget with the buffer, so Qt need not erase the background
    // first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    panel_.SetHost(this);
    panel_.SetImages(&images_);
    hintTimer_.setSingleShot(true);
    hintTimer_.setInterval(500);
    connect(&hintTimer_, &QTimer::timeout, this, [this] { ShowHintNow(); });
}

// panel_ is a member and outlives this body, so it lets go of its host before the widget is torn
// down.
LayerPanelWidget::~LayerPanelWidget() { panel_.SetHost(nullptr); }

TBarDock LayerPanelWidget::DockOfParents() const {
    const QDockWidget* dock = nullptr;
    for (const QWidget* w = parentWidget(); w && !dock; w = w->parentWidget())
        dock = qobject_cast<const QDockWidget*>(w);
    if (!dock) return parentWidget() ? TBarDock::OtherHost : TBarDock::NoHost;
    if (dock->isFloating()) return TBarDock::Floating;
    const auto* main = qobject_cast<const QMainWindow*>(dock->parentWidget());
    if (!main) return TBarDock::OtherHost;
    switch (main->dockWidgetArea(const_cast<QDockWidget*>(dock))) {
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea: return TBarDock::HorizontalCoolBar;
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea: return TBarDock::VerticalCoolBar;
    default: return TBarDock::OtherHost;
    }
}

QSize LayerPanelWidget::sizeHint() const {
    return {std::max(1, panel_.Width()), std::max(1, panel_.Height())};
}

QSize LayerPanelWidget::minimumSizeHint() const {
    const int b = 2 * panel_.BorderWidth;
    return {panel_.ButtonWidth() + b, panel_.ButtonHeight() + b};
}

void LayerPanelWidget::ResizeBar(int width, int height) {
    // A docked bar gets its size from the dock's layout: it only asks for one.
    updateGeometry();
    // Without a parent no layout will answer updateGeometry, so the widget resizes itself. The new
    // size reaches the bar through resizeEvent.
    if (!parentWidget() || isWindow()) resize(std::max(1, width), std::max(1, height));
}

void LayerPanelWidget::HintChanged(const std::string& hint, int pauseMs) {
    const QString text = QString::fromStdString(hint);
    setToolTip(text);
    setToolTipDuration(-1);
    hintTimer_.setInterval(pauseMs);
    if (text.isEmpty()) {
        hintTimer_.stop();
        QToolTip::hideText();
    } else if (QToolTip::isVisible()) {
        QToolTip::showText(QCursor::pos(), text, this);
    } else {
        hintTimer_.start();
    }
}

void LayerPanelWidget::ShowHintNow() {
    if (!toolTip().isEmpty()) QToolTip::showText(QCursor::pos(), toolTip(), this);
}

bool LayerPanelWidget::event(QEvent* e) {
    // The hint comes after the bar's own pause, not the style's.
    if (e->type() == QEvent::ToolTip) return true;
    return QWidget::event(e);
}

void LayerPanelWidget::FitHostWindow(int width, int height) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            // The dock's size less the widget's is what title and frame take. With a dock of 120
            // by 90, a widget of 100 by 60 and a bar of 72 by 60 wanted, the dock becomes 92 by
            // 90.
            if (dock->isFloating()) dock->resize(dock->size() - size() + QSize(width, height));
            return;
        }
}

void LayerPanelWidget::paintEvent(QPaintEvent*) {
    if (width() < 1 || height() < 1) return;
    if (!buffer_ || buffer_->Image().size() != size())
        buffer_ = std::make_unique<gdi::QImageSurface>(width(), height());
    panel_.Paint(*buffer_);
    QPainter p(this);
    p.drawImage(0, 0, buffer_->Image());
}

void LayerPanelWidget::resizeEvent(QResizeEvent*) {
    // The dock state goes in before the size, so that the bar never handles new bounds with the
    // dock it had before.
    panel_.Dock = DockOfParents();
    panel_.SetBounds(width(), height());
}

QPoint LayerPanelWidget::ToPanel(const QPointF& p) const {
    return p.toPoint() - QPoint(panel_.BorderWidth, panel_.BorderWidth);
}

void LayerPanelWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = ToPanel(e->position());
    panel_.ButtonPanel().MouseMove(p.x(), p.y());
    // The pause counts from the last move: the hint waits for the mouse to rest.
    if (!toolTip().isEmpty() && !QToolTip::isVisible()) hintTimer_.start();
}

void LayerPanelWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = ToPanel(e->position());
    // A press can come without a move to the same spot, so the position is passed on as a move
    // first.
    panel_.ButtonPanel().MouseMove(p.x(), p.y());
    panel_.ButtonPanel().MouseDown(p.x(), p.y());
}

void LayerPanelWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = ToPanel(e->position());
    panel_.ButtonPanel().MouseUp(p.x(), p.y());
}

void LayerPanelWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = ToPanel(e->position());
    panel_.ButtonPanel().MouseMove(p.x(), p.y());
    // Qt sends the double click in place of the second press, so the button panel gets that press
    // from here.
    panel_.ButtonPanel().MouseDown(p.x(), p.y());
    panel_.ButtonPanel().DblClick();
}

void LayerPanelWidget::leaveEvent(QEvent*) { panel_.ButtonPanel().MouseLeave(); }
