/*
 * Shows a layout in a widget and carries out the commands on it. A paint event either copies the
 * finished image in screen_ to the widget or has a new picture drawn, which passes through
 * BeginPicture, ContinuePicture and FinishPicture, at once in Draw or in short slices driven by
 * sliceTimer_. painter_ exists while a picture is under way, and the layers stay locked for that
 * time, so the commands call StopPaint before they touch the layout. showOnly_ marks an update
 * that needs no more than the copy.
 */
#include "LayoutWindow.h"

#include "CalcDialogs.h"
#include "CalculatorSettings.h"
#include "qt/QImageSurface.h"
#include "surface/Surface.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The client size the last paint of any layout window saw: a window of another size draws
// everything again.
int lastClientWidth = 0, lastClientHeight = 0;

// How long one slice of a screen paint runs before the event loop gets its turn.
constexpr std::int64_t kSliceMilliseconds = 12;

// The steady clock is not moved by changes of the system time, which could otherwise stretch or
// cut a slice.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

LayoutWindow::LayoutWindow(const std::string& path, CalculatorSettings& settings, const TLayers& appLayers,
                           QWidget* parent)
    : QWidget(parent), path_(path), settings_(settings) {
    // paintEvent covers the client with its image, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    sliceTimer_ = new QTimer(this);
    sliceTimer_->setSingleShot(true);
    // With an interval of 0 the timeout comes once the waiting events have been handled, which
    // lets input in between two slices. Being single-shot, the timer is started again by each
    // slice that yields.
    sliceTimer_->setInterval(0);
    connect(sliceTimer_, &QTimer::timeout, this, [this] { PaintSlice(); });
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
        // Reached with an empty path or after a failed load: the layers then come from the
        // application's list. IndexAt takes positions from 1, hence k + 1.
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
            // Only layers 1 to 255 take over the application's visibility; others keep their own.
            const int n = appLayers.IndexAt(k + 1);
            if (n > 0 && n < 256) layers_.SetVisible(n, appLayers.IsVisible(n));
        }
    layout_.LockLayout();
    layout_.UpdateExtent();
    // The layout has symbols but no element of its own, so there is nothing to show until one of
    // the symbols is placed.
    mainSymbolPending_ = !layout_.FirstElement() && layout_.FirstSymbol();
    layout_.UnlockLayout();
    // The calculation bounds and the view both start from the extent, so they come after
    // UpdateExtent.
    SetCalcBoundsToExtent(layout_);
    view_.SetToExtent(layout_.Extent());
    // Delayed to the event loop, so that the constructor has returned before a modal dialog opens.
    if (mainSymbolPending_) QTimer::singleShot(0, this, [this] { CmInsertSymbol(); });
}

// A picture under way is dropped, not completed. painter_ was built on the layout, the layers and
// the image, so it goes first, while these still exist.
LayoutWindow::~LayoutWindow() {
    if (painter_) {
        sliceTimer_->stop();
        qApp->removeEventFilter(this);
        painter_.reset();
    }
}

void LayoutWindow::CmZoomAll() {
    StopPaint();
    layout_.LockLayout();
    layout_.UpdateExtent();
    layout_.UnlockLayout();
    view_.fullRedraw = view_.gridDirty = true;
    Input().ZoomAll(layout_.Extent());
}

// repaintWanted_ is needed because a paint ended by StopPaint leaves showOnly_ set, and paintEvent
// would then just copy the old image if the picture key is unchanged.
void LayoutWindow::CmRedraw() {
    StopPaint();
    repaintWanted_ = true;
    update();
}

void LayoutWindow::CmCenter() {
    StopPaint();
    layout_.LockLayout();
    layout_.UpdateExtent();
    // The snapshot precedes the first move, so it holds the elements at their old places.
    layout_.SaveSnapshot();
    const Box32 e = layout_.Extent();
    // Shifts the middle of the extent to the origin. The sum is formed in 64 bits because two
    // int32 bounds can overflow 32: for x from 100 to 301 it is 401, dx is -200, and the extent
    // becomes -100 to 101.
    const std::int32_t dx = std::int32_t(-(std::int64_t(e.x0) + e.x1) / 2);
    const std::int32_t dy = std::int32_t(-(std::int64_t(e.y0) + e.y1) / 2);
    for (ElementRecord* rec = layout_.FirstElement(); rec; rec = layout_.NextElement(rec))
        layout_.MoveElement(rec, dx, dy);
    layout_.UpdateExtent();
    // The view moves along with the elements, so they stay at the same place on the screen.
    view_.x0 += dx;
    view_.y0 += dy;
    layout_.UnlockLayout();
    update();
}

