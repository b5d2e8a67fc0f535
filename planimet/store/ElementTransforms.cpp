// Scaling and rotation of elements, which the expansion of symbol references applies.
#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <vector>

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "StoreInternals.h"

namespace {

// Collects computed coordinates; one that does not fit int32 spoils the whole record.
struct Fit {
    bool ok = true;
    std::int32_t operator()(std::int64_t v) {
        if (!FitsInt32(v)) {
            ok = false;
            return 0;
        }
        return static_cast<std::int32_t>(v);
    }
    std::int32_t R(double v) {
        std::int32_t out = 0;
        if (!RoundCoord(v, out)) ok = false;
        return out;
    }
};

struct Scale {
    double fx, fy;
    std::int32_t cx, cy;
    Fit& fit;
    std::int32_t X(std::int64_t v) const {
        return fit(cx + RoundHalfAwaySaturated(fx * double(v - cx)));
    }
    std::int32_t Y(std::int64_t v) const {
        return fit(cy + RoundHalfAwaySaturated(fy * double(v - cy)));
    }
    bool Uniform() const { return std::fabs(fx) == std::fabs(fy); }
};

struct Pt {
    std::int64_t x, y;
};

// Polygon (3/4) or wire (5/6) words from points, compact when both extents allow it.
// The box is that of the points, widened by the given box when one is given.
std::vector<std::uint32_t> PathWords(std::uint32_t header, bool wire, std::int32_t halfWidth,
                                     const std::vector<Pt>& pts, const Pt* boxMin = nullptr,
                                     const Pt* boxMax = nullptr) {
    Pt lo{INT64_MAX, INT64_MAX}, hi{INT64_MIN, INT64_MIN};
    for (const Pt& p : pts) {
        lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
    }
    if (boxMin) lo.x = std::min(lo.x, boxMin->x), lo.y = std::min(lo.y, boxMin->y);
    if (boxMax) hi.x = std::max(hi.x, boxMax->x), hi.y = std::max(hi.y, boxMax->y);
    const bool compact = hi.x - lo.x <= kMaxOffset && hi.y - lo.y <= kMaxOffset;
    const std::uint32_t head = wire ? 6 : 5;
    const std::uint32_t length = head + std::uint32_t(pts.size()) * (compact ? 1 : 2);
    const std::uint32_t type = wire ? (compact ? ShortWire : Wire) : (compact ? ShortPolygon : Polygon);
    std::vector<std::uint32_t> w;
    w.reserve(length);
    w.push_back(ReplaceLengthAndType(header, length, type));
    w.push_back(Word(lo.x));
    w.push_back(Word(lo.y));
    w.push_back(Word(hi.x));
    w.push_back(Word(hi.y));
    if (wire) w.push_back(Word(halfWidth));
    for (const Pt& p : pts) {
        if (compact) {
            w.push_back(PackOffset(p.x - lo.x, p.y - lo.y));
        } else {
            w.push_back(Word(p.x));
            w.push_back(Word(p.y));
        }
    }
    return w;
}

std::vector<Pt> DecodePoints(const std::uint32_t* rec) {
    std::vector<Pt> pts(std::size_t(RecordPointCount(rec)));
    for (std::size_t k = 0; k < pts.size(); ++k) {
        std::int32_t x, y;
        RecordPoint(rec, int(k), x, y);
        pts[k] = {x, y};
    }
    return pts;
}

// Box sizes from either form: width, length, direction.
void BoxFields(const std::uint32_t* rec, double& width, double& length, std::uint32_t& dir) {
    if (RecordLength(rec[0]) == 5) {
        width = rec[3] & 0xFFFFu;
        length = rec[3] >> 16;
        dir = rec[4];
    } else {
        width = Int(rec[3]);
        length = Int(rec[4]);
        dir = rec[5];
    }
}

int ClampComponent(int v) { return std::clamp(v, -32767, 32767); }

}  // namespace

bool RotatePoint(std::int32_t& x, std::int32_t& y, std::int32_t cx, std::int32_t cy, int angle) {
    std::int64_t dx = std::int64_t(x) - cx, dy = std::int64_t(y) - cy;
    std::int64_t nx = dx, ny = dy;
    switch (angle) {
    case 0:
    case 3600: break;
    case 900: nx = dy, ny = -dx; break;
    case 1800: nx = -dx, ny = -dy; break;
    case 2700: nx = -dy, ny = dx; break;
    default:
        if (dx != 0 || dy != 0) {
            const double r = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
            const double phi = std::atan2(double(dy), double(dx)) - angle * 0.001745330811111111;
            nx = RoundHalfAwaySaturated(r * std::cos(phi));
            ny = RoundHalfAwaySaturated(r * std::sin(phi));
        }
        break;
    }
    const std::int64_t rx = cx + nx, ry = cy + ny;
    if (!FitsInt32(rx) || !FitsInt32(ry)) return false;
    x = std::int32_t(rx);
    y = std::int32_t(ry);
    return true;
}

