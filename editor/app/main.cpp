// vexlay3 [FILE...]: the layout editor. A start that names files while an editor runs
// already hands them to it and ends.
#include "Elementforms.h"
#include "Fileactions.h"
#include "qt/GuardedApplication.h"
#include "Mainform.h"
#include "maskwriter/Mannoptions.h"
#include "maskwriter/Maskwriterformats.h"
#include "qt/QtEditDialogs.h"
#include "qt/QtGerberDialogs.h"
#include "qt/QtMaskDialogs.h"
#include "qt/QtSettingsDialogs.h"
#include "qt/QtUiServices.h"
#include "Settingsfile.h"
#include "qt/SingleInstance.h"
#include "Transformdialogs.h"
#include "profile/UserRegistry.h"

#ifdef VEXLAY_HAVE_INTERCHANGE
#include "interchange/Importdxfdlg.h"
#include "interchange/Interchangeformats.h"
#include "qt/QtImportDxfDialog.h"
#endif

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#include <sys/resource.h>

namespace {

// The tree widget lays out its expanded items one recursion per level, so the symbol tree
// of a hierarchy some 25,000 levels deep overflows the usual 8 MB stack. The main thread's
// stack grows up to the soft limit as it is when it grows; the kernel keeps at least 128 MB
// free below it.
void RaiseStackLimit() {
    constexpr rlim_t wanted = rlim_t(112) * 1024 * 1024;
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::max(limit.rlim_cur, std::min(wanted, limit.rlim_max));
    setrlimit(RLIMIT_STACK, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    RaiseStackLimit();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Vexlay3");
    QStringList files;
    for (int i = 1; i < argc; ++i) files << QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();

    SingleInstance instance(SingleInstance::DefaultSocketPath("vexlay3"));
    if (!files.isEmpty() && instance.ForwardToRunning(files)) return 0;

    InstallQtUiServices();
    QtLayoutDialogs dialogs;
    QtSettingsDialogs settingsForms;
    InstallSettingsDialogService(&settingsForms);
    QtEditDialogs editForms;
    QtElementDialogs elementForms;
    InstallElementDialogService(&elementForms);
#ifdef VEXLAY_HAVE_INTERCHANGE
    RegisterInterchangeFormats();
#endif
#ifdef VEXLAY_HAVE_INTERCHANGE
    // The DXF options live from start to end; the settings file reads and stores them.
    QtImportDxfDialog dxfForm;
    InstallImportDxfDialogService(&dxfForm);
    TImportDxfDlg importDxf;
    InstallImportDxfDlg(&importDxf);
#endif
    const SettingsPaths paths = LocateSettingsFile();
    TVexMainForm window({paths.IniPath, UserRegistry::DefaultPath("Tolvan/Vexlay"), true, paths.LayerMapPath});
#ifdef VEXLAY_HAVE_INTERCHANGE
    window.settingsFile().Keep([&](const IniFile& ini) { LoadDxfOptions(ini, importDxf.options); },
                               [&](IniFile& ini) { StoreDxfOptions(ini, importDxf.options); });
#endif
    // The Duplicate dialog's rows and columns stay from one run to the next.
    window.settingsFile().Keep([](const IniFile& ini) { LoadDuplicateSettings(ini, DuplicateDlgFields()); },
                               [](IniFile& ini) { StoreDuplicateSettings(ini, DuplicateDlgFields()); });
    // The Mann options dialog keeps its fields from one run to the next.
    window.settingsFile().Keep([](const IniFile& ini) { LoadMannOptions(ini, MannDialogFields()); },
                               [](IniFile& ini) { SaveMannOptions(ini, MannDialogFields()); });
    QtGerberDialogs gerberForms;
    InstallGerberDialogService(&gerberForms);
    QtMaskDialogs maskForms;
    InstallMaskDialogService(&maskForms);
    RegisterMaskWriterFormats(window.gerberOptions(), window.drillOptions());
    instance.onFiles = [&window](const QStringList& names) { window.ReceiveFiles(names); };
    instance.Listen();
    window.show();
    // Files of the command line and of other starts wait until start-up is complete.
    window.ReceiveFiles(files);
    QTimer::singleShot(0, &window, [&window] { window.CompleteStartup(); });
    return app.exec();
}
