#pragma once
// The layer map beside a GDS-II file: lines "number name/hexword" that name layers and give
// them colour, hatch and pen style.
#include <string>

class TLayers;

// Reads the path with "map" in place of its last three characters, else "layer.map" in the
// path's folder; nothing happens when neither opens.
void ApplyLayerMapFile(const std::string& gdsPath, TLayers& layers);
