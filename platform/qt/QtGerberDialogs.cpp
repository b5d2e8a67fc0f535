/*
 * Edits the Gerber output options and the aperture table in two modal forms. Each form's Fill and
 * Fields convert between the controls and a plain struct, and the two Show methods write the
 * caller's struct only after OK. List positions and button indexes double as the stored values, so
 * the order of the captions matters. The options form leaves its "Apertures..." button
 * unconnected; ShowGbrOptions ties it to the caller's callback.
 */
#include "QtGerberDialogs.h"

#include "FormText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Makes an edit that holds at most one character. The limit also cuts text set by the program, so
// filling it with "12" shows "1"; an empty edit remains possible.
QLineEdit* CharEdit(QWidget* parent, const char* text) {
    auto* e = new QLineEdit(text, parent);
    e->setMaxLength(1);
    e->setMaximumWidth(32);
    return e;
}

}  // namespace

TGbrOptionsForm::TGbrOptionsForm(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle(GbrOptionsCaption);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Coordinate format:", this), 0, 0);
    auto* format = new QHBoxLayout;
    IntegersEdit = CharEdit(this, "3");
    DecimalsEdit = CharEdit(this, "4");
    format->addWidget(IntegersEdit);
    format->addWidget(new QLabel(".", this));
    format->addWidget(DecimalsEdit);
    format->addStretch();
    grid->addLayout(format, 0, 1);
    grid->addWidget(new QLabel("Units:", this), 1, 0);
    InchesButton = new QRadioButton("Inches", this);
    MillimetersButton = new QRadioButton("Millimeters", this);
    // The unit buttons get a group of their own, which Fill also reaches through
    // InchesButton->group() to lift the exclusivity for a moment.
    auto* units = new QButtonGroup(this);
    units->addButton(InchesButton);
    units->addButton(MillimetersButton);
    InchesButton->setChecked(true);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(InchesButton);
    unitRow->addWidget(MillimetersButton);
    grid->addLayout(unitRow, 1, 1);
    grid->addWidget(new QLabel("End-of-block character:", this), 2, 0);
    EndOfBlockEdit = CharEdit(this, "*");
    grid->addWidget(EndOfBlockEdit, 2, 1);
    grid->addWidget(new QLabel("Parameter delimiter:", this), 3, 0);
    ParDelimEdit = CharEdit(this, "%");
    grid->addWidget(ParDelimEdit, 3, 1);
    // Created without a parent; adding it to the grid below makes it a child of the form, which
    // then owns it.
    auto* fillBox = new QGroupBox("Polygon fill (G36/G37):", this);
    auto* fillLayout = new QVBoxLayout(fillBox);
    auto* fills = new QButtonGroup(this);
    const char* captions[3] = {"Always", "Never", "Only when necessary"};
    for (int i = 0; i < 3; ++i) {
        // The index is the stored fill value: 0 "Always", 1 "Never", 2 "Only when necessary".
        // Reordering the captions would change what Fill and Fields mean.
        FillButtons[std::size_t(i)] = new QRadioButton(captions[i], fillBox);
        fills->addButton(FillButtons[std::size_t(i)]);
        fillLayout->addWidget(FillButtons[std::size_t(i)]);
    }
    FillButtons[2]->setChecked(true);
    grid->addWidget(fillBox, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    AperturesButton = new QPushButton("Apertures...", this);
    OkButton = new QPushButton("OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    buttons->addWidget(AperturesButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TGbrOptionsForm::Fill(const GbrOptionsFields& f) {
    IntegersEdit->setText(QString::fromStdString(f.integers));
    DecimalsEdit->setText(QString::fromStdString(f.decimals));
    EndOfBlockEdit->setText(QString::fromStdString(f.endOfBlock));
    ParDelimEdit->setText(QString::fromStdString(f.parDelim));
    // An exclusive group refuses to uncheck its checked button. The constructor checks Inches, so
    // with both flags false it would stay checked; lifting the rule lets both buttons take exactly
    // the given states.
    InchesButton->group()->setExclusive(false);
    InchesButton->setChecked(f.inches);
    MillimetersButton->setChecked(f.millimeters);
    InchesButton->group()->setExclusive(true);
    formtext::CheckOnly({FillButtons[0], FillButtons[1], FillButtons[2]}, f.fill);
}

GbrOptionsFields TGbrOptionsForm::Fields() const {
    GbrOptionsFields f;
    f.integers = IntegersEdit->text().toStdString();
    f.decimals = DecimalsEdit->text().toStdString();
    f.endOfBlock = EndOfBlockEdit->text().toStdString();
    f.parDelim = ParDelimEdit->text().toStdString();
    f.inches = InchesButton->isChecked();
    f.millimeters = MillimetersButton->isChecked();
    // Stays -1 when no fill button is checked.
    f.fill = -1;
    for (int i = 0; i < 3; ++i)
        if (FillButtons[std::size_t(i)]->isChecked()) f.fill = i;
    return f;
}

TAperturesForm::TAperturesForm(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle(AperturesCaption);
    auto* grid = new QGridLayout(this);
    // Three column groups: D10-D29, D30-D49, D50-D59.
    for (int g = 0; g < 3; ++g) {
        grid->addWidget(new QLabel("Code", this), 0, g * 3);
        grid->addWidget(new QLabel("Size", this), 0, g * 3 + 1);
        grid->addWidget(new QLabel("Shape", this), 0, g * 3 + 2);
    }
    for (int r = 0; r < ApertureRows; ++r) {
        // Twenty codes go into each group, below the headings in row 0. For r = 25 the code is
        // D35, g is 1 and row is 6, so its controls stand in columns 3 to 5.
        const int g = r / 20, row = r % 20 + 1;
        grid->addWidget(new QLabel(QString("D%1").arg(r + 10), this), row, g * 3);
        SizeEdits[std::size_t(r)] = new QLineEdit("0", this);
        SizeEdits[std::size_t(r)]->setMaximumWidth(80);
        grid->addWidget(SizeEdits[std::size_t(r)], row, g * 3 + 1);
        ShapeLists[std::size_t(r)] = new QComboBox(this);
        // Fill and Fields cast between the item index and ApertureShapeItem, so the items must
        // keep the order of that enum.
        ShapeLists[std::size_t(r)]->addItems({"Round", "Square", "None"});
        grid->addWidget(ShapeLists[std::size_t(r)], row, g * 3 + 2);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("Unit:", this));
    UnitList = new QComboBox(this);
    // The same holds here for ApertureUnitItem.
    UnitList->addItems({"mm", "mils"});
    bottom->addWidget(UnitList);
    bottom->addStretch();
    OkButton = new QPushButton("OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    bottom->addWidget(OkButton);
    bottom->addWidget(CancelButton);
    // The entries reach down to row 20 at most (r % 20 + 1), so row 21 is free for the buttons
    // across all nine columns.
    grid->addLayout(bottom, 21, 0, 1, 9);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TAperturesForm::Fill(const AperturesFields& f) {
    for (int r = 0; r < ApertureRows; ++r) {
        SizeEdits[std::size_t(r)]->setText(QString::fromStdString(f.sizes[std::size_t(r)]));
        ShapeLists[std::size_t(r)]->setCurrentIndex(int(f.shapes[std::size_t(r)]));
    }
    UnitList->setCurrentIndex(int(f.unit));
}

// The sizes are returned as typed, with no check that they are numbers.
AperturesFields TAperturesForm::Fields() const {
    AperturesFields f;
    for (int r = 0; r < ApertureRows; ++r) {
        f.sizes[std::size_t(r)] = SizeEdits[std::size_t(r)]->text().toStdString();
        f.shapes[std::size_t(r)] = ApertureShapeItem(ShapeLists[std::size_t(r)]->currentIndex());
    }
    f.unit = ApertureUnitItem(UnitList->currentIndex());
    return f;
}

bool QtGerberDialogs::ShowGbrOptions(GbrOptionsFields& fields,
                                     const std::function<void(const GbrOptionsFields&)>& apertures) {
    TGbrOptionsForm form(QApplication::activeWindow());
    form.Fill(fields);
    // The lambda holds references to the form and the callback. Both outlive its use, since clicks
    // arrive only while exec runs below and the connection ends with the form.
    QObject::connect(form.AperturesButton, &QPushButton::clicked, &form, [&form, &apertures] {
        // The callback gets what the controls hold at the click, not the caller's older fields,
        // and it runs even if the form is cancelled later. An empty std::function would throw when
        // called, hence the test.
        if (apertures) apertures(form.Fields());
    });
    if (form.exec() != QDialog::Accepted) return false;
    fields = form.Fields();
    return true;
}

bool QtGerberDialogs::ShowApertures(AperturesFields& fields) {
    TAperturesForm form(QApplication::activeWindow());
    form.Fill(fields);
    if (form.exec() != QDialog::Accepted) return false;
    fields = form.Fields();
    return true;
}
