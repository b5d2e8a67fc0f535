// Printing a layout window: the page mapping, and a print to a PDF file rendered back to
// pixels by an independent reader.
#include "app/Mainform.h"

#include "view/Layoutwindowform.h"
#include "app/Printlayout.h"
#include "app/Printpage.h"
#include "ui/RecordingMessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---- the page mapping ----

TEST(PrintPageMapping, ALandscapePageOfThreeByTwo) {
    // 12,000 by 8,000 units; the picture at most 10,700 by 6,700, narrowed to the view.
    const auto wide = ComputePrintPage(3000, 2000, 400, 100);   // a view four times as wide as high
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->windowWidth, 12000);
    EXPECT_EQ(wide->windowHeight, 8000);
    EXPECT_EQ(wide->right, 10700);
    EXPECT_EQ(wide->bottom, 2675);
    const auto tall = ComputePrintPage(3000, 2000, 100, 100);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->right, 6700);
    EXPECT_EQ(tall->bottom, 6700);
    EXPECT_DOUBLE_EQ(tall->pixelsPerUnit, 0.25);
    EXPECT_EQ(tall->OriginPixels(), 225);
}

TEST(PrintPageMapping, AViewTwiceAsWideOnAPortraitPageKeepsTheWidth) {
    const auto p = ComputePrintPage(2000, 3000, 200, 100);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowWidth, 8000);
    EXPECT_EQ(p->windowHeight, 12000);
    EXPECT_EQ(p->right, 6700);
    EXPECT_EQ(p->bottom, 3350);
}

TEST(PrintPageMapping, SidesOfZeroOrNoRoomPrintNothing) {
    EXPECT_FALSE(ComputePrintPage(2000, 0, 200, 100));   // a page of zero height
    EXPECT_FALSE(ComputePrintPage(0, 2000, 200, 100));
    EXPECT_FALSE(ComputePrintPage(2000, 3000, 200, 0));  // a view of zero height
    EXPECT_FALSE(ComputePrintPage(100000, 1, 200, 100)); // no room below the rulers
    // Pixel sizes of a very large page stay exact.
    const auto big = ComputePrintPage(3000000000LL, 2000000000LL, 300, 200);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->PictureWidth(), 2512500000LL);
}

// ---- a print to a PDF file ----

struct PrintToPdf : ::testing::Test {
    RecordingMessageBoxes boxes;
    TVexMainForm w{{{}, {}, false, {}}};
    LayoutWindowForm* form = nullptr;
    fs::path folder;

    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
        folder = fs::temp_directory_path() / ("vexlay_print_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        w.resize(900, 700);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Settings.ShowGrid = false;
        w.Background.ShowMask = false;
        w.Background.ShowWafer = false;
        form = w.FileNew();
        ASSERT_NE(form, nullptr);
        form->RepaintViewNow();
    }
    void TearDown() override { fs::remove_all(folder); }

    Layout& layout() { return form->window().layout(); }

    // Prints on a landscape page of 300 by 200 mm at 100 dpi, without margins, and reads the
    // page back at the same resolution.
    QImage PrintedPage() {
        const QString pdf = QString::fromStdString((folder / "page.pdf").string());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(100);
        printer.setPageSize(QPageSize(QSizeF(300, 200), QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        printer.setFullPage(true);
        EXPECT_EQ(PrintLayoutWindow(form->window(), printer, w.Settings, EditorGrid(), &w.Background), PrintResult::Printed);
        const QString prefix = QString::fromStdString((folder / "page").string());
        QProcess render;
        render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf, prefix});
        EXPECT_TRUE(render.waitForFinished(60000));
        EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        QImage page(prefix + ".png");
        EXPECT_FALSE(page.isNull());
        return page.convertToFormat(QImage::Format_RGB32);
    }

    struct Mapping {
        double origin, width, height;   // page pixels
    };
    // Where the picture must stand on the page by the page layout: 12,000 units along the
    // long side, origin 900 units in, at most 10,700 by 6,700, in the view's proportions.
    Mapping Expected(const QImage& page) {
        const double k = page.width() / 12000.0;
        const double v = double(form->view().ClientWidth()) / form->view().ClientHeight();
        double right = 10700, bottom = 6700;
        if (right / bottom > v) right = bottom * v;
        else bottom = right / v;
        return {900 * k, right * k, bottom * k};
    }
};

