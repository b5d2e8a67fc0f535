/*
 * Builds the Qt dialogs for properties, symbol calls, texts, transforms and duplicates, and runs
 * them for the dialog service. Most follow one path: the service creates the form, Fill puts the
 * given texts into its widgets, exec shows it, and Fields reads the texts back; numbers are not
 * parsed here. Layer lists travel apart from the other fields, since Fields leaves them empty and
 * the service adds them afterwards. The vertex list form differs: it works directly on the
 * caller's list, which holds the points, the selected row and the editing state, while the form
 * only mirrors them.
 */
#include "Elementforms.h"

#include "qt/FormText.h"
#include "Objectproperties.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using formtext::Named;
using formtext::Parent;
using formtext::Q;
using formtext::S;

namespace {

// The rows of a form: a label, then edits and texts side by side.
class Rows {
public:
    // The grid installs itself as the parent's layout, so the parent must not have one yet. The
    // parent also owns grid and widgets, which is why a Rows can be a local of a form's
    // constructor and go away after it.
    explicit Rows(QWidget* parent) : parent_(parent), grid_(new QGridLayout(parent)) {}
    QLineEdit* Edit(const char* name, int column) {
        auto* e = Named(new QLineEdit(parent_), name);
        grid_->addWidget(e, row_, column);
        return e;
    }
    void Label(const char* text, int column = 0) { grid_->addWidget(new QLabel(text, parent_), row_, column); }
    void Widget(QWidget* w, int column, int span = 1) { grid_->addWidget(w, row_, column, 1, span); }
    void Next() { ++row_; }
    QComboBox* LayerRow() {
        Label("Layer:");
        auto* c = Named(new QComboBox(parent_), "LayerCombo");
        Widget(c, 1, 3);
        Next();
        return c;
    }

private:
    QWidget* parent_;
    QGridLayout* grid_;
    int row_ = 0;
};

void FillCombo(QComboBox* combo, const ComboList& list) {
    combo->clear();
    for (const std::string& item : list.items) combo->addItem(Q(item));
    // Needed also for -1: Qt makes the first item added to an empty combo the current one, so a
    // list with no choice would otherwise show its first item.
    combo->setCurrentIndex(list.selected);
}

// Takes the list by value and replaces only the chosen index, so the items and the sorted flag
// come back as they were given. The index fits them because FillCombo adds the items in the same
// order.
ComboList ReadCombo(const QComboBox* combo, ComboList list) {
    list.selected = combo->currentIndex();
    return list;
}

// The end-style buttons: no button checked is a state the form can hold only while open.
void CheckStyle(QRadioButton* round, QRadioButton* flat, QRadioButton* extended, int style) {
    // The group must exist, which StyleRow sees to. While it is exclusive Qt refuses to uncheck
    // the checked button, so style -1 could not be shown; exclusivity is lifted for the three
    // calls and restored after them.
    QButtonGroup* group = round->group();
    group->setExclusive(false);
    round->setChecked(style == 0);
    flat->setChecked(style == 1);
    extended->setChecked(style == 2);
    group->setExclusive(true);
}

int CheckedStyle(const QRadioButton* round, const QRadioButton* flat, const QRadioButton* extended) {
    return round->isChecked() ? 0 : flat->isChecked() ? 1 : extended->isChecked() ? 2 : -1;
}

void StyleRow(Rows& rows, QWidget* parent, QRadioButton*& round, QRadioButton*& flat, QRadioButton*& extended) {
    rows.Label("End style:");
    round = Named(new QRadioButton("Round", parent), "RadioRound");
    flat = Named(new QRadioButton("Flat", parent), "RadioFlat");
    extended = Named(new QRadioButton("Extended", parent), "RadioExtended");
    auto* group = new QButtonGroup(parent);
    int column = 1;
    for (QRadioButton* b : {round, flat, extended}) {
        group->addButton(b);
        rows.Widget(b, column++);
    }
    rows.Next();
}

// While the lock is checked the second scale follows the first and takes no typing.
void LockScales(QCheckBox* lock, QLineEdit* first, QLineEdit* second) {
    auto apply = [=] {
        if (lock->isChecked()) second->setText(first->text());
        second->setEnabled(!lock->isChecked());
    };
    // toggled comes only when the state changes, so a form that opens with the box already checked
    // needs ApplyLock as well. With the lock as context object the connections end with it.
    QObject::connect(lock, &QCheckBox::toggled, lock, apply);
    QObject::connect(first, &QLineEdit::textChanged, lock, [=](const QString& text) {
        if (lock->isChecked()) second->setText(text);
    });
}

// Brings the second edit into line at once, without waiting for a signal. Forms need it after
// filling, because Fill writes the second scale after the first: with the lock checked, 100 and 50
// would stand side by side until this makes both 100.
void ApplyLock(QCheckBox* lock, QLineEdit* first, QLineEdit* second) {
    if (lock->isChecked()) second->setText(first->text());
    second->setEnabled(!lock->isChecked());
}

}  // namespace

