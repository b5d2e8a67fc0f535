#pragma once
// How the readers turn a text of the file into a glyph text: the text header followed by the
// polygons of its characters, rotated about its position, and not selected (a file read
// leaves nothing selected). Tests may install another insertion.
#include "core/Unitsymbol.h"

#include <cstdint>
#include <string_view>

using TextInserter = void (*)(SymbolDescription& symbol, std::string_view text,
                              std::int32_t height, std::int32_t x, std::int32_t y,
                              double angleDegrees, int layer, const FontBytes& font);

// nullptr puts back the glyph insertion.
void InstallTextInserter(TextInserter inserter);

// The text header alone, its angle kept in its matrix.
void InsertTextHeaderOnly(SymbolDescription& symbol, std::string_view text, std::int32_t height,
                          std::int32_t x, std::int32_t y, double angleDegrees, int layer,
                          const FontBytes& font);

// Through the installed inserter, or the glyph insertion; false, with nothing inserted, when
// the glyphs would reach beyond the coordinate range.
bool InsertReadText(SymbolDescription& symbol, std::string_view text, std::int32_t height,
                    std::int32_t x, std::int32_t y, double angleDegrees, int layer,
                    const FontBytes& font);
