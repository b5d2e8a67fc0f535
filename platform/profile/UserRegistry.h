#pragma once
// The per-user registry of a program (window and bar placement and the like): keys such as
// "Software\Tolvan\Vexlay\3.0\Bars" holding named string, integer and binary values, kept in
// one file under the user's settings folder.
#include "IniFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UserRegistry {
public:
    explicit UserRegistry(std::string path) : file_(std::move(path)) {}
    // <settings folder>/<folder>/registry.ini
    static std::string DefaultPath(std::string_view folder);

    bool Load() { return file_.Load(); }
    // Creates the folder when it is missing.
    bool Save() const;

    bool KeyExists(std::string_view key) const { return file_.HasSection(key); }
    std::optional<std::string> ReadString(std::string_view key, std::string_view name) const;
    std::optional<long long> ReadInteger(std::string_view key, std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view key, std::string_view name) const;
    void WriteString(std::string_view key, std::string_view name, std::string_view value);
    void WriteInteger(std::string_view key, std::string_view name, long long value);
    void WriteBinary(std::string_view key, std::string_view name, const std::vector<std::uint8_t>& value);
    // Removes the key and every key below it.
    void DeleteKey(std::string_view key);

private:
    IniFile file_;
};
