/*
 * Checks the Gerber reader by feeding it short texts and comparing the records it puts into a
 * layout and the messages it shows. Read writes the text to a scratch file, loads it with the
 * given punctuation and returns a Loaded with the layout, the result and the messages. Expected
 * coordinates are whole nanometres, so each test converts from the file's unit and number format.
 * Bad content gives messages while loading still succeeds. The later tests cover limits on copies,
 * polygon size and running time.
 */
#include "maskwriter/Loadgbrfile.h"
#include "MaskTestSupport.h"
#include "common/NumberText.h"
#include "common/tests/CpuClock.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

struct Loaded {
    // Held by pointer, so the layout stays at one address when a Loaded is moved.
    std::unique_ptr<Layout> layout = std::make_unique<Layout>();
    bool ok = false;
    std::vector<std::string> messages;
    // Copies the records of one symbol in their stored order; -1 is the main symbol. The symbol
    // must exist, as the pointer is not checked.
    std::vector<std::vector<std::int32_t>> Records(std::int32_t id = -1) const {
        std::vector<std::vector<std::int32_t>> out;
        const SymbolDescription* s = layout->SymbolById(id);
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            const auto rec = s->Record(r);
            out.emplace_back(rec.begin(), rec.end());
        }
        return out;
    }
};

Loaded Read(const std::string& text, char eob = '*', char delim = '%') {
    ScratchFolder dir;
    const std::string path = dir.File("in.gbr");
    WriteText(path, text);
    // Must be in place before Load so that it catches the messages, which are copied out before it
    // goes out of scope.
    RecordingMessageBoxes boxes;
    Loaded l;
    l.ok = LoadGbrFile(*l.layout, path, eob, delim).Load();
    l.messages = boxes.texts();
    return l;
}

// The header takes the kind, layer 0 and the length in words with the header included: five here,
// four for a circle.
std::vector<std::int32_t> Rect(int x0, int y0, int x1, int y1) { return {MakeHeader(DPRECT, 0, 5), x0, y0, x1, y1}; }
std::vector<std::int32_t> Circle(int x, int y, int r) { return {MakeHeader(DPCIRCLE, 0, 4), x, y, r}; }

// Kind and the words after the header, for records whose extents the test does not spell.
std::vector<std::int32_t> Points(const std::vector<std::int32_t>& rec) {
    const int kind = HeaderKind(rec[0]);
    // A polygon's points follow the header and four more words; a wire has its width word at index
    // 5 as well, so its points start at 6.
    const std::size_t from = kind == DPPOLY ? 5 : kind == DPWIRE ? 6 : 1;
    return std::vector<std::int32_t>(rec.begin() + std::ptrdiff_t(from), rec.end());
}

}  // namespace

TEST(LoadGbrFile, FlashesOfEachApertureInMillimetres) {
    const Loaded l = Read("%FSLAX33Y33*%\n%MOMM*%\n%ADD10C,0.5*%\n%ADD11R,1.0X0.4*%\n%ADD12C,1.0X0.5*%\n"
                          "%ADD13O,2.0X1.0*%\n%ADD14P,2.0X4*%\n"
                          "D10*\nX1000Y2000D03*\nD11*\nX0Y0D03*\nD12*\nX5000Y0D03*\nD13*X0Y5000D03*\n"
                          "D14*\nX-3000Y0D03*\nM02*\n");
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(l.messages.empty());
    const auto r = l.Records();
    ASSERT_EQ(r.size(), 5u);
    // With three decimals X1000 is 1 mm, or 1000000 nm, and the aperture's diameter of 0.5 mm
    // becomes a radius of 250000.
    EXPECT_EQ(r[0], Circle(1000000, 2000000, 250000));
    EXPECT_EQ(r[1], Rect(-500000, -200000, 500000, 200000));
    // A circle with a hole becomes a ring given by its middle radius and width: outer 500000 and
    // inner 250000 give 375000 and 250000.
    EXPECT_EQ(r[2], (std::vector<std::int32_t>{MakeHeader(DPRING, 0, 5), 5000000, 0, 375000, 250000}));
    EXPECT_EQ(HeaderKind(r[3][0]), DPWIRE);
    // The oblong of 2 x 1 mm is a wire 1 mm wide whose centre line is only 1 mm long, because the
    // round ends add half a millimetre each.
    EXPECT_EQ(r[3][5], MakeWidthWord(1000000, WireEndRound));
    EXPECT_EQ(Points(r[3]), (std::vector<std::int32_t>{-500000, 5000000, 500000, 5000000}));
    // The corners start to the right of the centre at x = -3000000 and run counter-clockwise at a
    // radius of 1 mm.
    EXPECT_EQ(Points(r[4]), (std::vector<std::int32_t>{-2000000, 0, -3000000, 1000000, -4000000, 0, -3000000, -1000000}));
    EXPECT_EQ(l.layout->Layer(0)->name, "Layer 0");
}

