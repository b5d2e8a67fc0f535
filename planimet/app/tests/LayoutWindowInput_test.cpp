// The layout window driven with real Qt input on the offscreen platform: drags and clicks
// that zoom and measure, a double click, the keys and the commands they post, the scroll
// bars, the zoom commands of the menu.
#include "app/CalculatorFrame.h"
#include "app/LayoutChild.h"
#include "app/LayoutInput.h"
#include "app/LayoutWindow.h"
#include "app/MouseInfoWindow.h"
#include "common/tests/GdsBuilder.h"
#include "qt/QImageSurface.h"
#include "ui/RecordingMessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test opens a small layout file of its own in a real frame, maximized and focused, drives it
// with QTest events and reads the outcome from the view, the input state, the status bar or the
// pixels. Commands may be posted and paints run in slices, so a test calls Settle() or waits
// before it looks at what they leave.
class WindowInputTest : public ::testing::Test {
protected:
    WindowInputTest() {
        // The process id and the test name keep the directories of tests that run side by side
        // apart.
        dir = fs::temp_directory_path() / ("planimet_input_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        LayoutInput::ForgetLastCoordinate();
        // A 30 x 15 um layout.
        GdsBuilder g;
        // One unit is 1e-8 m, a hundredth of a micrometre, so 3000 units make 30 um.
        g.Library(1e-8).BeginStructure("Vexlay~Main");
        // The first point is repeated at the end, because a GDSII boundary has to be closed.
        g.Boundary(3, {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0});
        g.Boundary(1, {2000, 0, 3000, 0, 3000, 1500, 2000, 1500, 2000, 0});
        g.End();
        g.Write((dir / "main.gds").string());
        // The settings file lives in the test's own directory, so one test does not pick up what
        // another has changed.
        frame = std::make_unique<CalculatorFrame>((dir / "Planimet.ini").string());
        // With snapping on, the pointer's coordinates would be rounded to the grid and no longer
        // match World().
        frame->Settings().snapToGrid = false;
        frame->setGeometry(30, 40, 900, 700);
        frame->show();
        // EXPECT rather than ASSERT, whose return statement a constructor does not accept.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        EXPECT_TRUE(frame->OpenFile((dir / "main.gds").string()));
        window = frame->ActiveLayout();
        frame->Client()->activeSubWindow()->showMaximized();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        // The window ignores the mouse until it has the focus, and it can take that once the frame
        // is active.
        window->setFocus();
        Settle();
    }
    ~WindowInputTest() override {
        // The frame goes first, while its directory still exists. The error code keeps a failed
        // removal from throwing in a destructor.
        frame.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Posted commands run, the paint in slices ends.
    void Settle() {
        // The first round runs posted commands, which may start a paint. The wait lasts until the
        // paint is over and a screen exists, five seconds at most, and the last round delivers
        // what was posted meanwhile.
        QApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Painting() && window->Screen(); }, 5000));
        QApplication::processEvents();
    }
    // Call it after Settle(), which waits until Screen() is not null. The copy is deep, so a later
    // paint does not change it.
    QImage Picture() { return static_cast<gdi::QImageSurface*>(window->Screen())->Image().copy(); }
    // Events sent to the QWindow are routed by Qt to the widget under the pointer, like those of a
    // real mouse, instead of being handed to one widget.
    QWindow* Handle() { return frame->windowHandle(); }
    // A point of the layout window in the frame's window.
    QPoint InFrame(QPoint p) { return window->mapTo(frame.get(), p); }
    // Converts with the view as it is now, so a test that zooms takes its points before the drag.
    gdi::Point World(QPoint p) {
        std::int32_t x = 0, y = 0;
        window->ViewFields().ScreenToWorld(p.x(), p.y(), x, y);
        return {x, y};
    }

    fs::path dir;
    // Declared before the frame, so it is in place when the frame is created and outlives it.
    RecordingMessageBoxes boxes;
    std::unique_ptr<CalculatorFrame> frame;
    LayoutWindow* window = nullptr;
};

TEST_F(WindowInputTest, ADragInZoomModeZoomsToTheBand) {
    const QPoint from(60, 50), to(260, 170);
    const gdi::Point a = World(from), b = World(to);
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    EXPECT_EQ(frame->StatusText(0), "Draw zoom rectangle");
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    Settle();
    const LayoutView& v = window->ViewFields();
    // World y grows upwards, so the view's lower edge comes from b, the lower right end of the
    // drag, and its left edge from a.
    EXPECT_EQ(v.x0, a.x);
    EXPECT_EQ(v.y0, b.y);
    // The view may become wider than the band to fit the shape of the window, so the band's width
    // is a lower bound.
    EXPECT_GE(v.w, b.x - a.x);
    EXPECT_EQ(frame->StatusText(0), "Zoom in / zoom out");
    // Zoom out from the menu walks back.
    frame->ExecuteCommand(23051);
    Settle();
    // The drag had put one view on the stack, and the zoom out took it off again.
    EXPECT_TRUE(window->Input().Stack().Empty());
}

