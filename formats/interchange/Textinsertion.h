#pragma once
// How the readers turn a text of the file into a glyph text. The text-to-polygon unit
// installs its insertion here; until it does, only the text header record is made (no glyph
// members), so that the text and its position survive.
#include "Unitsymbol.h"

#include <cstdint>
#include <string_view>

// Appends the text at (x, y) rotated by the angle (degrees) to the symbol, with its glyph
// polygons as members.
using TextInserter = void (*)(SymbolDescription& symbol, std::string_view text,
                              std::int32_t height, std::int32_t x, std::int32_t y,
                              double angleDegrees, int layer, const FontBytes& font);

// nullptr puts back the header-only form.
void InstallTextInserter(TextInserter inserter);

// Through the installed inserter, or the header-only form.
void InsertReadText(SymbolDescription& symbol, std::string_view text, std::int32_t height,
                    std::int32_t x, std::int32_t y, double angleDegrees, int layer,
                    const FontBytes& font);
