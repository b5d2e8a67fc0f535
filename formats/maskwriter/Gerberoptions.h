#pragma once
// The one record of Gerber RS-274X settings: coordinate format, unit, the two punctuation
// characters, the polygon fill policy and the 50 apertures D10..D59. Kept in section [Gbr]
// of the settings file from one run to the next.
#include <array>
#include <cstdint>

class IniFile;

struct GerberAperture {
    std::int32_t SizeNm = 0;     // diameter or side; 0 or less: unused
    std::int32_t SizeMils = 0;   // the same size in whole mils
    bool Square = false;
    bool operator==(const GerberAperture&) const = default;
};

inline constexpr int GerberApertureCount = 50;   // D10..D59
inline constexpr int GerberFirstDCode = 10;

struct GerberOptions {
    int Integers = 2;         // digits before the implied decimal point
    int Decimals = 3;         // digits after it; the writer takes 0..6
    char EndOfBlock = '*';
    char ParDelim = '%';
    int Polygons = 2;         // 0 always, 1 never, 2 only when necessary
    bool Inches = true;       // else millimetres
    std::array<GerberAperture, GerberApertureCount> Apertures = BuiltInApertures();

    static std::array<GerberAperture, GerberApertureCount> BuiltInApertures();
    bool operator==(const GerberOptions&) const = default;
};

// Keys missing from [Gbr] give "3", "4", "IN", "*", "%", "2"; a "D" value that is empty or
// starts with '*' leaves its row alone, and parts missing from a value leave the row's other
// fields. Numbers are leading integers (0 when there is none), saturated to their field.
void LoadGerberOptions(const IniFile& ini, GerberOptions& options);
// Every key, all 50 rows included ("%ld,%ld,%s" with "S" or "C").
void SaveGerberOptions(IniFile& ini, const GerberOptions& options);
