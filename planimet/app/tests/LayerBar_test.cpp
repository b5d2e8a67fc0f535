// The layer bar and the layer properties dialog in the running frame: swatches of the
// current table, clicks that show and hide layers, a double click that opens the dialog,
// renumbering through it, and the Qt form driven offscreen.
#include "app/LayerBar.h"
#include "app/CalculatorFrame.h"
#include "app/LayoutWindow.h"
#include "app/tests/FrameTestSupport.h"
#include "common/tests/GdsBuilder.h"
#include "qt/QtLayerPropDialog.h"
#include "store/ElementRecord.h"
#include "store/VEXLayout.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedLayerPropDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

// The table from ThreeLayerSettings puts layers 1, 5 and 200 at positions 1, 2 and 3. Swatch takes
// a position, while IsVisible, GetLayer and EditLayerProperties take a layer number; as the two
// differ from the second layer on, a mix-up shows in the results.
class LayerBarTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return folder.PathOf(name); }

    // Settings whose own table holds layers 1, 5 and 200.
    std::string ThreeLayerSettings() {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(PathOf("Planimet.ini")) << "[Layers]\nLayer1=1\nLayer2=5\nLayer3=200\n"
                                                 "[Colors]\nLayer1=255,0,0\nLayer2=0,0,255\nLayer3=0,255,0\n"
                                                 "[FillStyles]\nLayer1=-1\nLayer2=-1\nLayer3=-1\n";
        return PathOf("Planimet.ini");
    }
    // Squares on layers 3 and 1.
    std::string File(const std::string& name) {
        // Two elements on layer 3 and one on layer 1 let the renumbering test tell the layers
        // apart by their counts.
        GdsBuilder g;
        g.Library(1e-8).BeginStructure("Vexlay~Main");
        g.Boundary(3, {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0});
        g.Boundary(3, {500, 500, 1500, 500, 1500, 1500, 500, 1500, 500, 500});
        g.Boundary(1, {2000, 0, 3000, 0, 3000, 1000, 2000, 1000, 2000, 0});
        g.End();
        g.Write(PathOf(name));
        return PathOf(name);
    }

    // As a member it outlives the frames, which are locals of the test bodies, so the folder is
    // removed after they are gone.
    TestFolder folder{"planimet_layerbar"};
};

// The number of elements on each layer.
std::map<int, int> LayersOfElements(VEXLayout& layout) {
    std::map<int, int> count;
    // The records are reached through plain pointers, so the walk stays between the lock and the
    // unlock, and what is returned is a count that refers to none of them.
    layout.LockLayout();
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r))
        ++count[int(RecordLayer(*r))];
    layout.UnlockLayout();
    return count;
}

void Show(CalculatorFrame& frame) {
    frame.resize(1000, 700);
    frame.show();
    // Handles the pending show and layout events, so that the swatches have their places before a
    // test clicks or grabs them.
    QApplication::processEvents();
}

TEST_F(LayerBarTest, SwatchesFollowTheTableAndComeBeforeTheTwoButtons) {
    CalculatorFrame frame(ThreeLayerSettings());
    Show(frame);
    LayerBar* bar = frame.Layers();
    ASSERT_EQ(bar->LayerCount(), 3);
    const QList<QAction*> actions = bar->actions();
    // Three swatches and the two buttons that show and hide all layers.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(bar->widgetForAction(actions[0]), bar->Swatch(1));
    EXPECT_EQ(bar->widgetForAction(actions[2]), bar->Swatch(3));
    EXPECT_EQ(bar->widgetForAction(actions[3])->objectName(), "23090");
    EXPECT_EQ(bar->widgetForAction(actions[4])->objectName(), "23091");
    EXPECT_EQ(bar->Swatch(1)->size(), QSize(36, 20));

    // Layer 200's colour rectangle starts 6 pixels further right than layer 5's.
    const QImage five = bar->Swatch(2)->grab().toImage(), twoHundred = bar->Swatch(3)->grab().toImage();
    // Finds the first column of row 10 with little red and strong green or blue. White fails for
    // its red and black for having neither, so this is the left edge of a blue or green rectangle.
    const auto firstColoured = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, 10);
            if (qRed(c) < 50 && (qGreen(c) > 200 || qBlue(c) > 200)) return x;
        }
        return -1;
    };
    EXPECT_EQ(firstColoured(twoHundred) - firstColoured(five), 6);
}

