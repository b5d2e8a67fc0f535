/*
 * Serves the private clipboard's picture as metafile or PNG bytes, either on request or all at
 * once. ClipboardPictureData holds only references and draws when retrieveData is called, so a
 * request gets the layout as it stands then; RenderedClipboardPicture stores finished bytes that
 * no longer depend on the layout.
 */
#include "Clipboardoffer.h"

#include "Clipboardpicture.h"
#include "qt/QImageSurface.h"

#include <QBuffer>
#include <QImage>

#include <exception>

QByteArray ClipboardMetafileBytes(Layout& clipboard, const EditorSettings& settings) {
    // Text is measured as on the screen.
    gdi::QImageSurface reference(1, 1);
    const std::vector<std::uint8_t> bytes = RecordClipboardMetafile(clipboard, settings, &reference);
    // The length is passed because the data may hold zero bytes; QByteArray makes its own copy
    // before the vector goes.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray ClipboardPngBytes(Layout& clipboard, const EditorSettings& settings) {
    // An extent of 200 by 100 gives a surface of 640 by 320 pixels.
    const ClipboardPictureSize size = ClipboardPictureSizeOf(clipboard.viewWidth, clipboard.viewHeight);
    gdi::QImageSurface surface(size.width, size.height);
    DrawClipboardPicture(clipboard, surface, settings);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!surface.Image().save(&buffer, "PNG")) return {};
    return png;
}

ClipboardPictureData::ClipboardPictureData(Layout& clipboard, const EditorSettings& settings)
    : clipboard_(clipboard), settings_(settings) {}

QStringList ClipboardPictureData::formats() const { return {WmfMimeType, PngMimeType}; }

bool ClipboardPictureData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant ClipboardPictureData::retrieveData(const QString& mimeType, QMetaType) const {
    // A picture that cannot be made leaves the request unanswered; nothing reaches Qt.
    try {
        if (mimeType == WmfMimeType) {
            // Counted before drawing, so a failed attempt counts too.
            ++renders_;
            return ClipboardMetafileBytes(clipboard_, settings_);
        }
        if (mimeType == PngMimeType) {
            ++renders_;
            return ClipboardPngBytes(clipboard_, settings_);
        }
    } catch (const std::exception&) {
    }
    // An unknown format and a caught exception both end here, with an invalid QVariant.
    return {};
}

QMimeData* RenderedClipboardPicture(Layout& clipboard, const EditorSettings& settings) {
    auto* data = new QMimeData;
    data->setData(WmfMimeType, ClipboardMetafileBytes(clipboard, settings));
    data->setData(PngMimeType, ClipboardPngBytes(clipboard, settings));
    return data;
}
