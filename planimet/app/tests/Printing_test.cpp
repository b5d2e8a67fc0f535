/*
 * Checks printing in three stages, from arithmetic to a finished page. Plain PrintRequest values
 * go through PlanPrintPage, whose logical size, margins and view are compared with worked numbers.
 * Dialog texts are carried into PrintData, remembered in PrintChoices and read back through a
 * second dialog. Last, the PdfPrint fixture prints a real LayoutWindow to a PDF, lets pdftoppm
 * turn it into an image and samples its colours. Those last tests are skipped where the tool is
 * not installed.
 */
#include "app/CalculatorSettings.h"
#include "app/LayoutPrinting.h"
#include "app/LayoutWindow.h"
#include "common/tests/RunCommand.h"
#include "ui/RecordingMessageBoxes.h"

#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The page image goes through the PDF file's compression: colours within a few steps.
::testing::AssertionResult Near(QRgb actual, QRgb expected) {
    // The worst channel decides: 0xF40000 passes for 0xFF0000 with a difference of 11, while a
    // single channel 13 steps off fails however well the other two match. Alpha is not compared.
    const int d = std::max({std::abs(qRed(actual) - qRed(expected)), std::abs(qGreen(actual) - qGreen(expected)),
                            std::abs(qBlue(actual) - qBlue(expected))});
    if (d <= 12) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
}

// The screen view is twice as wide as high and the extent four times as high as wide, so the shape
// of the plan tells which one was used: area 0 follows the window, area 1 the extent. The printed
// width is in centimetres, the page width in millimetres.
PrintRequest Request(int area, double widthCm, int clientW, int clientH) {
    PrintRequest r;
    r.area = area;
    r.widthCm = widthCm;
    r.pageWidthPx = 2480, r.pageHeightPx = 3508;   // A4 portrait at 300 dpi
    r.pageWidthMm = 210;
    r.clientWidth = clientW, r.clientHeight = clientH;
    r.screen.x0 = 100, r.screen.y0 = 200, r.screen.w = 5000, r.screen.h = 2500;
    r.extent = {0, 0, 1000, 4000};
    return r;
}

// The longer side gets 2400 units, and both sides then shrink by printed width over page width.
// The 1:4 extent gives 600 by 2400; 10 cm on a 210 mm page gives 2400 * 100 / 210 = 1142 by 571,
// fractions cut off. Widths of 21 and 30 cm both keep the full size, and 0 counts as 18 cm.
TEST(PrintPage, LogicalSizeFromTheWindowOrTheExtentAndThePrintedWidth) {
    struct Case {
        const char* name;
        PrintRequest r;
        int w, h;
    } cases[] = {
        {"WindowTwiceAsWideAsHigh", Request(0, 30, 800, 400), 2400, 1200},
        {"WholeLayoutTallExtent", Request(1, 30, 800, 400), 600, 2400},
        {"TenCentimetresOnA4", Request(0, 10, 800, 400), int(2400 * (100.0 / 210)), int(1200 * (100.0 / 210))},
        {"WidthAtOrAbovePageWidth", Request(0, 21, 800, 400), 2400, 1200},
        {"NoWidthPrintsEighteen", Request(0, 0, 800, 400), int(2400 * (180.0 / 210)), int(1200 * (180.0 / 210))},
    };
    for (const Case& c : cases) {
        const PrintPage p = PlanPrintPage(c.r);
        EXPECT_EQ(p.logicalWidth, c.w) << c.name;
        EXPECT_EQ(p.logicalHeight, c.h) << c.name;
    }
}

// Area 1 asks for the extent, but this one has neither width nor height to take a shape from. The
// plan then uses the request's screen view, hence x0 of 100 and w of 5000.
TEST(PrintPage, AnEmptyExtentPrintsTheWindowsView) {
    PrintRequest r = Request(1, 30, 800, 400);
    r.extent = {5, 5, 5, 5};
    const PrintPage p = PlanPrintPage(r);
    EXPECT_EQ(p.logicalWidth, 2400);
    EXPECT_EQ(p.view.x0, 100);
    EXPECT_EQ(p.view.w, 5000);
}

