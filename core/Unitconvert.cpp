/*
 * Builds the words of a DPPOLY from a record of another kind. PolygonWordsOf first has PolygonFits
 * check the outline against the int32 range, then gathers the points by kind and lets
 * PolygonRecord put a header and an extent before them. Wires are outlined here: WireOutlinePoints
 * goes along one side of the path and back along the other, collecting points in an Outline.
 * ConvertToPolygon has the new words complete before it resizes and overwrites the record.
 */
#include "Unitconvert.h"

#include "Unitmainform.h"
#include "Unitmiscfunctions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

// Joint puts its points to the right of the direction of travel. The left side of a wire comes
// from the same code by walking the path backwards, which also keeps the whole outline
// counter-clockwise.
struct Outline {
    const double h;
    std::vector<std::int32_t> pts;
    void At(double qx, double qy, double phi) {
        // The offset is rounded by itself before the centre is added, so one angle gives the same
        // whole-number offset around every whole-number centre.
        pts.push_back(RoundCoord(qx + RoundCoord(h * std::cos(phi))));
        pts.push_back(RoundCoord(qy + RoundCoord(h * std::sin(phi))));
    }
    // One side of a joint at P: theta incoming, theta2 outgoing direction.
    void Joint(double px, double py, double theta, double theta2) {
        // Brings the turn into the range above -180 up to 180 degrees. From 170 to -170 degrees
        // the difference is -340, which becomes a left turn of 20.
        double delta = theta2 - theta;
        while (delta > kPi) delta -= 2 * kPi;
        while (delta <= -kPi) delta += 2 * kPi;
        if (delta == 0) {
            At(px, py, theta - kPi / 2);
        } else if (delta > 0) {
            // A left turn has its outer side here, so the gap is filled with an arc. A turn of 100
            // degrees gives m = 3 and steps of 25 degrees: three points between the two end
            // normals, five in all. Turns up to 30 degrees get just the two ends.
            At(px, py, theta - kPi / 2);
            if (delta > 30 * kDeg) {
                const int m = int(delta / (30 * kDeg));
                for (int k = 1; k <= m; ++k) At(px, py, theta - kPi / 2 + k * delta / (m + 1));
            }
            At(px, py, theta2 - kPi / 2);
        } else {
            // Inner side: where the offset lines of both segments meet, kept finite for turns
            // that almost reverse.
            const double reach = h / std::max(std::cos(delta / 2), 0.25);
            // The point lies on the bisector of the two normals. A right turn of 90 degrees puts
            // it h / cos 45, about 1.41 h, from the joint; beyond roughly 151 degrees the 0.25
            // floor holds it at 4 h.
            const double phi = theta + delta / 2 - kPi / 2;
            pts.push_back(RoundCoord(px + RoundCoord(reach * std::cos(phi))));
            pts.push_back(RoundCoord(py + RoundCoord(reach * std::sin(phi))));
        }
    }
};

std::vector<std::int32_t> PolygonRecord(std::int32_t header, const std::vector<std::int32_t>& pts) {
    const int m = int(pts.size() / 2);
    std::vector<std::int32_t> out(std::size_t(2 * m + 5));
    // The mask keeps the top three bits and bits 16 to 23, clearing the old kind and length. The
    // length counts five words before the points, so four points make 13 words.
    out[0] = WithLength(std::int32_t((std::uint32_t(header) & 0xE0FF0000u) | (std::uint32_t(DPPOLY) << 24)),
                        2 * m + 5);
    std::copy(pts.begin(), pts.end(), out.begin() + 5);
    // Must follow the header and the points: the extent is computed from the header's length and
    // the words from 5 on, and goes into words 1 to 4.
    SymbolDescription::UpdatePolygonExtent(out.data());
    return out;
}

}  // namespace

