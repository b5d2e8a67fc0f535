/*
 * Turns a LOGFONT into an opened FreeType face and delivers its glyphs as native outline bytes
 * with metrics. Create lets fontconfig pick a file and passes it to FromFile, which opens the face
 * and decides which styles must be made up; the constructor then fixes em size, width scale and
 * character map. A glyph query loads the outline in design units, transforms it in floating point
 * and has BuildNativeOutline encode it. Queries share the face's single glyph slot, so despite
 * being const they must not run on one font from two threads at once.
 */
#include "GlyphFont.h"

#include "AnsiCodePage.h"
#include "NativeOutline.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The library lives as long as the process: fonts kept in other static objects are
// destroyed at exit in an order nobody controls, and each needs the library until then.
FT_Library Library() {
    // Set up once, on first use. A failure is kept as well, so FromFile then returns nullptr for
    // the rest of the process.
    static const FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// The slant a made-up italic gets: x moves by this much per unit of height.
constexpr double kObliqueSlant = 13930.0 / 65536.0;
constexpr int kBoldWeight = 600;

// Cuts toward zero. The negated comparisons also catch NaN, which gives the minimum; converting
// NaN or an out-of-range double directly would be undefined.
std::int32_t ClampToInt32(double v) {
    if (!(v > double(std::numeric_limits<std::int32_t>::min()))) return std::numeric_limits<std::int32_t>::min();
    if (!(v < double(std::numeric_limits<std::int32_t>::max()))) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(v);
}

// Ascent and descent in design units as the platform's text metrics take them: the OS/2
// table's Windows values, else the horizontal header's.
void DesignAscentDescent(FT_Face face, double& ascent, double& descent) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. Two zero values fall through to the
    // horizontal header too.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else {
        ascent = face->ascender;
        // FreeType's descender is negative below the baseline, while the Windows value counts
        // downward as positive.
        descent = -double(face->descender);
    }
}

}  // namespace

struct GlyphFont::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

std::unique_ptr<GlyphFont> GlyphFont::FromFile(const std::string& path, const LOGFONT& lf, int faceIndex) {
    FT_Library library = Library();
    if (!library) return nullptr;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library, path.c_str(), faceIndex, &face->face) != 0) {
        // A failed open leaves nothing to release, so the destructor must find null here.
        face->face = nullptr;
        return nullptr;
    }
    // Later scaling divides by units_per_EM, so a face with 0 is refused along with bitmap-only
    // ones.
    if (!FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0) return nullptr;
    const bool fakeBold = lf.lfWeight >= kBoldWeight && !(face->face->style_flags & FT_STYLE_FLAG_BOLD);
    const bool fakeItalic = lf.lfItalic && !(face->face->style_flags & FT_STYLE_FLAG_ITALIC);
    return std::unique_ptr<GlyphFont>(new GlyphFont(std::move(face), path, lf, fakeBold, fakeItalic));
}

namespace {
// Not owned; points to the live hook object, whose destructor clears it.
const PinnedFontFile* g_pinned = nullptr;
}

PinnedFontFile::PinnedFontFile(std::string path) : m_path(std::move(path)) { g_pinned = this; }
PinnedFontFile::~PinnedFontFile() {
    if (g_pinned == this) g_pinned = nullptr;
}
const std::string* PinnedFontFile::Current() { return g_pinned ? &g_pinned->m_path : nullptr; }

