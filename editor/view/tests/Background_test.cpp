// The mask and wafer background: bands, outline, label and wafer arcs for each preset (pixels
// on the QImage surface, calls on the recording fake), the extent lines of other symbols,
// the printer and metafile entries, and the [Mask] sizes as read from the settings file.
#include "view/Background.h"

#include "profile/IniFile.h"
#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"
#include "view/Savemetafile.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Both colours are read back from pixels and recorded calls: White is what Drawn clears its
// surface to, Silver is the colour of the outline, hatch, wafer and label on a light background.
constexpr gdi::COLORREF White = gdi::RGB(255, 255, 255);
constexpr gdi::COLORREF Silver = gdi::RGB(192, 192, 192);

// The view is declared after the main window, grid and host, so it is built last and destroyed
// first. Tests change settings before they draw, because Drawn and Recorded build a new
// TBackground from them on each call.
struct Scene : ::testing::Test {
    TestMainWindow main;
    TestGrid grid;
    FakeViewHost host;
    TLayoutView view{&host, nullptr};
    BackgroundSettings settings;

    // A client of 201 by 201 pixels over x0..x1 (the top edge follows the client's shape).
    void Window(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width = 201,
                int height = 201) {
        // With 201 pixels over 200,000,000 nm there are 200 steps of 1,000,000 nm, so the origin
        // falls on pixel 100 and one millimetre is one pixel. Most expected pixels below rest on
        // this.
        FitView(view, width, height, x0, y0, x1, y1);
    }
    std::unique_ptr<gdi::QImageSurface> Drawn(bool printing = false) {
        auto s = std::make_unique<gdi::QImageSurface>(view.ClientWidth(), view.ClientHeight(), White);
        TBackground b(settings, false);
        // Print takes the layout instead of the view, so a printed picture too needs Window called
        // first: the visible range and scales are kept in the layout.
        if (printing) b.Print(view.layout(), *s);
        else b.Paint(view, *s);
        return s;
    }
    // Same drawing as Drawn, but kept as a list of calls with their state, for what pixels cannot
    // tell: pens, fonts, texts, and that an operation did not happen at all.
    std::unique_ptr<gdi::RecordingSurface> Recorded(bool printing = false) {
        auto s = std::make_unique<gdi::RecordingSurface>();
        TBackground b(settings, false);
        if (printing) b.Print(view.layout(), *s);
        else b.Paint(view, *s);
        return s;
    }
    // The ranges are half-open, so an empty or reversed range counts 0. Each comparison adds 0 or
    // 1.
    int Count(const gdi::QImageSurface& s, int x0, int y0, int x1, int y1, gdi::COLORREF c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += s.GetPixel(x, y) == c;
        return n;
    }
};

// ---- each preset, 1,000,000 nm per pixel around the origin ----

struct PresetCase {
    const char* name;
    int maskSize;
    // Nanometres, used with maskSize 0; the presets leave them 0.
    std::int32_t hSize, vSize;   // custom sizes
    int waferSize;
    // Half sizes in pixels of the 1,000,000 nm scale, which are millimetres: a 3 inch mask is 76.2
    // mm wide, so its half is 38.1.
    double halfWidthPx, halfHeightPx, waferRadiusPx;
    const char* label;
};

class Preset : public Scene, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(Preset, BandsOutlineLabelAndWafer) {
    const PresetCase& c = GetParam();
    settings.MaskSize = c.maskSize;
    settings.HSize = c.hSize;
    settings.VSize = c.vSize;
    settings.WaferSize = c.waferSize;
    Window(-100000000, -100000000, 100000000, 100000000);
    auto s = Drawn();
    // Right and bottom are exclusive. For the 3 inch mask left is lround(61.9) = 62 and right is
    // lround(138.1) + 1 = 139, so the mask covers pixels 62 to 138 and its outline lies at 61 and
    // 139.
    const int left = int(std::lround(100 - c.halfWidthPx)), right = int(std::lround(100 + c.halfWidthPx)) + 1;
    const int top = int(std::lround(100 - c.halfHeightPx)), bottom = int(std::lround(100 + c.halfHeightPx)) + 1;

