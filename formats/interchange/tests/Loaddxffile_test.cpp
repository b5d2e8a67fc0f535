/*
 * Checks the DXF reader from file text to finished layout. A test builds DXF group pairs in
 * memory, writes them to a scratch folder, queues an answer for the options dialog and loads the
 * file; the resulting records are then compared as printed text or as raw words, and message boxes
 * are recorded for comparison. The answer has to be queued before the load, because the load takes
 * its unit and default line width from it. Expected coordinates are integers, 1000 to one drawing
 * unit under Unit1. The last tests cover the dialog's options and how they are kept in a settings
 * file.
 */
#include "interchange/Loaddxffile.h"

#include "DxfTestSupport.h"
#include "profile/IniFile.h"
#include "interchange/Interchangeformats.h"
#include "ui/RecordingMessageBoxes.h"
#include "interchange/Textinsertion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// googletest builds a new fixture for each test, so layout, recorded boxes and dialog answers
// start fresh. The text inserter is set through a free function and would outlive the object,
// which is why the destructor puts it back to null.
class DxfReader : public ::testing::Test {
protected:
    DxfReader() { InstallTextInserter(InsertTextHeaderOnly); }
    ~DxfReader() override { InstallTextInserter(nullptr); }

    // Queues the OK answer first, then writes and loads the file. The custom unit "10.00" has no
    // effect while one of the fixed unit buttons is chosen, and the default width "0.00" is why
    // most expected wires print as w0.
    bool Load(const std::string& text, DxfUnitButton unit = DxfUnitButton::Unit1, std::string width = "0.00") {
        dialog.Ok(unit, "10.00", std::move(width));
        path = dir.File("in.dxf");
        WriteFile(path, text);
        return LoadDxfFile(layout, path).Load();
    }
    std::string Main() const { return Describe(*layout.MainSymbol()); }
    // A missing symbol gives a text that equals no expected description, so the comparison fails
    // with the name in its output instead of dereferencing null.
    std::string Sym(const std::string& name) const {
        const SymbolDescription* s = layout.SymbolByName(name);
        return s ? Describe(*s) : "(no symbol " + name + ")";
    }
    std::vector<std::string> Texts() const { return boxes.texts(); }

    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    DxfDialogFixture dialog;
    Layout layout;
    std::string path;
};

// The coordinate 1.5 becomes 1.5 * 1000 = 1500 under Unit1, 1500000 under Unit1000 and 1.5 * 2.5 *
// 1000 = 3750 under the custom unit 2.5. With no button chosen the result is that of Unit1.
TEST_F(DxfReader, TheUnitScalesEveryCoordinate) {
    struct Case { DxfUnitButton unit; std::string custom; std::string line; };
    const Case cases[] = {
        {DxfUnitButton::Unit1000, "", "WIRE L0 w0 e1 (1500000,-2000000;0,0)\n"},
        {DxfUnitButton::Unit1, "", "WIRE L0 w0 e1 (1500,-2000;0,0)\n"},
        {DxfUnitButton::Custom, "2.5", "WIRE L0 w0 e1 (3750,-5000;0,0)\n"},
        {DxfUnitButton::None, "", "WIRE L0 w0 e1 (1500,-2000;0,0)\n"},
    };
    for (const Case& c : cases) {
        // A layout of its own per case keeps the expected description down to one line; the
        // fixture's layout would collect the wires of all four loads.
        Layout fresh;
        dialog.Ok(c.unit, c.custom);
        path = dir.File("unit.dxf");
        WriteFile(path, EntitiesFile(DxfText().Line(1.5, -2, 0, 0)));
        ASSERT_TRUE(LoadDxfFile(fresh, path).Load());
        EXPECT_EQ(Describe(*fresh.MainSymbol()), c.line) << c.custom;
    }
    EXPECT_TRUE(Texts().empty());
    // One dialog per load, and it is told that it is opened for import.
    ASSERT_EQ(dialog.script.shown().size(), 4u);
    EXPECT_EQ(dialog.script.shown()[0].use, DxfDialogUse::Import);
}

