#pragma once
// Byte-level GDS-II stream: record framing for the reader and the writer, and the
// encoding of the 8-byte excess-64 reals (decoding is in common/GdsNumbers.h).
#include "BinaryFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// Record types the editor reads or writes.
enum GdsRecordType : std::uint8_t {
    GDS_HEADER = 0, GDS_BGNLIB = 1, GDS_LIBNAME = 2, GDS_UNITS = 3, GDS_ENDLIB = 4,
    GDS_BGNSTR = 5, GDS_STRNAME = 6, GDS_ENDSTR = 7, GDS_BOUNDARY = 8, GDS_PATH = 9,
    GDS_SREF = 10, GDS_AREF = 11, GDS_TEXT = 12, GDS_LAYER = 13, GDS_DATATYPE = 14,
    GDS_WIDTH = 15, GDS_XY = 16, GDS_ENDEL = 17, GDS_SNAME = 18, GDS_COLROW = 19,
    GDS_NODE = 21, GDS_TEXTTYPE = 22, GDS_STRING = 25, GDS_STRANS = 26, GDS_MAG = 27,
    GDS_ANGLE = 28, GDS_PATHTYPE = 33, GDS_NODETYPE = 42, GDS_BOX = 45, GDS_BOXTYPE = 46,
};

// The largest body a record can frame: its 16-bit length counts the 4 header bytes.
inline constexpr std::size_t GdsMaxBody = 65535 - 4;
// An XY record holds at most this many points.
inline constexpr int GdsMaxXYPoints = int(GdsMaxBody / 8);   // 8191

// 0 as eight zero bytes; otherwise the fraction is cut after seven base-256 digits, not
// rounded, so that the bytes match what the editor always wrote.
void EncodeGdsReal(double x, std::uint8_t out[8]);

struct GdsRecord {
    unsigned length = 0;   // as stored, header included
    std::uint8_t type = 0;
    std::uint8_t dataType = 0;
    // length - 4 bytes, in the reader's own memory: valid until its next record.
    std::span<const std::uint8_t> data;
};

// Reads records from a file through its own block buffer. A record is handed out where it
// lies in the block; only one that lies across two blocks is copied.
class GdsRecordReader {
public:
    enum class Result { Ok, End, Truncated, BadLength };

    explicit GdsRecordReader(BinaryInputFile& file);

    // End: the file ended cleanly before a record; Truncated: it ended inside one;
    // BadLength: the length field is below 4 (rec.length holds it).
    Result Next(GdsRecord& rec) {
        if (end_ - pos_ >= 4) {
            const std::uint8_t* p = block_.get() + pos_;
            const unsigned length = unsigned(p[0]) << 8 | p[1];
            if (length >= 4 && length <= end_ - pos_) {
                rec.length = length;
                rec.type = p[2];
                rec.dataType = p[3];
                rec.data = {p + 4, length - 4};
                pos_ += length;
                consumed_ += length;
                return Result::Ok;
            }
        }
        return NextAcross(rec);
    }
    std::uint64_t BytesRead() const { return consumed_; }

private:
    static constexpr std::size_t BlockBytes = 1 << 20;
    Result NextAcross(GdsRecord& rec);
    bool Take(std::uint8_t* out, std::size_t n);

    BinaryInputFile& file_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t pos_ = 0, end_ = 0;
    std::vector<std::uint8_t> across_;   // a record that lay across two blocks
    std::uint64_t consumed_ = 0;
};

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
