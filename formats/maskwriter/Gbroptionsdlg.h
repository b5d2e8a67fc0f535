#pragma once
// The exchange of GerberOptions with the options dialog and with the aperture dialog that
// its "Apertures..." button opens: fill the controls, show, check and store the answers.
#include "ui/GerberDialogs.h"
#include "Gerberoptions.h"

inline constexpr const char* GerberDecimalsMessage = "Number of decimals must be between 0 and 6";
inline constexpr const char* GerberIntegersMessage = "Number of integer digits must be between 1 and 6";
inline constexpr const char* GerberPunctuationMessage =
    "The end-of-block character and the parameter delimiter must be punctuation characters";

// A printable character that is neither a blank, a letter nor a digit.
bool GerberPunctuation(char c);

GbrOptionsFields GerberOptionFields(const GerberOptions& options);
// True when the fields were stored. A number that does not convert shows the conversion
// error; digit counts outside 1..6 and 0..6 and a character that is empty, a blank, a
// letter or a digit are refused with a message. Fields stored before a refused one stay.
bool StoreGerberOptionFields(const GbrOptionsFields& fields, GerberOptions& options);
// Fill, show modally, store on OK. False when cancelled or refused.
bool ExchangeGerberOptions(GerberOptions& options);

// "Apertures...": the unit from the options dialog's "Inches" button as it stands.
AperturesFields ApertureTableFields(const GerberOptions& options, bool inchesChecked);
// All 50 sizes convert, or nothing changes (the conversion error is shown): false then.
bool StoreApertureTableFields(const AperturesFields& fields, GerberOptions& options);
void ApertureButtonClick(GerberOptions& options, bool inchesChecked);
