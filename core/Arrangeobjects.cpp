/*
 * Turns selected records into a symbol of their own and back, binds them into groups and frees
 * them, and expands many calls and groups in one sweep. Records are runs of words whose header
 * carries kind, length and flags; the members of a text or group follow its header directly and
 * carry DPMEMBER. Single operations edit the symbol in place and work on its selection. The sweep
 * instead works on a copy of the words, using Uncombine on scratch symbols, and writes the result
 * back with its undo entries at the end. UncombineAll drives that sweep by moving the selection
 * into marks first and back afterwards.
 */
#include "Arrangeobjects.h"

#include "ui/EditDialogs.h"
#include "Editobjects.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "Unitlayout.h"
#include "Unitmainform.h"
#include "Unitmembers.h"
#include "Unitmiscfunctions.h"
#include "Unitnumbertext.h"
#include "Unitselection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

void SetFlag(std::int32_t& header, std::uint32_t bit, bool on) {
    header = on ? std::int32_t(std::uint32_t(header) | bit) : std::int32_t(std::uint32_t(header) & ~bit);
}

int CountSelected(const SymbolDescription& s) {
    int n = 0;
    for (RecordIndex r = s.FirstSelected(); r != NoRecord; r = s.NextSelected(r)) ++n;
    return n;
}

// A called symbol that can be expanded: present, not the symbol itself, not part of a cycle.
SymbolDescription* Expandable(SymbolDescription& symbol, std::int32_t id, bool acyclic = false) {
    SymbolDescription* called = symbol.Owner().SymbolById(id);
    if (!called || called == &symbol) return nullptr;
    // The first search finds a cycle through the called symbol itself, the second a path from it
    // back to the symbol being edited. A caller that has already ruled out both passes acyclic to
    // save the searches.
    if (!acyclic && (called->CallsSymbol(id) || called->CallsSymbol(symbol.Id()))) return nullptr;
    return called;
}

}  // namespace

// Reads the first coordinate pair of a record, whose place depends on the kind: word 5 for DPPOLY,
// word 6 for DPWIRE, word 1 for the others accepted. On false, x and y are left as they were,
// which Group relies on for its default of 0, 0.
bool ObjectReferencePoint(const SymbolDescription& symbol, RecordIndex r, std::int32_t& x, std::int32_t& y) {
    if (!symbol.IsValidRecord(r)) return false;
    const std::int32_t* w = symbol.RecordWords(r);
    const int kind = HeaderKind(w[0]), len = HeaderLength(w[0]);
    int at = 1;
    if (kind == DPPOLY) at = 5;
    else if (kind == DPWIRE) at = 6;
    else if (kind < DPRECT || kind > DPSYMBOL) return false;
    // Both coordinates must lie inside the record, so a DPPOLY needs at least 7 words and a DPWIRE
    // 8.
    if (len < at + 2) return false;
    x = w[at], y = w[at + 1];
    return true;
}

