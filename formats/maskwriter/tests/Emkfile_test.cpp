// EMK files: the reader's modal values, the writer's records, tiling, blocks and refusals,
// and written files read back covering the original.
#include "maskwriter/Emkfile.h"
#include "maskwriter/Gerberoptions.h"
#include "maskwriter/Drilloptions.h"
#include "maskwriter/Maskwriterformats.h"
#include "MaskTestSupport.h"
#include "core/Unitfileformats.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedMaskDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Copies the raw records of one layer in the order the walk visits them. The first word is the
// header and HeaderLength counts it too, so a rectangle yields five words. The walk's matrix is
// dropped, so the shapes of a called symbol would come out in that symbol's own coordinates. Layer
// 0 is the default because LoadEmkFile puts its flashes there.
std::vector<std::vector<std::int32_t>> Records(const Layout& layout, int layer = 0) {
    std::vector<std::vector<std::int32_t>> out;
    WalkLayerShapes(layout, layer, [&](const std::int32_t* rec, const TransformMatrix&) {
        out.emplace_back(rec, rec + HeaderLength(rec[0]));
    });
    return out;
}

std::vector<std::int32_t> Rect(int x0, int y0, int x1, int y1) { return {MakeHeader(DPRECT, 0, 5), x0, y0, x1, y1}; }

// The numbers stay text, as typed into the dialog, so that "abc" or "x" can reach the code that
// has to refuse them. With mils false the values are micrometres: unit 0.1 and maxFlash 1524 allow
// a flash of 15240 file units.
EmkOptionsFields Fields(const char* unit, const char* minFlash, const char* maxFlash, bool mils = false) {
    EmkOptionsFields f;
    f.unit = unit;
    f.minFlash = minFlash;
    f.maxFlash = maxFlash;
    f.mils = mils;
    return f;
}

// Writes layer 1 and returns whatever the path holds afterwards. The options are a copy, so the
// caller's fields stay as they were. After a refusal the text is that of the earlier file, which
// shows that nothing was overwritten.
std::string Export(Layout& layout, EmkOptionsFields f, const std::string& path, bool* ok = nullptr) {
    const bool result = ExportEmkFile(layout, path, 1, f).ExportWithoutDialog();
    if (ok) *ok = result;
    return FileText(path);
}

// The records of a written file: blocks checked and taken apart.
std::string Stream(const std::string& text) {
    // Joining the blocks lets a test compare records without regard to where an 800-character
    // block ended.
    std::string out;
    EXPECT_EQ(text.size() % ExportEmkFile::BlockLength, 0u);
    for (std::size_t b = 0; b < text.size(); b += ExportEmkFile::BlockLength) {
        std::string block = text.substr(b, ExportEmkFile::BlockLength);
        EXPECT_EQ(block[0], '<');
        while (!block.empty() && block.back() == '.') block.pop_back();
        // The end mark can be taken off only after the padding behind it. A last block of "<Z" and
        // dots shrinks to "<", which the next check lets through although it has no 'S'.
        if (block.size() >= 2 && block.substr(block.size() - 1) == "Z") block.pop_back();
        EXPECT_TRUE(block.size() == 1 || block.back() == 'S') << "a record was split: " << block;
        out += block.substr(1);
    }
    return out;
}

}  // namespace

// The default unit is 0.1 µm, so X100 lies at 10000 nm. The quoted X999S gives no flash, the dots
// are skipped, and X5S behind the Z is not read, which leaves four records.
TEST(LoadEmkFile, ModalValuesRectanglesAndBoxes) {
    ScratchFolder dir;
    const std::string path = dir.File("in.emk");
    WriteText(path, "<X100Y200W50V50S\"X999S\"X300S..U450S\nX12\r\n34U0SZX5S");
    EmkOptionsFields f;
    Layout layout;
    ASSERT_TRUE(LoadEmkFile(layout, path, f).LoadWithoutDialog());
    ASSERT_NE(layout.Layer(0), nullptr);
    const auto recs = Records(layout);
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0], Rect(7500, 17500, 12500, 22500));
    EXPECT_EQ(recs[1], Rect(27500, 17500, 32500, 22500));
    // U450S repeats the flash at X300 with a new angle. U counts tenths of a degree and the record
    // thousandths, so 450 becomes 45000; a box holds its centre and full sizes instead of edges.
    EXPECT_EQ(recs[2], (std::vector<std::int32_t>{MakeHeader(DPBOX, 0, 6), 30000, 20000, 5000, 5000, 45000}));
    EXPECT_EQ(recs[3], Rect(123400 - 2500, 17500, 123400 + 2500, 22500));   // X12, line break, 34
}

