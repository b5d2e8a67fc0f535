// Lists broken streams in one pass and in parallel and stops at the first listing that
// breaks what every listing keeps (see ListingOracle.h), leaving its input in a file.
// Built with clang's libFuzzer (BUILD_FUZZERS=ON) it is a fuzz target; otherwise it runs the
// deterministic mutator over the seed streams:
//   streamlens_fuzz SECONDS [SEED]      mutations for a while
//   streamlens_fuzz --seeds FOLDER      writes the seed streams, e.g. as a libFuzzer corpus
#include "inspector/tests/ListingOracle.h"
#include "inspector/tests/StreamMutations.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string InputPath() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/streamlens_fuzz_" + std::to_string(::getpid()) + ".gds";
}

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The fault found, empty when the listing of these bytes keeps every rule.
std::string Try(const std::string& path, const std::uint8_t* data, std::size_t size) {
    Write(path, data, size);
    const std::size_t chunk = size > 0 ? 1 + data[size - 1] % 61 : 1;
    return listing_oracle::Check(path, {chunk, 4 + size / 3});
}

}  // namespace

#ifdef STREAMLENS_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = InputPath();
    const std::string fault = Try(path, data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "streamlens_fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

#else

int main(int argc, char** argv) {
    using namespace stream_mutations;
    const std::vector<Bytes> seeds = Seeds();
    if (argc == 3 && std::string(argv[1]) == "--seeds") {
        for (std::size_t k = 0; k < seeds.size(); ++k)
            Write(std::string(argv[2]) + "/seed" + std::to_string(k) + ".gds", seeds[k].data(), seeds[k].size());
        return 0;
    }
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const std::string path = InputPath();
    Mutator mutator(seed);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < until) {
        const Bytes& base = seeds[mutator.Below(seeds.size())];
        const Bytes input = mutator.Mutate(base, seeds[mutator.Below(seeds.size())]);
        const std::string fault = Try(path, input.data(), input.size());
        ++runs;
        if (!fault.empty()) {
            std::fprintf(stderr, "streamlens_fuzz: run %ld: %s; input kept in %s\n", runs, fault.c_str(), path.c_str());
            return 1;
        }
    }
    std::remove(path.c_str());
    std::printf("streamlens_fuzz: %ld streams listed, no fault\n", runs);
    return 0;
}

#endif
