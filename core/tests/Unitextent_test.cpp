/*
 * Checks the extents of single records and of whole symbols. For each kind of record a
 * parameterised test builds one in a fresh layout and compares the result of RecordExtent with a
 * box worked out by hand. The later tests separate the extent stored in a record from the one
 * computed anew: RecordExtent can return stored words as they are, while RefreshRecordExtent,
 * UpdatePolygonExtent and UpdateWireExtent bring them up to date after an edit. Arc extents also
 * depend on the segment setting of the main window, so those tests create a FakeMainWindow first.
 */
#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ExtentCase {
    // Builds the record and returns the index to be measured, which need not be the last record
    // added: for texts and groups it is the owner, followed by its members.
    const char* name;
    std::function<RecordIndex(Layout&, SymbolDescription&)> make;
    Box32 expected;
};

class RecordExtentOf : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(RecordExtentOf, Kind) {
    FakeMainWindow window;   // RingNumSegments 72
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    const RecordIndex r = GetParam().make(layout, s);
    // Starts with values that no case expects, so an output left unwritten is noticed.
    Box32 e{-1, -1, -1, -1};
    ASSERT_TRUE(s.RecordExtent(r, e));
    EXPECT_EQ(e, GetParam().expected);
}

const std::int32_t kLine[] = {0, 0, 100, 0};
const std::int32_t kTri[] = {5, 7, -3, 2, 9, -4};
// Packs the width into the low bits, the end style from bit 28 upwards, and the direction flag. In
// the cases below style 0 has round ends, 1 flat and 2 extended.
constexpr std::int32_t Arc(unsigned width, unsigned style, bool clockwise = false) {
    return W(width | style << 28 | (clockwise ? ArcClockwise : 0u));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordExtentOf, ::testing::Values(
    ExtentCase{"RectangleStoredSwapped", [](Layout&, SymbolDescription& s) {
        // Written by hand to keep the larger corner first; the extent still comes out in order.
        return AppendRaw(s, {MakeHeader(DPRECT, 0, 5), 10, 20, 0, 5}); }, {0, 5, 10, 20}},
    ExtentCase{"BoxTurnedQuarter", [](Layout&, SymbolDescription& s) {
        // Turned by 90 degrees, the half sides 5 and 2 change places.
        return s.AddBox(0, 0, 10, 4, 90, 0); }, {-2, -5, 2, 5}},
    ExtentCase{"BoxAtThirtyDegrees", [](Layout&, SymbolDescription& s) {
        // The half sides are 100 and 50. In x the reach is 100 * cos 30 + 50 * sin 30 = 111.6, in
        // y 100 * sin 30 + 50 * cos 30 = 93.3, rounded to 112 and 93.
        return s.AddBox(1000, 0, 200, 100, 30, 0); }, {888, -93, 1112, 93}},
    ExtentCase{"PolygonStoredExtent", [](Layout&, SymbolDescription& s) {
        return s.AddPolygon(kTri, 3, 0); }, {-3, -4, 9, 7}},
    ExtentCase{"WireGrowsByIntegerHalfWidth", [](Layout&, SymbolDescription& s) {
        // 101 / 2 is cut to 50. All four sides grow by it, even along the wire, where flat ends
        // add nothing.
        return s.AddWire(kLine, 2, 101, WireEndFlat, 0); }, {-50, -50, 150, 50}},
    ExtentCase{"Circle", [](Layout&, SymbolDescription& s) {
        return s.AddCircle(10, -10, 30, 0); }, {-20, -40, 40, 20}},
    ExtentCase{"RingIncludesHalfWidth", [](Layout&, SymbolDescription& s) {
        // 100 + 31 / 2 = 115 with integer division.
        return s.AddRing(0, 0, 100, 31, 0); }, {-115, -115, 115, 115}},
    ExtentCase{"ArcOfWidthZeroIsItsStart", [](Layout&, SymbolDescription& s) {
        return s.AddArcWire(0, 0, 1000, 0, 0, 1000, 0, 0); }, {1000, 0, 1000, 0}},
    ExtentCase{"ArcStartingOnItsCentreIsItsStart", [](Layout&, SymbolDescription& s) {
        return s.AddArcWire(0, 0, 0, 0, 0, 1000, 100, 0); }, {0, 0, 0, 0}},
    ExtentCase{"QuarterArcFlatEnds", [](Layout&, SymbolDescription& s) {
        // The arc runs from (1000, 0) to (0, 1000). Its outer edge has the radius 1050, and flat
        // ends do not go below the axes.
        return s.AddArcWire(0, 0, 1000, 0, 0, 1000, Arc(100, 1), 0); }, {0, 0, 1050, 1050}},
    ExtentCase{"QuarterArcRoundEnds", [](Layout&, SymbolDescription& s) {
        // Round ends reach half the width, 50, past both end points and so below the axes.
        return s.AddArcWire(0, 0, 1000, 0, 0, 1000, Arc(100, 0), 0); }, {-50, -50, 1050, 1050}},
    ExtentCase{"QuarterArcExtendedEnds", [](Layout&, SymbolDescription& s) {
        return s.AddArcWire(0, 0, 1000, 0, 0, 1000, Arc(100, 2), 0); }, {-50, -50, 1050, 1050}},
    ExtentCase{"ClockwiseArcGoesTheLongWay", [](Layout&, SymbolDescription& s) {
        // The same end points travelled clockwise cover three quarters of the circle, through (0,
        // -1000) and (-1000, 0), so all four sides reach 1050.
        return s.AddArcWire(0, 0, 1000, 0, 0, 1000, Arc(100, 1, true), 0); },
        {-1050, -1050, 1050, 1050}},
    ExtentCase{"MeasurementNormalised", [](Layout&, SymbolDescription& s) {
        return AppendRaw(s, {MakeHeader(DPMEAS, 0, 5), 30, 40, -10, 5}); }, {-10, 5, 30, 40}},
    ExtentCase{"TextWithoutMembersIsItsPosition", [](Layout&, SymbolDescription& s) {
        return s.AddTextRecord(70, 80, 0, "abc", 10, EditorSettings::DefaultTextFont(), 0); },
        {70, 80, 70, 80}},
    ExtentCase{"TextCoversItsGlyphs", [](Layout&, SymbolDescription& s) {
        const RecordIndex text = s.AddTextRecord(0, 0, 1, "a", 10, EditorSettings::DefaultTextFont(), 0);
        SetMember(s, s.AddPolygon(kTri, 3, 0));
        s.AddRectangle(-900, -900, 900, 900, 0);   // not a member
        return text; }, {-3, -4, 9, 7}},
    ExtentCase{"GroupCoversMembersButANestedGroupOnlyByItsPoint", [](Layout&, SymbolDescription& s) {
        // The nested group adds only its point (500, 500), which sets the right and top sides. The
        // circle inside it counts as a member record of the outer group and sets the bottom at
        // -10.
        const RecordIndex g = s.AddGroupRecord(-100, 0, 3, 2);
        SetMember(s, s.AddGroupRecord(500, 500, 1, 1));
        SetMember(s, s.AddCircle(0, 0, 10, 0));
        SetMember(s, s.AddRectangle(0, 0, 20, 20, 0));
        return g; }, {-100, -10, 500, 500}},
    ExtentCase{"GroupMemberIsItsReferencePoint", [](Layout&, SymbolDescription& s) {
        // Measured as a member of another group, the inner group gives its point alone; the circle
        // it owns is left out.
        s.AddGroupRecord(0, 0, 2, 1);
        const RecordIndex inner = s.AddGroupRecord(500, 600, 1, 1);
        SetMember(s, inner);
        SetMember(s, s.AddCircle(0, 0, 10, 0));
        return inner; }, {500, 600, 500, 600}},
    ExtentCase{"GroupTakesBothCornersOfAMemberStoredInverted", [](Layout&, SymbolDescription& s) {
        // The member has its extent stored as 50, 60, 10, 20. Taking only the second corner for
        // the upper sides would end at (10, 20); with both corners the box reaches (50, 60).
        const RecordIndex g = s.AddGroupRecord(0, 0, 1, 1);
        SetMember(s, AppendRaw(s, {MakeHeader(DPPOLY, 0, 11), 50, 60, 10, 20, 10, 20, 50, 20, 50, 60}));
        return g; }, {0, 0, 50, 60}},
    ExtentCase{"CallIsItsStoredExtent", [](Layout& l, SymbolDescription& s) {
        // The matrix maps (x, y) to (-y, x), so the 100 by 50 rectangle turns into x from -50 to 0
        // and y from 0 to 100.
        l.NewSymbol(4, "C")->AddRectangle(0, 0, 100, 50, 0);
        return s.AddCallTransformed(4, {0, 1, -1, 0, 0, 0}); }, {-50, 0, 0, 100}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RecordExtent, AbsentOrUnknownRecordLeavesTheOutputs) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    Box32 e{1, 2, 3, 4};
    EXPECT_FALSE(s.RecordExtent(0, e));
    // Kind 12 stands for a kind that has no extent. Both calls return false and must leave the
    // four values alone.
    AppendRaw(s, {MakeHeader(12, 0, 3), 0, 0});
    EXPECT_FALSE(s.RecordExtent(0, e));
    EXPECT_EQ(e, (Box32{1, 2, 3, 4}));
}

// A file may store a record's extent inverted: the symbol's extent takes each side as it
// stands, neither skipping it nor reordering it.
TEST(SymbolExtent, TakesEachSideOfAnExtentStoredInverted) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    // Each side is combined separately, lowest for the first two and highest for the last two.
    // With the rectangle added, the left side is min(50, 0) = 0 and the top max(20, 10) = 20.
    AppendRaw(s, {MakeHeader(DPPOLY, 0, 11), 50, 60, 10, 20, 10, 20, 50, 20, 50, 60});
    s.ComputeExtent();
    EXPECT_EQ(s.GetExtent(), (Box32{50, 60, 10, 20}));
    s.AddRectangle(0, 0, 10, 10, 0);
    s.ComputeExtent();
    EXPECT_EQ(s.GetExtent(), (Box32{0, 0, 10, 20}));
    s.UpdateExtent();
    EXPECT_EQ(s.GetExtent(), (Box32{0, 0, 10, 20}));
}

