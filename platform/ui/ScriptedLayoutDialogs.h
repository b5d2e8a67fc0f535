#pragma once
// Test stand-in for the layout dialogs: keeps what each dialog was shown and answers from a
// script; once the script is used up, every dialog is cancelled.
#include "LayoutDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ScriptedLayoutDialogs : public LayoutDialogService {
public:
    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedLayoutDialogs();
    ~ScriptedLayoutDialogs() override;

    std::optional<int> SelectMainSymbol(const std::vector<std::string>& names) override;
    bool SelectOutputFile(SaveAsRequest& request) override;

    // The index chosen in the next main-symbol dialog (none: cancelled).
    void AnswerMainSymbol(std::optional<int> index) { mainAnswers_.push_back(index); }
    // The name and type chosen in the next save-as dialog (none: cancelled).
    void AnswerSaveAs(std::optional<SaveAsRequest> answer) { saveAnswers_.push_back(std::move(answer)); }

    const std::vector<std::vector<std::string>>& mainSymbolLists() const { return mainLists_; }
    const std::vector<SaveAsRequest>& saveAsRequests() const { return saveRequests_; }

private:
    LayoutDialogService* previous_;
    std::deque<std::optional<int>> mainAnswers_;
    std::deque<std::optional<SaveAsRequest>> saveAnswers_;
    std::vector<std::vector<std::string>> mainLists_;
    std::vector<SaveAsRequest> saveRequests_;
};
