#pragma once
// The settings dialogs' fill and store, and the main-window commands that open them: About
// and the splash, mask size, preferences, wire settings, text properties with its font
// dialog (the symbol properties are the layout window's, Symbolproperties.h). The commands
// read and write the settings of the main window (VexMainForm) and show the forms through
// the installed dialog service.
#include "view/Backgroundsettings.h"
#include "Okrightdlg.h"
#include "ui/SettingsDialogs.h"
#include "core/Unitsettings.h"

// ---- About ----
void HelpAbout();          // from the Help menu: stays until OK
void ShowSplash();         // at start: closes itself after 1500 ms

// ---- Mask size ----
MaskSizeFields FillMaskSize(const BackgroundSettings& background);
// In the order MaskSize, WaferSize, ShowMask, ShowWafer, HSize, VSize, ShowWarning. True
// when the view must be redrawn: a change of preset, wafer or outline switch, or "Custom"
// with the wafer unchanged. A size that does not convert ends the store after the switches.
bool StoreMaskSize(const MaskSizeFields& fields, BackgroundSettings& background);
void ActionMaskSizeExecute(BackgroundSettings& background);

// ---- Preferences ----
PreferencesFields FillPreferences(const EditorSettings& settings);
// Never fails: text that is not an integer gives the field's default (72 segments, 200
// nodes); counts outside their ranges are brought to the nearest bound. True when the ring
// segment count changed (ring drawing depends on it).
bool StorePreferences(const PreferencesFields& fields, EditorSettings& settings);
void ActionPreferencesExecute();

// ---- Wire settings ----
WireSettingsFields FillWireSettings(const EditorSettings& settings);
// The end style first (kept when no button is checked), then the width; a width outside
// 1 µm .. the width field of a wire is brought to the nearest bound.
bool StoreWireSettings(const WireSettingsFields& fields, EditorSettings& settings);
void ActionWireThicknessExecute();
// Visible and enabled only in the wire mode (6).
bool ActionWireThicknessUpdate(int editMode);

// ---- Text properties ----
TextPropertiesFields FillTextProperties(const EditorSettings& settings);
// The height, then the angle; a failing height stores nothing, a failing angle the height
// only. A height below 1 µm becomes 1 µm, an angle beyond ±360 degrees 0.
bool StoreTextProperties(const TextPropertiesFields& fields, EditorSettings& settings);
// "Font...": the font dialog on the text font, at height 18 while it is open and -2048
// afterwards whether confirmed or not.
void ButtonFontClick(FontBytes& font);
void ActionTextPropertiesExecute();
// Visible and enabled only in the text mode (9).
bool ActionTextPropertiesUpdate(int editMode);
