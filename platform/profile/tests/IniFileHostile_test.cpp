// Settings files as a hostile or damaged file would hold them: values with the characters
// of the file's own syntax, duplicate sections and keys, huge files, many keys.
#include "profile/IniFile.h"

#include "common/tests/CpuClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR LF as it is on disk, so callers can compare exact bytes.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class IniFileHostile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("ini_hostile_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Each value goes through a full save and a fresh load, beside lines that Save must give back byte
// for byte. Those lines have CR LF ends from the start because Save writes them that way.
TEST_F(IniFileHostile, ValuesReadBackAsWrittenAndTheOtherLinesStay) {
    const std::string others = "; kept\r\n[Other]\r\nK = \"  x  \"\r\nodd line\r\n\r\n";
    // The value with a NUL needs its length given, 3 + 1 + 4 = 8 bytes; built from the bare
    // literal it would stop at "nul".
    const std::vector<std::string> values = {
        "a=b=c", "x;y", ";starts like a comment", "[Not]", "\xC3\xA4\xE2\x82\xAC\xFF\x01", "  padded  ",
        "\"quoted\"", "'single'", "\"", "\"half", "tab\tin", "", "=", "trailing\\", "0,5", "C:\\dir\\a.gds",
        std::string("nul\0byte", 8), "ends in tab\t",
    };
    for (const std::string& v : values) {
        const fs::path path = dir_ / "v.ini";
        { std::ofstream(path, std::ios::binary) << others; }
        IniFile ini(path.string());
        ASSERT_TRUE(ini.Load());
        ini.Write("Settings", "Value", v);
        ASSERT_TRUE(ini.Save());
        IniFile back(path.string());
        ASSERT_TRUE(back.Load());
        EXPECT_EQ(back.Read("Settings", "Value"), v);
        EXPECT_EQ(back.Read("Other", "K"), "  x  ");
        // [Settings] is not among the old lines, so the new section lands behind them and the old
        // text must remain as an exact prefix.
        EXPECT_EQ(FileText(path).substr(0, others.size()), others) << v;
    }
    IniFile ini;
    // CR and LF are replaced one by one, which is why two blanks stand between the words.
    ini.Write("S", "K", "one\r\ntwo");   // a line break cannot stay in a line
    EXPECT_EQ(ini.Read("S", "K"), "one  two");
}

TEST_F(IniFileHostile, DuplicateSectionsAndKeysReadTheFirstAndDeletingUncoversTheNext) {
    IniFile ini;
    // [A] and [a] are one name, as are k and K, so the first section holds a duplicate key and the
    // third block is a duplicate section.
    ini.SetText("[A]\nk=1\nK=2\n[b]\nk=3\n[a]\nk=4\nnew=5\n");
    EXPECT_EQ(ini.Read("a", "k"), "1");
    EXPECT_EQ(ini.Read("a", "new"), std::nullopt);   // the second [A] is never looked at
    // Removes just the first match, k=1; the K=2 line then becomes the one that answers for the
    // key.
    ini.DeleteKey("A", "K");
    EXPECT_EQ(ini.Read("a", "k"), "2");
    // An existing entry keeps its place and the file's spelling, giving K=6, while a new key goes
    // to the end of the first [A], ahead of [b].
    ini.Write("a", "k", "6");
    ini.Write("a", "added", "7");
    EXPECT_EQ(ini.Text(), "[A]\nK=6\nadded=7\n[b]\nk=3\n[a]\nk=4\nnew=5\n");
    ini.DeleteSection("A");
    EXPECT_EQ(ini.Read("a", "k"), "4");
    EXPECT_EQ(ini.Read("a", "new"), "5");
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"b", "a"}));
    ini.DeleteSection("a");
    ini.DeleteSection("a");   // nothing left to delete
    EXPECT_EQ(ini.Text(), "[b]\nk=3\n");
}