// Moves the selection into a symbol and puts one call in its place. The result is null if nothing
// is selected, a dialog is cancelled or an origin cannot be read; all of these are settled before
// any record is moved or deleted.
SymbolDescription* Combine(SymbolDescription& symbol) {
    Layout& layout = symbol.Owner();
    if (symbol.FirstSelected() == NoRecord) return nullptr;
    UpdateSelection(symbol);
    const std::optional<Box32> selection = GetSelectionExtent(symbol);
    if (!selection) return nullptr;
    const auto [x0, y0, x1, y1] = *selection;
    const std::int32_t id = layout.NextFreeSymbolId();
    NewSymbolFields fields{"Symbol " + std::to_string(id), MicronText(x0), MicronText(y0)};
    if (!ShowNewSymbolDialog(fields)) return nullptr;
    std::string name = fields.name;
    std::int32_t xorg, yorg;
    if (!MicronTextToUnits(fields.xorg, xorg)) return ShowConversionError(fields.xorg), nullptr;
    if (!MicronTextToUnits(fields.yorg, yorg)) return ShowConversionError(fields.yorg), nullptr;

    bool replace = false;
    // Repeats until the name is free or the user agrees to replace its holder. A newly typed name
    // goes through the same checks again.
    while (SymbolDescription* existing = layout.SymbolByName(name)) {
        // These symbols cannot be replaced: filling the edited symbol, or one that the selection
        // calls, with the selection would destroy the source or make the symbol call itself. Only
        // another name is accepted then.
        if (existing == &symbol || symbol.SelectionCallsSymbol(existing->Id()) ||
            existing->CallsSymbol(existing->Id())) {
            const auto typed = ShowInputBox("Symbol exists!", "Input new symbol name:", name);
            if (!typed) return nullptr;
            name = *typed;
            continue;
        }
        const MsgAnswer a = ShowMessageBox("Symbol already exists! Do you want to replace the existing definition?",
                                           "Warning", MsgButtons::YesNoCancel, MsgIcon::Warning);
        if (a == MsgAnswer::Yes) {
            replace = true;
            break;
        }
        if (a != MsgAnswer::No) return nullptr;
        const auto typed = ShowInputBox("New symbol", "Input new symbol name:", name);
        if (!typed) return nullptr;
        name = *typed;
    }
    SymbolDescription* target = layout.NewSymbol(id, name);
    // When NewSymbol makes nothing, the symbol already holding the name is taken. Its id can
    // differ from `id`, so the call below uses target->Id().
    if (!target) target = layout.SymbolByName(name);
    if (!target) return nullptr;

    target->ClearContents();
    // The selection is shifted in place before it is copied, so the copies are relative to the new
    // origin. With the origin at (1000, 500), a point at (1200, 700) is stored as (200, 200), and
    // the call placed at (1000, 500) brings it back to where it was.
    MoveSelection(symbol, -xorg, -yorg, false);
    for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r)) {
        const RecordIndex copy = target->CopyRecord(symbol, r);
        // The copy takes over the header of a selected record; without this the new symbol would
        // start with records selected.
        if (copy != NoRecord) SetFlag(target->RecordWords(copy)[0], DPSELECTED, false);
    }
    target->UndoList().SetRecording(true);
    DeleteSelection(symbol);
    const RecordIndex call = symbol.AddCall(target->Id(), xorg, yorg);
    target->RebuildChildList();
    symbol.RebuildChildList();
    if (call != NoRecord) {
        Select(symbol, call);
        SelectSingle(symbol, call);
    } else {
        UpdateSelection(symbol);
    }
    // A replaced symbol may also be called from elsewhere, and those callers' extents depend on
    // its contents. A new one has only the call just added.
    if (replace) target->PropagateExtent();
    return target;
}

void Uncombine(SymbolDescription& symbol) { Uncombine(symbol, false); }

// Replaces the one selected call by copies of its symbol's records, transformed by the call's
// matrix and left selected. Anything but exactly one selected call of at least 18 words is left
// alone, as is a call that cannot be expanded. Pass hierarchyAcyclic only when cycles have been
// ruled out, since it skips that test.
void Uncombine(SymbolDescription& symbol, bool hierarchyAcyclic) {
    const RecordIndex call = symbol.FirstSelected();
    // The count is tested first, so the header is not read when nothing is selected and `call` is
    // NoRecord.
    if (CountSelected(symbol) != 1 || HeaderKind(symbol.Header(call)) != DPSYMBOL ||
        HeaderLength(symbol.Header(call)) < 18)
        return;
    const std::int32_t* w = symbol.RecordWords(call);
    double sx, sy, angle, tx, ty;
    // `w` points into the symbol's own words, so the matrix and the id must be read before
    // DeleteRecord takes the call away.
    DecomposeMatrix(ReadMatrix(w + CallMatrixWord), sx, sy, angle, tx, ty);
    const SymbolDescription* called = Expandable(symbol, w[CallIdWord], hierarchyAcyclic);
    if (!called) return;
    DeleteRecord(symbol, call);
    const int count = called->RecordCount();
    RecordIndex src = called->FirstRecord();
    // The loop is led by the stored record count. If the chain of records ends sooner, a message
    // is shown and the records copied so far stay and are still transformed.
    for (int i = 0; i < count; ++i) {
        if (src == NoRecord || HeaderLength(called->Header(src)) == 0) {
            ShowMessageBox("Error: Invalid number of elements in symbol.", "", MsgButtons::Ok, MsgIcon::None);
            break;
        }
        const auto words = called->Record(src);
        const RecordIndex r = symbol.AllocRecord(int(words.size()));
        if (r == NoRecord) break;
        std::int32_t* out = symbol.RecordWords(r);
        std::copy(words.begin(), words.end(), out);
        SetFlag(out[0], DPMARK, false);
        // Members stay unselected; the text or group header in front of them stands for them in
        // the selection.
        SetFlag(out[0], DPSELECTED, !HeaderHas(out[0], DPMEMBER));
        symbol.UndoList().PushInserted(r);
        src = called->NextRecord(src);
    }
    // Scaling and rotation work about (0, 0), the called symbol's origin, so the move must come
    // last or the offset would be scaled and turned too.
    if (sx != 1 || sy != 1) ScaleSelection(symbol, 0, 0, sx, sy, false);
    if (angle != 0) RotateSelection(symbol, 0, 0, angle * 180 / kPi, false);
    // Drops the fraction toward zero, so 12.9 gives 12 and -12.9 gives -12. The clamp comes before
    // the cast because converting a double outside the int32 range is undefined.
    const auto cut = [](double v) {
        return std::int32_t(std::clamp(std::trunc(v), double(std::numeric_limits<std::int32_t>::min()),
                                       double(std::numeric_limits<std::int32_t>::max())));
    };
    MoveSelection(symbol, cut(tx), cut(ty), false);
    symbol.RebuildChildList();
    UpdateSelection(symbol);
}

