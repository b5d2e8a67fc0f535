// Drill files: the options exchange, the reader's numbers and tools, the writer's bytes and
// refusals, read-back coverage, gerbv's render and gerbv's own example drill files.
#include "common/tests/RunCommand.h"
#include "maskwriter/Exporttapfile.h"
#include "maskwriter/Loadtapfile.h"
#include "maskwriter/Maskwriterformats.h"
#include "maskwriter/Gerberoptions.h"
#include "maskwriter/Tapoptionsdlg.h"
#include "MaskTestSupport.h"
#include "core/Unitfileformats.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedMaskDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <cstdio>
#include <sstream>
#include <tuple>

namespace {

using Circle = std::tuple<int, int, int>;   // centre, radius

// Takes centre and radius straight from the record and ignores the matrix, so the values are
// layout coordinates only for circles placed directly in the main symbol. A record of another kind
// fails the test, but the walk goes on.
std::vector<Circle> Circles(const Layout& layout, int layer = 0) {
    std::vector<Circle> out;
    WalkLayerShapes(layout, layer, [&](const std::int32_t* rec, const TransformMatrix&) {
        EXPECT_EQ(HeaderKind(rec[0]), DPCIRCLE);
        out.emplace_back(rec[1], rec[2], rec[3]);
    });
    return out;
}

// Lets expected texts be written with plain line feeds. It also hides missing carriage returns, so
// a test that cares about them has to look at the raw text.
std::string Lf(const std::string& crlf) {
    std::string out;
    for (char c : crlf)
        if (c != '\r') out += c;
    return out;
}

DrillOptions Options(int integers, int decimals, bool inches) {
    DrillOptions o;
    o.Integers = integers;
    o.Decimals = decimals;
    o.Inches = inches;
    return o;
}

// Reads the text through a real file, without the dialog. The options are taken by value, so
// nothing a load does to them reaches the caller. The circles come back even when the load fails,
// which is why success is reported separately through ok.
std::vector<Circle> Read(const std::string& text, DrillOptions o, const ScratchFolder& dir, bool* ok = nullptr) {
    const std::string path = dir.File("in.tap");
    WriteText(path, text);
    Layout layout;
    const bool result = LoadTapFile(layout, path, o).LoadWithoutDialog();
    if (ok) *ok = result;
    return Circles(layout);
}

constexpr int kUnit24Inch = 2540;   // nm per file unit at four decimals in inches

}  // namespace

// With format 2.4, X1 is filled up on the right to 100000 file units, which is 10 inches or
// 254000000 nm. X012345 already has six digits and stays 12345 units. A sign does not count as a
// digit, so x-01 becomes -010000. Tool numbers are diameters in 0.1 mm: T05 is 0.5 mm, a radius of
// 250000 nm. C0.01 in inches is 254000 nm across, a radius of 127000.
TEST(LoadTapFile, DigitsToolsAndSizes) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    struct Case {
        const char* text;
        bool inches;
        std::vector<Circle> circles;
    };
    const Case cases[] = {
        // The digits given are the leading ones; leading zeros count; a lone Y keeps the X.
        {"T05\nX1Y2\nY5\nX012345Y0\n", true,
         {{100000 * kUnit24Inch, 200000 * kUnit24Inch, 250000}, {100000 * kUnit24Inch, 500000 * kUnit24Inch, 250000},
          {12345 * kUnit24Inch, 0, 250000}}},
        // C comes later than T and wins; C is in the file's unit.
        {"T5C1.0\nX1Y1\n", false, {{10000000, 10000000, 500000}}},
        {"T12C0.01\nx-01y-02\n", true, {{-10000 * kUnit24Inch, -20000 * kUnit24Inch, 127000}}},
        // A header word's T and C stand before no number: the next hole gets 0.5 mm.
        {"T10\nX1\nMETRIC\nX2\n", true,
         {{100000 * kUnit24Inch, 0, 500000}, {200000 * kUnit24Inch, 0, 250000}}},
        // Comments, tool lines, feeds and speeds make no hole.
        {"; X1Y1 comment\n%\nT7F200S100\nM30\n", true, {}},
        {"T7F200S100\r\nX000500Y000500\r\nM30\r\n", false, {{50000, 50000, 350000}}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        // Read sets ok while this comparison is evaluated, so the check of ok must follow it.
        EXPECT_EQ(Read(c.text, Options(2, 4, c.inches), dir, &ok), c.circles) << c.text;
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// X9 becomes 900000 units, and 900000 × 2540 = 2286000000 nm is more than an int holds. The long X
// is far beyond that, and the last hole is lost to its oversized tool. X1Y1 at 254000000 nm fits.
// Leaving holes out does not make the load fail.
TEST(LoadTapFile, HolesOutsideTheCoordinateRangeAreLeftOutWithOneMessage) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    bool ok = false;
    const auto circles = Read("T5\nX9Y9\nX99999999999999999999999Y1\nX1Y1\nT99999999999\nX1\n", Options(2, 4, true), dir, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(circles, (std::vector<Circle>{{100000 * kUnit24Inch, 100000 * kUnit24Inch, 250000}}));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"3 holes lie outside the coordinate range and were left out."}));
}

