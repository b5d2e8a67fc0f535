#pragma once
// The word format of an element record (ObjectRecord): a run of signed 32-bit words in a
// symbol's element buffer. Word 0 is the header; the body depends on the kind.
//
// Header bits: 0-15 length in words (header included), 16-23 layer, 24-28 kind,
// 29 DPMEMBER, 30 DPMARK, 31 DPSELECTED.
#include <array>
#include <cstdint>
#include <string_view>

#include "common/TransformMatrix.h"

enum ObjectKind : int {
    DPRECT = 1,      // 5 words: x0, y0, x1, y1
    DPBOX = 2,       // 6 words: cx, cy, length, width, angle (0.001 degree)
    DPPOLY = 3,      // 2n + 5 words: extent, then n points
    DPWIRE = 4,      // 2n + 6 words: extent of the centre line, width word, n points
    DPCIRCLE = 5,    // 4 words: cx, cy, radius
    DPRING = 6,      // 5 words: cx, cy, radius, width
    DPARCWIRE = 7,   // 8 words: start, centre, stop, width word
    DPTEXT = 8,      // 33 + ceil(n / 4) words: x, y, members, height, matrix, font, n, chars
    DPMEAS = 9,      // 5 words: two points
    DPGROUP = 10,    // 5 words: reference point, member record count, object count
    DPSYMBOL = 11,   // 18 words: extent of the call, called id, matrix
};

inline constexpr std::uint32_t DPMEMBER = 1u << 29;
inline constexpr std::uint32_t DPMARK = 1u << 30;
inline constexpr std::uint32_t DPSELECTED = 1u << 31;

// The 16-bit length field bounds every record.
inline constexpr int MaxRecordWords = 65535;
inline constexpr int MaxPolygonPoints = (MaxRecordWords - 5) / 2;   // 32765
inline constexpr int MaxWirePoints = (MaxRecordWords - 6) / 2;      // 32764
inline constexpr int MaxTextCharacters = (MaxRecordWords - 33) * 4;

// Word numbers inside the bodies.
inline constexpr int TextMatrixWord = 5;     // DPTEXT: matrix in w5-w16
inline constexpr int TextFontWord = 17;      // DPTEXT: 60 font bytes in w17-w31
inline constexpr int TextCountWord = 32;     // DPTEXT: character count
inline constexpr int TextCharsWord = 33;     // DPTEXT: characters from here
inline constexpr int CallIdWord = 5;         // DPSYMBOL: called id
inline constexpr int CallMatrixWord = 6;     // DPSYMBOL: matrix in w6-w17

// Width words of wires and arc wires: bits 0-27 width, bits 28-31 (arc: 28-30) end style,
// arc bit 31 clockwise.
enum WireEndStyle : int { WireEndRound = 0, WireEndFlat = 1, WireEndExtended = 2 };
inline constexpr std::uint32_t ArcClockwise = 1u << 31;

inline int HeaderLength(std::int32_t header) { return int(std::uint32_t(header) & 0xFFFFu); }
inline int HeaderLayer(std::int32_t header) { return int((std::uint32_t(header) >> 16) & 0xFFu); }
inline int HeaderKind(std::int32_t header) { return int((std::uint32_t(header) >> 24) & 0x1Fu); }
inline bool HeaderHas(std::int32_t header, std::uint32_t bit) {
    return (std::uint32_t(header) & bit) != 0;
}
// A header as the constructors write it: flag bits clear, layer taken modulo 256.
inline std::int32_t MakeHeader(int kind, int layer, int length) {
    return std::int32_t((std::uint32_t(kind & 0x1F) << 24) | (std::uint32_t(layer & 0xFF) << 16) |
                        (std::uint32_t(length) & 0xFFFFu));
}
inline std::int32_t WithLength(std::int32_t header, int length) {
    return std::int32_t((std::uint32_t(header) & 0xFFFF0000u) | (std::uint32_t(length) & 0xFFFFu));
}
inline int WidthOf(std::int32_t widthWord) { return int(std::uint32_t(widthWord) & 0x0FFFFFFFu); }
inline int WireEndOf(std::int32_t widthWord) { return int(std::uint32_t(widthWord) >> 28); }
inline int ArcEndOf(std::int32_t widthWord) { return int((std::uint32_t(widthWord) >> 28) & 7u); }
inline std::int32_t MakeWidthWord(std::int32_t width, int endStyle) {
    return std::int32_t((std::uint32_t(width) & 0x0FFFFFFFu) | (std::uint32_t(endStyle) << 28));
}

// Calls and texts store their matrix as six doubles, each in two words, low word first:
// 12 words from `words` on.
TransformMatrix ReadMatrix(const std::int32_t* words);
void WriteMatrix(std::int32_t* words, const TransformMatrix& m);

// Transforms n (x, y) pairs in place; each result rounded half away from zero (clamped to
// the int32 range).
void TransformPoints(std::int32_t* points, int n, const TransformMatrix& m);

// The 60-byte font description of a text, copied verbatim into w17-w31.
using FontBytes = std::array<std::uint8_t, 60>;

FontBytes ReadFontBytes(const std::int32_t* words);
void WriteFontBytes(std::int32_t* words, const FontBytes& font);

// The characters of a DPTEXT record: n bytes packed four to a word from w33, the first in
// the lowest byte.
std::string_view TextCharacters(const std::int32_t* record, std::string& storage);
