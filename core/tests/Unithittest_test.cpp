/*
 * Checks which records a click or a query rectangle finds. HitTestRecord decides for one record by
 * its characteristic points, either one point in the rectangle or, with the inside flag, all of
 * them. FindInRect and FindNextInRect apply such a test along the records of a symbol under a
 * filter word, and FindAtPoint searches a square around a point that is widened when nothing is
 * found. The fixture supplies a layout and its main symbol, and layer visibility and locks in that
 * layout take part in the result.
 */
#include "core/Unithittest.h"

#include "EditFixtures.h"

namespace {

class HitTest : public EditTest {};

TEST_F(HitTest, ToleranceFollowsTheScale) {
    layout.scaleX = 0.001;
    EXPECT_EQ(ClickTolerance(Main()), 5001);
    layout.scaleX = 2;
    EXPECT_EQ(ClickTolerance(Main()), 3);
}

// The inside flag asks for the whole rectangle within the query; without it one corner is enough.
struct KindCase {
    const char* name;
    std::int32_t q[4];   // query rectangle
    bool inside;
    bool expected;
};

class RectangleHits : public EditTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(RectangleHits, CornersAreComparedStrictly) {
    const RecordIndex r = Main().AddRectangle(0, 0, 100, 50, 1);
    const KindCase& c = GetParam();
    EXPECT_EQ(HitTestRecord(Main(), r, c.q[0], c.q[1], c.q[2], c.q[3], c.inside), c.expected);
}

// The rectangle is (0, 0) to (100, 50). A corner lying exactly on the query's border does not
// count, and a query wholly in the interior finds nothing because it holds no corner. The names
// become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Cases, RectangleHits, ::testing::Values(
    KindCase{"CornerInside", {-5, -5, 5, 5}, false, true},
    KindCase{"CornerOnTheBorder", {0, 0, 5, 5}, false, false},
    KindCase{"MiddleOnly", {40, 20, 60, 30}, false, false},
    KindCase{"FullyInside", {-1, -1, 101, 51}, true, true},
    KindCase{"EdgeOnTheBorder", {0, -1, 101, 51}, true, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Unlike rectangles, polygons count a vertex on the border as hit, in both modes: (100, 100) is
// found by a query that starts there and is missed once the query starts at 101.
TEST_F(HitTest, PolygonVertexOnTheBorderIsFound) {
    const std::int32_t pts[] = {0, 0, 100, 0, 100, 100};
    const RecordIndex p = Main().AddPolygon(pts, 3, 1);
    EXPECT_TRUE(HitTestRecord(Main(), p, 100, 100, 110, 110, false));
    EXPECT_FALSE(HitTestRecord(Main(), p, 101, 101, 110, 110, false));
    EXPECT_TRUE(HitTestRecord(Main(), p, 0, 0, 100, 100, true));
    EXPECT_FALSE(HitTestRecord(Main(), p, 0, 0, 99, 100, true));
}

TEST_F(HitTest, KindsByTheirCharacteristicPoints) {
    SymbolDescription& s = Main();
    const RecordIndex circle = s.AddCircle(0, 0, 100, 1);
    const RecordIndex ring = s.AddRing(1000, 0, 100, 20, 1);
    const RecordIndex box = s.AddBox(5000, 0, 100, 40, 90, 1);
    const std::int32_t wirePts[] = {0, 3000, 500, 3000};
    const RecordIndex wire = s.AddWire(wirePts, 2, 400, WireEndFlat, 1);
    // The arc has its centre at (0, 8000) and radius 1000. With width 100 its ends reach from 950
    // to 1050, which gives the points (1050, 8000) and (0, 8950) queried below. The middle of the
    // arc, near (707, 8707), is no characteristic point and is not found.
    const RecordIndex arc = s.AddArcWire(0, 8000, 1000, 8000, 0, 9000, MakeWidthWord(100, WireEndFlat), 1);
    // Circle: the query crosses the outline (dmin < r < dmax), or not.
    EXPECT_TRUE(HitTestRecord(s, circle, 95, -5, 105, 5, false));
    EXPECT_FALSE(HitTestRecord(s, circle, 40, -5, 50, 5, false));
    EXPECT_TRUE(HitTestRecord(s, circle, -5, -5, 5, 5, false));   // the centre
    // Ring: the band is r - w .. r + w.
    EXPECT_TRUE(HitTestRecord(s, ring, 1115, -2, 1119, 2, false));
    EXPECT_FALSE(HitTestRecord(s, ring, 1125, -2, 1130, 2, false));
    // Box at 90 degrees: its length runs along y; corners at (4980, -50) .. (5020, 50).
    EXPECT_TRUE(HitTestRecord(s, box, 5015, 45, 5025, 55, false));
    EXPECT_FALSE(HitTestRecord(s, box, 5045, -5, 5055, 5, false));
    // Wire: the centre line, not its width.
    EXPECT_TRUE(HitTestRecord(s, wire, 495, 2995, 505, 3005, false));
    // The wire is 400 wide, so (250, 3200) lies on its drawn edge, yet nothing is hit there.
    EXPECT_FALSE(HitTestRecord(s, wire, 245, 3195, 255, 3205, false));
    // Arc wire: start, stop, centre, and the width ends at both.
    EXPECT_TRUE(HitTestRecord(s, arc, 1045, 7995, 1055, 8005, false));
    EXPECT_TRUE(HitTestRecord(s, arc, -5, 8945, 5, 8955, false));
    EXPECT_FALSE(HitTestRecord(s, arc, 700, 8700, 710, 8710, false));
}

TEST_F(HitTest, FindAtPointWidensTheSquareAndPrefersTheNearest) {
    SymbolDescription& s = Main();   // tolerance t = 6
    const std::int32_t far[] = {0, 0, 100, 0, 100, 100};
    const RecordIndex a = s.AddPolygon(far, 3, 1);
    EXPECT_EQ(FindAtPoint(s, 118, 100, 0), a);   // 18 = 3t away
    EXPECT_EQ(FindAtPoint(s, 125, 100, 0), NoRecord);
    // From (113, 100) the vertex (110, 98) is 3 and 2 units away and falls into the first square
    // of 6. The nearest vertex of the earlier polygon is 13 away and would need a wider one, so
    // the search has already ended.
    const std::int32_t near[] = {110, 98, 200, 50, 200, 90};
    const RecordIndex b = s.AddPolygon(near, 3, 1);
    EXPECT_EQ(FindAtPoint(s, 113, 100, 0), b);   // within t, though a comes first
}

TEST_F(HitTest, LargeRectangleIsFoundNearACornerOnly) {
    const RecordIndex r = Main().AddRectangle(0, 0, 1000000, 1000000, 1);
    // The click is within the area, but no corner is near, so a large filled shape does not catch
    // clicks meant for what lies on it.
    EXPECT_EQ(FindAtPoint(Main(), 500000, 500000, 0), NoRecord);
    EXPECT_EQ(FindAtPoint(Main(), 2, 3, 0), r);
}

TEST_F(HitTest, MembersAreFoundThroughTheirText) {
    const RecordIndex t = AddText(Main(), 1000, 1000, 2);
    // The index returned is that of the text, not of the member that was hit, so the caller gets
    // the element as a whole.
    EXPECT_EQ(FindAtPoint(Main(), 1030, 1010, 0), t);   // a glyph's vertex
    EXPECT_EQ(FindInRect(Main(), 1025, 1005, 1035, 1015, 0, false), t);
}

TEST_F(HitTest, FilterWordLimitsLayersAndCalls) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 10, 10, 1);
    SymbolDescription& s = Main();
    const RecordIndex rect = s.AddRectangle(0, 0, 100, 100, 4);
    const RecordIndex call = s.AddCall(1, 0, 0);
    // The filter word combines flags with a layer number. A call passes the single-layer filter
    // whatever the number, so only FilterLockSymbols keeps it out.
    const int single = FilterSingleLayer | 3;
    EXPECT_EQ(FindInRect(s, -5, -5, 5, 5, 0, false), rect);
    EXPECT_EQ(FindInRect(s, -5, -5, 5, 5, single, false), call);
    EXPECT_EQ(FindInRect(s, -5, -5, 5, 5, single | FilterLockSymbols, false), NoRecord);
    EXPECT_EQ(FindInRect(s, -5, -5, 5, 5, FilterSingleLayer | 4, false), rect);
    // The search goes on after the given record, so passing the last hit steps through all that
    // lie in one place.
    EXPECT_EQ(FindNextInRect(s, rect, -5, -5, 5, 5, FilterSingleLayer | 4, false), call);
}

