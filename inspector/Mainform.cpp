#include "Mainform.h"

#include "common/BinaryFile.h"
#include "GdsListing.h"
#include "ListingBuffer.h"
#include "ui/MessageBox.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextEdit>
#include <exception>
#include <new>
#include <string_view>

namespace {

QColor ColourFor(LineColour c) {
    switch (c) {
    case LineColour::Blue: return QColor(0, 0, 255);
    case LineColour::Green: return QColor(0, 128, 0);
    case LineColour::Red: return QColor(255, 0, 0);
    case LineColour::Black: break;
    }
    return QColor(0, 0, 0);
}

// A line of the listing as the rich edit shows it. Names are bytes of the file: text that is no
// UTF-8 shows byte by byte, each as its own character, and what Qt would take for a break (a
// paragraph or line separator, its frame marks), a control, or a mark that turns the text
// after it around (bidirectional embeddings, overrides and isolates) shows as '?', as control
// bytes do in the listing, so that one line of the listing stays one line on the screen and
// reads as it is stored.
QString ShownText(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(view);
    // a character that the cut of a long line split is left out
    const bool cut = bytes.size() == kShownLineChars;
    if (utf8.hasError() || (text.toUtf8().size() != view.size() && !cut)) text = QString::fromLatin1(view);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1 ||
            (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            c = u'?';
    }
    return text;
}

// Qt must never see an exception: a command that throws shows it and changes nothing more.
template <class F>
void Guarded(F&& command) {
    try {
        command();
    } catch (const std::bad_alloc&) {
        ShowMessageBox("Out of memory.", "Error", MsgButtons::Ok, MsgIcon::Error);
    } catch (const std::exception& e) {
        ShowMessageBox(e.what(), "Error", MsgButtons::Ok, MsgIcon::Error);
    }
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QApplication::applicationName());
    resize(409, 249);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RichEdit1 = new QTextEdit(central);
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    RichEdit1->setFont(font);
    RichEdit1->setPlainText(QString());
    ScrollBar1 = new QScrollBar(Qt::Vertical, central);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setPageStep(0);
    ScrollBar1->setSingleStep(1);
    layout->addWidget(RichEdit1, 1);
    layout->addWidget(ScrollBar1);
    setCentralWidget(central);

    QMenu* fileMenu = menuBar()->addMenu("&File");
    FileOpenItem = fileMenu->addAction("&Open...");
    FileOpenItem->setStatusTip("Open an existing file");
    FileSaveAsItem = fileMenu->addAction("Save &As...");
    FileSaveAsItem->setStatusTip("Save current file under a new name");
    FileSaveAsItem->setEnabled(false);
    fileMenu->addSeparator();
    FileExitItem = fileMenu->addAction("E&xit");
    FileExitItem->setStatusTip("Exit this application");

    connect(FileOpenItem, &QAction::triggered, this, [this] { Guarded([this] { FileOpen(); }); });
    connect(FileSaveAsItem, &QAction::triggered, this, [this] { Guarded([this] { FileSaveAs(); }); });
    connect(FileExitItem, &QAction::triggered, this, [this] { Guarded([this] { FileExit(); }); });
    connect(ScrollBar1, &QAbstractSlider::actionTriggered, this, [this](int a) { Guarded([&] { OnScrollAction(a); }); });
    connect(ScrollBar1, &QAbstractSlider::sliderReleased, this, [this] { Guarded([this] { OnThumbReleased(); }); });
    connect(ScrollBar1, &QAbstractSlider::valueChanged, this, [this](int v) { Guarded([&] { OnThumbSet(v); }); });

    chooseOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, "Open", QString(), "GDS-II files (*.gds *.GDS)");
    };
    chooseSaveFile = [this] {
        return QFileDialog::getSaveFileName(this, "Save As", QString(), "Text files (*.txt)");
    };
}

void TMainForm::FileOpen() {
    const QString name = chooseOpenFile();
    if (name.isEmpty()) return;
    const QString path = QFileInfo(name).absoluteFilePath();
    setWindowTitle(path);
    // a listing that fails on the way (out of memory, say) still shows what it listed before
    std::exception_ptr failure;
    try {
        ListGdsRecords(path.toStdString());
    } catch (...) {
        failure = std::current_exception();
    }
    ExpectThumb(0);
    ScrollBar1->setValue(0);
    ShowListingPage();
    FileSaveAsItem->setEnabled(true);
    if (failure) std::rethrow_exception(failure);
}

void TMainForm::FileSaveAs() {
    const QString name = chooseSaveFile();
    if (name.isEmpty()) return;
    SaveListing(name.toStdString());
}

void TMainForm::FileExit() {
    ClearListing();
    close();
}

void TMainForm::ScrollBar1Scroll(ScrollCode code, int& position) {
    ListingBuffer& listing = Listing();
    const ScrollResult r = ApplyScroll(code, listing.topLine, listing.EntryCount(), position);
    position = r.position;
    listing.topLine = r.top;
    if (r.changed) ShowListingPage();
}

void TMainForm::OnScrollAction(int action) {
    ScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
    case QAbstractSlider::SliderToMinimum: code = ScrollCode::Top; break;
    case QAbstractSlider::SliderToMaximum: code = ScrollCode::Bottom; break;
    default: return;  // tracking the thumb moves nothing until it is released
    }
    int position = ScrollBar1->value();
    ScrollBar1Scroll(code, position);
    if (code == ScrollCode::Top || code == ScrollCode::Bottom) position = ScrollBar1->value();
    ExpectThumb(position);
    ScrollBar1->setSliderPosition(position);
}

void TMainForm::OnThumbReleased() {
    int position = ScrollBar1->sliderPosition();
    ScrollBar1Scroll(ScrollCode::ThumbPosition, position);
}

// Qt tells a thumb set by the code only when it moves: one left expected would swallow the
// next time the user puts the thumb there.
void TMainForm::ExpectThumb(int position) { expectedThumb_ = position != ScrollBar1->value() ? position : -1; }

// A thumb put without a drag ("Scroll here" of the bar's menu) is a released thumb.
void TMainForm::OnThumbSet(int value) {
    if (value == expectedThumb_) {
        expectedThumb_ = -1;
        return;
    }
    if (ScrollBar1->isSliderDown()) return;  // a drag counts when it is released
    int position = value;
    ScrollBar1Scroll(ScrollCode::ThumbPosition, position);
}

void TMainForm::ShowListingPage() {
    const ListingBuffer& listing = Listing();
    if (!listing.HasBlock()) return;
    RichEdit1->clear();
    QTextCursor cursor(RichEdit1->document());
    QTextCharFormat format;
    bool first = true;
    for (const PageLine& line : ListingPage(listing, listing.topLine)) {
        if (!first) cursor.insertBlock();
        first = false;
        format.setForeground(ColourFor(line.colour));
        cursor.insertText(ShownText(line.text), format);
    }
    RichEdit1->moveCursor(QTextCursor::Start);
}

bool TMainForm::SaveListing(const std::string& path) {
    SafeFileWriter file(path, true);
    if (!file.Open()) {
        ShowMessageBox("Unable to create the file!", "", MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    const ListingBuffer& listing = Listing();
    if (listing.HasBlock())
        for (std::string_view piece : listing.Pieces())
            if (!file.Write(piece)) break;
    if (!file.Commit()) {
        ShowMessageBox("Unable to write the file!", "", MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    return true;
}
