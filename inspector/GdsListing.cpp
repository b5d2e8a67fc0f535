#include "GdsListing.h"

#include "common/BinaryFile.h"
#include "common/GdsNumbers.h"
#include "GdsRecordLines.h"
#include "common/GdsRecordReader.h"
#include "common/GdsRecords.h"
#include "ListingBuffer.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A part of the record loop that one thread lists: whole records from start to end, and
// the lister's state before the first of them.
struct Chunk {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    ListerState state;
    ListingBuffer lines;
    std::vector<const char*> boxes;
    bool incomplete = false;  // its records could not all be read again
};

class GdsLister {
public:
    GdsLister(const std::string& path, ListingBuffer& listing, const ListingOptions& options)
        : path_(path), listing_(listing), threads_(options.threads),
          chunkBytes_(std::max<std::size_t>(options.chunkBytes, 1)), writer_(listing) {}

    bool Run();

private:
    void Box(const char* text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::None); }
    template <class... A>
    bool Fail(std::string_view format, const A&... args) {
        writer_.EmitText(format, args...);
        Box(std::string(writer_.Text()).c_str());
        return false;
    }
    // A read that came short: on a read error the header is not what is wrong.
    bool FailShort(const char* message) { return Fail(file_.ReadFailed() ? kReadError : message); }
    // The record loop ended where a read failed, not at the end of the file.
    bool CameShort(GdsRecordReader::Result result) const {
        return (result == GdsRecordReader::Result::End || result == GdsRecordReader::Result::Truncated) &&
               file_.ReadFailed();
    }
    void ReadError() {
        writer_.EmitFixed(kReadError);
        Box(kReadError);
    }
    static constexpr const char* kReadError = "Error reading the file: the listing is incomplete.";

    bool ListHeader(GdsRecordReader& reader);
    void ListSequentially(GdsRecordReader& reader);
    void ListInParallel(GdsRecordReader& reader, unsigned threads);
    void ListChunk(Chunk& chunk) const;

    const std::string& path_;
    ListingBuffer& listing_;
    const unsigned threads_;
    const std::size_t chunkBytes_;
    BinaryInputFile file_;
    LineWriter writer_;
    double scale_ = 0;  // hundredths of a micrometre per database unit
};

bool GdsLister::ListHeader(GdsRecordReader& reader) {
    std::uint8_t head[6];
    // a HEADER of six bytes with 2-byte integer data, whatever the version
    const bool whole = reader.ReadExact(head, 6);
    if (!whole && file_.ReadFailed()) return Fail(kReadError);
    if (!whole || GdsUInt16(head) != 6 || GdsRecordIdOf(head[2], head[3]) != GdsRecordId::Header) {
        writer_.Start();
        writer_.Put("The file ");
        writer_.AddName(path_);
        writer_.Put(" is not a valid GDS-II file.");
        writer_.Emit();
        Box(std::string(writer_.Text()).c_str());
        return false;
    }
    writer_.EmitText("0002 HEADER, GDS-II version: %d", head[4] * 256 + head[5]);

    std::uint8_t size[2];
    if (!reader.ReadExact(size, 2)) return FailShort("Missing BGNLIB record.");
    if (GdsUInt16(size) != 28) return Fail("Illegal size of BGNLIB record: %d", GdsUInt16(size));
    std::uint8_t bgnlib[26];
    if (!reader.ReadExact(bgnlib, 26)) return FailShort("Missing BGNLIB record.");
    if (GdsRecordIdOf(bgnlib[0], bgnlib[1]) != GdsRecordId::BgnLib) return Fail("Missing BGNLIB record.");
    writer_.EmitFixed("0102 BGNLIB");
    const std::uint8_t* d = bgnlib + 2;
    writer_.EmitText("     Last mod. date/time:   %02d-%02d-%02d %02d:%02d:%02d", GdsUInt16(d), GdsUInt16(d + 2),
                     GdsUInt16(d + 4), GdsUInt16(d + 6), GdsUInt16(d + 8), GdsUInt16(d + 10));
    d += 12;
    writer_.EmitText("     Last access date/time: %02d-%02d-%02d %02d:%02d:%02d", GdsUInt16(d), GdsUInt16(d + 2),
                     GdsUInt16(d + 4), GdsUInt16(d + 6), GdsUInt16(d + 8), GdsUInt16(d + 10));

    GdsRecord record;
    auto result = reader.Next(record);
    if (CameShort(result)) return Fail(kReadError);
    if (result != GdsRecordReader::Result::Ok || record.Id() != GdsRecordId::LibName)
        return Fail("Missing LIBNAME record.");
    writer_.Start();
    writer_.Put("0206 LIBNAME, Library name: ");
    writer_.AddName(NameOf(record));
    writer_.Emit();

    for (;;) {
        result = reader.Next(record);
        if (CameShort(result)) return Fail(kReadError);
        if (result != GdsRecordReader::Result::Ok) return Fail("Missing UNITS record.");
        if (record.Id() == GdsRecordId::Units) break;
        writer_.EmitText("%2X%2X (Ignored by Vexlay)", record.type, record.dataType);
    }
    writer_.Start();
    writer_.Put("0305 ");
    if (!Holds(writer_, record, 16)) return Fail("Missing UNITS record.");
    writer_.Put("UNITS");
    writer_.Emit();
    writer_.EmitText("     Database unit in user units: %le", DecodeGdsReal(record.data.data()));
    const double meters = DecodeGdsReal(record.data.data() + 8);
    writer_.EmitText("     Database unit in meters:     %le", meters);
    scale_ = meters * 1e8;
    return true;
}

