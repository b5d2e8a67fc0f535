/*
 * Serves bytes from a window over the file: ReadExact copies them out, and Refill tops the window
 * up when Fill finds too few.
 */
#include "GdsRecordReader.h"

#include <algorithm>
#include <cstring>

bool GdsRecordReader::ReadExact(std::uint8_t* out, std::size_t n) {
    if (!Fill(n)) {
        // A failed read uses up the leftover bytes, so Offset() then stands at the end of what was
        // read.
        begin_ = filled_;
        return false;
    }
    std::memcpy(out, buffer_.data() + begin_, n);
    begin_ += n;
    return true;
}

bool GdsRecordReader::Refill(std::size_t n) {
    // what is left moves to the front, then the window reads on from the file
    const std::size_t left = filled_ - begin_;
    if (left > 0 && begin_ > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, left);
    windowOffset_ += begin_;
    begin_ = 0;
    filled_ = left;
    const std::uint64_t at = windowOffset_ + filled_;
    const std::uint64_t rest = end_ > at ? end_ - at : 0;
    // Fill comes here only with fewer than n bytes left, so the subtraction cannot wrap.
    const std::size_t want = std::size_t(std::min<std::uint64_t>(rest, std::max(n, kWindow) - left));
    if (buffer_.size() < left + want) buffer_.resize(left + want);
    filled_ += sequential_ ? sequential_->Read(buffer_.data() + left, want)
                           : file_.ReadAt(at, buffer_.data() + left, want);
    return filled_ >= n;
}
