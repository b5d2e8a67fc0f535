/*
 * Each call is recorded before the script is read, so a cancelled run is kept too; on Cancel the
 * caller's fields stay untouched.
 */
#include "ScriptedDxfFileDialog.h"

ScriptedDxfFileDialog::ScriptedDxfFileDialog() : previous_(InstalledDxfFileDialogService()) {
    InstallDxfFileDialogService(this);
}

ScriptedDxfFileDialog::~ScriptedDxfFileDialog() { InstallDxfFileDialogService(previous_); }

bool ScriptedDxfFileDialog::ShowDxfFile(DxfFileFields& fields) {
    shown_.push_back(fields);
    if (answers_.empty()) return false;
    const Answer a = answers_.front();
    answers_.pop_front();
    if (!a.ok) return false;
    if (a.fields) fields = *a.fields;
    return true;
}
