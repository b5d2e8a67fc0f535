/*
 * Encodes GDS-II records, high byte first, straight into one memory block. The record methods
 * share one path: Room reserves the whole record and may flush the block first, the Put helpers
 * write through the pointer and return the next free byte, and Done turns that end pointer into
 * the used and written counts. A failed write is remembered in failed_ and reported by Flush,
 * which the caller must run last, since the destructor writes nothing.
 */
#include "GdsStream.h"

#include "common/GdsNumbers.h"

#include <bit>
#include <cstring>

namespace {

std::uint8_t* Put16(std::uint8_t* p, unsigned v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
    return p + 2;
}

std::uint8_t* Put32(std::uint8_t* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
    return p + 4;
}

std::uint8_t* PutHeader(std::uint8_t* p, std::size_t bodyBytes, std::uint8_t type,
                        std::uint8_t dataType) {
    // The length counts the four header bytes too, so a 2-byte body is stored as 6. It has 16
    // bits: 8191 points give 65532, one point more would wrap.
    p = Put16(p, unsigned(bodyBytes + 4));
    p[0] = type;
    p[1] = dataType;
    return p + 2;
}

std::uint8_t* PutPoints(std::uint8_t* p, const std::int32_t* points, int n) {
    p = PutHeader(p, std::size_t(8 * n), GDS_XY, GDS_INT32);
    for (int i = 0; i < 2 * n; ++i) p = Put32(p, std::uint32_t(points[i]));
    return p;
}

}  // namespace

GdsStreamWriter::GdsStreamWriter(SafeFileWriter& out) : out_(out), block_(new std::uint8_t[BlockBytes]) {}

void GdsStreamWriter::NoData(std::uint8_t type) { Done(PutHeader(Room(4), 0, type, GDS_NODATA)); }

void GdsStreamWriter::Int16(std::uint8_t type, std::uint16_t value) { Int16s(type, &value, 1); }

void GdsStreamWriter::Int16s(std::uint8_t type, const std::uint16_t* values, int n) {
    std::uint8_t* p = PutHeader(Room(4 + 2 * std::size_t(n)), std::size_t(2 * n), type, GDS_INT16);
    for (int i = 0; i < n; ++i) p = Put16(p, values[i]);
    Done(p);
}

void GdsStreamWriter::Bits(std::uint8_t type, std::uint16_t value) {
    Done(Put16(PutHeader(Room(6), 2, type, GDS_BITARRAY), value));
}

void GdsStreamWriter::Int32(std::uint8_t type, std::int32_t value) {
    Done(Put32(PutHeader(Room(8), 4, type, GDS_INT32), std::uint32_t(value)));
}

void GdsStreamWriter::Real(std::uint8_t type, double value) { Reals(type, &value, 1); }

void GdsStreamWriter::Reals(std::uint8_t type, const double* values, int n) {
    std::uint8_t* p = PutHeader(Room(4 + 8 * std::size_t(n)), std::size_t(8 * n), type, GDS_REAL8);
    for (int i = 0; i < n; ++i, p += 8) EncodeGdsReal(values[i], p);
    Done(p);
}

void GdsStreamWriter::String(std::uint8_t type, std::string_view text) {
    // Longer text is cut without notice, one byte short of the limit, so that the padding zero
    // still fits. "abc" has n = 3 and padded = 4.
    const std::size_t n = std::min(text.size(), GdsMaxBody - 1);
    const std::size_t padded = n + (n & 1);
    std::uint8_t* p = PutHeader(Room(4 + padded), padded, type, GDS_ASCII);
    std::memcpy(p, text.data(), n);
    p += n;
    if (padded != n) *p++ = 0;
    Done(p);
}

void GdsStreamWriter::XY(const std::int32_t* points, int n) {
    Done(PutPoints(Room(4 + 8 * std::size_t(n)), points, n));
}

void GdsStreamWriter::Boundary(std::uint16_t layer, const std::int32_t* points, int n, bool close) {
    // Four points with `close` make total = 5 and 64 bytes for the whole element.
    const std::size_t total = std::size_t(n) + (close ? 1 : 0);
    std::uint8_t* p = PutHeader(Room(4 + 6 + 6 + 4 + 8 * total + 4), 0, GDS_BOUNDARY, GDS_NODATA);
    p = Put16(PutHeader(p, 2, GDS_LAYER, GDS_INT16), layer);
    p = Put16(PutHeader(p, 2, GDS_DATATYPE, GDS_INT16), 0);
    p = PutHeader(p, 8 * total, GDS_XY, GDS_INT32);
    for (int i = 0; i < 2 * n; ++i) p = Put32(p, std::uint32_t(points[i]));
    if (close) p = Put32(Put32(p, std::uint32_t(points[0])), std::uint32_t(points[1]));
    Done(PutHeader(p, 0, GDS_ENDEL, GDS_NODATA));
}

void GdsStreamWriter::PadTo2048() {
    // After 5000 bytes rest is 904, so 1144 zeros follow.
    const std::size_t rest = std::size_t(written_ % 2048);
    if (rest == 0) return;
    std::uint8_t* p = Room(2048 - rest);
    std::memset(p, 0, 2048 - rest);
    Done(p + (2048 - rest));
}

bool GdsStreamWriter::Flush() {
    if (used_ > 0) {
        if (!out_.Write(block_.get(), used_)) failed_ = true;
        // Emptied after a failure as well, because Room relies on the space.
        used_ = 0;
    }
    return !failed_;
}
