/*
 * Tests the rulers from tick arithmetic up to finished pixels. RulerTickSpacing is checked on bare
 * numbers, then DrawRulers with window sized views and PaintRulers with a strip width given by the
 * caller. Most cases draw on a RecordingSurface and read back the calls with the state each was
 * made in; the mouse marks need real pixels, so they use a QImageSurface. Coordinates are layout
 * units, 100 to the micrometre, while labels are in micrometres.
 */
#include "app/Rulers.h"

#include "common/NumberText.h"
#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"

#include <gtest/gtest.h>


using gdi::SurfaceOp;

namespace {

// The step drops to its leading digit, 2500 to 2000, and first and last become multiples of it:
// -1234 to 0 and 5678 to 4000. The count is then 4000 / 2000 = 2. A step of 0 comes out as 1.
TEST(RulerTickSpacing, LeadingDigitStepsAndLabelRange) {
    struct Case {
        std::int64_t step, first, last;
        std::int64_t outStep, outFirst, outLast, count, sub;
    } cases[] = {
        {2500, -1234, 5678, 2000, 0, 4000, 2, 2},
        {1000, 2000, 9000, 1000, 3000, 9000, 6, 10},   // a positive multiple moves on; 1000 has 10 parts
        {7, 0, 70, 7, 0, 70, 10, 7},
        {1999, -5000, -1000, 1000, -5000, -2000, 3, 1},  // a negative multiple as last moves down
        {0, 10, 13, 1, 10, 13, 4, 0},                   // narrower than the label count
    };
    for (const Case& c : cases) {
        // The call overwrites its arguments with the results, so it works on copies and the case's
        // input stays intact for the failure message.
        std::int64_t step = c.step, first = c.first, last = c.last, count = 0, sub = 0;
        RulerTickSpacing(step, first, last, count, sub);
        EXPECT_EQ((std::vector<std::int64_t>{step, first, last, count, sub}),
                  (std::vector<std::int64_t>{c.outStep, c.outFirst, c.outLast, c.count, c.sub}))
            << c.step << " " << c.first << " " << c.last;
    }
}

// Escapement is the text's angle in tenths of a degree: 0 picks the top ruler's labels, 900 the
// upright ones of the left ruler. They come back in drawing order.
std::vector<std::string> Labels(const gdi::RecordingSurface& s, int escapement) {
    std::vector<std::string> out;
    for (const auto& c : s.CallsOf(SurfaceOp::TextOut))
        if (c.state.font.escapement == escapement) out.push_back(c.text);
    return out;
}

TEST(DrawRulers, LabelsAboutOnePerInchWithTicksAndBackground) {
    LayoutView v;
    v.w = 100000, v.h = 75000;   // 1000 by 750 um
    // The rulers take 20 pixels off each side, leaving 400 by 300 for drawing. That is 4 inches
    // across at 100 dpi, the divisor in the step below.
    v.SetupClient(420, 320, true, 100, 100);   // 4.2 by 3.2 inches
    gdi::RecordingSurface s;
    DrawRulers(s, v, {0, 0, 420, 320}, {}, false);
    // 100000 / 4 = 25000: step 20000 (200 um) in 2 parts.
    EXPECT_EQ(Labels(s, 0), (std::vector<std::string>{"0", "200", "400", "600", "800", "1000"}));
    const auto text = s.CallsOf(SurfaceOp::TextOut);
    // The view begins at 0, and its first column lies just right of the left ruler, at pixel 20.
    EXPECT_EQ(gdi::Describe(text[0]), "TextOut(20,1,\"0\")");
    EXPECT_EQ(text[0].state.textAlign, gdi::TA_CENTER | gdi::TA_TOP);
    EXPECT_EQ(text[0].state.bkMode, gdi::TRANSPARENT);
    const auto rects = s.CallsOf(SurfaceOp::Rectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(gdi::Describe(rects[0]), "Rectangle(0,0,20,321)");
    EXPECT_EQ(rects[0].state.brush, gdi::Brush::Solid(gdi::RGB(192, 192, 192)));
    // The left ruler runs upward from the bottom of the drawing area.
    const std::vector<std::string> left = Labels(s, 900);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), "0");
    // Nothing is left changed on the surface.
    EXPECT_EQ(s.State().pen, gdi::SurfaceState{}.pen);
    EXPECT_EQ(s.State().textAlign, gdi::SurfaceState{}.textAlign);
}

TEST(DrawRulers, MarksAreInvertedAgainAfterTheBackground) {
    LayoutView v;
    v.SetupClient(200, 200, true, 96, 96);
    gdi::QImageSurface image(200, 200, gdi::RGB(255, 255, 255));
    RulerMarks marks;
    // The marks go onto the plain image first, so drawing the rulers paints over them. DrawRulers
    // has to invert them once more, because erasing is itself an inversion: 192 becomes 63 and
    // then 192 again. Without the second inversion, erasing would leave dark lines behind.
    MoveRulerMarks(image, marks, 100, 80);
    DrawRulers(image, v, {0, 0, 200, 200}, marks, true);
    // Light grey inverted is dark grey.
    EXPECT_EQ(image.GetPixel(5, 80), gdi::RGB(63, 63, 63));
    EXPECT_EQ(image.GetPixel(100, 5), gdi::RGB(63, 63, 63));
    EraseRulerMarks(image, marks);
    EXPECT_FALSE(marks.shown);
    EXPECT_EQ(image.GetPixel(5, 80), gdi::RGB(192, 192, 192));
}

