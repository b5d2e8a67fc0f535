#include "LayoutDialogs.h"

namespace {
LayoutDialogService* gDialogs = nullptr;
}

void InstallLayoutDialogService(LayoutDialogService* service) { gDialogs = service; }

LayoutDialogService* InstalledLayoutDialogService() { return gDialogs; }

std::optional<int> ShowSelectMainSymbolDialog(const std::vector<std::string>& names) {
    if (!gDialogs) return std::nullopt;
    const std::optional<int> chosen = gDialogs->SelectMainSymbol(names);
    if (chosen && (*chosen < 0 || *chosen >= int(names.size()))) return std::nullopt;
    return chosen;
}

bool ShowSaveAsDialog(SaveAsRequest& request) {
    return gDialogs && gDialogs->SelectOutputFile(request);
}
