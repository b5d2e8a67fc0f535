/*
 * Reads short Gerber texts and checks the elements they make, down to the order of their points.
 * The draw tests fill a second store by hand and compare the two whole; the arc and flash tests
 * pick single records and look at chosen points, since a full list of a circle's corners would be
 * long. Expected figures are in database units, 254000 to a tenth of an inch, and widths are given
 * as half widths. Stores made inside a test are locked before they are filled and unlocked after
 * the comparison.
 */
#include <cmath>
#include <functional>

#include "GerberFixture.h"

namespace {

using Pts = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Inches, 2.4: one file unit is 254 database units; 0.010 inch is 25400.
std::string Inch(const std::string& apertures, const std::string& body) {
    // The format and unit blocks come first because the aperture sizes and coordinates after them
    // depend on both. X1000 is 0.1 inch and so lands at 254000.
    return "%FSLAX24Y24*%%MOIN*%" + apertures + body;
}

TEST_F(GerberTest, LinearDrawsByApertureShape) {
    // One draw: the Gerber text to read, and a function that adds the elements it should give to
    // an empty store.
    struct Case {
        const char* name;
        std::string text;
        std::function<void(VEXLayout&)> make;
    };
    const Case cases[] = {
        {"circle", Inch("%ADD10C,0.010*%", "D10*X0Y0D02*X1000Y0D01*"),
         [](VEXLayout& l) {
             // The aperture's diameter of 0.010 inch is 25400 units, so the wire's half width is
             // 12700.
             const std::int32_t p[] = {0, 0, 254000, 0};
             l.AddWire(p, 2, 12700, 1);
         }},
        {"circle, G10 scales the aperture only", Inch("%ADD10C,0.010*%", "G10*D10*X0Y0D02*X1000Y0D01*"),
         [](VEXLayout& l) {
             // G10 multiplies the aperture by ten, 12700 to 127000, while X1000 still ends at
             // 254000.
             const std::int32_t p[] = {0, 0, 254000, 0};
             l.AddWire(p, 2, 127000, 1);
         }},
        {"polygon draws as its circle", Inch("%ADD10P,0.010X5*%", "G11*D10*X0Y0D02*X0Y1000D01*"),
         [](VEXLayout& l) {
             // G11 divides the aperture by ten, 12700 to 1270. The five corners play no part in a
             // draw: the outer diameter alone sets the width.
             const std::int32_t p[] = {0, 0, 0, 254000};
             l.AddWire(p, 2, 1270, 1);
         }},
        {"rectangle down", Inch("%ADD10R,0.020X0.010*%", "D10*X0Y1000D02*X0Y0D01*"),
         [](VEXLayout& l) { l.AddRectangle(-25400, 254000 + 12700, 25400, -12700, 1); }},
        {"rectangle up", Inch("%ADD10R,0.020X0.010*%", "D10*X0Y0D02*X0Y1000D01*"),
         [](VEXLayout& l) { l.AddRectangle(-25400, -12700, 25400, 254000 + 12700, 1); }},
        {"rectangle left", Inch("%ADD10R,0.020X0.010*%", "D10*X1000Y0D02*X0Y0D01*"),
         [](VEXLayout& l) { l.AddRectangle(254000 + 25400, -12700, -25400, 12700, 1); }},
        {"rectangle right", Inch("%ADD10R,0.020X0.010*%", "D10*X0Y0D02*X1000Y0D01*"),
         [](VEXLayout& l) { l.AddRectangle(-25400, -12700, 254000 + 25400, 12700, 1); }},
        {"rectangle up and right", Inch("%ADD10R,0.02X0.01*%", "D10*X0Y0D02*X1000Y1000D01*"),
         [](VEXLayout& l) {
             // A rectangle swept along a diagonal covers a hexagon. The points run
             // counterclockwise: three corners of the rectangle at the start, from its upper left,
             // then three of the one at the end. The names w and h are half sizes, e the length of
             // the move on each axis.
             const std::int32_t w = 25400, h = 12700, e = 254000;
             const std::int32_t p[] = {-w, h, -w, -h, w, -h, e + w, e - h, e + w, e + h, e - w, e + h};
             l.AddPolygon(p, 6, 1);
         }},
        {"rectangle down and left", Inch("%ADD10R,0.02X0.01*%", "D10*X1000Y1000D02*X0Y0D01*"),
         [](VEXLayout& l) {
             // The same hexagon as for up and right, but listed from the other end, because the
             // draw now starts at (e, e).
             const std::int32_t w = 25400, h = 12700, e = 254000;
             const std::int32_t p[] = {e + w, e - h, e + w, e + h, e - w, e + h, -w, h, -w, -h, w, -h};
             l.AddPolygon(p, 6, 1);
         }},
        {"upright obround fills its middle", Inch("%ADD10O,0.010X0.040*%", "D10*X0Y0D02*X1000Y0D01*"),
         [](VEXLayout& l) {
             // The aperture is 25400 wide and 101600 high. Its round ends have radius w, so their
             // centres lie h - w = 38100 above and below the path. The wire follows the rectangle
             // of these centres and covers just w to either side, which leaves the band from
             // -25400 to 25400 open. The polygon fills it, using the first four points; the fifth
             // only closes the wire.
             const std::int32_t w = 12700, h = 50800, e = 254000;
             const std::int32_t p[] = {0, -h + w, 0, h - w, e, h - w, e, -h + w, 0, -h + w};
             l.AddWire(p, 5, w, 1);
             l.AddPolygon(p, 4, 1);
         }},
        {"flat obround", Inch("%ADD10O,0.020X0.010*%", "D10*X0Y0D02*X0Y1000D01*"),
         [](VEXLayout& l) {
             // The centres of the round ends lie w - h = 12700 either side of the path. The wire's
             // two long sides, each reaching 12700 inwards, meet in the middle, so no polygon is
             // needed.
             const std::int32_t w = 25400, h = 12700, e = 254000;
             const std::int32_t p[] = {-w + h, 0, w - h, 0, w - h, e, -w + h, e, -w + h, 0};
             l.AddWire(p, 5, h, 1);
         }},
        {"the T shape draws nothing", Inch("%ADD10T,0.010*%", "D10*X0Y0D02*X1000Y0D01*X0Y0D03*"), [](VEXLayout&) {}},
        {"G06 draws nothing", Inch("%ADD10C,0.010*%", "G06*D10*X0Y0D02*X1000Y0D01*"), [](VEXLayout&) {}},
    };
    for (const Case& c : cases) {
        // Both stores are new for each case, so that elements of one case cannot hide a loss in
        // the next.
        VEXLayout got, want;
        got.LockLayout();
        want.LockLayout();
        ASSERT_EQ(LoadGbrFile(got, Write("a.gbr", c.text)), 1);
        // For the cases that draw nothing this adds nothing, so the store read must be empty too,
        // although the load still returns 1.
        c.make(want);
        EXPECT_EQ(All(got), All(want)) << c.name;
        got.UnlockLayout();
        want.UnlockLayout();
    }
}

TEST_F(GerberTest, ArcsAreCutIntoChordsOfAboutFiveDegrees) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t points;
        std::pair<std::int32_t, std::int32_t> first, last;
        std::int32_t halfWidth;
    };
    const std::int32_t e = 254000;
    // A quarter circle takes 18 chords and so 19 points, a half circle 36 chords and 37 points.
    // After G74 the offsets carry no sign: from (0, e) the offset J1000 leads down to the centre
    // at the origin. After G75 they are signed, so from (e, 0) the same centre needs I-1000. The
    // rectangle's half width is the mean of its half sizes, (12700 + 38100) / 2 = 25400.
    const Case cases[] = {
        {"G02 single quadrant", Inch("%ADD10C,0.010*%", "G74*D10*X0Y1000D02*G02X1000Y0I0J1000D01*"), 19, {0, e}, {e, 0}, 12700},
        {"G03 single quadrant", Inch("%ADD10C,0.010*%", "G74*D10*X1000Y0D02*G03X0Y1000I1000J0D01*"), 19, {e, 0}, {0, e}, 12700},
        {"G75 half circle", Inch("%ADD10C,0.010*%", "G75*D10*X1000Y0D02*G03X-1000Y0I-1000J0D01*"), 37, {e, 0}, {-e, 0}, 12700},
        {"G75 start equals end", Inch("%ADD10C,0.010*%", "G75*D10*X1000Y0D02*G02X1000Y0I-1000J0D01*"), 3, {e, 0}, {e, 0}, 12700},
        {"T aperture", Inch("%ADD10T,0.010*%", "G74*D10*X0Y1000D02*G02X1000Y0I0J1000D01*"), 19, {0, e}, {e, 0}, 1000},
        {"rectangle: mean half size", Inch("%ADD10R,0.010X0.030*%", "G74*D10*X0Y1000D02*G02X1000Y0I0J1000D01*"), 19, {0, e}, {e, 0}, 25400},
    };
    for (const Case& c : cases) {
        VEXLayout got;
        got.LockLayout();
        ASSERT_EQ(LoadGbrFile(got, Write("a.gbr", c.text)), 1);
        const ElementRecord* r = got.FirstElement();
        ASSERT_NE(r, nullptr) << c.name;
        ASSERT_TRUE(IsWire(r)) << c.name;
        const Pts p = Points(r);
        // Must stop the test on a wrong count, since front and back below need a list that is not
        // empty.
        ASSERT_EQ(p.size(), c.points) << c.name;
        EXPECT_EQ(p.front(), c.first) << c.name;
        EXPECT_EQ(p.back(), c.last) << c.name;
        EXPECT_EQ(HalfWidth(r), c.halfWidth) << c.name;
        // Every point but the ends lies on the circle about the origin.
        for (std::size_t k = 1; k + 1 < p.size() && c.points > 3; ++k)
            EXPECT_NEAR(std::hypot(double(p[k].first), double(p[k].second)), e, 1.0) << c.name << " " << k;
        got.UnlockLayout();
    }
    // A negative offset in single-quadrant mode, or an unknown aperture, makes nothing and says nothing.
    EXPECT_TRUE(Gerber(Inch("%ADD10C,0.010*%", "G74*D10*X0Y1000D02*G02X1000Y0I0J-1000D01*D99*G02X0Y1000I1000J0D01*")).empty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(GerberTest, FlashesOfRoundAperturesAndTheirHoles) {
    const auto records = Gerber(Inch("%ADD10C,0.010*%%ADD11C,0.010X0.004*%%ADD12C,0.004X0.010*%%ADD13C,0.010X0.004X0.004*%",
                                     "D10*X1000Y0D03*D11*D03*X1000Y0D03*D12*X2000Y0D03*D13*X3000Y0D03*"));
    // Five flashes leave three records: the two of D11 at the same place give one ring, and D12,
    // whose hole is wider than the aperture, gives nothing.
    ASSERT_EQ(records.size(), 3u);
    expected.AddCircle(254000, 0, 12700, 1);
    // A ring is stored by its middle radius and half its breadth. With an outer radius of 12700
    // and a hole of 5080 these are (12700 + 5080) / 2 = 8890 and (12700 - 5080) / 2 = 3810.
    expected.AddRing(254000, 0, 8890, 3810, 1);
    // The circle and the ring lie one after the other in the store and take nine words together,
    // so one comparison covers both.
    EXPECT_EQ(ElementWords(records[0], records[0] + 9), Expected());
    ASSERT_TRUE(IsPolygon(records[2]));
    const Pts p = Points(records[2]);
    // The outline in steps of 5 degrees takes 73 points with its closing one, and the square hole
    // six more.
    ASSERT_EQ(p.size(), 79u);
    const std::int32_t cx = 762000, a = 5080, r = 12700;
    EXPECT_EQ(p[0], std::make_pair(cx + r, 0));
    EXPECT_EQ(p[18], std::make_pair(cx, r));   // 90 degrees
    EXPECT_EQ(p[72], p[0]);
    // The hole starts in the middle of its right side and turns clockwise, against the outline.
    EXPECT_EQ(Pts(p.begin() + 73, p.end()), (Pts{{cx + a, 0}, {cx + a, -a}, {cx - a, -a}, {cx - a, a}, {cx + a, a}, {cx + a, 0}}));
}

TEST_F(GerberTest, FlashesOfRectanglesObroundsAndPolygons) {
    const auto records = Gerber(Inch("%ADD10R,0.020X0.010*%%ADD11R,0.020X0.010X0.004X0.002*%%ADD12R,0.020X0.010X0.004*%"
                                     "%ADD13O,0.020X0.010*%%ADD14O,0.010X0.020X0.004X0.002*%%ADD15O,0.020X0.010X0.004*%"
                                     "%ADD16P,0.030X6X0X0.01X0.01*%%ADD17P,0.030X4X45X0.01*%",
                                     "D10*X0Y0D03*D11*X0Y0D03*D12*X0Y0D03*D13*X0Y0D03*D14*X0Y0D03*D15*X0Y0D03*"
                                     "D16*X-1000Y0D03*D17*X0Y0D03*"));
    ASSERT_EQ(records.size(), 8u);
    const std::int32_t w = 25400, h = 12700;
    expected.AddRectangle(-w, -h, w, h, 1);
    EXPECT_EQ(ElementWords(records[0], records[0] + RecordLength(records[0][0])), Expected());
    // Six points each for the outline and the hole, both starting and ending in the middle of the
    // right side. The hole's half sizes are 5080 and 2540.
    const Pts rectHole = Points(records[1]);
    EXPECT_EQ(rectHole, (Pts{{w, 0}, {w, h}, {-w, h}, {-w, -h}, {w, -h}, {w, 0},
                             {5080, 0}, {5080, 2540}, {-5080, 2540}, {-5080, -2540}, {5080, -2540}, {5080, 0}}));
    const Pts roundHole = Points(records[2]);
    // Six points of outline, then 73 of the round hole. The hole runs clockwise: 18 steps of 5
    // degrees after index 6 it is at the bottom.
    ASSERT_EQ(roundHole.size(), 79u);
    EXPECT_EQ(roundHole[6], std::make_pair(5080, 0));
    EXPECT_EQ(roundHole[7 + 17], std::make_pair(0, -5080));   // -90 degrees
    EXPECT_EQ(roundHole[78], std::make_pair(5080, 0));
    // Without a hole a flat obround is just a wire of two points, the centres of its round ends at
    // w - h = 12700 from the middle.
    ASSERT_TRUE(IsWire(records[3]));
    EXPECT_EQ(Points(records[3]), (Pts{{-12700, 0}, {12700, 0}}));
    EXPECT_EQ(HalfWidth(records[3]), 12700);
    const Pts upright = Points(records[4]);
    // The outline takes 40 points, with index 39 back on index 0, and the hole the last six. This
    // aperture stands upright, so h is now half its width and w half its height.
    ASSERT_EQ(upright.size(), 46u);
    EXPECT_EQ(upright[0], std::make_pair(h, 0));
    EXPECT_EQ(upright[1], std::make_pair(h, w - h));
    EXPECT_EQ(upright[39], std::make_pair(h, 0));
    EXPECT_EQ(upright[40], std::make_pair(5080, 0));
    // Again 40 points of outline, then 37 of the round hole, which starts at its top.
    EXPECT_EQ(Points(records[5]).size(), 77u);
    EXPECT_EQ(Points(records[5])[40], std::make_pair(0, 5080));
    // The hexagon left of the origin: its first vertex lies right of its centre, so the hole
    // starts at the corner (cx + a, cy + b).
    const Pts hexagon = Points(records[6]);
    const std::int32_t cx = -254000, r = 38100, a = 12700;
    // Seven points for the closed hexagon and five for the square hole.
    ASSERT_EQ(hexagon.size(), 12u);
    EXPECT_EQ(hexagon[0], std::make_pair(cx + r, 0));
    EXPECT_EQ(hexagon[6], hexagon[0]);
    EXPECT_EQ(Pts(hexagon.begin() + 7, hexagon.end()),
              (Pts{{cx + a, a}, {cx + a, -a}, {cx - a, -a}, {cx - a, a}, {cx + a, a}}));
    const Pts square = Points(records[7]);
    // Five points for the closed square and 37 for the hole, from index 5 to index 41.
    ASSERT_EQ(square.size(), 4u + 38u);
    EXPECT_EQ(square[0], std::make_pair(26941, 26941));   // 38100 at 45 degrees
    EXPECT_EQ(square[5], std::make_pair(8980, 8980));      // the hole from 45 degrees on
    EXPECT_EQ(square[41], square[5]);
}

}  // namespace
