// Layouts compare by what their shapes cover, symbol by symbol, layer by layer and kind by kind.
#include "core/testsupport/LayoutCompare.h"

#include "core/Unitlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A cell of two shapes called twice from the main symbol, which holds shapes of its own and a text.
void Build(Layout& layout, const std::vector<std::int32_t>& outline = {0, 0, 100, 0, 100, 50, 0, 50}) {
    // The id 7 is what the calls below refer to, while the comparison pairs the symbol by its
    // name.
    SymbolDescription& cell = *layout.NewSymbol(7, "cell");
    cell.AddRectangle(0, 0, 10, 10, 2);
    cell.AddCircle(50, 50, 20, 2);
    SymbolDescription& main = *layout.MainSymbol();
    // The outline is a flat list x, y, x, y, so it has half as many points as numbers. The default
    // is 100 by 50 and covers 5000.
    main.AddPolygon(outline.data(), int(outline.size() / 2), 1);
    const std::int32_t line[] = {0, 0, 500, 0};
    main.AddWire(line, 2, 20, WireEndFlat, 3);
    main.AddCall(7, 1000, 0);
    // A quarter turn and then a shift by 2000 in y: (x, y) goes to (-y, x + 2000). This is call 1,
    // so a call that a test adds later is call 2.
    main.AddCallTransformed(7, {0, 1, -1, 0, 0, 2000});
    // Text 0 of the main symbol; a text added by a test is text 1.
    main.AddTextRecord(5, 6, 0, "pad", 100, FontBytes{}, 4);
}

// Ends every line with a line break and gives an empty string for no differences, so one EXPECT_EQ
// checks both the number and the order of the lines.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(LayoutCompare, AnOutlineStartedElsewhereTurnedRoundOrSplitIsTheSame) {
    Layout a, b, c, d;
    Build(a);
    Build(b, {100, 50, 0, 50, 0, 0, 100, 0});   // another start point
    Build(c, {0, 0, 0, 50, 100, 50, 100, 0});   // clockwise
    Build(d, {0, 0, 60, 0, 60, 50, 0, 50});     // a half, the other half after it
    // The halves cover 60 * 50 + 40 * 50 = 5000, like the whole. They meet at x = 60 without
    // overlap, and two records against one is no difference.
    const std::int32_t rest[] = {60, 0, 100, 0, 100, 50, 60, 50};
    d.MainSymbol()->AddPolygon(rest, 4, 1);
    for (const Layout* other : {&b, &c, &d}) EXPECT_TRUE(SameShapes(a, *other));
}

TEST(LayoutCompare, ADifferenceNamesSymbolLayerKindAndArea) {
    Layout a, b;
    Build(a);
    // One unit taller over a width of 100, so 100 more area on layer 1, all of it in actual.
    Build(b, {0, 0, 100, 0, 100, 51, 0, 51});
    // Layer 5 exists in one cell only, which tests a key with no records on the expected side. The
    // cell is called twice but reported once, because without flatten its shapes are compared
    // inside the symbol.
    b.SymbolByName("cell")->AddRectangle(0, 0, 10, 10, 5);
    const std::string d = Joined(LayoutDifferences(a, b));
    EXPECT_EQ(
        d,
        "main symbol: layer 1 POLY: area 0 only in expected, 100 only in actual (1 and 1 records)\n"
        "symbol \"cell\": layer 5 RECT: area 0 only in expected, 100 only in actual (0 and 1 records)\n");
    // The same pair through the assertion, whose message must carry the lines that
    // LayoutDifferences returned.
    const ::testing::AssertionResult r = SameShapes(a, b);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("symbol \"cell\": layer 5 RECT"), std::string::npos)
        << r.message();
}

