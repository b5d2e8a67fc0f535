#include "GdsStream.h"

#include "GdsNumbers.h"

#include <bit>
#include <cmath>
#include <cstring>

void EncodeGdsReal(double x, std::uint8_t out[8]) {
    std::memset(out, 0, 8);
    if (x == 0 || std::isnan(x)) return;
    double c = std::fabs(x);
    int e = 64;
    while (c >= 1) {
        c /= 16;
        ++e;
    }
    while (c < 1.0 / 16) {
        c *= 16;
        --e;
    }
    // Outside the 7-bit exponent the value cannot be stored; clamp to the nearest end.
    if (e > 127) {
        e = 127;
        c = 1.0 - 1.0 / 72057594037927936.0;
    } else if (e < 0) {
        return;
    }
    out[0] = std::uint8_t(e | (x < 0 ? 0x80 : 0));
    for (int i = 1; i < 8; ++i) {
        c *= 256;
        const double digit = std::floor(c);
        out[i] = std::uint8_t(digit);
        c -= digit;
    }
}

// ---- reader ----

GdsRecordReader::GdsRecordReader(BinaryInputFile& file)
    : file_(file), block_(new std::uint8_t[BlockBytes]) {}

bool GdsRecordReader::Take(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
        if (pos_ == end_) {
            end_ = file_.Read(block_.get(), BlockBytes);
            pos_ = 0;
            if (end_ == 0) return false;
        }
        const std::size_t k = std::min(n, end_ - pos_);
        std::memcpy(out, block_.get() + pos_, k);
        pos_ += k;
        out += k;
        n -= k;
        consumed_ += k;
    }
    return true;
}

GdsRecordReader::Result GdsRecordReader::NextAcross(GdsRecord& rec) {
    std::uint8_t head[4];
    const std::uint64_t before = consumed_;
    if (!Take(head, 4)) return consumed_ == before ? Result::End : Result::Truncated;
    rec.length = GdsUInt16(head);
    rec.type = head[2];
    rec.dataType = head[3];
    rec.data = {};
    if (rec.length < 4) return Result::BadLength;
    const std::size_t body = rec.length - 4;
    if (body <= end_ - pos_) {   // only the header lay across
        rec.data = {block_.get() + pos_, body};
        pos_ += body;
        consumed_ += body;
        return Result::Ok;
    }
    if (across_.size() < body) across_.resize(GdsMaxBody);
    if (!Take(across_.data(), body)) return Result::Truncated;
    rec.data = {across_.data(), body};
    return Result::Ok;
}

// ---- writer ----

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
    p = Put16(p, unsigned(bodyBytes + 4));
    p[0] = type;
    p[1] = dataType;
    return p + 2;
}

std::uint8_t* PutPoints(std::uint8_t* p, const std::int32_t* points, int n) {
    p = PutHeader(p, std::size_t(8 * n), GDS_XY, 3);
    for (int i = 0; i < 2 * n; ++i) p = Put32(p, std::uint32_t(points[i]));
    return p;
}

}  // namespace

GdsStreamWriter::GdsStreamWriter(SafeFileWriter& out) : out_(out), block_(new std::uint8_t[BlockBytes]) {}

void GdsStreamWriter::NoData(std::uint8_t type) { Done(PutHeader(Room(4), 0, type, 0)); }

void GdsStreamWriter::Int16(std::uint8_t type, std::uint16_t value) { Int16s(type, &value, 1); }

void GdsStreamWriter::Int16s(std::uint8_t type, const std::uint16_t* values, int n) {
    std::uint8_t* p = PutHeader(Room(4 + 2 * std::size_t(n)), std::size_t(2 * n), type, 2);
    for (int i = 0; i < n; ++i) p = Put16(p, values[i]);
    Done(p);
}

void GdsStreamWriter::Bits(std::uint8_t type, std::uint16_t value) {
    Done(Put16(PutHeader(Room(6), 2, type, 1), value));
}

void GdsStreamWriter::Int32(std::uint8_t type, std::int32_t value) {
    Done(Put32(PutHeader(Room(8), 4, type, 3), std::uint32_t(value)));
}

void GdsStreamWriter::Real(std::uint8_t type, double value) { Reals(type, &value, 1); }

void GdsStreamWriter::Reals(std::uint8_t type, const double* values, int n) {
    std::uint8_t* p = PutHeader(Room(4 + 8 * std::size_t(n)), std::size_t(8 * n), type, 5);
    for (int i = 0; i < n; ++i, p += 8) EncodeGdsReal(values[i], p);
    Done(p);
}

void GdsStreamWriter::String(std::uint8_t type, std::string_view text) {
    const std::size_t n = std::min(text.size(), GdsMaxBody - 1);
    const std::size_t padded = n + (n & 1);
    std::uint8_t* p = PutHeader(Room(4 + padded), padded, type, 6);
    std::memcpy(p, text.data(), n);
    p += n;
    if (padded != n) *p++ = 0;
    Done(p);
}

void GdsStreamWriter::XY(const std::int32_t* points, int n) {
    Done(PutPoints(Room(4 + 8 * std::size_t(n)), points, n));
}

void GdsStreamWriter::Boundary(std::uint16_t layer, const std::int32_t* points, int n, bool close) {
    const std::size_t total = std::size_t(n) + (close ? 1 : 0);
    std::uint8_t* p = PutHeader(Room(4 + 6 + 6 + 4 + 8 * total + 4), 0, GDS_BOUNDARY, 0);
    p = Put16(PutHeader(p, 2, GDS_LAYER, 2), layer);
    p = Put16(PutHeader(p, 2, GDS_DATATYPE, 2), 0);
    p = PutHeader(p, 8 * total, GDS_XY, 3);
    for (int i = 0; i < 2 * n; ++i) p = Put32(p, std::uint32_t(points[i]));
    if (close) p = Put32(Put32(p, std::uint32_t(points[0])), std::uint32_t(points[1]));
    Done(PutHeader(p, 0, GDS_ENDEL, 0));
}

void GdsStreamWriter::PadTo2048() {
    const std::size_t rest = std::size_t(written_ % 2048);
    if (rest == 0) return;
    std::uint8_t* p = Room(2048 - rest);
    std::memset(p, 0, 2048 - rest);
    Done(p + (2048 - rest));
}

bool GdsStreamWriter::Flush() {
    if (used_ > 0) {
        if (!out_.Write(block_.get(), used_)) failed_ = true;
        used_ = 0;
    }
    return !failed_;
}
