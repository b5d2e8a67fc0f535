// Flattening of group and symbol references, removal and moving of records, the snapshot.
#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <stdexcept>
#include <unordered_map>

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "StoreInternals.h"

// Replaces group and symbol references in a layout's element list by their members, and removes,
// moves and snapshots the records involved. Records are runs of words whose header gives type and
// length, so each walk steps by length and stops at length zero. Expansion appends members at the
// end of the element list; symbol members are then scaled, rotated and moved by the decomposed
// matrix. Flattening first cuts symbol cycles, then reads the list as a queue until it reaches the
// end. Positions are offsets into growing, compacted vectors, so ids and reference words are
// copied out before a call that can shift or reallocate the lists.
void DecomposeTransform(const TransformMatrix& m, double& sx, double& sy, double& theta,
                        std::int32_t& tx, std::int32_t& ty) {
    // The matrix is read as a = sx·cos, b = sx·sin, c = -sy·sin, d = sy·cos. With a and c both
    // nonzero, atan2 gives the cosine the sign of a, so sx comes out positive and a mirror shows
    // up as a negative sy.
    if (m.a != 0 && m.c != 0) {
        theta = std::atan2(m.b, m.a);
        const double s = std::sin(theta), c = std::cos(theta);
        // Dividing by the larger of sine and cosine keeps the quotient accurate and the divisor
        // well away from zero.
        if (std::fabs(s) < std::fabs(c)) {
            sx = m.a / c;
            sy = m.d / c;
        } else {
            sx = m.b / s;
            sy = -m.c / s;
        }
    } else if (m.a != 0) {
        // Without a c term the angle is taken as 0 and the signs stay in the scales: a half turn
        // with a = d = -1 gives sx = sy = -1 rather than an angle of pi.
        theta = 0;
        sx = m.a;
        sy = m.d;
    } else if (m.c > 0) {
        // With a zero the angle is a quarter turn and the sign of c picks its direction. For b =
        // -2, c = 3 this gives -pi/2 with sx = 2, sy = 3; for b = 2, c = -3 the last branch gives
        // +pi/2 with the same scales.
        theta = -std::numbers::pi / 2;
        sx = -m.b;
        sy = m.c;
    } else {
        theta = std::numbers::pi / 2;
        sx = m.b;
        sy = -m.c;
    }
    // The offsets are clamped here without a report. ExpandWords tests the unclamped matrix values
    // itself before it uses them.
    tx = static_cast<std::int32_t>(std::clamp<std::int64_t>(RoundHalfAwaySaturated(m.tx), INT32_MIN, INT32_MAX));
    ty = static_cast<std::int32_t>(std::clamp<std::int64_t>(RoundHalfAwaySaturated(m.ty), INT32_MIN, INT32_MAX));
}

// ---- Removal -------------------------------------------------------------------------------

void VEXLayout::RemoveRecords(bool removeGroups, std::uint32_t which) {
    WithDeferredGroupCuts([&] { RemoveRecordsNow(removeGroups, which); });
}

// Compacts the list in place: r reads, w writes, and a record whose header has a bit of `which` is
// left behind. With lengths 5, 6 and 4 and the middle one removed, the third is copied from 11 to
// 5 and the end becomes 9.
void VEXLayout::RemoveRecordsNow(bool removeGroups, std::uint32_t which) {
    std::size_t w = 0;
    bool any = false;
    for (std::size_t r = 0; r < elementEnd_;) {
        const std::uint32_t h = elements_[r];
        const std::uint32_t len = RecordLength(h);
        if (len == 0) break;
        if (h & which) {
            any = true;
            // With removeGroups false only the reference goes and the group definition survives,
            // which UngroupSelected needs because it copies the members afterwards. Symbol uses
            // are released in both cases.
            if (RecordType(h) == GroupRef && removeGroups) RemoveGroup(Int(elements_[r + 5]));
            if (RecordType(h) == SymbolRef) ReleaseSymbolRef(Int(elements_[r + 5]));
        } else {
            // w never passes r, so this forward copy is correct even when source and target
            // overlap.
            if (w != r)
                std::copy(elements_.begin() + std::ptrdiff_t(r), elements_.begin() + std::ptrdiff_t(r + len),
                          elements_.begin() + std::ptrdiff_t(w));
            w += len;
        }
        r += len;
    }
    if (!any) return;
    SetElementEnd(w);
    // The stored offset of the primary record no longer holds after the records have shifted.
    primary_ = -1;
}

