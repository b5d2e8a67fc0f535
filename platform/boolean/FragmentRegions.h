#pragma once
// The regions of a boolean operation on a plane graph of wound edges: edges between grid
// points that meet only at common ends (no crossing, no end on another's inside, no overlap),
// each carrying how often each group's boundary runs along it. One sweep over x finds the
// winding numbers on both sides of every edge; the edges with the result's inside on one
// side only are its boundary, walked into rings that keep the inside on their left, taking
// the sharpest left turn where rings meet at a point; one more sweep over the boundary finds
// the ring each hole lies in. O(n log n) for n edges, exact on coordinates within +-2^40.
#include "BoolRegions.h"
#include "SnapRounding.h"

#include <functional>
#include <vector>

using WoundEdge = Fragment;

// A point lies in a group where that group's winding number is not zero.
std::vector<BoolRegion> RegionsOfWoundEdges(const std::vector<WoundEdge>& edges, BoolOperation op);

// Of group A alone: +1 where no winding number is below zero, -1 where none is above, 0 where
// both signs occur.
int WindingSign(const std::vector<WoundEdge>& edges);

// The plane graph of wound edges the two groups' rings make (group A first).
using Arrangement = std::function<std::vector<WoundEdge>(const ClipperLib::Paths&, const ClipperLib::Paths&)>;

// The operation on the two groups, each polygon counting by non-zero winding whatever its
// direction and the polygons of a group as their union. A polygon that does not meet itself
// is turned counter-clockwise; any other is arranged on its own first, and replaced by its
// region's boundary where its winding numbers take both signs.
std::vector<BoolRegion> ExactRegions(const ClipperLib::Paths& a, const ClipperLib::Paths& b, BoolOperation op,
                                     const Arrangement& arrange);
