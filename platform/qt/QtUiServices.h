#pragma once
// The message boxes and the wait cursor of a Qt program.
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"

class QtMessageBoxes : public MessageBoxService {
public:
    MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons buttons,
                   MsgIcon icon) override;
};

class QtCursors : public CursorService {
public:
    void BeginWait() override;
    void EndWait() override;
};

// Installs both for the life of the program; call once the QApplication exists.
void InstallQtUiServices();