// New words of a scaled record of a plain type (not a reference); false when a coordinate
// does not fit, and then nothing changes.
bool VEXLayout::ScaleWords(const std::uint32_t* rec, double fx, double fy, std::int32_t cx,
                           std::int32_t cy, std::vector<std::uint32_t>& out) {
    Fit fit;
    const Scale s{fx, fy, cx, cy, fit};
    const std::uint32_t h = rec[0];
    const std::uint32_t len = RecordLength(h);
    out.assign(rec, rec + len);
    const int n = settings_.applicationPresent ? 0 : 100;
    auto segments = [&](int setting) { return std::max(4, n ? n : setting + 1); };
    auto halfWidth = [&](std::int32_t w) {
        if (!settings_.scaleWireThickness) return w;
        if (fx == fy) return fit.R(std::fabs(fx) * w);
        return fit.R((std::fabs(fx) + std::fabs(fy)) * w / 2);
    };
    // Circle and ring scaled unevenly: points along the ellipse, closed.
    auto ellipse = [&](int count, std::int32_t r, std::vector<Pt>& pts, Pt& lo, Pt& hi) {
        const double X = cx + fx * (double(Int(rec[1])) - cx), Y = cy + fy * (double(Int(rec[2])) - cy);
        const double rx = std::fabs(fx * r), ry = std::fabs(fy * r);
        lo = {fit.R(X - rx), fit.R(Y - ry)};
        hi = {fit.R(X + rx), fit.R(Y + ry)};
        double a = 0;
        const double step = 2 * std::numbers::pi / (count - 1);
        for (int k = 0; k < count - 1; ++k, a += step)
            pts.push_back({fit.R(X + rx * std::sin(a)), fit.R(Y + ry * std::cos(a))});
        pts.push_back(pts.front());
    };
    switch (RecordType(h)) {
    case Rectangle:
        if (len == 5) {
            out[1] = Word(s.X(Int(rec[1])));
            out[2] = Word(s.Y(Int(rec[2])));
            out[3] = Word(s.X(Int(rec[3])));
            out[4] = Word(s.Y(Int(rec[4])));
        } else {
            std::int64_t x = s.X(Int(rec[1])), y = s.Y(Int(rec[2]));
            std::int64_t w = RoundHalfAwaySaturated(fx * double(rec[3] & 0xFFFFu));
            std::int64_t hh = RoundHalfAwaySaturated(fy * double(rec[3] >> 16));
            if (w < 0) x += w, w = -w;
            if (hh < 0) y += hh, hh = -hh;
            if (w > kMaxCompactSize || hh > kMaxCompactSize)
                out = {ReplaceLengthAndType(h, 5, Rectangle), Word(fit(x)), Word(fit(y)),
                       Word(fit(x + w)), Word(fit(y + hh))};
            else
                out = {h, Word(fit(x)), Word(fit(y)), std::uint32_t(hh) << 16 | std::uint32_t(w)};
        }
        break;
    case Box: {
        double width, length;
        std::uint32_t dir;
        BoxFields(rec, width, length, dir);
        if (s.Uniform()) {
            const std::int64_t nw = RoundHalfAwaySaturated(std::fabs(fx * width));
            const std::int64_t nl = RoundHalfAwaySaturated(std::fabs(fy * length));
            if (fx != fy) {
                int dx = DirectionDx(dir), dy = DirectionDy(dir);
                if (dx < 0) dx = -dx; else dy = -dy;
                dir = PackDirection(ClampComponent(dx), ClampComponent(dy));
            }
            const std::int32_t x = s.X(Int(rec[1])), y = s.Y(Int(rec[2]));
            if (len == 5 && nw <= kMaxCompactSize && nl <= kMaxCompactSize)
                out = {h, Word(x), Word(y), std::uint32_t(nl) << 16 | std::uint32_t(nw), dir};
            else
                out = {ReplaceLengthAndType(h, 6, Box), Word(x), Word(y), Word(fit(nw)), Word(fit(nl)), dir};
        } else {
            const int dx = DirectionDx(dir), dy = DirectionDy(dir);
            const double theta = dy != 0 ? std::atan2(double(dy), double(dx)) : 0.0;
            const double c = std::cos(theta), sn = std::sin(theta);
            const double bx = Int(rec[1]), by = Int(rec[2]);
            const double L = length, W = width;
            const double corners[4][2] = {
                {bx - L * c / 2 - W * sn / 2, by - L * sn / 2 + W * c / 2},
                {bx - L * c / 2 + W * sn / 2, by - L * sn / 2 - W * c / 2},
                {bx + L * c / 2 + W * sn / 2, by + L * sn / 2 - W * c / 2},
                {bx + L * c / 2 - W * sn / 2, by + L * sn / 2 + W * c / 2}};
            std::vector<Pt> pts;
            for (const auto& p : corners)
                pts.push_back({fit.R(cx + fx * (p[0] - cx)), fit.R(cy + fy * (p[1] - cy))});
            out = PathWords(h, false, 0, pts);
        }
        break;
    }
    case Polygon:
    case Wire: {
        const bool wire = RecordType(h) == Wire;
        const std::size_t first = wire ? 6 : 5;
        const std::int32_t x0 = s.X(Int(rec[1])), x1 = s.X(Int(rec[3]));
        const std::int32_t y0 = s.Y(Int(rec[2])), y1 = s.Y(Int(rec[4]));
        out[1] = Word(std::min(x0, x1));
        out[3] = Word(std::max(x0, x1));
        out[2] = Word(std::min(y0, y1));
        out[4] = Word(std::max(y0, y1));
        if (wire) out[5] = Word(halfWidth(Int(rec[5])));
        for (std::size_t k = first; k + 1 < len; k += 2) {
            out[k] = Word(s.X(Int(rec[k])));
            out[k + 1] = Word(s.Y(Int(rec[k + 1])));
        }
        break;
    }
    case ShortPolygon:
    case ShortWire: {
        const bool wire = RecordType(h) == ShortWire;
        const std::int32_t x0 = s.X(Int(rec[1])), x1 = s.X(Int(rec[3]));
        const std::int32_t y0 = s.Y(Int(rec[2])), y1 = s.Y(Int(rec[4]));
        const Pt lo{std::min(x0, x1), std::min(y0, y1)}, hi{std::max(x0, x1), std::max(y0, y1)};
        std::vector<Pt> pts;
        for (std::size_t k = wire ? 6 : 5; k < len; ++k)
            pts.push_back({fit(std::int64_t(x0) + RoundHalfAwaySaturated(fx * double(rec[k] & 0xFFFFu))),
                           fit(std::int64_t(y0) + RoundHalfAwaySaturated(fy * double(rec[k] >> 16)))});
        // Rounding may put a point one unit beyond the scaled box: the box takes it in, so
        // that no offset wraps around.
        out = PathWords(h, wire, wire ? halfWidth(Int(rec[5])) : 0, pts, &lo, &hi);
        break;
    }
    case Circle:
        if (s.Uniform()) {
            out[1] = Word(s.X(Int(rec[1])));
            out[2] = Word(s.Y(Int(rec[2])));
            out[3] = Word(fit.R(std::fabs(fx * Int(rec[3]))));
        } else {
            std::vector<Pt> pts;
            Pt lo, hi;
            ellipse(segments(settings_.numCircelToPolygon), Int(rec[3]), pts, lo, hi);
            out = PathWords(MakeHeader(0, RecordLayer(h), 0) | (h & kFlagBits), false, 0, pts, &lo, &hi);
        }
        break;
    case Ring:
        if (s.Uniform()) {
            out[1] = Word(s.X(Int(rec[1])));
            out[2] = Word(s.Y(Int(rec[2])));
            out[3] = Word(fit.R(std::fabs(fx * Int(rec[3]))));
            if (settings_.scaleWireThickness) out[4] = Word(fit.R(std::fabs(fx * Int(rec[4]))));
        } else {
            std::vector<Pt> pts;
            Pt lo, hi;
            ellipse(segments(settings_.numRingToWire), Int(rec[3]), pts, lo, hi);
            const std::int32_t w = settings_.scaleWireThickness
                                       ? fit.R((std::fabs(fx) + std::fabs(fy)) * Int(rec[4]) / 2)
                                       : Int(rec[4]);
            out = PathWords(MakeHeader(0, RecordLayer(h), 0) | (h & kFlagBits), true, w, pts, &lo, &hi);
        }
        break;
    default: break;
    }
    return fit.ok;
}

