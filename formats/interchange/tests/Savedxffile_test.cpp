/*
 * Checks DXF export by saving small layouts and comparing the resulting text, the recorded message
 * boxes and the layout obtained by reading the file back. The fixture gives a test its own scratch
 * folder, message recorder, scripted unit dialog and empty layout. Saving and loading both take
 * their unit from that dialog, so an answer has to be scripted before either is started. Text
 * comparisons run on a copy without carriage returns, while shape comparisons go through the
 * reader and Describe. With Unit1, 1000 layout units become 1.0 in the file.
 */
#include "interchange/Savedxffile.h"

#include "DxfTestSupport.h"
#include "interchange/Interchangeformats.h"
#include "interchange/Loaddxffile.h"
#include "ui/RecordingMessageBoxes.h"
#include "core/Unitmiscfunctions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Lets the expected texts below use plain line feeds. The line-ending test has to read the raw
// file instead, because the difference it looks for is gone here.
std::string WithoutCr(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

// The code-0 values of one section in file order, without the vertices of polylines.
std::vector<std::string> EntityNames(const std::string& lf, const std::string& section) {
    std::vector<std::string> names;
    // Matching the whole section opening, not just the name, keeps a layer or symbol with the same
    // name from being taken for the section. A missing section gives an empty list.
    std::size_t at = lf.find("  0\nSECTION\n  2\n" + section + "\n");
    if (at == std::string::npos) return names;
    // Moves to the line after the section name, which is the first group code of the section's
    // contents.
    at = lf.find('\n', lf.find(section, at)) + 1;
    while (at < lf.size()) {
        // DXF is a sequence of line pairs, a group code and then its value. Reading both together
        // keeps the two in step, so the value 0 in a pair such as "  8", "0" is not mistaken for
        // the start of an entity.
        const std::size_t codeEnd = lf.find('\n', at), valueEnd = lf.find('\n', codeEnd + 1);
        const std::string code = lf.substr(at, codeEnd - at), value = lf.substr(codeEnd + 1, valueEnd - codeEnd - 1);
        at = valueEnd + 1;
        if (code != "  0") continue;
        if (value == "ENDSEC") break;
        // A polyline spans several code-0 groups: POLYLINE, its VERTEX entries and SEQEND.
        // Dropping the last two kinds makes one outline count as one name.
        if (value != "VERTEX" && value != "SEQEND") names.push_back(value);
    }
    return names;
}

class DxfWriter : public ::testing::Test {
protected:
    // Scripts the dialog's answer before the save asks for it. The file name is fixed, so a second
    // call within a test replaces the first file, and path is kept for Lf and for tests that load
    // the result.
    bool Save(DxfUnitButton unit = DxfUnitButton::Unit1) {
        dialog.Ok(unit);
        path = dir.File("out.dxf");
        return SaveDxfFile(layout, path).Save();
    }
    std::string Lf() const { return WithoutCr(FileText(path)); }

    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    DxfDialogFixture dialog;
    Layout layout;
    std::string path;
};

TEST_F(DxfWriter, EveryLineEndsWithCarriageReturnAndLineFeed) {
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    layout.MainSymbol()->AddRectangle(0, 0, 2000, 1000, 1);
    ASSERT_TRUE(Save());
    const std::string text = FileText(path);
    std::size_t lf = 0, crlf = 0;
    // Counts line feeds, and separately those with a carriage return just before them. The test on
    // i keeps a line feed at position 0 from looking in front of the text.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') ++lf, crlf += i > 0 && text[i - 1] == '\r';
    // Without a lower bound, an empty file would pass the next comparison with 0 equal to 0.
    EXPECT_GT(lf, 500u);
    EXPECT_EQ(crlf, lf);
    EXPECT_TRUE(text.ends_with("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
    EXPECT_TRUE(boxes.texts().empty());
    ASSERT_EQ(dialog.script.shown().size(), 1u);
    EXPECT_EQ(dialog.script.shown()[0].use, DxfDialogUse::Output);
}

TEST_F(DxfWriter, TheHeaderIsTheFixedOne) {
    ASSERT_TRUE(Save());
    const std::string lf = Lf();
    // The 11 is the length of the searched text, 4 characters for the code line and 7 for ENDSEC
    // with its line feed, so the header keeps its closing group.
    const std::string header = lf.substr(0, lf.find("  0\nENDSEC\n") + 11);
    EXPECT_TRUE(header.starts_with("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1006\n  9\n$INSBASE\n"));
    std::size_t variables = 0;
    for (std::size_t at = header.find("  9\n$"); at != std::string::npos; at = header.find("  9\n$", at + 1)) ++variables;
    EXPECT_EQ(variables, 98u);
    // The spacing of the values is part of what is pinned: a 0 stands bare after $SNAPMODE but is
    // padded after $SNAPSTYLE. The search uses the whole text rather than the header because the
    // last part runs on into the TABLES section.
    for (const char* part : {"  9\n$INSBASE\n 10\n0.0\n 20\n0.0\n", "  9\n$EXTMIN\n 10\n-150\n 20\n-150\n",
                             "  9\n$SNAPMODE\n 70\n0\n  9\n$SNAPUNIT\n", "  9\n$SNAPSTYLE\n 70\n     0\n",
                             "  9\n$CECOLOR\n 62\n   256\n", "  9\n$DIMBLK\n  1\n\n  9\n$DIMASO\n 70\n     1\n",
                             "  9\n$TDCREATE\n 40\n2447732.6512363921\n", "  9\n$TDINDWG\n 40\n0.0000000000\n",
                             "  9\n$VIEWDIR\n 10\n0.0\n 20\n0.0\n 30\n0.0\n",
                             "  9\n$USERR5\n 40\n0.0\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n"})
        EXPECT_NE(lf.find(part), std::string::npos) << part;
}

TEST_F(DxfWriter, ARectangleIsAClosedPolylineInDxfUnits) {
    layout.NewLayer(1, "Metal", -1, 0, 0);
    layout.MainSymbol()->AddRectangle(0, 0, 2000, 1000, 1);
    ASSERT_TRUE(Save());
    const std::string lf = Lf();
    // Group 66 announces that vertices follow and group 70 with value 1 marks the polyline as
    // closed. The 0.0 pair is the polyline's own placeholder point, not a corner.
    std::string expected = "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\nMetal\n  6\nCONTINUOUS\n 66\n1\n"
                           " 10\n0.0\n 20\n0.0\n 70\n1\n";
    // The rectangle of 2000 by 1000 becomes 2 by 1. Five vertices are expected for four corners:
    // the first is repeated at the end even though the closed flag is set.
    for (auto [x, y] : {std::pair{"0", "0"}, {"2", "0"}, {"2", "1"}, {"0", "1"}, {"0", "0"}})
        expected += CFormat("  0\nVERTEX\n  8\nMetal\n 10\n%s.000000\n 20\n%s.000000\n", x, y);
    expected += "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n";
    // Comparing everything from ENTITIES to the end of the file also catches extra groups, which a
    // search for a fragment would miss.
    EXPECT_EQ(lf.substr(lf.find("  0\nSECTION\n  2\nENTITIES")), expected);
    // Only the main symbol: no BLOCKS section.
    EXPECT_EQ(lf.find("BLOCKS"), std::string::npos);
    // With the unit of 1000 µm the same corner is 0.002 units.
    ASSERT_TRUE(Save(DxfUnitButton::Unit1000));
    EXPECT_NE(Lf().find(" 10\n0.002000\n 20\n0.001000\n"), std::string::npos);
}

// Numbers are written and read with a decimal point whatever the locale says.
TEST_F(DxfWriter, ALocaleWithADecimalCommaChangesNoNumber) {
    // The string returned by setlocale may be overwritten by a later call, so the name is copied
    // before the locale is changed.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (!comma && std::setlocale(LC_ALL, name)) comma = true;
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma (scripts/setup makes de_DE.UTF-8)";
    layout.MainSymbol()->AddCircle(1500, -250, 1250, 0);
    // Results are stored and asserted only after the old locale is back. A failing ASSERT leaves
    // the function at once and would otherwise leave the comma locale active for later tests.
    const bool saved_ok = Save();
    Layout back;
    dialog.Ok(DxfUnitButton::Unit1);
    const bool read_ok = LoadDxfFile(back, path).Load();
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(saved_ok);
    ASSERT_TRUE(read_ok);
    EXPECT_NE(Lf().find(" 10\n1.500000\n 20\n-0.250000\n 40\n1.250000\n"), std::string::npos);
    EXPECT_EQ(Describe(*back.MainSymbol()), "CIRCLE L0 (1500,-250) r1250\n");
}

// Layers are created in the order 9, 0, 3 but listed by ascending slot. "a b" turns into a_b,
// which slot 0 already uses, so slot 3 becomes a_b_1. The expected colours 1, 4 and 3 for slots 0,
// 3 and 9 fit the slot modulo 7 plus 1.
TEST_F(DxfWriter, LayersAreWrittenWithUnderscoresAndOneColourPerSlot) {
    layout.NewLayer(9, "Poly Si", -1, 0, 0);
    layout.NewLayer(0, "a_b", -1, 0, 0);
    layout.NewLayer(3, "a b", -1, 0, 0);
    layout.MainSymbol()->AddCircle(0, 0, 1000, 9);
    layout.MainSymbol()->AddCircle(0, 0, 1000, 3);
    layout.MainSymbol()->AddCircle(0, 0, 1000, 7);   // a layer without a slot
    ASSERT_TRUE(Save());
    const std::string lf = Lf();
    EXPECT_NE(lf.find("  0\nTABLE\n  2\nLAYER\n 70\n3\n"
                      "  0\nLAYER\n  2\na_b\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n"
                      "  0\nLAYER\n  2\na_b_1\n 70\n0\n 62\n4\n  6\nCONTINUOUS\n"
                      "  0\nLAYER\n  2\nPoly_Si\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"),
              std::string::npos);
    EXPECT_NE(lf.find("  0\nCIRCLE\n  8\nPoly_Si\n  6\nCONTINUOUS\n 10\n0.000000\n 20\n0.000000\n 40\n1.000000\n"),
              std::string::npos);
    EXPECT_NE(lf.find("  0\nCIRCLE\n  8\na_b_1\n"), std::string::npos);
    // Layer 7 has no slot, so its circle is still written but under a substitute name, and the
    // layer table above keeps its count of 3.
    EXPECT_NE(lf.find("  0\nCIRCLE\n  8\nInvalid_layer\n"), std::string::npos);
    // The underscores belong to the file alone; saving must not rename the layer in the layout.
    EXPECT_EQ(layout.Layer(9)->name, "Poly Si");
}

TEST_F(DxfWriter, WiresAreWrittenAsOutlinesWithCirclesAtJointsAndRoundEnds) {
    struct Case { const char* name; std::vector<std::int32_t> points; int style; std::vector<std::string> entities; };
    // A segment gives one outline, and an inner joint or a round end gives one circle. Two
    // round-ended points therefore yield circle, outline, circle. In ZeroLengthSegment the
    // repeated point adds neither an outline nor a joint circle, and a single round point leaves
    // just its circle.
    const std::vector<Case> cases = {
        {"RoundTwoPoints", {0, 0, 10000, 0}, WireEndRound, {"CIRCLE", "POLYLINE", "CIRCLE"}},
        {"FlatTwoPoints", {0, 0, 10000, 0}, WireEndFlat, {"POLYLINE"}},
        {"FlatThreePoints", {0, 0, 10000, 0, 10000, 5000}, WireEndFlat, {"POLYLINE", "CIRCLE", "POLYLINE"}},
        {"ZeroLengthSegment", {0, 0, 0, 0, 10000, 0}, WireEndFlat, {"POLYLINE"}},
        {"RoundOnePoint", {5, 5}, WireEndRound, {"CIRCLE"}},
    };
    for (const Case& c : cases) {
        // Emptying the layout lets each file hold a single wire, so the entity list belongs to the
        // current case alone.
        layout.Clear();
        layout.MainSymbol()->AddWire(c.points.data(), int(c.points.size() / 2), 2000, c.style, 0);
        ASSERT_TRUE(Save()) << c.name;
        EXPECT_EQ(EntityNames(Lf(), "ENTITIES"), c.entities) << c.name;
    }
}

TEST_F(DxfWriter, OutlineCornersAndExtendedEnds) {
    const std::int32_t p[4] = {0, 0, 10000, 0};
    layout.MainSymbol()->AddWire(p, 2, 2000, WireEndFlat, 0);
    layout.MainSymbol()->AddWire(p, 2, 2000, WireEndExtended, 0);
    ASSERT_TRUE(Save());
    // Our reader gives the outlines back as polygons.
    Layout back;
    dialog.Ok(DxfUnitButton::Unit1);
    ASSERT_TRUE(LoadDxfFile(back, path).Load());
    // Half of the width 2000 is 1000, so the flat wire spans y from -1000 to 1000 and x from 0 to
    // 10000, while the extended one spans x from -1000 to 11000. The starting corner and the
    // direction are compared too.
    EXPECT_EQ(Describe(*back.MainSymbol()),
              "POLY L0 (0,1000;0,-1000;10000,-1000;10000,1000)\n"
              // Extended ends reach half the width beyond both end points.
              "POLY L0 (-1000,1000;-1000,-1000;11000,-1000;11000,1000)\n");
}

TEST_F(DxfWriter, CallsBecomeInsertsOfBlocks) {
    SymbolDescription& leaf = *layout.NewSymbol(1, "leaf cell");
    leaf.AddCircle(0, 0, 500, 0);
    layout.NewSymbol(2, "unused");
    SymbolDescription& main = *layout.MainSymbol();
    // The first two numbers are the image of the x axis, the next two that of the y axis, and the
    // last two the offset. With {0, 1, -1, 0, 0, 0} the x axis lands on (0, 1), which is the 90
    // degrees expected in group 50.
    main.AddCallTransformed(1, {-1, 0, 0, 1, 1000, 2000});   // mirrored in x
    main.AddCallTransformed(1, {2, 0, 0, 1, 0, 0});          // scaled in x
    main.AddCallTransformed(1, {0, 1, -1, 0, 0, 0});         // a quarter turn
    main.AddCallTransformed(7, {1, 0, 0, 1, 0, 0});          // no such symbol
    ASSERT_TRUE(Save());
    const std::string lf = Lf();
    // Four blocks are expected: model space, paper space, the leaf with its circle, and the symbol
    // nobody calls, which is written empty. The main symbol gets no block, as its contents form
    // ENTITIES.
    EXPECT_EQ(EntityNames(lf, "BLOCKS"),
              (std::vector<std::string>{"BLOCK", "ENDBLK", "BLOCK", "ENDBLK", "BLOCK", "CIRCLE", "ENDBLK", "BLOCK",
                                        "ENDBLK"}));
    EXPECT_NE(lf.find("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\n*MODEL_SPACE\n 70\n0\n 10\n0.0\n 20\n0.0\n"
                      " 30\n0.0\n  3\n*MODEL_SPACE\n  1\n\n  0\nENDBLK\n  8\n0\n  0\nBLOCK\n 67\n1\n  8\n0\n"
                      "  2\n*PAPER_SPACE\n"),
              std::string::npos);
    EXPECT_NE(lf.find("  0\nBLOCK\n  8\n0\n  2\nleaf_cell\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nleaf_cell\n  1\n\n"
                      "  0\nCIRCLE\n"),
              std::string::npos);
    // Four calls were added but three inserts appear: the call to symbol 7, which does not exist,
    // is left out.
    EXPECT_EQ(EntityNames(lf, "ENTITIES"), (std::vector<std::string>{"INSERT", "INSERT", "INSERT"}));
    // The offset 1000, 2000 becomes 1.0, 2.0 and the mirroring a scale of -1 in x. The next INSERT
    // follows directly, which shows that no angle group is written for an unrotated call.
    EXPECT_NE(lf.find("  0\nINSERT\n  8\n0\n  2\nleaf_cell\n 10\n1.000000\n 20\n2.000000\n 30\n0.0\n"
                      " 41\n-1.0\n 42\n1.0\n  0\nINSERT\n"),
              std::string::npos);
    EXPECT_NE(lf.find(" 30\n0.0\n 41\n2.000000\n 42\n1.000000\n  0\nINSERT\n"), std::string::npos);
    EXPECT_NE(lf.find(" 41\n1.0\n 42\n1.0\n 50\n90.000000\n  0\nENDSEC\n"), std::string::npos);
    EXPECT_EQ(leaf.Name(), "leaf cell");
}

TEST_F(DxfWriter, ACancelledDialogWritesNothing) {
    path = dir.File("old.dxf");
    // The old contents are there to show that the target is not opened or truncated until the
    // dialog has delivered a valid unit.
    WriteFile(path, std::string("old"));
    dialog.script.AnswerCancel();
    EXPECT_FALSE(SaveDxfFile(layout, path).Save());
    dialog.Ok(DxfUnitButton::Custom, "none");
    EXPECT_FALSE(SaveDxfFile(layout, path).Save());
    // One message for two failed saves: cancelling is silent, and only the unreadable custom unit
    // is reported.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"'none' is not a valid floating point value"});
    EXPECT_EQ(FileText(path), "old");
}

TEST_F(DxfWriter, AFileThatCannotBeCreatedIsReported) {
    const std::string folder = dir.File("sub");
    std::filesystem::create_directory(folder);
    dialog.Ok(DxfUnitButton::Unit1);
    // The path names an existing folder, so creating a file there fails. The folder must survive
    // the attempt.
    EXPECT_FALSE(SaveDxfFile(layout, folder).Save());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot create the file " + folder + "."});
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    dialog.Ok(DxfUnitButton::Unit1);
    EXPECT_FALSE(SaveDxfFile(layout, dir.File("missing/out.dxf")).Save());
}

// Every kind of element, written and read back by our reader: the same shapes, layers,
// symbols and calls.
TEST_F(DxfWriter, WhatIsWrittenReadsBackEqual) {
    // Unlike the tests above, this one saves through Layout::SaveFile and loads through the Layout
    // constructor, so the formats are registered first.
    RegisterInterchangeFormats();
    layout.NewLayer(1, "Metal 1", -1, 0, 0);
    layout.NewLayer(2, "Poly", -1, 0, 0);
    SymbolDescription& leaf = *layout.NewSymbol(1, "leaf cell");
    leaf.AddRectangle(-1000, -2000, 3000, 4000, 1);
    leaf.AddBox(5000, 5000, 4000, 2000, 30.0, 1);
    const std::int32_t tri[6] = {0, 0, 7000, 0, 0, 3000};
    leaf.AddPolygon(tri, 3, 2);
    leaf.AddCircle(100, 200, 3000, 2);
    leaf.AddRing(0, 0, 10000, 2000, 1);
    leaf.AddArcWire(0, 0, 5000, 0, 0, 5000, MakeWidthWord(1000, WireEndFlat), 2);
    const std::int32_t line[6] = {0, 0, 8000, 0, 8000, 6000};
    leaf.AddWire(line, 3, 1000, WireEndExtended, 1);
    // A text: its header writes nothing, its glyph polygon is written as a polygon.
    const RecordIndex text = leaf.AddTextRecord(0, 0, 1, "T", 1000, EditorSettings::DefaultTextFont(), 2);
    ASSERT_NE(text, NoRecord);
    const std::int32_t glyph[8] = {0, 0, 600, 0, 600, 1000, 0, 1000};
    const RecordIndex member = leaf.AddPolygon(glyph, 4, 2);
    // Setting the flag with an or marks the polygon as part of the text while keeping the other
    // bits of its first word.
    leaf.RecordWords(member)[0] |= std::int32_t(DPMEMBER);
    SymbolDescription& main = *layout.MainSymbol();
    main.AddCallTransformed(1, {1, 0, 0, 1, 12345, -6789});
    main.AddCallTransformed(1, {0, 1, -1, 0, 0, 0});
    main.AddCallTransformed(1, {-1, 0, 0, 1, 0, 0});
    const double c = std::cos(Pi / 6), s = std::sin(Pi / 6);
    // A rotation by 30 degrees with scale 2 in x and 3 in y. It gives 1.73205, 1, -1.5 and
    // 2.59808, the numbers expected for the fourth call below.
    main.AddCallTransformed(1, {2 * c, 2 * s, -3 * s, 3 * c, 100000, 0});
    main.AddRectangle(0, 0, 1000, 1000, 2);

    path = dir.File("round.dxf");
    dialog.Ok(DxfUnitButton::Unit1);
    ASSERT_TRUE(layout.SaveFile(path, FormatDxf));
    dialog.Ok(DxfUnitButton::Unit1);
    Layout back(path);
    EXPECT_TRUE(boxes.texts().empty());

    // What the reader should make of each element.
    const auto poly = [](int layer, const std::int32_t* p, int n) {
        std::string entry = CFormat("POLY L%d (", layer);
        for (int i = 0; i < n; ++i) entry += CFormat(i ? ";%d,%d" : "%d,%d", p[2 * i], p[2 * i + 1]);
        return entry + ")\n";
    };
    // Layers are renumbered by the round trip: 1 comes back as 0 and 2 as 1. Rectangles, boxes and
    // rings come back as polygons, since the file holds only their outlines.
    std::string expected = "POLY L0 (-1000,-2000;3000,-2000;3000,4000;-1000,4000)\n";
    std::int32_t box[8];
    // The angle is passed here in thousandths of a degree, so 30000 matches the 30.0 given to
    // AddBox.
    BoxCorners(box, 5000, 5000, 4000, 2000, 30000);
    expected += poly(0, box, 4);
    expected += poly(1, tri, 3);
    expected += "CIRCLE L1 (100,200) r3000\n";
    // 144 points need 288 numbers, which is 4 times 72.
    std::vector<std::int32_t> ring(4 * 72);
    RingPoints(ring.data(), 0, 0, 10000, 2000, 144);
    expected += poly(0, ring.data(), 144);
    int count = 0;
    const SymbolDescription& written = *layout.SymbolByName("leaf cell");
    // Index 5 is the arc wire, after rectangle, box, polygon, circle and ring. Adding an element
    // before it in the leaf means changing this index.
    const auto arcRecord = RecordsOf(written)[5];
    const std::vector<std::int32_t> outline = ArcWireToPolygon(count, 72, written.RecordWords(arcRecord));
    ASSERT_GT(count, 0);
    expected += poly(1, outline.data(), count);
    // The wire is 1000 wide, so half is 500. The extension applies to the outer ends alone: the
    // first outline starts at -500 but stops at the joint x = 8000, the second runs from y = 0 to
    // 6500, and the circle of radius 500 covers the corner between them.
    expected += "POLY L0 (-500,500;-500,-500;8000,-500;8000,500)\n"
                "CIRCLE L0 (8000,0) r500\n"
                "POLY L0 (7500,0;8500,0;8500,6500;7500,6500)\n";
    expected += poly(1, glyph, 4);
    // Layer slots come back in table order: Metal_1, Poly.
    EXPECT_EQ(back.Layer(0)->name, "Metal_1");
    EXPECT_EQ(back.Layer(1)->name, "Poly");
    ASSERT_NE(back.SymbolByName("leaf_cell"), nullptr);
    EXPECT_EQ(Describe(*back.SymbolByName("leaf_cell")), expected);
    EXPECT_EQ(Describe(*back.MainSymbol()),
              "CALL leaf_cell 1 0 0 1 12345 -6789\n"
              "CALL leaf_cell 0 1 -1 0 0 0\n"
              "CALL leaf_cell -1 0 0 1 0 0\n"
              "CALL leaf_cell 1.73205 1 -1.5 2.59808 100000 0\n"
              "POLY L1 (0,0;1000,0;1000,1000;0,1000)\n");
    EXPECT_NE(back.SymbolByName("*MODEL_SPACE"), nullptr);
    // The two standard blocks come back as ordinary symbols and must hold no records, or the main
    // symbol's shapes would appear twice.
    EXPECT_EQ(back.SymbolByName("*MODEL_SPACE")->RecordCount(), 0);
    EXPECT_EQ(back.SymbolByName("*PAPER_SPACE")->RecordCount(), 0);
    EXPECT_FALSE(layout.modified);
}

// A rectangle or box of zero width or height was written as an outline folding back on
// itself, which our own reader warned about and other programs take for a broken polygon.
// Such shapes cover no area: they are left out with one warning that counts them.
TEST_F(DxfWriter, RectanglesAndBoxesWithoutAreaAreLeftOutWithAWarning) {
    layout.NewLayer(1, "Metal", -1, 0, 0);
    SymbolDescription& main = *layout.MainSymbol();
    main.AddRectangle(0, 0, 0, 1000, 1);      // no width
    main.AddRectangle(0, 500, 2000, 500, 1);  // no height
    main.AddRectangle(7, 7, 7, 7, 1);         // a point
    main.AddBox(0, 0, 0, 1000, 30.0, 1);
    main.AddBox(0, 0, 1000, 0, 0.0, 1);
    main.AddRectangle(0, 0, 2000, 1000, 1);   // written
    main.AddBox(5000, 5000, 2000, 1000, 45.0, 1);   // written
    // Leaving out shapes without area does not make the save fail; it still returns true and the
    // warning carries the news.
    ASSERT_TRUE(Save());
    EXPECT_EQ(EntityNames(Lf(), "ENTITIES"), (std::vector<std::string>{"POLYLINE", "POLYLINE"}));
    // The count of 5 is made up of three rectangles and two boxes, gathered into a single message.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"5 rectangles or boxes of zero width or height cover no area "
                                                      "and were not written to the file " + path + "."});
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");

    // Removes the warning from saving, so the check after loading sees the reader's messages
    // alone.
    boxes.Clear();
    dialog.Ok(DxfUnitButton::Unit1);
    Layout back;
    ASSERT_TRUE(LoadDxfFile(back, path).Load());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    EXPECT_EQ(back.MainSymbol()->RecordCount(), 2);
}

}  // namespace
