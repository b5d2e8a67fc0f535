#pragma once
// A pass whose sweep line would cross very many edges wherever it stands, in every frame the
// clipping library can take (a mesh of a million holes, an outline of thousands of spikes),
// costs it time far beyond linear. Such a pass runs strip by strip instead: the plane is cut
// on vertical lines through vertices, every edge is cut where it crosses a line (at the
// crossing rounded to the grid, the same for the strips on both sides), each strip gets its
// own edges closed by its sides (the winding number along each side becomes edges on it), and
// the pieces are stitched along the cut lines, where the boundaries of neighbouring pieces
// cancel. A cut point where an outline runs straight through goes again; where two edges
// cross a line less than a step apart, what lay between them there is gone, as snap rounding
// would have it.
#include "BoolRegions.h"

#include <optional>
#include <vector>

// Whether a pass on these paths is worth cutting into strips.
bool StripsWorthIt(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip);

// How many vertices a strip of a pass gets.
std::size_t StripPoints();

// Test hook: while one exists, every pass of a few points or more is cut into strips of
// `stripPoints` vertices (where they stitch). Not for nesting.
class BoolStripsForced {
public:
    explicit BoolStripsForced(std::size_t stripPoints);
    ~BoolStripsForced();
    BoolStripsForced(const BoolStripsForced&) = delete;
    BoolStripsForced& operator=(const BoolStripsForced&) = delete;
};

// The regions of one pass, strip by strip with about `stripPoints` vertices each. Empty when
// the pieces do not stitch into consistent outlines; the caller then makes the pass whole.
std::optional<std::vector<BoolRegion>> StripPass(ClipperLib::ClipType type, const ClipperLib::Paths& subject,
                                                 const ClipperLib::Paths& clip, ClipperLib::PolyFillType fill,
                                                 std::size_t stripPoints = 1024);