bool VEXLayout::RotateWords(const std::uint32_t* rec, std::int32_t cx, std::int32_t cy, int angle,
                            std::vector<std::uint32_t>& out) {
    const std::uint32_t h = rec[0];
    const std::uint32_t len = RecordLength(h);
    out.assign(rec, rec + len);
    bool ok = true;
    auto turn = [&](std::uint32_t& wx, std::uint32_t& wy) {
        std::int32_t x = Int(wx), y = Int(wy);
        if (!RotatePoint(x, y, cx, cy, angle)) ok = false;
        wx = Word(x), wy = Word(y);
    };
    auto turnBox = [&](std::vector<std::uint32_t>& box) {
        turn(box[1], box[2]);
        const std::uint32_t dirWord = box.size() == 5 ? box[4] : box[5];
        const int dx = DirectionDx(dirWord), dy = DirectionDy(dirWord);
        const double phi = dy != 0 ? std::atan2(double(dy), double(dx)) : 0.0;
        const double phi2 = phi - angle * std::numbers::pi / 1800;
        std::uint32_t dir;
        if (std::fmod(std::fabs(phi2), 2 * std::numbers::pi) < 0.0008726646259971648)
            dir = PackDirection(1, 0);
        else
            dir = PackDirection(int(RoundHalfAwaySaturated(10000 * std::cos(phi2))),
                                int(RoundHalfAwaySaturated(10000 * std::sin(phi2))));
        (box.size() == 5 ? box[4] : box[5]) = dir;
    };
    switch (RecordType(h)) {
    case Rectangle: {
        std::int64_t x1, y1, x2, y2;
        if (len == 4) {
            x1 = Int(rec[1]), y1 = Int(rec[2]);
            x2 = x1 + (rec[3] & 0xFFFFu), y2 = y1 + (rec[3] >> 16);
        } else {
            x1 = Int(rec[1]), y1 = Int(rec[2]), x2 = Int(rec[3]), y2 = Int(rec[4]);
        }
        if (angle % 900 == 0) {
            std::int32_t ax = std::int32_t(x1), ay = std::int32_t(y1);
            std::int32_t bx, by;
            if (!FitsInt32(x2) || !FitsInt32(y2)) return false;
            bx = std::int32_t(x2), by = std::int32_t(y2);
            if (!RotatePoint(ax, ay, cx, cy, angle) || !RotatePoint(bx, by, cx, cy, angle)) return false;
            const std::int32_t lx = std::min(ax, bx), ly = std::min(ay, by);
            const std::int32_t hx = std::max(ax, bx), hy = std::max(ay, by);
            if (len == 4)
                out = {h, Word(lx), Word(ly),
                       std::uint32_t(std::int64_t(hy) - ly) << 16 | std::uint32_t(std::int64_t(hx) - lx)};
            else
                out = {h, Word(lx), Word(ly), Word(hx), Word(hy)};
        } else {
            // Turned by another angle the rectangle becomes a box along (1, 0).
            const std::int64_t mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
            const std::int64_t l = std::abs(x2 - x1), w = std::abs(y2 - y1);
            if (!FitsInt32(mx) || !FitsInt32(my) || !FitsInt32(l) || !FitsInt32(w)) return false;
            if (len == 4)
                out = {ReplaceLengthAndType(h, 5, Box), Word(mx), Word(my),
                       std::uint32_t(l) << 16 | std::uint32_t(w), PackDirection(1, 0)};
            else
                out = {ReplaceLengthAndType(h, 6, Box), Word(mx), Word(my), Word(w), Word(l),
                       PackDirection(1, 0)};
            turnBox(out);
        }
        break;
    }
    case Box: turnBox(out); break;
    case Polygon:
    case Wire:
    case ShortPolygon:
    case ShortWire: {
        const std::uint32_t type = RecordType(h);
        const bool wire = type == Wire || type == ShortWire;
        std::vector<Pt> pts = DecodePoints(rec);
        for (Pt& p : pts) {
            std::int32_t x = std::int32_t(p.x), y = std::int32_t(p.y);
            if (!RotatePoint(x, y, cx, cy, angle)) ok = false;
            p = {x, y};
        }
        if (type == Polygon || type == Wire) {
            // Long forms stay long.
            Pt lo{INT64_MAX, INT64_MAX}, hi{INT64_MIN, INT64_MIN};
            for (const Pt& p : pts) {
                lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
                hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
            }
            if (!pts.empty()) {
                out[1] = Word(lo.x), out[2] = Word(lo.y), out[3] = Word(hi.x), out[4] = Word(hi.y);
            }
            const std::size_t first = wire ? 6 : 5;
            for (std::size_t k = 0; k < pts.size(); ++k) {
                out[first + 2 * k] = Word(pts[k].x);
                out[first + 2 * k + 1] = Word(pts[k].y);
            }
        } else {
            out = PathWords(h, wire, wire ? Int(rec[5]) : 0, pts);
        }
        break;
    }
    case Circle:
    case Ring: turn(out[1], out[2]); break;
    default: break;
    }
    return ok;
}

