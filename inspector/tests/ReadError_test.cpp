// Reads that fail inside the record loop: this test program puts its own pread, fread and
// ferror in front of the C library's, failing from a chosen offset on, as a failing disk or
// a lost network share does. The listing keeps what was read and says it is incomplete
// instead of passing for a stream that just ends.
#include "common/tests/GdsBuilder.h"
#include "inspector/GdsListing.h"
#include "inspector/ListingBuffer.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::atomic<long long> failFrom{-1};  // -1: every read goes through
std::atomic<std::FILE*> failedStream{nullptr};
}

extern "C" ssize_t pread(int fd, void* buffer, size_t n, off_t offset) {
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    static const Pread real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
    const long long from = failFrom.load();
    if (from >= 0 && offset + off_t(n) > from) {
        if (offset >= from) {
            errno = EIO;
            return -1;
        }
        n = size_t(from - offset);
    }
    return real(fd, buffer, n, offset);
}

// Streams read through the C library's buffer, which reads ahead: the bytes from failFrom on
// never arrive, and the stream shows an error.
extern "C" size_t fread(void* buffer, size_t size, size_t count, std::FILE* stream) {
    using Fread = size_t (*)(void*, size_t, size_t, std::FILE*);
    static const Fread real = reinterpret_cast<Fread>(dlsym(RTLD_NEXT, "fread"));
    const long long from = failFrom.load();
    const long long at = from >= 0 && size == 1 ? ftello(stream) : -1;
    if (at < 0 || at + (long long)count <= from) return real(buffer, size, count, stream);
    failedStream = stream;
    return at >= from ? 0 : real(buffer, 1, size_t(from - at), stream);
}

extern "C" int ferror(std::FILE* stream) {
    using Ferror = int (*)(std::FILE*);
    static const Ferror real = reinterpret_cast<Ferror>(dlsym(RTLD_NEXT, "ferror"));
    return stream == failedStream.load() ? 1 : real(stream);
}

namespace {

namespace fs = std::filesystem;

TEST(ReadError, InTheRecordLoopTheListingSaysItIsIncomplete) {
    const std::string path = (fs::temp_directory_path() / ("readerror_" + std::to_string(::getpid()) + ".gds")).string();
    GdsBuilder s;
    s.Library().BeginStructure("TOP");
    for (int i = 0; i < 400; ++i) s.Boundary(1, {0, 0, i, 0, i, i, 0, 0});
    s.End();
    s.Write(path);
    RecordingMessageBoxes boxes;
    ListingBuffer whole, cut;
    ASSERT_TRUE(ListGdsRecords(path, whole, ListingOptions{1, 1 << 20}));
    ASSERT_TRUE(boxes.texts().empty());

    const std::string message = "Error reading the file: the listing is incomplete.";
    // one pass reads through the stream's buffer, several threads read their parts by offset
    for (const ListingOptions options : {ListingOptions{1, 1 << 20}, ListingOptions{4, 256}}) {
        SCOPED_TRACE(std::to_string(options.threads) + " threads");
        boxes.Clear();
        failFrom = (long long)(s.bytes.size() / 2);
        const bool result = ListGdsRecords(path, cut, options);
        failFrom = -1;
        failedStream = nullptr;

        EXPECT_TRUE(result);  // the record loop was reached
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{message});
        const std::string text = cut.Text();
        ASSERT_TRUE(text.ends_with("\n" + message + "\n"));
        const std::string listed = text.substr(0, text.size() - message.size() - 1);
        EXPECT_TRUE(whole.Text().starts_with(listed)) << "what was read is listed as one pass lists it";
        EXPECT_LT(listed.size(), whole.Text().size() * 3 / 4);
        EXPECT_GT(listed.size(), whole.Text().size() / 4);
    }
    fs::remove(path);
}

// A read error beyond a stop that ended the listing is no error of the listing.
TEST(ReadError, PastTheEndOfTheListingIsNotTold) {
    const std::string path = (fs::temp_directory_path() / ("readerror_" + std::to_string(::getpid()) + ".gds")).string();
    GdsBuilder s;
    s.Library().BeginStructure("TOP").Boundary(1, {0, 0, 1, 0, 1, 1, 0, 0}).End();
    const std::size_t listed = s.bytes.size();
    s.Raw(GdsBuilder::Bytes(4096, 0xA5));
    s.Write(path);
    RecordingMessageBoxes boxes;
    for (const ListingOptions options : {ListingOptions{1, 1 << 20}, ListingOptions{4, 64}}) {
        ListingBuffer listing;
        failFrom = (long long)listed + 100;
        EXPECT_TRUE(ListGdsRecords(path, listing, options));
        failFrom = -1;
        failedStream = nullptr;
        EXPECT_TRUE(listing.Text().ends_with("\n0400 ENDLIB\n")) << options.threads << " threads";
    }
    EXPECT_TRUE(boxes.texts().empty());
    fs::remove(path);
}

}  // namespace
