#pragma once
// The GDS-II writer's records, built in memory and written in large blocks.
#include "common/BinaryFile.h"
#include "common/GdsRecords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Builds records in memory and hands them to a SafeFileWriter in large blocks. Each record
// is encoded through a pointer into room taken once for the whole record.
class GdsStreamWriter {
public:
    explicit GdsStreamWriter(SafeFileWriter& out);
    ~GdsStreamWriter() = default;

    void NoData(std::uint8_t type);
    void Int16(std::uint8_t type, std::uint16_t value);
    void Int16s(std::uint8_t type, const std::uint16_t* values, int n);
    // A 16-bit flag word (data type 1, as STRANS has it).
    void Bits(std::uint8_t type, std::uint16_t value);
    void Int32(std::uint8_t type, std::int32_t value);
    void Real(std::uint8_t type, double value);
    void Reals(std::uint8_t type, const double* values, int n);
    // Padded with one zero byte to an even length.
    void String(std::uint8_t type, std::string_view text);
    // n points (x, y); n must not exceed GdsMaxXYPoints.
    void XY(const std::int32_t* points, int n);
    // A whole BOUNDARY element: BOUNDARY, LAYER, DATATYPE 0, XY of the n points (and of the
    // first once more when `close` is set), ENDEL.
    void Boundary(std::uint16_t layer, const std::int32_t* points, int n, bool close = false);
    // Zero bytes up to the next multiple of 2048.
    void PadTo2048();

    std::uint64_t BytesWritten() const { return written_; }
    // False when any block could not be written.
    bool Flush();

private:
    static constexpr std::size_t BlockBytes = 1 << 20;
    // Room for n more bytes (n at most BlockBytes).
    std::uint8_t* Room(std::size_t n) {
        if (BlockBytes - used_ < n) Flush();
        return block_.get() + used_;
    }
    // The bytes up to `end` were encoded at Room.
    void Done(const std::uint8_t* end) {
        const std::size_t n = std::size_t(end - (block_.get() + used_));
        used_ += n;
        written_ += n;
    }

    SafeFileWriter& out_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    bool failed_ = false;
};
