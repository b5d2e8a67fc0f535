// The mouse routing, keys, zoom band and measure mode of a layout window, fed with client
// pixels through a host that records what the window would show.
#include "app/LayoutInput.h"
#include "qt/QImageSurface.h"
#include "surface/RecordingSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The input under test asks its host for the view, the snap settings and the picture, and reports
// back through it. View, picture, snapping and capture are plain fields, so a test sets up a
// situation by assigning them. Commands, scrolls, mode changes, redraws and erased ruler marks
// share one log, in the order they came, while texts, cursor and counters have fields of their
// own.
class FakeHost : public LayoutInputHost {
public:
    FakeHost() {
        // 200 by 200 pixels over (0, 0)-(2000, 2000): 10 world units a pixel, y up.
        view.x0 = 0;
        view.y0 = 0;
        view.w = view.h = 2000;
        // Setup fits the world rectangle to the client size, so it comes after x0, y0, w and h. A
        // test that shifts x0 or y0 calls it again before it sends pixels.
        view.Setup(200, 200);
        picture = std::make_unique<gdi::RecordingSurface>();
    }
    LayoutView& View() override { return view; }
    bool HasLayout() const override { return true; }
    gdi::Surface* Picture() override { return picture.get(); }
    void ShowPicture() override {}
    void ViewChanged() override { ++viewChanges; }
    void Redraw() override { log.push_back("redraw"); }
    bool SnapToGrid() const override { return snap; }
    bool SnapOrto() const override { return orto; }
    // World units are hundredths of what the texts show: 100 comes out as "grid: 1".
    std::int32_t GridSize() const override { return 100; }
    std::int32_t SnapStep() const override { return snapStep; }
    int PolygonFillMode() const override { return gdi::ALTERNATE; }
    void ShowStatusText(const std::string& text) override { status = text; }
    // A field number other than 1 lands in field2. The counter tells a repeated write of the same
    // text from no write at all, which comparing the strings could not.
    void ShowStatusField(int field, const std::string& text) override {
        (field == 1 ? field1 : field2) = text;
        ++fieldWrites;
    }
    void ShowMouseInfo(const std::string& text, bool above) override {
        mouseInfo = text;
        mouseInfoAbove = above;
    }
    void HideMouseInfo() override {}
    void RevealMouseInfo() override {}
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    void SetCursor(int c) override { cursor = c; }
    bool HasCapture() const override { return capture; }
    void SetCapture(bool c) override { capture = c; }
    bool IsUnderPointer(gdi::Point) const override { return true; }
    void PostCommand(CommandTarget target, int id) override {
        log.push_back((target == CommandTarget::Client ? "client " : "window ") + std::to_string(id));
    }
    // The direction letter is followed by the numeric value of the code, so a horizontal scroll
    // with code 0 reads "h0".
    void PostScroll(bool vertical, ScrollCode code) override {
        log.push_back(std::string(vertical ? "v" : "h") + std::to_string(int(code)));
    }
    void SelectMode(int mode) override { log.push_back("mode " + std::to_string(mode)); }
    void MoveRulerMarks(gdi::Point) override {}
    void EraseRulerMarks() override { log.push_back("erase marks"); }

    LayoutView view;
    // Owned here but replaceable: a test may put in its own surface and keep a raw pointer to it,
    // valid until the next replacement.
    std::unique_ptr<gdi::Surface> picture;
    bool snap = false, orto = false, capture = false;
    std::int32_t snapStep = 1;
    int viewChanges = 0, fieldWrites = 0, cursor = -1;
    bool mouseInfoAbove = false;
    std::string status, field1, field2, mouseInfo;
    std::vector<std::string> warnings, log;
};

