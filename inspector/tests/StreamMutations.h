#pragma once
// Small GDS-II streams and a deterministic mutator that breaks them the way damaged or
// hostile files are broken: lengths of 0..3, odd, 65535 or past the end, unknown record and
// data types, reals of every exponent, names with NUL and high bytes, cut streams, records
// repeated or dropped, garbage after ENDLIB, two streams spliced.
#include "common/tests/GdsBuilder.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace stream_mutations {

using Bytes = GdsBuilder::Bytes;

inline GdsBuilder& Bgnstr(GdsBuilder& s) { return s.Int16(GDS_BGNSTR, {2026, 1, 2, 3, 4, 5, 2026, 1, 2, 3, 4, 5}); }

inline std::vector<Bytes> Seeds() {
    std::vector<Bytes> seeds;
    {
        GdsBuilder s;
        s.Library();
        Bgnstr(s).String(GDS_STRNAME, "Vexlay~Main").Empty(GDS_ENDSTR);
        Bgnstr(s).String(GDS_STRNAME, "Vex Group~7");
        s.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {0}).Int16(GDS_DATATYPE, {1}).Int32(GDS_XY, {0, 0, 10, 0, 10, 10, 0, 0});
        s.Empty(GDS_ENDEL);
        s.Empty(GDS_PATH).Int16(GDS_LAYER, {300}).Int32(GDS_WIDTH, {-3}).Int16(GDS_PATHTYPE, {2});
        s.Int32(GDS_XY, {1000, 2000}).Empty(GDS_ENDEL);
        s.Empty(GDS_SREF).String(GDS_SNAME, "Vex Group~3").Record(GDS_STRANS, 0x01, {0x80, 0x06});
        s.Real(GDS_MAG, {2.5}).Real(GDS_ANGLE, {90}).Int32(GDS_XY, {-1500, 2500}).Empty(GDS_ENDEL);
        s.Empty(GDS_AREF).String(GDS_SNAME, "CELL").Int16(GDS_COLROW, {3, 4}).Int32(GDS_XY, {0, 0, 5, 5, 9, 9});
        s.Empty(GDS_ENDEL);
        s.Empty(GDS_TEXT).Int16(GDS_LAYER, {7}).Int16(GDS_TEXTTYPE, {4}).Int16(GDS_PRESENTATION, {1});
        s.String(GDS_STRING, "hello").Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
        s.Empty(GDS_TEXTNODE).Int32(GDS_XY, {0, 0});
        s.Empty(GDS_NODE).Int16(GDS_NODETYPE, {1}).Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
        s.Empty(GDS_BOX).Int16(GDS_LAYER, {1}).Int16(GDS_BOXTYPE, {0}).Int32(GDS_XY, {0, 0, 1, 1, 2}).Empty(GDS_ENDEL);
        for (unsigned type = 0x17; type <= 0x3C; ++type) s.Empty(std::uint8_t(type));
        s.Empty(GDS_ENDSTR).End();
        seeds.push_back(s.bytes);
    }
    {
        // reals of every exponent, both signs, in UNITS, MAG and ANGLE
        GdsBuilder s;
        s.Int16(GDS_HEADER, {600}).Int16(GDS_BGNLIB, {2026, 12, 26, 9, 5, 7, 2026, 12, 27, 10, 0, 0});
        s.String(GDS_LIBNAME, "REALS");
        s.Record(GDS_UNITS, GDS_REAL8, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0, 0, 0, 0, 0, 1});
        Bgnstr(s).String(GDS_STRNAME, "R");
        for (unsigned e = 0; e < 256; e += 5) {
            s.Empty(GDS_SREF).String(GDS_SNAME, "R");
            s.Record(GDS_MAG, GDS_REAL8, {std::uint8_t(e), 0xFF, 0, 0, 0, 0, 0, 1});
            s.Record(GDS_ANGLE, GDS_REAL8, {std::uint8_t(e ^ 0x80), 0, 0, 0, 0, 0, 0, 1});
            s.Record(GDS_WIDTH, GDS_INT32, {std::uint8_t(e), 0xFF, 0xFF, 0xFF});
            s.Int32(GDS_XY, {-2147483647 - 1, 2147483647}).Empty(GDS_ENDEL);
        }
        s.Empty(GDS_ENDSTR).End();
        seeds.push_back(s.bytes);
    }
    {
        // names with NUL, control and high bytes, a long name, a large XY, nested structures
        GdsBuilder s;
        s.Library(1e-6, 1);
        Bgnstr(s).Record(GDS_STRNAME, GDS_ASCII, {'A', 0, 'B', 0x80, 0xFF, '\n', '~', '\r'});
        s.Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {65535}).Int16(GDS_DATATYPE, {65535});
        s.Int32(GDS_XY, std::vector<std::int32_t>(2 * 1000, -7)).Empty(GDS_ENDEL);
        s.Empty(GDS_SREF).String(GDS_SNAME, std::string(700, 'n') + "\xE9").Int32(GDS_XY, {5, 5}).Empty(GDS_ENDEL);
        Bgnstr(s).String(GDS_STRNAME, "Vex Group99999999999999999999").Empty(GDS_ENDSTR);
        s.Empty(GDS_ENDSTR).End().Raw(Bytes(40, 0xA5));
        seeds.push_back(s.bytes);
    }
    {
        // records between LIBNAME and UNITS
        GdsBuilder s;
        s.Int16(GDS_HEADER, {3}).Int16(GDS_BGNLIB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        s.String(GDS_LIBNAME, "X").String(GDS_REFLIBS, "A").Int16(GDS_GENERATIONS, {3}).Empty(0x77);
        s.Real(GDS_UNITS, {0.001, 1e-9}).Empty(GDS_ENDLIB);
        seeds.push_back(s.bytes);
    }
    return seeds;
}

