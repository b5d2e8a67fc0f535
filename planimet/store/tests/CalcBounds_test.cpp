/*
 * Checks the way of the calculation bounds through their dialog: from the store to EditBoundsData,
 * to text fields in micrometres, back to units of 0.01 micrometre, and into the store on
 * acceptance. StoreEditBounds judges the single numbers, ApplySelectBounds the rectangle and the
 * button, so a test calls them in that order.
 */
#include "StoreFixture.h"

#include "store/CalcBounds.h"

namespace {

using Bounds = StoreTest;

// The fields run x from, x to, y from, y to, unlike the corner order of Box32. The extent must be
// updated before it is copied to the bounds.
TEST_F(Bounds, FreshWindowShowsTheExtentInBothHalves) {
    layout.AddRectangle(-1000, 50, 2000, 700, 1);
    layout.UpdateExtent();
    SetCalcBoundsToExtent(layout);
    EditBoundsData data = FillEditBoundsData(layout);
    const EditBoundsFields fields = SetupEditBoundsDialog(data);
    EXPECT_EQ(fields.edit, (std::array<std::string, 4>{"-10.00", "20.00", "0.50", "7.00"}));
    EXPECT_EQ(DefaultEditBounds(data).edit, fields.edit);
    ASSERT_TRUE(StoreEditBounds(fields, data));
    EXPECT_TRUE(ApplySelectBounds(layout, 1, data));
    EXPECT_EQ(layout.CalcBounds(), (Box32{-1000, 50, 2000, 700}));
}

// -0.004 is -0.4 units and becomes 0, 0.005 is half a unit and becomes 1; text without a number
// counts as 0.
TEST_F(Bounds, EditsAreMicrometresRoundedHalfAway) {
    EditBoundsData data;
    ASSERT_TRUE(StoreEditBounds({{"12.34", "-0.004", "0.005", "no number"}}, data));
    EXPECT_EQ(data.v[0], 1234);
    EXPECT_EQ(data.v[1], 0);
    EXPECT_EQ(data.v[2], 1);
    EXPECT_EQ(data.v[3], 0);
}

TEST_F(Bounds, EmptyRectangleIsRefusedAndTheOldOneKept) {
    layout.CalcBounds() = {0, 0, 10, 10};
    EditBoundsData data;
    ASSERT_TRUE(StoreEditBounds({{"1.00", "1.00", "0", "5"}}, data));
    EXPECT_FALSE(ApplySelectBounds(layout, 1, data));
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Width and height of bounding rectangle must be larger than 0"});
    EXPECT_EQ(boxes.shown()[0].caption, "Error...");
    EXPECT_EQ(layout.CalcBounds(), (Box32{0, 0, 10, 10}));
    // One unit of width is enough.
    ASSERT_TRUE(StoreEditBounds({{"0.99", "1.00", "0", "5"}}, data));
    EXPECT_TRUE(ApplySelectBounds(layout, 1, data));
    EXPECT_EQ(layout.CalcBounds(), (Box32{99, 0, 100, 500}));
}

// The second argument is the button: 1 accepts, 2 cancels.
TEST_F(Bounds, CancelStoresNothing) {
    layout.CalcBounds() = {0, 0, 10, 10};
    EditBoundsData data = FillEditBoundsData(layout);
    const EditBoundsFields shown = DefaultEditBounds(data);
    StoreEditBounds(shown, data);
    EXPECT_FALSE(ApplySelectBounds(layout, 2, data));
    EXPECT_EQ(layout.CalcBounds(), (Box32{0, 0, 10, 10}));
}

// 30,000,000 micrometres are 3,000,000,000 units, beyond 32 bits. The valid first field isn't
// stored either: v[0] keeps its 7.
TEST_F(Bounds, ValuesBeyondTheCoordinatesAreRefused) {
    EditBoundsData data;
    data.v[0] = 7;
    EXPECT_FALSE(StoreEditBounds({{"0", "30000000", "0", "1"}}, data));
    EXPECT_EQ(data.v[0], 7);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// The bounds are a copy of the extent, so they stay where they were when the extent follows the
// moved shapes.
TEST_F(Bounds, MovingTheLayoutLeavesTheBounds) {
    layout.AddRectangle(100, 100, 300, 200, 1);
    layout.UpdateExtent();
    SetCalcBoundsToExtent(layout);
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r)) layout.MoveElement(r, -200, -150);
    layout.UpdateExtent();
    EXPECT_EQ(layout.CalcBounds(), (Box32{100, 100, 300, 200}));
}

}  // namespace
