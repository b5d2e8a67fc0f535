/*
 * Rotates and scales records and compares their words afterwards. Angles are in tenths of a
 * degree, positive ones turn clockwise, and both operations work about a given point. A shape that
 * its type can no longer express is written anew as another: a rectangle as a box, a circle as a
 * polygon, a ring as a wire. In the element list a record that needs more words moves to the end,
 * so tests fetch pointers again and call PurgeMarked where ScaleElement has replaced a record.
 * Inside a group the member is resized in place.
 */
#include "StoreFixture.h"

#include <cmath>

namespace {

using Transforms = StoreTest;

// Decodes short and long point lists to absolute coordinates, so that shapes can be compared
// whatever form they are stored in.
std::vector<std::pair<std::int32_t, std::int32_t>> Points(const std::vector<std::uint32_t>& rec) {
    std::vector<std::pair<std::int32_t, std::int32_t>> pts;
    for (int k = 0; k < RecordPointCount(rec.data()); ++k) {
        std::int32_t x, y;
        RecordPoint(rec.data(), k, x, y);
        pts.emplace_back(x, y);
    }
    return pts;
}

TEST(RotatePoint, QuarterTurnsAreExactAndClockwise) {
    std::int32_t x = 100, y = 0;
    ASSERT_TRUE(RotatePoint(x, y, 0, 0, 900));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);
    x = 100, y = 0;
    RotatePoint(x, y, 0, 0, 2700);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
    // A turn by 45 degrees splits the arm of 100 into 70.7 on each axis, which rounds to 71.
    x = 110, y = 10;
    RotatePoint(x, y, 10, 10, 450);
    EXPECT_EQ(x, 10 + 71);
    EXPECT_EQ(y, 10 - 71);
    // Half a turn about -10 would lead to -10 - 2147483657, below INT32_MIN, so the call fails and
    // leaves the point as it was.
    x = INT32_MAX, y = 0;
    EXPECT_FALSE(RotatePoint(x, y, -10, 0, 1800));
    EXPECT_EQ(x, INT32_MAX);
}

TEST_F(Transforms, NegativeAnglesTurnTheOtherWay) {
    ElementRecord* c = layout.AddCircle(100, 0, 5, 1);
    ASSERT_TRUE(layout.RotateElement(c, 0, 0, -900));
    EXPECT_EQ(Records()[0], (ElementWords{MakeHeader(4, 1, Circle), 0, 100, 5}));
}

// A clockwise quarter turn takes x, y to y, -x, so 30 by 10 becomes 10 by 30 with its low corner
// at 0, -30. The sides stay parallel to the axes and the compact form still fits.
TEST_F(Transforms, RectangleQuarterTurnKeepsItsForm) {
    ElementRecord* r = layout.AddRectangle(0, 0, 30, 10, 2);
    layout.RotateElement(r, 0, 0, 900);
    EXPECT_EQ(Records()[0], (ElementWords{MakeHeader(4, 2, Rectangle), 0, W(-30), 30u << 16 | 10}));
}

// The width of 200 becomes the box size along the direction, and the direction is the x axis
// turned 45 degrees clockwise: 7071, -7071 at a length of 10000.
TEST_F(Transforms, RectangleAtOtherAnglesBecomesABox) {
    layout.AddRectangle(-100, -50, 100, 50, 2);
    layout.SelectElement(layout.FirstElement());
    ASSERT_TRUE(layout.RotateSelected(0, 0, 450));
    const auto r = Records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(RecordType(r[0][0]), Box);
    EXPECT_EQ(RecordLength(r[0][0]), 5u);
    EXPECT_EQ(RecordLayer(r[0][0]), 2u);
    EXPECT_EQ(r[0][3], 200u << 16 | 100);
    EXPECT_EQ(r[0][4], PackDirection(7071, -7071));
}

