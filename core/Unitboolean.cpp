#include "Unitboolean.h"

#include "Editobjects.h"
#include "ui/MessageBox.h"
#include "Unitlayout.h"
#include "Unitmainform.h"
#include "Unitmiscfunctions.h"
#include "Unitselection.h"
#include "Unitsettings.h"
#include "common/Wide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace {

// A half of a split with this many times the point limit is cut again before the engine
// separates its outlines.
constexpr int PreCutFactor = 2;

void AddPoints(Bool_Engine& engine, BoolGroup group, const std::int32_t* points, int n) {
    if (n < 3) return;
    if (!engine.StartPolygonAdd(group)) return;
    for (int i = 0; i < n; ++i) engine.AddPoint(points[2 * i], points[2 * i + 1]);
    engine.EndPolygonAdd();
}

// Transforms a copy of the points and adds them as one polygon.
void AddTransformed(Bool_Engine& engine, BoolGroup group, std::vector<std::int32_t>& points,
                    const TransformMatrix& m) {
    const int n = int(points.size() / 2);
    TransformPoints(points.data(), n, m);
    AddPoints(engine, group, points.data(), n);
}

void AddDisk(Bool_Engine& engine, BoolGroup group, std::int32_t x, std::int32_t y, int radius) {
    std::vector<std::int32_t> disk(64);
    CirclePoints(disk.data(), x, y, radius, 32);
    AddPoints(engine, group, disk.data(), 32);
}

void AddWire(const std::int32_t* w, const TransformMatrix& m, Bool_Engine& engine, BoolGroup group) {
    const int n = (HeaderLength(w[0]) - 6) / 2;
    const int style = WireEndOf(w[5]);
    const double width = WidthOf(w[5]);
    // the width as the matrix stretches a vector across the wire
    const std::int32_t W = RoundCoord(std::hypot(m.c * width, m.d * width));
    const int radius = W / 2;
    const std::int32_t* p = w + 6;
    for (int i = 0; i + 1 < n; ++i) {
        std::int32_t seg[4] = {p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]};
        if (style == WireEndExtended) {
            if (i == 0) ExtendSegmentEnd(seg[0], seg[1], seg[2], seg[3], W / 2);
            if (i == n - 2) ExtendSegmentEnd(seg[2], seg[3], seg[0], seg[1], W / 2);
        }
        TransformPoints(seg, 2, m);
        if (style == WireEndRound || i > 0) AddDisk(engine, group, seg[0], seg[1], radius);
        std::int32_t rect[8];
        if (SegmentToRectangle(rect, seg[0], seg[1], seg[2], seg[3], std::uint32_t(W)))
            AddPoints(engine, group, rect, 4);
        if (style == WireEndRound && i == n - 2) AddDisk(engine, group, seg[2], seg[3], radius);
    }
}

// A symbol being fed through a call; a call back into one of them would never end.
struct FeedGuard {
    explicit FeedGuard(const SymbolDescription& s) : symbol(&s), outer(active) { active = this; }
    ~FeedGuard() { active = outer; }
    static bool Feeding(const SymbolDescription* s) {
        for (const FeedGuard* g = active; g; g = g->outer)
            if (g->symbol == s) return true;
        return false;
    }
    const SymbolDescription* symbol;
    const FeedGuard* outer;
    static thread_local const FeedGuard* active;
};
thread_local const FeedGuard* FeedGuard::active = nullptr;