    // The outline one pixel outside the mask's pixels, on all four sides.
    for (int y = top + 20; y < bottom - 20; ++y) {
        EXPECT_EQ(s->GetPixel(left - 1, y), Silver) << y;
        EXPECT_EQ(s->GetPixel(right, y), Silver) << y;
    }
    for (int x = left + 60; x < right - 20; ++x) {
        EXPECT_EQ(s->GetPixel(x, top - 1), Silver) << x;
        EXPECT_EQ(s->GetPixel(x, bottom), Silver) << x;
    }
    // Hatched outside: the bands hold lines and gaps; the middle of the mask is left.
    const int band = Count(*s, 0, 0, left - 2, 201, Silver);
    // The count stops before the outline's column. For the 3 inch mask the band is 60 by 201 =
    // 12060 pixels, so between 1507 and 6030 must be silver: a solid fill fails the upper limit, a
    // few stray lines the lower one.
    EXPECT_GT(band, (left - 2) * 201 / 8);
    EXPECT_LT(band, (left - 2) * 201 / 2);
    EXPECT_GT(Count(*s, 0, bottom + 2, 201, 201, Silver), 0);
    EXPECT_GT(Count(*s, 0, 0, 201, top - 2, Silver), 0);
    EXPECT_GT(Count(*s, right + 2, 0, 201, 201, Silver), 0);
    EXPECT_EQ(s->GetPixel(100, 100), White);

    // The wafer crosses the horizontal through the origin at its radius on both sides.
    const int r = int(std::lround(c.waferRadiusPx));
    // A radius of 25.4 rounds to 25, which puts the crossings at pixels 75 and 125.
    EXPECT_EQ(s->GetPixel(100 + r, 100), Silver);
    EXPECT_EQ(s->GetPixel(100 - r, 100), Silver);
    EXPECT_EQ(s->GetPixel(100, 100 - r), Silver);
    // Three pixels are left out at each end for the arc itself. Everything between must be white,
    // so neither hatch nor a chord of the wafer may cross the centre row.
    for (int x = 100 - r + 3; x < 100 + r - 3; ++x) EXPECT_EQ(s->GetPixel(x, 100), White) << x;

    // The label inside the top-left corner.
    auto rec = Recorded();
    const auto texts = rec->CallsOf(gdi::SurfaceOp::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.label);
    // With left and bottom alignment the point is the lower left corner of the text, so the label
    // stands in the 13 pixels below the mask's top edge. For the 3 inch mask the point is (63,
    // 75).
    EXPECT_EQ(texts[0].args, (std::vector<int>{left + 1, top + 13}));
    EXPECT_EQ(texts[0].state.textAlign, gdi::TA_LEFT | gdi::TA_BOTTOM);
    EXPECT_EQ(texts[0].state.textColor, Silver);
    EXPECT_EQ(texts[0].state.font.face, "MS Sans Serif");
}