// ---------------------------------------------------------------- the simple kinds

TRectanglePropertiesDlg::TRectanglePropertiesDlg(QWidget* parent) : TOKRightDlg(parent, 1410) {
    setWindowTitle("Rectangle properties...");
    Rows rows(Bevel1);
    rows.Label("Corner 1:");
    EditXmin = rows.Edit("EditXmin", 1);
    EditYmin = rows.Edit("EditYmin", 2);
    rows.Next();
    rows.Label("Corner 2:");
    EditXmax = rows.Edit("EditXmax", 1);
    EditYmax = rows.Edit("EditYmax", 2);
    rows.Next();
    LayerCombo = rows.LayerRow();
}

void TRectanglePropertiesDlg::Fill(const RectangleFields& f) {
    EditXmin->setText(Q(f.xmin));
    EditYmin->setText(Q(f.ymin));
    EditXmax->setText(Q(f.xmax));
    EditYmax->setText(Q(f.ymax));
    FillCombo(LayerCombo, f.layer);
}

RectangleFields TRectanglePropertiesDlg::Fields() const {
    // The values are given by position, so their order must be that of the struct; all but the
    // last are strings, and a swap would still compile. The empty layer list is replaced by
    // RunForm.
    return {S(EditXmin->text()), S(EditYmin->text()), S(EditXmax->text()), S(EditYmax->text()), ComboList{}};
}

TBoxPropertiesDlg::TBoxPropertiesDlg(QWidget* parent) : TOKRightDlg(parent, 1410) {
    setWindowTitle("Box properties...");
    Rows rows(Bevel1);
    rows.Label("Centre:");
    EditX = rows.Edit("EditX", 1);
    EditY = rows.Edit("EditY", 2);
    rows.Next();
    rows.Label("Length, width:");
    EditL = rows.Edit("EditL", 1);
    EditW = rows.Edit("EditW", 2);
    rows.Next();
    rows.Label("Angle:");
    EditA = rows.Edit("EditA", 1);
    rows.Next();
    LayerCombo = rows.LayerRow();
}

void TBoxPropertiesDlg::Fill(const BoxFields& f) {
    EditX->setText(Q(f.x));
    EditY->setText(Q(f.y));
    EditL->setText(Q(f.l));
    EditW->setText(Q(f.w));
    EditA->setText(Q(f.a));
    FillCombo(LayerCombo, f.layer);
}

BoxFields TBoxPropertiesDlg::Fields() const {
    return {S(EditX->text()), S(EditY->text()), S(EditL->text()), S(EditW->text()), S(EditA->text()), ComboList{}};
}

TCirclePropDlg::TCirclePropDlg(QWidget* parent) : TOKRightDlg(parent, 1440) {
    setWindowTitle("Circle properties...");
    Rows rows(Bevel1);
    rows.Label("Center:");
    EditX = rows.Edit("EditX", 1);
    EditY = rows.Edit("EditY", 2);
    rows.Next();
    rows.Label("Radius:");
    EditR = rows.Edit("EditR", 1);
    rows.Next();
    LayerCombo = rows.LayerRow();
}

void TCirclePropDlg::Fill(const CircleFields& f) {
    EditX->setText(Q(f.x));
    EditY->setText(Q(f.y));
    EditR->setText(Q(f.r));
    FillCombo(LayerCombo, f.layer);
}

CircleFields TCirclePropDlg::Fields() const {
    return {S(EditX->text()), S(EditY->text()), S(EditR->text()), ComboList{}};
}

TRingPropDlg::TRingPropDlg(QWidget* parent) : TOKRightDlg(parent, 1450) {
    setWindowTitle("Ring properties...");
    Rows rows(Bevel1);
    rows.Label("Centre:");
    EditX = rows.Edit("EditX", 1);
    EditY = rows.Edit("EditY", 2);
    rows.Next();
    rows.Label("Radius:");
    EditR = rows.Edit("EditR", 1);
    rows.Next();
    rows.Label("Width:");
    EditW = rows.Edit("EditW", 1);
    rows.Next();
    LayerCombo = rows.LayerRow();
}

void TRingPropDlg::Fill(const RingFields& f) {
    EditX->setText(Q(f.x));
    EditY->setText(Q(f.y));
    EditR->setText(Q(f.r));
    EditW->setText(Q(f.w));
    FillCombo(LayerCombo, f.layer);
}

RingFields TRingPropDlg::Fields() const {
    return {S(EditX->text()), S(EditY->text()), S(EditR->text()), S(EditW->text()), ComboList{}};
}

