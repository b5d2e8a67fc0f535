// The Qt forms of the settings dialogs, driven on the offscreen platform through the
// commands that open them.
#include "FormDriving.h"
#include "qt/QtSettingsDialogs.h"
#include "ui/RecordingMessageBoxes.h"
#include "app/Settingsdialogs.h"
#include "core/Unitmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The settings commands reach their dialogs through the installed service, so a test keeps one of
// these for its whole length. The destructor body runs before the member forms is destroyed, so
// the service is taken out while it still exists. The main form is shared between tests, and
// resetting its settings keeps one test's values from reaching the next.
struct Forms {
    Forms() { InstallSettingsDialogService(&forms); }
    ~Forms() {
        InstallSettingsDialogService(nullptr);
        VexMainForm().Settings = EditorSettings{};
    }
    QtSettingsDialogs forms;
};

}  // namespace

TEST(SettingsForms, AWidthTypedAsTextIsAConversionErrorAndTheEndStyleStaysStored) {
    Forms installed;
    RecordingMessageBoxes boxes;
    VexMainForm().Settings.WireWidth = 2500;
    // Set up before the command, because the command returns only after the form has closed.
    WhenFormShows<TWireSettingsDlg>([](TWireSettingsDlg& f) {
        EXPECT_EQ(f.windowTitle(), "Wire settings...");
        EXPECT_EQ(f.EditW->text(), "2.5");
        EXPECT_TRUE(f.RadioRound->isChecked());
        ASSERT_NE(f.HelpBtn, nullptr);
        // Only a point works as the decimal sign; 12,5 is refused, not read as 12.
        Type(f.EditW, "12,5");
        ClickIndicator(f.RadioExtended);
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    ActionWireThicknessExecute();
    // The refused width does not undo the style chosen in the same form: 2 is stored beside the
    // old 2500 nm.
    EXPECT_EQ(VexMainForm().Settings.WireStyle, 2);
    EXPECT_EQ(VexMainForm().Settings.WireWidth, 2500);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"'12,5' is not a valid floating point value"}));
}

TEST(SettingsForms, ATextHeightBeyondItsFieldIsRefusedAndCancelStoresNothing) {
    Forms installed;
    RecordingMessageBoxes boxes;
    WhenFormShows<TTextPropertiesDlg>([](TTextPropertiesDlg& f) {
        EXPECT_EQ(f.EditSize->text(), "2000");
        EXPECT_EQ(f.EditAngle->text(), "0");
        // This is a well-formed number, but 1e12 micrometres are 1e15 nm, far beyond a 32-bit
        // height, so it gets the same message as text would.
        Type(f.EditSize, "1e12");
        Type(f.EditAngle, "30");
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    ActionTextPropertiesExecute();
    EXPECT_EQ(VexMainForm().Settings.TextHeight, 2000000);
    // The angle typed was a plain number, yet it is dropped together with the refused height,
    // unlike the style in the wire dialog.
    EXPECT_EQ(VexMainForm().Settings.TextAngle, 0);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"'1e12' is not a valid floating point value"}));
    WhenFormShows<TTextPropertiesDlg>([](TTextPropertiesDlg& f) {
        Type(f.EditSize, "7");
        QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
    });
    ActionTextPropertiesExecute();
    EXPECT_EQ(VexMainForm().Settings.TextHeight, 2000000);
}

