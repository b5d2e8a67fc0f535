#include "Editobjects.h"

#include "Unitconvert.h"
#include "Unitlayout.h"
#include "Unitmembers.h"
#include "Unitmiscfunctions.h"
#include "Unitselection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
using Words = std::vector<std::int32_t>;

double Round(double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); }

bool Fits(double v) {
    return v >= double(std::numeric_limits<std::int32_t>::min()) &&
           v <= double(std::numeric_limits<std::int32_t>::max());
}

// Rounds half away from zero into `out`; false (out untouched) outside the int32 range.
bool Store(double v, std::int32_t& out) {
    const double r = Round(v);
    if (!Fits(r)) return false;
    out = std::int32_t(r);
    return true;
}

bool FitsWidth(double v) { return v >= 0 && v <= double(0x0FFFFFFF); }

int Kind(const Words& w) { return HeaderKind(w[0]); }
int Len(const Words& w) { return HeaderLength(w[0]); }

bool IsOwner(std::int32_t header) {
    const int k = HeaderKind(header);
    return (k == DPTEXT || k == DPGROUP) && !HeaderHas(header, DPMEMBER);
}

// The members that follow an owner: at most `count`, while they carry DPMEMBER.
std::vector<RecordIndex> MembersOf(const SymbolDescription& s, RecordIndex owner, std::int32_t count) {
    std::vector<RecordIndex> out;
    RecordIndex m = s.NextRecord(owner);
    for (std::int32_t i = 0; i < count && m != NoRecord; ++i, m = s.NextRecord(m)) {
        if (!HeaderHas(s.Header(m), DPMEMBER)) break;
        out.push_back(m);
    }
    return out;
}

// The new words of one record (members not included); false refuses the edit.
using Change = std::function<bool(const SymbolDescription&, Words&, Words* intermediate)>;

struct Planned {
    RecordIndex index;
    Words words;
    Words intermediate;   // pushed as a second UNDO_CHANGED when not empty
};

// The words fit a record: length 1..65535, as its header says.
bool WholeRecord(const Words& w) {
    return !w.empty() && w.size() <= std::size_t(MaxRecordWords) && HeaderLength(w[0]) == int(w.size());
}

// Computes the record and, for an owner, its members; changes all of them or none. The
// members go in with the record in one pass over the buffer when any changes length.
RecordIndex Apply(SymbolDescription& s, RecordIndex r, const Change& change, bool members) {
    if (!s.IsValidRecord(r)) return r;
    std::vector<RecordIndex> targets{r};
    if (members && IsOwner(s.Header(r)) && HeaderLength(s.Header(r)) > 3) {
        const auto m = MembersOf(s, r, s.RecordWords(r)[3]);
        targets.insert(targets.end(), m.begin(), m.end());
    }
    std::vector<Planned> plan;
    bool resized = false;
    for (const RecordIndex t : targets) {
        const auto rec = s.Record(t);
        Planned p{t, Words(rec.begin(), rec.end()), {}};
        if (!change(s, p.words, &p.intermediate) || !WholeRecord(p.words)) return r;
        resized |= p.words.size() != rec.size();
        plan.push_back(std::move(p));
    }
    // The undo entries are those of changing one after the other: each later target at the
    // index it has once the ones before it have their new length.
    std::int64_t shift = 0;
    for (const Planned& p : plan) {
        const RecordIndex at = RecordIndex(p.index + shift);
        s.UndoList().PushChanged(at, s.Record(p.index));
        if (!p.intermediate.empty()) s.UndoList().PushChanged(at, p.intermediate);
        shift += std::int64_t(p.words.size()) - HeaderLength(s.Header(p.index));
    }
    if (!resized) {
        for (const Planned& p : plan) std::copy(p.words.begin(), p.words.end(), s.RecordWords(p.index));
        return r;
    }
    std::vector<RestoredRecord> records;
    records.reserve(plan.size());
    for (const Planned& p : plan) records.push_back({p.index, p.words});
    s.ReplaceRecords(records);
    return r;
}

// ---- move ----

bool Shift(std::int32_t& v, std::int64_t d) { return Store(double(std::int64_t(v) + d), v); }

