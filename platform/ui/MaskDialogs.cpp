#include "MaskDialogs.h"

namespace {
MaskDialogService* gMaskDialogs = nullptr;

template <class F, class Show>
bool ShowEdited(F& fields, Show show) {
    if (!gMaskDialogs) return false;
    F edited = fields;
    if (!show(edited)) return false;
    fields = edited;
    return true;
}
}  // namespace

void InstallMaskDialogService(MaskDialogService* service) { gMaskDialogs = service; }
MaskDialogService* InstalledMaskDialogService() { return gMaskDialogs; }

bool ShowTapOptionsDialog(TapOptionsFields& fields) {
    return ShowEdited(fields, [](TapOptionsFields& f) { return gMaskDialogs->ShowTapOptions(f); });
}

bool ShowEmkOptionsDialog(EmkOptionsFields& fields) {
    return ShowEdited(fields, [](EmkOptionsFields& f) { return gMaskDialogs->ShowEmkOptions(f); });
}
