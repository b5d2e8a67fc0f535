#include "VEXLayout.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "StoreInternals.h"

namespace {

constexpr std::size_t kInitialSymbolWords = 10000 / 4;
constexpr std::size_t kInitialGroupWords = 10000 / 4;
constexpr std::size_t kInitialElementWords = 100000 / 4;
constexpr std::size_t kGrowthWords = 100000 / 4;

void PutName(std::uint32_t* header, std::string_view name) {
    std::uint32_t* w = header + ShName;
    std::fill(w, w + 16, 0u);
    const std::size_t n = std::min<std::size_t>(name.size(), kMaxSymbolName);
    for (std::size_t k = 0; k < n; ++k)
        w[k / 4] |= std::uint32_t(static_cast<unsigned char>(name[k])) << (8 * (k % 4));
}

}  // namespace

Box32 TransformedBox(const TransformMatrix& m, const Box32& in) {
    const double xs[4] = {double(in.x0), double(in.x1), double(in.x0), double(in.x1)};
    const double ys[4] = {double(in.y0), double(in.y0), double(in.y1), double(in.y1)};
    Box64 r;
    for (int k = 0; k < 4; ++k)
        r.Add(RoundHalfAwaySaturated(m.a * xs[k] + m.c * ys[k] + m.tx),
              RoundHalfAwaySaturated(m.b * xs[k] + m.d * ys[k] + m.ty));
    return {SaturateToInt32(r.x0), SaturateToInt32(r.y0), SaturateToInt32(r.x1), SaturateToInt32(r.y1)};
}

std::string SymbolName(const SymbolHeader* sym) {
    std::string name;
    if (!sym) return name;
    for (int k = 0; k < kMaxSymbolName; ++k) {
        const char c = static_cast<char>(sym[ShName + k / 4] >> (8 * (k % 4)));
        if (c == '\0') break;
        name.push_back(c);
    }
    return name;
}

VEXLayout::VEXLayout(StoreSettings settings)
    : settings_(settings),
      symbols_(kInitialSymbolWords, 0u),
      groups_(kInitialGroupWords, 0u),
      elements_(kInitialElementWords, 0u) {
    snapshot_.symbols = symbols_;
    snapshot_.groups = groups_;
    snapshot_.elements = elements_;
}

VEXLayout::~VEXLayout() = default;

void VEXLayout::Message(std::string_view text, std::string_view caption, bool warning) {
    ShowMessageBox(text, caption, MsgButtons::Ok, warning ? MsgIcon::Warning : MsgIcon::None);
}

void VEXLayout::Refuse(std::string_view operation) {
    ++failures_;
    Message(CFormat("%s: Coordinates out of range!", operation), "Error", true);
}

bool VEXLayout::Grow(Words& list, std::size_t neededWords) {
    if (neededWords <= list.size()) return true;
    if (neededWords > kMaxListWords) {
        ++failures_;
        return false;
    }
    try {
        // The vector's own capacity grows geometrically; its size, whose words are cleared,
        // only by a fixed step beyond what is needed, so that no more memory is touched.
        list.resize(std::min(kMaxListWords, neededWords + kGrowthWords), 0u);
    } catch (const std::bad_alloc&) {
        ++failures_;
        return false;
    } catch (const std::length_error&) {
        ++failures_;
        return false;
    }
    return true;
}

// ---- Life and locking ------------------------------------------------------------------

void VEXLayout::LockLayout() {
    if (lockCount_ != 0) LayoutError(101);
    ++lockCount_;
}

void VEXLayout::UnlockLayout() {
    if (lockCount_ == 0) {
        LayoutError(100);
        return;
    }
    --lockCount_;
}

void VEXLayout::LayoutError(int code) {
    switch (code) {
    case 100: Message("UnlockLayout(): LockCount==0", "Error"); break;
    case 101: Message(CFormat("LockLayout(): LockCount: %ld", lockCount_), "Error"); break;
    default: Message("LayoutError(): Unknown error code.", "Error"); break;
    }
}

// ---- Definition lists --------------------------------------------------------------------

void VEXLayout::RebuildGroupIndex() {
    CloseGroupGap();
    groupIndex_.clear();
    std::size_t p = 0;
    while (p < groups_.size() && groups_[p] != 0) {
        const std::uint32_t size = groups_[p + GhSize];
        if (size < GroupHeaderWords || p + size > groupEnd_) break;
        if (Int(groups_[p]) != kDeadGroupId) groupIndex_.try_emplace(Int(groups_[p]), p);
        p += size;
    }
}

