/*
 * Turns one layout file into a damaged but mostly well-formed one. Both mutators work alike:
 * Mutate splits the input into a list of records or statements, applies one to four random edits
 * to the list, and joins it again, so damage stays local and a reader gets past the start of the
 * file. Input that is too small, and about one in 64 otherwise, is replaced by a built-in seed,
 * from which edits also borrow parts. Random choices come from the caller's engine, so adding or
 * reordering a draw changes what a given seed produces.
 */
#pragma once
// Mutations of layout files that know their grammar, for the reader fuzz drivers: a GDS-II
// stream is changed record by record (dropped, repeated, swapped and moved records, wrong
// counts, lengths and data types, numbers at the ends of their range, references to nothing
// and to themselves, whole hostile elements put in), a CIF file statement by statement.
// Every mutation is a function of the input and the random engine, so that a seed repeats it.
#include "GdsBuilder.h"
#include "common/GdsNumbers.h"
#include "common/GdsRecords.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace record_mutation {

using Bytes = std::vector<std::uint8_t>;
using Rng = std::mt19937_64;

// Gives a number from 0 to n - 1, or 0 for an empty range, where the modulo would divide by zero.
// No number is drawn in that case.
inline std::size_t Below(Rng& rng, std::size_t n) { return n == 0 ? 0 : std::size_t(rng() % n); }
template <class T>
const T& Pick(Rng& rng, const std::vector<T>& v) {
    // The list must not be empty, since Below would give 0 and v[0] would not exist; callers with
    // a list built at run time test it first. The reference points into the list and must not
    // outlive it.
    return v[Below(rng, v.size())];
}

// ---------------------------------------------------------------- GDS-II

struct GdsRec {
    std::uint8_t type = 0, dataType = 0;
    // The body without its four header bytes; WriteGds makes the length from its size.
    Bytes data;
    int lengthOverride = -1;   // written instead of the true length when not -1
};

// A stream as ParseGds leaves it. Written back unedited it gives the same bytes, provided no body
// exceeds GdsMaxBody.
struct GdsFile {
    std::vector<GdsRec> records;
    Bytes tail;   // bytes after the last record that frames
};

// Splits off records while they frame, without judging their type or body. {0, 4, 0x11, 0, 0, 2,
// 5, 0} gives one record of type 0x11 and a tail of four bytes, since the next length, 2, is below
// the header's size.
inline GdsFile ParseGds(const Bytes& b) {
    GdsFile f;
    std::size_t p = 0;
    while (p + 4 <= b.size()) {
        const unsigned length = GdsUInt16(b.data() + p);
        // A length of 0 would leave p where it is and loop without end, and 1 to 3 would put the
        // body's end before its start. The second test keeps the copy inside the input.
        if (length < 4 || p + length > b.size()) break;
        f.records.push_back({b[p + 2], b[p + 3], Bytes(b.begin() + std::ptrdiff_t(p + 4), b.begin() + std::ptrdiff_t(p + length))});
        p += length;
    }
    f.tail.assign(b.begin() + std::ptrdiff_t(p), b.end());
    return f;
}

inline Bytes WriteGds(const GdsFile& f) {
    Bytes out;
    for (const GdsRec& r : f.records) {
        // The body is cut so that its size plus 4 still fits the two-byte length field.
        const std::size_t n = std::min(r.data.size(), GdsMaxBody);
        // An override changes the length field and nothing else; the whole body still follows.
        // With 6 written over a body of 8 bytes, a reader takes two of them and looks for the next
        // header in the remaining six.
        const unsigned length = r.lengthOverride >= 0 ? unsigned(r.lengthOverride) : unsigned(n + 4);
        out.insert(out.end(), {std::uint8_t(length >> 8), std::uint8_t(length), r.type, r.dataType});
        out.insert(out.end(), r.data.begin(), r.data.begin() + std::ptrdiff_t(n));
    }
    out.insert(out.end(), f.tail.begin(), f.tail.end());
    return out;
}

inline GdsFile RecordsOf(const GdsBuilder& g) { return ParseGds(g.bytes); }

// Keeps the low 32 bits, high byte first: -5 becomes FF FF FF FB, and 2147483648 becomes 80 00 00
// 00, which reads back as the lowest int32.
inline Bytes Be32(std::int64_t v) {
    const auto u = std::uint32_t(v);
    return {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8), std::uint8_t(u)};
}

