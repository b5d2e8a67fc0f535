// Record words print by kind and fields, so that a failing comparison can be read.
#include "core/testsupport/RecordWords.h"

#include "core/Unitlayout.h"
#include "core/Unitsettings.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lets bit patterns that use the top bit be written as unsigned constants.
constexpr std::int32_t W(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Uses GoogleTest's own printer rather than DescribeRecords, so the tests also show that PrintTo
// is found.
std::string Printed(const RecordWords& words) {
    std::ostringstream os;
    ::testing::internal::UniversalPrint(words, &os);
    return os.str();
}

// One record of every kind, made by the constructors.
RecordWords EveryKind() {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    const std::int32_t triangle[] = {0, 0, 10, 0, 5, 8};
    const std::int32_t line[] = {0, 0, 100, 0};
    s.AddRectangle(0, 0, 10, 20, 1);
    // The angle is given in degrees and stored in thousandths: 90.0 prints as a90000.
    s.AddBox(100, 200, 10, 4, 90.0, 2);
    s.AddPolygon(triangle, 3, 3);
    s.AddWire(line, 2, 101, WireEndExtended, 4);
    s.AddCircle(1, 2, 3, 5);
    s.AddRing(0, 0, 100, 31, 6);
    // One packed word: width 100, end style 1 and the clockwise flag, printed as "w100 e1 cw".
    s.AddArcWire(0, 0, 1000, 0, 0, 1000, W(100u | 1u << 28 | ArcClockwise), 7);
    s.AddTextRecord(10, 20, 0, "AB\"C", 500, EditorSettings::DefaultTextFont(), 8);
    // The measurement is written as raw words into an allocated record of five, header included.
    const std::int32_t mark[] = {MakeHeader(DPMEAS, 9, 5), 1, 2, 3, 4};
    std::copy(std::begin(mark), std::end(mark), s.RecordWords(s.AllocRecord(5)));
    s.AddGroupRecord(5, 6, 2, 1);
    s.AddCallTransformed(42, {0, 1, -1, 0, 7, 8});
    const auto w = s.Words();
    // Copies the words out, since the layout that owns them ends with this function.
    return RecordWords(w);
}

TEST(RecordWordsPrint, ARectangleHeaderPrintsAsItsKindLayerAndCorners) {
    // The header is written as a number here, so kind, layer and length are checked without the
    // help of MakeHeader.
    EXPECT_EQ(Printed({W(0x01010005), 0, 0, 10, 20}), "RECT L1 (0,0;10,20)");
    EXPECT_EQ(Printed({MakeHeader(DPRECT, 3, 5) | W(DPSELECTED | DPMEMBER), -1, -2, 3, 4}),
              "RECT L3 DPSELECTED DPMEMBER (-1,-2;3,4)");
}

TEST(RecordWordsPrint, EveryKindPrintsItsFields) {
    const std::vector<std::string> expected = {
        "RECT L1 (0,0;10,20)",
        "BOX L2 (100,200) l10 w4 a90000",
        "POLY L3 [0,0;10,8] (0,0;10,0;5,8)",
        "WIRE L4 [0,0;100,0] w101 e2 (0,0;100,0)",
        "CIRCLE L5 (1,2) r3",
        "RING L6 (0,0) r100 w31",
        "ARCWIRE L7 (1000,0) c(0,0) (0,1000) w100 e1 cw",
        "TEXT L8 (10,20) members0 h500 m[1 0 0 1 10 20] font "
        "00F8FFFF000000000000000000000000000000000000000107000020 \"Arial\" n4 \"AB\\\"C\"",
        "MEAS L9 (1,2;3,4)",
        "GROUP L0 (5,6) records2 objects1",
        "CALL L0 id42 [0,0;0,0] m[0 1 -1 0 7 8]",
    };
    // Several records print with each on an indented line of its own, starting with a line break;
    // a single record prints without one.
    std::string joined;
    for (const std::string& line : expected) joined += "\n    " + line;
    EXPECT_EQ(Printed(EveryKind()), joined);
}

TEST(RecordWordsPrint, WordsThatFrameNoRecordOfTheirKindPrintAsNumbers) {
    struct Case {
        RecordWords words;
        std::string printed;
    };
    // The first four are framed, but their length does not suit the kind or the kind is unknown. A
    // polygon of 6 words, for instance, would leave one number without its partner. In the next
    // two the header's length is zero or runs past the end, so the rest is listed as it is, header
    // included. In the last of these the good circle before it still prints by its fields.
    const Case cases[] = {
        {{MakeHeader(DPRECT, 1, 6), 1, 2, 3, 4, 5}, "RECT L1 length 6: 1 2 3 4 5"},
        {{MakeHeader(DPPOLY, 1, 6), 0, 0, 1, 1, 7}, "POLY L1 length 6: 0 0 1 1 7"},
        {{MakeHeader(0, 2, 2), 9}, "KIND0 L2 length 2: 9"},
        {{MakeHeader(17, 0, 1)}, "KIND17 L0 length 1: "},
        {{MakeHeader(DPCIRCLE, 1, 0), 1, 2}, "unframed words: 83951616 1 2"},
        {{W(0x05010004), 1, 2, 3, MakeHeader(DPRECT, 1, 5), 0, 0},
         "\n    CIRCLE L1 (1,2) r3\n    unframed words: 16842757 0 0"},
        {{}, "(no records)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Printed(c.words), c.printed);
}

TEST(RecordWordsPrint, TextPaddingThatIsNotZeroShows) {
    RecordWords w = EveryKind();
    // The records before the text take 5 + 6 + 11 + 10 + 4 + 5 + 8 = 49 words. The text's own 34
    // end with the count at 32 and one word of characters at 33. A change to EveryKind moves these
    // numbers, which the assertion below is there to notice.
    RecordWords text(std::span<const std::int32_t>(w).subspan(49, 34));
    ASSERT_EQ(HeaderKind(text[0]), DPTEXT);
    text[33] = W(std::uint32_t(text[33]) | 0x7Fu << 24);   // four characters fill the word: none to pad
    // Three characters still need one word, so the length fits and the fourth byte, set to 7F
    // above, becomes padding.
    text[32] = 3;
    EXPECT_NE(Printed(text).find("n3 \"AB\\\"\" pad\"\\x7F\""), std::string::npos) << Printed(text);
}

// Whatever word of whatever record changes, the print changes: no field is left out.
TEST(RecordWordsPrint, AChangeOfAnyWordChangesThePrint) {
    const RecordWords original = EveryKind();
    const std::string before = DescribeRecords(original);
    // Covers headers too: a flipped length bit can change how everything after it is framed, and
    // that must show as well. In a matrix the lowest bit alters only the last digits of a number,
    // so this also requires matrices to be printed in full precision.
    for (std::size_t i = 0; i < original.size(); ++i)
        for (int bit : {0, 7, 15, 20, 26, 31}) {
            RecordWords changed = original;
            // Flipped as unsigned, because bit 31 is the sign bit of the word.
            changed[i] = W(std::uint32_t(changed[i]) ^ (1u << bit));
            EXPECT_NE(DescribeRecords(changed), before) << "word " << i << " bit " << bit;
        }
}

}   // namespace
