/*
 * Writes CIF text to a file, reads it back and checks the store, the layer table and the messages
 * shown. The tests with known geometry build the same elements by hand in a second store and
 * compare the two; the tables of cases do this for short texts, and a second table pairs faulty
 * texts with the exact messages they raise. The reader returns 1 even when it has reported errors,
 * so the messages must be checked as well as the result. The last tests compare areas with files
 * or readings of other programs.
 */
#include "formats/LayoutFileReaders.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "ReaderTest.h"
#include "common/tests/RunCommand.h"
#include "formats/ReaderContext.h"

namespace {

using Strings = std::vector<std::string>;

class CifReadTest : public ReaderTest {
protected:
    // Reads the text into the fixture's layout and moves the messages into texts, emptying the
    // boxes, so that a later read starts without them. The stream is a temporary: it is closed at
    // the end of its statement, before the reader opens the file. Binary mode keeps the line ends
    // as given.
    int Read(const std::string& cif) {
        std::ofstream(PathOf("in.cif"), std::ios::binary) << cif;
        const int r = LoadCifFile(layout, PathOf("in.cif"));
        texts = boxes.texts();
        boxes.Clear();
        return r;
    }
    // Layer n as the reader makes it: its name and short name, in the expected table too.
    void ExpectLayer(int n, const std::string& name, const std::string& shortName) {
        std::string stored;
        // A failed ASSERT leaves just this helper, not the test that called it, but it keeps the
        // lines below from reading a layer that does not exist.
        ASSERT_TRUE(layers.GetLayer(n, &stored, nullptr, nullptr, nullptr)) << n;
        EXPECT_EQ(stored, name);
        EXPECT_STREQ(layers.Lock()[n].shortName, shortName.c_str());
    }
    Strings texts;
};

TEST_F(CifReadTest, TopLevelStatementsMakeTheirElements) {
    ASSERT_EQ(Read("L M1;\n"
                   "B 100 40 0 0;\n"
                   "B 100 40 0 0 0 1;\n"
                   "P 0 0 10 0 10 10;\n"
                   "W 100 0 0 10 0;\n"
                   "W 100 10 0 10 10;\n"
                   "W 60 0 0 5 0;\n"
                   "R 100 0 0;\n"
                   "R 60 0 0;\n"
                   "(VexRing 20 7 8 40);\n"
                   "W 20 47 8 7 48;\n"
                   "E\n"),
              1);
    EXPECT_EQ(texts, Strings{});
    // A box is given by length, width and centre: 100 by 40 about the origin reaches from -50 to
    // 50 and from -20 to 20.
    expected.AddRectangle(-50, -20, 50, 20, 1);
    // With a direction the statement makes a box element, which keeps centre, length and width
    // beside the packed direction.
    expected.AddBox(0, 0, 100, 40, PackDirection(0, 1), 1);
    const std::int32_t poly[] = {0, 0, 10, 0, 10, 10};
    expected.AddPolygon(poly, 3, 1);
    // The second W starts where the first ended with the same width: one wire.
    const std::int32_t joined[] = {0, 0, 10, 0, 10, 10};
    expected.AddWire(joined, 3, 50, 1);
    // The third W starts away from the end of the joined wire and has another width, so it stands
    // alone.
    const std::int32_t other[] = {0, 0, 5, 0};
    expected.AddWire(other, 2, 30, 1);
    // Version 0 files give diameters that never pair into rings.
    expected.AddCircle(0, 0, 50, 1);
    expected.AddCircle(0, 0, 30, 1);
    // The ring comment gives width 20, centre (7, 8) and radius 40; the store takes half the
    // width. The W after it runs from the ring's right end (47, 8) to its top (7, 48) and belongs
    // to the comment, so it must not appear as a wire.
    expected.AddRing(7, 8, 40, 10, 1);
    ExpectSameStore();
    ExpectLayer(1, "M1", "M1");
}

TEST_F(CifReadTest, DefinitionsAreScaledWithHalvesAwayFromZeroAndCalledWithTheirMatrix) {
    // The 1 and 10 after the symbol number scale its contents by 1/10. The tilde in the name
    // stands for a space.
    ASSERT_EQ(Read("DS 3 1 10;\n"
                   "9 cell~one;\n"
                   "L M1;\n"
                   "B 10 10 -10 5;\n"
                   "P 15 25 -25 35 45 5;\n"
                   "W 31 0 0 10 0;\n"
                   "R 30 15 15;\n"
                   "DF;\n"
                   "C 3 T 100 200;\n"
                   "E"),
              1);
    EXPECT_EQ(texts, Strings{});
    ASSERT_TRUE(expected.InitializeNewSymbol(3, "cell one"));
    // Halved first (-15..-5, 0..10), then scaled by 0.1.
    expected.AddRectangleItem(3, -2, 0, -1, 1, 1, false);
    // Each coordinate falls on a half after scaling and goes away from zero: 15 to 1.5 to 2, -25
    // to -2.5 to -3, 5 to 0.5 to 1.
    const std::int32_t poly[] = {2, 3, -3, 4, 5, 1};
    expected.AddPolygonItem(3, poly, 3, 1, false);
    const std::int32_t wire[] = {0, 0, 1, 0};
    expected.AddWireItem(3, wire, 2, 1, 1, false);   // width 31 -> 3, half 1
    expected.AddCircleItem(3, 2, 2, 2, 1, false);    // radius 15 -> 1.5
    // The call stands outside the definition, so its offset is not scaled.
    expected.AddSymbolRef(3, 1, 0, 0, 1, 100, 200);
    ExpectSameStore();
}

TEST_F(CifReadTest, CallItemsActInTheirOrder) {
    // Traces the point (1, 0) through the first call: mirrored in x it is (-1, 0), turned by a
    // quarter it is (0, -1), moved it is (100, 199). Turning before mirroring would give (100,
    // 201), so the result shows the order.
    ASSERT_EQ(Read("DS 5;9 five;L A;B 2 2 1 0;DF;C 5 MX R 0 1 T 100 200;C 5 S 2 0.5 T 4 4;E"), 1);
    EXPECT_EQ(texts, Strings{});
    ElementRecord* first = layout.FirstElement();
    ASSERT_NE(first, nullptr);
    // The matrix can be read from a call record only, so the type is checked first.
    ASSERT_EQ(RecordType(first[0]), std::uint32_t(SymbolRef));
    const TransformMatrix m = ReadMatrix(first);
    EXPECT_DOUBLE_EQ(m.a, 0);
    EXPECT_DOUBLE_EQ(m.b, -1);
    EXPECT_DOUBLE_EQ(m.c, -1);
    EXPECT_DOUBLE_EQ(m.d, 0);
    EXPECT_DOUBLE_EQ(m.tx, 100);
    EXPECT_DOUBLE_EQ(m.ty, 200);
    // The point (1, 0) of the symbol lands at (100, 199).
    EXPECT_DOUBLE_EQ(m.a * 1 + m.tx, 100);
    EXPECT_DOUBLE_EQ(m.b * 1 + m.ty, 199);
    ElementRecord* second = layout.NextElement(first);
    ASSERT_NE(second, nullptr);
    const TransformMatrix s = ReadMatrix(second);
    // The two factors act on x and y separately. The move comes after the scaling and stays 4; in
    // the other order it would be 8 and 2.
    EXPECT_DOUBLE_EQ(s.a, 2);
    EXPECT_DOUBLE_EQ(s.d, 0.5);
    EXPECT_DOUBLE_EQ(s.tx, 4);
    EXPECT_DOUBLE_EQ(s.ty, 4);
}

TEST_F(CifReadTest, GroupDefinitionsGroupCallsAndTheMainDefinition) {
    // A comment with the word group after a call marks it as a call of a group. The definition
    // named VexlayMainSymbol is not kept as a symbol, and the call C 1 adds nothing of its own.
    ASSERT_EQ(Read("DS 7 1 1;\n9 Group7;\nL M1;\nB 10 10 5 5;\nDF;\n"
                   "DS 1 1 10;\n9 VexlayMainSymbol;\nL M2;\nB 20 20 0 0;\nC 7;\n(group 7);\nDF;\n"
                   "C 1;\nC 7;\n(group 7);\nE"),
              1);
    EXPECT_EQ(texts, Strings{});
    // The last argument tells a group's item from a symbol's: true here, false for the symbols in
    // the other tests.
    expected.AddRectangleItem(7, 0, 0, 10, 10, 1, true);
    // The main definition's contents are the top level, unscaled.
    expected.AddRectangle(-10, -10, 10, 10, 2);
    // This reference comes from the call inside the main definition, the first one to use group 7.
    expected.AddGroupRef(7);
    // The second call of group 7 gets a copy of its own.
    expected.AddRectangleItem(8, 0, 0, 10, 10, 1, true);
    // The copy takes the number 8, and each group reference then has contents that no other one
    // shares.
    expected.AddGroupRef(8);
    ExpectSameStore();
    ExpectLayer(2, "M2", "M2");
}

// A text that must be read without a message, and the elements it gives. The name becomes part of
// the test's name, so it must be unique and made of letters and digits.
struct CifCase {
    const char* name;
    std::string cif;
    std::function<void(VEXLayout&)> build;
};

class CifCases : public CifReadTest, public ::testing::WithParamInterface<CifCase> {};

TEST_P(CifCases, GiveTheseElements) {
    ASSERT_EQ(Read(GetParam().cif), 1);
    // Checked before the store, so that a text the reader complains about cannot pass just because
    // the elements happen to match.
    EXPECT_EQ(texts, Strings{});
    GetParam().build(expected);
    ExpectSameStore();
}

// The second line starts where the first ends, the third one unit beside it, to test when wires
// are joined. They stand at namespace scope so that the lambdas below can use them without a
// capture.
const std::int32_t kLine[] = {0, 0, 10, 0};
const std::int32_t kBent[] = {10, 0, 10, 10};
const std::int32_t kAway[] = {11, 0, 10, 10};

INSTANTIATE_TEST_SUITE_P(
    Cif, CifCases,
    ::testing::Values(
        CifCase{"Version200FlashesPairIntoARing", "(CIF written by Vexlay 2.00);L A;R 100 0 0;R 60 0 0;E",
                [](VEXLayout& l) { l.AddRing(0, 0, 80, 20, 1); }},
        CifCase{"Version277FlashesAreDiameters", "(CIF written by Vexlay 2.77);L A;R 100 0 0;R 60 0 0;E",
                [](VEXLayout& l) { l.AddCircle(0, 0, 50, 1), l.AddCircle(0, 0, 30, 1); }},
        CifCase{"Version230FlashesOfOtherCentresStayCircles", "(Vexlay 2.30);L A;R 100 0 0;R 60 1 0;E",
                [](VEXLayout& l) { l.AddCircle(0, 0, 50, 1), l.AddCircle(1, 0, 30, 1); }},
        CifCase{"Version210BoxesTakeWidthFirst", "(CIF written by Vexlay 2.10);L A;B 100 40 0 0 0 1;E",
                [](VEXLayout& l) { l.AddBox(0, 0, 40, 100, PackDirection(0, 1), 1); }},
        CifCase{"DirectionWithoutYIsARectangle", "L A;B 100 40 0 0 7;E",
                [](VEXLayout& l) { l.AddRectangle(-50, -20, 50, 20, 1); }},
        CifCase{"WiresOfOtherWidthStayApart", "L A;W 100 0 0 10 0;W 90 10 0 10 10;E",
                [](VEXLayout& l) { l.AddWire(kLine, 2, 50, 1), l.AddWire(kBent, 2, 45, 1); }},
        CifCase{"WiresNotMeetingStayApart", "L A;W 100 0 0 10 0;W 100 11 0 10 10;E",
                [](VEXLayout& l) { l.AddWire(kLine, 2, 50, 1), l.AddWire(kAway, 2, 50, 1); }},
        CifCase{"EmptyLayerNameIsADash", "L ;B 10 10 0 0;E",
                [](VEXLayout& l) { l.AddRectangle(-5, -5, 5, 5, 1); }},
        CifCase{"PolygonWithoutPairAddsNothing", "L A;P;E", [](VEXLayout&) {}},
        CifCase{"SymbolCommentMakesASymbolCall", "DS 7;9 x;L A;B 2 2 0 0;DF;C 7;(symbol 7);E",
                [](VEXLayout& l) {
                    // The comment after the call says symbol and not group, so the contents are
                    // items of a symbol and the call carries a matrix.
                    l.InitializeNewSymbol(7, "x");
                    l.AddRectangleItem(7, -1, -1, 1, 1, 1, false);
                    l.AddSymbolRef(7, 1, 0, 0, 1, 0, 0);
                }},
        CifCase{"DefinitionAfterAnOpenMainDefinitionIsADefinition",
                "DS 1;9 VexlayMainSymbol;L A;B 2 2 0 0;DS 2;9 two;B 4 4 0 0;DF;E",
                [](VEXLayout& l) {
                    // The main definition has no DF here. Its box still goes to the top level, and
                    // the next DS opens symbol 2 without the complaint that an open ordinary
                    // definition brings. The layer chosen before stays in force for the second
                    // box.
                    l.AddRectangle(-1, -1, 1, 1, 1);
                    l.InitializeNewSymbol(2, "two");
                    l.AddRectangleItem(2, -2, -2, 2, 2, 1, false);
                }},
        CifCase{"LayerSelectedAgainByShortName", "L A;L B;L A;B 2 2 0 0;E",
                [](VEXLayout& l) { l.AddRectangle(-1, -1, 1, 1, 1); }},
        // A direction longer than the packed halves keeps its angle, not its low bits.
        CifCase{"LongDirectionIsShortenedAlongItself", "L A;B 100 40 0 0 100000 50000;E",
                [](VEXLayout& l) { l.AddBox(0, 0, 100, 40, PackDirection(32767, 16384), 1); }},
        CifCase{"ShortDirectionIsKept", "L A;B 100 40 0 0 -3 4;E",
                [](VEXLayout& l) { l.AddBox(0, 0, 100, 40, PackDirection(-3, 4), 1); }}),
    [](const ::testing::TestParamInfo<CifCase>& testInfo) { return std::string(testInfo.param.name); });

// A faulty text and all the messages it raises, in order. An empty list means that the fault is
// passed over in silence.
struct CifError {
    const char* name;
    std::string cif;
    Strings messages;
};

class CifErrors : public CifReadTest, public ::testing::WithParamInterface<CifError> {};

TEST_P(CifErrors, AreReportedAndReadingGoesOn) {
    // EXPECT and not ASSERT, so that the messages are still compared when the result is wrong.
    EXPECT_EQ(Read(GetParam().cif), 1);
    EXPECT_EQ(texts, GetParam().messages);
}

// Statement numbers count from 1 and include L, DS and 9, so a box after one layer statement is
// number 2. Two entries need care. A nested DS is dropped after its first letter, and the rest, S
// 2;, is then read as statement 3 and reported as a syntax error. A wire waits for the next
// statement, which might continue it, so the one out of range in statement 2 is reported under
// number 3. For scaled values the limit applies after scaling: 3000000 x 1000 exceeds 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cif, CifErrors,
    ::testing::Values(
        CifError{"BoxWithoutLayer", "B 10 10 0 0;E", {"Box with missing layer specification.\nStatement: 1\nB 10 10 0 0;"}},
        CifError{"BoxWithoutLayerInSymbol", "DS 2;B 1 1 0 0;DF;E",
                 {"Box with missing layer specification.\nStatement: 2, in Symbol 2\nB 1 1 0 0;"}},
        CifError{"BoxWithoutY", "L A;B 10 10 5;E", {"Unexpected end of box statement# 2\nY coordinate of box expected"}},
        CifError{"PolygonWithoutLayer", "P 0 0 1 1 2 0;E", {"Polygon statement# 1 with missing layer specification"}},
        CifError{"PolygonWithoutY", "L A;P 0 0 5;E", {"Unexpected end of Polygon statement# 2\nY coordinate expected"}},
        CifError{"WireWithoutWidth", "L A;W;E", {"Unexpected end of Wire statement# 2\nWidth of Wire expected"}},
        CifError{"FollowingWireWithoutY", "L A;W 10 0 0 5 5;W 10 5;E",
                 {"Unexpected end of Wire statement# 3\nY coordinate expected"}},
        CifError{"FlashWithoutY", "L A;R 10 0;E", {"Unexpected end of RoundFlash statement# 2\nY coordinate of circel expected"}},
        CifError{"CallWithoutSymbol", "C;E", {"Unexpected end of Call statement# 1\nSymbol index expected"}},
        CifError{"TranslationWithoutY", "DS 1;9 a;L A;B 2 2 0 0;DF;C 1 T 5;E",
                 {"Unexpected end of symbol call statement# 6\nY coordinate of translation expected"}},
        CifError{"MirrorWithoutAxis", "DS 1;9 a;L A;B 2 2 0 0;DF;C 1 M;E",
                 {"Unexpected end of symbol call statement# 6\nMirror direction X or Y expected"}},
        CifError{"RotationWithoutDirection", "DS 1;9 a;L A;B 2 2 0 0;DF;C 1 R 0 0;E",
                 {"Rotation without direction in symbol call statement# 6\nThe rotation is ignored."}},
        CifError{"ScalingWithoutFactors", "DS 1;9 a;L A;B 2 2 0 0;DF;C 1 S;E",
                 {"Unexpected end of symbol call statement# 6\nX factor for scaling expected"}},
        CifError{"NestedDefinition", "DS 1;DS 2;DF;E",
                 {"Nested symbol definition in statement# 2", "Syntax error, statement: 3\nS 2;"}},
        CifError{"LoneDF", "DF;E", {"Unexpected DF statement# 1"}},
        CifError{"DefinitionWithoutNumber", "DS;DF;E", {"Missing symbol number in DS statement# 1"}},
        CifError{"ScaleWithoutDivisor", "DS 3 10;DF;E", {"Missing scaling factor in DS statement# 1"}},
        CifError{"ZeroDivisorKeepsScaleSilently", "DS 3 10 0;DF;E", {}},
        CifError{"UnknownStatement", "X 1;E", {"Syntax error, statement: 1\nX 1;"}},
        CifError{"UnknownDefinitionLetter", "DX 1;E", {"Syntax error, statement: 1\nDX 1;"}},
        CifError{"RingCommentShort", "L A;(VexRing 1 2);E", {"Error in Ring statement# 2\n"}},
        CifError{"LayerAtEnd", "L", {"Unexpected end of file in layer statement# 1", "Unexpected end-of-file!"}},
        CifError{"NoEnd", "L A;B 1 1 0 0;", {"Unexpected end-of-file!"}},
        CifError{"MissingSymbol", "C 4;E", {"Empty or missing symbol definition!\nId: 4, Name: <no name>"}},
        CifError{"SelfCall", "DS 3;9 me;L A;B 2 2 0 0;C 3;DF;C 3;E",
                 {"Symbol with index 3 contains reference to itself!"}},
        // Ids must be positive: the definition and the calls are refused by name.
        CifError{"DefinitionZero", "DS 0;9 a;L A;B 10 10 0 0;DF;C 0;E",
                 {"Invalid symbol number 0 in DS statement# 1\nThe definition is ignored.",
                  "Invalid symbol number 0 in Call statement# 6\nThe call is ignored."}},
        CifError{"NegativeGroupCall", "C -2;(group);E",
                 {"Invalid group number -2 in Call statement# 1\nThe call is ignored."}},
        CifError{"CoordinateBeyondInt32", "L A;B 10 10 3000000000 0;E",
                 {"Value out of range in statement# 2\nThe statement is ignored."}},
        CifError{"ScaledBeyondInt32", "DS 1 1000 1;9 a;L A;P 0 0 3000000 0 0 3000000;DF;E",
                 {"Value out of range in statement# 4\nThe statement is ignored."}},
        CifError{"TranslationBeyondInt32", "DS 1 1000 1;9 a;L A;B 2 2 0 0;C 2 T 3000000 0;DF;DS 2;9 b;DF;E",
                 {"Value out of range in statement# 5\nThe statement is ignored."}},
        // Saturated numbers whose half sums overflow, and two saturated radii of one ring.
        CifError{"BoxCornerBeyondEveryInteger", "L A;B 100 100 99999999999999999999 0;E",
                 {"Value out of range in statement# 2\nThe statement is ignored."}},
        CifError{"BoxLengthBeyondEveryInteger", "L A;B 99999999999999999999 1 -99999999999999999999 0;E",
                 {"Value out of range in statement# 2\nThe statement is ignored."}},
        CifError{"RingOfRadiiBeyondEveryInteger",
                 "(CIF written by Vexlay 2.00);L A;R 99999999999999999999 0 0;R 99999999999999999999 0 0;E",
                 {"Value out of range in statement# 3\nThe statement is ignored."}},
        CifError{"ScalingBeyondEveryNumber", "DS 1;9 a;L A;B 2 2 0 0;DF;C 1 S 1e999 1 T 5 5;C 1 S 1 inf;E",
                 {"Value out of range in statement# 6\nThe statement is ignored.",
                  "Value out of range in statement# 7\nThe statement is ignored."}},
        CifError{"WireBeyondInt32KeepsTheNextWire", "L A;W 10 0 0 9999999999 0;W 10 0 0 5 5;E",
                 {"Value out of range in statement# 3\nThe statement is ignored."}}),
    [](const ::testing::TestParamInfo<CifError>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CifReadTest, RefusedDefinitionKeepsNothing) {
    ASSERT_EQ(Read("DS -4;9 a;L A;B 10 10 0 0;P 0 0 1 0 1 1;DF;E"), 1);
    EXPECT_EQ(texts, Strings{"Invalid symbol number -4 in DS statement# 1\nThe definition is ignored."});
    // Nothing has been added to the expected store, so the box and the polygon of the refused
    // definition must not turn up at the top level either.
    ExpectSameStore();
}

TEST_F(CifReadTest, ElevenErrorsStopTheRead) {
    std::string cif;
    // One faulty polygon more than the reader bears: the twelfth must not be reported.
    for (int k = 0; k < 12; ++k) cif += "P 0 0 1 0 1 1;";
    cif += "L A;B 2 2 0 0;E";
    ASSERT_EQ(Read(cif), 1);
    // Eleven errors and the closing message. The valid box after them is never reached, which the
    // empty store below confirms, yet the read still returns 1.
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[10], "Polygon statement# 11 with missing layer specification");
    EXPECT_EQ(texts.back(), "Too many errors!");
    EXPECT_EQ(layout.FirstElement(), nullptr);
}

