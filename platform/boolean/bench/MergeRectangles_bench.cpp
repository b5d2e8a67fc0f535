// Merges n random rectangles in one engine run and reports the time, for a dense layout
// (the rectangles overlap, about 90 % covered) and a sparse one (most stand alone):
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
    struct Layout {
        const char* name;
        double spacing;  // side of the square per sqrt(n), nm
    };
    for (const Layout layout : {Layout{"dense", 316.0}, Layout{"sparse", 3000.0}}) {
        for (long n : counts) {
            // Rectangles of 1 to 1000 nm by 1 to 1000 nm, placed at random on the square.
            const double side = std::sqrt(double(n)) * layout.spacing;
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
            std::printf("%-6s %8ld rectangles: %7.3f s, %7zu outlines, %8zu points, covered %.1f %%\n",
                        layout.name, n, std::chrono::duration<double>(t1 - t0).count(), engine.Outlines().size(),
                        points, 100.0 * area / (side * side));
        }
    }
    return 0;
}