// Small libraries that hold every kind of element, for a start and for parts to put in.
inline std::vector<Bytes> GdsSeeds() {
    std::vector<Bytes> seeds;
    {
        GdsBuilder g;
        g.Library().BeginStructure("LEAF");
        g.Boundary(1, {0, 0, 100, 0, 100, 50, 0, 50, 0, 0});
        g.Boundary(2, {0, 0, 87, 50, 37, 137, -50, 87, 0, 0});   // a rotated rectangle
        g.Boundary(3, {0, 0, 100, 0, 150, 80, 60, 120, -20, 50, 0, 0});
        for (int type : {0, 1, 2, 4}) {
            g.Empty(GDS_PATH).Int16(GDS_LAYER, {4}).Int16(GDS_DATATYPE, {0}).Int16(GDS_PATHTYPE, {type});
            g.Int32(GDS_WIDTH, {20});
            // In GDS-II the extension records belong to path type 4 alone. One end is lengthened
            // and the other shortened, so that both signs occur.
            if (type == 4) g.Int32(GDS_BGNEXTN, {5}).Int32(GDS_ENDEXTN, {-5});
            g.Int32(GDS_XY, {0, 0, 500, 0, 500, 300}).Empty(GDS_ENDEL);
        }
        g.Empty(GDS_BOX).Int16(GDS_LAYER, {5}).Int16(GDS_BOXTYPE, {0})
            .Int32(GDS_XY, {0, 0, 0, 10, 20, 10, 20, 0, 0, 0}).Empty(GDS_ENDEL);
        g.Empty(GDS_NODE).Int16(GDS_LAYER, {6}).Int16(GDS_NODETYPE, {0}).Int32(GDS_XY, {1, 1}).Empty(GDS_ENDEL);
        g.Empty(GDS_TEXT).Int16(GDS_LAYER, {7}).Int16(GDS_TEXTTYPE, {0}).Int16(GDS_PRESENTATION, {5})
            .Int16(GDS_STRANS, {0}).Real(GDS_MAG, {2.0}).Real(GDS_ANGLE, {30.0}).Int32(GDS_XY, {10, 20})
            .String(GDS_STRING, "Hi").Empty(GDS_ENDEL);
        g.Boundary(1, {0, 0, 10, 0, 10, 10, 0, 0});
        g.Int16(GDS_PROPATTR, {1}).String(GDS_PROPVALUE, "a property").Empty(GDS_ENDEL);
        // MID calls LEAF and TOP calls MID, so a reader has to combine transforms over two levels.
        // A structure is defined before it is called.
        g.Empty(GDS_ENDSTR).BeginStructure("MID");
        g.Empty(GDS_SREF).String(GDS_SNAME, "LEAF").Int16(GDS_STRANS, {0x8000}).Real(GDS_MAG, {2.0})
            .Real(GDS_ANGLE, {90.0}).Int32(GDS_XY, {500, 700}).Empty(GDS_ENDEL);
        // The points are the origin and the far ends of the columns and rows: 300 over 3 columns
        // and 200 over 2 rows both give a step of 100.
        g.Empty(GDS_AREF).String(GDS_SNAME, "LEAF").Int16(GDS_COLROW, {3, 2})
            .Int32(GDS_XY, {0, 0, 300, 0, 0, 200}).Empty(GDS_ENDEL);
        g.Empty(GDS_ENDSTR).BeginStructure("TOP");
        g.Empty(GDS_SREF).String(GDS_SNAME, "MID").Int32(GDS_XY, {1, 1}).Empty(GDS_ENDEL);
        // A slanted lattice: the column step is (1000, 500) and the row step (-250, 1500).
        g.Empty(GDS_AREF).String(GDS_SNAME, "MID").Int16(GDS_STRANS, {0}).Real(GDS_ANGLE, {45.0})
            .Int16(GDS_COLROW, {2, 2}).Int32(GDS_XY, {0, 0, 2000, 1000, -500, 3000}).Empty(GDS_ENDEL);
        g.Empty(GDS_ENDSTR).Empty(GDS_ENDLIB);
        seeds.push_back(g.bytes);
    }
    {
        // A scale that is not whole: every coordinate is rounded.
        GdsBuilder g;
        g.Library(2.5e-9, 0.0025).BeginStructure("Vexlay Main");
        g.Boundary(0, {-3, -3, 7, -3, 7, 9, -3, 9, -3, -3});
        // Layer 300 does not fit into one byte, and a negative width in GDS-II is absolute, so the
        // magnification of a reference does not scale it.
        g.Empty(GDS_PATH).Int16(GDS_LAYER, {300}).Int16(GDS_DATATYPE, {1}).Int32(GDS_WIDTH, {-7})
            .Int32(GDS_XY, {0, 0, 3, 3}).Empty(GDS_ENDEL);
        g.Empty(GDS_ENDSTR).Empty(GDS_ENDLIB);
        seeds.push_back(g.bytes);
    }
    return seeds;
}

// Reals as a stream may hold them: the largest, the smallest, minus zero, "not a number" in
// the patterns other formats use, and values far beyond the coordinate range.
inline Bytes ExtremeReal(Rng& rng) {
    // Kept as raw bytes, because EncodeGdsReal would not produce some of them from any double,
    // such as a zero fraction under a set exponent byte.
    static const std::vector<Bytes> fixed = {
        {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x80, 0, 0, 0, 0, 0, 0, 0},                      {0x00, 0, 0, 0, 0, 0, 0, 1},
        {0x00, 0x10, 0, 0, 0, 0, 0, 0},                   {0x7F, 0x00, 0, 0, 0, 0, 0, 0},
        {0x40, 0, 0, 0, 0, 0, 0, 0},                      {0x41, 0, 0, 0, 0, 0, 0, 0},
        {0x7F, 0xF8, 0, 0, 0, 0, 0, 0},                   {0x41, 0x10, 0, 0, 0, 0, 0, 0},
    };
    if (rng() % 2) return Pick(rng, fixed);
    static const std::vector<double> values = {1e300, -1e300, 1e75, 7e75, 1e-78, 5e-79, 2147483647.0, 2147483648.0,
                                               4294967296.0, -1.0, 1e-9, 1e-20, 360.0, -360.0, 1e18, 90.0000001,
                                               45.0, 1e9, 0.5, 3.0};
    Bytes b(8);
    // The vector must already hold eight bytes, as the encoder writes through a bare pointer.
    // Values such as 1e300 exceed the format and end at its largest real.
    EncodeGdsReal(Pick(rng, values) * ((rng() % 8 == 0) ? -1 : 1), b.data());
    return b;
}

// The table holds neighbours on both sides of a limit, such as 0x0FFFFFFF and 0x10000000, where a
// comparison that is off by one shows. One draw in three takes any 32 bits instead.
inline std::int32_t ExtremeInt32(Rng& rng) {
    static const std::vector<std::int64_t> values = {INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, 0, -1, 1,
                                                     1 << 30, -(1 << 30), 1 << 28, 0x0FFFFFFF, 0x10000000,
                                                     1073741823, 2000000000, -2000000000, 65536};
    if (rng() % 3 == 0) return std::int32_t(std::uint32_t(rng()));
    return std::int32_t(Pick(rng, values));
}

// 255 and 256 part one-byte from two-byte layers, and 32767 and 32768 part signed from unsigned
// readings: 32768 read as signed is -32768.
inline std::uint16_t ExtremeInt16(Rng& rng) {
    static const std::vector<unsigned> values = {0, 1, 255, 256, 300, 32767, 32768, 65535, 2, 3, 4, 5};
    if (rng() % 4 == 0) return std::uint16_t(rng());
    return std::uint16_t(Pick(rng, values));
}