bool MoveWords(Words& w, std::int32_t dx, std::int32_t dy) {
    const int len = Len(w);
    const auto pair = [&](int i) { return Shift(w[std::size_t(i)], dx) && Shift(w[std::size_t(i + 1)], dy); };
    const auto matrix = [&](int word) {
        TransformMatrix m = ReadMatrix(w.data() + word);
        m.tx += dx;
        m.ty += dy;
        WriteMatrix(w.data() + word, m);
    };
    switch (Kind(w)) {
    case DPRECT:
    case DPMEAS: return len >= 5 && pair(1) && pair(3);
    case DPBOX:
    case DPCIRCLE:
    case DPRING:
    case DPGROUP: return len >= 4 && pair(1);
    case DPPOLY:
    case DPWIRE: {
        const int first = Kind(w) == DPPOLY ? 5 : 6;
        if (len < first) return false;
        if (!pair(1) || !pair(3)) return false;
        for (int i = first; i + 1 < len; i += 2)
            if (!pair(i)) return false;
        return true;
    }
    case DPARCWIRE: return len >= 8 && pair(1) && pair(3) && pair(5);
    case DPTEXT:
        if (len < TextMatrixWord + 12 || !pair(1)) return false;
        matrix(TextMatrixWord);
        return true;
    case DPSYMBOL:
        if (len < 18 || !pair(1) || !pair(3)) return false;
        matrix(CallMatrixWord);
        return true;
    default: return true;
    }
}

// ---- rotate ----

bool RotatedPoint(double x, double y, double cx, double cy, double angle, double& ox, double& oy) {
    const double dx = x - cx, dy = y - cy;
    if (angle == 0) {
        ox = x, oy = y;
    } else if (angle == 90) {
        ox = Round(cx - dy), oy = Round(cy + dx);
    } else if (angle == -90) {
        ox = Round(cx + dy), oy = Round(cy - dx);
    } else if (angle == 180 || angle == -180) {
        ox = Round(cx - dx), oy = Round(cy - dy);
    } else if (dx == 0 && dy == 0) {
        ox = x, oy = y;
    } else {
        const double rho = std::sqrt(dx * dx + dy * dy);
        const double t = std::atan2(dy, dx) + angle * kPi / 180;
        ox = Round(cx + Round(rho * std::cos(t)));
        oy = Round(cy + Round(rho * std::sin(t)));
    }
    return Fits(ox) && Fits(oy);
}

bool RotatePair(Words& w, int i, double cx, double cy, double angle) {
    double x, y;
    if (!RotatedPoint(w[std::size_t(i)], w[std::size_t(i + 1)], cx, cy, angle, x, y)) return false;
    w[std::size_t(i)] = std::int32_t(x), w[std::size_t(i + 1)] = std::int32_t(y);
    return true;
}

bool RotateWords(const SymbolDescription& s, Words& w, double cx, double cy, double angle) {
    const int len = Len(w);
    switch (Kind(w)) {
    case DPRECT: {
        if (len < 5) return false;
        const double x0 = w[1], y0 = w[2], x1 = w[3], y1 = w[4];
        Words box(6);
        box[0] = WithLength(std::int32_t((std::uint32_t(w[0]) & 0xE0FFFFFFu) | (std::uint32_t(DPBOX) << 24)), 6);
        if (!Store((x0 + x1) / 2, box[1]) || !Store((y0 + y1) / 2, box[2]) ||
            !Store(std::fabs(x0 - x1), box[3]) || !Store(std::fabs(y0 - y1), box[4]))
            return false;
        box[5] = 0;
        w = std::move(box);
        return RotateWords(s, w, cx, cy, angle);
    }
    case DPBOX: {
        if (len < 6 || !RotatePair(w, 1, cx, cy, angle)) return false;
        double a = double(w[5]) + Round(angle * 1000);
        if (a > 180000) a -= 360000;
        else if (a < -180000) a += 360000;
        return Store(a, w[5]);
    }
    case DPPOLY:
    case DPWIRE: {
        const int first = Kind(w) == DPPOLY ? 5 : 6;
        if (len < first) return false;
        for (int i = first; i + 1 < len; i += 2)
            if (!RotatePair(w, i, cx, cy, angle)) return false;
        if (Kind(w) == DPPOLY) SymbolDescription::UpdatePolygonExtent(w.data());
        else SymbolDescription::UpdateWireExtent(w.data());
        return true;
    }
    case DPCIRCLE:
    case DPRING: return len >= 4 && RotatePair(w, 1, cx, cy, angle);
    case DPARCWIRE:
        return len >= 8 && RotatePair(w, 1, cx, cy, angle) && RotatePair(w, 3, cx, cy, angle) &&
               RotatePair(w, 5, cx, cy, angle);
    case DPTEXT: {
        if (len < TextMatrixWord + 12 || !RotatePair(w, 1, cx, cy, angle)) return false;
        TransformMatrix m = ReadMatrix(w.data() + TextMatrixWord);
        RotateMatrix(m, cx, cy, angle);
        WriteMatrix(w.data() + TextMatrixWord, m);
        return true;
    }
    case DPMEAS: return len >= 5 && RotatePair(w, 1, cx, cy, angle) && RotatePair(w, 3, cx, cy, angle);
    case DPGROUP: return len >= 3 && RotatePair(w, 1, cx, cy, angle);
    case DPSYMBOL: {
        if (len < 18) return false;
        TransformMatrix m = ReadMatrix(w.data() + CallMatrixWord);
        RotateMatrix(m, cx, cy, angle);
        WriteMatrix(w.data() + CallMatrixWord, m);
        if (const SymbolDescription* called = s.Owner().SymbolById(w[CallIdWord])) called->SetCallExtent(w.data());
        return true;
    }
    default: return true;
    }
}

