/*
 * Asks for the DXF unit and, for import, the default line width. One form serves both uses: Fill
 * sets the caption and hides the width for output, so it has to run before the form is shown.
 * ShowImportDxf replaces the caller's options only when the form is accepted.
 */
#include "QtImportDxfDialog.h"

#include "FormText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TImportDxfForm::TImportDxfForm(QWidget* parent) : QDialog(parent) {
    setModal(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("1 DXF unit in micron:", this), 0, 0, 1, 2);
    RadioButton1 = new QRadioButton("1000", this);
    RadioButton2 = new QRadioButton("1", this);
    RadioButton3 = new QRadioButton("Custom:", this);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) group->addButton(b);
    Edit1 = new QLineEdit("10.00", this);
    grid->addWidget(RadioButton1, 1, 0);
    grid->addWidget(RadioButton2, 2, 0);
    grid->addWidget(RadioButton3, 3, 0);
    grid->addWidget(Edit1, 3, 1);
    Label2 = new QLabel("Default line width (micron):", this);
    Edit2 = new QLineEdit("0.00", this);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(Edit2, 4, 1);
    auto* buttons = new QHBoxLayout;
    OkButton = new QPushButton("OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The form has no caption until Fill sets one. This call comes last because Fill touches the
    // buttons, both edits and Label2.
    Fill(DxfOptions{}, DxfDialogUse::Import);
}

// Subtracting Unit1000 turns the enum into a button index: Unit1000 gives 0, Unit1 gives 1, Custom
// gives 2, and None, just before them, gives -1 for no button.
void TImportDxfForm::Fill(const DxfOptions& options, DxfDialogUse use) {
    // The buttons in the order of DxfUnitButton after None.
    formtext::CheckOnly({RadioButton1, RadioButton2, RadioButton3}, int(options.unit) - int(DxfUnitButton::Unit1000));
    Edit1->setText(QString::fromStdString(options.customUnit));
    Edit2->setText(QString::fromStdString(options.defLineWidth));
    const bool import = use == DxfDialogUse::Import;
    setWindowTitle(import ? ImportDxfCaption : OutputDxfCaption);
    Label2->setVisible(import);
    Edit2->setVisible(import);
}

// With no button checked the unit comes back as None, the reverse of the -1 in Fill. Both texts
// are returned as typed, whichever button is checked and even when the width is hidden.
DxfOptions TImportDxfForm::Fields() const {
    DxfOptions o;
    o.unit = RadioButton1->isChecked()   ? DxfUnitButton::Unit1000
             : RadioButton2->isChecked() ? DxfUnitButton::Unit1
             : RadioButton3->isChecked() ? DxfUnitButton::Custom
                                         : DxfUnitButton::None;
    o.customUnit = Edit1->text().toStdString();
    o.defLineWidth = Edit2->text().toStdString();
    return o;
}

bool QtImportDxfDialog::ShowImportDxf(DxfOptions& options, DxfDialogUse use) {
    TImportDxfForm form(QApplication::activeWindow());
    form.Fill(options, use);
    if (form.exec() != QDialog::Accepted) return false;
    // The copy is taken first because the next line overwrites all of options, including the width
    // needed below.
    const DxfOptions shown = options;
    options = form.Fields();
    // The writer's form hides the width: what it held stays.
    if (use == DxfDialogUse::Output) options.defLineWidth = shown.defLineWidth;
    return true;
}
