#include "Copyobjects.h"

#include "Arrangeobjects.h"
#include "ui/EditDialogs.h"
#include "Editobjects.h"
#include "ui/MessageBox.h"
#include "Unitlayout.h"
#include "Unitmainform.h"
#include "Unitselection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

void Error(const std::string& text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error); }

bool IsOwner(std::int32_t header) {
    const int k = HeaderKind(header);
    return (k == DPTEXT || k == DPGROUP) && !HeaderHas(header, DPMEMBER);
}

// The record and, for an owner, its members.
std::vector<RecordIndex> WithMembers(const SymbolDescription& s, RecordIndex r) {
    std::vector<RecordIndex> out{r};
    const std::int32_t h = s.Header(r);
    if (!IsOwner(h) || HeaderLength(h) <= 3) return out;
    RecordIndex m = s.NextRecord(r);
    for (std::int32_t i = 0; i < s.RecordWords(r)[3] && m != NoRecord; ++i, m = s.NextRecord(m)) {
        if (!HeaderHas(s.Header(m), DPMEMBER)) break;
        out.push_back(m);
    }
    return out;
}

// The ids that the selected objects call, members of selected groups included.
std::vector<std::int32_t> CalledIds(const SymbolDescription& s) {
    std::vector<std::int32_t> ids;
    for (RecordIndex r = s.FirstSelected(); r != NoRecord; r = s.NextSelected(r))
        for (const RecordIndex m : WithMembers(s, r))
            if (HeaderKind(s.Header(m)) == DPSYMBOL && HeaderLength(s.Header(m)) >= 18) {
                const std::int32_t id = s.RecordWords(m)[CallIdWord];
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
            }
    return ids;
}

// `source` and every symbol it reaches through calls, each once.
std::vector<const SymbolDescription*> Closure(const SymbolDescription& source) {
    std::vector<const SymbolDescription*> out{&source};
    std::unordered_set<const SymbolDescription*> seen{&source};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const std::int32_t id : out[i]->ChildIds())
            if (const SymbolDescription* c = source.Owner().SymbolById(id); c && seen.insert(c).second)
                out.push_back(c);
    return out;
}

// Copying calls of `source` (of another layout) into `dest` would let dest reach itself: a
// symbol of the closure is named like dest, or its namesake already calls dest.
bool MakesCycleAcross(const SymbolDescription& source, const SymbolDescription& dest) {
    const auto callers = dest.Owner().CallersOf(dest.Id());
    for (const SymbolDescription* x : Closure(source)) {
        const SymbolDescription* y = dest.Owner().SymbolByName(x->Name());
        if (y && (y == &dest || callers.count(y))) return true;
    }
    return false;
}

// The closure of `source` holds no cycle and no two symbols of one name.
bool ClosureIsPlain(const SymbolDescription& source) {
    enum : char { Open = 1, Done = 2 };
    std::unordered_map<const SymbolDescription*, char> state{{&source, Open}};
    std::unordered_set<std::string> names{source.Name()};
    std::vector<std::pair<const SymbolDescription*, std::size_t>> stack{{&source, 0}};
    while (!stack.empty()) {
        auto& [s, next] = stack.back();
        if (next == s->ChildIds().size()) {
            state[s] = Done;
            stack.pop_back();
            continue;
        }
        const SymbolDescription* c = s->Owner().SymbolById(s->ChildIds()[next++]);
        if (!c) continue;
        const auto [it, added] = state.try_emplace(c, Open);
        if (!added) {
            if (it->second == Open) return false;
            continue;
        }
        if (!names.insert(c->Name()).second) return false;
        stack.emplace_back(c, 0);   // s and next are invalid from here
    }
    return true;
}

// Within one layout: a call of `id` in dest would make dest reach itself.
bool MakesCycleWithin(const SymbolDescription& dest, std::int32_t id) {
    if (id == dest.Id()) return true;
    const SymbolDescription* called = dest.Owner().SymbolById(id);
    return called && (called == &dest || called->CallsSymbol(dest.Id()));
}

