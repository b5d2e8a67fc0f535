/*
 * Text properties need a body of their own because the answer also receives the font callback,
 * which the shared Run does not pass on.
 */
#include "ScriptedSettingsDialogs.h"

ScriptedSettingsDialogs::ScriptedSettingsDialogs() : previous_(InstalledSettingsDialogService()) {
    InstallSettingsDialogService(this);
}

ScriptedSettingsDialogs::~ScriptedSettingsDialogs() { InstallSettingsDialogService(previous_); }

bool ScriptedSettingsDialogs::ShowTextProperties(TextPropertiesFields& fields, const std::function<void()>& fontButton) {
    textPropertiesShown.push_back(fields);
    if (textPropertiesAnswers.empty()) return false;
    // Moved out and popped before the call, so the answer may reopen the dialog.
    const auto answer = std::move(textPropertiesAnswers.front());
    textPropertiesAnswers.pop_front();
    return answer(fields, fontButton);
}
