/*
 * Exports layer 1 of small layouts as Gerber text and checks exact lines, the messages and files
 * left after a refusal, or the area covered once LoadGbrFile has read the file back. The options
 * come from StartOptions, where a file unit is 2540 nm, or from NanometreOptions, where it is 1
 * nm; Export passes them on and Body cuts header and trailer away. Tests with a dialog queue the
 * scripted answers before the call that asks. The dispatch test fills a registry that outlives it
 * and empties the Gerber entries at its end.
 */
#include "maskwriter/Exportgbrfile.h"
#include "maskwriter/Gbroptionsdlg.h"
#include "maskwriter/Loadgbrfile.h"
#include "MaskTestSupport.h"
#include "maskwriter/Maskwriterformats.h"
#include "maskwriter/Drilloptions.h"
#include "core/Unitfileformats.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedGerberDialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Expected texts are written with plain line feeds; the exporter ends its lines with CR and LF, so
// the exact comparison needs this step.
std::string Crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The image name is part of the header, so this matches only an export to a file called out.gbr.
// D10 to D13 are the squares and D14 to D17 the circles, both of 4, 8, 16 and 39 mils.
const char* kDefaultHeader =
    "%FSLAX34Y34*%\n%MOIN*%\n%INVEXLAY-out.gbr*%\n"
    "%ADD10R,0.004X0.004*%\n%ADD11R,0.008X0.008*%\n%ADD12R,0.016X0.016*%\n%ADD13R,0.039X0.039*%\n"
    "%ADD14C,0.004*%\n%ADD15C,0.008*%\n%ADD16C,0.016*%\n%ADD17C,0.039*%\n";

// The effective options after a first start: 3.4, inches, '*', '%', fill 2, built-in apertures.
GerberOptions StartOptions() {
    GerberOptions o;
    o.Integers = 3;
    o.Decimals = 4;
    return o;
}

// Millimetres with six decimals: one file unit is one nanometre.
GerberOptions NanometreOptions(std::initializer_list<GerberAperture> rows, int fill) {
    // The fill is 0 for always, 1 for never and 2 for only when necessary. The rows become D10,
    // D11 and so on, and there must not be more of them than the aperture table has entries.
    GerberOptions o;
    o.Integers = 4;
    o.Decimals = 6;
    o.Inches = false;
    o.Polygons = fill;
    // The built-in apertures have to go first; otherwise the exporter could choose one of them
    // instead of the rows the test names.
    for (GerberAperture& a : o.Apertures) a = GerberAperture{};
    int r = 0;
    for (const GerberAperture& a : rows) o.Apertures[std::size_t(r++)] = a;
    return o;
}

// The options are a copy, so one set can serve several exports. After a refusal the returned text
// is what the path held before.
std::string Export(Layout& layout, GerberOptions o, const std::string& path, bool* ok = nullptr) {
    const bool result = ExportGbrFile(layout, path, 1, o).ExportWithoutDialog();
    if (ok) *ok = result;
    return FileText(path);
}

// The lines between the aperture list and the trailer.
std::vector<std::string> Body(const std::string& text) {
    // A line is stored when its line feed arrives, so text behind the last one would be dropped.
    // Lines that start with '%' are the header and the aperture list.
    std::vector<std::string> lines, body;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    for (const std::string& l : lines)
        if (l.empty() || l[0] != '%') body.push_back(l);
    // A shorter text is left whole, so a failed export shows up as a mismatch and not as a resize
    // to a huge size.
    if (body.size() >= 2) body.resize(body.size() - 2);   // D02*, M02*
    return body;
}

}  // namespace

