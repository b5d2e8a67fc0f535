#pragma once
// The Qt forms of the drill options ("Drill file options...") and the EMK options.
#include "ui/MaskDialogs.h"

class QtMaskDialogs : public MaskDialogService {
public:
    bool ShowTapOptions(TapOptionsFields& fields) override;
    bool ShowEmkOptions(EmkOptionsFields& fields) override;
};
