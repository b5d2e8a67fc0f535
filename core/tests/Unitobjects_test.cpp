/*
 * Checks how a symbol stores its drawing records: one growing buffer of 32-bit words in which a
 * record is named by the index of its first word and its header tells its length. The tests build
 * records through the symbol's own functions, then compare raw words, the walk from record to
 * record, the extent and the undo entries. A second group links three symbols by calls to check
 * that recursion is refused and that extents pass through the call's matrix.
 */
#include "ui/RecordingMessageBoxes.h"
#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Records : public ::testing::Test {
protected:
    Layout layout;
    // Refers into layout, so layout must be declared first: members are initialised in the order
    // of their declaration.
    SymbolDescription& main = *layout.MainSymbol();
    RecordingMessageBoxes boxes;
};

// Two implementations must build the same words from the same constructor calls.
TEST_F(Records, ConstructorSequenceGivesExactWords) {
    // Layers 1 to 8 differ from record to record, so a layer written to the wrong header shows up
    // in the comparison.
    const std::int32_t triangle[] = {0, 0, 10, 0, 5, 8};
    const std::int32_t line[] = {0, 0, 100, 0};
    main.AddRectangle(10, 20, 0, 5, 1);
    main.AddBox(100, 200, 10, 4, 90.0, 2);
    main.AddPolygon(triangle, 3, 3);
    main.AddWire(line, 2, 101, WireEndExtended, 4);
    main.AddCircle(1, 2, 3, 5);
    main.AddRing(0, 0, 100, 31, 6);
    main.AddArcWire(0, 0, 1000, 0, 0, 1000, W(100u | 1u << 28), 7);
    main.AddTextRecord(10, 20, 0, "ABCDE", 500, EditorSettings::DefaultTextFont(), 8);
    main.AddGroupRecord(5, 6, 2, 1);
    main.AddCall(42, 7, 8);   // a symbol that does not exist yet

    // A header has the kind in its top byte, the layer in the next and the length in words in the
    // low 16 bits: 0x0404000A is kind 4, layer 4, 10 words. Polygon, wire and call carry their
    // extent right after the header; the wire's spans its points without the width. Matrices are
    // doubles with the low word first, so 1.0 is 0, 0x3FF00000. The call's extent is zero because
    // symbol 42 does not exist.
    const RecordWords expected = {
        W(0x01010005), 0, 5, 10, 20,
        W(0x02020006), 100, 200, 10, 4, 90000,
        W(0x0303000B), 0, 0, 10, 8, 0, 0, 10, 0, 5, 8,
        W(0x0404000A), 0, 0, 100, 0, W(0x20000065), 0, 0, 100, 0,
        W(0x05050004), 1, 2, 3,
        W(0x06060005), 0, 0, 100, 31,
        W(0x07070008), 1000, 0, 0, 0, 0, 1000, W(0x10000064),
        W(0x08080023), 10, 20, 0, 500,
        0, W(0x3FF00000), 0, 0, 0, 0, 0, W(0x3FF00000), 0, W(0x40240000), 0, W(0x40340000),
        W(0xFFFFF800), 0, 0, 0, 0, W(0x01000000), W(0x20000007), W(0x61697241), 0x6C, 0, 0, 0, 0,
        0, 0,
        5, W(0x44434241), 0x45,
        W(0x0A000005), 5, 6, 2, 1,
        W(0x0B000012), 0, 0, 0, 0, 42,
        0, W(0x3FF00000), 0, 0, 0, 0, 0, W(0x3FF00000), 0, W(0x401C0000), 0, W(0x40200000),
    };
    EXPECT_EQ(WordsOf(main), expected);
    EXPECT_EQ(main.RecordCount(), 10);
    EXPECT_EQ(main.CallCount(), 1);
    EXPECT_EQ(main.ChildIds(), std::vector<std::int32_t>{42});
    // One UNDO_INSERTED per record, each at the record's word index.
    const std::vector<std::int32_t> undo = {100, 0, 3, 100, 5, 3, 100, 11, 3, 100, 22, 3,
                                            100, 32, 3, 100, 36, 3, 100, 41, 3, 100, 49, 3,
                                            100, 84, 3, 100, 89, 3};
    // The indices are running sums of the record lengths: 5, then 5 + 6 = 11, then 11 + 11 = 22,
    // up to 89.
    EXPECT_EQ(std::vector<std::int32_t>(main.UndoList().Words().begin(), main.UndoList().Words().end()),
              undo);
}

