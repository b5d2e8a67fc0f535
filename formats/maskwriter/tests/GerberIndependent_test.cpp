// Written Gerber files rendered by gerbv, and gerbv's own example files read by our reader.
#include "common/tests/RunCommand.h"
#include "common/NumberText.h"
#include "maskwriter/Exportgbrfile.h"
#include "maskwriter/Loadgbrfile.h"
#include "MaskTestSupport.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {


// What the pixel script reports about one picture: its size, the number of lit pixels and one
// value for each probed pixel, in the order of the probes.
struct Render {
    int width = 0, height = 0, lit = 0;
    std::vector<int> probes;
};

// A window of `inches` from the origin at `dpi`; pixel (i, j) is x = i / dpi, y = inches - (j + 1) / dpi.
Render RenderGerber(const std::string& gerber, const std::string& png, double inches, int dpi,
                    const std::vector<std::pair<int, int>>& probes = {}, const std::string& origin = "0x0") {
    const std::string size = CFormat("%f", inches) + "x" + CFormat("%f", inches);
    // The zero border keeps the picture at inches * dpi pixels, so a pixel index converts straight
    // into a position. White on black makes the drawn pixels countable, and LC_ALL=C fixes the
    // decimal point. What gerbv prints as errors is dropped, so a failure shows only in the
    // picture's numbers.
    RunCommand("LC_ALL=C gerbv -x png -D " + std::to_string(dpi) + " -B 0 -O " + origin + " -W " + size +
        " -b '#000000' -f '#FFFFFFFF' -o '" + png + "' '" + gerber + "' 2>/dev/null");
    std::string args;
    for (const auto& [x, y] : probes) args += " " + std::to_string(x) + "," + std::to_string(y);
    std::istringstream in(RunCommand("/usr/bin/python3 '" PNG_PIXELS_SCRIPT "' '" + png + "'" + args));
    Render r;
    in >> r.width >> r.height >> r.lit;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // If the script printed nothing, the stream has already failed and v stays -1, which
        // matches neither 0 nor 1.
        int v = -1;
        in >> v;
        r.probes.push_back(v);
    }
    return r;
}

// Nanometres in an inch. The tests multiply before they divide: 75 * kInch = 1905000000 still fits
// an int, but a factor above 84 would overflow.
constexpr int kInch = 25400000;

}  // namespace

