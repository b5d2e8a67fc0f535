#pragma once
// The Qt forms of the drill options ("Drill file options..."), the EMK options and the Mann
// options.
#include "ui/MaskDialogs.h"

class QtMaskDialogs : public MaskDialogService {
public:
    bool ShowTapOptions(TapOptionsFields& fields) override;
    bool ShowEmkOptions(EmkOptionsFields& fields) override;
    bool ShowMannOptions(MannOptionsFields& fields) override;
};