TEST_F(DxfReader, LinesAndArcsTakeTheirLineWeightOrTheDefaultWidth) {
    DxfText d;
    d.Line(0, 0, 10, 0);
    // Group 370 overrides the default width for this line alone: 25.0 becomes 25000, while the
    // line before it falls back to 0.5, that is 500.
    d.Line(0, 0, 10, 0).G(370, 25.0);
    d.G(0, "ARC").G(8, "0").P(10, 0, 0).G(40, 10.0).G(50, 0.0).G(51, 90.25);
    // Start and end angle are equal. This must not be taken for a full turn.
    d.G(0, "ARC").G(8, "0").P(10, 5, 5).G(40, 1.0).G(50, 10.0).G(51, 10.0).G(370, 2.0);
    ASSERT_TRUE(Load(EntitiesFile(d), DxfUnitButton::Unit1, "0.5"));
    const SymbolDescription& m = *layout.MainSymbol();
    const auto records = RecordsOf(m);
    ASSERT_EQ(records.size(), 4u);
    // Widths are whole widths: the line weight in µm, or the default of the dialog.
    EXPECT_EQ(Describe(m).substr(0, Describe(m).find('\n')), "WIRE L0 w500 e1 (0,0;10000,0)");
    EXPECT_EQ(WidthOf(m.RecordWords(records[1])[5]), 25000);
    // 0 to 90.25 degrees: 181 points, cut toward zero, from the start angle to the end angle.
    const std::int32_t* arc = m.RecordWords(records[2]);
    // A wire has six words before its points and two words per point, hence (length - 6) / 2. The
    // count follows from two steps per degree: 90.25 * 2 = 180.5, cut to 180 steps, plus one for
    // the start.
    ASSERT_EQ((HeaderLength(arc[0]) - 6) / 2, 181);
    // Width and end style share word 5, so both are unpacked from the same value.
    EXPECT_EQ(WidthOf(arc[5]), 500);
    EXPECT_EQ(WireEndOf(arc[5]), WireEndFlat);
    EXPECT_EQ(arc[6], 10000);
    EXPECT_EQ(arc[7], 0);
    // Point 180 is the last one, at the full 90.25 degrees: 10000 * cos = -43.6 and 10000 * sin =
    // 9999.9. Rounding to nearest would give -44 and 10000, so these two checks pin the cut toward
    // zero.
    EXPECT_EQ(arc[6 + 2 * 180], -43);
    EXPECT_EQ(arc[7 + 2 * 180], 9999);
    // An arc of no sweep: two equal points.
    const std::int32_t* dot = m.RecordWords(records[3]);
    ASSERT_EQ((HeaderLength(dot[0]) - 6) / 2, 2);
    EXPECT_EQ(dot[6], dot[8]);
    EXPECT_EQ(dot[7], dot[9]);
    EXPECT_EQ(dot[6], 5984);   // 5000 + 1000 cos 10°
    EXPECT_EQ(WidthOf(dot[5]), 2000);
}

// A SOLID stores its corners in zigzag order, so taking them as 1, 2, 3, 4 would give a
// self-crossing outline; the last two have to be swapped. Without the fourth corner (group 13) the
// result is a triangle.
TEST_F(DxfReader, CirclesAndSolids) {
    DxfText d;
    d.G(0, "CIRCLE").G(8, "0").P(10, 1, 2).G(40, 3.0);
    d.G(0, "SOLID").G(8, "0").P(10, 0, 0).P(11, 4, 0).P(12, 0, 3).P(13, 4, 3);
    d.G(0, "SOLID").G(8, "0").P(10, 0, 0).P(11, 4, 0).P(12, 0, 3);
    ASSERT_TRUE(Load(EntitiesFile(d)));
    EXPECT_EQ(Main(),
              "CIRCLE L0 (1000,2000) r3000\n"
              "POLY L0 (0,0;4000,0;4000,3000;0,3000)\n"   // corners 1, 2, 4, 3
              "POLY L0 (0,0;4000,0;0,3000)\n");
}

TEST_F(DxfReader, PolylinesWithBulgesWidthsAndSplineFrames) {
    DxfText d;
    // Open, with a start width, a spline frame point first and a bulge of 0.5 on the way.
    d.G(0, "POLYLINE").G(8, "0").G(66, 1.0).P(10, 0, 0).G(40, 0.4).G(41, 0.4).G(70, 0.0);
    // Vertex flag 16 marks a control point of a spline frame, which is not part of the drawn line.
    // If it were kept, the wire would start at (9000, 9000) rather than at the origin.
    d.G(0, "VERTEX").G(8, "0").P(10, 9, 9).G(70, 16.0);
    // The bulge belongs to the segment that starts at this vertex and is the tangent of a quarter
    // of the arc's angle.
    d.G(0, "VERTEX").G(8, "0").P(10, 0, 0).G(42, 0.5);
    d.G(0, "VERTEX").G(8, "0").P(10, 2, 0);
    d.G(0, "SEQEND");
    // Closed square.
    d.G(0, "POLYLINE").G(8, "0").G(70, 1.0);
    for (auto [x, y] : {std::pair{0, 0}, {5, 0}, {5, 5}, {0, 5}}) d.G(0, "VERTEX").P(10, x, y);
    d.G(0, "SEQEND");
    ASSERT_TRUE(Load(EntitiesFile(d)));
    const SymbolDescription& m = *layout.MainSymbol();
    const auto records = RecordsOf(m);
    ASSERT_EQ(records.size(), 2u);
    const std::int32_t* w = m.RecordWords(records[0]);
    // The bulge puts 213 points between its two vertices.
    ASSERT_EQ((HeaderLength(w[0]) - 6) / 2, 2 + 213);
    EXPECT_EQ(WidthOf(w[5]), 400);
    EXPECT_EQ(WireEndOf(w[5]), WireEndFlat);
    EXPECT_EQ(w[6], 0);
    EXPECT_EQ(w[7], 0);
    EXPECT_EQ(w[6 + 2 * 214], 2000);
    EXPECT_EQ(w[7 + 2 * 214], 0);
    // Positive bulges turn counter-clockwise: the arc passes below the chord, 0.5 deep.
    EXPECT_NEAR(w[6 + 2 * 107], 1000, 1);
    EXPECT_NEAR(w[7 + 2 * 107], -500, 1);
    // Strictly below zero means that no arc point repeats one of the two vertices, which lie on y
    // = 0.
    for (int i = 1; i < 214; ++i) EXPECT_LT(w[7 + 2 * i], 0) << i;
    EXPECT_EQ(Describe(m).substr(Describe(m).find("POLY")), "POLY L0 (0,0;5000,0;5000,5000;0,5000)\n");
}