void VEXLayout::RebuildSymbolIndex() {
    lastSymbolId_ = 0;
    symbolIndex_.clear();
    nameIndex_.clear();
    std::size_t p = 0;
    while (p < symbols_.size() && symbols_[p] != 0) {
        const std::uint32_t size = symbols_[p + ShSize];
        if (size < SymbolHeaderWords || p + size > symbolEnd_) break;
        if (symbolIndex_.try_emplace(Int(symbols_[p]), p).second) {
            const std::string name = SymbolName(symbols_.data() + p);
            if (!name.empty()) nameIndex_.try_emplace(name, Int(symbols_[p]));
        }
        p += size;
    }
}

// Where few definitions moved (one definition filled after another, each reference creating
// the next behind it) only those are looked up, not the whole index; where most of them
// moved the index is walked once.
void VEXLayout::ShiftIndex(const Words& list, std::size_t listEnd,
                           std::map<std::int32_t, std::size_t>& index, std::size_t from,
                           std::int64_t by) {
    // Each call visits the moved definitions in list order.
    const auto eachMoved = [&](auto visit) {
        for (std::size_t p = from; p + 1 < listEnd && list[p] != 0;) {
            const std::uint32_t size = list[p + 1];
            if (size == 0 || p + size > listEnd || !visit(p)) return;
            p += size;
        }
    };
    const std::size_t few = index.size() / 16 + 8;
    std::size_t moved = 0;
    eachMoved([&](std::size_t) { return ++moved <= few; });
    if (moved > few) {
        const std::int64_t oldFrom = std::int64_t(from) - by;
        for (auto& [id, pos] : index)
            if (std::int64_t(pos) >= oldFrom) pos = std::size_t(std::int64_t(pos) + by);
        return;
    }
    eachMoved([&](std::size_t p) {
        const auto it = index.find(Int(list[p]));
        if (it != index.end() && std::int64_t(it->second) + by == std::int64_t(p)) it->second = p;
        return true;
    });
}

std::int64_t VEXLayout::FindGroupPos(std::int32_t id) {
    const auto it = groupIndex_.find(id);
    return it == groupIndex_.end() ? -1 : std::int64_t(it->second);
}

// Readers add member after member to one symbol: the last symbol found is kept, until any
// definition moves.
std::int64_t VEXLayout::FindSymbolPos(std::int32_t id) {
    if (id == lastSymbolId_ && id != 0) return std::int64_t(lastSymbolPos_);
    const auto it = symbolIndex_.find(id);
    if (it == symbolIndex_.end()) return -1;
    lastSymbolId_ = id;
    lastSymbolPos_ = it->second;
    return std::int64_t(it->second);
}

GroupHeader* VEXLayout::GetGroup(std::int32_t id) {
    if (!ListsAvailable()) {
        Message("GetGroup: GroupList not available", "Error");
        return nullptr;
    }
    const std::int64_t p = FindGroupPos(id);
    return p < 0 ? nullptr : GroupAt(std::size_t(p));
}

SymbolHeader* VEXLayout::GetSymbol(std::int32_t id) {
    if (!ListsAvailable()) {
        Message("GetSymbol: SymbolList not available", "Error");
        return nullptr;
    }
    const std::int64_t p = FindSymbolPos(id);
    return p < 0 ? nullptr : SymbolAt(std::size_t(p));
}

GroupHeader* VEXLayout::FirstGroup() {
    if (!ListsAvailable()) return nullptr;
    std::size_t p = 0;
    while (groups_[p] != 0 && Int(groups_[p]) == kDeadGroupId) p += groups_[p + GhSize];
    return groups_[p] == 0 ? nullptr : GroupAt(p);
}

GroupHeader* VEXLayout::NextGroup(const GroupHeader* header) {
    if (!ListsAvailable() || !header) return nullptr;
    std::size_t p = std::size_t(header - groups_.data()) + header[GhSize];
    const auto overGap = [&] {
        if (groupGap_.words > 0 && p == groupGap_.at) p += groupGap_.words;
    };
    overGap();
    while (p < groupEnd_ && Int(groups_[p]) == kDeadGroupId) {
        p += groups_[p + GhSize];
        overGap();
    }
    return p >= groupEnd_ || groups_[p] == 0 ? nullptr : GroupAt(p);
}

SymbolHeader* VEXLayout::FirstSymbol() {
    if (!ListsAvailable() || symbols_[0] == 0) return nullptr;
    return SymbolAt(0);
}

SymbolHeader* VEXLayout::NextSymbol(const SymbolHeader* header) {
    if (!ListsAvailable() || !header) return nullptr;
    std::size_t p = std::size_t(header - symbols_.data()) + header[ShSize];
    if (symbolGap_.words > 0 && p == symbolGap_.at) p += symbolGap_.words;
    return p >= symbolEnd_ || symbols_[p] == 0 ? nullptr : SymbolAt(p);
}

