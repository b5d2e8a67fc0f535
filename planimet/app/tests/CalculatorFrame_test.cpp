// The program's windows driven offscreen: files read from disk through the open table, the
// commands' enable rules, the dialogs' texts, the hand-over between two starts, a picture.
#include "app/CalcDialogs.h"
#include "app/CalculatorFrame.h"
#include "app/LayoutWindow.h"
#include "app/Startup.h"
#include "app/tests/FrameTestSupport.h"
#include "common/tests/GdsBuilder.h"
#include "formats/LayoutFileReaders.h"
#include "profile/IniFile.h"
#include "qt/SingleInstance.h"
#include "store/VEXLayout.h"
#include "ui/RecordingMessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Drives whole windows without a user: GDS files are written to a temporary folder, opened through
// the frame, and the results read from the layout, the settings or the files left behind. Dialogs
// are modal, so a test hands WhenModal its steps first and then runs the command that opens the
// dialog. Inside those steps the controls are found by object name, a number as text. Message
// boxes are collected by RecordingMessageBoxes, which is created before the action expected to
// raise one. The main function at the end supplies the application object and the readers that the
// tests rely on.
template <class T>
T* Item(QWidget* dialog, const char* id) {
    T* w = dialog->findChild<T*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// A missing button has already been reported by Item, so the click is skipped and the test runs on
// instead of crashing. "2" cancels the dialogs here; "1" confirms them, but in the Calculate
// dialog it starts a calculation and leaves the dialog open.
void Click(QWidget* dialog, const char* id) {
    if (auto* b = Item<QPushButton>(dialog, id)) b->click();
}

// The folder name carries the process id and the test's name, so tests run side by side in several
// processes do not share files.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() {
        dir = fs::temp_directory_path() /
              ("planimet_app_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~FrameTest() override {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    // Two overlapping 10 x 10 um squares on layer 3 and one on layer 1 at the top level.
    std::string MainFile() {
        GdsBuilder g;
        // This structure name is what makes the contents the top level; SymbolsFile has none of
        // that name, and opening it leads to the question for a main symbol. At 1e-8 m per unit,
        // 1000 units are 10 um.
        g.Library(1e-8).BeginStructure("Vexlay~Main");
        g.Boundary(3, {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0});
        g.Boundary(3, {500, 500, 1500, 500, 1500, 1500, 500, 1500, 500, 500});
        g.Boundary(1, {2000, 0, 3000, 0, 3000, 1000, 2000, 1000, 2000, 0});
        g.End();
        const std::string path = PathOf("main.gds");
        // Written anew at every call but always under the same path, so calling MainFile() again
        // also serves to name the file already open.
        g.Write(path);
        return path;
    }
    // No top level: two symbols, TOP and CELL_A.
    std::string SymbolsFile() {
        GdsBuilder g;
        g.Library(1e-8).BeginStructure("TOP");
        g.Boundary(3, {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0});
        // Ends TOP before CELL_A begins. TOP is written first, so the sorted list in the dialog
        // differs from the file's order.
        g.Empty(GDS_ENDSTR).BeginStructure("CELL_A");
        g.Boundary(3, {0, 0, 500, 0, 500, 500, 0, 500, 0, 0});
        g.End();
        const std::string path = PathOf("symbols.gds");
        g.Write(path);
        return path;
    }

    fs::path dir;
};

TEST_F(FrameTest, LayoutCommandsAreEnabledOnlyWithALayoutWindow) {
    CalculatorFrame frame(PathOf("Planimet.ini"));
    const int layoutCommands[] = {23089, 23088, 23035, 23036, 23050, 23051, 23052, 23085};
    const int always[] = {24332, 24339, 24310, 23023, 23024, 23025, 23032, 23053, 23054, 23055, 23060,
                          23061, 23062, 23070, 23071, 23080, 23081, 23082, 23083, 24361, 24362, 24364,
                          24365, 2009, 24331, 23022, 23020};
    for (int id : layoutCommands) EXPECT_FALSE(frame.Command(id)->isEnabled()) << id;
    for (int id : always) EXPECT_TRUE(frame.Command(id)->isEnabled()) << id;
    ASSERT_TRUE(frame.OpenFile(MainFile()));
    for (int id : layoutCommands) EXPECT_TRUE(frame.Command(id)->isEnabled()) << id;
    frame.Client()->closeAllSubWindows();
    // Pending events are run and the update is requested directly, so the check does not depend on
    // when the frame would refresh its commands by itself.
    QApplication::processEvents();
    frame.UpdateCommands();
    for (int id : layoutCommands) EXPECT_FALSE(frame.Command(id)->isEnabled()) << id;
}

TEST_F(FrameTest, AFileOpensThroughTheOpenTableWithItsLayerTable) {
    CalculatorFrame frame(PathOf("Planimet.ini"));
    RecordingMessageBoxes boxes;
    ASSERT_TRUE(frame.OpenFile(MainFile()));
    LayoutWindow* w = frame.ActiveLayout();
    ASSERT_NE(w, nullptr);
    std::string name;
    ASSERT_TRUE(w->Layers().GetLayer(3, &name, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, "GDS-II Layer 3");
    EXPECT_TRUE(w->Layers().GetLayer(1, nullptr, nullptr, nullptr, nullptr));
    // The addresses are compared: the frame must hand out the active window's own layer table, not
    // an equal copy.
    EXPECT_EQ(&frame.CurrentLayers(), &w->Layers());
    const Box32 b = w->Layout().CalcBounds();
    // The right edge 3000 comes from the layer 1 square, the top 1500 from the second square on
    // layer 3.
    EXPECT_EQ(b, (Box32{0, 0, 3000, 1500}));
    EXPECT_FALSE(w->MainSymbolPending());
    EXPECT_EQ(frame.Settings().recentFiles.front(), MainFile());

    // Open twice: refused; a file that does not read leaves no window.
    EXPECT_FALSE(frame.OpenFile(MainFile()));
    EXPECT_EQ(boxes.texts().back(), "File is already loaded.");
    std::ofstream(PathOf("bad.gds")) << "not a stream";
    EXPECT_FALSE(frame.OpenFile(PathOf("bad.gds")));
    // Still the one window from the first opening: neither the repeated file nor the unreadable
    // one added another.
    EXPECT_EQ(frame.Client()->subWindowList().size(), 1);
}

TEST_F(FrameTest, MainSymbolChoiceListsSortedAndPlacesTheChosenAtTheOrigin) {
    CalculatorFrame frame(PathOf("Planimet.ini"));
    QStringList offered;
    // Has to be set before OpenFile, because the question comes up later from the event loop and
    // would otherwise wait for an answer.
    WhenModal([&](QWidget* d) {
        auto* combo = Item<QComboBox>(d, "4090");
        for (int k = 0; k < combo->count(); ++k) offered << combo->itemText(k);
        // Chosen by text, since TOP stands second in the sorted list; accepting the first entry
        // would place CELL_A.
        combo->setCurrentIndex(combo->findText("TOP"));
        Click(d, "1");
    });
    ASSERT_TRUE(frame.OpenFile(SymbolsFile()));
    LayoutWindow* w = frame.ActiveLayout();
    // OpenFile returns before the main symbol is chosen. The wait runs the event loop until the
    // question is settled and an element is stored, for at most 3 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->MainSymbolPending() && w->Layout().ElementWords().size() > 0 &&
                                             w->Layout().ElementEndIndex() > 0; }, 3000));
    EXPECT_EQ(offered, (QStringList{"CELL_A", "TOP"}));
    VEXLayout& layout = w->Layout();
    // The element records are walked between LockLayout and UnlockLayout.
    layout.LockLayout();
    ElementRecord* rec = layout.FirstElement();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(RecordType(*rec), std::uint32_t(SymbolRef));
    // Word 5 of a symbol reference holds the index that GetSymbol takes.
    EXPECT_EQ(SymbolName(layout.GetSymbol(std::int32_t(rec[5]))), "TOP");
    const TransformMatrix m = ReadMatrix(rec);
    // Unit matrix with zero offset: the symbol is neither scaled, turned nor moved.
    EXPECT_EQ(m, (TransformMatrix{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(layout.NextElement(rec), nullptr);
    layout.UnlockLayout();

    // Cancelled: the window stays empty and is not asked again.
    WhenModal([&](QWidget* d) { Click(d, "2"); });
    CalculatorFrame other(PathOf("Other.ini"));
    ASSERT_TRUE(other.OpenFile(SymbolsFile()));
    LayoutWindow* empty = other.ActiveLayout();
    // Cancelling also clears the pending state, so this ends without any element having been
    // placed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !empty->MainSymbolPending(); }, 3000));
    QApplication::processEvents();
    empty->Layout().LockLayout();
    EXPECT_EQ(empty->Layout().FirstElement(), nullptr);
    empty->Layout().UnlockLayout();
}

TEST_F(FrameTest, BoundsDialogStoresMicrometresAndRefusesAnEmptyRectangle) {
    CalculatorFrame frame(PathOf("Planimet.ini"));
    RecordingMessageBoxes boxes;
    ASSERT_TRUE(frame.OpenFile(MainFile()));
    LayoutWindow* w = frame.ActiveLayout();
    QStringList shown;
    WhenModal([&](QWidget* d) {
        for (const char* id : {"4090", "4091", "4092", "4093"}) shown << Item<QLineEdit>(d, id)->text();
        // The fields are left, right, bottom, top in micrometres, and the box is {left, bottom,
        // right, top} in units of 0.01 um, rounded to the nearest. -0.004 is -0.4 units and
        // becomes 0, 0.005 is 0.5 and becomes 1, 12.34 becomes 1234 and 20 becomes 2000.
        Item<QLineEdit>(d, "4090")->setText("-0.004");
        Item<QLineEdit>(d, "4091")->setText("12.34");
        Item<QLineEdit>(d, "4092")->setText("0.005");
        Item<QLineEdit>(d, "4093")->setText("20");
        Click(d, "1");
    });
    w->CmSelectBounds();
    EXPECT_EQ(shown, (QStringList{"0.00", "30.00", "0.00", "15.00"}));
    EXPECT_EQ(w->Layout().CalcBounds(), (Box32{0, 1, 1234, 2000}));

    WhenModal([&](QWidget* d) {
        // Left is 0 from the first round, so a right edge of 0 gives width 0. The message appears
        // and the stored rectangle stays as it was.
        Item<QLineEdit>(d, "4091")->setText("0");
        Click(d, "1");
    });
    w->CmSelectBounds();
    EXPECT_EQ(boxes.texts().back(), "Width and height of bounding rectangle must be larger than 0");
    EXPECT_EQ(w->Layout().CalcBounds(), (Box32{0, 1, 1234, 2000}));

    WhenModal([&](QWidget* d) {
        // This button fills the fields from the drawing's extent again, 30 x 15 um, in place of
        // the stored rectangle. Cancel then drops that, so the bounds stay at the values of the
        // first round.
        Click(d, "101");
        shown.clear();
        for (const char* id : {"4090", "4091", "4092", "4093"}) shown << Item<QLineEdit>(d, id)->text();
        Click(d, "2");
    });
    w->CmSelectBounds();
    EXPECT_EQ(shown, (QStringList{"0.00", "30.00", "0.00", "15.00"}));
    EXPECT_EQ(w->Layout().CalcBounds(), (Box32{0, 1, 1234, 2000}));
}

// The frame and the dialog over it as one picture.
QImage Picture(QWidget& frame, QWidget* dialog) {
    QImage image = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    // Both positions are screen coordinates; their difference is the dialog's place inside the
    // frame's picture. The dialog is a window of its own and is not part of the frame's grab.
    p.drawPixmap(dialog->geometry().topLeft() - frame.geometry().topLeft(), dialog->grab());
    return image;
}

TEST_F(FrameTest, CalculateDialogShowsTheAreaOfAFileReadFromDiskAndLeavesTheLayout) {
    CalculatorFrame frame(PathOf("Planimet.ini"));
    frame.setGeometry(0, 0, 900, 700);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(MainFile()));
    LayoutWindow* w = frame.ActiveLayout();
    // The picture grabbed below paints the window once: in slices a busy machine could leave
    // it half drawn.
    w->SetSlicedPainting(false);
    frame.Client()->activeSubWindow()->setGeometry(0, 0, 620, 400);
    QApplication::processEvents();
    // A copy, not a reference, so that it can show a change made to the layout by the calculation.
    const std::vector<std::uint32_t> before = w->Layout().ElementWords();

    struct Texts {
        QString area, loading;
    };
    std::vector<Texts> texts;
    QImage picture;
    QRect dialogRect;
    WhenModal([&](QWidget* d) {
        texts.push_back({Item<QLabel>(d, "101")->text(), Item<QLabel>(d, "102")->text()});
        EXPECT_EQ(Item<QLineEdit>(d, "4090")->text(), "1");
        // The dialog proposes layer 1; the overlapping squares are on layer 3.
        Item<QLineEdit>(d, "4090")->setText("3");
        Click(d, "1");
        texts.push_back({Item<QLabel>(d, "101")->text(), Item<QLabel>(d, "102")->text()});
        // Calculated a second time to show that nothing adds up between runs: both results must
        // read the same.
        Click(d, "1");
        texts.push_back({Item<QLabel>(d, "101")->text(), Item<QLabel>(d, "102")->text()});
        d->move(frame.geometry().topLeft() + QPoint(360, 420));
        QApplication::processEvents();
        picture = Picture(frame, d);
        dialogRect = QRect(d->geometry().topLeft() - frame.geometry().topLeft(), d->size());
        Click(d, "2");
    });
    w->CmCalculate();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].area, "Press Calculate to start calculation...");
    EXPECT_EQ(texts[0].loading, "");
    // Union of the squares: 175 um2 of the 30 x 15 um rectangle.
    EXPECT_EQ(texts[1].area, "Total area: 175.00 square micrometer");
    EXPECT_EQ(texts[1].loading, "Loading: 38.9 %");
    EXPECT_EQ(texts[2].area, texts[1].area);
    EXPECT_EQ(texts[2].loading, texts[1].loading);
    // Compared only up to the end index, since words beyond it do not belong to an element.
    EXPECT_EQ(std::vector<std::uint32_t>(w->Layout().ElementWords().begin(),
                                         w->Layout().ElementWords().begin() + std::ptrdiff_t(w->Layout().ElementEndIndex())),
              std::vector<std::uint32_t>(before.begin(), before.begin() + std::ptrdiff_t(w->Layout().ElementEndIndex())));

    // The picture: the layer's colour inside the layout window, the dialog's text over it.
    ASSERT_FALSE(picture.isNull());
    // Set this variable to a file name to keep the picture for a look by eye; the checks run
    // either way.
    if (const char* out = std::getenv("PLANIMET_SCREENSHOT")) picture.save(out);
    std::int32_t colour = 0;
    ASSERT_TRUE(w->Layers().GetLayer(3, nullptr, &colour, nullptr, nullptr));
    // The layer table keeps red in the lowest byte, then green, then blue, so 0x0000FF is pure
    // red.
    const QRgb layer = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QRect client(w->mapTo(&frame, QPoint(0, 0)), w->size());
    int layerPixels = 0, darkInDialog = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The top byte is set because qRgb gives an opaque colour, and the comparison covers
            // all 32 bits.
            const QRgb p = picture.pixel(x, y) | 0xFF000000u;
            if (client.contains(x, y) && p == layer) ++layerPixels;
            if (dialogRect.contains(x, y) && qGray(p) < 80) ++darkInDialog;
        }
    // Lower limits, not exact counts: the dialog covers part of the drawing, and the amount of
    // dark text depends on the font.
    EXPECT_GT(layerPixels, 1000);
    EXPECT_GT(darkInDialog, 200);
}