// On a closed outline the bulge of the last vertex applies to the side that leads back to the
// first. Both entity kinds are read here and have to agree, so one loop checks the two records.
TEST_F(DxfReader, AClosedPolylineBulgeArcsBackToTheFirstVertex) {
    DxfText d;
    d.G(0, "POLYLINE").G(8, "0").G(70, 1.0);
    d.G(0, "VERTEX").P(10, 0, 0);
    d.G(0, "VERTEX").P(10, 2, 0).G(42, 1.0);   // half circle from (2, 0) back to (0, 0)
    d.G(0, "SEQEND");
    d.G(0, "LWPOLYLINE").G(8, "0").G(70, 1.0).P(10, 0, 0).P(10, 2, 0).G(42, 1.0);
    ASSERT_TRUE(Load(EntitiesFile(d)));
    const SymbolDescription& m = *layout.MainSymbol();
    for (RecordIndex r : RecordsOf(m)) {
        const std::int32_t* w = m.RecordWords(r);
        ASSERT_EQ(HeaderKind(w[0]), DPPOLY);
        // A polygon has five words before its points, one fewer than a wire, so x values start at
        // word 5 and y values at word 6.
        const int n = (HeaderLength(w[0]) - 5) / 2;
        EXPECT_EQ(n, 2 + 361);   // trunc(180 * 2) + 1 arc points
        // The outline closes by itself. The last stored point must therefore be an arc point and
        // not the first vertex once more.
        EXPECT_NE(w[5 + 2 * (n - 1)] == 0 && w[6 + 2 * (n - 1)] == 0, true) << "closing point repeated";
        // The arc points start at index 2, after the two vertices, so index 2 + 180 is the middle
        // one of 361.
        EXPECT_NEAR(w[5 + 2 * (2 + 180)], 1000, 1);   // the top of the half circle
        EXPECT_NEAR(w[6 + 2 * (2 + 180)], 1000, 1);
    }
    EXPECT_EQ(RecordsOf(m).size(), 2u);
}

TEST_F(DxfReader, ShortClosedPolylinesAreIgnoredWithTheirLine) {
    DxfText d;
    d.G(0, "POLYLINE").G(8, "0").G(70, 1.0);   // groups 3-5
    d.G(0, "VERTEX").P(10, 0, 0);              // 6-8
    d.G(0, "VERTEX").P(10, 1, 0);              // 9-11
    d.G(0, "SEQEND");                          // 12: line 24
    d.G(0, "LWPOLYLINE").G(8, "0").G(70, 1.0).P(10, 0, 0).P(10, 3, 0);   // 13-19: last on 38
    // An open polyline without a vertex leaves neither a record nor a message.
    d.G(0, "POLYLINE").G(8, "0").G(70, 0.0).G(0, "SEQEND");   // no vertex: nothing
    ASSERT_TRUE(Load(EntitiesFile(d)));
    EXPECT_EQ(Main(), "");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Polygon with 2 points in line 24 will be ignored",
                                                 "LWPOLYLINE with 2 points in line 38 will be ignored"}));
}

// With group 70 present and its closed bit clear, the outline becomes a wire. Its width is the
// constant one of group 43 if given, else the start width of group 40, else the dialog's default,
// here 250.
TEST_F(DxfReader, LightWeightPolylines) {
    DxfText d;
    d.G(0, "LWPOLYLINE").G(8, "0").G(90, 4.0).G(70, 1.0);
    for (auto [x, y] : {std::pair{0, 0}, {5, 0}, {5, 5}, {0, 5}}) d.P(10, x, y);
    // Without group 70 the outline is closed.
    d.G(0, "LWPOLYLINE").G(8, "0").P(10, 0, 0).P(10, 1, 0).P(10, 1, 1);
    d.G(0, "LWPOLYLINE").G(8, "0").G(70, 0.0).P(10, 0, 0).P(10, 1, 0);
    d.G(0, "LWPOLYLINE").G(8, "0").G(70, 0.0).G(43, 2.0).P(10, 0, 0).P(10, 1, 0);
    // A wire has one width for its whole length, so the start width 1.0 is taken and the end width
    // 3.0 is not.
    d.G(0, "LWPOLYLINE").G(8, "0").G(70, 0.0).P(10, 0, 0).G(40, 1.0).G(41, 3.0).P(10, 1, 0);
    ASSERT_TRUE(Load(EntitiesFile(d), DxfUnitButton::Unit1, "0.25"));
    EXPECT_EQ(Main(),
              "POLY L0 (0,0;5000,0;5000,5000;0,5000)\n"
              "POLY L0 (0,0;1000,0;1000,1000)\n"
              "WIRE L0 w250 e1 (0,0;1000,0)\n"
              "WIRE L0 w2000 e1 (0,0;1000,0)\n"
              "WIRE L0 w1000 e1 (0,0;1000,0)\n");
}

// A closed wide outline used to become an open wire that lost the side back to its start.
TEST_F(DxfReader, AClosedWideLightWeightPolylineKeepsItsClosingSide) {
    DxfText d;
    d.G(0, "LWPOLYLINE").G(8, "0").G(70, 1.0).G(43, 2.0);
    for (auto [x, y] : {std::pair{0, 0}, {5, 0}, {5, 5}, {0, 5}}) d.P(10, x, y);
    ASSERT_TRUE(Load(EntitiesFile(d)));
    EXPECT_EQ(Main(), "WIRE L0 w2000 e0 (0,0;5000,0;5000,5000;0,5000;0,0)\n");
}

