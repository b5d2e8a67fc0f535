/*
 * Works out which records belong to a text or group from its stored count and the DPMEMBER flags
 * that follow it. MemberRecords answers this for one owner without changing anything, while
 * CutMemberCounts walks the whole buffer once with a stack of open owners and lowers the counts
 * that claim too much.
 */
#include "Unitmembers.h"

#include <algorithm>
#include <cstdint>

namespace {

// The length check guarantees that words 3 and 4 exist before they are read or written.
bool OwnsMembers(std::int32_t header) {
    const int kind = HeaderKind(header);
    return (kind == DPTEXT || kind == DPGROUP) && HeaderLength(header) >= 5;
}

}  // namespace

int MemberRecords(const SymbolDescription& symbol, RecordIndex owner) {
    if (!symbol.IsValidRecord(owner) || !OwnsMembers(symbol.Header(owner))) return 0;
    const std::int32_t count = symbol.RecordWords(owner)[3];
    int n = 0;
    for (RecordIndex m = symbol.NextRecord(owner); n < count && m != NoRecord; m = symbol.NextRecord(m)) {
        if (!HeaderHas(symbol.Header(m), DPMEMBER)) break;
        ++n;
    }
    return n;
}

std::vector<RecordIndex> CutMemberCounts(SymbolDescription& symbol) {
    // The owners whose members are being walked, innermost last; `last` is the ordinal of
    // the last record its count (cut to its enclosing group) claims.
    struct Open {
        RecordIndex r;
        // 64 bits, so that adding a huge stored count to the ordinal cannot overflow.
        std::int64_t ordinal, last;
        std::int32_t direct;
        bool cut;
    };
    std::vector<Open> open;
    std::vector<RecordIndex> cut;
    const auto close = [&](const Open& o, std::int64_t lastMember) {
        std::int32_t* w = symbol.RecordWords(o.r);
        // An owner at ordinal 2 with count 5 claims up to 7; if its members end at 4, its count
        // becomes 2.
        if (o.cut || lastMember < o.last) {
            w[3] = std::int32_t(lastMember - o.ordinal);
            // The object count is only ever lowered here, and texts have none to adjust.
            if (HeaderKind(w[0]) == DPGROUP) w[4] = std::min(w[4], o.direct);
            cut.push_back(o.r);
        }
    };
    std::int64_t k = 0;
    for (RecordIndex r = symbol.FirstRecord(); r != NoRecord; r = symbol.NextRecord(r), ++k) {
        while (!open.empty() && open.back().last < k) {
            close(open.back(), open.back().last);
            open.pop_back();
        }
        const std::int32_t header = symbol.Header(r);
        if (!open.empty() && !HeaderHas(header, DPMEMBER)) {
            // The members end here, before the counts do.
            while (!open.empty()) {
                close(open.back(), k - 1);
                open.pop_back();
            }
        }
        // Counted for the innermost owner only, and before this record can open a level of its
        // own.
        if (!open.empty()) ++open.back().direct;
        if (!OwnsMembers(header)) continue;
        const std::int32_t count = std::max<std::int32_t>(0, symbol.RecordWords(r)[3]);
        Open o{r, k, k + count, 0, false};
        if (!open.empty() && o.last > open.back().last) {
            o.last = open.back().last;
            o.cut = true;
        }
        if (o.last > k) {
            open.push_back(o);
        } else if (o.cut) {
            // The enclosing owner ends at this very record, so it is never pushed and its count is
            // set to 0 at once.
            close(o, k);
        }
    }
    while (!open.empty()) {
        close(open.back(), std::min(open.back().last, k - 1));
        open.pop_back();
    }
    // Inner owners close before outer ones, so the list is not yet in buffer order.
    std::sort(cut.begin(), cut.end());
    return cut;
}
