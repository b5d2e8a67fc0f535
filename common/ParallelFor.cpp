/*
 * Hands out the indices through one shared atomic counter, which the calling thread works off
 * along with its helpers, so slow and quick calls balance out. The first exception is kept under a
 * mutex and rethrown only after every thread is joined.
 */
#include "ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void ParallelFor(std::size_t n, const std::function<void(std::size_t)>& f, std::size_t grain) {
    // Starting a thread costs more than a small piece of work.
    const std::size_t workers =
        std::min<std::size_t>({(n + grain - 1) / std::max<std::size_t>(grain, 1), 8, std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<std::size_t> next{0};
    std::exception_ptr error;
    std::mutex errorLock;
    auto run = [&] {
        for (std::size_t i; (i = next++) < n;) {
            try {
                f(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorLock);
                if (!error) error = std::current_exception();
                // Leaves no index for the other threads: each finishes its current call and stops.
                next = n;
            }
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(run);
        } catch (const std::system_error&) {
            // The counter still covers every index.
            break;  // fewer threads then
        }
    }
    run();
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
}