TArcWirePropDlg::TArcWirePropDlg(QWidget* parent) : TOKRightDlg(parent, 1460) {
    setWindowTitle("Arc-wire properties...");
    Rows rows(Bevel1);
    rows.Label("Centre:");
    EditXc = rows.Edit("EditXc", 1);
    EditYc = rows.Edit("EditYc", 2);
    rows.Next();
    rows.Label("Start:");
    EditXstart = rows.Edit("EditXstart", 1);
    EditYstart = rows.Edit("EditYstart", 2);
    rows.Next();
    rows.Label("Stop:");
    EditXstop = rows.Edit("EditXstop", 1);
    EditYstop = rows.Edit("EditYstop", 2);
    rows.Next();
    rows.Label("Width:");
    EditW = rows.Edit("EditW", 1);
    rows.Next();
    StyleRow(rows, Bevel1, RadioRound, RadioFlat, RadioExtended);
    LayerCombo = rows.LayerRow();
}

void TArcWirePropDlg::Fill(const ArcWireFields& f) {
    EditXc->setText(Q(f.xc));
    EditYc->setText(Q(f.yc));
    EditXstart->setText(Q(f.xstart));
    EditYstart->setText(Q(f.ystart));
    EditXstop->setText(Q(f.xstop));
    EditYstop->setText(Q(f.ystop));
    EditW->setText(Q(f.w));
    // An endStyle outside 0 to 2 leaves all three buttons unchecked and is read back as -1.
    CheckStyle(RadioRound, RadioFlat, RadioExtended, f.endStyle);
    FillCombo(LayerCombo, f.layer);
}

ArcWireFields TArcWirePropDlg::Fields() const {
    return {S(EditXc->text()),    S(EditYc->text()),    S(EditXstart->text()), S(EditYstart->text()),
            S(EditXstop->text()), S(EditYstop->text()), S(EditW->text()),
            CheckedStyle(RadioRound, RadioFlat, RadioExtended), ComboList{}};
}

// ---------------------------------------------------------------- the vertex lists

// The list view reads the points from the dialog's record as it draws them.
class VertexListModel : public QAbstractTableModel {
public:
    // Keeps a reference and copies no points, so the list must outlive the model, and a change to
    // it shows reliably only after Reset.
    explicit VertexListModel(VertexListDialog& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}
    // A valid parent means a cell asking for children; the table is flat, so it has none.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_.Count(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return Q(list_.Cell(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        // Columns 1 and 2 hold the coordinates, the ones theViewClicked lets the user edit; column
        // 0 has no heading.
        return section == 1 ? QString("X") : section == 2 ? QString("Y") : QString();
    }
    // A full reset makes the view fetch its cells again, but it also clears the view's selection,
    // so Changed and EditBoxExit select the row anew.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    VertexListDialog& list_;
};

// One constructor serves both kinds; the wire form adds its extra rows afterwards. The list is
// held by reference, so it must live as long as the form.
TPolygonPropDlg::TPolygonPropDlg(VertexListDialog& list, QWidget* parent)
    : TOKRightDlg(parent, list.IsWire() ? 1430 : 1420), list_(list) {
    setWindowTitle(list.IsWire() ? "Wire properties..." : "Polygon properties...");
    auto* column = new QVBoxLayout(Bevel1);
    theView = Named(new QTableView(Bevel1), "theView");
    model_ = new VertexListModel(list_, this);
    theView->setModel(model_);
    theView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    theView->setSelectionBehavior(QAbstractItemView::SelectRows);
    theView->setSelectionMode(QAbstractItemView::SingleSelection);
    theView->verticalHeader()->hide();
    theView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < 3; ++c) theView->setColumnWidth(c, 95);
    theView->setMinimumSize(3 * 95 + 24, 200);
    column->addWidget(theView);
    auto* buttons = new QHBoxLayout;
    ButtonDelete = Named(new QPushButton("Delete", Bevel1), "ButtonDelete");
    ButtonInsert = Named(new QPushButton("Insert", Bevel1), "ButtonInsert");
    ButtonAdd = Named(new QPushButton("Add", Bevel1), "ButtonAdd");
    for (QPushButton* b : {ButtonDelete, ButtonInsert, ButtonAdd}) {
        // Otherwise Enter could press one of these instead of OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    auto* layerRow = new QHBoxLayout;
    layerRow->addWidget(new QLabel("Layer:", Bevel1));
    LayerCombo = Named(new QComboBox(Bevel1), "LayerCombo");
    layerRow->addWidget(LayerCombo, 1);
    column->addLayout(layerRow);
    // A child of the viewport, not of the table, so that the cell rectangles from visualRect can
    // be used as its geometry unchanged.
    EditBox = Named(new QLineEdit(theView->viewport()), "EditBox");
    EditBox->hide();
    // Lets eventFilter see the box lose the focus, which is what commits a cell.
    EditBox->installEventFilter(this);

    connect(theView, &QTableView::clicked, this, [this](const QModelIndex& i) { theViewClicked(i); });
    // Scrolling counts as leaving the cell: the edit is committed as on loss of focus.
    connect(theView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (list_.Editing()) EditBoxExit();
    });
    connect(ButtonDelete, &QPushButton::clicked, this, [this] {
        list_.Delete();
        Changed();
    });
    connect(ButtonInsert, &QPushButton::clicked, this, [this] {
        list_.Insert();
        Changed();
    });
    connect(ButtonAdd, &QPushButton::clicked, this, [this] {
        list_.Add();
        Changed();
    });
    // OK first commits a cell being edited; while one is edited it closes nothing.
    disconnect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

