/*
 * Builds small GDS streams, lists them with ListGdsRecords and compares the text, the return value
 * and the message boxes with what is expected. The fixture writes a stream to a temporary file and
 * reads the result back from the shared Listing() buffer, which the next listing replaces, so
 * results must be taken before listing again. Two tables drive most cases: one for streams that
 * fail in the header, one for the records after it. The rest cover files that can't be read,
 * pipes, long or odd values, and ListingBuffer by itself.
 */
#include "inspector/GdsListing.h"
#include "common/tests/GdsBuilder.h"
#include "inspector/ListingBuffer.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Splits the text at its line feeds and drops them. It relies on the buffer ending its last line
// with LF too; an empty text gives no lines, and "File: x\n\n" gives "File: x" and an empty line.
std::vector<std::string> Lines(const ListingBuffer& listing) {
    std::vector<std::string> lines;
    const std::string text = listing.Text();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lf = text.find('\n', at);
        lines.emplace_back(text.substr(at, lf - at));
        at = lf + 1;
    }
    return lines;
}

// GoogleTest makes a new fixture for each test, so boxes_ starts empty each time, while Listing()
// outlives the tests.
class ListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from writing to the same
        // file.
        path_ = (fs::temp_directory_path() / ("listing_" + std::to_string(::getpid()) + ".gds")).string();
    }
    // Removing a file that isn't there is no error, so tests that write no stream need no special
    // care.
    void TearDown() override { fs::remove(path_); }

    // Overwrites the file at path_ and returns what the lister returned; the lines are then in
    // Listing().
    bool List(const GdsBuilder& stream) {
        stream.Write(path_);
        return ListGdsRecords(path_);
    }
    // The member hides the free function of the same name, so the call needs the leading colons.
    std::vector<std::string> Lines() const { return ::Lines(Listing()); }
    // The lines after the File line, its empty line and the eight header lines.
    std::vector<std::string> Body() const {
        const auto all = Lines();
        // A listing that ended within the header has no body and gives an empty vector, which
        // keeps begin() + 10 inside the range.
        return all.size() > 10 ? std::vector<std::string>(all.begin() + 10, all.end()) : std::vector<std::string>{};
    }

    std::string path_;
    // Collects the boxes the lister puts up, so that tests can check their texts and captions.
    RecordingMessageBoxes boxes_;
};

// The one test that compares a whole listing, header included. A line starts with the record type
// and the data type in hexadecimal: 0D02 is LAYER (0D) with 16-bit integers (02).
TEST_F(ListingTest, OneStructureWithOneBoundary) {
    GdsBuilder s;
    s.Library()
        .Int16(GDS_BGNSTR, {2026, 1, 2, 3, 4, 5, 2026, 1, 2, 3, 4, 5})
        .String(GDS_STRNAME, "TOP")
        .Empty(GDS_BOUNDARY)
        .Int16(GDS_LAYER, {1})
        .Int16(GDS_DATATYPE, {0})
        .Int32(GDS_XY, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0})
        .Empty(GDS_ENDEL)
        .Empty(GDS_ENDSTR)
        .Empty(GDS_ENDLIB)
        .Raw(std::vector<std::uint8_t>(20, 0));  // padding after ENDLIB is never read
    EXPECT_TRUE(List(s));
    const std::vector<std::string> expected = {
        "File: " + path_,
        "",
        "0002 HEADER, GDS-II version: 600",
        "0102 BGNLIB",
        "     Last mod. date/time:   2026-12-26 09:05:07",
        "     Last access date/time: 2026-12-27 10:00:00",
        "0206 LIBNAME, Library name: LIB",
        "0305 UNITS",
        "     Database unit in user units: 1.000000e-03",
        "     Database unit in meters:     1.000000e-09",
        "=====BEGIN OF NEW STRUCTURE DEFINITION====================",
        "0502 BGNSTR",
        "0606 STRNAME, structure name: TOP",
        "-----BEGIN OF NEW ELEMENT: BOUNDARY-----------------------",
        "0800 BOUNDARY",
        "0D02 LAYER, index: 1",
        "0E02 DATATYPE, 0",
        "1003 XY, 5 points",
        "1100 ENDEL",
        "0700 ENDSTR",
        "=====END OF LIBRARY=======================================",
        "0400 ENDLIB",
    };
    EXPECT_EQ(Lines(), expected);
    // One fewer than the lines: the File entry brings its own line feed and so takes two lines,
    // the second one empty.
    EXPECT_EQ(Listing().EntryCount(), 21u);
    EXPECT_EQ(Listing().TextLineCount(), 22u);
    EXPECT_TRUE(boxes_.shown().empty());
}

