/*
 * Checks IniFile first in memory, through SetText and Text, then on disk, and finally UserRegistry
 * on top of it. The in-memory tests share kSample and compare the whole resulting text, so an
 * unwanted change to any line shows. The disk tests work in a temporary folder made for each test,
 * and read back through a second object so that the values must come from the file.
 */
#include "profile/IniFile.h"
#include "profile/UserRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Mixes CR LF and bare LF ends, blanks around a key and its value, a quoted value, an empty one,
// and a number with a unit behind it.
const char* const kSample =
    "; settings\r\n"
    "[Settings]\r\n"
    "  Grid Size = 250 \r\n"
    "Name=\"  quoted  \"\r\n"
    "Empty=\r\n"
    "Offset=-12mm\r\n"
    "Word=abc\r\n"
    "\r\n"
    "[Mask]\n"
    "Diameter=100\n";

TEST(IniFile, ReadsLikeTheProfileFunctions) {
    IniFile ini;
    ini.SetText(kSample);
    EXPECT_EQ(ini.Read("settings", "GRID SIZE"), "250");
    // Trimming comes before unquoting, so the blanks inside the quotes survive.
    EXPECT_EQ(ini.Read("Settings", "Name"), "  quoted  ");
    EXPECT_EQ(ini.Read("Settings", "Empty"), "");  // present but empty
    EXPECT_EQ(ini.Read("Settings", "Missing"), std::nullopt);
    EXPECT_EQ(ini.Read("Nowhere", "Name"), std::nullopt);
    EXPECT_EQ(ini.ReadString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Settings", "Empty", "dflt"), "");
    EXPECT_EQ(ini.ReadInteger("Settings", "Offset", 7), -12);
    // A value that is present but has no number gives 0; the fallback 7 is for an absent key, as
    // on the next line.
    EXPECT_EQ(ini.ReadInteger("Settings", "Word", 7), 0);
    EXPECT_EQ(ini.ReadInteger("Settings", "Missing", 7), 7);
    EXPECT_EQ(ini.ReadInteger("MASK", "diameter", 0), 100);
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Settings", "Mask"}));
    EXPECT_EQ(ini.Keys("mask"), std::vector<std::string>{"Diameter"});
}

TEST(IniFile, WritesKeepEveryOtherLine) {
    IniFile ini;
    ini.SetText(kSample);
    // The rewritten line takes its key from the file, not from the argument, and loses the blanks
    // around it: "  Grid Size = 250 " becomes "Grid Size=500".
    ini.Write("SETTINGS", "grid size", "500");
    // A new key goes before the blank line that closes the section, so the gap ahead of [Mask]
    // remains.
    ini.Write("Settings", "New", "1");
    // An unknown section is added at the end of the text.
    ini.Write("Grid", "Visible", "0");
    ini.DeleteKey("Settings", "Word");
    EXPECT_EQ(ini.Text(),
              "; settings\n"
              "[Settings]\n"
              "Grid Size=500\n"
              "Name=\"  quoted  \"\n"
              "Empty=\n"
              "Offset=-12mm\n"
              "New=1\n"
              "\n"
              "[Mask]\n"
              "Diameter=100\n"
              "[Grid]\n"
              "Visible=0\n");
    ini.DeleteSection("mask");
    EXPECT_FALSE(ini.HasSection("Mask"));
    // Grid stands after the deleted section and must still be found.
    EXPECT_EQ(ini.Read("Grid", "Visible"), "0");
}

TEST(IniFile, ValuesWithLineBreaksStayOnOneLine) {
    IniFile ini;
    ini.Write("S", "K", "one\ntwo");
    // A second key makes Keys show that the break in the first value left no stray line behind.
    ini.Write("S", "Other", "x");
    EXPECT_EQ(ini.Read("S", "K"), "one two");
    EXPECT_EQ(ini.Keys("S"), (std::vector<std::string>{"K", "Other"}));
}

class IniFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ini_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(IniFileOnDisk, SaveAndLoadRoundTripWithCrLf) {
    const std::string path = (dir_ / "a.ini").string();
    IniFile ini(path);
    EXPECT_TRUE(ini.Load());  // no file yet
    EXPECT_TRUE(ini.Sections().empty());
    ini.Write("Settings", "Width", "10");
    ini.WriteInteger("Settings", "Height", -5);
    ASSERT_TRUE(ini.Save());
    std::ifstream in(path, std::ios::binary);
    // Read in binary, so that the CR LF ends are checked as well as the order of writing.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Settings]\r\nWidth=10\r\nHeight=-5\r\n");
    IniFile again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.ReadInteger("settings", "height", 0), -5);
}

// IniFile does not create folders; UserRegistry::Save does that before it calls IniFile::Save.
TEST_F(IniFileOnDisk, SaveIntoAMissingFolderFails) {
    IniFile ini((dir_ / "none" / "a.ini").string());
    ini.Write("S", "K", "V");
    EXPECT_FALSE(ini.Save());
}

TEST_F(IniFileOnDisk, RegistryKeepsTypedValuesUnderTheSettingsFolder) {
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    // The variable set above puts the path inside the test's own folder, away from the user's real
    // settings.
    const std::string path = UserRegistry::DefaultPath("Tolvan/Vexlay");
    EXPECT_EQ(path, (dir_ / "Tolvan/Vexlay/registry.ini").string());
    {
        UserRegistry reg(path);
        ASSERT_TRUE(reg.Load());
        reg.WriteString("Software\\Tolvan\\Vexlay\\3.0", "Name", "123");
        reg.WriteInteger("Software\\Tolvan\\Vexlay\\3.0\\Bars", "Left", -40);
        // Stored as "hex:007fff": two digits per byte keep the leading zero byte.
        reg.WriteBinary("Software\\Tolvan\\Vexlay\\3.0\\Bars", "Placement", {0x00, 0x7F, 0xFF});
        // Shares its first characters with the key deleted below but is a sibling, not a child, so
        // it has to survive.
        reg.WriteString("Software\\Tolvan\\Vexlay\\3.01", "Other", "kept");
        ASSERT_TRUE(reg.Save());
    }
    UserRegistry reg(path);
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("software\\tolvan\\vexlay\\3.0", "name"), "123");
    EXPECT_EQ(reg.ReadInteger("Software\\Tolvan\\Vexlay\\3.0", "Name"), std::nullopt);  // a string stays one
    EXPECT_EQ(reg.ReadInteger("Software\\Tolvan\\Vexlay\\3.0\\Bars", "Left"), -40);
    EXPECT_EQ(reg.ReadBinary("Software\\Tolvan\\Vexlay\\3.0\\Bars", "Placement"),
              (std::vector<std::uint8_t>{0x00, 0x7F, 0xFF}));
    reg.DeleteKey("Software\\Tolvan\\Vexlay\\3.0");
    EXPECT_FALSE(reg.KeyExists("Software\\Tolvan\\Vexlay\\3.0"));
    EXPECT_FALSE(reg.KeyExists("Software\\Tolvan\\Vexlay\\3.0\\Bars"));
    EXPECT_TRUE(reg.KeyExists("Software\\Tolvan\\Vexlay\\3.01"));
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
