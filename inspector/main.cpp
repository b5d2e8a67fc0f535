/*
 * Starts the inspector: the application object comes first, because Qt widgets can't exist without
 * it.
 */
#include "qt/GuardedApplication.h"
#include "Mainform.h"
#include "qt/QtUiServices.h"

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Streamlens");
    InstallQtUiServices();
    TMainForm MainForm;
    MainForm.show();
    return app.exec();
}
