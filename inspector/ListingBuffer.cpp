/*
 * Stores text entries in a list of blocks and finds a line in them by its number. Append and
 * AppendLine both end in Add, which opens a block through StartBlock when the entry does not fit
 * and keeps the line starts and the totals in step with the text. Lines and LineOffset begin at
 * Find, which relies on those starts. Splice joins two listings by shifting block positions, and
 * the functions at the end work on one shared listing.
 */
#include "ListingBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

void ListingBuffer::StartBlock(std::size_t bytes) {
    Block block;
    // blocks grow up to their full size, so that a short listing stays small
    const std::size_t grown = blocks_.empty() ? kFirstBlockBytes : 2 * blocks_.back().capacity;
    // Sizes run 4096, 8192 and so on up to 256 KiB; a longer entry gets a block of exactly its own
    // size. After Seal the doubling starts from the shrunken capacity.
    block.capacity = std::max(bytes, std::clamp(grown, kFirstBlockBytes, kBlockBytes));
    block.text = std::make_unique_for_overwrite<char[]>(block.capacity);
    block.firstLine = lines_;
    block.firstByte = bytes_;
    block.starts.reserve(64);
    block.starts.push_back(0);
    blocks_.push_back(std::move(block));
}

void ListingBuffer::Append(std::string_view entry) {
    std::size_t inner = 0;
    // An empty view may hold a null pointer, which memchr must not be given.
    if (!entry.empty())
        for (const char *p = entry.data(), *end = p + entry.size();
             (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))); ++p)
            ++inner;
    Add(entry, inner);
}

void ListingBuffer::AppendLine(std::string_view line) {
    assert(line.empty() || std::memchr(line.data(), '\n', line.size()) == nullptr);
    Add(line, 0);
}

// `inner` must equal the line feeds inside the entry: lines_ grows by inner + 1, and Find would
// look in the wrong place if the two disagreed.
void ListingBuffer::Add(std::string_view entry, std::size_t inner) {
    // Set before anything can fail, so HasBlock() is true even when the first entry is dropped.
    hasBlock_ = true;
    const std::size_t size = entry.size() + 1;
    try {
        // every allocation happens before the listing changes, so a failed one drops the entry whole
        if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < size) StartBlock(size);
        Block& block = blocks_.back();
        // An upper bound on the starts this entry can add: with inner = 0 one line ends, which
        // crosses at most one multiple of kLineStep. Reserving here keeps push_back below from
        // throwing halfway.
        const std::size_t startsNeeded = block.starts.size() + (inner + 1) / kLineStep + 1;
        if (startsNeeded > block.starts.capacity())
            block.starts.reserve(std::max(startsNeeded, 2 * block.starts.capacity()));

        char* const at = block.text.get() + block.size;
        if (!entry.empty()) std::memcpy(at, entry.data(), entry.size());
        at[entry.size()] = '\n';
        // remember where every kLineStep-th line of the block starts, so that a page far down is found fast
        auto endLine = [&](std::size_t next) {
            ++block.lines;
            if (block.lines % kLineStep == 0) block.starts.push_back(next);
        };
        // The search stops short of the closing line feed, which the endLine call after it counts.
        if (inner > 0) {
            for (const char* p = at; (p = static_cast<const char*>(std::memchr(p, '\n', at + entry.size() - p))); ++p)
                endLine(std::size_t(p + 1 - block.text.get()));
        }
        endLine(block.size + size);
        block.size += size;
        lines_ += inner + 1;
        bytes_ += size;
        ++entries_;
    } catch (const std::bad_alloc&) {
        // an entry that no longer fits is dropped; later ones are tried again
    }
}

// Replaces the last block's text with an exact copy, so views taken from that block earlier no
// longer hold. With capacity equal to size, the next Add opens a new block.
void ListingBuffer::Seal() {
    if (blocks_.empty()) return;
    Block& last = blocks_.back();
    if (last.size == last.capacity) return;
    try {
        auto text = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(last.size, 1));
        std::memcpy(text.get(), last.text.get(), last.size);
        last.text = std::move(text);
        last.capacity = last.size;
    } catch (const std::bad_alloc&) {
        // the block keeps its room
    }
}

void ListingBuffer::Splice(ListingBuffer&& tail) {
    if (!tail.hasBlock_) return;
    Seal();
    // room grows geometrically: a listing joined from many chunks moves its blocks a few times in all
    const std::size_t needed = blocks_.size() + tail.blocks_.size();
    // The only step here that can throw, and it comes before any block moves, so a failure leaves
    // the tail's entries with the tail.
    if (needed > blocks_.capacity()) blocks_.reserve(std::max(needed, 2 * blocks_.capacity()));
    for (Block& block : tail.blocks_) {
        block.firstLine += lines_;
        block.firstByte += bytes_;
        blocks_.push_back(std::move(block));
    }
    hasBlock_ = true;
    entries_ += tail.entries_;
    lines_ += tail.lines_;
    bytes_ += tail.bytes_;
    // The moved blocks have lost their text, so the tail must not keep them or its old totals.
    tail.Clear();
}

void ListingBuffer::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    hasBlock_ = false;
    entries_ = 0;
    lines_ = 0;
    bytes_ = 0;
    topLine = 0;
}

const ListingBuffer::Block* ListingBuffer::Find(std::size_t line, std::size_t& at) const {
    if (line >= lines_) return nullptr;
    // the last block that starts at or before the line (a block left empty by a failed entry
    // comes before the block that holds its lines)
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                        [](std::size_t l, const Block& b) { return l < b.firstLine; });
    const Block& block = *(after - 1);
    const std::size_t local = line - block.firstLine;
    at = block.starts[local / kLineStep];
    for (std::size_t k = local % kLineStep; k > 0; --k)
        at = std::size_t(static_cast<const char*>(std::memchr(block.text.get() + at, '\n', block.size - at)) -
                         block.text.get()) + 1;
    return &block;
}

std::vector<std::string_view> ListingBuffer::Lines(std::size_t first, std::size_t count) const {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    const Block* block = Find(first, at);
    if (!block) return lines;
    const Block* const last = blocks_.data() + blocks_.size() - 1;
    while (lines.size() < count) {
        // Moves on past the end of a block, and past blocks left empty.
        while (at >= block->size) {
            if (block == last) return lines;
            ++block;
            at = 0;
        }
        const char* const start = block->text.get() + at;
        // Never null, because the text of a block ends with a line feed.
        const char* const lf = static_cast<const char*>(std::memchr(start, '\n', block->size - at));
        lines.emplace_back(start, std::size_t(lf - start));
        at += std::size_t(lf - start) + 1;
    }
    return lines;
}

// The pieces point into the blocks, so they hold only until the listing is cleared or its last
// block is sealed.
std::vector<std::string_view> ListingBuffer::Pieces() const {
    std::vector<std::string_view> pieces;
    for (const Block& block : blocks_)
        if (block.size > 0) pieces.emplace_back(block.text.get(), block.size);
    return pieces;
}

std::string ListingBuffer::Text() const {
    std::string text;
    text.reserve(bytes_);
    for (std::string_view piece : Pieces()) text.append(piece);
    return text;
}

std::size_t ListingBuffer::LineOffset(std::size_t line) const {
    if (!hasBlock_) return 0;
    std::size_t at = 0;
    const Block* block = Find(line, at);
    return block ? block->firstByte + at : bytes_;
}

ListingBuffer& Listing() {
    // Built on the first call; the listing itself takes no lock.
    static ListingBuffer listing;
    return listing;
}

void AppendListingLine(std::string_view entry) { Listing().Append(entry); }

void ClearListing() { Listing().Clear(); }
