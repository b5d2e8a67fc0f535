#pragma once
// Cosine and sine of an angle in degrees, exact at whole quarter turns, so that a call turned
// by 90 degrees gets a clean matrix.
#include <cmath>

inline void CosSinDegrees(double degrees, double& c, double& s) {
    const double q = degrees / 90;
    if (q == std::floor(q) && std::fabs(q) < 1e9) {
        static const double cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const int k = int(((long long)q % 4 + 4) % 4);
        c = cs[k][0];
        s = cs[k][1];
        return;
    }
    const double a = degrees / 57.29577951308232;
    c = std::cos(a);
    s = std::sin(a);
}
