#pragma once
// A font made from a LOGFONT, and the native outlines and metrics of its glyphs: what the
// text conversion needs of the platform's fonts.
//
// The em size follows the LOGFONT's height: -h gives an em of h pixels, +h a cell (ascent
// plus descent) of h pixels, 0 the font's own design units. A width other than 0 stretches
// the glyphs across to that average character width. Outlines are unhinted. A bold
// or italic request that the chosen face cannot meet is made up by emboldening or slanting
// the outlines.
#include "GlyphOutlineFormat.h"
#include "LogFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GlyphFont {
public:
    // The face fontconfig finds best for the face name, weight and italic flag (an empty
    // name asks for the default sans-serif face); nullptr when there is no outline font.
    static std::unique_ptr<GlyphFont> Create(const LOGFONT& lf);
    // A given font file, for when the face must not depend on the installed fonts; the
    // LOGFONT then sets only the size, weight and italic flag. nullptr when it cannot be read.
    static std::unique_ptr<GlyphFont> FromFile(const std::string& path, const LOGFONT& lf, int faceIndex = 0);
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    TEXTMETRIC TextMetrics() const;
    const std::string& FileName() const { return m_file; }
    std::string FamilyName() const;
    double EmSize() const { return m_em; }

    // Native outline of the character with this ANSI code (0..255; symbol fonts by their
    // own codes). With size 0 the byte count is returned and nothing is written; otherwise
    // the outline is written when it fits and its byte count returned. kGlyphError when the
    // font has no glyph for the code or the buffer is too small. A blank gives 0 bytes and
    // its metrics.
    std::uint32_t GetGlyphOutline(unsigned code, GLYPHMETRICS& metrics, std::uint32_t size,
                                  std::uint8_t* buffer, const MAT2& mat) const;
    // Both queries at once; false when there is no glyph.
    bool NativeOutlineOf(unsigned code, const MAT2& mat, GLYPHMETRICS& metrics,
                         std::vector<std::uint8_t>& bytes) const;

private:
    struct Face;
    GlyphFont(std::unique_ptr<Face> face, std::string file, const LOGFONT& lf, bool fakeBold, bool fakeItalic);

    std::unique_ptr<Face> m_face;
    std::string m_file;
    bool m_symbol = false;
    bool m_fakeBold = false;
    bool m_fakeItalic = false;
    double m_em = 0;
    double m_widthScale = 1.0;
};

// Test hook: while one exists, GlyphFont::Create loads this file whatever the face name, so
// that tests of the text conversion do not depend on the installed fonts. Not for nesting.
class PinnedFontFile {
public:
    explicit PinnedFontFile(std::string path);
    ~PinnedFontFile();
    PinnedFontFile(const PinnedFontFile&) = delete;
    PinnedFontFile& operator=(const PinnedFontFile&) = delete;
    static const std::string* Current();

private:
    std::string m_path;
};
