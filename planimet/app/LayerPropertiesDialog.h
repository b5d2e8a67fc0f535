#pragma once
// The layer properties dialog's logic: fills the controls from one record of the locked
// current table, answers the swatches, the colour bars, the short-name box and "Change...",
// and on OK writes the record back and renumbers the layer through the frame.
#include "store/TLayers.h"
#include "ui/LayerPropDialog.h"

#include <functional>
#include <optional>
#include <string>

class TLayerPropDialog : public LayerPropEvents {
public:
    // An input box: the text typed on OK, nothing on Cancel.
    using InputBoxFunction = std::function<std::optional<std::string>(
        const std::string& caption, const std::string& prompt, const std::string& text)>;
    // Moves layer old to new in the table and the active layout (the frame's RenumberLayer).
    using RenumberFunction = std::function<void(int oldNumber, int newNumber)>;

    enum Result { IDOK = 1, IDCANCEL = 2 };

    // The layer must exist in the table; the caller keeps the table locked while it runs.
    TLayerPropDialog(int layer, TLayers& layers, InputBoxFunction inputBox, RenumberFunction renumber);

    // Runs the dialog modally through the installed form.
    int Execute();
    // The OK button: writes the record back, then renumbers when the index changed.
    void Ok();

    LayerPropFields& Fields() override { return fields_; }
    void SwatchClicked(int id) override;
    void ScrollEnded(int channel, int position) override;
    void DefaultShortNamesClicked(bool checked) override;
    void ChangeClicked() override;

private:
    LayerRecord& Record() { return layers_.Lock()[layer_]; }

    int layer_;
    TLayers& layers_;
    InputBoxFunction inputBox_;
    RenumberFunction renumber_;
    LayerPropFields fields_;
};
