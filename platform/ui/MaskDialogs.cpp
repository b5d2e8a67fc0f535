#include "MaskDialogs.h"

namespace {
MaskDialogService* gMaskDialogs = nullptr;

template <class F, class Show>
bool ShowEdited(F& fields, Show show) {
    if (!gMaskDialogs) return false;
    F edited = fields;
    if (!show(edited)) return false;
    fields = edited;
    return true;
}
}  // namespace

void InstallMaskDialogService(MaskDialogService* service) { gMaskDialogs = service; }
MaskDialogService* InstalledMaskDialogService() { return gMaskDialogs; }

bool ShowTapOptionsDialog(TapOptionsFields& fields) {
    return ShowEdited(fields, [](TapOptionsFields& f) { return gMaskDialogs->ShowTapOptions(f); });
}

bool ShowEmkOptionsDialog(EmkOptionsFields& fields) {
    return ShowEdited(fields, [](EmkOptionsFields& f) { return gMaskDialogs->ShowEmkOptions(f); });
}

bool ShowMannOptionsDialog(MannOptionsFields& fields) {
    return ShowEdited(fields, [](MannOptionsFields& f) { return gMaskDialogs->ShowMannOptions(f); });
}

void LoadMannPreset(MannOptionsFields& f) {
    struct Preset {
        const char *min, *max, *resolution, *minFlash, *maxFlash, *flashResolution;
    };
    static constexpr Preset presets[2][2] = {
        {{"-3", "3", "0.005", "0.1", "75", "0.025"}, {"-75", "75", "0.1", "2", "1500", "0.5"}},
        {{"0", "4", "0.25", "0.25", "120", "0.25"}, {"0", "100", "5", "5", "3000", "5"}},
    };
    const Preset& p = presets[f.singleQuadrant ? 1 : 0][f.metric ? 1 : 0];
    f.minCoordinate = p.min;
    f.maxCoordinate = p.max;
    f.resolution = p.resolution;
    f.minFlash = p.minFlash;
    f.maxFlash = p.maxFlash;
    f.flashResolution = p.flashResolution;
}

const char* MannCoordinateUnit(bool metric) { return metric ? "mm" : "inch"; }
const char* MannSizeUnit(bool metric) { return metric ? "um" : "mils"; }