// ---- scale ----

struct Scaling {
    double cx, cy, sx, sy;
    bool X(std::int32_t& v) const { return Store(cx + sx * (double(v) - cx), v); }
    bool Y(std::int32_t& v) const { return Store(cy + sy * (double(v) - cy), v); }
    bool Pair(Words& w, int i) const { return X(w[std::size_t(i)]) && Y(w[std::size_t(i + 1)]); }
    bool Extent(Words& w) const {
        if (!Pair(w, 1) || !Pair(w, 3)) return false;
        if (w[1] > w[3]) std::swap(w[1], w[3]);
        if (w[2] > w[4]) std::swap(w[2], w[4]);
        return true;
    }
    void Matrix(Words& w, int word) const {
        TransformMatrix m = ReadMatrix(w.data() + word);
        m.a *= sx, m.c *= sx, m.b *= sy, m.d *= sy;
        m.tx = cx + sx * (m.tx - cx);
        m.ty = cy + sy * (m.ty - cy);
        WriteMatrix(w.data() + word, m);
    }
    // Width words: the mean factor, bits above the width kept.
    bool Width(std::int32_t& word, std::uint32_t keepMask) const {
        const double v = Round((std::fabs(sx) + std::fabs(sy)) * WidthOf(word) / 2);
        if (!FitsWidth(v)) return false;
        word = std::int32_t((std::uint32_t(word) & keepMask) | std::uint32_t(v));
        return true;
    }
};

bool ScalePoints(const Scaling& k, Words& w, int first) {
    for (int i = first; i + 1 < Len(w); i += 2)
        if (!k.Pair(w, i)) return false;
    return true;
}