TEST_F(Records, WalkersFollowLengthsAndSelection) {
    const RecordIndex a = main.AddRectangle(0, 0, 1, 1, 0);
    const RecordIndex b = main.AddCircle(0, 0, 5, 0);
    const RecordIndex c = main.AddRectangle(0, 0, 2, 2, 0);
    EXPECT_EQ(main.FirstRecord(), a);
    EXPECT_EQ(main.NextRecord(a), b);
    EXPECT_EQ(main.NextRecord(b), c);
    EXPECT_EQ(main.NextRecord(c), NoRecord);
    EXPECT_EQ(main.FirstSelected(), NoRecord);
    SetSelected(main, b);
    EXPECT_EQ(main.FirstSelected(), b);
    // The last selected record has no successor even though an unselected one follows.
    EXPECT_EQ(main.NextSelected(b), NoRecord);
}

TEST_F(Records, EmptySymbolHasNoRecords) {
    SymbolDescription* s = layout.NewSymbol(1, "A");
    EXPECT_EQ(s->FirstRecord(), NoRecord);
    EXPECT_EQ(s->FirstSelected(), NoRecord);
    // There is no record at index 0 to resize, so the call is refused.
    EXPECT_EQ(s->ResizeRecord(0, 5), NoRecord);
    EXPECT_EQ(s->GetExtent(), (Box32{0, 0, 0, 0}));
}

TEST_F(Records, FirstRecordSetsTheExtentAndTheSecondGrowsIt) {
    main.AddRectangle(10, 20, 30, 40, 0);
    // The first record replaces the zero extent. Joining it with the zeros would have given (0, 0,
    // 30, 40).
    EXPECT_EQ(main.GetExtent(), (Box32{10, 20, 30, 40}));
    main.AddCircle(0, 0, 5, 0);
    EXPECT_EQ(main.GetExtent(), (Box32{-5, -5, 30, 40}));
}

// A text header does not grow the extent: its first glyph used to be joined with the
// zeros of the emptied symbol instead of setting the extent.
TEST_F(Records, FirstGrowthAfterEmptyingSetsTheExtent) {
    main.AddRectangle(-100, -100, -50, -50, 0);
    main.ClearContents();
    const std::int32_t glyph[] = {1000, 1000, 1100, 1000, 1100, 1200};
    main.AddTextRecord(1000, 1000, 1, "A", 200, EditorSettings::DefaultTextFont(), 0);
    const RecordIndex g = main.AddPolygon(glyph, 3, 0);
    // Marks the polygon as belonging to the text header in front of it.
    SetMember(main, g);
    EXPECT_EQ(main.GetExtent(), (Box32{1000, 1000, 1100, 1200}));

    // Likewise a copied group: the copy of its header grows nothing, its members do.
    SymbolDescription* other = layout.NewSymbol(1, "B");
    const RecordIndex group = main.AddGroupRecord(0, 0, 1, 1);
    const RecordIndex member = main.AddRectangle(500, 600, 700, 800, 0);
    SetMember(main, member);
    other->CopyRecord(main, group);
    EXPECT_EQ(other->GetExtent(), (Box32{500, 600, 700, 800}));
}

TEST_F(Records, BoxStoresMillidegreesAndGrowsByItsRotatedHalves) {
    const RecordIndex r = main.AddBox(0, 0, 10, 4, 90.0, 0);
    EXPECT_EQ(main.RecordWords(r)[5], 90000);
    // Turned by 90 degrees, the half length 5 lies along y and the half width 2 along x.
    EXPECT_EQ(main.GetExtent(), (Box32{-2, -5, 2, 5}));
    const RecordIndex half = main.AddBox(0, 0, 10, 4, -0.0005, 0);
    EXPECT_EQ(main.RecordWords(half)[5], -1);   // half away from zero
}

// The constructor grows the extent by the angle it was given; the millidegrees stored in
// the record serve the record's own extent.
TEST_F(Records, BoxGrowsByTheAngleAsGivenNotAsStored) {
    const RecordIndex r = main.AddBox(0, 0, 10, 2000000, 0.0004, 0);
    EXPECT_EQ(main.RecordWords(r)[5], 0);
    // The sine of 0.0004 degrees times the half height of 1000000 is about 7, which widens x from
    // 5 to 12. In the record the angle has been rounded to 0 thousandths, so the extent computed
    // from it stays at 5.
    EXPECT_EQ(main.GetExtent(), (Box32{-12, -1000000, 12, 1000000}));
    Box32 e;
    ASSERT_TRUE(main.RecordExtent(r, e));
    EXPECT_EQ(e, (Box32{-5, -1000000, 5, 1000000}));
}

