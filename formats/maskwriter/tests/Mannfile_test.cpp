// Mann files: the options and their settings keys, the writer's records in both dialects,
// the reader's dialect detection and numbers, refusals, and written files read back
// covering the original.
#include "maskwriter/Drilloptions.h"
#include "maskwriter/Gerberoptions.h"
#include "maskwriter/Mannfile.h"
#include "maskwriter/Maskwriterformats.h"
#include "MaskTestSupport.h"
#include "core/Unitfileformats.h"
#include "profile/IniFile.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedMaskDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Records = std::vector<std::vector<std::int32_t>>;

// Copies each record as stored in its own symbol: the transform handed to the callback is ignored,
// so shapes placed through a call would come back untransformed. The tests using it read Mann
// files or expect an empty layer.
Records LayerRecords(const Layout& layout, int layer = 0) {
    Records out;
    WalkLayerShapes(layout, layer, [&](const std::int32_t* rec, const TransformMatrix&) {
        // The header word's length counts itself, so the copy takes the header and its coordinates
        // in one go and can be compared directly with what Rect and Box build.
        out.emplace_back(rec, rec + HeaderLength(rec[0]));
    });
    return out;
}

// The length 5 is the header plus four corner values. Coordinates are in nanometres: a rectangle
// 20000 wide is written as W20 in micrometres.
std::vector<std::int32_t> Rect(int x0, int y0, int x1, int y1) { return {MakeHeader(DPRECT, 0, 5), x0, y0, x1, y1}; }
// Six values including the header, with the angle in thousandths of a degree, so a file's A45 in
// tenths of a degree becomes 4500.
std::vector<std::int32_t> Box(int cx, int cy, int length, int width, int millidegrees) {
    return {MakeHeader(DPBOX, 0, 6), cx, cy, length, width, millidegrees};
}

// Both flags must be set before LoadMannPreset, which chooses its values by them. Scale, angle
// resolution and mirroring keep their defaults because the preset leaves them alone.
MannOptionsFields Preset(bool single, bool metric) {
    MannOptionsFields f;
    f.singleQuadrant = single;
    f.metric = metric;
    LoadMannPreset(f);
    return f;
}

// Exports layer 1 only. The options are taken by value, so nothing the exporter does to them
// reaches the caller. The file is read back whether or not the export succeeded, which lets the
// refusal test see that old contents survived.
std::string Export(Layout& layout, MannOptionsFields f, const std::string& path, bool* ok = nullptr) {
    const bool result = ExportManFile(layout, path, 1, f).ExportWithoutDialog();
    if (ok) *ok = result;
    return FileText(path);
}

// The records of a written file, after its header lines.
std::string Body(const std::string& text) {
    // Lines starting with a quote are dropped and the rest joined with a bar, so two lines "X40;"
    // and "$" give "X40;|$|". A last line without a line break is still taken: end becomes the
    // text size and the step of 2 then ends the loop.
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        if (text[at] != '"') out += text.substr(at, end - at) + "|";
        at = end + 2;
    }
    return out;
}

// The options are a copy because the file's own header can override the dialect in them. A failed
// load is reported here, yet the records found so far are still returned and compared by the
// caller.
Records Read(const std::string& path, MannOptionsFields f) {
    Layout layout;
    EXPECT_TRUE(LoadManFile(layout, path, f).LoadWithoutDialog());
    return LayerRecords(layout);
}

// The header for default options. It states lengths in millimetres while the fields hold
// micrometres: the preset's resolution 5 appears as 0.005 and its largest flash 3000 as 3.
constexpr const char* SingleMetricHeader =
    "\".Mann format created by Vexlay\r\n\".Metric\r\n\".Range: 0, 100  Resolution: 0.005\r\n"
    "\".Aperture size: 0.005 - 3  Resolution: 0.005\r\n\".Angles in 0.1 degrees\r\n";

}  // namespace

// The fields start as four quadrant, metric and mirrored, so the test fails if loading from an
// empty settings file leaves an old value standing. The angle resolution becomes "1" here, not the
// 0.1 degrees of default-constructed fields.
TEST(MannOptions, NoSectionOpensSingleQuadrantEnglishInTheFieldsUnits) {
    MannOptionsFields f = Preset(false, true);
    f.mirrorX = true;
    LoadMannOptions(IniFile{}, f);
    MannOptionsFields expected = Preset(true, false);   // 0 .. 4 inch, 0.25 mils, 0.25 .. 120 mils
    expected.angleResolution = "1";
    EXPECT_EQ(f, expected);
}

