#pragma once
// The Qt forms of the dialogs the core's editing opens: the overwrite question, the new
// symbol of Combine, and the input box.
#include "ui/EditDialogs.h"
#include "OkRightDlg.h"

class QLineEdit;
class QListWidget;

// "Replace existing symbols?": OK is "&Yes", Cancel "&No".
class TOverwriteDlg : public TOKRightDlg {
public:
    explicit TOverwriteDlg(QWidget* parent = nullptr);
    QListWidget* ListBox1;
};

class TNewSymbolDlg : public TOKRightDlg {
public:
    explicit TNewSymbolDlg(QWidget* parent = nullptr);
    void Fill(const NewSymbolFields& fields);
    NewSymbolFields Fields() const;
    QLineEdit *EditName, *EditXorg, *EditYorg;
};

// Installs itself for its lifetime and puts back what was installed before.
class QtEditDialogs : public EditDialogService {
public:
    QtEditDialogs();
    ~QtEditDialogs() override;
    bool ConfirmOverwrite(const std::vector<std::string>& names) override;
    bool NewSymbol(NewSymbolFields& fields) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& text) override;

private:
    EditDialogService* previous_;
};
