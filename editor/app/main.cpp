// vexlay3 [FILE]: the layout editor, for now its layout windows in a small host window.
#include "Hostmainwindow.h"
#include "Hostsettings.h"
#include "GuardedApplication.h"
#include "QtUiServices.h"

#ifdef VEXLAY_HAVE_INTERCHANGE
#include "Importdxfdlg.h"
#include "Interchangeformats.h"
#include "QtImportDxfDialog.h"
#endif

#include <QApplication>

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Vexlay3");
    InstallQtUiServices();
#ifdef VEXLAY_HAVE_INTERCHANGE
    RegisterInterchangeFormats();
#endif
    HostMainWindow window(EditorIniPath());
#ifdef VEXLAY_HAVE_INTERCHANGE
    // The DXF options live from start to end and go back to the settings file at the end.
    QtImportDxfDialog dxfForm;
    InstallImportDxfDialogService(&dxfForm);
    TImportDxfDlg importDxf(window.Settings.IniPath);
    InstallImportDxfDlg(&importDxf);
#endif
    window.show();
    for (int i = 1; i < argc; ++i) window.OpenCommandLineFile(argv[i]);
    return app.exec();
}