// A stream that must fail before the record loop, with the text expected both as the last line and
// in the message box.
struct HeaderCase {
    const char* name;
    std::function<void(GdsBuilder&)> build;
    std::string lastLine;  // "%p" stands for the path
};

// GoogleTest finds this by overload and prints the case's name in its messages instead of the
// bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderChecks : public ListingTest, public ::testing::WithParamInterface<HeaderCase> {};

// A header failure returns false, ends the listing with the message and shows the same message
// once, under the caption "Error".
TEST_P(HeaderChecks, FailWithTheirMessage) {
    GdsBuilder s;
    GetParam().build(s);
    EXPECT_FALSE(List(s));
    std::string expected = GetParam().lastLine;
    // The cases are built before a fixture exists, so the path can be put in no earlier than here.
    if (const auto p = expected.find("%p"); p != std::string::npos) expected.replace(p, 2, path_);
    // An assertion that ends the test, because back() on an empty vector is undefined; the check
    // on the number of boxes below guards shown()[0] in the same way.
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back(), expected);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].text, expected);
    EXPECT_EQ(boxes_.shown()[0].caption, "Error");
}

// A well-formed BGNLIB of 28 bytes, 4 of head and 24 of dates. As plain bytes it can go into a
// stream through Raw, whole or cut.
GdsBuilder::Bytes Bgnlib() {
    GdsBuilder s;
    s.Int16(GDS_BGNLIB, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    return s.bytes;
}

// The cases follow the order of the header, and each is well formed up to the record it tests. A
// BGNLIB of eight numbers has 4 + 16 = 20 bytes and is reported by its size, whereas a BGNSTR with
// the right 28 bytes counts as a missing BGNLIB.
INSTANTIATE_TEST_SUITE_P(
    Start, HeaderChecks,
    ::testing::Values(
        HeaderCase{"EmptyFile", [](GdsBuilder&) {}, "The file %p is not a valid GDS-II file."},
        HeaderCase{"NotAStream", [](GdsBuilder& s) { s.Raw({'h', 'e', 'l', 'l', 'o', '!'}); },
                   "The file %p is not a valid GDS-II file."},
        HeaderCase{"BgnlibOfAnotherSize", [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}).Int16(GDS_BGNLIB, {1, 2, 3, 4, 5, 6, 7, 8}); },
                   "Illegal size of BGNLIB record: 20"},
        HeaderCase{"BgnlibCutShort",
                   [](GdsBuilder& s) {
                       s.Int16(GDS_HEADER, {600});
                       const auto b = Bgnlib();
                       // The head still promises 28 bytes and the file ends after 12, so the
                       // record counts as missing and not as one of illegal size.
                       s.Raw(GdsBuilder::Bytes(b.begin(), b.begin() + 12));
                   },
                   "Missing BGNLIB record."},
        HeaderCase{"StreamEndsAfterHeader", [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}); }, "Missing BGNLIB record."},
        HeaderCase{"BgnlibOfAnotherType",
                   [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}).Int16(GDS_BGNSTR, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); },
                   "Missing BGNLIB record."},
        HeaderCase{"NoLibname", [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}).Raw(Bgnlib()).Real(GDS_UNITS, {0.001, 1e-9}); },
                   "Missing LIBNAME record."},
        HeaderCase{"LibnameLengthBelowFour", [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}).Raw(Bgnlib()).Raw({0, 2, 2, 6}); },
                   "Missing LIBNAME record."},
        HeaderCase{"NoUnits", [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}).Raw(Bgnlib()).String(GDS_LIBNAME, "L").Empty(GDS_BGNSTR); },
                   "Missing UNITS record."},
        HeaderCase{"UnitsTooShort",
                   [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}).Raw(Bgnlib()).String(GDS_LIBNAME, "L").Real(GDS_UNITS, {0.001}); },
                   "Missing UNITS record."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ListingTest, MissingFileCannotBeOpened) {
    EXPECT_FALSE(ListGdsRecords(path_ + ".none"));
    // The File line is written even though the open fails, so the listing shows which file was
    // meant.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"File: " + path_ + ".none", "", "Cannot open file!"}));
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Cannot open file!"});
}

