/*
 * Records the fields at opening, then lets a queued function act on the dialog and decide the
 * result.
 */
#include "ScriptedLayerPropDialog.h"

ScriptedLayerPropDialog::ScriptedLayerPropDialog() : previous_(InstalledLayerPropDialogService()) {
    InstallLayerPropDialogService(this);
}

ScriptedLayerPropDialog::~ScriptedLayerPropDialog() { InstallLayerPropDialogService(previous_); }

bool ScriptedLayerPropDialog::ShowLayerProperties(LayerPropEvents& dialog) {
    shown.push_back(dialog.Fields());
    if (answers.empty()) return false;
    // Off the queue before it runs, so an answer that opens the dialog again gets the next one.
    const Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer(dialog);
}
