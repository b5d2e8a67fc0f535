#pragma once
// The clipping library rounds the points where edges cross to the grid; such a point can end
// up a fraction of a step across a nearby edge, and the outlines then cross. Each such pair of
// edges is mended as snap rounding would: the edge is bent through the end of the other that
// lies within a unit square around it (its pixel), or else both run through the rounded
// crossing point, until no edges cross. Only regions with slanted edges and those near them
// are looked at: axis-parallel edges cross at grid points, which the library does not move.
#include "BoolRegions.h"

#include <vector>

void RepairCrossings(std::vector<BoolRegion>& regions);

// The clipping library can leave two regions of a result apart that share a stretch of
// boundary, and can leave a hole at the top as a clockwise outer boundary: such regions are
// united again with the regions they meet or lie in.
void JoinTouchingRegions(std::vector<BoolRegion>& regions);