// The height 0.5 becomes 500, and b1 is the sine of the 90 degree rotation. The layer name
// "Labels" is in no table, so it takes the first free slot, 0.
TEST_F(DxfReader, TextsAreInsertedAtTheirPointUnselected) {
    DxfText d;
    d.G(0, "TEXT").G(8, "Labels").P(10, 1, 2).G(40, 0.5).G(50, 90.0).G(1, "Pad 1");
    ASSERT_TRUE(Load(EntitiesFile(d)));
    EXPECT_EQ(Main(), "TEXT L0 (1000,2000) h500 b1 \"Pad 1\"\n");
    EXPECT_EQ(layout.Layer(0)->name, "Labels");
    // The selection count and the flag in the record header are separate pieces of state, so both
    // are checked.
    EXPECT_EQ(layout.MainSymbol()->selection.selectedCount, 0);
    EXPECT_FALSE(HeaderHas(layout.MainSymbol()->Header(0), DPSELECTED));
}

// The four matrix values are sx*cos, sx*sin, -sy*sin and sy*cos. The first insert has scales 2 and
// 3 at 90 degrees, which gives 0 2 -3 0 and then the origin.
TEST_F(DxfReader, InsertsWithScaleRotationMirrorAndArrays) {
    DxfText d;
    d.Section("BLOCKS").G(0, "BLOCK").G(8, "0").G(2, "B").G(70, 0.0).P(10, 0, 0);
    d.Line(0, 0, 1, 0).G(0, "ENDBLK").EndSection();
    d.Section("ENTITIES");
    d.G(0, "INSERT").G(8, "0").G(2, "B").P(10, 10, 20).G(41, 2.0).G(42, 3.0).G(50, 90.0);
    // Seen from below (extrusion z < 0): x position, x scale and angle change sign.
    d.G(0, "INSERT").G(2, "B").P(10, 10, 0).G(41, 2.0).G(50, 30.0).G(210, 0.0).G(220, 0.0).G(230, -1.0);
    // Three columns 10 apart, two rows 5 apart, along the axes turned by 90 degrees.
    d.G(0, "INSERT").G(2, "B").P(10, 1, 1).G(50, 90.0).G(70, 3.0).G(71, 2.0).G(44, 10.0).G(45, 5.0);
    d.EndSection().Eof();
    ASSERT_TRUE(Load(d.text));
    EXPECT_EQ(Main(),
              "CALL B 0 2 -3 0 10000 20000\n"
              "CALL B -1.73205 1 0.5 0.866025 -10000 0\n"
              "CALL B 0 1 -1 0 1000 1000\n"
              "CALL B 0 1 -1 0 1000 11000\n"
              "CALL B 0 1 -1 0 1000 21000\n"
              "CALL B 0 1 -1 0 -4000 1000\n"
              "CALL B 0 1 -1 0 -4000 11000\n"
              "CALL B 0 1 -1 0 -4000 21000\n");
    EXPECT_TRUE(Texts().empty());
}

// Entities of a block used to be read as if its base point were the origin.
TEST_F(DxfReader, BlockEntitiesArePlacedRelativeToTheBasePoint) {
    // Block A has its base at (5, 5), so that point is subtracted from whatever the block holds,
    // including the insert point of a nested call: (15, 5) becomes (10, 0). Radii, heights and
    // matrix values are not shifted.
    DxfText d;
    d.Section("BLOCKS");
    d.G(0, "BLOCK").G(8, "0").G(2, "A").G(70, 0.0).P(10, 5, 5).G(30, 0.0);
    d.Line(5, 5, 6, 5);
    d.G(0, "CIRCLE").G(8, "0").P(10, 5, 7).G(40, 1.0);
    d.G(0, "LWPOLYLINE").G(8, "0").G(70, 1.0).P(10, 5, 5).P(10, 7, 5).P(10, 7, 6);
    d.G(0, "POLYLINE").G(8, "0").G(70, 1.0).G(0, "VERTEX").P(10, 5, 5).G(0, "VERTEX").P(10, 6, 5);
    d.G(0, "VERTEX").P(10, 6, 6).G(0, "SEQEND");
    d.G(0, "TEXT").G(8, "0").P(10, 6, 6).G(40, 1.0).G(1, "t");
    d.G(0, "INSERT").G(2, "C").P(10, 15, 5);
    d.G(0, "ENDBLK");
    // Defined after the block that calls it: the call and the definition meet in one symbol.
    d.G(0, "BLOCK").G(8, "0").G(2, "C").P(10, -1, 0).Line(-1, 0, 0, 0).G(0, "ENDBLK");
    d.EndSection();
    d.Section("ENTITIES").G(0, "INSERT").G(2, "A").P(10, 100, 0).EndSection().Eof();
    ASSERT_TRUE(Load(d.text));
    EXPECT_EQ(Sym("A"),
              "WIRE L0 w0 e1 (0,0;1000,0)\n"
              "CIRCLE L0 (0,2000) r1000\n"
              "POLY L0 (0,0;2000,0;2000,1000)\n"
              "POLY L0 (0,0;1000,0;1000,1000)\n"
              "TEXT L0 (1000,1000) h1000 b0 \"t\"\n"
              "CALL C 1 0 0 1 10000 0\n");
    EXPECT_EQ(Sym("C"), "WIRE L0 w0 e1 (0,0;1000,0)\n");
    EXPECT_EQ(Main(), "CALL A 1 0 0 1 100000 0\n");
    // The main symbol, A and C. A fourth would mean that the early call to C and its later
    // definition ended up in different symbols.
    EXPECT_EQ(layout.Symbols().size(), 3u);
}