TEST_F(CifReadTest, LayerCommentGivesNumberColourAndStylesAndIsCutToTheField) {
    const std::string longName(70, 'n');
    // After the slash come eight hexadecimal digits: the first is the pen style, the second the
    // hatch and the other six the colour. 42123456 is thus pen 4, hatch 2 and colour 123456. The
    // third comment has no layer number and starts with its name.
    ASSERT_EQ(Read("(CIF written by Vexlay 2.77);\n"
                   "L L5;(Vexlay: 5 " + longName + "/42123456);\n"
                   "L Poly;(Vexlay: 9 poly~gate/7603ff00);\n"
                   "L Old;(Vexlay:   metal one/00ff0000);\n"
                   "B 2 2 0 0;E"),
              1);
    EXPECT_EQ(texts, Strings{});
    // The name of 70 letters is cut to 63; the short name still comes from the L statement.
    ExpectLayer(5, std::string(63, 'n'), "L5");
    ExpectLayer(9, "poly gate", "Poly");
    std::int32_t colour = 0, hatch = 0, pen = 0;
    ASSERT_TRUE(layers.GetLayer(5, nullptr, &colour, &hatch, &pen));
    EXPECT_EQ(colour, 0x123456);
    EXPECT_EQ(hatch, 2);
    EXPECT_EQ(pen, 4);
    ASSERT_TRUE(layers.GetLayer(9, nullptr, &colour, &hatch, &pen));
    EXPECT_EQ(colour, 0x03ff00);
    EXPECT_EQ(hatch, -1);   // nibble 6 is no hatch
    EXPECT_EQ(pen, 0);      // nibble 7 is no pen style
    // Without a number the next free one is taken: the first gap above the lowest layer.
    ExpectLayer(6, "metal one", "Old");
    // Layers 5 and 9 are taken, so the layer chosen last has number 6, and the box must lie on it.
    expected.AddRectangle(-1, -1, 1, 1, 6);
    ExpectSameStore();
}

