#include "GdsNumbers.h"

#include <cmath>
#include <cstring>

double DecodeGdsReal(const std::uint8_t* p) {
    std::uint64_t mantissa = 0;
    for (int i = 1; i < 8; ++i) mantissa = mantissa << 8 | p[i];
    const int exponent = p[0] & 0x7F;
    // fraction = mantissa / 2^56; value = fraction * 16^(exponent - 64)
    const double value = std::ldexp(static_cast<double>(mantissa), 4 * (exponent - 64) - 56);
    return (p[0] & 0x80) ? -value : value;
}

void EncodeGdsReal(double x, std::uint8_t out[8]) {
    std::memset(out, 0, 8);
    if (x == 0 || std::isnan(x)) return;
    const std::uint8_t sign = x < 0 ? 0x80 : 0;
    double c = std::fabs(x);
    int e = 64;
    // Beyond the 7-bit exponent the value cannot be stored: the largest one stands for it.
    if (c >= 0x1p252) {
        out[0] = std::uint8_t(127 | sign);
        std::memset(out + 1, 0xFF, 7);
        return;
    }
    while (c >= 1) {
        c /= 16;
        ++e;
    }
    while (c < 1.0 / 16) {
        c *= 16;
        --e;
    }
    if (e < 0) return;   // below the smallest: zero
    out[0] = std::uint8_t(e | sign);
    for (int i = 1; i < 8; ++i) {
        c *= 256;
        const double digit = std::floor(c);
        out[i] = std::uint8_t(digit);
        c -= digit;
    }
}
