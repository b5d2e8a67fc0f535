#pragma once
// Little-endian fields of metafile records, appended to a byte buffer; sizes are patched in
// once a record is complete.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SurfaceTypes.h"

namespace gdi::metafile {

class Bytes {
public:
    std::vector<std::uint8_t>& Data() { return data_; }
    std::size_t Size() const { return data_.size(); }

    void U8(unsigned v) { data_.push_back(std::uint8_t(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void I16(int v) { U16(unsigned(std::uint16_t(std::int16_t(v)))); }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I32(std::int32_t v) { U32(std::uint32_t(v)); }
    void PadTo(std::size_t multiple) {
        while (data_.size() % multiple != 0) U8(0);
    }
    void PatchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) data_[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    }
    void Patch(std::size_t at, const std::vector<std::uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), data_.begin() + std::ptrdiff_t(at));
    }

    // A device-independent bitmap: its 40-byte header and 24-bit rows, bottom row first,
    // each padded to four bytes. pixels: top row first.
    void Dib(int width, int height, const std::vector<COLORREF>& pixels) {
        const std::uint32_t stride = DibStride(width);
        U32(40);
        U32(std::uint32_t(width));
        U32(std::uint32_t(height));
        U16(1);   // planes
        U16(24);  // bits per pixel
        U32(0);   // uncompressed
        U32(stride * std::uint32_t(height));
        U32(0), U32(0), U32(0), U32(0);  // no resolution, no colour table
        for (int y = height - 1; y >= 0; --y) {
            const std::size_t row = std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x) {
                const COLORREF c = pixels[row + std::size_t(x)];
                U8(GetBValue(c)), U8(GetGValue(c)), U8(GetRValue(c));
            }
            for (std::uint32_t pad = 3 * std::uint32_t(width); pad < stride; ++pad) U8(0);
        }
    }
    static std::uint32_t DibStride(int width) { return (3 * std::uint32_t(width) + 3) / 4 * 4; }

private:
    std::vector<std::uint8_t> data_;
};

}  // namespace gdi::metafile
