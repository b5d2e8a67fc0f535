#pragma once
// The editor's settings file, <config>/Tolvan/Vexlay/vexlay.ini, with the layer map
// "layers.map" beside it. [Settings], [Gbr] and [Tap] are read at start; every section that
// an object of the program keeps ([Mask], [Grid], [Duplicate], [Dxf], [Mann], ...) is
// written by the one save at exit, before the paths are released, so that none is lost.
// Every value from the file is brought into its range before the program uses it.
#include "maskwriter/Drilloptions.h"
#include "maskwriter/Gerberoptions.h"
#include "profile/IniFile.h"
#include "core/Unitsettings.h"

#include <functional>
#include <string>
#include <vector>

class Layout;

// <configFolder>/Tolvan/Vexlay/vexlay.ini and layers.map beside it.
std::string EditorIniPath(const std::string& configFolder = UserConfigFolder());
std::string EditorLayerMapPath(const std::string& configFolder = UserConfigFolder());

inline constexpr const char* SettingsFileWarning = "Unable to open or create configuration file.";

struct SettingsPaths {
    std::string IniPath;        // empty: no settings file; nothing is read or written
    std::string LayerMapPath;   // empty: no layer map
};

// Both paths below configFolder. When the settings file cannot be read, its folders and an
// empty file are created; when that fails too, the warning is shown once and IniPath stays
// empty (LayerMapPath stays set).
SettingsPaths LocateSettingsFile(const std::string& configFolder = UserConfigFolder());

// [Settings]: defaults first, then the keys present, then every field brought into range.
void LoadEditorSettings(const IniFile& ini, EditorSettings& settings);
// [Settings] in the order of the file: the switches, counts and defaults, then Font0..Font14.
void SaveEditorSettings(IniFile& ini, const EditorSettings& settings);

// The settings file of one run. Without an IniPath every read gives the defaults and every
// write does nothing.
class SettingsFile {
public:
    explicit SettingsFile(SettingsPaths paths);

    const std::string& IniPath() const { return paths_.IniPath; }
    const std::string& LayerMapPath() const { return paths_.LayerMapPath; }
    // The file as it stood at start (empty without one).
    const IniFile& Ini() const { return ini_; }

    // Defaults, then [Settings], [Gbr] and [Tap]; without a settings file the Gerber and
    // drill records keep their built-in values. The callers pass SingleLayer and
    // LockSymbols on to the layer bar.
    void Load(EditorSettings& settings, GerberOptions& gerber, DrillOptions& drill) const;

    // A section another object keeps: load runs now on the file as it stood at start (not at
    // all without a settings file), save at exit after [Settings], [Gbr] and [Tap], in the
    // order the sections were kept.
    void Keep(std::function<void(const IniFile&)> load, std::function<void(IniFile&)> save);

    // A change that reaches the disk at once (the recent-file list): the file is read anew,
    // changed and written back. False without a settings file or when writing fails.
    bool WriteNow(const std::function<void(IniFile&)>& change);

    // The one save at exit: reads the file anew (another run may have written it), writes
    // [Settings], [Gbr], [Tap] and every kept section in one write, then the layer table
    // of templateLayout to the layer map. Both paths are released afterwards, so a second
    // call writes nothing. False when a write failed (nothing is said: the user is leaving).
    bool SaveAtExit(const EditorSettings& settings, const GerberOptions& gerber, const DrillOptions& drill,
                    const Layout& templateLayout);

private:
    SettingsPaths paths_;
    IniFile ini_;
    std::vector<std::function<void(IniFile&)>> savers_;
};