// ---- Applying the new words ---------------------------------------------------------------

void VEXLayout::ReplaceTopLevel(ElementRecord* rec, const std::vector<std::uint32_t>& words) {
    const std::size_t index = IndexOf(rec);
    ElementRecord* at = ReserveElementSpace(words.size());
    if (!at) return;   // the record stays as it was
    std::copy(words.begin(), words.end(), at);
    const std::size_t newIndex = elementEnd_;
    SetElementEnd(elementEnd_ + words.size());
    if (primary_ == std::int64_t(index)) primary_ = std::int64_t(newIndex);
    MarkForRemoval(ElementAt(index));
}

namespace {
bool SameShape(const std::uint32_t* rec, const std::vector<std::uint32_t>& words) {
    return words.size() == RecordLength(rec[0]) && RecordType(words[0]) == RecordType(rec[0]);
}
}  // namespace

void VEXLayout::ScaleElement(ElementRecord* rec, double fx, double fy, std::int32_t cx,
                             std::int32_t cy) {
    if (!rec || !ListsAvailable()) return;
    const std::uint32_t type = RecordType(rec[0]);
    if (type == GroupRef) {
        Fit fit;
        const Scale s{fx, fy, cx, cy, fit};
        const std::int32_t x0 = s.X(Int(rec[1])), x1 = s.X(Int(rec[3]));
        const std::int32_t y0 = s.Y(Int(rec[2])), y1 = s.Y(Int(rec[4]));
        if (!fit.ok) return Refuse("ScaleElement()");
        rec[1] = Word(std::min(x0, x1)), rec[3] = Word(std::max(x0, x1));
        rec[2] = Word(std::min(y0, y1)), rec[4] = Word(std::max(y0, y1));
        const std::int32_t id = Int(rec[5]);
        if (GroupHeader* g = GetGroup(id)) {
            BoundsMemo memo(*this);
            g[GhXmin] = rec[1], g[GhYmin] = rec[2], g[GhXmax] = rec[3], g[GhYmax] = rec[4];
            ScaleGroupMembers(id, fx, fy, cx, cy);
            ComputeElementBounds(rec);
        }
        return;
    }
    if (type == SymbolRef) return SizeSymbol(rec, fx, fy, cx, cy);
    std::vector<std::uint32_t> out;
    if (!ScaleWords(rec, fx, fy, cx, cy, out)) return Refuse("ScaleElement()");
    if (SameShape(rec, out))
        std::copy(out.begin(), out.end(), rec);
    else
        ReplaceTopLevel(rec, out);
}