TEST_F(CifReadTest, NamesTakeColoursFromTheApplicationTable) {
    TLayers current;
    // The application's table knows the layer by the short name M12 under number 12. The file
    // gives no more than that name, so number, colour, hatch and pen must all come from here.
    ASSERT_TRUE(current.AddLayer(12, "from settings", LayerRGB(1, 2, 3), 3, 1, true));
    std::strcpy(current.Lock()[12].shortName, "M12");
    InstallReaderApplication({[&] { return static_cast<const TLayers*>(&current); }, {}});
    const int r = Read("L M12;B 2 2 0 0;E");
    // Removed before the first assertion: the installed function refers to the local table, and a
    // failed ASSERT would otherwise leave it in place for later tests after that table is gone.
    InstallReaderApplication({});
    ASSERT_EQ(r, 1);
    // The long name is not taken over: the layer is called M12 as in the file, not "from
    // settings".
    ExpectLayer(12, "M12", "M12");
    std::int32_t colour = 0, hatch = 0, pen = 0;
    ASSERT_TRUE(layers.GetLayer(12, nullptr, &colour, &hatch, &pen));
    EXPECT_EQ(colour, LayerRGB(1, 2, 3));
    EXPECT_EQ(hatch, 3);
    EXPECT_EQ(pen, 1);
}

