/*
 * Builds GDS-II streams record by record with GdsBuilder, writes them to files and checks what
 * LoadGdsFile makes of them. Most tests go through GdsReadTest::Read, which leaves the reader's
 * messages in texts; tests that need a new layout for each case call the reader directly. One
 * store unit is 10 nm, so Library(1e-8) keeps coordinates as they are. The structure named "Vexlay
 * Main" becomes the top level of the layout, while others become symbols or groups. The reader
 * returns 0 when the start of the file is refused and 1 once it has begun to read elements, even
 * if an error stops it later.
 */
#include "formats/LayoutFileReaders.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "ReaderTest.h"
#include "common/tests/GdsBuilder.h"
#include "ui/ScriptedEditDialogs.h"

namespace {

using Strings = std::vector<std::string>;

class GdsReadTest : public ReaderTest {
protected:
    // Writes the stream, loads it into the fixture's layout and moves the messages into texts. The
    // boxes are cleared so that the next call sees only its own messages. The layout is not
    // cleared, so a second successful read in the same test would meet the elements of the first.
    int Read(const GdsBuilder& gds, const std::string& name = "in.gds") {
        gds.Write(PathOf(name));
        const int r = LoadGdsFile(layout, PathOf(name));
        texts = boxes.texts();
        boxes.Clear();
        return r;
    }
    Strings texts;
};

// Adds a complete reference including its ENDEL, so STRANS, MAG or ANGLE cannot be added
// afterwards; tests that need them write out the records. The builder is returned for chaining.
GdsBuilder& Sref(GdsBuilder& g, const std::string& name, std::int32_t x, std::int32_t y) {
    return g.Empty(GDS_SREF).String(GDS_SNAME, name).Int32(GDS_XY, {x, y}).Empty(GDS_ENDEL);
}

TEST_F(GdsReadTest, NanometreUnitsRoundHalvesAwayAndWidthIsAbsolute) {
    GdsBuilder g;
    g.Library(1e-9).BeginStructure("TOP");
    // One unit of this file is a tenth of a store unit: 126 becomes 12.6 and is stored as 13, and
    // -126 as -13. The last point repeats the first and is dropped, which leaves three.
    g.Boundary(3, {0, 0, 126, 0, 126, -126, 0, 0});
    g.Empty(GDS_PATH).Int16(GDS_LAYER, {3}).Int16(GDS_PATHTYPE, {1}).Int32(GDS_WIDTH, {-500})
        .Int32(GDS_XY, {0, 0, 1000, 0}).Empty(GDS_ENDEL);
    g.End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, Strings{});

    ASSERT_TRUE(expected.InitializeNewSymbol(1, "TOP"));
    const std::int32_t poly[] = {0, 0, 13, 0, 13, -13};
    expected.AddPolygonItem(1, poly, 3, 3, false);
    const std::int32_t wire[] = {0, 0, 100, 0};
    // The width of -500 nm counts as 500, which is 50 store units, and the wire holds half of it,
    // 25.
    expected.AddWireItem(1, wire, 2, 25, 3, false);
    ExpectSameStore();
    std::string name;
    ASSERT_TRUE(layers.GetLayer(3, &name, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, "GDS-II Layer 3");
    EXPECT_STREQ(layers.Lock()[3].shortName, "L3");
}

TEST_F(GdsReadTest, MainStructureGoesToTheTopLevelAndReferencesCarryTheirMatrix) {
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("CELL");
    g.Boundary(1, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0});   // closing point dropped
    // The tilde stands where other tests have a blank; both spellings name the top level.
    g.Empty(GDS_ENDSTR).BeginStructure("Vexlay~Main");
    g.Empty(GDS_SREF).String(GDS_SNAME, "CELL").Int16(GDS_STRANS, {0x8000}).Real(GDS_MAG, {2.0})
        .Real(GDS_ANGLE, {90.0}).Int32(GDS_XY, {500, 700}).Empty(GDS_ENDEL);
    g.Empty(GDS_AREF).String(GDS_SNAME, "CELL").Int16(GDS_COLROW, {3, 2})
        .Int32(GDS_XY, {0, 0, 300, 0, 0, 200}).Empty(GDS_ENDEL);
    g.End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, Strings{});

    ASSERT_TRUE(expected.InitializeNewSymbol(1, "CELL"));
    const std::int32_t square[] = {0, 0, 10, 0, 10, 10, 0, 10};
    expected.AddPolygonItem(1, square, 4, 1, false);
    // Reflection about x, magnification 2, then 90 degrees: (1,0) -> (0,2), (0,1) -> (2,0).
    const double c90 = std::cos(M_PI / 2), s90 = std::sin(M_PI / 2);
    expected.AddSymbolRef(1, 2 * c90, 2 * s90, 2 * s90, -2 * c90, 500, 700);
    // The second and third points of the AREF lie three columns and two rows from the first, so
    // the steps are 300 / 3 = 100 and 200 / 2 = 100. The array is stored as single references,
    // with the rows running fastest.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) expected.AddSymbolRef(1, 1, 0, -0.0, 1, 100 * i, 100 * j);
    ExpectSameStore();
}