TEST(MannOptions, KeysAreReadIntoRangeAndSavedAsTyped) {
    // One key for each way a value can go wrong: Scale=0, XminYmin=-1e9 and Astep=500 are pulled
    // to the nearest limit, "abc" and an empty value fall back to the preset, FlashStep is absent,
    // and MaxFlash has blanks and a trailing zero that are normalised away.
    IniFile ini;
    ini.SetText("[Mann]\nMetric=1\nMann1600=0\nScale=0\nXminYmin=-1e9\nXmaxYmax=70\nMinStep=abc\nMinFlash=\n"
                "MaxFlash= 1500.50 \nAstep=500\nMirrorX=1\n");
    MannOptionsFields f;
    LoadMannOptions(ini, f);
    // The preset is picked from the Metric and Mann1600 keys first and the single keys are laid
    // over it, so the fallbacks below are the four-quadrant metric ones.
    MannOptionsFields expected = Preset(false, true);   // four quadrant, metric
    expected.scale = "1e-06";
    expected.minCoordinate = "-1000000";
    expected.maxCoordinate = "70";
    expected.maxFlash = "1500.5";
    expected.angleResolution = "90";
    expected.mirrorX = true;
    EXPECT_EQ(f, expected);   // MinStep, MinFlash and FlashStep keep the preset

    // Saving does not check the text, so "x" reaches the file as MinStep. Loading it again falls
    // back to the preset's 0.1, which is why the fields read back equal the expected ones and not
    // f.
    f.resolution = "x";   // saved as typed, ignored when read
    IniFile out;
    SaveMannOptions(out, f);
    EXPECT_EQ(out.Text(), "[Mann]\nScale=1e-06\nXminYmin=-1000000\nXmaxYmax=70\nMinStep=x\nMinFlash=2\n"
                          "MaxFlash=1500.5\nFlashStep=0.5\nAstep=90\nMetric=1\nMann1600=0\nMirrorX=1\n");
    MannOptionsFields back;
    LoadMannOptions(out, back);
    EXPECT_EQ(back, expected);
}

// Coordinates in the presets are in millimetres or inches, but resolutions and flash sizes are in
// micrometres or mils, so -75 and 0.1 in the same row have different units.
TEST(MannOptions, PresetsFollowDialectAndUnitSystem) {
    struct Case {
        bool single, metric;
        std::vector<std::string> values;   // min, max, resolution, min flash, max flash, flash resolution
    };
    const Case cases[] = {
        {true, true, {"0", "100", "5", "5", "3000", "5"}},
        {true, false, {"0", "4", "0.25", "0.25", "120", "0.25"}},
        {false, true, {"-75", "75", "0.1", "2", "1500", "0.5"}},
        {false, false, {"-3", "3", "0.005", "0.1", "75", "0.025"}},
    };
    for (const Case& c : cases) {
        MannOptionsFields f;
        // These three get values that differ from the defaults, so the checks after LoadMannPreset
        // show that switching dialect keeps the user's scale, angle step and mirroring.
        f.scale = "2";
        f.angleResolution = "1";
        f.mirrorX = true;
        f.singleQuadrant = c.single;
        f.metric = c.metric;
        LoadMannPreset(f);
        EXPECT_EQ((std::vector<std::string>{f.minCoordinate, f.maxCoordinate, f.resolution, f.minFlash, f.maxFlash,
                                            f.flashResolution}),
                  c.values);
        EXPECT_EQ(f.scale, "2");
        EXPECT_EQ(f.angleResolution, "1");
        EXPECT_TRUE(f.mirrorX);
    }
}

// Modal means a record names only the values that differ from the previous flash. The first
// rectangle has its centre at 10, 5 micrometres, giving X10Y5W20H10A0; the third moves the centre
// to X40 and keeps the rest.
TEST(ExportManFile, SingleQuadrantMetricRecordsAreModal) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    SymbolDescription& m = *layout.MainSymbol();
    m.AddRectangle(0, 0, 20000, 10000, 1);
    m.AddRectangle(0, 0, 20000, 10000, 1);       // the same flash again: nothing
    m.AddRectangle(30000, 0, 50000, 10000, 1);   // only X changes
    // This shape is on layer 2. If it slipped into the export, its 10 nanometres would be under
    // the minimum flash of 5 micrometres and show up as both a record and a warning.
    m.AddRectangle(0, 0, 10, 10, 2);
    bool ok = false;
    EXPECT_EQ(Export(layout, MannOptionsFields{}, dir.File("out.man"), &ok),
              std::string(SingleMetricHeader) + "X10Y5W20H10A0;\r\nX40;\r\n$\r\n");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(boxes.shown().empty());
}

