#include "GridSpacing.h"

#include "common/NumberText.h"

#include <cmath>
#include <cstdlib>

long GridPlus(long spacing) {
    if (spacing > kMaxGridSpacing - 1) return spacing;
    long long p = 1;
    while (p <= spacing) p *= 10;
    if (spacing < p / 5) return long(p / 5);
    if (spacing < p / 2) return long(p / 2);
    return long(p);
}

long GridMinus(long spacing) {
    long long p = 1;
    while (p < spacing) p *= 10;
    p /= 10;
    if (p == 0) return spacing;
    if (spacing > 5 * p) return long(5 * p);
    if (spacing > 2 * p) return long(2 * p);
    return long(p);
}

namespace {
// "inf" and "nan" in any case, after blanks and a sign: the words strtod would take.
bool NamesNoNumber(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    if (t.size() < 3) return false;
    std::string w(t.substr(0, 3));
    for (char& c : w) c = char(c | 0x20);
    return w == "inf" || w == "nan";
}
}  // namespace

std::optional<long> GridFromText(const std::string& text) {
    // Read in the C locale whatever the user's: a decimal comma must not cut 1.234 to 1.
    if (NamesNoNumber(text)) return std::nullopt;
    double x = 0;
    if (!ParseLeadingDouble(text, x)) x = 0;
    if (!std::isfinite(x)) return std::nullopt;
    const double units = std::trunc(x * 100 + 0.5);
    if (!(units >= 1)) return 1;
    if (units > double(kMaxGridSpacing)) return kMaxGridSpacing;
    return long(units);
}

std::string GridText(long spacing) {
    if (spacing < 10) return "0.0" + std::to_string(spacing);
    if (spacing < 100) return "0." + std::to_string(spacing);
    std::string t = std::to_string(spacing);
    t.insert(t.size() - 2, ".");
    return t;
}