// The direction 1, 0 is far shorter than the vectors of length 10000 used elsewhere, so the test
// would notice if a full turn brought it back at another length.
TEST_F(Transforms, FullTurnKeepsTheBoxDirectionExactly) {
    ElementRecord* b = layout.AddBox(0, 0, 200, 100, PackDirection(1, 0), 1);
    layout.RotateElement(b, 0, 0, 3600);
    EXPECT_EQ(Records()[0][4], PackDirection(1, 0));
}

TEST_F(Transforms, ScaledCompactRectangleChangesFormOnlyWhenTooLarge) {
    layout.AddRectangle(0, 0, 20000, 10, 1);
    layout.AddRectangle(100, 0, 150, 10, 1);
    ElementRecord* first = layout.FirstElement();
    layout.SelectElement(first);
    // The width goes from 20000 to 40000, beyond the compact form. The five word record is placed
    // at the end of the list, still selected, and the rectangle that was second is now first.
    layout.ScaleSelected(2, 2, 0, 0);
    auto r = Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1], (ElementWords{MakeHeader(5, 1, Rectangle) | kSelectedBit | kDrawnBit,
                                                0, 0, 40000, 20}));
    layout.DeselectAll();
    // Fetched again, because first was taken before the list changed.
    ElementRecord* small = layout.FirstElement();
    // Mirroring swaps the left and right edges: 100 to 150 turns into -150 to -100, stored from
    // the new left edge with the width 50.
    layout.ScaleElement(small, -1, 1, 0, 0);
    EXPECT_EQ(Records()[0], (ElementWords{MakeHeader(4, 1, Rectangle), W(-150), 0, 10u << 16 | 50}));
}

TEST_F(Transforms, CircleScaledUnevenlyBecomesAClosedPolygon) {
    layout.Settings().numCircelToPolygon = 8;
    ElementRecord* c = layout.AddCircle(0, 0, 100, 4);
    // Uneven factors give an ellipse, which a circle record with its single radius cannot hold.
    // Eight segments make 9 points, the first one repeated at the end. The polygon is appended
    // before c2 is added and therefore comes first once the old circle is purged.
    layout.ScaleElement(c, 2, 1, 0, 0);
    ElementRecord* c2 = layout.AddCircle(10, 10, 100, 4);
    layout.ScaleElement(c2, 2, 2, 0, 0);
    layout.PurgeMarked();
    const auto r = Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1], (ElementWords{MakeHeader(4, 4, Circle), 20, 20, 200}));
    EXPECT_EQ(RecordType(r[0][0]), ShortPolygon);
    const auto pts = Points(r[0]);
    ASSERT_EQ(pts.size(), 9u);
    EXPECT_EQ(pts.front(), pts.back());
    EXPECT_EQ(pts[0], std::make_pair(0, 100));     // starts at the top
    EXPECT_EQ(pts[2], std::make_pair(200, 0));     // runs clockwise
    EXPECT_EQ(std::vector<std::uint32_t>(r[0].begin() + 1, r[0].begin() + 5),
              (std::vector<std::uint32_t>{W(-200), W(-100), 200, 100}));
}

// A wire has a single width along its whole length, so the ring's value of 10 is scaled by the
// mean of the two factors.
TEST_F(Transforms, RingScaledUnevenlyBecomesAClosedWire) {
    layout.Settings().numRingToWire = 12;
    ElementRecord* ring = layout.AddRing(0, 0, 100, 10, 4);
    layout.ScaleElement(ring, 2, 1, 0, 0);
    layout.PurgeMarked();
    const auto r = Records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(RecordType(r[0][0]), ShortWire);
    EXPECT_EQ(Int(r[0][5]), 15);   // (2 + 1) * 10 / 2
    const auto pts = Points(r[0]);
    ASSERT_EQ(pts.size(), 13u);
    EXPECT_EQ(pts.front(), pts.back());
}

// Plain mirroring turns the direction 6000, 8000 into -6000, 8000. The stored 6000, -8000 points
// the opposite way along the same axis and describes the same box.
TEST_F(Transforms, MirroredBoxKeepsItsSizes) {
    ElementRecord* b = layout.AddBox(10, 0, 200, 100, PackDirection(6000, 8000), 1);
    layout.ScaleElement(b, -1, 1, 0, 0);
    EXPECT_EQ(Records()[0], (ElementWords{MakeHeader(5, 1, Box), W(-10), 0, 200u << 16 | 100,
                                                       PackDirection(6000, -8000)}));
}