TEST_F(CifReadTest, PolygonsBeyondTheStoreLimitAreCutWithAWarning) {
    std::string cif = "L A;P";
    // The limit is 32765, so this makes 32800 points. They zigzag between y = 0 and y = 1, so no
    // two neighbours are equal.
    const int n = kMaxPolygonPoints + 35;
    for (int k = 0; k < n; ++k) cif += " " + std::to_string(k) + " " + std::to_string(k % 2);
    cif += ";E";
    ASSERT_EQ(Read(cif), 1);
    EXPECT_EQ(texts, Strings{"Polygon in statement# 2 has 32800 points.\nOnly the first 32765 points are kept."});
    ElementRecord* rec = layout.FirstElement();
    ASSERT_NE(rec, nullptr);
    // The polygon is cut and kept, not dropped: the store holds exactly as many points as the
    // limit allows.
    EXPECT_EQ(RecordPointCount(rec), kMaxPolygonPoints);
}

TEST_F(CifReadTest, DeepChainOfCallsIsRead) {
    // Symbol k calls symbol k + 1, which is defined later, so the calls nest 100000 deep. Code
    // that recursed once for each level, in the reader or in Extent, could run out of stack here.
    constexpr int kDepth = 100000;
    std::string cif;
    cif.reserve(std::size_t(kDepth) * 24);
    for (int k = 1; k < kDepth; ++k)
        cif += "DS " + std::to_string(k) + ";9 s" + std::to_string(k) + ";C " + std::to_string(k + 1) + ";DF;\n";
    // The last symbol holds the only box, from -5 to 5. Moved by 5 in both directions by the top
    // call, it must come out as 0 to 10, which shows that the extent went through the whole chain.
    cif += "DS " + std::to_string(kDepth) + ";9 leaf;L A;B 10 10 0 0;DF;\nC 1 T 5 5;\nE";
    ASSERT_EQ(Read(cif), 1);
    EXPECT_EQ(texts, Strings{});
    EXPECT_EQ(layout.Extent(), (Box32{0, 0, 10, 10}));
}

