#pragma once
// Element records of the area calculator's store: runs of 32-bit words, header first.
// A header word holds the length (bits 0-15), the layer (16-23) and the type (24-27);
// bit 29 is the removal mark, bit 30 the selection, bit 31 the drawn mark.
#include <cstdint>
#include <optional>
#include <string>

#include "common/Box.h"
#include "common/TransformMatrix.h"

using ElementRecord = std::uint32_t;   // a record is addressed by its header word

enum ElementType : std::uint32_t {
    Rectangle = 1,
    Box = 2,
    Polygon = 3,
    ShortPolygon = 4,
    Wire = 5,
    ShortWire = 6,
    Circle = 8,
    Ring = 9,
    GroupRef = 11,
    SymbolRef = 12,
    EmbeddedGroup = 13,
};

constexpr std::uint32_t kRemovalMark = 1u << 29;
constexpr std::uint32_t kSelectedBit = 1u << 30;
constexpr std::uint32_t kDrawnBit = 1u << 31;
constexpr std::uint32_t kFlagBits = 0xF0000000u;

// Limits of the compact forms: sizes of rectangles and boxes, offsets of short polygons.
constexpr std::int64_t kMaxCompactSize = 32766;
constexpr std::int64_t kMaxOffset = 0xFFFF;
constexpr int kMaxPolygonPoints = 32765;
constexpr int kMaxWirePoints = 32764;

inline std::uint32_t RecordLength(std::uint32_t header) { return header & 0xFFFFu; }
inline std::uint32_t RecordLayer(std::uint32_t header) { return (header >> 16) & 0xFFu; }
inline std::uint32_t RecordType(std::uint32_t header) { return (header >> 24) & 0x0Fu; }
inline std::uint32_t MakeHeader(std::uint32_t length, std::uint32_t layer, std::uint32_t type) {
    return (length & 0xFFFFu) | (layer & 0xFFu) << 16 | (type & 0x0Fu) << 24;
}
// Same flags and layer, another length and type.
inline std::uint32_t ReplaceLengthAndType(std::uint32_t header, std::uint32_t length,
                                          std::uint32_t type) {
    return (header & (kFlagBits | 0x00FF0000u)) | (length & 0xFFFFu) | (type & 0x0Fu) << 24;
}

inline std::int32_t Int(std::uint32_t w) { return static_cast<std::int32_t>(w); }
inline std::uint32_t Word(std::int64_t v) { return static_cast<std::uint32_t>(v); }

// Packed direction of a box: dy in the high half, dx in the low half, both signed 16-bit.
inline std::uint32_t PackDirection(int dx, int dy) {
    return (std::uint32_t(dy) & 0xFFFFu) << 16 | (std::uint32_t(dx) & 0xFFFFu);
}
inline int DirectionDx(std::uint32_t dir) { return static_cast<std::int16_t>(dir & 0xFFFFu); }
inline int DirectionDy(std::uint32_t dir) { return static_cast<std::int16_t>(dir >> 16); }

// Offset words of short polygons and wires: (y - ymin) << 16 | (x - xmin), both unsigned.
inline std::uint32_t PackOffset(std::int64_t ox, std::int64_t oy) {
    return (std::uint32_t(oy) & 0xFFFFu) << 16 | (std::uint32_t(ox) & 0xFFFFu);
}

// The six doubles of a symbol reference, two words each (low word first).
void WriteDouble(std::uint32_t* w, double v);
double ReadDouble(const std::uint32_t* w);
TransformMatrix ReadMatrix(const ElementRecord* rec);        // words 6..17
void WriteMatrix(ElementRecord* rec, const TransformMatrix& m);

// Number of points of a polygon or wire record, 0 for other types.
int RecordPointCount(const ElementRecord* rec);
// Point k of a polygon or wire record (long or short form).
void RecordPoint(const ElementRecord* rec, int k, std::int32_t& x, std::int32_t& y);

// Box of one record from its own words; references give their stored box; none for a null
// record or a reserved type.
std::optional<Box32> ElementBounds(const ElementRecord* rec);
// Bounds of a box record before rounding: half extents around the centre.
void BoxHalfExtents(double width, double length, std::uint32_t direction, double& hx, double& hy);

// Integer rounding of a computed coordinate, halves away from zero; false when it does not
// fit int32 (then out is left alone).
bool RoundCoord(double v, std::int32_t& out);
inline bool FitsInt32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// 0.01 um as micrometres with exactly two decimals ("-0.07", "123.45").
std::string FormatHundredths(std::int32_t v);
void FormatHundredths(char* buffer, std::size_t cap, std::int32_t v);
// The same with at most two decimals: trailing zeros and a bare point dropped ("1.5", "1",
// "-0.05"). Wide, because a distance or a difference of two coordinates may not fit int32.
std::string FormatHundredthsTrimmed(std::int64_t v);
void FormatHundredthsTrimmed(char* buffer, std::size_t cap, std::int64_t v);
// Angle of a packed direction in degrees with exactly one decimal.
std::string FormatDirection(std::uint32_t direction);
void FormatDirection(char* buffer, std::size_t cap, std::uint32_t direction);
