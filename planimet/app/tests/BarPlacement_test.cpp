// Where the frame's bars stand: kept in the settings file when the program closes, docked
// again at the next start when they floated, and put back where they were when the View
// menu shows them again.
#include "app/BarPictures.h"
#include "app/CalculatorFrame.h"
#include "app/CalculatorSettings.h"
#include "app/tests/FrameTestSupport.h"
#include "profile/IniFile.h"
#include "store/TLayers.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Follows a tool bar's place in both directions between the ToolBarLocations section and the live
// frame. The table test needs no window: it loads a text into the settings, checks the numbers and
// saves them again. The fixture's tests run a real frame on an ini file in their own folder, move,
// float or hide bars, and compare the saved text with the rectangle measured on screen. Where the
// next start matters, a second frame is built on the same file after the first has gone.
struct SideCase {
    const char* written;
    int left;                            // the rectangle's left edge as read
    int toolSide, layerSide, modeSide;   // as read
    const char* rewritten;               // the tool bar's value saved again
};

TEST(BarLocationsTest, EachSideWordReadsAndIsWrittenBack) {
    // Sides are 0 floating, 1 top, 2 bottom, 3 left, 4 right. The last row has no side word and a
    // number beyond 16 bits: 40000 is held at 32767, the negative numbers stay, and the tool bar
    // falls back to side 1, so it is written back with Top.
    const SideCase cases[] = {
        {"10,20,300,50,Top", 10, 1, 1, 1, "10,20,300,50,Top"},
        {"10,20,300,50,Bottom", 10, 2, 2, 2, "10,20,300,50,Bottom"},
        {"10,20,300,50,Left", 10, 3, 3, 3, "10,20,300,50,Left"},
        {"10,20,300,50,Right", 10, 4, 4, 4, "10,20,300,50,Right"},
        {"10,20,300,50,Floating", 10, 0, 0, 0, "10,20,300,50,Floating"},
        // Anything else keeps each bar's own side: top, top, left.
        {"10,20,300,50,Hidden", 10, 1, 1, 3, "10,20,300,50,Top"},
        {"10,20,300,50,Topless", 10, 1, 1, 3, "10,20,300,50,Top"},
        {"-5,-7,40000,3", -5, 1, 1, 3, "-5,-7,32767,3,Top"},
    };
    // Settings and ini are new in every round, so a side left by the case before cannot pass for a
    // bar's own default.
    for (const SideCase& c : cases) {
        IniFile ini;
        for (const char* key : {"ButtonBar", "LayerBar", "ModeBar"})
            ini.Write("ToolBarLocations", key, c.written);
        CalculatorSettings s;
        TLayers layers;
        LoadCalculatorSettings(ini, s, layers);
        EXPECT_EQ(s.toolBar.side, c.toolSide) << c.written;
        EXPECT_EQ(s.layerBar.side, c.layerSide) << c.written;
        EXPECT_EQ(s.modeBar.side, c.modeSide) << c.written;
        EXPECT_EQ(s.toolBar.left, c.left) << c.written;
        IniFile out;
        ASSERT_TRUE(SaveCalculatorSettings(out, s, &layers));
        EXPECT_EQ(out.Read("ToolBarLocations", "ButtonBar").value_or(""), c.rewritten) << c.written;
    }
}