void VEXLayout::SizeSymbol(ElementRecord* rec, double fx, double fy, std::int32_t cx,
                           std::int32_t cy) {
    if (!rec || RecordType(rec[0]) != SymbolRef || RecordLength(rec[0]) < 18) return;
    TransformMatrix m = ReadMatrix(rec);
    m.a *= fx, m.c *= fx, m.b *= fy, m.d *= fy;
    m.tx = cx + fx * (m.tx - cx);
    m.ty = cy + fy * (m.ty - cy);
    WriteMatrix(rec, m);
    ComputeElementBounds(rec);
}

namespace {
void TurnMatrix(std::uint32_t* rec, std::int32_t cx, std::int32_t cy, int angle) {
    TransformMatrix m = ReadMatrix(rec);
    const double theta = -angle * std::numbers::pi / 1800, C = std::cos(theta), S = std::sin(theta);
    const double a = m.a * C - m.b * S, b = m.a * S + m.b * C;
    const double c = m.c * C - m.d * S, d = m.c * S + m.d * C;
    const double tx = m.tx - cx, ty = m.ty - cy;
    m.a = a, m.b = b, m.c = c, m.d = d;
    m.tx = tx * C - ty * S + cx;
    m.ty = tx * S + ty * C + cy;
    WriteMatrix(rec, m);
}
}  // namespace

bool VEXLayout::RotateElement(ElementRecord* rec, std::int32_t cx, std::int32_t cy, int angle) {
    if (!rec || !ListsAvailable()) return false;
    while (angle < 0) angle += 3600;
    const std::uint32_t type = RecordType(rec[0]);
    if (type < 1 || type > 12) return false;
    if (type == GroupRef) {
        const std::int32_t id = Int(rec[5]);
        if (GetGroup(id)) {
            BoundsMemo memo(*this);
            RotateGroupMembers(id, cx, cy, angle);
            ComputeElementBounds(rec);
        }
        return true;
    }
    if (type == SymbolRef) {
        if (RecordLength(rec[0]) < 18) return false;
        TurnMatrix(rec, cx, cy, angle);
        ComputeElementBounds(rec);
        return true;
    }
    std::vector<std::uint32_t> out;
    if (!RotateWords(rec, cx, cy, angle, out)) return Refuse("RotateElement()"), false;
    if (SameShape(rec, out))
        std::copy(out.begin(), out.end(), rec);
    else
        ReplaceTopLevel(rec, out);
    return true;
}

// ---- Group members --------------------------------------------------------------------------

void VEXLayout::ReplaceGroupMember(std::uint32_t* member, std::size_t groupPos,
                                   const std::vector<std::uint32_t>& words) {
    const std::int32_t id = Int(groups_[groupPos]);
    if (SameShape(member, words)) {
        std::copy(words.begin(), words.end(), member);
        return;
    }
    std::uint32_t* at = ResizeGroupItem(id, member, std::uint32_t(words.size()));
    if (!at) return;   // the member stays as it was
    std::copy(words.begin(), words.end(), at);
}

