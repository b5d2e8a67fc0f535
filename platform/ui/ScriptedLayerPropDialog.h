#pragma once
// Test stand-in for the layer properties dialog: keeps the fields each run was opened with
// and answers from a script; a run whose script is used up is cancelled.
#include "LayerPropDialog.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedLayerPropDialog : public LayerPropDialogService {
public:
    // Acts on the dialog as a user would; true for OK.
    using Answer = std::function<bool(LayerPropEvents&)>;

    // Installs itself for its lifetime and puts back what was installed before.
    ScriptedLayerPropDialog();
    ~ScriptedLayerPropDialog() override;

    bool ShowLayerProperties(LayerPropEvents& dialog) override;

    std::deque<Answer> answers;
    std::vector<LayerPropFields> shown;

private:
    LayerPropDialogService* previous_;
};
