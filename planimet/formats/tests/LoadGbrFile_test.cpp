/*
 * Writes Gerber texts to files, reads them through LoadGbrFile, directly or by way of the
 * fixture's Gerber(), and compares records, messages, layer and extent with what is expected.
 * Expected values are in database units of 10 nm: one inch is 2540000 and one millimetre 100000.
 * Wires and circles are stored with half the aperture's diameter. The last test goes through
 * VEXLayout::LoadFile instead, to show that the file's extension selects a reader.
 */
#include <functional>

#include "GerberFixture.h"
#include "common/NumberText.h"
#include "formats/ReaderContext.h"
#include "formats/ReaderSupport.h"
#include "ui/ScriptedReaderFileDialogs.h"

namespace {

using Pts = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST_F(GerberTest, BlocksAreReadInTheFormatAndUnitOfTheFile) {
    struct Case {
        const char* text;
        std::function<void(VEXLayout&)> make;
    };
    // X1000 with four decimals is 0.1 inch, which is 254000 units. The 0.010 inch aperture is
    // 25400 units wide and therefore appears as 12700 in the wires below.
    const std::int32_t line[] = {0, 0, 254000, 0};
    // With FSLA the digits count from the right, so X12345 is 1.2345 mm or 123450 units. With FSTA
    // they count from the left: X12 in 2.4 format is filled up to 120000, which is 12 mm, and Y-5
    // becomes -50 mm. Cases with an empty lambda expect a read that succeeds and stores nothing.
    const Case cases[] = {
        // No FS and no MO: 3.4 in inches.
        {"%ADD10C,0.010*%D10*X0Y0D02*X1000Y0D01*M02*", [&](VEXLayout& l) { l.AddWire(line, 2, 12700, 1); }},
        {"%FSLAX24Y24*%%MOMM*%%ADD10C,1*%D10*X12345Y0D03*", [](VEXLayout& l) { l.AddCircle(123450, 0, 50000, 1); }},
        {"%FSTAX24Y24*%%MOMM*%%ADD10C,1*%D10*X12Y-5D03*",
         [](VEXLayout& l) { l.AddCircle(1200000, -5000000, 50000, 1); }},
        {"%FSLAX24Y24*%%MOIN*%%ADD10C,0.010*%D10*X0Y0D02*X1000Y0D01*", [&](VEXLayout& l) { l.AddWire(line, 2, 12700, 1); }},
        // Incremental: X and Y add to the current point, I and J never do.
        {"G91*%ADD10C,0.010*%D10*X500Y0D02*X1000Y0D01*",
         [](VEXLayout& l) {
             // X500 moves to 127000, and X1000 is added to it: 127000 + 254000 = 381000.
             const std::int32_t p[] = {127000, 0, 381000, 0};
             l.AddWire(p, 2, 12700, 1);
         }},
        // The second definition of D10 replaces the first.
        {"%ADD10C,0.010*%%ADD10C,0.020*%D10*X0Y0D02*X1000Y0D01*", [&](VEXLayout& l) { l.AddWire(line, 2, 25400, 1); }},
        // D01 is modal: an AD in between changes nothing.
        {"%ADD10C,0.010*%D10*X0Y0D02*X1000D01*%ADD11C,0.020*%X2000*",
         [&](VEXLayout& l) {
             l.AddWire(line, 2, 12700, 1);
             const std::int32_t p[] = {254000, 0, 508000, 0};
             l.AddWire(p, 2, 12700, 1);
         }},
        // A sequence number hides its block; D03 alone flashes nothing but stays the operation.
        {"%ADD10C,0.010*%D10*N10X100Y100D03*D03*X0Y0*", [](VEXLayout& l) { l.AddCircle(0, 0, 12700, 1); }},
        {"%ADD10C,0.010*%D10*M02*X0Y0D03*", [](VEXLayout&) {}},
        {"%ADD10C,0.010*%D10*M00*X0Y0D03*", [](VEXLayout&) {}},
        {"%ADD10C,0.010*%D10*G04 X100Y100D03*%LPC*X100Y100D03*\xff X0Y0D03*",
         [](VEXLayout& l) { l.AddCircle(25400, 25400, 12700, 1); }},
        // A region: the current point first, then each D01 point; D02 closes a contour.
        {"X1000Y1000D02*G36*X2000Y1000D01*X2000Y2000D01*X1000Y2000D01*X1000Y1000D01*G37*",
         [](VEXLayout& l) {
             // The position set before G36 supplies the first point. The last D01 returns to it,
             // and that repeated point is kept, which makes five.
             const std::int32_t p[] = {254000, 254000, 508000, 254000, 508000, 508000, 254000, 508000, 254000, 254000};
             l.AddPolygon(p, 5, 1);
         }},
        {"G36*X0Y0D02*X100Y0D01*X0Y100D01*X1000Y1000D02*X1100Y1000D01*X1000Y1100D01*G37*",
         [](VEXLayout& l) {
             // The D02 inside the region ends the first triangle and starts the second, so one G36
             // gives two polygons. The next case shows the limits: two points make no polygon, and
             // neither does a contour that M02 reaches before G37.
             const std::int32_t a[] = {0, 0, 25400, 0, 0, 25400};
             const std::int32_t b[] = {254000, 254000, 279400, 254000, 254000, 279400};
             l.AddPolygon(a, 3, 1);
             l.AddPolygon(b, 3, 1);
         }},
        {"G36*X0Y0D02*X100Y0D01*G37*G36*X0Y0D02*X100Y0D01*X0Y100D01*M02*", [](VEXLayout&) {}},
        // Blanks and line ends between and inside blocks.
        {"%ADD10C,0.010*%\r\nD10*\r\n X 0 Y 0 D02*\r\nX1000Y0D01*\r\n", [&](VEXLayout& l) { l.AddWire(line, 2, 12700, 1); }},
    };
    for (const Case& c : cases) {
        VEXLayout got, want;
        got.LockLayout();
        want.LockLayout();
        ASSERT_EQ(LoadGbrFile(got, Write("a.gbr", c.text)), 1) << c.text;
        c.make(want);
        EXPECT_EQ(All(got), All(want)) << c.text;
        got.UnlockLayout();
        want.UnlockLayout();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(GerberTest, AMissingApertureIsReportedNineTimesAFileAtMost) {
    std::string text = "%ADD10C,0.010*%D11*";
    for (int i = 0; i < 50; ++i) text += CFormat("X%dY0D03*", i * 100);
    text += "D10*X0Y0D03*";
    const auto records = Gerber(text);
    // Fifty flashes use the undefined D11, but the messages stop after nine. The limit silences
    // the messages only, as reading goes on.
    ASSERT_EQ(boxes.texts().size(), 9u);
    for (const std::string& t : boxes.texts()) EXPECT_EQ(t, "Invalid aperture number: D11");
    EXPECT_EQ(records.size(), 1u);   // the flash after the missing ones is read
}

TEST_F(GerberTest, AFlashWithoutItsApertureIsReportedAndTheCurrentPointMovesOn) {
    // The first flash comes before an aperture is selected, hence the number -1. The D01 with the
    // undefined D11 draws nothing but still moves to 0,0, so the wire of D10 starts there and not
    // at 100,100.
    Gerber("X100Y100D03*%ADD10C,0.010*%D11*X0Y0D01*D10*X200Y100D01*");
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Invalid aperture number: D-1", "Invalid aperture number: D11"}));
    const std::int32_t p[] = {0, 0, 50800, 25400};
    expected.AddWire(p, 2, 12700, 1);
    EXPECT_EQ(Read(), Expected());
}

TEST_F(GerberTest, DefinesLayerOneAndTheExtent) {
    Gerber("%ADD10R,0.010X0.020*%D10*X1000Y1000D03*");
    EXPECT_EQ(LayerName(1), "Layer 1");
    EXPECT_STREQ(layers.Lock()[1].shortName, "L1");
    // The aperture is 25400 by 50800 units, so the extent reaches 12700 and 25400 to either side
    // of the flash point.
    EXPECT_EQ(layout.Extent(), (Box32{254000 - 12700, 254000 - 25400, 254000 + 12700, 254000 + 25400}));
    EXPECT_EQ(LoadGbrFile(layout, Missing("none.gbr")), 0);
}

TEST_F(GerberTest, TheSeparatorsComeFromTheSettings) {
    const GerberSeparators saved = ReaderGerberSeparators();
    // '#' takes the place of '*' at the end of a block and '!' that of '%'. The function returns a
    // reference to a setting that outlives this test, so the saved pair has to be put back for the
    // tests that follow.
    ReaderGerberSeparators() = {'#', '!'};
    Gerber("!ADD10C,0.010#!D10#X0Y0D02#X1000Y0D01*#");
    ReaderGerberSeparators() = saved;
    const std::int32_t line[] = {0, 0, 254000, 0};
    expected.AddWire(line, 2, 12700, 1);
    EXPECT_EQ(Read(), Expected());
}

TEST_F(GerberTest, CoordinatesOutsideTheStoreAreRefusedNamingTheLine) {
    // 99999999 ten-thousandths of an inch is 2.5e10 database units.
    Gerber("%ADD10C,0.010*%D10*\nX0Y0D03*\nX99999999Y0D03*\nG36*X0Y0D02*X99999999Y0D01*X0Y100D01*G37*\n"
           "X999999999999999999999999Y0D03*\n%ADD11C,1e400*%%ADD12R,1e400X1*%%ADD13O,1e300X1e301*%\n"
           "D11*X0Y0D03*D12*X0Y0D03*X100Y100D01*D13*X0Y0D03*X100Y100D01*G03X0Y0I-100J0D01*D10*X10Y10D03*");
    // Two circles are all that remains. The region loses its refused point and has only two left,
    // too few for a polygon. The apertures with overflowing sizes draw nothing, whether flashed,
    // drawn straight or along the arc, and add no message. X10 is 0.001 inch, so the last flash
    // lies at 2540.
    expected.AddCircle(0, 0, 12700, 1);
    expected.AddCircle(2540, 2540, 12700, 1);
    EXPECT_EQ(Read(), Expected());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Value out of range in line 3."});
}

TEST_F(GerberTest, APolygonApertureTakesThreeToAThousandVertices) {
    const auto records = Gerber("%ADD10P,0.010X2*%%ADD11P,0.010X1001*%%ADD12P,0.010X-5*%%ADD13P,0.010X1000*%"
                                "%ADD14P,0.010X3*%D10*X0Y0D03*D11*X0Y0D03*D12*X0Y0D03*D13*X0Y0D03*D14*X0Y0D03*");
    // Only D13 and D14 leave a record, because 1000 and 3 are the ends of the accepted range. Each
    // refused aperture accounts for one message in all, although it is also flashed.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Points(records[0]).size(), 1000u);
    EXPECT_EQ(Points(records[1]).size(), 3u);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Polygon aperture D10 needs 3 to 1000 vertices.",
                                                       "Polygon aperture D11 needs 3 to 1000 vertices.",
                                                       "Polygon aperture D12 needs 3 to 1000 vertices."}));
}