TEST_F(GdsReadTest, BoxesAreRectanglesOrDirectedBoxes) {
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("Vexlay Main");
    g.Empty(GDS_BOX).Int16(GDS_LAYER, {2}).Int16(GDS_BOXTYPE, {0})
        .Int32(GDS_XY, {0, 0, 0, 10, 20, 10, 20, 0, 0, 0}).Empty(GDS_ENDEL);
    g.Empty(GDS_BOX).Int16(GDS_LAYER, {2}).Int16(GDS_BOXTYPE, {0})
        .Int32(GDS_XY, {0, 0, 30, 40, 26, 43, -4, 3, 0, 0}).Empty(GDS_ENDEL);
    g.End();
    ASSERT_EQ(Read(g), 1);
    expected.AddRectangle(0, 0, 20, 10, 2);
    // The sides are (30, 40) and (-4, 3), so the box is 50 long and 5 wide. Its centre is the
    // middle of the diagonal from 0,0 to 26,43, with 21.5 stored as 21. The direction packs the
    // long side's y into the upper and its x into the lower 16 bits.
    expected.AddBox(13, 21, 50, 5, 40u << 16 | 30u, 2);
    ExpectSameStore();
}

// Each case puts one faulty piece between two good boundaries. The load still returns 1, gives
// exactly one message and keeps the first boundary only.
TEST_F(GdsReadTest, RecordErrorsStopTheReadAndKeepWhatCameBefore) {
    const struct {
        const char* name;
        std::function<void(GdsBuilder&)> bad;
        // Sizes in the messages include the record's header of four bytes: a LAYER without a value
        // has size 4, and a MAG with four bytes of data has size 8. The group number 4294967297 is
        // 2^32 + 1 and would pass for group 1 if it were cut to 32 bits.
        const char* message;
    } cases[] = {
        {"second DATATYPE",
         [](GdsBuilder& g) { g.Empty(GDS_BOUNDARY).Int16(GDS_DATATYPE, {0}).Int16(GDS_DATATYPE, {1}); },
         "Duplicate DATATYPE record."},
        {"second LAYER",
         [](GdsBuilder& g) { g.Empty(GDS_PATH).Int16(GDS_LAYER, {1}).Int16(GDS_LAYER, {2}); },
         "Duplicate LAYER record."},
        {"SREF without SNAME",
         [](GdsBuilder& g) { g.Empty(GDS_SREF).Int32(GDS_XY, {0, 0}); }, "SREF record without SNAME."},
        {"AREF without SNAME",
         [](GdsBuilder& g) { g.Empty(GDS_AREF).Int16(GDS_COLROW, {1, 1}).Int32(GDS_XY, {0, 0, 1, 0, 0, 1}); },
         "AREF record without SNAME."},
        {"LAYER without its value",
         [](GdsBuilder& g) { g.Empty(GDS_BOUNDARY).Record(GDS_LAYER, GDS_INT16); },
         "Illegal size of LAYER record: 4"},
        {"MAG of four bytes",
         [](GdsBuilder& g) { g.Empty(GDS_SREF).Record(GDS_MAG, GDS_REAL8, {0x41, 0x10, 0, 0}); },
         "Illegal size of MAG record: 8"},
        {"AREF with two points",
         [](GdsBuilder& g) {
             // Two points are 16 bytes of data, 20 with the header. An AREF needs three points,
             // which would be 28.
             g.Empty(GDS_AREF).String(GDS_SNAME, "A").Int16(GDS_COLROW, {1, 1}).Int32(GDS_XY, {0, 0, 1, 0});
         },
         "Illegal size of XY record: 20"},
        {"group id 0", [](GdsBuilder& g) { g.Empty(GDS_ENDSTR).BeginStructure("Vex Group0"); },
         "Group definition with invalid index number"},
        {"negative group id", [](GdsBuilder& g) { g.Empty(GDS_ENDSTR).BeginStructure("Vex Group-4"); },
         "Group definition with invalid index number"},
        {"group id beyond 32 bits",
         [](GdsBuilder& g) { g.Empty(GDS_SREF).String(GDS_SNAME, "Vex Group4294967297"); },
         "Group call with invalid index number"},
        {"second BGNLIB", [](GdsBuilder& g) { g.Int16(GDS_BGNLIB, {1, 2}); }, "Unexpected BGNLIB record."},
        {"BGNSTR inside a structure", [](GdsBuilder& g) { g.BeginStructure("X"); }, "Missing ENDSTR record."},
        {"STRNAME of integers", [](GdsBuilder& g) { g.Int16(GDS_STRNAME, {65}); }, "STRNAME record without data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own layout and layer table, since the count at the end must cover
        // this case's elements alone.
        VEXLayout fresh;
        TLayers freshLayers;
        fresh.SetLayers(&freshLayers);
        fresh.LockLayout();
        GdsBuilder g;
        g.Library(1e-8).BeginStructure("Vexlay Main").Boundary(1, {0, 0, 10, 0, 10, 10});
        c.bad(g);
        // This boundary is valid, and it would raise the count to 2 if the reader went on after
        // the error.
        g.Boundary(1, {0, 0, 20, 0, 20, 20}).End();
        g.Write(PathOf("bad.gds"));
        boxes.Clear();
        EXPECT_EQ(LoadGdsFile(fresh, PathOf("bad.gds")), 1);
        EXPECT_EQ(boxes.texts(), Strings{c.message});
        int count = 0;
        for (ElementRecord* r = fresh.FirstElement(); r; r = fresh.NextElement(r)) ++count;
        EXPECT_EQ(count, 1);
        fresh.UnlockLayout();
    }
}

// A file that ends before ENDLIB, inside a record or at a length below a record's header was
// read without a word: the area calculated from it was not the layout's. The elements read
// stay, and the message says where the file ends.
TEST_F(GdsReadTest, ACutFileIsReportedAndKeepsWhatCameBefore) {
    const struct {
        const char* name;
        // End() is left out in all of these, so no ENDLIB follows. The XY record announces 44
        // bytes but ends after three bytes of data, and the message names LAYER, the last record
        // read whole. In the third case only the two length bytes are there, so the last whole
        // record is the boundary's ENDEL.
        std::function<void(GdsBuilder&)> end;
        const char* message;
    } cases[] = {
        {"no ENDLIB", [](GdsBuilder& g) { g.Empty(GDS_ENDSTR); }, "Unexpected end of file after ENDSTR record."},
        {"inside XY",
         [](GdsBuilder& g) { g.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {1}).Raw({0, 44, GDS_XY, GDS_INT32, 0, 0, 0}); },
         "Unexpected end of file after LAYER record."},
        {"inside a header", [](GdsBuilder& g) { g.Raw({0, 4}); }, "Unexpected end of file after ENDEL record."},
        {"length below four", [](GdsBuilder& g) { g.Raw({0, 2, GDS_XY, GDS_INT32}); }, "Illegal length 2 of XY record."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VEXLayout fresh;
        TLayers freshLayers;
        fresh.SetLayers(&freshLayers);
        fresh.LockLayout();
        GdsBuilder g;
        g.Library(1e-8).BeginStructure("Vexlay Main").Boundary(1, {0, 0, 10, 0, 10, 10});
        c.end(g);
        g.Write(PathOf("cut.gds"));
        boxes.Clear();
        EXPECT_EQ(LoadGdsFile(fresh, PathOf("cut.gds")), 1);
        EXPECT_EQ(boxes.texts(), Strings{c.message});
        int count = 0;
        for (ElementRecord* r = fresh.FirstElement(); r; r = fresh.NextElement(r)) ++count;
        EXPECT_EQ(count, 1);
        fresh.UnlockLayout();
    }
}

TEST_F(GdsReadTest, BadStartsAreRefusedWithNothingRead) {
    GdsBuilder wrongHeader;
    // These are the bytes of a HEADER holding 600, except that the data type is 3 where two-byte
    // integers have 2. That alone is enough for the file not to count as GDS-II.
    wrongHeader.Raw({0, 6, 0, 3, 2, 0x58}).Int16(GDS_BGNLIB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    GdsBuilder longBgnlib;
    // Twelve two-byte values and the header make 28 bytes; the thirteenth value makes the 30 of
    // the message.
    longBgnlib.Int16(GDS_HEADER, {600}).Int16(GDS_BGNLIB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    GdsBuilder noLibname;
    noLibname.Int16(GDS_HEADER, {600}).Int16(GDS_BGNLIB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        .Real(GDS_UNITS, {0.001, 1e-9});
    GdsBuilder noUnits;
    noUnits.Int16(GDS_HEADER, {600}).Int16(GDS_BGNLIB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        .String(GDS_LIBNAME, "L").Empty(GDS_ENDLIB);
    GdsBuilder zeroUnit = GdsBuilder().Library(0.0);
    const struct {
        GdsBuilder* gds;
        std::string message;
    } cases[] = {
        {&wrongHeader, "The file " + PathOf("start.gds") + " is not a valid GDS-II file."},
        {&longBgnlib, "Illegal size of BGNLIB record: 30"},
        {&noLibname, "Missing LIBNAME record."},
        {&noUnits, "Missing UNITS record."},
        {&zeroUnit, "Illegal database unit in UNITS record."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Read(*c.gds, "start.gds"), 0);
        EXPECT_EQ(texts, Strings{c.message});
        // The same layout serves all cases, which works because none of them may leave an element
        // behind.
        EXPECT_EQ(layout.FirstElement(), nullptr);
    }
    // Read would create the file first, so the reader is called directly. Unlike the EMK reader,
    // this one reports a file that it cannot open.
    EXPECT_EQ(LoadGdsFile(layout, PathOf("none.gds")), 0);
    EXPECT_EQ(boxes.texts(), Strings{"Cannot open file!"});
}

TEST_F(GdsReadTest, ValuesThatOverflowOnceScaledAreRefused) {
    GdsBuilder g;
    // One database unit of 1 µm is 100 store units: 30000000 does not fit once scaled.
    g.Library(1e-6).BeginStructure("Vexlay Main").Boundary(1, {0, 0, 10, 0, 10, 10});
    // 30000000 * 100 is 3000000000, above the largest 32-bit value 2147483647. The whole boundary
    // is refused and reading stops, so the valid one after it is missing from the expected store
    // too.
    g.Boundary(1, {0, 0, 30000000, 0, 0, 10});
    g.Boundary(1, {0, 0, 5, 0, 5, 5}).End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, Strings{"Coordinate out of range in XY record."});
    expected.AddPolygon(std::vector<std::int32_t>{0, 0, 1000, 0, 1000, 1000}.data(), 3, 1);
    ExpectSameStore();
}

TEST_F(GdsReadTest, HugeArraysAreRefusedAboveAMillionCalls) {
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("A").Boundary(1, {0, 0, 1, 0, 1, 1}).Empty(GDS_ENDSTR);
    g.BeginStructure("Vexlay Main");
    // 1001 * 1000 is 1001000 calls, just over the limit for one array. Exactly 1000000 is still
    // accepted, as the next test shows.
    g.Empty(GDS_AREF).String(GDS_SNAME, "A").Int16(GDS_COLROW, {1001, 1000})
        .Int32(GDS_XY, {0, 0, 1001, 0, 0, 1000}).Empty(GDS_ENDEL);
    g.End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, Strings{"AREF with 1001 columns and 1000 rows exceeds 1000000 calls."});
    EXPECT_EQ(layout.FirstElement(), nullptr);
}

// Arrays of a file make four million calls at most in all: a chain of a few kB of arrays
// calling arrays would otherwise fill the memory. Reading stops at the array beyond, keeping
// what came before.
TEST_F(GdsReadTest, ArraysOfOneFileMakeFourMillionCallsAtMost) {
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("A").Boundary(1, {0, 0, 1, 0, 1, 1}).Empty(GDS_ENDSTR);
    for (int k = 0; k < 5; ++k) {
        g.BeginStructure("L" + std::to_string(k));
        // L0 calls A, and each later structure calls the one before it, a million times each. L0
        // to L3 use up the four million calls, so the array of L4 is the one refused.
        g.Empty(GDS_AREF).String(GDS_SNAME, k == 0 ? "A" : "L" + std::to_string(k - 1))
            .Int16(GDS_COLROW, {1000, 1000}).Int32(GDS_XY, {0, 0, 1000, 0, 0, 1000}).Empty(GDS_ENDEL);
        g.Empty(GDS_ENDSTR);
    }
    g.BeginStructure("Vexlay Main").Boundary(2, {0, 0, 5, 0, 5, 5});
    g.End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, Strings{"The AREF records of this file hold more than 4000000 calls."});
    // The four arrays before are kept whole; the fifth structure and what follows are not read.
    std::int64_t kept = 0;
    // Symbols are numbered from 1 without gaps, so the walk ends at the first number that has
    // none. The 1 in the expected sum is the boundary in A.
    for (std::int32_t id = 1; layout.GetSymbol(id); ++id) kept += layout.GetSymbol(id)[ShCount];
    EXPECT_EQ(kept, 1 + 4000000);
    EXPECT_EQ(layout.FirstElement(), nullptr);
}

TEST_F(GdsReadTest, LayerZeroIsAskedOnceAndCancelGivesLayer255WithTheWarning) {
    ScriptedEditDialogs dialogs;
    // An empty answer stands for Cancel.
    dialogs.AnswerInput(std::nullopt);
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("Vexlay Main");
    g.Boundary(0, {0, 0, 10, 0, 10, 10}).Boundary(0, {0, 0, 20, 0, 20, 20});
    g.Boundary(300, {0, 0, 30, 0, 30, 30}).End();
    ASSERT_EQ(Read(g), 1);
    ASSERT_EQ(dialogs.inputsShown().size(), 1u);
    EXPECT_EQ(dialogs.inputsShown()[0].caption, "Layer with index 0");
    EXPECT_EQ(dialogs.inputsShown()[0].prompt, "Enter new index for layer 0 (1..255):");
    EXPECT_EQ(dialogs.inputsShown()[0].text, "1");   // the next free layer
    EXPECT_EQ(texts, Strings{"File contains layers with index higher than 255. These layers have been added to layer 255."});
    // The two boundaries of layer 0 end up here through the cancelled question and the one of
    // layer 300 because its number is too high. All three share a single warning.
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) EXPECT_EQ(RecordLayer(r[0]), 255u);
}

TEST_F(GdsReadTest, AnsweredLayerZeroIsUsedForTheRestOfTheFile) {
    ScriptedEditDialogs dialogs;
    // -3 is outside 1..255, so the question comes again with the rejected text filled in. The
    // second answer then holds for both boundaries without a third question.
    dialogs.AnswerInput("-3");
    dialogs.AnswerInput("12");
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("Vexlay Main");
    g.Boundary(0, {0, 0, 10, 0, 10, 10}).Boundary(0, {0, 0, 20, 0, 20, 20}).End();
    ASSERT_EQ(Read(g), 1);
    ASSERT_EQ(dialogs.inputsShown().size(), 2u);
    EXPECT_EQ(dialogs.inputsShown()[1].text, "-3");
    EXPECT_EQ(texts, Strings{});
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) EXPECT_EQ(RecordLayer(r[0]), 12u);
}

