// The settings dialogs' fill and store and the commands that open them, on scripted forms.
#include "app/Settingsdialogs.h"

#include "profile/IniFile.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/ScriptedSettingsDialogs.h"
#include "view/Symbolproperties.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitsymbol.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

// An inert owner whose one use is its address: CountingMainWindow returns it to say that a layout
// window is active.
class NoOwner : public LayoutOwnerWindow {
public:
    void PostClose() override {}
    std::vector<std::int32_t> RulerGuideLines(bool) const override { return {}; }
    void SetRulerGuideLines(bool, const std::vector<std::int32_t>&) override {}
};

// A main window with or without an active layout window that counts redraws and the
// endings of pending input.
class CountingMainWindow : public MainWindowServices {
public:
    // Installs itself for its lifetime. The destructor installs null and does not bring back an
    // earlier service, so a test keeps one of these at a time.
    explicit CountingMainWindow(bool windowActive) : active_(windowActive) { InstallMainWindowServices(this); }
    ~CountingMainWindow() override { InstallMainWindowServices(nullptr); }
    LayoutOwnerWindow* ActiveLayoutWindow() override { return active_ ? &owner_ : nullptr; }
    void SetMode(int mode) override { EditMode = mode; }
    void SetStatusText(std::string_view) override {}
    void ShowCoordinates(std::int32_t, std::int32_t) override {}
    void ShowProgressBar() override {}
    void HideProgressBar() override {}
    void SetProgressBar(int) override {}
    void RedrawActiveView() override { ++redraws; }
    void ShowHint(std::string_view) override {}
    void EndPendingInput() override { ++pendingEnded; }
    MaskWarning SaveWarningMask() const override { return {}; }
    int redraws = 0;
    int pendingEnded = 0;

private:
    bool active_;
    NoOwner owner_;
};

// Builds an answer that presses OK, after applying the edit if there is one. Without an edit the
// fields go back just as the dialog was filled. The edit is captured by value, so the answer can
// wait in a queue after this call has returned.
template <class Fields>
std::function<bool(Fields&)> Ok(std::function<void(Fields&)> edit = {}) {
    return [edit](Fields& f) {
        if (edit) edit(f);
        return true;
    };
}

// The face name starts at byte 28 and is read up to its zero byte, so a font written by a test
// needs that terminator.
std::string Face(const FontBytes& f) { return reinterpret_cast<const char*>(f.data() + 28); }
std::int32_t Height(const FontBytes& f) {
    // The low byte comes first. Joining the bytes as unsigned keeps the shift by 24 clear of
    // signed overflow, and the cast then restores the sign: 00 F8 FF FF gives -2048.
    return std::int32_t(std::uint32_t(f[0]) | std::uint32_t(f[1]) << 8 | std::uint32_t(f[2]) << 16 |
                        std::uint32_t(f[3]) << 24);
}

}  // namespace

// ---- dialog base ----

