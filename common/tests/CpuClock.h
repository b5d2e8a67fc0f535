#pragma once
// Clocks for the tests that catch a walk turned quadratic. They count the CPU time the process
// spent, not the wall time, so a busy machine that keeps the test waiting for a core does not
// stretch the figures; the process time also counts the work of worker threads.
#include <time.h>

#include <algorithm>
#include <limits>
#include <utility>

inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The least of `runs` calls of `f` (each returns the seconds it measured): a busy machine can
// only add time to a run (shared caches, a sibling core), so the least is the cost itself.
template <class F>
double BestOf(int runs, F&& f) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) best = std::min(best, double(f()));
    return best;
}

// The times of a small and a large run (each returns the seconds it measured) for a bound
// `fits(small, large)`: the small one is timed twice and the large one once, and while the
// bound fails both are timed again, up to `rounds` in all, each keeping its least time. A busy
// machine can only add time, so a walk that really grew out of proportion fails every round,
// while a passing test pays for one round. The large run is always the last one made.
template <class Small, class Large, class Fits>
std::pair<double, double> SmallAndLarge(Small small, Large large, Fits fits, int rounds = 3) {
    double s = BestOf(2, small), l = large();
    for (int round = 1; round < rounds && !fits(s, l); ++round) {
        s = std::min(s, double(small()));
        l = std::min(l, double(large()));
    }
    return {s, l};
}
