// The layout window driven on the offscreen platform.
#include "view/Layoutwindowform.h"
#include "core/Unitselection.h"
#include "common/tests/CpuClock.h"

#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedSettingsDialogs.h"
#include "core/Unitfileformats.h"
#include "ViewTestSupport.h"
#include "view/Viewservices.h"
#include "view/Cursortable.h"
#include "view/Editmodes.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A reader for ".cif" names that builds a small hierarchy in code.
struct FakeCifReader {
    FakeCifReader() {
        RegisterLayoutReader(FormatCif, [](Layout& l, const std::string&) {
            l.NewLayer(1, "metal", std::int32_t(gdi::RGB(255, 0, 0)), HatchSolid, 0);
            l.NewLayer(2, "poly", std::int32_t(gdi::RGB(0, 0, 255)), HatchSolid, 0);
            SymbolDescription* cell = l.NewSymbol(1, "Cell");
            cell->AddRectangle(0, 0, 100000, 100000, 2);
            SymbolDescription& main = *l.MainSymbol();
            main.AddRectangle(0, 0, 1000000, 1000000, 1);
            main.AddCall(1, 200000, 200000);
            return true;
        });
    }
    ~FakeCifReader() { RegisterLayoutReader(FormatCif, {}); }
};

struct Form : ::testing::Test {
    TestMainWindow main;
    TestGrid grid;
    FakeCifReader reader;
    std::unique_ptr<LayoutWindowForm> form;

    void Open(const std::string& name = "chip.cif") {
        form = std::make_unique<LayoutWindowForm>(name);
        form->resize(800, 600);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        WaitForPaint(0);
    }
    // Waits until a paint after `before` paints has finished and none runs.
    void WaitForPaint(int before) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->PaintsFinished() > before && !form->Rendering(); }, 5000));
        // Later paints asked for while this one ran.
        QTest::qWait(20);
        while (form->Rendering()) QTest::qWait(5);
    }
    std::vector<std::int64_t> Extent() {
        const Layout& l = form->window().layout();
        return {l.viewX0, l.viewY0, l.viewX1, l.viewY1};
    }
    QStringList TreeTexts() {
        QStringList out;
        for (QTreeWidgetItemIterator it(form->tree()); *it; ++it) out << (*it)->text(0);
        return out;
    }
};

}  // namespace

TEST_F(Form, OpensAFileWithItsTreeAndDrawsIt) {
    Open();
    EXPECT_TRUE(form->Loaded());
    EXPECT_EQ(form->windowTitle(), "chip.cif");
    EXPECT_EQ(TreeTexts(), (QStringList{"MainSymbol", "Cell"}));
    EXPECT_EQ(form->LastPaintStatus(), DrawStatus::Done);
    const QImage& img = form->BackBuffer();
    EXPECT_EQ(img.size(), form->viewWidget()->size());
    // The layout fills the view: its centre is red metal, the call's corner blue over it
    // (masked on white: red and blue give black).
    const QPoint centre(img.width() / 2, img.height() / 2);
    EXPECT_EQ(img.pixelColor(centre), QColor(255, 0, 0));
    // The rulers show the window.
    EXPECT_EQ(form->window().HRulerPanel().MinVal(), form->window().layout().viewX0);
}

// A deep chain opens with every level in the expanded tree, draws down to its level limit
// and closes, without a recursion per level in filling, expanding or deleting the tree.
TEST_F(Form, ADeepChainOpensDrawsAndCloses) {
    constexpr int Levels = 5000;
    RegisterLayoutReader(FormatGds, [](Layout& l, const std::string&) {
        l.NewLayer(1, "metal", std::int32_t(gdi::RGB(255, 0, 0)), HatchSolid, 0);
        l.NewSymbol(1, "C1")->AddRectangle(0, 0, 100000, 100000, 1);
        for (int k = 2; k <= Levels; ++k) l.NewSymbol(k, "C" + std::to_string(k));
        l.MainSymbol()->AddCall(Levels, 0, 0);
        for (int k = Levels; k >= 2; --k) l.SymbolById(k)->AddCall(k - 1, 0, 0);
        return true;
    });
    Open("chain.gds");
    RegisterLayoutReader(FormatGds, {});
    EXPECT_TRUE(form->Loaded());
    const QStringList texts = TreeTexts();
    // The main symbol's one plain call made the top of the chain the main symbol.
    ASSERT_EQ(texts.size(), Levels);
    EXPECT_EQ(texts.front(), "C" + QString::number(Levels));
    EXPECT_EQ(texts.back(), "C1");
    EXPECT_EQ(form->LastPaintStatus(), DrawStatus::Done);
    form->ShowTree(false);
    EXPECT_EQ(TreeTexts().size(), Levels);
    form->ShowTree(true);
    form.reset();
}

