// Files of the GDS-II writer, read by an independent reader (gdspy through Debian's Python).
#include "interchange/Savegdsfile.h"

#include "InterchangeTestSupport.h"
#include "PythonCheck.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

// The expected listing is written out by hand, so an error that this program's own writer and
// reader share would still show here.
TEST(GdsIndependentReader, ReadsStructuresLayersElementsAndCoordinates) {
    if (!PythonModuleAvailable("gdspy")) GTEST_SKIP() << "gdspy cannot be imported by /usr/bin/python3 (install python3-gdspy)";
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    SymbolDescription& leaf = *layout.NewSymbol(1, "leaf cell");
    leaf.AddRectangle(0, 0, 2000, 1000, 1);
    // Corners are x,y pairs and the count passed with them is in points, so six words go in as 3.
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

    // Lines within a cell are expected in text order, not in the order added: the calls went in
    // with x 10000, -3000, 0 and are listed as -3000, 0, 10000. A REF line ends in angle,
    // magnification and mirror flag, so {0, 1, -1, 0} gives 90 1 0.
    EXPECT_EQ(RunPythonCheck(GDS_CHECK_SCRIPT, path),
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