void LayoutWindow::CmFlatten() {
    StopPaint();
    layout_.LockLayout();
    layout_.SaveSnapshot();
    layout_.FlattenAll();
    layout_.DeselectAll();
    layout_.UpdateExtent();
    layout_.UnlockLayout();
    // The summary came from a calculation on the layout as it was before flattening, so it is
    // emptied.
    summary_ = {};
    update();
}

// Ids and names are copied under the lock, so the list can feed a dialog after the lock is
// released. A symbol with id 7 and no name is listed as "<no name, id=7>".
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
    // Cleared before the dialog opens, so that a second call while it is open does nothing.
    mainSymbolPending_ = false;
    ChooseMainSymbol();
}

// The layout is unlocked while the dialog runs, because paintEvent starts no new picture on a
// locked one. The lock is taken again only to add the reference to the chosen symbol. An empty
// list or a cancelled dialog leaves the layout as it is.
void LayoutWindow::ChooseMainSymbol() {
    StopPaint();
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

// The dialog edits a local record. ApplySelectBounds gets the result code along with it, and its
// return value decides whether the window is repainted.
void LayoutWindow::CmSelectBounds() {
    StopPaint();
    EditBoundsData bounds = FillEditBoundsData(layout_);
    BoundsDialog dialog(this, bounds);
    const int result = dialog.exec();
    if (ApplySelectBounds(layout_, result, bounds)) update();
}

void LayoutWindow::CmCalculate() {
    StopPaint();
    CalculateData calculation;
    AreaSettings area;
    area.numCircelToPolygon = int(settings_.numCircelToPolygon);
    area.numRingToWire = int(settings_.numRingToWire);
    CalculateDialog dialog(this, layout_, calculation, area);
    dialog.exec();
    // Taken over however the dialog was closed, so it replaces the summary of an earlier
    // calculation.
    summary_ = dialog.Summary();
    update();
}

void LayoutWindow::DrawCalcBounds(gdi::Surface& surface) {
    const Box32 b = layout_.CalcBounds();
    const std::int64_t vx1 = view_.x0, vx2 = view_.x0 + view_.w, vy1 = view_.y0, vy2 = view_.y0 + view_.h;
    // Bounds that enclose the whole view have no edge to show.
    if (b.x0 <= vx1 && b.y0 <= vy1 && b.x1 >= vx2 && b.y1 >= vy2) return;
    // For a view from 0 to 1000, L is -10 and R is 1010. A left bound of -5000 is pulled to -11,
    // one unit past the margin, and its line falls outside the view. The lines themselves run from
    // margin to margin, so their ends stay out of sight.
    const std::int64_t L = vx1 - 10, R = vx2 + 10, B = vy1 - 10, T = vy2 + 10;
    // A bound beyond its margin is drawn just outside the visible area.
    const std::int64_t x1 = std::max<std::int64_t>(b.x0, L - 1), x2 = std::min<std::int64_t>(b.x1, R + 1);
    const std::int64_t y1 = std::max<std::int64_t>(b.y0, B - 1), y2 = std::min<std::int64_t>(b.y1, T + 1);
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

// Read when a picture begins. A setting changed later shows up in CurrentPictureKey and so leads
// to a new picture.
DrawSettings LayoutWindow::Drawing() const {
    DrawSettings d;
    d.fill = settings_.fill;
    d.showInteriors = settings_.showInteriors;
    d.showBorders = settings_.showBorders;
    d.backgroundBlack = settings_.backgroundBlack;
    d.levels = settings_.levels;
    d.numRingToWire = int(settings_.numRingToWire);
    d.polyFillMode = settings_.winding ? gdi::WINDING : gdi::ALTERNATE;
    return d;
}

// Two equal keys mean the image can be shown again. The view's height is left out, as it follows
// from its width and the client size. A change the key does not cover, such as an element moved
// within the layout, goes unnoticed here, so a new setting that alters the picture has to be
// added. Fill, borders and rulers alone give flags 1 + 4 + 16 = 21.
LayoutWindow::PictureKey LayoutWindow::CurrentPictureKey() {
    PictureKey k;
    k.x0 = view_.x0, k.y0 = view_.y0, k.w = view_.w;
    k.width = width(), k.height = height();
    const DrawSettings d = Drawing();
    k.flags = (d.fill ? 1 : 0) | (d.showInteriors ? 2 : 0) | (d.showBorders ? 4 : 0) | (d.backgroundBlack ? 8 : 0) |
              (settings_.showRulers ? 16 : 0) | (settings_.showGrid ? 32 : 0) | (d.polyFillMode == gdi::WINDING ? 64 : 0);
    k.levels = d.levels;
    k.rings = d.numRingToWire;
    k.gridSize = settings_.gridSize;
    k.bounds = layout_.CalcBounds();
    k.elementEnd = layout_.ElementEndIndex();
    // Visibility and looks of the layers, folded into one number.
    std::uint64_t h = 1469598103934665603ull;
    // Each value is mixed in by xor and multiplication, so its position counts as well as its
    // size. Overflow simply wraps, the type being unsigned.
    const LayerRecord* r = layers_.Lock();
    for (int n = 0; n < layers_.Capacity(); ++n) {
        for (std::uint64_t v : {std::uint64_t(r[n].visible), std::uint64_t(std::uint32_t(r[n].colour)),
                                std::uint64_t(std::uint32_t(r[n].hatch)), std::uint64_t(std::uint32_t(r[n].penStyle))})
            h = (h ^ v) * 1099511628211ull;
    }
    layers_.Unlock();
    k.layers = h;
    return k;
}

void LayoutWindow::BeginPicture(gdi::Surface& surface, PaintPollFunction poll) {
    target_ = &surface;
    view_.SetupClient(width(), height(), settings_.showRulers, logicalDpiX(), logicalDpiY());
    // Taken after SetupClient, which can change the view's width when it fits the extent. A key
    // taken earlier would differ from the one paintEvent computes next and cause a needless
    // redraw.
    shownKey_ = CurrentPictureKey();
    if (view_.clientWidth != lastClientWidth || view_.clientHeight != lastClientHeight) {
        lastClientWidth = view_.clientWidth, lastClientHeight = view_.clientHeight;
        view_.fullRedraw = view_.gridDirty = true;
    }
    const gdi::COLORREF background = settings_.backgroundBlack ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 255, 255);
    surface.FillRect({0, 0, view_.clientWidth, view_.clientHeight}, gdi::Brush::Solid(background));
    surface.SetBkColor(background);
    if (settings_.showRulers) {
        // The rulers are drawn in client coordinates, before the origin moves. From then on,
        // pixels from ToScreen land right of and below the strip, and the clip keeps the picture
        // off it.
        DrawRulers(surface, view_, {0, 0, view_.clientWidth, view_.clientHeight}, marks_, mouseActive_);
        surface.SetViewportOrg(LayoutView::kRulerSize, LayoutView::kRulerSize);
        surface.IntersectClipRect(0, 0, view_.drawWidth, view_.drawHeight);
    }
    DrawCalcBounds(surface);
    // The layers stay locked until FinishPicture, because the painter keeps working on the
    // records. The layout is locked only for the length of each call, so that other code can use
    // it between slices.
    painter_ = std::make_unique<LayoutPainter>(layout_, layers_.Lock(), surface, view_, Drawing());
    layout_.LockLayout();
    painter_->Begin(LayoutPainter::Target::Screen, std::move(poll));
    layout_.UnlockLayout();
}

PaintStatus LayoutWindow::ContinuePicture() {
    layout_.LockLayout();
    const PaintStatus status = painter_->Run();
    layout_.UnlockLayout();
    return status;
}

// Closes what BeginPicture opened, once per picture and with its final status. The painter goes
// before the layers are unlocked, since it was given their records.
void LayoutWindow::FinishPicture(PaintStatus status) {
    gdi::Surface& surface = *target_;
    painter_->End();
    painter_.reset();
    layers_.Unlock();
    // Also after an early stop: what the loop did not reach keeps its old drawn marks.
    view_.fullRedraw = false;
    // The steps follow the grid size and the scale, whichever changed.
    ComputeGridSteps(view_, settings_.gridSize);
    if (settings_.showGrid)
        DrawGridDots(surface, view_, settings_.backgroundBlack ? gdi::RGB(255, 255, 0) : gdi::RGB(0, 0, 255));
    // The overlay is drawn while origin and clip are still those of the drawing area. Both are
    // reset afterwards, because the ruler marks are later drawn straight into the same image in
    // client coordinates.
    if (paintOverlay) paintOverlay(surface);
    surface.ResetClip();
    surface.SetViewportOrg(0, 0);
    lastStatus_ = status;
    target_ = nullptr;
}

// Passes no poll function, so nothing asks for a pause and a single ContinuePicture has to bring
// the picture to its end.
void LayoutWindow::Draw(gdi::Surface& surface) {
    StopPaint();
    BeginPicture(surface, {});
    FinishPicture(ContinuePicture());
}

// The stop request must be tested first. StopPaint loops until the painter no longer yields and
// does not renew sliceStart_, so with the tests swapped a used-up slice would yield again and
// again.
PaintPoll LayoutWindow::Poll() {
    if (stopRequested_) return PaintPoll::Stop;
    if (sliced_ && NowMs() - sliceStart_ >= kSliceMilliseconds) return PaintPoll::Yield;
    return PaintPoll::Continue;
}

void LayoutWindow::StartScreenPaint() {
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    if (!screen_ || screen_->Image().width() != w || screen_->Image().height() != h) {
        // A new image carries no ruler marks, so there are none to erase from it.
        marks_.shown = false;
        screen_ = std::make_unique<gdi::QImageSurface>(w, h);
    }
    // StopPaint leaves this set, and Poll would end the new picture at once.
    stopRequested_ = false;
    // On the application object the filter sees events before their receivers do, whichever widget
    // they are meant for.
    qApp->installEventFilter(this);
    sliceStart_ = NowMs();
    BeginPicture(*screen_, [this] { return Poll(); });
    PaintSlice();
}

void LayoutWindow::PaintSlice() {
    if (!painter_) return;
    sliceStart_ = NowMs();
    const PaintStatus status = ContinuePicture();
    if (status == PaintStatus::Yielded) {
        // painter_ stays set until the timeout, which keeps paintEvent from beginning a second
        // picture. Meanwhile the part drawn so far is shown.
        sliceTimer_->start();
        showOnly_ = true;
        update();
        return;
    }
    sliceTimer_->stop();
    qApp->removeEventFilter(this);
    FinishPicture(status);
    showOnly_ = true;
    update();
}

// Does nothing without a picture under way, so commands can call it freely. Otherwise it runs the
// painter until it reports something other than Yielded and finishes the picture. On return
// painter_ is empty and the layers are unlocked.
void LayoutWindow::StopPaint() {
    if (!painter_) return;
    stopRequested_ = true;
    sliceTimer_->stop();
    PaintStatus status;
    while ((status = ContinuePicture()) == PaintStatus::Yielded) {}
    qApp->removeEventFilter(this);
    FinishPicture(status);
    showOnly_ = true;
    update();
}

bool LayoutWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // Input that arrives during a paint ends it before the input is handled.
    if (painter_ && (t == QEvent::KeyPress ||
                     (t == QEvent::MouseButtonPress &&
                      (static_cast<QMouseEvent*>(event)->button() & (Qt::LeftButton | Qt::RightButton)))))
        StopPaint();
    // The base class returns false, so the key or click still reaches its receiver.
    return QWidget::eventFilter(watched, event);
}

