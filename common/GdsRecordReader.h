#pragma once
// Records of a GDS-II stream: a two-byte big-endian length that counts the whole record, the
// record type, the data type and length - 4 bytes of data. Readers of one file may run on
// several threads, each over its own part of it.
#include "BinaryFile.h"
#include "GdsNumbers.h"
#include "GdsRecords.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

struct GdsRecord {
    unsigned length = 0;   // as stored, header included
    std::uint8_t type = 0;
    std::uint8_t dataType = 0;
    // length - 4 bytes in the reader's own memory: valid until it reads again.
    std::span<const std::uint8_t> data;

    GdsRecordId Id() const { return GdsRecordIdOf(type, dataType); }
};

class GdsRecordReader {
public:
    // End: the stream ended cleanly before a record; Truncated: it ended inside one (the
    // header fields are set when all four header bytes were there); BadLength: the length
    // field is below 4 (length, type and data type are set, the data is empty).
    enum class Result { Ok, End, Truncated, BadLength };

    // Reads on from where the file stands, as a pipe is read too.
    explicit GdsRecordReader(BinaryInputFile& file)
        : file_(file), sequential_(&file), windowOffset_(file.Tell()) {}
    // Reads the bytes [start, end) of the file and no others, apart from its position.
    GdsRecordReader(const BinaryInputFile& file, std::uint64_t start, std::uint64_t end)
        : file_(file), end_(end), windowOffset_(start) {}

    // The next n bytes as they stand, record boundaries or not; false when fewer are left.
    bool ReadExact(std::uint8_t* out, std::size_t n);

    Result Next(GdsRecord& rec) {
        if (filled_ - begin_ >= 4) {
            const std::uint8_t* at = buffer_.data() + begin_;
            const unsigned length = GdsUInt16(at);
            if (length >= 4 && length <= filled_ - begin_) {
                Frame(rec, at, length);
                return Result::Ok;
            }
        }
        return NextAcross(rec);
    }

    // File offset of the first byte not read yet.
    std::uint64_t Offset() const { return windowOffset_ + begin_; }

private:
    static constexpr std::size_t kWindow = 256 * 1024;

    void Frame(GdsRecord& rec, const std::uint8_t* at, unsigned length) {
        rec.length = length;
        rec.type = at[2];
        rec.dataType = at[3];
        rec.data = {at + 4, length - 4};
        begin_ += length;
    }
    // A record that reaches past the window, or one that cannot be framed.
    Result NextAcross(GdsRecord& rec);
    // At least n unread bytes in the window, unless the file or the part ends first.
    bool Fill(std::size_t n) { return filled_ - begin_ >= n || Refill(n); }
    bool Refill(std::size_t n);

    const BinaryInputFile& file_;
    BinaryInputFile* sequential_ = nullptr;
    std::uint64_t end_ = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t windowOffset_;   // file offset of buffer_[0]
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;    // first unread byte
    std::size_t filled_ = 0;   // end of the bytes read into the window
};