// In inches with four decimals one unit is 2540 nm. The square's centre at 203200 nm becomes
// X80Y80 and the circle's at 1016000 nm X400. The circle's radius is 203200 nm, so its diameter
// matches the 16-mil round aperture. The shapes on layers 2 and 3 must leave no trace.
TEST(ExportGbrFile, SquareFlashCircleFlashAndRegionWithTheStartOptions) {
    ScratchFolder dir;
    Layout layout;
    SymbolDescription& main = *layout.MainSymbol();
    main.AddRectangle(0, 0, 406400, 406400, 1);                 // the 16-mil square aperture
    main.AddCircle(1016000, 0, 203200, 1);                      // the 16-mil round aperture
    const std::int32_t triangle[] = {25400, -50800, 254000, -50800, 254000, 254000};
    main.AddPolygon(triangle, 3, 2);                            // another layer
    main.AddRectangle(0, 0, 5, 5, 3);
    bool ok = false;
    const std::string text = Export(layout, StartOptions(), dir.File("out.gbr"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, Crlf(std::string(kDefaultHeader) + "G54D12*\nX80Y80D03*\nG54D16*\nX400Y0D03*\nD02*\nM02*\n"));
}

// The repeated last point of the triangle is written once. The outline is then closed by a draw
// back to the first point, followed by a move to the same place before G37. 25400 nm become X10
// and -50800 nm Y-20.
TEST(ExportGbrFile, FillAlwaysWritesRegionsInFileUnits) {
    ScratchFolder dir;
    Layout layout;
    const std::int32_t triangle[] = {25400, -50800, 254000, -50800, 254000, 254000, 254000, 254000};
    layout.MainSymbol()->AddPolygon(triangle, 4, 1);
    GerberOptions o = StartOptions();
    o.Polygons = 0;
    const std::string text = Export(layout, o, dir.File("out.gbr"));
    EXPECT_EQ(Body(text), (std::vector<std::string>{"G36*", "G01X10Y-20D02*", "X100Y-20D01*", "X100Y100D01*",
                                                     "X10Y-20D01*", "X10Y-20D02*", "G37*"}));
}

// The folder, line breaks and the two punctuation characters passed in are removed, because a '*'
// or '%' within the name would end the statement early. In the third call ';' is the end of block
// and is removed in its place.
TEST(ExportGbrFile, ImageNameIsTheBaseNameWithoutPunctuation) {
    EXPECT_EQ(ExportGbrFile::ImageName("/home/u/mask*top%.gbr", '*', '%'), "masktop.gbr");
    EXPECT_EQ(ExportGbrFile::ImageName("a\nb.gbr", '*', '%'), "ab.gbr");
    EXPECT_EQ(ExportGbrFile::ImageName("x;y.gbr", ';', '%'), "xy.gbr");
    ScratchFolder dir;
    Layout layout;
    const std::string longName(66, 'n');
    const std::string text = Export(layout, StartOptions(), dir.File(longName + ".gbr"));   // 70 characters
    // At 70 characters the file name is left out altogether, not cut short; at 69 it is still
    // written in full.
    EXPECT_NE(text.find("%INVEXLAY*%\r\n"), std::string::npos);
    const std::string shorter = Export(layout, StartOptions(), dir.File(longName.substr(1) + ".gbr"));
    EXPECT_NE(shorter.find("%INVEXLAY-" + longName.substr(1) + ".gbr*%\r\n"), std::string::npos);
}

TEST(ExportGbrFile, AperturesAreDeclaredFromTheirNanometres) {
    ScratchFolder dir;
    Layout layout;
    GerberOptions o = StartOptions();
    o.Apertures[0] = {100000, 4, false};    // 0.1 mm, which is not 4 mils
    o.Apertures[1] = {101600, 0, true};     // nm without mils (from the settings file)
    // Clears the remaining rows, so the two under test are the only apertures left.
    for (std::size_t r = 2; r < o.Apertures.size(); ++r) o.Apertures[r] = {};
    const std::string inches = Export(layout, o, dir.File("in.gbr"));
    EXPECT_NE(inches.find("%ADD10C,0.003937*%"), std::string::npos) << inches;
    EXPECT_NE(inches.find("%ADD11R,0.004X0.004*%"), std::string::npos) << inches;
    o.Inches = false;
    const std::string mm = Export(layout, o, dir.File("mm.gbr"));
    EXPECT_NE(mm.find("%ADD10C,0.100*%"), std::string::npos) << mm;
    EXPECT_NE(mm.find("%ADD11R,0.1016X0.1016*%"), std::string::npos) << mm;
}

// The stroke centres keep half an aperture, 150, away from each edge, so they run from Y150 to
// Y2850. They advance by 250, which lets neighbours overlap by 50; the next step after 650 would
// be 900 and reach 1050, so the last stroke is drawn back to 850.
TEST(ExportGbrFile, RectangleStrokesWithTheLargestSquareAperture) {
    ScratchFolder dir;
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 1000, 3000, 1);
    const std::string text = Export(layout, NanometreOptions({{300, 0, true}}, 2), dir.File("r.gbr"));
    EXPECT_EQ(Body(text), (std::vector<std::string>{"G54D10*", "X150Y150D02*", "X150Y2850D01*", "X400Y150D02*",
                                                     "X400Y2850D01*", "X650Y150D02*", "X650Y2850D01*",
                                                     "X850Y150D02*", "X850Y2850D01*"}));
}

