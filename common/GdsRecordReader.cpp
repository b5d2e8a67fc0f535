/*
 * Keeps a window of the file in buffer_, with the unread bytes between begin_ and filled_, and
 * refills it when a record or a raw read reaches past its end. A stream that stops inside a record
 * has its remaining bytes dropped, so the next call reports End.
 */
#include "GdsRecordReader.h"

#include <algorithm>
#include <cstring>

bool GdsRecordReader::ReadExact(std::uint8_t* out, std::size_t n) {
    if (!Fill(n)) {
        begin_ = filled_;
        return false;
    }
    std::memcpy(out, buffer_.data() + begin_, n);
    begin_ += n;
    return true;
}

GdsRecordReader::Result GdsRecordReader::NextAcross(GdsRecord& rec) {
    rec.data = {};
    if (!Fill(4)) {
        const bool inside = filled_ > begin_;
        begin_ = filled_;
        return inside ? Result::Truncated : Result::End;
    }
    const std::uint8_t* at = buffer_.data() + begin_;
    rec.length = GdsUInt16(at);
    rec.type = at[2];
    rec.dataType = at[3];
    if (rec.length < 4) {
        begin_ += 4;
        return Result::BadLength;
    }
    if (!Fill(rec.length)) {
        begin_ = filled_;
        return Result::Truncated;
    }
    // Fill may have moved or reallocated the buffer, so the pointer is taken anew instead of using
    // at.
    Frame(rec, buffer_.data() + begin_, rec.length);
    return Result::Ok;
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
    // Fill calls this only when left < n, so the subtraction cannot wrap; 100 bytes left and n =
    // 1000 ask for 262044 more.
    const std::size_t want = std::size_t(std::min<std::uint64_t>(rest, std::max(n, kWindow) - left));
    if (buffer_.size() < left + want) buffer_.resize(left + want);
    filled_ += sequential_ ? sequential_->Read(buffer_.data() + left, want)
                           : file_.ReadAt(at, buffer_.data() + left, want);
    return filled_ >= n;
}
