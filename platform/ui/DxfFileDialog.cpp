#include "DxfFileDialog.h"

namespace {
DxfFileDialogService* gDxfFileDialog = nullptr;
}

void InstallDxfFileDialogService(DxfFileDialogService* service) { gDxfFileDialog = service; }

DxfFileDialogService* InstalledDxfFileDialogService() { return gDxfFileDialog; }

bool ShowDxfFileDialog(DxfFileFields& fields) {
    if (!gDxfFileDialog) return false;
    DxfFileFields edited = fields;
    if (!gDxfFileDialog->ShowDxfFile(edited)) return false;
    fields = edited;
    return true;
}
