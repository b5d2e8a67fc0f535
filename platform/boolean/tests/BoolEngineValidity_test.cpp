// Results of slanted input, checked for what every result must be (OutlineValidity.h).
#include "boolean/BoolEngine.h"
#include "boolean/BoolRegions.h"
#include "OutlineValidity.h"
#include "Operate.h"
#include "RandomShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr BoolOperation kOperations[] = {BoolOperation::Or, BoolOperation::And, BoolOperation::Exor,
                                         BoolOperation::AMinusB, BoolOperation::BMinusA};

std::string OperationName(BoolOperation op) {
    switch (op) {
    case BoolOperation::Or: return "OR";
    case BoolOperation::And: return "AND";
    case BoolOperation::Exor: return "EXOR";
    case BoolOperation::AMinusB: return "A-B";
    case BoolOperation::BMinusA: return "B-A";
    }
    return "?";
}

void ExpectValidForEveryOperation(const std::vector<BoolOutline>& a, const std::vector<BoolOutline>& b) {
    for (const BoolOperation op : kOperations)
        EXPECT_EQ(OutlineFaults(Operate(a, b, op), a, b, op), "") << OperationName(op);
}

BoolOutline Quad(std::initializer_list<BoolPoint> points) { return BoolOutline(points); }

BoolOutline RotatedBox(std::mt19937& rng, double field) { return random_shapes::RotatedBox(rng, field, 200); }
BoolOutline Star(std::mt19937& rng, double field) { return random_shapes::Star(rng, field, 250); }
BoolOutline Ring(std::mt19937& rng, double field) { return random_shapes::Ring(rng, field, 300); }

BoolOutline AnyShape(std::mt19937& rng, double field) {
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0: return RotatedBox(rng, field);
    case 1: return Star(rng, field);
    default: return Ring(rng, field);
    }
}

struct RandomCase {
    const char* name;
    BoolOutline (*shape)(std::mt19937&, double);
    int a, b;       // shapes per group
    double field;   // side of the square they lie on
    unsigned seed;
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

class RandomSlantedInput : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomSlantedInput, GivesValidOutlinesForEveryOperation) {
    const RandomCase& c = GetParam();
    std::mt19937 rng(c.seed);
    std::vector<BoolOutline> a, b;
    for (int i = 0; i < c.a; ++i) a.push_back(c.shape(rng, c.field));
    for (int i = 0; i < c.b; ++i) b.push_back(c.shape(rng, c.field));
    ExpectValidForEveryOperation(a, b);
}

