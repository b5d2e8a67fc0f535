/*
 * Checks the walk that visits the shapes of one layer through nested symbol calls. Walk records
 * for each visited shape its kind, its first coordinate and the matrix handed to the callback, and
 * the tests compare this list in order. Shapes carry distinct x values where the order matters, so
 * x serves as a name for them.
 */
#include "maskwriter/Layerwalk.h"
#include "MaskTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Seen {
    int kind;
    std::int32_t x;
    TransformMatrix m;
};

std::vector<Seen> Walk(const Layout& layout, int layer) {
    std::vector<Seen> seen;
    EXPECT_TRUE(WalkLayerShapes(layout, layer, [&](const std::int32_t* rec, const TransformMatrix& m) {
        // The coordinate is stored as the record holds it; the matrix is kept beside it and not
        // applied.
        seen.push_back({HeaderKind(rec[0]), rec[1], m});
    }));
    return seen;
}

}  // namespace

TEST(Layerwalk, CallsExpandInPlaceWithTheCallMatrixFirst) {
    Layout layout;
    SymbolDescription* leaf = layout.NewSymbol(2, "leaf");
    leaf->AddRectangle(7, 0, 8, 1, 1);
    leaf->AddRectangle(9, 0, 10, 1, 2);   // another layer
    SymbolDescription* mid = layout.NewSymbol(1, "mid");
    mid->AddCallTransformed(2, TransformMatrix{0, 1, -1, 0, 100, 0});   // turned, then moved
    SymbolDescription& main = *layout.MainSymbol();
    main.AddRectangle(1, 0, 2, 1, 1);
    main.AddCallTransformed(1, TransformMatrix::Translation(0, 1000));
    main.AddCircle(3, 0, 1, 1);
    const std::vector<Seen> s = Walk(layout, 1);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].x, 1);
    EXPECT_TRUE(s[0].m.IsIdentity());
    EXPECT_EQ(s[1].x, 7);
    // The inner call's turn and shift apply first, then the outer shift of 1000. In the opposite
    // order the turn would swing that 1000 onto the x axis.
    EXPECT_EQ(s[1].m, (TransformMatrix{0, 1, -1, 0, 100, 1000}));
    EXPECT_EQ(s[2].kind, DPCIRCLE);
}

TEST(Layerwalk, MissingSymbolsAndCyclesArePassedOver) {
    Layout layout;
    SymbolDescription* a = layout.NewSymbol(1, "a");
    SymbolDescription* b = layout.NewSymbol(2, "b");
    a->AddRectangle(1, 0, 2, 1, 0);
    a->AddCallTransformed(2, TransformMatrix::Identity());
    b->AddRectangle(2, 0, 3, 1, 0);
    b->AddCallTransformed(1, TransformMatrix::Identity());   // file data may hold a cycle
    b->AddCallTransformed(77, TransformMatrix::Identity());
    layout.MainSymbol()->AddCallTransformed(1, TransformMatrix::Identity());
    layout.MainSymbol()->AddCallTransformed(1, TransformMatrix::Translation(5, 0));
    const std::vector<Seen> s = Walk(layout, 0);
    // Each of the two calls yields the rectangles of a and b once. Symbol 1 must be entered again
    // for the second call, so only symbols on the open call path may be blocked, not all those
    // seen before.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[2].x, 1);
    EXPECT_EQ(s[2].m.tx, 5);
}

TEST(Layerwalk, ADeepChainIsWalkedWithoutRecursion) {
    Layout layout;
    const int depth = 100000;
    for (int id = depth; id >= 1; --id) {
        SymbolDescription* s = layout.NewSymbol(id, "s" + std::to_string(id));
        if (id == depth) s->AddRectangle(0, 0, 1, 1, 3);
        else s->AddCallTransformed(id + 1, TransformMatrix::Translation(1, 0));
    }
    layout.MainSymbol()->AddCallTransformed(1, TransformMatrix::Identity());
    const std::vector<Seen> s = Walk(layout, 3);
    ASSERT_EQ(s.size(), 1u);
    // Symbols 1 to 99999 each add a shift of 1, and main's call adds none.
    EXPECT_EQ(s[0].m.tx, depth - 1);
}

