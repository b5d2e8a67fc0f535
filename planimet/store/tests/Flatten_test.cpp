/*
 * Tests how FlattenAll expands group and symbol references into plain records, how selected
 * records are moved or removed, and what this leaves in the element, group and symbol lists. Small
 * layouts are compared with expected record words; a larger mixed one is flattened in one pass and
 * also step by step, and both must agree word for word. Message boxes are recorded, so the
 * reported problems can be checked too. The last tests use deep nesting on a small stack, and CPU
 * time, to catch recursion and quadratic cost.
 */
#include "common/tests/CpuClock.h"
#include "common/tests/SmallStack.h"
#include "StoreFixture.h"

#include <cmath>
#include <functional>

namespace {

using Flatten = StoreTest;

// The four words expected of a rectangle record, with the height in the upper 16 bits of the last
// one. It takes width and height where AddRectangleItem takes two corners, so the item (50,
// 50)-(60, 60) is expected as Rect(50, 50, 10, 10). A width of 65536 or more would run into the
// height.
ElementWords Rect(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h,
              int layer = 1) {
    return {MakeHeader(4, std::uint32_t(layer), Rectangle), W(x), W(y), h << 16 | w};
}

// Looks at the top-level records only; references inside group and symbol definitions do not
// count.
bool AnyReference(VEXLayout& l) {
    for (ElementRecord* r = l.FirstElement(); r; r = l.NextElement(r))
        if (RecordType(r[0]) == GroupRef || RecordType(r[0]) == SymbolRef) return true;
    return false;
}

// Without a mirror, the image of the x axis gives sx as its length and theta as its angle: {2, 2,
// -2, 2} sends it to (2, 2), of length sqrt(8) at pi / 4. The mirror comes out as a negative sx
// with theta 0, not as a half turn.
TEST(DecomposeTransform, Cases) {
    struct Case {
        TransformMatrix m;
        double sx, sy, theta;
    };
    const double pi = 3.141592653589793;
    const Case cases[] = {{{1, 0, 0, 1, 0, 0}, 1, 1, 0},
                          {{-1, 0, 0, 1, 0, 0}, -1, 1, 0},
                          {{0, 1, -1, 0, 0, 0}, 1, 1, pi / 2},
                          {{0, -1, 1, 0, 0, 0}, 1, 1, -pi / 2},
                          {{2, 2, -2, 2, 0, 0}, std::sqrt(8.0), std::sqrt(8.0), pi / 4}};
    for (const Case& c : cases) {
        double sx, sy, theta;
        std::int32_t tx, ty;
        DecomposeTransform(c.m, sx, sy, theta, tx, ty);
        EXPECT_NEAR(sx, c.sx, 1e-12);
        EXPECT_NEAR(sy, c.sy, 1e-12);
        EXPECT_NEAR(theta, c.theta, 1e-12);
    }
    double sx, sy, theta;
    std::int32_t tx, ty;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where truncation would give 2
    // and -2.
    DecomposeTransform({1, 0, 0, 1, 2.5, -2.5}, sx, sy, theta, tx, ty);
    EXPECT_EQ(tx, 3);
    EXPECT_EQ(ty, -3);
}

TEST_F(Flatten, TranslatedSymbolGivesItsMembersMoved) {
    layout.AddRectangleItem(1, 0, 0, 10, 20, 1, false);
    layout.AddRectangleItem(1, 50, 50, 60, 60, 2, false);
    layout.AddSymbolRef(1, 1, 0, 0, 1, 1000, 0);
    layout.FlattenAll();
    EXPECT_EQ(Records(), (std::vector<ElementWords>{Rect(1000, 0, 10, 20), Rect(1050, 50, 10, 10, 2)}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(layout.GetSymbol(1)[ShRefCount], 0u);
}

TEST_F(Flatten, QuarterTurnAndMirror) {
    const std::int32_t pts[] = {100, 0, 200, 0, 200, 10};
    layout.AddPolygonItem(1, pts, 3, 1, false);
    layout.AddSymbolRef(1, 0, 1, -1, 0, 5, 7);    // counter-clockwise quarter turn
    layout.AddSymbolRef(1, -1, 0, 0, 1, 0, 0);    // mirror about the y axis
    layout.FlattenAll();
    const auto r = Records();
    ASSERT_EQ(r.size(), 2u);
    std::int32_t x, y;
    // The matrix acts as x' = a*x + c*y + tx and y' = b*x + d*y + ty, so (100, 0) goes to (0 + 5,
    // 100 + 7). With b and c swapped, y would be -93.
    RecordPoint(r[0].data(), 0, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 107);
    RecordPoint(r[1].data(), 1, x, y);
    EXPECT_EQ(x, -200);
    EXPECT_EQ(y, 0);
}

TEST_F(Flatten, SymbolWithAGroupPlacedTwiceOwnsCopies) {
    layout.AddRectangleItem(5, 0, 0, 10, 10, 1, true);
    layout.AddGroupRefItem(1, 5, false);
    layout.AddSymbolRef(1, 1, 0, 0, 1, 0, 0);
    layout.AddSymbolRef(1, 1, 0, 0, 1, 100, 0);
    layout.FlattenAll();
    EXPECT_EQ(Records(), (std::vector<ElementWords>{Rect(0, 0, 10, 10), Rect(100, 0, 10, 10)}));
    const SymbolHeader* s = layout.GetSymbol(1);
    // The first record of the symbol's body still names group 5 in its word 5, so expanding the
    // placements has not altered the definition.
    EXPECT_EQ(Int(s[SymbolHeaderWords + 5]), 5);
    const GroupHeader* g = layout.FirstGroup();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Int(g[GhId]), 5);
    EXPECT_EQ(layout.NextGroup(g), nullptr);
    // Group 5 alone fills the list; no copy made for a placement is left behind.
    EXPECT_EQ(layout.GroupEndIndex(), g[GhSize]);
}

TEST_F(Flatten, NestedSymbolsFlattenInOneRun) {
    layout.AddRectangleItem(1, 0, 0, 10, 10, 3, false);
    // Scaling by 2 makes the 10 by 10 rectangle 20 by 20; symbol 3 then sets it at x 100 and 200,
    // and the top-level placement adds 1000 to y.
    layout.AddSymbolRefItem(2, 1, 2, 0, 0, 2, 0, 0, false);
    layout.AddSymbolRefItem(3, 2, 1, 0, 0, 1, 100, 0, false);
    layout.AddSymbolRefItem(3, 2, 1, 0, 0, 1, 200, 0, false);
    layout.AddSymbolRef(3, 1, 0, 0, 1, 0, 1000);
    // Group 9 gets no members here; its reference must vanish without leaving a record.
    layout.AddGroupRef(9);
    layout.FlattenAll();
    EXPECT_FALSE(AnyReference(layout));
    EXPECT_EQ(Records(), (std::vector<ElementWords>{Rect(100, 1000, 20, 20, 3), Rect(200, 1000, 20, 20, 3)}));
    EXPECT_EQ(layout.FirstSelected(), nullptr);
}

TEST_F(Flatten, UngroupOfARectangleIsRefused) {
    layout.AddRectangle(0, 0, 10, 10, 1);
    layout.SelectElement(layout.FirstElement());
    const auto before = layout.ElementWords();
    EXPECT_FALSE(layout.UngroupSelected());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Selected object is not a group!"});
    EXPECT_EQ(layout.ElementWords(), before);
}

TEST_F(Flatten, ReferencesThatCannotBeExpandedAreReportedOnceAndTheLoopEnds) {
    layout.AddRectangle(0, 0, 1, 1, 1);
    layout.AddSymbolRef(4, 1, 0, 0, 1, 0, 0);   // empty, created by the reference
    // Two placements of a symbol that calls a symbol defined nowhere.
    std::uint32_t* at = layout.NewSymbolItem(2, 18, 0, 0, 0, 0);
    std::uint32_t words[18] = {MakeHeader(18, 0, SymbolRef), 0, 0, 0, 0, 77};
    WriteMatrix(words, {});
    std::copy(words, words + 18, at);
    layout.AddSymbolRef(2, 1, 0, 0, 1, 0, 0);
    layout.AddSymbolRef(2, 1, 0, 0, 1, 5, 0);
    layout.FlattenAll();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Symbol with index 77 does not exist!"});
    const auto r = Records();
    // The rectangle and the two unresolved calls remain, while the reference to the empty symbol 4
    // is gone. Since the calls stay in the list, the loop has to step past them; taking the first
    // reference again each time would not end.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(Int(r[1][5]), 77);
    EXPECT_EQ(Int(r[2][5]), 77);
}

TEST_F(Flatten, CycleThroughAGroupIsCut) {
    // Symbol 1 holds group 3, which calls symbol 1 again.
    layout.AddRectangleItem(1, 0, 0, 1, 1, 1, false);
    layout.AddGroupRefItem(1, 3, false);
    layout.AddSymbolRefItem(3, 1, 1, 0, 0, 1, 10, 0, true);
    layout.AddSymbolRef(1, 1, 0, 0, 1, 0, 0);
    // Building the cycle may already raise messages; only those of the flattening count.
    boxes.Clear();
    layout.FlattenAll();
    EXPECT_EQ(boxes.texts().front(), "Symbol with index 1 contains reference to itself!");
    EXPECT_EQ(Records().front(), Rect(0, 0, 1, 1));
}

TEST_F(Flatten, MoveOfAShortPolygonChangesOnlyItsBox) {
    const std::int32_t pts[] = {0, 0, 10, 0, 10, 10};
    layout.AddPolygon(pts, 3, 1);
    layout.SelectElement(layout.FirstElement());
    const auto before = Records()[0];
    EXPECT_TRUE(layout.MoveSelected(5, -5));
    auto after = Records()[0];
    // Words 1 to 4 hold the box: (0, 0)-(10, 10) moved by (5, -5) becomes (5, -5)-(15, 5). The
    // words behind it must stay bit for bit.
    EXPECT_EQ(std::vector<std::uint32_t>(after.begin() + 1, after.begin() + 5),
              (std::vector<std::uint32_t>{5, W(-5), 15, 5}));
    EXPECT_EQ(std::vector<std::uint32_t>(after.begin() + 5, after.end()),
              std::vector<std::uint32_t>(before.begin() + 5, before.end()));
}

TEST_F(Flatten, RemoveSelectedDropsGroupsAndReleasesSymbols) {
    layout.AddRectangleItem(1, 0, 0, 1, 1, 1, true);
    layout.AddRectangleItem(2, 0, 0, 1, 1, 1, false);
    layout.AddGroupRef(1);
    layout.AddSymbolRef(2, 1, 0, 0, 1, 0, 0);
    layout.AddRectangle(0, 0, 3, 3, 1);
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r))
        if (RecordType(r[0]) != Rectangle) layout.SelectElement(r);
    layout.RemoveSelectedObjects();
    EXPECT_EQ(Records(), (std::vector<ElementWords>{Rect(0, 0, 3, 3)}));
    // The group goes with its reference, while the symbol definition stays and only loses a use.
    EXPECT_EQ(layout.GetGroup(1), nullptr);
    EXPECT_EQ(layout.GetSymbol(2)[ShRefCount], 0u);
    EXPECT_EQ(layout.PrimarySelection(), -1);
}

