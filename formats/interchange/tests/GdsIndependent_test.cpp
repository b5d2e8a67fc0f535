// Files of the GDS-II writer, read by an independent reader (gdspy through Debian's Python).
#include "Savegdsfile.h"

#include "InterchangeTestSupport.h"
#include "RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* Python = "/usr/bin/python3";

bool GdspyAvailable() {
    const std::string cmd = std::string(Python) + " -c 'import gdspy' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::string RunSummary(const std::string& path) {
    const std::string cmd = std::string(Python) + " '" GDS_CHECK_SCRIPT "' '" + path + "' 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

TEST(GdsIndependentReader, ReadsStructuresLayersElementsAndCoordinates) {
    if (!GdspyAvailable()) GTEST_SKIP() << "gdspy cannot be imported by /usr/bin/python3 (install python3-gdspy)";
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    SymbolDescription& leaf = *layout.NewSymbol(1, "leaf cell");
    leaf.AddRectangle(0, 0, 2000, 1000, 1);
    const std::int32_t tri[6] = {0, 0, 3000, 0, 0, 4000};
    leaf.AddPolygon(tri, 3, 2);
    const std::int32_t line[6] = {0, 0, 5000, 0, 5000, 5000};
    leaf.AddWire(line, 3, 400, WireEndFlat, 3);
    SymbolDescription& main = *layout.MainSymbol();
    main.AddRectangle(-500, -500, 500, 500, 5);
    main.AddCallTransformed(1, {1, 0, 0, 1, 10000, 20000});
    main.AddCallTransformed(1, {0, 1, -1, 0, -3000, 0});      // a quarter turn
    main.AddCallTransformed(1, {2, 0, 0, -2, 0, -7000});      // mirrored about x, doubled
    const std::string path = dir.File("check.gds");
    ASSERT_EQ(SaveGdsFile(layout, path).Save(), 1);

    EXPECT_EQ(RunSummary(path),
              "CELL MainSymbol\n"
              "POLY 5 0 -500 -500 500 -500 500 500 -500 500\n"
              "REF leaf~cell -3000 0 90 1 0\n"
              "REF leaf~cell 0 -7000 0 2 1\n"
              "REF leaf~cell 10000 20000 0 1 0\n"
              "CELL leaf~cell\n"
              "PATH 3 400 0 0 5000 0 5000 5000\n"
              "POLY 1 0 0 0 2000 0 2000 1000 0 1000\n"
              "POLY 2 0 0 0 3000 0 0 4000\n");
}

}  // namespace
