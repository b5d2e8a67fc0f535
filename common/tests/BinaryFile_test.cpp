/*
 * Checks reading and safe replacing of files against real ones in a temporary folder of each test.
 * The fixture makes the folder before a test and removes it afterwards; its helpers use plain
 * streams, so the classes under test are not checked with their own code. The write tests share
 * one pattern: put old contents in place, write through a SafeFileWriter, then look at the target,
 * which may change only through a successful Commit. Two tests lower the file-size limit of the
 * whole process and put it back before they check anything.
 */
#include "common/BinaryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("binfile_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken the write permission away, and entries cannot be deleted from a
        // folder without it. The error code keeps a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path dir_;
};

TEST_F(FileTest, LinesEndAtLfAndCrLfAlike) {
    // The blank line has to come back as an empty string and not end the loop, and "last" has to
    // arrive although no line ending follows it.
    Put(Path("t.txt"), "one\r\ntwo\nthree\r\n\nlast");
    BinaryInputFile in(Path("t.txt"));
    ASSERT_TRUE(in.IsOpen());
    std::string line;
    std::vector<std::string> lines;
    while (in.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
}

TEST_F(FileTest, ReadAtLeavesTheReadPositionAlone) {
    Put(Path("b.bin"), "0123456789");
    BinaryInputFile in(Path("b.bin"));
    char two[2];
    // Moves the read position to 2. The reads at 6 and 10 come in between, so the next two bytes
    // must still be "23".
    ASSERT_TRUE(in.ReadExact(two, 2));
    char at[8] = {};
    EXPECT_EQ(in.ReadAt(6, at, 8), 4u);  // the file ends first
    EXPECT_EQ(std::string(at, 4), "6789");
    EXPECT_EQ(in.ReadAt(10, at, 1), 0u);
    ASSERT_TRUE(in.ReadExact(two, 2));
    EXPECT_EQ(std::string(two, 2), "23");
    // A file that was never opened reads nothing.
    EXPECT_EQ(BinaryInputFile().ReadAt(0, at, 1), 0u);
}

// The memory file of the process cannot be read at offset 0 (nothing is mapped there): a
// read error, which must not pass for the end of the file.
TEST_F(FileTest, ReadErrorsAreToldFromTheEndOfTheFile) {
    Put(Path("b.bin"), "0123");
    BinaryInputFile file(Path("b.bin"));
    char bytes[8];
    // A short count alone is no error: 4 of 8 bytes from the start and 2 of 8 from offset 2 are
    // simply all there is.
    EXPECT_EQ(file.Read(bytes, 8), 4u);
    EXPECT_EQ(file.ReadAt(2, bytes, 8), 2u);
    EXPECT_FALSE(file.ReadFailed());

    BinaryInputFile memory("/proc/self/mem");
    if (!memory.IsOpen()) GTEST_SKIP() << "no /proc/self/mem";
    EXPECT_EQ(memory.ReadAt(0, bytes, 8), 0u);
    EXPECT_TRUE(memory.ReadFailed());
    ASSERT_TRUE(memory.Open("/proc/self/mem"));
    EXPECT_FALSE(memory.ReadFailed());  // each Open starts afresh
    EXPECT_EQ(memory.Read(bytes, 8), 0u);
    EXPECT_TRUE(memory.ReadFailed());
}

TEST_F(FileTest, MissingFileAndFolderDoNotOpen) {
    BinaryInputFile in;
    EXPECT_FALSE(in.Open(Path("none.gds")));
    // Linux lets a folder be opened for reading and fails only the read, so the refusal is wanted
    // at Open already.
    EXPECT_FALSE(in.Open(dir_.string()));
}

TEST_F(FileTest, TextModeWritesCrLfAndReplacesOnCommit) {
    const std::string target = Path("out.txt");
    Put(target, "old contents");
    SafeFileWriter w(target, true);
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(w.Write("a\nb\n"));
    EXPECT_EQ(Contents(target), "old contents");  // untouched until complete
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(Contents(target), "a\r\nb\r\n");
    // The target is the one entry left: no helper file stays beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileTest, DiscardedWriteLeavesTheOldFile) {
    const std::string target = Path("keep.txt");
    Put(target, "keep");
    {
        SafeFileWriter w(target);
        ASSERT_TRUE(w.Open());
        // The writer goes out of scope without a Commit, which must count as giving up.
        w.Write("partial");
    }
    EXPECT_EQ(Contents(target), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileTest, AWriteErrorFailsTheCommitAndKeepsTheOldFile) {
    // A file-size limit makes the data writes fail the way a full disk does.
    const std::string target = Path("big.txt");
    Put(target, "old");
    struct rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write return an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Just the soft limit goes down, so the process may raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Starts as true so that a failed Open fails the test too, instead of passing for a failed
    // Commit.
    bool committed = true;
    {
        SafeFileWriter w(target);
        if (w.Open()) {
            const std::string block(1 << 16, 'x');
            // 256 KiB against a limit of 4 KiB. The results are ignored on purpose: the error must
            // still show at Commit.
            for (int i = 0; i < 4; ++i) w.Write(block);
            committed = w.Commit();
        }
    }
    // Limit and signal handling belong to the whole process, so they are restored before the
    // checks, which may write output of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(committed);
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Writeback begins every few MiB while a large file is written: every byte arrives once,
// in order, in binary and in text mode, and a write error past such a point still fails.
TEST_F(FileTest, ALargeFileArrivesWholeWhileItsWritebackBegunEarly) {
    for (const bool text : {false, true}) {
        const std::string target = Path(text ? "large.txt" : "large.bin");
        Put(target, "old");
        std::string expected;
        {
            SafeFileWriter w(target, text);
            ASSERT_TRUE(w.Open());
            for (int i = 0; expected.size() < (21u << 20); ++i) {
                // Uneven lengths make chunks straddle whatever block borders the writer has: 1
                // byte for i = 0, 7920 for i = 1, 395951 for i = 50, then 3870 for i = 51.
                std::string chunk(std::size_t(1 + (i * 7919) % 400000), char('a' + i % 26));
                chunk.back() = '\n';
                ASSERT_TRUE(w.Write(chunk));
                // Done after the Write, which got the bare line feed; only the expected text gains
                // the carriage return.
                chunk.insert(chunk.size() - 1, text ? "\r" : "");
                expected += chunk;
            }
            ASSERT_TRUE(w.Commit());
        }
        // Not EXPECT_EQ, which would print both texts of over 20 MiB on a failure.
        EXPECT_TRUE(Contents(target) == expected) << text;
    }
}

TEST_F(FileTest, AWriteErrorPastTheFirstWritebackFailsTheCommit) {
    const std::string target = Path("big.bin");
    Put(target, "old");
    struct rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // Twelve of the sixteen 1 MiB blocks fit, so the error comes late in the file.
    limit.rlim_cur = 12 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool committed = true;
    {
        SafeFileWriter w(target);
        if (w.Open()) {
            const std::string block(1 << 20, 'x');
            for (int i = 0; i < 16; ++i) w.Write(block);
            committed = w.Commit();
        }
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(committed);
    EXPECT_EQ(Contents(target), "old");
}

TEST_F(FileTest, UnwritableFolderFailsToOpen) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    // The folder can still be listed and entered; just creating files in it is denied.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    SafeFileWriter w(Path("x.txt"));
    EXPECT_FALSE(w.Open());
}

// A save through a link used to replace the link by a plain file, and any save reset the
// file's permissions.
TEST_F(FileTest, SaveThroughALinkReplacesTheFileItPointsToAndKeepsItsMode) {
    const std::string real = Path("real.txt");
    const std::string link = Path("link.txt");
    Put(real, "old");
    // Differs from the mode a new file gets under the common umask 022, so a mode that was reset
    // would show.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    SafeFileWriter w(link);
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(w.Write("new"));
    ASSERT_TRUE(w.Commit());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileTest, AFolderOrAProtectedFileIsNotReplaced) {
    const std::string folder = Path("folder");
    fs::create_directory(folder);
    SafeFileWriter onFolder(folder);
    EXPECT_FALSE(onFolder.Open());
    EXPECT_TRUE(fs::is_directory(folder));
    if (::geteuid() == 0) GTEST_SKIP() << "root writes protected files";
    const std::string guarded = Path("guarded.txt");
    Put(guarded, "keep");
    // The folder stays writable, so renaming a new file over this one would succeed; the refusal
    // has to come from the file's own mode.
    fs::permissions(guarded, fs::perms::owner_read);
    SafeFileWriter onGuarded(guarded);
    EXPECT_FALSE(onGuarded.Open());
    EXPECT_EQ(Contents(guarded), "keep");
}

}  // namespace
