/*
 * Runs the layer commands and the layer properties dialog's logic without a window. A fake shell
 * supplies the active document, the scripted answers and the layer under the mouse, and records
 * what the commands ask of it; the resulting layer tables are compared as layer-map text. A
 * command works on the active document and then brings the clipboard, which serves as the template
 * of new layouts, into line with it, or works on the clipboard alone when there is no document.
 * Answers and targets must be set before the command runs, since it asks for them while it runs.
 */
#include "app/Layercommands.h"

#include "app/Layerpropsdlg.h"
#include "ui/RecordingMessageBoxes.h"
#include "surface/RecordingSurface.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

// The shell with its dialogs replaced by prepared answers. An unset answer acts as Cancel, so a
// test sets just the ones it needs. Selecting a layer in the bar also changes what SelectedLayer()
// returns next.
class FakeLayerShell : public LayerCommandShell {
public:
    Layout* ActiveLayout() override { return active; }
    Layout& Clipboard() override { return clipboard; }
    void CancelPendingInput() override { ++cancels; }
    void FillLayerPanel(const Layout& layout) override { barFilledFrom.push_back(&layout); }
    void InvalidateView() override { ++invalidates; }
    int LayerUnderMouse() override { return underMouse; }
    int SelectedLayer() override { return selected; }
    void SelectLayerInBar(int number) override { selected = number, ++barSelections; }
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& text) override {
        inputs.push_back(caption + "|" + prompt + "|" + text);
        // An empty queue cancels, which also ends a command that keeps asking after a bad input. A
        // queued nullopt does the same at a chosen point.
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
    bool SelectLayer(ComboItems& combo) override {
        comboItems.clear();
        for (int i = 0; i < combo.Count(); ++i) comboItems.push_back(combo.Text(i));
        // The entries and the preselection are noted before the answer is looked at, so they are
        // known even when the dialog is cancelled.
        comboPreselected = combo.Selected();
        if (!selectAnswer) return false;
        combo.SetSelected(*selectAnswer);
        return true;
    }
    bool ShowLayerProps(TLayerPropsDlg& dialog) override {
        ++propsShown;
        // Copied before propsEdit runs, so they show what the dialog was loaded with and not what
        // the test typed.
        shownIndex = dialog.labelIndex, shownShortName = dialog.shortName;
        if (!propsEdit) return false;
        propsEdit(dialog);
        return true;
    }
    std::optional<std::string> OpenLayerMapFile() override { return openAnswer; }
    std::optional<std::string> SaveLayerMapFile() override { return saveAnswer; }

    // Not owned: the test's document has to live as long as the shell is used. Null means that no
    // window is open.
    Layout* active = nullptr;
    Layout clipboard;
    int underMouse = -1, selected = -1;
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> inputs;
    // The position in the combo box, not a layer number; without a value the dialog is cancelled.
    std::optional<int> selectAnswer;
    std::vector<std::string> comboItems;
    // Starts at -2 to differ both from a position and from the -1 that stands for no layer in this
    // shell.
    int comboPreselected = -2;
    std::function<void(TLayerPropsDlg&)> propsEdit;
    int propsShown = 0;
    std::string shownIndex, shownShortName;
    std::optional<std::string> openAnswer, saveAnswer;
    // Kept as addresses, to tell whether the bar was filled from the document or from the
    // clipboard, and how often.
    std::vector<const Layout*> barFilledFrom;
    int cancels = 0, invalidates = 0, barSelections = 0;
};