std::unique_ptr<GlyphFont> GlyphFont::Create(const LOGFONT& lf) {
    // Fontconfig is bypassed here, so styles are made up from the LOGFONT's own weight and italic
    // flag.
    if (const std::string* pinned = PinnedFontFile::Current()) return FromFile(*pinned, lf);
    if (!FcInit()) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    std::string family = AnsiToUtf8(FaceNameOf(lf));
    if (family.empty()) family = "sans-serif";
    const int weight = lf.lfWeight <= 0 ? 400 : std::min(lf.lfWeight, 1000);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;

    std::unique_ptr<GlyphFont> font;
    FcChar8* file = nullptr;
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
    FcBool outline = FcFalse;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetBool(match, FC_OUTLINE, 0, &outline) == FcResultMatch && outline) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
        // FromFile compares the request with the face's style flags. Clearing what fontconfig
        // already met stops a second thickening: 700 matched by a face of weight 600 is passed on
        // as 0.
        LOGFONT asMatched = lf;
        // Made-up styles only where the face found lacks them.
        asMatched.lfWeight = FcWeightToOpenType(matchedWeight) >= kBoldWeight ? 0 : lf.lfWeight;
        asMatched.lfItalic = matchedSlant != FC_SLANT_ROMAN ? 0 : lf.lfItalic;
        font = FromFile(reinterpret_cast<const char*>(file), asMatched, index);
    }
    // The file string belongs to the match, so the pattern has to outlive the FromFile call.
    FcPatternDestroy(match);
    return font;
}

GlyphFont::GlyphFont(std::unique_ptr<Face> face, std::string file, const LOGFONT& lf, bool fakeBold,
                     bool fakeItalic)
    : m_face(std::move(face)), m_file(std::move(file)), m_fakeBold(fakeBold), m_fakeItalic(fakeItalic) {
    FT_Face f = m_face->face;
    const double unitsPerEm = f->units_per_EM;
    double ascent = 0, descent = 0;
    DesignAscentDescent(f, ascent, descent);
    // With ascent 1900, descent 500 and 2048 units per em, height 24 gives an em of 24 * 2048 /
    // 2400 = 20.48, while height -24 gives exactly 24.
    if (lf.lfHeight < 0) m_em = -double(lf.lfHeight);
    else if (lf.lfHeight > 0 && ascent + descent > 0) m_em = lf.lfHeight * unitsPerEm / (ascent + descent);
    else m_em = unitsPerEm;
    // A width other than 0 is the average character width the glyphs are stretched to.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    // The divisor is the natural average width in pixels: 1024 units at em 20 and 2048 units per
    // em make 10, so a width of 15 stretches by 1.5. Without a usable average the scale stays 1.
    if (lf.lfWidth != 0 && os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        m_widthScale = std::fabs(double(lf.lfWidth)) / (os2->xAvgCharWidth * m_em / unitsPerEm);
    // Symbol lookup is used only where the face has no Unicode map but does have a symbol one.
    if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) m_symbol = FT_Select_Charmap(f, FT_ENCODING_MS_SYMBOL) == 0;
}

GlyphFont::~GlyphFont() = default;

std::string GlyphFont::FamilyName() const {
    return m_face->face->family_name ? m_face->face->family_name : "";
}

TEXTMETRIC GlyphFont::TextMetrics() const {
    double ascent = 0, descent = 0;
    DesignAscentDescent(m_face->face, ascent, descent);
    const double s = m_em / m_face->face->units_per_EM;
    TEXTMETRIC tm;
    tm.tmAscent = ClampToInt32(std::round(ascent * s));
    tm.tmDescent = ClampToInt32(std::round(descent * s));
    // Summing the rounded parts keeps height equal to ascent plus descent: 19.4 and 4.4 give 23,
    // not 24.
    tm.tmHeight = ClampToInt32(double(tm.tmAscent) + tm.tmDescent);
    return tm;
}

