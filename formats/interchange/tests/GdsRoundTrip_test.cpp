// A layout saved as GDS-II through the layout's dispatch reads back with the same elements.
#include "interchange/Interchangeformats.h"
#include "interchange/Savegdsfile.h"
#include "common/tests/CpuClock.h"
#include "InterchangeTestSupport.h"
#include "ui/RecordingMessageBoxes.h"
#include "core/testsupport/LayoutCompare.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class GdsRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { RegisterInterchangeFormats(); }
    ScratchFolder dir;
    RecordingMessageBoxes boxes;
};

TEST_F(GdsRoundTrip, ElementsAndTransformedCallsReadBackEqual) {
    const std::string path = dir.File("round.gds");
    Layout out;
    SymbolDescription& cell = *out.NewSymbol(7, "cell");
    cell.AddRectangle(-10, -20, 30, 40, 2);
    SymbolDescription& main = *out.MainSymbol();
    main.AddRectangle(0, 0, 10, 20, 1);
    const std::int32_t poly[10] = {0, 0, 100, 0, 150, 80, 60, 120, -20, 50};
    main.AddPolygon(poly, 5, 3);
    const std::int32_t line[6] = {0, 0, 1000, 0, 1000, 700};
    for (int style : {WireEndRound, WireEndFlat, WireEndExtended}) main.AddWire(line, 3, 60, style, 4);
    main.AddBox(500, 500, 300, 100, 90, 5);
    const TransformMatrix calls[] = {{1, 0, 0, 1, 100, 200},
                                     {0, 1, 1, 0, -50, 0},      // mirrored, quarter turn
                                     {-1, 0, 0, -1, 0, 0},      // half turn
                                     {0, -2, 2, 0, 7, 8}};      // doubled, three quarters
    for (const auto& m : calls) main.AddCallTransformed(7, m);
    ASSERT_TRUE(out.SaveFile(path, FormatGds));

    Layout in(path);
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(in.Symbols().size(), 2u);
    const SymbolDescription& rmain = *in.MainSymbol();
    const SymbolDescription* rcell = in.SymbolByName("cell");
    ASSERT_NE(rcell, nullptr);
    EXPECT_EQ(WordsOfSymbol(*rcell), WordsOfSymbol(cell));

    const auto a = RecordsOf(main), b = RecordsOf(rmain);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(RecordWordsOf(rmain, b[i]), RecordWordsOf(main, a[i])) << i;
    // The 90-degree box comes back as the rectangle it covers.
    EXPECT_EQ(RecordWordsOf(rmain, b[5]), (RecordWords{MakeHeader(DPRECT, 5, 5), 450, 350, 550, 650}));
    // The calls in order, of the cell with their matrices (translations exact); kinds aside, as
    // the box changed its kind.
    EXPECT_TRUE(SameShapes(out, in, {.ignoreKinds = true, .matrixTolerance = 1e-12}));
}

TEST_F(GdsRoundTrip, RoundShapesComeBackAsPolygonsOfTheirOutline) {
    const std::string path = dir.File("round.gds");
    Layout out;
    out.MainSymbol()->AddCircle(0, 0, 1000, 1);
    out.MainSymbol()->AddRing(0, 0, 1000, 100, 1);
    const std::int32_t arc[8] = {MakeHeader(DPARCWIRE, 1, 8), 1000, 0, 0, 0, 0, 1000, 50};
    out.MainSymbol()->AddArcWire(0, 0, arc[1], arc[2], arc[5], arc[6], arc[7], 1);
    ASSERT_TRUE(out.SaveFile(path, FormatGds));
    Layout in(path);
    const SymbolDescription& m = *in.MainSymbol();
    const auto recs = RecordsOf(m);
    ASSERT_EQ(recs.size(), 3u);
    for (RecordIndex r : recs) EXPECT_EQ(HeaderKind(m.Header(r)), DPPOLY);
    EXPECT_EQ(HeaderLength(m.Header(recs[0])), 2 * VexMainForm().Settings.RingNumSegments + 5);
    Box32 e;
    ASSERT_TRUE(m.RecordExtent(recs[0], e));
    EXPECT_EQ(e, (Box32{-1000, -1000, 1000, 1000}));
    EXPECT_TRUE(SameShapes(out, in, {.ignoreKinds = true}));
}