INSTANTIATE_TEST_SUITE_P(
    Boolean, RandomSlantedInput,
    ::testing::Values(RandomCase{"RotatedBoxes1", RotatedBox, 200, 100, 2000, 1},
                      RandomCase{"RotatedBoxes2", RotatedBox, 400, 200, 3000, 2},
                      RandomCase{"RotatedBoxes3", RotatedBox, 600, 200, 3000, 3},
                      RandomCase{"RotatedBoxesDense", RotatedBox, 500, 300, 1000, 4},
                      RandomCase{"RotatedBoxesSparse", RotatedBox, 800, 100, 8000, 5},
                      RandomCase{"Stars1", Star, 100, 50, 2000, 6},
                      RandomCase{"Stars2", Star, 300, 100, 3000, 7},
                      RandomCase{"Rings1", Ring, 150, 50, 3000, 8},
                      RandomCase{"Rings2", Ring, 300, 100, 4000, 9},
                      RandomCase{"Mixed", AnyShape, 300, 300, 2500, 10}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Slanted, self-crossing and ringed shapes heaped on a comb of 600 teeth: the comb makes
// every pass cheaper along x than along y, so the engine runs them on exchanged coordinates,
// and what comes back must still be valid for every operation.
TEST(BoolEngineSweep, SlantedShapesOnACombSweptAlongItsTeethGiveValidResults) {
    constexpr int teeth = 600;
    BoolOutline comb{{0, 0}, {20.0 * (teeth - 1) + 10, 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        comb.push_back({20.0 * i + 10, 3000});
        comb.push_back({20.0 * i, 3000});
        if (i > 0) {
            comb.push_back({20.0 * i, 100});
            comb.push_back({20.0 * (i - 1) + 10, 100});
        }
    }
    std::mt19937 rng(11);
    std::vector<BoolOutline> a{comb}, b;
    for (int i = 0; i < 120; ++i) a.push_back(AnyShape(rng, 3000));
    for (int i = 0; i < 120; ++i) b.push_back(AnyShape(rng, 3000));
    ExpectValidForEveryOperation(a, b);
}

// The same shapes with every run of the library in another frame: exchanged, or turned by 45
// degrees, where the points it makes between grid points are snapped back to the grid. The
// outlines must be as valid as those of the plain sweep.
struct FramedCase {
    RandomCase shapes;
    int frame;
};
void PrintTo(const FramedCase& c, std::ostream* os) { *os << c.shapes.name << " in frame " << c.frame; }
class RandomSlantedInputInAnotherFrame : public ::testing::TestWithParam<FramedCase> {};

TEST_P(RandomSlantedInputInAnotherFrame, GivesValidOutlinesForEveryOperation) {
    const RandomCase& c = GetParam().shapes;
    std::mt19937 rng(c.seed);
    std::vector<BoolOutline> a, b;
    for (int i = 0; i < c.a; ++i) a.push_back(c.shape(rng, c.field));
    for (int i = 0; i < c.b; ++i) b.push_back(c.shape(rng, c.field));
    const BoolSweepForced frame(GetParam().frame);
    ExpectValidForEveryOperation(a, b);
}

INSTANTIATE_TEST_SUITE_P(
    Boolean, RandomSlantedInputInAnotherFrame,
    ::testing::Values(FramedCase{{"RotatedBoxes", RotatedBox, 300, 150, 2000, 31}, 1},
                      FramedCase{{"RotatedBoxes", RotatedBox, 300, 150, 2000, 32}, 2},
                      FramedCase{{"RotatedBoxesDense", RotatedBox, 400, 300, 1000, 33}, 3},
                      FramedCase{{"Stars", Star, 150, 80, 2000, 34}, 2},
                      FramedCase{{"Stars", Star, 150, 80, 2000, 35}, 3},
                      FramedCase{{"Rings", Ring, 150, 50, 3000, 36}, 2},
                      FramedCase{{"Mixed", AnyShape, 300, 300, 2500, 37}, 3}),
    [](const auto& testInfo) {
        return std::string(testInfo.param.shapes.name) + "Frame" + std::to_string(testInfo.param.frame);
    });

// Pieces that fold when their points are snapped back out of a turned frame: a triangle less
// than a step wide where B sticks out of A closes up into a clockwise outline of no area; a
// notch of A - B closes up, so that A - B covers the piece B - A puts there. Each pass must
// come out as valid as the plain sweep makes it, and the same.
struct FoldCase {
    const char* name;
    std::vector<BoolOutline> a, b;
    BoolOperation op;
};
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }
class FoldedOutOfATurnedFrame : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldedOutOfATurnedFrame, ComesOutAsInThePlainFrame) {
    const FoldCase& c = GetParam();
    const std::vector<BoolOutline> plain = Operate(c.a, c.b, c.op);
    for (const int frame : {2, 3}) {
        const BoolSweepForced forced(frame);
        EXPECT_EQ(Operate(c.a, c.b, c.op), plain) << "frame " << frame;
        ExpectValidForEveryOperation(c.a, c.b);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boolean, FoldedOutOfATurnedFrame,
    ::testing::Values(FoldCase{"Sliver", {Quad({{21, 3}, {21, 2}, {24, 4}, {9, 4}})}, {Quad({{20, 3}, {22, 2}, {22, 4}})},
                               BoolOperation::BMinusA},
                      FoldCase{"Notch",
                               {Quad({{37, 46}, {34, 45}, {35, 26}}), Quad({{27, 18}, {34, 36}, {22, 40}}),
                                Quad({{35, 34}, {34, 44}, {30, 39}}), Quad({{35, 31}, {28, 40}, {25, 37}, {32, 29}})},
                               {Quad({{35, 31}, {28, 40}, {32, 29}})},
                               BoolOperation::Exor}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Squares of a grid, each in A, in B, in both with B shifted by half a square, or in neither:
// results whose pieces meet along stretches of their edges.
struct GridCase {
    const char* name;
    unsigned seed;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
class TouchingSquares : public ::testing::TestWithParam<GridCase> {};

TEST_P(TouchingSquares, GiveOneOutlineWherePiecesMeetForEveryOperation) {
    std::mt19937 rng(GetParam().seed);
    const int cell = 2 * (1 + int(rng() % 5)), n = 2 + int(rng() % 30);
    std::vector<BoolOutline> a, b;
    auto square = [](double x0, double y0, double x1, double y1) { return BoolOutline{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = i * cell, y = j * cell;
            switch (rng() % 4) {
            case 0: a.push_back(square(x, y, x + cell, y + cell)); break;
            case 1: b.push_back(square(x, y, x + cell, y + cell)); break;
            case 2:
                a.push_back(square(x, y, x + cell, y + cell));
                b.push_back(square(x + cell / 2, y, x + 2 * cell, y + cell));
                break;
            default: break;
            }
        }
    ExpectValidForEveryOperation(a, b);
}

INSTANTIATE_TEST_SUITE_P(Boolean, TouchingSquares,
                         ::testing::Values(GridCase{"Grid5", 5}, GridCase{"Grid12", 12}, GridCase{"Grid20", 20},
                                           GridCase{"Grid66", 66}, GridCase{"Grid73", 73}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A hole over a slanted edge whose nearer end another edge hides: the seam must not run to
// that end through the outer boundary.
TEST(BoolEngineSeams, ASeamRunsOnlyToAPointTheHoleSees) {
    const std::vector<BoolOutline> a{Quad({{657, 453}, {755, 291}, {897, 377}, {799, 539}}),
                                     Quad({{833, 217}, {1007, 300}, {989, 339}, {815, 256}}),
                                     Quad({{717, 174}, {854, 211}, {821, 334}, {684, 297}})};
    const std::vector<BoolOutline> b{Quad({{653, 577}, {747, 651}, {981, 357}, {887, 283}})};
    EXPECT_EQ(OutlineFaults(Operate(a, b, BoolOperation::Or), a, b, BoolOperation::Or), "");
    ExpectValidForEveryOperation(a, b);
}

}  // namespace
