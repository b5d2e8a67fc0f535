#include "Mainform.h"
#include "QtUiServices.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Streamlens");
    InstallQtUiServices();
    try {
        TMainForm MainForm;
        MainForm.show();
        return app.exec();
    } catch (const std::exception& e) {
        ShowMessageBox(e.what(), "Error", MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
}
