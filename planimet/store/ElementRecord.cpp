/*
 * Reads and writes the fields of element records, which are runs of 32-bit words whose header
 * gives type and length, and turns coordinates and directions into text. The type, and for
 * rectangles and boxes also the length, decides how the following words are read. Bounds and
 * points are widened before adding and then clamped, so an extreme record gives a limited box
 * instead of a wrapped one.
 */
#include "ElementRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "common/NumberText.h"
#include "common/Rounding.h"

// Stores the lower half first, matching ReadDouble: 1.0 becomes 0 followed by 0x3FF00000. Working
// through bits avoids the 8-byte alignment that a double pointer into the words would need.
void WriteDouble(std::uint32_t* w, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    w[0] = static_cast<std::uint32_t>(bits);
    w[1] = static_cast<std::uint32_t>(bits >> 32);
}

double ReadDouble(const std::uint32_t* w) {
    return std::bit_cast<double>(std::uint64_t(w[1]) << 32 | w[0]);
}

// The matrix fills words 6 to 17, so the record must have at least 18. WriteMatrix uses the same
// places.
TransformMatrix ReadMatrix(const ElementRecord* rec) {
    TransformMatrix m;
    m.a = ReadDouble(rec + 6);
    m.b = ReadDouble(rec + 8);
    m.c = ReadDouble(rec + 10);
    m.d = ReadDouble(rec + 12);
    m.tx = ReadDouble(rec + 14);
    m.ty = ReadDouble(rec + 16);
    return m;
}

void WriteMatrix(ElementRecord* rec, const TransformMatrix& m) {
    WriteDouble(rec + 6, m.a);
    WriteDouble(rec + 8, m.b);
    WriteDouble(rec + 10, m.c);
    WriteDouble(rec + 12, m.d);
    WriteDouble(rec + 14, m.tx);
    WriteDouble(rec + 16, m.ty);
}

// Derives the count from the record length: a full polygon of 11 words has (11 - 5) / 2 = 3
// points. A record shorter than its fixed part counts as 0, not as a negative number. Types
// without points give 0 too.
int RecordPointCount(const ElementRecord* rec) {
    const int length = static_cast<int>(RecordLength(rec[0]));
    switch (RecordType(rec[0])) {
    case Polygon: return std::max(0, (length - 5) / 2);
    case ShortPolygon: return std::max(0, length - 5);
    case Wire: return std::max(0, (length - 6) / 2);
    case ShortWire: return std::max(0, length - 6);
    default: return 0;
    }
}

// The index is not checked and must be below RecordPointCount. For types without points x and y
// stay untouched.
void RecordPoint(const ElementRecord* rec, int k, std::int32_t& x, std::int32_t& y) {
    switch (RecordType(rec[0])) {
    case Polygon: x = Int(rec[5 + 2 * k]); y = Int(rec[6 + 2 * k]); break;
    case Wire: x = Int(rec[6 + 2 * k]); y = Int(rec[7 + 2 * k]); break;
    case ShortPolygon:
    case ShortWire: {
        // Compact points are offsets from the lower corner of the box, x in the lower half and y
        // in the upper: 0x00050003 with a corner at (1000, 2000) is the point (1003, 2005). A
        // wire's points start one word later because of its half width.
        const std::uint32_t off = rec[(RecordType(rec[0]) == ShortPolygon ? 5 : 6) + k];
        x = SaturateToInt32(std::int64_t(Int(rec[1])) + (off & 0xFFFFu));
        y = SaturateToInt32(std::int64_t(Int(rec[2])) + (off >> 16));
        break;
    }
    default: break;
    }
}

void BoxHalfExtents(double width, double length, std::uint32_t direction, double& hx, double& hy) {
    const int dx = DirectionDx(direction), dy = DirectionDy(direction);
    // With dy of 0 the angle is taken as 0 even for a negative dx, as a half turn leaves the
    // extents the same.
    const double theta = dy != 0 ? std::atan2(double(dy), double(dx)) : 0.0;
    const double s = std::sin(theta), c = std::cos(theta);
    // Length runs along the direction and width across it. Width 20 and length 100 pointing
    // straight up give half extents of about 10 in x and 50 in y.
    hx = std::fabs(width * s / 2) + std::fabs(length * c / 2);
    hy = std::fabs(width * c / 2) + std::fabs(length * s / 2);
}

