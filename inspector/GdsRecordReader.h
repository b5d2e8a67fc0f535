#pragma once
// Records of a GDS-II stream, read through a window of the file: a record is a two-byte
// big-endian length that counts the whole record, a record-type byte, a data-type byte and
// the data. Readers of one file may run on several threads, each over its own part.
#include "BinaryFile.h"
#include "GdsNumbers.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

struct GdsRecordView {
    unsigned type = 0;
    unsigned dataType = 0;
    const std::uint8_t* data = nullptr;  // valid until the reader reads again
    std::size_t size = 0;                // bytes of data, after the four header bytes
};

class GdsRecordReader {
public:
    enum class Result { Ok, NoLength, BadLength, Short };

    // Reads on from where the file stands, as a pipe is read too.
    explicit GdsRecordReader(BinaryInputFile& file) : file_(file), sequential_(&file), windowOffset_(file.Tell()) {}
    // Reads the bytes [start, end) of the file and no others, apart from its position.
    GdsRecordReader(const BinaryInputFile& file, std::uint64_t start, std::uint64_t end)
        : file_(file), end_(end), windowOffset_(start) {}

    bool ReadExact(std::uint8_t* out, std::size_t n);

    // NoLength when the two length bytes cannot be read, BadLength for a length below 4,
    // Short when the file ends inside the record.
    Result Next(GdsRecordView& record) {
        if (!Fill(2)) return Result::NoLength;
        const std::uint8_t* at = buffer_.data() + begin_;
        const unsigned length = GdsUInt16(at);
        if (length < 4) {
            begin_ += 2;
            return Result::BadLength;
        }
        if (!Fill(length)) return Result::Short;
        at = buffer_.data() + begin_;
        record.type = at[2];
        record.dataType = at[3];
        record.data = at + 4;
        record.size = length - 4;
        begin_ += length;
        return Result::Ok;
    }

    // File offset of the first byte not read yet.
    std::uint64_t Offset() const { return windowOffset_ + begin_; }

private:
    static constexpr std::size_t kWindow = 256 * 1024;

    // At least n unread bytes in the window, unless the file or the part ends first.
    bool Fill(std::size_t n) { return filled_ - begin_ >= n || Refill(n); }
    bool Refill(std::size_t n);

    const BinaryInputFile& file_;
    BinaryInputFile* sequential_ = nullptr;
    std::uint64_t end_ = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t windowOffset_;  // file offset of buffer_[0]
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;   // first unread byte
    std::size_t filled_ = 0;  // end of the bytes read into the window
};