TEST(LoadTapFile, TheDialogDecides) {
    ScratchFolder dir;
    const std::string path = dir.File("in.tap");
    WriteText(path, "X1Y1\n");
    DrillOptions o;
    {
        ScriptedMaskDialogs dialogs;
        dialogs.AnswerTapCancel();
        Layout layout;
        EXPECT_FALSE(LoadTapFile(layout, path, o).Load());
        ASSERT_EQ(dialogs.shownTap().size(), 1u);
        EXPECT_EQ(dialogs.shownTap()[0], TapOptionsFields{});
        // A cancelled load still leaves the layout with its layer 0.
        EXPECT_NE(layout.Layer(0), nullptr);
    }
    {
        // The three answers are used in order, one for each Load below, and all three loads share
        // the options o, so what one stores the next one shows.
        ScriptedMaskDialogs dialogs;
        RecordingMessageBoxes boxes;
        TapOptionsFields f;
        f.decimals = "7";
        dialogs.AnswerTapOk(f);
        f.decimals = "x";
        dialogs.AnswerTapOk(f);
        f.integers = "3.5";
        f.decimals = "2";
        f.inches = false;
        f.millimeters = true;
        dialogs.AnswerTapOk(f);
        Layout a, b, c;
        EXPECT_FALSE(LoadTapFile(a, path, o).Load());
        EXPECT_EQ(o.Decimals, 7);   // stored, though refused
        EXPECT_FALSE(LoadTapFile(b, path, o).Load());
        EXPECT_TRUE(LoadTapFile(c, path, o).Load());
        // The 3.5 typed for the integer digits is rounded to 4.
        EXPECT_EQ(o, Options(4, 2, false));
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Number of decimals must be between 0 and 6",
                                                            "'x' is not a valid floating point value"}));
        // The answer 'x' was refused before anything was stored, so the third dialog still shows
        // the 7 from the first.
        EXPECT_EQ(dialogs.shownTap()[2].decimals, "7");
        // In format 4.2, X1 fills up to 100000 units of 0.01 mm. No tool line comes before the
        // hole, so it gets the default diameter of 0.5 mm.
        EXPECT_EQ(Circles(c), (std::vector<Circle>{{1000000000, 1000000000, 250000}}));   // X1 of 4.2 mm: 1 m
    }
}

