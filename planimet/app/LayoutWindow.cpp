#include "LayoutWindow.h"

#include "CalcDialogs.h"
#include "CalculatorSettings.h"
#include "qt/QImageSurface.h"
#include "surface/Surface.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

LayoutWindow::LayoutWindow(const std::string& path, CalculatorSettings& settings, const TLayers& appLayers,
                           QWidget* parent)
    : QWidget(parent), path_(path), settings_(settings) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    layout_.SetLayers(&layers_);
    layout_.Settings().scaleWireThickness = settings_.scaleWireThickness;
    layout_.Settings().numCircelToPolygon = int(settings_.numCircelToPolygon);
    layout_.Settings().numRingToWire = int(settings_.numRingToWire);
    bool loaded = false;
    layout_.LockLayout();
    if (!path_.empty()) {
        loaded = layout_.LoadFile(path_) != 0;
        loadFailed_ = !loaded;
    }
    layout_.UnlockLayout();
    if (!loaded) {
        for (int k = 0; k < appLayers.GetCount(); ++k) {
            const int n = appLayers.IndexAt(k + 1);
            std::string name;
            std::int32_t colour = 0, hatch = 0, pen = 0;
            if (appLayers.GetLayer(n, &name, &colour, &hatch, &pen))
                layers_.AddLayer(n, name, colour, hatch, pen, true);
        }
    }
    if (settings_.disableForAll)
        for (int k = 0; k < appLayers.GetCount(); ++k) {
            const int n = appLayers.IndexAt(k + 1);
            if (n > 0 && n < 256) layers_.SetVisible(n, appLayers.IsVisible(n));
        }
    layout_.LockLayout();
    layout_.UpdateExtent();
    mainSymbolPending_ = !layout_.FirstElement() && layout_.FirstSymbol();
    layout_.UnlockLayout();
    SetCalcBoundsToExtent(layout_);
    view_.SetToExtent(layout_.Extent());
    if (mainSymbolPending_) QTimer::singleShot(0, this, [this] { CmInsertSymbol(); });
}

void LayoutWindow::CmZoomAll() {
    layout_.LockLayout();
    layout_.UpdateExtent();
    layout_.UnlockLayout();
    Input().ZoomAll(layout_.Extent());
}

void LayoutWindow::CmRedraw() { update(); }

void LayoutWindow::CmCenter() {
    layout_.LockLayout();
    layout_.UpdateExtent();
    layout_.SaveSnapshot();
    const LayoutExtent e = layout_.Extent();
    const std::int32_t dx = std::int32_t(-(std::int64_t(e.xmin) + e.xmax) / 2);
    const std::int32_t dy = std::int32_t(-(std::int64_t(e.ymin) + e.ymax) / 2);
    for (ElementRecord* rec = layout_.FirstElement(); rec; rec = layout_.NextElement(rec))
        layout_.MoveElement(rec, dx, dy);
    layout_.UpdateExtent();
    view_.x0 += dx;
    view_.y0 += dy;
    layout_.UnlockLayout();
    update();
}

void LayoutWindow::CmFlatten() {
    layout_.LockLayout();
    layout_.SaveSnapshot();
    layout_.FlattenAll();
    layout_.DeselectAll();
    layout_.UpdateExtent();
    layout_.UnlockLayout();
    summary_ = {};
    update();
}

std::vector<SymbolChoiceEntry> LayoutWindow::SymbolChoices() {
    std::vector<SymbolChoiceEntry> list;
    layout_.LockLayout();
    for (SymbolHeader* s = layout_.FirstSymbol(); s; s = layout_.NextSymbol(s)) {
        SymbolChoiceEntry e;
        e.id = std::int32_t(s[ShId]);
        e.name = SymbolName(s);
        if (e.name.empty()) e.name = "<no name, id=" + std::to_string(e.id) + ">";
        list.push_back(e);
    }
    layout_.UnlockLayout();
    return list;
}

void LayoutWindow::CmInsertSymbol() {
    if (!mainSymbolPending_) return;
    mainSymbolPending_ = false;
    ChooseMainSymbol();
}

void LayoutWindow::ChooseMainSymbol() {
    const std::vector<SymbolChoiceEntry> list = SymbolChoices();
    if (list.empty()) return;
    std::int32_t chosen = -1;
    MainSymbolDialog dialog(this, list, chosen);
    if (dialog.exec() != QDialog::Accepted) return;
    layout_.LockLayout();
    layout_.AddSymbolRef(chosen, 1, 0, 0, 1, 0, 0);
    layout_.UnlockLayout();
    QTimer::singleShot(0, this, [this] { CmZoomAll(); });
}

void LayoutWindow::CmSelectBounds() {
    EditBoundsData bounds = FillEditBoundsData(layout_);
    BoundsDialog dialog(this, bounds);
    const int result = dialog.exec();
    if (ApplySelectBounds(layout_, result, bounds)) update();
}