TEST_F(CifReadTest, UnopenableFileGivesZeroSilently) {
    // A file that cannot be opened is told by the result alone; no message box appears.
    EXPECT_EQ(LoadCifFile(layout, PathOf("missing.cif")), 0);
    EXPECT_EQ(boxes.texts(), Strings{});
}

TEST_F(CifReadTest, StoreWithoutWindowIsAnInternalError) {
    std::ofstream(PathOf("a.cif")) << "E";
    // This store has no window, unlike the fixture's. The file exists and can be opened, so the 0
    // comes from the store, and this time a message goes with it.
    VEXLayout orphan;
    orphan.LockLayout();
    EXPECT_EQ(LoadCifFile(orphan, PathOf("a.cif")), 0);
    orphan.UnlockLayout();
    EXPECT_EQ(boxes.texts(), Strings{"LoadCifFile: internal error!\nUnable to open the file."});
}

// The editor's own CIF writer (0.001 um units, definitions scaled by 1/10) read here gives
// the areas of the geometry the fixture writer made.
TEST_F(CifReadTest, EditorWrittenFileGivesTheAreaOfItsGeometry) {
    const std::string path = PathOf("editor.cif");
    // The writer prints nothing when it succeeds. Its error output is captured too, so a complaint
    // shows up in the failure text.
    ASSERT_EQ(RunCommand("'" EDITOR_FIXTURE_WRITER "' '" + path + "' 2>&1"), "");
    ASSERT_EQ(LoadCifFile(layout, path), 1);
    EXPECT_EQ(boxes.texts(), Strings{});
    // The leaf covers 2 + 4.5 - 1 = 5.5 µm². It is called twice at full size and once doubled,
    // which counts four times: 6 x 5.5 = 33. Nothing has to be placed first, because the main
    // definition is read as the top level.
    EXPECT_NEAR(LayerArea(1), 6 * 5.5, 1e-9);
    EXPECT_NEAR(LayerArea(5), 1.0, 1e-9);
}

