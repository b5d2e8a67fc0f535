// Files of the DXF writer, read by an independent reader (ezdxf through Debian's Python).
#include "Savedxffile.h"

#include "DxfTestSupport.h"
#include "PythonCheck.h"
#include "RecordingMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

TEST(DxfIndependentReader, ReadsLayersBlocksEntitiesAndCoordinates) {
    if (!PythonModuleAvailable("ezdxf")) GTEST_SKIP() << "ezdxf cannot be imported by /usr/bin/python3 (install python3-ezdxf)";
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    DxfDialogFixture dialog;
    Layout layout;
    layout.NewLayer(1, "Metal 1", -1, 0, 0);
    layout.NewLayer(9, "Poly", -1, 0, 0);
    SymbolDescription& leaf = *layout.NewSymbol(1, "leaf cell");
    leaf.AddRectangle(0, 0, 2000, 1000, 1);
    leaf.AddCircle(500, 500, 250, 9);
    const std::int32_t line[4] = {0, 0, 4000, 0};
    leaf.AddWire(line, 2, 200, WireEndRound, 9);
    leaf.AddRing(0, 0, 3000, 1000, 1);
    SymbolDescription& top = *layout.NewSymbol(2, "top");
    top.AddCallTransformed(1, {1, 0, 0, 1, 10000, 0});
    top.AddCallTransformed(1, {0, 1, -1, 0, 0, 10000});
    SymbolDescription& main = *layout.MainSymbol();
    main.AddCallTransformed(2, {1, 0, 0, 1, -5000, -5000});
    main.AddCallTransformed(1, {2, 0, 0, 3, 0, 0});
    const std::int32_t tri[6] = {0, 0, 7000, 0, 0, 3000};
    main.AddPolygon(tri, 3, 9);
    const std::string path = dir.File("check.dxf");
    dialog.Ok(DxfUnitButton::Unit1);
    ASSERT_TRUE(SaveDxfFile(layout, path).Save());

    EXPECT_EQ(RunPythonCheck(DXF_CHECK_SCRIPT, path),
              "AUDIT 0\n"
              "LAYER Metal_1 2\n"
              "LAYER Poly 3\n"
              "BLOCK *Model_Space 3 INSERT=2 POLYLINE=1\n"
              "  INSERT top -5000 -5000 1 1 0\n"
              "  INSERT leaf_cell 0 0 2 3 0\n"
              "  POLYLINE Poly 1 4 0 0 7000 0 0 3000 0 0\n"
              "BLOCK *Paper_Space 0\n"
              "BLOCK leaf_cell 6 CIRCLE=3 POLYLINE=3\n"
              "  POLYLINE Metal_1 1 5 0 0 2000 0 2000 1000 0 1000 0 0\n"
              "  CIRCLE Poly 500 500 250\n"
              "  CIRCLE Poly 0 0 100\n"
              "  POLYLINE Poly 1 5 0 100 0 -100 4000 -100 4000 100 0 100\n"
              "  CIRCLE Poly 4000 0 100\n"
              "  POLYLINE Metal_1 1 145 extent -3497 -3499 3500 3499\n"
              "BLOCK top 2 INSERT=2\n"
              "  INSERT leaf_cell 10000 0 1 1 0\n"
              "  INSERT leaf_cell 0 10000 1 1 90\n");
    EXPECT_TRUE(boxes.texts().empty());
}

}  // namespace
