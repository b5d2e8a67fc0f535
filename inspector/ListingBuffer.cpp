#include "ListingBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

void ListingBuffer::Append(std::string_view entry) {
    try {
        if (!hasBlock_) {
            text_.reserve(10000);
            lineStarts_.assign(1, 0);
            hasBlock_ = true;
        }
        // every allocation happens before the listing changes, so a failed one drops the entry whole
        text_.reserve(text_.size() + entry.size() + 1);  // grows geometrically
        const std::size_t startsNeeded = lineStarts_.size() + entry.size() / kLineStep + 2;
        if (startsNeeded > lineStarts_.capacity())
            lineStarts_.reserve(std::max(startsNeeded, 2 * lineStarts_.capacity()));
        const std::size_t base = text_.size();
        text_.append(entry);
        text_.push_back('\n');
        // remember where every kLineStep-th line starts, so that a page far down is found fast
        const char* start = text_.data() + base;
        const char* end = text_.data() + text_.size();
        for (const char* p = start; p < end;) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!lf) break;
            ++lines_;
            if (lines_ % kLineStep == 0) lineStarts_.push_back(std::size_t(lf + 1 - text_.data()));
            p = lf + 1;
        }
        ++entries_;
    } catch (const std::bad_alloc&) {
        // an entry that no longer fits is dropped; later ones are tried again
    }
}

void ListingBuffer::Clear() {
    text_.clear();
    text_.shrink_to_fit();
    lineStarts_.clear();
    lineStarts_.shrink_to_fit();
    hasBlock_ = false;
    entries_ = 0;
    lines_ = 0;
    topLine = 0;
}

std::size_t ListingBuffer::LineOffset(std::size_t line) const {
    if (!hasBlock_) return 0;
    if (line >= lines_) return text_.size();
    std::size_t at = lineStarts_[line / kLineStep];
    for (std::size_t k = line % kLineStep; k > 0; --k)
        at = std::size_t(static_cast<const char*>(std::memchr(text_.data() + at, '\n', text_.size() - at)) -
                         text_.data()) + 1;
    return at;
}

ListingBuffer& Listing() {
    static ListingBuffer listing;
    return listing;
}

void AppendListingLine(std::string_view entry) { Listing().Append(entry); }

void ClearListing() { Listing().Clear(); }
