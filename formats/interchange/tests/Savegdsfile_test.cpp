/*
 * Builds small layouts in memory, saves them with SaveGdsFile into a scratch folder and checks the
 * bytes of the file as a list of GDS records. The fixture GdsWriter owns the layout, the folder
 * and the recorder of message boxes, so a test adds its shapes first, then calls Save and looks at
 * records, bytes and messages. Tests in which saving may fail, or in which an old file must exist
 * beforehand, call the writer themselves. GdsWriterCalls runs one test body over a table of
 * transforms, and Comb and Area serve the test of split polygons.
 */
#include "interchange/Savegdsfile.h"

#include "InterchangeTestSupport.h"
#include "ui/RecordingMessageBoxes.h"
#include "core/Unitmainform.h"
#include "core/Unitmiscfunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

class GdsWriter : public ::testing::Test {
protected:
    // Uses EXPECT because the fatal ASSERT macros need a function that returns void; a failed save
    // therefore still goes on to list whatever bytes there are. The path and bytes stay in the
    // fixture for checks after the call.
    std::vector<ListedRecord> Save(const std::string& name = "out.gds") {
        path = dir.File(name);
        EXPECT_EQ(SaveGdsFile(layout, path).Save(), 1);
        bytes = FileBytes(path);
        return ListGds(bytes);
    }
    // XY points of every BOUNDARY or PATH, in file order.
    static std::vector<std::vector<std::int32_t>> XYs(const std::vector<ListedRecord>& recs) {
        // Picks by record type alone. A call's SREF carries an XY record too, so in a layout with
        // calls its position would be among the results.
        std::vector<std::vector<std::int32_t>> out;
        for (const auto& r : OfType(recs, GDS_XY)) out.push_back(r.Ints());
        return out;
    }
    SymbolDescription& Main() { return *layout.MainSymbol(); }

    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    std::string path;
    std::vector<std::uint8_t> bytes;
};

TEST_F(GdsWriter, EmptyLayoutIsOneEmptyStructurePaddedTo2048) {
    const auto recs = Save("chip_layout_final.gds");
    EXPECT_EQ(TypesOf(recs), (std::vector<GdsRecordType>{GDS_HEADER, GDS_BGNLIB, GDS_LIBNAME, GDS_UNITS,
                                                         GDS_BGNSTR, GDS_STRNAME, GDS_ENDSTR, GDS_ENDLIB}));
    // The records take 6 + 28 + 20 + 20 + 28 + 14 + 4 + 4 = 124 bytes; the rest of the 2048-byte
    // block is zero padding, of which the second half is checked below.
    EXPECT_EQ(bytes.size(), 2048u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<std::uint8_t>{0x00, 0x06, 0x00, 0x02, 0x02, 0x58}));
    // A record's length counts its own 4-byte head: 4 + 12 two-byte integers = 28.
    EXPECT_EQ(recs[1].length, 28u);
    EXPECT_EQ(recs[1].dataType, 2);
    // The library name is the file name without its extension, cut to 16 characters:
    // "chip_layout_final" has 17 and loses its last letter. 16 is even, so the length is 4 + 16 =
    // 20 with no pad byte.
    EXPECT_EQ(recs[2].Text(), "chip_layout_fina");
    EXPECT_EQ(recs[2].length, 20u);
    EXPECT_EQ(std::vector<std::uint8_t>(recs[3].data.begin(), recs[3].data.end()),
              (std::vector<std::uint8_t>{0x3E, 0x41, 0x89, 0x37, 0x4B, 0xC6, 0xA7, 0xF0, 0x39, 0x44,
                                         0xB8, 0x2F, 0xA0, 0x9B, 0x5A, 0x54}));
    EXPECT_EQ(recs[4].data, recs[1].data);   // the same time stamp
    EXPECT_EQ(recs[5].Text(), "MainSymbol");
    EXPECT_TRUE(std::all_of(bytes.begin() + 1024, bytes.end(), [](auto b) { return b == 0; }));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(GdsWriter, BlanksInNamesBecomeTildesAndAreWrittenPadded) {
    layout.NewSymbol(1, "via 1");
    const auto recs = Save();
    const auto names = OfType(recs, GDS_STRNAME);
    ASSERT_EQ(names.size(), 2u);
    // Five characters get one zero byte to make the data even, and the length counts it: 4 + 5 + 1
    // = 10.
    EXPECT_EQ(names[1].length, 10u);
    EXPECT_EQ(names[1].data, (std::vector<std::uint8_t>{'v', 'i', 'a', '~', '1', 0}));
}

