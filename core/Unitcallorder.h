#pragma once
// An order of a layout's symbols in which every symbol comes before the symbols it calls,
// kept up to date as calls are added, so that the cycle test of a new call rarely walks:
// a call of a symbol that comes later in the order cannot close a cycle. Readers add calls
// by the million; walking the called hierarchy for each would cost the square of its depth.
//
// The graph is that of the symbols' child-id lists, with symbols named by id:
// an id without a symbol calls nothing.
#include <cstdint>
#include <unordered_map>
#include <vector>

class Layout;

class CallOrder {
public:
    explicit CallOrder(const Layout& layout) : layout_(layout) {}

    // Child lists changed otherwise than by a call added: rebuilt when next needed.
    void Invalidate() { valid_ = false; }
    // True when `callee` reaches `caller` through the child lists, so that a call of callee
    // in caller would close a cycle. Otherwise the order is adjusted to put caller first.
    bool WouldCycle(std::int32_t caller, std::int32_t callee);
    // caller's child list has just gained callee.
    void Added(std::int32_t caller, std::int32_t callee);
    // No symbol reaches itself through the child lists.
    bool Acyclic() {
        if (!valid_) Rebuild();
        return ordered_;
    }

private:
    struct Node {
        std::int64_t label = 0;
        std::vector<std::int32_t> callers;
    };
    Node& NodeOf(std::int32_t id);
    const std::vector<std::int32_t>* Callees(std::int32_t id) const;
    // False when the child lists hold a cycle (file data, or undo past a later edit): the
    // order cannot exist and every test walks instead, until the lists change again.
    bool Rebuild();
    bool Reorder(std::int32_t caller, std::int32_t callee);

    const Layout& layout_;
    std::unordered_map<std::int32_t, Node> nodes_;
    std::int64_t low_ = 0, high_ = 0;   // the smallest and largest label given
    bool valid_ = false, ordered_ = false;
};
