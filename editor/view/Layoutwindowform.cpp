/*
 * Connects the Qt widgets of one layout window to the view and window objects that do the editing:
 * input events are translated and passed on, and drawing comes back through a back buffer. A
 * change only marks an area dirty and starts a timer; StartPaint then sets up buffer and clip,
 * ContinuePaint draws in slices with the event loop running between them, and FinishPaint closes
 * the run. While rendering_ is set, an application-wide filter cuts the paint short for input, and
 * CheckStoppedPaint later draws what was left out. The symbol tree is filled from the layout under
 * fillingTree_, which keeps program changes apart from the user's.
 */
#include "Layoutwindowform.h"

#include "Libraries.h"
#include "Librarypanelwidget.h"
#include "Cursortable.h"
#include "ui/MessageBox.h"
#include "qt/QImageSurface.h"
#include "Qttreeitems.h"
#include "Symbolproperties.h"
#include "core/Unitlistviews.h"
#include "core/Unitmainform.h"
#include "Viewservices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <unordered_map>
#include <vector>

namespace {

// The data under this format is the symbol's name in UTF-8, so it has meaning only within the
// layout whose tree started the drag.
constexpr const char* TreeDragFormat = "application/x-vexlay-symbol";

// Builds the state as a bit set: Shift held with the left button down gives ssShift | ssLeft. Qt
// leaves the button just released out of buttons(), so a mouse-up is reported without its own
// button bit.
unsigned ShiftState(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    unsigned s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// Returns false for extra buttons such as back and forward and leaves out unset; callers must
// return before reading it.
bool ButtonOf(Qt::MouseButton b, TMouseButton& out) {
    switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
    }
}

QCursor CursorOf(int number) {
    if (const QCursor* c = TableCursor(number)) return *c;
    // The framework's own: the hourglass, the arrow and the default cursor (an arrow too).
    return number == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor;
}

}  // namespace

// ---- the view widget ----

LayoutViewWidget::LayoutViewWidget(LayoutWindowForm& form, QWidget* parent)
    : QWidget(parent), form_(form) {
    // Without tracking Qt sends moves only while a button is held, and the view would not hear of
    // the pointer in between.
    setMouseTracking(true);
    // Qt does not erase the widget first, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setCursor(*TableCursor(crCross));
    // A click in the view leaves the keyboard focus where it is, so keys can keep going to the
    // tree, whose filter passes them to the window.
    setFocusPolicy(Qt::NoFocus);
}

// Only copies the back buffer and draws no layout itself. If the buffer is absent or has another
// size, the background is filled first so that no pixel stays undefined.
void LayoutViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& image = form_.BackBuffer();
    if (image.isNull() || image.size() != size()) {
        p.fillRect(rect(), VexMainForm().Settings.BackgroundBlack ? Qt::black : Qt::white);
        // A paint under way is left alone here: InvalidateView would make it start over at each
        // repaint, including those its own slices cause.
        if (!form_.Rendering()) form_.InvalidateView();
        if (image.isNull()) return;
    }
    // A buffer of the old size is still shown from the top left corner until the new paint
    // replaces it.
    p.drawImage(0, 0, image);
}

void LayoutViewWidget::resizeEvent(QResizeEvent*) { form_.ViewResized(); }

void LayoutViewWidget::mousePressEvent(QMouseEvent* e) {
    TMouseButton b;
    if (!ButtonOf(e->button(), b)) return;
    // The first click on an inactive window only activates it: the window may have become
    // active on the way of this very press.
    if (form_.TakeActivatingPress()) {
        // The release belonging to the swallowed press must vanish too, or the view would get a
        // mouse-up without a mouse-down.
        swallowRelease_ = true;
        return;
    }
    const QPoint p = e->position().toPoint();
    form_.view().FormMouseDown(b, ShiftState(e->modifiers(), e->buttons()), p.x(), p.y());
    form_.InputHandled();
}

void LayoutViewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    TMouseButton b;
    if (!ButtonOf(e->button(), b)) return;
    const QPoint p = e->position().toPoint();
    // Qt sends the second press of a double click here instead of to mousePressEvent, so the view
    // gets one mouse-down for it, marked with ssDouble.
    form_.view().FormMouseDown(b, ShiftState(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
    form_.InputHandled();
}

// Moves do not end with InputHandled: they neither stop a paint nor finish a gesture.
void LayoutViewWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    form_.view().FormMouseMove(ShiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

void LayoutViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b;
    if (!ButtonOf(e->button(), b)) return;
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    const QPoint p = e->position().toPoint();
    form_.view().FormMouseUp(b, ShiftState(e->modifiers(), e->buttons()), p.x(), p.y());
    form_.InputHandled();
}

void LayoutViewWidget::wheelEvent(QWheelEvent* e) {
    // Comes before the wheel step is applied, and also when the vertical delta turns out to be
    // zero.
    form_.view().CancelPendingInput();
    const QPoint p = e->position().toPoint();
    const int dy = e->angleDelta().y();
    // A purely horizontal wheel step, or one the view declines, is ignored so that Qt can offer it
    // to the parent.
    if (dy != 0 && form_.view().FormMouseWheel(p.x(), p.y(), dy > 0)) e->accept();
    else e->ignore();
}

void LayoutViewWidget::dragEnterEvent(QDragEnterEvent* e) {
    // A tree drag is taken only from this form's own tree, because the drop looks the name up in
    // this form's layout. A library drag needs an open set of libraries.
    if (e->mimeData()->hasFormat(TreeDragFormat) && e->source() == form_.tree()) e->acceptProposedAction();
    else if (e->mimeData()->hasFormat(LibraryDragFormat) && EditorLibraries()) e->acceptProposedAction();
}

// Handles two kinds of drop. A library symbol goes to DropLibrarySymbol; a tree symbol becomes a
// call in the current symbol, placed at the snapped drop point and left as the only selected
// record.
void LayoutViewWidget::dropEvent(QDropEvent* e) {
    if (e->mimeData()->hasFormat(LibraryDragFormat)) {
        TLibraries* libraries = EditorLibraries();
        if (!libraries) return;
        const QPoint p = e->position().toPoint();
        const LibraryDrop result = DropLibrarySymbol(form_.view(), libraries->SelectedSymbol(), p.x(), p.y());
        if (result == LibraryDrop::CallAdded || result == LibraryDrop::CallRefused) form_.ShowTree(form_.ShowsTree());
        e->acceptProposedAction();
        return;
    }
    if (!e->mimeData()->hasFormat(TreeDragFormat) || e->source() != form_.tree()) return;
    TLayoutView& v = form_.view();
    SymbolDescription* current = v.layout().CurrentSymbol();
    if (!current) return;
    const QPoint p = e->position().toPoint();
    // The drop point goes through the view's own press fields, and the call is placed at the
    // snapped position, not at the raw one.
    v.ScreenToLayout(p.x(), p.y(), v.PressPoint.x, v.PressPoint.y);
    v.SnapPoint(v.PressPoint.x, v.PressPoint.y, v.PressSnapped.x, v.PressSnapped.y);
    const std::string name = QString::fromUtf8(e->mimeData()->data(TreeDragFormat)).toStdString();
    SymbolDescription* target = v.layout().SymbolByName(name);
    if (!target) return;
    // The step mark goes in before the selection and the records change, so both changes follow it
    // in the undo list.
    current->UndoList().PushStepMark();
    current->DeselectAll();
    const RecordIndex r = current->AddCall(target->Id(), v.PressSnapped.x, v.PressSnapped.y);
    if (r != NoRecord) {
        // The record's first word carries the selection flag. It is fetched after AddCall, as
        // adding a record may move the others, and the bit is set in unsigned arithmetic so that
        // the sign bit causes no trouble.
        std::int32_t& h = current->RecordWords(r)[0];
        h = std::int32_t(std::uint32_t(h) | DPSELECTED);
        current->UpdateSelection();
        form_.ShowTree(form_.ShowsTree());
    } else {
        // DeselectAll has already run, so the selection data must be brought up to date even when
        // no call was added.
        current->UpdateSelection();
    }
    e->acceptProposedAction();
    form_.InvalidateView();
}

// ---- rulers ----

RulerWidget::RulerWidget(LayoutWindowForm& form, TRuler& ruler, QWidget* parent)
    : QWidget(parent), form_(form), ruler_(ruler) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The callback captures this widget while the ruler belongs to the window object; the form's
    // destructor clears it before either goes away.
    ruler_.onChange = [this] { Repaint(); };
}

// Draws the whole ruler into its own buffer, which is replaced whenever the widget's size has
// changed. A widget without area gets no buffer.
void RulerWidget::Repaint() {
    if (width() < 1 || height() < 1) return;
    if (!buffer_ || buffer_->Image().size() != size())
        buffer_ = std::make_unique<gdi::QImageSurface>(width(), height());
    ruler_.Paint(*buffer_, width(), height(), true);
    update();
}

void RulerWidget::SetCurrentPos(std::int64_t v) {
    // The position may be set before the first paint. If the widget still has no area, Repaint
    // makes no buffer and the ruler is handed a null surface.
    if (!buffer_) Repaint();
    ruler_.SetCurrentPos(v, buffer_.get(), width(), height());
    update();
}

void RulerWidget::paintEvent(QPaintEvent*) {
    // Repaint also asks for another update, but the next paint event finds the sizes equal, so
    // this does not go on in a circle.
    if (!buffer_ || buffer_->Image().size() != size()) Repaint();
    QPainter p(this);
    if (buffer_) p.drawImage(0, 0, buffer_->Image());
}

void RulerWidget::resizeEvent(QResizeEvent*) { Repaint(); }

void RulerWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    if (ruler_.Horizontal()) form_.window().HRulerPanelMouseDown(p.x(), p.y());
    else form_.window().VRulerPanelMouseDown(p.x(), p.y());
    form_.InputHandled();
}

void RulerWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (ruler_.Horizontal()) form_.window().HRulerPanelMouseMove(p.x(), p.y());
    else form_.window().VRulerPanelMouseMove(p.x(), p.y());
}

// Qt keeps sending the mouse to the widget that was pressed, so the release arrives here even when
// the pointer has left the ruler.
void RulerWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    if (ruler_.Horizontal()) form_.window().HRulerPanelMouseUp(p.x(), p.y());
    else form_.window().VRulerPanelMouseUp(p.x(), p.y());
    form_.InputHandled();
}

void RulerWidget::leaveEvent(QEvent*) {
    if (ruler_.Horizontal()) form_.window().HRulerPanelExit();
    else form_.window().VRulerPanelExit();
}

// ---- the form ----

namespace {
// The tree starts a drag of the symbol named by the pressed node. A press selects the node
// only when the button is released without a drag, so dragging a symbol into the view does
// not open it (the drop would then be a call of the symbol into itself).
class SymbolTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // A plain function, not a Qt signal, so blockSignals on the tree does not hold it back;
    // TreeSelectionChanged therefore tests fillingTree_ as well.
    std::function<void()> onSelected;
    // True from a left press until its release or the end of a drag. TreeSelectionChanged ignores
    // the current node changing in that time.
    bool Pressing() const { return pressing_; }

protected:
    // Only the first item's name travels with the drag. Qt takes ownership of the returned object.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        auto* mime = new QMimeData;
        if (!items.isEmpty()) mime->setData(TreeDragFormat, items.first()->text(0).toUtf8());
        return mime;
    }
    QStringList mimeTypes() const override { return {TreeDragFormat}; }
    // Both fields are set before the base class runs, because the base handler changes the current
    // node and emits currentItemChanged, which must already find Pressing() true.
    void mousePressEvent(QMouseEvent* e) override {
        pressed_ = currentItem();
        pressing_ = e->button() == Qt::LeftButton;
        QTreeWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QTreeWidget::mouseReleaseEvent(e);
        // Nothing to do after a press of another button, or when a drag has already cleared the
        // flag.
        if (!pressing_) return;
        // Must be cleared before onSelected is called, since TreeSelectionChanged returns at once
        // while Pressing() is true.
        pressing_ = false;
        if (currentItem() != pressed_ && onSelected) onSelected();
    }
    void startDrag(Qt::DropActions actions) override {
        QTreeWidgetItem* keep = pressed_;
        QTreeWidget::startDrag(actions);
        // The drag takes the mouse release for itself, so mouseReleaseEvent will not clear the
        // flag; left set, it would mute later selection by keyboard.
        pressing_ = false;
        const bool blocked = blockSignals(true);
        if (keep) setCurrentItem(keep);
        blockSignals(blocked);
    }

private:
    QTreeWidgetItem* pressed_ = nullptr;
    bool pressing_ = false;
};

}  // namespace