// Positions and sizes are in millimetres with a sign: the first rectangle spans -1.25 to -0.75, so
// its centre is X-1 and its width 0.5. Angles are plain degrees, A30, where the single-quadrant
// default would write A300.
TEST(ExportManFile, FourQuadrantWritesSignedMillimetres) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    layout.MainSymbol()->AddRectangle(-1250000, 1750000, -750000, 2250000, 1);
    layout.MainSymbol()->AddBox(1000000, -500000, 400000, 200000, 30.0, 1);
    EXPECT_EQ(Export(layout, Preset(false, true), dir.File("out.man")),
              "\"T360M\r\n\".Mann 3600 format created by Vexlay\r\n\".Metric units (mm)\r\n"
              "X-1Y2W0.5H0.5A0;\r\nX1Y-0.5W0.4H0.2A30;\r\n$\r\n");
    EXPECT_TRUE(boxes.shown().empty());   // negative values are the four-quadrant dialect's own
}

// A layer without shapes is not an error: the header and the closing $ are still written. The
// second export goes to the same path, so it also shows that the earlier file is replaced and not
// appended to.
TEST(ExportManFile, EmptyLayerGivesHeaderAndEnd) {
    ScratchFolder dir;
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 10000, 10000, 2);
    EXPECT_EQ(Export(layout, MannOptionsFields{}, dir.File("out.man")), std::string(SingleMetricHeader) + "$\r\n");
    EXPECT_EQ(Export(layout, Preset(false, false), dir.File("out.man")),
              "\"T360E\r\n\".Mann 3600 format created by Vexlay\r\n\".English units (inch)\r\n$\r\n");
}

// In single-quadrant English the unit is a tenth of a mil and the quarter digit is cut off: 63500
// nanometres is 2.5 mil, its centre is 1.25 mil, or 12.5 tenths, and X12 is written.
TEST(ExportManFile, NumbersFollowTheDialectsUnit) {
    struct Case {
        const char* name;
        std::function<void(SymbolDescription&)> add;
        std::function<void(MannOptionsFields&)> set;
        std::string body;
    };
    const Case cases[] = {
        {"English, 0.25 mil: 1.25 mil is X12", [](SymbolDescription& s) { s.AddRectangle(0, 0, 63500, 63500, 1); },
         [](MannOptionsFields& f) { f = Preset(true, false); }, "X12Y12W25H25A0;|$|"},
        {"English, 0.1 mil: tenths of a mil still",
         [](SymbolDescription& s) { s.AddRectangle(0, 0, 101600, 50800, 1); },   // 4 x 2 mil
         [](MannOptionsFields& f) {
             f = Preset(true, false);
             // The minimum flash is lowered together with the resolution, since the preset's 0.25
             // mil belongs to the coarser grid.
             f.resolution = f.minFlash = "0.1";
         },
         "X20Y10W40H20A0;|$|"},
        {"metric, 0.5 um: whole micrometres", [](SymbolDescription& s) { s.AddRectangle(0, 0, 12000, 6000, 1); },
         [](MannOptionsFields& f) { f.resolution = f.minFlash = "0.5"; }, "X6Y3W12H6A0;|$|"},
        {"four quadrant English: six decimals",
         [](SymbolDescription& s) { s.AddRectangle(53935630, 0, 53935884, 254, 1); },
         [](MannOptionsFields& f) {
             f = Preset(false, false);
             // The flash is 254 nanometres, 0.01 mil, far below the preset minimum of 0.1 mil.
             // Without a zero minimum it would be enlarged and a warning shown.
             f.minFlash = "0";
         },
         "X2.123455Y0.000005W0.00001H0.00001A0;|$|"},
        {"four quadrant, a finer resolution gets more decimals",
         [](SymbolDescription& s) { s.AddRectangle(0, 0, 500, 500, 1); },
         [](MannOptionsFields& f) {
             f = Preset(false, true);
             // 0.025 micrometres is 0.000025 millimetres, so the writer needs more decimals than
             // the preset's 0.1 does. The centre at 250 nanometres then comes out as 0.00025.
             f.resolution = "0.025";
             f.minFlash = "0";
         },
         "X0.00025Y0.00025W0.0005H0.0005A0;|$|"},
        {"scale 2", [](SymbolDescription& s) { s.AddRectangle(0, 0, 20000, 10000, 1); },
         [](MannOptionsFields& f) { f.scale = "2"; }, "X20Y10W40H20A0;|$|"},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        RecordingMessageBoxes boxes;
        Layout layout;
        c.add(*layout.MainSymbol());
        // The fields are made afresh for each case, so a setter has to name only what differs from
        // the single-quadrant metric defaults.
        MannOptionsFields f;
        c.set(f);
        EXPECT_EQ(Body(Export(layout, f, dir.File("out.man"))), c.body) << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
    }
}

