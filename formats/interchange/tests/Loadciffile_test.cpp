/*
 * Writes small CIF texts to scratch files, reads them with LoadCifFile, and compares the resulting
 * records, layers, symbol names and recorded message boxes with literal values. Coordinates are
 * expected in nanometres: one CIF unit is 10 nm unless a DS statement sets another scale. Most
 * faulty input is expected to give a message while the load still succeeds, so the return value
 * and the messages are checked apart. The later tests build a layout in memory, save it as CIF,
 * and read it back to show that nothing changes on the way.
 */
#include "interchange/Loadciffile.h"
#include "common/tests/CpuClock.h"

#include "interchange/Interchangeformats.h"
#include "InterchangeTestSupport.h"
#include "ui/RecordingMessageBoxes.h"
#include "common/NumberText.h"
#include "interchange/Saveciffile.h"
#include "core/testsupport/LayoutCompare.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Fixture for the reader tests. GoogleTest builds a new one for each test, so layout and boxes
// start empty there, but several loads inside one test add to the same layout. Tests that loop
// over cases therefore use a layout of their own for each case.
class CifReader : public ::testing::Test {
protected:
    // True means that the file could be read, not that it was free of errors: a text with a syntax
    // error still returns true and leaves its message in boxes. The file in.cif is overwritten by
    // the next call.
    bool Load(const std::string& text) {
        path = dir.File("in.cif");
        WriteFile(path, text);
        return LoadCifFile(layout, path).Load();
    }
    SymbolDescription& Main() { return *layout.MainSymbol(); }
    SymbolDescription& Sym(std::int32_t id) {
        SymbolDescription* s = layout.SymbolById(id);
        EXPECT_NE(s, nullptr) << id;
        return *s;
    }
    // The index i counts records, not words. An index past the end gives an empty list, so a
    // comparison fails with a readable difference instead of reading outside the symbol.
    RecordWords Rec(const SymbolDescription& s, std::size_t i) {
        const auto r = RecordsOf(s);
        return i < r.size() ? RecordWordsOf(s, r[i]) : RecordWords{};
    }

    // Members are destroyed in reverse order, so the folder and the message recorder outlive the
    // layout that was read with them.
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    std::string path;
};

