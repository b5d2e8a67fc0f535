// Lists two synthetic streams, on one thread and on every core, and reports time, peak memory
// against the size of the listing, and whether both listings are the same byte for byte:
//   layout: 5,000,000 boxes and triangles in 500 structures and a top structure calling them
//           (about 300 MB);
//   records: ten million records of boundaries in one structure;
//   hostile: ten million four-byte records of the kinds that cost the most listing per byte.
// When `klayout` is installed, it reads the layout stream in the same run, for reference.
// Usage: streamlens_bench [repeats] [folder] [keep]: "keep" leaves the streams in the folder.
#include "inspector/GdsListing.h"
#include "common/GdsNumbers.h"
#include "common/GdsRecords.h"
#include "inspector/ListingBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Writes GDS records through a buffer to a file that it owns. A failed write doesn't stop the
// caller: failed_ remembers it until Close reports it, so the generators check Ok once at the
// start and Close at the end.
class StreamWriter {
public:
    explicit StreamWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~StreamWriter() { Close(); }
    bool Ok() const { return file_ != nullptr; }
    // True when the file was open, every write went through and fclose succeeded. The flush comes
    // first because it can still set failed_, and fclose stands before the test of failed_ so that
    // the file is closed after a failed write too. A second call, such as the destructor's after
    // an explicit Close, finds file_ null and returns false.
    bool Close() {
        Flush();
        const bool ok = file_ && std::fclose(file_) == 0 && !failed_;
        file_ = nullptr;
        return ok;
    }

    // GDS numbers are stored with the high byte first, and Byte keeps the low eight bits of its
    // argument: 600 is 0x0258 and goes out as 02 58.
    void Put16(unsigned v) {
        Byte(v >> 8);
        Byte(v);
    }
    void Put32(std::int32_t v) {
        // The unsigned copy keeps the two's complement bits, so negative coordinates can be
        // shifted out from the top byte down; 1000 becomes 00 00 03 E8.
        const auto u = std::uint32_t(v);
        for (int shift = 24; shift >= 0; shift -= 8) Byte(u >> shift);
    }
    // The length counts these four bytes as well as the data, so the caller must follow with
    // exactly length - 4 data bytes or the next record starts in the wrong place. Each call counts
    // as one record.
    void Head(unsigned length, unsigned type, unsigned dataType) {
        Put16(length);
        Byte(type);
        Byte(dataType);
        ++records;
    }
    void Int16(unsigned type, unsigned value) {
        Head(6, type, GDS_INT16);
        Put16(value);
    }
    void Name(unsigned type, const std::string& name) {
        // GDS strings have an even length, so an odd name gets one zero byte: "TOP" takes 4 data
        // bytes and a record length of 8.
        const std::size_t padded = name.size() + name.size() % 2;
        Head(unsigned(4 + padded), type, GDS_ASCII);
        for (std::size_t k = 0; k < padded; ++k) Byte(k < name.size() ? name[k] : 0);
    }
    void Points(const std::vector<std::pair<std::int32_t, std::int32_t>>& points) {
        // A point is two four-byte numbers, so the five points of a closed box give 4 + 8 * 5 =
        // 44. The length field has 16 bits, which limits one record to 8191 points.
        Head(unsigned(4 + 8 * points.size()), GDS_XY, GDS_INT32);
        for (auto [x, y] : points) {
            Put32(x);
            Put32(y);
        }
    }
    // Two dates of six 16-bit numbers are 24 data bytes, 28 with the head. They are constants, so
    // repeated runs write identical streams.
    void Dates(unsigned type) {
        Head(28, type, GDS_INT16);
        for (unsigned v : {2026u, 12u, 29u, 10u, 0u, 0u, 2026u, 12u, 29u, 10u, 0u, 0u}) Put16(v);
    }
    // HEADER, BGNLIB, LIBNAME and UNITS of 0.001 user units and 1e-9 m.
    void Start() {
        Int16(GDS_HEADER, 600);
        Dates(GDS_BGNLIB);
        Name(GDS_LIBNAME, "BENCH");
        // Two eight-byte reals after the four-byte head make 20.
        Head(20, GDS_UNITS, GDS_REAL8);
        for (double v : {0.001, 1e-9}) {
            std::uint8_t real[8];
            EncodeGdsReal(v, real);
            for (std::uint8_t b : real) Byte(b);
        }
    }
    void Empty(unsigned type) { Head(4, type, GDS_NODATA); }