bool ScaleWords(Words& w, const Scaling& k, Words* intermediate) {
    const int len = Len(w);
    const bool same = std::fabs(k.sx) == std::fabs(k.sy);
    const bool mirror = k.sx != k.sy;
    const int kind = Kind(w);
    if (!same && (kind == DPBOX || kind == DPWIRE || kind == DPCIRCLE || kind == DPRING || kind == DPARCWIRE)) {
        Words poly;
        if (PolygonWordsOf(w.data(), poly)) {
            if (intermediate) *intermediate = poly;
            w = std::move(poly);
            return ScaleWords(w, k, nullptr);
        }
        const bool noOutline = len >= 8 && (WidthOf(w[7]) == 0 || (w[1] == w[3] && w[2] == w[4]) ||
                                             (w[5] == w[3] && w[6] == w[4]));
        if (kind == DPARCWIRE && noOutline) {
            // No outline to distort (a width of 0, or an end on the centre): the points scale.
            if (!k.Pair(w, 1) || !k.Pair(w, 3) || !k.Pair(w, 5)) return false;
            if (k.sx * k.sy < 0) {
                std::swap(w[1], w[5]);
                std::swap(w[2], w[6]);
            }
            return k.Width(w[7], 0xF0000000u);
        }
        return false;
    }
    switch (kind) {
    case DPRECT:
    case DPMEAS: return len >= 5 && k.Pair(w, 1) && k.Pair(w, 3);
    case DPPOLY:
        if (len < 5 || !k.Extent(w) || !ScalePoints(k, w, 5)) return false;
        return true;
    case DPTEXT:
        if (len < TextMatrixWord + 12 || !k.Pair(w, 1)) return false;
        k.Matrix(w, TextMatrixWord);
        return true;
    case DPGROUP: return len >= 3 && k.Pair(w, 1);
    case DPSYMBOL:
        if (len < 18 || !k.Extent(w)) return false;
        k.Matrix(w, CallMatrixWord);
        return true;
    case DPBOX: {
        if (len < 6 || !k.Pair(w, 1)) return false;
        if (!Store(std::fabs(k.sx * w[3]), w[3]) || !Store(std::fabs(k.sy * w[4]), w[4])) return false;
        if (mirror) {
            std::int64_t a = -std::int64_t(w[5]);
            while (a > 90000) a -= 180000;
            while (a < -89999) a += 180000;
            w[5] = std::int32_t(a);
        }
        return true;
    }
    case DPWIRE:
        if (len < 6 || !k.Extent(w) || !k.Width(w[5], 0xF0000000u)) return false;
        return ScalePoints(k, w, 6);
    case DPCIRCLE: return len >= 4 && k.Pair(w, 1) && Store(std::fabs(k.sx * w[3]), w[3]);
    case DPRING:
        return len >= 5 && k.Pair(w, 1) && Store(std::fabs(k.sx * w[3]), w[3]) &&
               Store(std::fabs(k.sy * w[4]), w[4]);
    case DPARCWIRE:
        if (len < 8 || !k.Pair(w, 1) || !k.Pair(w, 3) || !k.Pair(w, 5)) return false;
        if (mirror) {
            std::swap(w[1], w[5]);
            std::swap(w[2], w[6]);
        }
        return k.Width(w[7], 0xF0000000u);
    default: return true;
    }
}

// ---- grow ----

bool GrowWords(Words& w, std::int32_t d) {
    const int len = Len(w);
    const double dd = d;
    switch (Kind(w)) {
    case DPRECT: {
        if (len < 5) return false;
        const double x0 = std::min(w[1], w[3]), y0 = std::min(w[2], w[4]);
        const double x1 = std::max(w[1], w[3]), y1 = std::max(w[2], w[4]);
        return Store(x0 - dd, w[1]) && Store(y0 - dd, w[2]) && Store(x1 + dd, w[3]) && Store(y1 + dd, w[4]);
    }
    case DPBOX: return len >= 6 && Store(w[3] + 2 * dd, w[3]) && Store(w[4] + 2 * dd, w[4]);
    case DPPOLY: {
        if (len < 5) return false;
        int n = (len - 5) / 2;
        n = OffsetPolygon(w.data() + 5, n, d);
        if (n < 3) return false;
        w.resize(std::size_t(2 * n + 5));
        w[0] = WithLength(w[0], 2 * n + 5);
        SymbolDescription::UpdatePolygonExtent(w.data());
        return true;
    }
    case DPWIRE:
    case DPARCWIRE: {
        const int at = Kind(w) == DPWIRE ? 5 : 7;
        if (len <= at) return false;
        const double v = std::fabs(WidthOf(w[std::size_t(at)]) + 2 * dd);
        if (!FitsWidth(v)) return false;
        w[std::size_t(at)] = std::int32_t((std::uint32_t(w[std::size_t(at)]) & 0xF0000000u) | std::uint32_t(v));
        return true;
    }
    case DPCIRCLE: return len >= 4 && Store(std::fabs(w[3] + dd), w[3]);
    case DPRING: return len >= 5 && Store(std::fabs(w[4] + 2 * dd), w[4]);
    default: return true;
    }
}

