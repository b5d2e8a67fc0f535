/*
 * Exercises a layout from reading a file to saving it, along with its symbol list and view
 * transform. The Dispatch fixture registers fake readers and writers, so constructing a Layout
 * with a file name runs the load path: format from the extension, reader, then choice of the main
 * symbol. A test sets `fill` before that construction to decide what the reader builds, and
 * afterwards checks the recorded calls, message boxes and dialog requests. The registrations live
 * outside the layout, so they are made and removed around each test. The other tests work on
 * layouts built in memory.
 */
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedLayoutDialogs.h"
#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace {

// A const layout lends its symbols and layers for reading only.
template <class T> constexpr bool PointsToConst = std::is_const_v<std::remove_pointer_t<T>>;
// These checks run at compile time and decltype never evaluates the calls. The pointer is stripped
// first, because the const that matters is on the pointed-to object and not on the pointer itself.
static_assert(PointsToConst<decltype(std::declval<const Layout&>().SymbolById(0))>);
static_assert(PointsToConst<decltype(std::declval<const Layout&>().SymbolByName(""))>);
static_assert(PointsToConst<decltype(std::declval<const Layout&>().CurrentSymbol())>);
static_assert(PointsToConst<decltype(std::declval<const Layout&>().MainSymbol())>);
static_assert(PointsToConst<decltype(std::declval<const Layout&>().Layer(0))>);
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<const SymbolDescription&>().Owner())>>);
// The counterpart: through a mutable layout the symbol must stay writable, or the fixtures below
// could not edit what they look up.
static_assert(!PointsToConst<decltype(std::declval<Layout&>().SymbolById(0))>);

TEST(SymbolLookUp, ConstAndMutableFormsFindTheSameSymbol) {
    Layout layout;
    SymbolDescription* cell = layout.NewSymbol(7, "Cell");
    ASSERT_NE(cell, nullptr);
    const Layout& reader = layout;
    EXPECT_EQ(reader.SymbolById(7), cell);
    EXPECT_EQ(reader.SymbolByName("Cell"), cell);
    EXPECT_EQ(reader.SymbolById(8), nullptr);
    EXPECT_EQ(reader.MainSymbol(), layout.MainSymbol());
    EXPECT_EQ(reader.CurrentSymbol(), layout.CurrentSymbol());
}

TEST(FormatFromExtension, ByTheLastDotOfTheLastComponentIgnoringCase) {
    // Only the text after the last dot of the last path component counts: "a.cif.gds" is GDS,
    // while "dir.cif/chip" has no extension at all. The match covers the whole extension, so
    // "gds2" is not taken for "gds". A name that is nothing but an extension, such as ".cif",
    // still counts.
    const std::pair<const char*, int> cases[] = {
        {"chip.cif", FormatCif}, {"chip.Gds", FormatGds}, {"/a/b.DXF", FormatDxf},
        {"x.emk", FormatEmk},    {"x.MAN", FormatMann},   {"board.gbr", FormatGerber},
        {"drill.Tap", FormatDrill}, {"chip.gds2", FormatUnknown}, {"chip", FormatUnknown},
        {"dir.cif/chip", FormatUnknown}, {"a.cif.gds", FormatGds}, {".cif", FormatCif}};
    for (const auto& [name, format] : cases) EXPECT_EQ(Layout::FormatFromExtension(name), format) << name;
}