TEST_F(LayerBarTest, TheBarFollowsTheTableOfTheActiveWindow) {
    CalculatorFrame frame(ThreeLayerSettings());
    Show(frame);
    RecordingMessageBoxes boxes;
    LayerBar* bar = frame.Layers();
    ASSERT_TRUE(frame.OpenFile(File("a.gds")));   // layers 1 and 3
    EXPECT_EQ(bar->LayerCount(), 2);
    EXPECT_EQ(bar->actions().size(), 4);
    // A click reaches the window's own table, not the application's.
    QTest::mouseClick(bar->Swatch(2), Qt::LeftButton);
    // Position 2 is layer 3 in the window's table and layer 5 in the application's. Looking at
    // both shows which table the click changed.
    EXPECT_FALSE(frame.ActiveLayout()->Layers().IsVisible(3));
    EXPECT_TRUE(frame.OwnLayers().IsVisible(5));
    frame.Client()->closeAllSubWindows();
    // Lets the events that follow the closing run before the bar is counted again.
    QApplication::processEvents();
    EXPECT_EQ(bar->LayerCount(), 3);
    EXPECT_EQ(bar->actions().size(), 5);
    // The third action must still be a swatch, as rebuilt swatches could otherwise end up behind
    // the two buttons.
    EXPECT_EQ(bar->widgetForAction(bar->actions()[2]), bar->Swatch(3));
}

TEST_F(LayerBarTest, ClickingASwatchTogglesTheLayerAtItsPosition) {
    CalculatorFrame frame(ThreeLayerSettings());
    Show(frame);
    LayerBar* bar = frame.Layers();
    // Selecting the layer first shows that the click also gives up the selection, which goes back
    // to 0.
    frame.Settings().selectedLayer = 5;
    QTest::mouseClick(bar->Swatch(2), Qt::LeftButton);
    EXPECT_FALSE(frame.OwnLayers().IsVisible(5));
    // The table holds no layer 2, and such a number reads as visible. Were position 2 taken for a
    // layer number, this would be false.
    EXPECT_TRUE(frame.OwnLayers().IsVisible(2) && frame.OwnLayers().IsVisible(1));
    EXPECT_EQ(frame.Settings().selectedLayer, 0);

    // Hidden: the lower-left half in the layer's colour, the upper-right half hatched.
    const QImage hidden = bar->Swatch(2)->grab().toImage();
    EXPECT_EQ(hidden.pixelColor(20, 14), QColor(0, 0, 255));
    // Samples 5 by 4 pixels in the upper-right half. A hatch shows both black and some other
    // colour there, and none of the layer's blue may be left.
    int gaps = 0, black = 0, blue = 0;
    for (int x = 26; x < 31; ++x)
        for (int y = 5; y < 9; ++y) {
            const QColor c = hidden.pixelColor(x, y);
            black += c == QColor(Qt::black);
            blue += c == QColor(0, 0, 255);
            gaps += c != QColor(Qt::black) && c != QColor(0, 0, 255);
        }
    EXPECT_GT(gaps, 0);
    EXPECT_GT(black, 0);
    EXPECT_EQ(blue, 0);

    // Showing the selected layer by its swatch also gives up the selection.
    frame.Settings().selectedLayer = 5;
    // The right button toggles just as the left one does.
    QTest::mouseClick(bar->Swatch(2), Qt::RightButton);
    EXPECT_TRUE(frame.OwnLayers().IsVisible(5));
    EXPECT_EQ(frame.Settings().selectedLayer, 0);
    QTest::mouseClick(bar->Swatch(1), Qt::RightButton);
    EXPECT_FALSE(frame.OwnLayers().IsVisible(1));
    const QImage shown = bar->Swatch(2)->grab().toImage();
    // This pixel lies inside the area sampled above, so the blue has come back where the hatch
    // was.
    EXPECT_EQ(shown.pixelColor(28, 6), QColor(0, 0, 255));
}

TEST_F(LayerBarTest, RestingOnASwatchShowsTheLayersNameAfterAPause) {
    CalculatorFrame frame(ThreeLayerSettings());
    Show(frame);
    QWidget* swatch = frame.Layers()->Swatch(3);
    LayerNameWindow* names = frame.Layers()->NameWindow();
    // The event is made by hand and sent straight to the swatch, so the test does not depend on
    // where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(swatch->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(swatch, &enter);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Show/hide layer: Layer 200");
    EXPECT_EQ(names->text(), "Layer 200");
    // The text is set at once but the window waits for its pause. This has to be checked before
    // qWaitFor runs the event loop, which lets the pause end.
    EXPECT_FALSE(names->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return names->isVisible(); }, 2000));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(swatch, &leave);
    EXPECT_FALSE(names->isVisible());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "");
}

