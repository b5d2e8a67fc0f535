/*
 * Turns short texts into polygon records with one pinned font and checks the records that come
 * out, then feeds hand-made outline bytes straight to CGlyph. A converted text is one text record,
 * followed directly by its polygon members, and word 3 of the text holds their number. In the
 * fixture tests the font source set in SetUp supplies the glyph shapes, and Insert gathers the
 * text and its members for the checks. The source is global state, so TearDown has to reset it.
 * The outline tests need no font and look at the engine's input before any polygon is made.
 */
#include "core/Unitglyph.h"

#include "ui/RecordingMessageBoxes.h"
#include "core/Unitboolean.h"
#include "core/Unitselection.h"
#include "core/Unitlayout.h"
#include "core/Unitmiscfunctions.h"
#include "core/Unitsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

const char* const kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The members are kept in record order, which is the order of the characters in the text; the
// blank test relies on this to find the second letter.
struct Glyphs {
    RecordIndex text = NoRecord;
    std::vector<RecordIndex> members;
};

class TextToPolygons : public ::testing::Test {
protected:
    // A skip here leaves out the test body, but TearDown still runs. The requested LOGFONT is
    // passed on, while the file stays the same, so the shapes do not depend on the fonts installed
    // on the machine.
    void SetUp() override {
        if (!std::filesystem::exists(kPinnedFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        SetGlyphFontSource([](const LOGFONT& lf) { return GlyphFont::FromFile(kPinnedFont, lf); });
    }
    void TearDown() override { SetGlyphFontSource(nullptr); }

    // Converts at height 1000000 with y = 0. Members are recognised by DPMEMBER on the records
    // right after the text, so the walk ends at the first record without it or at the end of the
    // symbol. A refused text comes back with NoRecord and an empty list.
    Glyphs Insert(const std::string& text, std::int32_t x = 0, int layer = 2) {
        SymbolDescription& s = *layout_.MainSymbol();
        Glyphs g;
        g.text = AppendTextWithGlyphs(s, text, 1000000, x, 0, layer, EditorSettings::DefaultTextFont());
        if (g.text == NoRecord) return g;
        for (RecordIndex r = s.NextRecord(g.text); r != NoRecord && HeaderHas(s.Header(r), DPMEMBER); r = s.NextRecord(r))
            g.members.push_back(r);
        return g;
    }
    const std::int32_t* Words(RecordIndex r) { return layout_.MainSymbol()->RecordWords(r); }
    // A polygon record holds its header in word 0, its bounds in words 1 to 4 and x, y pairs from
    // word 5 on. A triangle therefore has length 11, and (11 - 5) / 2 gives 3 points.
    bool Inside(RecordIndex poly, int x, int y) {
        const std::int32_t* w = Words(poly);
        return PointInPolygon(x, y, w + 5, (HeaderLength(w[0]) - 5) / 2);
    }

    Layout layout_;
};

TEST_F(TextToPolygons, LetterWithAHoleIsOneMemberWithTheHoleCut) {
    const Glyphs g = Insert("O");
    ASSERT_NE(g.text, NoRecord);
    ASSERT_EQ(g.members.size(), 1u);
    EXPECT_EQ(Words(g.text)[3], 1);
    const std::int32_t* w = Words(g.members[0]);
    EXPECT_EQ(HeaderKind(w[0]), DPPOLY);
    EXPECT_EQ(HeaderLayer(w[0]), 2);
    EXPECT_FALSE(HeaderHas(w[0], DPSELECTED));
    // the centre of the O lies in its hole, the ring itself is covered
    const int cx = (w[1] + w[3]) / 2, cy = (w[2] + w[4]) / 2;
    EXPECT_FALSE(Inside(g.members[0], cx, cy));
    // A thirtieth of the width in from the left edge, at mid height, is still within the stroke of
    // this font's O.
    EXPECT_TRUE(Inside(g.members[0], w[1] + (w[3] - w[1]) / 30, cy));
}

// Letters of one contour that ends on a curve used to repeat their first point at the end.
TEST_F(TextToPolygons, OneContourLettersDoNotRepeatTheirFirstPoint) {
    for (const char* letter : {"C", "S", "L"}) {
        // Each letter starts in an empty symbol, so the member count and the words read belong to
        // that letter alone.
        layout_.MainSymbol()->ClearContents();
        const Glyphs g = Insert(letter);
        ASSERT_EQ(g.members.size(), 1u) << letter;
        const std::int32_t* w = Words(g.members[0]);
        const int n = (HeaderLength(w[0]) - 5) / 2;
        ASSERT_GE(n, 4) << letter;
        // The last of n points sits at words 5 + 2n - 2 and 5 + 2n - 1. With n = 4 these are words
        // 11 and 12, compared with the first point in words 5 and 6.
        EXPECT_FALSE(w[5] == w[5 + 2 * n - 2] && w[6] == w[5 + 2 * n - 1]) << letter;
    }
}

// The pen advance of a huge text used to run past the 32-bit coordinates unchecked.
TEST_F(TextToPolygons, InsertionRefusesATextBeyondTheCoordinateRange) {
    RecordingMessageBoxes boxes;
    SymbolDescription& s = *layout_.MainSymbol();
    const FontBytes font = EditorSettings::DefaultTextFont();
    // From -2000000000 there are about 4.1 thousand million units up to the 32-bit limit, enough
    // for three letters of this height. From 0 there are only about 2.1 thousand million, and the
    // same text is refused.
    EXPECT_TRUE(TextFitsCoordinates("ABC", 1000000000, -2000000000, 0, font));
    EXPECT_FALSE(TextFitsCoordinates("ABC", 1000000000, 0, 0, font));
    // Blanks draw nothing but still move the pen: 5 * 0.6 * 1000000000 is 3000000000, beyond
    // 2147483647.
    EXPECT_FALSE(TextFitsCoordinates("     ", 1000000000, 0, 0, font));
    EXPECT_FALSE(TextFitsCoordinates("A", 1000000, 2147000000, 0, font));   // the letter crosses the limit
    // Both ways of inserting must refuse before they append anything, hence the record count of 0,
    // and each shows the message once.
    EXPECT_EQ(InsertTextAt(s, "ABC", 1000000000, 0, 0, 0, 1, font), NoRecord);
    EXPECT_EQ(InsertTextWithMatrix(s, "ABC", 1000000000, TransformMatrix{}, 1, font), NoRecord);
    EXPECT_EQ(s.RecordCount(), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, "The text reaches beyond the coordinate range."));
}

// The dot and the stem do not touch and neither encloses the other, so they cannot be joined into
// one polygon as the ring and hole of an O are.
TEST_F(TextToPolygons, DottedLetterGivesTwoMembers) {
    const Glyphs g = Insert("i");
    EXPECT_EQ(g.members.size(), 2u);
    EXPECT_EQ(Words(g.text)[3], 2);
}

TEST_F(TextToPolygons, BlankAdvancesBySixTenthsOfTheHeight) {
    const Glyphs one = Insert("A");
    ASSERT_FALSE(one.members.empty());
    const std::int32_t firstLeft = Words(one.members[0])[1];
    // Both texts start at x = 0 in an empty symbol, which makes their left edges directly
    // comparable.
    layout_.MainSymbol()->ClearContents();
    const Glyphs two = Insert("A A");
    ASSERT_EQ(two.members.size(), 2 * one.members.size());
    EXPECT_EQ(Words(two.text)[3], std::int32_t(two.members.size()));
    CGlyph glyph;
    const LOGFONT lf = LogFontFromBytes(EditorSettings::DefaultTextFont());
    ASSERT_TRUE(glyph.LoadCharacter('A', &lf));
    auto engine = std::make_unique<Bool_Engine>();
    std::int32_t penX = 0, penY = 0;
    // Only the pen movement is of interest here: penX starts at 0 and afterwards holds the advance
    // of the A at height 1000000. The outlines put into the engine are not used.
    glyph.AddToEngine(engine, 1000000, penX, penY);
    const std::int32_t expectedShift = std::int32_t(std::trunc(0.6 * 1000000 + penX));
    // The first A takes as many members as the lone A did, so this index is the first member of
    // the second A. Its left edge must be one letter advance plus 600000 further right, give or
    // take one unit of rounding.
    const std::int32_t secondLeft = Words(two.members[one.members.size()])[1];
    EXPECT_EQ(Words(two.members[0])[1], firstLeft);
    EXPECT_NEAR(secondLeft - firstLeft, expectedShift, 1);
}

// A text without any outline is still a valid text: the record stays and its member count is 0,
// unlike a refused text, which gives NoRecord.
TEST_F(TextToPolygons, BlanksOnlyGiveATextWithoutMembers) {
    const Glyphs g = Insert("   ");
    ASSERT_NE(g.text, NoRecord);
    EXPECT_TRUE(g.members.empty());
    EXPECT_EQ(Words(g.text)[3], 0);
}

TEST_F(TextToPolygons, CodesAbove127AreFetchedByTheirCode) {
    // Where char is signed this byte has the value -23, so it must be taken as the unsigned code
    // 233 to fetch the right glyph.
    const Glyphs g = Insert("\xE9");  // e acute in the ANSI code page
    EXPECT_GE(g.members.size(), 2u);  // the letter and its accent
}

TEST_F(TextToPolygons, TextLandsOnItsLayerWhichBecomesCurrent) {
    layout_.NewLayer(0, std::nullopt, -1, 0, 0);
    layout_.NewLayer(7, std::nullopt, -1, 0, 0);
    const Glyphs g = Insert("L", 0, 7);
    ASSERT_EQ(g.members.size(), 1u);
    EXPECT_EQ(HeaderLayer(Words(g.members[0])[0]), 7);
    EXPECT_EQ(layout_.MainSymbol()->selection.currentLayer, 7);
}

TEST_F(TextToPolygons, EngineFailureSaysSoAndTheNextCharacterFollows) {
    RecordingMessageBoxes boxes;
    // Only engine call 0, the one for the O, fails. Call 1 for the L goes through, which shows
    // that one bad character does not end the text.
    BoolEngineFailureInjection fail([](int call) { return call == 0; });
    const Glyphs g = Insert("OL");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unexpected error during text to polygon conversion"});
    ASSERT_GE(g.members.size(), 2u);  // the O's contours as added, then the L
    // The count in the text must include the contours added after the failure, or it would no
    // longer match the members that follow.
    EXPECT_EQ(Words(g.text)[3], std::int32_t(g.members.size()));
}

// A contour whose size field is 0 used to be walked again and again.
TEST(GlyphOutline, BrokenContourSizesEndTheGlyph) {
    // Builds 44 bytes in the native glyph outline format: a 16-byte contour header with the start
    // point left at (0, 0), a 4-byte curve header and three points of 8 bytes. Only the size field
    // varies, so the rest stays well formed.
    auto contour = [](std::uint32_t size) {
        std::vector<std::uint8_t> c(16 + 4 + 3 * 8, 0);
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int k = 0; k < 4; ++k) c[at + k] = std::uint8_t(v >> (8 * k));
        };
        put32(0, size);
        put32(4, 24);
        c[16] = 1;  // one line record of three points
        c[18] = 3;
        const std::int32_t pts[] = {10, 0, 10, 10, 0, 10};
        // Coordinates are 16.16 fixed-point numbers, so the whole part goes into the upper 16
        // bits: 10 is stored as 655360.
        for (int k = 0; k < 6; ++k) put32(20 + 4 * k, std::uint32_t(pts[k] << 16));
        return c;
    };
    // 0 would never move on to a next contour, 1 is shorter than the header itself and 4000
    // reaches past the 44 bytes. In each case loading succeeds and the glyph simply adds no
    // outline.
    for (std::uint32_t size : {0u, 1u, 4000u}) {
        CGlyph glyph;
        ASSERT_TRUE(glyph.LoadNativeOutline(contour(size), GLYPHMETRICS{}, 100));
        auto engine = std::make_unique<Bool_Engine>();
        std::int32_t x = 0, y = 0;
        glyph.AddToEngine(engine, 1000, x, y);
        EXPECT_TRUE(engine->Outlines().empty()) << size;
    }
    CGlyph glyph;
    ASSERT_TRUE(glyph.LoadNativeOutline(contour(44), GLYPHMETRICS{}, 100));
    auto engine = std::make_unique<Bool_Engine>();
    std::int32_t x = 0, y = 0;
    glyph.AddToEngine(engine, 1000, x, y);
    ASSERT_EQ(engine->Outlines().size(), 1u);
    EXPECT_EQ(engine->Outlines()[0].size(), 4u);  // start point and three line points
}