// Binds the selected objects under a new group header, which is returned selected; with fewer than
// two objects nothing changes but the refreshed selection. The records are buffered because the
// originals are deleted before the header and its members are appended.
RecordIndex Group(SymbolDescription& symbol) {
    UpdateSelection(symbol);
    const int objects = CountSelected(symbol);
    if (objects < 2) return NoRecord;
    std::vector<std::vector<std::int32_t>> buffered;
    for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r)) {
        const auto rec = symbol.Record(r);
        buffered.emplace_back(rec.begin(), rec.end());
        const int kind = HeaderKind(rec[0]);
        if ((kind == DPTEXT || kind == DPGROUP) && rec.size() > 3) {
            RecordIndex m = symbol.NextRecord(r);
            // The count in word 3 covers nested members too, so one flat walk collects everything
            // below the header. It ends early at the first record without DPMEMBER.
            for (std::int32_t i = 0; i < rec[3] && m != NoRecord; ++i, m = symbol.NextRecord(m)) {
                if (!HeaderHas(symbol.Header(m), DPMEMBER)) break;
                const auto mr = symbol.Record(m);
                buffered.emplace_back(mr.begin(), mr.end());
            }
        }
    }
    std::int32_t rx = 0, ry = 0;
    ObjectReferencePoint(symbol, symbol.FirstSelected(), rx, ry);
    DeleteSelectedRecords(symbol);
    // The header stores all records below it and, separately, the direct objects. A rectangle and
    // a text with 3 members give 5 records and 2 objects, which Ungroup reads back from words 3
    // and 4.
    const RecordIndex header = symbol.AddGroupRecord(rx, ry, std::int32_t(buffered.size()), objects);
    if (header == NoRecord) return NoRecord;
    for (auto& words : buffered) {
        SetFlag(words[0], DPSELECTED, false);
        SetFlag(words[0], DPMEMBER, true);
        AppendRecordWords(symbol, words);
    }
    Select(symbol, header);
    UpdateSelection(symbol);
    return header;
}

// Frees the direct objects of the first selected record if that is a group, and selects them.
// Members of a nested text or group stay with their own header.
void Ungroup(SymbolDescription& symbol) {
    const RecordIndex g = symbol.FirstSelected();
    if (g == NoRecord || HeaderKind(symbol.Header(g)) != DPGROUP || HeaderLength(symbol.Header(g)) < 5) return;
    const std::int32_t objects = symbol.RecordWords(g)[4];
    // Only the records that are its members: an object count beyond them frees nothing else.
    int left = MemberRecords(symbol, g);
    RecordIndex m = symbol.NextRecord(g);
    for (std::int32_t i = 0; i < objects && left > 0 && m != NoRecord && HeaderHas(symbol.Header(m), DPMEMBER);
         ++i) {
        // Recorded, so that one undo step brings the group back whole.
        symbol.UndoList().PushChanged(m, symbol.Record(m));
        std::int32_t& h = symbol.RecordWords(m)[0];
        SetFlag(h, DPMEMBER, false);
        SetFlag(h, DPSELECTED, true);
        const int kind = HeaderKind(h);
        // A freed text or group keeps this many of the following records, which are stepped over.
        // For a group of a rectangle and a text with 3 members, `left` goes from 5 to 4 to 3, and
        // skipping the text's members brings it to 0.
        std::int32_t own = (kind == DPTEXT || kind == DPGROUP) && HeaderLength(h) > 3 ? symbol.RecordWords(m)[3] : 0;
        m = symbol.NextRecord(m);
        --left;
        for (; own > 0 && left > 0 && m != NoRecord && HeaderHas(symbol.Header(m), DPMEMBER); --own, --left)
            m = symbol.NextRecord(m);
    }
    // The header lies before its members, so deleting it any earlier would shift the records that
    // `m` still has to walk.
    DeleteHeaderOnly(symbol, g);
    UpdateSelection(symbol);
}

