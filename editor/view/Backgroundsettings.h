#pragma once
// What the mask and wafer background keeps in section [Mask] of the settings file and the
// mask-size dialog edits: the mask preset or custom size, the wafer preset, the two outline
// switches and the save warning.
#include <cstdint>

class IniFile;

struct BackgroundSettings {
    bool ShowMask = true;
    bool ShowWafer = true;
    bool ShowWarning = false;          // on only when a settings file says so (its default: on)
    int MaskSize = 3;                  // 0 custom, 1..5 the 3, 4, 5, 6 and 7 inch masks
    std::int32_t HSize = 127000000;    // nm, the custom mask
    std::int32_t VSize = 127000000;
    int WaferSize = 2;                 // 0 2 inch, 1 3 inch, 2 4 inch, 3 6 inch
    bool operator==(const BackgroundSettings&) const = default;
};

// The smallest mask side, read from the settings file as typed in the mask-size dialog: 1 nm.
inline constexpr std::int32_t MaskSizeMin = 1;

// "Size", "HSize", "VSize", "Wafer", "ShowMask", "ShowWafer", "ShowWarning". A size that is
// empty, no number or beyond what 32 bits hold keeps its value; one of no length (zero,
// negative) becomes the smallest side.
void LoadBackgroundSettings(const IniFile& ini, BackgroundSettings& settings);
// The sizes as whole micrometres; a side below 1 µm, which whole micrometres would turn into
// no mask, as its micrometres with their fraction.
void SaveBackgroundSettings(IniFile& ini, const BackgroundSettings& settings);
