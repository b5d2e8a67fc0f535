// Merges n overlapping random rectangles in one engine run and reports the time:
//   platform_boolean_bench [n ...]   (default 100000 1000000)
#include "BoolEngine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char** argv) {
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
    if (counts.empty()) counts = {100000, 1000000};
    for (long n : counts) {
        // Rectangles of 1 to 1000 nm on a square where they cover about 90 % of the area.
        const double side = std::sqrt(double(n)) * 316.0;
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> pos(0, side);
        std::uniform_int_distribution<int> len(1, 1000);
        Bool_Engine engine;
        for (long k = 0; k < n; ++k) {
            const double x = std::floor(pos(rng)), y = std::floor(pos(rng));
            const double w = len(rng), h = len(rng);
            engine.AddPolygon(BoolGroup::A, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        }
        const auto t0 = std::chrono::steady_clock::now();
        engine.Do(BoolOperation::Or);
        const auto t1 = std::chrono::steady_clock::now();
        std::size_t points = 0;
        double area = 0;
        for (const BoolOutline& o : engine.Outlines()) {
            points += o.size();
            double s = 0;
            for (std::size_t i = 0; i < o.size(); ++i)
                s += o[i].x * o[(i + 1) % o.size()].y - o[i].y * o[(i + 1) % o.size()].x;
            area += std::fabs(s / 2);
        }
        std::printf("%ld rectangles: %.3f s, %zu outlines, %zu points, covered %.1f %%\n", n,
                    std::chrono::duration<double>(t1 - t0).count(), engine.Outlines().size(), points,
                    100.0 * area / (side * side));
    }
    return 0;
}