// KLayout reads the same standard CIF: scaled definitions, calls turned, mirrored and
// moved, and a box whose direction is longer than 16 bits crossing a square, large enough
// that rounding corners to the grid does not hide the angle of a direction cut to 16 bits.
// (Calls turn by right angles here: flattening turns by tenths of a degree.)
TEST_F(CifReadTest, AreasAgreeWithAnIndependentReader) {
    // Symbol 1 shrinks to a tenth and symbol 2 grows a hundredfold, so the slanted bar of 3000 by
    // 400 becomes 300000 by 40000 units. The square over its middle must be counted once, so the
    // area depends on the bar's angle.
    const std::string cif =
        "DS 1 1 10;\n9 cell;\nL M1;\nB 2000 1000 1000 500;\nP 1000 0 4000 0 1000 3000;\nDF;\n"
        "DS 2 100 1;\n9 bar;\nL M2;\nB 3000 400 0 0 100000 30000;\nB 500 500 0 0;\nDF;\n"
        "L M1;\nB 1000 1000 0 0;\nC 1 T 10000 0;\nC 1 R 0 1 T -3000 0;\nC 1 MX T 0 -7000;\n"
        "C 2 T 5000 5000;\nC 2 R 0 1 T 9000 9000;\nE\n";
    std::ofstream(PathOf("standard.cif"), std::ios::binary) << cif;
    std::map<std::string, double> reference = KlayoutLayerAreas(PathOf("standard.cif"));
    // No areas at all means that KLayout could not be used, and the test is skipped. A single
    // layer missing later reads as 0 from the map and fails the comparison.
    if (reference.empty()) GTEST_SKIP() << "needs klayout";
    ASSERT_EQ(Read(cif), 1);
    EXPECT_EQ(texts, Strings{});
    // The reference is kept by layer name and our areas by number, so the pairing of the two is
    // checked first.
    ExpectLayer(1, "M1", "M1");
    ExpectLayer(2, "M2", "M2");
    // Symbol 1 has right-angle calls and corners that fall on the grid, so no rounding enters and
    // the tolerance can be this tight.
    EXPECT_NEAR(LayerArea(1), reference["M1"], 1e-9);
    // The slanted box's corners are rounded to the grid here and to KLayout's there.
    EXPECT_NEAR(LayerArea(2), reference["M2"], 1e-5 * reference["M2"]);
}

}  // namespace