// The layout of a file with groups, nested and transformed symbols and embedded groups.
void BuildMixedLayout(VEXLayout& l) {
    l.Settings().numCircelToPolygon = 10;
    l.Settings().numRingToWire = 10;
    const std::int32_t poly[] = {0, 0, 300, 0, 150, 200};
    const std::int32_t wire[] = {0, 0, 100, 50, 200, 0};
    l.AddRectangleItem(1, 0, 0, 100, 20, 1, false);
    l.AddBoxItem(1, 50, 50, 80, 20, PackDirection(7071, 7071), 1, false);
    l.AddCircleItem(1, 10, 10, 30, 2, false);
    l.AddRingItem(1, 0, 0, 40, 5, 1, false);
    l.AddWireItem(1, wire, 3, 4, 1, false);
    l.AddPolygonItem(1, poly, 3, 1, false);
    l.AddRectangleItem(7, 0, 0, 20000, 30, 1, true);
    l.AddGroupRefItem(8, 7, true);
    l.AddCircleItem(8, 0, 0, 5, 1, true);
    // Symbol 1 reaches group 7 through group 8 and is placed four times, three times in symbol 2
    // and once at top level, so nested groups have to be expanded separately for each placement.
    l.AddGroupRefItem(1, 8, false);
    l.AddSymbolRefItem(2, 1, 0.5, 0.8660254037844386, -0.8660254037844386, 0.5, 1000, 0, false);
    l.AddSymbolRefItem(2, 1, 2, 0, 0, 3, 0, 500, false);
    l.AddSymbolRefItem(2, 1, -1, 0, 0, 1, -300, 0, false);
    l.AddRectangleItem(9, 0, 0, 5, 5, 1, true);
    l.AddSymbolRef(2, 1, 0, 0, 1, 10, 10);
    l.AddGroupRef(9);
    l.AddSymbolRef(1, 0, -1, 1, 0, 0, 0);
    l.AddRectangle(0, 0, 7, 7, 1);
    // An embedded group with a nested one inside symbol 3.
    std::uint32_t emb[] = {MakeHeader(7, 0, EmbeddedGroup) | kSelectedBit, 0, 0, 10, 10, 0, 3,
                           MakeHeader(4, 1, Rectangle) | kSelectedBit, 0, 0, 10u << 16 | 10,
                           MakeHeader(7, 0, EmbeddedGroup) | kSelectedBit, 0, 0, 4, 4, 0, 1,
                           MakeHeader(4, 1, Circle) | kSelectedBit, 2, 2, 2};
    // The last header word of an embedded group counts the records below it at any depth: 3 for
    // the outer one (rectangle, inner group, circle) and 1 for the inner. The body is 7 + 4 + 7 +
    // 4 = 22 words.
    std::uint32_t* at = l.NewSymbolItem(3, sizeof emb / 4, 0, 0, 10, 10);
    std::copy(std::begin(emb), std::end(emb), at);
    l.AddSymbolRef(3, 1, 0, 0, 1, 40, 40);
    l.UpdateExtent();
}

