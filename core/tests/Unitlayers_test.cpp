/*
 * Checks a layout's table of layer slots: creating layers from default and explicit values,
 * switching their flags, finding them by number or CIF name, and copying the whole table to
 * another layout. Each test builds its own Layout and inspects the layers through the pointers it
 * hands out. Brush and pen are compared as whole values, since they combine the colour with the
 * hatch or the pen style.
 */
#include "TestLayouts.h"

#include <gtest/gtest.h>

namespace {

TEST(Layers, DefaultColourForcesSolidFillAndSolidPen) {
    Layout layout;
    // Colour -1 asks for the default and overrides the hatch 3 and pen style 2 passed with it.
    // Layer 17 takes default colour 1, because 17 & 15 is 1.
    const LayerDescription* l = layout.NewLayer(17, std::nullopt, -1, 3, 2);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->fillColour, 0xE08080u);
    EXPECT_EQ(l->penColour, 0xE08080u);
    EXPECT_EQ(l->hatch, -1);
    EXPECT_EQ(l->penStyle, 0);
    EXPECT_EQ(l->name, "Layer 17");
    EXPECT_EQ(l->cifName, "L17");
    EXPECT_TRUE(l->visible);
    EXPECT_FALSE(l->locked);
    EXPECT_EQ(l->brush, (LayerBrush{LayerBrush::Style::Solid, -1, 0xE08080}));
    EXPECT_EQ(l->pen, (LayerPen{0, 1, 0xE08080}));
}

TEST(Layers, OutOfRangeHatchAndPenStyleFallBack) {
    Layout layout;
    // Hatch 9 and pen style 7 each fall back on their own, while the explicit colour stays.
    const LayerDescription* l = layout.NewLayer(3, "Metal", 0x123456, 9, 7);
    EXPECT_EQ(l->hatch, -1);
    EXPECT_EQ(l->penStyle, 0);
    EXPECT_EQ(l->fillColour, 0x123456u);
    EXPECT_EQ(l->penColour, 0x123456u);
    EXPECT_EQ(l->name, "Metal");
    // Hatch 6 is still in range and gives a hollow brush. An empty name is kept as given; only
    // std::nullopt produces "Layer n".
    EXPECT_EQ(layout.NewLayer(4, "", 0x10, 6, 4)->brush.style, LayerBrush::Style::Hollow);
    EXPECT_EQ(layout.Layer(4)->name, "");
    const LayerDescription* hatched = layout.NewLayer(5, "H", 0x20, 4, 1);
    EXPECT_EQ(hatched->brush, (LayerBrush{LayerBrush::Style::Hatched, 4, 0x20}));
    EXPECT_EQ(hatched->pen.style, 1);
    // Slots run from 0 to 255, so 256 yields null instead of a layer.
    EXPECT_EQ(layout.NewLayer(256, "x", -1, 0, 0), nullptr);
}

TEST(Layers, EveryDefaultColour) {
    const COLORREF expected[16] = {0x808000, 0xE08080, 0x60E060, 0xA0A020, 0xB9BCC6, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xE0E0E0};
    for (int n = 0; n < 256; ++n) EXPECT_EQ(DefaultLayerColour(n), expected[n & 15]) << n;
}

TEST(Layers, FlagsAndLookupsIgnoreAbsentSlots) {
    Layout layout;
    layout.NewLayer(2, "A", -1, 0, 0);
    layout.NewLayer(9, "B", -1, 0, 0);
    // Numbers 300 and -1 lie outside the table and slot 5 is empty. None of these calls may create
    // a layer, which the count of 2 below confirms.
    layout.ShowLayer(300);
    layout.HideLayer(-1);
    layout.LockLayer(5);
    layout.HideLayer(9);
    layout.LockLayer(2);
    EXPECT_FALSE(layout.Layer(9)->visible);
    EXPECT_TRUE(layout.Layer(2)->locked);
    layout.UnlockLayer(2);
    EXPECT_FALSE(layout.Layer(2)->locked);
    layout.HideAllLayers();
    EXPECT_FALSE(layout.Layer(2)->visible);
    layout.ShowAllLayers();
    EXPECT_TRUE(layout.Layer(2)->visible && layout.Layer(9)->visible);
    EXPECT_EQ(layout.CountLayers(), 2);
    EXPECT_EQ(layout.FindLayerByCifName("L9"), 9);
    EXPECT_EQ(layout.FindLayerByCifName("l9"), -1);
    // An empty CIF name is matched like any other text, so the search finds layer 2 and does not
    // report -1.
    layout.Layer(2)->cifName = "";
    EXPECT_EQ(layout.FindLayerByCifName(""), 2);
    EXPECT_EQ(layout.Layer(5), nullptr);
    EXPECT_EQ(layout.Layer(-3), nullptr);
}

TEST(Layers, CopyLayersFromKeepsFlagsAndOutlivesTheSource) {
    Layout target;
    target.NewLayer(1, "Gone", -1, 0, 0);
    {
        Layout source;
        LayerDescription* l = source.NewLayer(7, "Poly", 0x0000FF, 2, 3);
        l->penColour = 0x00FF00;
        l->visible = false;
        l->locked = true;
        l->cifName = "CPG";
        // The fields were changed directly, so the pen and brush are rebuilt from them before the
        // copy.
        l->RebuildGdiObjects();
        target.CopyLayersFrom(source);
    }
    // Copying replaces the table and does not merge: slot 1 is empty in the source, so the target
    // loses its layer there.
    EXPECT_EQ(target.Layer(1), nullptr);
    const LayerDescription* c = target.Layer(7);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->owner, &target);
    EXPECT_EQ(c->name, "Poly");
    EXPECT_EQ(c->cifName, "CPG");
    EXPECT_FALSE(c->visible);
    EXPECT_TRUE(c->locked);
    EXPECT_EQ(c->pen, (LayerPen{3, 1, 0x00FF00}));
    EXPECT_EQ(c->brush, (LayerBrush{LayerBrush::Style::Hatched, 2, 0x0000FF}));
    target.CopyLayersFrom(target);   // from itself: nothing is lost
    EXPECT_NE(target.Layer(7), nullptr);
}

}  // namespace