// A main symbol of another name (as one read from a file takes) and a symbol named MainSymbol
// beside it: the structure of that name filled the main symbol when the file was read back,
// so the saved layout opened at the other symbol.
TEST_F(GdsRoundTrip, ASymbolNamedMainSymbolDoesNotTakeTheMainSymbolsPlace) {
    const std::string path = dir.File("main.gds");
    Layout out;
    out.MainSymbol()->SetName("top");
    out.MainSymbol()->AddRectangle(0, 0, 10, 20, 1);
    out.NewSymbol(4, MainSymbolName)->AddRectangle(100, 100, 300, 300, 2);
    ASSERT_TRUE(out.SaveFile(path, FormatGds));
    Layout in(path);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(in.MainSymbol()->Name(), "top");
    EXPECT_EQ(RecordWordsOf(*in.MainSymbol(), in.MainSymbol()->FirstRecord()),
              (RecordWords{MakeHeader(DPRECT, 1, 5), 0, 0, 10, 20}));
    const SymbolDescription* other = in.SymbolByName("MainSymbol_1");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(RecordWordsOf(*other, other->FirstRecord()), (RecordWords{MakeHeader(DPRECT, 2, 5), 100, 100, 300, 300}));
}

// Calls magnified as far as the reader takes them: the writer's magnification, taken back out
// of each turned matrix, came out a unit in the last place above the limit for some angles, and
// the saved file stopped reading at the first of them.
TEST_F(GdsRoundTrip, CallsMagnifiedToTheLimitReadBack) {
    const std::string path = dir.File("mag.gds");
    Layout out;
    out.NewSymbol(3, "cell")->AddRectangle(0, 0, 1, 1, 1);
    constexpr double limit = 2147483647.0;
    for (int degrees = 1; degrees < 90; ++degrees) {
        const double a = degrees * M_PI / 180;
        out.MainSymbol()->AddCallTransformed(3, {limit * std::cos(a), limit * std::sin(a), -limit * std::sin(a),
                                                 limit * std::cos(a), 0, 0});
    }
    ASSERT_TRUE(out.SaveFile(path, FormatGds));
    Layout in(path);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().front();
    EXPECT_EQ(in.MainSymbol()->RecordCount(), 89);
}

}  // namespace

namespace {

// Names from other tools that agree in their first 32 characters (the most a structure name
// keeps) all come out alike: each took every suffix from _1 again, in time quadratic in them.
TEST_F(GdsRoundTrip, ManyLongNamesAlikeInTheirFirst32CharactersTakeSuffixesInLinearTime) {
    const std::string prefix = "a_very_long_cell_name_from_a_generator_";
    const auto seconds = [&](int n) {
        Layout l;
        l.MainSymbol()->AddRectangle(0, 0, 1, 1, 1);
        for (int i = 0; i < n; ++i) l.NewSymbol(i + 1, prefix + std::to_string(i));
        const double t0 = CpuSeconds();
        const auto names = GdsStructureNames(l);
        const double t = CpuSeconds() - t0;
        EXPECT_EQ(names.size(), std::size_t(n) + 1);
        return t;
    };
    const auto [small, large] = SmallAndLarge([&] { return seconds(2000); }, [&] { return seconds(20000); },
                                              [](double s, double l) { return l < 20 * s + 0.05; });
    EXPECT_LT(large, 20 * small + 0.05) << small << " s, then " << large << " s";

    // Read back, every structure keeps its own elements under its own name.
    const std::string path = dir.File("names.gds");
    Layout out;
    out.MainSymbol()->AddRectangle(0, 0, 1, 1, 1);
    for (int i = 0; i < 300; ++i) out.NewSymbol(i + 1, prefix + std::to_string(i))->AddRectangle(0, 0, i + 1, 1, 1);
    ASSERT_TRUE(out.SaveFile(path, FormatGds));
    Layout in(path);
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(in.Symbols().size(), 301u);
    std::set<std::string> names;
    std::set<std::int32_t> widths;
    for (const auto& s : in.Symbols()) {
        EXPECT_LE(s->Name().size(), 32u);
        EXPECT_TRUE(names.insert(s->Name()).second) << s->Name();
        if (s.get() == in.MainSymbol()) continue;
        const RecordWords w = RecordWordsOf(*s, s->FirstRecord());
        ASSERT_EQ(w.size(), 5u);
        widths.insert(w[3]);
    }
    EXPECT_EQ(widths.size(), 300u);
}

}  // namespace