// Two draws in nine reach the default and give a name that exists in the file, so some references
// still resolve and their targets are followed.
inline std::string ExtremeName(Rng& rng, const std::vector<std::string>& names) {
    switch (rng() % 9) {
    case 0: return "NOWHERE";
    case 1: return std::string(32 + Below(rng, 40), 'N');   // beyond what the writer keeps
    case 2: return std::string(Below(rng, 65530), 'L');
    case 3: return "a~b c";
    // The explicit length is needed; built from the literal alone, the string would end at the
    // null and be just "x".
    case 4: return std::string("x\0y", 3);
    case 5: return "MainSymbol";
    case 6: return "semi;colon(paren)";
    // Pick needs a non-empty list, and a file without structures has no names to offer.
    default: return names.empty() ? "NOWHERE" : Pick(rng, names);
    }
}

// Holds the engine by reference, so the engine must outlive the mutator, and builds the seeds
// once. Nothing is kept between calls of Mutate but the state of the engine.
class GdsMutator {
public:
    explicit GdsMutator(Rng& rng) : rng_(rng), seeds_(GdsSeeds()) {}

    Bytes Mutate(const Bytes& input) {
        GdsFile f = ParseGds(input);
        // With fewer than four records there is little to edit, so a seed takes the place of the
        // input, along with its tail.
        if (f.records.size() < 4 || rng_() % 64 == 0) f = ParseGds(Pick(rng_, seeds_));
        const int edits = 1 + int(rng_() % 4);
        for (int e = 0; e < edits; ++e) Edit(f);
        return WriteGds(f);
    }

private:
    std::size_t Any(const GdsFile& f) { return Below(rng_, f.records.size()); }
    // Somewhere after the library's start, so that most edits reach the record loop.
    std::size_t Inside(const GdsFile& f) {
        // Gives a place to insert at, from 4 up to and including the size: with 10 records, 4 to
        // 10. The upper end is no valid index, so callers that want a record take the result
        // modulo the count, which turns 10 into 0.
        if (f.records.size() <= 4) return f.records.size();
        return 4 + Below(rng_, f.records.size() - 3);
    }
    // A record of one of the types, or any when there is none.
    std::size_t OfTypes(const GdsFile& f, std::initializer_list<int> types) {
        // Because of the fallback the caller may get a record of another type with a body of any
        // size, even none, and has to test or resize the body before writing into it.
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < f.records.size(); ++i)
            if (std::find(types.begin(), types.end(), f.records[i].type) != types.end()) found.push_back(i);
        return found.empty() ? Any(f) : Pick(rng_, found);
    }
    std::vector<std::string> StructureNames(const GdsFile& f) {
        std::vector<std::string> names;
        for (const GdsRec& r : f.records)
            if (r.type == GDS_STRNAME) {
                // Cuts the name at its padding null. Without a null, find gives npos and substr
                // keeps the whole string.
                std::string s(r.data.begin(), r.data.end());
                names.push_back(s.substr(0, s.find('\0')));
            }
        return names;
    }
    // GDS-II pads strings to an even length: "MID" becomes four bytes, "LEAF" stays as it is.
    static Bytes Name(const std::string& s) {
        Bytes b(s.begin(), s.end());
        if (b.size() % 2) b.push_back(0);
        return b;
    }
    // The records to insert must not lie in f.records itself, since vector::insert does not allow
    // a range from its own elements; callers hand over separate lists.
    void Insert(GdsFile& f, const std::vector<GdsRec>& recs) {
        const std::size_t at = Inside(f);
        f.records.insert(f.records.begin() + std::ptrdiff_t(std::min(at, f.records.size())), recs.begin(), recs.end());
    }

    // Builds a complete element: its opening record, LAYER, the extra records, XY and ENDEL. The
    // layer goes into the low byte alone, so it must be below 256. The extras stand before XY,
    // where path and box attributes belong.
    std::vector<GdsRec> Points(int type, int layer, int n, std::initializer_list<GdsRec> extra = {}) {
        std::vector<GdsRec> r{{std::uint8_t(type), GDS_NODATA, {}}, {GDS_LAYER, GDS_INT16, {0, std::uint8_t(layer)}}};
        r.insert(r.end(), extra.begin(), extra.end());
        Bytes xy;
        // Drawn once for the element, so that its points are either all extreme or all tame.
        const bool wild = rng_() % 3 == 0;
        for (int i = 0; i < n; ++i) {
            // Tame points walk a zigzag: (0, 0), (1001, 0), (2, 1000), (1003, 1000), (4, 0).
            // Adding i keeps points from falling on one another.
            const std::int64_t x = wild ? ExtremeInt32(rng_) : std::int64_t(i % 2 ? 1000 : 0) + i;
            const std::int64_t y = wild ? ExtremeInt32(rng_) : std::int64_t((i / 2) % 2 ? 1000 : 0);
            const Bytes bx = Be32(x), by = Be32(y);
            xy.insert(xy.end(), bx.begin(), bx.end());
            xy.insert(xy.end(), by.begin(), by.end());
        }
        r.push_back({GDS_XY, GDS_INT32, xy});
        r.push_back({GDS_ENDEL, GDS_NODATA, {}});
        return r;
    }

    // A whole element or a few records that readers meet rarely.
    std::vector<GdsRec> Hostile(const GdsFile& f) {
        const std::vector<std::string> names = StructureNames(f);
        switch (rng_() % 12) {
        case 0: {
            // 8191 points are the most that one record can hold: 8191 * 8 + 4 = 65532, while 8192
            // points would need 65540 and overflow the two-byte length.
            static const std::vector<int> counts = {0, 1, 2, 3, 4, 5, 200, 201, 8190, 8191};
            return Points(GDS_BOUNDARY, int(Below(rng_, 4)), Pick(rng_, counts));
        }
        case 1: {
            // Half the draws stay in 0 to 5, which takes in the values 3 and 5 beside the defined
            // path types 0, 1, 2 and 4.
            const std::uint16_t type = rng_() % 2 ? std::uint16_t(Below(rng_, 6)) : ExtremeInt16(rng_);
            const Bytes b = Be32(ExtremeInt32(rng_)), e = Be32(ExtremeInt32(rng_)), w = Be32(ExtremeInt32(rng_));
            return Points(GDS_PATH, 2, 1 + int(Below(rng_, 5)),
                          {{GDS_PATHTYPE, GDS_INT16, {std::uint8_t(type >> 8), std::uint8_t(type)}},
                           {GDS_WIDTH, GDS_INT32, w},
                           {GDS_BGNEXTN, GDS_INT32, b},
                           {GDS_ENDEXTN, GDS_INT32, e}});
        }
        case 2: {
            // Half the texts are shorter than 40 characters, the others run up to 65529. About one
            // character in seven becomes some printable ASCII character from 32 to 126.
            std::string text(rng_() % 2 ? Below(rng_, 65530) : Below(rng_, 40), 'W');
            for (char& c : text)
                if (rng_() % 7 == 0) c = char(32 + rng_() % 95);
            std::vector<GdsRec> r{{GDS_TEXT, GDS_NODATA, {}},     {GDS_LAYER, GDS_INT16, {0, 9}},
                                  {GDS_TEXTTYPE, GDS_INT16, {0, 0}}, {GDS_MAG, GDS_REAL8, ExtremeReal(rng_)},
                                  {GDS_ANGLE, GDS_REAL8, ExtremeReal(rng_)}, {GDS_XY, GDS_INT32, Be32(ExtremeInt32(rng_))}};
            const Bytes y = Be32(ExtremeInt32(rng_));
            // XY was made with its x alone. The y has to be added while XY is still the last
            // record, so before STRING is pushed.
            r.back().data.insert(r.back().data.end(), y.begin(), y.end());
            r.push_back({GDS_STRING, GDS_ASCII, Name(text)});
            r.push_back({GDS_ENDEL, GDS_NODATA, {}});
            return r;
        }
        // No element is opened here, so the property may land between structures or in the middle
        // of another element.
        case 3: return {{GDS_PROPATTR, GDS_INT16, {0, std::uint8_t(rng_())}},
                        {GDS_PROPVALUE, GDS_ASCII, Name(std::string(Below(rng_, 300), 'p'))}};
        case 4: {
            Bytes junk(Below(rng_, 40));
            for (auto& c : junk) c = std::uint8_t(rng_());
            // Types 60 to 255 lie above LIBSECUR, which is 59, and so outside the named ones.
            return {{std::uint8_t(60 + Below(rng_, 196)), std::uint8_t(rng_()), junk}};
        }
        case 5:
        case 6: {
            // An array whose lattice leaves the coordinate range, of many or no calls.
            const std::uint16_t c = ExtremeInt16(rng_), r = ExtremeInt16(rng_);
            Bytes xy;
            // Six numbers make three points: the origin, the end of the columns and the end of the
            // rows. Each number is extreme or small by itself, so one point can mix both.
            for (int i = 0; i < 6; ++i) {
                const Bytes v = Be32(rng_() % 2 ? ExtremeInt32(rng_) : std::int32_t(Below(rng_, 3000)));
                xy.insert(xy.end(), v.begin(), v.end());
            }
            // Columns and rows can both be 65535, which asks for more than four billion calls, or
            // 0, which asks for none. A reader that takes them as signed sees -1.
            return {{GDS_AREF, GDS_NODATA, {}},
                    {GDS_SNAME, GDS_ASCII, Name(ExtremeName(rng_, names))},
                    {GDS_STRANS, GDS_BITARRAY, {std::uint8_t(rng_()), std::uint8_t(rng_())}},
                    {GDS_MAG, GDS_REAL8, rng_() % 2 ? ExtremeReal(rng_) : Bytes{0x41, 0x10, 0, 0, 0, 0, 0, 0}},
                    {GDS_COLROW, GDS_INT16, {std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(r >> 8), std::uint8_t(r)}},
                    {GDS_XY, GDS_INT32, xy},
                    {GDS_ENDEL, GDS_NODATA, {}}};
        }
        case 7: {
            Bytes xy = Be32(ExtremeInt32(rng_));
            const Bytes y = Be32(ExtremeInt32(rng_));
            xy.insert(xy.end(), y.begin(), y.end());
            return {{GDS_SREF, GDS_NODATA, {}},
                    {GDS_SNAME, GDS_ASCII, Name(ExtremeName(rng_, names))},
                    {GDS_STRANS, GDS_BITARRAY, {std::uint8_t(rng_()), std::uint8_t(rng_())}},
                    {GDS_MAG, GDS_REAL8, ExtremeReal(rng_)},
                    {GDS_ANGLE, GDS_REAL8, ExtremeReal(rng_)},
                    {GDS_XY, GDS_INT32, xy},
                    {GDS_ENDEL, GDS_NODATA, {}}};
        }
        case 8: {
            // Two structures that call each other, or one that calls itself.
            const std::string a = "R" + std::to_string(rng_() % 4), b = rng_() % 2 ? a : "Q" + std::to_string(rng_() % 4);
            // Two timestamps of six two-byte numbers make the 24 bytes of a BGNSTR body; here they
            // are zeros.
            const Bytes dates(24, 0);
            auto sref = [&](const std::string& to) {
                return std::vector<GdsRec>{{GDS_SREF, GDS_NODATA, {}}, {GDS_SNAME, GDS_ASCII, Name(to)},
                                           {GDS_XY, GDS_INT32, {0, 0, 0, 10, 0, 0, 0, 20}}, {GDS_ENDEL, GDS_NODATA, {}}};
            };
            std::vector<GdsRec> r{{GDS_BGNSTR, GDS_INT16, dates}, {GDS_STRNAME, GDS_ASCII, Name(a)}};
            for (const GdsRec& x : sref(b)) r.push_back(x);
            r.push_back({GDS_ENDSTR, GDS_NODATA, {}});
            // The names start with R and Q, so they are equal just when b was copied from a. "R2"
            // with "R2" gives one structure that calls itself; "R2" with "Q0" gives a pair that
            // forms a cycle.
            if (b != a) {
                r.push_back({GDS_BGNSTR, GDS_INT16, dates});
                r.push_back({GDS_STRNAME, GDS_ASCII, Name(b)});
                for (const GdsRec& x : sref(a)) r.push_back(x);
                r.push_back({GDS_ENDSTR, GDS_NODATA, {}});
            }
            return r;
        }
        // A proper box has five points with the last on the first; here there are 0 to 6 and the
        // outline is not closed.
        case 9: return Points(GDS_BOX, 1, int(Below(rng_, 7)), {{GDS_BOXTYPE, GDS_INT16, {0, 0}}});
        case 10: {
            // An element record where none belongs, or one missing its end.
            static const std::vector<int> types = {GDS_BOUNDARY, GDS_PATH, GDS_SREF, GDS_AREF, GDS_TEXT, GDS_ENDEL,
                                                   GDS_BGNSTR, GDS_ENDSTR, GDS_ENDLIB, GDS_HEADER, GDS_UNITS};
            // The record has a header and no body, even for types that need one, such as UNITS.
            return {{std::uint8_t(Pick(rng_, types)), GDS_NODATA, {}}};
        }
        default: return Points(GDS_BOUNDARY, 1, 4 + int(Below(rng_, 4)));
        }
    }

    // Makes one random change in place. Cases 14 to 16 share one action, which gives the hostile
    // elements three chances in twenty. Positions are drawn anew in each case, since an earlier
    // edit may have changed the count.
    void Edit(GdsFile& f) {
        // An earlier cut can leave no record at all; the cases below index into the list and need
        // at least one.
        if (f.records.empty()) {
            f = ParseGds(Pick(rng_, seeds_));
            return;
        }
        const std::size_t n = f.records.size();
        switch (rng_() % 20) {
        case 0: f.records.erase(f.records.begin() + std::ptrdiff_t(Inside(f) % n)); break;
        case 1: {   // a run of records repeated
            // The start is below n, so n - at is at least 1 and the run neither is empty nor
            // passes the end.
            const std::size_t at = Any(f), len = 1 + Below(rng_, std::min<std::size_t>(12, n - at));
            const std::vector<GdsRec> run(f.records.begin() + std::ptrdiff_t(at), f.records.begin() + std::ptrdiff_t(at + len));
            // Mostly one to three copies, but one draw in four allows up to 200, so a run of 12
            // can add 2400 records. The run is copied beforehand because the insertion moves the
            // originals.
            const int times = 1 + int(Below(rng_, rng_() % 4 ? 3 : 200));
            for (int k = 0; k < times; ++k) f.records.insert(f.records.begin() + std::ptrdiff_t(at), run.begin(), run.end());
            break;
        }
        case 2: std::swap(f.records[Any(f)], f.records[Any(f)]); break;
        case 3: {   // a run moved elsewhere
            const std::size_t at = Any(f), len = 1 + Below(rng_, std::min<std::size_t>(8, n - at));
            const std::vector<GdsRec> run(f.records.begin() + std::ptrdiff_t(at), f.records.begin() + std::ptrdiff_t(at + len));
            f.records.erase(f.records.begin() + std::ptrdiff_t(at), f.records.begin() + std::ptrdiff_t(at + len));
            // Drawn after the erase, from the shortened list; the + 1 lets the run go to the very
            // end.
            const std::size_t to = Below(rng_, f.records.size() + 1);
            f.records.insert(f.records.begin() + std::ptrdiff_t(to), run.begin(), run.end());
            break;
        }
        case 4: {   // another count of points, whole or not
            GdsRec& r = f.records[OfTypes(f, {GDS_XY})];
            static const std::vector<std::size_t> points = {0, 1, 2, 3, 4, 5, 6, 8191};
            // Two draws in three give whole points; the others give any size from 0 to eight bytes
            // more than before, which can split a point or a coordinate.
            std::size_t bytes = rng_() % 3 ? 8 * Pick(rng_, points) : Below(rng_, r.data.size() + 9);
            bytes = std::min(bytes, GdsMaxBody);
            const std::size_t old = r.data.size();
            r.data.resize(bytes);
            // Added bytes repeat the old body from its start, so new points look like real ones:
            // 16 bytes grown to 24 repeat the first point. An empty body has nothing to repeat and
            // gets random bytes.
            for (std::size_t i = old; i < bytes; ++i) r.data[i] = old ? r.data[i % old] : std::uint8_t(rng_());
            break;
        }
        case 5: {
            GdsRec& r = f.records[Any(f)];
            static const std::vector<int> lengths = {0, 1, 2, 3, 4, 5, 6, 7, 65535};
            // The second choice lies within four bytes of the true length: a body of 8 gives 8 to
            // 16, where 12 is right.
            r.lengthOverride = rng_() % 2 ? Pick(rng_, lengths) : int(r.data.size() + 4) + int(Below(rng_, 9)) - 4;
            // A negative value would count as no override, and one above 65535 would lose its high
            // bits in the two-byte field.
            r.lengthOverride = std::clamp(r.lengthOverride, 0, 65535);
            break;
        }
        case 6: f.records[Any(f)].dataType = rng_() % 2 ? std::uint8_t(Below(rng_, 8)) : std::uint8_t(rng_()); break;
        case 7: f.records[Inside(f) % n].type = rng_() % 2 ? std::uint8_t(Below(rng_, 60)) : std::uint8_t(rng_()); break;
        case 8: {   // a real at an end of its range
            GdsRec& r = f.records[OfTypes(f, {GDS_MAG, GDS_ANGLE, GDS_UNITS})];
            if (r.data.size() < 8) r.data.resize(8);
            const Bytes v = ExtremeReal(rng_);
            // Replaces a whole eight-byte slot: in the 16 bytes of UNITS either the first real or
            // the second. The resize above makes sure that there is at least one.
            std::copy(v.begin(), v.end(), r.data.begin() + std::ptrdiff_t(8 * Below(rng_, r.data.size() / 8)));
            break;
        }
        case 9: {   // transform records put into a reference
            const std::size_t at = OfTypes(f, {GDS_SNAME}) + 1;
            const std::vector<GdsRec> t = {{GDS_STRANS, GDS_BITARRAY, {std::uint8_t(rng_()), std::uint8_t(rng_())}},
                                           {GDS_MAG, GDS_REAL8, ExtremeReal(rng_)},
                                           {GDS_ANGLE, GDS_REAL8, ExtremeReal(rng_)}};
            // Picks a non-empty run of the three records: first = 1 gives last = 2 or 3, so MAG
            // alone or MAG with ANGLE.
            const std::size_t first = Below(rng_, 3), last = first + 1 + Below(rng_, 3 - first);
            f.records.insert(f.records.begin() + std::ptrdiff_t(std::min(at, f.records.size())),
                             t.begin() + std::ptrdiff_t(first), t.begin() + std::ptrdiff_t(last));
            break;
        }
        case 10: {
            GdsRec& r = f.records[OfTypes(f, {GDS_COLROW})];
            r.data.resize(4);
            for (int k = 0; k < 2; ++k) {
                static const std::vector<unsigned> v = {0, 1, 32767, 32768, 65535, 1000, 2};
                const unsigned x = Pick(rng_, v);
                // Either count keeps its old value half the time, so that one extreme count can
                // meet an ordinary one.
                if (rng_() % 2) r.data[std::size_t(2 * k)] = std::uint8_t(x >> 8), r.data[std::size_t(2 * k + 1)] = std::uint8_t(x);
            }
            break;
        }
        case 11: {   // a 4-byte number at an end of its range
            GdsRec& r = f.records[OfTypes(f, {GDS_XY, GDS_WIDTH, GDS_BGNEXTN, GDS_ENDEXTN})];
            // OfTypes may have fallen back to a short or empty record, which has no four-byte slot
            // to overwrite.
            if (r.data.size() < 4) break;
            const Bytes v = Be32(ExtremeInt32(rng_));
            std::copy(v.begin(), v.end(), r.data.begin() + std::ptrdiff_t(4 * Below(rng_, r.data.size() / 4)));
            break;
        }
        case 12: {   // a 2-byte number at an end of its range
            GdsRec& r = f.records[OfTypes(f, {GDS_LAYER, GDS_DATATYPE, GDS_PATHTYPE, GDS_STRANS, GDS_TEXTTYPE, GDS_HEADER})];
            if (r.data.size() < 2) break;
            const std::uint16_t v = ExtremeInt16(rng_);
            // An even offset keeps the two bytes of one number together.
            const std::size_t at = 2 * Below(rng_, r.data.size() / 2);
            r.data[at] = std::uint8_t(v >> 8);
            r.data[at + 1] = std::uint8_t(v);
            break;
        }
        case 13: {   // a reference to nothing, to its own structure, or to another
            GdsRec& r = f.records[OfTypes(f, {GDS_SNAME, GDS_STRNAME})];
            // Takes in STRNAME as well as SNAME, so an edit can also rename a structure to a name
            // already in use, or leave its callers pointing at nothing.
            r.data = Name(ExtremeName(rng_, StructureNames(f)));
            if (rng_() % 8 == 0 && !r.data.empty() && r.data.back() == 0) r.data.pop_back();   // no pad
            break;
        }
        case 14:
        case 15:
        case 16: Insert(f, Hostile(f)); break;
        case 17: {
            GdsRec& r = f.records[Any(f)];
            if (!r.data.empty()) r.data[Below(rng_, r.data.size())] ^= std::uint8_t(1u << (rng_() % 8));
            break;
        }
        case 18: {   // cut
            // Writing and parsing again fixes the length overrides made so far: the records are
            // framed anew by the written lengths. What no longer frames goes to the tail, so later
            // insertions land before it.
            Bytes b = WriteGds(f);
            b.resize(Below(rng_, b.size() + 1));
            f = ParseGds(b);
            break;
        }
        default: {   // a run of records of a seed spliced in
            const GdsFile s = ParseGds(Pick(rng_, seeds_));
            // Skips the library's opening records. A seed must have more than four records, or the
            // start would lie past its end.
            const std::size_t at = 4 + Below(rng_, s.records.size() - 4), len = 1 + Below(rng_, std::min<std::size_t>(20, s.records.size() - at));
            const std::vector<GdsRec> run(s.records.begin() + std::ptrdiff_t(at), s.records.begin() + std::ptrdiff_t(at + len));
            Insert(f, run);
        }
        }
    }

    Rng& rng_;
    std::vector<Bytes> seeds_;
};