// The client pixel of a world point of the fake host's view.
gdi::Point Pixel(std::int32_t x, std::int32_t y) { return {x / 10, 199 - y / 10}; }

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        // The last shown coordinate is static and outlives an input. Left over from an earlier
        // test, it could make the first move here look like a repeat that writes no text.
        LayoutInput::ForgetLastCoordinate();
        // Mouse events are ignored without the focus. Zoom mode is the starting point, and the
        // measure tests switch over themselves.
        input.FocusIn(kZoomMode);
    }
    // A press and a release on one pixel, after the move that brings the pointer there. The move
    // matters, because hovering and the free end of a measurement follow moves.
    void Click(gdi::Point p) {
        input.MouseMove(p);
        input.LButtonDown(p);
        input.LButtonUp(p);
    }
    // In zoom mode the press opens the band, the move stretches it and the release on another
    // pixel closes it.
    void Drag(gdi::Point from, gdi::Point to) {
        input.MouseMove(from);
        input.LButtonDown(from);
        input.MouseMove(to);
        input.LButtonUp(to);
    }
    // Labels written into the compatible bitmaps of the recording picture.
    std::vector<std::string> Labels() const {
        // Needs Record() first, as recording is null until then. Text written straight to surface
        // 0 is left out. A label that is drawn and taken off counts twice, since taking it off is
        // another write.
        std::vector<std::string> out;
        for (const gdi::SurfaceCall& c : recording->Calls())
            if (c.op == gdi::SurfaceOp::TextOut && c.surface != 0) out.push_back(c.text);
        return out;
    }
    // Starts an empty record. The typed pointer is taken before the move, because host.picture
    // knows the surface just as a gdi::Surface.
    void Record() {
        auto r = std::make_unique<gdi::RecordingSurface>();
        recording = r.get();
        host.picture = std::move(r);
    }

    // Declared before input, which is constructed with it: the host is built first and destroyed
    // last.
    FakeHost host;
    LayoutInput input{host};
    gdi::RecordingSurface* recording = nullptr;
};

// One measurement from the reference point through a free end to a fixed one. The first label is
// "0" because the line has no length yet.
TEST_F(InputTest, AMeasureDragWritesTheMeasureTextAndLabel) {
    Record();
    input.SetMode(kMeasureMode);
    Click(Pixel(0, 0));
    EXPECT_EQ(host.status, "Reference point: 0,0");
    EXPECT_EQ(Labels(), std::vector<std::string>{"0"});
    // 150, -250 lies below the view: move it into the view, the numbers stay those of the Part.
    host.view.y0 = -1000;
    // With y0 at -1000, pixel row 124 is 75 rows above the bottom one: 75 * 10 - 1000 = -250.
    // Column 15 gives 150.
    host.view.Setup(200, 200);
    recording->Clear();
    input.MouseMove({15, 124});
    EXPECT_EQ(input.Measure().endX, 150);
    EXPECT_EQ(input.Measure().endY, -250);
    // 150 * 150 + 250 * 250 is 85000, whose root is about 291.55 hundredths, written as 2.92.
    EXPECT_EQ(host.status, "(0,0)->(1.5,-2.5) distance: 2.92 dx: 1.5 dy: -2.5");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "2.92"}));   // the old line off, the new one on
    input.LButtonDown({15, 124});
    input.LButtonUp({15, 124});
    EXPECT_TRUE(input.Measure().fixed);
    EXPECT_EQ(host.status, "(0,0)->(1.5,-2.5) distance: 2.92 dx: 1.5 dy: -2.5");
}

TEST_F(InputTest, MeasureTextsAreLocaleFreeAndWide) {
    EXPECT_EQ(LayoutInput::MeasureText(0, 0, 150, -250), "(0,0)->(1.5,-2.5) distance: 2.92 dx: 1.5 dy: -2.5");
    // The span from INT32_MIN to INT32_MAX is 4294967295, too much for int32, so the difference
    // has to be formed in a wider type.
    EXPECT_EQ(LayoutInput::MeasureText(INT32_MIN, 0, INT32_MAX, 0),
              "(-21474836.48,0)->(21474836.47,0) distance: 42949672.95 dx: 42949672.95 dy: 0");
    // Trailing zeros and an empty fraction are dropped, so 12300 reads 123, while -5 keeps its
    // sign and the leading zero.
    EXPECT_EQ(LayoutInput::ReferenceText(-5, 12300), "Reference point: -0.05,123");
}