TEST_F(GdsReadTest, LayerMapBesideTheFileNamesAndColoursLayers) {
    // The map is found by the name of the GDS file with the extension .map. The stream is a
    // temporary and closes at the end of this statement, so the map is complete on disk before the
    // read starts.
    std::ofstream(PathOf("in.map"), std::ios::binary)
        << "# layer map\r\n7 Metal one  /03ff8040\r\n  9 Poly\n300 Nothing/0\n8 Via/zz\n";
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("Vexlay Main").Boundary(7, {0, 0, 10, 0, 10, 10});
    g.Boundary(8, {0, 0, 10, 0, 10, 10}).End();
    ASSERT_EQ(Read(g), 1);
    std::string name;
    // The start values differ from what is expected, so a value that GetLayer left untouched would
    // show. In 03ff8040 the first two digits are the hatch and the other six the colour. Blanks
    // before the slash are not part of the name.
    std::int32_t colour = 0, hatch = 0, pen = 9;
    ASSERT_TRUE(layers.GetLayer(7, &name, &colour, &hatch, &pen));
    EXPECT_EQ(name, "Metal one");
    EXPECT_EQ(colour, 0xff8040);
    EXPECT_EQ(hatch, 3);
    EXPECT_EQ(pen, 0);
    EXPECT_STREQ(layers.Lock()[7].shortName, "L7");
    ASSERT_TRUE(layers.GetLayer(8, &name, &colour, nullptr, nullptr));
    EXPECT_EQ(name, "Via");
    // "zz" is not a hexadecimal number, so the layer keeps its name from the map but gets the
    // default colour.
    EXPECT_EQ(colour, TLayers::DefaultColour(8));
    EXPECT_STREQ(layers.Lock()[9].name, "Poly");   // named though the file has no layer 9
    EXPECT_FALSE(layers.GetLayer(9, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(GdsReadTest, WarningsComeOnceEachAtTheEndInTheirOrder) {
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("A").Boundary(1, {0, 0, 1, 0, 1, 1}).Empty(GDS_ENDSTR);
    g.BeginStructure("Vexlay Main");
    // The unknown record comes first in the file and layer 256 last, yet their warnings appear
    // third and first: the order is fixed and does not follow the file. The loop brings up two of
    // the causes twice to show that each is reported once.
    g.Record(0x60, GDS_NODATA);
    for (int k = 0; k < 2; ++k) {
        g.Empty(GDS_PATH).Int16(GDS_LAYER, {1}).Int16(GDS_PATHTYPE, {2}).Int32(GDS_XY, {0, 0, 5, 0}).Empty(GDS_ENDEL);
        g.Empty(GDS_SREF).String(GDS_SNAME, "A").Int16(GDS_STRANS, {0x0006}).Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
    }
    g.Boundary(256, {0, 0, 1, 0, 1, 1}).End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, (Strings{
        "File contains layers with index higher than 255. These layers have been added to layer 255.",
        "Wires with square end-styles have been converted into semicircular end-styles.",
        "Some unrecognized records have been ignored.",
        "The file contains absolute angles and magnifications which are not implemented in Vexlay!\n"
        "Some symbols will probably appear in the wrong position or with the wrong size."}));
}

TEST_F(GdsReadTest, AGroupCalledTwiceGetsACopyForTheSecondCall) {
    GdsBuilder g;
    // "Vex~Group~5" and "Vex Group5" mean the same group, number 5, so both references below find
    // this structure.
    g.Library(1e-8).BeginStructure("Vex~Group~5").Boundary(1, {0, 0, 10, 0, 10, 10}).Empty(GDS_ENDSTR);
    g.BeginStructure("Vexlay Main");
    Sref(g, "Vex Group5", 0, 0);
    Sref(g, "Vex Group5", 0, 0);
    g.End();
    ASSERT_EQ(Read(g), 1);
    std::vector<std::int32_t> ids;
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) {
        ASSERT_EQ(RecordType(r[0]), GroupRef);
        // Word 5 of a reference record holds the number of the group or symbol that it calls.
        ids.push_back(std::int32_t(r[5]));
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 5);
    EXPECT_NE(ids[1], 5);
    const GroupHeader* first = layout.GetGroup(5);
    const GroupHeader* copy = layout.GetGroup(ids[1]);
    ASSERT_TRUE(first && copy);
    // The headers are left out of the comparison, which covers the words from the end of the
    // header to the size stored in it. The copy must match the original element for element under
    // its own number.
    EXPECT_EQ(ElementWords(first + GroupHeaderWords, first + first[GhSize]),
              ElementWords(copy + GroupHeaderWords, copy + copy[GhSize]));
    EXPECT_EQ(first[GhCount], 1u);
}

TEST_F(GdsReadTest, LongNamesThatShareTheirStoredPrefixStayTwoSymbols) {
    // The names are 71 characters long and differ only in the last one, while the store keeps 63.
    // Matching references by the stored name would send both to the same symbol.
    const std::string stem(70, 'n');
    GdsBuilder g;
    g.Library(1e-8).BeginStructure(stem + "A").Boundary(1, {0, 0, 10, 0, 10, 10}).Empty(GDS_ENDSTR);
    g.BeginStructure(stem + "B").Boundary(2, {0, 0, 10, 0, 10, 10}).Empty(GDS_ENDSTR);
    g.BeginStructure("Vexlay Main");
    Sref(g, stem + "A", 0, 0);
    Sref(g, stem + "B", 100, 0);
    g.End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, Strings{"Some structure names are longer than 63 characters; they are shown cut."});
    std::vector<std::int32_t> ids;
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) ids.push_back(std::int32_t(r[5]));
    // Each reference leads to its own symbol, so they were matched by the full names in the file.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(SymbolName(layout.GetSymbol(2)), stem.substr(0, 63));
}

