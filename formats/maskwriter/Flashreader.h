#pragma once
// What the flash-file readers (EMK, Mann) share: the characters of the file one at a time,
// integers as the formats write them, and the flashes appended to the main symbol.
#include "common/BinaryFile.h"

#include <climits>
#include <cstdint>

class SymbolDescription;

class CharSource {
public:
    explicit CharSource(BinaryInputFile& file) : file_(file) {}
    // The next character, -1 at the end.
    int Get() {
        if (pos_ == size_) {
            size_ = file_.Read(buffer_, sizeof buffer_);
            pos_ = 0;
            if (size_ == 0) return -1;
        }
        return static_cast<unsigned char>(buffer_[pos_++]);
    }

private:
    BinaryInputFile& file_;
    char buffer_[1 << 16];
    std::size_t pos_ = 0, size_ = 0;
};

// An optional '-' and decimal digits; carriage return, line feed and '!' before and inside
// the number are skipped. `next` is the character that ended it. Saturates rather than
// overflowing. With the quarter digit one more digit is appended: 5 after a last digit 2 or
// 7, else 0 (tenths of a mil read as hundredths, 12 as 125).
inline long long ReadFlashInteger(CharSource& in, int& next, bool quarterDigit = false) {
    int c = in.Get();
    while (c == '\r' || c == '\n' || c == '!') c = in.Get();
    bool neg = false;
    if (c == '-') {
        neg = true;
        c = in.Get();
    }
    long long v = 0;
    int last = -1;
    auto append = [&v](int digit) { v = v > (LLONG_MAX - 9) / 10 ? LLONG_MAX : v * 10 + digit; };
    for (;; c = in.Get()) {
        if (c == '\r' || c == '\n' || c == '!') continue;
        if (c < '0' || c > '9') break;
        append(c - '0');
        last = c - '0';
    }
    if (quarterDigit) append(last == 2 || last == 7 ? 5 : 0);
    next = c;
    return neg ? -v : v;
}

// Flashes on layer 0 of the main symbol: a rotated box when the angle is not 0, else a
// rectangle from the centre less half the sizes (integer halves) to the centre plus them.
// A flash beyond the coordinate range is left out and counted.
class FlashShapes {
public:
    explicit FlashShapes(SymbolDescription& main) : main_(main) {}
    void Add(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, double degrees);
    void LeaveOut() { ++outside_; }
    // One warning when some flash was left out.
    void ReportLeftOut() const;

private:
    SymbolDescription& main_;
    std::int64_t outside_ = 0;
};
