#pragma once
// An INI file read and written the way the Windows profile functions do it: sections and
// keys compare without case, values are trimmed and lose one pair of enclosing quotes, an
// absent key differs from an empty one, integers are the leading number of the value.
// Writes keep every other line as it stood and reach the disk through a temporary file.
// Sections and keys are indexed, so that reading or writing one key costs the same in a file
// of a million keys as in a small one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniFile {
public:
    // A larger file is not a settings file: Load refuses it rather than hold it in memory.
    static constexpr std::uint64_t MaxFileBytes = 16u << 20;

    IniFile() = default;
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // A missing file reads as empty; false (and nothing read) when the file exists but cannot
    // be read to its end or is larger than MaxFileBytes: a save must not replace it then.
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

    // A value reads back as written: one that trimming or unquoting would change is written
    // in quotes; line breaks become blanks.
    void Write(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);

    // The file's text as Save writes it, with LF line ends.
    std::string Text() const;
    void SetText(std::string_view text);

private:
    struct Line {
        enum class Kind : std::uint8_t { Section, Entry, Other, Gone } kind = Kind::Other;
        std::string raw;                  // the line as it stood
        std::uint32_t nameAt = 0, nameSize = 0;    // section name or key in raw, trimmed
        std::uint32_t valueAt = 0, valueSize = 0;  // entry value in raw, trimmed and unquoted
        std::string_view name() const { return std::string_view(raw).substr(nameAt, nameSize); }
        std::string_view value() const { return std::string_view(raw).substr(valueAt, valueSize); }
    };
    // Lines from a header up to the next one; the first holds the lines before any header.
    struct Block {
        Line header;
        std::vector<Line> body;
        bool gone = false;
    };
    struct EntryKey {
        std::uint32_t block;
        std::string key;   // lower case
        bool operator==(const EntryKey&) const = default;
    };
    struct EntryKeyHash {
        std::size_t operator()(const EntryKey& k) const noexcept;
    };

    static Line ParseLine(std::string_view raw);
    static Line EntryLine(std::string_view key, std::string_view value);
    void AddBlock(Line header);
    void IndexEntry(std::uint32_t block, std::uint32_t at);
    // Index of the first live block of that name, or npos.
    std::size_t FindSection(std::string_view section) const;
    std::size_t FindEntry(std::size_t block, std::string_view key) const;

    std::string path_;
    std::vector<Block> blocks_{Block{}};
    // Live blocks and entries of each name, first first.
    std::unordered_map<std::string, std::vector<std::uint32_t>> sections_;
    std::unordered_map<EntryKey, std::vector<std::uint32_t>, EntryKeyHash> entries_;
};

// The per-user settings folder: $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigFolder();