// The record and the members of a text or group as one run, each pushed as UNDO_DELETED at
// the index it has once the `removedBefore` words ahead of it are gone (as if the records
// went one after the other).
RecordRun TakeRecordAndMembers(SymbolDescription& s, RecordIndex r, std::int64_t removedBefore) {
    RecordRun run{r, 0, 0};
    const int members = MemberRecords(s, r);
    RecordIndex at = r;
    for (int i = 0; i <= members; ++i) {
        const int len = HeaderLength(s.Header(at));
        s.UndoList().PushDeleted(RecordIndex(at - removedBefore - run.words), s.Record(at));
        run.words += len;
        ++run.records;
        at += len;
    }
    return run;
}

int CountSelected(const SymbolDescription& s) {
    int n = 0;
    for (RecordIndex r = s.FirstSelected(); r != NoRecord; r = s.NextSelected(r)) ++n;
    return n;
}

template <class Op>
void ForEachSelected(SymbolDescription& s, bool keepSource, Op op) {
    if (keepSource) DuplicateSelection(s);
    for (RecordIndex r = s.FirstSelected(); r != NoRecord; r = s.NextSelected(op(r))) {
    }
    UpdateSelection(s);
}

// Every selected record's new words are planned on the buffer as it stands; those of the same
// length go in at once, those of a new length all with one pass at the end: resizing each in
// turn (a rectangle becomes a box) moved the rest of the buffer once per record. With
// `members` a text or group changes with its members. The undo entries are those of changing
// one after the other.
void ApplyToSelection(SymbolDescription& s, bool keepSource, const Change& change, bool members) {
    if (keepSource) DuplicateSelection(s);
    // The new words of the records that change length, back to back: a vector per record
    // took several times the memory of the records themselves.
    std::vector<RecordIndex> targets;
    Words words;
    std::vector<std::size_t> starts;
    const auto planned = [&](std::size_t i) {
        return std::span<const std::int32_t>(words.data() + starts[i], std::size_t(HeaderLength(words[starts[i]])));
    };
    std::int64_t shift = 0;   // growth of the planned records so far
    const auto commit = [&] {
        std::vector<RestoredRecord> records;
        records.reserve(targets.size());
        for (std::size_t i = 0; i < targets.size(); ++i) records.push_back({targets[i], planned(i)});
        s.ReplaceRecords(records);
        targets.clear();
        words.clear();
        starts.clear();
        shift = 0;
    };
    RecordIndex r = s.FirstSelected();
    while (r != NoRecord) {
        if (!targets.empty() && r <= targets.back()) {
            // A selected member of a record planned to resize: changed again on its new words.
            std::int64_t before = 0;
            for (std::size_t i = 0; i < targets.size() && targets[i] < r; ++i)
                before += std::int64_t(planned(i).size()) - HeaderLength(s.Header(targets[i]));
            commit();
            r = s.NextSelected(Apply(s, RecordIndex(r + before), change, members));
            continue;
        }
        std::vector<RecordIndex> group{r};
        if (members && IsOwner(s.Header(r)) && HeaderLength(s.Header(r)) > 3) {
            const auto m = MembersOf(s, r, s.RecordWords(r)[3]);
            group.insert(group.end(), m.begin(), m.end());
        }
        std::vector<Planned> plan;
        bool refused = false;
        for (const RecordIndex t : group) {
            const auto rec = s.Record(t);
            Planned p{t, Words(rec.begin(), rec.end()), {}};
            if (!change(s, p.words, &p.intermediate) || !WholeRecord(p.words)) {
                refused = true;
                break;
            }
            plan.push_back(std::move(p));
        }
        if (!refused) {
            for (Planned& p : plan) {
                const RecordIndex at = RecordIndex(p.index + shift);
                s.UndoList().PushChanged(at, s.Record(p.index));
                if (!p.intermediate.empty()) s.UndoList().PushChanged(at, p.intermediate);
                const int oldLen = HeaderLength(s.Header(p.index));
                if (int(p.words.size()) == oldLen) {   // moves nothing: goes in now
                    std::copy(p.words.begin(), p.words.end(), s.RecordWords(p.index));
                    continue;
                }
                shift += std::int64_t(p.words.size()) - oldLen;
                targets.push_back(p.index);
                starts.push_back(words.size());
                words.insert(words.end(), p.words.begin(), p.words.end());
            }
        }
        r = s.NextSelected(r);
    }
    commit();
    UpdateSelection(s);
}

}  // namespace