// On Linux a folder can be opened for reading and fails when it is read, so a successful open
// doesn't prove there is a file to list. Both halves expect the same message as for a missing
// file.
TEST_F(ListingTest, FolderAndUnreadableFileCannotBeOpened) {
    const std::string folder = path_ + ".folder";
    fs::create_directory(folder);
    EXPECT_FALSE(ListGdsRecords(folder));
    fs::remove(folder);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"File: " + folder, "", "Cannot open file!"}));
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Cannot open file!"});
    // The folder half has already run at this point; the permission half can't fail for root.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    // The folder's message is still recorded and would count against the second half.
    boxes_.Clear();
    GdsBuilder s;
    s.Library().End();
    s.Write(path_);
    // TearDown can still delete the file, since removal depends on the permissions of the folder
    // that holds it.
    fs::permissions(path_, fs::perms::none);
    EXPECT_FALSE(ListGdsRecords(path_));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"File: " + path_, "", "Cannot open file!"}));
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Cannot open file!"});
}

// A read error is not the end of the file: the process's memory file fails to be read at
// offset 0.
TEST_F(ListingTest, ReadErrorSaysTheListingIsIncomplete) {
    if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
    const std::string message = "Error reading the file: the listing is incomplete.";
    // One thread and four must report the error alike: the same three lines and a single box.
    for (unsigned threads : {1u, 4u}) {
        // Each round expects exactly one message, so the previous round's must go first.
        boxes_.Clear();
        EXPECT_FALSE(ListGdsRecords("/proc/self/mem", Listing(), ListingOptions{threads, 64}));
        EXPECT_EQ(Lines(), (std::vector<std::string>{"File: /proc/self/mem", "", message}));
        EXPECT_EQ(boxes_.texts(), std::vector<std::string>{message});
    }
}

// Between LIBNAME and UNITS other records are passed over, but each leaves a line.
TEST_F(ListingTest, RecordsBeforeUnitsAreIgnored) {
    GdsBuilder s;
    s.Int16(GDS_HEADER, {600}).Raw(Bgnlib()).String(GDS_LIBNAME, "L").String(GDS_REFLIBS, "REFLIB").Int16(GDS_GENERATIONS, {3});
    s.Real(GDS_UNITS, {0.001, 1e-9}).Empty(GDS_ENDLIB);
    EXPECT_TRUE(List(s));
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 9u);
    // Index 7 follows the File line, its empty line and the five lines of HEADER, BGNLIB and
    // LIBNAME. In this part of the stream the line has the bare type and data type, 1F and 6,
    // without the record's name.
    EXPECT_EQ(lines[7], "1F 6 (Ignored by Vexlay)");
    EXPECT_EQ(lines[8], "22 2 (Ignored by Vexlay)");
    EXPECT_EQ(lines[9], "0305 UNITS");
}

// One real instead of two gives 8 of the 16 data bytes. The record is still listed, marked with
// ">" and followed by a remark, before the tenth line reports UNITS as missing.
TEST_F(ListingTest, ShortUnitsIsFlagged) {
    GdsBuilder s;
    s.Int16(GDS_HEADER, {600}).Raw(Bgnlib()).String(GDS_LIBNAME, "L").Real(GDS_UNITS, {0.001});
    EXPECT_FALSE(List(s));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[7], "0305>UNITS");
    EXPECT_EQ(lines[8], "     Record too short: 8 of 16 data bytes, value not shown");
}

