#pragma once
// The one record of drill (TAP) file settings: number format and unit. Kept in section [Tap]
// of the settings file from one run to the next.

class IniFile;

struct DrillOptions {
    int Integers = 2;
    int Decimals = 4;     // the reader and writer take 0..6
    bool Inches = true;   // else millimetres
    bool operator==(const DrillOptions&) const = default;
};

// Missing keys give "2", "4", "IN"; numbers are leading integers (0 when there is none).
void LoadDrillOptions(const IniFile& ini, DrillOptions& options);
void SaveDrillOptions(IniFile& ini, const DrillOptions& options);