// The groups that members reference are walked depth first on a stack of their own. Each
// group's new members are collected apart and written back once the group is done: in place
// when their length is the same, else kept for one rewrite of the list when the whole
// operation ends, so that neither many resized members nor many resized groups move the list
// more than once. A finished group's box is computed from its new members and the boxes of
// the groups below it, and the reference to it takes that box. enterRef prepares a copied
// group reference and says whether its group is to be walked; leaf appends the transformed
// words of any other member.
template <class EnterRef, class Leaf>
void VEXLayout::WalkGroupMembers(std::int32_t groupId, EnterRef&& enterRef, Leaf&& leaf) {
    CloseGroupGap();
    if (!transformPath_.insert(groupId).second) return;   // a group inside itself
    BoundsMemo memo(*this);
    GroupRewrites rewrites(*this);
    struct Frame {
        std::int32_t id;
        std::size_t off;
        std::int64_t openRef;   // offset in body of the reference to the group walked above
        std::vector<std::uint32_t> body;
    };
    std::vector<Frame> stack;
    stack.push_back({groupId, GroupHeaderWords, -1, {}});
    // The finished group's members go back, its box into its header and the memo.
    auto finish = [&](Frame& f) {
        Box32 box = BodyBox(f.body.data(), f.body.data() + f.body.size());
        if (box.Empty()) box = {0, 0, 1, 1};
        const std::int64_t pos = FindGroupPos(f.id);
        if (pos < 0) return box;
        std::uint32_t* h = GroupAt(std::size_t(pos));
        if (f.body.size() + GroupHeaderWords == h[GhSize])
            std::copy(f.body.begin(), f.body.end(), h + GroupHeaderWords);
        else
            pendingBodies_[f.id] = std::move(f.body);
        h[GhXmin] = Word(box.x0), h[GhXmax] = Word(box.x1), h[GhYmin] = Word(box.y0), h[GhYmax] = Word(box.y1);
        auto& entry = boxMemo_->groups[f.id];
        entry.done = true;
        entry.box = box;
        return box;
    };
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::int64_t pos = FindGroupPos(f.id);
        const std::size_t size = pos < 0 ? 0 : groups_[std::size_t(pos) + GhSize];
        const std::uint32_t* m = pos < 0 ? nullptr : GroupAt(std::size_t(pos) + f.off);
        const std::uint32_t len = f.off < size ? RecordLength(m[0]) : 0;
        if (len == 0 || f.off + len > size) {
            // Words that do not make a whole member stay as they are.
            if (f.off < size) f.body.insert(f.body.end(), m, m + (size - f.off));
            const Box32 box = finish(f);
            transformPath_.erase(f.id);
            stack.pop_back();
            if (!stack.empty() && stack.back().openRef >= 0) {
                Frame& parent = stack.back();
                std::uint32_t* ref = parent.body.data() + parent.openRef;
                ref[1] = Word(box.x0), ref[2] = Word(box.y0), ref[3] = Word(box.x1), ref[4] = Word(box.y1);
                parent.openRef = -1;
            }
            continue;
        }
        f.off += len;
        if (RecordType(m[0]) != GroupRef || len < 6) {
            leaf(m, f.body);
            continue;
        }
        const std::size_t at = f.body.size();
        f.body.insert(f.body.end(), m, m + len);
        if (!enterRef(f.body.data() + at)) continue;
        const std::int32_t child = Int(f.body[at + 5]);
        if (transformPath_.insert(child).second) {
            f.openRef = std::int64_t(at);
            stack.push_back({child, GroupHeaderWords, -1, {}});   // f is invalid from here
            continue;
        }
        // A group inside itself: nothing to walk.
        ComputeElementBounds(f.body.data() + at);
    }
}

// A member whose new form does not fit a record's length stays as it was, as a resize in
// place would refuse it.
void VEXLayout::TakeMemberWords(const std::uint32_t* member, const std::vector<std::uint32_t>& words,
                                std::vector<std::uint32_t>& body) {
    const std::uint32_t oldLength = RecordLength(member[0]);
    if (words.size() <= 0xFFFFu) {
        body.insert(body.end(), words.begin(), words.end());
        return;
    }
    const std::int64_t needed = std::int64_t(groupEnd_ + words.size()) - oldLength;
    Message(CFormat("ResizeGroupItem: Unable to allocate more memory!\nRequired space: %ld, "
                    "current space: %ld\nNew object size: %ld, old size: %ld",
                    needed, std::int64_t(groupEnd_), std::int64_t(words.size()), std::int64_t(oldLength)),
            "Error", true);
    body.insert(body.end(), member, member + oldLength);
}

// Writes the members kept by the walks into the list in one pass from the first group that
// changed length; the index follows every definition that moved.
void VEXLayout::ApplyGroupRewrites() {
    if (pendingBodies_.empty()) return;
    // Runs as a guard ends, also while an exception leaves: it must not throw.
    try {
        RewriteGroups();
    } catch (const std::exception&) {
        ++failures_;
        pendingBodies_.clear();
        Message("ResizeGroupItem: Unable to allocate more memory!", "Error", true);
    }
}