TEST_F(IniFileHostile, NamesThatWouldReadBackAsOtherNamesAreNotWritten) {
    IniFile ini;
    ini.SetText("[S]\nK=1\n");
    // Written out, each of these would parse as something else: [a]b] ends at the first bracket
    // and names a, k=y=v is key k, ;c=v is a comment, and padded names lose their blanks. Write
    // has to drop them without changing the text.
    const std::pair<const char*, const char*> names[] = {
        {"a]b", "K"}, {"S", "k=y"}, {"S", "[x]"}, {"S", "two\nlines"}, {"two\nlines", "K"}, {"S", ";c"},
        {"S", " padded "}, {" S2 ", "K"}, {"S", "cr\r"},
    };
    for (const auto& [section, key] : names) ini.Write(section, key, "v");
    EXPECT_EQ(ini.Text(), "[S]\nK=1\n");
}

// A slow scan of the text for the first entry of the first matching section: what the
// profile functions find.
std::optional<std::string> ScanText(const std::string& text, const std::string& section, const std::string& key) {
    const auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const auto trim = [](std::string s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
        return s;
    };
    // The state moves from 0 to 1 once and does not go back: the next header of any name ends the
    // search, so a later section of the same name is not consulted.
    int state = 0;   // 0 before the section, 1 in it
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string::npos) lf = text.size();
        const std::string t = trim(text.substr(at, lf - at));
        at = lf + 1;
        // A header needs a closing bracket, and its name ends at the first one, so "[ a ]" gives
        // "a" and "[]" gives the empty name. A line such as "[x" is no header and is skipped as an
        // entry further down, even if it holds "=".
        if (t.size() >= 2 && t[0] == '[' && t.find(']') != std::string::npos) {
            if (state == 1) return std::nullopt;
            if (lower(trim(t.substr(1, t.find(']') - 1))) == lower(section)) state = 1;
            continue;
        }
        if (state != 1 || t.empty() || t[0] == ';' || t[0] == '[' || t.find('=') == std::string::npos) continue;
        // The key from the text is trimmed but the one asked for is not, so asking for " b " finds
        // nothing even where b=1 stands.
        if (lower(trim(t.substr(0, t.find('=')))) != lower(key)) continue;
        std::string v = trim(t.substr(t.find('=') + 1));
        // The size check keeps a value of a single quote character whole, since there the first
        // and last character are the same one.
        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
        return v;
    }
    return std::nullopt;
}

// Compares the indexed lookups with ScanText, which works from the text alone, after random edits.
// An index left stale by a write or deletion shows up as a differing answer.
TEST_F(IniFileHostile, AMutationRunAgreesWithAScanOfItsOwnText) {
    const std::vector<std::string> names = {"a", "A", "b", " b ", "", "Layer1", "x=y", "[c]"};
    const std::vector<std::string> pieces = {"[a]", "[B]", "[ a ]", "[]", "[", "]", "=", ";", "a=1", "A = 2 ",
                                             "b=\"q\"", "'", "\r", "\t", " ", "x", "\xFF", "Layer1=5"};
    // A fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(20260401);
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // About one piece in three gets no line end and runs into the next, so "a=1" and "x" can
        // form the line "a=1x".
        for (int k = int(random() % 24); k > 0; --k) text += pick(pieces) + (random() % 3 ? "\n" : "");
        IniFile ini;
        ini.SetText(text);
        for (int op = int(random() % 12); op > 0; --op) {
            const std::string s = pick(names), k = pick(names);
            switch (random() % 4) {
            case 0: ini.Write(s, k, pick(pieces) + pick(pieces)); break;
            case 1: ini.DeleteKey(s, k); break;
            // The second draw makes section deletions rare, about one step in sixteen, so that
            // enough entries survive for the other steps to act on.
            case 2: if (random() % 4 == 0) ini.DeleteSection(s); break;
            default: break;
            }
        }
        const std::string now = ini.Text();
        std::string onDisk;   // as Save writes it
        // Parsing this form must drop each added CR again, or the reparsed text would differ from
        // now.
        for (char c : now) onDisk += c == '\n' ? std::string("\r\n") : std::string(1, c);
        IniFile again;
        again.SetText(onDisk);
        EXPECT_EQ(again.Text(), now);
        EXPECT_EQ(again.Sections(), ini.Sections());
        for (const std::string& s : names) {
            EXPECT_EQ(again.Keys(s), ini.Keys(s)) << now;
            for (const std::string& k : names)
                ASSERT_EQ(ini.Read(s, k), ScanText(now, s, k)) << "[" << s << "] " << k << " in\n" << now;
        }
    }
}

