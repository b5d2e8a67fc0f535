/*
 * Drives a layout window without a real form: the tests call its key, ruler and close handlers
 * directly and look at the layout, the view extent, the guide lines and the fake form's counters.
 * Message boxes and dialogs are replaced by recording or scripted ones, whose answers are queued
 * before the call that asks. Saving goes to a fake writer registered for the CIF format, so
 * success and failure can be chosen. Guide line tests also compare the screen image, since those
 * lines are drawn by inversion and must vanish without a trace.
 */
#include "view/Unitlayoutwindow.h"

#include "qt/QImageSurface.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedLayoutDialogs.h"
#include "core/Unitfileformats.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the form. It counts repaint requests and close requests, offers a real image as
// the screen so that guide lines and labels leave pixels to compare, and ignores the other calls.
class FakeWindowUi : public TLayoutWindowUi {
public:
    int invalidated = 0, closes = 0;
    gdi::QImageSurface screen{201, 201, gdi::RGB(255, 255, 255)};
    void InvalidateView() override { ++invalidated; }
    void RepaintViewNow() override {}
    void SetScrollPositions(int, int) override {}
    void SetViewCursor(int) override {}
    bool IsActiveWindow() const override { return true; }
    gdi::Surface* Screen() override { return &screen; }
    void ScreenChanged() override {}
    void SetRulerPositions(std::int64_t, std::int64_t) override {}
    void OpenPopup(TViewPopup, int, int, bool) override {}
    void FocusTree() override {}
    void PostClose() override { ++closes; }
};

// The window keeps using the ui it is given, so ui is declared first and outlives it; l is bound
// to the window's layout and comes last.
struct Window : ::testing::Test {
    TestMainWindow main;
    TestGrid grid;
    FakeWindowUi ui;
    TLayoutWindow window{ui};
    Layout& l = window.layout();

    // 200 pixel steps cover 200000 nm; y runs upward, so row r stands for (200 - r) * 1000 nm.
    void SetUp() override { FitView(window.view(), 201, 201, 0, 0, 200000, 200000); }   // 1 µm per pixel
    std::vector<std::int64_t> Extent() const { return {l.viewX0, l.viewY0, l.viewX1, l.viewY1}; }
};

// A writer for CIF files that succeeds or fails as the test says.
struct FakeCifWriter {
    int calls = 0;
    bool succeed = true;
    FakeCifWriter() {
        // The registered function captures this, so the object must stay in place for as long as
        // it is registered.
        RegisterLayoutWriter(FormatCif, [this](Layout&, const std::string&) {
            ++calls;
            return succeed;
        });
    }
    // The registration outlives the test unless it is replaced; an empty function takes the place
    // of the one that points to this object.
    ~FakeCifWriter() { RegisterLayoutWriter(FormatCif, {}); }
};

}  // namespace

TEST_F(Window, NewLayoutHasNoTitle) { EXPECT_EQ(window.Caption(), "<no title>"); }

TEST(WindowFile, UnreadableFileClosesTheWindow) {
    RecordingMessageBoxes boxes;
    FakeWindowUi ui;
    TLayoutWindow window(ui, "layout.xyz");
    EXPECT_FALSE(window.Loaded());
    // A failed load does not throw: the constructor reports it in a box and asks the form once to
    // close, and the window object remains usable for the checks here.
    EXPECT_EQ(ui.closes, 1);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Unknown file format"}));
}

TEST_F(Window, CloseQueryAsksOnlyWhenModified) {
    RecordingMessageBoxes boxes;
    EXPECT_TRUE(window.FormCloseQuery());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Window, CloseQueryNoClosesCancelKeeps) {
    RecordingMessageBoxes boxes;
    // Adding a record is enough to mark the layout as modified, which is what makes the close
    // query ask.
    l.MainSymbol()->AddRectangle(0, 0, 10, 10, 1);
    ASSERT_TRUE(l.IsModified());
    boxes.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(window.FormCloseQuery());
    EXPECT_TRUE(l.IsModified());
    EXPECT_EQ(l.MainSymbol()->RecordCount(), 1);
    // With No the window may close although the change is unsaved; both queries have then shown a
    // box, hence the two recorded below.
    boxes.Answer(MsgAnswer::No);
    EXPECT_TRUE(window.FormCloseQuery());
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Do you want to save the layout?");
    EXPECT_EQ(boxes.shown()[0].caption, "<no title>");
    EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNoCancel);
}