TEST(LayoutCompare, KindsCountUnlessIgnored) {
    Layout a, b;
    a.MainSymbol()->AddRectangle(0, 0, 100, 50, 1);
    const std::int32_t same[] = {0, 0, 100, 0, 100, 50, 0, 50};
    b.MainSymbol()->AddPolygon(same, 4, 1);
    // Equal areas under different kinds have different keys, so each finds nothing on the other
    // side and reports its full 5000. RECT comes before POLY by kind number.
    EXPECT_EQ(Joined(LayoutDifferences(a, b)),
              "main symbol: layer 1 RECT: area 5000 only in expected, 0 only in actual (1 and 0 records)\n"
              "main symbol: layer 1 POLY: area 0 only in expected, 5000 only in actual (0 and 1 records)\n");
    EXPECT_TRUE(SameShapes(a, b, {.ignoreKinds = true}));
    b.MainSymbol()->AddRectangle(0, 0, 100, 50, 2);   // the same outline on another layer still counts
    EXPECT_EQ(
        Joined(LayoutDifferences(a, b, {.ignoreKinds = true})),
        "main symbol: layer 2 all kinds: area 0 only in expected, 5000 only in actual (0 and 1 records)\n");
}

TEST(LayoutCompare, AToleranceAllowsThatMuchAreaEachWay) {
    Layout a, b;
    a.MainSymbol()->AddRectangle(0, 0, 100, 50, 1);
    b.MainSymbol()->AddRectangle(0, 0, 100, 51, 1);
    // The surplus is 100 * 1 = 100. A tolerance of 99 is just too small, and 100 passes because
    // the limit is inclusive.
    EXPECT_FALSE(SameShapes(a, b, {.areaTolerance = 99}));
    EXPECT_TRUE(SameShapes(a, b, {.areaTolerance = 100}));
}

TEST(LayoutCompare, CallsCompareInOrderByNameAndMatrix) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(SymbolDescription& main);
        const char* difference;   // empty: no difference
    };
    // Each case adds its own call as call 2 of actual, against a plain call of "cell" at (5,5) in
    // expected. The linear parts lie on either side of the default tolerance: 1e-13 is below 1e-12
    // and 1e-9 above it.
    const Case cases[] = {
        {"LinearPartWithinTolerance",
         [](SymbolDescription& m) {
             m.AddCallTransformed(7, {1 + 1e-13, 0, 0, 1, 5, 5});
         },
         ""},
        {"LinearPartBeyondTolerance",
         [](SymbolDescription& m) {
             m.AddCallTransformed(7, {1 + 1e-9, 0, 0, 1, 5, 5});
         },
         "main symbol: call 2: \"cell\" m[1 0 0 1 5 5] in expected, \"cell\" m[1.000000001 0 0 1 5 5] in "
         "actual\n"},
        {"TranslationByOneUnit", [](SymbolDescription& m) { m.AddCall(7, 5, 6); },
         "main symbol: call 2: \"cell\" m[1 0 0 1 5 5] in expected, \"cell\" m[1 0 0 1 5 6] in actual\n"},
        {"AnotherSymbol", [](SymbolDescription& m) { m.AddCall(8, 5, 5); },
         "main symbol: call 2: \"cell\" m[1 0 0 1 5 5] in expected, \"other\" m[1 0 0 1 5 5] in actual\n"},
        {"AMissingSymbol", [](SymbolDescription& m) { m.AddCall(99, 5, 5); },
         "main symbol: call 2: \"cell\" m[1 0 0 1 5 5] in expected, \"id 99\" m[1 0 0 1 5 5] in actual\n"},
        {"OneCallLess", [](SymbolDescription&) {}, "main symbol: 3 calls in expected, 2 in actual\n"},
    };
    for (const Case& c : cases) {
        Layout a, b;
        Build(a);
        Build(b);
        // Both layouts get the symbol, even where it is not called. With it on one side only, each
        // case would also report a symbol without a twin.
        a.NewSymbol(8, "other");
        b.NewSymbol(8, "other");
        // In the case that adds nothing to actual, the two calls from Build still match, so the
        // difference in number is the only line.
        a.MainSymbol()->AddCall(7, 5, 5);
        c.change(*b.MainSymbol());
        EXPECT_EQ(Joined(LayoutDifferences(a, b)), c.difference) << c.name;
    }
}

