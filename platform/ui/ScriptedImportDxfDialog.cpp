/*
 * Records the options and use of each call, then applies one queued answer; the options are
 * overwritten only by an OK that carries its own, otherwise they keep the caller's values.
 */
#include "ScriptedImportDxfDialog.h"

ScriptedImportDxfDialog::ScriptedImportDxfDialog() : previous_(InstalledImportDxfDialogService()) {
    InstallImportDxfDialogService(this);
}

ScriptedImportDxfDialog::~ScriptedImportDxfDialog() { InstallImportDxfDialogService(previous_); }

bool ScriptedImportDxfDialog::ShowImportDxf(DxfOptions& options, DxfDialogUse use) {
    shown_.push_back(Shown{options, use});
    if (answers_.empty()) return false;
    const Answer a = answers_.front();
    answers_.pop_front();
    if (!a.ok) return false;
    if (a.options) options = *a.options;
    return true;
}
