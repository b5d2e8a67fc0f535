#pragma once
// The program's font description: 60 bytes, stored verbatim in text records, so its layout
// is fixed (five 32-bit fields, eight bytes, a 32-byte ANSI face name).
#include <cstdint>
#include <string>

struct LOGFONT {
    std::int32_t lfHeight = 0;  // < 0: character (em) height; > 0: cell height; 0: the font's own
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;  // 0 default, 400 normal, 700 bold
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;  // 0 ANSI, 2 symbol
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};  // NUL-terminated unless all 32 bytes are used
};
static_assert(sizeof(LOGFONT) == 60, "LOGFONT is stored verbatim in 60 bytes");

inline constexpr std::uint8_t kSymbolCharSet = 2;

// The face name up to its NUL, never past the 32 bytes (ANSI bytes as they are).
std::string FaceNameOf(const LOGFONT& lf);
// Sets the face name; one that does not fit 31 bytes is cut there.
void SetFaceName(LOGFONT& lf, const std::string& name);
