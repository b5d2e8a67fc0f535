/*
 * Checks the GDS-II reader by building binary record streams, writing them to a scratch folder and
 * loading them into a layout. The resulting records are compared word by word, and so are the
 * messages. A bad start of the library makes the load return false; an error after that stops the
 * reading but keeps what was read, and the load returns true. Coordinates come out unchanged at a
 * database unit of 1e-9 m. Messages number the records from 1, starting with HEADER, so expected
 * numbers depend on how many records the builder wrote before.
 */
#include "interchange/Loadgdsfile.h"

#include "InterchangeTestSupport.h"
#include "ui/RecordingMessageBoxes.h"
#include "core/Unitglyph.h"

#include <gtest/gtest.h>

namespace {

class GdsReader : public ::testing::Test {
protected:
    // The path is kept in the fixture because some expected messages contain it.
    bool Load(const GdsBuilder& b) {
        path = dir.File("in.gds");
        WriteFile(path, b.bytes);
        return LoadGdsFile(layout, path).Load();
    }
    SymbolDescription& Sym(const std::string& name) {
        SymbolDescription* s = layout.SymbolByName(name);
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
    std::vector<std::string> Texts() const { return boxes.texts(); }

    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    std::string path;
};

// A thin box keeps its direction through the corners the writer rounds to whole units: the
// direction comes from its long sides, not from the short ones a unit of rounding turns by
// degrees.
TEST_F(GdsReader, AThinRotatedBoxKeepsItsDirection) {
    GdsBuilder b;
    b.Library().BeginStructure("A");
    // 910 x 10 at 86 degrees about (0, 0), its corners rounded.
    b.Boundary(1, {-37, -454, -27, -454, 37, 454, 27, 454, -37, -454});
    ASSERT_TRUE(Load(b.End()));
    const auto recs = RecordsOf(Sym("A"));
    ASSERT_EQ(recs.size(), 1u);
    const auto w = RecordWordsOf(Sym("A"), recs[0]);
    ASSERT_EQ(HeaderKind(w[0]), DPBOX);
    EXPECT_EQ(w[3], 10);
    EXPECT_EQ(w[4], 910);
    // The long sides run at atan2(908, 64) = 85.97 degrees; the box's length across them.
    EXPECT_NEAR(w[5], -4030, 20);
}

// An angle far beyond one turn is the angle it comes to within a turn: texts and calls read
// as with that angle. The glyphs of a text at 7e75 degrees were laid on one line.
TEST_F(GdsReader, AnglesBeyondOneTurnReadAsWithinOne) {
    // fmod is exact, so both files describe the same direction and the symbols can be compared
    // word for word with no tolerance.
    const double huge = 7e75, within = std::fmod(huge, 360.0);
    // Both files come from the same builder steps and differ in the angle alone, which is used
    // once for a text and once for a call.
    const auto file = [](double angle) {
        GdsBuilder b;
        b.Library().BeginStructure("C").Boundary(1, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}).Empty(GDS_ENDSTR);
        b.BeginStructure("A");
        b.Empty(GDS_TEXT).Int16(GDS_LAYER, {7}).Real(GDS_MAG, {2.0}).Real(GDS_ANGLE, {angle})
            .Int32(GDS_XY, {10, 20}).String(GDS_STRING, "Hi").Empty(GDS_ENDEL);
        b.Empty(GDS_SREF).String(GDS_SNAME, "C").Real(GDS_ANGLE, {angle}).Int32(GDS_XY, {5, 5}).Empty(GDS_ENDEL);
        return b.End();
    };
    ASSERT_TRUE(Load(file(within)));
    const RecordWords expected = WordsOfSymbol(Sym("A"));
    boxes.Clear();
    Layout again;
    WriteFile(dir.File("huge.gds"), file(huge).bytes);
    ASSERT_TRUE(LoadGdsFile(again, dir.File("huge.gds")).Load());
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_NE(again.SymbolByName("A"), nullptr);
    EXPECT_EQ(WordsOfSymbol(*again.SymbolByName("A")), expected);
}

// Refused at the first record, before a layout could be built, so the message names the file and
// not a record.
TEST_F(GdsReader, RefusesAFileThatIsNoLibrary) {
    GdsBuilder b;
    b.Raw({0x00, 0x06, 0x00, 0x03, 0x02, 0x58});
    EXPECT_FALSE(Load(b));
    EXPECT_EQ(Texts(), std::vector<std::string>{"The file " + path + " is not a valid GDS-II file."});
}

// The library has to open with HEADER, BGNLIB, LIBNAME and UNITS in this order, and a failure in
// any of the cases here makes the load return false.
TEST_F(GdsReader, RefusesABadStartOfTheLibrary) {
    struct Case { GdsBuilder b; std::string message; };
    std::vector<Case> cases;
    {
        GdsBuilder b;
        // Three 16-bit values are 6 bytes, plus the 4 bytes of the record head: 10. A full BGNLIB
        // has twelve values.
        b.Int16(GDS_HEADER, {600}).Int16(GDS_BGNLIB, {1, 2, 3});
        cases.push_back({b, "Illegal size of BGNLIB record: 10"});
    }
    {
        GdsBuilder b;
        // A length of 2 is less than the record head itself, so there is no data that could be
        // read.
        b.Int16(GDS_HEADER, {600}).Raw({0, 2, GDS_BGNLIB, 2});
        cases.push_back({b, "Illegal size of BGNLIB record: 2"});
    }
    {
        GdsBuilder b;
        // UNITS comes where LIBNAME is due. The message names the record that is missing, not the
        // one found.
        b.Int16(GDS_HEADER, {600}).Int16(GDS_BGNLIB, std::vector<unsigned>(12, 1)).Int16(GDS_UNITS, {1});
        cases.push_back({b, "Missing LIBNAME record."});
    }
    {
        GdsBuilder b;
        b.Int16(GDS_HEADER, {600}).Int16(GDS_BGNLIB, std::vector<unsigned>(12, 1)).String(GDS_LIBNAME, "L");
        cases.push_back({b, "Missing UNITS record."});
    }
    {
        GdsBuilder b;
        // A unit of zero would scale all coordinates to nothing.
        b.Library(0.0).End();
        cases.push_back({b, "Invalid UNITS record."});
    }
    for (const auto& c : cases) {
        boxes.Clear();
        Layout fresh;
        path = dir.File("bad.gds");
        WriteFile(path, c.b.bytes);
        EXPECT_FALSE(LoadGdsFile(fresh, path).Load()) << c.message;
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    }
}

// The same record type gives three kinds of shape. An axis-parallel outline becomes a rectangle, a
// turned one a box with centre, two lengths and an angle, and the rest polygons. In each case the
// closing point that repeats the first is dropped.
TEST_F(GdsReader, BoundariesBecomeRectanglesBoxesAndPolygons) {
    GdsBuilder b;
    b.Library().BeginStructure("A");
    b.Boundary(1, {0, 0, 0, 20, 10, 20, 10, 0, 0, 0});   // axis-parallel
    // A 1000 x 400 box at 30 degrees about (0, 0).
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    std::vector<std::int32_t> box;
    for (auto [u, v] : {std::pair{-500, 200}, {-500, -200}, {500, -200}, {500, 200}, {-500, 200}}) {
        // The corners are rounded to whole units as in a real file, so the angles are no longer
        // exactly right. The checks on the box below allow for that.
        box.push_back(std::int32_t(std::lround(u * c - v * s)));
        box.push_back(std::int32_t(std::lround(u * s + v * c)));
    }
    b.Boundary(2, box);
    b.Boundary(3, {0, 0, 100, 0, 120, 70, 10, 90, 0, 0});   // no rectangle
    b.Boundary(3, {5, 5, 5, 5, 5, 5});                // all points equal: one point stays
    ASSERT_TRUE(Load(b.End()));
    EXPECT_TRUE(Texts().empty());
    SymbolDescription& a = Sym("A");
    const auto recs = RecordsOf(a);
    ASSERT_EQ(recs.size(), 4u);
    // The rectangle is stored as its two opposite corners, low values first, whatever corner the
    // outline began with.
    EXPECT_EQ(RecordWordsOf(a, recs[0]), (RecordWords{MakeHeader(DPRECT, 1, 5), 0, 0, 10, 20}));
    const auto bw = RecordWordsOf(a, recs[1]);
    EXPECT_EQ(HeaderKind(bw[0]), DPBOX);
    EXPECT_EQ(bw[1], 0);
    EXPECT_EQ(bw[2], 0);
    // The length runs along the edge P1-P2: the same box turned by -90 degrees.
    EXPECT_NEAR(bw[3], 400, 1);
    EXPECT_NEAR(bw[4], 1000, 1);
    EXPECT_NEAR(bw[5], -60000, 100);
    const auto pw = RecordWordsOf(a, recs[2]);
    EXPECT_EQ(HeaderKind(pw[0]), DPPOLY);
    // Five points came in, four are kept: 2 * 4 coordinates after five leading words.
    EXPECT_EQ(HeaderLength(pw[0]), 2 * 4 + 5);
    // Repeated points are dropped until one is left, so the polygon never becomes empty.
    EXPECT_EQ(HeaderLength(a.Header(recs[3])), 2 * 1 + 5);
    // Layers come into being when a shape first uses them.
    ASSERT_NE(layout.Layer(1), nullptr);
    ASSERT_NE(layout.Layer(3), nullptr);
}

// The layout counts in nanometres. A database unit of 1e-9 m leaves 1500 as it is, and 1e-8 m
// makes it 15000. Word 3 is the right edge of the rectangle.
TEST_F(GdsReader, UnitsScaleCoordinates) {
    for (auto [unit, expected] : {std::pair{1e-9, 1500}, {1e-8, 15000}}) {
        Layout fresh;
        GdsBuilder b;
        b.Library(unit).BeginStructure("A").Boundary(1, {0, 0, 1500, 0, 1500, 1500, 0, 1500, 0, 0});
        path = dir.File("u.gds");
        WriteFile(path, b.End().bytes);
        ASSERT_TRUE(LoadGdsFile(fresh, path).Load());
        const SymbolDescription* a = fresh.SymbolByName("A");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->RecordWords(0)[3], expected);
    }
}

