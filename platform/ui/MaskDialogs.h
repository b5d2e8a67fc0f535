#pragma once
// The drill options dialog ("Drill file options..."), the EMK options dialog and the Mann
// options dialog, as the drill, EMK and Mann readers and writers ask for them. The fields are the controls' contents;
// checking and storing them is the caller's. Tests install ScriptedMaskDialogs.
#include <string>

inline constexpr const char* TapOptionsCaption = "Drill file options...";
inline constexpr const char* EmkOptionsCaption = "EMK options...";
inline constexpr const char* MannOptionsCaption = "Mann options...";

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

// The Mann dialog opens in the single-quadrant metric system. Coordinates are in mm or inch,
// resolution and flash sizes in µm or mils, the angle resolution in degrees.
struct MannOptionsFields {
    std::string scale = "1";               // layout size × factor = machine size
    bool mirrorX = false;                  // "Mirror horizontally"
    bool singleQuadrant = true;            // else four quadrant, centre at (0,0)
    bool metric = true;                    // "Metric (um)", else "English (0.1mil)"
    std::string minCoordinate = "0";
    std::string maxCoordinate = "100";
    std::string resolution = "5";
    std::string minFlash = "5";
    std::string maxFlash = "3000";
    std::string flashResolution = "5";
    std::string angleResolution = "0.1";
    bool operator==(const MannOptionsFields&) const = default;
};

// The minimum and maximum coordinate, resolution, flash sizes and flash resolution of the
// dialect and unit system the fields have checked; scale, mirror and angle stay.
void LoadMannPreset(MannOptionsFields& fields);
// The unit labels: "mm" or "inch" beside the coordinates, "um" or "mils" beside the rest.
const char* MannCoordinateUnit(bool metric);
const char* MannSizeUnit(bool metric);

class MaskDialogService {
public:
    virtual ~MaskDialogService() = default;
    // Modal; true for OK, the fields then hold the controls.
    virtual bool ShowTapOptions(TapOptionsFields& fields) = 0;
    virtual bool ShowEmkOptions(EmkOptionsFields& fields) = 0;
    virtual bool ShowMannOptions(MannOptionsFields& fields) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallMaskDialogService(MaskDialogService* service);
MaskDialogService* InstalledMaskDialogService();

// Without an installed service the dialogs count as cancelled; Cancel leaves the fields.
bool ShowTapOptionsDialog(TapOptionsFields& fields);
bool ShowEmkOptionsDialog(EmkOptionsFields& fields);
bool ShowMannOptionsDialog(MannOptionsFields& fields);