// A hover of 1 is the end point and 2 the reference point. Pressing and releasing on either one
// takes the fixed line up again, with the grabbed point as the free one.
TEST_F(InputTest, FixedMeasurementReleasedOverAPointMovesThatPoint) {
    input.SetMode(kMeasureMode);
    Click(Pixel(100, 100));
    Click(Pixel(1000, 100));
    ASSERT_TRUE(input.Measure().fixed);
    // Over the end point: the arrow cursor, then the end follows the mouse again.
    input.MouseMove(Pixel(1010, 100));
    // 1010 is one pixel past the end at 1000, so a point can be grabbed from close by and need not
    // be hit exactly.
    EXPECT_EQ(input.Measure().hover, 1);
    EXPECT_EQ(host.cursor, kArrowCursor);
    input.LButtonDown(Pixel(1010, 100));
    input.LButtonUp(Pixel(1010, 100));
    EXPECT_FALSE(input.Measure().fixed);
    EXPECT_EQ(host.cursor, kMeasureCursor);
    input.MouseMove(Pixel(1500, 100));
    EXPECT_EQ(input.Measure().refX, 100);
    EXPECT_EQ(input.Measure().endX, 1500);
    // Fixed again, then released over the reference point: the two swap and the old
    // reference point moves.
    Click(Pixel(1500, 100));
    input.MouseMove(Pixel(100, 110));
    EXPECT_EQ(input.Measure().hover, 2);
    input.LButtonDown(Pixel(100, 110));
    input.LButtonUp(Pixel(100, 110));
    // The free point is held as the end, so grabbing the reference makes the other point,
    // 1500,100, the new reference.
    EXPECT_EQ(input.Measure().refX, 1500);
    EXPECT_EQ(host.status, "Reference point: 15,1");
    input.MouseMove(Pixel(300, 300));
    EXPECT_EQ(input.Measure().endX, 300);
    // Released elsewhere: a new reference point.
    Click(Pixel(300, 300));
    // 800,800 is clear of both 1500,100 and 300,300, so the click starts a new measurement instead
    // of grabbing a point.
    input.MouseMove(Pixel(800, 800));
    Click(Pixel(800, 800));
    EXPECT_EQ(host.status, "Reference point: 8,8");
    EXPECT_EQ(input.Measure().refX, 800);
}

// The right button drops the reference point but not the mode: the next move asks for a reference
// again instead of drawing a line.
TEST_F(InputTest, RightButtonCancelsTheMeasurement) {
    input.SetMode(kMeasureMode);
    input.MouseMove(Pixel(500, 500));
    EXPECT_EQ(host.status, "Select reference point");
    Click(Pixel(500, 500));
    input.MouseMove(Pixel(900, 500));
    input.RButtonDown(Pixel(900, 500));
    EXPECT_FALSE(input.Measure().refSet);
    input.MouseMove(Pixel(950, 500));
    EXPECT_EQ(host.status, "Select reference point");
}

// The point is pulled onto a horizontal, a vertical or a diagonal through the reference. On a
// diagonal both spans become their mean and keep their signs: 100 and 80 give 90. A step of 20
// then rounds 90 to 100.
TEST_F(InputTest, OrthogonalConstraintAndItsGrid) {
    struct Case {
        std::int32_t x, y, step, cx, cy;
    } cases[] = {{100, 30, 1, 100, 0}, {30, 100, 1, 0, 100}, {100, 80, 1, 90, 90},  {100, 80, 20, 100, 100},
                 {-100, -80, 1, -90, -90}, {-100, 80, 1, -90, 90}, {0, 0, 1, 0, 0}};
    for (const Case& c : cases) {
        std::int32_t x = c.x, y = c.y;
        LayoutInput::ConstrainOrthogonal(0, 0, c.step, x, y);
        EXPECT_EQ(x, c.cx) << c.x << "," << c.y << " step " << c.step;
        EXPECT_EQ(y, c.cy) << c.x << "," << c.y << " step " << c.step;
    }
    std::int32_t x = INT32_MAX, y = INT32_MAX - 10;
    // The spans are 4294967295 and 4294967285 and their mean is 4294967290. Added to INT32_MIN
    // that gives INT32_MAX - 5, although the spans themselves do not fit into int32.
    LayoutInput::ConstrainOrthogonal(INT32_MIN, INT32_MIN, 1, x, y);   // spans beyond int32
    EXPECT_EQ(x, INT32_MAX - 5);
    EXPECT_EQ(y, INT32_MAX - 5);
}

