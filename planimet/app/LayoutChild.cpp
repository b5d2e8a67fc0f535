/*
 * Places a layout window and its two scroll bars in a grid and links them: a step, page or end
 * action on a bar becomes a ScrollView call, and the view that results decides where the slider
 * stands. Both bars share the same handlers, told apart by the captured orientation. LayoutOf gets
 * from an MDI child's widget back to the layout window.
 */
#include "LayoutChild.h"

#include "LayoutWindow.h"

#include <QAbstractSlider>
#include <QGridLayout>
#include <QScrollBar>

namespace {

// A scroll bar action as the scroll code it stands for; ThumbTrack for the others.
ScrollCode CodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageDown;
    case QAbstractSlider::SliderToMinimum: return ScrollCode::Top;
    case QAbstractSlider::SliderToMaximum: return ScrollCode::Bottom;
    default: return ScrollCode::ThumbTrack;
    }
}

}  // namespace

LayoutChild::LayoutChild(LayoutWindow* window, QWidget* parent)
    : QWidget(parent), window_(window), horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Adding the window to the grid also makes it a child of this widget, which then deletes it.
    grid->addWidget(window_, 0, 0);
    grid->addWidget(vertical_, 0, 1);
    grid->addWidget(horizontal_, 1, 0);
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->setRange(0, kScrollPositions);
        bar->setValue(kScrollPositions / 2);
        bar->setFocusPolicy(Qt::NoFocus);
        const bool vertical = bar == vertical_;
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, vertical](int action) {
            const ScrollCode code = CodeOf(action);
            if (code != ScrollCode::ThumbTrack) window_->ScrollView(vertical, code);
            // The bar shows where the view went, not where the action alone would put it.
            const ScrollPositions p = ScrollBarPositions(window_->ViewFields());
            // Qt emits actionTriggered before the slider position becomes the bar's value, so the
            // position set here is the one that counts.
            bar->setSliderPosition(vertical ? p.vertical : p.horizontal);
        });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, vertical] {
            window_->ScrollView(vertical, ScrollCode::ThumbPosition, bar->sliderPosition());
        });
    }
    window_->SetScrollBars(horizontal_, vertical_);
    setFocusProxy(window_);
}

// Accepts both the wrapping child and a bare layout window; a null or foreign widget gives null,
// since dynamic_cast passes null through.
LayoutWindow* LayoutOf(QWidget* childWidget) {
    if (auto* child = dynamic_cast<LayoutChild*>(childWidget)) return child->Window();
    return dynamic_cast<LayoutWindow*>(childWidget);
}