// ---- The gap in a definition list ---------------------------------------------------------------

// The definitions now in [from, to) moved by `by` words: their index entries follow.
void VEXLayout::ShiftGapIndex(DefinitionList d, std::size_t from, std::size_t to, std::int64_t by) {
    lastSymbolId_ = 0;
    // Symbols and groups both keep their id in word 0 and their size in word 1; a group
    // header is the shorter.
    for (std::size_t p = from; p < to && d.list[p] != 0;) {
        const std::uint32_t size = d.list[p + 1];
        if (size < GroupHeaderWords) break;
        const auto it = d.index.find(Int(d.list[p]));
        if (it != d.index.end() && std::int64_t(it->second) + by == std::int64_t(p)) it->second = p;
        p += size;
    }
}

// The gap starts at `at`, the end of a definition, and holds at least n words; false when
// the list cannot grow. Its words are not cleared: nothing reads them, and each member
// clears the words it takes.
bool VEXLayout::OpenGap(DefinitionList d, std::size_t at, std::size_t n) {
    std::size_t& gap = d.gap.at;
    std::size_t& words = d.gap.words;
    const auto it = [&](std::size_t k) { return d.list.begin() + std::ptrdiff_t(k); };
    if (words == 0) {
        gap = at;
    } else if (at < gap) {
        // The definitions between move up over the gap.
        std::copy_backward(it(at), it(gap), it(gap + words));
        ShiftGapIndex(d, at + words, gap + words, std::int64_t(words));
        gap = at;
    } else if (at > gap) {
        // at lies behind the gap: the definitions between move down into it.
        std::copy(it(gap + words), it(at), it(gap));
        ShiftGapIndex(d, gap, at - words, -std::int64_t(words));
        gap = at - words;
    }
    if (words >= n) return true;
    // Widened by a share of the list, so that the list behind moves a bounded number of times
    // while the list doubles.
    const std::size_t extra = n - words + d.end / 4 + 256;
    if (!Grow(d.list, d.end + extra + 1)) return false;
    const std::size_t behind = gap + words;
    std::copy_backward(it(behind), it(d.end + 1), it(d.end + 1 + extra));
    d.end += extra;
    words += extra;
    ShiftGapIndex(d, behind + extra, d.end, std::int64_t(extra));
    return true;
}

void VEXLayout::CloseGap(DefinitionList d) {
    if (d.gap.words == 0) return;
    const std::size_t words = d.gap.words, behind = d.gap.at + words;
    std::copy(d.list.begin() + std::ptrdiff_t(behind), d.list.begin() + std::ptrdiff_t(d.end + 1),
              d.list.begin() + std::ptrdiff_t(d.gap.at));
    std::fill(d.list.begin() + std::ptrdiff_t(d.end + 1 - words),
              d.list.begin() + std::ptrdiff_t(d.end + 1), 0u);
    d.end -= words;
    d.gap.words = 0;
    ShiftGapIndex(d, d.gap.at, d.end, -std::int64_t(words));
}

std::int32_t VEXLayout::FindSymbolByName(std::string_view name) {
    if (!ListsAvailable()) return 0;
    // Names are stored cut to their field; a longer name is looked up in that form.
    const std::string stored(name.substr(0, std::min<std::size_t>(name.size(), kMaxSymbolName)));
    if (stored.empty()) return 0;
    const auto it = nameIndex_.find(stored);
    return it == nameIndex_.end() ? 0 : it->second;
}

ElementRecord* VEXLayout::FirstElement() {
    if (!ListsAvailable() || elements_[0] == 0) return nullptr;
    return elements_.data();
}

ElementRecord* VEXLayout::NextElement(const ElementRecord* rec) {
    if (!ListsAvailable() || !rec) return nullptr;
    const std::uint32_t len = RecordLength(rec[0]);
    if (len == 0) return nullptr;
    const std::size_t p = IndexOf(rec) + len;
    return p >= elementEnd_ || elements_[p] == 0 ? nullptr : elements_.data() + p;
}

// ---- List ends and room ------------------------------------------------------------------

std::uint32_t* VEXLayout::EndOfGroupList(std::size_t n, std::int32_t* nextId) {
    CloseGroupGap();
    if (!ListsAvailable()) return nullptr;
    if (!Grow(groups_, groupEnd_ + n + 1)) {
        Message("EndOfGroupList: Unable to allocate more memory!", "Error", true);
        return nullptr;
    }
    if (nextId) {
        if (!groupIndex_.empty() && groupIndex_.rbegin()->first == INT32_MAX) {
            ++failures_;
            Message("EndOfGroupList: No free group id!", "Error", true);
            return nullptr;
        }
        *nextId = groupIndex_.empty() ? 1 : groupIndex_.rbegin()->first + 1;
    }
    return GroupAt(groupEnd_);
}

