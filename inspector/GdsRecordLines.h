#pragma once
// The lines of one record of the listing's record loop, from the record and the lister's
// state before it.
#include "common/GdsRecordReader.h"
#include "ListerState.h"
#include "ListingBuffer.h"
#include "common/NumberText.h"

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

constexpr std::size_t kMaxListingLine = 399;

// Builds one line at a time, cut at kMaxListingLine characters, and appends it to a listing.
class LineWriter {
public:
    explicit LineWriter(ListingBuffer& listing) : listing_(listing) {}

    void Start() {
        length_ = 0;
        lineFeed_ = false;
    }
    // "%02X%02X "
    void StartRecord(unsigned type, unsigned dataType) {
        static const char hex[] = "0123456789ABCDEF";
        line_[0] = hex[(type >> 4) & 0xF];
        line_[1] = hex[type & 0xF];
        line_[2] = hex[(dataType >> 4) & 0xF];
        line_[3] = hex[dataType & 0xF];
        line_[4] = ' ';
        length_ = 5;
        lineFeed_ = false;
    }
    void Put(std::string_view text) {
        const std::size_t n = std::min(text.size(), kMaxListingLine - length_);
        std::memcpy(line_ + length_, text.data(), n);
        length_ += n;
    }
    // "%d", "%ld", "%zu"
    void PutNumber(std::integral auto value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        Put(std::string_view(digits, std::size_t(end - digits)));
    }
    template <class... A>
    void Add(std::string_view format, const A&... args) {
        const std::size_t room = kMaxListingLine - length_;
        const std::size_t n = CFormatTo(line_ + length_, room + 1, format, args...);
        length_ += n < room ? n : room;
    }
    // Bytes from the file as text: control bytes show as '?' so that every entry stays one line.
    void AddName(std::string_view name) {
        for (char c : name) {
            if (length_ >= kMaxListingLine) break;
            const unsigned char u = static_cast<unsigned char>(c);
            line_[length_++] = u < 0x20 || u == 0x7F ? '?' : c;
        }
    }
    // The entry's own line feed always survives the cut.
    void EndWithLineFeed() {
        if (length_ >= kMaxListingLine) length_ = kMaxListingLine - 1;
        line_[length_++] = '\n';
        lineFeed_ = true;
    }
    void Flag() {
        if (length_ > 4) line_[4] = '>';
    }
    // Names show control bytes as '?', so that a line holds a line feed only when it was ended with one.
    void Emit() {
        if (lineFeed_)
            listing_.Append(Text());
        else
            listing_.AppendLine(Text());
    }
    void EmitFixed(std::string_view text) {
        Start();
        Put(text);
        Emit();
    }
    template <class... A>
    void EmitText(std::string_view format, const A&... args) {
        Start();
        Add(format, args...);
        Emit();
    }
    std::string_view Text() const { return {line_, length_}; }

private:
    ListingBuffer& listing_;
    char line_[kMaxListingLine + 1];
    std::size_t length_ = 0;
    bool lineFeed_ = false;
};

// The data up to its first NUL.
std::string_view NameOf(const GdsRecord& record);

// A record too short for the value it must hold is flagged instead of decoded.
bool Holds(LineWriter& w, const GdsRecord& record, std::size_t bytes);

// Appends the lines of one record of the loop: its banner, its line and its remarks. Scale
// is hundredths of a micrometre per database unit.
void ListRecord(LineWriter& w, const GdsRecord& record, const ListerState& before, double scale);