void VEXLayout::RewriteGroups() {
    CloseGroupGap();
    std::size_t from = SIZE_MAX;
    for (const auto& [id, body] : pendingBodies_)
        if (const std::int64_t pos = FindGroupPos(id); pos >= 0) from = std::min(from, std::size_t(pos));
    if (from == SIZE_MAX) {
        pendingBodies_.clear();
        return;
    }
    std::vector<std::uint32_t> tail;
    std::vector<std::pair<std::size_t, std::size_t>> moved;   // old and new position
    std::size_t p = from;
    while (p < groupEnd_ && groups_[p] != 0) {
        const std::uint32_t size = groups_[p + GhSize];
        if (size < GroupHeaderWords || p + size > groupEnd_) break;
        const std::size_t to = from + tail.size();
        const auto it = pendingBodies_.find(Int(groups_[p]));
        tail.insert(tail.end(), groups_.begin() + std::ptrdiff_t(p), groups_.begin() + std::ptrdiff_t(p + GroupHeaderWords));
        if (it != pendingBodies_.end() && FindGroupPos(it->first) == std::int64_t(p)) {
            tail[to - from + GhSize] = std::uint32_t(GroupHeaderWords + it->second.size());
            tail.insert(tail.end(), it->second.begin(), it->second.end());
        } else {
            tail.insert(tail.end(), groups_.begin() + std::ptrdiff_t(p + GroupHeaderWords),
                        groups_.begin() + std::ptrdiff_t(p + size));
        }
        if (to != p) moved.emplace_back(p, to);
        p += size;
    }
    tail.insert(tail.end(), groups_.begin() + std::ptrdiff_t(p), groups_.begin() + std::ptrdiff_t(groupEnd_));
    pendingBodies_.clear();
    const std::size_t end = from + tail.size();
    if (!Grow(groups_, end + 1)) {
        Message(CFormat("ResizeGroupItem: Unable to allocate more memory!\nRequired space: %ld, "
                        "current space: %ld",
                        std::int64_t(end), std::int64_t(groupEnd_)),
                "Error", true);
        return;   // the members stay as they were
    }
    for (const auto& [oldPos, newPos] : moved) {
        const auto it = groupIndex_.find(Int(groups_[oldPos]));
        if (it != groupIndex_.end() && it->second == oldPos) it->second = newPos;
    }
    std::copy(tail.begin(), tail.end(), groups_.begin() + std::ptrdiff_t(from));
    if (end < groupEnd_)
        std::fill(groups_.begin() + std::ptrdiff_t(end), groups_.begin() + std::ptrdiff_t(groupEnd_ + 1), 0u);
    groupEnd_ = end;
    groups_[groupEnd_] = 0;
}

namespace {
// The scaled box of a group reference, false when it does not fit.
bool ScaleRefBox(std::uint32_t* member, double fx, double fy, std::int32_t cx, std::int32_t cy) {
    Fit fit;
    const Scale s{fx, fy, cx, cy, fit};
    const std::int32_t x0 = s.X(Int(member[1])), x1 = s.X(Int(member[3]));
    const std::int32_t y0 = s.Y(Int(member[2])), y1 = s.Y(Int(member[4]));
    if (!fit.ok) return false;
    member[1] = Word(std::min(x0, x1)), member[3] = Word(std::max(x0, x1));
    member[2] = Word(std::min(y0, y1)), member[4] = Word(std::max(y0, y1));
    return true;
}
}  // namespace

void VEXLayout::ScaleGroupMembers(std::int32_t groupId, double fx, double fy, std::int32_t cx,
                                  std::int32_t cy) {
    std::vector<std::uint32_t> scratch;
    WalkGroupMembers(
        groupId,
        [&](std::uint32_t* member) {
            if (!ScaleRefBox(member, fx, fy, cx, cy)) return Refuse("ScaleGroupMember()"), false;
            GroupHeader* g = GetGroup(Int(member[5]));
            if (!g) return false;
            g[GhXmin] = member[1], g[GhYmin] = member[2], g[GhXmax] = member[3], g[GhYmax] = member[4];
            return true;
        },
        [&](const std::uint32_t* member, std::vector<std::uint32_t>& body) {
            const std::size_t at = body.size();
            const std::uint32_t len = RecordLength(member[0]);
            if (RecordType(member[0]) == SymbolRef) {
                body.insert(body.end(), member, member + len);
                return SizeSymbol(body.data() + at, fx, fy, cx, cy);
            }
            if (!ScaleWords(member, fx, fy, cx, cy, scratch)) {
                Refuse("ScaleGroupMember()");
                body.insert(body.end(), member, member + len);
                return;
            }
            TakeMemberWords(member, scratch, body);
        });
}

