#pragma once
// Element record words as a test value: a failing comparison prints them record by record, by
// kind and fields ("RECT L1 (0,0;10,20)"), where a plain vector would print the header as one
// large integer.
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// A vector of words in every other respect (indexing, size, comparison with a plain vector),
// so that helpers returning it need no change at their callers.
class RecordWords : public std::vector<std::int32_t> {
public:
    using std::vector<std::int32_t>::vector;
    RecordWords(std::vector<std::int32_t> words) : std::vector<std::int32_t>(std::move(words)) {}
    explicit RecordWords(std::span<const std::int32_t> words)
        : std::vector<std::int32_t>(words.begin(), words.end()) {}
};

// One line per record, in buffer order. Every word shows in some field, so two different
// runs of words never read the same. Words that do not frame a record (a length of zero or
// beyond the end, a length the kind cannot have) are listed as numbers.
std::string DescribeRecords(std::span<const std::int32_t> words);

void PrintTo(const RecordWords& words, std::ostream* os);
