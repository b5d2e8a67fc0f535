/*
 * Formats text in the manner of printf from typed arguments, and reads a number from the front of
 * a text. Format walks the format string once, gathers each conversion into a Conversion, takes
 * the arguments in order and hands the digits to Emit, which alone does the padding. It is a
 * template over its output, so that a bounded buffer and a growing string share the same code.
 * Digits come from to_chars and from_chars, so the locale plays no part in them.
 */
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Collects output like snprintf: counts everything, stores what fits.
class Sink {
public:
    Sink(char* out, std::size_t cap) : out_(out), cap_(cap) {}
    void Put(char c) {
        // One byte is held back for the terminator: with cap 4, "hello" stores "hel" and counts 5.
        // A null out only counts.
        if (out_ && length_ + 1 < cap_) out_[length_] = c;
        ++length_;
    }
    void Put(std::string_view s) {
        if (out_ && length_ + 1 < cap_) {
            const std::size_t n = std::min(s.size(), cap_ - 1 - length_);
            std::copy_n(s.data(), n, out_ + length_);
        }
        length_ += s.size();
    }
    void Repeat(char c, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) Put(c);
    }
    std::size_t Finish() {
        // With cap 0 there is no room even for the terminator, and nothing is written.
        if (out_ && cap_ > 0) out_[std::min(length_, cap_ - 1)] = '\0';
        return length_;
    }

private:
    char* out_;
    std::size_t cap_;
    std::size_t length_ = 0;
};

// The same three output calls as Sink, but without a limit or a terminator.
class StringSink {
public:
    explicit StringSink(std::string& s) : s_(s) {}
    void Put(char c) { s_.push_back(c); }
    void Put(std::string_view v) { s_.append(v); }
    void Repeat(char c, std::size_t n) { s_.append(n, c); }

private:
    std::string& s_;
};

// One parsed conversion; width 0 means no padding and precision -1 means that none was given,
// which differs from a precision of 0.
struct Conversion {
    bool left = false, plus = false, blank = false, zero = false, alt = false;
    int width = 0;
    int precision = -1;
    char conv = 0;
};

// Writes sign/prefix, leading zeros of the precision, the body, and pads to the width as
// printf does.
template <class Out>
void Emit(Out& out, const Conversion& cv, std::string_view prefix, std::string_view body,
          bool zeroPadAllowed, std::size_t zeros = 0) {
    // For "%8.5d" of -42 the prefix is "-", zeros is 3 and the body "42", so len is 6, pad is 2
    // and the result is "  -00042".
    const std::size_t len = prefix.size() + zeros + body.size();
    const std::size_t pad = cv.width > 0 && std::size_t(cv.width) > len ? cv.width - len : 0;
    // Tested first because '-' overrides '0', as in C.
    if (cv.left) {
        out.Put(prefix);
        out.Repeat('0', zeros);
        out.Put(body);
        out.Repeat(' ', pad);
    } else if (cv.zero && zeroPadAllowed) {
        out.Put(prefix);
        // The padding zeros go between sign and digits: "%06d" of -42 gives "-00042".
        out.Repeat('0', pad + zeros);
        out.Put(body);
    } else {
        out.Repeat(' ', pad);
        out.Put(prefix);
        out.Repeat('0', zeros);
        out.Put(body);
    }
}

template <class Out>
void EmitInteger(Out& out, const Conversion& cv, const FormatArg& arg) {
    // 64 bits take at most 22 octal digits, so there is ample room, the extra zero of '#'
    // included.
    char digits[80];
    char* end = digits;
    char prefix[3] = {0, 0, 0};
    int prefixLen = 0;
    const char c = cv.conv;
    if (c == 'd' || c == 'i') {
        const long long v = arg.kind == FormatArg::Kind::Unsigned ? static_cast<long long>(arg.u) : arg.i;
        // Negated as unsigned, because the smallest long long has no positive counterpart in its
        // own type.
        const unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                             : static_cast<unsigned long long>(v);
        // As in C, zero with precision 0 has no digits at all.
        if (!(cv.precision == 0 && mag == 0)) end = std::to_chars(digits, digits + 80, mag).ptr;
        if (v < 0) prefix[prefixLen++] = '-';
        else if (cv.plus) prefix[prefixLen++] = '+';
        else if (cv.blank) prefix[prefixLen++] = ' ';
    } else {
        unsigned long long v = arg.kind == FormatArg::Kind::Signed ? static_cast<unsigned long long>(arg.i) : arg.u;
        // a negative value shows in the width of the caller's own type, as C converts it
        if (arg.bits < 64) v &= (1ULL << arg.bits) - 1;
        const int base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
        if (!(cv.precision == 0 && v == 0)) end = std::to_chars(digits, digits + 79, v, base).ptr;
        if (c == 'X')
            for (char* p = digits; p < end; ++p)
                if (*p >= 'a' && *p <= 'f') *p = char(*p - 'a' + 'A');
        if (cv.alt && v != 0 && base == 16) {
            prefix[prefixLen++] = '0';
            prefix[prefixLen++] = c;
        }
        // 8 is "10" in octal and becomes "010". With precision 4 the zeros below already give
        // "0010", so none is added; a zero that precision 0 left without digits gets its single
        // "0" here.
        if (cv.alt && base == 8 && (end == digits || digits[0] != '0') &&
            std::size_t(std::max(cv.precision, 0)) <= std::size_t(end - digits)) {
            // '#' with octal makes the first digit a zero
            std::move_backward(digits, end, end + 1);
            digits[0] = '0';
            ++end;
        }
    }
    const std::size_t count = std::size_t(end - digits);
    const std::size_t zeros =
        cv.precision >= 0 && count < std::size_t(cv.precision) ? cv.precision - count : 0;
    // A given precision switches the '0' flag off, as in C, so the width is then filled with
    // blanks.
    Emit(out, cv, std::string_view(prefix, prefixLen), std::string_view(digits, count),
         cv.precision < 0, zeros);
}