// The integer digits come from the settings file unchecked: the most and the least an int
// holds count as the most and the fewest digits a coordinate can have.
TEST(Drillfile, IntegerDigitsAtTheEndsOfTheIntRangeReadAndWriteLikeTheMostAndTheFewest) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    const std::string text = "T5\nX1Y2\nX-000000000000012Y0\n";
    // A plain int sum of the largest int and the 4 decimals would overflow. At the other end, -4
    // integer digits and 4 decimals leave no digits at all.
    EXPECT_EQ(Read(text, Options(std::numeric_limits<int>::max(), 4, false), dir),
              Read(text, Options(14, 4, false), dir));
    EXPECT_EQ(Read(text, Options(std::numeric_limits<int>::min(), 4, false), dir),
              Read(text, Options(-4, 4, false), dir));
    Layout layout;
    layout.MainSymbol()->AddCircle(25400, -50800, 250000, 1);
    // The holes written, or nothing when no coordinate fits the format.
    const auto holes = [&](int integers) {
        const std::string path = dir.File("out.tap");
        // Removes the previous call's file, so the text read below can only come from this export.
        std::filesystem::remove(path);
        DrillOptions o = Options(integers, 4, true);
        if (!ExportTapFile(layout, path, 1, o).ExportWithoutDialog()) return std::string();
        const std::string written = Lf(FileText(path));
        // Skips the header, because it names the coordinate format and would differ between the
        // two digit counts even when the holes agree.
        return written.substr(written.find("%\n"));
    };
    EXPECT_EQ(holes(std::numeric_limits<int>::max()), holes(14));
    // Without this, the comparison above would also pass if both exports were refused and returned
    // empty strings.
    EXPECT_NE(holes(14), "");
    EXPECT_EQ(holes(std::numeric_limits<int>::min()), holes(-4));
}

// At 2540 nm to the unit, 254000 becomes X000100. Diameters go up to the next 0.1 mm, and C
// repeats the tool's size in inches: 0.6 / 25.4 gives 0.024. Holes are grouped by tool in rising
// order, so the first and the fourth shape share the T5 block.
TEST(ExportTapFile, ToolsHolesAndSigns) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    SymbolDescription& m = *layout.MainSymbol();
    m.AddCircle(254000, 508000, 250000, 1);     // 0.5 mm: tool 5
    m.AddCircle(2540000, 0, 275000, 1);         // 0.55 mm: tool 6
    // The radius runs along the middle of the ring's stroke, so the outer diameter is 2 × (1000000
    // + 400000 / 2) = 2400000 nm.
    m.AddRing(0, -25400, 1000000, 400000, 1);   // drilled at 2.4 mm: tool 24
    // Rounds to zero but keeps its sign, hence the X-000000 in the expected text.
    m.AddCircle(-1016, 0, 50000, 1);            // -0.4 file units, 0.1 mm: tool 5
    m.AddRectangle(0, 0, 10, 10, 1);
    // Too large for any drill, yet the export succeeds, as only the requested layer is looked at.
    m.AddCircle(0, 0, 2025000, 2);              // 4.05 mm on another layer
    DrillOptions o;
    const std::string path = dir.File("out.tap");
    ASSERT_TRUE(ExportTapFile(layout, path, 1, o).ExportWithoutDialog());
    const std::string text = FileText(path);
    // Checked on the raw text, since Lf drops the carriage returns.
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    EXPECT_EQ(Lf(text),
              "; TAP file created by Vexlay, version 3.0\n"
              "; Tool selection: TnCm\n"
              ";  n = tool index (corresponds to diameter in 0.1 mm)\n"
              ";  m = drill diameter in inches or millimeter\n"
              "; Coordinate format: 2.4\n"
              "; Unit: inch\n"
              "%\n"
              "T5C0.020F200S100\nX000100Y000200\nX-000000Y000000\n"
              "T6C0.024F200S100\nX001000Y000000\n"
              "T24C0.094F200S100\nX000000Y-000010\n"
              "M30\n");
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                                 "The layer contains shapes other than circles and rings. These objects have been ignored."}));
}

TEST(ExportTapFile, TheToolFollowsTheExactScaledRadius) {
    ScratchFolder dir;
    Layout layout;
    layout.NewSymbol(1, "hole")->AddCircle(0, 0, 2, 1);
    // 2 nm × 125000.2 = 250000.4 nm: rounded, the hole would be 0.5 mm and take tool 5.
    layout.MainSymbol()->AddCallTransformed(1, TransformMatrix{125000.2, 0, 0, 125000.2, 0, 0});
    // The radius is 2 × 100000 = 200000 nm. This hole is written first although its call was added
    // second, because tool 5 comes before tool 6. Its x of 254000 nm is 254 units of 1 µm.
    layout.MainSymbol()->AddCallTransformed(1, TransformMatrix{0, 100000, -100000, 0, 254000, 0});   // turned: 0.4 mm
    DrillOptions o = Options(3, 3, false);
    const std::string path = dir.File("out.tap");
    ASSERT_TRUE(ExportTapFile(layout, path, 1, o).ExportWithoutDialog());
    const std::string text = Lf(FileText(path));
    EXPECT_NE(text.find("T5C0.500F200S100\nX000254Y000000\nT6C0.600F200S100\nX000000Y000000\nM30\n"), std::string::npos)
        << text;
}

