// The mouse modes driven through the view's routing: select, node editing, insert and
// measure. The host plays a back buffer as the window does, so every gesture that ends idle
// can be checked against a fresh drawing of the same state.
#include "view/Editmodes.h"
#include "common/tests/CpuClock.h"
#include "core/Editobjects.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedEditDialogs.h"
#include "core/Unitselection.h"
#include "ViewTestSupport.h"
#include "view/Viewservices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A host whose invalidations are painted when the event is over, as the event loop would.
class PaintingHost : public FakeViewHost {
public:
    // Set in SetUp, as the host is built before the view that needs it.
    TLayoutView* view = nullptr;
    std::unique_ptr<gdi::QImageSurface> buffer;
    bool pending = false;
    // Only notes that a paint is due. Painting at once would repair the buffer in the middle of an
    // event and hide lines that the mode failed to erase.
    void InvalidateView() override {
        ++invalidated;
        pending = true;
    }
    void RepaintViewNow() override {
        ++repainted;
        // Cleared before painting, so an invalidation raised during the paint stays pending.
        pending = false;
        view->FormPaint(*buffer);
    }
    // However many invalidations an event made, they end in one paint here, and in none when
    // nothing was invalidated or a repaint has already run.
    void Flush() {
        if (pending) RepaintViewNow();
    }
};

class TestShell : public TViewShell {
public:
    // The layer that inserts use and the single-layer filter keeps; -1 stands for none selected.
    int layer = 1;
    std::vector<std::string> actions;
    TestShell() { InstallViewShell(this); }
    ~TestShell() override { InstallViewShell(nullptr); }
    int SelectedLayer() override { return layer; }
    void ExecuteAction(std::string_view name) override { actions.emplace_back(name); }
};

// 1001 by 1001 pixels over 0..100000 nm: a pixel is 100 nm, pixel (px, py) is the point
// (100 px, 100000 - 100 py).
struct Modes : ::testing::Test {
    // Built in this order and destroyed in reverse, so the main window, grid, shell and host
    // outlive the view.
    TestMainWindow main;
    TestGrid grid;
    TestShell shell;
    PaintingHost host;
    TLayoutView view{&host, nullptr};

    void SetUp() override {
        host.view = &view;
        host.buffer = std::make_unique<gdi::QImageSurface>(1001, 1001, gdi::RGB(255, 255, 255));
        // The screen is the back buffer itself: what a mode draws directly lands on the same
        // pixels as a paint, and a line that is not erased stays there to be found.
        host.screen = host.buffer.get();
        main.Settings.ShowCoordinates = false;
        main.Settings.ShowGrid = false;
        // With both kinds of snapping off a pixel gives exactly its point; tests that need
        // snapping switch it on themselves.
        main.Settings.SnapOrtho = false;
        grid.grid.Snap = false;
        view.layout().NewLayer(1, "one", -1, -1, 0);
        view.layout().NewLayer(2, "two", -1, -1, 0);
        FitView(view, 1001, 1001, 0, 0, 100000, 100000);
        // Needs the fitted view, so it comes after FitView. A test that changes the spacing has to
        // call it again.
        grid.grid.ComputeSteps(view);
        // Without recording the undo list would stay empty and the checks on undo codes would mean
        // nothing.
        S().UndoList().SetRecording(true);
        Paint();
    }
    SymbolDescription& S() { return *view.layout().CurrentSymbol(); }
    // The old mode is left while EditMode still names it, then the new one is set and entered.
    // Leaving is what takes down a half-finished gesture.
    void Mode(int m) {
        view.LeaveMode();
        main.EditMode = m;
        view.EnterMode(m);
        host.Flush();
    }
    void Paint() { host.RepaintViewNow(); }
    // Integer division by the 100 nm of a pixel, exact for multiples of 100: X(20000) is 200 and
    // Y(20000) is 800.
    static int X(std::int32_t x) { return x / 100; }
    static int Y(std::int32_t y) { return (100000 - y) / 100; }
    // The mouse first moves to the place without the left button, as the view finds the handle and
    // cursor under the mouse on a move; the press then starts from that state.
    void Down(int px, int py, unsigned shift = 0) {
        view.FormMouseMove(shift, px, py);
        view.FormMouseDown(mbLeft, shift | ssLeft, px, py);
        host.Flush();
    }
    // A drag by default; pass 0 for shift to move with no button held.
    void Move(int px, int py, unsigned shift = ssLeft) {
        view.FormMouseMove(shift, px, py);
        host.Flush();
    }
    // The shift state no longer has the left button in it, as it is already up when the event
    // arrives.
    void Up(int px, int py, unsigned shift = 0) {
        view.FormMouseUp(mbLeft, shift, px, py);
        host.Flush();
    }
    // Press and release at one point, without a move before them, so the gesture in progress stays
    // where the last move left it.
    void Right(int px, int py) {
        view.FormMouseDown(mbRight, ssRight, px, py);
        view.FormMouseUp(mbRight, 0, px, py);
        host.Flush();
    }
    void Click(int px, int py, unsigned shift = 0) {
        Down(px, py, shift);
        Up(px, py, shift);
    }
    // Goes through the midpoint, so what was drawn for one position has to be erased before the
    // next is drawn.
    void Drag(int ax, int ay, int bx, int by, unsigned shift = 0) {
        Down(ax, ay, shift);
        Move((ax + bx) / 2, (ay + by) / 2, shift | ssLeft);
        Move(bx, by, shift | ssLeft);
        Up(bx, by, shift);
    }
    // One full click, then a press flagged as double at the same pixel, so a mode sees two presses
    // for the last point and must not take it twice.
    void DoubleClick(int px, int py) {
        Click(px, py);
        view.FormMouseDown(mbLeft, ssLeft | ssDouble, px, py);
        view.FormMouseUp(mbLeft, 0, px, py);
        host.Flush();
    }
    // The record words after the header, of the record at r.
    std::vector<std::int32_t> Body(RecordIndex r) {
        // The first word is the header with kind, layer and length; the rest starts with the
        // coordinates.
        auto rec = S().Record(r);
        return std::vector<std::int32_t>(rec.begin() + 1, rec.end());
    }
    // The codes from the oldest record to the newest. The length stands last in a record, so the
    // walk has to start at the end and turn the result round.
    std::vector<std::int32_t> UndoCodes() {
        std::vector<std::int32_t> codes;
        auto w = S().UndoList().Words();
        // Records are [code][index][copy][L]; walk them from the end.
        std::vector<std::int32_t> reversed;
        std::size_t end = w.size();
        while (end > 0) {
            // With 10 words of which the last is 6, the newest record starts at word 4, where its
            // code is, and the next one back ends there.
            const std::size_t start = end - std::size_t(w[end - 1]);
            reversed.push_back(w[start]);
            end = start;
        }
        return std::vector<std::int32_t>(reversed.rbegin(), reversed.rend());
    }
    std::string Status() const { return main.status.empty() ? "" : main.status.back(); }
    // The screen equals a fresh drawing of the same state.
    void ExpectNoResidue(const char* what) {
        // A second surface is painted from the current state and compared pixel by pixel with the
        // screen. Temporary lines left behind, or permanent ones wrongly erased, show as differing
        // pixels.
        gdi::QImageSurface fresh(1001, 1001, gdi::RGB(255, 255, 255));
        view.FormPaint(fresh);
        const QImage& a = host.buffer->Image();
        const QImage& b = fresh.Image();
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(differing, 0) << what;
    }
    RecordIndex Rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, int layer = 1) {
        return S().AddRectangle(x0, y0, x1, y1, layer);
    }
    // Clears the undo list first, so that the insertions which built the scene do not appear in
    // the codes a test checks. UpdateSelection must follow Select, as the frame and node handles
    // rest on what it computes.
    void SelectOnly(RecordIndex r) {
        S().UndoList().Clear();
        S().DeselectAll();
        Select(S(), r);
        UpdateSelection(S());
        view.SetFrameShown(true);
        Paint();
    }
};