TEST_F(Records, ArcWireWithStartOnStopIsARing) {
    const RecordIndex r =
        main.AddArcWire(0, 0, 10, 0, 10, 0, W(250u | 1u << 28 | ArcClockwise), 3);
    ASSERT_NE(r, NoRecord);
    // A ring has a centre, a radius and a width, so the end style and direction bits are dropped
    // and 250 is stored alone.
    EXPECT_EQ(main.Record(r).size(), 5u);
    EXPECT_EQ(HeaderKind(main.Header(r)), DPRING);
    EXPECT_EQ(HeaderLayer(main.Header(r)), 3);
    EXPECT_EQ(main.RecordWords(r)[3], 10);
    EXPECT_EQ(main.RecordWords(r)[4], 250);
}

TEST_F(Records, TextLengthPacksFourCharactersAWord) {
    const FontBytes font = EditorSettings::DefaultTextFont();
    const RecordIndex four = main.AddTextRecord(0, 0, 0, "WXYZ", 1, font, 0);
    ASSERT_EQ(main.Record(four).size(), 34u);
    // The first character is in the lowest byte: W is 0x57. The characters start at word 33, so
    // four of them need 34 words and a fifth takes one more.
    EXPECT_EQ(main.RecordWords(four)[33], W(0x5A595857));   // no terminating zero byte
    const RecordIndex five = main.AddTextRecord(0, 0, 0, "WXYZA", 1, font, 0);
    EXPECT_EQ(main.Record(five).size(), 35u);
    std::string storage;
    EXPECT_EQ(TextCharacters(main.RecordWords(five), storage), "WXYZA");
    EXPECT_EQ(ReadFontBytes(main.RecordWords(five) + TextFontWord), font);
    EXPECT_EQ(ReadMatrix(main.RecordWords(five) + TextMatrixWord), TransformMatrix::Identity());
}

// The 16-bit length field must never wrap: such records are refused.
TEST_F(Records, RecordsOverTheLengthFieldAreRefused) {
    std::vector<std::int32_t> points(2 * (MaxPolygonPoints + 1), 7);
    EXPECT_EQ(main.AddPolygon(points.data(), MaxPolygonPoints + 1, 0), NoRecord);
    EXPECT_EQ(main.AddWire(points.data(), MaxWirePoints + 1, 10, 0, 0), NoRecord);
    EXPECT_EQ(main.AddPolygon(points.data(), 0, 0), NoRecord);
    EXPECT_EQ(main.RecordCount(), 0);
    const RecordIndex big = main.AddPolygon(points.data(), MaxPolygonPoints, 0);
    ASSERT_NE(big, NoRecord);
    // A polygon needs 5 words besides its points, so 32765 points give 5 + 65530 = 65535, the most
    // that 16 bits can hold.
    EXPECT_EQ(HeaderLength(main.Header(big)), 65535);
    const RecordIndex wire = main.AddWire(points.data(), MaxWirePoints, 10, 0, 0);
    ASSERT_NE(wire, NoRecord);
    // The width word makes it 6 besides the points, so a wire holds one point less: 6 + 2 * 32764
    // = 65534.
    EXPECT_EQ(HeaderLength(main.Header(wire)), 65534);
    EXPECT_EQ(main.AddTextRecord(0, 0, 0, std::string(MaxTextCharacters + 1, 'x'), 1,
                                 EditorSettings::DefaultTextFont(), 0),
              NoRecord);
    EXPECT_NE(main.AddTextRecord(0, 0, 0, std::string(MaxTextCharacters, 'x'), 1,
                                 EditorSettings::DefaultTextFont(), 0),
              NoRecord);
    EXPECT_EQ(main.AllocRecord(65536), NoRecord);
    EXPECT_EQ(main.ResizeRecord(big, 65536), NoRecord);
    // A length of zero would keep a walk from moving past the record.
    EXPECT_EQ(main.ResizeRecord(big, 0), NoRecord);
    // A refused resize leaves the header as it was.
    EXPECT_EQ(HeaderLength(main.Header(big)), 65535);
    EXPECT_EQ(main.RecordCount(), 3);
}

