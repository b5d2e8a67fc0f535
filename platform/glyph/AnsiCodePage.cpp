/*
 * Maps single bytes of the ANSI code page to Unicode code points and re-encodes whole strings as
 * UTF-8 by running every byte through that lookup.
 */
#include "AnsiCodePage.h"

namespace {
// 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

char32_t AnsiToUnicode(std::uint8_t code) {
    if (code >= 0x80 && code < 0xA0) return kHigh[code - 0x80];
    return code;
}

std::string AnsiToUtf8(const std::string& ansi) {
    std::string out;
    for (unsigned char c : ansi) {
        const char32_t u = AnsiToUnicode(c);
        // Undefined bytes vanish from the output, and so does a NUL byte, which also maps to 0.
        if (u == 0) continue;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            // Three bytes are enough for the table's largest values; 0x20AC becomes E2 82 AC.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}
