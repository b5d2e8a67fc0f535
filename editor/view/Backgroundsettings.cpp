/*
 * Copies the background settings out of their file section and back, key by key. Numbers pass
 * through ReadInt, and the two mask sides through ReadSize and WriteSize, which convert between
 * micrometres in the file and nanometres in memory.
 */
#include "Backgroundsettings.h"

#include "Grid.h"
#include "profile/IniFile.h"
#include "common/Rounding.h"
#include "core/Unitnumbertext.h"
#include "common/NumberText.h"

#include <algorithm>
#include <limits>

namespace {
constexpr const char* Section = "Mask";

// An entry beyond the range of int is held at the nearest limit, because a plain cast could wrap
// it round to some other preset.
int ReadInt(const IniFile& ini, const char* key, int fallback) {
    return int(std::clamp<long long>(ini.ReadInteger(Section, key, fallback), std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

void ReadSize(const IniFile& ini, const char* key, std::int32_t& nm) {
    std::int64_t v = 0;
    // A missing entry reads as 127000 µm, which is 127000000 nm; text that does not convert leaves
    // the side as it was.
    if (!MicronTextToUnits(ini.ReadString(Section, key, "127000"), v) || v > std::numeric_limits<std::int32_t>::max())
        return;
    // Halves and the save warning's comparisons assume a mask of some size.
    nm = std::int32_t(std::max<std::int64_t>(v, MaskSizeMin));
}
void WriteSize(IniFile& ini, const char* key, std::int32_t nm) {
    // 500 nm is written as 0.5, while 1400 nm is written as 1 and read back as 1000 nm.
    if (nm > 0 && nm < 1000)
        ini.Write(Section, key, CFormat("%.15g", nm * 0.001));
    else
        ini.WriteInteger(Section, key, RoundHalfAwaySaturated(nm * 0.001));
}
}  // namespace

void LoadBackgroundSettings(const IniFile& ini, BackgroundSettings& s) {
    s.MaskSize = ReadInt(ini, "Size", 3);
    ReadSize(ini, "HSize", s.HSize);
    ReadSize(ini, "VSize", s.VSize);
    s.WaferSize = ReadInt(ini, "Wafer", 2);
    s.ShowMask = ini.ReadInteger(Section, "ShowMask", 1) != 0;
    s.ShowWafer = ini.ReadInteger(Section, "ShowWafer", 1) != 0;
    s.ShowWarning = ini.ReadInteger(Section, "ShowWarning", 1) != 0;
}

void SaveBackgroundSettings(IniFile& ini, const BackgroundSettings& s) {
    ini.WriteInteger(Section, "Size", s.MaskSize);
    WriteSize(ini, "HSize", s.HSize);
    WriteSize(ini, "VSize", s.VSize);
    ini.WriteInteger(Section, "Wafer", s.WaferSize);
    ini.WriteInteger(Section, "ShowMask", s.ShowMask ? 1 : 0);
    ini.WriteInteger(Section, "ShowWafer", s.ShowWafer ? 1 : 0);
    ini.WriteInteger(Section, "ShowWarning", s.ShowWarning ? 1 : 0);
}
