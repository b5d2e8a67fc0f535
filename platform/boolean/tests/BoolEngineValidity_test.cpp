// Results of slanted input, checked for what every result must be (OutlineValidity.h).
#include "BoolEngine.h"
#include "OutlineValidity.h"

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

std::vector<BoolOutline> Operate(const std::vector<BoolOutline>& a, const std::vector<BoolOutline>& b,
                                 BoolOperation op) {
    Bool_Engine engine;
    for (const BoolOutline& o : a) engine.AddPolygon(BoolGroup::A, o);
    for (const BoolOutline& o : b) engine.AddPolygon(BoolGroup::B, o);
    engine.Do(op);
    return engine.Outlines();
}

void ExpectValidForEveryOperation(const std::vector<BoolOutline>& a, const std::vector<BoolOutline>& b) {
    for (const BoolOperation op : kOperations)
        EXPECT_EQ(OutlineFaults(Operate(a, b, op), a, b, op), "") << OperationName(op);
}

BoolOutline Quad(std::initializer_list<BoolPoint> points) { return BoolOutline(points); }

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
