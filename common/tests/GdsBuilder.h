/*
 * Appends GDS-II records to one byte vector. The typed methods turn their values into big-endian
 * data and hand it to Record, which puts the four header bytes in front and passes everything to
 * Raw. Each call returns the builder, so calls chain, and their order is the order in the stream.
 * Neither that order nor the match of record and data type is checked, which is what lets tests
 * build broken streams. Library, BeginStructure, any elements and End give a whole one.
 */
#pragma once
// GDS-II streams built in tests record by record, broken ones too: the length is computed
// from the data unless the bytes are given raw.
#include "common/GdsNumbers.h"
#include "common/GdsRecords.h"

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

class GdsBuilder {
public:
    using Bytes = std::vector<std::uint8_t>;

    GdsBuilder& Raw(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    GdsBuilder& Record(std::uint8_t type, std::uint8_t dataType, const Bytes& data = {}) {
        // The length counts its own four header bytes: 6 bytes of data give 10, stored as 00 0A.
        // It has 16 bits, so it holds true up to 65531 bytes of data.
        const std::size_t length = data.size() + 4;
        return Raw({std::uint8_t(length >> 8), std::uint8_t(length), type, dataType}).Raw(data);
    }
    GdsBuilder& Empty(std::uint8_t type) { return Record(type, GDS_NODATA); }
    // Values come as long long so that a test can write -1 or 0xFFFF alike; both are stored as FF
    // FF.
    GdsBuilder& Int16(std::uint8_t type, std::initializer_list<long long> values) {
        return Int16(type, std::vector<long long>(values));
    }
    GdsBuilder& Int16(std::uint8_t type, const std::vector<unsigned>& values) {
        return Int16(type, std::vector<long long>(values.begin(), values.end()));
    }
    GdsBuilder& Int32(std::uint8_t type, std::initializer_list<long long> values) {
        return Int32(type, std::vector<long long>(values));
    }
    GdsBuilder& Int32(std::uint8_t type, const std::vector<std::int32_t>& values) {
        return Int32(type, std::vector<long long>(values.begin(), values.end()));
    }
    GdsBuilder& Real(std::uint8_t type, const std::vector<double>& values) {
        Bytes data;
        for (double v : values) {
            std::uint8_t b[8];
            EncodeGdsReal(v, b);
            data.insert(data.end(), b, b + 8);
        }
        return Record(type, GDS_REAL8, data);
    }
    // Padded with one zero byte to an even length.
    GdsBuilder& String(std::uint8_t type, const std::string& text) {
        Bytes data(text.begin(), text.end());
        // The zero counts in the record length: "LIB" takes 4 data bytes and gives length 8.
        if (data.size() % 2) data.push_back(0);
        return Record(type, GDS_ASCII, data);
    }

    // HEADER 600, BGNLIB with two dates, LIBNAME "LIB", UNITS of the user unit and the
    // database unit in metres.
    GdsBuilder& Library(double meters = 1e-9, double userUnit = 0.001) {
        Int16(GDS_HEADER, {600});
        Int16(GDS_BGNLIB, {2026, 12, 26, 9, 5, 7, 2026, 12, 27, 10, 0, 0});
        String(GDS_LIBNAME, "LIB");
        return Real(GDS_UNITS, {userUnit, meters});
    }
    GdsBuilder& BeginStructure(const std::string& name) {
        // Two dates of six values, all 1. The parentheses matter: braces would make a vector of
        // the two values 12 and 1.
        Int16(GDS_BGNSTR, std::vector<unsigned>(12, 1));
        return String(GDS_STRNAME, name);
    }
    // `xy` holds x and y in turn and is written as given, so a caller who wants a closed outline
    // repeats the first point.
    GdsBuilder& Boundary(int layer, const std::vector<std::int32_t>& xy) {
        Empty(GDS_BOUNDARY).Int16(GDS_LAYER, {layer}).Int16(GDS_DATATYPE, {0});
        return Int32(GDS_XY, xy).Empty(GDS_ENDEL);
    }
    // Closes the structure and the library together; between two structures, use
    // Empty(GDS_ENDSTR).
    GdsBuilder& End() { return Empty(GDS_ENDSTR).Empty(GDS_ENDLIB); }

    void Write(const std::string& path) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Public, so a caller can inspect or alter the stream built so far.
    Bytes bytes;

private:
    GdsBuilder& Int16(std::uint8_t type, const std::vector<long long>& values) {
        Bytes data;
        for (long long v : values) data.insert(data.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        return Record(type, GDS_INT16, data);
    }
    GdsBuilder& Int32(std::uint8_t type, const std::vector<long long>& values) {
        Bytes data;
        for (long long v : values) {
            // Negative values wrap to two's complement: -2 becomes FF FF FF FE.
            const auto u = std::uint32_t(v);
            data.insert(data.end(), {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8),
                                     std::uint8_t(u)});
        }
        return Record(type, GDS_INT32, data);
    }
};