TEST_F(WindowInputTest, ADoubleClickActsAsOneClick) {
    // In measure mode a second click would fix the line: after a double click it still moves.
    QTest::keyClick(window, Qt::Key_M);
    const QPoint p = InFrame({100, 100});
    QTest::mouseMove(Handle(), p);
    // Sends both presses and both releases. Handled as two clicks, they would set the reference
    // point and then fix the line on the same spot.
    QTest::mouseDClick(Handle(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
    EXPECT_TRUE(window->Input().Measure().refSet);
    EXPECT_FALSE(window->Input().Measure().fixed);
    EXPECT_FALSE(window->Input().ButtonDown());
    const QPoint q = InFrame({300, 250});
    QTest::mouseMove(Handle(), q);
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, q);
    QApplication::processEvents();
    EXPECT_TRUE(window->Input().Measure().fixed);
}

TEST_F(WindowInputTest, MeasuringDrawsALineThatTheRightButtonTakesOff) {
    QTest::keyClick(window, Qt::Key_M);
    EXPECT_EQ(frame->CurrentMode(), kMeasureMode);
    EXPECT_EQ(window->Input().Mode(), kMeasureMode);
    // The drawing area: the marks in the rulers follow the pointer.
    const auto drawing = [&] {
        // The rulers take 20 pixels at the top and at the left. Left in, their marks would make
        // the pictures differ whenever the pointer has moved.
        const QImage p = Picture();
        return window->ViewFields().rulers ? p.copy(20, 20, p.width() - 20, p.height() - 20) : p;
    };
    const QImage before = drawing();
    QTest::mouseMove(window, {80, 200});
    EXPECT_EQ(frame->StatusText(0), "Select reference point");
    QTest::mouseClick(window, Qt::LeftButton, {}, {80, 200});
    // Refers to the live state, so the checks below see refX, endX and refSet as they are after
    // each event.
    const MeasureState& m = window->Input().Measure();
    EXPECT_EQ(frame->StatusText(0), LayoutInput::ReferenceText(m.refX, m.refY));
    QTest::mouseMove(window, {300, 120});
    EXPECT_EQ(frame->StatusText(0), LayoutInput::MeasureText(m.refX, m.refY, m.endX, m.endY));
    // With snapping off, the position in field 2 is the plain conversion of the pixel.
    const gdi::Point end = World({300, 120});
    EXPECT_EQ(frame->StatusText(2), FormatHundredthsTrimmed(end.x) + "," + FormatHundredthsTrimmed(end.y));
    EXPECT_NE(drawing(), before);
    QTest::mousePress(window, Qt::RightButton, {}, {300, 120});
    QTest::mouseRelease(window, Qt::RightButton, {}, {300, 120});
    EXPECT_FALSE(m.refSet);
    // The line is drawn by inverting, so drawing it once more takes it off and no pixel may differ
    // from the start.
    EXPECT_EQ(drawing(), before);
    QTest::keyClick(window, Qt::Key_Z);
    EXPECT_EQ(frame->CurrentMode(), kZoomMode);
}

// In measure mode the command turns the next drag into a zoom and then expires: the cross cursor
// is back, and the reference point, kept in world units, has not moved.
TEST_F(WindowInputTest, ZoomInFromTheMenuMakesTheNextMeasureDragAZoom) {
    QTest::keyClick(window, Qt::Key_M);
    QTest::mouseMove(window, {80, 200});
    QTest::mouseClick(window, Qt::LeftButton, {}, {80, 200});
    const std::int32_t refX = window->Input().Measure().refX;
    frame->ExecuteCommand(23050);
    EXPECT_TRUE(window->Input().OneShotZoom());
    const double widthBefore = double(window->ViewFields().w);
    QTest::mouseMove(window, {100, 100});
    QTest::mousePress(window, Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(window, {200, 180});
    QTest::mouseRelease(window, Qt::LeftButton, {}, {200, 180});
    Settle();
    EXPECT_LT(double(window->ViewFields().w), widthBefore);
    EXPECT_FALSE(window->Input().OneShotZoom());
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(window->Input().Measure().refSet);
    EXPECT_EQ(window->Input().Measure().refX, refX);
}

TEST_F(WindowInputTest, KeysZoomScrollAndPostTheClientsCommands) {
    const std::int64_t w = window->ViewFields().w;
    QTest::keyClick(window, Qt::Key_I);
    // The view fields change within the key event, before the paint, so the width can be checked
    // without Settle().
    EXPECT_EQ(window->ViewFields().w, w / 2);
    QTest::keyClick(window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(window->ViewFields().w, w / 2);
    QTest::keyClick(window, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(window->ViewFields().w, w);
    Settle();
    // An arrow key moves the view by a tenth of its width. Both numbers are read before the key,
    // because x0 changes with it.
    const std::int64_t x0 = window->ViewFields().x0, step = window->ViewFields().w / 10;
    QTest::keyClick(window, Qt::Key_Right);
    Settle();
    EXPECT_EQ(window->ViewFields().x0, x0 + step);
    // The scroll bars belong to the child inside the MDI subwindow, and a scroll by key has to
    // move them along with the view.
    auto* child = dynamic_cast<LayoutChild*>(frame->Client()->activeSubWindow()->widget());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->HorizontalBar()->value(), ScrollBarPositions(window->ViewFields()).horizontal);
    const bool grid = frame->Settings().showGrid;
    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    Settle();
    EXPECT_NE(frame->Settings().showGrid, grid);
    QTest::keyClick(window, Qt::Key_A);
    // The A key asks for another mode, but the frame stays in zoom mode.
    EXPECT_EQ(frame->CurrentMode(), kZoomMode);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    // Ctrl+N opens a second window through a posted command, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Client()->subWindowList().size() == 2; }, 3000));
}

// The grid starts at 100, shown as 1. The first command takes it up to 2, and the other one, run
// twice, down to 0.5. After a command the text has no step in brackets.
TEST_F(WindowInputTest, StatusFieldOneShowsTheGrid) {
    frame->Settings().gridSize = 100;
    frame->ExecuteCommand(23024);
    EXPECT_EQ(frame->StatusText(1), "grid: 2");
    frame->ExecuteCommand(23025);
    frame->ExecuteCommand(23025);
    EXPECT_EQ(frame->StatusText(1), "grid: 0.5");
    // A move writes the grid with the step the view snaps to.
    QTest::mouseMove(window, {140, 60});
    EXPECT_EQ(frame->StatusText(1), "grid: 0.5 (" + FormatHundredthsTrimmed(window->ViewFields().snapStep) + ")");
}

TEST_F(WindowInputTest, WithRulersTheDrawingAreasCornerIsTheViewsTopLeft) {
    frame->Settings().showRulers = true;
    // Asks for a repaint, so that the view picks up the changed ruler setting before it is
    // checked.
    window->update();
    Settle();
    const LayoutView& v = window->ViewFields();
    ASSERT_TRUE(v.rulers);
    QTest::mouseMove(window, {20, 20});
    // Row 20 lies clientHeight - 21 rows above the bottom one, which shows y0. With 200 rows and
    // 0.1 pixels a unit that would be 179 / 0.1 = 1790 units. Adding 0.5 before trunc rounds the
    // positive quotient to the nearest unit.
    const std::int64_t y = v.y0 + std::int64_t(std::trunc((v.clientHeight - 21) / v.scaleY + 0.5));
    EXPECT_EQ(frame->StatusText(2), FormatHundredthsTrimmed(v.x0) + "," + FormatHundredthsTrimmed(y));
}

TEST_F(WindowInputTest, TheModeBarSetsTheActiveWindowsMode) {
    // The actions carry their command number as object name, which is how findChild gets at them.
    auto* measure = frame->findChild<QAction*>("23109");
    ASSERT_NE(measure, nullptr);
    measure->trigger();
    EXPECT_EQ(window->Input().Mode(), kMeasureMode);
    EXPECT_EQ(window->CursorId(), kMeasureCursor);
    frame->findChild<QAction*>("23102")->trigger();
    EXPECT_EQ(window->Input().Mode(), kZoomMode);
    EXPECT_EQ(window->CursorId(), kZoomCursor);
    // Keys that name other modes change nothing.
    QTest::keyClick(window, Qt::Key_B);
    EXPECT_EQ(frame->CurrentMode(), kZoomMode);
}

// The first click gives the window the focus, and the next one is input to it. Measure mode makes
// the difference visible, as a click that got through would set the reference point.
TEST_F(WindowInputTest, TheClickThatActivatesAWindowOnlyActivatesIt) {
    QTest::keyClick(window, Qt::Key_M);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->ActiveLayout() != window; }, 3000));
    frame->Client()->tileSubWindows();
    Settle();
    ASSERT_FALSE(window->hasFocus());
    // Mapped after the tiling, which moves the window within the frame.
    const QPoint p = InFrame({30, 30});
    QTest::mouseMove(Handle(), p);
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
    ASSERT_TRUE(window->hasFocus());
    EXPECT_FALSE(window->Input().Measure().refSet);
    // The delay of 500 ms keeps this press from being joined with the last one into a double
    // click.
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, p, 500);
    QApplication::processEvents();
    EXPECT_TRUE(window->Input().Measure().refSet);
}