SymbolDescription* NamesakeOrNew(Layout& layout, const std::string& name) {
    if (SymbolDescription* s = layout.SymbolByName(name)) return s;
    SymbolDescription* s = layout.NewSymbol(layout.NextFreeSymbolId(), name);
    if (s) s->UndoList().SetRecording(true);
    return s;
}

// Appends one record as it stands, without its members.
RecordIndex AppendOne(SymbolDescription& dest, const SymbolDescription& source, RecordIndex r) {
    const auto words = source.Record(r);
    return AppendRecordWords(dest, std::vector<std::int32_t>(words.begin(), words.end()));
}

}  // namespace

bool SameContents(const SymbolDescription& a, const SymbolDescription& b) {
    const bool sameLayout = &a.Owner() == &b.Owner();
    RecordIndex ra = a.FirstRecord(), rb = b.FirstRecord();
    for (; ra != NoRecord; ra = a.NextRecord(ra), rb = b.NextRecord(rb)) {
        if (rb == NoRecord) return false;
        const std::int32_t ha = a.Header(ra), hb = b.Header(rb);
        const int len = HeaderLength(ha);
        if (HeaderKind(ha) != HeaderKind(hb) || HeaderLayer(ha) != HeaderLayer(hb) || len != HeaderLength(hb))
            return false;
        const std::int32_t* wa = a.RecordWords(ra);
        const std::int32_t* wb = b.RecordWords(rb);
        for (int i = 1; i < len; ++i) {
            if (i == CallIdWord && HeaderKind(ha) == DPSYMBOL && !sameLayout) continue;
            if (wa[i] != wb[i]) return false;
        }
    }
    return rb == NoRecord;
}

// Depth first from `source`, children in list order, each symbol once (a symbol reached
// through several calls would only repeat the same answers); a stack of our own bounds the
// depth by memory.
bool CollectReplaceConflicts(SymbolDescription& source, Layout& destLayout, std::int32_t destId) {
    struct Frame {
        const SymbolDescription* s;
        std::size_t next;
    };
    std::unordered_set<const SymbolDescription*> seen{&source};
    std::vector<Frame> stack;
    // The destination's callers, found once: asking each namesake whether it calls the
    // destination walked its whole hierarchy again.
    std::optional<std::unordered_set<const SymbolDescription*>> callers;
    const auto visit = [&](const SymbolDescription& x) {
        if (SymbolDescription* y = destLayout.SymbolByName(x.Name())) {
            if (!SameContents(x, *y)) OverwriteDialogList().push_back(x.Name());
            if (!callers) callers = destLayout.CallersOf(destId);
            // Whatever the contents: a call of the destination itself, or of one of its
            // callers, would make the hierarchy recursive.
            if (y->Id() == destId || callers->count(y)) {
                Error("Cannot replace a parent symbol!");
                return true;
            }
        }
        stack.push_back({&x, 0});
        return false;
    };
    if (visit(source)) return true;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.s->ChildIds().size()) {
            stack.pop_back();
            continue;
        }
        const SymbolDescription* c = f.s->Owner().SymbolById(f.s->ChildIds()[f.next++]);
        if (!c || !seen.insert(c).second) continue;
        if (visit(*c)) return true;   // f is invalid from here
    }
    return false;
}