// Two sorts of clash are set up. Symbols 1 and 2 differ only in character 33, beyond the 32 that a
// name may have; symbols 3 and 4 become equal once the blank turns into a tilde.
TEST_F(GdsWriter, LongNamesStayUniqueAndCallsUseTheSameNames) {
    const std::string base(32, 'a');
    layout.NewSymbol(1, base + "x");
    layout.NewSymbol(2, base + "y");
    layout.NewSymbol(3, "a b");
    layout.NewSymbol(4, "a~b");
    Main().AddCall(2, 0, 0);
    Main().AddCall(4, 0, 0);
    const auto recs = Save();
    std::vector<std::string> names;
    for (const auto& r : OfType(recs, GDS_STRNAME)) names.push_back(r.Text());
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[1], base);
    // The suffix has to fit within the limit too, so the name is cut further: 30 characters + "_1"
    // = 32.
    EXPECT_EQ(names[2], base.substr(0, 30) + "_1");
    EXPECT_EQ(names[3], "a~b");
    EXPECT_EQ(names[4], "a~b_1");
    for (const auto& n : names) EXPECT_LE(n.size(), 32u);
    const auto snames = OfType(recs, GDS_SNAME);
    ASSERT_EQ(snames.size(), 2u);
    // names[0] is the main symbol, so names[k] belongs to symbol k. Both calls go to a symbol that
    // was renamed; an SNAME built from the layout's own name would point to the wrong structure.
    EXPECT_EQ(snames[0].Text(), names[2]);
    EXPECT_EQ(snames[1].Text(), names[4]);
}

TEST_F(GdsWriter, RectangleIsAClosedBoundary) {
    Main().AddRectangle(0, 0, 10, 20, 7);
    const auto recs = Save();
    // Four corners and the first one again: a BOUNDARY repeats its start point, which makes five
    // points.
    EXPECT_EQ(XYs(recs), (std::vector<std::vector<std::int32_t>>{{0, 0, 10, 0, 10, 20, 0, 20, 0, 0}}));
    EXPECT_EQ(OfType(recs, GDS_LAYER)[0].U16(), 7u);
    EXPECT_EQ(OfType(recs, GDS_DATATYPE)[0].U16(), 0u);
}

TEST_F(GdsWriter, LongWiresSplitIntoPathsThatShareTheirJoints) {
    std::vector<std::int32_t> pts;
    // The second coordinate alternates between 0 and 1, so no three neighbouring points lie on one
    // line.
    for (int i = 0; i < 450; ++i) pts.push_back(i * 10), pts.push_back(i % 2);
    Main().AddWire(pts.data(), 450, 250, WireEndFlat, 2);
    const auto recs = Save();
    const auto xy = XYs(recs);
    ASSERT_EQ(xy.size(), 3u);
    // Each path holds at most 200 points and starts with the last point of the one before: points
    // 0 to 199, 199 to 398 and 398 to 449. That is 200 + 200 + 52 = 452, the 450 points plus two
    // joints written twice.
    EXPECT_EQ(xy[0].size() / 2, 200u);
    EXPECT_EQ(xy[1].size() / 2, 200u);
    EXPECT_EQ(xy[2].size() / 2, 52u);
    EXPECT_EQ(xy[1][0], 199 * 10);
    EXPECT_EQ(xy[2][0], 398 * 10);
    EXPECT_EQ(xy[2][102], 449 * 10);
    for (const auto& r : OfType(recs, GDS_PATHTYPE)) EXPECT_EQ(r.U16(), 0u);
    for (const auto& r : OfType(recs, GDS_WIDTH)) EXPECT_EQ(r.Ints()[0], 250);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(GdsWriter, PathTypeFollowsTheEndStyle) {
    const std::int32_t pts[4] = {0, 0, 100, 0};
    Main().AddWire(pts, 2, 10, WireEndRound, 1);
    Main().AddWire(pts, 2, 10, WireEndExtended, 1);
    const auto types = OfType(Save(), GDS_PATHTYPE);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].U16(), 1u);
    EXPECT_EQ(types[1].U16(), 2u);
}

