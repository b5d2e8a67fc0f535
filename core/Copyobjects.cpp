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
#include <deque>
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

// The ids that the selected objects call, members of selected groups included, each once.
std::vector<std::int32_t> CalledIds(const SymbolDescription& s) {
    std::vector<std::int32_t> ids;
    std::unordered_set<std::int32_t> seen;
    for (RecordIndex r = s.FirstSelected(); r != NoRecord; r = s.NextSelected(r))
        for (const RecordIndex m : WithMembers(s, r))
            if (HeaderKind(s.Header(m)) == DPSYMBOL && HeaderLength(s.Header(m)) >= 18) {
                const std::int32_t id = s.RecordWords(m)[CallIdWord];
                if (seen.insert(id).second) ids.push_back(id);
            }
    return ids;
}

// The sources (of one layout) and every symbol they reach through calls, each once.
std::vector<const SymbolDescription*> Closure(const std::vector<const SymbolDescription*>& sources) {
    std::vector<const SymbolDescription*> out;
    std::unordered_set<const SymbolDescription*> seen;
    for (const SymbolDescription* s : sources)
        if (seen.insert(s).second) out.push_back(s);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const std::int32_t id : out[i]->ChildIds())
            if (const SymbolDescription* c = out[i]->Owner().SymbolById(id); c && seen.insert(c).second)
                out.push_back(c);
    return out;
}

// Copying calls of the sources (of another layout) into `dest` would let dest reach itself: a
// symbol of their closure is named like dest, or its namesake already calls dest.
bool MakesCycleAcross(const std::vector<const SymbolDescription*>& sources, const SymbolDescription& dest) {
    if (sources.empty()) return false;
    const auto callers = dest.Owner().CallersOf(dest.Id());
    for (const SymbolDescription* x : Closure(sources)) {
        const SymbolDescription* y = dest.Owner().SymbolByName(x->Name());
        if (y && (y == &dest || callers.count(y))) return true;
    }
    return false;
}

bool MakesCycleAcross(const SymbolDescription& source, const SymbolDescription& dest) {
    return MakesCycleAcross(std::vector<const SymbolDescription*>{&source}, dest);
}

