#include "GdsNumbers.h"

#include <cmath>

double DecodeGdsReal(const std::uint8_t* p) {
    std::uint64_t mantissa = 0;
    for (int i = 1; i < 8; ++i) mantissa = mantissa << 8 | p[i];
    const int exponent = p[0] & 0x7F;
    // fraction = mantissa / 2^56; value = fraction * 16^(exponent - 64)
    const double value = std::ldexp(static_cast<double>(mantissa), 4 * (exponent - 64) - 56);
    return (p[0] & 0x80) ? -value : value;
}
