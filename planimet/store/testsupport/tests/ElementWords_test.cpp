// Store records print by type and fields, so that a failing comparison can be read.
#include "store/testsupport/ElementWords.h"

#include "store/ElementRecord.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Goes through GoogleTest's own printer instead of calling DescribeElements, so the tests also
// notice if PrintTo is no longer picked and the words print as a plain container.
std::string Printed(const ElementWords& words) {
    std::ostringstream os;
    ::testing::internal::UniversalPrint(words, &os);
    return os.str();
}

// One record of every type and form.
ElementWords EveryType() {
    ElementWords w = {
        MakeHeader(4, 2, Rectangle),
        Word(0),
        Word(-30),
        30u << 16 | 10,
        MakeHeader(5, 2, Rectangle) | kSelectedBit,
        Word(-5),
        Word(-6),
        70000,
        80000,
        MakeHeader(5, 3, Box),
        Word(10),
        Word(20),
        40u << 16 | 30,
        PackDirection(1, -1),
        MakeHeader(6, 3, Box),
        Word(10),
        Word(20),
        50000,
        60000,
        PackDirection(0, 1),
        MakeHeader(9, 1, Polygon),
        0,
        0,
        10,
        8,
        0,
        0,
        10,
        0,
        MakeHeader(8, 1, ShortPolygon) | kDrawnBit,
        Word(-100),
        50,
        0,
        0,
        PackOffset(0, 0),
        PackOffset(10, 0),
        PackOffset(5, 8),
        MakeHeader(10, 4, Wire),
        0,
        0,
        100,
        0,
        5,
        0,
        0,
        100,
        0,
        MakeHeader(8, 4, ShortWire),
        0,
        0,
        100,
        0,
        5,
        PackOffset(0, 0),
        PackOffset(100, 0),
        MakeHeader(4, 5, Circle),
        1,
        2,
        3,
        MakeHeader(5, 6, Ring),
        0,
        0,
        100,
        31,
        MakeHeader(6, 0, GroupRef) | kRemovalMark,
        0,
        0,
        9,
        9,
        7,
        MakeHeader(7, 0, EmbeddedGroup),
        1,
        2,
        3,
        4,
        12,
        2,
    };
    // The words after the id start as zeros and are filled by WriteMatrix. The value 0.1 has no
    // exact binary form, so it also shows that the matrix prints in short decimal form.
    std::uint32_t ref[18] = {MakeHeader(18, 0, SymbolRef), 0, 0, 0, 0, 42};
    WriteMatrix(ref, {0, 1, -1, 0, 7, 0.1});
    w.insert(w.end(), std::begin(ref), std::end(ref));
    return w;
}

TEST(ElementWordsPrint, EveryTypePrintsItsFields) {
    // With several records each goes on an indented line of its own. The short polygon shows the
    // offsets resolved: corner (-100,50) plus (5,8) reads (-95,58).
    EXPECT_EQ(Printed(EveryType()),
              "\n    RECT L2 short (0,-30) 10x30"
              "\n    RECT L2 SELECTED (-5,-6;70000,80000)"
              "\n    BOX L3 short (10,20) w30 l40 dir(1,-1)"
              "\n    BOX L3 (10,20) w50000 l60000 dir(0,1)"
              "\n    POLY L1 [0,0;10,8] (0,0;10,0)"
              "\n    SPOLY L1 DRAWN [-100,50;0,0] (-100,50;-90,50;-95,58)"
              "\n    WIRE L4 [0,0;100,0] half5 (0,0;100,0)"
              "\n    SWIRE L4 [0,0;100,0] half5 (0,0;100,0)"
              "\n    CIRCLE L5 (1,2) r3"
              "\n    RING L6 (0,0) r100 half31"
              "\n    GROUPREF L0 REMOVED [0,0;9,9] id7"
              "\n    GROUP L0 [1,2;3,4] id12 members2"
              "\n    SYMBOLREF L0 [0,0;0,0] id42 m[0 1 -1 0 7 0.1]");
}

TEST(ElementWordsPrint, WordsThatFrameNoRecordOfTheirTypePrintAsNumbers) {
    struct Case {
        ElementWords words;
        std::string printed;
    };
    // The first two are framed well but have a length or type without fields, so their numbers
    // follow. The circle with bit 28 has a fitting length and keeps its fields. A length of zero
    // gives no next record to step to, so even the header is listed as a number. A single record
    // stays on one line, without the indent.
    const Case cases[] = {
        {{MakeHeader(6, 1, Rectangle), 1, 2, 3, 4, 5}, "RECT L1 length 6: 1 2 3 4 5"},
        {{MakeHeader(3, 2, 7), 8, 9}, "TYPE7 L2 length 3: 8 9"},
        {{MakeHeader(4, 1, Circle) | 1u << 28, 1, 2, 3}, "CIRCLE L1 BIT28 (1,2) r3"},
        {{MakeHeader(0, 1, Circle), 1, 2}, "unframed words: 134283264 1 2"},
        {{}, "(no records)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Printed(c.words), c.printed);
}

// Whatever word of whatever record changes, the print changes: no field is left out.
TEST(ElementWordsPrint, AChangeOfAnyWordChangesThePrint) {
    const ElementWords original = EveryType();
    const std::string before = DescribeElements(original);
    // The 95 words with 7 bits each make 665 changes. Bits 15 and 16 lie on either side of the
    // border between packed halves, 28 belongs to no header field and 31 is the sign of a
    // coordinate. A flip in a header's length also shifts where the later records begin, which
    // must show too.
    for (std::size_t i = 0; i < original.size(); ++i)
        for (int bit : {0, 7, 15, 16, 20, 28, 31}) {
            // A fresh copy for each flip, so that the print differs from the original by one bit
            // alone.
            ElementWords changed = original;
            changed[i] ^= 1u << bit;
            EXPECT_NE(DescribeElements(changed), before) << "word " << i << " bit " << bit;
        }
}

}   // namespace