TEST(LoadGbrFile, StrokesRegionsAndModalOperations) {
    const Loaded l = Read("%FSLAX24Y24*%%MOIN*%\n%ADD10C,0.01*%\n%ADD11R,0.02X0.01*%\n"
                          "G01*\nD10*\nX0Y0D02*\nX1000Y0D01*\n%ADD12C,0.1*%\nX1000Y1000*\n"   // modal D01 goes on
                          "D11*\nX2000Y1000D01*\nX3000Y2000D01*\n"
                          "G36*\nX0Y0D02*\nG02*\nX1000Y0D01*\nX1000Y1000D01*\nG37*\n"
                          "M02*\n");
    ASSERT_TRUE(l.ok);
    const auto r = l.Records();
    ASSERT_EQ(r.size(), 5u);
    // With four decimals in inches, X1000 is 0.1 inch, or 2540000 nm.
    EXPECT_EQ(Points(r[0]), (std::vector<std::int32_t>{0, 0, 2540000, 0}));
    EXPECT_EQ(r[0][5], MakeWidthWord(254000, WireEndRound));
    EXPECT_EQ(Points(r[1]), (std::vector<std::int32_t>{2540000, 0, 2540000, 2540000}));
    // A level stroke with a rectangular aperture is again a rectangle, grown by half the aperture
    // at each end: 254000 in x and 127000 in y.
    EXPECT_EQ(r[2], Rect(2540000 - 254000, 2540000 - 127000, 5080000 + 254000, 2540000 + 127000));
    // On a slanted stroke the rectangle sweeps out a hexagon. It joins the outer corners of the
    // aperture at both ends, counter-clockwise from the lower left one at the start.
    EXPECT_EQ(Points(r[3]), (std::vector<std::int32_t>{5080000 - 254000, 2540000 - 127000, 5080000 + 254000, 2540000 - 127000,
                                                       7620000 + 254000, 5080000 - 127000, 7620000 + 254000, 5080000 + 127000,
                                                       7620000 - 254000, 5080000 + 127000, 5080000 - 254000, 2540000 + 127000}));
    // G02 inside a region adds a straight point.
    EXPECT_EQ(Points(r[4]), (std::vector<std::int32_t>{0, 0, 2540000, 0, 2540000, 2540000}));
}

TEST(LoadGbrFile, NumberFormats) {
    struct Case {
        const char* text;
        std::int32_t x;
    };
    // How the digits become nanometres: 12345 is 1.2345 inches * 25400000 = 31356300. Without
    // trailing zeros 123 is filled up to 12.3000 mm. Two incremental moves of 0.01 mm add up to
    // 20000. At six decimals in millimetres one step is 1 nm.
    const Case cases[] = {
        {"%ADD10C,0.001*%D10*X12345Y0D03*", 31356300},                 // no unit statement: inches, 4 decimals
        {"%FSTAX24Y24*%%MOMM*%%ADD10C,0.001*%D10*X123Y0D03*", 12300000},   // trailing zeros left out
        {"%FSLIX24Y24*%%MOMM*%%ADD10C,0.001*%D10*X100Y0D03*X100Y0D03*", 20000},   // incremental
        {"%FSLAX26Y26*%G71*%ADD10C,0.001*%D10*X-1Y0D03*", -1},
    };
    for (const Case& c : cases) {
        const Loaded l = Read(c.text);
        // The last record is the one to look at, because the incremental case makes two flashes.
        const auto r = l.Records();
        ASSERT_FALSE(r.empty()) << c.text;
        EXPECT_EQ(r.back()[1], c.x) << c.text;
    }
}

// The first D03 comes before any coordinate and draws nothing; only the second leaves a circle.
TEST(LoadGbrFile, AFlashNeedsAPoint) {
    const Loaded l = Read("%MOMM*%%ADD10C,1*%D10*D03*X0Y0D03*M02*");
    EXPECT_EQ(l.Records(), (std::vector<std::vector<std::int32_t>>{Circle(0, 0, 500000)}));
}

