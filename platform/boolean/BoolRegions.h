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
// encloses with non-zero winding, whatever its direction. With `exact` every pass runs on the
// snap-rounded arrangement (FragmentRegions.h) instead of the clipping library.
std::vector<BoolRegion> CombineGroups(std::vector<ClipperLib::Path> a, std::vector<ClipperLib::Path> b,
                                      BoolOperation op, bool exact = false);

// The regions of a clipping result: each outer boundary with its holes.
std::vector<BoolRegion> RegionsOf(ClipperLib::PolyTree& tree);

// One run of the clipping library. It sweeps a line along y and at every vertex walks the
// edges that line crosses, so a comb whose teeth stand across the sweep costs time quadratic
// in its teeth while along them it costs next to nothing: for a large input the work of the
// sweep is estimated along y, along x and along both diagonals, and where another is far
// cheaper the run takes coordinates exchanged or turned by 45 degrees (the result is taken
// back, outer boundaries still counterclockwise; where the library made a point of a turned
// frame between the plain grid's points, the run is made again in the plain frame). False when no path had an area to work
// on (`out` is then empty); a failure of the library is thrown as Bool_Engine_Error.
bool Clip(ClipperLib::ClipType type, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
          ClipperLib::PolyFillType fill, ClipperLib::PolyTree& out);
bool Clip(ClipperLib::ClipType type, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
          ClipperLib::PolyFillType fill, ClipperLib::Paths& out);

// The least work of the library's sweep over these paths in any frame Clip can take: the
// active edges it walks, summed over the vertices where it stops.
double LeastSweepWork(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip);

// Test hook: while one exists, every run takes the frame given (0 as it is, 1 exchanged,
// 2 and 3 turned by 45 degrees either way). Not for nesting.
class BoolSweepForced {
public:
    explicit BoolSweepForced(int frame);
    ~BoolSweepForced();
    BoolSweepForced(const BoolSweepForced&) = delete;
    BoolSweepForced& operator=(const BoolSweepForced&) = delete;
};