void VEXLayout::RemoveSelectedObjects() {
    if (!ListsAvailable()) return Message("RemoveSelectedObjects(): No valid ObjectList!", "Layout");
    RemoveRecords(true, kSelectedBit);
}

void VEXLayout::RemoveSelectedObjects2() {
    if (!ListsAvailable()) return Message("RemoveSelectedObjects2(): No valid ObjectList!", "Layout");
    RemoveRecords(false, kSelectedBit);
}

// Only flags the record, so positions stay valid until the purge. The selection bit is cleared so
// that a marked record is no longer moved by MoveRange or picked up as the new primary.
void VEXLayout::MarkForRemoval(ElementRecord* rec) {
    if (!rec) return;
    rec[0] = (rec[0] | kRemovalMark) & ~kSelectedBit;
    removalMarks_ = true;
}

// Marked records only occur from `from` on while references are expanded, so the purge
// starts there.
bool VEXLayout::PurgeRange(std::size_t from) {
    // Lets callers purge freely: without a mark since the last purge, no list is walked.
    if (!removalMarks_) return false;
    WithDeferredGroupCuts([&] { PurgeRangeNow(from); });
    return true;
}

// Uses the same read and write compaction as RemoveRecordsNow, but starts at `from`, tests the
// removal mark and always removes the groups of marked references.
void VEXLayout::PurgeRangeNow(std::size_t from) {
    std::size_t w = from;
    for (std::size_t r = from; r < elementEnd_;) {
        const std::uint32_t h = elements_[r];
        const std::uint32_t len = RecordLength(h);
        if (len == 0) break;
        if (h & kRemovalMark) {
            if (RecordType(h) == GroupRef) RemoveGroup(Int(elements_[r + 5]));
            if (RecordType(h) == SymbolRef) ReleaseSymbolRef(Int(elements_[r + 5]));
        } else {
            if (w != r)
                std::copy(elements_.begin() + std::ptrdiff_t(r), elements_.begin() + std::ptrdiff_t(r + len),
                          elements_.begin() + std::ptrdiff_t(w));
            w += len;
        }
        r += len;
    }
    SetElementEnd(w);
    removalMarks_ = false;
    primary_ = -1;
    // The old primary offset may be stale, so the first selected record from `from` on takes its
    // place; with none selected it stays -1.
    for (std::size_t r = from; r < elementEnd_ && RecordLength(elements_[r]) > 0; r += RecordLength(elements_[r]))
        if (elements_[r] & kSelectedBit) {
            primary_ = std::int64_t(r);
            break;
        }
}

bool VEXLayout::PurgeMarked() { return PurgeRange(0); }

// ---- Moving -----------------------------------------------------------------------------------

bool VEXLayout::MoveWords(std::uint32_t* rec, std::int32_t dx, std::int32_t dy) {
    const std::uint32_t len = RecordLength(rec[0]);
    // All changes go to a copy, which is written back only if each coordinate still fits 32 bits.
    // A record is therefore moved as a whole or left exactly as it was.
    std::vector<std::uint32_t> out(rec, rec + len);
    bool ok = true;
    auto shift = [&](std::size_t k, std::int32_t d) {
        const std::int64_t v = std::int64_t(Int(out[k])) + d;
        if (!FitsInt32(v)) ok = false;
        out[k] = Word(v);
    };
    switch (RecordType(rec[0])) {
    case Rectangle:
        shift(1, dx), shift(2, dy);
        // Five words hold two full corners. Four words hold one corner plus a packed size, width
        // in the low and height in the high 16 bits, so only the corner moves: 0x000A0014 is 20
        // wide and 10 high.
        if (len == 5) shift(3, dx), shift(4, dy);
        // The far corner of the compact form must stay in range too.
        if (len == 4 && (!FitsInt32(std::int64_t(Int(out[1])) + (out[3] & 0xFFFFu)) ||
                         !FitsInt32(std::int64_t(Int(out[2])) + (out[3] >> 16))))
            ok = false;
        break;
    case Box:
    case Circle:
    case Ring: shift(1, dx), shift(2, dy); break;
    case Polygon:
    case Wire:
        shift(1, dx), shift(2, dy), shift(3, dx), shift(4, dy);
        // Words 1 to 4 are the bounding box and the points follow as x, y pairs, from word 5 in a
        // polygon and word 6 in a wire. The k + 1 test keeps an incomplete last pair from being
        // read past the record.
        for (std::size_t k = RecordType(rec[0]) == Wire ? 6 : 5; k + 1 < len; k += 2) shift(k, dx), shift(k + 1, dy);
        break;
    case ShortPolygon:
    // Only the four words after the header are shifted in the short forms; the words behind them
    // stay unchanged.
    case ShortWire: shift(1, dx), shift(2, dy), shift(3, dx), shift(4, dy); break;
    default: break;
    }
    if (!ok) return Refuse("MoveElement()"), false;
    std::copy(out.begin(), out.end(), rec);
    return true;
}

