/*
 * Translates between the packed 32-bit words of element records and the matrices, fonts and
 * strings the editor works with. The matrix and font functions take a pointer to the first word of
 * their block and check neither kind nor length, whereas TextCharacters takes the whole record.
 */
#include "Unitobjects.h"
#include "common/Rounding.h"

#include <bit>
#include <cmath>
#include <string>

TransformMatrix ReadMatrix(const std::int32_t* words) {
    double v[6];
    for (int i = 0; i < 6; ++i) {
        // The inner cast to unsigned stops a negative low word from sign-extending over the high
        // half.
        const std::uint64_t bits = std::uint64_t(std::uint32_t(words[2 * i])) |
                                   std::uint64_t(std::uint32_t(words[2 * i + 1])) << 32;
        v[i] = std::bit_cast<double>(bits);
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

void WriteMatrix(std::int32_t* words, const TransformMatrix& m) {
    const double v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (int i = 0; i < 6; ++i) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(v[i]);
        words[2 * i] = std::int32_t(std::uint32_t(bits));
        words[2 * i + 1] = std::int32_t(std::uint32_t(bits >> 32));
    }
}

void TransformPoints(std::int32_t* points, int n, const TransformMatrix& m) {
    for (int i = 0; i < n; ++i) {
        // Both coordinates are read before either is written, because y' still needs the old x.
        const double x = points[2 * i], y = points[2 * i + 1];
        points[2 * i] = RoundHalfAwaySaturated32(m.a * x + m.c * y + m.tx);
        points[2 * i + 1] = RoundHalfAwaySaturated32(m.b * x + m.d * y + m.ty);
    }
}

FontBytes ReadFontBytes(const std::int32_t* words) {
    FontBytes font{};
    // Byte 5, for example, is bits 8-15 of word 1.
    for (int i = 0; i < 60; ++i) font[i] = std::uint8_t(std::uint32_t(words[i / 4]) >> (8 * (i % 4)));
    return font;
}

void WriteFontBytes(std::int32_t* words, const FontBytes& font) {
    for (int w = 0; w < 15; ++w) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= std::uint32_t(font[4 * w + k]) << (8 * k);
        words[w] = std::int32_t(v);
    }
}

// The result points into storage, which must outlive it and stay unchanged.
std::string_view TextCharacters(const std::int32_t* record, std::string& storage) {
    const int length = HeaderLength(record[0]);
    int n = record[TextCountWord];
    const int room = (length - TextCharsWord) * 4;
    if (n < 0) n = 0;
    if (n > room) n = room;   // never read past the record
    storage.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        storage[std::size_t(i)] = char(std::uint32_t(record[TextCharsWord + i / 4]) >> (8 * (i % 4)));
    return storage;
}