std::uint32_t* VEXLayout::EndOfSymbolList(std::size_t n, std::int32_t* nextId) {
    if (!ListsAvailable()) return nullptr;
    if (!Grow(symbols_, symbolEnd_ + n + 1)) {
        Message("EndOfSymbolList: Unable to allocate more memory!", "Error", true);
        return nullptr;
    }
    if (nextId) {
        if (!symbolIndex_.empty() && symbolIndex_.rbegin()->first == INT32_MAX) {
            ++failures_;
            Message("EndOfSymbolList: No free symbol id!", "Error", true);
            return nullptr;
        }
        *nextId = symbolIndex_.empty() ? 1 : symbolIndex_.rbegin()->first + 1;
    }
    return SymbolAt(symbolEnd_);
}

ElementRecord* VEXLayout::ReserveElementSpace(std::size_t n) {
    if (!ListsAvailable()) return nullptr;
    if (!Grow(elements_, elementEnd_ + n + 1)) {
        Message("APRE2: Unable to allocate more memory!", "Error", true);
        return nullptr;
    }
    return elements_.data() + elementEnd_;
}

void VEXLayout::SetElementEnd(std::size_t index) {
    elementEnd_ = index;
    elements_[index] = 0;
}

// ---- Empty definitions --------------------------------------------------------------------

GroupHeader* VEXLayout::InitializeNewGroup(std::int32_t id) {
    if (!ListsAvailable()) return nullptr;
    if (id <= 0) {
        // 0 ends the list and negative ids mark cut references: no definition may carry them.
        ++failures_;
        Message(CFormat("InitializeNewGroup(): Invalid group id# %ld!", id), "Error", true);
        return nullptr;
    }
    if (FindGroupPos(id) >= 0) {
        Message(CFormat("InitializeNewGroup(): Group with id# %ld already exists!", id), "Error",
                true);
        return nullptr;
    }
    if (!Grow(groups_, groupEnd_ + GroupHeaderWords + 1)) {
        Message("InitializeNewGroup(): Unable to allocate more memory!", "Error", true);
        return nullptr;
    }
    std::uint32_t* h = GroupAt(groupEnd_);
    h[GhId] = Word(id);
    h[GhSize] = GroupHeaderWords;
    h[GhCount] = 0;
    h[GhXmin] = Word(INT32_MAX);
    h[GhXmax] = Word(INT32_MIN);
    h[GhYmin] = Word(INT32_MAX);
    h[GhYmax] = Word(INT32_MIN);
    h[GhSpare] = 0;
    h[GroupHeaderWords] = 0;
    groupIndex_[id] = groupEnd_;
    groupEnd_ += GroupHeaderWords;
    return h;
}

SymbolHeader* VEXLayout::InitializeNewSymbol(std::int32_t id, const char* name) {
    if (!ListsAvailable()) return nullptr;
    if (id <= 0) {
        ++failures_;
        Message(CFormat("InitializeNewSymbol(): Invalid symbol id# %ld!", id), "Error", true);
        return nullptr;
    }
    const std::int64_t existing = FindSymbolPos(id);
    if (existing >= 0) {
        std::uint32_t* h = SymbolAt(std::size_t(existing));
        if ((h[ShName] & 0xFFu) != 0) return nullptr;
        if (name && *name) {
            PutName(h, name);
            const std::string stored = SymbolName(h);
            const auto it = nameIndex_.find(stored);
            if (it == nameIndex_.end() || FindSymbolPos(it->second) > existing)
                nameIndex_[stored] = id;
        }
        return h;
    }
    if (!Grow(symbols_, symbolEnd_ + SymbolHeaderWords + 1)) {
        Message("InitializeNewSymbol(): Unable to allocate more memory!", "Error", true);
        return nullptr;
    }
    std::uint32_t* h = SymbolAt(symbolEnd_);
    std::fill(h, h + SymbolHeaderWords + 1, 0u);
    h[ShId] = Word(id);
    h[ShSize] = SymbolHeaderWords;
    h[ShXmin] = Word(INT32_MAX);
    h[ShXmax] = Word(INT32_MIN);
    h[ShYmin] = Word(INT32_MAX);
    h[ShYmax] = Word(INT32_MIN);
    if (name) PutName(h, name);
    symbolIndex_[id] = symbolEnd_;
    const std::string stored = SymbolName(h);
    if (!stored.empty()) nameIndex_.try_emplace(stored, id);
    symbolEnd_ += SymbolHeaderWords;
    // A symbol that an earlier check met as missing may now close a cycle.
    if (missingSeen_.erase(id)) ++verifyGeneration_;
    return h;
}