namespace {
// Reference boxes saturate at the 32-bit limits, where MoveWords refuses the move instead. The
// sums are formed in 64 bits so that they cannot overflow before the clamp.
void MoveRefBox(std::uint32_t* r, std::int32_t dx, std::int32_t dy) {
    const std::int64_t v[4] = {std::int64_t(Int(r[1])) + dx, std::int64_t(Int(r[2])) + dy,
                               std::int64_t(Int(r[3])) + dx, std::int64_t(Int(r[4])) + dy};
    for (int k = 0; k < 4; ++k) r[1 + k] = Word(std::clamp<std::int64_t>(v[k], INT32_MIN, INT32_MAX));
}
}  // namespace

// The group and the groups it references, depth first on a stack of its own. Moving does not
// resize anything, so member positions stay valid throughout.
bool VEXLayout::MoveGroupMembers(std::int32_t groupId, std::int32_t dx, std::int32_t dy) {
    struct Frame {
        std::int32_t id;
        std::size_t m, end;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::int32_t id) {
        // transformPath_ holds the groups that are open at the moment. An id is erased when its
        // frame is popped, so only a group nested in itself is turned away here.
        if (!transformPath_.insert(id).second) return false;   // a group inside itself
        const std::int64_t pos = FindGroupPos(id);
        if (pos < 0) {
            // A missing group still gets an empty frame, so its id leaves transformPath_ by the
            // same route as the others.
            stack.push_back({id, 0, 0});
            return true;
        }
        std::uint32_t* g = GroupAt(std::size_t(pos));
        // A minimum above the maximum means an empty box; shifting it could make it look like a
        // real extent once the clamp takes effect.
        if (Int(g[GhXmin]) <= Int(g[GhXmax])) {
            g[GhXmin] = Word(std::clamp<std::int64_t>(std::int64_t(Int(g[GhXmin])) + dx, INT32_MIN, INT32_MAX));
            g[GhXmax] = Word(std::clamp<std::int64_t>(std::int64_t(Int(g[GhXmax])) + dx, INT32_MIN, INT32_MAX));
            g[GhYmin] = Word(std::clamp<std::int64_t>(std::int64_t(Int(g[GhYmin])) + dy, INT32_MIN, INT32_MAX));
            g[GhYmax] = Word(std::clamp<std::int64_t>(std::int64_t(Int(g[GhYmax])) + dy, INT32_MIN, INT32_MAX));
        }
        stack.push_back({id, std::size_t(pos) + GroupHeaderWords, std::size_t(pos) + g[GhSize]});
        return true;
    };
    if (!enter(groupId)) return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::uint32_t len = f.m < f.end ? RecordLength(groups_[f.m]) : 0;
        if (len == 0) {
            transformPath_.erase(f.id);
            stack.pop_back();
            continue;
        }
        std::uint32_t* rec = GroupAt(f.m);
        // Step on before enter() runs: it may push a frame and reallocate the stack, which leaves
        // f dangling.
        f.m += len;
        if (RecordType(rec[0]) == GroupRef) {
            MoveRefBox(rec, dx, dy);
            enter(Int(rec[5]));
        } else {
            // Group references were taken by the branch above, so MoveElement cannot call back
            // into this method and the nesting does not use the call stack.
            MoveElement(rec, dx, dy);
        }
    }
    return true;
}