// Registers fake readers and writers for the test's lifetime.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        // FormatEmk gets a reader here but no writer below, which makes it the format that can be
        // loaded and not saved. The lambdas capture `this`, so they must not outlive the fixture.
        for (auto f : {FormatCif, FormatGds, FormatDxf, FormatEmk}) {
            RegisterLayoutReader(f, [this, f](Layout& l, const std::string& name) {
                readCalls.push_back({f, name});
                // Without a `fill` the reader succeeds and adds nothing.
                return fill ? fill(l) : true;
            });
        }
        for (auto f : {FormatCif, FormatGds, FormatDxf})
            RegisterLayoutWriter(f, [this, f](Layout&, const std::string& name) {
                writeCalls.push_back({f, name});
                return writeResult;
            });
        // Exports share the list with saves. Adding 100 to the layer number tells them apart:
        // layer 3 is recorded as 103.
        RegisterLayoutExporter(ExportPostScript, [this](Layout&, const std::string& name, int layer) {
            writeCalls.push_back({100 + layer, name});
            return true;
        });
    }
    void TearDown() override {
        // Registering an empty function takes the entry out again. Otherwise later tests would
        // reach lambdas whose fixture is gone.
        for (auto f : {FormatCif, FormatGds, FormatDxf, FormatEmk}) RegisterLayoutReader(f, {});
        for (auto f : {FormatCif, FormatGds, FormatDxf}) RegisterLayoutWriter(f, {});
        RegisterLayoutExporter(ExportPostScript, {});
    }
    RecordingMessageBoxes boxes;
    ScriptedLayoutDialogs dialogs;
    FakeMainWindow mainWindow;
    std::function<bool(Layout&)> fill;
    bool writeResult = true;
    std::vector<std::pair<int, std::string>> readCalls, writeCalls;
};

TEST_F(Dispatch, LoadPicksTheReaderByExtension) {
    Layout layout("chip.Gds");
    ASSERT_EQ(readCalls.size(), 1u);
    EXPECT_EQ(readCalls[0], (std::pair<int, std::string>{FormatGds, "chip.Gds"}));
    EXPECT_EQ(layout.format, FormatGds);
    EXPECT_EQ(layout.fileName, "chip.Gds");
    EXPECT_FALSE(layout.IsModified());
    EXPECT_TRUE(layout.MainSymbol()->UndoList().Recording());
    EXPECT_TRUE(boxes.shown().empty());
    // The progress display must come up exactly once and be hidden again when the constructor
    // returns.
    EXPECT_EQ(mainWindow.progressShown, 1);
    EXPECT_FALSE(mainWindow.progressVisible);
}

TEST_F(Dispatch, UnknownExtensionIsReportedAndClosesTheWindow) {
    FakeOwnerWindow window;
    // Each name gives one message and one close request, hence two of both after the loop. The
    // reader list stays empty, because the format is settled before a reader is called.
    for (const char* name : {"chip.gds2", "chip"}) {
        Layout layout(name, &window);
        EXPECT_EQ(layout.format, FormatUnknown);
    }
    EXPECT_TRUE(readCalls.empty());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Unknown file format", "Unknown file format"}));
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(window.closes, 2);
    EXPECT_FALSE(mainWindow.progressVisible);
}

TEST_F(Dispatch, FailedReadClosesTheWindowButNotALibrary) {
    // This reader fails after it has already added a rectangle, so the test can tell whether
    // partial content survives.
    fill = [](Layout& l) {
        l.MainSymbol()->AddRectangle(0, 0, 1, 1, 0);
        return false;
    };
    FakeOwnerWindow window;
    Layout shown("bad.cif", &window);
    EXPECT_EQ(window.closes, 1);
    // No window is passed here, which is how a library is loaded: there is nothing to close, and
    // the close count concerns the first layout only.
    Layout library("bad.cif");
    EXPECT_EQ(library.MainSymbol()->RecordCount(), 1);   // keeps what the reader built
}

TEST_F(Dispatch, FormatWithoutRegisteredReaderIsUnknown) {
    // The extension itself is known and maps to FormatGerber, but the fixture registers no reader
    // for it. The user sees the same message as for an unknown extension.
    Layout layout("board.gbr");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unknown file format"});
}