// A 300 nm aperture cannot draw a 100 nm square without spilling over, so a region is the only
// way, and fill 1 forbids it. The export must notice this before it replaces the file.
TEST(ExportGbrFile, FillNeverRefusesShapesThatNeedARegionAndKeepsTheOldFile) {
    ScratchFolder dir;
    const std::string path = dir.File("keep.gbr");
    WriteText(path, "old");
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 100, 100, 1);   // smaller than every square aperture
    RecordingMessageBoxes boxes;
    bool ok = true;
    const std::string text = Export(layout, NanometreOptions({{300, 0, true}}, 1), path, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "old");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "1 shapes need filled regions, which the polygon fill \"Never\" leaves out. "
                                "The file " + path + " was not written.");
}

// One integer and six decimals reach up to 9.999999 mm, while the stroke along this rectangle ends
// near 20 mm. Written anyway, the coordinate would lose its leading digit, so no file is made.
TEST(ExportGbrFile, CoordinatesBeyondTheNumberFormatAreRefused) {
    ScratchFolder dir;
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 20000000, 300, 1);   // 20 mm in a 1.6 mm file
    GerberOptions o = NanometreOptions({{300, 0, true}}, 2);
    o.Integers = 1;
    RecordingMessageBoxes boxes;
    bool ok = true;
    Export(layout, o, dir.File("big.gbr"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(dir.File("big.gbr")));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find("do not fit the number format 1.6"), std::string::npos);
}

TEST(ExportGbrFile, AFileThatCannotBeCreatedIsReported) {
    ScratchFolder dir;
    Layout layout;
    RecordingMessageBoxes boxes;
    GerberOptions o = StartOptions();
    const std::string path = dir.File("missing/out.gbr");
    EXPECT_FALSE(ExportGbrFile(layout, path, 1, o).ExportWithoutDialog());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot create the file " + path + "."}));
}

// The exporter works on the caller's options: after an OK the typed values are found in o, and the
// header follows them.
TEST(ExportGbrFile, TheDialogAnswersDecideTheExport) {
    ScratchFolder dir;
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 406400, 406400, 1);
    GerberOptions o = StartOptions();
    ScriptedGerberDialogs dialogs;
    RecordingMessageBoxes boxes;
    dialogs.AnswerOptionsCancel();
    // A cancel returns false, creates no file and shows no message, as the empty list of boxes at
    // the end confirms.
    EXPECT_FALSE(ExportGbrFile(layout, dir.File("a.gbr"), 1, o).Export());
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.gbr")));
    GbrOptionsFields f = GerberOptionFields(o);
    // Millimetres and inches are two separate flags in the fields, so both have to be changed.
    f.millimeters = true;
    f.inches = false;
    f.decimals = "6";
    dialogs.AnswerOptionsOk(f);
    EXPECT_TRUE(ExportGbrFile(layout, dir.File("b.gbr"), 1, o).Export());
    EXPECT_FALSE(o.Inches);
    EXPECT_EQ(o.Decimals, 6);
    // The three integer digits were left alone, hence the format 36 in the header.
    EXPECT_NE(FileText(dir.File("b.gbr")).find("%FSLAX36Y36*%\r\n%MOMM*%"), std::string::npos);
    EXPECT_TRUE(boxes.shown().empty());
}

