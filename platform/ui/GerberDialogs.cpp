#include "GerberDialogs.h"

namespace {
GerberDialogService* gGerberDialogs = nullptr;
}

void InstallGerberDialogService(GerberDialogService* service) { gGerberDialogs = service; }
GerberDialogService* InstalledGerberDialogService() { return gGerberDialogs; }

bool ShowGbrOptionsDialog(GbrOptionsFields& fields,
                          const std::function<void(const GbrOptionsFields&)>& apertures) {
    if (!gGerberDialogs) return false;
    GbrOptionsFields edited = fields;
    if (!gGerberDialogs->ShowGbrOptions(edited, apertures)) return false;
    fields = edited;
    return true;
}

bool ShowAperturesDialog(AperturesFields& fields) {
    if (!gGerberDialogs) return false;
    AperturesFields edited = fields;
    if (!gGerberDialogs->ShowApertures(edited)) return false;
    fields = edited;
    return true;
}