// The view lays out open rows one recursion and a cost growing with their depth per level:
// a tree opened all the way down a 40,000-level chain overflowed the stack, and 20,000
// levels took 0.9 s to show. A 200,000-level chain shows with its levels open down to a
// depth, every level in the tree, and its deepest symbol current without opening the rest.
TEST_F(Form, AVeryDeepChainShowsItsTreeOpenDownToADepth) {
#ifdef __SANITIZE_ADDRESS__
    constexpr int Levels = 60000;   // still past the depth that overflowed, in a few seconds
#else
    constexpr int Levels = 200000;
#endif
    RegisterLayoutReader(FormatGds, [](Layout& l, const std::string&) {
        l.NewLayer(1, "metal", std::int32_t(gdi::RGB(255, 0, 0)), HatchSolid, 0);
        l.NewSymbol(1, "C1")->AddRectangle(0, 0, 100000, 100000, 1);
        for (int k = 2; k <= Levels; ++k) l.NewSymbol(k, "C" + std::to_string(k));
        l.MainSymbol()->AddCall(Levels, 0, 0);
        for (int k = Levels; k >= 2; --k) l.SymbolById(k)->AddCall(k - 1, 0, 0);
        return true;
    });
    Open("chain.gds");
    RegisterLayoutReader(FormatGds, {});
    ASSERT_TRUE(form->Loaded());
    QTreeWidget* tree = form->tree();
    const auto shown = [&] {
        const double start = CpuSeconds();
        form->ShowTree(true);
        tree->viewport()->repaint();
        QApplication::processEvents();
        return CpuSeconds() - start;
    };
    EXPECT_LT(shown(), 2.0);
    const auto open = [&] {
        std::vector<bool> out;
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = item->child(0)) out.push_back(item->isExpanded());
        return out;
    };
    std::vector<bool> expected(Levels, false);
    std::fill(expected.begin(), expected.begin() + 256, true);
    EXPECT_EQ(open(), expected);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    // The deepest symbol current: its node becomes the tree's current one, nothing more opens.
    form->view().OpenSymbol("C1");
    EXPECT_LT(shown(), 2.0);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "C1");
    EXPECT_EQ(tree->currentItem()->childCount(), 0);
    EXPECT_EQ(open(), expected);
    form.reset();
}

TEST_F(Form, AFileThatCannotBeReadClosesTheWindow) {
    RecordingMessageBoxes boxes;
    form = std::make_unique<LayoutWindowForm>("chip.xyz");
    form->show();
    EXPECT_FALSE(form->Loaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 2000));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Unknown file format"}));
}