// The cell's flash is centred on 203200, 203200. The second matrix maps x to 2540000 - y and y to
// x, which gives 2336800, 203200 and so X920Y80. After a quarter turn the square still fits its
// aperture, so it stays a flash. The aperture is selected anew for each call.
TEST(ExportGbrFile, ASymbolCalledTwiceIsWrittenWithEachCallMatrix) {
    ScratchFolder dir;
    Layout layout;
    SymbolDescription* cell = layout.NewSymbol(1, "cell");
    cell->AddRectangle(0, 0, 406400, 406400, 1);
    layout.MainSymbol()->AddCall(1, 0, 0);
    TransformMatrix turned{0, 1, -1, 0, 2540000, 0};
    layout.MainSymbol()->AddCallTransformed(1, turned);
    const std::string text = Export(layout, StartOptions(), dir.File("c.gbr"));
    EXPECT_EQ(Body(text), (std::vector<std::string>{"G54D12*", "X80Y80D03*", "G54D12*", "X920Y80D03*"}));
}

// Every kind of shape, written and read back: the covered area equals the original's, and
// what spills over stays within the outline approximations (72-gons of circles and wires).
struct RoundTripCase {
    // Printed with a failed limit to tell the two runs apart.
    const char* name;
    // Goes into GerberOptions::Polygons. Fill 1 is not among the cases: it would refuse the
    // smallest rectangle below.
    int fill;
};

class GerberRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// With three integers and six decimals in millimetres a file unit is 1 nm, so coordinates lose
// nothing by rounding and the differences come from the outlines alone.
TEST_P(GerberRoundTrip, CoversTheOriginalShapes) {
    ScratchFolder dir;
    Layout layout;
    SymbolDescription& m = *layout.MainSymbol();
    m.AddRectangle(0, 0, 1000000, 3000000, 1);
    // At 700 by 900 nm this is smaller than every aperture, so it needs a region under both fills.
    m.AddRectangle(2000000, 0, 2000700, 900, 1);
    m.AddBox(5000000, 5000000, 3000000, 1000000, 30.0, 1);
    const std::int32_t ell[] = {0, 4000000, 3000000, 4000000, 3000000, 5000000, 1000000, 5000000, 1000000, 7000000, 0, 7000000};
    m.AddPolygon(ell, 6, 1);
    const std::int32_t slant[] = {8000000, 0, 12000000, 1000000, 11000000, 4000000, 9000000, 3500000};
    m.AddPolygon(slant, 4, 1);
    // A square with a square hole, joined by a seam.
    const std::int32_t holed[] = {0, 9000000, 4000000, 9000000, 4000000, 13000000, 0, 13000000, 0, 9000000,
                                  1000000, 10000000, 1000000, 12000000, 3000000, 12000000, 3000000, 10000000,
                                  1000000, 10000000};
    m.AddPolygon(holed, 10, 1);
    m.AddCircle(7000000, 10000000, 1000000, 1);
    m.AddRing(10000000, 10000000, 1000000, 400000, 1);
    const std::int32_t wire[] = {14000000, 0, 16000000, 2000000, 16000000, 5000000};
    m.AddWire(wire, 3, 406400, WireEndRound, 1);
    m.AddArcWire(14000000, 9000000, 15000000, 9000000, 14000000, 10000000, MakeWidthWord(300000, 0), 1);
    GerberOptions o = StartOptions();
    o.Integers = 3;
    o.Decimals = 6;
    o.Inches = false;
    o.Polygons = GetParam().fill;
    const std::string path = dir.File("rt.gbr");
    ASSERT_TRUE(ExportGbrFile(layout, path, 1, o).ExportWithoutDialog());
    Layout back;
    // The reader gets no options: number format, unit and apertures are taken from the file
    // itself.
    ASSERT_TRUE(LoadGbrFile(back, path).Load());
    const Coverage c = Compare(LayerOutlines(layout, 1), LayerOutlines(back, 0));
    EXPECT_GT(c.covered / c.original, 0.997) << GetParam().name;   // 72-gons of circles
    EXPECT_LT(c.spill / c.original, 0.002) << GetParam().name;
}

