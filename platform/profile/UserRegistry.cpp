/*
 * Keeps typed values as text in an IniFile, with one section for a registry key and one entry for
 * a named value. A write puts a tag (sz:, dword: or hex:) before the text, and a read passes the
 * entry through Typed, which strips the tag if it matches. A value of another type thus reads like
 * an absent one, as nullopt. Writes and deletions change file_ in memory and reach the disk with
 * Save.
 */
#include "UserRegistry.h"

#include "common/NumberText.h"

#include <filesystem>

// Values carry their type in front, so that a string that looks like a number stays a string.
namespace {

// The tag must match exactly, case included. An entry holding just "sz:" yields an empty string,
// which stays distinct from the nullopt of an absent value.
std::optional<std::string> Typed(const std::optional<std::string>& raw, std::string_view tag) {
    if (!raw || raw->size() < tag.size() || raw->compare(0, tag.size(), tag) != 0) return std::nullopt;
    return raw->substr(tag.size());
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

std::string UserRegistry::DefaultPath(std::string_view folder) {
    return UserConfigFolder() + "/" + std::string(folder) + "/registry.ini";
}

bool UserRegistry::Save() const {
    std::error_code ec;
    // The error_code overload keeps a failure from throwing; the result reported is that of
    // file_.Save.
    std::filesystem::create_directories(std::filesystem::path(file_.path()).parent_path(), ec);
    return file_.Save();
}

std::optional<std::string> UserRegistry::ReadString(std::string_view key, std::string_view name) const {
    return Typed(file_.Read(key, name), "sz:");
}

std::optional<long long> UserRegistry::ReadInteger(std::string_view key, std::string_view name) const {
    const auto v = Typed(file_.Read(key, name), "dword:");
    if (!v) return std::nullopt;
    return ParseLeadingInteger(*v);
}

std::optional<std::vector<std::uint8_t>> UserRegistry::ReadBinary(std::string_view key, std::string_view name) const {
    const auto v = Typed(file_.Read(key, name), "hex:");
    // Two digits make one byte, so an odd count is rejected whole; "hex:" with nothing after it
    // gives an empty vector.
    if (!v || v->size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < v->size(); i += 2) {
        const int hi = HexDigit((*v)[i]), lo = HexDigit((*v)[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(std::uint8_t(hi << 4 | lo));
    }
    return bytes;
}

void UserRegistry::WriteString(std::string_view key, std::string_view name, std::string_view value) {
    file_.Write(key, name, "sz:" + std::string(value));
}

void UserRegistry::WriteInteger(std::string_view key, std::string_view name, long long value) {
    file_.Write(key, name, CFormat("dword:%lld", value));
}

void UserRegistry::WriteBinary(std::string_view key, std::string_view name, const std::vector<std::uint8_t>& value) {
    std::string text = "hex:";
    for (std::uint8_t b : value) text += CFormat("%02x", b);
    file_.Write(key, name, text);
}

void UserRegistry::DeleteKey(std::string_view key) {
    const std::string below = std::string(key) + "\\";
    // A section as long as the key must equal it, and any other must start with the key and a
    // backslash. Deleting "A\3.0" thus takes "A\3.0\Bars" but leaves "A\3.01", whose sixth
    // character is "1" and not the backslash. Sections returns its own list, so deleting inside
    // the loop does not disturb the iteration.
    for (const std::string& section : file_.Sections())
        if (section.size() == key.size() ? StartsWithNoCase(section, key) : StartsWithNoCase(section, below))
            file_.DeleteSection(section);
}