// ---- select mode ----

TEST_F(Modes, AClickSelectsTheObjectAloneAndAClickInTheFrameCyclesToTheOneBelow) {
    const RecordIndex a = Rect(10000, 10000, 30000, 30000);
    // Same corners on another layer, so a click on the corner hits both records and has to choose.
    const RecordIndex b = Rect(10000, 10000, 30000, 30000, 2);
    S().UndoList().Clear();
    Paint();
    // With nothing selected before, the record inserted first wins.
    Click(X(10000), Y(10000));
    EXPECT_TRUE(S().IsSelected(a));
    EXPECT_FALSE(S().IsSelected(b));
    EXPECT_TRUE(view.FrameShown());
    // Inside the frame, on the same corner: the next object there takes the selection.
    Move(X(20000), Y(20000), 0);
    Click(X(10000), Y(10000));
    EXPECT_FALSE(S().IsSelected(a));
    EXPECT_TRUE(S().IsSelected(b));
    // Selecting is no edit: it leaves no undo record.
    EXPECT_TRUE(S().UndoList().Words().empty());
    ExpectNoResidue("click cycling");
}

TEST_F(Modes, ShiftClickTogglesAndRubberBandsSelectTheSameInEitherDirection) {
    const RecordIndex a = Rect(10000, 10000, 20000, 20000);
    const RecordIndex b = Rect(50000, 50000, 60000, 60000);
    Paint();
    Click(X(10000), Y(10000));
    // Shift adds to the selection; the same click again takes the object out and leaves the first
    // one selected.
    Click(X(50000), Y(50000), ssShift);
    EXPECT_EQ(S().selection.selectedCount, 2);
    Click(X(50000), Y(50000), ssShift);
    EXPECT_EQ(S().selection.selectedCount, 1);
    EXPECT_TRUE(S().IsSelected(a));
    // Right to left over both, then left to right.
    Move(900, 900, 0);
    // From (90000, 90000) to (5000, 5000) nm, so the band encloses both rectangles. Its corners
    // come in reverse order and must be sorted before the comparison.
    Drag(900, 100, 50, 950);
    EXPECT_EQ(S().selection.selectedCount, 2);
    EXPECT_EQ(Status(), "Selecting...");
    Click(990, 10);   // nothing there: deselects
    EXPECT_EQ(S().selection.selectedCount, 0);
    Drag(50, 950, 900, 100);
    EXPECT_TRUE(S().IsSelected(a) && S().IsSelected(b));
    ExpectNoResidue("rubber bands");
}

TEST_F(Modes, SingleLayerAndLockSymbolsFilterWhatIsSelected) {
    Rect(10000, 10000, 20000, 20000, 1);
    const RecordIndex b = Rect(10000, 10000, 20000, 20000, 2);
    main.Settings.SingleLayer = true;
    // The filter takes its layer from the shell's layer bar. The band below encloses both
    // rectangles, yet only the one on layer 2 may be taken.
    shell.layer = 2;
    Paint();
    Drag(50, 950, 900, 100);
    EXPECT_EQ(S().selection.selectedCount, 1);
    EXPECT_TRUE(S().IsSelected(b));
}

