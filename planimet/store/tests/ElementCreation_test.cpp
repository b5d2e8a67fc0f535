/*
 * Drives a VEXLayout through its Add calls and compares the raw words that land in the lists of
 * elements, groups and symbols. The small tests pin down when a record takes its short or long
 * form, how a definition's box, counts and size follow its members, and how bad coordinates or
 * item pointers are refused. Definitions lie packed one behind the other, so a member added to one
 * pushes back those behind it. The later tests fill long chains and wide parents in the order
 * where this costs most, bound the CPU time and compare the list walk with the lookup by id.
 */
#include "StoreFixture.h"
#include "common/tests/CpuClock.h"

#include <array>
#include <functional>
#include <ostream>
#include <string>

namespace {

using Creation = StoreTest;

// The compact form starts at the lower left corner and packs both sides into one word, height in
// the upper 16 bits: 10, 20, 0, 0 becomes 0, 0 and 20 << 16 | 10. A side of 32766 still fits,
// 32767 needs the five word form. That form keeps the corners in the order given, so the second
// record begins with 40000.
TEST_F(Creation, RectangleFormFollowsItsSize) {
    layout.AddRectangle(10, 20, 0, 0, 3);
    layout.AddRectangle(40000, 0, 0, 10, 3);
    layout.AddRectangle(0, 0, 32766, 32766, 3);
    layout.AddRectangle(0, 0, 32767, 1, 3);
    const auto r = Records();
    EXPECT_EQ(r[0], (ElementWords{MakeHeader(4, 3, Rectangle), 0, 0, 20u << 16 | 10}));
    EXPECT_EQ(r[1], (ElementWords{MakeHeader(5, 3, Rectangle), 40000, 0, 0, 10}));
    EXPECT_EQ(r[2].size(), 4u);
    EXPECT_EQ(r[3].size(), 5u);
    // The end index leads just past the last record, to a word that must be zero.
    EXPECT_EQ(layout.ElementWords()[layout.ElementEndIndex()], 0u);
}

// With the last argument true the id names a group, with false a symbol. Unlike AddRectangle, the
// member call sorts the corners of the long form, and the member carries the selected bit. The
// size of 13 is 8 header words plus the 5 of the rectangle.
TEST_F(Creation, BodyRectangleStoresSortedCorners) {
    layout.AddRectangleItem(1, 40000, 0, 0, 10, 3, true);
    const GroupHeader* g = layout.GetGroup(1);
    EXPECT_EQ(Members(g, GroupHeaderWords),
              (ElementWords{MakeHeader(5, 3, Rectangle) | kSelectedBit, 0, 0, 40000, 10}));
    EXPECT_EQ(Int(g[GhXmin]), 0);
    EXPECT_EQ(Int(g[GhXmax]), 40000);
    EXPECT_EQ(g[GhCount], 1u);
    EXPECT_EQ(g[GhSize], 13u);
}

// The size along the direction sits in the upper half of the packed word, the one across it in the
// lower. Once a size is too large for that, as 40000 is, both get a word of their own and the
// order turns round: across first, then along.
TEST_F(Creation, BoxFormFollowsItsSizes) {
    layout.AddBox(5, 6, 200, 100, PackDirection(10000, 0), 2);
    layout.AddBox(5, 6, 40000, 100, PackDirection(10000, 0), 2);
    const auto r = Records();
    EXPECT_EQ(r[0], (ElementWords{MakeHeader(5, 2, Box), 5, 6, 200u << 16 | 100,
                                                PackDirection(10000, 0)}));
    EXPECT_EQ(r[1], (ElementWords{MakeHeader(6, 2, Box), 5, 6, 100, 40000,
                                                PackDirection(10000, 0)}));
}

// A short polygon stores its points as 16 bit offsets from the low corner of its box, so 65535 is
// the widest span that fits and 65536 forces full coordinates. The long record then has 1 header
// word, 4 box words and 3 * 2 coordinates, 11 in total.
TEST_F(Creation, PolygonSpanDecidesShortForm) {
    const std::int32_t exact[] = {0, 0, 65535, 0, 65535, 10};
    const std::int32_t wide[] = {0, 0, 65536, 0, 65536, 10};
    ElementRecord* s = layout.AddPolygon(exact, 3, 1);
    EXPECT_EQ(RecordType(s[0]), ShortPolygon);
    const auto shortRec = Words(s);
    for (int k = 0; k < 3; ++k) {
        std::int32_t x, y;
        RecordPoint(shortRec.data(), k, x, y);
        EXPECT_EQ(x, exact[2 * k]);
        EXPECT_EQ(y, exact[2 * k + 1]);
    }
    ElementRecord* l = layout.AddPolygon(wide, 3, 1);
    EXPECT_EQ(RecordType(l[0]), Polygon);
    EXPECT_EQ(RecordLength(l[0]), 11u);
}

// The x values run well past 65535, so both records spend two words on a point. A polygon has 5
// words before its points, and 5 + 2 * 32765 = 65535. A wire has 6, its half width included, and 6
// + 2 * 32764 = 65534, where one more point would make 65536. The surplus points are dropped and
// the call still succeeds.
TEST_F(Creation, LongPointListsAreCut) {
    std::vector<std::int32_t> pts;
    for (int k = 0; k < 40000; ++k) {
        pts.push_back(k * 3);
        pts.push_back(k % 2);
    }
    ElementRecord* p = layout.AddPolygon(pts.data(), 40000, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(RecordPointCount(p), 32765);
    ElementRecord* w = layout.AddWire(pts.data(), 40000, 5, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(RecordPointCount(w), 32764);
}

// The argument 50 is stored as it is and counts from the centre line to the edge, so a line from 0
// to 100 gives a symbol box from -50 to 150.
TEST_F(Creation, WireMemberWidensItsSymbolByTheHalfWidth) {
    const std::int32_t pts[] = {0, 0, 100, 0};
    layout.AddWireItem(1, pts, 2, 50, 1, false);
    const SymbolHeader* s = layout.GetSymbol(1);
    EXPECT_EQ(SymbolName(s), "Symbol 1");
    EXPECT_EQ(Int(s[ShXmin]), -50);
    EXPECT_EQ(Int(s[ShYmin]), -50);
    EXPECT_EQ(Int(s[ShXmax]), 150);
    EXPECT_EQ(Int(s[ShYmax]), 50);
    // The record's own box stays that of the bare points, 0, 0, 100, 0. The half width follows in
    // word 5 and is added when bounds are computed.
    const auto m = Members(s, SymbolHeaderWords);
    EXPECT_EQ(RecordType(m[0]), ShortWire);
    EXPECT_EQ(std::vector<std::uint32_t>(m.begin() + 1, m.begin() + 6),
              (std::vector<std::uint32_t>{0, 0, 100, 0, 50}));
}

// A symbol that exists only because something refers to it has an empty name, while one created by
// receiving a member is named after its id. The reference is counted at once, before symbol 2 has
// any content.
TEST_F(Creation, ForwardSymbolReferenceCreatesAnUnnamedCountedSymbol) {
    layout.AddSymbolRefItem(1, 2, 1, 0, 0, 1, 0, 0, false);
    const SymbolHeader* two = layout.GetSymbol(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(SymbolName(two), "");
    EXPECT_EQ(two[ShRefCount], 1u);
    EXPECT_EQ(SymbolName(layout.GetSymbol(1)), "Symbol 1");
    layout.AddRectangleItem(3, 0, 0, 1, 1, 1, false);
    EXPECT_EQ(SymbolName(layout.GetSymbol(3)), "Symbol 3");
}

// The definition box is moved by 10.7, -20.7 and each edge is then cut toward zero: -20.7 becomes
// -20, and 50 - 20.7 = 29.3 becomes 29. The matrix keeps the uncut offset. The 18 words are the
// header, 4 box words, the symbol id and six doubles of two words.
TEST_F(Creation, SymbolReferenceBoxIsTheTranslatedDefinitionBox) {
    layout.AddRectangleItem(4, 0, 0, 100, 50, 1, false);
    ElementRecord* ref = layout.AddSymbolRef(4, 1, 0, 0, 1, 10.7, -20.7);
    const auto w = Words(ref);
    EXPECT_EQ(w[0], MakeHeader(18, 0, SymbolRef));
    EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + 1, w.begin() + 6),
              (std::vector<std::uint32_t>{10, W(-20), 110, 29, 4}));
    EXPECT_EQ(ReadMatrix(ref).tx, 10.7);
    EXPECT_EQ(layout.GetSymbol(4)[ShRefCount], 1u);
}

// A placement that magnifies, turns or mirrors covers the transformed definition box at once,
// in the reference and in the box of the body that holds it, not only after the extent.
TEST_F(Creation, SymbolReferenceBoxFollowsItsTransform) {
    // A point maps to x' = a * x + c * y + tx and y' = b * x + d * y + ty. For the quarter turn
    // this gives -y and x, so the definition box 0, 0, 100, 50 becomes -50, 0, 0, 100.
    struct Case {
        const char* name;
        double a, b, c, d, tx, ty;
        std::array<std::int32_t, 4> box;   // xmin, ymin, xmax, ymax
    };
    const Case cases[] = {
        {"magnified", 2, 0, 0, 2, 10, 0, {10, 0, 210, 100}},
        {"quarter turn", 0, 1, -1, 0, 0, 0, {-50, 0, 0, 100}},
        {"mirrored", -1, 0, 0, 1, 0, 0, {-100, 0, 0, 50}},
        {"half magnified", 0.5, 0, 0, 0.5, 0, 0, {0, 0, 50, 25}},
    };
    // A fresh parent per case keeps the earlier placements out of the box being checked, since a
    // body's box covers all its members.
    std::int32_t parent = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Symbol 4 receives the same rectangle again in each round, which leaves its box
        // unchanged.
        layout.AddRectangleItem(4, 0, 0, 100, 50, 1, false);
        ElementRecord* ref = layout.AddSymbolRef(4, c.a, c.b, c.c, c.d, c.tx, c.ty);
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ((std::array<std::int32_t, 4>{Int(ref[1]), Int(ref[2]), Int(ref[3]), Int(ref[4])}), c.box);
        // The extent computes the same box.
        const std::optional<Box32> b = layout.ComputeElementBounds(ref);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ((std::array<std::int32_t, 4>{b->x0, b->y0, b->x1, b->y1}), c.box);
        ASSERT_NE(layout.AddSymbolRefItem(parent, 4, c.a, c.b, c.c, c.d, c.tx, c.ty, false), nullptr);
        const SymbolHeader* p = layout.GetSymbol(parent++);
        EXPECT_EQ((std::array<std::int32_t, 4>{Int(p[ShXmin]), Int(p[ShYmin]), Int(p[ShXmax]), Int(p[ShYmax])}),
                  c.box);
    }
}

// A new group starts with an inverted box, its lowest x at INT32_MAX and its highest at INT32_MIN,
// so that min and max with a first member yield that member's box. The reference does not take
// over these values and holds zeros instead.
TEST_F(Creation, GroupReferenceToANewGroupCreatesIt) {
    ElementRecord* ref = layout.AddGroupRef(7);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(Words(ref), (ElementWords{MakeHeader(6, 0, GroupRef), 0, 0, 0, 0, 7}));
    const GroupHeader* g = layout.GetGroup(7);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g[GhCount], 0u);
    EXPECT_EQ(Int(g[GhXmin]), INT32_MAX);
    EXPECT_EQ(Int(g[GhXmax]), INT32_MIN);
}

