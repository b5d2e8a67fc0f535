/*
 * Answers the program's message box and wait cursor requests with Qt. Each box is built afresh and
 * run modally, and the button pressed is turned back into a MsgAnswer. The cursor calls push and
 * pop a stack that Qt keeps, so a begin without its end leaves the wait cursor showing.
 */
#include "QtUiServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace {

QString FromText(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

MsgAnswer QtMessageBoxes::Show(std::string_view text, std::string_view caption, MsgButtons buttons,
                               MsgIcon icon) {
    QMessageBox box(QApplication::activeWindow());
    box.setText(FromText(text));
    box.setWindowTitle(caption.empty() ? QApplication::applicationName() : FromText(caption));
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons set;
    // Cancel serves the three sets that contain it; Ok and YesNo name one of their own buttons
    // instead, since the escape button must be one the box shows.
    QMessageBox::StandardButton escape = QMessageBox::Cancel;
    switch (buttons) {
    case MsgButtons::Ok: set = QMessageBox::Ok; escape = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; escape = QMessageBox::No; break;
    case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(set);
    // Comes after setStandardButtons, because Qt looks the button up among those already in the
    // box.
    box.setEscapeButton(escape);
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    default: return CancellingAnswer(buttons);
    }
}

void QtCursors::BeginWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtCursors::EndWait() { QApplication::restoreOverrideCursor(); }

void InstallQtUiServices() {
    // Function statics outlive the call, so the installed pointers stay valid, and a second call
    // passes the same objects.
    static QtMessageBoxes boxes;
    static QtCursors cursors;
    InstallMessageBoxService(&boxes);
    InstallCursorService(&cursors);
}
