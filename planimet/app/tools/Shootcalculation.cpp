// planimet_shoot_calculation LAYOUT OUT.png: the real area calculator on the screen, with the
// layout open in a maximised window and the calculate dialog over it after Calculate was
// pressed, saved from the screen as a picture for the screenshot test. The frame stands at
// (0, 0), 1000 x 700; the dialog at (560, 420).
#include "CalculatorFrame.h"
#include "LayoutWindow.h"
#include "formats/LayoutFileReaders.h"
#include "formats/ReaderContext.h"
#include "qt/QtUiServices.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: planimet_shoot_calculation LAYOUT OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    InstallQtUiServices();
    RegisterLayoutReaders();
    const std::string settings = (std::filesystem::temp_directory_path() /
                                  ("planimet_shoot_" + std::to_string(QCoreApplication::applicationPid()) + ".ini"))
                                     .string();
    int status = 1;
    {
        CalculatorFrame frame(settings);
        ReaderApplication readerApp;
        readerApp.currentLayers = [&frame] { return &frame.CurrentLayers(); };
        readerApp.ownLayers = [&frame] { return &frame.OwnLayers(); };
        InstallReaderApplication(readerApp);
        frame.setGeometry(0, 0, 1000, 700);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame) || !frame.OpenFile(argv[1])) return 1;
        frame.Client()->activeSubWindow()->showMaximized();
        QTest::qWait(300);
        LayoutWindow* w = frame.ActiveLayout();
        // Once the dialog is up: Calculate, then the screen as the user sees it, then Close.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d) return;
            poll.stop();
            d->move(560, 420);
            if (auto* calculate = d->findChild<QPushButton*>("1")) calculate->click();
            QTest::qWait(500);
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            status = screen.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
            if (auto* close = d->findChild<QPushButton*>("2")) close->click();
        });
        poll.start();
        w->CmCalculate();
        InstallReaderApplication({});
    }
    std::filesystem::remove(settings);
    return status;
}