TEST_F(Form, WheelZoomsInAndOutAboutThePointer) {
    Open();
    const auto before = Extent();
    LayoutViewWidget* v = form->viewWidget();
    const QPointF p(100, 100);
    QWheelEvent in(p, v->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    int n = form->PaintsFinished();
    QApplication::sendEvent(v, &in);
    WaitForPaint(n);
    EXPECT_NEAR(double(Extent()[2] - Extent()[0]), double(before[2] - before[0]) / 2, 2);
    QWheelEvent out(p, v->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    n = form->PaintsFinished();
    QApplication::sendEvent(v, &out);
    WaitForPaint(n);
    EXPECT_NEAR(double(Extent()[2] - Extent()[0]), double(before[2] - before[0]), 2);
}

TEST_F(Form, ScrollBarsMoveTheWindowAndFollowIt) {
    Open();
    const auto before = Extent();
    const std::int64_t w = before[2] - before[0];
    int n = form->PaintsFinished();
    form->hScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    WaitForPaint(n);
    EXPECT_EQ(Extent()[0], before[0] + w / 10);
    const std::int64_t h = before[3] - before[1];
    n = form->PaintsFinished();
    form->vScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    WaitForPaint(n);
    EXPECT_EQ(Extent()[1], before[1] - h / 10);
    const Layout& l = form->window().layout();
    EXPECT_EQ(form->hScrollBar()->value(), int((std::int64_t(l.viewX0) / 2 + l.viewX1 / 2) / 4000000 + 500));
}

TEST_F(Form, ArrowKeysOnTheTreePanTheView) {
    Open();
    const auto before = Extent();
    const int n = form->PaintsFinished();
    QTest::keyClick(form->tree(), Qt::Key_Left);
    WaitForPaint(n);
    EXPECT_EQ(Extent()[0], before[0] - (before[2] - before[0]) / 10);
}

TEST_F(Form, GuideLineDraggedOnTheRuler) {
    grid.grid.Spacing = 1000;
    Open();
    main.Settings.SnapGuidelines = true;
    RulerWidget* ruler = form->hRulerWidget();
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
    ASSERT_EQ(form->window().HRulerPanel().GuideLines().size(), 1u);
    EXPECT_EQ(form->window().GuideDrag, 1);
    const std::int32_t x = form->window().HRulerPanel().GuideLines()[0];
    std::int32_t expected, y;
    form->view().ScreenToLayout(300, 0, expected, y);
    EXPECT_NEAR(double(x), double(expected), double(EditorGrid().SnapStep));
    // The line is on the screen as an inverted dotted line.
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
    EXPECT_EQ(form->window().GuideDrag, 0);
    EXPECT_EQ(form->window().HRulerPanel().GuideLines().size(), 1u);
    // Dragged off the left end: removed.
    const int px = int(form->window().HRulerPanel().PixelOf(x, ruler->width()));
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(px, 10));
    form->window().HRulerPanelMouseMove(-200, 10);
    form->window().HRulerPanelMouseUp(-200, 10);
    EXPECT_EQ(form->window().HRulerPanel().GuideLines(), std::vector<std::int32_t>{x})
        << form->window().HRulerPanel().MinVal() << " " << form->view().MoveSnapped.x;
}

TEST_F(Form, CloseQueryKeepsTheWindowOnCancel) {
    RecordingMessageBoxes boxes;
    Open();
    form->window().layout().MainSymbol()->AddRectangle(0, 0, 10, 10, 1);
    boxes.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "chip.cif");
    boxes.Answer(MsgAnswer::No);
    EXPECT_TRUE(form->close());
}

TEST_F(Form, TreeSelectionOpensTheSymbol) {
    Open();
    QTreeWidgetItem* cell = form->tree()->findItems("Cell", Qt::MatchRecursive | Qt::MatchExactly).value(0);
    ASSERT_NE(cell, nullptr);
    const int n = form->PaintsFinished();
    form->tree()->setCurrentItem(cell);
    WaitForPaint(n);
    EXPECT_EQ(form->window().layout().currentSymbolId, 1);
    EXPECT_EQ(Extent()[0], 0);
}

TEST_F(Form, AKeyPressStopsALongPaintWhichIsFinishedAfterwards) {
    Open();
    SymbolDescription& symbol = *form->window().layout().MainSymbol();
    for (int i = 0; i < 300000; ++i) symbol.AddRectangle(i % 1000 * 1000, i / 1000 * 3000, i % 1000 * 1000 + 500, i / 1000 * 3000 + 2000, 1 + i % 2);
    const int before = form->PaintsFinished();
    form->InvalidateView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Rendering(); }, 2000));   // after a slice
    // A key that changes nothing: the paint stops for it, then runs again to the end.
    QTest::keyClick(form->tree(), Qt::Key_A);
    EXPECT_EQ(form->PaintsFinished(), before + 1);
    EXPECT_EQ(form->LastPaintStatus(), DrawStatus::Stopped);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PaintsFinished() == before + 2 && !form->Rendering(); }, 20000));
    EXPECT_EQ(form->LastPaintStatus(), DrawStatus::Done);
}

