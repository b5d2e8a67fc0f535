#include "LayerPropDialog.h"

namespace {
LayerPropDialogService* gService = nullptr;
}

void InstallLayerPropDialogService(LayerPropDialogService* service) { gService = service; }
LayerPropDialogService* InstalledLayerPropDialogService() { return gService; }

bool ShowLayerPropDialog(LayerPropEvents& dialog) {
    return gService && gService->ShowLayerProperties(dialog);
}
