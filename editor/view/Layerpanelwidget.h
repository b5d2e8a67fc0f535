#pragma once
// The layer bar as a Qt widget: paints the bar through the QImage surface, hands it the
// mouse, shows its hints as tool tips and fits it to the dock it sits in (a dock widget at
// the top or bottom of a main window counts as a horizontal cool bar, one at the left or
// right as a vertical one).
#include "Layerpanel.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace gdi {
class QImageSurface;
}

class LayerPanelWidget : public QWidget, public TLayerPanelHost {
public:
    explicit LayerPanelWidget(QWidget* parent = nullptr);
    ~LayerPanelWidget() override;

    TLayerPanel& panel() { return panel_; }
    // The dock as the widget's parents show it.
    TBarDock DockOfParents() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // ---- TLayerPanelHost ----
    void Repaint() override { update(); }
    void ResizeBar(int width, int height) override;
    void HintChanged(const std::string& hint, int pauseMs) override;
    void FitHostWindow(int width, int height) override;

    // Shows the hint once the mouse has rested for the bar's pause (50 ms from button to
    // button, 500 ms after the mouse came from elsewhere).
    const QTimer& hintTimer() const { return hintTimer_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPoint ToPanel(const QPointF& p) const;
    void ShowHintNow();

    TLayerPanel panel_;
    LayerBarImages images_;
    std::unique_ptr<gdi::QImageSurface> buffer_;
    QTimer hintTimer_;
};
