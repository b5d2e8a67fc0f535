// Broken and hostile streams made by a fixed mutation sequence: every listing keeps its rules
// (ListingOracle.h) and the parallel listing stays the single pass's, byte for byte.
#include "inspector/tests/ListingOracle.h"
#include "inspector/tests/StreamMutations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace stream_mutations;

class MutatedStreams : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() / ("mutated_" + std::to_string(::getpid()) + ".gds")).string();
    }
    void TearDown() override { fs::remove(path_); }

    std::string Check(const Bytes& bytes, std::size_t chunk) {
        GdsBuilder s;
        s.bytes = bytes;
        s.Write(path_);
        return listing_oracle::Check(path_, {chunk, 4 + bytes.size() / 3});
    }

    std::string path_;
};

TEST_F(MutatedStreams, SeedsKeepEveryRule) {
    for (const Bytes& seed : Seeds()) EXPECT_EQ(Check(seed, 13), "");
}

TEST_F(MutatedStreams, MutationsKeepEveryRule) {
    const std::vector<Bytes> seeds = Seeds();
    Mutator mutator(20261229);
    for (int run = 0; run < 250; ++run) {
        const Bytes& base = seeds[mutator.Below(seeds.size())];
        const Bytes input = mutator.Mutate(base, seeds[mutator.Below(seeds.size())]);
        const std::string fault = Check(input, 1 + mutator.Below(61));
        ASSERT_EQ(fault, "") << "mutation " << run << " of " << input.size() << " bytes";
    }
}

}  // namespace
