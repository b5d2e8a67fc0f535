/*
 * Tests the command that edits the properties of whatever is selected in a symbol, and the vertex
 * list that edits the points of polygons and wires. A command test builds records, selects them,
 * scripts the dialog's answer as a callback and runs the command through a fake shell, then
 * compares the symbol's raw words, the messages and the undo list. The vertex list tests drive
 * that dialog object directly on a vector of record words, without a symbol. Dialog texts are in
 * micrometres while records hold integers a thousand times finer, so 10000 reads as "10". Tests
 * that check undo clear the list after building and selecting, so that it holds just what the
 * command adds.
 */
#include "app/Objectproperties.h"

#include "core/tests/EditFixtures.h"
#include "app/Editcommands.h"
#include "core/Editobjects.h"
#include "core/Unitglyph.h"
#include "FakeEditShell.h"
#include "ui/RecordingMessageBoxes.h"
#include "ScriptedElementDialogs.h"
#include "core/Unitselection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A record index is also the position of its header in the symbol's words, so walking the records
// finds the headers to mask. The other words are data and must keep all their bits. Without the
// mask, a mere change of selection would count as a changed symbol.
std::vector<std::int32_t> Unselected(const SymbolDescription& s) {
    auto w = WordsOf(s);
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) w[std::size_t(r)] &= ~W(DPSELECTED);
    return w;
}

// Copies one record and clears the selection bit in its header, word 0, so the result can be
// compared with a header built by MakeHeader.
std::vector<std::int32_t> RecordOf(const SymbolDescription& s, RecordIndex r) {
    const auto w = s.Record(r);
    std::vector<std::int32_t> v(w.begin(), w.end());
    v[0] &= ~W(DPSELECTED);
    return v;
}

// Builds the full text of the conversion message around the rejected input, which must appear
// exactly as typed.
std::string Error(const char* text) { return std::string("'") + text + "' is not a valid floating point value"; }

// The fixture for tests that go through the command. A test assigns the callback for the dialog it
// expects, calls Run, and then reads back what the fakes recorded.
class Properties : public EditTest {
protected:
    // The flag in the record and the symbol's selection summary are separate, so UpdateSelection
    // has to follow SetSelected before the command runs.
    void Select(SymbolDescription& s, RecordIndex r) {
        SetSelected(s, r);
        UpdateSelection(s);
    }
    void Run() { ExecuteEditCommand("ActionEditEdit", shell); }

    FakeMainWindow main;
    FakeShell shell{&layout};
    // Neither this nor the message recorder is handed to the command: they take effect by
    // existing, so they must be alive while Run executes.
    ScriptedElementDialogs dialogs;
    RecordingMessageBoxes boxes;
};

// ---- the simple kinds: what the dialog shows, what OK stores, and the one undo step ----

struct PropertyCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // just characters that GoogleTest accepts there.
    const char* name;
    // Adds the record under test and returns its index, which the test needs to select it and to
    // read it back.
    std::function<RecordIndex(SymbolDescription&)> build;
    // Installs the callback that plays the user. In that callback, returning true stands for OK
    // and false for Cancel.
    std::function<void(ScriptedElementDialogs&)> answer;
    // Computes the expected record from the words it had before the command, with the selection
    // bit cleared in both.
    std::function<std::vector<std::int32_t>(const std::vector<std::int32_t>&)> after;   // none: unchanged
    // Null together with an empty after means that no message may appear, as when the dialog is
    // cancelled.
    const char* refused = nullptr;   // the text of the conversion error
};

// A width word with three parts: the width in the low 28 bits, the end style from bit 28 up, and
// the clockwise flag, which the dialog does not offer and must therefore survive an edit.
const std::int32_t Arc = W(MakeWidthWord(1000, WireEndFlat) | ArcClockwise);

