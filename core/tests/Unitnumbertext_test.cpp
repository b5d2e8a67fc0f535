/*
 * Checks the conversion of typed text to database units, scale factors and radians, along with the
 * message for text that cannot be converted. Tables of cases run through one helper that repeats
 * them under a decimal-comma locale, because the result must not depend on the locale the process
 * is in.
 */
#include "core/Unitnumbertext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

// Runs the body once in the C locale and once under a decimal-comma locale when it exists.
template <class F>
void InBothLocales(F&& body) {
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    body();
    // The same locale goes by different names on different systems. The first one installed is
    // used; without any, setlocale returns null, changes nothing, and the body has run once.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name)) {
            body();
            break;
        }
    // An ASSERT inside the body returns from that lambda only, so this restore still runs after a
    // failure.
    std::setlocale(LC_ALL, saved.c_str());
}

// An empty optional means that the conversion must refuse the text.
struct MicronCase {
    const char* text;
    std::optional<std::int64_t> wide;     // the int64 form
    std::optional<std::int32_t> narrow;   // the int32 form
};

class MicronText : public ::testing::TestWithParam<MicronCase> {};

TEST_P(MicronText, ConvertsAsTheDialogsDo) {
    const MicronCase& c = GetParam();
    InBothLocales([&] {
        // 77 is a marker: a refused conversion must leave its output alone, which value_or(77)
        // checks below.
        std::int64_t wide = 77;
        std::int32_t narrow = 77;
        EXPECT_EQ(MicronTextToUnits(c.text, wide), c.wide.has_value()) << c.text;
        EXPECT_EQ(MicronTextToUnits(c.text, narrow), c.narrow.has_value()) << c.text;
        EXPECT_EQ(wide, c.wide.value_or(77)) << c.text;
        EXPECT_EQ(narrow, c.narrow.value_or(77)) << c.text;
    });
}

// A micron is 1000 units and halves round away from zero, so -0.0006 becomes -0.6 and then -1.
// Beyond its range the int64 form clamps while the int32 form refuses, as 2147483.648 shows, being
// one unit too many. Text that does not fit a double is refused by both.
INSTANTIATE_TEST_SUITE_P(Texts, MicronText, ::testing::Values(
    MicronCase{"12.5", 12500, 12500},
    MicronCase{"-0.0006", -1, -1},
    MicronCase{"1e-3", 1, 1},
    MicronCase{"0.0005", 1, 1},
    MicronCase{"-0.0005", -1, -1},
    MicronCase{"0.0004", 0, 0},
    MicronCase{"  3 \t", 3000, 3000},
    MicronCase{"+2", 2000, 2000},
    MicronCase{"2147483.647", 2147483647, 2147483647},
    MicronCase{"-2147483.648", -2147483648LL, std::int32_t(-2147483647 - 1)},
    MicronCase{"2147483.648", 2147483648LL, std::nullopt},
    MicronCase{"1e300", INT64_MAX, std::nullopt},
    MicronCase{"-1e300", INT64_MIN, std::nullopt},
    MicronCase{"1e400", std::nullopt, std::nullopt},
    MicronCase{"inf", std::nullopt, std::nullopt},
    MicronCase{"nan", std::nullopt, std::nullopt},
    MicronCase{"12,5", std::nullopt, std::nullopt},
    MicronCase{"12x", std::nullopt, std::nullopt},
    MicronCase{"1 2", std::nullopt, std::nullopt},
    MicronCase{"", std::nullopt, std::nullopt},
    MicronCase{"   ", std::nullopt, std::nullopt},
    MicronCase{"-", std::nullopt, std::nullopt}));

struct FactorCase {
    const char* text;
    std::optional<double> percent;   // PercentTextToFactor
    std::optional<double> radians;   // DegreeTextToRadians
};

class FactorText : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FactorText, ConvertsOnlyFiniteNumbers) {
    const FactorCase& c = GetParam();
    InBothLocales([&] {
        const std::optional<double> p = PercentTextToFactor(c.text), r = DegreeTextToRadians(c.text);
        // These stop the case on a mismatch, since the comparisons below would otherwise read an
        // empty optional.
        ASSERT_EQ(p.has_value(), c.percent.has_value()) << c.text;
        ASSERT_EQ(r.has_value(), c.radians.has_value()) << c.text;
        if (p) { EXPECT_DOUBLE_EQ(*p, *c.percent) << c.text; }
        if (r) { EXPECT_DOUBLE_EQ(*r, *c.radians) << c.text; }
    });
}

// For 1e308 the factor pi / 180 is formed first, because 1e308 * pi would already exceed the range
// of a double.
INSTANTIATE_TEST_SUITE_P(Texts, FactorText, ::testing::Values(
    FactorCase{"100", 1.0, std::numbers::pi * 100 / 180},
    FactorCase{"50.5", 0.505, std::numbers::pi * 50.5 / 180},
    FactorCase{"-200", -2.0, -std::numbers::pi * 200 / 180},
    FactorCase{"180", 1.8, std::numbers::pi},
    FactorCase{" 90 ", 0.9, std::numbers::pi / 2},
    FactorCase{"1e308", 1e306, 1e308 * (std::numbers::pi / 180)},
    FactorCase{"1e309", std::nullopt, std::nullopt},
    FactorCase{"-inf", std::nullopt, std::nullopt},
    FactorCase{"NaN", std::nullopt, std::nullopt},
    FactorCase{"50,5", std::nullopt, std::nullopt},
    FactorCase{"", std::nullopt, std::nullopt},
    FactorCase{"deg", std::nullopt, std::nullopt}));

TEST(ConversionError, NamesTheTextAsTyped) {
    // The leading space and the comma appear unchanged between the quotes.
    EXPECT_EQ(ConversionErrorText(" 1,5"), "' 1,5' is not a valid floating point value");
}

}  // namespace
