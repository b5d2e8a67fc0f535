#pragma once
// Test stand-in for the message boxes: keeps every box shown and answers from a script.
#include "MessageBox.h"

#include <deque>
#include <string>
#include <vector>

class RecordingMessageBoxes : public MessageBoxService {
public:
    struct Shown {
        std::string text;
        std::string caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    // Installs itself for its lifetime and puts back what was installed before.
    RecordingMessageBoxes();
    ~RecordingMessageBoxes() override;

    MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons buttons,
                   MsgIcon icon) override;

    // Answers given in order; once used up, each box gets its first button (Ok or Yes).
    void Answer(MsgAnswer a) { answers_.push_back(a); }

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    void Clear() { shown_.clear(); }

private:
    MessageBoxService* previous_;
    std::deque<MsgAnswer> answers_;
    std::vector<Shown> shown_;
};