TEST(LoadGbrFile, StepAndRepeatCallsItsSymbolInAGridOfDecimalSteps) {
    const Loaded l = Read("%FSLAX24Y24*%%MOMM*%%ADD10C,1*%\n%SRX2Y3I2.5J1.25*%\nD10*X0Y0D03*\n%SR*%\nX0Y0D03*\n"
                          "%SRX1Y2J1*%X0Y0D03*M02*");
    ASSERT_TRUE(l.ok);
    const SymbolDescription* sr1 = l.layout->SymbolByName("SR1");
    ASSERT_TRUE(sr1);
    EXPECT_EQ(sr1->Id(), 1);
    ASSERT_TRUE(l.layout->SymbolByName("SR2"));
    EXPECT_EQ(l.Records(1), (std::vector<std::vector<std::int32_t>>{Circle(0, 0, 500000)}));
    const auto r = l.Records();
    // The block's flash is stored once, in symbol SR1, and main gets 2 * 3 calls to it. The flash
    // after %SR*% goes to main again, and the second block is ended by M02 alone.
    ASSERT_EQ(r.size(), 9u);   // six calls, the circle, two calls
    EXPECT_EQ(HeaderKind(r[5][0]), DPSYMBOL);
    const TransformMatrix last = ReadMatrix(r[5].data() + CallMatrixWord);
    // The last of the six copies stands at column 1, row 2: 1 * 2.5 mm and 2 * 1.25 mm. The steps
    // are plain decimals and do not follow the coordinate format.
    EXPECT_EQ(last.tx, 2500000);
    EXPECT_EQ(last.ty, 2500000);
    EXPECT_EQ(r[6], Circle(0, 0, 500000));
    EXPECT_EQ(ReadMatrix(r[8].data() + CallMatrixWord).ty, 1000000);
}

TEST(LoadGbrFile, StepAndRepeatBeyondTheLimitIsRefused) {
    const Loaded l = Read("%MOMM*%%ADD10C,1*%%SRX1000Y1000I1J1*%D10*X0Y0D03*M02*");
    EXPECT_EQ(l.messages, (std::vector<std::string>{"Step and repeat of 1000 x 1000 copies is refused (at most 100000 copies)."}));
    // The block's content is not lost with the refused repeat: it lands once in the main symbol.
    EXPECT_EQ(l.Records(), (std::vector<std::vector<std::int32_t>>{Circle(0, 0, 500000)}));
}

TEST(LoadGbrFile, StepAndRepeatBlocksBeyondTheirLimitTogetherAreRefused) {
    // Ten blocks of 100 000 copies reach the limit of the file; the eleventh is refused and
    // its flash goes to the main symbol.
    std::string text = "%MOMM*%%ADD10C,1*%D10*";
    // The doubled percent signs are for CFormat. No %SR*% stands between the blocks, so each SR
    // statement also ends the block before it.
    for (int i = 0; i < 11; ++i) text += CFormat("%%SRX1000Y100I1J1*%%X%dY0D03*", 1000 * i);
    const Loaded l = Read(text + "%SR*%M02*");
    EXPECT_EQ(l.messages, (std::vector<std::string>{"Step and repeat of 1000 x 100 copies is refused (at most 1000000 "
                                                    "copies in all the file's blocks)."}));
    EXPECT_TRUE(l.layout->SymbolByName("SR10"));
    EXPECT_FALSE(l.layout->SymbolByName("SR11"));
    const auto r = l.Records();
    // Ten blocks give 1000000 calls, and the refused block adds its one flash.
    ASSERT_EQ(r.size(), 1000001u);
    EXPECT_EQ(r.back(), Circle(1000000, 0, 500000));   // X10000 at four decimals
}

