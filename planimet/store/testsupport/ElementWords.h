#pragma once
// Element records of the area calculator's store as a test value: a failing comparison
// prints them record by record, by type and fields ("RECT L2 short (0,-30) 10x30"), where a
// plain vector would print each header as one large integer.
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// A vector of words in every other respect, so that helpers returning it need no change at
// their callers.
class ElementWords : public std::vector<std::uint32_t> {
public:
    using std::vector<std::uint32_t>::vector;
    ElementWords(std::vector<std::uint32_t> words) : std::vector<std::uint32_t>(std::move(words)) {}
    explicit ElementWords(std::span<const std::uint32_t> words)
        : std::vector<std::uint32_t>(words.begin(), words.end()) {}
};

// One line per record, in order. Every word shows in some field, so two different runs of
// words never read the same. Words that do not frame a record (a length of zero or beyond the
// end, a length the type cannot have, a reserved type) are listed as numbers.
std::string DescribeElements(std::span<const std::uint32_t> words);

void PrintTo(const ElementWords& words, std::ostream* os);
