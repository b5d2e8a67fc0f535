#pragma once
// Test stand-in for the area calculator's DXF unit dialog: keeps what it showed and answers
// from a script; once the script is used up, the dialog is cancelled.
#include "DxfFileDialog.h"

#include <deque>
#include <optional>
#include <vector>

class ScriptedDxfFileDialog : public DxfFileDialogService {
public:
    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedDxfFileDialog();
    ~ScriptedDxfFileDialog() override;

    bool ShowDxfFile(DxfFileFields& fields) override;

    // OK with the fields as shown, OK after the user changed them, or Cancel.
    void Ok() { answers_.push_back({true, std::nullopt}); }
    void Ok(const DxfFileFields& f) { answers_.push_back({true, f}); }
    void Cancel() { answers_.push_back({false, std::nullopt}); }

    const std::vector<DxfFileFields>& shown() const { return shown_; }

private:
    struct Answer {
        bool ok;
        std::optional<DxfFileFields> fields;
    };
    DxfFileDialogService* previous_;
    std::deque<Answer> answers_;
    std::vector<DxfFileFields> shown_;
};