// One hundredth of a mil is 254 nm, so X10 lies at 2540 and W2 reaches 254 to either side.
// X99999999999 would be about 2.5e13 nm, far beyond a 32-bit coordinate: that flash is dropped and
// counted, yet the load succeeds.
TEST(LoadEmkFile, UnitInMilsAndRefusals) {
    ScratchFolder dir;
    const std::string path = dir.File("in.emk");
    WriteText(path, "X10Y-10W2V4S X99999999999S");
    {
        RecordingMessageBoxes boxes;
        EmkOptionsFields f = Fields("0.01", "0", "1", true);   // 0.254 µm
        Layout layout;
        ASSERT_TRUE(LoadEmkFile(layout, path, f).LoadWithoutDialog());
        EXPECT_EQ(Records(layout), (std::vector<std::vector<std::int32_t>>{Rect(2540 - 254, -2540 - 508, 2540 + 254, -2540 + 508)}));
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"1 flashes lie outside the coordinate range and were left out."}));
    }
    RecordingMessageBoxes boxes;
    ScriptedMaskDialogs dialogs;
    // The answers are used in order: the first Load gets the cancel, the second the invalid unit.
    dialogs.AnswerEmkCancel();
    dialogs.AnswerEmkOk(Fields("abc", "0", "1"));
    EmkOptionsFields f;
    Layout a, b;
    EXPECT_FALSE(LoadEmkFile(a, path, f).Load());
    EXPECT_FALSE(LoadEmkFile(b, path, f).Load());
    EXPECT_EQ(f.unit, "abc");   // the dialog keeps what was typed
    // Two loads failed but one text appears, since a cancel is silent.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"'abc' is not a valid floating point value"}));
    EXPECT_FALSE(LoadEmkFile(a, dir.File("missing.emk"), f).LoadWithoutDialog());
}

// Numbers too long for a 64-bit integer must not wrap into a plausible coordinate. The flash is
// left out and counted, and reading goes on with the next record.
TEST(LoadEmkFile, ExtremeNumbersAreLeftOutOrBroughtIntoATurn) {
    ScratchFolder dir;
    const std::string path = dir.File("in.emk");
    // A centre and a size at opposite ends of the number range, then an angle of millions of
    // turns, then a plain flash.
    WriteText(path, "X99999999999999999999999Y0W-99999999999999999999999V2S"
                    "X100W10V10U36004500SU0X200SZ");
    RecordingMessageBoxes boxes;
    EmkOptionsFields f;
    Layout layout;
    ASSERT_TRUE(LoadEmkFile(layout, path, f).LoadWithoutDialog());
    const auto recs = Records(layout);
    ASSERT_EQ(recs.size(), 2u);
    // 36004500 tenths of a degree are 10001 full turns and 90 degrees, hence 90000. A quarter turn
    // still gives a box; U0 makes the next flash a rectangle again.
    EXPECT_EQ(recs[0], (std::vector<std::int32_t>{MakeHeader(DPBOX, 0, 6), 10000, 0, 1000, 1000, 90000}));
    EXPECT_EQ(recs[1], Rect(19500, -500, 20500, 500));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"1 flashes lie outside the coordinate range and were left out."}));
}

