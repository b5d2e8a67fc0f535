/*
 * Takes the picture of a layout window to one printed page, in two steps. RunPrintDialog builds a
 * PrintData from the remembered choices, lets PrintDialog edit it in place and sets the copy count
 * on the printer. PrintLayoutWindow then plans the page from that record, draws the picture into
 * an image and paints the image onto the printer. Both steps need the same QPrinter, because the
 * setup dialog and the copy count change the printer itself and not the record.
 */
#include "LayoutPrinting.h"

#include "CalculatorSettings.h"
#include "LayoutWindow.h"
#include "qt/QImageSurface.h"
#include "ui/MessageBox.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An image of more pixels is drawn at a fraction of the printer's resolution and scaled.
constexpr double kMaxImagePixels = 16.0 * 1024 * 1024;

QPushButton* Button(QDialogButtonBox* box, const char* text, int id, QDialogButtonBox::ButtonRole role) {
    QPushButton* b = box->addButton(QString::fromUtf8(text), role);
    b->setObjectName(QString::number(id));
    return b;
}

}  // namespace

// The || binds tighter than the ?:, so either PDF output or an output file name gives "FILE:". A
// printer named Office without a file reads "Office connected to CUPS:".
std::string PrinterDescription(const QPrinter& printer) {
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    const std::string name = pdf ? "PDF" : printer.printerName().toStdString();
    const std::string port = pdf || !printer.outputFileName().isEmpty() ? "FILE:" : "CUPS:";
    return name + " connected to " + port;
}

