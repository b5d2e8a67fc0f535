#pragma once

#include <cstddef>
#include <functional>

// Runs f(0) .. f(n - 1) on up to eight threads, one for each `grain` calls at most (small,
// cheap calls: a large grain). After an exception no further calls start; the first exception
// is passed on.
void ParallelFor(std::size_t n, const std::function<void(std::size_t)>& f, std::size_t grain = 1);
