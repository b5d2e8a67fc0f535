#pragma once
// The one DXF options dialog of the program (ImportDxfDlg): it keeps DxfOptions while the
// program runs and in section [Dxf] of the settings file from one run to the next. The DXF
// reader and writer ask through it and turn its fields into their scale and default width.
#include "ui/ImportDxfDialog.h"

#include <cstdint>
#include <string>

class IniFile;

class TImportDxfDlg {
public:
    // Loads the options from the settings file when there is one (an empty path: none).
    explicit TImportDxfDlg(std::string iniPath = {});
    // FormDestroy.
    ~TImportDxfDlg();
    TImportDxfDlg(const TImportDxfDlg&) = delete;
    TImportDxfDlg& operator=(const TImportDxfDlg&) = delete;

    // Stores the options in the settings file when there is one.
    void FormDestroy();
    // Shows the form modally with the options; OK keeps what the user left in it.
    bool Execute(DxfDialogUse use) { return ShowImportDxfDialog(options, use); }

    DxfOptions options;

private:
    std::string iniPath_;
};

// The installed dialog, or a stand-in with the form's defaults while none is installed.
TImportDxfDlg& ImportDxfDlg();
// Stays owned by the caller; nullptr puts back the stand-in.
void InstallImportDxfDlg(TImportDxfDlg* dialog);

// "Unit" and "DefLineWidth" of [Dxf]. A value that is empty or not a number, a unit that is
// not positive and a width below 0 leave the form's defaults for that field.
void LoadDxfOptions(const IniFile& ini, DxfOptions& options);
void StoreDxfOptions(IniFile& ini, const DxfOptions& options);

// nm per DXF unit by the checked button (no button: 1 µm). False, after the conversion
// message, when the custom text is not a number or gives no positive whole nm.
bool DxfUnitScale(const DxfOptions& options, double& nmPerUnit);
// The default line width in nm; false, after the conversion message, when the text is not a
// number or gives a width below 0 or beyond what a wire record holds.
bool DxfDefaultWidth(const DxfOptions& options, std::int32_t& nm);
