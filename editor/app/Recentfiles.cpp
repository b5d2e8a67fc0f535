#include "Recentfiles.h"

#include "profile/IniFile.h"

#include <algorithm>
#include <cctype>
#include <climits>

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void TRecentFiles::Load(const IniFile* ini) {
    for (int i = 0; i < Count; ++i) {
        std::string& item = items_[std::size_t(i)];
        item = ini ? ini->ReadString("MRUList", "MRU" + std::to_string(i + 1), "") : std::string();
        // Longer than any path the system opens: no file, and a menu item that would take
        // seconds to lay out.
        if (item.size() > PATH_MAX) item.clear();
    }
}

void TRecentFiles::Store(IniFile& ini) const {
    for (int i = 0; i < Count; ++i) ini.Write("MRUList", "MRU" + std::to_string(i + 1), items_[std::size_t(i)]);
}

bool TRecentFiles::Add(const std::string& name) {
    if (name.empty()) return false;
    for (const std::string& item : items_)
        if (SameNameIgnoringCase(item, name)) return false;
    std::move_backward(items_.begin(), items_.end() - 1, items_.end());
    items_[0] = name;
    return true;
}

std::vector<int> TRecentFiles::Offered(const std::vector<std::string>& openNames) const {
    std::vector<int> offered;
    for (int i = 0; i < Count; ++i) {
        if (!InUse(i)) continue;
        const bool open = std::any_of(openNames.begin(), openNames.end(),
                                      [&](const std::string& n) { return SameNameIgnoringCase(n, Item(i)); });
        if (!open) offered.push_back(i);
    }
    return offered;
}
