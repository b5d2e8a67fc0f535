// Large streams: listing time grows with the stream, not faster, and a page far down a long
// listing costs what a page near its top costs.
#include "common/tests/CpuClock.h"
#include "common/tests/GdsBuilder.h"
#include "inspector/GdsListing.h"
#include "inspector/ListingBuffer.h"
#include "inspector/ListingPage.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Elements of every common kind with the records a hostile stream repeats most cheaply:
// element starts (a banner each) and unknown records.
GdsBuilder Stream(int elements) {
    GdsBuilder s;
    s.Library().BeginStructure("TOP");
    for (int i = 0; i < elements; ++i) {
        s.Boundary(i % 300, {0, 0, i, 0, i, i, 0, 0});
        s.Empty(GDS_SREF).String(GDS_SNAME, "C").Int32(GDS_XY, {i, -i}).Empty(GDS_ENDEL);
        s.Empty(GDS_BOUNDARY).Empty(0x3C).Empty(GDS_ENDEL);
    }
    s.End();
    return s;
}

class ListingScale : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = (fs::temp_directory_path() / ("scale_" + std::to_string(::getpid()))).string();
    }
    void TearDown() override {
        fs::remove(base_ + "_small.gds");
        fs::remove(base_ + "_large.gds");
    }
    std::string base_;
    RecordingMessageBoxes boxes_;
};

TEST_F(ListingScale, ListingTimeGrowsLinearly) {
    const std::string small = base_ + "_small.gds", large = base_ + "_large.gds";
    Stream(4000).Write(small);
    Stream(32000).Write(large);
    ListingBuffer listing;
    std::size_t smallEntries = 0;
    auto list = [&](const std::string& path, const ListingOptions& options) {
        const double start = CpuSeconds();
        EXPECT_TRUE(ListGdsRecords(path, listing, options));
        return CpuSeconds() - start;
    };
    // one pass, large chunks, and chunks so small that the listing is joined from thousands of parts
    for (const ListingOptions options : {ListingOptions{1, 1 << 20}, ListingOptions{4, 64 * 1024}, ListingOptions{4, 64}}) {
        const auto [s, l] = SmallAndLarge([&] { const double t = list(small, options); smallEntries = listing.EntryCount(); return t; },
                                          [&] { return list(large, options); },
                                          [](double a, double b) { return b < 16 * a + 0.05; });
        EXPECT_LT(l, 16 * s + 0.05) << options.threads << " threads, chunks of " << options.chunkBytes
                                    << " bytes: 8 times the stream took " << l << " s against " << s << " s";
        EXPECT_EQ(smallEntries, 15 + 15 * 4000u);
        EXPECT_EQ(listing.EntryCount(), 15 + 15 * 32000u);  // every record, one entry each
        EXPECT_EQ(listing.Lines(listing.TextLineCount() - 1, 1).at(0), "0400 ENDLIB");
    }
}

TEST_F(ListingScale, PagesFarDownCostWhatPagesNearTheTopCost) {
    const std::string small = base_ + "_small.gds", large = base_ + "_large.gds";
    Stream(2000).Write(small);
    Stream(64000).Write(large);
    ListingBuffer smallListing, largeListing;
    ASSERT_TRUE(ListGdsRecords(small, smallListing, ListingOptions{1, 1 << 20}));
    ASSERT_TRUE(ListGdsRecords(large, largeListing, ListingOptions{4, 64 * 1024}));
    // pages spread over the last tenth of the listing, its very end included
    auto pages = [](const ListingBuffer& listing) {
        const std::size_t n = listing.EntryCount();
        const double start = CpuSeconds();
        std::size_t shown = 0;
        for (std::size_t k = 0; k <= 2000; ++k) shown += ListingPage(listing, n - k * (n / 10) / 2000).size();
        EXPECT_GT(shown, 2000u * 50);
        return CpuSeconds() - start;
    };
    const auto [s, l] = SmallAndLarge([&] { return pages(smallListing); }, [&] { return pages(largeListing); },
                                      [](double a, double b) { return b < 3 * a + 0.02; });
    EXPECT_LT(l, 3 * s + 0.02) << "pages of a listing 32 times as long took " << l << " s against " << s << " s";
    const auto last = ListingPage(largeListing, largeListing.EntryCount());
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].text, "0400 ENDLIB");
}

}  // namespace