TEST(RecordExtent, RefreshRecomputesTheCalledSymbol) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    SymbolDescription* c = layout.NewSymbol(4, "C");
    const RecordIndex rect = c->AddRectangle(0, 0, 100, 50, 0);
    const RecordIndex call = s.AddCall(4, 1000, 0);
    // Changes the right side of the rectangle directly, so the extents of the symbol and of the
    // call are now out of date.
    c->RecordWords(rect)[3] = 300;   // an edit that leaves the extent to its caller
    Box32 e;
    ASSERT_TRUE(s.RecordExtent(call, e));
    // Still the old box: the call answers from its stored words.
    EXPECT_EQ(e, (Box32{1000, 0, 1100, 50}));
    ASSERT_TRUE(s.RefreshRecordExtent(call, e));
    // The called symbol is measured again, the shift of 1000 is added, and the new right side 1300
    // is also written back into the call record.
    EXPECT_EQ(e, (Box32{1000, 0, 1300, 50}));
    EXPECT_EQ(s.Record(call)[3], 1300);
}

TEST(RecordExtent, StoredPointExtentsAreRewritten) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    const RecordIndex p = s.AddPolygon(kTri, 3, 0);
    const RecordIndex w = s.AddWire(kLine, 2, 10, 0, 0);
    // Word 5 is the x of the first polygon point. In a wire word 5 holds the width, so its points
    // start at word 6 and word 8 is the x of the second point.
    s.RecordWords(p)[5] = -50;
    s.RecordWords(w)[8] = 700;
    SymbolDescription::UpdatePolygonExtent(s.RecordWords(p));
    SymbolDescription::UpdateWireExtent(s.RecordWords(w));
    EXPECT_EQ(s.Record(p)[1], -50);
    // The stored extent of a wire covers the points only, 700 without half the width; RecordExtent
    // adds that part.
    EXPECT_EQ(s.Record(w)[3], 700);
}

// The segment count of the arc extent comes from the settings; a value from outside the
// range is taken as its nearest bound.
TEST(RecordExtent, ArcSegmentsOutsideTheRangeAreClamped) {
    FakeMainWindow window;
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    // An arc over three quarters of the circle, whose sides depend on where the segment points
    // fall.
    const RecordIndex r = s.AddArcWire(0, 0, 1000, 0, 0, 1000, Arc(100, 1, true), 0);
    // 16 is the lower bound, so its box is what the values below it must give, down to the
    // smallest int.
    window.Settings.RingNumSegments = 16;
    Box32 low;
    ASSERT_TRUE(s.RecordExtent(r, low));
    for (int bad : {0, -7, std::numeric_limits<int>::min()}) {
        window.Settings.RingNumSegments = bad;
        Box32 e;
        ASSERT_TRUE(s.RecordExtent(r, e));
        EXPECT_EQ(e, low);
    }
}

}  // namespace