TEST(ExportManFile, QuarterMilDigits) {
    // Pairs of hundredths of a mil and the tenths written. A trailing 5 is dropped, 125 giving 12
    // and 175 giving 17, so quarter mils keep their first digit. 117 still gives 11 but 118 gives
    // 12, and negative values mirror the positive ones.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0}, {125, 12}, {175, 17}, {100, 10}, {250, 25}, {110, 11}, {120, 12}, {117, 11}, {118, 12},
        {5, 0}, {45, 4}, {-125, -12}, {-20, -2},
    };
    for (const auto& [hundredths, tenths] : cases) EXPECT_EQ(MannTenthsOfMil(hundredths), tenths) << hundredths;
}

// Mirroring turns an angle a into 180 - a: 30 degrees becomes 150, which is written as 60 with
// width and height exchanged. Written angles stay below 90 this way, so 89.6 rounded to 90 becomes
// 0 with the sizes exchanged.
TEST(ExportManFile, MirrorAndAngles) {
    struct Case {
        const char* name;
        std::function<void(SymbolDescription&)> add;
        std::function<void(MannOptionsFields&)> set;
        std::string body;
    };
    // The box sits at X 50 mm, the middle of the 0 to 100 range, so single-quadrant mirroring
    // leaves its position alone and only the angle and sizes change. In the -75 to 75 range the
    // same X turns into -50.
    auto box30 = [](SymbolDescription& s) { s.AddBox(50000000, 40000000, 200000, 100000, 30.0, 1); };
    const Case cases[] = {
        {"a flash at 10 mm is written at 90 mm",
         [](SymbolDescription& s) { s.AddRectangle(9990000, 0, 10010000, 10000, 1); },
         [](MannOptionsFields& f) { f.mirrorX = true; }, "X90000Y5W20H10A0;|$|"},
        {"30 degrees", box30, [](MannOptionsFields&) {}, "X50000Y40000W200H100A300;|$|"},
        {"30 degrees mirrored: A600, sizes exchanged", box30, [](MannOptionsFields& f) { f.mirrorX = true; },
         "X50000Y40000W100H200A600;|$|"},
        {"whole degrees", box30,
         [](MannOptionsFields& f) {
             f.mirrorX = true;
             // The angle is written as a count of steps: 60 degrees is A60 at a step of 1 and A600
             // at 0.1, while 30 degrees at a step of 0.5 is again A60.
             f.angleResolution = "1";
         },
         "X50000Y40000W100H200A60;|$|"},
        {"half degrees", box30, [](MannOptionsFields& f) { f.angleResolution = "0.5"; },
         "X50000Y40000W200H100A60;|$|"},
        {"89.6 degrees in whole degrees is 0 with the sizes exchanged",
         [](SymbolDescription& s) { s.AddBox(50000000, 40000000, 200000, 100000, 89.6, 1); },
         [](MannOptionsFields& f) { f.angleResolution = "1"; }, "X50000Y40000W100H200A0;|$|"},
        {"four quadrant mirrored", box30,
         [](MannOptionsFields& f) {
             f = Preset(false, true);
             // Mirroring has to be set after the preset, because assigning the preset replaces the
             // whole structure, mirrorX included.
             f.mirrorX = true;
         },
         "X-50Y40W0.1H0.2A60;|$|"},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        Layout layout;
        c.add(*layout.MainSymbol());
        MannOptionsFields f;
        c.set(f);
        EXPECT_EQ(Body(Export(layout, f, dir.File("out.man"))), c.body) << c.name;
    }
}

