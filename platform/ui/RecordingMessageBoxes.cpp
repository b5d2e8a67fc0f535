#include "RecordingMessageBoxes.h"

RecordingMessageBoxes::RecordingMessageBoxes() : previous_(InstalledMessageBoxService()) {
    InstallMessageBoxService(this);
}

RecordingMessageBoxes::~RecordingMessageBoxes() { InstallMessageBoxService(previous_); }

MsgAnswer RecordingMessageBoxes::Show(std::string_view text, std::string_view caption,
                                      MsgButtons buttons, MsgIcon icon) {
    shown_.push_back({std::string(text), std::string(caption), buttons, icon});
    if (!answers_.empty()) {
        const MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    default: return MsgAnswer::Ok;
    }
}

std::vector<std::string> RecordingMessageBoxes::texts() const {
    std::vector<std::string> t;
    for (const auto& s : shown_) t.push_back(s.text);
    return t;
}