TEST_F(Modes, HitTestGivesTheHandleCursors) {
    const RecordIndex r = Rect(20000, 20000, 60000, 40000);
    SelectOnly(r);
    // The shift state belongs to the case, since Ctrl turns a corner from scaling into rotating.
    // The last two cases lie 400 and 600 nm from the left side, one within the tolerance and one
    // beyond it.
    struct Case { int px, py; unsigned shift; int cursor; };
    // 5 pixels are 500 nm; the tolerance is 501 nm.
    const Case single[] = {
        {X(40000), Y(30000), 0, crMove},      {X(20000), Y(30000), 0, crSizeWe},
        {X(40000), Y(40000), 0, crSizeNs},    {X(20000), Y(20000), 0, crSizeSwNe},
        {X(60000), Y(20000), 0, crSizeNwSe},  {X(60000), Y(40000), ssCtrl, crRotate},
        {X(20000) - 4, Y(30000), 0, crSizeWe}, {X(20000) - 6, Y(30000), 0, crArrow},
    };
    for (const Case& c : single) {
        view.FormMouseMove(c.shift, c.px, c.py);
        EXPECT_EQ(view.cursor, c.cursor) << c.px << "," << c.py;
    }
    // A polygon offers only corners on its sides, unless Ctrl is held.
    const std::int32_t tri[] = {20000, 20000, 60000, 20000, 60000, 40000, 20000, 40000};
    // Four corners in spite of the array's name, with the same extent as the rectangle, so the
    // different cursors come from the kind of record.
    const RecordIndex p = S().AddPolygon(tri, 4, 1);
    SelectOnly(p);
    view.FormMouseMove(0, X(20000), Y(25000));
    // On the left side but nearer to the lower corner, so it is this corner that is offered.
    EXPECT_EQ(view.cursor, crSizeSwNe);
    view.FormMouseMove(0, X(40000), Y(40000));
    // Exactly in the middle of the top side; the upper left corner is the one offered.
    EXPECT_EQ(view.cursor, crSizeNwSe);
    view.FormMouseMove(ssCtrl, X(20000), Y(25000));
    EXPECT_EQ(view.cursor, crSizeWe);
}

TEST_F(Modes, MoveDragMovesTheSelectionBehindOneStep) {
    grid.grid.Snap = true;
    grid.grid.Spacing = 1000;
    // The steps follow from the spacing, so they are computed again after it changed.
    grid.grid.ComputeSteps(view);
    const RecordIndex r = Rect(20000, 20000, 40000, 40000);
    SelectOnly(r);
    Move(X(30000), Y(30000), 0);
    Down(X(30000), Y(30000));
    // 52 pixels are 5200 nm and 13 pixels up are 1300 nm; on the 1000 nm grid they become 5000 and
    // 1000.
    Move(X(30000) + 52, Y(30000) - 13);
    EXPECT_EQ(Status(), "Move, dx: 5 dy: 1");
    Up(X(30000) + 52, Y(30000) - 13);
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{25000, 21000, 45000, 41000}));
    // One step mark and one change, although the mouse moved several times: the record is
    // rewritten at the release.
    EXPECT_EQ(UndoCodes(), (std::vector<std::int32_t>{UNDO_STEP, UNDO_CHANGED}));
    EXPECT_TRUE(S().IsSelected(r));
    ExpectNoResidue("move drag");
}

TEST_F(Modes, MoveWithCtrlKeepsTheLargerComponent) {
    const RecordIndex r = Rect(20000, 20000, 40000, 40000);
    SelectOnly(r);
    Move(X(30000), Y(30000), 0);
    Down(X(30000), Y(30000));
    // 5000 nm across against 2000 nm up: the smaller part is dropped, both in the status and in
    // the result.
    Move(X(30000) + 50, Y(30000) - 20, ssLeft | ssCtrl);
    EXPECT_EQ(Status(), "Move, dx: 5 dy: 0");
    Up(X(30000) + 50, Y(30000) - 20, ssCtrl);
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{25000, 20000, 45000, 40000}));
}

TEST_F(Modes, SideDragScalesAndShiftScalesAboutTheCentre) {
    const RecordIndex r = Rect(20000, 20000, 40000, 40000);
    SelectOnly(r);
    Move(X(40000), Y(30000), 0);
    // The drag is decided by the handle under the mouse at the press, so the cursor is checked
    // first: on another handle the rest would test a different gesture.
    ASSERT_EQ(view.cursor, crSizeWe);
    Down(X(40000), Y(30000));
    Move(X(60000), Y(30000));
    // The left side at 20 stays fixed and the width goes from 20 to 40, hence a factor of 2; a
    // side drag leaves the height alone.
    EXPECT_EQ(Status(), "Scale, (20, 20),(60, 40), width: 40, height: 20, x-scale: 2, y-scale: 1");
    Up(X(60000), Y(30000));
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{20000, 20000, 60000, 40000}));
    ExpectNoResidue("side drag");
    // Symmetric: the left side goes out by as much as the right one.
    Move(X(60000), Y(30000), 0);
    Down(X(60000), Y(30000), ssShift);
    ASSERT_FALSE(view.FrameShown());   // a Shift press erases the frame: this is a rubber band
    Up(X(60000), Y(30000), ssShift);
    // The rubber band above changed the selection and hid the frame, so both are set up again.
    SelectOnly(r);
    Move(X(60000), Y(30000), 0);
    Down(X(60000), Y(30000));
    // Shift goes down only after the press, because held at the press it starts a rubber band. The
    // right side moves from 60000 to 70000, the left one from 20000 to 10000, and the centre stays
    // at 40000.
    Move(X(70000), Y(30000), ssLeft | ssShift);
    Up(X(70000), Y(30000), 0);
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{10000, 20000, 70000, 40000}));
}

TEST_F(Modes, CtrlCornerDragRotatesByWholeDegrees) {
    const RecordIndex r = Rect(20000, 20000, 40000, 40000);
    SelectOnly(r);
    // Ctrl has to be held during this move too, or the corner offers scaling and the press starts
    // that.
    Move(X(40000), Y(40000), ssCtrl);
    ASSERT_EQ(view.cursor, crRotate);
    Down(X(40000), Y(40000), ssCtrl);
    // From the corner (10, 10) off the centre to (-10, 10): a quarter turn.
    Move(X(20000), Y(40000), ssLeft | ssCtrl);
    EXPECT_EQ(Status(), "Rotate, origin: (30, 30) angle: 90 degrees");
    Up(X(20000), Y(40000), ssCtrl);
    // A square turned by 90 degrees about its centre covers itself, so the bounds must come back
    // unchanged to the nanometre.
    EXPECT_EQ(S().selection.selX0, 20000);
    EXPECT_EQ(S().selection.selX1, 40000);
    EXPECT_EQ(UndoCodes().front(), UNDO_STEP);
    ExpectNoResidue("rotation");
}