// Offsets of the records of a stream, as far as its lengths frame it.
inline std::vector<std::size_t> RecordStarts(const Bytes& b) {
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at + 4 <= b.size()) {
        starts.push_back(at);
        const std::size_t length = std::size_t(b[at]) << 8 | b[at + 1];
        if (length < 4) break;
        at += length;
    }
    return starts;
}

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::size_t(random_() % n); }

    // One to four mutations of `b`, `other` lending bytes to a splice.
    Bytes Mutate(Bytes b, const Bytes& other) {
        for (std::size_t k = 0, n = 1 + Below(4); k < n; ++k) Once(b, other);
        return b;
    }

private:
    void SetLength(Bytes& b, std::size_t at, unsigned length) {
        b[at] = std::uint8_t(length >> 8);
        b[at + 1] = std::uint8_t(length);
    }

    void Once(Bytes& b, const Bytes& other) {
        static const unsigned lengths[] = {0, 1, 2, 3, 5, 7, 9, 65535, 65534, 4};
        static const std::uint8_t specials[] = {0x00, 0x01, 0x02, 0x03, 0x06, 0x7F, 0x80, 0xFF, 0x3B, 0x3C, 0x40};
        const std::vector<std::size_t> starts = RecordStarts(b);
        const std::size_t record = starts.empty() ? 0 : starts[Below(starts.size())];
        switch (Below(11)) {
        case 0:  // a record length of the table, odd, or past the end
            if (record + 2 <= b.size()) SetLength(b, record, lengths[Below(std::size(lengths))]);
            break;
        case 1:
            if (record + 2 <= b.size()) SetLength(b, record, unsigned(Below(70000)) & 0xFFFF);
            break;
        case 2:  // record type or data type
            if (record + 4 <= b.size()) b[record + 2 + Below(2)] = specials[Below(std::size(specials))];
            break;
        case 3:  // any byte
            if (!b.empty()) b[Below(b.size())] = std::uint8_t(Below(256));
            break;
        case 4:
            if (!b.empty()) b[Below(b.size())] = specials[Below(std::size(specials))];
            break;
        case 5:  // cut
            b.resize(Below(b.size() + 1));
            break;
        case 6:  // a record repeated, e.g. BGNSTR without ENDSTR, a second LAYER
            if (starts.size() > 1) {
                const std::size_t k = Below(starts.size() - 1);
                const Bytes piece(b.begin() + std::ptrdiff_t(starts[k]), b.begin() + std::ptrdiff_t(starts[k + 1]));
                b.insert(b.begin() + std::ptrdiff_t(starts[Below(starts.size())]), piece.begin(), piece.end());
            }
            break;
        case 7:  // a record dropped
            if (starts.size() > 1) {
                const std::size_t k = Below(starts.size() - 1);
                b.erase(b.begin() + std::ptrdiff_t(starts[k]), b.begin() + std::ptrdiff_t(starts[k + 1]));
            }
            break;
        case 8:  // garbage at the end
            for (std::size_t n = Below(64); n > 0; --n) b.push_back(std::uint8_t(Below(256)));
            break;
        case 9: {  // the tail of another stream after a part of this one
            const std::size_t keep = Below(b.size() + 1);
            const std::size_t from = Below(other.size() + 1);
            b.resize(keep);
            b.insert(b.end(), other.begin() + std::ptrdiff_t(from), other.end());
            break;
        }
        default:  // a data byte of an 8-byte real set to every kind of exponent
            if (record + 5 <= b.size()) b[record + 4] = std::uint8_t(Below(256));
            break;
        }
    }

    std::mt19937_64 random_;
};

}  // namespace stream_mutations
