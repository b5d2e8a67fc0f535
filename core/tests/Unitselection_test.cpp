/*
 * Checks how selecting records changes the symbol's summary of its selection: the counts, the
 * status text, the current object and the node handles drawn for it. Tests either go through
 * Select and its relatives, which keep the count up to date, or set the selection bit directly and
 * then call UpdateSelection to rebuild the summary from the records. Coordinates are integers, and
 * the status text shows them divided by 1000.
 */
#include "core/Unitselection.h"

#include "EditFixtures.h"
#include "core/Editobjects.h"

#include <clocale>
#include <functional>

namespace {

class Selection : public EditTest {};

TEST_F(Selection, SelectingTwiceCountsOnce) {
    const RecordIndex r = Main().AddRectangle(0, 0, 10, 10, 1);
    Select(Main(), r);
    Select(Main(), r);
    // The count changes only when the bit in the record does, so a repeated Select or Deselect has
    // no effect.
    EXPECT_EQ(Main().selection.selectedCount, 1);
    Deselect(Main(), r);
    Deselect(Main(), r);
    EXPECT_EQ(Main().selection.selectedCount, 0);
    ToggleSelected(Main(), r);
    EXPECT_TRUE(Main().IsSelected(r));
}

TEST_F(Selection, SummaryOfSeveralObjects) {
    // A locale with a decimal comma, if installed, must not change the points in the status text.
    // Otherwise setlocale changes nothing and the check still holds.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    SymbolDescription& s = Main();
    for (RecordIndex r : {s.AddRectangle(0, 0, 1000, 1000, 1), s.AddRectangle(2000, 0, 3000, 500, 1),
                          s.AddRectangle(500, -500, 600, 0, 1)})
        SetSelected(s, r);
    UpdateSelection(s);
    // The joined extent runs from (0, -500) to (3000, 1000), so the height is 1500 units, shown as
    // 1.5.
    EXPECT_EQ(s.selection.statusText, "3 selected objects, (0,-0.5),(3,1), width: 3, height: 1.5");
    // Three rectangles of 5 words each.
    EXPECT_EQ(s.selection.selectedWords, 15);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

struct TextCase {
    const char* name;
    std::function<RecordIndex(SymbolDescription&)> make;
    const char* expected;
};

// EditTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second base fixture.
class RecordTexts : public EditTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RecordTexts, DescribeTheRecordAsStored) {
    // Layer 4 is the one layer given a name here. Layer 1 reads as Layer 1, and an index without a
    // layer reads as invalid.
    layout.Layer(4)->name = "Metal";
    // Symbol 1 is the target of the Call case and must exist before make runs, because the call
    // copies its extent and the text shows its name.
    SymbolDescription* a = layout.NewSymbol(1, "Pad");
    a->AddRectangle(0, 0, 1000, 1000, 1);
    const RecordIndex r = GetParam().make(Main());
    SetSelected(Main(), r);
    UpdateSelection(Main());
    EXPECT_EQ(Main().selection.statusText, GetParam().expected);
}

// Sizes are differences of the stored coordinates: -1500 to 2500 is 4000 units, shown as 4. The
// Call case moves the 1000 by 1000 pad by 1000 in x and so covers (1,0) to (2,1).
INSTANTIATE_TEST_SUITE_P(Kinds, RecordTexts, ::testing::Values(
    TextCase{"Rectangle", [](SymbolDescription& s) { return s.AddRectangle(-1500, 0, 2500, 1234567, 4); },
             "Rectangle, (-1.5,0),(2.5,1234.567), width: 4, height: 1234.567 \"Metal\""},
    TextCase{"AbsentLayer", [](SymbolDescription& s) { return s.AddRectangle(0, 0, 1000, 1000, 44); },
             "Rectangle, (0,0),(1,1), width: 1, height: 1 \"invalid layer 44\""},
    TextCase{"Box", [](SymbolDescription& s) { return s.AddBox(1000, 2000, 3000, 400, 12.5, 1); },
             "Box, length: 3, width: 0.4, center: (1,2), angle: 12.5 \"Layer 1\""},
    TextCase{"Wire", [](SymbolDescription& s) {
                 const std::int32_t p[] = {0, 0, 10000, 0};
                 return s.AddWire(p, 2, 2500, WireEndFlat, 1); },
             "Wire, (0,0),(10,0), width: 10, height: 0, thickness: 2.5 \"Layer 1\""},
    TextCase{"Circle", [](SymbolDescription& s) { return s.AddCircle(0, 0, 1500, 1); },
             "Circle, center: (0,0), radius: 1.5, diameter: 3 \"Layer 1\""},
    TextCase{"Ring", [](SymbolDescription& s) { return s.AddRing(0, 0, 1500, 100, 1); },
             "Ring, center: (0,0), radius: 1.5, thickness: 0.1 \"Layer 1\""},
    TextCase{"ArcWire", [](SymbolDescription& s) { return s.AddArcWire(0, 0, 1000, 0, 0, 1000, 100, 1); },
             "Arc wire, center: (0,0), start: (1,0), stop: (0,1) \"Layer 1\""},
    TextCase{"Text", [](SymbolDescription& s) { return s.AddTextRecord(1000, 2000, 0, "Hi", 1000, FontBytes{}, 4); },
             "Text, (1,2), \"Hi\",  \"Metal\""},
    TextCase{"Group", [](SymbolDescription& s) { return s.AddGroupRecord(0, 0, 0, 3); }, "Group of 3 objects"},
    TextCase{"Call", [](SymbolDescription& s) { return s.AddCall(1, 1000, 0); },
             "Symbol, (1,0),(2,1), width: 1, height: 1, Pad"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Selection, MeasurementDistanceOnlyWhenBothDifferencesExist) {
    SymbolDescription& s = Main();
    // The record is allocated raw and its words are filled in by hand. The header copied over it
    // must give the same length of 5, or later walks would land between records.
    const RecordIndex r = s.AllocRecord(5);
    const std::int32_t words[] = {MakeHeader(DPMEAS, 0, 5), 0, 0, 3000, 0};
    std::copy(words, words + 5, s.RecordWords(r));
    EXPECT_EQ(RecordDescription(s, r), "Measurement, (0,0),(3,0), dx: 3, dy: 0");
    // Raises y of the second point from 0 to 4000, so both differences exist and the distance is 5
    // by the 3-4-5 triangle.
    s.RecordWords(r)[4] = 4000;
    EXPECT_EQ(RecordDescription(s, r), "Measurement, (0,0),(3,4), dx: 3, dy: 4 dist: 5");
}

TEST_F(Selection, NothingSelected) {
    UpdateSelection(Main());
    EXPECT_EQ(Main().selection.statusText, "No selected objects");
    EXPECT_FALSE(Main().selection.selectionValid);
}

TEST_F(Selection, ClickCyclingStepsThroughOverlappingRecords) {
    SymbolDescription& s = Main();
    const RecordIndex a = s.AddRectangle(0, 0, 100, 100, 1);
    const RecordIndex b = s.AddRectangle(0, 0, 200, 200, 1);
    const RecordIndex c = s.AddCircle(2, 2, 50, 1);
    // The point lies in all three shapes, and the first in record order wins. Further steps go on
    // from the selected record, move the selection along and wrap to the start after the last one.
    EXPECT_EQ(SelectAt(s, 1, 1, 0), a);
    EXPECT_EQ(SelectNextAt(s, 1, 1, 0), b);
    EXPECT_EQ(SelectNextAt(s, 1, 1, 0), c);
    EXPECT_EQ(SelectNextAt(s, 1, 1, 0), a);
    EXPECT_EQ(s.selection.selectedCount, 1);
    EXPECT_TRUE(s.IsSelected(a));
    EXPECT_FALSE(s.IsSelected(c));
}

TEST_F(Selection, RectangleSelectionFollowsAllNodes) {
    SymbolDescription& s = Main();
    const RecordIndex r = s.AddRectangle(0, 0, 100, 100, 1);
    VexMainForm().Settings.AllNodes = true;
    // The search area from 50 to 200 holds the corner (100, 100) but not the other three, so the
    // result depends on the setting.
    EXPECT_EQ(SelectInRect(s, 50, 50, 200, 200, 0), NoRecord);
    VexMainForm().Settings.AllNodes = false;
    EXPECT_EQ(SelectInRect(s, 50, 50, 200, 200, 0), r);
    EXPECT_TRUE(s.IsSelected(r));
}

TEST_F(Selection, UndoOfDeletingTheCurrentObjectMakesTheFirstSelectedCurrent) {
    SymbolDescription& s = Main();
    const RecordIndex a = s.AddRectangle(0, 0, 10, 10, 1);
    const RecordIndex b = s.AddRectangle(20, 0, 30, 10, 1);
    SetSelected(s, a);
    SetSelected(s, b);
    UpdateSelection(s);
    s.selection.currentObject = b;
    // The mark comes before the deletion, so that the single UndoStep below brings the deleted
    // record back.
    s.UndoList().PushStepMark();
    Deselect(s, a);
    DeleteSelection(s);
    s.UndoList().UndoStep();
    UpdateSelection(s);
    // The restored record is the one still selected, so it becomes current again at its old index.
    EXPECT_EQ(s.selection.currentObject, b);
    EXPECT_EQ(s.selection.selectedCount, 1);
}

TEST_F(Selection, NodeHandlesOfEachKind) {
    // Set before the first UpdateSelection, which is what fills the handles.
    VexMainForm().EditMode = 2;
    SymbolDescription& s = Main();
    const RecordIndex rect = s.AddRectangle(0, 0, 11, 4, 1);
    SetSelected(s, rect);
    UpdateSelection(s);
    ASSERT_EQ(s.selection.nodeHandles.size(), 9u);
    // Handle 0 is the centre: 11 / 2 = 5.5 rounds to 6. Handle 3 is a corner and handle 5 the
    // middle of the bottom side.
    EXPECT_EQ(s.selection.nodeHandles[0], (Point32{6, 2}));
    EXPECT_EQ(s.selection.nodeHandles[3], (Point32{11, 4}));
    EXPECT_EQ(s.selection.nodeHandles[5], (Point32{6, 0}));
    EXPECT_EQ(s.selection.nodeFlags, std::vector<std::int32_t>(9, 0));
    // Without this the rectangle would stay selected and the ring would not be the single current
    // object.
    s.DeselectAll();
    const RecordIndex ring = s.AddRing(0, 0, 100, 30, 1);
    SetSelected(s, ring);
    UpdateSelection(s);
    // Centre, then the points straight above it at the radius and half the width of 30 to either
    // side: 100, 115 and 85.
    EXPECT_EQ(s.selection.nodeHandles,
              (std::vector<Point32>{{0, 0}, {0, 100}, {0, 115}, {0, 85}}));
    s.DeselectAll();
    const RecordIndex arc = s.AddArcWire(0, 0, 1000, 0, 0, 2000, 100, 1);
    SetSelected(s, arc);
    UpdateSelection(s);
    // Centre, start and stop, followed by the two edges of the width at each end. Each end uses
    // its own distance from the centre, so the start gives 1000 -+ 50 and the stop 2000 -+ 50.
    EXPECT_EQ(s.selection.nodeHandles,
              (std::vector<Point32>{{0, 0}, {1000, 0}, {0, 2000}, {950, 0}, {1050, 0}, {0, 1950}, {0, 2050}}));
    // Moving the current object updates its handles in place.
    MoveSelection(s, 10, 0, false);
    EXPECT_EQ(s.selection.nodeHandles[0], (Point32{10, 0}));
}

TEST_F(Selection, SelectSingleSummarisesOneRecordWithoutItsMembers) {
    SymbolDescription& s = Main();
    // Keeps the text from being at index 0, so a mix-up of index and position would show.
    s.AddRectangle(0, 0, 10, 10, 1);
    const RecordIndex t = AddText(s, 100, 100, 2);
    SetSelected(s, t);
    SelectSingle(s, t);
    EXPECT_EQ(s.selection.selectedCount, 1);
    // The words counted are those of the text header, without the glyph records behind it, whereas
    // the extent below spans the glyphs.
    EXPECT_EQ(s.selection.selectedWords, HeaderLength(s.Header(t)));
    EXPECT_EQ(s.selection.currentKind, DPTEXT);
    EXPECT_EQ(GetSelectionExtent(s), (Box32{100, 100, 130, 110}));
    // Passing NoRecord empties the selection.
    SelectSingle(s, NoRecord);
    EXPECT_EQ(s.selection.statusText, "No selected objects");
}

}  // namespace
