// The GDS-II reader and writer give the same layout words and the same file bytes as the
// versions these checksums were taken from: a faster reader or writer must not change them.
#include "interchange/Interchangeformats.h"
#include "InterchangeTestSupport.h"
#include "ui/RecordingMessageBoxes.h"
#include "interchange/Savegdsfile.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

namespace {

// 64-bit FNV-1a with its standard start value and multiplier: a byte is xored in before the
// multiplication, which wraps on overflow because the type is unsigned. The result depends on the
// order of the bytes, so the same elements in another order give another checksum.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Byte(std::uint8_t b) { h = (h ^ b) * 1099511628211ull; }
    void Bytes(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) Byte(static_cast<const std::uint8_t*>(p)[i]);
    }
    // Lowest byte first by shifting, so the checksum does not depend on the byte order of the
    // machine: 258 goes in as 2, 1, 0, 0.
    void Word(std::int32_t w) {
        for (int s = 0; s < 32; s += 8) Byte(std::uint8_t(std::uint32_t(w) >> s));
    }
    // Sixteen digits with leading zeros kept, as one of the expected strings starts with 0.
    std::string Hex() const {
        char text[24];
        std::snprintf(text, sizeof text, "%016" PRIx64, h);
        return text;
    }
};

// Everything a reader leaves in a layout: symbols in list order with name, id, extent, call
// bookkeeping and words; the layer slots that exist.
std::string LayoutChecksum(const Layout& layout) {
    Fnv f;
    for (const auto& s : layout.Symbols()) {
        f.Bytes(s->Name().data(), s->Name().size());
        // The zero ends the name, so that its last characters cannot pass for part of the numbers
        // that follow.
        f.Byte(0);
        for (std::int32_t v : {s->Id(), s->XMin(), s->YMin(), s->XMax(), s->YMax(),
                               std::int32_t(s->RecordCount()), std::int32_t(s->CallCount())})
            f.Word(v);
        for (std::int32_t id : s->ChildIds()) f.Word(id);
        for (std::int32_t w : s->Words()) f.Word(w);
    }
    // A layer goes in by its number alone; what the slot holds does not affect the checksum.
    for (int n = 0; n < LayerCount; ++n)
        if (layout.Layer(n)) f.Word(n);
    return f.Hex();
}