TEST_F(Form, AClickOnATreeNodeOpensItsSymbol) {
    Open();
    QTreeWidgetItem* cell = form->tree()->findItems("Cell", Qt::MatchRecursive | Qt::MatchExactly).value(0);
    ASSERT_NE(cell, nullptr);
    const QPoint p = form->tree()->visualItemRect(cell).center();
    QTest::mousePress(form->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(form->window().layout().currentSymbolId, -1);   // not before the release
    QTest::mouseRelease(form->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(form->window().layout().currentSymbolId, 1);
}

TEST_F(Form, RenamingANodeRenamesTheSymbolUnlessTheNameIsTaken) {
    Open();
    Layout& l = form->window().layout();
    QTreeWidgetItem* cell = form->tree()->findItems("Cell", Qt::MatchRecursive | Qt::MatchExactly).value(0);
    ASSERT_NE(cell, nullptr);
    cell->setText(0, "Gate");
    EXPECT_NE(l.SymbolByName("Gate"), nullptr);
    EXPECT_EQ(l.SymbolByName("Cell"), nullptr);
    cell->setText(0, "MainSymbol");   // would make two symbols of one name
    EXPECT_EQ(cell->text(0), "Gate");
    EXPECT_EQ(l.SymbolByName("Gate")->Id(), 1);
}

namespace {
class CountingMode : public TEditModeHandler {
public:
    int downs = 0;
    void MouseDown(TLayoutView&) override { ++downs; }
};
class ActionShell : public TViewShell {
public:
    std::vector<std::string> actions;
    ActionShell() { InstallViewShell(this); }
    ~ActionShell() override { InstallViewShell(nullptr); }
    void ExecuteAction(std::string_view name) override { actions.emplace_back(name); }
};
}  // namespace

TEST_F(Form, TheFirstClickOnAnInactiveWindowOnlyActivatesIt) {
    CountingMode mode;
    InstallEditModeHandler(1, &mode);
    Open();
    form->SetActive(false);
    QWidget* v = form->viewWidget();
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(mode.downs, 0);
    // Activated on the way of the press: that press too goes no further.
    form->SetActive(true);
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(mode.downs, 0);
    QTest::qWait(10);
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(mode.downs, 1);
    InstallEditModeHandler(1, nullptr);
}

TEST_F(Form, ADoubleClickInSelectModeRunsTheMainWindowsAction) {
    ActionShell shell;
    Open();
    QTest::qWait(10);
    QWindow* w = form->windowHandle();
    const QPoint p = form->viewWidget()->mapTo(form.get(), QPoint(60, 60));
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    QTest::qWait(10);
    ASSERT_FALSE(shell.actions.empty());
    EXPECT_EQ(shell.actions.back(), "ActionEditEdit");
}

// The ten cursors are the editor's own pictures, told apart by their pixels and with their
// hot spot inside; the view shows the one its mode or the select mode's hit test asks for.
TEST(CursorTable, TenPicturesOfOurOwn) {
    EXPECT_EQ(TableCursor(0), nullptr);
    EXPECT_EQ(TableCursor(11), nullptr);
    std::vector<QImage> seen;
    for (int n = 1; n <= CursorTableSize; ++n) {
        SCOPED_TRACE(n);
        const QCursor* c = TableCursor(n);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->shape(), Qt::BitmapCursor);
        const QImage image = c->pixmap().toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(c->hotSpot()));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), image), 0);
        seen.push_back(image);
    }
}

namespace {
struct CursorMode : TEditModeHandler {
    int cursor = crArrow;
    int HitTestCursor(TLayoutView&) override { return cursor; }
};
}  // namespace

TEST_F(Form, TheViewShowsTheCursorOfItsModeFromTheTable) {
    CursorMode select;
    InstallEditModeHandler(1, &select);
    Open();
    QWidget* v = form->viewWidget();
    struct Case {
        int mode;
        int hit;   // what the select mode's hit test returns
        int cursor;
    };
    const Case cases[] = {{2, 0, crEdit},  {3, 0, crZoom},       {4, 0, crCross},      {7, 0, crCross},
                          {9, 0, crText},  {1, crMove, crMove},  {1, crRotate, crRotate},
                          {1, crSizeSwNe, crSizeSwNe},  {1, crSizeNwSe, crSizeNwSe},
                          {1, crSizeWe, crSizeWe},      {1, crSizeNs, crSizeNs}};
    int x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.hit);
        main.SetMode(c.mode);
        select.cursor = c.hit;
        QTest::mouseMove(v, QPoint(x += 3, 120));
        QTest::qWait(5);
        EXPECT_EQ(v->cursor().pixmap().toImage(), TableCursor(c.cursor)->pixmap().toImage());
        EXPECT_EQ(v->cursor().hotSpot(), TableCursor(c.cursor)->hotSpot());
    }
    select.cursor = crArrow;
    main.SetMode(1);
    QTest::mouseMove(v, QPoint(x += 3, 120));
    QTest::qWait(5);
    EXPECT_EQ(v->cursor().shape(), Qt::ArrowCursor);
    InstallEditModeHandler(1, nullptr);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The symbol panel's "Properties..." entry shows the definition properties and renames the
