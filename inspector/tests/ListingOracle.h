#pragma once
// What every listing of any stream must keep, however broken the stream: the single pass and
// the parallel one agree byte for byte, each entry is whole lines of at most 399 characters
// without control bytes, every line is found by its number, the File entry comes first, and
// every stop shows its box. Shared by the mutation test of the suite and the fuzz driver.
#include "inspector/GdsListing.h"
#include "inspector/ListingBuffer.h"
#include "ui/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace listing_oracle {

class KeptBoxes : public MessageBoxService {
public:
    KeptBoxes() : previous_(InstalledMessageBoxService()) { InstallMessageBoxService(this); }
    ~KeptBoxes() override { InstallMessageBoxService(previous_); }
    KeptBoxes(const KeptBoxes&) = delete;
    KeptBoxes& operator=(const KeptBoxes&) = delete;
    MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons, MsgIcon) override {
        texts.push_back(std::string(caption) + ": " + std::string(text));
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;

private:
    MessageBoxService* previous_;
};

struct Outcome {
    bool result = false;
    std::string text;
    std::size_t entries = 0;
    std::size_t lines = 0;
    std::vector<std::string> boxes;
};

inline Outcome List(const std::string& path, unsigned threads, std::size_t chunkBytes, std::string& fault) {
    KeptBoxes boxes;
    ListingBuffer listing;
    Outcome out;
    out.result = ListGdsRecords(path, listing, ListingOptions{threads, chunkBytes});
    out.text = listing.Text();
    out.entries = listing.EntryCount();
    out.lines = listing.TextLineCount();
    out.boxes = boxes.texts;
    if (!fault.empty()) return out;
    if (out.text.size() != listing.TextSize()) fault = "the text size is not the size counted";
    // lines found by number, in steps that cross blocks and the remembered line starts
    std::size_t at = 0;
    std::size_t counted = 0;
    while (fault.empty() && at < out.text.size()) {
        const std::size_t lf = out.text.find('\n', at);
        if (lf == std::string::npos) {
            fault = "the text does not end with a line feed";
            break;
        }
        const std::string_view line = std::string_view(out.text).substr(at, lf - at);
        if (line.size() > 399) fault = "line " + std::to_string(counted) + " is longer than 399 characters";
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                fault = "line " + std::to_string(counted) + " holds a control byte";
                break;
            }
        if (counted % 7 == 0 || counted + 1 == out.lines) {
            const auto found = listing.Lines(counted, 1);
            if (found.size() != 1 || found[0] != line) fault = "line " + std::to_string(counted) + " is not found by its number";
        }
        at = lf + 1;
        ++counted;
    }
    if (fault.empty() && counted != out.lines) fault = "the line count is not the lines of the text";
    if (fault.empty() && !listing.Lines(out.lines, 1).empty()) fault = "a line is found past the last one";
    // the File entry carries the listing's only inner line feed
    if (fault.empty() && out.lines != out.entries + 1) fault = "an entry other than the File line holds a line feed";
    if (fault.empty() && !out.text.starts_with("File: ")) fault = "the listing does not start with its File line";
    if (fault.empty() && !out.result && out.boxes.size() != 1) fault = "a failed listing shows other than one box";
    if (fault.empty() && out.boxes.size() > 1) fault = "more than one box from one listing";
    return out;
}

// Lists the file in one pass and in parallel with the chunk sizes given; the first fault found,
// empty when none.
inline std::string Check(const std::string& path, const std::vector<std::size_t>& chunkSizes,
                         unsigned threads = 3) {
    std::string fault;
    const Outcome single = List(path, 1, 1 << 20, fault);
    if (!fault.empty()) return "single pass: " + fault;
    for (std::size_t chunk : chunkSizes) {
        const Outcome parallel = List(path, threads, chunk, fault);
        const std::string where = " (chunks of " + std::to_string(chunk) + " bytes)";
        if (!fault.empty()) return "parallel: " + fault + where;
        if (parallel.text != single.text) return "the parallel text differs from one pass" + where;
        if (parallel.entries != single.entries || parallel.lines != single.lines)
            return "the parallel counts differ from one pass" + where;
        if (parallel.boxes != single.boxes) return "the parallel boxes differ from one pass" + where;
        if (parallel.result != single.result) return "the parallel result differs from one pass" + where;
    }
    return {};
}

}  // namespace listing_oracle
