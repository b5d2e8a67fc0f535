#include "QtMaskDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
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

bool QtMaskDialogs::ShowMannOptions(MannOptionsFields& fields) {
    QDialog form(QApplication::activeWindow());
    form.setModal(true);
    form.setWindowTitle(MannOptionsCaption);
    auto* grid = new QGridLayout(&form);
    int row = 0;
    auto* single = new QRadioButton("Single quadrant, only positive x and y", &form);
    auto* four = new QRadioButton("Four quadrant, centre at (0,0)", &form);
    auto* dialect = new QButtonGroup(&form);
    dialect->addButton(single);
    dialect->addButton(four);
    (fields.singleQuadrant ? single : four)->setChecked(true);
    grid->addWidget(single, row++, 0, 1, 3);
    grid->addWidget(four, row++, 0, 1, 3);
    auto* metric = new QRadioButton("Metric (um)", &form);
    auto* english = new QRadioButton("English (0.1mil)", &form);
    auto* units = new QButtonGroup(&form);
    units->addButton(metric);
    units->addButton(english);
    (fields.metric ? metric : english)->setChecked(true);
    grid->addWidget(metric, row++, 0, 1, 3);
    grid->addWidget(english, row++, 0, 1, 3);
    // Edit1..Edit8 in the form's order: scale, then the preset fields, then the angle.
    const char* captions[8] = {"Scaling factor:",    "Minimum coordinate:", "Maximum coordinate:",
                               "Resolution:",        "Minimum flash size:", "Maximum flash size:",
                               "Flash resolution:",  "Angle resolution:"};
    std::string* values[8] = {&fields.scale,    &fields.minCoordinate, &fields.maxCoordinate,
                              &fields.resolution, &fields.minFlash,    &fields.maxFlash,
                              &fields.flashResolution, &fields.angleResolution};
    QLineEdit* edits[8];
    QLabel* unitLabels[8];
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(captions[i], &form), row, 0);
        edits[i] = new QLineEdit(QString::fromStdString(*values[i]), &form);
        grid->addWidget(edits[i], row, 1);
        unitLabels[i] = new QLabel(&form);
        grid->addWidget(unitLabels[i], row++, 2);
    }
    unitLabels[7]->setText("degrees");
    auto* mirror = new QCheckBox("Mirror horizontally", &form);
    mirror->setChecked(fields.mirrorX);
    grid->addWidget(mirror, row++, 0, 1, 3);
    auto showLabels = [unitLabels](bool isMetric) {
        for (int i = 1; i <= 2; ++i) unitLabels[i]->setText(MannCoordinateUnit(isMetric));
        for (int i = 3; i <= 6; ++i) unitLabels[i]->setText(MannSizeUnit(isMetric));
    };
    showLabels(fields.metric);
    // Choosing another dialect or unit system loads its preset into the six preset fields.
    auto preset = [=] {
        MannOptionsFields p;
        p.singleQuadrant = single->isChecked();
        p.metric = metric->isChecked();
        LoadMannPreset(p);
        const std::string* shown[6] = {&p.minCoordinate, &p.maxCoordinate, &p.resolution,
                                       &p.minFlash,      &p.maxFlash,      &p.flashResolution};
        for (int i = 0; i < 6; ++i) edits[i + 1]->setText(QString::fromStdString(*shown[i]));
        showLabels(p.metric);
    };
    for (QRadioButton* b : {single, four, metric, english})
        QObject::connect(b, &QRadioButton::toggled, &form, [preset](bool checked) {
            if (checked) preset();
        });
    AddOkCancel(form, grid, row);
    if (form.exec() != QDialog::Accepted) return false;
    for (int i = 0; i < 8; ++i) *values[i] = edits[i]->text().toStdString();
    fields.singleQuadrant = single->isChecked();
    fields.metric = metric->isChecked();
    fields.mirrorX = mirror->isChecked();
    return true;
}