TEST(LoadGbrFile, ArcsSingleAndMultiQuadrant) {
    // Quarter circle of radius 1 mm from (1, 0) to (0, 1) counter-clockwise about the origin.
    const Loaded single = Read("%FSLAX33Y33*%%MOMM*%%ADD10C,0.1*%D10*G74*X1000Y0D02*G03X0Y1000I1000J0D01*M02*");
    // In G74 the offset carries no sign: I1000 is written although the centre lies to the left of
    // the start, and the reader has to find the right side. The G75 text below gives it as I-1000.
    const auto s = single.Records();
    ASSERT_EQ(s.size(), 1u);
    const auto p = Points(s[0]);
    ASSERT_EQ(p.size(), 2u * 19);   // 18 segments of 5 degrees
    // Point 9 of 18 is at 45 degrees, where x is 1000000 * cos 45 = 707107.
    EXPECT_EQ(p[2 * 9], 707107);
    EXPECT_EQ(p.back(), 1000000);
    // G75 with the end on the start: the full circle.
    const Loaded full = Read("%FSLAX33Y33*%%MOMM*%%ADD10C,0.1*%D10*G75*X1000Y0D02*G02X1000Y0I-1000J0D01*M02*");
    const auto f = Points(full.Records().at(0));
    // 72 segments of 5 degrees, with the start point repeated at the end.
    ASSERT_EQ(f.size(), 2u * 73);
    EXPECT_EQ(f[2 * 18], 0);
    EXPECT_EQ(f[2 * 18 + 1], -1000000);   // clockwise: a quarter on, below the centre
    EXPECT_EQ(f[2 * 36], -1000000);
}

TEST(LoadGbrFile, RepeatedErrorsAreShownNineTimes) {
    std::string text = "%MOMM*%";
    for (int i = 0; i < 20; ++i) text += "D20*X0Y0D03*";
    const Loaded l = Read(text);
    EXPECT_TRUE(l.ok);
    // Twenty flashes with an undefined aperture give nine messages and no records, and loading
    // still succeeds.
    EXPECT_EQ(l.messages, std::vector<std::string>(9, "Invalid aperture number: D20"));
    EXPECT_TRUE(l.Records().empty());
}

TEST(LoadGbrFile, DamagedNumbersAreRefusedWithAMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The first two differ in kind: 99999999999 can be read but lies far outside 32-bit
    // nanometres, while the 21 digits are refused as a number and the message quotes the block. An
    // aperture of 5000 mm is a valid number too, but its 5000000000 nm do not fit.
    const Case cases[] = {
        {"%MOMM*%%ADD10C,1*%D10*X99999999999Y0D03*", "Invalid coordinate: the point lies beyond the range of a layout"},
        {"%MOMM*%%ADD10C,1*%D10*X999999999999999999999Y0D03*", "Invalid coordinate: X999999999999999999999Y0D03"},
        {"%MOMM*%%ADD10P,1X2*%D10*X0Y0D03*", "Invalid aperture definition: ADD10P,1X2"},
        {"%MOMM*%%ADD10P,1X1001*%D10*X0Y0D03*", "Invalid aperture definition: ADD10P,1X1001"},
        {"%MOMM*%%ADD10C,1e300*%D10*X0Y0D03*", "Invalid aperture definition: ADD10C,1e300"},
        {"%FSLAX09Y44*%", "Invalid coordinate format: X09"},
        {"%FSLAX74Y44*%", "Invalid coordinate format: X74"},
        {"%MOMM*%%ADD10C,5000*%D10*X0Y0D03*", "Invalid aperture size: D10"},
    };
    for (const Case& c : cases) {
        const Loaded l = Read(c.text);
        EXPECT_TRUE(l.ok) << c.text;
        ASSERT_FALSE(l.messages.empty()) << c.text;
        // Only the first message is compared, since a refused definition may bring further ones
        // when D10 is used.
        EXPECT_EQ(l.messages[0], c.message) << c.text;
    }
}

TEST(LoadGbrFile, OtherPunctuationSplitsTheFileOnlyThere) {
    const Loaded own = Read("!MOMM;!\n!ADD10C,1;!D10;X0Y0D03;M02;", ';', '!');
    EXPECT_EQ(own.Records(), (std::vector<std::vector<std::int32_t>>{Circle(0, 0, 500000)}));
    const Loaded standard = Read("%MOMM*%%ADD10C,1*%D10*X0Y0D03*M02*", ';', '!');
    // With ';' and '!' as punctuation, '*' and '%' separate nothing, so the whole text yields no
    // shape.
    EXPECT_TRUE(standard.Records().empty());
}

TEST(LoadGbrFile, UnlistedLettersEndTheBlockAndM02EndsTheData) {
    const Loaded l = Read("%MOMM*%%ADD10C,1*%D10*N10X5Y5D03*X0Y0D03*M02*X1Y1D03*");
    // The N block is dropped together with its coordinates and flash, and the flash after M02 is
    // not read.
    EXPECT_EQ(l.Records(), (std::vector<std::vector<std::int32_t>>{Circle(0, 0, 500000)}));
}

