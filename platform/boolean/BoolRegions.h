#pragma once
// The clipping work behind Bool_Engine, on grid coordinates.
//
// Large inputs are cut into spatial neighbourhoods (along a Hilbert curve) that are united
// on their own and then merged pairwise; at each merge only the regions that lie where the
// two neighbourhoods overlap go through the clipper again, the rest pass unchanged. So no
// pass holds the edges of the whole layout at once.
#include "BoolEngine.h"

#include <polyclipping/clipper.hpp>

#include <vector>

struct BoolBox {
    ClipperLib::cInt x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // empty while x1 < x0
    bool Empty() const { return x1 < x0; }
    bool Touches(const BoolBox& o) const {
        return !Empty() && !o.Empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
    bool Contains(const BoolBox& o) const { return x0 <= o.x0 && o.x1 <= x1 && y0 <= o.y0 && o.y1 <= y1; }
    void Add(const BoolBox& o);
};

// One connected piece of a result: its outer boundary (counterclockwise) and its holes
// (clockwise). An island inside a hole is a region of its own.
struct BoolRegion {
    ClipperLib::Path outer;
    ClipperLib::Paths holes;
    BoolBox box;
};

// Each group's polygons as given by the caller: every polygon counts as the region it
// encloses with non-zero winding, whatever its direction.
std::vector<BoolRegion> CombineGroups(std::vector<ClipperLib::Path> a, std::vector<ClipperLib::Path> b,
                                      BoolOperation op);

// The regions of a clipping result: each outer boundary with its holes.
std::vector<BoolRegion> RegionsOf(ClipperLib::PolyTree& tree);