// ---- Reference counts ----------------------------------------------------------------------

// Depth first with a stack of its own, so that the depth of the hierarchy is bounded by
// memory; a symbol verified in this generation is not walked again.
void VEXLayout::VerifySymbol(std::int32_t id, std::unordered_set<std::int32_t>& onPath) {
    struct Frame {
        std::int32_t id;
        std::size_t m, end;
    };
    std::vector<Frame> stack;
    const auto enter = [&](std::int32_t s) {
        const auto v = verified_.find(s);
        if (v != verified_.end() && v->second == verifyGeneration_) return;
        const std::int64_t pos = FindSymbolPos(s);
        if (pos < 0) {
            missingSeen_.insert(s);
            return;
        }
        onPath.insert(s);
        stack.push_back({s, std::size_t(pos) + SymbolHeaderWords,
                         std::size_t(pos) + symbols_[std::size_t(pos) + ShSize]});
    };
    enter(id);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::uint32_t len = f.m < f.end ? RecordLength(symbols_[f.m]) : 0;
        if (len == 0) {
            onPath.erase(f.id);
            verified_[f.id] = verifyGeneration_;
            stack.pop_back();
            continue;
        }
        const std::size_t m = f.m;
        f.m += len;
        if (RecordType(symbols_[m]) != SymbolRef || len < 18) continue;
        const std::int32_t child = Int(symbols_[m + 5]);
        if (child == f.id || onPath.count(child)) {
            // The reference would make the symbol contain itself: cut it.
            symbols_[m + 5] = Word(-1);
            Message(CFormat("Symbol with index %ld contains reference to itself!", f.id), "Error");
        } else if (child > 0) {
            enter(child);   // f is invalid from here
        }
    }
}

void VEXLayout::AddSymbolUse(std::int32_t id) {
    const std::int64_t pos = FindSymbolPos(id);
    if (pos < 0) return;
    ++symbols_[std::size_t(pos) + ShRefCount];
    std::unordered_set<std::int32_t> onPath;
    VerifySymbol(id, onPath);
}

void VEXLayout::ReleaseSymbolRef(std::int32_t id) {
    const std::int64_t pos = FindSymbolPos(id);
    if (pos < 0) return;
    std::uint32_t& count = symbols_[std::size_t(pos) + ShRefCount];
    if (count > 0) --count;
}

// ---- Group definitions ----------------------------------------------------------------------

void VEXLayout::CutGroupAt(std::size_t pos) {
    const std::int32_t id = Int(groups_[pos]);
    if (groupGap_.words > 0 && !deferGroupCuts_) {
        CloseGroupGap();
        pos = groupIndex_.at(id);
    }
    const std::uint32_t size = groups_[pos + GhSize];
    groupIndex_.erase(id);
    if (deferGroupCuts_) {
        // Cut for real once the flatten loop ends, so that the loop does not move the list
        // once per group.
        groups_[pos] = Word(kDeadGroupId);
        ++deadGroups_;
        return;
    }
    std::copy(groups_.begin() + std::ptrdiff_t(pos + size),
              groups_.begin() + std::ptrdiff_t(groupEnd_ + 1), groups_.begin() + std::ptrdiff_t(pos));
    std::fill(groups_.begin() + std::ptrdiff_t(groupEnd_ + 1 - size),
              groups_.begin() + std::ptrdiff_t(groupEnd_ + 1), 0u);
    groupEnd_ -= size;
    ShiftIndex(groups_, groupEnd_, groupIndex_, pos, -std::int64_t(size));
}

// One pass over the list; the index follows each definition that moved.
void VEXLayout::CompactDeadGroups() {
    CloseGroupGap();
    if (deadGroups_ == 0) return;
    std::size_t r = 0, w = 0;
    while (r < groupEnd_ && groups_[r] != 0) {
        const std::uint32_t size = groups_[r + GhSize];
        if (size < GroupHeaderWords || r + size > groupEnd_) break;
        if (Int(groups_[r]) != kDeadGroupId) {
            if (w != r) {
                std::copy(groups_.begin() + std::ptrdiff_t(r), groups_.begin() + std::ptrdiff_t(r + size),
                          groups_.begin() + std::ptrdiff_t(w));
                const auto it = groupIndex_.find(Int(groups_[w]));
                if (it != groupIndex_.end() && it->second == r) it->second = w;
            }
            w += size;
        }
        r += size;
    }
    std::fill(groups_.begin() + std::ptrdiff_t(w), groups_.begin() + std::ptrdiff_t(groupEnd_ + 1), 0u);
    groupEnd_ = w;
    deadGroups_ = 0;
}