// Group 1 lies in front of group 2, so the circle goes in between them. The distance is then 8
// header words plus 4 for the rectangle and 4 for the circle, and group 2 holds the same members
// at a new place. Both pointers are fetched after the insertion because it moves what lies behind
// it.
TEST_F(Creation, MemberOfTheFirstGroupMovesTheSecond) {
    layout.AddRectangleItem(1, 0, 0, 1, 1, 1, true);
    layout.AddRectangleItem(2, 0, 0, 2, 2, 1, true);
    const auto second = Members(layout.GetGroup(2), GroupHeaderWords);
    layout.AddCircleItem(1, 5, 5, 3, 2, true);
    const GroupHeader* g1 = layout.GetGroup(1);
    const GroupHeader* g2 = layout.GetGroup(2);
    EXPECT_EQ(g2 - g1, 8 + 4 + 4);
    EXPECT_EQ(Members(g2, GroupHeaderWords), second);
    EXPECT_EQ(layout.NextGroup(g1), g2);
    EXPECT_EQ(layout.NextGroup(g2), nullptr);
    EXPECT_EQ(layout.GroupWords()[layout.GroupEndIndex()], 0u);
    EXPECT_EQ(g1[GhCount], 2u);
}

TEST_F(Creation, ResizeGroupItemMovesTheRestOfTheList) {
    // The call returns the position just behind the new member, so end - 4 is the four word
    // rectangle. The two later additions go in behind it and do not move it.
    std::uint32_t* end = layout.AddRectangleItem(1, 0, 0, 1, 1, 1, true);
    layout.AddCircleItem(1, 5, 5, 3, 2, true);
    layout.AddRectangleItem(2, 0, 0, 2, 2, 1, true);
    std::uint32_t* rect = end - 4;
    // Growing the rectangle from 4 to 6 words puts the circle at word 8 + 6 = 14 of the group and
    // the second group at word 18.
    std::uint32_t* grown = layout.ResizeGroupItem(1, rect, 6);
    ASSERT_NE(grown, nullptr);
    const GroupHeader* g1 = layout.GetGroup(1);
    EXPECT_EQ(g1[GhSize], 8u + 6 + 4);
    EXPECT_EQ(RecordLength(g1[8]), 6u);
    EXPECT_EQ(RecordType(g1[14]), Circle);
    ASSERT_NE(layout.GetGroup(2), nullptr);
    EXPECT_EQ(layout.GetGroup(2) - g1, 18);
    // A pointer to a real member is still refused when that member belongs to another group: the
    // rectangle of group 2 is at 18 + 8 = 26, beyond the 18 words of group 1.
    std::uint32_t* outside = layout.GetGroup(2) + 8;
    EXPECT_EQ(layout.ResizeGroupItem(1, outside, 4), nullptr);
    EXPECT_EQ(boxes.texts().back(),
              "ResizeGroupItem: Invalid item pointer!\nGroupOffset: 0, ItemOffset: 26, GroupSize: 18");
}

