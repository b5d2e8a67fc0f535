/*
 * Keeps an INI file in memory as its original lines, so that what is not edited is written back as
 * it was read apart from line ends. Lines are grouped into blocks, one per section header, with
 * block 0 for what precedes the first header. Two indexes, sections_ and entries_, map lower-cased
 * names to positions, and reads and edits go through them. Deleting leaves a marker in place
 * instead of shifting lines or blocks, which keeps the stored positions valid. Changes reach the
 * disk when Save is called.
 */
#include "IniFile.h"

#include "common/BinaryFile.h"
#include "common/NumberText.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>

namespace {

// Folds ASCII letters only, whatever the locale; other bytes must match exactly for two names to
// be equal.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Offsets of the trimmed text within s.
std::pair<std::size_t, std::size_t> TrimSpan(std::string_view s, std::size_t at, std::size_t size) {
    while (size > 0 && (s[at] == ' ' || s[at] == '\t')) ++at, --size;
    while (size > 0 && (s[at + size - 1] == ' ' || s[at + size - 1] == '\t' || s[at + size - 1] == '\r')) --size;
    return {at, size};
}

std::string_view Trim(std::string_view s) {
    const auto [at, size] = TrimSpan(s, 0, s.size());
    return s.substr(at, size);
}

// Strips one matching pair of quotes. The size check keeps a lone quote from matching itself.
std::pair<std::size_t, std::size_t> UnquoteSpan(std::string_view s, std::size_t at, std::size_t size) {
    if (size >= 2 && (s[at] == '"' || s[at] == '\'') && s[at + size - 1] == s[at]) return {at + 1, size - 2};
    return {at, size};
}

bool IsBlankLine(std::string_view raw) { return Trim(raw).empty(); }

}  // namespace

// The multiplication spreads the small block numbers over all bits, so the same key in different
// sections gets different hashes.
std::size_t IniFile::EntryKeyHash::operator()(const EntryKey& k) const noexcept {
    return std::hash<std::string>()(k.key) ^ (std::size_t(k.block) * 0x9E3779B97F4A7C15ull);
}

// Names and values are stored as offsets into the line's own text, so they stay right when the
// line is moved. A line that is neither section nor entry keeps the default kind and its text.
IniFile::Line IniFile::ParseLine(std::string_view raw) {
    Line line;
    line.raw = std::string(raw);
    const auto [at, size] = TrimSpan(raw, 0, raw.size());
    const std::string_view t = raw.substr(at, size);
    if (t.size() >= 2 && t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Kind::Section;
            // close counts from the '[', so close - 1 is the length between the brackets: in [ab]
            // it is 3, giving 2. Text after the bracket is ignored but stays in raw.
            const auto [n, ns] = TrimSpan(raw, at + 1, close - 1);
            line.nameAt = std::uint32_t(n), line.nameSize = std::uint32_t(ns);
        }
    } else if (!t.empty() && t.front() != ';') {
        // The first '=' divides the line; later ones belong to the value. For a = "b" the name is
        // at offset 0 and the value, without its quotes, at offset 5 with size 1.
        const std::size_t eq = t.find('=');
        if (eq != std::string_view::npos) {
            line.kind = Line::Kind::Entry;
            const auto [n, ns] = TrimSpan(raw, at, eq);
            line.nameAt = std::uint32_t(n), line.nameSize = std::uint32_t(ns);
            const auto [v0, vs0] = TrimSpan(raw, at + eq + 1, size - eq - 1);
            const auto [v, vs] = UnquoteSpan(raw, v0, vs0);
            line.valueAt = std::uint32_t(v), line.valueSize = std::uint32_t(vs);
        }
    }
    return line;
}

IniFile::Line IniFile::EntryLine(std::string_view key, std::string_view value) {
    // a line break in a value would start a line of its own: keep it on one line
    std::string clean(value);
    for (char& c : clean)
        if (c == '\n' || c == '\r') c = ' ';
    const auto [t, ts] = TrimSpan(clean, 0, clean.size());
    const auto [u, us] = UnquoteSpan(clean, t, ts);
    // Quotes are added when a load would strip something, that is blanks at the ends or a pair of
    // quotes already there. A value of x with a space on either side is stored as " x ".
    if (u != 0 || us != clean.size()) clean = '"' + clean + '"';   // read back as it was written
    // parsed as a load would parse it, so that the index agrees with the file
    return ParseLine(std::string(key) + "=" + clean);
}