TEST_F(Modes, LeaveOriginalToggledByTheRightButtonTransformsACopy) {
    const RecordIndex r = Rect(20000, 20000, 40000, 40000);
    SelectOnly(r);
    Move(X(30000), Y(30000), 0);
    Down(X(30000), Y(30000));
    Move(X(60000), Y(30000));
    // The right button is released while the left one is still dragging. This switches the copy on
    // without ending the drag.
    view.FormMouseUp(mbRight, 0, X(60000), Y(30000));
    EXPECT_EQ(Status(), "Leave original");
    // The same position again: the move brings back the drag's status line, now with the copy
    // mentioned.
    Move(X(60000), Y(30000));
    EXPECT_EQ(Status(), "Move, dx: 30 dy: 0, Leave original");
    Up(X(60000), Y(30000));
    EXPECT_EQ(S().RecordCount(), 2);
    // The original keeps its place and loses the selection; the copy is a new record behind it,
    // moved by 30000 nm.
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{20000, 20000, 40000, 40000}));
    EXPECT_FALSE(S().IsSelected(r));
    const RecordIndex copy = S().NextRecord(r);
    EXPECT_EQ(Body(copy), (std::vector<std::int32_t>{50000, 20000, 70000, 40000}));
    ExpectNoResidue("leave original");
}

TEST_F(Modes, AScaleOfAZeroHeightSelectionChangesNothing) {
    const std::int32_t line[] = {20000, 30000, 60000, 30000};
    // A wire of no width with both points at y = 30000, so its extent has no height and a vertical
    // factor would divide by zero.
    const RecordIndex w = S().AddWire(line, 2, 0, 0, 1);
    SelectOnly(w);
    Move(X(60000), Y(30000), 0);
    // The press has to land on a scale handle; with the move cursor the wire would simply be
    // moved.
    ASSERT_NE(view.cursor, crMove);
    Down(X(60000), Y(30000));
    Move(X(70000), Y(20000));
    Up(X(70000), Y(20000));
    EXPECT_TRUE(S().UndoList().Words().empty());
    // The words after the header are four bounds, the width word and then the points, so index 5
    // is the x of the first point.
    EXPECT_EQ(Body(w)[5], 20000);
    ExpectNoResidue("zero-height scale");
}

TEST_F(Modes, AMoveThatWouldLeaveTheCoordinateRangeIsRefusedWhole) {
    const RecordIndex a = Rect(20000, 20000, 40000, 40000);
    // Near the upper limit of 32 bits: moved by 50,000 nm its right side would be at
    // 2,147,530,000, above 2,147,483,647.
    const RecordIndex far = Rect(2147400000, 20000, 2147480000, 40000);
    S().DeselectAll();
    Select(S(), a);
    Select(S(), far);
    UpdateSelection(S());
    view.SetFrameShown(true);
    S().UndoList().Clear();
    Paint();
    Move(X(30000), Y(30000), 0);
    ASSERT_EQ(view.cursor, crMove);
    Down(X(30000), Y(30000));
    Move(X(80000), Y(30000));
    Up(X(80000), Y(30000));
    // The near rectangle could have been moved alone, but then the selection would be torn apart.
    // Neither record changes and no step is left to undo.
    EXPECT_EQ(Body(a), (std::vector<std::int32_t>{20000, 20000, 40000, 40000}));
    EXPECT_EQ(Body(far), (std::vector<std::int32_t>{2147400000, 20000, 2147480000, 40000}));
    EXPECT_TRUE(S().UndoList().Words().empty());
}

TEST_F(Modes, DoubleClickOpensASingleCallElsePropertiesThroughTheMainWindow) {
    Layout& l = view.layout();
    SymbolDescription* child = l.NewSymbol(1, "child");
    child->AddRectangle(0, 0, 1000, 1000, 1);
    // The child's corner is at its own origin, so the double click at (30000, 30000) hits the
    // call's drawing.
    const RecordIndex call = S().AddCall(1, 30000, 30000);
    SelectOnly(call);
    DoubleClick(X(30000), Y(30000));
    ASSERT_FALSE(shell.actions.empty());
    // The view does not open anything itself: it names an action to the main window, and the shell
    // here records the name.
    EXPECT_EQ(shell.actions.back(), "ActionArrangeOpen");
    const RecordIndex r = Rect(60000, 60000, 70000, 70000);
    SelectOnly(r);
    DoubleClick(X(60000), Y(60000));
    // A plain object leads to the properties action instead; the last recorded action is compared,
    // as the earlier one is still in the list.
    EXPECT_EQ(shell.actions.back(), "ActionEditEdit");
}

TEST_F(Modes, OpeningASymbolWithNothingSelectedDrawsNoFrame) {
    const RecordIndex r = Rect(20000, 20000, 40000, 40000);
    SelectOnly(r);
    SymbolDescription* other = view.layout().NewSymbol(5, "other");
    other->AddRectangle(0, 0, 50000, 50000, 2);
    // The frame depends on the selection of the symbol shown, and the new one has none. A flag
    // carried over from the main symbol would draw a frame around nothing.
    view.OpenSymbol("other");
    EXPECT_FALSE(view.FrameShown());
    Paint();
    // Back in the main symbol its own frame is still there.
    view.OpenSymbol(MainSymbolName);
    EXPECT_TRUE(view.FrameShown());
    ExpectNoResidue("open symbol");
}

// ---- insert modes ----

TEST_F(Modes, RectangleDraggedCornerToCorner) {
    // Mode 4 inserts rectangles. Pixel (100, 800) is the point (10000, 20000) and (300, 700) is
    // (30000, 30000).
    Mode(4);
    Move(100, 800, 0);
    EXPECT_EQ(Status(), "Insert rectangle...");
    Down(100, 800);
    Move(300, 700);
    EXPECT_EQ(Status(), "(10,20)->(30,30), width: 20, height: 10");
    Up(300, 700);
    ASSERT_EQ(S().RecordCount(), 1);
    const RecordIndex r = S().FirstRecord();
    // The top bit is masked off, so the comparison covers only kind, layer and the length of 5
    // words: the header and four coordinates.
    EXPECT_EQ(S().Header(r) & 0x7FFFFFFF, MakeHeader(DPRECT, 1, 5));
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{10000, 20000, 30000, 30000}));
    EXPECT_TRUE(S().IsSelected(r));
    EXPECT_EQ(UndoCodes(), (std::vector<std::int32_t>{UNDO_STEP, UNDO_INSERTED}));
    ExpectNoResidue("rectangle drag");
}