RecordIndex DeleteRecord(SymbolDescription& symbol, RecordIndex r) {
    if (!symbol.IsValidRecord(r)) return NoRecord;
    const RecordRun run = TakeRecordAndMembers(symbol, r, 0);
    symbol.RemoveRuns(std::span<const RecordRun>(&run, 1));
    return symbol.IsValidRecord(r) ? r : NoRecord;
}

void DeleteSelectedRecords(SymbolDescription& symbol) {
    std::vector<RecordRun> runs;
    std::int64_t removed = 0;
    RecordIndex r = symbol.FirstSelected();
    while (r != NoRecord) {
        const RecordRun run = TakeRecordAndMembers(symbol, r, removed);
        removed += run.words;
        if (!runs.empty() && runs.back().start + runs.back().words == run.start) {
            runs.back().words += run.words;
            runs.back().records += run.records;
        } else {
            runs.push_back(run);
        }
        // Whatever follows the removed records takes their place: it goes next when selected.
        const RecordIndex after = run.start + run.words;
        if (after >= symbol.WordsInUse()) break;
        r = symbol.IsSelected(after) ? after : symbol.NextSelected(after);
    }
    symbol.RemoveRuns(runs);
}

RecordIndex DuplicateRecord(SymbolDescription& symbol, RecordIndex r) {
    if (!symbol.IsValidRecord(r)) return r;
    if (symbol.CopyRecord(symbol, r) == NoRecord) return r;
    std::int32_t& h = symbol.RecordWords(r)[0];
    h = std::int32_t(std::uint32_t(h) & ~DPSELECTED);
    return r;
}

RecordIndex SetRecordLayer(SymbolDescription& symbol, RecordIndex r, int layer) {
    const auto change = [layer](const SymbolDescription&, Words& w, Words*) {
        const int kind = Kind(w);
        if (kind >= DPRECT && kind <= DPTEXT)
            w[0] = std::int32_t((std::uint32_t(w[0]) & 0xFF00FFFFu) | (std::uint32_t(layer & 0xFF) << 16));
        return true;
    };
    const bool text = symbol.IsValidRecord(r) && HeaderKind(symbol.Header(r)) == DPTEXT;
    return Apply(symbol, r, change, text);
}

RecordIndex MoveRecord(SymbolDescription& symbol, RecordIndex r, std::int32_t dx, std::int32_t dy) {
    return Apply(symbol, r, [=](const SymbolDescription&, Words& w, Words*) { return MoveWords(w, dx, dy); }, true);
}

RecordIndex MoveMembers(SymbolDescription& symbol, RecordIndex owner, std::int32_t count,
                        std::int32_t dx, std::int32_t dy) {
    for (const RecordIndex m : MembersOf(symbol, owner, count))
        Apply(symbol, m, [=](const SymbolDescription&, Words& w, Words*) { return MoveWords(w, dx, dy); }, false);
    return owner;
}

RecordIndex RotateRecord(SymbolDescription& symbol, RecordIndex r, double cx, double cy, double angle) {
    return Apply(symbol, r,
                 [=](const SymbolDescription& s, Words& w, Words*) { return RotateWords(s, w, cx, cy, angle); }, true);
}

RecordIndex RotateMembers(SymbolDescription& symbol, RecordIndex owner, std::int32_t count,
                          double cx, double cy, double angle) {
    // Members may change length (a rectangle becomes a box): walk them one by one.
    RecordIndex m = symbol.NextRecord(owner);
    for (std::int32_t i = 0; i < count && m != NoRecord; ++i) {
        if (!HeaderHas(symbol.Header(m), DPMEMBER)) break;
        Apply(symbol, m, [=](const SymbolDescription& s, Words& w, Words*) { return RotateWords(s, w, cx, cy, angle); },
              false);
        m = symbol.NextRecord(m);
    }
    return owner;
}

RecordIndex ScaleRecord(SymbolDescription& symbol, RecordIndex r, double cx, double cy, double sx, double sy) {
    const Scaling k{cx, cy, sx, sy};
    return Apply(symbol, r, [k](const SymbolDescription&, Words& w, Words* mid) { return ScaleWords(w, k, mid); }, true);
}

