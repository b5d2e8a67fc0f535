#pragma once
// Lists a GDS-II stream record by record into the inspector's listing: the header checks,
// then one line per record with its type and data type in hexadecimal, its name, its
// decoded values and remarks on how the editor's readers treat it. Column 5 flags lines:
// '>' needs attention, '=' library and structure banners, '-' element banners.
#include <cstddef>
#include <string>

class ListingBuffer;

// How the record loop is shared out: the listing is the same whatever is chosen.
struct ListingOptions {
    unsigned threads = 0;             // 0: one per core; 1: a single pass on the calling thread
    std::size_t chunkBytes = 1 << 20;  // bytes of records each thread lists at a time
};

// Empties the listing and lists the file. True when the record loop was reached (also when
// it stopped early), false when the file cannot be opened or its start is bad; the lines
// listed before a stop or a failure stay. Problems are also shown in "Error" boxes, from
// the calling thread.
bool ListGdsRecords(const std::string& path);
bool ListGdsRecords(const std::string& path, ListingBuffer& listing, const ListingOptions& options = {});
