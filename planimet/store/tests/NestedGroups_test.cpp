// Walks of nested groups keep a stack of their own: a chain of groups far deeper than a stack
// of recursive calls would hold is walked on a small stack.
#include "common/tests/CpuClock.h"
#include "common/tests/SmallStack.h"
#include "StoreFixture.h"

#include <array>
#include <functional>

#include "store/PolygonConversion.h"

namespace {

constexpr std::int32_t Levels = 20000;
// Scaling and rotating a reference recompute the box of every reference below it: on a
// smaller stack still.
constexpr std::int32_t TransformLevels = Levels;
constexpr std::size_t TransformStack = 64 * 1024;

class NestedGroups : public StoreTest {
protected:
    // Groups 1..levels: group i holds the rectangle (i, i)-(i + 10, i + 10) and, but for the
    // last, a reference to group i + 1. The top level holds a reference to group 1.
    ElementRecord* Chain(std::int32_t levels) {
        for (std::int32_t i = 1; i <= levels; ++i) {
            layout.AddRectangleItem(i, i, i, i + 10, i + 10, 1, true);
            if (i < levels) layout.AddGroupRefItem(i, i + 1, true);
        }
        return layout.AddGroupRef(1);
    }
    // The rectangle of group i as x1, y1, x2, y2.
    std::array<std::int32_t, 4> RectangleOf(std::int32_t id) {
        const GroupHeader* g = layout.GetGroup(id);
        EXPECT_NE(g, nullptr);
        if (!g) return {};
        const std::uint32_t* m = g + GroupHeaderWords;
        const std::optional<Box32> b = ElementBounds(m);
        EXPECT_TRUE(b.has_value());
        if (!b) return {};
        return {b->x0, b->y0, b->x1, b->y1};
    }
    std::array<std::int32_t, 4> BoxOf(const std::uint32_t* ref) {
        return {Int(ref[1]), Int(ref[2]), Int(ref[3]), Int(ref[4])};
    }
    static void Small(const std::function<void()>& f, std::size_t bytes = 256 * 1024) {
        bool done = false;
        RunOnSmallStack([&] {
            f();
            done = true;
        }, bytes);
        ASSERT_TRUE(done);
    }
};

using Box4 = std::array<std::int32_t, 4>;

TEST_F(NestedGroups, MoveReachesTheDeepestGroup) {
    ElementRecord* ref = Chain(Levels);
    const std::size_t at = layout.IndexOf(ref);
    Small([&] { layout.MoveElement(layout.ElementAt(at), 5, -3); });
    for (const std::int32_t id : {1, Levels / 2, Levels})
        EXPECT_EQ(RectangleOf(id), (Box4{id + 5, id - 3, id + 15, id + 7})) << id;
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NestedGroups, ScaleReachesTheDeepestGroupAndBoxesFollow) {
    ElementRecord* ref = Chain(TransformLevels);
    const std::size_t at = layout.IndexOf(ref);
    Small([&] { layout.ScaleElement(layout.ElementAt(at), 2, 2, 0, 0); }, TransformStack);
    for (const std::int32_t id : {1, TransformLevels / 2, TransformLevels})
        EXPECT_EQ(RectangleOf(id), (Box4{2 * id, 2 * id, 2 * id + 20, 2 * id + 20})) << id;
    // The reference boxes are those of everything below them.
    EXPECT_EQ(BoxOf(layout.ElementAt(at)), (Box4{2, 2, 2 * TransformLevels + 20, 2 * TransformLevels + 20}));
    const GroupHeader* last = layout.GetGroup(TransformLevels - 1);
    EXPECT_EQ(BoxOf(last + GroupHeaderWords + 4),
              (Box4{2 * TransformLevels, 2 * TransformLevels, 2 * TransformLevels + 20, 2 * TransformLevels + 20}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NestedGroups, RotateReachesTheDeepestGroupAndBoxesFollow) {
    ElementRecord* ref = Chain(TransformLevels);
    const std::size_t at = layout.IndexOf(ref);
    Small([&] { ASSERT_TRUE(layout.RotateElement(layout.ElementAt(at), 0, 0, 1800)); }, TransformStack);
    for (const std::int32_t id : {1, TransformLevels / 2, TransformLevels})
        EXPECT_EQ(RectangleOf(id), (Box4{-id - 10, -id - 10, -id, -id})) << id;
    EXPECT_EQ(BoxOf(layout.ElementAt(at)), (Box4{-TransformLevels - 10, -TransformLevels - 10, -1, -1}));
    EXPECT_TRUE(boxes.shown().empty());
}

// Each level's box is computed once, from the boxes below it: four times the depth costs
// about four times as much (a 20,000-level chain took 36 s when every level walked the rest).
TEST(NestedGroupTransforms, TakeTimeLinearInTheDepth) {
    struct Case {
        const char* name;
        std::function<void(VEXLayout&, ElementRecord*)> apply;
    };
    const Case cases[] = {
        {"scale", [](VEXLayout& l, ElementRecord* r) { l.ScaleElement(r, 2, 3, 0, 0); }},
        {"rotate", [](VEXLayout& l, ElementRecord* r) { l.RotateElement(r, 0, 0, 1800); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto seconds = [&](std::int32_t levels) {
            RecordingMessageBoxes boxes;
            VEXLayout l;
            l.LockLayout();
            for (std::int32_t i = 1; i <= levels; ++i) {
                l.AddRectangleItem(i, i, i, i + 10, i + 10, 1, true);
                if (i < levels) l.AddGroupRefItem(i, i + 1, true);
            }
            const std::size_t at = l.IndexOf(l.AddGroupRef(1));
            const double t0 = CpuSeconds();
            c.apply(l, l.ElementAt(at));
            const double t = CpuSeconds() - t0;
            EXPECT_TRUE(boxes.shown().empty());
            l.UnlockLayout();
            return t;
        };
        const auto [small, large] = SmallAndLarge([&] { return seconds(5000); }, [&] { return seconds(20000); },
                                                  [](double s, double l) { return l < 8 * s + 0.05; });
        EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
    }
}

// Members that change length (rectangles turning into boxes, circles into polygons) are
// written back once per group, and groups that changed length once per operation: four times
// the members, in one group or along a chain, cost about four times as much. Group 2 stands
// behind the large group in the list, so that every resize would have moved it. The words
// are those of each member transformed alone.
TEST(LargeGroupTransforms, TakeTimeLinearInTheMembers) {
    struct Case {
        const char* name;
        bool chain;   // one member per level of a chain, else all members in group 1
        std::function<void(VEXLayout&, ElementRecord*)> apply;
        std::function<void(VEXLayout&, ElementRecord*)> alone;   // the same on a top-level record
    };
    const Case cases[] = {
        {"rotate", false, [](VEXLayout& l, ElementRecord* r) { l.RotateElement(r, 0, 0, 450); },
         [](VEXLayout& l, ElementRecord* r) { l.RotateElement(r, 0, 0, 450); }},
        {"scale", false, [](VEXLayout& l, ElementRecord* r) { l.ScaleElement(r, 2, 1, 0, 0); },
         [](VEXLayout& l, ElementRecord* r) { l.ScaleElement(r, 2, 1, 0, 0); }},
        {"move", false, [](VEXLayout& l, ElementRecord* r) { l.MoveElement(r, 3, -4); },
         [](VEXLayout& l, ElementRecord* r) { l.MoveElement(r, 3, -4); }},
        {"rotate chain", true, [](VEXLayout& l, ElementRecord* r) { l.RotateElement(r, 0, 0, 450); },
         [](VEXLayout& l, ElementRecord* r) { l.RotateElement(r, 0, 0, 450); }},
        {"scale chain", true, [](VEXLayout& l, ElementRecord* r) { l.ScaleElement(r, 2, 1, 0, 0); },
         [](VEXLayout& l, ElementRecord* r) { l.ScaleElement(r, 2, 1, 0, 0); }},
    };
    // Member k: a rectangle for even k, a circle for odd k.
    const auto add = [](VEXLayout& l, std::int32_t target, std::int32_t k, bool inGroup) {
        if (k % 2 == 0) return l.AddRectangleItem(target, k, 0, k + 7, 5, 1, inGroup) != nullptr;
        return l.AddCircleItem(target, k, 10, 4, 1, inGroup) != nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto seconds = [&](std::int32_t n, bool check) {
            RecordingMessageBoxes boxes;
            VEXLayout l(StoreSettings{true, true, 8, 8});
            l.LockLayout();
            if (c.chain) {
                for (std::int32_t k = 0; k < n; ++k) {
                    EXPECT_TRUE(add(l, k + 3, k, true));
                    if (k + 1 < n) l.AddGroupRefItem(k + 3, k + 4, true);
                }
                l.AddGroupRefItem(1, 3, true);
            } else {
                for (std::int32_t k = 0; k < n; ++k) EXPECT_TRUE(add(l, 1, k, true));
            }
            l.AddRectangleItem(2, 0, 0, 1, 1, 1, true);
            const std::size_t at = l.IndexOf(l.AddGroupRef(1));
            const double t0 = CpuSeconds();
            c.apply(l, l.ElementAt(at));
            const double t = CpuSeconds() - t0;
            EXPECT_TRUE(boxes.shown().empty());
            if (check) {
                // Every member against the same edit of a top-level copy.
                VEXLayout alone(StoreSettings{true, true, 8, 8});
                alone.LockLayout();
                std::vector<std::uint32_t> expected;
                for (std::int32_t k = 0; k < n; ++k) {
                    ElementRecord* r = nullptr;
                    if (k % 2 == 0) r = alone.AddRectangle(k, 0, k + 7, 5, 1);
                    else r = alone.AddCircle(k, 10, 4, 1);
                    const std::size_t index = alone.IndexOf(r);
                    alone.SelectElement(r);
                    c.alone(alone, alone.ElementAt(index));
                    alone.PurgeMarked();
                    ElementRecord* done = alone.FirstSelected();
                    if (!done) done = alone.FirstElement();
                    EXPECT_NE(done, nullptr);
                    if (!done) break;
                    std::vector<std::uint32_t> w(done, done + RecordLength(done[0]));
                    w[0] = (w[0] & ~kFlagBits) | kSelectedBit;
                    expected.insert(expected.end(), w.begin(), w.end());
                    alone.SelectElement(done);
                    alone.RemoveSelectedObjects();
                }
                std::vector<std::uint32_t> got;
                for (std::int32_t id = c.chain ? 3 : 1; ; ++id) {
                    const GroupHeader* g = l.GetGroup(id);
                    if (!g || (c.chain && id >= n + 3)) break;
                    const std::uint32_t* m = g + GroupHeaderWords;
                    got.insert(got.end(), m, m + RecordLength(m[0]));
                    if (!c.chain) {
                        got.assign(m, g + g[GhSize]);
                        break;
                    }
                }
                EXPECT_EQ(ElementWords(got), ElementWords(expected));
                // The group behind is unchanged and still found.
                const GroupHeader* behind = l.GetGroup(2);
                EXPECT_NE(behind, nullptr);
                if (behind) {
                    EXPECT_EQ(Int(behind[GroupHeaderWords + 1]), 0);
                }
                EXPECT_EQ(l.GroupWords()[l.GroupEndIndex()], 0u);
            }
            l.UnlockLayout();
            return t;
        };
        seconds(40, true);
        const auto [small, large] = SmallAndLarge([&] { return seconds(10000, false); }, [&] { return seconds(40000, false); },
                                                  [](double s, double l) { return l < 8 * s + 0.05; });
        EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
    }
}

TEST_F(NestedGroups, ExtentAndReferenceBoundsReachTheDeepestGroup) {
    ElementRecord* ref = Chain(Levels);
    const std::size_t at = layout.IndexOf(ref);
    std::optional<Box32> b;
    Small([&] {
        layout.UpdateExtent();
        b = layout.ComputeElementBounds(layout.ElementAt(at));
    });
    EXPECT_EQ(layout.Extent(), (Box32{1, 1, Levels + 10, Levels + 10}));
    EXPECT_EQ(b, (Box32{1, 1, Levels + 10, Levels + 10}));
    // Every group header holds its box.
    const GroupHeader* g = layout.GetGroup(Levels / 2);
    EXPECT_EQ((Box4{Int(g[GhXmin]), Int(g[GhYmin]), Int(g[GhXmax]), Int(g[GhYmax])}),
              (Box4{Levels / 2, Levels / 2, Levels + 10, Levels + 10}));
}

TEST_F(NestedGroups, ConversionGivesOneOutlinePerLevel) {
    Chain(Levels);
    layout.SelectElement(layout.FirstElement());
    G_PolygonList list;
    layout.UnlockLayout();
    Small([&] { CalcToPolygons(list, layout); });
    layout.LockLayout();
    // One outline per level, then the calculation bounds.
    ASSERT_EQ(list.size(), std::size_t(Levels) + 1);
    EXPECT_EQ(list.front().points[0], (G_Point{1, 1}));
    EXPECT_EQ(list[Levels - 1].points[0], (G_Point{Levels, Levels}));
    EXPECT_EQ(list[Levels - 1].group, 0);
    EXPECT_EQ(list.back().group, 1);
}

TEST_F(NestedGroups, DuplicateCopiesTheWholeChain) {
    Chain(Levels);
    std::int32_t copy = 0;
    Small([&] { copy = layout.DuplicateGroup(1); });
    ASSERT_EQ(copy, Levels + 1);
    // The copies take ids depth first, each referring to the copy of the next level.
    for (const std::int32_t k : {1, Levels / 2, Levels - 1}) {
        const GroupHeader* g = layout.GetGroup(Levels + k);
        ASSERT_NE(g, nullptr) << k;
        EXPECT_EQ(Int(g[GroupHeaderWords + 4 + 5]), Levels + k + 1) << k;
    }
    EXPECT_EQ(RectangleOf(2 * Levels), (Box4{Levels, Levels, Levels + 10, Levels + 10}));
    EXPECT_EQ(Int(layout.GetGroup(Levels - 1)[GroupHeaderWords + 4 + 5]), Levels);   // untouched
}

// On a smaller stack still.
TEST_F(NestedGroups, RemoveTakesTheWholeChain) {
    constexpr std::int32_t Shorter = Levels;
    Chain(Shorter);
    layout.AddRectangleItem(Shorter + 1, 0, 0, 5, 5, 1, true);
    Small([&] { layout.RemoveGroup(1); }, 64 * 1024);
    const GroupHeader* g = layout.FirstGroup();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Int(g[GhId]), Shorter + 1);
    EXPECT_EQ(layout.NextGroup(g), nullptr);
    EXPECT_TRUE(boxes.shown().empty());
}

// Group 1 holds a rectangle, a reference to itself and one to group 2, which refers back to
// group 1: every walk treats each rectangle once. The index of the top-level reference.
std::size_t GroupsInsideThemselves(VEXLayout& l) {
    l.AddRectangleItem(1, 0, 0, 10, 10, 1, true);
    l.AddGroupRefItem(1, 1, true);
    l.AddGroupRefItem(1, 2, true);
    l.AddRectangleItem(2, 20, 0, 30, 10, 1, true);
    l.AddGroupRefItem(2, 1, true);
    return l.IndexOf(l.AddGroupRef(1));
}

TEST(GroupInsideItself, EachWalkTreatsEveryMemberOnce) {
    struct Case {
        const char* name;
        std::function<void(VEXLayout&, ElementRecord*)> apply;
        std::array<std::int32_t, 4> first, second;   // x1, y1, x2, y2 of the two rectangles
    };
    const Case cases[] = {
        {"move", [](VEXLayout& l, ElementRecord* r) { l.MoveElement(r, 7, 1); },
         {7, 1, 17, 11}, {27, 1, 37, 11}},
        {"scale", [](VEXLayout& l, ElementRecord* r) { l.ScaleElement(r, 2, 3, 0, 0); },
         {0, 0, 20, 30}, {40, 0, 60, 30}},
        {"rotate", [](VEXLayout& l, ElementRecord* r) { l.RotateElement(r, 0, 0, 1800); },
         {-10, -10, 0, 0}, {-30, -10, -20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessageBoxes boxes;
        VEXLayout l;
        l.LockLayout();
        const std::size_t ref = GroupsInsideThemselves(l);
        c.apply(l, l.ElementAt(ref));
        const auto corners = [](const std::optional<Box32>& b) {
            return b ? Box4{b->x0, b->y0, b->x1, b->y1} : Box4{};
        };
        EXPECT_EQ(corners(ElementBounds(l.GetGroup(1) + GroupHeaderWords)), c.first);
        EXPECT_EQ(corners(ElementBounds(l.GetGroup(2) + GroupHeaderWords)), c.second);
        EXPECT_TRUE(boxes.shown().empty());
        l.UnlockLayout();
    }
}

TEST_F(NestedGroups, ConversionTakesEveryRectangleOfGroupsInsideThemselvesOnce) {
    const std::size_t ref = GroupsInsideThemselves(layout);
    G_PolygonList list;
    ElementToPolygons(layout.ElementAt(ref), list, 0, layout);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].points[0], (G_Point{0, 0}));
    EXPECT_EQ(list[1].points[0], (G_Point{20, 0}));
}

}  // namespace