// A warning does not fail the export, and the user sees one box at most. When a negative position
// and a flash below the minimum occur together, only the negative one is reported.
TEST(ExportManFile, OneWarningAtMostInOrder) {
    struct Case {
        const char* name;
        std::function<void(SymbolDescription&)> add;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"negative and small",
         [](SymbolDescription& s) {
             s.AddRectangle(-20000, 0, 0, 10000, 1);
             // Only 100 nanometres wide, against a minimum flash of 5000, so by itself it would
             // raise the minimum-size warning, as the next case shows.
             s.AddRectangle(100000, 100000, 100100, 100100, 1);
         },
         {MannNegativeWarning}},
        {"small", [](SymbolDescription& s) { s.AddRectangle(100000, 100000, 100100, 100100, 1); },
         {"Some flashes were increased to the minimum flash size."}},
        {"a sliver only approximated",
         [](SymbolDescription& s) {
             // A thin triangle whose long edges both slope, so rectangular flashes can only
             // approximate it.
             const std::int32_t sliver[] = {100000, 100000, 1100000, 200000, 1100000, 300000};
             s.AddPolygon(sliver, 3, 1);
         },
         {"Some rounding errors may have occured during polygon convertion."}},
        {"neither", [](SymbolDescription& s) { s.AddRectangle(100000, 100000, 200000, 200000, 1); }, {}},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        RecordingMessageBoxes boxes;
        Layout layout;
        c.add(*layout.MainSymbol());
        bool ok = false;
        Export(layout, MannOptionsFields{}, dir.File("out.man"), &ok);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(boxes.texts(), c.warnings) << c.name;
        for (const auto& b : boxes.shown()) EXPECT_EQ(b.caption, "Warning");
    }
}

// The options are checked before the output file is opened, so a refused export leaves an existing
// file untouched and shows exactly one error box.
TEST(ExportManFile, RefusedOptionsAndFiles) {
    ScratchFolder dir;
    struct Case {
        std::function<void(MannOptionsFields&)> set;
        const char* message;
    };
    const Case cases[] = {
        {[](MannOptionsFields& f) { f.scale = "0"; }, MannScaleMessage},
        {[](MannOptionsFields& f) { f.scale = "-2"; }, MannScaleMessage},
        {[](MannOptionsFields& f) { f.resolution = "0"; }, MannResolutionMessage},
        {[](MannOptionsFields& f) { f.resolution = "-5"; }, MannResolutionMessage},
        {[](MannOptionsFields& f) { f.angleResolution = "0"; }, MannAngleMessage},
        {[](MannOptionsFields& f) { f.maxFlash = "2"; }, MannMaxFlashMessage},   // below half the resolution
        {[](MannOptionsFields& f) { f.flashResolution = "x"; }, "'x' is not a valid floating point value"},
    };
    Layout layout;
    // An ordinary shape that exports without trouble, so each refusal below comes from the options
    // or the path.
    layout.MainSymbol()->AddRectangle(0, 0, 100000, 100000, 1);
    const std::string path = dir.File("old.man");
    for (const Case& c : cases) {
        RecordingMessageBoxes boxes;
        WriteText(path, "old");
        MannOptionsFields f;
        c.set(f);
        // Starts as true so that the false checked below must have come from the export itself.
        bool ok = true;
        EXPECT_EQ(Export(layout, f, path, &ok), "old");
        EXPECT_FALSE(ok);
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{c.message}));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, "Error");
    }
    RecordingMessageBoxes boxes;
    // The folder "no" does not exist in the scratch folder, so creating the file fails even though
    // the options are valid.
    const std::string missing = dir.File("no/folder.man");
    bool ok = true;
    Export(layout, MannOptionsFields{}, missing, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot create the file " + missing + "."}));
    ScriptedMaskDialogs dialogs;
    // Cancelling in the dialog makes Export return false before anything is written, so the old
    // text stays.
    dialogs.AnswerMannCancel();
    MannOptionsFields f;
    WriteText(path, "old");
    EXPECT_FALSE(ExportManFile(layout, path, 1, f).Export());
    EXPECT_EQ(FileText(path), "old");
}

// Values stay in force until replaced and each semicolon makes a flash: X300 alone repeats the
// first flash elsewhere, and A45 alone turns it by 4.5 degrees, which makes it a box record
// instead of a rectangle.
TEST(LoadManFile, SingleQuadrantModalValues) {
    ScratchFolder dir;
    const std::string path = dir.File("in.man");
    // The quoted line is skipped with its X999. A line break inside a number does not end it, so
    // 12 and 34 join to 1234, and the stray "!" before 5 is passed over. Nothing after $ is read,
    // so the last X1 gives no flash.
    WriteText(path, "\".comment X999;\r\nX100Y200W50H40A0;\r\nX300;\r\nA45;\r\nX12\r\n34Y!5;\r\n$X1;");
    EXPECT_EQ(Read(path, MannOptionsFields{}),
              (Records{Rect(75000, 180000, 125000, 220000), Rect(275000, 180000, 325000, 220000),
                       Box(300000, 200000, 50000, 40000, 4500), Box(1234000, 5000, 50000, 40000, 4500)}));
}

