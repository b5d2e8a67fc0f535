// The frame's window commands: "Arrange icons" lines the minimised windows up along the
// bottom, and the help keys open the contents, an item's entry, or the context-help mode.
#include "app/CalculatorFrame.h"
#include "app/CalculatorHelp.h"
#include "app/LayoutWindow.h"
#include "app/WindowArrangement.h"
#include "app/tests/FrameTestSupport.h"
#include "qt/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// Places are the top left corners expected, in the order of the icons.
struct ArrangeCase {
    const char* name;
    int width, height;
    std::vector<IconSize> icons;
    std::vector<IconPlace> places;
};

// Each icon stands with its foot on the row's base, so y is the base less its own height. In the
// "tallest" case heights 20 and 40 give 180 and 160; the third icon no longer fits in the width of
// 300, so its row stands on 160 and it lands at 140. Touching the right edge exactly does not
// wrap. The first icon of a row is placed even if it is wider than the client, which keeps the
// last two cases from looking for room forever.
TEST(ArrangeIconsTest, IconsFillTheBottomRowThenTheRowsAbove) {
    const ArrangeCase cases[] = {
        {"none", 500, 400, {}, {}},
        {"one row", 500, 400, {{160, 30}, {160, 30}, {160, 30}}, {{0, 370}, {160, 370}, {320, 370}}},
        {"wraps",
         500,
         400,
         {{160, 30}, {160, 30}, {160, 30}, {160, 30}},
         {{0, 370}, {160, 370}, {320, 370}, {0, 340}}},
        {"exactly fits", 320, 100, {{160, 30}, {160, 30}}, {{0, 70}, {160, 70}}},
        {"the row above stands on the tallest",
         300,
         200,
         {{100, 20}, {100, 40}, {200, 20}},
         {{0, 180}, {100, 160}, {0, 140}}},
        {"wider than the client", 100, 100, {{160, 30}, {160, 30}}, {{0, 70}, {0, 40}}},
        {"zero-size client", 0, 0, {{160, 30}, {160, 30}}, {{0, -30}, {0, -60}}},
    };
    for (const ArrangeCase& c : cases)
        EXPECT_EQ(ArrangeIconPlaces(c.width, c.height, c.icons), c.places) << c.name;
}

// googletest builds a new fixture for each test. The frame is local to the test body, so it is
// destroyed before the folder that holds its settings file.
class WindowCommandsTest : public ::testing::Test {
protected:
    std::string Settings() const { return folder.PathOf("Planimet.ini"); }
    TestFolder folder{"planimet_window"};
};

TEST_F(WindowCommandsTest, ArrangeIconsMovesOnlyTheMinimisedWindows) {
    CalculatorFrame frame(Settings());
    frame.resize(900, 700);
    frame.show();
    for (int k = 0; k < 3; ++k) frame.ExecuteCommand(24331);   // three empty windows
    const QList<QMdiSubWindow*> subs = frame.Client()->subWindowList();
    // The lines below index the list up to 2, so a wrong count has to end the test here.
    ASSERT_EQ(subs.size(), 3);
    subs[1]->move(300, 200);
    subs[0]->showMinimized();
    subs[2]->showMinimized();
    // The icons are moved off the bottom after being minimised; otherwise they might already stand
    // where the command puts them and the test would prove nothing.
    subs[0]->move(400, 100);
    subs[2]->move(10, 10);
    const QPoint normal = subs[1]->pos();
    QApplication::processEvents();
    frame.ExecuteCommand(24364);
    // The subwindows are children of the viewport, so their coordinates are measured against its
    // height and not that of the whole area.
    const int bottom = frame.Client()->viewport()->height();
    EXPECT_EQ(subs[0]->geometry().topLeft(), QPoint(0, bottom - subs[0]->height()));
    // The second icon begins where the first one ends; the normal window between them in the list
    // takes no room.
    EXPECT_EQ(subs[2]->geometry().topLeft(), QPoint(subs[0]->width(), bottom - subs[2]->height()));
    EXPECT_EQ(subs[1]->pos(), normal);
    EXPECT_FALSE(subs[1]->isMinimized());
}

