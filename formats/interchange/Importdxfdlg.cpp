#include "Importdxfdlg.h"

#include "profile/IniFile.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitnumbertext.h"

#include <cmath>
#include <filesystem>
#include <utility>

namespace {

TImportDxfDlg* gInstalled = nullptr;

std::string GeneralNumber(double v) { return CFormat("%.15g", v); }

// A number text, blanks around it allowed.
bool NumberOf(std::string_view text, double& v) {
    // `v` keeps its old value when the text is no number.
    const std::optional<double> read = TextToFloat(text);
    if (read) v = *read;
    return read.has_value();
}

bool ExistingFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

TImportDxfDlg::TImportDxfDlg(std::string iniPath) : iniPath_(std::move(iniPath)) {
    if (!ExistingFile(iniPath_)) return;
    IniFile ini(iniPath_);
    if (ini.Load()) LoadDxfOptions(ini, options);
}

TImportDxfDlg::~TImportDxfDlg() {
    // Uninstalls itself first, so that ImportDxfDlg cannot return a destroyed dialog.
    if (gInstalled == this) gInstalled = nullptr;
    FormDestroy();
}

void TImportDxfDlg::FormDestroy() {
    if (!ExistingFile(iniPath_)) return;
    IniFile ini(iniPath_);
    // A settings file that cannot be loaded is left as it is, not overwritten.
    if (!ini.Load()) return;
    StoreDxfOptions(ini, options);
    ini.Save();
}

TImportDxfDlg& ImportDxfDlg() {
    // Has no settings path, so its options last for this run of the program and are not stored.
    static TImportDxfDlg standIn;
    return gInstalled ? *gInstalled : standIn;
}

void InstallImportDxfDlg(TImportDxfDlg* dialog) { gInstalled = dialog; }

void LoadDxfOptions(const IniFile& ini, DxfOptions& options) {
    double v = 0;
    std::string unit = ini.ReadString("Dxf", "Unit", "1000.0");
    if (unit.size() > 255) unit.resize(255);
    // A unit of zero, below zero or beyond the number range would put every point of a file
    // at one place or mirror it.
    if (NumberOf(unit, v) && v > 0) {
        // Compared as numbers: "1000", "1000.0" and "1e3" would all check the same button, if read
        // as 1000.
        if (v == 1000) {
            options.unit = DxfUnitButton::Unit1000;
        } else if (v == 1) {
            options.unit = DxfUnitButton::Unit1;
        } else {
            options.unit = DxfUnitButton::Custom;
            options.customUnit = GeneralNumber(v);
        }
    }
    std::string width = ini.ReadString("Dxf", "DefLineWidth", "0.0");
    if (width.size() > 255) width.resize(255);
    if (NumberOf(width, v) && v >= 0) options.defLineWidth = GeneralNumber(v);
}

void StoreDxfOptions(IniFile& ini, const DxfOptions& options) {
    switch (options.unit) {
    case DxfUnitButton::Unit1000: ini.Write("Dxf", "Unit", "1000"); break;
    case DxfUnitButton::Unit1: ini.Write("Dxf", "Unit", "1"); break;
    case DxfUnitButton::Custom: ini.Write("Dxf", "Unit", options.customUnit); break;
    // With no button checked the file keeps the unit it had.
    case DxfUnitButton::None: break;
    }
    ini.Write("Dxf", "DefLineWidth", options.defLineWidth);
}

bool DxfUnitScale(const DxfOptions& options, double& nmPerUnit) {
    switch (options.unit) {
    case DxfUnitButton::Unit1000: nmPerUnit = 1000000; return true;
    case DxfUnitButton::Unit1: nmPerUnit = 1000; return true;
    case DxfUnitButton::None: nmPerUnit = 1000; return true;
    case DxfUnitButton::Custom: break;
    }
    std::int64_t nm = 0;
    // The text is in microns: 0.5 gives 500 nm.
    if (!MicronTextToUnits(options.customUnit, nm) || nm <= 0) {
        ShowConversionError(options.customUnit);
        return false;
    }
    nmPerUnit = double(nm);
    return true;
}

bool DxfDefaultWidth(const DxfOptions& options, std::int32_t& nm) {
    std::int64_t w = 0;
    // The upper limit is 268435455 nm, about 268 mm.
    if (!MicronTextToUnits(options.defLineWidth, w) || w < 0 || w > 0x0FFFFFFF) {
        ShowConversionError(options.defLineWidth);
        return false;
    }
    nm = std::int32_t(w);
    return true;
}
