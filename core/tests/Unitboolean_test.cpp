/*
 * Checks three steps of polygon shaping: symbol records fed into a boolean engine, engine outlines
 * written back as polygon records, and the merge, intersect, xor, subtract and invert commands
 * that join both on a selection. The early tests look at one half at a time, so many count or
 * measure the outlines of an engine on which Do was not called. The fixtures build on each other:
 * ShapingTest owns the layout and guards the shared settings, ShapingCommand adds the selection,
 * and MergeOfManyShapes adds area sums for large merges. Shapes are compared mostly by area, which
 * does not depend on where an outline starts or which way it runs.
 */
#include "core/Unitboolean.h"

#include "ui/RecordingMessageBoxes.h"
#include "common/tests/SmallStack.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitselection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shoelace sum in which j trails i and starts at the last point, so the closing edge is included.
// The absolute value removes the direction of travel. An empty outline gives 0: size() - 1 wraps
// around, but the loop body is not entered and the index is not used.
double OutlineArea(const BoolOutline& o) {
    double a = 0;
    for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) a += o[j].x * o[i].y - o[i].x * o[j].y;
    return std::fabs(a) / 2;
}

// Each outline counts as positive, so polygons that overlap are counted twice and a hole held as
// an outline of its own would be added. A hole joined to its outer contour by a seam is subtracted
// correctly, because both lie in one outline.
double TotalArea(const Bool_Engine& e) {
    double a = 0;
    for (const auto& o : e.Outlines()) a += OutlineArea(o);
    return a;
}

// Area of one polygon record. Word 0 is the header, words 1 to 4 the extent, and the points follow
// as x, y pairs from word 5; a length of 13 words therefore means (13 - 5) / 2 = 4 points.
double RecordArea(const SymbolDescription& s, RecordIndex r) {
    const std::int32_t* w = s.RecordWords(r);
    const int n = (HeaderLength(w[0]) - 5) / 2;
    double a = 0;
    // One factor of each product is made a double first: coordinates such as 1e8 multiplied as
    // 32-bit integers would overflow.
    for (int i = 0, j = n - 1; i < n; j = i++)
        a += double(w[5 + 2 * j]) * w[5 + 2 * i + 1] - double(w[5 + 2 * i]) * w[5 + 2 * j + 1];
    return std::fabs(a) / 2;
}

// The settings of the stand-in main window, put back after each test.
class ShapingTest : public ::testing::Test {
protected:
    // The settings belong to the one main window that VexMainForm() returns, so a value changed by
    // one test would reach the next. GoogleTest runs TearDown after a failed assertion too, which
    // is why tests can change settings and leave early.
    void SetUp() override { saved_ = VexMainForm().Settings; }
    void TearDown() override { VexMainForm().Settings = saved_; }
    SymbolDescription& Main() { return *layout_.MainSymbol(); }
    // Counts the polygons of one record in a fresh engine. Do is not called, so polygons that
    // touch or overlap are still separate and the count shows how the record was broken up.
    std::size_t Fed(RecordIndex r, const TransformMatrix& m = {}) {
        Bool_Engine e;
        SetupBoolEngine(e);
        AddRecordToEngine(Main(), r, m, e, BoolGroup::A);
        return e.Outlines().size();
    }

    Layout layout_;
    EditorSettings saved_;
};

TEST_F(ShapingTest, ParametersOfEveryEngine) {
    Bool_Engine e;
    SetupBoolEngine(e);
    EXPECT_EQ(e.GetMarge(), 0.1);
    EXPECT_EQ(e.GetGrid(), 100);
    EXPECT_EQ(e.GetDGrid(), 100.0);
    EXPECT_EQ(e.GetCorrectionFactor(), 500.0);
    EXPECT_EQ(e.GetCorrectionAber(), 1.0);
    EXPECT_EQ(e.GetSmoothAber(), 10.0);
    EXPECT_EQ(e.GetMaxlinemerge(), 1000.0);
    EXPECT_EQ(e.GetRoundfactor(), 1.5);
}

