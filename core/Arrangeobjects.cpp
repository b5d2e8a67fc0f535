#include "Arrangeobjects.h"

#include "EditDialogs.h"
#include "Editobjects.h"
#include "MessageBox.h"
#include "NumberText.h"
#include "Unitlayout.h"
#include "Unitmainform.h"
#include "Unitmembers.h"
#include "Unitmiscfunctions.h"
#include "Unitnumbertext.h"
#include "Unitselection.h"

#include <cmath>
#include <limits>
#include <string>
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
    if (!acyclic && (called->CallsSymbol(id) || called->CallsSymbol(symbol.Id()))) return nullptr;
    return called;
}

}  // namespace

bool ObjectReferencePoint(const SymbolDescription& symbol, RecordIndex r, std::int32_t& x, std::int32_t& y) {
    if (!symbol.IsValidRecord(r)) return false;
    const std::int32_t* w = symbol.RecordWords(r);
    const int kind = HeaderKind(w[0]), len = HeaderLength(w[0]);
    int at = 1;
    if (kind == DPPOLY) at = 5;
    else if (kind == DPWIRE) at = 6;
    else if (kind < DPRECT || kind > DPSYMBOL) return false;
    if (len < at + 2) return false;
    x = w[at], y = w[at + 1];
    return true;
}

SymbolDescription* Combine(SymbolDescription& symbol) {
    Layout& layout = symbol.Owner();
    std::int32_t x0, y0, x1, y1;
    if (symbol.FirstSelected() == NoRecord) return nullptr;
    UpdateSelection(symbol);
    if (!GetSelectionExtent(symbol, x0, y0, x1, y1)) return nullptr;
    const std::int32_t id = layout.NextFreeSymbolId();
    NewSymbolFields fields{"Symbol " + std::to_string(id), MicronText(x0), MicronText(y0)};
    if (!ShowNewSymbolDialog(fields)) return nullptr;
    std::string name = fields.name;
    std::int32_t xorg, yorg;
    if (!MicronTextToUnits(fields.xorg, xorg)) return ShowConversionError(fields.xorg), nullptr;
    if (!MicronTextToUnits(fields.yorg, yorg)) return ShowConversionError(fields.yorg), nullptr;

    bool replace = false;
    while (SymbolDescription* existing = layout.SymbolByName(name)) {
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
    if (!target) target = layout.SymbolByName(name);
    if (!target) return nullptr;

    target->ClearContents();
    MoveSelection(symbol, -xorg, -yorg, false);
    for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r)) {
        const RecordIndex copy = target->CopyRecord(symbol, r);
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
    if (replace) target->PropagateExtent();
    return target;
}

void Uncombine(SymbolDescription& symbol) { Uncombine(symbol, false); }

void Uncombine(SymbolDescription& symbol, bool hierarchyAcyclic) {
    const RecordIndex call = symbol.FirstSelected();
    if (CountSelected(symbol) != 1 || HeaderKind(symbol.Header(call)) != DPSYMBOL ||
        HeaderLength(symbol.Header(call)) < 18)
        return;
    const std::int32_t* w = symbol.RecordWords(call);
    double sx, sy, angle, tx, ty;
    DecomposeMatrix(ReadMatrix(w + CallMatrixWord), sx, sy, angle, tx, ty);
    const SymbolDescription* called = Expandable(symbol, w[CallIdWord], hierarchyAcyclic);
    if (!called) return;
    DeleteRecord(symbol, call);
    const int count = called->RecordCount();
    RecordIndex src = called->FirstRecord();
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
        SetFlag(out[0], DPSELECTED, !HeaderHas(out[0], DPMEMBER));
        symbol.UndoList().PushInserted(r);
        src = called->NextRecord(src);
    }
    if (sx != 1 || sy != 1) ScaleSelection(symbol, 0, 0, sx, sy, false);
    if (angle != 0) RotateSelection(symbol, 0, 0, angle * 180 / kPi, false);
    const auto cut = [](double v) {
        return std::int32_t(std::clamp(std::trunc(v), double(std::numeric_limits<std::int32_t>::min()),
                                       double(std::numeric_limits<std::int32_t>::max())));
    };
    MoveSelection(symbol, cut(tx), cut(ty), false);
    symbol.RebuildChildList();
    UpdateSelection(symbol);
}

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
        std::int32_t own = (kind == DPTEXT || kind == DPGROUP) && HeaderLength(h) > 3 ? symbol.RecordWords(m)[3] : 0;
        m = symbol.NextRecord(m);
        --left;
        for (; own > 0 && left > 0 && m != NoRecord && HeaderHas(symbol.Header(m), DPMEMBER); --own, --left)
            m = symbol.NextRecord(m);
    }
    DeleteHeaderOnly(symbol, g);
    UpdateSelection(symbol);
}

void UncombineAll(SymbolDescription& symbol) {
    if (symbol.FirstSelected() == NoRecord) return;
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) {
        std::int32_t& h = symbol.RecordWords(r)[0];
        SetFlag(h, DPMARK, HeaderHas(h, DPSELECTED));
        SetFlag(h, DPSELECTED, false);
    }
    symbol.selection.selectedCount = 0;
    for (;;) {
        RecordIndex found = NoRecord;
        for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) {
            const std::int32_t h = symbol.Header(r);
            if (HeaderHas(h, DPMARK) && (HeaderKind(h) == DPSYMBOL || HeaderKind(h) == DPGROUP)) {
                found = r;
                break;
            }
        }
        if (found == NoRecord) break;
        // The mark goes before the expansion: a call that cannot be expanded (its symbol is
        // missing) is then passed over instead of being found again.
        std::int32_t& h = symbol.RecordWords(found)[0];
        SetFlag(h, DPMARK, false);
        const bool call = HeaderKind(h) == DPSYMBOL;
        if (call ? HeaderLength(h) < 18 || !Expandable(symbol, symbol.RecordWords(found)[CallIdWord])
                 : HeaderLength(h) < 5)
            continue;
        SetFlag(h, DPSELECTED, true);
        UpdateSelection(symbol);
        if (call) Uncombine(symbol);
        else Ungroup(symbol);
        for (RecordIndex r = symbol.FirstSelected(); r != NoRecord; r = symbol.NextSelected(r)) {
            std::int32_t& sh = symbol.RecordWords(r)[0];
            SetFlag(sh, DPMARK, true);
            SetFlag(sh, DPSELECTED, false);
        }
    }
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r)) {
        std::int32_t& h = symbol.RecordWords(r)[0];
        SetFlag(h, DPSELECTED, HeaderHas(h, DPMARK));
        SetFlag(h, DPMARK, false);
    }
    UpdateSelection(symbol);
    symbol.RebuildChildList();
}