// The order matters: the mirrored position is taken first, 10 to -10, and the block's base is
// subtracted after that, giving -11. Subtracting first and then mirroring would give -9.
TEST_F(DxfReader, AnInsertOfAMirroredBlockInsideABlockKeepsItsBase) {
    DxfText d;
    d.Section("BLOCKS").G(0, "BLOCK").G(2, "Outer").P(10, 1, 0);
    d.G(0, "INSERT").G(2, "Inner").P(10, 10, 0).G(230, -1.0).G(0, "ENDBLK").EndSection();
    d.Section("ENTITIES").EndSection().Eof();
    ASSERT_TRUE(Load(d.text));
    EXPECT_EQ(Sym("Outer"), "CALL Inner -1 0 0 1 -11000 0\n");
}

TEST_F(DxfReader, LayersComeFromTheTableByExactName) {
    DxfText d;
    // Two names that differ only in case are two layers, so lookup must not fold case. The table
    // entries take slots 0, 1 and 2 in their order.
    d.LayerTable({"Metal", "metal", "Poly Si"});
    d.Section("ENTITIES");
    d.Line(0, 0, 1, 0, "metal");
    d.Line(0, 0, 1, 0, "Via");   // not in the table: the next free slot
    d.G(0, "LWPOLYLINE").G(70, 0.0).P(10, 0, 0).P(10, 1, 0);   // no layer: polylines go to 1
    d.G(0, "CIRCLE").P(10, 0, 0).G(40, 1.0);                   // the rest to 0
    d.G(0, "LINE").G(8, "Metal").G(8, "Via").P(10, 0, 0).P(11, 1, 0);   // the first 8 counts
    d.EndSection().Eof();
    ASSERT_TRUE(Load(d.text));
    EXPECT_EQ(layout.Layer(0)->name, "Metal");
    EXPECT_EQ(layout.Layer(1)->name, "metal");
    EXPECT_EQ(layout.Layer(2)->name, "Poly Si");
    EXPECT_EQ(layout.Layer(3)->name, "Via");
    // The entities without a layer go to fixed slots and must not create further ones.
    EXPECT_EQ(layout.Layer(4), nullptr);
    EXPECT_EQ(Main(),
              "WIRE L1 w0 e1 (0,0;1000,0)\n"
              "WIRE L3 w0 e1 (0,0;1000,0)\n"
              "WIRE L1 w0 e1 (0,0;1000,0)\n"
              "CIRCLE L0 (0,0) r1000\n"
              "WIRE L0 w0 e1 (0,0;1000,0)\n");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DxfReader, ALayerBeyondTheTableGoesToLayerOneWithOneWarning) {
    DxfText d;
    d.Section("TABLES").G(0, "TABLE").G(2, "LAYER");
    // Names L0 to L255 fill all 256 slots, so the names met later in the entities find no free
    // one.
    for (int i = 0; i < 256; ++i) d.G(0, "LAYER").G(2, CFormat("L%d", i));
    d.G(0, "ENDTAB").EndSection();
    d.Section("ENTITIES").Line(0, 0, 1, 0, "L7").Line(0, 0, 2, 0, "extra").Line(0, 0, 3, 0, "more");
    d.EndSection().Eof();
    ASSERT_TRUE(Load(d.text));
    EXPECT_EQ(layout.CountLayers(), 256);
    EXPECT_EQ(Main(),
              "WIRE L7 w0 e1 (0,0;1000,0)\n"
              "WIRE L1 w0 e1 (0,0;2000,0)\n"
              "WIRE L1 w0 e1 (0,0;3000,0)\n");
    // Two unknown names, one message: the warning is given once and not per layer or per entity.
    EXPECT_EQ(Texts(), std::vector<std::string>{"File contains too many layers.\nAdditional layers are placed in layer 1."});
}

// A file is accepted when its first group, after any comments of code 999, opens a section, and
// when an ENTITIES section can be found. The two refusals have different messages, and both name
// the path.
TEST_F(DxfReader, TheStartOfTheFileIsChecked) {
    const std::string notDxf = "The file %s is not a valid DXF file";
    const std::string noEntities = "The file %s does not contain an ENTITIES section";
    struct Case { const char* name; std::string text; std::string message; bool ok; };
    const Case cases[] = {
        {"Empty", "", notDxf, false},
        {"NoSection", DxfText().G(0, "SECTON").G(2, "ENTITIES").text, notDxf, false},
        {"OnlyAHeader", DxfText().Section("HEADER").G(9, "$ACADVER").G(1, "AC1006").EndSection().Eof().text,
         noEntities, false},
        {"CommentsFirst", DxfText().G(999, "made by hand").G(999, "twice").text + EntitiesFile(DxfText().Line(0, 0, 1, 1)),
         "", true},
        {"LowerCaseSection", DxfText().G(0, "section").G(2, "ENTITIES").Line(0, 0, 1, 1).EndSection().text, "", true},
        {"OtherSectionsPassedOver",
         DxfText().Section("HEADER").G(2, "ENTITIES").EndSection().Section("OBJECTS").EndSection().text +
             EntitiesFile(DxfText().Line(0, 0, 1, 1)),
         "", true},
        {"EntitiesWithoutEnd", DxfText().Section("ENTITIES").Line(0, 0, 1, 1).text, "", true},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        Layout fresh;
        dialog.Ok(DxfUnitButton::Unit1);
        path = dir.File(std::string(c.name) + ".dxf");
        WriteFile(path, c.text);
        EXPECT_EQ(LoadDxfFile(fresh, path).Load(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_TRUE(Texts().empty()) << c.name;
            EXPECT_EQ(Describe(*fresh.MainSymbol()), "WIRE L0 w0 e1 (0,0;1000,1000)\n") << c.name;
        } else {
            EXPECT_EQ(Texts(), std::vector<std::string>{CFormat(c.message, path)}) << c.name;
        }
    }
}

// Neither case gives a message: cancelling is the user's choice, and a file that cannot be opened
// only makes the load return false.
TEST_F(DxfReader, ACancelledDialogOrAMissingFileReadsNothing) {
    dialog.script.AnswerCancel();
    path = dir.File("in.dxf");
    WriteFile(path, EntitiesFile(DxfText().Line(0, 0, 1, 1)));
    EXPECT_FALSE(LoadDxfFile(layout, path).Load());
    dialog.Ok(DxfUnitButton::Unit1);
    EXPECT_FALSE(LoadDxfFile(layout, dir.File("missing.dxf")).Load());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Main(), "");
}

