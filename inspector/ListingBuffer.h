#pragma once
// The listing store: entries one after the other, each ending with a line feed. An entry is
// normally one text line; the first entry of a listing carries a line feed of its own.
// The text lives in a list of large blocks that never move once written, so that a listing
// of hundreds of megabytes grows without copying itself and costs little more than its text.
// No line is split between blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ListingBuffer {
public:
    // No block exists until the first entry.
    bool HasBlock() const { return hasBlock_; }
    void Append(std::string_view entry);
    // An entry of one text line: the text holds no line feed.
    void AppendLine(std::string_view line);
    void Clear();
    // Moves the entries of `tail` after this listing's own, without copying their text.
    void Splice(ListingBuffer&& tail);
    // Gives the unused room of the last block back; later entries go to a new block.
    void Seal();

    std::size_t EntryCount() const { return entries_; }
    // Lines ended by a line feed.
    std::size_t TextLineCount() const { return lines_; }
    // Bytes of text.
    std::size_t TextSize() const { return bytes_; }

    // Up to `count` text lines from `first` on, without their line feeds.
    std::vector<std::string_view> Lines(std::size_t first, std::size_t count) const;
    // The text in order, as pieces that each end with a line feed.
    std::vector<std::string_view> Pieces() const;
    // The whole text as one string: a copy, for small listings.
    std::string Text() const;
    // Offset in Text() of the first byte of text line `line`; the end of the text when there are fewer.
    std::size_t LineOffset(std::size_t line) const;

    // First text line the window shows.
    std::size_t topLine = 0;

private:
    static constexpr std::size_t kFirstBlockBytes = 4096;
    static constexpr std::size_t kBlockBytes = 256 * 1024;
    static constexpr std::size_t kLineStep = 256;  // one remembered line start per step

    struct Block {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
        std::size_t capacity = 0;
        std::size_t firstLine = 0;  // listing line of the block's first line
        std::size_t firstByte = 0;  // listing offset of the block's first byte
        std::size_t lines = 0;
        std::vector<std::uint32_t> starts;  // offset of the block's line k * kLineStep
    };

    void StartBlock(std::size_t bytes);
    void Add(std::string_view entry, std::size_t innerLineFeeds);
    // The block holding text line `line`, and where that line starts in it; null past the end.
    const Block* Find(std::size_t line, std::size_t& at) const;

    std::vector<Block> blocks_;
    bool hasBlock_ = false;
    std::size_t entries_ = 0;
    std::size_t lines_ = 0;
    std::size_t bytes_ = 0;
};

// The inspector's one listing.
ListingBuffer& Listing();
void AppendListingLine(std::string_view entry);
void ClearListing();
