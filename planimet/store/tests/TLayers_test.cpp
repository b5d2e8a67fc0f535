/*
 * Checks a table of layers that is addressed by layer number and also linked in ascending order.
 * Most tests fill a small table, change it, then compare the walk through the links with the
 * fields read back by number. Positions in that walk count from 1, while layer numbers start at 0,
 * and -1 stands for no such layer or position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/TLayers.h"

namespace {

// The walk stops at the first -1, the answer past the last position. Testing for >= 0 keeps layer
// 0 in the list.
std::vector<int> Order(const TLayers& t) {
    std::vector<int> out;
    for (int k = 1; t.IndexAt(k) >= 0; ++k) out.push_back(t.IndexAt(k));
    return out;
}

TLayers With(std::initializer_list<int> numbers) {
    TLayers t(256);
    for (int n : numbers) t.AddLayer(n, "n", -1, 0, 0, true);
    return t;
}

TEST(TLayers, AddLinksInAscendingOrder) {
    TLayers t = With({3, 7});
    EXPECT_TRUE(t.AddLayer(5, "five", -1, 0, 0, true));
    EXPECT_EQ(Order(t), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(t.GetCount(), 3);
    EXPECT_FALSE(t.AddLayer(300, "x", -1, 0, 0, true));
    // Adding a number that exists overwrites its fields and leaves links and count alone.
    EXPECT_TRUE(t.AddLayer(3, "again", LayerRGB(1, 2, 3), 2, 1, false));
    EXPECT_EQ(Order(t), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(t.GetCount(), 3);
    std::string name;
    std::int32_t colour;
    ASSERT_TRUE(t.GetLayer(3, &name, &colour, nullptr, nullptr));
    EXPECT_EQ(name, "again");
    EXPECT_EQ(colour, LayerRGB(1, 2, 3));
    EXPECT_FALSE(t.IsVisible(3));
    // 1 goes before the first link and 9 after the last, the two ends that the insertion of 5 did
    // not reach.
    t.AddLayer(1, "one", -1, 0, 0, true);
    t.AddLayer(9, "nine", -1, 0, 0, true);
    EXPECT_EQ(Order(t), (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(t.Last(), 9);
}

TEST(TLayers, DefaultColourAndStyleLimits) {
    TLayers t(256);
    // Colour -1 picks a default from the layer number and also resets the styles: hatch 4 and pen
    // 2 are dropped here, though both are accepted with an explicit colour.
    t.AddLayer(17, "a", -1, 4, 2, true);
    std::int32_t colour, hatch, pen;
    t.GetLayer(17, nullptr, &colour, &hatch, &pen);
    EXPECT_EQ(colour, LayerRGB(128, 128, 224));
    EXPECT_EQ(hatch, -1);
    EXPECT_EQ(pen, 0);
    // With an explicit colour, styles out of range fall back one by one: hatch 9 to -1, pen 7 to
    // 0.
    t.AddLayer(18, "b", LayerRGB(255, 0, 0), 9, 7, true);
    t.GetLayer(18, nullptr, &colour, &hatch, &pen);
    EXPECT_EQ(colour, LayerRGB(255, 0, 0));
    EXPECT_EQ(hatch, -1);
    EXPECT_EQ(pen, 0);
    const LayerRecord& r = t.Lock()[18];
    EXPECT_STREQ(r.shortName, "L18");
    EXPECT_EQ(r.brush, (LayerBrush{LayerRGB(255, 0, 0), -1}));
    EXPECT_EQ(r.pen, (LayerPen{0, 1, LayerRGB(255, 0, 0)}));
}

TEST(TLayers, IndexAtAndPositionOf) {
    TLayers t = With({3, 5, 7});
    EXPECT_EQ(t.IndexAt(2), 5);
    EXPECT_EQ(t.IndexAt(4), -1);
    EXPECT_EQ(t.IndexAt(0), -1);
    EXPECT_EQ(t.PositionOf(7), 3);
    EXPECT_EQ(t.PositionOf(4), -1);
    EXPECT_EQ(t.PositionOf(2), -1);
}

TEST(TLayers, IndexAtReachesTheLastOfAllLayers) {
    TLayers t(256);
    for (int n = 0; n < 256; ++n) t.AddLayer(n, "n", -1, 0, 0, true);
    EXPECT_EQ(t.IndexAt(256), 255);
    EXPECT_EQ(t.IndexAt(257), -1);
    EXPECT_EQ(t.PositionOf(255), 256);
}

TEST(TLayers, NextFreeIndex) {
    EXPECT_EQ(TLayers(256).NextFreeIndex(), 1);
    // The search begins at the lowest used number, so the gap at 5 wins over the free 1 and 2.
    EXPECT_EQ(With({3, 4, 6}).NextFreeIndex(), 5);
    EXPECT_EQ(With({3, 4, 5}).NextFreeIndex(), 6);
    // It does not wrap round: 1 to 253 are free, yet the answer is -1.
    EXPECT_EQ(With({254, 255}).NextFreeIndex(), -1);
    EXPECT_EQ(With({0, 5}).NextFreeIndex(), -1);
    EXPECT_EQ(With({0}).NextFreeIndex(), 1);
}

TEST(TLayers, RenumberMovesEveryField) {
    TLayers t = With({3, 5, 9});
    // Refused because 9 is taken; the next call because 4 does not exist.
    EXPECT_FALSE(t.RenumberLayer(5, 9));
    EXPECT_FALSE(t.RenumberLayer(4, 6));
    t.AddLayer(5, "five", LayerRGB(10, 20, 30), 3, 2, false);
    ASSERT_TRUE(t.RenumberLayer(5, 11));
    EXPECT_EQ(Order(t), (std::vector<int>{3, 9, 11}));
    EXPECT_EQ(t.GetCount(), 3);
    EXPECT_EQ(t.Last(), 11);
    std::string name;
    std::int32_t colour, hatch, pen;
    ASSERT_TRUE(t.GetLayer(11, &name, &colour, &hatch, &pen));
    EXPECT_EQ(name, "five");
    EXPECT_EQ(colour, LayerRGB(10, 20, 30));
    EXPECT_EQ(hatch, 3);
    EXPECT_EQ(pen, 2);
    EXPECT_FALSE(t.IsVisible(11));
    // The short name was built when the layer was added as 5 and moves along unchanged.
    EXPECT_STREQ(t.Lock()[11].shortName, "L5");
    EXPECT_FALSE(t.GetLayer(5, nullptr, nullptr, nullptr, nullptr));
    // Moving the last layer to the front must also bring Last back to 9.
    ASSERT_TRUE(t.RenumberLayer(11, 1));
    EXPECT_EQ(Order(t), (std::vector<int>{1, 3, 9}));
    EXPECT_EQ(t.Last(), 9);
}

TEST(TLayers, VisibilityRules) {
    TLayers t = With({4});
    EXPECT_TRUE(t.IsVisible(0));
    EXPECT_FALSE(t.IsVisible(256));
    EXPECT_FALSE(t.IsVisible(-1));
    // Layer 7 was never added: a number within the table counts as visible until it is hidden.
    EXPECT_TRUE(t.IsVisible(7));
    t.SetVisible(4, false);
    EXPECT_FALSE(t.IsVisible(4));
}

TEST(TLayers, SetLayerAndLongNames) {
    TLayers t(256);
    const std::string longName(70, 'x');
    t.AddLayer(2, longName, -1, 0, 0, true);
    std::string name;
    t.GetLayer(2, &name, nullptr, nullptr, nullptr);
    // Names are cut to 63 characters.
    EXPECT_EQ(name, longName.substr(0, 63));
    t.SetLayer(2, "two", -1, 3, 3);
    std::int32_t colour, hatch;
    t.GetLayer(2, &name, &colour, &hatch, nullptr);
    EXPECT_EQ(name, "two");
    EXPECT_EQ(colour, LayerRGB(96, 224, 96));
    EXPECT_EQ(hatch, -1);
    // A null name keeps the old one, and pen 9 is out of range, so it becomes 0.
    t.SetLayer(2, nullptr, LayerRGB(1, 1, 1), 4, 9);
    t.GetLayer(2, &name, &colour, &hatch, nullptr);
    EXPECT_EQ(name, "two");
    EXPECT_EQ(hatch, 4);
    EXPECT_EQ(t.Lock()[2].brush, (LayerBrush{LayerRGB(1, 1, 1), 4}));
    EXPECT_EQ(t.Lock()[2].penStyle, 0);
}

}  // namespace