TEST_F(ShapingTest, PolygonsFedPerKind) {
    SymbolDescription& s = Main();
    const std::int32_t tri[] = {0, 0, 100, 0, 0, 100};
    // The path turns once by a right angle, so each wire below has two segments, one inner joint
    // and two ends.
    const std::int32_t three[] = {0, 0, 1000, 0, 1000, 1000};
    struct Case { const char* name; RecordIndex r; std::size_t polygons; };
    // Elements of a braced list are evaluated from left to right, so the records are appended in
    // the order written, and the index of each stays usable while the later ones are added. Flat
    // and extended wires give 3 polygons; the round style gives two more, 5. A wire of one point
    // and an arc without width give none.
    const Case cases[] = {
        {"Rectangle", s.AddRectangle(0, 0, 100, 50, 1), 1},
        {"Box", s.AddBox(0, 0, 100, 50, 30, 1), 1},
        {"Polygon", s.AddPolygon(tri, 3, 1), 1},
        {"RoundWireOfThreePoints", s.AddWire(three, 3, 100, WireEndRound, 1), 5},
        {"FlatWireOfThreePoints", s.AddWire(three, 3, 100, WireEndFlat, 1), 3},
        {"ExtendedWireOfThreePoints", s.AddWire(three, 3, 100, WireEndExtended, 1), 3},
        {"WireOfOnePoint", s.AddWire(three, 1, 100, WireEndRound, 1), 0},
        {"Circle", s.AddCircle(0, 0, 1000, 1), 1},
        {"Ring", s.AddRing(0, 0, 1000, 200, 1), 1},
        {"ArcWire", s.AddArcWire(0, 0, 1000, 0, 0, 1000, 100, 1), 1},
        {"ArcWireWithoutWidth", s.AddArcWire(0, 0, 1000, 0, 0, 1000, 0, 1), 0},
    };
    for (const auto& c : cases) {
        // Stops the test before NoRecord could be used as an index by Fed.
        ASSERT_NE(c.r, NoRecord) << c.name;
        EXPECT_EQ(Fed(c.r), c.polygons) << c.name;
    }
}

TEST_F(ShapingTest, ExtendedWireReachesHalfAWidthFurther) {
    const std::int32_t line[] = {0, 0, 1000, 0};
    // Both wires run 1000 units at width 100. The flat one covers 1000 * 100; the extended one
    // gains 50 at each end and covers 1100 * 100.
    const RecordIndex flat = Main().AddWire(line, 2, 100, WireEndFlat, 1);
    const RecordIndex ext = Main().AddWire(line, 2, 100, WireEndExtended, 1);
    Bool_Engine a, b;
    AddRecordToEngine(Main(), flat, {}, a, BoolGroup::A);
    AddRecordToEngine(Main(), ext, {}, b, BoolGroup::A);
    EXPECT_DOUBLE_EQ(TotalArea(a), 1000.0 * 100);
    EXPECT_DOUBLE_EQ(TotalArea(b), 1100.0 * 100);
}

TEST_F(ShapingTest, CircleAndRingFollowTheSegmentSettings) {
    // Two different counts show which setting each kind reads.
    VexMainForm().Settings.CircleNumSegments = 40;
    VexMainForm().Settings.RingNumSegments = 20;
    Bool_Engine e;
    AddRecordToEngine(Main(), Main().AddCircle(0, 0, 1000, 1), {}, e, BoolGroup::A);
    AddRecordToEngine(Main(), Main().AddRing(0, 0, 1000, 200, 1), {}, e, BoolGroup::A);
    ASSERT_EQ(e.Outlines().size(), 2u);
    EXPECT_EQ(e.Outlines()[0].size(), 40u);
    // A ring is one outline holding both circles, each with its first point repeated: 2 * (20 + 1)
    // = 42 points.
    EXPECT_EQ(e.Outlines()[1].size(), 42u);
    // settings from outside never reach the geometry unclamped
    VexMainForm().Settings.CircleNumSegments = 0;
    // With a count of 0 taken literally there would be no points and no polygon.
    EXPECT_EQ(Fed(Main().AddCircle(0, 0, 1000, 1)), 1u);
}

TEST_F(ShapingTest, MembersOfTextsAndGroupsTravelWithTheirOwner) {
    SymbolDescription& s = Main();
    // The third argument is the number of member records that follow, with those of nested owners
    // included: the text, its two glyph rectangles and the third rectangle make 4.
    const RecordIndex group = s.AddGroupRecord(0, 0, 4, 2);
    const RecordIndex text = s.AddTextRecord(0, 0, 2, "ab", 1000, EditorSettings::DefaultTextFont(), 1);
    s.AddRectangle(0, 0, 10, 10, 1);
    s.AddRectangle(20, 0, 30, 10, 1);
    s.AddRectangle(40, 0, 50, 10, 1);
    s.AddRectangle(60, 0, 70, 10, 1);   // not a member: the group has four member records
    // Sets the member bit on the text and the three records after it. The break compares with the
    // fourth record after the text, the last rectangle, which has to stay free of the bit to show
    // that the group ends before it.
    for (RecordIndex r = s.NextRecord(group); r != NoRecord; r = s.NextRecord(r)) {
        if (r == s.NextRecord(s.NextRecord(s.NextRecord(s.NextRecord(text))))) break;
        s.RecordWords(r)[0] |= std::int32_t(DPMEMBER);
    }
    // Only the two glyph rectangles add polygons; the text record has no shape of its own.
    EXPECT_EQ(Fed(text), 2u);
    // the group takes its text's glyphs through the text's own record once and the third rectangle
    EXPECT_EQ(Fed(group), 3u);
}