RecordIndex ScaleMembers(SymbolDescription& symbol, RecordIndex owner, std::int32_t count,
                         double cx, double cy, double sx, double sy) {
    const Scaling k{cx, cy, sx, sy};
    RecordIndex m = symbol.NextRecord(owner);
    for (std::int32_t i = 0; i < count && m != NoRecord; ++i) {
        if (!HeaderHas(symbol.Header(m), DPMEMBER)) break;
        Apply(symbol, m, [k](const SymbolDescription&, Words& w, Words* mid) { return ScaleWords(w, k, mid); }, false);
        m = symbol.NextRecord(m);
    }
    return owner;
}

RecordIndex GrowRecord(SymbolDescription& symbol, RecordIndex r, std::int32_t distance) {
    return Apply(symbol, r, [distance](const SymbolDescription&, Words& w, Words*) { return GrowWords(w, distance); },
                 false);
}

RecordIndex ReplaceRecord(SymbolDescription& symbol, RecordIndex r, std::span<const std::int32_t> newRecord) {
    if (!symbol.IsValidRecord(r) || newRecord.empty() || HeaderLength(newRecord[0]) != int(newRecord.size()))
        return r;
    if (HeaderKind(newRecord[0]) == DPPOLY && newRecord.size() < 11) return r;
    symbol.UndoList().PushChanged(r, symbol.Record(r));
    const int len = int(newRecord.size());
    if (HeaderLength(symbol.Header(r)) != len && symbol.ResizeRecord(r, len) == NoRecord) return r;
    std::copy(newRecord.begin(), newRecord.end(), symbol.RecordWords(r));
    if (CountSelected(symbol) == 1) SelectSingle(symbol, symbol.selection.currentObject);
    else UpdateSelection(symbol);
    return r;
}

RecordIndex MoveRecordOnly(SymbolDescription& symbol, RecordIndex r, std::int32_t dx, std::int32_t dy) {
    return Apply(symbol, r, [=](const SymbolDescription&, Words& w, Words*) { return MoveWords(w, dx, dy); }, false);
}

RecordIndex DeleteHeaderOnly(SymbolDescription& symbol, RecordIndex r) {
    if (!symbol.IsValidRecord(r)) return NoRecord;
    symbol.UndoList().PushDeleted(r, symbol.Record(r));
    symbol.UndoInsert(r);
    return symbol.IsValidRecord(r) ? r : NoRecord;
}

RecordIndex AppendRecordWords(SymbolDescription& symbol, std::span<const std::int32_t> words) {
    if (words.empty() || HeaderLength(words[0]) != int(words.size())) return NoRecord;
    const RecordIndex r = symbol.AllocRecord(int(words.size()));
    if (r == NoRecord) return NoRecord;
    std::copy(words.begin(), words.end(), symbol.RecordWords(r));
    Box32 e;
    if (!IsOwner(words[0]) && symbol.RecordExtent(r, e)) symbol.GrowExtent(e.x0, e.y0, e.x1, e.y1);
    symbol.UndoList().PushInserted(r);
    return r;
}

void RotatePoint(std::int32_t& x, std::int32_t& y, double cx, double cy, double angle) {
    double ox, oy;
    if (!RotatedPoint(x, y, cx, cy, angle, ox, oy)) return;
    x = std::int32_t(ox), y = std::int32_t(oy);
}

void RotateMatrix(TransformMatrix& m, double cx, double cy, double angle) {
    const double t = angle * kPi / 180, c = std::cos(t), s = std::sin(t);
    const double tx = m.tx - cx, ty = m.ty - cy;
    const double a = m.a, b = m.b, cc = m.c, d = m.d;
    m.a = a * c - b * s;
    m.b = a * s + b * c;
    m.c = cc * c - d * s;
    m.d = cc * s + d * c;
    m.tx = tx * c - ty * s + cx;
    m.ty = tx * s + ty * c + cy;
}

void DeleteSelection(SymbolDescription& symbol) {
    DeleteSelectedRecords(symbol);
    UpdateSelection(symbol);
    symbol.RebuildChildList();
}

void DuplicateSelection(SymbolDescription& symbol) {
    const int n = CountSelected(symbol);
    RecordIndex r = symbol.FirstSelected();
    for (int i = 0; i < n && r != NoRecord; ++i) r = symbol.NextSelected(DuplicateRecord(symbol, r));
    UpdateSelection(symbol);
}

