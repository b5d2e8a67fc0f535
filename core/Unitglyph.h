#pragma once
// Texts as polygons: each character's TrueType outline is flattened, its contours combined
// so that inner ones cut holes, scaled to the text height and written as DPPOLY members of
// the text record.
#include "boolean/BoolEngine.h"
#include "glyph/GlyphFont.h"
#include "Unitobjects.h"
#include "Unitsymbol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The 60 font bytes of a text record as the font description they are.
LOGFONT LogFontFromBytes(const FontBytes& bytes);
FontBytes BytesFromLogFont(const LOGFONT& lf);

// Where fonts come from: fontconfig by default; tests pin a font file.
using GlyphFontSource = std::function<std::unique_ptr<GlyphFont>(const LOGFONT&)>;
void SetGlyphFontSource(GlyphFontSource source);

class CGlyph {
public:
    CGlyph();
    ~CGlyph();

    // True when the character's outline was loaded.
    bool LoadCharacter(unsigned character, const LOGFONT* font);
    bool LoadOutline(const LOGFONT* font);
    // Takes an outline in native form as the font gave it.
    bool LoadNativeOutline(std::vector<std::uint8_t> bytes, const GLYPHMETRICS& metrics, std::int32_t ascent);
    void FreeOutline();
    void SetRotation();

    // Feeds the glyph's contours, combined, into the engine (which it may replace) and
    // advances the pen; nothing when no outline is loaded.
    void AddToEngine(std::unique_ptr<Bool_Engine>& engine, std::int32_t height, std::int32_t& penX,
                     std::int32_t& penY);

    // What AddToEngine does to the pen, without feeding anything; false, the pen unchanged,
    // when the glyph's box or the advanced pen would leave the coordinate range.
    bool AdvancePen(std::int32_t height, std::int32_t& penX, std::int32_t& penY);

    bool Loaded() const { return loaded_; }
    const GLYPHMETRICS& Metrics() const { return metrics_; }
    double Scale() const { return scale_; }

private:
    void TakeScale(std::int32_t height);
    bool StepPenBy(std::int32_t& penX, std::int32_t& penY) const;
    // One contour from `offset` as one polygon: group A for the glyph's first, B for the rest.
    void AddContour(Bool_Engine& engine, std::size_t offset, std::size_t size);
    void AddSplinePiece(std::int32_t p0x, std::int32_t p0y, std::int32_t p1x, std::int32_t p1y,
                        std::int32_t p2x, std::int32_t p2y, int level = 0);
    void AddFixedPoint(std::int32_t fx, std::int32_t fy);

    unsigned character_ = 0;
    std::int32_t ascent_ = 0;
    GLYPHMETRICS metrics_;
    std::vector<std::uint8_t> outline_;
    MAT2 mat_;
    double rotation_ = 0;
    double scale_ = 100.0;
    double penX_ = 0, penY_ = 0;
    bool loaded_ = false;
    bool firstContour_ = true;
    std::int32_t currentX_ = 0, currentY_ = 0;  // 16.16
    BoolOutline contour_;                        // the contour being walked, in nm
};

// True when every character box and pen position of the text at (x, y) lies within the
// coordinate range; a text that does not is refused, not cut.
bool TextFitsCoordinates(const std::string& text, std::int32_t height, std::int32_t x, std::int32_t y,
                         const FontBytes& font);

// Appends the DPTEXT header at (x, y) and the polygons of its characters as its members,
// on `layer` (which becomes the symbol's current layer); returns the text's record index,
// NoRecord when the header could not be appended. The text is neither selected nor rotated.
// The caller refuses a text that TextFitsCoordinates refuses.
RecordIndex AppendTextWithGlyphs(SymbolDescription& symbol, const std::string& text, std::int32_t height,
                                 std::int32_t x, std::int32_t y, int layer, const FontBytes& font);

// Appends the text at (x, y), selects it and rotates it about (x, y) by `angle` degrees.
// Both refuse a text beyond the coordinate range with a message and return NoRecord.
RecordIndex InsertTextAt(SymbolDescription& symbol, const std::string& text, std::int32_t height,
                         std::int32_t x, std::int32_t y, double angle, int layer, const FontBytes& font);
// Appends the text at the origin, selects it, then scales, rotates and moves it as `m` says.
RecordIndex InsertTextWithMatrix(SymbolDescription& symbol, const std::string& text, std::int32_t height,
                                 const TransformMatrix& m, int layer, const FontBytes& font);
