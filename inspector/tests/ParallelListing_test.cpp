// A listing made on several threads must be the one a single pass gives, byte for byte, with
// the same entries, lines, boxes and result, wherever the chunk borders fall.
#include "inspector/GdsListing.h"
#include "common/tests/GdsBuilder.h"
#include "inspector/ListingBuffer.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Keeps the boxes shown and notes any shown from another thread than the lister's caller.
class BoxesOfThisThread : public MessageBoxService {
public:
    // Remembers the service it replaces so that the destructor can put it back, which lets these
    // objects nest. The thread that constructs the object counts as the caller.
    BoxesOfThisThread() : previous_(InstalledMessageBoxService()) { InstallMessageBoxService(this); }
    ~BoxesOfThisThread() override { InstallMessageBoxService(previous_); }
    MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons, MsgIcon) override {
        texts.push_back(std::string(caption) + ": " + std::string(text));
        if (std::this_thread::get_id() != caller_) ++fromOtherThreads;
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
    int fromOtherThreads = 0;

private:
    MessageBoxService* previous_;
    std::thread::id caller_ = std::this_thread::get_id();
};

// Only counts the calls, so a test can see that each wait cursor begun was also ended. Its
// destructor leaves no cursor service installed, whatever was there before.
class CountingCursors : public CursorService {
public:
    CountingCursors() { InstallCursorService(this); }
    ~CountingCursors() override { InstallCursorService(nullptr); }
    void BeginWait() override { ++begun; }
    void EndWait() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

// What two listings of the same stream are compared by. Entries and text lines are counted apart
// because one entry may hold a line break of its own.
struct Outcome {
    bool result = false;
    std::string text;
    std::size_t entries = 0;
    std::size_t lines = 0;
    std::vector<std::string> boxes;
    int waits = 0;  // wait cursors shown, each put back
};

// Lists the file into a fresh buffer with its own box recorder, so nothing carries over from one
// run to the next. Besides collecting the outcome it checks what must hold for any number of
// threads: the cursors are balanced, the boxes come from the calling thread, and each line can be
// found by its number.
Outcome ListWith(const std::string& path, unsigned threads, std::size_t chunkBytes) {
    BoxesOfThisThread boxes;
    ListingBuffer listing;
    Outcome out;
    {
        // The inner block ends the counting before the buffer is examined, so only the cursors of
        // the listing itself are counted.
        CountingCursors cursors;
        out.result = ListGdsRecords(path, listing, ListingOptions{threads, chunkBytes});
        EXPECT_EQ(cursors.ended, cursors.begun);
        out.waits = cursors.begun;
    }
    out.text = listing.Text();
    out.entries = listing.EntryCount();
    out.lines = listing.TextLineCount();
    out.boxes = boxes.texts;
    EXPECT_EQ(boxes.fromOtherThreads, 0) << "boxes are shown from the calling thread";
    // every line is found by its number, across the joined blocks
    std::size_t at = 0;
    // Walks the full text from line feed to line feed and asks the buffer for the same line by its
    // number. It stops at the first mismatch, since one wrong line would usually shift those
    // behind it too.
    for (std::size_t k = 0; k < out.lines; ++k) {
        const std::size_t lf = out.text.find('\n', at);
        const auto line = listing.Lines(k, 1);
        if (line.size() != 1 || line[0] != std::string_view(out.text).substr(at, lf - at)) {
            ADD_FAILURE() << "line " << k << " is not found by its number";
            break;
        }
        at = lf + 1;
    }
    return out;
}

class ParallelListing : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() / ("parallel_" + std::to_string(::getpid()) + ".gds")).string();
    }
    void TearDown() override { fs::remove(path_); }

    // The stream listed on one thread, then on several with chunks of every given size.
    void ExpectSameListings(const GdsBuilder::Bytes& bytes, std::initializer_list<std::size_t> chunkSizes,
                            const std::string& what, std::initializer_list<unsigned> threadCounts = {2, 5}) {
        GdsBuilder s;
        s.bytes = bytes;
        s.Write(path_);
        // The single pass is the reference: one thread, with a chunk size of 1 MiB that is far
        // above these small streams.
        const Outcome single = ListWith(path_, 1, 1 << 20);
        for (std::size_t chunk : chunkSizes) {
            for (unsigned threads : threadCounts) {
                const Outcome parallel = ListWith(path_, threads, chunk);
                SCOPED_TRACE(what + ", chunks of " + std::to_string(chunk) + " bytes, " + std::to_string(threads) +
                             " threads");
                EXPECT_EQ(parallel.text, single.text);
                EXPECT_EQ(parallel.entries, single.entries);
                EXPECT_EQ(parallel.lines, single.lines);
                EXPECT_EQ(parallel.boxes, single.boxes);
                EXPECT_EQ(parallel.result, single.result);
                EXPECT_EQ(parallel.waits, single.waits);
                // Ends at the first difference, so that one fault is not reported again for each
                // chunk size and thread count that follows.
                if (::testing::Test::HasFailure()) return;
            }
        }
    }

    std::string path_;
};