namespace {

// Steps 2 and 3 of a whole-symbol copy: the records, once the called symbols are there.
bool CopyOwnRecords(SymbolDescription& dest, const SymbolDescription& source, bool across) {
    bool ok = true;
    if (!SameContents(dest, source)) {
        dest.UndoList().Clear();
        dest.UndoList().SetRecording(false);
        dest.ClearContents();
        for (RecordIndex r = source.FirstRecord(); r != NoRecord; r = source.NextRecord(r)) {
            const std::int32_t h = source.Header(r);
            if (HeaderKind(h) == DPSYMBOL && across && HeaderLength(h) >= 18) {
                const SymbolDescription* sc = source.Owner().SymbolById(source.RecordWords(r)[CallIdWord]);
                if (!sc) {
                    Error("Cannot find source symbol");
                    ok = false;
                    break;
                }
                const SymbolDescription* dc = dest.Owner().SymbolByName(sc->Name());
                if (!dc) {
                    Error("Cannot find destination symbol");
                    ok = false;
                    break;
                }
                const RecordIndex copy = AppendOne(dest, source, r);
                if (copy != NoRecord) dest.RecordWords(copy)[CallIdWord] = dc->Id();
                continue;
            }
            AppendOne(dest, source, r);
        }
        dest.UndoList().SetRecording(true);
    }
    dest.DeselectAll();
    dest.RebuildChildList();
    return ok;
}

// Whether no symbol of `layout` can reach itself while the closure of `source` (another
// layout) is copied into it by name: in a graph of every symbol's calls before the copy (its
// child list, and for a namesake the calls its records hold) joined with those after it (a namesake, or the
// symbol the copy makes, calling the namesakes of its source's calls). Each child list during
// the copy is one of the two, so where this graph has no cycle, copying into the namesake of a
// source symbol can never let it reach itself or a caller. False also when a symbol the copy
// makes might take an id that a call already names.
bool ReplacementStaysAcyclic(const SymbolDescription& source, const Layout& layout) {
    const std::vector<const SymbolDescription*> closure = Closure(source);
    std::unordered_map<const SymbolDescription*, std::size_t> node;   // symbols of the layout
    std::unordered_map<std::string, std::size_t> made;                // names the copy makes
    for (const auto& y : layout.Symbols()) node.emplace(y.get(), node.size());
    const auto of = [&](const SymbolDescription& x) {
        if (const SymbolDescription* y = layout.SymbolByName(x.Name())) return node.at(y);
        return made.emplace(x.Name(), node.size() + made.size()).first->second;
    };
    for (const SymbolDescription* x : closure) of(*x);
    std::vector<std::vector<std::size_t>> calls(node.size() + made.size());
    bool dangling = false;
    const auto callsOfRecords = [&](const SymbolDescription& s, const auto& add) {
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            if (HeaderKind(s.Header(r)) == DPSYMBOL && HeaderLength(s.Header(r)) > CallIdWord)
                add(s.RecordWords(r)[CallIdWord]);
    };
    // Only a namesake's list is rebuilt from its records during the copy.
    std::unordered_set<const SymbolDescription*> namesakes;
    for (const SymbolDescription* x : closure)
        if (const SymbolDescription* y = layout.SymbolByName(x->Name())) namesakes.insert(y);
    for (const auto& y : layout.Symbols()) {
        auto& out = calls[node.at(y.get())];
        const auto add = [&](std::int32_t id) {
            if (const SymbolDescription* c = layout.SymbolById(id)) out.push_back(node.at(c));
            else dangling = true;
        };
        for (const std::int32_t id : y->ChildIds()) add(id);
        if (namesakes.count(y.get())) callsOfRecords(*y, add);
    }
    if (dangling && !made.empty()) return false;
    for (const SymbolDescription* x : closure) {
        auto& out = calls[of(*x)];
        const auto add = [&](std::int32_t id) {
            if (const SymbolDescription* c = source.Owner().SymbolById(id)) out.push_back(of(*c));
        };
        for (const std::int32_t id : x->ChildIds()) add(id);
        callsOfRecords(*x, add);
    }
    if (node.size() + made.size() > calls.size()) return false;   // a call outside the closure
    // Depth first with a stack of our own: a node met again while open closes a cycle.
    enum : char { Unseen, Open, Done };
    std::vector<char> state(calls.size(), Unseen);
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    for (std::size_t start = 0; start < calls.size(); ++start) {
        if (state[start] != Unseen) continue;
        state[start] = Open;
        stack.emplace_back(start, 0);
        while (!stack.empty()) {
            auto& [n, next] = stack.back();
            if (next == calls[n].size()) {
                state[n] = Done;
                stack.pop_back();
                continue;
            }
            const std::size_t c = calls[n][next++];
            if (state[c] == Open) return false;
            if (state[c] == Unseen) {
                state[c] = Open;
                stack.emplace_back(c, 0);   // n and next are invalid from here
            }
        }
    }
    return true;
}

}  // namespace