// A letter is written only when its value differs from the flash before. The first rectangle is
// centred on 5000, 2500 nm, which gives X50Y25W100V50U0; the third differs in X alone. The
// rectangle on layer 2 must not appear.
TEST(ExportEmkFile, RecordsAreModalAndBlocksPadded) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    SymbolDescription& m = *layout.MainSymbol();
    m.AddRectangle(0, 0, 10000, 5000, 1);
    m.AddRectangle(0, 0, 10000, 5000, 1);       // the same flash again: nothing
    m.AddRectangle(30000, 0, 40000, 5000, 1);   // only X changes
    m.AddRectangle(0, 0, 10, 10, 2);
    bool ok = false;
    const std::string text = Export(layout, EmkOptionsFields{}, dir.File("out.emk"), &ok);
    EXPECT_TRUE(ok);
    // The 24 characters written out here include '<', Z and one dot, and all of them count towards
    // the 800 of the block.
    EXPECT_EQ(text, "<X50Y25W100V50U0SX350SZ." + std::string(800 - 24, '.'));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(ExportEmkFile, RotatedFlashesAndTiles) {
    struct Case {
        const char* name;
        std::function<void(SymbolDescription&)> add;
        const char* unit;
        std::string stream;
    };
    // A turn by 135 degrees covers the same area as one by 45 with the sizes exchanged, hence
    // W100V200U450. Tiling starts at the right edge: of 40000 units the first flash spans 24760 to
    // 40000, centre 32380, the next is centred on 17140 and the remaining 9520 on 4760. For 30600
    // units two full flashes would leave a strip of 120, so the step drops to 15088 and 424
    // remain. At unit 1 the limit of 1524 µm is 1524 file units, not 15240.
    const Case cases[] = {
        {"135 degrees: U450, sizes exchanged",
         [](SymbolDescription& s) { s.AddBox(0, 0, 20000, 10000, 135.0, 1); }, "0.1", "X0Y0W100V200U450S"},
        {"45 degrees", [](SymbolDescription& s) { s.AddBox(0, 0, 20000, 10000, 45.0, 1); }, "0.1", "X0Y0W200V100U450S"},
        {"40 000 units along: 15 240, 15 240, 9 520",
         [](SymbolDescription& s) { s.AddRectangle(0, 0, 4000000, 10000, 1); }, "0.1",
         "X32380Y50W15240V100U0SX17140SX4760W9520S"},
        {"30 600 units: the step avoids a sliver",
         [](SymbolDescription& s) { s.AddRectangle(0, 0, 3060000, 10000, 1); }, "0.1",
         "X23056Y50W15088V100U0SX7968SX212W424S"},
        {"the largest flash is in the machine unit",
         [](SymbolDescription& s) { s.AddRectangle(0, 0, 2000000, 10000, 1); }, "1",
         "X1238Y5W1524V10U0SX238W476S"},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        Layout layout;
        c.add(*layout.MainSymbol());
        // A minimum of 0 raises no flash, so the sizes compared come from the tiling and the angle
        // alone.
        EXPECT_EQ(Stream(Export(layout, Fields(c.unit, "0", "1524"), dir.File("out.emk"))), c.stream) << c.name;
    }
}

// The polygon is one unit wide but is written as W2, since sizes from fracturing are even; this
// rounding shows no message. Its centre at half a unit becomes X1.
TEST(ExportEmkFile, SmallFlashesAreRaisedAndFracturedSizesEven) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    const std::int32_t thin[] = {0, 0, 100, 0, 100, 10000, 0, 10000};   // one unit wide
    layout.MainSymbol()->AddPolygon(thin, 4, 1);
    EXPECT_EQ(Stream(Export(layout, Fields("0.1", "0", "1524"), dir.File("a.emk"))), "X1Y50W2V100U0S");
    EXPECT_TRUE(boxes.shown().empty());
    layout.MainSymbol()->AddRectangle(0, 0, 1000, 1000, 1);
    // The polygon is still in the layout. 2.54 µm are 25.4 units, written as 25, so its width and
    // both sides of the 10-unit square grow to 25. The second record has no W because 25 is still
    // in force. Two raised flashes give one message.
    EXPECT_EQ(Stream(Export(layout, Fields("0.1", "2.54", "1524"), dir.File("b.emk"))),
              "X1Y50W25V100U0SX5Y5V25S");
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Some flashes were increased to the minimum flash size."}));
}

