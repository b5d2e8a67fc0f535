#include "QtMaskDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

void AddOkCancel(QDialog& form, QGridLayout* grid, int row) {
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", &form);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", &form);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 3);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
}

}  // namespace

bool QtMaskDialogs::ShowTapOptions(TapOptionsFields& fields) {
    QDialog form(QApplication::activeWindow());
    form.setModal(true);
    form.setWindowTitle(TapOptionsCaption);
    auto* grid = new QGridLayout(&form);
    grid->addWidget(new QLabel("Coordinate format:", &form), 0, 0);
    auto* integers = new QLineEdit(QString::fromStdString(fields.integers), &form);
    auto* decimals = new QLineEdit(QString::fromStdString(fields.decimals), &form);
    auto* format = new QHBoxLayout;
    format->addWidget(integers);
    format->addWidget(new QLabel(".", &form));
    format->addWidget(decimals);
    grid->addLayout(format, 0, 1);
    grid->addWidget(new QLabel("Units:", &form), 1, 0);
    auto* inches = new QRadioButton("Inches", &form);
    auto* millimeters = new QRadioButton("Millimeters", &form);
    auto* units = new QButtonGroup(&form);
    units->addButton(inches);
    units->addButton(millimeters);
    inches->setChecked(fields.inches);
    millimeters->setChecked(!fields.inches && fields.millimeters);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(inches);
    unitRow->addWidget(millimeters);
    grid->addLayout(unitRow, 1, 1);
    AddOkCancel(form, grid, 2);
    if (form.exec() != QDialog::Accepted) return false;
    fields.integers = integers->text().toStdString();
    fields.decimals = decimals->text().toStdString();
    fields.inches = inches->isChecked();
    fields.millimeters = millimeters->isChecked();
    return true;
}

bool QtMaskDialogs::ShowEmkOptions(EmkOptionsFields& fields) {
    QDialog form(QApplication::activeWindow());
    form.setModal(true);
    form.setWindowTitle(EmkOptionsCaption);
    auto* grid = new QGridLayout(&form);
    const char* captions[3] = {"Unit:", "Minimum flash size:", "Maximum flash size:"};
    std::string* values[3] = {&fields.unit, &fields.minFlash, &fields.maxFlash};
    QLineEdit* edits[3];
    QLabel* unitLabels[3];
    const char* unitText = fields.mils ? "mils" : "um";
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(captions[i], &form), i, 0);
        edits[i] = new QLineEdit(QString::fromStdString(*values[i]), &form);
        grid->addWidget(edits[i], i, 1);
        unitLabels[i] = new QLabel(unitText, &form);
        grid->addWidget(unitLabels[i], i, 2);
    }
    auto* um = new QRadioButton("um", &form);
    auto* mils = new QRadioButton("mils", &form);
    auto* group = new QButtonGroup(&form);
    group->addButton(um);
    group->addButton(mils);
    (fields.mils ? mils : um)->setChecked(true);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(um);
    unitRow->addWidget(mils);
    grid->addLayout(unitRow, 3, 1);
    // Switching the unit converts the three fields, so that they keep their size.
    auto convert = [edits, unitLabels](const char* to, double factor) {
        if (unitLabels[0]->text() == to) return;
        for (QLabel* l : unitLabels) l->setText(to);
        for (QLineEdit* e : edits) {
            bool ok = false;
            const double v = e->text().toDouble(&ok);
            if (!ok) return;
            e->setText(QString::number(v * factor, 'g', 15));
        }
    };
    QObject::connect(um, &QRadioButton::clicked, &form, [convert] { convert("um", 25.4); });
    QObject::connect(mils, &QRadioButton::clicked, &form, [convert] { convert("mils", 0.03937007874015748); });
    AddOkCancel(form, grid, 4);
    if (form.exec() != QDialog::Accepted) return false;
    for (int i = 0; i < 3; ++i) *values[i] = edits[i]->text().toStdString();
    fields.mils = mils->isChecked();
    return true;
}
