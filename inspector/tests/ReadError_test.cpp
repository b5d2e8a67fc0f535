// Reads that fail inside the record loop: this test program puts its own pread in front of
// the C library's, failing from a chosen offset on, as a failing disk or a lost network share
// does. The listing keeps what was read and says it is incomplete instead of passing for a
// stream that just ends.
#include "common/tests/GdsBuilder.h"
#include "inspector/GdsListing.h"
#include "inspector/ListingBuffer.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::atomic<long long> failFrom{-1};  // -1: every read goes through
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

    failFrom = (long long)(s.bytes.size() / 2);
    const bool result = ListGdsRecords(path, cut, ListingOptions{4, 256});
    failFrom = -1;
    fs::remove(path);

    const std::string message = "Error reading the file: the listing is incomplete.";
    EXPECT_TRUE(result);  // the record loop was reached
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{message});
    const std::string text = cut.Text();
    ASSERT_TRUE(text.ends_with("\n" + message + "\n"));
    const std::string listed = text.substr(0, text.size() - message.size() - 1);
    EXPECT_TRUE(whole.Text().starts_with(listed)) << "what was read is listed as one pass lists it";
    EXPECT_LT(listed.size(), whole.Text().size() * 3 / 4);
    EXPECT_GT(listed.size(), whole.Text().size() / 4);
}

}  // namespace
