/*
 * Hands the settings records out by reference, so what one caller changes the next one sees. The
 * dialog functions work in pairs: a set-up turns stored numbers into control values, and its OK
 * partner writes the controls back. DxfScale then turns the chosen unit into a factor.
 */
#include "ReaderSupport.h"

#include <cmath>
#include <cstring>

#include "ReaderContext.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/ElementRecord.h"
#include "store/TLayers.h"

DrillFileOptions& ReaderDrillOptions() {
    static DrillFileOptions options;
    return options;
}

GerberSeparators& ReaderGerberSeparators() {
    static GerberSeparators separators;
    return separators;
}

void DefineReaderLayer(const ReaderContext& context, int n, std::string_view name, bool ownTableToo) {
    TLayers* layers = context.Layers();
    if (!layers) return;
    std::int32_t colour = -1, hatch = -1, pen = 0;
    const TLayers* current = context.CurrentLayers();
    const TLayers* own = ownTableToo ? context.OwnLayers() : nullptr;
    if (!(current && current->GetLayer(n, nullptr, &colour, &hatch, &pen)) &&
        !(own && own->GetLayer(n, nullptr, &colour, &hatch, &pen))) {
        // Sets the defaults again, so the result does not depend on what a failed GetLayer leaves
        // in its outputs.
        colour = -1, hatch = -1, pen = 0;
    }
    LayerRecord* records = layers->Lock();
    // The range test guards the index into the locked records below.
    if (layers->AddLayer(n, name, colour, hatch, pen, true) && n >= 0 && n < layers->Capacity()) {
        const std::string shortName = CFormat("L%d", n);
        std::strncpy(records[n].shortName, shortName.c_str(), sizeof records[n].shortName - 1);
    }
    layers->Unlock();
}

void OnceErrors::Error(const std::string& kind, const std::string& text) {
    // insert reports false for a kind already in the set, so later texts of that kind are dropped.
    if (shown_.insert(kind).second) context_.Error(text);
}

TapFileFields TapFileSetup(const DrillFileOptions& options) {
    return {CFormat("%ld", options.IntegerDigits), CFormat("%ld", options.DecimalDigits), options.Inches};
}

void TapFileOk(const TapFileFields& fields, DrillFileOptions& options) {
    const auto edit = [](const std::string& text) {
        // Only the first 15 characters count, and a number too large for 32 bits ends at the
        // limit.
        return SaturateToInt32(ParseLeadingInteger(std::string_view(text).substr(0, 15)));
    };
    options.IntegerDigits = edit(fields.integerDigits);
    options.DecimalDigits = edit(fields.decimalDigits);
    options.Inches = fields.inches;
}

VexFileFields VexFileSetup(int unitIndex, int wireFlag) {
    VexFileFields f;
    f.unitButton = unitIndex >= 0 && unitIndex <= 2 ? unitIndex : -1;
    f.wiresEnabled = wireFlag >= 0;
    f.wiresAsBoxes = wireFlag == 1;
    return f;
}

void VexFileOk(const VexFileFields& fields, int& unitIndex, int& wireFlag) {
    if (fields.unitButton >= 0 && fields.unitButton <= 2) unitIndex = fields.unitButton;
    // A flag of -1 stays -1 whatever the box says, so the choice remains disabled next time.
    if (wireFlag >= 0) wireFlag = fields.wiresAsBoxes ? 1 : 0;
}

DxfFileFields DxfFileSetup(const DxfUnitChoice& choice) {
    DxfFileFields f;
    f.unitButton = choice.mode == 0 ? 0 : choice.mode == 1 ? 1 : choice.mode == 2 ? 2 : -1;
    f.custom = FormatHundredths(RoundHalfAwaySaturated32(choice.custom));
    return f;
}

void DxfFileOk(const DxfFileFields& fields, DxfUnitChoice& choice) {
    if (fields.unitButton < 0 || fields.unitButton > 2) return;
    choice.mode = fields.unitButton;
    if (fields.unitButton != 2) return;
    double micrometres = 0;
    if (!ParseLeadingDouble(std::string_view(fields.custom).substr(0, 63), micrometres) ||
        !std::isfinite(micrometres))
        micrometres = 0;
    // Micrometres to hundredths: "2.5" is stored as 250.
    choice.custom = RoundHalfAway(micrometres * 100);
}

double DxfScale(const DxfUnitChoice& choice) {
    const double scale = choice.mode == 0 ? 100000.0 : choice.mode == 1 ? 100.0 : choice.custom;
    // Written as >= so that a NaN size also gives 1.
    return scale >= 1.0 ? scale : 1.0;
}
