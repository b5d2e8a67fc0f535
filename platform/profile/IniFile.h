#pragma once
// An INI file read and written the way the Windows profile functions do it: sections and
// keys compare without case, values are trimmed and lose one pair of enclosing quotes, an
// absent key differs from an empty one, integers are the leading number of the value.
// Writes keep every other line as it stood and reach the disk through a temporary file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // A missing file reads as empty; false only when the file exists but cannot be read.
    bool Load();
    // Writes with CR LF line ends; false (and the old file untouched) on any error.
    bool Save() const;
    const std::string& path() const { return path_; }

    // Text of the first "key=value" line of the first matching section.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The leading decimal number of the value (0 when it has none); fallback when absent.
    long long ReadInteger(std::string_view section, std::string_view key, long long fallback) const;

    bool HasSection(std::string_view section) const;
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;

    void Write(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);

    // The file's text as Save writes it, with LF line ends.
    std::string Text() const;
    void SetText(std::string_view text);

private:
    struct Line {
        enum class Kind { Section, Entry, Other } kind;
        std::string name;   // section name or key, trimmed
        std::string value;  // entry value, trimmed and unquoted
        std::string raw;    // the line as it stood
    };
    // Index of the first line of the first matching section's header, or npos.
    std::size_t FindSection(std::string_view section) const;
    // Index one past the section's last line.
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindEntry(std::size_t header, std::string_view key) const;

    std::string path_;
    std::vector<Line> lines_;
};

// The per-user settings folder: $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigFolder();
