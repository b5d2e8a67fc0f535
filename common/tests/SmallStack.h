#pragma once
// Runs a function on a thread with a small stack, so that a walk that recurses once per level
// of a hierarchy overflows at a few thousand levels instead of needing a huge fixture.
#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>

// Returns when `f` has returned; an exception from `f` is thrown again here.
inline void RunOnSmallStack(const std::function<void()>& f, std::size_t stackBytes = 512 * 1024) {
    struct Job {
        const std::function<void()>* f;
        std::exception_ptr error;
    } job{&f, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    const auto body = [](void* p) -> void* {
        Job& j = *static_cast<Job*>(p);
        try {
            (*j.f)();
        } catch (...) {
            j.error = std::current_exception();
        }
        return nullptr;
    };
    const int rc = pthread_create(&thread, &attr, body, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) throw std::runtime_error("cannot start a thread");
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}
