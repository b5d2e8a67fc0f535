/*
 * Covers the drill and VEX file forms, each first as a bare form and then through the modal
 * service. Fill and Fields carry the values between the struct and the controls, and the service
 * copies them back to the caller only on OK. Since each show call blocks until its form closes,
 * the clicks are queued with WhenFormShows before it; each test then cancels a second run to see
 * that the fields stay.
 */
#include "qt/QtReaderFileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A radio button or check box takes a click on its indicator, at the left end.
void ClickIndicator(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// `act` runs from the modal form's event loop, so it is copied into the timer's lambda, and it
// must press OK or Cancel for the show call to return.
template <class Form>
void WhenFormShows(std::function<void(Form&)> act) {
    QTimer::singleShot(0, [act] {
        auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        act(*form);
    });
}

TEST(TapFileForm, ShowsTheFieldsAndOkTakesWhatWasTyped) {
    TTapFileDialog form;
    // The last member is the unit: true checks Inches, false Millimeters.
    form.Fill({"2", "4", true});
    EXPECT_EQ(form.windowTitle(), "Drill File Options...");
    EXPECT_EQ(form.IntegerDigits->text(), "2");
    EXPECT_TRUE(form.Inches->isChecked());
    EXPECT_FALSE(form.Millimeters->isChecked());
    // Each edit holds at most 15 characters.
    form.IntegerDigits->setText("12345678901234567890");
    EXPECT_EQ(form.IntegerDigits->text().size(), 15);

    QtReaderFileDialogs dialogs;
    TapFileFields f{"2", "4", true};
    WhenFormShows<TTapFileDialog>([](TTapFileDialog& shown) {
        shown.IntegerDigits->clear();
        QTest::keyClicks(shown.IntegerDigits, "3");
        shown.DecimalDigits->clear();
        // The edit takes a letter as it is, so the text must reach the caller unchanged.
        QTest::keyClicks(shown.DecimalDigits, "x");
        ClickIndicator(shown.Millimeters);
        QTest::mouseClick(shown.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(dialogs.ShowTapFile(f));
    // What the edits hold, converted by the reader (text that is no number gives 0 there).
    EXPECT_EQ(f, (TapFileFields{"3", "x", false}));
    WhenFormShows<TTapFileDialog>([](TTapFileDialog& shown) {
        ClickIndicator(shown.Inches);
        QTest::mouseClick(shown.CancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(dialogs.ShowTapFile(f));
    // Inches was clicked before Cancel; a write-back would turn the last member to true.
    EXPECT_EQ(f, (TapFileFields{"3", "x", false}));
}

TEST(VexFileForm, UnitAndWireChoiceAndTheDisabledCheckBox) {
    TVEXFileDialog form;
    EXPECT_EQ(form.windowTitle(), "Import/export VEX format...");
    // The members are the unit's index, the wire choice and whether the wire box is enabled: 2 is
    // UnitHundredth.
    form.Fill({2, false, true});
    EXPECT_TRUE(form.UnitHundredth->isChecked());
    EXPECT_FALSE(form.WiresAsBoxes->isChecked());
    EXPECT_TRUE(form.WiresAsBoxes->isEnabled());
    form.Fill({-1, true, false});
    EXPECT_FALSE(form.WiresAsBoxes->isEnabled());
    // A disabled box still reports its check mark, and unit -1 means that no button is checked.
    EXPECT_EQ(form.Fields(), (VexFileFields{-1, true, false}));

    QtReaderFileDialogs dialogs;
    VexFileFields f{0, true, true};
    WhenFormShows<TVEXFileDialog>([](TVEXFileDialog& shown) {
        ClickIndicator(shown.UnitTenth);
        // The box starts checked from f, so one click clears it.
        ClickIndicator(shown.WiresAsBoxes);
        QTest::mouseClick(shown.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(dialogs.ShowVexFile(f));
    // UnitTenth has index 1; the enabled flag comes back as it went in.
    EXPECT_EQ(f, (VexFileFields{1, false, true}));
    WhenFormShows<TVEXFileDialog>([](TVEXFileDialog& shown) {
        ClickIndicator(shown.Unit1);
        QTest::mouseClick(shown.CancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(dialogs.ShowVexFile(f));
    EXPECT_EQ(f, (VexFileFields{1, false, true}));
}

}  // namespace
