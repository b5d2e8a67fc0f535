#include "Unitcallorder.h"

#include "Unitlayout.h"

#include <algorithm>
#include <unordered_set>

CallOrder::Node& CallOrder::NodeOf(std::int32_t id) {
    const auto [it, added] = nodes_.try_emplace(id);
    if (added) it->second.label = --low_;   // calls nothing and is called by nothing yet
    return it->second;
}

const std::vector<std::int32_t>* CallOrder::Callees(std::int32_t id) const {
    const SymbolDescription* s = layout_.SymbolById(id);
    return s ? &s->ChildIds() : nullptr;
}

bool CallOrder::Rebuild() {
    nodes_.clear();
    low_ = high_ = 0;
    valid_ = true;
    for (const auto& s : layout_.Symbols()) {
        nodes_.try_emplace(s->Id());
        for (const std::int32_t child : s->ChildIds()) nodes_[child].callers.push_back(s->Id());
    }
    // Callers before callees (Kahn): a node is labelled once all its callers are.
    std::unordered_map<std::int32_t, std::size_t> open;
    std::vector<std::int32_t> ready;
    for (const auto& [id, node] : nodes_) {
        if (node.callers.empty()) ready.push_back(id);
        else open[id] = node.callers.size();
    }
    std::int64_t next = 0;
    while (!ready.empty()) {
        const std::int32_t id = ready.back();
        ready.pop_back();
        nodes_[id].label = next++;
        if (const auto* callees = Callees(id))
            for (const std::int32_t c : *callees)
                if (--open[c] == 0) ready.push_back(c);
    }
    high_ = next - 1;
    ordered_ = next == std::int64_t(nodes_.size());
    return ordered_;
}

bool CallOrder::WouldCycle(std::int32_t caller, std::int32_t callee) {
    if (!valid_) Rebuild();
    if (!ordered_) {
        const SymbolDescription* s = layout_.SymbolById(callee);
        return s && (callee == caller || s->CallsSymbol(caller));
    }
    if (caller == callee) return true;
    return !Reorder(caller, callee);
}

// Keeps the order when the new call fits it; otherwise searches only the symbols between
// the two in the order and moves those that must come before the caller or after the callee
// (an incremental topological order). False when the callee reaches
// the caller.
bool CallOrder::Reorder(std::int32_t caller, std::int32_t callee) {
    Node& u = NodeOf(caller);
    Node& v = NodeOf(callee);
    if (u.label < v.label) return true;
    // The two shapes a file gives: a caller that nothing calls yet goes first, a callee that
    // calls nothing yet goes last.
    if (u.callers.empty()) {
        u.label = --low_;
        return true;
    }
    const std::vector<std::int32_t>* calleeChildren = Callees(callee);
    if (!calleeChildren || calleeChildren->empty()) {
        v.label = ++high_;
        return true;
    }
    const std::int64_t upper = u.label, lower = v.label;
    // Forward from the callee through what lies before the caller.
    std::vector<std::int32_t> forward{callee}, pending{callee};
    std::unordered_set<std::int32_t> seen{callee};
    while (!pending.empty()) {
        const std::int32_t id = pending.back();
        pending.pop_back();
        const auto* children = Callees(id);
        if (!children) continue;
        for (const std::int32_t c : *children) {
            if (c == caller) return false;
            if (NodeOf(c).label >= upper || !seen.insert(c).second) continue;
            forward.push_back(c);
            pending.push_back(c);
        }
    }
    // Backward from the caller through what lies after the callee.
    std::vector<std::int32_t> backward{caller};
    pending = {caller};
    seen = {caller};
    while (!pending.empty()) {
        const std::int32_t id = pending.back();
        pending.pop_back();
        for (const std::int32_t p : nodes_[id].callers) {
            if (NodeOf(p).label <= lower || !seen.insert(p).second) continue;
            backward.push_back(p);
            pending.push_back(p);
        }
    }
    // The same labels, handed out again: the caller's side first, each side in its order.
    const auto byLabel = [&](std::int32_t a, std::int32_t b) { return nodes_[a].label < nodes_[b].label; };
    std::sort(forward.begin(), forward.end(), byLabel);
    std::sort(backward.begin(), backward.end(), byLabel);
    std::vector<std::int64_t> labels;
    labels.reserve(forward.size() + backward.size());
    for (const std::int32_t id : backward) labels.push_back(nodes_[id].label);
    for (const std::int32_t id : forward) labels.push_back(nodes_[id].label);
    std::sort(labels.begin(), labels.end());
    std::size_t i = 0;
    for (const std::int32_t id : backward) nodes_[id].label = labels[i++];
    for (const std::int32_t id : forward) nodes_[id].label = labels[i++];
    return true;
}

void CallOrder::Added(std::int32_t caller, std::int32_t callee) {
    // Unbuilt, the order reads the lists when next needed; without an order, tests walk.
    if (!valid_ || !ordered_) return;
    if (caller == callee || !Reorder(caller, callee)) {
        valid_ = false;    // a call added without its test closed a cycle
        return;
    }
    NodeOf(callee).callers.push_back(caller);
}