bool VEXLayout::MoveElement(ElementRecord* rec, std::int32_t dx, std::int32_t dy) {
    if (!rec) return false;
    const std::uint32_t type = RecordType(rec[0]);
    // Types outside 1 to 12 are not elements of the list; the embedded groups of symbol bodies,
    // type 13, are rejected here as well.
    if (type < 1 || type > 12) return false;
    if (type == GroupRef) {
        MoveRefBox(rec, dx, dy);
        MoveGroupMembers(Int(rec[5]), dx, dy);
        return true;
    }
    if (type == SymbolRef) {
        // The matrix lies within the 18 words of a full symbol reference, so a shorter record is
        // not touched.
        if (RecordLength(rec[0]) < 18) return false;
        MoveRefBox(rec, dx, dy);
        TransformMatrix m = ReadMatrix(rec);
        // Only this placement moves. The symbol body is shared by its references and stays as it
        // is.
        m.tx += dx;
        m.ty += dy;
        WriteMatrix(rec, m);
        return true;
    }
    MoveWords(rec, dx, dy);
    return true;
}

void VEXLayout::MoveRange(std::size_t from, std::int32_t dx, std::int32_t dy) {
    for (std::size_t r = from; r < elementEnd_;) {
        const std::uint32_t len = RecordLength(elements_[r]);
        if (len == 0) break;
        // Records without the selection bit stay put, which is why ExpandWords selects the members
        // it appends before it calls this.
        if (elements_[r] & kSelectedBit) MoveElement(ElementAt(r), dx, dy);
        r += len;
    }
}

bool VEXLayout::MoveSelected(std::int32_t dx, std::int32_t dy) {
    if (ListsAvailable()) MoveRange(0, dx, dy);
    return true;
}

// ---- Flattening ------------------------------------------------------------------------------

ElementRecord* VEXLayout::SelectedTarget() {
    // The primary record wins if its offset still lies inside the list; otherwise the first
    // selected record is used.
    if (primary_ >= 0 && std::size_t(primary_) < elementEnd_) return ElementAt(std::size_t(primary_));
    return FirstSelected();
}

// Replaces the group reference at `index` by the group's members, appended at the end.
// Kept: the reference could not be expanded and stays where it is.
VEXLayout::Expansion VEXLayout::UngroupAt(std::size_t index) {
    CloseGroupGap();
    // The id is taken out now because ReserveElementSpace may reallocate the element list.
    const std::int32_t id = Int(elements_[index + 5]);
    const std::int64_t found = FindGroupPos(id);
    if (found < 0) {
        // Group and symbol ids share one set of reported ids. Adding 2^40 keeps them apart, as ids
        // have 32 bits: symbol 7 is stored as 7 and group 7 as 1099511627783. Without a set, each
        // failure is reported.
        if (!reportedMissing_ || reportedMissing_->insert(std::int64_t(id) + (std::int64_t(1) << 40)).second)
            Message(CFormat("Group with index %ld does not exist!", id), "Error");
        return Expansion::Kept;
    }
    const std::size_t pos = std::size_t(found);
    const std::size_t members = groups_[pos + GhSize] - GroupHeaderWords;
    ElementRecord* at = ReserveElementSpace(members + 1);
    // Dropped differs from Kept: FlattenAll keeps only Kept records, so this reference leaves the
    // list.
    if (!at) return Expansion::Dropped;
    std::copy(groups_.begin() + std::ptrdiff_t(pos + GroupHeaderWords),
              groups_.begin() + std::ptrdiff_t(pos + GroupHeaderWords + members), at);
    SetElementEnd(elementEnd_ + members);
    // The definition goes last, as its members have to be copied out of it first.
    CutGroupAt(pos);
    return Expansion::Expanded;
}