TEST(SettingsForms, ChoosingAMaskPresetFillsAndLocksTheSizes) {
    Forms installed;
    BackgroundSettings b;
    // With size 0 the two size fields are open to the user, and 1000000 nm shows as 1000
    // micrometres.
    b.MaskSize = 0;
    b.HSize = 1000000;
    WhenFormShows<TMaskSizeDlg>([](TMaskSizeDlg& f) {
        EXPECT_TRUE(f.EditHSize->isEnabled());
        EXPECT_EQ(f.EditHSize->text(), "1000");
        EXPECT_EQ(f.ComboWafer->currentText(), "4 inch");
        f.ComboMaskSize->setCurrentIndex(4);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to run the form's reaction to it.
        emit f.ComboMaskSize->activated(4);
        EXPECT_EQ(f.EditHSize->text(), "152400");
        EXPECT_EQ(f.EditVSize->text(), "152400");
        EXPECT_FALSE(f.EditHSize->isEnabled());
        QTest::mouseClick(f.CheckBoxWarn, Qt::LeftButton, {}, QPoint(6, f.CheckBoxWarn->height() / 2));
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    ActionMaskSizeExecute(b);
    EXPECT_EQ(b.MaskSize, 4);
    // 152400 micrometres are six inches, 6 * 25400, held here in nanometres.
    EXPECT_EQ(b.HSize, 152400000);
    EXPECT_EQ(b.VSize, 152400000);
    EXPECT_TRUE(b.ShowWarning);
}

TEST(SettingsForms, PreferencesTakeTheDefaultsForText) {
    Forms installed;
    WhenFormShows<TPreferencesDlg>([](TPreferencesDlg& f) {
        EXPECT_EQ(f.Edit1->text(), "72");
        // Text here is not refused as in the wire dialog: abc and many end as 72 and 200, which
        // are also the values held before, while the 48 between them is stored.
        Type(f.Edit1, "abc");
        Type(f.Edit2, "48");
        Type(f.Edit3, "many");
        QTest::mouseClick(f.CheckBox1, Qt::LeftButton, {}, QPoint(6, f.CheckBox1->height() / 2));
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    ActionPreferencesExecute();
    EXPECT_EQ(VexMainForm().Settings.CircleNumSegments, 72);
    EXPECT_EQ(VexMainForm().Settings.RingNumSegments, 48);
    EXPECT_EQ(VexMainForm().Settings.MaxPolyNodes, 200);
    EXPECT_FALSE(VexMainForm().Settings.AllNodes);
}

TEST(SettingsForms, TheMainSymbolChoiceListsTheNamesWithTheFirstChosen) {
    WhenFormShows<TSelectMainsymbolDlg>([](TSelectMainsymbolDlg& f) {
        EXPECT_EQ(f.windowTitle(), "Main symbol");
        EXPECT_EQ(f.SymbolCombo->count(), 3);
        EXPECT_EQ(f.SymbolCombo->currentIndex(), 0);
        f.SymbolCombo->setCurrentIndex(2);
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    });
    // Calls the Qt function directly, so no service is installed. The result is an index into the
    // names, and cancel gives nullopt, which keeps it apart from index 0.
    EXPECT_EQ(QtSelectMainSymbol({"A", "B", "C"}), 2);
    WhenFormShows<TSelectMainsymbolDlg>([](TSelectMainsymbolDlg& f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); });
    EXPECT_EQ(QtSelectMainSymbol({"A"}), std::nullopt);
}

TEST(SettingsForms, TheHelpButtonOpensTheDialogsContext) {
    int opened = 0;
    SetDialogHelpHandler([&](int context) { opened = context; });
    TSymbolPropertiesDlg form;
    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    // The handler refers to the local variable opened, so it must be gone before the test returns.
    SetDialogHelpHandler({});
    EXPECT_EQ(opened, 2250);
}

TEST(SettingsForms, TheSplashClosesItselfAndTheAboutBoxWaitsForOk) {
    Forms installed;
    QElapsedTimer clock;
    clock.start();
    ShowSplash();
    // ShowSplash returns only once its time is up, so the clock runs around the call. Only a lower
    // limit is checked, as a busy machine may take longer.
    EXPECT_GE(clock.elapsed(), 1400);
    TAboutBox about(nullptr, false);
    about.show();
    about.Timer1Timer();   // the timer does nothing while OK is shown
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.size(), QSize(339, 251));
    QTest::mouseClick(about.OKButton, Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}