class BarPlacementTest : public ::testing::Test {
protected:
    // Reads the file from disk again at every call, so it sees what was really saved; "(absent)"
    // tells a missing key from a wrong value in the failure text.
    std::string Saved(const char* key) {
        IniFile ini(path);
        ini.Load();
        return ini.Read("ToolBarLocations", key).value_or("(absent)");
    }
    static QToolBar* Bar(CalculatorFrame& frame, const char* name) {
        return frame.findChild<QToolBar*>(name);
    }
    // The fixed geometry gives the bars room to dock, and the events must run before a bar is
    // measured, since the layout is not settled until then.
    static void Show(CalculatorFrame& frame) {
        frame.setGeometry(100, 100, 900, 600);
        frame.show();
        QApplication::processEvents();
    }
    // Drags the bar by its handle into the middle of the frame, where it floats.
    static bool Float(QToolBar* bar) {
        // Where the handle can be gripped depends on the style, so the press is tried at x = 1 to
        // 11 until one try makes the bar float.
        for (int x = 1; x < 12 && !bar->isFloating(); ++x) {
            const QPoint handle(x, bar->height() / 2);
            // The global point is worked out from the bar's position at the time of sending,
            // because the bar may have moved since the event before.
            const auto send = [bar](QEvent::Type type, QPoint at, Qt::MouseButton button,
                                    Qt::MouseButtons held) {
                QMouseEvent e(type, QPointF(at), QPointF(bar->mapToGlobal(at)), button, held, {});
                QApplication::sendEvent(bar, &e);
            };
            // A whole drag: press, five moves that end at the offset (50, 200), and release at
            // that same offset.
            send(QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
            for (int k = 1; k <= 5; ++k)
                send(QEvent::MouseMove, handle + QPoint(10 * k, 40 * k), Qt::NoButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, handle + QPoint(50, 200), Qt::LeftButton, Qt::NoButton);
            QApplication::processEvents();
        }
        return bar->isFloating();
    }
    // Builds the text in the form the settings file uses, in screen coordinates. Right and bottom
    // are corner plus size: a 300 x 30 bar at (100, 130) on top gives "100,130,400,160,Top".
    static std::string RectText(QToolBar* bar, const char* side) {
        const QPoint at = bar->mapToGlobal(QPoint(0, 0));
        return std::to_string(at.x()) + "," + std::to_string(at.y()) + "," +
               std::to_string(at.x() + bar->width()) + "," + std::to_string(at.y() + bar->height()) + "," +
               side;
    }

    // Must stand before path, which is initialised from it; members are set up in the order of
    // their declaration.
    TestFolder folder{"planimet_bars"};
    std::string path = folder.PathOf("Planimet.ini");
};

TEST_F(BarPlacementTest, BarsAreSavedWhereTheyStandAndHiddenOnesAsNeverSaved) {
    {
        // The inner block ends this frame before the second one opens the same settings file.
        CalculatorFrame frame(path);
        Show(frame);
        QToolBar* tools = Bar(frame, "ButtonBar");
        // addToolBar on a bar the frame already has moves it to the new area, which stands in for
        // a drag by the user.
        frame.addToolBar(Qt::BottomToolBarArea, tools);
        frame.addToolBar(Qt::RightToolBarArea, Bar(frame, "ModeBar"));
        QApplication::processEvents();
        frame.ExecuteCommand(23082);   // the layer bar hidden from the View menu
        EXPECT_FALSE(frame.Command(23082)->isChecked());
        ASSERT_TRUE(frame.SaveSettings());
        EXPECT_EQ(Saved("ButtonBar"), RectText(tools, "Bottom"));
        EXPECT_EQ(Saved("ModeBar"), RectText(Bar(frame, "ModeBar"), "Right"));
        // The hidden bar is not saved where it stood. It gets this rectangle with Right, so the
        // next start docks it on the right, although an unknown side word would put it at the top.
        EXPECT_EQ(Saved("LayerBar"), "750,78,800,464,Right");
    }
    // The next start docks each bar on its saved side, the rectangle read back as written.
    CalculatorFrame again(path);
    Show(again);
    EXPECT_EQ(again.toolBarArea(Bar(again, "ButtonBar")), Qt::BottomToolBarArea);
    EXPECT_EQ(again.toolBarArea(Bar(again, "ModeBar")), Qt::RightToolBarArea);
    EXPECT_EQ(again.toolBarArea(Bar(again, "LayerBar")), Qt::RightToolBarArea);
    const BarPlacement& tools = again.Settings().toolBar;
    EXPECT_EQ(std::to_string(tools.left) + "," + std::to_string(tools.top) + "," +
                  std::to_string(tools.right) + "," + std::to_string(tools.bottom) + ",Bottom",
              Saved("ButtonBar"));
}

TEST_F(BarPlacementTest, BarsSavedFloatingStartDockedOnTheirOwnSides) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the frame reads it.
    std::ofstream(path) << "[ToolBarLocations]\nButtonBar=300,300,500,330,Floating\n"
                           "LayerBar=300,400,500,430,Floating\nModeBar=300,500,340,600,Floating\n";
    CalculatorFrame frame(path);
    Show(frame);
    EXPECT_EQ(frame.toolBarArea(Bar(frame, "ButtonBar")), Qt::TopToolBarArea);
    EXPECT_EQ(frame.toolBarArea(Bar(frame, "LayerBar")), Qt::TopToolBarArea);
    EXPECT_EQ(frame.toolBarArea(Bar(frame, "ModeBar")), Qt::LeftToolBarArea);
    // Loading alone keeps side 0 for Floating; it is the frame's start that turns it into 1, 1 and
    // 3. The rectangle is left alone, so left is still 300.
    EXPECT_EQ(frame.Settings().toolBar.side, 1);
    EXPECT_EQ(frame.Settings().layerBar.side, 1);
    EXPECT_EQ(frame.Settings().modeBar.side, 3);
    EXPECT_EQ(frame.Settings().toolBar.left, 300);
    for (QToolBar* bar : {Bar(frame, "ButtonBar"), Bar(frame, "LayerBar"), Bar(frame, "ModeBar")})
        EXPECT_FALSE(bar->isFloating()) << bar->objectName().toStdString();
}

