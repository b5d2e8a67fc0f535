// A Gerber file rendered by gerbv covers the area our reading of it gives; gerbv's own
// example Gerber and drill files read without a crash or a hang.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "common/tests/RunCommand.h"
#include "common/NumberText.h"
#include "ReaderFixture.h"
#include "formats/LayoutFileReaders.h"
#include "store/AreaCalculation.h"
#include "ui/ScriptedReaderFileDialogs.h"

namespace {


// Lit pixels of a square window of `inches` from `origin` ("XxY" in inches) at `dpi`.
long LitPixels(const std::string& gerber, const std::string& png, int dpi, double inches = 1.0,
               const std::string& origin = "0x0") {
    // The window is square, so the one side length serves for both width and height, printed with
    // a decimal point in plain notation.
    const std::string size = CFormat("%f", inches) + "x" + CFormat("%f", inches);
    // LC_ALL=C makes gerbv take the point in these numbers as the decimal sign under any user
    // locale. The border of 0 keeps the picture to exactly the window asked for, so that a pixel
    // count converts straight into an area.
    RunCommand("LC_ALL=C gerbv -x png -D " + std::to_string(dpi) + " -B 0 -O " + origin + " -W " + size +
        " -b '#000000' -f '#FFFFFFFF' -o '" + png + "' '" + gerber + "' 2>/dev/null");
    std::istringstream in(RunCommand("/usr/bin/python3 '" PNG_PIXELS_SCRIPT "' '" + png + "'"));
    // If gerbv or the script yields no numbers, width ends as 0 and the result is -1, which fails
    // the callers' ASSERT_GT instead of passing for an empty picture.
    long width = 0, height = 0, lit = -1;
    in >> width >> height >> lit;
    return width > 0 && height > 0 ? lit : -1;
}

// Our area of a file inside its extent, in square micrometres.
double OurArea(VEXLayout& layout) {
    // The caller passes the layout locked and gets it back locked: the lock is given up just for
    // the calculation. A failed calculation gives -1, which no drawn area comes near.
    const Box32 e = layout.Extent();
    layout.CalcBounds() = e;
    layout.UnlockLayout();
    CalculateData data;
    SelectionSummary summary;
    const CalculationResult r = CmCalculate(layout, data, "1", AreaSettings{}, summary, nullptr);
    layout.LockLayout();
    return r.ok ? r.totalArea : -1;
}

class GerberByGerbv : public ReaderTest {};

TEST_F(GerberByGerbv, TheAreaReadIsTheAreaGerbvDraws) {
    if (!HaveCommand("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    // Millimetres, 3.3: a rectangle, a circle, an obround, a region and a round draw that
    // overlaps the circle.
    const std::string gerber = Write("shapes.gbr",
        "%FSLAX33Y33*%\n%MOMM*%\n%ADD10R,4X2*%\n%ADD11C,3*%\n%ADD12O,2X4*%\n%ADD13C,1*%\n"
        "D10*\nX5000Y5000D03*\nD11*\nX15000Y5000D03*\nD12*\nX20000Y20000D03*\n"
        "G36*\nX2000Y10000D02*\nG01X12000Y10000D01*\nX2000Y20000D01*\nX2000Y10000D01*\nG37*\n"
        "D13*\nX15000Y5000D02*\nX22000Y12000D01*\nM02*\n");
    ASSERT_EQ(LoadGbrFile(layout, gerber), 1);
    // One inch is 2540000 database units of 0.01 µm, so these bounds are the same square that
    // LitPixels draws by default: one inch from the origin.
    layout.CalcBounds() = {0, 0, 2540000, 2540000};
    layout.UnlockLayout();
    CalculateData data;
    SelectionSummary summary;
    const CalculationResult ours = CmCalculate(layout, data, "1", AreaSettings{}, summary, nullptr);
    layout.LockLayout();
    ASSERT_TRUE(ours.ok);
    constexpr int dpi = 500;
    const long lit = LitPixels(gerber, Missing("shapes.png"), dpi);
    ASSERT_GT(lit, 0);
    // At 500 dpi a pixel is 50.8 µm wide, so edges are known just to about that much; hence the
    // tolerance of 1.5 percent.
    const double pixel = 25400.0 / dpi;   // micrometres
    const double theirs = double(lit) * pixel * pixel;
    EXPECT_NEAR(ours.totalArea, theirs, 0.015 * theirs);
    // Guards against both sides agreeing on too little: the region alone is 10 x 10 / 2 = 50 mm²,
    // so losing it would drop the sum far below 75.
    EXPECT_GT(ours.totalArea, 75e6);   // about 80 mm2 of shapes, overlap counted once
}

// Collects the files below either example directory whose extension is listed. The list must hold
// lower-case extensions with their dot, because the file's own is lowered before the comparison.
// With no directory present the result is empty.
std::vector<std::string> Examples(const std::vector<std::string>& extensions) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* root : {"/usr/share/doc/gerbv/examples", "/usr/share/doc/gerbv-examples"}) {
        if (!std::filesystem::is_directory(root, ec)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
            if (!e.is_regular_file()) continue;
            std::string ext = e.path().extension().string();
            // The cast matters: tolower is undefined for a negative char, which a byte above 127
            // can be.
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
                files.push_back(e.path().string());
        }
    }
    // Directory iteration has no fixed order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Real boards whose pads are standard apertures (macros are not read): the area read is the
// area gerbv draws over the same window.
TEST_F(GerberByGerbv, ExampleBoardsCoverWhatGerbvDraws) {
    if (!HaveCommand("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    int compared = 0;
    for (const char* f : {"/usr/share/doc/gerbv/examples/dan/top.gbx",
                          "/usr/share/doc/gerbv/examples/hellboard/hellboard.front.gbr"}) {
        if (!std::filesystem::exists(f)) continue;
        // A new store for each board, so that no area carries over from the one before.
        VEXLayout l;
        l.LockLayout();
        ASSERT_EQ(LoadGbrFile(l, f), 1) << f;
        const double ours = OurArea(l);
        const Box32 e = l.Extent();
        l.UnlockLayout();
        constexpr double kInch = 2540000.0;
        // The longer side sizes the window, so the square holds the whole board.
        const double side = std::max(e.x1 - e.x0, e.y1 - e.y0) / kInch;
        const std::string origin = CFormat("%f", e.x0 / kInch) + "x" + CFormat("%f", e.y0 / kInch);
        // Caps the picture at about 1000 pixels a side: a board of 4 inches gets 250 dpi, one of
        // half an inch 1000 dpi and 500 pixels. The pixel size below uses the truncated value, the
        // one gerbv is given.
        const int dpi = int(std::min(1000.0, 1000.0 / side));
        const long lit = LitPixels(f, Missing("board.png"), dpi, side, origin);
        ASSERT_GT(lit, 1000) << f;
        const double pixel = 25400.0 / dpi;
        const double theirs = double(lit) * pixel * pixel;
        EXPECT_NEAR(ours, theirs, 0.03 * theirs) << f;
        ++compared;
    }
    // Counted so that a machine without either board reports a skip and not an empty pass.
    if (compared == 0) GTEST_SKIP() << "the gerbv examples are not installed";
}

TEST_F(GerberByGerbv, TheExampleFilesOfGerbvReadWithoutACrash) {
    const auto gerbers = Examples({".grb", ".gbr", ".gbx", ".ger", ".gdo", ".gp1", ".top", ".smt", ".smb", ".sst",
                                   ".ssb", ".art", ".pho"});
    const auto drills = Examples({".drl", ".drd", ".exc", ".ncd", ".xln", ".tap", ".cnc"});
    if (gerbers.empty() && drills.empty()) GTEST_SKIP() << "the gerbv examples are not installed";
    for (const std::string& f : gerbers) {
        VEXLayout l;
        l.LockLayout();
        EXPECT_EQ(LoadGbrFile(l, f), 1) << f;
        l.UnlockLayout();
    }
    ScriptedReaderFileDialogs dialogs;
    for (const std::string& f : drills) {
        VEXLayout l;
        // The drill reader gets a layer table of its own for each file, set before the read, and
        // must leave exactly one layer in it.
        TLayers table;
        l.SetLayers(&table);
        l.LockLayout();
        EXPECT_EQ(LoadTapFile(l, f), 1) << f;
        EXPECT_EQ(table.GetCount(), 1) << f;
        l.UnlockLayout();
    }
}

}  // namespace
