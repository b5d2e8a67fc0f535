/*
 * Reads and writes layer map files and compares the layers, the bytes and the messages. After a
 * header line, each line gives a layer number, a name and, behind the last slash, hex digits: pen
 * style, hatch, six for the fill colour and the rest for the pen colour. A file with a valid
 * header replaces all layers, while a file that is refused or cannot be opened leaves them as they
 * were. Each test works in its own folder, with message boxes recorded instead of shown.
 */
#include "ui/RecordingMessageBoxes.h"
#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class LayerMap : public ::testing::Test {
protected:
    // The process number and the test name keep the folders of tests running at the same time
    // apart.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("layermap_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code remove_all does not report a failure by throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Binary mode keeps the line ends exactly as given. The stream is a temporary that is closed
    // at the end of its statement, so the file is complete before the path is handed on.
    std::string Put(const std::string& bytes) {
        const std::string path = Path("in.map");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
    // Declared before the layout, so it exists before the layout is made and is destroyed after
    // it.
    RecordingMessageBoxes boxes;
    Layout layout;
};

TEST_F(LayerMap, ReadsTheLineForms) {
    layout.NewLayer(100, "Old", -1, 0, 0);
    layout.ReadLayerMap(Put("# Vexlay\r\n"
                            "5   Poly   \r\n"
                            "7 Diff/06c0c0c0\n"
                            "8 Diff /4fff00000000ff\n"
                            "12 Metal 2/1f0000ff\n"
                            "-3 X/0f000000\n"
                            "256 X/0f000000\n"
                            "9 /0f000000\n"
                            "x 9 Y/0f000000\n"
                            "3 First/0f000001\n"
                            "3 Second/0f000002\n"
                            "  4 Odd/zz12345\n"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(layout.Layer(100), nullptr);
    // Six lines count: 5, 7, 8, 12, 3 and 4. The numbers -3 and 256 are out of range, the line for
    // 9 has no name and one line does not begin with a number. They are passed over without a
    // message, and of two lines for layer 3 the later one wins.
    EXPECT_EQ(layout.CountLayers(), 6);

    const LayerDescription* poly = layout.Layer(5);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->name, "Poly");
    // Without a slash the attributes are defaults: a colour that depends on the layer number,
    // hatch -1 and pen style 0.
    EXPECT_EQ(poly->fillColour, DefaultLayerColour(5));
    EXPECT_EQ(poly->hatch, -1);
    EXPECT_EQ(poly->penStyle, 0);
    EXPECT_EQ(poly->cifName, "L5");

    const LayerDescription* diff = layout.Layer(7);
    // The digits 06c0c0c0 split into pen style 0, hatch 6 and fill c0c0c0. With no digits left the
    // pen takes the fill colour. A hatch digit f stands for -1, as for layer 8 below.
    EXPECT_EQ(diff->hatch, 6);
    EXPECT_EQ(diff->penStyle, 0);
    EXPECT_EQ(diff->fillColour, 0xC0C0C0u);
    EXPECT_EQ(diff->penColour, 0xC0C0C0u);

    const LayerDescription* pen = layout.Layer(8);
    EXPECT_EQ(pen->name, "Diff");
    EXPECT_EQ(pen->penStyle, 4);
    EXPECT_EQ(pen->hatch, -1);
    EXPECT_EQ(pen->fillColour, 0xFF0000u);
    EXPECT_EQ(pen->penColour, 0x0000FFu);
    // The pen object must carry the new colour too, not just the layer's penColour field.
    EXPECT_EQ(pen->pen.colour, 0x0000FFu);

    EXPECT_EQ(layout.Layer(12)->name, "Metal 2");
    EXPECT_EQ(layout.Layer(12)->penStyle, 1);
    EXPECT_EQ(layout.Layer(12)->fillColour, 0x0000FFu);
    EXPECT_EQ(layout.Layer(3)->name, "Second");
    EXPECT_EQ(layout.Layer(9), nullptr);
    // A piece that gives no number keeps its default.
    EXPECT_EQ(layout.Layer(4)->fillColour, 0x012345u);
    EXPECT_EQ(layout.Layer(4)->hatch, -1);
}

// The pen colour is every digit after the fill colour, of which it keeps the last six; it
// used to be only the next six, so 16 digits gave pen colour 0.
TEST_F(LayerMap, ThePenColourIsTheRestOfTheDigits) {
    layout.ReadLayerMap(Put("# Vexlay 3.0 Layer Map\n"
                            "7 Diff /4fff0000000000ff\n"
                            "8 Long/0f00000012345678abcdef\n"
                            "9 Short/0f00000012\n"));
    EXPECT_TRUE(boxes.shown().empty());
    const LayerDescription* diff = layout.Layer(7);
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->name, "Diff");
    EXPECT_EQ(diff->penStyle, 4);
    EXPECT_EQ(diff->hatch, -1);
    EXPECT_EQ(diff->fillColour, 0xFF0000u);
    EXPECT_EQ(diff->penColour, 0x0000FFu);
    EXPECT_EQ(diff->pen.colour, 0x0000FFu);
    EXPECT_EQ(layout.Layer(8)->penColour, 0xABCDEFu);
    EXPECT_EQ(layout.Layer(9)->penColour, 0x12u);
    // Written back in the six-digit form.
    ASSERT_TRUE(layout.WriteLayerMap(Path("out.map")));
    // The pen colour is padded to six digits, so 12 comes back as 000012.
    EXPECT_EQ(Contents(Path("out.map")), "# Vexlay 3.0 Layer Map\r\n"
                                         "7 Diff/4fff00000000ff\r\n"
                                         "8 Long/0f000000abcdef\r\n"
                                         "9 Short/0f000000000012\r\n");
}