// Zero is refused as a unit but accepted as a width, and negative values are refused for both. The
// file itself is valid, so a false result can only come from the fields.
TEST_F(DxfReader, DialogFieldsThatDoNotConvertStopTheRead) {
    struct Case { DxfUnitButton unit; std::string custom, width, message; };
    const Case cases[] = {
        {DxfUnitButton::Custom, "ten", "0", "'ten' is not a valid floating point value"},
        {DxfUnitButton::Custom, "0", "0", "'0' is not a valid floating point value"},
        {DxfUnitButton::Custom, "-2", "0", "'-2' is not a valid floating point value"},
        {DxfUnitButton::Unit1, "", "wide", "'wide' is not a valid floating point value"},
        {DxfUnitButton::Unit1, "", "-1", "'-1' is not a valid floating point value"},
    };
    path = dir.File("in.dxf");
    WriteFile(path, EntitiesFile(DxfText().Line(0, 0, 1, 1)));
    for (const Case& c : cases) {
        boxes.Clear();
        dialog.Ok(c.unit, c.custom, c.width);
        EXPECT_FALSE(LoadDxfFile(layout, path).Load()) << c.message;
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(Main(), "");
}

// A byte 0xFF inside a text used to end the file there.
TEST_F(DxfReader, AByteFFInsideATextDoesNotEndTheFile) {
    DxfText d;
    // The literal is split because a hex escape takes all hex digits that follow, and B is one of
    // them; "\xffB" would be a single oversized escape.
    d.G(0, "TEXT").G(8, "0").P(10, 0, 0).G(40, 1.0).G(1, "A\xff" "B");
    d.Line(0, 0, 1, 1);
    ASSERT_TRUE(Load(EntitiesFile(d)));
    EXPECT_EQ(Main(), "TEXT L0 (0,0) h1000 b0 \"A\xff" "B\"\nWIRE L0 w0 e1 (0,0;1000,1000)\n");
}

// A line longer than the value buffer used to go on as a group line of its own.
TEST_F(DxfReader, OverLongLinesAreReadWhole) {
    const std::string longText(300, 'x');
    const std::string longLayer = "Layer" + std::string(400, 'y');
    DxfText d;
    d.G(0, "TEXT").G(8, "0").G(1, longText).P(10, 1, 0).G(40, 1.0);
    d.G(999, std::string(100000, 'c'));
    d.Line(0, 0, 1, 1, longLayer);
    ASSERT_TRUE(Load(EntitiesFile(d)));
    // The text is cut to 255 characters, but the layer name of 405 characters is kept whole. The
    // long comment must pass as one value, or its remainder would be read as group codes.
    EXPECT_EQ(Main(), "TEXT L0 (1000,0) h1000 b0 \"" + longText.substr(0, 255) +
                          "\"\nWIRE L1 w0 e1 (0,0;1000,1000)\n");
    EXPECT_EQ(layout.Layer(1)->name, longLayer);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DxfReader, CarriageReturnsBeforeLineFeedsAreDropped) {
    std::string text = EntitiesFile(DxfText().Line(0, 0, 1, 1, "Metal"));
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(Load(crlf));
    EXPECT_EQ(Main(), "WIRE L0 w0 e1 (0,0;1000,1000)\n");
    // A carriage return left on the value would become part of the layer name, so the name is
    // checked as well as the coordinates.
    EXPECT_EQ(layout.Layer(0)->name, "Metal");
}

// Values beyond the 32-bit coordinates used to wrap around into a wrong layout.
TEST_F(DxfReader, OutOfRangeValuesAreRefusedNamingEntityAndLine) {
    struct Case { const char* name; DxfText entity; std::string message; };
    // The entity's first group is group 3 (line 6).
    const Case cases[] = {
        {"LineStart", DxfText().Line(3000000, 0, 0, 0), "Coordinate out of range in LINE entity in line 10"},
        {"LineEndY", DxfText().Line(0, 0, 0, -3000000), "Coordinate out of range in LINE entity in line 16"},
        {"CircleRadius", DxfText().G(0, "CIRCLE").P(10, 0, 0).G(40, 1e7), "Radius out of range in CIRCLE entity in line 12"},
        {"ArcRadius", DxfText().G(0, "ARC").P(10, 0, 0).G(40, 1e7).G(51, 90.0), "Radius out of range in ARC entity in line 12"},
        {"ArcPoint", DxfText().G(0, "ARC").P(10, 2000000, 0).G(40, 500000.0).G(51, 90.0),
         "Coordinate out of range in ARC entity in line 12"},
        {"LineWeight", DxfText().Line(0, 0, 1, 0).G(370, 1e6), "Width out of range in LINE entity in line 18"},
        {"Solid", DxfText().G(0, "SOLID").P(10, 0, 0).P(11, 1, 0).P(12, 0, 1e300),
         "Coordinate out of range in SOLID entity in line 18"},
        {"TextHeight", DxfText().G(0, "TEXT").P(10, 0, 0).G(40, 1e8).G(1, "a"), "Height out of range in TEXT entity in line 12"},
        {"InsertScale", DxfText().G(0, "INSERT").G(2, "B").P(10, 0, 0).G(41, 1e10),
         "Scale out of range in INSERT entity in line 14"},
        {"InsertPoint", DxfText().G(0, "INSERT").G(2, "B").P(10, 0, 1e300), "Coordinate out of range in INSERT entity in line 10"},
        {"ArrayEnd", DxfText().G(0, "INSERT").G(2, "B").P(10, 0, 0).G(70, 2.0).G(44, 3e6),
         "Coordinate out of range in INSERT entity in line 10"},
        {"LwPolylineX", DxfText().G(0, "LWPOLYLINE").G(70, 0.0).P(10, 0, 0).P(10, -3e6, 0),
         "Coordinate out of range in LWPOLYLINE entity in line 14"},
        {"LwPolylineWidth", DxfText().G(0, "LWPOLYLINE").G(70, 0.0).G(43, 1e6).P(10, 0, 0).P(10, 1, 0),
         "Width out of range in LWPOLYLINE entity in line 10"},
        {"PolylineVertexY",
         DxfText().G(0, "POLYLINE").G(70, 0.0).G(0, "VERTEX").P(10, 0, 0).G(0, "VERTEX").P(10, 1, 3e6).G(0, "SEQEND"),
         "Coordinate out of range in POLYLINE entity in line 20"},
        {"PolylineBulge",
         DxfText().G(0, "POLYLINE").G(70, 0.0).G(0, "VERTEX").P(10, 0, 0).G(42, 10.0).G(0, "VERTEX").P(10, 1e6, 0)
             .G(0, "SEQEND"),
         "Coordinate out of range in POLYLINE entity in line 24"},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        Layout fresh;
        dialog.Ok(DxfUnitButton::Unit1);
        DxfText d = c.entity;
        d.Line(0, 0, 1, 1);   // reading goes on after the refused entity
        path = dir.File("range.dxf");
        WriteFile(path, EntitiesFile(d));
        ASSERT_TRUE(LoadDxfFile(fresh, path).Load()) << c.name;
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.name;
        const std::string all = Describe(*fresh.MainSymbol());
        EXPECT_EQ(all.substr(all.find("WIRE L0 w0 e1 (0,0;1000,1000)")), "WIRE L0 w0 e1 (0,0;1000,1000)\n") << c.name;
        // The refused entity must leave no partial record behind, so the good line is the single
        // one.
        EXPECT_EQ(fresh.MainSymbol()->RecordCount(), 1) << c.name << "\n" << all;
    }
}

// Errors and warnings are counted separately: 12 refused lines and 11 one-point outlines show nine
// boxes each. Reaching the limit silences the messages but does not stop the reading, as the final
// line shows.
TEST_F(DxfReader, NineErrorsAndNineWarningsAreShownAtMost) {
    DxfText d;
    for (int i = 0; i < 12; ++i) d.Line(3e6, 0, 0, 0);
    for (int i = 0; i < 11; ++i) d.G(0, "LWPOLYLINE").G(70, 1.0).P(10, 0, 0);
    d.Line(0, 0, 1, 1);
    ASSERT_TRUE(Load(EntitiesFile(d)));
    int errors = 0, warnings = 0;
    for (const auto& b : boxes.shown()) (b.caption == "Error" ? errors : warnings) += 1;
    EXPECT_EQ(errors, 9);
    EXPECT_EQ(warnings, 9);
    EXPECT_EQ(Main(), "WIRE L0 w0 e1 (0,0;1000,1000)\n");
}

TEST_F(DxfReader, HugeArraysAndLongPolylinesAreCutWithAWarning) {
    DxfText d;
    // The array asks for 20 * 60000 = 1200000 calls. The limit of 1000000 cuts it short but does
    // not drop it.
    d.G(0, "INSERT").G(2, "B").P(10, 0, 0).G(70, 20.0).G(71, 60000.0).G(44, 1.0).G(45, 1.0);
    d.G(0, "LWPOLYLINE").G(70, 0.0);
    for (int i = 0; i < 32001; ++i) d.P(10, i, i % 2);
    ASSERT_TRUE(Load(EntitiesFile(d)));
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "INSERT with 20 x 60000 calls in line 20 (at most 1000000 are read).",
                           "LWPOLYLINE with more than 32000 points in line 128028: the further points are ignored"}));
    const SymbolDescription& m = *layout.MainSymbol();
    ASSERT_EQ(m.RecordCount(), 1000000 + 1);
    const RecordIndex wire = RecordsOf(m).back();
    EXPECT_EQ((HeaderLength(m.Header(wire)) - 6) / 2, 32000);
}