// The loop as the store's steps give it: the first reference of the list, one at a time.
void StepwiseFlatten(VEXLayout& l) {
    // Each round must use up one reference, so this ends only for layouts whose references can all
    // be expanded; one that stayed in the list would be found first again and again. The search
    // restarts from the first element because an expansion changes the list and a kept pointer
    // could be stale.
    for (;;) {
        l.DeselectAll();
        l.SetPrimarySelection(-1);
        ElementRecord* r = l.FirstElement();
        while (r && RecordType(r[0]) != GroupRef && RecordType(r[0]) != SymbolRef) r = l.NextElement(r);
        if (!r) break;
        l.SelectElement(r);
        if (RecordType(r[0]) == GroupRef) l.UngroupSelected();
        else l.ExpandSymbolRef();
    }
}

TEST(FlattenOrder, SinglePassEqualsTheStepwiseLoop) {
    RecordingMessageBoxes boxes;
    VEXLayout fast, slow;
    fast.LockLayout();
    slow.LockLayout();
    BuildMixedLayout(fast);
    BuildMixedLayout(slow);
    fast.FlattenAll();
    StepwiseFlatten(slow);
    // Compared up to the end index and one word more, which takes in the word that closes the
    // list; what lies beyond is spare storage and may differ.
    EXPECT_EQ(std::vector<std::uint32_t>(fast.ElementWords().begin(), fast.ElementWords().begin() + fast.ElementEndIndex() + 1),
              std::vector<std::uint32_t>(slow.ElementWords().begin(), slow.ElementWords().begin() + slow.ElementEndIndex() + 1));
    EXPECT_EQ(std::vector<std::uint32_t>(fast.GroupWords().begin(), fast.GroupWords().begin() + fast.GroupEndIndex() + 1),
              std::vector<std::uint32_t>(slow.GroupWords().begin(), slow.GroupWords().begin() + slow.GroupEndIndex() + 1));
    EXPECT_EQ(std::vector<std::uint32_t>(fast.SymbolWords().begin(), fast.SymbolWords().begin() + fast.SymbolEndIndex() + 1),
              std::vector<std::uint32_t>(slow.SymbolWords().begin(), slow.SymbolWords().begin() + slow.SymbolEndIndex() + 1));
    EXPECT_GT(fast.ElementEndIndex(), 100u);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(AnyReference(fast));
}