// Null before the first paint and while a picture is under way, when the image's origin and clip
// belong to the painter. Callers have to test for it.
gdi::Surface* LayoutWindow::Screen() { return painter_ ? nullptr : screen_.get(); }

void LayoutWindow::ScreenChanged() {
    showOnly_ = true;
    update();
}

void LayoutWindow::MoveRulerMarks(int x, int y) {
    if (!settings_.showRulers) {
        marks_.shown = false;
        return;
    }
    if (gdi::Surface* s = Screen()) {
        ::MoveRulerMarks(*s, marks_, x, y);
        ScreenChanged();
    }
}

void LayoutWindow::EraseRulerMarks() {
    if (gdi::Surface* s = Screen()) {
        ::EraseRulerMarks(*s, marks_);
        ScreenChanged();
    }
}

void LayoutWindow::paintEvent(QPaintEvent*) {
    // Whatever changed what the picture shows since it was drawn asks for a new one, also
    // when the request came with a mere showing of the picture.
    if (showOnly_ && (repaintWanted_ || !(CurrentPictureKey() == shownKey_))) showOnly_ = false;
    // The request is used up here. The two cases that follow can still put the painting off.
    repaintWanted_ = false;
    // While the left button is held (a band or a line being dragged over the picture) the
    // picture is only shown; the paint it asked for comes with the next one.
    if (!showOnly_ && !painter_ && input_ && input_->ButtonDown() && screen_ && screen_->Image().size() == size()) {
        showOnly_ = true;
        repaintWanted_ = true;
    }
    if (!painter_ && !showOnly_) {
        // The last image, if there is one, is shown in the meantime, and the update 50 ms later
        // tries again.
        if (layout_.IsLocked()) {
            // The store is busy (a print draws from it): paint once it is free again.
            QTimer::singleShot(50, this, [this] { update(); });
        } else if (sliced_) {
            StartScreenPaint();
        } else {
            if (!screen_ || screen_->Image().size() != size())
                screen_ = std::make_unique<gdi::QImageSurface>(std::max(width(), 1), std::max(height(), 1));
            Draw(*screen_);
        }
    }
    showOnly_ = false;
    // There is no image yet if the first paint found the layout locked.
    if (!screen_) return;
    QPainter painter(this);
    painter.drawImage(0, 0, screen_->Image());
}
