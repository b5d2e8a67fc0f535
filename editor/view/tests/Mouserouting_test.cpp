/*
 * Feeds mouse events to a layout view and checks which of them reach the handler of the current
 * edit mode, which the view deals with itself, and which are dropped. Recording handlers stand in
 * for modes 1 and 4, while the host, main window and surface record menus, cursors, status texts
 * and drawing. The handlers are installed outside the view, so each test must take them out again.
 * The view is fitted to 100 nm per pixel, so expected coordinates follow from the pixels by hand.
 */
#include "ui/RecordingMessageBoxes.h"
#include "surface/RecordingSurface.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

class RecordingMode : public TEditModeHandler {
public:
    std::vector<std::string> calls;
    int cursor = crDefault;
    void MouseDown(TLayoutView& v) override {
        calls.push_back("down " + std::to_string(v.PressSnapped.x) + "," + std::to_string(v.PressSnapped.y));
    }
    void MouseMove(TLayoutView&) override { calls.push_back("move"); }
    void MouseUp(TLayoutView&) override { calls.push_back("up"); }
    void DoubleClick(TLayoutView&) override { calls.push_back("double"); }
    void RightClick(TLayoutView&) override { calls.push_back("right"); }
    // Leaves no entry in calls, so cursor queries during a move do not disturb the expected lists.
    int HitTestCursor(TLayoutView&) override { return cursor; }
    void CancelPendingInput(TLayoutView&) override { calls.push_back("cancel"); }
};

struct Routing : ::testing::Test {
    TestMainWindow main;
    TestGrid grid;
    FakeViewHost host;
    gdi::RecordingSurface screen;
    TLayoutView view{&host, nullptr};
    RecordingMode mode1, mode4;

    void SetUp() override {
        host.screen = &screen;
        InstallEditModeHandler(1, &mode1);
        InstallEditModeHandler(4, &mode4);
        FitView(view, 1001, 1001, 0, 0, 100000, 100000);   // 100 nm per pixel
        grid.grid.Spacing = 1000;
        // Takes the view, so it comes after the view is fitted and the spacing is set.
        grid.grid.ComputeSteps(view);
        main.Settings.ShowCoordinates = false;
    }
    void TearDown() override {
        // The installed pointers refer to members of this fixture, so they have to go before it is
        // destroyed.
        InstallEditModeHandler(1, nullptr);
        InstallEditModeHandler(4, nullptr);
    }
};

}  // namespace

TEST_F(Routing, PressMoveReleaseReachTheModeSnapped) {
    // Pixel 104 is x = 10400, and pixel 896 is y = 100000 - 89600 = 10400. On the 1000 nm grid
    // both snap to 10000, while PressPoint keeps the unsnapped value.
    view.FormMouseDown(mbLeft, ssLeft, 104, 896);
    EXPECT_TRUE(view.ButtonDown);
    EXPECT_EQ(view.PressPoint.x, 10400);
    view.FormMouseMove(ssLeft, 110, 890);
    view.FormMouseUp(mbLeft, 0, 110, 890);
    EXPECT_FALSE(view.ButtonDown);
    EXPECT_EQ(mode1.calls, (std::vector<std::string>{"down 10000,10000", "move", "up"}));
    EXPECT_EQ(host.hRuler.CurrentPos(), 11000);
    // The pen of the press: dashed and inverting in mode 1.
    EXPECT_EQ(screen.State().pen.style, gdi::PS_DASH);
    EXPECT_EQ(screen.State().rop2, gdi::R2_NOT);
}

TEST_F(Routing, EventsOfAnInactiveWindowAreDropped) {
    host.active = false;
    view.FormMouseDown(mbLeft, ssLeft, 10, 10);
    view.FormMouseUp(mbLeft, 0, 10, 10);
    EXPECT_TRUE(mode1.calls.empty());
    EXPECT_FALSE(view.ButtonDown);
}

TEST_F(Routing, DoubleClickGoesToTheModeAndTheReleaseDoesNothing) {
    view.FormMouseDown(mbLeft, ssLeft | ssDouble, 10, 10);
    view.FormMouseUp(mbLeft, 0, 10, 10);
    // Neither "down" nor "up" is recorded: the double click replaces the press, and the release
    // that follows it is swallowed.
    EXPECT_EQ(mode1.calls, (std::vector<std::string>{"double"}));
}

