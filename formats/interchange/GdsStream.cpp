#include "GdsStream.h"

#include "GdsNumbers.h"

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

void GdsStreamWriter::Put16(unsigned v) {
    Byte(std::uint8_t(v >> 8));
    Byte(std::uint8_t(v));
}

void GdsStreamWriter::Put32(std::uint32_t v) {
    Byte(std::uint8_t(v >> 24));
    Byte(std::uint8_t(v >> 16));
    Byte(std::uint8_t(v >> 8));
    Byte(std::uint8_t(v));
}

void GdsStreamWriter::Header(std::size_t bodyBytes, std::uint8_t type, std::uint8_t dataType) {
    Put16(unsigned(bodyBytes + 4));
    Byte(type);
    Byte(dataType);
    written_ += bodyBytes + 4;
}

void GdsStreamWriter::MaybeFlush() {
    if (buffer_.size() >= (1u << 20)) Flush();
}

void GdsStreamWriter::NoData(std::uint8_t type) {
    Header(0, type, 0);
    MaybeFlush();
}

void GdsStreamWriter::Int16(std::uint8_t type, std::uint16_t value) { Int16s(type, &value, 1); }

void GdsStreamWriter::Int16s(std::uint8_t type, const std::uint16_t* values, int n) {
    Header(std::size_t(2 * n), type, 2);
    for (int i = 0; i < n; ++i) Put16(values[i]);
    MaybeFlush();
}

void GdsStreamWriter::Bits(std::uint8_t type, std::uint16_t value) {
    Header(2, type, 1);
    Put16(value);
    MaybeFlush();
}

void GdsStreamWriter::Int32(std::uint8_t type, std::int32_t value) {
    Header(4, type, 3);
    Put32(std::uint32_t(value));
    MaybeFlush();
}

void GdsStreamWriter::Real(std::uint8_t type, double value) { Reals(type, &value, 1); }

void GdsStreamWriter::Reals(std::uint8_t type, const double* values, int n) {
    Header(std::size_t(8 * n), type, 5);
    for (int i = 0; i < n; ++i) {
        std::uint8_t b[8];
        EncodeGdsReal(values[i], b);
        buffer_.insert(buffer_.end(), b, b + 8);
    }
    MaybeFlush();
}

void GdsStreamWriter::String(std::uint8_t type, std::string_view text) {
    const std::size_t n = std::min(text.size(), GdsMaxBody - 1);
    const std::size_t padded = n + (n & 1);
    Header(padded, type, 6);
    buffer_.insert(buffer_.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
    if (padded != n) Byte(0);
    MaybeFlush();
}

void GdsStreamWriter::XY(const std::int32_t* points, int n) {
    Header(std::size_t(8 * n), GDS_XY, 3);
    for (int i = 0; i < 2 * n; ++i) Put32(std::uint32_t(points[i]));
    MaybeFlush();
}

void GdsStreamWriter::PadTo2048() {
    const std::uint64_t rest = written_ % 2048;
    if (rest == 0) return;
    buffer_.insert(buffer_.end(), std::size_t(2048 - rest), 0);
    written_ += 2048 - rest;
}

bool GdsStreamWriter::Flush() {
    if (!buffer_.empty()) {
        if (!out_.Write(buffer_.data(), buffer_.size())) failed_ = true;
        buffer_.clear();
    }
    return !failed_;
}
