/*
 * Tests which reader LoadFile picks for a path, and how CheckSymbols reports and cuts symbol
 * references that lead back to themselves. A small reader registered for one extension records the
 * path and shows by its result that it ran. The symbol tests write some reference records by hand,
 * past the calls that would react at once, then compare messages, return values and changed words.
 */
#include "StoreFixture.h"

#include <string>

#include "store/LayoutReaders.h"

namespace {

std::string gLastPath;
// The result 7 shows both that the reader was called and that the layout was locked during the
// call.
int FakeReader(VEXLayout& layout, const std::string& path) {
    gLastPath = path;
    return layout.IsLocked() ? 7 : 0;
}

const char* const kExtensionMessage =
    "Invalid or missing file extension! VEX can only recognize files with extension *.cif, "
    "*.gds, *.dxf, *.vex, *.lib, *.emk, *gbr and *.tap!";

class LoadFileTest : public StoreTest {
protected:
    // The reader is set through a free function, so it would outlive the fixture and be found by
    // later tests. The destructor also runs when an ASSERT ends a test early.
    ~LoadFileTest() override { SetLayoutReader(".GBR", nullptr); }
};

TEST_F(LoadFileTest, ChoosesTheReaderByTheLastFourCharacters) {
    ASSERT_TRUE(SetLayoutReader(".gbr", FakeReader));
    EXPECT_EQ(layout.LoadFile("/tmp/board.GbR"), 7);
    EXPECT_EQ(gLastPath, "/tmp/board.GbR");
    EXPECT_TRUE(boxes.shown().empty());
    // The last four characters of the first two paths are "rber" and ".txt"; "gbr" is too short,
    // and "x.ci" has its dot in the wrong place.
    for (const char* path : {"/tmp/board.gerber", "/tmp/a.cif.txt", "gbr", "x.ci", ""}) {
        boxes.Clear();
        EXPECT_EQ(layout.LoadFile(path), 0) << path;
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{kExtensionMessage}) << path;
        EXPECT_EQ(boxes.shown()[0].caption, "Error");
    }
    EXPECT_FALSE(SetLayoutReader(".TXT", FakeReader));
}

TEST_F(LoadFileTest, AKnownExtensionWithoutItsReaderGivesTheMessage) {
    EXPECT_EQ(layout.LoadFile("/tmp/chip.cif"), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kExtensionMessage});
}

using CheckSymbolsTest = StoreTest;

TEST_F(CheckSymbolsTest, SelfReferenceIsReportedOnceAndCut) {
    layout.AddRectangleItem(3, 0, 0, 1, 1, 1, false);
    // Written after the use was counted, so creation does not catch it.
    layout.AddSymbolRefItem(3, 3, 1, 0, 0, 1, 0, 0, false);
    boxes.Clear();
    ElementRecord* ref = layout.ReserveElementSpace(36);
    std::uint32_t words[18] = {MakeHeader(18, 0, SymbolRef), 0, 0, 0, 0, 3};
    WriteMatrix(words, {});
    std::copy(words, words + 18, ref);
    std::copy(words, words + 18, ref + 18);
    layout.SetElementEnd(36);
    EXPECT_EQ(layout.CheckSymbols(-1), 1);
    ASSERT_EQ(boxes.texts(),
              std::vector<std::string>{"Symbol with reference to itself!\nId: 3, Name: Symbol 3"});
    // Behind the 4-word rectangle, word 5 of the reference now holds -1 instead of 3, so the next
    // check finds no loop and returns 0.
    EXPECT_EQ(Int(layout.GetSymbol(3)[SymbolHeaderWords + 4 + 5]), -1);
    EXPECT_EQ(layout.CheckSymbols(-1), 0);
}

TEST_F(CheckSymbolsTest, EmptyDefinitionPlacedTwiceWarnsOnce) {
    layout.AddSymbolRef(4, 1, 0, 0, 1, 0, 0);
    layout.AddSymbolRef(4, 1, 0, 0, 1, 5, 0);
    boxes.Clear();
    EXPECT_EQ(layout.CheckSymbols(-1), 0);
    ASSERT_EQ(boxes.texts(),
              std::vector<std::string>{"Empty or missing symbol definition!\nId: 4, Name: <no name>"});
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Warning);
    // The warning comes once per symbol, not per placement, and a second check does not repeat it.
    layout.CheckSymbols(-1);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(CheckSymbolsTest, MissingSymbolAndCleanLayouts) {
    layout.AddRectangle(0, 0, 10, 10, 1);
    EXPECT_EQ(layout.CheckSymbols(-1), 0);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(layout.CheckSymbols(12), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Symbol with index 12 is missing!"});
}

TEST_F(CheckSymbolsTest, CyclesOfAnyLengthEnd) {
    // 1 -> 2 -> 3 -> 1, each also holding a rectangle; placed at top level.
    for (int s = 1; s <= 3; ++s) layout.AddRectangleItem(s, 0, 0, 1, 1, 1, false);
    std::uint32_t words[18] = {MakeHeader(18, 0, SymbolRef) | kSelectedBit};
    WriteMatrix(words, {});
    for (int s = 1; s <= 3; ++s) {
        // Gives 2, 3, 1 for s = 1, 2, 3, which closes the ring.
        words[5] = W(s % 3 + 1);
        std::uint32_t* at = layout.NewSymbolItem(s, 18, 0, 0, 1, 1);
        std::copy(words, words + 18, at);
    }
    layout.AddSymbolRef(1, 1, 0, 0, 1, 0, 0);
    boxes.Clear();
    EXPECT_EQ(layout.CheckSymbols(-1), 0);   // the use above cut it already
    layout.AddSymbolRefItem(3, 1, 1, 0, 0, 1, 0, 0, false);
    boxes.Clear();
    // From the top the walk goes 1, 2, 3 and meets symbol 1 again, so symbol 3, which holds the
    // closing reference, is the one named.
    EXPECT_EQ(layout.CheckSymbols(-1), 1);
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"Symbol with reference to itself!\nId: 3, Name: Symbol 3"});
}

}  // namespace
