#pragma once
// Snap rounding of two groups of rings to the integer grid: an exact plane graph whose edges
// carry, per group, how the input's edges run along them.
//
// Hot pixels are unit squares centred on grid points, closed but for their top and right
// sides, so that each point of the plane lies in the one pixel it rounds to (halves upward).
// They start at the rounded proper crossings of the input's edges and at the input's ends
// lying on another edge's interior. Each input edge becomes the polyline through the centres
// of every hot pixel it meets, in their order along it. Where two of those pieces still meet
// elsewhere than at common ends, that point (the crossing rounded, or the end on the other's
// interior) becomes hot too, and so do the input's ends in the pixels those pieces pass, and
// the input is snapped again; after four such rounds every end of the input is made hot as
// well, which settles. So no point moves by more than half a step
// along either axis, input that crosses nothing stays as it is (a sliver narrower than a step
// keeps its area), and edges along the axes on grid points stay where they are. Pieces with
// the same two ends become one fragment with their winds summed; a fragment whose winds are
// both 0 goes (a seam walked down and up, a ring running back over itself).
//
// The fragments meet only at common ends: no crossing, no end on another's interior, no
// overlap. The winding number of each group's fragments equals that of the group's rings at
// every point farther than one step from every input edge.
//
// Rings are closed (the first point is not repeated), of either direction, and may cross
// themselves and each other; coordinates must lie within +-kSeamCoordinateLimit (2^40),
// otherwise std::out_of_range is thrown. Time is near linear in the input plus its crossings.
#include <polyclipping/clipper.hpp>

#include <cstddef>
#include <vector>

// One piece of the snap-rounded input: a straight edge between two grid points, and how the
// input's edges of each group run along it.
struct Fragment {
    ClipperLib::IntPoint a, b;   // a before b: by x, then by y
    int wind[2];                 // per group (0: A, 1: B): the group's edges along it from a to b
                                 // count +1, from b to a -1 (summed)
};

// What one run found, for benchmarks and tests.
struct SnapRoundCounts {
    std::size_t edges = 0;        // input edges of non-zero length
    std::size_t crossings = 0;    // proper crossings of input edges
    std::size_t hotPixels = 0;
    std::size_t fragments = 0;
    std::size_t mendRounds = 0;   // rounds in which the result still had edges meeting
                                  // elsewhere than at common ends and was snapped again
};

std::vector<Fragment> SnapRound(const ClipperLib::Paths& a, const ClipperLib::Paths& b);
std::vector<Fragment> SnapRound(const ClipperLib::Paths& a, const ClipperLib::Paths& b, SnapRoundCounts& counts);
