#pragma once

#include <cstdint>

// How many calls of an array a reader makes: arrays of a few bytes each can describe more
// calls than memory holds, so each array, and all the arrays of one file together, are cut.
class ArrayCallCap {
public:
    static constexpr std::int64_t MaxCalls = 1000000;
    // Each call takes a record of about a hundred bytes: this keeps a file's arrays near 400 MB.
    static constexpr std::int64_t MaxFileCalls = 4000000;

    // The calls of an array of `calls` that are read. `tooBig()` and `fileFull()` tell the
    // user, each once a file, that a cut was made.
    template <class TooBig, class FileFull>
    std::int64_t Cut(std::int64_t calls, TooBig&& tooBig, FileFull&& fileFull) {
        if (calls > MaxCalls) {
            if (!bigShown_) tooBig();
            bigShown_ = true;
            calls = MaxCalls;
        }
        if (calls > MaxFileCalls - made_) {
            if (!fileShown_) fileFull();
            fileShown_ = true;
            calls = MaxFileCalls - made_;
        }
        return calls;
    }

    // Counts calls made, against the file's cap.
    void Made(std::int64_t calls) { made_ += calls; }

private:
    std::int64_t made_ = 0;
    bool bigShown_ = false, fileShown_ = false;
};
