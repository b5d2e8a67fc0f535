/*
 * Checks the rulers beside a view: label texts, the choice of label step, painting on screen and
 * in print, guide lines and the current-position line. Coordinates are in nanometres and labels in
 * micrometres. The step is worked out from the range and the length in pixels, and the painting
 * tests compare recorded drawing calls with positions and counts worked out by hand.
 */
#include "view/Rulers.h"

#include "surface/RecordingSurface.h"

#include <gtest/gtest.h>

struct LabelCase {
    std::int64_t v;
    const char* text;
};
class RulerLabel : public ::testing::TestWithParam<LabelCase> {};
// Values such as -5 and -999 have a whole part of zero, so the minus sign cannot come from
// dividing by 1000. Zeros inside the fraction must stay: 50 is "0.05".
TEST_P(RulerLabel, MicrometresWithoutTrailingZeros) {
    EXPECT_EQ(FormatRulerLabel(GetParam().v), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Cases, RulerLabel, ::testing::Values(
    LabelCase{1000, "1"}, LabelCase{1200, "1.2"}, LabelCase{50, "0.05"}, LabelCase{0, "0"},
    LabelCase{-2500, "-2.5"}, LabelCase{1203, "1.203"}, LabelCase{-5, "-0.005"},
    LabelCase{-999, "-0.999"}, LabelCase{2000000000, "2000000"},
    LabelCase{-2000000000, "-2000000"}, LabelCase{-4000000000LL, "-4000000"}));

TEST(RulerSteps, FiveThousandOverThirtySevenMicrons) {
    const RulerSteps s = ComputeRulerSteps(0, 37000, 511);   // N = 7, s = 5285
    // The rough step of 5285 is cut down to its leading digit, which gives 5000.
    EXPECT_EQ(s.labelStep, 5000);
    EXPECT_EQ(s.leadingDigit, 5);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(s.intervals, 7);   // eight labels 0, 5, ..., 35
}

TEST(RulerSteps, FirstLabelAfterAPositiveMultiple) {
    // 3000 is a multiple of the step itself, yet a positive start moves on to the next one; a
    // negative start stays where it is.
    EXPECT_EQ(ComputeRulerSteps(3000, 10000, 72 * 7).first, 4000);    // s = 1000
    EXPECT_EQ(ComputeRulerSteps(-3000, 4000, 72 * 7).first, -3000);
}

TEST(RulerSteps, RangeShorterThanTheLabelCount) {
    // N = 10, and 2 / 10 is 0 in whole numbers, so the step is raised to 1, and the labels begin
    // at the start of the range.
    const RulerSteps s = ComputeRulerSteps(10, 12, 720);
    EXPECT_EQ(s.labelStep, 1);
    EXPECT_EQ(s.first, 10);
    EXPECT_EQ(s.intervals, 3);
}

TEST(RulerSteps, WholeCoordinateRangeInSixtyFourBits) {
    // The range of 4000000000 does not fit in 32 bits. 4000000000 / 13 = 307692307 becomes
    // 300000000, and from -1800000000 there is room for 12 whole steps.
    const RulerSteps s = ComputeRulerSteps(-2000000000, 2000000000, 1000);   // N = 13
    EXPECT_EQ(s.labelStep, 300000000);
    EXPECT_EQ(s.first, -1800000000);
    EXPECT_EQ(s.intervals, 12);
}

TEST(RulerPaint, LabelsAndTicksOfTheHorizontalRuler) {
    TRuler r(true);
    r.SetMinVal(0);
    r.SetMaxVal(37000);
    gdi::RecordingSurface s;
    r.Paint(s, 511, 22, false);
    std::vector<std::string> labels;
    for (const auto& c : s.CallsOf(gdi::SurfaceOp::TextOut)) labels.push_back(c.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "5", "10", "15", "20", "25", "30", "35"}));
    // 8 major ticks and 4 minor ones after each label.
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::LineTo).size(), 8u * 5u);
    // The label of 35 µm sits at round(35000 * 511 / 37000) = 483.
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::TextOut)[7].args[0], 483);
}

TEST(RulerPaint, VerticalRulerRunsUpwardWithTurnedLabels) {
    TRuler r(false);
    r.SetMinVal(0);
    r.SetMaxVal(37000);
    gdi::RecordingSurface s;
    r.Paint(s, 22, 511, false);
    const auto texts = s.CallsOf(gdi::SurfaceOp::TextOut);
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0].args[1], 511);   // 0 at the bottom
    // Escapement is in tenths of a degree, so 900 is a quarter turn.
    EXPECT_EQ(texts[0].state.font.escapement, 900);
}

