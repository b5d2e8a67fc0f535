/*
 * Names and styles the layers of a TLayers table from a text file found through the GDS-II path.
 * ApplyLayerMapFile picks the file and hands its lines one by one to ApplyLine, which drops a line
 * that does not start with a number from 1 to 255. The name is written straight into the layer
 * record, the style goes through SetLayer.
 */
#include "LayerMapFile.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "common/BinaryFile.h"
#include "store/TLayers.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void ApplyLine(std::string line, TLayers& layers) {
    if (line.size() > 255) line.resize(255);
    std::size_t k = 0;
    while (k < line.size() && IsBlank(line[k])) ++k;
    if (k >= line.size() || !std::isdigit(static_cast<unsigned char>(line[k]))) return;
    long number = 0;
    while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) {
        // Growth stops at four digits, so a long number cannot overflow: 12345 stays at 1234 and
        // is then refused as above 255.
        if (number < 1000) number = number * 10 + (line[k] - '0');
        ++k;
    }
    if (number < 1 || number > 255) return;
    while (k < line.size() && IsBlank(line[k])) ++k;
    const std::size_t slash = line.find('/', k);
    std::string name = line.substr(k, slash == std::string::npos ? std::string::npos : slash - k);
    while (!name.empty() && IsBlank(name.back())) name.pop_back();
    const int n = int(number);
    LayerRecord& r = layers.Lock()[n];
    std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    const bool exists = r.exists;
    layers.Unlock();
    // A layer that does not exist still gets its name, but a style needs an existing layer and a
    // slash.
    if (!exists || slash == std::string::npos) return;
    unsigned long word = 0;
    if (std::sscanf(line.c_str() + slash + 1, "%lx", &word) != 1) return;
    // The word 21FF8000 gives colour 0xFF8000, hatch 1 and pen 2.
    layers.SetLayer(n, nullptr, std::int32_t(word & 0xFFFFFF), std::int32_t((word >> 24) & 0xF),
                    std::int32_t((word >> 28) & 0xF));
}

}  // namespace

void ApplyLayerMapFile(const std::string& gdsPath, TLayers& layers) {
    const std::string cut = gdsPath.substr(0, 255);
    BinaryInputFile file;
    if (cut.size() < 3 || !file.Open(cut.substr(0, cut.size() - 3) + "map")) {
        const std::size_t slash = gdsPath.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : gdsPath.substr(0, slash + 1);
        if (!file.Open(folder + "layer.map")) return;
    }
    std::string line;
    while (file.ReadLine(line)) ApplyLine(line, layers);
}