TEST(LoadManFile, NumbersOfEachDialect) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(MannOptionsFields&)> set;
        Records records;
    };
    const Case cases[] = {
        {"English tenths of a mil with quarter digits", "X12Y10W25H7;",
         [](MannOptionsFields& f) { f = Preset(true, false); },
         {Rect(31750 - 31750, 25400 - 9525, 31750 + 31750, 25400 + 9525)}},
        {"English angles in whole degrees", "X100Y100W20H10A30;",
         [](MannOptionsFields& f) {
             f = Preset(true, false);
             f.angleResolution = "1";
         },
         {Box(254000, 254000, 50800, 25400, 30000)}},
        {"metric mirrored at the maximum coordinate", "X90000Y5W20H10A0;",
         [](MannOptionsFields& f) { f.mirrorX = true; }, {Rect(9990000, -5000 + 5000, 10010000, 10000)}},
        {"mirrored angle", "X50000Y40000W100H200A600;",
         [](MannOptionsFields& f) { f.mirrorX = true; }, {Box(50000000, 40000000, 100000, 200000, 120000)}},
        {"scale 2", "X20Y10W40H20;", [](MannOptionsFields& f) { f.scale = "2"; }, {Rect(0, 0, 20000, 10000)}},
        {"four quadrant metric", "\"T360M\nX-1.5Y2W0.5H0.25A30;\nX1;", {},
         {Box(-1500000, 2000000, 500000, 250000, 30000), Box(1000000, 2000000, 500000, 250000, 30000)}},
        {"four quadrant English", "\"T360E\nX1Y-1W0.1H0.1A0;", {},
         {Rect(25400000 - 1270000, -25400000 - 1270000, 25400000 + 1270000, -25400000 + 1270000)}},
        {"four quadrant mirrored", "\"T3600\nX-50Y40W0.1H0.2A60;",
         [](MannOptionsFields& f) { f.mirrorX = true; }, {Box(50000000, 40000000, 100000, 200000, 120000)}},
    };
    // A mirrored angle is read as 180 minus the file's value with the sizes kept: A600 gives 120
    // degrees at 100 by 200. That is the same shape as the 30 degree box of 200 by 100 which the
    // writer turns into this record.
    for (const Case& c : cases) {
        ScratchFolder dir;
        RecordingMessageBoxes boxes;
        const std::string path = dir.File("in.man");
        WriteText(path, c.text);
        MannOptionsFields f;
        // Cases written with {} hold an empty function, and calling one would throw, hence the
        // test. They keep the single-quadrant defaults, which shows that the T360 header overrides
        // the options.
        if (c.set) c.set(f);
        EXPECT_EQ(Read(path, f), c.records) << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
    }
}

// A flash left out still sets the modal values: the second record names no Y and takes Y0 from the
// dropped one, giving a centre at 100, 0 micrometres.
TEST(LoadManFile, ExtremeNumbersAreLeftOutWithOneMessage) {
    struct Case {
        const char* name;
        std::string text;
    };
    // 300 digits still fit in a double but in no integer type, so the range has to be checked
    // before the value is converted.
    const std::string nines(300, '9');
    const Case cases[] = {
        {"single quadrant", "X99999999999999999999999Y0W-99999999999999999999999H2;X100W10H10;"},
        {"four quadrant", "\"T360M\nX" + nines + "Y0W-" + nines + "H0.002;X0.1W0.01H0.01;"},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        RecordingMessageBoxes boxes;
        const std::string path = dir.File("in.man");
        WriteText(path, c.text);
        EXPECT_EQ(Read(path, MannOptionsFields{}), (Records{Rect(95000, -5000, 105000, 5000)})) << c.name;
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"1 flashes lie outside the coordinate range and were left out."}))
            << c.name;
    }
}

