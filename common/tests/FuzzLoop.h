#pragma once
// A plain loop in place of libFuzzer for the drivers that bring their own mutator, so that a
// compiler without libFuzzer (and the sanitizer build) can run them too, the same inputs for
// the same seed:
//   DRIVER SECONDS [SEED]   mutates and reads for SECONDS of CPU time
//   DRIVER FILE...          reads the files given (a kept input again)
// The input being read stays in a file, so that a crash or a hang leaves it behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed);

inline int RunFuzzLoop(int argc, char** argv, const std::string& ending) {
    if (argc > 1 && std::filesystem::is_regular_file(argv[1])) {
        for (int i = 1; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(b.data(), b.size());
            std::printf("%s read\n", argv[i]);
        }
        return 0;
    }
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    const std::string kept = "fuzz-current-" + std::to_string(getpid()) + "." + ending;
    constexpr std::size_t MaxSize = 1 << 20;
    std::vector<std::vector<std::uint8_t>> pool{{}};
    std::vector<std::uint8_t> buffer(MaxSize);
    const std::clock_t start = std::clock();
    long runs = 0;
    while (double(std::clock() - start) / CLOCKS_PER_SEC < seconds) {
        const std::vector<std::uint8_t>& from = pool[rng() % pool.size()];
        std::copy(from.begin(), from.end(), buffer.begin());
        const std::size_t n = LLVMFuzzerCustomMutator(buffer.data(), from.size(), MaxSize, unsigned(rng()));
        std::ofstream(kept, std::ios::binary).write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(n));
        LLVMFuzzerTestOneInput(buffer.data(), n);
        ++runs;
        // A walk away from the seeds: some inputs become parents, the pool stays small.
        if (rng() % 4 == 0) {
            std::vector<std::uint8_t> child(buffer.begin(), buffer.begin() + std::ptrdiff_t(n));
            if (pool.size() < 256) pool.push_back(std::move(child));
            else pool[rng() % pool.size()] = std::move(child);
        }
    }
    std::filesystem::remove(kept);
    std::printf("%ld inputs read\n", runs);
    return 0;
}
