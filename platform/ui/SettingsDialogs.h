#pragma once
// The settings dialogs of the editor's main window: About (also the start-up splash), mask
// size, preferences, wire settings, text properties with its font dialog, and the symbol
// properties. Each shows the texts and buttons it is given and, on OK, hands back what the
// user left in it; filling and storing is the program's. The program installs the Qt forms;
// tests install ScriptedSettingsDialogs.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

// "Mask size...": the two lists by index, the three check boxes and the two size edits.
struct MaskSizeFields {
    int maskSize = 3;    // ComboMaskSize: 0 "Custom", 1..5 the 3 to 7 inch presets
    int waferSize = 2;   // ComboWafer: "2 inch", "3 inch", "4 inch", "6 inch"
    bool showWarning = false;
    bool showMask = false;
    bool showWafer = false;
    std::string hSize;   // EditHSize, µm
    std::string vSize;   // EditVSize, µm
    bool operator==(const MaskSizeFields&) const = default;
};

// Side of the preset masks 1..5 (3, 4, 5, 6 and 7 inch) in nm; 0 for any other index.
std::int32_t MaskPresetSide(int maskSize);
// While the form is open: "Custom" (0) leaves the size texts; a preset 1..5 puts its side in
// micrometres into both.
void ChooseMaskPreset(MaskSizeFields& fields, int maskSize);
// The two size edits take text only for "Custom".
bool MaskSizeEditsEnabled(const MaskSizeFields& fields);

// "Preferences...".
struct PreferencesFields {
    bool allNodes = false;             // CheckBox1
    bool splitLargePolygons = false;   // CheckBox2
    std::string circleSegments = "72"; // Edit1
    std::string ringSegments = "72";   // Edit2
    std::string maxPolyNodes = "200";  // Edit3
    bool operator==(const PreferencesFields&) const = default;
};

// "Wire settings...".
struct WireSettingsFields {
    std::string width;   // EditW, µm
    int endStyle = 0;    // the checked button: 0 Round, 1 Flat, 2 Extended, -1 none
    bool operator==(const WireSettingsFields&) const = default;
};

// "Text properties...".
struct TextPropertiesFields {
    std::string height;   // EditSize, µm
    std::string angle;    // EditAngle, degrees
    bool operator==(const TextPropertiesFields&) const = default;
};

// The definition properties of a symbol.
struct SymbolPropertiesFields {
    std::string caption;
    std::string name;         // EditName
    std::string numObjects;   // StaticNumObjects
    std::string sizeKb;       // StaticSize
    bool operator==(const SymbolPropertiesFields&) const = default;
};

// The 60-byte font description of texts (height, width, escapement, orientation, weight,
// eight bytes of flags, the 32-byte face name).
using FontDescription = std::array<std::uint8_t, 60>;

class SettingsDialogService {
public:
    virtual ~SettingsDialogService() = default;
    // Modal. As a splash the OK button is hidden and the box closes itself after 1500 ms.
    virtual void ShowAbout(bool splash) = 0;
    // Each true for OK, the fields then holding what the user left in the form.
    virtual bool ShowMaskSize(MaskSizeFields& fields) = 0;
    virtual bool ShowPreferences(PreferencesFields& fields) = 0;
    virtual bool ShowWireSettings(WireSettingsFields& fields) = 0;
    // fontButton runs when "Font..." is pressed; it works on the font at once.
    virtual bool ShowTextProperties(TextPropertiesFields& fields, const std::function<void()>& fontButton) = 0;
    virtual bool ShowSymbolProperties(SymbolPropertiesFields& fields) = 0;
    // "Select a Font": face and style only; true for OK, the choice then written into font.
    virtual bool ChooseFont(FontDescription& font) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallSettingsDialogService(SettingsDialogService* service);
SettingsDialogService* InstalledSettingsDialogService();

// Without an installed service nothing is shown and every dialog counts as cancelled.
// Cancel leaves the fields as they were.
void ShowAboutBox(bool splash);
bool ShowMaskSizeDialog(MaskSizeFields& fields);
bool ShowPreferencesDialog(PreferencesFields& fields);
bool ShowWireSettingsDialog(WireSettingsFields& fields);
bool ShowTextPropertiesDialog(TextPropertiesFields& fields, const std::function<void()>& fontButton);
bool ShowSymbolPropertiesDialog(SymbolPropertiesFields& fields);
bool ShowFontDialog(FontDescription& font);
