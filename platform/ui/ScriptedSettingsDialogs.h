#pragma once
// Test stand-in for the settings dialogs: keeps what each dialog was shown and answers from
// a script per dialog; a dialog whose script is used up is cancelled.
#include "SettingsDialogs.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedSettingsDialogs : public SettingsDialogService {
public:
    template <class Fields>
    using Answer = std::function<bool(Fields&)>;   // edits the fields as a user would; true for OK

    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedSettingsDialogs();
    ~ScriptedSettingsDialogs() override;

    void ShowAbout(bool splash) override { about.push_back(splash); }
    bool ShowMaskSize(MaskSizeFields& fields) override { return Run(maskSizeAnswers, maskSizeShown, fields); }
    bool ShowPreferences(PreferencesFields& fields) override {
        return Run(preferencesAnswers, preferencesShown, fields);
    }
    bool ShowWireSettings(WireSettingsFields& fields) override {
        return Run(wireSettingsAnswers, wireSettingsShown, fields);
    }
    // The answer may press "Font..." through the function it is given.
    bool ShowTextProperties(TextPropertiesFields& fields, const std::function<void()>& fontButton) override;
    bool ShowSymbolProperties(SymbolPropertiesFields& fields) override {
        return Run(symbolPropertiesAnswers, symbolPropertiesShown, fields);
    }
    bool ChooseFont(FontDescription& font) override { return Run(fontAnswers, fontShown, font); }

    std::vector<bool> about;   // the splash flag of every About box shown
    std::deque<Answer<MaskSizeFields>> maskSizeAnswers;
    std::vector<MaskSizeFields> maskSizeShown;
    std::deque<Answer<PreferencesFields>> preferencesAnswers;
    std::vector<PreferencesFields> preferencesShown;
    std::deque<Answer<WireSettingsFields>> wireSettingsAnswers;
    std::vector<WireSettingsFields> wireSettingsShown;
    std::deque<std::function<bool(TextPropertiesFields&, const std::function<void()>&)>> textPropertiesAnswers;
    std::vector<TextPropertiesFields> textPropertiesShown;
    std::deque<Answer<SymbolPropertiesFields>> symbolPropertiesAnswers;
    std::vector<SymbolPropertiesFields> symbolPropertiesShown;
    std::deque<Answer<FontDescription>> fontAnswers;
    std::vector<FontDescription> fontShown;

private:
    template <class Fields>
    static bool Run(std::deque<Answer<Fields>>& answers, std::vector<Fields>& shown, Fields& fields) {
        shown.push_back(fields);
        if (answers.empty()) return false;
        const Answer<Fields> answer = std::move(answers.front());
        answers.pop_front();
        return answer(fields);
    }

    SettingsDialogService* previous_;
};
