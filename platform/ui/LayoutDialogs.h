#pragma once
// The dialogs that the layout document opens from inside the editor's core: the choice of
// the main symbol after a read, and the save-as request of a layout without a usable name.
// The program installs the Qt forms; tests install ScriptedLayoutDialogs.
#include <optional>
#include <string>
#include <vector>

// What the save-as dialog starts from and, when confirmed, what the user chose.
struct SaveAsRequest {
    std::string fileName;
    std::string filter;    // "text|pattern|text|pattern|..."
    int filterIndex = 1;   // 1-based type of the filter: 1 CIF, 2 GDS-II, 3 DXF
};

class LayoutDialogService {
public:
    virtual ~LayoutDialogService() = default;
    // "Main symbol": the names listed, item 0 preselected; the chosen index, or none when
    // the dialog was cancelled or nothing was selected.
    virtual std::optional<int> SelectMainSymbol(const std::vector<std::string>& names) = 0;
    // True when confirmed with a name; the request then holds the name and type.
    virtual bool SelectOutputFile(SaveAsRequest& request) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallLayoutDialogService(LayoutDialogService* service);
LayoutDialogService* InstalledLayoutDialogService();

// Without an installed service both dialogs count as cancelled.
std::optional<int> ShowSelectMainSymbolDialog(const std::vector<std::string>& names);
bool ShowSaveAsDialog(SaveAsRequest& request);