TEST(LoadGbrFile, MacroAperturesStayUndefined) {
    // The macro's name begins with O, the letter of the oblong aperture, but must not be taken for
    // one: D10 stays undefined.
    const Loaded l = Read("%MOMM*%%AMOC8*5,1,8,0,0,1.08239X$1,22.5*%%ADD10OC8,1*%D10*X0Y0D03*M02*");
    EXPECT_EQ(l.messages, (std::vector<std::string>{"Invalid aperture number: D10"}));
    EXPECT_TRUE(l.Records().empty());
}

TEST(LoadGbrFile, ARegionOfTooManyPointsIsSplitIntoRecordsThatHoldIt) {
    // A circle of 40,000 points.
    std::string text = "%FSLAX36Y36*%%MOMM*%G36*";
    std::vector<std::int32_t> pts;
    const int n = 40000;
    for (int k = 0; k <= n; ++k) {
        // The remainder brings the last point, k = n, back exactly onto the first. With six
        // decimals in millimetres the printed numbers are nanometres, so pts can hold the same
        // values as the text.
        const double a = 2 * 3.14159265358979 * (k % n) / n, r = 10000000;
        const int x = int(std::lround(r * std::cos(a))), y = int(std::lround(r * std::sin(a)));
        text += "X" + std::to_string(x) + "Y" + std::to_string(y) + (k ? "D01*" : "D02*");
        // The closing point is left out, as the outline closes by itself.
        if (k < n) pts.push_back(x), pts.push_back(y);
    }
    text += "G37*M02*";
    const Loaded l = Read(text);
    const auto r = l.Records();
    ASSERT_GT(r.size(), 1u);
    for (const auto& rec : r) EXPECT_LE((rec.size() - 5) / 2, std::size_t(MaxPolygonPoints));
    // The parts meet only on their cut lines: their areas add up to the circle's.
    BoolOutline original;
    for (std::size_t i = 0; i < pts.size(); i += 2) original.push_back({double(pts[i]), double(pts[i + 1])});
    // A gap or an overlap between the parts would change the sum, so this narrow relative
    // tolerance shows that the cuts neither lose nor double any area.
    EXPECT_NEAR(OutlineArea(LayerOutlines(*l.layout, 0)), OutlineArea({original}), 1e-9 * OutlineArea({original}));
}

TEST(LoadGbrFile, MissingFileOrMainSymbol) {
    Layout layout;
    // A file that cannot be found is reported by a false result, whereas damaged content gives
    // messages and still returns true.
    EXPECT_FALSE(LoadGbrFile(layout, "/nonexistent/file.gbr").Load());
}

TEST(LoadGbrFile, ManyAperturesReadInTimeLinearInTheirNumber) {
    // Each aperture defined, then each flashed once, the last definition of D10 replacing
    // the first.
    auto text = [](int n) {
        // D10 is first defined with 9 mm and then again with 0.1 mm in the loop, whose numbers
        // start at 10.
        std::string t = "%FSLAX24Y24*%%MOMM*%%ADD10C,9*%";
        for (int i = 0; i < n; ++i) t += CFormat("%%ADD%dC,0.1*%%", 10 + i);
        for (int i = 0; i < n; ++i) t += CFormat("D%d*X%dY0D03*", 10 + i, 10 * i);
        return t;
    };
    ScratchFolder dir;
    auto seconds = [&](int n) {
        const std::string path = dir.File(CFormat("in%d.gbr", n));
        WriteText(path, text(n));
        RecordingMessageBoxes boxes;
        Layout layout;
        // The clock starts after the text is built and written, so only loading is measured.
        const double start = CpuSeconds();
        EXPECT_TRUE(LoadGbrFile(layout, path).Load());
        const double spent = CpuSeconds() - start;
        EXPECT_TRUE(boxes.shown().empty());
        const SymbolDescription* main = layout.SymbolById(-1);
        EXPECT_EQ(main->RecordCount(), n);
        // Word 3 of a circle is its radius: 50000 comes from the later 0.1 mm, while the first
        // definition would give 4500000.
        EXPECT_EQ(main->Record(main->FirstRecord())[3], 50000);
        return spent;
    };
    const auto [small, large] = SmallAndLarge([&] { return seconds(5000); }, [&] { return seconds(40000); },
                                              [](double s, double l) { return l < 16 * s + 0.1; });
    // Eight times the apertures: far less than 64 times the time of a lookup by search.
    EXPECT_LT(large, 16 * small + 0.1) << small << " s, then " << large << " s";
}