// The group and, depth first on a stack of its own, the groups it references.
void VEXLayout::RemoveGroup(std::int32_t id) {
    CloseGroupGap();
    const std::int64_t found = FindGroupPos(id);
    if (found < 0) {
        Message(CFormat("RemoveGroup: Group %ld not found.", id), "Error");
        return;
    }
    WithDeferredGroupCuts([&] { RemoveGroupTree(id); });
}

void VEXLayout::RemoveGroupTree(std::int32_t id) {
    std::vector<std::int32_t> pending{id};
    std::vector<std::int32_t> subgroups;
    while (!pending.empty()) {
        const std::int32_t gid = pending.back();
        pending.pop_back();
        const std::int64_t at = FindGroupPos(gid);
        if (at < 0) continue;
        std::size_t pos = std::size_t(at);
        const std::size_t end = pos + groups_[pos + GhSize];
        int groupRefs = 0;
        for (std::size_t m = pos + GroupHeaderWords; m < end;) {
            const std::uint32_t len = RecordLength(groups_[m]);
            if (len == 0) break;
            const std::uint32_t type = RecordType(groups_[m]);
            if (type == SymbolRef && len >= 18) ReleaseSymbolRef(Int(groups_[m + 5]));
            if (type == GroupRef && len >= 6) {
                ++groupRefs;
                if (FindGroupPos(Int(groups_[m + 5])) < 0)
                    Message(CFormat("RemoveGroup: (1) Did not find subgroup %ld.", Int(groups_[m + 5])),
                            "Debug");
            }
            m += len;
        }
        subgroups.clear();
        if (groupRefs > 0) {
            for (std::size_t m = pos + GroupHeaderWords; m < end;) {
                const std::uint32_t len = RecordLength(groups_[m]);
                if (len == 0) break;
                if (RecordType(groups_[m]) == GroupRef && len >= 6) {
                    const std::int32_t sub = Int(groups_[m + 5]);
                    if (FindGroupPos(sub) < 0)
                        Message(CFormat("RemoveGroup: (2) Did not find subgroup %ld.", sub), "Debug");
                    else if (sub != gid)
                        subgroups.push_back(sub);
                }
                m += len;
            }
        }
        CutGroupAt(pos);
        // The first subgroup is removed first, with all it references.
        pending.insert(pending.end(), subgroups.rbegin(), subgroups.rend());
    }
}

std::int32_t VEXLayout::DuplicateGroup(std::int32_t id) {
    std::unordered_set<std::int32_t> onPath;
    return DuplicateGroupOnPath(id, onPath);
}

// Nested copies are made depth first on a stack of their own and appended behind the copy
// that references them, which may move the list: everything is walked by index.
std::int32_t VEXLayout::DuplicateGroupOnPath(std::int32_t id,
                                             std::unordered_set<std::int32_t>& onPath) {
    CloseGroupGap();
    struct Frame {
        std::int32_t id, newId;
        std::size_t m, end;
        std::size_t slot;   // the reference that gets the copy's id once the copy is complete
    };
    std::vector<Frame> stack;
    constexpr std::size_t kNoSlot = SIZE_MAX;
    // A copy of the group gets a frame; 0 when there is none.
    auto copyGroup = [&](std::int32_t gid, std::size_t slot) -> std::int32_t {
        if (onPath.count(gid)) return 0;   // a group inside itself cannot be copied
        const std::int64_t found = FindGroupPos(gid);
        if (found < 0) return 0;
        const std::size_t pos = std::size_t(found);
        const std::size_t size = groups_[pos + GhSize];
        if (!Grow(groups_, groupEnd_ + size + 1)) {
            Message("DuplicateGroup(): Not enough memory available!", "Error", true);
            return 0;
        }
        const std::int32_t highest = groupIndex_.empty() ? 0 : groupIndex_.rbegin()->first;
        if (highest == INT32_MAX) {
            ++failures_;
            Message("DuplicateGroup(): Not enough memory available!", "Error", true);
            return 0;
        }
        const std::int32_t newId = highest + 1;
        const std::size_t newPos = groupEnd_;
        std::copy(groups_.begin() + std::ptrdiff_t(pos), groups_.begin() + std::ptrdiff_t(pos + size),
                  groups_.begin() + std::ptrdiff_t(newPos));
        groups_[newPos] = Word(newId);
        groupEnd_ += size;
        groups_[groupEnd_] = 0;
        groupIndex_[newId] = newPos;
        onPath.insert(gid);
        stack.push_back({gid, newId, newPos + GroupHeaderWords, newPos + size, slot});
        return newId;
    };
    const std::int32_t top = copyGroup(id, kNoSlot);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::uint32_t len = f.m < f.end ? RecordLength(groups_[f.m]) : 0;
        if (len == 0) {
            onPath.erase(f.id);
            if (f.slot != kNoSlot) groups_[f.slot] = Word(f.newId);
            stack.pop_back();
            continue;
        }
        const std::size_t m = f.m;
        f.m += len;
        const std::uint32_t type = RecordType(groups_[m]);
        if (type == GroupRef && len >= 6) {
            // The nested copy and all it references come before the next member.
            if (copyGroup(Int(groups_[m + 5]), m + 5) == 0) groups_[m + 5] = 0;   // f is invalid from here
        } else if (type == SymbolRef && len >= 18) {
            AddSymbolUse(Int(groups_[m + 5]));
        }
    }
    return top;
}