TEST_F(GdsReadTest, AnEmptyStructurePlacedTwiceIsReportedOnce) {
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("E").Empty(GDS_ENDSTR).BeginStructure("Vexlay Main");
    // Both references call the empty structure, but the message belongs to the symbol and comes
    // once.
    Sref(g, "E", 0, 0);
    Sref(g, "E", 50, 0);
    g.End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, Strings{"Empty or missing symbol definition!\nId: 1, Name: E"});
}

}  // namespace

namespace {

TEST_F(GdsReadTest, DeepChainsAndLargeArraysReadInOnePass) {
    // At this depth a walk that used one stack frame per level could exhaust the stack.
    constexpr int depth = 100000;
    GdsBuilder g;
    g.Library(1e-8);
    // Each structure calls the one before it: the leaf comes first, as writers order them.
    g.BeginStructure("s0").Boundary(1, {0, 0, 10, 0, 10, 10}).Empty(GDS_ENDSTR);
    for (int k = 1; k < depth; ++k) {
        g.BeginStructure("s" + std::to_string(k));
        Sref(g, "s" + std::to_string(k - 1), 1, 0);
        g.Empty(GDS_ENDSTR);
    }
    g.BeginStructure("Vexlay Main");
    Sref(g, "s" + std::to_string(depth - 1), 0, 0);
    g.Empty(GDS_AREF).String(GDS_SNAME, "s0").Int16(GDS_COLROW, {1000, 100})
        .Int32(GDS_XY, {0, 0, 20000, 0, 0, 2000}).Empty(GDS_ENDEL);
    g.End();
    ASSERT_EQ(Read(g), 1);
    EXPECT_EQ(texts, Strings{});
    std::size_t calls = 0;
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) ++calls;
    // The chain adds one reference at the top level, and the array adds 1000 * 100 single ones.
    EXPECT_EQ(calls, 1u + 100000u);
    // The chain moves its leaf one unit per level; the array's last row starts at 1980.
    EXPECT_EQ(layout.Extent(), (Box32{0, 0, depth - 1 + 10, 1980 + 10}));
}