// Across layouts the called symbols are copied bottom-up before their callers, depth first
// in child-list order with a stack of our own; a symbol copied once in this operation is
// not copied again. A failure below is reported by every caller on the way up.
bool CopyContentsFrom(SymbolDescription& dest, SymbolDescription& source) {
    const bool across = &dest.Owner() != &source.Owner();
    if (!across) {
        if (&dest != &source && source.CallsSymbol(dest.Id())) {
            Error("Cannot replace a parent symbol!");
            return false;
        }
        return CopyOwnRecords(dest, source, false);
    }
    struct Frame {
        SymbolDescription* dest;
        SymbolDescription* source;
        std::vector<std::int32_t> children;
        std::size_t next;
    };
    std::unordered_set<const SymbolDescription*> copied, open;
    std::vector<Frame> stack;
    // A namesake made by this copy is called by nothing yet: copying into it can close a
    // cycle only through another symbol of its name, or through a cycle of the source.
    const bool plain = ClosureIsPlain(source);
    std::unordered_set<std::int32_t> calledBefore;
    for (const auto& y : dest.Owner().Symbols())
        calledBefore.insert(y->ChildIds().begin(), y->ChildIds().end());
    // Then no namesake of a source symbol needs a search of its own.
    const bool acyclic = ReplacementStaysAcyclic(source, dest.Owner());
    const auto enter = [&](SymbolDescription& d, SymbolDescription& s, bool made) {
        const bool namesake = &d == d.Owner().SymbolByName(s.Name());
        if (!(acyclic && namesake) && (!made || calledBefore.count(d.Id())))
            for (const std::int32_t id : s.ChildIds()) {
            const SymbolDescription* sc = s.Owner().SymbolById(id);
                if (sc && MakesCycleAcross(*sc, d)) {
                    Error("Cannot replace a parent symbol!");
                    return false;
                }
            }
        open.insert(&s);
        stack.push_back({&d, &s, s.ChildIds(), 0});
        return true;
    };
    // Each caller on the way up names the symbol it could not copy.
    const auto unwind = [&](const SymbolDescription* failed) {
        stack.pop_back();
        for (; !stack.empty(); stack.pop_back()) {
            Error("Could not copy " + failed->Name());
            failed = stack.back().source;
        }
        return false;
    };
    if (!enter(dest, source, false)) return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.children.size()) {
            SymbolDescription* sc = f.source->Owner().SymbolById(f.children[f.next++]);
            if (!sc || sc == f.source) continue;
            const bool made = plain && !f.dest->Owner().SymbolByName(sc->Name());
            SymbolDescription* dc = NamesakeOrNew(f.dest->Owner(), sc->Name());
            if (!dc) {
                Error("Could not copy " + sc->Name());
                return unwind(f.source);
            }
            if (copied.count(sc)) {   // equal already: only the selection goes
                dc->DeselectAll();
                dc->RebuildChildList();
                continue;
            }
            if (open.count(sc)) continue;   // a cycle in the source
            if (!enter(*dc, *sc, made)) {
                Error("Could not copy " + sc->Name());
                return unwind(f.source);
            }
            continue;   // f is invalid from here
        }
        SymbolDescription* s = f.source;
        const bool ok = CopyOwnRecords(*f.dest, *s, true);
        open.erase(s);
        copied.insert(s);
        if (!ok) return unwind(s);
        stack.pop_back();
    }
    return true;
}