void TPolygonPropDlg::Fill(const ComboList& layer) { FillCombo(LayerCombo, layer); }

ComboList TPolygonPropDlg::Layer() const {
    ComboList l;
    for (int i = 0; i < LayerCombo->count(); ++i) l.items.push_back(S(LayerCombo->itemText(i)));
    l.selected = LayerCombo->currentIndex();
    return l;
}

void TPolygonPropDlg::Changed() {
    model_->Reset();
    // The list owns the selected row and the view only shows it; the reset has just cleared it
    // there, so it is set again. A negative row means that none is selected.
    if (list_.SelectedRow() >= 0) theView->selectRow(list_.SelectedRow());
    ButtonDelete->setEnabled(list_.CanDelete());
    ButtonInsert->setEnabled(list_.CanInsert());
    ButtonAdd->setEnabled(list_.CanAdd());
}

void TPolygonPropDlg::showEvent(QShowEvent* event) {
    TOKRightDlg::showEvent(event);
    // The constructor and Fill leave the selection and the buttons unset, so the showing sets
    // them.
    Changed();
    if (list_.SelectedRow() < 0) OKBtn->setFocus();
}

void TPolygonPropDlg::theViewClicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int row = index.row(), column = index.column();
    // Editing takes two clicks: the first on another row only selects it, and a click on X or Y of
    // the row already selected opens the box.
    if (row != list_.SelectedRow()) {
        list_.Select(row);
        return Changed();
    }
    if (column != 1 && column != 2) return;
    // The box covers the cell, a little wider, inside the list.
    const QRect cell = theView->visualRect(index);
    // The box may reach 6 pixels past the cell but not past the list. With columns 95 wide and a
    // viewport of 285, column 1 gives 95 + 95 + 6 = 196 and a width of 101; column 2 would end at
    // 291, is cut to 285 and keeps 95.
    const int right = std::min(cell.left() + theView->columnWidth(column) + 6, theView->viewport()->width());
    const int width = std::max(10, right - cell.left());
    // The width is tested first, so that the list does not enter its editing state when too little
    // of the cell is in sight and no box will be shown.
    if (width < 21 || !list_.BeginEdit(row, column)) return;
    EditBox->setGeometry(cell.left(), cell.top(), width, std::max(cell.height(), EditBox->sizeHint().height()));
    EditBox->setText(Q(list_.Cell(row, column)));
    // A failure noted for an earlier edit must not make OK ignore this one.
    failed_ = false;
    EditBox->show();
    EditBox->setFocus();
    EditBox->selectAll();
}

void TPolygonPropDlg::EditBoxExit() {
    // The conversion error's message box takes the focus too: that is not leaving the box.
    if (!list_.Editing() || committing_) return;
    // Must surround the call exactly: left set, it would keep later edits from being committed.
    committing_ = true;
    const bool committed = list_.CommitEdit(S(EditBox->text()));
    committing_ = false;
    if (!committed) {
        // The value stays and so does the editing; an OK that follows says it once only.
        failedText_ = EditBox->text();
        failed_ = true;
        // Put off until the event loop runs again, because the change of focus that led here is
        // still in progress and would win over a call made now.
        QTimer::singleShot(0, EditBox, [this] { EditBox->setFocus(); });
        return;
    }
    EditBox->hide();
    model_->Reset();
    if (list_.SelectedRow() >= 0) theView->selectRow(list_.SelectedRow());
}

bool TPolygonPropDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditBox && event->type() == QEvent::FocusOut) EditBoxExit();
    // The event goes on to the box, which has to handle its own loss of focus.
    return TOKRightDlg::eventFilter(watched, event);
}

void TPolygonPropDlg::OKBtnClick() {
    // The wire's width and end style must be in the list before its OK, which stores what the list
    // holds. For a polygon the cast gives null and nothing is taken.
    if (auto* wire = dynamic_cast<TWirePropDlg*>(this)) wire->TakeWireFields();
    const bool editing = list_.Editing();
    // Clicking OK takes the focus from the box, so EditBoxExit has already tried this text and
    // failed; the unchanged text is not tried a second time. A text altered since then goes on to
    // list_.OK.
    if (editing && failed_ && failedText_ == EditBox->text()) return;
    if (list_.OK(S(EditBox->text()))) return accept();
    // The edit has ended although the list did not agree to close, so only the box goes and the
    // table is drawn anew; the form stays open.
    if (editing && !list_.Editing()) {
        EditBox->hide();
        model_->Reset();
    }
}