// In the expected words, word 0 is the header and the fields follow in record order. The cases
// probe limits on both sides: the largest value that fits and the first one that does not.
const std::vector<PropertyCase>& PropertyCases() {
    static const std::vector<PropertyCase> cases = {
        {"RectangleCornersTypedInReverseStayAsTypedOnTheChosenLayer",
         [](SymbolDescription& s) { return s.AddRectangle(0, 0, 10000, 5000, 1); },
         [](ScriptedElementDialogs& d) {
             d.rectangle = [](RectangleFields& f) {
                 EXPECT_EQ(f.xmin + " " + f.ymin + " " + f.xmax + " " + f.ymax, "0 0 10 5");
                 EXPECT_EQ(f.layer.Text(f.layer.selected), "Layer 1");
                 // The corners are not sorted into minimum and maximum: xmin ends up as 10000 and
                 // xmax as 0. The last value is -0.6 units, which rounds to -1 rather than being
                 // cut to 0.
                 f.xmin = "10", f.xmax = "0", f.ymax = "-0.0006";
                 f.layer.selected = 3;
                 return true;
             };
         },
         [](const auto&) { return std::vector<std::int32_t>{MakeHeader(DPRECT, 3, 5), 10000, 0, 0, -1}; }},
        {"RectangleStopsAtTheFirstTextThatDoesNotConvert",
         [](SymbolDescription& s) { return s.AddRectangle(0, 0, 10000, 5000, 1); },
         [](ScriptedElementDialogs& d) {
             d.rectangle = [](RectangleFields& f) {
                 // Two fields are bad here, but conversion goes in field order and ends at "abc",
                 // so "1,5" gets no message. The valid xmin before them must not be stored either.
                 f.xmin = "1", f.ymin = "abc", f.xmax = "1,5";
                 return true;
             };
         },
         nullptr, "abc"},
        {"RectangleCornerBeyondTheCoordinates",
         [](SymbolDescription& s) { return s.AddRectangle(0, 0, 10000, 5000, 1); },
         [](ScriptedElementDialogs& d) {
             // The comma operator assigns the field and then returns true for OK. The value is
             // 2147483648 units, one more than an int32 can hold.
             d.rectangle = [](RectangleFields& f) { return f.xmax = "2147483.648", true; };
         },
         nullptr, "2147483.648"},
        {"BoxAngleInDegreesToMillidegrees",
         [](SymbolDescription& s) { return s.AddBox(1000, 2000, 4000, 3000, 45, 2); },
         [](ScriptedElementDialogs& d) {
             d.box = [](BoxFields& f) {
                 EXPECT_EQ(f.a, "45");
                 EXPECT_EQ(f.x + " " + f.y + " " + f.l + " " + f.w, "1 2 4 3");
                 // Angles are stored in thousandths of a degree: 30.0004 degrees is 30000.4,
                 // stored as 30000.
                 return f.a = "30.0004", true;
             };
         },
         [](const auto& r) { auto w = r; w[5] = 30000; return w; }},
        {"BoxAngleThatIsNotFinite",
         [](SymbolDescription& s) { return s.AddBox(1000, 2000, 4000, 3000, 45, 2); },
         [](ScriptedElementDialogs& d) { d.box = [](BoxFields& f) { return f.a = "inf", true; }; },
         nullptr, "inf"},
        {"CircleRadius",
         [](SymbolDescription& s) { return s.AddCircle(0, 0, 5000, 2); },
         [](ScriptedElementDialogs& d) {
             d.circle = [](CircleFields& f) {
                 EXPECT_EQ(f.r, "5");
                 return f.r = "2.5", f.x = "-1", true;
             };
         },
         [](const auto&) { return std::vector<std::int32_t>{MakeHeader(DPCIRCLE, 2, 4), -1000, 0, 2500}; }},
        {"RingWidth",
         [](SymbolDescription& s) { return s.AddRing(0, 0, 5000, 1000, 1); },
         [](ScriptedElementDialogs& d) {
             d.ring = [](RingFields& f) {
                 EXPECT_EQ(f.w, "1");
                 // Blanks around a number are accepted, so this converts to 500 units.
                 return f.w = " 0.5 ", true;
             };
         },
         [](const auto&) { return std::vector<std::int32_t>{MakeHeader(DPRING, 1, 5), 0, 0, 5000, 500}; }},
        {"ArcWireWidthUpToTheWidthFieldKeepsTheClockwiseBit",
         [](SymbolDescription& s) { return s.AddArcWire(0, 0, 10000, 0, 0, 10000, Arc, 1); },
         [](ScriptedElementDialogs& d) {
             d.arcWire = [](ArcWireFields& f) {
                 EXPECT_EQ(f.endStyle, WireEndFlat);
                 EXPECT_EQ(f.w, "1");
                 EXPECT_EQ(f.xstart + " " + f.xc + " " + f.ystop, "10 0 10");
                 f.endStyle = WireEndExtended;
                 // This is 268435455 units, or 2^28 - 1, the largest width that fits below the
                 // style bits.
                 return f.w = "268435.455", f.xc = "1", true;
             };
         },
         [](const auto& r) {
             auto w = r;
             w[3] = 1000;
             // Style 2, extended, replaces flat, the width fills its 28 bits, and the clockwise
             // flag is carried over from the old word.
             w[7] = W((std::uint32_t(r[7]) & ArcClockwise) | 2u << 28 | 268435455u);
             return w;
         }},
        {"ArcWireWithNoEndStyleCheckedBecomesFlat",
         [](SymbolDescription& s) { return s.AddArcWire(0, 0, 10000, 0, 0, 10000, MakeWidthWord(1000, 0), 1); },
         [](ScriptedElementDialogs& d) { d.arcWire = [](ArcWireFields& f) { return f.endStyle = -1, true; }; },
         [](const auto& r) { auto w = r; w[7] = W((std::uint32_t(r[7]) & ArcClockwise) | 1u << 28 | 1000u); return w; }},
        {"ArcWireWidthBeyondTheWidthFieldNeverReachesTheStyleBits",
         [](SymbolDescription& s) { return s.AddArcWire(0, 0, 10000, 0, 0, 10000, Arc, 1); },
         [](ScriptedElementDialogs& d) { d.arcWire = [](ArcWireFields& f) { return f.w = "268435.456", true; }; },
         nullptr, "268435.456"},
        {"ArcWireNegativeWidth",
         [](SymbolDescription& s) { return s.AddArcWire(0, 0, 10000, 0, 0, 10000, Arc, 1); },
         [](ScriptedElementDialogs& d) { d.arcWire = [](ArcWireFields& f) { return f.w = "-0.001", true; }; },
         nullptr, "-0.001"},
        {"CancelChangesNothing",
         [](SymbolDescription& s) { return s.AddRectangle(0, 0, 10000, 5000, 1); },
         [](ScriptedElementDialogs& d) { d.rectangle = [](RectangleFields& f) { return f.xmin = "7", false; }; },
         nullptr},
    };
    return cases;
}

