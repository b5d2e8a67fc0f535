// The layer bar: its grid for each docking, the hit test, selection and clicks, hints, and
// the buttons as painted (pixels on the QImage surface, calls on the recording fake).
#include "view/Layerpanel.h"
#include "view/Layerpanelwidget.h"

#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"
#include "core/Unitlayout.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// ---- the fit of the bar for each docking ----

struct FitCase {
    const char* name;
    TBarDock dock;
    // The size offered to the bar in pixels, then the number of buttons it must hold.
    int width, height, total;
    // The expected answer: the grid in cells and the size of the whole bar, border included.
    int columns, rows, barWidth, barHeight;
};

class BarFitting : public ::testing::TestWithParam<FitCase> {};

// Cells of 39 by 22 and a border of 4, as in the main window.
TEST_P(BarFitting, GivesGridAndSize) {
    // The bar has a border of 4 on both sides, so two columns need 2 * 39 + 8 = 86 pixels and
    // three rows 3 * 22 + 8 = 74.
    const FitCase& c = GetParam();
    const BarFit fit = FitBar(c.dock, c.width, c.height, 4, 39, 22, c.total);
    EXPECT_EQ(fit.columns, c.columns);
    EXPECT_EQ(fit.rows, c.rows);
    EXPECT_EQ(fit.width, c.barWidth);
    EXPECT_EQ(fit.height, c.barHeight);
    // The grid may have spare cells but must never lose a button: 16 buttons in 3 columns and 6
    // rows leave two cells empty.
    EXPECT_GE(fit.columns * fit.rows, c.total);
}