// The process id in the name keeps test programs that run at the same time from sharing a file.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vexlay_layers_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Binary mode keeps the carriage returns, which the test of saving compares.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The layer table as the layer-map file holds it.
std::string MapOf(const Layout& layout) {
    // Goes through a real file, as writing to a path is how the table is obtained. The
    // expectations here do not stop the function, since an ASSERT cannot be used where a value is
    // returned.
    const std::string path = TempPath("check.map");
    EXPECT_TRUE(layout.WriteLayerMap(path));
    std::string text = ReadAll(path);
    std::filesystem::remove(path);
    const std::string header = "# Vexlay 3.0 Layer Map\r\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    text.erase(0, header.size());
    // One line per layer, compared without the line ends.
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// A document with layers 0 "Metal" (red, solid) and 4 "Poly" (green, hatch 3, pen style 1),
// and a rectangle on layer 4.
void MakeDocument(Layout& l) {
    // The arguments after the name are colour, hatch and pen style. The colour has red in its
    // lowest byte, so 0x0000FF is red; hatch -1 is solid.
    l.NewLayer(0, "Metal", 0x0000FF, -1, 0);
    l.NewLayer(4, "Poly", 0x00FF00, 3, 1);
    l.MainSymbol()->AddRectangle(0, 0, 1000, 1000, 4);
}

// After the slash come one digit for the pen style, one for the hatch and six for the colour. Poly
// has pen style 1, hatch 3 and colour 00ff00, hence 1300ff00; the solid hatch -1 appears as f.
const char* const kDocumentMap = "0 Metal/0f0000ff\n4 Poly/1300ff00\n";

// ---- the commands, each on a document, with the table they leave ----

struct LayerCase {
    const char* name;
    // Prepares the shell's answers; it runs before the command, on a shell whose active layout is
    // already the document.
    std::function<void(FakeLayerShell&)> script;
    std::function<void(LayerCommandShell&)> command;
    const char* map;                        // the document's table afterwards
    std::vector<std::string> messages;      // shown, in order
    // Counts the repeated questions after a rejected text as well.
    int inputsAsked;
    bool modifies = false;                  // only the properties mark the document modified
};

// The line that the map should have for a new layer: pen style 0, solid, and the default colour
// cut to its low 24 bits so that it fills exactly six digits.
std::string DefaultLine(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d Layer %d/0f%06x\n", n, n, unsigned(DefaultLayerColour(n) & 0xFFFFFF));
    return buf;
}

class LayerCommands : public ::testing::TestWithParam<LayerCase> {};

// Every case starts from the same two-layer document. The table, the messages, the number of
// questions and the modified flag are checked together, so a rejected input that still changed
// something is caught.
TEST_P(LayerCommands, LeaveTheTableAndTheMessages) {
    const LayerCase& c = GetParam();
    RecordingMessageBoxes boxes;
    Layout doc;
    MakeDocument(doc);
    FakeLayerShell shell;
    shell.active = &doc;
    c.script(shell);
    c.command(shell);
    std::string expected = c.map;
    // "{N}" in the expected map stands for the line of a new layer N with the defaults.
    std::string resolved;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == '{') {
            const std::size_t end = expected.find('}', i);
            resolved += DefaultLine(std::stoi(expected.substr(i + 1, end - i - 1)));
            // Leaves i on the closing brace and the loop steps past it. In "{3}4 Poly" the line of
            // layer 3 is added and reading goes on at the 4.
            i = end;
        } else {
            resolved += expected[i];
        }
    }
    EXPECT_EQ(MapOf(doc), resolved);
    EXPECT_EQ(boxes.texts(), c.messages);
    EXPECT_EQ(int(shell.inputs.size()), c.inputsAsked);
    // Objects on removed layers stay where they are.
    EXPECT_EQ(doc.MainSymbol()->RecordCount(), 1);
    EXPECT_EQ(doc.modified, c.modifies);
}