TEST_F(DxfReader, UnknownAndStrayEntitiesAreSkipped) {
    DxfText d;
    d.G(0, "ELLIPSE").G(8, "E").P(10, 0, 0).G(0, "MTEXT").G(1, "x").G(0, "SEQEND").G(0, "VERTEX").P(10, 1, 1);
    d.G(0, "POINT").P(10, 1, 1).Line(0, 0, 1, 1);
    ASSERT_TRUE(Load(EntitiesFile(d)));
    EXPECT_EQ(Main(), "WIRE L0 w0 e1 (0,0;1000,1000)\n");
    // The skipped ELLIPSE names layer "E". A count of 1 shows that its name took no slot.
    EXPECT_EQ(layout.CountLayers(), 1);
}

TEST_F(DxfReader, TheOpenDispatchReadsDxfFilesAndSettlesTheMainSymbol) {
    // The formats have to be registered before the layout is opened by path. The upper-case
    // extension must find the DXF reader too.
    RegisterInterchangeFormats();
    DxfText d;
    d.Section("BLOCKS").G(0, "BLOCK").G(2, "Top").P(10, 0, 0).Line(0, 0, 1, 1).G(0, "ENDBLK").EndSection();
    d.Section("ENTITIES").EndSection().Eof();
    path = dir.File("Chip.DXF");
    WriteFile(path, d.text);
    dialog.Ok(DxfUnitButton::Unit1);
    Layout opened(path);
    EXPECT_EQ(opened.format, FormatDxf);
    // The ENTITIES section is empty, so the drawing lives in the block alone, and that block ends
    // up as the main symbol.
    EXPECT_EQ(opened.MainSymbol()->Name(), "Top");
    EXPECT_EQ(Describe(*opened.MainSymbol()), "WIRE L0 w0 e1 (0,0;1000,1000)\n");
}

