/*
 * Carries the Mann dialog fields between the settings file and memory and turns them into checked
 * numbers. The numeric fields are held as text: saving writes them as they stand, loading clamps
 * and reformats them, and TakeMannOptions converts them afresh for each run. Loading depends on
 * its order, because the preset follows from the two switches and the numeric keys then replace
 * single values of it.
 */
#include "Mannoptions.h"

#include "common/NumberText.h"
#include "core/Unitnumbertext.h"
#include "profile/IniFile.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <string>

namespace {
constexpr const char* Section = "Mann";

bool Switch(const IniFile& ini, const char* key, const char* fallback) {
    return ParseLeadingInteger(ini.ReadString(Section, key, fallback)) != 0;
}

// A key that holds a number puts it, in range, into the field.
void Number(const IniFile& ini, const char* key, const char* fallback, MannRange range, std::string& field) {
    const std::string text = ini.ReadString(Section, key, fallback);
    // An empty or unreadable entry leaves the field as it is, which for the preset keys means the
    // preset's value.
    if (text.empty()) return;
    const std::optional<double> v = TextToFloat(text);
    if (!v) return;
    // Fifteen digits print 0.1 as "0.1" again; seventeen would show its binary rounding. A scale
    // of 5e9 comes out as "1000000".
    field = CFormat("%.15g", std::clamp(*v, range.low, range.high));
}

void WriteSwitch(IniFile& ini, const char* key, bool on) { ini.Write(Section, key, on ? "1" : "0"); }

}  // namespace

MannOptionsFields& MannDialogFields() {
    static MannOptionsFields fields;
    return fields;
}

void LoadMannOptions(const IniFile& ini, MannOptionsFields& f) {
    f = MannOptionsFields{};
    f.metric = Switch(ini, "Metric", "0");
    f.singleQuadrant = Switch(ini, "Mann1600", "1");
    // Must come after both switches and before the numeric keys, which it would otherwise
    // overwrite.
    LoadMannPreset(f);
    // The preset keys have no fallback: theirs would not be in the fields' units.
    Number(ini, "Scale", "1.0", MannScaleRange, f.scale);
    Number(ini, "XminYmin", "", MannCoordinateRange, f.minCoordinate);
    Number(ini, "XmaxYmax", "", MannCoordinateRange, f.maxCoordinate);
    Number(ini, "MinStep", "", MannResolutionRange, f.resolution);
    Number(ini, "MinFlash", "", MannMinFlashRange, f.minFlash);
    Number(ini, "MaxFlash", "", MannMaxFlashRange, f.maxFlash);
    Number(ini, "FlashStep", "", MannResolutionRange, f.flashResolution);
    Number(ini, "Astep", "1.0", MannAngleRange, f.angleResolution);
    f.mirrorX = Switch(ini, "MirrorX", "0");
}

void SaveMannOptions(IniFile& ini, const MannOptionsFields& f) {
    // Nothing is checked on saving. A number out of range is clamped by the next load, and text
    // that is no number is passed over there.
    ini.Write(Section, "Scale", f.scale);
    ini.Write(Section, "XminYmin", f.minCoordinate);
    ini.Write(Section, "XmaxYmax", f.maxCoordinate);
    ini.Write(Section, "MinStep", f.resolution);
    ini.Write(Section, "MinFlash", f.minFlash);
    ini.Write(Section, "MaxFlash", f.maxFlash);
    ini.Write(Section, "FlashStep", f.flashResolution);
    ini.Write(Section, "Astep", f.angleResolution);
    WriteSwitch(ini, "Metric", f.metric);
    WriteSwitch(ini, "Mann1600", f.singleQuadrant);
    WriteSwitch(ini, "MirrorX", f.mirrorX);
}

std::optional<MannValues> TakeMannOptions(const MannOptionsFields& f) {
    MannValues v;
    v.mirrorX = f.mirrorX;
    v.singleQuadrant = f.singleQuadrant;
    v.metric = f.metric;
    struct Field {
        const std::string& text;
        double& value;
        double factor;
    };
    // Each entry refers straight to a member of v, so the loop fills v in place. A resolution
    // typed as "0.25" is stored as 0.00025.
    const Field fields[] = {
        {f.scale, v.scale, 1},
        {f.minCoordinate, v.minCoordinate, 1},
        {f.maxCoordinate, v.maxCoordinate, 1},
        {f.resolution, v.resolution, 0.001},
        {f.minFlash, v.minFlash, 0.001},
        {f.maxFlash, v.maxFlash, 0.001},
        {f.flashResolution, v.flashResolution, 0.001},
        {f.angleResolution, v.angleResolution, 1},
    };
    for (const Field& field : fields) {
        const std::optional<double> n = TextToFloat(field.text);
        if (!n) {
            ShowConversionError(field.text);
            return std::nullopt;
        }
        field.value = *n * field.factor;
    }
    // The first failing test picks the message, and the negated form refuses NaN as well. Flash
    // sizes are not tested here; the export checks the largest one itself.
    const char* refused = !(v.scale > 0)             ? MannScaleMessage
                          : !(v.resolution > 0)      ? MannResolutionMessage
                          : !(v.angleResolution > 0) ? MannAngleMessage
                                                     : nullptr;
    if (refused) {
        ShowMessageBox(refused, "Error", MsgButtons::Ok, MsgIcon::Error);
        return std::nullopt;
    }
    return v;
}
