/*
 * Checks the conversion of single records into polygon records in place, and the wire outline
 * behind part of it. ConvertToPolygon gets a symbol and a record index; the tests then read the
 * same index again and compare header, extent and points. Records that cannot become a polygon
 * have to stay exactly as they were, which is tested by comparing their words before and after.
 * WireOutlines runs the outline computation directly on wire records, without a conversion.
 */
#include "core/Unitconvert.h"

#include "EditFixtures.h"

#include <set>
#include <utility>

namespace {

class Convert : public EditTest {};

// Skips the header and the four extent words, so only the x, y pairs remain.
std::vector<std::int32_t> PolyPoints(const std::vector<std::int32_t>& rec) {
    return {rec.begin() + 5, rec.end()};
}

TEST_F(Convert, RectangleAsStored) {
    SymbolDescription& s = Main();
    // The record is written by hand so that its corners stay in the order 10, 20, 0, 5, with the
    // larger values first.
    const RecordIndex r = s.AllocRecord(5);
    const std::int32_t w[] = {MakeHeader(DPRECT, 3, 5) | W(DPSELECTED), 10, 20, 0, 5};
    std::copy(w, w + 5, s.RecordWords(r));
    ConvertToPolygon(s, r);
    const auto rec = Rec(r);
    // Layer and selection bit survive, and the length grows from 5 to 5 + 2 * 4 = 13 words.
    EXPECT_EQ(rec[0], MakeHeader(DPPOLY, 3, 13) | W(DPSELECTED));
    EXPECT_EQ(std::vector<std::int32_t>(rec.begin() + 1, rec.begin() + 5), (std::vector<std::int32_t>{0, 5, 10, 20}));
    // The extent is put in order, but the points start at the first stored corner, (10, 20).
    EXPECT_EQ(PolyPoints(rec), (std::vector<std::int32_t>{10, 20, 0, 20, 0, 5, 10, 5}));
}

TEST_F(Convert, CircleAndRingUseTheRingSegments) {
    VexMainForm().Settings.RingNumSegments = 72;
    SymbolDescription& s = Main();
    const RecordIndex c = s.AddCircle(0, 0, 1000, 1);
    ConvertToPolygon(s, c);
    // The circle gets its 72 points from RingNumSegments, not from the setting for circles.
    EXPECT_EQ(HeaderLength(s.Header(c)), 2 * 72 + 5);
    const auto circle = Rec(c);
    EXPECT_EQ(std::vector<std::int32_t>(circle.begin() + 1, circle.begin() + 5),
              (std::vector<std::int32_t>{-1000, -1000, 1000, 1000}));
    const RecordIndex ring = s.AddRing(0, 0, 1000, 101, 1);
    ConvertToPolygon(s, ring);
    // Both circles of the ring repeat their first point: 2 * (72 + 1) = 146 points.
    EXPECT_EQ(HeaderLength(s.Header(ring)), 2 * 146 + 5);
    // Half of the width 101 is taken as the integer 50, so the right side is 1000 + 50.
    EXPECT_EQ(Rec(ring)[3], 1050);
}

struct WireCase {
    const char* name;
    std::vector<std::int32_t> points;
    int style;
    std::vector<std::int32_t> outline;   // empty: only the count is checked
    int count;
};

class WireOutlines : public EditTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireOutlines, EndStylesAndJoints) {
    const WireCase& c = GetParam();
    const RecordIndex w = Main().AddWire(c.points.data(), int(c.points.size() / 2), 100, c.style, 1);
    const auto pts = WireOutlinePoints(Main().RecordWords(w));
    EXPECT_EQ(int(pts.size() / 2), c.count);
    if (!c.outline.empty()) {
        EXPECT_EQ(pts, c.outline);
    }
}

