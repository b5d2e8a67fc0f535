#pragma once
// The Qt form of the area calculator's DXF unit dialog: the buttons "1000", "1" and
// "Custom:" with the edit that only "Custom:" enables.
#include "ui/DxfFileDialog.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TDXFFileDialog : public QDialog {
public:
    explicit TDXFFileDialog(QWidget* parent = nullptr);

    void Fill(const DxfFileFields& fields);
    DxfFileFields Fields() const;

    QRadioButton* Unit1000;   // 4090
    QRadioButton* Unit1;      // 4091
    QRadioButton* Custom;     // 4092
    QLineEdit* CustomEdit;    // 4093
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void CmUnit();
};

// Shows the form modally over the active window.
class QtDxfFileDialog : public DxfFileDialogService {
public:
    bool ShowDxfFile(DxfFileFields& fields) override;
};

// Installs the form for the life of the program; call once the QApplication exists.
void InstallQtDxfFileDialog();
