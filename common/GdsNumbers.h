#pragma once
// Numbers as a GDS-II stream stores them: big-endian integers and excess-64 base-16 reals.
#include <cstdint>

// Two bytes, big-endian, 0..65535.
inline unsigned GdsUInt16(const std::uint8_t* p) {
    return unsigned(p[0]) << 8 | unsigned(p[1]);
}

// Four bytes, big-endian, two's complement.
inline std::int32_t GdsInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                                     std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]));
}

// Eight bytes: sign in bit 7 of byte 0, exponent (excess 64, base 16) in its other bits,
// bytes 1..7 a base-256 fraction.
double DecodeGdsReal(const std::uint8_t* p);
// 0 as eight zero bytes; otherwise the fraction is cut after seven base-256 digits, not
// rounded, so that the bytes match what the editor always wrote.
void EncodeGdsReal(double x, std::uint8_t out[8]);
