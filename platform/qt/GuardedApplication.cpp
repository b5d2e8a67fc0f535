/*
 * Wraps the delivery of an event in a try block and turns whatever escapes it into an error box
 * and a false result for Qt.
 */
#include "GuardedApplication.h"

#include "ui/MessageBox.h"

#include <exception>
#include <new>

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        ShowMessageBox("Out of memory.", "", MsgButtons::Ok, MsgIcon::Error);
    } catch (const std::exception& e) {
        ShowMessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
    } catch (...) {
        ShowMessageBox("Unexpected error.", "", MsgButtons::Ok, MsgIcon::Error);
    }
    return false;
}