// A type 13 record of a symbol body becomes a group definition; nested ones become nested
// definitions, the innermost first. Gives the new id (0 on failure) and the words the embedded
// group took. Nesting is followed on a stack of its own, so its depth is bounded by memory.
std::int32_t VEXLayout::ExtractEmbeddedGroup(std::size_t at, std::size_t limit, std::size_t& used) {
    struct Open {
        std::size_t at;     // the embedded group's record
        std::size_t m;      // the next member's record
        std::uint32_t k;    // members taken, nested ones with their own members
        bool ended;         // a bad length ended the member list early
        std::vector<std::uint32_t> members;
    };
    std::vector<Open> open;
    open.push_back({at, at + RecordLength(symbols_[at]), 0, false, {}});
    for (;;) {
        Open& g = open.back();
        // The member list ends at the declared count, at the limit of the symbol body or at a bad
        // length, whichever comes first.
        if (!g.ended && g.k < symbols_[g.at + 6] && g.m < limit) {
            const std::uint32_t len = RecordLength(symbols_[g.m]);
            if (len == 0 || g.m + len > limit) {
                g.ended = true;
                continue;
            }
            if (RecordType(symbols_[g.m]) == EmbeddedGroup && len >= 7) {
                // The position is copied because push_back may move the stack and invalidate g.
                // The parent's own position advances only when the nested group is closed.
                const std::size_t inner = g.m;
                open.push_back({inner, inner + len, 0, false, {}});
                continue;
            }
            // The copy in the new group is a further reference to that symbol, so its use is
            // counted as well.
            if (RecordType(symbols_[g.m]) == SymbolRef && len >= 18) AddSymbolUse(Int(symbols_[g.m + 5]));
            g.members.insert(g.members.end(), symbols_.begin() + std::ptrdiff_t(g.m),
                             symbols_.begin() + std::ptrdiff_t(g.m + len));
            g.m += len;
            ++g.k;
            continue;
        }
        // Both values are read before the pop destroys the frame. g.m has passed the nested groups
        // too, so `took` covers the whole embedded group.
        const std::size_t from = g.at, took = g.m - g.at;
        const std::int32_t id = DefineExtractedGroup(from, g.members);
        open.pop_back();
        if (open.empty()) {
            used = took;
            return id;
        }
        Open& parent = open.back();
        // In the parent, the nested group shrinks to a six-word reference with the same box and
        // the new id.
        parent.members.insert(parent.members.end(), {MakeHeader(6, 0, GroupRef) | kSelectedBit | kDrawnBit,
                                                     symbols_[from + 1], symbols_[from + 2], symbols_[from + 3],
                                                     symbols_[from + 4], Word(id)});
        parent.m += took;
        // The declared count includes nested members. A group of count 4 may hold a nested group
        // of 2 and one plain record: 1 + 2 + 1 = 4.
        parent.k += 1 + symbols_[from + 6];
    }
}

// The group definition of the embedded group at `at` with its collected members.
std::int32_t VEXLayout::DefineExtractedGroup(std::size_t at, const std::vector<std::uint32_t>& members) {
    const std::uint32_t count = symbols_[at + 6];
    const std::int32_t box[4] = {Int(symbols_[at + 1]), Int(symbols_[at + 2]), Int(symbols_[at + 3]),
                                 Int(symbols_[at + 4])};
    std::int32_t id = 0;
    if (!EndOfGroupList(GroupHeaderWords + members.size(), &id) || id <= 0) return 0;
    const std::size_t pos = groupEnd_;
    // The record stores its box as x, y, x, y and the header as x, x, y, y, hence the swapped
    // middle entries: 0, 10, 100, 50 becomes 0, 100, 10, 50.
    const std::uint32_t header[GroupHeaderWords] = {Word(id), std::uint32_t(GroupHeaderWords + members.size()),
                                                    count, Word(box[0]), Word(box[2]), Word(box[1]),
                                                    Word(box[3]), 0};
    std::copy(header, header + GroupHeaderWords, groups_.begin() + std::ptrdiff_t(pos));
    std::copy(members.begin(), members.end(), groups_.begin() + std::ptrdiff_t(pos + GroupHeaderWords));
    groupEnd_ = pos + GroupHeaderWords + members.size();
    groups_[groupEnd_] = 0;
    // The index entry lets FindGroupPos resolve the new id as soon as this returns.
    groupIndex_[id] = pos;
    return id;
}

// Replaces the symbol reference at `index` by the symbol's members, placed by its transform
// and appended at the end.
VEXLayout::Expansion VEXLayout::ExpandAt(std::size_t index) {
    // The reference is copied to the stack because ExpandWords may reallocate the element list
    // while it still needs these words. The caller has checked that the record has at least 18 of
    // them.
    std::uint32_t ref[18];
    std::copy(elements_.begin() + std::ptrdiff_t(index), elements_.begin() + std::ptrdiff_t(index + 18), ref);
    return ExpandWords(ref, true);
}