// The names are built here because googletest accepts only letters, digits and underscores in
// them, and "when necessary" contains a space.
INSTANTIATE_TEST_SUITE_P(Fills, GerberRoundTrip,
                         ::testing::Values(RoundTripCase{"always", 0}, RoundTripCase{"when necessary", 2}),
                         [](const auto& testInfo) { return std::string(testInfo.param.fill == 0 ? "Always" : "WhenNecessary"); });

// Exports and opens by way of the layout's own functions, with the extension in capitals. The
// flash of the 16-mil square has to come back as one rectangle with its original edges.
TEST(GerberDispatch, ExportAndOpenGoThroughTheRegisteredEntries) {
    GerberOptions gerber = StartOptions();
    DrillOptions drill;
    RegisterMaskWriterFormats(gerber, drill);
    ScratchFolder dir;
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 406400, 406400, 1);
    ScriptedGerberDialogs dialogs;
    dialogs.AnswerOptionsOk();
    const std::string path = dir.File("out.GBR");
    ASSERT_TRUE(layout.ExportFile(1, path, ExportGerber));
    EXPECT_EQ(dialogs.shownOptions().size(), 1u);
    Layout back(path);
    const SymbolDescription* main = back.SymbolById(-1);
    ASSERT_TRUE(main);
    ASSERT_EQ(main->RecordCount(), 1);
    const auto rec = main->Record(main->FirstRecord());
    EXPECT_EQ(std::vector<std::int32_t>(rec.begin(), rec.end()),
              (std::vector<std::int32_t>{MakeHeader(DPRECT, 0, 5), 0, 0, 406400, 406400}));
    // An empty end-of-block character from the settings file reads as the standard one.
    gerber.EndOfBlock = '\0';
    const std::string two = dir.File("two.gbr");
    // Two flashes of a round aperture, closed with the standard '*', so the two records counted
    // below appear only if the blocks are split there.
    WriteText(two, "%MOMM*%%ADD10C,1*%D10*X0Y0D03*X1000Y0D03*M02*");
    Layout again(two);
    EXPECT_EQ(again.SymbolById(-1)->RecordCount(), 2);
    RegisterLayoutReader(FormatGerber, {});
    RegisterLayoutExporter(ExportGerber, {});
}