TEST_F(Flatten, SnapshotRestoresEveryListWordForWord) {
    BuildMixedLayout(layout);
    layout.SetPrimarySelection(4);
    const auto elements = layout.ElementWords();
    const auto groups = layout.GroupWords();
    const auto symbols = layout.SymbolWords();
    const Box32 extent = layout.Extent();
    ASSERT_EQ(layout.SaveSnapshot(), 1);
    layout.FlattenAll();
    for (int k = 0; k < 30000; ++k) layout.AddRectangle(k, 0, k + 1, 1, 1);
    layout.UpdateExtent();
    ASSERT_TRUE(layout.RestoreSnapshot());
    // Only as many words as were saved are compared, as the element storage may stay larger than
    // it was.
    EXPECT_EQ(std::vector<std::uint32_t>(layout.ElementWords().begin(), layout.ElementWords().begin() + elements.size()), elements);
    EXPECT_EQ(layout.GroupWords(), groups);
    EXPECT_EQ(layout.SymbolWords(), symbols);
    EXPECT_EQ(layout.Extent(), extent);
    EXPECT_EQ(layout.PrimarySelection(), 4);
    // The restored layout flattens again to the same result.
    VEXLayout other;
    other.LockLayout();
    BuildMixedLayout(other);
    other.FlattenAll();
    layout.FlattenAll();
    EXPECT_EQ(Records().size(), [&] {
        std::size_t n = 0;
        for (ElementRecord* r = other.FirstElement(); r; r = other.NextElement(r)) ++n;
        return n;
    }());
}

}  // namespace