bool CopySelectionFrom(SymbolDescription& dest, SymbolDescription& source) {
    Layout& from = source.Owner();
    Layout& to = dest.Owner();
    const bool across = &from != &to;
    const std::vector<std::int32_t> called = CalledIds(source);
    if (across) {
        OverwriteDialogList().clear();
        // In child-list order; calls the list no longer knows of (it goes stale after edits)
        // after them, so that no namesake is replaced without being listed.
        std::vector<std::int32_t> order;
        for (const std::int32_t id : source.ChildIds())
            if (std::find(called.begin(), called.end(), id) != called.end()) order.push_back(id);
        for (const std::int32_t id : called)
            if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
        for (const std::int32_t id : order)
            if (SymbolDescription* sc = from.SymbolById(id))
                if (CollectReplaceConflicts(*sc, to, dest.Id())) return false;
        for (const std::int32_t id : called)
            if (const SymbolDescription* sc = from.SymbolById(id); sc && MakesCycleAcross(*sc, dest)) {
                Error("Cannot replace a parent symbol!");
                return false;
            }
        if (!OverwriteDialogList().empty() && !ShowOverwriteDialog()) return true;
    } else {
        for (const std::int32_t id : called)
            if (MakesCycleWithin(dest, id)) {
                Error(ParentIntoChildMessage);
                return false;
            }
    }
    // The sources are listed first: the copies may land in the same buffer.
    std::vector<RecordIndex> selected;
    for (RecordIndex r = source.FirstSelected(); r != NoRecord; r = source.NextSelected(r)) selected.push_back(r);
    bool ok = true;
    std::unordered_set<const SymbolDescription*> copiedSources;
    for (std::size_t n = 0; n < selected.size() && ok; ++n) {
        const RecordIndex p = selected[n];
        const RecordIndex copy = dest.CopyRecord(source, p);
        if (copy == NoRecord) continue;
        if (!across) continue;
        // Calls, also those among the members of a group, name the destination's namesake.
        RecordIndex c = copy;
        for (std::size_t i = 0; i < WithMembers(source, p).size() && c != NoRecord; ++i, c = dest.NextRecord(c)) {
            if (HeaderKind(dest.Header(c)) != DPSYMBOL || HeaderLength(dest.Header(c)) < 18) continue;
            SymbolDescription* sc = from.SymbolById(dest.RecordWords(c)[CallIdWord]);
            SymbolDescription* dc = sc ? NamesakeOrNew(to, sc->Name()) : nullptr;
            if (!dc) {
                // What was copied before stays; this copy would name a symbol of the other layout.
                DeleteRecord(dest, copy);
                ok = false;
                break;
            }
            // A symbol copied for an earlier call of this paste is equal already.
            if (!copiedSources.count(sc)) {
                if (CopyContentsFrom(*dc, *sc)) copiedSources.insert(sc);
                else Error("Error while copying " + sc->Name());
            }
            dest.RecordWords(c)[CallIdWord] = dc->Id();
        }
    }
    // The pasted objects join what the destination held.
    if (source.selection.selectionValid)
        dest.GrowExtent(source.selection.selX0, source.selection.selY0, source.selection.selX1,
                        source.selection.selY1);
    UpdateSelection(dest);
    dest.RebuildChildList();
    return ok;
}

