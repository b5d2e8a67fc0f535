/*
 * Checks how a GDS-II stream is cut into records, and how record types and ids are named. A test
 * builds bytes by hand or with GdsBuilder, StreamFile puts them into a temporary file, and a
 * GdsRecordReader on that file is stepped with Next until it gives something other than Ok. A
 * reader is declared after its StreamFile, so it is destroyed before the file is closed and
 * removed.
 */
#include "common/GdsRecordReader.h"

#include "GdsBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Result = GdsRecordReader::Result;

class StreamFile {
public:
    explicit StreamFile(const Bytes& bytes) {
        // mkstemp writes the chosen name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/gds_records_XXXXXX";
        const int fd = mkstemp(pattern);
        path_ = pattern;
        if (fd >= 0) {
            // A short write clears the path, so that a half-written stream is not opened in place
            // of the intended one.
            if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                path_.clear();
            close(fd);
        }
        file.Open(path_);
    }
    ~StreamFile() {
        file.Close();
        std::remove(path_.c_str());
    }
    BinaryInputFile file;

private:
    std::string path_;
};

// One result of Next with its own copy of the body, so that it stays valid whatever the reader
// does next. The defaulted comparison covers the header fields too, which pins what is reported
// beside a failure.
struct Framed {
    Result result;
    unsigned length;
    unsigned type;
    unsigned dataType;
    Bytes data;
    bool operator==(const Framed&) const = default;
};

void PrintTo(const Framed& f, std::ostream* os) {
    *os << "result " << int(f.result) << ", length " << f.length << ", type " << f.type << ", data type "
        << f.dataType << ", " << f.data.size() << " data bytes";
}

// Every result up to the first that is not Ok.
std::vector<Framed> FrameAll(GdsRecordReader& in) {
    std::vector<Framed> out;
    for (;;) {
        // A fresh record for each call keeps fields of the previous record out of a failing
        // result, whose expected header is often all zeros.
        GdsRecord rec;
        const Result r = in.Next(rec);
        out.push_back({r, rec.length, rec.type, rec.dataType, Bytes(rec.data.begin(), rec.data.end())});
        if (r != Result::Ok) return out;
    }
}

struct FramingCase {
    const char* name;
    Bytes bytes;
    std::vector<Framed> expected;
};

void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

class GdsRecordFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(GdsRecordFraming, FramesRecordsUpToTheFirstThatCannotBeRead) {
    StreamFile f(GetParam().bytes);
    GdsRecordReader in(f.file);
    EXPECT_EQ(FrameAll(in), GetParam().expected);
}