class EachKind : public Properties, public ::testing::WithParamInterface<PropertyCase> {};

// Runs one table row. A changed record must match the row's prediction and be restored by a single
// undo; a refused or cancelled dialog must leave the words and the undo list as they were.
TEST_P(EachKind, StoresItsFieldsInOneUndoStep) {
    const PropertyCase& c = GetParam();
    SymbolDescription& s = Main();
    s.AddRectangle(-50000, -50000, -40000, -40000, 0);   // stays as it is
    const RecordIndex r = c.build(s);
    Select(s, r);
    c.answer(dialogs);
    // Building the records may have left undo entries of its own. Clearing them here lets the
    // checks below count what the command adds.
    s.UndoList().Clear();
    const auto before = Unselected(s);
    const auto record = RecordOf(s, r);
    Run();
    // One showing also means that a refused value does not bring the dialog up again.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // An empty after covers both refusal and Cancel; they differ just in whether a message is
    // expected.
    if (!c.after) {
        EXPECT_EQ(Unselected(s), before);
        EXPECT_FALSE(s.UndoList().HasEntries());
        EXPECT_EQ(boxes.texts(), c.refused ? std::vector<std::string>{Error(c.refused)} : std::vector<std::string>{});
        return;
    }
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(RecordOf(s, r), c.after(record));
    EXPECT_GE(shell.repaints, 1);
    // One step must bring back the whole symbol and leave the list empty, which proves that the
    // change was recorded as one entry.
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
    EXPECT_FALSE(s.UndoList().HasEntries());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::ValuesIn(PropertyCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- the vertex lists ----

std::vector<std::int32_t> Polygon(int layer, std::vector<std::int32_t> points) {
    std::vector<std::int32_t> r{MakeHeader(DPPOLY, layer, int(points.size()) + 5), 0, 0, 0, 0};
    r.insert(r.end(), points.begin(), points.end());
    SymbolDescription::UpdatePolygonExtent(r.data());
    return r;
}

// Columns are the point's number, x and y, and rows count from 0. A failed commit must keep the
// cell in editing, so that the text can be corrected.
TEST(VertexList, ShowsThePointsInMicrometresAndEditsOneCell) {
    RecordingMessageBoxes boxes;
    VertexListDialog list;
    list.Load(Polygon(1, {0, 0, 10000, 0, 10000, 2500}), -1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.SelectedRow(), -1);
    EXPECT_FALSE(list.CanDelete() || list.CanInsert());
    EXPECT_EQ(list.Cell(2, 0) + " " + list.Cell(2, 1) + " " + list.Cell(2, 2), "2 10 2.5");
    // Column 0 shows the point's number, which is not data of the record and cannot be edited.
    EXPECT_FALSE(list.BeginEdit(1, 0));
    ASSERT_TRUE(list.BeginEdit(1, 2));
    // Text that does not convert, or a coordinate beyond int32, leaves the value and the editing.
    for (const char* bad : {"1,5", "nan", "2147483.648"}) {
        EXPECT_FALSE(list.CommitEdit(bad));
        EXPECT_TRUE(list.Editing());
        EXPECT_EQ(list.Cell(1, 2), "0");
    }
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{Error("1,5"), Error("nan"), Error("2147483.648")}));
    EXPECT_TRUE(list.CommitEdit("-1.0005"));
    EXPECT_FALSE(list.Editing());
    // Row 1, column 2 is the y of the second point: 5 words before the points, 2 for point 0 and 1
    // for x give word 8. The text means -1000.5 units.
    EXPECT_EQ(list.Record()[8], -1001);   // halves away from zero
}