// Writes the twelve numbers of the record, two times of six fields each, with fixed values so that
// the listing does not depend on the clock. It returns the builder so that calls can be chained.
GdsBuilder& Bgnstr(GdsBuilder& s) { return s.Int16(GDS_BGNSTR, {2026, 1, 2, 3, 4, 5, 2026, 1, 2, 3, 4, 5}); }

// Every kind of record of the loop, records too short for their values among them, in a
// library that ends normally.
GdsBuilder EveryKind() {
    GdsBuilder s;
    s.Library();
    Bgnstr(s).String(GDS_STRNAME, "Vexlay~Main").Empty(GDS_ENDSTR);
    Bgnstr(s).String(GDS_STRNAME, "Vex Group~7");
    s.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {0}).Int16(GDS_DATATYPE, {1}).Int32(GDS_XY, {0, 0, 10, 0, 10, 10, 0, 0}).Empty(GDS_ENDEL);
    s.Empty(GDS_PATH).Int16(GDS_LAYER, {300}).Int32(GDS_WIDTH, {-3}).Int16(GDS_PATHTYPE, {2}).Int32(GDS_XY, {1000, 2000}).Empty(GDS_ENDEL);
    s.Empty(GDS_SREF).String(GDS_SNAME, "Vex Group~3").Record(GDS_STRANS, 0x01, {0x80, 0x06}).Real(GDS_MAG, {2.5}).Real(GDS_ANGLE, {90});
    s.Int32(GDS_XY, {-1500, 2500}).Empty(GDS_ENDEL);
    s.Empty(GDS_AREF).String(GDS_SNAME, "CELL").Int16(GDS_COLROW, {3, 4}).Int32(GDS_XY, {0, 0, 5, 5, 9, 9}).Empty(GDS_ENDEL);
    s.Empty(GDS_TEXT).Int16(GDS_LAYER, {7}).Int16(GDS_TEXTTYPE, {4}).Int16(GDS_PRESENTATION, {1}).Int16(GDS_PATHTYPE, {0}).Real(GDS_MAG, {0.5});
    s.String(GDS_STRING, "hello").Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
    s.Empty(GDS_TEXTNODE).Int32(GDS_XY, {0, 0});
    s.Empty(GDS_NODE).Int16(GDS_NODETYPE, {1}).Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
    // Five coordinates make two points and one number without a partner, so the listing also meets
    // an odd count.
    s.Empty(GDS_BOX).Int16(GDS_LAYER, {1}).Int16(GDS_BOXTYPE, {0}).Int32(GDS_XY, {0, 0, 1, 1, 2}).Empty(GDS_ENDEL);
    s.Int32(GDS_XY, {1, 1});
    // too short for their values
    s.Empty(GDS_LAYER).Empty(GDS_DATATYPE).Int16(GDS_WIDTH, {3}).Int32(GDS_MAG, {1}).Empty(GDS_ANGLE).Empty(GDS_COLROW).Empty(GDS_STRANS).Empty(GDS_PATHTYPE);
    // The XY record here carries a single coordinate, 4 bytes where one point takes 8.
    s.Empty(GDS_TEXTTYPE).Empty(GDS_NODETYPE).Empty(GDS_BOXTYPE).Int32(GDS_XY, {5});
    for (unsigned type : {0x17u, 0x18u, 0x19u, 0x1Du, 0x1Eu, 0x1Fu, 0x20u, 0x22u, 0x23u, 0x24u, 0x25u, 0x26u, 0x27u,
                          0x28u, 0x29u, 0x2Bu, 0x2Cu, 0x2Fu, 0x30u, 0x31u, 0x32u, 0x33u, 0x34u, 0x35u, 0x36u, 0x37u,
                          0x38u, 0x39u, 0x3Au, 0x3Bu, 0x3Cu, 0xFFu})
        s.Empty(std::uint8_t(type));
    // The name has a control byte in the middle and a padding zero at its end.
    s.Record(GDS_SNAME, 0x06, {'X', '\t', 'Y', 0});
    s.Empty(GDS_ENDSTR);
    // The stream must end with ENDLIB, since a test cuts off these last 4 bytes to add a record
    // before it.
    Bgnstr(s).String(GDS_STRNAME, "TOP").Empty(GDS_ENDSTR).Empty(GDS_ENDLIB);
    return s;
}

