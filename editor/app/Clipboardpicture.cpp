#include "Clipboardpicture.h"

#include "common/Rounding.h"
#include "view/Savemetafile.h"
#include "surface/WmfRecorder.h"

#include <algorithm>

ClipboardPictureSize ClipboardPictureSizeOf(std::uint32_t w, std::uint32_t h) {
    ClipboardPictureSize p;
    const std::int64_t side = ClipboardPictureSide;
    std::int64_t x = side, y = side;
    // Products in 64 bits: 640 times a 32-bit extent does not fit 32.
    if (w < h) x = side * std::int64_t(w) / std::int64_t(h);
    else if (w > 0) y = side * std::int64_t(h) / std::int64_t(w);
    else x = y = 2;   // a single point
    // A picture narrower than two pixels has no scale; the view's painting needs two.
    x = std::max<std::int64_t>(x, 2);
    y = std::max<std::int64_t>(y, 2);
    p.width = int(x), p.height = int(y);
    p.scaleX = w > 0 ? double(x - 1) / double(w) : 0;
    p.scaleY = h > 0 ? double(y - 1) / double(h) : 0;
    if (w == 0) p.scaleX = h > 0 ? p.scaleY : 1;
    if (h == 0) p.scaleY = p.scaleX;
    return p;
}

ClipboardPictureSize DrawClipboardPicture(Layout& clip, gdi::Surface& surface, const EditorSettings& settings) {
    const ClipboardPictureSize p = ClipboardPictureSizeOf(clip.viewWidth, clip.viewHeight);
    clip.scaleX = p.scaleX;
    clip.scaleY = p.scaleY;
    clip.twoPixelSize = RoundHalfAwaySaturated32(2 / p.scaleX);
    clip.onePixelSize = clip.twoPixelSize / 2;
    clip.currentSymbolId = -1;
    // No poll: the picture is drawn whole whatever the user does meanwhile.
    DrawLayoutPicture(clip, surface, p.width, p.height, PaintEntry::Canvas, settings);
    return p;
}

std::vector<std::uint8_t> RecordClipboardMetafile(Layout& clip, const EditorSettings& settings,
                                                  gdi::Surface* reference) {
    const ClipboardPictureSize p = ClipboardPictureSizeOf(clip.viewWidth, clip.viewHeight);
    gdi::WmfRecorder recorder(p.width, p.height, gdi::WmfRecorder::Header::None, 96, reference);
    DrawClipboardPicture(clip, recorder, settings);
    return recorder.TakePicture();
}