// Each case puts one good hole beside one bad one, so the count in the message is 1 and the good
// hole does not get written on its own. A radius of 2025000 is a 4.05 mm drill; 20 inches needs
// two integer digits where format 1.4 has one.
TEST(ExportTapFile, DataThatCannotBeWrittenKeepsTheOldFile) {
    ScratchFolder dir;
    struct Case {
        int radius, x;
        const char* message;
    };
    const Case cases[] = {
        {2025000, 0, "1 holes are larger than the largest drill (4.0 mm). The file %s was not written."},
        {250000, 20 * 25400000, "1 coordinates do not fit the number format 1.4. The file %s was not written."},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so the list compared below holds that case's message
        // alone.
        RecordingMessageBoxes boxes;
        Layout layout;
        layout.MainSymbol()->AddCircle(c.x, 0, 250000, 1);
        layout.MainSymbol()->AddCircle(0, 0, c.radius, 1);
        const std::string path = dir.File("old.tap");
        WriteText(path, "old");
        DrillOptions o = Options(1, 4, true);
        EXPECT_FALSE(ExportTapFile(layout, path, 1, o).ExportWithoutDialog());
        // The data must be checked before the file is opened for writing, or the old contents
        // would already be gone.
        EXPECT_EQ(FileText(path), "old");
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, path);
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{expected}));
    }
    RecordingMessageBoxes boxes;
    Layout layout;
    DrillOptions o;
    // The empty layout has nothing to refuse, which leaves creating the file as the only step that
    // can fail.
    const std::string missing = dir.File("no/such/folder.tap");
    EXPECT_FALSE(ExportTapFile(layout, missing, 1, o).ExportWithoutDialog());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot create the file " + missing + "."}));
}

TEST(ExportTapFile, WrittenHolesReadBackCoverTheOriginal) {
    ScratchFolder dir;
    Layout layout;
    SymbolDescription& m = *layout.MainSymbol();
    // Radii run from 50000 to 50000 + 19 × 97000 = 1893000 nm, so the widest hole is 3.786 mm and
    // stays below the 4.0 mm limit. The centres are whole micrometres, which format 3.3 holds
    // without rounding.
    for (int i = 0; i < 20; ++i) m.AddCircle(i * 3000000, (i % 4) * 2500000 - 4000000, 50000 + i * 97000, 1);
    m.AddRing(-5000000, 5000000, 600000, 300000, 1);
    DrillOptions o = Options(3, 3, false);
    const std::string path = dir.File("out.tap");
    ASSERT_TRUE(ExportTapFile(layout, path, 1, o).ExportWithoutDialog());
    Layout back;
    ASSERT_TRUE(LoadTapFile(back, path, o).LoadWithoutDialog());
    ASSERT_EQ(Circles(back).size(), 21u);
    // The original is on layer 1, while the drill reader puts its holes on layer 0. The ring comes
    // back as a full hole, so its open middle counts as spill.
    const Coverage c = Compare(LayerOutlines(layout, 1), LayerOutlines(back, 0));
    EXPECT_NEAR(c.covered, c.original, 1e-6 * c.original);
    EXPECT_LT(c.spill, 0.6 * c.original);   // each hole drilled with the next tool up
}

