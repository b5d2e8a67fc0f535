/*
 * Cuts and colours the lines of one page, and works out the new top line and thumb for a scroll
 * command. ApplyScroll moves the top, then WithThumb holds it to the last entry and derives the
 * thumb from it. Nothing is stored here: the caller keeps the result.
 */
#include "ListingPage.h"

#include "ListingBuffer.h"

#include <algorithm>

LineColour ColourOfLine(std::string_view line) {
    if (line.size() < 5) return LineColour::Black;
    switch (line[4]) {
    case '=': return LineColour::Blue;
    case '-': return LineColour::Green;
    case '>': return LineColour::Red;
    default: return LineColour::Black;
    }
}

std::vector<PageLine> ListingPage(const ListingBuffer& listing, std::size_t top) {
    std::vector<PageLine> page;
    if (!listing.HasBlock()) return page;
    // The text still points into the listing, so a page must not outlive it.
    for (std::string_view line : listing.Lines(top, kPageLines))
        page.push_back({line.substr(0, kShownLineChars), ColourOfLine(line)});
    return page;
}

namespace {

ScrollResult WithThumb(std::size_t top, std::size_t n, bool changed) {
    if (n < 2) return {top, 0, changed};
    // the exact quotient above 100 means a top line past the last entry
    if (top > n - 1) return {n - 1, 100, changed};
    // With 201 entries, top 50 gives 5000 / 200 = 25.
    return {top, static_cast<int>(static_cast<unsigned long long>(top) * 100 / (n - 1)), changed};
}

}  // namespace

ScrollResult ApplyScroll(ScrollCode code, std::size_t top, std::size_t n, int position) {
    std::size_t t = top;
    switch (code) {
    case ScrollCode::LineUp: t = top > 0 ? top - 1 : 0; break;
    case ScrollCode::LineDown: t = std::min(top + 1, n); break;
    case ScrollCode::PageUp: t = top > std::size_t(kScrollPage) ? top - kScrollPage : 0; break;
    case ScrollCode::PageDown: t = std::min(top + std::size_t(kScrollPage), n); break;
    case ScrollCode::ThumbPosition: {
        const int p = std::clamp(position, 0, 100);
        // Position 50 of 201 entries gives 10050 / 100 = top 100.
        t = static_cast<std::size_t>(static_cast<unsigned long long>(p) * n / 100);
        return {t, position, t != top};
    }
    case ScrollCode::ThumbTrack:
    case ScrollCode::Top:
    case ScrollCode::Bottom:
    case ScrollCode::EndScroll: return {top, position, false};
    }
    const ScrollResult r = WithThumb(t, n, false);
    // Compared after the clamp, so a page down at the last entry reports no change.
    return {r.top, r.position, r.top != top};
}
