#pragma once
// The regions of a boolean operation on a plane graph of fragments (SnapRounding.h): edges
// between grid points that meet only at common ends (no crossing, no end on another's inside,
// no overlap), each carrying how often each group's boundary runs along it. One sweep over x finds the
// winding numbers on both sides of every edge; the edges with the result's inside on one
// side only are its boundary, walked into rings that keep the inside on their left, taking
// the sharpest left turn where rings meet at a point; one more sweep over the boundary finds
// the ring each hole lies in. O(n log n) for n edges, exact on coordinates within +-2^40.
#include "BoolRegions.h"
#include "SnapRounding.h"

#include <vector>


// A point lies in a group where that group's winding number is not zero.
std::vector<BoolRegion> RegionsOfFragments(const std::vector<Fragment>& edges, BoolOperation op);
