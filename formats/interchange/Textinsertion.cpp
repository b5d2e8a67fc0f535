/*
 * Puts a text of a read file into a symbol, either as glyph polygons behind a header or as a
 * header alone. InsertReadText cuts the text to MaxTextCharacters and hands it to the installed
 * inserter if there is one. Otherwise it tests the coordinate range before it appends anything,
 * then rotates the new record.
 */
#include "Textinsertion.h"

#include "core/Editobjects.h"
#include "core/Unitglyph.h"

#include <cmath>
#include <string>

namespace {
TextInserter installed = nullptr;
}

void InstallTextInserter(TextInserter inserter) { installed = inserter; }

void InsertTextHeaderOnly(SymbolDescription& symbol, std::string_view text, std::int32_t height,
                          std::int32_t x, std::int32_t y, double angleDegrees, int layer,
                          const FontBytes& font) {
    const RecordIndex r = symbol.AddTextRecord(x, y, 0, text, height, font, layer);
    // Without an angle, the matrix stays as AddTextRecord left it.
    if (r == NoRecord || angleDegrees == 0) return;
    const double a = angleDegrees * 3.14159265358979323846 / 180;
    // An angle of 90 gives about {0, 1, -1, 0, x, y}: a quarter turn, then the move to the
    // position.
    WriteMatrix(symbol.RecordWords(r) + TextMatrixWord,
                TransformMatrix{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), double(x),
                                double(y)});
}

bool InsertReadText(SymbolDescription& symbol, std::string_view text, std::int32_t height,
                    std::int32_t x, std::int32_t y, double angleDegrees, int layer,
                    const FontBytes& font) {
    if (text.size() > std::size_t(MaxTextCharacters)) text = text.substr(0, MaxTextCharacters);
    if (installed) {
        installed(symbol, text, height, x, y, angleDegrees, layer, font);
        return true;
    }
    if (!TextFitsCoordinates(std::string(text), height, x, y, font)) return false;
    // The insertion at a point selects the text and recomputes the selection of the whole
    // symbol each time; a file of many texts reads without either.
    const RecordIndex r = AppendTextWithGlyphs(symbol, std::string(text), height, x, y, layer, font);
    if (r != NoRecord && angleDegrees != 0) RotateRecord(symbol, r, x, y, angleDegrees);
    return true;
}
