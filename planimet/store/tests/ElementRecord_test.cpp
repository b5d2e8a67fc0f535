/*
 * Checks the functions that read and format single element records, without a layout: the records
 * are written by hand as word vectors and passed on as plain pointers. One parameterised test
 * compares the bounds of a record for each shape. The others cover the text form of lengths and
 * directions, rounding to coordinates, the offsets of short point lists and the doubles of a
 * transform. Values at the ends of int32 and int64 are included because they cannot simply be
 * negated.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "store/ElementRecord.h"
#include "common/Rounding.h"

namespace {

// Takes 64 bits so that negative values and values above INT32_MAX go in the same way; W(-10) is
// the two's complement word 0xFFFFFFF6.
std::uint32_t W(std::int64_t v) { return static_cast<std::uint32_t>(v); }

// {-7, -7, -7, -7} where the record has no bounds.
Box32 BoundsOf(const std::vector<std::uint32_t>& rec) {
    return ElementBounds(rec.data()).value_or(Box32{-7, -7, -7, -7});
}

// Takes the type before the layer, the reverse of MakeHeader, so that the layer can be left at 1.
std::uint32_t H(std::uint32_t len, std::uint32_t type, std::uint32_t layer = 1) {
    return MakeHeader(len, layer, type);
}

struct BoundsCase {
    const char* name;
    std::vector<std::uint32_t> record;
    Box32 expected;
};

class RecordBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(RecordBounds, MatchesShape) { EXPECT_EQ(BoundsOf(GetParam().record), GetParam().expected); }

// A compact rectangle at 10, 20 with 5 << 16 | 30 is 30 wide and 5 high and ends at 40, 25. Boxes
// are stored by their centre, and reversing the direction gives the same area. Polygons and symbol
// references return the box in the record, whereas a wire's box 0, 0, 100, 0 is first grown by its
// half width 50. A ring reaches 100 + 20 = 120 from its centre. Type 7 has no bounds, so the -7
// filler comes back.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordBounds,
    ::testing::Values(
        BoundsCase{"CompactRectangle", {H(4, Rectangle), 10, 20, 5u << 16 | 30}, {10, 20, 40, 25}},
        BoundsCase{"FullRectangleSwapped", {H(5, Rectangle), 40000, 10, 0, 0}, {0, 0, 40000, 10}},
        BoundsCase{"BoxAlongX", {H(5, Box), 0, 0, 200u << 16 | 100, PackDirection(10000, 0)},
                   {-100, -50, 100, 50}},
        BoundsCase{"BoxReversedXSameBox", {H(5, Box), 0, 0, 200u << 16 | 100, PackDirection(-10000, 0)},
                   {-100, -50, 100, 50}},
        BoundsCase{"BoxAlongY", {H(5, Box), 0, 0, 200u << 16 | 100, PackDirection(0, 10000)},
                   {-50, -100, 50, 100}},
        BoundsCase{"FullBox", {H(6, Box), 0, 0, 100, 200, PackDirection(0, 10000)}, {-50, -100, 50, 100}},
        BoundsCase{"PolygonStoredBox", {H(9, Polygon), 1, 2, 3, 4, 1, 2, 3, 4}, {1, 2, 3, 4}},
        BoundsCase{"WireGrownByHalfWidth", {H(10, Wire), 0, 0, 100, 0, 50, 0, 0, 100, 0},
                   {-50, -50, 150, 50}},
        BoundsCase{"Circle", {H(4, Circle), W(-10), 5, 20}, {-30, -15, 10, 25}},
        BoundsCase{"RingOuterEdge", {H(5, Ring), 0, 0, 100, 20}, {-120, -120, 120, 120}},
        BoundsCase{"SymbolRefStoredBox", std::vector<std::uint32_t>{H(18, SymbolRef, 0), 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   {1, 2, 3, 4}},
        BoundsCase{"ReservedTypeLeavesOutputs", {H(4, 7), 1, 2, 3}, {-7, -7, -7, -7}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct HundredthsCase {
    std::int32_t v;
    const char* text;
};

// The string form and the buffer form of a formatter both give the text of each case.
template <std::size_t N, class ToString, class ToBuffer>
void ExpectHundredths(const HundredthsCase (&cases)[N], ToString toString, ToBuffer toBuffer) {
    for (const auto& c : cases) {
        EXPECT_EQ(toString(c.v), c.text) << c.v;
        // Holds the longest case, -21474836.48, which takes 13 characters with its terminator.
        char buf[32];
        toBuffer(buf, sizeof buf, c.v);
        EXPECT_STREQ(buf, c.text);
    }
}

// From -99 to -1 the whole part is 0 and carries no sign, so the minus has to be written
// separately: -7 is -0.07. INT32_MIN has no positive counterpart in int32.
TEST(FormatHundredths, TwoDecimalsInEveryRange) {
    const HundredthsCase cases[] = {{0, "0.00"},     {7, "0.07"},       {-7, "-0.07"},
                                    {45, "0.45"},    {-45, "-0.45"},    {100, "1.00"},
                                    {-100, "-1.00"}, {12345, "123.45"}, {-12345, "-123.45"},
                                    {INT32_MIN, "-21474836.48"}};
    // The formatter is overloaded and an overloaded name cannot be deduced as a template argument,
    // so each lambda picks one form.
    ExpectHundredths(
        cases, [](std::int32_t v) { return FormatHundredths(v); },
        [](char* buf, std::size_t cap, std::int32_t v) { FormatHundredths(buf, cap, v); });
}

// Zeros are dropped only at the end of the decimals: 12305 keeps the one in 123.05 and -100000
// keeps those of -1000. The point goes as well when no decimal is left.
TEST(FormatHundredthsTrimmed, AtMostTwoDecimalsWithoutTrailingZeros) {
    const HundredthsCase cases[] = {{0, "0"},          {5, "0.05"},         {-5, "-0.05"},
                                    {10, "0.1"},       {15, "0.15"},        {50, "0.5"},
                                    {-50, "-0.5"},     {100, "1"},          {-100, "-1"},
                                    {150, "1.5"},      {-150, "-1.5"},      {12340, "123.4"},
                                    {12345, "123.45"}, {12305, "123.05"},   {12300, "123"},
                                    {-100000, "-1000"}, {INT32_MIN, "-21474836.48"},
                                    {INT32_MAX, "21474836.47"}};
    ExpectHundredths(
        cases, [](std::int32_t v) { return FormatHundredthsTrimmed(v); },
        [](char* buf, std::size_t cap, std::int32_t v) { FormatHundredthsTrimmed(buf, cap, v); });
}

// 6074000999 is the rounded diagonal of a square with side 4294967295, the full int32 span.
TEST(FormatHundredthsTrimmed, WritesDistancesBeyondInt32) {
    // The distance across the whole coordinate range does not fit int32.
    EXPECT_EQ(FormatHundredthsTrimmed(std::int64_t(6074000999)), "60740009.99");
    EXPECT_EQ(FormatHundredthsTrimmed(INT64_MIN), "-92233720368547758.08");
}

TEST(FormatHundredths, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that old points to.
    std::string saved = old ? old : "C";
    // German uses a decimal comma, which formatting through the C locale would bring into the
    // text.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(FormatHundredths(12345), "123.45");
    EXPECT_EQ(FormatHundredthsTrimmed(-250), "-2.5");
    EXPECT_EQ(FormatDirection(PackDirection(0, 10000)), "90.0");
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, saved.c_str());
}

// The vector -10000, -1 lies 0.006 degrees short of -180 and is rounded to it. A rise of 105 on
// 10000 is 0.6016 degrees and gives 0.6 with the sign of dy.
TEST(FormatDirection, OneDecimal) {
    EXPECT_EQ(FormatDirection(PackDirection(-10000, 0)), "0.0");   // dy = 0 counts as 0
    EXPECT_EQ(FormatDirection(PackDirection(0, 10000)), "90.0");
    EXPECT_EQ(FormatDirection(PackDirection(-10000, -1)), "-180.0");
    EXPECT_EQ(FormatDirection(PackDirection(10000, 10000)), "45.0");
    EXPECT_EQ(FormatDirection(PackDirection(10000, -105)), "-0.6");
    EXPECT_EQ(FormatDirection(PackDirection(10000, 105)), "0.6");
}

TEST(RoundHalfAway, HalvesAwayFromZero) {
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_EQ(RoundHalfAway(-2.4), -2);
    std::int32_t v = 0;
    // 3e9 is above INT32_MAX and is reported as a failure, while -2147483648.0 is exactly
    // INT32_MIN and still accepted.
    EXPECT_FALSE(RoundCoord(3e9, v));
    EXPECT_TRUE(RoundCoord(-2147483648.0, v));
    EXPECT_EQ(v, INT32_MIN);
}

// Points count from the low corner -100, -100 of the stored box. The offset 65535 leads to -100 +
// 65535 = 65435; read as a signed 16 bit number it would be -1 and lead to -101.
TEST(RecordPoints, ShortFormDecodesUnsignedOffsets) {
    const std::vector<std::uint32_t> rec = {H(7, ShortPolygon), W(-100), W(-100), W(65435), 0,
                                            PackOffset(0, 0), PackOffset(65535, 100)};
    ASSERT_EQ(RecordPointCount(rec.data()), 2);
    std::int32_t x, y;
    RecordPoint(rec.data(), 1, x, y);
    EXPECT_EQ(x, 65435);
    EXPECT_EQ(y, 0);
}

// Exact comparison fits here: a double kept in two words comes back bit for bit, even 1e-9, which
// has no exact binary form.
TEST(TransformWords, DoublesRoundTrip) {
    std::vector<std::uint32_t> rec(18, 0u);
    WriteMatrix(rec.data(), {0.5, -1, 2.25, 1e-9, 1000.5, -3});
    const TransformMatrix m = ReadMatrix(rec.data());
    EXPECT_EQ(m.a, 0.5);
    EXPECT_EQ(m.b, -1);
    EXPECT_EQ(m.c, 2.25);
    EXPECT_EQ(m.d, 1e-9);
    EXPECT_EQ(m.tx, 1000.5);
    EXPECT_EQ(m.ty, -3);
}

}  // namespace
