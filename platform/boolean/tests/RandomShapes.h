#pragma once
// Random slanted shapes on the unit grid, heaped on a square field so that they overlap.
#include "boolean/BoolEngine.h"

#include <cmath>
#include <numbers>
#include <random>
#include <utility>

namespace random_shapes {

// A box turned by any angle, sides of 20 to `longest`.
inline BoolOutline RotatedBox(std::mt19937& rng, double field, double longest) {
    std::uniform_real_distribution<double> pos(0, field), len(20, longest), turn(0, std::numbers::pi);
    const double cx = pos(rng), cy = pos(rng), l = len(rng), w = len(rng), t = turn(rng);
    const double c = std::cos(t), s = std::sin(t);
    BoolOutline o;
    for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        o.push_back({std::round(cx + u * l / 2 * c - v * w / 2 * s), std::round(cy + u * l / 2 * s + v * w / 2 * c)});
    return o;
}

// A star drawn in one stroke: n points, every k-th joined, so that the outline crosses itself.
inline BoolOutline Star(std::mt19937& rng, double field, double largest) {
    std::uniform_real_distribution<double> pos(0, field), radius(40, largest), turn(0, 2 * std::numbers::pi);
    std::uniform_int_distribution<int> points(5, 9);
    const int n = points(rng), k = n / 2;
    const double cx = pos(rng), cy = pos(rng), r = radius(rng), t0 = turn(rng);
    BoolOutline o;
    for (int i = 0; i < n; ++i) {
        const double t = t0 + 2 * std::numbers::pi * (i * k % n) / n;
        o.push_back({std::round(cx + r * std::cos(t)), std::round(cy + r * std::sin(t))});
    }
    return o;
}

// A ring as one outline: the outer circle, a seam in, the inner circle backwards, the seam out.
inline BoolOutline Ring(std::mt19937& rng, double field, double largest) {
    std::uniform_real_distribution<double> pos(0, field), radius(60, largest), width(0.2, 0.8);
    const double cx = pos(rng), cy = pos(rng), ro = radius(rng), ri = ro * width(rng);
    constexpr int n = 24;
    BoolOutline o;
    for (int i = 0; i <= n; ++i) {
        const double t = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / n;
        o.push_back({std::round(cx + ro * std::cos(t)), std::round(cy + ro * std::sin(t))});
    }
    for (int i = 0; i <= n; ++i) {
        const double t = -std::numbers::pi / 2 - 2 * std::numbers::pi * i / n;
        o.push_back({std::round(cx + ri * std::cos(t)), std::round(cy + ri * std::sin(t))});
    }
    return o;
}

}  // namespace random_shapes