TEST_F(ShapingTest, CallsFeedTheCalledSymbolTransformed) {
    SymbolDescription* cell = layout_.NewSymbol(1, "cell");
    ASSERT_NE(cell, nullptr);
    cell->AddRing(0, 0, 1000, 200, 1);
    // The matrix doubles the size and then shifts by 5000 in x. The ring of radius 1000 and width
    // 200 has circles of 900 and 1100, which become 1800 and 2200 around x = 5000.
    const RecordIndex call = Main().AddCallTransformed(1, TransformMatrix{2, 0, 0, 2, 5000, 0});
    ASSERT_NE(call, NoRecord);
    Bool_Engine e;
    AddRecordToEngine(Main(), call, {}, e, BoolGroup::A);
    const double ring = kPi * (2200.0 * 2200 - 1800.0 * 1800);  // both circles scaled by 2
    // One percent is allowed because the engine holds polygons with straight edges, whose area
    // differs a little from that of true circles.
    EXPECT_NEAR(TotalArea(e), ring, ring * 0.01);
    // The leftmost point can lie at 5000 - 2200 = 2800, so each x must be above 2799. This catches
    // a shift that was lost or applied before the scaling.
    for (const auto& p : e.Outlines()[0]) EXPECT_GT(p.x, 5000 - 2201);
    EXPECT_EQ(Fed(Main().AddCall(99, 0, 0)), 0u);  // a missing symbol adds nothing
}

// Calls read from a file can form a cycle; feeding one used to recurse without end.
TEST_F(ShapingTest, CallCycleFromFileDataEnds) {
    SymbolDescription* a = layout_.NewSymbol(1, "a");
    SymbolDescription* b = layout_.NewSymbol(2, "b");
    a->AddRectangle(0, 0, 10, 10, 1);
    b->AddRectangle(20, 0, 30, 10, 1);
    a->AddCall(2, 0, 0);
    // b -> a written directly, as a reader does before the hierarchy is checked
    const RecordIndex back = b->AllocRecord(18);
    // The pointer is taken after AllocRecord, and no record is added to b while it is in use.
    std::int32_t* w = b->RecordWords(back);
    w[0] = MakeHeader(DPSYMBOL, 0, 18);
    // The id 1 leads back to a and closes the cycle a, b, a.
    w[CallIdWord] = 1;
    WriteMatrix(w + CallMatrixWord, TransformMatrix{});
    const RecordIndex call = Main().AddCall(1, 0, 0);
    EXPECT_EQ(Fed(call), 2u);  // a's rectangle and b's; the call back into a adds nothing
}

TEST_F(ShapingTest, ResultsBecomeSelectedPolygonsOnTheCurrentLayer) {
    // Layer 3 differs from layer 1 of the source rectangles, so the result can only have its layer
    // from currentLayer.
    layout_.NewLayer(3, "three", -1, 0, 0);
    Main().selection.currentLayer = 3;
    Bool_Engine e;
    SetupBoolEngine(e);
    AddRecordToEngine(Main(), Main().AddRectangle(0, 0, 100, 100, 1), {}, e, BoolGroup::A);
    AddRecordToEngine(Main(), Main().AddRectangle(50, 50, 150, 150, 1), {}, e, BoolGroup::B);
    e.Do(BoolOperation::Or);
    const int before = Main().RecordCount();
    // The return value is the number of records written. The last argument is false here, which
    // gives selected records; with true, as in the ResultLayer tests, they are group members
    // instead and not selected.
    ASSERT_EQ(ReadEngineResult(Main(), e, false), 1);
    ASSERT_EQ(Main().RecordCount(), before + 1);
    RecordIndex last = Main().FirstRecord();
    // Follows the chain to its end, because a new record is appended after the existing ones.
    for (RecordIndex r = last; r != NoRecord; r = Main().NextRecord(r)) last = r;
    const std::int32_t* w = Main().RecordWords(last);
    EXPECT_EQ(HeaderKind(w[0]), DPPOLY);
    EXPECT_EQ(HeaderLayer(w[0]), 3);
    EXPECT_TRUE(HeaderHas(w[0], DPSELECTED));
    EXPECT_FALSE(HeaderHas(w[0], DPMEMBER));
    EXPECT_EQ((std::vector<std::int32_t>(w + 1, w + 5)), (std::vector<std::int32_t>{0, 0, 150, 150}));
    // Two squares of 10000 share a corner of 50 by 50, so the union is 20000 - 2500 = 17500.
    EXPECT_DOUBLE_EQ(RecordArea(Main(), last), 17500.0);
}