TEST(GlyphOutline, QuadraticPiecesGiveFourPointsEach) {
    // one contour: start (0,0), a spline of three points: two pieces, eight points
    std::vector<std::uint8_t> c(16 + 4 + 3 * 8, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) c[at + k] = std::uint8_t(v >> (8 * k));
    };
    put32(0, std::uint32_t(c.size()));
    put32(4, 24);
    c[16] = 2;
    c[18] = 3;
    // The first two points are control points. The first piece runs from (0, 0) by (100, 0) to the
    // midpoint (100, 50) of the two, the second from there by (100, 100) to (0, 100). They fill
    // entries 1 to 4 and 5 to 8 of the outline, after the start point.
    const std::int32_t pts[] = {100, 0, 100, 100, 0, 100};
    for (int k = 0; k < 6; ++k) put32(20 + 4 * k, std::uint32_t(pts[k] << 16));
    CGlyph glyph;
    ASSERT_TRUE(glyph.LoadNativeOutline(c, GLYPHMETRICS{}, 0));  // no ascent: the scale stays 100
    auto engine = std::make_unique<Bool_Engine>();
    std::int32_t x = 0, y = 0;
    glyph.AddToEngine(engine, 1000, x, y);
    ASSERT_EQ(engine->Outlines().size(), 1u);
    const BoolOutline& o = engine->Outlines()[0];
    ASSERT_EQ(o.size(), 9u);
    EXPECT_EQ(o[0], (BoolPoint{0, 0}));
    EXPECT_EQ(o.back(), (BoolPoint{0, 100 * 100.0}));  // scaled by 100
    EXPECT_EQ(o[4], (BoolPoint{100 * 100.0, 50 * 100.0}));  // the end of the first piece: midpoint
}

