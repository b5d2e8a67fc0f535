#include "Savemetafile.h"

#include "Background.h"
#include "common/BinaryFile.h"
#include "surface/EmfRecorder.h"
#include "Layoutdrawing.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "qt/QImageSurface.h"
#include "core/Unitmainform.h"
#include "surface/WmfRecorder.h"

#include <algorithm>
#include <memory>

gdi::MetafileKind MetafileKindOf(const std::string& fileName) {
    // The extension is what follows the last dot of the last path component.
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return gdi::MetafileKind::Enhanced;
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return ext == ".wmf" ? gdi::MetafileKind::Windows : gdi::MetafileKind::Enhanced;
}

void DrawLayoutPicture(Layout& layout, gdi::Surface& surface, int width, int height,
                       PaintEntry entry, const EditorSettings& settings) {
    const gdi::COLORREF back = settings.BackgroundBlack ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 255, 255);
    surface.FillRect({0, 0, std::max(width, 1), std::max(height, 1)}, gdi::Brush::Solid(back));
    // A layout that has no scale yet (never painted, or on under 2 by 2 pixels) shows only
    // the background, as on the screen.
    if (width < 2 || height < 2 || !(layout.scaleX > 0) || !(layout.scaleY > 0)) return;
    // The view's picture shows the mask and wafer as the screen does; the clipboard's not.
    if (entry == PaintEntry::Metafile)
        if (const BackgroundSettings* background = EditorBackground())
            TBackground(*background, settings.BackgroundBlack).DrawOnCanvas(layout, surface);
    // No poll: a picture is drawn whole whatever the user does meanwhile.
    if (layout.CurrentSymbol()) PaintLayout(layout, surface, entry, settings);
}

void DrawViewPicture(TLayoutView& view, gdi::Surface& surface, const EditorSettings& settings) {
    DrawLayoutPicture(view.layout(), surface, view.ClientWidth(), view.ClientHeight(),
                      PaintEntry::Metafile, settings);
}

std::vector<std::uint8_t> RecordViewPicture(TLayoutView& view, gdi::MetafileKind kind,
                                            const EditorSettings& settings,
                                            gdi::Surface* reference) {
    const int width = std::max(1, view.ClientWidth()), height = std::max(1, view.ClientHeight());
    std::unique_ptr<gdi::MetafileRecorder> recorder;
    if (kind == gdi::MetafileKind::Windows)
        recorder = std::make_unique<gdi::WmfRecorder>(width, height, gdi::WmfRecorder::Header::Placeable,
                                                      view.DpiX, reference);
    else
        recorder = std::make_unique<gdi::EmfRecorder>(width, height, view.DpiX, view.DpiY, reference);
    DrawViewPicture(view, *recorder, settings);
    return recorder->TakePicture();
}

SaveMetaFile::SaveMetaFile(TLayoutWindow& window, std::string fileName)
    : window_(window), fileName_(std::move(fileName)) {}

int SaveMetaFile::Save() {
    TLayoutView& view = window_.view();
    const bool screenPainting = view.Painting();
    // Text is measured and blocks are made as on the screen; while the screen is busy with a
    // paint, a surface of the same kind stands in for it.
    gdi::Surface* reference = window_.Screen();
    std::unique_ptr<gdi::QImageSurface> standIn;
    if (!reference) reference = (standIn = std::make_unique<gdi::QImageSurface>(1, 1)).get();
    const std::vector<std::uint8_t> picture =
        RecordViewPicture(view, MetafileKindOf(fileName_), VexMainForm().Settings, reference);
    // A screen paint in slices shares the layout's drawing state, which the picture's paint
    // has ended: the screen starts over.
    if (screenPainting) window_.InvalidateView();

    // The old file is replaced only by a complete new one.
    SafeFileWriter file(fileName_);
    if (!file.Open()) {
        ShowMessageBox(CFormat("Cannot create the file %s.", fileName_), "Error", MsgButtons::Ok,
                       MsgIcon::Error);
        return 0;
    }
    if (!file.Write(picture.data(), picture.size()) || !file.Commit()) {
        file.Discard();
        ShowMessageBox(CFormat("Error while writing the file %s.", fileName_), "Error",
                       MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    return 1;
}