// The layers to create, the layer that is current before the write, and the layer expected
// afterwards.
struct LayerCase { const char* name; std::vector<int> layers; int current; int expected; };

class ResultLayer : public ShapingTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(ResultLayer, FallsBackToTheLowestExistingLayer) {
    // Layers are created in the order listed. The case {7, 4} has the lower one last, so taking
    // the first created layer would give 7 and fail.
    for (int l : GetParam().layers) layout_.NewLayer(l, std::nullopt, -1, 0, 0);
    Main().selection.currentLayer = GetParam().current;
    Bool_Engine e;  // no operation: the polygon as added
    const std::int32_t sq[] = {0, 0, 10, 0, 10, 10, 0, 10};
    e.StartPolygonAdd(BoolGroup::A);
    for (int i = 0; i < 4; ++i) e.AddPoint(sq[2 * i], sq[2 * i + 1]);
    e.EndPolygonAdd();
    ASSERT_EQ(ReadEngineResult(Main(), e, true), 1);
    // The symbol was empty before, so its first record is the result.
    const std::int32_t h = Main().Header(Main().FirstRecord());
    EXPECT_EQ(HeaderLayer(h), GetParam().expected);
    EXPECT_TRUE(HeaderHas(h, DPMEMBER));
    EXPECT_FALSE(HeaderHas(h, DPSELECTED));
    // The fallback is also stored in the selection, so the current layer afterwards names the
    // layer that was written to.
    EXPECT_EQ(Main().selection.currentLayer, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Layers, ResultLayer,
                         ::testing::Values(LayerCase{"CurrentExists", {0, 5}, 5, 5},
                                           LayerCase{"CurrentMissing", {7, 4}, 2, 4},
                                           // a result written where no layer exists keeps the number
                                           LayerCase{"NoLayerAtAll", {}, 9, 9}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A circle of n points fed back without an operation, to reach the splitting.
int WriteCircle(SymbolDescription& s, int n, double rx, double ry) {
    // The points are rounded to whole units and handed over as one polygon. With different rx and
    // ry the shape is an ellipse, which decides the direction of the cut. The return value is the
    // number of records written, so more than 1 means that the outline was split.
    Bool_Engine e;
    e.StartPolygonAdd(BoolGroup::A);
    for (int i = 0; i < n; ++i) e.AddPoint(std::round(rx * std::cos(2 * kPi * i / n)), std::round(ry * std::sin(2 * kPi * i / n)));
    e.EndPolygonAdd();
    return ReadEngineResult(s, e, false);
}

TEST_F(ShapingTest, OutlinesOfMaxPolyNodesPointsAreSplit) {
    VexMainForm().Settings.MaxPolyNodes = 40;
    VexMainForm().Settings.SplitLargePolygons = true;
    // The limit itself is already too many: with MaxPolyNodes at 40 an outline of 39 points is
    // written whole and one of 40 becomes two records.
    EXPECT_EQ(WriteCircle(Main(), 39, 1e6, 1e6), 1);
    Main().ClearContents();
    EXPECT_EQ(WriteCircle(Main(), 40, 2e6, 1e6), 2);
    // a wide outline is cut by a vertical line
    for (RecordIndex r = Main().FirstRecord(); r != NoRecord; r = Main().NextRecord(r)) {
        const std::int32_t* w = Main().RecordWords(r);
        // Words 1 and 3 are the lowest and highest x. The ellipse is centred on 0 and wider than
        // high, so a vertical cut through the middle leaves each piece entirely on one side of x =
        // 0; a horizontal cut would leave both pieces crossing it.
        EXPECT_TRUE(w[3] <= 0 || w[1] >= 0) << w[1] << ".." << w[3];
        EXPECT_LT((HeaderLength(w[0]) - 5) / 2, 40);
    }
    VexMainForm().Settings.SplitLargePolygons = false;
    Main().ClearContents();
    // With splitting switched off, 100 points against a limit of 40 still make one record.
    EXPECT_EQ(WriteCircle(Main(), 100, 1e6, 2e6), 1);
}

TEST_F(ShapingTest, SplitPiecesCoverTheOutline) {
    VexMainForm().Settings.MaxPolyNodes = 16;
    const int n = 64;
    // Each piece must stay below 16 points, so halving once is not enough for 64 points and the
    // halves have to be split again.
    EXPECT_GE(WriteCircle(Main(), n, 1e6, 1e6), 4);
    double area = 0;
    for (RecordIndex r = Main().FirstRecord(); r != NoRecord; r = Main().NextRecord(r)) {
        EXPECT_LT((HeaderLength(Main().Header(r)) - 5) / 2, 16);
        area += RecordArea(Main(), r);
    }
    // Area of a regular polygon with n corners, n / 2 * r * r * sin(2 * pi / n), with r = 1e6. The
    // small tolerance covers the rounding of the corners to whole units.
    const double polygon = n / 2.0 * 1e12 * std::sin(2 * kPi / n);
    EXPECT_NEAR(area, polygon, polygon * 1e-4);
}

// A record cannot hold more than 32765 points: such an outline used to wrap the length field.
TEST_F(ShapingTest, OutlineBeyondARecordIsSplitWhateverTheSettings) {
    VexMainForm().Settings.SplitLargePolygons = false;
    // A record of 32765 points takes 5 + 2 * 32765 = 65535 words, the most that 16 bits can count.
    // 40000 points would need 80005 words, and two pieces of about half the points fit.
    EXPECT_EQ(WriteCircle(Main(), 40000, 1e8, 1e8), 2);
    for (RecordIndex r = Main().FirstRecord(); r != NoRecord; r = Main().NextRecord(r))
        EXPECT_LE((HeaderLength(Main().Header(r)) - 5) / 2, MaxPolygonPoints);
}

TEST_F(ShapingTest, FailedSplitHalfSaysSoAndTheOtherHalfIsDone) {
    RecordingMessageBoxes boxes;
    VexMainForm().Settings.MaxPolyNodes = 16;
    // Only the first engine operation fails. WriteCircle runs no operation itself, so that first
    // one belongs to the splitting. The 20 points exceed the limit of 16 and are cut in two: one
    // half is reported and lost, the other is written, hence the result 1.
    BoolEngineFailureInjection fail([](int call) { return call == 0; });
    EXPECT_EQ(WriteCircle(Main(), 20, 1e6, 1e6), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unexpected error during polygon operation"});
}

}  // namespace

namespace {

// The edit commands on the selection, as the command runs them: step mark, operation.
class ShapingCommand : public ShapingTest {
protected:
    // Marks the records, names the one that acts as first operand, and only then calls
    // UpdateSelection, so that the selection summary is computed from the finished marks.
    void SelectWithCurrent(std::initializer_list<RecordIndex> records, RecordIndex current) {
        for (RecordIndex r : records) Select(Main(), r);
        Main().selection.currentObject = current;
        UpdateSelection(Main());
    }
    // Takes a fresh list on each call, since the commands delete and append records and an index
    // taken earlier may then stand for another record.
    std::vector<RecordIndex> Records() {
        std::vector<RecordIndex> all;
        for (RecordIndex r = Main().FirstRecord(); r != NoRecord; r = Main().NextRecord(r)) all.push_back(r);
        return all;
    }
    double SelectedArea() {
        double a = 0;
        for (RecordIndex r = Main().FirstSelected(); r != NoRecord; r = Main().NextSelected(r)) {
            // EXPECT is used because the ASSERT macros return without a value and do not compile
            // in a function that returns a double.
            EXPECT_EQ(HeaderKind(Main().Header(r)), DPPOLY);
            a += RecordArea(Main(), r);
        }
        return a;
    }
};

TEST_F(ShapingCommand, MergeReplacesTheSelectionAndOneUndoStepBringsItBack) {
    layout_.NewLayer(4, std::nullopt, -1, 0, 0);
    // Recording is switched on before the rectangles are added, and the step mark is set after
    // that. One UndoStep therefore goes back to the mark and takes back the merge but not the
    // rectangles.
    Main().UndoList().SetRecording(true);
    const RecordIndex a = Main().AddRectangle(0, 0, 100, 100, 4);
    const RecordIndex b = Main().AddRectangle(50, 50, 150, 150, 6);
    SelectWithCurrent({a, b}, a);
    // A copy of the words, because the merge replaces the records they describe.
    const std::vector<std::int32_t> before(Main().Words().begin(), Main().Words().end());
    Main().UndoList().PushStepMark();
    BooleanMerge(Main());
    ASSERT_EQ(Records().size(), 1u);
    const std::int32_t h = Main().Header(Records()[0]);
    EXPECT_EQ(HeaderKind(h), DPPOLY);
    EXPECT_EQ(HeaderLayer(h), 4);
    EXPECT_TRUE(HeaderHas(h, DPSELECTED));
    EXPECT_DOUBLE_EQ(SelectedArea(), 17500.0);
    EXPECT_EQ(Main().selection.selectedCount, 1);
    Main().UndoList().UndoStep();
    const std::vector<std::int32_t> after(Main().Words().begin(), Main().Words().end());
    // the rectangles come back as they were; the undo leaves them deselected
    ASSERT_EQ(after.size(), before.size());
    // The selection bit is masked out on both sides: it was set when the copy was made and is
    // clear after the undo. The casts to unsigned keep the bit operations away from the sign of
    // the header word.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(std::uint32_t(after[i]) & ~DPSELECTED, std::uint32_t(before[i]) & ~DPSELECTED) << i;
}

TEST_F(ShapingCommand, OperationsOnTheCurrentObjectAndTheRest) {
    struct Case { const char* name; void (*run)(SymbolDescription&); double area; };
    // Two squares of 10000 overlap in 2500. Intersect keeps 2500, xor 2 * 7500 = 15000, subtract
    // 10000 - 2500 = 7500 and merge 17500.
    const Case cases[] = {
        {"Intersect", BooleanIntersect, 2500.0},
        {"Xor", BooleanXor, 15000.0},
        {"Subtract", BooleanSubtract, 7500.0},
        {"Merge", BooleanMerge, 17500.0},
    };
    for (const auto& c : cases) {
        Main().ClearContents();
        const RecordIndex a = Main().AddRectangle(0, 0, 100, 100, 1);
        const RecordIndex b = Main().AddRectangle(50, 50, 150, 150, 1);
        SelectWithCurrent({a, b}, a);
        c.run(Main());
        EXPECT_DOUBLE_EQ(SelectedArea(), c.area) << c.name;
    }
}

TEST_F(ShapingCommand, SubtractingFromInsideLeavesNothing) {
    // Here the order of the operands shows, unlike with two equal squares: the current object is
    // the small square, and taking the large one from it leaves nothing. The other way round an
    // area of 10000 - 100 = 9900 would remain.
    const RecordIndex inner = Main().AddRectangle(10, 10, 20, 20, 1);
    const RecordIndex outer = Main().AddRectangle(0, 0, 100, 100, 1);
    SelectWithCurrent({inner, outer}, inner);
    BooleanSubtract(Main());
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(Main().selection.selectedCount, 0);
}

TEST_F(ShapingCommand, MergingACallBringsItsGeometryOnLayerZeroOrTheLowest) {
    layout_.NewLayer(3, std::nullopt, -1, 0, 0);
    layout_.NewLayer(8, std::nullopt, -1, 0, 0);
    SymbolDescription* cell = layout_.NewSymbol(1, "cell");
    // The geometry lies on layer 8 inside the called symbol, which exists in the layout, so a
    // result on layer 3 shows that the layer of the called geometry is not used.
    cell->AddRectangle(0, 0, 10, 10, 8);
    const RecordIndex call = Main().AddCall(1, 100, 0);
    SelectWithCurrent({call}, call);
    BooleanMerge(Main());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(HeaderLayer(Main().Header(Records()[0])), 3);  // no layer 0: the lowest existing
    EXPECT_EQ((std::vector<std::int32_t>(Main().RecordWords(Records()[0]) + 1, Main().RecordWords(Records()[0]) + 5)),
              (std::vector<std::int32_t>{100, 0, 110, 10}));
    // The merge consumes the call only; the symbol it refers to keeps its rectangle.
    EXPECT_EQ(cell->RecordCount(), 1);
}

TEST_F(ShapingCommand, MergingAGroupTakesAllItsMembers) {
    SymbolDescription& s = Main();
    // The count of 3 includes the nested group and the rectangle inside it. That rectangle must
    // reach the engine exactly like the direct member.
    const RecordIndex group = s.AddGroupRecord(0, 0, 3, 2);
    const RecordIndex members[] = {s.AddRectangle(0, 0, 10, 10, 1), s.AddGroupRecord(0, 0, 1, 1),
                                   s.AddRectangle(5, 0, 15, 10, 1)};
    for (RecordIndex m : members) s.RecordWords(m)[0] |= std::int32_t(DPMEMBER);
    s.AddRectangle(100, 100, 110, 110, 1);
    SelectWithCurrent({group}, group);
    BooleanMerge(s);
    ASSERT_EQ(Records().size(), 2u);
    // the rectangle outside the group stays, moved down to where the group was
    EXPECT_EQ(HeaderKind(s.Header(Records()[0])), DPRECT);
    EXPECT_FALSE(s.IsSelected(Records()[0]));
    // The members span x from 0 to 10 and from 5 to 15 at a height of 10, so their union is 15 *
    // 10 = 150.
    EXPECT_DOUBLE_EQ(SelectedArea(), 150.0);
}

TEST_F(ShapingCommand, InvertCutsTheSelectionOutOfTheRectangle) {
    const RecordIndex a = Main().AddRectangle(0, 0, 100, 100, 1);
    const RecordIndex b = Main().AddCircle(300, 300, 50, 1);
    SelectWithCurrent({a, b}, b);
    BooleanInvert(Main(), -100, -100, 400, 400);
    double circle = 0;
    {
        Bool_Engine e;
        // The circle is measured as the engine sees it, as a polygon, since pi * 50 * 50 would be
        // off by more than the tolerance. The added record is not selected and so stays out of
        // SelectedArea.
        AddRecordToEngine(Main(), Main().AddCircle(300, 300, 50, 1), {}, e, BoolGroup::A);
        circle = TotalArea(e);
    }
    // The rectangle from -100 to 400 measures 500 on each side; the square of 10000 and the circle
    // lie inside it and do not overlap, so both are taken off in full.
    EXPECT_NEAR(SelectedArea(), 500.0 * 500 - 10000 - circle, 1.0);
}

TEST_F(ShapingCommand, EngineErrorIsReportedAndTheSummaryRecomputed) {
    RecordingMessageBoxes boxes;
    const RecordIndex a = Main().AddRectangle(0, 0, 100, 100, 1);
    const RecordIndex b = Main().AddRectangle(50, 50, 150, 150, 1);
    SelectWithCurrent({a, b}, a);
    // Each engine operation fails while this object is alive, so both commands below run into the
    // error and report it under their own names.
    BoolEngineFailureInjection fail([](int) { return true; });
    BooleanMerge(Main());
    BooleanInvert(Main(), 0, 0, 10, 10);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Unexpected error during Merge operation",
                                                       "Unexpected error during Invert operation"}));
    EXPECT_EQ(Records().size(), 2u);  // nothing was deleted before the error
    EXPECT_EQ(Main().selection.selectedCount, 2);
}

}  // namespace

