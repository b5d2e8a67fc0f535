/*
 * Drives a RecordingSurface through setters and drawing calls, then reads back what it remembered.
 * The log is checked from two sides: Trace() gives it as text, while Calls() and CallsOf() give
 * entries that carry the state as it was at the call. State() shows the live values, so what a
 * shape was drawn with can be told apart from what is selected now. Order matters, since a setter
 * affects the calls that follow it and not those already logged.
 */
#include "surface/RecordingSurface.h"

#include <gtest/gtest.h>

namespace {

using namespace gdi;

TEST(RecordingSurface, StartsWithTheDefaultsOfADeviceContext) {
    RecordingSurface s;
    const SurfaceState& st = s.State();
    EXPECT_EQ(st.pen, Pen::Solid(RGB(0, 0, 0)));
    EXPECT_EQ(st.brush, Brush::Solid(RGB(255, 255, 255)));
    EXPECT_EQ(st.rop2, R2_COPYPEN);
    EXPECT_EQ(st.bkMode, OPAQUE);
    EXPECT_EQ(st.bkColor, RGB(255, 255, 255));
    EXPECT_EQ(st.textColor, RGB(0, 0, 0));
    EXPECT_EQ(st.textAlign, TA_LEFT | TA_TOP);
    EXPECT_EQ(st.polyFillMode, ALTERNATE);
    // No clip is an empty optional, which is distinct from a clip that is present but has zero
    // area.
    EXPECT_FALSE(st.clip.has_value());
}

TEST(RecordingSurface, TracesEveryCallWithItsArguments) {
    RecordingSurface s;
    s.SelectPen(Pen::Styled(PS_DASHDOTDOT, RGB(255, 0, 0)));
    s.SelectBrush(Brush::Hatched(HS_DIAGCROSS, RGB(128, 128, 128)));
    s.SetROP2(R2_MERGEPEN);
    s.SetBkMode(TRANSPARENT);
    s.SetPolyFillMode(WINDING);
    s.SetTextColor(RGB(255, 0, 0));
    s.Rectangle(1, 2, 11, 12);
    const Point pts[] = {{0, 0}, {5, 0}, {5, 5}};
    s.Polygon(pts);
    s.MoveTo(3, 4);
    s.LineTo(9, 4);
    s.Arc(0, 0, 10, 10, 0, 5, 0, 5);
    s.FillRect({0, 0, 4, 4}, Brush::Solid(RGB(0, 0, 0)));
    s.SetPixel(7, 8, RGB(255, 255, 0));
    s.TextOut(2, 3, "Top");
    // The whole vector is compared, so an extra, missing or reordered entry fails the test. The
    // pen was built without a width and is traced with width 1. FillRect prints the brush it was
    // handed, not the hatched one that is selected.
    EXPECT_EQ(s.Trace(), (std::vector<std::string>{
                             "SelectPen(PS_DASHDOTDOT,1,RGB(255,0,0))",
                             "SelectBrush(BS_HATCHED,HS_DIAGCROSS,RGB(128,128,128))",
                             "SetROP2(R2_MERGEPEN)",
                             "SetBkMode(TRANSPARENT)",
                             "SetPolyFillMode(WINDING)",
                             "SetTextColor(RGB(255,0,0))",
                             "Rectangle(1,2,11,12)",
                             "Polygon((0,0),(5,0),(5,5))",
                             "MoveTo(3,4)",
                             "LineTo(9,4)",
                             "Arc(0,0,10,10,0,5,0,5)",
                             "FillRect(0,0,4,4,BS_SOLID,RGB(0,0,0))",
                             "SetPixel(7,8,RGB(255,255,0))",
                             "TextOut(2,3,\"Top\")",
                         }));
}

TEST(RecordingSurface, EachDrawingCallKeepsTheStateItDrewWith) {
    RecordingSurface s;
    s.SetROP2(R2_MASKPEN);
    s.SelectPen(Pen::Solid(RGB(0, 0, 255)));
    s.Rectangle(0, 0, 2, 2);
    s.SetROP2(R2_NOT);
    s.SelectBrush(Brush::Null());
    s.Ellipse(0, 0, 2, 2);
    // By now the live state holds R2_NOT and a null brush, so the rectangle's entry can report
    // R2_MASKPEN only if its state was copied at the call. Its brush is BS_SOLID because none had
    // been selected yet and the default was in force.
    const auto rects = s.CallsOf(SurfaceOp::Rectangle);
    const auto ellipses = s.CallsOf(SurfaceOp::Ellipse);
    ASSERT_EQ(rects.size(), 1u);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(rects[0].state.rop2, R2_MASKPEN);
    EXPECT_EQ(rects[0].state.pen.color, RGB(0, 0, 255));
    EXPECT_EQ(rects[0].state.brush.style, BS_SOLID);
    EXPECT_EQ(ellipses[0].state.rop2, R2_NOT);
    EXPECT_EQ(ellipses[0].state.brush.style, BS_NULL);
}

TEST(RecordingSurface, SettersGiveBackThePreviousValue) {
    RecordingSurface s;
    EXPECT_EQ(s.SetROP2(R2_XORPEN), R2_COPYPEN);
    EXPECT_EQ(s.SetROP2(R2_COPYPEN), R2_XORPEN);
    EXPECT_EQ(s.SelectPen(Pen::Null()), Pen::Solid(RGB(0, 0, 0)));
    EXPECT_EQ(s.SelectPen(Pen::Solid(RGB(1, 2, 3))), Pen::Null());
    EXPECT_EQ(s.SetBkColor(RGB(0, 0, 0)), RGB(255, 255, 255));
    // TA_LEFT and TA_TOP are both 0, so the default alignment compares equal to TA_TOP alone.
    EXPECT_EQ(s.SetTextAlign(TA_BOTTOM), TA_TOP);
    Font f{"MS Sans Serif", 16, FW_NORMAL, false, 900};
    EXPECT_EQ(s.SelectFont(f), Font{});
    EXPECT_EQ(s.SelectFont(Font{}), f);
    EXPECT_EQ(s.MoveTo(5, 6), (Point{0, 0}));
    EXPECT_EQ(s.MoveTo(1, 1), (Point{5, 6}));
    EXPECT_EQ(s.SetViewportOrg(20, 20), (Point{0, 0}));
}

TEST(RecordingSurface, RefusesUnknownModesAndKeepsTheOldOnes) {
    RecordingSurface s;
    // A valid mode is set first so that a refusal which fell back to the default would be noticed:
    // rop2 must stay R2_MERGEPEN, not return to R2_COPYPEN. Zero can signal refusal because GDI
    // numbers these modes from 1.
    EXPECT_EQ(s.SetROP2(R2_MERGEPEN), R2_COPYPEN);
    EXPECT_EQ(s.SetROP2(4), 0);  // R2_NOTCOPYPEN is not one of ours
    EXPECT_EQ(s.State().rop2, R2_MERGEPEN);
    EXPECT_EQ(s.SetBkMode(3), 0);
    EXPECT_EQ(s.State().bkMode, OPAQUE);
    EXPECT_EQ(s.SetPolyFillMode(0), 0);
    EXPECT_EQ(s.State().polyFillMode, ALTERNATE);
}

TEST(RecordingSurface, LineToStartsFromTheCurrentPositionAndMovesIt) {
    RecordingSurface s;
    s.MoveTo(2, 3);
    s.LineTo(8, 3);
    s.LineTo(8, 9);
    const auto lines = s.CallsOf(SurfaceOp::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    // The position in a LineTo entry is the start of the segment, taken before the call moves it.
    // The second entry therefore holds (8,3), where the first line ended, and (8,9) appears in the
    // live state.
    EXPECT_EQ(lines[0].state.position, (Point{2, 3}));
    EXPECT_EQ(lines[1].state.position, (Point{8, 3}));
    EXPECT_EQ(s.State().position, (Point{8, 9}));
}

TEST(RecordingSurface, ClipIsKeptInDevicePixelsAndNarrows) {
    RecordingSurface s;
    s.SetViewportOrg(20, 20);
    s.IntersectClipRect(0, 0, 100, 50);
    // The viewport origin is added at the time of the call: 0..100 by 0..50 becomes 20..120 by
    // 20..70. Moving the origin afterwards leaves the stored clip alone, so the next call yields
    // left max(20,100) = 100 and top max(20,60) = 60, with 120 and 70 kept.
    EXPECT_EQ(s.State().clip, (Rect{20, 20, 120, 70}));
    s.SetViewportOrg(0, 0);
    s.IntersectClipRect(100, 60, 300, 300);
    EXPECT_EQ(s.State().clip, (Rect{100, 60, 120, 70}));
    s.IntersectClipRect(200, 200, 210, 210);  // disjoint: nothing is left
    EXPECT_EQ(s.State().clip->right - s.State().clip->left, 0);
    s.ResetClip();
    EXPECT_FALSE(s.State().clip.has_value());
}

TEST(RecordingSurface, TextHasFixedMetrics) {
    RecordingSurface s;
    // A character is half the font height wide, so four at height 16 give 4 * 8 = 32. A negative
    // height counts by its magnitude: -12 gives 6 by 12.
    EXPECT_EQ(s.GetTextExtent("12.5"), (Size{32, 16}));
    s.SelectFont({"Arial", -12, FW_NORMAL, false, 0});
    EXPECT_EQ(s.GetTextExtent("0"), (Size{6, 12}));
    EXPECT_EQ(Describe(s.Calls().back()), "GetTextExtent(\"0\")");
}

TEST(RecordingSurface, CompatibleSurfacesShareTheLog) {
    RecordingSurface s;
    auto label = s.CreateCompatible(30, 30);
    label->SetTextColor(RGB(255, 255, 255));
    label->TextOut(15, 15, "5");
    EXPECT_TRUE(s.BitBlt(10, 12, 30, 30, *label, 0, 0, SRCINVERT));
    RecordingSurface stranger;
    // A source that was not created from this surface is refused, and so is a raster operation
    // outside the accepted set. Both refusals return false yet still take a log entry, which is
    // why the trace has six entries and not four.
    EXPECT_FALSE(s.BitBlt(0, 0, 5, 5, stranger, 0, 0, SRCCOPY));
    EXPECT_FALSE(s.BitBlt(0, 0, 5, 5, *label, 0, 0, 0x00EE0086));  // SRCPAINT: not ours
    const std::vector<std::string> trace = s.Trace();
    ASSERT_EQ(trace.size(), 6u);
    EXPECT_EQ(trace[0], "CreateCompatible(30,30)");
    EXPECT_EQ(trace[1], "#1 SetTextColor(RGB(255,255,255))");
    EXPECT_EQ(trace[2], "#1 TextOut(15,15,\"5\")");
    EXPECT_EQ(trace[3], "BitBlt(10,12,30,30,1,0,0,SRCINVERT)");
    // Entry 2 is the label's TextOut, so it carries the label's white text colour. The log is
    // shared but the state is not: the parent's colour stays black.
    EXPECT_EQ(s.Calls()[2].state.textColor, RGB(255, 255, 255));
    EXPECT_EQ(s.State().textColor, RGB(0, 0, 0));
}

}  // namespace