// A rise of 300 over 1000 is flat enough to become horizontal, so the end keeps its x and takes
// the y of the reference.
TEST_F(InputTest, MeasureModeWithOrthogonalSnapFollowsTheConstraint) {
    host.orto = true;
    input.SetMode(kMeasureMode);
    Click(Pixel(0, 0));
    input.MouseMove(Pixel(1000, 300));
    EXPECT_EQ(input.Measure().endX, 1000);
    EXPECT_EQ(input.Measure().endY, 0);
}

// The angles are tenths of a degree with dy pointing up: 10,10 gives 450. A line to the left is
// turned by half a circle so that its text reads from the left, which makes -10,-10 equal to
// 10,10. Vertical lines keep their direction, 900 up and -900 down.
TEST_F(InputTest, LabelEscapementRunsAlongTheLineAndNeverUpsideDown) {
    struct Case {
        int dx, dy, e;
    } cases[] = {{10, 0, 0}, {-10, 0, 0}, {10, 10, 450}, {-10, -10, 450}, {0, 10, 900}, {0, -10, -900},
                 {-10, 10, -450}, {10, -10, -450}};
    for (const Case& c : cases) EXPECT_EQ(LayoutInput::MeasureLabelEscapement(c.dx, c.dy), c.e) << c.dx << "," << c.dy;
}

// Every figure drawn inverting comes off again: the picture ends as it began.
TEST_F(InputTest, BandAndMeasureLineLeaveThePictureAsItWas) {
    // Real pixels instead of a record, since inverting twice has to restore them also where the
    // figures cross the blue rectangle.
    auto image = std::make_unique<gdi::QImageSurface>(200, 200, gdi::RGB(255, 255, 255));
    image->SelectBrush(gdi::Brush::Solid(gdi::RGB(0, 0, 255)));
    image->Rectangle(50, 50, 120, 90);
    // A deep copy, so later drawing in the surface cannot reach the reference image.
    const QImage before = image->Image().copy();
    gdi::QImageSurface* picture = image.get();
    host.picture = std::move(image);
    // A band opened, moved and closed with the right button.
    input.MouseMove({10, 10});
    input.LButtonDown({10, 10});
    input.MouseMove({60, 70});
    EXPECT_NE(picture->Image(), before);
    input.MouseMove({90, 40});
    // With a band open the right button cancels it instead of zooming out. The release that
    // follows then finds no band, so the view stays.
    input.RButtonDown({90, 40});
    input.LButtonUp({90, 40});
    EXPECT_EQ(picture->Image(), before);
    EXPECT_EQ(host.viewChanges, 0);
    // A measurement: reference, moves, fixed, a paint around it, moved again, taken off.
    input.SetMode(kMeasureMode);
    Click({20, 180});
    for (gdi::Point p : {gdi::Point{25, 170}, {150, 30}, {60, 100}, {61, 101}}) input.MouseMove(p);
    Click({61, 101});
    // A paint wipes the figures; afterwards the fixed line goes back on.
    const QImage fixedLine = picture->Image().copy();
    // Plays the part of a window paint. Brush and pen are selected again because the figures drawn
    // in between may have selected their own.
    picture->FillRect({0, 0, 200, 200}, gdi::Brush::Solid(gdi::RGB(255, 255, 255)));
    picture->SelectBrush(gdi::Brush::Solid(gdi::RGB(0, 0, 255)));
    picture->SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    picture->Rectangle(50, 50, 120, 90);
    // The repaint has to match the start exactly, so that what differs afterwards can come from
    // AfterPaint alone.
    ASSERT_EQ(picture->Image(), before);
    input.AfterPaint();
    EXPECT_EQ(picture->Image(), fixedLine);
    // Pixel(610, 990) is 61,100, one pixel from the fixed end at 61,101. The click picks the end
    // up, so CancelMeasure has a moving line to take off.
    input.MouseMove(Pixel(610, 990));
    input.LButtonDown(Pixel(610, 990));
    input.LButtonUp(Pixel(610, 990));
    input.MouseMove({190, 5});
    input.CancelMeasure();
    EXPECT_EQ(picture->Image(), before);
}