// ---------------------------------------------------------------- CIF

inline std::vector<std::string> CifSeeds() {
    // The first text uses the Vex comments and the geometry that goes with them, the second is
    // plain CIF: symbols with a scale such as 2 / 3, one without a scale, and calls and boxes
    // outside any symbol.
    return {
        "(CIF written by Vexlay 3.05);\n(1 unit = 0.001 micron);\n(Layer names:);\n"
        "L M1; (Vexlay: 1 Metal~one/0f123456 0f654321);\nL M2; (Vexlay: 2 Poly/00ff00ff 00ff00ff);\n"
        "(Symbol definitions:);\nDS 3 1 10;\n9 cell~one;\nL M1;\nB 100 40 0 0;\nB 100 40 0 0 21213 21213;\n"
        "P 0 0 10 0 10 10;\n(VexWireStyle 1);\nW 100 0 0 10 0;\n(VexWireStyle 0);\nR 100 0 0;\n"
        "(VexRing 20 7 8 40);\nW 20 7 -32 47 8 7 48 -33 8 7 -32;\n"
        "(VexArcWire 50 100 0 0 0 0 100);\nP 100 0 0 100 10 10;\n"
        "(VexGroup 0 0 2 2);\nB 10 10 5 5;\nB 10 10 25 5;\nDF;\n"
        "DS 4 1 10;\n9 text;\nL M2;\n(VexFont -2048 0 0 0 400 0 0 0 1 7 0 0 32 1634300481 108);\n"
        "(VexTransform 0 1072693248 0 0 0 0 0 1072693248 0 0 0 0);\n(VexText 10 20 1 1000 2 Hi);\n"
        "P 0 0 100 0 100 100;\nDF;\n(Top level:);\nDS 5 1 10;\n9 MainSymbol;\nC 3 T 100 200;\n"
        "C 3 MX R 0 1 T 5 5;\nC 4 S2 0.5 T 0 0;\nC 3 MY R 30000 30000 T -7 9;\nDF;\nC 5;\nE",
        "L CMF;\nB 20 20 10 10;\nR 20 0 0;\nR 40 0 0;\nDS 1 2 3;\nL CPG;\n94 label 10 10;\nW 5 0 0 10 10 20 0;\n"
        "C 2 T 1 1;\nDF;\nDS 2;\nB 1 1 0 0;\nDF;\nDS 7 100 1;\n9 big;\nC 1 R 0 0;\nDF;\nC 7 M X T 3 4;\nC 1;\nE\n",
    };
}

