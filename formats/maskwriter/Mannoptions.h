#pragma once
// The Mann options of one run: the fields of the Mann options dialog, which the Mann reader
// and writer share and which are kept in section [Mann] of the settings file from one run to
// the next. Also the checked values the reader and writer work with.
#include "ui/MaskDialogs.h"

#include <optional>

class IniFile;

// The program's one set of dialog fields; it lives from start to exit.
MannOptionsFields& MannDialogFields();

// The ranges a number of [Mann] is brought into when read (the dialog's own units).
struct MannRange {
    double low, high;
};
inline constexpr MannRange MannScaleRange{1e-6, 1e6};
inline constexpr MannRange MannCoordinateRange{-1e6, 1e6};       // mm or inch
inline constexpr MannRange MannResolutionRange{1e-3, 1e6};       // µm or mils, flash resolution too
inline constexpr MannRange MannMinFlashRange{0, 1e6};
inline constexpr MannRange MannMaxFlashRange{1e-3, 1e7};
inline constexpr MannRange MannAngleRange{1e-3, 90};             // degrees

// The dialog as it opens: the unit system ("Metric", missing: English) and dialect
// ("Mann1600", missing: single quadrant) with their preset, then the numeric keys that hold a
// number, each brought into its range, and the mirror ("MirrorX"). A missing or unreadable
// preset key leaves the preset's value; a missing "Scale" or "Astep" gives 1.
void LoadMannOptions(const IniFile& ini, MannOptionsFields& fields);
// Every key, the fields as typed; the switches as "1" or "0".
void SaveMannOptions(IniFile& ini, const MannOptionsFields& fields);

// The fields as numbers: coordinates in mm or inch, resolution and flash sizes in mm or inch
// (the dialog's µm or mils × 0.001), the angle resolution in degrees.
struct MannValues {
    double scale = 1;
    bool mirrorX = false, singleQuadrant = true, metric = true;
    double minCoordinate = 0, maxCoordinate = 0, resolution = 0;
    double minFlash = 0, maxFlash = 0, flashResolution = 0, angleResolution = 0;
};

inline constexpr const char* MannScaleMessage = "Scaling factor must be a positive value";
inline constexpr const char* MannResolutionMessage = "Resolution must be a positive value";
inline constexpr const char* MannAngleMessage = "Angle resolution must be a positive value";
inline constexpr const char* MannMaxFlashMessage = "Maximum flash size must be a positive value";

// None, after a message captioned "Error", when a field is not a number, or the scale, the
// resolution or the angle resolution is not positive.
std::optional<MannValues> TakeMannOptions(const MannOptionsFields& fields);