TEST_F(FrameTest, ASecondStartHandsItsFileToTheFirst) {
    CalculatorFrame frame(PathOf("Planimet.ini"));
    const QString socket = QString::fromStdString(PathOf("planimet.socket"));
    SingleInstance first(socket);
    ASSERT_TRUE(first.Listen());
    ReceiveHandOvers(first, frame);
    SingleInstance second(socket);
    // Both instances live in this one process; the second cannot listen because the first already
    // holds the socket.
    EXPECT_FALSE(second.Listen());
    ASSERT_TRUE(second.ForwardToRunning(HandOverNames({QString::fromStdString(MainFile())})));
    // The name arrives through the event loop, so the window appears some time after the
    // forwarding has succeeded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.Client()->subWindowList().size() == 1; }, 3000));
    EXPECT_EQ(frame.ActiveLayout()->Path(), MainFile());
    // A start without a file only raises the first.
    ASSERT_TRUE(second.ForwardToRunning(HandOverNames({})));
    // No window is expected here, so there is no condition to wait for; a fixed time gives a wrong
    // one the chance to appear.
    QTest::qWait(100);
    EXPECT_EQ(frame.Client()->subWindowList().size(), 1);
}

TEST_F(FrameTest, ClosingWritesTheSettingsWithTheLastNormalRectangle) {
    {
        CalculatorFrame frame(PathOf("Planimet.ini"));
        frame.setGeometry(30, 40, 700, 500);
        frame.show();
        QApplication::processEvents();
        // Closed while minimised, so the saved rectangle has to be the one the window had before.
        frame.showMinimized();
        QApplication::processEvents();
        // Closing is what writes the settings; the file is read below once the frame is gone.
        frame.close();
    }
    IniFile ini(PathOf("Planimet.ini"));
    ASSERT_TRUE(ini.Load());
    const std::string location = ini.Read("MainWindow", "Location").value_or("");
    CalculatorSettings s;
    TLayers layers;
    LoadCalculatorSettings(ini, s, layers);
    // The rectangle is stored as left, top, right, bottom, so these differences are width and
    // height. Only lower limits are checked, enough to rule out a minimised window's size.
    EXPECT_GT(s.mainWindow[2] - s.mainWindow[0], 150) << location;
    EXPECT_GT(s.mainWindow[3] - s.mainWindow[1], 100) << location;
    EXPECT_EQ(ini.Read("Settings", "GridSize").value_or(""), "100");
}