TEST_F(LayerBarTest, ShowAllAndHideAllReachEveryLayer) {
    CalculatorFrame frame(ThreeLayerSettings());
    Show(frame);
    // The layers start out visible, so hiding comes first; showing them first would prove nothing.
    QTest::mouseClick(frame.Layers()->findChild<QWidget*>("23091"), Qt::LeftButton);
    for (int n : {1, 5, 200}) EXPECT_FALSE(frame.OwnLayers().IsVisible(n)) << n;
    QTest::mouseClick(frame.Layers()->findChild<QWidget*>("23090"), Qt::LeftButton);
    for (int n : {1, 5, 200}) EXPECT_TRUE(frame.OwnLayers().IsVisible(n)) << n;
}

TEST_F(LayerBarTest, ADoubleClickLeavesTheLayerVisibleAndOpensItsProperties) {
    CalculatorFrame frame(ThreeLayerSettings());
    Show(frame);
    // Stands in for the real form, records what it was shown and takes its replies from `answers`.
    // With none queued, the first double click ends as a Cancel.
    ScriptedLayerPropDialog form;
    QWidget* swatch = frame.Layers()->Swatch(2);
    // Cancel first: the layer stays visible and as it was.
    QTest::mouseDClick(swatch, Qt::LeftButton);
    ASSERT_EQ(form.shown.size(), 1u);
    EXPECT_EQ(form.shown[0].index, "5");
    // A double click begins with a single click, which alone would hide the layer, so being
    // visible here means that this was undone.
    EXPECT_TRUE(frame.OwnLayers().IsVisible(5));
    std::int32_t colour = 0;
    frame.OwnLayers().GetLayer(5, nullptr, &colour, nullptr, nullptr);
    EXPECT_EQ(colour, LayerRGB(0, 0, 255));

    form.answers.push_back([](LayerPropEvents& d) {
        d.SwatchClicked(118);   // red
        d.SwatchClicked(128);   // horizontal hatch
        return true;
    });
    QTest::mouseDClick(swatch, Qt::LeftButton);
    // Hatches run from -1 upwards, so -2 cannot be mistaken for a stored one if GetLayer leaves
    // the variable alone.
    std::int32_t hatch = -2;
    frame.OwnLayers().GetLayer(5, nullptr, &colour, &hatch, nullptr);
    EXPECT_EQ(colour, LayerRGB(255, 0, 0));
    EXPECT_EQ(hatch, 0);
    EXPECT_TRUE(frame.OwnLayers().IsVisible(5));
}

