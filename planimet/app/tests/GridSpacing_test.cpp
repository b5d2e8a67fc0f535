/*
 * Checks that grid spacings step through 1, 2 and 5 times powers of ten and that text converts to
 * and from hundredths within 1 to 10000000.
 */
#include "app/GridSpacing.h"

#include <gtest/gtest.h>

TEST(GridSpacingTest, PlusAndMinusStepOneTwoFive) {
    // A spacing between steps, such as 3, moves to its neighbours 5 and 2.
    const struct {
        long from, plus, minus;
    } cases[] = {
        {100, 200, 50},       {200, 500, 100},      {500, 1000, 200},        {1, 2, 1},
        {2, 5, 1},            {3, 5, 2},            {9999999, 10000000, 5000000},
        {5000000, 10000000, 2000000}, {10000000, 10000000, 5000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GridPlus(c.from), c.plus) << c.from;
        EXPECT_EQ(GridMinus(c.from), c.minus) << c.from;
    }
    // A spacing above the range never overflows the power of ten.
    EXPECT_EQ(GridPlus(2147483647L), 2147483647L);
    EXPECT_GT(GridMinus(2147483647L), 0);
}

TEST(GridSpacingTest, SetUpTextIsClampedAndNonFiniteRefused) {
    // 0.004 is 0.4 hundredths and is raised to 1; 200000 is 20000000 hundredths and is lowered to
    // 10000000.
    EXPECT_EQ(GridFromText("0.004"), 1);
    EXPECT_EQ(GridFromText("1.234"), 123);
    EXPECT_EQ(GridFromText("200000"), 10000000);
    EXPECT_EQ(GridFromText("1e300"), 10000000);
    EXPECT_EQ(GridFromText("abc"), 1);
    EXPECT_EQ(GridFromText("inf"), std::nullopt);
    EXPECT_EQ(GridFromText("nan"), std::nullopt);
    EXPECT_EQ(GridText(5), "0.05");
    EXPECT_EQ(GridText(50), "0.50");
    EXPECT_EQ(GridText(12345), "123.45");
}