void GdsLister::ListSequentially(GdsRecordReader& reader) {
    ListerState state;
    GdsRecord record;
    // the end of the stream, or a broken length, ends the loop as a stop does
    auto result = GdsRecordReader::Result::Ok;
    while (!state.stop && (result = reader.Next(record)) == GdsRecordReader::Result::Ok) {
        const ListerState before = state;
        const char* box = Advance(state, record);
        ListRecord(writer_, record, before, scale_);
        if (box) Box(box);
    }
    if (CameShort(result)) ReadError();
}

void GdsLister::ListChunk(Chunk& chunk) const {
    GdsRecordReader reader(file_, chunk.start, chunk.end);
    LineWriter writer(chunk.lines);
    ListerState state = chunk.state;
    GdsRecord record;
    while (reader.Next(record) == GdsRecordReader::Result::Ok) {
        const ListerState before = state;
        if (const char* box = Advance(state, record)) chunk.boxes.push_back(box);
        ListRecord(writer, record, before, scale_);
    }
    chunk.incomplete = reader.Offset() != chunk.end;
    chunk.lines.Seal();
}

// Chunks handed from the scanning thread to the listing threads, in the order of the stream.
class ChunkQueue {
public:
    void Add(std::uint64_t start, std::uint64_t end, const ListerState& state) {
        {
            std::lock_guard lock(mutex_);
            Chunk& chunk = chunks_.emplace_back();  // references to earlier chunks stay valid
            chunk.start = start;
            chunk.end = end;
            chunk.state = state;
        }
        ready_.notify_one();
    }
    // No chunk comes after this.
    void Close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }
    // The next chunk to list; null once the queue is closed and every chunk is taken.
    Chunk* Take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return taken_ < chunks_.size() || closed_; });
        return taken_ < chunks_.size() ? &chunks_[taken_++] : nullptr;
    }
    // The first failure of a listing thread, for the caller to rethrow.
    void Failed(std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
    }
    // Only once every thread has ended:
    std::exception_ptr Failure() const { return failure_; }
    std::deque<Chunk>& Chunks() { return chunks_; }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Chunk> chunks_;
    std::size_t taken_ = 0;
    bool closed_ = false;
    std::exception_ptr failure_;
};

// The scan of one pass over the records, on the calling thread, finds where the loop ends
// and the state at the start of each chunk; other threads list the chunks meanwhile, and
// the lists are joined in order. The listing is the one a single pass gives; the boxes show,
// from the calling thread and in order, once every line is in.
void GdsLister::ListInParallel(GdsRecordReader& reader, unsigned threads) {
    ChunkQueue queue;
    bool scanCameShort = false;
    auto work = [&] {
        while (Chunk* chunk = queue.Take()) {
            try {
                ListChunk(*chunk);
            } catch (...) {
                queue.Failed(std::current_exception());
            }
        }
    };
    {
        std::vector<std::jthread> workers;  // joined when the scope ends, after the queue is closed
        struct CloseOnExit {
            ChunkQueue& queue;
            ~CloseOnExit() { queue.Close(); }
        } closer{queue};
        try {
            workers.reserve(threads - 1);
            for (unsigned k = 1; k < threads; ++k) workers.emplace_back(work);
        } catch (const std::system_error&) {
            // fewer threads list the same chunks
        }

        ListerState state;
        ListerState chunkState;
        std::uint64_t chunkStart = reader.Offset();
        std::uint64_t end = chunkStart;
        GdsRecord record;
        for (;;) {
            const std::uint64_t at = reader.Offset();
            if (at - chunkStart >= chunkBytes_) {
                queue.Add(chunkStart, at, chunkState);
                chunkStart = at;
                chunkState = state;
            }
            if (const auto result = reader.Next(record); result != GdsRecordReader::Result::Ok) {
                end = at;  // the record that cannot be read is not listed
                scanCameShort = CameShort(result);
                break;
            }
            Advance(state, record);
            if (state.stop) {
                end = reader.Offset();
                break;
            }
        }
        if (end > chunkStart) queue.Add(chunkStart, end, chunkState);
        queue.Close();
        work();  // this thread lists chunks too
    }
    if (queue.Failure()) std::rethrow_exception(queue.Failure());

    for (Chunk& chunk : queue.Chunks()) listing_.Splice(std::move(chunk.lines));
    bool incomplete = scanCameShort;
    for (const Chunk& chunk : queue.Chunks()) {
        for (const char* box : chunk.boxes) Box(box);
        incomplete = incomplete || chunk.incomplete;
    }
    if (incomplete) ReadError();
}

bool GdsLister::Run() {
    listing_.Clear();
    writer_.Start();
    writer_.Put("File: ");
    writer_.AddName(path_);
    writer_.EndWithLineFeed();
    writer_.Emit();
    if (!file_.Open(path_)) return Fail("Cannot open file!");
    WaitCursor wait;
    GdsRecordReader reader(file_);
    if (!ListHeader(reader)) return false;
    const unsigned threads = threads_ > 0 ? threads_ : std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t size = file_.Size();
    const std::uint64_t rest = size > reader.Offset() ? size - reader.Offset() : 0;
    if (threads > 1 && rest > chunkBytes_)
        ListInParallel(reader, threads);
    else
        ListSequentially(reader);
    listing_.Seal();
    return true;
}

}  // namespace

bool ListGdsRecords(const std::string& path, ListingBuffer& listing, const ListingOptions& options) {
    GdsLister lister(path, listing, options);
    return lister.Run();
}

bool ListGdsRecords(const std::string& path) { return ListGdsRecords(path, Listing()); }
