#include "Settingsfile.h"

#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* Section = "Settings";
constexpr std::size_t FaceNameOffset = 28;   // the 32 face-name bytes end the 60

int ReadInt(const IniFile& ini, const char* key, int fallback) {
    return SaturateToInt32(ini.ReadInteger(Section, key, fallback));
}

bool ReadBool(const IniFile& ini, const char* key, bool fallback) {
    return ini.ReadInteger(Section, key, fallback ? 1 : 0) != 0;
}

void WriteBool(IniFile& ini, const char* key, bool value) { ini.WriteInteger(Section, key, value ? 1 : 0); }

std::string FontKey(int word) { return CFormat("Font%d", word); }

std::int32_t FontWord(const FontBytes& f, int word) {
    std::int32_t words[15];
    WriteFontBytes(words, f);
    return words[word];
}

// Font0..Font14 set the words present; a font that is not the program's own (em height
// -2048 and a face) gets the default face, height, width, weight, character set, precision
// and family back, keeping escapement, orientation, italic, underline, strike-out, clip
// precision and quality as read.
void LoadTextFont(const IniFile& ini, FontBytes& font) {
    std::int32_t words[15];
    WriteFontBytes(words, font);
    for (int i = 0; i < 15; ++i) {
        const std::string v = ini.ReadString(Section, FontKey(i), "");
        if (!v.empty()) words[i] = SaturateToInt32(ParseLeadingInteger(v));
    }
    font = ReadFontBytes(words);
    // A face that fills all 32 bytes has no end: the last byte becomes its end.
    if (std::find(font.begin() + FaceNameOffset, font.end(), 0) == font.end()) font.back() = 0;
    if (font[FaceNameOffset] == 0 || words[0] != -2048) {
        const FontBytes d = EditorSettings::DefaultTextFont();
        for (std::size_t i = 0; i < 8; ++i) font[i] = d[i];            // height, width
        for (std::size_t i = 16; i < 20; ++i) font[i] = d[i];          // weight
        font[23] = d[23];                                              // character set
        font[24] = d[24];                                              // output precision
        font[27] = d[27];                                              // pitch and family
        std::copy(d.begin() + FaceNameOffset, d.end(), font.begin() + FaceNameOffset);
    }
}

bool Readable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Never truncates: a file that exists but cannot be read is left as it is.
bool CreateEmptyFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

}  // namespace

std::string EditorIniPath(const std::string& configFolder) { return configFolder + "/Tolvan/Vexlay/vexlay.ini"; }
std::string EditorLayerMapPath(const std::string& configFolder) {
    return configFolder + "/Tolvan/Vexlay/layers.map";
}

SettingsPaths LocateSettingsFile(const std::string& configFolder) {
    SettingsPaths paths{EditorIniPath(configFolder), EditorLayerMapPath(configFolder)};
    if (Readable(paths.IniPath)) return paths;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(paths.IniPath).parent_path(), ec);
    if (!CreateEmptyFile(paths.IniPath)) {
        ShowMessageBox(SettingsFileWarning, "Warning", MsgButtons::Ok, MsgIcon::Warning);
        paths.IniPath.clear();
    }
    return paths;
}

void LoadEditorSettings(const IniFile& ini, EditorSettings& s) {
    const EditorSettings d;
    // Only the fields of the file start again from their defaults; paths and save-as state stay.
    s.ShowGrid = ReadBool(ini, "ShowGrid", d.ShowGrid);
    s.Fill = ReadBool(ini, "Fill", d.Fill);
    s.ShowCoordinates = ReadBool(ini, "ShowCoordinates", d.ShowCoordinates);
    s.ShowInteriors = ReadBool(ini, "ShowInteriors", d.ShowInteriors);
    s.ShowBorders = ReadBool(ini, "ShowBorders", d.ShowBorders);
    s.BackgroundBlack = ReadBool(ini, "BackgroundBlack", d.BackgroundBlack);
    s.Levels = ReadInt(ini, "Levels", d.Levels);
    s.SnapGuidelines = ReadBool(ini, "SnapGuidelines", d.SnapGuidelines);
    s.SnapOrtho = ReadBool(ini, "SnapOrtho", d.SnapOrtho);
    s.SingleLayer = ReadBool(ini, "SingleLayer", d.SingleLayer);
    s.AllNodes = ReadBool(ini, "AllNodes", d.AllNodes);
    s.SplitLargePolygons = ReadBool(ini, "SplitLargePolygons", d.SplitLargePolygons);
    s.MaxPolyNodes = ReadInt(ini, "MaxPolyNodes", d.MaxPolyNodes);
    s.RingNumSegments = ReadInt(ini, "RingNumSegments", d.RingNumSegments);
    s.CircleNumSegments = ReadInt(ini, "CircleNumSegments", d.CircleNumSegments);
    s.LockSymbols = ReadBool(ini, "LockSymbols", d.LockSymbols);
    s.WireStyle = ReadInt(ini, "WireStyle", d.WireStyle);
    s.WireWidth = d.WireWidth;
    const std::string wire = ini.ReadString(Section, "WireThickness", "100");
    if (!wire.empty()) s.WireWidth = SaturateToInt32(std::clamp<long long>(ParseLeadingInteger(wire), -2147483, 2147483) * 1000);
    s.TextHeight = SaturateToInt32(ParseLeadingInteger(ini.ReadString(Section, "TextHeight", "2000000")));
    s.TextAngle = SaturateToInt32(ParseLeadingInteger(ini.ReadString(Section, "TextAngle", "0")));
    s.TextFont = EditorSettings::DefaultTextFont();
    LoadTextFont(ini, s.TextFont);
    ClampEditorSettings(s);
}