// Does in one forward sweep what repeated Uncombine and Ungroup of the picked records would do.
// The result tells whether a call was expanded, so false can also follow a sweep that only freed
// groups. The early returns of false come before anything is written back and leave the symbol
// untouched.
bool ExpandCallsAndGroups(SymbolDescription& symbol, const ExpandRules& rules) {
    // With rules.marked, calls and groups carrying DPMARK are picked, otherwise those without it.
    // Flipping the mark therefore takes a record out of the picking.
    const auto picked = [&rules](std::int32_t h) {
        const int kind = HeaderKind(h);
        return (kind == DPSYMBOL || kind == DPGROUP) && HeaderHas(h, DPMARK) == rules.marked;
    };
    const auto progress = [&rules](int pass) {
        if (rules.progress) rules.progress(pass);
    };
    RecordIndex first = symbol.FirstRecord();
    while (first != NoRecord && !picked(symbol.Header(first))) first = symbol.NextRecord(first);
    int pass = 0;
    if (first == NoRecord) {
        progress(pass);
        return false;
    }
    Layout& layout = symbol.Owner();
    // The records from the first picked on, and what expanding appends after them.
    std::vector<std::int32_t> w(symbol.Words().begin() + first, symbol.Words().end());
    // Offsets below this belong to records the symbol already has, at index first + offset; those
    // from here on exist only in `w` until appendMade.
    const std::size_t original = w.size();
    std::vector<std::pair<std::size_t, int>> expanded;   // (word, length), ascending
    std::int64_t records = symbol.RecordCount();
    bool emptied = false, expandedCall = false;
    std::unordered_map<std::int32_t, bool> expandable;   // by id, when a cycle may exist

    constexpr std::size_t None = std::size_t(-1);
    const auto next = [&w](std::size_t r) {   // as NextRecord
        const std::size_t n = r + std::size_t(HeaderLength(w[r]));
        return n == r || n >= w.size() || w[n] == 0 ? None : n;
    };
    const auto callExpands = [&](std::size_t r) {
        if (HeaderLength(w[r]) < 18) return false;
        const std::int32_t id = w[r + CallIdWord];
        const SymbolDescription* called = layout.SymbolById(id);
        if (!called || called == &symbol) return false;
        if (rules.acyclic) return true;
        // The false is a placeholder that is overwritten when the id is new, so the two searches
        // run once per id however many calls share it.
        const auto [it, added] = expandable.try_emplace(id, false);
        if (added) it->second = !called->CallsSymbol(id) && !called->CallsSymbol(symbol.Id());
        return it->second;
    };
    // A record an expansion left selected is deselected, and marked when marks pick.
    const auto settle = [&rules](std::int32_t& h) {
        if (!HeaderHas(h, DPSELECTED)) return;
        SetFlag(h, DPSELECTED, false);
        if (rules.marked) SetFlag(h, DPMARK, true);
    };
    // As the selection refresh after Ungroup: the freed calls take their symbols' extents.
    const auto refreshCalls = [&](const std::vector<std::size_t>& calls) {
        // Copies of the calls are selected in a scratch symbol so that UpdateSelection can refresh
        // them there, and their words are then copied back over the same lengths.
        if (calls.empty()) return;
        SymbolDescription scratch(layout);
        std::vector<RecordIndex> at;
        for (const std::size_t c : calls) {
            const int len = HeaderLength(w[c]);
            at.push_back(scratch.AllocRecord(len));
            if (at.back() == NoRecord) return;
            std::copy_n(w.begin() + std::ptrdiff_t(c), len, scratch.RecordWords(at.back()));
            Select(scratch, at.back());
        }
        UpdateSelection(scratch);
        for (std::size_t i = 0; i < calls.size(); ++i)
            std::copy_n(scratch.RecordWords(at[i]), HeaderLength(w[calls[i]]), w.begin() + std::ptrdiff_t(calls[i]));
    };

    // `w` grows while it is swept, so calls and groups that an expansion appends are reached in
    // turn. This ends because calls that lead into a cycle are refused. The header is held by
    // value, since an insertion may move the words.
    for (std::size_t r = 0; r < w.size();) {
        const std::int32_t h = w[r];
        const int len = HeaderLength(h);
        if (len < 1 || r + std::size_t(len) > w.size()) return false;   // never a whole record
        if (!picked(h)) {
            r += std::size_t(len);
            continue;
        }
        progress(pass++);
        const bool call = HeaderKind(h) == DPSYMBOL;
        if (call ? !callExpands(r) : len < 5) {
            // A picked record that cannot be expanded has its mark flipped, so it no longer counts
            // as picked and stays as a kept record.
            SetFlag(w[r], DPMARK, !rules.marked);
            r += std::size_t(len);
            continue;
        }
        expanded.emplace_back(r, len);
        // The count reaches zero before the replacements are added. A symbol holding a single call
        // goes from 1 to 0 here even though the call's contents follow.
        if (--records == 0) emptied = true;
        if (!call) {
            // Ungroup: the direct members are freed, those of a member text or group stay its own.
            const std::int32_t objects = w[r + 4];
            int left = 0;
            for (std::size_t m = next(r); left < w[r + 3] && m != None && HeaderHas(w[m], DPMEMBER); m = next(m))
                ++left;
            std::vector<std::size_t> freedCalls;
            std::size_t m = next(r);
            for (std::int32_t i = 0; i < objects && left > 0 && m != None && HeaderHas(w[m], DPMEMBER); ++i) {
                std::int32_t& mh = w[m];
                SetFlag(mh, DPMEMBER, false);
                SetFlag(mh, DPSELECTED, true);
                settle(mh);
                const int kind = HeaderKind(mh);
                if (kind == DPSYMBOL) freedCalls.push_back(m);
                std::int32_t own = (kind == DPTEXT || kind == DPGROUP) && HeaderLength(mh) > 3 ? w[m + 3] : 0;
                m = next(m);
                --left;
                for (; own > 0 && left > 0 && m != None && HeaderHas(w[m], DPMEMBER); --own, --left) m = next(m);
            }
            refreshCalls(freedCalls);
            // Only the header is stepped over. The freed members come next in `w`, so a nested
            // group that is now picked is expanded by the same sweep.
            r += std::size_t(len);
            continue;
        }
        // Uncombine of the call alone: its symbol's records, transformed, go to the end.
        SymbolDescription scratch(layout);
        const RecordIndex c = scratch.AllocRecord(len);
        if (c == NoRecord) return false;
        std::copy_n(w.begin() + std::ptrdiff_t(r), len, scratch.RecordWords(c));
        // Uncombine needs exactly one selected call, so the copy starts without flags and is then
        // selected alone in the scratch symbol.
        SetFlag(scratch.RecordWords(c)[0], DPMARK | DPSELECTED, false);
        Select(scratch, c);
        UpdateSelection(scratch);
        // The cycle test is skipped here because callExpands has already made it against the real
        // symbol, which the scratch symbol could not answer for.
        Uncombine(scratch, true);
        for (RecordIndex n = scratch.FirstRecord(); n != NoRecord; n = scratch.NextRecord(n)) {
            settle(scratch.RecordWords(n)[0]);
            const auto rec = scratch.Record(n);
            w.insert(w.end(), rec.begin(), rec.end());
        }
        records += scratch.RecordCount();
        expandedCall = true;
        r += std::size_t(len);
    }
    progress(pass);

    // The undo copy of a record as it was: no mark, selected as it was before marks picked.
    constexpr std::uint32_t Transient = DPSELECTED | DPMARK;
    std::vector<std::int32_t> copy;
    // The returned span looks into the shared `copy`, so it holds only until the next call.
    const auto asItWas = [&](RecordIndex at) -> std::span<const std::int32_t> {
        const auto rec = symbol.Record(at);
        copy.assign(rec.begin(), rec.end());
        // When marks pick, the selection was moved into the marks beforehand, so DPMARK tells
        // whether the record had been selected.
        const bool selected = rules.marked ? HeaderHas(copy[0], DPMARK) : HeaderHas(copy[0], DPSELECTED);
        SetFlag(copy[0], Transient, false);
        SetFlag(copy[0], DPSELECTED, selected);
        return copy;
    };
    // The records kept of those there were: their words in place (the same length), a change
    // recorded where more than the transient bits differ.
    std::size_t k = 0;
    // Nothing has been added or removed yet, so the offsets still match the symbol's indexes.
    // `expanded` is ascending, which lets the single cursor `k` find the records to skip.
    for (std::size_t r = 0; r < original; r += std::size_t(HeaderLength(w[r]))) {
        if (k < expanded.size() && expanded[k].first == r) {
            ++k;
            continue;
        }
        const RecordIndex at = RecordIndex(first + std::int64_t(r));
        const int len = HeaderLength(w[r]);
        const std::int32_t* old = symbol.RecordWords(at);
        if (((std::uint32_t(old[0]) ^ std::uint32_t(w[r])) & ~Transient) != 0 ||
            !std::equal(old + 1, old + len, w.begin() + std::ptrdiff_t(r + 1)))
            symbol.UndoList().PushChanged(at, asItWas(at));
        std::copy_n(w.begin() + std::ptrdiff_t(r), len, symbol.RecordWords(at));
    }
    // Entries from here on were appended and expanded again within the sweep. They never stood in
    // the symbol and get no undo entry.
    const std::size_t firstAppended = k;
    // Each expanded record is deleted at the index it has once those before it are gone.
    const auto removeExpanded = [&] {
        std::vector<RecordRun> runs;
        std::int64_t gone = 0;
        for (std::size_t i = 0; i < firstAppended; ++i) {
            const auto [r, len] = expanded[i];
            const RecordIndex at = RecordIndex(first + std::int64_t(r));
            // With expanded records of 18 words at 10 and 5 words at 40, the entries name 10 and
            // 22, since 18 words are gone by the second. The old words are read here, before
            // RemoveRuns takes all of them out together.
            symbol.UndoList().PushDeleted(RecordIndex(at - gone), asItWas(at));
            // Neighbours are joined into one run: 18 words at 10 and 5 words at 28 become 23 words
            // holding 2 records.
            if (!runs.empty() && runs.back().start + runs.back().words == at) {
                runs.back().words += len;
                ++runs.back().records;
            } else {
                runs.push_back({at, len, 1});
            }
            gone += len;
        }
        symbol.RemoveRuns(runs);
    };
    const auto appendMade = [&] {
        std::size_t e = firstAppended;
        // Writes out the appended records that survived, leaving out those that were expanded
        // themselves.
        for (std::size_t r = original; r < w.size(); r += std::size_t(HeaderLength(w[r]))) {
            if (e < expanded.size() && expanded[e].first == r) {
                ++e;
                continue;
            }
            const int len = HeaderLength(w[r]);
            const RecordIndex at = symbol.AllocRecord(len);
            if (at == NoRecord) break;
            std::copy_n(w.begin() + std::ptrdiff_t(r), len, symbol.RecordWords(at));
            symbol.UndoList().PushInserted(at);
        }
    };
    // The symbol passes through no records exactly when the passes would have emptied it.
    if (emptied) {
        removeExpanded();
        appendMade();
    } else {
        // Appending first does not disturb the indexes used by removeExpanded, which all lie
        // before the new records.
        appendMade();
        removeExpanded();
    }
    return expandedCall;
}

