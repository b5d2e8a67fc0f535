/*
 * These tests write small DXF files to disk, load them with LoadDxfFile and compare the resulting
 * layout with a hand-built expected store or with counts and coordinates worked out by hand. A
 * fluent builder produces the group pairs, and the fixture scripts the unit dialog before a load
 * and gathers the message boxes after it. Lengths in the expected data are store units, 100 to the
 * micrometre, so most tests read with one DXF unit as 1 µm. Line numbers in the expected messages
 * follow from the number of pairs written, so adding a pair to such a test shifts them. The last
 * test measures areas against external tools and is skipped where they are not installed.
 */
#include "formats/LayoutFileReaders.h"

#include <cmath>
#include <fstream>
#include <functional>

#include "ReaderTest.h"
#include "common/NumberText.h"
#include "common/tests/RunCommand.h"
#include "formats/ReaderSupport.h"
#include "ui/ScriptedDxfFileDialog.h"

namespace {

using Strings = std::vector<std::string>;

// Group pairs as a DXF file holds them, one line each.
class Dxf {
public:
    Dxf& operator()(int code, const std::string& value) {
        text_ += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    Dxf& Entities() { return (*this)(0, "SECTION")(2, "ENTITIES"); }
    Dxf& EndSection() { return (*this)(0, "ENDSEC"); }
    // Needs a section still open, because it writes ENDSEC before EOF.
    Dxf& End() { return EndSection()(0, "EOF"); }
    // DXF keeps the y of a point in the group ten above its x: 10 goes with 20, 11 with 21.
    Dxf& Point(int xCode, double x, double y) { return (*this)(xCode, Num(x))(xCode + 10, Num(y)); }
    Dxf& Line(const std::string& layer, double x1, double y1, double x2, double y2) {
        return (*this)(0, "LINE")(8, layer).Point(10, x1, y1).Point(11, x2, y2);
    }
    const std::string& Text() const { return text_; }

private:
    // Fifteen significant digits keep a value such as 3e7 written out as 30000000 and do not show
    // binary rounding noise in decimals such as 0.1.
    static std::string Num(double v) { return CFormat("%.15g", v); }
    std::string text_;
};

// Read scripts the dialog answer and then hands over to ReadText; tests that call ReadText or
// LoadDxfFile directly must script the answer themselves first. After either helper the messages
// are in texts, not in boxes, while a direct LoadDxfFile leaves them in boxes.
class DxfReadTest : public ReaderTest {
protected:
    // Read with the unit "1": one DXF unit is 1 µm, 100 store units.
    int Read(const Dxf& dxf, DxfFileFields fields = {1, "10.00"}) {
        dialog.Ok(fields);
        return ReadText(dxf.Text());
    }
    // Returns what LoadDxfFile returned. The messages are moved out and boxes is cleared, so a
    // second call in the same test sees just its own.
    int ReadText(const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reader opens it. Binary mode keeps \r\n and \n exactly as the test
        // wrote them.
        std::ofstream(PathOf("in.dxf"), std::ios::binary) << text;
        const int r = LoadDxfFile(layout, PathOf("in.dxf"));
        texts = boxes.texts();
        boxes.Clear();
        return r;
    }
    // Gives -1 for a null record, so a missing element fails the count comparison instead of being
    // dereferenced.
    int Points(ElementRecord* rec) { return rec ? RecordPointCount(rec) : -1; }
    ScriptedDxfFileDialog dialog;
    Strings texts;
};

// The path does not exist, so the empty message list also shows that a cancelled dialog ends the
// load before a missing file could be reported.
TEST_F(DxfReadTest, DialogShowsTheStartChoiceAndCancelOpensNothing) {
    dialog.Cancel();
    EXPECT_EQ(LoadDxfFile(layout, PathOf("never-written.dxf")), 0);
    EXPECT_EQ(dialog.shown(), (std::vector<DxfFileFields>{{0, "10.00"}}));
    EXPECT_EQ(boxes.texts(), Strings{});
}

// The name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores, as GoogleTest requires.
struct UnitCase {
    const char* name;
    DxfFileFields fields;
    std::int32_t x, y;   // where (1.5, 2) lands
};

class DxfUnits : public DxfReadTest, public ::testing::WithParamInterface<UnitCase> {};

// The line runs from the origin to (1.5, 2), so its second point shows the scale directly: at 100
// store units per DXF unit it lands on (150, 200).
TEST_P(DxfUnits, ScaleEveryCoordinate) {
    Dxf d;
    d.Entities().Line("0", 0, 0, 1.5, 2).End();
    ASSERT_EQ(Read(d, GetParam().fields), 1);
    EXPECT_EQ(texts, Strings{});
    const std::int32_t wire[] = {0, 0, GetParam().x, GetParam().y};
    expected.AddWire(wire, 2, 0, 1);
    ExpectSameStore();
}

INSTANTIATE_TEST_SUITE_P(
    Dxf, DxfUnits,
    ::testing::Values(UnitCase{"Millimetre", {0, "10.00"}, 150000, 200000},
                      UnitCase{"Micrometre", {1, "10.00"}, 150, 200},
                      UnitCase{"Custom", {2, "2.5"}, 375, 500},
                      // 0.001 µm is a tenth of a store unit: the scale's lower bound makes it one.
                      UnitCase{"CustomBelowOneUnit", {2, "0.001"}, 2, 2},
                      UnitCase{"CustomNoNumber", {2, "abc"}, 2, 2},
                      UnitCase{"NoButtonKeepsTheStartChoice", {-1, "1"}, 150000, 200000}),
    [](const ::testing::TestParamInfo<UnitCase>& testInfo) { return std::string(testInfo.param.name); });

// The edit holds micrometres, while the choice keeps whole store units. 12.345 µm is 1234.5 units
// and is rounded to 1235, which then serves as the scale itself.
TEST(DxfFileDialogLogic, SetUpShowsMicrometresAndOkReadsThemBack) {
    DxfUnitChoice choice;
    EXPECT_EQ(DxfFileSetup(choice), (DxfFileFields{0, "10.00"}));
    DxfFileOk({2, "12.345"}, choice);
    EXPECT_EQ(choice.mode, 2);
    EXPECT_EQ(choice.custom, 1235);
    EXPECT_EQ(DxfScale(choice), 1235);
    DxfFileOk({1, "99"}, choice);
    EXPECT_EQ(choice.mode, 1);
    EXPECT_EQ(choice.custom, 1235);   // the edit is read only for "Custom:"
    EXPECT_EQ(DxfScale(choice), 100);
}

// The expected store holds everything but the first polyline, whose arc points are checked one by
// one instead. The order of the entities matters twice: it fixes the order of the elements, and it
// numbers the layers \"poly\" 1, \"lw\" 2 and \"solid\" 3.
TEST_F(DxfReadTest, EntitiesBecomeTheirElements) {
    Dxf d;
    // The comment pair (group 999) stands before the first section, so the reader has to get past
    // it before it recognises the file.
    d(999, "written by hand").Entities();
    // Closed polyline, an arc of bulge 0.5 between its two vertices.
    d(0, "POLYLINE")(8, "poly")(70, "1")(0, "VERTEX").Point(10, 0, 0)(42, "0.5")(0, "VERTEX").Point(10, 10, 0)
        (0, "SEQEND");
    d(0, "LWPOLYLINE")(8, "lw")(90, "3").Point(10, 0, 0)(42, "1").Point(10, 4, 0).Point(10, 4, 3);
    d(0, "LWPOLYLINE")(8, "lw")(70, "0").Point(10, 0, 0).Point(10, 4, 0);
    d(0, "CIRCLE")(8, "poly").Point(10, 1, 2)(40, "0.5");
    d(0, "TEXT")(8, "text").Point(10, 9, 9)(1, "not converted");
    // Has no fourth corner, so three points are expected rather than a repeated last one.
    d(0, "SOLID")(8, "solid").Point(10, 0, 0).Point(11, 2, 0).Point(12, 0, 1);
    d.End();
    ASSERT_EQ(Read(d), 1);
    EXPECT_EQ(texts, Strings{});

    ElementRecord* poly = layout.FirstElement();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(RecordType(poly[0]), std::uint32_t(ShortPolygon));
    // A bulge is the tangent of a quarter of the arc's angle, so 0.5 means about 106.3 degrees.
    // That holds 21 full steps of five degrees, and one more point makes 22. They take the indices
    // 1 to 22, between the vertices at 0 and 23.
    EXPECT_EQ(Points(poly), 24);   // both vertices and the arc's 22 points between them
    std::int32_t x, y;
    RecordPoint(poly, 23, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(1000, 0));
    RecordPoint(poly, 11, x, y);   // halfway along the arc, below the chord
    // The arc's greatest depth is bulge * chord / 2 = 0.5 * 1000 / 2 = 250 units. Point 11 lies
    // near that depth, and the looser bound leaves room for where the steps fall.
    EXPECT_LT(y, -200);

    const std::int32_t lw[] = {0, 0, 400, 0, 400, 300};
    expected.AddPolygon(lw, 3, 2);   // no group 70: closed; the bulge is not used
    const std::int32_t open[] = {0, 0, 400, 0};
    expected.AddWire(open, 2, 0, 2);
    expected.AddCircle(100, 200, 50, 1);
    const std::int32_t triangle[] = {0, 0, 200, 0, 0, 100};
    expected.AddPolygon(triangle, 3, 3);
    // Skips the first polyline and copies the remaining element words up to the end index, the
    // same range that is taken from the expected store.
    std::vector<std::uint32_t> rest(layout.NextElement(poly), layout.ElementAt(layout.ElementEndIndex()));
    EXPECT_EQ(ElementWords(rest), ElementWords(std::vector<std::uint32_t>(expected.ElementWords().begin(),
                                                                           expected.ElementWords().begin() +
                                                                               std::ptrdiff_t(expected.ElementEndIndex()))));
    // Layers come by name in the order the file first names them; skipped entities make none.
    EXPECT_EQ(layers.GetCount(), 3);
    std::string name;
    ASSERT_TRUE(layers.GetLayer(3, &name, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, "solid");
    EXPECT_STREQ(layers.Lock()[3].shortName, "L3");
}

// The fourth corner of a SOLID comes before the third around its outline: a square stays a
// square, never a bow-tie.
TEST_F(DxfReadTest, SolidCornersGoAroundInDxfOrder) {
    Dxf d;
    d.Entities()(0, "SOLID")(8, "s").Point(10, 0, 0).Point(11, 1, 0).Point(12, 0, 1).Point(13, 1, 1).End();
    ASSERT_EQ(Read(d), 1);
    const std::int32_t square[] = {0, 0, 100, 0, 100, 100, 0, 100};
    expected.AddPolygon(square, 4, 1);
    ExpectSameStore();
    // The square is 100 by 100 store units, which is 1 µm². Crossed corners would not give this
    // area.
    EXPECT_NEAR(LayerArea(1), 1.0, 1e-12);
}

// Points whose y comes before their x are still whole points; nothing is written outside.
TEST_F(DxfReadTest, LwPolylineWithYBeforeXReadsItsPoints) {
    Dxf d;
    d.Entities()(0, "LWPOLYLINE")(8, "a")(20, "0")(10, "0")(20, "0")(10, "2")(20, "3")(10, "2").End();
    ASSERT_EQ(Read(d), 1);
    EXPECT_EQ(texts, Strings{});
    const std::int32_t pts[] = {0, 0, 200, 0, 200, 300};
    expected.AddPolygon(pts, 3, 1);
    ExpectSameStore();
}

// Angles are in degrees, as groups 50 and 51 hold them; points is the expected length of the wire.
struct ArcCase {
    const char* name;
    double start, end;
    int points;
};

class DxfArcs : public DxfReadTest, public ::testing::WithParamInterface<ArcCase> {};

// From 0 to 92 degrees there are 18 full steps, so 19 points. From 350 to 12 the arc runs on
// through zero, a sweep of 22 degrees with 4 full steps and 5 points. Without a sweep the wire
// still gets 2 points.
TEST_P(DxfArcs, GetOnePointPerFullFiveDegreesPlusOne) {
    Dxf d;
    d.Entities()(0, "ARC")(8, "a").Point(10, 0, 0)(40, "10")(50, CFormat("%g", GetParam().start))
        (51, CFormat("%g", GetParam().end)).End();
    ASSERT_EQ(Read(d), 1);
    ElementRecord* rec = layout.FirstElement();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(RecordType(rec[0]) == ShortWire || RecordType(rec[0]) == Wire, true);
    EXPECT_EQ(Points(rec), GetParam().points);
    std::int32_t x, y;
    RecordPoint(rec, 0, x, y);
    const double a0 = GetParam().start * M_PI / 180;
    // Arc points are cut towards zero, not rounded to the nearest unit as the line ends in the
    // unit tests are. The radius of 10 is 1000 store units.
    EXPECT_EQ(x, std::int32_t(std::trunc(1000 * std::cos(a0))));
    EXPECT_EQ(y, std::int32_t(std::trunc(1000 * std::sin(a0))));
}

INSTANTIATE_TEST_SUITE_P(Dxf, DxfArcs,
                         ::testing::Values(ArcCase{"QuarterAndABit", 0, 92, 19}, ArcCase{"ThreeQuarters", 0, 270, 37},
                                           ArcCase{"OverZero", 350, 12, 5}, ArcCase{"NoSweep", 40, 40, 2},
                                           ArcCase{"HugeAnglesEndWithoutSweep", 1e300, -1e300, 2}),
                         [](const ::testing::TestParamInfo<ArcCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Covers the three ways an INSERT resolves: to a block in the file, to a group made from a block
// named VEXGROUP_ and a number, and to a name without a block. The HEADER section in front must be
// passed over without leaving anything in the layout.
TEST_F(DxfReadTest, BlocksBecomeSymbolsAndGroupsPlacedByInserts) {
    Dxf d;
    d(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, "AC1009").EndSection();
    d(0, "SECTION")(2, "BLOCKS");
    // The base point (50, 50) does not move the contents: the line is expected at (0, 0) to (100,
    // 0) and the insert at (500, 0).
    d(0, "BLOCK")(2, "cell")(70, "0").Point(10, 50, 50);
    d.Line("m", 0, 0, 1, 0);
    d(0, "ENDBLK");
    d(0, "BLOCK")(2, "VEXGROUP_3").Point(10, 0, 0);
    d(0, "CIRCLE")(8, "m").Point(10, 0, 0)(40, "1");
    d(0, "ENDBLK");
    d.EndSection();
    d.Entities();
    // Groups 41 and 42 scale x and y, and 50 turns in degrees. The expected matrix holds the
    // scaled and turned x axis first, then the y axis, then the position.
    d(0, "INSERT")(2, "cell").Point(10, 5, 0)(41, "2")(42, "3")(50, "90");
    // The extrusion comes before the coordinates here, although it changes the sign of x, so the
    // mirroring must not depend on the order of the groups.
    d(0, "INSERT")(2, "cell")(230, "-1").Point(10, 5, 0)(50, "30");
    d(0, "INSERT")(2, "VEXGROUP_3").Point(10, 70, 70);
    d(0, "INSERT")(2, "VEXGROUP_3");
    d(0, "INSERT")(2, "other");
    d.End();
    ASSERT_EQ(Read(d), 1);
    EXPECT_EQ(texts, Strings{});

    ASSERT_TRUE(expected.InitializeNewSymbol(1, "cell"));
    const std::int32_t line[] = {0, 0, 100, 0};
    expected.AddWireItem(1, line, 2, 0, 1, false);
    // A block named as a group becomes group 3, not a symbol. The first insert refers to that
    // group directly; the second gets its own copy of the circle as group 4. The insert point (70,
    // 70) leaves the circle at the origin.
    expected.AddCircleItem(3, 0, 0, 100, 1, true);
    const double r90 = M_PI / 2, r30 = -30 * M_PI / 180;
    expected.AddSymbolRef(1, 2 * std::cos(r90), 2 * std::sin(r90), -3 * std::sin(r90), 3 * std::cos(r90), 500, 0);
    // A negative extrusion mirrors: x, the x scale and the rotation change sign.
    expected.AddSymbolRef(1, -std::cos(r30), -std::sin(r30), -std::sin(r30), std::cos(r30), -500, 0);
    expected.AddGroupRef(3);
    expected.AddCircleItem(4, 0, 0, 100, 1, true);
    expected.AddGroupRef(4);
    // An insert of a name without a block still makes a symbol, here an empty one, so that the
    // reference has something to point to.
    ASSERT_TRUE(expected.InitializeNewSymbol(2, "other"));
    // The -0.0 is what -1 * sin(0) yields. Its bits differ from those of plain 0, so it matters
    // wherever stored words are compared.
    expected.AddSymbolRef(2, 1, 0, -0.0, 1, 0, 0);
    ExpectSameStore();
}

// The body writes into the builder it is given, inside an ENTITIES section that is already open.
struct PolylineCase {
    const char* name;
    std::function<void(Dxf&)> body;   // the POLYLINE from its header to its SEQEND
    std::uint32_t type;               // of the one element made
    int points;
    std::int32_t halfWidth;           // wires only
};

class DxfPolylines : public DxfReadTest, public ::testing::WithParamInterface<PolylineCase> {};

TEST_P(DxfPolylines, GiveTheirPointsAndWidth) {
    Dxf d;
    d.Entities();
    GetParam().body(d);
    d.End();
    ASSERT_EQ(Read(d), 1);
    EXPECT_EQ(texts, Strings{});
    ElementRecord* rec = layout.FirstElement();
    ASSERT_NE(rec, nullptr);
    // No next element means that the polyline became a single record, without left-over pieces.
    EXPECT_EQ(layout.NextElement(rec), nullptr);
    EXPECT_EQ(RecordType(rec[0]), GetParam().type);
    EXPECT_EQ(Points(rec), GetParam().points);
    if (GetParam().type == ShortWire) {
        // Word 5 of a short wire is its half width, a field that polygons are not checked for.
        EXPECT_EQ(Int(rec[5]), GetParam().halfWidth);
    }
}

// Returns the builder so that a case can add groups, such as a bulge or flags, to this vertex.
// They must follow at once, because the next group 0 ends the vertex.
Dxf& Vertex(Dxf& d, double x, double y) { return d(0, "VERTEX").Point(10, x, y); }

INSTANTIATE_TEST_SUITE_P(
    Dxf, DxfPolylines,
    ::testing::Values(
        PolylineCase{"OpenWithStartWidth",
                     [](Dxf& d) {
                         // The header's start width of 3 is 300 store units, so the half width is
                         // 150. Neither the end width in group 41 nor the vertex's own group 40
                         // changes it.
                         d(0, "POLYLINE")(8, "p")(70, "0")(40, "3")(41, "5");
                         Vertex(d, 0, 0)(40, "9");
                         Vertex(d, 10, 0)(0, "SEQEND");
                     },
                     ShortWire, 2, 150},
        // The last vertex's bulge closes back towards the first point without repeating it.
        PolylineCase{"OpenEndingWithABulge",
                     [](Dxf& d) {
                         // Without group 70 a POLYLINE is open, whereas an LWPOLYLINE without it
                         // is read as closed.
                         d(0, "POLYLINE")(8, "p");
                         Vertex(d, 0, 0);
                         Vertex(d, 10, 0)(42, "0.5")(0, "SEQEND");
                     },
                     ShortWire, 2 + 22, 0},
        // Spline frame control points (vertex flag 16) are not outline points.
        PolylineCase{"SplineFramePointsLeftOut",
                     [](Dxf& d) {
                         d(0, "POLYLINE")(8, "p")(70, "1");
                         Vertex(d, 0, 0);
                         Vertex(d, 5, 5)(70, "16");
                         Vertex(d, 10, 0);
                         Vertex(d, 10, 10);
                         Vertex(d, 0, 10)(0, "SEQEND");
                     },
                     ShortPolygon, 4, 0},
        // Another entity ends the polyline; its pending vertex is not kept.
        PolylineCase{"EndedWithoutSeqend",
                     [](Dxf& d) {
                         d(0, "POLYLINE")(8, "p")(70, "1");
                         Vertex(d, 0, 0);
                         Vertex(d, 10, 0);
                         Vertex(d, 10, 10);
                         Vertex(d, 0, 10)(0, "POINT").Point(10, 1, 1);
                     },
                     ShortPolygon, 3, 0}),
    [](const ::testing::TestParamInfo<PolylineCase>& testInfo) { return std::string(testInfo.param.name); });

// The messages must match in text, number and order. With ends set to false the file stops right
// after the body, without ENDSEC and EOF.
struct DxfMessageCase {
    const char* name;
    std::function<void(Dxf&)> body;   // between the ENTITIES header and the end
    Strings messages;
    bool ends = true;
};

class DxfMessages : public DxfReadTest, public ::testing::WithParamInterface<DxfMessageCase> {};

// The load has to return 1 in these cases too: a message about one entity, or about a file that
// breaks off, does not make the whole read fail.
TEST_P(DxfMessages, AreShownAndReadingGoesOn) {
    Dxf d;
    d.Entities();
    GetParam().body(d);
    if (GetParam().ends) d.End();
    EXPECT_EQ(Read(d), 1);
    EXPECT_EQ(texts, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Dxf, DxfMessages,
    ::testing::Values(
        DxfMessageCase{"ClosedPolylineOfTwoPoints",
                       [](Dxf& d) {
                           d(0, "POLYLINE")(70, "1")(0, "VERTEX").Point(10, 0, 0)(0, "VERTEX").Point(10, 1, 0)(0, "SEQEND");
                       },
                       {"Polygon with 2 points in line 24 will be ignored"}},
        DxfMessageCase{"ClosedPolylineWithoutVertex", [](Dxf& d) { d(0, "POLYLINE")(70, "1")(0, "SEQEND"); },
                       {"Polygon with 0 points in line 12 will be ignored"}},
        DxfMessageCase{"ClosedLwPolylineOfTwoPoints", [](Dxf& d) { d(0, "LWPOLYLINE").Point(10, 0, 0).Point(10, 1, 0); },
                       {"LWPOLYLINE with 2 points in line 16 will be ignored"}},
        DxfMessageCase{"MissingEndOfSection", [](Dxf& d) { d.Line("a", 0, 0, 1, 1); },
                       {"Unexpected EOF encountered.\n16 lines read."}, false},
        DxfMessageCase{"EndRightAfterAName", [](Dxf& d) { d(0, "TEXT"); }, {"Unexpected EOF encountered.\n6 lines read."},
                       false},
        DxfMessageCase{"CoordinateBeyondInt32", [](Dxf& d) { d.Line("a", 0, 0, 3e7, 0).Line("a", 0, 0, 1, 1); },
                       {"Value out of range in line 14.\nThe entity is ignored."}},
        // Mirrored by its extrusion, the lowest x would be one beyond the highest.
        DxfMessageCase{"MirroredInsertBeyondInt32",
                       [](Dxf& d) { d(0, "INSERT")(2, "A")(10, "-21474836.48")(230, "-1").Line("a", 0, 0, 1, 1); },
                       {"Value out of range in line 14.\nThe entity is ignored."}},
        DxfMessageCase{"TooManyLayers",
                       [](Dxf& d) {
                           for (int k = 0; k < 257; ++k) d.Line("layer " + std::to_string(k), 0, 0, 1, 1);
                       },
                       {"File contains too many layers.\nAdditional layers are placed in layer 1."}}),
    [](const ::testing::TestParamInfo<DxfMessageCase>& testInfo) { return std::string(testInfo.param.name); });

// A first entity outside a section makes the file no DXF file at all, while a well-formed file
// without ENTITIES gets the other message. Both return 0. The last file has \r\n line ends, and
// getting the second message shows that they do not hide the section names.
TEST_F(DxfReadTest, FilesThatCannotBeReadSaySo) {
    dialog.Ok();
    EXPECT_EQ(ReadText("0\nLINE\n"), 0);
    EXPECT_EQ(texts, Strings{"The file " + PathOf("in.dxf") + " is not a valid DXF file"});
    dialog.Ok();
    EXPECT_EQ(ReadText("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n0\nENDSEC\n0\nEOF\n"), 0);
    EXPECT_EQ(texts, Strings{"The file " + PathOf("in.dxf") + " does not contain an ENTITIES section"});
    dialog.Ok();
    EXPECT_EQ(ReadText("0\r\nSECTION\r\n2\r\nBLOCKS\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"), 0);
    EXPECT_EQ(texts, Strings{"The file " + PathOf("in.dxf") + " does not contain an ENTITIES section"});
}

// The texts hold the whole path, however long: they are not cut to a line buffer.
TEST_F(DxfReadTest, MessagesNamePathsLongerThanALine) {
    std::filesystem::path deep = dir;
    // The length is spread over four directories because common file systems limit a single name
    // to 255 bytes.
    for (int k = 0; k < 4; ++k) deep /= std::string(100, char('a' + k));
    std::filesystem::create_directories(deep);
    const std::string path = (deep / "in.dxf").string();
    ASSERT_GT(path.size(), 400u);
    std::ofstream(path, std::ios::binary) << "0\nLINE\n";
    dialog.Ok();
    EXPECT_EQ(LoadDxfFile(layout, path), 0);
    EXPECT_EQ(boxes.texts(), Strings{"The file " + path + " is not a valid DXF file"});
}

// The line numbers add up from the pairs: 10 lines up to the vertices, 6000 * 6 for them, 2 for
// SEQEND and 2 for the next entity name make 36014. The second entity adds a layer pair, 5001 * 4
// lines and the pair after it, which gives 56022. A thousand surplus vertices bring one warning,
// not one each.
TEST_F(DxfReadTest, EntitiesBeyondTheBufferAreCutWithAWarning) {
    Dxf d;
    d.Entities()(0, "POLYLINE")(8, "a")(70, "1");
    // The alternating y makes a zigzag, so no three neighbouring points lie on one straight line.
    for (int k = 0; k < 6000; ++k) d(0, "VERTEX").Point(10, k, k % 2);
    d(0, "SEQEND");
    d(0, "LWPOLYLINE")(8, "a");
    for (int k = 0; k < 5001; ++k) d.Point(10, k, k % 2);
    d.End();
    ASSERT_EQ(Read(d), 1);
    EXPECT_EQ(texts, (Strings{"Polygon in line 36014 has more than 5000 points.\nOnly the first 5000 points are kept.",
                              "LWPOLYLINE in line 56022 has more than 5000 points.\nOnly the first 5000 points are kept."}));
    ElementRecord* first = layout.FirstElement();
    EXPECT_EQ(Points(first), 5000);
    EXPECT_EQ(Points(layout.NextElement(first)), 5000);
}

// The two names are 64 characters long and differ only in the last, which the shown name loses.
// The insert must still reach the second block, so names are matched in full and cut only for
// display.
TEST_F(DxfReadTest, LongBlockNamesStayApart) {
    const std::string stem(63, 'b');
    Dxf d;
    d(0, "SECTION")(2, "BLOCKS");
    d(0, "BLOCK")(2, stem + "1").Line("a", 0, 0, 1, 0)(0, "ENDBLK");
    d(0, "BLOCK")(2, stem + "2").Line("a", 0, 0, 2, 0)(0, "ENDBLK");
    d.EndSection().Entities();
    d(0, "INSERT")(2, stem + "2");
    d.End();
    ASSERT_EQ(Read(d), 1);
    EXPECT_EQ(texts, Strings{"Some block names are longer than 63 characters; they are shown cut."});
    ElementRecord* ref = layout.FirstElement();
    ASSERT_NE(ref, nullptr);
    // Word 5 of a symbol reference is the number of the symbol, counted in the order of the
    // blocks.
    EXPECT_EQ(Int(ref[5]), 2);
}

// Unlike block names, layer names are compared after the cut: the two 64-character names fall
// together into layer 1, and \"short\" becomes layer 2.
TEST_F(DxfReadTest, LongLayerNamesAreCutWithAWarning) {
    const std::string stem(63, 'n');
    Dxf d;
    d.Entities().Line(stem + "1", 0, 0, 1, 0).Line(stem + "2", 0, 0, 2, 0).Line("short", 0, 0, 3, 0).End();
    ASSERT_EQ(Read(d), 1);
    EXPECT_EQ(texts, Strings{"Some layer names are longer than 63 characters; layers whose names begin alike are one layer."});
    EXPECT_EQ(layers.GetCount(), 2);
    std::string name;
    ASSERT_TRUE(layers.GetLayer(1, &name, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, stem);
    ASSERT_TRUE(layers.GetLayer(2, &name, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, "short");
}

// Each block but the last inserts one that is defined only after it, so references must work ahead
// of the definition. At this depth, following the chain by recursion would need up to 100000
// nested calls, a strain on the stack.
TEST_F(DxfReadTest, DeepChainOfBlocksIsRead) {
    constexpr int kDepth = 100000;
    Dxf d;
    d(0, "SECTION")(2, "BLOCKS");
    for (int k = 1; k < kDepth; ++k)
        d(0, "BLOCK")(2, "b" + std::to_string(k))(0, "INSERT")(2, "b" + std::to_string(k + 1))(0, "ENDBLK");
    d(0, "BLOCK")(2, "b" + std::to_string(kDepth))(0, "SOLID")(8, "a").Point(10, 0, 0).Point(11, 1, 0)
        .Point(12, 0, 1).Point(13, 1, 1)(0, "ENDBLK");
    d.EndSection().Entities()(0, "INSERT")(2, "b1").Point(10, 3, 4).End();
    ASSERT_EQ(Read(d), 1);
    EXPECT_EQ(texts, Strings{});
    // The unit square at the end of the chain is moved only by the outermost insert, by (300, 400)
    // store units.
    EXPECT_EQ(layout.Extent(), (Box32{300, 400, 400, 500}));
    EXPECT_NEAR(LayerArea(1), 1.0, 1e-12);
}

// An independent writer and an independent reader: ezdxf writes the file, KLayout measures
// each layer; ours must find the same areas.
TEST_F(DxfReadTest, AreasAgreeWithAnIndependentReader) {
    // Importing ezdxf prints nothing on success, and 2>&1 turns a failure into output, so an empty
    // result means that the module is there.
    if (RunCommand("/usr/bin/python3 -c 'import ezdxf' 2>&1") != "" || RunCommand("command -v klayout") == "")
        GTEST_SKIP() << "needs python3-ezdxf and klayout";
    const std::string path = PathOf("ezdxf.dxf");
    ASSERT_EQ(RunCommand("/usr/bin/python3 '" DXF_FIXTURE_SCRIPT "' '" + path + "' 2>&1"), "");
    std::map<std::string, double> reference = KlayoutLayerAreas(path);
    // Indexing a map with a missing key yields 0, so these checks stop a layer that KLayout did
    // not report from passing as an area of zero.
    ASSERT_GT(reference["metal"], 1.0);
    ASSERT_GT(reference["poly"], 1.0);
    // The custom edit may stay empty because it is read only in mode 2.
    dialog.Ok({1, ""});
    ASSERT_EQ(LoadDxfFile(layout, path), 1);
    EXPECT_EQ(boxes.texts(), Strings{});
    std::string name;
    ASSERT_TRUE(layers.GetLayer(1, &name, nullptr, nullptr, nullptr));
    ASSERT_EQ(name, "metal");
    // The turned block puts corners off both grids: each may move by half a unit.
    EXPECT_NEAR(LayerArea(1), reference["metal"], 1e-4 * reference["metal"]);
    // This layer is held to an absolute 1e-9, far tighter than the relative tolerance that the
    // turned block needs on the first layer.
    EXPECT_NEAR(LayerArea(2), reference["poly"], 1e-9);
}

}  // namespace
