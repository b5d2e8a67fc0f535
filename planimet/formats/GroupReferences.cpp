#include "GroupReferences.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "store/ElementRecord.h"
#include "store/VEXLayout.h"

namespace {

enum class Owner { TopLevel, Symbol, Group };

// Where a group reference's id word lies: positions survive the growth of the group list.
struct RefPlace {
    Owner owner;
    std::int32_t ownerId;   // symbol or group id; unused at top level
    std::size_t offset;     // word index in the element list, or from the definition's start
};

void CollectBody(std::uint32_t* def, std::size_t headerWords, std::size_t size, Owner owner,
                 std::vector<RefPlace>& out) {
    for (std::size_t m = headerWords; m < size;) {
        const std::uint32_t len = RecordLength(def[m]);
        if (len == 0 || m + len > size) break;
        if (RecordType(def[m]) == GroupRef && len >= 6)
            out.push_back({owner, static_cast<std::int32_t>(def[0]), m + 5});
        m += len;
    }
}

}  // namespace

void SeparateSharedGroups(VEXLayout& layout) {
    std::vector<RefPlace> places;
    for (ElementRecord* r = layout.FirstElement(); r; r = layout.NextElement(r))
        if (RecordType(r[0]) == GroupRef && RecordLength(r[0]) >= 6)
            places.push_back({Owner::TopLevel, 0, layout.IndexOf(r) + 5});
    for (SymbolHeader* s = layout.FirstSymbol(); s; s = layout.NextSymbol(s))
        CollectBody(s, SymbolHeaderWords, s[ShSize], Owner::Symbol, places);
    for (GroupHeader* g = layout.FirstGroup(); g; g = layout.NextGroup(g))
        CollectBody(g, GroupHeaderWords, g[GhSize], Owner::Group, places);

    std::unordered_set<std::int32_t> seen;
    for (const RefPlace& p : places) {
        std::uint32_t* word = nullptr;
        switch (p.owner) {
        case Owner::TopLevel: word = layout.ElementAt(p.offset); break;
        case Owner::Symbol: word = layout.GetSymbol(p.ownerId) + p.offset; break;
        case Owner::Group: word = layout.GetGroup(p.ownerId) + p.offset; break;
        }
        const std::int32_t id = static_cast<std::int32_t>(*word);
        if (id <= 0 || seen.insert(id).second) continue;
        const std::int32_t copy = layout.DuplicateGroup(id);
        if (copy == 0) continue;
        // The copy may have moved the group list.
        if (p.owner == Owner::Group) word = layout.GetGroup(p.ownerId) + p.offset;
        *word = static_cast<std::uint32_t>(copy);
    }
}