// Copies the body to the end of the list and then transforms that batch as a whole. `release` is
// false when the caller has already given up the reference's use, as ExpandSymbolRef does by
// removing the record.
VEXLayout::Expansion VEXLayout::ExpandWords(const std::uint32_t* ref, bool release) {
    double sx, sy, theta;
    std::int32_t tx, ty;
    const TransformMatrix matrix = ReadMatrix(ref);
    DecomposeTransform(matrix, sx, sy, theta, tx, ty);
    const std::int32_t id = Int(ref[5]);
    std::int64_t found = FindSymbolPos(id);
    if (found < 0) {
        if (!reportedMissing_ || reportedMissing_->insert(id).second)
            Message(CFormat("Symbol with index %ld does not exist!", id), "Error");
        return Expansion::Kept;
    }
    if (release) ReleaseSymbolRef(id);
    const std::size_t size = symbols_[std::size_t(found) + ShSize];
    // One reservation for the whole symbol is enough, since no member grows: plain records are
    // copied at their own length and an embedded group of at least 7 words becomes 6.
    if (!ReserveElementSpace(size + 1)) return Expansion::Dropped;
    const std::size_t batch = elementEnd_;
    std::size_t out = batch;
    const std::size_t bodyWords = size - SymbolHeaderWords;
    std::size_t sum = 0;
    for (std::size_t m = std::size_t(found) + SymbolHeaderWords; m < std::size_t(found) + size;) {
        const std::uint32_t h = symbols_[m];
        const std::uint32_t len = RecordLength(h);
        if (len == 0) break;
        sum += len;
        // The lengths inside the body must not add up to more than its header declares, or the
        // copy would run into whatever follows the symbol.
        if (sum > bodyWords) {
            Message("Invalid symbol object: hd.Size < actual size", "Error");
            break;
        }
        const std::uint32_t type = RecordType(h);
        if (type == EmbeddedGroup && len >= 7) {
            std::size_t used = 0;
            const std::int32_t gid = ExtractEmbeddedGroup(m, std::size_t(found) + size, used);
            found = FindSymbolPos(id);
            const std::uint32_t repl[6] = {MakeHeader(6, 0, GroupRef) | kSelectedBit | kDrawnBit,
                                           symbols_[m + 1], symbols_[m + 2], symbols_[m + 3],
                                           symbols_[m + 4], Word(gid)};
            std::copy(repl, repl + 6, elements_.begin() + std::ptrdiff_t(out));
            out += 6;
            // len was already added above, so only the rest is added. With a record of 7 words and
            // 25 words used, sum grows by 7 and then 18.
            sum += used - len;
            m += used;
            continue;
        }
        std::copy(symbols_.begin() + std::ptrdiff_t(m), symbols_.begin() + std::ptrdiff_t(m + len),
                  elements_.begin() + std::ptrdiff_t(out));
        // The selection bit makes MoveRange pick up the new records; FlattenAll clears it again at
        // the end.
        elements_[out] |= kSelectedBit;
        if (type == SymbolRef && len >= 18) {
            AddSymbolUse(Int(elements_[out + 5]));
        } else if (type == GroupRef && len >= 6) {
            // Each expansion owns copies of the groups; the body keeps its own.
            elements_[out + 5] = Word(DuplicateGroup(Int(elements_[out + 5])));
        }
        out += len;
        m += len;
    }
    // The end has to include the batch before the transforms run, as MoveRange walks up to
    // elementEnd_.
    SetElementEnd(out);
    // Scaling and rotation are about the origin, so both must come before the move; after it they
    // would displace the members as well.
    if (sx != 1 || sy != 1) ScaleRange(batch, sx, sy, 0, 0);
    // The angle is passed in tenths of a degree with its sign reversed: pi/2 gives 900 and is
    // passed as -900.
    if (theta != 0) RotateRange(batch, 0, 0, -int(RoundHalfAwaySaturated(theta * 1800 / std::numbers::pi)));
    // An offset outside 32 bits is refused rather than applied in its clamped form. The members
    // then stay in the list without the final move.
    if (!FitsInt32(RoundHalfAwaySaturated(matrix.tx)) || !FitsInt32(RoundHalfAwaySaturated(matrix.ty)))
        Refuse("ExpandSymbolRef()");
    else
        MoveRange(batch, tx, ty);
    return Expansion::Expanded;
}

bool VEXLayout::UngroupSelected() {
    CloseGroupGap();
    if (!ListsAvailable()) return false;
    ElementRecord* rec = SelectedTarget();
    if (!rec) return false;
    if (RecordType(rec[0]) != GroupRef) {
        Message("Selected object is not a group!", "Error");
        return false;
    }
    const std::int32_t id = Int(rec[5]);
    // The group is looked up before anything is removed, so a reference to a missing group leaves
    // the list unchanged.
    if (FindGroupPos(id) < 0) {
        Message(CFormat("Group with index %ld does not exist!", id), "Error");
        return false;
    }
    // This removes the reference but keeps the group definition. rec points at shifted records
    // afterwards, so the code goes on with the saved id and looks up the position again.
    RemoveSelectedObjects2();
    const std::size_t pos = std::size_t(FindGroupPos(id));
    const std::size_t members = groups_[pos + GhSize] - GroupHeaderWords;
    ElementRecord* at = ReserveElementSpace(members + 1);
    if (!at) return false;
    std::copy(groups_.begin() + std::ptrdiff_t(pos + GroupHeaderWords),
              groups_.begin() + std::ptrdiff_t(pos + GroupHeaderWords + members), at);
    SetElementEnd(elementEnd_ + members);
    CutGroupAt(pos);
    return true;
}

