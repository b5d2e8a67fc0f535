#pragma once
// Computed coordinates become integers by rounding halves away from zero.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

inline double RoundHalfAway(double v) { return std::round(v); }

// Nearest integer, halves away from zero, clamped to the int64 range (NaN gives 0).
inline std::int64_t RoundHalfAwaySaturated(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

inline std::int32_t SaturateToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Nearest integer, halves away from zero, clamped to the int32 range (NaN gives 0).
inline std::int32_t RoundHalfAwaySaturated32(double v) { return SaturateToInt32(RoundHalfAwaySaturated(v)); }

// Nearest integer, halves away from zero; false when it does not fit int32. Readers call
// it for every coordinate: the cut toward zero and the exact remainder stand in for round().
inline bool RoundHalfAwayToInt32(double v, std::int32_t& out) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;   // NaN too
    std::int64_t r = static_cast<std::int64_t>(v);
    const double rest = v - static_cast<double>(r);
    if (rest >= 0.5) ++r;
    else if (rest <= -0.5) --r;
    if (r < -2147483648LL || r > 2147483647LL) return false;
    out = static_cast<std::int32_t>(r);
    return true;
}
