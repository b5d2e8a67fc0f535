#pragma once
// The DXF options dialog ("Import DXF format..."): the size of one DXF unit and the default
// line width, asked before a DXF file is read and, without the width, before one is written.
// The program installs the Qt form; tests install ScriptedImportDxfDialog.
#include <string>

// The checked unit button: one DXF unit is 1000 µm, 1 µm, or the custom number of µm.
enum class DxfUnitButton { None, Unit1000, Unit1, Custom };

// What the form shows and keeps between uses: its buttons and the texts of its edits.
struct DxfOptions {
    DxfUnitButton unit = DxfUnitButton::Unit1000;
    std::string customUnit = "10.00";    // Edit1, µm
    std::string defLineWidth = "0.00";   // Edit2, µm
    bool operator==(const DxfOptions&) const = default;
};

// Import shows every field; Output (the writer) hides the default line width.
enum class DxfDialogUse { Import, Output };

inline constexpr const char* ImportDxfCaption = "Import DXF format...";
inline constexpr const char* OutputDxfCaption = "DXF output...";

class ImportDxfDialogService {
public:
    virtual ~ImportDxfDialogService() = default;
    // Modal; true for OK, the options then hold what the user left in the form.
    virtual bool ShowImportDxf(DxfOptions& options, DxfDialogUse use) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallImportDxfDialogService(ImportDxfDialogService* service);
ImportDxfDialogService* InstalledImportDxfDialogService();

// Without an installed service the dialog counts as cancelled; Cancel leaves the options.
bool ShowImportDxfDialog(DxfOptions& options, DxfDialogUse use);