void CenterOnOrigin(SymbolDescription& symbol) {
    if (&symbol != symbol.Owner().MainSymbol()) return;
    std::int64_t x0, y0, x1, y1;
    std::int32_t sx0, sy0, sx1, sy1;
    if (symbol.FirstSelected() != NoRecord && GetSelectionExtent(symbol, sx0, sy0, sx1, sy1)) {
        x0 = sx0, y0 = sy0, x1 = sx1, y1 = sy1;
    } else {
        symbol.ComputeExtent();
        x0 = symbol.XMin(), y0 = symbol.YMin(), x1 = symbol.XMax(), y1 = symbol.YMax();
    }
    const std::int32_t dx = std::int32_t(-(x0 + x1) / 2), dy = std::int32_t(-(y0 + y1) / 2);
    if (dx == 0 && dy == 0) return;
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r))
        r = MoveRecordOnly(symbol, r, dx, dy);
    SelectionState& s = symbol.selection;
    if (s.selectionValid) {
        sx0 = s.selX0, sy0 = s.selY0, sx1 = s.selX1, sy1 = s.selY1;
        s.selX0 = std::int32_t(std::clamp<std::int64_t>(std::int64_t(sx0) + dx, INT32_MIN, INT32_MAX));
        s.selX1 = std::int32_t(std::clamp<std::int64_t>(std::int64_t(sx1) + dx, INT32_MIN, INT32_MAX));
        s.selY0 = std::int32_t(std::clamp<std::int64_t>(std::int64_t(sy0) + dy, INT32_MIN, INT32_MAX));
        s.selY1 = std::int32_t(std::clamp<std::int64_t>(std::int64_t(sy1) + dy, INT32_MIN, INT32_MAX));
    }
    symbol.ComputeExtent();
}

void Flatten(SymbolDescription& symbol) {
    if (&symbol != symbol.Owner().MainSymbol()) return;
    const int total = symbol.CountRecordsOfKind(DPSYMBOL, true) + symbol.CountRecordsOfKind(DPGROUP, true);
    if (total == 0) return;
    // Without a cycle every present symbol other than this one expands, and since only this
    // symbol changes, which nothing calls, each called symbol's extent is recomputed once.
    Layout& layout = symbol.Owner();
    ExpandRules rules;
    rules.acyclic = layout.CallOrdering().Acyclic();
    rules.progress = [total](int pass) {
        VexMainForm().SetProgressBar(int(std::min<long long>(100, std::llround(pass * 100.0 / total))));
    };
    std::optional<Layout::HeldExtentWalk> held;
    if (rules.acyclic) held.emplace(layout);
    symbol.DeselectAll();
    if (ExpandCallsAndGroups(symbol, rules)) symbol.RebuildChildList();
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) {
        std::int32_t& h = symbol.RecordWords(r)[0];
        h = std::int32_t(std::uint32_t(h) & ~(DPMARK | DPSELECTED));
    }
    UpdateSelection(symbol);
}

bool WireEnds(const SymbolDescription& symbol, RecordIndex r, std::int32_t& x0, std::int32_t& y0,
              std::int32_t& x1, std::int32_t& y1, int& count) {
    if (!symbol.IsValidRecord(r) || HeaderKind(symbol.Header(r)) != DPWIRE) return false;
    const std::int32_t* w = symbol.RecordWords(r);
    count = (HeaderLength(w[0]) - 6) / 2;
    if (count < 1) return false;
    x0 = w[6], y0 = w[7];
    x1 = w[6 + 2 * (count - 1)], y1 = w[7 + 2 * (count - 1)];
    return true;
}

void CopyWirePoint(std::vector<std::int32_t>& points, const std::int32_t* wire, int i) {
    points.push_back(wire[6 + 2 * i]);
    points.push_back(wire[7 + 2 * i]);
}

namespace {

bool Near(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t d) {
    return std::llabs(ax - bx) <= d && std::llabs(ay - by) <= d;
}

// The wire's points without the last one, as a polygon; refused below three points.
void WireToPolygon(SymbolDescription& s, RecordIndex r) {
    const auto rec = s.Record(r);
    const int n = (int(rec.size()) - 6) / 2;
    if (n - 1 < 3) return;
    std::vector<std::int32_t> poly(std::size_t(2 * (n - 1) + 5));
    poly[0] = WithLength(std::int32_t((std::uint32_t(rec[0]) & 0xE0FFFFFFu) | (std::uint32_t(DPPOLY) << 24)),
                         2 * (n - 1) + 5);
    std::copy(rec.begin() + 6, rec.begin() + 6 + 2 * (n - 1), poly.begin() + 5);
    SymbolDescription::UpdatePolygonExtent(poly.data());
    s.UndoList().PushChanged(r, rec);
    if (s.ResizeRecord(r, int(poly.size())) == NoRecord) return;
    std::copy(poly.begin(), poly.end(), s.RecordWords(r));
}

}  // namespace