namespace {

// Merging more shapes than the engine unites in one pass keeps the hole of every ring and
// frame; the outlines are written whole, so their areas add up exactly.
class MergeOfManyShapes : public ShapingCommand {
protected:
    // The area of one record's polygons standing alone.
    double FedArea(RecordIndex r) {
        // An engine per record, so that neighbours cannot influence the area that is later used as
        // the expected share.
        Bool_Engine e;
        SetupBoolEngine(e);
        AddRecordToEngine(Main(), r, {}, e, BoolGroup::A);
        return TotalArea(e);
    }
    // The first record becomes the current object. The returned area covers the selected records,
    // which after a merge are the new polygons.
    double MergeAll(const std::vector<RecordIndex>& records) {
        for (RecordIndex r : records) Select(Main(), r);
        Main().selection.currentObject = records.front();
        UpdateSelection(Main());
        BooleanMerge(Main());
        return SelectedArea();
    }
};

TEST_F(MergeOfManyShapes, RingsKeepTheirHoles) {
    VexMainForm().Settings.SplitLargePolygons = false;
    VexMainForm().Settings.RingNumSegments = 36;
    std::vector<RecordIndex> records;
    double expected = 0;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            // The outer radius is 10000 + 2000 = 12000 and the spacing 30000, so rings do not
            // touch and their areas simply add up. A hole filled by mistake would make the sum
            // larger.
            records.push_back(Main().AddRing(30000 * i, 30000 * j, 10000, 4000, 1));
            expected += FedArea(records.back());
        }
    records.push_back(Main().AddRectangle(-50000, -50000, -40000, -49000, 1));
    // The rectangle is 10000 by 1000. It lies apart from the rings and brings the number of shapes
    // to 16 * 16 + 1 = 257.
    expected += 1e7;
    EXPECT_DOUBLE_EQ(MergeAll(records), expected);
}

