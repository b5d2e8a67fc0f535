/*
 * Holds the working values of a layer's colours, styles, name and index while they are being
 * edited, apart from the layer itself. Load copies a layer into that state, the event methods
 * change it, and Store writes it back and moves the layer if the index changed, so Load has to
 * come first. A channel's number, edit text and red mark change together through SetFill and
 * SetOutline; text that is not a byte changes just the text and the mark. PaintExample draws from
 * the same values, so it shows them before they are stored.
 */
#include "Layerpropsdlg.h"

#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "Okrightdlg.h"

#include <algorithm>

namespace {
// Index: fill style - 1.
constexpr int kHatchOfFillStyle[8] = {HatchSolid, 3, 4, 5, 2, 0, 1, HatchHollow};

// Packs red into the low byte: {255, 128, 0} gives 0x0080FF. The channels are not masked here, so
// each must already lie in 0..255 or it would spill into its neighbour; the edit and track
// handlers see to that.
COLORREF ColourOf(const std::array<int, 3>& rgb) {
    return COLORREF(rgb[0]) | COLORREF(rgb[1]) << 8 | COLORREF(rgb[2]) << 16;
}

std::array<int, 3> BytesOf(COLORREF c) { return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)}; }

std::optional<int> ByteText(const std::string& text) {
    const std::optional<int> v = TextToInt(text);
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    return v;
}
}  // namespace

int HatchOfFillStyle(int style) { return style >= 1 && style <= 8 ? kHatchOfFillStyle[style - 1] : HatchSolid; }

// Searches the table backwards, so the two directions cannot drift apart. A hatch outside the
// table gives nullopt, and Load then keeps the style the dialog already had.
std::optional<int> FillStyleOfHatch(int hatch) {
    for (int s = 1; s <= 8; ++s)
        if (kHatchOfFillStyle[s - 1] == hatch) return s;
    return std::nullopt;
}

int PenStyleOfOutlineStyle(int style) { return style >= 1 && style <= 5 ? style - 1 : 0; }

std::optional<int> OutlineStyleOfPenStyle(int penStyle) {
    if (penStyle < 0 || penStyle > 4) return std::nullopt;
    return penStyle + 1;
}

void TLayerPropsDlg::Load(Layout& layout, int number) {
    layout_ = &layout;
    layer_ = layout.Layer(number);
    if (!layer_) return;
    fill = BytesOf(layer_->fillColour);
    if (auto s = FillStyleOfHatch(layer_->hatch)) fillStyle = *s;
    outline = BytesOf(layer_->penColour);
    if (auto s = OutlineStyleOfPenStyle(layer_->penStyle)) outlineStyle = *s;
    useFillColour = layer_->penColour == layer_->fillColour;
    layerName = layer_->name;
    labelIndex = std::to_string(layer_->number);
    // Runs after labelIndex is set because the default short name is built from it. Passing the
    // current flag keeps the user's check box state from the last use and refreshes the name for
    // the new layer.
    DefaultShortNamesClicked(useDefaultShortNames);
    for (int c = 0; c < 3; ++c) {
        fillEdits[std::size_t(c)] = std::to_string(fill[std::size_t(c)]);
        outlineEdits[std::size_t(c)] = std::to_string(outline[std::size_t(c)]);
        fillEditRed[std::size_t(c)] = outlineEditRed[std::size_t(c)] = false;
    }
}

int TLayerPropsDlg::Store() {
    if (!layer_) return -1;
    layer_->fillColour = ColourOf(fill);
    layer_->hatch = HatchOfFillStyle(fillStyle);
    layer_->penColour = ColourOf(outline);
    layer_->penStyle = PenStyleOfOutlineStyle(outlineStyle);
    layer_->name = layerName;
    layer_->cifName = shortName;
    layer_->RebuildGdiObjects();
    // The move happens just for a number that differs, lies in 0..LayerCount - 1 and has no layer
    // yet. Otherwise the layer keeps its slot while the other values are still stored.
    const std::optional<int> wanted = TextToInt(labelIndex);
    if (wanted && *wanted != layer_->number && *wanted >= 0 && *wanted < LayerCount &&
        !layout_->Layer(*wanted))
        layout_->MoveLayer(layer_->number, *wanted);
    return layer_->number;
}

void TLayerPropsDlg::SetFill(int channel, int value) {
    fill[std::size_t(channel)] = value;
    fillEdits[std::size_t(channel)] = std::to_string(value);
    fillEditRed[std::size_t(channel)] = false;
}

void TLayerPropsDlg::SetOutline(int channel, int value) {
    outline[std::size_t(channel)] = value;
    outlineEdits[std::size_t(channel)] = std::to_string(value);
    outlineEditRed[std::size_t(channel)] = false;
}

void TLayerPropsDlg::FillTrackChanged(int channel, int value) {
    if (channel < 0 || channel > 2) return;
    value = std::clamp(value, 0, 255);
    SetFill(channel, value);
    if (useFillColour) SetOutline(channel, value);
}

