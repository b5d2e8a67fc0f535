/*
 * Lays out the bevel and the button column, and routes Help clicks through one handler for the
 * whole program, which SetDialogHelpHandler replaces and OpenDialogHelp calls.
 */
#include "OkRightDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
std::function<void(int)>& HelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}
}  // namespace

void SetDialogHelpHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }

TOKRightDlg::TOKRightDlg(QWidget* parent, int helpContext) : QDialog(parent), HelpContext(helpContext) {
    setWindowTitle("Dialog");
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* row = new QHBoxLayout(this);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    row->addWidget(Bevel1, 1);
    auto* buttons = new QVBoxLayout;
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    // HelpBtn stays null for context 0, so code that uses it has to test it first.
    if (helpContext) {
        HelpBtn = new QPushButton("&Help", this);
        HelpBtn->setObjectName("HelpBtn");
        buttons->addWidget(HelpBtn);
        connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    }
    buttons->addStretch();
    row->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog follows its layout's size hint and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void OpenDialogHelp(int helpContext) {
    // Calling an empty std::function would throw bad_function_call, so the handler is tested
    // first.
    if (HelpHandler()) HelpHandler()(helpContext);
}

void TOKRightDlg::HelpBtnClick() { OpenDialogHelp(HelpContext); }
