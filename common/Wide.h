#pragma once
// Products of 64-bit coordinates (areas, cross products) and their sums need twice the bits.
using Wide = __int128;