bool VEXLayout::ExpandSymbolRef() {
    if (!ListsAvailable()) return false;
    ElementRecord* rec = SelectedTarget();
    if (!rec || RecordType(rec[0]) != SymbolRef || RecordLength(rec[0]) < 18) return false;
    const std::int32_t id = Int(rec[5]);
    if (FindSymbolPos(id) < 0) {
        Message(CFormat("Symbol with index %ld does not exist!", id), "Error");
        return false;
    }
    // Removal closes up the list under rec, so the reference words are saved first.
    std::uint32_t ref[18];
    std::copy(rec, rec + 18, ref);
    RemoveSelectedObjects();   // releases the reference's use
    return ExpandWords(ref, false) == Expansion::Expanded;
}

// ---- The flatten loop --------------------------------------------------------------------------

// Symbols that reach themselves, directly or through other symbols and groups, would feed
// the loop without end: the reference that closes each such cycle is cut. The walk goes
// depth first through symbols and groups with a stack of its own, each symbol once (state 1
// while open, 2 when done); a group is entered again only from another symbol, as each
// symbol has its own path of open groups.
void VEXLayout::CutCyclesBeforeFlatten() {
    CloseGroupGap();
    struct Frame {
        std::vector<std::uint32_t>* list;
        std::size_t m, to;
        std::int32_t symbol;   // the symbol whose body this is, or 0
        std::int32_t group;    // the group whose body this is, or 0
    };
    std::unordered_map<std::int32_t, int> state;
    std::vector<std::unordered_set<std::int32_t>> groupPaths(1);
    // The walk starts with the element list itself; its frame has neither symbol nor group, so
    // popping it touches no path.
    std::vector<Frame> stack{{&elements_, 0, elementEnd_, 0, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        std::vector<std::uint32_t>& list = *f.list;
        const std::uint32_t len = f.m < f.to && f.m < list.size() ? RecordLength(list[f.m]) : 0;
        if (len == 0) {
            if (f.symbol != 0) {
                state[f.symbol] = 2;
                // Each symbol frame pushed its own group path, so the two stacks must shrink
                // together.
                groupPaths.pop_back();
            } else if (f.group != 0) {
                groupPaths.back().erase(f.group);
            }
            stack.pop_back();
            continue;
        }
        const std::size_t m = f.m;
        // Advance first: the push_back calls below may reallocate the stack and invalidate f.
        f.m += len;
        const std::uint32_t type = RecordType(list[m]);
        if (type == SymbolRef && len >= 18) {
            const std::int32_t child = Int(list[m + 5]);
            const auto it = state.find(child);
            if (it != state.end() && it->second == 1) {
                // Expanding this reference would bring the symbol back inside itself.
                list[m + 5] = Word(-1);
                Message(CFormat("Symbol with index %ld contains reference to itself!", child), "Error");
                continue;
            }
            // State 2 means the body has been walked and its cycles cut; another visit would find
            // nothing new.
            if (it != state.end()) continue;
            const std::int64_t pos = FindSymbolPos(child);
            if (pos < 0) continue;
            state[child] = 1;
            groupPaths.emplace_back();
            stack.push_back({&symbols_, std::size_t(pos) + SymbolHeaderWords,
                             std::size_t(pos) + symbols_[std::size_t(pos) + ShSize], child, 0});
        } else if (type == GroupRef && len >= 6) {
            const std::int32_t group = Int(list[m + 5]);
            const std::int64_t pos = FindGroupPos(group);
            // A failed insert means the group is already open on this path. The id is erased when
            // the group is done, so a sibling reference may enter it again.
            if (pos < 0 || !groupPaths.back().insert(group).second) continue;
            stack.push_back({&groups_, std::size_t(pos) + GroupHeaderWords,
                             std::size_t(pos) + groups_[std::size_t(pos) + GhSize], 0, group});
        }
    }
}

// Each reference is replaced by its members appended at the end, and the records before it
// stay in order: the list is read once from the front, like a queue, and closed up behind
// the reading position. A reference that cannot be expanded is reported once and stays.
void VEXLayout::FlattenAll() {
    CloseGroupGap();
    if (!ListsAvailable()) return;
    CutCyclesBeforeFlatten();
    DeselectAll();
    primary_ = -1;
    std::unordered_set<std::int64_t> missing;
    // The set is local, so the pointer has to be cleared before this method returns.
    reportedMissing_ = &missing;
    deferGroupCuts_ = true;
    std::size_t r = 0, w = 0;
    // elementEnd_ is read afresh on each pass because expansions move it. From A, G, B, where G
    // holds M and N, the list grows to A, G, B, M, N and closes up to A, B, M, N; references among
    // the appended members are expanded when r reaches them.
    while (r < elementEnd_) {
        const std::uint32_t h = elements_[r];
        const std::uint32_t len = RecordLength(h);
        if (len == 0) break;
        const std::uint32_t type = RecordType(h);
        Expansion e = Expansion::Kept;
        if (type == GroupRef && len >= 6) e = UngroupAt(r);
        else if (type == SymbolRef && len >= 18) e = ExpandAt(r);
        if (e == Expansion::Kept) {
            if (w != r)
                std::copy(elements_.begin() + std::ptrdiff_t(r), elements_.begin() + std::ptrdiff_t(r + len),
                          elements_.begin() + std::ptrdiff_t(w));
            w += len;
        }
        r += len;
    }
    SetElementEnd(w);
    DeselectAll();
    primary_ = -1;
    // The flag is reset before the compaction, which deals with the groups set aside during the
    // loop in one go.
    deferGroupCuts_ = false;
    CompactDeadGroups();
    reportedMissing_ = nullptr;
}

// ---- The snapshot -------------------------------------------------------------------------------

int VEXLayout::SaveSnapshot() {
    // The snapshot has no fields for the gaps, so they must be closed before copying;
    // RestoreSnapshot accordingly sets both to zero words.
    CloseSymbolGap();
    CloseGroupGap();
    try {
        // All memory is obtained before any contents change. If one reservation fails, the
        // previous snapshot is still complete, and the assignments below need no further
        // allocation.
        snapshot_.symbols.reserve(symbols_.size());
        snapshot_.groups.reserve(groups_.size());
        snapshot_.elements.reserve(elements_.size());
    } catch (const std::bad_alloc&) {
        ++failures_;
        return 0;
    } catch (const std::length_error&) {
        ++failures_;
        return 0;
    }
    snapshot_.symbols.assign(symbols_.begin(), symbols_.end());
    snapshot_.groups.assign(groups_.begin(), groups_.end());
    snapshot_.elements.assign(elements_.begin(), elements_.end());
    snapshot_.symbolEnd = symbolEnd_;
    snapshot_.groupEnd = groupEnd_;
    snapshot_.elementEnd = elementEnd_;
    snapshot_.extent = extent_;
    snapshot_.primary = primary_;
    return 1;
}

bool VEXLayout::RestoreSnapshot() {
    // The live lists only grow, so they hold the snapshot without a new allocation.
    try {
        symbols_.assign(snapshot_.symbols.begin(), snapshot_.symbols.end());
        groups_.assign(snapshot_.groups.begin(), snapshot_.groups.end());
        elements_.assign(snapshot_.elements.begin(), snapshot_.elements.end());
    } catch (const std::bad_alloc&) {
        ++failures_;
        return false;
    }
    symbolEnd_ = snapshot_.symbolEnd;
    // The restored lists contain no gap, so a gap left over from the replaced state must not be
    // applied to them.
    symbolGap_.words = 0;
    groupGap_.words = 0;
    groupEnd_ = snapshot_.groupEnd;
    elementEnd_ = snapshot_.elementEnd;
    extent_ = snapshot_.extent;
    primary_ = snapshot_.primary;
    removalMarks_ = false;
    deadGroups_ = 0;
    // Both indexes map ids to positions in the lists just replaced, so they are rebuilt only after
    // the lists and their ends are in place.
    RebuildGroupIndex();
    RebuildSymbolIndex();
    // Results kept for the replaced contents no longer apply, so they are dropped and the
    // generation moves on.
    verified_.clear();
    ++verifyGeneration_;
    return true;
}