TEST_F(GdsWriter, PolygonOver200PointsWarns) {
    std::vector<std::int32_t> pts;
    for (int i = 0; i < 250; ++i) {
        // At this radius neighbouring points are about 25,000 units apart, so rounding to integers
        // merges none of them.
        const double a = i * 2 * M_PI / 250;
        pts.push_back(std::int32_t(std::lround(1e6 * std::cos(a))));
        pts.push_back(std::int32_t(std::lround(1e6 * std::sin(a))));
    }
    Main().AddPolygon(pts.data(), 250, 1);
    const auto xy = XYs(Save());
    ASSERT_EQ(xy.size(), 1u);
    // The polygon stays in one piece, 250 points and the closing one; passing 200 nodes brings a
    // warning but changes nothing in the shape.
    EXPECT_EQ(xy[0].size() / 2, 251u);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
    EXPECT_NE(boxes.shown()[0].text.find("more than 200 nodes"), std::string::npos);
}

// A rectilinear comb of 2250 teeth: 9003 points, more than one XY record holds.
std::vector<std::int32_t> Comb(int teeth) {
    // The first three points are the base, 0 to 100 high; each tooth then adds four, from right to
    // left, so 3 + 4 * 2250 = 9003. Tooth k covers x from 10k to 10k + 5, and the gap after it
    // runs to 10k + 10.
    std::vector<std::int32_t> p = {0, 0, 10 * teeth, 0, 10 * teeth, 100};
    for (int k = teeth - 1; k >= 0; --k) {
        const std::int32_t top = 1000 + k % 7;
        p.insert(p.end(), {10 * k + 5, 100, 10 * k + 5, top, 10 * k, top, 10 * k, 100});
    }
    return p;
}

double Area(const std::vector<std::int32_t>& p) {
    // The shoelace sum, with j one point behind i and starting at the last point, so the closing
    // edge counts without a repeated point. For the comb all products and sums are integers far
    // below 2^53, hence exact in a double, which is why the areas can be compared with EXPECT_EQ.
    double a = 0;
    const std::size_t n = p.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        a += double(p[2 * j]) * p[2 * i + 1] - double(p[2 * i]) * p[2 * j + 1];
    return std::fabs(a) / 2;
}