TEST_F(LayerMap, RefusesWhatIsNotALayerMap) {
    layout.NewLayer(1, "Keep", -1, 0, 0);
    // The beginning of the first line must match exactly: a missing blank, small letters and an
    // empty file are all refused, and the check comes before any layer is removed.
    for (const char* header : {"#Vexlay 3.0 Layer Map\n1 A/0f000000\n", "# vexlay\n1 A/0f000000\n", ""}) {
        boxes.Clear();
        layout.ReadLayerMap(Put(header));
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Not a Vexlay layer map file!"});
        EXPECT_EQ(boxes.shown()[0].caption, "Error");
        EXPECT_EQ(layout.Layer(1)->name, "Keep");
    }
    boxes.Clear();
    layout.ReadLayerMap(Path("missing.map"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unable to open file!"});
    EXPECT_EQ(layout.Layer(1)->name, "Keep");
    // A header alone is a valid map of no layers, so here the existing layer does go.
    layout.ReadLayerMap(Put("# Vexlay 3.0 Layer Map\n"));
    EXPECT_EQ(layout.CountLayers(), 0);
}

// A damaged file of huge lines: a line is kept up to a length no layer line reaches, the rest
// of it skipped, so neither the memory nor the layer names grow with it.
TEST_F(LayerMap, HugeLinesKeepTheirStartAndSkipTheRest) {
    const std::string huge(20 << 20, 'N');
    layout.ReadLayerMap(Put("# Vexlay 3.0 Layer Map" + huge + "\n"
                            "1 " + huge + "/0f0000ff\n"
                            "2 Two/0f00ff00\r\n"
                            "3 " + std::string(4000, 'L') + "/1f00ff00\n"));
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(layout.CountLayers(), 3);
    // 4096 characters of a line are kept: the "1 " and 4094 of the name. The slash and the digits
    // are cut off with the rest, so this layer gets default colours. Layer 2 being right shows
    // that the remainder was skipped and not read as further lines.
    EXPECT_EQ(layout.Layer(1)->name, std::string(4094, 'N'));
    EXPECT_EQ(layout.Layer(1)->fillColour, layout.Layer(1)->penColour);
    EXPECT_EQ(layout.Layer(2)->name, "Two");
    EXPECT_EQ(layout.Layer(2)->fillColour, 0x00FF00u);
    // This line is 2 + 4000 + 9 = 4011 characters long, below the limit, so its attributes
    // survive.
    EXPECT_EQ(layout.Layer(3)->name, std::string(4000, 'L'));
    EXPECT_EQ(layout.Layer(3)->penStyle, 1);
}

TEST_F(LayerMap, WritesEveryExistingSlot) {
    layout.NewLayer(0, std::nullopt, -1, 0, 0);
    LayerDescription* l = layout.NewLayer(200, "Metal", 0x0000FF, 2, 3);
    l->penColour = 0x00FF00;
    ASSERT_TRUE(layout.WriteLayerMap(Path("out.map")));
    // Layer 0 gets a name and a colour by default, and its pen colour is left out because it
    // equals the fill colour. For layer 200 the pen style 3 is written before the hatch 2, the
    // reverse of their order in NewLayer, and the differing pen colour follows the fill.
    EXPECT_EQ(Contents(Path("out.map")), "# Vexlay 3.0 Layer Map\r\n"
                                         "0 Layer 0/0f808000\r\n"
                                         "200 Metal/320000ff00ff00\r\n");
}

TEST_F(LayerMap, UnwritableTargetIsReported) {
    EXPECT_FALSE(layout.WriteLayerMap(Path("no/such/folder/out.map")));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unable to save file!"});
}

// Every slot must come back: long lines, empty or blank names and names holding "/" used
// to lose layers or attributes on the way.
TEST_F(LayerMap, RoundTripLosesNoLayer) {
    const std::string longName(300, 'N');
    layout.NewLayer(1, longName, 0x123456, 5, 4);
    layout.NewLayer(2, "", -1, 0, 0);
    layout.NewLayer(3, "   ", 0x00FF00, 6, 0);
    // Only the last slash separates name and attributes, so slashes in a name survive, even when
    // what follows them looks like hex digits.
    layout.NewLayer(4, "a/b/c", 0x0A0B0C, 1, 2);
    layout.NewLayer(5, "x/deadbeef", 0x010203, 0, 1);
    layout.NewLayer(6, "two\nlines", 0x111111, 0, 0);
    LayerDescription* pen = layout.NewLayer(255, "Pen", 0xFF0000, -1, 0);
    pen->penColour = 0x0000FF;
    // The colour was set after the layer had been made, so the drawing objects built from it have
    // to be made again.
    pen->RebuildGdiObjects();
    ASSERT_TRUE(layout.WriteLayerMap(Path("round.map")));

    // A second, new layout makes sure that what is compared comes from the file and not from
    // layers already there.
    Layout back;
    back.ReadLayerMap(Path("round.map"));
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(back.CountLayers(), layout.CountLayers());
    for (int n : {1, 2, 3, 4, 5, 6, 255}) {
        const LayerDescription* a = layout.Layer(n);
        const LayerDescription* b = back.Layer(n);
        ASSERT_NE(b, nullptr) << n;
        EXPECT_EQ(b->fillColour, a->fillColour) << n;
        EXPECT_EQ(b->penColour, a->penColour) << n;
        EXPECT_EQ(b->hatch, a->hatch) << n;
        EXPECT_EQ(b->penStyle, a->penStyle) << n;
    }
    EXPECT_EQ(back.Layer(1)->name, longName);
    // A line without a name would be dropped on reading and the layer lost, so empty and blank
    // names come back as the numbered default. For the same reason a line break in a name comes
    // back as a blank: kept as it is, it would split the line in two.
    EXPECT_EQ(back.Layer(2)->name, "Layer 2");
    EXPECT_EQ(back.Layer(3)->name, "Layer 3");
    EXPECT_EQ(back.Layer(4)->name, "a/b/c");
    EXPECT_EQ(back.Layer(5)->name, "x/deadbeef");
    EXPECT_EQ(back.Layer(6)->name, "two lines");
    EXPECT_EQ(back.Layer(255)->name, "Pen");
}

}  // namespace