TEST(RulerPaint, WholeCoordinateRange) {
    TRuler r(true);
    gdi::RecordingSurface s;
    r.Paint(s, 1000, 22, true);   // -2,000,000,000 .. 2,000,000,000 until the view sets it
    const auto texts = s.CallsOf(gdi::SurfaceOp::TextOut);
    // Twelve intervals need thirteen labels.
    ASSERT_EQ(texts.size(), 13u);
    EXPECT_EQ(texts.front().text, "-1800000");
    EXPECT_EQ(texts.back().text, "1800000");
}

TEST(RulerPaint, NothingWhenTheRangeIsEmpty) {
    TRuler r(true);
    // Positions come from dividing by the range, which is zero here.
    r.SetMinVal(5);
    r.SetMaxVal(5);
    gdi::RecordingSurface s;
    r.Paint(s, 100, 22, true);
    EXPECT_TRUE(s.CallsOf(gdi::SurfaceOp::TextOut).empty());
    EXPECT_TRUE(s.CallsOf(gdi::SurfaceOp::LineTo).empty());
}

TEST(RulerPaint, MarkersOnlyForLinesInsideTheRange) {
    TRuler r(true);
    r.SetMinVal(0);
    r.SetMaxVal(1000);
    r.SetGuideLines({-5, 500, 2000});
    gdi::RecordingSurface s;
    r.Paint(s, 100, 22, true);
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::Polygon).size(), 1u);
}

TEST(RulerGuideLines, SortedUniqueOnSetAndDuplicatesUntilRemoved) {
    TRuler r(true);
    r.SetGuideLines({5, 3, 5});
    EXPECT_EQ(r.GuideLines(), (std::vector<std::int32_t>{3, 5}));
    // Moving a line onto another keeps both entries; they are merged only by the separate call
    // below.
    r.MoveGuideLine(3, 5);
    EXPECT_EQ(r.GuideLines(), (std::vector<std::int32_t>{5, 5}));
    r.RemoveDuplicateGuideLines();
    EXPECT_EQ(r.GuideLines(), (std::vector<std::int32_t>{5}));
    // Removing at a position without a line, here 4 and later the second 5, changes nothing.
    r.RemoveGuideLineAt(4);
    r.RemoveGuideLineAt(5);
    r.RemoveGuideLineAt(5);
    EXPECT_TRUE(r.GuideLines().empty());
    r.AddGuideLineAt(7, false);
    r.AddGuideLineAt(7, true);
    r.AddGuideLineAt(-1, true);
    EXPECT_EQ(r.GuideLines(), (std::vector<std::int32_t>{-1, 7}));
}

TEST(RulerCurrentPos, SameValueDrawsNothingAndLeavingTheRangeErases) {
    TRuler r(true);
    r.SetMinVal(0);
    r.SetMaxVal(1000);
    gdi::RecordingSurface s;
    r.SetCurrentPos(500, &s, 100, 22);
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::LineTo).size(), 1u);
    s.Clear();
    r.SetCurrentPos(500, &s, 100, 22);
    EXPECT_TRUE(s.Calls().empty());
    // The line is drawn by inverting, so drawing it again at its old place, 500 * 100 / 1000 = 50,
    // erases it. The new position is out of range and draws nothing.
    r.SetCurrentPos(5000, &s, 100, 22);
    const auto lines = s.CallsOf(gdi::SurfaceOp::LineTo);
    ASSERT_EQ(lines.size(), 1u);   // only the old line is erased
    EXPECT_EQ(lines[0].args[0], 50);
    EXPECT_EQ(lines[0].state.rop2, gdi::R2_NOT);
}

TEST(RulerPrint, BaseLineTicksAndLabelsOnTheGivenLength) {
    TRuler r(true);
    r.SetMinVal(0);
    r.SetMaxVal(37000);
    gdi::RecordingSurface s;
    // The last argument, 511, gives the same eight labels as on screen, while 3700 is the length
    // they are spread over: the second label, 5000, lands at 5000 * 3700 / 37000 = 500.
    r.DrawRuler(s, 3700, -166, 334, 150, 511);
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::TextOut).size(), 8u);
    // Base line + 8 major + 7 * 4 minor between the labels.
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::LineTo).size(), 1u + 8u + 28u);
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::TextOut)[1].args, (std::vector<int>{500, -500}));
}