// Wafer codes 0 to 3 give radii of 25.4, 38.1, 50.8 and 76.2 mm, and 9, which is none of them,
// gives the 4 inch radius. The custom mask is 100 mm by 50 mm, so its halves are 50 and 25 pixels.
INSTANTIATE_TEST_SUITE_P(Masks, Preset, ::testing::Values(
    PresetCase{"ThreeInchMaskTwoInchWafer", 1, 0, 0, 0, 38.1, 38.1, 25.4, "3 inch mask"},
    PresetCase{"FourInchMaskThreeInchWafer", 2, 0, 0, 1, 50.8, 50.8, 38.1, "4 inch mask"},
    PresetCase{"FiveInchMaskFourInchWafer", 3, 0, 0, 2, 63.5, 63.5, 50.8, "5 inch mask"},
    PresetCase{"SixInchMaskSixInchWafer", 4, 0, 0, 3, 76.2, 76.2, 76.2, "6 inch mask"},
    PresetCase{"SevenInchMaskOddWaferIsFourInch", 5, 0, 0, 9, 88.9, 88.9, 50.8, "7 inch mask"},
    PresetCase{"CustomMask", 0, 100000000, 50000000, 0, 50, 25, 25.4, "Mask size: 100mm x 50mm"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- edge cases ----

TEST_F(Scene, NothingOfTheMaskInsideIt) {
    settings.ShowWafer = false;
    // The window spans 20 mm around the origin, well inside the mask, so hatch, outline and label
    // all fall outside it and must not be issued at all.
    Window(-10000000, -10000000, 10000000, 10000000);
    auto s = Recorded();
    EXPECT_TRUE(s->CallsOf(gdi::SurfaceOp::FillRect).empty());
    EXPECT_TRUE(s->CallsOf(gdi::SurfaceOp::Polyline).empty());
    EXPECT_TRUE(s->CallsOf(gdi::SurfaceOp::TextOut).empty());
}

TEST_F(Scene, PrinterGetsOutlineButNoHatch) {
    Window(-100000000, -100000000, 100000000, 100000000);
    auto s = Drawn(true);
    // Columns 0 to 29 lie outside the mask, where the screen paint puts its hatch.
    EXPECT_EQ(Count(*s, 0, 0, 30, 201, Silver), 0);
    // The outline column of a mask with a half width of 63.5 mm: left is lround(36.5) = 37 and the
    // outline is one pixel further out, at 36.
    EXPECT_EQ(s->GetPixel(100 - 64, 100), Silver);
    auto rec = Recorded(true);
    EXPECT_TRUE(rec->CallsOf(gdi::SurfaceOp::FillRect).empty());
    EXPECT_TRUE(rec->CallsOf(gdi::SurfaceOp::SelectFont).empty());   // the printer's font stays
    EXPECT_EQ(rec->CallsOf(gdi::SurfaceOp::TextOut).size(), 1u);
}

TEST_F(Scene, LabelOnlyWhileLeftAndTopEdgesAreInView) {
    settings.ShowWafer = false;
    // The mask's edges lie between 60 and 100 mm from the origin, so shifting the window by 40 mm
    // pushes out one edge and keeps the other three. The outline is then still drawn, without its
    // label.
    Window(-60000000, -100000000, 140000000, 100000000);   // left edge out of view
    EXPECT_TRUE(Recorded()->CallsOf(gdi::SurfaceOp::TextOut).empty());
    EXPECT_FALSE(Recorded()->CallsOf(gdi::SurfaceOp::Polyline).empty());
    Window(-100000000, -140000000, 100000000, 60000000);   // top edge out of view
    EXPECT_TRUE(Recorded()->CallsOf(gdi::SurfaceOp::TextOut).empty());
    // Now the bottom edge is out of view, which does not matter to the label: it hangs on the left
    // and top edges.
    Window(-100000000, -60000000, 100000000, 140000000);
    EXPECT_EQ(Recorded()->CallsOf(gdi::SurfaceOp::TextOut).size(), 1u);
}

TEST_F(Scene, NoMaskForAnUnknownPresetOrATinyCustomSize) {
    settings.ShowWafer = false;
    Window(-100000000, -100000000, 100000000, 100000000);
    // For presets 6 and -1 the sizes play no part. With preset 0 one side of 1000 nm is enough to
    // drop the mask, whichever side it is, and so is a negative one.
    for (auto [preset, h, v] : {std::tuple{6, 1, 1}, std::tuple{-1, 1, 1}, std::tuple{0, 1000, 500000},
                                std::tuple{0, 500000, 1000}, std::tuple{0, -5000000, 5000000}}) {
        settings.MaskSize = preset;
        settings.HSize = h;
        settings.VSize = v;
        auto rec = Recorded();
        EXPECT_TRUE(rec->CallsOf(gdi::SurfaceOp::FillRect).empty()) << preset << " " << h << " " << v;
        EXPECT_TRUE(rec->CallsOf(gdi::SurfaceOp::Polyline).empty());
        EXPECT_TRUE(rec->CallsOf(gdi::SurfaceOp::TextOut).empty());
        auto s = Drawn();
        // The whole surface is counted, so a single silver pixel anywhere fails.
        EXPECT_EQ(Count(*s, 0, 0, 201, 201, Silver), 0);
    }
}

TEST_F(Scene, WaferCutByTheWindowShowsOnlyItsArcs) {
    settings.ShowMask = false;
    // 4 inch wafer (radius 50,800,000) in a wide, low window: it leaves through the top and
    // bottom edges and comes back.
    Window(-60000000, -20000000, 60000000, 20000000, 301, 101);
    const Layout& l = view.layout();
    // 120,000,000 nm over 300 steps and 40,000,000 nm over 100 steps are both 400,000 nm per
    // pixel, so fitting must not widen the range. The row numbers below depend on this.
    ASSERT_EQ(l.viewY1, 20000000);
    auto rec = Recorded();
    // The pen has to be moved where the wafer comes back into the window; a LineTo there would
    // draw a chord along the window's edge.
    EXPECT_EQ(rec->CallsOf(gdi::SurfaceOp::MoveTo).size(), 3u);
    const auto lines = rec->CallsOf(gdi::SurfaceOp::LineTo);
    EXPECT_GT(lines.size(), 20u);
    auto s = Drawn();
    // No line along the window's top or bottom edge between the arcs.
    const int mid0 = int(std::lround((-30000000.0 - l.viewX0) * l.scaleX));
    // The columns come to 75 and 225 and the bottom row to 100. At the window's top and bottom the
    // wafer is about 46.7 mm from the centre line, so the stretch from -30 to 30 mm lies clear
    // between the arcs.
    const int mid1 = int(std::lround((30000000.0 - l.viewX0) * l.scaleX));
    const int bottomRow = int(std::lround((double(l.viewY1) - l.viewY0) * l.scaleY));
    EXPECT_EQ(Count(*s, mid0, 0, mid1, 3, Silver), 0);
    EXPECT_EQ(Count(*s, mid0, bottomRow - 2, mid1, bottomRow + 1, Silver), 0);
    // Both arcs are there.
    EXPECT_GT(Count(*s, 0, 0, mid0, 101, Silver), 10);
    EXPECT_GT(Count(*s, mid1, 0, 301, 101, Silver), 10);
}

TEST_F(Scene, OtherSymbolShowsFourDottedLinesAlongItsExtent) {
    Layout& l = view.layout();
    SymbolDescription* cell = l.NewSymbol(1, "Cell");
    cell->AddRectangle(10000000, -5000000, 30000000, 5000000, 1);
    cell->ComputeExtent();
    // Makes the cell the current symbol, which replaces mask and wafer by the lines of its extent.
    l.currentSymbolId = 1;
    Window(-100000000, -100000000, 100000000, 100000000);
    auto rec = Recorded();
    const auto lines = rec->CallsOf(gdi::SurfaceOp::Polyline);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& c : lines) {
        EXPECT_EQ(c.state.pen, gdi::Pen::Styled(gdi::PS_DOT, Silver));
        EXPECT_EQ(c.state.rop2, gdi::R2_COPYPEN);
    }
    // The order is left, right, bottom, top. At one pixel per millimetre x = 10 and 30 mm give
    // columns 110 and 130; rows count downwards, so y = -5 mm is row 105 and 5 mm is row 95.
    EXPECT_EQ(lines[0].points[0].x, 110);
    EXPECT_EQ(lines[1].points[0].x, 130);
    EXPECT_EQ(lines[2].points[0].y, 105);
    EXPECT_EQ(lines[3].points[0].y, 95);
    EXPECT_TRUE(rec->CallsOf(gdi::SurfaceOp::FillRect).empty());   // no mask for it
    auto s = Drawn();
    const int dots = Count(*s, 110, 0, 111, 201, Silver);
    // A solid line would fill all 201 rows of the column, so a count between these limits shows
    // that the line is dotted.
    EXPECT_GT(dots, 50);
    EXPECT_LT(dots, 190);
    EXPECT_GT(Count(*s, 0, 95, 201, 96, Silver), 50);
}

TEST_F(Scene, ExtentAroundTheWindowDrawsNothingAndFarEdgesComeJustBeyondIt) {
    Layout& l = view.layout();
    SymbolDescription* cell = l.NewSymbol(1, "Cell");
    // The extent is 3,800,000,000 nm wide, more than 32 bits with a sign can hold, though its
    // coordinates fit. All four edges lie outside the window.
    cell->AddRectangle(-1900000000, -1900000000, 1900000000, 1900000000, 1);
    cell->ComputeExtent();
    l.currentSymbolId = 1;
    Window(-100000000, -100000000, 100000000, 100000000);
    EXPECT_TRUE(Recorded()->CallsOf(gdi::SurfaceOp::Polyline).empty());
    // Only the right edge in view: the other three lie a tenth of the window beyond it.
    cell->ClearContents();
    cell->AddRectangle(-1900000000, -1900000000, 50000000, 1900000000, 1);
    // The extent has to be computed again after the contents changed, as the background works from
    // it.
    cell->ComputeExtent();
    const auto lines = Recorded()->CallsOf(gdi::SurfaceOp::Polyline);
    ASSERT_EQ(lines.size(), 4u);
    // A tenth of the 200,000,000 nm window is 20 pixels, so the left line is put at about -20, not
    // at the -1800 of its real place.
    EXPECT_EQ(lines[0].points[0].x, int(std::lround(-20000002 * l.scaleX - 10 * l.scaleX)));
    EXPECT_EQ(lines[1].points[0].x, 150);
    auto s = Drawn();
    // The columns left of the line at 150 stay white, so the three lines moved beyond the window
    // leave no pixel in it.
    EXPECT_EQ(Count(*s, 0, 0, 149, 201, Silver), 0);
}

TEST_F(Scene, GreyOnABlackBackground) {
    main.Settings.BackgroundBlack = true;
    Window(-100000000, -100000000, 100000000, 100000000);
    gdi::RecordingSurface s;
    // Both the setting and the constructor's flag say black here; the other tests pass false and
    // expect silver.
    TBackground(settings, true).Paint(view, s);
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::Polyline)[0].state.pen.color, gdi::RGB(128, 128, 128));
    EXPECT_EQ(s.CallsOf(gdi::SurfaceOp::FillRect)[0].brush, gdi::Brush::Hatched(gdi::HS_DIAGCROSS, gdi::RGB(128, 128, 128)));
}

