/*
 * Sends each settings dialog to the one installed service and copies the result back only on OK.
 * The dialogs with fields go through ShowOnCopy, which tests the service first, so their lambdas
 * can call it without a check.
 */
#include "SettingsDialogs.h"

#include "common/NumberText.h"

namespace {
// Not owned; whoever installs a service must remove it before destroying it.
SettingsDialogService* gService = nullptr;

// The form works on a copy, so that Cancel leaves the caller's fields alone.
template <class Fields, class Show>
bool ShowOnCopy(Fields& fields, Show show) {
    if (!gService) return false;
    Fields edited = fields;
    if (!show(edited)) return false;
    fields = edited;
    return true;
}
}  // namespace

std::int32_t MaskPresetSide(int maskSize) {
    static constexpr std::int32_t sides[] = {76200000, 101600000, 127000000, 152400000, 177800000};
    // Presets count from 1, the table from 0: preset 3 reads sides[2], 127000000 nm, while 0 and 6
    // both give 0.
    return maskSize >= 1 && maskSize <= 5 ? sides[maskSize - 1] : 0;
}

void ChooseMaskPreset(MaskSizeFields& f, int maskSize) {
    f.maskSize = maskSize;
    // Nanometres to micrometres: preset 1 gives 76200000 * 0.001, the text 76200. A side of 0
    // skips the assignment, so both size texts stay as typed.
    if (const std::int32_t side = MaskPresetSide(maskSize)) f.hSize = f.vSize = CFormat("%.15g", side * 0.001);
}

bool MaskSizeEditsEnabled(const MaskSizeFields& f) { return f.maskSize == 0; }

void InstallSettingsDialogService(SettingsDialogService* service) { gService = service; }
SettingsDialogService* InstalledSettingsDialogService() { return gService; }

void ShowAboutBox(bool splash) {
    if (gService) gService->ShowAbout(splash);
}

bool ShowMaskSizeDialog(MaskSizeFields& fields) {
    return ShowOnCopy(fields, [](MaskSizeFields& f) { return gService->ShowMaskSize(f); });
}

bool ShowPreferencesDialog(PreferencesFields& fields) {
    return ShowOnCopy(fields, [](PreferencesFields& f) { return gService->ShowPreferences(f); });
}

bool ShowWireSettingsDialog(WireSettingsFields& fields) {
    return ShowOnCopy(fields, [](WireSettingsFields& f) { return gService->ShowWireSettings(f); });
}

bool ShowTextPropertiesDialog(TextPropertiesFields& fields, const std::function<void()>& fontButton) {
    // Only the fields are edited on a copy; whatever fontButton changes is not undone by Cancel.
    return ShowOnCopy(fields, [&](TextPropertiesFields& f) { return gService->ShowTextProperties(f, fontButton); });
}

bool ShowSymbolPropertiesDialog(SymbolPropertiesFields& fields) {
    return ShowOnCopy(fields, [](SymbolPropertiesFields& f) { return gService->ShowSymbolProperties(f); });
}

bool ShowFontDialog(FontDescription& font) {
    return ShowOnCopy(font, [](FontDescription& f) { return gService->ChooseFont(f); });
}
