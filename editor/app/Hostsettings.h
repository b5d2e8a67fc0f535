#pragma once
// The [Settings] keys that the views read, loaded by the stand-in main window from the
// editor's settings file. Every value is brought into its range on load.
#include "Unitsettings.h"

#include <string>

class IniFile;

// The settings file of the user: <config>/Tolvan/Vexlay/vexlay.ini.
std::string EditorIniPath();
std::string EditorLayerMapPath();

// Defaults first; keys present in the file replace them; then every field is clamped.
void LoadEditorSettings(const IniFile& ini, EditorSettings& settings);