// When the header names another dialect than the options, the dialog opens with that dialect's
// preset, keeping only the scale and mirroring. When they already agree, the user's own values
// stay, such as the resolution 0.1 set below.
TEST(LoadManFile, TheFilesDialectGoesIntoTheDialog) {
    struct Case {
        const char* text;
        MannOptionsFields before;
        MannOptionsFields shown;
    };
    MannOptionsFields user = Preset(true, false);   // a single-quadrant setting of the user's
    user.resolution = "0.1";
    user.scale = "2";
    user.mirrorX = true;
    auto detected = [](bool single, bool metric) {
        MannOptionsFields f = Preset(single, metric);
        f.scale = "2";
        f.mirrorX = true;
        return f;
    };
    // Four-quadrant options meeting a file without a header: the reader falls back to single
    // quadrant and metric, although these fields were English.
    MannOptionsFields four = Preset(false, false);
    four.scale = "2";
    four.mirrorX = true;
    const Case cases[] = {
        {"\"T360M\n", user, detected(false, true)},
        {"\"T3600\n", user, detected(false, true)},
        {"\"T360E\n", user, detected(false, false)},
        {"X1;", user, user},
        {"\"T360", user, user},
        {"X1;", four, detected(true, true)},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        const std::string path = dir.File("in.man");
        WriteText(path, c.text);
        ScriptedMaskDialogs dialogs;
        // The dialog is cancelled, so Load returns false. The recorded fields are still the ones
        // the dialog was opened with, which is what the test looks at.
        dialogs.AnswerMannCancel();
        MannOptionsFields f = c.before;
        Layout layout;
        EXPECT_FALSE(LoadManFile(layout, path, f).Load());
        ASSERT_EQ(dialogs.shownMann().size(), 1u);
        MannOptionsFields expected = c.shown;
        // A change of dialect also sets the angle step to 0.1 degrees; without a change the user's
        // step stays.
        if (!(expected == c.before)) expected.angleResolution = "0.1";
        EXPECT_EQ(dialogs.shownMann()[0], expected) << c.text;
    }
}

TEST(LoadManFile, Refusals) {
    ScratchFolder dir;
    const std::string path = dir.File("in.man");
    // The second flash is out of range but leaves W1H1 behind, and Y10 still holds from the first,
    // so the last record becomes a 1 micrometre square at 1, 10. The quoted text in mid-line is a
    // comment up to the line end, not a dialect header.
    WriteText(path, "X10Y10W10H10; X99999999999W1H1; \"T360 is no header here\nX1.5;");   // 1, then '.' and 5
    {
        RecordingMessageBoxes boxes;
        EXPECT_EQ(Read(path, MannOptionsFields{}), (Records{Rect(5000, 5000, 15000, 15000), Rect(500, 9500, 1500, 10500)}));
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"1 flashes lie outside the coordinate range and were left out."}));
    }
    {
        const std::string longNumber = dir.File("long.man");
        // 5000 digits go beyond what a double can hold. The flash is counted as left out, yet its
        // W1H1 carries over to X1, with Y at its starting value of 0.
        WriteText(longNumber, "\"T360M\nX" + std::string(5000, '9') + "W1H1;X1;");
        RecordingMessageBoxes boxes;
        EXPECT_EQ(Read(longNumber, MannOptionsFields{}), (Records{Rect(500000, -500000, 1500000, 500000)}));
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"1 flashes lie outside the coordinate range and were left out."}));
    }
    RecordingMessageBoxes boxes;
    MannOptionsFields f;
    f.scale = "0";
    Layout a;
    EXPECT_FALSE(LoadManFile(a, path, f).LoadWithoutDialog());
    f.scale = "abc";
    EXPECT_FALSE(LoadManFile(a, path, f).LoadWithoutDialog());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{MannScaleMessage, "'abc' is not a valid floating point value"}));
    EXPECT_TRUE(LayerRecords(a).empty());
    EXPECT_FALSE(LoadManFile(a, dir.File("missing.man"), f).LoadWithoutDialog());
}