// Numbers are made as text, so they can exceed what an integer type holds: 9223372036854775808 is
// one more than the largest int64.
inline std::string ExtremeNumber(Rng& rng) {
    static const std::vector<std::string> values = {
        "0", "-1", "1", "2147483647", "-2147483648", "2147483648", "4294967296", "9223372036854775807",
        "-9223372036854775808", "9223372036854775808", "99999999999999999999999999", "-99999999999999999999",
        "1000000000", "100000", "3", "-0", "00000000000000000000001"};
    if (rng() % 4 == 0) return std::to_string(std::int64_t(rng() % 2000000) - 1000000);
    return Pick(rng, values);
}

// The statement-wise counterpart of GdsMutator, with the same hold on the caller's engine, which
// must outlive it.
class CifMutator {
public:
    explicit CifMutator(Rng& rng) : rng_(rng), seeds_(CifSeeds()) {}

    std::string Mutate(const std::string& input) {
        std::vector<std::string> st = Split(input.empty() || rng_() % 64 == 0 ? Pick(rng_, seeds_) : input);
        const int edits = 1 + int(rng_() % 4);
        for (int e = 0; e < edits; ++e) Edit(st);
        std::string out;
        // No separator is added, since a statement carries its own ";" and whitespace. One that
        // has lost its ";" thereby runs into the next.
        for (const std::string& s : st) out += s;
        return out;
    }

private:
    // Statements with their ";" and the whitespace after it; a comment that opens a statement
    // runs to its matching ")".
    static std::vector<std::string> Split(const std::string& s) {
        // The pieces put together give the input again. "(a;b); L M1;" becomes "(a;b); " and "L
        // M1;": the ";" inside the comment does not split it.
        std::vector<std::string> out;
        std::size_t p = 0;
        while (p < s.size()) {
            std::size_t q = p;
            while (q < s.size() && std::isspace(static_cast<unsigned char>(s[q]))) ++q;
            if (q < s.size() && s[q] == '(') {
                int depth = 0;
                for (; q < s.size(); ++q) {
                    if (s[q] == '(') ++depth;
                    if (s[q] == ')' && --depth == 0) break;
                }
            }
            // The search starts at the matching ")". If the comment is never closed, q is at the
            // end, nothing is found, and the rest of the text becomes one statement.
            q = s.find(';', q);
            q = q == std::string::npos ? s.size() : q + 1;
            while (q < s.size() && std::isspace(static_cast<unsigned char>(s[q]))) ++q;
            out.push_back(s.substr(p, q - p));
            p = q;
        }
        return out;
    }

