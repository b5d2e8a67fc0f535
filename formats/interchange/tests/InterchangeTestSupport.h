/*
 * Gives the interchange tests temporary files and ways to look into them and into symbols. Paths
 * come from a ScratchFolder, which has to live as long as its files are needed. Bytes read by
 * FileBytes go through ListGds, whose records OfType and TypesOf then select or reduce to their
 * types. On the layout side, RecordsOf yields the indexes that RecordWordsOf takes.
 */
#pragma once
// Shared helpers of the interchange tests: a scratch folder, file bytes and a record listing
// of written GDS-II files (streams to read are made with GdsBuilder).
#include "common/tests/GdsBuilder.h"
#include "common/GdsNumbers.h"
#include "common/GdsRecords.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/testsupport/RecordWords.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the unique name over the six X characters, so it needs a string it may
        // change.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vexlay_interchange_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector, not
// an error.
inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// length includes the four header bytes, so data holds length - 4 bytes.
struct ListedRecord {
    unsigned length;
    int type;
    int dataType;
    std::vector<std::uint8_t> data;

    // Stops at the first zero, which drops the pad byte of a name with an odd length.
    std::string Text() const {
        std::string s(data.begin(), data.end());
        return s.substr(0, s.find('\0'));
    }
    // Bytes left over after the last whole group of four are ignored: 10 bytes give 2 numbers.
    std::vector<std::int32_t> Ints() const {
        std::vector<std::int32_t> v;
        for (std::size_t i = 0; i + 4 <= data.size(); i += 4) v.push_back(GdsInt32(data.data() + i));
        return v;
    }
    // i counts numbers, not bytes: U16(1) reads bytes 2 and 3. The range is not checked, so the
    // caller has to know the record is long enough.
    unsigned U16(std::size_t i = 0) const { return GdsUInt16(data.data() + 2 * i); }
    double RealAt(std::size_t i = 0) const { return DecodeGdsReal(data.data() + 8 * i); }
};

// Every record up to ENDLIB.
inline std::vector<ListedRecord> ListGds(const std::vector<std::uint8_t>& b) {
    std::vector<ListedRecord> out;
    std::size_t p = 0;
    while (p + 4 <= b.size()) {
        const unsigned len = GdsUInt16(b.data() + p);
        // A length below 4 cannot cover its own header, and 0 would keep the loop in place. The
        // records before it are still returned.
        if (len < 4 || p + len > b.size()) break;
        out.push_back({len, b[p + 2], b[p + 3], {b.begin() + std::ptrdiff_t(p + 4), b.begin() + std::ptrdiff_t(p + len)}});
        p += len;
        // Tested after the push, so ENDLIB is the last record listed.
        if (out.back().type == GDS_ENDLIB) break;
    }
    return out;
}

inline std::vector<GdsRecordType> TypesOf(const std::vector<ListedRecord>& recs) {
    std::vector<GdsRecordType> t;
    for (const auto& r : recs) t.push_back(GdsRecordType(r.type));
    return t;
}

// The records of one kind, in file order.
inline std::vector<ListedRecord> OfType(const std::vector<ListedRecord>& recs, int type) {
    std::vector<ListedRecord> out;
    for (const auto& r : recs)
        if (r.type == type) out.push_back(r);
    return out;
}

inline RecordWords RecordWordsOf(const SymbolDescription& s, RecordIndex r) { return RecordWords(s.Record(r)); }

// Every record of a symbol, in buffer order.
inline RecordWords WordsOfSymbol(const SymbolDescription& s) { return RecordWords(s.Words()); }

inline std::vector<RecordIndex> RecordsOf(const SymbolDescription& s) {
    std::vector<RecordIndex> v;
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) v.push_back(r);
    return v;
}
