/*
 * Runs the Gerber options form and its aperture table through the service, one modal form nested
 * in the other, and checks the table's fields on an unshown form. Work for a modal form is queued
 * before the call that shows it, because that call blocks until the form closes.
 */
#include "qt/QtGerberDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The form type is a parameter because two forms can be open at once; the cast gives null when the
// topmost modal form is of another type.
template <class Form>
void WhenFormShows(std::function<void(Form&)> act) {
    QTimer::singleShot(0, [act] {
        auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        act(*form);
    });
}

}  // namespace

TEST(GerberForms, OptionsShowTheFieldsAndTakeWhatTheUserTyped) {
    QtGerberDialogs service;
    GbrOptionsFields f;
    f.fill = -1;   // a stored fill of another value checks no button
    // Starts as true so that false at the end proves both that the callback ran and that it saw
    // the millimetre click.
    bool aperturesSeenInches = true;
    WhenFormShows<TGbrOptionsForm>([](TGbrOptionsForm& form) {
        EXPECT_EQ(form.windowTitle(), "Gerber RS-274X options...");
        EXPECT_EQ(form.IntegersEdit->text(), "3");
        EXPECT_FALSE(form.FillButtons[0]->isChecked() || form.FillButtons[1]->isChecked() || form.FillButtons[2]->isChecked());
        form.DecimalsEdit->setText("6");
        QTest::mouseClick(form.MillimetersButton, Qt::LeftButton, {}, QPoint(6, form.MillimetersButton->height() / 2));
        QTest::mouseClick(form.FillButtons[1], Qt::LeftButton, {}, QPoint(6, form.FillButtons[1]->height() / 2));
        // "Apertures..." runs the caller's exchange with the controls as they stand; its own
        // form is cancelled here.
        WhenFormShows<TAperturesForm>([](TAperturesForm& table) {
            EXPECT_EQ(table.windowTitle(), "Apertures...");
            EXPECT_EQ(table.UnitList->currentText(), "mm");
            EXPECT_EQ(table.SizeEdits[0]->text(), "0.1016");
            EXPECT_EQ(table.ShapeLists[0]->currentText(), "Square");
            table.CancelButton->click();
        });
        // Blocks while the caller's exchange shows the table; the timer queued just above fires in
        // that inner loop and cancels it. Only then does the next line accept the options.
        form.AperturesButton->click();
        form.OkButton->click();
    });
    ASSERT_TRUE(service.ShowGbrOptions(f, [&](const GbrOptionsFields& now) {
        aperturesSeenInches = now.inches;
        AperturesFields table;
        table.unit = ApertureUnitItem::Mm;
        table.sizes[0] = "0.1016";
        table.shapes[0] = ApertureShapeItem::Square;
        EXPECT_FALSE(service.ShowApertures(table));
    }));
    EXPECT_FALSE(aperturesSeenInches);
    EXPECT_EQ(f.decimals, "6");
    EXPECT_TRUE(f.millimeters);
    EXPECT_FALSE(f.inches);
    EXPECT_EQ(f.fill, 1);
}

// Sizes differ in each row and shapes cycle through 0, 1, 2, so a row that is swapped or skipped
// shows up: row 4 holds "4" and shape 1.
TEST(GerberForms, ApertureTableRoundTrip) {
    TAperturesForm form;
    AperturesFields f;
    for (int r = 0; r < ApertureRows; ++r) {
        f.sizes[std::size_t(r)] = std::to_string(r);
        f.shapes[std::size_t(r)] = ApertureShapeItem(r % 3);
    }
    f.unit = ApertureUnitItem::Mils;
    form.Fill(f);
    EXPECT_EQ(form.Fields(), f);
    // Row 2 has shape 2 % 3 = 2, which ties that value to its text in the list.
    EXPECT_EQ(form.ShapeLists[2]->currentText(), "None");
}
