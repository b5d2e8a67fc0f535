#pragma once
// The recent-file list: ten items, the first the most recent; an empty caption is an item
// not in use. Names compare without regard to case, as the menu's captions did.
#include <array>
#include <string>
#include <vector>

class IniFile;

class TRecentFiles {
public:
    static constexpr int Count = 10;

    // Item i from [MRUList] "MRU<i+1>"; without a settings file every item is cleared.
    void Load(const IniFile* ini);
    // All ten keys: an item in use by its name, else an empty value.
    void Store(IniFile& ini) const;
    // A name already listed keeps its place and nothing changes (false); otherwise the list
    // moves down by one, the oldest name drops out, and the name becomes item 1.
    bool Add(const std::string& name);

    const std::string& Item(int index) const { return items_[std::size_t(index)]; }
    bool InUse(int index) const { return !items_[std::size_t(index)].empty(); }
    // The items offered in the menu: in use and not the name of an open window.
    std::vector<int> Offered(const std::vector<std::string>& openNames) const;

private:
    std::array<std::string, Count> items_;
};

bool SameNameIgnoringCase(const std::string& a, const std::string& b);