// The closure of the sources holds no cycle and no two symbols of one name.
bool ClosureIsPlain(const std::vector<const SymbolDescription*>& sources) {
    enum : char { Open = 1, Done = 2 };
    std::unordered_map<const SymbolDescription*, char> state;
    std::unordered_set<std::string> names;
    std::vector<std::pair<const SymbolDescription*, std::size_t>> stack;
    for (const SymbolDescription* source : sources) {
        if (!state.try_emplace(source, Open).second) continue;
        if (!names.insert(source->Name()).second) return false;
        stack.emplace_back(source, 0);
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
    }
    return true;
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
namespace {

// What the conflict searches of one paste share: the symbols looked at (a symbol reached again
// would only repeat its answers) and the destination's callers, found once.
struct ConflictSearch {
    std::unordered_set<const SymbolDescription*> seen;
    std::optional<std::unordered_set<const SymbolDescription*>> callers;
};

bool CollectReplaceConflictsIn(SymbolDescription& source, Layout& destLayout, std::int32_t destId,
                               ConflictSearch& search);

}  // namespace

bool CollectReplaceConflicts(SymbolDescription& source, Layout& destLayout, std::int32_t destId) {
    ConflictSearch search;
    return CollectReplaceConflictsIn(source, destLayout, destId, search);
}

namespace {

bool CollectReplaceConflictsIn(SymbolDescription& source, Layout& destLayout, std::int32_t destId,
                               ConflictSearch& search) {
    struct Frame {
        const SymbolDescription* s;
        std::size_t next;
    };
    std::unordered_set<const SymbolDescription*>& seen = search.seen;
    if (!seen.insert(&source).second) return false;
    std::vector<Frame> stack;
    // The destination's callers, found once: asking each namesake whether it calls the
    // destination walked its whole hierarchy again.
    std::optional<std::unordered_set<const SymbolDescription*>>& callers = search.callers;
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

}  // namespace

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

// Whether no symbol of `layout` can reach itself while the closure of the sources (another
// layout) is copied into it by name, in any order: in a graph of every symbol's calls before the copy (its
// child list, and for a namesake the calls its records hold) joined with those after it (a namesake, or the
// symbol the copy makes, calling the namesakes of its source's calls). Each child list during
// the copy is one of the two, so where this graph has no cycle, copying into the namesake of a
// source symbol can never let it reach itself or a caller. False also when a symbol the copy
// makes might take an id that a call already names.
bool ReplacementStaysAcyclic(const std::vector<const SymbolDescription*>& sources, const Layout& layout) {
    const std::vector<const SymbolDescription*> closure = Closure(sources);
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
            if (const SymbolDescription* c = x->Owner().SymbolById(id)) out.push_back(of(*c));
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

// What the copies of one paste across layouts find once for all the symbols it copies.
struct CopyBatch {
    bool acyclic = false;   // no symbol can reach itself, whatever of the sources is copied
    bool plain = false;     // ClosureIsPlain of the sources
    std::unordered_set<const SymbolDescription*> copied;   // sources copied already: equal now
    std::optional<std::unordered_set<std::int32_t>> calledBefore;

    CopyBatch(const std::vector<const SymbolDescription*>& sources, const Layout& dest)
        : acyclic(ReplacementStaysAcyclic(sources, dest)), plain(ClosureIsPlain(sources)) {}
};

bool CopyContentsAcross(SymbolDescription& dest, SymbolDescription& source, CopyBatch& batch);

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
    CopyBatch batch({&source}, dest.Owner());
    return CopyContentsAcross(dest, source, batch);
}

namespace {

bool CopyContentsAcross(SymbolDescription& dest, SymbolDescription& source, CopyBatch& batch) {
    struct Frame {
        SymbolDescription* dest;
        SymbolDescription* source;
        std::vector<std::int32_t> children;
        std::size_t next;
    };
    std::unordered_set<const SymbolDescription*>& copied = batch.copied;
    std::unordered_set<const SymbolDescription*> open;
    std::vector<Frame> stack;
    // A namesake made by this copy is called by nothing yet: copying into it can close a
    // cycle only through another symbol of its name, or through a cycle of the source.
    const bool plain = batch.plain;
    const auto calledBefore = [&](std::int32_t id) {
        if (!batch.calledBefore) {
            batch.calledBefore.emplace();
            for (const auto& y : dest.Owner().Symbols())
                batch.calledBefore->insert(y->ChildIds().begin(), y->ChildIds().end());
        }
        return batch.calledBefore->count(id) > 0;
    };
    // Then no namesake of a source symbol needs a search of its own.
    const bool acyclic = batch.acyclic;
    const auto enter = [&](SymbolDescription& d, SymbolDescription& s, bool made) {
        const bool namesake = &d == d.Owner().SymbolByName(s.Name());
        if (!(acyclic && namesake) && (!made || calledBefore(d.Id())))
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

}  // namespace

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
        const std::unordered_set<std::int32_t> isCalled(called.begin(), called.end());
        std::unordered_set<std::int32_t> ordered;
        for (const std::int32_t id : source.ChildIds())
            if (isCalled.count(id) && ordered.insert(id).second) order.push_back(id);
        for (const std::int32_t id : called)
            if (ordered.insert(id).second) order.push_back(id);
        ConflictSearch search;
        for (const std::int32_t id : order)
            if (SymbolDescription* sc = from.SymbolById(id))
                if (CollectReplaceConflictsIn(*sc, to, dest.Id(), search)) return false;
        // One walk over what all the calls reach, against the destination's callers found once.
        std::vector<const SymbolDescription*> sources;
        for (const std::int32_t id : called)
            if (const SymbolDescription* sc = from.SymbolById(id)) sources.push_back(sc);
        if (MakesCycleAcross(sources, dest)) {
            Error("Cannot replace a parent symbol!");
            return false;
        }
        if (!OverwriteDialogList().empty() && !ShowOverwriteDialog()) return true;
    } else if (!called.empty()) {
        // A call of a symbol that reaches dest: dest's callers, found once for all the calls.
        const auto callers = to.CallersOf(dest.Id());
        for (const std::int32_t id : called) {
            const SymbolDescription* c = to.SymbolById(id);
            if (id == dest.Id() || c == &dest || (c && callers.count(c))) {
                Error(ParentIntoChildMessage);
                return false;
            }
        }
    }
    // The sources are listed first: the copies may land in the same buffer.
    std::vector<RecordIndex> selected;
    for (RecordIndex r = source.FirstSelected(); r != NoRecord; r = source.NextSelected(r)) selected.push_back(r);
    bool ok = true;
    std::unordered_set<const SymbolDescription*> copiedSources;
    std::optional<CopyBatch> batch;
    if (across) {
        std::vector<const SymbolDescription*> sources;
        for (const std::int32_t id : called)
            if (const SymbolDescription* sc = from.SymbolById(id)) sources.push_back(sc);
        batch.emplace(sources, to);
    }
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
                if (CopyContentsAcross(*dc, *sc, *batch)) copiedSources.insert(sc);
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
    std::optional<Box32> selection;
    if (symbol.FirstSelected() != NoRecord && (selection = GetSelectionExtent(symbol))) {
        x0 = selection->x0, y0 = selection->y0, x1 = selection->x1, y1 = selection->y1;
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
        s.selX0 = std::int32_t(std::clamp<std::int64_t>(std::int64_t(s.selX0) + dx, INT32_MIN, INT32_MAX));
        s.selX1 = std::int32_t(std::clamp<std::int64_t>(std::int64_t(s.selX1) + dx, INT32_MIN, INT32_MAX));
        s.selY0 = std::int32_t(std::clamp<std::int64_t>(std::int64_t(s.selY0) + dy, INT32_MIN, INT32_MAX));
        s.selY1 = std::int32_t(std::clamp<std::int64_t>(std::int64_t(s.selY1) + dy, INT32_MIN, INT32_MAX));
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

// The wire ends of the selection, bucketed by squares of side distance + 1: an end within the
// distance of a point lies in the point's square or one of its eight neighbours. Each square
// lists its ends in buffer order, so the first wire there that qualifies is the first of all.
class WireEndGrid {
public:
    explicit WireEndGrid(std::int64_t distance) : side_(distance + 1) {}
    void Add(std::int64_t x, std::int64_t y, int wire) { cells_[Key(Cell(x), Cell(y))].wires.push_back(wire); }
    // The least wire after `after` near (x, y) that `fits` accepts, or `bound` when none is less.
    template <class Fits>
    int First(std::int64_t x, std::int64_t y, int after, int bound, const std::vector<bool>& gone, Fits fits) {
        const std::int64_t cx = Cell(x), cy = Cell(y);
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i) {
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
                const auto it = cells_.find(Key(i, j));
                if (it == cells_.end()) continue;
                Bucket& b = it->second;
                // Wires up to the current one, and joined ones, never qualify again.
                while (b.head < b.wires.size() && (b.wires[b.head] <= after || gone[std::size_t(b.wires[b.head])]))
                    ++b.head;
                for (std::size_t k = b.head; k < b.wires.size() && b.wires[k] < bound; ++k) {
                    const int w = b.wires[k];
                    if (w > after && !gone[std::size_t(w)] && fits(w)) {
                        bound = w;
                        break;
                    }
                }
            }
        }
        return bound;
    }

private:
    struct Bucket {
        std::vector<int> wires;
        std::size_t head = 0;
    };
    std::int64_t Cell(std::int64_t v) const { return v >= 0 ? v / side_ : -((-v + side_ - 1) / side_); }
    static std::uint64_t Key(std::int64_t i, std::int64_t j) {
        return (std::uint64_t(std::uint32_t(std::int32_t(i))) << 32) | std::uint32_t(std::int32_t(j));
    }
    std::int64_t side_;
    std::unordered_map<std::uint64_t, Bucket> cells_;
};

struct WirePoint {
    std::int32_t x, y;
};

// A selected wire while the joins run: its points only once it has changed.
struct ConnectedWire {
    RecordIndex r = NoRecord;
    int count = 0;
    WirePoint first{}, last{};
    bool changed = false;
    bool polygon = false;
    std::deque<WirePoint> points;
    std::int32_t box[4] = {0, 0, 0, 0};
};

// The records of the wires that changed, as the joins left them.
std::vector<std::int32_t> ConnectedWords(const SymbolDescription& s, const ConnectedWire& w) {
    const std::int32_t header = s.Header(w.r);
    const int n = int(w.points.size());
    std::vector<std::int32_t> out;
    if (w.polygon) {
        // The points without the last one, which closes the wire.
        out.resize(std::size_t(2 * (n - 1) + 5));
        out[0] = WithLength(std::int32_t((std::uint32_t(header) & 0xE0FFFFFFu) | (std::uint32_t(DPPOLY) << 24)),
                            int(out.size()));
        for (int i = 0; i < n - 1; ++i) out[std::size_t(5 + 2 * i)] = w.points[std::size_t(i)].x,
                                        out[std::size_t(6 + 2 * i)] = w.points[std::size_t(i)].y;
        SymbolDescription::UpdatePolygonExtent(out.data());
        return out;
    }
    out.resize(std::size_t(2 * n + 6));
    out[0] = WithLength(header, int(out.size()));
    std::copy(w.box, w.box + 4, out.begin() + 1);
    out[5] = s.RecordWords(w.r)[5];
    for (int i = 0; i < n; ++i) out[std::size_t(6 + 2 * i)] = w.points[std::size_t(i)].x,
                                out[std::size_t(7 + 2 * i)] = w.points[std::size_t(i)].y;
    return out;
}

}  // namespace

// Every join is planned on copies first; the buffer then changes in two passes (the joined
// wires removed, the changed ones rewritten), each of which undoes in one pass too.
void ConnectWires(SymbolDescription& symbol, std::int32_t distance) {
    const std::int64_t d = distance;
    std::vector<ConnectedWire> wires;
    for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r)) {
        ConnectedWire w;
        std::int32_t x0, y0, x1, y1;
        if (HeaderKind(symbol.Header(r)) != DPWIRE || !WireEnds(symbol, r, x0, y0, x1, y1, w.count)) continue;
        w.r = r;
        w.first = {x0, y0};
        w.last = {x1, y1};
        wires.push_back(std::move(w));
    }
    if (d < 0 || wires.empty()) {
        UpdateSelection(symbol);
        return;
    }
    WireEndGrid grid(d);
    for (std::size_t i = 0; i < wires.size(); ++i) {
        grid.Add(wires[i].first.x, wires[i].first.y, int(i));
        grid.Add(wires[i].last.x, wires[i].last.y, int(i));
    }
    std::vector<bool> gone(wires.size(), false);
    const auto near = [d](WirePoint a, WirePoint b) { return Near(a.x, a.y, b.x, b.y, d); };
    const auto load = [&](ConnectedWire& w) {
        if (w.changed) return;
        const std::int32_t* words = symbol.RecordWords(w.r);
        for (int i = 0; i < w.count; ++i) w.points.push_back({words[6 + 2 * i], words[7 + 2 * i]});
        std::copy(words + 1, words + 5, w.box);
        w.changed = true;
    };
    const int none = int(wires.size());
    for (int pi = 0; pi < none; ++pi) {
        if (gone[std::size_t(pi)]) continue;
        ConnectedWire& p = wires[std::size_t(pi)];
        const bool zeroWidth = WidthOf(symbol.RecordWords(p.r)[5]) == 0;
        // A closed zero-width wire becomes a polygon unless that would leave fewer than three points.
        const auto close = [&] {
            if (p.count - 1 < 3) return;
            load(p);
            p.polygon = true;
        };
        if (zeroWidth && near(p.first, p.last)) {
            close();
            continue;
        }
        for (;;) {
            const auto fits = [&](int qi) {
                const ConnectedWire& q = wires[std::size_t(qi)];
                if (p.count + q.count - 1 > MaxWirePoints) return false;
                return near(p.first, q.first) || near(p.first, q.last) || near(p.last, q.first) || near(p.last, q.last);
            };
            int qi = grid.First(p.first.x, p.first.y, pi, none, gone, fits);
            qi = grid.First(p.last.x, p.last.y, pi, qi, gone, fits);
            if (qi == none) break;
            ConnectedWire& q = wires[std::size_t(qi)];
            load(p);
            const std::int32_t* qw = symbol.RecordWords(q.r);
            const auto qp = [qw](int i) { return WirePoint{qw[6 + 2 * i], qw[7 + 2 * i]}; };
            const int k = q.count;
            if (near(p.first, q.first)) {
                for (int i = 1; i <= k - 1; ++i) p.points.push_front(qp(i));
            } else if (near(p.first, q.last)) {
                for (int i = k - 2; i >= 0; --i) p.points.push_front(qp(i));
            } else if (!near(p.last, q.first) && near(p.last, q.last)) {
                p.points.pop_back();
                for (int i = k - 1; i >= 0; --i) p.points.push_back(qp(i));
            } else {
                p.points.pop_back();
                for (int i = 0; i < k; ++i) p.points.push_back(qp(i));
            }
            p.box[0] = std::min(p.box[0], qw[1]), p.box[1] = std::min(p.box[1], qw[2]);
            p.box[2] = std::max(p.box[2], qw[3]), p.box[3] = std::max(p.box[3], qw[4]);
            p.count = int(p.points.size());
            p.first = {p.points.front().x, p.points.front().y};
            p.last = {p.points.back().x, p.points.back().y};
            gone[std::size_t(qi)] = true;
            if (zeroWidth && near(p.first, p.last)) {
                close();
                break;
            }
        }
    }

    // The joined wires go, each pushed at the index it has once those before it are gone.
    std::vector<RecordRun> runs;
    std::int64_t removed = 0;
    std::vector<std::int64_t> removedBefore(wires.size(), 0);
    for (std::size_t i = 0; i < wires.size(); ++i) {
        removedBefore[i] = removed;
        if (!gone[i]) continue;
        const RecordIndex r = wires[i].r;
        const int len = HeaderLength(symbol.Header(r));
        symbol.UndoList().PushDeleted(RecordIndex(r - removed), symbol.Record(r));
        if (!runs.empty() && runs.back().start + runs.back().words == r) {
            runs.back().words += len;
            ++runs.back().records;
        } else {
            runs.push_back({r, len, 1});
        }
        removed += len;
    }
    std::vector<std::vector<std::int32_t>> words;
    std::vector<RestoredRecord> changes;
    for (std::size_t i = 0; i < wires.size(); ++i) {
        if (gone[i] || !wires[i].changed) continue;
        words.push_back(ConnectedWords(symbol, wires[i]));
        changes.push_back({RecordIndex(wires[i].r - removedBefore[i]), {}});
    }
    symbol.RemoveRuns(runs);
    // Each change is pushed where it lies once those before it are made, as if made in turn.
    std::int64_t grown = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i].copy = words[i];
        const auto before = symbol.Record(changes[i].index);
        symbol.UndoList().PushChanged(RecordIndex(changes[i].index + grown), before);
        grown += std::int64_t(words[i].size()) - std::int64_t(before.size());
    }
    symbol.ReplaceRecords(changes);
    UpdateSelection(symbol);
}