// A release on the pixel of the press leaves the band open, so a rectangle can be drawn with two
// clicks as well as with one drag.
TEST_F(InputTest, ClickWithoutMoveLeavesTheBandOpenAndASecondClickZooms) {
    Record();
    Click(Pixel(200, 200));
    EXPECT_TRUE(input.Band().open);
    EXPECT_EQ(host.status, "Draw zoom rectangle");
    input.MouseMove(Pixel(800, 600));
    input.LButtonDown(Pixel(800, 600));
    input.LButtonUp(Pixel(800, 600));
    EXPECT_FALSE(input.Band().open);
    EXPECT_EQ(host.viewChanges, 1);
    EXPECT_EQ(host.view.x0, 200);
    EXPECT_EQ(host.view.y0, 200);
    // The band is 800 - 200 = 600 wide and 600 - 200 = 400 high, and the view takes the full
    // width.
    EXPECT_EQ(host.view.w, 600);
    EXPECT_EQ(host.status, "Zoom in / zoom out");
}

// Both ends share a pixel column, which leaves no width to scale to the window. The release is on
// another pixel than the press, so it closes the band all the same.
TEST_F(InputTest, ABandOfZeroWidthClosesWithoutZooming) {
    Drag(Pixel(200, 200), Pixel(200, 900));
    EXPECT_FALSE(input.Band().open);
    EXPECT_EQ(host.viewChanges, 0);
    EXPECT_EQ(host.view.w, 2000);
}

// Two pixels of two units make a band 4 units wide, less than the smallest view of 10 units. The
// zoom still happens, but stops at 10.
TEST_F(InputTest, ASmallBandZoomsToTheMaximumWithAWarning) {
    host.view.w = host.view.h = 400;   // two units a pixel
    host.view.Setup(200, 200);
    Drag({100, 100}, {102, 98});
    EXPECT_EQ(host.warnings, std::vector<std::string>{"You reached the maximum zoom level."});
    EXPECT_EQ(host.view.w, 10);
}

// The range ends at 100000000 units, one metre, on either side of zero. Zooming out from 120000000
// would pass it, so the view becomes the whole range: 200000000 wide, starting at -100000000.
TEST_F(InputTest, RightButtonInZoomModeZoomsOutAndPastOneMetreWarns) {
    host.view.w = host.view.h = 120000000;
    input.RButtonDown(Pixel(0, 0));
    EXPECT_EQ(host.warnings, std::vector<std::string>{"You reached the minimum zoom level."});
    EXPECT_EQ(host.view.w, 200000000);
    EXPECT_EQ(host.view.x0, -100000000);
}

// Arming lends measure mode a single zoom: the drag draws a band, and its release ends the arming
// and brings the measure cursor back. The reference point is kept in world units, so the new view
// does not shift it.
TEST_F(InputTest, OneShotZoomInMeasureModeKeepsTheReferencePoint) {
    input.SetMode(kMeasureMode);
    Click(Pixel(100, 100));
    input.ArmOneShotZoom();
    EXPECT_EQ(host.cursor, kZoomCursor);
    Drag(Pixel(400, 400), Pixel(1200, 1000));
    EXPECT_EQ(host.viewChanges, 1);
    EXPECT_EQ(host.view.x0, 400);
    EXPECT_FALSE(input.OneShotZoom());
    EXPECT_EQ(host.cursor, kMeasureCursor);
    EXPECT_TRUE(input.Measure().refSet);
    EXPECT_EQ(input.Measure().refX, 100);
}

TEST_F(InputTest, AMeasurementSurvivesZoomModeAndIsRedrawnAfterAPaint) {
    Record();
    input.SetMode(kMeasureMode);
    Click(Pixel(100, 100));
    Click(Pixel(1000, 1000));
    input.SetMode(kZoomMode);
    recording->Clear();
    input.AfterPaint();
    EXPECT_FALSE(input.Measure().hidden);
    // 900 by 900 has a diagonal of 1272.79 hundredths. A single label shows that the line was
    // drawn once; a second inverting pass would take it off again.
    EXPECT_EQ(Labels(), std::vector<std::string>{"12.73"});
    // A changed client size drops the measurement, unlike a change of mode.
    input.ClientSizeChanged();
    EXPECT_FALSE(input.Measure().refSet);
}

