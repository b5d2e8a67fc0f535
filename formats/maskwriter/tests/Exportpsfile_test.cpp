// PostScript pages: exact bytes, the placement on the page, which records make paths, and
// the page as ghostscript draws it.
#include "common/tests/RunCommand.h"
#include "maskwriter/Exportpsfile.h"
#include "MaskTestSupport.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Strips the carriage returns, so that expected pages can be written with plain line feeds.
std::string Lf(const std::string& crlf) {
    std::string out;
    for (char c : crlf)
        if (c != '\r') out += c;
    return out;
}

// Uses the same file name on each call, so a later export in a test replaces the earlier page.
std::string Export(Layout& layout, const ScratchFolder& dir, int layer = 1) {
    const std::string path = dir.File("out.ps");
    EXPECT_TRUE(ExportPsFile(layout, path, layer).Export());
    return Lf(FileText(path));
}

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
    return n;
}

// Returns the coordinates of the first moveto as text, from the line start up to the operator. The
// page must contain at least one path.
std::string FirstMove(const std::string& text) {
    const std::size_t end = text.find(" moveto");
    const std::size_t begin = text.rfind('\n', end) + 1;
    return text.substr(begin, end - begin);
}

}  // namespace

// A millimetre is 72 / 25.4 = 2.834646 points. Half of that to either side of 288, 432 gives
// 286.582677 and 289.417323 across, 430.582677 and 433.417323 up.
TEST(ExportPsFile, AMillimetreSquareIsCentredOnThePage) {
    ScratchFolder dir;
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 1000000, 1000000, 1);
    const std::string path = dir.File("out.ps");
    ASSERT_TRUE(ExportPsFile(layout, path, 1).Export());
    const std::string text = FileText(path);
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    EXPECT_EQ(Lf(text),
              "%!\n% Postscript created by Vexlay 3.0\n0 setgray\n0 setlinewidth\n"
              "newpath\n286.582677 430.582677 moveto\n289.417323 430.582677 lineto\n"
              "289.417323 433.417323 lineto\n286.582677 433.417323 lineto\n286.582677 430.582677 lineto\n"
              "closepath\nfill\nshowpage\n");
}

TEST(ExportPsFile, PlacementAndWhatMakesAPath) {
    ScratchFolder dir;
    {
        Layout layout;   // 100 mm wide: centred on 288 points
        layout.MainSymbol()->AddRectangle(0, 0, 100000000, 1000000, 1);
        // 100 mm are 283.464567 points, and 288 less half of them is 146.267717.
        EXPECT_EQ(FirstMove(Export(layout, dir)), "146.267717 430.582677");
    }
    {
        Layout layout;   // 300 mm wide: the left edge at 18 points; another layer's record still counts
        layout.MainSymbol()->AddRectangle(0, 0, 1000000, 1000000, 1);
        layout.MainSymbol()->AddRectangle(-100000000, 0, 200000000, 1000, 2);
        const std::string text = Export(layout, dir);
        // Centring 850 points on 288 would put the left edge below zero, so it is set to 18 and
        // the scale is kept. The extent begins at -100 mm on layer 2; the square lies 100 mm
        // further right, at 18 + 283.464567.
        EXPECT_EQ(FirstMove(text), "301.464567 430.582677");
        EXPECT_EQ(Count(text, "newpath"), 1);
    }
    {
        Layout layout;
        const std::int32_t two[] = {0, 0, 1000, 1000};
        layout.MainSymbol()->AddPolygon(two, 2, 1);
        // Two points enclose no area, so the record is passed over without an error.
        EXPECT_EQ(Count(Export(layout, dir), "newpath"), 0);
    }
    {
        Layout layout;   // flat ends, three points: two quadrilaterals and the disc at the joint
        const std::int32_t pts[] = {0, 0, 1000000, 0, 1000000, 1000000};
        layout.MainSymbol()->AddWire(pts, 3, 100000, WireEndFlat, 1);
        const std::string text = Export(layout, dir);
        EXPECT_EQ(Count(text, "newpath"), 3);
        // Each quadrilateral takes four lineto, its closing one included, and the disc 180. Flat
        // ends add no discs of their own.
        EXPECT_EQ(Count(text, "lineto"), 4 + 4 + 180);
    }
}

TEST(ExportPsFile, AFileThatCannotBeCreatedIsReported) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    const std::string missing = dir.File("no/page.ps");
    EXPECT_FALSE(ExportPsFile(layout, missing, 1).Export());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot create the file " + missing + "."}));
}

TEST(PostScriptByGhostscript, ARingIsFilledWithItsHoleEmpty) {
    // Without ghostscript the test is reported as skipped, not failed.
    if (!HaveCommand("gs")) GTEST_SKIP() << "ghostscript is not installed";
    ScratchFolder dir;
    Layout layout;
    layout.MainSymbol()->AddRing(0, 0, 20000000, 10000000, 1);   // 15 to 25 mm about the page's centre
    layout.MainSymbol()->AddRectangle(0, 0, 10, 10, 2);
    const std::string ps = dir.File("ring.ps"), png = dir.File("ring.png");
    ASSERT_TRUE(ExportPsFile(layout, ps, 1).Export());
    // The bbox device prints to the error stream, hence the redirection into the text that is
    // read.
    std::istringstream box(RunCommand("gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox '" + ps + "' 2>&1"));
    std::string line;
    double b[4] = {0, 0, 0, 0};
    while (std::getline(box, line))
        if (line.rfind("%%HiResBoundingBox:", 0) == 0) std::istringstream(line.substr(19)) >> b[0] >> b[1] >> b[2] >> b[3];
    // The outer radius of 25 mm in points, about 70.9.
    const double r = 25 * 72 / 25.4;
    EXPECT_NEAR(b[0], 288 - r, 0.3);
    EXPECT_NEAR(b[1], 432 - r, 0.3);
    EXPECT_NEAR(b[2], 288 + r, 0.3);
    EXPECT_NEAR(b[3], 432 + r, 0.3);
    // At 72 dpi one pixel is one point, so a letter page gives 612 by 792 pixels and point
    // coordinates can be used directly.
    RunCommand("gs -q -dNOPAUSE -dBATCH -sDEVICE=png16m -sPAPERSIZE=letter -dFIXEDMEDIA -r72 -sOutputFile='" + png + "' '" + ps + "' 2>&1");
    // Pixel (i, j) is x = i + 0.5, y = 792 - j - 0.5 points; lit pixels are white.
    std::istringstream in(RunCommand("/usr/bin/python3 '" PNG_PIXELS_SCRIPT "' '" + png + "' 288,360 344,360 368,360 288,304"));
    int width = 0, height = 0, lit = 0;
    in >> width >> height >> lit;
    // If the script's output ends early, the remaining probes stay at -1 and match neither a lit
    // nor a dark pixel.
    std::vector<int> probes(4, -1);
    for (int& p : probes) in >> p;
    ASSERT_EQ(width, 612);
    ASSERT_EQ(height, 792);
    // In order: the hole at the centre, the ring 56 points to the right, the paper 80 points to
    // the right, and the ring 55 points above the centre.
    EXPECT_EQ(probes, (std::vector<int>{1, 0, 1, 0}));
    // The ring's area, about 10100 square points, equals its number of dark pixels at this
    // resolution. A filled hole would add some 5700 and miss the limit of 5 percent.
    const double inner = 15 * 72 / 25.4, black = M_PI * (r * r - inner * inner);
    EXPECT_NEAR(width * height - lit, black, 0.05 * black);   // edge pixels count as filled
}