bool IsColour(QRgb p, int r, int g, int b) {
    return std::abs(qRed(p) - r) < 40 && std::abs(qGreen(p) - g) < 40 && std::abs(qBlue(p) - b) < 40;
}
bool IsDark(QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; }

// The first and last pixel of a colour along a row or a column; -1 for none.
std::pair<int, int> ColourRun(const QImage& img, int fixed, bool row, int r, int g, int b) {
    int first = -1, last = -1;
    const int n = row ? img.width() : img.height();
    for (int i = 0; i < n; ++i) {
        const QRgb p = row ? img.pixel(i, fixed) : img.pixel(fixed, i);
        if (!IsColour(p, r, g, b)) continue;
        if (first < 0) first = i;
        last = i;
    }
    return {first, last};
}

int CountDark(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) n += IsDark(img.pixel(x, y));
    return n;
}

TEST_F(PrintToPdf, ThePictureStandsWhereThePageLayoutPutsIt) {
    Layout& l = layout();
    const std::int64_t x0 = l.viewX0, y0 = l.viewY0, W = l.viewWidth, H = l.viewHeight;
    ASSERT_GT(W, 0);
    l.NewLayer(1, "red", std::int32_t(0x0000FF), HatchSolid, 0);
    l.NewLayer(2, "green", std::int32_t(0x00FF00), HatchSolid, 0);
    // Red: the left half of the view, whole height; green: the lower half of the right half.
    l.MainSymbol()->AddRectangle(std::int32_t(x0), std::int32_t(y0), std::int32_t(x0 + W / 2), std::int32_t(y0 + H), 1);
    l.MainSymbol()->AddRectangle(std::int32_t(x0 + W / 2 + W / 10), std::int32_t(y0), std::int32_t(x0 + W),
                                 std::int32_t(y0 + H / 2), 2);
    const QImage page = PrintedPage();
    ASSERT_EQ(page.width(), 1181);   // 300 mm at 100 dpi
    const Mapping m = Expected(page);

    const int midRow = int(m.origin + m.height * 0.25);
    const auto red = ColourRun(page, midRow, true, 255, 0, 0);
    EXPECT_NEAR(red.first, m.origin, 3);
    EXPECT_NEAR(red.second, m.origin + m.width / 2, 3);
    const auto redDown = ColourRun(page, int(m.origin + m.width * 0.25), false, 255, 0, 0);
    EXPECT_NEAR(redDown.first, m.origin, 3);
    EXPECT_NEAR(redDown.second, m.origin + m.height, 3);
    const auto green = ColourRun(page, int(m.origin + m.width * 0.8), false, 0, 255, 0);
    EXPECT_NEAR(green.first, m.origin + m.height / 2, 3);
    EXPECT_NEAR(green.second, m.origin + m.height, 3);
    // The picture is clipped to its rectangle: nothing of it below or right of it.
    EXPECT_EQ(ColourRun(page, int(m.origin + m.height + 6), true, 255, 0, 0).first, -1);
    EXPECT_EQ(CountDark(page, 0, int(m.origin + m.height + 4), page.width(), page.height()), 0);
    EXPECT_EQ(CountDark(page, int(m.origin + m.width + 4), int(m.origin), page.width(), page.height()), 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PrintToPdf, TheRulersStandInTheBandOutsideThePicture) {
    const QImage page = PrintedPage();
    const Mapping m = Expected(page);
    const double band = 500 * page.width() / 12000.0;
    // Ticks and labels above the picture and left of it, and nothing in the page's margin.
    EXPECT_GT(CountDark(page, int(m.origin), int(m.origin - band), int(m.origin + m.width), int(m.origin) - 1), 40);
    EXPECT_GT(CountDark(page, int(m.origin - band), int(m.origin), int(m.origin) - 1, int(m.origin + m.height)), 40);
    EXPECT_EQ(CountDark(page, 0, 0, page.width(), int(m.origin - band) - 3), 0);
    EXPECT_EQ(CountDark(page, 0, 0, int(m.origin - band) - 3, page.height()), 0);
    // The picture itself is empty paper.
    EXPECT_EQ(CountDark(page, int(m.origin) + 3, int(m.origin) + 3, int(m.origin + m.width) - 3,
                        int(m.origin + m.height) - 3),
              0);
}

TEST_F(PrintToPdf, TheGridIsPrintedOnlyWhenShownAndABlackViewPrintsOnWhitePaper) {
    Layout& l = layout();
    l.NewLayer(1, "red", std::int32_t(0x0000FF), HatchSolid, 0);
    l.MainSymbol()->AddRectangle(l.viewX0, l.viewY0, std::int32_t(std::int64_t(l.viewX0) + l.viewWidth / 4),
                                 std::int32_t(std::int64_t(l.viewY0) + l.viewHeight / 4), 1);
    auto blue = [](const QImage& page, const Mapping& m) {
        int n = 0;
        for (int y = int(m.origin); y < int(m.origin + m.height); ++y)
            for (int x = int(m.origin); x < int(m.origin + m.width); ++x) {
                const QRgb p = page.pixel(x, y);
                n += qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60;
            }
        return n;
    };
    QImage page = PrintedPage();
    const Mapping m = Expected(page);
    EXPECT_EQ(blue(page, m), 0);
    w.Settings.ShowGrid = true;
    w.Settings.BackgroundBlack = true;
    page = PrintedPage();
    EXPECT_GT(blue(page, m), 20);
    // The layers combine as on a white view: red on the paper, not the merge onto black.
    const auto red = ColourRun(page, int(m.origin + m.height * 0.9), true, 255, 0, 0);
    EXPECT_NEAR(red.first, m.origin, 3);
    EXPECT_TRUE(w.Settings.BackgroundBlack);   // the view's own setting is back
}

TEST_F(PrintToPdf, APageWithNoRoomOrAFileThatCannotBeMadePrintsNothing) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((folder / "none.pdf").string()));
    printer.setResolution(100);
    printer.setPageSize(QPageSize(QSizeF(1000, 1), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setFullPage(true);
    EXPECT_EQ(PrintLayoutWindow(form->window(), printer, w.Settings, EditorGrid(), &w.Background), PrintResult::NoRoom);
    EXPECT_FALSE(fs::exists(folder / "none.pdf"));
    // A PDF file that cannot be created is the printer failing, not a page printed.
    printer.setPageSize(QPageSize(QSizeF(300, 200), QPageSize::Millimeter));
    printer.setOutputFileName(QString::fromStdString((folder / "missing" / "page.pdf").string()));
    EXPECT_EQ(PrintLayoutWindow(form->window(), printer, w.Settings, EditorGrid(), &w.Background),
              PrintResult::PrinterFailed);
}


// The menu command end to end: the print dialog, with no printer installed, prints to a file.
TEST_F(PrintToPdf, FilePrintThroughTheDialogWritesThePdfFile) {
    Layout& l = layout();
    l.NewLayer(1, "red", std::int32_t(0x0000FF), HatchSolid, 0);
    l.MainSymbol()->AddRectangle(l.viewX0, l.viewY0, std::int32_t(std::int64_t(l.viewX0) + l.viewWidth / 2),
                                 std::int32_t(std::int64_t(l.viewY0) + l.viewHeight / 2), 1);
    const fs::path pdf = folder / "menu.pdf";
    QPrinter& printer = w.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    bool accepted = false;
    QTimer::singleShot(0, &w, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            accepted = true;
            dialog->accept();
        }
    });
    w.UpdateActions();
    ASSERT_TRUE(w.Action("ActionPrint")->isEnabled());
    w.Action("ActionPrint")->trigger();
    EXPECT_TRUE(accepted);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_LE(printer.resolution(), 300);
    EXPECT_TRUE(boxes.shown().empty());
    QProcess render;
    render.start("pdftoppm", {"-r", "50", "-png", "-singlefile", QString::fromStdString(pdf.string()),
                              QString::fromStdString((folder / "menu").string())});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page = QImage(QString::fromStdString((folder / "menu.png").string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) red += IsColour(page.pixel(x, y), 255, 0, 0);
    EXPECT_GT(red, 1000);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