// Records to put after a good header, and the lines and boxes they must give. The defaults stand
// for the common case: no box, and a database unit of 1e-9 m.
struct RecordCase {
    const char* name;
    std::function<void(GdsBuilder&)> build;
    std::vector<std::string> body;
    std::vector<std::string> boxes = {};
    double meters = 1e-9;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordLines : public ListingTest, public ::testing::WithParamInterface<RecordCase> {};

// List must return true even in the cases that stop at a bad record and show a box: once the
// header has been read, such a stop doesn't make the listing fail. Comparing the whole body also
// proves that no line follows the stop.
TEST_P(RecordLines, ListAsTheReadersTreatThem) {
    GdsBuilder s;
    s.Library(GetParam().meters);
    GetParam().build(s);
    EXPECT_TRUE(List(s));
    EXPECT_EQ(Body(), GetParam().body);
    EXPECT_EQ(boxes_.texts(), GetParam().boxes);
}

const char* const kBoundary = "-----BEGIN OF NEW ELEMENT: BOUNDARY-----------------------";
const char* const kStructure = "=====BEGIN OF NEW STRUCTURE DEFINITION====================";

// Returns the builder so that calls can be chained or nested; Bgnstr(Bgnstr(s)) writes two BGNSTR
// records in a row.
GdsBuilder& Bgnstr(GdsBuilder& s) { return s.Int16(GDS_BGNSTR, {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0}); }

// Many cases turn on what the lister remembers between records. An element takes one layer and one
// type, and TEXTTYPE shares the type slot with DATATYPE; a second value is listed, reported in a
// box and ends the listing, so the ENDEL after a duplicate LAYER 5 doesn't appear. The next
// element starts with both slots empty. Streams here may stop without ENDLIB, which gives neither
// a message nor a closing line.
INSTANTIATE_TEST_SUITE_P(
    Loop, RecordLines,
    ::testing::Values(
        RecordCase{"LayerZeroIsRenumbered", [](GdsBuilder& s) { s.Int16(GDS_LAYER, {0}); },
                   {"0D02>LAYER, index: 0 (will be renumbered in Vexlay 2.x)"}},
        RecordCase{"LayerAbove255", [](GdsBuilder& s) { s.Int16(GDS_LAYER, {300}); },
                   {"0D02>LAYER, index: 300 (interpreted as 255 by Vexlay 2.x)"}},
        RecordCase{"LayerSeven", [](GdsBuilder& s) { s.Int16(GDS_LAYER, {7}); }, {"0D02 LAYER, index: 7"}},
        RecordCase{"DuplicateLayerStops",
                   [](GdsBuilder& s) { s.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {1}).Int16(GDS_LAYER, {5}).Empty(GDS_ENDEL); },
                   {kBoundary, "0800 BOUNDARY", "0D02 LAYER, index: 1", "0D02 LAYER, (duplicate) index: 5"},
                   {"Duplicate LAYER record."}},
        RecordCase{"NewElementForgetsTheLayer",
                   [](GdsBuilder& s) { s.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {1}).Empty(GDS_ENDEL).Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {2}); },
                   {kBoundary, "0800 BOUNDARY", "0D02 LAYER, index: 1", "1100 ENDEL", kBoundary, "0800 BOUNDARY",
                    "0D02 LAYER, index: 2"}},
        RecordCase{"DuplicateDatatypeStops",
                   [](GdsBuilder& s) { s.Empty(GDS_BOUNDARY).Int16(GDS_DATATYPE, {1}).Int16(GDS_DATATYPE, {2}); },
                   {kBoundary, "0800 BOUNDARY", "0E02 DATATYPE, 1", "0E02 DATATYPE, (duplicate) 2"},
                   {"Duplicate DATATYPE record."}},
        RecordCase{"TexttypeSharesTheTypeSlot",
                   [](GdsBuilder& s) { s.Empty(GDS_TEXT).Int16(GDS_DATATYPE, {1}).Int16(GDS_TEXTTYPE, {4}); },
                   {"-----BEGIN OF NEW ELEMENT: TEXT---------------------------", "0C00>TEXT", "0E02 DATATYPE, 1",
                    "1602 TEXTTYPE 4"},
                   {"Duplicate TEXTTYPE record."}},
        RecordCase{"GroupStructureName", [](GdsBuilder& s) { Bgnstr(s).String(GDS_STRNAME, "Vex Group~12"); },
                   {kStructure, "0502 BGNSTR", "0606 STRNAME, structure name: Vex Group 12",
                    "     Vexlay group with index: 12"}},
        RecordCase{"MainStructureName", [](GdsBuilder& s) { Bgnstr(s).String(GDS_STRNAME, "Vexlay~Main").Empty(GDS_ENDSTR); },
                   {kStructure, "0502 BGNSTR", "0606 STRNAME, structure name: Vexlay Main",
                    "     Vexlay will recognize this as the top symbol", "0700 ENDSTR"}},
        RecordCase{"StrnameWithoutData", [](GdsBuilder& s) { Bgnstr(s).Empty(GDS_STRNAME).Empty(GDS_ENDSTR); },
                   {kStructure, "0502 BGNSTR", "0600 STRNAME record without data."},
                   {"STRNAME record without data."}},
        RecordCase{"EndstrWithoutBgnstr", [](GdsBuilder& s) { s.Empty(GDS_ENDSTR).Empty(GDS_ENDLIB); },
                   {"0700 ENDSTR", "ENDSTR record without BGNSTR."}, {"ENDSTR record without BGNSTR."}},
        RecordCase{"BgnstrInsideAStructure", [](GdsBuilder& s) { Bgnstr(Bgnstr(s)); },
                   {kStructure, "0502 BGNSTR", kStructure, "0502 BGNSTR", "     Missing ENDSTR record!"},
                   {"Missing ENDSTR record."}},
        RecordCase{"UnexpectedHeader", [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}).Empty(GDS_ENDLIB); },
                   {"0002>HEADER"}, {"Unexpected HEADER record."}},
        RecordCase{"UnexpectedUnits", [](GdsBuilder& s) { s.Real(GDS_UNITS, {1, 1}); }, {"0305>UNITS"},
                   {"Unexpected UNITS record."}},
        RecordCase{"ScaledValuesOfAMicrometreUnit",
                   [](GdsBuilder& s) {
                       // With a unit of 1e-6 m, positions come out in micrometres, so -12 prints
                       // as -12.00, while widths come out in hundredths of a micrometre, so -3
                       // prints as -300. More than one point gives a count instead of coordinates.
                       s.Empty(GDS_SREF).String(GDS_SNAME, "CELL").Int32(GDS_XY, {-12, 5}).Empty(GDS_ENDEL);
                       s.Empty(GDS_PATH).Int32(GDS_WIDTH, {-3}).Int32(GDS_XY, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4});
                   },
                   {"-----BEGIN OF NEW ELEMENT: STRUCTURE REFERENCE------------", "0A00 SREF", "1206 SNAME, name: CELL",
                    "1003 XY, position: (-12.00,5.00)", "1100 ENDEL",
                    "-----BEGIN OF NEW ELEMENT: PATH---------------------------", "0900 PATH", "0F03 WIDTH, value: -300",
                    "1003 XY, 5 points"},
                   {},
                   1e-6},
        RecordCase{"OnePointTextsByElement",
                   [](GdsBuilder& s) {
                       // The unit is 1e-9 m here, so 1000 prints as 1.00. What a single point is
                       // called depends on the element it belongs to, and each element start below
                       // changes that without an ENDEL in between. The first XY comes before any
                       // element.
                       s.Int32(GDS_XY, {1000, 0});
                       s.Empty(GDS_BOUNDARY).Int32(GDS_XY, {1000, 2000});
                       s.Empty(GDS_AREF).Int32(GDS_XY, {0, 0});
                       s.Empty(GDS_TEXT).Int32(GDS_XY, {0, 0});
                       s.Empty(GDS_NODE).Int32(GDS_XY, {0, 0});
                       // ENDEL closes the box, so the last XY belongs to no element and gets the
                       // same line as the first.
                       s.Empty(GDS_BOX).Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL).Int32(GDS_XY, {0, 0});
                   },
                   {"1003>XY, unknown element, ignored by Vexlay", kBoundary, "0800 BOUNDARY",
                    "1003>XY, only 1 node: (1.00,2.00)", "-----BEGIN OF NEW ELEMENT: ARRAY--------------------------",
                    "0B00 AREF", "1003>XY, array, only 1 node: (0.00,0.00)",
                    "-----BEGIN OF NEW ELEMENT: TEXT---------------------------", "0C00>TEXT",
                    "1003 XY, position: (0.00,0.00), ignored by Vexlay",
                    "-----BEGIN OF NEW ELEMENT: NODE---------------------------", "1500>NODE",
                    "1003>XY, position: (0.00,0.00), ignored by Vexlay",
                    "-----BEGIN OF NEW ELEMENT: BOX----------------------------", "2D00 BOX",
                    "1003>XY, only 1 node: (0.00,0.00)", "1100 ENDEL", "1003>XY, unknown element, ignored by Vexlay"}},
        RecordCase{"HalfMicrometreRoundsAwayFromZero", [](GdsBuilder& s) { s.Empty(GDS_SREF).Int32(GDS_XY, {-1500, 2500}); },
                   {"-----BEGIN OF NEW ELEMENT: STRUCTURE REFERENCE------------", "0A00 SREF",
                    "1003 XY, position: (-2.00,3.00)"}},
        RecordCase{"TextnodeKeepsTheElement", [](GdsBuilder& s) { s.Empty(GDS_SREF).Empty(GDS_TEXTNODE).Int32(GDS_XY, {0, 0}); },
                   {"-----BEGIN OF NEW ELEMENT: STRUCTURE REFERENCE------------", "0A00 SREF",
                    "-----BEGIN OF NEW ELEMENT: TEXTNODE-----------------------", "1400 TEXTNODE (not used in GDS-II)",
                    "1003 XY, position: (0.00,0.00)"}},
        RecordCase{"TransformRecords",
                   [](GdsBuilder& s) {
                       // STRANS is a bit field: 0x8000 is reflection, 0x0004 absolute
                       // magnification and 0x0002 absolute angle, so 80 06 lists all three. The
                       // two lines with an absolute flag are marked with ">"; reflection alone is
                       // not.
                       s.Record(GDS_STRANS, 0x01, {0x80, 0x00}).Record(GDS_STRANS, 0x01, {0x80, 0x06}).Record(GDS_STRANS, 0x01, {0, 2});
                       s.Real(GDS_MAG, {2.5}).Real(GDS_ANGLE, {90}).Int16(GDS_COLROW, {3, 4}).Int16(GDS_PATHTYPE, {2});
                   },
                   {"1A01 STRANS, reflected", "1A01>STRANS, reflected, absolute magnification, absolute angle",
                    "1A01>STRANS, absolute angle", "1B05 MAG, magnification factor: 2.5",
                    "1C05 ANGLE, rotation angle: 90 degrees", "1302 COLROW, columns: 3, rows: 4", "2102 PATHTYPE 2"}},
        RecordCase{"GroupReference", [](GdsBuilder& s) { s.String(GDS_SNAME, "Vex Group~3"); },
                   {"1206 SNAME, name: Vex Group 3 (Vexlay group with index: 3)"}},
        RecordCase{"SnameWithoutData", [](GdsBuilder& s) { s.Empty(GDS_SNAME).Empty(GDS_ENDLIB); }, {"1200 SNAME record without data."},
                   {"SNAME record without data."}},
        RecordCase{"IgnoredRecordsAndTheirFlags",
                   [](GdsBuilder& s) {
                       // The ignored records carry no data, so their second byte is 00, and none
                       // of them gets a remark about being too short. Some are marked with ">" and
                       // some are not, which the expected lines fix one by one. BOXTYPE closes the
                       // row as a record whose value is shown.
                       s.Empty(GDS_PRESENTATION).Empty(GDS_UINTEGER).Empty(GDS_REFLIBS).Empty(GDS_ATTRTABLE).Empty(GDS_PROPVALUE).Empty(GDS_LIBSECUR).Int16(GDS_BOXTYPE, {1});
                   },
                   {"1700 PRESENTATION (ignored)", "1D00 UINTEGER (ignored by Vexlay)", "1F00>REFLIBS (ignored by Vexlay)",
                    "2300>ATTRTABLE (name of attribute definition file, ignored by Vexlay)",
                    "2C00>PROPVALUE (ignored by Vexlay)", "3B00>LIBSECUR (ignored by Vexlay)", "2E02 BOXTYPE 1"}},
        RecordCase{"UnknownTypeGoesOn", [](GdsBuilder& s) { s.Empty(0x3C).Empty(GDS_ENDEL); },
                   {"3C00>Unrecognized record!", "1100 ENDEL"}},
        RecordCase{"EndlibStops", [](GdsBuilder& s) { s.Empty(GDS_ENDLIB).Empty(GDS_ENDEL); },
                   {"=====END OF LIBRARY=======================================", "0400 ENDLIB"}},
        RecordCase{"LengthBelowFourEndsTheLoop", [](GdsBuilder& s) { s.Empty(GDS_ENDEL).Raw({0, 2, 0x11, 0}).Empty(GDS_ENDEL); },
                   {"1100 ENDEL"}},
        RecordCase{"RecordCutByTheEndOfFile", [](GdsBuilder& s) { s.Empty(GDS_ENDEL).Raw({0, 8, 0x10, 0x03, 0}); },
                   {"1100 ENDEL"}},
        RecordCase{"NoClosingLineWithoutEndlib", [](GdsBuilder& s) { Bgnstr(s); }, {kStructure, "0502 BGNSTR"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Records shorter than their fields used to decode whatever the buffer held before.
INSTANTIATE_TEST_SUITE_P(
    ShortRecords, RecordLines,
    ::testing::Values(
        RecordCase{"LayerWithoutValue", [](GdsBuilder& s) { s.Empty(GDS_LAYER).Int16(GDS_LAYER, {3}); },
                   {"0D00>LAYER", "     Record too short: 0 of 2 data bytes, value not shown", "0D02 LAYER, index: 3"}},
        RecordCase{"WidthOfTwoBytes", [](GdsBuilder& s) { s.Int16(GDS_WIDTH, {3}); },
                   {"0F02>WIDTH", "     Record too short: 2 of 4 data bytes, value not shown"}},
        RecordCase{"MagOfFourBytes", [](GdsBuilder& s) { s.Int32(GDS_MAG, {1}); },
                   {"1B03>MAG", "     Record too short: 4 of 8 data bytes, value not shown"}},
        RecordCase{"XYOfHalfAPoint", [](GdsBuilder& s) { s.Empty(GDS_SREF).Int32(GDS_XY, {5}); },
                   {"-----BEGIN OF NEW ELEMENT: STRUCTURE REFERENCE------------", "0A00 SREF", "1003>XY, no points",
                    "     Record size is not a whole number of points: 4 data bytes"}},
        RecordCase{"XYWithATrailingHalfPoint", [](GdsBuilder& s) { s.Empty(GDS_BOUNDARY).Int32(GDS_XY, {0, 0, 1, 1, 2}); },
                   {kBoundary, "0800 BOUNDARY", "1003>XY, 2 points",
                    "     Record size is not a whole number of points: 20 data bytes"}},
        // the largest and smallest exponents, and an exponent without a fraction, give finite numbers
        RecordCase{"RealsOfTheExtremeExponents",
                   [](GdsBuilder& s) {
                       // The first byte holds the sign and an exponent of 16 in excess 64: 7F is
                       // 63, and with a fraction just below 1 the value is nearly 16^63, about
                       // 7.237e75.
                       s.Record(GDS_MAG, GDS_REAL8, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
                       // Sign bit set, exponent -64 and the lowest fraction bit, 2^-56: the value
                       // is -2^-312, about -1.1985e-94.
                       s.Record(GDS_ANGLE, GDS_REAL8, {0x80, 0, 0, 0, 0, 0, 0, 1});
                       // Exponent -64 with a fraction of 1/16 gives 16^-65, about 5.398e-79.
                       s.Record(GDS_MAG, GDS_REAL8, {0x00, 0x10, 0, 0, 0, 0, 0, 0});
                       // A zero fraction makes the value zero whatever the exponent says; the sign
                       // bit remains and prints as -0.
                       s.Record(GDS_ANGLE, GDS_REAL8, {0xFF, 0, 0, 0, 0, 0, 0, 0});
                   },
                   {"1B05 MAG, magnification factor: 7.23701e+75", "1C05 ANGLE, rotation angle: -1.19851e-94 degrees",
                    "1B05 MAG, magnification factor: 5.39761e-79", "1C05 ANGLE, rotation angle: -0 degrees"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ListingTest, NamesWithControlBytesStayOnOneLine) {
    GdsBuilder s;
    s.Library();
    // LF and CR become question marks, and the name ends at its first zero byte, so the D behind
    // it is not shown.
    s.Record(GDS_STRNAME, 0x06, {'A', '\n', 'B', '\r', 'C', 0, 'D', 0});
    s.Record(GDS_SNAME, 0x06, {'X', '\t', 'Y', 0});
    EXPECT_TRUE(List(s));
    EXPECT_EQ(Body(), (std::vector<std::string>{"0606 STRNAME, structure name: A?B?C", "1206 SNAME, name: X?Y"}));
    // The File entry accounts for the one extra line; a line feed left in a name would add another
    // and break the line arithmetic that depends on this count.
    EXPECT_EQ(Listing().TextLineCount(), Listing().EntryCount() + 1);
}

// The limit covers the whole line: the prefix takes 30 characters, which leaves 369 of the 600 in
// the name.
TEST_F(ListingTest, LinesAreCutAt399Characters) {
    GdsBuilder s;
    s.Library().String(GDS_STRNAME, std::string(600, 'n'));
    EXPECT_TRUE(List(s));
    ASSERT_EQ(Body().size(), 1u);
    EXPECT_EQ(Body()[0].size(), 399u);
    EXPECT_EQ(Body()[0].substr(0, 30), "0606 STRNAME, structure name: ");
}

TEST_F(ListingTest, ScaledValuesSaturate) {
    // a unit of 1e70 m makes every width overflow a 64-bit integer
    GdsBuilder s;
    // The scaled widths are near 2e87 in size, far outside 64 bits, where converting a double to
    // an integer is undefined. The lister must hold them at the largest and smallest values
    // instead.
    s.Library(1e70, 1).Int32(GDS_WIDTH, {2147483647}).Int32(GDS_WIDTH, {-2147483647});
    EXPECT_TRUE(List(s));
    EXPECT_EQ(Body(), (std::vector<std::string>{"0F03 WIDTH, value: 9223372036854775807",
                                                "0F03 WIDTH, value: -9223372036854775808"}));
}

// A stream that comes through a pipe is read in order, as any stream is.
TEST_F(ListingTest, StreamFromAPipe) {
    GdsBuilder s;
    s.Library().Int16(GDS_BGNSTR, {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0}).String(GDS_STRNAME, "TOP");
    // Layers run from 0 to 99, so the body also has the marked line for layer 0. The file and the
    // pipe must agree on all of it.
    for (int k = 0; k < 100; ++k) s.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {k}).Int32(GDS_XY, {0, 0, 1, 0, 1, 1, 0, 0}).Empty(GDS_ENDEL);
    s.Empty(GDS_ENDSTR).Empty(GDS_ENDLIB);
    EXPECT_TRUE(List(s));
    // Copied now, because the listing of the pipe replaces the contents of Listing().
    const auto fromFile = Body();
    const std::string pipe = path_ + ".pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a FIFO blocks until the other end is opened too, so writer and lister must run on
    // different threads; on a single thread the first open would wait for ever.
    std::thread writer([&] { s.Write(pipe); });
    EXPECT_TRUE(ListGdsRecords(pipe));
    // Joined before the checks, since a std::thread destroyed while still joinable ends the
    // program.
    writer.join();
    fs::remove(pipe);
    EXPECT_EQ(Body(), fromFile);
}

// Listing the same stream twice must give the same number of entries, not twice as many, and must
// put topLine back to 0 from the 7 set in between.
TEST_F(ListingTest, ANewListingReplacesTheOld) {
    GdsBuilder s;
    s.Library().Empty(GDS_ENDLIB);
    EXPECT_TRUE(List(s));
    Listing().topLine = 7;
    const std::size_t entries = Listing().EntryCount();
    EXPECT_TRUE(List(s));
    EXPECT_EQ(Listing().EntryCount(), entries);
    EXPECT_EQ(Listing().topLine, 0u);
}

// Append ends each entry with a line feed of its own, so an entry that already has one is followed
// by an empty line: two entries make three lines. Clear must bring back the state of a new buffer,
// HasBlock included.
TEST(ListingBufferTest, ClearedListingHasNoBlock) {
    ListingBuffer b;
    EXPECT_FALSE(b.HasBlock());
    b.Append("File: x\n");
    b.Append("0002 HEADER");
    EXPECT_TRUE(b.HasBlock());
    EXPECT_EQ(b.Text(), "File: x\n\n0002 HEADER\n");
    EXPECT_EQ(b.EntryCount(), 2u);
    EXPECT_EQ(b.TextLineCount(), 3u);
    b.Clear();
    EXPECT_FALSE(b.HasBlock());
    EXPECT_EQ(b.EntryCount(), 0u);
    EXPECT_EQ(b.Text(), "");
}

TEST(ListingBufferTest, LineOffsetsFarDownTheListing) {
    ListingBuffer b;
    b.Append("first\n");
    for (int i = 0; i < 2000; ++i) b.Append(std::to_string(i));
    EXPECT_EQ(b.LineOffset(0), 0u);
    EXPECT_EQ(b.Text().substr(b.LineOffset(1), 1), "\n");
    // The lines include both neighbours of 256 and the last line, 2001, which holds 1999.
    for (std::size_t line : {2u, 255u, 256u, 257u, 511u, 1999u, 2001u}) {
        const std::size_t at = b.LineOffset(line);
        const std::string text = b.Text().substr(at, b.Text().find('\n', at) - at);
        EXPECT_EQ(text, std::to_string(line - 2)) << line;
    }
    EXPECT_EQ(b.LineOffset(2002), b.Text().size());
}

}  // namespace