// The length counts the four header bytes, so {0, 6, 0, 2, 2, 0x58} has a body of two. A length of
// 2 is refused but its type is still reported; three bytes of a header report nothing but
// Truncated; a length of 12 with two of its eight body bytes present reports the header and an
// empty body.
INSTANTIATE_TEST_SUITE_P(
    Streams, GdsRecordFraming,
    ::testing::Values(
        FramingCase{"Empty", {}, {{Result::End, 0, 0, 0, {}}}},
        FramingCase{"RecordThenCleanEnd",
                    {0, 6, 0, 2, 2, 0x58},
                    {{Result::Ok, 6, 0, 2, {2, 0x58}}, {Result::End, 0, 0, 0, {}}}},
        FramingCase{"LengthBelowTheHeader",
                    {0, 4, 0x11, 0, 0, 2, 5, 0},
                    {{Result::Ok, 4, 0x11, 0, {}}, {Result::BadLength, 2, 5, 0, {}}}},
        FramingCase{"CutInsideTheHeader",
                    {0, 4, 0x11, 0, 0, 2, 5},
                    {{Result::Ok, 4, 0x11, 0, {}}, {Result::Truncated, 0, 0, 0, {}}}},
        FramingCase{"CutInsideTheData", {0, 12, 0x10, 3, 0, 0}, {{Result::Truncated, 12, 0x10, 3, {}}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Records of every length land across the edge of the reader's window somewhere.
TEST(GdsRecordReader, FramesRecordsThatLieAcrossItsWindow) {
    GdsBuilder b;
    Bytes longest(GdsMaxBody);
    // The pattern rises by 7 and repeats after 256 bytes, so a body read one byte too early or
    // late differs at once.
    for (std::size_t i = 0; i < longest.size(); ++i) longest[i] = std::uint8_t(i * 7);
    std::vector<std::size_t> sizes;
    for (std::size_t k = 0; b.bytes.size() < 700 * 1024; ++k) {
        // A body of the greatest size comes first and then at every fifth record; the others are
        // scattered below 3000, such as 2761 for k = 1.
        const std::size_t size = k % 5 == 0 ? GdsMaxBody : (k * 2654435761u) % 3000;
        b.Record(GDS_XY, GDS_INT32, Bytes(longest.begin(), longest.begin() + std::ptrdiff_t(size)));
        sizes.push_back(size);
    }
    StreamFile f(b.bytes);
    GdsRecordReader in(f.file);
    GdsRecord rec;
    std::uint64_t offset = 0;
    for (std::size_t size : sizes) {
        ASSERT_EQ(in.Next(rec), Result::Ok);
        // The size is asserted first, because std::equal below reads as many bytes of longest as
        // the record holds.
        ASSERT_EQ(rec.data.size(), size);
        ASSERT_TRUE(std::equal(rec.data.begin(), rec.data.end(), longest.begin())) << "at " << offset;
        offset += 4 + size;
        ASSERT_EQ(in.Offset(), offset);
    }
    EXPECT_EQ(in.Next(rec), Result::End);
}

TEST(GdsRecordReader, ReadsOnlyItsPartOfTheFile) {
    GdsBuilder b;
    b.Library().Empty(GDS_ENDEL).Int16(GDS_LAYER, {7}).Empty(GDS_ENDLIB);
    // Counted from the end: ENDLIB takes 4 bytes, LAYER 4 + 2, ENDEL 4.
    const std::uint64_t start = b.bytes.size() - 4 - 6 - 4;
    StreamFile f(b.bytes);
    GdsRecordReader in(f.file, start, start + 4 + 6);   // ENDEL and LAYER
    GdsRecord rec;
    ASSERT_EQ(in.Next(rec), Result::Ok);
    EXPECT_EQ(rec.Id(), GdsRecordId::EndEl);
    ASSERT_EQ(in.Next(rec), Result::Ok);
    EXPECT_EQ(rec.Id(), GdsRecordId::Layer);
    EXPECT_EQ(GdsUInt16(rec.data.data()), 7u);
    EXPECT_EQ(in.Next(rec), Result::End);
    // the file's own position is left where it was, for a reader that goes on from there
    GdsRecordReader from(f.file);
    ASSERT_EQ(from.Next(rec), Result::Ok);
    EXPECT_EQ(rec.Id(), GdsRecordId::Header);
}

TEST(GdsRecordReader, ReadsExactBytesAcrossRecordBoundaries) {
    GdsBuilder b;
    b.Int16(GDS_HEADER, {600}).Empty(GDS_ENDLIB);
    StreamFile f(b.bytes);
    GdsRecordReader in(f.file);
    std::uint8_t head[8];
    ASSERT_TRUE(in.ReadExact(head, 8));
    EXPECT_EQ(Bytes(head, head + 8), (Bytes{0, 6, 0, 2, 2, 0x58, 0, 4}));
    // Eight of the ten bytes are gone, so three cannot be had. Next then gives End, not Truncated,
    // although two bytes were unread before the failed call.
    EXPECT_FALSE(in.ReadExact(head, 3));
    GdsRecord rec;
    EXPECT_EQ(in.Next(rec), Result::End);
}

TEST(GdsRecordNames, CoverEveryTypeOfTheFormat) {
    EXPECT_EQ(GdsRecordName(GDS_HEADER), "HEADER");
    EXPECT_EQ(GdsRecordName(GDS_XY), "XY");
    EXPECT_EQ(GdsRecordName(GDS_BOXTYPE), "BOXTYPE");
    EXPECT_EQ(GdsRecordName(GDS_LIBSECUR), "LIBSECUR");
    EXPECT_EQ(GdsRecordName(GdsLastRecordType + 1), "");
    EXPECT_EQ(GdsRecordIdOf(GDS_XY, GDS_INT32), GdsRecordId::Xy);
    // An id is the type in the high byte and the data type in the low one: 0x10 and 3 give 0x1003.
    EXPECT_EQ(std::uint16_t(GdsRecordId::Xy), 0x1003);
}

TEST(GdsRecordNames, FailingComparisonsShowTypesAndIdsByName) {
    EXPECT_EQ(::testing::PrintToString(GDS_BOUNDARY), "BOUNDARY");
    EXPECT_EQ(::testing::PrintToString(GdsRecordType(61)), "TYPE61");
    EXPECT_EQ(::testing::PrintToString(GdsRecordId::Xy), "XY/INT32 (0x1003)");
    EXPECT_EQ(::testing::PrintToString(GdsRecordIdOf(GDS_LIBSECUR, 9)), "LIBSECUR/DATA9 (0x3B09)");
    EXPECT_EQ(::testing::PrintToString(std::vector<GdsRecordType>{GDS_HEADER, GDS_ENDLIB}),
              "{ HEADER, ENDLIB }");
}

}   // namespace
