#pragma once
// The Qt forms of the two dialogs the area calculator's readers ask before reading: the
// drill number format ("Drill File Options...") and the unit and wire treatment of
// first-generation layout and library files ("Import/export VEX format...").
#include "ui/ReaderFileDialogs.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TTapFileDialog : public QDialog {
public:
    explicit TTapFileDialog(QWidget* parent = nullptr);

    void Fill(const TapFileFields& fields);
    TapFileFields Fields() const;

    QLineEdit* IntegerDigits;    // 4090
    QLineEdit* DecimalDigits;    // 4091
    QRadioButton* Inches;        // 4092
    QRadioButton* Millimeters;   // 4093
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

class TVEXFileDialog : public QDialog {
public:
    explicit TVEXFileDialog(QWidget* parent = nullptr);

    void Fill(const VexFileFields& fields);
    VexFileFields Fields() const;

    QRadioButton* Unit1;           // 4090
    QRadioButton* UnitTenth;       // 4091
    QRadioButton* UnitHundredth;   // 4092
    QCheckBox* WiresAsBoxes;       // 4093
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    bool wiresEnabled_ = true;
};

// Shows the forms modally over the active window.
class QtReaderFileDialogs : public ReaderFileDialogService {
public:
    bool ShowTapFile(TapFileFields& fields) override;
    bool ShowVexFile(VexFileFields& fields) override;
};

// Installs the forms for the life of the program; call once the QApplication exists.
void InstallQtReaderFileDialogs();