// The part of a closed outline on one side of the line x = at (vertical) or y = at: the
// outline with every run beyond the line replaced by a run along it. Inside the half plane
// the cut outline covers what the whole one covers there, so the engine's AND of it with the
// half gives the same outlines as the AND of the whole, for the cost of the half's points.
// A crossing point is computed from the edge's lower end, so both halves share it.
std::vector<std::int32_t> CutAtLine(const std::vector<std::int32_t>& points, bool vertical, std::int32_t at,
                                    bool keepBelow) {
    const int a = vertical ? 0 : 1;   // the coordinate the line fixes
    const auto inside = [&](std::size_t i) {
        const std::int32_t v = points[2 * i + std::size_t(a)];
        return keepBelow ? v <= at : v >= at;
    };
    const auto crossing = [&](std::size_t i, std::size_t j) {
        if (points[2 * j + std::size_t(a)] < points[2 * i + std::size_t(a)]) std::swap(i, j);
        const std::int64_t pa = points[2 * i + std::size_t(a)], pb = points[2 * i + std::size_t(1 - a)];
        const std::int64_t qa = points[2 * j + std::size_t(a)], qb = points[2 * j + std::size_t(1 - a)];
        // pb + (at - pa) * (qb - pb) / (qa - pa), rounded half away from zero
        const Wide num = Wide(at - pa) * (qb - pb), den = qa - pa;
        Wide q = num / den;
        const Wide rest = num % den;
        if (2 * (rest < 0 ? -rest : rest) >= den) q += rest < 0 ? -1 : 1;
        return std::int32_t(pb + std::int64_t(q));
    };
    std::vector<std::int32_t> out;
    out.reserve(points.size() / 2 + 8);
    const auto add = [&out, a](std::int32_t fixed, std::int32_t other) {
        const std::int32_t x = a == 0 ? fixed : other, y = a == 0 ? other : fixed;
        if (out.size() >= 2 && out[out.size() - 2] == x && out.back() == y) return;
        out.push_back(x);
        out.push_back(y);
    };
    const std::size_t n = points.size() / 2;
    for (std::size_t k = 0, prev = n - 1; k < n; prev = k++) {
        const bool in = inside(k), prevIn = inside(prev);
        if (in != prevIn) add(at, crossing(prev, k));
        if (in) add(points[2 * k + std::size_t(a)], points[2 * k + std::size_t(1 - a)]);
    }
    while (out.size() >= 4 && out[0] == out[out.size() - 2] && out[1] == out.back()) out.resize(out.size() - 2);
    return out;
}

void SplitOrKeep(std::vector<std::int32_t>& points, int limit, const OutlineSink& piece);

// Splits an outline of too many points at the middle of its longer side, one half at a time.
// A half still far above the limit is cut again before the engine sees it, so the engine
// only ever works on pieces near the limit and the whole split costs time near linear in
// the points.
void SplitIntoHalves(const std::vector<std::int32_t>& points, const Box32& e, int limit, const OutlineSink& piece) {
    const bool wide = std::int64_t(e.x1) - e.x0 > std::int64_t(e.y1) - e.y0;
    const std::int32_t u = wide ? RoundCoord((double(e.x0) + e.x1) / 2) : RoundCoord((double(e.y0) + e.y1) / 2);
    const Box32 halves[2] = {wide ? Box32{e.x0, e.y0, u, e.y1} : Box32{e.x0, e.y0, e.x1, u},
                              wide ? Box32{u, e.y0, e.x1, e.y1} : Box32{e.x0, u, e.x1, e.y1}};
    for (int i = 0; i < 2; ++i) {
        const Box32& h = halves[i];
        std::vector<std::int32_t> half = CutAtLine(points, wide, u, i == 0);
        const int n = int(half.size() / 2);
        if (n < 3) continue;
        const Box32 he = PointsBox(half.data(), std::size_t(n));
        const bool canShrink = std::int64_t(he.x1) - he.x0 > 1 || std::int64_t(he.y1) - he.y0 > 1;
        if (n >= PreCutFactor * limit && canShrink) {
            SplitIntoHalves(half, he, limit, piece);
            continue;
        }
        try {
            Bool_Engine engine;
            SetupBoolEngine(engine);
            AddPoints(engine, BoolGroup::A, half.data(), n);
            const std::int32_t box[8] = {h.x0, h.y0, h.x1, h.y0, h.x1, h.y1, h.x0, h.y1};
            AddPoints(engine, BoolGroup::B, box, 4);
            engine.Do(BoolOperation::And);
            std::vector<std::int32_t> outline;
            while (engine.StartPolygonGet()) {
                outline.clear();
                while (engine.PolygonHasMorePoints()) {
                    outline.push_back(RoundCoord(engine.GetPolygonXPoint()));
                    outline.push_back(RoundCoord(engine.GetPolygonYPoint()));
                }
                engine.EndPolygonGet();
                SplitOrKeep(outline, limit, piece);
            }
        } catch (const Bool_Engine_Error&) {
            ShowMessageBox("Unexpected error during polygon operation", "Error", MsgButtons::Ok, MsgIcon::Error);
        }
    }
}