TEST_F(CifReader, EndStopsTheReadingAndIsNotNeeded) {
    ASSERT_TRUE(Load("E"));
    EXPECT_EQ(Main().RecordCount(), 0);
    // The box before E is stored and the one after it is not, which gives one record.
    ASSERT_TRUE(Load("L L1; B 10 10 5 5;\r\nE; B 20 20 0 0;"));
    EXPECT_EQ(Main().RecordCount(), 1);
    // Without E the reading runs to the end of the file. The layout still holds the box of the
    // load before, so the count is 1 + 2 = 3.
    ASSERT_TRUE(Load("L L1; B 10 10 5 5;\nB 2 2 1 1;"));
    EXPECT_EQ(Main().RecordCount(), 3);
    EXPECT_TRUE(boxes.shown().empty());
    // A file that cannot be opened is the one case here where Load returns false, and it does so
    // without a message box.
    EXPECT_FALSE(LoadCifFile(layout, dir.File("missing.cif")).Load());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CifReader, LowerCaseIsASyntaxErrorNamingTheStatement) {
    // The comment in the first line counts as statement 1, so the lower-case b is statement 2. The
    // message quotes the statement with its semicolon.
    ASSERT_TRUE(Load("(header);\nb 10 10 0 0;\nL L1;\nB 2 2 1 1;\nE"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Syntax error.\nStatement: 2\nb 10 10 0 0;"});
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(Main().RecordCount(), 1);   // reading went on
}

TEST_F(CifReader, BoxesInsideADefinitionUseItsScale) {
    // DS 1 1 10 scales by 1/10, so one unit is 1 nm inside the definition. No 9 statement follows,
    // so the symbol takes its name from its number.
    ASSERT_TRUE(Load("DS 1 1 10;\nL L1;\nB 6 4 2 2;\nB 10 4 0 0 0 1;\nDF;\nE"));
    SymbolDescription& s = Sym(1);
    EXPECT_EQ(s.Name(), "Symbol1");
    // B 6 4 2 2 is 6 long and 4 wide about the centre 2,2: x runs from 2 - 3 = -1 to 5, and y from
    // 2 - 2 = 0 to 4. The last argument of MakeHeader is the length of the record in words, header
    // included.
    EXPECT_EQ(Rec(s, 0), (RecordWords{MakeHeader(DPRECT, 0, 5), -1, 0, 5, 4}));
    // The direction 0 1 points along y, so the box keeps its centre, length and width, and the
    // angle is stored in thousandths of a degree: 90 degrees is 90000.
    EXPECT_EQ(Rec(s, 1), (RecordWords{MakeHeader(DPBOX, 0, 6), 0, 0, 10, 4, 90000}));
}

// Half sizes used to be taken in whole CIF units before scaling: an odd length, width or
// diameter lost one unit, so that B 1 1 0 0; at 100 nm a unit made a box of no size.
TEST(CifHalfSizes, OddSizesKeepTheirExactSize) {
    // The body is a CIF text without its E, and records are the complete words expected from it,
    // in file order.
    struct Case { const char* body; std::vector<RecordWords> records; };
    const auto rect = [](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        return RecordWords{MakeHeader(DPRECT, 0, 5), x0, y0, x1, y1};
    };
    const auto circle = [](std::int32_t x, std::int32_t y, std::int32_t r) {
        return RecordWords{MakeHeader(DPCIRCLE, 0, 4), x, y, r};
    };
    // Worked case: B 3 5 1 -1 at 10 nm has its centre at 10,-10 and half sizes 15 and 25, so it
    // spans -5 to 25 and -35 to 15. At 1 nm, B 5 3 12 12 has x edges 9.5 and 14.5, which round to
    // 10 and 15; mirrored to -12 they round to -10 and -15. Each edge is rounded by itself, so B 5
    // 5 2 2 goes from -0.5 and 4.5 to -1 and 5.
    const std::vector<Case> cases = {
        // The standard unit, 10 nm.
        {"L L1; B 1 1 0 0;", {rect(-5, -5, 5, 5)}},
        {"L L1; B 3 5 1 -1;", {rect(-5, -35, 25, 15)}},
        {"L L1; B 7 1 -3 0 1 0;", {rect(-65, -5, 5, 5)}},
        {"L L1; R 3 0 0;", {circle(0, 0, 15)}},
        {"L L1; R 1 -7 2;", {circle(-70, 20, 5)}},
        // Two flashes of one centre as a ring, from radii 15 and 25 nm.
        {"L L1; R 3 0 0; R 5 0 0;", {{MakeHeader(DPRING, 0, 5), 0, 0, 20, 5}}},
        // 100 nm a unit.
        {"DS 1 10 1; L L1; B 1 1 0 0; B 10 1 20 -10; DF;", {rect(-50, -50, 50, 50), rect(1500, -1050, 2500, -950)}},
        {"DS 1 10 1; L L1; R 1 5 5; R 3 5 6; DF;", {circle(500, 500, 50), circle(500, 600, 150)}},
        // 1 nm a unit: half a unit is rounded half away from zero.
        {"DS 1 1 10; L L1; B 5 3 12 12; DF;", {rect(10, 11, 15, 14)}},
        {"DS 1 1 10; L L1; B 5 3 -12 -12; DF;", {rect(-15, -14, -10, -11)}},
        {"DS 1 1 10; L L1; B 5 5 2 2; DF;", {rect(-1, -1, 5, 5)}},
    };
    RecordingMessageBoxes boxes;
    ScratchFolder dir;
    for (const auto& c : cases) {
        Layout layout;
        const std::string path = dir.File("half.cif");
        WriteFile(path, std::string(c.body) + "\nE");
        ASSERT_TRUE(LoadCifFile(layout, path).Load());
        // Bodies with DS 1 leave their records in symbol 1, the others in the main symbol.
        const SymbolDescription* s = layout.SymbolById(1);
        if (!s) s = layout.MainSymbol();
        std::vector<RecordWords> got;
        for (RecordIndex r : RecordsOf(*s)) got.push_back(RecordWordsOf(*s, r));
        EXPECT_EQ(got, c.records) << c.body;
    }
    // Version 2.00 files give the radius itself.
    Layout old;
    const std::string path = dir.File("old.cif");
    // The same R 3 that gave a radius of 15 nm above gives 30 nm here, because under this header
    // the number is the radius and is not halved.
    WriteFile(path, "(CIF written by Vexlay 2.00);\nL L1; R 3 0 0;\nE");
    ASSERT_TRUE(LoadCifFile(old, path).Load());
    EXPECT_EQ(RecordWordsOf(*old.MainSymbol(), 0), circle(0, 0, 30));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CifReader, VersionRulesForBoxesFlashesAndRings) {
    struct Case { std::string header; std::string body; std::vector<RecordWords> records; };
    // Under version 2.00 the two sizes of a B with a direction change places: B 10 4 becomes
    // length 4 and width 10. R 20 and R 40 have radii 100 and 200 nm; on one centre they become a
    // ring with radius 150, halfway between, and 50, half the difference. The pair stays two
    // circles when the header says 3.05 or when the centres differ, as 0,0 and 50,0 do.
    const std::vector<Case> cases = {
        {"(CIF written by Vexlay 2.00);\n", "DS 1 1 10; L L1; B 10 4 0 0 0 1; DF;",
         {{MakeHeader(DPBOX, 0, 6), 0, 0, 4, 10, 90000}}},
        {"(CIF written by Vexlay 3.05);\n", "DS 1 1 10; L L1; B 10 4 0 0 0 1; DF;",
         {{MakeHeader(DPBOX, 0, 6), 0, 0, 10, 4, 90000}}},
        {"", "L L1; R 100 0 0;", {{MakeHeader(DPCIRCLE, 0, 4), 0, 0, 500}}},
        {"(CIF written by Vexlay 2.00);\n", "L L1; R 100 0 0;", {{MakeHeader(DPCIRCLE, 0, 4), 0, 0, 1000}}},
        {"", "L L1; R 20 0 0; R 40 0 0;", {{MakeHeader(DPRING, 0, 5), 0, 0, 150, 50}}},
        {"(CIF written by Vexlay 3.05);\n", "L L1; R 20 0 0; R 40 0 0;",
         {{MakeHeader(DPCIRCLE, 0, 4), 0, 0, 100}, {MakeHeader(DPCIRCLE, 0, 4), 0, 0, 200}}},
        {"", "L L1; R 20 0 0; R 40 5 0;",
         {{MakeHeader(DPCIRCLE, 0, 4), 0, 0, 100}, {MakeHeader(DPCIRCLE, 0, 4), 50, 0, 200}}},
    };
    for (const auto& c : cases) {
        // A layout for each case keeps its records apart, and lets L1 take slot 0 each time.
        Layout fresh;
        path = dir.File("v.cif");
        WriteFile(path, c.header + c.body + "\nE");
        ASSERT_TRUE(LoadCifFile(fresh, path).Load());
        const SymbolDescription* s = fresh.SymbolById(1);
        if (!s) s = fresh.MainSymbol();
        std::vector<RecordWords> got;
        for (RecordIndex r : RecordsOf(*s)) got.push_back(RecordWordsOf(*s, r));
        // Layer L1 is the first slot made: slot 0.
        EXPECT_EQ(got, c.records) << c.header << c.body;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CifReader, CallTransformationsApplyInOrder) {
    // Symbol 5 is defined, though empty, before symbol 2 calls it. The third call has no blank
    // between S and its number and uses exponents for both factors.
    ASSERT_TRUE(Load("DS 5 1 10; DF;\nDS 2 1 10;\nC 5 MX R 0 1 T 100 0;\nC 5 S2 0.5 T 1 2;\n"
                     "C 5 S1E-5 1.5E6;\nDF;\nE"));
    SymbolDescription& s = Sym(2);
    ASSERT_EQ(s.RecordCount(), 3);
    // MX takes x,y to -x,y; R 0 1 turns that by 90 degrees to -y,-x; T then adds 100 to x. Turning
    // first and mirroring second would give y,x instead, so this matrix shows that the order of
    // the text is kept.
    EXPECT_EQ(ReadMatrix(s.RecordWords(0) + CallMatrixWord), (TransformMatrix{0, -1, -1, 0, 100, 0}));
    // RecordWords takes a word position, not a record number. A call record is 18 words long here,
    // so the three calls begin at 0, 18 and 36.
    EXPECT_EQ(ReadMatrix(s.RecordWords(18) + CallMatrixWord), (TransformMatrix{2, 0, 0, 0.5, 1, 2}));
    EXPECT_EQ(ReadMatrix(s.RecordWords(36) + CallMatrixWord), (TransformMatrix{1e-5, 0, 0, 1.5e6, 0, 0}));
    EXPECT_EQ(s.RecordWords(0)[CallIdWord], 5);
}

TEST_F(CifReader, ExtensionCommentsRebuildTheirElements) {
    // VexRing and VexArcWire describe the element that follows them, and the reader builds the
    // ring or arc wire in place of that W or P. VexWireStyle sets the ends of the wires after it,
    // and VexGroup claims the next two elements as members.
    ASSERT_TRUE(Load("(CIF written by Vexlay 3.05);\nL L1;\n"
                     "(VexRing 10 0 0 100);\nW 10 0 -100 100 0 0 100 -100 0 0 -100;\n"
                     "(VexArcWire 268435506 100 0 0 0 0 100);\nP 1 2 3 4 5 6;\n"
                     "(VexWireStyle 2);\nW 20 0 0 50 0;\n"
                     "(VexGroup 7 8 2 2);\nB 2 2 1 1;\nB 4 4 2 2;\nB 6 6 3 3;\nE"));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    const auto recs = RecordsOf(Main());
    // Ring, arc wire, wire, group and three boxes make seven. A count of nine would mean that the
    // W after VexRing and the P after VexArcWire were stored as well.
    ASSERT_EQ(recs.size(), 7u);
    // Outside a definition one unit is 10 nm; arc-wire numbers are taken unscaled.
    EXPECT_EQ(Rec(Main(), 0), (RecordWords{MakeHeader(DPRING, 0, 5), 0, 0, 1000, 100}));
    // The first number of the comment ends up as the last word of the record, after the three
    // points.
    EXPECT_EQ(Rec(Main(), 1), (RecordWords{MakeHeader(DPARCWIRE, 0, 8), 100, 0, 0, 0, 0, 100, 268435506}));
    const auto wire = Rec(Main(), 2);
    EXPECT_EQ(WireEndOf(wire[5]), WireEndExtended);
    EXPECT_EQ(WidthOf(wire[5]), 200);
    EXPECT_EQ(Rec(Main(), 3), (RecordWords{MakeHeader(DPGROUP, 0, 5), 7, 8, 2, 2}));
    EXPECT_TRUE(HeaderHas(Main().Header(recs[4]), DPMEMBER));
    EXPECT_TRUE(HeaderHas(Main().Header(recs[5]), DPMEMBER));
    // The group claims two members, so the third box must stay free.
    EXPECT_FALSE(HeaderHas(Main().Header(recs[6]), DPMEMBER));
}

// Forty of these lines used to take hours: every group's extent walked the 99 records it
// claims, and every group among them walked its own again.
TEST_F(CifReader, NestedGroupCommentsReadInLinearTime) {
    // Each group claims 99 members, and the only element after the forty groups is a single box.
    // This makes every claim too large and lets the groups overlap as far as they can.
    std::string text = "L L1;\n";
    for (int i = 0; i < 40; ++i) text += "(VexGroup 0 0 99 0);\n";
    text += "B 10 10 0 0;\nE";
    // The measured span covers both the reading and the extent of the main symbol, since either
    // could walk the members of nested groups.
    const double t0 = CpuSeconds();
    ASSERT_TRUE(Load(text));
    layout.UpdateMainSymbolExtent();
    const double seconds = CpuSeconds() - t0;
    EXPECT_LT(seconds, 1.0);
    // No record follows as a member (the object counts are 0): each group is cut to none,
    // with a message of its own (the first nine shown).
    ASSERT_EQ(boxes.texts().size(), 9u);
    // L L1 is statement 1, so the first group is statement 2.
    EXPECT_EQ(boxes.texts()[0], "Too few elements after group statement# 2\nThe group is cut to the elements that follow it");
    EXPECT_EQ(Rec(Main(), 0), (RecordWords{MakeHeader(DPGROUP, 0, 5), 0, 0, 0, 0}));
    // B 10 10 0 0 is 100 nm square about the origin. The empty groups add nothing beyond it.
    EXPECT_EQ(Main().GetExtent(), (Box32{-50, -50, 50, 50}));
}

TEST_F(CifReader, GroupClaimingMoreMembersThanFollowIsCutToThem) {
    // The group claims 5 members and 3 objects, but DF closes the symbol after two boxes. The text
    // claims 4 polygons and one follows. The box after DF belongs to the main symbol and must not
    // be counted for the group.
    ASSERT_TRUE(Load("DS 1 1 10;\nL L1;\n(VexGroup 0 0 5 3);\nB 2 2 1 1;\nB 2 2 1 1;\nDF;\n"
                     "B 4 4 0 0;\n(VexText 1 2 4 100 1 A);\nP 0 0 1 0 1 1;\nE"));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
        "Too few elements after group statement# 3\nThe group is cut to the elements that follow it",
        "Too few polygons after text statement# 8\nThe text is cut to the polygons that follow it"}));
    // Both counts of the group come down to 2, so that they agree with the records that really
    // follow.
    EXPECT_EQ(Rec(Sym(1), 0), (RecordWords{MakeHeader(DPGROUP, 0, 5), 0, 0, 2, 2}));
    // Record 0 of the main symbol is the box, record 1 the text; word 3 of a text is its number of
    // polygons.
    EXPECT_EQ(Rec(Main(), 1)[3], 1);
    // The symbol's other record after DF is no member of anything.
    EXPECT_FALSE(HeaderHas(Main().Header(RecordsOf(Main())[0]), DPMEMBER));
}

