#include "interchange/Saveciffile.h"

#include "interchange/Interchangeformats.h"
#include "interchange/Loadciffile.h"

#include "InterchangeTestSupport.h"
#include "common/tests/CpuClock.h"
#include "common/tests/SmallStack.h"
#include "core/testsupport/LayoutCompare.h"
#include "ui/RecordingMessageBoxes.h"
#include "core/Unitmiscfunctions.h"

#include <gtest/gtest.h>

namespace {

class CifWriter : public ::testing::Test {
protected:
    // The file as text with its CR LF line ends turned into "\n".
    std::string Save(int layer = -1) {
        path = dir.File("out.cif");
        EXPECT_EQ(SaveCifFile(layout, path).Save(layer), 1);
        raw = FileText(path);
        std::string text;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
            text.push_back(raw[i]);
        }
        return text;
    }
    // The body of the top-level definition: what lies between its name line and "DF;".
    std::string TopBody(const std::string& text) {
        const std::size_t top = text.find("(Top level:);\n");
        const std::size_t name = text.find(";\n", text.find("\n9 ", top)) + 2;
        return text.substr(name, text.find("DF;\n", name) - name);
    }
    SymbolDescription& Main() { return *layout.MainSymbol(); }
    // The coordinate pairs of the W or P statement at `at` (its width not counted).
    static int PointsOfStatement(const std::string& text, std::size_t at) {
        const std::string st = text.substr(at, text.find(';', at) - at);
        int numbers = 0;
        bool in = false;
        for (char c : st) {
            const bool part = c == '-' || (c >= '0' && c <= '9');
            if (part && !in) ++numbers;
            in = part;
        }
        return (numbers - (st[0] == 'W' ? 1 : 0)) / 2;
    }

    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    std::string path, raw;
};

TEST_F(CifWriter, LayoutWithOnlyTheMainSymbol) {
    EXPECT_EQ(Save(), "(CIF written by Vexlay 3.05);\n(1 unit = 0.001 micron);\n(Layer names:);\n"
                      "(Top level:);\nDS1 1 10;\n9 MainSymbol;\nDF;\nC 1;\nE");
    EXPECT_EQ(raw.substr(0, 31), "(CIF written by Vexlay 3.05);\r\n");
    EXPECT_EQ(raw.back(), 'E');
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CifWriter, LayerLinesCarryNumberNameAndColours) {
    layout.NewLayer(0, std::nullopt, -1, 0, 0);                 // default colour, solid
    LayerDescription* l = layout.NewLayer(3, "Metal 1", 0x123456, 2, 1);
    l->penColour = 0xABCDEF;
    const std::string text = Save();
    EXPECT_NE(text.find("(Layer names:);\nL L0; (Vexlay: 0 Layer 0/0f808000 0f808000);\n"
                        "L L3; (Vexlay: 3 Metal 1/12123456 12abcdef);\n(Top level:);\n"),
              std::string::npos)
        << text;
}

TEST_F(CifWriter, DefinitionsComeBeforeTheTopLevelUnderTheirIds) {
    layout.NewSymbol(4, "my cell")->AddCircle(10, 20, 1000, 1);
    Main().AddCall(4, 0, 0);
    const std::string text = Save();
    EXPECT_NE(text.find("(Symbol definitions:);\nDS4 1 10;\n9 my~cell;\nL L1;\nR 2000 10 20;\nDF;\n"
                        "(Top level:);\nDS5 1 10;\n9 MainSymbol;\nC 4 T0 0; (symbol 4);\nDF;\nC 5;\nE"),
              std::string::npos)
        << text;
}

