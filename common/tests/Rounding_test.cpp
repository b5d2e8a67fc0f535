/*
 * Checks two conversions to 32-bit integers and the order in which matrices compose. The rounding
 * cases run as a parameterised suite, one test per pair of input and expected result, while
 * clamping and composition are plain tests. Compose is compared with the same two maps applied by
 * hand, one after the other.
 */
#include "common/Rounding.h"
#include "common/TransformMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

struct RoundCase { double value; std::int32_t expected; };

class RoundTo32 : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTo32, HalvesAwayFromZeroAndClampsToTheRange) {
    EXPECT_EQ(RoundHalfAwaySaturated32(GetParam().value), GetParam().expected);
}

// 2147483646.5 is a half that rounds to exactly Max32, and 2147483647.4 rounds down to it, so
// neither leaves the range. -2147483648.6 would round to one below Min32 and has to be clamped.
INSTANTIATE_TEST_SUITE_P(Values, RoundTo32, ::testing::Values(
    RoundCase{2.5, 3}, RoundCase{-2.5, -3}, RoundCase{2.4999, 2}, RoundCase{-0.4, 0},
    RoundCase{2147483646.5, Max32}, RoundCase{2147483647.4, Max32}, RoundCase{1e300, Max32},
    RoundCase{-2147483648.4, Min32}, RoundCase{-2147483648.6, Min32}, RoundCase{-1e300, Min32},
    RoundCase{std::numeric_limits<double>::infinity(), Max32},
    RoundCase{-std::numeric_limits<double>::infinity(), Min32},
    RoundCase{std::nan(""), 0}));

TEST(Saturate, KeepsInt32ValuesAndClampsTheRest) {
    EXPECT_EQ(SaturateToInt32(-7), -7);
    EXPECT_EQ(SaturateToInt32(std::int64_t(Max32) + 1), Max32);
    EXPECT_EQ(SaturateToInt32(std::int64_t(Min32) - 1), Min32);
    EXPECT_EQ(SaturateToInt32(std::numeric_limits<std::int64_t>::min()), Min32);
}

// A point mapped by the composition lands where the two maps applied in turn put it.
TEST(Compose, AppliesTheFirstMatrixFirst) {
    const TransformMatrix rotate{0, 1, -1, 0, 10, 0};    // 90 degrees, then 10 along x
    const TransformMatrix scale{2, 0, 0, 3, 0, -5};
    auto apply = [](const TransformMatrix& m, double& x, double& y) {
        // Both results are computed before either is stored, because ny needs the old x. Here (7,
        // 4) becomes (6, 7) under rotate and then (12, 16) under scale.
        const double nx = m.a * x + m.c * y + m.tx, ny = m.b * x + m.d * y + m.ty;
        x = nx, y = ny;
    };
    double x = 7, y = 4, cx = 7, cy = 4;
    apply(rotate, x, y);
    apply(scale, x, y);
    apply(Compose(rotate, scale), cx, cy);
    EXPECT_DOUBLE_EQ(cx, x);
    EXPECT_DOUBLE_EQ(cy, y);
    EXPECT_EQ(Compose(TransformMatrix::Identity(), scale), scale);
}

}  // namespace