TEST_F(CifReader, TextCommentsTakeFontMatrixAndMembers) {
    // VexFont and VexTransform make no records: they set what the next VexText takes. The
    // transform is six doubles written as pairs of 32-bit integers, low half first: 0 1072693248
    // is 1.0, since 1072693248 is 0x3FF00000.
    ASSERT_TRUE(Load("(CIF written by Vexlay 3.05);\nL L1;\n"
                     "(VexFont -2048 0 0 0 400 0 0 0 0 0 0 0 0 0 0);\n"
                     "(VexTransform 0 1072693248 0 0 0 0 0 1072693248 0 1076101120 0 1077149696);\n"
                     "(VexText 10 20 3 500 6 a b(c));\nP 0 0 1 0 1 1;\nP 0 0 1 0 1 1;\nP 0 0 1 0 1 1;\n"
                     "P 0 0 1 0 1 1;\nE"));
    EXPECT_TRUE(boxes.shown().empty());
    const auto t = Rec(Main(), 0);
    EXPECT_EQ(HeaderKind(t[0]), DPTEXT);
    std::string storage;
    // The 6 before the characters is their count, which lets the text hold blanks and parentheses
    // of its own.
    EXPECT_EQ(TextCharacters(t.data(), storage), "a b(c)");
    EXPECT_EQ(t[3], 3);
    EXPECT_EQ(t[4], 500);
    EXPECT_EQ(t[TextFontWord], -2048);
    EXPECT_EQ(t[TextFontWord + 4], 400);
    // The last two pairs, with upper halves 1076101120 and 1077149696, are the doubles 10 and 20.
    EXPECT_EQ(ReadMatrix(t.data() + TextMatrixWord), (TransformMatrix{1, 0, 0, 1, 10, 20}));
    const auto recs = RecordsOf(Main());
    ASSERT_EQ(recs.size(), 5u);
    // The text takes three polygons, so records 1 to 3 are members and the fourth polygon, record
    // 4, is an ordinary one.
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(HeaderHas(Main().Header(recs[std::size_t(i)]), DPMEMBER)) << i;
    EXPECT_FALSE(HeaderHas(Main().Header(recs[4]), DPMEMBER));
}