// A call of a symbol that is gone named the free id, so the top level called itself once read.
TEST_F(CifWriter, TheTopLevelIdIsNoneThatACallNames) {
    layout.NewSymbol(1, "A")->AddCircle(0, 0, 10, 1);
    Main().AddCall(1, 0, 0);
    Main().AddCall(2, 5, 5);   // symbol 2 does not exist
    const std::string text = Save();
    EXPECT_NE(text.find("(Top level:);\nDS3 1 10;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("C 2 T5 5; (symbol 2);\nDF;\nC 3;\nE"), std::string::npos) << text;
    Layout back;
    ASSERT_TRUE(LoadCifFile(back, path).Load());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().front();
    ASSERT_NE(back.SymbolById(3), nullptr);
    EXPECT_EQ(back.SymbolById(3)->RecordCount(), 2);
}

TEST_F(CifWriter, RectanglesWriteBoxesThatReadBackExactly) {
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    Main().AddRectangle(0, 0, 10, 4, 1);
    Main().AddRectangle(0, 0, 5, 5, 1);   // odd: "B 5 5 2 2" would shrink it
    EXPECT_EQ(TopBody(Save()), "L L1;\nB 10 4 5 2;\nP 0 0 5 0 5 5 0 5;\n");
}

// A rectangle across most of the coordinate range was written with a size that no CIF
// number holds, and did not read back.
TEST_F(CifWriter, RectanglesWiderThanANumberWriteTheirCorners) {
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    Main().AddRectangle(0, -1500000000, 10, 1500000000, 1);
    EXPECT_EQ(TopBody(Save()), "L L1;\nP 0 -1500000000 10 -1500000000 10 1500000000 0 1500000000;\n");
    Layout back;
    ASSERT_TRUE(LoadCifFile(back, path).Load());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().front();
}

TEST_F(CifWriter, BoxesWriteTheirDirection) {
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    Main().AddBox(500, 600, 300, 100, 90, 1);
    Main().AddBox(500, 600, 300, 100, 0, 1);
    Main().AddBox(500, 600, 301, 100, 180, 1);
    EXPECT_EQ(TopBody(Save()), "L L1;\nB 300 100 500 600 0 30000;\nB 300 100 500 600 30000 0;\n"
                               "B 301 100 500 600 -1000000000 1;\n");
}

TEST_F(CifWriter, PolygonsFivePointsPerLine) {
    std::vector<std::int32_t> p;
    for (int i = 0; i < 7; ++i) p.push_back(i), p.push_back(i * i);
    Main().AddPolygon(p.data(), 7, 1);
    Main().AddPolygon(p.data(), 2, 1);   // fewer than 3 points: nothing
    EXPECT_EQ(TopBody(Save()), "L L1;\nP 0 0 1 1 2 4 3 9 4 16\n 5 25 6 36;\n");
}

TEST_F(CifWriter, LongWiresSplitAfter200PointsRepeatingTheJoint) {
    std::vector<std::int32_t> p;
    for (int i = 0; i < 201; ++i) p.push_back(i), p.push_back(0);
    Main().AddWire(p.data(), 201, 50, WireEndRound, 1);
    const std::string body = TopBody(Save());
    EXPECT_EQ(body.substr(0, 18), "L L1;\nW 50 0 0 1 0");
    EXPECT_NE(body.find(" 199 0;\nW 50 199 0 200 0;\n"), std::string::npos) << body;
    EXPECT_EQ(std::count(body.begin(), body.end(), 'W'), 2);
}

TEST_F(CifWriter, WireEndStylesAreCommentedOnceAndWarned) {
    const std::int32_t p[4] = {0, 0, 10, 0};
    Main().AddWire(p, 1, 50, WireEndFlat, 1);   // one point: only the style comment
    Main().AddWire(p, 2, 50, WireEndFlat, 1);
    EXPECT_EQ(TopBody(Save()), "L L1;\n(VexWireStyle 1);\nW 50 0 0 10 0;\n");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("flat or extended end style"), std::string::npos);
}

TEST_F(CifWriter, RingsWriteTheirCommentAndAWireApproximation) {
    VexMainForm().Settings.RingNumSegments = 72;
    Main().AddRing(0, 0, 1000, 100, 1);
    std::string body = TopBody(Save());
    EXPECT_EQ(body.substr(0, 35), "L L1;\n(VexRing 100 0 0 1000);\nW 100");
    EXPECT_EQ(PointsOfStatement(body, body.find("W 100")), 73);
    EXPECT_NE(body.find(" 0 -1000;\n", body.size() - 12), std::string::npos) << body;

    VexMainForm().Settings.RingNumSegments = 512;
    Main().AddRing(0, 0, 1000, 100, 1);
    body = TopBody(Save());
    const std::size_t second = body.find("(VexRing", 1);
    EXPECT_EQ(PointsOfStatement(body, body.find("W", second)), 200);
    VexMainForm().Settings.RingNumSegments = 72;
}

// Only a ring lowers the segment count to 199; an arc wire written before any ring has its
// outline at the full count.
TEST_F(CifWriter, ArcWireOutlinesUseTheSegmentCountARingLeft) {
    VexMainForm().Settings.RingNumSegments = 512;
    const RecordIndex arc = Main().AddArcWire(0, 0, 1000, 0, 0, 1000, MakeWidthWord(100, WireEndRound), 1);
    Main().AddRing(0, 0, 1000, 100, 1);
    Main().AddArcWire(0, 0, 1000, 0, 0, 1000, MakeWidthWord(100, WireEndRound), 1);
    int full = 0, lowered = 0;
    ArcWireToPolygon(full, 512, Main().RecordWords(arc));
    ArcWireToPolygon(lowered, 199, Main().RecordWords(arc));
    ASSERT_NE(full, lowered);
    const std::string body = TopBody(Save());
    const std::size_t first = body.find("\nP");
    const std::size_t second = body.find("\nP", body.find("(VexRing"));
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(PointsOfStatement(body, first + 1), full);
    EXPECT_EQ(PointsOfStatement(body, second + 1), lowered);
    VexMainForm().Settings.RingNumSegments = 72;
}

struct CifCallCase {
    const char* name;
    TransformMatrix m;
    std::string statement;
    bool warned;
};
class CifWriterCalls : public ::testing::TestWithParam<CifCallCase> {};

TEST_P(CifWriterCalls, WriteScaleMirrorRotationAndTranslation) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    layout.NewSymbol(1, "c");
    layout.MainSymbol()->AddCallTransformed(1, GetParam().m);
    const std::string path = dir.File("c.cif");
    ASSERT_EQ(SaveCifFile(layout, path).Save(-1), 1);
    EXPECT_NE(FileText(path).find("\r\n" + GetParam().statement + "\r\n"), std::string::npos)
        << FileText(path);
    EXPECT_EQ(boxes.shown().size(), GetParam().warned ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, CifWriterCalls,
    ::testing::Values(
        CifCallCase{"Translated", {1, 0, 0, 1, 100.4, -7.5}, "C 1 T100 -8; (symbol 1);", false},
        CifCallCase{"Mirrored", {-1, 0, 0, 1, 0, 0}, "C 1 MX T0 0; (symbol 1);", false},
        CifCallCase{"QuarterTurn", {0, 1, -1, 0, 5, 6}, "C 1 R0 30000 T5 6; (symbol 1);", false},
        CifCallCase{"ScaledInX", {2, 0, 0, 1, 0, 0}, "C 1 S2 1 T0 0; (symbol 1);", true},
        CifCallCase{"Halved", {-0.5, 0, 0, 0.5, 0, 0}, "C 1 S-0.5 0.5 T0 0; (symbol 1);", true},
        // The exponent form only where fixed notation would not do, as "E" and the exponent.
        CifCallCase{"Tiny", {1e-5, 0, 0, 1e-4, 0, 0}, "C 1 S1E-5 0.0001 T0 0; (symbol 1);", true},
        CifCallCase{"Huge", {2.5e-7, 0, 0, 1.5e16, 0, 0}, "C 1 S2.5E-7 1.5E16 T0 0; (symbol 1);", true},
        CifCallCase{"LargestFixed", {123456789012345, 0, 0, 1, 0, 0},
                    "C 1 S123456789012345 1 T0 0; (symbol 1);", true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CifWriter, ExportWritesOneLayerWithEveryGroupAndCall) {
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    layout.NewLayer(3, std::nullopt, -1, 0, 0);
    layout.NewSymbol(1, "c")->AddRectangle(0, 0, 2, 2, 3);
    Main().AddRectangle(0, 0, 2, 2, 1);
    Main().AddCall(1, 0, 0);
    Main().AddRectangle(0, 0, 4, 4, 3);
    const std::string text = Save(3);
    EXPECT_EQ(text.find("L L1"), std::string::npos) << text;
    EXPECT_NE(text.find("(Layer names:);\nL L3; (Vexlay: 3 Layer 3/"), std::string::npos);
    EXPECT_NE(text.find("9 c;\nL L3;\nB 2 2 1 1;\nDF;\n"), std::string::npos) << text;
    EXPECT_EQ(TopBody(text), "C 1 T0 0; (symbol 1);\nL L3;\nB 4 4 2 2;\n");
}

// A group whose members lie partly on other layers used to be exported with its full counts,
// so that a reader made the next unrelated elements its members.
TEST_F(CifWriter, ExportedGroupsCountOnlyTheWrittenMembers) {
    Main().AddGroupRecord(0, 0, 3, 3);
    Main().AddRectangle(0, 0, 2, 2, 1);
    Main().AddRectangle(0, 0, 2, 2, 3);
    Main().AddRectangle(0, 0, 4, 4, 1);
    for (RecordIndex r = Main().NextRecord(0); r != NoRecord; r = Main().NextRecord(r))
        Main().RecordWords(r)[0] |= std::int32_t(DPMEMBER);
    Main().AddRectangle(0, 0, 6, 6, 3);   // not a member
    EXPECT_EQ(TopBody(Save(3)), "(VexGroup 0 0 1 1);\nL L3;\nB 2 2 1 1;\nB 6 6 3 3;\n");
    EXPECT_EQ(TopBody(Save(-1)), "(VexGroup 0 0 3 3);\nL L1;\nB 2 2 1 1;\nL L3;\nB 2 2 1 1;\nL L1;\n"
                                 "B 4 4 2 2;\nL L3;\nB 6 6 3 3;\n");
}

// The member counts of nested groups were taken one recursion per level: a deep enough
// nesting overflowed the stack.
TEST_F(CifWriter, GroupsNestedAHundredThousandDeepWriteAndReadBack) {
    const int depth = 100000;
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    for (int k = 0; k < depth; ++k) {
        const RecordIndex g = Main().AddGroupRecord(k, 0, depth - k, 1);
        if (k > 0) Main().RecordWords(g)[0] |= std::int32_t(DPMEMBER);
    }
    const RecordIndex box = Main().AddRectangle(0, 0, 2, 2, 1);
    Main().RecordWords(box)[0] |= std::int32_t(DPMEMBER);
    const std::string text = Save();
    EXPECT_NE(text.find("(VexGroup 0 0 100000 1);\n(VexGroup 1 0 99999 1);\n"), std::string::npos);
    EXPECT_NE(text.find("(VexGroup 99999 0 1 1);\nL L1;\nB 2 2 1 1;\n"), std::string::npos);

    Layout back;
    ASSERT_TRUE(LoadCifFile(back, path).Load());
    EXPECT_TRUE(boxes.shown().empty());
    const SymbolDescription* top = back.SymbolByName("MainSymbol");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->RecordCount(), depth + 1);
    EXPECT_EQ(top->RecordWords(0)[3], depth);
    EXPECT_EQ(std::vector<std::int32_t>(top->Words().begin(), top->Words().end()),
              std::vector<std::int32_t>(Main().Words().begin(), Main().Words().end()));
}

// Records on a layer whose slot was deleted used to be written under the last L statement.
TEST_F(CifWriter, RecordsOfARemovedLayerKeepTheirLayer) {
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    Main().AddRectangle(0, 0, 2, 2, 1);
    Main().AddRectangle(0, 0, 4, 4, 9);   // slot 9 does not exist
    const std::string text = Save();
    EXPECT_NE(text.find("L L9; (Vexlay: 9 Layer 9/"), std::string::npos) << text;
    EXPECT_EQ(TopBody(text), "L L1;\nB 2 2 1 1;\nL L9;\nB 4 4 2 2;\n");
}

// Names and texts from the user never open or close a comment or end a statement.
TEST_F(CifWriter, UserTextCannotBreakTheFile) {
    LayerDescription* l = layout.NewLayer(2, "poly (gate); a/b", 0x10, 0, 0);
    l->cifName = "CP G;(x)";
    layout.NewSymbol(1, "pad; x\ty");
    Main().AddTextRecord(0, 0, 0, "f(x) = 1)", 1000, EditorSettings::DefaultTextFont(), 2);
    const std::string text = Save();
    EXPECT_NE(text.find("L CP_G__x_; (Vexlay: 2 poly [gate], a|b/"), std::string::npos) << text;
    EXPECT_NE(text.find("9 pad_~x~y;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("(VexText 0 0 0 1000 9 f[x] = 1]);\n"), std::string::npos) << text;
}

// A CIF name read with zero bytes in it was written as "L ;", so its records lost their layer.
TEST_F(CifWriter, ZeroBytesInNamesAreWrittenAsUnderscores) {
    using namespace std::string_literals;
    LayerDescription* l = layout.NewLayer(2, "a\0b"s, 0x10, 0, 0);
    l->cifName = "\0\0X"s;
    layout.NewSymbol(1, "s\0t"s)->AddRectangle(0, 0, 2, 2, 2);
    Main().AddCall(1, 0, 0);
    const std::string text = Save();
    EXPECT_NE(text.find("L __X; (Vexlay: 2 a_b/"), std::string::npos) << text;
    EXPECT_NE(text.find("9 s_t;\nL __X;\nB 2 2 1 1;\n"), std::string::npos) << text;
    Layout back;
    ASSERT_TRUE(LoadCifFile(back, path).Load());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().front();
    ASSERT_NE(back.SymbolByName("s_t"), nullptr);
    EXPECT_EQ(back.SymbolByName("s_t")->RecordCount(), 1);
}

TEST_F(CifWriter, TextsWriteFontMatrixAndCharacters) {
    FontBytes font{};
    font[0] = 0x00, font[1] = 0xF8, font[2] = 0xFF, font[3] = 0xFF;   // height -2048
    Main().AddTextRecord(10, 20, 0, "Hi", 500, font, 1);
    const std::string body = TopBody(Save());
    EXPECT_EQ(body.substr(0, 31), "L L1;\n(VexFont -2048 0 0 0 0 0 ");
    // Translation (10, 20) as doubles: 10.0 has the high word 0x40240000.
    EXPECT_NE(body.find("(VexTransform 0 1072693248 0 0 0 0 0 1072693248 0 1076101120 0 1077149696);\n"
                        "(VexText 10 20 0 500 2 Hi);\n"),
              std::string::npos)
        << body;
}

TEST_F(CifWriter, AFileThatCannotBeCreatedIsReported) {
    EXPECT_EQ(SaveCifFile(layout, dir.File("none/x.cif")).Save(-1), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
}

// A text that owned a group or another text was written with its count of direct members
// and read back with that count as its records, so its last members were lost.
struct OwnedRecord {
    char kind;   // 'T' text, 'G' group, 'B' box
    std::int32_t records, objects;
    bool member;
};
struct OwnerCase {
    const char* name;
    std::vector<OwnedRecord> records;
};
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }
class CifNestedOwners : public CifWriter, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(CifNestedOwners, ReadBackOwningTheSameRecords) {
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    int n = 0;
    for (const OwnedRecord& o : GetParam().records) {
        ++n;
        const RecordIndex r =
            o.kind == 'T'   ? Main().AddTextRecord(n, 0, o.records, "ab", 100, EditorSettings::DefaultTextFont(), 1)
            : o.kind == 'G' ? Main().AddGroupRecord(n, 0, o.records, o.objects)
                            : Main().AddRectangle(0, 0, 2 * n, 2, 1);
        if (o.member) Main().RecordWords(r)[0] |= std::int32_t(DPMEMBER);
    }
    Save();
    Layout back;
    ASSERT_TRUE(LoadCifFile(back, path).Load());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    const SymbolDescription* top = back.SymbolByName("MainSymbol");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(top->Words().begin(), top->Words().end()),
              std::vector<std::int32_t>(Main().Words().begin(), Main().Words().end()));
}

INSTANTIATE_TEST_SUITE_P(
    Owners, CifNestedOwners,
    ::testing::Values(
        OwnerCase{"TextOwningAGroupAndABox",
                  {{'T', 3, 0, false}, {'G', 1, 1, true}, {'B', 0, 0, true}, {'B', 0, 0, true}, {'B', 0, 0, false}}},
        OwnerCase{"TextOwningAText",
                  {{'T', 3, 0, false}, {'T', 1, 0, true}, {'B', 0, 0, true}, {'B', 0, 0, true}, {'B', 0, 0, false}}},
        OwnerCase{"GroupOwningAText",
                  {{'G', 4, 2, false}, {'T', 2, 0, true}, {'B', 0, 0, true}, {'B', 0, 0, true}, {'B', 0, 0, true},
                   {'B', 0, 0, false}}},
        // the innermost ends with all of them
        OwnerCase{"TextOwningAGroupOwningAText",
                  {{'T', 4, 0, false}, {'G', 3, 1, true}, {'T', 2, 0, true}, {'B', 0, 0, true}, {'B', 0, 0, true},
                   {'T', 0, 0, false}, {'B', 0, 0, false}}}),
    [](const ::testing::TestParamInfo<OwnerCase>& testInfo) { return std::string(testInfo.param.name); });

// A circle's diameter that a number of the file cannot hold was written as it came, so the
// file could not be read back: the largest radius writes and reads back, a larger one
// refuses the save with a message and leaves the old file as it was.
TEST_F(CifWriter, CirclesWriteTheirDiameterOnlyWhereANumberHoldsIt) {
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    const RecordIndex largest = Main().AddCircle(0, 0, 1073741823, 1);
    EXPECT_NE(Save().find("R 2147483646 0 0;\n"), std::string::npos);
    Layout back;
    ASSERT_TRUE(LoadCifFile(back, path).Load());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    ASSERT_EQ(back.SymbolByName("MainSymbol")->RecordCount(), 1);
    EXPECT_EQ(back.SymbolByName("MainSymbol")->RecordWords(0)[3], 1073741823);

    Main().RecordWords(largest)[3] = 1073741824;
    const std::string before = FileText(path);
    EXPECT_EQ(SaveCifFile(layout, path).Save(-1), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                                 "The circle of radius 1073741824 at (0, 0) in MainSymbol is too large for a CIF "
                                 "file: its diameter does not fit a number of the file.\nThe file " +
                                 path + " was not written."});
    EXPECT_EQ(FileText(path), before);
}

// Calls magnified as far as the reader takes them: their scales and direction, taken back out
// of each turned matrix, came to a unit in the last place above the limit for some angles, and
// the reader refused those calls of the saved file.
TEST_F(CifWriter, CallsMagnifiedToTheLimitReadBack) {
    layout.NewSymbol(3, "cell")->AddRectangle(0, 0, 2, 2, 1);
    constexpr double limit = 2147483647.0;
    for (int degrees = 1; degrees < 90; ++degrees) {
        const double a = degrees * M_PI / 180;
        Main().AddCallTransformed(3, {limit * std::cos(a), limit * std::sin(a), -limit * std::sin(a),
                                      limit * std::cos(a), 0, 0});
    }
    Save();
    boxes.Clear();
    Layout back;
    ASSERT_TRUE(LoadCifFile(back, path).Load());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().front();
    ASSERT_NE(back.SymbolByName(MainSymbolName), nullptr);
    EXPECT_EQ(back.SymbolByName(MainSymbolName)->RecordCount(), 89);
}

// Calls of the main symbol were written as "C -1": other readers refuse the number, and ours
// read it as a call of its own top level, one level above the main symbol's definition.
class CifMainSymbolCalls : public CifWriter {
protected:
    void SetUp() override { RegisterInterchangeFormats(); }
    // The layout of the tests, its main symbol's records held by `holder` and its calls
    // naming `mainId`: C calls B, which calls the main symbol turned; C calls it mirrored.
    static void Fill(Layout& l, SymbolDescription& holder, std::int32_t mainId) {
        l.NewLayer(1, std::nullopt, -1, 0, 0);
        holder.AddRectangle(0, 0, 10, 20, 1);
        holder.AddCircle(50, 50, 7, 1);
        SymbolDescription* b = l.NewSymbol(2, "B");
        b->AddRectangle(-4, -4, 4, 4, 1);
        b->AddCallTransformed(mainId, {0, 1, -1, 0, 100, 0});
        SymbolDescription* c = l.NewSymbol(3, "C");
        c->AddCall(2, 0, 500);
        c->AddCallTransformed(mainId, {-1, 0, 0, 1, 0, 0});
    }
};

TEST_F(CifMainSymbolCalls, NameTheMainSymbolsDefinitionAndReadBackAsDeep) {
    Fill(layout, Main(), -1);
    const std::string text = Save();
    EXPECT_EQ(text.find("C -"), std::string::npos) << text;
    EXPECT_NE(text.find("9 B;\nL L1;\nB 8 8 0 0;\nC 4 R0 30000 T100 0; (symbol 4);\nDF;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("C 4 MX T0 0; (symbol 4);\nDF;\n(Top level:);\nDS4 1 10;\n9 MainSymbol;\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 10), "DF;\nC 4;\nE");

    // The top level of the file is a call of the main symbol's definition. Being called by
    // B and C as well, that definition stays a symbol of its own: the main symbol read holds
    // one call of it, and every other symbol calls it as before, as deep as before.
    const Layout back(path);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    Layout expected;
    expected.MainSymbol()->SetName("top level");   // main symbols are paired whatever their names
    SymbolDescription* definition = expected.NewSymbol(4, MainSymbolName);
    Fill(expected, *definition, 4);
    expected.MainSymbol()->AddCall(4, 0, 0);
    EXPECT_TRUE(SameShapes(expected, back));
    EXPECT_TRUE(SameShapes(layout, back, {.flatten = true}));
}

TEST_F(CifMainSymbolCalls, FromTheEndOfAHundredThousandLevelChainReadBackOnASmallStack) {
    constexpr int levels = 100000;
    RunOnSmallStack([&] {
        layout.NewLayer(1, std::nullopt, -1, 0, 0);
        Main().AddRectangle(0, 0, 500, 500, 1);
        for (int k = 1; k <= levels; ++k)
            layout.NewSymbol(k, "C" + std::to_string(k))->AddCall(k == 1 ? -1 : k - 1, 10, 0);
        path = dir.File("chain.cif");
        ASSERT_EQ(SaveCifFile(layout, path).Save(-1), 1);
        EXPECT_NE(FileText(path).find("9 C1;\r\nC 100001 T10 0; (symbol 100001);\r\nDF;\r\n"), std::string::npos);
        const Layout back(path);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
        ASSERT_EQ(back.Symbols().size(), std::size_t(levels + 2));
        const SymbolDescription* definition = back.SymbolByName(MainSymbolName);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->Id(), levels + 1);
        EXPECT_EQ(RecordWords(definition->Words()), RecordWords(Main().Words()));
        const auto callsOnce = [&](const SymbolDescription& s, std::int32_t id, std::int32_t x) {
            return s.RecordCount() == 1 && HeaderKind(s.Header(s.FirstRecord())) == DPSYMBOL &&
                   s.RecordWords(s.FirstRecord())[CallIdWord] == id &&
                   ReadMatrix(s.RecordWords(s.FirstRecord()) + CallMatrixWord) ==
                       TransformMatrix{1, 0, 0, 1, double(x), 0};
        };
        EXPECT_TRUE(callsOnce(*back.MainSymbol(), levels + 1, 0));
        for (int k = 1; k <= levels; ++k) {
            const SymbolDescription* s = back.SymbolById(k);
            ASSERT_NE(s, nullptr) << k;
            ASSERT_TRUE(callsOnce(*s, k == 1 ? levels + 1 : k - 1, 10)) << k;
        }
        EXPECT_EQ(back.MainSymbol()->GetExtent(), (Box32{0, 0, 500, 500}));
    });
}

