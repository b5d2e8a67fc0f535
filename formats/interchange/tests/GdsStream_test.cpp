#include "GdsStream.h"

#include "GdsNumbers.h"
#include "InterchangeTestSupport.h"

#include <gtest/gtest.h>

#include <array>

struct RealCase {
    const char* name;
    double value;
    std::array<std::uint8_t, 8> bytes;
};
class GdsRealEncoding : public ::testing::TestWithParam<RealCase> {};

TEST_P(GdsRealEncoding, GivesTheStreamBytes) {
    std::uint8_t b[8];
    EncodeGdsReal(GetParam().value, b);
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 8),
              std::vector<std::uint8_t>(GetParam().bytes.begin(), GetParam().bytes.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Values, GdsRealEncoding,
    ::testing::Values(
        RealCase{"UserUnit", 0.001, {0x3E, 0x41, 0x89, 0x37, 0x4B, 0xC6, 0xA7, 0xF0}},
        RealCase{"Nanometre", 1e-9, {0x39, 0x44, 0xB8, 0x2F, 0xA0, 0x9B, 0x5A, 0x54}},
        RealCase{"OneAndAHalf", 1.5, {0x41, 0x18, 0, 0, 0, 0, 0, 0}},
        RealCase{"Zero", 0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
        RealCase{"NegativeAngle", -90.0, {0xC2, 0x5A, 0, 0, 0, 0, 0, 0}},
        RealCase{"ExactSixteenth", 1.0 / 16, {0x40, 0x10, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GdsRealEncoding, DecodesBackWithinTheCutFraction) {
    for (double v : {180.0, 270.0, 0.5, 2.0, 1e-3, 123456.789, -3.25}) {
        std::uint8_t b[8];
        EncodeGdsReal(v, b);
        EXPECT_NEAR(DecodeGdsReal(b), v, std::fabs(v) * 1e-15) << v;
    }
}

TEST(GdsRecordFraming, ReportsEndTruncationAndShortLengths) {
    ScratchFolder dir;
    const std::string path = dir.File("r.gds");
    // A record of 6 bytes, then one whose length field says 2, then a cut one.
    WriteFile(path, std::vector<std::uint8_t>{0, 6, 0, 2, 2, 0x58, 0, 2, 5, 0});
    BinaryInputFile f(path);
    GdsRecordReader in(f);
    GdsRecord rec;
    ASSERT_EQ(in.Next(rec), GdsRecordReader::Result::Ok);
    EXPECT_EQ(std::vector<std::uint8_t>(rec.data.begin(), rec.data.end()), (std::vector<std::uint8_t>{2, 0x58}));
    EXPECT_EQ(in.Next(rec), GdsRecordReader::Result::BadLength);
    EXPECT_EQ(rec.length, 2u);

    WriteFile(path, std::vector<std::uint8_t>{0, 12, 16, 3, 0, 0});
    BinaryInputFile g(path);
    GdsRecordReader in2(g);
    EXPECT_EQ(in2.Next(rec), GdsRecordReader::Result::Truncated);
    EXPECT_EQ(in2.Next(rec), GdsRecordReader::Result::End);
}

TEST(GdsStreamWriter, PadsNamesAndTheFile) {
    ScratchFolder dir;
    const std::string path = dir.File("w.gds");
    {
        SafeFileWriter f(path);
        ASSERT_TRUE(f.Open());
        GdsStreamWriter w(f);
        w.String(GDS_STRNAME, "via~1");
        w.PadTo2048();
        EXPECT_EQ(w.BytesWritten(), 2048u);
        ASSERT_TRUE(w.Flush());
        ASSERT_TRUE(f.Commit());
    }
    const auto b = FileBytes(path);
    ASSERT_EQ(b.size(), 2048u);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 10),
              (std::vector<std::uint8_t>{0, 10, 6, 6, 'v', 'i', 'a', '~', '1', 0}));
}
