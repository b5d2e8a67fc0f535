// The layout window's mouse, keys, focus and scroll bars: Qt events become the plain
// routing of LayoutInput, which reaches the window and the frame through this host.
#include "CalculatorSettings.h"
#include "LayoutFrameLink.h"
#include "LayoutWindow.h"
#include "MouseInfoWindow.h"
#include "qt/QImageSurface.h"
#include "ui/MessageBox.h"

#include <algorithm>

#include <QApplication>
#include <QBitmap>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

namespace {

// The zoom cursor: a magnifying glass with a plus, the hot spot in the lens.
const QCursor& ZoomCursor() {
    static const QCursor cursor = [] {
        QPixmap image(32, 32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(QPoint(12, 12), 8, 8);
        p.drawLine(8, 12, 16, 12);
        p.drawLine(12, 8, 12, 16);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(18, 18, 27, 27);
        p.end();
        return QCursor(image, 12, 12);
    }();
    return cursor;
}

// The virtual key code of a key event; 0 for keys the window does not tell apart.
int VirtualKey(const QKeyEvent& e) {
    const int k = e.key();
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9 && !keypad) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Plus: return keypad ? vk::Add : 187;
    case Qt::Key_Minus: return keypad ? vk::Subtract : 189;
    default: return 0;
    }
}

}  // namespace

class LayoutWindow::InputHost : public LayoutInputHost {
public:
    explicit InputHost(LayoutWindow& w) : w_(w) {}

    LayoutView& View() override { return w_.ViewFields(); }
    bool HasLayout() const override { return true; }
    gdi::Surface* Picture() override { return w_.Screen(); }
    void ShowPicture() override {
        if (!w_.inOverlay_) w_.ScreenChanged();
    }
    void ViewChanged() override {
        w_.StopPaint();
        w_.UpdateScrollBars();
        w_.update();
    }
    void Redraw() override { w_.CmRedraw(); }
    bool SnapToGrid() const override { return w_.settings_.snapToGrid; }
    bool SnapOrto() const override { return w_.settings_.snapOrto; }
    std::int32_t GridSize() const override { return std::int32_t(w_.settings_.gridSize); }
    std::int32_t SnapStep() const override { return SaturateStep(w_.view_.snapStep); }
    int PolygonFillMode() const override { return w_.settings_.winding ? gdi::WINDING : gdi::ALTERNATE; }
    void ShowStatusText(const std::string& text) override {
        if (w_.link_) w_.link_->ShowStatusText(text);
    }
    void ShowStatusField(int field, const std::string& text) override {
        if (w_.link_) w_.link_->ShowStatusField(field, text);
    }
    void ShowMouseInfo(const std::string& text, bool above) override {
        MouseInfoWindow* info = w_.link_ ? w_.link_->MouseInfo() : nullptr;
        if (!info) return;
        // With the coordinates switched off the window stays empty.
        info->SetInfoText(w_.settings_.showCoordinates ? text : std::string(), above);
    }
    void HideMouseInfo() override {
        if (MouseInfoWindow* info = w_.link_ ? w_.link_->MouseInfo() : nullptr) info->Suspend();
    }
    void RevealMouseInfo() override {
        if (!w_.settings_.showCoordinates) return;
        if (MouseInfoWindow* info = w_.link_ ? w_.link_->MouseInfo() : nullptr) info->Resume();
    }
    void ShowWarning(const std::string& text) override {
        ShowMouseInfo({}, false);
        w_.capture_ = false;
        ShowMessageBox(text, "Warning", MsgButtons::Ok, MsgIcon::None);
    }
    void SetCursor(int cursor) override {
        w_.cursorId_ = cursor;
        if (cursor == kZoomCursor) w_.setCursor(ZoomCursor());
        else if (cursor == kMeasureCursor) w_.setCursor(Qt::CrossCursor);
        else w_.setCursor(Qt::ArrowCursor);
    }
    bool HasCapture() const override { return w_.capture_; }
    // The capture is the window's own record of the pointer being its own; Qt delivers the
    // moves of a drag outside the window by itself and tells when the pointer leaves.
    void SetCapture(bool capture) override { w_.capture_ = capture; }
    bool IsUnderPointer(gdi::Point p) const override { return w_.rect().contains(p.x, p.y); }
    void PostCommand(CommandTarget target, int id) override {
        // The window handles none of its own posts; the exit command goes on to the frame.
        if (target == CommandTarget::Window && id != 24310) return;
        if (!w_.link_) return;
        QTimer::singleShot(0, &w_, [link = w_.link_, id] { link->PostClientCommand(id); });
    }
    void PostScroll(bool vertical, ScrollCode code) override {
        QTimer::singleShot(0, &w_, [w = &w_, vertical, code] { w->ScrollView(vertical, code); });
    }
    void SelectMode(int mode) override {
        if (w_.link_) w_.link_->SelectMode(mode);
    }
    void MoveRulerMarks(gdi::Point p) override { w_.MoveRulerMarks(p.x, p.y); }
    void EraseRulerMarks() override { w_.EraseRulerMarks(); }

private:
    static std::int32_t SaturateStep(std::int64_t step) {
        return std::int32_t(std::clamp<std::int64_t>(step, 0, INT32_MAX));
    }
    LayoutWindow& w_;
};