TWirePropDlg::TWirePropDlg(VertexListDialog& list, QWidget* parent) : TPolygonPropDlg(list, parent) {
    auto* extra = new QWidget(Bevel1);
    Rows rows(extra);
    rows.Label("Width:");
    EditW = rows.Edit("EditW", 1);
    rows.Next();
    StyleRow(rows, extra, RadioRound, RadioFlat, RadioExtended);
    // Index 2 lies between the button row at 1 and the layer row, which moves down. The cast
    // relies on the base constructor having given Bevel1 a vertical box layout.
    static_cast<QVBoxLayout*>(Bevel1->layout())->insertWidget(2, extra);
    // Width and style come straight from the list, as Fill carries the layers alone.
    EditW->setText(Q(list_.width));
    CheckStyle(RadioRound, RadioFlat, RadioExtended, list_.endStyle);
}

void TWirePropDlg::TakeWireFields() {
    list_.width = S(EditW->text());
    list_.endStyle = CheckedStyle(RadioRound, RadioFlat, RadioExtended);
}

// ---------------------------------------------------------------- calls and texts

TSymbolPropDlg::TSymbolPropDlg(QWidget* parent) : TOKRightDlg(parent, 1460) {
    setWindowTitle("Symbol instance...");
    Rows rows(Bevel1);
    rows.Label("Symbol:");
    SymbolComboBox = Named(new QComboBox(Bevel1), "SymbolComboBox");
    rows.Widget(SymbolComboBox, 1, 3);
    rows.Next();
    rows.Label("Position:");
    EditX = rows.Edit("EditX", 1);
    EditY = rows.Edit("EditY", 2);
    rows.Next();
    rows.Label("X-scale:");
    EditXscale = rows.Edit("EditXscale", 1);
    rows.Label("%", 2);
    rows.Next();
    rows.Label("Y-scale:");
    EditYscale = rows.Edit("EditYscale", 1);
    rows.Label("%", 2);
    rows.Next();
    CheckLockAspect = Named(new QCheckBox("Lock aspect ratio", Bevel1), "CheckLockAspect");
    // Set before LockScales connects, so nothing reacts yet; showEvent applies the lock.
    CheckLockAspect->setChecked(true);
    rows.Widget(CheckLockAspect, 1, 2);
    rows.Next();
    rows.Label("Angle:");
    EditAngle = rows.Edit("EditAngle", 1);
    rows.Label("degrees", 2);
    LockScales(CheckLockAspect, EditXscale, EditYscale);
}

void TSymbolPropDlg::Fill(const SymbolCallFields& f) {
    // Kept because Fields needs the items again for ReadCombo; without them the call would come
    // back with a choice into an empty list.
    symbols_ = f.symbol;
    FillCombo(SymbolComboBox, f.symbol);
    EditX->setText(Q(f.x));
    EditY->setText(Q(f.y));
    CheckLockAspect->setChecked(f.lockAspect);
    // With the lock checked this also writes the y scale, which the next line then overwrites with
    // the given one.
    EditXscale->setText(Q(f.xscale));
    EditYscale->setText(Q(f.yscale));
    EditAngle->setText(Q(f.angle));
}

SymbolCallFields TSymbolPropDlg::Fields() const {
    return {ReadCombo(SymbolComboBox, symbols_), S(EditX->text()),      S(EditY->text()), S(EditXscale->text()),
            S(EditYscale->text()),               CheckLockAspect->isChecked(), S(EditAngle->text())};
}

void TSymbolPropDlg::showEvent(QShowEvent* event) {
    TOKRightDlg::showEvent(event);
    // If the given scales differ while the lock is checked, the x scale wins here.
    ApplyLock(CheckLockAspect, EditXscale, EditYscale);
}

TLayerSelectDlg::TLayerSelectDlg(QWidget* parent) : TOKRightDlg(parent, 1480) {
    setWindowTitle("Select layer...");
    Rows rows(Bevel1);
    LayerCombo = rows.LayerRow();
}

