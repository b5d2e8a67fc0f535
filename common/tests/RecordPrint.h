#pragma once
// Pieces of the test printouts of record words (the editor's element records, the area
// calculator's store): numbers in the fewest digits that read back the same, runs of words
// framed by their headers' lengths, and the lines laid out under gtest's "Which is:".
#include "common/NumberText.h"
#include "common/TransformMatrix.h"

#include <charconv>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

// Values differing in the last bit print differently, and 0.1 prints as 0.1.
inline std::string ShortestText(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// "m[a b c d tx ty]".
inline std::string MatrixText(const TransformMatrix& m) {
    return "m[" + ShortestText(m.a) + " " + ShortestText(m.b) + " " + ShortestText(m.c) + " " +
           ShortestText(m.d) + " " + ShortestText(m.tx) + " " + ShortestText(m.ty) + "]";
}

// The words as signed numbers, blank-separated.
template <class Word>
std::string NumbersText(std::span<const Word> words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) out += CFormat(i ? " %d" : "%d", std::int32_t(words[i]));
    return out;
}

// One line per record, each from `describe` on the record's words; `lengthOf` reads a
// header's length. Words from a length of zero or one beyond the end on are listed as numbers.
template <class Word, class LengthOf, class Describe>
std::string DescribeFramed(std::span<const Word> words, LengthOf lengthOf, Describe describe) {
    std::string out;
    std::size_t at = 0;
    while (at < words.size()) {
        const std::size_t len = std::size_t(lengthOf(words[at]));
        if (!out.empty()) out += "\n";
        if (len == 0 || len > words.size() - at) {
            out += "unframed words: " + NumbersText(words.subspan(at));
            break;
        }
        out += describe(words.subspan(at, len));
        at += len;
    }
    return out;
}

// One line as it is; several each on a line of their own, indented under "Which is:".
inline void PrintLines(const std::string& text, std::ostream* os) {
    if (text.empty()) {
        *os << "(no records)";
        return;
    }
    if (text.find('\n') == std::string::npos) {
        *os << text;
        return;
    }
    std::string indented;
    for (char c : text) indented += c == '\n' ? std::string("\n    ") : std::string(1, c);
    *os << "\n    " << indented;
}