struct FloatCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the list and hold
    // letters, digits or underscores, without blanks.
    const char* name;
    const char* text;
    // Empty means that the text is refused, which the comparison keeps apart from a converted 0.
    std::optional<double> expected;
};
class DialogTextToFloat : public ::testing::TestWithParam<FloatCase> {};
TEST_P(DialogTextToFloat, ConvertsOnlyWholeFiniteNumbers) { EXPECT_EQ(TextToFloat(GetParam().text), GetParam().expected); }
// The refused texts include ones that the C library's strtod would take in part or whole: it reads
// 12 from "12abc", overflows to infinity on "1e999" and accepts the words "inf" and "nan".
INSTANTIATE_TEST_SUITE_P(Texts, DialogTextToFloat, ::testing::Values(
    FloatCase{"Plain", "152400", 152400.0},
    FloatCase{"Fraction", "1.5", 1.5},
    FloatCase{"Blanks", "  -2.25 ", -2.25},
    FloatCase{"Exponent", "1e3", 1000.0},
    FloatCase{"Comma", "1,5", std::nullopt},
    FloatCase{"TrailingText", "12abc", std::nullopt},
    FloatCase{"Empty", "", std::nullopt},
    FloatCase{"Infinite", "1e999", std::nullopt},
    FloatCase{"Word", "inf", std::nullopt},
    FloatCase{"NotANumber", "nan", std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A fraction is refused and not cut to 7, a sign needs digits after it, and 2147483648 is one more
// than a 32-bit integer holds. Blanks around the number do no harm.
TEST(DialogBase, TextToIntTakesOnlyIntegersThatFit) {
    EXPECT_EQ(TextToInt(" 72 "), 72);
    EXPECT_EQ(TextToInt("-16"), -16);
    EXPECT_EQ(TextToInt("7.5"), std::nullopt);
    EXPECT_EQ(TextToInt("+"), std::nullopt);
    EXPECT_EQ(TextToInt("2147483648"), std::nullopt);
    EXPECT_EQ(TextToInt("abc"), std::nullopt);
}

// Fields are stored in order; the first that does not convert shows the conversion error,
// stays unstored, and no later field is stored.
TEST(DialogBase, TheFirstFieldThatDoesNotConvertEndsTheStore) {
    RecordingMessageBoxes boxes;
    std::int32_t a = 1, b = 2, c = 3;
    bool later = false;
    DialogStore store;
    // Micron turns micrometres into whole nanometres: "2.0005" is 2000.5 and is stored as 2001.
    // "12x" then ends the chain, so the "5" is not stored although it is a valid number, and the
    // callback does not run.
    store.Micron("2.0005", a).Micron("12x", b).Millidegrees("5", c).Then([&] { later = true; });
    EXPECT_FALSE(store.Ok());
    EXPECT_EQ(a, 2001);   // halves away from zero
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_FALSE(later);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "'12x' is not a valid floating point value");
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
}

// A number beyond what the field holds used to wrap around; it is refused like text.
TEST(DialogBase, ANumberThatDoesNotFitItsFieldIsAConversionError) {
    RecordingMessageBoxes boxes;
    std::int32_t nm = 5;
    // 2147484 um is 2147484000 nm, 353 above the largest 32-bit value, while 1e300 is a finite
    // double far outside it. Each line builds its own store, so the second refusal does not merely
    // follow from the first.
    EXPECT_FALSE(DialogStore().Micron("2147484", nm).Ok());
    EXPECT_FALSE(DialogStore().Micron("1e300", nm).Ok());
    EXPECT_EQ(nm, 5);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"'2147484' is not a valid floating point value",
                                                       "'1e300' is not a valid floating point value"}));
    // The lower bound itself still fits: -2147483.648 um is exactly -2147483648 nm.
    EXPECT_TRUE(DialogStore().Micron("-2147483.648", nm).Ok());
    EXPECT_EQ(nm, INT32_MIN);
}

// setlocale changes the whole process. Both results are therefore taken first and the "C" locale
// is set again before the checks, so that tests run later in this process do not meet a decimal
// comma.
TEST(DialogBase, NumbersAreShownAndReadWithAPointUnderADecimalCommaLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string shown = GeneralFloatText(1234.567);
    const std::optional<double> read = TextToFloat("1.5");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(shown, "1234.567");
    EXPECT_EQ(read, 1.5);
}

// ---- About ----

TEST(AboutBox, FromTheMenuItStaysAndAsSplashItClosesItself) {
    CountingMainWindow main(true);
    ScriptedSettingsDialogs dialogs;
    ShowSplash();
    HelpAbout();
    // One flag is recorded for each showing, in order: true from ShowSplash, false from HelpAbout.
    EXPECT_EQ(dialogs.about, (std::vector<bool>{true, false}));
    EXPECT_EQ(main.pendingEnded, 1);   // the menu command ends pending input first
}

// ---- Mask size ----

TEST(MaskSizeDialog, FillsFromTheBackground) {
    // MaskSize 0 is the custom size, the case in which the two edits can be typed in. The sizes
    // are held in nanometres and shown in micrometres without trailing zeros, so 100000500 becomes
    // "100000.5" and 50000000 becomes "50000".
    BackgroundSettings b;
    b.MaskSize = 0;
    b.HSize = 100000500;
    b.VSize = 50000000;
    b.ShowWarning = true;
    b.ShowWafer = false;
    const MaskSizeFields f = FillMaskSize(b);
    EXPECT_EQ(f, (MaskSizeFields{0, 2, true, true, false, "100000.5", "50000"}));
    EXPECT_TRUE(MaskSizeEditsEnabled(f));
    // Fresh settings hold a preset, so their edits are disabled.
    EXPECT_FALSE(MaskSizeEditsEnabled(FillMaskSize(BackgroundSettings{})));
}