void SaveEditorSettings(IniFile& ini, const EditorSettings& s) {
    WriteBool(ini, "ShowGrid", s.ShowGrid);
    WriteBool(ini, "Fill", s.Fill);
    WriteBool(ini, "ShowCoordinates", s.ShowCoordinates);
    WriteBool(ini, "ShowInteriors", s.ShowInteriors);
    WriteBool(ini, "ShowBorders", s.ShowBorders);
    WriteBool(ini, "BackgroundBlack", s.BackgroundBlack);
    ini.WriteInteger(Section, "Levels", s.Levels);
    WriteBool(ini, "SnapGuidelines", s.SnapGuidelines);
    WriteBool(ini, "SnapOrtho", s.SnapOrtho);
    WriteBool(ini, "SingleLayer", s.SingleLayer);
    WriteBool(ini, "AllNodes", s.AllNodes);
    WriteBool(ini, "SplitLargePolygons", s.SplitLargePolygons);
    ini.WriteInteger(Section, "MaxPolyNodes", s.MaxPolyNodes);
    ini.WriteInteger(Section, "RingNumSegments", s.RingNumSegments);
    ini.WriteInteger(Section, "CircleNumSegments", s.CircleNumSegments);
    WriteBool(ini, "LockSymbols", s.LockSymbols);
    // Whole micrometres: fractions of a micrometre are lost.
    ini.WriteInteger(Section, "WireThickness", RoundHalfAwaySaturated(s.WireWidth * 0.001));
    ini.WriteInteger(Section, "TextHeight", s.TextHeight);
    ini.WriteInteger(Section, "TextAngle", s.TextAngle);
    ini.WriteInteger(Section, "WireStyle", s.WireStyle);
    for (int i = 0; i < 15; ++i) ini.WriteInteger(Section, FontKey(i), FontWord(s.TextFont, i));
}

SettingsFile::SettingsFile(SettingsPaths paths) : paths_(std::move(paths)) {
    if (paths_.IniPath.empty()) return;
    ini_ = IniFile(paths_.IniPath);
    if (!ini_.Load()) ini_.SetText("");
}

void SettingsFile::Load(EditorSettings& settings, GerberOptions& gerber, DrillOptions& drill) const {
    LoadEditorSettings(ini_, settings);
    if (paths_.IniPath.empty()) return;   // the records keep their built-in values
    LoadGerberOptions(ini_, gerber);
    LoadDrillOptions(ini_, drill);
}

void SettingsFile::Keep(std::function<void(const IniFile&)> load, std::function<void(IniFile&)> save) {
    if (load && !paths_.IniPath.empty()) load(ini_);
    if (save) savers_.push_back(std::move(save));
}

bool SettingsFile::WriteNow(const std::function<void(IniFile&)>& change) {
    if (paths_.IniPath.empty()) return false;
    IniFile ini(paths_.IniPath);
    if (!ini.Load()) return false;
    change(ini);
    return ini.Save();
}

bool SettingsFile::SaveAtExit(const EditorSettings& settings, const GerberOptions& gerber,
                              const DrillOptions& drill, const Layout& templateLayout) {
    if (paths_.IniPath.empty()) return true;
    bool ok = WriteNow([&](IniFile& ini) {
        SaveEditorSettings(ini, settings);
        SaveGerberOptions(ini, gerber);
        SaveDrillOptions(ini, drill);
        for (const auto& save : savers_) save(ini);
    });
    if (!paths_.LayerMapPath.empty()) ok = templateLayout.WriteLayerMap(paths_.LayerMapPath) && ok;
    paths_ = {};
    savers_.clear();
    return ok;
}
