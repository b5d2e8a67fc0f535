#pragma once
// What the store's units share and nobody else needs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "VEXLayout.h"

// A group cut while the flatten loop runs keeps its place under this id until the loop ends.
constexpr std::int32_t kDeadGroupId = INT32_MIN;
// No list grows beyond 2 GB.
constexpr std::size_t kMaxListWords = std::size_t(1) << 29;

// The box of the four corners of a box mapped through a placement, each rounded half away
// from zero.
Box32 TransformedBox(const TransformMatrix& m, const Box32& in);

// Groups cut while `work` runs stay in place with a dead id and leave the list in one pass at
// the end, so that removing many groups does not move the list once per group.
template <class Work>
inline void VEXLayout::WithDeferredGroupCuts(Work&& work) {
    if (deferGroupCuts_) return work();
    struct Outer {
        VEXLayout& l;
        explicit Outer(VEXLayout& layout) : l(layout) { l.deferGroupCuts_ = true; }
        ~Outer() {
            l.deferGroupCuts_ = false;
            l.CompactDeadGroups();
        }
    } outer(*this);
    work();
}

// Group members that transforms rewrite with another length go back into the list when the
// outermost guard ends.
class VEXLayout::GroupRewrites {
public:
    explicit GroupRewrites(VEXLayout& l) : layout_(l) { ++layout_.rewriteDepth_; }
    ~GroupRewrites() {
        if (--layout_.rewriteDepth_ == 0) layout_.ApplyGroupRewrites();
    }
    GroupRewrites(const GroupRewrites&) = delete;
    GroupRewrites& operator=(const GroupRewrites&) = delete;

private:
    VEXLayout& layout_;
};

struct VEXLayout::BoxMemo {
    struct Entry {
        bool done = false;
        Box32 box{0, 0, 0, 0};
    };
    std::unordered_map<std::int32_t, Entry> symbols, groups;
};

// Definition boxes are computed once per top-level bounds call; the outermost guard owns them.
class VEXLayout::BoundsMemo {
public:
    explicit BoundsMemo(VEXLayout& l) : layout_(l), owner_(l.boxMemo_ == nullptr) {
        if (owner_) layout_.boxMemo_ = &memo_;
    }
    ~BoundsMemo() {
        if (owner_) layout_.boxMemo_ = nullptr;
    }
    BoundsMemo(const BoundsMemo&) = delete;
    BoundsMemo& operator=(const BoundsMemo&) = delete;

private:
    VEXLayout& layout_;
    bool owner_;
    BoxMemo memo_;
};
