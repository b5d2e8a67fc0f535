#pragma once
// The application object of a Qt program: an exception that leaves an event handler is shown
// in a message box and the program goes on, instead of ending it with the user's work.
#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