TEST_F(Dispatch, SaveWithoutNameAsksWhenTheFormatCannotBeSaved) {
    Layout layout("plate.emk");
    layout.MainSymbol()->AddRectangle(0, 0, 1, 1, 0);
    ASSERT_TRUE(layout.IsModified());
    // An old name is planted in the settings to show that the dialog does not offer it.
    mainWindow.Settings.SaveAsName = "old.cif";
    // The layout came from an .emk file, which has no writer, so its own name and format cannot be
    // reused and the dialog is needed. The answer's name and filter index 2 must end up in the
    // settings once the save has succeeded.
    dialogs.AnswerSaveAs(SaveAsRequest{"plate.gds", "", 2});
    EXPECT_TRUE(layout.SaveFile({}, FormatUnknown));
    ASSERT_EQ(dialogs.saveAsRequests().size(), 1u);
    EXPECT_EQ(dialogs.saveAsRequests()[0].fileName, "");   // cleared before asking
    EXPECT_EQ(dialogs.saveAsRequests()[0].filter, mainWindow.Settings.SaveAsFilter);
    EXPECT_EQ(writeCalls, (std::vector<std::pair<int, std::string>>{{FormatGds, "plate.gds"}}));
    EXPECT_EQ(layout.fileName, "plate.gds");
    EXPECT_EQ(layout.format, FormatGds);
    EXPECT_EQ(mainWindow.Settings.SaveAsName, "plate.gds");
    EXPECT_EQ(mainWindow.Settings.SaveAsFilterIndex, 2);
    EXPECT_FALSE(layout.IsModified());
    // A successful save also ends the undo history: the rectangle added before it can no longer be
    // undone.
    EXPECT_FALSE(layout.CanUndo());

    // Now it has a name and format of its own.
    EXPECT_TRUE(layout.SaveFile({}, FormatUnknown));
    EXPECT_EQ(dialogs.saveAsRequests().size(), 1u);
    EXPECT_EQ(writeCalls.back(), (std::pair<int, std::string>{FormatGds, "plate.gds"}));
}

TEST_F(Dispatch, CancelledOrFailedSaveChangesNothing) {
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 1, 1, 0);
    EXPECT_FALSE(layout.SaveFile({}, FormatUnknown));   // the script cancels
    EXPECT_TRUE(writeCalls.empty());
    // The writer is now reached but reports failure. Name and modified flag must stay as they
    // were, or the user could close the layout believing it was saved.
    writeResult = false;
    EXPECT_FALSE(layout.SaveFile("x.cif", FormatCif));
    EXPECT_TRUE(layout.IsModified());
    EXPECT_EQ(layout.fileName, "");
    // With no writer registered for this format the call fails early, so the list still holds only
    // the failed "x.cif" attempt.
    EXPECT_FALSE(layout.SaveFile("x.emk", FormatEmk));   // not a save format
    EXPECT_EQ(writeCalls.size(), 1u);
}

TEST_F(Dispatch, MaskWarningAfterSave) {
    // The mask is centred on the origin, so a width of 127000000 reaches to 63500000 on each side.
    // A rectangle ending exactly there fits, and one unit more, 63500001, brings the warning. The
    // save succeeds in both cases.
    mainWindow.mask = {true, 127000000, 127000000};
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 63500000, 10, 0);
    EXPECT_TRUE(layout.SaveFile("in.cif", FormatCif));
    EXPECT_TRUE(boxes.shown().empty());
    layout.MainSymbol()->AddRectangle(0, 0, 63500001, 10, 0);
    EXPECT_TRUE(layout.SaveFile("out.cif", FormatCif));
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"The layout contains objects outside the mask dimensions!"});
    EXPECT_EQ(boxes.shown()[0].caption, "Warning");
    mainWindow.mask.showWarning = false;
    // The earlier warning is dropped so that the last check sees only what the third save shows.
    // The oversized rectangle is still there; only the setting has changed.
    boxes.Clear();
    EXPECT_TRUE(layout.SaveFile("out.cif", FormatCif));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Dispatch, ExportNeedsANameAndKeepsTheDocument) {
    Layout layout;
    layout.MainSymbol()->AddRectangle(0, 0, 1, 1, 0);
    // An empty name is refused before the exporter is called, and no dialog fills it in.
    EXPECT_FALSE(layout.ExportFile(3, "", ExportPostScript));
    EXPECT_TRUE(writeCalls.empty());
    EXPECT_TRUE(layout.ExportFile(3, "out.ps", ExportPostScript));
    EXPECT_EQ(writeCalls, (std::vector<std::pair<int, std::string>>{{103, "out.ps"}}));
    // Unlike a save, an export leaves the layout modified and unnamed, because the exported file
    // does not hold the document.
    EXPECT_TRUE(layout.IsModified());
    EXPECT_EQ(layout.fileName, "");
    // No exporter is registered under 9, so the export fails.
    EXPECT_FALSE(layout.ExportFile(3, "out.x", 9));
}

