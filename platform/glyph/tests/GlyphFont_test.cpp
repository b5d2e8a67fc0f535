/*
 * Checks GlyphFont's outlines, metrics, styles and transforms against known faces. Font builds a
 * description, Pinned opens a fixed file with it, and Contours fetches an outline and decodes it
 * with WalkNativeOutline. Most cases ask for an em of 2048 pixels, the em of the face's own design
 * units, so that results can be compared with the face's numbers directly. The two lookup tests at
 * the end go through Create instead and depend on the installed fonts.
 */
#include "glyph/GlyphFont.h"
#include "NativeOutlineWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Pinned by path, so that what fontconfig finds cannot change the outlines.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

LOGFONT Font(std::int32_t height, std::int32_t weight = 400, bool italic = false, const char* face = "") {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    SetFaceName(lf, face);
    return lf;
}

// A missing file is reported here with its path. EXPECT is used because gtest's ASSERT macros need
// a function returning void, so the caller still receives the null pointer.
std::unique_ptr<GlyphFont> Pinned(const LOGFONT& lf, const char* path = kDejaVuSans) {
    auto font = GlyphFont::FromFile(path, lf);
    EXPECT_NE(font, nullptr) << path;
    return font;
}

// Fills gm as well as returning the contours. Empty bytes decode to no contours without a failure,
// so callers have to check the count themselves.
std::vector<WalkedContour> Contours(const GlyphFont& font, unsigned code, GLYPHMETRICS& gm) {
    std::vector<std::uint8_t> bytes;
    std::vector<WalkedContour> contours;
    EXPECT_TRUE(font.NativeOutlineOf(code, MAT2{}, gm, bytes));
    EXPECT_TRUE(WalkNativeOutline(bytes, contours));
    return contours;
}

TEST(GlyphFont, LogFontIsSixtyBytesWithTheFaceNameLast) {
    LOGFONT lf;
    // Of the 40 characters 31 are kept, which leaves the last byte for the NUL.
    SetFaceName(lf, std::string(40, 'x'));
    EXPECT_EQ(FaceNameOf(lf), std::string(31, 'x'));
    // Five 4-byte fields and eight single bytes come before the name: 20 + 8 = 28.
    EXPECT_EQ(reinterpret_cast<const char*>(&lf.lfFaceName) - reinterpret_cast<const char*>(&lf), 28);
    std::memset(lf.lfFaceName, 'y', 32);  // all 32 bytes used, no NUL
    EXPECT_EQ(FaceNameOf(lf), std::string(32, 'y'));
}

// The name becomes part of the test's name, where gtest accepts letters, digits and underscores;
// hence words in place of the accented letter and the Euro sign.
struct ContourCase {
    const char* name;
    unsigned code;
    std::size_t contours;
};
class GlyphContours : public ::testing::TestWithParam<ContourCase> {};

// The counts follow from the shapes: B is its outer edge and two holes, i its stem and dot, and
// the accented e its outer edge, one hole and the accent.
TEST_P(GlyphContours, MatchTheLetter) {
    auto font = Pinned(Font(-2048));
    GLYPHMETRICS gm;
    EXPECT_EQ(Contours(*font, GetParam().code, gm).size(), GetParam().contours);
    EXPECT_GT(gm.gmCellIncX, 0);
    EXPECT_EQ(gm.gmCellIncY, 0);
}

