#pragma once
// Joins the holes of one outer boundary into it, so that the region becomes one outline.
//
// Each hole is joined at its lowest (then leftmost) point by a vertical seam down to the
// nearest boundary below it (the outer one or another hole), or where it touches one there
// without a seam; where that boundary is hit between grid points, the seam runs to the
// nearer end of the edge hit instead. The seam is
// walked down and up again, so it adds no area and leaves the even-odd fill unchanged.
// One sweep over all edges finds every seam: O(n log n) for n points.
#include <polyclipping/clipper.hpp>

#include <vector>

// Coordinates must stay within +-2^40 so that the exact comparisons cannot overflow.
inline constexpr ClipperLib::cInt kSeamCoordinateLimit = ClipperLib::cInt(1) << 40;

ClipperLib::Path JoinHoles(const ClipperLib::Path& outer,
                           const std::vector<const ClipperLib::Path*>& holes);
