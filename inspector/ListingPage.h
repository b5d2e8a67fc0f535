#pragma once
// One page of the listing as the window shows it, and the scroll bar's own arithmetic.
#include <cstddef>
#include <string_view>
#include <vector>

class ListingBuffer;

enum class LineColour { Black, Blue, Green, Red };

struct PageLine {
    std::string_view text;  // at most kShownLineChars characters of the line
    LineColour colour;
};

constexpr std::size_t kPageLines = 60;
constexpr std::size_t kShownLineChars = 199;
constexpr long long kScrollPage = 31;

// The colour of a line by its flag column: '=' blue, '-' green, '>' red, else black.
LineColour ColourOfLine(std::string_view line);

// Up to kPageLines lines from text line `top` on; empty when the listing has no block.
std::vector<PageLine> ListingPage(const ListingBuffer& listing, std::size_t top);

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

struct ScrollResult {
    std::size_t top;  // the new top line
    int position;     // the thumb, 0..100
    bool changed;     // the top line moved: show the page again
};

// n is the listing's entry count; position is the thumb as the user left it.
ScrollResult ApplyScroll(ScrollCode code, std::size_t top, std::size_t n, int position);
