/*
 * Plays both dialogs from separate queues and records the fields before an answer changes them. A
 * scripted options answer can also run the caller's apertures callback while the options call is
 * still in progress.
 */
#include "ScriptedGerberDialogs.h"

ScriptedGerberDialogs::ScriptedGerberDialogs() : previous_(InstalledGerberDialogService()) {
    InstallGerberDialogService(this);
}

ScriptedGerberDialogs::~ScriptedGerberDialogs() { InstallGerberDialogService(previous_); }

bool ScriptedGerberDialogs::ShowGbrOptions(GbrOptionsFields& fields,
                                           const std::function<void(const GbrOptionsFields&)>& apertures) {
    shownOptions_.push_back(fields);
    if (options_.empty()) return false;
    const OptionsAnswer a = options_.front();
    options_.pop_front();
    // Written before the callback runs, so that it sees the typed values; a Cancel answer can
    // press the button too.
    if (a.fields) fields = *a.fields;
    if (a.pressApertures && apertures) apertures(fields);
    return a.ok;
}

bool ScriptedGerberDialogs::ShowApertures(AperturesFields& fields) {
    shownApertures_.push_back(fields);
    if (apertures_.empty()) return false;
    const AperturesAnswer a = apertures_.front();
    apertures_.pop_front();
    if (a.fields) fields = *a.fields;
    return a.ok;
}
