#include "GridSpacing.h"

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

std::optional<long> GridFromText(const std::string& text) {
    const double x = std::strtod(text.c_str(), nullptr);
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