// The centre lies 1000 nm inside both int32 limits and the radius is 10000 nm, so the outline
// would pass the range by 9000 nm. Edges worked out in 32 bits would wrap to the opposite end.
TEST(ExportEmkFile, ACircleAtTheEdgeOfTheRangeKeepsItsSquareInside) {
    ScratchFolder dir;
    Layout layout;
    layout.MainSymbol()->AddCircle(INT32_MAX - 1000, INT32_MIN + 1000, 10000, 1);
    bool ok = false;
    const std::string records = Stream(Export(layout, Fields("1", "0", "1524"), dir.File("out.emk"), &ok));
    EXPECT_TRUE(ok);
    // The ring's 72 flashes, then the square, cut at the range on the right and at the bottom.
    EXPECT_EQ(std::count(records.begin(), records.end(), 'S'), 73);
    // The search starts just before the final 'S', so it finds the end of the last record but one.
    // X2147480 stands for 2147480000 nm, still below the limit of 2147483647.
    EXPECT_EQ(records.substr(records.rfind('S', records.size() - 2) + 1), "X2147480Y-2147480W7V7U0S");
}

// Twenty different record counts move the end of the last record along the block, so that the end
// mark meets a nearly full block at least once.
TEST(ExportEmkFile, BlocksNeverOverrunWhateverTheLastColumn) {
    ScratchFolder dir;
    int fullBeforeEnd = 0;   // exports whose last record ended the block at its 799th character
    for (int n = 100; n < 120; ++n) {
        Layout layout;
        for (int i = 0; i < n; ++i) {
            // The row makes record lengths vary. After '<' the first three records take 14, 8 and
            // 6 characters and every further three take 22, so 108 rectangles end at 1 + 28 + 35 *
            // 22 = 799.
            const int x = (1000 + 2 * i) * 100, y = i % 3 == 0 ? 200 : 0;
            layout.MainSymbol()->AddRectangle(x, y, x + 200, y + 200, 1);   // X, sometimes Y, changes
        }
        const std::string text = Export(layout, Fields("0.1", "0", "1524"), dir.File("out.emk"));
        const std::string records = Stream(text);
        ASSERT_EQ(std::count(records.begin(), records.end(), 'S'), n) << n;
        // A Z in column 1 stands right behind the '<' of a new block, so z - 2 is the last
        // character of the block before. A last non-dot in column 798, counted from 0, shows that
        // Z moved on although one column was free.
        const std::size_t z = text.rfind("Z.");
        if (z % 800 == 1 && text.find_last_not_of('.', z - 2) % 800 == 798) ++fullBeforeEnd;
    }
    // Without this count the loop could pass without having met the edge case.
    EXPECT_GT(fullBeforeEnd, 0);
}

// The options are checked before the file is touched, so "old" survives each refusal. A maximum of
// 0.04 µm is 0.4 of a 0.1 µm unit and rounds to 0, which is why it is refused like 0 itself.
TEST(ExportEmkFile, RefusedOptionsAndFiles) {
    ScratchFolder dir;
    struct Case {
        EmkOptionsFields fields;
        const char* message;
    };
    const Case cases[] = {
        {Fields("0", "2.54", "1524"), "Unit must be a positive value"},
        {Fields("-1", "2.54", "1524"), "Unit must be a positive value"},
        {Fields("0.1", "2.54", "0"), "Maximum flash size must be a positive value"},
        {Fields("0.1", "2.54", "0.04"), "Maximum flash size must be a positive value"},
        {Fields("0.1", "x", "1524"), "'x' is not a valid floating point value"},
    };
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 1000, 1000, 1);
    const std::string path = dir.File("old.emk");
    for (const Case& c : cases) {
        RecordingMessageBoxes boxes;
        WriteText(path, "old");
        // Starts as true, so a false must come from the export.
        bool ok = true;
        EXPECT_EQ(Export(layout, c.fields, path, &ok), "old");
        EXPECT_FALSE(ok);
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{c.message}));
    }
    RecordingMessageBoxes boxes;
    const std::string missing = dir.File("no/folder.emk");
    bool ok = true;
    Export(layout, EmkOptionsFields{}, missing, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot create the file " + missing + "."}));
}

