#pragma once
// "Layer properties" of the area calculator: what its controls show, the swatches it
// offers, and the events its form passes on. The dialog's logic (the program's) implements
// LayerPropEvents and keeps the fields; the form shows them after every event and writes the
// two edits back as they are typed. The program installs the Qt form; tests install
// ScriptedLayerPropDialog.
#include <array>
#include <cstdint>
#include <string>

struct LayerPropFields {
    std::string layerName;   // edit 165
    std::string shortName;   // edit 166
    bool shortNameEnabled = true;
    bool defaultShortNames = true;   // check box 170
    std::string index;               // static 167
    std::array<int, 3> rgb{};        // scroll bars 104, 105, 106: red, green, blue (0..255)
    // The example 103: pen and brush in one colour, hatch -1 for a solid brush.
    std::int32_t colour = 0;
    std::int32_t hatch = -1;
    std::int32_t penStyle = 0;
    bool operator==(const LayerPropFields&) const = default;
};

// The swatches: colours 107..121 (r | g << 8 | b << 16), fill styles 123..129 (hatch, -1
// solid), border styles 130..134 (pen style).
inline constexpr int kFirstColourSwatch = 107, kFirstFillSwatch = 123, kFirstBorderSwatch = 130;
inline constexpr std::array<std::int32_t, 15> kLayerPropColours = {
    0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xE0E0E0};
inline constexpr std::array<int, 7> kLayerPropHatches = {-1, 3, 4, 5, 2, 0, 1};
inline constexpr std::array<int, 5> kLayerPropPenStyles = {0, 1, 2, 3, 4};

class LayerPropEvents {
public:
    virtual ~LayerPropEvents() = default;
    virtual LayerPropFields& Fields() = 0;
    // A swatch by its item number (107..121, 123..129, 130..134); other numbers do nothing.
    virtual void SwatchClicked(int id) = 0;
    // A colour bar (0 red, 1 green, 2 blue) ended a scroll action at this position.
    virtual void ScrollEnded(int channel, int position) = 0;
    virtual void DefaultShortNamesClicked(bool checked) = 0;
    virtual void ChangeClicked() = 0;
};

class LayerPropDialogService {
public:
    virtual ~LayerPropDialogService() = default;
    // Modal; true for OK.
    virtual bool ShowLayerProperties(LayerPropEvents& dialog) = 0;
};

// The service stays owned by the caller; nullptr removes it.
void InstallLayerPropDialogService(LayerPropDialogService* service);
LayerPropDialogService* InstalledLayerPropDialogService();
// Without an installed service the dialog counts as cancelled.
bool ShowLayerPropDialog(LayerPropEvents& dialog);