// A structure keeps one reference that leads back to it, which the store cuts with its one
// message: an array of a structure in itself, or in one that places it, makes one call, and
// further such references are left out, instead of each being found and cut again in a walk
// of the structures, with a message of its own (time quadratic in the calls, a message box per
// call).
TEST_F(GdsReadTest, ReferencesThatLeadBackToTheirStructureAreCutOnceWithOneMessage) {
    enum Kind { SelfArray, SelfReferences, MutualArray };
    for (const Kind kind : {SelfArray, SelfReferences, MutualArray}) {
        SCOPED_TRACE(int(kind));
        // The table is declared before the layout that points to it, so it is destroyed after it.
        TLayers otherLayers;
        VEXLayout other;
        other.SetLayers(&otherLayers);
        other.LockLayout();
        GdsBuilder g;
        g.Library(1e-8).BeginStructure("B").Boundary(2, {0, 0, 5, 0, 5, 5}).Empty(GDS_ENDSTR);
        g.BeginStructure("A").Boundary(1, {0, 0, 10, 0, 10, 10});
        // In the mutual case A calls C before C is defined, so the loop closes only when C's array
        // calls A.
        Sref(g, kind == MutualArray ? "C" : "B", 0, 0);   // other references stay
        if (kind == MutualArray) g.Empty(GDS_ENDSTR).BeginStructure("C");
        if (kind == SelfReferences) {
            for (int k = 0; k < 20000; ++k) Sref(g, "A", k, 0);
        } else {
            // 300 * 100 calls lead back to A, of which a single one may remain.
            g.Empty(GDS_AREF).String(GDS_SNAME, "A").Int16(GDS_COLROW, {300, 100})
                .Int32(GDS_XY, {0, 0, 3000, 0, 0, 1000}).Empty(GDS_ENDEL);
        }
        g.Empty(GDS_ENDSTR).BeginStructure("Vexlay Main");
        Sref(g, "A", 0, 0).End();
        g.Write(PathOf("self.gds"));
        ASSERT_EQ(LoadGdsFile(other, PathOf("self.gds")), 1);
        // One message for each kind, whether 20000 references or 30000 array calls lead back. The
        // boxes are cleared next so that the following kind is counted alone.
        EXPECT_EQ(boxes.texts().size(), 1u);
        boxes.Clear();
        // Of the references that lead back one stays (cut); the box and the other reference too.
        std::int64_t records = 0;
        for (std::int32_t id = 1; other.GetSymbol(id); ++id) records += other.GetSymbol(id)[ShCount];
        // B holds one box. In the two self-calling kinds A holds its box, the reference to B and
        // one call of itself. In the mutual kind A holds its box and the reference to C, and C
        // holds one call of A. Each time that is 1 + 3.
        EXPECT_EQ(records, 1 + (kind == MutualArray ? 3 : 3));
        other.UnlockLayout();
    }
}

}  // namespace