// The record and the printer are held by reference and must outlive the dialog. The widgets are
// filled from the record here, and their texts go back into it only in Ok().
PrintDialog::PrintDialog(QWidget* parent, PrintData& record, QPrinter& printer)
    : QDialog(parent), data_(record), printer_(printer) {
    setWindowTitle("Print");
    const PrintDialogFields f = FillPrintDialog(data_);
    auto* form = new QFormLayout;
    printerText_ = new QLabel(QString::fromStdString(f.printer), this);
    printerText_->setObjectName("1088");
    auto* printerLabel = new QLabel("Printer:", this);
    printerLabel->setObjectName("1093");
    form->addRow(printerLabel, printerText_);
    auto* area = new QGroupBox("Print Area", this);
    area->setObjectName("1072");
    window_ = new QRadioButton("&Window", area);
    window_->setObjectName("1056");
    entire_ = new QRadioButton("&Entire mask", area);
    entire_->setObjectName("1057");
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->addWidget(window_);
    areaLayout->addWidget(entire_);
    (f.entireMask ? entire_ : window_)->setChecked(true);
    form->addRow(area);
    width_ = new QLineEdit(QString::fromStdString(f.width), this);
    width_->setObjectName("1028");
    width_->setMaxLength(16);
    form->addRow("Print width in cm:", width_);
    form->addRow(new QLabel("(fixed aspect ratio)", this));
    copies_ = new QLineEdit(QString::fromStdString(f.copies), this);
    copies_->setObjectName("1154");
    copies_->setMaxLength(16);
    auto* copiesLabel = new QLabel("&Copies:", this);
    copiesLabel->setObjectName("1092");
    copiesLabel->setBuddy(copies_);
    form->addRow(copiesLabel, copies_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Button(buttons, "OK", 1, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = Button(buttons, "Cancel", 2, QDialogButtonBox::RejectRole);
    QPushButton* setup = Button(buttons, "&Setup...", 1024, QDialogButtonBox::ActionRole);
    // OK does not close the dialog by its button role: Ok() has to copy the fields into the record
    // first. Code 1 is the one result RunPrintDialog takes as consent, so closing with 2 or with
    // Escape counts as cancelling.
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(setup, &QPushButton::clicked, this, [this] { Setup(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PrintDialog::Ok() {
    PrintDialogFields f;
    f.width = width_->text().toStdString();
    f.copies = copies_->text().toStdString();
    f.entireMask = entire_->isChecked();
    StorePrintDialog(f, data_);
    done(1);
}

// The print dialog works on the caller's printer, so a setup accepted here stays even if this
// dialog is cancelled afterwards. The description is read again because another printer or an
// output file may have been chosen.
void PrintDialog::Setup() {
    QPrintDialog dialog(&printer_, this);
    dialog.exec();
    data_.printer = PrinterDescription(printer_);
    printerText_->setText(QString::fromStdString(data_.printer));
}

// Whatever data held before is overwritten at the start. On cancel, choices stays as it was.
bool RunPrintDialog(QPrinter& printer, QWidget* parent, PrintChoices& choices, PrintData& data) {
    data = StartPrintData(choices, PrinterDescription(printer));
    PrintDialog dialog(parent, data, printer);
    if (dialog.exec() != 1) return false;
    // Comes before the corrections below, so that the substitutes for unusable numbers serve this
    // print and do not get into the remembered choices.
    RememberPrintData(choices, data);
    // A width or copy count that reads as 0 or below prints 18 cm, once.
    if (!(data.widthCm > 0)) data.widthCm = 18.0;
    // A count of 0 or -3 prints one copy, while data.copies keeps its value.
    printer.setCopyCount(std::max(data.copies, 1));
    // Collation is only switched on here. Without it in the record, the printer keeps its own
    // setting, such as one made through Setup.
    if (data.collate) printer.setCollateCopies(true);
    return true;
}

bool PrintLayoutWindow(LayoutWindow& window, QPrinter& printer, const PrintData& data) {
    // A sliced screen paint keeps the layers locked between its slices, so it is brought to an end
    // before the print uses them.
    window.StopPaint();
    const int resolution = printer.resolution();
    const QRect paper = printer.pageLayout().paintRectPixels(resolution);
    PrintRequest r;
    r.area = data.area;
    r.widthCm = data.widthCm;
    r.pageWidthMm = printer.pageLayout().paintRect(QPageLayout::Millimeter).width();
    r.clientWidth = std::max(window.width(), 1);
    r.clientHeight = std::max(window.height(), 1);
    r.rulers = window.Settings().showRulers;
    r.screen = window.View();
    window.Layout().LockLayout();
    window.Layout().UpdateExtent();
    r.extent = window.Layout().Extent();
    window.Layout().UnlockLayout();
    // The picture's own pixels at the printer's resolution, or at a whole fraction of it.
    int divisor = 1;
    PrintPage page;
    // The page is planned anew for each divisor, since its size and margins depend on the pixels
    // available. If the picture fills a paper of 9600 x 13200 pixels, divisor 2 still gives about
    // 31.7 million and divisor 3 gives 3200 x 4400, about 14.1 million, which is within the limit.
    // At 64 the loop ends whatever the size.
    for (;; ++divisor) {
        r.pageWidthPx = std::max(paper.width() / divisor, 1);
        r.pageHeightPx = std::max(paper.height() / divisor, 1);
        page = PlanPrintPage(r);
        if (double(page.width) * page.height <= kMaxImagePixels || divisor >= 64) break;
    }
    gdi::QImageSurface image(page.width, page.height, gdi::RGB(255, 255, 255));
    bool empty = false;
    PrintPicture(image, window.Layout(), window.Layers(), window.Drawing(), page, r.rulers,
                 [&](const char*) { empty = true; });
    // Only a notice: the page is printed all the same.
    if (empty) ShowMessageBox("Layout contains no objects!", "Error", MsgButtons::Ok, MsgIcon::None);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The plan is in divided pixels, so margins and size are multiplied back: with divisor 3, a
    // margin of 100 lands at 300 printer pixels.
    painter.drawImage(QRect(page.marginX * divisor, page.marginY * divisor, page.width * divisor,
                            page.height * divisor),
                      image.Image());
    return painter.end();
}