// ---- main symbol after a read ----

class MainSymbolChoice : public Dispatch {
protected:
    // Builds the structures of a file: each named symbol and its calls.
    static SymbolDescription* Structure(Layout& l, std::int32_t id, const char* name) {
        SymbolDescription* s = l.NewSymbol(id, name);
        // The width depends on the id, so an extent shows which structure it came from: id 2 gives
        // a box 20 wide.
        s->AddRectangle(0, 0, 10 * id, 10, 1);
        return s;
    }
};

TEST_F(MainSymbolChoice, NamedVexlayMainBecomesTheMainSymbol) {
    fill = [](Layout& l) {
        Structure(l, 1, "Other");
        // The structure is picked by its name and takes over id -1. The empty main symbol it
        // replaces disappears, which leaves two symbols: this one and "Other".
        Structure(l, 2, "Vexlay Main")->AddCall(1, 0, 0);
        return true;
    };
    Layout layout("chip.cif");
    SymbolDescription* main = layout.MainSymbol();
    EXPECT_EQ(main->Name(), "Vexlay Main");
    EXPECT_EQ(main->Id(), -1);
    EXPECT_EQ(layout.SymbolById(-1), main);
    EXPECT_EQ(layout.SymbolById(2), nullptr);
    EXPECT_EQ(layout.SymbolByName("MainSymbol"), nullptr);
    EXPECT_EQ(layout.Symbols().size(), 2u);
    // The called "Other" is only 10 wide and lies inside the structure's own 20 by 10 rectangle.
    EXPECT_EQ(main->GetExtent(), (Box32{0, 0, 20, 10}));
}

TEST_F(MainSymbolChoice, OnlyTopLevelStructureIsTaken) {
    fill = [](Layout& l) {
        Structure(l, 1, "Leaf");
        // "Leaf" is called by "Top", so only "Top" has no caller. With a single candidate no
        // question is asked, even though a window is present.
        Structure(l, 2, "Top")->AddCall(1, 0, 0);
        return true;
    };
    FakeOwnerWindow window;
    Layout layout("chip.gds", &window);
    EXPECT_EQ(layout.MainSymbol()->Name(), "Top");
    EXPECT_TRUE(dialogs.mainSymbolLists().empty());
}

