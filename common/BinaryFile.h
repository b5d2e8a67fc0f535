#pragma once
// Files are opened in binary. Text is read line by line with CR LF and LF taken alike;
// saves go to a temporary file beside the target and replace it only when complete.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class BinaryInputFile {
public:
    BinaryInputFile() = default;
    explicit BinaryInputFile(const std::string& path) { Open(path); }
    ~BinaryInputFile() { Close(); }
    BinaryInputFile(const BinaryInputFile&) = delete;
    BinaryInputFile& operator=(const BinaryInputFile&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Bytes actually read; fewer than n only at the end of the file or on a read error.
    std::size_t Read(void* buffer, std::size_t n);
    bool ReadExact(void* buffer, std::size_t n) { return Read(buffer, n) == n; }
    // Bytes read from `offset` on, apart from the position of Read; threads may share a file so.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const;

    // One text line without its LF or CR LF; false at the end of the file when nothing was read.
    bool ReadLine(std::string& line);
    // The same keeping at most `keep` bytes of the line: the rest of a longer one is skipped,
    // so that a line of a gigabyte costs no memory.
    bool ReadLine(std::string& line, std::size_t keep);

    std::uint64_t Tell() const;
    bool Seek(std::uint64_t offset);
    std::uint64_t Size() const;

    // A read since Open failed on an error rather than at the end of the file: what was read
    // stops short of what the file holds.
    bool ReadFailed() const { return readFailed_.load(std::memory_order_relaxed); }

private:
    std::FILE* file_ = nullptr;
    mutable std::atomic<bool> readFailed_{false};  // ReadAt may fail on any thread
};

class SafeFileWriter {
public:
    // In text mode every LF is written as CR LF.
    explicit SafeFileWriter(std::string path, bool textMode = false);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the temporary file beside the target (beside the file a link points to); false
    // when the folder does not take it, or the target is a folder or a file that may not be
    // written. A replaced file keeps its permissions.
    bool Open();
    bool Write(const void* data, std::size_t n);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Flushes, syncs and renames over the target; false when any write failed.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Discard();
    bool Failed() const { return failed_; }

private:
    static constexpr std::size_t WritebackBytes = 8 << 20;
    bool RawWrite(const char* data, std::size_t n);
    void StartWriteback();

    std::string path_;
    std::string target_;
    std::string tempPath_;
    bool textMode_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::size_t unsynced_ = 0;          // bytes written since the last writeback began
    std::int64_t writebackFrom_ = 0;    // offset up to which writeback has begun
};