// Runs the same 300 rounds on 1,000 and on 100,000 keys, so a lookup that walks the entries would
// show in the time.
TEST_F(IniFileHostile, ReadingAndWritingAKeyCostsTheSameInAFileOfManyKeys) {
    const auto seconds = [](int keys) {
        std::string text;
        for (int s = 0; s < keys / 100; ++s) text += "[Section" + std::to_string(s) + "]\nk=1\n";
        text += "[Layers]\n";
        for (int k = 1; k <= keys; ++k) text += "Layer" + std::to_string(k) + "=" + std::to_string(k) + "\n";
        text += "[Settings]\n";
        IniFile ini;
        ini.SetText(text);
        // The clock starts after SetText, because parsing does grow with the size of the file.
        const double t0 = CpuSeconds();
        for (int n = 1; n <= 300; ++n) {
            // The step is 1 for 1,000 keys and 166 for 100,000, so reads end at Layer300 and
            // Layer49800. The deletions below start from the other end and stop at Layer700 and
            // Layer99700, so no read meets a deleted key.
            EXPECT_EQ(ini.ReadInteger("layers", "layer" + std::to_string(n * (keys / 600)), -1), n * (keys / 600));
            // The key is still absent here, as the next line is what adds it; this covers the cost
            // of a miss.
            EXPECT_EQ(ini.Read("Settings", "Layer" + std::to_string(n)), std::nullopt);
            ini.Write("Settings", "Layer" + std::to_string(n), "1");
            // The smaller file has just Section0 to Section9, hence the remainder by 10.
            ini.Write("Section" + std::to_string(n % 10), "k", "2");
            ini.DeleteKey("Layers", "Layer" + std::to_string(keys - n));
        }
        return CpuSeconds() - t0;
    };
    const auto [small, large] = SmallAndLarge([&] { return seconds(1000); }, [&] { return seconds(100000); },
                                              [](double s, double l) { return l < 8 * s + 0.05; });
    // A hundredfold file may cost eight times as much plus 0.05 s, which absorbs noise in very
    // short timings: 0.01 s for the small one allows 0.13 s for the large one.
    EXPECT_LT(large, 8 * small + 0.05) << small << " s, then " << large << " s";
}

TEST_F(IniFileHostile, AFileThatCannotBeAllReadIsNotLoaded) {
    // larger than any settings file: refused without reading it into memory
    const fs::path huge = dir_ / "huge.ini";
    { std::ofstream(huge, std::ios::binary) << "[Settings]\r\nKept=1\r\n"; }
    // Grows the file to one byte over the limit. The valid section at its start would appear in
    // Sections if Load kept a part of what it refused.
    fs::resize_file(huge, IniFile::MaxFileBytes + 1);
    IniFile ini(huge.string());
    EXPECT_FALSE(ini.Load());
    EXPECT_TRUE(ini.Sections().empty());
    // a folder where the file should be
    fs::create_directories(dir_ / "folder.ini");
    IniFile folder((dir_ / "folder.ini").string());
    EXPECT_FALSE(folder.Load());
    // Save has to fail as well, since the path is taken by a folder.
    EXPECT_FALSE(folder.Save());
    // a file just within the limit still loads
    const fs::path big = dir_ / "big.ini";
    {
        std::ofstream out(big, std::ios::binary);
        // The filler is a single comment line of 1 MiB, against a limit of 16 MiB, and it follows
        // the key that is read back.
        out << "[Settings]\r\nKept=1\r\n;" << std::string(1 << 20, 'x') << "\r\n";
    }
    IniFile bigIni(big.string());
    ASSERT_TRUE(bigIni.Load());
    EXPECT_EQ(bigIni.Read("Settings", "Kept"), "1");
}

}  // namespace
