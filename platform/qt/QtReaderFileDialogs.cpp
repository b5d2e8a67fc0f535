#include "QtReaderFileDialogs.h"

#include "FormText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// OK (the default button) and Cancel at the far end of the box, closing the dialog with
// accept and reject.
QBoxLayout* OkCancel(QDialog& d, QBoxLayout* box, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton("&OK", &d);
    ok->setDefault(true);
    cancel = new QPushButton("&Cancel", &d);
    box->addStretch();
    box->addWidget(ok);
    box->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    return box;
}

}  // namespace

TTapFileDialog::TTapFileDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle(TapFileCaption);
    auto* grid = new QGridLayout(this);
    IntegerDigits = new QLineEdit(this);
    DecimalDigits = new QLineEdit(this);
    for (QLineEdit* e : {IntegerDigits, DecimalDigits}) e->setMaxLength(15);
    grid->addWidget(new QLabel("Coordinate format:", this), 0, 0);
    grid->addWidget(IntegerDigits, 0, 1);
    grid->addWidget(new QLabel(".", this), 0, 2);
    grid->addWidget(DecimalDigits, 0, 3);
    grid->addWidget(new QLabel("Units:", this), 1, 0);
    Inches = new QRadioButton("Inches", this);
    Millimeters = new QRadioButton("Millimeters", this);
    auto* group = new QButtonGroup(this);
    group->addButton(Inches);
    group->addButton(Millimeters);
    grid->addWidget(Inches, 1, 1);
    grid->addWidget(Millimeters, 2, 1);
    grid->addLayout(OkCancel(*this, new QHBoxLayout, OkButton, CancelButton), 3, 0, 1, 4);
    Fill(TapFileFields{});
}

void TTapFileDialog::Fill(const TapFileFields& fields) {
    IntegerDigits->setText(QString::fromStdString(fields.integerDigits));
    DecimalDigits->setText(QString::fromStdString(fields.decimalDigits));
    formtext::CheckOnly({Inches, Millimeters}, fields.inches ? 0 : 1);
}

TapFileFields TTapFileDialog::Fields() const {
    TapFileFields f;
    f.integerDigits = IntegerDigits->text().toStdString();
    f.decimalDigits = DecimalDigits->text().toStdString();
    f.inches = Inches->isChecked();
    return f;
}

TVEXFileDialog::TVEXFileDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle(VexFileCaption);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Select the unit size in micrometers:", this), 0, 0, 1, 2);
    Unit1 = new QRadioButton("1", this);
    UnitTenth = new QRadioButton("0.1", this);
    UnitHundredth = new QRadioButton("0.01", this);
    auto* group = new QButtonGroup(this);
    auto* units = new QVBoxLayout;
    for (QRadioButton* b : {Unit1, UnitTenth, UnitHundredth}) {
        group->addButton(b);
        units->addWidget(b);
    }
    grid->addLayout(units, 1, 0);
    WiresAsBoxes = new QCheckBox("Import wires as boxes", this);
    grid->addWidget(WiresAsBoxes, 2, 0);
    grid->addLayout(OkCancel(*this, new QVBoxLayout, OkButton, CancelButton), 1, 1, 2, 1);
    Fill(VexFileFields{});
}

void TVEXFileDialog::Fill(const VexFileFields& fields) {
    formtext::CheckOnly({Unit1, UnitTenth, UnitHundredth}, fields.unitButton);
    wiresEnabled_ = fields.wiresEnabled;
    WiresAsBoxes->setEnabled(fields.wiresEnabled);
    WiresAsBoxes->setChecked(fields.wiresAsBoxes);
}

VexFileFields TVEXFileDialog::Fields() const {
    VexFileFields f;
    f.unitButton = Unit1->isChecked() ? 0 : UnitTenth->isChecked() ? 1 : UnitHundredth->isChecked() ? 2 : -1;
    f.wiresAsBoxes = WiresAsBoxes->isChecked();
    f.wiresEnabled = wiresEnabled_;
    return f;
}

bool QtReaderFileDialogs::ShowTapFile(TapFileFields& fields) {
    TTapFileDialog form(QApplication::activeWindow());
    form.Fill(fields);
    if (form.exec() != QDialog::Accepted) return false;
    fields = form.Fields();
    return true;
}

bool QtReaderFileDialogs::ShowVexFile(VexFileFields& fields) {
    TVEXFileDialog form(QApplication::activeWindow());
    form.Fill(fields);
    if (form.exec() != QDialog::Accepted) return false;
    fields = form.Fields();
    return true;
}

void InstallQtReaderFileDialogs() {
    static QtReaderFileDialogs dialogs;
    InstallReaderFileDialogService(&dialogs);
}