TEST_F(Scene, SurfaceStateIsPutBack) {
    Window(-100000000, -100000000, 100000000, 100000000);
    gdi::RecordingSurface s;
    // These values differ from the copy mode and left, bottom alignment the background draws with,
    // so a state that is not put back shows in the comparison.
    s.SetROP2(gdi::R2_NOT);
    s.SetTextAlign(gdi::TA_RIGHT);
    const gdi::SurfaceState before = s.State();
    TBackground(settings, false).Paint(view, s);
    gdi::SurfaceState after = s.State();
    // The current position is left out, since drawing lines moves it.
    after.position = before.position;
    EXPECT_EQ(after, before);
}

TEST_F(Scene, TheLargestCustomMaskNeedsNoOverflow) {
    settings.MaskSize = 0;
    // Just under the 32-bit limit of 2,147,483,647. The full size fits, but sums with a window of
    // 4,000,000,000 nm need wider arithmetic.
    settings.HSize = settings.VSize = 2147483000;
    Window(-2000000000, -2000000000, 2000000000, 2000000000);
    auto s = Drawn();
    // Halves of 1,073,741,500 nm at 200 pixels per 4,000,000,000 nm: 53.7 pixels from the
    // centre, the outline one pixel outside.
    EXPECT_EQ(s->GetPixel(45, 100), Silver);
    EXPECT_EQ(s->GetPixel(155, 100), Silver);
    // Just inside the outline on both sides: the mask reaches from pixel 46 to 154, and hatch here
    // would mean its edges were computed wrongly.
    EXPECT_EQ(s->GetPixel(47, 100), White);
    EXPECT_EQ(s->GetPixel(153, 100), White);
}

