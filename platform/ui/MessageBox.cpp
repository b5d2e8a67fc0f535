#include "MessageBox.h"

namespace {
MessageBoxService* gService = nullptr;
}

void InstallMessageBoxService(MessageBoxService* service) { gService = service; }

MessageBoxService* InstalledMessageBoxService() { return gService; }

MsgAnswer CancellingAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

MsgAnswer ShowMessageBox(std::string_view text, std::string_view caption, MsgButtons buttons,
                         MsgIcon icon) {
    if (!gService) return CancellingAnswer(buttons);
    return gService->Show(text, caption, buttons, icon);
}