// The box becomes a polygon even where, as here, the result is still a 400 by 100 rectangle.
// Unlike the polygon made from a circle, it does not repeat its first point.
TEST_F(Transforms, UnevenlyScaledBoxBecomesAPolygonOfItsCorners) {
    ElementRecord* b = layout.AddBox(0, 0, 200, 100, PackDirection(10000, 0), 1);
    layout.ScaleElement(b, 2, 1, 0, 0);
    layout.PurgeMarked();
    const auto r = Records();
    ASSERT_EQ(RecordType(r[0][0]), ShortPolygon);
    EXPECT_EQ(Points(r[0]), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                {-200, 50}, {-200, -50}, {200, -50}, {200, 50}}));
}

// The first call scales the width by the mean factor, 10 * (2 + 3) / 2 = 25. With the setting off
// the width stays at 25 while the points are scaled again, so 100 ends at 400.
TEST_F(Transforms, WireWidthFollowsTheSetting) {
    const std::int32_t pts[] = {0, 0, 100, 0};
    ElementRecord* w = layout.AddWire(pts, 2, 10, 1);
    layout.ScaleElement(w, 2, 3, 0, 0);
    EXPECT_EQ(Int(Records()[0][5]), 25);
    layout.Settings().scaleWireThickness = false;
    layout.ScaleElement(layout.FirstElement(), 2, 3, 0, 0);
    EXPECT_EQ(Int(Records()[0][5]), 25);
    EXPECT_EQ(Points(Records()[0]), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {400, 0}}));
}

// 3 * -1.5 = -4.5 is rounded away from zero to -5. Short points are unsigned offsets from the low
// corner of the box, so a point that rounding put outside the box could not be stored.
TEST_F(Transforms, ShortPolygonScaledByANegativeFactorKeepsItsPoints) {
    const std::int32_t pts[] = {3, 0, 10, 7, 0, 9};
    ElementRecord* p = layout.AddPolygon(pts, 3, 1);
    layout.ScaleElement(p, -1.5, 1, 0, 0);
    const auto r = Records()[0];
    EXPECT_EQ(RecordType(r[0]), ShortPolygon);
    for (const auto& [x, y] : Points(r)) {
        EXPECT_GE(x, Int(r[1]));
        EXPECT_LE(x, Int(r[3]));
    }
    EXPECT_EQ(Points(r), (std::vector<std::pair<std::int32_t, std::int32_t>>{{-5, 0}, {-15, 7}, {0, 9}}));
}

// A span of 80000 exceeds the 65535 of a 16 bit offset, so full coordinates are needed.
// ScaleSelected leaves just the new record, without a separate PurgeMarked.
TEST_F(Transforms, GrownShortPolygonTakesTheLongForm) {
    const std::int32_t pts[] = {0, 0, 40000, 0, 40000, 10};
    layout.AddPolygon(pts, 3, 1);
    layout.SelectElement(layout.FirstElement());
    layout.ScaleSelected(2, 2, 0, 0);
    const auto r = Records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(RecordType(r[0][0]), Polygon);
    EXPECT_EQ(Points(r[0]), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {80000, 0}, {80000, 20}}));
}

// All three rectangles outgrow the compact form and are written anew at the end, still selected. A
// pass that ran on into those new records would scale them again, to 80000.
TEST_F(Transforms, ReencodedRecordsAreScaledOnce) {
    for (int k = 0; k < 3; ++k) layout.AddRectangle(0, 0, 20000, 10, 1);
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) layout.SelectElement(r);
    layout.ScaleSelected(2, 1, 0, 0);
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    for (const auto& rec : r) EXPECT_EQ(Int(rec[3]), 40000);
}