TEST_F(Routing, UnknownModeShowsTheMessageAndSetsModeOne) {
    RecordingMessageBoxes boxes;
    main.EditMode = 12;
    view.FormMouseDown(mbLeft, ssLeft, 10, 10);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Illegal drawing mode"}));
    EXPECT_EQ(main.EditMode, 1);
}

TEST_F(Routing, OneShotZoomDragZoomsAndRightButtonUsesTheMode) {
    main.OneShotZoom = true;
    view.FormMouseDown(mbLeft, ssLeft, 100, 100);
    view.FormMouseMove(ssLeft, 250, 250);
    // The rubber band: two L-shaped paths, drawn again where they are to erase them at the
    // next move.
    EXPECT_EQ(screen.CallsOf(gdi::SurfaceOp::Polyline).size(), 2u);
    // Two more paths erase the old band and two draw the new one, which makes 2 + 4 = 6.
    view.FormMouseMove(ssLeft, 300, 300);
    EXPECT_EQ(screen.CallsOf(gdi::SurfaceOp::Polyline).size(), 6u);
    view.FormMouseUp(mbLeft, 0, 300, 300);
    EXPECT_FALSE(main.OneShotZoom);
    // The left edge of the dragged rectangle: 100 pixels * 100 nm.
    EXPECT_EQ(view.layout().viewX0, 10000);
    EXPECT_TRUE(mode1.calls.empty());
    EXPECT_EQ(host.invalidated, 1);
    // Mode 1 again: a right click without a selection opens the second arrow menu.
    view.FormMouseUp(mbRight, 0, 300, 300);
    EXPECT_EQ(host.popups, (std::vector<TViewPopup>{TViewPopup::Arrow2}));
}

TEST_F(Routing, RightClickInZoomModeZoomsOut) {
    main.EditMode = 3;
    view.ZoomToRect(100, 100, 300, 300);
    view.FitToClient();
    // After zooming in, the right click must bring back the full 0 to 100000 range.
    view.FormMouseUp(mbRight, 0, 50, 50);
    EXPECT_EQ(view.layout().viewX0, 0);
    EXPECT_EQ(view.layout().viewX1, 100000);
}

TEST_F(Routing, RightButtonInInsertModes) {
    main.EditMode = 4;
    view.FormMouseUp(mbRight, 0, 10, 10);
    EXPECT_EQ(host.popups, (std::vector<TViewPopup>{TViewPopup::General}));
    // With an insertion under way, the same click goes to the mode's handler instead of opening
    // the menu.
    view.InsertPending = true;
    view.FormMouseUp(mbRight, 0, 10, 10);
    EXPECT_EQ(mode4.calls, (std::vector<std::string>{"right"}));
}

TEST_F(Routing, RightButtonDuringASelectDragTogglesLeaveOriginal) {
    view.SetFrameShown(true);
    view.FormMouseDown(mbLeft, ssLeft, 10, 10);
    // The ssLeft state says that the left button is still held, which makes this a toggle during
    // the drag and not a menu click. The second one switches it back.
    view.FormMouseUp(mbRight, ssLeft, 10, 10);
    EXPECT_TRUE(view.LeaveOriginal);
    EXPECT_EQ(main.status, (std::vector<std::string>{"Leave original"}));
    EXPECT_TRUE(host.popups.empty());
    view.FormMouseUp(mbRight, ssLeft, 10, 10);
    EXPECT_FALSE(view.LeaveOriginal);
}

TEST_F(Routing, CursorsByMode) {
    // In mode 1 the handler's answer is passed on unchanged; modes 9 and 2 below give cursors of
    // their own.
    mode1.cursor = 8;
    view.FormMouseMove(0, 10, 10);
    EXPECT_EQ(host.cursors.back(), 8);
    main.EditMode = 9;
    view.FormMouseMove(0, 11, 10);
    EXPECT_EQ(host.cursors.back(), crText);
    main.EditMode = 2;
    view.FormMouseMove(0, 12, 10);
    EXPECT_EQ(host.cursors.back(), crEdit);
}

TEST_F(Routing, LeavingAModeEndsItsInput) {
    // Set directly, without a press, so that "cancel" is the only call recorded.
    view.ButtonDown = true;
    view.LeaveMode();
    EXPECT_FALSE(view.ButtonDown);
    EXPECT_EQ(mode1.calls, (std::vector<std::string>{"cancel"}));
}