LayoutWindowForm::LayoutWindowForm(const std::string& fileName, QWidget* parent) : QWidget(parent) {
    stopFilter_.onInput = [this] { StopPaintForInput(); };
    resize(749, 527);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setHandleWidth(3);
    outer->addWidget(splitter_);

    leftPanel_ = new QWidget(splitter_);
    leftPanel_->setMinimumWidth(1);
    auto* left = new QVBoxLayout(leftPanel_);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto* header = new QWidget(leftPanel_);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(2, 1, 1, 1);
    headerRow->addWidget(new QLabel(" Symbols", header), 1);
    downButton_ = new QToolButton(header);
    downButton_->setArrowType(Qt::DownArrow);
    downButton_->setAutoRaise(true);
    downButton_->setFixedSize(16, 15);
    auto* closeButton = new QToolButton(header);
    closeButton->setText("x");
    closeButton->setAutoRaise(true);
    closeButton->setFixedSize(16, 15);
    headerRow->addWidget(downButton_);
    headerRow->addWidget(closeButton);
    left->addWidget(header);
    auto* symbolTree = new SymbolTree(leftPanel_);
    symbolTree->onSelected = [this] { TreeSelectionChanged(); };
    tree_ = symbolTree;
    tree_->setHeaderHidden(true);
    tree_->setIndentation(19);
    tree_->setDragEnabled(true);
    tree_->setDragDropMode(QAbstractItemView::DragOnly);
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(tree_);
    treeItems_ = std::make_unique<QtTreeItems>(*tree_);

    downMenu_ = new QMenu(this);
    QAction* treeAction = downMenu_->addAction("Tree");
    QAction* listAction = downMenu_->addAction("List");
    treeAction->setCheckable(true);
    listAction->setCheckable(true);
    treeAction->setChecked(true);
    connect(treeAction, &QAction::triggered, this, [this] { ShowTree(true); });
    connect(listAction, &QAction::triggered, this, [this] { ShowTree(false); });
    // Clicking a checkable action toggles it, so choosing the mode already in force would remove
    // its mark. Both marks are set from hierarchy_ each time the menu opens.
    connect(downMenu_, &QMenu::aboutToShow, this, [this, treeAction, listAction] {
        treeAction->setChecked(hierarchy_);
        listAction->setChecked(!hierarchy_);
    });
    connect(downButton_, &QToolButton::clicked, this,
            [this] { downMenu_->popup(downButton_->mapToGlobal(QPoint(0, downButton_->height()))); });
    // Width 0 collapses the panel without destroying it; the splitter handle can pull it out
    // again.
    connect(closeButton, &QToolButton::clicked, this, [this] { splitter_->setSizes({0, width()}); });

    auto* right = new QWidget(splitter_);
    auto* grid = new QGridLayout(right);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // Comes before the rulers, which keep references into it. The view widget, rulers and scroll
    // bars do not exist yet, so its constructor must not call back into them.
    window_ = std::make_unique<TLayoutWindow>(*this, fileName);

    auto* corner = new QWidget(right);
    corner->setFixedSize(22, 22);
    hRuler_ = new RulerWidget(*this, window_->HRulerPanel(), right);
    hRuler_->setFixedHeight(22);
    auto* rightOfRuler = new QWidget(right);
    rightOfRuler->setFixedSize(16, 22);
    vRuler_ = new RulerWidget(*this, window_->VRulerPanel(), right);
    vRuler_->setFixedWidth(22);
    viewWidget_ = new LayoutViewWidget(*this, right);
    viewWidget_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    vScroll_ = new QScrollBar(Qt::Vertical, right);
    hScroll_ = new QScrollBar(Qt::Horizontal, right);
    // The bars run over a fixed range of 0 to 1000 whatever the layout's size, with 500 as the
    // middle start position.
    for (QScrollBar* bar : {hScroll_, vScroll_}) {
        bar->setRange(0, 1000);
        bar->setPageStep(10);
        bar->setValue(500);
        bar->setFocusPolicy(Qt::NoFocus);
    }
    auto* spacer = new QWidget(right);
    spacer->setFixedSize(22, 16);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(hRuler_, 0, 1);
    grid->addWidget(rightOfRuler, 0, 2);
    grid->addWidget(vRuler_, 1, 0);
    grid->addWidget(viewWidget_, 1, 1);
    grid->addWidget(vScroll_, 1, 2);
    grid->addWidget(spacer, 2, 0);
    grid->addWidget(hScroll_, 2, 1);
    splitter_->addWidget(leftPanel_);
    splitter_->addWidget(right);
    // Only the left panel can be collapsed; the drawing side also keeps a width of at least 80
    // pixels.
    splitter_->setCollapsible(1, false);
    splitter_->setSizes({185, 749 - 185});
    right->setMinimumWidth(80);

    // With a single shot of zero length, several invalidations in one event handler end in one
    // paint once control is back in the event loop.
    paintTimer_.setSingleShot(true);
    paintTimer_.setInterval(0);
    // Zero length again, so the next slice comes as soon as the event loop has had a turn at
    // waiting events.
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setInterval(0);
    connect(&paintTimer_, &QTimer::timeout, this, [this] { StartPaint(); });
    connect(&sliceTimer_, &QTimer::timeout, this, [this] { ContinuePaint(); });
    // actionTriggered reports what is done to the bar and, unlike valueChanged, is not sent by
    // setValue, so SetScrollPositions does not scroll the view a second time.
    connect(hScroll_, &QScrollBar::actionTriggered, this, [this](int a) { HScroll(a); });
    connect(vScroll_, &QScrollBar::actionTriggered, this, [this](int a) { VScroll(a); });
    // During a drag the view gets scTrack from HScroll; the release adds a final scPosition at the
    // place where the slider was let go.
    connect(hScroll_, &QScrollBar::sliderReleased, this, [this] {
        view().HScrollBarScroll(scPosition, hScroll_->sliderPosition());
    });
    connect(vScroll_, &QScrollBar::sliderReleased, this, [this] {
        view().VScrollBarScroll(scPosition, vScroll_->sliderPosition());
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { TreeSelectionChanged(); });
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i) { TreeItemRenamed(i); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { TreeContextMenu(p); });
    tree_->installEventFilter(this);

    setWindowTitle(QString::fromStdString(window_->Caption()));
    // Comes last, since filling the tree needs both treeItems_ and window_.
    ShowTree(true);
}