bool GlyphFont::NativeOutlineOf(unsigned code, const MAT2& mat, GLYPHMETRICS& metrics,
                                std::vector<std::uint8_t>& bytes) const {
    // Outputs are reset first so that a failed query leaves nothing from an earlier glyph.
    metrics = GLYPHMETRICS{};
    bytes.clear();
    if (code > 255) return false;
    FT_Face f = m_face->face;
    FT_UInt index = 0;
    if (m_symbol) {
        // Symbol maps usually place their codes from 0xF000 up, so 0x41 is tried as 0xF041 and
        // then as itself.
        index = FT_Get_Char_Index(f, 0xF000 + code);
        if (index == 0) index = FT_Get_Char_Index(f, code);
    } else if (const char32_t u = AnsiToUnicode(std::uint8_t(code))) {
        index = FT_Get_Char_Index(f, u);
    }
    // Index 0 is the font's missing-glyph shape, reported as no glyph instead of being drawn.
    if (index == 0) return false;
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = f->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;

    FT_Outline& outline = slot->outline;
    double advance = double(slot->metrics.horiAdvance);
    if (m_fakeBold) {
        // A 24th of the em in design units, 85 for 2048, so the thickening scales with the font.
        // It changes the slot's outline in place; the next load replaces it.
        const FT_Pos strength = f->units_per_EM / 24;
        FT_Outline_EmboldenXY(&outline, strength, strength);
        advance += double(strength);
    }

    const double s = m_em / f->units_per_EM;
    const double m11 = mat.eM11 / 65536.0, m12 = mat.eM12 / 65536.0;
    const double m21 = mat.eM21 / 65536.0, m22 = mat.eM22 / 65536.0;
    std::vector<OutlineContour> contours;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        // FreeType stores the index of each contour's last point: ends 3 and 7 mean points 0 to 3
        // and 4 to 7.
        const int last = outline.contours[c];
        OutlineContour& contour = contours.emplace_back();
        for (int i = first; i <= last && i < outline.n_points; ++i) {
            double x = outline.points[i].x * s * m_widthScale, y = outline.points[i].y * s;
            // Slanting after the width stretch but before the matrix keeps the angle independent
            // of the width; a point 100 pixels up moves about 21.3 to the right.
            if (m_fakeItalic) x += kObliqueSlant * y;
            OutlinePoint p;
            p.x = m11 * x + m21 * y;
            p.y = m12 * x + m22 * y;
            switch (FT_CURVE_TAG(outline.tags[i])) {
            case FT_CURVE_TAG_ON: p.kind = OutlinePointKind::On; break;
            case FT_CURVE_TAG_CONIC: p.kind = OutlinePointKind::Conic; break;
            default: p.kind = OutlinePointKind::Cubic; break;
            }
            contour.push_back(p);
        }
        first = last + 1;
    }
    NativeOutline native = BuildNativeOutline(contours);
    bytes = std::move(native.bytes);
    // A blank skips this and keeps a zero box, yet still succeeds and gets its advance below.
    if (!bytes.empty()) {
        // Rounding outward keeps the whole outline inside the box: xMin 0.6 and xMax 7.2 give
        // origin 0 and width 8.
        metrics.gmptGlyphOrigin.x = ClampToInt32(std::floor(native.xMin));
        metrics.gmptGlyphOrigin.y = ClampToInt32(std::ceil(native.yMax));
        metrics.gmBlackBoxX = std::uint32_t(std::max(0.0, std::ceil(native.xMax) - std::floor(native.xMin)));
        metrics.gmBlackBoxY = std::uint32_t(std::max(0.0, std::ceil(native.yMax) - std::floor(native.yMin)));
    }
    // The untransformed advance has no y part, so only eM11 and eM12 matter.
    metrics.gmCellIncX = ClampToInt32(std::round(m11 * advance * s * m_widthScale));
    metrics.gmCellIncY = ClampToInt32(std::round(m12 * advance * s * m_widthScale));
    return true;
}

// The outline is built anew on each call, so asking for the size and then fetching does the work
// twice. Metrics are filled in both cases.
std::uint32_t GlyphFont::GetGlyphOutline(unsigned code, GLYPHMETRICS& metrics, std::uint32_t size,
                                         std::uint8_t* buffer, const MAT2& mat) const {
    std::vector<std::uint8_t> bytes;
    if (!NativeOutlineOf(code, mat, metrics, bytes)) return kGlyphError;
    // A null buffer counts as a size query whatever size says.
    if (size == 0 || buffer == nullptr) return std::uint32_t(bytes.size());
    // Nothing is written to a buffer that is too small, but the metrics are already set.
    if (size < bytes.size()) return kGlyphError;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return std::uint32_t(bytes.size());
}
