// The plain rules of the shell: the recent-file list, the save-as name, the placement store.
#include "app/Barplacement.h"
#include "profile/IniFile.h"
#include "app/Recentfiles.h"
#include "app/Saveasname.h"
#include "profile/UserRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(RecentFiles, ANewNameGoesOnTopAndTheEleventhDropsTheOldest) {
    TRecentFiles list;
    // Ten places are kept. After eleven names, name n sits at index 11 - n, so 5 is at index 6 and
    // 2 is at index 9.
    for (int i = 1; i <= 11; ++i) EXPECT_TRUE(list.Add("/f/" + std::to_string(i) + ".cif"));
    EXPECT_EQ(list.Item(0), "/f/11.cif");
    EXPECT_EQ(list.Item(9), "/f/2.cif");   // 1 dropped out
    // A listed name keeps its place, whatever its case.
    EXPECT_FALSE(list.Add("/F/5.CIF"));
    EXPECT_EQ(list.Item(6), "/f/5.cif");
    EXPECT_EQ(list.Item(0), "/f/11.cif");
}

TEST(RecentFiles, StoredAsTenKeysAndReadBack) {
    TRecentFiles list;
    list.Add("/a.gds");
    list.Add("/b.cif");
    IniFile ini;
    // All ten keys are written even when only two names are listed, so entries from a longer list
    // stored earlier are blanked.
    list.Store(ini);
    EXPECT_EQ(ini.Text(),
              "[MRUList]\nMRU1=/b.cif\nMRU2=/a.gds\nMRU3=\nMRU4=\nMRU5=\nMRU6=\nMRU7=\nMRU8=\nMRU9=\nMRU10=\n");
    TRecentFiles back;
    back.Load(&ini);
    EXPECT_EQ(back.Item(0), "/b.cif");
    EXPECT_TRUE(back.InUse(1));
    EXPECT_FALSE(back.InUse(2));
    back.Load(nullptr);   // no settings file: every item cleared
    EXPECT_FALSE(back.InUse(0));
}

TEST(RecentFiles, AnOpenFileIsNotOffered) {
    TRecentFiles list;
    list.Add("/a.cif");
    list.Add("/b.cif");
    // The result holds indices, not names. The newest name /b.cif is at 0, and /a.cif at 1 is left
    // out because open files are compared without regard to case.
    EXPECT_EQ(list.Offered({"/A.CIF"}), (std::vector<int>{0}));
}

struct SwapCase {
    const char* name;
    int type;
    const char* expected;
};
class SaveAsSwap : public ::testing::TestWithParam<SwapCase> {};
TEST_P(SaveAsSwap, ChangesOnlyTheExtension) {
    EXPECT_EQ(SwapSaveAsExtension(GetParam().name, GetParam().type), GetParam().expected);
}
// Type 2 gives .gds and type 3 gives .dxf. A name without an extension stays as it is, but a dot
// at the end counts as an empty extension and is filled.
INSTANTIATE_TEST_SUITE_P(Names, SaveAsSwap, ::testing::Values(
    SwapCase{"chip.gds", 3, "chip.dxf"},
    SwapCase{"/work/chip.CIF", 2, "/work/chip.gds"},
    SwapCase{"chip", 1, "chip"},
    SwapCase{"", 2, ""},
    SwapCase{"/work.v2/chip", 3, "/work.v2/chip"},           // a folder's dot is no extension
    SwapCase{"/work.v2/a.b.cif", 3, "/work.v2/a.b.dxf"},
    SwapCase{"chip.", 2, "chip.gds"}));

TEST(SaveAsType, TheNamesExtensionPreselectsTheType) {
    // The second argument is the type to fall back on when the extension is missing or unknown:
    // a.emk stays at 3 and noext at 2.
    EXPECT_EQ(SaveAsTypeOfName("a.GDS", 1), 2);
    EXPECT_EQ(SaveAsTypeOfName("a.dxf", 1), 3);
    EXPECT_EQ(SaveAsTypeOfName("a.emk", 3), 3);
    EXPECT_EQ(SaveAsTypeOfName("noext", 2), 2);
}

namespace {
// The process id keeps test programs that run at the same time apart. Tests within one program
// share the path, so the one that saves removes the file before and after.
std::string RegistryFile() {
    return (std::filesystem::temp_directory_path() / ("vexlay_placement_" + std::to_string(::getpid()) + ".ini")).string();
}
const std::string Key = "Software\\Tolvan\\Vexlay\\3.0";
}  // namespace