TEST_F(FrameTest, PreferencesLimitTheSegmentCountsAndMarkRingsAsWires) {
    CalculatorFrame frame(PathOf("Planimet.ini"));
    // Counts are held between 5 and 360: 3 becomes 5 and 1000 becomes 360. Text is read as far as
    // it is a number, so "12abc" gives 12, while "x" gives no number and ends at the lower limit,
    // as -7 does.
    const struct {
        const char* circles;
        const char* rings;
        long storedCircles, storedRings;
    } cases[] = {{"3", "1000", 5, 360}, {"12abc", "x", 12, 5}, {"-7", "360", 5, 360}};
    for (const auto& c : cases) {
        WhenModal([&](QWidget* d) {
            Item<QLineEdit>(d, "4093")->setText(c.circles);
            Item<QLineEdit>(d, "4094")->setText(c.rings);
            Item<QRadioButton>(d, "4104")->setChecked(true);
            Click(d, "1");
        });
        frame.ExecuteCommand(23032);
        EXPECT_EQ(frame.Settings().numCircelToPolygon, c.storedCircles) << c.circles;
        EXPECT_EQ(frame.Settings().numRingToWire, c.storedRings) << c.rings;
    }
    EXPECT_TRUE(frame.Settings().winding);
    EXPECT_TRUE(frame.Settings().writeRingAsWire);
    WhenModal([&](QWidget* d) {
        Item<QLineEdit>(d, "4093")->setText("100");
        Click(d, "2");
    });
    frame.ExecuteCommand(23032);
    // Cancel drops the 100; 5 is what the last case, -7, left behind.
    EXPECT_EQ(frame.Settings().numCircelToPolygon, 5);
}

