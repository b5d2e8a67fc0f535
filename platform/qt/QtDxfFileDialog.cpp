/*
 * Asks for the unit of a DXF file in a modal form. ShowDxfFile loads a new form from the caller's
 * fields, runs it and copies the controls back only on OK, so Cancel leaves those fields
 * unchanged. CmUnit keeps the edit in step with the "Custom:" button, both on a toggle and after
 * Fill.
 */
#include "QtDxfFileDialog.h"

#include "FormText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TDXFFileDialog::TDXFFileDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle(DxfFileCaption);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(DxfFilePrompt, this), 0, 0, 1, 2);
    Unit1000 = new QRadioButton("1000", this);
    Unit1 = new QRadioButton("1", this);
    Custom = new QRadioButton("Custom:", this);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {Unit1000, Unit1, Custom}) {
        group->addButton(b);
        // CmUnit uses CustomEdit, which is created after this loop, so no button may be checked
        // before then.
        connect(b, &QRadioButton::toggled, this, [this] { CmUnit(); });
    }
    CustomEdit = new QLineEdit(this);
    grid->addWidget(Unit1000, 1, 0);
    grid->addWidget(Unit1, 2, 0);
    grid->addWidget(Custom, 3, 0);
    grid->addWidget(CustomEdit, 3, 1);
    auto* buttons = new QHBoxLayout;
    OkButton = new QPushButton("&OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel", this);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 4, 0, 1, 2);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    Fill(DxfFileFields{});
}

void TDXFFileDialog::CmUnit() { CustomEdit->setEnabled(Custom->isChecked()); }

void TDXFFileDialog::Fill(const DxfFileFields& fields) {
    formtext::CheckOnly({Unit1000, Unit1, Custom}, fields.unitButton);
    CustomEdit->setText(QString::fromStdString(fields.custom));
    // A button set to the state it already has emits no toggled signal, so the edit is brought
    // into step here too.
    CmUnit();
}

DxfFileFields TDXFFileDialog::Fields() const {
    DxfFileFields f;
    // The numbers follow the button order in Fill; -1 means that none is checked.
    f.unitButton = Unit1000->isChecked() ? 0 : Unit1->isChecked() ? 1 : Custom->isChecked() ? 2 : -1;
    f.custom = CustomEdit->text().toStdString();
    return f;
}

bool QtDxfFileDialog::ShowDxfFile(DxfFileFields& fields) {
    TDXFFileDialog form(QApplication::activeWindow());
    form.Fill(fields);
    if (form.exec() != QDialog::Accepted) return false;
    fields = form.Fields();
    return true;
}

void InstallQtDxfFileDialog() {
    // The service is registered by address, so the object has to outlive this call.
    static QtDxfFileDialog dialog;
    InstallDxfFileDialogService(&dialog);
}
