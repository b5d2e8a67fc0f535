// planimet [FILE]: the area calculator. A start while another runs hands that one its file.
#include "CalculatorFrame.h"
#include "Startup.h"
#include "formats/LayoutFileReaders.h"
#include "formats/ReaderContext.h"
#include "qt/GuardedApplication.h"
#include "qt/QtDxfFileDialog.h"
#include "qt/QtLayerPropDialog.h"
#include "qt/QtReaderFileDialogs.h"
#include "qt/QtUiServices.h"
#include "qt/SingleInstance.h"

#include <QFileInfo>
#include <QLockFile>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

// The lock file beside the socket decides whether this process becomes the program or hands its
// file to the one that holds the lock and ends with 0. As the program it listens for later starts,
// then installs the dialogs and readers before the frame is built. The frame is made from the
// settings file, and the event loop runs until the program ends.
int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Planimetix");
    QStringList files;
    // Made absolute here because the process that receives the name may have another working
    // directory.
    if (argc > 1) files << QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    const QString socket = SingleInstance::DefaultSocketPath("planimet");
    QLockFile lock(socket + ".lock");
    SingleInstance instance(socket);
    if (!lock.tryLock(0)) {
        if (instance.ForwardToRunning(HandOverNames(files))) return 0;
        // The holder does not answer: it is gone, or its lock is stale.
        lock.removeStaleLockFile();
        lock.tryLock(0);
    }
    instance.Listen();

    InstallQtUiServices();
    InstallQtLayerPropDialog();
    InstallQtDxfFileDialog();
    InstallQtReaderFileDialogs();
    RegisterLayoutReaders();
    CalculatorFrame frame(CalculatorSettingsPath());
    ReaderApplication readerApp;
    readerApp.currentLayers = [&frame] { return &frame.CurrentLayers(); };
    readerApp.ownLayers = [&frame] { return &frame.OwnLayers(); };
    InstallReaderApplication(readerApp);
    ReceiveHandOvers(instance, frame);

    std::unique_ptr<QSplashScreen> splash;
    if (frame.Settings().splashWindow) {
        QPixmap picture(360, 160);
        picture.fill(QColor(0, 0, 128));
        QPainter p(&picture);
        p.setPen(Qt::white);
        p.setFont(QFont("DejaVu Sans", 20));
        p.drawText(picture.rect(), Qt::AlignCenter, "Planimetix");
        p.end();
        splash = std::make_unique<QSplashScreen>(picture);
        splash->show();
        QTimer::singleShot(1500, splash.get(), &QWidget::close);
    }
    frame.show();
    // Zero delay puts the opening into the event loop, after the frame is shown; files lives until
    // main returns, so the reference stays valid.
    if (!files.isEmpty()) QTimer::singleShot(0, &frame, [&frame, &files] { frame.OpenFile(files.front().toStdString()); });
    const int result = app.exec();
    // The callbacks installed above refer to frame, so they are replaced by empty ones before
    // frame is destroyed.
    InstallReaderApplication({});
    return result;
}