// ---- in the view's paint and in the metafile picture ----

TEST_F(Scene, ViewPaintDrawsTheInstalledBackgroundBehindTheLayout) {
    Window(-100000000, -100000000, 100000000, 100000000);
    gdi::QImageSurface without(201, 201);
    view.FormPaint(without);
    EXPECT_EQ(Count(without, 0, 0, 30, 201, Silver), 0);
    // The background is installed for the whole program by address, so it is taken out again
    // below, before the fixture's settings are destroyed and before another test paints.
    InstallEditorBackground(&settings);
    gdi::QImageSurface with(201, 201);
    view.FormPaint(with);
    InstallEditorBackground(nullptr);
    EXPECT_GT(Count(with, 0, 0, 30, 201, Silver), 100);
}

TEST_F(Scene, MetafilePictureHasTheBackgroundAndTheClipboardPictureNot) {
    Window(-100000000, -100000000, 100000000, 100000000);
    InstallEditorBackground(&settings);
    gdi::RecordingSurface metafile, clipboard;
    // The two calls differ only in the paint entry, which decides whether the installed background
    // is drawn.
    DrawLayoutPicture(view.layout(), metafile, 201, 201, PaintEntry::Metafile, main.Settings);
    DrawLayoutPicture(view.layout(), clipboard, 201, 201, PaintEntry::Canvas, main.Settings);
    InstallEditorBackground(nullptr);
    auto hatched = [](const gdi::RecordingSurface& s) {
        int n = 0;
        // Only hatched fills count, because the plain background fill is a FillRect too.
        for (const auto& c : s.CallsOf(gdi::SurfaceOp::FillRect)) n += c.brush.style == gdi::BS_HATCHED;
        return n;
    };
    // One band on each side of the mask: left, right, top and bottom.
    EXPECT_EQ(hatched(metafile), 4);
    EXPECT_EQ(hatched(clipboard), 0);
    // Right after the background fill, before the layout.
    EXPECT_EQ(metafile.Calls()[0].op, gdi::SurfaceOp::FillRect);
    EXPECT_EQ(metafile.Calls()[0].brush, gdi::Brush::Solid(White));
}