TEST(GerberByGerbv, WrittenShapesRenderWhereTheyLie) {
    if (!HaveCommand("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    ScratchFolder dir;
    Layout layout;
    SymbolDescription& m = *layout.MainSymbol();
    m.AddRectangle(kInch / 10, kInch / 5, 3 * kInch / 10, kInch / 2, 1);            // 0.1..0.3 x 0.2..0.5 in
    m.AddCircle(7 * kInch / 10, 3 * kInch / 10, kInch / 10, 1);
    const std::int32_t triangle[] = {kInch / 10, 6 * kInch / 10, 5 * kInch / 10, 6 * kInch / 10, kInch / 10, 9 * kInch / 10};
    m.AddPolygon(triangle, 3, 1);
    m.AddBox(75 * kInch / 100, 75 * kInch / 100, kInch / 5, kInch / 10, 45.0, 1);
    // Both fill modes must give the same picture, so one set of probes and one area serve for the
    // two.
    for (int fill : {0, 2}) {
        GerberOptions o;
        o.Integers = 3;
        o.Decimals = 5;
        o.Polygons = fill;
        const std::string gbr = dir.File("shapes" + std::to_string(fill) + ".gbr");
        ASSERT_TRUE(ExportGbrFile(layout, gbr, 1, o).ExportWithoutDialog());
        // A probe is a column and a row counted from the top. {40, 100} is x = 0.2, y = 1 - 101 /
        // 200 = 0.495, just under the rectangle's top edge; {18, 100} is x = 0.09, left of its
        // edge at 0.1. {70, 30} is (0.35, 0.845), beyond the triangle's slanted side, which passes
        // 0.7125 there.
        const Render r = RenderGerber(gbr, dir.File("shapes.png"), 1.0, 200,
                                      {{40, 100}, {21, 100}, {18, 100}, {140, 140}, {140, 100}, {30, 70},
                                       {70, 30}, {150, 50}, {150, 35}, {100, 100}});
        ASSERT_EQ(r.width, 200);
        EXPECT_EQ(r.probes, (std::vector<int>{1, 1, 0, 1, 0, 1, 0, 1, 0, 0})) << "fill " << fill;
        // The areas may be summed because the shapes do not overlap: about 0.171 square inches, or
        // 6857 pixels at 200 dpi, with 2 % (137 pixels) left for the edges.
        const double area = 0.2 * 0.3 + M_PI * 0.01 + 0.4 * 0.3 / 2 + 0.2 * 0.1;   // square inches
        EXPECT_NEAR(r.lit, area * 200 * 200, 0.02 * area * 200 * 200) << "fill " << fill;
    }
}

namespace {

// A missing folder gives an empty list, which the caller turns into a skipped test.
std::vector<std::string> ExampleGerbers() {
    std::vector<std::string> files;
    const std::filesystem::path root = "/usr/share/doc/gerbv/examples";
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        // The cast matters because tolower is undefined for negative char values.
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".grb" || ext == ".gbr" || ext == ".gbx" || ext == ".ger" || ext == ".exc" || ext == ".gdo" ||
            ext == ".gp1" || ext == ".top" || ext == ".smt" || ext == ".smb" || ext == ".sst" || ext == ".ssb")
            files.push_back(e.path().string());
    }
    // Directory order is unspecified; sorting makes each run go through the files in the same
    // order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(GerberByGerbv, ExampleFilesOfOtherProgramsReadWithoutACrash) {
    const std::vector<std::string> files = ExampleGerbers();
    if (files.empty()) GTEST_SKIP() << "the gerbv examples are not installed";
    RecordingMessageBoxes boxes;
    for (const std::string& f : files) {
        Layout layout;
        EXPECT_TRUE(LoadGbrFile(layout, f).Load()) << f;
        EXPECT_LE(boxes.shown().size(), 9u) << f;
        // Cleared after each file, so the limit of nine boxes holds for one file and not for the
        // sum.
        boxes.Clear();
    }
}

// Our reading of a file, written again as exact regions, covers what gerbv draws of the
// original: the lit pixels of both renders agree. (Files whose pads are aperture macros
// differ: macros are not read.)
TEST(GerberByGerbv, ExampleFilesCoverWhatGerbvDraws) {
    if (!HaveCommand("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    const std::vector<std::string> wanted = {"/usr/share/doc/gerbv/examples/dan/top.gbx",
                                             "/usr/share/doc/gerbv/examples/dan/top_sr.gbx"};
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    int compared = 0;
    for (const std::string& f : wanted) {
        if (!std::filesystem::exists(f)) continue;
        Layout layout;
        ASSERT_TRUE(LoadGbrFile(layout, f).Load()) << f;
        SymbolDescription* main = layout.SymbolById(-1);
        // The window below is taken from these extents, so they must be computed first.
        main->ComputeExtent();
        GerberOptions o;
        o.Integers = 3;
        o.Decimals = 5;
        o.Polygons = 0;
        const std::string ours = dir.File("ours.gbr");
        ASSERT_TRUE(ExportGbrFile(layout, ours, 0, o).ExportWithoutDialog()) << f;
        // One window over both, from the extent of what we read.
        const double x0 = main->XMin() / double(kInch), y0 = main->YMin() / double(kInch);
        // The longer side plus 0.1 inch, with the origin moved back by 0.05, leaves a margin of
        // 0.05 inch at both ends: an extent of 2 inches starting at x = 1 gives a window from 0.95
        // to 3.05, or 420 pixels.
        const double side = std::max(main->XMax() - main->XMin(), main->YMax() - main->YMin()) / double(kInch) + 0.1;
        const std::string origin = CFormat("%f", x0 - 0.05) + "x" + CFormat("%f", y0 - 0.05);
        const Render theirs = RenderGerber(f, dir.File("theirs.png"), side, 200, {}, origin);
        const Render mine = RenderGerber(ours, dir.File("mine.png"), side, 200, {}, origin);
        // Without this, two blank pictures would agree, as 3 % of nothing is nothing.
        ASSERT_GT(theirs.lit, 1000) << f;
        EXPECT_NEAR(mine.lit, theirs.lit, 0.03 * theirs.lit) << f;
        ++compared;
    }
    // One of the two files is enough for a result; the test is skipped only if neither exists.
    if (compared == 0) GTEST_SKIP() << "the gerbv examples are not installed";
}
