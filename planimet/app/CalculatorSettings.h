#pragma once
// The area calculator's user settings: read once at start from one absolute path and written
// once at close, the recent-file list in the same file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IniFile;
class TLayers;

struct BarPlacement {
    int left = 0, top = 0, right = 0, bottom = 0;
    int side = 1;   // 0 floating, 1 top, 2 bottom, 3 left, 4 right
};

// What a bar hidden at close is saved as: the values of the absent keys.
inline constexpr BarPlacement kToolBarAbsent{4, 44, 282, 76, 1};
inline constexpr BarPlacement kLayerBarAbsent{750, 78, 800, 464, 4};
inline constexpr BarPlacement kModeBarAbsent{0, 100, 41, 324, 3};

struct GerberAperture {
    long size = -1;
    long mils = -1;
    bool square = false;
};

struct CalculatorSettings {
    int selectedLayer = 0;
    bool singleLayer = false;
    bool snapToGrid = true;
    bool snapOrto = true;
    bool showGrid = true;
    long gridSize = 100;
    bool keepAspect = true;
    bool scaleWireThickness = true;
    bool splitLargePolygons = true;
    bool showRulers = false;
    bool fill = false;
    bool showInteriors = false;
    bool showBorders = true;
    int levels = 30;
    bool backgroundBlack = false;
    int wireDrawMode = 0;
    bool showCoordinates = true;
    int arcSegments = 72;
    long wireThickness = 1000;
    long textHeight = 20000;
    long maskDimensions = 2;
    long maskWidth = 10160000;
    long maskHeight = 10160000;
    bool useDimensions = false;
    bool showDimensions = false;
    bool allNodesInRectangle = false;
    bool disableForAll = true;
    bool selectForAll = true;
    bool splashWindow = true;
    long numCircelToPolygon = 72;
    long numRingToWire = 72;
    bool writeRingAsWire = false;
    bool removeUnusedSymbols = false;
    bool rememberLayerNames = false;
    bool winding = false;   // PolygonFillMode: false ALTERNATE

    std::int32_t selectColour = 0x00FFFF;   // yellow
    int selectHatch = -1;
    int selectPenStyle = 0;
    std::string selectName = "Layer 0";

    // left, top, right, bottom in screen pixels
    std::array<int, 4> mainWindow{0, 0, 600, 400};
    BarPlacement toolBar{4, 44, 282, 76, 1};
    BarPlacement layerBar{750, 78, 800, 464, 1};
    BarPlacement modeBar{0, 100, 41, 324, 3};
    // Set when the bar is gone at close; "Hidden" replaces the side word then.
    std::array<bool, 3> barVisible{true, true, true};

    // The reader options kept for the whole run.
    long cifRingToWire = 72;
    bool cifRemoveUnused = false;
    bool cifDefaultShortNames = true;
    double dxfScale = 100000.0;
    long gbrIntegers = 2, gbrDecimals = 3;
    bool gbrMillimetres = false;
    char gbrEndOfBlock = '*', gbrParDelim = '%';
    long gbrPolygons = 2;
    std::array<GerberAperture, 20> apertures{};
    long tapIntegers = 2, tapDecimals = 3;
    bool tapMillimetres = false;

    // Most recent first, at most four.
    std::vector<std::string> recentFiles;

    CalculatorSettings();
};

// $XDG_CONFIG_HOME/Tolvan/Planimet/Planimet.ini (~/.config when unset), made absolute once.
std::string CalculatorSettingsPath();

// Every value, with the layers added to `layers`; values out of their range are clamped and
// layer numbers the table cannot hold are refused.
void LoadCalculatorSettings(const IniFile& ini, CalculatorSettings& s, TLayers& layers);
// False, with nothing written, when the layer table cannot be used.
bool SaveCalculatorSettings(IniFile& ini, const CalculatorSettings& s, const TLayers* layers);
// Reads the file at `path` (a missing one reads as empty).
void LoadCalculatorSettingsFile(const std::string& path, CalculatorSettings& s, TLayers& layers);
bool SaveCalculatorSettingsFile(const std::string& path, const CalculatorSettings& s, const TLayers* layers);

// The recent-file list: a path moves to the front; the fifth falls off.
void AddRecentFile(CalculatorSettings& s, const std::string& path);
