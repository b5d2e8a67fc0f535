#include "IniFile.h"

#include "common/BinaryFile.h"
#include "common/NumberText.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

void IniFile::SetText(std::string_view text) {
    lines_.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) lf = text.size();
        std::string_view raw = text.substr(at, lf - at);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        at = lf + 1;
        Line line{Line::Kind::Other, {}, {}, std::string(raw)};
        const std::string_view t = Trim(raw);
        if (t.size() >= 2 && t.front() == '[') {
            const std::size_t close = t.find(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Kind::Section;
                line.name = std::string(Trim(t.substr(1, close - 1)));
            }
        } else if (!t.empty() && t.front() != ';') {
            const std::size_t eq = t.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Line::Kind::Entry;
                line.name = std::string(Trim(t.substr(0, eq)));
                line.value = std::string(Unquote(Trim(t.substr(eq + 1))));
            }
        }
        lines_.push_back(std::move(line));
    }
}

bool IniFile::Load() {
    lines_.clear();
    struct stat st{};
    if (stat(path_.c_str(), &st) != 0) return true;  // no file yet: no settings yet
    BinaryInputFile in(path_);
    if (!in.IsOpen()) return false;
    std::string text, line;
    while (in.ReadLine(line)) {
        text += line;
        text += '\n';
    }
    SetText(text);
    return true;
}

std::string IniFile::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.raw;
        text += '\n';
    }
    return text;
}

bool IniFile::Save() const {
    SafeFileWriter out(path_, true);
    if (!out.Open()) return false;
    out.Write(Text());
    return out.Commit();
}

std::size_t IniFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Kind::Section && SameText(lines_[i].name, section)) return i;
    return std::string::npos;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Kind::Section) ++i;
    return i;
}

std::size_t IniFile::FindEntry(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Line::Kind::Entry && SameText(lines_[i].name, key)) return i;
    return std::string::npos;
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == std::string::npos) return std::nullopt;
    const std::size_t entry = FindEntry(header, key);
    if (entry == std::string::npos) return std::nullopt;
    return lines_[entry].value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto v = Read(section, key);
    return v ? *v : std::string(fallback);
}

long long IniFile::ReadInteger(std::string_view section, std::string_view key, long long fallback) const {
    auto v = Read(section, key);
    return v ? ParseLeadingInteger(*v) : fallback;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != std::string::npos; }

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> names;
    for (const Line& line : lines_)
        if (line.kind == Line::Kind::Section) names.push_back(line.name);
    return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const std::size_t header = FindSection(section);
    if (header == std::string::npos) return keys;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Line::Kind::Entry) keys.push_back(lines_[i].name);
    return keys;
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    // a line break in a value would start a line of its own: keep it on one line
    std::string clean(value);
    for (char& c : clean)
        if (c == '\n' || c == '\r') c = ' ';
    Line entry{Line::Kind::Entry, std::string(key), std::string(Unquote(Trim(clean))),
               std::string(key) + "=" + clean};
    std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        lines_.push_back({Line::Kind::Section, std::string(section), {}, "[" + std::string(section) + "]"});
        lines_.push_back(std::move(entry));
        return;
    }
    const std::size_t at = FindEntry(header, key);
    if (at != std::string::npos) {
        entry.name = lines_[at].name;
        entry.raw = lines_[at].name + "=" + clean;
        lines_[at] = std::move(entry);
        return;
    }
    // after the section's last entry, before any blank lines that separate it from the next
    std::size_t insert = SectionEnd(header);
    while (insert > header + 1 && Trim(lines_[insert - 1].raw).empty()) --insert;
    lines_.insert(lines_.begin() + std::ptrdiff_t(insert), std::move(entry));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
    Write(section, key, CFormat("%lld", value));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == std::string::npos) return;
    const std::size_t at = FindEntry(header, key);
    if (at != std::string::npos) lines_.erase(lines_.begin() + std::ptrdiff_t(at));
}

void IniFile::DeleteSection(std::string_view section) {
    const std::size_t header = FindSection(section);
    if (header == std::string::npos) return;
    lines_.erase(lines_.begin() + std::ptrdiff_t(header), lines_.begin() + std::ptrdiff_t(SectionEnd(header)));
}

std::string UserConfigFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
    return ".";
}
