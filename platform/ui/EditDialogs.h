#pragma once
// The dialogs that the editing operations of the core open: the overwrite question before
// symbol definitions are replaced, the new-symbol dialog of Combine, and the input box that
// asks for another name. The program installs the Qt forms; tests install ScriptedEditDialogs.
#include <optional>
#include <string>
#include <vector>

// "New symbol...": the name and the origin in micrometres, as text.
struct NewSymbolFields {
    std::string name;
    std::string xorg;
    std::string yorg;
};

class EditDialogService {
public:
    virtual ~EditDialogService() = default;
    // "Replace existing symbols?" listing the names; true for "&Yes".
    virtual bool ConfirmOverwrite(const std::vector<std::string>& names) = 0;
    // True for OK; the fields then hold what the user typed.
    virtual bool NewSymbol(NewSymbolFields& fields) = 0;
    // The text typed, or none for Cancel.
    virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& text) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallEditDialogService(EditDialogService* service);
EditDialogService* InstalledEditDialogService();

// The list of the one overwrite dialog: callers clear it, fill it and then show the dialog.
std::vector<std::string>& OverwriteDialogList();
// Without an installed service every dialog counts as cancelled.
bool ShowOverwriteDialog();
bool ShowNewSymbolDialog(NewSymbolFields& fields);
std::optional<std::string> ShowInputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& text);
