/*
 * Records the arguments of each dialog call, then takes the next answer from that dialog's own
 * queue, so answers to one kind of dialog never shift another's. An empty queue cancels.
 */
#include "ScriptedEditDialogs.h"

ScriptedEditDialogs::ScriptedEditDialogs() : previous_(InstalledEditDialogService()) {
    InstallEditDialogService(this);
}

ScriptedEditDialogs::~ScriptedEditDialogs() { InstallEditDialogService(previous_); }

bool ScriptedEditDialogs::ConfirmOverwrite(const std::vector<std::string>& names) {
    overwriteLists_.push_back(names);
    if (overwriteAnswers_.empty()) return false;
    const bool yes = overwriteAnswers_.front();
    overwriteAnswers_.pop_front();
    return yes;
}

bool ScriptedEditDialogs::NewSymbol(NewSymbolFields& fields) {
    newSymbolShown_.push_back(fields);
    if (newSymbolAnswers_.empty()) return false;
    const std::optional<NewSymbolFields> a = newSymbolAnswers_.front();
    newSymbolAnswers_.pop_front();
    if (!a) return false;
    // An empty string in the answer means the field was left alone: shown name A and xorg 0,
    // answered with name B only, end as B and 0. A script therefore cannot clear a field.
    if (!a->name.empty()) fields.name = a->name;
    if (!a->xorg.empty()) fields.xorg = a->xorg;
    if (!a->yorg.empty()) fields.yorg = a->yorg;
    return true;
}

std::optional<std::string> ScriptedEditDialogs::InputBox(const std::string& caption,
                                                         const std::string& prompt,
                                                         const std::string& text) {
    inputsShown_.push_back({caption, prompt, text});
    if (inputAnswers_.empty()) return std::nullopt;
    // An empty string is still an answer here, distinct from the nullopt of Cancel.
    std::optional<std::string> a = inputAnswers_.front();
    inputAnswers_.pop_front();
    return a;
}