TEST_F(Window, CloseQueryYesClosesOnlyWhenTheSaveSucceeded) {
    RecordingMessageBoxes boxes;
    ScriptedLayoutDialogs dialogs;
    FakeCifWriter writer;
    l.MainSymbol()->AddRectangle(0, 0, 10, 10, 1);
    // No name yet: the save-as dialog is cancelled, nothing is saved, the window stays.
    boxes.Answer(MsgAnswer::Yes);
    EXPECT_FALSE(window.FormCloseQuery());
    EXPECT_EQ(writer.calls, 0);
    // A write that fails keeps the window too.
    l.fileName = "out.cif";
    l.format = FormatCif;
    writer.succeed = false;
    boxes.Answer(MsgAnswer::Yes);
    EXPECT_FALSE(window.FormCloseQuery());
    EXPECT_EQ(writer.calls, 1);
    // The modified mark must survive a failed write, or the next close query would let the change
    // go without asking.
    EXPECT_TRUE(l.IsModified());
    writer.succeed = true;
    boxes.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(window.FormCloseQuery());
    EXPECT_FALSE(l.IsModified());
}

TEST_F(Window, HomeShowsTheStoredExtentEvenWhenStale) {
    SymbolDescription& s = *l.MainSymbol();
    s.AddRectangle(0, 0, 50000, 50000, 1);
    s.AddRectangle(0, 0, 100000, 100000, 1);
    // Undo takes back the larger rectangle, but XMax keeps its 100000 while the remaining shape
    // ends at 50000.
    s.UndoList().UndoStep();   // the stored extent is not recomputed
    ASSERT_EQ(s.XMax(), 100000);
    EXPECT_TRUE(window.KeyDown(vkHome, 0));
    // Home fits the view to the stored 100000, not to the 50000 still occupied.
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{0, 0, 100000, 100000}));
    EXPECT_EQ(ui.invalidated, 1);
}

TEST_F(Window, ArrowsPanByATenthAndShiftLeavesThemToTheTree) {
    EXPECT_TRUE(window.KeyDown(vkRight, 0));
    // A tenth of the 200000 nm shown is 20000; both edges move by it, so the scale stays the same.
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{20000, 0, 220000, 200000}));
    EXPECT_TRUE(window.KeyDown(vkUp, 0));
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{20000, 20000, 220000, 220000}));
    // False tells the caller that the key was not used, and the extent must not have changed.
    EXPECT_FALSE(window.KeyDown(vkLeft, ssShift));
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{20000, 20000, 220000, 220000}));
}

TEST_F(Window, ArrowMovesTheSelectionByTheGridSpacing) {
    SymbolDescription& s = *l.MainSymbol();
    const RecordIndex r = s.AddRectangle(0, 0, 10000, 10000, 1);
    // The flag is written directly into the record, so UpdateSelection has to follow before the
    // window can know of a selection.
    s.RecordWords(r)[0] = std::int32_t(std::uint32_t(s.RecordWords(r)[0]) | DPSELECTED);
    s.UpdateSelection();
    window.view().SetFrameShown(true);
    grid.grid.Spacing = 1000;
    grid.grid.SnapStep = 5000;   // the drawn step is coarser: the spacing counts
    EXPECT_TRUE(window.KeyDown(vkRight, 0));
    // Words 1 and 3 are the left and right edges: 0 and 10000 each move by the spacing of 1000,
    // not by the step of 5000.
    EXPECT_EQ(s.RecordWords(r)[1], 1000);
    EXPECT_EQ(s.RecordWords(r)[3], 11000);
    EXPECT_EQ(Extent(), (std::vector<std::int64_t>{0, 0, 200000, 200000}));   // no pan
}