TEST(MaskSizeDialog, APresetPutsItsSizeIntoBothEditsAndOkStoresItAsCustomSize) {
    CountingMainWindow main(true);
    ScriptedSettingsDialogs dialogs;
    BackgroundSettings b;
    dialogs.maskSizeAnswers.push_back(Ok<MaskSizeFields>([](MaskSizeFields& f) {
        ChooseMaskPreset(f, 0);   // "Custom" leaves the text
        EXPECT_EQ(f.hSize, "127000");
        ChooseMaskPreset(f, 4);   // "6 inch x 6 inch"
        EXPECT_EQ(f.hSize, "152400");
        EXPECT_EQ(f.vSize, "152400");
        EXPECT_FALSE(MaskSizeEditsEnabled(f));
    }));
    ActionMaskSizeExecute(b);
    // Choosing the preset changed both the index and the texts, and OK stores them together: index
    // 4, and 152400 um as 152400000 nm for each side.
    EXPECT_EQ(b.MaskSize, 4);
    EXPECT_EQ(b.HSize, 152400000);
    EXPECT_EQ(b.VSize, 152400000);
    EXPECT_EQ(main.redraws, 1);
}

TEST(MaskSizeDialog, OkWithoutChangesRedrawsOnlyACustomMask) {
    CountingMainWindow main(true);
    ScriptedSettingsDialogs dialogs;
    // Fresh settings hold a preset, and OK without an edit leaves the picture as it was. The
    // redraw count runs on through the test, so the final 1 still belongs to the custom mask
    // alone.
    BackgroundSettings preset;
    dialogs.maskSizeAnswers.push_back(Ok<MaskSizeFields>());
    ActionMaskSizeExecute(preset);
    EXPECT_EQ(main.redraws, 0);
    BackgroundSettings custom;
    custom.MaskSize = 0;
    dialogs.maskSizeAnswers.push_back(Ok<MaskSizeFields>());
    ActionMaskSizeExecute(custom);
    EXPECT_EQ(main.redraws, 1);
    dialogs.maskSizeAnswers.push_back(Ok<MaskSizeFields>([](MaskSizeFields& f) { f.showWarning = true; }));
    ActionMaskSizeExecute(preset);
    EXPECT_TRUE(preset.ShowWarning);
    EXPECT_EQ(main.redraws, 1);   // the warning switch draws nothing
}

TEST(MaskSizeDialog, CancelChangesNothing) {
    CountingMainWindow main(true);
    ScriptedSettingsDialogs dialogs;
    BackgroundSettings b;
    // The answer edits the fields and then cancels. The settings stay equal to fresh ones because
    // the edit reached the dialog's fields and not the settings behind them.
    dialogs.maskSizeAnswers.push_back([](MaskSizeFields& f) {
        f.maskSize = 1;
        return false;
    });
    ActionMaskSizeExecute(b);
    EXPECT_EQ(b, BackgroundSettings{});
    EXPECT_EQ(main.redraws, 0);
}

TEST(MaskSizeDialog, ASizeThatDoesNotConvertLeavesTheSwitchesStoredAndTheSizesAndWarningNot) {
    RecordingMessageBoxes boxes;
    BackgroundSettings b;
    // Filling from the settings first gives every field a valid value, so what the store does
    // follows from the edits below.
    MaskSizeFields f = FillMaskSize(b);
    f.maskSize = 0;
    f.waferSize = 3;
    f.showMask = false;
    f.showWafer = false;
    f.showWarning = true;
    f.hSize = "1000";
    f.vSize = "big";
    // The mask and wafer choices and the two show switches are stored whatever the texts hold. The
    // sizes follow, width before height, and the warning switch comes last, so "big" in the height
    // keeps both the height and the warning from being stored.
    StoreMaskSize(f, b);
    EXPECT_EQ(b.MaskSize, 0);
    EXPECT_EQ(b.WaferSize, 3);
    EXPECT_FALSE(b.ShowMask);
    EXPECT_FALSE(b.ShowWafer);
    EXPECT_EQ(b.HSize, 1000000);   // stored before the failing one
    EXPECT_EQ(b.VSize, 127000000);
    EXPECT_FALSE(b.ShowWarning);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"'big' is not a valid floating point value"}));
}