// OK receives the text of the open cell. The first call commits "3" and returns false to keep the
// dialog open; with no cell in editing, the second one returns true and its text is not used.
TEST(VertexList, OkWhileACellIsEditedCommitsItAndStaysOpen) {
    VertexListDialog list;
    list.Load(Polygon(1, {0, 0, 10000, 0, 10000, 2500}), -1);
    list.BeginEdit(0, 1);
    EXPECT_FALSE(list.OK("3"));
    EXPECT_EQ(list.Record()[5], 3000);
    EXPECT_TRUE(list.OK(""));
}

TEST(VertexList, DeleteInsertAndAddMoveThePoints) {
    VertexListDialog list;
    list.Load(Polygon(1, {0, 0, 10, 0, 10, 10, 0, 10}), 1);
    list.Insert();   // a copy of point 1 before it
    EXPECT_EQ(std::vector<std::int32_t>(list.Record().begin() + 5, list.Record().end()),
              (std::vector<std::int32_t>{0, 0, 10, 0, 10, 0, 10, 10, 0, 10}));
    // Five points make 5 + 2 * 5 = 15 words. The header's length must follow the number of points,
    // since readers of the record rely on it.
    EXPECT_EQ(HeaderLength(list.Record()[0]), 15);
    list.Select(0);
    list.Delete();
    // Add appends at the end, here with the same coordinates as the last point, so (0,10) appears
    // twice.
    list.Add();
    EXPECT_EQ(std::vector<std::int32_t>(list.Record().begin() + 5, list.Record().end()),
              (std::vector<std::int32_t>{10, 0, 10, 0, 10, 10, 0, 10, 0, 10}));
    // Deleting stops at the three points of a closed outline.
    for (int i = 0; i < 5; ++i) list.Delete();
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.CanDelete());
}

// At the point limit the record has exactly the largest length allowed. Add and Insert must guard
// themselves, not rely on callers asking CanAdd or CanInsert first. Row 5 is selected so that a
// missing selection cannot be the cause of the refusal.
TEST(VertexList, RefusesAPointBeyondTheRecordLimit) {
    std::vector<std::int32_t> points(2 * std::size_t(MaxPolygonPoints), 7);
    VertexListDialog list;
    list.Load(Polygon(1, points), 5);
    EXPECT_FALSE(list.CanAdd());
    EXPECT_FALSE(list.CanInsert());
    list.Add();
    list.Insert();
    EXPECT_EQ(list.Count(), MaxPolygonPoints);
    EXPECT_EQ(HeaderLength(list.Record()[0]), MaxRecordWords);
    list.Delete();
    EXPECT_TRUE(list.CanAdd());
}