// Takes things down by hand because the Qt children live on until the QWidget base destructor,
// after window_ has gone.
LayoutWindowForm::~LayoutWindowForm() {
    if (rendering_) qApp->removeEventFilter(&stopFilter_);
    // The rulers are part of window_; without their callbacks, a change during its destruction
    // cannot start a repaint.
    hRuler_->ruler().onChange = nullptr;
    vRuler_->ruler().onChange = nullptr;
    // The tree widget would delete a deep hierarchy of items one recursion per level.
    tree_->blockSignals(true);
    treeItems_->Clear();
    // window_ holds a reference to this form, so it is destroyed while the form and its widgets
    // are still whole.
    window_.reset();
}

// Before the first StartPaint this is a null image, which paintEvent tests for.
const QImage& LayoutWindowForm::BackBuffer() const {
    static const QImage none;
    return buffer_ ? buffer_->Image() : none;
}

void LayoutWindowForm::SetActive(bool active) {
    // A repeated report of the same state is dropped, so FormActivate and FormDeactivate take
    // turns.
    if (active == active_) return;
    active_ = active;
    if (active) {
        // Activation by a press comes just before the press itself; later events count.
        activating_ = true;
        QTimer::singleShot(0, this, [this] { activating_ = false; });
        window_->FormActivate();
    } else {
        window_->FormDeactivate();
    }
}

// True means the caller must swallow the press. There are two cases: the form is not active yet
// and is activated here, or activation came just ahead of this press and activating_ is still set.
bool LayoutWindowForm::TakeActivatingPress() {
    if (!active_) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        return true;
    }
    if (!activating_) return false;
    // Used up by the first press, so a second one within the same turn of the event loop counts.
    activating_ = false;
    return true;
}

// Fills the tree anew, as a hierarchy or a flat list, with the current symbol passed along.
// Signals are blocked so that the filling neither opens symbols nor counts as renaming.
void LayoutWindowForm::ShowTree(bool hierarchy) {
    hierarchy_ = hierarchy;
    fillingTree_ = true;
    tree_->blockSignals(true);
    Layout& l = window_->layout();
    l.FillSymbolTree(*treeItems_, hierarchy, l.CurrentSymbol(), -1);
    tree_->blockSignals(false);
    fillingTree_ = false;
}

// Replaces only the children of the selected node, which is cheaper than ShowTree and leaves the
// other nodes alone. Without a current symbol or a selected node it does nothing.
void LayoutWindowForm::RefreshSelectedTreeNode() {
    const SymbolDescription* current = window_->layout().CurrentSymbol();
    const TreeNode node = treeItems_->Selected();
    if (!current || node == NoTreeNode) return;
    fillingTree_ = true;
    tree_->blockSignals(true);
    treeItems_->BeginUpdate();
    treeItems_->DeleteChildren(node);
    current->AddChildTreeNodes(*treeItems_, node);
    treeItems_->Expand(node, false);
    treeItems_->EndUpdate();
    tree_->blockSignals(false);
    fillingTree_ = false;
}

void LayoutWindowForm::TreeSelectionChanged() {
    if (fillingTree_ || static_cast<SymbolTree*>(tree_)->Pressing()) return;
    if (QTreeWidgetItem* item = tree_->currentItem()) view().OpenSymbol(item->text(0).toStdString());
}

// The user-role data keeps the name from before the edit while the text already shows the new one.
// With data "A" and text "B", symbol A is renamed to B; equal names mean that something other than
// the text changed.
void LayoutWindowForm::TreeItemRenamed(QTreeWidgetItem* item) {
    if (fillingTree_ || !item) return;
    Layout& l = window_->layout();
    const QString oldName = item->data(0, Qt::UserRole).toString();
    const QString newName = item->text(0);
    if (oldName == newName) return;
    SymbolDescription* s = l.SymbolByName(oldName.toStdString());
    // A node without a symbol, an empty name, or a name another symbol has: the edit is
    // undone, so that symbol names stay unique.
    if (!s || newName.isEmpty() || l.SymbolByName(newName.toStdString())) {
        // setText sends itemChanged again; the flag makes the nested call return at once.
        fillingTree_ = true;
        item->setText(0, oldName);
        fillingTree_ = false;
        return;
    }
    s->SetName(newName.toStdString());
    // In the hierarchy a symbol called from several places has several nodes. Each one that stores
    // the old name gets the new text and the new stored name, so that a later edit finds the
    // symbol again.
    fillingTree_ = true;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == oldName) {
            (*it)->setText(0, newName);
            (*it)->setData(0, Qt::UserRole, newName);
        }
    fillingTree_ = false;
    InvalidateView();
}