// ';' and white space are written as other characters: names that came out alike were
// renamed by the reader. The names that read back as they are keep their words; each other
// one that would read back as a name already given gets the first free suffix.
struct CifNameCase {
    const char* name;
    std::vector<std::string> names;      // the main symbol's first, then symbols 1, 2, ...
    std::vector<std::string> readBack;
};
void PrintTo(const CifNameCase& c, std::ostream* os) { *os << c.name; }
class CifSymbolNames : public CifWriter, public ::testing::WithParamInterface<CifNameCase> {
protected:
    void SetUp() override { RegisterInterchangeFormats(); }
};

TEST_P(CifSymbolNames, ReadBackDistinctWithTheirOwnRecords) {
    const CifNameCase& c = GetParam();
    layout.NewLayer(1, std::nullopt, -1, 0, 0);
    Main().SetName(c.names[0]);
    Main().AddRectangle(0, 0, 2, 2, 1);
    for (std::size_t k = 1; k < c.names.size(); ++k)
        layout.NewSymbol(std::int32_t(k), c.names[k])->AddRectangle(0, 0, 2 * std::int32_t(k) + 2, 2, 1);
    Save();
    const Layout back(path);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    ASSERT_EQ(back.Symbols().size(), c.names.size());
    EXPECT_EQ(back.MainSymbol()->Name(), c.readBack[0]);
    EXPECT_EQ(RecordWords(back.MainSymbol()->Words()), RecordWords(Main().Words()));
    for (std::size_t k = 1; k < c.names.size(); ++k) {
        const SymbolDescription* s = back.SymbolById(std::int32_t(k));
        ASSERT_NE(s, nullptr) << k;
        EXPECT_EQ(s->Name(), c.readBack[k]) << k;
        EXPECT_EQ(RecordWords(s->Words()), RecordWords(layout.SymbolById(std::int32_t(k))->Words())) << k;
    }
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Clashes, CifSymbolNames,
    ::testing::Values(
        CifNameCase{"SemicolonAfterItsNamesake", {"MainSymbol", "a_b", "a;b"}, {"MainSymbol", "a_b", "a_b_1"}},
        CifNameCase{"SemicolonBeforeItsNamesake", {"MainSymbol", "a;b", "a_b"}, {"MainSymbol", "a_b_1", "a_b"}},
        CifNameCase{"SuffixTakenToo", {"MainSymbol", "a;b", "a_b_1", "a_b"}, {"MainSymbol", "a_b_2", "a_b_1", "a_b"}},
        CifNameCase{"TwoChangedNamesFirstComeFirst", {"MainSymbol", "x;"s, "x\0"s}, {"MainSymbol", "x_", "x__1"}},
        CifNameCase{"WhiteSpaceAndTilde", {"MainSymbol", "p~q", "p\tq", "p q"}, {"MainSymbol", "p q_1", "p q_2", "p q"}},
        CifNameCase{"TheMainSymbol", {"m;n", "m_n"}, {"m_n_1", "m_n"}},
        CifNameCase{"NoClash", {"MainSymbol", "pad;1", "pad 2", "pad_3"}, {"MainSymbol", "pad_1", "pad 2", "pad_3"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The suffixes of many names that come out alike are found in one pass over the symbols.
TEST_F(CifWriter, ManyNamesThatComeOutAlikeGetTheirSuffixesInLinearTime) {
    // Ten characters each of ';', '\0' or '_' all write "__________"; the last name is that.
    const std::string plain(10, '_');
    const auto names = [&](int n) {
        std::vector<std::string> list;
        for (int i = 0; i + 1 < n; ++i) {
            std::string name;
            for (int d = 0, v = i; d < 10; ++d, v /= 3) name.push_back(";\0_"[v % 3]);
            list.push_back(name);
        }
        list.push_back(plain);
        return list;
    };
    const auto seconds = [&](int n) {
        Layout l;
        for (const std::string& name : names(n)) l.NewSymbol(std::int32_t(l.Symbols().size()), name);
        const double t0 = CpuSeconds();
        EXPECT_EQ(SaveCifFile(l, dir.File("many.cif")).Save(-1), 1);
        return CpuSeconds() - t0;
    };
    const auto [small, large] = SmallAndLarge([&] { return seconds(2000); }, [&] { return seconds(20000); },
                                              [](double s, double l) { return l < 20 * s + 0.05; });
    EXPECT_LT(large, 20 * small + 0.05) << small << " s, then " << large << " s";

    // The last file written holds the 20,000: the name that writes as itself keeps its word,
    // the others take the suffixes in list order.
    Layout back;
    ASSERT_TRUE(LoadCifFile(back, dir.File("many.cif")).Load());
    for (int i = 0; i < 20000; ++i) {
        const SymbolDescription* s = back.SymbolById(i + 1);
        ASSERT_NE(s, nullptr) << i;
        ASSERT_EQ(s->Name(), i + 1 < 20000 ? plain + "_" + std::to_string(i + 1) : plain) << i;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