// A wire keeps its width and end style together in word 5, with its points from word 6 on. A bad
// width must therefore hold back the new style too, or the word would be half updated.
TEST(VertexList, WireWidthAndEndStyleAreStoredTogetherOrNotAtAll) {
    RecordingMessageBoxes boxes;
    const std::vector<std::int32_t> wire{MakeHeader(DPWIRE, 1, 10), 0, 0, 0, 0, MakeWidthWord(2000, WireEndFlat),
                                         0, 0, 5000, 0};
    VertexListDialog list;
    list.Load(wire, -1);
    EXPECT_EQ(list.width, "2");
    EXPECT_EQ(list.endStyle, WireEndFlat);
    list.endStyle = WireEndExtended;
    for (const char* bad : {"268435.456", "-1", "abc"}) {
        list.width = bad;
        EXPECT_FALSE(list.OK(""));
        EXPECT_EQ(list.Record()[5], wire[5]);
    }
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{Error("268435.456"), Error("-1"), Error("abc")}));
    list.width = "268435.455";
    EXPECT_TRUE(list.OK(""));
    // Extended is style 2, so the word is 2 * 2^28 + 268435455 = 805306367.
    EXPECT_EQ(list.Record()[5], W(2u << 28 | 268435455u));
    list.endStyle = -1;   // none checked: round
    list.width = "1";
    EXPECT_TRUE(list.OK(""));
    // Round is style 0, so the word equals the plain width.
    EXPECT_EQ(list.Record()[5], 1000);
}

// The vertex list works on its own copy of the record, so points inserted before Cancel must not
// reach the symbol.
TEST_F(Properties, PolygonInsertThenCancelLeavesItUnchanged) {
    SymbolDescription& s = Main();
    const std::int32_t pts[] = {0, 0, 10000, 0, 10000, 10000};
    Select(s, s.AddPolygon(pts, 3, 1));
    const auto before = Unselected(s);
    dialogs.vertexList = [](VertexListDialog& list, ComboList&) {
        list.Select(0);
        list.Insert();
        return false;
    };
    s.UndoList().Clear();
    Run();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"polygon"});
    EXPECT_EQ(Unselected(s), before);
    EXPECT_FALSE(s.UndoList().HasEntries());
}

TEST_F(Properties, PolygonInsertAndEditGivesOneMorePointWithItsExtent) {
    SymbolDescription& s = Main();
    const std::int32_t pts[] = {0, 0, 10000, 0, 10000, 10000};
    const RecordIndex r = s.AddPolygon(pts, 3, 1);
    Select(s, r);
    s.UndoList().Clear();
    const auto before = Unselected(s);
    dialogs.vertexList = [](VertexListDialog& list, ComboList& layer) {
        EXPECT_EQ(layer.selected, 1);
        list.Select(0);
        // Puts a copy of point 0 before it. The copy becomes row 0, so the edit below moves the
        // copy and leaves the original at (0,0).
        list.Insert();
        list.BeginEdit(0, 1);
        list.CommitEdit("-5");
        layer.selected = 2;
        return list.OK("");
    };
    Run();
    // Four points give 8 + 5 = 13 words, and the new point at x = -5000 widens the extent. The
    // index r stays valid although the record has grown by two words.
    EXPECT_EQ(RecordOf(s, r), (std::vector<std::int32_t>{MakeHeader(DPPOLY, 2, 13), -5000, 0, 10000, 10000, -5000, 0,
                                                         0, 0, 10000, 0, 10000, 10000}));
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
}

TEST_F(Properties, WireGetsItsNewWidthAndExtent) {
    SymbolDescription& s = Main();
    const std::int32_t pts[] = {0, 0, 10000, 0};
    const RecordIndex r = s.AddWire(pts, 2, 1000, WireEndRound, 1);
    Select(s, r);
    dialogs.vertexList = [](VertexListDialog& list, ComboList&) {
        list.width = "3";
        list.endStyle = WireEndFlat;
        return list.OK("");
    };
    Run();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"wire"});
    const auto w = RecordOf(s, r);
    EXPECT_EQ(w[5], MakeWidthWord(3000, WireEndFlat));
    Box32 e;
    ASSERT_TRUE(s.RecordExtent(r, e));
    // The extent grows by 1500 at the ends too, although flat ends do not reach past the end
    // points, so x runs from -1500 to 11500.
    EXPECT_EQ(e, (Box32{-1500, -1500, 11500, 1500}));   // half the width all round
}