TEST_F(Modes, RectangleByTwoClicksAndALineIsNotInserted) {
    Mode(4);
    // A press and release at one point does not end the insertion: the second corner then follows
    // the mouse until the next click.
    Click(100, 800);
    EXPECT_TRUE(view.InsertPending);
    Move(200, 600, 0);
    Click(200, 600);
    EXPECT_EQ(S().RecordCount(), 1);
    EXPECT_FALSE(view.InsertPending);
    // Both corners have y = 50000. The rectangle has no height and is dropped, and the undo codes
    // below still show just the first insertion.
    Drag(500, 500, 700, 500);
    EXPECT_EQ(S().RecordCount(), 1);
    EXPECT_EQ(UndoCodes(), (std::vector<std::int32_t>{UNDO_STEP, UNDO_INSERTED}));
    ExpectNoResidue("two clicks and a line");
}

TEST_F(Modes, PolygonEndsAtTheDoubleClickAndNeedsThreeVertices) {
    Mode(5);
    Click(100, 900);
    Move(300, 900, 0);
    EXPECT_EQ(Status(), "(10,10),(30,10) dx: 20 dy: 0 angle: 0");
    Click(300, 900);
    Move(300, 700, 0);
    // The click and the double press fall on the same pixel, but the body below holds three
    // vertices: the last point is stored once.
    DoubleClick(300, 700);
    ASSERT_EQ(S().RecordCount(), 1);
    const RecordIndex r = S().FirstRecord();
    EXPECT_EQ(HeaderKind(S().Header(r)), DPPOLY);
    // Four words of bounds come first, then the vertices in the order of the clicks; the closing
    // side is not stored.
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{10000, 10000, 30000, 30000, 10000, 10000, 30000, 10000,
                                                  30000, 30000}));
    ExpectNoResidue("polygon");
    // One click then a double click: two vertices, discarded.
    Click(500, 500);
    // Together with the click before this makes two vertices, too few for an area, so the polygon
    // is dropped and the pending state ends.
    DoubleClick(600, 500);
    EXPECT_EQ(S().RecordCount(), 1);
    EXPECT_FALSE(view.InsertPending);
    ExpectNoResidue("discarded polygon");
}

TEST_F(Modes, WireFinishedByTheRightButtonTakesTheSettingsOfThatMoment) {
    Mode(6);
    main.Settings.WireWidth = 2000;
    Click(100, 900);
    // A wire needs two fixed points; the point that still follows the mouse does not count.
    Right(100, 900);   // one fixed vertex: discarded
    EXPECT_EQ(S().RecordCount(), 0);
    Click(100, 900);
    Click(400, 900);
    Move(600, 600, 0);
    // Width and style change while the wire is being drawn, and the finished record takes these
    // values, not the 2000 nm of its start.
    main.Settings.WireWidth = 3000;
    main.Settings.WireStyle = 2;
    Right(600, 600);
    ASSERT_EQ(S().RecordCount(), 1);
    const RecordIndex r = S().FirstRecord();
    // The end that was following the mouse at (60000, 40000) is not stored. The bounds run along
    // the points themselves and do not include the width.
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{10000, 10000, 40000, 10000, MakeWidthWord(3000, 2), 10000,
                                                  10000, 40000, 10000}));
    ExpectNoResidue("wire");
}

TEST_F(Modes, CircleSnappedOrthogonallyTakesTheDiagonal) {
    Mode(7);
    main.Settings.SnapOrtho = true;
    Down(500, 500);
    // 30 degrees: dx 173 px, dy 100 px; dy <= 2 dx: both become 17300.
    Move(673, 400);
    // The radius is the length of the diagonal (17300, 17300), which is 24465.9, rounded to 24466
    // nm.
    EXPECT_EQ(Status(), "Center: 50,50, radius: 24.466, diameter: 48.932 (snap orthogonal)");
    Up(673, 400);
    ASSERT_EQ(S().RecordCount(), 1);
    EXPECT_EQ(Body(S().FirstRecord()), (std::vector<std::int32_t>{50000, 50000, 24466}));
    ExpectNoResidue("circle");
}

TEST_F(Modes, ArcWireRunsItsStagesAndTheRightButtonTurnsIt) {
    Mode(8);
    main.Settings.WireStyle = 1;
    main.Settings.WireWidth = 1000;
    // The press sets the centre, and dragging away from it sets the start point, so only the end
    // point is left for the next click.
    Down(500, 500);
    Move(600, 500);
    Up(600, 500);   // start dragged out: stage 2
    Move(500, 400, 0);
    EXPECT_EQ(Status(), "Center: (50,50), start: (60,50), end: (50,60)");
    // While the end point follows the mouse the right button swaps the direction instead of
    // finishing or cancelling.
    Right(500, 400);
    // Word 7 of the temporary record holds the width, with the direction as a flag bit in it, so
    // the bit has to be masked out to be seen. The second right click clears it again.
    EXPECT_EQ(std::uint32_t(view.TempRecord[7]) & ArcClockwise, ArcClockwise);
    Right(500, 400);
    EXPECT_EQ(std::uint32_t(view.TempRecord[7]) & ArcClockwise, 0u);
    Click(500, 400);
    ASSERT_EQ(S().RecordCount(), 1);
    const RecordIndex r = S().FirstRecord();
    EXPECT_EQ(HeaderKind(S().Header(r)), DPARCWIRE);
    // Start, centre and end point, then the width word, which is the plain 1000 because the
    // direction was turned twice.
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{60000, 50000, 50000, 50000, 50000, 60000, 1000}));
    ExpectNoResidue("arc wire");
    // A right click before the stop point is placed cancels.
    Down(200, 200);
    Right(200, 200);
    EXPECT_FALSE(view.InsertPending);
    EXPECT_EQ(S().RecordCount(), 1);
    ExpectNoResidue("cancelled arc");
}

