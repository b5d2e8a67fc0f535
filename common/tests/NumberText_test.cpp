/*
 * Checks that CFormat, CFormatTo and the leading-number parsers work as in the C locale whatever
 * locale the process has. The expected text comes from snprintf under "C", then the locale is
 * switched and the tested function runs on the same value. Since setlocale acts on the whole
 * process, LocaleGuard puts the earlier locale back at the end of a test.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Every case is checked against the C library in the "C" locale, then ours runs under a
// locale with a decimal comma, where it must still write the C locale's text.
struct DoubleCase { const char* format; double value; };
// The value is a long long because these formats carry "ll"; snprintf would otherwise read an
// argument of the wrong size.
struct IntCase { const char* format; long long value; };

class LocaleGuard {
public:
    // A null name queries without changing anything. The answer is copied, since a later setlocale
    // may overwrite the string it points to.
    LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }
    // Tries several spellings of one locale. Where none is installed the current locale stays, and
    // the comparisons still run under it.
    static bool UseDecimalComma() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) return true;
        return false;
    }

private:
    std::string saved_;
};

std::string CText(const char* format, double v) {
    // Needed at each call, because the previous round of the loop left the decimal comma in force.
    std::setlocale(LC_ALL, "C");
    char buf[512];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string CTextInt(const char* format, long long v) {
    std::setlocale(LC_ALL, "C");
    char buf[512];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Several values are exact ties in binary, such as 2.5 under "%.0f", where the C library's own
// rounding sets the expected text. Others test a kept sign, as in "-0.00" for -0.001.
const DoubleCase kDoubles[] = {
    {"%le", 0.001},       {"%le", 1e-9},        {"%le", -2.5e300},   {"%le", 0.0},
    {"%lg", 1.0},         {"%lg", 0.0001},      {"%lg", 0.00001},    {"%lg", 123456.0},
    {"%lg", 1234567.0},   {"%lg", -90.5},       {"%lg", 1e-300},     {"%lg", 100.0},
    {"%.2lf", -12.0},     {"%.2lf", 0.005},     {"%.2lf", 1e20},     {"%.2lf", -0.001},
    {"%10.3lf", 3.14159}, {"%-10.1lf|", 2.25},  {"%+e", 5.0},        {"% .3E", 1234.5},
    {"%010.2f", -3.5},    {"%G", 1e-10},        {"%.0f", 2.5},       {"%.0e", 15.0},
    {"%g", 0.0},          {"%.10g", 1.0 / 3},   {"%.0g", 123.0},     {"%e", -0.0},
    {"%f", std::numeric_limits<double>::infinity()}, {"%5f", -std::numeric_limits<double>::infinity()},
};

// The smallest long long has no positive counterpart of its type, so its digits cannot come from
// plain negation.
const IntCase kInts[] = {
    {"%lld", 0},  {"%lld", -42},  {"%5lld", 7},   {"%-5lld|", 7},   {"%05lld", -7}, {"%+lld", 3},
    {"% lld", 3}, {"%.3lld", 5},  {"%.0lld", 0},  {"%llX", 255},    {"%llx", 48879}, {"%#llx", 255},
    {"%llo", 8},  {"%#llo", 8},   {"%02llX", 5},  {"%lld", std::numeric_limits<long long>::min()},
};

TEST(NumberText, DoublesMatchTheCLocale) {
    LocaleGuard guard;
    for (const auto& c : kDoubles) {
        const std::string expected = CText(c.format, c.value);
        LocaleGuard::UseDecimalComma();
        EXPECT_EQ(CFormat(c.format, c.value), expected) << c.format << " " << c.value;
    }
}

TEST(NumberText, IntegersMatchTheCLocale) {
    LocaleGuard guard;
    for (const auto& c : kInts) {
        const std::string expected = CTextInt(c.format, c.value);
        LocaleGuard::UseDecimalComma();
        EXPECT_EQ(CFormat(c.format, c.value), expected) << c.format << " " << c.value;
    }
}

// Widened to 64 bits, -1 would print sixteen F's instead of eight.
TEST(NumberText, HexOfANegativeIntTakesItsOwnWidth) {
    EXPECT_EQ(CFormat("%X", -1), "FFFFFFFF");
    EXPECT_EQ(CFormat("%02X%02X ", 0x10, 3), "1003 ");
    EXPECT_EQ(CFormat("%2X%2X (x)", 0x1F, 6), "1F 6 (x)");
}

TEST(NumberText, TextsAndMixedArguments) {
    EXPECT_EQ(CFormat("File: %s\n", std::string("a.gds")), "File: a.gds\n");
    EXPECT_EQ(CFormat("%.3s|%-4s|%4s", "abcdef", "x", "y"), "abc|x   |   y");
    EXPECT_EQ(CFormat("%c%%%d", 'A', 5), "A%5");
    EXPECT_EQ(CFormat("%*d|%.*f", 4, 9, 1, 2.25), "   9|2.2");
    EXPECT_EQ(CFormat("no args"), "no args");
    // The argument's own type counts, not the length in the format; printf itself would need "%zu"
    // here.
    EXPECT_EQ(CFormat("%d points", std::size_t(12)), "12 points");
}

TEST(NumberText, BufferFormattingTruncatesLikeSnprintf) {
    char buf[6];
    // The full text "1234-5678" has 9 characters, and that is returned, while the buffer keeps
    // five and the terminating null.
    EXPECT_EQ(CFormatTo(buf, sizeof buf, "%d-%d", 1234, 5678), 9u);
    EXPECT_STREQ(buf, "1234-");
    EXPECT_EQ(CFormatTo(nullptr, 0, "%s", "abc"), 3u);
}

struct LeadingCase { const char* text; long long value; std::size_t used; };

TEST(NumberText, LeadingIntegerReadsLikeAtol) {
    const LeadingCase cases[] = {
        {" 12", 12, 3},   {"12abc", 12, 2}, {"-7", -7, 2},  {"+3", 3, 2}, {"x1", 0, 0},
        {"", 0, 0},       {"-", 0, 0},      {"99999999999999999999", std::numeric_limits<long long>::max(), 20},
        {"-99999999999999999999", std::numeric_limits<long long>::min(), 21},
    };
    for (const auto& c : cases) {
        // Starts at 99, so that a call which leaves it unset cannot pass for one that used 0
        // characters.
        std::size_t used = 99;
        EXPECT_EQ(ParseLeadingInteger(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST(NumberText, LeadingDoubleIgnoresTheLocale) {
    LocaleGuard guard;
    LocaleGuard::UseDecimalComma();
    double v = 0;
    std::size_t used = 0;
    ASSERT_TRUE(ParseLeadingDouble(" 1.5e3x", v, &used));
    EXPECT_EQ(v, 1500.0);
    // One space and "1.5e3" make six; the x is left. strtod under a decimal comma would stop at
    // the point and give 1.
    EXPECT_EQ(used, 6u);
    ASSERT_TRUE(ParseLeadingDouble("+0.25", v));
    EXPECT_EQ(v, 0.25);
    ASSERT_TRUE(ParseLeadingDouble("1e999", v));
    EXPECT_TRUE(std::isinf(v));
    EXPECT_FALSE(ParseLeadingDouble("abc", v));
}

}  // namespace