// ---- texts, calls, several objects ----

TEST_F(Properties, ALayerChangeOfATextMovesItsGlyphsWithoutMakingThemAnew) {
    // The text's record and those of its glyphs each carry a layer. Changing just the layer must
    // rewrite that byte in place and leave all other words, positions and order alone.
    SymbolDescription& s = Main();
    const RecordIndex t = AddText(s, 0, 0, 3, 1);
    Select(s, t);
    s.UndoList().Clear();
    const auto before = Unselected(s);
    dialogs.insertText = [](InsertTextFields& f, const std::function<void()>&) {
        EXPECT_EQ(f.text, "abc");
        EXPECT_EQ(f.size, "1");
        EXPECT_EQ(f.x + " " + f.y + " " + f.xscale + " " + f.yscale + " " + f.angle, "0 0 100 100 0");
        EXPECT_TRUE(f.lockAspect);
        f.layer.selected = 4;
        return true;
    };
    Run();
    auto expected = before;
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
        expected[std::size_t(r)] = (expected[std::size_t(r)] & ~W(0xFF0000)) | 4 << 16;
    const auto after = Unselected(s);
    // Compares word by word first, so that a failure names the index; the whole comparison below
    // also catches a difference in length.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], expected[i]) << i;
    EXPECT_EQ(after, expected);
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
}

TEST_F(Properties, AChangedTextIsMadeAnewAtItsPosition) {
    SymbolDescription& s = Main();
    const FontBytes font = EditorSettings::DefaultTextFont();
    // Inserting also leaves the new text selected, so no Select is needed before Run.
    InsertTextWithMatrix(s, "L", 100000, TransformMatrix{1, 0, 0, 1, 5000, 0}, 1, font);
    s.UndoList().Clear();
    const auto before = Unselected(s);
    dialogs.insertText = [](InsertTextFields& f, const std::function<void()>&) {
        EXPECT_EQ(f.text + " " + f.x + " " + f.size, "L 5 100");
        f.text = "LL";
        return true;
    };
    Run();
    ASSERT_EQ(s.selection.selectedCount, 1);
    // The changed text is a new record, so its index has to be taken from the selection instead of
    // being remembered from before the command.
    const RecordIndex t = s.selection.currentObject;
    std::string storage;
    EXPECT_EQ(TextCharacters(s.RecordWords(t), storage), "LL");
    EXPECT_EQ(s.RecordWords(t)[1], 5000);
    EXPECT_EQ(s.RecordWords(t)[3], 2);   // two glyphs
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
}

TEST_F(Properties, ATextTooLargeForTheCoordinatesKeepsTheOldOne) {
    SymbolDescription& s = Main();
    InsertTextWithMatrix(s, "ABC", 100000, TransformMatrix{}, 1, EditorSettings::DefaultTextFont());
    s.UndoList().Clear();
    // Takes the raw words, selection bits included, because the old text must also remain selected
    // after the refusal.
    const auto before = WordsOf(s);
    // A height of 1000000 micrometres is 10^9 units; three glyphs side by side then run past the
    // int32 limit of about 2.1 * 10^9.
    dialogs.insertText = [](InsertTextFields& f, const std::function<void()>&) { return f.size = "1000000", true; };
    Run();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The text reaches beyond the coordinate range."});
    EXPECT_EQ(WordsOf(s), before);
    EXPECT_EQ(s.selection.selectedCount, 1);
    EXPECT_FALSE(s.UndoList().HasEntries());
}

TEST_F(Properties, ATextWhoseHeightDoesNotConvertChangesNothing) {
    SymbolDescription& s = Main();
    Select(s, AddText(s, 0, 0, 2, 1));
    s.UndoList().Clear();
    const auto before = WordsOf(s);
    dialogs.insertText = [](InsertTextFields& f, const std::function<void()>&) {
        f.size = "x";
        // Also invalid, but the height is converted first, so just "x" is reported.
        f.angle = "y";
        return true;
    };
    Run();
    EXPECT_EQ(WordsOf(s), before);
    EXPECT_FALSE(s.UndoList().HasEntries());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{Error("x")});
}

