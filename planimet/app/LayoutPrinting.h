#pragma once
// Printing through Qt Print Support: the print dialog and the page of one layout window.
// The picture is drawn into an image at the printer's resolution (the drawing combines
// colours by raster operations, which a print device does not do) and placed on the page.
#include "PrintLayout.h"

#include <QDialog>

#include <string>

class LayoutWindow;
class QLabel;
class QLineEdit;
class QPrinter;
class QRadioButton;

// "%s connected to %s": the printer's name and where it prints to.
std::string PrinterDescription(const QPrinter& printer);

class PrintDialog : public QDialog {
public:
    PrintDialog(QWidget* parent, PrintData& record, QPrinter& printer);

private:
    void Ok();
    void Setup();

    PrintData& data_;
    QPrinter& printer_;
    QLabel* printerText_ = nullptr;
    QRadioButton* window_ = nullptr;
    QRadioButton* entire_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* copies_ = nullptr;
};

// False when the user cancels; otherwise the choices are remembered and the copy count set.
bool RunPrintDialog(QPrinter& printer, QWidget* parent, PrintChoices& choices, PrintData& data);

// The window on one page. False when the printer could not be started.
bool PrintLayoutWindow(LayoutWindow& window, QPrinter& printer, const PrintData& data);