TEST_F(MergeOfManyShapes, KeyholeFramesKeepTheirHoles) {
    VexMainForm().Settings.SplitLargePolygons = false;
    std::vector<RecordIndex> records;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j) {
            const std::int32_t x = 100000 + 1500 * i, y = 1500 * j;
            // One outline of 11 points: the outer square of 1000, then a seam from (x + 600, y) up
            // to y + 200, the hole of 300 by 300, and the seam back through the closing edge. The
            // seam is walked in both directions and has no area, which leaves 1000000 - 90000 =
            // 910000.
            const std::int32_t frame[] = {x + 600, y,       x + 1000, y,       x + 1000, y + 1000, x,       y + 1000,
                                          x,       y,       x + 600,  y,       x + 600,  y + 200,  x + 600, y + 500,
                                          x + 900, y + 500, x + 900,  y + 200, x + 600,  y + 200};
            records.push_back(Main().AddPolygon(frame, 11, 1));
        }
    const std::int32_t triangle[] = {-3000, -3000, -2000, -3000, -3000, -2300};
    records.push_back(Main().AddPolygon(triangle, 3, 1));
    records.push_back(Main().AddRectangle(-5000, -5000, -4000, -4900, 1));
    // 20 * 15 = 300 frames, a triangle with legs of 1000 and 700, and a rectangle of 1000 by 100.
    // The frames are 1500 apart and 1000 wide, so nothing overlaps.
    EXPECT_DOUBLE_EQ(MergeAll(records), 300 * 910000.0 + 350000 + 100000);
}

}  // namespace