TEST_F(Properties, ACallCanBeSwitchedToASymbolThatDoesNotCallTheEditedOne) {
    SymbolDescription& top = *layout.NewSymbol(1, "top");
    SymbolDescription& edited = *layout.NewSymbol(2, "edited");
    SymbolDescription& leaf = *layout.NewSymbol(3, "leaf");
    SymbolDescription& other = *layout.NewSymbol(4, "other");
    leaf.AddRectangle(0, 0, 1000, 1000, 1);
    other.AddRectangle(0, 0, 3000, 2000, 1);
    top.AddCall(2, 0, 0);
    const RecordIndex call = edited.AddCall(3, 5000, 0);
    // The command works on the current symbol, so this must be set before Run.
    layout.currentSymbolId = 2;
    edited.UndoList().SetRecording(true);
    Select(edited, call);
    edited.UndoList().Clear();
    const auto before = Unselected(edited);
    dialogs.symbolCall = [](SymbolCallFields& f) {
        // "top" is left out because it calls the edited symbol, and "edited" because it would call
        // itself; either choice would make the calls circular.
        EXPECT_EQ(f.symbol.items, (std::vector<std::string>{"MainSymbol", "leaf", "other"}));
        EXPECT_EQ(f.symbol.Text(f.symbol.selected), "leaf");
        EXPECT_EQ(f.x + " " + f.y + " " + f.xscale + " " + f.angle, "5 0 100 0");
        f.symbol.selected = 2;
        f.xscale = "200";
        return true;
    };
    Run();
    const auto w = RecordOf(edited, call);
    EXPECT_EQ(w[CallIdWord], 4);
    EXPECT_EQ(ReadMatrix(&w[CallMatrixWord]), (TransformMatrix{2, 0, 0, 1, 5000, 0}));
    // The extent comes from the new target: 3000 by 2000 units, doubled in x and moved by 5000,
    // reaches from 5000 to 11000 and from 0 to 2000.
    EXPECT_EQ((std::vector<std::int32_t>{w[1], w[2], w[3], w[4]}), (std::vector<std::int32_t>{5000, 0, 11000, 2000}));
    // The symbol's list of called ids must follow the switch: 3 is gone and 4 has taken its place.
    EXPECT_EQ(edited.ChildIds(), std::vector<std::int32_t>{4});
    EXPECT_EQ(shell.refreshes, 1);
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
    edited.UndoList().UndoStep();
    EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
    EXPECT_EQ(Unselected(edited), before);
}

// Objects of different kinds share no other field, so a rectangle and a text selected together get
// the layer dialog instead of their own. The new layer must also reach the text's glyph records,
// and one undo must restore both old layers.
TEST_F(Properties, SeveralObjectsOnlyAskForALayer) {
    SymbolDescription& s = Main();
    SetSelected(s, s.AddRectangle(0, 0, 10, 10, 1));
    SetSelected(s, AddText(s, 100, 0, 2, 2));
    UpdateSelection(s);
    s.UndoList().Clear();
    const auto before = Unselected(s);
    dialogs.layerSelect = [](ComboList& layer) {
        EXPECT_EQ(layer.Count(), 10);
        return layer.selected = 7, true;
    };
    Run();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"select layer"});
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) EXPECT_EQ(HeaderLayer(s.Header(r)), 7);
    s.UndoList().UndoStep();
    EXPECT_EQ(Unselected(s), before);
}

// A measurement has no dialog: the command answers with a message and must leave no undo entry
// behind.
TEST_F(Properties, AMeasurementOnlyGetsItsMessage) {
    SymbolDescription& s = Main();
    const std::int32_t meas[] = {MakeHeader(DPMEAS, 0, 5), 0, 0, 1000, 0};
    Select(s, AppendRecordWords(s, meas));
    s.UndoList().Clear();
    Run();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Measurement properties..."});
    EXPECT_FALSE(s.UndoList().HasEntries());
}

}  // namespace
