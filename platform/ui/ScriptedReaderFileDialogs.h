#pragma once
// Test stand-in for the readers' two dialogs: keeps what each showed and answers from a
// script per dialog; once a script is used up, that dialog is cancelled.
#include "ReaderFileDialogs.h"

#include <deque>
#include <optional>
#include <vector>

class ScriptedReaderFileDialogs : public ReaderFileDialogService {
public:
    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedReaderFileDialogs();
    ~ScriptedReaderFileDialogs() override;

    bool ShowTapFile(TapFileFields& fields) override;
    bool ShowVexFile(VexFileFields& fields) override;

    // OK with the fields as shown, OK after the user changed them, or Cancel.
    void TapOk() { tap_.push_back({true, std::nullopt}); }
    void TapOk(const TapFileFields& f) { tap_.push_back({true, f}); }
    void TapCancel() { tap_.push_back({false, std::nullopt}); }
    void VexOk() { vex_.push_back({true, std::nullopt}); }
    void VexOk(const VexFileFields& f) { vex_.push_back({true, f}); }
    void VexCancel() { vex_.push_back({false, std::nullopt}); }

    const std::vector<TapFileFields>& tapShown() const { return tapShown_; }
    const std::vector<VexFileFields>& vexShown() const { return vexShown_; }

private:
    template <typename F>
    struct Answer {
        bool ok;
        std::optional<F> fields;
    };
    template <typename F>
    static bool Take(std::deque<Answer<F>>& script, F& fields);

    ReaderFileDialogService* previous_;
    std::deque<Answer<TapFileFields>> tap_;
    std::deque<Answer<VexFileFields>> vex_;
    std::vector<TapFileFields> tapShown_;
    std::vector<VexFileFields> vexShown_;
};