void IniFile::AddBlock(Line header) {
    const auto index = std::uint32_t(blocks_.size());
    // The name is read before the header is moved into its block. Sections of the same name line
    // up here in file order.
    sections_[Lower(header.name())].push_back(index);
    blocks_.push_back(Block{std::move(header), {}, false});
}

void IniFile::IndexEntry(std::uint32_t block, std::uint32_t at) {
    if (blocks_[block].body[at].kind != Line::Kind::Entry) return;
    auto& positions = entries_[EntryKey{block, Lower(blocks_[block].body[at].name())}];
    // Keeps positions ascending, so the front is the first of several equal keys in the file,
    // whatever the order of insertion.
    positions.insert(std::upper_bound(positions.begin(), positions.end(), at), at);
}

void IniFile::SetText(std::string_view text) {
    // Block 0 always exists and has no header, which is why loops over sections start at 1.
    blocks_.assign(1, Block{});
    sections_.clear();
    entries_.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) lf = text.size();
        std::string_view raw = text.substr(at, lf - at);
        // Text ends lines with a plain line feed, so a file with CR LF endings is written back
        // without the CRs.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        at = lf + 1;
        Line line = ParseLine(raw);
        if (line.kind == Line::Kind::Section) {
            AddBlock(std::move(line));
            continue;
        }
        Block& block = blocks_.back();
        block.body.push_back(std::move(line));
        // Entries before the first header are kept for writing but not indexed, so no lookup finds
        // them.
        if (blocks_.size() > 1)
            IndexEntry(std::uint32_t(blocks_.size() - 1), std::uint32_t(block.body.size() - 1));
    }
}

bool IniFile::Load() {
    // Clears first, so a load that fails leaves no settings behind, old or partial.
    SetText("");
    struct stat st{};
    if (stat(path_.c_str(), &st) != 0) return true;  // no file yet: no settings yet
    BinaryInputFile in(path_);
    if (!in.IsOpen() || in.Size() > MaxFileBytes) return false;
    std::string text;
    char buffer[1 << 16];
    for (std::size_t got; (got = in.Read(buffer, sizeof buffer)) > 0;) {
        // The limit is checked again while reading, as the file may have grown since its size was
        // taken.
        if (text.size() + got > MaxFileBytes) return false;
        text.append(buffer, got);
    }
    if (in.ReadFailed()) return false;   // a part of the file is not all of it
    SetText(text);
    return true;
}

std::string IniFile::Text() const {
    std::string text;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const Block& block = blocks_[b];
        if (block.gone) continue;
        // Block 0 has no header line to write.
        if (b > 0) text.append(block.header.raw).push_back('\n');
        for (const Line& line : block.body)
            if (line.kind != Line::Kind::Gone) text.append(line.raw).push_back('\n');
    }
    return text;
}

bool IniFile::Save() const {
    SafeFileWriter out(path_, true);
    if (!out.Open()) return false;
    out.Write(Text());
    return out.Commit();
}

// Of several sections with the same name the first one left is used; the later ones stay in the
// file unseen.
std::size_t IniFile::FindSection(std::string_view section) const {
    const auto it = sections_.find(Lower(section));
    return it == sections_.end() || it->second.empty() ? std::string::npos : it->second.front();
}

std::size_t IniFile::FindEntry(std::size_t block, std::string_view key) const {
    const auto it = entries_.find(EntryKey{std::uint32_t(block), Lower(key)});
    return it == entries_.end() || it->second.empty() ? std::string::npos : it->second.front();
}

// Tells a missing section or key from an empty value: the first gives nullopt, the second an empty
// string. ReadString thus returns its fallback for missing keys only.
std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    const std::size_t block = FindSection(section);
    if (block == std::string::npos) return std::nullopt;
    const std::size_t entry = FindEntry(block, key);
    if (entry == std::string::npos) return std::nullopt;
    return std::string(blocks_[block].body[entry].value());
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto v = Read(section, key);
    return v ? *v : std::string(fallback);
}

