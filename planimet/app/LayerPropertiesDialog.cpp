/*
 * Edits a working copy of one layer record: the constructor fills the fields, the handlers change
 * them, and Ok writes them back, so changes to colour, fill, border, name and index are dropped
 * when Execute returns IDCANCEL. The typed short name is the exception, since it reaches the
 * record as soon as default names are switched on. ChangeClicked only notes a checked new index;
 * the layer itself moves at the end of Ok, after the record has its new contents.
 */
#include "LayerPropertiesDialog.h"

#include "common/NumberText.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

std::string Truncated(const std::string& text, std::size_t n) {
    return text.substr(0, std::min(text.size(), n));
}

// Zeroes the whole field first and copies at most size - 1 bytes, so the stored text ends in a
// zero byte and no tail of a longer old name stays behind.
void CopyInto(char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Channel 0 is the low byte: 0x00102030 gives {0x30, 0x20, 0x10}.
std::array<int, 3> Channels(std::int32_t colour) {
    return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}

}   // namespace

TLayerPropDialog::TLayerPropDialog(int layer, TLayers& layers, InputBoxFunction inputBox,
                                   RenumberFunction renumber)
    : layer_(layer), layers_(layers), inputBox_(std::move(inputBox)), renumber_(std::move(renumber)) {
    const LayerRecord& r = Record();
    fields_.defaultShortNames = layers_.DefaultShortNames();
    fields_.rgb = Channels(r.colour);
    fields_.layerName = r.name;
    fields_.shortName = fields_.defaultShortNames ? CFormat("L%d", layer_) : std::string(r.shortName);
    fields_.shortNameEnabled = !fields_.defaultShortNames;
    fields_.index = CFormat("%d", layer_);
    // The example starts from the pen and brush the layer draws with.
    fields_.colour = r.brush.colour;
    fields_.hatch = r.brush.hatch;
    fields_.penStyle = r.pen.style;
}

int TLayerPropDialog::Execute() {
    if (!ShowLayerPropDialog(*this)) return IDCANCEL;
    Ok();
    return IDOK;
}

void TLayerPropDialog::SwatchClicked(int id) {
    if (id >= kFirstColourSwatch && id < kFirstColourSwatch + int(kLayerPropColours.size())) {
        fields_.colour = kLayerPropColours[std::size_t(id - kFirstColourSwatch)];
        fields_.rgb = Channels(fields_.colour);
    } else if (id >= kFirstFillSwatch && id < kFirstFillSwatch + int(kLayerPropHatches.size())) {
        fields_.hatch = kLayerPropHatches[std::size_t(id - kFirstFillSwatch)];
    } else if (id >= kFirstBorderSwatch && id < kFirstBorderSwatch + int(kLayerPropPenStyles.size())) {
        fields_.penStyle = kLayerPropPenStyles[std::size_t(id - kFirstBorderSwatch)];
    }
}

void TLayerPropDialog::ScrollEnded(int channel, int position) {
    if (channel < 0 || channel > 2) return;
    fields_.rgb[std::size_t(channel)] = std::clamp(position, 0, 255);
    // The colour is rebuilt from all three channels, so moving one bar keeps the other two as they
    // were.
    fields_.colour = LayerRGB(fields_.rgb[0], fields_.rgb[1], fields_.rgb[2]);
}

void TLayerPropDialog::DefaultShortNamesClicked(bool checked) {
    fields_.defaultShortNames = checked;
    LayerRecord& r = Record();
    if (checked) {
        // At once, so that the typed name stays even when the dialog is cancelled.
        CopyInto(r.shortName, sizeof r.shortName, Truncated(fields_.shortName, 15));
        fields_.shortName = CFormat("L%d", layer_);
        fields_.shortNameEnabled = false;
    } else {
        // Takes back the name that is kept in the record while the field shows the generated one.
        fields_.shortName = r.shortName;
        fields_.shortNameEnabled = true;
    }
}

void TLayerPropDialog::ChangeClicked() {
    if (!inputBox_) return;
    std::string text = CFormat("%d", layer_);
    for (;;) {
        const std::optional<std::string> answer = inputBox_("New index", "Input new index (1..255):", text);
        if (!answer) return;
        // A refused answer becomes the text of the next prompt, so the user can correct it instead
        // of starting over.
        text = Truncated(*answer, 32);
        const long long n = ParseLeadingInteger(text);
        if (n < 1 || n > 255) {
            ShowMessageBox("Layer index must be between 1 and 255", "Error");
            continue;
        }
        if (!layers_.Lock()) return;
        const bool exists = layers_.GetLayer(int(n), nullptr, nullptr, nullptr, nullptr);
        layers_.Unlock();
        // The edited layer is itself in the table, so its present number is refused as well;
        // Cancel keeps it.
        if (exists) {
            ShowMessageBox("Layer already exists!", "Error");
            continue;
        }
        fields_.index = CFormat("%d", int(n));
        return;
    }
}

void TLayerPropDialog::Ok() {
    LayerRecord& r = Record();
    // A hatch outside 0 to 5 is stored as -1, which LayerGdiBrush paints as a solid fill.
    const std::int32_t hatch = fields_.hatch >= 0 && fields_.hatch <= 5 ? fields_.hatch : -1;
    // SetLayer makes a new brush only when colour or hatch differ, a new pen only when
    // colour or pen style differ.
    layers_.SetLayer(layer_, nullptr, fields_.colour, hatch, fields_.penStyle);
    CopyInto(r.name, sizeof r.name, Truncated(fields_.layerName, 63));
    if (!fields_.defaultShortNames)
        CopyInto(r.shortName, sizeof r.shortName, Truncated(fields_.shortName, 15));
    layers_.SetDefaultShortNames(fields_.defaultShortNames);
    const long long n = ParseLeadingInteger(Truncated(fields_.index, 15));
    // Comes last because the writes above still address the record by its old number.
    if (n != layer_ && n > 0 && n < 256 && renumber_) renumber_(layer_, int(n));
}
