// Damaged files never crash a reader, hang it or make it write outside a buffer: every cut
// and many flipped bytes of files the writers made are read to an end.
#include "interchange/Loadciffile.h"
#include "interchange/Loadgdsfile.h"
#include "interchange/Saveciffile.h"
#include "interchange/Savegdsfile.h"

#include "InterchangeTestSupport.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Both tests damage a file made from this layout. It mixes several kinds of record with a call, so
// that the damage can land in differently built parts of the file.
void FillSample(Layout& layout) {
    layout.NewLayer(1, "one", -1, 0, 0);
    SymbolDescription& cell = *layout.NewSymbol(2, "cell a");
    cell.AddRectangle(0, 0, 5, 7, 1);
    const std::int32_t p[8] = {0, 0, 100, 0, 100, 100, 0, 50};
    cell.AddPolygon(p, 4, 1);
    SymbolDescription& m = *layout.MainSymbol();
    m.AddWire(p, 4, 20, WireEndFlat, 1);
    m.AddBox(10, 10, 30, 10, 30, 1);
    m.AddRing(0, 0, 100, 10, 1);
    m.AddTextRecord(0, 0, 0, "T1", 100, EditorSettings::DefaultTextFont(), 1);
    // The matrix turns the cell by 90 degrees, doubles it and moves it by (5, 5), so the file
    // holds more than a plain placement.
    m.AddCallTransformed(2, {0, 2, -2, 0, 5, 5});
}

template <class Load>
void Damage(const std::vector<std::uint8_t>& good, const std::string& path, Load load) {
    // The recorded messages are not checked: a reader may complain about damage as long as it
    // returns.
    RecordingMessageBoxes boxes;
    // Starts with an empty file and stops short of the whole one. A file under 600 bytes is cut at
    // every byte; one of 1000 bytes steps by 3, giving 334 cuts.
    for (std::size_t cut = 0; cut < good.size(); cut += std::max<std::size_t>(1, good.size() / 300)) {
        WriteFile(path, std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
        Layout layout;
        load(layout, path);
    }
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> bad = good;
        // Positions may coincide and a new value may equal the old one, so four is the upper limit
        // of changed bytes.
        for (int k = 0; k < 4; ++k) bad[random() % bad.size()] = std::uint8_t(random());
        WriteFile(path, bad);
        Layout layout;
        load(layout, path);
    }
}

TEST(DamagedFiles, GdsReaderReadsEveryDamagedStreamToAnEnd) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    FillSample(layout);
    const std::string good = dir.File("good.gds");
    ASSERT_EQ(SaveGdsFile(layout, good).Save(), 1);
    Damage(FileBytes(good), dir.File("bad.gds"),
           [](Layout& l, const std::string& p) { LoadGdsFile(l, p).Load(); });
}

TEST(DamagedFiles, CifReaderReadsEveryDamagedFileToAnEnd) {
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
    Layout layout;
    FillSample(layout);
    const std::string good = dir.File("good.cif");
    ASSERT_EQ(SaveCifFile(layout, good).Save(-1), 1);
    // Unlike the GDS-II test, this one also requires the reader to return true for each damaged
    // file.
    Damage(FileBytes(good), dir.File("bad.cif"),
           [](Layout& l, const std::string& p) { EXPECT_TRUE(LoadCifFile(l, p).Load()); });
}

}  // namespace