TEST_F(Window, GuideLineMadeMovedAndRemovedOnTheRuler) {
    grid.grid.Spacing = 1000;
    // The steps derive from the spacing and the view's scale, so they are computed again after the
    // spacing is set.
    grid.grid.ComputeSteps(window.view());
    window.view().LabelSuppressed = false;
    const QImage before = ui.screen.Image().copy();
    window.HRulerPanelMouseDown(50, 10);   // 50 µm
    EXPECT_EQ(window.HRulerPanel().GuideLines(), (std::vector<std::int32_t>{50000}));
    // 1 stands for a drag from the horizontal ruler, 2 for one from the vertical ruler and 0 for
    // none.
    EXPECT_EQ(window.GuideDrag, 1);
    EXPECT_NE(ui.screen.Image(), before);   // the line is on the screen
    // the snapped value is shown beside the pointer, clear of the ruler
    EXPECT_TRUE(window.view().LabelShown);
    EXPECT_EQ(window.view().LabelPosition, (gdi::Point{50 + 20, 0}));
    window.HRulerPanelMouseMove(80, 10);
    EXPECT_EQ(window.HRulerPanel().GuideLines(), (std::vector<std::int32_t>{80000}));
    window.HRulerPanelMouseUp(80, 10);
    EXPECT_EQ(window.HRulerPanel().GuideLines(), (std::vector<std::int32_t>{80000}));
    EXPECT_EQ(window.GuideDrag, 0);
    // A press on the line adds a second one; the drag moves one; the release keeps one.
    window.HRulerPanelMouseDown(80, 10);
    EXPECT_EQ(window.HRulerPanel().GuideLines(), (std::vector<std::int32_t>{80000, 80000}));
    window.HRulerPanelMouseUp(80, 10);
    EXPECT_EQ(window.HRulerPanel().GuideLines(), (std::vector<std::int32_t>{80000}));
    // Dragged beyond the right end of the window: removed, and the screen is as before.
    window.HRulerPanelMouseDown(80, 10);
    window.HRulerPanelMouseMove(250, 10);
    window.HRulerPanelMouseUp(250, 10);
    // The press had added a second line at 80000 and the drag carried one of the two away; the
    // release outside drops that one, and the line placed earlier stays.
    EXPECT_EQ(window.HRulerPanel().GuideLines(), (std::vector<std::int32_t>{80000}));
    // The label has to go first, as it covers pixels of its own.
    window.view().HideCoordinateLabel();
    // The line at 80000 is still on the screen; drawing the guide lines once more inverts it away.
    window.DrawGuideLines();
    EXPECT_EQ(ui.screen.Image(), before);
}

TEST_F(Window, VerticalGuideLinesRunUpward) {
    grid.grid.Spacing = 1000;
    grid.grid.ComputeSteps(window.view());
    window.view().LabelSuppressed = false;
    window.VRulerPanelMouseDown(5, 150);
    // Row 150 is 50 pixels above the bottom row 200, hence 50000.
    EXPECT_EQ(window.VRulerPanel().GuideLines(), (std::vector<std::int32_t>{50000}));
    EXPECT_EQ(window.GuideDrag, 2);
    window.VRulerPanelMouseMove(5, 140);
    EXPECT_EQ(window.view().LabelPosition, (gdi::Point{5 - 20 + 20, 140}));
    // Leaving the ruler ends the drag just as a release does.
    window.VRulerPanelExit();
    EXPECT_EQ(window.GuideDrag, 0);
}

TEST_F(Window, GuideLinesFollowTheSymbolOpened) {
    SymbolDescription* a = l.NewSymbol(1, "A");
    a->AddRectangle(0, 0, 10, 10, 1);
    window.HRulerPanel().SetGuideLines({1, 2});
    window.view().OpenSymbol("A");
    EXPECT_TRUE(window.HRulerPanel().GuideLines().empty());
    // A different list for A shows that the return to the main symbol brings back that symbol's
    // own lines and does not keep the last ones set.
    window.HRulerPanel().SetGuideLines({7});
    window.view().OpenSymbol(MainSymbolName);
    EXPECT_EQ(window.HRulerPanel().GuideLines(), (std::vector<std::int32_t>{1, 2}));
}