TInsertTextDlg::TInsertTextDlg(QWidget* parent) : TOKRightDlg(parent, 1470) {
    setWindowTitle("Text");
    Rows rows(Bevel1);
    rows.Label("Text:");
    EditText = rows.Edit("EditText", 1);
    rows.Next();
    rows.Label("Position:");
    EditX = rows.Edit("EditX", 1);
    rows.Label(",", 2);
    EditY = rows.Edit("EditY", 3);
    rows.Next();
    rows.Label("Height:");
    EditSize = rows.Edit("EditSize", 1);
    rows.Next();
    rows.Label("X-scale:");
    EditXscale = rows.Edit("EditXscale", 1);
    rows.Label("%", 2);
    rows.Next();
    rows.Label("Y-scale:");
    EditYscale = rows.Edit("EditYscale", 1);
    rows.Label("%", 2);
    rows.Next();
    CheckLockAspect = Named(new QCheckBox("Lock aspect ratio", Bevel1), "CheckLockAspect");
    CheckLockAspect->setChecked(true);
    rows.Widget(CheckLockAspect, 1, 3);
    rows.Next();
    rows.Label("Angle:");
    EditAngle = rows.Edit("EditAngle", 1);
    rows.Label("degrees", 2);
    rows.Next();
    LayerCombo = rows.LayerRow();
    ButtonFont = Named(new QPushButton("Font...", Bevel1), "ButtonFont");
    // Keeps Enter from opening the font choice.
    ButtonFont->setAutoDefault(false);
    // LayerRow has already advanced, so the button stands in a row of its own below.
    rows.Widget(ButtonFont, 0);
    LockScales(CheckLockAspect, EditXscale, EditYscale);
}

void TInsertTextDlg::Fill(const InsertTextFields& f) {
    EditText->setText(Q(f.text));
    EditX->setText(Q(f.x));
    EditY->setText(Q(f.y));
    EditSize->setText(Q(f.size));
    CheckLockAspect->setChecked(f.lockAspect);
    EditXscale->setText(Q(f.xscale));
    EditYscale->setText(Q(f.yscale));
    EditAngle->setText(Q(f.angle));
    FillCombo(LayerCombo, f.layer);
}

InsertTextFields TInsertTextDlg::Fields() const {
    InsertTextFields f;
    f.text = S(EditText->text());
    f.x = S(EditX->text());
    f.y = S(EditY->text());
    f.size = S(EditSize->text());
    f.xscale = S(EditXscale->text());
    f.yscale = S(EditYscale->text());
    f.lockAspect = CheckLockAspect->isChecked();
    f.angle = S(EditAngle->text());
    return f;
}

void TInsertTextDlg::showEvent(QShowEvent* event) {
    TOKRightDlg::showEvent(event);
    ApplyLock(CheckLockAspect, EditXscale, EditYscale);
    OKBtn->setFocus();
}

// ---------------------------------------------------------------- transform and duplicate

