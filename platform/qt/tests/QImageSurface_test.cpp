/*
 * Checks pixel by pixel that QImageSurface draws by the rules of GDI: which edge pixels belong to
 * a shape, how raster operations and background mode combine colours, and where text, clips and
 * hatches land. Most tests draw on a small surface of one colour and compare the box and number of
 * changed pixels with values worked out by hand. Table-driven tests run the same check over
 * several marks, colours and modes. The last tests fill combs of many points, first for exact
 * coverage and then for the time it takes.
 */
#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"

#include <QGuiApplication>

#include "common/tests/CpuClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using namespace gdi;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

struct Bounds {
    // The start values describe an empty box: the first pixel found replaces all four, and an
    // unchanged surface keeps them with a count of 0.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The inclusive box and number of the pixels that differ from the background.
Bounds Changed(const QImageSurface& s, COLORREF background) {
    Bounds b;
    for (int y = 0; y < s.Image().height(); ++y)
        for (int x = 0; x < s.Image().width(); ++x)
            if (s.GetPixel(x, y) != background) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

int CountColor(const QImageSurface& s, COLORREF c) {
    int n = 0;
    for (int y = 0; y < s.Image().height(); ++y)
        for (int x = 0; x < s.Image().width(); ++x) n += s.GetPixel(x, y) == c;
    return n;
}

TEST(QImageSurface, RectangleLeavesOutTheRightColumnAndBottomRow) {
    QImageSurface s(20, 20, kWhite);
    s.SelectPen(Pen::Solid(kRed));
    s.SelectBrush(Brush::Solid(kBlue));
    s.Rectangle(2, 3, 7, 9);
    // Columns 2 to 6 and rows 3 to 8 are drawn, 5 by 6 = 30 pixels. The frame takes one pixel on
    // each side, which leaves 3 by 4 for the brush.
    EXPECT_EQ(Changed(s, kWhite), (Bounds{2, 3, 6, 8, 30}));
    EXPECT_EQ(s.GetPixel(2, 3), kRed);
    EXPECT_EQ(s.GetPixel(6, 8), kRed);
    EXPECT_EQ(s.GetPixel(3, 4), kBlue);
    EXPECT_EQ(s.GetPixel(5, 7), kBlue);
    EXPECT_EQ(CountColor(s, kBlue), 3 * 4);
}

TEST(QImageSurface, RectangleWithTheNullPenIsOnePixelSmaller) {
    QImageSurface s(20, 20, kWhite);
    s.SelectPen(Pen::Null());
    s.SelectBrush(Brush::Solid(kBlue));
    s.Rectangle(2, 3, 7, 9);
    // Without a pen the fill also gives up the last column and row of the frame: columns 2 to 5
    // and rows 3 to 7. Tests that must cover a whole surface with a null pen therefore pass its
    // size plus one.
    EXPECT_EQ(Changed(s, kWhite), (Bounds{2, 3, 5, 7, 4 * 5}));
}

TEST(QImageSurface, SwappedCornersDrawTheSameRectangle) {
    QImageSurface a(20, 20, kWhite), b(20, 20, kWhite);
    a.Rectangle(2, 3, 7, 9);
    b.Rectangle(7, 9, 2, 3);
    EXPECT_EQ(a.Image(), b.Image());
}

TEST(QImageSurface, EllipseStaysInsideTheExclusiveBox) {
    QImageSurface s(30, 30, kWhite);
    s.SelectPen(Pen::Solid(kRed));
    s.SelectBrush(Brush::Solid(kBlue));
    s.Ellipse(4, 5, 20, 15);
    // The right and bottom of the box, 20 and 15, are exclusive, so the outline may touch column
    // 19 and row 14 but not go beyond.
    const Bounds b = Changed(s, kWhite);
    EXPECT_EQ(b.left, 4);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.right, 19);
    EXPECT_EQ(b.bottom, 14);
    EXPECT_EQ(s.GetPixel(12, 10), kBlue);
    EXPECT_EQ(s.GetPixel(4, 10), kRed);
    EXPECT_EQ(s.GetPixel(4, 5), kWhite);  // the corners stay out
}

TEST(QImageSurface, LineToLeavesOutTheEndPixel) {
    QImageSurface s(20, 20, kWhite);
    s.MoveTo(1, 1);
    s.LineTo(6, 1);
    EXPECT_EQ(Changed(s, kWhite), (Bounds{1, 1, 5, 1, 5}));
    // The second line starts at (6, 1), the pixel the first one left out, and leaves out its own
    // end (6, 6), although the position moves there.
    s.LineTo(6, 6);
    EXPECT_EQ(s.GetPixel(6, 1), kBlack);
    EXPECT_EQ(s.GetPixel(6, 6), kWhite);
    EXPECT_EQ(s.State().position, (Point{6, 6}));
}

TEST(QImageSurface, ClosedPolylineUnderXorMeetsItselfOnce) {
    QImageSurface s(20, 20, kBlack);
    s.SetROP2(R2_XORPEN);
    s.SelectPen(Pen::Solid(kWhite));
    const Point frame[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    s.Polyline(frame);
    // Each side draws 6 pixels and leaves its end to the next side, and the last one ends on the
    // pixel the first began with: 4 * 6 = 24. A corner drawn twice would be white xor white, black
    // again, and lower the count.
    EXPECT_EQ(CountColor(s, kWhite), 24);  // no corner inverted twice
    EXPECT_EQ(s.GetPixel(2, 2), kWhite);
    EXPECT_EQ(s.GetPixel(8, 8), kWhite);
}

TEST(QImageSurface, PolygonOutlinesItsVerticesAndFillsInside) {
    QImageSurface s(20, 20, kWhite);
    s.SelectPen(Pen::Solid(kRed));
    s.SelectBrush(Brush::Solid(kBlue));
    const Point square[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
    s.Polygon(square);
    // Unlike Rectangle, the outline runs through the vertices themselves, so columns and rows 2 to
    // 10 are all covered: 9 by 9 = 81. The inside is 7 by 7 = 49, which leaves 32 for the pen.
    EXPECT_EQ(Changed(s, kWhite), (Bounds{2, 2, 10, 10, 81}));
    EXPECT_EQ(CountColor(s, kRed), 32);
    EXPECT_EQ(s.GetPixel(5, 5), kBlue);
}

// A background of every colour, so that an inverting mark cannot hide in one.
void Noise(QImageSurface& s) {
    // The fixed seed gives the same picture in every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int y = 0; y < s.Image().height(); ++y)
        for (int x = 0; x < s.Image().width(); ++x) s.SetPixel(x, y, random() & 0xFFFFFF);
}

struct Mark {
    const char* name;
    std::function<void(Surface&)> draw;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Mark& m, std::ostream* os) { *os << m.name; }

class DrawnTwice : public ::testing::TestWithParam<std::tuple<Mark, int>> {};

// Editors erase such marks by drawing them again: inverting twice, or applying xor with the same
// colour twice, gives back the old pixel. That holds only if both drawings touch the same pixels
// with the same colours and nothing is blended at the edges.
TEST_P(DrawnTwice, LeavesTheImageUnchanged) {
    const auto& [mark, rop] = GetParam();
    QImageSurface s(48, 40);
    Noise(s);
    // A deep copy, so that painting into the surface cannot reach it.
    const QImage before = s.Image().copy();
    s.SetROP2(rop);
    // Gaps in hatches and styled pens stay untouched; a mark starts with this pen and the null
    // brush unless it selects its own.
    s.SetBkMode(TRANSPARENT);
    s.SelectPen(Pen::Solid(RGB(200, 90, 30)));
    s.SelectBrush(Brush::Null());
    mark.draw(s);
    // Without this check a mark that draws nothing would pass the comparison below.
    EXPECT_NE(s.Image(), before) << mark.name << " drew nothing";
    mark.draw(s);
    EXPECT_EQ(s.Image(), before) << mark.name;
}

// A mark runs twice on the same surface without a reset in between, so it must set whatever it
// changes before it draws. Otherwise its second drawing would start from another state and differ
// from the first.
const Mark kMarks[] = {
    {"Handle", [](Surface& s) { s.Rectangle(10 - 4, 10 - 4, 10 + 4, 10 + 4); }},
    {"SelectedNode", [](Surface& s) {
         s.SelectBrush(Brush::Solid(RGB(0, 0, 0)));
         s.Rectangle(10 - 5, 10 - 5, 10 + 5, 10 + 5);
         // Puts back the null brush the test selected, so the second drawing starts from the same
         // state as the first.
         s.SelectBrush(Brush::Null());
     }},
    {"DottedFrame", [](Surface& s) {
         s.SelectPen(Pen::Styled(PS_DOT, RGB(255, 255, 0)));
         // Ends where it starts, so the closing corner is covered as well.
         const Point path[] = {{3, 35}, {3, 4}, {44, 4}, {44, 35}, {3, 35}};
         s.Polyline(path);
     }},
    {"RubberBand", [](Surface& s) {
         s.SelectPen(Pen::Styled(PS_DASH, RGB(0, 128, 255)));
         // Both paths start at (5, 5) and end at (40, 30). The shared start may be inverted twice
         // within one drawing; the test asks only that two whole drawings restore the picture.
         const Point a[] = {{5, 5}, {40, 5}, {40, 30}};
         const Point b[] = {{5, 5}, {5, 30}, {40, 30}};
         s.Polyline(a);
         s.Polyline(b);
     }},
    {"Lines", [](Surface& s) {
         // Both ends of the first line lie far outside the 48 by 40 surface. The next line starts
         // from the unclipped position (2000, -5), so cutting a line to the picture must not
         // change which pixels it takes.
         s.MoveTo(-1000, 37);
         s.LineTo(2000, -5);
         s.LineTo(20, 39);
     }},
    {"FilledPolygon", [](Surface& s) {
         s.SelectBrush(Brush::Hatched(HS_DIAGCROSS, RGB(10, 200, 100)));
         // The sides cross each other, so the fill has to deal with overlaps as well as with the
         // hatch.
         const Point star[] = {{24, 1}, {38, 38}, {2, 14}, {46, 14}, {10, 38}};
         s.Polygon(star);
     }},
    {"Ellipse", [](Surface& s) {
         s.SelectBrush(Brush::Solid(RGB(1, 2, 3)));
         s.Ellipse(3, 2, 45, 37);
     }},
    {"Arc", [](Surface& s) { s.Arc(3, 2, 45, 37, 45, 20, 3, 20); }},
    {"WidePen", [](Surface& s) {
         s.SelectPen(Pen::Solid(RGB(9, 9, 9), 5));
         const Point path[] = {{4, 4}, {40, 10}, {12, 34}};
         s.Polyline(path);
     }},
    {"Label", [](Surface& s) {
         // The label is drawn in white on a black block and then combined by xor. Black leaves the
         // target as it is and white inverts it, so only the glyphs show. The operation is an
         // argument of BitBlt, so the mode set with SetROP2 plays no part.
         auto label = s.CreateCompatible(20, 20);
         label->SetBkMode(TRANSPARENT);
         label->SetTextColor(RGB(255, 255, 255));
         // The last value is the escapement in tenths of a degree, so 450 turns the text by 45
         // degrees.
         label->SelectFont({"Sans Serif", -16, FW_NORMAL, false, 450});
         label->SetTextAlign(TA_CENTER | TA_BASELINE);
         label->TextOut(10, 14, "5");
         s.BitBlt(14, 9, 20, 20, *label, 0, 0, SRCINVERT);
     }},
};

INSTANTIATE_TEST_SUITE_P(
    Marks, DrawnTwice,
    ::testing::Combine(::testing::ValuesIn(kMarks), ::testing::Values(R2_NOT, R2_XORPEN)),
    [](const auto& testInfo) {
        // Test names must be unique and made of letters and digits, hence the mark's name with a
        // suffix, such as HandleNot and HandleXor.
        return std::string(std::get<0>(testInfo.param).name) +
               (std::get<1>(testInfo.param) == R2_NOT ? "Not" : "Xor");
    });

TEST(QImageSurface, NotInvertsWhateverThePenColour) {
    QImageSurface s(10, 10, kWhite);
    s.SetPixel(3, 3, kRed);
    s.SetROP2(R2_NOT);
    s.SelectPen(Pen::Null());
    s.SelectBrush(Brush::Solid(kBlue));
    // With the null pen this covers columns and rows 0 to 9, the whole surface. Inverting ignores
    // the blue brush: white turns black, and red (255, 0, 0) turns (0, 255, 255).
    s.Rectangle(0, 0, 11, 11);
    EXPECT_EQ(s.GetPixel(0, 0), kBlack);
    EXPECT_EQ(s.GetPixel(3, 3), RGB(0, 255, 255));
}

// One case: two colours, the operation that combines them and the colour expected in the overlap.
// The operation must leave each colour as it is on the background: merge is a bitwise or, which
// black does not affect, and mask a bitwise and, which white does not affect.
struct Mix {
    const char* name;
    COLORREF background;
    int rop;
    COLORREF first, second, overlap;
};

void PrintTo(const Mix& m, std::ostream* os) { *os << m.name; }

class LayerColours : public ::testing::TestWithParam<Mix> {};

// Layers drawn over each other show both colours where they overlap.
TEST_P(LayerColours, OverlapCombinesBoth) {
    const Mix& m = GetParam();
    QImageSurface s(30, 30, m.background);
    s.SetROP2(m.rop);
    for (auto [colour, offset] : {std::pair{m.first, 0}, std::pair{m.second, 10}}) {
        s.SelectPen(Pen::Solid(colour));
        s.SelectBrush(Brush::Solid(colour));
        // The first square covers 2 to 17 and the second 12 to 27 in both directions. So (5, 5)
        // lies in the first only, (25, 25) in the second only, (15, 15) in both and (0, 29) in
        // neither.
        s.Rectangle(2 + offset, 2 + offset, 18 + offset, 18 + offset);
    }
    EXPECT_EQ(s.GetPixel(5, 5), m.first);
    EXPECT_EQ(s.GetPixel(25, 25), m.second);
    EXPECT_EQ(s.GetPixel(15, 15), m.overlap);
    EXPECT_EQ(s.GetPixel(0, 29), m.background);
}

// The grey cases show that the bits are combined and not added or averaged: 128 | 64 = 192 but 64
// | 64 = 64, and 192 & 128 = 128.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, LayerColours,
    ::testing::Values(Mix{"MergeOnBlack", kBlack, R2_MERGEPEN, kRed, kGreen, RGB(255, 255, 0)},
                      Mix{"MergeOnBlackGrey", kBlack, R2_MERGEPEN, RGB(128, 0, 64), RGB(64, 64, 64),
                          RGB(192, 64, 64)},
                      Mix{"MaskOnWhite", kWhite, R2_MASKPEN, RGB(0, 255, 255), RGB(255, 255, 0), kGreen},
                      Mix{"MaskOnWhiteGrey", kWhite, R2_MASKPEN, RGB(192, 255, 128),
                          RGB(128, 128, 255), RGB(128, 128, 128)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One case: the colour below, the hatch over it, and the colour expected where a hatch line
// crosses the lower layer.
struct HatchCase {
    const char* name;
    COLORREF background;
    int rop;
    COLORREF under, hatch, onHatch;
};

void PrintTo(const HatchCase& h, std::ostream* os) { *os << h.name; }

class HatchGaps : public ::testing::TestWithParam<HatchCase> {};

// A hatched layer over another keeps the lower layer visible between its lines.
TEST_P(HatchGaps, LeaveWhatLiesBelow) {
    const HatchCase& h = GetParam();
    QImageSurface s(24, 24, h.background);
    s.SetROP2(h.rop);
    s.SetBkMode(TRANSPARENT);
    s.SelectPen(Pen::Null());
    s.SelectBrush(Brush::Solid(h.under));
    // The null pen takes one pixel off, so 25 covers all 24 columns and rows.
    s.Rectangle(0, 0, 25, 25);
    s.SelectBrush(Brush::Hatched(HS_CROSS, h.hatch));
    s.Rectangle(0, 0, 25, 25);
    // HS_CROSS draws row 3 and column 4 of every 8 by 8 cell.
    EXPECT_EQ(s.GetPixel(0, 3), h.onHatch);
    EXPECT_EQ(s.GetPixel(4, 0), h.onHatch);
    // In the second cell in both directions: column 8 + 4 and row 8 + 3, where two hatch lines
    // cross.
    EXPECT_EQ(s.GetPixel(12, 11), h.onHatch);
    EXPECT_EQ(s.GetPixel(0, 0), h.under);
    EXPECT_EQ(s.GetPixel(13, 14), h.under);
    // Rows 3, 11 and 19 and columns 4, 12 and 20 have 24 pixels each; their 9 crossings would be
    // counted twice: 72 + 72 - 9 = 135.
    EXPECT_EQ(CountColor(s, h.onHatch), 3 * 24 + 3 * 24 - 9);
}

// Merge gives red | blue = magenta and mask gives yellow & cyan = green. Copy puts the hatch
// colour in place of what lies below, yet still spares the gaps.
INSTANTIATE_TEST_SUITE_P(
    Modes, HatchGaps,
    ::testing::Values(HatchCase{"Merge", kBlack, R2_MERGEPEN, kRed, kBlue, RGB(255, 0, 255)},
                      HatchCase{"Mask", kWhite, R2_MASKPEN, RGB(255, 255, 0), RGB(0, 255, 255), kGreen},
                      HatchCase{"Copy", kWhite, R2_COPYPEN, kRed, kBlue, kBlue}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(QImageSurface, OpaqueModeFillsHatchGapsWithTheBackgroundColour) {
    QImageSurface s(16, 16, kWhite);
    s.SetBkMode(OPAQUE);
    s.SetBkColor(kGreen);
    s.FillRect({0, 0, 16, 16}, Brush::Hatched(HS_HORIZONTAL, kRed));
    EXPECT_EQ(s.GetPixel(5, 3), kRed);
    EXPECT_EQ(s.GetPixel(5, 4), kGreen);
    s.SetBkMode(TRANSPARENT);
    // Column 4 is now blue, while (5, 4) lies in a gap and keeps the green of the opaque fill
    // before.
    s.FillRect({0, 0, 16, 16}, Brush::Hatched(HS_VERTICAL, kBlue));
    EXPECT_EQ(s.GetPixel(4, 4), kBlue);
    EXPECT_EQ(s.GetPixel(5, 4), kGreen);
}

// With the background colour set to the view's own, opaque gaps change nothing either.
TEST(QImageSurface, OpaqueGapsInTheBackgroundColourOfABlackViewStayUnchanged) {
    QImageSurface s(16, 16, kBlack);
    s.SetPixel(5, 5, kRed);
    // Opaque gaps pass through the raster operation like the lines do: red | black stays red,
    // whereas red | white, further down, turns white.
    s.SetROP2(R2_MERGEPEN);
    s.SetBkMode(OPAQUE);
    s.SetBkColor(kBlack);
    s.SelectPen(Pen::Null());
    s.SelectBrush(Brush::Hatched(HS_HORIZONTAL, kBlue));
    s.Rectangle(0, 0, 17, 17);
    EXPECT_EQ(s.GetPixel(5, 5), kRed);
    EXPECT_EQ(s.GetPixel(5, 3), kBlue);
    s.SetBkColor(kWhite);  // the device's default would whiten every gap
    s.Rectangle(0, 0, 17, 17);
    EXPECT_EQ(s.GetPixel(5, 5), kWhite);
}

TEST(QImageSurface, WidePensAreCentredOnTheFrameUnlessInsideFrame) {
    QImageSurface centred(30, 30, kWhite), inside(30, 30, kWhite);
    centred.SelectBrush(Brush::Solid(kBlue));
    inside.SelectBrush(Brush::Solid(kBlue));
    centred.SelectPen(Pen::Solid(kRed, 3));
    centred.Rectangle(10, 10, 20, 20);
    // A pen of 3 reaches one pixel to either side of the frame at 10 and 19, so it covers 9 to 20:
    // 12 by 12 = 144. Inside it 12 to 17 remain, 6 by 6, for the brush.
    EXPECT_EQ(Changed(centred, kWhite), (Bounds{9, 9, 20, 20, 144}));
    EXPECT_EQ(CountColor(centred, kRed), 144 - 6 * 6);
    inside.SelectPen({PS_INSIDEFRAME, 3, kRed});
    inside.Rectangle(10, 10, 20, 20);
    // Here all three pixels of the pen go inward: the box stays 10 to 19, and 13 to 16, 4 by 4,
    // are left for the brush.
    EXPECT_EQ(Changed(inside, kWhite), (Bounds{10, 10, 19, 19, 100}));
    EXPECT_EQ(CountColor(inside, kRed), 100 - 4 * 4);
}

TEST(QImageSurface, StyledEllipseOutlineHasGaps) {
    QImageSurface solid(60, 60, kWhite), dashed(60, 60, kWhite);
    solid.SelectBrush(Brush::Null());
    dashed.SelectBrush(Brush::Null());
    dashed.SetBkMode(TRANSPARENT);
    dashed.SelectPen(Pen::Styled(PS_DASH, kBlack));
    solid.Ellipse(2, 2, 58, 50);
    dashed.Ellipse(2, 2, 58, 50);
    const int all = CountColor(solid, kBlack), drawn = CountColor(dashed, kBlack);
    // Limits instead of an exact number, since the dashes need not come out even where the outline
    // closes.
    EXPECT_LT(drawn, all * 0.85);
    EXPECT_GT(drawn, all * 0.65);
    // Each changed pixel is pure black, so the gaps kept the background and no edge was blended.
    EXPECT_EQ(Changed(dashed, kWhite).count, drawn);
}

TEST(QImageSurface, StyledPenGapsFollowTheBackgroundMode) {
    QImageSurface s(30, 4, kWhite);
    s.SelectPen(Pen::Styled(PS_DOT, kRed));
    s.SetBkMode(TRANSPARENT);
    s.MoveTo(0, 1);
    s.LineTo(12, 1);
    // Dots and gaps are three pixels each: of columns 0 to 11, 0 to 2 and 6 to 8 are red.
    EXPECT_EQ(CountColor(s, kRed), 6);
    EXPECT_EQ(s.GetPixel(3, 1), kWhite);
    s.SetBkMode(OPAQUE);
    s.SetBkColor(kBlue);
    s.MoveTo(0, 2);
    s.LineTo(12, 2);
    EXPECT_EQ(s.GetPixel(2, 2), kRed);
    EXPECT_EQ(s.GetPixel(3, 2), kBlue);
    // The end pixel stays out in opaque mode too, although the gaps are now painted.
    EXPECT_EQ(s.GetPixel(12, 2), kWhite);
}

// Two squares wound the same way overlap in the middle: winding fills it, alternate not.
TEST(QImageSurface, FillModeDecidesOverlapsOfOnePolygon) {
    // A single list of points traces both squares. The step from (2, 2) to (8, 8) and the closing
    // edge back run along the same line in opposite directions, so they cancel and bound nothing.
    const Point twice[] = {{2, 2}, {14, 2}, {14, 14}, {2, 14}, {2, 2},
                           {8, 8}, {20, 8}, {20, 20}, {8, 20}, {8, 8}};
    for (int mode : {ALTERNATE, WINDING}) {
        QImageSurface s(24, 24, kWhite);
        s.SetPolyFillMode(mode);
        s.SelectPen(Pen::Null());
        s.SelectBrush(Brush::Solid(kBlue));
        s.Polygon(twice);
        EXPECT_EQ(s.GetPixel(4, 4), kBlue);
        EXPECT_EQ(s.GetPixel(18, 18), kBlue);
        // This point is inside both squares and has the winding number 2: not zero, so winding
        // fills it, but even, so alternate leaves it out.
        EXPECT_EQ(s.GetPixel(11, 11), mode == WINDING ? kBlue : kWhite) << mode;
    }
}

TEST(QImageSurface, ClipRectangleKeepsDrawingInside) {
    QImageSurface s(30, 30, kWhite);
    s.IntersectClipRect(10, 10, 20, 20);
    s.SelectBrush(Brush::Solid(kBlue));
    s.Rectangle(0, 0, 30, 30);
    s.MoveTo(0, 15);
    s.LineTo(30, 15);
    s.SetPixel(5, 5, kRed);
    s.TextOut(0, 12, "WWWWWWWW");
    const Point tri[] = {{0, 0}, {29, 0}, {0, 29}};
    s.Polygon(tri);
    s.Ellipse(0, 0, 30, 30);
    // The count is taken from the picture itself, so only the four edges are tested: nothing may
    // fall outside columns and rows 10 to 19.
    EXPECT_EQ(Changed(s, kWhite), (Bounds{10, 10, 19, 19, Changed(s, kWhite).count}));
    s.ResetClip();
    s.SetPixel(5, 5, kRed);
    EXPECT_EQ(s.GetPixel(5, 5), kRed);
}

TEST(QImageSurface, ViewportOriginMovesDrawingAndClip) {
    QImageSurface s(40, 40, kWhite);
    s.SetViewportOrg(20, 20);
    s.IntersectClipRect(0, 0, 10, 10);
    // The clip was turned into device pixels when it was set, with the origin at (20, 20). Moving
    // the origin back must not move it, so the fill shows in 20 to 29 only, 10 by 10 pixels.
    s.SetViewportOrg(0, 0);
    s.SelectPen(Pen::Null());
    s.SelectBrush(Brush::Solid(kBlue));
    s.Rectangle(0, 0, 41, 41);
    EXPECT_EQ(Changed(s, kWhite), (Bounds{20, 20, 29, 29, 100}));
}

TEST(QImageSurface, HatchesLineUpWithTheDeviceOrigin) {
    QImageSurface whole(16, 16, kWhite), halves(16, 16, kWhite), moved(16, 16, kWhite);
    const Brush hatch = Brush::Hatched(HS_FDIAGONAL, kRed);
    whole.FillRect({0, 0, 16, 16}, hatch);
    halves.FillRect({0, 0, 5, 16}, hatch);
    halves.FillRect({5, 0, 16, 16}, hatch);
    moved.SetViewportOrg(3, 5);
    // With the origin at (3, 5) this is the device rectangle from 0 to 16 again. If the pattern
    // followed the origin or the corner of the shape, the picture would differ from the whole
    // fill, as the two halves joined at column 5 would.
    moved.FillRect({-3, -5, 13, 11}, hatch);
    EXPECT_EQ(halves.Image(), whole.Image());
    EXPECT_EQ(moved.Image(), whole.Image());
    EXPECT_EQ(whole.GetPixel(6, 6), kRed);
    EXPECT_EQ(whole.GetPixel(6, 7), kWhite);
}

TEST(QImageSurface, AnEmptySizeStillGivesASurface) {
    QImageSurface s(0, -5);
    s.Rectangle(-3, -3, 3, 3);
    s.TextOut(0, 0, "x");
    // A width of 0 and a height of -5 are both raised to 1, so drawing has a picture to work on.
    EXPECT_EQ(s.Image().size(), QSize(1, 1));
    EXPECT_EQ(s.GetPixel(0, 0), kWhite);  // inside the frame: the default white brush
}

TEST(QImageSurface, FarCoordinatesAreCutNotWrapped) {
    // Fits an int, but the distance from -far to far is 4,000,000,000 and does not, so widths and
    // slopes need a wider type.
    const int far = 2'000'000'000;
    QImageSurface s(40, 30, kWhite);
    s.SelectPen(Pen::Null());
    s.SelectBrush(Brush::Solid(kBlue));
    s.Ellipse(-far, -far, far, far);
    EXPECT_EQ(CountColor(s, kBlue), 40 * 30);

    QImageSurface p(40, 30, kWhite);
    p.SelectPen(Pen::Solid(kRed));
    p.SelectBrush(Brush::Solid(kBlue));
    // Near x = 0 the slanting sides pass about a billion pixels above and below, so the picture
    // lies wholly inside and no outline shows.
    const Point wedge[] = {{-far, -far}, {far, 0}, {-far, far}};
    p.Polygon(wedge);
    EXPECT_EQ(CountColor(p, kBlue), 40 * 30);
    p.MoveTo(-far, 7);
    p.LineTo(far, 7);
    // Just row 7, one pixel for each of the 40 columns; cutting the line must neither shift it nor
    // drop an end.
    EXPECT_EQ(CountColor(p, kRed), 40);
    p.Rectangle(-far, 10, far, far);
    // The top edge lies in the picture and the other three sides far outside, so row 10 is pen and
    // row 11 already brush.
    EXPECT_EQ(p.GetPixel(20, 10), kRed);
    EXPECT_EQ(p.GetPixel(20, 11), kBlue);
}

TEST(QImageSurface, ArcRunsCounterClockwiseFromStartToEnd) {
    QImageSurface s(40, 40, kWhite);
    // From the rightmost point to the top: the upper right quarter only.
    s.Arc(0, 0, 40, 40, 40, 20, 20, 0);
    const Bounds b = Changed(s, kWhite);
    // The quarter ends at the middle, 20; one pixel of rounding to the left is allowed.
    EXPECT_GE(b.left, 19);
    EXPECT_LE(b.bottom, 20);
    EXPECT_EQ(b.right, 39);
    EXPECT_EQ(b.top, 0);

    // The same start and end give the whole outline, as Ellipse with a null brush.
    QImageSurface full(40, 40, kWhite), ellipse(40, 40, kWhite);
    full.Arc(0, 0, 40, 40, 0, 20, 0, 20);
    ellipse.SelectBrush(Brush::Null());
    ellipse.Ellipse(0, 0, 40, 40);
    EXPECT_EQ(full.Image(), ellipse.Image());
}

TEST(QImageSurface, SetPixelIgnoresTheRasterOperation) {
    QImageSurface s(4, 4, kWhite);
    s.SetROP2(R2_MASKPEN);
    s.SetPixel(1, 1, kRed);
    EXPECT_EQ(s.GetPixel(1, 1), kRed);
}

struct TextBox {
    Bounds drawn;
    Size extent;
};

// Draws one short text at the centre of a fresh surface, which leaves room on every side for any
// alignment or turn. It returns the box of the changed pixels with the measured extent, so the
// tests compare against the real font and not fixed sizes.
TextBox DrawText(unsigned align, int rop, int escapement = 0, int mode = TRANSPARENT) {
    QImageSurface s(200, 200, kWhite);
    s.SetROP2(rop);
    s.SetBkMode(mode);
    s.SetBkColor(kGreen);
    s.SetTextColor(kRed);
    s.SetTextAlign(align);
    s.SelectFont({"Sans Serif", -16, FW_NORMAL, false, escapement});
    s.TextOut(100, 100, "12.5");
    TextBox t{Changed(s, kWhite), s.GetTextExtent("12.5")};
    // No antialiasing and no raster operation: only the text colour (and the box) appear.
    EXPECT_EQ(t.drawn.count, CountColor(s, kRed) + CountColor(s, kGreen));
    return t;
}

TEST(QImageSurface, TextIsDrawnInItsColourWhateverTheRasterOperation) {
    for (int rop : {R2_COPYPEN, R2_MASKPEN, R2_XORPEN, R2_NOT}) {
        // If the operation were applied, xor of red with white would give (0, 255, 255), and the
        // colour count inside DrawText would fail.
        const TextBox t = DrawText(TA_LEFT | TA_TOP, rop);
        EXPECT_GT(t.drawn.count, 20) << rop;
    }
}

TEST(QImageSurface, TextAlignmentPlacesTheReferencePoint) {
    const TextBox top = DrawText(TA_LEFT | TA_TOP, R2_COPYPEN);
    EXPECT_GE(top.drawn.top, 100);
    EXPECT_GE(top.drawn.left, 100);
    EXPECT_LE(top.drawn.right, 100 + top.extent.cx);
    EXPECT_LE(top.drawn.bottom, 100 + top.extent.cy);
    const TextBox bottom = DrawText(TA_CENTER | TA_BOTTOM, R2_COPYPEN);
    // The reference point is the bottom of the cell, so the ink ends above row 100, while centring
    // puts it on both sides of column 100.
    EXPECT_LT(bottom.drawn.bottom, 100);
    EXPECT_GE(bottom.drawn.top, 100 - bottom.extent.cy);
    EXPECT_LT(bottom.drawn.left, 100);
    EXPECT_GT(bottom.drawn.right, 100);
    const TextBox right = DrawText(TA_RIGHT | TA_BASELINE, R2_COPYPEN);
    EXPECT_LT(right.drawn.right, 100);
    EXPECT_LT(right.drawn.top, 100);
}

TEST(QImageSurface, EscapementTurnsTextCounterClockwise) {
    const TextBox flat = DrawText(TA_LEFT | TA_BOTTOM, R2_COPYPEN);
    // The escapement of 900 is in tenths of a degree, a quarter turn, so the width of the flat
    // text becomes the height of this one, within 2 pixels.
    const TextBox up = DrawText(TA_LEFT | TA_BOTTOM, R2_COPYPEN, 900);
    EXPECT_GT(flat.drawn.right - flat.drawn.left, flat.drawn.bottom - flat.drawn.top);
    EXPECT_GT(up.drawn.bottom - up.drawn.top, up.drawn.right - up.drawn.left);
    EXPECT_LT(up.drawn.bottom, 101);  // reads upward from the reference point
    EXPECT_NEAR(up.drawn.bottom - up.drawn.top, flat.drawn.right - flat.drawn.left, 2);
    // After the turn the bottom of the text faces right, so bottom alignment keeps the ink to the
    // left of the reference point.
    EXPECT_LE(up.drawn.right, 100);
}

TEST(QImageSurface, OpaqueTextFillsItsCellWithTheBackgroundColour) {
    const TextBox t = DrawText(TA_LEFT | TA_TOP, R2_COPYPEN, 0, OPAQUE);
    // Every pixel of the cell changes, to red or to green, so the count equals the width times the
    // height of the extent.
    EXPECT_EQ(t.drawn, (Bounds{100, 100, 100 + t.extent.cx - 1, 100 + t.extent.cy - 1,
                               t.extent.cx * t.extent.cy}));
}

TEST(QImageSurface, TextHeightFollowsTheFontHeight) {
    QImageSurface s(4, 4);
    s.SelectFont({"Sans Serif", 20, FW_NORMAL, false, 0});
    // A positive font height is that of the whole cell; a negative one is that of the characters
    // alone, so the cell below comes out taller than 20.
    EXPECT_NEAR(s.GetTextExtent("0").cy, 20, 1);
    s.SelectFont({"Sans Serif", -20, FW_NORMAL, false, 0});
    EXPECT_GT(s.GetTextExtent("0").cy, 20);
}

TEST(QImageSurface, BitBltCopiesAndInverts) {
    QImageSurface s(20, 20, kWhite);
    // A new compatible surface starts black, so after the copy the block shows one red pixel and
    // black for the rest.
    auto block = s.CreateCompatible(4, 3);
    block->SetPixel(0, 0, kRed);
    EXPECT_TRUE(s.BitBlt(5, 6, 4, 3, *block, 0, 0, SRCCOPY));
    EXPECT_EQ(s.GetPixel(5, 6), kRed);
    EXPECT_EQ(s.GetPixel(8, 8), kBlack);
    EXPECT_EQ(s.GetPixel(9, 8), kWhite);
    EXPECT_TRUE(s.BitBlt(5, 6, 4, 3, *block, 0, 0, SRCINVERT));
    // Red xor red and black xor black both give black, so the same block inverted over its own
    // copy blackens it.
    EXPECT_EQ(s.GetPixel(5, 6), kBlack);
    EXPECT_EQ(s.GetPixel(8, 8), kBlack);
    // Saving and restoring a block of the surface itself, as the coordinate label does.
    auto backup = s.CreateCompatible(10, 10);
    // The block takes columns and rows 2 to 11. Once restored, (12, 12) is the first pixel past it
    // and keeps the blue fill.
    EXPECT_TRUE(backup->BitBlt(0, 0, 10, 10, s, 2, 2, SRCCOPY));
    s.FillRect({0, 0, 20, 20}, Brush::Solid(kBlue));
    EXPECT_TRUE(s.BitBlt(2, 2, 10, 10, *backup, 0, 0, SRCCOPY));
    EXPECT_EQ(s.GetPixel(5, 6), kBlack);
    EXPECT_EQ(s.GetPixel(2, 2), kWhite);
    EXPECT_EQ(s.GetPixel(12, 12), kBlue);
    // Blocks reaching past either image keep to the pixels both have.
    EXPECT_TRUE(s.BitBlt(-5, -5, 100, 100, *backup, 0, 0, SRCCOPY));
    EXPECT_EQ(s.GetPixel(0, 0), kBlack);  // what was at (7, 7)
    EXPECT_EQ(s.GetPixel(4, 4), kWhite);  // what was at (11, 11)
    EXPECT_EQ(s.GetPixel(5, 0), kBlue);   // beyond the 10 pixels the backup has
}

TEST(QImageSurface, BitBltRefusesOtherSurfacesAndOperations) {
    QImageSurface s(8, 8);
    auto other = s.CreateCompatible(8, 8);
    // Each call has one thing to refuse: here the surface is a fitting one and the operation is
    // not, below it is the other way round.
    EXPECT_FALSE(s.BitBlt(0, 0, 8, 8, *other, 0, 0, 0x00EE0086));
    RecordingSurface recorder;
    EXPECT_FALSE(s.BitBlt(0, 0, 8, 8, recorder, 0, 0, SRCCOPY));
}

}  // namespace

// The tests further down run as well, since TEST registers them during static initialisation,
// before main starts. The application object must exist before the tests draw text, because Qt's
// fonts depend on it.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// A comb on a bar: `fingers` fingers of width `width` every `pitch` pixels, from row 10 to
// row 10 + length, on a bar of rows 10 + length .. 20 + length; corners on whole pixels.
std::vector<Point> Comb(int fingers, int pitch, int width, int length) {
    std::vector<Point> p;
    for (int i = 0; i < fingers; ++i) {
        const int x = 5 + i * pitch;
        // Up the left side, across the tip and down the right side; the edge to the next finger
        // then runs along the top of the bar. With a length of 100 a finger fills rows 10 to 119
        // down to the bar.
        p.insert(p.end(), {{x, 20 + length}, {x, 10}, {x + width, 10}, {x + width, 20 + length}});
    }
    // Closes the shape round the bar, whose last corner lies below the first point. The closing
    // edge is thus the left side of the bar, and the list can be repeated to go round twice.
    p.insert(p.end(), {{5 + fingers * pitch, 20 + length}, {5 + fingers * pitch, 30 + length}, {5, 30 + length}});
    return p;
}

}  // namespace

// A polygon of many points fills the pixels whose centres lie inside it, once, under both
// fill modes: a comb of 300 fingers alone, and twice round (winding twice everywhere).
TEST(QImageSurface, PolygonsOfManyPointsFillExactlyTheirInside) {
    const std::vector<Point> comb = Comb(300, 7, 3, 100);
    std::vector<Point> twice = comb;
    twice.insert(twice.end(), comb.begin(), comb.end());
    struct Case {
        const char* name;
        const std::vector<Point>& points;
        int mode;
        int filled;
    };
    // Each of the 300 fingers has 3 columns by 110 rows, 99,000 pixels, and the bar 2100 columns
    // by 10 rows, 21,000: 120,000 together.
    const int once = 300 * 3 * 110 + (300 * 7) * 10;
    for (const Case& c : {Case{"alternate", comb, ALTERNATE, once}, Case{"winding", comb, WINDING, once},
                          Case{"twice round, alternate", twice, ALTERNATE, 0},
                          Case{"twice round, winding", twice, WINDING, once}}) {
        SCOPED_TRACE(c.name);
        QImageSurface s(2120, 150, kWhite);
        s.SelectPen(Pen::Null());
        s.SelectBrush(Brush::Solid(kBlue));
        s.SetPolyFillMode(c.mode);
        s.Polygon(c.points);
        EXPECT_EQ(CountColor(s, kBlue), c.filled);
        // Twice round gives every inside point the even winding number 2, so alternate fills
        // nothing and there are no fingers to look at.
        if (c.filled == 0) continue;
        for (int i : {0, 1, 150, 299}) {
            const int x = 5 + i * 7;
            EXPECT_EQ(s.GetPixel(x, 10), kBlue);
            // A finger covers columns x to x + 2, and the other 4 of its pitch of 7 are gap, so x
            // + 3 and x - 1 must stay white.
            EXPECT_EQ(s.GetPixel(x + 2, 60), kBlue);
            EXPECT_EQ(s.GetPixel(x + 3, 60), kWhite);
            EXPECT_EQ(s.GetPixel(x - 1, 60), kWhite);
        }
        // The bar ends at column 2104 and row 129, its last filled pixel.
        EXPECT_EQ(s.GetPixel(5 + 300 * 7 - 1, 129), kBlue);
        EXPECT_EQ(s.GetPixel(5 + 300 * 7, 129), kWhite);
    }
}

// Filling costs what the crossings of its rows cost: four times the fingers, about four times
// the time (a fill walking a list per row for every crossing grew with their square).
TEST(QImageSurface, FillingACombCostsInProportionToItsFingers) {
    // Wide enough for the larger comb, 5 + 1600 * 8 = 12805, so both combs are filled in full and
    // not clipped.
    QImageSurface s(12850, 300, kWhite);
    s.SelectPen(Pen::Null());
    s.SelectBrush(Brush::Solid(kBlue));
    const auto time = [&](int fingers) {
        // Built before the clock starts, so only the filling is timed.
        const std::vector<Point> comb = Comb(fingers, 8, 4, 250);
        const double start = CpuSeconds();
        s.Polygon(comb);
        return CpuSeconds() - start;
    };
    // Linear cost gives a factor of about 4 and quadratic cost about 16; the limit of 8 lies
    // between. The added 0.02 s keeps very short times from failing by chance: 0.01 s for the
    // small comb allows 0.10 s, where linear cost takes about 0.04 and quadratic about 0.16.
    const auto [small, large] = SmallAndLarge([&] { return time(400); }, [&] { return time(1600); },
                                              [](double a, double b) { return b < 8 * a + 0.02; });
    EXPECT_LT(large, 8 * small + 0.02) << small << " s for 400 fingers, " << large << " s for 1600";
}
