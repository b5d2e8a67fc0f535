#pragma once
// Judging outlines the way a fill would: shoelace areas and even-odd point tests.
#include "boolean/BoolEngine.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

inline double XOf(const BoolPoint& p) { return p.x; }
inline double YOf(const BoolPoint& p) { return p.y; }
inline double XOf(const ClipperLib::IntPoint& p) { return double(p.X); }
inline double YOf(const ClipperLib::IntPoint& p) { return double(p.Y); }

template <class Outline>
double SignedArea(const Outline& o) {
    double sum = 0;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const auto& a = o[i];
        const auto& b = o[(i + 1) % o.size()];
        sum += double(XOf(a)) * double(YOf(b)) - double(YOf(a)) * double(XOf(b));
    }
    return sum / 2;
}

template <class Outline>
double AbsArea(const std::vector<Outline>& outlines) {
    double total = 0;
    for (const Outline& o : outlines) total += std::fabs(SignedArea(o));
    return total;
}

// Even-odd crossing count of one outline; the point must not lie on an edge.
template <class Outline>
bool InsideEvenOdd(const Outline& o, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        const double xi = double(XOf(o[i])), yi = double(YOf(o[i]));
        const double xj = double(XOf(o[j])), yj = double(YOf(o[j]));
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Covered by the result: inside exactly one outline (outlines never overlap).
template <class Outline>
int CoveringOutlines(const std::vector<Outline>& outlines, double x, double y) {
    int n = 0;
    for (const Outline& o : outlines) n += InsideEvenOdd(o, x, y) ? 1 : 0;
    return n;
}
