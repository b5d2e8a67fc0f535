// The clipboard picture: its size rule, data made only when asked for, the metafile read by an
// independent reader, the PNG decoded, and the offer at exit.
#include "app/Mainform.h"

#include "app/Clipboardoffer.h"
#include "app/Clipboardpicture.h"
#include "view/Layoutwindowform.h"
#include "ui/RecordingMessageBoxes.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include <unistd.h>

namespace {

// Tests what Copy puts on the clipboard, from the size arithmetic up to what is left after exit.
// The table at the top calls ClipboardPictureSizeOf directly. The other tests use a fixture that
// builds a main window with a small selected layout, triggers the Copy action and reads the
// offered formats and their render count. The clipboard belongs to the whole process, so the two
// exit tests clear it when they end.
struct SizeCase {
    const char* name;
    // Extents are unsigned and may pass the signed 32-bit range; x and y are the expected pixels.
    std::uint32_t w, h;
    int x, y;
};
class PictureSize : public ::testing::TestWithParam<SizeCase> {};

// The longer side gets 640 pixels and the other follows in proportion: 1000 by 4000 gives 640 *
// 1000 / 4000 = 160 by 640. A side without extent still gets 2 pixels.
TEST_P(PictureSize, FollowsTheLongerSide) {
    const SizeCase& c = GetParam();
    const ClipboardPictureSize p = ClipboardPictureSizeOf(c.w, c.h);
    EXPECT_EQ(p.width, c.x);
    EXPECT_EQ(p.height, c.y);
    // Finite, positive scales whatever the extent.
    EXPECT_TRUE(std::isfinite(p.scaleX) && p.scaleX > 0);
    EXPECT_TRUE(std::isfinite(p.scaleY) && p.scaleY > 0);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureSize,
    ::testing::Values(SizeCase{"TwoByOneMillimetre", 2000000, 1000000, 640, 320},
                      SizeCase{"Taller", 1000, 4000, 160, 640},
                      SizeCase{"Square", 7, 7, 640, 640},
                      // 640 times these overflows 32 bits.
                      SizeCase{"WideExtents", 4000000000u, 3000000000u, 640, 480},
                      SizeCase{"ALineAlongX", 5000, 0, 640, 2},
                      SizeCase{"ALineAlongY", 0, 5000, 2, 640},
                      SizeCase{"OnePoint", 0, 0, 2, 2}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The expected values come to 20 hundredths of a millimetre per pixel: 640 * 20 = 12800, which is
// 128 mm.
TEST(PictureSize, TheSuggestedSizeIsInHundredthsOfAMillimetre) {
    const ClipboardPictureSize p = ClipboardPictureSizeOf(2000000, 1000000);
    EXPECT_EQ(p.SuggestedWidth(), 12800);
    EXPECT_EQ(p.SuggestedHeight(), 6400);
    // The scale spans 639 steps, not 640, so the far edge at 2000000 lands on pixel 639, the last
    // column.
    EXPECT_DOUBLE_EQ(p.scaleX, 639.0 / 2000000);
    EXPECT_DOUBLE_EQ(p.scaleY, 319.0 / 1000000);
}

// The window is held by pointer because the exit tests destroy it early and one builds a second.
// The message box recorder is declared before it and so outlives it.
struct ClipboardPicture : ::testing::Test {
    RecordingMessageBoxes boxes;
    std::unique_ptr<TVexMainForm> w = std::make_unique<TVexMainForm>(MainFormOptions{{}, {}, false, {}});
    LayoutWindowForm* form = nullptr;

    // Also called by hand after a test replaces the window, so it works from the current w and
    // sets form anew.
    void SetUp() override {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        form = w->FileNew();
        ASSERT_NE(form, nullptr);
        Layout& l = form->window().layout();
        // The low byte of the colour is red: 0x0000FF is expected as QColor(255, 0, 0) in the
        // picture.
        l.NewLayer(1, "red", std::int32_t(0x0000FF), HatchSolid, 0);
        SymbolDescription& s = *l.MainSymbol();
        // 2 mm by 1 mm: the left half red, the right half empty but for a small square
        // in its top-right corner, which fixes the extent.
        s.AddRectangle(0, 0, 1000000, 1000000, 1);
        s.AddRectangle(1900000, 900000, 2000000, 1000000, 1);
        // Marks both rectangles as selected straight in the first word of their records;
        // UpdateSelection then has to bring the symbol's selection in line.
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            s.RecordWords(r)[0] = std::int32_t(std::uint32_t(s.RecordWords(r)[0]) | DPSELECTED);
        s.UpdateSelection();
        // Nothing to save when the window closes.
        s.UndoList().Clear();
        // A question about saving would show up as an extra text in the exit tests, which expect
        // exactly one or none.
        l.modified = false;
        w->UpdateActions();
    }
    // The exit tests may have destroyed the window already, hence the check.
    void TearDown() override {
        if (w) w->Settings.BackgroundBlack = false;
    }
    // A failed assertion here returns only from this helper, so the tests check the offer
    // themselves afterwards.
    void Copy() {
        ASSERT_TRUE(w->Action("ActionEditCopy")->isEnabled());
        w->Action("ActionEditCopy")->trigger();
    }
    // Null both without an offer and for an offer of another type.
    ClipboardPictureData* Offer() { return dynamic_cast<ClipboardPictureData*>(w->ClipboardOffer()); }
};

TEST_F(ClipboardPicture, CopyOffersThePictureWithoutDrawingIt) {
    Copy();
    ClipboardPictureData* offer = Offer();
    ASSERT_NE(offer, nullptr);
    // The clipboard hands back the very object offered, so Renders() counts the requests made
    // through it.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData(), offer);
    EXPECT_EQ(offer->formats(), (QStringList{"image/x-wmf", "image/png"}));
    // Listing the formats must not draw anything.
    EXPECT_EQ(offer->Renders(), 0);
    // Asked for one format: one picture drawn; a format not offered draws none.
    const QByteArray png = offer->data("image/png");
    EXPECT_EQ(offer->Renders(), 1);
    EXPECT_TRUE(offer->data("text/plain").isEmpty());
    EXPECT_EQ(offer->Renders(), 1);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_EQ(image.size(), QSize(640, 320));
    // Column 100 is about 0.31 mm from the left, column 450 about 1.41 mm. The corner square
    // covers roughly columns 607 to 639 and the top 32 rows, so (635, 3) lies inside it.
    EXPECT_EQ(QColor(image.pixel(100, 200)), QColor(255, 0, 0));    // the red half
    EXPECT_EQ(QColor(image.pixel(450, 200)), QColor(255, 255, 255)); // white background
    EXPECT_EQ(QColor(image.pixel(635, 3)), QColor(255, 0, 0));       // the corner square
    EXPECT_TRUE(boxes.shown().empty());
}

// Samples two pixels of the white test: only the empty half may change colour.
TEST_F(ClipboardPicture, ABlackBackgroundIsTheBackgroundOfThePicture) {
    w->Settings.BackgroundBlack = true;
    Copy();
    ASSERT_NE(Offer(), nullptr);
    QImage image;
    ASSERT_TRUE(image.loadFromData(Offer()->data("image/png"), "PNG"));
    EXPECT_EQ(QColor(image.pixel(450, 200)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(image.pixel(100, 200)), QColor(255, 0, 0));   // merged onto black
}

TEST_F(ClipboardPicture, TheMetafileIsReadByAnIndependentReader) {
    if (QStandardPaths::findExecutable("wmf2svg").isEmpty()) GTEST_SKIP() << "wmf2svg is not installed";
    Copy();
    ASSERT_NE(Offer(), nullptr);
    const QByteArray wmf = Offer()->data("image/x-wmf");
    EXPECT_EQ(Offer()->Renders(), 1);
    // A Windows metafile on disk without placeable header: type 1, header of nine words.
    ASSERT_GT(wmf.size(), 18);
    // The header words are little-endian, so bytes 0 and 2 are the low bytes of the first two
    // words.
    EXPECT_EQ(std::uint8_t(wmf[0]), 1);
    EXPECT_EQ(std::uint8_t(wmf[2]), 9);
    // The process id keeps test processes running side by side out of each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vexlay_clip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const QString in = QString::fromStdString((dir / "clip.wmf").string());
    const QString out = QString::fromStdString((dir / "clip.svg").string());
    {
        // The scope closes the file, and so flushes it, before the converter reads it.
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(wmf);
    }
    QProcess convert;
    convert.start("wmf2svg", {"-o", out, in});
    ASSERT_TRUE(convert.waitForFinished(60000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    QFile svg(out);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    // The SVG text is in memory by now, so the files can go before the checks.
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(text.contains("<svg")) << text.left(400).toStdString();
    // The background, then the two red rectangles: the left half and the corner square.
    const QRegularExpression rect(R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"\s*style="[^"]*fill:(\w+))re");
    std::vector<std::array<double, 4>> rects;
    std::vector<QString> fills;
    // Matches come in document order, which is drawing order in SVG; rects and fills grow in step.
    for (auto it = rect.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rects.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          m.captured(4).toDouble()});
        fills.push_back(m.captured(5));
    }
    // Stops here on a mismatch, as the lines below index three rectangles.
    ASSERT_EQ(fills, (std::vector<QString>{"white", "red", "red"})) << text.toStdString();
    const auto& back = rects[0];
    // Ratios to the background do not depend on the converter's units: 1 mm of 2 mm is 0.5, and
    // the square's 0.1 mm of 1 mm is 0.1.
    EXPECT_NEAR(rects[1][2] / back[2], 0.5, 0.01);
    EXPECT_NEAR(rects[1][3] / back[3], 1.0, 0.01);
    EXPECT_NEAR((rects[2][0] + rects[2][2]) / (back[0] + back[2]), 1.0, 0.01);
    EXPECT_NEAR(rects[2][3] / back[3], 0.1, 0.01);
}

TEST_F(ClipboardPicture, ExitAsksWhileTheOfferIsOnTheClipboard) {
    Copy();
    // The answer has to be in place before close() asks.
    boxes.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(w->close());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Leave data on clipboard for other applications?"}));
    EXPECT_EQ(boxes.shown().at(0).caption, "Vexlay");
    EXPECT_EQ(boxes.shown().at(0).buttons, MsgButtons::YesNo);
    // Left drawn: both formats stay readable once the window and its clipboard are gone.
    w.reset();
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(left, nullptr);
    QImage image;
    ASSERT_TRUE(image.loadFromData(left->data("image/png"), "PNG"));
    EXPECT_EQ(image.size(), QSize(640, 320));
    EXPECT_FALSE(left->data("image/x-wmf").isEmpty());
    QGuiApplication::clipboard()->clear();
}

// Covers two ways to leave nothing behind: the user declines, or another copy has replaced the
// offer, in which case no question may appear.
TEST_F(ClipboardPicture, ExitAfterAnswerNoOrAfterAnotherCopyLeavesNothing) {
    Copy();
    boxes.Answer(MsgAnswer::No);
    ASSERT_TRUE(w->close());
    EXPECT_EQ(boxes.texts().size(), 1u);
    w.reset();
    // The announced picture went with the program.
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    // A null object and one without the format both count as nothing left.
    EXPECT_TRUE(!left || !left->hasFormat("image/png"));

    // Forgets the first window's question, so the later check for no boxes covers only the second
    // window.
    boxes.Clear();
    w = std::make_unique<TVexMainForm>(MainFormOptions{{}, {}, false, {}});
    SetUp();
    Copy();
    QGuiApplication::clipboard()->setText("another program");
    // Asks the window directly, since Offer() would also be null for an offer of another type.
    EXPECT_EQ(w->ClipboardOffer(), nullptr);
    ASSERT_TRUE(w->close());
    EXPECT_TRUE(boxes.shown().empty());
    w.reset();
    // Exit must leave content alone that is no longer the program's own.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "another program");
    QGuiApplication::clipboard()->clear();
}

}  // namespace