    // Counted by Head; WriteRecords and WriteHostile use it to decide when to stop, and the
    // generators return it.
    long long records = 0;

private:
    void Byte(unsigned v) {
        buffer_.push_back(std::uint8_t(v));
        // Flushing at 1 MiB keeps the writer's memory small however long the stream is.
        if (buffer_.size() >= (1 << 20)) Flush();
    }
    void Flush() {
        if (file_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            failed_ = true;
        // Cleared after a failed write or without a file too, so the buffer can't grow while the
        // caller carries on.
        buffer_.clear();
    }

    std::FILE* file_;
    std::vector<std::uint8_t> buffer_;
    bool failed_ = false;
};

// Boxes (BOX) and triangles (BOUNDARY) in turn, `perStructure` of them in each of `structures`.
long long WriteLayout(const std::string& path, int structures, int perStructure) {
    StreamWriter out(path);
    // -1 stands for failure here and at the end; main tests for a negative count.
    if (!out.Ok()) return -1;
    out.Start();
    for (int s = 0; s < structures; ++s) {
        out.Dates(GDS_BGNSTR);
        out.Name(GDS_STRNAME, "CELL" + std::to_string(s));
        for (int k = 0; k < perStructure; ++k) {
            // Shapes stand on a grid 100 wide with a pitch of 2000. In structure 0, k = 205 gives
            // x = 10000, y = 4000 and layer 1 + 205 % 64 = 14, and being odd it is a triangle.
            const std::int32_t x = (k % 100) * 2000, y = (k / 100) * 2000, layer = 1 + (s + k) % 64;
            if (k % 2 == 0) {
                out.Empty(GDS_BOX);
                out.Int16(GDS_LAYER, unsigned(layer));
                out.Int16(GDS_BOXTYPE, 0);
                out.Points({{x, y}, {x + 1000, y}, {x + 1000, y + 500}, {x, y + 500}, {x, y}});
            } else {
                out.Empty(GDS_BOUNDARY);
                out.Int16(GDS_LAYER, unsigned(layer));
                out.Int16(GDS_DATATYPE, 0);
                out.Points({{x, y}, {x + 1000, y}, {x, y + 1000}, {x, y}});
            }
            out.Empty(GDS_ENDEL);
        }
        out.Empty(GDS_ENDSTR);
    }
    out.Dates(GDS_BGNSTR);
    out.Name(GDS_STRNAME, "TOP");
    for (int s = 0; s < structures; ++s) {
        out.Empty(GDS_SREF);
        out.Name(GDS_SNAME, "CELL" + std::to_string(s));
        // References stand 25 to a row, 300000 apart, so s = 26 lands at (300000, 300000). With
        // 10,000 shapes a structure reaches 199000 in both directions, so neighbours don't
        // overlap.
        out.Points({{(s % 25) * 300000, (s / 25) * 300000}});
        out.Empty(GDS_ENDEL);
    }
    out.Empty(GDS_ENDSTR);
    out.Empty(GDS_ENDLIB);
    return out.Close() ? out.records : -1;
}

// Boundaries of five records each in one structure, up to `wanted` records.
long long WriteRecords(const std::string& path, long long wanted) {
    StreamWriter out(path);
    if (!out.Ok()) return -1;
    out.Start();
    out.Dates(GDS_BGNSTR);
    out.Name(GDS_STRNAME, "TOP");
    // The 7 leaves room for the five records of one more boundary plus ENDSTR and ENDLIB. Six
    // records precede the loop, so a limit of 10,000,000 gives 1,999,998 boundaries and 9,999,998
    // records.
    for (long long k = 0; out.records + 7 <= wanted; ++k) {
        out.Empty(GDS_BOUNDARY);
        out.Int16(GDS_LAYER, unsigned(1 + k % 200));
        out.Int16(GDS_DATATYPE, 0);
        // One row holds 100,000 squares at a pitch of 10: k = 100003 gives x = 30 and y = 10. This
        // keeps the coordinates far inside 32 bits.
        const std::int32_t x = std::int32_t(k % 100000) * 10, y = std::int32_t(k / 100000) * 10;
        out.Points({{x, y}, {x + 5, y}, {x + 5, y + 5}, {x, y + 5}, {x, y}});
        out.Empty(GDS_ENDEL);
    }
    out.Empty(GDS_ENDSTR);
    out.Empty(GDS_ENDLIB);
    return out.Close() ? out.records : -1;
}

// The records that cost the most listing per byte of stream, up to `wanted` records: element
// starts without a body (a banner each), fields too short for their value (a remark each) and
// unknown records, four bytes each.
long long WriteHostile(const std::string& path, long long wanted) {
    StreamWriter out(path);
    if (!out.Ok()) return -1;
    out.Start();
    out.Dates(GDS_BGNSTR);
    out.Name(GDS_STRNAME, "TOP");
    // Four records of a round plus the two closing ones. With six records before the loop, a limit
    // of 10,000,000 is met exactly.
    while (out.records + 6 <= wanted) {
        out.Empty(GDS_BOUNDARY);
        out.Empty(GDS_LAYER);
        out.Empty(0x3C);
        out.Empty(GDS_ENDEL);
    }
    out.Empty(GDS_ENDSTR);
    out.Empty(GDS_ENDLIB);
    return out.Close() ? out.records : -1;
}

// The child sends this struct through a pipe as raw bytes, so it must hold plain values and no
// strings or pointers. The parent fills in peakMiB afterwards.
struct Run {
    bool ok = false;
    double seconds = 0;
    std::size_t entries = 0;
    std::size_t bytes = 0;
    std::uint64_t hash = 0;
    double peakMiB = 0;  // of the process that listed, which holds nothing else
};

// Lists in a process of its own, so that each run's peak memory is its own.
Run ListInChild(const std::string& path, unsigned threads) {
    int channel[2];
    Run run;
    if (pipe(channel) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        ListingOptions options;
        options.threads = threads;
        const auto start = std::chrono::steady_clock::now();
        Run r;
        // The clock stops right after this call, so the hashing below is not part of the reported
        // time.
        r.ok = ListGdsRecords(path, Listing(), options);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.entries = Listing().EntryCount();
        r.bytes = Listing().TextSize();
        std::uint64_t h = 1469598103934665603ULL;  // FNV-1a of the whole text
        // The hash carries on from piece to piece, so it depends on the text alone and not on
        // where the buffer divides it.
        for (std::string_view piece : Listing().Pieces())
            for (unsigned char c : piece) h = (h ^ c) * 1099511628211ULL;
        r.hash = h;
        const ssize_t written = write(channel[1], &r, sizeof r);
        // _exit skips the stdio cleanup: the child has a copy of the parent's unflushed output,
        // which a normal exit would print a second time.
        _exit(written == ssize_t(sizeof r) ? 0 : 1);
    }
    // The parent must give up its write end before reading, or a child that died without writing
    // would leave read waiting for ever instead of seeing the end of the pipe.
    close(channel[1]);
    if (child < 0 || read(channel[0], &run, sizeof run) != ssize_t(sizeof run)) run.ok = false;
    close(channel[0]);
    int status = 0;
    struct rusage usage{};
    // wait4 both reaps the child and returns the resource usage of that child alone; getrusage
    // over all children would give the largest of the runs so far.
    if (child > 0) wait4(child, &status, 0, &usage);
    // Linux reports ru_maxrss in KiB.
    run.peakMiB = usage.ru_maxrss / 1024.0;
    return run;
}

bool HasKlayout() { return std::system("command -v klayout >/dev/null 2>&1") == 0; }

// KLayout's own read time of the stream (inside its process), and the whole process's.
std::pair<double, double> KlayoutRead(const std::string& path, const std::string& folder) {
    const std::string script = folder + "/streamlens_bench_klayout.py";
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("import pya, time\n"
                   "start = time.perf_counter()\n"
                   "layout = pya.Layout()\n"
                   "layout.read(path)\n"
                   "print('read %.6f s, %d cells' % (time.perf_counter() - start, layout.cells()))\n",
                   f);
        std::fclose(f);
    }
    const std::string command = "klayout -b -rd path='" + path + "' -r '" + script + "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    // Stays -1 when no output line starts with "read" and a number, since sscanf leaves it alone
    // for other lines.
    double inside = -1;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, p)) std::sscanf(line, "read %lf s", &inside);
        pclose(p);
    }
    std::remove(script.c_str());
    return {inside, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

void Measure(const char* name, const std::string& path, long long records, int repeats, const std::string& folder,
             bool klayout) {
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%s: %lld records in %s\n", name, records, path.c_str());
    std::uint64_t reference = 0;
    for (int r = 0; r < repeats; ++r) {
        for (unsigned threads : {1u, cores}) {
            const Run run = ListInChild(path, threads);
            // The first run, on one thread, sets the reference, and later runs are compared with
            // it. Zero means not set yet.
            if (reference == 0) reference = run.hash;
            std::printf("  %2u thread%s: %s %.3f s, %zu entries, %.1f MiB of text, peak %.1f MiB (%.3f x text)%s\n",
                        threads, threads == 1 ? " " : "s", run.ok ? "listed" : "FAILED", run.seconds, run.entries,
                        run.bytes / 1048576.0, run.peakMiB, run.peakMiB * 1048576.0 / double(std::max<std::size_t>(run.bytes, 1)),
                        run.hash == reference ? "" : "  LISTING DIFFERS");
            std::fflush(stdout);
        }
        if (klayout) {
            const auto [inside, whole] = KlayoutRead(path, folder);
            std::printf("  klayout:    read %.3f s (process %.3f s)\n", inside, whole);
            std::fflush(stdout);
        }
    }
}

// Gives -1 where /proc/loadavg can't be read.
double LoadAverage() {
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, which becomes one repeat.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const bool keep = argc > 3 && std::string(argv[3]) == "keep";
    const bool klayout = HasKlayout();
    std::printf("%u cores, load average %.2f%s\n", std::thread::hardware_concurrency(), LoadAverage(),
                klayout ? "" : ", klayout not installed");

    const std::string layout = folder + "/streamlens_bench_layout.gds";
    // Five records for each shape and four for each reference, with the heads and ends around
    // them, add up to 25,003,508 records.
    const long long layoutRecords = WriteLayout(layout, 500, 10000);
    if (layoutRecords < 0) {
        std::fprintf(stderr, "cannot write %s\n", layout.c_str());
        return 1;
    }
    Measure("5,000,000 boxes and triangles in 500 structures", layout, layoutRecords, repeats, folder, klayout);
    // Each stream is removed before the next is written, so without "keep" the folder holds one at
    // a time.
    if (!keep) std::remove(layout.c_str());

    const std::string records = folder + "/streamlens_bench_records.gds";
    const long long recordCount = WriteRecords(records, 10000000);
    if (recordCount < 0) {
        std::fprintf(stderr, "cannot write %s\n", records.c_str());
        return 1;
    }
    Measure("ten million records", records, recordCount, repeats, folder, false);
    if (!keep) std::remove(records.c_str());

    const std::string hostile = folder + "/streamlens_bench_hostile.gds";
    const long long hostileCount = WriteHostile(hostile, 10000000);
    if (hostileCount < 0) {
        std::fprintf(stderr, "cannot write %s\n", hostile.c_str());
        return 1;
    }
    Measure("ten million four-byte records of the costliest kinds", hostile, hostileCount, repeats, folder, false);
    if (!keep) std::remove(hostile.c_str());
    // Printed again at the end, so that a load which changed during the runs shows beside the
    // timings.
    std::printf("load average %.2f\n", LoadAverage());
    return 0;
}
