/*
 * Builds VEX files and libraries byte by byte, loads them with a scripted unit dialog and compares
 * the store with elements added by hand. Header and Record produce the bytes, and the dialog
 * answer, given before the load, decides the scale: button 0 multiplies by 100, button 1 by 10 and
 * button 2 by 1. The tests also pin down which bad input is skipped, which ends the load, and
 * which messages appear.
 */
#include <cstdint>

#include "ReaderFixture.h"
#include "formats/LayoutFileReaders.h"
#include "formats/ReaderSupport.h"
#include "ui/ScriptedReaderFileDialogs.h"

namespace {

// The header takes 24 bytes: two for the signature, one each for version and unit, and 20 of
// padding. Records start right after it.
std::string Header(int version, int unit) {
    std::string h = "SQ";
    h.push_back(char(version));
    h.push_back(char(unit));
    h.append(20, '\0');
    return h;
}

// Writes the least significant byte first whatever the host's byte order; shifting as unsigned
// turns -1 into four 0xFF bytes.
void Put32(std::string& s, std::int32_t v) {
    for (int k = 0; k < 4; ++k) s.push_back(char(std::uint32_t(v) >> (8 * k) & 0xFF));
}

// The count is in pairs of values, low byte first, and leaves out the four leading bytes: six
// values give 3, while 256 pairs give the bytes 0 and 1.
std::string Record(int kind, int layer, const std::vector<std::int32_t>& values) {
    const std::size_t n = values.size() / 2;
    std::string r;
    r.push_back(char(n & 0xFF));
    r.push_back(char(n >> 8));
    r.push_back(char(kind | 0xF8));   // the upper bits mean nothing
    r.push_back(char(layer));
    for (std::int32_t v : values) Put32(r, v);
    return r;
}

class VexTest : public ReaderTest {
protected:
    VexFileFields Unit(int button, bool asBoxes = true) {
        VexFileFields f;
        f.unitButton = button;
        f.wiresAsBoxes = asBoxes;
        return f;
    }
    ScriptedReaderFileDialogs dialogs;
};

TEST_F(VexTest, TheDialogOffersTheUnitOfTheHeader) {
    // Version 1 ignores the unit byte, so its 2 still gives button 0. In version 2 the unknown
    // units 5 and -1, the latter stored as 0xFF, fall back to button 0 as well.
    const struct {
        int version, unit, button;
    } cases[] = {{1, 2, 0}, {2, 2, 2}, {2, 1, 1}, {2, 5, 0}, {2, -1, 0}};
    for (const auto& c : cases) {
        dialogs.VexCancel();
        EXPECT_EQ(LoadVexFile(layout, Write("a.vex", Header(c.version, c.unit))), 0);
        ASSERT_FALSE(dialogs.vexShown().empty());
        const VexFileFields& shown = dialogs.vexShown().back();
        EXPECT_EQ(shown.unitButton, c.button) << c.version << " " << c.unit;
        EXPECT_TRUE(shown.wiresEnabled);
        EXPECT_TRUE(shown.wiresAsBoxes);
    }
    EXPECT_TRUE(boxes.shown().empty());   // Cancel says nothing
    EXPECT_EQ(layers.GetCount(), 0);
}

TEST_F(VexTest, RecordsBecomeElementsInTheChosenUnit) {
    dialogs.VexOk(Unit(1));
    // The answer, button 1, overrides the header's unit 0. Kind 3, a rectangle of three pairs and
    // a polygon of two points are skipped silently. Record(0, 0, {}) ends the read, so the
    // rectangle on layer 8 is not made.
    const std::string file = Header(2, 0) + Record(1, 3, {1, -1, 2, 1}) + Record(3, 4, {1, 2, 3, 4, 5, 6}) +
                             Record(1, 5, {0, 0, 1, 1, 2, 2}) + Record(2, 6, {0, 0, 10, 0}) +
                             Record(2, 7, {0, 0, 10, 0, 0, 10}) + Record(0, 0, {}) + Record(1, 8, {0, 0, 1, 1});
    ASSERT_EQ(LoadVexFile(layout, Write("a.vex", file)), 1);
    expected.AddRectangle(10, -10, 20, 10, 3);
    const std::int32_t triangle[] = {0, 0, 100, 0, 0, 100};
    expected.AddPolygon(triangle, 3, 7);
    EXPECT_EQ(Read(), Expected());
    EXPECT_EQ(layout.Extent(), (Box32{0, -10, 100, 100}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(layers.GetCount(), 15);
    EXPECT_EQ(LayerName(7), "Layer 7");
    EXPECT_STREQ(layers.Lock()[15].shortName, "L15");
}

// The first pair starts with half the width; each node then has start x, start y, length and an
// angle in tenths of a degree. Scaled by 100, the 5 becomes the 500 given to AddWire, and 900
// sends the second segment straight up from (10000, 0) to (10000, 10000).
const std::vector<std::int32_t> kTwoNodes = {5, 0, 0, 0, 100, 0, 100, 0, 100, 900};

TEST_F(VexTest, AWireAsOneWireMeetsWhereItsSegmentsCross) {
    dialogs.VexOk(Unit(0, false));
    ASSERT_EQ(LoadVexFile(layout, Write("a.vex", Header(2, 0) + Record(4, 2, kTwoNodes))), 1);
    const std::int32_t centre[] = {0, 0, 10000, 0, 10000, 10000};
    expected.AddWire(centre, 3, 500, 2);
    EXPECT_EQ(Read(), Expected());
}

TEST_F(VexTest, AWireAsBoxesGivesOneBoxPerNode) {
    dialogs.VexOk(Unit(0, true));
    // A last odd pair is ignored.
    std::vector<std::int32_t> values = kTwoNodes;
    values.push_back(77);
    values.push_back(77);
    ASSERT_EQ(LoadVexFile(layout, Write("a.vex", Header(2, 0) + Record(4, 2, values))), 1);
    // A box takes its centre and full width: the first node runs from 0 to 10000, so its centre is
    // 5000, and the half width of 500 becomes 1000.
    expected.AddBox(5000, 0, 10000, 1000, PackDirection(10000, 0), 2);
    expected.AddBox(10000, 5000, 10000, 1000, PackDirection(0, 10000), 2);
    EXPECT_EQ(Read(), Expected());
}

TEST_F(VexTest, OppositeNodesJoinAtTheLaterStart) {
    dialogs.VexOk(Unit(2, false));
    // The second node starts at 10 and runs 4 back, at 180 degrees. Parallel segments have no
    // single crossing, so its start (10, 0) becomes the corner and the wire ends at 6.
    const std::vector<std::int32_t> values = {1, 0, 0, 0, 10, 0, 10, 0, 4, 1800};
    ASSERT_EQ(LoadVexFile(layout, Write("a.vex", Header(2, 2) + Record(4, 1, values))), 1);
    const std::int32_t centre[] = {0, 0, 10, 0, 6, 0};
    expected.AddWire(centre, 3, 1, 1);
    EXPECT_EQ(Read(), Expected());
}

TEST_F(VexTest, AnOversizedRecordStopsTheReadKeepingWhatCameBefore) {
    dialogs.VexOk(Unit(2));
    // 514 values make 257 pairs, one more than a record may hold. The load then returns 0 and
    // leaves the layer table empty.
    const std::string file = Header(2, 2) + Record(1, 1, {0, 0, 5, 5}) + Record(2, 1, std::vector<std::int32_t>(514, 1));
    EXPECT_EQ(LoadVexFile(layout, Write("a.vex", file)), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Object larger than 2*256 double words!"});
    expected.AddRectangle(0, 0, 5, 5, 1);
    EXPECT_EQ(Read(), Expected());
    EXPECT_EQ(layers.GetCount(), 0);
}

TEST(VexFileDialog, SetupAndOkFollowTheUnitAndTheWireFlag) {
    EXPECT_EQ(VexFileSetup(2, 1), (VexFileFields{2, true, true}));
    EXPECT_EQ(VexFileSetup(1, 0), (VexFileFields{1, false, true}));
    EXPECT_EQ(VexFileSetup(0, -1).wiresEnabled, false);
    // A flag of -1 goes with a disabled wire choice and survives OK whatever the box shows. A
    // button of -1 means no unit was picked, so the old unit 2 stays.
    const struct {
        VexFileFields fields;
        int unitIn, flagIn, unitOut, flagOut;
    } cases[] = {{{2, false, true}, 0, 1, 2, 0},
                 {{1, true, true}, 0, 0, 1, 1},
                 {{0, true, false}, 2, -1, 0, -1},   // a disabled box leaves the flag alone
                 {{-1, true, true}, 2, 0, 2, 1}};
    for (const auto& c : cases) {
        int unit = c.unitIn, flag = c.flagIn;
        VexFileOk(c.fields, unit, flag);
        EXPECT_EQ(unit, c.unitOut);
        EXPECT_EQ(flag, c.flagOut);
    }
}

TEST_F(VexTest, ARecordOfTheLargestSizeAndOneCutShortByTheEnd) {
    dialogs.VexOk(Unit(2));
    std::vector<std::int32_t> big;
    // 256 pairs is the largest count accepted, and it needs the high byte of the count.
    for (int k = 0; k < 256; ++k) big.insert(big.end(), {k, k % 2});
    std::string cut = Record(1, 1, {0, 0, 9, 9});
    // With its last byte missing, the final record is dropped and the load still succeeds.
    cut.resize(cut.size() - 1);
    ASSERT_EQ(LoadVexFile(layout, Write("a.vex", Header(2, 2) + Record(2, 1, big) + cut)), 1);
    expected.AddPolygon(big.data(), 256, 1);
    EXPECT_EQ(Read(), Expected());
}

TEST_F(VexTest, ANameWithoutTheSignatureIsRefused) {
    const std::string path = Write("a.vex", "XQ" + Header(2, 0).substr(2));
    EXPECT_EQ(LoadVexFile(layout, path), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The file " + path + " is not a valid VEX file."});
    // The signature is checked before the unit is asked for.
    EXPECT_TRUE(dialogs.vexShown().empty());
    EXPECT_EQ(LoadVexFile(layout, Missing("none.vex")), 0);
    // The missing file adds no message of its own; the one box counted here came from the bad
    // signature.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// An empty file opens as an empty layout that keeps its extent, and says so.
TEST_F(VexTest, AFileWithoutElementsGivesAnEmptyLayoutWithAMessage) {
    struct Case {
        std::string name, bytes;
        int (*reader)(VEXLayout&, const std::string&);
    };
    const Case cases[] = {{"a.vex", Header(2, 0), LoadVexFile},
                          {"b.vex", Header(2, 0) + Record(3, 1, {1, 2}), LoadVexFile},
                          {"c.lib", "", LoadVexLibrary},
                          {"d.lib", Record(0, 0, {}), LoadVexLibrary}};
    for (const Case& c : cases) {
        boxes.Clear();
        dialogs.VexOk();
        VEXLayout got;
        TLayers table;
        got.SetLayers(&table);
        got.LockLayout();
        const std::string path = Write(c.name, c.bytes);
        EXPECT_EQ(c.reader(got, path), 1) << c.name;
        EXPECT_EQ(got.Extent(), DefaultLayoutExtent) << c.name;
        EXPECT_EQ(got.FirstElement(), nullptr);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The file " + path + " holds no elements."}) << c.name;
        EXPECT_EQ(table.GetCount(), 15);
        got.UnlockLayout();
    }
}

TEST_F(VexTest, ALibraryStartsWithItsRecordsInMicrometres) {
    dialogs.VexOk();
    // A library has no header, so its first byte already belongs to a record and the dialog starts
    // at button 0, where 1 becomes 100.
    ASSERT_EQ(LoadVexLibrary(layout, Write("a.lib", Record(1, 9, {1, 2, 3, 4}))), 1);
    ASSERT_EQ(dialogs.vexShown().size(), 1u);
    EXPECT_EQ(dialogs.vexShown()[0].unitButton, 0);
    expected.AddRectangle(100, 200, 300, 400, 9);
    EXPECT_EQ(Read(), Expected());
}

TEST_F(VexTest, CoordinatesLeavingTheRangeOnceScaledRefuseTheirRecord) {
    dialogs.VexOk(Unit(0, true));
    // Scaled by 100, 30000000 becomes 3000000000, past the 32-bit limit of 2147483647. Records 2
    // to 4 are refused whole, the fifth is still made, and only the first refusal gets a message.
    const std::string file = Header(2, 0) + Record(1, 1, {0, 0, 1, 1}) + Record(1, 1, {0, 0, 30000000, 1}) +
                             Record(2, 1, {0, 0, -30000000, 0, 0, 1}) + Record(4, 1, {5, 0, 0, 0, 30000000, 0}) +
                             Record(1, 1, {2, 2, 3, 3});
    ASSERT_EQ(LoadVexFile(layout, Write("a.vex", file)), 1);
    expected.AddRectangle(0, 0, 100, 100, 1);
    expected.AddRectangle(200, 200, 300, 300, 1);
    EXPECT_EQ(Read(), Expected());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Value out of range in record 2."});
}

}  // namespace