// The border is not taken off before the cells are counted: 80 pixels give 80 / 39 = 2 columns,
// and the bar then grows to 86. A vertical bar counts rows first: 110 / 22 = 5 rows would need 4
// columns for 16 buttons, so the limit of 3 applies and the rows become 6. A floating bar is
// trimmed to its buttons: 7 by 3 cells offered to 10 buttons end as 5 by 2.
INSTANTIATE_TEST_SUITE_P(Docks, BarFitting, ::testing::Values(
    FitCase{"HorizontalTwoColumnsIn100Pixels", TBarDock::HorizontalCoolBar, 100, 30, 6, 2, 3, 100, 3 * 22 + 8},
    FitCase{"HorizontalNarrowerThanTwoCellsHasOneColumn", TBarDock::HorizontalCoolBar, 60, 30, 6, 1, 6, 60, 6 * 22 + 8},
    FitCase{"HorizontalWideHoldsAllInOneRow", TBarDock::HorizontalCoolBar, 1000, 30, 6, 6, 1, 1000, 22 + 8},
    FitCase{"HorizontalWidthGrowsToTheColumns", TBarDock::HorizontalCoolBar, 80, 30, 6, 2, 3, 2 * 39 + 8, 3 * 22 + 8},
    FitCase{"VerticalAtMostThreeColumns", TBarDock::VerticalCoolBar, 50, 5 * 22, 16, 3, 6, 3 * 39 + 8, 6 * 22 + 8},
    FitCase{"VerticalTallHoldsAllInOneColumn", TBarDock::VerticalCoolBar, 50, 400, 6, 1, 6, 39 + 8, 400},
    FitCase{"VerticalLowerThanTwoCellsHasOneRow", TBarDock::VerticalCoolBar, 50, 40, 2, 2, 1, 2 * 39 + 8, 40},
    FitCase{"OtherHostAsVertical", TBarDock::OtherHost, 50, 5 * 22, 16, 3, 6, 3 * 39 + 8, 6 * 22 + 8},
    FitCase{"NoHostAsVertical", TBarDock::NoHost, 50, 3 * 22, 6, 2, 3, 2 * 39 + 8, 3 * 22 + 8},
    FitCase{"FloatingSevenByThreeCellsWithTenButtons", TBarDock::Floating, 7 * 39, 3 * 22, 10, 5, 2, 5 * 39 + 8, 2 * 22 + 8},
    FitCase{"FloatingTenByTenCellsWithFourButtons", TBarDock::Floating, 10 * 39, 10 * 22, 4, 2, 2, 2 * 39 + 8, 2 * 22 + 8},
    FitCase{"FloatingTooSmallForTwoButtonsGrows", TBarDock::Floating, 2 * 39, 2 * 22, 9, 3, 3, 3 * 39 + 8, 3 * 22 + 8},
    FitCase{"FloatingNarrowIsOneColumn", TBarDock::Floating, 40, 300, 5, 1, 5, 39 + 8, 5 * 22 + 8},
    FitCase{"FloatingLowIsOneRow", TBarDock::Floating, 300, 30, 5, 5, 1, 5 * 39 + 8, 22 + 8}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A docked bar may be larger than its cells, but the size for undocking comes from the cells
// alone. At 500 pixels there is room for 12 columns; 6 buttons use 6 of them, so 6 * 39 + 8 = 242
// is kept, not 500.
TEST(BarFitting, DockedSizesAreKeptForUndocking) {
    const BarFit h = FitBar(TBarDock::HorizontalCoolBar, 500, 30, 4, 39, 22, 6);
    EXPECT_EQ(h.undockedWidth, 6 * 39 + 8);
    const BarFit v = FitBar(TBarDock::VerticalCoolBar, 50, 5 * 22, 4, 39, 22, 16);
    EXPECT_EQ(v.undockedWidth, 3 * 39 + 8);
    EXPECT_EQ(v.undockedHeight, 6 * 22 + 8);
}

// The number of columns and rows comes from divisions by the cell size, so zero and negative sizes
// must be caught first. At least one column has to remain even without buttons, while the rows may
// drop to 0.
TEST(BarFitting, CellsOfNoSizeAndNoButtonsStillGiveAGrid) {
    for (TBarDock dock : {TBarDock::Floating, TBarDock::HorizontalCoolBar, TBarDock::VerticalCoolBar}) {
        const BarFit fit = FitBar(dock, 300, 300, 4, 0, -5, 0);
        EXPECT_GE(fit.columns, 1);
        EXPECT_GE(fit.rows, 0);
    }
}

// ---- the hit test ----

struct HitCase {
    const char* name;
    // The expected value is the index of the button, or -1 where the pixel hits none.
    int x, y, expected;
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

// Two columns of 39 by 22 cells, 7 buttons: the last row holds one.
TEST_P(HitTest, FindsTheButton) {
    // Seven buttons in two columns need four rows; the cell of index 7, at x 39..77 and y 66..87,
    // lies inside the grid but holds no button.
    const ButtonGrid grid{39, 22, 2, 4, 7};
    EXPECT_EQ(ButtonAt(grid, GetParam().x, GetParam().y), GetParam().expected);
}

// The index is row * columns + column. Pixel (10, 71) is in row 3, column 0, which gives 6, the
// last button; (45, 71) gives 7 and is refused because the total is 7. At x = 78 the column would
// be 2, which must not slip through as the first button of the next row. Negative pixels need a
// test of their own, since -1 / 39 is 0 in C++.
INSTANTIATE_TEST_SUITE_P(Pixels, HitTest, ::testing::Values(
    HitCase{"FirstCell", 0, 0, 0},
    HitCase{"SecondColumn", 39, 0, 1},
    HitCase{"LastPixelOfFirstCell", 38, 21, 0},
    HitCase{"SecondRow", 5, 22, 2},
    HitCase{"LastButton", 10, 3 * 22 + 5, 6},
    HitCase{"BesideTheLastButton", 45, 3 * 22 + 5, -1},
    HitCase{"RightOfTheColumns", 78, 5, -1},
    HitCase{"BelowTheRows", 5, 4 * 22, -1},
    HitCase{"NegativeX", -1, 5, -1},
    HitCase{"NegativeY", 5, -1, -1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A cell width or height of 0 has to be refused before the pixel is divided by it.
TEST(HitTest, NoCellSizeHitsNothing) {
    EXPECT_EQ(ButtonAt(ButtonGrid{0, 22, 2, 2, 4}, 5, 5), -1);
    EXPECT_EQ(ButtonAt(ButtonGrid{39, 0, 2, 2, 4}, 5, 5), -1);
}

// ButtonRect and ButtonAt must be inverses, since painting uses the one and the mouse the other.
// Index 3 is row 1, column 1, hence left 39 and top 22.
TEST(HitTest, ButtonRectIsTheCell) {
    const ButtonGrid grid{39, 22, 2, 4, 7};
    EXPECT_EQ(ButtonRect(grid, 3), (gdi::Rect{39, 22, 78, 44}));
    for (int i = 0; i < grid.total; ++i) {
        const gdi::Rect r = ButtonRect(grid, i);
        EXPECT_EQ(ButtonAt(grid, r.left, r.top), i);
        // Right and bottom are exclusive: the last pixel of the cell is one less, and the pixel at
        // r.right already belongs to the neighbour.
        EXPECT_EQ(ButtonAt(grid, r.right - 1, r.bottom - 1), i);
    }
}

// ---- the bar ----

// The main window's bar: 4 extra buttons, cells of 39 by 22, 2 by 2 in the form.
struct Bar : ::testing::Test {
    TLayerPanel bar;
    LayerBarImages images;
    int clicks = 0, doubleClicks = 0;
    // The bar reports -1 for "no button" and "no layer", so -2 shows that no handler has written
    // here yet.
    int clickButton = -2, clickLayer = -2;

    void SetUp() override {
        bar.SetButtonWidth(39);
        bar.SetButtonHeight(22);
        bar.SetNumColumns(2);
        bar.SetNumRows(2);
        // With -1 no layer is selected; the first layer is then taken as soon as layers exist.
        bar.SetSelectedLayer(-1);
        bar.SetNumButtons(4);
        bar.SetImages(&images);
        // The event carries no index, so the handler must ask the bar for the active button and
        // layer while the event runs. At most one of the two is not -1.
        bar.OnButtonClick = [this](TLayerPanel& p) {
            ++clicks;
            clickButton = p.GetActiveButton();
            clickLayer = p.GetActiveLayer();
        };
        // This event passes the button panel, not the bar, so the layer is read through the
        // fixture's own bar.
        bar.OnDblClick = [this](TButtonPanel&) {
            ++doubleClicks;
            clickLayer = bar.GetActiveLayer();
        };
    }
    // Fills the bar with layers of the given numbers, named "L4", "L7" and so on. The count must
    // be set first, because SetLayerInfo ignores an index at or beyond it. The numbers are free
    // and need not match the indices.
    void Layers(std::initializer_list<int> numbers) {
        bar.SetNumLayers(int(numbers.size()));
        int i = 0;
        for (int n : numbers) bar.SetLayerInfo(i++, n, gdi::RGB(255, 0, 0), -1, 0, "L" + std::to_string(n), true, false);
    }
    // A click at a pixel of the button panel.
    void Click(int x, int y) {
        TButtonPanel& b = bar.ButtonPanel();
        // The move has to come first, as from a real mouse: it makes the button under the pixel
        // the hot one.
        b.MouseMove(x, y);
        b.MouseDown(x, y);
        b.MouseUp(x, y);
    }
    // The middle of a button in pixels of the button panel, without the border: index 0 gives (19,
    // 11). Layers come first in the index, then the extra buttons.
    gdi::Point Centre(int index) {
        const gdi::Rect r = bar.ButtonPanel().ButtonRect(index);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

// The selection is told by layer number, not by index: the first of the three layers is reported
// as 4, not 0.
TEST_F(Bar, FirstLayerIsSelectedOnceLayersExist) {
    EXPECT_EQ(bar.GetSelectedLayer(), -1);
    Layers({4, 7, 9});
    EXPECT_EQ(bar.GetSelectedLayer(), 4);
}

// SetNumLayers alone must leave usable entries, since painting can happen before SetLayerInfo is
// called. Index 2 gets number 2 and white as its colour. With three layers the valid indices are 0
// to 2, so the info for index 3 must neither be stored nor make the list longer.
TEST_F(Bar, NewLayersAreNumberedByIndexUntilTheirInfoComes) {
    bar.SetNumLayers(3);
    EXPECT_EQ(bar.ButtonPanel().info.size(), 3u);
    EXPECT_EQ(bar.ButtonPanel().info[2].number, 2);
    EXPECT_EQ(bar.ButtonPanel().info[2].colour, 0xFFFFFFu);
    bar.SetLayerInfo(3, 50, 0, -1, 0, "beyond", true, true);   // ignored
    EXPECT_EQ(bar.ButtonPanel().info.size(), 3u);
}

// The two flag bits are independent and add up to 3 when the layer is both locked and hidden.
// Colour, hatch and pen style are stored as given.
TEST_F(Bar, LayerInfoFlagsLockedAndHidden) {
    Layers({1});
    bar.SetLayerInfo(0, 1, 0x123456, 2, 3, "metal", false, true);
    const LayerButtonInfo& e = bar.ButtonPanel().info[0];
    EXPECT_EQ(e.flags, 3);
    EXPECT_EQ(e.colour, 0x123456u);
    EXPECT_EQ(e.hatch, 2);
    EXPECT_EQ(e.penStyle, 3);
    EXPECT_EQ(e.name, "metal");
}

// The first click on a layer that is not selected only moves the selection. Index 2 is the layer
// with number 9.
TEST_F(Bar, ClickOnAnotherLayerSelectsItWithoutClickEvent) {
    Layers({4, 7, 9});
    const gdi::Point p = Centre(2);
    Click(p.x, p.y);
    EXPECT_EQ(bar.GetSelectedLayer(), 9);
    EXPECT_EQ(clicks, 0);
}

// Layer 4 is already selected because it is the first, so this click has nothing to select and
// fires the event instead. The active button stays -1, which tells the handler that a layer was
// hit.
TEST_F(Bar, ClickOnTheSelectedLayerFiresTheClickEvent) {
    Layers({4, 7, 9});
    const gdi::Point p = Centre(0);
    Click(p.x, p.y);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickButton, -1);
    EXPECT_EQ(clickLayer, 4);
    EXPECT_EQ(bar.GetSelectedLayer(), 4);
}

// After three layers the extra buttons have the indices 3 to 6, yet the event numbers them from 0.
// They fire at the first click and leave the selected layer alone.
TEST_F(Bar, ClickOnAnExtraButtonNamesIt) {
    Layers({4, 7, 9});
    for (int k = 0; k < 4; ++k) {
        const gdi::Point p = Centre(3 + k);
        Click(p.x, p.y);
        EXPECT_EQ(clickButton, k);
        EXPECT_EQ(clickLayer, -1);
    }
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(bar.GetSelectedLayer(), 4);
}

// A bar 100 pixels wide with a border of 4 in a horizontal cool bar: two columns of 39, and
// a strip of 14 pixels beside them that hits no button.
TEST_F(Bar, ClickBesideTheColumnsOfADockedBarHitsNothing) {
    Layers({4, 7, 9});
    // The docking must be set before SetBounds, which fits the grid for the docking it finds.
    bar.Dock = TBarDock::HorizontalCoolBar;
    bar.SetBounds(100, 60);
    // Seven buttons: 100 / 39 gives 2 columns, which need 4 rows. The width stays at the 100
    // pixels offered, while the height grows from 60 to 96.
    EXPECT_EQ(bar.NumColumns(), 2);
    EXPECT_EQ(bar.NumRows(), 4);
    EXPECT_EQ(bar.Width(), 100);
    EXPECT_EQ(bar.Height(), 4 * 22 + 8);
    const int clientWidth = bar.Width() - 2 * bar.BorderWidth;
    EXPECT_EQ(clientWidth - 2 * 39, 14);
    // Pixel 85 is 7 pixels into the strip. The click event still fires, with -1 for both button
    // and layer, so a handler must be ready for a click that names nothing.
    Click(2 * 39 + 7, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickButton, -1);
    EXPECT_EQ(clickLayer, -1);
}

// Twelve layers and 4 extra buttons are 16. Five rows would ask for 4 columns, but the limit of 3
// makes it 6 rows. The grid of the button panel must follow the bar, or painting and hit test
// would use other columns than the size was made for.
TEST_F(Bar, VerticalDockNeverShowsMoreThanThreeColumns) {
    bar.SetNumLayers(12);
    bar.Dock = TBarDock::VerticalCoolBar;
    bar.SetBounds(200, 5 * 22);
    EXPECT_EQ(bar.NumColumns(), 3);
    EXPECT_EQ(bar.NumRows(), 6);
    EXPECT_EQ(bar.ButtonPanel().grid.columns, 3);
    EXPECT_EQ(bar.Width(), 3 * 39 + 8);
}

// Six layers and 4 extra buttons are 10. The offered 273 by 66 pixels shrink to 203 by 52, so no
// empty row or column is left.
TEST_F(Bar, FloatingBarDraggedToSevenByThreeCells) {
    bar.SetNumLayers(6);
    bar.Dock = TBarDock::Floating;
    bar.SetBounds(7 * 39, 3 * 22);
    EXPECT_EQ(bar.NumColumns(), 5);
    EXPECT_EQ(bar.NumRows(), 2);
    EXPECT_EQ(bar.Width(), 5 * 39 + 8);
    EXPECT_EQ(bar.Height(), 2 * 22 + 8);
}

// Setting one side of the grid derives the other from the number of buttons: 9 buttons in 3
// columns need 3 rows, and in one row they need 9 columns.
TEST_F(Bar, SetNumColumnsGivesTheRowsAndTheSize) {
    bar.Dock = TBarDock::Floating;
    Layers({1, 2, 3, 4, 5});   // 9 buttons
    bar.SetNumColumns(3);
    EXPECT_EQ(bar.NumColumns(), 3);
    EXPECT_EQ(bar.NumRows(), 3);
    EXPECT_EQ(bar.Width(), 3 * 39 + 8);
    EXPECT_EQ(bar.Height(), 3 * 22 + 8);
    bar.SetNumRows(0);   // below 1: one row
    EXPECT_EQ(bar.NumRows(), 1);
    EXPECT_EQ(bar.NumColumns(), 9);
}

// The selected button, not the value given last, decides whether there is work: after the
// layers were refilled the same layer number must be selected again.
TEST_F(Bar, SetSelectedLayerAfterARefillSelectsAgain) {
    Layers({2, 5, 9});
    bar.SetSelectedLayer(5);
    EXPECT_EQ(bar.GetSelectedLayer(), 5);
    // Removing all layers drops the selection too, so the refill below selects the first layer, 2,
    // again.
    bar.SetNumLayers(0);
    Layers({2, 5, 9});
    EXPECT_EQ(bar.GetSelectedLayer(), 2);
    bar.SetSelectedLayer(5);
    EXPECT_EQ(bar.GetSelectedLayer(), 5);
}

// A click changes the selection without a call of SetSelectedLayer. The second call with 5 repeats
// the last value given and must still take effect.
TEST_F(Bar, SetSelectedLayerAfterAClickSelectsAgain) {
    Layers({2, 5, 9});
    bar.SetSelectedLayer(5);
    const gdi::Point p = Centre(2);
    Click(p.x, p.y);
    EXPECT_EQ(bar.GetSelectedLayer(), 9);
    bar.SetSelectedLayer(5);
    EXPECT_EQ(bar.GetSelectedLayer(), 5);
}

// A layer number the bar does not hold must not clear the selection.
TEST_F(Bar, SetSelectedLayerOfAnAbsentLayerChangesNothing) {
    Layers({2, 5, 9});
    bar.SetSelectedLayer(9);
    bar.SetSelectedLayer(6);
    EXPECT_EQ(bar.GetSelectedLayer(), 9);
}

// DblClick has no coordinates and acts on the button under the last MouseMove. With three layers,
// index 4 is the second extra button, where the event is held back. The pixel (200, 200) lies
// beyond both columns, so the event comes with layer -1.
TEST_F(Bar, DoubleClickOnALayerButNotOnAnExtraButton) {
    Layers({4, 7, 9});
    const gdi::Point layer = Centre(1), extra = Centre(4);
    bar.ButtonPanel().MouseMove(layer.x, layer.y);
    bar.ButtonPanel().DblClick();
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(clickLayer, 7);
    bar.ButtonPanel().MouseMove(extra.x, extra.y);
    bar.ButtonPanel().DblClick();
    EXPECT_EQ(doubleClicks, 1);
    bar.ButtonPanel().MouseMove(200, 200);   // no button: the event still fires
    bar.ButtonPanel().DblClick();
    EXPECT_EQ(doubleClicks, 2);
    EXPECT_EQ(clickLayer, -1);
}

// The first hint after the mouse enters waits 500 ms, and the next one 50 ms, so moving along the
// bar shows hints quickly. Leaving the bar restores the long pause. With two layers, index 3 is
// the second extra button and index 5 the fourth. A place without a button has an empty hint.
TEST_F(Bar, HintsFollowTheButtonUnderTheMouse) {
    Layers({4, 7});
    TButtonPanel& b = bar.ButtonPanel();
    b.MouseMove(Centre(1).x, Centre(1).y);
    EXPECT_EQ(b.hint, "L7");
    EXPECT_EQ(b.hintPause, 500);
    b.MouseMove(Centre(3).x, Centre(3).y);
    EXPECT_EQ(b.hint, "Lock symbols / groups");
    EXPECT_EQ(b.hintPause, 50);
    b.MouseMove(Centre(5).x, Centre(5).y);
    EXPECT_EQ(b.hint, "Hide all");
    b.MouseMove(500, 500);
    EXPECT_EQ(b.hint, "");
    b.MouseLeave();
    EXPECT_EQ(b.hot, -1);
    EXPECT_EQ(b.hintPause, 500);
    EXPECT_EQ(bar.GetActiveLayer(), -1);
}

// GetButtonInfo gives what is shown, while info holds what was stored. For a negative number it
// drops everything stored: the green colour, hatch 4 and both flags give way to white, -1 and 0,
// and the number becomes the index 1.
TEST_F(Bar, NegativeLayerNumberShowsAsItsIndex) {
    Layers({4, 7});
    bar.SetLayerInfo(1, -3, 0x00FF00, 4, 2, "odd", false, true);
    const LayerButtonInfo shown = bar.ButtonPanel().GetButtonInfo(1);
    EXPECT_EQ(shown.number, 1);
    EXPECT_EQ(shown.name, "---");
    EXPECT_EQ(shown.colour, 0xFFFFFFu);
    EXPECT_EQ(shown.hatch, -1);
    EXPECT_EQ(shown.flags, 0);
}

// ---- painting ----

struct Paint : Bar {
    // Button rectangles are relative to the button panel, but the surface holds the whole bar, so
    // the border is added here and nowhere else in these tests.
    gdi::COLORREF At(const gdi::QImageSurface& s, int x, int y) {
        return s.GetPixel(x + bar.BorderWidth, y + bar.BorderWidth);
    }
    // The swatch's rectangle of a button as painted (panel pixels).
    gdi::Rect Swatch(gdi::Surface& s, int index) {
        // The swatch starts 4 pixels after the label and keeps 3 pixels free at the other sides.
        // The font must be the one the bar paints with, or the measured label would be off. The
        // width of "00" makes this right for layer numbers below 100. The font selected before is
        // put back.
        const gdi::Rect r = bar.ButtonPanel().ButtonRect(index);
        gdi::Font f{"DejaVu Sans", -11, gdi::FW_NORMAL, false, 0};
        const gdi::Font old = s.SelectFont(f);
        const int tw = s.GetTextExtent("00").cx;
        s.SelectFont(old);
        return {r.left + tw + 4, r.top + 3, r.right - 3, r.bottom - 3};
    }
    std::unique_ptr<gdi::QImageSurface> Painted() {
        // The surface is exactly as large as the bar and starts black, so a pixel left unpainted
        // cannot pass for the face colour.
        auto s = std::make_unique<gdi::QImageSurface>(bar.Width(), bar.Height(), gdi::RGB(0, 0, 0));
        bar.Paint(*s);
        return s;
    }
    // Counts pixels of a colour inside the swatch without its outline, which is one pixel wide.
    // The largest result is Area(r).
    int CountInside(const gdi::QImageSurface& s, const gdi::Rect& r, gdi::COLORREF c) {
        int n = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x) n += At(s, x, y) == c;
        return n;
    }
    // Counts along the top and bottom line of the outline, so an unbroken one gives twice the
    // width.
    int CountBorder(const gdi::QImageSurface& s, const gdi::Rect& r, gdi::COLORREF c) {
        int n = 0;
        for (int x = r.left; x < r.right; ++x) n += (At(s, x, r.top) == c) + (At(s, x, r.bottom - 1) == c);
        return n;
    }
    int Area(const gdi::Rect& r) { return (r.right - r.left - 2) * (r.bottom - r.top - 2); }
};

TEST_F(Paint, SwatchesShowColourHatchAndPenStyle) {
    const gdi::COLORREF red = gdi::RGB(255, 0, 0), blue = gdi::RGB(0, 0, 255), green = gdi::RGB(0, 160, 0);
    bar.SetNumLayers(4);
    bar.SetLayerInfo(0, 1, red, -1, 0, "solid", true, false);
    bar.SetLayerInfo(1, 2, blue, gdi::HS_CROSS, 0, "cross", true, false);
    bar.SetLayerInfo(2, 3, green, 6, 0, "hollow", true, false);
    bar.SetLayerInfo(3, 4, red, 9, gdi::PS_DOT, "dotted", true, false);
    // Layer number 4 is index 3, the dotted one; its swatch then lies on the background of a
    // selected button.
    bar.SetSelectedLayer(4);
    auto s = Painted();
    const gdi::Rect solid = Swatch(*s, 0), cross = Swatch(*s, 1), hollow = Swatch(*s, 2), dotted = Swatch(*s, 3);

    EXPECT_EQ(CountInside(*s, solid, red), Area(solid));
    EXPECT_EQ(CountBorder(*s, solid, red), 2 * (solid.right - solid.left));

    const int crossLines = CountInside(*s, cross, blue);
    EXPECT_GT(crossLines, 0);
    EXPECT_LT(crossLines, Area(cross));
    // Every pixel is either a hatch line or the face colour, so the gaps of the hatch are
    // transparent and not filled with another colour.
    EXPECT_EQ(crossLines + CountInside(*s, cross, ButtonFaceColour), Area(cross));

    EXPECT_EQ(CountInside(*s, hollow, ButtonFaceColour), Area(hollow));
    // Hatch 6 is beyond the six GDI hatches, 0 to 5: the inside stays empty but the outline keeps
    // the colour of the layer.
    EXPECT_EQ(CountBorder(*s, hollow, green), 2 * (hollow.right - hollow.left));

    // The selected button's own background shows through the hollow swatch of an unknown
    // hatch; its dotted outline leaves gaps.
    EXPECT_EQ(CountInside(*s, dotted, SelectedButtonColour), Area(dotted));
    const int dots = CountBorder(*s, dotted, red);
    EXPECT_GT(dots, 0);
    EXPECT_LT(dots, 2 * (dotted.right - dotted.left));
}

TEST_F(Paint, SelectedButtonIsSunkenOthersFlat) {
    Layers({1, 2});
    bar.SetSelectedLayer(2);
    auto s = Painted();
    const gdi::Rect sel = bar.ButtonPanel().ButtonRect(1), other = bar.ButtonPanel().ButtonRect(0);
    // Ten pixels below the top keeps clear of the corners, where the light and dark edges meet.
    // Shadow at the left and highlight at the right make the button look sunken; a raised one has
    // them the other way round.
    EXPECT_EQ(At(*s, sel.left, sel.top + 10), ButtonShadowColour);
    EXPECT_EQ(At(*s, sel.right - 1, sel.top + 10), ButtonHighlightColour);
    // This pixel is just inside the edge at the lower left, clear of label and swatch, so it shows
    // the plain background.
    EXPECT_EQ(At(*s, sel.left + 1, sel.bottom - 2), SelectedButtonColour);
    EXPECT_EQ(At(*s, other.left, other.top + 10), ButtonFaceColour);
    EXPECT_EQ(At(*s, other.left + 1, other.bottom - 2), ButtonFaceColour);
}

// The same button is painted twice, before and after the press, and the two edge colours must
// change places. No MouseUp follows, so the button is still held in the second picture.
TEST_F(Paint, HotButtonIsRaisedAndSunkenWhilePressed) {
    Layers({1, 2});
    TButtonPanel& b = bar.ButtonPanel();
    const gdi::Rect r = b.ButtonRect(1);
    b.MouseMove(Centre(1).x, Centre(1).y);
    auto raised = Painted();
    EXPECT_EQ(At(*raised, r.left, r.top + 10), ButtonHighlightColour);
    EXPECT_EQ(At(*raised, r.right - 1, r.top + 10), ButtonShadowColour);
    b.MouseDown(Centre(1).x, Centre(1).y);
    auto sunken = Painted();
    EXPECT_EQ(At(*sunken, r.left, r.top + 10), ButtonShadowColour);
    EXPECT_EQ(At(*sunken, r.right - 1, r.top + 10), ButtonHighlightColour);
}

TEST_F(Paint, LockedAndHiddenLayersShowTheirIcons) {
    Layers({1, 2});
    bar.SetLayerInfo(1, 2, gdi::RGB(0, 0, 255), -1, 0, "both", false, true);
    auto s = Painted();
    const gdi::Rect plain = bar.ButtonPanel().ButtonRect(0), both = bar.ButtonPanel().ButtonRect(1);
    // The lock's shackle starts two pixels into image 6; the hidden cross at the corner of 7.
    EXPECT_EQ(At(*s, both.left + 5 + 2, both.top + 5), gdi::RGB(0, 0, 0));
    EXPECT_EQ(At(*s, both.left + 14, both.top + 5), gdi::RGB(200, 0, 0));
    // The same places on a plain button have other colours, which shows that the pixels above come
    // from the icons and not from the label or swatch.
    EXPECT_NE(At(*s, plain.left + 5 + 2, plain.top + 5), gdi::RGB(0, 0, 0));
    EXPECT_NE(At(*s, plain.left + 14, plain.top + 5), gdi::RGB(200, 0, 0));
}

// With one layer the extra buttons are the indices 1 to 4. The bar is painted before and after two
// switches are turned on, and the icon pixels are compared button by button.
TEST_F(Paint, ExtraButtonIconsFollowTheSwitches) {
    Layers({1});
    gdi::RecordingSurface off;
    bar.Paint(off);
    bar.SetSingleLayer(true);
    bar.SetLockSymbols(true);
    gdi::RecordingSurface on;
    bar.Paint(on);
    // Image 0 and 1 differ in their filled square; compare the pixels drawn in the first
    // extra button.
    auto pixelsIn = [&](const gdi::RecordingSurface& s, int button) {
        const gdi::Rect r = bar.ButtonPanel().ButtonRect(button);
        std::vector<std::vector<int>> out;
        // Logical pixels of the button panel.
        for (const auto& c : s.CallsOf(gdi::SurfaceOp::SetPixel)) {
            if (c.args[0] >= r.left && c.args[0] < r.right && c.args[1] >= r.top && c.args[1] < r.bottom)
                out.push_back(c.args);
        }
        return out;
    };
    // If no pixels were recorded, two empty lists would be equal and the comparison for "Show all"
    // would prove nothing.
    EXPECT_FALSE(pixelsIn(off, 1).empty());
    EXPECT_NE(pixelsIn(off, 1), pixelsIn(on, 1));
    EXPECT_NE(pixelsIn(off, 2), pixelsIn(on, 2));
    EXPECT_EQ(pixelsIn(off, 3), pixelsIn(on, 3));   // "Show all" does not change
    EXPECT_NE(pixelsIn(off, 3), pixelsIn(off, 4));
}

TEST_F(Paint, LabelLeavesRoomForThreeDigitNumbers) {
    bar.SetButtonWidth(60);
    bar.SetNumLayers(2);
    bar.SetLayerInfo(0, 7, gdi::RGB(255, 0, 0), -1, 0, "", true, false);
    bar.SetLayerInfo(1, 200, gdi::RGB(255, 0, 0), -1, 0, "", true, false);
    gdi::RecordingSurface s;
    bar.Paint(s);
    // Painting goes button by button, so the recorded labels and rectangles are in layer order. A
    // number below 10 is padded to two characters.
    std::vector<std::string> labels;
    std::vector<int> swatchLeft;
    for (const auto& c : s.Calls()) {
        if (c.op == gdi::SurfaceOp::TextOut) labels.push_back(c.text);
        if (c.op == gdi::SurfaceOp::Rectangle) swatchLeft.push_back(c.args[0]);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{" 7", "200"}));
    ASSERT_EQ(swatchLeft.size(), 2u);
    // The fake's characters are half the cell wide: "00" and "200" at 11 pixels high.
    s.SelectFont(gdi::Font{"DejaVu Sans", -11, gdi::FW_NORMAL, false, 0});
    const gdi::Size two = s.GetTextExtent("00"), three = s.GetTextExtent("200");
    EXPECT_EQ(swatchLeft[0], two.cx + 4);
    // With cells of 60 pixels the second button starts at x = 60. Its swatch moves right for the
    // third digit instead of being covered by the label.
    EXPECT_EQ(swatchLeft[1] - 60, three.cx + 4);
}

// GDI has hatches 0 to 5 and these pen styles 0 to 4. Hatch 9 therefore gives no filling and pen 7
// a solid line, while the values of the second layer are in range and pass unchanged.
TEST_F(Paint, SwatchPenAndBrushOutOfRangeAreSolidAndHollow) {
    bar.SetNumLayers(2);
    bar.SetLayerInfo(0, 1, 0x0000FF, 9, 7, "", true, false);
    bar.SetLayerInfo(1, 2, 0x0000FF, gdi::HS_BDIAGONAL, gdi::PS_DASHDOTDOT, "", true, false);
    gdi::RecordingSurface s;
    bar.Paint(s);
    const auto rects = s.CallsOf(gdi::SurfaceOp::Rectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].state.pen, gdi::Pen::Styled(gdi::PS_SOLID, 0x0000FF));
    EXPECT_EQ(rects[0].state.brush, gdi::Brush::Null());
    EXPECT_EQ(rects[1].state.pen, gdi::Pen::Styled(gdi::PS_DASHDOTDOT, 0x0000FF));
    EXPECT_EQ(rects[1].state.brush, gdi::Brush::Hatched(gdi::HS_BDIAGONAL, 0x0000FF));
    // Brush and pen are solid again afterwards.
    EXPECT_EQ(s.State().brush.style, gdi::BS_SOLID);
    EXPECT_EQ(s.State().pen.style, gdi::PS_SOLID);
}

// ---- filled by a layout ----

TEST(LayerBarFill, LayoutHandsItsLayersInNumberOrder) {
    Layout layout;
    layout.NewLayer(9, "nine", 0x00FF00, -1, 0);
    layout.NewLayer(2, "two", 0x0000FF, 3, 1);
    layout.HideLayer(9);
    layout.LockLayer(2);
    TLayerPanel bar;
    bar.SetNumButtons(4);
    layout.FillLayerPanel(bar);
    ASSERT_EQ(bar.NumLayers(), 2);
    EXPECT_EQ(bar.ButtonPanel().info[0].number, 2);
    EXPECT_EQ(bar.ButtonPanel().info[0].flags, LayerButtonLocked);
    EXPECT_EQ(bar.ButtonPanel().info[1].name, "nine");
    EXPECT_EQ(bar.ButtonPanel().info[1].flags, LayerButtonHidden);
    EXPECT_EQ(bar.GetSelectedLayer(), 2);
    EXPECT_EQ(bar.TotalButtons(), 6);
}

// ---- the widget, with real input on the offscreen platform ----

struct Widget : ::testing::Test {
    QMainWindow window;
    // Owned through Qt's parents: the window deletes the dock, and the dock deletes the widget.
    QDockWidget* dock = nullptr;
    LayerPanelWidget* widget = nullptr;
    int clicks = 0, doubleClicks = 0, clickButton = -2, clickLayer = -2;

    void SetUp() override {
        dock = new QDockWidget("Layers", &window);
        widget = new LayerPanelWidget(dock);
        dock->setWidget(widget);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        TLayerPanel& bar = widget->panel();
        bar.SetButtonWidth(39);
        bar.SetButtonHeight(22);
        bar.SetNumButtons(4);
        bar.OnButtonClick = [this](TLayerPanel& p) {
            ++clicks;
            clickButton = p.GetActiveButton();
            clickLayer = p.GetActiveLayer();
        };
        bar.OnDblClick = [this](TButtonPanel&) {
            ++doubleClicks;
            clickLayer = widget->panel().GetActiveLayer();
        };
        // This layout is gone when SetUp returns, while the tests still read names and numbers
        // from the bar. The layers have no name, so their hints become "Layer 3" and the like.
        Layout layout;
        for (int n : {3, 5, 8}) layout.NewLayer(n, std::nullopt, -1, -1, 0);
        layout.FillLayerPanel(bar);
        window.resize(400, 400);
        window.show();
        // Input is sent after the window is on screen; before that, its size and docking may not
        // be settled.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Here the border is added, because the mouse events go to the widget, which holds the whole
    // bar.
    QPoint Centre(int index) {
        const gdi::Rect r = widget->panel().ButtonPanel().ButtonRect(index);
        const int b = widget->panel().BorderWidth;
        return {(r.left + r.right) / 2 + b, (r.top + r.bottom) / 2 + b};
    }
};

TEST_F(Widget, DockedAtTheLeftFitsAsAVerticalBar) {
    EXPECT_EQ(widget->DockOfParents(), TBarDock::VerticalCoolBar);
    EXPECT_EQ(widget->panel().Dock, TBarDock::VerticalCoolBar);
    EXPECT_LE(widget->panel().NumColumns(), 3);
    EXPECT_EQ(widget->panel().ButtonPanel().grid.total, 7);
}

// Layer 8 is index 2, and index 5 is the third extra button. The extra button does not touch the
// selection, so the last click finds layer 8 still selected and fires the event.
TEST_F(Widget, ClicksSelectLayersAndFireExtraButtons) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, Centre(2));
    EXPECT_EQ(widget->panel().GetSelectedLayer(), 8);
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(widget, Qt::LeftButton, {}, Centre(5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickButton, 2);
    QTest::mouseClick(widget, Qt::LeftButton, {}, Centre(2));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(clickLayer, 8);
}

TEST_F(Widget, DoubleClickOnALayerNamesIt) {
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    // The events go to the window's handle, so the point must be in window coordinates, not in
    // those of the widget.
    const QPoint p = widget->mapTo(&window, Centre(1));
    QTest::mouseMove(handle, p);
    QTest::mouseDClick(handle, Qt::LeftButton, {}, p);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(clickLayer, 5);
}

// With three layers, index 4 is the second extra button.
TEST_F(Widget, HoverSetsTheHint) {
    QTest::mouseMove(widget, Centre(4));
    EXPECT_EQ(widget->toolTip(), "Lock symbols / groups");
    QTest::mouseMove(widget, Centre(0));
    EXPECT_EQ(widget->toolTip(), "Layer 3");
}

// The hint waits for the bar's pause: long when the mouse comes from elsewhere, short from
// one button to the next, long again after the mouse left the bar; then it shows the hint.
TEST_F(Widget, TheHintShowsAfterTheBarsPause) {
    QTest::mouseMove(widget, Centre(3));   // where no other test leaves the mouse
    EXPECT_TRUE(widget->hintTimer().isActive());
    EXPECT_EQ(widget->hintTimer().interval(), 500);
    QTest::mouseMove(widget, Centre(1));
    // The pause is short because the mouse came from another button; the first hint need not have
    // been shown.
    EXPECT_EQ(widget->hintTimer().interval(), 50);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), "Layer 5");
    // The leave event is sent directly, since moving the mouse within the test does not surely
    // produce one.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    EXPECT_FALSE(widget->hintTimer().isActive());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QTest::mouseMove(widget, Centre(2));
    EXPECT_EQ(widget->hintTimer().interval(), 500);
}

}  // namespace