// ---- the [Mask] sizes as read ----

struct SizeCase {
    // The text is in micrometres as written in the file, the expected value in nanometres: 2.5
    // gives 2500.
    const char* name;
    const char* text;
    std::int32_t expected;
};
class MaskSizeRead : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MaskSizeRead, NeverZeroNegativeOrBeyond32Bits) {
    IniFile ini;
    ini.SetText(std::string("[Mask]\nSize=0\nHSize=") + GetParam().text + "\nVSize=" + GetParam().text + "\n");
    BackgroundSettings b;
    // A value that none of the accepted texts yields, so that a rejected text shows as 7,000,000
    // left in place.
    b.HSize = b.VSize = 7000000;
    LoadBackgroundSettings(ini, b);
    EXPECT_EQ(b.HSize, GetParam().expected);
    EXPECT_EQ(b.VSize, GetParam().expected);
}

// 2147483 µm are 2,147,483,000 nm and still fit, while 2147484 µm are 2,147,484,000 nm, above
// 2,147,483,647, and are refused. 0.0004 µm is less than one nanometre and is raised to the
// minimum.
INSTANTIATE_TEST_SUITE_P(Texts, MaskSizeRead, ::testing::Values(
    SizeCase{"Plain", "100000", 100000000},
    SizeCase{"Fraction", "2.5", 2500},
    SizeCase{"Zero", "0", MaskSizeMin},
    SizeCase{"Negative", "-127000", MaskSizeMin},
    SizeCase{"BelowOneMicrometre", "0.2", 200},
    SizeCase{"BelowOneNanometre", "0.0004", MaskSizeMin},
    SizeCase{"Largest", "2147483", 2147483000},
    SizeCase{"BeyondInt32KeepsTheValue", "2147484", 7000000},
    SizeCase{"HugeKeepsTheValue", "1e30", 7000000},
    SizeCase{"NoNumberKeepsTheValue", "abc", 7000000}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// What the mask-size dialog stores survives the settings file: whole micrometres from 1 µm on,
// and a side below 1 µm as written, never as a mask of no size.
TEST(MaskSizeWrite, ASizeTheDialogStoresComesBackAtTheNextStart) {
    struct Case {
        std::int32_t nm;
        const char* text;
        std::int32_t back;
    };
    // From 1000 nm on the text is rounded to whole micrometres: 1499 is written as 1 and 1500 as
    // 2, so up to half a micrometre is lost. Below that the fraction is kept, since rounding 400
    // nm would store 0.
    const Case cases[] = {{1, "0.001", 1},           {400, "0.4", 400},   {999, "0.999", 999},
                          {1000, "1", 1000},         {1499, "1", 1000},   {1500, "2", 2000},
                          {127000000, "127000", 127000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nm);
        BackgroundSettings b;
        b.MaskSize = 0;
        b.HSize = b.VSize = c.nm;
        IniFile ini;
        SaveBackgroundSettings(ini, b);
        // The empty default makes a key that was not written fail the comparison.
        EXPECT_EQ(ini.ReadString("Mask", "HSize", ""), c.text);
        EXPECT_EQ(ini.ReadString("Mask", "VSize", ""), c.text);
        // Loaded into a fresh object, so the sizes can come only from the file and not from the
        // settings that were saved.
        BackgroundSettings back;
        LoadBackgroundSettings(ini, back);
        EXPECT_EQ(back.HSize, c.back);
        EXPECT_EQ(back.VSize, c.back);
    }
}

TEST(MaskLabels, CustomInMillimetres) {
    BackgroundSettings b;
    b.MaskSize = 0;
    b.HSize = 100000000;
    b.VSize = 50000000;
    EXPECT_EQ(MaskLabel(b), "Mask size: 100mm x 50mm");
    // 127.5 mm is shown as 128: the label rounds to whole millimetres, while the stored size stays
    // as it is.
    b.HSize = 127500000;
    EXPECT_EQ(MaskLabel(b), "Mask size: 128mm x 50mm");
}

}  // namespace
