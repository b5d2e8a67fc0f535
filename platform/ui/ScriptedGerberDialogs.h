#pragma once
// Test stand-in for the Gerber options and aperture dialogs: keeps what each showed and
// answers from a script; once a script is used up, that dialog is cancelled.
#include "GerberDialogs.h"

#include <deque>
#include <optional>
#include <vector>

class ScriptedGerberDialogs : public GerberDialogService {
public:
    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedGerberDialogs();
    ~ScriptedGerberDialogs() override;

    bool ShowGbrOptions(GbrOptionsFields& fields,
                        const std::function<void(const GbrOptionsFields&)>& apertures) override;
    bool ShowApertures(AperturesFields& fields) override;

    // OK with the fields as shown, or after the user typed these; `pressApertures` presses
    // "Apertures..." (with the typed fields) before OK.
    void AnswerOptionsOk() { options_.push_back({true, std::nullopt, false}); }
    void AnswerOptionsOk(const GbrOptionsFields& f, bool pressApertures = false) {
        options_.push_back({true, f, pressApertures});
    }
    void AnswerOptionsCancel(bool pressApertures = false) {
        options_.push_back({false, std::nullopt, pressApertures});
    }
    void AnswerAperturesOk() { apertures_.push_back({true, std::nullopt}); }
    void AnswerAperturesOk(const AperturesFields& f) { apertures_.push_back({true, f}); }
    void AnswerAperturesCancel() { apertures_.push_back({false, std::nullopt}); }

    const std::vector<GbrOptionsFields>& shownOptions() const { return shownOptions_; }
    const std::vector<AperturesFields>& shownApertures() const { return shownApertures_; }

private:
    struct OptionsAnswer {
        bool ok;
        std::optional<GbrOptionsFields> fields;
        bool pressApertures;
    };
    struct AperturesAnswer {
        bool ok;
        std::optional<AperturesFields> fields;
    };
    GerberDialogService* previous_;
    std::deque<OptionsAnswer> options_;
    std::deque<AperturesAnswer> apertures_;
    std::vector<GbrOptionsFields> shownOptions_;
    std::vector<AperturesFields> shownApertures_;
};