// One dialog answer is for the export and the other for opening the file. The name ends in
// capitals to show that the extension's case does not matter. A diameter of 0.6 mm is exactly tool
// 6, so the circle returns unchanged.
TEST(Drillfile, OpenAndExportGoThroughTheDispatch) {
    GerberOptions gerber;
    DrillOptions drill = Options(3, 3, false);
    RegisterMaskWriterFormats(gerber, drill);
    ScratchFolder dir;
    ScriptedMaskDialogs dialogs;
    dialogs.AnswerTapOk();
    dialogs.AnswerTapOk();
    Layout layout;
    layout.MainSymbol()->AddCircle(1000000, 2000000, 300000, 1);
    const std::string path = dir.File("out.TAP");
    ASSERT_TRUE(layout.ExportFile(1, path, ExportDrill));
    Layout back(path);
    EXPECT_EQ(Circles(back), (std::vector<Circle>{{1000000, 2000000, 300000}}));
    EXPECT_EQ(dialogs.shownTap().size(), 2u);
    EXPECT_EQ(dialogs.shownTap()[0].decimals, "3");
    // The registrations outlast this test while the options given to them are its locals, so empty
    // handlers are put in their place.
    for (auto f : {FormatGerber, FormatDrill}) RegisterLayoutReader(f, {});
    for (auto f : {ExportGerber, ExportDrill}) RegisterLayoutExporter(f, {});
}

namespace {
}  // namespace

TEST(DrillByGerbv, WrittenHolesRenderWhereTheyLie) {
    if (!HaveCommand("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    ScratchFolder dir;
    Layout layout;
    const int inch = 25400000;
    layout.MainSymbol()->AddCircle(inch / 4, inch / 4, 1000000, 1);        // 2 mm at (0.25, 0.25) in
    layout.MainSymbol()->AddCircle(3 * inch / 4, inch / 2, 1500000, 1);    // 3 mm at (0.75, 0.5) in
    DrillOptions o;   // 2.4 inches
    const std::string tap = dir.File("holes.drl"), png = dir.File("holes.png");
    ASSERT_TRUE(ExportTapFile(layout, tap, 1, o).ExportWithoutDialog());
    // A window of 1 × 1 inch at 200 dots per inch with no border gives an image of 200 × 200
    // pixels, which the probes below rely on.
    RunCommand("gerbv -x png -D 200 -B 0 -O 0x0 -W 1x1 -b '#000000' -f '#FFFFFFFF' -o '" + png + "' '" + tap +
        "' 2>/dev/null");
    // Pixel (i, j) is x = i / 200, y = 1 - (j + 1) / 200 inch.
    std::istringstream in(RunCommand("/usr/bin/python3 '" PNG_PIXELS_SCRIPT "' '" + png +
                              "' 50,149 50,143 50,139 150,99 150,90 150,85 100,100"));
    int width = 0, height = 0, lit = 0;
    in >> width >> height >> lit;
    // Starting at -1 keeps a probe missing from the script's output from passing as an unlit
    // pixel.
    std::vector<int> probes(7, -1);
    for (int& p : probes) in >> p;
    ASSERT_EQ(width, 200);
    EXPECT_EQ(probes, (std::vector<int>{1, 1, 0, 1, 1, 0, 0}));
    const double area = M_PI * (0.0394 * 0.0394 + 0.0591 * 0.0591);   // square inches, 2 and 3 mm holes
    // About 634 lit pixels are expected; the tenth allowed either way takes up the jagged rims.
    EXPECT_NEAR(lit, area * 200 * 200, 0.1 * area * 200 * 200);
}

TEST(DrillByGerbv, ExampleDrillFilesReadWithoutACrash) {
    const char* files[] = {
        "hellboard/hellboard.plated-drill.cnc", "nollezappare/ThruHolePlated.ncd", "protel-pnp/SE_SG_IF_V2.TXT",
        "orcad/thruhole.tap", "ekf2/drill0.exc", "ekf2/drill1.exc", "amacro-ref/jj1.drl",
    };
    int read = 0;
    for (const char* f : files) {
        const std::string path = std::string("/usr/share/doc/gerbv/examples/") + f;
        if (!std::filesystem::exists(path)) continue;
        RecordingMessageBoxes boxes;
        // Each file is read in both units whatever its own is, so only success and the presence of
        // holes are checked, not positions.
        for (bool inches : {true, false}) {
            DrillOptions o = Options(2, 4, inches);
            Layout layout;
            EXPECT_TRUE(LoadTapFile(layout, path, o).LoadWithoutDialog()) << f;
            EXPECT_FALSE(Circles(layout).empty()) << f;
        }
        ++read;
    }
    // Skips only when not one of the files was found; otherwise the test would pass without having
    // read anything.
    if (read == 0) GTEST_SKIP() << "gerbv's examples are not installed";
}