TEST_F(MainSymbolChoice, SeveralTopLevelStructuresAskInAWindow) {
    fill = [](Layout& l) {
        Structure(l, 1, "First");
        Structure(l, 2, "Second");
        return true;
    };
    FakeOwnerWindow window;
    // The answer is an index into the offered list, so 1 means "Second".
    dialogs.AnswerMainSymbol(1);
    Layout asked("chip.gds", &window);
    ASSERT_EQ(dialogs.mainSymbolLists().size(), 1u);
    EXPECT_EQ(dialogs.mainSymbolLists()[0], (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(asked.MainSymbol()->Name(), "Second");

    Layout cancelled("chip.gds", &window);   // the script is used up: cancelled
    // Cancelling promotes nothing, and the layout keeps its own main symbol.
    EXPECT_EQ(cancelled.MainSymbol()->Name(), "MainSymbol");

    // Without a window there is nobody to ask: the first candidate is taken and the number of
    // dialog requests stays at 2.
    Layout library("chip.gds");
    EXPECT_EQ(library.MainSymbol()->Name(), "First");
    EXPECT_EQ(dialogs.mainSymbolLists().size(), 2u);
}

TEST_F(MainSymbolChoice, SingleIdentityCallIsReplacedByTheCalledStructure) {
    fill = [](Layout& l) {
        Structure(l, 1, "Top");
        // The main symbol holds nothing but one call without any displacement, so it can give way
        // to the called structure with no change to the drawing.
        l.MainSymbol()->AddCall(1, 0, 0);
        return true;
    };
    Layout layout("chip.gds");
    EXPECT_EQ(layout.MainSymbol()->Name(), "Top");
    EXPECT_EQ(layout.MainSymbol()->RecordCount(), 1);
    // The one remaining record is the rectangle of "Top" and not the call, which shows that the
    // structure itself was promoted.
    EXPECT_EQ(HeaderKind(layout.MainSymbol()->Header(0)), DPRECT);
}

TEST_F(MainSymbolChoice, TranslatedCallOrSecondCallerKeepsTheMainSymbol) {
    fill = [](Layout& l) {
        Structure(l, 1, "Top");
        // The call shifts "Top" by 5, and promoting it would lose that shift.
        l.MainSymbol()->AddCall(1, 5, 0);
        return true;
    };
    EXPECT_EQ(Layout("a.gds").MainSymbol()->Name(), "MainSymbol");
    fill = [](Layout& l) {
        Structure(l, 1, "Top");
        // "Top" now has a second caller besides the main symbol, so it is not taken although the
        // main symbol's call is plain.
        Structure(l, 2, "Also")->AddCall(1, 0, 0);
        l.MainSymbol()->AddCall(1, 0, 0);
        return true;
    };
    EXPECT_EQ(Layout("b.gds").MainSymbol()->Name(), "MainSymbol");
    fill = [](Layout& l) {   // two records
        Structure(l, 1, "Top");
        l.MainSymbol()->AddCall(1, 0, 0);
        // The circle belongs to the main symbol itself and would vanish if "Top" replaced it.
        l.MainSymbol()->AddCircle(0, 0, 1, 0);
        return true;
    };
    EXPECT_EQ(Layout("c.gds").MainSymbol()->Name(), "MainSymbol");
}

TEST_F(MainSymbolChoice, OtherFormatsKeepTheirMainSymbol) {
    fill = [](Layout& l) {
        // The name that is promoted from a .cif file has no effect for .emk.
        Structure(l, 1, "Vexlay Main");
        return true;
    };
    EXPECT_EQ(Layout("x.emk").MainSymbol()->Name(), "MainSymbol");
}

// The promoted symbol's old id used to be left in the calls of other symbols.
TEST_F(MainSymbolChoice, CallsOfThePromotedIdAreRetargeted) {
    fill = [](Layout& l) {
        Structure(l, 1, "Vexlay Main");
        Structure(l, 2, "User")->AddCall(1, 0, 0);
        return true;
    };
    Layout layout("chip.cif");
    SymbolDescription* user = layout.SymbolByName("User");
    ASSERT_NE(user, nullptr);
    // Structure() puts a rectangle first, so the record after index 0 is the call. Its target must
    // have changed from 1 to -1, and ChildIds() must agree with the record.
    EXPECT_EQ(user->RecordWords(user->NextRecord(0))[CallIdWord], -1);
    EXPECT_EQ(user->ChildIds(), std::vector<std::int32_t>{-1});
    EXPECT_EQ(layout.SymbolById(1), nullptr);
}

// A structure that calls id -1 (the empty main symbol) would call itself once promoted.
TEST_F(MainSymbolChoice, PromotionThatWouldRecurseIsRefused) {
    fill = [](Layout& l) {
        SymbolDescription* leaf = Structure(l, 1, "Leaf");
        // The call record is put together word by word: a header giving its kind and its length of
        // 18 words, the target id -1, and an identity matrix.
        std::vector<std::int32_t> call(18, 0);
        call[0] = MakeHeader(DPSYMBOL, 0, 18);
        call[CallIdWord] = -1;
        WriteMatrix(call.data() + CallMatrixWord, TransformMatrix::Identity());
        AppendRaw(*leaf, call);
        // Symbol 2 calls 1, and 1 calls -1. Were 2 given id -1, the chain would run -1, 1, -1
        // without end. So the main symbol stays, and 2 can still be found under its name.
        Structure(l, 2, "Vexlay Main")->AddCall(1, 0, 0);
        return true;
    };
    Layout layout("chip.cif");
    EXPECT_EQ(layout.MainSymbol()->Name(), "MainSymbol");
    EXPECT_NE(layout.SymbolByName("Vexlay Main"), nullptr);
    EXPECT_FALSE(layout.MainSymbol()->CallsSymbol(-1));
}

// ---- symbol list ----

TEST(LayoutSymbols, NamesAndIdsAreUnique) {
    Layout layout;
    // An id or a name already in use makes NewSymbol return null and add nothing. Names are
    // compared with their case, so "cell" may stand beside "Cell".
    ASSERT_NE(layout.NewSymbol(3, "Cell"), nullptr);
    EXPECT_EQ(layout.NewSymbol(3, "Other"), nullptr);
    EXPECT_EQ(layout.NewSymbol(4, "Cell"), nullptr);
    EXPECT_NE(layout.NewSymbol(4, "cell"), nullptr);
    EXPECT_EQ(layout.SymbolByName("cell")->Id(), 4);
    EXPECT_EQ(layout.SymbolByNameString(std::string("Cell"))->Id(), 3);
    EXPECT_TRUE(layout.modified);
    EXPECT_TRUE(layout.DeleteSymbol(3));
    EXPECT_FALSE(layout.DeleteSymbol(3));
    EXPECT_FALSE(layout.DeleteSymbol(-1));   // the main symbol stays
    EXPECT_EQ(layout.SymbolById(3), nullptr);
    // What is left is the main symbol and symbol 4.
    EXPECT_EQ(layout.Symbols().size(), 2u);
}

TEST(LayoutSymbols, NextFreeSymbolId) {
    Layout layout;
    // The result is one more than the largest id in use, and at least 1: the main symbol's -1
    // alone gives 1, and ids 3 and 7 give 8. The gap at 4 is not filled.
    EXPECT_EQ(layout.NextFreeSymbolId(), 1);
    layout.NewSymbol(3, "A");
    layout.NewSymbol(7, "B");
    EXPECT_EQ(layout.NextFreeSymbolId(), 8);
    // The largest id is the int32 maximum: an unused id instead of an overflow.
    layout.NewSymbol(std::numeric_limits<std::int32_t>::max(), "Max");
    // One more than the maximum would overflow a signed integer, so the lowest unused id is
    // returned instead: 1 is taken, which leaves 2.
    layout.NewSymbol(1, "One");
    EXPECT_EQ(layout.NextFreeSymbolId(), 2);
    // The largest goes: the next largest counts again.
    layout.DeleteSymbol(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(layout.NextFreeSymbolId(), 8);
    layout.DeleteSymbol(7);
    // With 7 deleted the largest id is 3. The answer must follow deletions and must not stay at a
    // maximum seen earlier.
    EXPECT_EQ(layout.NextFreeSymbolId(), 4);
    layout.Clear();
    EXPECT_EQ(layout.NextFreeSymbolId(), 1);
}

TEST(LayoutSymbols, ClearLeavesAnEmptyMainSymbol) {
    Layout layout;
    layout.NewSymbol(3, "A");
    layout.NewLayer(4, std::nullopt, -1, 0, 0);
    // The current symbol is set to one that Clear() removes, so Clear() has to point it back to
    // the main symbol. The modified flag is lowered first, because NewSymbol raised it and the
    // last check is that Clear() does not raise it.
    layout.currentSymbolId = 3;
    layout.modified = false;
    layout.Clear();
    EXPECT_EQ(layout.Symbols().size(), 1u);
    EXPECT_EQ(layout.CurrentSymbol(), layout.MainSymbol());
    EXPECT_EQ(layout.MainSymbol()->Name(), "MainSymbol");
    EXPECT_EQ(layout.CountLayers(), 0);
    EXPECT_FALSE(layout.modified);
}

TEST(LayoutView, WorldToDeviceRoundsHalvesAway) {
    Layout layout;
    // With this view, device x is (x + 100) * 0.5 and device y is (100 - y) * 0.5, so y runs
    // downwards. The point (-99, 99) gives 0.5 and 0.5, which round to 1 and 1. The point (1, -1)
    // gives 50.5 twice, hence 51; rounding halves to even would give 50.
    layout.viewX0 = -100;
    layout.viewY1 = 100;
    layout.scaleX = layout.scaleY = 0.5;
    std::int32_t pts[] = {-99, 99, 0, 0, 1, -1};
    // The count is in points, so 3 covers all six numbers, which are converted in place.
    layout.WorldToDeviceArray(pts, 3);
    EXPECT_EQ(std::vector<std::int32_t>(pts, pts + 6), (std::vector<std::int32_t>{1, 1, 50, 50, 51, 51}));
    Point32 out[1];
    const std::int32_t in[] = {-97, 97};
    layout.WorldToDevicePoints(out, in, 1);
    EXPECT_EQ(out[0], (Point32{2, 2}));
}

// Looking symbols up by name went through the whole list, so a file of many symbols read
// in time that grew with the square of their number.
TEST(SymbolNames, LookupFollowsRenamesDeletionsAndNamesakes) {
    Layout layout;
    SymbolDescription* a = layout.NewSymbol(1, "a");
    SymbolDescription* b = layout.NewSymbol(2, "b");
    EXPECT_EQ(layout.SymbolByName("a"), a);
    // A rename has to reach the name lookup at once: the old name must stop matching and the new
    // one must lead to the same object.
    a->SetName("renamed");
    EXPECT_EQ(layout.SymbolByName("a"), nullptr);
    EXPECT_EQ(layout.SymbolByName("renamed"), a);
    EXPECT_NE(layout.NewSymbol(3, "a"), nullptr);  // the old name is free again
    b->SetName("renamed");                          // a rename may leave namesakes
    EXPECT_EQ(layout.SymbolByName("renamed"), a);   // the first in list order
    ASSERT_TRUE(layout.DeleteSymbol(1));
    EXPECT_EQ(layout.SymbolByName("renamed"), b);
    // The name is still held by `b`, so it stays refused even after the first holder has been
    // deleted.
    EXPECT_EQ(layout.NewSymbol(4, "renamed"), nullptr);
    SymbolDescription loose(layout);  // not in the list: never found
    loose.SetName("loose");
    EXPECT_EQ(layout.SymbolByName("loose"), nullptr);
    // From here on only names are used, because Clear() has removed the symbol that `b` points to.
    layout.Clear();
    EXPECT_EQ(layout.SymbolByName("b"), nullptr);
    EXPECT_EQ(layout.SymbolByName(MainSymbolName), layout.MainSymbol());
}

TEST(SymbolNames, ManySymbolsAreMadeAndFound) {
    Layout layout;
    // Every creation has to check that the name is unused. Scanning the list each time would add
    // up to about 20 thousand million comparisons for 200000 symbols.
    for (int i = 1; i <= 200000; ++i) ASSERT_NE(layout.NewSymbol(i, "cell" + std::to_string(i)), nullptr);
    EXPECT_EQ(layout.SymbolByName("cell123456")->Id(), 123456);
}

}  // namespace