TEST(LayoutCompare, TextsCompareByCharactersPlaceAndHeight) {
    Layout a, b, c;
    Build(a);
    Build(b);
    Build(c);
    b.MainSymbol()->AddTextRecord(0, 0, 0, "x", 100, FontBytes{}, 4);
    c.MainSymbol()->AddTextRecord(0, 0, 0, "y", 100, FontBytes{}, 4);
    // Only the characters differ, and the message shows every compared field of both texts.
    EXPECT_EQ(Joined(LayoutDifferences(b, c)),
              "main symbol: text 1: \"x\" L4 (0,0) h100 m[1 0 0 1 0 0] in expected, "
              "\"y\" L4 (0,0) h100 m[1 0 0 1 0 0] in actual\n");
    // The one text that both have is equal, so just the number is reported.
    EXPECT_EQ(Joined(LayoutDifferences(a, b)), "main symbol: 1 texts in expected, 2 in actual\n");
}

TEST(LayoutCompare, SymbolsPairByNameAndTheMainSymbolsWithEachOther) {
    Layout a, b;
    Build(a);
    Build(b);
    // Renaming one main symbol must not matter, since the main symbols are paired without looking
    // at their names.
    b.MainSymbol()->SetName("TOP");
    a.NewSymbol(9, "spare");
    b.NewSymbol(3, "extra");
    // Lines for expected come before those for actual, because the sides are walked in that order.
    EXPECT_EQ(Joined(LayoutDifferences(a, b)),
              "symbol \"spare\" only in expected\nsymbol \"extra\" only in actual\n");
}

// The hierarchy written out flat covers the same: the cell's shapes where its calls place them.
TEST(LayoutCompare, FlattenedCallsCoverWhatTheFlatLayoutCovers) {
    Layout tree, flat;
    Build(tree);
    SymbolDescription& f = *flat.MainSymbol();
    const std::int32_t outline[] = {0, 0, 100, 0, 100, 50, 0, 50};
    f.AddPolygon(outline, 4, 1);
    const std::int32_t line[] = {0, 0, 500, 0};
    f.AddWire(line, 2, 20, WireEndFlat, 3);
    // The first call shifts the cell by 1000 in x: its rectangle starts at 1000 and its circle's
    // centre moves from 50 to 1050.
    f.AddRectangle(1000, 0, 1010, 10, 2);
    f.AddCircle(1050, 50, 20, 2);
    f.AddRectangle(-10, 2000, 0, 2010, 2);   // a quarter turn: (x, y) goes to (-y, x)
    f.AddCircle(-50, 2050, 20, 2);
    f.AddTextRecord(5, 6, 0, "pad", 100, FontBytes{}, 4);
    EXPECT_TRUE(SameShapes(tree, flat, {.flatten = true}));
    // Without flatten the tree has a symbol and two calls that the flat layout lacks, so the same
    // pair must fail.
    EXPECT_FALSE(SameShapes(tree, flat));
    // Overlaps the 10 by 10 rectangle already there and reaches one unit higher. The overlap is
    // not counted again, so only 10 * 1 = 10 is new.
    f.AddRectangle(-10, 2000, 0, 2011, 2);
    EXPECT_EQ(Joined(LayoutDifferences(tree, flat, {.flatten = true})),
              "main symbol: layer 2 RECT: area 0 only in expected, 10 only in actual (2 and 3 records)\n");
}

TEST(LayoutCompare, ACycleInTheFileDataEndsTheFlattening) {
    Layout a, b;
    SymbolDescription& x = *a.NewSymbol(1, "x");
    x.AddRectangle(0, 0, 10, 10, 1);
    // a call of itself, which only file data can hold
    std::int32_t call[18] = {MakeHeader(DPSYMBOL, 0, 18), 0, 0, 0, 0, 1};
    WriteMatrix(call + CallMatrixWord, TransformMatrix::Translation(100, 0));
    std::copy(std::begin(call), std::end(call), x.RecordWords(x.AllocRecord(18)));
    a.MainSymbol()->AddCall(1, 0, 0);
    b.MainSymbol()->AddRectangle(0, 0, 10, 10, 1);
    // The rectangle of x is taken once and the inner call is skipped because x is still open. If
    // it were expanded, more rectangles would follow at 100, 200 and so on without end.
    EXPECT_TRUE(SameShapes(a, b, {.flatten = true}));
}

}   // namespace
