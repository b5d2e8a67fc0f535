/*
 * Draws a tool bar of layer swatches with two buttons behind them and turns mouse actions on them
 * into calls of the owner's hooks. A shared gadget base follows the pointer, keeps the border and
 * pressed state, and passes texts to the name window and the status hook; the derived gadgets
 * supply those texts and decide what a release does. Swatches hold a position rather than a layer,
 * and ask the layer table through the hooks each time they paint or act. Toggling, editing and the
 * two commands are left to the owner, so a swatch shows a new state at its next repaint.
 */
#include "LayerBar.h"

#include "qt/QtLayerPropDialog.h"
#include "store/TLayers.h"

#include <qdrawutil.h>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

// None is the look at rest, Raised the one under the pointer, Sunken the one while a button is
// held.
enum class Border { None, Raised, Sunken };

void PaintBorder(QPainter& p, const QWidget* w, Border border) {
    if (border == Border::None) return;
    qDrawShadePanel(&p, w->rect(), w->palette(), border == Border::Sunken, 1);
}

// A press and release of either button, shared by the swatches and the two buttons.
class BarGadget : public QWidget {
public:
    BarGadget(LayerBar* bar) : QWidget(bar), bar_(bar) { setFixedSize(36, 20); }

protected:
    virtual QString Name() const = 0;
    virtual QString Hint() const = 0;
    virtual void Released() = 0;

    void enterEvent(QEnterEvent*) override {
        // Overwrites whatever an earlier press left behind: a gadget entered with the left button
        // up ignores a release that has no press of its own.
        pressed_ = QGuiApplication::mouseButtons() & Qt::LeftButton;
        bar_->NameWindow()->SetText(Name());
        if (bar_->hooks().status) bar_->hooks().status(Hint());
        border_ = pressed_ ? Border::Sunken : Border::Raised;
        update();
    }
    void leaveEvent(QEvent*) override {
        bar_->NameWindow()->SetText({});
        if (bar_->hooks().status) bar_->hooks().status({});
        border_ = Border::None;
        update();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
        // An empty text also stops the delay timer, so the name cannot pop up in the middle of a
        // click.
        bar_->NameWindow()->SetText({});
        border_ = Border::Sunken;
        pressed_ = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if ((e->button() != Qt::LeftButton && e->button() != Qt::RightButton) || !pressed_) return;
        pressed_ = false;
        border_ = rect().contains(e->position().toPoint()) ? Border::Raised : Border::None;
        Released();
        update();
    }

    LayerBar* bar_;
    Border border_ = Border::None;
    bool pressed_ = false;
};

class LayerSwatch : public BarGadget {
public:
    // n counts swatches from 1 along the bar. It is not a layer number; Layer() translates it.
    LayerSwatch(LayerBar* bar, int n) : BarGadget(bar), n_(n) { setObjectName(QString("swatch%1").arg(n)); }

protected:
    // Looked up at each use, because the same position can stand for another layer once the table
    // changes. Gives -1 without a layers hook, which callers must test before they touch the
    // table.
    int Layer() const { return bar_->hooks().layers ? bar_->hooks().layers().IndexAt(n_) : -1; }
    QString Name() const override {
        std::string name;
        const int layer = Layer();
        return layer >= 0 && bar_->hooks().layers().GetLayer(layer, &name, nullptr, nullptr, nullptr)
                   ? QString::fromStdString(name)
                   : QString();
    }
    QString Hint() const override {
        const QString name = Name();
        return name.isEmpty() ? QString() : "Show/hide layer: " + name;
    }
    void Released() override {
        const int layer = Layer();
        // Layer 0 is named and painted like the others but cannot be toggled or edited from here,
        // hence > 0 where Name() has >= 0. The hook receives the wanted state, the reverse of the
        // present one.
        if (layer > 0 && bar_->hooks().toggled)
            bar_->hooks().toggled(layer, !bar_->hooks().layers().IsVisible(layer));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // A right double click is a second right click.
        if (e->button() != Qt::LeftButton) return mousePressEvent(e);
        // Qt sends press, release, double click, release. The first release has already toggled
        // the layer; clearing the flag keeps the second from toggling it again while the edit hook
        // runs.
        pressed_ = false;
        const int layer = Layer();
        if (layer > 0 && bar_->hooks().edit) bar_->hooks().edit(layer);
    }
    void paintEvent(QPaintEvent*) override;

private:
    int n_;
};

void LayerSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBorder(p, this, border_);
    const int layer = Layer();
    if (layer < 0) return;
    const TLayers& layers = bar_->hooks().layers();
    const LayerRecord& r = const_cast<TLayers&>(layers).Lock()[layer];
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    // GDI rectangles leave out their right and bottom edge.
    const QRect colour(QPoint(inner.left() + (layer > 99 ? 20 : 14), inner.top() + 2),
                       QPoint(inner.right() - 2, inner.bottom() - 2));
    // With the fixed 36 x 20 size, inner spans 2..33 by 2..17 and the colour box 16..31 by 4..15.
    // Above layer 99 the box starts at 22, leaving room for a third digit.
    const QRect text(inner.topLeft(), QPoint(colour.left(), inner.bottom()));
    const QBrush brush(QtLayerColour(r.brush.colour), QtHatchStyle(r.brush.hatch));
    // Opaque mode fills the gaps of a hatched brush with white instead of letting the bar show
    // through.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    if (layers.IsVisible(layer)) {
        p.setPen(Qt::black);
        p.setBrush(brush);
        p.drawRect(colour.adjusted(0, 0, -1, -1));
    } else {
        // Half in the layer's brush, half hatched black.
        const QPoint bl(colour.left(), colour.bottom()), tr(colour.right(), colour.top());
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        p.drawPolygon(QPolygon({bl, QPoint(colour.right(), colour.bottom()), colour.topLeft()}));
        p.setBackgroundMode(Qt::TransparentMode);
        p.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
        p.drawPolygon(QPolygon({colour.topLeft(), tr, QPoint(colour.right(), colour.bottom())}));
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // The outline comes last, over both triangles, which were filled without a pen.
        p.drawRect(colour.adjusted(0, 0, -1, -1));
    }
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(text, Qt::AlignCenter, QString("%1").arg(layer, layer > 99 ? 3 : 2));
}

