#pragma once
// The clipping library rounds the points where edges cross to the grid; such a point can end
// up a fraction of a step across a nearby edge, and the outlines then cross. Each such pair of
// edges is mended as snap rounding would: the edge is bent through the end of the other that
// lies within a unit square around it (its pixel), or else both run through the rounded
// crossing point, until no edges cross. Only regions with a slanted edge that is not an
// edge of the input, and those near them, are looked at: the input is exact, and
// axis-parallel edges cross at grid points.
#include "BoolRegions.h"

#include <compare>
#include <vector>

// An edge by its two ends, the lesser (x, then y) first.
struct InputEdge {
    ClipperLib::cInt x0, y0, x1, y1;
    friend auto operator<=>(const InputEdge&, const InputEdge&) = default;
};
inline InputEdge Undirected(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
    const bool swap = b.X < a.X || (b.X == a.X && b.Y < a.Y);
    return swap ? InputEdge{b.X, b.Y, a.X, a.Y} : InputEdge{a.X, a.Y, b.X, b.Y};
}

// The input's edges, sorted; empty when every edge is axis-parallel.
std::vector<InputEdge> InputEdges(const ClipperLib::Paths& a, const ClipperLib::Paths& b);

void RepairCrossings(std::vector<BoolRegion>& regions, const std::vector<InputEdge>& inputEdges);

// The clipping library can leave two regions of a result apart that share a stretch of
// boundary, and can leave a hole at the top as a clockwise outer boundary: such regions are
// united again with the regions they meet or lie in. True when any was.
bool JoinTouchingRegions(std::vector<BoolRegion>& regions);
