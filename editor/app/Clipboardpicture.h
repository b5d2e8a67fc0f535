#pragma once
// The picture of the private clipboard's objects that other programs get: 640 pixels on the
// longer side of the copied extent, the layout's main symbol drawn on the background colour
// of the views, and never cut short by the user's input.
#include "surface/Surface.h"
#include "core/Unitlayout.h"
#include "core/Unitsettings.h"

#include <cstdint>
#include <vector>

inline constexpr int ClipboardPictureSide = 640;

struct ClipboardPictureSize {
    int width = 0, height = 0;      // pixels
    double scaleX = 0, scaleY = 0;  // pixels per nm
    // Suggested size in hundredths of a millimetre.
    std::int64_t SuggestedWidth() const { return std::int64_t(width) * 20; }
    std::int64_t SuggestedHeight() const { return std::int64_t(height) * 20; }
};

// For an extent of W by H nm. A side of zero (a copied point, a line along an axis) gets two
// pixels and the other side's scale, so that nothing divides by it.
ClipboardPictureSize ClipboardPictureSizeOf(std::uint32_t w, std::uint32_t h);

// Sets the layout's scale for the picture, makes the main symbol current and draws it on
// the surface, which must be at least the picture's size.
ClipboardPictureSize DrawClipboardPicture(Layout& clipboard, gdi::Surface& surface, const EditorSettings& settings);

// The picture as a Windows metafile without placeable header, its size travelling apart.
std::vector<std::uint8_t> RecordClipboardMetafile(Layout& clipboard, const EditorSettings& settings,
                                                  gdi::Surface* reference = nullptr);