void ConnectWires(SymbolDescription& symbol, std::int32_t distance) {
    const std::int64_t d = distance;
    for (RecordIndex p = symbol.FirstSelected(); p != NoRecord; p = symbol.NextSelected(p)) {
        if (HeaderKind(symbol.Header(p)) != DPWIRE) continue;
        std::int32_t px0, py0, px1, py1;
        int m;
        if (!WireEnds(symbol, p, px0, py0, px1, py1, m)) continue;
        if (WidthOf(symbol.RecordWords(p)[5]) == 0 && Near(px0, py0, px1, py1, d)) {
            WireToPolygon(symbol, p);
            continue;
        }
        bool again = true;
        while (again) {
            again = false;
            for (RecordIndex q = symbol.NextSelected(p); q != NoRecord; q = symbol.NextSelected(q)) {
                std::int32_t qx0, qy0, qx1, qy1;
                int k;
                if (HeaderKind(symbol.Header(q)) != DPWIRE || !WireEnds(symbol, q, qx0, qy0, qx1, qy1, k)) continue;
                if (!WireEnds(symbol, p, px0, py0, px1, py1, m)) break;
                if (m + k - 1 > MaxWirePoints) continue;
                const std::vector<std::int32_t> pw(symbol.Record(p).begin(), symbol.Record(p).end());
                const std::vector<std::int32_t> qw(symbol.Record(q).begin(), symbol.Record(q).end());
                std::vector<std::int32_t> pts;
                if (Near(px0, py0, qx0, qy0, d)) {
                    for (int i = k - 1; i >= 1; --i) CopyWirePoint(pts, qw.data(), i);
                    for (int i = 0; i < m; ++i) CopyWirePoint(pts, pw.data(), i);
                } else if (Near(px0, py0, qx1, qy1, d)) {
                    for (int i = 0; i <= k - 2; ++i) CopyWirePoint(pts, qw.data(), i);
                    for (int i = 0; i < m; ++i) CopyWirePoint(pts, pw.data(), i);
                } else if (!Near(px1, py1, qx0, qy0, d) && Near(px1, py1, qx1, qy1, d)) {
                    for (int i = 0; i <= m - 2; ++i) CopyWirePoint(pts, pw.data(), i);
                    for (int i = k - 1; i >= 0; --i) CopyWirePoint(pts, qw.data(), i);
                } else if (Near(px1, py1, qx0, qy0, d)) {
                    for (int i = 0; i <= m - 2; ++i) CopyWirePoint(pts, pw.data(), i);
                    for (int i = 0; i < k; ++i) CopyWirePoint(pts, qw.data(), i);
                } else {
                    continue;
                }
                std::vector<std::int32_t> joined(std::size_t(pts.size() + 6));
                joined[0] = WithLength(pw[0], int(joined.size()));
                joined[1] = std::min(pw[1], qw[1]), joined[2] = std::min(pw[2], qw[2]);
                joined[3] = std::max(pw[3], qw[3]), joined[4] = std::max(pw[4], qw[4]);
                joined[5] = pw[5];
                std::copy(pts.begin(), pts.end(), joined.begin() + 6);
                DeleteRecord(symbol, q);
                ReplaceRecord(symbol, p, joined);
                std::int32_t a0, b0, a1, b1;
                int n;
                if (WidthOf(joined[5]) == 0 && WireEnds(symbol, p, a0, b0, a1, b1, n) && Near(a0, b0, a1, b1, d)) {
                    WireToPolygon(symbol, p);
                } else {
                    again = true;
                }
                break;
            }
        }
    }
    UpdateSelection(symbol);
}