void TLayerPropsDlg::OutlineTrackChanged(int channel, int value) {
    if (channel < 0 || channel > 2) return;
    SetOutline(channel, std::clamp(value, 0, 255));
}

void TLayerPropsDlg::FillEditChanged(int channel, const std::string& text) {
    if (channel < 0 || channel > 2) return;
    fillEdits[std::size_t(channel)] = text;
    const std::optional<int> v = ByteText(text);
    fillEditRed[std::size_t(channel)] = !v;
    // Text such as "300" leaves the last valid channel value in force. Equal values stop here, so
    // the typed text stays as it is; a differing one goes the way of the track bar, which also
    // carries it to the outline while the fill colour is shared.
    if (v && *v != fill[std::size_t(channel)]) FillTrackChanged(channel, *v);
}

void TLayerPropsDlg::OutlineEditChanged(int channel, const std::string& text) {
    if (channel < 0 || channel > 2) return;
    outlineEdits[std::size_t(channel)] = text;
    const std::optional<int> v = ByteText(text);
    outlineEditRed[std::size_t(channel)] = !v;
    if (v && *v != outline[std::size_t(channel)]) OutlineTrackChanged(channel, *v);
}

void TLayerPropsDlg::FillSwatchPressed(int style) {
    if (style >= 1 && style <= 8) fillStyle = style;
}

void TLayerPropsDlg::OutlineSwatchPressed(int style) {
    if (style >= 1 && style <= 5) outlineStyle = style;
}

// With index 12 a checked box gives "L12" and locks the edit. Unchecking brings back the layer's
// stored cifName; without a loaded layer the short name stays as it is.
void TLayerPropsDlg::DefaultShortNamesClicked(bool checked) {
    useDefaultShortNames = checked;
    shortNameEnabled = !checked;
    if (checked) shortName = "L" + labelIndex;
    else if (layer_) shortName = layer_->cifName;
}

// Checking copies the fill to the outline at once, and later fill changes follow through
// FillTrackChanged. Unchecking leaves the outline at the copied colour.
void TLayerPropsDlg::UseFillColourClicked(bool checked) {
    useFillColour = checked;
    if (checked)
        for (int c = 0; c < 3; ++c) SetOutline(c, fill[std::size_t(c)]);
}

void TLayerPropsDlg::ChangeIndex(const InputBoxFunction& inputBox) {
    if (!layer_ || !inputBox) return;
    const std::optional<std::string> text =
        inputBox("New index...", "Enter a new, unused index (0..255):", labelIndex);
    if (!text) return;
    const std::optional<int> v = TextToInt(*text);
    if (!v) {
        ShowMessageBox(CFormat("'%s' is not a valid integer value", *text), "Error", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (*v < 0 || *v > 255) {
        ShowMessageBox("Value must be between 0 and 255", "Error", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (*v == layer_->number) return;
    if (layout_->Layer(*v)) {
        ShowMessageBox("Layer already exists!", "Error", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    labelIndex = std::to_string(*v);
}

void TLayerPropsDlg::PaintExample(gdi::Surface& s, int width, int height, bool backgroundBlack) const {
    const COLORREF back = backgroundBlack ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 255, 255);
    s.SetROP2(gdi::R2_COPYPEN);
    s.FillRect({0, 0, width, height}, gdi::Brush::Solid(back));
    const COLORREF fillColour = ColourOf(fill), outlineColour = ColourOf(outline);
    gdi::Brush brush = gdi::Brush::Solid(fillColour);
    if (fillStyle == 8) brush = gdi::Brush::Null();
    else if (fillStyle >= 2) brush = gdi::Brush::Hatched(HatchOfFillStyle(fillStyle), fillColour);
    const gdi::Brush oldBrush = s.SelectBrush(brush);
    const gdi::Pen oldPen = s.SelectPen(gdi::Pen::Styled(PenStyleOfOutlineStyle(outlineStyle), outlineColour));
    const int oldMode = s.SetBkMode(gdi::OPAQUE);
    const COLORREF oldBk = s.SetBkColor(back);
    // MERGEPEN ORs the colour into a black ground and MASKPEN ANDs it into a white one. Either way
    // a shape on the bare ground keeps its own colour: 0x00 | 0x80 and 0xFF & 0x80 are both 0x80.
    const int oldRop = s.SetROP2(backgroundBlack ? gdi::R2_MERGEPEN : gdi::R2_MASKPEN);
    s.Rectangle(10, 10, 50, 50);
    s.Ellipse(width - 55, height - 55, width - 5, height - 5);
    s.SetROP2(oldRop);
    s.SetBkColor(oldBk);
    s.SetBkMode(oldMode);
    s.SelectPen(oldPen);
    s.SelectBrush(oldBrush);
}