// A stream of every element kind the reader makes something of, in two structures that call
// a third defined after them, at the given database unit.
std::vector<std::uint8_t> EveryReadKind(double dbUnit) {
    GdsBuilder b;
    b.Library(dbUnit);
    for (const char* name : {"TOP", "MID"}) {
        b.BeginStructure(name);
        b.Boundary(1, {0, 0, 1000, 0, 1000, 500, 0, 500, 0, 0});                  // rectangle
        b.Boundary(2, {0, 0, 0, 700, 300, 700, 300, 0, 0, 0});                    // other turn
        b.Boundary(3, {0, 0, 866, 500, 366, 1366, -500, 866, 0, 0});              // rotated
        // The side (866, 500) is 1000 long at 30 degrees, and the next side (-500, 866) is square
        // to it: 866 * -500 + 500 * 866 = 0.
        b.Boundary(4, {0, 0, 1001, 3, 1203, 777, 1, 999, -7, 333, 0, 0});         // polygon
        b.Boundary(300, {-5, -5, 5, -5, 0, 9});                                   // open, high
        b.Boundary(5, {-2147, 3, 7, 7, 7, 7, -2147, 3});                          // repeats
        for (unsigned type : {0u, 1u, 2u}) {
            b.Empty(GDS_PATH).Int16(GDS_LAYER, {6}).Int16(GDS_DATATYPE, {0});
            b.Int16(GDS_PATHTYPE, {type}).Int32(GDS_WIDTH, {std::int32_t(15 + type)});
            b.Int32(GDS_XY, {0, 0, 333, 0, 333, 777, -1, 1001}).Empty(GDS_ENDEL);
        }
        // Without DATATYPE and PATHTYPE the reader has to use its defaults. A negative width means
        // in GDS-II that magnified calls do not scale it.
        b.Empty(GDS_PATH).Int16(GDS_LAYER, {6}).Int32(GDS_WIDTH, {-41}).Int32(GDS_XY, {1, 1, 9, 9}).Empty(GDS_ENDEL);
        b.Empty(GDS_BOX).Int16(GDS_LAYER, {7}).Int16(GDS_BOXTYPE, {0});
        b.Int32(GDS_XY, {0, 0, 0, 400, 900, 400, 900, 0, 0, 0}).Empty(GDS_ENDEL);
        b.Empty(GDS_BOX).Int16(GDS_LAYER, {7}).Int16(GDS_BOXTYPE, {0});
        b.Int32(GDS_XY, {0, 0, 707, 707, 0, 1414, -707, 707, 0, 0}).Empty(GDS_ENDEL);
        b.Empty(GDS_NODE).Int16(GDS_LAYER, {8}).Int16(GDS_NODETYPE, {0}).Int32(GDS_XY, {3, 4}).Empty(GDS_ENDEL);
        b.Empty(GDS_SREF).String(GDS_SNAME, "LEAF").Int32(GDS_XY, {12345, -678}).Empty(GDS_ENDEL);
        // The top bit of STRANS mirrors about the x axis before the turn by 30 degrees.
        b.Empty(GDS_SREF).String(GDS_SNAME, "LEAF").Int16(GDS_STRANS, {0x8000});
        b.Real(GDS_MAG, {2.5}).Real(GDS_ANGLE, {30}).Int32(GDS_XY, {-5, 5}).Empty(GDS_ENDEL);
        b.Empty(GDS_SREF).String(GDS_SNAME, "LEAF").Int16(GDS_STRANS, {0});
        b.Real(GDS_ANGLE, {270}).Int32(GDS_XY, {1, 2}).Empty(GDS_ENDEL);
        // COLROW gives 3 columns and 2 rows, and XY the origin and the far ends of both
        // directions. The steps are 3001 / 3 and 2003 / 2, not whole in file units, so the placing
        // of the copies depends on how the reader rounds.
        b.Empty(GDS_AREF).String(GDS_SNAME, "LEAF").Int16(GDS_COLROW, {3, 2});
        b.Int32(GDS_XY, {0, 0, 3001, 0, 0, 2003}).Empty(GDS_ENDEL);
        // A skewed lattice with whole steps: (1000, 500) over 2 columns is (500, 250), and (-300,
        // 900) over 3 rows is (-100, 300).
        b.Empty(GDS_AREF).String(GDS_SNAME, "LEAF").Int16(GDS_STRANS, {0x8000}).Real(GDS_ANGLE, {90});
        b.Int16(GDS_COLROW, {2, 3}).Int32(GDS_XY, {10, 10, 1010, 510, -290, 910}).Empty(GDS_ENDEL);
        if (std::string(name) == "TOP")
            b.Empty(GDS_SREF).String(GDS_SNAME, "MID").Int32(GDS_XY, {100000, 0}).Empty(GDS_ENDEL);
        b.Empty(GDS_ENDSTR);
    }
    // Outlines of many sizes up to the largest XY record, so that records lie across the
    // reader's blocks at every offset.
    b.BeginStructure("BIG");
    for (int k = 0; k < 700; ++k) {
        // 8191 points take 65528 bytes, 65532 with the record header; one point more would pass
        // the 65535 that a 16-bit length can state. The other outlines have 3 to 2002 points.
        const int n = k == 0 ? 8191 : 3 + (k * 37) % 2000;
        std::vector<std::int32_t> xy;
        for (int i = 0; i < n; ++i) xy.insert(xy.end(), {i * 3 + k, (i * i + k) % 1009 - 500});
        b.Boundary(10 + k % 3, xy);
    }
    b.Empty(GDS_ENDSTR);
    b.BeginStructure("LEAF");
    b.Boundary(9, {0, 0, 50, 0, 50, 75, 0, 0});
    b.Empty(GDS_PATH).Int16(GDS_LAYER, {9}).Int32(GDS_WIDTH, {3}).Int32(GDS_XY, {0, 0, 11, 13}).Empty(GDS_ENDEL);
    return b.End().bytes;
}

