#pragma once
// The one grid of the editor, shared by every layout window: the spacing the user chose,
// the snap switch, and the steps really drawn and snapped to at the zoom of the view drawn
// last. Step arithmetic runs in 64 bits so that a view of 4,000,000,000 nm on a few pixels
// still ends its loops.
#include "surface/Surface.h"

#include <cstdint>
#include <string>

class IniFile;
class TLayoutView;

inline constexpr std::int32_t GridSpacingMin = 1000;         // from the settings file
inline constexpr std::int32_t GridSpacingMax = 100000000;    // the largest Increase reaches

class TGrid {
public:
    // Reads [Grid] from the settings file at iniPath; an empty path keeps the defaults.
    explicit TGrid(std::string iniPath = {});
    // Writes [Grid] back when there is a settings file.
    ~TGrid();
    TGrid(const TGrid&) = delete;
    TGrid& operator=(const TGrid&) = delete;

    // Both clamp what they read: a spacing below 1 µm becomes 1 µm, one above the largest
    // reachable spacing that one.
    void LoadSettings(const IniFile& ini);
    void SaveSettings(IniFile& ini) const;

    bool Snap = true;
    std::int32_t Spacing = 1000000;
    std::int64_t SnapStep = 0;
    std::int64_t DrawStep = 0;
    std::int64_t UnitStep = 0;
    double PixelStepX = 0, PixelStepY = 0;

    // p: pixels per nm along x; sx, sy the view's scales.
    void ComputeSteps(double p, double sx, double sy);
    void ComputeSteps(const TLayoutView& view);
    // Dots on a view's surface (yellow on black, else blue).
    void Draw(const TLayoutView& view, gdi::Surface& surface);
    // 2 by 2 squares on a printer surface.
    void Print(const TLayoutView& view, gdi::Surface& surface);

    void SnapPoint(std::int32_t x, std::int32_t y, std::int32_t& sx, std::int32_t& sy) const;
    void SnapPointInPlace(std::int32_t& x, std::int32_t& y) const;
    void SnapValue(std::int32_t v, std::int32_t& out) const;

    // "grid: 1 (2)" for panel 1 of the status line.
    std::string StatusText() const;

    void Increase();
    void Decrease();

private:
    void DrawDots(const TLayoutView& view, gdi::Surface& surface, bool print);
    std::string iniPath_;
};

// The nearest multiple of the step, halves away from zero; steps 0 and 1 change nothing.
// Saturates at the int32 limits.
std::int32_t SnapToStep(std::int32_t v, std::int64_t step);

// The main window's grid, or a stand-in with the defaults while none is installed.
TGrid& EditorGrid();
// Stays owned by the caller; nullptr puts back the stand-in.
void InstallEditorGrid(TGrid* grid);
