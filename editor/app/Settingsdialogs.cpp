#include "Settingsdialogs.h"

#include "common/NumberText.h"
#include "core/Unitmainform.h"

#include <algorithm>

namespace {

void RedrawWhenWindowActive() {
    if (VexMainForm().ActiveLayoutWindow()) VexMainForm().RedrawActiveView();
}

void SetFontHeight(FontBytes& font, std::int32_t height) {
    for (int i = 0; i < 4; ++i) font[std::size_t(i)] = std::uint8_t(std::uint32_t(height) >> (8 * i));
}

}  // namespace

void HelpAbout() {
    VexMainForm().EndPendingInput();
    ShowAboutBox(false);
}

void ShowSplash() { ShowAboutBox(true); }

MaskSizeFields FillMaskSize(const BackgroundSettings& b) {
    MaskSizeFields f;
    f.maskSize = b.MaskSize;
    f.waferSize = b.WaferSize;
    f.showWarning = b.ShowWarning;
    f.showMask = b.ShowMask;
    f.showWafer = b.ShowWafer;
    f.hSize = GeneralFloatText(b.HSize * 0.001);
    f.vSize = GeneralFloatText(b.VSize * 0.001);
    return f;
}

bool StoreMaskSize(const MaskSizeFields& f, BackgroundSettings& b) {
    bool redraw = f.maskSize != b.MaskSize;
    b.MaskSize = f.maskSize;
    // A custom mask is redrawn even when nothing seems changed: its sizes may be new.
    redraw = redraw || f.waferSize != b.WaferSize || b.MaskSize == 0;
    b.WaferSize = f.waferSize;
    redraw = redraw || f.showMask != b.ShowMask || f.showWafer != b.ShowWafer;
    b.ShowMask = f.showMask;
    b.ShowWafer = f.showWafer;
    // A mask of no size has no inside to draw or to warn about.
    DialogStore().PositiveMicron(f.hSize, b.HSize).PositiveMicron(f.vSize, b.VSize).Then([&] { b.ShowWarning = f.showWarning; });
    return redraw;
}

void ActionMaskSizeExecute(BackgroundSettings& background) {
    VexMainForm().EndPendingInput();
    MaskSizeFields fields = FillMaskSize(background);
    if (!ShowMaskSizeDialog(fields)) return;
    if (StoreMaskSize(fields, background)) RedrawWhenWindowActive();
}

PreferencesFields FillPreferences(const EditorSettings& s) {
    PreferencesFields f;
    f.allNodes = s.AllNodes;
    f.splitLargePolygons = s.SplitLargePolygons;
    f.circleSegments = CFormat("%d", s.CircleNumSegments);
    f.ringSegments = CFormat("%d", s.RingNumSegments);
    f.maxPolyNodes = CFormat("%d", s.MaxPolyNodes);
    return f;
}

bool StorePreferences(const PreferencesFields& f, EditorSettings& s) {
    s.AllNodes = f.allNodes;
    s.SplitLargePolygons = f.splitLargePolygons;
    s.CircleNumSegments = std::clamp(TextToInt(f.circleSegments).value_or(72), SegmentsMin, SegmentsMax);
    s.MaxPolyNodes = std::clamp(TextToInt(f.maxPolyNodes).value_or(200), MaxPolyNodesMin, MaxPolyNodesMax);
    const int ring = std::clamp(TextToInt(f.ringSegments).value_or(72), SegmentsMin, SegmentsMax);
    if (ring == s.RingNumSegments) return false;
    s.RingNumSegments = ring;
    return true;
}

void ActionPreferencesExecute() {
    VexMainForm().EndPendingInput();
    PreferencesFields fields = FillPreferences(VexMainForm().Settings);
    if (!ShowPreferencesDialog(fields)) return;
    if (StorePreferences(fields, VexMainForm().Settings)) RedrawWhenWindowActive();
}

WireSettingsFields FillWireSettings(const EditorSettings& s) {
    return {GeneralFloatText(s.WireWidth * 0.001), s.WireStyle >= 0 && s.WireStyle <= 2 ? s.WireStyle : -1};
}

bool StoreWireSettings(const WireSettingsFields& f, EditorSettings& s) {
    const bool ok = DialogStore()
                        .Then([&] {
                            if (f.endStyle >= 0 && f.endStyle <= 2) s.WireStyle = f.endStyle;
                        })
                        .Micron(f.width, s.WireWidth)
                        .Ok();
    ClampEditorSettings(s);
    return ok;
}

void ActionWireThicknessExecute() {
    VexMainForm().EndPendingInput();
    WireSettingsFields fields = FillWireSettings(VexMainForm().Settings);
    if (ShowWireSettingsDialog(fields)) StoreWireSettings(fields, VexMainForm().Settings);
}

bool ActionWireThicknessUpdate(int editMode) { return editMode == 6; }

TextPropertiesFields FillTextProperties(const EditorSettings& s) {
    return {GeneralFloatText(s.TextHeight * 0.001), GeneralFloatText(s.TextAngle * 0.001)};
}

bool StoreTextProperties(const TextPropertiesFields& f, EditorSettings& s) {
    const bool ok = DialogStore().Micron(f.height, s.TextHeight).Millidegrees(f.angle, s.TextAngle).Ok();
    ClampEditorSettings(s);
    return ok;
}

void ButtonFontClick(FontBytes& font) {
    SetFontHeight(font, 18);
    ShowFontDialog(font);
    SetFontHeight(font, -2048);
}

void ActionTextPropertiesExecute() {
    VexMainForm().EndPendingInput();
    TextPropertiesFields fields = FillTextProperties(VexMainForm().Settings);
    // The font takes effect at once, also when the dialog is then cancelled.
    if (ShowTextPropertiesDialog(fields, [] { ButtonFontClick(VexMainForm().Settings.TextFont); }))
        StoreTextProperties(fields, VexMainForm().Settings);
}

bool ActionTextPropertiesUpdate(int editMode) { return editMode == 9; }
