#pragma once
// Writes a whole Layout as a GDS-II stream (release 600), one structure per symbol.
#include <cstdint>
#include <string>
#include <unordered_map>

class Layout;

// The structure name of every symbol, by id: blanks as "~", cut to 32 characters, and made
// unique again where cutting or the blank mapping made two names equal.
std::unordered_map<std::int32_t, std::string> GdsStructureNames(const Layout& layout);

class SaveGdsFile {
public:
    SaveGdsFile(Layout& layout, const std::string& fileName);
    // 1 when written; 0 (after a message) when the file cannot be created or written, or
    // holds a polygon that a GDS-II record cannot take. The old file then stays as it was.
    int Save();

private:
    Layout& layout_;
    std::string fileName_;
};
