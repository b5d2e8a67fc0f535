#include "EditDialogs.h"

namespace {
EditDialogService* installed = nullptr;
}

void InstallEditDialogService(EditDialogService* service) { installed = service; }
EditDialogService* InstalledEditDialogService() { return installed; }

std::vector<std::string>& OverwriteDialogList() {
    static std::vector<std::string> list;
    return list;
}

bool ShowOverwriteDialog() { return installed && installed->ConfirmOverwrite(OverwriteDialogList()); }

bool ShowNewSymbolDialog(NewSymbolFields& fields) { return installed && installed->NewSymbol(fields); }

std::optional<std::string> ShowInputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& text) {
    if (!installed) return std::nullopt;
    return installed->InputBox(caption, prompt, text);
}