// ---- Bounds and extent ----------------------------------------------------------------------

std::optional<Box32> VEXLayout::ComputeElementBounds(ElementRecord* rec) {
    if (!rec) return std::nullopt;
    const std::uint32_t type = RecordType(rec[0]);
    if (type != GroupRef && type != SymbolRef) return ::ElementBounds(rec);
    BoundsMemo memo(*this);
    return RefBounds(rec);
}

void VEXLayout::UpdateExtent() {
    if (!ListsAvailable() || elements_[0] == 0) return;
    BoundsMemo memo(*this);
    const Box32 box = BodyBox(elements_.data(), elements_.data() + elementEnd_);
    if (box.Empty()) return;
    extent_ = box;
}

// Union of the bounds of the records in [first, end); a record's inverted box is left out,
// and the union is empty when no box is left.
Box32 VEXLayout::BodyBox(const std::uint32_t* first, const std::uint32_t* end) {
    Box32 box;
    for (const std::uint32_t* m = first; m < end && *m != 0;) {
        const std::uint32_t len = RecordLength(*m);
        if (len == 0) break;
        const std::uint32_t type = RecordType(*m);
        if (type == GroupRef || type == SymbolRef) box.Add(RefBounds(const_cast<std::uint32_t*>(m)));
        else if (const std::optional<Box32> b = ::ElementBounds(m)) box.Add(*b);
        m += len;
    }
    return box;
}

// Box of a group or symbol definition from its members, written into its header;
// (0, 0, 1, 1) for a definition without a box. False when the definition is missing or
// is being computed (a cycle).
void VEXLayout::PrepareDefinitionBoxes(bool symbol, std::int32_t id) {
    struct Frame {
        bool symbol;
        std::int32_t id;
        std::size_t offset;   // of the next member from the definition's start
    };
    const auto key = [](bool s, std::int32_t i) { return std::int64_t(i) * 2 + (s ? 1 : 0); };
    const auto known = [&](bool s, std::int32_t i) {
        return (s ? boxMemo_->symbols : boxMemo_->groups).count(i) > 0;
    };
    std::unordered_set<std::int64_t> onPath;
    std::vector<Frame> stack;
    const auto enter = [&](bool s, std::int32_t i) {
        if (known(s, i) || !onPath.insert(key(s, i)).second) return;
        stack.push_back({s, i, std::size_t(s ? int(SymbolHeaderWords) : int(GroupHeaderWords))});
    };
    preparingBoxes_ = true;
    enter(symbol, id);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::int64_t found = f.symbol ? FindSymbolPos(f.id) : FindGroupPos(f.id);
        const Words& list = f.symbol ? symbols_ : groups_;
        const std::size_t size = found < 0 ? 0 : list[std::size_t(found) + 1];
        bool pushed = false;
        while (found >= 0 && f.offset < size) {
            const std::uint32_t* m = list.data() + found + f.offset;
            const std::uint32_t len = RecordLength(*m);
            if (*m == 0 || len == 0) {
                f.offset = size;
                break;
            }
            f.offset += len;
            const std::uint32_t type = RecordType(*m);
            const std::size_t before = stack.size();
            if (type == GroupRef && len >= 6) enter(false, Int(m[5]));
            else if (type == SymbolRef && len >= 18) enter(true, Int(m[5]));
            if (stack.size() != before) {
                pushed = true;   // f is invalid from here
                break;
            }
        }
        if (pushed) continue;
        const Frame done = stack.back();
        stack.pop_back();
        onPath.erase(key(done.symbol, done.id));
        if (found >= 0) DefinitionBox(done.symbol, done.id);
    }
    preparingBoxes_ = false;
}