LayoutInput& LayoutWindow::Input() {
    if (!input_) {
        inputHost_ = std::make_unique<InputHost>(*this);
        input_ = std::make_unique<LayoutInput>(*inputHost_);
        paintOverlay = [this](gdi::Surface& surface) {
            if (&surface != Screen()) return;
            // The paint shows the screen itself afterwards.
            inOverlay_ = true;
            input_->AfterPaint();
            inOverlay_ = false;
        };
    }
    return *input_;
}

void LayoutWindow::StartInput() {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    Input();
}

void LayoutWindow::CmZoomIn() { Input().ArmOneShotZoom(); }

void LayoutWindow::CmZoomOut() { Input().ZoomOut(); }

void LayoutWindow::SetMode(int mode) { Input().SetMode(mode); }

void LayoutWindow::SetScrollBars(QScrollBar* horizontal, QScrollBar* vertical) {
    hBar_ = horizontal;
    vBar_ = vertical;
    UpdateScrollBars();
}

void LayoutWindow::UpdateScrollBars() {
    const ScrollPositions p = ScrollBarPositions(view_);
    if (hBar_) hBar_->setValue(p.horizontal);
    if (vBar_) vBar_->setValue(p.vertical);
    view_.fullRedraw = view_.gridDirty = true;
}

void LayoutWindow::ScrollView(bool vertical, ScrollCode code, int position) {
    StopPaint();
    const int p = ::ScrollView(view_, vertical, code, position);
    if (p < 0) return;
    if (QScrollBar* bar = vertical ? vBar_ : hBar_) bar->setValue(p);
    view_.fullRedraw = true;
    update();
}

void LayoutWindow::mousePressEvent(QMouseEvent* e) {
    // The click that activates the window only activates it.
    if (activatingClick_) {
        activatingClick_ = false;
        return;
    }
    const gdi::Point p{e->position().toPoint().x(), e->position().toPoint().y()};
    if (e->button() == Qt::LeftButton) Input().LButtonDown(p);
    else if (e->button() == Qt::RightButton) Input().RButtonDown(p);
}

void LayoutWindow::mouseMoveEvent(QMouseEvent* e) {
    Input().MouseMove({e->position().toPoint().x(), e->position().toPoint().y()});
}

void LayoutWindow::mouseReleaseEvent(QMouseEvent* e) {
    activatingClick_ = false;
    if (e->button() == Qt::LeftButton) Input().LButtonUp({e->position().toPoint().x(), e->position().toPoint().y()});
}

void LayoutWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        Input().LButtonDblClk({e->position().toPoint().x(), e->position().toPoint().y()});
}

void LayoutWindow::leaveEvent(QEvent*) {
    // The pointer left: the routing sees a move outside the window. An open band keeps its
    // corner where the pointer last was inside.
    if (!QApplication::mouseButtons() && !Input().Band().open) Input().MouseMove({-1, -1});
}

void LayoutWindow::keyPressEvent(QKeyEvent* e) {
    e->accept();
    // Alt on its own only starts a system key: it keeps the capture for the key after it.
    if (e->key() == Qt::Key_Alt || e->key() == Qt::Key_AltGr || e->key() == Qt::Key_Meta) return;
    const int key = VirtualKey(*e);
    if (e->modifiers() & Qt::AltModifier || key == 121) Input().SysKeyDown(key);
    else Input().KeyDown(key, e->modifiers() & Qt::ControlModifier);
}

void LayoutWindow::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    activatingClick_ = e->reason() == Qt::MouseFocusReason;
    SetMouseActive(true);
    Input().FocusIn(link_ ? link_->CurrentMode() : Input().Mode());
}

void LayoutWindow::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    Input().FocusOut();
    SetMouseActive(false);
}

void LayoutWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Input().ClientSizeChanged();
}