    std::string N() { return ExtremeNumber(rng_); }
    std::string Small() { return std::to_string(std::int64_t(rng_() % 2001) - 1000); }
    // Two numbers in three stay within -1000 to 1000, so that many statements keep a plausible
    // shape around an extreme value.
    std::string Num() { return rng_() % 3 ? Small() : N(); }

    std::string Transform() {
        std::string t;
        // Up to five steps as a rule, but one draw in eight allows up to 59.
        const int n = int(Below(rng_, rng_() % 8 ? 6 : 60));
        for (int i = 0; i < n; ++i) {
            switch (rng_() % 6) {
            case 0: t += " T" + Num() + " " + Num(); break;
            case 1: t += rng_() % 2 ? " MX" : " MY"; break;
            // A mirror that names no axis.
            case 2: t += " M "; break;
            case 3: t += " R " + Num() + " " + Num(); break;
            // Two such scales in one call give 1e308 * 1e308, which overflows a double to
            // infinity.
            case 4: t += " S" + std::string(rng_() % 2 ? "1e308" : "0.5") + " " + (rng_() % 2 ? "-0" : "2"); break;
            // A direction of zero length, from which no angle follows.
            default: t += " R 0 0"; break;
            }
        }
        return t;
    }

    // Includes the empty name, one that opens a parenthesis, and in a quarter of the draws up to
    // 1999 letters.
    std::string Name() {
        static const std::vector<std::string> names = {"", "~", "MainSymbol", "Vexlay~Main", "a(b", "x_1", "Symbol3"};
        if (rng_() % 4 == 0) return std::string(Below(rng_, 2000), 'n');
        return Pick(rng_, names);
    }