// Writing and reading share the same options because the file holds plain counts of units; reading
// it with another unit would scale the whole layer.
TEST(ExportEmkFile, WrittenShapesReadBackCoverTheOriginal) {
    ScratchFolder dir;
    Layout layout;
    SymbolDescription& m = *layout.MainSymbol();
    m.AddRectangle(0, 0, 2000000, 500000, 1);
    m.AddBox(5000000, 1000000, 3000000, 400000, 30.0, 1);
    const std::int32_t ell[] = {0, 2000000, 3000000, 2000000, 3000000, 2600000, 600000, 2600000, 600000, 4000000, 0, 4000000};
    m.AddPolygon(ell, 6, 1);
    const std::int32_t slant[] = {4000000, 3000000, 7000000, 3000000, 6000000, 5000000, 4500000, 4600000};
    m.AddPolygon(slant, 4, 1);
    m.AddCircle(9000000, 1000000, 800000, 1);
    m.AddRing(9000000, 4000000, 700000, 300000, 1);
    layout.NewSymbol(1, "cell")->AddRectangle(0, 0, 1000000, 300000, 1);
    // The factors are the cosine and sine of 30 degrees: the cell's upright rectangle lands turned
    // and 12 mm to the right, so the export has to apply the call's matrix.
    m.AddCallTransformed(1, TransformMatrix{0.8660254037844387, 0.5, -0.5, 0.8660254037844387, 12000000, 0});
    const std::string path = dir.File("out.emk");
    EmkOptionsFields f = Fields("0.1", "0", "1524");
    bool ok = false;
    Export(layout, f, path, &ok);
    ASSERT_TRUE(ok);
    Layout back;
    ASSERT_TRUE(LoadEmkFile(back, path, f).LoadWithoutDialog());
    // Layer 1 was written, but the loaded flashes are on layer 0. The limits leave room for
    // centres and sizes rounded to units of 100 nm.
    const Coverage c = Compare(LayerOutlines(layout, 1), LayerOutlines(back, 0));
    EXPECT_GT(c.covered, 0.995 * c.original);
    EXPECT_LT(c.spill, 0.01 * c.original);
}

// The first answer exports with unit 1; the second has no fields and accepts what the dialog shows
// on opening. That has to be the same unit, as the flash of 10 by 20 units read at 0.1 µm would
// come back a tenth as large.
TEST(Emkfile, OpenAndExportGoThroughTheDispatch) {
    GerberOptions gerber;
    DrillOptions drill;
    RegisterMaskWriterFormats(gerber, drill);
    ScratchFolder dir;
    ScriptedMaskDialogs dialogs;
    dialogs.AnswerEmkOk(Fields("1", "0", "1524"));
    dialogs.AnswerEmkOk();
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 10000, 20000, 1);
    const std::string path = dir.File("out.EMK");
    ASSERT_TRUE(layout.ExportFile(1, path, ExportEmk));
    Layout back(path);
    EXPECT_EQ(Records(back), (std::vector<std::vector<std::int32_t>>{Rect(0, 0, 10000, 20000)}));
    ASSERT_EQ(dialogs.shownEmk().size(), 2u);
    EXPECT_EQ(dialogs.shownEmk()[1].unit, "1");   // the dialog keeps the last values typed
    // The registry outlives the test, so its entries are replaced by empty functions for the tests
    // that run later.
    for (auto f : {FormatGerber, FormatDrill, FormatEmk}) RegisterLayoutReader(f, {});
    for (auto f : {ExportGerber, ExportDrill, ExportEmk}) RegisterLayoutExporter(f, {});
}
