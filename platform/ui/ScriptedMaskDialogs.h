#pragma once
// Test stand-in for the drill, EMK and Mann options dialogs: keeps what each showed and answers
// from a script; once a script is used up, that dialog is cancelled.
#include "MaskDialogs.h"

#include <deque>
#include <optional>
#include <vector>

class ScriptedMaskDialogs : public MaskDialogService {
public:
    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedMaskDialogs();
    ~ScriptedMaskDialogs() override;

    bool ShowTapOptions(TapOptionsFields& fields) override;
    bool ShowEmkOptions(EmkOptionsFields& fields) override;
    bool ShowMannOptions(MannOptionsFields& fields) override;

    // OK with the fields as shown, or after the user typed these; or Cancel.
    void AnswerTapOk() { tap_.push_back({true, std::nullopt}); }
    void AnswerTapOk(const TapOptionsFields& f) { tap_.push_back({true, f}); }
    void AnswerTapCancel() { tap_.push_back({false, std::nullopt}); }
    void AnswerEmkOk() { emk_.push_back({true, std::nullopt}); }
    void AnswerEmkOk(const EmkOptionsFields& f) { emk_.push_back({true, f}); }
    void AnswerEmkCancel() { emk_.push_back({false, std::nullopt}); }
    void AnswerMannOk() { mann_.push_back({true, std::nullopt}); }
    void AnswerMannOk(const MannOptionsFields& f) { mann_.push_back({true, f}); }
    void AnswerMannCancel() { mann_.push_back({false, std::nullopt}); }

    const std::vector<TapOptionsFields>& shownTap() const { return shownTap_; }
    const std::vector<EmkOptionsFields>& shownEmk() const { return shownEmk_; }
    const std::vector<MannOptionsFields>& shownMann() const { return shownMann_; }

private:
    template <class F>
    struct Answer {
        bool ok;
        std::optional<F> fields;
    };
    template <class F>
    static bool Take(std::deque<Answer<F>>& script, F& fields) {
        if (script.empty()) return false;
        const Answer<F> a = script.front();
        script.pop_front();
        if (a.fields) fields = *a.fields;
        return a.ok;
    }
    MaskDialogService* previous_;
    std::deque<Answer<TapOptionsFields>> tap_;
    std::deque<Answer<EmkOptionsFields>> emk_;
    std::deque<Answer<MannOptionsFields>> mann_;
    std::vector<TapOptionsFields> shownTap_;
    std::vector<EmkOptionsFields> shownEmk_;
    std::vector<MannOptionsFields> shownMann_;
};
