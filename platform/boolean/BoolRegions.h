#pragma once
// The clipping work behind Bool_Engine, on grid coordinates.
//
// Large inputs are cut into spatial neighbourhoods (along a Hilbert curve) that are united
// on their own and then merged pairwise; at each merge only the regions that lie where the
// two neighbourhoods overlap go through the clipper again, the rest pass unchanged. So no
// pass holds the edges of the whole layout at once.
#include "BoolEngine.h"
#include "common/Box.h"

#include <polyclipping/clipper.hpp>

#include <vector>

// One connected piece of a result: its outer boundary (counterclockwise) and its holes
// (clockwise). An island inside a hole is a region of its own.
struct BoolRegion {
    ClipperLib::Path outer;
    ClipperLib::Paths holes;
    Box64 box;
};

// Each group's polygons as given by the caller: every polygon counts as the region it
// encloses with non-zero winding, whatever its direction.
std::vector<BoolRegion> CombineGroups(std::vector<ClipperLib::Path> a, std::vector<ClipperLib::Path> b,
                                      BoolOperation op);

// The regions of a clipping result: each outer boundary with its holes.
std::vector<BoolRegion> RegionsOf(ClipperLib::PolyTree& tree);
