/*
 * Checks the number helpers against fixed bit patterns and edge values: eight-byte reals in both
 * directions, big-endian integers, and the rounding of halves. The tables of reals hold 64-bit
 * patterns that pass through Bytes, so a case means the same stream bytes on any host. Decoding
 * and encoding have tables of their own, since encoding must also settle values the format cannot
 * hold, such as infinity.
 */
#include "common/GdsNumbers.h"
#include "common/Rounding.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Shifting, unlike copying memory, does not depend on the host's byte order: for
// 0x4110000000000000 the shift by 56 gives 0x41 first, then the shift by 48 gives 0x10.
std::array<std::uint8_t, 8> Bytes(std::uint64_t v) {
    std::array<std::uint8_t, 8> b{};
    for (int i = 0; i < 8; ++i) b[i] = std::uint8_t(v >> (56 - 8 * i));
    return b;
}

struct RealCase { const char* name; std::uint64_t bits; double value; };

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

class GdsRealDecoding : public ::testing::TestWithParam<RealCase> {};

TEST_P(GdsRealDecoding, GivesTheStoredValue) {
    const auto b = Bytes(GetParam().bits);
    EXPECT_DOUBLE_EQ(DecodeGdsReal(b.data()), GetParam().value);
}

// The first byte holds the sign and a power of 16 biased by 64, the other seven a fraction. For
// Ninety, 0x42 gives 16^2 = 256, and 256 times 0x5A / 256 is 90.
INSTANTIATE_TEST_SUITE_P(
    Reals, GdsRealDecoding,
    ::testing::Values(RealCase{"Zero", 0x0000000000000000ULL, 0.0},
                      RealCase{"One", 0x4110000000000000ULL, 1.0},
                      RealCase{"MinusOne", 0xC110000000000000ULL, -1.0},
                      RealCase{"Thousandth", 0x3E4189374BC6A7EFULL, 0.001},
                      RealCase{"Nanometre", 0x3944B82FA09B5A53ULL, 1e-9},
                      RealCase{"Half", 0x4080000000000000ULL, 0.5},
                      RealCase{"Ninety", 0x425A000000000000ULL, 90.0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct EncodeCase {
    const char* name;
    double value;
    std::uint64_t bits;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class GdsRealEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(GdsRealEncoding, GivesTheStreamBytes) {
    std::array<std::uint8_t, 8> b{};
    EncodeGdsReal(GetParam().value, b.data());
    EXPECT_EQ(b, Bytes(GetParam().bits));
}

// The fraction is cut, not rounded: 0.001 ends in F0 where the nearest would be EF.
INSTANTIATE_TEST_SUITE_P(
    Values, GdsRealEncoding,
    ::testing::Values(EncodeCase{"UserUnit", 0.001, 0x3E4189374BC6A7F0ULL},
                      EncodeCase{"Nanometre", 1e-9, 0x3944B82FA09B5A54ULL},
                      EncodeCase{"OneAndAHalf", 1.5, 0x4118000000000000ULL},
                      EncodeCase{"Zero", 0.0, 0},
                      EncodeCase{"NotANumber", std::nan(""), 0},
                      EncodeCase{"NegativeAngle", -90.0, 0xC25A000000000000ULL},
                      EncodeCase{"ExactSixteenth", 1.0 / 16, 0x4010000000000000ULL},
                      EncodeCase{"BelowTheSmallest", 1e-80, 0},
                      EncodeCase{"BeyondTheLargest", 1e80, 0x7FFFFFFFFFFFFFFFULL},
                      // an infinite value used to divide by 16 without end
                      EncodeCase{"Infinite", std::numeric_limits<double>::infinity(), 0x7FFFFFFFFFFFFFFFULL},
                      EncodeCase{"MinusInfinite", -std::numeric_limits<double>::infinity(), 0xFFFFFFFFFFFFFFFFULL}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The bound grows with the value, 3.25e-15 for -3.25; fabs keeps it from turning negative, which
// no difference could meet.
TEST(GdsRealEncoding, DecodesBackWithinTheCutFraction) {
    for (double v : {180.0, 270.0, 0.5, 2.0, 1e-3, 123456.789, -3.25}) {
        std::uint8_t b[8];
        EncodeGdsReal(v, b);
        EXPECT_NEAR(DecodeGdsReal(b), v, std::fabs(v) * 1e-15) << v;
    }
}

TEST(GdsIntegers, AreBigEndian) {
    const std::uint8_t a[] = {0x12, 0x34, 0xFF, 0xFE};
    EXPECT_EQ(GdsUInt16(a), 0x1234u);
    // The same two bytes read as a signed number would be -2.
    EXPECT_EQ(GdsUInt16(a + 2), 65534u);
    const std::uint8_t m[] = {0xFF, 0xFF, 0xFF, 0xFD};
    EXPECT_EQ(GdsInt32(m), -3);
    const std::uint8_t big[] = {0x80, 0x00, 0x00, 0x00};
    EXPECT_EQ(GdsInt32(big), std::numeric_limits<std::int32_t>::min());
}

TEST(Rounding, HalvesGoAwayFromZero) {
    EXPECT_EQ(RoundHalfAway(2.5), 3.0);
    EXPECT_EQ(RoundHalfAway(-2.5), -3.0);
    EXPECT_EQ(RoundHalfAway(2.4999), 2.0);
    std::int32_t out = 0;
    // The rounded result decides, not the argument: -2147483648.4 becomes the lowest int32 and is
    // taken, while 2147483647.5 becomes 2147483648 and is refused.
    EXPECT_TRUE(RoundHalfAwayToInt32(-2147483648.4, out));
    EXPECT_EQ(out, std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(RoundHalfAwayToInt32(2147483647.5, out));
    // The 32-bit form agrees with the double form next to every half and at the ends.
    for (double v : {0.5, -0.5, 0.49999999999999994, -0.49999999999999994, 1.5, -1.5, 2.5000000000000004,
                     -1e-300, 1234567.5, -1234567.5, 2147483646.5, -2147483647.5, 2147483647.4999998}) {
        // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it in double
        // arithmetic gives 1.0, so rounding by floor(v + 0.5) would return 1 here instead of 0.
        ASSERT_TRUE(RoundHalfAwayToInt32(v, out)) << v;
        EXPECT_EQ(double(out), RoundHalfAway(v)) << v;
    }
    for (double v : {-2147483648.5, 2147483648.0, 1e300, -1e300, std::nan("")})
        EXPECT_FALSE(RoundHalfAwayToInt32(v, out)) << v;
    EXPECT_EQ(RoundHalfAwaySaturated(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(RoundHalfAwaySaturated(-1e300), std::numeric_limits<std::int64_t>::min());
}

}  // namespace