// Returns no box for a null record or an unknown type, so callers can tell that from a real box at
// the origin.
std::optional<Box32> ElementBounds(const ElementRecord* rec) {
    if (!rec) return std::nullopt;
    std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    const std::uint32_t length = RecordLength(rec[0]);
    switch (RecordType(rec[0])) {
    case Rectangle:
        if (length == 4) {
            xmin = Int(rec[1]);
            ymin = Int(rec[2]);
            xmax = SaturateToInt32(std::int64_t(xmin) + (rec[3] & 0xFFFFu));
            ymax = SaturateToInt32(std::int64_t(ymin) + (rec[3] >> 16));
        } else {
            // The five-word form may hold its corners in any order.
            xmin = std::min(Int(rec[1]), Int(rec[3]));
            xmax = std::max(Int(rec[1]), Int(rec[3]));
            ymin = std::min(Int(rec[2]), Int(rec[4]));
            ymax = std::max(Int(rec[2]), Int(rec[4]));
        }
        break;
    case Box: {
        double width, len;
        std::uint32_t dir;
        if (length == 5) {
            width = rec[3] & 0xFFFFu;
            len = rec[3] >> 16;
            dir = rec[4];
        } else {
            width = Int(rec[3]);
            len = Int(rec[4]);
            dir = rec[5];
        }
        double hx, hy;
        BoxHalfExtents(width, len, dir, hx, hy);
        const double cx = Int(rec[1]), cy = Int(rec[2]);
        xmin = RoundHalfAwaySaturated32(cx - hx);
        ymin = RoundHalfAwaySaturated32(cy - hy);
        xmax = RoundHalfAwaySaturated32(cx + hx);
        ymax = RoundHalfAwaySaturated32(cy + hy);
        break;
    }
    case Polygon:
    case ShortPolygon:
    // References carry the box written into them when they were stored; the definition is not
    // consulted here.
    case GroupRef:
    case SymbolRef:
    case EmbeddedGroup:
        xmin = Int(rec[1]);
        ymin = Int(rec[2]);
        xmax = Int(rec[3]);
        ymax = Int(rec[4]);
        break;
    case Wire:
    case ShortWire: {
        // The stored box covers the centre line only, so the half width is added on each side.
        const std::int64_t w = Int(rec[5]);
        xmin = SaturateToInt32(Int(rec[1]) - w);
        ymin = SaturateToInt32(Int(rec[2]) - w);
        xmax = SaturateToInt32(Int(rec[3]) + w);
        ymax = SaturateToInt32(Int(rec[4]) + w);
        break;
    }
    case Circle: {
        const std::int64_t cx = Int(rec[1]), cy = Int(rec[2]), r = Int(rec[3]);
        xmin = SaturateToInt32(cx - r);
        ymin = SaturateToInt32(cy - r);
        xmax = SaturateToInt32(cx + r);
        ymax = SaturateToInt32(cy + r);
        break;
    }
    case Ring: {
        const std::int64_t cx = Int(rec[1]), cy = Int(rec[2]);
        const std::int64_t r = std::int64_t(Int(rec[3])) + Int(rec[4]);
        xmin = SaturateToInt32(cx - r);
        ymin = SaturateToInt32(cy - r);
        xmax = SaturateToInt32(cx + r);
        ymax = SaturateToInt32(cy + r);
        break;
    }
    default: return std::nullopt;
    }
    return Box32{xmin, ymin, xmax, ymax};
}

// Rounds half away from zero and returns false when the result does not fit 32 bits.
bool RoundCoord(double v, std::int32_t& out) { return RoundHalfAwayToInt32(v, out); }

// Both helpers write sign, whole part, point and the fixed decimals; this is the text that
// inserting a point into "%ld" gives, without its special cases.
std::string FormatHundredths(std::int32_t v) {
    // Widened before negating, as -2147483648 has no positive 32-bit counterpart. The sign is
    // written separately because -5 / 100 is 0 and would lose it; -5 gives "-0.05".
    const std::int64_t a = v < 0 ? -std::int64_t(v) : std::int64_t(v);
    return CFormat("%s%lld.%02lld", v < 0 ? "-" : "", a / 100, a % 100);
}

void FormatHundredths(char* buffer, std::size_t cap, std::int32_t v) {
    const std::string t = FormatHundredths(v);
    CFormatTo(buffer, cap, "%s", t);
}

std::string FormatHundredthsTrimmed(std::int64_t v) {
    // Negating as unsigned also covers the lowest 64-bit value, whose magnitude a signed number
    // cannot hold.
    const std::uint64_t a = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
    const char* sign = v < 0 ? "-" : "";
    const std::uint64_t whole = a / 100, fraction = a % 100;
    if (fraction == 0) return CFormat("%s%llu", sign, whole);
    // Zeros at the end are left out: 1200 gives "12", 1250 gives "12.5" and 1205 gives "12.05".
    if (fraction % 10 == 0) return CFormat("%s%llu.%llu", sign, whole, fraction / 10);
    return CFormat("%s%llu.%02llu", sign, whole, fraction);
}

void FormatHundredthsTrimmed(char* buffer, std::size_t cap, std::int64_t v) {
    const std::string t = FormatHundredthsTrimmed(v);
    CFormatTo(buffer, cap, "%s", t);
}

std::string FormatDirection(std::uint32_t direction) {
    const int dx = DirectionDx(direction), dy = DirectionDy(direction);
    const double deg = dy != 0 ? std::atan2(double(dy), double(dx)) * 57.29577951308232 : 0.0;
    // Degrees are rounded to tenths as a whole number: dx = 2, dy = 1 is about 26.565 degrees,
    // which becomes 266 and then "26.6". The sign is tested after rounding, so a tiny negative
    // angle shows as "0.0" without a minus.
    const std::int64_t t = RoundHalfAwaySaturated(deg * 10);
    const std::int64_t a = t < 0 ? -t : t;
    return CFormat("%s%lld.%lld", t < 0 ? "-" : "", a / 10, a % 10);
}

void FormatDirection(char* buffer, std::size_t cap, std::uint32_t direction) {
    const std::string t = FormatDirection(direction);
    CFormatTo(buffer, cap, "%s", t);
}
