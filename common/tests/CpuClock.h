#pragma once
// Clocks for the tests that catch a walk turned quadratic. They count the CPU time the process
// spent, not the wall time, so a busy machine that keeps the test waiting for a core does not
// stretch the figures; the process time also counts the work of worker threads.
#include <time.h>

#include <algorithm>
#include <limits>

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