void LayoutWindow::CmCalculate() {
    CalculateData calculation;
    AreaSettings area;
    area.numCircelToPolygon = int(settings_.numCircelToPolygon);
    area.numRingToWire = int(settings_.numRingToWire);
    CalculateDialog dialog(this, layout_, calculation, area);
    dialog.exec();
    summary_ = dialog.Summary();
    update();
}

void LayoutWindow::DrawCalcBounds(gdi::Surface& surface) {
    const CalcBoundsRect b = layout_.CalcBounds();
    const std::int64_t vx1 = view_.x0, vx2 = view_.x0 + view_.w, vy1 = view_.y0, vy2 = view_.y0 + view_.h;
    if (b.xmin <= vx1 && b.ymin <= vy1 && b.xmax >= vx2 && b.ymax >= vy2) return;
    const std::int64_t L = vx1 - 10, R = vx2 + 10, B = vy1 - 10, T = vy2 + 10;
    // A bound beyond its margin is drawn just outside the visible area.
    const std::int64_t x1 = std::max<std::int64_t>(b.xmin, L - 1), x2 = std::min<std::int64_t>(b.xmax, R + 1);
    const std::int64_t y1 = std::max<std::int64_t>(b.ymin, B - 1), y2 = std::min<std::int64_t>(b.ymax, T + 1);
    const gdi::Point p1 = view_.ToScreen(x1, y1), p2 = view_.ToScreen(x2, y2);
    const gdi::Point lb = view_.ToScreen(L, B), rt = view_.ToScreen(R, T);
    const gdi::COLORREF colour = settings_.backgroundBlack ? gdi::RGB(128, 128, 128) : gdi::RGB(192, 192, 192);
    const gdi::Pen old = surface.SelectPen({gdi::PS_DOT, 1, colour});
    surface.MoveTo(p1.x, lb.y);
    surface.LineTo(p1.x, rt.y);
    surface.MoveTo(p2.x, lb.y);
    surface.LineTo(p2.x, rt.y);
    surface.MoveTo(lb.x, p1.y);
    surface.LineTo(rt.x, p1.y);
    surface.MoveTo(lb.x, p2.y);
    surface.LineTo(rt.x, p2.y);
    surface.SelectPen(old);
}

void LayoutWindow::Draw(gdi::Surface& surface) {
    view_.Setup(width(), height());
    DrawCalcBounds(surface);
    if (layout_.IsLocked()) return;
    layout_.LockLayout();
    const LayerRecord* records = layers_.Lock();
    for (ElementRecord* rec = layout_.FirstElement(); rec; rec = layout_.NextElement(rec)) {
        const int layer = int(RecordLayer(*rec));
        const int type = int(RecordType(*rec));
        const bool reference = type == GroupRef || type == SymbolRef || type == EmbeddedGroup;
        if (!reference && records[layer].exists && !records[layer].visible) continue;
        const gdi::COLORREF colour = reference ? gdi::RGB(255, 0, 0)
                                               : gdi::COLORREF(records[layer].exists ? records[layer].colour
                                                                                      : TLayers::DefaultColour(layer));
        const gdi::Pen oldPen = surface.SelectPen(gdi::Pen::Solid(colour));
        const gdi::Brush oldBrush = surface.SelectBrush(reference ? gdi::Brush::Null() : gdi::Brush::Solid(colour));
        const int points = type == ElementType::Polygon || type == ShortPolygon ? RecordPointCount(rec) : 0;
        if (points >= 3) {
            std::vector<gdi::Point> screen(static_cast<std::size_t>(points));
            for (int k = 0; k < points; ++k) {
                std::int32_t x = 0, y = 0;
                RecordPoint(rec, k, x, y);
                screen[std::size_t(k)] = view_.ToScreen(x, y);
            }
            surface.Polygon(screen);
        } else {
            std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
            layout_.ComputeElementBounds(rec, xmin, ymin, xmax, ymax);
            const gdi::Point a = view_.ToScreen(xmin, ymax), b = view_.ToScreen(xmax, ymin);
            surface.Rectangle(a.x, a.y, b.x + 1, b.y + 1);
        }
        surface.SelectBrush(oldBrush);
        surface.SelectPen(oldPen);
    }
    layout_.UnlockLayout();
}

gdi::Surface* LayoutWindow::Screen() { return screen_.get(); }

void LayoutWindow::ScreenChanged() {
    showOnly_ = true;
    update();
}

void LayoutWindow::paintEvent(QPaintEvent*) {
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    if (!showOnly_ || !screen_ || screen_->Image().width() != w || screen_->Image().height() != h) {
        const gdi::COLORREF background = settings_.backgroundBlack ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 255, 255);
        if (!screen_ || screen_->Image().width() != w || screen_->Image().height() != h)
            screen_ = std::make_unique<gdi::QImageSurface>(w, h, background);
        else
            screen_->FillRect({0, 0, w, h}, gdi::Brush::Solid(background));
        view_.snapStep = settings_.gridSize;
        Draw(*screen_);
        if (paintOverlay) paintOverlay(*screen_);
    }
    showOnly_ = false;
    QPainter painter(this);
    painter.drawImage(0, 0, screen_->Image());
}
