#pragma once
// What the programs' own code needs of a message box: text, caption and buttons in, the
// pressed button out. The programs install the Qt form; tests install a recording fake.
#include <string>
#include <string_view>

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons buttons,
                           MsgIcon icon) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallMessageBoxService(MessageBoxService* service);
MessageBoxService* InstalledMessageBoxService();

// Without an installed service nothing is shown and the answer is the box's cancelling
// button (No for a yes/no question), so that nothing happens that the user did not confirm.
MsgAnswer ShowMessageBox(std::string_view text, std::string_view caption,
                         MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);

MsgAnswer CancellingAnswer(MsgButtons buttons);