TEST_F(Modes, TextAskedForAndInsertedSelected) {
    ScriptedEditDialogs dialogs;
    // The answers are used in this order: the first click gets the text, the second a cancelled
    // dialog.
    dialogs.AnswerInput(std::string("AB"));
    dialogs.AnswerInput(std::nullopt);
    Mode(9);
    Click(300, 300);
    ASSERT_EQ(dialogs.inputsShown().size(), 1u);
    EXPECT_EQ(dialogs.inputsShown()[0].caption, "Insert text...");
    EXPECT_EQ(dialogs.inputsShown()[0].prompt, "Enter text:");
    ASSERT_GE(S().RecordCount(), 1);
    EXPECT_EQ(HeaderKind(S().Header(S().FirstRecord())), DPTEXT);
    EXPECT_EQ(S().selection.selectedCount, 1);
    EXPECT_EQ(UndoCodes().front(), UNDO_STEP);
    const int records = S().RecordCount();
    // The count is compared with the one taken before, so a cancelled question must add no record
    // at all.
    Click(600, 600);   // cancelled
    EXPECT_EQ(S().RecordCount(), records);
}

TEST_F(Modes, NoLayerSelectedInsertsNothing) {
    // The whole gesture is still made, so the preview and the release both have to cope with the
    // missing layer.
    shell.layer = -1;
    Mode(4);
    Drag(100, 100, 300, 300);
    EXPECT_EQ(S().RecordCount(), 0);
    EXPECT_TRUE(S().UndoList().Words().empty());
    ExpectNoResidue("no layer");
}

TEST_F(Modes, AModeChangeWhileAPolygonIsDrawnErasesItAndInsertsNothing) {
    Mode(5);
    Click(100, 900);
    Click(300, 900);
    Move(300, 500, 0);
    // Leaving the mode ends the insertion without the closing step a double click would bring. Two
    // fixed vertices and the moving one are on the screen at this point and must be erased.
    Mode(1);
    EXPECT_FALSE(view.InsertPending);
    EXPECT_EQ(S().RecordCount(), 0);
    ExpectNoResidue("mode change mid-polygon");
}

TEST_F(Modes, AModeChangeDuringARubberBandTakesItDown) {
    Rect(10000, 10000, 20000, 20000);
    Paint();
    // Far from the rectangle and with nothing selected, so the press starts a rubber band.
    Down(900, 100);
    Move(500, 500);
    ASSERT_TRUE(view.RubberBandShown());
    Mode(4);
    EXPECT_FALSE(view.RubberBandShown());
    ExpectNoResidue("mode change mid-band");
}

TEST_F(Modes, PolygonVerticesStopAtTheRecordLimitWithAWarning) {
    host.screen = nullptr;   // drawing a preview this long is not the point here
    // Catches the warning, so it can be counted and read instead of being shown.
    RecordingMessageBoxes boxes;
    Mode(5);
    Down(100, 900);
    Up(100, 900);
    // Fill the temporary record up to one vertex below the limit, as that many clicks would.
    std::vector<std::int32_t>& t = view.TempRecord;
    // The next click fixes the moving vertex and adds a last one; the click after that has no room
    // left.
    const int n = MaxInsertVertices(DPPOLY) - 1;   // vertices, the moving one included
    // One header word, four bounds and two words for each vertex. The length in the header has to
    // be set to match, as done below.
    t.resize(std::size_t(5 + 2 * n));
    for (int i = 0; i < n; ++i) t[std::size_t(5 + 2 * i)] = 10000 + i, t[std::size_t(6 + 2 * i)] = 10000;
    t[0] = WithLength(t[0], int(t.size()));
    // TempVertex is the index of the vertex that follows the mouse, here the last one.
    view.TempVertex = n - 1;
    Click(200, 800);
    EXPECT_EQ(view.TempVertex, n);
    EXPECT_TRUE(boxes.shown().empty());
    Click(200, 700);
    // The refused click leaves the index alone; the polygon drawn so far is kept and can still be
    // finished.
    EXPECT_EQ(view.TempVertex, n);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "A polygon cannot have more than 32765 points.");
    Right(200, 700);
    ASSERT_EQ(S().RecordCount(), 1);
    // The first click brought the count to n + 1 with the moving vertex, which is dropped on
    // finishing, so n vertices are stored.
    EXPECT_EQ(HeaderLength(S().Header(S().FirstRecord())), 5 + 2 * n);
}

TEST_F(Modes, MeasurementIsContinuedAtItsEndAndRestartedFromItsStart) {
    Mode(10);
    Drag(100, 900, 400, 500);
    // A reference, so the checks after each later drag read the current values.
    const SelectionState& sel = S().selection;
    EXPECT_TRUE(sel.measureVisible);
    EXPECT_EQ(sel.measureStart, (Point32{10000, 10000}));
    EXPECT_EQ(sel.measureEnd, (Point32{40000, 50000}));
    EXPECT_FALSE(view.InsertPending);
    EXPECT_EQ(Status(), "(10,10)->(40,50) dx: 30 dy: 40");
    ExpectNoResidue("measure drag");
    // The press hits the end of the line: the start stays and only the end goes on to the new
    // place.
    Drag(400, 500, 700, 500);   // on the end: continued
    EXPECT_EQ(sel.measureStart, (Point32{10000, 10000}));
    EXPECT_EQ(sel.measureEnd, (Point32{70000, 50000}));
    // The press hits the start at (10000, 10000). The old end becomes the fixed start and the new
    // end follows the mouse, so the line is turned round.
    Drag(100, 900, 100, 600);   // on the start: the old end stays
    EXPECT_EQ(sel.measureStart, (Point32{70000, 50000}));
    EXPECT_EQ(sel.measureEnd, (Point32{10000, 40000}));
    ExpectNoResidue("measure restarted");
}