// A typed size of no length (zero, negative, or below half a nanometre) is refused like text
// that does not convert: the size before it stays stored, it and the warning switch do not.
TEST(MaskSizeDialog, ASizeOfZeroOrLessIsRefusedLikeAConversionError) {
    struct Case {
        const char* hSize;
        const char* vSize;
        // The width expected afterwards: 127000000, the value of fresh settings, where the width
        // itself is refused, or the typed width where the height is the one refused.
        std::int32_t hStored;
        const char* refused;
    };
    // The sign and the rounded result both count. "-0.001" is -1 nm, and "0.0004" is 0.4 nm, which
    // rounds to 0 and is refused although the typed number is above zero.
    const Case cases[] = {{"0", "1000", 127000000, "0"},
                          {"-5", "1000", 127000000, "-5"},
                          {"1000", "-0.001", 1000000, "-0.001"},
                          {"0.0004", "1000", 127000000, "0.0004"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hSize) + " x " + c.vSize);
        // New for each case, so the texts compared below hold this case's message and no earlier
        // one.
        RecordingMessageBoxes boxes;
        BackgroundSettings b;
        MaskSizeFields f = FillMaskSize(b);
        f.maskSize = 0;
        // The opposite of the current value, so a store that went on past the refused size would
        // show.
        f.showWarning = !b.ShowWarning;
        f.hSize = c.hSize;
        f.vSize = c.vSize;
        StoreMaskSize(f, b);
        EXPECT_EQ(b.MaskSize, 0);
        EXPECT_EQ(b.HSize, c.hStored);
        EXPECT_EQ(b.VSize, 127000000);
        EXPECT_EQ(b.ShowWarning, BackgroundSettings{}.ShowWarning);
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"'" + std::string(c.refused) + "' is not a valid floating point value"}));
    }
    // The least size there is still goes through.
    RecordingMessageBoxes boxes;
    BackgroundSettings b;
    MaskSizeFields f = FillMaskSize(b);
    // "0.001" is exactly 1 nm, and "0.0005" is 0.5 nm, which rounds away from zero to 1. The mask
    // choice is still the preset here, so typed sizes are stored under a preset too.
    f.hSize = "0.001";
    f.vSize = "0.0005";
    StoreMaskSize(f, b);
    EXPECT_EQ(b.HSize, 1);
    EXPECT_EQ(b.VSize, 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(MaskSettings, SectionRoundTripWithDefaultsAndBadSizes) {
    IniFile ini;
    // Neither size can be used: one is no number and the other is too large for the field, so both
    // keep 127000000. The keys that are absent, such as Size and Wafer, come out below with their
    // defaults.
    ini.SetText("[Mask]\nHSize=abc\nVSize=99999999999\nShowWafer=0\n");
    BackgroundSettings b;
    LoadBackgroundSettings(ini, b);
    EXPECT_EQ(b.HSize, 127000000);
    EXPECT_EQ(b.VSize, 127000000);
    EXPECT_FALSE(b.ShowWafer);
    EXPECT_TRUE(b.ShowWarning);   // on by default once there is a settings file
    // The section holds whole micrometres: 100000400 nm is 100000.4 um and is written as 100000,
    // so the 400 nm do not survive a save.
    b.HSize = 100000400;
    IniFile out;
    SaveBackgroundSettings(out, b);
    EXPECT_EQ(out.Text(), "[Mask]\nSize=3\nHSize=100000\nVSize=127000\nWafer=2\nShowMask=1\nShowWafer=0\nShowWarning=1\n");
}

// ---- Preferences ----

struct PreferencesCase {
    const char* name;
    // The fields as the user leaves them, in the order all nodes, split large polygons, circle
    // segments, ring segments, polygon nodes. The numbers after it are what the settings must hold
    // once OK has stored them.
    PreferencesFields typed;
    int circles, rings, nodes;
    bool redraw;
};
class PreferencesDialog : public ::testing::TestWithParam<PreferencesCase> {};
TEST_P(PreferencesDialog, StoresIntegersOrTheirDefaultsInRange) {
    CountingMainWindow main(true);
    ScriptedSettingsDialogs dialogs;
    // The ring count to compare with. A case redraws when its stored ring count differs from 72,
    // as 48 and 16 do; changed circle segments or node limits alone cause no redraw.
    main.Settings.RingNumSegments = 72;
    const PreferencesFields typed = GetParam().typed;
    dialogs.preferencesAnswers.push_back(Ok<PreferencesFields>([typed](PreferencesFields& f) { f = typed; }));
    ActionPreferencesExecute();
    EXPECT_EQ(main.Settings.CircleNumSegments, GetParam().circles);
    EXPECT_EQ(main.Settings.RingNumSegments, GetParam().rings);
    EXPECT_EQ(main.Settings.MaxPolyNodes, GetParam().nodes);
    EXPECT_EQ(main.Settings.AllNodes, typed.allNodes);
    EXPECT_EQ(main.Settings.SplitLargePolygons, typed.splitLargePolygons);
    EXPECT_EQ(main.redraws, GetParam().redraw ? 1 : 0);
}
// A number that fits an integer but lies out of range goes to the nearest bound: 0 gives 16 and
// 100000 gives 512. Text, or a number too large for an integer, gives the default instead, so
// 99999999999 ring segments become 72 and not 512.
INSTANTIATE_TEST_SUITE_P(Typed, PreferencesDialog, ::testing::Values(
    PreferencesCase{"OnlyCirclesChangedNoRedraw", {true, true, "100", "72", "200"}, 100, 72, 200, false},
    PreferencesCase{"RingsChangedRedraw", {false, false, "36", "48", "500"}, 36, 48, 500, true},
    PreferencesCase{"TextGivesDefaults", {true, false, "many", "x", "lots"}, 72, 72, 200, false},
    PreferencesCase{"ZeroSegmentsToLowerBound", {true, true, "0", "-5", "3"}, 16, 16, 16, true},
    PreferencesCase{"HugeToUpperBound", {true, true, "100000", "99999999999", "40000"}, 512, 72, MaxPolyNodesMax, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The values not set here show the defaults: 72 ring segments, 200 polygon nodes, and splitting
// switched on.
TEST(PreferencesDialogFill, ShowsTheSettingsInDecimal) {
    EditorSettings s;
    s.AllNodes = false;
    s.CircleNumSegments = 100;
    EXPECT_EQ(FillPreferences(s), (PreferencesFields{false, true, "100", "72", "200"}));
}

// ---- Wire settings ----

TEST(WireSettingsDialog, FillsAndStoresStyleThenWidth) {
    // No layout window is active, and the command still shows its dialog and stores the result.
    CountingMainWindow main(false);
    ScriptedSettingsDialogs dialogs;
    main.Settings.WireWidth = 1499;
    main.Settings.WireStyle = 2;
    dialogs.wireSettingsAnswers.push_back(Ok<WireSettingsFields>([](WireSettingsFields& f) {
        f.endStyle = 1;
        f.width = "2.5";
    }));
    ActionWireThicknessExecute();
    ASSERT_EQ(dialogs.wireSettingsShown.size(), 1u);
    // The recorded fields are those the dialog opened with, before the answer changed them: 1499
    // nm reads "1.499".
    EXPECT_EQ(dialogs.wireSettingsShown[0], (WireSettingsFields{"1.499", 2}));
    EXPECT_EQ(main.Settings.WireStyle, 1);
    EXPECT_EQ(main.Settings.WireWidth, 2500);
}

TEST(WireSettingsDialog, AWidthThatDoesNotConvertStoresTheEndStyleOnly) {
    RecordingMessageBoxes boxes;
    EditorSettings s;
    // The end style is stored before the width is converted, so a refused width returns false with
    // the style already changed.
    EXPECT_FALSE(StoreWireSettings({"wide", 2}, s));
    EXPECT_EQ(s.WireStyle, 2);
    EXPECT_EQ(s.WireWidth, 100000);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"'wide' is not a valid floating point value"}));
    EXPECT_FALSE(StoreWireSettings({"1e400", -1}, s));   // not finite: refused like text
    EXPECT_EQ(s.WireStyle, 2);                           // no button checked: unchanged
}

// Unlike a mask size, a width of zero or less is not refused: it is moved to the bound and the
// store succeeds without a message. 300000 um is 300000000 nm, which fits the integer, so it is
// the wire's own bound that limits it.
TEST(WireSettingsDialog, WidthsOutsideTheWireFieldAreBroughtToTheNearestBound) {
    EditorSettings s;
    EXPECT_TRUE(StoreWireSettings({"0", 0}, s));
    EXPECT_EQ(s.WireWidth, WireWidthMin);
    EXPECT_TRUE(StoreWireSettings({"-40", 0}, s));
    EXPECT_EQ(s.WireWidth, WireWidthMin);
    EXPECT_TRUE(StoreWireSettings({"300000", 0}, s));
    EXPECT_EQ(s.WireWidth, WireWidthMax);
}

// Wire settings are available in mode 6 and text properties in mode 9. The loops walk modes 1 to
// 10, so enabling either command in another of these modes fails, and the failure prints that
// mode.
TEST(WireSettingsDialog, OnlyInTheWireMode) {
    for (int mode = 1; mode <= 10; ++mode) EXPECT_EQ(ActionWireThicknessUpdate(mode), mode == 6) << mode;
    for (int mode = 1; mode <= 10; ++mode) EXPECT_EQ(ActionTextPropertiesUpdate(mode), mode == 9) << mode;
}

// ---- Text properties ----

TEST(TextPropertiesDialog, FillsAndStoresHeightAndAngle) {
    CountingMainWindow main(false);
    ScriptedSettingsDialogs dialogs;
    main.Settings.TextAngle = -90000;
    // Text properties answers take a second argument, the font button's action, so the
    // one-argument Ok helper does not fit here.
    dialogs.textPropertiesAnswers.push_back([](TextPropertiesFields& f, const std::function<void()>&) {
        f.height = "12.5";
        f.angle = "45.0005";
        return true;
    });
    ActionTextPropertiesExecute();
    ASSERT_EQ(dialogs.textPropertiesShown.size(), 1u);
    EXPECT_EQ(dialogs.textPropertiesShown[0], (TextPropertiesFields{"2000", "-90"}));
    EXPECT_EQ(main.Settings.TextHeight, 12500);
    // Angles are held in thousandths of a degree: 45.0005 is 45000.5 and rounds to 45001, just as
    // -90000 was shown as "-90".
    EXPECT_EQ(main.Settings.TextAngle, 45001);
}

TEST(TextPropertiesDialog, AFailingHeightStoresNothingAndAFailingAngleTheHeightOnly) {
    RecordingMessageBoxes boxes;
    EditorSettings s;
    EXPECT_FALSE(StoreTextProperties({"tall", "10"}, s));
    EXPECT_EQ(s.TextHeight, 2000000);
    EXPECT_EQ(s.TextAngle, 0);
    EXPECT_FALSE(StoreTextProperties({"3", "steep"}, s));
    EXPECT_EQ(s.TextHeight, 3000);
    EXPECT_EQ(s.TextAngle, 0);
    EXPECT_EQ(boxes.texts().size(), 2u);
    // The two fields treat a number out of range differently: 0.2 um is 200 nm and rises to the
    // least height, while an angle of 400 degrees is not brought to a nearest bound but ends as 0.
    EXPECT_TRUE(StoreTextProperties({"0.2", "400"}, s));   // out of range: as the load does
    EXPECT_EQ(s.TextHeight, TextHeightMin);
    EXPECT_EQ(s.TextAngle, 0);
}

TEST(TextPropertiesDialog, TheFontChoiceTakesEffectAtOnceEvenWhenTheDialogIsCancelled) {
    CountingMainWindow main(false);
    ScriptedSettingsDialogs dialogs;
    dialogs.fontAnswers.push_back(Ok<FontDescription>([](FontDescription& f) {
        EXPECT_EQ(Height(f), 18);   // the dialog starts at the size it offers
        // Twelve bytes are the eleven letters and blanks of the name plus its zero byte, which
        // ends the name whatever the longer buffer held after it.
        std::memcpy(f.data() + 28, "Courier New", 12);
    }));
    dialogs.textPropertiesAnswers.push_back([](TextPropertiesFields& f, const std::function<void()>& font) {
        // Presses the font button while the dialog is still open. The chosen face goes straight
        // into the settings, so the false returned below discards the typed height but not the
        // font.
        font();
        f.height = "5";
        return false;
    });
    ActionTextPropertiesExecute();
    EXPECT_EQ(Face(main.Settings.TextFont), "Courier New");
    // The size of 18 exists just for the font dialog: the stored font has its height of -2048 back
    // after OK.
    EXPECT_EQ(Height(main.Settings.TextFont), -2048);
    EXPECT_EQ(main.Settings.TextHeight, 2000000);
}

TEST(TextPropertiesDialog, CancellingTheFontDialogLeavesTheFontWithItsHeight) {
    ScriptedSettingsDialogs dialogs;
    FontBytes font = EditorSettings::DefaultTextFont();
    // Works directly on the caller's font. Comparing all its bytes with the default shows that the
    // 18 given to the dialog was not left behind in it.
    ButtonFontClick(font);   // no answer: cancelled
    EXPECT_EQ(font, EditorSettings::DefaultTextFont());
    ASSERT_EQ(dialogs.fontShown.size(), 1u);
    EXPECT_EQ(Height(dialogs.fontShown[0]), 18);
}

// ---- Symbol properties ----

TEST(SymbolPropertiesDialog, ShowsNameCountAndSizeAndRenamesOnOk) {
    Layout layout;
    SymbolDescription* s = layout.MainSymbol();
    for (int i = 0; i < 300; ++i) s->AddRectangle(0, 0, 10 + i, 10, 1);
    ScriptedSettingsDialogs dialogs;
    dialogs.symbolPropertiesAnswers.push_back(Ok<SymbolPropertiesFields>([](SymbolPropertiesFields& f) { f.name = "Top"; }));
    EXPECT_TRUE(DefinitionPropertiesExecute(*s));
    ASSERT_EQ(dialogs.symbolPropertiesShown.size(), 1u);
    // Holds what the dialog showed before the rename, hence the old name in the caption and the
    // edit. It is read before the next dialog adds an entry.
    const SymbolPropertiesFields& shown = dialogs.symbolPropertiesShown[0];
    EXPECT_EQ(shown.caption, "Properties of MainSymbol");
    EXPECT_EQ(shown.name, "MainSymbol");
    EXPECT_EQ(shown.numObjects, "300");
    // Words of four bytes are turned into whole kilobytes, rounded down, plus one, so the size is
    // never shown as 0: 255 words give 1 and 256 words give 2.
    EXPECT_EQ(shown.sizeKb, std::to_string(s->WordsInUse() * 4 / 1024 + 1));
    EXPECT_EQ(s->Name(), "Top");
    // OK with the same name and Cancel rename nothing.
    dialogs.symbolPropertiesAnswers.push_back(Ok<SymbolPropertiesFields>());
    // This call uses up the queued answer, which keeps the name. The next call finds no answer
    // left and counts as cancelled.
    EXPECT_FALSE(DefinitionPropertiesExecute(*s));
    EXPECT_FALSE(DefinitionPropertiesExecute(*s));
    EXPECT_EQ(s->Name(), "Top");
}

TEST(SymbolPropertiesDialog, AnEmptyNameOrOneInUseIsRefused) {
    Layout layout;
    SymbolDescription* s = layout.MainSymbol();
    // A second symbol in the same layout, so that renaming the main symbol to "Cell" meets a name
    // in use.
    layout.NewSymbol(layout.NextFreeSymbolId(), "Cell");
    ScriptedSettingsDialogs dialogs;
    RecordingMessageBoxes boxes;
    for (const char* name : {"", "Cell"}) {
        dialogs.symbolPropertiesAnswers.push_back(
            Ok<SymbolPropertiesFields>([name](SymbolPropertiesFields& f) { f.name = name; }));
        // Both refusals return false and keep the old name, even though the dialog itself was
        // closed with OK. The messages below appear in the order of the loop, the empty name
        // first.
        EXPECT_FALSE(DefinitionPropertiesExecute(*s)) << name;
        EXPECT_EQ(s->Name(), "MainSymbol");
    }
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"A symbol needs a name.", "A symbol named Cell exists already."}));
    EXPECT_NE(layout.SymbolByName("Cell"), nullptr);
}