TEST(LayoutViewTest, ZeroSizesAndHugeCoordinatesStayFinite) {
    LayoutView v;
    v.SetToExtent({0, 0, 0, 0});
    // An extent and a window of size zero would both lead to a division by zero, yet the scales
    // must come out positive.
    v.Setup(0, 0);
    EXPECT_GT(v.scaleX, 0);
    EXPECT_GT(v.scaleY, 0);
    v.SetToExtent({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    v.Setup(800, 600);
    // Widened to 64 bits before the multiplication, which would overflow in 32. The screen point
    // is held within 2^24 = 16777216 either way.
    const gdi::Point far = v.ToScreen(std::int64_t(INT32_MAX) * 4, std::int64_t(INT32_MIN) * 4);
    EXPECT_LE(std::abs(far.x), 1 << 24);
    EXPECT_LE(std::abs(far.y), 1 << 24);
    v.x0 = 0;
    v.w = 1;
    // One unit of width in a window 1 wide and 100000 high, the opposite extreme to the full
    // 32-bit extent above.
    v.Setup(1, 100000);
    EXPECT_TRUE(std::isfinite(v.scaleX) && std::isfinite(v.scaleY));
}


TEST_F(FrameTest, PrintCommandRunsTheDialogAndPrintsTheActiveWindow) {
    CalculatorFrame frame(PathOf("Planimet.ini"));
    RecordingMessageBoxes boxes;
    EXPECT_EQ(frame.Command(24337)->shortcut(), QKeySequence("Ctrl+P"));
    // No layout is open, so the command stops at the message and no dialog comes up; that is why
    // no WhenModal stands before it.
    frame.ExecuteCommand(24337);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Nothing to print!");
    EXPECT_EQ(boxes.shown()[0].caption, "Vexlay");
    ASSERT_TRUE(frame.OpenFile(MainFile()));
    QPrinter& printer = frame.Printer();
    // Set on the frame's own printer, which the command uses, so the page goes to a file and no
    // real printer is needed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(PathOf("page.pdf")));
    QStringList shown;
    WhenModal([&](QWidget* d) {
        shown << Item<QLineEdit>(d, "1028")->text() << Item<QLineEdit>(d, "1154")->text();
        EXPECT_TRUE(Item<QRadioButton>(d, "1056")->isChecked());
        Item<QLineEdit>(d, "1028")->setText("10");
        Item<QRadioButton>(d, "1057")->setChecked(true);
        Click(d, "1");
    });
    frame.ExecuteCommand(24337);
    EXPECT_EQ(shown, (QStringList{"18.00", "1"}));
    EXPECT_GT(fs::file_size(PathOf("page.pdf")), 1000u);
    EXPECT_EQ(printer.docName().toStdString(), "Vexlay - [" + MainFile() + "]");
    // The next dialog shows what was printed; Cancel prints nothing and keeps it.
    fs::remove(PathOf("page.pdf"));
    shown.clear();
    WhenModal([&](QWidget* d) {
        shown << Item<QLineEdit>(d, "1028")->text() << Item<QLineEdit>(d, "1154")->text();
        EXPECT_TRUE(Item<QRadioButton>(d, "1057")->isChecked());
        Click(d, "2");
    });
    frame.ExecuteCommand(24337);
    EXPECT_EQ(shown, (QStringList{"10.00", "1"}));
    EXPECT_FALSE(fs::exists(PathOf("page.pdf")));
    // Area 1 is the second radio button, 1057, kept from the first print.
    EXPECT_EQ(frame.PrintChoicesMade().area, 1);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace

int main(int argc, char** argv) {
    // Listing the tests happens without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Once for the whole run; the tests that open files depend on it.
    RegisterLayoutReaders();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