// Under "Only when necessary" a polygon's pieces cover it exactly: no corner is left open by
// a round aperture, nothing reaches beyond it.
TEST(ExportGbrFile, PolygonsWhenNecessaryAreCoveredExactly) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> points;
        std::vector<GerberAperture> apertures;
    };
    const std::vector<Case> cases = {
        {"slanted, round apertures", {0, 0, 4000000, 1000000, 3000000, 4000000, 1000000, 3500000}, {{101600, 4, false}}},
        {"L, square aperture", {0, 0, 3000000, 0, 3000000, 1000000, 1000000, 1000000, 1000000, 3000000, 0, 3000000},
         {{101600, 4, true}, {406400, 16, true}}},
        {"L, only round", {0, 0, 3000000, 0, 3000000, 1000000, 1000000, 1000000, 1000000, 3000000, 0, 3000000},
         {{101600, 4, false}}},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        Layout layout;
        // The points are a flat list of x and y, so their count is half the number of values.
        layout.MainSymbol()->AddPolygon(c.points.data(), int(c.points.size() / 2), 1);
        // The rows are filled in afterwards because a vector cannot be passed as an
        // initializer_list.
        GerberOptions o = NanometreOptions({}, 2);
        for (std::size_t r = 0; r < c.apertures.size(); ++r) o.Apertures[r] = c.apertures[r];
        const std::string path = dir.File("p.gbr");
        ASSERT_TRUE(ExportGbrFile(layout, path, 1, o).ExportWithoutDialog()) << c.name;
        Layout back;
        ASSERT_TRUE(LoadGbrFile(back, path).Load());
        const Coverage cov = Compare(LayerOutlines(layout, 1), LayerOutlines(back, 0));
        // The limits are far tighter than in the round trip above, as no circle is replaced by a
        // 72-gon here.
        EXPECT_NEAR(cov.covered / cov.original, 1.0, 1e-5) << c.name;
        EXPECT_LT(cov.spill / cov.original, 1e-5) << c.name;
    }
}

TEST(ExportGbrFile, RoundShapesStrokedWithRoundApertures) {
    ScratchFolder dir;
    {   // A wire as wide as the aperture: one stroke end to end.
        Layout layout;
        const std::int32_t w[] = {0, 0, 1000000, 0};
        layout.MainSymbol()->AddWire(w, 2, 406400, WireEndFlat, 1);
        // The aperture gives the width, so the stroke follows the wire's own centre line from 0 to
        // 1000000.
        const auto body = Body(Export(layout, NanometreOptions({{406400, 16, false}}, 2), dir.File("w.gbr")));
        EXPECT_EQ(body, (std::vector<std::string>{"G54D10*", "X0Y0D02*", "X1000000Y0D01*"}));
    }
    {   // A ring as wide as the aperture: one closed path along its middle.
        Layout layout;
        layout.MainSymbol()->AddRing(0, 0, 1000000, 200000, 1);
        const auto body = Body(Export(layout, NanometreOptions({{200000, 8, false}}, 2), dir.File("r.gbr")));
        // One line selects the aperture and 72 make up the path, whose first and last points are
        // the same, so the ring is closed.
        ASSERT_EQ(body.size(), 73u);
        EXPECT_EQ(body[1], "X0Y-1000000D02*");
        EXPECT_EQ(body.back(), "X0Y-1000000D01*");
    }
    {   // A circle wider than the aperture: paths half an aperture apart down to the middle.
        Layout layout;
        layout.MainSymbol()->AddCircle(0, 0, 300000, 1);
        const auto body = Body(Export(layout, NanometreOptions({{200000, 8, false}}, 2), dir.File("c.gbr")));
        // The outer path lies half an aperture inside the edge, at 300000 - 100000 = 200000, and
        // the next one at 100000, from where the aperture reaches the centre. Each path has 72
        // lines, so body[73] begins the second.
        ASSERT_EQ(body.size(), 1u + 2 * 72);
        EXPECT_EQ(body[1], "X0Y-200000D02*");
        EXPECT_EQ(body[73], "X0Y-100000D02*");
    }
    {   // Under "Never" a rotated box is drawn by strokes, never as a region.
        Layout layout;
        layout.MainSymbol()->AddBox(0, 0, 2000000, 1000000, 30.0, 1);
        bool ok = false;
        // Fill 1 succeeds here, unlike for the tiny square, because the 200000 nm aperture fits
        // into the box.
        const std::string text = Export(layout, NanometreOptions({{200000, 8, false}}, 1), dir.File("b.gbr"), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(text.find("G36"), std::string::npos);
        EXPECT_NE(text.find("D01*"), std::string::npos);
    }
}