// Scaling the reference changes the members of group 1 itself. The rectangle grows from 4 to 5
// words and pushes the circle back by one, and the top of the box comes from the circle, 200 + 20
// = 220.
TEST_F(Transforms, ScaledGroupReferenceScalesItsMembersAndBox) {
    layout.AddRectangleItem(1, 0, 0, 20000, 10, 1, true);
    layout.AddCircleItem(1, 100, 100, 10, 1, true);
    ElementRecord* ref = layout.AddGroupRef(1);
    layout.ScaleElement(ref, 2, 2, 0, 0);
    const GroupHeader* g = layout.GetGroup(1);
    const auto members = Members(g, GroupHeaderWords);
    EXPECT_EQ(RecordLength(members[0]), 5u);   // resized in place
    EXPECT_EQ(Int(members[3]), 40000);
    EXPECT_EQ(std::vector<std::uint32_t>(members.begin() + 5, members.end()),
              (ElementWords{MakeHeader(4, 1, Circle) | kSelectedBit, 200, 200, 20}));
    const auto refWords = Records()[0];
    EXPECT_EQ(std::vector<std::uint32_t>(refWords.begin() + 1, refWords.begin() + 5),
              (std::vector<std::uint32_t>{0, 0, 40000, 220}));
}

// 300 is 30 degrees, so the four word rectangle becomes a five word box. Group 2 lies directly
// behind and has to move by that one word with its own record intact.
TEST_F(Transforms, RotatedGroupMembersAreReencodedInPlace) {
    layout.AddRectangleItem(1, 0, 0, 100, 10, 1, true);
    layout.AddRectangleItem(2, 0, 0, 5, 5, 1, true);
    ElementRecord* ref = layout.AddGroupRef(1);
    ASSERT_TRUE(layout.RotateElement(ref, 0, 0, 300));
    const auto members = Members(layout.GetGroup(1), GroupHeaderWords);
    EXPECT_EQ(RecordType(members[0]), Box);
    EXPECT_EQ(members.size(), 5u);
    EXPECT_EQ(Members(layout.GetGroup(2), GroupHeaderWords).size(), 4u);
}

TEST_F(Transforms, SymbolReferenceTransformsItsMatrix) {
    layout.AddRectangleItem(1, 0, 0, 10, 10, 1, false);
    ElementRecord* ref = layout.AddSymbolRef(1, 1, 0, 0, 1, 100, 0);
    // The factors apply to the offset as well as to the matrix, so tx goes from 100 to 200.
    layout.SizeSymbol(ref, 2, 3, 0, 0);
    TransformMatrix m = ReadMatrix(ref);
    EXPECT_EQ(m.a, 2);
    EXPECT_EQ(m.d, 3);
    EXPECT_EQ(m.tx, 200);
    layout.RotateElement(ref, 0, 0, 900);
    m = ReadMatrix(ref);
    // Sine and cosine of 90 degrees can leave a tiny remainder in the doubles, hence the
    // tolerance. The integer box is compared exactly: after scaling it spans 200 to 220 by 0 to
    // 30, and the clockwise turn makes that 0 to 30 by -220 to -200.
    EXPECT_NEAR(m.tx, 0, 1e-9);
    EXPECT_NEAR(m.ty, -200, 1e-9);
    const auto refWords = Records()[0];
    EXPECT_EQ(std::vector<std::uint32_t>(refWords.begin() + 1, refWords.begin() + 5),
              (std::vector<std::uint32_t>{0, W(-220), 30, W(-200)}));
}

// The new centre, 4000000000, does not fit int32. The record has to stay whole in that case: the
// radius is still 10, although 20 by itself would fit.
TEST_F(Transforms, ResultsBeyondTheCoordinatesAreRefused) {
    ElementRecord* c = layout.AddCircle(2000000000, 0, 10, 1);
    layout.ScaleElement(c, 2, 2, 0, 0);
    EXPECT_EQ(Records()[0], (ElementWords{MakeHeader(4, 1, Circle), 2000000000, 0, 10}));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"ScaleElement(): Coordinates out of range!"});
}

}  // namespace