// These views start at the lowest coordinate, end at the highest, or are a single unit wide. Sums
// such as x0 + w need 64 bits here, and a step that rounds to nothing must not stall the tick
// loop.
TEST(DrawRulers, TicksCoverTheWholeCoordinateRange) {
    struct Case {
        std::int64_t x0, w;
    } cases[] = {{INT32_MIN, std::int64_t(INT32_MAX) - INT32_MIN}, {INT32_MAX - 3, 3}, {INT32_MIN, 1},
                 {-7, 14}, {0, 1}};
    for (const Case& c : cases) {
        LayoutView v;
        v.x0 = v.y0 = c.x0;
        v.w = v.h = c.w;
        v.SetupClient(820, 620, true, 100, 100);
        gdi::RecordingSurface s;
        DrawRulers(s, v, {0, 0, 820, 620}, {}, false);
        const auto labels = s.CallsOf(SurfaceOp::TextOut);
        ASSERT_FALSE(labels.empty()) << c.x0;
        // An upper bound on the labels catches a step far too small for the span.
        EXPECT_LT(labels.size(), 200u) << c.x0;
        int previous = INT32_MIN;
        for (const auto& t : labels) {
            // Left ruler labels run upward, so the test for growing columns applies to the top
            // ruler only.
            if (t.state.font.escapement != 0) continue;
            // Increasing columns, each label a number of micrometres within the view.
            EXPECT_GT(t.args[0], previous) << c.x0;
            previous = t.args[0];
            double um = 0;
            ASSERT_TRUE(ParseLeadingDouble(t.text, um)) << t.text;
            // One micrometre is 100 units; the slack of 1 unit allows for rounding in the label's
            // text.
            EXPECT_GE(um * 100, double(v.x0) - 1) << t.text;
            EXPECT_LE(um * 100, double(v.x0 + v.w) + 1) << t.text;
        }
    }
}

// On paper the strip is 100 units instead of 20 pixels, and the font grows with it to a height of
// 66. The inner edges are drawn first, at 99, the last column and row of each strip. Labels are
// clipped to their strip, and the clip must be gone afterwards or later drawing would be cut off.
TEST(PaintRulers, StripSizedTicksClippedLabelsAndNoTicksBeyondThePicture) {
    LayoutView v;
    v.w = 100000, v.h = 50000;
    v.drawWidth = 2000 - 100, v.drawHeight = 1000 - 100;
    v.scaleX = double(v.drawWidth) / v.w, v.scaleY = double(v.drawHeight) / v.h;
    v.widthInches = 18 * 0.78125, v.heightInches = v.widthInches / 2;
    gdi::RecordingSurface s;
    PaintRulers(s, v, 2000, 1000, 100);
    const auto lines = s.CallsOf(SurfaceOp::LineTo);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(gdi::Describe(lines[0]), "LineTo(99,1000)");
    EXPECT_EQ(gdi::Describe(lines[1]), "LineTo(2000,99)");
    const auto labels = s.CallsOf(SurfaceOp::TextOut);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].state.font.height, 66);
    EXPECT_EQ(labels[0].state.clip, (gdi::Rect{0, 0, 2000, 100}));
    EXPECT_FALSE(s.State().clip.has_value());
    // Ticks of the top ruler end on its inner edge, those of the left ruler likewise.
    for (const auto& l : lines) {
        const int x = l.args[0], y = l.args[1];
        if (y == 100) {
            EXPECT_LE(x, 2000);
        }
        if (x == 100) {
            EXPECT_GE(y, 99);
        }
    }
    // Half the width in inches: 7 labels, 100000 / 7 = 14285, step 10000.
    EXPECT_EQ(Labels(s, 0), (std::vector<std::string>{"0", "100", "200", "300", "400", "500", "600", "700",
                                                      "800", "900", "1000"}));
}

// Half of 1.5 inches would round down to no labels at all, so at least one interval is used: 3000
// / 1 gives a step of 3000, with labels at 0 and 30 micrometres.
TEST(PaintRulers, BelowTwoInchesOneLabelSpansTheView) {
    LayoutView v;
    v.w = 3000, v.h = 3000;
    v.drawWidth = v.drawHeight = 500;
    v.scaleX = v.scaleY = 500.0 / 3000;
    v.widthInches = v.heightInches = 1.5;
    gdi::RecordingSurface s;
    PaintRulers(s, v, 520, 520, 20);
    EXPECT_EQ(Labels(s, 0), (std::vector<std::string>{"0", "30"}));
}

}  // namespace
