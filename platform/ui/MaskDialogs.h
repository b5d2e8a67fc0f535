#pragma once
// The drill options dialog ("Drill file options...") and the EMK options dialog, as the
// drill and EMK readers and writers ask for them. The fields are the controls' contents;
// checking and storing them is the caller's. Tests install ScriptedMaskDialogs.
#include <string>

inline constexpr const char* TapOptionsCaption = "Drill file options...";
inline constexpr const char* EmkOptionsCaption = "EMK options...";

struct TapOptionsFields {
    std::string integers = "2";
    std::string decimals = "4";
    bool inches = true;        // "Inches"
    bool millimeters = false;  // "Millimeters"
    bool operator==(const TapOptionsFields&) const = default;
};

struct EmkOptionsFields {
    std::string unit = "0.1";        // one EMK unit
    std::string minFlash = "2.54";   // writer only
    std::string maxFlash = "1524";   // writer only
    bool mils = false;               // "mils" checked, else "um"
    bool operator==(const EmkOptionsFields&) const = default;
};

class MaskDialogService {
public:
    virtual ~MaskDialogService() = default;
    // Modal; true for OK, the fields then hold the controls.
    virtual bool ShowTapOptions(TapOptionsFields& fields) = 0;
    virtual bool ShowEmkOptions(EmkOptionsFields& fields) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallMaskDialogService(MaskDialogService* service);
MaskDialogService* InstalledMaskDialogService();

// Without an installed service the dialogs count as cancelled; Cancel leaves the fields.
bool ShowTapOptionsDialog(TapOptionsFields& fields);
bool ShowEmkOptionsDialog(EmkOptionsFields& fields);