TEST_F(WindowCommandsTest, F1OpensTheContentsAndShiftF1TheNextCommandsEntry) {
    CalculatorFrame frame(Settings());
    frame.show();
    QApplication::processEvents();
    QTest::keyClick(&frame, Qt::Key_F1);
    ASSERT_NE(frame.Help(), nullptr);
    EXPECT_EQ(frame.Help()->CurrentPage().toString().toStdString(), CalculatorHelpContentsUrl());
    EXPECT_FALSE(frame.Help()->browser()->toPlainText().isEmpty());

    // Shift+F1, then a command: its entry is shown and the command does not run.
    const bool grid = frame.Settings().showGrid;
    QTest::keyClick(&frame, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(frame.InContextHelp());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    frame.Command(23053)->trigger();
    EXPECT_FALSE(frame.InContextHelp());
    // Qt returns null only when no override cursor is left on its stack, so this also shows that
    // the mode took back every cursor it had set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(frame.Settings().showGrid, grid);
    EXPECT_EQ(frame.Help()->CurrentPage().toString(), "qrc:/planimet-help/commands.html#h23053");
    // The mode serves one command only; the same action now runs as usual.
    frame.Command(23053)->trigger();
    EXPECT_NE(frame.Settings().showGrid, grid);

    // Esc leaves the mode without a command.
    QTest::keyClick(&frame, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_FALSE(frame.InContextHelp());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowCommandsTest, F1OnAHighlightedMenuItemShowsItsEntryWithoutChoosingIt) {
    CalculatorFrame frame(Settings());
    frame.show();
    QApplication::processEvents();
    QAction* rulers = frame.Command(23054);
    // value(0) gives null if the action belongs to nothing, and qobject_cast passes null on, so
    // the assertion below covers both an action without an owner and an owner that is no menu.
    auto* view = qobject_cast<QMenu*>(rulers->associatedObjects().value(0));
    ASSERT_NE(view, nullptr);
    const bool shown = frame.Settings().showRulers;
    view->popup(frame.mapToGlobal(QPoint(50, 50)));
    QApplication::processEvents();
    // This highlights the item without triggering it, as moving to it with the arrow keys would.
    view->setActiveAction(rulers);
    // The key goes to the menu and not to the frame, since an open popup is what receives the
    // keyboard.
    QTest::keyClick(view, Qt::Key_F1);
    QApplication::processEvents();
    // Asking for help also closes the menu, and the unchanged setting shows that the item was not
    // chosen on the way.
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(frame.Settings().showRulers, shown);
    ASSERT_NE(frame.Help(), nullptr);
    EXPECT_EQ(frame.Help()->CurrentPage().toString(), "qrc:/planimet-help/commands.html#h23054");
}

TEST_F(WindowCommandsTest, EveryCommandHasAnEntryOnTheCommandPage) {
    CalculatorFrame frame(Settings());
    QFile page(":/planimet-help/commands.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (QAction* a : frame.findChildren<QAction*>()) {
        bool numbered = false;
        // Commands carry their number as the object name. Actions with another name, such as those
        // Qt makes itself, fail the conversion and are skipped.
        const int id = a->objectName().toInt(&numbered);
        if (!numbered || (id >= 31990 && id <= 31993)) continue;   // the recent files
        // The page must hold an anchor such as h23053, because the topic address ends in it;
        // without the anchor the viewer would have no entry to go to.
        EXPECT_TRUE(text.contains(QString("name=\"h%1\"").arg(id))) << id;
        EXPECT_EQ(CalculatorHelpTopicUrl(id), "qrc:/planimet-help/commands.html#h" + std::to_string(id));
    }
    // A number without an entry falls back to the contents page.
    EXPECT_EQ(CalculatorHelpTopicUrl(1), CalculatorHelpContentsUrl());
}

}   // namespace