TEST_F(GerberTest, ARegionBeyondTheStoresLimitIsCutWithAWarning) {
    std::string text = "G36*X0Y0D02*";
    // Y alternates between 0 and 1, so neighbouring points never coincide and no three in a row
    // lie on one line. With the starting point the contour has 33001 points.
    for (int k = 1; k <= 33000; ++k) text += "X" + std::to_string(k) + "Y" + std::to_string(k % 2) + "D01*";
    text += "G37*";
    const auto records = Gerber(text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(RecordPointCount(records[0]), kMaxPolygonPoints);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Polygon of 33001 points in line 1 cut to 32765 points."});
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
}

}  // namespace

namespace {

// Every reader of this library is reached through the store's open table by its extension.
TEST_F(GerberTest, TheOpenTableReachesEachReader) {
    RegisterLayoutReaders();
    ScriptedReaderFileDialogs dialogs;
    dialogs.VexOk();
    const struct {
        const char* name;
        // The .LIB bytes contain zeros, so they are passed as a string with an explicit length of
        // 20. Converted from a plain literal, the string would end before the second byte.
        std::string bytes;
    } files[] = {{"a.GBR", "%ADD10C,0.010*%D10*X0Y0D03*"}, {"a.tap", "X1Y1\n"}, {"a.Emk", "S"},
                 {"a.LIB", std::string("\x02\x00\x01\x01\0\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0", 20)}};
    for (const auto& f : files) {
        // A new layout for each file makes sure that the element found below came from that file.
        // The mixed-case extensions show that case does not matter in the lookup.
        VEXLayout l;
        l.LockLayout();
        EXPECT_EQ(l.LoadFile(Write(f.name, f.bytes)), 1) << f.name;
        EXPECT_NE(l.FirstElement(), nullptr) << f.name;
        l.UnlockLayout();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
