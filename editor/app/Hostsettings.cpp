/*
 * Builds the editor's two file paths under the user's configuration folder and turns the text of
 * an opened settings file into an EditorSettings. LoadEditorSettings resets the struct first, so
 * that a field's default can serve as the fallback when its key is read, and the two helpers
 * convert the plain integers and flags. A final clamp narrows the result before the caller sees
 * it.
 */
#include "Hostsettings.h"

#include "IniFile.h"
#include "NumberText.h"

#include <algorithm>
#include <limits>

std::string EditorIniPath() { return UserConfigFolder() + "/Tolvan/Vexlay/vexlay.ini"; }
std::string EditorLayerMapPath() { return UserConfigFolder() + "/Tolvan/Vexlay/layers.map"; }

namespace {
// Out-of-range numbers stop at the limits of int instead of wrapping: 3000000000 becomes
// 2147483647.
int ReadInt(const IniFile& ini, const char* key, long long fallback) {
    const long long v = ini.ReadInteger("Settings", key, fallback);
    return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// Any non-zero number counts as true, so 2 and -1 switch an option on just as 1 does.
bool ReadBool(const IniFile& ini, const char* key, bool fallback) {
    return ini.ReadInteger("Settings", key, fallback ? 1 : 0) != 0;
}
}  // namespace

void LoadEditorSettings(const IniFile& ini, EditorSettings& s) {
    s = EditorSettings{};
    s.ShowGrid = ReadBool(ini, "ShowGrid", s.ShowGrid);
    s.Fill = ReadBool(ini, "Fill", s.Fill);
    s.ShowCoordinates = ReadBool(ini, "ShowCoordinates", s.ShowCoordinates);
    s.ShowInteriors = ReadBool(ini, "ShowInteriors", s.ShowInteriors);
    s.ShowBorders = ReadBool(ini, "ShowBorders", s.ShowBorders);
    s.BackgroundBlack = ReadBool(ini, "BackgroundBlack", s.BackgroundBlack);
    s.Levels = ReadInt(ini, "Levels", s.Levels);
    s.SnapGuidelines = ReadBool(ini, "SnapGuidelines", s.SnapGuidelines);
    s.SnapOrtho = ReadBool(ini, "SnapOrtho", s.SnapOrtho);
    s.SingleLayer = ReadBool(ini, "SingleLayer", s.SingleLayer);
    s.AllNodes = ReadBool(ini, "AllNodes", s.AllNodes);
    s.SplitLargePolygons = ReadBool(ini, "SplitLargePolygons", s.SplitLargePolygons);
    s.MaxPolyNodes = ReadInt(ini, "MaxPolyNodes", s.MaxPolyNodes);
    s.CircleNumSegments = ReadInt(ini, "CircleNumSegments", s.CircleNumSegments);
    s.RingNumSegments = ReadInt(ini, "RingNumSegments", s.RingNumSegments);
    s.LockSymbols = ReadBool(ini, "LockSymbols", s.LockSymbols);
    s.WireStyle = ReadInt(ini, "WireStyle", s.WireStyle);
    const std::string wire = ini.ReadString("Settings", "WireThickness", "100");
    if (!wire.empty()) {
        const long long um = ParseLeadingInteger(wire);
        // The clamp comes before the factor 1000: the largest product, 2147483000, still fits in
        // 32 bits. The fallback 100 gives 100000.
        s.WireWidth = std::int32_t(std::clamp<long long>(um, -2147483, 2147483) * 1000);
    }
    s.TextHeight = std::int32_t(std::clamp<long long>(
        ParseLeadingInteger(ini.ReadString("Settings", "TextHeight", "2000000")), std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
    s.TextAngle = std::int32_t(std::clamp<long long>(
        ParseLeadingInteger(ini.ReadString("Settings", "TextAngle", "0")), std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
    // Must stay last: the reads above limit numbers only to what their types hold.
    ClampEditorSettings(s);
}