TEST(GlyphFontBytes, RoundTripThroughTheTextRecord) {
    const FontBytes b = EditorSettings::DefaultTextFont();
    const LOGFONT lf = LogFontFromBytes(b);
    EXPECT_EQ(lf.lfHeight, -2048);
    EXPECT_EQ(FaceNameOf(lf), "Arial");
    // The bytes must come back unchanged, because the font is kept in this form and any field lost
    // in LOGFONT would alter it on the way.
    EXPECT_EQ(BytesFromLogFont(lf), b);
}

}  // namespace

namespace {

TEST_F(TextToPolygons, InsertedTextIsSelectedAndRotatedAboutItsPosition) {
    SymbolDescription& s = *layout_.MainSymbol();
    // A quarter turn takes (5000 + a, b) to (5000 - b, a). The L stands on its baseline to the
    // right of its position, so a and b are not negative and the turned letter has x up to 5000
    // and y from 0, with one unit left for rounding.
    const RecordIndex t = InsertTextAt(s, "L", 1000000, 5000, 0, 90, 1, EditorSettings::DefaultTextFont());
    ASSERT_NE(t, NoRecord);
    EXPECT_TRUE(s.IsSelected(t));
    // The inserted text counts as one selected element; its glyph members do not add to the count.
    EXPECT_EQ(s.selection.selectedCount, 1);
    const RecordIndex glyph = s.NextRecord(t);
    ASSERT_NE(glyph, NoRecord);
    const std::int32_t* w = s.RecordWords(glyph);
    // turned a quarter to the left about (5000, 0): the letter now lies left of x = 5000
    EXPECT_LE(w[3], 5000);
    EXPECT_GE(w[2], -1);
}

TEST_F(TextToPolygons, MatrixScalesRotatesAndMovesTheText) {
    SymbolDescription& s = *layout_.MainSymbol();
    const RecordIndex plain = AppendTextWithGlyphs(s, "L", 1000000, 0, 0, 1, EditorSettings::DefaultTextFont());
    const std::int32_t* p = s.RecordWords(s.NextRecord(plain));
    // The bounds are copied out because p points into the symbol's records, which ClearContents
    // removes.
    const Box32 base{p[1], p[2], p[3], p[4]};
    s.ClearContents();
    const RecordIndex t = InsertTextWithMatrix(s, "L", 1000000, TransformMatrix{2, 0, 0, 2, 1000, 0}, 1,
                                               EditorSettings::DefaultTextFont());
    ASSERT_NE(t, NoRecord);
    EXPECT_TRUE(s.IsSelected(t));
    const std::int32_t* w = s.RecordWords(s.NextRecord(t));
    // The matrix doubles both axes and then moves x by 1000, so a left edge of 100 would land at
    // 1200. Rounding before the doubling can count twice, hence the tolerance of 2.
    EXPECT_NEAR(w[1], 2 * base.x0 + 1000, 2);
    EXPECT_NEAR(w[3], 2 * base.x1 + 1000, 2);
    EXPECT_NEAR(w[4], 2 * base.y1, 2);
}

}  // namespace

namespace {

// The last font made is kept in a static cache; a program that converted a text used to
// crash at exit when the font library went away before that cache.
TEST(GlyphFontCache, ProgramEndsCleanlyAfterConvertingAText) {
    if (!std::filesystem::exists(kPinnedFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: statics made in this order
    // The conversion runs in a child process, so its font source does not reach the other tests.
    // std::exit runs the destructors of statics, which is the step under test: a crash there ends
    // the child by a signal instead of code 0. Code 1 means that the text and the single member of
    // the O were not both made.
    EXPECT_EXIT(
        {
            SetGlyphFontSource([](const LOGFONT& lf) { return GlyphFont::FromFile(kPinnedFont, lf); });
            Layout layout;
            AppendTextWithGlyphs(*layout.MainSymbol(), "O", 1000000, 0, 0, 1, EditorSettings::DefaultTextFont());
            std::exit(layout.MainSymbol()->RecordCount() == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