TEST_F(CifReader, LayersByCifNameAndLayerComments) {
    // A comment after an L statement gives the layer its slot, name and colours. The slash ends
    // the name, and a tilde in it stands for a blank.
    ASSERT_TRUE(Load("(CIF written by Vexlay 3.05);\n"
                     "L CM1; (Vexlay: 7 Metal~one/12123456 12abcdef);\n"
                     "L CM1; (Vexlay: 9 Other/00000001 00000001);\n"
                     "L CPO; (Vexlay: 300 Poly/00000002 00000002);\n"
                     "L CXX;\nB 2 2 1 1;\nE"));
    const LayerDescription* m = layout.Layer(7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Metal one");
    EXPECT_EQ(m->cifName, "CM1");
    // The last six hex digits of the first word are the fill colour, those of the second word the
    // pen colour.
    EXPECT_EQ(m->fillColour, 0x123456u);
    EXPECT_EQ(m->hatch, 2);
    EXPECT_EQ(m->penStyle, 1);
    EXPECT_EQ(m->penColour, 0xABCDEFu);
    EXPECT_EQ(layout.Layer(9), nullptr);   // the same CIF name finds layer 7
    // With its comment not taken, the layer goes to the first free slot, and its CIF name serves
    // as its name too.
    const LayerDescription* p = layout.Layer(0);   // number 300: no layer comment
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "CPO");
    EXPECT_EQ(p->fillColour, DefaultLayerColour(0));
    ASSERT_NE(layout.Layer(1), nullptr);
    EXPECT_EQ(layout.Layer(1)->cifName, "CXX");
    // L CXX came last and found slot 0 taken, so it got slot 1, and the box lies on it.
    EXPECT_EQ(HeaderLayer(Main().Header(0)), 1);
}

TEST_F(CifReader, LayerNumbersNeedVersion270) {
    // Below version 2.70 the 7 is not read as a slot. It stays part of the name, and the layer
    // goes to the first free slot.
    ASSERT_TRUE(Load("(CIF written by Vexlay 2.60);\nL CM1; (Vexlay: 7 Metal/00000001 00000001);\nE"));
    ASSERT_NE(layout.Layer(0), nullptr);
    EXPECT_EQ(layout.Layer(0)->name, "7 Metal");
    EXPECT_EQ(layout.Layer(7), nullptr);
}

TEST_F(CifReader, ElementsWithoutLayerAreRefusedWithAMessage) {
    // An L without a name is accepted without a message but leaves no current layer. The fault is
    // reported at the first element that needs one.
    ASSERT_TRUE(Load("L ;\nB 2 2 1 1;\nE"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Missing layer specification.\nStatement: 2\nB 2 2 1 1;"});
}

TEST_F(CifReader, SymbolNamesAndClashes) {
    // The latest symbol to ask for a name gets it, and the holder is renamed. Symbol 3 is A until
    // 7 claims it and becomes A_1; 7 is A until 8 claims it and becomes A_2. A default name such
    // as Symbol5 does not push out a name given by a 9 statement.
    ASSERT_TRUE(Load("DS 3 1 10;\n9 A;\nDF;\nDS 7 1 10;\n9 A;\nDF;\nDS 8 1 10;\n9 A;\nDF;\n"
                     "DS 4 1 10;\n9 Symbol5;\nDF;\nDS 5 1 10;\nL L1;\nB 2 2 1 1;\nDF;\nE"));
    EXPECT_EQ(Sym(3).Name(), "A_1");
    EXPECT_EQ(Sym(7).Name(), "A_2");
    EXPECT_EQ(Sym(8).Name(), "A");
    // "Symbol5" is taken by id 4: the definition of 5 gets a free name instead of ending
    // the reading.
    EXPECT_EQ(Sym(5).Name(), "Symbol5_1");
    EXPECT_EQ(Sym(5).RecordCount(), 1);
    EXPECT_TRUE(boxes.shown().empty());
}

// Each clash used to try every suffix from _1 again: 20,000 symbols of one name took half a
// minute. The names are as they always were.
TEST_F(CifReader, ManySymbolsOfOneNameAreRenamedInOnePass) {
    // Symbol 1 occupies A_2 beforehand. Symbol 2 gives up A to symbol 3 and becomes A_1; symbol 3
    // gives it up to 4, finds A_2 taken and becomes A_3. From there suffix and id run together,
    // and the last symbol keeps A.
    const int n = 20000;
    std::string text = "DS 1 1 10;\n9 A_2;\nDF;\n";
    for (int id = 2; id <= n; ++id) text += CFormat("DS %d 1 10;\n9 A;\nDF;\n", id);
    ASSERT_TRUE(Load(text + "E"));
    EXPECT_EQ(Sym(1).Name(), "A_2");
    EXPECT_EQ(Sym(2).Name(), "A_1");
    // ASSERT stops at the first wrong name; EXPECT could print thousands of failures after one
    // slip.
    for (int id = 3; id < n; ++id) ASSERT_EQ(Sym(id).Name(), CFormat("A_%d", id)) << id;
    EXPECT_EQ(Sym(n).Name(), "A");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CifReader, DefinitionMessages) {
    // Each text must give exactly one message, and the load must still return true.
    struct Case { std::string text; std::string message; };
    // Two range messages are told apart. 99999999999 is refused as a number. 500000000 fits 32
    // bits, but at 10 nm a unit it is 5,000,000,000 nm and is refused as a coordinate. For calls
    // the combined result counts: T 200000000 is 2,000,000,000 nm, which still fits, and S 2 1
    // after it makes 4,000,000,000.
    const std::vector<Case> cases = {
        {"DS;", "Missing symbol number in DS statement# 1"},
        {"DS 4 2;", "Missing scaling factor in DS statement# 1"},
        {"DS 4 0 1;", "Invalid scaling factor in DS statement# 1"},
        {"DS 1 1 10; DS 2 1 10;", "Nested symbol definition.\nStatement: 2\nDS 2 1 10;"},
        {"DF;", "Unexpected DF statement.\nStatement: 1"},
        {"DX;", "Syntax error.\nStatement: 1\nDX;"},
        {"B 1 2 3;", "Unexpected end of box statement# 1\nY coordinate of box expected"},
        {"L L1; P 1 2 3;", "Unexpected end of polygon statement# 2\nCannot read nodes"},
        {"L L1; W;", "Unexpected end of wire statement# 2\nWidth of wire expected"},
        {"L L1; R 10 0;", "Unexpected end of RoundFlash statement# 2\nY coordinate of roundflash expected"},
        {"C;", "Unexpected end of call statement# 1\nSymbol index expected"},
        {"C 1 M;", "Unexpected end of symbol call statement# 1\nMirror direction X or Y expected"},
        {"C 1 R 1;", "Unexpected end of symbol call statement# 1\nY coordinate for rotation expected"},
        {"C 1 S;", "Unexpected end of symbol call statement# 1\nX factor for scaling expected"},
        {"C 1 T 5;", "Unexpected end of symbol call statement# 1\nY coordinate of translation expected"},
        {"C 1 R 0 0;", "Invalid rotation in symbol call statement# 1"},
        {"L L1; (VexRing 1 2 3);", "Unexpected end of ring statement# 2\nRadius of ring expected"},
        {"L L1; (VexArcWire 1 2);", "Unexpected end of arcwire statement# 2\nYstart coordinate of arcwire expected"},
        {"L L1; (VexFont 1 2 3);", "Unexpected end of statement# 2\nMissing font information"},
        {"L L1; (VexTransform 1);", "Unexpected end of statement# 2\nMissing transformation matrix"},
        {"L L1; (VexText 1 2 3);", "Unexpected end of text statement# 2Height expected"},
        {"L L1; (VexGroup 1);", "Unexpected end of group statement# 2\nY position of group expected"},
        {"L L1; (VexWireStyle);", "Unexpected end of statement# 2\nMissing wire style information"},
        {"L L1; (VexWireStyle 1000);", "Unknown wire style in statement# 2\nThe wires keep their end style."},
        {"L L1; (VexWireStyle -1);", "Unknown wire style in statement# 2\nThe wires keep their end style."},
        {"L L1; B 99999999999 2 0 0;", "Number out of range.\nStatement: 2\nB 99999999999 2 0 0;"},
        {"L L1; B 500000000 2 0 0;", "Coordinate out of range.\nStatement: 2\nB 500000000 2 0 0;"},
        // Calls placed or scaled beyond the coordinate range were taken and did not save.
        {"C 1 T 300000000 0;", "Coordinate out of range.\nStatement: 1\nC 1 T 300000000 0;"},
        {"C 1 T 200000000 0 S 2 1;", "Coordinate out of range.\nStatement: 1\nC 1 T 200000000 0 S 2 1;"},
        {"C 1 S 3e9 1;", "Number out of range.\nStatement: 1\nC 1 S 3e9 1;"},
        {"C 1 S 1e300 1 S 1e300 1;", "Number out of range.\nStatement: 1\nC 1 S 1e300 1 S 1e300 1;"},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all cases, so without this the messages of earlier cases would
        // be compared too.
        boxes.Clear();
        Layout fresh;
        path = dir.File("m.cif");
        WriteFile(path, c.text + "\nE");
        ASSERT_TRUE(LoadCifFile(fresh, path).Load());
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message}) << c.text;
    }
}