TEST_F(Records, ResizeMovesTheRecordsBehindAndKeepsHeaderBits) {
    const RecordIndex a = main.AddRectangle(0, 0, 1, 1, 9);
    const RecordIndex b = main.AddCircle(4, 5, 6, 0);
    SetSelected(main, a);
    // Growing from 5 to 9 words pushes the circle back by 4. The later cut to 3 words pulls it
    // forward to index 3, leaving 3 + 4 = 7 words in use.
    ASSERT_EQ(main.ResizeRecord(a, 9), a);
    EXPECT_EQ(HeaderLength(main.Header(a)), 9);
    EXPECT_TRUE(HeaderHas(main.Header(a), DPSELECTED));
    EXPECT_EQ(HeaderLayer(main.Header(a)), 9);
    EXPECT_EQ(main.NextRecord(a), b + 4);
    EXPECT_EQ(main.Record(b + 4)[3], 6);
    ASSERT_EQ(main.ResizeRecord(a, 3), a);
    EXPECT_EQ(main.NextRecord(a), 3);
    EXPECT_EQ(main.Record(3)[1], 4);
    EXPECT_EQ(main.WordsInUse(), 7);
    EXPECT_EQ(main.RecordCount(), 2);
}

// Appending moves the buffer; records are designated by index and keep their words.
TEST_F(Records, GrowthKeepsEveryRecordAtItsIndex) {
    std::vector<RecordIndex> at;
    for (int i = 0; i < 20000; ++i) at.push_back(main.AddRectangle(i, -i, i + 3, i, i & 0xFF));
    // Rectangles are 5 words long, so number i must start at 5 * i. The stride of 997 samples the
    // whole range with changing layers.
    for (int i = 0; i < 20000; i += 997) {
        EXPECT_EQ(at[std::size_t(i)], 5 * i);
        const auto rec = main.Record(at[std::size_t(i)]);
        EXPECT_EQ(rec[0], MakeHeader(DPRECT, i & 0xFF, 5));
        EXPECT_EQ(rec[1], i);
        EXPECT_EQ(rec[2], -i);
    }
    EXPECT_EQ(main.WordsInUse(), 100000);
    EXPECT_EQ(main.GetExtent(), (Box32{0, -19999, 20002, 19999}));
}

TEST_F(Records, LayerIsTakenModulo256) {
    // 263 does not fit in the layer byte. The excess must be cut off, or it would spill into the
    // kind next to it.
    const RecordIndex r = main.AddRectangle(0, 0, 1, 1, 256 + 7);
    EXPECT_EQ(HeaderKind(main.Header(r)), DPRECT);
    EXPECT_EQ(HeaderLayer(main.Header(r)), 7);
}

TEST(TransformPointsTest, RoundsHalvesAwayFromZero) {
    std::int32_t p[] = {3, -3, 1, 1};
    // 3 becomes 1.5 and then 2, -3 becomes -1.5 and then -2, and 1 becomes 0.5 and then 1.
    TransformPoints(p, 2, {0.5, 0, 0, 0.5, 0, 0});
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], -2);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[3], 1);
    std::int32_t q[] = {100, 50};
    TransformPoints(q, 1, {0, 1, -1, 0, 10, 20});   // rotation by 90 degrees, then a shift
    // x is 0 * 100 - 1 * 50 + 10 and y is 1 * 100 + 0 * 50 + 20.
    EXPECT_EQ(q[0], -40);
    EXPECT_EQ(q[1], 120);
    std::int32_t far[] = {2000000000, 0};
    TransformPoints(far, 1, {2, 0, 0, 2, 0, 0});
    EXPECT_EQ(far[0], 2147483647);   // clamped, never wrapped
}

class Calls : public Records {
protected:
    // Builds the chain A calls B calls C from the bottom up, because a call takes its extent from
    // the called symbol when it is added. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        a = layout.NewSymbol(1, "A");
        b = layout.NewSymbol(2, "B");
        c = layout.NewSymbol(3, "C");
        c->AddRectangle(0, 0, 100, 50, 0);
        ASSERT_NE(b->AddCall(3, 0, 0), NoRecord);
        ASSERT_NE(a->AddCall(2, 1000, 0), NoRecord);
    }
    SymbolDescription* a = nullptr;
    SymbolDescription* b = nullptr;
    SymbolDescription* c = nullptr;
};

