#pragma once
// The picture of the private clipboard for other programs, offered without drawing it: the
// data is made only when a program asks for one of the formats, as a Windows metafile
// ("image/x-wmf") or, for the programs of this desktop, a PNG.
#include "core/Unitlayout.h"
#include "core/Unitsettings.h"

#include <QByteArray>
#include <QMimeData>
#include <QStringList>

inline constexpr const char* WmfMimeType = "image/x-wmf";
inline constexpr const char* PngMimeType = "image/png";

QByteArray ClipboardMetafileBytes(Layout& clipboard, const EditorSettings& settings);
QByteArray ClipboardPngBytes(Layout& clipboard, const EditorSettings& settings);

class ClipboardPictureData : public QMimeData {
public:
    // Both stay owned by the main window, which withdraws the offer before they go.
    ClipboardPictureData(Layout& clipboard, const EditorSettings& settings);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    // Pictures drawn so far, for each request.
    int Renders() const { return renders_; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    Layout& clipboard_;
    const EditorSettings& settings_;
    mutable int renders_ = 0;
};

// The same formats drawn now, for leaving on the clipboard when the program ends.
QMimeData* RenderedClipboardPicture(Layout& clipboard, const EditorSettings& settings);
