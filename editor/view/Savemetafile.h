#pragma once
// The picture of what a layout window shows, as an enhanced metafile or, for a name ending
// in ".wmf", a Windows metafile: the view's background colour and the current symbol drawn
// exactly as on the screen, at the size of the view's drawing area and with its present
// mapping. The grid, the guide lines and the selection marks are not in it, and the drawing
// never stops early for pending input.
#include "surface/MetafileRecorder.h"
#include "Unitlayoutwindow.h"

#include <cstdint>
#include <string>
#include <vector>

// Windows for a name ending in ".wmf" in any case, enhanced for any other.
gdi::MetafileKind MetafileKindOf(const std::string& fileName);

// A picture of width by height pixels: filled with the background colour, then the layout's
// current symbol drawn through the paint entry with the layout's present window and scale,
// never stopping early. The view's picture and the clipboard's (a Windows metafile without
// placeable header, through the canvas entry) are drawn by it.
void DrawLayoutPicture(Layout& layout, gdi::Surface& surface, int width, int height,
                       PaintEntry entry, const EditorSettings& settings);

// The picture of the view on any surface: its client area, through the metafile paint entry.
void DrawViewPicture(TLayoutView& view, gdi::Surface& surface, const EditorSettings& settings);

// The picture as the bytes of a file of that kind (a Windows metafile with its placeable
// header). Text is measured on the reference surface when there is one.
std::vector<std::uint8_t> RecordViewPicture(TLayoutView& view, gdi::MetafileKind kind,
                                            const EditorSettings& settings,
                                            gdi::Surface* reference = nullptr);

class SaveMetaFile {
public:
    SaveMetaFile(TLayoutWindow& window, std::string fileName);
    // 1 when the picture was saved. 0 after an error message when the file could not be
    // written completely; an existing file of that name is then left as it was.
    int Save();

private:
    TLayoutWindow& window_;
    std::string fileName_;
};
