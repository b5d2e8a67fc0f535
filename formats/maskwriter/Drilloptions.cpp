/*
 * Moves the drill settings between DrillOptions and three text keys of one section; loading and
 * saving have to agree on the key names.
 */
#include "Drilloptions.h"

#include "profile/IniFile.h"
#include "common/NumberText.h"

#include <algorithm>
#include <limits>

namespace {
constexpr const char* Section = "Tap";

int ReadNumber(const IniFile& ini, const char* key, const char* fallback) {
    // Limited before the cast, so a number too large for int becomes the nearest int.
    return int(std::clamp<long long>(ParseLeadingInteger(ini.ReadString(Section, key, fallback)),
                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void LoadDrillOptions(const IniFile& ini, DrillOptions& o) {
    o.Integers = ReadNumber(ini, "Integers", "2");
    o.Decimals = ReadNumber(ini, "Decimals", "4");
    // Just a leading capital M means millimetres; "mm" or an empty text gives inches.
    o.Inches = ini.ReadString(Section, "Units", "IN").substr(0, 1) != "M";
}

void SaveDrillOptions(IniFile& ini, const DrillOptions& o) {
    ini.WriteInteger(Section, "Integers", o.Integers);
    ini.WriteInteger(Section, "Decimals", o.Decimals);
    ini.Write(Section, "Units", o.Inches ? "IN" : "MM");
}