TEST_F(GdsReader, PathsKeepWidthAndEndStyle) {
    GdsBuilder b;
    b.Library().BeginStructure("A");
    // Path types 0, 1 and 2 stand for flat, round and extended ends and are matched with the
    // styles array below by their position.
    for (auto [type, width] : {std::pair{0u, 100}, {1u, 100}, {2u, -60}}) {
        b.Empty(GDS_PATH).Int16(GDS_LAYER, {4}).Int16(GDS_DATATYPE, {0}).Int16(GDS_PATHTYPE, {type});
        b.Int32(GDS_WIDTH, {width}).Int32(GDS_XY, {0, 0, 100, 0, 100, 100}).Empty(GDS_ENDEL);
    }
    ASSERT_TRUE(Load(b.End()));
    SymbolDescription& a = Sym("A");
    const auto recs = RecordsOf(a);
    ASSERT_EQ(recs.size(), 3u);
    const int styles[3] = {WireEndFlat, WireEndRound, WireEndExtended};
    const int widths[3] = {100, 100, 60};   // a negative (absolute) width keeps its size
    for (int i = 0; i < 3; ++i) {
        const auto w = RecordWordsOf(a, recs[std::size_t(i)]);
        EXPECT_EQ(HeaderKind(w[0]), DPWIRE);
        EXPECT_EQ(WireEndOf(w[5]), styles[i]);
        // Width and end style are packed in one word, so a sign carried over from -60 could spoil
        // both.
        EXPECT_EQ(WidthOf(w[5]), widths[i]);
        EXPECT_EQ(std::vector<std::int32_t>(w.begin() + 6, w.end()),
                  (std::vector<std::int32_t>{0, 0, 100, 0, 100, 100}));
    }
    EXPECT_TRUE(Texts().empty());
}

