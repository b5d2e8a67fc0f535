// The layer properties dialog's logic on a real layer table: what it shows, what each
// control does to the example, and what OK and Cancel leave in the record.
#include "app/LayerPropertiesDialog.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedLayerPropDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

class LayerPropTest : public ::testing::Test {
protected:
    LayerPropTest() {
        layers.AddLayer(3, "Poly", LayerRGB(10, 20, 30), 2, 1, true);
        layers.AddLayer(7, "Metal", LayerRGB(0, 0, 128), 0, 0, true);
    }
    TLayerPropDialog Dialog() {
        return TLayerPropDialog(
            3, layers,
            [this](const std::string& caption, const std::string& prompt,
                   const std::string& text) -> std::optional<std::string> {
                inputs.push_back({caption + "|" + prompt, text});
                if (typed.empty()) return std::nullopt;
                std::string t = typed.front();
                typed.pop_front();
                return t;
            },
            [this](int from, int to) { renumbered.emplace_back(from, to); });
    }
    const LayerRecord& Record(int n) { return layers.Lock()[n]; }

    TLayers layers{256};
    std::deque<std::string> typed;
    std::vector<std::pair<std::string, std::string>> inputs;   // caption|prompt, text offered
    std::vector<std::pair<int, int>> renumbered;
    RecordingMessageBoxes boxes;
};