void VEXLayout::ScaleGroupMember(std::uint32_t* member, double fx, double fy, std::int32_t cx,
                                 std::int32_t cy, std::size_t groupPos) {
    if (!member || !ListsAvailable()) return;
    const std::int32_t owner = Int(groups_[groupPos]);
    const std::size_t off = std::size_t(member - groups_.data()) - groupPos;
    const std::uint32_t type = RecordType(member[0]);
    if (type == GroupRef) {
        if (!ScaleRefBox(member, fx, fy, cx, cy)) return Refuse("ScaleGroupMember()");
        const std::int32_t id = Int(member[5]);
        if (GroupHeader* g = GetGroup(id)) {
            BoundsMemo memo(*this);
            g[GhXmin] = member[1], g[GhYmin] = member[2], g[GhXmax] = member[3], g[GhYmax] = member[4];
            ScaleGroupMembers(id, fx, fy, cx, cy);
            const std::int64_t pos = FindGroupPos(owner);
            if (pos < 0) return;
            ComputeElementBounds(GroupAt(std::size_t(pos) + off));
        }
        return;
    }
    if (type == SymbolRef) return SizeSymbol(member, fx, fy, cx, cy);
    std::vector<std::uint32_t> out;
    if (!ScaleWords(member, fx, fy, cx, cy, out)) return Refuse("ScaleGroupMember()");
    ReplaceGroupMember(member, groupPos, out);
}

void VEXLayout::RotateGroupMembers(std::int32_t groupId, std::int32_t cx, std::int32_t cy, int angle) {
    while (angle < 0) angle += 3600;
    std::vector<std::uint32_t> scratch;
    WalkGroupMembers(
        groupId, [&](std::uint32_t* member) { return GetGroup(Int(member[5])) != nullptr; },
        [&](const std::uint32_t* member, std::vector<std::uint32_t>& body) {
            const std::size_t at = body.size();
            const std::uint32_t len = RecordLength(member[0]);
            const std::uint32_t type = RecordType(member[0]);
            body.insert(body.end(), member, member + len);
            if (type < 1 || type > 12) return;
            if (type == SymbolRef) {
                if (len < 18) return;
                TurnMatrix(body.data() + at, cx, cy, angle);
                ComputeElementBounds(body.data() + at);
                return;
            }
            if (!RotateWords(member, cx, cy, angle, scratch)) return Refuse("RotateGroupMember()");
            body.resize(at);
            TakeMemberWords(member, scratch, body);
        });
}

bool VEXLayout::RotateGroupMember(std::uint32_t* member, std::int32_t cx, std::int32_t cy,
                                  int angle, std::size_t groupPos) {
    if (!member || !ListsAvailable()) return false;
    while (angle < 0) angle += 3600;
    const std::int32_t owner = Int(groups_[groupPos]);
    const std::size_t off = std::size_t(member - groups_.data()) - groupPos;
    const std::uint32_t type = RecordType(member[0]);
    if (type < 1 || type > 12) return false;
    if (type == GroupRef) {
        const std::int32_t id = Int(member[5]);
        if (GetGroup(id)) {
            BoundsMemo memo(*this);
            RotateGroupMembers(id, cx, cy, angle);
            const std::int64_t pos = FindGroupPos(owner);
            if (pos < 0) return true;
            ComputeElementBounds(GroupAt(std::size_t(pos) + off));
        }
        return true;
    }
    if (type == SymbolRef) {
        if (RecordLength(member[0]) < 18) return false;
        TurnMatrix(member, cx, cy, angle);
        ComputeElementBounds(member);
        return true;
    }
    std::vector<std::uint32_t> out;
    if (!RotateWords(member, cx, cy, angle, out)) return Refuse("RotateGroupMember()"), false;
    ReplaceGroupMember(member, groupPos, out);
    return true;
}

// ---- The selection ---------------------------------------------------------------------------

// Records that a pass appends behind the noted end are not transformed again.
template <class Edit>
bool VEXLayout::EditSelectedFrom(std::size_t from, Edit&& edit) {
    {
        GroupRewrites rewrites(*this);
        const std::size_t end = elementEnd_;
        for (std::size_t idx = from; idx < end;) {
            const std::uint32_t h = elements_[idx];
            const std::uint32_t len = RecordLength(h);
            if (len == 0) break;
            if (h & kSelectedBit) edit(ElementAt(idx));
            idx += len;
        }
    }
    PurgeRange(from);
    return true;
}

bool VEXLayout::ScaleRange(std::size_t from, double fx, double fy, std::int32_t cx, std::int32_t cy) {
    return EditSelectedFrom(from, [&](ElementRecord* e) { ScaleElement(e, fx, fy, cx, cy); });
}

bool VEXLayout::RotateRange(std::size_t from, std::int32_t cx, std::int32_t cy, int angle) {
    return EditSelectedFrom(from, [&](ElementRecord* e) { RotateElement(e, cx, cy, angle); });
}

bool VEXLayout::ScaleSelected(double fx, double fy, std::int32_t cx, std::int32_t cy) {
    if (!ListsAvailable()) return false;
    const ElementRecord* first = FirstSelected();
    if (!first) return false;
    return ScaleRange(IndexOf(first), fx, fy, cx, cy);
}

bool VEXLayout::RotateSelected(std::int32_t cx, std::int32_t cy, int angle) {
    if (!ListsAvailable()) return false;
    const ElementRecord* first = FirstSelected();
    if (!first) return false;
    return RotateRange(IndexOf(first), cx, cy, angle);
}
