#pragma once
// The common frame of the editor's property and option dialogs: a fixed dialog centred on
// the screen, a framed bevel on the left that holds the dialog's own controls, and on the
// right OK (default), Cancel and, where the dialog has a help context, "&Help".
#include <QDialog>

#include <functional>

class QFrame;
class QPushButton;
class QVBoxLayout;

class TOKRightDlg : public QDialog {
public:
    // helpContext 0: no Help button.
    explicit TOKRightDlg(QWidget* parent = nullptr, int helpContext = 0);

    QFrame* Bevel1 = nullptr;          // the dialog's controls go here
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    int HelpContext = 0;

    // Opens the help pages at the dialog's context.
    void HelpBtnClick();
};

// What a Help button opens: the program installs its help viewer; without one nothing opens.
void SetDialogHelpHandler(std::function<void(int helpContext)> handler);
// Opens the help at the context through that handler (for forms without the frame).
void OpenDialogHelp(int helpContext);