// A path of a type the editor has no form for used to vanish without a word.
TEST_F(GdsReader, PathOfAnUnknownTypeRaisesTheUnrecognizedWarning) {
    GdsBuilder b;
    b.Library().BeginStructure("A");
    b.Empty(GDS_PATH).Int16(GDS_LAYER, {4}).Int16(GDS_PATHTYPE, {4}).Int32(GDS_XY, {0, 0, 100, 0}).Empty(GDS_ENDEL);
    ASSERT_TRUE(Load(b.End()));
    // The structure itself is still made, only without the path. The warning comes at the end of
    // the file.
    EXPECT_EQ(Sym("A").RecordCount(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Some unrecognized records have been ignored."});
}

// Bit 0x8000 mirrors at the x axis before the rotation. Mirroring and then turning by 90 degrees
// sends (1, 0) to (0, 1) and (0, 1) to (1, 0), which gives the matrix 0 1 1 0. Magnification 2
// without an angle gives 2 0 0 2.
TEST_F(GdsReader, ReferencesBuildTheirMatrices) {
    GdsBuilder b;
    b.Library().BeginStructure("TOP");
    b.Empty(GDS_SREF).String(GDS_SNAME, "LEAF").Int16(GDS_STRANS, {0x8000}).Real(GDS_ANGLE, {90});
    b.Int32(GDS_XY, {10, 20}).Empty(GDS_ENDEL);
    b.Empty(GDS_SREF).String(GDS_SNAME, "LEAF").Int16(GDS_STRANS, {0}).Real(GDS_MAG, {2});
    b.Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
    // LEAF is defined only after TOP has called it. The first reference has to create the symbol,
    // and the definition has to fill that one, or the id in the call would point to an empty
    // symbol.
    b.Empty(GDS_ENDSTR).BeginStructure("LEAF").Boundary(1, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
    ASSERT_TRUE(Load(b.End()));
    SymbolDescription& top = Sym("TOP");
    SymbolDescription& leaf = Sym("LEAF");
    EXPECT_EQ(leaf.RecordCount(), 1);   // defined after its first reference, filled then
    const auto recs = RecordsOf(top);
    ASSERT_EQ(recs.size(), 2u);
    const auto w = RecordWordsOf(top, recs[0]);
    EXPECT_EQ(w[CallIdWord], leaf.Id());
    EXPECT_EQ(ReadMatrix(w.data() + CallMatrixWord), (TransformMatrix{0, 1, 1, 0, 10, 20}));
    EXPECT_EQ(ReadMatrix(top.RecordWords(recs[1]) + CallMatrixWord), (TransformMatrix{2, 0, 0, 2, 0, 0}));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(GdsReader, ArraysBecomeOneCallPerPlaceColumnsOutside) {
    GdsBuilder b;
    b.Library().BeginStructure("LEAF").Boundary(1, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0}).Empty(GDS_ENDSTR);
    b.BeginStructure("TOP").Empty(GDS_AREF).String(GDS_SNAME, "LEAF").Int16(GDS_COLROW, {3, 2});
    // The second and third points are the origin moved by all columns and by all rows, so the
    // steps are 300 / 3 = 100 and 200 / 2 = 100.
    b.Int32(GDS_XY, {0, 0, 300, 0, 0, 200}).Empty(GDS_ENDEL);
    ASSERT_TRUE(Load(b.End()));
    SymbolDescription& top = Sym("TOP");
    std::vector<std::pair<double, double>> at;
    for (RecordIndex r : RecordsOf(top)) {
        const TransformMatrix m = ReadMatrix(top.RecordWords(r) + CallMatrixWord);
        at.emplace_back(m.tx, m.ty);
    }
    // The order of the calls is part of the result: rows run in the inner loop, so y changes
    // first.
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{
                      {0, 0}, {0, 100}, {100, 0}, {100, 100}, {200, 0}, {200, 100}}));
}

TEST_F(GdsReader, MainSymbolNameFillsTheLayoutsOwnMainSymbol) {
    GdsBuilder b;
    b.Library().BeginStructure("MainSymbol").Boundary(1, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
    ASSERT_TRUE(Load(b.End()));
    // A new layout already has its main symbol, so a structure of that name must not add a second
    // one.
    EXPECT_EQ(layout.Symbols().size(), 1u);
    EXPECT_EQ(layout.MainSymbol()->RecordCount(), 1);
}

TEST_F(GdsReader, HighLayersGoTo255WithAWarningAtTheEnd) {
    GdsBuilder b;
    // Layer 300 is beyond the last index, 255. The shape is kept and only its layer is changed.
    b.Library().BeginStructure("A").Boundary(300, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
    b.Record(61, 0);   // a record type beyond the known ones
    ASSERT_TRUE(Load(b.End()));
    EXPECT_EQ(HeaderLayer(Sym("A").Header(0)), 255);
    // Both warnings wait until the end of the file and are shown once each, in this order.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "File contains layers with index higher than 255. Objects in these "
                           "layers have been added to layer 255.",
                           "Some unrecognized records have been ignored."}));
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
}