// Show all (a star) and hide all (a cross).
class LayerBarButton : public BarGadget {
public:
    LayerBarButton(LayerBar* bar, int id) : BarGadget(bar), id_(id) { setObjectName(QString::number(id)); }

protected:
    QString Name() const override { return id_ == 23090 ? "Show All" : "Hide All"; }
    QString Hint() const override { return id_ == 23090 ? "Show all layers" : "Hide all layers"; }
    void Released() override {
        if (bar_->hooks().command) bar_->hooks().command(id_);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (border_ == Border::Sunken) p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(128, 128, 128));
        PaintBorder(p, this, border_);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        p.setPen(QPen(Qt::black, 2));
        if (id_ == 23090) {
            for (int k = 0; k < 4; ++k) {
                // Four strokes through the centre, 45 degrees apart, make eight rays; k = 1 gives
                // d of about (4.2, 4.2).
                const double a = k * 3.14159265358979 / 4;
                const QPointF d(6 * std::cos(a), 6 * std::sin(a));
                p.drawLine(c - d, c + d);
            }
        } else {
            p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
            p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
        }
    }

private:
    int id_;
};

}   // namespace

LayerNameWindow::LayerNameWindow(QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint), timer_(new QTimer(this)) {
    setObjectName("LayerNameWindow");
    // Keeps the window being worked in active when the name appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    timer_->setSingleShot(true);
    timer_->setInterval(400);
    connect(timer_, &QTimer::timeout, this, [this] { Show(); });
}

void LayerNameWindow::SetText(const QString& text) {
    setText(text);
    // Hiding at once and restarting the timer makes each gadget wait its own 400 ms, even when the
    // pointer slides from one to the next.
    hide();
    if (text.isEmpty()) {
        timer_->stop();
        return;
    }
    const QFontMetrics m(font());
    resize(m.horizontalAdvance(text.left(30)) + 8, m.height() + 6);
    timer_->start();
}

void LayerNameWindow::Show() {
    const QPoint at = QCursor::pos();
    QRect r(at.x() - height() / 2, at.y() + 20, width(), height());
    if (const QScreen* screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at)
                                                              : QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        if (r.left() < s.left() + 2) r.moveLeft(s.left() + 2);
        else if (r.right() > s.right() - 2) r.moveRight(s.right() - 2);
        // Lifts the window over the pointer at the screen's foot. With a height of 20 and the
        // pointer at y = 1070 of 1080, the top moves from 1090 to 1048 and the bottom edge to
        // 1067.
        if (r.bottom() > s.bottom()) r.translate(0, -42);
    }
    move(r.topLeft());
    show();
}

void LayerNameWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(rect(), Qt::AlignCenter, text().left(31));
}

LayerBar::LayerBar(QWidget* parent, Hooks hooks)
    : QToolBar("Layers", parent), hooks_(std::move(hooks)), names_(new LayerNameWindow(this)) {
    setObjectName("LayerBar");
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    addWidget(new LayerBarButton(this, 23090));
    addWidget(new LayerBarButton(this, 23091));
}

// Adds and removes at the end only, so the remaining swatches keep their positions. A negative
// count empties the row.
void LayerBar::SetLayerCount(int count) {
    count = std::max(0, count);
    while (int(swatches_.size()) > count) {
        QAction* a = swatches_.back();
        swatches_.pop_back();
        removeAction(a);
        // The action owns its swatch widget, so deleting it destroys the swatch too.
        delete a;
    }
    while (int(swatches_.size()) < count) {
        // The first swatch goes before the first action, and later ones right after the last
        // swatch, so the two buttons stay at the end: s1, s2, 23090, 23091.
        QAction* before = swatches_.empty() ? actions().value(0) : nullptr;
        if (!before) {
            const auto list = actions();
            before = list.value(int(list.indexOf(swatches_.back())) + 1);
        }
        swatches_.push_back(insertWidget(before, new LayerSwatch(this, int(swatches_.size()) + 1)));
    }
    // Swatches that were kept may now stand for other layers.
    RepaintSwatches();
}

// n counts from 1, as in the swatches' object names; null outside the row.
QWidget* LayerBar::Swatch(int n) const {
    return n >= 1 && n <= int(swatches_.size()) ? widgetForAction(swatches_[std::size_t(n - 1)]) : nullptr;
}

void LayerBar::RepaintSwatches() {
    for (QAction* a : swatches_)
        if (QWidget* w = widgetForAction(a)) w->update();
}
