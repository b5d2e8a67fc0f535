#pragma once
// "Layer properties..." and "Select layer..." as plain state: the working values of the
// layer dialog, what each of its controls shows, and what its events do. The Qt forms only
// show this state and pass the user's actions on; the dialogs live as long as the program,
// so the check boxes keep their state from one use to the next.
#include "surface/Surface.h"
#include "core/Unitlayout.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

// Fill styles 1..8 to layer hatches and back; outline styles 1..5 to pen styles.
int HatchOfFillStyle(int style);
std::optional<int> FillStyleOfHatch(int hatch);
int PenStyleOfOutlineStyle(int style);
std::optional<int> OutlineStyleOfPenStyle(int penStyle);

class TLayerPropsDlg {
public:
    using InputBoxFunction = std::function<std::optional<std::string>(
        const std::string& caption, const std::string& prompt, const std::string& text)>;

    // Fills the dialog from a layer of the layout (the slot must exist).
    void Load(Layout& layout, int number);
    // Writes the dialog back into the layer and moves it when its number changed; the
    // layer's number afterwards.
    int Store();

    // ---- events ----
    // A track bar of the fill (0..2 for R, G, B) or of the outline moved to a position.
    void FillTrackChanged(int channel, int value);
    void OutlineTrackChanged(int channel, int value);
    // An edit box of the fill or the outline now shows this text.
    void FillEditChanged(int channel, const std::string& text);
    void OutlineEditChanged(int channel, const std::string& text);
    void FillSwatchPressed(int style);
    void OutlineSwatchPressed(int style);
    void DefaultShortNamesClicked(bool checked);
    void UseFillColourClicked(bool checked);
    // "Change...": asks for a new index through the input box.
    void ChangeIndex(const InputBoxFunction& inputBox);
    // The example: a rectangle and an ellipse in the fill and outline styles.
    void PaintExample(gdi::Surface& surface, int width, int height, bool backgroundBlack) const;

    // ---- what the controls show ----
    std::array<int, 3> fill{};      // R, G, B
    std::array<int, 3> outline{};
    int fillStyle = 1;              // 1..8
    int outlineStyle = 1;           // 1..5
    std::array<std::string, 3> fillEdits, outlineEdits;
    std::array<bool, 3> fillEditRed{}, outlineEditRed{};
    std::string layerName;          // EditLayerName
    std::string shortName;          // EditShortName
    bool shortNameEnabled = true;
    bool useDefaultShortNames = true;   // CheckBox1, checked at first
    bool useFillColour = false;         // CheckBox2
    std::string labelIndex;         // LabelIndex

    Layout* layout() const { return layout_; }
    LayerDescription* layer() const { return layer_; }

private:
    void SetFill(int channel, int value);
    void SetOutline(int channel, int value);

    Layout* layout_ = nullptr;
    LayerDescription* layer_ = nullptr;
};