TEST_F(Modes, HidingAMeasurementStillBeingPlacedLeavesNoLine) {
    Mode(10);
    Click(100, 900);   // a click: the end follows the mouse
    Move(400, 500, 0);
    ASSERT_TRUE(view.InsertPending);
    // Hides the line while its end still follows the mouse. The move and click that follow must
    // not draw or erase a line that is no longer there, as either would leave one behind.
    Right(400, 500);
    EXPECT_FALSE(S().selection.measureVisible);
    Move(450, 450, 0);
    Click(450, 450);   // ends the pending measurement
    ExpectNoResidue("hidden while pending");
}

// ---- node editing ----

TEST_F(Modes, RectangleCornerNodeDragged) {
    const RecordIndex r = Rect(20000, 20000, 40000, 40000);
    SelectOnly(r);
    Mode(2);
    // The corner is a node, so the press picks it and the opposite corner at (20000, 20000) stays
    // fixed.
    Down(X(40000), Y(40000));
    Move(X(50000), Y(45000));
    EXPECT_EQ(Status(), "Moving node, dx: 10, dy: 5");
    Up(X(50000), Y(45000));
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{20000, 20000, 50000, 45000}));
    EXPECT_EQ(UndoCodes(), (std::vector<std::int32_t>{UNDO_STEP, UNDO_CHANGED}));
    ExpectNoResidue("rectangle node");
    // A click on a node rewrites the object unchanged behind a step.
    Click(X(20000), Y(20000));
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{20000, 20000, 50000, 45000}));
    // Two steps with one change each: the drag and the click.
    EXPECT_EQ(UndoCodes().size(), 4u);
    ExpectNoResidue("node click");
}

TEST_F(Modes, PolygonNodesAddedByShiftClickMoveTogether) {
    const std::int32_t pts[] = {20000, 20000, 60000, 20000, 60000, 60000, 20000, 60000};
    const RecordIndex p = S().AddPolygon(pts, 4, 1);
    SelectOnly(p);
    Mode(2);
    Click(X(60000), Y(20000));
    // Shift adds a node to those already picked, or takes it out again, as the repeated click on
    // the fourth corner does.
    Click(X(60000), Y(60000), ssShift);
    Click(X(20000), Y(60000), ssShift);
    Click(X(20000), Y(60000), ssShift);   // and off again
    // The press is on a node already picked, so it keeps the other one, and both right-hand
    // corners move by 10000 nm while the left ones stay.
    Down(X(60000), Y(60000));
    Move(X(70000), Y(60000));
    Up(X(70000), Y(60000));
    EXPECT_EQ(Body(p), (std::vector<std::int32_t>{20000, 20000, 70000, 60000, 20000, 20000, 70000, 20000,
                                                  70000, 60000, 20000, 60000}));
    ExpectNoResidue("polygon nodes");
}

// A polygon drag shows only the segments that move over the outline the press drew; a drag
// taken down half-way (the mode changes) leaves nothing of either on the screen.
TEST_F(Modes, PolygonNodeDragTakenDownHalfWayLeavesNoResidue) {
    const std::int32_t pts[] = {20000, 20000, 50000, 15000, 80000, 20000, 80000, 60000, 50000, 70000, 20000, 60000};
    // One move tests the change from the outline drawn at the press to the first moving segments,
    // three also test the change from one position to the next. The polygon of the first pass
    // stays in the symbol during the second.
    for (int moves : {1, 3}) {
        SCOPED_TRACE(moves);
        const RecordIndex p = S().AddPolygon(pts, 6, 1);
        SelectOnly(p);
        Mode(2);
        Paint();
        Down(X(80000), Y(60000));
        for (int i = 1; i <= moves; ++i) Move(X(80000 + 5000 * i), Y(60000 + 3000 * i));
        // The mode changes with the button still down, so no release finishes the drag.
        Mode(1);
        ExpectNoResidue("polygon drag taken down");
    }
}

TEST_F(Modes, BoxCornerDragKeepsTheOppositeCornerAndTheAngle) {
    const RecordIndex b = S().AddBox(40000, 40000, 20000, 10000, 0, 1);
    SelectOnly(b);
    Mode(2);
    // A copy, because the drag computes the handles anew.
    const std::vector<Point32> h = S().selection.nodeHandles;
    ASSERT_EQ(h.size(), 9u);
    // The corner opposite node 1 is node 3.
    const Point32 far = h[3];
    Down(X(h[1].x), Y(h[1].y));
    // 20 pixels left is 2000 nm outwards, so the width grows to 22000; 10 pixels down is 1000 nm
    // inwards, so the height shrinks to 9000.
    Move(X(h[1].x) - 20, Y(h[1].y) + 10);
    Up(X(h[1].x) - 20, Y(h[1].y) + 10);
    const std::vector<Point32> after = S().selection.nodeHandles;
    EXPECT_EQ(after[3], far);
    EXPECT_EQ(Body(b)[4], 0);
    EXPECT_EQ(Body(b)[2], 22000);
    EXPECT_EQ(Body(b)[3], 9000);
    ExpectNoResidue("box corner");
}

TEST_F(Modes, RingOuterNodeInsideTheInnerEdgeSwapsTheEdges) {
    // A middle radius of 20000 and a width of 4000 put the edges at 18000 and 22000.
    const RecordIndex r = S().AddRing(50000, 50000, 20000, 4000, 1);
    SelectOnly(r);
    Mode(2);
    // Node 2 at the outer edge (50, 72) dragged to radius 10.
    Down(X(50000), Y(72000));
    Move(X(50000), Y(60000));
    Up(X(50000), Y(60000));
    // The dragged edge is now at 10000 and the other still at 18000, so the middle radius is 14000
    // and the width 8000. Without the swap the width would be negative.
    EXPECT_EQ(Body(r), (std::vector<std::int32_t>{50000, 50000, 14000, 8000}));
    ExpectNoResidue("ring");
}