TEST_F(Calls, ACallThatWouldRecurseIsRefused) {
    // Compared after the refusals to show that no words were left behind.
    const int words = c->WordsInUse();
    EXPECT_EQ(c->AddCall(3, 0, 0), NoRecord);   // itself
    EXPECT_EQ(c->AddCall(1, 0, 0), NoRecord);   // A calls C through B
    EXPECT_EQ(c->AddCallTransformed(2, TransformMatrix::Identity()), NoRecord);
    EXPECT_EQ(c->WordsInUse(), words);
    // Each of the three refusals shows its own message.
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].text, "Cannot insert a parent symbol into one of it's child symbols!");
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::Ok);
}

TEST_F(Calls, CallExtentIsTheCalledExtentTransformed) {
    const RecordIndex r = a->AddCallTransformed(3, {0, 1, -1, 0, 0, 0});
    // Words 1 to 4 of a call hold its extent. The quarter turn maps (x, y) to (-y, x), so C's 100
    // by 50 area covers x from -50 to 0 and y from 0 to 100.
    EXPECT_EQ(a->Record(r)[1], -50);
    EXPECT_EQ(a->Record(r)[2], 0);
    EXPECT_EQ(a->Record(r)[3], 0);
    EXPECT_EQ(a->Record(r)[4], 100);
    const RecordIndex t = main.AddCall(3, 10, 20);
    EXPECT_EQ(main.Record(t)[1], 10);
    EXPECT_EQ(main.Record(t)[4], 70);
    EXPECT_EQ(main.GetExtent(), (Box32{10, 20, 110, 70}));
    // Symbol 2 comes from the set-up and 3 from the call added above.
    EXPECT_EQ(a->ChildIds(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(a->CallCount(), 2);
}

TEST_F(Records, CopyOfANestedGroupCopiesItsMemberCountOnce) {
    // outer group (4 member records): rect, inner group (2: rect, rect), circle; then a stranger
    const RecordIndex outer = main.AddGroupRecord(0, 0, 5, 3);
    SetMember(main, main.AddRectangle(0, 0, 10, 10, 1));
    SetMember(main, main.AddGroupRecord(20, 20, 2, 2));
    SetMember(main, main.AddRectangle(20, 20, 30, 30, 1));
    SetMember(main, main.AddRectangle(40, 40, 50, 50, 1));
    SetMember(main, main.AddCircle(100, 100, 5, 1));
    main.AddRectangle(-500, -500, -400, -400, 1);
    SetSelected(main, outer);
    const std::vector<std::int32_t> before = WordsOf(main);
    // Five steps from the group header reach the circle, the last member, and its 4 words complete
    // the group.
    const int groupWords = main.NextRecord(main.NextRecord(main.NextRecord(main.NextRecord(
                               main.NextRecord(outer))))) + 4 - outer;

    SymbolDescription* other = layout.NewSymbol(1, "Other");
    other->UndoList().SetRecording(true);
    const RecordIndex copy = other->CopyRecord(main, outer);
    ASSERT_EQ(copy, 0);
    EXPECT_EQ(other->RecordCount(), 6);
    // The group is the first record in main, so its words are the start of the saved buffer. The
    // selection bit is copied along with the header.
    EXPECT_EQ(WordsOf(*other), std::vector<std::int32_t>(before.begin(), before.begin() + groupWords));
    EXPECT_TRUE(other->IsSelected(copy));
    // The circle reaches 100 + 5. The rectangle at -500 is not a member and must not show up here.
    EXPECT_EQ(other->GetExtent(), (Box32{0, 0, 105, 105}));
    EXPECT_EQ(other->UndoList().RecordCount(), 6);

    // Copying inside the same buffer reads the source after the buffer moved.
    const int used = main.WordsInUse();
    const RecordIndex self = main.CopyRecord(main, outer);
    EXPECT_EQ(self, used);
    EXPECT_EQ(std::vector<std::int32_t>(main.Words().begin() + used, main.Words().end()),
              std::vector<std::int32_t>(before.begin(), before.begin() + groupWords));

    // A member alone is just that record.
    SymbolDescription* third = layout.NewSymbol(2, "Third");
    third->CopyRecord(main, main.NextRecord(outer));
    EXPECT_EQ(third->RecordCount(), 1);
}

}  // namespace
