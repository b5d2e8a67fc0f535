/*
 * Tests the EMK, drill and Mann option forms purely through their service, without naming the form
 * classes. A zero timer queued before each show call runs inside the modal loop, takes the active
 * modal widget and finds its controls by their visible text, so a changed caption makes the lookup
 * give null. OK must bring the edited fields back and Cancel must leave the caller's fields
 * untouched.
 */
#include "common/NumberText.h"
#include "qt/QtMaskDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Searches the whole tree below the form and returns the first W whose text matches exactly, or
// null. For a QLineEdit the text is its content, so the tests also use this to ask whether some
// field holds a value, and a null result to show that a caption is gone.
template <class W>
W* Child(QWidget* form, const QString& text) {
    for (W* w : form->findChildren<W*>())
        if (w->text() == text) return w;
    return nullptr;
}

}  // namespace

TEST(MaskForms, EmkUnitSwitchConvertsTheFieldsAndOkTakesThem) {
    QtMaskDialogs service;
    EmkOptionsFields f;
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "EMK options...");
        QRadioButton* mils = Child<QRadioButton>(form, "mils");
        ASSERT_NE(mils, nullptr);
        QTest::mouseClick(mils, Qt::LeftButton, {}, QPoint(6, mils->height() / 2));
        Child<QPushButton>(form, "OK")->click();
    });
    ASSERT_TRUE(service.ShowEmkOptions(f));
    EXPECT_TRUE(f.mils);
    // A mil is 25.4 µm, so 1524 / 25.4 = 60.
    EXPECT_EQ(f.maxFlash, "60");   // 1524 µm
    double unit = 0;
    ASSERT_TRUE(ParseLeadingDouble(f.unit, unit)) << f.unit;   // the field's '.' whatever the locale
    // 0.1 / 25.4 is about 0.003937 and has no short decimal form, so the number is compared and
    // not the text.
    EXPECT_NEAR(unit, 0.1 / 25.4, 1e-12);
}

TEST(MaskForms, DrillOptionsCancelLeavesTheFields) {
    QtMaskDialogs service;
    TapOptionsFields f;
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Drill file options...");
        // The edits are reached by position here; the change must be lost on Cancel.
        form->findChildren<QLineEdit*>()[1]->setText("3");
        Child<QPushButton>(form, "Cancel")->click();
    });
    EXPECT_FALSE(service.ShowTapOptions(f));
    EXPECT_EQ(f, TapOptionsFields{});
}

TEST(MaskForms, MannDialectAndUnitsLoadTheirPresetsAndOkTakesTheFields) {
    QtMaskDialogs service;
    MannOptionsFields f;
    // Scale and angle resolution must survive the preset loads below, unlike the resolution.
    f.scale = "2";
    f.angleResolution = "1";
    f.resolution = "7";   // typed by the user, replaced by the preset
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Mann options...");
        QRadioButton* four = Child<QRadioButton>(form, "Four quadrant, centre at (0,0)");
        QRadioButton* english = Child<QRadioButton>(form, "English (0.1mil)");
        ASSERT_NE(four, nullptr);
        ASSERT_NE(english, nullptr);
        EXPECT_NE(Child<QLabel>(form, "um"), nullptr);
        // Each of the two clicks loads a preset at once, so the new values can be looked up right
        // after it, before OK.
        four->click();
        EXPECT_NE(Child<QLineEdit>(form, "-75"), nullptr);
        EXPECT_NE(Child<QLineEdit>(form, "1500"), nullptr);
        english->click();
        EXPECT_NE(Child<QLineEdit>(form, "-3"), nullptr);
        // The "um" label was found before the switch, so null here means that the caption changed,
        // not that the lookup failed.
        EXPECT_EQ(Child<QLabel>(form, "um"), nullptr);
        EXPECT_NE(Child<QLabel>(form, "mils"), nullptr);
        EXPECT_NE(Child<QLabel>(form, "inch"), nullptr);
        Child<QCheckBox>(form, "Mirror horizontally")->click();
        Child<QPushButton>(form, "OK")->click();
    });
    ASSERT_TRUE(service.ShowMannOptions(f));
    MannOptionsFields expected;
    // Both choices are set before LoadMannPreset, which works on them, and the user's own values
    // after it, so that the preset cannot overwrite them.
    expected.singleQuadrant = false;
    expected.metric = false;
    LoadMannPreset(expected);
    expected.scale = "2";
    expected.angleResolution = "1";
    expected.mirrorX = true;
    EXPECT_EQ(f, expected);
}

TEST(MaskForms, MannCancelLeavesTheFields) {
    QtMaskDialogs service;
    MannOptionsFields f;
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        // This click changes the form's choice and loads a preset, so Cancel has something to
        // discard.
        Child<QRadioButton>(form, "Four quadrant, centre at (0,0)")->click();
        Child<QPushButton>(form, "Cancel")->click();
    });
    EXPECT_FALSE(service.ShowMannOptions(f));
    EXPECT_EQ(f, MannOptionsFields{});
}