// Arrow heads (polylines) and ticks and the line (LineTo) of one drawing of a fixed line.
struct LineParts {
    std::size_t heads, lines;
};

TEST_F(InputTest, ShortLinesHaveNoArrowsAndAnEndOutsideTheViewNeitherTickNorArrow) {
    input.SetMode(kMeasureMode);
    Record();
    const auto fixedLineParts = [&](gdi::Point from, gdi::Point to) {
        // Without this the first click would act on the line of the previous call. The record is
        // cleared after the clicks, so the counts belong to the one drawing made by AfterPaint.
        input.CancelMeasure();
        Click(from);
        Click(to);
        recording->Clear();
        input.AfterPaint();
        return LineParts{recording->CallsOf(gdi::SurfaceOp::Polyline).size(),
                         recording->CallsOf(gdi::SurfaceOp::LineTo).size()};
    };
    // Eight pixels are too few for arrow heads. The three LineTo calls are the line itself and a
    // tick at either end.
    const LineParts shortLine = fixedLineParts({50, 50}, {58, 50});
    EXPECT_EQ(shortLine.heads, 0u);
    EXPECT_EQ(shortLine.lines, 3u);
    const LineParts longLine = fixedLineParts({50, 50}, {150, 50});
    EXPECT_EQ(longLine.heads, 2u);
    EXPECT_EQ(longLine.lines, 3u);
    // The view moves left of the end: the end is clipped.
    host.view.x0 = -1000;
    host.view.Setup(200, 200);
    // At x0 = -1000 the line shifts right by 100 pixels: its ends go from 50 and 150 to 150 and
    // 250, and 250 is outside the 200 pixel client area.
    recording->Clear();
    input.AfterPaint();
    EXPECT_EQ(recording->CallsOf(gdi::SurfaceOp::Polyline).size(), 1u);
    EXPECT_EQ(recording->CallsOf(gdi::SurfaceOp::LineTo).size(), 2u);
}

// The capture lets the window see the move that leaves it, and that move is where it gives the
// capture back and clears the texts.
TEST_F(InputTest, MovesTakeTheCaptureAndLeavingClearsTheCoordinates) {
    input.MouseMove(Pixel(150, 250));
    EXPECT_TRUE(host.capture);
    EXPECT_EQ(host.mouseInfo, "1.5,2.5");
    EXPECT_EQ(host.field2, "1.5,2.5");
    // The grid size of 100 and, in brackets, the snap step of 1, both written as hundredths.
    EXPECT_EQ(host.field1, "grid: 1 (0.01)");
    input.MouseMove({250, 10});
    EXPECT_FALSE(host.capture);
    EXPECT_EQ(host.mouseInfo, "");
    EXPECT_EQ(host.log.back(), "erase marks");
    // With a band open the pointer may leave: the coordinates stay until the band closes.
    input.MouseMove(Pixel(150, 250));
    input.LButtonDown(Pixel(150, 250));
    input.LButtonUp(Pixel(150, 250));
    input.MouseMove({250, 10});
    // The band still waits for its second point, so the capture is kept outside the window until
    // the click there closes the band.
    EXPECT_TRUE(host.capture);
    EXPECT_NE(host.mouseInfo, "");
    input.LButtonDown({250, 10});
    input.LButtonUp({250, 10});
    EXPECT_FALSE(host.capture);
    EXPECT_EQ(host.mouseInfo, "");
}

// The texts are written when the snapped point changes, not at each move. With a step of 100 both
// 140,260 and 120,280 round to 100,300, so the second move writes nothing.
TEST_F(InputTest, CoordinateTextsFollowTheSnappedPointOnly) {
    host.snap = true;
    host.snapStep = 100;
    input.MouseMove(Pixel(140, 260));
    EXPECT_EQ(host.field2, "1,3");
    EXPECT_EQ(host.field1, "grid: 1 (1)");
    const int writes = host.fieldWrites;
    input.MouseMove(Pixel(120, 280));   // the same grid point
    EXPECT_EQ(host.fieldWrites, writes);
    input.MouseMove(Pixel(120, 280));   // the same pixel: nothing at all
    EXPECT_EQ(host.fieldWrites, writes);
    // Above the press point while the button is down: the coordinate window goes above.
    input.LButtonDown(Pixel(120, 280));
    input.MouseMove(Pixel(300, 900));
    EXPECT_TRUE(host.mouseInfoAbove);
}