// Such a polygon used to refuse the whole save, so a file of another tool could not be saved.
TEST_F(GdsWriter, PolygonOverTheRecordLimitIsWrittenAsPiecesOfTheSameArea) {
    path = dir.File("comb.gds");
    WriteFile(path, std::string("old contents"));
    const std::vector<std::int32_t> comb = Comb(2250);
    Main().AddPolygon(comb.data(), int(comb.size() / 2), 1);
    // Added after the comb so that its XY record comes last and the loop below can leave it out.
    Main().AddRectangle(0, -50, 10, -40, 1);
    ASSERT_EQ(SaveGdsFile(layout, path).Save(), 1);
    const auto boundaries = OfType(ListGds(FileBytes(path)), GDS_XY);
    ASSERT_GE(boundaries.size(), 3u);   // the rectangle and at least two pieces
    std::vector<std::vector<std::int32_t>> pieces;
    for (std::size_t k = 0; k + 1 < boundaries.size(); ++k) {   // the rectangle is the last one
        std::vector<std::int32_t> xy = boundaries[k].Ints();
        // The 16-bit record length sets this limit: 4 + 8191 * 8 = 65532 fits, one more point
        // would need 65540.
        ASSERT_LE(xy.size() / 2, 8191u);
        ASSERT_EQ(xy[0], xy[xy.size() - 2]);   // closed
        ASSERT_EQ(xy[1], xy.back());
        // The repeated end point is dropped, as Area and PointInPolygon are given outlines that
        // close by themselves.
        xy.resize(xy.size() - 2);
        pieces.push_back(xy);
    }
    // the pieces neither overlap nor leave anything out: every tooth, gap and stretch of the
    // base lies in as many pieces as it lies in the comb, and the areas add up
    double area = 0;
    for (const auto& p : pieces) area += Area(p);
    EXPECT_EQ(area, Area(comb));
    // Equal areas alone would not show an overlap that makes up for a gap, so points are also
    // counted: in a tooth 1, in the gap beside it 0, in the base below that gap 1.
    const auto covering = [&](std::int32_t x, std::int32_t y) {
        int n = 0;
        for (const auto& p : pieces) n += PointInPolygon(x, y, p.data(), int(p.size() / 2)) ? 1 : 0;
        return n;
    };
    for (int k = 0; k < 2250; k += 7) {
        EXPECT_EQ(covering(10 * k + 2, 500), 1) << k;
        EXPECT_EQ(covering(10 * k + 7, 500), 0) << k;
        EXPECT_EQ(covering(10 * k + 7, 50), 1) << k;
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
    EXPECT_EQ(boxes.shown()[0].text,
              "The layout contains polygons with more than 8191 nodes, which\ncannot be stored in the "
              "standard GDS-II file format.\nThey have been written as smaller polygons that cover the "
              "same\narea (polygons split: 1, written in their place: " +
                  std::to_string(boundaries.size() - 1) + ").");
}

// A polygon that no cut makes smaller (all its points within one unit) would be a wrong shape.
TEST_F(GdsWriter, PolygonThatCannotBeCutRefusesTheSaveAndKeepsTheOldFile) {
    path = dir.File("keep.gds");
    WriteFile(path, std::string("old contents"));
    std::vector<std::int32_t> pts;
    // The points run round the corners (0,0), (0,1), (1,1), (1,0) 2250 times. No whole coordinate
    // lies strictly between 0 and 1, so there is no place for a cut.
    for (int i = 0; i < 9000; ++i) pts.push_back((i / 2) % 2), pts.push_back(((i + 1) / 2) % 2);
    Main().AddPolygon(pts.data(), 9000, 1);
    EXPECT_EQ(SaveGdsFile(layout, path).Save(), 0);
    // The refusal has to come before the old file is replaced.
    EXPECT_EQ(FileText(path), "old contents");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_NE(boxes.shown()[0].text.find("more than 8191 nodes"), std::string::npos);
}

TEST_F(GdsWriter, AFileThatCannotBeCreatedIsReported) {
    EXPECT_EQ(SaveGdsFile(layout, dir.File("no/such/folder/x.gds")).Save(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
}

// One transform and the records that its call must give. The values 0 for mag and -1 for angle
// stand for a record that must be absent.
struct CallCase {
    const char* name;
    TransformMatrix m;
    bool strans;
    unsigned stransBits;
    double mag;     // 0: no MAG record
    double angle;   // -1: no ANGLE record
    bool stretched;
};
class GdsWriterCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(GdsWriterCalls, WriteStransMagAndAngle) {
    const CallCase& c = GetParam();
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    layout.NewSymbol(1, "cell")->AddRectangle(0, 0, 10, 10, 1);
    TransformMatrix m = c.m;
    // The shift replaces the zeros of the table and checks the rounding: 100.4 becomes 100, and
    // -200.5 goes away from zero to -201.
    m.tx = 100.4;
    m.ty = -200.5;
    layout.MainSymbol()->AddCallTransformed(1, m);
    const std::string path = dir.File("c.gds");
    ASSERT_EQ(SaveGdsFile(layout, path).Save(), 1);
    const auto recs = ListGds(FileBytes(path));
    const auto strans = OfType(recs, GDS_STRANS);
    ASSERT_EQ(strans.size(), c.strans ? 1u : 0u);
    if (c.strans) { EXPECT_EQ(strans[0].U16(), c.stransBits); }
    const auto mag = OfType(recs, GDS_MAG);
    ASSERT_EQ(mag.size(), c.mag != 0 ? 1u : 0u);
    if (c.mag != 0) { EXPECT_DOUBLE_EQ(mag[0].RealAt(), c.mag); }
    const auto angle = OfType(recs, GDS_ANGLE);
    ASSERT_EQ(angle.size(), c.angle >= 0 ? 1u : 0u);
    if (c.angle >= 0) { EXPECT_NEAR(angle[0].RealAt(), c.angle, 1e-9); }
    // The main symbol holds nothing but the call, so the first XY record is the call's position
    // and not the cell's rectangle.
    EXPECT_EQ(OfType(recs, GDS_XY).front().Ints(), (std::vector<std::int32_t>{100, -201}));   // main comes first
    EXPECT_EQ(boxes.shown().size(), c.stretched ? 1u : 0u);
}

// The format mirrors y first and turns afterwards, so a mirror in x comes out as the mirror bit
// with 180 degrees: (x, y) to (x, -y) to (-x, y). A pure turn or magnification still needs a
// STRANS record, with no bits set. One MAG cannot hold the scales 2 and 1, so the stretched call
// gets 1.5, midway between, and a message.
INSTANTIATE_TEST_SUITE_P(
    Matrices, GdsWriterCalls,
    ::testing::Values(
        CallCase{"Identity", {1, 0, 0, 1, 0, 0}, false, 0, 0, -1, false},
        CallCase{"MirrorInX", {-1, 0, 0, 1, 0, 0}, true, 0x8000, 0, 180, false},
        CallCase{"HalfTurn", {-1, 0, 0, -1, 0, 0}, true, 0, 0, 180, false},
        CallCase{"QuarterTurn", {0, 1, -1, 0, 0, 0}, true, 0, 0, 90, false},
        CallCase{"Magnified", {3, 0, 0, 3, 0, 0}, true, 0, 3, -1, false},
        CallCase{"Stretched", {2, 0, 0, 1, 0, 0}, true, 0, 1.5, -1, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Readers check the data type of a record against its type: every record the writer makes
// has the data type and length of the stream format.
TEST_F(GdsWriter, EveryRecordHasItsDataTypeAndLength) {
    layout.NewSymbol(1, "cell")->AddRectangle(0, 0, 10, 10, 1);
    Main().AddRectangle(0, 0, 10, 20, 3);
    const std::int32_t pts[4] = {0, 0, 100, 0};
    Main().AddWire(pts, 2, 10, WireEndFlat, 2);
    // The x axis goes to (0, -2) and the y axis to (-2, 0): a negative determinant, a scale of 2
    // and a turn that is not zero, so STRANS, MAG and ANGLE are all written.
    Main().AddCallTransformed(1, {0, -2, -2, 0, 5, 6});   // mirrored, magnified, turned
    struct Form { int dataType; unsigned length; };   // length 0: depends on the data
    const std::map<int, Form> forms = {
        {GDS_HEADER, {2, 6}},   {GDS_BGNLIB, {2, 28}},   {GDS_LIBNAME, {6, 0}},  {GDS_UNITS, {5, 20}},
        {GDS_ENDLIB, {0, 4}},   {GDS_BGNSTR, {2, 28}},   {GDS_STRNAME, {6, 0}},  {GDS_ENDSTR, {0, 4}},
        {GDS_BOUNDARY, {0, 4}}, {GDS_PATH, {0, 4}},      {GDS_SREF, {0, 4}},     {GDS_LAYER, {2, 6}},
        {GDS_DATATYPE, {2, 6}}, {GDS_WIDTH, {3, 8}},     {GDS_XY, {3, 0}},       {GDS_ENDEL, {0, 4}},
        {GDS_SNAME, {6, 0}},    {GDS_STRANS, {1, 6}},    {GDS_MAG, {5, 12}},     {GDS_ANGLE, {5, 12}},
        {GDS_PATHTYPE, {2, 6}}};
    const auto recs = Save();
    std::set<int> seen;
    for (const auto& r : recs) {
        const auto it = forms.find(r.type);
        ASSERT_NE(it, forms.end()) << r.type;
        EXPECT_EQ(r.dataType, it->second.dataType) << r.type;
        if (it->second.length) {
            EXPECT_EQ(r.length, it->second.length) << r.type;
        }
        seen.insert(r.type);
    }
    // Without this a record type that the layout above fails to produce would go unchecked; a new
    // row in the table needs a shape that writes it.
    EXPECT_EQ(seen.size(), forms.size());
    EXPECT_EQ(OfType(recs, GDS_STRANS)[0].data, (std::vector<std::uint8_t>{0x80, 0x00}));
}

// Symbol 42 does not exist; the save still succeeds, as Save expects, and just leaves the call
// out.
TEST_F(GdsWriter, CallsOfMissingSymbolsAreSkipped) {
    Main().AddCall(42, 0, 0);
    EXPECT_TRUE(OfType(Save(), GDS_SREF).empty());
}

TEST_F(GdsWriter, RoundShapesUseTheSegmentCount) {
    VexMainForm().Settings.RingNumSegments = 72;
    Main().AddRing(0, 0, 1000, 200, 1);
    Main().AddCircle(0, 0, 1000, 1);
    const auto xy = XYs(Save());
    ASSERT_EQ(xy.size(), 2u);
    // With 72 segments a closed circle has 73 points; the ring is a single outline of 2 * 73 + 1 =
    // 147, both circles and the way back to the start.
    EXPECT_EQ(xy[0].size() / 2, 147u);
    EXPECT_EQ(xy[1].size() / 2, 73u);
    EXPECT_EQ(xy[1][0], 1000);
    EXPECT_EQ(xy[1][144], 1000);
}

// The 200-node warning is about polygons of the layout; round shapes and arc wires become
// outlines of the segment count without it.
TEST_F(GdsWriter, OutlinesOfRoundShapesRaiseNo200NodeWarning) {
    VexMainForm().Settings.RingNumSegments = 512;
    Main().AddArcWire(0, 0, 1000, 0, -1000, 0, MakeWidthWord(100, WireEndRound), 1);
    Main().AddCircle(0, 0, 1000, 1);
    const auto xy = XYs(Save());
    // The setting is shared by the whole program. It is put back before the assertions, since a
    // failing ASSERT leaves the test at once and later tests would run with 512.
    VexMainForm().Settings.RingNumSegments = 72;
    ASSERT_EQ(xy.size(), 2u);
    EXPECT_GT(xy[0].size() / 2, 200u);
    EXPECT_GT(xy[1].size() / 2, 200u);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(GdsWriter, TextsAndGroupsWriteOnlyTheirMembers) {
    const RecordIndex g = Main().AddGroupRecord(0, 0, 1, 1);
    ASSERT_NE(g, NoRecord);
    Main().AddRectangle(0, 0, 5, 5, 1);
    // Sets the member flag in the header word of the record after the group, which is the
    // rectangle only because it was added directly after it. The group and the text give no
    // elements of their own.
    Main().RecordWords(Main().NextRecord(g))[0] |= std::int32_t(DPMEMBER);
    Main().AddTextRecord(0, 0, 0, "abc", 1000, EditorSettings::DefaultTextFont(), 1);
    const auto recs = Save();
    EXPECT_EQ(OfType(recs, GDS_BOUNDARY).size(), 1u);
    EXPECT_TRUE(OfType(recs, GDS_TEXT).empty());
}

}  // namespace