// symbol on OK; the panel then shows the new name.
TEST_F(Form, ThePropertiesEntryOfTheSymbolPanelRenamesTheSymbol) {
    ScriptedSettingsDialogs dialogs;
    dialogs.symbolPropertiesAnswers.push_back([](SymbolPropertiesFields& f) {
        f.name = "Pad";
        return true;
    });
    Open();
    QTreeWidgetItem* cell = nullptr;
    for (QTreeWidgetItemIterator it(form->tree()); *it; ++it)
        if ((*it)->text(0) == "Cell") cell = *it;
    ASSERT_NE(cell, nullptr);
    // The menu runs its own loop: pick the entry once it is up.
    QTimer picker;
    int tries = 0;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++tries > 200) picker.stop(), ADD_FAILURE() << "no menu";
            return;
        }
        picker.stop();
        for (QAction* a : menu->actions())
            if (a->text() == "Properties...") {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no Properties... entry";
        menu->close();
    });
    picker.start(10);
    emit form->tree()->customContextMenuRequested(form->tree()->visualItemRect(cell).center());
    ASSERT_EQ(dialogs.symbolPropertiesShown.size(), 1u);
    EXPECT_EQ(dialogs.symbolPropertiesShown[0].caption, "Properties of Cell");
    EXPECT_EQ(dialogs.symbolPropertiesShown[0].numObjects, "1");
    EXPECT_EQ(form->window().layout().SymbolById(1)->Name(), "Pad");
    EXPECT_TRUE(TreeTexts().contains("Pad"));
    EXPECT_FALSE(TreeTexts().contains("Cell"));
}

// A change shown by invalidating its area draws only that area, and what it draws there is
// what a full paint of the same state draws.
TEST_F(Form, AnInvalidatedAreaIsDrawnAloneAndMatchesAFullPaint) {
    Open();
    form->window().layout().MainSymbol()->AddRectangle(600000, 600000, 700000, 700000, 2);
    // A mark on the buffer far from the change, which only a full paint removes.
    form->Screen()->FillRect({0, 0, 6, 6}, gdi::Brush::Solid(gdi::RGB(0, 255, 0)));
    int n = form->PaintsFinished();
    form->view().InvalidateLayoutRect(600000, 600000, 700000, 700000);
    WaitForPaint(n);
    const QRect area = form->LastPaintArea();
    EXPECT_LT(area.width(), form->viewWidget()->width() / 4);
    EXPECT_EQ(form->BackBuffer().pixelColor(2, 2), QColor(0, 255, 0));
    QImage partial = form->BackBuffer().copy();
    n = form->PaintsFinished();
    form->RepaintViewNow();
    WaitForPaint(n);
    const QImage& full = form->BackBuffer();
    EXPECT_EQ(form->LastPaintArea(), form->viewWidget()->rect());
    EXPECT_NE(full.pixelColor(2, 2), QColor(0, 255, 0));
    const QPoint inside = area.center();
    EXPECT_NE(full.pixelColor(inside), QColor(255, 0, 0));   // the new rectangle is drawn
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) partial.setPixel(x, y, full.pixel(x, y));
    EXPECT_TRUE(partial == full);
}

// An arrow key moves the selection and repaints its old and new place: the inverted handles
// and frame are taken away there and drawn anew, exactly as a full paint draws them.
TEST_F(Form, AnArrowKeyRepaintsTheOldAndNewPlaceOfTheSelectionWithoutResidue) {
    grid.grid.Spacing = 20000;
    Open();
    SymbolDescription& top = *form->window().layout().MainSymbol();
    SelectInRect(top, 150000, 150000, 350000, 350000, 0);
    UpdateSelection(top);
    ASSERT_EQ(top.selection.selectedCount, 1);
    top.selection.frameShown = true;
    int n = form->PaintsFinished();
    form->InvalidateView();
    WaitForPaint(n);
    n = form->PaintsFinished();
    QTest::keyClick(form->tree(), Qt::Key_Right);
    WaitForPaint(n);
    EXPECT_EQ(top.selection.selX0, 220000);
    EXPECT_LT(form->LastPaintArea().width(), form->viewWidget()->width() / 2);
    const QImage partial = form->BackBuffer().copy();
    n = form->PaintsFinished();
    form->RepaintViewNow();
    WaitForPaint(n);
    EXPECT_TRUE(partial == form->BackBuffer());
}

