#pragma once
// The exchange of DrillOptions with the drill options dialog, the same before every drill
// read and write: fill the controls, show, check and store the answers.
#include "Drilloptions.h"
#include "ui/MaskDialogs.h"

inline constexpr const char* DrillDecimalsMessage = "Number of decimals must be between 0 and 6";

TapOptionsFields DrillOptionFields(const DrillOptions& options);
// True when the fields were stored. A number that does not convert shows the conversion
// error; decimals outside 0..6 are refused with a message (the value stays stored). Fields
// stored before the failing one stay stored.
bool StoreDrillOptionFields(const TapOptionsFields& fields, DrillOptions& options);
// Fill, show modally, store on OK. False when cancelled or refused.
bool ExchangeDrillOptions(DrillOptions& options);