// Indices are read at most three digits at a time, so "1002" adds 100 and 2. A text is checked
// whole before anything changes: "2, 300" is rejected without adding 2, or the second answer "2"
// would find the layer already there. The same holds for "2, 4", where 4 exists, and for "0;5" on
// removal. A second answer of nullopt ends the cases in which the command asks again without
// success.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerCommands,
    ::testing::Values(
        LayerCase{"AddTakesEveryIndex", [](FakeLayerShell& s) { s.answers = {"3, 5;7"}; }, AddLayers,
                  "0 Metal/0f0000ff\n{3}4 Poly/1300ff00\n{5}{7}", {}, 1},
        LayerCase{"AddStopsAtTheTextEnd", [](FakeLayerShell& s) { s.answers = {"3,"}; }, AddLayers,
                  "0 Metal/0f0000ff\n{3}4 Poly/1300ff00\n", {}, 1},
        LayerCase{"AddReadsALongRunAsSeveralIndices", [](FakeLayerShell& s) { s.answers = {"1002"}; }, AddLayers,
                  "0 Metal/0f0000ff\n{2}4 Poly/1300ff00\n{100}", {}, 1},
        LayerCase{"AddOfAnEmptyTextAsksAgain", [](FakeLayerShell& s) { s.answers = {"", std::nullopt}; },
                  AddLayers, kDocumentMap, {"Please enter indices separated by colons or semicolons."}, 2},
        LayerCase{"AddOutOfRangeAsksAgainWithTheText",
                  [](FakeLayerShell& s) { s.answers = {"2, 300", "2"}; }, AddLayers,
                  "0 Metal/0f0000ff\n{2}4 Poly/1300ff00\n", {"Index must be between 0 and 255."}, 2},
        LayerCase{"AddOfAnExistingLayerAddsNothing",
                  [](FakeLayerShell& s) { s.answers = {"2, 4", std::nullopt}; }, AddLayers, kDocumentMap,
                  {"Layer 4 already exists!"}, 2},
        LayerCase{"AddCancelledChangesNothing", [](FakeLayerShell&) {}, AddLayers, kDocumentMap, {}, 1},
        LayerCase{"RemoveEmptiesTheSlots", [](FakeLayerShell& s) { s.answers = {"4"}; }, RemoveLayers,
                  "0 Metal/0f0000ff\n", {}, 1},
        LayerCase{"RemoveOfAMissingLayerRemovesNothing",
                  [](FakeLayerShell& s) { s.answers = {"0;5", "0"}; }, RemoveLayers, "4 Poly/1300ff00\n",
                  {"Layer 5 does not exist!"}, 2},
        LayerCase{"LayerPropertiesStoresTheDialog",
                  [](FakeLayerShell& s) {
                      // Red becomes 16, so the fill is 00ff10. The outline follows it because both
                      // colours were equal when loaded, then gets blue 255 of its own and becomes
                      // ffff10. Outline style 5 is pen style 4 and fill style 8 is hatch 6, which
                      // gives 46 in front of the two colours; the map writes the second colour
                      // where it differs from the first.
                      s.underMouse = 4;
                      s.propsEdit = [](TLayerPropsDlg& d) {
                          d.FillTrackChanged(0, 16);
                          d.FillSwatchPressed(8);
                          d.OutlineSwatchPressed(5);
                          d.OutlineEditChanged(2, "255");
                          d.layerName = "Poly 2";
                      };
                  },
                  [](LayerCommandShell& s) {
                      TLayerPropsDlg d;
                      ShowAllLayers(s);   // no change: all are visible
                      // The dialog comes from the bar: the layer under the mouse.
                      LayerProperties(s, d, true);
                  },
                  "0 Metal/0f0000ff\n4 Poly 2/4600ff10ffff10\n", {}, 0, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LayerInput, AsksWithItsCaptionPromptAndThePreviousText) {
    RecordingMessageBoxes boxes;
    FakeLayerShell shell;
    // 300 is out of range, so the command asks again and offers the rejected text for correction.
    // The nullopt then cancels.
    shell.answers = {"7, 300", std::nullopt};
    RemoveLayers(shell);
    EXPECT_EQ(shell.inputs, (std::vector<std::string>{"Remove layers...|Enter indices (0-255):|",
                                                     "Remove layers...|Enter indices (0-255):|7, 300"}));
    EXPECT_EQ(boxes.shown().at(0).caption, "Error");
}

// ---- the target ----

TEST(LayerTarget, ADocumentChangeBecomesTheTemplateAndRepaints) {
    RecordingMessageBoxes boxes;
    Layout doc;
    MakeDocument(doc);
    FakeLayerShell shell;
    shell.active = &doc;
    // A colour of -1 asks for the default colour of that layer number, as the comparison with
    // DefaultLine(0) in the next test shows.
    shell.clipboard.NewLayer(0, "Layer 0", -1, -1, 0);
    shell.answers = {"9"};
    AddLayers(shell);
    // The whole table is copied, not only the new layer 9: the clipboard had just "Layer 0"
    // before.
    EXPECT_EQ(MapOf(shell.clipboard), MapOf(doc));
    EXPECT_EQ(shell.barFilledFrom, (std::vector<const Layout*>{&doc}));
    EXPECT_EQ(shell.invalidates, 1);
    // Only a lower bound, since how often pending input is cancelled does not matter, just that it
    // is.
    EXPECT_GE(shell.cancels, 1);
}

TEST(LayerTarget, WithoutAWindowTheTemplateChangesAlone) {
    RecordingMessageBoxes boxes;
    FakeLayerShell shell;
    shell.clipboard.NewLayer(0, "Layer 0", -1, -1, 0);
    shell.answers = {"2"};
    AddLayers(shell);
    EXPECT_EQ(MapOf(shell.clipboard), DefaultLine(0) + DefaultLine(2));
    // With no document the bar shows the clipboard's own layers, and there is no view to repaint.
    EXPECT_EQ(shell.barFilledFrom, (std::vector<const Layout*>{&shell.clipboard}));
    EXPECT_EQ(shell.invalidates, 0);
}

TEST(LayerTarget, AMapReadWithoutAWindowIsTheTemplate) {
    RecordingMessageBoxes boxes;
    const std::string path = TempPath("read.map");
    std::ofstream(path, std::ios::binary) << "# Vexlay 3.0 Layer Map\r\n3 Diff/06c0c0c0\r\n";
    FakeLayerShell shell;
    shell.clipboard.NewLayer(0, "Layer 0", -1, -1, 0);
    shell.openAnswer = path;
    ReadLayerMapCommand(shell);
    std::filesystem::remove(path);
    // Reading a map replaces the table: "Layer 0" was there before and is gone.
    EXPECT_EQ(MapOf(shell.clipboard), "3 Diff/06c0c0c0\n");
    EXPECT_EQ(shell.barFilledFrom, (std::vector<const Layout*>{&shell.clipboard}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(LayerTarget, AMapReadIntoADocumentIsCopiedToTheTemplate) {
    RecordingMessageBoxes boxes;
    const std::string path = TempPath("doc.map");
    // This file ends its lines with a bare line feed, the one above with carriage return and line
    // feed; both are read.
    std::ofstream(path, std::ios::binary) << "# Vexlay 3.0 Layer Map\n12 Metal 2/1f0000ff\n";
    Layout doc;
    MakeDocument(doc);
    FakeLayerShell shell;
    shell.active = &doc;
    shell.openAnswer = path;
    ReadLayerMapCommand(shell);
    std::filesystem::remove(path);
    EXPECT_EQ(MapOf(doc), "12 Metal 2/1f0000ff\n");
    EXPECT_EQ(MapOf(shell.clipboard), "12 Metal 2/1f0000ff\n");
    EXPECT_EQ(shell.invalidates, 1);
}

TEST(LayerTarget, SaveLayerMapWritesTheDocumentOnlyWithAWindow) {
    RecordingMessageBoxes boxes;
    const std::string path = TempPath("save.map");
    FakeLayerShell shell;
    shell.saveAnswer = path;
    // A path is ready in the shell, yet no file appears, because no document is active. The same
    // path is written once there is one.
    WriteLayerMapCommand(shell);
    EXPECT_FALSE(std::filesystem::exists(path));
    Layout doc;
    MakeDocument(doc);
    shell.active = &doc;
    WriteLayerMapCommand(shell);
    // Compared with the raw file, so the header and the line ends count too.
    EXPECT_EQ(ReadAll(path), std::string("# Vexlay 3.0 Layer Map\r\n0 Metal/0f0000ff\r\n4 Poly/1300ff00\r\n"));
    std::filesystem::remove(path);
}

// ---- show, hide, visible, locked ----

TEST(LayerFlags, ShowAllHideAllAndTheFlagsOfTheLayerUnderTheMouse) {
    RecordingMessageBoxes boxes;
    Layout doc;
    MakeDocument(doc);
    FakeLayerShell shell;
    shell.active = &doc;
    HideAllLayers(shell);
    EXPECT_FALSE(doc.Layer(0)->visible);
    EXPECT_FALSE(doc.Layer(4)->visible);
    // The clipboard had no layer 4 of its own; the command copied the document's table with its
    // flags.
    EXPECT_FALSE(shell.clipboard.Layer(4)->visible);
    shell.underMouse = 4;
    ToggleLayerVisible(shell);
    EXPECT_TRUE(doc.Layer(4)->visible);
    EXPECT_FALSE(doc.Layer(0)->visible);
    ToggleLayerLocked(shell);
    EXPECT_TRUE(doc.Layer(4)->locked);
    EXPECT_TRUE(shell.clipboard.Layer(4)->locked);
    LayerPopupState popup = LayerPopupFor(shell);
    EXPECT_TRUE(popup.layerItems);
    EXPECT_TRUE(popup.visible);
    EXPECT_TRUE(popup.locked);
    ShowAllLayers(shell);
    EXPECT_TRUE(doc.Layer(0)->visible);
    // One repaint for each of the four commands: hide all, toggle visible, toggle locked, show
    // all. Asking for the pop-up's state adds none.
    EXPECT_EQ(shell.invalidates, 4);
    // A layer button under the mouse whose slot the target lacks, and no button at all.
    shell.underMouse = 9;
    ToggleLayerVisible(shell);
    popup = LayerPopupFor(shell);
    // The layer items depend only on a layer button being under the mouse. With no layer 9 in the
    // document, the flag simply reads as not visible.
    EXPECT_TRUE(popup.layerItems);
    EXPECT_FALSE(popup.visible);
    shell.underMouse = -1;
    ToggleLayerLocked(shell);
    EXPECT_FALSE(LayerPopupFor(shell).layerItems);
    // Still 4: neither toggle found a layer to change, so neither repainted.
    EXPECT_EQ(shell.invalidates, 4);
    EXPECT_FALSE(doc.modified);
}

// ---- layer properties ----

TEST(LayerProps, WithoutALayerUnderTheMouseTheSelectDialogChooses) {
    RecordingMessageBoxes boxes;
    Layout doc;
    MakeDocument(doc);
    FakeLayerShell shell;
    shell.active = &doc;
    shell.selected = 4;
    TLayerPropsDlg d;
    // With false the layer comes from the select dialog, not from the mouse, and the layer
    // selected in the bar is its preselection.
    LayerProperties(shell, d, false);   // cancelled
    EXPECT_EQ(shell.comboItems, (std::vector<std::string>{"Metal", "Poly"}));
    // Positions in the list skip empty slots: layer 4 is the second of two layers and therefore at
    // 1.
    EXPECT_EQ(shell.comboPreselected, 1);
    EXPECT_EQ(shell.propsShown, 0);
    // Position 0, which is layer 0 here; the index shown by the properties dialog confirms it.
    shell.selectAnswer = 0;
    LayerProperties(shell, d, false);
    EXPECT_EQ(shell.propsShown, 1);
    EXPECT_EQ(shell.shownIndex, "0");
    EXPECT_FALSE(doc.modified);   // the properties dialog was cancelled
}

TEST(LayerProps, ChangingTheIndexMovesTheLayerAndSelectsIt) {
    RecordingMessageBoxes boxes;
    Layout doc;
    MakeDocument(doc);
    FakeLayerShell shell;
    shell.active = &doc;
    shell.underMouse = 4;
    shell.propsEdit = [](TLayerPropsDlg& d) {
        // Takes the place of the input box that the dialog calls while it is open. The new index
        // is only noted in the dialog; the layer moves when the accepted dialog is stored.
        d.ChangeIndex([](const std::string& caption, const std::string& prompt, const std::string& text) {
            EXPECT_EQ(caption, "New index...");
            EXPECT_EQ(prompt, "Enter a new, unused index (0..255):");
            EXPECT_EQ(text, "4");
            return std::optional<std::string>("9");
        });
    };
    TLayerPropsDlg d;
    LayerProperties(shell, d, true);
    // Slot 4 is empty afterwards and everything else about the layer is unchanged.
    EXPECT_EQ(MapOf(doc), "0 Metal/0f0000ff\n9 Poly/1300ff00\n");
    EXPECT_EQ(doc.Layer(9)->number, 9);
    // With default short names the short name follows the number shown at fill time.
    EXPECT_EQ(doc.Layer(9)->cifName, "L4");
    // The bar's selection follows the layer to its new slot.
    EXPECT_EQ(shell.selected, 9);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(MapOf(shell.clipboard), MapOf(doc));
    // The rectangle keeps layer 4, now an empty slot.
    EXPECT_EQ((doc.MainSymbol()->Header(doc.MainSymbol()->FirstRecord()) >> 16) & 0xFF, 4u);
}

// One answer to the question for a new index, given while the dialog shows layer 4 of a document
// that also has layer 0.
struct ChangeCase {
    const char* name;
    const char* typed;
    const char* message;   // empty: none
    const char* index;     // LabelIndex afterwards
};
class ChangeIndexAnswers : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeIndexAnswers, CheckTheNewIndex) {
    RecordingMessageBoxes boxes;
    Layout doc;
    MakeDocument(doc);
    TLayerPropsDlg d;
    d.Load(doc, 4);
    const std::string typed = GetParam().typed;
    // The callback ignores caption and prompt and returns the typed text, so just the check of the
    // answer is tested.
    d.ChangeIndex([&](const std::string&, const std::string&, const std::string&) { return std::optional(typed); });
    const std::string message = GetParam().message;
    EXPECT_EQ(boxes.texts(), message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    EXPECT_EQ(d.labelIndex, GetParam().index);
    // Store() returns the index where the layer ends up: 12 for the free slot, and still 4 after
    // an answer that was refused.
    EXPECT_EQ(d.Store(), std::stoi(GetParam().index));
}

// A text that is no number is reported differently from a number out of range, and "-1" counts as
// a number. The layer's own index 4 is in use, but by the layer itself, so it passes without a
// message.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeIndexAnswers,
    ::testing::Values(ChangeCase{"Free", "12", "", "12"},
                      ChangeCase{"NotANumber", "x1", "'x1' is not a valid integer value", "4"},
                      ChangeCase{"AboveRange", "256", "Value must be between 0 and 255", "4"},
                      ChangeCase{"Negative", "-1", "Value must be between 0 and 255", "4"},
                      ChangeCase{"AnotherLayer", "0", "Layer already exists!", "4"},
                      ChangeCase{"ItsOwn", "4", "", "4"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LayerProps, LoadFillsTheControlsFromTheLayer) {
    Layout doc;
    doc.NewLayer(7, "Diff", 0x3020C0, 5, 4);
    doc.Layer(7)->penColour = 0x010203;
    doc.Layer(7)->cifName = "CDF";
    TLayerPropsDlg d;
    // Set before Load(), which chooses between the default name and the layer's own by it.
    d.useDefaultShortNames = false;
    d.Load(doc, 7);
    // The arrays run red, green, blue while the number has blue on top: 0x3020C0 splits into C0,
    // 20, 30.
    EXPECT_EQ(d.fill, (std::array<int, 3>{0xC0, 0x20, 0x30}));
    EXPECT_EQ(d.outline, (std::array<int, 3>{3, 2, 1}));
    EXPECT_EQ(d.fillStyle, 4);   // hatch 5: diagonal cross
    EXPECT_EQ(d.outlineStyle, 5);
    // The pen colour differs from the fill colour, so the box for sharing it starts unchecked.
    EXPECT_FALSE(d.useFillColour);
    EXPECT_EQ(d.fillEdits[0], "192");
    EXPECT_EQ(d.labelIndex, "7");
    EXPECT_EQ(d.shortName, "CDF");
    EXPECT_TRUE(d.shortNameEnabled);
    // Checking the box shows the default name, disabled; unchecking the file's name again.
    d.DefaultShortNamesClicked(true);
    EXPECT_EQ(d.shortName, "L7");
    EXPECT_FALSE(d.shortNameEnabled);
    d.DefaultShortNamesClicked(false);
    EXPECT_EQ(d.shortName, "CDF");
    // A hatch outside the table leaves the style as it was.
    doc.Layer(7)->hatch = 11;
    d.Load(doc, 7);
    EXPECT_EQ(d.fillStyle, 4);
}

TEST(LayerProps, EditsAndTrackBarsFollowEachOther) {
    Layout doc;
    doc.NewLayer(1, "A", 0x000000, -1, 0);
    TLayerPropsDlg d;
    d.Load(doc, 1);
    EXPECT_TRUE(d.useFillColour);   // pen colour equals fill colour
    // Index 1 is green. The edit gets the number as text and, with the box checked, the outline
    // gets it too.
    d.FillTrackChanged(1, 200);
    EXPECT_EQ(d.fillEdits[1], "200");
    EXPECT_EQ(d.outline[1], 200);   // the outline follows while the box is checked
    d.UseFillColourClicked(false);
    d.FillTrackChanged(1, 100);
    // With the box unchecked the outline keeps its 200 while the fill goes to 100.
    EXPECT_EQ(d.outline[1], 200);
    // A text is accepted only when the whole of it is a number from 0 to 255. Otherwise the edit
    // turns red and the last good value, here 0, stays in force.
    for (const char* bad : {"256", "-1", "1x", ""}) {
        d.FillEditChanged(2, bad);
        EXPECT_TRUE(d.fillEditRed[2]) << bad;
        EXPECT_EQ(d.fill[2], 0) << bad;
    }
    d.FillEditChanged(2, "77");
    EXPECT_FALSE(d.fillEditRed[2]);
    EXPECT_EQ(d.fill[2], 77);
    d.OutlineEditChanged(0, "9");
    EXPECT_EQ(d.outline[0], 9);
    d.UseFillColourClicked(true);
    // Checking the box overwrites the outline, including the red 9 just typed.
    EXPECT_EQ(d.outline, d.fill);
    d.Store();
    // The fill is now 0, 100, 77 in red, green, blue, which are 00, 64 and 4D in hexadecimal; with
    // blue on top that is 0x4D6400.
    EXPECT_EQ(doc.Layer(1)->fillColour, COLORREF(0x4D6400));
    EXPECT_EQ(doc.Layer(1)->penColour, COLORREF(0x4D6400));
    EXPECT_EQ(doc.Layer(1)->brush.colour, COLORREF(0x4D6400));   // rebuilt
}

TEST(LayerProps, TheStylesMapToHatchesAndPenStyles) {
    // The hatch at position s - 1 belongs to style s, so style 1 is solid and style 2 is hatch 3.
    // Checking both directions shows that no two styles share a hatch.
    const int hatches[8] = {-1, 3, 4, 5, 2, 0, 1, 6};
    for (int s = 1; s <= 8; ++s) {
        EXPECT_EQ(HatchOfFillStyle(s), hatches[s - 1]);
        EXPECT_EQ(FillStyleOfHatch(hatches[s - 1]), s);
    }
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(OutlineStyleOfPenStyle(PenStyleOfOutlineStyle(s)), s);
    // The values just past the tables give nothing, so a caller has to handle a layer whose hatch
    // or pen style has no swatch.
    EXPECT_EQ(FillStyleOfHatch(7), std::nullopt);
    EXPECT_EQ(OutlineStyleOfPenStyle(5), std::nullopt);
}

TEST(LayerProps, TheExampleDrawsARectangleAndAnEllipseWithTheLayersRasterOperation) {
    Layout doc;
    doc.NewLayer(1, "A", 0x0000FF, 3, 1);
    TLayerPropsDlg d;
    d.Load(doc, 1);
    // The raster operation depends on the background: merging the pen adds light on black, masking
    // with it darkens white. The wrong one would leave the layer invisible, since merging into
    // white gives white and masking black gives black.
    for (bool black : {false, true}) {
        gdi::RecordingSurface s;
        d.PaintExample(s, 77, 77, black);
        std::string log;
        // Joined into one text so that a failed search prints the whole trace.
        for (const std::string& line : s.Trace()) log += line + "\n";
        EXPECT_NE(log.find("Rectangle(10,10,50,50)"), std::string::npos) << log;
        EXPECT_NE(log.find("Ellipse(22,22,72,72)"), std::string::npos) << log;
        EXPECT_NE(log.find(black ? "SetROP2(R2_MERGEPEN)" : "SetROP2(R2_MASKPEN)"), std::string::npos) << log;
    }
}

TEST(LayerIndices, ReadAsTheCommandsReadThem) {
    // Other characters only separate the numbers. A run of digits is cut after three, so "1000"
    // gives 100 and then 0, and a text without digits gives an empty list.
    EXPECT_EQ(ReadLayerIndices("3, 5;7"), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(ReadLayerIndices(" a12b "), (std::vector<int>{12}));
    EXPECT_EQ(ReadLayerIndices("1000"), (std::vector<int>{100, 0}));
    EXPECT_EQ(ReadLayerIndices(";,"), (std::vector<int>{}));
}

}  // namespace