// Half the width is 50. Flat ends stop at the end points and extended ones go 50 further, from -50
// to 1050. In the left turn the outer joint follows a circle of 50 around (1000, 0) in steps of
// 22.5 degrees: the first step gives 50 * sin = 19 and 50 * cos = 46, hence (1019, -46).
INSTANTIATE_TEST_SUITE_P(Cases, WireOutlines, ::testing::Values(
    WireCase{"Flat", {0, 0, 1000, 0}, WireEndFlat, {0, 50, 0, -50, 1000, -50, 1000, 50}, 4},
    WireCase{"Extended", {0, 0, 1000, 0}, WireEndExtended, {-50, 50, -50, -50, 1050, -50, 1050, 50}, 4},
    WireCase{"Round", {0, 0, 1000, 0}, WireEndRound, {}, 14},
    WireCase{"OnePoint", {10, 10}, WireEndFlat, {}, 12},
    // Left turn of 90 degrees: 1 + 3 + 1 outer points on the right, one inner point on the left.
    WireCase{"LeftTurn", {0, 0, 1000, 0, 1000, 1000}, WireEndFlat,
             {0, 50, 0, -50, 1000, -50, 1019, -46, 1035, -35, 1046, -19, 1050, 0, 1050, 1000, 950, 1000, 950, 50}, 10}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Convert, WireOfOnePointStaysInsideItsOutline) {
    SymbolDescription& s = Main();
    const std::int32_t p[] = {0, 0};
    const RecordIndex w = s.AddWire(p, 1, 200, WireEndRound, 1);
    ConvertToPolygon(s, w);
    ASSERT_EQ(HeaderKind(s.Header(w)), DPPOLY);
    EXPECT_EQ(HeaderLength(s.Header(w)), 2 * 12 + 5);
    // Word 5 is the x of the first point: half the width of 200 from the centre.
    EXPECT_EQ(Rec(w)[5], 100);
    // A wire record without points cannot become a polygon: it stays as it is.
    const RecordIndex empty = s.AllocRecord(6);
    s.RecordWords(empty)[0] = MakeHeader(DPWIRE, 1, 6);
    s.RecordWords(empty)[5] = 100;
    const auto before = Rec(empty);
    ConvertToPolygon(s, empty);
    EXPECT_EQ(Rec(empty), before);
    // The bounded form never writes past its capacity.
    std::int32_t out[6] = {0, 0, 0, 0, 7, 7};
    const std::int32_t one[] = {5, 5};
    EXPECT_EQ(WireOutline(out, 2, s.RecordWords(s.AddWire(one, 1, 200, WireEndFlat, 1))), 2);
    EXPECT_EQ(out[4], 7);
}

// Without width the arc encloses no area; the second arc differs only in its width of 100 and is
// converted.
TEST_F(Convert, ArcWireWithoutWidthStaysAnArcWire) {
    SymbolDescription& s = Main();
    const RecordIndex a = s.AddArcWire(0, 0, 1000, 0, 0, 1000, MakeWidthWord(0, WireEndFlat), 1);
    const auto before = Rec(a);
    ConvertToPolygon(s, a);
    EXPECT_EQ(Rec(a), before);
    const RecordIndex b = s.AddArcWire(0, 0, 1000, 0, 0, 1000, MakeWidthWord(100, WireEndFlat), 1);
    ConvertToPolygon(s, b);
    EXPECT_EQ(HeaderKind(s.Header(b)), DPPOLY);
}

TEST_F(Convert, OutlinesBeyondTheInt32RangeAreRefused) {
    SymbolDescription& s = Main();
    // The right side would be 2500000000, above the largest 32-bit value 2147483647. The box below
    // fails on the other side, at -2100000000 - 100000000.
    const RecordIndex c = s.AddCircle(2000000000, 0, 500000000, 1);
    const RecordIndex b = s.AddBox(-2100000000, 0, 200000000, 10, 0, 1);
    const auto before = WordsOf(s);
    ConvertToPolygon(s, c);
    ConvertToPolygon(s, b);
    EXPECT_EQ(WordsOf(s), before);
}

TEST_F(Convert, OtherKindsAreReturnedUnchanged) {
    SymbolDescription& s = Main();
    const RecordIndex g = s.AddGroupRecord(0, 0, 0, 0);
    const auto before = WordsOf(s);
    // The same index comes back for a kind that has no outline.
    EXPECT_EQ(ConvertToPolygon(s, g), g);
    EXPECT_EQ(WordsOf(s), before);
}

}  // namespace