TEST_F(LayerPropTest, SetUpShowsTheRecordAndTheDefaultShortName) {
    TLayerPropDialog d = Dialog();
    const LayerPropFields& f = d.Fields();
    EXPECT_EQ(f.layerName, "Poly");
    EXPECT_EQ(f.index, "3");
    EXPECT_EQ(f.rgb, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(f.colour, LayerRGB(10, 20, 30));
    EXPECT_EQ(f.hatch, 2);
    EXPECT_EQ(f.penStyle, 1);
    EXPECT_TRUE(f.defaultShortNames);
    EXPECT_EQ(f.shortName, "L3");
    EXPECT_FALSE(f.shortNameEnabled);

    layers.SetDefaultShortNames(false);
    std::strcpy(layers.Lock()[3].shortName, "PO");
    TLayerPropDialog own = Dialog();
    EXPECT_EQ(own.Fields().shortName, "PO");
    EXPECT_TRUE(own.Fields().shortNameEnabled);
}

TEST_F(LayerPropTest, OkWithoutChangesKeepsTheRecordAndTheNumber) {
    const LayerRecord before = Record(3);
    TLayerPropDialog d = Dialog();
    d.Ok();
    const LayerRecord& after = Record(3);
    EXPECT_EQ(after.colour, before.colour);
    EXPECT_EQ(after.hatch, before.hatch);
    EXPECT_EQ(after.penStyle, before.penStyle);
    EXPECT_EQ(after.brush, before.brush);
    EXPECT_EQ(after.pen, before.pen);
    EXPECT_STREQ(after.name, "Poly");
    EXPECT_STREQ(after.shortName, "L3");
    EXPECT_TRUE(renumbered.empty());
    EXPECT_TRUE(boxes.shown().empty());
}

struct SwatchCase {
    int id;
    std::int32_t colour, hatch, penStyle;
};

TEST_F(LayerPropTest, SwatchesChangeTheExampleAndOkStoresIt) {
    const SwatchCase cases[] = {
        {123, LayerRGB(10, 20, 30), -1, 1},                                      // solid
        {128, LayerRGB(10, 20, 30), 0, 1},                                       // horizontal hatch
        {124, LayerRGB(10, 20, 30), 3, 1},                                       // backward diagonal
        {118, LayerRGB(255, 0, 0), 2, 1},                                        // red
        {107, LayerRGB(0, 0, 128), 2, 1},   {134, LayerRGB(10, 20, 30), 2, 4},   // dash-dot-dot border
        {122, LayerRGB(10, 20, 30), 2, 1},                                       // no swatch
    };
    for (const SwatchCase& c : cases) {
        layers.SetLayer(3, nullptr, LayerRGB(10, 20, 30), 2, 1);
        TLayerPropDialog d = Dialog();
        d.SwatchClicked(c.id);
        const LayerPropFields& f = d.Fields();
        EXPECT_EQ(f.colour, c.colour) << c.id;
        EXPECT_EQ(f.rgb, (std::array<int, 3>{c.colour & 0xFF, (c.colour >> 8) & 0xFF, c.colour >> 16}))
            << c.id;
        d.Ok();
        const LayerRecord& r = Record(3);
        EXPECT_EQ(r.colour, c.colour) << c.id;
        EXPECT_EQ(r.hatch, c.hatch) << c.id;
        EXPECT_EQ(r.penStyle, c.penStyle) << c.id;
        EXPECT_EQ(r.brush, (LayerBrush{c.colour, c.hatch})) << c.id;
        EXPECT_EQ(r.pen, (LayerPen{c.penStyle, 1, c.colour})) << c.id;
    }
}

TEST_F(LayerPropTest, TheColourBarsMakeTheColourWhenAScrollEnds) {
    TLayerPropDialog d = Dialog();
    d.ScrollEnded(0, 255);
    d.ScrollEnded(1, 0);
    d.ScrollEnded(2, 0);
    EXPECT_EQ(d.Fields().colour, LayerRGB(255, 0, 0));
    d.ScrollEnded(3, 99);   // no such bar
    EXPECT_EQ(d.Fields().colour, LayerRGB(255, 0, 0));
    d.Ok();
    EXPECT_EQ(Record(3).colour, LayerRGB(255, 0, 0));
    EXPECT_EQ(Record(3).brush.colour, LayerRGB(255, 0, 0));
    EXPECT_EQ(Record(3).pen.colour, LayerRGB(255, 0, 0));
}

TEST_F(LayerPropTest, CheckingDefaultShortNamesCopiesTheTypedNameEvenWhenCancelled) {
    layers.SetDefaultShortNames(false);
    ScriptedLayerPropDialog form;
    form.answers.push_back([](LayerPropEvents& d) {
        d.Fields().shortName = "XY";
        d.DefaultShortNamesClicked(true);
        EXPECT_EQ(d.Fields().shortName, "L3");
        EXPECT_FALSE(d.Fields().shortNameEnabled);
        d.Fields().layerName = "Renamed";
        return false;
    });
    TLayerPropDialog dialog = Dialog();
    EXPECT_EQ(dialog.Execute(), TLayerPropDialog::IDCANCEL);
    EXPECT_STREQ(Record(3).shortName, "XY");
    EXPECT_STREQ(Record(3).name, "Poly");
    EXPECT_FALSE(layers.DefaultShortNames());

    // Unchecking shows the record's short name again; OK then stores the edit and the flag.
    form.answers.push_back([](LayerPropEvents& d) {
        d.DefaultShortNamesClicked(true);
        d.DefaultShortNamesClicked(false);
        EXPECT_EQ(d.Fields().shortName, "XY");
        EXPECT_TRUE(d.Fields().shortNameEnabled);
        d.Fields().shortName = "ABCDEFGHIJKLMNOPQRST";
        d.Fields().layerName = std::string(80, 'n');
        return true;
    });
    EXPECT_EQ(Dialog().Execute(), TLayerPropDialog::IDOK);
    EXPECT_STREQ(Record(3).shortName, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(std::string(Record(3).name), std::string(63, 'n'));
    EXPECT_FALSE(layers.DefaultShortNames());
    EXPECT_EQ(form.shown.size(), 2u);
}

TEST_F(LayerPropTest, ChangeRefusesBadAndUsedIndicesAndOkRenumbers) {
    typed = {"300", "7", "3", "0", "9"};
    TLayerPropDialog d = Dialog();
    d.ChangeClicked();
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"Layer index must be between 1 and 255", "Layer already exists!",
                                        "Layer already exists!", "Layer index must be between 1 and 255"}));
    ASSERT_EQ(inputs.size(), 5u);
    EXPECT_EQ(inputs[0].first, "New index|Input new index (1..255):");
    // Each retry offers the text as typed.
    EXPECT_EQ(inputs[0].second, "3");
    EXPECT_EQ(inputs[1].second, "300");
    EXPECT_EQ(inputs[4].second, "0");
    EXPECT_EQ(d.Fields().index, "9");
    EXPECT_TRUE(renumbered.empty());
    d.Ok();
    EXPECT_EQ(renumbered, (std::vector<std::pair<int, int>>{{3, 9}}));

    // Cancel in the input box keeps the index shown.
    typed.clear();
    TLayerPropDialog again = Dialog();
    again.ChangeClicked();
    EXPECT_EQ(again.Fields().index, "3");
}

}   // namespace