namespace {

// A merged layout of overlapping rectangles is one outline with many holes; its pieces,
// each below the limit, cover exactly what it covers, once.
TEST_F(MergeOfManyShapes, SplitPiecesOfALargeResultTileItExactly) {
    VexMainForm().Settings.SplitLargePolygons = true;
    VexMainForm().Settings.MaxPolyNodes = 40;
    std::vector<RecordIndex> records;
    // Unites the same rectangles without the command, which gives the unsplit result to compare
    // with.
    Bool_Engine whole;
    SetupBoolEngine(whole);
    std::uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so each run builds the same layout. The
    // unsigned product wraps by definition, and the shift drops the low bits, which repeat after
    // short periods in such a generator.
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return std::int32_t((seed >> 8) % range);
    };
    for (int i = 0; i < 3000; ++i) {
        // Declarators are evaluated one after the other, so x, y, w and h draw their numbers in a
        // fixed order. Adding 1 keeps width and height from being 0.
        const std::int32_t x = next(17000), y = next(17000), w = 1 + next(1000), h = 1 + next(1000);
        records.push_back(Main().AddRectangle(x, y, x + w, y + h, 1));
        AddRecordToEngine(Main(), records.back(), {}, whole, BoolGroup::A);
    }
    whole.Do(BoolOperation::Or);
    std::size_t largest = 0;
    for (const BoolOutline& o : whole.Outlines()) largest = std::max(largest, o.size());
    ASSERT_GT(largest, 400u);   // the fixture does need splitting, more than once

