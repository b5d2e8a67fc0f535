#pragma once
// The Qt forms of the Gerber options ("Gerber RS-274X options...") and of the aperture table
// ("Apertures..."), which the options form's "Apertures..." button opens.
#include "ui/GerberDialogs.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TGbrOptionsForm : public QDialog {
public:
    explicit TGbrOptionsForm(QWidget* parent = nullptr);
    void Fill(const GbrOptionsFields& fields);
    GbrOptionsFields Fields() const;

    QLineEdit* IntegersEdit;
    QLineEdit* DecimalsEdit;
    QRadioButton* InchesButton;
    QRadioButton* MillimetersButton;
    QLineEdit* EndOfBlockEdit;
    QLineEdit* ParDelimEdit;
    std::array<QRadioButton*, 3> FillButtons;   // "Always", "Never", "Only when necessary"
    QPushButton* AperturesButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

class TAperturesForm : public QDialog {
public:
    explicit TAperturesForm(QWidget* parent = nullptr);
    void Fill(const AperturesFields& fields);
    AperturesFields Fields() const;

    std::array<QLineEdit*, ApertureRows> SizeEdits;
    std::array<QComboBox*, ApertureRows> ShapeLists;
    QComboBox* UnitList;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

class QtGerberDialogs : public GerberDialogService {
public:
    bool ShowGbrOptions(GbrOptionsFields& fields,
                        const std::function<void(const GbrOptionsFields&)>& apertures) override;
    bool ShowApertures(AperturesFields& fields) override;
};