namespace {

// A chain of symbols, each placing the one before it, is checked, cut where it closes on
// itself and flattened without a recursion per level (a small stack shows one).
TEST_F(Flatten, DeepChainChecksAndFlattensWithoutOverflow) {
    constexpr int Levels = 5000;
    layout.AddRectangleItem(1, 0, 0, 10, 10, 1, false);
    for (int k = 2; k <= Levels; ++k) ASSERT_NE(layout.AddSymbolRefItem(k, k - 1, 1, 0, 0, 1, 10, 0, false), nullptr);
    // An ASSERT inside the lambda returns from the lambda alone; ok then stays false, and the
    // check after the call stops the test.
    bool ok = false;
    RunOnSmallStack([&] {
        ASSERT_NE(layout.AddSymbolRef(Levels, 1, 0, 0, 1, 0, 0), nullptr);
        EXPECT_EQ(layout.CheckSymbols(-1), 0);
        // The leaf placing the top closes the chain: the flattening cuts it.
        ASSERT_NE(layout.AddSymbolRefItem(1, Levels, 1, 0, 0, 1, 0, 0, false), nullptr);
        layout.FlattenAll();
        ok = true;
    }, 256 * 1024);
    ASSERT_TRUE(ok);
    const auto records = Records();
    ASSERT_FALSE(records.empty());
    // Each of the 4999 placements below the top adds 10 in x, so the rectangle of symbol 1 lands
    // at 49990.
    EXPECT_EQ(records.front(), Rect(10 * (Levels - 1), 0, 10, 10));
    std::vector<std::string> texts;
    for (const auto& b : boxes.shown()) texts.push_back(b.text);
    // A cut reference carries the index -1 in place of its symbol, which is the index the second
    // message names.
    EXPECT_EQ(texts, (std::vector<std::string>{"Symbol with index 5000 contains reference to itself!",
                                               "Symbol with index -1 does not exist!"}));
}

// Embedded groups nested far deeper than a stack of recursive calls would hold become nested
// definitions, and the flattening leaves the one circle at the bottom.
TEST_F(Flatten, DeeplyNestedEmbeddedGroupsExpandWithoutOverflow) {
    constexpr std::uint32_t Levels = 20000;
    std::vector<std::uint32_t> body;
    // The last word of each header counts the records still to come: 20000 for the outermost group
    // and 1 for the innermost, which holds only the circle.
    for (std::uint32_t i = 0; i < Levels; ++i)
        body.insert(body.end(), {MakeHeader(7, 0, EmbeddedGroup) | kSelectedBit, 0, 0, 10, 10, 0, Levels - i});
    body.insert(body.end(), {MakeHeader(4, 1, Circle) | kSelectedBit, 2, 2, 2});
    std::uint32_t* at = layout.NewSymbolItem(3, body.size(), 0, 0, 10, 10);
    ASSERT_NE(at, nullptr);
    std::copy(body.begin(), body.end(), at);
    layout.AddSymbolRef(3, 1, 0, 0, 1, 40, 40);
    layout.UpdateExtent();
    bool ok = false;
    RunOnSmallStack([&] {
        layout.FlattenAll();
        ok = true;
    }, 256 * 1024);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Records(), (std::vector<ElementWords>{{MakeHeader(4, 1, Circle), W(42), W(42), 2}}));
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace

namespace {

// Removing many groups closes the group list up once, not once per group: four times the
// groups cost about four times as much. The unselected references keep their groups, in
// order and found by id.
TEST(RemovingGroups, TakesTimeLinearInTheirNumber) {
    // Builds n groups of one rectangle, selects the references whose id is not a multiple of 3,
    // and returns the CPU time of the removal alone, without the building and checking.
    const auto seconds = [](std::int32_t n) {
        RecordingMessageBoxes boxes;
        VEXLayout l;
        l.LockLayout();
        for (std::int32_t id = 1; id <= n; ++id) {
            l.AddRectangleItem(id, id, 0, id + 5, 5, 1, true);
            ElementRecord* ref = l.AddGroupRef(id);
            if (id % 3 != 0) l.SelectElement(ref);
        }
        const double t0 = CpuSeconds();
        l.RemoveSelectedObjects();
        const double t = CpuSeconds() - t0;
        // The surviving ids are 3, 6, 9 and so on. For n = 20000 that is 6666 groups, the last
        // being 19998, so expected leaves the loop at 20001.
        std::int32_t expected = 3;
        for (const GroupHeader* g = l.FirstGroup(); g; g = l.NextGroup(g), expected += 3) {
            EXPECT_EQ(Int(g[GhId]), expected);
            EXPECT_EQ(l.GetGroup(expected), g);
        }
        EXPECT_EQ(expected, n / 3 * 3 + 3);
        // The survivors lie without gaps from the start of the list, each a header and one 4-word
        // rectangle, and a zero word follows the last.
        EXPECT_EQ(l.GroupEndIndex(), std::size_t(n / 3) * (GroupHeaderWords + 4));
        EXPECT_EQ(l.GroupWords()[l.GroupEndIndex()], 0u);
        EXPECT_TRUE(boxes.shown().empty());
        l.UnlockLayout();
        return t;
    };
    // Four times the groups cost about 4 times as much if the work is linear and 16 times if it is
    // quadratic; the factor 8 lies between, and 0.05 s absorbs noise in short runs.
    const auto [small, large] = SmallAndLarge([&] { return seconds(20000); }, [&] { return seconds(80000); },
                                              [](double s, double l) { return l < 8 * s + 0.05; });
    EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
}

}  // namespace