TEST_F(WindowInputTest, ScrollBarsStopAtTheEdgesOfTheRange) {
    auto* child = dynamic_cast<LayoutChild*>(frame->Client()->activeSubWindow()->widget());
    ASSERT_NE(child, nullptr);
    child->HorizontalBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(window->ViewFields().x0, -100000000);
    EXPECT_EQ(child->HorizontalBar()->value(), 0);
    child->HorizontalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // The left edge stops one view width short of the end of the range, so that the right edge
    // lands exactly on it.
    EXPECT_EQ(window->ViewFields().x0, 100000000 - window->ViewFields().w);
    EXPECT_EQ(child->HorizontalBar()->value(), 1000);
    child->VerticalBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    // The vertical bar has its minimum at the top while y grows upwards, so the minimum gives the
    // highest y0, one view height below the limit.
    EXPECT_EQ(window->ViewFields().y0, 100000000 - window->ViewFields().h);
    // A step beyond the edge changes neither the view nor the bar.
    child->VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(window->ViewFields().y0, 100000000 - window->ViewFields().h);
    EXPECT_EQ(child->VerticalBar()->value(), 0);
}

// The key works while the layout window holds the capture, which it takes when the pointer moves
// over it. The first attempt comes before such a move, so the frame stays open.
TEST_F(WindowInputTest, AltF4ClosesTheFrameWhileThePointerIsOverTheWindow) {
    QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    QTest::mouseMove(window, {50, 50});
    QTest::mouseMove(window, {60, 60});
    QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 3000));
}