class GdsUnchanged : public ::testing::Test {
protected:
    void SetUp() override { RegisterInterchangeFormats(); }
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
};

TEST_F(GdsUnchanged, EveryElementKindReadsToTheWordsItAlwaysHas) {
    struct Case { double dbUnit; const char* checksum; };
    // 1 nm and 10 nm per unit (integer scales), a quarter nm and 1.5 nm (rounded).
    for (const Case c : {Case{1e-9, "9ad4f7a2127eabc1"}, Case{1e-8, "cea7db9ed68abff7"},
                         Case{2.5e-10, "0a8438806edef133"}, Case{1.5e-9, "c07adf58fb410670"}}) {
        const std::string path = dir.File("every.gds");
        WriteFile(path, EveryReadKind(c.dbUnit));
        Layout layout(path);
        EXPECT_EQ(LayoutChecksum(layout), c.checksum) << c.dbUnit;
    }
    // One message for a whole file, although layer 300 occurs in both TOP and MID: four files,
    // four texts.
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>(4, "File contains layers with index higher than 255. Objects in "
                                          "these layers have been added to layer 255."));
}

// A hierarchy of every element kind, mirrored, magnified, rotated and stretched calls, a
// text and a group with members, a wire longer than one path and a polygon beyond 200 points.
void FillEveryKind(Layout& layout) {
    SymbolDescription& leaf = *layout.NewSymbol(4, "leaf cell");
    leaf.AddRectangle(-10, -20, 30, 40, 2);
    leaf.AddBox(500, 500, 300, 100, 30, 3);
    leaf.AddBox(-500, 500, 301, 99, -127.5, 3);
    leaf.AddCircle(0, 0, 1000, 4);
    leaf.AddRing(10, 20, 1000, 100, 4);
    leaf.AddArcWire(0, 0, 1000, 0, 0, 1000, MakeWidthWord(50, WireEndRound), 5);
    std::vector<std::int32_t> wire, poly;
    for (int i = 0; i < 450; ++i) wire.insert(wire.end(), {i * 10, (i % 7) * 13 - 40});
    for (int i = 0; i < 250; ++i) {
        const double a = i * 6.283185307179586 / 250;
        poly.insert(poly.end(), {std::int32_t(std::lround(5000 * std::cos(a))),
                                 std::int32_t(std::lround(3000 * std::sin(a)))});
    }
    SymbolDescription& mid = *layout.NewSymbol(9, "mid");
    for (int style : {WireEndRound, WireEndFlat, WireEndExtended}) mid.AddWire(wire.data(), 450, 60 + style, style, 6);
    mid.AddPolygon(poly.data(), 250, 7);
    const std::int32_t tri[6] = {0, 0, 100, 0, 50, 87};
    // The same triangle as tri with its first point repeated at the end, so both ways of giving an
    // outline are written.
    const std::int32_t closed[8] = {0, 0, 100, 0, 50, 87, 0, 0};
    mid.AddPolygon(tri, 3, 7);
    mid.AddPolygon(closed, 4, 7);
    // {2, 0, 0, 1} stretches x alone, which has no exact form as an SREF, whose one magnification
    // applies to both axes. The last matrix is a turn by 60 degrees with a translation that is not
    // whole.
    for (const TransformMatrix& m : {TransformMatrix{1, 0, 0, 1, 100, 200}, TransformMatrix{-1, 0, 0, 1, 5, 5},
                                     TransformMatrix{-1, 0, 0, -1, 0, 0}, TransformMatrix{0, -2, 2, 0, 7, 8},
                                     TransformMatrix{2, 0, 0, 1, -3, 4},
                                     TransformMatrix{0.5, 0.8660254037844386, -0.8660254037844386, 0.5, 1.5, -2.5}})
        mid.AddCallTransformed(4, m);

    // Past the writer's blocks.
    SymbolDescription& many = *layout.NewSymbol(12, "many");
    for (int k = 0; k < 40000; ++k) {
        // A grid of 200 by 200 places: k = 201 lands at x = 1993, y = 1500. Odd k gives rectangles
        // on odd layers, even k triangles on even ones, as k % 16 keeps the parity of k.
        const std::int32_t x = (k % 200) * 2000 - 7, y = (k / 200) * 1500;
        if (k % 2) many.AddRectangle(x, y, x + 1000, y + 500, k % 16);
        else {
            const std::int32_t t[6] = {x, y, x + 800, y + k % 5, x + 400, y + 900};
            many.AddPolygon(t, 3, k % 16);
        }
    }

    SymbolDescription& main = *layout.MainSymbol();
    const RecordIndex text = main.AddTextRecord(10, 20, 2, "Pad 1", 2000, EditorSettings::DefaultTextFont(), 8);
    ASSERT_NE(text, NoRecord);
    for (int k = 0; k < 2; ++k) {
        const RecordIndex r = main.AddRectangle(10 + k * 100, 20, 60 + k * 100, 90, 8);
        // The flag is or-ed into the header word after the record exists, which leaves its kind,
        // layer and length as they were. The two rectangles directly follow the text they belong
        // to.
        main.RecordWords(r)[0] |= std::int32_t(DPMEMBER);
    }
    main.AddGroupRecord(0, 0, 2, 2);
    const std::int32_t member[6] = {5, 5, 25, 5, 15, 30};
    main.RecordWords(main.AddPolygon(member, 3, 1))[0] |= std::int32_t(DPMEMBER);
    main.RecordWords(main.AddWire(member, 3, 4, WireEndFlat, 1))[0] |= std::int32_t(DPMEMBER);
    const RecordIndex meas = main.AllocRecord(5);
    std::int32_t* w = main.RecordWords(meas);
    // This record is filled in by hand, so the length in its header has to match the 5 words
    // allocated: the header and two points.
    w[0] = MakeHeader(DPMEAS, 0, 5), w[1] = 0, w[2] = 0, w[3] = 1000, w[4] = 500;
    main.AddCall(9, 1000, -1000);
    main.AddCall(4, 0, 0);
}

