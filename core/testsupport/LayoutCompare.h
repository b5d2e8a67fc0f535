#pragma once
// Two layouts compared shape by shape, for tests that write a layout and read it back:
// symbols are paired by name (the main symbols with each other); inside a pair, the records
// of each layer and kind are compared as the area they cover, with the boolean engine, so
// that another start point, direction or split of an outline is no difference. Calls are
// compared in buffer order by the called symbol's name and matrix, texts by layer, place,
// height, matrix and characters. Groups and measurements cover nothing and are not compared;
// the members of groups and the glyphs of texts are records like any other.
#include "core/Unitlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct LayoutCompareOptions {
    // One area per layer whatever kinds cover it, for formats that turn boxes, circles and
    // wires into polygons.
    bool ignoreKinds = false;
    // The main symbols only, with every call expanded, for formats without a hierarchy.
    bool flatten = false;
    // The area in square database units by which a layer and kind may differ each way.
    double areaTolerance = 0;
    // How far the linear parts of two matrices may differ, entry by entry; translations are
    // whole database units and must be equal.
    double matrixTolerance = 1e-12;
    // Text records compared; off for formats that keep only a text's glyphs.
    bool texts = true;
};

// One line per difference; none when the layouts match.
std::vector<std::string> LayoutDifferences(const Layout& expected, const Layout& actual,
                                           const LayoutCompareOptions& options = {});

// For EXPECT_TRUE(SameShapes(written, readBack)): fails with the differences.
::testing::AssertionResult SameShapes(const Layout& expected, const Layout& actual,
                                      const LayoutCompareOptions& options = {});
