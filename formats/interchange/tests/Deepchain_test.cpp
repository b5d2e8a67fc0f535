// A chain of structures far deeper than a thread's stack allows one recursion per level for
// reads, saves as GDS-II and CIF and reads back. It runs on a thread with a small stack, so
// that ten thousand levels show a walk that recurses per level.
#include "interchange/Interchangeformats.h"
#include "InterchangeTestSupport.h"
#include "ui/RecordingMessageBoxes.h"
#include "common/tests/SmallStack.h"

#include <gtest/gtest.h>

namespace {

constexpr int Levels = 10000;

// Structure Ck (1..Levels) calls C(k-1) moved by 10 nm; C1 holds a 500 nm square; TOP calls
// C(Levels) once. Children first is the order other tools write; parents first names every
// structure before it is defined.
std::vector<std::uint8_t> ChainFile(bool parentsFirst) {
    GdsBuilder b;
    b.Library();
    const auto structure = [&](int k) {
        b.BeginStructure(k > Levels ? "TOP" : "C" + std::to_string(k));
        if (k == 1) {
            b.Boundary(1, {0, 0, 500, 0, 500, 500, 0, 500, 0, 0});
        } else {
            b.Empty(GDS_SREF).String(GDS_SNAME, "C" + std::to_string(k > Levels ? Levels : k - 1));
            b.Int32(GDS_XY, {k > Levels ? 0 : 10, 0}).Empty(GDS_ENDEL);
        }
        b.Empty(GDS_ENDSTR);
    };
    if (parentsFirst)
        for (int k = Levels + 1; k >= 1; --k) structure(k);
    else
        for (int k = 1; k <= Levels + 1; ++k) structure(k);
    b.Empty(GDS_ENDLIB);
    return b.bytes;
}

long RecordCount(const Layout& layout) {
    long n = 0;
    for (const auto& s : layout.Symbols()) n += s->RecordCount();
    return n;
}

class DeepChainFile : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { RegisterInterchangeFormats(); }
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
};

TEST_P(DeepChainFile, ReadsSavesAsGdsAndCifAndReadsBack) {
    const std::string path = dir.File("chain.gds");
    WriteFile(path, ChainFile(GetParam()));
    const Box32 chain{10 * (Levels - 1), 0, 10 * (Levels - 1) + 500, 500};
    RunOnSmallStack([&] {
        Layout layout(path);
        // The main symbol is TOP, which called the chain once without moving it.
        EXPECT_EQ(layout.MainSymbol()->Name(), "TOP");
        EXPECT_EQ(layout.MainSymbol()->GetExtent(), chain);
        EXPECT_EQ(layout.Symbols().size(), std::size_t(Levels + 1));
        EXPECT_EQ(RecordCount(layout), Levels + 1);
        ASSERT_TRUE(layout.SaveFile(dir.File("saved.gds"), FormatGds));
        ASSERT_TRUE(layout.SaveFile(dir.File("saved.cif"), FormatCif));
        for (const char* name : {"saved.gds", "saved.cif"}) {
            Layout back(dir.File(name));
            EXPECT_EQ(back.Symbols().size(), std::size_t(Levels + 1)) << name;
            EXPECT_EQ(RecordCount(back), Levels + 1) << name;
            EXPECT_EQ(back.MainSymbol()->GetExtent(), chain) << name;
        }
    });
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
}

// Closing the chain on itself is refused with the reader's message, however deep it is.
TEST_P(DeepChainFile, ACallThatClosesTheChainIsRefused) {
    std::vector<std::uint8_t> bytes = ChainFile(GetParam());
    GdsBuilder tail;
    tail.BeginStructure("C1");   // a second definition of the leaf adds to it
    tail.Empty(GDS_SREF).String(GDS_SNAME, "C" + std::to_string(Levels)).Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
    tail.Empty(GDS_ENDSTR).Empty(GDS_ENDLIB);
    bytes.resize(bytes.size() - 4);   // before ENDLIB
    bytes.insert(bytes.end(), tail.bytes.begin(), tail.bytes.end());
    const std::string path = dir.File("cycle.gds");
    WriteFile(path, bytes);
    RunOnSmallStack([&] {
        Layout layout(path);
        EXPECT_EQ(RecordCount(layout), Levels + 1);
    });
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"Cannot insert a parent symbol into one of it's child symbols!"});
}

INSTANTIATE_TEST_SUITE_P(Orders, DeepChainFile, ::testing::Values(false, true),
                         [](const auto& testInfo) { return testInfo.param ? "ParentsFirst" : "ChildrenFirst"; });

}  // namespace