// An end style that no wire has was kept (cut to four bits): the wires after it had no outline
// and were saved as GDS-II paths with extended ends.
TEST_F(CifReader, AnUnknownWireStyleLeavesTheStyleBeforeIt) {
    // Style 1 means flat ends and 8 is unknown. The wire comes out flat, not round, which shows
    // that the refused comment did not reset the style. Style comments themselves leave no record.
    ASSERT_TRUE(Load("L L1;\n(VexWireStyle 1);\n(VexWireStyle 8);\nW 20 0 0 50 0;\nE"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unknown wire style in statement# 3\nThe wires keep their end style."});
    const auto recs = RecordsOf(Main());
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(WireEndOf(Rec(Main(), 0)[5]), WireEndFlat);
}

TEST_F(CifReader, PolygonsBeyondTheRecordLimitAreRefusedAndWiresSplit) {
    // The loop runs to MaxPolygonPoints inclusive, so the polygon has one point more than fits:
    // 32766 against 32765. The y values alternate between 0 and 1, so no point repeats the one
    // before it and no three in a row lie on one line.
    std::string poly = "L L1;\nP";
    for (int i = 0; i <= MaxPolygonPoints; ++i) poly += CFormat(" %d %d", i, i % 2);
    // The leading semicolon ends the polygon statement built above.
    std::string wire = ";\nW 2";
    const int n = MaxWirePoints + 10;
    for (int i = 0; i < n; ++i) wire += CFormat(" %d %d", i, i % 2);
    ASSERT_TRUE(Load(poly + wire + ";\nE"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Polygon statement# 2 has 32766 nodes; at most 32765 can be stored."});
    const auto recs = RecordsOf(Main());
    ASSERT_EQ(recs.size(), 2u);
    const auto first = RecordWordsOf(Main(), recs[0]), second = RecordWordsOf(Main(), recs[1]);
    // A wire record has 6 words before its points and 2 words for each point. The first wire is
    // filled to the limit; the second holds the 10 points left over and the shared one, 11 in all.
    EXPECT_EQ((first.size() - 6) / 2, std::size_t(MaxWirePoints));
    EXPECT_EQ((second.size() - 6) / 2, std::size_t(n - MaxWirePoints + 1));
    // The second wire starts at the last point of the first.
    EXPECT_EQ(second[6], first[first.size() - 2] );
    EXPECT_EQ(WidthOf(second[5]), 20);
}

TEST_F(CifReader, AtMostNineBoxesPerFile) {
    // Twelve faulty statements would give twelve messages. From the tenth on they are dropped, but
    // the reading still runs to the end and succeeds.
    std::string text;
    for (int i = 0; i < 12; ++i) text += "x;\n";
    ASSERT_TRUE(Load(text + "E"));
    EXPECT_EQ(boxes.shown().size(), 9u);
}

TEST_F(CifReader, ACallOfTheSymbolBeingDefinedIsRefusedAndReadingGoesOn) {
    // Only the call is refused. The definition stays open, so the box after it is stored in symbol
    // 1.
    ASSERT_TRUE(Load("DS 1 1 10;\nC 1;\nL L1;\nB 2 2 1 1;\nDF;\nE"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot insert a parent symbol into one of it's child symbols!"});
    EXPECT_EQ(Sym(1).RecordCount(), 1);
}

TEST_F(CifReader, DefinitionWithoutFactorsUsesTheStandardUnit) {
    // B 10 10 5 5 at 10 nm a unit is 100 nm square about 50,50. The box must land in symbol 5 and
    // leave the main symbol empty.
    ASSERT_TRUE(Load("DS 5;\nL L1;\nB 10 10 5 5;\nDF;\nE"));
    EXPECT_EQ(Rec(Sym(5), 0), (RecordWords{MakeHeader(DPRECT, 0, 5), 0, 0, 100, 100}));
    EXPECT_EQ(Main().RecordCount(), 0);
}

TEST_F(CifReader, PointsMaySpanLinesAndNumbersFollowTheirRule) {
    // The token 10-20 counts as the single number 10, and the rest up to the next blank is
    // dropped. That leaves eight values, or four points; read as two numbers it would give nine.
    ASSERT_TRUE(Load("L L1;\nP 0 0\n 10 0\r\n 10-20 10 0 10;\nE"));
    const auto p = Rec(Main(), 0);
    ASSERT_EQ(HeaderKind(p[0]), DPPOLY);
    // The points of a polygon record start at word 5.
    EXPECT_EQ(std::vector<std::int32_t>(p.begin() + 5, p.end()),
              (std::vector<std::int32_t>{0, 0, 100, 0, 100, 100, 0, 100}));
}

// A comment used to swallow everything up to the next ';': the box on the line after a
// comment without one was lost without a word.
TEST_F(CifReader, ACommentEndsAtItsClosingParenthesis) {
    struct Case { const char* text; std::size_t records; };
    // In the first text the five boxes differ in what stands before them: a comment on its own
    // line, two comments in a row, a comment with a lone semicolon, nested parentheses, and a
    // comment closed in the usual way. A comment that ran on past its own parenthesis would
    // swallow a box and lower the count.
    const std::vector<Case> cases = {
        {"L L1;\n(Origin marker)\nB 1 1 0,0;\n(a)(b)\nB 2 2 5,5;\n(c) ; B 3 3 9,9;\n"
         "(d (nested (deep) x) e)\nB 4 4 0,0;\n(e);\nB 5 5 1,1;\nE", 5},
        {"(header)\nL L1;\n(box follows) B 2 2 0 0;\nE", 1},
        {"L L1; B 2 2 0 0; (a comment at the end of the file)", 1},
        {"L L1; B 2 2 0 0;\n(at the end, then blanks)\r\n  \n", 1},
        {"L L1; B 2 2 0 0; (at the end) ;", 1},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        Layout fresh;
        path = dir.File("c.cif");
        WriteFile(path, c.text);
        ASSERT_TRUE(LoadCifFile(fresh, path).Load());
        EXPECT_EQ(RecordsOf(*fresh.MainSymbol()).size(), c.records) << c.text;
        EXPECT_TRUE(boxes.shown().empty()) << c.text << boxes.texts()[0];
    }
}

TEST_F(CifReader, StatementsAfterCommentsKeepTheirNumbers) {
    // A comment counts as a statement even when a real one follows on the same line: L is 1, (one)
    // is 2, the nested comment 3, b is 4, (four) is 5 and B 1 is 6.
    ASSERT_TRUE(Load("L L1;\n(one)\n(two (three)) b 1 1 0 0;\n(four) B 1;\nE"));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Syntax error.\nStatement: 4\nb 1 1 0 0;",
                                                       "Unexpected end of box statement# 6\nWidth of box expected"}));
}

// The writer ends its comments with ';'; written without, they do the same.
TEST_F(CifReader, ExtensionCommentsNeedNoSemicolon) {
    // The group claims one member, so the first box belongs to it and the second does not. The W
    // after VexRing is again replaced by the ring, which leaves four records: group, two boxes and
    // ring.
    ASSERT_TRUE(Load("(CIF written by Vexlay 3.05)\nL CM1; (Vexlay: 7 Metal/12123456 12abcdef)\n"
                     "(VexGroup 0 0 1 1)\nB 2 2 1 1;\nB 2 2 1 1;\n"
                     "(VexRing 10 0 0 100)\nW 10 0 -100 100 0 0 100 -100 0 0 -100;\n"
                     "DS 2 1 10; (cell) 9 Cell;\nDF;\nE"));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    ASSERT_NE(layout.Layer(7), nullptr);
    EXPECT_EQ(layout.Layer(7)->name, "Metal");
    EXPECT_EQ(Sym(2).Name(), "Cell");
    const auto recs = RecordsOf(Main());
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(HeaderKind(Main().Header(recs[0])), DPGROUP);
    EXPECT_TRUE(HeaderHas(Main().Header(recs[1]), DPMEMBER));
    EXPECT_FALSE(HeaderHas(Main().Header(recs[2]), DPMEMBER));
    // The slot in the header is 7, the number from the layer comment, and not the first free slot.
    EXPECT_EQ(Rec(Main(), 3), (RecordWords{MakeHeader(DPRING, 7, 5), 0, 0, 1000, 100}));
}

// A file cut short used to open as if it were whole. A statement without its ';' (E needs
// none) or a comment without its ')' says so; what was read stays.
TEST_F(CifReader, AFileThatEndsInsideAStatementSaysSo) {
    struct Case { const char* text; std::size_t records; std::vector<std::string> messages; };
    // A cut statement is still carried out if its values suffice: the polygon with three nodes is
    // stored. B 4 4 2 lacks a value, so it gives its own message first and the one about the end
    // of the file second. A comment cut before its parenthesis is not carried out.
    const std::vector<Case> cases = {
        {"L L1;\nB 2 2 1 1;\nP 0 0 10 0 10 10", 2, {"Unexpected end of file.\nStatement: 3\nP 0 0 10 0 10 10"}},
        {"L L1;\nB 2 2 1 1;\nB 4 4 2", 1,
         {"Unexpected end of box statement# 3\nY coordinate of box expected", "Unexpected end of file.\nStatement: 3\nB 4 4 2"}},
        {"L L1;\nB 2 2 1 1;\n(VexGroup 1 (2", 1, {"Unexpected end of file.\nStatement: 3\n(VexGroup 1 (2"}},
        {"(CIF written by Vexl", 0, {"Unexpected end of file.\nStatement: 1\n(CIF written by Vexl"}},
        {"L L1;\nDS 1 1 10;\n9 Cel", 0, {"Unexpected end of file.\nStatement: 3\n9 Cel"}},
        {"L L1; (VexRing 10 0 0 100);\nW 10 0 -100 100", 1, {"Unexpected end of file.\nStatement: 3\nW 10 0 -100 100"}},
        // Whole files, with or without E.
        {"L L1;\nB 2 2 1 1;", 1, {}},
        {"L L1;\nB 2 2 1 1;\r\n\r\n", 1, {}},
        {"L L1;\nB 2 2 1 1;\nE", 1, {}},
        {"L L1;\nB 2 2 1 1; (end)", 1, {}},
        {"E", 0, {}},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        Layout fresh;
        path = dir.File("cut.cif");
        WriteFile(path, c.text);
        ASSERT_TRUE(LoadCifFile(fresh, path).Load());
        // The sum runs over all symbols, because a text cut inside a definition may leave its
        // records there and not in the main symbol.
        std::size_t records = 0;
        for (const auto& sym : fresh.Symbols()) records += RecordsOf(*sym).size();
        EXPECT_EQ(records, c.records) << c.text;
        EXPECT_EQ(boxes.texts(), c.messages) << c.text;
    }
}

TEST(CifTruncated, ASavedFileCutInItsLastCallKeepsEverySymbol) {
    // The tests that save a layout or open one by its path register the formats first; those that
    // use LoadCifFile directly do without.
    RegisterInterchangeFormats();
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout out;
    out.NewLayer(1, std::nullopt, -1, 0, 0);
    out.NewSymbol(2, "cell")->AddRectangle(0, 0, 10, 10, 1);
    out.MainSymbol()->AddCall(2, 5, 5);
    const std::string path = dir.File("cut.cif");
    ASSERT_TRUE(out.SaveFile(path, FormatCif));
    std::string text = FileText(path);
    // This pins the last seven characters, so that the cut below is known to fall inside the last
    // call.
    ASSERT_EQ(text.substr(text.size() - 7), "C 3;\r\nE");
    // Four characters go: the semicolon, the carriage return, the line feed and E. The text then
    // ends in C 3.
    text.resize(text.size() - 4);
    WriteFile(path, text);
    Layout in;
    ASSERT_TRUE(LoadCifFile(in, path).Load());
    ASSERT_EQ(boxes.texts().size(), 1u);
    // rfind with position 0 tests for a prefix. The statement number is left open, since it
    // depends on how many statements the writer puts before the call.
    EXPECT_EQ(boxes.texts()[0].rfind("Unexpected end of file.\nStatement: ", 0), 0u) << boxes.texts()[0];
    EXPECT_EQ(boxes.texts()[0].substr(boxes.texts()[0].size() - 4), "\nC 3");
    ASSERT_NE(in.SymbolByName("cell"), nullptr);
    EXPECT_EQ(in.SymbolByName("cell")->RecordCount(), 1);
    EXPECT_EQ(in.MainSymbol()->RecordCount(), 1);   // the call of the top level
}

// What the writer saves, the reader gives back: every kind, members, layers and calls.
TEST(CifRoundTrip, ASavedLayoutReadsBackTheSame) {
    RegisterInterchangeFormats();
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout out;
    out.NewLayer(1, "Metal 1", 0x123456, 3, 2);
    out.NewLayer(2, std::nullopt, -1, 0, 0);
    SymbolDescription& cell = *out.NewSymbol(3, "pad cell");
    cell.AddRectangle(-10, -20, 30, 40, 2);
    SymbolDescription& m = *out.MainSymbol();
    m.AddRectangle(0, 0, 10, 20, 1);
    m.AddBox(500, 500, 300, 100, 30, 1);
    m.AddBox(500, 500, 301, 101, 12.345, 2);
    const std::int32_t poly[10] = {0, 0, 100, 0, 150, 80, 60, 120, -20, 50};
    m.AddPolygon(poly, 5, 1);
    const std::int32_t line[6] = {0, 0, 1000, 0, 1000, 700};
    // Style 1, flat, is the one that draws a warning at saving. Round comes first and last, so the
    // return from another style to round is covered as well.
    for (int style : {WireEndRound, WireEndFlat, WireEndExtended, WireEndRound}) m.AddWire(line, 3, 60, style, 2);
    m.AddCircle(10, 20, 1000, 1);
    m.AddRing(10, 20, 1000, 100, 1);
    m.AddArcWire(0, 0, 100, 0, 0, 100, MakeWidthWord(20, WireEndFlat) | std::int32_t(ArcClockwise), 1);
    // The group announces two members and two objects: the rectangle and the call added next.
    m.AddGroupRecord(5, 6, 2, 2);
    m.AddRectangle(0, 0, 2, 2, 1);
    m.AddCall(3, 7, 8);
    // Record 11 is the group: three boxes and rectangles, a polygon, four wires, a circle, a ring
    // and an arc wire come before it. The loop marks everything after the group as a member, so it
    // has to run before the text is added.
    for (RecordIndex r = m.NextRecord(RecordsOf(m)[11]); r != NoRecord; r = m.NextRecord(r))
        m.RecordWords(r)[0] |= std::int32_t(DPMEMBER);
    // The text announces one polygon, which is added next and marked as its member by hand.
    m.AddTextRecord(1, 2, 1, "Chip 1", 700, EditorSettings::DefaultTextFont(), 2);
    m.AddPolygon(poly, 5, 2);
    m.RecordWords(RecordsOf(m).back())[0] |= std::int32_t(DPMEMBER);
    m.AddCallTransformed(3, {0, 1, 1, 0, -50, 0});
    // A turn by 0.3 radians has no short decimal form, so this call shows how well matrix values
    // survive being written as text.
    m.AddCallTransformed(3, {std::cos(0.3), std::sin(0.3), -std::sin(0.3), std::cos(0.3), 1e6, -2e6});
    const std::string path = dir.File("round.cif");
    ASSERT_TRUE(out.SaveFile(path, FormatCif));
    EXPECT_TRUE(boxes.shown().size() == 1) << "the flat-wire warning";
    // The warning from saving is removed, so that the next check sees only messages from reading.
    boxes.Clear();

    Layout in(path);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    ASSERT_EQ(in.Symbols().size(), 2u);
    const SymbolDescription& rm = *in.MainSymbol();
    EXPECT_EQ(rm.Name(), "MainSymbol");
    const SymbolDescription* rc = in.SymbolByName("pad cell");
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(WordsOfSymbol(*rc), WordsOfSymbol(cell));
    const auto a = RecordsOf(m), b = RecordsOf(rm);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto wa = RecordWordsOf(m, a[i]), wb = RecordWordsOf(rm, b[i]);
        EXPECT_EQ(HeaderKind(wb[0]), HeaderKind(wa[0])) << "record " << i;
        // Call records are compared only by kind here, as their matrices may differ in the last
        // digits after the trip through text.
        if (HeaderKind(wa[0]) != DPSYMBOL) {
            EXPECT_EQ(wb, wa) << "record " << i;
        }
    }
    // The calls, of the cell in order, with matrices turned through text.
    EXPECT_TRUE(SameShapes(out, in, {.matrixTolerance = 1e-9}));
    ASSERT_NE(in.Layer(1), nullptr);
    EXPECT_EQ(in.Layer(1)->name, "Metal 1");
    EXPECT_EQ(in.Layer(1)->hatch, 3);
    EXPECT_EQ(in.Layer(1)->penStyle, 2);
    EXPECT_EQ(in.Layer(1)->fillColour, 0x123456u);

    // Saved again, the file is the same: nothing shrinks or drifts from save to save.
    const std::string again = dir.File("again.cif");
    ASSERT_TRUE(in.SaveFile(again, FormatCif));
    std::string first = FileText(path), second = FileText(again);
    EXPECT_EQ(second, first);
}

}  // namespace

namespace {

// An odd-sized rectangle used to lose 1 nm in each direction at every save.
TEST(CifRoundTrip, OddRectanglesAndBoxesKeepTheirSize) {
    RegisterInterchangeFormats();
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout out;
    out.NewLayer(1, std::nullopt, -1, 0, 0);
    // The middle of 0 to 5 is 2.5, which no whole unit of 1 nm can give as the centre of a B. Such
    // a rectangle comes back as a polygon of its four corners, so the test compares extents and
    // not words.
    out.MainSymbol()->AddRectangle(0, 0, 5, 7, 1);
    out.MainSymbol()->AddRectangle(1, 0, 4, 4, 1);
    out.MainSymbol()->AddBox(0, 0, 301, 101, 0, 1);
    const std::string path = dir.File("odd.cif");
    ASSERT_TRUE(out.SaveFile(path, FormatCif));
    // The file is read and written back over itself, so the second pass reads what was saved from
    // the first. A loss at each save would show there.
    for (int pass = 0; pass < 2; ++pass) {
        Layout in(path);
        const SymbolDescription& m = *in.MainSymbol();
        const auto recs = RecordsOf(m);
        ASSERT_EQ(recs.size(), 3u);
        EXPECT_EQ(RecordWordsOf(m, recs[2]), (RecordWords{MakeHeader(DPBOX, 1, 6), 0, 0, 301, 101, 0}));
        Box32 a, b;
        ASSERT_TRUE(m.RecordExtent(recs[0], a));
        ASSERT_TRUE(m.RecordExtent(recs[1], b));
        EXPECT_EQ(a, (Box32{0, 0, 5, 7}));
        EXPECT_EQ(b, (Box32{1, 0, 4, 4}));
        // Five words before the points and two for each of the four corners: 13.
        EXPECT_EQ(HeaderLength(m.Header(recs[0])), 2 * 4 + 5);   // four corners
        ASSERT_TRUE(in.SaveFile(path, FormatCif));
    }
}

// The half sizes of B and R are taken after scaling; the writer's own files must read back
// as they always did: every element of every size as it was saved, odd rectangles as their
// four corners and even boxes along the axes as rectangles.
TEST(CifRoundTrip, OddAndEvenSizesReadBackWordForWord) {
    RegisterInterchangeFormats();
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    // The layout out is saved and read back; expected is never saved and collects, step by step,
    // what the reader should return.
    Layout out, expected;
    out.NewLayer(1, std::nullopt, -1, 0, 0);
    SymbolDescription& m = *out.MainSymbol();
    SymbolDescription& e = *expected.MainSymbol();
    // The fixed seed gives the same sizes and places in every run, so a failure can be repeated.
    std::mt19937 random(11);
    const auto coord = [&] { return std::int32_t(random() % 20001) - 10000; };
    const auto size = [&] { return std::int32_t(random() % 40) + 1; };
    const double angles[] = {0, 90, -90, 180, 45, 12.345, -170.5};
    for (int i = 0; i < 500; ++i) {
        // The draws stand in one declaration and are therefore made in the order x, y, a, b. As
        // arguments of a single call their order would be left to the compiler.
        const std::int32_t x = coord(), y = coord(), a = size(), b = size();
        switch (i % 5) {
        case 0:
            m.AddRectangle(x, y, x + a, y + b, 1);
            // With a = 6 and b = 4 the centre x + 3, y + 2 is whole and the rectangle returns as
            // one. With a = 5 it would be x + 2.5, and the four corners are expected instead.
            if (a % 2 == 0 && b % 2 == 0) {
                e.AddRectangle(x, y, x + a, y + b, 1);
            } else {
                const std::int32_t corners[8] = {x, y, x + a, y, x + a, y + b, x, y + b};
                e.AddPolygon(corners, 4, 1);
            }
            break;
        case 1: {
            // The boxes come at i = 1, 6, 11 and so on. Steps of 5 taken modulo 7 reach all seven
            // angles.
            const double angle = angles[i % 7];
            m.AddBox(x, y, a, b, angle, 1);
            // An even box along the axes is written as a plain B, which reads as a rectangle.
            if ((angle == 0 || angle == 180) && a % 2 == 0 && b % 2 == 0)
                e.AddRectangle(x - a / 2, y - b / 2, x + a / 2, y + b / 2, 1);
            else
                e.AddBox(x, y, a, b, angle, 1);
            break;
        }
        case 2:
            m.AddCircle(x, y, a, 1);
            e.AddCircle(x, y, a, 1);
            break;
        case 3:
            // The radius a + b is larger than b, since a is at least 1.
            m.AddRing(x, y, a + b, b, 1);
            e.AddRing(x, y, a + b, b, 1);
            break;
        default: {
            const std::int32_t line[4] = {x, y, x + 3 * a, y - b};
            // Round ends draw no warning at saving, which the check for an empty message list
            // after the reading relies on.
            m.AddWire(line, 2, a, WireEndRound, 1);
            e.AddWire(line, 2, a, WireEndRound, 1);
        }
        }
    }
    const std::string path = dir.File("sizes.cif");
    ASSERT_TRUE(out.SaveFile(path, FormatCif));
    Layout in(path);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    const auto a = RecordsOf(*in.MainSymbol()), b = RecordsOf(e);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(RecordWordsOf(*in.MainSymbol(), a[i]), RecordWordsOf(e, b[i])) << "record " << i;
}

}  // namespace