// The 30 cm asked for exceed the 21 cm page, so the picture is at its largest. The sum of margin
// and size is what counts, since each could fit alone and still run over the edge together. The 50
// pixel wide page is the tightest case.
TEST(PrintPage, TheMarginNeverPushesThePictureOffThePage) {
    const std::pair<int, int> pages[] = {{2480, 3508}, {3508, 2480}, {1000, 1000}, {2400, 2400}, {50, 7000}};
    const std::pair<int, int> clients[] = {{800, 400}, {400, 800}, {500, 500}, {1, 1}};
    for (auto [pw, ph] : pages)
        for (auto [cw, ch] : clients) {
            PrintRequest r = Request(0, 30, cw, ch);
            r.pageWidthPx = pw, r.pageHeightPx = ph;
            const PrintPage p = PlanPrintPage(r);
            EXPECT_GT(p.marginX, 0);
            EXPECT_LE(p.marginX + p.width, pw) << pw << "x" << ph << " " << cw << "x" << ch;
            EXPECT_LE(p.marginY + p.height, ph) << pw << "x" << ph << " " << cw << "x" << ch;
        }
}

TEST(PrintPage, ViewOfTheWindowKeepsItsWidthAndRulersTakeTheirScaledStrip) {
    PrintRequest r = Request(0, 30, 800, 400);
    r.rulers = true;
    const PrintPage p = PlanPrintPage(r);
    // 20 screen pixels of 800 across 2400 units.
    EXPECT_EQ(p.rulerUnits, 60);
    EXPECT_EQ(p.view.x0, 100);
    EXPECT_EQ(p.view.w, 5000);
    EXPECT_EQ(p.view.h, 2500);
    // The ruler strip is taken out of the picture's own width. The scale therefore divides what
    // remains by 5000, and the whole view still fits beside the ruler.
    EXPECT_EQ(p.view.drawWidth, p.width - p.ruler);
    EXPECT_DOUBLE_EQ(p.view.scaleX, double(p.view.drawWidth) / 5000);
    // The inches follow the 30 cm asked for, not the 21 cm the page can hold: 23.4375 wide and,
    // for a 2:1 view, half of that high.
    EXPECT_DOUBLE_EQ(p.view.widthInches, 30 * 0.78125);
    EXPECT_DOUBLE_EQ(p.view.heightInches, p.view.widthInches / 2);
}

// PrintData serves one print, PrintChoices carries over to the next. Width and the entire mask
// flag come back in the second dialog, while the copies start at 1 again even though 3 were
// stored.
TEST(PrintDialogRecord, EighteenCentimetresFirstThenWhatWasPrinted) {
    PrintChoices choices;
    PrintData d = StartPrintData(choices, "PDF connected to FILE:");
    PrintDialogFields f = FillPrintDialog(d);
    EXPECT_EQ(f.width, "18.00");
    EXPECT_EQ(f.copies, "1");
    EXPECT_FALSE(f.entireMask);
    EXPECT_EQ(f.printer, "PDF connected to FILE:");
    f.width = "10,5";   // reads as 10: a comma ends the number whatever the locale
    f.copies = "3x";
    f.entireMask = true;
    StorePrintDialog(f, d);
    EXPECT_EQ(d.widthCm, 10);
    EXPECT_EQ(d.copies, 3);
    RememberPrintData(choices, d);
    PrintData next = StartPrintData(choices, "");
    const PrintDialogFields g = FillPrintDialog(next);
    EXPECT_EQ(g.width, "10.00");
    EXPECT_TRUE(g.entireMask);
    EXPECT_EQ(g.copies, "1");
    // Text without a leading number is stored as width 0. Once remembered, that 0 does not show up
    // as "0.00": the next dialog offers 18.00 again.
    f.width = "abc";
    StorePrintDialog(f, d);
    EXPECT_EQ(d.widthCm, 0);
    RememberPrintData(choices, d);
    next = StartPrintData(choices, "");
    EXPECT_EQ(FillPrintDialog(next).width, "18.00");
}

