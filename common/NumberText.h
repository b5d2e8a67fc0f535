#pragma once
// Number text in the C locale, whatever locale the process runs in: the conversions of
// C's printf (d i u x X o c s e E f F g G %, flags - + blank 0 #, width, precision, '*')
// give exactly the characters snprintf gives in the "C" locale; and leading-number parsing
// as atol and strtod do it there.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

struct FormatArg {
    enum class Kind { Signed, Unsigned, Double, Text };
    Kind kind;
    int bits = 64;               // width of the caller's integer type, for %u/%x of negatives
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    std::string_view s;

    template <class T>
        requires std::is_integral_v<T>
    FormatArg(T v)
        : kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), bits(int(sizeof(T) * 8)),
          i(static_cast<long long>(v)), u(static_cast<unsigned long long>(v)) {}
    template <class T>
        requires std::is_floating_point_v<T>
    FormatArg(T v) : kind(Kind::Double), d(static_cast<double>(v)) {}
    FormatArg(const char* v) : kind(Kind::Text), s(v ? v : "(null)") {}
    FormatArg(std::string_view v) : kind(Kind::Text), s(v) {}
    FormatArg(const std::string& v) : kind(Kind::Text), s(v) {}
};

// Like snprintf: writes at most cap - 1 characters and a terminating zero (when cap > 0),
// returns the length the whole text would have.
std::size_t FormatToBuffer(char* out, std::size_t cap, std::string_view format,
                           std::span<const FormatArg> args);

void FormatAppend(std::string& out, std::string_view format, std::span<const FormatArg> args);

template <class... A>
std::size_t CFormatTo(char* out, std::size_t cap, std::string_view format, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatToBuffer(out, cap, format, std::span<const FormatArg>(list, sizeof...(A)));
}

template <class... A>
std::string CFormat(std::string_view format, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    std::string out;
    FormatAppend(out, format, std::span<const FormatArg>(list, sizeof...(A)));
    return out;
}

// atol in the C locale: leading blanks, an optional sign, decimal digits; stops at the
// first other character; 0 when there is no digit. Saturates instead of overflowing.
long long ParseLeadingInteger(std::string_view text, std::size_t* used = nullptr);

// strtod in the C locale for decimal numbers ('.' as separator, optional exponent).
// Returns false when the text does not start with a number (after leading blanks).
bool ParseLeadingDouble(std::string_view text, double& value, std::size_t* used = nullptr);