TEST_F(ParallelListing, EveryRecordKindAtEveryChunkBorder) {
    GdsBuilder s = EveryKind();
    // ENDLIB has no data, so the record is just its 4 byte header, and removing it leaves a stream
    // that can be continued.
    s.bytes.resize(s.bytes.size() - 4);  // before ENDLIB
    s.String(GDS_STRNAME, std::string(600, 'n')).Empty(GDS_ENDLIB);  // a line cut at its longest
    // Chunks of 1 to 3 bytes are smaller than a record header, so borders fall inside headers as
    // well as inside data. With 300 bytes a chunk holds many records, but the 600 byte name still
    // reaches across a border.
    ExpectSameListings(s.bytes, {1, 2, 3, 5, 8, 13, 64, 300}, "every kind");
}

struct StopCase {
    const char* name;
    std::function<void(GdsBuilder&)> stop;
    // False where the stop is the end of the file itself. The cut record, for instance, claims 12
    // bytes and has 7, and any bytes added behind it would fill it up.
    bool tail = true;  // records after the stop, which no listing may show
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Joins the comparison of the fixture with a parameter, so each stop becomes a test of its own.
class StopsInParallel : public ParallelListing, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopsInParallel, EndTheListingAsOnePassDoes) {
    GdsBuilder s;
    s.Library();
    Bgnstr(s).String(GDS_STRNAME, "TOP");
    // Leaves a structure and an element open, with its layer and data type already given. The
    // stops build on this state: one more LAYER is a duplicate at once, while those that concern
    // structures first close the element.
    s.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {1}).Int16(GDS_DATATYPE, {0}).Int32(GDS_XY, {0, 0, 1, 0, 1, 1, 0, 0});
    GetParam().stop(s);
    if (GetParam().tail) {
        // Each round adds 14 bytes (4 + 4 + 6), so with the closing records 292 bytes follow the
        // stop. Even chunks of 50 bytes give several that lie wholly behind it, and what other
        // threads list from them must not appear.
        for (int k = 0; k < 20; ++k) s.Empty(GDS_ENDEL).Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {2});
        s.Empty(GDS_ENDEL).Empty(GDS_ENDSTR).Empty(GDS_ENDLIB);
    }
    ExpectSameListings(s.bytes, {1, 3, 7, 16, 50}, GetParam().name);
}