TEST_F(GdsReader, AbsoluteTransformsAreWarnedAbout) {
    GdsBuilder b;
    b.Library().BeginStructure("LEAF").Empty(GDS_ENDSTR).BeginStructure("TOP");
    b.Empty(GDS_SREF).String(GDS_SNAME, "LEAF").Int16(GDS_STRANS, {4}).Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
    ASSERT_TRUE(Load(b.End()));
    ASSERT_EQ(Texts().size(), 1u);
    // Only the first 40 characters are compared, so the rest of the sentence may be reworded
    // freely.
    EXPECT_EQ(Texts()[0].substr(0, 40), "The file contains absolute angles and ma");
}

// Each bad record stops the reading with one message naming it; what came before stays,
// the end warnings are not shown, and the load still counts as done.
struct BadRecordCase {
    const char* name;
    std::function<void(GdsBuilder&)> add;
    std::string message;
};
// Holds no state of its own; it exists to tie the parameter type to the test, which makes its own
// layout and message recorder.
class GdsReaderBadRecords : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(GdsReaderBadRecords, StopWithTheirMessageAndKeepWhatWasRead) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    GdsBuilder b;
    // Layer 300 would cause a warning at the end of the file. Its absence from the expected texts
    // shows that an error leaves the end warnings out. The library start and this boundary make up
    // records 1 to 11, so the first record a case adds is number 12.
    b.Library().BeginStructure("A").Boundary(300, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
    GetParam().add(b);
    // A valid shape after the bad record. The final count of 1 shows that the reading stopped
    // before it.
    b.Boundary(1, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0}).End();
    const std::string path = dir.File("bad.gds");
    WriteFile(path, b.bytes);
    EXPECT_TRUE(LoadGdsFile(layout, path).Load());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{GetParam().message});
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    ASSERT_NE(layout.SymbolByName("A"), nullptr);
    EXPECT_EQ(layout.SymbolByName("A")->RecordCount(), 1);
}