std::optional<Box32> VEXLayout::DefinitionBox(bool symbol, std::int32_t id) {
    auto& memo = symbol ? boxMemo_->symbols : boxMemo_->groups;
    if (const auto it = memo.find(id); it != memo.end()) {
        if (!it->second.done) return std::nullopt;
        return it->second.box;
    }
    if (!preparingBoxes_) {
        PrepareDefinitionBoxes(symbol, id);
        if (const auto it = memo.find(id); it != memo.end()) {
            if (!it->second.done) return std::nullopt;
            return it->second.box;
        }
    }
    const std::int64_t pos = symbol ? FindSymbolPos(id) : FindGroupPos(id);
    if (pos < 0) return std::nullopt;
    memo[id].done = false;
    Words& list = symbol ? symbols_ : groups_;
    const std::size_t headerWords = symbol ? std::size_t(SymbolHeaderWords) : std::size_t(GroupHeaderWords);
    const std::size_t size = list[std::size_t(pos) + 1];
    // Definition lists do not grow while boxes are computed, so the pointers stay valid.
    Box32 b = BodyBox(list.data() + pos + headerWords, list.data() + pos + size);
    if (b.Empty()) b = {0, 0, 1, 1};
    std::uint32_t* h = list.data() + pos;
    h[GhXmin] = Word(b.x0);
    h[GhXmax] = Word(b.x1);
    h[GhYmin] = Word(b.y0);
    h[GhYmax] = Word(b.y1);
    auto& entry = memo[id];
    entry.done = true;
    entry.box = b;
    return b;
}

Box32 VEXLayout::RefBounds(std::uint32_t* rec) {
    const std::uint32_t type = RecordType(rec[0]);
    const std::uint32_t len = RecordLength(rec[0]);
    const Box32 stored{Int(rec[1]), Int(rec[2]), Int(rec[3]), Int(rec[4])};
    std::optional<Box32> b;
    if (type == GroupRef && len >= 6) {
        b = DefinitionBox(false, Int(rec[5]));
    } else if (type == SymbolRef && len >= 18) {
        b = DefinitionBox(true, Int(rec[5]));
        if (b) b = TransformedBox(ReadMatrix(rec), *b);
    }
    if (!b) return stored;
    rec[1] = Word(b->x0);
    rec[2] = Word(b->y0);
    rec[3] = Word(b->x1);
    rec[4] = Word(b->y1);
    return *b;
}

// ---- Layers -----------------------------------------------------------------------------------

void VEXLayout::RenumberLayerInElements(int oldLayer, int newLayer) {
    auto renumber = [&](std::uint32_t* first, const std::uint32_t* end) {
        for (std::uint32_t* m = first; m < end && *m != 0;) {
            const std::uint32_t len = RecordLength(*m);
            if (len == 0) break;
            const std::uint32_t type = RecordType(*m);
            // References stay on layer 0.
            if (type != GroupRef && type != SymbolRef && type != EmbeddedGroup &&
                int(RecordLayer(*m)) == (oldLayer & 0xFF))
                *m = (*m & ~0x00FF0000u) | (std::uint32_t(newLayer) & 0xFFu) << 16;
            m += len;
        }
    };
    if (!ListsAvailable()) return;
    CloseSymbolGap();
    CloseGroupGap();
    for (std::size_t p = 0; p < symbolEnd_ && symbols_[p] != 0; p += symbols_[p + ShSize]) {
        if (symbols_[p + ShSize] < SymbolHeaderWords) break;
        renumber(symbols_.data() + p + SymbolHeaderWords, symbols_.data() + p + symbols_[p + ShSize]);
    }
    for (std::size_t p = 0; p < groupEnd_ && groups_[p] != 0; p += groups_[p + GhSize]) {
        if (groups_[p + GhSize] < GroupHeaderWords) break;
        renumber(groups_.data() + p + GroupHeaderWords, groups_.data() + p + groups_[p + GhSize]);
    }
    renumber(elements_.data(), elements_.data() + elementEnd_);
}

// ---- Selection ----------------------------------------------------------------------------------

void VEXLayout::SelectElement(ElementRecord* rec) {
    if (rec) rec[0] |= kSelectedBit | kDrawnBit;
}

void VEXLayout::DeselectElement(ElementRecord* rec) {
    if (rec) rec[0] &= ~kSelectedBit;
}

void VEXLayout::DeselectAll() {
    if (!ListsAvailable()) return;
    for (ElementRecord* r = FirstElement(); r; r = NextElement(r)) r[0] &= ~kSelectedBit;
}

ElementRecord* VEXLayout::FirstSelected() {
    for (ElementRecord* r = FirstElement(); r; r = NextElement(r))
        if (r[0] & kSelectedBit) return r;
    return nullptr;
}

ElementRecord* VEXLayout::NextSelected(const ElementRecord* rec) {
    for (ElementRecord* r = NextElement(rec); r; r = NextElement(r))
        if (r[0] & kSelectedBit) return r;
    return nullptr;
}