// Expands all selected calls and groups, down through whatever they release, and leaves the
// resulting objects selected.
void UncombineAll(SymbolDescription& symbol) {
    if (symbol.FirstSelected() == NoRecord) return;
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) {
        std::int32_t& h = symbol.RecordWords(r)[0];
        // Every record's mark is overwritten, so a mark left from earlier cannot cause a record to
        // be picked.
        SetFlag(h, DPMARK, HeaderHas(h, DPSELECTED));
        SetFlag(h, DPSELECTED, false);
    }
    // The flags were cleared directly in the headers, so the count has to be reset by hand.
    symbol.selection.selectedCount = 0;
    // With the symbol's own calls listed, an order of the call graph answers every cycle
    // test; nothing this symbol calls reaches it then, so each extent is computed once.
    symbol.RebuildChildList();
    Layout& layout = symbol.Owner();
    ExpandRules rules;
    rules.marked = true;
    rules.acyclic = layout.CallOrdering().Acyclic();
    {
        // The hold lasts for this block only, covering the sweep and the selection refresh, and
        // ends before the child list is rebuilt.
        std::optional<Layout::HeldExtentWalk> held;
        if (rules.acyclic) held.emplace(layout);
        ExpandCallsAndGroups(symbol, rules);
        for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) {
            std::int32_t& h = symbol.RecordWords(r)[0];
            // The marks become the selection again. A call or group that could not be expanded
            // lost its mark in the sweep and so ends up unselected.
            SetFlag(h, DPSELECTED, HeaderHas(h, DPMARK));
            SetFlag(h, DPMARK, false);
        }
        UpdateSelection(symbol);
    }
    symbol.RebuildChildList();
}