TTransformDlg::TTransformDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Transform...");
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* outer = new QVBoxLayout(this);
    ThePageControl = Named(new QTabWidget(this), "ThePageControl");
    outer->addWidget(ThePageControl);

    // The pages are made without a parent and get one from addTab. Their order must be that of
    // TransformPage, because Fill and Fields convert between the enum and the tab index.
    auto* move = new QWidget;
    Rows m(move);
    m.Label("Move horizontally to/by:");
    EditMoveToX = m.Edit("EditMoveToX", 1);
    m.Next();
    m.Label("Move vertically to/by:");
    EditMoveToY = m.Edit("EditMoveToY", 1);
    m.Next();
    CheckBoxMoveRelative = Named(new QCheckBox("Move relative", move), "CheckBoxMoveRelative");
    m.Widget(CheckBoxMoveRelative, 0, 2);
    m.Next();
    CheckBoxMoveCenter = Named(new QCheckBox("Center at new position", move), "CheckBoxMoveCenter");
    m.Widget(CheckBoxMoveCenter, 0, 2);
    ThePageControl->addTab(move, "Move");

    auto* scale = new QWidget;
    Rows s(scale);
    s.Label("Scale horizontally by:");
    EditScaleX = s.Edit("EditScaleX", 1);
    s.Label("%", 2);
    s.Next();
    s.Label("Scale vertically by:");
    EditScaleY = s.Edit("EditScaleY", 1);
    s.Label("%", 2);
    s.Next();
    CheckBoxKeepAspect = Named(new QCheckBox("Keep aspect ratio", scale), "CheckBoxKeepAspect");
    s.Widget(CheckBoxKeepAspect, 0, 3);
    s.Next();
    auto* note = new QLabel("Changing the aspect ratio wil cause most objects to be converted into polygons", scale);
    note->setWordWrap(true);
    s.Widget(note, 0, 3);
    ThePageControl->addTab(scale, "Scale");

    auto* rotate = new QWidget;
    Rows r(rotate);
    r.Label("Angle in degrees:");
    EditAngle = r.Edit("EditAngle", 1);
    r.Next();
    r.Label("Center of rotation:");
    EditRotX = r.Edit("EditRotX", 1);
    r.Label(",", 2);
    EditRotY = r.Edit("EditRotY", 3);
    r.Next();
    r.Widget(new QLabel("Positive angles are counter clockwise", rotate), 0, 4);
    ThePageControl->addTab(rotate, "Rotate");

    auto* mirror = new QWidget;
    Rows mi(mirror);
    mi.Label("Direction:");
    RadioButtonH = Named(new QRadioButton("Horizontal", mirror), "RadioButtonH");
    RadioButtonV = Named(new QRadioButton("Vertical", mirror), "RadioButtonV");
    RadioButtonH->setChecked(true);
    mi.Widget(RadioButtonH, 1);
    mi.Widget(RadioButtonV, 2);
    mi.Next();
    mi.Label("Origin:");
    EditMirrorOrg = mi.Edit("EditMirrorOrg", 1);
    ThePageControl->addTab(mirror, "Mirror");

    auto* grow = new QWidget;
    Rows g(grow);
    g.Label("Amount in micrometers:");
    EditAmount = g.Edit("EditAmount", 1);
    g.Next();
    g.Widget(new QLabel("Positive amounts grow, negative amounts shrink the objects", grow), 0, 2);
    ThePageControl->addTab(grow, "Grow/shrink");

    CheckBoxLeaveOriginal = Named(new QCheckBox("Leave original", this), "CheckBoxLeaveOriginal");
    outer->addWidget(CheckBoxLeaveOriginal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = Named(new QPushButton("OK", this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = Named(new QPushButton("Cancel", this), "CancelBtn");
    Button3 = Named(new QPushButton("&Help", this), "Button3");
    for (QPushButton* b : {OKBtn, CancelBtn, Button3}) buttons->addWidget(b);
    outer->addLayout(buttons);
    // Ties the dialog to its size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [] { OpenDialogHelp(1260); });
    LockScales(CheckBoxKeepAspect, EditScaleX, EditScaleY);
    // A relative move has no target position to centre on, so turning it on clears and disables
    // the centre box. Turning it off enables the box again but does not bring back its check.
    connect(CheckBoxMoveRelative, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBoxMoveCenter->setChecked(false);
        CheckBoxMoveCenter->setEnabled(!on);
    });
    Fill(TransformFields{});
}

void TTransformDlg::Fill(const TransformFields& f) {
    ThePageControl->setCurrentIndex(int(f.page));
    EditMoveToX->setText(Q(f.moveToX));
    EditMoveToY->setText(Q(f.moveToY));
    CheckBoxMoveRelative->setChecked(f.moveRelative);
    // Both flags set together resolve in favour of the relative move. This line and the next do
    // not rely on the toggled handler, which stays silent when the relative box already has the
    // wanted state.
    CheckBoxMoveCenter->setChecked(f.moveCenter && !f.moveRelative);
    CheckBoxMoveCenter->setEnabled(!f.moveRelative);
    CheckBoxKeepAspect->setChecked(f.keepAspect);
    EditScaleX->setText(Q(f.scaleX));
    EditScaleY->setText(Q(f.scaleY));
    // After both texts, so that with the ratio kept the horizontal value replaces the vertical
    // one: 200 and 50 become 200 and 200.
    ApplyLock(CheckBoxKeepAspect, EditScaleX, EditScaleY);
    EditAngle->setText(Q(f.angle));
    EditRotX->setText(Q(f.rotX));
    EditRotY->setText(Q(f.rotY));
    RadioButtonH->setChecked(f.mirrorHorizontal);
    // Both calls are needed: Qt does not uncheck the checked button of an exclusive pair, so the
    // change to vertical happens through this line and not the one above.
    RadioButtonV->setChecked(!f.mirrorHorizontal);
    EditMirrorOrg->setText(Q(f.mirrorOrg));
    EditAmount->setText(Q(f.amount));
    CheckBoxLeaveOriginal->setChecked(f.leaveOriginal);
}

TransformFields TTransformDlg::Fields() const {
    TransformFields f;
    // A tab index of -1, no page, becomes 0 and so Move; 4 is GrowShrink, the last page.
    f.page = TransformPage(std::clamp(ThePageControl->currentIndex(), 0, 4));
    f.moveToX = S(EditMoveToX->text());
    f.moveToY = S(EditMoveToY->text());
    f.moveRelative = CheckBoxMoveRelative->isChecked();
    f.moveCenter = CheckBoxMoveCenter->isChecked();
    f.scaleX = S(EditScaleX->text());
    f.scaleY = S(EditScaleY->text());
    f.keepAspect = CheckBoxKeepAspect->isChecked();
    f.angle = S(EditAngle->text());
    f.rotX = S(EditRotX->text());
    f.rotY = S(EditRotY->text());
    f.mirrorHorizontal = RadioButtonH->isChecked();
    f.mirrorOrg = S(EditMirrorOrg->text());
    f.amount = S(EditAmount->text());
    f.leaveOriginal = CheckBoxLeaveOriginal->isChecked();
    return f;
}

TDuplicateDlg::TDuplicateDlg(QWidget* parent) : TOKRightDlg(parent, 1250) {
    setWindowTitle("Duplicate...");
    Rows rows(Bevel1);
    rows.Label("Rows:");
    EditRows = rows.Edit("EditRows", 1);
    rows.Next();
    rows.Label("Columns:");
    EditColumns = rows.Edit("EditColumns", 1);
    rows.Next();
    rows.Label("Row spacing:");
    EditRowSpacing = rows.Edit("EditRowSpacing", 1);
    rows.Next();
    rows.Label("Column spacing:");
    EditColSpacing = rows.Edit("EditColSpacing", 1);
    Fill(DuplicateFields{});
}

void TDuplicateDlg::Fill(const DuplicateFields& f) {
    EditRows->setText(Q(f.rows));
    EditColumns->setText(Q(f.columns));
    EditRowSpacing->setText(Q(f.rowSpacing));
    EditColSpacing->setText(Q(f.colSpacing));
}

DuplicateFields TDuplicateDlg::Fields() const {
    return {S(EditRows->text()), S(EditColumns->text()), S(EditRowSpacing->text()), S(EditColSpacing->text())};
}

void TDuplicateDlg::showEvent(QShowEvent* event) {
    TOKRightDlg::showEvent(event);
    EditRows->setFocus();
}

// ---------------------------------------------------------------- the service

namespace {
// Fills the form, shows it and, on OK, hands back what the user left in it; the layer list
// comes back with its items and the chosen one.
template <class Form, class Fields>
bool RunForm(Fields& fields) {
    // Form must offer Fill, Fields and a LayerCombo, and Fields a layer member. The symbol call,
    // transform and duplicate forms have no layer, so they are run by functions of their own.
    Form form(Parent());
    form.Fill(fields);
    if (form.exec() != QDialog::Accepted) return false;
    // Read before fields is overwritten: ReadCombo needs the old items, and the next line puts an
    // empty list in their place.
    ComboList layer = ReadCombo(form.LayerCombo, fields.layer);
    fields = form.Fields();
    fields.layer = std::move(layer);
    return true;
}
}  // namespace

bool QtElementDialogs::ShowRectangle(RectangleFields& f) { return RunForm<TRectanglePropertiesDlg>(f); }
bool QtElementDialogs::ShowBox(BoxFields& f) { return RunForm<TBoxPropertiesDlg>(f); }
bool QtElementDialogs::ShowCircle(CircleFields& f) { return RunForm<TCirclePropDlg>(f); }
bool QtElementDialogs::ShowRing(RingFields& f) { return RunForm<TRingPropDlg>(f); }
bool QtElementDialogs::ShowArcWire(ArcWireFields& f) { return RunForm<TArcWirePropDlg>(f); }
bool QtElementDialogs::ShowInsertText(InsertTextFields& f, const std::function<void()>& fontButton) {
    TInsertTextDlg form(Parent());
    form.Fill(f);
    // exec returns before this function does, so the captured reference stays valid while the
    // button can be pressed. The test is needed because calling an empty std::function throws.
    QObject::connect(form.ButtonFont, &QPushButton::clicked, &form, [&] {
        if (fontButton) fontButton();
    });
    if (form.exec() != QDialog::Accepted) return false;
    ComboList layer = ReadCombo(form.LayerCombo, f.layer);
    f = form.Fields();
    f.layer = std::move(layer);
    return true;
}

bool QtElementDialogs::ShowVertexList(VertexListDialog& list, ComboList& layer) {
    // Owned through the base class; the virtual destructor of QObject lets that delete a wire form
    // properly.
    std::unique_ptr<TPolygonPropDlg> form(list.IsWire() ? new TWirePropDlg(list, Parent())
                                                        : new TPolygonPropDlg(list, Parent()));
    form->Fill(layer);
    if (form->exec() != QDialog::Accepted) return false;
    // By now the list has stored its own fields, so only the layer remains to be taken.
    layer = ReadCombo(form->LayerCombo, layer);
    return true;
}

bool QtElementDialogs::ShowSymbolCall(SymbolCallFields& f) {
    TSymbolPropDlg form(Parent());
    form.Fill(f);
    if (form.exec() != QDialog::Accepted) return false;
    f = form.Fields();
    return true;
}

bool QtElementDialogs::ShowLayerSelect(ComboList& layer) {
    TLayerSelectDlg form(Parent());
    FillCombo(form.LayerCombo, layer);
    if (form.exec() != QDialog::Accepted) return false;
    layer = ReadCombo(form.LayerCombo, layer);
    return true;
}

bool QtElementDialogs::ShowTransform(TransformFields& f) {
    TTransformDlg form(Parent());
    form.Fill(f);
    const bool ok = form.exec() == QDialog::Accepted;
    // Done on both outcomes, and before the form is destroyed at the end of the function.
    f = form.Fields();
    return ok;
}

bool QtElementDialogs::ShowDuplicate(DuplicateFields& f) {
    TDuplicateDlg form(Parent());
    form.Fill(f);
    const bool ok = form.exec() == QDialog::Accepted;
    f = form.Fields();
    return ok;
}