    std::string LayerName() {
        static const std::vector<std::string> names = {"",   "M1", "CMF", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "1", "L~x",
                                                       "\x01", "M2(", "0",  "layer-name-with-sixteen"};
        if (rng_() % 5 == 0) return "L" + std::to_string(rng_() % 300);
        return Pick(rng_, names);
    }

    // A space goes before each number, so the result can follow a keyword or another number
    // directly.
    std::string Points(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += " " + Num() + " " + Num();
        return s;
    }

    std::string Hostile() {
        switch (rng_() % 18) {
        case 0: return "DS " + Num() + " " + Num() + " " + Num() + ";\n";
        case 1: return "DF;\n";
        case 2: return "9 " + Name() + ";\n";
        case 3: return "C " + Num() + Transform() + ";\n";
        case 4: return "94 " + Name() + " " + Num() + " " + Num() + (rng_() % 2 ? " " + LayerName() : "") + ";\n";
        case 5: return "L " + LayerName() + ";\n";
        case 6: {   // nested, unbalanced or long comments
            const int depth = int(Below(rng_, 40));
            std::string c(std::size_t(depth), '(');
            c += std::string(Below(rng_, 700), 'c');
            // Half the time the parentheses balance; otherwise 0 to depth are closed, and a
            // comment left open swallows the statements after it.
            c += std::string(std::size_t(rng_() % 2 ? depth : Below(rng_, std::size_t(depth) + 1)), ')');
            return c + ";\n";
        }
        case 7: return "(Vexlay: " + Num() + " " + Name() + "/" + (rng_() % 2 ? "ffffffff" : "zz") + " 12345678);\n";
        // The comment and the wire are put in as a pair, in the order the seed has them, since a
        // later edit would seldom bring the two together.
        case 8: return "(VexRing " + Num() + " " + Num() + " " + Num() + " " + Num() + ");\nW 1" + Points(3) + ";\n";
        case 9: {
            std::string s = "(VexArcWire";
            for (int i = 0; i < 7; ++i) s += " " + Num();
            return s + ");\nP" + Points(3) + ";\n";
        }
        case 10: {
            std::string s = "(VexTransform";
            // The seed's comment holds twelve numbers; 0 to 13 gives too few, the same count, and
            // one more.
            const int n = int(Below(rng_, 14));
            for (int i = 0; i < n; ++i)
                s += " " + (rng_() % 2 ? N() : std::string(rng_() % 2 ? "2146959360" : "-1048576"));
            return s + ");\n";
        }
        case 11: return "(VexText " + Num() + " " + Num() + " " + Num() + " " + Num() + " " + Num() + " " +
                        std::string(Below(rng_, 600), 't') + ");\n";
        case 12: return "(VexGroup " + Num() + " " + Num() + " " + Num() + " " + Num() + ");\n";
        case 13: return "(VexWireStyle " + Num() + ");\n";
        case 14: return "B " + Num() + " " + Num() + " " + Num() + " " + Num() + (rng_() % 2 ? " " + Num() + " " + Num() : "") + ";\n";
        case 15: {
            static const std::vector<int> counts = {0, 1, 2, 3, 4, 200, 201, 3000, 9000};
            // The extra number at the end leaves an x without its y.
            return (rng_() % 2 ? "P" : "W " + Num()) + Points(Pick(rng_, counts)) + (rng_() % 2 ? " " + Num() : "") + ";\n";
        }
        case 16: return "R " + Num() + " " + Num() + " " + Num() + ";\nR " + Num() + " " + Num() + " " + Num() + ";\n";
        // "E" is the CIF end command, so statements after it lie beyond the end of the file's
        // content.
        default: return rng_() % 2 ? "E\n" : "(VexFont" + Points(8) + ");\n";
        }
    }