long long IniFile::ReadInteger(std::string_view section, std::string_view key, long long fallback) const {
    auto v = Read(section, key);
    // The fallback covers a missing key. Text that is present goes to ParseLeadingInteger, even
    // when it is not a number.
    return v ? ParseLeadingInteger(*v) : fallback;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != std::string::npos; }

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> names;
    for (std::size_t b = 1; b < blocks_.size(); ++b)
        if (!blocks_[b].gone) names.emplace_back(blocks_[b].header.name());
    return names;
}

// Lists the first section of that name in file order; a key that occurs twice is listed twice.
std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const std::size_t block = FindSection(section);
    if (block == std::string::npos) return keys;
    for (const Line& line : blocks_[block].body)
        if (line.kind == Line::Kind::Entry) keys.emplace_back(line.name());
    return keys;
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    // A name that would not read back as itself (a line break, a ']' in a section, a '=' in
    // a key, ...) is not written: its line would read as another section or key.
    const auto oneLine = [](std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; };
    std::size_t block = FindSection(section);
    if (block == std::string::npos) {
        Line header = ParseLine("[" + std::string(section) + "]");
        // The name must survive trimming and parsing unchanged, so one with outer blanks is
        // refused too. The check comes before AddBlock, so a refused section leaves nothing
        // behind.
        if (!oneLine(section) || header.kind != Line::Kind::Section || header.name() != section) return;
        AddBlock(std::move(header));
        block = blocks_.size() - 1;
    }
    std::vector<Line>& body = blocks_[block].body;
    const std::size_t at = FindEntry(block, key);
    if (at != std::string::npos) {
        // The new line takes the old one's position, so the index needs no change. EntryLine
        // copies the name before the assignment replaces the line it points into.
        body[at] = EntryLine(body[at].name(), value);   // the key keeps the spelling of the file
        return;
    }
    Line entry = EntryLine(key, value);
    if (!oneLine(key) || entry.kind != Line::Kind::Entry || entry.name() != key) return;
    // after the section's last entry, before any blank lines that separate it from the next;
    // no entry follows the place, so the index stays as it is
    std::size_t insert = body.size();
    while (insert > 0 && (body[insert - 1].kind == Line::Kind::Gone || IsBlankLine(body[insert - 1].raw))) --insert;
    // With a body of a=1 and a blank line the new entry goes to position 1, and the blank line
    // still separates the sections.
    body.insert(body.begin() + std::ptrdiff_t(insert), std::move(entry));
    IndexEntry(std::uint32_t(block), std::uint32_t(insert));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
    Write(section, key, CFormat("%lld", value));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    const std::size_t block = FindSection(section);
    if (block == std::string::npos) return;
    const auto it = entries_.find(EntryKey{std::uint32_t(block), Lower(key)});
    if (it == entries_.end() || it->second.empty()) return;
    Line& line = blocks_[block].body[it->second.front()];
    // The slot stays as a marker that Text skips. Removing it would shift the later lines away
    // from their indexed positions.
    line = Line{Line::Kind::Gone, {}};
    // If the key occurs again further down, that line is now the first and becomes the one that
    // reads find.
    it->second.erase(it->second.begin());
    if (it->second.empty()) entries_.erase(it);
}

void IniFile::DeleteSection(std::string_view section) {
    const auto it = sections_.find(Lower(section));
    if (it == sections_.end() || it->second.empty()) return;
    const std::uint32_t block = it->second.front();
    // Has to run while the body still exists, as the index keys are built from its lines. Repeated
    // keys are erased once; the further calls find nothing.
    for (const Line& line : blocks_[block].body)
        if (line.kind == Line::Kind::Entry) entries_.erase(EntryKey{block, Lower(line.name())});
    // The block keeps its number, since the indexes refer to later blocks by theirs. Writing to
    // the section again uses the next one of that name, or adds a new block at the end.
    blocks_[block].gone = true;
    blocks_[block].body.clear();
    blocks_[block].body.shrink_to_fit();
    it->second.erase(it->second.begin());
    if (it->second.empty()) sections_.erase(it);
}

// XDG_CONFIG_HOME counts only as an absolute path; a relative one is passed over for .config under
// HOME. With neither set, the current folder is used.
std::string UserConfigFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
    return ".";
}