// Works on the node under the pointer, or on the current one if the click hit empty space.
void LayoutWindowForm::TreeContextMenu(const QPoint& pos) {
    QTreeWidgetItem* item = tree_->itemAt(pos);
    // Making the node current also opens its symbol through currentItemChanged. The context symbol
    // is therefore looked up afterwards, from whatever node is current then.
    if (item) tree_->setCurrentItem(item);
    Layout& l = window_->layout();
    SymbolDescription* context =
        tree_->currentItem() ? l.SymbolByName(tree_->currentItem()->text(0).toStdString()) : nullptr;
    QMenu menu(this);
    QAction* properties = menu.addAction("Properties...");
    QAction* del = menu.addAction("Delete");
    // Deleting is offered only in the flat list, and enabled only for a symbol that is not the
    // main one and that no other symbol calls.
    del->setVisible(!hierarchy_);
    del->setEnabled(context && context != l.MainSymbol() && context->IsTopLevel());
    QAction* chosen = menu.exec(tree_->viewport()->mapToGlobal(pos));
    if (chosen == properties && context) {
        if (DefinitionPropertiesExecute(*context)) {
            ShowTree(hierarchy_);
            InvalidateView();
        }
        return;
    }
    // A dismissed menu returns null and leaves here too, as does Properties chosen without a
    // symbol.
    if (chosen != del || !context) return;
    if (!context->IsTopLevel()) {
        ShowMessageBox("This symbol is called by other symbols and cannot be deleted.", "Warning",
                       MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const std::string name = context->Name();
    if (ShowMessageBox("Do you really want to delete the definition of: " + name +
                           "?\nThis action cannot be undone!",
                       "Warning", MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    // The view must not go on showing a symbol about to be deleted, so the main symbol is opened
    // first.
    if (l.CurrentSymbol() == context) view().OpenSymbol(MainSymbolName);
    l.DeleteSymbol(context->Id());
    ShowTree(hierarchy_);
}

// Sees the events of the whole application before their receivers do. It ends the paint and
// returns false, so the key or click still arrives. Wheel, moves and the middle button do not stop
// a paint.
bool PaintStopFilter::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress ||
        (t == QEvent::MouseButtonPress &&
         (static_cast<QMouseEvent*>(event)->button() & (Qt::LeftButton | Qt::RightButton))))
        onInput();
    return false;
}

void LayoutWindowForm::StopPaintForInput() {
    if (!rendering_) return;
    // Input waits: the layout drawing ends here, the marks are drawn, and the event then
    // goes where it was meant to.
    stopRequested_ = true;
    // The rest is run right here, so no further slice may come from the timer.
    sliceTimer_.stop();
    DrawStatus s;
    // Poll now answers Stop, so the walk ends at its next look; the loop only carries PaintSlice
    // on until it reports something other than Yielded.
    while ((s = view().PaintSlice()) == DrawStatus::Yielded) {}
    FinishPaint(s);
    // Runs after the waiting event has been delivered, so CheckStoppedPaint can see whether that
    // event began a gesture or asked for a paint.
    QTimer::singleShot(0, this, [this] { CheckStoppedPaint(); });
}

bool LayoutWindowForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // The tree has the focus, so Home and the arrow keys are offered to the window first. If it
    // uses the key, true keeps the tree from moving its selection as well.
    if (watched == tree_ && t == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        TWindowKey key = vkOther;
        switch (k->key()) {
        case Qt::Key_Home: key = vkHome; break;
        case Qt::Key_Left: key = vkLeft; break;
        case Qt::Key_Up: key = vkUp; break;
        case Qt::Key_Right: key = vkRight; break;
        case Qt::Key_Down: key = vkDown; break;
        default: break;
        }
        // While a label is edited the keys go to the editor, not to the tree.
        if (key != vkOther &&
            window_->KeyDown(key, ShiftState(k->modifiers(), Qt::NoButton))) {
            InputHandled();
            return true;
        }
        // Called for other keys too, because any key press may have stopped a paint that now has
        // to be finished.
        InputHandled();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- painting in slices ----

DrawPoll LayoutWindowForm::Poll() {
    // Stop is tested before the clock, so a stop request is not put off by a slice whose time has
    // run out.
    if (stopRequested_) return DrawPoll::Stop;
    // The clock is restarted for each slice. The walk asks only every 20 records, so a slice may
    // overrun by the time those take to draw.
    if (sliceClock_.elapsed() >= PaintSliceMilliseconds) return DrawPoll::Yield;
    return DrawPoll::Continue;
}

void LayoutWindowForm::InvalidateView() {
    // Whatever the paint will draw, inverted marks of a gesture must not survive it.
    view().TakeDownFeedback();
    // The whole view outweighs any single area: StartPaint then ignores dirty_.
    dirtyAll_ = true;
    RestartPaint();
    // A timer already running is left alone; the pending paint will cover this request too.
    if (!paintTimer_.isActive()) paintTimer_.start();
}

void LayoutWindowForm::InvalidateViewArea(int left, int top, int right, int bottom) {
    view().TakeDownFeedback();
    // Right and bottom are exclusive while QRect counts its last pixel in: left 10 and right 20
    // give columns 10 to 19. The part outside the widget is cut off.
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(viewWidget_->rect());
    if (area.isEmpty()) return;
    // Joining gives the bounding rectangle, not two areas: columns 0 to 9 and 90 to 99 become 0 to
    // 99, and the middle is drawn again too.
    dirty_ |= area;
    RestartPaint();
    if (!paintTimer_.isActive()) paintTimer_.start();
}

void LayoutWindowForm::RestartPaint() {
    // A paint under way walks records that the change may have moved: it starts over.
    if (!rendering_) return;
    // Stops the slices but starts nothing and leaves rendering_ set; callers see to the next
    // StartPaint, which reuses the installed filter.
    sliceTimer_.stop();
    // The area of the broken-off paint goes back into the pending one, since part of it is
    // undrawn. A null paintArea_ stands for the whole view.
    if (paintArea_.isNull()) dirtyAll_ = true;
    else dirty_ |= paintArea_;
}

// Starts without waiting for the timer, but draws only the first slice before returning; a large
// layout goes on in later slices.
void LayoutWindowForm::RepaintViewNow() {
    paintTimer_.stop();
    dirtyAll_ = true;
    StartPaint();
}

void LayoutWindowForm::UpdateViewNow() {
    // With nothing marked dirty there is no paint to bring forward.
    if (!dirtyAll_ && dirty_.isEmpty()) return;
    paintTimer_.stop();
    StartPaint();
}

void LayoutWindowForm::ViewResized() {
    view().SetClientSize(viewWidget_->width(), viewWidget_->height());
    InvalidateView();
}

void LayoutWindowForm::StartPaint() {
    const int w = viewWidget_->width(), h = viewWidget_->height();
    // Returns before the dirty marks are cleared, so they are kept until the widget has an area.
    if (w < 1 || h < 1) return;
    if (!buffer_ || buffer_->Image().size() != QSize(w, h)) {
        // A new buffer holds no preview: an insertion in progress ends with the old one.
        if (buffer_) view().CancelPendingInput();
        view().HideCoordinateLabel();
        view().LabelShown = false;
        buffer_ = std::make_unique<gdi::QImageSurface>(w, h, gdi::RGB(255, 255, 255));
        // The new buffer is blank, so a partial paint would leave the rest of it empty.
        dirtyAll_ = true;
    }
    // Only the invalidated area is drawn anew; the rest of the buffer, marks included, stays.
    paintArea_ = dirtyAll_ || dirty_.isEmpty() ? QRect() : dirty_;
    // Cleared before drawing starts, so that an invalidation arriving between slices is collected
    // for the next paint.
    dirtyAll_ = false;
    dirty_ = QRect();
    buffer_->ResetClip();
    // The clip takes exclusive right and bottom edges, hence the + 1: columns 10 to 19 become 10
    // and 20.
    if (!paintArea_.isNull())
        buffer_->IntersectClipRect(paintArea_.left(), paintArea_.top(), paintArea_.right() + 1, paintArea_.bottom() + 1);
    TLayoutView& v = view();
    v.SetClientSize(w, h);
    if (v.FirstPaint) v.DpiX = viewWidget_->logicalDpiX(), v.DpiY = viewWidget_->logicalDpiY();
    // A restarted paint still has rendering_ set and its filter in place, so the filter is
    // installed only at the start of a fresh run.
    if (!rendering_) qApp->installEventFilter(&stopFilter_);
    rendering_ = true;
    stopRequested_ = false;
    finishStopped_ = false;
    sliceTimer_.stop();
    sliceClock_.start();
    // When BeginPaint returns false there are no slices to run, and the paint is closed at once as
    // Done.
    if (!v.BeginPaint(*buffer_, [this] { return Poll(); })) {
        FinishPaint(DrawStatus::Done);
        return;
    }
    // The first slice is drawn directly, so a small layout is finished without a trip through the
    // event loop.
    ContinuePaint();
}

void LayoutWindowForm::ContinuePaint() {
    if (!rendering_) return;
    sliceClock_.start();
    const DrawStatus s = view().PaintSlice();
    if (s == DrawStatus::Yielded) {
        // Shows what has been drawn so far, limited to the area being painted.
        if (paintArea_.isNull()) viewWidget_->update();
        else viewWidget_->update(paintArea_);
        sliceTimer_.start();
        return;
    }
    FinishPaint(s);
}

void LayoutWindowForm::FinishPaint(DrawStatus status) {
    // Ending a paint that is not running does nothing, so EndPaint is called once per run.
    if (!rendering_) return;
    view().EndPaint();
    buffer_->ResetClip();
    lastArea_ = paintArea_.isNull() ? viewWidget_->rect() : paintArea_;
    // What a stopped paint left undrawn is drawn when it is finished.
    if (status == DrawStatus::Stopped) RestartPaint();
    // Must follow the RestartPaint above, which returns at once when rendering_ is false and would
    // lose the undrawn area.
    rendering_ = false;
    qApp->removeEventFilter(&stopFilter_);
    lastStatus_ = status;
    ++paintsFinished_;
    // Remembers that a remainder is due. RestartPaint has marked its area but started no timer, so
    // CheckStoppedPaint has to begin the paint.
    if (status == DrawStatus::Stopped) finishStopped_ = true;
    viewWidget_->update(lastArea_);
}

// Called at the end of the press, release and key handlers. The check is posted, not run directly,
// so that the handler has returned by then.
void LayoutWindowForm::InputHandled() {
    if (finishStopped_) QTimer::singleShot(0, this, [this] { CheckStoppedPaint(); });
}

void LayoutWindowForm::CheckStoppedPaint() {
    if (!finishStopped_) return;
    // That paint covers the remainder as well, because its area was put back into the dirty marks.
    if (paintTimer_.isActive() || rendering_) {   // the input asked for a paint of its own
        finishStopped_ = false;
        return;
    }
    TLayoutView& v = view();
    // finishStopped_ stays set here, so the InputHandled call at the end of the gesture tries
    // again.
    if (v.ButtonDown || v.InsertPending || v.NodeDragging) return;   // after the gesture
    finishStopped_ = false;
    StartPaint();
}

// ---- TLayoutWindowUi ----

void LayoutWindowForm::SetScrollPositions(int horizontal, int vertical) {
    // Signals are held back while the bars follow the view, and the earlier blocking state is then
    // put back instead of simply switching signals on.
    for (auto [bar, v] : {std::pair{hScroll_, horizontal}, std::pair{vScroll_, vertical}}) {
        const bool blocked = bar->blockSignals(true);
        bar->setValue(v);
        bar->blockSignals(blocked);
    }
}

void LayoutWindowForm::SetViewCursor(int cursor) { viewWidget_->setCursor(CursorOf(cursor)); }

// Null during a paint and also before the first buffer exists, so callers must test the result.
gdi::Surface* LayoutWindowForm::Screen() {
    // While a paint is under way feedback would be drawn over a half-drawn picture.
    return rendering_ ? nullptr : buffer_.get();
}

void LayoutWindowForm::ScreenChanged() { viewWidget_->update(); }

void LayoutWindowForm::SetRulerPositions(std::int64_t x, std::int64_t y) {
    hRuler_->SetCurrentPos(x);
    vRuler_->SetCurrentPos(y);
}

void LayoutWindowForm::OpenPopup(TViewPopup menu, int px, int py, bool symbolEntry) {
    const QPoint g = viewWidget_->mapToGlobal(QPoint(px, py));
    ViewShell().PopupMenu(menu, g.x(), g.y(), symbolEntry);
}

void LayoutWindowForm::FocusTree() { tree_->setFocus(); }

void LayoutWindowForm::PostClose() {
    // Closing is put off until the calling handler has returned, so the form is not taken down
    // beneath its own call. As the form is the timer's context, nothing runs if it is gone by
    // then.
    QTimer::singleShot(0, this, [this] {
        closing_ = true;
        // Inside an MDI area the enclosing subwindow is closed, because closing only the form
        // would leave an empty frame.
        if (QWidget* w = parentWidget(); w && w->inherits("QMdiSubWindow")) w->close();
        else close();
    });
}

void LayoutWindowForm::closeEvent(QCloseEvent* event) {
    // The query is skipped when the close comes from PostClose, which sets closing_ first. A
    // refusal ignores the event and the window stays open.
    if (!closing_ && !window_->FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (rendering_) {
        sliceTimer_.stop();
        // With the flag down, a late slice or a stop request returns at its first test.
        rendering_ = false;
        qApp->removeEventFilter(&stopFilter_);
    }
    event->accept();
}

// Turns the bar's actions into scroll codes. Single and page steps carry no position, as the view
// works out the new one and sets the bars itself.
void LayoutWindowForm::HScroll(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: view().HScrollBarScroll(scLineDown, 0); break;
    case QAbstractSlider::SliderSingleStepSub: view().HScrollBarScroll(scLineUp, 0); break;
    case QAbstractSlider::SliderPageStepAdd: view().HScrollBarScroll(scPageDown, 0); break;
    case QAbstractSlider::SliderPageStepSub: view().HScrollBarScroll(scPageUp, 0); break;
    // Qt sends actionTriggered before value() is updated, so the dragged position must be read
    // from sliderPosition().
    case QAbstractSlider::SliderMove: view().HScrollBarScroll(scTrack, hScroll_->sliderPosition()); break;
    default: break;
    }
}

void LayoutWindowForm::VScroll(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: view().VScrollBarScroll(scLineDown, 0); break;
    case QAbstractSlider::SliderSingleStepSub: view().VScrollBarScroll(scLineUp, 0); break;
    case QAbstractSlider::SliderPageStepAdd: view().VScrollBarScroll(scPageDown, 0); break;
    case QAbstractSlider::SliderPageStepSub: view().VScrollBarScroll(scPageUp, 0); break;
    case QAbstractSlider::SliderMove: view().VScrollBarScroll(scTrack, vScroll_->sliderPosition()); break;
    // Jumps to either end of the bar are not passed to the view.
    default: break;
    }
}