template <class Out>
void EmitDouble(Out& out, const Conversion& cv, double v) {
    const char c = cv.conv;
    const bool upper = c == 'E' || c == 'G' || c == 'F';
    // signbit rather than v < 0, so that negative zero keeps its minus; the digits are then made
    // from the magnitude alone.
    const bool negative = std::signbit(v);
    const double mag = std::fabs(v);
    char buf[1200];
    char* end;
    if (!std::isfinite(mag)) {
        const char* t = std::isnan(mag) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        end = std::copy_n(t, 3, buf);
    } else {
        // The largest double has 309 digits before the point; with the point and 800 decimals that
        // is 1110 characters, which fits buf. Raising the cap means enlarging buf too.
        const int precision = std::min(cv.precision < 0 ? 6 : cv.precision, 800);
        std::chars_format fmt = std::chars_format::general;
        if (c == 'e' || c == 'E') fmt = std::chars_format::scientific;
        else if (c == 'f' || c == 'F') fmt = std::chars_format::fixed;
        // %g with precision 0 means 1 significant digit, as to_chars also takes it
        end = std::to_chars(buf, buf + sizeof buf, mag, fmt, precision).ptr;
        if (upper)
            for (char* p = buf; p < end; ++p)
                if (*p == 'e') *p = 'E';
    }
    char prefix[1] = {0};
    int prefixLen = 0;
    if (negative) prefix[prefixLen++] = '-';
    else if (cv.plus) prefix[prefixLen++] = '+';
    else if (cv.blank) prefix[prefixLen++] = ' ';
    // Infinity and NaN are padded with blanks even under the '0' flag.
    Emit(out, cv, std::string_view(prefix, prefixLen), std::string_view(buf, end - buf),
         std::isfinite(mag));
}

template <class Out>
void Format(Out& out, std::string_view format, std::span<const FormatArg> args) {
    std::size_t next = 0;
    // Hands out the arguments strictly in order, those for '*' before the value they apply to, and
    // null once they have run out.
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    std::size_t k = 0;
    while (k < format.size()) {
        const std::size_t pct = format.find('%', k);
        if (pct == std::string_view::npos) {
            out.Put(format.substr(k));
            break;
        }
        out.Put(format.substr(k, pct - k));
        std::size_t p = pct + 1;
        Conversion cv;
        // Flags may come in any order and repeat. A leading 0 is taken here, so the width that
        // follows starts with another digit.
        for (; p < format.size(); ++p) {
            const char f = format[p];
            if (f == '-') cv.left = true;
            else if (f == '+') cv.plus = true;
            else if (f == ' ') cv.blank = true;
            else if (f == '0') cv.zero = true;
            else if (f == '#') cv.alt = true;
            else break;
        }
        if (p < format.size() && format[p] == '*') {
            const FormatArg* a = take();
            long long w = a ? (a->kind == FormatArg::Kind::Unsigned ? (long long)a->u : a->i) : 0;
            // A negative width from '*' means left-aligned in its absolute value.
            if (w < 0) {
                cv.left = true;
                w = -w;
            }
            cv.width = int(std::min<long long>(w, 4096));
            ++p;
        } else {
            // Limited at every digit, not just at the end, so that a long run of digits cannot
            // overflow the int.
            while (p < format.size() && format[p] >= '0' && format[p] <= '9')
                cv.width = std::min(cv.width * 10 + (format[p++] - '0'), 4096);
        }
        if (p < format.size() && format[p] == '.') {
            ++p;
            // A point with no digits after it means precision 0.
            cv.precision = 0;
            if (p < format.size() && format[p] == '*') {
                const FormatArg* a = take();
                const long long w = a ? (a->kind == FormatArg::Kind::Unsigned ? (long long)a->u : a->i) : 0;
                // A negative precision from '*' counts as none given.
                cv.precision = w < 0 ? -1 : int(std::min<long long>(w, 4096));
                ++p;
            } else {
                while (p < format.size() && format[p] >= '0' && format[p] <= '9')
                    cv.precision = std::min(cv.precision * 10 + (format[p++] - '0'), 4096);
            }
        }
        // Length modifiers say nothing here: every argument carries its own type.
        while (p < format.size() && std::string_view("hlLqjzt").find(format[p]) != std::string_view::npos) ++p;
        // The format ended inside a conversion; what there is of it appears as text, from its '%'
        // on.
        if (p >= format.size()) {
            out.Put(format.substr(pct));
            break;
        }
        cv.conv = format[p];
        k = p + 1;
        switch (cv.conv) {
        case '%':
            out.Put('%');
            break;
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
            const FormatArg* a = take();
            // A missing argument, a double or a text prints nothing here, not even the width. The
            // argument is still used up, so the later conversions keep theirs.
            if (a && a->kind != FormatArg::Kind::Double && a->kind != FormatArg::Kind::Text)
                EmitInteger(out, cv, *a);
            break;
        }
        case 'c': {
            const FormatArg* a = take();
            const char ch = a ? char(a->kind == FormatArg::Kind::Unsigned ? a->u : a->i) : '\0';
            Emit(out, cv, {}, std::string_view(&ch, 1), false);
            break;
        }
        case 's': {
            const FormatArg* a = take();
            std::string_view s = a && a->kind == FormatArg::Kind::Text ? a->s : std::string_view();
            // Ends at the first NUL as a C string would; without one, find gives npos and min
            // leaves the whole text.
            s = s.substr(0, std::min(s.find('\0'), s.size()));
            // "%.3s" of "abcdef" gives "abc".
            if (cv.precision >= 0 && s.size() > std::size_t(cv.precision)) s = s.substr(0, cv.precision);
            Emit(out, cv, {}, s, false);
            break;
        }
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': {
            const FormatArg* a = take();
            double v = 0;
            // An integer given to a floating conversion is converted to double, and a missing
            // argument prints as 0.
            if (a) v = a->kind == FormatArg::Kind::Double ? a->d
                     : a->kind == FormatArg::Kind::Signed ? double(a->i) : double(a->u);
            EmitDouble(out, cv, v);
            break;
        }
        default:
            out.Put(format.substr(pct, k - pct));  // not a conversion we know: keep it as text
            break;
        }
    }
}

}  // namespace