std::vector<std::int32_t> WireOutlinePoints(const std::int32_t* w) {
    const int len = HeaderLength(w[0]);
    int n = len > 6 ? (len - 6) / 2 : 0;
    if (n == 0) return {};
    std::vector<std::int32_t> p(w + 6, w + 6 + 2 * n);
    // Repeated points would give segments without a direction. A wire of two points is left alone
    // because the test below catches two equal ones.
    if (n > 2) n = RemovePolylineDuplicates(p.data(), n);
    const double h = WidthOf(w[5]) / 2.0;
    const int style = WireEndOf(w[5]);
    Outline o{h, {}};
    const auto X = [&p](int i) { return double(p[std::size_t(2 * i)]); };
    const auto Y = [&p](int i) { return double(p[std::size_t(2 * i + 1)]); };
    // A wire that is only a dot becomes a twelve-sided polygon of radius h, whatever its end
    // style, since there is no direction to align an end with.
    if (n < 2 || (n == 2 && X(0) == X(1) && Y(0) == Y(1))) {
        for (int k = 0; k < 12; ++k) o.At(X(0), Y(0), k * 30 * kDeg);
        return o.pts;
    }
    const auto dir = [&](int from, int to) { return std::atan2(Y(to) - Y(from), X(to) - X(from)); };
    double theta = dir(0, 1);
    int sx = p[0], sy = p[1];
    // At zero width both sides coincide, so each end gives only the single point pushed after this
    // block. A two-point wire then has two outline points, which PolygonWordsOf rejects.
    if (h != 0) {
        if (style == WireEndRound) {
            // Six points from 90 to 240 degrees past the direction of travel; the push after the
            // block adds the one at 270 and completes the half circle.
            for (int k = 0; k < 6; ++k) o.At(sx, sy, theta + kPi / 2 + k * 30 * kDeg);
        } else if (style == WireEndFlat) {
            o.At(sx, sy, theta + kPi / 2);
        } else if (style == WireEndExtended) {
            // Both corners of this end use sx and sy, so the extension has to come before either
            // is pushed.
            ExtendSegmentEnd(sx, sy, p[2], p[3], RoundCoord(h));
            o.At(sx, sy, theta + kPi / 2);
        }
    }
    o.At(sx, sy, theta - kPi / 2);
    for (int i = 1; i <= n - 2; ++i) {
        const double theta2 = dir(i, i + 1);
        o.Joint(X(i), Y(i), dir(i - 1, i), theta2);
        theta = theta2;
    }
    theta = dir(n - 2, n - 1);
    int ex = p[std::size_t(2 * (n - 1))], ey = p[std::size_t(2 * (n - 1) + 1)];
    if (h != 0) {
        if (style == WireEndRound) {
            for (int k = 0; k < 6; ++k) o.At(ex, ey, theta - kPi / 2 + k * 30 * kDeg);
        } else if (style == WireEndFlat) {
            o.At(ex, ey, theta - kPi / 2);
        } else if (style == WireEndExtended) {
            ExtendSegmentEnd(ex, ey, p[std::size_t(2 * (n - 2))], p[std::size_t(2 * (n - 2) + 1)], RoundCoord(h));
            o.At(ex, ey, theta - kPi / 2);
        }
    }
    o.At(ex, ey, theta + kPi / 2);
    // The way back: each direction is taken from the later point to the earlier one, so a joint
    // that was the outer side going out is the inner side here.
    for (int i = n - 2; i >= 1; --i) o.Joint(X(i), Y(i), dir(i + 1, i), dir(i, i - 1));
    return o.pts;
}

int WireOutline(std::int32_t* out, int capacity, const std::int32_t* record) {
    const std::vector<std::int32_t> pts = WireOutlinePoints(record);
    // An outline larger than the buffer is cut off after `capacity` whole points, and a negative
    // capacity writes nothing.
    const int n = std::min(int(pts.size() / 2), std::max(capacity, 0));
    std::copy_n(pts.begin(), 2 * n, out);
    return n;
}

