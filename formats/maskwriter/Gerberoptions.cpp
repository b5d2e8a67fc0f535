/*
 * Keeps the Gerber options in one section of an INI file and supplies the built-in aperture table.
 * Loading and saving use the same keys, so a change to a key or to the aperture text has to be
 * made in both.
 */
#include "Gerberoptions.h"

#include "profile/IniFile.h"
#include "common/NumberText.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr const char* Section = "Gbr";

// Values beyond 32 bits end at the nearest limit instead of wrapping. used receives the number of
// characters read, from which ReadAperture looks for the next comma.
std::int32_t LeadingInt32(std::string_view text, std::size_t* used = nullptr) {
    return std::int32_t(std::clamp<long long>(ParseLeadingInteger(text, used),
                                              std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()));
}

int ReadNumber(const IniFile& ini, const char* key, const char* fallback) {
    return LeadingInt32(ini.ReadString(Section, key, fallback));
}

// An empty value gives the character code 0, which is written back as an empty value.
char ReadCharacter(const IniFile& ini, const char* key, const char* fallback) {
    const std::string v = ini.ReadString(Section, key, fallback);
    return v.empty() ? '\0' : v.front();
}

std::string DKey(int row) { return CFormat("D%02d", row + GerberFirstDCode); }

// Reads "nm,mils,shape", for example "101600,4,S" for a square of 4 mils. An empty value or '*'
// leaves the row alone, and a value that stops early changes only the fields it has. After
// remove_prefix the positions count from the mils.
void ReadAperture(std::string_view value, GerberAperture& row) {
    if (value.empty() || value.front() == '*') return;
    std::size_t used = 0;
    row.SizeNm = LeadingInt32(value, &used);
    std::size_t comma = value.find(',', used);
    if (comma == std::string_view::npos) return;
    value.remove_prefix(comma + 1);
    row.SizeMils = LeadingInt32(value, &used);
    comma = value.find(',', used);
    if (comma == std::string_view::npos) return;
    row.Square = comma + 1 < value.size() && value[comma + 1] == 'S';
}

}  // namespace

// Rows 0 to 3 are squares and rows 4 to 7 round ones of the same sizes, from 4 mils (101600 nm) to
// 39; the others keep the defaults of GerberAperture.
std::array<GerberAperture, GerberApertureCount> GerberOptions::BuiltInApertures() {
    std::array<GerberAperture, GerberApertureCount> rows{};
    const std::int32_t mils[4] = {4, 8, 16, 39};
    for (int i = 0; i < 4; ++i) {
        rows[std::size_t(i)] = {mils[i] * 25400, mils[i], true};
        rows[std::size_t(i + 4)] = {mils[i] * 25400, mils[i], false};
    }
    return rows;
}

void LoadGerberOptions(const IniFile& ini, GerberOptions& o) {
    o.Integers = ReadNumber(ini, "Integers", "3");
    o.Decimals = ReadNumber(ini, "Decimals", "4");
    // Any text that does not begin with a capital M means inches.
    o.Inches = ini.ReadString(Section, "Units", "IN").substr(0, 1) != "M";
    o.EndOfBlock = ReadCharacter(ini, "EndOfBlock", "*");
    o.ParDelim = ReadCharacter(ini, "ParDelim", "%");
    o.Polygons = ReadNumber(ini, "Polygons", "2");
    // A missing key reads as '*', so that row keeps what the caller's object already holds.
    for (int r = 0; r < GerberApertureCount; ++r)
        ReadAperture(ini.ReadString(Section, DKey(r), "*"), o.Apertures[std::size_t(r)]);
}

void SaveGerberOptions(IniFile& ini, const GerberOptions& o) {
    ini.WriteInteger(Section, "Integers", o.Integers);
    ini.WriteInteger(Section, "Decimals", o.Decimals);
    ini.Write(Section, "Units", o.Inches ? "IN" : "MM");
    // The length is passed explicitly because a single char has no terminator; code 0 gives length
    // 0 and so an empty value, which ReadCharacter turns back into 0.
    ini.Write(Section, "EndOfBlock", std::string_view(&o.EndOfBlock, o.EndOfBlock ? 1 : 0));
    ini.Write(Section, "ParDelim", std::string_view(&o.ParDelim, o.ParDelim ? 1 : 0));
    ini.WriteInteger(Section, "Polygons", o.Polygons);
    for (int r = 0; r < GerberApertureCount; ++r) {
        const GerberAperture& a = o.Apertures[std::size_t(r)];
        ini.Write(Section, DKey(r), CFormat("%ld,%ld,%s", long(a.SizeNm), long(a.SizeMils), a.Square ? "S" : "C"));
    }
}