TEST(Placement, RoundTrip) {
    const std::string path = RegistryFile();
    std::filesystem::remove(path);
    WindowPlacement p;
    p.stored = true;
    p.left = 40, p.top = 50, p.width = 900, p.height = 700, p.full = true;
    // The third site lists bar 4 before bar 3, so a reader that sorted the bars would fail the
    // comparison.
    p.bands = {std::vector<int>{1}, std::vector<int>{2}, std::vector<int>{4, 3}, std::vector<int>{}};
    p.rects = {BarRect{0, 0, 700, 38}, BarRect{0, 0, 38, 400}, BarRect{0, 0, 120, 300}, BarRect{1, 2, 151, 402}};
    {
        UserRegistry r(path);
        WritePlacement(r, p, true);
        ASSERT_TRUE(r.Save());
    }
    // A second object has to load the file, so the values compared come from disk and not from the
    // memory of the writer.
    UserRegistry r(path);
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(ReadPlacement(r), p);
    // Stored sites count from one: a bar in bands[2] has docksite 3.
    EXPECT_EQ(r.ReadInteger(Key + "\\TreeView", "docksite"), 3);
    std::filesystem::remove(path);
}

TEST(Placement, AMaximisedWindowKeepsItsNormalPlace) {
    UserRegistry r(RegistryFile());
    WindowPlacement first;
    first.stored = true;
    first.left = 10, first.top = 20, first.width = 500, first.height = 400;
    WritePlacement(r, first, true);
    WindowPlacement full = first;
    full.left = 0, full.full = true;
    // The last argument false leaves the stored position and size alone, so the left of 0 is not
    // written while the full flag is.
    WritePlacement(r, full, false);
    const WindowPlacement back = ReadPlacement(r);
    EXPECT_TRUE(back.full);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.width, 500);
}

TEST(Placement, UnknownBarsAndDuplicatesAreIgnored) {
    UserRegistry r(RegistryFile());
    // This is the only value of the main window that is stored, and it is enough for the placement
    // to count as stored.
    r.WriteInteger(Key + "\\MainWindow", "left", 5);
    r.WriteInteger(Key + "\\TopCoolBar", "bands", 4);
    r.WriteInteger(Key + "\\TopCoolBar", "b0", 1);
    r.WriteInteger(Key + "\\TopCoolBar", "b1", 9);    // no such bar
    r.WriteInteger(Key + "\\TopCoolBar", "b2", 1);    // twice in one site
    r.WriteInteger(Key + "\\TopCoolBar", "b3", -2);
    r.WriteInteger(Key + "\\LeftCoolBar", "bands", 99);   // more than there are bars
    // The top site is read first and keeps bar 1. The count of 99 must not stop bar 2 from being
    // found, nor invent further bars.
    r.WriteInteger(Key + "\\LeftCoolBar", "b0", 1);   // already in the top site
    r.WriteInteger(Key + "\\LeftCoolBar", "b1", 2);
    r.WriteString(Key + "\\ModeBar", "left", "junk");
    const WindowPlacement p = ReadPlacement(r);
    ASSERT_TRUE(p.stored);
    EXPECT_EQ(p.bands[0], (std::vector<int>{1}));
    EXPECT_EQ(p.bands[1], (std::vector<int>{2}));
    EXPECT_TRUE(p.bands[2].empty());
    EXPECT_EQ(p.SiteOf(3), 0);   // floats
    EXPECT_EQ(p.width, 800);     // defaults for what is missing
}

TEST(Placement, AWindowOffEveryScreenIsBroughtBack) {
    const std::vector<ScreenRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // The second screen covers x from 1920 to 3199, so 2000 lies on it.
    const ScreenRect on = BringOnScreen({2000, 100, 800, 600}, screens);
    EXPECT_EQ(on.x, 2000);   // on the second screen: left alone
    // A window brought back goes to 30, 30 and keeps its size if it fits. At -795 a width of 800
    // leaves 5 pixels visible, which is too few, and on a screen 1024 wide the width becomes 1024
    // - 30 = 994.
    const ScreenRect off = BringOnScreen({5000, -3000, 800, 600}, screens);
    EXPECT_EQ(off.x, 30);
    EXPECT_EQ(off.y, 30);
    EXPECT_EQ(off.width, 800);
    // Only a few pixels on a screen cannot be grabbed: brought back as well.
    EXPECT_EQ(BringOnScreen({-795, 10, 800, 600}, screens).x, 30);
    // Larger than the screen it is brought onto: made to fit.
    EXPECT_EQ(BringOnScreen({-90000, 0, 5000, 5000}, {{0, 0, 1024, 768}}).width, 994);
}
