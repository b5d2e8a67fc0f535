#pragma once
// Test stand-in for the editing dialogs: keeps what each dialog was shown and answers from a
// script; once a script is used up, that dialog is cancelled.
#include "EditDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ScriptedEditDialogs : public EditDialogService {
public:
    struct Input {
        std::string caption, prompt, text;
    };

    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedEditDialogs();
    ~ScriptedEditDialogs() override;

    bool ConfirmOverwrite(const std::vector<std::string>& names) override;
    bool NewSymbol(NewSymbolFields& fields) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& text) override;

    void AnswerOverwrite(bool yes) { overwriteAnswers_.push_back(yes); }
    // Fields the user leaves after OK (none: Cancel); empty fields keep what was shown.
    void AnswerNewSymbol(std::optional<NewSymbolFields> answer) { newSymbolAnswers_.push_back(std::move(answer)); }
    void AnswerInput(std::optional<std::string> answer) { inputAnswers_.push_back(std::move(answer)); }

    const std::vector<std::vector<std::string>>& overwriteLists() const { return overwriteLists_; }
    const std::vector<NewSymbolFields>& newSymbolShown() const { return newSymbolShown_; }
    const std::vector<Input>& inputsShown() const { return inputsShown_; }

private:
    EditDialogService* previous_;
    std::deque<bool> overwriteAnswers_;
    std::deque<std::optional<NewSymbolFields>> newSymbolAnswers_;
    std::deque<std::optional<std::string>> inputAnswers_;
    std::vector<std::vector<std::string>> overwriteLists_;
    std::vector<NewSymbolFields> newSymbolShown_;
    std::vector<Input> inputsShown_;
};