TEST_F(Modes, ArrowKeyMovesTheSelectedNodesOfThatObjectOnly) {
    const RecordIndex a = Rect(20000, 20000, 40000, 40000);
    const RecordIndex b = Rect(60000, 60000, 80000, 80000);
    SelectOnly(a);
    Mode(2);
    // Spans 1000 nm on each side of the corner at (40000, 40000), so no other node is picked.
    Drag(X(39000), Y(41000), X(41000), Y(39000));   // a rubber band around node 3
    // The offset is in nanometres. It moves the picked corner and with it the right side, from
    // 40000 to 41000; the top stays.
    EXPECT_TRUE(MoveSelectedNodes(view, 1000, 0, false));
    host.Flush();
    EXPECT_EQ(Body(a), (std::vector<std::int32_t>{20000, 20000, 41000, 40000}));
    EXPECT_EQ(Body(b), (std::vector<std::int32_t>{60000, 60000, 80000, 80000}));
    ExpectNoResidue("arrow key");
}

TEST_F(Modes, AClickAwayFromTheNodesPicksAnotherObject) {
    const RecordIndex a = Rect(20000, 20000, 40000, 40000);
    const RecordIndex b = Rect(60000, 60000, 80000, 80000);
    SelectOnly(a);
    Mode(2);
    // No node of the current rectangle is near, so the click looks for an object and makes the one
    // found the current object, with its own handles.
    Click(X(60000), Y(60000));
    EXPECT_EQ(S().selection.currentObject, b);
    EXPECT_EQ(S().selection.nodeHandles.size(), 9u);
    ExpectNoResidue("another object");
}

// ---- large selections ----

// Each node the rubber band took looked through every node for the last number given:
// eight times the nodes took sixty-four times as long.
TEST_F(Modes, ARubberBandOverAPolygonOfManyNodesNumbersThemInLinearTime) {
    // No screen, so the time measured is that of the numbering and not of drawing thousands of
    // handles.
    host.screen = nullptr;
    std::vector<std::int32_t> flags;
    const auto timed = [&](int n) {
        // Back to select mode before the contents go, so node editing does not hold on to a
        // polygon that is being removed.
        Mode(1);
        S().ClearContents();
        std::vector<std::int32_t> pts;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.141592653589793 * i / n;
            // Points on a circle of radius 30000 around (50000, 50000), so they lie between 20000
            // and 80000 and the band from 10000 to 90000 takes them all.
            pts.insert(pts.end(), {std::int32_t(50000 + 30000 * std::cos(a)), std::int32_t(50000 + 30000 * std::sin(a))});
        }
        const RecordIndex p = S().AddPolygon(pts.data(), n, 1);
        SelectOnly(p);
        Mode(2);
        // The clock starts after the polygon is built and the mode entered, and stops before the
        // flags are copied.
        const double start = CpuSeconds();
        Down(X(10000), Y(10000));
        Move(X(90000), Y(90000));
        Up(X(90000), Y(90000));
        const double seconds = CpuSeconds() - start;
        flags = S().selection.nodeFlags;
        return seconds;
    };
    // Eight times the nodes should take about eight times as long, a quadratic walk 64 times. The
    // limit of 16 lies between, and 0.05 s covers the jitter of very short runs.
    const auto [small, large] = SmallAndLarge([&] { return timed(4000); }, [&] { return timed(32000); },
                                              [](double s, double l) { return l < 16 * s + 0.05; });
    // Numbered in node order, from 1.
    ASSERT_EQ(flags.size(), 32000u);
    EXPECT_EQ(flags.front(), 1);
    EXPECT_EQ(flags.back(), 32000);
    EXPECT_TRUE(std::is_sorted(flags.begin(), flags.end()));
    EXPECT_LT(large, 16 * small + 0.05) << small << " s, then " << large << " s";
}

TEST_F(Modes, ManySelectedRecordsMoveAndScaleInLinearTime) {
    host.screen = nullptr;
    const auto timed = [&](int n) {
        view.layout().CurrentSymbol()->ClearContents();
        // Squares of 40 nm, 1000 to a row, with rows 500 nm apart: 20,000 records reach up to y =
        // 19540 and 80,000 to 49540, so the press at (30000, 15000) is inside the frame in both
        // runs.
        for (int i = 0; i < n; ++i) Rect(10000 + i % 1000 * 50, 10000 + i / 1000 * 500, 10040 + i % 1000 * 50,
                                         10040 + i / 1000 * 500);
        for (RecordIndex r = S().FirstRecord(); r != NoRecord; r = S().NextRecord(r)) Select(S(), r);
        UpdateSelection(S());
        view.SetFrameShown(true);
        S().UndoList().Clear();
        const double start = CpuSeconds();
        // Inside the frame of every size.
        Move(X(30000), Y(15000), 0);
        Down(X(30000), Y(15000));
        // Ten pixels, so every record moves by 1000 nm.
        Move(X(31000), Y(15000));
        Up(X(31000), Y(15000));
        // A corner drag scales the whole selection to twice its size.
        const int cx = X(S().selection.selX1), cy = Y(S().selection.selY1);
        Move(cx, cy, 0);
        Down(cx, cy);
        // Goes on from the corner by the width and height of the frame, which doubles both. The
        // row is reduced, since rows count downwards.
        Move(cx + (cx - X(S().selection.selX0)), cy - (Y(S().selection.selY0) - cy));
        Up(cx + (cx - X(S().selection.selX0)), cy - (Y(S().selection.selY0) - cy));
        EXPECT_EQ(S().selection.selectedCount, n);
        return CpuSeconds() - start;
    };
    const auto [small, large] = SmallAndLarge([&] { return timed(20000); }, [&] { return timed(80000); },
                                              [](double s, double l) { return l < 8 * s + 0.5; });
    // 10000 plus the move of 1000. The scaling keeps the opposite, lower left corner fixed, so the
    // first record's left side stays there. Index 1 is the first word after the header.
    EXPECT_EQ(S().RecordWords(S().FirstRecord())[1], 11000);
    // Each of the two gestures leaves one change for each record and one step mark: 160,002
    // records in all.
    EXPECT_EQ(S().UndoList().RecordCount(), 2 * 80000 + 2);
    // Four times the records: far less than sixteen times the time of a quadratic walk.
    EXPECT_LT(large, 8 * small + 0.5) << small << " s, then " << large << " s";
}

}  // namespace