// A case's record number counts from 12: in ArefWithTooFewPoints, AREF is 12, SNAME 13, COLROW 14
// and XY 15, where the error is found. Some messages carry no record and structure lines, so the
// texts are compared in full.
INSTANTIATE_TEST_SUITE_P(
    Records, GdsReaderBadRecords,
    ::testing::Values(
        BadRecordCase{"DuplicateLayer",
                      [](GdsBuilder& b) { b.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {1}).Int16(GDS_LAYER, {1}); },
                      "Duplicate LAYER record."},
        BadRecordCase{"DuplicateDatatype",
                      [](GdsBuilder& b) { b.Empty(GDS_BOUNDARY).Int16(GDS_DATATYPE, {1}).Int16(GDS_DATATYPE, {1}); },
                      "Duplicate DATATYPE record."},
        BadRecordCase{"SecondHeader", [](GdsBuilder& b) { b.Int16(GDS_HEADER, {600}); },
                      "Unexpected HEADER record."},
        BadRecordCase{"NestedStructure", [](GdsBuilder& b) { b.BeginStructure("B"); },
                      "Missing ENDSTR record."},
        BadRecordCase{"LengthBelowFour", [](GdsBuilder& b) { b.Raw({0, 2, GDS_BOUNDARY, 0}); },
                      "Illegal length 2 of BOUNDARY record.\nRecord: 12\nStructure: A"},
        BadRecordCase{"LayerWithoutValue", [](GdsBuilder& b) { b.Empty(GDS_BOUNDARY).Record(GDS_LAYER, 2); },
                      "LAYER record too short.\nRecord: 13\nStructure: A"},
        BadRecordCase{"WidthWithoutValue", [](GdsBuilder& b) { b.Empty(GDS_PATH).Record(GDS_WIDTH, 3); },
                      "WIDTH record too short.\nRecord: 13\nStructure: A"},
        BadRecordCase{"MagWithoutValue", [](GdsBuilder& b) { b.Empty(GDS_SREF).Int16(GDS_MAG, {1}); },
                      "MAG record too short.\nRecord: 13\nStructure: A"},
        BadRecordCase{"ColrowWithoutValues", [](GdsBuilder& b) { b.Empty(GDS_AREF).Int16(GDS_COLROW, {1}); },
                      "COLROW record too short.\nRecord: 13\nStructure: A"},
        BadRecordCase{"SrefWithoutSname",
                      [](GdsBuilder& b) { b.Empty(GDS_SREF).Int32(GDS_XY, {0, 0}); },
                      "SREF record without SNAME record.\nRecord: 13\nStructure: A"},
        BadRecordCase{"ArefWithTooFewPoints",
                      [](GdsBuilder& b) {
                          // Two points give the origin and the column step, but the row step needs
                          // the third.
                          b.Empty(GDS_AREF).String(GDS_SNAME, "X").Int16(GDS_COLROW, {2, 2}).Int32(GDS_XY, {0, 0, 10, 0});
                      },
                      "XY record of AREF with 2 points instead of 3.\nRecord: 15\nStructure: A"},
        // An empty name made a symbol that other formats cannot name or call.
        BadRecordCase{"EmptyStructureName", [](GdsBuilder& b) { b.String(GDS_STRNAME, ""); },
                      "STRNAME record without data."},
        BadRecordCase{"ReferenceNameOfPadOnly",
                      [](GdsBuilder& b) { b.Empty(GDS_SREF).Record(GDS_SNAME, 6, {0, 0}); },
                      "SNAME record without data."},
        // A magnification of 7e75 was taken and made a call that no other format reads.
        BadRecordCase{"MagnificationBeyondTheCoordinateRange",
                      [](GdsBuilder& b) { b.Empty(GDS_SREF).String(GDS_SNAME, "X").Real(GDS_MAG, {7e75}); },
                      "Magnification out of range in MAG record.\nRecord: 14\nStructure: A"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

namespace {
// Places the array with a step of 1 both ways, since the far points lie exactly columns and rows
// units away. The origin of a call then reads directly as its column and row. Each array adds five
// records to the file.
void AddArray(GdsBuilder& b, unsigned columns, unsigned rows, std::int32_t y) {
    b.Empty(GDS_AREF).String(GDS_SNAME, "X").Int16(GDS_COLROW, {columns, rows});
    b.Int32(GDS_XY, {0, y, std::int32_t(columns), y, 0, y + std::int32_t(rows)}).Empty(GDS_ENDEL);
}
}  // namespace

// An array of more calls than one array may make used to end the reading there.
TEST_F(GdsReader, AHugeArrayGivesItsFirstMillionCallsAndTheFileGoesOn) {
    GdsBuilder b;
    b.Library().BeginStructure("A");
    // 20 * 60000 is 200000 above the limit for one array. The message gives record 10, the array's
    // XY, and is a warning because the reading goes on.
    AddArray(b, 20, 60000, 0);   // 1,200,000 calls
    AddArray(b, 2, 1, 0);
    b.Boundary(1, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
    ASSERT_TRUE(Load(b.End()));
    EXPECT_EQ(Texts(), std::vector<std::string>{"AREF record with 20 x 60000 calls (at most 1000000 are read).\nRecord: 10\nStructure: A"});
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
    const SymbolDescription& a = Sym("A");
    ASSERT_EQ(a.RecordCount(), 1000000 + 2 + 1);
    // columns outside, rows inside: sixteen columns whole, then 40,000 calls of the next
    const std::vector<RecordIndex> records = RecordsOf(a);
    const auto origin = [&](std::size_t k) {
        const TransformMatrix m = ReadMatrix(a.RecordWords(records[k]) + CallMatrixWord);
        return std::pair<double, double>{m.tx, m.ty};
    };
    EXPECT_EQ(origin(59999), (std::pair<double, double>{0, 59999}));
    EXPECT_EQ(origin(60000), (std::pair<double, double>{1, 0}));
    // Sixteen whole columns are 960000 calls, so the last of the million is row 39999 of column
    // 16. The small array follows directly at index 1000000.
    EXPECT_EQ(origin(999999), (std::pair<double, double>{16, 39999}));
    EXPECT_EQ(origin(1000001), (std::pair<double, double>{1, 0}));
    EXPECT_EQ(HeaderKind(a.Header(records.back())), DPRECT);
}

// Twenty arrays of a million calls in a file of one kilobyte took gigabytes.
TEST_F(GdsReader, TheCallsOfAllArraysAreCappedOnceForTheFile) {
    GdsBuilder b;
    b.Library().BeginStructure("A");
    // Each array has exactly the million calls that one array may have, so none is too large by
    // itself. The fifth passes the total of 4000000; its XY is record 10 + 4 * 5 = 30.
    for (int k = 0; k < 5; ++k) AddArray(b, 1000, 1000, 0);
    b.Boundary(1, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
    b.Empty(GDS_ENDSTR).BeginStructure("B");
    AddArray(b, 2, 2, 0);
    ASSERT_TRUE(Load(b.End()));
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "The AREF records of this file hold more than 4000000 calls; only the first "
                           "4000000 are read.\nRecord: 30\nStructure: A"});
    // The rectangle after the arrays is still read: the cap stops calls, not other shapes.
    EXPECT_EQ(Sym("A").RecordCount(), 4000000 + 1);
    EXPECT_EQ(HeaderKind(Sym("A").Header(RecordsOf(Sym("A")).back())), DPRECT);
    // The cap covers the whole file and does not start anew with a structure. Even a 2 x 2 array
    // in B adds no call, and there is no second warning.
    EXPECT_EQ(Sym("B").RecordCount(), 0);
}

TEST_F(GdsReader, ScaledCoordinatesBeyondInt32AreRefused) {
    GdsBuilder b;
    // 300000000 * 10 = 3e9 does not fit in 32 bits. The value as it stands in the file does, so
    // the check has to follow the scaling.
    b.Library(1e-8).BeginStructure("A").Boundary(1, {0, 0, 0, 300000000, 5, 5, 5, 0, 0, 0});
    ASSERT_TRUE(Load(b.End()));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Coordinate out of range in XY record.\nRecord: 10\nStructure: A"});
    EXPECT_EQ(Sym("A").RecordCount(), 0);
}

// A cut file used to open silently as a partial layout.
TEST_F(GdsReader, AFileThatEndsEarlySaysSoAndKeepsWhatWasRead) {
    struct Case { const char* name; std::function<void(GdsBuilder&)> tail; int records; std::string message; };
    const Case cases[] = {
        {"InsideARecord", [](GdsBuilder& b) { b.Empty(GDS_BOUNDARY).Raw({0, 44, GDS_XY, 3, 0, 0}); }, 1,
         "Unexpected end of file after BOUNDARY record.\nRecord: 12\nStructure: A"},
        {"InsideARecordHeader", [](GdsBuilder& b) { b.Raw({0, 4}); }, 1,
         "Unexpected end of file after ENDEL record.\nRecord: 11\nStructure: A"},
        {"AfterTheLastStructure", [](GdsBuilder& b) { b.Empty(GDS_ENDSTR); }, 1,
         "Unexpected end of file after ENDSTR record.\nRecord: 12"},
        {"RightAfterUnits", nullptr, 0, "Unexpected end of file after UNITS record.\nRecord: 4"},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        Layout fresh;
        GdsBuilder b;
        b.Library();
        // A null function stands for the case that ends right after UNITS, where no structure is
        // written.
        if (c.tail) {
            b.BeginStructure("A").Boundary(300, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
            c.tail(b);
        }
        path = dir.File("cut.gds");
        WriteFile(path, b.bytes);
        EXPECT_TRUE(LoadGdsFile(fresh, path).Load()) << c.name;
        // the error replaces the warnings of the end of the file
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.name;
        if (c.records > 0) {
            ASSERT_NE(fresh.SymbolByName("A"), nullptr) << c.name;
            EXPECT_EQ(fresh.SymbolByName("A")->RecordCount(), c.records) << c.name;
        }
    }
}

// A font file of the system, so that the glyphs do not depend on the font configuration;
// the font cache is emptied again at the end.
struct PinnedFont {
    static constexpr const char* File = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    PinnedFont() {
        SetGlyphFontSource([](const LOGFONT& lf) { return GlyphFont::FromFile(File, lf); });
    }
    ~PinnedFont() { SetGlyphFontSource(nullptr); }
};

TEST_F(GdsReader, TextsAreInsertedUnselectedAtTheirPoint) {
    PinnedFont font;
    GdsBuilder b;
    b.Library().BeginStructure("A").Empty(GDS_TEXT).Int16(GDS_LAYER, {6}).Int16(GDS_TEXTTYPE, {0});
    b.Real(GDS_MAG, {2.5}).Real(GDS_ANGLE, {90}).Int32(GDS_XY, {100, 200}).String(GDS_STRING, "Pad 1");
    b.Empty(GDS_ENDEL);
    ASSERT_TRUE(Load(b.End()));
    SymbolDescription& a = Sym("A");
    const auto w = RecordWordsOf(a, 0);
    // The glyph polygons follow as members; none of the records is selected.
    EXPECT_EQ(a.RecordCount(), 1 + w[3]);
    // Without the font file the glyph count is not checked, while the text record itself still is.
    if (std::filesystem::exists(PinnedFont::File)) {
        EXPECT_GT(w[3], 0);
    }
    for (RecordIndex r : RecordsOf(a)) {
        EXPECT_FALSE(HeaderHas(a.Header(r), DPSELECTED));
        if (r != 0) {
            EXPECT_TRUE(HeaderHas(a.Header(r), DPMEMBER));
        }
    }
    EXPECT_EQ(HeaderKind(w[0]), DPTEXT);
    EXPECT_EQ(HeaderLayer(w[0]), 6);
    EXPECT_EQ(w[1], 100);
    EXPECT_EQ(w[2], 200);
    // Magnification 1 is a height of 1000 units, so 2.5 gives 2500.
    EXPECT_EQ(w[4], 2500);
    std::string storage;
    EXPECT_EQ(TextCharacters(w.data(), storage), "Pad 1");
    const TransformMatrix m = ReadMatrix(w.data() + TextMatrixWord);
    // b is the sine of the 90 degree angle. It comes from a calculation and gets a tolerance; the
    // position is taken over exactly.
    EXPECT_NEAR(m.b, 1, 1e-12);
    EXPECT_EQ(m.tx, 100);
    EXPECT_EQ(a.selection.selectedCount, 0);
}

}  // namespace

namespace {

// The pen advance of a huge text used to run past the 32-bit coordinates unchecked.
TEST_F(GdsReader, ATextBeyondTheCoordinateRangeIsRefused) {
    struct Case { const char* text; double mag; std::int32_t x; bool fits; };
    const Case cases[] = {
        {"AB", 1000, 0, true},              // 1 mm letters
        {"ABCD", 1000000, 0, false},        // 1 m letters: the fourth starts beyond 2^31 nm
        {"A  ", 1000000, 1000000000, false},   // the blanks alone carry the pen out
        {"A", 1000, 2147000000, false},     // the letter's own box crosses the limit
    };
    PinnedFont font;
    // The limits depend on the widths of this font's letters, so with another font the cases could
    // turn out differently.
    if (!std::filesystem::exists(PinnedFont::File)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    for (const Case& c : cases) {
        boxes.Clear();
        Layout fresh;
        GdsBuilder b;
        b.Library().BeginStructure("A").Boundary(1, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
        // The magnification also sets the letter size: 1000 gives 1000000 nm, which is 1 mm. At x
        // = 2147000000 only 483647 units are left before the 32-bit limit, less than one such
        // letter needs.
        b.Empty(GDS_TEXT).Int16(GDS_LAYER, {6}).Real(GDS_MAG, {c.mag}).Int32(GDS_XY, {c.x, 0});
        b.String(GDS_STRING, c.text).Empty(GDS_ENDEL);
        path = dir.File("text.gds");
        WriteFile(path, b.End().bytes);
        ASSERT_TRUE(LoadGdsFile(fresh, path).Load());
        const SymbolDescription& a = *fresh.SymbolByName("A");
        if (c.fits) {
            EXPECT_TRUE(Texts().empty()) << c.text;
            // More than two records: the rectangle, the text and at least one glyph.
            EXPECT_GT(a.RecordCount(), 2) << c.text;
        } else {
            EXPECT_EQ(Texts(), std::vector<std::string>{"Text out of range in STRING record.\nRecord: 16\nStructure: A"}) << c.text;
            // A refused text leaves nothing behind, neither its own record nor the glyphs that
            // would still have fitted.
            EXPECT_EQ(a.RecordCount(), 1) << c.text;
        }
    }
}

}  // namespace