// Prints a window's layout into a PDF file and gives the page back as pixels.
class PdfPrint : public ::testing::Test {
protected:
    // Process id and test name are both in the folder name, so tests run at the same time in
    // separate processes do not overwrite each other's page.pdf.
    PdfPrint() {
        dir = fs::temp_directory_path() /
              ("planimet_print_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~PdfPrint() override {
        // With an error code the removal reports failure instead of throwing; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A fatal ASSERT cannot stand in a function that returns a value, so a failed print is only
    // noted here. If no readable image results, the returned QImage is null, which callers must
    // check before reading pixels.
    QImage PrintToPixels(LayoutWindow& w, const PrintData& d, int dpi) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        const std::string pdf = (dir / "page.pdf").string();
        printer.setOutputFileName(QString::fromStdString(pdf));
        EXPECT_TRUE(PrintLayoutWindow(w, printer, d));
        const std::string png = (dir / "page").string();
        // The -singlefile option keeps the page number out of the output name, so the result is
        // exactly page.png.
        RunCommand("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + png + "'");
        return QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_RGB32);
    }
    fs::path dir;
};

TEST_F(PdfPrint, TheWholeLayoutLandsOnThePageInItsLayerColours) {
    if (!HaveCommand("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    CalculatorSettings settings;
    settings.fill = true;
    settings.showRulers = true;
    TLayers app{256};
    LayoutWindow w({}, settings, app);
    w.resize(400, 400);
    w.Layers().AddLayer(1, "red", LayerRGB(255, 0, 0), -1, 0, true);
    w.Layers().AddLayer(2, "blue", LayerRGB(0, 0, 255), -1, 0, true);
    VEXLayout& l = w.Layout();
    l.LockLayout();
    // The left half red, a blue square in the right half's middle.
    l.AddRectangle(0, 0, 5000, 10000, 1);
    l.AddRectangle(7000, 4000, 9000, 6000, 2);
    l.UnlockLayout();
    // A copy by value, taken before printing; a reference would compare the view with itself
    // below.
    const LayoutView before = w.View();
    PrintData d;
    d.area = 1;
    d.widthCm = 10;
    const QImage page = PrintToPixels(w, d, 50);
    ASSERT_FALSE(page.isNull());
    // A4 at 50 dpi: 413 by 585 pixels.
    EXPECT_NEAR(page.width(), 413, 2);
    const auto colour = [&](double xCm, double yCm) {
        return page.pixel(int(xCm / 2.54 * 50), int(yCm / 2.54 * 50)) & 0xFFFFFFu;
    };
    // 2400 units and the margin of 60 across the page; 10 of its 21 cm for the picture, whose
    // rulers are 20 of the window's 400 pixels.
    const double unit = 21.0 / 2460, left = 60 * unit;
    // Worked out: the picture is 1142 units wide and its ruler int(1142 / 400.0 * 20) = 57, which
    // leaves 1085 units for the layout.
    const int picture = int(2400 * 100.0 / 210), u = int(picture / 400.0 * 20);
    const double ruler = u * unit, inner = (picture - u) * unit;
    EXPECT_TRUE(Near(colour(left / 2, 5), 0xFFFFFFu));   // in the margin
    // The fractions are positions in the 10000 unit layout: 0.25 is the middle of the red half,
    // 0.8 and 0.5 the centre of the blue square. Sampling centres keeps rounding to 50 dpi pixels
    // away from the edges.
    EXPECT_TRUE(Near(colour(left + ruler + inner * 0.25, left + ruler + inner * 0.5), 0xFF0000u));
    EXPECT_TRUE(Near(colour(left + ruler + inner * 0.8, left + ruler + inner * 0.5), 0x0000FFu));
    // Heights here count down from the top while layout y grows upward, so 0.2 means y = 8000,
    // above the blue square's upper edge at 6000.
    EXPECT_TRUE(Near(colour(left + ruler + inner * 0.8, left + ruler + inner * 0.2), 0xFFFFFFu));
    // Below the picture the page stays white.
    EXPECT_TRUE(Near(colour(5, 20), 0xFFFFFFu));
    // The window's view is as it was.
    EXPECT_EQ(w.View().x0, before.x0);
    EXPECT_EQ(w.View().w, before.w);
    EXPECT_EQ(w.View().scaleX, before.scaleX);
    EXPECT_EQ(w.View().drawWidth, before.drawWidth);
}

TEST_F(PdfPrint, AnEmptyLayoutSaysSoAndPrintsItsRulers) {
    if (!HaveCommand("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // Nothing is handed this recorder, so it has to exist before the print raises its message.
    RecordingMessageBoxes boxes;
    CalculatorSettings settings;
    settings.showRulers = true;
    TLayers app{256};
    LayoutWindow w({}, settings, app);
    w.resize(400, 200);
    PrintData d;
    d.widthCm = 18;
    const QImage page = PrintToPixels(w, d, 50);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Layout contains no objects!");
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    // The rulers' inner edges are black lines near the picture's top left.
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    // The limit of 100 leaves out the rulers' light grey background and counts only ink. At 50 dpi
    // the top ruler's edge alone runs for roughly 350 pixels, well over the number required.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
}

}  // namespace