// An outline of `limit` points or more is split while it can still shrink; the rest go on.
void SplitOrKeep(std::vector<std::int32_t>& points, int limit, const OutlineSink& piece) {
    const int n = int(points.size() / 2);
    if (n < 3) return;
    const Box32 e = PointsBox(points.data(), std::size_t(n));
    const bool canShrink = std::int64_t(e.x1) - e.x0 > 1 || std::int64_t(e.y1) - e.y0 > 1;
    if (n >= limit && canShrink) {
        SplitIntoHalves(points, e, limit, piece);
        return;
    }
    piece(points);
}

// Appends one outline as a DPPOLY, or its pieces when it holds too many points; returns how
// many records it appended.
int WriteOutline(SymbolDescription& symbol, std::vector<std::int32_t>& points, int layer, bool member) {
    const EditorSettings& settings = VexMainForm().Settings;
    // a record cannot hold more points than its 16-bit length allows, whatever the settings
    const int limit = settings.SplitLargePolygons ? std::min(settings.MaxPolyNodes, MaxPolygonPoints + 1)
                                                  : MaxPolygonPoints + 1;
    int count = 0;
    SplitOrKeep(points, limit, [&](std::vector<std::int32_t>& outline) {
        const int n = int(outline.size() / 2);
        if (n > MaxPolygonPoints) return;  // a sliver of one unit cannot be cut any further
        std::vector<std::int32_t> record(std::size_t(2 * n + 5), 0);
        record[0] = std::int32_t(std::uint32_t(MakeHeader(DPPOLY, layer, 2 * n + 5)) | (member ? DPMEMBER : DPSELECTED));
        std::copy(outline.begin(), outline.end(), record.begin() + 5);
        SymbolDescription::UpdatePolygonExtent(record.data());
        if (AppendRecordWords(symbol, record) != NoRecord) ++count;
    });
    return count;
}

}  // namespace

void SetupBoolEngine(Bool_Engine& engine) {
    engine.SetMarge(0.1);
    engine.SetGrid(100);
    engine.SetDGrid(100.0);
    engine.SetCorrectionFactor(500.0);
    engine.SetCorrectionAber(1.0);
    engine.SetSmoothAber(10.0);
    engine.SetMaxlinemerge(1000.0);
    engine.SetRoundfactor(1.5);
}