// The function at the end names the tests after their cases, so a failure shows which stop it was.
// The names have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Stops, StopsInParallel,
    ::testing::Values(
        StopCase{"UnexpectedHeader", [](GdsBuilder& s) { s.Int16(GDS_HEADER, {600}); }},
        StopCase{"UnexpectedBgnlib", [](GdsBuilder& s) { s.Int16(GDS_BGNLIB, {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0}); }},
        StopCase{"UnexpectedLibname", [](GdsBuilder& s) { s.String(GDS_LIBNAME, "L"); }},
        StopCase{"UnexpectedUnits", [](GdsBuilder& s) { s.Real(GDS_UNITS, {1, 1}); }},
        StopCase{"Endlib", [](GdsBuilder& s) { s.Empty(GDS_ENDEL).Empty(GDS_ENDSTR).Empty(GDS_ENDLIB); }},
        StopCase{"BgnstrInsideAStructure", [](GdsBuilder& s) { Bgnstr(s.Empty(GDS_ENDEL)); }},
        StopCase{"StrnameWithoutData", [](GdsBuilder& s) { Bgnstr(s.Empty(GDS_ENDEL).Empty(GDS_ENDSTR)).Empty(GDS_STRNAME); }},
        StopCase{"EndstrWithoutBgnstr", [](GdsBuilder& s) { s.Empty(GDS_ENDEL).Empty(GDS_ENDSTR).Empty(GDS_ENDSTR); }},
        StopCase{"DuplicateLayer", [](GdsBuilder& s) { s.Int16(GDS_LAYER, {5}); }},
        StopCase{"DuplicateDatatype", [](GdsBuilder& s) { s.Int16(GDS_DATATYPE, {2}); }},
        StopCase{"DuplicateTexttype", [](GdsBuilder& s) { s.Int16(GDS_TEXTTYPE, {2}); }},
        StopCase{"DuplicateNodetype", [](GdsBuilder& s) { s.Int16(GDS_NODETYPE, {2}); }},
        StopCase{"DuplicateBoxtype", [](GdsBuilder& s) { s.Int16(GDS_BOXTYPE, {2}); }},
        StopCase{"SnameWithoutData", [](GdsBuilder& s) { s.Empty(GDS_SNAME); }},
        StopCase{"LengthBelowFour", [](GdsBuilder& s) { s.Raw({0, 2, 0x11, 0}); }},
        StopCase{"LengthOfThree", [](GdsBuilder& s) { s.Raw({0, 3, 0x11}); }},
        StopCase{"RecordCutByTheEndOfFile", [](GdsBuilder& s) { s.Raw({0, 12, 0x10, 0x03, 0, 0, 0}); }, false},
        StopCase{"OneByteLeft", [](GdsBuilder& s) { s.Raw({0}); }, false},
        StopCase{"EndWithoutEndlib", [](GdsBuilder&) {}, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Wherever a stream is cut, the parallel listing ends where the single pass ends.
TEST_F(ParallelListing, StreamCutAtEveryByte) {
    const GdsBuilder::Bytes whole = EveryKind().bytes;
    // Runs from 0, an empty file, up to and including the full size, which is the uncut stream.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        const GdsBuilder::Bytes part(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        // The chunk size goes through 1 to 7 with the cut: a cut at byte 10 is listed in chunks of
        // 4. Cuts and borders so meet in changing positions, without trying each size at each cut.
        ExpectSameListings(part, {1 + cut % 7}, "cut at " + std::to_string(cut), {2});
        if (HasFailure()) return;
    }
}

TEST(ListingBlocks, LinesAcrossBlocksAndSplicedListings) {
    // far more text than one block holds, joined from listings of different sizes
    ListingBuffer whole;
    // `whole` receives the entries one by one, while `joined` receives the same entries as spliced
    // parts. Whatever is asked of them below must have the same answer from both.
    ListingBuffer joined;
    whole.Append("File: x\n");
    joined.Append("File: x\n");
    std::size_t k = 0;
    // An empty part and very small ones stand between large ones, so a splice also has to cope
    // with a listing that adds nothing or hardly anything.
    for (std::size_t part : {1u, 0u, 70000u, 3u, 257u, 40000u}) {
        ListingBuffer tail;
        for (std::size_t n = 0; n < part; ++n, ++k) {
            // Up to 16 dots make the entries differ in length, so an offset cannot come out right
            // by multiplying a line number by a fixed size.
            const std::string entry = "entry " + std::to_string(k) + std::string(k % 17, '.');
            whole.Append(entry);
            tail.Append(entry);
        }
        // The parts of 1, 3 and 257 entries are sealed before the splice and the even ones are
        // not, so both kinds are joined in turn.
        if (part % 2) tail.Seal();
        joined.Splice(std::move(tail));
        EXPECT_FALSE(tail.HasBlock());
    }
    // Makes sure that the text passes 1 MiB, since a text within one block would never exercise
    // the search across blocks.
    ASSERT_GT(whole.TextSize(), 4u * 256 * 1024);
    EXPECT_EQ(joined.Text(), whole.Text());
    EXPECT_EQ(joined.EntryCount(), whole.EntryCount());
    // The first entry brings its own line feed and so makes two lines, the second of them empty.
    // With k = 110261 entries behind it there are 110263 lines.
    EXPECT_EQ(joined.TextLineCount(), k + 2);
    const std::string text = whole.Text();
    for (std::size_t line : {0u, 1u, 2u, 3u, 255u, 256u, 257u, 11000u, 70003u, 70004u, 70262u, 110262u}) {
        const std::size_t at = joined.LineOffset(line);
        EXPECT_EQ(at, whole.LineOffset(line)) << line;
        const auto lines = joined.Lines(line, 60);
        ASSERT_FALSE(lines.empty()) << line;
        EXPECT_EQ(lines[0], std::string_view(text).substr(at, text.find('\n', at) - at)) << line;
        EXPECT_EQ(lines, whole.Lines(line, 60)) << line;
    }
    // The first number past the end gives no lines. A request that starts three lines before the
    // end gives just those three and not 60, and the offset of the line past the end is the size
    // of the text.
    EXPECT_TRUE(joined.Lines(k + 2, 60).empty());
    EXPECT_EQ(joined.Lines(k - 1, 60).size(), 3u);
    EXPECT_EQ(joined.LineOffset(k + 2), text.size());
}

}  // namespace