// Returns the full length without the terminator, even when the text was cut: a result of cap or
// more means that it did not fit. A null out measures the text first.
std::size_t FormatToBuffer(char* out, std::size_t cap, std::string_view format,
                           std::span<const FormatArg> args) {
    Sink sink(out, cap);
    Format(sink, format, args);
    return sink.Finish();
}

// The format must not be a view into out itself, since appending may move that string's memory.
void FormatAppend(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    StringSink sink(out);
    Format(sink, format, args);
}

// Works like strtoll in base 10: blanks and one sign are skipped, and a value out of range becomes
// the nearest limit. used may be null; it receives the bytes consumed, or 0 when there was no
// digit, which tells a missing number from a real 0.
long long ParseLeadingInteger(std::string_view text, std::size_t* used) {
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || (text[p] >= '\t' && text[p] <= '\r'))) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    const std::size_t first = p;
    unsigned long long mag = 0;
    bool overflow = false;
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
        const unsigned d = unsigned(text[p] - '0');
        // Tests mag * 10 + d against the limit without computing it. The loop runs on after an
        // overflow so that used still covers the whole number.
        if (mag > (std::numeric_limits<unsigned long long>::max() - d) / 10) overflow = true;
        else mag = mag * 10 + d;
    }
    if (p == first) {
        if (used) *used = 0;
        return 0;
    }
    if (used) *used = p;
    constexpr unsigned long long maxPos = std::numeric_limits<long long>::max();
    // The negative side reaches one further than the positive: a magnitude of exactly 2^63 is
    // still valid and gives the minimum itself.
    if (negative) return overflow || mag > maxPos + 1 ? std::numeric_limits<long long>::min()
                                                      : static_cast<long long>(0ULL - mag);
    return overflow || mag > maxPos ? std::numeric_limits<long long>::max() : static_cast<long long>(mag);
}

// False only when no number stands at the front, and value is then left as it was; a number out of
// range still gives true.
bool ParseLeadingDouble(std::string_view text, double& value, std::size_t* used) {
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || (text[p] >= '\t' && text[p] <= '\r'))) ++p;
    std::size_t start = p;
    if (p < text.size() && text[p] == '+') start = ++p;  // from_chars takes no '+'
    auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value,
                                     std::chars_format::general);
    if (ec == std::errc::invalid_argument) {
        if (used) *used = 0;
        return false;
    }
    // from_chars leaves value untouched here, so it has to be set: "1e400" gives HUGE_VAL and
    // "-1e-400" gives -0.0.
    if (ec == std::errc::result_out_of_range) {
        // strtod gives +-HUGE_VAL on overflow and a tiny value or 0 on underflow
        const bool neg = start < text.size() && text[start] == '-';
        std::size_t q = start + (neg ? 1 : 0);
        std::size_t e = text.find_first_of("eE", q);
        const bool underflow = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = underflow ? (neg ? -0.0 : 0.0) : (neg ? -HUGE_VAL : HUGE_VAL);
    }
    // Counted from the start of text, blanks and sign included: " +1.5x" gives 5.
    if (used) *used = static_cast<std::size_t>(ptr - text.data());
    return true;
}