TEST_F(GdsUnchanged, EveryElementKindWritesTheBytesItAlwaysHas) {
    Layout layout;
    FillEveryKind(layout);
    const std::string path = dir.File("every_kind.gds");
    ASSERT_EQ(SaveGdsFile(layout, path).Save(), 1);
    std::vector<std::uint8_t> bytes = FileBytes(path);
    // The time stamps of BGNLIB and BGNSTR are the only bytes that change from save to save.
    for (std::size_t p = 0; p + 4 <= bytes.size();) {
        // The length counts the four header bytes too, so p + len is the next record and p + 4 the
        // first data byte. Only data is zeroed below; the headers stay in the checksum.
        const unsigned len = GdsUInt16(bytes.data() + p);
        if (len < 4 || p + len > bytes.size()) break;
        if (bytes[p + 2] == GDS_BGNLIB || bytes[p + 2] == GDS_BGNSTR)
            std::fill(bytes.begin() + std::ptrdiff_t(p + 4), bytes.begin() + std::ptrdiff_t(p + len), 0);
        // Behind ENDLIB comes padding, which is not made of records.
        if (bytes[p + 2] == GDS_ENDLIB) break;
        p += len;
    }
    Fnv f;
    f.Bytes(bytes.data(), bytes.size());
    // 1181 blocks of 2048 bytes, so the padding is part of both the size and the checksum.
    // Comparing the size as well tells a change of length from a change of content.
    EXPECT_EQ(bytes.size(), 2418688u);
    EXPECT_EQ(f.Hex(), "94988ebf9489dc7a");
}

}  // namespace