namespace {

// The polygons of a record that is a shape; texts, groups and calls are opened by the feed.
void AddShapeToEngine(const SymbolDescription& symbol, RecordIndex r, const TransformMatrix& m,
                      Bool_Engine& engine, BoolGroup group) {
    if (!symbol.IsValidRecord(r)) return;
    const std::int32_t* w = symbol.RecordWords(r);
    const EditorSettings& settings = VexMainForm().Settings;
    std::vector<std::int32_t> points;
    switch (HeaderKind(w[0])) {
    case DPRECT:
        points = {w[1], w[2], w[3], w[2], w[3], w[4], w[1], w[4]};
        AddTransformed(engine, group, points, m);
        break;
    case DPBOX:
        points.resize(8);
        BoxCorners(points.data(), w[1], w[2], w[3], w[4], w[5]);
        AddTransformed(engine, group, points, m);
        break;
    case DPPOLY:
        points.assign(w + 5, w + 5 + 2 * ((HeaderLength(w[0]) - 5) / 2));
        AddTransformed(engine, group, points, m);
        break;
    case DPWIRE:
        AddWire(w, m, engine, group);
        break;
    case DPCIRCLE: {
        const int n = ClampedCircleNumSegments(settings);
        points.resize(std::size_t(2 * n));
        CirclePoints(points.data(), w[1], w[2], w[3], n);
        AddTransformed(engine, group, points, m);
        break;
    }
    case DPRING: {
        const int n = 2 * (ClampedRingNumSegments(settings) + 1);
        points.resize(std::size_t(2 * n));
        RingPoints(points.data(), w[1], w[2], w[3], w[4], n);
        AddTransformed(engine, group, points, m);
        break;
    }
    case DPARCWIRE: {
        int count = 0;
        points = ArcWireToPolygon(count, ClampedRingNumSegments(settings), w);
        if (count == 0) break;
        points.push_back(points[0]);
        points.push_back(points[1]);
        AddTransformed(engine, group, points, m);
        break;
    }
    default:
        break;  // measurements cover nothing
    }
}


// Feeds records depth first with a stack of its own, in the order of one recursion per call,
// text and group: the called symbol's records, or an owner's members, where the call or the
// owner stands. A call of a symbol being fed (a cycle in file data) feeds nothing.
class EngineFeed {
public:
    EngineFeed(Bool_Engine& engine, BoolGroup group) : engine_(engine), group_(group) {}

    void Record(const SymbolDescription& s, RecordIndex r, const TransformMatrix& m) {
        Open(s, r, m);
        Run();
    }
    void Call(const SymbolDescription& s, RecordIndex call, const TransformMatrix& m) {
        OpenCall(s, call, m);
        Run();
    }

private:
    struct Frame {
        const SymbolDescription* s;
        RecordIndex next;
        std::int32_t left;    // members still to take; a called symbol's records all go
        bool members;
        bool skipOwners;      // a group's members hold nested owners, fed through its count
        TransformMatrix m;
    };

    void Open(const SymbolDescription& s, RecordIndex r, const TransformMatrix& m) {
        if (!s.IsValidRecord(r)) return;
        switch (HeaderKind(s.Header(r))) {
        case DPTEXT:
        case DPGROUP: {
            const bool group = HeaderKind(s.Header(r)) == DPGROUP;
            stack_.push_back({&s, s.NextRecord(r), s.RecordWords(r)[3], true, group, m});
            break;
        }
        case DPSYMBOL: OpenCall(s, r, m); break;
        default: AddShapeToEngine(s, r, m, engine_, group_); break;
        }
    }

    void OpenCall(const SymbolDescription& s, RecordIndex call, const TransformMatrix& m) {
        const std::int32_t* w = s.RecordWords(call);
        const SymbolDescription* called = s.Owner().SymbolById(w[CallIdWord]);
        if (!called || FeedGuard::Feeding(called) || !open_.insert(called).second) return;
        const TransformMatrix k = ReadMatrix(w + CallMatrixWord);
        stack_.push_back({called, called->FirstRecord(), 0, false, false, Compose(k, m)});
    }

    void Run() {
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            const bool done = f.next == NoRecord ||
                              (f.members && (f.left <= 0 || !HeaderHas(f.s->Header(f.next), DPMEMBER)));
            if (done) {
                if (!f.members) open_.erase(f.s);
                stack_.pop_back();
                continue;
            }
            const SymbolDescription& s = *f.s;
            const RecordIndex r = f.next;
            const TransformMatrix m = f.m;
            f.next = s.NextRecord(r);
            if (f.members) {
                --f.left;
                const int kind = HeaderKind(s.Header(r));
                if (f.skipOwners && (kind == DPGROUP || kind == DPTEXT)) continue;
            }
            Open(s, r, m);   // may push: f is invalid from here
        }
    }

    Bool_Engine& engine_;
    BoolGroup group_;
    std::vector<Frame> stack_;
    std::unordered_set<const SymbolDescription*> open_;
};

}  // namespace

