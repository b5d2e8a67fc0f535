// Lists a synthetic stream of at least ten million records and reports time and peak memory.
// Usage: streamlens_bench [records] [path]
#include "GdsListing.h"
#include "ListingBuffer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& b, unsigned v) { b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)}); }
void Put32(std::vector<std::uint8_t>& b, std::int32_t v) {
    const auto u = std::uint32_t(v);
    b.insert(b.end(), {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8), std::uint8_t(u)});
}
void Head(std::vector<std::uint8_t>& b, unsigned length, std::uint8_t type, std::uint8_t dt) {
    Put16(b, length);
    b.push_back(type);
    b.push_back(dt);
}

long long WriteStream(const std::string& path, long long records) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -1;
    std::vector<std::uint8_t> b;
    Head(b, 6, 0x00, 0x02); Put16(b, 600);
    Head(b, 28, 0x01, 0x02); for (int i = 0; i < 12; ++i) Put16(b, 1);
    Head(b, 8, 0x02, 0x06); b.insert(b.end(), {'B', 'E', 'N', 'C'});
    // UNITS 0.001 and 1e-9
    Head(b, 20, 0x03, 0x05);
    b.insert(b.end(), {0x3E, 0x41, 0x89, 0x37, 0x4B, 0xC6, 0xA7, 0xEF, 0x39, 0x44, 0xB8, 0x2F, 0xA0, 0x9B, 0x5A, 0x53});
    Head(b, 28, 0x05, 0x02); for (int i = 0; i < 12; ++i) Put16(b, 1);
    Head(b, 8, 0x06, 0x06); b.insert(b.end(), {'T', 'O', 'P', 0});
    long long count = 6;
    std::fwrite(b.data(), 1, b.size(), f);
    // elements of five records: BOUNDARY, LAYER, DATATYPE, XY of five points, ENDEL
    for (long long k = 0; count < records; ++k, count += 5) {
        b.clear();
        Head(b, 4, 0x08, 0x00);
        Head(b, 6, 0x0D, 0x02); Put16(b, unsigned(1 + k % 200));
        Head(b, 6, 0x0E, 0x02); Put16(b, 0);
        Head(b, 44, 0x10, 0x03);
        const std::int32_t x = std::int32_t(k % 100000) * 10, y = std::int32_t(k / 100000) * 10;
        for (auto [px, py] : {std::pair{x, y}, {x + 5, y}, {x + 5, y + 5}, {x, y + 5}, {x, y}}) { Put32(b, px); Put32(b, py); }
        Head(b, 4, 0x11, 0x00);
        std::fwrite(b.data(), 1, b.size(), f);
    }
    b.clear();
    Head(b, 4, 0x07, 0x00);
    Head(b, 4, 0x04, 0x00);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return count + 2;
}

}  // namespace

int main(int argc, char** argv) {
    const long long wanted = argc > 1 ? std::atoll(argv[1]) : 10000000;
    const std::string path = argc > 2 ? argv[2] : "/tmp/streamlens_bench.gds";
    const long long records = WriteStream(path, wanted);
    if (records < 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool ok = ListGdsRecords(path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("records %lld, listed %s: %zu entries, %zu bytes of text in %.2f s; peak memory %.0f MiB\n", records,
                ok ? "ok" : "FAILED", Listing().EntryCount(), Listing().Text().size(), seconds,
                usage.ru_maxrss / 1024.0);
    std::remove(path.c_str());
    return ok ? 0 : 1;
}