    // Makes one random change to the list. Three cases in twelve insert a hostile statement; most
    // others act on the statement drawn once as at.
    void Edit(std::vector<std::string>& st) {
        // An erase or a cut can empty the list, and the draws below need a statement to act on.
        if (st.empty()) {
            st.push_back(Hostile());
            return;
        }
        const std::size_t n = st.size();
        const std::size_t at = Below(rng_, n);
        switch (rng_() % 12) {
        case 0: st.erase(st.begin() + std::ptrdiff_t(at)); break;
        case 1: {
            const std::size_t len = 1 + Below(rng_, std::min<std::size_t>(10, n - at));
            const std::vector<std::string> run(st.begin() + std::ptrdiff_t(at), st.begin() + std::ptrdiff_t(at + len));
            const int times = 1 + int(Below(rng_, rng_() % 4 ? 3 : 300));
            for (int k = 0; k < times; ++k) st.insert(st.begin() + std::ptrdiff_t(at), run.begin(), run.end());
            break;
        }
        case 2: std::swap(st[at], st[Below(rng_, n)]); break;
        case 3: {
            // Copied before the erase, which destroys the original. The new place is then drawn
            // from the shortened list, its end included.
            const std::string s = st[at];
            st.erase(st.begin() + std::ptrdiff_t(at));
            st.insert(st.begin() + std::ptrdiff_t(Below(rng_, st.size() + 1)), s);
            break;
        }
        case 4:
        case 5:
        case 6: st.insert(st.begin() + std::ptrdiff_t(Below(rng_, n + 1)), Hostile()); break;
        case 7: {   // a number replaced by one at an end of the range
            std::string& s = st[at];
            // Collects where runs of digits begin, so that a number is replaced as a whole. A sign
            // is not part of the run: "-32" replaced by "-1" reads "--1".
            std::vector<std::size_t> starts;
            for (std::size_t i = 0; i < s.size(); ++i)
                if (std::isdigit(static_cast<unsigned char>(s[i])) && (i == 0 || !std::isdigit(static_cast<unsigned char>(s[i - 1]))))
                    starts.push_back(i);
            if (starts.empty()) break;
            const std::size_t b = Pick(rng_, starts);
            std::size_t e = b;
            while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
            s.replace(b, e - b, N());
            break;
        }
        case 8: {   // a character that means something somewhere
            static const std::vector<std::string> marks = {"(", ")", "((", ";", "-", "b", "9", "~", "\n", "\0", " ", "E"};
            std::string& s = st[at];
            s.insert(Below(rng_, s.size() + 1), Pick(rng_, marks));
            break;
        }
        case 9: {   // the end of a statement lost
            std::string& s = st[at];
            const std::size_t semi = s.find(';');
            // The piece stays separate in this list, but in the joined text it and the next one
            // read as a single statement.
            if (semi != std::string::npos) s.erase(semi, 1);
            break;
        }
        case 10: {   // cut
            std::string all;
            for (const std::string& s : st) all += s;
            all.resize(Below(rng_, all.size() + 1));
            // Splitting again brings the list in line with the text: statements that lost their
            // ";" are now one piece, and the last may end in the middle.
            st = Split(all);
            break;
        }
        default: {   // a run of a seed spliced in
            const std::vector<std::string> s = Split(Pick(rng_, seeds_));
            const std::size_t from = Below(rng_, s.size()), len = 1 + Below(rng_, std::min<std::size_t>(12, s.size() - from));
            st.insert(st.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(from + len));
        }
        }
    }

    Rng& rng_;
    std::vector<std::string> seeds_;
};

}  // namespace record_mutation
