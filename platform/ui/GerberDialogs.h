#pragma once
// The Gerber options dialog ("Gerber RS-274X options...") and the aperture table dialog
// ("Apertures...") that its "Apertures..." button opens, as the writer asks for them. The
// program installs the Qt forms; tests install ScriptedGerberDialogs. The fields are the
// controls' contents; checking and storing them is the caller's.
#include <array>
#include <functional>
#include <string>

inline constexpr const char* GbrOptionsCaption = "Gerber RS-274X options...";
inline constexpr const char* AperturesCaption = "Apertures...";

struct GbrOptionsFields {
    std::string integers = "3";
    std::string decimals = "4";
    std::string endOfBlock = "*";
    std::string parDelim = "%";
    bool inches = true;
    bool millimeters = false;
    int fill = 2;   // checked fill button: 0 "Always", 1 "Never", 2 "Only when necessary", -1 none
    bool operator==(const GbrOptionsFields&) const = default;
};

inline constexpr int ApertureRows = 50;   // D10..D59
enum class ApertureShapeItem { Round = 0, Square = 1, None = 2 };
enum class ApertureUnitItem { Mm = 0, Mils = 1 };

struct AperturesFields {
    std::array<std::string, ApertureRows> sizes;
    std::array<ApertureShapeItem, ApertureRows> shapes{};
    ApertureUnitItem unit = ApertureUnitItem::Mils;
    bool operator==(const AperturesFields&) const = default;
};

class GerberDialogService {
public:
    virtual ~GerberDialogService() = default;
    // Modal; true for OK, the fields then hold the controls. `apertures` is what the
    // "Apertures..." button runs, with the controls as they stand then.
    virtual bool ShowGbrOptions(GbrOptionsFields& fields,
                                const std::function<void(const GbrOptionsFields&)>& apertures) = 0;
    virtual bool ShowApertures(AperturesFields& fields) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallGerberDialogService(GerberDialogService* service);
GerberDialogService* InstalledGerberDialogService();

// Without an installed service the dialogs count as cancelled; Cancel leaves the fields.
bool ShowGbrOptionsDialog(GbrOptionsFields& fields,
                          const std::function<void(const GbrOptionsFields&)>& apertures);
bool ShowAperturesDialog(AperturesFields& fields);