void MoveCopiesOfSelection(SymbolDescription& symbol, int steps,
                           const std::function<std::pair<std::int32_t, std::int32_t>(int step)>& offset) {
    if (steps <= 0) return;
    std::vector<RecordIndex> latest;   // the newest record of each selected object, in buffer order
    bool memberSelected = false;
    for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r)) {
        latest.push_back(r);
        memberSelected |= HeaderHas(symbol.Header(r), DPMEMBER);
    }
    if (memberSelected) {
        // A selected member is copied with its owner and again alone: step by step as ever.
        for (int step = 0; step < steps; ++step) {
            const auto [dx, dy] = offset(step);
            MoveSelection(symbol, dx, dy, true);
        }
        return;
    }
    Layout& layout = symbol.Owner();
    // Each step's selection refresh gives the copied calls the extents of their symbols; the
    // symbols do not change meanwhile, so one refresh of them serves every step.
    {
        SymbolDescription scratch(layout);
        std::vector<std::int32_t> seen;
        for (const RecordIndex r : latest) {
            const std::int32_t h = symbol.Header(r);
            if (HeaderKind(h) != DPSYMBOL || HeaderLength(h) < 18) continue;
            const std::int32_t id = symbol.RecordWords(r)[CallIdWord];
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
            seen.push_back(id);
            const RecordIndex c = scratch.CopyRecord(symbol, r);
            if (c != NoRecord) Select(scratch, c);
        }
        if (!seen.empty()) scratch.UpdateSelection();
    }
    const auto refreshCall = [&](RecordIndex r) {
        const std::int32_t h = symbol.Header(r);
        if (HeaderKind(h) != DPSYMBOL || HeaderLength(h) < 18) return;
        if (const SymbolDescription* called = layout.SymbolById(symbol.RecordWords(r)[CallIdWord]))
            called->SetCallExtent(symbol.RecordWords(r));
    };
    bool copyFailed = false;
    for (int step = 0; step < steps; ++step) {
        const auto [dx, dy] = offset(step);
        // As DuplicateSelection: each copy appended selected, its source deselected.
        for (RecordIndex& r : latest) {
            const int before = symbol.WordsInUse();
            DuplicateRecord(symbol, r);
            if (symbol.WordsInUse() != before) r = before;
            else copyFailed = true;   // the source stays selected and moves itself
        }
        if (copyFailed) std::sort(latest.begin(), latest.end());
        for (const RecordIndex r : latest) refreshCall(r);
        // As MoveSelection of what is selected now, in buffer order.
        for (const RecordIndex r : latest) {
            MoveRecord(symbol, r, dx, dy);
            refreshCall(r);
        }
    }
    UpdateSelection(symbol);
}

void SetSelectionLayer(SymbolDescription& symbol, int layer, bool keepSource) {
    ForEachSelected(symbol, keepSource, [&](RecordIndex r) { return SetRecordLayer(symbol, r, layer); });
}

void MoveSelection(SymbolDescription& symbol, std::int32_t dx, std::int32_t dy, bool keepSource) {
    ForEachSelected(symbol, keepSource, [&](RecordIndex r) { return MoveRecord(symbol, r, dx, dy); });
}

void RotateSelection(SymbolDescription& symbol, double cx, double cy, double angle, bool keepSource) {
    ApplyToSelection(
        symbol, keepSource,
        [=](const SymbolDescription& s, Words& w, Words*) { return RotateWords(s, w, cx, cy, angle); }, true);
}

void ScaleSelection(SymbolDescription& symbol, double cx, double cy, double sx, double sy, bool keepSource) {
    const Scaling k{cx, cy, sx, sy};
    ApplyToSelection(
        symbol, keepSource, [k](const SymbolDescription&, Words& w, Words* mid) { return ScaleWords(w, k, mid); },
        true);
}

// The members of a selected text or group do not grow.
void GrowSelection(SymbolDescription& symbol, std::int32_t distance, bool keepSource) {
    ApplyToSelection(
        symbol, keepSource,
        [distance](const SymbolDescription&, Words& w, Words*) { return GrowWords(w, distance); }, false);
}