TEST_F(InputTest, MouseIsIgnoredWithoutTheFocus) {
    input.FocusOut();
    EXPECT_EQ(host.cursor, kArrowCursor);
    input.MouseMove(Pixel(100, 100));
    input.LButtonDown(Pixel(100, 100));
    EXPECT_FALSE(input.ButtonDown());
    EXPECT_FALSE(host.capture);
}

// The second press arrives as LButtonDblClk. Taken as a press of its own it would close the band
// at zero width, and the check for an open band would fail.
TEST_F(InputTest, ADoubleClickActsAsOneClick) {
    input.MouseMove(Pixel(200, 200));
    input.LButtonDown(Pixel(200, 200));
    input.LButtonUp(Pixel(200, 200));
    input.LButtonDblClk(Pixel(200, 200));
    input.LButtonUp(Pixel(200, 200));
    EXPECT_TRUE(input.Band().open);
    EXPECT_EQ(host.viewChanges, 0);
}

// One row of the table: a key with or without Ctrl, the complete log it has to leave and the
// number of view changes. An empty log demands that nothing was posted.
struct KeyCase {
    const char* name;
    int key;
    bool ctrl;
    std::vector<std::string> log;
    int viewChanges;
};

class Keys : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, PostTheirCommands) {
    const KeyCase& c = GetParam();
    input.KeyDown(c.key, c.ctrl);
    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(host.viewChanges, c.viewChanges);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(KeyCase{"Z", 'Z', false, {"mode 23102"}, 0}, KeyCase{"M", 'M', false, {"mode 23109"}, 0},
                      KeyCase{"A", 'A', false, {"mode 23107"}, 0}, KeyCase{"W", 'W', false, {"mode 23106"}, 0},
                      KeyCase{"I", 'I', false, {}, 1}, KeyCase{"NumPlus", vk::Add, false, {}, 1},
                      KeyCase{"O", 'O', false, {}, 1}, KeyCase{"NumMinus", vk::Subtract, false, {}, 1},
                      KeyCase{"CtrlI", 'I', true, {}, 0}, KeyCase{"CtrlO", 'O', true, {}, 0},
                      KeyCase{"CtrlG", 'G', true, {"client 23053"}, 0},
                      KeyCase{"CtrlF", 'F', true, {"client 23055"}, 0},
                      KeyCase{"CtrlN", 'N', true, {"client 24331"}, 0},
                      KeyCase{"CtrlP", 'P', true, {"client 24337"}, 0},
                      KeyCase{"CtrlZ", 'Z', true, {"window 24321"}, 0}, KeyCase{"CtrlQ", 'Q', true, {}, 0},
                      KeyCase{"Esc", vk::Escape, false, {"redraw"}, 0},
                      KeyCase{"Left", vk::Left, false, {"h0"}, 0}, KeyCase{"CtrlDown", vk::Down, true, {"v3"}, 0},
                      KeyCase{"Delete", vk::Delete, false, {"window 24325"}, 0},
                      KeyCase{"Space", vk::Space, false, {"mode 23100"}, 0}, KeyCase{"Q", 'Q', false, {}, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Without the capture the key leaves no trace. Once a move has taken it, the key posts the command
// and the capture is given up.
TEST_F(InputTest, AltF4ClosesOnlyWhileTheWindowHoldsTheCapture) {
    input.SysKeyDown(vk::F4);
    EXPECT_TRUE(host.log.empty());
    input.MouseMove(Pixel(100, 100));
    input.SysKeyDown(vk::F4);
    EXPECT_EQ(host.log, std::vector<std::string>{"window 24310"});
    EXPECT_FALSE(host.capture);
}

}  // namespace
