/*
 * Tests how a listing is shown: the colour of a line, the lines of one page and the scrolling
 * arithmetic. The page tests fill a ListingBuffer and read it back through ListingPage, while the
 * scroll cases are a table of plain numbers that needs no listing.
 */
#include "inspector/ListingBuffer.h"
#include "inspector/ListingPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes n entries, which give n + 1 text lines when n is above zero, because the first entry
// brings a line feed of its own. "line i" therefore stands at text line i + 1.
ListingBuffer WithEntries(std::size_t n) {
    ListingBuffer b;
    if (n == 0) return b;
    b.Append("File: x.gds\n");
    for (std::size_t i = 1; i < n; ++i) b.Append("line " + std::to_string(i));
    return b;
}

// The expected colours go with the fifth character: '=' is blue, '-' is green, '>' is red and
// others are black. "ab>" and the empty line have no fifth character and stay black.
TEST(ListingPage, ColoursFollowTheFlagColumn) {
    struct Case { const char* line; LineColour colour; };
    const Case cases[] = {
        {"=====BEGIN OF NEW STRUCTURE DEFINITION====================", LineColour::Blue},
        {"-----BEGIN OF NEW ELEMENT: BOX----------------------------", LineColour::Green},
        {"0C00>TEXT", LineColour::Red},
        {"0800 BOUNDARY", LineColour::Black},
        {"     Vexlay group with index: 3", LineColour::Black},
        {"ab>", LineColour::Black},
        {"", LineColour::Black},
        {"File: a.gds", LineColour::Black},
        {"1F 6 (Ignored by Vexlay)", LineColour::Black},
    };
    for (const auto& c : cases) EXPECT_EQ(ColourOfLine(c.line), c.colour) << c.line;
}

TEST(ListingPage, ShowsSixtyLinesFromTheTopLine) {
    const ListingBuffer b = WithEntries(300);
    auto page = ListingPage(b, 0);
    ASSERT_EQ(page.size(), 60u);
    EXPECT_EQ(page[0].text, "File: x.gds");
    EXPECT_EQ(page[1].text, "");  // the File entry's own line feed
    EXPECT_EQ(page[2].text, "line 1");
    page = ListingPage(b, 150);
    EXPECT_EQ(page[0].text, "line 149");
    page = ListingPage(b, 280);
    ASSERT_EQ(page.size(), 21u);  // 301 text lines
    EXPECT_EQ(page.back().text, "line 299");
    EXPECT_TRUE(ListingPage(b, 301).empty());
    EXPECT_TRUE(ListingPage(ListingBuffer(), 0).empty());
}

TEST(ListingPage, LongLinesShowTheirFirst199Characters) {
    ListingBuffer b;
    b.Append(std::string(300, 'x'));
    const auto page = ListingPage(b, 0);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].text.size(), 199u);
}

struct ScrollCase {
    const char* name;
    ScrollCode code;
    std::size_t top, n;
    int position;
    ScrollResult expected;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class Scrolling : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(Scrolling, MovesTopLineAndThumb) {
    const auto& c = GetParam();
    const ScrollResult r = ApplyScroll(c.code, c.top, c.n, c.position);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.position, c.expected.position);
    EXPECT_EQ(r.changed, c.expected.changed);
}

// Expected results are top line, thumb position and whether the view moved. A page is 31 entries,
// and after a line or page step in a longer listing the thumb is top * 100 / (n - 1), rounded
// down: 31 * 100 / 299 gives 10. A released thumb goes the other way with n, so 50 of 300 gives
// 150. The case names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Codes, Scrolling,
    ::testing::Values(
        ScrollCase{"PageDownFromTheTop", ScrollCode::PageDown, 0, 300, 0, {31, 10, true}},
        ScrollCase{"ThumbReleasedAtHalf", ScrollCode::ThumbPosition, 0, 300, 50, {150, 50, true}},
        ScrollCase{"LineDownAtTheLastEntry", ScrollCode::LineDown, 299, 300, 100, {299, 100, false}},
        ScrollCase{"LineDownClampsAtN", ScrollCode::LineDown, 298, 300, 99, {299, 100, true}},
        ScrollCase{"LineUpAtTheTop", ScrollCode::LineUp, 0, 300, 0, {0, 0, false}},
        ScrollCase{"LineUp", ScrollCode::LineUp, 31, 300, 10, {30, 10, true}},
        ScrollCase{"PageUpStopsAtZero", ScrollCode::PageUp, 20, 300, 6, {0, 0, true}},
        ScrollCase{"PageDownNearTheEnd", ScrollCode::PageDown, 290, 300, 96, {299, 100, true}},
        ScrollCase{"TrackMovesNothing", ScrollCode::ThumbTrack, 5, 300, 70, {5, 70, false}},
        ScrollCase{"EndScrollMovesNothing", ScrollCode::EndScroll, 5, 300, 2, {5, 2, false}},
        ScrollCase{"OneEntryKeepsTheThumbAtZero", ScrollCode::LineDown, 0, 1, 0, {1, 0, true}},
        ScrollCase{"EmptyListing", ScrollCode::PageDown, 0, 0, 0, {0, 0, false}},
        ScrollCase{"ThumbAtTheEndShowsFromN", ScrollCode::ThumbPosition, 0, 300, 100, {300, 100, true}},
        // 64-bit arithmetic: a listing of billions of entries does not wrap
        ScrollCase{"HugeListing", ScrollCode::PageDown, 4000000000ULL, 8000000001ULL, 50,
                   {4000000031ULL, 50, true}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
