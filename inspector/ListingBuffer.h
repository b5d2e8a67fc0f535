#pragma once
// The listing store: entries one after the other, each ending with a line feed. An entry is
// normally one text line; the first entry of a listing carries a line feed of its own.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ListingBuffer {
public:
    // No block exists until the first entry.
    bool HasBlock() const { return hasBlock_; }
    void Append(std::string_view entry);
    void Clear();

    std::string_view Text() const { return text_; }
    std::size_t EntryCount() const { return entries_; }
    // Lines ended by a line feed.
    std::size_t TextLineCount() const { return lines_; }
    // Offset of the first byte of text line `line`; the end of the text when there are fewer.
    std::size_t LineOffset(std::size_t line) const;

    // First text line the window shows.
    std::size_t topLine = 0;

private:
    static constexpr std::size_t kLineStep = 256;  // one remembered line start per step

    std::string text_;
    bool hasBlock_ = false;
    std::size_t entries_ = 0;
    std::size_t lines_ = 0;
    std::vector<std::size_t> lineStarts_;  // start of line k * kLineStep
};

// The inspector's one listing.
ListingBuffer& Listing();
void AppendListingLine(std::string_view entry);
void ClearListing();