namespace {

bool InRange(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// The outline stays within `reach` of the points from word `first` on (pairs, `count` of them).
bool OutlineFits(const std::int32_t* w, int first, int count, double reach) {
    for (int i = 0; i < count; ++i) {
        const double x = w[first + 2 * i], y = w[first + 2 * i + 1];
        if (!InRange(x - reach) || !InRange(x + reach) || !InRange(y - reach) || !InRange(y + reach))
            return false;
    }
    return true;
}

// The outline of the record stays inside the int32 range.
bool PolygonFits(const std::int32_t* w) {
    // Each reach is measured from the kind's reference points, in double so that the sums cannot
    // overflow. Rectangles fall to the default because their corners are already int32 values.
    const int len = HeaderLength(w[0]);
    switch (HeaderKind(w[0])) {
    // Half the sum of the sides is at least half the diagonal, so the bound holds at any rotation.
    // For 30 by 40 the corners lie 25 from the centre and the reach is 36.
    case DPBOX: return OutlineFits(w, 1, 1, (std::fabs(double(w[3])) + std::fabs(double(w[4]))) / 2 + 1);
    case DPWIRE: return OutlineFits(w, 6, (len - 6) / 2, WidthOf(w[5]) + 1.0);
    case DPCIRCLE: return OutlineFits(w, 1, 1, std::fabs(double(w[3])) + 1);
    case DPRING: return OutlineFits(w, 1, 1, std::fabs(double(w[3])) + std::fabs(double(w[4])) + 1);
    case DPARCWIRE: {
        const double rs = std::hypot(double(w[1]) - w[3], double(w[2]) - w[4]);
        const double re = std::hypot(double(w[5]) - w[3], double(w[6]) - w[4]);
        // Start and end may lie at different distances from the centre, so the larger one counts.
        return OutlineFits(w, 3, 1, std::max(rs, re) + WidthOf(w[7]) + 1.0);
    }
    default: return true;
    }
}

}  // namespace

bool PolygonWordsOf(const std::int32_t* w, std::vector<std::int32_t>& out) {
    const int len = HeaderLength(w[0]);
    if (!PolygonFits(w)) return false;
    std::vector<std::int32_t> pts;
    switch (HeaderKind(w[0])) {
    case DPRECT:
        if (len < 5) return false;
        pts = {w[1], w[2], w[3], w[2], w[3], w[4], w[1], w[4]};
        break;
    case DPBOX:
        if (len < 6) return false;
        pts.resize(8);
        BoxCorners(pts.data(), w[1], w[2], w[3], w[4], w[5]);
        break;
    case DPWIRE:
        if (len < 6) return false;
        pts = WireOutlinePoints(w);
        break;
    case DPCIRCLE: {
        if (len < 4) return false;
        const int n = ClampedRingNumSegments(VexMainForm().Settings);
        pts.resize(std::size_t(2 * n));
        CirclePoints(pts.data(), w[1], w[2], w[3], n);
        out = PolygonRecord(w[0], pts);
        // Replaces the box of the points with that of the true circle, which the corners of the
        // polygon need not touch. RecordExtent reads these words for a DPPOLY, so the extent is
        // the same before and after conversion.
        out[1] = RoundCoord(double(w[1]) - w[3]), out[2] = RoundCoord(double(w[2]) - w[3]);
        out[3] = RoundCoord(double(w[1]) + w[3]), out[4] = RoundCoord(double(w[2]) + w[3]);
        return true;
    }
    case DPRING: {
        if (len < 5) return false;
        const int n = ClampedRingNumSegments(VexMainForm().Settings) + 1;
        pts.resize(std::size_t(4 * n));
        RingPoints(pts.data(), w[1], w[2], w[3], w[4], 2 * n);
        out = PolygonRecord(w[0], pts);
        // The width is halved as an integer, as RecordExtent does for a ring: radius 100 and width
        // 5 reach 102, not 102.5.
        const double reach = double(w[3]) + w[4] / 2;
        out[1] = RoundCoord(w[1] - reach), out[2] = RoundCoord(w[2] - reach);
        out[3] = RoundCoord(w[1] + reach), out[4] = RoundCoord(w[2] + reach);
        return true;
    }
    case DPARCWIRE: {
        if (len < 8) return false;
        int count = 0;
        const std::vector<std::int32_t> arc =
            ArcWireToPolygon(count, ClampedRingNumSegments(VexMainForm().Settings), w);
        if (count <= 0) return false;
        // Only the first `count` pairs are taken, whatever the size of the returned vector.
        pts.assign(arc.begin(), arc.begin() + 2 * count);
        break;
    }
    default:
        return false;
    }
    // Applies to the kinds that left the switch by break; circles and rings have returned already.
    if (pts.size() < 6 || pts.size() / 2 > std::size_t(MaxPolygonPoints)) return false;
    out = PolygonRecord(w[0], pts);
    return true;
}

RecordIndex ConvertToPolygon(SymbolDescription& symbol, RecordIndex r) {
    if (!symbol.IsValidRecord(r)) return r;
    std::vector<std::int32_t> words;
    if (!PolygonWordsOf(symbol.RecordWords(r), words)) return r;
    const int len = int(words.size());
    // The new words lie in their own vector, so resizing cannot disturb them. A failed resize
    // returns before anything is copied, and the copy below asks for the record's address again
    // afterwards.
    if (HeaderLength(symbol.Header(r)) != len && symbol.ResizeRecord(r, len) == NoRecord) return r;
    std::copy(words.begin(), words.end(), symbol.RecordWords(r));
    return r;
}