TEST_F(HitTest, HiddenAndLockedLayersAreNeverHit) {
    SymbolDescription& s = Main();
    const RecordIndex r = s.AddRectangle(0, 0, 100, 100, 2);
    // Hiding and locking are tried one after the other, each undone before the next, so that
    // either alone is shown to be enough. The last check gives a record whose layer 77 was not
    // created, and it is not hit either.
    layout.HideLayer(2);
    EXPECT_EQ(FindAtPoint(s, 0, 0, 0), NoRecord);
    layout.ShowLayer(2);
    layout.LockLayer(2);
    EXPECT_EQ(FindAtPoint(s, 0, 0, 0), NoRecord);
    layout.UnlockLayer(2);
    EXPECT_EQ(FindAtPoint(s, 0, 0, 0), r);
    EXPECT_FALSE(HitTestRecord(s, s.AddRectangle(0, 0, 9, 9, 77), -1, -1, 1, 1, false));   // absent slot
}

TEST_F(HitTest, GroupOfHiddenMembersIsFoundByItsReferencePoint) {
    SymbolDescription& s = Main();
    const RecordIndex g = s.AddGroupRecord(5000, 5000, 1, 1);
    // The rectangle becomes a member of the group record before it. While its layer is visible the
    // group is found at the member's corner; once hidden, only the group's own point (5000, 5000)
    // is left to find it by.
    SetMember(s, s.AddRectangle(0, 0, 100, 100, 3));
    EXPECT_EQ(FindInRect(s, -5, -5, 5, 5, 0, false), g);
    layout.HideLayer(3);
    EXPECT_EQ(FindInRect(s, -5, -5, 5, 5, 0, false), NoRecord);
    EXPECT_EQ(FindInRect(s, 4995, 4995, 5005, 5005, 0, false), g);
}

TEST_F(HitTest, CallOfAMissingSymbolIsNeverFound) {
    SymbolDescription& s = Main();
    s.AddCall(42, 0, 0);
    EXPECT_EQ(FindInRect(s, -1000, -1000, 1000, 1000, 0, false), NoRecord);
    // With the inside flag a call without an extent has no point that could lie outside, so it
    // must be refused expressly rather than pass as wholly enclosed.
    EXPECT_EQ(FindInRect(s, -1000, -1000, 1000, 1000, 0, true), NoRecord);
}

TEST_F(HitTest, CallIsHitAtTheCornersOfItsTransformedExtent) {
    SymbolDescription* a = layout.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 100, 50, 1);
    // This matrix takes (x, y) to (-y, x), so the corner (100, 50) of the symbol moves to (-50,
    // 100).
    const RecordIndex call = Main().AddCallTransformed(1, TransformMatrix{0, 1, -1, 0, 0, 0});
    EXPECT_TRUE(HitTestRecord(Main(), call, -55, 95, -45, 105, false));   // corner (-50, 100)
    EXPECT_FALSE(HitTestRecord(Main(), call, 95, 45, 105, 55, false));    // untransformed corner
}

}  // namespace