// ---- the options dialog and its settings ----

TEST(DxfOptions, SettingsThatAreNoPositiveNumberKeepTheDefaults) {
    // An accepted width is formatted anew, so "0.0" shows as "0", while a refused one leaves the
    // default text "0.00". That difference tells a width that was read from one that was kept.
    // Trailing text, overflow, nan and negative numbers are refused; blanks around a number are
    // not.
    struct Case { const char* unit; const char* width; DxfUnitButton button; std::string custom, shownWidth; };
    const Case cases[] = {
        {"1000", "0.0", DxfUnitButton::Unit1000, "10.00", "0"},
        {"1", "2.50", DxfUnitButton::Unit1, "10.00", "2.5"},
        {"2.5", "1", DxfUnitButton::Custom, "2.5", "1"},
        {" 0.001 ", "0", DxfUnitButton::Custom, "0.001", "0"},
        {"0", "-1", DxfUnitButton::Unit1000, "10.00", "0.00"},
        {"-5", "nan", DxfUnitButton::Unit1000, "10.00", "0.00"},
        {"1e999", "1e999", DxfUnitButton::Unit1000, "10.00", "0.00"},
        {"abc", "2 um", DxfUnitButton::Unit1000, "10.00", "0.00"},
        {"", "", DxfUnitButton::Unit1000, "10.00", "0.00"},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.Write("Dxf", "Unit", c.unit);
        ini.Write("Dxf", "DefLineWidth", c.width);
        DxfOptions o;
        LoadDxfOptions(ini, o);
        EXPECT_EQ(o.unit, c.button) << c.unit;
        EXPECT_EQ(o.customUnit, c.custom) << c.unit;
        EXPECT_EQ(o.defLineWidth, c.shownWidth) << c.width;
    }
    // Absent keys read as "1000.0" and "0.0".
    IniFile none;
    DxfOptions o;
    LoadDxfOptions(none, o);
    EXPECT_EQ(o.unit, DxfUnitButton::Unit1000);
    EXPECT_EQ(o.defLineWidth, "0");
}

TEST(DxfOptions, TheDialogKeepsItsOptionsInTheSettingsFile) {
    ScratchFolder dir;
    const std::string path = dir.File("vexlay.ini");
    WriteFile(path, "[Grid]\r\nSize=5\r\n[Dxf]\r\nUnit=2.5\r\nDefLineWidth=0.5\r\n");
    {
        TImportDxfDlg dlg(path);
        EXPECT_EQ(dlg.options.unit, DxfUnitButton::Custom);
        EXPECT_EQ(dlg.options.customUnit, "2.5");
        EXPECT_EQ(dlg.options.defLineWidth, "0.5");
        ScriptedImportDxfDialog script;
        DxfOptions changed;
        changed.unit = DxfUnitButton::Unit1;
        changed.defLineWidth = "0.75";
        script.AnswerOk(changed);
        EXPECT_TRUE(dlg.Execute(DxfDialogUse::Import));
        // The dialog opened with the options read from the file; the answer replaced them only
        // after that.
        EXPECT_EQ(script.shown().at(0).options.customUnit, "2.5");
        script.AnswerCancel();
        EXPECT_FALSE(dlg.Execute(DxfDialogUse::Output));
        EXPECT_EQ(dlg.options, changed);   // Cancel leaves what OK took
    }
    // The other section and the line ends have to survive the rewrite unchanged.
    EXPECT_EQ(FileText(path), "[Grid]\r\nSize=5\r\n[Dxf]\r\nUnit=1\r\nDefLineWidth=0.75\r\n");
    // Without a settings file nothing is read or written.
    const std::string missing = dir.File("none.ini");
    { TImportDxfDlg dlg(missing); EXPECT_EQ(dlg.options, DxfOptions{}); }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
