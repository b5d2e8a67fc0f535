#pragma once
// Shared helpers of the interchange tests: a scratch folder, file bytes, a GDS-II record
// builder that can also make broken records, and a record listing of written files.
#include "GdsNumbers.h"
#include "GdsStream.h"
#include "Unitlayout.h"
#include "Unitmainform.h"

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
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vexlay_interchange_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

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

// Builds a stream byte by byte.
class GdsBuilder {
public:
    GdsBuilder& Raw(std::initializer_list<std::uint8_t> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    GdsBuilder& Rec(std::uint8_t type, std::uint8_t dataType, const std::vector<std::uint8_t>& data = {}) {
        const std::size_t n = data.size() + 4;
        bytes.push_back(std::uint8_t(n >> 8));
        bytes.push_back(std::uint8_t(n));
        bytes.push_back(type);
        bytes.push_back(dataType);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    GdsBuilder& I16(std::uint8_t type, std::vector<unsigned> v) {
        std::vector<std::uint8_t> d;
        for (unsigned x : v) d.push_back(std::uint8_t(x >> 8)), d.push_back(std::uint8_t(x));
        return Rec(type, 2, d);
    }
    GdsBuilder& I32(std::uint8_t type, std::vector<std::int32_t> v) {
        std::vector<std::uint8_t> d;
        for (std::int32_t x : v)
            for (int s = 24; s >= 0; s -= 8) d.push_back(std::uint8_t(std::uint32_t(x) >> s));
        return Rec(type, 3, d);
    }
    GdsBuilder& Real(std::uint8_t type, std::vector<double> v) {
        std::vector<std::uint8_t> d;
        for (double x : v) {
            std::uint8_t b[8];
            EncodeGdsReal(x, b);
            d.insert(d.end(), b, b + 8);
        }
        return Rec(type, 5, d);
    }
    GdsBuilder& Str(std::uint8_t type, const std::string& s) {
        std::vector<std::uint8_t> d(s.begin(), s.end());
        if (d.size() % 2) d.push_back(0);
        return Rec(type, 6, d);
    }
    GdsBuilder& None(std::uint8_t type) { return Rec(type, 0); }
    // HEADER, BGNLIB, LIBNAME, UNITS with the given database unit in metres.
    GdsBuilder& Library(double dbUnit = 1e-9) {
        I16(GDS_HEADER, {600});
        I16(GDS_BGNLIB, std::vector<unsigned>(12, 1));
        Str(GDS_LIBNAME, "LIB");
        return Real(GDS_UNITS, {0.001, dbUnit});
    }
    GdsBuilder& BeginStructure(const std::string& name) {
        I16(GDS_BGNSTR, std::vector<unsigned>(12, 1));
        return Str(GDS_STRNAME, name);
    }
    GdsBuilder& Boundary(int layer, std::vector<std::int32_t> xy) {
        None(GDS_BOUNDARY).I16(GDS_LAYER, {unsigned(layer)}).I16(GDS_DATATYPE, {0});
        return I32(GDS_XY, xy).None(GDS_ENDEL);
    }
    GdsBuilder& End() { return None(GDS_ENDSTR).None(GDS_ENDLIB); }
    std::vector<std::uint8_t> bytes;
};

struct ListedRecord {
    unsigned length;
    int type;
    int dataType;
    std::vector<std::uint8_t> data;

    std::string Text() const {
        std::string s(data.begin(), data.end());
        return s.substr(0, s.find('\0'));
    }
    std::vector<std::int32_t> Ints() const {
        std::vector<std::int32_t> v;
        for (std::size_t i = 0; i + 4 <= data.size(); i += 4) v.push_back(GdsInt32(data.data() + i));
        return v;
    }
    unsigned U16(std::size_t i = 0) const { return GdsUInt16(data.data() + 2 * i); }
    double RealAt(std::size_t i = 0) const { return DecodeGdsReal(data.data() + 8 * i); }
};

// Every record up to ENDLIB.
inline std::vector<ListedRecord> ListGds(const std::vector<std::uint8_t>& b) {
    std::vector<ListedRecord> out;
    std::size_t p = 0;
    while (p + 4 <= b.size()) {
        const unsigned len = GdsUInt16(b.data() + p);
        if (len < 4 || p + len > b.size()) break;
        out.push_back({len, b[p + 2], b[p + 3], {b.begin() + std::ptrdiff_t(p + 4), b.begin() + std::ptrdiff_t(p + len)}});
        p += len;
        if (out.back().type == GDS_ENDLIB) break;
    }
    return out;
}

inline std::vector<int> TypesOf(const std::vector<ListedRecord>& recs) {
    std::vector<int> t;
    for (const auto& r : recs) t.push_back(r.type);
    return t;
}

// The records of one kind, in file order.
inline std::vector<ListedRecord> OfType(const std::vector<ListedRecord>& recs, int type) {
    std::vector<ListedRecord> out;
    for (const auto& r : recs)
        if (r.type == type) out.push_back(r);
    return out;
}

inline std::vector<std::int32_t> RecordWordsOf(const SymbolDescription& s, RecordIndex r) {
    const auto span = s.Record(r);
    return {span.begin(), span.end()};
}

// Records of a symbol as (kind, index) in buffer order.
inline std::vector<std::int32_t> WordsOfSymbol(const SymbolDescription& s) {
    const auto w = s.Words();
    return {w.begin(), w.end()};
}

inline std::vector<RecordIndex> RecordsOf(const SymbolDescription& s) {
    std::vector<RecordIndex> v;
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) v.push_back(r);
    return v;
}
