#include "GuardedApplication.h"
#include "Mainform.h"
#include "QtUiServices.h"

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Streamlens");
    InstallQtUiServices();
    TMainForm MainForm;
    MainForm.show();
    return app.exec();
}
