#include "ImportDxfDialog.h"

namespace {
ImportDxfDialogService* gDxfDialog = nullptr;
}

void InstallImportDxfDialogService(ImportDxfDialogService* service) { gDxfDialog = service; }

ImportDxfDialogService* InstalledImportDxfDialogService() { return gDxfDialog; }

bool ShowImportDxfDialog(DxfOptions& options, DxfDialogUse use) {
    if (!gDxfDialog) return false;
    DxfOptions edited = options;
    if (!gDxfDialog->ShowImportDxf(edited, use)) return false;
    options = edited;
    return true;
}
