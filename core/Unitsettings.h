#pragma once
// The user settings of the editor, with their defaults. Every value that comes from outside
// (settings file, dialogs) goes through ClampEditorSettings before the program uses it, so
// that no segment count, level or width is ever out of range.
#include "Unitobjects.h"

#include <cstdint>
#include <string>

struct EditorSettings {
    bool ShowGrid = true;
    bool Fill = true;
    bool ShowCoordinates = true;
    bool ShowInteriors = true;
    bool ShowBorders = true;
    bool BackgroundBlack = false;
    int Levels = 30;                  // 1..30
    bool SnapGuidelines = true;
    bool SnapOrtho = true;
    bool SingleLayer = false;
    bool AllNodes = true;
    bool SplitLargePolygons = true;
    int MaxPolyNodes = 200;           // 16..32765: a polygon record holds at most 32765 points
    int CircleNumSegments = 72;       // 16..512
    int RingNumSegments = 72;         // 16..512
    bool LockSymbols = false;
    std::int32_t WireWidth = 100000;  // nm, 1000..WireWidthMax
    int WireStyle = 0;                // 0..2, else 0
    FontBytes TextFont = DefaultTextFont();
    std::int32_t TextHeight = 2000000;  // nm, at least 1000
    std::int32_t TextAngle = 0;       // 0.001 degree, -360000..360000, else 0
    std::string IniPath;              // empty: nothing is read or written
    std::string LayerMapPath;
    std::string SaveAsName;
    std::string SaveAsFilter = "CIF files (*.cif)|*.cif|GDS-II files (*.gds)|*.gds|DXF files (*.dxf)|*.dxf|";
    int SaveAsFilterIndex = 1;        // 1 CIF, 2 GDS-II, 3 DXF

    // Height -2048, character set 1, output precision 7, pitch and family 0x20, "Arial".
    static FontBytes DefaultTextFont();
};

inline constexpr int LevelsMin = 1, LevelsMax = 30;
inline constexpr int MaxPolyNodesMin = 16, MaxPolyNodesMax = MaxPolygonPoints;
inline constexpr int SegmentsMin = 16, SegmentsMax = 512;
inline constexpr std::int32_t WireWidthMin = 1000;
inline constexpr std::int32_t WireWidthMax = 0x0FFFFFFF;   // the width bits of a wire's width word
inline constexpr std::int32_t TextHeightMin = 1000;
inline constexpr std::int32_t TextAngleLimit = 360000;

// Brings every ranged field into its range: a value below the range becomes the lower
// bound, one above the upper; WireStyle and TextAngle outside their ranges become 0.
void ClampEditorSettings(EditorSettings& s);

// The segment counts as the geometry code may divide by them, whatever the field holds.
int ClampedRingNumSegments(const EditorSettings& s);
int ClampedCircleNumSegments(const EditorSettings& s);
