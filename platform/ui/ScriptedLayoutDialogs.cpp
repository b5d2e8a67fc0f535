/*
 * Records each request, then returns the next queued answer, with separate queues for the main
 * symbol and the output file.
 */
#include "ScriptedLayoutDialogs.h"

ScriptedLayoutDialogs::ScriptedLayoutDialogs() : previous_(InstalledLayoutDialogService()) {
    InstallLayoutDialogService(this);
}

ScriptedLayoutDialogs::~ScriptedLayoutDialogs() { InstallLayoutDialogService(previous_); }

std::optional<int> ScriptedLayoutDialogs::SelectMainSymbol(const std::vector<std::string>& names) {
    mainLists_.push_back(names);
    if (mainAnswers_.empty()) return std::nullopt;
    const std::optional<int> a = mainAnswers_.front();
    mainAnswers_.pop_front();
    return a;
}

bool ScriptedLayoutDialogs::SelectOutputFile(SaveAsRequest& request) {
    saveRequests_.push_back(request);
    if (saveAnswers_.empty()) return false;
    const std::optional<SaveAsRequest> a = saveAnswers_.front();
    saveAnswers_.pop_front();
    if (!a) return false;
    // The whole request is replaced, so a scripted answer must fill every member, not just the
    // changed ones.
    request = *a;
    return true;
}