TEST_F(LayerBarTest, RenumberingMovesTheActiveLayoutsElementsOnly) {
    // No settings file has been written at this path, so the frame starts from the built-in
    // values. The layers come from the two opened files.
    CalculatorFrame frame(PathOf("Planimet.ini"));
    Show(frame);
    RecordingMessageBoxes boxes;
    ASSERT_TRUE(frame.OpenFile(File("a.gds")));
    LayoutWindow* first = frame.ActiveLayout();
    ASSERT_TRUE(frame.OpenFile(File("b.gds")));
    LayoutWindow* second = frame.ActiveLayout();
    ASSERT_NE(first, second);

    ScriptedLayerPropDialog form;
    form.answers.push_back([](LayerPropEvents& d) {
        d.Fields().index = "9";   // as "Change..." leaves it
        return true;
    });
    // The selection is set to the layer about to be renumbered, to see whether it follows from 3
    // to 9.
    frame.Settings().selectedLayer = 3;
    ASSERT_TRUE(frame.EditLayerProperties(3));
    // Both elements of layer 3 moved to 9 in the active window, while the same layout in the other
    // window keeps its numbers.
    EXPECT_EQ(LayersOfElements(second->Layout()), (std::map<int, int>{{1, 1}, {9, 2}}));
    EXPECT_EQ(LayersOfElements(first->Layout()), (std::map<int, int>{{1, 1}, {3, 2}}));
    std::string name;
    EXPECT_TRUE(second->Layers().GetLayer(9, &name, nullptr, nullptr, nullptr));
    // Just the index was changed, so the layer keeps the name it got under its old number.
    EXPECT_EQ(name, "GDS-II Layer 3");
    EXPECT_FALSE(second->Layers().GetLayer(3, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(first->Layers().GetLayer(3, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(frame.Settings().selectedLayer, 9);
    // Still two layers: the entry was moved, not added beside the old one.
    EXPECT_EQ(frame.Layers()->LayerCount(), 2);
}

TEST_F(LayerBarTest, TheQtFormShowsTheLayerAndStoresWhatIsClicked) {
    CalculatorFrame frame(ThreeLayerSettings());
    Show(frame);
    InstallQtLayerPropDialog();
    // Must be set up before EditLayerProperties, which does not return until the dialog is closed;
    // the timer acts from inside the dialog's own event loop.
    WhenModal([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Layer properties");
        EXPECT_EQ(d->findChild<QLabel*>("167")->text(), "5");
        EXPECT_EQ(d->findChild<QLineEdit*>("166")->text(), "L5");
        EXPECT_FALSE(d->findChild<QLineEdit*>("166")->isEnabled());
        // Layer 5 is pure blue, so the blue bar starts at its end.
        EXPECT_EQ(d->findChild<QScrollBar*>("106")->value(), 255);
        QTest::mouseClick(d->findChild<QWidget*>("123"), Qt::LeftButton);   // solid
        QTest::mouseClick(d->findChild<QWidget*>("131"), Qt::LeftButton);   // dashed border
        // The red bar to the end, blue to 0: a line step ends a scroll action.
        d->findChild<QScrollBar*>("104")->setValue(254);
        // Steps from 254 to 255. Unlike setValue, triggerAction also emits actionTriggered, as a
        // user's click on the bar would.
        d->findChild<QScrollBar*>("104")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        d->findChild<QScrollBar*>("106")->setValue(0);
        QTest::keyClicks(d->findChild<QLineEdit*>("165"), " wide");
        // Ticking the box enables the short name field and, once stored, turns the table's default
        // short names off.
        d->findChild<QCheckBox*>("170")->click();
        EXPECT_TRUE(d->findChild<QLineEdit*>("166")->isEnabled());
        d->findChild<QPushButton*>("1")->click();
    });
    ASSERT_TRUE(frame.EditLayerProperties(5));
    // Takes the Qt form out again, so that later tests in the same process do not open it.
    InstallLayerPropDialogService(nullptr);
    std::string name;
    std::int32_t colour = 0, hatch = 0, pen = 0;
    frame.OwnLayers().GetLayer(5, &name, &colour, &hatch, &pen);
    EXPECT_EQ(colour, LayerRGB(255, 0, 0));
    EXPECT_EQ(hatch, -1);
    EXPECT_EQ(pen, 1);
    EXPECT_EQ(name, "Layer 5 wide");
    EXPECT_FALSE(frame.OwnLayers().DefaultShortNames());
}

TEST_F(LayerBarTest, TheQtFormsChangeButtonRefusesAUsedIndex) {
    CalculatorFrame frame(ThreeLayerSettings());
    Show(frame);
    InstallQtLayerPropDialog();
    RecordingMessageBoxes boxes;
    WhenModal([](QWidget* d) {
        QWidget* dialog = d;
        // The input box opens over the form: first a used index, then a free one.
        WhenModal(
            [dialog](QWidget* input) {
                input->findChild<QLineEdit*>()->setText("200");
                // Queued, so the box closes after this handler has returned and the wait for the
                // second box is already running.
                QMetaObject::invokeMethod(input, "accept", Qt::QueuedConnection);
                // The guarded pointer becomes null when the first box is destroyed. A plain
                // pointer could equal the address of the second box, which would then be skipped
                // without end.
                const QPointer<QWidget> first(input);
                WhenModal(
                    [](QWidget* again) {
                        again->findChild<QLineEdit*>()->setText("17");
                        QMetaObject::invokeMethod(again, "accept", Qt::QueuedConnection);
                    },
                    [dialog, first](QWidget* w) { return w == dialog || w == first.data(); });
            },
            [dialog](QWidget* w) { return w == dialog; });
        // The click opens a modal box and blocks until it closes. Run from the event loop, it lets
        // this handler first go on to start the timer below.
        QTimer::singleShot(0, d->findChild<QPushButton*>("171"), &QPushButton::click);
        // Waits for the form to show the new index before pressing OK. As a child of the dialog,
        // the timer is deleted with it.
        auto* check = new QTimer(d);
        QObject::connect(check, &QTimer::timeout, [d, check] {
            if (d->findChild<QLabel*>("167")->text() == "17") {
                check->stop();
                d->findChild<QPushButton*>("1")->click();
            }
        });
        check->start(10);
    });
    ASSERT_TRUE(frame.EditLayerProperties(5));
    InstallLayerPropDialogService(nullptr);
    // Exactly one message: 200 is taken and refused, 17 is free and passes without a word.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Layer already exists!"});
    EXPECT_TRUE(frame.OwnLayers().GetLayer(17, nullptr, nullptr, nullptr, nullptr));
    // The layer was renumbered from 5 to 17, so nothing remains under the old number.
    EXPECT_FALSE(frame.OwnLayers().GetLayer(5, nullptr, nullptr, nullptr, nullptr));
}

}   // namespace