INSTANTIATE_TEST_SUITE_P(DejaVuSans, GlyphContours,
                         ::testing::Values(ContourCase{"O", 'O', 2}, ContourCase{"i", 'i', 2},
                                           ContourCase{"l", 'l', 1}, ContourCase{"B", 'B', 3},
                                           ContourCase{"eAcuteByItsAnsiCode", 0xE9, 3},
                                           ContourCase{"EuroSignAt0x80", 0x80, 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GlyphFont, ABlankHasNoOutlineButAnAdvance) {
    auto font = Pinned(Font(-2048));
    GLYPHMETRICS gm;
    // Zero bytes is a valid answer for a blank and differs from kGlyphError, so a caller can still
    // use the advance in gm.
    EXPECT_EQ(font->GetGlyphOutline(' ', gm, 0, nullptr, MAT2{}), 0u);
    EXPECT_GT(gm.gmCellIncX, 0);
}

TEST(GlyphFont, CodesWithoutAGlyphAreErrors) {
    auto font = Pinned(Font(-2048));
    GLYPHMETRICS gm;
    // Two codes that Windows-1252 leaves without a character, the zero code, and one past the
    // single-byte range.
    for (unsigned code : {0u, 0x81u, 0x8Du, 256u}) EXPECT_EQ(font->GetGlyphOutline(code, gm, 0, nullptr, MAT2{}), kGlyphError) << code;
}

// Asked once for the size and once for the data, as the text conversion does.
TEST(GlyphFont, SizeQueryThenDataQuery) {
    auto font = Pinned(Font(-2048));
    GLYPHMETRICS gm;
    const std::uint32_t size = font->GetGlyphOutline('O', gm, 0, nullptr, MAT2{});
    ASSERT_NE(size, kGlyphError);
    ASSERT_GT(size, 0u);
    std::vector<std::uint8_t> buffer(size);
    // A buffer one byte short is refused as a whole, not filled in part.
    EXPECT_EQ(font->GetGlyphOutline('O', gm, size - 1, buffer.data(), MAT2{}), kGlyphError);
    EXPECT_EQ(font->GetGlyphOutline('O', gm, size, buffer.data(), MAT2{}), size);
    std::vector<WalkedContour> contours;
    EXPECT_TRUE(WalkNativeOutline(buffer, contours));
}

// An even-odd fill of the contours of O is its ring: the two contours run opposite ways.
TEST(GlyphFont, TheContoursOfOFillAsARing) {
    auto font = Pinned(Font(-2048));
    GLYPHMETRICS gm;
    const auto polys = FlattenNativeOutline(Contours(*font, 'O', gm));
    ASSERT_EQ(polys.size(), 2u);
    // Opposite directions give areas of opposite sign, so the product is negative.
    EXPECT_LT(SignedArea(polys[0]) * SignedArea(polys[1]), 0);
    // The origin is the box's top left corner with y upward, so the centre lies half the height
    // below it.
    const double cx = gm.gmptGlyphOrigin.x + gm.gmBlackBoxX / 2.0;
    const double cy = gm.gmptGlyphOrigin.y - gm.gmBlackBoxY / 2.0;
    EXPECT_FALSE(InsideEvenOdd(polys, cx, cy));
    // At mid height, 60 pixels in from the left edge falls within the stroke, while the centre is
    // in the hole.
    EXPECT_TRUE(InsideEvenOdd(polys, gm.gmptGlyphOrigin.x + 60.0, cy));
    EXPECT_GT(cy, 600);  // above the baseline, y upward
}

TEST(GlyphFont, MetricsFollowTheHeight) {
    auto em2048 = Pinned(Font(-2048));
    auto em1024 = Pinned(Font(-1024));
    const TEXTMETRIC tm = em2048->TextMetrics();
    EXPECT_EQ(tm.tmAscent, 1901);  // the face's Windows ascent in design units of a 2048 em
    EXPECT_EQ(tm.tmDescent, 483);
    EXPECT_EQ(tm.tmHeight, 1901 + 483);
    GLYPHMETRICS big, small;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(em2048->NativeOutlineOf('O', MAT2{}, big, bytes));
    ASSERT_TRUE(em1024->NativeOutlineOf('O', MAT2{}, small, bytes));
    // The advance is a whole number of pixels, so halving the em may be off by half a pixel.
    EXPECT_NEAR(small.gmCellIncX, big.gmCellIncX / 2.0, 0.5);
    // Half of 1901 is 950.5, which lround takes away from zero to 951.
    EXPECT_EQ(em1024->TextMetrics().tmAscent, std::lround(1901 / 2.0));
    // A positive height is the cell: ascent plus descent.
    auto cell = Pinned(Font(1901 + 483));
    // 1901 + 483 = 2384 pixels of cell correspond to an em of 2048 in this face.
    EXPECT_DOUBLE_EQ(cell->EmSize(), 2048);
}

TEST(GlyphFont, AWidthStretchesTheGlyphsAcross) {
    auto plain = Pinned(Font(-2048));
    LOGFONT wide = Font(-2048);
    // The requested width divided by the average one is the stretch: 2076 / 1038 = 2. It acts
    // across only, so the box height must come out equal.
    wide.lfWidth = 2 * 1038;  // twice the face's average character width at this em (1038)
    auto stretched = Pinned(wide);
    GLYPHMETRICS p, w;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plain->NativeOutlineOf('O', MAT2{}, p, bytes));
    ASSERT_TRUE(stretched->NativeOutlineOf('O', MAT2{}, w, bytes));
    EXPECT_NEAR(w.gmCellIncX, 2.0 * p.gmCellIncX, 1.0);
    EXPECT_NEAR(double(w.gmBlackBoxX), 2.0 * p.gmBlackBoxX, 2.0);
    EXPECT_EQ(w.gmBlackBoxY, p.gmBlackBoxY);
}

// The pinned file is the regular face for all three fonts, so slant and weight have to be produced
// from its outlines.
TEST(GlyphFont, MissingStylesAreMadeUp) {
    auto roman = Pinned(Font(-2048));
    auto italic = Pinned(Font(-2048, 400, true));
    auto bold = Pinned(Font(-2048, 700));
    GLYPHMETRICS r, i, b;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(roman->NativeOutlineOf('l', MAT2{}, r, bytes));
    ASSERT_TRUE(italic->NativeOutlineOf('l', MAT2{}, i, bytes));
    ASSERT_TRUE(bold->NativeOutlineOf('l', MAT2{}, b, bytes));
    EXPECT_GT(i.gmBlackBoxX, r.gmBlackBoxX + 300);  // slanted over its height of about 1556
    // Slanting moves the top of the letter sideways but leaves the advance alone, unlike
    // emboldening, which widens it.
    EXPECT_EQ(i.gmCellIncX, r.gmCellIncX);
    EXPECT_GT(b.gmBlackBoxX, r.gmBlackBoxX + 50);
    // Integer division: 2048 / 24 adds 85 pixels.
    EXPECT_EQ(b.gmCellIncX, r.gmCellIncX + 2048 / 24);
}

TEST(GlyphFont, TheTransformTurnsOutlineAndAdvance) {
    auto font = Pinned(Font(-2048));
    // The entries are 16.16, so 1 << 16 is one. The matrix sends the x axis to the y axis: the
    // advance moves from gmCellIncX to gmCellIncY, and the box's height becomes its width.
    MAT2 quarterTurn;
    quarterTurn.eM11 = 0;
    quarterTurn.eM12 = 1 << 16;
    quarterTurn.eM21 = -(1 << 16);
    quarterTurn.eM22 = 0;
    GLYPHMETRICS plain, turned;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(font->NativeOutlineOf('l', MAT2{}, plain, bytes));
    ASSERT_TRUE(font->NativeOutlineOf('l', quarterTurn, turned, bytes));
    EXPECT_EQ(turned.gmCellIncX, 0);
    EXPECT_EQ(turned.gmCellIncY, plain.gmCellIncX);
    EXPECT_EQ(turned.gmBlackBoxX, plain.gmBlackBoxY);
}

TEST(GlyphFont, AnotherPinnedFaceGivesItsOwnOutlines) {
    auto font = Pinned(Font(-2048), kLiberationSans);
    EXPECT_EQ(font->FamilyName(), "Liberation Sans");
    GLYPHMETRICS gm;
    EXPECT_EQ(Contours(*font, 'O', gm).size(), 2u);
}

TEST(GlyphFont, AnUnreadableFileGivesNoFont) {
    // FromFile opens exactly the given file; unlike Create it puts no other face in its place.
    EXPECT_EQ(GlyphFont::FromFile("/nonexistent/font.ttf", Font(-2048)), nullptr);
}

// The installed fonts decide these; the packages the setup installs carry both families.
TEST(GlyphFontLookup, FindsTheFaceByNameAndStyle) {
    auto dejavu = GlyphFont::Create(Font(-2048, 400, false, "DejaVu Sans"));
    ASSERT_NE(dejavu, nullptr);
    EXPECT_EQ(dejavu->FamilyName(), "DejaVu Sans");
    auto italic = GlyphFont::Create(Font(-2048, 400, true, "Liberation Sans"));
    ASSERT_NE(italic, nullptr);
    // The file name is checked because the family name alone would not tell the italic file from a
    // regular one that is slanted.
    EXPECT_NE(italic->FileName().find("LiberationSans-Italic"), std::string::npos) << italic->FileName();
    auto unknown = GlyphFont::Create(Font(-2048, 400, false, "No Such Face At All"));
    ASSERT_NE(unknown, nullptr);  // the nearest installed face stands in, as on the platform
    GLYPHMETRICS gm;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(unknown->NativeOutlineOf('A', MAT2{}, gm, bytes));
    EXPECT_FALSE(bytes.empty());
}

TEST(GlyphFontLookup, APinnedFileStandsInForEveryFace) {
    {
        // The pin lasts as long as this object. The inner block ends it, and the lookup after the
        // block must go by face name again.
        PinnedFontFile pin(kLiberationSans);
        auto font = GlyphFont::Create(Font(-2048, 400, false, "DejaVu Sans"));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->FileName(), kLiberationSans);
    }
    auto font = GlyphFont::Create(Font(-2048, 400, false, "DejaVu Sans"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
}

}  // namespace
