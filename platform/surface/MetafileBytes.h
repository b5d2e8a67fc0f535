#pragma once
// Little-endian fields of metafile records, appended to a byte buffer; sizes are patched in
// once a record is complete.
#include <cstddef>
#include <cstdint>
#include <vector>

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
    void PatchU16(std::size_t at, unsigned v) {
        data_[at] = std::uint8_t(v & 0xFF);
        data_[at + 1] = std::uint8_t((v >> 8) & 0xFF);
    }

private:
    std::vector<std::uint8_t> data_;
};

}  // namespace gdi::metafile
