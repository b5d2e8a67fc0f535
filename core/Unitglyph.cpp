/*
 * Writes a text into a symbol as a header record followed by the polygons of its characters. The
 * two insert functions first walk the text with TextFitsCoordinates, which moves a pen but appends
 * nothing, so a refused text leaves the symbol untouched; then AppendTextWithGlyphs walks it again
 * and appends. For each character other than a space a CGlyph loads the outline, feeds it contour
 * by contour into a fresh boolean engine and moves the pen on. Both walks must move the pen alike,
 * or the check says nothing about the result.
 */
#include "Unitglyph.h"

#include "Editobjects.h"
#include "ui/MessageBox.h"
#include "Unitboolean.h"
#include "Unitmiscfunctions.h"
#include "Unitselection.h"

#include <cmath>
#include <cstring>

namespace {

GlyphFontSource& FontSource() {
    static GlyphFontSource source;
    return source;
}

// Texts are converted a character at a time; making the same font again for each one would
// ask fontconfig every time, so the last font made is kept.
struct FontCache {
    FontBytes key{};
    std::unique_ptr<GlyphFont> font;
    bool valid = false;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

// A font that could not be made is cached too, as null, and is not tried again until another font
// is asked for or the source is set. The cache owns the result, so the pointer dies when a
// different font is requested.
const GlyphFont* FontFor(const LOGFONT& lf) {
    FontCache& c = Cache();
    const FontBytes key = BytesFromLogFont(lf);
    if (c.valid && c.key == key) return c.font.get();
    c.font = FontSource() ? FontSource()(lf) : GlyphFont::Create(lf);
    c.key = key;
    c.valid = true;
    return c.font.get();
}

// Rounds 16.16 down to a whole number, also below zero: -0.5 becomes -1.0.
std::int32_t ClearFraction(std::int32_t v) { return std::int32_t(std::uint32_t(v >> 16) << 16); }
// The sum is taken in 64 bits because two large coordinates of one sign overflow 32.
std::int32_t Mid(std::int32_t a, std::int32_t b) { return std::int32_t((std::int64_t(a) + b) >> 1); }

// StepPen asks this before it narrows to 32 bits, because converting a double beyond that range is
// undefined. NaN fails the test as well.
bool InCoordinateRange(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// The pen moved by `step` nm and cut toward zero; false, the pen unchanged, when that
// leaves the coordinate range.
bool StepPen(double step, std::int32_t& pen) {
    const double next = std::trunc(step + pen);
    if (!InCoordinateRange(next)) return false;
    pen = std::int32_t(next);
    return true;
}

void ShowConversionError() {
    ShowMessageBox("Unexpected error during text to polygon conversion", "Error", MsgButtons::Ok, MsgIcon::Error);
}

void ShowOutOfRange() {
    ShowMessageBox("The text reaches beyond the coordinate range.", "Error", MsgButtons::Ok, MsgIcon::Error);
}

}  // namespace

// The layout is five little-endian 32-bit numbers in bytes 0 to 19, eight single bytes in 20 to 27
// and the face name in 28 to 59. BytesFromLogFont has to mirror every offset.
LOGFONT LogFontFromBytes(const FontBytes& b) {
    LOGFONT lf;
    auto i32 = [&](int at) {
        return std::int32_t(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                            std::uint32_t(b[at + 3]) << 24);
    };
    lf.lfHeight = i32(0);
    lf.lfWidth = i32(4);
    lf.lfEscapement = i32(8);
    lf.lfOrientation = i32(12);
    lf.lfWeight = i32(16);
    lf.lfItalic = b[20];
    lf.lfUnderline = b[21];
    lf.lfStrikeOut = b[22];
    lf.lfCharSet = b[23];
    lf.lfOutPrecision = b[24];
    lf.lfClipPrecision = b[25];
    lf.lfQuality = b[26];
    lf.lfPitchAndFamily = b[27];
    std::memcpy(lf.lfFaceName, b.data() + 28, 32);
    return lf;
}

FontBytes BytesFromLogFont(const LOGFONT& lf) {
    FontBytes b{};
    auto put = [&](int at, std::int32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(std::uint32_t(v) >> (8 * k));
    };
    put(0, lf.lfHeight);
    put(4, lf.lfWidth);
    put(8, lf.lfEscapement);
    put(12, lf.lfOrientation);
    put(16, lf.lfWeight);
    b[20] = lf.lfItalic;
    b[21] = lf.lfUnderline;
    b[22] = lf.lfStrikeOut;
    b[23] = lf.lfCharSet;
    b[24] = lf.lfOutPrecision;
    b[25] = lf.lfClipPrecision;
    b[26] = lf.lfQuality;
    b[27] = lf.lfPitchAndFamily;
    std::memcpy(b.data() + 28, lf.lfFaceName, 32);
    return b;
}

void SetGlyphFontSource(GlyphFontSource source) {
    FontSource() = std::move(source);
    // The cache key does not tell which source made a font, so one kept from the old source would
    // be handed out again.
    Cache() = FontCache{};
}

CGlyph::CGlyph() { SetRotation(); }

CGlyph::~CGlyph() = default;

bool CGlyph::LoadCharacter(unsigned character, const LOGFONT* font) {
    character_ = character & 0xFFu;
    return LoadOutline(font);
}

bool CGlyph::LoadOutline(const LOGFONT* font) {
    // Dropped first so that a failure below leaves the glyph empty rather than holding the
    // previous character, which AddToEngine would then draw again.
    FreeOutline();
    SetRotation();
    if (!font) return false;
    const GlyphFont* f = FontFor(*font);
    if (!f) return false;
    std::vector<std::uint8_t> bytes;
    GLYPHMETRICS metrics;
    if (!f->NativeOutlineOf(character_, mat_, metrics, bytes)) return false;
    return LoadNativeOutline(std::move(bytes), metrics, f->TextMetrics().tmAscent);
}

bool CGlyph::LoadNativeOutline(std::vector<std::uint8_t> bytes, const GLYPHMETRICS& metrics, std::int32_t ascent) {
    FreeOutline();
    ascent_ = ascent;
    // An empty outline counts as not loaded, so such a character adds no polygon and the pen stays
    // where it is.
    if (bytes.empty()) return false;
    metrics_ = metrics;
    outline_ = std::move(bytes);
    loaded_ = true;
    return true;
}

void CGlyph::FreeOutline() {
    outline_.clear();
    metrics_ = GLYPHMETRICS{};
    loaded_ = false;
}

// Fills the matrix in 16.16, where 65536 is 1.0; zero degrees gives 65536, 0, 0, 65536, the
// identity. LoadOutline fetches the outline with this matrix, so it is set before.
void CGlyph::SetRotation() {
    const double a = rotation_ * 3.14159265358979323846 / 180;
    mat_.eM11 = std::int32_t(std::cos(a) * 65536);
    mat_.eM12 = std::int32_t(std::sin(a) * 65536);
    mat_.eM21 = std::int32_t(-std::sin(a) * 65536);
    mat_.eM22 = std::int32_t(std::cos(a) * 65536);
}

void CGlyph::AddFixedPoint(std::int32_t fx, std::int32_t fy) {
    contour_.push_back({FixedIntegerPart(fx) * scale_ + penX_, FixedIntegerPart(fy) * scale_ + penY_});
}

// Halves a quadratic curve twice by midpoints and adds the end of each quarter; the start is
// already in the contour. For x values 0, 8, 8 the split point is 6, and the added points are 3.5,
// 6, 7.5 and 8 before AddFixedPoint drops the fractions.
void CGlyph::AddSplinePiece(std::int32_t p0x, std::int32_t p0y, std::int32_t p1x,
                            std::int32_t p1y, std::int32_t p2x, std::int32_t p2y, int level) {
    if (level == 2) {
        AddFixedPoint(p2x, p2y);
        return;
    }
    const std::int32_t px = Mid(p0x, p1x), py = Mid(p0y, p1y);
    const std::int32_t qx = Mid(p1x, p2x), qy = Mid(p1y, p2y);
    const std::int32_t rx = Mid(px, qx), ry = Mid(py, qy);
    AddSplinePiece(p0x, p0y, px, py, rx, ry, level + 1);
    AddSplinePiece(rx, ry, qx, qy, p2x, p2y, level + 1);
}

// Walks the curve records after the contour header, with currentX_ and currentY_ as the end of the
// last piece and the start of the next. The caller must have set them to the contour's start point
// and checked that offset and size lie within the outline.
void CGlyph::AddContour(Bool_Engine& engine, std::size_t offset, std::size_t size) {
    const std::uint8_t* c = outline_.data() + offset;
    contour_.clear();
    AddFixedPoint(currentX_, currentY_);
    std::size_t at = kContourHeaderSize;
    while (at + 12 <= size) {
        const unsigned type = GlyphUInt16(c + at);
        const std::size_t n = GlyphUInt16(c + at + 2);
        const std::size_t next = at + kCurveHeaderSize + kFixedPointSize * n;
        if (next > size) break;  // a record that runs past its contour is not read
        const std::uint8_t* p = c + at + kCurveHeaderSize;
        auto X = [&](std::size_t k) { return GlyphFixed(p + 8 * k); };
        auto Y = [&](std::size_t k) { return GlyphFixed(p + 8 * k + 4); };
        if (type == kCurveLine) {
            for (std::size_t k = 0; k < n; ++k) {
                currentX_ = ClearFraction(X(k));
                currentY_ = ClearFraction(Y(k));
                AddFixedPoint(currentX_, currentY_);
            }
        } else if (type == kCurveQSpline) {
            // The points of a spline record are control points except the last, which lies on the
            // curve. Between two control points the curve passes through their midpoint: A, B, C
            // gives one piece with control A ending halfway to B, then one with control B ending
            // at C.
            for (std::size_t b = 0; b + 1 < n; ++b) {
                const std::int32_t p1x = ClearFraction(X(b)), p1y = ClearFraction(Y(b));
                const bool last = b + 2 == n;
                const std::int32_t p2x = ClearFraction(last ? X(b + 1) : Mid(X(b), X(b + 1)));
                const std::int32_t p2y = ClearFraction(last ? Y(b + 1) : Mid(Y(b), Y(b + 1)));
                AddSplinePiece(currentX_, currentY_, p1x, p1y, p2x, p2y);
                currentX_ = p2x;
                currentY_ = p2y;
            }
        }
        at = next;
    }
    // A contour that ends on a curve comes back to its start point; a polygon record closes
    // by itself, and a glyph of one contour reaches its record as added here.
    while (contour_.size() > 1 && contour_.back() == contour_.front()) contour_.pop_back();
    if (!engine.StartPolygonAdd(firstContour_ ? BoolGroup::A : BoolGroup::B)) return;
    for (const BoolPoint& p : contour_) engine.AddPoint(p.x, p.y);
    engine.EndPolygonAdd();
}

// With height 1490 and ascent 1000 the scale is 1490 / 745 = 2. Without a positive ascent the
// scale in force stays, which avoids a division by zero.
void CGlyph::TakeScale(std::int32_t height) {
    if (ascent_ > 0) scale_ = height / (ascent_ * 0.745);
}

bool CGlyph::StepPenBy(std::int32_t& penX, std::int32_t& penY) const {
    // Steps copies, so that a failure in y does not leave x already moved.
    std::int32_t x = penX, y = penY;
    if (!StepPen(metrics_.gmCellIncX * scale_, x) || !StepPen(metrics_.gmCellIncY * scale_, y)) return false;
    penX = x;
    penY = y;
    return true;
}

bool CGlyph::AdvancePen(std::int32_t height, std::int32_t& penX, std::int32_t& penY) {
    if (!loaded_ || outline_.empty()) return true;
    TakeScale(height);
    // The glyph origin is the upper left corner of its box and y grows upwards, so the box height
    // is subtracted. Checking only the pen would miss a glyph whose box reaches beyond the range.
    const double left = penX + metrics_.gmptGlyphOrigin.x * scale_;
    const double right = left + double(metrics_.gmBlackBoxX) * scale_;
    const double top = penY + metrics_.gmptGlyphOrigin.y * scale_;
    const double bottom = top - double(metrics_.gmBlackBoxY) * scale_;
    for (const double v : {left, right, top, bottom})
        if (!InCoordinateRange(v)) return false;
    return StepPenBy(penX, penY);
}

// Each further contour is put in group B and combined by exclusive or with everything so far, and
// the outcome becomes group A of a new engine. For a ring-shaped letter the outer contour is A,
// the inner one B, and the ring remains. A glyph of one contour runs no operation here.
void CGlyph::AddToEngine(std::unique_ptr<Bool_Engine>& engine, std::int32_t height, std::int32_t& penX,
                         std::int32_t& penY) {
    if (!loaded_ || outline_.empty() || !engine) return;
    penX_ = penX;
    penY_ = penY;
    TakeScale(height);
    firstContour_ = true;
    std::size_t offset = 0;
    while (offset + kContourHeaderSize <= outline_.size()) {
        const std::uint8_t* h = outline_.data() + offset;
        const std::size_t size = GlyphUInt32(h);
        // a contour of no size, or one running past the outline, would walk for ever or
        // outside the buffer: it ends the glyph, like a contour of an unknown type
        if (GlyphUInt32(h + 4) != kContourType || size < kContourHeaderSize || size > outline_.size() - offset)
            return;
        currentX_ = GlyphFixed(h + 8);
        currentY_ = GlyphFixed(h + 12);
        AddContour(*engine, offset, size);
        if (firstContour_) {
            firstContour_ = false;
        } else {
            try {
                engine->Do(BoolOperation::Exor);
                auto combined = std::make_unique<Bool_Engine>();
                SetupBoolEngine(*combined);
                for (const BoolOutline& o : engine->Outlines()) combined->AddPolygon(BoolGroup::A, o);
                engine = std::move(combined);
            } catch (const Bool_Engine_Error&) {
                ShowConversionError();
            }
        }
        offset += size;
    }
    StepPenBy(penX, penY);   // a text that TextFitsCoordinates refuses never gets here
}

bool TextFitsCoordinates(const std::string& text, std::int32_t height, std::int32_t x, std::int32_t y,
                         const FontBytes& font) {
    const LOGFONT lf = LogFontFromBytes(font);
    std::int32_t penX = x, penY = y;
    CGlyph glyph;
    for (const char ch : text) {
        if (ch == ' ') {
            if (!StepPen(0.6 * height, penX)) return false;
            continue;
        }
        // The result can be ignored: after a failed load AdvancePen reports success and leaves the
        // pen alone.
        glyph.LoadCharacter(static_cast<unsigned char>(ch), &lf);
        if (!glyph.AdvancePen(height, penX, penY)) return false;
    }
    return true;
}

RecordIndex AppendTextWithGlyphs(SymbolDescription& symbol, const std::string& text, std::int32_t height,
                                 std::int32_t x, std::int32_t y, int layer, const FontBytes& font) {
    // Set before the polygons are read back, because ReadEngineResult is given no layer.
    symbol.selection.currentLayer = layer;
    const RecordIndex header = symbol.AddTextRecord(x, y, 0, text, height, font, layer);
    if (header == NoRecord) return NoRecord;
    const LOGFONT lf = LogFontFromBytes(font);
    std::int32_t penX = x, penY = y;
    int members = 0;
    CGlyph glyph;
    for (const char ch : text) {
        if (ch == ' ') {
            StepPen(0.6 * height, penX);
            continue;
        }
        try {
            // One engine per character keeps overlapping neighbours from being combined with each
            // other.
            auto engine = std::make_unique<Bool_Engine>();
            SetupBoolEngine(*engine);
            glyph.LoadCharacter(static_cast<unsigned char>(ch), &lf);
            glyph.AddToEngine(engine, height, penX, penY);
            members += ReadEngineResult(symbol, *engine, true);
        } catch (const Bool_Engine_Error&) {
            ShowConversionError();
        }
    }
    // the header is found by its index again: the buffer may have moved
    symbol.RecordWords(header)[3] = members;
    return header;
}

RecordIndex InsertTextAt(SymbolDescription& symbol, const std::string& text, std::int32_t height,
                         std::int32_t x, std::int32_t y, double angle, int layer, const FontBytes& font) {
    if (!TextFitsCoordinates(text, height, x, y, font)) {
        ShowOutOfRange();
        return NoRecord;
    }
    RecordIndex r = AppendTextWithGlyphs(symbol, text, height, x, y, layer, font);
    if (r == NoRecord) return NoRecord;
    Select(symbol, r);
    r = RotateRecord(symbol, r, x, y, angle);
    UpdateSelection(symbol);
    return r;
}

RecordIndex InsertTextWithMatrix(SymbolDescription& symbol, const std::string& text, std::int32_t height,
                                 const TransformMatrix& m, int layer, const FontBytes& font) {
    if (!TextFitsCoordinates(text, height, 0, 0, font)) {
        ShowOutOfRange();
        return NoRecord;
    }
    RecordIndex r = AppendTextWithGlyphs(symbol, text, height, 0, 0, layer, font);
    if (r == NoRecord) return NoRecord;
    Select(symbol, r);
    double sx, sy, angle, tx, ty;
    DecomposeMatrix(m, sx, sy, angle, tx, ty);
    // Order matters: the text sits at the origin, so scaling and rotating about (0, 0) leave its
    // anchor in place, and the move comes last with its fractions cut toward zero, -2.7 to -2.
    r = ScaleRecord(symbol, r, 0, 0, sx, sy);
    // the angle in whole millidegrees
    const double millidegrees = RoundCoord(angle * 180000 / 3.14159265358979323846);
    r = RotateRecord(symbol, r, 0, 0, millidegrees * 0.001);
    r = MoveRecord(symbol, r, std::int32_t(std::trunc(tx)), std::int32_t(std::trunc(ty)));
    UpdateSelection(symbol);
    return r;
}
