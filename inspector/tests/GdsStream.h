/*
 * Builds a binary GDS-II stream in memory and writes it to a file. The typed methods turn values
 * into bytes, high byte first, and pass them to Record, which adds the header and appends through
 * Raw. Appending calls return the stream itself, so records chain in call order.
 */
#pragma once
// Small GDS-II streams built in the tests, record by record.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

class GdsStream {
public:
    using Bytes = std::vector<std::uint8_t>;

    GdsStream& Raw(const Bytes& bytes) {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A record with its length computed from the data.
    GdsStream& Record(std::uint8_t type, std::uint8_t dataType, const Bytes& payload = {}) {
        // The length includes the four header bytes, so a payload of 4 bytes gives 00 08. It has
        // 16 bits, so a payload can hold at most 65531 bytes.
        const std::size_t length = payload.size() + 4;
        return Raw({std::uint8_t(length >> 8), std::uint8_t(length), type, dataType}).Raw(payload);
    }
    GdsStream& Int16(std::uint8_t type, std::initializer_list<int> values) {
        Bytes b;
        for (int v : values) b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        return Record(type, 0x02, b);
    }
    GdsStream& Int32(std::uint8_t type, std::initializer_list<long long> values) {
        Bytes b;
        for (long long v : values) {
            const auto u = std::uint32_t(v);
            b.insert(b.end(), {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8), std::uint8_t(u)});
        }
        return Record(type, 0x03, b);
    }
    GdsStream& Real(std::uint8_t type, std::initializer_list<double> values) {
        Bytes b;
        for (double v : values) {
            const Bytes r = EncodeReal(v);
            b.insert(b.end(), r.begin(), r.end());
        }
        return Record(type, 0x05, b);
    }
    GdsStream& String(std::uint8_t type, const std::string& text) {
        Bytes b(text.begin(), text.end());
        // Keeps the record length even: "LIB" gets one zero byte, which makes its record 8 bytes
        // long.
        if (b.size() % 2) b.push_back(0);
        return Record(type, 0x06, b);
    }
    GdsStream& Empty(std::uint8_t type) { return Record(type, 0x00); }

    // HEADER 600, BGNLIB with dates, LIBNAME "LIB", UNITS (user unit, metres).
    GdsStream& Start(double userUnit = 0.001, double meters = 1e-9) {
        Int16(0x00, {600});
        Int16(0x01, {2026, 12, 26, 9, 5, 7, 2026, 12, 27, 10, 0, 0});
        String(0x02, "LIB");
        return Real(0x03, {userUnit, meters});
    }

    static Bytes EncodeReal(double v) {
        Bytes b(8, 0);
        // Zero has to leave here, since multiplying by 16 would never lift it to 1/16.
        if (v == 0) return b;
        const bool negative = v < 0;
        double m = std::fabs(v);
        int exponent = 64;
        // Scales the magnitude to at least 1/16 and below 1, counting powers of 16 from a bias of
        // 64: 1.0 becomes 1/16 with exponent 65, stored as 41 10 and six zero bytes.
        while (m >= 1) { m /= 16; ++exponent; }
        while (m < 1.0 / 16) { m *= 16; --exponent; }
        auto mantissa = static_cast<std::uint64_t>(std::llround(std::ldexp(m, 56)));
        if (mantissa >> 56) { mantissa >>= 4; ++exponent; }
        b[0] = std::uint8_t((negative ? 0x80 : 0) | exponent);
        for (int i = 7; i >= 1; --i) { b[i] = std::uint8_t(mantissa); mantissa >>= 8; }
        return b;
    }

    void Write(const std::string& path) const {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }

    Bytes data;
};