TEST_F(WindowInputTest, TheCoordinateWindowShowsThePointerPositionWhenSwitchedOn) {
    QTest::mouseMove(window, {130, 95});
    EXPECT_EQ(frame->MouseInfo()->Text(), "");
    frame->ExecuteCommand(23083);
    // A different pixel from the first move, because a repeated move to the same pixel is dropped
    // and would write no text.
    QTest::mouseMove(window, {120, 90});
    const gdi::Point p = World({120, 90});
    const std::string text = FormatHundredthsTrimmed(p.x) + "," + FormatHundredthsTrimmed(p.y);
    EXPECT_EQ(frame->MouseInfo()->Text(), text);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->MouseInfo()->isVisible(); }, 2000));
    // Leaving the window clears it.
    window->Input().MouseMove({-5, -5});
    EXPECT_EQ(frame->MouseInfo()->Text(), "");
    EXPECT_FALSE(frame->MouseInfo()->isVisible());
}

TEST(PlaceMouseInfo, BelowThePointerOrAboveItAndAlwaysOnTheScreen) {
    struct Case {
        int px, py;
        bool above;
        int x, y;
    } cases[] = {{500, 400, false, 490, 420},   // height 20: half of it to the left
                 {500, 400, true, 465, 370},    // above: up by the height and 10, left by a quarter width
                 {3, 400, false, 2, 420},       // off the left edge
                 {1015, 400, false, 1024 - 2 - 100, 420},
                 {500, 760, false, 490, 780 - 42}};
    // Above the pointer x is 500 - 10 - 25 = 465 and y is 400 - 20 - 10 = 370. At 3 the x would be
    // -7 and becomes 2. At 1015 the right edge would reach 1105, so x goes back to 922. At 760 the
    // y of 780 is below the screen and goes up by 42 to 738.
    for (const Case& c : cases) {
        const MouseInfoPlace p = PlaceMouseInfo(c.px, c.py, 100, 20, c.above, 1024, 768);
        EXPECT_EQ(p.x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(p.y, c.y) << c.px << "," << c.py;
    }
}

TEST_F(WindowInputTest, AZeroSizeWindowTakesInputWithoutHarm) {
    // A maximized subwindow fills the MDI area, so it is set back to normal before it is resized.
    frame->Client()->activeSubWindow()->showNormal();
    frame->Client()->activeSubWindow()->resize(0, 0);
    window->resize(0, 0);
    QApplication::processEvents();
    for (Qt::Key k : {Qt::Key_I, Qt::Key_O, Qt::Key_O, Qt::Key_Left, Qt::Key_Up}) QTest::keyClick(window, k);
    // Called on the input directly, since a window without area has no pixel for a pointer to hit.
    window->Input().MouseMove({0, 0});
    window->Input().LButtonDown({0, 0});
    window->Input().MouseMove({1, 1});
    window->Input().LButtonUp({1, 1});
    QApplication::processEvents();
    const LayoutView& v = window->ViewFields();
    // Pixels are turned into world units by dividing by the scale, so the scales have to stay
    // positive and the view at least one unit wide even without a client area.
    EXPECT_GE(v.w, 1);
    EXPECT_TRUE(v.scaleX > 0 && v.scaleY > 0);
}

}  // namespace
