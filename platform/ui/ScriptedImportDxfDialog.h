#pragma once
// Test stand-in for the DXF options dialog: keeps what it was shown and answers from a
// script; once the script is used up, the dialog is cancelled.
#include "ImportDxfDialog.h"

#include <deque>
#include <optional>
#include <vector>

class ScriptedImportDxfDialog : public ImportDxfDialogService {
public:
    struct Shown {
        DxfOptions options;
        DxfDialogUse use;
    };

    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedImportDxfDialog();
    ~ScriptedImportDxfDialog() override;

    bool ShowImportDxf(DxfOptions& options, DxfDialogUse use) override;

    // OK with the fields as shown.
    void AnswerOk() { answers_.push_back(Answer{true, std::nullopt}); }
    // OK after the user changed the fields to these.
    void AnswerOk(const DxfOptions& options) { answers_.push_back(Answer{true, options}); }
    void AnswerCancel() { answers_.push_back(Answer{false, std::nullopt}); }

    const std::vector<Shown>& shown() const { return shown_; }

private:
    struct Answer {
        bool ok;
        std::optional<DxfOptions> options;
    };
    ImportDxfDialogService* previous_;
    std::deque<Answer> answers_;
    std::vector<Shown> shown_;
};
