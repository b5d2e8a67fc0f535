// Files of the DXF writer read by an independent reader, and files of an independent writer
// read by ours (ezdxf through Debian's Python).
#include "interchange/Loaddxffile.h"
#include "interchange/Savedxffile.h"

#include "DxfTestSupport.h"
#include "PythonCheck.h"
#include "ui/RecordingMessageBoxes.h"
#include "interchange/Textinsertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Saves a layout with our writer, has a Python script list what ezdxf finds in the file, and
// compares that listing as one text, so order and number format count too.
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
    // A wire with round ends comes out as three entities: a circle of radius 100, half the width,
    // at each end and a closed outline 4000 by 200 between them.
    leaf.AddWire(line, 2, 200, WireEndRound, 9);
    // The ring is written as an outline. Its outer radius is 3000 plus half the width of 1000,
    // which gives the extent of about 3500 in the expected listing.
    leaf.AddRing(0, 0, 3000, 1000, 1);
    SymbolDescription& top = *layout.NewSymbol(2, "top");
    top.AddCallTransformed(1, {1, 0, 0, 1, 10000, 0});
    top.AddCallTransformed(1, {0, 1, -1, 0, 0, 10000});
    SymbolDescription& main = *layout.MainSymbol();
    main.AddCallTransformed(2, {1, 0, 0, 1, -5000, -5000});
    // Unequal scales without a turn must arrive as the separate factors 2 and 3 of one INSERT.
    main.AddCallTransformed(1, {2, 0, 0, 3, 0, 0});
    const std::int32_t tri[6] = {0, 0, 7000, 0, 0, 3000};
    main.AddPolygon(tri, 3, 9);
    const std::string path = dir.File("check.dxf");
    // The unit is chosen before the save. With this one the expected coordinates are the layout's
    // own numbers.
    dialog.Ok(DxfUnitButton::Unit1);
    ASSERT_TRUE(SaveDxfFile(layout, path).Save());

    // Blanks in layer and block names become underscores, and the main symbol's records stand in
    // *Model_Space. Closed outlines repeat their first point, so the triangle counts 4 points.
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

// A block with a base point, inserted scaled and turned and as an array, and a bulge: our
// calls put the block's lines and circles where ezdxf puts them, and the bulge's points lie on
// the arc ezdxf makes of it.
TEST(DxfIndependentWriter, ItsFilesReadAsItPlacesThem) {
    if (!PythonModuleAvailable("ezdxf")) GTEST_SKIP() << "ezdxf cannot be imported by /usr/bin/python3 (install python3-ezdxf)";
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    DxfDialogFixture dialog;
    InstallTextInserter(InsertTextHeaderOnly);
    const std::string path = dir.File("ezdxf.dxf");
    // The script both writes the DXF file at this path and prints where ezdxf places its entities;
    // that printout is the reference for the checks below.
    const std::string placedByEzdxf = RunPythonCheck(DXF_MAKE_SCRIPT, path);
    Layout layout;
    dialog.Ok(DxfUnitButton::Unit1);
    const bool read = LoadDxfFile(layout, path).Load();
    // Taken out before the assertion, since a failed ASSERT leaves the test at once and the
    // inserter would stay installed for later tests.
    InstallTextInserter(nullptr);
    ASSERT_TRUE(read) << placedByEzdxf;
    EXPECT_TRUE(boxes.texts().empty());

    std::string placed;
    const SymbolDescription& main = *layout.MainSymbol();
    std::vector<RecordIndex> others;
    // Calls are expanded by one level into text lines in record order; the main symbol's other
    // records are kept for the checks at the end.
    for (RecordIndex r : RecordsOf(main)) {
        const std::int32_t* w = main.RecordWords(r);
        if (HeaderKind(w[0]) != DPSYMBOL) {
            others.push_back(r);
            continue;
        }
        const TransformMatrix m = ReadMatrix(w + CallMatrixWord);
        const SymbolDescription& called = *layout.SymbolById(w[CallIdWord]);
        for (RecordIndex c : RecordsOf(called)) {
            const std::int32_t* cw = called.RecordWords(c);
            if (HeaderKind(cw[0]) == DPWIRE) {
                // A wire's points start at word 6 as x, y pairs, so a line of two points fills
                // words 6 to 9.
                std::int32_t p[4] = {cw[6], cw[7], cw[8], cw[9]};
                TransformPoints(p, 2, m);
                placed += CFormat("LINE %d %d %d %d\n", p[0], p[1], p[2], p[3]);
            } else if (HeaderKind(cw[0]) == DPCIRCLE) {
                // Only the centre, words 1 and 2, is compared; the radius is not.
                std::int32_t p[2] = {cw[1], cw[2]};
                TransformPoints(p, 1, m);
                placed += CFormat("CIRCLE %d %d\n", p[0], p[1]);
            }
        }
    }
    // The placements come before the BULGE line in the printout, so everything up to it must match
    // the text built from our calls.
    const std::size_t bulgeLine = placedByEzdxf.find("BULGE ");
    ASSERT_NE(bulgeLine, std::string::npos) << placedByEzdxf;
    EXPECT_EQ(placed, placedByEzdxf.substr(0, bulgeLine));

    double cx = 0, cy = 0, r = 0;
    // Skips the six characters of "BULGE " and reads the arc's centre and radius.
    std::istringstream(placedByEzdxf.substr(bulgeLine + 6)) >> cx >> cy >> r;
    ASSERT_EQ(others.size(), 5u);
    const std::int32_t* poly = main.RecordWords(others[0]);
    ASSERT_EQ(HeaderKind(poly[0]), DPPOLY);
    // A polygon has 5 words before its x, y pairs: 216 points make a record of 437 words.
    const int n = (HeaderLength(poly[0]) - 5) / 2;
    ASSERT_EQ(n, 3 + 213);
    // Points 1 to 213 must lie within 2 units of the arc's radius, which leaves room for
    // coordinates rounded to whole units.
    for (int i = 1; i <= 213; ++i)
        EXPECT_NEAR(std::hypot(poly[5 + 2 * i] - cx, poly[6 + 2 * i] - cy), r, 2) << i;
    // Word 433 is the x of point 214, and word 436 below is the y of point 215, the last word of
    // the record.
    EXPECT_EQ(poly[5 + 2 * 214], 2000);
    EXPECT_EQ(poly[6 + 2 * 215], 2000);
    std::string rest;
    for (std::size_t k = 1; k < others.size(); ++k) {
        const std::int32_t* w = main.RecordWords(others[k]);
        // Wires have 6 words before their points, one more than polygons, with the width in word
        // 5.
        rest += HeaderKind(w[0]) == DPWIRE ? CFormat("WIRE %d points w%d\n", (HeaderLength(w[0]) - 6) / 2, WidthOf(w[5]))
                                           : CFormat("KIND%d\n", HeaderKind(w[0]));
    }
    EXPECT_EQ(rest, "WIRE 2 points w2000\nWIRE 181 points w0\nKIND8\nKIND3\n");
}

}  // namespace