struct RangeCase {
    const char* name;
    // Tells whether the call produced anything. A plain function pointer would not do, because the
    // wire case captures its points.
    std::function<bool(VEXLayout&)> create;
    const char* message;
};

// Sizes, sums and grown boxes are computed in 64 bits: what does not fit the coordinates is
// refused with a message instead of wrapping around.
TEST_F(Creation, CoordinatesBeyondTheRangeAreRefused) {
    // Each case starts from a centre or end point that is valid by itself and leaves the range
    // only when the radius, half width or half length is added, as INT32_MAX - 5 + 10 does.
    const std::int32_t far[] = {INT32_MAX - 10, 0, INT32_MAX, 5};
    const RangeCase cases[] = {
        {"circle", [](VEXLayout& l) { return l.AddCircle(INT32_MAX - 5, 0, 10, 1) != nullptr; },
         "AddCircle(): Coordinates out of range!"},
        {"ring", [](VEXLayout& l) { return l.AddRing(0, INT32_MIN + 5, 10, 10, 1) != nullptr; },
         "AddRing(): Coordinates out of range!"},
        {"wire", [&](VEXLayout& l) { return l.AddWire(far, 2, 20, 1) != nullptr; },
         "AddWire(): Coordinates out of range!"},
        {"box", [](VEXLayout& l) { return l.AddBox(INT32_MAX, 0, 200, 100, PackDirection(10000, 0), 1) != nullptr; },
         "AddBox(): Coordinates out of range!"},
        {"ring member", [](VEXLayout& l) { return l.AddRingItem(1, INT32_MAX, 0, 1, 1, 1, true) != nullptr; },
         "AddRingItem(): Coordinates out of range!"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the one message counted below comes from the call just
        // made.
        boxes.Clear();
        EXPECT_FALSE(c.create(layout)) << c.name;
        ASSERT_EQ(boxes.texts().size(), 1u) << c.name;
        EXPECT_EQ(boxes.texts()[0], c.message);
    }
    EXPECT_EQ(layout.FirstElement(), nullptr);
    EXPECT_GT(layout.Failures(), 0u);
    // A rectangle spanning the whole range is fine: its size is taken in 64 bits.
    ElementRecord* r = layout.AddRectangle(INT32_MIN, 0, INT32_MAX, 10, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(RecordLength(r[0]), 5u);
}

}  // namespace

namespace {

// Definitions filled parents first: each reference creates the next definition behind the
// one being filled, and every member after that used to shift every position of the index
// (a 100,000-level chain took 27 s). Each definition must hold its one reference, found
// through the index under its own id.
struct ParentsFirstCase {
    // Becomes part of the test name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    bool groups;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const ParentsFirstCase& c, std::ostream* os) { *os << c.name; }

class ParentsFirst : public StoreTest, public ::testing::WithParamInterface<ParentsFirstCase> {};

// Level k refers to k + 1 before it gets its rectangle, so from level 2 on the rectangle goes in
// front of a definition that already exists. The last level refers to nothing and holds a
// rectangle alone, which is why it is checked by its size and not by its reference.
TEST_P(ParentsFirst, AHundredThousandLevelChainFillsInNearLinearTime) {
    constexpr int Levels = 100000;
    const bool groups = GetParam().groups;
    const double start = CpuSeconds();
    for (int k = 1; k < Levels; ++k) {
        // The reference before one more member makes the definition behind it exist first.
        ASSERT_NE(groups ? layout.AddGroupRefItem(k, k + 1, true)
                         : layout.AddSymbolRefItem(k, k + 1, 1, 0, 0, 1, 10, 0, false),
                  nullptr);
        ASSERT_NE(layout.AddRectangleItem(k, 0, 0, 10, 10, 1, groups), nullptr);
    }
    ASSERT_NE(layout.AddRectangleItem(Levels, 0, 0, 10, 10, 1, groups), nullptr);
    const double seconds = CpuSeconds() - start;
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});

    for (int k = 1; k <= Levels; ++k) {
        const std::uint32_t* def = groups ? layout.GetGroup(k) : layout.GetSymbol(k);
        ASSERT_NE(def, nullptr) << k;
        // Id, size and member count are words 0, 1 and 2 of both kinds of header, which lets one
        // loop check symbols and groups.
        ASSERT_EQ(Int(def[0]), k);
        const int header = groups ? int(GroupHeaderWords) : int(SymbolHeaderWords);
        const std::uint32_t* first = def + header;
        if (k == Levels) {
            ASSERT_EQ(def[1], std::uint32_t(header) + RecordLength(first[0])) << k;
            continue;
        }
        ASSERT_EQ(def[2], 2u) << k;
        ASSERT_EQ(RecordType(first[0]), groups ? GroupRef : SymbolRef) << k;
        // In both kinds of reference the target id is word 5, behind the record header and the
        // four box words.
        ASSERT_EQ(Int(first[5]), k + 1) << k;
    }
    EXPECT_EQ((groups ? layout.GroupWords() : layout.SymbolWords())[groups ? layout.GroupEndIndex() : layout.SymbolEndIndex()], 0u);
}

INSTANTIATE_TEST_SUITE_P(Definitions, ParentsFirst,
                         ::testing::Values(ParentsFirstCase{"Symbols", false}, ParentsFirstCase{"Groups", true}),
                         [](const ::testing::TestParamInfo<ParentsFirstCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

}  // namespace

namespace {

// One parent placing many symbols not yet defined, each then defined behind it: every member
// added to a definition with others behind it used to move all of them (a parent of 100,000
// such symbols took 37 s). The list holds the definitions in the order they were made, each
// found by its id, also while it is being filled.
TEST(WideParentsFirst, FillsInTimeLinearInTheDefinitions) {
    // Runs one load of n symbols on a layout of its own and returns the CPU time. The full
    // comparison under check comes after t is taken and does not count. EXPECT is used throughout
    // because a failing ASSERT returns without a value, which a lambda returning double cannot do.
    const auto seconds = [](std::int32_t n, bool check) {
        RecordingMessageBoxes boxes;
        VEXLayout l;
        l.LockLayout();
        const std::int32_t parent = 1;
        const double t0 = CpuSeconds();
        for (std::int32_t id = 2; id <= n + 1; ++id)
            EXPECT_NE(l.AddSymbolRefItem(parent, id, 1, 0, 0, 1, 10.0 * id, 0, false), nullptr);
        std::size_t seen = 0;
        for (std::int32_t id = 2; id <= n + 1; ++id) {
            EXPECT_NE(l.AddRectangleItem(id, 0, 0, id, 5, 1, false), nullptr);
            // Walks the list when about half of the symbols still lack their rectangle. It must
            // show the n children and the parent even while additions are under way.
            if (id == n / 2)
                for (const SymbolHeader* s = l.FirstSymbol(); s; s = l.NextSymbol(s)) ++seen;
        }
        const double t = CpuSeconds() - t0;
        EXPECT_EQ(seen, std::size_t(n) + 1);
        EXPECT_TRUE(boxes.shown().empty());
        if (check) {
            // Symbol 2 comes first: placing it made it before its parent existed.
            std::vector<std::int32_t> order;
            std::size_t words = 0;
            for (const SymbolHeader* s = l.FirstSymbol(); s; s = l.NextSymbol(s)) {
                const std::int32_t id = Int(s[ShId]);
                order.push_back(id);
                EXPECT_EQ(l.GetSymbol(id), s);
                words += s[ShSize];
                if (id == parent) {
                    EXPECT_EQ(s[ShCount], std::uint32_t(n));
                    // A symbol reference takes 18 words, so reference k starts at 18 * k behind
                    // the header. It holds id k + 2, since the children are numbered from 2.
                    EXPECT_EQ(s[ShSize], std::uint32_t(SymbolHeaderWords + 18 * n));
                    for (std::int32_t k = 0; k < n; ++k)
                        EXPECT_EQ(Int(s[SymbolHeaderWords + 18 * k + 5]), k + 2);
                } else {
                    EXPECT_EQ(s[ShCount], 1u);
                    EXPECT_EQ(s[ShRefCount], 1u);
                    // The rectangle of a symbol is as wide as its id, so a body that ended up
                    // under a neighbour's id shows in the box.
                    EXPECT_EQ(Int(s[ShXmax]), id);
                }
            }
            std::vector<std::int32_t> expected{2, parent};
            for (std::int32_t id = 3; id <= n + 1; ++id) expected.push_back(id);
            EXPECT_EQ(order, expected);
            // The sizes summed over the walk must meet the end index, which leaves no room for
            // unused words between definitions.
            EXPECT_EQ(l.SymbolEndIndex(), words);
            EXPECT_EQ(l.SymbolWords()[words], 0u);
            EXPECT_EQ(SymbolName(l.GetSymbol(parent)), "Symbol 1");
        }
        l.UnlockLayout();
        return t;
    };
    seconds(300, true);
    // Four times the symbols take about four times as long if the work is linear and sixteen times
    // if it is quadratic. The limit of eight lies between the two, and 0.05 s covers runs too
    // short to compare by ratio.
    const auto [small, large] = SmallAndLarge([&] { return seconds(20000, false); }, [&] { return seconds(80000, false); },
                                              [](double s, double l) { return l < 8 * s + 0.05; });
    EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
}

}  // namespace

namespace {

// The same for groups: one parent group referring to many groups, each then filled behind
// it. The list holds the groups in the order they were made, each found by its id, also
// while the gap is open.
TEST(WideParentGroupsFirst, FillsInTimeLinearInTheDefinitions) {
    // Here the walk in the middle runs only when check is set, so the timed runs consist of the
    // additions alone.
    const auto seconds = [](std::int32_t n, bool check) {
        RecordingMessageBoxes boxes;
        VEXLayout l;
        l.LockLayout();
        const std::int32_t parent = 1;
        const double t0 = CpuSeconds();
        for (std::int32_t id = 2; id <= n + 1; ++id) EXPECT_NE(l.AddGroupRefItem(parent, id, true), nullptr);
        std::size_t seen = 0;
        for (std::int32_t id = 2; id <= n + 1; ++id) {
            EXPECT_NE(l.AddRectangleItem(id, 0, 0, id, 5, 1, true), nullptr);
            if (check && id == n / 2) {
                for (const GroupHeader* g = l.FirstGroup(); g; g = l.NextGroup(g)) {
                    ++seen;
                    EXPECT_EQ(l.GetGroup(Int(g[GhId])), g);
                }
                // With n = 1000 the probes are groups 2, 499, 500, 501 and 1001, on both sides of
                // the point reached. Group 500 has just received its rectangle, while 501 and 1001
                // exist only through the parent's references and are empty.
                for (std::int32_t k : {2, n / 2 - 1, n / 2, n / 2 + 1, n + 1}) {
                    const GroupHeader* g = l.GetGroup(k);
                    // Recorded and skipped, because the checks below read through g and ASSERT
                    // cannot be used in this lambda.
                    if (!g) {
                        ADD_FAILURE() << "group " << k << " not found";
                        continue;
                    }
                    EXPECT_EQ(Int(g[GhId]), k);
                    EXPECT_EQ(g[GhCount], k <= n / 2 ? 1u : 0u);
                }
            }
        }
        const double t = CpuSeconds() - t0;
        EXPECT_TRUE(boxes.shown().empty());
        if (check) {
            EXPECT_EQ(seen, std::size_t(n) + 1);
            // Group 2 comes first: referring to it made it before its parent existed.
            std::vector<std::int32_t> order;
            std::size_t words = 0;
            for (const GroupHeader* g = l.FirstGroup(); g; g = l.NextGroup(g)) {
                const std::int32_t id = Int(g[GhId]);
                order.push_back(id);
                EXPECT_EQ(l.GetGroup(id), g);
                words += g[GhSize];
                if (id == parent) {
                    EXPECT_EQ(g[GhCount], std::uint32_t(n));
                    // A group reference is 6 words long, with the target id in word 5. A filled
                    // child is the group header and one rectangle of 4 words.
                    EXPECT_EQ(g[GhSize], std::uint32_t(GroupHeaderWords + 6 * n));
                    for (std::int32_t k = 0; k < n; ++k)
                        EXPECT_EQ(Int(g[GroupHeaderWords + 6 * k + 5]), k + 2);
                } else {
                    EXPECT_EQ(g[GhCount], 1u);
                    EXPECT_EQ(g[GhSize], std::uint32_t(GroupHeaderWords + 4));
                    EXPECT_EQ(Int(g[GhXmax]), id);
                }
            }
            std::vector<std::int32_t> expected{2, parent};
            for (std::int32_t id = 3; id <= n + 1; ++id) expected.push_back(id);
            EXPECT_EQ(order, expected);
            EXPECT_EQ(l.GroupEndIndex(), words);
            EXPECT_EQ(l.GroupWords()[words], 0u);
        }
        l.UnlockLayout();
        return t;
    };
    seconds(1000, true);
    // Five times the groups mean a factor of 5 for linear work and 25 for quadratic work; the
    // limit is 10.
    const auto [small, large] = SmallAndLarge([&] { return seconds(20000, false); }, [&] { return seconds(100000, false); },
                                              [](double s, double l) { return l < 10 * s + 0.05; });
    EXPECT_LT(large, 10 * small + 0.05) << small << " s, then " << large << " s";
}

}  // namespace