TEST_F(BarPlacementTest, HidingABarRemembersItsPlaceAndShowingPutsItBack) {
    CalculatorFrame frame(path);
    Show(frame);
    QToolBar* tools = Bar(frame, "ButtonBar");
    // Left is not this bar's own side, so a bar that merely returned to its default would fail the
    // checks below.
    frame.addToolBar(Qt::LeftToolBarArea, tools);
    QApplication::processEvents();
    const std::string where = RectText(tools, "Left");
    frame.ExecuteCommand(23080);
    EXPECT_FALSE(tools->isVisible());
    EXPECT_FALSE(frame.Command(23080)->isChecked());
    EXPECT_EQ(frame.Settings().toolBar.side, 3);
    EXPECT_EQ(frame.Settings().toolBar.left, tools->mapToGlobal(QPoint(0, 0)).x());
    // The same command toggles: the first call hid the bar and stored its place, this one shows it
    // from there.
    frame.ExecuteCommand(23080);
    QApplication::processEvents();
    EXPECT_TRUE(tools->isVisible());
    EXPECT_TRUE(frame.Command(23080)->isChecked());
    EXPECT_EQ(frame.toolBarArea(tools), Qt::LeftToolBarArea);
    EXPECT_EQ(RectText(tools, "Left"), where);
}

TEST_F(BarPlacementTest, AFloatingBarIsSavedFloatingAndHidesAndShowsInPlace) {
    {
        CalculatorFrame frame(path);
        Show(frame);
        QToolBar* tools = Bar(frame, "ButtonBar");
        // Nothing below means anything for a docked bar, so the test stops here if the drag did
        // not work.
        ASSERT_TRUE(Float(tools));
        const QPoint corner = tools->mapToGlobal(QPoint(0, 0));
        frame.ExecuteCommand(23080);
        EXPECT_FALSE(tools->isVisible());
        // Hiding stores the floating state as side 0 with the screen corner, which is what lets
        // the next call bring the bar back floating at the same point.
        EXPECT_EQ(frame.Settings().toolBar.side, 0);
        EXPECT_EQ(QPoint(frame.Settings().toolBar.left, frame.Settings().toolBar.top), corner);
        frame.ExecuteCommand(23080);
        QApplication::processEvents();
        EXPECT_TRUE(tools->isVisible());
        EXPECT_TRUE(tools->isFloating());
        EXPECT_EQ(tools->mapToGlobal(QPoint(0, 0)), corner);
        ASSERT_TRUE(frame.SaveSettings());
        EXPECT_EQ(Saved("ButtonBar"), RectText(tools, "Floating"));
    }
    // The next start docks it at the top again.
    CalculatorFrame again(path);
    Show(again);
    EXPECT_FALSE(Bar(again, "ButtonBar")->isFloating());
    EXPECT_EQ(again.toolBarArea(Bar(again, "ButtonBar")), Qt::TopToolBarArea);
    EXPECT_EQ(again.Settings().toolBar.side, 1);
}

TEST_F(BarPlacementTest, TheButtonsShowPicturesInTheirOrderWithTheMenuTextsAsTooltips) {
    CalculatorFrame frame(path);
    Show(frame);
    std::vector<std::string> tools;
    // A separator has no useful tooltip, so it is noted as "|" and the groups are checked along
    // with the order.
    for (QAction* a : Bar(frame, "ButtonBar")->actions())
        tools.push_back(a->isSeparator() ? "|" : a->toolTip().toStdString());
    EXPECT_EQ(tools, (std::vector<std::string>{"Open", "|", "Print", "|", "Calculate", "Select bounds", "|",
                                               "Grid setup", "Grid +", "Grid -"}));
    EXPECT_EQ(Bar(frame, "ButtonBar")->windowTitle(), "Toolbar");
    EXPECT_EQ(Bar(frame, "ModeBar")->windowTitle(), "Mode");
    EXPECT_EQ(Bar(frame, "LayerBar")->windowTitle(), "Layers");
    std::vector<std::string> modes;
    for (QAction* a : Bar(frame, "ModeBar")->actions()) modes.push_back(a->toolTip().toStdString());
    EXPECT_EQ(modes, (std::vector<std::string>{"Zoom", "Measure"}));

    // The open button shows its green arrow, the calculate picture its yellow flash; the menu
    // items stay without pictures.
    const auto count = [](const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        return n;
    };
    QAction* open = frame.Command(24332);
    EXPECT_FALSE(open->isIconVisibleInMenu());
    // Grabs the button widget itself, which proves that the picture reaches the bar; the calculate
    // picture is taken from the action's icon instead.
    EXPECT_GT(count(Bar(frame, "ButtonBar")->widgetForAction(open)->grab().toImage(), QColor(0, 128, 0)), 5);
    EXPECT_GT(count(frame.Command(23089)->icon().pixmap(22, 20).toImage(), QColor(255, 255, 0)), 20);
    EXPECT_TRUE(BarPicture(23090).isNull());

    // The tooltip comes from the menu text: the shortcut after the tab and the trailing dots go,
    // and so does a single &, while && becomes one &. "&Open...\tCtrl+O" gives "Open", and "Grid
    // -" has nothing to drop.
    EXPECT_EQ(BarToolTip(24332, "&Open...\tCtrl+O"), "Open");
    EXPECT_EQ(BarToolTip(23025, "Grid -"), "Grid -");
    EXPECT_EQ(BarToolTip(23088, "&Select bounds..."), "Select bounds");
    EXPECT_EQ(BarToolTip(1, "A && B..."), "A & B");
}

}   // namespace