// Exports layer 1, reads the file back with the same options and compares areas, not records,
// because polygons, circles, rings and wires come back as many flashes. Scale and mirroring must
// cancel out between writer and reader.
TEST(ExportManFile, WrittenShapesReadBackCoverTheOriginal) {
    Layout layout;
    SymbolDescription& m = *layout.MainSymbol();
    m.AddRectangle(1000000, 1000000, 3000000, 1500000, 1);
    m.AddBox(6000000, 2000000, 3000000, 400000, 30.0, 1);
    // An L shape with square corners, which rectangles can fill exactly; the next polygon has
    // sloping edges, where they can only come close.
    const std::int32_t ell[] = {1000000, 3000000, 4000000, 3000000, 4000000, 3600000,
                                1600000, 3600000, 1600000, 5000000, 1000000, 5000000};
    m.AddPolygon(ell, 6, 1);
    const std::int32_t slant[] = {5000000, 4000000, 8000000, 4000000, 7000000, 6000000, 5500000, 5600000};
    m.AddPolygon(slant, 4, 1);
    m.AddCircle(10000000, 2000000, 800000, 1);
    m.AddRing(10000000, 5000000, 700000, 300000, 1);
    const std::int32_t wire[] = {1000000, 7000000, 4000000, 7000000, 6000000, 8500000};
    m.AddWire(wire, 3, 200000, 0, 1);
    layout.NewSymbol(1, "cell")->AddRectangle(0, 0, 1000000, 300000, 1);
    // The cell is placed turned by 30 degrees, 0.866 being its cosine, so the export has to follow
    // calls into other symbols and apply their transform.
    m.AddCallTransformed(1, TransformMatrix{0.8660254037844387, 0.5, -0.5, 0.8660254037844387, 13000000, 1000000});
    struct Case {
        const char* name;
        MannOptionsFields fields;
    };
    MannOptionsFields fineSingle;
    // All three steps go to 1 micrometre together, so that position, smallest flash and flash size
    // share one grid.
    fineSingle.resolution = fineSingle.minFlash = fineSingle.flashResolution = "1";
    MannOptionsFields englishMirrored = Preset(true, false);
    englishMirrored.mirrorX = true;
    MannOptionsFields fourScaled = Preset(false, true);
    fourScaled.scale = "2";
    fourScaled.mirrorX = true;
    const Case cases[] = {
        {"single quadrant metric, 1 um", fineSingle},
        {"single quadrant English, mirrored", englishMirrored},
        {"four quadrant metric", Preset(false, true)},
        {"four quadrant English", Preset(false, false)},
        {"four quadrant, scale 2, mirrored", fourScaled},
    };
    const std::vector<BoolOutline> original = LayerOutlines(layout, 1);
    for (const Case& c : cases) {
        ScratchFolder dir;
        RecordingMessageBoxes boxes;
        const std::string path = dir.File("out.man");
        bool ok = false;
        Export(layout, c.fields, path, &ok);
        ASSERT_TRUE(ok) << c.name;
        Layout back;
        // The loader gets a copy because the case is const and the reader can change the fields it
        // is given.
        MannOptionsFields f = c.fields;
        ASSERT_TRUE(LoadManFile(back, path, f).LoadWithoutDialog()) << c.name;
        const Coverage cover = Compare(original, LayerOutlines(back, 0));
        // Flashes cannot follow curves and slopes exactly, so up to 0.5 percent of the area may be
        // missed and up to 1 percent may lie outside.
        EXPECT_GT(cover.covered, 0.995 * cover.original) << c.name;
        EXPECT_LT(cover.spill, 0.01 * cover.original) << c.name;
    }
}

TEST(Mannfile, OpenAndExportGoThroughTheDispatch) {
    GerberOptions gerber;
    DrillOptions drill;
    RegisterMaskWriterFormats(gerber, drill);
    // The dialog fields are shared by the whole program, so they are reset here and again at the
    // end, which keeps this test independent of the others.
    MannDialogFields() = MannOptionsFields{};
    ScratchFolder dir;
    ScriptedMaskDialogs dialogs;
    dialogs.AnswerMannOk(Preset(false, true));
    // An answer without fields accepts what the dialog shows, so the second run uses the
    // four-quadrant values left by the first.
    dialogs.AnswerMannOk();
    Layout layout;
    layout.MainSymbol()->AddRectangle(-10000, 0, 10000, 20000, 1);
    const std::string path = dir.File("out.man");
    ASSERT_TRUE(layout.ExportFile(1, path, ExportMann));
    EXPECT_EQ(Body(FileText(path)), "X0Y0.01W0.02H0.02A0;|$|");
    // Changes what the next dialog opens with. The shape lies centred on X 0 and the range is
    // symmetrical, so mirroring leaves the rectangle read back equal to the original.
    MannDialogFields().mirrorX = true;
    Layout back(path);
    EXPECT_EQ(LayerRecords(back), (Records{Rect(-10000, 0, 10000, 20000)}));
    ASSERT_EQ(dialogs.shownMann().size(), 2u);
    EXPECT_FALSE(dialogs.shownMann()[1].singleQuadrant);   // the dialog keeps its fields
    EXPECT_TRUE(dialogs.shownMann()[1].mirrorX);
    MannDialogFields() = MannOptionsFields{};
    // Registrations are global as well, so empty handlers are put in their place to keep them from
    // leaking into later tests.
    for (auto f : {FormatGerber, FormatDrill, FormatEmk, FormatMann}) RegisterLayoutReader(f, {});
    for (auto f : {ExportGerber, ExportDrill, ExportEmk, ExportMann, ExportPostScript}) RegisterLayoutExporter(f, {});
}
