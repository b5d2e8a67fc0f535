/*
 * Reads files through one buffered stdio stream and replaces files by way of a temporary file that
 * is renamed over the target. Sequential reads share the stream's position, while ReadAt goes to
 * the descriptor with its own offset and leaves that position alone. A save runs Open, Write as
 * often as needed, then Commit; a writer dropped before Commit removes its temporary file. Errors
 * are sticky on both sides: a failed read or write stays recorded until the next Open.
 */
#include "BinaryFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool BinaryInputFile::Open(const std::string& path) {
    Close();
    readFailed_ = false;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    struct stat st{};
    // On Linux fopen opens a folder for reading without complaint and only the reads fail, so
    // folders are refused here.
    if (fstat(fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
        Close();
        return false;
    }
    // The buffer can only be set before the first operation on the stream.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    return true;
}

void BinaryInputFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::size_t BinaryInputFile::Read(void* buffer, std::size_t n) {
    if (!file_ || n == 0) return 0;
    const std::size_t got = std::fread(buffer, 1, n, file_);
    // A short count alone may just be the end of the file; ferror tells the two apart.
    if (got < n && std::ferror(file_)) readFailed_ = true;
    return got;
}

std::size_t BinaryInputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const {
    if (!file_) return 0;
    std::size_t done = 0;
    while (done < n) {
        // pread may return less than asked for, so each round goes on at offset + done; 0 means
        // the end of the file and is not recorded as a failure.
        const ssize_t got = pread(fileno(file_), static_cast<char*>(buffer) + done, n - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) readFailed_ = true;
        if (got <= 0) break;
        done += std::size_t(got);
    }
    return done;
}

bool BinaryInputFile::ReadLine(std::string& line) { return ReadLine(line, std::string::npos); }

bool BinaryInputFile::ReadLine(std::string& line, std::size_t keep) {
    line.clear();
    if (!file_) return false;
    bool any = false, cr = false;
    for (int c; (c = getc_unlocked(file_)) != EOF;) {
        any = true;
        if (c == '\n') break;
        if (line.size() < keep) line.push_back(static_cast<char>(c));
        // Set from every byte before the LF, kept or not: "a\rb" with keep 2 stores "a\r", but the
        // last byte seen is b, so that CR belongs to the text and stays.
        cr = c == '\r';
    }
    if (std::ferror(file_)) readFailed_ = true;
    if (cr && !line.empty() && line.back() == '\r') line.pop_back();
    // An empty line still consumed its LF and gives true.
    return any;
}

std::uint64_t BinaryInputFile::Tell() const {
    if (!file_) return 0;
    const off_t at = ftello(file_);
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

bool BinaryInputFile::Seek(std::uint64_t offset) {
    return file_ && fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::uint64_t BinaryInputFile::Size() const {
    struct stat st{};
    if (!file_ || fstat(fileno(file_), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

SafeFileWriter::SafeFileWriter(std::string path, bool textMode)
    : path_(std::move(path)), textMode_(textMode) {}

SafeFileWriter::~SafeFileWriter() { Discard(); }

bool SafeFileWriter::Open() {
    Discard();
    failed_ = false;
    // A save replaces the file a link points to, not the link.
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path_, ec);
    target_ = ec ? path_ : resolved.string();
    struct stat existing{};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    // Only what could be opened for writing is replaced: not a folder, not a protected file.
    if (exists && (S_ISDIR(existing.st_mode) || access(target_.c_str(), W_OK) != 0)) return false;
    // In the target's own folder, so that the rename stays within one file system.
    std::string pattern = target_ + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    // mkstemp makes the file private: a replaced file keeps its permissions, a new one gets
    // the usual ones
    mode_t mode;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives
        // a new file 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        // fdopen did not take the descriptor over, and tempPath_ is not set yet, so Discard could
        // not clean up.
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    tempPath_ = pattern;
    unsynced_ = 0;
    writebackFrom_ = 0;
    return true;
}

bool SafeFileWriter::RawWrite(const char* data, std::size_t n) {
    if (!file_) failed_ = true;
    if (failed_) return false;
    if (n > 0 && std::fwrite(data, 1, n, file_) != n) failed_ = true;
    unsynced_ += n;
    if (!failed_ && unsynced_ >= WritebackBytes) StartWriteback();
    return !failed_;
}

// The disk is given what has been written so far while the rest is still being made, so
// that the sync of Commit finds little left to do. A failure here shows there at the latest.
void SafeFileWriter::StartWriteback() {
    unsynced_ = 0;
    // The kernel can only write back what has left the stdio buffer.
    if (std::fflush(file_) != 0) {
        failed_ = true;
        return;
    }
    const off_t at = ftello(file_);
    // Also covers a failed ftello, which gives -1.
    if (at <= writebackFrom_) return;
    sync_file_range(fileno(file_), writebackFrom_, at - writebackFrom_, SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = at;
}

bool SafeFileWriter::Write(const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    if (!textMode_) return RawWrite(p, n);
    const char* end = p + n;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!lf) return RawWrite(p, end - p);
        if (!RawWrite(p, lf - p) || !RawWrite("\r\n", 2)) return false;
        p = lf + 1;
    }
    return !failed_;
}

bool SafeFileWriter::Commit() {
    if (!file_) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (!failed_ && fsync(fileno(file_)) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (!failed_ && std::rename(tempPath_.c_str(), target_.c_str()) != 0) failed_ = true;
    if (failed_) {
        unlink(tempPath_.c_str());
    }
    // After the rename this name is no longer ours; the destructor's Discard must find nothing to
    // unlink.
    tempPath_.clear();
    return !failed_;
}

void SafeFileWriter::Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty()) unlink(tempPath_.c_str());
    tempPath_.clear();
}