// A drag of the selection in select mode repaints the old and the new place at once: what
// is on the screen afterwards is what a full paint draws, with no trace of the drag.
TEST_F(Form, DraggingTheSelectionRepaintsItsOldAndNewPlaceWithoutResidue) {
    grid.grid.Spacing = 1000;
    Open();
    SymbolDescription& top = *form->window().layout().MainSymbol();
    SelectInRect(top, 150000, 150000, 350000, 350000, 0);
    UpdateSelection(top);
    top.selection.frameShown = true;
    int n = form->PaintsFinished();
    form->InvalidateView();
    WaitForPaint(n);
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
        form->window().layout().WorldToDevice(x, y);
        return QPoint(x, y);
    };
    TLayoutView& view = form->view();
    const QPoint from = pixel(250000, 250000), to = pixel(400000, 300000);
    view.FormMouseMove(0, from.x(), from.y());
    view.FormMouseDown(mbLeft, 0, from.x(), from.y());
    view.FormMouseMove(ssLeft, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    view.FormMouseMove(ssLeft, to.x(), to.y());
    n = form->PaintsFinished();
    view.FormMouseUp(mbLeft, 0, to.x(), to.y());
    WaitForPaint(n);
    EXPECT_GT(top.selection.selX0, 300000);   // the call moved
    EXPECT_LT(form->LastPaintArea().width(), form->viewWidget()->width() / 2);
    // The pointer's coordinate label came back after the paint; a full paint takes it away.
    EXPECT_TRUE(view.LabelShown);
    view.HideCoordinateLabel();
    const QImage partial = form->BackBuffer().copy();
    n = form->PaintsFinished();
    form->RepaintViewNow();
    WaitForPaint(n);
    EXPECT_TRUE(partial == form->BackBuffer());
}

// A layout over the whole int32 range, the wheel turned seventy times each way at a
// corner, the arrow keys, Home and the scroll bars pushed to their ends: the window stays
// inside +-2,000,000,000 and every paint the form starts ends.
TEST_F(Form, WheelKeysAndBarsToTheEndsOfAWholeRangeLayout) {
    RegisterLayoutReader(FormatGds, [](Layout& l, const std::string&) {
        l.NewLayer(1, "metal", std::int32_t(gdi::RGB(255, 0, 0)), HatchSolid, 0);
        SymbolDescription& top = *l.MainSymbol();
        top.AddRectangle(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 1);
        top.AddRectangle(0, 0, 1, 1, 1);
        return true;
    });
    main.Settings.ShowGrid = true;
    Open("range.gds");
    RegisterLayoutReader(FormatGds, {});
    LayoutViewWidget* v = form->viewWidget();
    const auto inside = [&] {
        const auto e = Extent();
        EXPECT_LT(e[0], e[2]);
        EXPECT_LT(e[1], e[3]);
        EXPECT_GE(e[0], -MaxCoord);
        EXPECT_LE(e[2], MaxCoord);
        EXPECT_GE(e[1], -MaxCoord);
        EXPECT_LE(e[3], MaxCoord);
        EXPECT_EQ(form->LastPaintStatus(), DrawStatus::Done);
    };
    // The paint each step asks for has ended.
    const auto settle = [&](int before) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->PaintsFinished() > before && !form->Rendering(); }, 5000));
        inside();
    };
    const auto wheel = [&](QPointF p, int delta) {
        QWheelEvent e(p, v->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        const int n = form->PaintsFinished();
        QApplication::sendEvent(v, &e);
        settle(n);
    };
    for (int i = 0; i < 70; ++i) wheel(QPointF(v->width() - 1, 0), 120);
    EXPECT_LE(Extent()[2] - Extent()[0], 4);
    for (int i = 0; i < 70; ++i) wheel(QPointF(0, v->height() - 1), -120);
    EXPECT_EQ(Extent()[0], -MaxCoord);
    EXPECT_EQ(Extent()[2], MaxCoord);
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Home})
        for (int i = 0; i < 15; ++i) {
            const int n = form->PaintsFinished();
            QTest::keyClick(form->tree(), k);
            settle(n);
        }
    for (QScrollBar* bar : {form->hScrollBar(), form->vScrollBar()})
        for (auto action : {QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
                            QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum})
            for (int i = 0; i < 3; ++i) {
                const int n = form->PaintsFinished();
                bar->triggerAction(action);
                if (QTest::qWaitFor([&] { return form->PaintsFinished() > n; }, 50)) settle(n);
                inside();
            }
}
