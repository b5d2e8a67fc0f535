#pragma once
// The clipping library can leave two regions of a result apart that share a stretch of
// boundary, and can leave a hole at the top as a clockwise outer boundary: such regions are
// united again with the regions they meet or lie in. True when any was.
#include "BoolRegions.h"

bool JoinTouchingRegions(std::vector<BoolRegion>& regions);