    const double area = MergeAll(records);
    // Compared exactly: the corners of overlapping upright rectangles with whole coordinates are
    // whole numbers too, at most 17999 here, and sums of their products are exact in a double.
    EXPECT_EQ(area, TotalArea(whole));
    int pieces = 0;
    Bool_Engine back;
    SetupBoolEngine(back);
    for (RecordIndex r = Main().FirstRecord(); r != NoRecord; r = Main().NextRecord(r), ++pieces) {
        EXPECT_LT((HeaderLength(Main().Header(r)) - 5) / 2, 40);
        AddRecordToEngine(Main(), r, {}, back, BoolGroup::A);
    }
    EXPECT_GT(pieces, int(largest / 40));
    // If two pieces overlapped, the union would count the common part once and fall below the sum
    // of the pieces.
    back.Do(BoolOperation::Or);   // the pieces do not overlap: their union has their total area
    EXPECT_EQ(TotalArea(back), area);
}

}  // namespace

namespace {

// A call of a deep chain feeds the square at its bottom, without a recursion per level of
// calls (a small stack shows one).
TEST_F(ShapingTest, DeepChainOfCallsFeedsItsBottom) {
    constexpr int Levels = 5000;
    layout_.NewSymbol(1, "S1")->AddRectangle(0, 0, 100, 100, 1);
    for (int k = 2; k <= Levels; ++k) layout_.NewSymbol(k, "S" + std::to_string(k));
    // All symbols exist before the first call is added, so each id can be found. Every call shifts
    // by 10 in x.
    for (int k = Levels; k >= 2; --k) ASSERT_NE(layout_.SymbolById(k)->AddCall(k - 1, 10, 0), NoRecord);
    const RecordIndex call = Main().AddCall(Levels, 0, 0);
    Bool_Engine e;
    // Only the feeding runs on the small stack. 256 * 1024 bytes over 5000 levels leave about 52
    // bytes for each, too little for a function call per level.
    RunOnSmallStack([&] { AddRecordToEngine(Main(), call, {}, e, BoolGroup::A); }, 256 * 1024);
    ASSERT_EQ(e.Outlines().size(), 1u);
    EXPECT_NEAR(TotalArea(e), 100.0 * 100, 1);
    // The 4999 calls from symbol 5000 down to symbol 1 shift by 10 each, so the square starts at x
    // = 49990; a skipped level would show here.
    for (const auto& p : e.Outlines()[0]) EXPECT_GE(p.x, 10 * (Levels - 1));
}

}  // namespace
