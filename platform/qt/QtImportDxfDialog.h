#pragma once
// The Qt form of the DXF options: the unit buttons "1000", "1" and "Custom:" with its edit,
// and the default line width, which the writer's use hides.
#include "ui/ImportDxfDialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TImportDxfForm : public QDialog {
public:
    explicit TImportDxfForm(QWidget* parent = nullptr);

    // Fills the controls and sets the caption and the width's visibility for the use.
    void Fill(const DxfOptions& options, DxfDialogUse use);
    // What the controls hold.
    DxfOptions Fields() const;

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

// Shows the form modally over the active window.
class QtImportDxfDialog : public ImportDxfDialogService {
public:
    bool ShowImportDxf(DxfOptions& options, DxfDialogUse use) override;
};