void AddRecordToEngine(const SymbolDescription& symbol, RecordIndex r, const TransformMatrix& m,
                       Bool_Engine& engine, BoolGroup group) {
    EngineFeed(engine, group).Record(symbol, r, m);
}

void AddCallToEngine(const SymbolDescription& symbol, RecordIndex call, const TransformMatrix& m,
                     Bool_Engine& engine, BoolGroup group) {
    EngineFeed(engine, group).Call(symbol, call, m);
}

void AddSelectionToEngine(const SymbolDescription& symbol, Bool_Engine& engine) {
    FeedGuard guard(symbol);
    const RecordIndex current = symbol.selection.currentObject;
    const TransformMatrix identity;
    if (current != NoRecord) AddRecordToEngine(symbol, current, identity, engine, BoolGroup::A);
    for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r))
        if (r != current) AddRecordToEngine(symbol, r, identity, engine, BoolGroup::B);
}

void SplitOutline(std::vector<std::int32_t> points, int limit, const OutlineSink& piece) {
    SplitOrKeep(points, limit, piece);
}

int ReadEngineResult(SymbolDescription& symbol, Bool_Engine& engine, bool member) {
    // The current layer; when its slot is empty the lowest existing layer takes its place,
    // and without any layer the number stays as it is.
    Layout& layout = symbol.Owner();
    if (!layout.Layer(symbol.selection.currentLayer)) {
        for (int l = 0; l < LayerCount; ++l)
            if (layout.Layer(l)) {
                symbol.selection.currentLayer = l;
                break;
            }
    }
    const int layer = symbol.selection.currentLayer;

    std::vector<std::int32_t> points;
    points.reserve(2 * 1024);
    int count = 0;
    while (engine.StartPolygonGet()) {
        points.clear();
        while (engine.PolygonHasMorePoints()) {
            points.push_back(RoundCoord(engine.GetPolygonXPoint()));
            points.push_back(RoundCoord(engine.GetPolygonYPoint()));
        }
        engine.EndPolygonGet();
        count += WriteOutline(symbol, points, layer, member);
    }
    return count;
}

namespace {

void ShowOperationError(const char* operation) {
    ShowMessageBox(std::string("Unexpected error during ") + operation + " operation", "Error", MsgButtons::Ok,
                   MsgIcon::Error);
}

void RunSelectionOperation(SymbolDescription& symbol, BoolOperation operation, const char* name) {
    try {
        Bool_Engine engine;
        SetupBoolEngine(engine);
        AddSelectionToEngine(symbol, engine);
        engine.Do(operation);
        DeleteSelection(symbol);
        ReadEngineResult(symbol, engine, false);
    } catch (const Bool_Engine_Error&) {
        ShowOperationError(name);
    }
    UpdateSelection(symbol);
}

}  // namespace

void BooleanMerge(SymbolDescription& symbol) { RunSelectionOperation(symbol, BoolOperation::Or, "Merge"); }

void BooleanIntersect(SymbolDescription& symbol) {
    RunSelectionOperation(symbol, BoolOperation::And, "Intersect");
}

void BooleanXor(SymbolDescription& symbol) { RunSelectionOperation(symbol, BoolOperation::Exor, "XOR"); }

void BooleanSubtract(SymbolDescription& symbol) {
    RunSelectionOperation(symbol, BoolOperation::AMinusB, "Subtract");
}

void BooleanInvert(SymbolDescription& symbol, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1) {
    try {
        Bool_Engine engine;
        SetupBoolEngine(engine);
        if (symbol.FirstSelected() != NoRecord) {
            const std::int32_t box[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
            AddPoints(engine, BoolGroup::A, box, 4);
            FeedGuard guard(symbol);
            for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r))
                AddRecordToEngine(symbol, r, TransformMatrix{}, engine, BoolGroup::B);
            engine.Do(BoolOperation::Exor);
            DeleteSelection(symbol);
            ReadEngineResult(symbol, engine, false);
        }
    } catch (const Bool_Engine_Error&) {
        ShowOperationError("Invert");
    }
    UpdateSelection(symbol);
}
